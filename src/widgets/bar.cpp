// Bar: drawing, properties, saved settings, and the main window's instances.
#include "widgets/bar.h"
#include "api/barscale.h"
#include "widgets/look.h"
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <array>
#include <limits>
#include <tuple>

namespace {

constexpr int kTwipsPerPixel = 15;

// Class colours 0 (red, worst) .. 4 (green, best).
const std::array<QColor, 5> &classColours() {
    static const std::array<QColor, 5> colours{QColor(224, 48, 48), QColor(224, 109, 24),
                                               QColor(224, 170, 1), QColor(128, 170, 32),
                                               QColor(31, 169, 63)};
    return colours;
}
const QColor kNoValueFill(240, 240, 240);
const QColor kBlueFill(0, 153, 204);
const QColor kFrameBorder(40, 40, 40);
// The face of a bar on a dark palette: the light palette's button face, so that the black
// caption keeps its contrast wherever the fill ends.
const QColor kLightFace(240, 240, 240);

// What each measure is, by the name its title gives it.
struct Meaning {
    const char *measure;
    const char *text;
};
const Meaning kMeanings[] = {
    {"RSSI", QT_TRANSLATE_NOOP("Bar", "接收信号强度，信道内收到的全部功率")},
    {"RSRP", QT_TRANSLATE_NOOP("Bar", "参考信号接收功率")},
    {"RSRQ", QT_TRANSLATE_NOOP("Bar", "参考信号接收质量")},
    {"SINR", QT_TRANSLATE_NOOP("Bar", "信号与干扰加噪声比")},
    {"RSCP", QT_TRANSLATE_NOOP("Bar", "3G 接收信号码功率")},
    {"EC/IO", QT_TRANSLATE_NOOP("Bar", "3G 每码片能量与干扰之比")},
    {"PUSCH", QT_TRANSLATE_NOOP("Bar", "上行共享信道的发射功率，越低越省力")},
    {"PUCCH", QT_TRANSLATE_NOOP("Bar", "上行控制信道的发射功率，越低越省力")},
    {"PDSCH MCS 1", QT_TRANSLATE_NOOP("Bar", "下行第一码字的调制编码方式，越高速率越高")},
    {"PDSCH MCS 2", QT_TRANSLATE_NOOP("Bar", "下行第二码字的调制编码方式，越高速率越高")},
    {"PUSCH MCS", QT_TRANSLATE_NOOP("Bar", "上行调制编码方式，越高速率越高")},
    {QT_TRANSLATE_NOOP("Bar", "电量"), QT_TRANSLATE_NOOP("Bar", "电池的剩余电量")},
};

// The class names by Rank, 0 (red) .. 4 (green).
const char *const kClassNames[] = {
    QT_TRANSLATE_NOOP("Bar", "很差"), QT_TRANSLATE_NOOP("Bar", "较差"),
    QT_TRANSLATE_NOOP("Bar", "一般"), QT_TRANSLATE_NOOP("Bar", "较好"),
    QT_TRANSLATE_NOOP("Bar", "好")};

short toShort(const QVariant &v, short fallback) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok) return fallback;
    const int lo = std::numeric_limits<short>::min(), hi = std::numeric_limits<short>::max();
    return static_cast<short>(qBound(lo, n, hi));
}

// What assistive tools read of a bar: its caption, as they would read a label's text.
// What assistive tools read of a bar: its measure and caption, as they would read a label's
// text, and the explanation the tooltip gives.
class BarAccessible : public QAccessibleWidget {
public:
    explicit BarAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        const auto *bar = static_cast<const Bar *>(object());
        if (t == QAccessible::Name) return bar->accessibleNameText();
        if (t == QAccessible::Description) return bar->explanation();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *barAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("Bar") && object && object->isWidgetType())
        return new BarAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

Bar::Bar(QWidget *parent) : QWidget(parent) {
    static const bool accessible = (QAccessible::installFactory(barAccessible), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_OpaquePaintEvent);     // the frame covers the whole control
    caption_.setCacheEnabled(true);            // laid out on a change, painted from the layout
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::ManualWrap);
    caption_.setTextOption(option);
    // The caption is laid out by the first drawing (no font is loaded before it is needed).
}

