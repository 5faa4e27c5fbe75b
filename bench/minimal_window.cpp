// The yardstick of the start benchmark: the smallest Qt Widgets program with one window, built
// with the same Qt and flags as brelin-monitor.
#include "app/startstamp.h"
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Brelin"));
    window.resize(640, 480);
    startstamp::reportFirstExpose(&window);
    window.show();
    return app.exec();
}
