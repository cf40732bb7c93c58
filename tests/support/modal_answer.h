#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace zentavo::testing {

// Runs |answer| on the next modal window of type |Dialog| once it is up; polls, since the
// command under test opens its dialogs one after another. Gives up after about three seconds.
template <typename Dialog>
void answerModal(std::function<void(Dialog*)> answer, int triesLeft = 300) {
    QTimer::singleShot(triesLeft == 300 ? 0 : 10, [answer, triesLeft] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            dialog != nullptr && dialog->isVisible()) {
            answer(dialog);
        } else if (triesLeft > 0) {
            answerModal<Dialog>(answer, triesLeft - 1);
        }
    });
}

}  // namespace zentavo::testing