void Bar::setCaption(const QString &text) {
    const bool changed = text != captionText_;
    const QFont font = monoFont(captionPt_).resolve(this->font());
    if (!changed && font == captionFont_) return;   // laid out already
    captionText_ = text;
    captionFont_ = font;
    // Laid out as a label without margins lays out plain text (no markup, no wrapping; a line
    // break starts a line), and boxed as it sizes itself: the text's extent, rounded up.
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    caption_.setText(lines);
    caption_.setFont(captionFont_);
    // The box counts whole-pixel line heights; the text is centred in it by its exact height.
    const qreal leading = QFontMetrics(captionFont_).leading();
    qreal width = 0, boxHeight = -leading, textHeight = -leading;
    caption_.beginLayout();
    for (QTextLine line = caption_.createLine(); line.isValid(); line = caption_.createLine()) {
        line.setLineWidth(0x01000000);
        boxHeight += leading;
        textHeight += leading;
        line.setPosition(QPointF(0, boxHeight));
        boxHeight += line.height();
        textHeight += line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
    }
    caption_.endLayout();
    captionNatural_ = QSizeF(width, qMax<qreal>(0, textHeight));
    captionSize_ = QRectF(0, 0, width, qMax<qreal>(0, boxHeight)).toAlignedRect().size();
    if (changed && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

short Bar::L1() const { return l1_; }
void Bar::setL1(short v) { l1_ = v; draw(); }
short Bar::L2() const { return l2_; }
void Bar::setL2(short v) { l2_ = v; draw(); }
QString Bar::Unit() const { return unit_; }
void Bar::setUnit(const QString &v) { unit_ = v; draw(); }
QString Bar::Val() const { return val_; }
void Bar::setVal(const QString &v) { val_ = v; draw(); }
short Bar::R4() const { return r4_; }
void Bar::setR4(short v) { r4_ = v; draw(); }
short Bar::R3() const { return r3_; }
void Bar::setR3(short v) { r3_ = v; draw(); }
short Bar::R2() const { return r2_; }
void Bar::setR2(short v) { r2_ = v; draw(); }
short Bar::R1() const { return r1_; }
void Bar::setR1(short v) { r1_ = v; draw(); }
bool Bar::vFan() const { return fan_; }
void Bar::setvFan(bool v) { fan_ = v; draw(); }
bool Bar::vBlue() const { return blue_; }
void Bar::setvBlue(bool v) { blue_ = v; draw(); }
short Bar::Rank() const { return rank_; }
QString Bar::measure() const { return measure_; }
void Bar::setMeasure(const QString &m) {
    if (m == measure_) return;
    measure_ = m;
    explain();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString Bar::accessibleNameText() const {
    const QString shownMeasure = tr(measure_.toUtf8().constData());
    if (shownMeasure.isEmpty()) return captionText_;
    if (captionText_.isEmpty()) return shownMeasure;
    return shownMeasure + QLatin1Char(' ') + captionText_;
}

QString Bar::explanation() const {
    const auto valueText = [this](int v) {
        return unit_.isEmpty() ? QString::number(v) : QString::number(v) + QLatin1Char(' ') + unit_;
    };
    QString what = tr(measure_.toUtf8().constData());
    for (const Meaning &m : kMeanings)
        if (measure_ == QString::fromUtf8(m.measure)) {
            what = tr("%1，%2").arg(what, tr(m.text));
            break;
        }
    QString scale;
    if (blue_) {
        // No class is drawn: the scale is all there is to say.
        scale = tr("刻度 %1 至 %2").arg(valueText(l1_), valueText(l2_));
    } else {
        // The classes as the drawing judges them: the first threshold reached decides.
        const short thresholds[] = {r4_, r3_, r2_, r1_};
        QStringList classes;
        for (int i = 0; i < 4; ++i) {
            const int rank = fan_ ? i : 4 - i;
            classes << tr("≥ %1 %2").arg(valueText(thresholds[i]), tr(kClassNames[rank]));
        }
        classes << tr("< %1 %2").arg(valueText(r1_), tr(kClassNames[fan_ ? 4 : 0]));
        scale = classes.join(tr("，"));
    }
    return what.isEmpty() ? scale : what + QLatin1Char('\n') + scale;
}

void Bar::explain() {
    // Made again only when something it says changed: the drawing runs at every reading.
    auto by = std::make_tuple(measure_, unit_, l1_, l2_, r4_, r3_, r2_, r1_, fan_, blue_);
    if (explainedBy_ == by) return;
    explainedBy_ = std::move(by);
    const QString text = explanation();
    if (text == explained_) return;
    explained_ = text;
    setToolTip(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void Bar::changeEvent(QEvent *e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) {
        explainedBy_.reset();
        explain();
    }
}

QColor Bar::classColour(int rank) {
    return rank >= 0 && rank <= 4 ? classColours()[size_t(rank)] : kNoValueFill;
}

void Bar::readProperties(const QVariantMap &settings) {
    QVariantMap byKey;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) byKey.insert(it.key().toLower(), it.value());
    const auto get = [&](const char *key) { return byKey.value(QString::fromLatin1(key).toLower()); };
    const auto num = [&](const char *key, short fallback) {
        const QVariant v = get(key);
        return v.isValid() ? toShort(v, fallback) : fallback;
    };
    const auto text = [&](const char *key, const QString &fallback) {
        const QVariant v = get(key);
        return v.isValid() ? v.toString() : fallback;
    };
    const auto flag = [&](const char *key) { return get(key).toBool(); };
    l2_ = num("L2", 100);
    l1_ = num("L1", 0);
    val_ = text("Val", QStringLiteral("0"));
    unit_ = text("Unit", QStringLiteral("dBm"));
    r4_ = num("v4", 0);
    r3_ = num("v3", 0);
    r2_ = num("v2", 0);
    r1_ = num("v1", 0);
    fan_ = flag("Fan");
    blue_ = flag("Blue");
}

QList<QPair<QString, QVariant>> Bar::writeProperties() const {
    QList<QPair<QString, QVariant>> out;
    const auto number = [&](const char *key, short v, short writeDefault) {
        if (v != writeDefault) out.append({QString::fromLatin1(key), QVariant(int(v))});
    };
    const auto text = [&](const char *key, const QString &v) {
        if (!v.isEmpty()) out.append({QString::fromLatin1(key), QVariant(v)});
    };
    const auto flag = [&](const char *key, bool v) {
        if (v) out.append({QString::fromLatin1(key), QVariant(true)});
    };
    number("L2", l2_, 100);
    number("L1", l1_, 0);
    text("Val", val_);
    text("Unit", unit_);
    number("v4", r4_, 0);
    number("v3", r3_, 0);
    number("v2", r2_, 0);
    number("v1", r1_, 0);
    flag("Fan", fan_);
    flag("Blue", blue_);
    number("Rank", rank_, 0);
    return out;
}

QRect Bar::frameTwips() const { return frame_; }
QRectF Bar::fillTwips() const { return fill_; }
QColor Bar::fillColor() const { return fillColor_; }
QString Bar::captionText() const { return captionText_; }
int Bar::captionPointSize() const { return qRound(captionPt_); }
qreal Bar::captionPointSizeF() const { return captionPt_; }
QPoint Bar::captionPosTwips() const { return captionPos_; }
QSize Bar::captionSize() const { return captionSize_; }
int Bar::drawCount() const { return drawCount_; }

void Bar::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    draw();
}

void Bar::draw() {
    ++drawCount_;
    // What the screen shows of the bar; it is repainted only when the drawing changed it.
    const auto shown = [this] {
        return std::make_tuple(frame_, fill_, fillColor_, captionText_, captionFont_, captionSize_,
                               captionPos_);
    };
    const auto before = shown();
    layOut();
    if (shown() != before) update();
    explain();
}

void Bar::layOut() {
    const int w = width() * kTwipsPerPixel;
    const int h = height() * kTwipsPerPixel;
    const int innerH = qMax(0, h - 15);

    shown_ = false;                                   // no half-updated bar is painted
    frame_ = QRect(0, 0, w, h);
    fill_ = QRectF(15, 15, qMax(0, w - 15), innerH);

    const std::optional<double> value = bar::numericValue(val_);
    if (!value) {                                     // the no-value state
        fillColor_ = kNoValueFill;
        setCaption(kNA);
        rank_ = 6;
        shown_ = true;
        return;
    }
    const double v = *value;
    fill_.setWidth(bar::fillWidthTwips(v, l1_, l2_, frame_.width()));

    placeCaptionOf(shownText(val_ + unit_));
    shown_ = true;

    if (blue_) {
        fillColor_ = kBlueFill;                       // Rank keeps its value
    } else {
        rank_ = static_cast<short>(bar::rankOf(v, r4_, r3_, r2_, r1_, fan_));
        fillColor_ = classColours()[static_cast<size_t>(rank_)];
    }
}

void Bar::placeCaptionOf(const QString &text) {
    const int w = width() * kTwipsPerPixel;
    const int h = height() * kTwipsPerPixel;
    captionPt_ = qMax(1, qMax(0, h - 15) / 20);       // a font needs at least one point
    setCaption(text);
    const int cw = captionSize_.width() * kTwipsPerPixel;
    const int ch = captionSize_.height() * kTwipsPerPixel;
    captionPos_ = QPoint((w - cw) / 2, (h - ch) / 2);
}

void Bar::placeCaption() {
    placeCaptionOf(captionText_.isEmpty() ? kNA : captionText_);
    update();
}

void Bar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const QRect frame(px(frame_.x()), px(frame_.y()), px(frame_.width()),
                      px(frame_.height()));
    // The control is opaque: what the frame does not cover gets the host's background.
    if (!shown_ || frame != rect()) p.fillRect(rect(), palette().color(QPalette::Window));
    if (!shown_ || frame.isEmpty()) return;
    // The one-pixel border, then the face inside it (two fills; no stroked outline).
    p.fillRect(frame, kFrameBorder);
    if (const QRect face = frame.adjusted(1, 1, -1, -1); face.isValid())
        p.fillRect(face, isDarkPalette(palette()) ? kLightFace : palette().color(QPalette::Button));
    const QRectF fill(fill_.x() / kTwipsPerPixel, fill_.y() / kTwipsPerPixel,
                      fill_.width() / kTwipsPerPixel, fill_.height() / kTwipsPerPixel);
    if (fill.width() > 0 && fill.height() > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(fill, fillColor_);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    // The caption, centred in its box as a label centres its text.
    const QRect box(QPoint(px(captionPos_.x()), px(captionPos_.y())), captionSize_);
    p.setPen(Qt::black);
    caption_.draw(&p, QPointF(box.x() + (box.width() - captionNatural_.width()) / 2,
                              box.y() + (box.height() - captionNatural_.height()) / 2));
}

const std::vector<BarInstance> &mainWindowBars() {
    const auto settings = [](const char *unit, int l1, int l2, int r4, int r3, int r2, int r1,
                             bool fan, bool blue) {
        return QVariantMap{{QStringLiteral("unit"), QString::fromLatin1(unit)},
                           {QStringLiteral("l1"), l1}, {QStringLiteral("l2"), l2},
                           {QStringLiteral("v4"), r4}, {QStringLiteral("v3"), r3},
                           {QStringLiteral("v2"), r2}, {QStringLiteral("v1"), r1},
                           {QStringLiteral("fan"), fan}, {QStringLiteral("blue"), blue},
                           {QStringLiteral("val"), kNA}};
    };
    static const std::vector<BarInstance> bars{
        {"barRSSI", 720, 600, 975, 255, settings("dBm", -113, 0, -70, -80, -90, -100, false, false), "RSSI"},
        {"barRSRP", 1800, 600, 975, 255, settings("dBm", -145, -51, -85, -95, -105, -115, false, false), "RSRP"},
        {"barRSRQ", 2880, 600, 975, 255, settings("dB", -32, 0, -6, -10, -15, -20, false, false), "RSRQ"},
        {"barSINR", 3960, 600, 975, 255, settings("dB", -20, 30, 22, 15, 10, 3, false, false), "SINR"},
        {"barPUSCH", 2400, 1320, 1215, 255, settings("dBm", -50, 23, 20, 10, 5, 0, true, false), "PUSCH"},
        {"barPUCCH", 3720, 1320, 1215, 255, settings("dBm", -50, 23, 20, 10, 5, 0, true, false), "PUCCH"},
        {"barDLMCS", 1200, 1680, 615, 255, settings("", 0, 28, 0, 0, 0, 0, true, true), "PDSCH MCS 1"},
        {"barDLMCS2", 1845, 1680, 615, 255, settings("", 0, 28, 0, 0, 0, 0, true, true), "PDSCH MCS 2"},
        {"barULMCS", 3720, 1680, 1215, 255, settings("", 0, 28, 0, 0, 0, 0, true, true), "PUSCH MCS"},
        {"barBattery", 3960, 60, 735, 255, settings("%", 0, 100, 80, 60, 40, 20, false, false), "电量"},
    };
    return bars;
}

Bar *makeBar(QWidget *parent, const BarInstance &instance) {
    auto *bar = new Bar(parent);
    bar->setObjectName(QString::fromLatin1(instance.name));
    bar->readProperties(instance.settings);
    bar->setMeasure(QString::fromUtf8(instance.measure));
    bar->setGeometry(px(instance.left), px(instance.top), px(instance.width),
                     px(instance.height));
    bar->placeCaption();   // it starts without a value: its "N/A" is centred in it
    return bar;
}
