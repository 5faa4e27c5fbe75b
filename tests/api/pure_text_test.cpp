// TextBetween and FlattenTags: plain, case-sensitive text search.
#include "api/text.h"
#include <gtest/gtest.h>

namespace {

struct BetweenCase {
    const char *text, *before, *after, *expected;
};

TEST(TextBetween, Table) {
    const BetweenCase cases[] = {
        {"<a>1</a>", "<a>", "</a>", "1"},
        {"<a></a>", "<a>", "</a>", "N/A"},                 // empty reads as missing
        {"<a>1</a><a>2</a>", "<a>", "</a>", "1"},          // first occurrence
        {"<A>1</A>", "<a>", "</a>", "N/A"},                // case matters
        {"<a> 1 </a>", "<a>", "</a>", " 1 "},              // no trimming
        {"<b>x</b>", "<b>", ">", "N/A"},                   // end searched from the start marker
        {"<a>1", "<a>", "</a>", "N/A"},                    // end marker absent
        {"1</a>", "<a>", "</a>", "N/A"},                   // start marker absent
        {"</a><a>1</a>", "<a>", "</a>", "1"},              // end before start is not used
        {"", "<a>", "</a>", "N/A"},
        {"x<a>&lt;é\r\n</a>", "<a>", "</a>", "&lt;é\r\n"}, // no unescaping, line breaks kept
        {"aXa", "a", "a", "N/A"},                          // same marker: finds itself
        {"<response>\r\n</response>", "<response>", "</response>", "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextBetween(QString::fromUtf8(c.text), QString::fromUtf8(c.before),
                              QString::fromUtf8(c.after)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(TextBetween, CountsCharactersNotBytes) {
    EXPECT_EQ(TextBetween(QStringLiteral("<n>中国移动</n>"), QStringLiteral("<n>"), QStringLiteral("</n>")),
              QStringLiteral("中国移动"));
}

TEST(FlattenTags, Table) {
    struct Case {
        const char *answer, *expected;
    } const cases[] = {
        {"<a>1</a>\n<b>2</b>", "a：1\nb：2"},
        {"<a>1</a><a>2</a>", "a：1a：2"},          // every copy of a closing tag in one pass
        {"<c></c>", "c："},
        {"plain text", "plain text"},
        {"<?xml version=\"1.0\"?>\r\n<response>\r\n<x>1</x>\r\n</response>",
         "?xml version=\"1.0\"?：\r\nresponse：\r\nx：1\r\n"},
        {"<a>1</a", "a：1"},                        // truncated closing tag: ends, drops the rest
        {"<a>1</", "a：1"},
        {"<</a>/b>x", "x"},                          // a closing tag formed by a removal goes too
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(FlattenTags(QString::fromUtf8(c.answer)), QString::fromUtf8(c.expected));
    }
}

// A device can send an answer of many megabytes with a different closing tag on every
// element; flattening it must end like a small one does (it once went over the whole text
// again for every different tag).
TEST(FlattenTags, ManyDifferentTags) {
    QString answer, expected;
    for (int i = 0; i < 200000; ++i) {
        const QString n = QString::number(i);
        answer += QStringLiteral("<t%1>v</t%1>\n").arg(n);
        expected += QStringLiteral("t%1：v\n").arg(n);
    }
    EXPECT_EQ(FlattenTags(answer), expected);
}

} // namespace
