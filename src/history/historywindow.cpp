/*
 * Shows stored readings as a plot, an event list and a usage chart, without reading the store on
 * the GUI thread. A chosen range, a view beyond the loaded data, edited settings or a freshly
 * written batch lead to reload(), which reads in a pool thread and queues the answer back to
 * loaded(). That hands the series to the plot first, then fills the event list from the plot, then
 * the usage view. A generation number lets loaded() drop answers overtaken by a newer read.
 * Settings changes go through applySettings(), which saves them and passes them to the recorder.
 */
#include "history/historywindow.h"
#include "history/csvrows.h"
#include "history/recorder.h"
#include "widgets/prompter.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace history {

// Workers hold this by shared_ptr, so it outlives the window, while the QPointer turns null when
// the window is destroyed. The pointer is read only in calls queued to the application's thread,
// the one that destroys the window, so it cannot vanish between the check and the call.
struct HistoryWindow::Alive {
    QPointer<HistoryWindow> window;
};

namespace {

constexpr qint64 kMinute = 60000, kHour = 60 * kMinute, kDay = 24 * kHour;

QString kindText(EventKind kind) {
    switch (kind) {
    case EventKind::ServiceLost: return HistoryWindow::tr("服务中断");
    case EventKind::ServiceRegained: return HistoryWindow::tr("服务恢复");
    case EventKind::TechnologyChanged: return HistoryWindow::tr("网络制式改变");
    case EventKind::CellChanged: return HistoryWindow::tr("小区改变");
    case EventKind::DeviceSilent: return HistoryWindow::tr("设备没有应答");
    case EventKind::DeviceAnswering: return HistoryWindow::tr("设备重新应答");
    case EventKind::DeviceRestarted: return HistoryWindow::tr("设备重启");
    case EventKind::Reconnected: return HistoryWindow::tr("数据连接重连");
    case EventKind::LoginLost: return HistoryWindow::tr("登录失效");
    }
    return {};
}

// Seconds and minutes are cut off, hours are rounded to one decimal: 119,999 ms gives 119 seconds,
// 150,000 ms gives 2 minutes and 9,000,000 ms gives 2.5 hours.
QString durationText(qint64 ms) {
    const qint64 s = ms / 1000;
    if (s < 120) return HistoryWindow::tr("%1 秒").arg(s);
    if (s < 7200) return HistoryWindow::tr("%1 分钟").arg(s / 60);
    return HistoryWindow::tr("%1 小时").arg(QString::number(s / 3600.0, 'f', 1));
}

// Decimal units, the same as for the allowance in editSettings(): 1,500,000,000 bytes give 1.50 GB
// and 340,000 give 0.3 MB.
QString sizeText(qint64 bytes) {
    if (bytes >= 1000LL * 1000 * 1000) return QStringLiteral("%1 GB").arg(bytes / 1e9, 0, 'f', 2);
    return QStringLiteral("%1 MB").arg(bytes / 1e6, 0, 'f', 1);
}

} // namespace

// ---- usage

UsageView::UsageView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("historyUsage"));
    // Qt does not clear the background of such a widget, so paintEvent() must fill the whole
    // rectangle itself or old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// paintEvent() takes the first entry as the earliest day, so days must come in ascending order;
// days without usage may be left out.
void UsageView::setUsage(std::vector<DayUsage> days, std::optional<MonthUsage> month) {
    days_ = std::move(days);
    month_ = std::move(month);
    update();
}

