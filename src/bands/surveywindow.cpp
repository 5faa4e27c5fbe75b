/*
 * Shows the survey's controls and carries one survey from the Start button to a ranked table.
 * start() has the host run run() as an operation; run() copies the controls into a plan, lends
 * callbacks to the survey and stays in it until it returns, while the callbacks move the bar and
 * append rows. showRanking() then rebuilds the table from outcome_, which selectedBand() and
 * lockSelectedBand() use afterwards. survey_ is set only during that stay, so it is the running
 * flag too, and afterRun_ holds a wish, such as closing, until the operation is over.
 */
#include "bands/surveywindow.h"
#include "api/http.h"
#include "bands/lock_request.h"
#include "bands/read.h"
#include "widgets/look.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bands {
namespace {

using namespace survey;

QString number(const std::optional<double> &v) { return v ? QString::number(*v, 'g', 15) : kNA; }

// The median decides for the whole cell. With median -95, minimum -101 and maximum -90 it reads
// "-95 (-101…-90)".
QString levelText(const Stat &s) {
    if (!s.median) return kNA;
    return QStringLiteral("%1 (%2…%3)").arg(number(s.median), number(s.min), number(s.max));
}

// The cast comes before the division to keep the fraction: 12340 ms gives "12.3", where whole
// numbers would give 12.
QString secondsText(qint64 ms) { return QString::number(double(ms) / 1000, 'f', 1); }

} // namespace

SurveyWindow::SurveyWindow(SurveyHost host, const QList<int> &offered, QWidget *parent)
    : QWidget(parent, Qt::Window), host_(std::move(host)) {
    setObjectName(QStringLiteral("frmSurvey"));
    setWindowTitle(tr("频段测试"));
    setFont(uiFont(9));
    auto *layout = new QVBoxLayout(this);

    auto *bandsRow = new QHBoxLayout;
    bandsRow->addWidget(new QLabel(tr("测试频段："), this));
    for (int band : offered) {
        auto *box = new QCheckBox(QStringLiteral("B%1").arg(band), this);
        box->setObjectName(indexed("chkSurveyBand", band));
        box->setChecked(true);
        box->setProperty("band", band);
        bandBoxes_ << box;
        bandsRow->addWidget(box);
    }
    if (offered.isEmpty()) bandsRow->addWidget(new QLabel(tr("设备支持的全部LTE频段"), this));
    bandsRow->addStretch();
    layout->addLayout(bandsRow);

    auto *times = new QHBoxLayout;
    // The range of 0 to 3600 seconds keeps run()'s conversion to milliseconds at 3600000 or less,
    // well inside an int.
    auto spin = [this, times](const char *name, const QString &caption, int seconds) {
        times->addWidget(new QLabel(caption, this));
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 3600);
        s->setValue(seconds);
        s->setSuffix(tr(" 秒"));
        times->addWidget(s);
        return s;
    };
    dwellBox_ = spin("txtDwell", tr("每个频段采样："), kDefaultDwellMs / 1000);
    settleBox_ = spin("txtSettle", tr("最长等待服务："), kDefaultSettleMs / 1000);
    times->addStretch();
    startButton_ = new QPushButton(tr("开始"), this);
    startButton_->setObjectName(QStringLiteral("cmdSurveyStart"));
    cancelButton_ = new QPushButton(tr("取消"), this);
    cancelButton_->setObjectName(QStringLiteral("cmdSurveyCancel"));
    cancelButton_->setEnabled(false);
    times->addWidget(startButton_);
    times->addWidget(cancelButton_);
    layout->addLayout(times);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("prgSurvey"));
    progressBar_->setRange(0, 1000);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(true);
    progressBar_->setFormat(tr("未开始"));
    layout->addWidget(progressBar_);

    // The twelve columns and their captions stand in the order of the cells in addRow(); a column
    // added here needs its cell there.
    resultTable_ = new QTableWidget(0, 12, this);
    resultTable_->setObjectName(QStringLiteral("tblSurvey"));
    resultTable_->setHorizontalHeaderLabels({tr("排名"), tr("频段"), tr("服务"), QStringLiteral("SINR dB"),
                                          QStringLiteral("RSRQ dB"), QStringLiteral("RSRP dBm"),
                                          QStringLiteral("RSSI dBm"), QStringLiteral("EARFCN"),
                                          QStringLiteral("DL MHz"), QStringLiteral("PCI"), tr("样本"),
                                          tr("服务用时")});
    resultTable_->verticalHeader()->hide();
    resultTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(resultTable_, 1);

    noteLabel_ = new QLabel(this);
    noteLabel_->setObjectName(QStringLiteral("lblSurveyNote"));
    noteLabel_->setTextFormat(Qt::PlainText);
    noteLabel_->setWordWrap(true);
    layout->addWidget(noteLabel_);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    lockButton_ = new QPushButton(tr("锁定此频段"), this);
    lockButton_->setObjectName(QStringLiteral("cmdSurveyLock"));
    lockButton_->setEnabled(false);
    bottom->addWidget(lockButton_);
    layout->addLayout(bottom);

    connect(startButton_, &QPushButton::clicked, this, &SurveyWindow::start);
    connect(cancelButton_, &QPushButton::clicked, this, &SurveyWindow::cancel);
    connect(lockButton_, &QPushButton::clicked, this, &SurveyWindow::lockSelectedBand);
    // outcome_ is replaced only when a survey returns, so during a run it still describes the one
    // before; the running() test keeps the button off then. Without a confirmed restore it stays
    // off as well.
    connect(resultTable_, &QTableWidget::itemSelectionChanged, this, [this] {
        lockButton_->setEnabled(!running() && outcome_.restored && selectedBand() > 0);
    });
    resize(900, 420);
}

