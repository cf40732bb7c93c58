/*
 * Builds the box of call switches from a CallSettings and turns the ticked boxes back into one.
 * The constructor fills the boxes, shownCalls reads them, and on OK saveAndClose passes one
 * snapshot first to the extra settings file and then to the callsAccepted signal. Until then the
 * user's changes live in the boxes alone, so Cancel has nothing to undo. The marks come from
 * timeMarks(), whose order is kept in marks_ and so in the order they are read back.
 */
#include "settings/ui/calls_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ui/file_failure_warning.h"
#include "settings/extra_settings.h"
#include "voice/clip_catalogue.h"

namespace zentavo {
namespace {

// The words of each mark, as the voice says them.
QString markText(int seconds) {
    switch (seconds) {
        case 600:
            return CallsDialog::tr("ten minutes");
        case 300:
            return CallsDialog::tr("five minutes");
        case 180:
            return CallsDialog::tr("three minutes");
        case 120:
            return CallsDialog::tr("two minutes");
        case 60:
            return CallsDialog::tr("one minute");
        case 30:
            return CallsDialog::tr("thirty seconds");
        case 10:
            return CallsDialog::tr("ten seconds");
        // A mark without words of its own still gets a label: 45 gives "45 seconds".
        default:
            return CallsDialog::tr("%1 seconds").arg(seconds);
    }
}

// The box belongs to |parent|, which deletes it; the pointers the dialog keeps own nothing.
QCheckBox* box(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(QString::fromLatin1(name));
    check->setChecked(checked);
    return check;
}

}  // namespace

CallsDialog::CallsDialog(const CallSettings& calls, std::filesystem::path extraFile,
                         QWidget* parent)
    : QDialog(parent), extraFile_(std::move(extraFile)) {
    setObjectName(QStringLiteral("CallsDialog"));
    setWindowTitle(tr("Calls"));
    auto* layout = new QVBoxLayout(this);
    bestLap_ = box(this, "CallBestLap", tr("Say \"best lap\" after a new best lap"), calls.bestLap);
    finishAfterLap_ =
        box(this, "CallFinishAfterLap",
            tr("Start the finish call when the lap's announcement ends"), calls.finishAfterLap);
    wholeNumbers_ =
        box(this, "CallWholeNumbers", tr("Say numbers as whole words (where the voice has them)"),
            calls.wholeNumbers);
    shortForm_ = box(this, "CallShortForm",
                     tr("Say the time alone when the last lap was shorter than its "
                        "announcement"),
                     calls.shortForm);
    for (QCheckBox* check : {bestLap_, finishAfterLap_, wholeNumbers_, shortForm_}) {
        layout->addWidget(check);
    }

    auto* marks = new QGroupBox(tr("Time remaining"), this);
    marks->setObjectName(QStringLiteral("CallMarks"));
    auto* marksLayout = new QVBoxLayout(marks);
    // A mark in calls.marks that timeMarks() does not list gets no box, so shownCalls has nothing
    // to read it back from.
    for (const TimeMark& mark : timeMarks()) {
        // The seconds make the object name distinct for each mark: 60 gives "CallMark60".
        const QByteArray name = "CallMark" + QByteArray::number(mark.seconds);
        auto* check = box(marks, name.constData(), markText(mark.seconds),
                          std::ranges::find(calls.marks, mark.seconds) != calls.marks.end());
        marksLayout->addWidget(check);
        marks_.emplace_back(mark.seconds, check);
    }
    layout->addWidget(marks);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("CallButtons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CallsDialog::saveAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CallSettings CallsDialog::shownCalls() const {
    CallSettings calls;
    calls.bestLap = bestLap_->isChecked();
    calls.finishAfterLap = finishAfterLap_->isChecked();
    calls.wholeNumbers = wholeNumbers_->isChecked();
    calls.shortForm = shortForm_->isChecked();
    for (const auto& [seconds, check] : marks_) {
        if (check->isChecked()) {
            calls.marks.push_back(seconds);
        }
    }
    return calls;
}

// A file that cannot be written is told; the calls are in force for this run all the same.
void CallsDialog::saveAndClose() {
    // Read once, so the file and the receivers of the signal get the same calls, even though the
    // warning below runs its own event loop.
    const CallSettings calls = shownCalls();
    const auto failure = updateExtraSettings(
        extraFile_, [&calls](ExtraSettings& extra) { writeCallSettings(extra, calls); });
    if (failure) {
        QMessageBox::warning(
            this, windowTitle(),
            tr("The calls could not be saved: %1").arg(fileFailureReasonText(*failure)));
    }
    // Sent before accept(), so directly connected receivers have the calls by the time the dialog
    // reports accepted(), which carries no values itself.
    emit callsAccepted(calls);
    accept();
}

}  // namespace zentavo
