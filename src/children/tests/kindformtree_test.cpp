// The section tree of the child record: its nodes, texts and pictures from the child's
// rows, what the rights leave out, the year filter and the year selector's mode button.

#include "children/childbos.h"
#include "children/forms/kindformtree.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"

namespace kita::test {
namespace {

// A period passes when it overlaps the range that the year and mode span, and the bounds count as
// inside. An end on 2025-01-01 still passes for calendar year 2025, an end one day earlier does
// not.
TEST(KindYearRange, SpansAndWhatPassesThem)
{
    // In October 2025 the running Didi year is 2025, begun on 1 September, which makes 2024 the
    // past one. A date before September would turn the 2025 B rows into a different case.
    const QDate today(2025, 10, 6);
    struct Case
    {
        int year;
        const char *mode;
        // A default QDate is null and stands for an open side of the period.
        QDate von, bis;
        bool passes;
    } cases[] = {
        // Calendar year: a booking starting after the year is not listed.
        {2025, "K", QDate(2026, 9, 1), QDate(), false},
        {2025, "K", QDate(2024, 9, 1), QDate(2025, 1, 1), true},
        {2025, "K", QDate(2024, 9, 1), QDate(2024, 12, 31), false},
        // A range with an end needs a from-date.
        {2025, "K", QDate(), QDate(), false},
        // The Didi year holding today has no end.
        {2025, "B", QDate(2026, 9, 1), QDate(), true},
        {2025, "B", QDate(), QDate(), true},
        {2025, "B", QDate(2024, 9, 1), QDate(2025, 8, 31), false},
        // A past Didi year ends on 31 August.
        {2024, "B", QDate(2025, 9, 1), QDate(), false},
        {2024, "B", QDate(2024, 9, 1), QDate(2025, 8, 31), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KindYearRange::of(c.year, QString::fromLatin1(c.mode), today).passes(c.von, c.bis),
                  c.passes)
            << c.year << c.mode << " " << c.von.toString(Qt::ISODate).toStdString() << " "
            << c.bis.toString(Qt::ISODate).toStdString();
}

// Mode B is named by the year its September falls in, so the number can change with the mode. On
// 15 July 2025 the running Didi year is still 2024: 2025 K becomes 2024 B, and pressing again
// leads back to 2025 K. In October both modes carry 2025. A year other than today's, such as 2023
// K, keeps its number.
TEST(KindYearMode, TheButtonKeepsTheDidiYearOfToday)
{
    struct Case
    {
        QDate today;
        int year;
        const char *mode;
        int expectedYear;
        const char *expectedMode;
    } cases[] = {
        {QDate(2025, 7, 15), 2025, "K", 2024, "B"}, {QDate(2025, 7, 15), 2024, "B", 2025, "K"},
        {QDate(2025, 10, 6), 2025, "K", 2025, "B"}, {QDate(2025, 10, 6), 2025, "B", 2025, "K"},
        {QDate(2025, 7, 15), 2023, "K", 2023, "B"},
    };
    for (const Case &c : cases) {
        // The toggle changes both arguments in place, so it gets locals and the row keeps its
        // input for the failure text.
        int year = c.year;
        QString mode = QString::fromLatin1(c.mode);
        toggleKindYearMode(year, mode, c.today);
        EXPECT_EQ(year, c.expectedYear) << c.year << c.mode;
        EXPECT_EQ(mode, QString::fromLatin1(c.expectedMode)) << c.year << c.mode;
    }
}

TEST(KindTaskRef, IsTheNumberPaddedToTenDigits)
{
    // The prefix is followed by ten digits: 4711 has four, so six zeros go before it.
    EXPECT_EQ(kindTaskRef(4711), QStringLiteral("ki0000004711"));
}

// The tests share one set of rows: child 1 has records in every section, child 2 is its sibling
// through gekinr 5, and child 3 is alone under gekinr 7 and has no relatives, groups or bookings.
// A row added for one test also shows up in the exact lists the others expect.
class KindTree : public ClientFixture
{
protected:
    KindTree()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 10, 6)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        // The base fixture goes first, since the inserts below need its database. A failed ASSERT
        // in here makes GoogleTest skip the test body, so no test runs on half the rows.
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Rows that leave out an end or from-date get their own INSERT without that column, so the
        // date stays unset. That is how open-ended periods such as u41 and the undated booking b62
        // come about.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, gebdatum, aufndat, gekinr) VALUES "
                 "(1, 'Sonnenschein', 'Lea', 'SONNENSCHEIN LEA', '2021-03-12', '2021-08-01', 5), "
                 "(2, 'Sonnenschein', 'Max', 'SONNENSCHEIN MAX', '2019-01-02', '2020-09-01', 5)",
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, aufndat, gekinr) VALUES "
                 "(3, 'Klein', 'Ida', 'KLEIN IDA', '2022-09-01', 7)",
                 "UPDATE main.kind SET austrdat = '2025-07-31' WHERE kindnr = 2",
                 "INSERT INTO main.adressen (adrnr, name, vorname) VALUES (10, 'Sonnenschein', 'Maria'), "
                 "(11, 'Sonnenschein', 'Jonas'), (12, 'Berg', 'Rosa')",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) VALUES "
                 "(20, 1, 10, 1, 'Mutter', 1), (21, 2, 11, 1, 'Vater', 1), (22, 3, 12, 1, 'Großmutter', 0)",
                 "INSERT INTO main.beitrsma (bsmanr, bez) VALUES (1, 'Standard')",
                 // The father paid only under an agreement that ended before a newer one.
                 "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bznr, gueltigvon, gueltigbis, bsmanr, "
                 "bzfadnr) "
                 "VALUES (30, 1, 'V', 11, '2024-09-01', '2025-08-31', 1, 0), "
                 "(32, 1, 'V', 12, '2023-09-01', '2026-12-31', 0, 0)",
                 "INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bznr, gueltigvon, bsmanr, bzfadnr) VALUES "
                 "(31, 1, 'V', 10, '2025-09-01', 1, 4711), (33, 1, 'B', 11, '2025-10-01', 1, 0)",
                 "INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1'), (2, 'Turnen', 'A')",
                 "INSERT INTO main.gruki (gknr, kindnr, grunr, typ, gkvon, gkbis) VALUES "
                 "(40, 1, 1, '1', '2024-09-01', '2025-08-31'), (42, 1, 2, 'A', '2025-10-01', '2025-12-31')",
                 "INSERT INTO main.gruki (gknr, kindnr, grunr, typ, gkvon) VALUES (41, 1, 1, '1', "
                 "'2025-09-01')",
                 "INSERT INTO main.essenart (eanr, id, bez) VALUES (1, 'M', 'Mittagessen')",
                 "INSERT INTO main.essenbuc (esnr, kindnr, eanr, esvon) VALUES (50, 1, 1, '2025-09-01')",
                 "INSERT INTO main.belegung (idnr, kindnr, belvon, belbis, art, buzeitkat, bez) VALUES "
                 "(60, 1, '2025-09-01', '2026-08-31', '0', 3, 'Kernzeit'), "
                 "(61, 1, '2024-09-01', '2025-08-31', '0', 2, '')",
                 "INSERT INTO main.belegung (idnr, kindnr, art, buzeitkat, bez) VALUES (62, 1, 'K', 0, '')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    }
    // The child's record as the form holds it.
    Record record(qint64 kindnr)
    {
        // EXPECT is needed because ASSERT returns without a value and does not compile in a
        // function that returns a Record.
        bokind k;
        EXPECT_TRUE(k.read(Value(kindnr)));
        return k.ds;
    }
    KindTreeSettings settings(const QString &denied = QString())
    {
        // Sections that depend on an option are switched on here, so a test takes away what it
        // wants to see missing. The date equals the fixture's, which keeps ages and running
        // periods consistent.
        KindTreeSettings s;
        s.today = QDate(2025, 10, 6);
        s.lessen = true;
        s.larchiv = true;
        // "ki2" a denied level, "eb-" a denied area.
        s.allowed = [denied](const QString &area, QChar letter) {
            // The letter '-' asks the opposite question: it yields true when the area is listed as
            // denied, while other letters yield false then. With "ki2 eb-", the query ki and 2
            // gives false, eb and '-' gives true. The list is captured by value because the
            // function outlives this call.
            const bool hit = denied.split(u' ').contains(area + letter);
            return letter == u'-' ? hit : !hit;
        };
        return s;
    }
    static QStringList lines(const QList<KindTreeNode> &nodes)
    {
        QStringList out;
        // One string per node makes a mismatch readable. The root has no parent, hence the two
        // adjacent bars in its line.
        for (const KindTreeNode &n : nodes)
            out << n.key + u'|' + n.text + u'|' + n.parent + u'|' + n.image;
        return out;
    }
    static QStringList keys(const QList<KindTreeNode> &nodes)
    {
        QStringList out;
        for (const KindTreeNode &n : nodes)
            out << n.key;
        return out;
    }
};

