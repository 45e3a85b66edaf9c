// The sheet imports in a child process killed at each crash point of their runs, on the
// client's SQLite files and on the private MariaDB server: after each kill every record of
// the sheet is stored whole or not at all, and the sheet imported again to the end, then a
// second time, gives what one clean import gives (a person on two rows made once).

#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/session.h"
#include "imports/clientgeneric.h"
#include "imports/datevdebtors.h"
#include "imports/hooks.h"
#include "imports/kindgeneric.h"
#include "imports/korvaaddresses.h"
#include "imports/tests/childtemplate.h"
#include "server/backendfixture.h"
#include "support/pagewrites.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>

namespace kita::test {
namespace {

const QStringList kTables = {
    QStringLiteral("kind"),     QStringLiteral("adressen"), QStringLiteral("erzber"),
    QStringLiteral("bbeleg"),   QStringLiteral("bpos"),     QStringLiteral("beitrart"),
    QStringLiteral("beitrsma"), QStringLiteral("gemeinde"), QStringLiteral("smandat"),
    QStringLiteral("gruki"),    QStringLiteral("gruppe"),   QStringLiteral("belegung"),
    QStringLiteral("kindbetr"), QStringLiteral("bartbetr"), QStringLiteral("konfess"),
    QStringLiteral("stangeh"),  QStringLiteral("merkmal"),  QStringLiteral("kijas")};

// The tables a run writes and a kill is looked at in, cleared before each kill.
const QStringList kWritten = {
    QStringLiteral("kind"),   QStringLiteral("adressen"), QStringLiteral("erzber"),
    QStringLiteral("bbeleg"), QStringLiteral("bpos"),     QStringLiteral("smandat"),
    QStringLiteral("gruki"),  QStringLiteral("belegung"), QStringLiteral("gemeinde"),
    QStringLiteral("sysman"), QStringLiteral("sysmba"),   QStringLiteral("beitrart"),
    QStringLiteral("gruppe"), QStringLiteral("kindbetr"), QStringLiteral("bartbetr")};

QStringList cellsAt(const QMap<int, QString> &cells, int width)
{
    QStringList row(width);
    for (auto it = cells.begin(); it != cells.end(); ++it)
        row[it.key() - 1] = it.value();
    return row;
}

// The clients' folders and the program's settings as the fixture below sets them, for the
// child alike.
void setUpBoEnvironment()
{
    setBoUser(7, QStringLiteral("anna"), u'T');
    setBoClientGroupNumber(3);
    setBoMultipleDatabases(false);
    setBoChangeLogOn(true);
    setBoLogDataChange(false);
}

// A client is made active by its facility name or short name, or by its id, as the
// program's client switch does; the store's client records are read.
qint64 clientNumber(const QString &sql, const QString &value)
{
    Connection *c = tableConnection(QStringLiteral("sysman"));
    return c ? c->selectValue(sql.arg(tableRef(QStringLiteral("sysman"))), {Value(value.trimmed())},
                              Value(qint64(0)))
                   .toInt()
             : 0;
}
void installClientSwitch(SimpleContext &ctx)
{
    importsHooks().activateClientByName = [&ctx](const QString &name) {
        const qint64 nr =
            clientNumber(QStringLiteral("SELECT min(mannr) FROM %1 WHERE ? IN (einrichtng, kname)"), name);
        if (nr > 0)
            ctx.setClient(QStringLiteral("M%1").arg(nr), nr);
        return nr > 0;
    };
    importsHooks().activateClientById = [&ctx](const QString &id) {
        const qint64 nr = clientNumber(QStringLiteral("SELECT min(mannr) FROM %1 WHERE id = ?"), id);
        if (nr > 0)
            ctx.setClient(id.trimmed(), nr);
        return nr > 0;
    };
}

class ImportKills : public BackendFixture
{
protected:
    QStringList serverTables() const override
    {
        return serviceTables() + kTables + QStringList{QStringLiteral("sysman"), QStringLiteral("sysmba")};
    }
    void SetUp() override
    {
        registerUserTables();
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!onServer()) {
            ASSERT_TRUE(createUserTables(db()));
            for (const QString &t : kTables) {
                if (Catalogue::instance().table(t) && !db().tableExists(t, QStringLiteral("main"))) {
                    ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(t),
                                                       QStringLiteral("main")));
                }
            }
        }
        setUpBoEnvironment();
        prompter.allowMessages();
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        installClientSwitch(ctx);
        m_scratch = onServer() ? kita::testing::sharedScratch().name() : QString();
    }
    void TearDown() override
    {
        setBoMultipleDatabases(true);
        BackendFixture::TearDown();
    }

    // Every written table empty again, then what the sheet's import needs before it.
    void clear()
    {
        for (const QString &t : kWritten)
            ASSERT_TRUE(store().exec(QStringLiteral("DELETE FROM ") + table(t))) << t.toStdString();
    }
    void put(const char *name, const char *columns, const QStringList &values)
    {
        if (onServer()) {
            ASSERT_TRUE(seedRows(QString::fromLatin1(name), QString::fromLatin1(columns), values))
                << server().lastError().toStdString();
            return;
        }
        for (const QString &v : values)
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table(QString::fromLatin1(name)), QString::fromLatin1(columns), v)))
                << db().lastError().toStdString();
    }

    // The import in a child; the crash point it dies at, or the page write into the
    // database file (0: the writes are counted), none: it runs to the end.
    int child(const QString &which, const QString &file, const char *crashAt = nullptr, int write = -1,
              const QString &database = QString())
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_DB"), m_scratch);
        env.insert(QStringLiteral("KITA_CHILD_IMPORT"), which);
        env.insert(QStringLiteral("KITA_CHILD_FILE"), file);
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        env.insert(QStringLiteral("KITA_CRASH_AT"), crashAt ? QString::fromLatin1(crashAt) : QString());
        if (write >= 0)
            env.insert(QStringLiteral("KITA_CRASH_WRITE"), QString::number(write) + u':' + database);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ImportKillsChild.DISABLED_Import")});
        const bool ended = p.waitForFinished(120000);
        const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p.readAll().toStdString();
        return rc;
    }

    QString one(const QString &sql) { return storedRows(sql).value(0); }
    QString count(const char *t, const char *where = "")
    {
        return one(QStringLiteral("SELECT count(*) FROM ") + table(QString::fromLatin1(t)) +
                   QString::fromLatin1(where));
    }
    // What a children's import writes, per client ("mnr:" and the counts): children,
    // addresses, guardian links, mandates, group members, agreements (count|payers|mandates,
    // 0 counted as one), debtor numbers and the children lacking a guardian.
    QStringList childrenState()
    {
        QStringList out;
        const auto t = [this](const char *name) { return table(QString::fromLatin1(name)); };
        for (const QString &mnr :
             storedRows(QStringLiteral("SELECT mnr FROM %1 UNION SELECT mnr FROM %2 ORDER BY 1")
                            .arg(t("kind"), t("adressen")))) {
            const auto of = [&](const QString &sql) { return one(sql.arg(mnr)); };
            out << mnr + u':' +
                       QStringList{of(QStringLiteral("SELECT count(*) FROM ") + t("kind") +
                                      QStringLiteral(" WHERE mnr = %1")),
                                   of(QStringLiteral("SELECT count(*) FROM ") + t("adressen") +
                                      QStringLiteral(" WHERE mnr = %1")),
                                   of(QStringLiteral("SELECT count(*) FROM ") + t("erzber") +
                                      QStringLiteral(" WHERE mnr = %1")),
                                   of(QStringLiteral("SELECT count(*) FROM ") + t("smandat") +
                                      QStringLiteral(" WHERE mnr = %1")),
                                   of(QStringLiteral("SELECT count(*) FROM ") + t("gruki") +
                                      QStringLiteral(" WHERE mnr = %1")),
                                   of(QStringLiteral("SELECT count(*), count(DISTINCT bznr), count(DISTINCT "
                                                     "bzsmnr) FROM ") +
                                      t("bbeleg") + QStringLiteral(" WHERE btyp = 'V' AND mnr = %1")),
                                   of(QStringLiteral("SELECT count(DISTINCT extadrnr) FROM ") +
                                      t("adressen") + QStringLiteral(" WHERE extadrnr > 0 AND mnr = %1")),
                                   of(QStringLiteral("SELECT count(*) FROM ") + t("kind") +
                                      QStringLiteral(" k WHERE k.mnr = %1 AND NOT EXISTS (SELECT 1 FROM ") +
                                      t("erzber") + QStringLiteral(" e WHERE e.kindnr = k.kindnr)"))}
                           .join(u'/');
        }
        return out;
    }
    // The clients and their accounts.
    QStringList clientsState()
    {
        return storedRows(QStringLiteral("SELECT m.einrichtng, m.id, (SELECT count(*) FROM %1 a WHERE "
                                         "a.mannr = m.mannr) FROM %2 m ORDER BY m.einrichtng")
                              .arg(table(QStringLiteral("sysmba")), table(QStringLiteral("sysman"))));
    }

    struct Case
    {
        const char *which;
        QString file;
        std::function<void()> seed; // what is there before the import
        std::function<QStringList()> state;
        QStringList clean; // the state after one clean import
    };
    // A clean import run once: its state. Then for each crash point a kill there leaves the
    // state before or, per client, after; the import run twice more ends at the clean state.
    void killAtEachStep(const Case &c)
    {
        SCOPED_TRACE(c.which);
        clear();
        c.seed();
        const QStringList before = c.state();
        ASSERT_EQ(child(QString::fromLatin1(c.which), c.file), 0);
        const QStringList clean = c.state();
        ASSERT_NE(clean, before);
        EXPECT_EQ(clean, c.clean);
        ASSERT_EQ(child(QString::fromLatin1(c.which), c.file), 0);
        ASSERT_EQ(c.state(), clean) << "a second clean run changed the records";
        for (const char *step : kBatchRunSteps) {
            SCOPED_TRACE(step);
            clear();
            c.seed();
            EXPECT_EQ(child(QString::fromLatin1(c.which), c.file, step), 86);
            const QStringList cut = c.state();
            EXPECT_TRUE(wholePerClient(cut, before, clean)) << cut.join(u' ').toStdString();
            if (!storedAfterKillAt(step)) {
                EXPECT_EQ(cut, before) << cut.join(u' ').toStdString();
            }
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(child(QString::fromLatin1(c.which), c.file), 0);
                EXPECT_EQ(c.state(), clean) << again;
            }
        }
        if (!onServer())
            killAtEachPageWrite(c, before, clean);
    }
    // On SQLite also at each page write into the database file the import writes (the
    // clients' in the system folder, the children's in the client's folder): the file is
    // sound, the records whole per client or absent, and the next two runs end clean.
    void killAtEachPageWrite(const Case &c, const QStringList &before, const QStringList &clean)
    {
        const QString which = QString::fromLatin1(c.which);
        const QString target =
            (which == u"mandanten" ? systemDir() : clientDir()) + QStringLiteral("/DIDI.db");
        clear();
        c.seed();
        session.close();
        for (const QString &d : {clientDir(), systemDir()}) {
            QFile::remove(d + QStringLiteral("/kept.db"));
            ASSERT_TRUE(QFile::copy(d + QStringLiteral("/DIDI.db"), d + QStringLiteral("/kept.db")));
        }
        const auto restore = [&] {
            session.close();
            for (const QString &d : {clientDir(), systemDir()})
                restoreKeptDatabase(d + QStringLiteral("/kept.db"), d + QStringLiteral("/DIDI.db"));
            ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
        };
        ASSERT_EQ(child(which, c.file, nullptr, 0, target), 0);
        const int writes = countedPageWrites(dir.path());
        ASSERT_GT(writes, 0);
        RecordProperty(std::string(c.which) + "PageWrites", writes);
        for (int write = 1; write <= writes; ++write) {
            SCOPED_TRACE(write);
            restore();
            session.close();
            EXPECT_EQ(child(which, c.file, nullptr, write, target), 86);
            ASSERT_TRUE(session.open(clientDir(), systemDir())) << session.lastError().toStdString();
            for (const char *schema : {"main", "sys"})
                EXPECT_EQ(
                    queryRows(db(), QStringLiteral("PRAGMA %1.integrity_check").arg(QLatin1String(schema))),
                    QStringList{QStringLiteral("ok")});
            const QStringList cut = c.state();
            EXPECT_TRUE(wholePerClient(cut, before, clean)) << cut.join(u' ').toStdString();
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(child(which, c.file), 0);
                EXPECT_EQ(c.state(), clean) << again;
            }
        }
        restore();
    }
    // A sheet of several clients runs per client: after a kill each client's records are
    // all there or none, each line of the state (one a client) that of before or of after.
    static bool wholePerClient(const QStringList &cut, const QStringList &before, const QStringList &clean)
    {
        for (const QString &line : cut)
            if (!before.contains(line) && !clean.contains(line))
                return false;
        return true;
    }

    QString m_scratch;
};

