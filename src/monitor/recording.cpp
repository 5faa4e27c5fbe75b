// The signal history and the CSV log: each refresh's and each tick's reading is kept for the
// history window and written to the log, as the window shows it.
#include "monitor/historyplot.h"
#include "monitor/monitorpanel.h"
#include "monitor/readoutpanel.h"
#include "widgets/bar.h"
#include "widgets/look.h"
#include "widgets/prompter.h"
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>

namespace monitor {

namespace {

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

void MonitorPanel::setupRecordingArea() {
    RecordingArea &a = recording_;
    // In the free row between the signal bars and the transmit powers, under RSRQ and SINR.
    a.chkCsv = place(new QCheckBox(tr("记录CSV"), window()), QStringLiteral("chkCsv"),
                     2880, 945, 1230, 300);
    a.chkCsv->setToolTip(tr(kCsvHint));
    // Every way of ticking it by a user runs the handler; the window's own changes block the
    // box's signals. (toggled, not stateChanged: a box unticked again from inside its own
    // stateChanged keeps the ticked state as the last one told, and the next tick is not told.)
    connect(a.chkCsv, &QCheckBox::toggled, this, &MonitorPanel::chkCsv_Click);

    a.cmdHistory = new QPushButton(tr("历史"), window());
    a.cmdHistory->setObjectName(QStringLiteral("cmdHistory"));
    a.cmdHistory->setGeometry(twipsRect(4200, 945, 735, 300));
    a.cmdHistory->setAutoDefault(false);
    a.cmdHistory->setCursor(Qt::PointingHandCursor);
    a.cmdHistory->setToolTip(tr("信号历史：最近 30 分钟的电平和小区变化"));
    connect(a.cmdHistory, &QPushButton::clicked, this, &MonitorPanel::cmdHistory_Click);
}

void MonitorPanel::cmdHistory_Click() {
    if (isSignalConnected(QMetaMethod::fromSignal(&MonitorPanel::historyRequested))) {
        emit historyRequested();
        return;
    }
    showLiveHistory();
}

void MonitorPanel::showLiveHistory() {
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

void MonitorPanel::record(const Sample &sample) {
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
    // The clock only: the local time (and the time zone it reads) is for the CSV row alone.
    const LogRecord r = LogRecordOf(signal, sample.traffic, networkType_,
                                    QDateTime::fromMSecsSinceEpoch(sample.utcMs));
    QString error;
    if (!csv_.append(LogFields(r), &error)) csvLogFailed(error);
}

void MonitorPanel::chkCsv_Click() {
    QCheckBox *box = recording_.chkCsv;
    if (!box->isChecked()) {
        csv_.close();
        return;
    }
    const std::optional<QString> typed =
        context().prompter().askText(window(), tr(kCsvTitle), tr("每次刷新记录一行到文件："),
                           csvPath_.isEmpty() ? defaultCsvPath() : csvPath_);
    const QString path = typed ? typedPath(*typed) : QString();
    if (path.isEmpty()) {
        const QSignalBlocker quiet(box);
        box->setChecked(false);
        return;
    }
    startCsvLog(path);
}

bool MonitorPanel::startCsvLog(const QString &path) {
    csvPath_ = path;
    QString error;
    const bool ok = csv_.open(path, LogColumns(), &error);
    QCheckBox *box = recording_.chkCsv;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(ok);
    }
    if (!ok) {
        csvLogFailed(error);
        return false;
    }
    box->setToolTip(tr("记录到 ") + QFileInfo(path).absoluteFilePath());
    return true;
}

// The log cannot be written: told once, the log stops and its box is unticked; the window
// goes on. Ticking the box again tries afresh.
void MonitorPanel::csvLogFailed(const QString &error) {
    csv_.close();
    QCheckBox *box = recording_.chkCsv;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
    box->setToolTip(tr(kCsvHint));
    context().prompter().notice(window(), tr(kCsvTitle),
                      tr("无法写入 CSV 文件：%1\n（%2）\n记录已停止。")
                          .arg(QFileInfo(csvPath_).absoluteFilePath(), message(error)));
}

} // namespace monitor