TEST_F(KindTree, ShowsEverySectionWithTheChildsRecordsTextsAndPictures)
{
    // The order is checked too. Groups of type 1 come before activity groups, newest first, so u42
    // stands last despite its later start. Agreement 33 has btyp B and gets no node. The mother
    // pays under g31, the agreement with the latest start, and shows ebbz; the father, payer of
    // the ended g30, shows erzb.
    EXPECT_EQ(lines(kindTreeNodes(1, record(1), settings())),
              (QStringList{
                  "K|Kind: SONNENSCHEIN LEA (12.03.2021, 4 Jahre)||kind",
                  "D|Berechtigungen, Geschwister, Gesundheit, Corona|K|kind",
                  "I|Impfstatus, Masernschutz|K|kirk",
                  "E|Eltern - Bezugspersonen|K|bezp",
                  "e20|Mutter: Maria Sonnenschein|E|ebbz",
                  "e21|Vater: Jonas Sonnenschein|E|erzb",
                  "e22|Großmutter: Rosa Berg|E|esbz",
                  "W|Geschwister|K|gesw",
                  "w2|Max Sonnenschein (02.01.2019)|W|gkau",
                  "U|Gruppe / Aktionsgruppen|K|grup",
                  "u41|01.09.2025 Bären|U|gru1",
                  "u40|01.09.2024 bis 31.08.2025 Bären|U|gru0",
                  "u42|01.10.2025 bis 31.12.2025 Turnen|U|grua",
                  "S|Essensbuchung(en)|K|ordn",
                  "s50|01.09.2025 Mittagessen|S|esse",
                  "B|Betreuungsbuchung(en)|K|ordn",
                  "C|Buchungskalender|B|bkal",
                  "b60|01.09.2025 bis 31.08.2026 Standard-/Regelbuchung (>3 bis 4 Std.) Kernzeit|B|buch",
                  "b61|01.09.2024 bis 31.08.2025 Standard-/Regelbuchung (>2 bis 3 Std.)|B|buch",
                  "b62|Kurzzeitbuchung (K) ()|B|buch",
                  "G|Beiträge|K|ordn",
                  "g31|ab 01.09.2025 Standard (4711)|G|bets",
                  "g30|ab 01.09.2024 bis 31.08.2025 Standard|G|bets",
                  "g32|ab 01.09.2023 bis 31.12.2026|G|bets",
                  "A|Archiv|K|ordn",
                  "aV|Verträge|A|docs",
                  "aR|Rechnungen/Bescheide|A|docs",
                  "aD|Sonstige Dokumente|A|docs",
              }));
}

