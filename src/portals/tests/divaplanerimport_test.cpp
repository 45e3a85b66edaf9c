// DivaPlaner's CSV rows taken into the client: anonymised rows, ended contracts and
// cancellations of unknown children pass without a trace, the booking volume of a new
// child in weekly hours, and a linked child whose status changed at DivaPlaner.

#include "divaplanerfixture.h"
#include "portals/divaplanerimport.h"
#include "portals/kivanimport.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

using DivaPlanerImport = DivaPlanerFixture;

// Twelve columns, so each row below needs eleven separators, with empty places for what it leaves
// out. The text holds an umlaut, which is why the tests decode it with fromUtf8 before appending
// rows.
const char *const kHead = "KIND_ID_EXTERN;BEW_STATUS;KIND_NACHNAME;KIND_VORNAME;KIND_GEBDATUM;SB1_ANREDE;"
                          "SB1_NACHNAME;SB1_VORNAME;VER_VERTRAG_AB;VER_KUENDIGUNG_ZUM;"
                          "VER_BETREUUNGSSTUNDEN_TÄGLICH_ZUM_EXPORTDATUM;ANONYMISIERUNG\n";

TEST_F(DivaPlanerImport, RowsThatAreNotToBeTakenLeaveNoTrace)
{
    boPortalDivaPlaner portal;
    boportalkitaplanerimport imp(portal);
    // One row for each case: KP-1 has the client number with a suffix as surname, KP-2 the remark
    // in the last column, KP-3 a contract ended on 31.07.2025, KP-4 the status 5 of a
    // cancellation. Only KP-5 is a child to be taken.
    const QString text =
        QString::fromUtf8(kHead) +
        QStringLiteral("KP-1;4;12345_9;K;01.01.2022;;;;01.09.2025;;5;\n"
                       "KP-2;4;Anders;Bea;01.01.2022;;;;01.09.2025;;5;Kind- und Elterndaten anonym "
                       "erfasst\n"
                       "KP-3;4;Alt;Cem;01.01.2019;;;;01.09.2022;31.07.2025;5;\n"
                       "KP-4;5;Weg;Dora;01.01.2022;;;;01.09.2025;;5;\n"
                       "KP-5;4;\"Neu; \"\"Zwei\"\"\";Eda;01.01.2022;Frau;Neu;Ute;01.09.2025;;5;\n");
    ASSERT_TRUE(imp.readtext(text));
    // All five rows count as read, but only KP-4 as skipped and KP-5 as new; the two anonymised
    // rows and the ended contract appear in neither of these counters.
    EXPECT_EQ(imp.nreadcount, 5);
    EXPECT_EQ(imp.nskippedcount, 1); // the cancellation of a child never linked
    EXPECT_EQ(imp.nnewcount, 1);
    // Inside quotes the separator belongs to the name and a doubled quote stands for one, so the
    // row is not split at "Neu;".
    EXPECT_EQ(rows(QStringLiteral("SELECT name, vorname FROM kind")),
              QStringList{QStringLiteral("Neu; \"Zwei\"|Eda")});
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM portal")), QStringLiteral("1"));
    // Without the header row nothing is read.
    EXPECT_FALSE(imp.readtext(QStringLiteral("A;B\n1;2\n")));
    // The same import object is used again: -1 replaces the 5 of the run before, so a text without
    // header differs from one with a header and no rows.
    EXPECT_EQ(imp.nreadcount, -1);
}

TEST_F(DivaPlanerImport, WeeklyHoursBecomeDailyCategories)
{
    boPortalDivaPlaner portal;
    // Set before reading, because it decides whether the hours column is taken as hours per week
    // or per day.
    portal.lwochenstunden = true;
    boportalkitaplanerimport imp(portal);
    ASSERT_TRUE(imp.readtext(QString::fromUtf8(kHead) +
                             QStringLiteral("KP-1;4;Lang;Ida;01.01.2022;;;;01.09.2025;;37;\n"
                                            "KP-2;4;Kurz;Jan;01.01.2022;;;;01.09.2025;;35;\n")));
    // Spread over five days, 35 hours give exactly 7 a day, stored as category 6 with code 07. 37
    // hours give 7.4 and go up to the next step, category 7 with code 08. The rows are sorted by
    // name, so Kurz comes first although it was read second.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT k.name, b.buzeitkat, b.zeitkat, b.zkmanu FROM belegung b JOIN kind k ON "
                            "k.kindnr = b.kindnr ORDER BY k.name")),
        QStringList({QStringLiteral("Kurz|6|07|1"), QStringLiteral("Lang|7|08|1")}));
}