void UsageView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Text));
    // The billing month against the allowance.
    int top = 10;
    if (month_) {
        QString line = HistoryWindow::tr("本计费月（%1 至 %2）：下行 %3，上行 %4，合计 %5")
                           .arg(month_->start.toString(Qt::ISODate), month_->end.toString(Qt::ISODate), sizeText(month_->down),
                                sizeText(month_->up), sizeText(month_->total()));
        p.drawText(QRect(12, top, width() - 24, 20), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += 24;
        if (month_->allowance && *month_->allowance > 0) {
            const double share = double(month_->total()) / double(*month_->allowance);
            const QRect bar(12, top, width() - 24, 16);
            p.setPen(pal.color(QPalette::Mid));
            p.drawRect(bar.adjusted(0, 0, -1, -1));
            // Cuts the unused share off the right end: with an inner width of 100 px and a share
            // of 0.75, 25 px go and 75 stay filled. The cap at 1 keeps the bar in its frame, while
            // the text may read 120%.
            p.fillRect(bar.adjusted(1, 1, -1, -1).adjusted(0, 0, -int((bar.width() - 2) * (1 - std::min(1.0, share))), 0),
                       share > 1 ? QColor(200, 40, 40) : share > 0.8 ? QColor(220, 130, 0) : QColor(40, 140, 70));
            p.setPen(pal.color(QPalette::Text));
            p.drawText(bar, Qt::AlignCenter,
                       HistoryWindow::tr("额度 %1 的 %2%").arg(sizeText(*month_->allowance)).arg(share * 100, 0, 'f', 1));
            top += 24;
        }
    }
    // A bar a day: download below, upload on top.
    const QRect area(76, top + 10, width() - 76 - 12, height() - top - 10 - 34);
    // Must come before front(), which needs at least one entry, and before slot, which needs a
    // positive width.
    if (days_.empty() || area.width() < 20 || area.height() < 20) {
        p.drawText(area, Qt::AlignCenter, HistoryWindow::tr("这段时间没有流量记录"));
        return;
    }
    const QDate first = days_.front().day, last = QDate::currentDate();
    // Each calendar day up to today gets a slot, recorded or not: a first entry three days ago
    // gives four slots. The lower bound of 1 covers a first day later than today.
    const int count = std::max<qint64>(1, first.daysTo(last) + 1);
    // Starting at 1 keeps the bar heights from dividing by zero when no day has traffic.
    qint64 most = 1;
    for (const DayUsage &d : days_) most = std::max(most, d.down + d.up);
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QRect(0, area.top(), 72, 16), Qt::AlignRight | Qt::AlignTop, sizeText(most));
    p.drawText(QRect(0, area.bottom() - 16, 72, 16), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("0"));
    const double slot = double(area.width()) / count;
    for (const DayUsage &d : days_) {
        const int i = int(first.daysTo(d.day));
        const int x = area.left() + int(i * slot + slot * 0.15), w = std::max(1, int(slot * 0.7));
        // Both parts share one scale, so the busiest day fills the height: with most at 1000 and a
        // height of 200 px, 750 down and 250 up give 150 and 50 px.
        const int hDown = int(double(d.down) / most * area.height()), hUp = int(double(d.up) / most * area.height());
        p.fillRect(QRect(x, area.bottom() - hDown, w, hDown), pal.color(QPalette::Highlight));
        p.fillRect(QRect(x, area.bottom() - hDown - hUp, w, hUp), pal.color(QPalette::Highlight).lighter(150));
    }
    // Labels need 46 px each: a 20 px slot gives 2.3, rounded up to a date at every third day.
    const int every = std::max(1, int(std::ceil(46 / slot)));
    for (int i = 0; i < count; i += every)
        p.drawText(QRect(area.left() + int(i * slot) - 30, area.bottom() + 4, int(slot) + 60, 16), Qt::AlignHCenter,
                   first.addDays(i).toString(QStringLiteral("MM-dd")));
    p.drawText(QRect(area.left(), area.bottom() + 18, area.width(), 14), Qt::AlignRight,
               HistoryWindow::tr("深色：下行　浅色：上行"));
}

// ---- the window

QString HistoryWindow::problemText(const StoreProblem &p) {
    switch (p.kind) {
    case StoreProblem::None: return {};
    case StoreProblem::Missing: return tr("还没有历史：%1").arg(p.path);
    case StoreProblem::Folder: return tr("无法使用文件夹 %1 保存历史（%2），不再记录。").arg(p.path, p.detail);
    case StoreProblem::NotAStore: return tr("%1 不是本程序的历史文件，未改动它；不再记录。").arg(p.path);
    case StoreProblem::NewerSchema: return tr("%1 由更新的版本写入，未改动它；不再记录。").arg(p.path);
    case StoreProblem::SetAside: return tr("历史文件 %1 已损坏，已另存为 %2，并开始新的历史。").arg(p.path, p.other);
    case StoreProblem::Full: return tr("磁盘已满，历史 %1 暂不记录。").arg(p.path);
    case StoreProblem::ReadOnly: return tr("无法写入历史 %1（%2），不再记录。").arg(p.path, p.detail);
    case StoreProblem::Failed: return tr("无法使用历史 %1（%2）。").arg(p.path, p.detail);
    }
    return {};
}