TEST_F(KindTree, RightsOptionsAndSiblingGroupsLeaveSectionsOut)
{
    // Rows two and three differ from their neighbours by the denied rights: "ki2 eb- bp-" removes
    // D, I, E and G, and "ki4" removes the archive with its three children although larchiv is on.
    // S appears only in the row with lessen.
    struct Case
    {
        qint64 kindnr;
        const char *denied;
        bool lessen, larchiv;
        QStringList keys;
    } cases[] = {
        // Without birth date no bracket, admitted after 2021 no ", Corona", alone in its
        // sibling group no siblings' node; U, B with C, G stand even without rows.
        {3, "", false, false, {"K", "D", "I", "E", "U", "B", "C", "G"}},
        {3, "ki2 eb- bp-", false, false, {"K", "U", "B", "C"}},
        {3, "ki4", true, true, {"K", "D", "I", "E", "U", "S", "B", "C", "G"}},
        {3, "", false, true, {"K", "D", "I", "E", "U", "B", "C", "G", "A", "aV", "aR", "aD"}},
    };
    for (const Case &c : cases) {
        KindTreeSettings s = settings(QString::fromLatin1(c.denied));
        s.lessen = c.lessen;
        s.larchiv = c.larchiv;
        EXPECT_EQ(keys(kindTreeNodes(c.kindnr, record(c.kindnr), s)), c.keys) << c.denied;
    }
    // value() returns a default node when the list is too short, so a missing node fails the
    // comparison instead of crashing.
    const QList<KindTreeNode> ida = kindTreeNodes(3, record(3), settings());
    EXPECT_EQ(ida.value(0).text, QStringLiteral("Kind: KLEIN IDA"));
    EXPECT_EQ(ida.value(1).text, QStringLiteral("Berechtigungen, Geschwister, Gesundheit"));
}

