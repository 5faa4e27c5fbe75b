#include "monitor/recorder.h"
#include "monitor/historyplot.h"
#include "monitor/readoutpanel.h"
#include "widgets/bar.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace monitor {

namespace {

// The recorder's texts keep the monitor panel's translation context.
QString text(const char *source) { return QCoreApplication::translate("monitor::MonitorPanel", source); }

const char *const kCsvTitle = QT_TRANSLATE_NOOP("monitor::MonitorPanel", "CSV 记录");
const char *const kCsvHint = QT_TRANSLATE_NOOP("monitor::MonitorPanel", "每次刷新在 CSV 文件中记录一行");

// A path as typed: blanks around it dropped, a leading "~/" as the home folder.
QString typedPath(const QString &typed) {
    QString path = typed.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    return path;
}

QString defaultCsvPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return folder + QStringLiteral("/brelin-monitor-signal.csv");
}

// The strips of the plot as the bars are now: caption, unit, thresholds.
std::array<SeriesLook, kSeriesCount> looksOf(const ReadoutPanel &readouts) {
    const std::array<const Bar *, kSeriesCount> bars = readouts.levelBars();
    const std::array<QString, kSeriesCount> titles = readouts.levelTitles();
    std::array<SeriesLook, kSeriesCount> looks;
    for (size_t i = 0; i < bars.size(); ++i)
        looks[i] = {titles[i], bars[i]->Unit(),
                    {bars[i]->R4(), bars[i]->R3(), bars[i]->R2(), bars[i]->R1()}, true};
    return looks;
}

} // namespace

Recorder::Recorder(DeviceContext &context, QWidget *window, const ReadoutPanel &readouts)
    : Panel(context, window), readouts_(readouts) {
    RecordingArea &a = area_;
    // In the free row between the signal bars and the transmit powers, under RSRQ and SINR.
    a.csvBox = place(new QCheckBox(text(QT_TRANSLATE_NOOP("monitor::MonitorPanel", "记录CSV")), window),
                     QStringLiteral("chkCsv"), 2880, 945, 1230, 300);
    a.csvBox->setToolTip(text(kCsvHint));
    // Every way of ticking it by a user runs the handler; the window's own changes block the
    // box's signals. (toggled, not stateChanged: a box unticked again from inside its own
    // stateChanged keeps the ticked state as the last one told, and the next tick is not told.)
    connect(a.csvBox, &QCheckBox::toggled, this, &Recorder::csvToggled);

    a.historyButton = new QPushButton(text(QT_TRANSLATE_NOOP("monitor::MonitorPanel", "历史")), window);
    a.historyButton->setObjectName(QStringLiteral("cmdHistory"));
    a.historyButton->setGeometry(twipsRect(4200, 945, 735, 300));
    a.historyButton->setAutoDefault(false);
    a.historyButton->setCursor(Qt::PointingHandCursor);
    a.historyButton->setToolTip(
        text(QT_TRANSLATE_NOOP("monitor::MonitorPanel", "信号历史：最近 30 分钟的电平和小区变化")));
    connect(a.historyButton, &QPushButton::clicked, this, &Recorder::historyPressed);
}

void Recorder::showLiveHistory() {
    auto *window = qobject_cast<HistoryWindow *>(historyWindow_.data());
    if (!window) {
        window = new HistoryWindow(history_, this->window());
        window->resize(window->sizeHint());
        historyWindow_ = window;
    }
    window->plot()->setLooks(looksOf(readouts_));
    window->refresh();
    window->show();
    window->raise();
    window->activateWindow();
}

void Recorder::record(const Sample &sample, const QString &networkType) {
    const SignalReading &signal = *sample.signal;
    const SignalDisplay shown = DisplayOf(signal);
    SignalSample point;
    point.msecs = sample.utcMs;
    point.technology = signal.technology;
    for (int i = 0; i < kSeriesCount; ++i) {
        if (const std::optional<double> v = signal.level(i)) {
            point.values[size_t(i)] = float(*v);
            point.classes[size_t(i)] = readouts_.levelClass(i, *v);
        }
    }
    history_.add(point, {signal.technology, shown.pci, shown.band});
    if (auto *window = qobject_cast<HistoryWindow *>(historyWindow_.data());
        window && window->isVisible()) {
        window->plot()->setLooks(looksOf(readouts_));   // thresholds and titles follow ToType
        window->refresh();
    }

    if (!csv_.isOpen()) return;
    // The row gives the moment of the reading in local time with its offset.
    const LogRecord r = LogRecordOf(signal, sample.traffic, networkType,
                                    QDateTime::fromMSecsSinceEpoch(sample.utcMs));
    QString error;
    if (!csv_.append(LogFields(r), &error)) csvLogFailed(error);
}

void Recorder::csvToggled() {
    QCheckBox *box = area_.csvBox;
    if (!box->isChecked()) {
        csv_.close();
        return;
    }
    const std::optional<QString> typed =
        context().prompter().askText(window(), text(kCsvTitle), text(QT_TRANSLATE_NOOP("monitor::MonitorPanel", "每次刷新记录一行到文件：")),
                           csvPath_.isEmpty() ? defaultCsvPath() : csvPath_);
    const QString path = typed ? typedPath(*typed) : QString();
    if (path.isEmpty()) {
        const QSignalBlocker quiet(box);
        box->setChecked(false);
        return;
    }
    startCsvLog(path);
}

bool Recorder::startCsvLog(const QString &path) {
    csvPath_ = path;
    QString error;
    const bool ok = csv_.open(path, LogColumns(), &error);
    QCheckBox *box = area_.csvBox;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(ok);
    }
    if (!ok) {
        csvLogFailed(error);
        return false;
    }
    box->setToolTip(text(QT_TRANSLATE_NOOP("monitor::MonitorPanel", "记录到 ")) + QFileInfo(path).absoluteFilePath());
    return true;
}

// The log cannot be written: told once, the log stops and its box is unticked; the window
// goes on. Ticking the box again tries afresh.
void Recorder::csvLogFailed(const QString &error) {
    csv_.close();
    QCheckBox *box = area_.csvBox;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
    box->setToolTip(text(kCsvHint));
    context().prompter().notice(window(), text(kCsvTitle),
                      text(QT_TRANSLATE_NOOP("monitor::MonitorPanel", "无法写入 CSV 文件：%1\n（%2）\n记录已停止。"))
                          .arg(QFileInfo(csvPath_).absoluteFilePath(), message(error)));
}

} // namespace monitor
