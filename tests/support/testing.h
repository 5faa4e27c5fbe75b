#pragma once
// Helpers that several test programs share: a test against the simulated device, headers of
// logged requests, zlib compression, a shorter request bound for one test, and readable QString
// values in GoogleTest messages.
#include "sim/simdevice.h"
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// GoogleTest prints a QString as its text (instead of its bytes).
QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *os);
QT_END_NAMESPACE

namespace testing_support {

// The value of the first header `name` (any case) of a logged request, or empty.
QByteArray headerOf(const sim::LoggedRequest &r, const QByteArray &name);

// How many logged requests have this method and path.
int countOf(const QList<sim::LoggedRequest> &log, const QByteArray &method, const QString &path);

// The body of the first logged request to `path`, as text (empty when none).
QString bodyOf(const QList<sim::LoggedRequest> &log, const QString &path);

// zlib compression: windowBits 15 zlib-wrapped deflate, -15 raw deflate, 16 + 15 gzip.
QByteArray compress(const QByteArray &in, int windowBits);

// Removes the cookie store's cookies for the host of `url` (a fresh session for the next test).
void forgetCookies(const QString &url);

// A shorter default request bound for the life of this object.
struct ShortBound {
    explicit ShortBound(int ms);
    ~ShortBound();
    ShortBound(const ShortBound &) = delete;
    ShortBound &operator=(const ShortBound &) = delete;
};

// The simulator's options for a test that compares values: the readings stand still.
sim::Options stillOptions();

// A test against a started simulator (`sim`, at `base`) whose readings stand still. The
// client's cookies for it are forgotten before and after (a fresh session each test), and a
// default request bound a test shortened is restored.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh simulator with other options in place of this test's one.
    void restartSim(const sim::Options &options);

    std::unique_ptr<sim::Device> sim;
    QString base;
};

} // namespace testing_support

// Requests that the network guard stopped (non-loopback hosts). Tests may inspect it.
QStringList blockedRequests();
