// The survey journal as something another user, a mistake or a second survey may have put in
// its way: what is refused, that nothing waits on it, and one survey of a device at a time.
#include "bands/journal.h"
#include "bands/survey.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bands::journal;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

const QString kDevice = QStringLiteral("http://127.0.0.1:8080");

// An entry that is accepted as it stands. The refusal cases start from it and spoil one thing at a
// time, so it must remain valid for them to prove anything.
Entry entry() {
    return {kDevice, QDateTime(QDate(2026, 12, 21), QTime(20, 0), Qt::UTC), {"00", "3FFFFFFF", "800C5"}};
}

// POSIX calls take the file name in the local 8-bit encoding. The callers use constData() on the
// temporary directly within the call, because the pointer dies with the full expression.
QByteArray path8(const QString &p) { return QFile::encodeName(p); }

mode_t modeOf(const QString &p) {
    struct stat st {};
    // lstat, not stat: a symbolic link is reported as itself and not as its target. 0 stands for a
    // path that isn't there, which the check of the link's target below relies on.
    return ::lstat(path8(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs `call` on another thread and fails, instead of hanging, when it does not end soon;
// `unblock` then frees it (a writer for a FIFO it waits on).
template <typename T>
T withoutWaiting(std::function<T()> call, const std::function<void()> &unblock) {
    // The async policy is needed: a deferred call would not start until get(), wait_for would
    // never report a timeout, and a blocked call would hang the test itself.
    auto done = std::async(std::launch::async, std::move(call));
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked";
        // Reporting the failure is not enough. get() below, like the destructor of a future from
        // std::async, waits for the thread to end, so the blocked call has to be freed first.
        unblock();
    }
    return done.get();
}

// Opens a FIFO for writing for a moment, so that a reader blocked on it goes on.
void feed(const QString &fifo) {
    // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of hanging here
    // too. If a reader is waiting, the open succeeds and releases it, and the close then gives it
    // end of file.
    const int fd = ::open(path8(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
}

class JournalTrust : public ::testing::Test {
public:
    QTemporaryDir dir;
    // Two levels below the temporary directory and not created here. Cases that put something
    // there without writing a journal first have to make the path themselves.
    QString state() const { return dir.path() + QStringLiteral("/state/brelin-monitor"); }
    QString elsewhere() const { return dir.path() + QStringLiteral("/elsewhere"); }
    // Builds a new object on each call. Whatever two calls share goes through the files on disk,
    // as it would between two runs of the program.
    Journal journal() const { return Journal(kDevice, state()); }
    void writeJournal() {
        QString error;
        // A failed ASSERT leaves only this helper, not the test that called it; the test is still
        // marked as failed.
        ASSERT_TRUE(journal().write(entry(), &error)) << s(error);
    }
};

} // namespace

// For each case the trouble is set up in an empty directory. Then read() must return nothing, name
// the problem and not block. Where the folder itself is at fault, write(), lock() and remove()
// must refuse as well.
TEST_F(JournalTrust, WhatAnotherUserOrAMistakeLeftIsRefusedWithoutWaiting) {
    const bool root = ::geteuid() == 0;   // giving a file away needs root
    const struct {
        const char *what;
        std::function<void(JournalTrust &)> setUp;
        const char *problem;
        bool folder;   // the folder is refused: no journal is written or locked there either
    } cases[] = {
        {"a FIFO at the journal's path",
         [](JournalTrust &t) {
             QDir().mkpath(t.state());
             // Opening a FIFO for reading normally blocks until a writer comes. This case is the
             // reason why read() runs through withoutWaiting.
             ASSERT_EQ(::mkfifo(path8(t.journal().path()).constData(), 0600), 0);
         },
         "not a regular file", false},
        {"a journal others may write",
         [](JournalTrust &t) {
             // A valid journal is written first, so that its permissions are the one thing left to
             // object to.
             t.writeJournal();
             ::chmod(path8(t.journal().path()).constData(), 0666);
         },
         "writable by other users", false},
        {"a journal of another user",
         [](JournalTrust &t) {
             t.writeJournal();
             ASSERT_EQ(::chown(path8(t.journal().path()).constData(), 65534, 65534), 0);
         },
         "owned by another user", false},
        {"a symbolic link as the journal",
         [](JournalTrust &t) {
             // The link points to a valid journal, so a refusal can't come from the contents, only
             // from the link.
             Journal(kDevice, t.elsewhere()).write(entry(), nullptr);
             QDir().mkpath(t.state());
             ASSERT_TRUE(QFile::link(Journal(kDevice, t.elsewhere()).path(), t.journal().path()));
         },
         "symbolic link", false},
        {"a mode with a final newline",
         [](JournalTrust &t) {
             Entry e = entry();
             e.settings.mode = QStringLiteral("00\n");
             QDir().mkpath(t.state());
             QFile f(t.journal().path());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Written directly to the file, so that read() is what judges the text. The file is
             // closed, and its data flushed, when f goes out of scope at the end of the lambda.
             f.write(toText(e));
         },
         "not a band survey journal", false},
        {"a folder others may write",
         [](JournalTrust &t) {
             // Not marked as a refused folder: the user owns it, so a later write may tighten it.
             // TheUsersOwnFolderIsMadePrivate shows that side.
             t.writeJournal();
             ::chmod(path8(t.state()).constData(), 0777);
         },
         "writable by other users", false},
        {"a folder of another user",
         [](JournalTrust &t) {
             t.writeJournal();
             // The mode is set to 0755 after this, so others have no write permission and the
             // owner is the only thing wrong with the folder.
             ASSERT_EQ(::chown(path8(t.state()).constData(), 65534, 65534), 0);
             ::chmod(path8(t.state()).constData(), 0755);
         },
         "owned by another user", true},
        {"a symbolic link as the folder",
         [](JournalTrust &t) {
             Journal(kDevice, t.elsewhere()).write(entry(), nullptr);
             ::chmod(path8(t.elsewhere()).constData(), 0755);
             // Makes just the parent. The last part of the path must stay free, because the link
             // is created under that name.
             QDir().mkpath(t.dir.path() + QStringLiteral("/state"));
             ASSERT_TRUE(QFile::link(t.elsewhere(), t.state()));
         },
         "symbolic link", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Whether a case needs root is read from its description. A new case that calls chown must
        // have "another user" in its text, or it will fail for ordinary users instead of being
        // skipped.
        const bool givesAway = std::string(c.what).find("another user") != std::string::npos;
        if (givesAway && !root) continue;
        // All cases share one fixture, and so one temporary directory. Without emptying it, a link
        // or FIFO from one case would be in the way of the next.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        c.setUp(*this);
        const Journal j = journal();
        const QString fifo = j.path();
        QString problem;
        const auto read = withoutWaiting<std::optional<Entry>>([&] { return j.read(&problem); }, [&] { feed(fifo); });
        EXPECT_FALSE(read.has_value());
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << s(problem);
        EXPECT_TRUE(j.exists());   // there is something to tell the user about
        if (c.folder) {
            // 0 where the case has no such folder. In the link case it is 0755, which differs from
            // the 0700 a write gives the user's own folder, so a change made through the link
            // would show.
            const mode_t before = modeOf(elsewhere());
            QString error;
            EXPECT_FALSE(j.write(entry(), &error));
            EXPECT_TRUE(error.contains(QLatin1String(c.problem))) << s(error);
            EXPECT_FALSE(j.lock(&error).has_value());
            EXPECT_FALSE(j.remove());
            if (before) {
                EXPECT_EQ(modeOf(elsewhere()), before);   // never changed through the link
            }
        }
    }
}

// An open folder is refused when read but repaired when written, as long as it belongs to the
// user. After the write it is 0700 and the same journal can be read.
TEST_F(JournalTrust, TheUsersOwnFolderIsMadePrivate) {
    QDir().mkpath(state());
    ::chmod(path8(state()).constData(), 0777);
    writeJournal();
    EXPECT_EQ(modeOf(state()), 0700u);
    EXPECT_TRUE(journal().read().has_value());
}

// In many regular expressions "$" also matches just before a final newline, so a value like "00\n"
// could slip through. Empty masks are fine, but a newline at the start, middle or end of a field
// is not.
TEST(JournalSettings, PatternsMatchTheWholeText) {
    const struct {
        Settings settings;
        bool restorable;
    } cases[] = {
        {{"00", "3FFFFFFF", "800C5"}, true},
        {{"0302", "", ""}, true},
        {{"00\n", "3FFFFFFF", "800C5"}, false},
        {{"00", "3FFFFFFF\n", "800C5"}, false},
        {{"00", "3FFFFFFF", "800C5\n"}, false},
        {{"\n00", "3FFFFFFF", "800C5"}, false},
        {{"00", "1\n2", "800C5"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.settings.mode + u'|' + c.settings.networkBand + u'|' + c.settings.lteBand));
        EXPECT_EQ(Restorable(c.settings), c.restorable);
    }
}

// ---- one survey of a device at a time

TEST_F(JournalTrust, OneHolderAtATimeAcrossOpens) {
    // This test uses a fresh directory, so busy() is first asked before anyone has taken a lock,
    // and must simply say no.
    const Journal j = journal();
    EXPECT_FALSE(j.busy());
    QString problem;
    // The Lock object is the hold on the device: it lasts as long as the object does. Dropping the
    // optional's value by accident would release it.
    std::optional<Lock> first = j.lock(&problem);
    ASSERT_TRUE(first.has_value()) << s(problem);
    EXPECT_TRUE(j.busy());
    // A second taker, here as in another process, is refused at once and told why.
    EXPECT_FALSE(Journal(kDevice, state()).lock(&problem).has_value());
    EXPECT_TRUE(problem.contains(QLatin1String("under way"))) << s(problem);
    EXPECT_TRUE(Journal(QStringLiteral("http://127.0.0.1:9"), state()).lock(nullptr).has_value());   // another device
    // Destroying the Lock is enough to release it. The next lock() succeeds without any cleaning
    // up by hand.
    first.reset();
    EXPECT_FALSE(j.busy());
    EXPECT_TRUE(j.lock(&problem).has_value());

    // A FIFO at the lock's path is refused without waiting.
    const Journal other(QStringLiteral("http://127.0.0.1:7"), state());
    // The folder is there already, thanks to the locks taken above.
    ASSERT_EQ(::mkfifo(path8(other.lockPath()).constData(), 0600), 0);
    const auto taken = withoutWaiting<std::optional<Lock>>([&] { return other.lock(&problem); },
                                                           [&] { feed(other.lockPath()); });
    EXPECT_FALSE(taken.has_value());
    EXPECT_TRUE(problem.contains(QLatin1String("not a regular file"))) << s(problem);
    // A FIFO is no holder, so busy() says no although lock() has just refused. A "not busy" answer
    // is therefore no promise that lock() will succeed.
    EXPECT_FALSE(withoutWaiting<bool>([&] { return other.busy(); }, [&] { feed(other.lockPath()); }));
}

TEST_F(JournalTrust, ASecondSurveyOrRestoreRefusesBeforeReadingAnything) {
    const Journal j = journal();
    // Has to stay alive to the end of the test; both run() and restore() are meant to meet a
    // device that is already taken.
    std::optional<Lock> first = j.lock(nullptr);
    ASSERT_TRUE(first.has_value());
    QStringList requests;
    bands::survey::Hooks h;
    // Answers that the login is there, so a missing login can't be what stops the survey, and
    // notes that it was asked. Even this question must not come before the lock.
    h.loggedIn = [&] { requests << QStringLiteral("login"); return true; };
    h.get = [&](const QString &p) {
        requests << p;
        return api::Result{api::Outcome::NoAnswer, QString(), QString(), QString()};
    };
    h.post = [&](const QString &p, const QString &) {
        requests << p;
        return api::Result{api::Outcome::NoAnswer, QString(), QString(), QString()};
    };
    h.sample = [] { return bands::survey::Sample{}; };
    h.now = [] { return qint64(0); };
    h.wait = [](int) {};
    bands::survey::Survey second(h, {}, j);
    const bands::survey::Outcome o = second.run();
    EXPECT_EQ(int(o.end), int(bands::survey::End::NotStarted));
    EXPECT_TRUE(o.message.contains(QLatin1String("under way"))) << s(o.message);
    EXPECT_TRUE(o.message.contains(QLatin1String("nothing was changed"))) << s(o.message);
    QString problem;
    // These settings are restorable, so the refusal can only come from the lock.
    EXPECT_FALSE(second.restore({"00", "3FFFFFFF", "800C5"}, &problem));
    EXPECT_TRUE(problem.contains(QLatin1String("under way"))) << s(problem);
    // Covers run() and restore() together: no login check, no read and no write reached the hooks.
    EXPECT_TRUE(requests.isEmpty()) << s(requests.join(u' '));
}
