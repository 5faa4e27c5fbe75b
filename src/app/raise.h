#pragma once
// A second start of brelin-monitor brings the running window forward instead of vanishing: the
// running program listens on a Unix socket beside its single-instance lock, and a second start
// that finds the lock taken rings it. (A plain socket: brelin-monitor links no Qt network
// library.)
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace instance {

// What a second start asks of the running window.
enum class Request { Raise, RaiseForDemo };

inline const QString kSocketName = QStringLiteral("brelin-monitor.sock");

// Asks the program listening in `folder` to come forward, naming the device this start was
// given (empty: none). The running window's device in return (empty when it did not say in a
// moment); nothing when no one listens (a program that is still starting, or one that holds
// the lock without listening).
std::optional<QString> askRunning(const QString &folder, Request request, const QString &device = QString());

// Listens in `folder` for second starts and emits `asked` for each.
class RaiseListener : public QObject {
    Q_OBJECT
public:
    explicit RaiseListener(QObject *parent = nullptr);
    ~RaiseListener() override;
    // False when the socket cannot be made (the program runs on, unreachable by a second start).
    bool listen(const QString &folder);
    // The device the running window watches, told to each second start.
    std::function<QString()> device;

signals:
    // `device`: the one the second start was given (empty: none).
    void asked(instance::Request request, const QString &device);

private:
    void accept();
    int fd_ = -1;
    QString path_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace instance