TEST_F(KindTree, TheYearFilterListsThePeriodsOfTheYearOnly)
{
    KindTreeSettings s = settings();
    s.lfilterkj = true;
    // Sets the range anew on the shared settings and keeps only record nodes of the sections with
    // periods. The length check drops section nodes such as "U"; the letters drop relatives,
    // siblings and archive entries.
    const auto periods = [&](int year, const char *mode) {
        s.range = KindYearRange::of(year, QString::fromLatin1(mode), s.today);
        QStringList out;
        for (const QString &k : keys(kindTreeNodes(1, record(1), s)))
            if (k.size() > 1 && QStringLiteral("usbg").contains(k.at(0)))
                out << k;
        return out;
    };
    // Calendar year 2025: the assignment and booking ending 31.08.2025 touch it, the
    // booking without dates does not.
    EXPECT_EQ(periods(2025, "K"),
              (QStringList{"u41", "u40", "u42", "s50", "b60", "b61", "g31", "g30", "g32"}));
    // u42 ends on 31.12.2025 and falls out, while b60 runs until August 2026 and stays.
    EXPECT_EQ(periods(2026, "K"), (QStringList{"u41", "s50", "b60", "g31", "g32"}));
    // The Didi year of today has no end: the booking without dates is listed too.
    EXPECT_EQ(periods(2025, "B"), (QStringList{"u41", "u42", "s50", "b60", "b62", "g31", "g32"}));
    // This Didi year ends on 31.08.2024. The other dated periods start on 01.09.2024 or later, so
    // g32, begun in September 2023, is left.
    EXPECT_EQ(periods(2023, "B"), (QStringList{"g32"}));
}

TEST_F(KindTree, TheAreaOpensItsFirstRecordOrItsOverview)
{
    const QList<KindTreeNode> nodes = kindTreeNodes(1, record(1), settings());
    // The calendar node C comes first under B but is passed over for the first booking.
    EXPECT_EQ(keyOfNavBereich(nodes, u'B'), QStringLiteral("b60"));
    EXPECT_EQ(keyOfNavBereich(nodes, u'E'), QStringLiteral("e20"));
    EXPECT_EQ(keyOfNavBereich(nodes, u'K'), QStringLiteral("K"));
    EXPECT_EQ(keyOfNavBereich(nodes, u'C'), QStringLiteral("C"));
    // A sibling's node would open another child.
    EXPECT_EQ(keyOfNavBereich(nodes, u'W'), QStringLiteral("W"));
    // Child 3 has no bookings, only the calendar under B, so the section itself is opened.
    EXPECT_EQ(keyOfNavBereich(kindTreeNodes(3, record(3), settings()), u'B'), QStringLiteral("B"));
}

} // namespace
} // namespace kita::test
