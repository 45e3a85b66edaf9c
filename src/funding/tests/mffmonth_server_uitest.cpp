// The MFF month data of a child on two workstations sharing the MariaDB server: both show
// October as not yet entered, the other stores it first (a second connection to the server).
// The save here compares with an empty month: the other's fields left alone here are kept, a
// field both set is refused by its caption and either read again or, kept, stored by the next
// save.

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/odbcconnection.h"
#include "data/serverupdate.h"
#include "funding/forms/mffforms.h"
#include "server/mariadbenv.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <gtest/gtest.h>
#include <memory>

namespace kita::test {
namespace {

// Fixture for a client in server mode. SetUp rebuilds the needed tables in the scratch database,
// hands odbc to the data layer through dataHooks() and registers the forms; the test then opens a
// form through registry while other writes to the same tables behind the client's back. TearDown
// takes the shared hook away again and checks the prompter, so a question left open fails the
// test.
class MffMonthOnServer : public ClientFixture
{
protected:
    MffMonthOnServer()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 7, 20))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // Registered before the loop below looks the table definitions up in the Catalogue; a
        // table without one ends SetUp.
        ASSERT_TRUE(registerClientSchema());
        kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        KITA_REQUIRE_MARIADB(scratch);
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = scratch.connectionString();
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        ASSERT_TRUE(other.open(scratch.connectionString())) << other.lastError().toStdString();
        // The scratch database is shared, so each table is dropped and built anew from its
        // catalogue definition; otherwise rows or columns of an earlier run could remain. One
        // definition may give several statements.
        for (const char *t : {"ids", "sysids", "reg", "chlog", "kindmff", "bbeleg"}) {
            const TableDef *def = Catalogue::instance().table(QString::fromLatin1(t));
            ASSERT_NE(def, nullptr) << t;
            ASSERT_TRUE(server().exec(QStringLiteral("DROP TABLE IF EXISTS ") + QString::fromLatin1(t)));
            for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
                ASSERT_TRUE(server().exec(sql)) << server().lastError().toStdString();
        }
        // The hook holds a bare pointer while the fixture keeps ownership. It is set after
        // connecting and creating the tables, and before server mode is switched on.
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
        prompter.allowMessages(false);
        registerMffForms(factory);
    }
    void TearDown() override
    {
        // Server mode and the hook go first, then the connection: a hook left set would point to
        // an xodbc that dies with this fixture.
        ctx.setServerMode(false);
        dataHooks().serverOdbc = nullptr;
        // GoogleTest runs TearDown even when SetUp stopped early, so odbc may still be null here.
        if (odbc)
            odbc->disconnect();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    OdbcConnection &server() { return odbc->connection(); }
    // Each row comes as one string with its columns joined by "|". The test relies on the column
    // order: it compares the start of the string and takes verpflgeb as part 10, counted from 0.
    QStringList monthRows()
    {
        return queryRows(server(),
                         QStringLiteral("SELECT kindnr, bjahr, bmonat, bereich, buzeitkat, einkkat, "
                                        "geschword, ermgrund, besgeb, besgeberm, verpflgeb FROM "
                                        "kindmff ORDER BY bjahr, bmonat"));
    }

    ScriptedPrompter prompter;
    // Declared after prompter, whose address it takes, so it is destroyed before it; registry and
    // factory below stand in the same order.
    ScopedPrompter scoped{&prompter};
    std::unique_ptr<xodbc> odbc;
    OdbcConnection other{SqlDialect::MySql};
    FormFactory factory;
    FormsRegistry registry{&factory};
};

