// The administrator password in the desktop keyring (Secret Service, through QtKeychain).
//
// - Reads wait in a local event loop, bounded, so a keyring that never answers cannot hold up
//   the start.
// - Writes are serialised: one write job at a time; text saved meanwhile waits as the single
//   pending text (a newer one replaces it), so the keyring ends with the last text saved.
// - A keyring that cannot be used (no session bus, locked, refused, silent) is reported once
//   through `unavailable`; the store then leaves the keyring alone for the rest of the run.
// - The legacy "password.txt" is only read, when the keyring holds no entry (or cannot be
//   read). It is not moved into the keyring: the password reaches the keyring the first time
//   the user changes the password box.
// The password never goes to a log, a command line or a plain file.
#include "auth/passwordstore.h"
#include "auth/memorystore.h"
#include "auth/ansi.h"
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {
const QString kKey = QStringLiteral("admin-password");
constexpr int kReadTimeoutMs = 5000;
constexpr qint64 kMaxLegacyLine = 4096;
} // namespace

struct KeyringPasswordStore::Impl : QObject {
    explicit Impl(QObject *parent) : QObject(parent) {}
    QString service, legacyDir;
    bool writing = false;             // a write job is in flight
    std::optional<QString> pending;   // text waiting for the next write
    bool disabled = false;            // the keyring failed; leave it alone
    QPointer<QEventLoop> flushLoop;   // a flush waiting for the writes
};

KeyringPasswordStore::KeyringPasswordStore(QObject *parent, const QString &service,
                                           const QString &legacyDir)
    : PasswordStore(parent), d(new Impl(this)) {
    d->service = service;
    d->legacyDir = legacyDir.isEmpty() ? QCoreApplication::applicationDirPath() : legacyDir;
}

namespace {
void giveUp(KeyringPasswordStore *store, KeyringPasswordStore::Impl *d, const QString &reason) {
    d->pending.reset();
    if (d->disabled) return;
    d->disabled = true;
    emit store->unavailable(reason);
}

void writeNext(KeyringPasswordStore *store, KeyringPasswordStore::Impl *d) {
    if (d->writing || d->disabled || !d->pending) {
        if (!d->writing && d->flushLoop) d->flushLoop->quit();
        return;
    }
    const QString text = *d->pending;
    d->pending.reset();
    d->writing = true;
    auto *job = new QKeychain::WritePasswordJob(d->service);   // deletes itself when finished
    job->setKey(kKey);
    job->setTextData(text);
    QObject::connect(job, &QKeychain::Job::finished, d, [store, d, text](QKeychain::Job *j) {
        d->writing = false;
        if (j->error() != QKeychain::NoError) giveUp(store, d, j->errorString());
        if (d->pending && *d->pending == text) d->pending.reset();   // already there
        writeNext(store, d);
    });
    job->start();
}
} // namespace

std::optional<QString> KeyringPasswordStore::load() {
    if (!d->disabled) {
        auto *job = new QKeychain::ReadPasswordJob(d->service);   // deletes itself when finished
        job->setKey(kKey);
        QEventLoop loop;
        bool done = false;
        QKeychain::Error error = QKeychain::OtherError;
        QString text, reason;
        connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
            done = true;
            error = j->error();
            reason = j->errorString();
            if (error == QKeychain::NoError) text = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
            loop.quit();
        });
        QTimer::singleShot(kReadTimeoutMs, &loop, &QEventLoop::quit);
        job->start();
        if (!done) loop.exec();
        if (done && error == QKeychain::NoError) return text;
        if (!done) giveUp(this, d, QStringLiteral(QT_TRANSLATE_NOOP("messages", "密钥环没有应答")));
        else if (error != QKeychain::EntryNotFound) giveUp(this, d, reason);
    }
    return readLegacyPasswordFile(d->legacyDir);
}

void KeyringPasswordStore::save(const QString &password) {
    if (d->disabled) return;
    d->pending = password;
    writeNext(this, d);
}

void KeyringPasswordStore::flush(int timeoutMs) {
    if (!d->writing && !d->pending) return;
    QEventLoop loop;
    d->flushLoop = &loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

std::optional<QString> readLegacyPasswordFile(const QString &dir) {
    QFile file(QDir(dir).filePath(QStringLiteral("password.txt")));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line = file.readLine(kMaxLegacyLine);
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty()) return std::nullopt;
    return fromAnsiBytes(line);
}

std::unique_ptr<PasswordStore> passwordStoreForRun(bool demo, const QString &demoPassword) {
    if (demo) return std::make_unique<MemoryPasswordStore>(demoPassword);
    return std::make_unique<KeyringPasswordStore>();
}