// The last span, 0, is a marker for from–to and is not used as a length. The order must match the
// texts added to range_ in the constructor, since the combo's index picks the span.
const std::vector<qint64> &HistoryWindow::rangeSpans() {
    static const std::vector<qint64> spans = {30 * kMinute, 6 * kHour, 24 * kHour, 7 * kDay, 30 * kDay, 0};
    return spans;
}

// Keeps references to the recorder and the prompter, so both must outlive the window. The
// recording box and the range get their first values before their signals are connected, so the
// two calls at the end have to apply them.
HistoryWindow::HistoryWindow(Recorder &recorder, Prompter &prompter, std::function<QString()> device, QWidget *parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), prompter_(prompter), device_(std::move(device)),
      settings_(loadSettings()), alive_(std::make_shared<Alive>()) {
    alive_->window = this;
    setObjectName(QStringLiteral("historyWindow"));
    setWindowTitle(tr("历史"));
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("范围："), this));
    range_ = new QComboBox(this);
    range_->setObjectName(QStringLiteral("historyRange"));
    range_->addItems({tr("30 分钟"), tr("6 小时"), tr("24 小时"), tr("7 天"), tr("30 天"), tr("自定义")});
    range_->setCurrentIndex(2);
    bar->addWidget(range_);
    from_ = new QDateTimeEdit(QDateTime::currentDateTime().addDays(-1), this);
    to_ = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    for (QDateTimeEdit *e : {from_, to_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        e->setEnabled(false);
    }
    from_->setObjectName(QStringLiteral("historyFrom"));
    to_->setObjectName(QStringLiteral("historyTo"));
    bar->addWidget(from_);
    bar->addWidget(new QLabel(QStringLiteral("–"), this));
    bar->addWidget(to_);
    bar->addStretch(1);
    live_ = new QPushButton(tr("实时"), this);
    live_->setObjectName(QStringLiteral("historyLive"));
    live_->setToolTip(tr("最近 30 分钟的实时曲线"));
    auto *png = new QPushButton(tr("导出 PNG"), this);
    png->setObjectName(QStringLiteral("historyExportPng"));
    auto *csv = new QPushButton(tr("导出 CSV"), this);
    csv->setObjectName(QStringLiteral("historyExportCsv"));
    recording_ = new QCheckBox(tr("记录"), this);
    recording_->setObjectName(QStringLiteral("historyRecording"));
    recording_->setToolTip(tr("把每次刷新的读数记入历史"));
    recording_->setChecked(settings_.recording);
    auto *settings = new QPushButton(tr("设置…"), this);
    settings->setObjectName(QStringLiteral("historySettings"));
    for (QWidget *w : std::initializer_list<QWidget *>{live_, png, csv, recording_, settings}) bar->addWidget(w);
    layout->addLayout(bar);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("historyTabs"));
    auto *splitter = new QSplitter(Qt::Horizontal, tabs_);
    plot_ = new DaysPlot(splitter);
    events_ = new QListWidget(splitter);
    events_->setObjectName(QStringLiteral("historyEvents"));
    events_->setMinimumWidth(240);
    splitter->addWidget(plot_);
    splitter->addWidget(events_);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({700, 440});
    tabs_->addTab(splitter, tr("信号"));
    usage_ = new UsageView(tabs_);
    tabs_->addTab(usage_, tr("流量"));
    layout->addWidget(tabs_, 1);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("historyStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    layout->addWidget(status_);
    resize(1100, 680);

    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    // Each further view change restarts the 120 ms, so a drag or a quick run of zoom steps ends in
    // one read.
    debounce_->setInterval(120);
    connect(debounce_, &QTimer::timeout, this, &HistoryWindow::reload);
    connect(range_, qOverload<int>(&QComboBox::currentIndexChanged), this, &HistoryWindow::rangeChosen);
    for (QDateTimeEdit *e : {from_, to_})
        connect(e, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (range_->currentIndex() == int(rangeSpans().size()) - 1) rangeChosen();
        });
    connect(plot_, &DaysPlot::viewChanged, this, &HistoryWindow::viewChanged);
    connect(events_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        plot_->centreOn(item->data(Qt::UserRole).toLongLong());
    });
    connect(live_, &QPushButton::clicked, this, &HistoryWindow::liveRequested);
    connect(png, &QPushButton::clicked, this, &HistoryWindow::askPng);
    connect(csv, &QPushButton::clicked, this, &HistoryWindow::askCsv);
    connect(settings, &QPushButton::clicked, this, &HistoryWindow::editSettings);
    connect(recording_, &QCheckBox::toggled, this, [this](bool on) {
        settings_.recording = on;
        applySettings();
    });
    // What is recorded shows up in a range that ends now, at most every few seconds.
    connect(&recorder_, &Recorder::written, this, [this] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Skips a hidden window, which showEvent() brings up to date for preset ranges, and a view
        // whose end lies over a minute back. The 5 s gap matters because the recorder may write a
        // batch every 1.5 s.
        if (!isVisible() || plot_->viewTo() < now - 60000 || now - lastWrittenReload_ < 5000) return;
        lastWrittenReload_ = now;
        reload();
    });
    applySettings();
    rangeChosen();
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    if (range_->currentIndex() != int(rangeSpans().size()) - 1) rangeChosen();   // up to now
}

