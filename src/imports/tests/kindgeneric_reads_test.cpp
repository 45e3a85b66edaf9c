#include "data/session.h"
#include "data/sqliteconnection.h"
#include "imports/baseimportconverter.h"
#include "imports/easykid.h"
#include "imports/kindgeneric.h"
#include "imports/kindtemplate.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/failcommit.h"
#include "imports/tests/kindgenerictest.h"
#include "sepa/tests/support/sepafixture.h"
#include "support/statementscut.h"
#include "support/unreadablecolumn.h"
#include "support/xlsxreader.h"

#include <functional>
#include <memory>

// Reads of the store that fail while the generic children import runs: a row is refused
// with the reason once, never taken for a record that is not there.

using namespace kita;
using namespace kita::test;

namespace {

// Stored children, guardians or a code table that cannot be read are none the row may make
// anew or name as unknown: a second run's row is refused with that reason once, with no box,
// and nothing is written twice.
TEST_F(KindGenericTest, ARowWhoseStoredRecordsOrCodesCannotBeReadIsRefusedAndDoublesNothing)
{
    ASSERT_TRUE(exec("DELETE FROM stangeh"));
    ASSERT_TRUE(exec("INSERT INTO stangeh (id, bez) VALUES ('000', 'deutsch')"));
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "KIND_STAATSANG", "EB1_NAME",
                       "EB1_VORNAME", "EB1_STRASSE", "EB1_PLZ"},
                      {"Şahin", "Ayşe", "01.02.2021", "000", "Şahin", "Eva", "Lindenweg 1", "86150"}});
    {
        diKindGeneric first;
        ASSERT_TRUE(first.importFile(file));
        ASSERT_EQ(first.protocol.created, 1) << first.protocol.text().toStdString();
    }
    const QString totals =
        QStringLiteral("SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM "
                       "adressen) || '/' || (SELECT count(*) FROM erzber)");
    const QString before = db().selectValue(totals).toString();
    const struct
    {
        const char *table, *column, *why;
    } cases[] = {
        {"kind", "vorname", "Die gespeicherten Kinder konnten nicht gelesen werden"},
        {"erzber", "adrnr", "Die gespeicherten Kinder und Adressen konnten nicht gelesen werden"},
        {"stangeh", "bez", "Die Einträge der Tabelle stangeh konnten nicht gelesen werden"},
    };
    for (const auto &c : cases)
        expectRerunRefused(file, c, totals, before);
}

// A child found by the sheet's number, or its group assignment, that cannot be read is not
// taken for none: a second run's row is refused with that reason once, with no box, and no
// child or assignment is made a second time.
TEST_F(KindGenericTest, ARowWhoseChildByNumberOrAssignmentCannotBeReadIsRefusedAndDoublesNothing)
{
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME", "KIND_NR", "GRUPPE", "EINTRITT"},
                      {"Łukasz", "Jan", "T-7", "Igel", "01.09.2025"}});
    {
        diKindGeneric first;
        ASSERT_TRUE(first.importFile(file));
        ASSERT_EQ(first.protocol.created, 1) << first.protocol.text().toStdString();
    }
    const QString totals =
        QStringLiteral("SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM gruki)");
    const QString before = db().selectValue(totals).toString();
    ASSERT_EQ(before, QStringLiteral("1/1"));
    const struct
    {
        const char *table, *column, *why;
    } cases[] = {
        {"kind", "extkindid", "Die gespeicherten Kinder konnten nicht gelesen werden"},
        {"gruki", "gknr", "Die Gruppenzuordnungen des Kindes konnten nicht gelesen werden"},
    };
    for (const auto &c : cases)
        expectRerunRefused(file, c, totals, before);
}

