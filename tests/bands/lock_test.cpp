// The bodies of the lock and the release.
#include "bands/lock_request.h"
#include "api/text.h"
#include <gtest/gtest.h>

using namespace bands;

namespace {

std::string s(const QString &t) { return t.toStdString(); }

} // namespace

// NetworkBand has a special rule: when no enabled box is unticked, 3FFFFFFFFFFFFFFF is sent
// instead of the mask of the ticked boxes. LTEBand has no such rule; it is always the plain mask,
// and empty when nothing is ticked.
TEST(LockBody, MasksFromEveryBox) {
    // The boxes a read of the simulated device's standard list leaves: NetworkBand 7, 8, 9, 22
    // enabled; LTE 1, 3, 7, 8, 20 enabled.
    const auto supported = [] {
        Boxes b = Boxes::atStart();
        // The three values are enabled, visible and ticked. All four bands start ticked, so a case
        // that leaves them alone gets the all-bands value.
        for (int i : {7, 8, 9, 22}) b.band[i] = {true, true, true};
        // Enabled but not ticked, so LTEBand is empty unless a case ticks something. Indices are
        // one below the band number: 19 is band 20.
        for (int i : {0, 2, 6, 7, 19}) b.lte[i] = {true, true, false};
        return b;
    };
    const struct {
        const char *what;
        // A plain function pointer, so the lambdas in the table can't capture anything; they work
        // on the boxes passed in.
        void (*change)(Boxes &);
        const char *mode;
        const char *inner;   // the body after RequestProlog
    } cases[] = {
        {"every enabled NetworkBand box ticked: all bands; LTE bands 3, 7, 20",
         [](Boxes &b) { b.lte[2].ticked = b.lte[6].ticked = b.lte[19].ticked = true; }, "03",
         "<NetworkMode>03</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF</NetworkBand><LTEBand>80044</LTEBand></request>"},
        {"one enabled box unticked, only UMTS B1 2100 ticked",
         [](Boxes &b) { b.band[7].ticked = b.band[8].ticked = b.band[9].ticked = false; }, "02",
         "<NetworkMode>02</NetworkMode><NetworkBand>400000</NetworkBand><LTEBand></LTEBand></request>"},
        {"enabled NetworkBand boxes all unticked: sent empty",
         [](Boxes &b) { for (int i : {7, 8, 9, 22}) b.band[i].ticked = false; b.lte[0].ticked = true; }, "0302",
         "<NetworkMode>0302</NetworkMode><NetworkBand></NetworkBand><LTEBand>1</LTEBand></request>"},
        {"a ticked box that is not displayed (UMTS B3 1800) counts",
         [](Boxes &b) { b.band[24] = {true, false, true}; b.band[9].ticked = false; }, "00",
         "<NetworkMode>00</NetworkMode><NetworkBand>1400180</NetworkBand><LTEBand></LTEBand></request>"},
        {"hidden and disabled ticked boxes count; disabled ones never stop the all-bands rule",
         [](Boxes &b) { b.band[40] = {false, false, true}; b.lte[27] = {true, false, true}; b.lte[47].ticked = true; },
         "0203",
         "<NetworkMode>0203</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF</NetworkBand><LTEBand>800008000000</LTEBand></request>"},
        {"no enabled box at all: all bands", [](Boxes &b) { b = Boxes::atStart(); }, "00",
         "<NetworkMode>00</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF</NetworkBand><LTEBand></LTEBand></request>"},
        {"everything ticked", [](Boxes &b) { for (Box &x : b.band) x = {true, true, true}; for (Box &x : b.lte) x.ticked = true; },
         "01", "<NetworkMode>01</NetworkMode><NetworkBand>3FFFFFFFFFFFFFFF</NetworkBand><LTEBand>FFFFFFFFFFFF</LTEBand></request>"},
        {"one enabled unticked among all: the sixteen-digit mask",
         [](Boxes &b) { for (Box &x : b.band) x = {true, true, true}; b.band[62].ticked = false; }, "01",
         "<NetworkMode>01</NetworkMode><NetworkBand>BFFFFFFFFFFFFFFF</NetworkBand><LTEBand></LTEBand></request>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh boxes for every case, since change() edits them in place. With bands 7, 8, 22 and
        // 24 ticked and 9 enabled but unticked, the mask is 80 + 100 + 400000 + 1000000 = 1400180.
        Boxes b = supported();
        c.change(b);
        EXPECT_EQ(s(LockBody(QLatin1String(c.mode), b)), s(RequestProlog + QLatin1String(c.inner)));
    }
    // The masks as given, empty ones too.
    EXPECT_EQ(s(LockBody(QStringLiteral("00"), QString(), QString())),
              s(RequestProlog + QStringLiteral("<NetworkMode>00</NetworkMode><NetworkBand></NetworkBand>"
                                               "<LTEBand></LTEBand></request>")));
}

// The release takes no boxes and always gives the same text. Its NetworkBand, 3FFFFFFF, is shorter
// than the all-bands value of a lock, and its LTEBand is in lower case and wider than the 48 LTE
// boxes. Building it with LockBody from boxes would therefore not give this body.
TEST(ReleaseBody, FixedWithItsLetterCases) {
    // Compared character by character, so a change of letter case in either mask fails even though
    // the number stays the same.
    EXPECT_EQ(s(ReleaseBody()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><request><NetworkMode>00</NetworkMode>"
              "<NetworkBand>3FFFFFFF</NetworkBand><LTEBand>7fffffffffffffff</LTEBand></request>");
}
