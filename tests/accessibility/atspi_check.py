"""Reads the accessibility_window program through AT-SPI, as a screen reader does, and checks
that the lap list and the clock tell what the list box and the read-only line edit beside them
tell, and that every control of the main window has a name. Exits 1 with the differences."""
import sys
import time

import pyatspi

APPLICATION = sys.argv[1] if len(sys.argv) > 1 else "accessibility_window"
problems = []


def find_application(timeout=90):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is not None and application.name == APPLICATION:
                return application
        time.sleep(0.2)
    sys.exit(f"{APPLICATION} never appeared on the accessibility bus")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def named(application, name):
    for node in walk(application):
        if node.name == name:
            return node
    problems.append(f"nothing named {name!r}")
    return None


def expect(what, shown, expected):
    if shown != expected:
        problems.append(f"{what}: {shown!r}, the standard widget's {expected!r}")


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def states(node, wanted):
    held = node.getState()
    return {pyatspi.stateToString(state) for state in wanted if held.contains(state)}


application = find_application()

lap_list = named(application, "Lap list beside the list box")
reference_list = named(application, "Reference list")
if lap_list and reference_list:
    expect("the list's role", lap_list.getRoleName(), reference_list.getRoleName())
    expect("the list's rows", lap_list.childCount, reference_list.childCount)
    for row in range(min(lap_list.childCount, reference_list.childCount)):
        item, reference_item = lap_list[row], reference_list[row]
        expect(f"row {row}'s role", item.getRoleName(), reference_item.getRoleName())
        expect(f"row {row}'s name", item.name, reference_item.name)
        expect(f"row {row}'s selection",
               states(item, [pyatspi.STATE_SELECTED, pyatspi.STATE_SELECTABLE]),
               states(reference_item, [pyatspi.STATE_SELECTED, pyatspi.STATE_SELECTABLE]))

clock = named(application, "Clock beside the line edit")
reference_text = named(application, "Reference text")
if clock and reference_text:
    expect("the clock's role", clock.getRoleName(), reference_text.getRoleName())
    expect("the clock's text", text_of(clock), text_of(reference_text))
    expect("the clock's states",
           states(clock, [pyatspi.STATE_EDITABLE, pyatspi.STATE_READ_ONLY]),
           states(reference_text, [pyatspi.STATE_EDITABLE, pyatspi.STATE_READ_ONLY]))

# Every control of the main window, down to the menus, is named.
frames = [frame for frame in application if frame is not None and frame.name.startswith("Zentavo")]
if not frames:
    problems.append("no main window")
for frame in frames:
    for node in walk(frame):
        if node.getRoleName() in ("filler", "panel") or node is frame:
            continue
        if not node.name:
            problems.append(f"a {node.getRoleName()} without a name")

if problems:
    print("\n".join(problems))
    sys.exit(1)
print("the lap list, the clock and the main window read as the standard widgets do")