// Each case runs the same race: the form opens on a month without a row, 70 is typed as meals
// amount, the other connection inserts the month, and then the form saves.
TEST_F(MffMonthOnServer, AMonthNewOnBothWorkstationsIsAConflictLikeAnyOther)
{
    // Names the meals' caption alone, although the other's row also fills fields such as bereich
    // and buzeitkat: those were not changed here and are no conflict.
    const QString refused = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen "
                                           "Arbeitsplatz geändert, auch in Feldern, die hier geändert "
                                           "wurden:\nVerpflegungsgeld\n\nDie Änderungen wurden nicht "
                                           "gespeichert.");
    struct Case
    {
        const char *what;
        const char *otherMeals;     // the other's meals amount, in euros
        bool refusedByName, reload; // the question and its answer
        // An accepted save leaves the typed "70" as it is; after a refusal the box has two
        // decimals, "65,00" when read again and "70,00" when kept.
        const char *shown;          // the meals' box after the save
        const char *stored;         // the meals stored after it
        // Empty means that no second save is made.
        const char *storedNext;     // after a second "Übernehmen" of the kept values
    } cases[] = {
        {"the other left the meals empty", "0", false, false, "70", "70", ""},
        {"both set the meals, read again", "65", true, true, "65,00", "65", ""},
        {"both set the meals, kept", "65", true, false, "70,00", "65", "70"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM kindmff")));
        // The other's month as it is stored, with the meals amount still to come.
        const auto theirs = [&](const char *meals) {
            // Exactly one row must exist, so a save that adds a second row for the month fails
            // too. The meals are compared as numbers, which makes 65 and 65.00 equal.
            const QStringList row = monthRows();
            return row.size() == 1 && row.first().startsWith(QStringLiteral("1|2021|10|1|9|5|3|4|111")) &&
                   row.first().section(u'|', 10).toDouble() == QString::fromLatin1(meals).toDouble();
        };
        // Without this flag a case whose form did not open would pass, as the checks inside the
        // callback would not run.
        bool reached = false;
        whenModal([&](QWidget *dialog) {
            // The modal widget may be the form itself or a window around it.
            auto *f = dynamic_cast<frmEditMFFMonatsdaten *>(dialog);
            if (!f)
                f = dialog->findChild<frmEditMFFMonatsdaten *>();
            reached = f != nullptr;
            if (f) {
                typeInto(f->txtVerpflGeb, QStringLiteral("70"));
                // Inserted after the form has opened and before the click, so the form still
                // compares with the empty month it was opened on.
                EXPECT_TRUE(other.exec(
                    QStringLiteral(
                        "INSERT INTO kindmff (kmnr, kindnr, bjahr, bmonat, bereich, buzeitkat, einkkat, "
                        "geschword, ermgrund, besgeb, besgeberm, verpflgeb, mnr) VALUES (7, 1, 2021, 10, "
                        "'1', 9, 5, 3, '4', 111, 53, %1, 1)")
                        .arg(QString::fromLatin1(c.otherMeals))))
                    << other.lastError().toStdString();
                // Announced before the click because the question comes up during the save.
                if (c.refusedByName)
                    prompter.expectQuestion(refused, c.reload);
                clickButton(f, QStringLiteral("Übernehmen"));
                EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
                // An accepted save closes the form, a refused one leaves it open with either
                // answer.
                EXPECT_EQ(f->isVisible(), c.refusedByName);
                EXPECT_EQ(f->txtVerpflGeb->text(), QString::fromLatin1(c.shown));
                EXPECT_TRUE(theirs(c.stored)) << monthRows().join(u'\n').toStdString();
                // No question is announced this time: the kept 70 must now replace the stored 65
                // without another refusal.
                if (*c.storedNext)
                    clickButton(f, QStringLiteral("Übernehmen"));
            }
            // After a refusal that was read again the form is still open and has to be closed
            // here.
            if (dialog->isVisible())
                dialog->close();
        });
        registry.doform(QStringLiteral("frmEditMFFMonatsdaten"),
                        {Value(qint64(1)), Value(QStringLiteral("Oktober 2021"))});
        EXPECT_TRUE(reached);
        EXPECT_TRUE(theirs(*c.storedNext ? c.storedNext : c.stored)) << monthRows().join(u'\n').toStdString();
    }
}

} // namespace
} // namespace kita::test