SurveyWindow::~SurveyWindow() = default;

void SurveyWindow::start() {
    if (running()) return;
    if (host_.busy && host_.busy()) {   // not inside another operation's wait
        noteLabel_->setText(tr("请等当前操作结束后再开始。"));
        return;
    }
    // Returns when run() has finished, so afterRun_ is looked at outside the operation, with the
    // controls already enabled again.
    host_.asOperation([this] { run(); });
    if (afterRun_) {
        // Emptied before the call, because `then` may close this window or lead to a new wait; a
        // moved-from std::function has no defined content, hence the explicit nullptr.
        auto then = std::move(afterRun_);
        afterRun_ = nullptr;
        then();
    }
}

void SurveyWindow::cancel() {
    if (!survey_) return;
    survey_->cancel();
    cancelButton_->setEnabled(false);
    progressBar_->setFormat(tr("正在恢复原来的频段设置…"));
}

// There is one slot: a second call during the same run replaces the first `then`, so closing twice
// still closes once.
void SurveyWindow::cancelThen(std::function<void()> then) {
    if (!survey_) {
        if (then) then();
        return;
    }
    afterRun_ = std::move(then);
    cancel();
}

void SurveyWindow::closeEvent(QCloseEvent *e) {
    // The device is put back before the window goes.
    if (running()) {
        // run() is still on the stack below this event and uses the window's members, so the
        // window has to stay. The later close() finds running() false and takes the normal way.
        e->ignore();
        cancelThen([this] { close(); });
        return;
    }
    QWidget::closeEvent(e);
}