TEST_P(ImportKills, DatevDebtorListAndKorvaAddresses)
{
    const QString debtors = dir.path() + QStringLiteral("/Debitoren.xlsx");
    QList<QStringList> rows = {{"DATEV"}, {"Mandant"}, {"Kopf"}};
    for (const auto &[deb, fam, child] :
         {std::tuple{"100", "Becker", "Lena"}, std::tuple{"100", "Becker", "Paul"},
          std::tuple{"200", "Acker", "Tom"}})
        rows << cellsAt({{1, deb},
                         {4, fam},
                         {5, "Anna"},
                         {11, "Frau"},
                         {19, "Regensburg"},
                         {29, child},
                         {45, "DE89370400440532013000"}},
                        222);
    writeSheet(debtors, rows);
    const QString korva = dir.path() + QStringLiteral("/korva.xlsx");
    QList<QStringList> kr = {{"KORVA"}, {"FAD"}};
    for (const auto &[fad, child, parent] :
         {std::tuple{"100", "Becker Lena", "Becker"}, std::tuple{"100", "Becker Paul", "Becker"},
          std::tuple{"200", "Acker Tom", "Acker"}})
        kr << QStringList{fad, "",    "",  "Igel", child,   parent,       "Anna", "Frau",
                          "",  "Weg", "1", "",     "93047", "Regensburg", ""};
    writeSheet(korva, kr);
    const auto fee = [&] { put("beitrart", "bartnr, bez, id, mnr", {"7, 'Grundbeitrag', 'GB', 5"}); };
    const auto state = [&] { return childrenState(); };
    // The Beckers' two children share their parent and her debtor number.
    killAtEachStep({"datev", debtors, fee, state, {"5:3/2/3/0/0/3|2|1/2/0"}});
    killAtEachStep({"korva", korva, [] {}, state, {"5:3/2/3/0/3/0|0|0/2/0"}});
}

