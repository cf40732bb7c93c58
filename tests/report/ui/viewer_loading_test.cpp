#include "report/ui/viewer_loading.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "report/report_commands.h"
#include "report/viewer_file.h"
#include "support/temporary_folder.h"

namespace zentavo {

class ViewerLoadingTest : public QObject {
    Q_OBJECT

  private slots:
    void aQuitEndsTheReadingOfALongShiftJisFile();
};

// An old installation's report is Shift-JIS; one near the viewer's limit takes seconds to
// decode, and a quit meanwhile must not wait for it.
void ViewerLoadingTest::aQuitEndsTheReadingOfALongShiftJisFile() {
    const testing::TemporaryFolder folder;
    const auto file = folder.path() / "old.txt";
    // "ラップ" in Shift-JIS, with a byte of no character now and then, and the line end.
    const std::string line = "\x83\x89\x83\x62\x83\x76 12.34 \xA0\x80\r\n";
    {
        std::ofstream out(file, std::ios::binary);
        for (std::size_t written = 0; written + line.size() < kViewerFileLimit;
             written += line.size()) {
            out << line;
        }
    }
    // Every character of the file takes at least as many bytes in UTF-8.
    const auto wholeText = static_cast<std::size_t>(std::filesystem::file_size(file));
    const int load = beginViewerLoad();

    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    const ViewerFile read = readViewerFileWhileResponsive(file);

    QVERIFY(!isLatestViewerLoad(load));
    QVERIFY(read.text.size() < wholeText);
}

}  // namespace zentavo

QTEST_GUILESS_MAIN(zentavo::ViewerLoadingTest)
#include "viewer_loading_test.moc"