void SurveyWindow::run() {
    Plan plan;
    for (QCheckBox *box : std::as_const(bandBoxes_))
        if (box->isChecked()) plan.bands << box->property("band").toInt();
    // An empty list in the plan stands for every band the device offers, which is right only when
    // there are no boxes. With boxes and none ticked it would survey everything, so that is turned
    // down before the controls change.
    if (!bandBoxes_.isEmpty() && plan.bands.isEmpty()) {
        noteLabel_->setText(tr("请至少选择一个频段。"));
        return;
    }
    plan.dwellMs = dwellBox_->value() * 1000;
    plan.settleMs = settleBox_->value() * 1000;

    // Read once, so that each request of this survey and its journal name the same device even if
    // the address in the main window changes meanwhile.
    const QString base = host_.baseUrl();
    Hooks hooks;
    hooks.loggedIn = host_.loggedIn;
    hooks.get = [base](const QString &path) { return api::getDocument(base + path); };
    hooks.post = [base](const QString &path, const QString &body) { return api::postDocument(base + path, body); };
    hooks.sample = host_.sample;
    hooks.progress = [this](const Progress &p) { showProgress(p); };
    // Numbers the rows by order of finishing until showRanking() puts the real ranks in. The
    // callback refers to this local, which outlives the survey declared below it.
    int finished = 0;
    hooks.bandDone = [this, &finished](const BandResult &r) { addRow(r, ++finished); };

    resultTable_->setRowCount(0);
    noteLabel_->clear();
    lockButton_->setEnabled(false);
    startButton_->setEnabled(false);
    cancelButton_->setEnabled(true);
    for (QCheckBox *box : std::as_const(bandBoxes_)) box->setEnabled(false);
    dwellBox_->setEnabled(false);
    settleBox_->setEnabled(false);

    Survey survey(hooks, plan, journal::Journal(base));
    // Lends the local survey to cancel() and running(). The pointer is cleared as soon as the
    // survey returns, since the object ends with this function and the row selection in
    // showRanking() asks running().
    survey_ = &survey;
    outcome_ = survey.run();
    survey_ = nullptr;

    startButton_->setEnabled(true);
    cancelButton_->setEnabled(false);
    for (QCheckBox *box : std::as_const(bandBoxes_)) box->setEnabled(true);
    dwellBox_->setEnabled(true);
    settleBox_->setEnabled(true);
    showRanking();
}

void SurveyWindow::showProgress(const Progress &p) {
    const qint64 total = qint64(std::max(1, p.count)) * 1000;
    switch (p.phase) {
    case Phase::Reading: progressBar_->setFormat(tr("读取频段设置…")); return;
    case Phase::Restoring:
        progressBar_->setValue(1000);
        progressBar_->setFormat(tr("正在恢复原来的频段设置…"));
        return;
    case Phase::Locking:
    case Phase::Settling:
    case Phase::Dwelling: break;
    }
    const QString doing = p.phase == Phase::Dwelling ? tr("采样中") : p.phase == Phase::Settling ? tr("等待服务") : tr("锁定中");
    // In thousandths of the survey, counted by the bands before this one: index 1 of 4 gives 1 *
    // 1000 * 1000 / 4000 = 250, and the bar stands there until the next band. The max() above
    // keeps a count of 0 from dividing by zero.
    progressBar_->setValue(int(qint64(p.index) * 1000 * 1000 / total));
    progressBar_->setFormat(tr("B%1（%2/%3）%4，最多还需 %5 秒")
                             .arg(p.band)
                             .arg(p.index + 1)
                             .arg(p.count)
                             .arg(doing, secondsText(p.msLeft)));
}

// A rank of 0 leaves the first cell blank. The levels show whatever statistics there are, while
// the last column needs service.
void SurveyWindow::addRow(const BandResult &r, int rank) {
    const int row = resultTable_->rowCount();
    resultTable_->insertRow(row);
    const QStringList cells{
        rank > 0 ? QString::number(rank) : QString(),
        QStringLiteral("B%1").arg(r.band),
        r.service ? tr("有") : tr("无服务"),
        levelText(r.sinr),
        levelText(r.rsrq),
        levelText(r.rsrp),
        levelText(r.rssi),
        shownText(r.earfcn),
        shownText(r.dlMHz),
        shownText(r.pci),
        QString::number(r.samples),
        r.service ? secondsText(r.serveMs) + tr(" 秒") : kNA,
    };
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        // Each cell carries the band, so selectedBand() can read it from whichever cell of the row
        // comes first.
        item->setData(Qt::UserRole, r.band);
        resultTable_->setItem(row, c, item);
    }
    resultTable_->resizeColumnsToContents();
}

