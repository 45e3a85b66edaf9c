// The protocol of a year computation: one line per child-month with a category,
// written as a Windows-1252 text protocol, for the sixteen-month and the
// twelve-month occupancy figures of the Didi year that begins in September 2024.
#include "facilityfixture.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kompaktbelegung.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Anna:  admitted 15.10.2024, 5 h/day (category 4), 6 h/day from 1.2.2025.
// Bärbel: a name longer than 40 characters; 7 h/day, leaves on 15.3.2025.
// Clara: born 20.01.2022, under three until January 2025 (weighting factor 2.0),
//        4 h/day (category 3) from 1.9.2024.
// Emil:  waiting list, never counted.
struct Protocol : ::testing::Test
{
    FacilityDb f;
    QString file;

    void SetUp() override
    {
        ASSERT_TRUE(f.ok);
        file = f.dir.file(QStringLiteral("belegung.txt"));
        const qint64 anna = f.addKind(QStringLiteral("Anna"), QDate(2020, 3, 10), QDate(2024, 10, 15));
        const qint64 baerbel = f.addKind(QStringLiteral("Bärbel-Theodora Maximiliane von Hohenzollern"),
                                         QDate(2019, 5, 1), QDate(2023, 9, 1), QDate(2025, 3, 15));
        const qint64 clara = f.addKind(QStringLiteral("Clara"), QDate(2022, 1, 20), QDate(2024, 9, 1));
        const qint64 emil = f.addKind(QStringLiteral("Emil"), QDate(2021, 2, 2), QDate(2024, 9, 1), QDate(),
                                      QStringLiteral("V"));
        f.addYearBookings(anna, baerbel, clara, emil);
    }

    QByteArray content() const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
};

// The lines of one child: months from..to with the given hours and weighting factor.
void childLines(QStringList &out, const QString &name, int from, int to, int hours, int weight)
{
    for (int m = from; m <= to; ++m)
        out << QStringLiteral("Kind: ") + name + u':' + QString::number(m) + QStringLiteral(" = ") +
                   QString::number(hours) + QStringLiteral(" - ") + QString::number(weight);
}

// The file as the text protocol writes it: heading, 70 dashes, a blank line, then
// one CR LF line per text, in Windows-1252.
QByteArray protocolFile(const QString &heading, const QStringList &lines)
{
    QString text = heading + QStringLiteral("\r\n") + QString(70, u'-') + QStringLiteral("\r\n \r\n");
    for (const QString &l : lines)
        text += l + QStringLiteral("\r\n");
    return text.toLatin1();
}

// The name cut to 40 characters and padded with blanks to 41.
const QString kAnna = QStringLiteral("Anna Kind").leftJustified(41);
const QString kBaerbel = QStringLiteral("Bärbel-Theodora Maximiliane von Hohenzol ");
const QString kClara = QStringLiteral("Clara Kind").leftJustified(41);

} // namespace

TEST_F(Protocol, SixteenMonthYearWritesEveryChildMonthWithACategory)
{
    boextbelegungsdaten bd;
    bd.nabrjahr = 2024;
    bd.logopen(file);
    EXPECT_TRUE(bd.llog);
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2024, QStringLiteral("B")));
    f.prompter.expectQuestion(QStringLiteral("Wollen Sie die das Protokoll anzeigen?"), false);
    bd.logclose();
    EXPECT_FALSE(bd.llog);
    EXPECT_EQ(bd.oLog, nullptr);
    EXPECT_TRUE(f.prompter.satisfied()) << f.prompter.unexpected().join(u'\n').toStdString();

    // All sixteen month rows are written, not only the settlement range of mode B;
    // months outside a child's stay have no category and no line. Anna counts from
    // October, Bärbel until February, Clara weighs 2.0 until December.
    QStringList lines;
    childLines(lines, kAnna, 2, 5, 5, 1);
    childLines(lines, kAnna, 6, 16, 6, 1);
    childLines(lines, kBaerbel, 1, 6, 7, 1);
    childLines(lines, kClara, 1, 4, 4, 2);
    childLines(lines, kClara, 5, 16, 4, 1);
    const QByteArray expected = protocolFile(QStringLiteral("Ermittlung der Buchungsdaten 2024"), lines);
    EXPECT_EQ(content(), expected);
    // A plain file named by the caller: it is not entered in the register of
    // protocols, which holds only protocols opened by type.
    QueryResult reg;
    EXPECT_TRUE(
        !f.db().tableExists(QStringLiteral("logfiles"), QStringLiteral("sys")) ||
        (f.db().query(QStringLiteral("SELECT lognr FROM sys.logfiles"), {}, reg) && reg.rows.isEmpty()));

    // Once closed, a further computation writes nothing.
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2024, QStringLiteral("V")));
    EXPECT_EQ(content(), expected);
}

TEST_F(Protocol, TwelveMonthYearHasItsOwnHeadingAndTwelveRows)
{
    bobelegungsdaten bd;
    bd.nabrjahr = 2024;
    bd.logopen(file);
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2024));
    f.prompter.expectQuestion(QStringLiteral("Protokoll anzeigen"), false);
    bd.logclose();
    EXPECT_FALSE(bd.llog);
    EXPECT_TRUE(f.prompter.satisfied()) << f.prompter.unexpected().join(u'\n').toStdString();

    QStringList lines;
    childLines(lines, kAnna, 2, 5, 5, 1);
    childLines(lines, kAnna, 6, 12, 6, 1);
    childLines(lines, kBaerbel, 1, 6, 7, 1);
    childLines(lines, kClara, 1, 4, 4, 2);
    childLines(lines, kClara, 5, 12, 4, 1);
    EXPECT_EQ(content(), protocolFile(QStringLiteral("Ermittlung der Beitragsdaten 2024"), lines));
}

TEST_F(Protocol, IntegrativeFactorIsWrittenAsAWholeNumber)
{
    // An integrative child weighs nfaktor45 = 4.5, written rounded half away from
    // zero: 5. The heading carries nabrjahr as it stands at opening.
    const qint64 ida =
        f.addKind(QStringLiteral("Ida"), QDate(2020, 6, 1), QDate(2024, 9, 1), QDate(2024, 10, 31));
    BookingRow b;
    b.von = QDate(2024, 9, 1);
    b.zeiten = weekOf("08:00", "12:00");
    b.behindert = true;
    f.addBuchung(ida, b);
    boextbelegungsdaten bd;
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2023));
    bd.logopen(file);
    ASSERT_TRUE(bd.getkitajahrbelegungsdaten(2024, QStringLiteral("B")));
    f.prompter.expectQuestion(QStringLiteral("Protokoll anzeigen"), false);
    bd.logclose();
    const QString text = QString::fromLatin1(content());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ermittlung der Buchungsdaten 2023\r\n")))
        << text.toStdString();
    const QString idaLine = QStringLiteral("Kind: ") + QStringLiteral("Ida Kind").leftJustified(41);
    EXPECT_TRUE(text.contains(idaLine + QStringLiteral(":1 = 4 - 5\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(idaLine + QStringLiteral(":2 = 4 - 5\r\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(idaLine + QStringLiteral(":3 "))) << text.toStdString();
}

TEST_F(Protocol, YearWithoutChildrenLeavesNoFileAndAsksNothing)
{
    boextbelegungsdaten bd;
    bd.nabrjahr = 2010;
    bd.logopen(file);
    EXPECT_FALSE(bd.getkitajahrbelegungsdaten(2010));
    bd.logclose(); // no question expected: nothing was written
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(f.prompter.prompts().isEmpty());
}
