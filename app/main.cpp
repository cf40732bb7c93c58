#include <QApplication>

#include "app/form1.h"
#include "common/day_clock.h"
#include "settings/module1.h"

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    const zentavo::SteadyDayClock clock;
    zentavo::Form1 window(zentavo::Module1(), clock);
    window.Form_Load();
    window.show();
    return QApplication::exec();
}
