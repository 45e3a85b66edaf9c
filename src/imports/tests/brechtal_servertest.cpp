// The registration files on either store: rows of two facilities and a client area go
// into their clients, the children of one client are not taken for another's, and a second
// run of the same file finds every child present.
#include "app/xprofile.h"
#include "data/clientschema.h"
#include "imports/brechtal.h"
#include "imports/tests/childtemplate.h"
#include "server/backendfixture.h"
#include "support/initestaccess.h"
#include "users/usertables.h"
#include "users/xuser.h"

#include <QFile>

namespace kita::test {
namespace {

// Takes the same registration workbook through diXLSBrechtal twice on SQLite and on MariaDB. SetUp
// seeds the clients, the import and target folders and the field table; writeFile then puts a
// workbook into the import folder, run imports it and hands back the importer for its counters,
// and kinder reads the stored result. Each run needs a freshly written workbook before it. In this
// list sysman has to stay first, because SetUp skips the first entry when it creates the SQLite
// tables.
const QStringList kTables = {QStringLiteral("sysman"),   QStringLiteral("kind"),
                             QStringLiteral("adressen"), QStringLiteral("erzber"),
                             QStringLiteral("belegung"), QStringLiteral("gemeinde"),
                             QStringLiteral("stangeh"),  QStringLiteral("konfess")};

// Used both as the value of EINRICHTUNG in the field table and as the heading in the workbook; the
// facility column is matched through this text, so the two must stay identical.
const QString kHeading =
    QStringLiteral("BEVORZUGT WIRD EIN BETREUUNGSPLATZ IN DER FOLGENDEN KINDERTAGESEINRICHTUNG");

class BrechtalOnEitherStore : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        // A fatal failure or a skip inside the base SetUp only returns from that function, so it
        // is checked here before the store is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            // mid(1) leaves out sysman, whose rows go into sys.sysman below and not into the main
            // schema.
            for (const QString &t : kTables.mid(1))
                ASSERT_TRUE(
                    Catalogue::createTable(db(), *Catalogue::instance().table(t), QStringLiteral("main")))
                    << t.toStdString();
            setBoMultipleDatabases(false);
        }
        currentUser() = xuser();
        // The same row texts serve both stores. Client 7 carries parentnr 5, which makes it an
        // area of client 5: its child is expected under mnr 5 with mbnr 7.
        const QStringList clients{QStringLiteral("5, 'K05', 'Sonne', 'Kita Sonne', 0"),
                                  QStringLiteral("6, 'K06', 'Mond', 'Kita Mond', 0"),
                                  QStringLiteral("7, 'K07', 'Krippe', 'Krippe Stern', 5")};
        const QString columns = QStringLiteral("mannr, id, name, einrichtng, parentnr");
        if (onServer())
            ASSERT_TRUE(seedRows(QStringLiteral("sysman"), columns, clients))
                << server().lastError().toStdString();
        else
            for (const QString &c : clients)
                ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (") + columns +
                                      QStringLiteral(") VALUES (") + c + u')'));
        ctx.setClient(QStringLiteral("K05"), 5);
        for (const char *f : {"/in", "/done", "/system"})
            QDir().mkpath(dir.path() + QString::fromLatin1(f));
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
        sysini.cinifilename = dir.path() + QStringLiteral("/sys.ini");
        ctx.setIni(IniScope::System, &sysini);
        iniSet(sysini, QStringLiteral("ImportBrechtal"), QStringLiteral("QuellPfad"),
               Value(dir.path() + QStringLiteral("/in")));
        iniSet(sysini, QStringLiteral("ImportBrechtal"), QStringLiteral("ZielPfad"),
               Value(dir.path() + QStringLiteral("/done")));
        QFile cfg(dir.path() + QStringLiteral("/system/import-brechtal.cfg"));
        ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
        cfg.write((QStringLiteral("EINRICHTUNG=") + kHeading + u'\n').toUtf8());
    }
    void writeFile()
    {
        QList<QStringList> rows{{kHeading, "KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "EINTRITT",
                                 "BETREUUNGSDAUER", "EB1_NAME", "EB1_VORNAME"}};
        // The same child's names in two facilities are two children.
        rows << QStringList{"Kita Sonne", "Huber", "Lea", "01.02.2022", "01.09.2026", "5-6", "Huber", "Eva"}
             << QStringList{"Kita Sonne - Krippe Stern",
                            "Ott",
                            "Ida",
                            "03.03.2023",
                            "01.09.2026",
                            "3",
                            "Ott",
                            "Eva"}
             << QStringList{"Kita Mond", "Huber", "Lea", "01.02.2022", "01.09.2026", "7", "Huber", "Eva"};
        writeSheet(dir.path() + QStringLiteral("/in/Anmeldungen.xlsx"), rows);
    }
    std::unique_ptr<diXLSBrechtal> run()
    {
        auto imp = std::make_unique<diXLSBrechtal>();
        // Stands in for the real change of client. The number is padded to two digits, so 5
        // becomes K05, the form of the ids seeded in SetUp.
        imp->activateClient = [this](qint64 n) {
            ctx.setClient(QStringLiteral("K%1").arg(n, 2, 10, QChar(u'0')), n);
            return true;
        };
        EXPECT_TRUE(imp->import());
        // The import may end in another client, here 6; the next run and the queries start from
        // client 5 again.
        ctx.setClient(QStringLiteral("K05"), 5);
        return imp;
    }
    QStringList kinder()
    {
        // The inner join shows a child only together with its belegung row, so a child stored
        // without one would be missing from the list.
        return storedRows(QStringLiteral("SELECT k.mnr, k.vorname, b.mbnr, b.buzeitkat FROM ") +
                          table(QStringLiteral("kind")) + QStringLiteral(" k JOIN ") +
                          table(QStringLiteral("belegung")) +
                          QStringLiteral(" b ON b.kindnr = k.kindnr ORDER BY k.mnr, k.vorname"));
    }

    xprofile sysini;
};

} // namespace

TEST_P(BrechtalOnEitherStore, RowsGoIntoTheirClientsAndASecondRunFindsThemPresent)
{
    writeFile();
    auto imp = run();
    EXPECT_EQ(imp->nkindercount, 3);
    // Ida was registered for the Krippe and stands under parent 5 with area 7; the care time '5-6'
    // is stored as its lower bound 5. Lea appears in both 5 and 6 because presence is judged
    // within one client.
    EXPECT_EQ(kinder(), (QStringList{"5|Ida|7|3", "5|Lea|0|5", "6|Lea|0|7"}));
    writeFile();
    auto again = run();
    EXPECT_EQ(again->nkindercount, 0);
    EXPECT_EQ(again->npresent, 3);
    EXPECT_EQ(kinder(), (QStringList{"5|Ida|7|3", "5|Lea|0|5", "6|Lea|0|7"}));
    // One guardian per child: Eva Huber in client 5, Eva Ott in client 5 and Eva Huber again in
    // client 6. The second run must not raise the number.
    EXPECT_EQ(storedCount(QStringLiteral("adressen")), 3);
}

INSTANTIATE_TEST_SUITE_P(Stores, BrechtalOnEitherStore, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace kita::test
