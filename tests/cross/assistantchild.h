#pragma once

// The fee-collection assistant run by a second program on the installation of a test (the
// other workstation): the export cases, the context both programs set, the month collected
// through the assistant, and the fixture that starts the other program.

#include "billingvariantanswer.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/systables.h"
#include "exports/tests/feerunfixture.h"
#include "fees/forms/collectionassistant.h"
#include "support/pagewrites.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test::assistantchild {

struct KillCase
{
    const char *key;
    std::vector<std::pair<const char *, const char *>> settings; // fee export section entries
    std::vector<std::pair<const char *, const char *>> options;  // program options switched on
    std::vector<std::pair<const char *, const char *>> client;   // client record columns
    bool cash = false;     // the cash systems know every payer by debtor and object number
    bool accounts = false; // the fee types book on numbered accounts (DATEV, Varial, City refuse others)
};

inline const std::vector<KillCase> &killCases()
{
    static const std::vector<KillCase> cases{
        {"DATEV",
         {{"SeperateExternBuchungen", "1"}, {"ExportDateiMandate", "1"}, {"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;8300;1001;1360/LS9;3;"}},
         false,
         true},
        {"SAGE",
         {{"Sammelkonto", "1400"}, {"Kostentraeger", "KT1"}, {"ExtBZFadJeAdress", "1"}},
         {{"lsepazv", "1"}},
         {}},
        {"VARIAL", {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}}, {}, {}, true, true},
        {"HKR",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "000012;000034;000056"}},
         true},
        // Two files: the person file beside the bookings, placed with them.
        {"CITYNT",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "07;07"}},
         true,
         true},
    };
    return cases;
}

inline const KillCase &killCase(const QString &key)
{
    for (const KillCase &c : killCases())
        if (key == QLatin1String(c.key))
            return c;
    return killCases().front();
}

// What both programs set before they open the installation.
inline void prepareContext(SimpleContext &ctx, const KillCase &c)
{
    ctx.setClient(QStringLiteral("K05"), 5);
    ctx.setToday(QDate(2025, 3, 20));
    ctx.setNow(QDateTime(QDate(2025, 3, 20), QTime(14, 5, 9)));
    // Each month's run at a time of its own, as names with a time stamp tell them apart; a
    // test that exports a month more than once gives each export its time.
    if (const QDate day = QDate::fromString(qEnvironmentVariable("KITA_CHILD_DAY"), Qt::ISODate);
        day.isValid()) {
        const QTime at = QTime::fromString(qEnvironmentVariable("KITA_CHILD_TIME"), Qt::ISODate);
        ctx.setNow(QDateTime(day, at.isValid() ? at : QTime(14, 5, 9)));
    }
    ctx.setOption(QStringLiteral("abrarten"), true);
    ctx.setOption(QStringLiteral("beitragsexport"), true);
    for (const auto &[name, value] : c.options)
        ctx.setOption(QString::fromLatin1(name), Value(QString::fromUtf8(value)));
    ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(c.key));
    setBoUser(7, QStringLiteral("anna"), u'T');
    setBoClientGroupNumber(3);
    setBoMultipleDatabases(true);
    setBoChangeLogOn(true);
    setBoLogDataChange(false);
    answerBillingVariant();
}

// The month of the billing day collected through the assistant's export step; the page
// it ended on (9: the export protocol). With batch, in the batch mode over the clients of
// the group, from its first client.
inline int collect(const QDate &day, ScriptedPrompter &prompter, QString *protocol = nullptr, int stopAt = 9,
                   bool batch = false)
{
    assbeitragserhebung form;
    if (!form.Init())
        return -1;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return -2;
    if (batch) {
        if (!form.chkBatch->isVisible())
            return -4;
        QTest::mouseClick(form.chkBatch, Qt::LeftButton, {}, QPoint(8, form.chkBatch->height() / 2));
        if (!form.lbatchabrechnung)
            return -5;
    }
    typeInto(&form, QStringLiteral("txtAbrechnungstag"), day.toString(QStringLiteral("dd.MM.yyyy")));
    typeInto(&form, QStringLiteral("txtFaellig"),
             day.addMonths(1).addDays(1 - day.day()).toString(QStringLiteral("dd.MM.yyyy")));
    for (int page = 1; page < 5 && form.page() != stopAt; ++page) {
        // Told so, the program stands on the export page until the test lets it go on.
        if (const QString wait = qEnvironmentVariable("KITA_CHILD_WAIT");
            !wait.isEmpty() && form.page() == 8) {
            QFile ready(wait + QStringLiteral(".ready"));
            if (!ready.open(QIODevice::WriteOnly))
                return -3;
            ready.close();
            const QDeadlineTimer deadline(60000);
            while (!QFile::exists(wait + QStringLiteral(".go")) && !deadline.hasExpired())
                QTest::qWait(20);
        }
        QTest::mouseClick(form.cmdWeiter, Qt::LeftButton);
    }
    if (protocol)
        *protocol = prompter.messages().join(u';') + u'/' + form.htmProtokoll->toPlainText() + u'/' +
                    form.htmExport->toPlainText();
    const int page = form.page();
    form.close();
    return page;
}

