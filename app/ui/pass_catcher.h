#pragma once

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <optional>

#include "app/lap_input.h"

namespace zentavo {

// The opcode of the X input extension, whose generic events carry the presses Qt selects; 0 off
// X or without the extension.
int inputExtensionOpcode();
// The pointer-button press or release in an event that Qt hands a native event filter; none for
// any other event.
std::optional<PointerButtonEvent> xcbPointerButtonEvent(const QByteArray& eventType,
                                                        const void* message, int inputOpcode);

// Catches the passes of every window of the program for the lap inputs: a right-button press
// anywhere, the lap key in whichever window has the focus. Qt drops the input of a window
// that a modal dialog blocks before any event filter sees it, so on X the server's own events
// are read too, ahead of Qt; the same press seen on both paths carries the same stamp and
// counts once. The left button and every other key keep their ordinary use.
class PassCatcher final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    PassCatcher(LapInputs& inputs, QObject* parent = nullptr);
    ~PassCatcher() override;
    PassCatcher(const PassCatcher&) = delete;
    PassCatcher& operator=(const PassCatcher&) = delete;

    // From now on every press is a pass: once the main window is up.
    void arm();
    void setLapKey(std::optional<QKeyCombination> key) { lapKey_ = key; }
    // A right-button press on |trigger|, and its release, go to the lap inputs alone: for Qt
    // the button ignores them, and their journey through the widgets, a context-menu event
    // and the window's properties cost more than the lap itself.
    void setTrigger(QWidget* trigger) { trigger_ = trigger; }

    // A widget with this property set takes every key itself: the box the lap key is chosen in.
    static constexpr const char* kTakesLapKey = "zentavoTakesLapKey";

  signals:
    void passTaken();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    bool isLapKey(const QEvent* event) const;
    void signal(PassSource source, std::uint64_t stamp, LapInputs::Route route);
    bool takenFromQt(const PointerButtonEvent& button);
    bool isOnTrigger(const PointerButtonEvent& button) const;

    LapInputs& inputs_;
    std::optional<QKeyCombination> lapKey_;
    // The stamps of the press last seen at a window, and at a widget until its release.
    std::optional<quint64> windowPressStamp_;
    std::optional<quint64> widgetPressStamp_;
    QPointer<QWidget> trigger_;
    // Whether the right button's press went past Qt, so that its release goes too.
    bool rightPressTaken_ = false;
    int inputOpcode_ = 0;
    bool armed_ = false;
};

}  // namespace zentavo