void HistoryWindow::rangeChosen() {
    const int i = range_->currentIndex();
    const bool custom = i == int(rangeSpans().size()) - 1;
    from_->setEnabled(custom);
    to_->setEnabled(custom);
    qint64 from, to;
    if (custom) {
        from = from_->dateTime().toMSecsSinceEpoch();
        to = to_->dateTime().toMSecsSinceEpoch();
        // An entry from 10:00 to 09:00 is shown as 10:00 to 11:00; the boxes keep what was
        // entered.
        if (to <= from) to = from + kHour;
    } else {
        to = QDateTime::currentMSecsSinceEpoch();
        from = to - rangeSpans()[size_t(std::max(0, i))];
    }
    if (!custom) {   // the boxes show the range chosen
        const QSignalBlocker a(from_), b(to_);
        from_->setDateTime(QDateTime::fromMSecsSinceEpoch(from));
        to_->setDateTime(QDateTime::fromMSecsSinceEpoch(to));
    }
    // Marks nothing as loaded, so a view change reported while the plot takes its new home cannot
    // pass as covered by the old data. reload() reads the view back from the plot, so it has to
    // follow setHome().
    loadedFrom_ = loadedTo_ = 0;
    plot_->setHome(from, to);
    reload();
}

// Compares against what reload() last asked for, not what has arrived, so moving within a range
// still being read starts no second read.
void HistoryWindow::viewChanged(qint64 from, qint64 to) {
    // A view the loaded data do not cover, or one that wants the other resolution.
    const bool perMinute = to - from > kRawSpanMs;
    if (from < loadedFrom_ || to > loadedTo_ || perMinute != loadedPerMinute_) debounce_->start();
}

void HistoryWindow::reload() {
    const qint64 from = plot_->viewFrom(), to = plot_->viewTo(), span = to - from;
    const bool perMinute = span > kRawSpanMs;
    // A margin of a span either way, so that a pan draws at once.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A 24-hour view ending now loads from 48 hours ago to 1 ms past now; one that ended last week
    // gets its full span on the right too. max(to, now) keeps a view that reaches into the future
    // covered.
    const qint64 loadFrom = from - span, loadTo = std::min(to + span, std::max(to, now) + 1);
    const quint64 generation = ++generation_;
    // device_ and settings_ belong to the GUI thread, so their values are copied here and the
    // worker touches no member of the window.
    const QString path = recorder_.path(), device = device_ ? device_() : QString();
    const int cycleDay = settings_.cycleDay;
    std::shared_ptr<Alive> alive = alive_;
    loadedFrom_ = loadFrom;
    loadedTo_ = loadTo;
    loadedPerMinute_ = perMinute;
    QThreadPool::globalInstance()->start([=] {
        // This store is separate from the one the recorder's writer keeps on its own thread. If it
        // does not open, the empty series and day list still go to loaded().
        Store store;
        StoreProblem problem;
        auto data = std::make_shared<SeriesData>();
        std::vector<DayUsage> days;
        if (store.open(path, Store::Access::ReadOnly, &problem)) {
            *data = loadSeries(store, device, loadFrom, loadTo, perMinute);
            const QDate today = QDate::currentDate();
            // Must reach back far enough for both uses in loaded(): the last 30 days and the
            // billing month. On the 31st, 29 days back is the 2nd, so a billing month from the 1st
            // needs one day more.
            const QDate start = std::min(today.addDays(-29), cycleStart(today, cycleDay));
            days = store.usageDays(device, start, today);
        }
        QMetaObject::invokeMethod(qApp, [=, days = std::move(days)]() mutable {
            if (HistoryWindow *w = alive->window) w->loaded(generation, data, std::move(days));
        }, Qt::QueuedConnection);
    });
}