// Two siblings of one mother in rows that do not follow each other, the second in
// capitals: one mother, one mandate, one payer.
TEST_P(ImportKills, ChildrenSheetWithASiblingsSharedGuardian)
{
    const QString file = dir.path() + QStringLiteral("/Kinder.xlsx");
    writeSiblingsSheet(file);
    // The mother once, her one mandate on both her children's agreements.
    killAtEachStep({"kinder", file, [] {}, [&] { return childrenState(); }, {"5:3/2/3/1/0/3|2|2/0/0"}});
}

// A sheet of two facilities, one named by its client's id, the other by its facility
// number; each facility's children are a run of their own.
TEST_P(ImportKills, ChildrenSheetFindingItsFacilities)
{
    const QString file = dir.path() + QStringLiteral("/Einrichtungen.xlsx");
    writeSheet(file, {{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "KIND_GEBDATUM", "EINTRITT", "EB1_NAME",
                       "EB1_VORNAME"},
                      {"KITA01", "Erst", "Lena", "03.04.2021", "01.09.2025", "Erst", "Anna"},
                      {"KITA01", "Erst", "Paul", "04.04.2022", "01.09.2025", "Erst", "Anna"},
                      {"09162124", "Zweit", "Tom", "05.05.2021", "01.09.2025", "Zweit", "Bernd"}});
    const auto clients = [&] {
        put("sysman", "mannr, id, name, einrichtng, einrnummer",
            {"5, 'KITA01', 'Sonne', 'Kita Sonne', '09162123'",
             "6, 'KITA02', 'Mond', 'Kita Mond', '09162124'"});
    };
    killAtEachStep({"einrichtungen",
                    file,
                    clients,
                    [&] { return childrenState(); },
                    {"5:2/1/2/0/0/2|1|1/0/0", "6:1/1/1/0/0/1|1|1/0/0"}});
}

