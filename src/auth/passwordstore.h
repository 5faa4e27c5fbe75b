#pragma once
// Keeps the administrator password between runs, per user, never in the clear.
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class PasswordStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PasswordStore() override = default;
    // The stored password, or nothing. Waits (bounded) for the store.
    virtual std::optional<QString> load() = 0;
    // Replaces the stored password. Asynchronous; writes are serialised so the store
    // ends with the last text saved.
    virtual void save(const QString &password) = 0;
    // Waits (bounded) until every save has reached the store.
    virtual void flush(int timeoutMs = 3000) = 0;
    // load() answers without waiting for another process (the window may fill its password
    // box from it while it is built rather than after it is shown).
    virtual bool answersAtOnce() const { return true; }
signals:
    // The store cannot be used (no keyring, locked, refused); emitted at most once.
    void unavailable(const QString &reason);
};

// The desktop keyring (Secret Service), with the legacy "password.txt" beside the program
// read (never written) when the keyring holds nothing.
class KeyringPasswordStore : public PasswordStore {
    Q_OBJECT
public:
    explicit KeyringPasswordStore(QObject *parent = nullptr,
                                  const QString &service = QStringLiteral("brelin-monitor"),
                                  const QString &legacyDir = QString());
    std::optional<QString> load() override;
    void save(const QString &password) override;
    void flush(int timeoutMs = 3000) override;
    bool answersAtOnce() const override { return false; }
    struct Impl;
private:
    Impl *d;
};

// The first line of a legacy ANSI (code page 936) "password.txt" in `dir`, or nothing.
std::optional<QString> readLegacyPasswordFile(const QString &dir);

// The store of a run of the program: the desktop keyring; for the demo, a store of its own in
// memory that starts with the simulated device's password, so that trying the tool never reads
// or overwrites the real device's password.
std::unique_ptr<PasswordStore> passwordStoreForRun(bool demo, const QString &demoPassword);
