#include "monitor/csvlog.h"
#include "api/text.h"
#include "monitor/history.h"
#include "monitor/readouts.h"
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monitor {

namespace {

QString orEmpty(const QString &text) { return text == kNA ? QString() : text; }

// A level as a plain number, or empty.
QString level(const QString &text) {
    return PlainNumber(text) ? text.trimmed() : QString();
}

QString number(const std::optional<double> &v) {
    return v ? QString::number(*v, 'g', 15) : QString();
}

// = + - @ and every character that stands for one of them (full-width ＝ ＋ － ＠, the small
// forms ﹦ ﹢ ﹣ ﹫): one rule, the compatibility form, as spreadsheets fold them.
bool formulaSign(QChar c) {
    static const QString signs = QStringLiteral("=+-@");
    if (signs.contains(c)) return true;
    if (c.decompositionTag() == QChar::NoDecomposition) return false;
    const QString folded = QString(c).normalized(QString::NormalizationForm_KC);
    return folded.size() == 1 && signs.contains(folded.at(0));
}

bool startsFormula(const QString &field) {
    if (field.isEmpty() || PlainNumber(field)) return false;
    if (field.at(0) == u'\t' || field.at(0) == u'\r') return true;
    // Spreadsheets pass over leading blanks (a no-break or an ideographic space too) and
    // invisible characters (zero-width ones, a byte order mark) before they look for a formula.
    qsizetype i = 0;
    while (i < field.size() && (field.at(i).isSpace() || field.at(i).category() == QChar::Other_Format)) ++i;
    return i < field.size() && formulaSign(field.at(i));
}

QString csvField(QString field) {
    if (startsFormula(field)) field.prepend(u'\'');
    const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\n') ||
                       field.contains(u'\r') ||
                       (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!quote) return field;
    field.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

} // namespace

void LogRecord::setLevels(short technology, const std::array<QString, 4> &bars) {
    rsrp = rsrq = sinr = rscp = ecio = QString();
    rssi = bars[3];
    if (technology == 3) {
        rscp = bars[0];
        ecio = bars[1];
    } else {
        rsrp = bars[0];
        rsrq = bars[1];
        sinr = bars[2];
    }
}

const QStringList &LogColumns() {
    static const QStringList columns{
        QStringLiteral("Time"),        QStringLiteral("Technology"),   QStringLiteral("PLMN"),
        QStringLiteral("Band"),        QStringLiteral("EARFCN"),       QStringLiteral("PCI"),
        QStringLiteral("Cell ID"),     QStringLiteral("RSRP (dBm)"),   QStringLiteral("RSRQ (dB)"),
        QStringLiteral("SINR (dB)"),   QStringLiteral("RSSI (dBm)"),   QStringLiteral("RSCP (dBm)"),
        QStringLiteral("EC/IO (dB)"),  QStringLiteral("DL rate (B/s)"), QStringLiteral("UL rate (B/s)"),
        QStringLiteral("Network type")};
    return columns;
}

QStringList LogFields(const LogRecord &r) {
    return {r.time.isValid() ? IsoTime(r.time) : QString(),
            orEmpty(r.technology),
            orEmpty(r.plmn),
            orEmpty(r.band),
            orEmpty(r.earfcn),
            orEmpty(r.pci),
            orEmpty(r.cellId),
            level(r.rsrp),
            level(r.rsrq),
            level(r.sinr),
            level(r.rssi),
            level(r.rscp),
            level(r.ecio),
            number(r.dlRate),
            number(r.ulRate),
            orEmpty(r.networkType)};
}

QString CsvLine(const QStringList &fields) {
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) line += u',';
        line += csvField(fields[i]);
    }
    return line + QStringLiteral("\r\n");
}

QString IsoTime(const QDateTime &time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

LogRecord LogRecordOf(const SignalReading &signal, const std::optional<TrafficReading> &traffic,
                      const QString &networkType, const QDateTime &time) {
    const SignalDisplay shown = DisplayOf(signal);
    const short type = signal.technology;
    LogRecord r;
    r.time = time;
    if (type == 2 || type == 3 || type == 4) r.technology = TechnologyName(type);
    // Device text as the labels show it, never longer.
    r.plmn = shownText(shown.plmn);
    r.band = shownText(shown.band);
    r.earfcn = shownText(shown.channel);
    r.pci = shownText(shown.pci);
    r.cellId = shownText(shown.cellId);
    r.setLevels(type, shown.levels());
    if (traffic) {
        r.dlRate = traffic->downloadRate;
        r.ulRate = traffic->uploadRate;
    }
    r.networkType = shownText(networkType);
    return r;
}

// ---- the file

bool CsvLogFile::open(const QString &path, const QStringList &header, QString *error) {
    close();
    file_.setFileName(path);
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = QStringLiteral(QT_TRANSLATE_NOOP("messages", "这是一个文件夹"));
        return false;
    }
    // Only a regular file is a log: a FIFO would hold the program in open() until a reader
    // comes, and a device or terminal takes rows it cannot keep.
    const QString notAFile = QStringLiteral(QT_TRANSLATE_NOOP("messages", "这不是一个普通文件"));   // not a regular file
    if (info.exists() && !info.isFile()) {
        *error = notAFile;
        return false;
    }
    // Opened without blocking, in case the path became a FIFO meanwhile; then checked again.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const int flags = regular ? ::fcntl(fd, F_GETFL) : -1;
    if (!regular || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *error = regular ? QString::fromLocal8Bit(std::strerror(errno)) : notAFile;
        ::close(fd);
        return false;
    }
    if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *error = file_.errorString();
        ::close(fd);
        return false;
    }
    if (file_.size() == 0) return write(CsvLine(header), error);
    return true;
}

bool CsvLogFile::append(const QStringList &fields, QString *error) {
    if (!file_.isOpen()) {
        *error = QStringLiteral(QT_TRANSLATE_NOOP("messages", "文件未打开"));
        return false;
    }
    return write(CsvLine(fields), error);
}

// The whole line in one write to the system: a row is either in the file or not at all. A
// write cut short (a full disk) is taken back, so the file never ends in half a row.
bool CsvLogFile::write(const QString &line, QString *error) {
    const QByteArray bytes = line.toUtf8();
    const qint64 before = file_.size();
    if (file_.write(bytes) != bytes.size()) {
        *error = file_.errorString();
        file_.resize(before);
        file_.close();
        return false;
    }
    return true;
}

void CsvLogFile::close() {
    if (file_.isOpen()) file_.close();
}

} // namespace monitor
