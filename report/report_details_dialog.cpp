/*
 * Shows a small form for the names and date of the next report and writes them to the shared
 * settings on OK. The constructor builds the widgets, connects the button and then fills the
 * fields from the settings and the clock. Until storeDetails runs, edits live only in the line
 * edits, so closing the window loses them.
 */
#include "report/report_details_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <ctime>

#include "report/report_writer.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

// 4680 x 1620 twips at 15 twips a pixel.
constexpr QSize kDesignSize(312, 108);

// Shifts to the tm conventions: December 2026 becomes tm_year 126 and tm_mon 11. The weekday and
// day of the year stay zero.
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

// The settings are held by reference and must outlive the dialog.
ReportDetailsDialog::ReportDetailsDialog(Settings& settings, QWidget* parent, Clock now)
    : QDialog(parent),
      Label1(new QLabel(QStringLiteral("Circuit Name"), this)),
      Text1(new QLineEdit(this)),
      Label2(new QLabel(QStringLiteral("Driver Name"), this)),
      Text2(new QLineEdit(this)),
      Label3(new QLabel(QStringLiteral("Date"), this)),
      Text3(new QLineEdit(this)),
      Command1(new QPushButton(QStringLiteral("OK"), this)),
      settings_(settings),
      now_(std::move(now)) {
    setWindowTitle(QStringLiteral("Zentavo File Save"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setVerticalSpacing(3);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Text1, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(Text2, 1, 1);
    layout->addWidget(Label3, 2, 0);
    layout->addWidget(Text3, 2, 1);
    layout->addWidget(Command1, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Label3->setBuddy(Text3);
    Command1->setDefault(true);
    resize(kDesignSize);
    connect(Command1, &QPushButton::clicked, this, [this] { storeDetails(); });
    fillFields();
}

// The date always comes from the clock; a report date stored earlier is not shown again.
void ReportDetailsDialog::fillFields() {
    Text3->setText(toQString(reportDateText(localTimeOf(now_()))));
    Text1->setText(toQString(settings_.circuitName));
    Text2->setText(toQString(settings_.driverName));
}

void ReportDetailsDialog::storeDetails() {
    settings_.circuitName = Text1->text().toStdString();
    settings_.driverName = Text2->text().toStdString();
    settings_.reportDate = Text3->text().toStdString();
    // Accepting comes last, so the settings are already complete when exec returns.
    accept();
}

}  // namespace zentavo