// Clients without ids: made once with their accounts, found again by their names.
TEST_P(ImportKills, ClientSheetWithoutIds)
{
    const QString file = dir.path() + QStringLiteral("/Mandanten.xlsx");
    writeSheet(file, {{"EINRICHTUNG", "DIVA_ID", "DIVA_NAME1", "BANK1_IBAN", "BANK1_NAME", "BANK2_IBAN",
                       "BANK2_NAME"},
                      {"Kita Sonne", "", "Stadt", "DE89 3704 0044 0532 0130 00", "Bank A", "", ""},
                      {"Hort Mond", "", "Verein", "DE89370400440532013000", "Bank A",
                       "DE02120300000000202051", "Bank B"}});
    killAtEachStep({"mandanten",
                    file,
                    [] {},
                    [&] { return clientsState(); },
                    {"Hort Mond|HORTMO01|2", "Kita Sonne|KITASO01|1"}});
}

INSTANTIATE_TEST_SUITE_P(Stores, ImportKills, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// The child: the import of the sheet as its menu entry runs it once the file is chosen, on
// the parent's store.
TEST(ImportKillsChild, DISABLED_Import)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = installPageWriteKill();
    ScopedHooks hooks;
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 30, 0)));
    ctx.setClient(QStringLiteral("K05"), 5);
    ctx.setFolder(u'd', root + QStringLiteral("/client"));
    ctx.setFolder(u't', root + QStringLiteral("/temp/"));
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    registerUserTables();
    registerClientSchema();
    registerSystemTables();
    setUpBoEnvironment();
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    xodbc odbc;
    if (const QString db = qEnvironmentVariable("KITA_CHILD_DB"); !db.isEmpty()) {
        odbc.cconnstring = kita::testing::mariadbConnectionString(db);
        ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
        dataHooks().serverOdbc = &odbc;
        ctx.setServerMode(true);
    }
    installClientSwitch(ctx);
    const QString which = qEnvironmentVariable("KITA_CHILD_IMPORT");
    const QString file = qEnvironmentVariable("KITA_CHILD_FILE");
    ImportProtocol protocol(ImportNoun::kinder());
    if (which == u"datev") {
        diDatevDEB imp;
        imp.settings.folder = QFileInfo(file).absolutePath();
        imp.settings.start = QDate(2025, 9, 1);
        imp.settings.feeType = 7;
        EXPECT_TRUE(imp.import()) << imp.protocol.text().toStdString();
        protocol = imp.protocol;
    } else if (which == u"korva") {
        diKORVAAdr imp;
        imp.dstart = QDate(2025, 9, 1);
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        protocol = imp.protocol;
    } else if (which == u"mandanten") {
        diMandantenGeneric imp;
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        protocol = imp.protocol;
    } else {
        diKindGeneric imp;
        imp.setMandantWithName = importsHooks().activateClientByName;
        imp.setMandantWithId = importsHooks().activateClientById;
        EXPECT_TRUE(imp.importFile(file)) << imp.protocol.text().toStdString();
        protocol = imp.protocol;
    }
    EXPECT_EQ(protocol.refused, 0) << protocol.text().toStdString();
    EXPECT_GT(protocol.read, 0) << protocol.text().toStdString();
    ctx.setServerMode(false);
    dataHooks().serverOdbc = nullptr;
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pageWritesSeen()));
    }
}

} // namespace
} // namespace kita::test
