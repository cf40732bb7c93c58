// A plain Qt window of the main window's size and nothing else: what start-up costs any Qt
// Widgets program on this machine, measured beside the real program by measure_program.sh.
// With "--count-presses" it counts its right-button presses, with "--show-presses" it also
// shows the count in a label, so that a press in any Qt Widgets program, and a press that
// repaints one label, can be measured beside the program's; a "q" prints the count and ends it.
// Then it puts its pixels as the program does, with the requests rather than through shared
// memory, so that a repaint does not wait for the X server first.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

class PlainWindow final : public QWidget {
  public:
    explicit PlainWindow(bool showPresses) {
        if (showPresses) {
            auto* layout = new QVBoxLayout(this);
            count_ = new QLabel(QStringLiteral("0"), this);
            layout->addWidget(count_);
            layout->addStretch();
        }
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::RightButton) {
            return;
        }
        ++presses_;
        if (count_ != nullptr) {
            count_->setText(QString::number(presses_));
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Q) {
            std::printf("presses %d\n", presses_);
            std::fflush(stdout);
            QApplication::quit();
        }
    }

  private:
    QLabel* count_ = nullptr;
    int presses_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const bool countPresses = argc > 1 && std::strcmp(argv[1], "--count-presses") == 0;
    const bool showPresses = argc > 1 && std::strcmp(argv[1], "--show-presses") == 0;
    if (countPresses || showPresses) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    QApplication application(argc, argv);
    PlainWindow window(showPresses);
    window.setWindowTitle(QStringLiteral("Plain Qt window"));
    window.resize(462, 226);
    window.show();
    return QApplication::exec();
}