// Fee types that cannot be read are not taken for none: the row is refused with that reason
// once, with no box, instead of writing its agreement without the position.
TEST_F(KindGenericTest, ARowWhoseFeeTypesCannotBeReadWritesNoAgreementWithoutItsPosition)
{
    const QString file = dir.path() + QStringLiteral("/kinder.xlsx");
    writeSheet(file,
               {{"KIND_NAME", "KIND_VORNAME", "EINTRITT", "EB1_NAME", "EB1_VORNAME", "BZ_BEZUGZUKIND",
                 "BZ_ZAHLUNGSART", "ELTERNBEITRAG_BEZEICHNUNG", "ELTERNBEITRAG"},
                {"Şahin", "Ayşe", "01.09.2025", "Şahin", "Eva", "Mutter", "Bar", "Grundbeitrag", "150"}});
    const qsizetype told = prompter.messages().size();
    diKindGeneric imp;
    {
        // The look-up of a fee type by its name breaks off.
        StatementsCut cut(session, "b.bartnr, b.bez FROM");
        ASSERT_TRUE(imp.importFile(file));
        EXPECT_GT(cut.met(), 0);
    }
    EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
    const QString text = imp.protocol.text();
    EXPECT_EQ(imp.protocol.refused, 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Die Beitragsarten des Mandanten konnten nicht gelesen werden")), 1)
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("nicht gefunden"))) << text.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bbeleg")), 0);
}

// A facility number that cannot be read is not taken for none: EasyKid's client rows are passed
// over with that reason once, with no box, and no fee type is given a cost centre without it.
TEST_F(KindGenericTest, EasyKidModeWhoseFacilityNumberCannotBeReadGivesNoCostCentreWithoutIt)
{
    ASSERT_TRUE(exec("UPDATE sys.sysman SET einrnrkir = '0815' WHERE mannr = 1"));
    const QString file = dir.path() + QStringLiteral("/easykid.xlsx");
    writeSheet(file, {{"KIND_NAME", "KIND_VORNAME"}, {"Wójcik", "Zoë"}});
    const qsizetype told = prompter.messages().size();
    diKindGeneric imp;
    imp.setMode(QStringLiteral("EASYKID"));
    {
        UnreadableColumn refused(session.sqlite().handle(), "sysman", "einrnrkir");
        ASSERT_TRUE(imp.importFile(file));
    }
    EXPECT_EQ(prompter.messages().mid(told), QStringList());
    const QString text = imp.protocol.text();
    EXPECT_EQ(imp.protocol.created, 0) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Die Einrichtungsnummer des Mandanten konnte nicht gelesen werden")),
              1)
        << text.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kind")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM beitrart WHERE coalesce(kostenst, '') <> ''")), 0);
}

// A new child whose id would come from children that cannot be read gets none that may be
// another's: the generic sheet's row is refused with that reason once, the minimal list stops
// before its rows, with no box, and no second child holds the stored child's id.
TEST_F(KindGenericTest, ANewChildIsGivenNoIdFromChildrenThatCannotBeRead)
{
    ASSERT_TRUE(exec("INSERT INTO kind (kindnr, kindid, name, vorname) VALUES (40, 1, 'Öztürk', 'Ali')"));
    const QString generic = dir.path() + QStringLiteral("/kinder.xlsx");
    writeSheet(generic, {{"KIND_NAME", "KIND_VORNAME", "EINTRITT"}, {"Nowak", "Zoë", "01.09.2025"}});
    const QString minimal = dir.path() + QStringLiteral("/liste.xlsx");
    writeSheet(minimal, {{"Liste der Kinder"},
                         {"Nr", "Name", "Vorname", "Straße", "PLZ", "Ort", "Geboren"},
                         {"1", "Kowalski", "Łucja", "Hauptstraße 1", "80331", "München", "01.02.2021"}});
    const struct
    {
        const char *what, *why;
        std::function<QString()> run;
    } cases[] = {
        {"generic sheet", "Die gespeicherten Kinder konnten nicht gelesen werden",
         [&] {
             diKindGeneric imp;
             EXPECT_TRUE(imp.importFile(generic));
             EXPECT_EQ(imp.protocol.refused, 1) << imp.protocol.text().toStdString();
             return imp.protocol.text();
         }},
        {"minimal list", "Die Kinder des Mandanten können nicht gelesen werden.",
         [&] {
             diKinderDaten imp;
             EXPECT_FALSE(imp.importFile(minimal));
             return imp.protocol.text();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype told = prompter.messages().size();
        QString text;
        {
            UnreadableColumn refused(session.sqlite().handle(), "kind", "kindid");
            text = c.run();
        }
        EXPECT_EQ(prompter.messages().mid(told).filter(QStringLiteral("nicht gelesen")), QStringList());
        EXPECT_EQ(text.count(QString::fromUtf8(c.why)), 1) << text.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kind")), 1);
    }
}

} // namespace
