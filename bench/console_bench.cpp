// How long the console's content box holds the window for one answer, through the real raw GET
// against the in-process simulated device (request, decoding and showing, window shown and
// widened, until the box has painted):
//  - answers of 8 MiB: a single line of ASCII, a single line of CJK, random bytes, and a
//    document of short lines;
//  - for comparison, a bare QPlainTextEdit given a single line whole (what the box would cost
//    without breaking long lines), with and without line wrap, at growing sizes.
// Usage: bench_console
#include "api/http.h"
#include "app/form1.h"
#include "auth/memorystore.h"
#include "widgets/prompter.h"
#include "support.h"
#include "sim/simdevice.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using bench::SilentPrompter;

// Shown and painted, scrolled to the end and painted again.
void paintAll(QPlainTextEdit *box) {
    QApplication::processEvents();
    box->repaint();
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    box->repaint();
}

void throughTheWindow(Form1 &form, sim::Device &device, const char *name, const QByteArray &body) {
    sim::Fault f;
    f.customBody = body;
    device.setFault(QStringLiteral("/api/bench/answer"), f);
    bench::control<QLineEdit>(form, "txtURL")->setText(device.baseUrl() + QStringLiteral("/api/bench/answer"));
    QElapsedTimer t;
    t.start();
    bench::press(form, "cmdGET");
    const double got = t.nsecsElapsed() / 1e6;
    paintAll(bench::control<QPlainTextEdit>(form, "txtPOST"));
    std::printf("raw GET of %-28s %5.1f MiB: %7.0f ms until shown and painted (%.0f ms in the GET)\n",
                name, body.size() / 1048576.0, t.nsecsElapsed() / 1e6, got);
    bench::control<QPlainTextEdit>(form, "txtPOST")->clear();
}

void bareBox(bool wrap, int chars) {
    QPlainTextEdit box;
    box.resize(305, 257);
    if (!wrap) box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.show();
    QApplication::processEvents();
    const QString line(chars, u'x');
    QElapsedTimer t;
    t.start();
    box.setPlainText(line);
    paintAll(&box);
    std::printf("bare box, one line of %8d characters, %-7s: %7.0f ms\n", chars,
                wrap ? "wrap" : "no wrap", t.nsecsElapsed() / 1e6);
}

} // namespace

int main(int argc, char **argv) {
    const bench::RunEnvironment environment;
    QApplication app(argc, argv);
    // Random bytes make the font lookup warn about every font and script it tries.
    static QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("OpenType support missing"))) previous(type, context, text);
    });
    api::setRequestGuard([](const QUrl &url) { return url.host() == QLatin1String("127.0.0.1"); });

    sim::Device device;
    if (!device.start()) {
        std::fprintf(stderr, "bench_console: the simulated device did not start\n");
        return 1;
    }
    MemoryPasswordStore store;
    SilentPrompter prompter;
    Form1Options o;
    o.passwordStore = &store;
    o.prompter = &prompter;
    Form1 form(o);
    QObject::connect(&form, &Form1::closed, [] {});
    form.setDeviceBaseUrl(device.baseUrl());
    form.show();
    bench::press(form, "Command5");   // the pane in view

    const qsizetype cap = api::kMaxAnswerBytes;
    QByteArray cjk;
    while (cjk.size() + 3 <= cap) cjk += "中";
    QByteArray random(cap, '\0');
    for (char &c : random) c = char(QRandomGenerator::global()->bounded(256));
    QByteArray lines;
    while (lines.size() + 40 <= cap) lines += "<Element>0123456789abcdef</Element>\r\n";
    throughTheWindow(form, device, "one line of ASCII", QByteArray(cap, 'x'));
    throughTheWindow(form, device, "one line of CJK", cjk);
    throughTheWindow(form, device, "random bytes", random);
    throughTheWindow(form, device, "a document of short lines", lines);

    for (int chars : {16384, 65536, 262144}) bareBox(true, chars);
    for (int chars : {262144, 1048576, 8388608}) bareBox(false, chars);
    device.stop();
    return 0;
}
