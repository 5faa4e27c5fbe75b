#pragma once
// A password store that keeps the password in memory only, for this run: the demo's store, so
// that trying the tool never reads or overwrites the real device's password in the keyring.
#include "auth/passwordstore.h"

class MemoryPasswordStore : public PasswordStore {
    Q_OBJECT
public:
    explicit MemoryPasswordStore(std::optional<QString> initial = std::nullopt,
                                 QObject *parent = nullptr)
        : PasswordStore(parent), value(std::move(initial)) {}
    std::optional<QString> load() override { return value; }
    void save(const QString &password) override { value = password; }
    void flush(int) override {}
    std::optional<QString> value;
};