QString SurveyWindow::reasonText(const Outcome &o) const {
    // What the device made of the request that failed: its message of the table, in the
    // window's language (shownText: device text stays plain and short).
    auto answered = [this](const api::Result &r) {
        switch (r.outcome) {
        case api::Outcome::NoAnswer: return tr("设备没有应答");
        case api::Outcome::Refused: {
            // A refused read says "N/A": the message of its code then, as a refused command has.
            QString said = r.text;
            if ((said.isEmpty() || said == kNA) && !r.code.isEmpty())
                said = api::errorMessageFor(QStringLiteral("<code>%1</code>").arg(r.code));
            if (said.isEmpty()) said = r.text;
            return r.code.isEmpty() ? tr("设备拒绝了请求：%1").arg(shownText(message(said)))
                                    : tr("设备拒绝了请求：%1（错误 %2）").arg(shownText(message(said)), shownText(r.code));
        }
        case api::Outcome::Answer: return tr("设备没有确认：%1").arg(shownText(message(r.text)));
        case api::Outcome::Success: break;
        }
        return QString();
    };
    switch (o.reason) {
    case Reason::None: break;
    case Reason::Busy: return tr("另一个频段测试或恢复正在进行");
    case Reason::EarlierJournal: return tr("上次频段测试的记录还在等待恢复");
    case Reason::NotLoggedIn: return tr("没有登录");
    case Reason::Cancelled: return tr("已取消");
    case Reason::ReadingList: return tr("读取支持的频段：%1").arg(answered(o.request));
    case Reason::ReadingSettings: return tr("读取频段设置：%1").arg(answered(o.request));
    case Reason::NotRestorable: return tr("设备的频段设置无法原样恢复");
    case Reason::NoLteBand: return tr("设备不提供LTE频段");
    case Reason::NotOffered: return tr("设备不提供LTE频段B%1").arg(o.band);
    case Reason::JournalUnwritable: return tr("无法写入频段测试的记录");
    // The band goes in first: arg() fills the lowest marker left, so a "%1" inside the device's
    // text is inserted last and stays as it is.
    case Reason::Locking: return tr("锁定B%1：%2").arg(o.band).arg(answered(o.request));
    case Reason::Silent: return tr("设备在B%1期间停止应答").arg(o.band);
    }
    return shownText(o.message);
}

void SurveyWindow::showRanking() {
    const Outcome &o = outcome_;
    // These ends leave before the settings are written out below, where o.original is
    // dereferenced; any other end has to bring it.
    if (o.end == End::NotStarted || o.end == End::BadPlan) {
        progressBar_->setFormat(tr("未开始"));
        noteLabel_->setText(tr("频段测试未能开始（%1）。").arg(reasonText(o)));
        return;
    }
    resultTable_->setRowCount(0);
    int rank = 0;
    // Only a finished survey gets rank numbers; after a cancel or an abort the rows keep the order
    // of o.ranked with that cell blank.
    for (const BandResult &r : o.ranked) addRow(r, o.end == End::Done ? ++rank : 0);
    QString note;
    switch (o.end) {
    case End::Done: progressBar_->setFormat(tr("完成")); break;
    case End::Cancelled: progressBar_->setFormat(tr("已取消")); note += tr("测试已取消，表中为已完成的频段。"); break;
    default:
        progressBar_->setFormat(tr("已中止"));
        note += tr("测试已中止（%1），表中为已完成的频段。").arg(reasonText(o));
        break;
    }
    note += tr("按SINR中位数排序，其次RSRQ，再次RSRP；无服务的频段排在最后。");
    if (o.restored)
        note += tr("已恢复原来的频段设置（%1）。").arg(SettingsText(*o.original));
    else
        note += tr("未能确认恢复原来的频段设置！请在设备上设置：%1。").arg(SettingsText(*o.original));
    noteLabel_->setText(note);
    if (o.restored && resultTable_->rowCount() > 0) resultTable_->selectRow(0);
    lockButton_->setEnabled(o.restored && selectedBand() > 0);
}

// 0 means no band to lock: nothing selected, or a band that had no service. It looks in outcome_,
// so during a run the answer belongs to the survey before.
int SurveyWindow::selectedBand() const {
    const QList<QTableWidgetItem *> items = resultTable_->selectedItems();
    if (items.isEmpty()) return 0;
    const int band = items.first()->data(Qt::UserRole).toInt();
    for (const BandResult &r : outcome_.ranked)
        if (r.band == band && r.service) return band;
    return 0;
}

void SurveyWindow::lockSelectedBand() {
    const int band = selectedBand();
    if (!band || running()) return;
    host_.asOperation([this, band] {
        if (!host_.loggedIn()) return;
        host_.result(kLockingText);
        const QString text = ApiPost(host_.baseUrl() + kNetModePath, LockBodyFor(outcome_.read, band));
        host_.result(text);
        noteLabel_->setText(noteLabel_->text() + tr("已锁定B%1：%2").arg(band).arg(text));
    });
}

} // namespace bands
