#pragma once

#include <QDialog>
#include <filesystem>
#include <utility>
#include <vector>

#include "voice/call_settings.h"

class QCheckBox;

namespace zentavo {

// The dialog "Calls" (Set > "Calls…"): the four switches of the calls and the time-remaining
// marks. OK writes them to the second settings file |extraFile| (only the "calls.*" keys) and
// hands them over by accepted(); Cancel changes nothing. It is not modal, so that the trigger
// goes on taking presses while it is open.
class CallsDialog : public QDialog {
    Q_OBJECT

  public:
    CallsDialog(const CallSettings& calls, std::filesystem::path extraFile,
                QWidget* parent = nullptr);

    // What the dialog shows.
    CallSettings shownCalls() const;

  signals:
    void callsAccepted(const zentavo::CallSettings& calls);

  private:
    void saveAndClose();

    const std::filesystem::path extraFile_;
    QCheckBox* bestLap_ = nullptr;
    QCheckBox* finishAfterLap_ = nullptr;
    QCheckBox* wholeNumbers_ = nullptr;
    QCheckBox* shortForm_ = nullptr;
    std::vector<std::pair<int, QCheckBox*>> marks_;  // seconds, and its box
};

}  // namespace zentavo
