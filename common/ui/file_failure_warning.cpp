/*
 * Words file failures and passed-over files for the user and shows the failures in a message box.
 * The action of a failure selects a title and a sentence, into which the file and the reason are
 * put. Both kinds of text get their reason through fileFailureReasonText, which translates only
 * sentences listed in kReasons.
 */
#include "common/ui/file_failure_warning.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <array>

namespace zentavo {
namespace {

constexpr const char* kContext = "FileFailureWarning";

// The program's own reasons (the files' checks give them in English).
constexpr std::array kReasons = {
    QT_TRANSLATE_NOOP("FileFailureWarning", "The file is write-protected (read-only)."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is not a regular file."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is a folder, not a file."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is a pipe (FIFO), not a regular file."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is a socket, not a regular file."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is a device, not a regular file."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It was replaced by another file while it was opened."),
    QT_TRANSLATE_NOOP("FileFailureWarning",
                      "It is larger than 16 MiB, more than the viewer shows."),
    // Why a kept race or a journal was passed over.
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is empty."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is no lap report."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is larger than 16 MiB."),
    QT_TRANSLATE_NOOP("FileFailureWarning", "It is no journal of this program."),
    QT_TRANSLATE_NOOP("FileFailureWarning",
                      "Its entry at byte %1 is damaged; the entries before it are whole."),
};

// Both texts are already translated when this is filled; only the markers in the pattern are still
// open.
struct ShownWarning {
    QString title;
    QString pattern;  // "%1" for the file, "%2" for the reason
};

// The context is written out in each call because Qt's lupdate collects texts from literals in the
// source.
ShownWarning shownWarningOf(FileAction action) {
    switch (action) {
        case FileAction::SaveSettings:
            return {QCoreApplication::translate("FileFailureWarning", "Zentavo Config. Set."),
                    QCoreApplication::translate("FileFailureWarning",
                                                "The settings could not be saved to %1:\n%2")};
        case FileAction::SaveReport:
            return {QCoreApplication::translate("FileFailureWarning", "Zentavo File Save"),
                    QCoreApplication::translate("FileFailureWarning",
                                                "The report could not be saved to %1.\n\n%2")};
        case FileAction::ReadReport:
            return {QCoreApplication::translate("FileFailureWarning", "Zentavo Data Read"),
                    QCoreApplication::translate("FileFailureWarning",
                                                "The file %1 could not be read.\n\n%2")};
        case FileAction::ExportCsv:
            return {QCoreApplication::translate("FileFailureWarning", "Zentavo File Save"),
                    QCoreApplication::translate("FileFailureWarning",
                                                "The laps could not be saved to %1.\n\n%2")};
    }
    // Reached only by a value outside the cases above; it still names the file and the reason.
    return {QStringLiteral("Zentavo"), QStringLiteral("%1: %2")};
}

}  // namespace

QString fileFailureReasonText(const std::string& reason) {
    for (const char* known : kReasons) {
        // The match is exact, so a sentence in kReasons must equal the reported one to the last
        // character, or it is shown untranslated. "%1" is compared unfilled.
        if (reason == known) return QCoreApplication::translate(kContext, known);
    }
    return QString::fromStdString(reason);
}

QString skippedFileText(const SkippedFile& file) {
    QString reason = fileFailureReasonText(file.reason);
    // The detail goes in after the lookup, since a filled sentence would no longer match its
    // entry. With detail "120" the translated text then reads "byte 120" in place of "byte %1".
    if (!file.detail.empty()) {
        reason = reason.arg(QString::fromStdString(file.detail));
    }
    // Both values go into one arg() call, which replaces the markers in a single pass: a "%2"
    // inside a file's name stays as it is. Chained calls would fill it with the reason.
    return QCoreApplication::translate(kContext, "%1: %2")
        .arg(QFile::decodeName(QByteArray::fromStdString(file.path)), reason);
}

void showFileFailureWarning(QWidget* parent, const FileFailure& failure) {
    const ShownWarning warning = shownWarningOf(failure.action);
    const QString text = warning.pattern.arg(QString::fromStdString(failure.file.string()),
                                             fileFailureReasonText(failure.reason));
    // Blocks until the user closes the box.
    QMessageBox::warning(parent, warning.title, text);
}

}  // namespace zentavo
