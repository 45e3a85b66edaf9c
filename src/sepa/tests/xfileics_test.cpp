#include "sepa/xfileics.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita {
namespace {

TEST(ICalendar, TextValuesAreEscaped)
{
    const char *const cases[][2] = {
        {"  Elternabend; Raum 2, oben\\Halle\r\nbitte\n\rpünktlich\nkommen\r!\t \x01",
         "Elternabend\\; Raum 2\\, oben\\\\Halle\\nbitte\\npünktlich\\nkommen\\n!"},
        {"a\tb", "a b"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xfileics::preparestr(QString::fromUtf8(c[0])).toStdString(), c[1]) << c[0];
}

TEST(ICalendar, ContentLinesAreFoldedAt75Octets)
{
    const QString umlauts = QString(72, u'a') + QStringLiteral("äöü");
    struct Case
    {
        QString text;
        QList<int> chars; // characters per physical line, the blank of a continuation included
    };
    const Case cases[] = {
        {QString(75, u'x'), {75}},
        {QString(76, u'x'), {75, 2}},
        {QString(150, u'x'), {75, 75, 2}},
        // 75 characters with three of two bytes each: the first line holds 72.
        {QString(69, u'a') + QStringLiteral("äöü") + QStringLiteral("bbb"), {72, 4}},
        {umlauts, {72, 4}},
        {QString(60, QChar(0x20AC)), {25, 25, 12}}, // three bytes each
        // Continuations of 74 and more two-byte characters, which once never got shorter:
        // the blank and 37 of them fill 75 bytes.
        {QStringLiteral("SUMMARY:") + QString(200, u'ü'), {8, 38, 38, 38, 38, 38, 16}},
        {QString(75, u'a') + QString(74, u'ö'), {75, 38, 38}},
        // Four bytes each (two UTF-16 units), never cut in half.
        {QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40), {36, 37, 9}},
        {QString(), {}},
    };
    for (const Case &c : cases) {
        const QList<QByteArray> lines = xfileics::fold(c.text);
        QList<int> chars;
        for (const QByteArray &l : lines) {
            chars << int(QString::fromUtf8(l).size());
            EXPECT_LE(l.size(), 75);
        }
        EXPECT_EQ(chars, c.chars) << c.text.size();
        for (int i = 1; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(' '));
        QString joined;
        for (int i = 0; i < lines.size(); ++i)
            joined += QString::fromUtf8(lines[i]).mid(i ? 1 : 0);
        EXPECT_EQ(joined, c.text.trimmed());
    }
}

TEST(ICalendar, WrittenLinesEndWithCrLf)
{
    test::TempDir dir;
    xfileics f;
    ASSERT_TRUE(f.create(dir.file(QStringLiteral("t.ics"))));
    f.write(QStringLiteral("BEGIN:VCALENDAR"));
    f.write(QStringLiteral("SUMMARY:") + QString(70, u'ü'));
    f.write(QString());
    f.write(QStringLiteral("END:VCALENDAR"));
    ASSERT_TRUE(f.close());
    QFile in(dir.file(QStringLiteral("t.ics")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QByteArray summary;
    for (const QByteArray &l : xfileics::fold(QStringLiteral("SUMMARY:") + QString(70, u'ü')))
        summary += l + "\r\n";
    EXPECT_GT(summary.count("\r\n"), 1);
    EXPECT_EQ(bytes, "BEGIN:VCALENDAR\r\n" + summary + "END:VCALENDAR\r\n");
}

} // namespace
} // namespace kita