void HistoryWindow::loaded(quint64 generation, std::shared_ptr<const SeriesData> data, std::vector<DayUsage> days) {
    if (generation != generation_) return;   // a later read is on its way
    ++loads_;
    plot_->setData(data);
    fillEvents();
    const QDate today = QDate::currentDate();
    const QDate start = cycleStart(today, settings_.cycleDay);
    std::vector<DayUsage> inMonth, shown;
    for (const DayUsage &d : days) {
        if (d.day >= start) inMonth.push_back(d);
        if (d.day > today.addDays(-30)) shown.push_back(d);
    }
    const auto months = monthsOf(inMonth, settings_.cycleDay, settings_.allowanceBytes);
    std::optional<MonthUsage> month = months.empty() ? std::nullopt : std::optional<MonthUsage>(months.back());
    if (!month) {
        // Without usage in the month, an entry with just its dates and the allowance is shown, so
        // the view's billing line does not disappear.
        MonthUsage none;
        none.start = start;
        // Forty days past the start lies in the next billing month, whose start less a day is this
        // month's end: from 10 January, 19 February leads back to 10 February and so to 9
        // February.
        none.end = cycleStart(start.addDays(40), settings_.cycleDay).addDays(-1);
        none.allowance = settings_.allowanceBytes;
        month = none;
    }
    usage_->setUsage(std::move(shown), month);
}

void HistoryWindow::fillEvents() {
    events_->clear();
    const SeriesData *d = plot_->data();
    if (!d) return;
    for (const Event &e : d->events) {
        QString text = QDateTime::fromMSecsSinceEpoch(e.utcMs).toString(QStringLiteral("MM-dd HH:mm:ss")) +
                       QStringLiteral("  ") + kindText(e.kind);
        if (!e.before.isEmpty() || !e.after.isEmpty()) text += QStringLiteral("  ") + e.before + QStringLiteral(" → ") + e.after;
        if (e.durationMs) text += tr("（%1）").arg(durationText(*e.durationMs));   // the language's brackets
        auto *item = new QListWidgetItem(text, events_);
        item->setToolTip(text);
        item->setData(Qt::UserRole, e.utcMs);
        item->setForeground(eventColour(e.kind));
    }
}

void HistoryWindow::showProblem(const QString &message) {
    // Not recording now; the setting stays as the owner chose it (a full disk is not forever).
    status_->setText(message);
    // Otherwise the toggled handler would save recording as off and disable the recorder, and new
    // readings would no longer queue up while the writer retries a full disk.
    const QSignalBlocker quiet(recording_);
    recording_->setChecked(false);
}

// Runs at the end of construction, on the recording box and after the dialog. The writer thread
// copies the retention under its mutex when it takes its next batch.
void HistoryWindow::applySettings() {
    saveSettings(settings_);
    recorder_.setEnabled(settings_.recording);
    recorder_.setRetention(settings_.retention);
    if (status_->text().isEmpty() || settings_.recording)
        status_->setText(settings_.recording ? tr("记录到 %1").arg(recorder_.path()) : tr("不记录"));
}