TEST_F(DivaPlanerImport, AStatusChangeAtDivaPlanerIsNotedAndMessaged)
{
    boPortalDivaPlaner portal;
    const qint64 kind = addKind(QStringLiteral("Wagner"), QStringLiteral("Paul"), QDate(2022, 1, 1));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE kind SET substatus = 'Z' WHERE kindnr = ?"), {Value(kind)}));
    const qint64 ponr = addLink(kind, QStringLiteral("E"), QStringLiteral("ZUS"), QStringLiteral("KP-9"),
                                QDateTime(QDate(2025, 9, 1), QTime(8, 0)), QStringLiteral("ZUS"));
    // addLink fills portalid but not extid, so the external number is added here with the ponr it
    // returned.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE portal SET extid = 'KP-9' WHERE ponr = ?"), {Value(ponr)}));
    boportalkitaplanerimport imp(portal);
    ASSERT_TRUE(imp.readtext(QString::fromUtf8(kHead) +
                             QStringLiteral("KP-9;6;Wagner;Paul;01.01.2022;;;;01.09.2024;;5;\n")));
    // Status 6 in the row moves the child from substatus Z to B, without a question to the user.
    EXPECT_EQ(one(QStringLiteral("SELECT substatus FROM kind WHERE kindnr = ?"), {Value(kind)}),
              QStringLiteral("B"));
    // Only the end is compared, so the note may follow text that was there before. The date is the
    // test's day, not one from the row.
    EXPECT_TRUE(one(QStringLiteral("SELECT wlnotiz FROM kind WHERE kindnr = ?"), {Value(kind)})
                    .endsWith(QStringLiteral("06.10.2025 Status KP: ZUSAGEDURCHELTERN")));
    // Both columns started as ZUS and must change together; joined by the slash, one comparison
    // shows either of them lagging behind.
    EXPECT_EQ(one(QStringLiteral("SELECT importstat || '/' || vorgang FROM portal WHERE kindnr = ?"),
                  {Value(kind)}),
              QStringLiteral("ZDE/ZDE"));
    EXPECT_TRUE(
        rows(QStringLiteral("SELECT betreff FROM portalm WHERE kindnr = ?"), {Value(kind)})
            .contains(QStringLiteral("Kind mit Status ZUSAGE in VelnarDIVA hat im DivaPlaner den Status "
                                     "ZUSAGEDURCHELTERN.")));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM kind")), QStringLiteral("1"));
}

TEST_F(DivaPlanerImport, AChildFoundByNameWithAnotherPeriodIsCopiedWhenTheUserSaysSo)
{
    boPortalDivaPlaner portal;
    const qint64 stored = addKind(QStringLiteral("Wagner"), QStringLiteral("Paul"), QDate(2022, 1, 1));
    QStringList asked;
    // Stands in for the dialog and answers "copy" at once. It records each question as source,
    // incoming start and stored start. It holds a reference to a local variable, so it must not
    // stay installed after this test.
    kivanPeriodDialog() = [&asked](const Record &ext, const Record &kind, const QString &name) {
        asked << name + u':' + ext.value(QStringLiteral("aufndat")).toDate().toString(Qt::ISODate) + u':' +
                     kind.value(QStringLiteral("aufndat")).toDate().toString(Qt::ISODate);
        return QStringLiteral("copy");
    };
    boportalkitaplanerimport imp(portal);
    // This header has fewer columns in other places than the one above: the contract start is
    // seventh instead of ninth. Columns are therefore found by name, not by position.
    const bool read =
        imp.readtext(QStringLiteral("KIND_ID_EXTERN;BEW_STATUS;KIND_NACHNAME;KIND_VORNAME;KIND_GEBDATUM;"
                                    "SB1_POSTLEITZAHL;VER_VERTRAG_AB;"
                                    "VER_BETREUUNGSSTUNDEN_TÄGLICH_ZUM_EXPORTDATUM\n"
                                    "KP-20;4;Wagner;Paul;01.01.2022;84028;01.09.2025;6\n"));
    // Taken out before the first ASSERT, which would leave the function on failure and let a later
    // test call a lambda whose reference is gone. That is why the result of the reading is kept in
    // a variable.
    kivanPeriodDialog() = nullptr;
    ASSERT_TRUE(read);
    // One entry means that the user was asked once. The incoming start is 2025-09-01; the stored
    // 2024-09-01 comes from addKind, as this test sets no date.
    EXPECT_EQ(asked, QStringList{QStringLiteral("DivaPlaner:2025-09-01:2024-09-01")});
    // The first column is a comparison: 1 marks the stored child, which keeps its status and
    // start, 0 the copy with status - and the new start.
    EXPECT_EQ(
        rows(QStringLiteral(
                 "SELECT kindnr = ?, status, coalesce(substatus, ''), aufndat FROM kind ORDER BY kindnr"),
             {Value(stored)}),
        QStringList({QStringLiteral("1|+||2024-09-01"), QStringLiteral("0|-|V|2025-09-01")}));
    // The copy carries the link; the stored child keeps none.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindnr <> ?, extid, importstat FROM portal"), {Value(stored)}),
              QStringList{QStringLiteral("1|KP-20|VER")});
    EXPECT_TRUE(
        rows(QStringLiteral("SELECT betreff FROM portalm"))
            .contains(QStringLiteral("Kopie von Bestandskind mit Status NEUVERTRAG unter 'Offene Kinder' neu "
                                     "angelegt.")));
    // Counted over all children: the import adds one booking, not one for each of the two records.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM belegung")), QStringLiteral("1"));
}

} // namespace
} // namespace kita::test
