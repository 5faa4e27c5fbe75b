// The password store against a real Secret Service. Runs only inside with-keyring.sh, which
// gives it a private session bus and a fresh, unlocked keyring.
#include "auth/passwordstore.h"
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Keyring : public ::testing::Test {
protected:
    void SetUp() override {
        // Never the user's keyring: only the bus the wrapper made.
        const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        if (qgetenv("BRELIN_PRIVATE_KEYRING") != "1" || bus.isEmpty() ||
            bus != qgetenv("BRELIN_PRIVATE_BUS"))
            GTEST_FAIL() << "refusing to run outside tests/app/with-keyring.sh (private keyring)";
        ASSERT_TRUE(legacy.isValid());
        service = QStringLiteral("brelin-monitor-test-%1")
                      .arg(QString::fromLatin1(
                          ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    std::unique_ptr<KeyringPasswordStore> store() {
        return std::make_unique<KeyringPasswordStore>(nullptr, service, legacy.path());
    }
    void writeLegacy(const QByteArray &bytes) {
        QFile f(legacy.filePath(QStringLiteral("password.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir legacy;
    QString service;
};

} // namespace

TEST_F(Keyring, TheDemoNeverReadsOrWritesTheRealPassword) {
    KeyringPasswordStore real;   // the entry the tool itself uses
    real.save(QStringLiteral("real-device-pw"));
    real.flush();
    const std::unique_ptr<PasswordStore> demo = passwordStoreForRun(true, QStringLiteral("admin"));
    EXPECT_EQ(demo->load(), std::optional<QString>(QStringLiteral("admin")));
    demo->save(QStringLiteral("admin"));
    demo->flush();
    EXPECT_EQ(KeyringPasswordStore().load(), std::optional<QString>(QStringLiteral("real-device-pw")));
    const std::unique_ptr<PasswordStore> normal = passwordStoreForRun(false, QStringLiteral("admin"));
    EXPECT_EQ(normal->load(), std::optional<QString>(QStringLiteral("real-device-pw")));
}

TEST_F(Keyring, SavedPasswordSurvivesARestart) {
    {
        auto s = store();
        QSignalSpy failed(s.get(), &PasswordStore::unavailable);
        EXPECT_EQ(s->load(), std::nullopt);   // nothing yet, and no file
        s->save(QStringLiteral("密码 with blanks"));
        s->flush(5000);
        EXPECT_EQ(failed.count(), 0);
    }
    auto again = store();
    EXPECT_EQ(again->load(), std::optional<QString>(QStringLiteral("密码 with blanks")));
}

TEST_F(Keyring, RapidSavesEndWithTheLastText) {
    {
        auto s = store();
        for (int i = 0; i < 60; ++i) s->save(QStringLiteral("pw-%1").arg(i));
        s->flush(10000);
    }
    EXPECT_EQ(store()->load(), std::optional<QString>(QStringLiteral("pw-59")));

    // Saves that come back to the text in flight still end with the last one.
    {
        auto s = store();
        s->save(QStringLiteral("a"));
        s->save(QStringLiteral("b"));
        s->save(QStringLiteral("a"));
        s->flush(10000);
    }
    EXPECT_EQ(store()->load(), std::optional<QString>(QStringLiteral("a")));
}

TEST_F(Keyring, EmptyKeyringFallsBackToTheLegacyFile) {
    writeLegacy(QByteArray("\xC3\xDC\xC2\xEB" "123\r\nignored\r\n"));   // "密码123" in code page 936
    auto s = store();
    QSignalSpy failed(s.get(), &PasswordStore::unavailable);
    EXPECT_EQ(s->load(), std::optional<QString>(QStringLiteral("密码123")));
    EXPECT_EQ(failed.count(), 0);

    // Once the box has been changed, the keyring wins over the file.
    s->save(QStringLiteral("new"));
    s->flush(5000);
    EXPECT_EQ(store()->load(), std::optional<QString>(QStringLiteral("new")));
    EXPECT_TRUE(QFile::exists(legacy.filePath(QStringLiteral("password.txt"))));   // never written
}

TEST_F(Keyring, UnusableLegacyFileGivesNothing) {
    for (const QByteArray &bytes : {QByteArray(), QByteArray("\r\n")}) {
        writeLegacy(bytes);
        EXPECT_EQ(store()->load(), std::nullopt);
    }
    QFile::remove(legacy.filePath(QStringLiteral("password.txt")));
    ASSERT_TRUE(QDir(legacy.path()).mkdir(QStringLiteral("password.txt")));
    EXPECT_EQ(store()->load(), std::nullopt);
}