// Works on the dialog's own boxes; settings_ stays untouched until OK, so Cancel needs no undo.
// The boxes are children of the dialog on the stack and go with it.
void HistoryWindow::editSettings() {
    QDialog dialog(this);
    dialog.setWindowTitle(tr("历史设置"));
    auto *form = new QFormLayout(&dialog);
    auto spin = [&](int lo, int hi, int value, const QString &suffix) {
        auto *s = new QSpinBox(&dialog);
        s->setRange(lo, hi);
        s->setValue(value);
        s->setSuffix(suffix);
        return s;
    };
    QSpinBox *raw = spin(1, 3650, settings_.retention.rawDays, tr(" 天"));
    QSpinBox *summary = spin(1, 36500, settings_.retention.summaryDays, tr(" 天"));
    // Counts in units of 1024 × 1024 bytes, unlike the allowance in decimal megabytes: a cap of
    // 512 stands for 536,870,912 bytes.
    QSpinBox *cap = spin(10, 1 << 20, int(settings_.retention.sizeCapBytes / (1024 * 1024)), QStringLiteral(" MB"));
    QSpinBox *cycle = spin(1, 31, settings_.cycleDay, QString());
    QSpinBox *allowance = spin(0, 1 << 30, int(settings_.allowanceBytes.value_or(0) / (1000 * 1000)), QStringLiteral(" MB"));
    allowance->setSpecialValueText(tr("无"));
    form->addRow(tr("原始读数保留："), raw);
    form->addRow(tr("每分钟汇总保留："), summary);
    form->addRow(tr("文件大小上限："), cap);
    form->addRow(tr("计费月开始日："), cycle);
    form->addRow(tr("每月流量额度："), allowance);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return;
    settings_.retention.rawDays = raw->value();
    settings_.retention.summaryDays = summary->value();
    settings_.retention.sizeCapBytes = qint64(cap->value()) * 1024 * 1024;
    settings_.cycleDay = cycle->value();
    // The cast comes before the multiplication: 5000 MB is 5,000,000,000 bytes, too much for a
    // 32-bit int. A box at 0 means no allowance.
    settings_.allowanceBytes = allowance->value() > 0 ? std::optional<qint64>(qint64(allowance->value()) * 1000 * 1000) : std::nullopt;
    applySettings();
    // The cycle day decides which days are read, and the new allowance reaches the usage view only
    // through loaded().
    reload();
}

bool HistoryWindow::exportPng(const QString &path) { return plot_->grab().save(path, "PNG"); }

// Writes the single readings of the visible view, whatever resolution the plot shows. The outcome
// comes back as csvExported(); if the window has gone by then, the worker still finishes the file
// but no signal is sent.
void HistoryWindow::exportCsv(const QString &path) {
    const QString store = recorder_.path(), device = device_ ? device_() : QString();
    const qint64 from = plot_->viewFrom(), to = plot_->viewTo();
    std::shared_ptr<Alive> alive = alive_;
    QThreadPool::globalInstance()->start([=] {
        Store s;
        StoreProblem problem;
        bool ok = s.open(store, Store::Access::ReadOnly, &problem);
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failed export leaves an existing file as it was.
        QSaveFile file(path);
        ok = ok && file.open(QIODevice::WriteOnly);
        if (ok) {
            CsvRows rows;
            QByteArray out;
            rows.appendHeader(out);
            s.forEachReading(device, from, to, [&](const Reading &r) {
                rows.append(out, r);
                // Rows go out in pieces of a little over 64 KiB, so the text of a long range is
                // not gathered in memory.
                if (out.size() > (1 << 16)) {
                    file.write(out);
                    out.clear();
                }
                return true;
            });
            file.write(out);
            // commit() also fails after an earlier failed write, so the results of write() need no
            // check of their own.
            ok = file.commit();
        }
        QMetaObject::invokeMethod(qApp, [=] {
            if (HistoryWindow *w = alive->window) emit w->csvExported(ok, path);
        }, Qt::QueuedConnection);
    });
}

void HistoryWindow::askPng() {
    const auto name = prompter_.askSaveFileName(this, tr("导出 PNG"), QStringLiteral("brelin-history.png"));
    if (name && !exportPng(*name)) prompter_.notice(this, tr("导出 PNG"), tr("无法写入 %1。").arg(*name));
}

void HistoryWindow::askCsv() {
    const auto name = prompter_.askSaveFileName(this, tr("导出 CSV"), QStringLiteral("brelin-history.csv"));
    if (!name) return;
    // The connection is made after the cancel check and ends with the first answer, so neither
    // cancelled nor finished exports leave handlers behind.
    connect(this, &HistoryWindow::csvExported, this, [this](bool ok, const QString &path) {
        if (!ok) prompter_.notice(this, tr("导出 CSV"), tr("无法写入 %1。").arg(path));
    }, Qt::SingleShotConnection);
    exportCsv(*name);
}

} // namespace history
