// The SAP list of fee contracts imported in a child process killed at a step of its first
// contract's run: that contract is stored whole (child, payer, link and agreement) or not
// at all, and the list imported again completes the rest without making anything twice.

#include "data/clientschema.h"
#include "data/systables.h"
#include "imports/sapchildren.h"
#include "imports/tests/childtemplate.h"
#include "portals/portalimport.h"
#include "support/clientfixture.h"
#include "support/pagewrites.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QStringList kHeader = {
    "VERTRAGSGEGENSTAND",   "GEGENSTANDSART", "ABGABEART", "NAME DES KINDES",        "VORNAME DES KINDES",
    "TEXT DER INFORMATION", "OBJEKTADRESSE",  "GP ANREDE", "GP NACHNAME (NAME1)",    "GP VORNAME (NAME2)",
    "GESCHÄFTSPARTNER",     "BEGINNDATUM",    "FAKTENTYP", "BESCHREIBUNG FAKTENWERT"};

// Three contracts of three children nobody has yet, each with a payer and one fee fact.
QList<QStringList> threeContracts()
{
    return {kHeader,
            {"1001", "KITA", "BEIT", "Becker", "Lena", "05.06.2021", "Weg 1 / 90402 Nürnberg", "Frau",
             "Becker", "Anna", "5000001", "01.09.2025", "GB", "Grundbeitrag"},
            {"1002", "KITA", "BEIT", "Kurz", "Ida", "01.02.2022", "Weg 2 / 90402 Nürnberg", "Herrn", "Kurz",
             "Jan", "5000002", "01.09.2025", "GB", "Grundbeitrag"},
            {"1003", "KITA", "BEIT", "Vogel", "Mia", "01.01.2021", "Weg 3 / 90402 Nürnberg", "Frau", "Vogel",
             "Ute", "5000003", "01.09.2025", "GB", "Grundbeitrag"}};
}

class SapChildrenCrash : public ClientFixture
{
protected:
    SapChildrenCrash()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 10, 6))
                            .client(QStringLiteral("K1"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO beitrart (bartnr, bez, id, mnr) VALUES (7, 'Grundbeitrag', 'GB', 1)")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kita', 'KG', 1)")));
        writeSheet(dir.path() + QStringLiteral("/sap.xlsx"), threeContracts());
        session.close();
        ASSERT_TRUE(QFile::copy(database(), dir.path() + QStringLiteral("/kept.db")));
    }
    QString database() const { return clientDir() + QStringLiteral("/DIDI.db"); }
    int import(const QString &crashAt = QString())
    {
        return runPageWriteChild(
            QStringLiteral("SapChildrenChild.DISABLED_Run"),
            {{QStringLiteral("KITA_CHILD_ROOT"), dir.path()}, {QStringLiteral("KITA_CRASH_AT"), crashAt}}, -1,
            database());
    }
    // Children, agreements with their position, payers and links; and how many children
    // have all of them.
    QString state()
    {
        session.close();
        EXPECT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        const QString out =
            queryRows(db(),
                      QStringLiteral(
                          "SELECT (SELECT count(*) FROM kind) || '/' || (SELECT count(*) FROM bbeleg) || "
                          "'/' || (SELECT count(*) FROM bpos) || '/' || (SELECT count(*) FROM adressen) "
                          "|| '/' || (SELECT count(*) FROM erzber) || '/' || (SELECT count(*) FROM kind k "
                          "WHERE (SELECT count(*) FROM bbeleg b WHERE b.kindnr = k.kindnr AND b.bznr > 0) "
                          "= 1 AND (SELECT count(*) FROM erzber e WHERE e.kindnr = k.kindnr) = 1)"))
                .value(0);
        session.close();
        return out;
    }
};

TEST_F(SapChildrenCrash, AKillAtAStepOfAContractsRunStoresItWholeOrNotAndTheNextImportCompletes)
{
    const QString none = QStringLiteral("0/0/0/0/0/0"), first = QStringLiteral("1/1/1/1/1/1"),
                  all = QStringLiteral("3/3/3/3/3/3");
    for (const char *step : kBatchRunSteps) {
        restoreKeptDatabase(dir.path() + QStringLiteral("/kept.db"), database());
        EXPECT_EQ(import(QString::fromLatin1(step)), 86) << step;
        EXPECT_EQ(state(), storedAfterKillAt(step) ? first : none) << step;
        EXPECT_EQ(import(), 0) << step;
        EXPECT_EQ(state(), all) << step;
        // A further run of the same list finds every contract and adds nothing.
        EXPECT_EQ(import(), 0) << step;
        EXPECT_EQ(state(), all) << step;
    }
}

// The child process: imports the list as the menu entry does once the file is chosen; the
// matching dialog makes every child it is asked about new.
TEST(SapChildrenChild, DISABLED_Run)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 10, 6));
    ctx.setClient(QStringLiteral("K1"), 1);
    ctx.setFolder(u't', root + QStringLiteral("/temp/"));
    QDir().mkpath(root + QStringLiteral("/temp"));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerClientSchema();
    registerSystemTables();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    diJvlSAP imp;
    imp.lshowlog = false;
    imp.selectdialog = [](boportalimport &) { return QStringLiteral("-1"); };
    ASSERT_TRUE(imp.importFile(root + QStringLiteral("/sap.xlsx")));
    EXPECT_EQ(imp.nkindrefused, 0);
}

} // namespace
} // namespace kita::test