class AssistantInstallation : public FeeRunFixture
{
protected:
    // The month's lock and the client groups are the server's tables as well.
    QStringList serverTables() const override
    {
        QStringList t = FeeRunFixture::serverTables();
        for (const char *name : {"block", "sysmgm", "sysmgr"})
            if (isServerTable(QString::fromLatin1(name)))
                t << QString::fromLatin1(name);
        return t;
    }
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"block"}) {
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   session.schemaOf(QString::fromLatin1(t))));
            }
        }
        if (!tablePresent(QStringLiteral("sysmpr"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysmpr")),
                                               QStringLiteral("sys")));
        }
        ASSERT_TRUE(logs.isValid());
    }

    // The case's settings and client fields, then the installation kept as it is.
    void prepare(const KillCase &c)
    {
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        for (const auto &[column, value] : c.client)
            clientField(column, Value(QString::fromUtf8(value)));
        if (c.accounts)
            for (const auto &[nr, account] :
                 // three digits, as City's cost centre takes them
                 {std::pair{BillingFixture::kBase, "840"}, std::pair{BillingFixture::kMeals, "841"},
                  std::pair{BillingFixture::kOuting, "842"}, std::pair{BillingFixture::kRefund, "849"}})
                update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                       {Value(QString::fromLatin1(account)), Value(nr)});
        if (c.cash) {
            update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
            update("bbeleg",
                   QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
        }
        m_key = QString::fromLatin1(c.key);
        keep();
    }
    // The installation as it is now becomes what restore brings back.
    void keep()
    {
        session.close();
        kept = dir.path() + QStringLiteral("/kept");
        QDir().mkpath(kept);
        const auto copy = [](const QString &from, const QString &to) {
            QFile::remove(to);
            return QFile::copy(from, to);
        };
        for (const QString &db : databases())
            ASSERT_TRUE(
                copy(db, kept + u'/' + QFileInfo(db).dir().dirName() + u'-' + QFileInfo(db).fileName()));
        ASSERT_TRUE(copy(inis.filePath(QStringLiteral("group.ini")), kept + QStringLiteral("/group.ini")));
        // On the server its tables are kept beside them.
        for (const QString &t : onServer() ? serverTables() : QStringList()) {
            ASSERT_TRUE(server().exec(QStringLiteral("DROP TABLE IF EXISTS kept_") + t) &&
                        server().exec(QStringLiteral("CREATE TABLE kept_%1 AS SELECT * FROM %1").arg(t)))
                << t.toStdString() << ": " << server().lastError().toStdString();
        }
    }
    QStringList databases() const
    {
        QStringList out;
        for (const QString &folder : {clientDir(), systemDir()})
            for (const QString &f : QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files))
                out << folder + u'/' + f;
        return out;
    }
    void restore()
    {
        session.close();
        for (const QString &db : databases())
            restoreKeptDatabase(kept + u'/' + QFileInfo(db).dir().dirName() + u'-' + QFileInfo(db).fileName(),
                                db);
        for (const QString &t : onServer() ? serverTables() : QStringList()) {
            ASSERT_TRUE(server().exec(QStringLiteral("DELETE FROM ") + t) &&
                        server().exec(QStringLiteral("INSERT INTO %1 SELECT * FROM kept_%1").arg(t)))
                << t.toStdString() << ": " << server().lastError().toStdString();
        }
        QFile::remove(inis.filePath(QStringLiteral("group.ini")));
        ASSERT_TRUE(
            QFile::copy(kept + QStringLiteral("/group.ini"), inis.filePath(QStringLiteral("group.ini"))));
        // The records of file numbers a killed export drew belong to the ini restored.
        for (const QString &f :
             QDir(inis.path())
                 .entryList({QStringLiteral("group.ini.dateinummer-*")}, QDir::Files | QDir::Hidden))
            QFile::remove(inis.filePath(f));
        for (const QString &f : QDir(outDir()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(outFile(f));
        QDir(imported()).removeRecursively();
    }

    // This program again as the other workstation, collecting the month of day; crashAt
    // names a crash point, write > 0 a page write of the client's database to die at.
    int child(const QDate &day, const QString &crashAt = QString(), int write = -1, int stopAt = 9)
    {
        std::unique_ptr<QProcess> p(start(day, crashAt, write, stopAt));
        return finish(*p);
    }
    // As child, without waiting for its end; with wait, the program stands on the export
    // page (and says so in "<wait>.ready") until "<wait>.go" exists.
    QProcess *start(const QDate &day, const QString &crashAt = QString(), int write = -1, int stopAt = 9,
                    const QString &wait = QString())
    {
        auto *started = new QProcess;
        QProcess &p = *started;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), dir.path());
        env.insert(QStringLiteral("KITA_CHILD_INI"), inis.filePath(QStringLiteral("group.ini")));
        env.insert(QStringLiteral("KITA_CHILD_SYSINI"), inis.filePath(QStringLiteral("system.ini")));
        env.insert(QStringLiteral("KITA_CHILD_OUT"), outDir());
        env.insert(QStringLiteral("KITA_CHILD_LOGS"), logs.path());
        env.insert(QStringLiteral("KITA_CHILD_KEY"), m_key);
        env.insert(QStringLiteral("KITA_CHILD_DAY"), day.toString(Qt::ISODate));
        env.insert(QStringLiteral("KITA_CHILD_STOP"), QString::number(stopAt));
        env.remove(QStringLiteral("KITA_CHILD_WAIT"));
        if (!wait.isEmpty())
            env.insert(QStringLiteral("KITA_CHILD_WAIT"), wait);
        env.remove(QStringLiteral("KITA_CHILD_TOLD"));
        for (auto it = m_childEnv.begin(); it != m_childEnv.end(); ++it)
            env.insert(it.key(), it.value());
        if (onServer())
            env.insert(QStringLiteral("KITA_CHILD_ODBC"), odbc->cconnstring);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KITA_CRASH_AT"));
        env.remove(QStringLiteral("KITA_CRASH_WRITE"));
        if (!crashAt.isEmpty())
            env.insert(QStringLiteral("KITA_CRASH_AT"), crashAt);
        if (write >= 0)
            env.insert(QStringLiteral("KITA_CRASH_WRITE"),
                       QString::number(write) + u':' + clientDir() + QStringLiteral("/DIDI.db"));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_also_run_disabled_tests"),
                                                          QStringLiteral("--gtest_filter=") + m_childTest});
        return started;
    }
    static int finish(QProcess &p)
    {
        const bool ended = p.waitForFinished(120000);
        const int rc = !ended ? -1 : p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        if (rc != 0 && rc != 86)
            ADD_FAILURE() << p.readAll().toStdString();
        return rc;
    }

    // The export folder by name and content (temporary files too); with imported, the
    // files the accounting system has taken from it before them.
    QMap<QString, QByteArray> folder(bool withImported = false) const
    {
        QMap<QString, QByteArray> out;
        const auto read = [&out](const QString &path, const QString &prefix) {
            for (const QString &name : QDir(path).entryList(QDir::Files | QDir::Hidden)) {
                QFile f(QDir(path).filePath(name));
                if (f.open(QIODevice::ReadOnly))
                    out.insert(prefix + name, f.readAll());
            }
        };
        read(outDir(), QString());
        if (withImported)
            read(imported(), QStringLiteral("imported/"));
        return out;
    }
    QString imported() const { return dir.path() + QStringLiteral("/imported"); }
    // The accounting system takes March's files, as it does before the next month comes:
    // the cash systems' files of fixed names are then free again.
    void importFiles()
    {
        QDir().mkpath(imported());
        for (const QString &name : QDir(outDir()).entryList(QDir::Files | QDir::Hidden)) {
            if (!temporary(name)) {
                ASSERT_TRUE(QFile::rename(outFile(name), QDir(imported()).filePath(name)))
                    << name.toStdString();
            }
        }
    }
    static bool temporary(const QString &name) { return name.contains(QStringLiteral(".~")); }

    QTemporaryDir logs;
    QString kept, m_key;
    QString m_childTest;                // the disabled test of this program that is the other workstation
    QHash<QString, QString> m_childEnv; // what else the other workstation is told by its environment
};

