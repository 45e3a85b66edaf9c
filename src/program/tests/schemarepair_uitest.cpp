// A client database that lacks columns the catalogue has (the payers an HKR export wrote,
// the files of a SEPA run, a run's whole list of export files) is given them by the
// program's next start, with its rows kept: at the data version before those columns and at
// the version before the file list, through the version gate, and recording the program's
// own version, through the open of the client.

#include "data/catalogue.h"
#include "data/session.h"
#include "data/upgrade.h"
#include "fees/feerunreset.h"
#include "program/forms/programroot.h"
#include "support/atmainwindow.h"
#include "support/initestaccess.h"
#include "support/loggedin.h"
#include "users/xuser.h"
#include "util/identity.h"
#include "util/scriptedprompter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

struct Layout
{
    const char *name;
    const char *versionNumber; // as the workstation and the client record it; null: this program's
    bool withPayers;           // the layout has the payers and the SEPA run's files already
};

class SchemaRepair : public ::testing::TestWithParam<Layout>
{
};

QStringList rowsOf(Connection &c, const QString &sql)
{
    QueryResult r;
    if (!c.query(sql, {}, r))
        return {c.lastError()};
    QStringList out;
    for (const auto &row : r.rows) {
        QStringList cells;
        for (const Value &v : row)
            cells << v.toString();
        out << cells.join(u'|');
    }
    return out;
}

QStringList columnsOf(Connection &c, const QString &table)
{
    QStringList out;
    for (const ColumnInfo &col : c.tableColumns(table, QStringLiteral("main")))
        out << col.name.toLower();
    return out;
}

TEST_P(SchemaRepair, TheNextStartAddsTheMissingColumnsAndKeepsTheRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
    ASSERT_FALSE(home.isEmpty());
    ScriptedPrompter prompter;
    prompter.allowMessages(true);
    const QString version = GetParam().versionNumber ? QString::fromLatin1(GetParam().versionNumber)
                                                     : identity::versionNumber.toString();
    bool reached = false;
    // The layout of the program before the columns, with a run and a SEPA run stored.
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            Connection &c = currentSession()->connection();
            if (!GetParam().withPayers) {
                for (const char *sql : {"ALTER TABLE main.blauf DROP COLUMN expzahler",
                                        "ALTER TABLE main.sepa DROP COLUMN dateien"})
                    ASSERT_TRUE(c.exec(QString::fromLatin1(sql)))
                        << sql << ": " << c.lastError().toStdString();
            }
            for (const char *sql :
                 {"ALTER TABLE main.blauf DROP COLUMN expdateien",
                  "INSERT INTO main.blauf (blnr, datum, anzahl, abrart, abrdatei, mnr) VALUES (41, "
                  "'2025-10-15', 3, 'E', 'C:\\Export\\Buchungen-Şałőw.csv', 1)",
                  "INSERT INTO main.sepa (sepanr, datum, zahlungen, zahlart, status, mnr) VALUES (7, "
                  "'2025-10-20', "
                  "3, 'L', 'erstellt', 1)"})
                ASSERT_TRUE(c.exec(QString::fromUtf8(sql))) << sql << ": " << c.lastError().toStdString();
            ASSERT_TRUE(c.exec(
                QStringLiteral("UPDATE main.ids SET nextid = ? WHERE upper(trim(tablename)) = 'VERSION'"),
                {Value(qint64(version.left(4).toInt()))}));
            EXPECT_FALSE(columnsOf(c, QStringLiteral("blauf")).contains(QStringLiteral("expdateien")));
            reached = true;
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    ASSERT_TRUE(reached);
    {
        xprofile sys;
        sys.cinifilename = home + QStringLiteral("system/diva.ini");
        ASSERT_TRUE(iniSet(sys, QStringLiteral("Allgemein"), QStringLiteral("VersionsNr"), Value(version)));
    }
    reached = false;
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            Connection &c = currentSession()->connection();
            EXPECT_TRUE(columnsOf(c, QStringLiteral("blauf")).contains(QStringLiteral("expzahler")));
            EXPECT_TRUE(columnsOf(c, QStringLiteral("sepa")).contains(QStringLiteral("dateien")));
            EXPECT_TRUE(columnsOf(c, QStringLiteral("blauf")).contains(QStringLiteral("expdateien")));
            EXPECT_FALSE(clientSchemaIncomplete());
            EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT blnr, anzahl, abrdatei, expzahler, expdateien FROM "
                                               "main.blauf WHERE blnr = 41")),
                      QStringList{QString::fromUtf8("41|3|C:\\Export\\Buchungen-Şałőw.csv||")});
            EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT sepanr, zahlungen, dateien FROM main.sepa")),
                      QStringList{QStringLiteral("7|3|")});
            // The run recorded before the whole list is still known by its short column.
            EXPECT_EQ(deliveredfiles(41), QStringList{QString::fromUtf8("C:\\Export\\Buchungen-Şałőw.csv")});
            // The new columns take what the program writes there.
            EXPECT_TRUE(
                c.exec(QStringLiteral("UPDATE main.sepa SET dateien = 'SEPA-L.XML' WHERE sepanr = 7")));
            reached = true;
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(reached);
    currentUser() = xuser();
}

INSTANTIATE_TEST_SUITE_P(Layouts, SchemaRepair,
                         ::testing::Values(Layout{"VersionBefore", "7505-040226", false},
                                           Layout{"VersionBeforeTheFileList", "7507-311226", true},
                                           Layout{"VersionOfTheProgram", nullptr, false}),
                         [](const ::testing::TestParamInfo<Layout> &i) { return std::string(i.param.name); });

} // namespace
