// A plain Qt window of the main window's size and nothing else: what start-up costs any Qt
// Widgets program on this machine, measured beside the real program by measure_program.sh.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plain Qt window"));
    window.resize(462, 226);
    window.show();
    return QApplication::exec();
}