// The other workstation: the installation of the parent's test, the month of the day given
// collected through the assistant; with KITA_CRASH_AT or KITA_CRASH_WRITE it dies on the way.
// With instead, that is what the workstation does once the installation is open (the
// client opened, a repeat asked for); with KITA_CHILD_TOLD, what the user was told goes to
// that file, a message a line. With batch, the month is collected in the assistant's batch
// mode.
inline void runAsOtherWorkstation(const std::function<void()> &instead = nullptr, bool batch = false)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const bool counting = installPageWriteKill() && qgetenv("KITA_CRASH_WRITE").startsWith("0:");
    const KillCase &c = killCase(qEnvironmentVariable("KITA_CHILD_KEY"));
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ScriptedPrompter prompter;
    prompter.allowMessages();
    ScopedPrompter scopedPrompter(&prompter);
    prepareContext(ctx, c);
    xprofile group, system;
    group.cinifilename = qEnvironmentVariable("KITA_CHILD_INI");
    system.cinifilename = qEnvironmentVariable("KITA_CHILD_SYSINI");
    ctx.setIni(IniScope::Group, &group);
    ctx.setIni(IniScope::System, &system);
    const QString out = qEnvironmentVariable("KITA_CHILD_OUT");
    ctx.setPath(Folder::User, out);
    ctx.setPath(Folder::Tmp, out);
    ctx.setFolder(u'd', root + QStringLiteral("/client"));
    ctx.setFolder(u'l', qEnvironmentVariable("KITA_CHILD_LOGS"));
    ASSERT_TRUE(registerClientSchema());
    registerSystemTables();
    registerUserTables();
    installExports();
    // On the server the records are the server's, the session keeps the cursors.
    std::unique_ptr<xodbc> odbc;
    if (const QString server = qEnvironmentVariable("KITA_CHILD_ODBC"); !server.isEmpty()) {
        odbc = std::make_unique<xodbc>();
        odbc->cconnstring = server;
        ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
        dataHooks().serverOdbc = odbc.get();
        ctx.setServerMode(true);
    }
    Session session;
    ASSERT_TRUE(session.open(root + QStringLiteral("/client"), root + QStringLiteral("/system")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    const QDate day = QDate::fromString(qEnvironmentVariable("KITA_CHILD_DAY"), Qt::ISODate);
    QString protocol;
    const int stopAt = qEnvironmentVariableIntValue("KITA_CHILD_STOP");
    if (instead) {
        instead();
    } else {
        EXPECT_EQ(collect(day, prompter, &protocol, stopAt, batch), stopAt) << protocol.toStdString();
        if (stopAt == 9) {
            EXPECT_TRUE(protocol.contains(QStringLiteral(" Buchungen wurden exportiert.")))
                << protocol.toStdString();
        }
    }
    if (const QString told = qEnvironmentVariable("KITA_CHILD_TOLD"); !told.isEmpty()) {
        QFile f(told);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QStringList lines;
        for (const QString &m : prompter.messages())
            lines << QString(m).replace(u'\r', u' ').replace(u'\n', u' ');
        f.write(lines.join(u'\n').toUtf8());
    }
    session.close();
    if (counting) {
        QFile f(root + QStringLiteral("/schreibzugriffe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pageWritesSeen()));
    }
    ctx.setIni(IniScope::Group, nullptr);
    ctx.setIni(IniScope::System, nullptr);
    if (odbc) {
        dataHooks().serverOdbc = nullptr;
        odbc->disconnect();
    }
}

} // namespace kita::test::assistantchild
