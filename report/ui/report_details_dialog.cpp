/*
 * Asks for the circuit name, driver name and date of the next report. The constructor builds the
 * form and then fills it once from the settings and the clock; OK copies the three texts back into
 * the same settings and accepts the dialog. The settings are held by reference, so they must
 * outlive the dialog.
 */
#include "report/ui/report_details_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ctime>

#include "common/ui/object_name.h"
#include "common/ui/twips.h"
#include "report/report_details_fields.h"

namespace zentavo {
namespace {

constexpr QSize kDesignSize = twipsSize(4680, 1620);

// std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11. Weekday,
// day of year and the daylight saving flag stay zero, so a format that prints them would need them
// set here first.
std::tm localTimeOf(const QDateTime& moment) {
    const QDate date = moment.date();
    const QTime time = moment.time();
    std::tm local{};
    local.tm_year = date.year() - 1900;
    local.tm_mon = date.month() - 1;
    local.tm_mday = date.day();
    local.tm_hour = time.hour();
    local.tm_min = time.minute();
    local.tm_sec = time.second();
    return local;
}

QString toQString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ReportDetailsDialog::ReportDetailsDialog(Settings& settings, QWidget* parent, Clock now)
    : QDialog(parent),
      circuitNameLabel_(named(new QLabel(tr("Circuit Name"), this), "Label1")),
      circuitName_(named(new QLineEdit(this), "Text1")),
      driverNameLabel_(named(new QLabel(tr("Driver Name"), this), "Label2")),
      driverName_(named(new QLineEdit(this), "Text2")),
      dateLabel_(named(new QLabel(tr("Date"), this), "Label3")),
      date_(named(new QLineEdit(this), "Text3")),
      ok_(named(new QPushButton(tr("OK"), this), "Command1")),
      settings_(settings),
      now_(std::move(now)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(tr("Zentavo File Save"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setVerticalSpacing(3);
    layout->addWidget(circuitNameLabel_, 0, 0);
    layout->addWidget(circuitName_, 0, 1);
    layout->addWidget(driverNameLabel_, 1, 0);
    layout->addWidget(driverName_, 1, 1);
    layout->addWidget(dateLabel_, 2, 0);
    layout->addWidget(date_, 2, 1);
    layout->addWidget(ok_, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    circuitNameLabel_->setBuddy(circuitName_);
    driverNameLabel_->setBuddy(driverName_);
    dateLabel_->setBuddy(date_);
    // Enter in a text field presses OK as well.
    ok_->setDefault(true);
    resize(kDesignSize);
    connect(ok_, &QPushButton::clicked, this, [this] { storeDetails(); });
    // Comes last because it reads settings_ and now_ and writes to the line edits made above.
    fillFields();
}

void ReportDetailsDialog::fillFields() {
    // The clock is asked once, so the date shown does not move on while the dialog is open.
    const ReportDetailsFields fields = reportDetailsFieldsFrom(settings_, localTimeOf(now_()));
    date_->setText(toQString(fields.date));
    circuitName_->setText(toQString(fields.circuitName));
    driverName_->setText(toQString(fields.driverName));
}

void ReportDetailsDialog::storeDetails() {
    // The texts go over as typed, in the order circuit, driver, date; the date is not parsed here.
    storeReportDetailsFields({circuitName_->text().toStdString(), driverName_->text().toStdString(),
                              date_->text().toStdString()},
                             settings_);
    accept();
}

}  // namespace zentavo
