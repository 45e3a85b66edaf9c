// The debits of the fee-collection assistant's step 4 with a read of the run failing, on
// the client's SQLite files and on the MariaDB server: a read that fails is never taken as
// "nothing there". A payer's mandate that cannot be read is no missing mandate, a group
// that cannot be read is no "no group", debits already written that cannot be read are not
// "none written". The run is taken back whole (no debit, no run, no billed voucher, the
// export's lock free), the user reads once, in German and without the store's text, what
// could not be read and that the run was taken back; the cause mended, the month started
// again makes every determined debit once. Repeated from the list of runs with the debits
// already written unreadable, the export writes none of them a second time.
//
// A case is its instantiation's name, so that every case runs on a fresh month of its own.

#include "app/xprofile.h"
#include "assistantstore.h"
#include "data/session.h"
#include "data/sqliteconnection.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/feeforms.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"

#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace kita::test {
namespace {

// How the store comes to refuse the read: the table (or its column) renamed away, or, on the
// server, the right to read it taken from the program's login.
enum class Plant { Renamed, ReadRevoked };

// What the store cannot give the run: a table, or one column of it.
struct FailedRead
{
    const char *name;
    const char *table;
    const char *column; // "" the whole table
    const char *told;   // what the user reads could not be read
    Plant plant = Plant::Renamed;
    // What the message begins with, and how it says that nothing of the run stays.
    const char *opening = "Es wurden keine Lastschriften angelegt: ";
    const char *nothingStays = "Der Lauf wurde vollständig zurückgenommen";
};

// The scheme the debits' purpose names, read by the export's check before it writes.
constexpr char kSchemeUnread[] =
    "Das Beitragsschema des Laufs (Tabelle BEITRSMA) konnte nicht gelesen werden; "
    "es wurde nichts geschrieben.";

constexpr FailedRead kCases[] = {
    {"TheMandates", "smandat", "", "das SEPA-Mandat von "},
    {"TheGroups", "gruppe", "", "die Gruppe des Kindes "},
    {"TheWrittenDebits", "szahlung", "faellig",
     "die bereits angelegten Lastschriften des Laufs konnten nicht gelesen werden"},
    {"TheMandatesRevoked", "smandat", "", "das SEPA-Mandat von ", Plant::ReadRevoked},
    {"TheGroupsRevoked", "gruppe", "", "die Gruppe des Kindes ", Plant::ReadRevoked},
    {"TheWrittenDebitsRevoked", "szahlung", "faellig",
     "die bereits angelegten Lastschriften des Laufs konnten nicht gelesen werden", Plant::ReadRevoked},
    {"TheScheme", "beitrsma", "", kSchemeUnread, Plant::Renamed, "", "es wurde nichts geschrieben"},
    {"TheSchemeRevoked", "beitrsma", "", kSchemeUnread, Plant::ReadRevoked, "",
     "es wurde nichts geschrieben"},
};

// Words of the store's own text, which the user never reads.
const QStringList kStoreWords = {QStringLiteral("_weg"),    QStringLiteral("no such"),
                                 QStringLiteral("exist"),   QStringLiteral("SQL"),
                                 QStringLiteral("[ma-"),    QStringLiteral("not authorized"),
                                 QStringLiteral("Fehler: ")};

class AssistantFailedRead : public AssistantOnStore
{
protected:
    QStringList assistantTables() const override
    {
        return {QStringLiteral("block"), QStringLiteral("szahlung")};
    }
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        update("beitrart", QStringLiteral("SET abrart = 'D'"));
        const QString prefix =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        for (const FailedRead &c : kCases)
            if (prefix.startsWith(QString::fromLatin1(c.name) + u'/'))
                m_case = &c;
        // The mother of child 5 pays by direct debit, under a name outside Latin-1; the child
        // is in a home group.
        update("adressen",
               QStringLiteral("SET name = ?, vorname = ?, fname = ?, kontoinh = ? WHERE adrnr = 105"),
               {Value(QStringLiteral("Öztürk")), Value(QStringLiteral("Ayşe")),
                Value(QStringLiteral("Öztürk Ayşe")), Value(QStringLiteral("Ayşe Öztürk"))});
        ASSERT_TRUE(fixture.insert("gruppe", {{QStringLiteral("grunr"), Value(qint64(10))},
                                              {QStringLiteral("bez"), Value(QStringLiteral("Łosie"))},
                                              {QStringLiteral("typ"), Value(QStringLiteral("1"))}}))
            << fixture.error.toStdString();
        ASSERT_TRUE(fixture.insert("gruki", {{QStringLiteral("gknr"), Value(qint64(105))},
                                             {QStringLiteral("kindnr"), Value(qint64(5))},
                                             {QStringLiteral("grunr"), Value(qint64(10))},
                                             {QStringLiteral("gkvon"), Value(QDate(2024, 9, 1))},
                                             {QStringLiteral("typ"), Value(QStringLiteral("1"))}}))
            << fixture.error.toStdString();
        if (m_case && m_case->plant == Plant::ReadRevoked)
            loginOfItsOwn();
    }
    void TearDown() override
    {
        delete form;
        if (m_denied)
            allowReads();
        AssistantOnStore::TearDown();
        if (!m_login.isEmpty())
            m_admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(m_login));
    }

    // From here on the program works as a login of its own that an administrator gave every
    // right on each of the database's tables, reached as the settings name the server: by
    // address and port, the driver by its name, no character set.
    void loginOfItsOwn()
    {
        ASSERT_TRUE(onServer());
        const kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
        m_login = QStringLiteral("kt_rd_%1").arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(m_admin.open(scratch.connectionString())) << m_admin.lastError().toStdString();
        m_admin.exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(m_login));
        ASSERT_TRUE(m_admin.exec(
            QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'lesen-25'").arg(m_login)))
            << m_admin.lastError().toStdString();
        ASSERT_TRUE(m_admin.exec(QStringLiteral("GRANT CREATE TEMPORARY TABLES, LOCK TABLES ON %1.* TO "
                                                "'%2'@'127.0.0.1'")
                                     .arg(scratch.name(), m_login)))
            << m_admin.lastError().toStdString();
        for (const QString &t :
             queryRows(m_admin,
                       QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                      "table_schema = ?"),
                       {Value(scratch.name())}))
            ASSERT_TRUE(m_admin.exec(QStringLiteral("GRANT ALL PRIVILEGES ON %1.%2 TO '%3'@'127.0.0.1'")
                                         .arg(scratch.name(), t, m_login)))
                << t.toStdString() << ": " << m_admin.lastError().toStdString();
        ASSERT_TRUE(m_settings.isValid());
        xprofile sys;
        sys.cinifilename = m_settings.filePath(QStringLiteral("diva.ini"));
        for (const auto &[key, value] : {std::pair{"Server", QStringLiteral("127.0.0.1")},
                                         {"Port", kita::testing::mariadbPort()},
                                         {"Driver", QStringLiteral("MariaDB Unicode")},
                                         {"Database", scratch.name()},
                                         {"UID", m_login},
                                         {"PWD", QStringLiteral("lesen-25")}})
            ASSERT_TRUE(
                iniSet(sys, QStringLiteral("ODBC-Connection"), QString::fromLatin1(key), Value(value)));
        auto own = std::make_unique<xodbc>();
        own->sysini = &sys;
        ASSERT_TRUE(own->connect()) << own->connection().lastError().toStdString();
        // Kept for the links beside the program's (whether another workstation waits).
        own->cconnstring = own->getconnectionstring();
        own->sysini = nullptr;
        dataHooks().serverOdbc = own.get();
        odbc = std::move(own);
    }
    // The login's right to read the table (or only the column) taken, or given back. Table
    // and column rights hold from the login's next statement on.
    void revokeRead(const FailedRead &c, bool back)
    {
        const QString db = kita::testing::sharedScratch().name(), t = QString::fromLatin1(c.table);
        const QString who = QStringLiteral(" '%1'@'127.0.0.1'").arg(m_login);
        QStringList sql;
        if (back) {
            sql << QStringLiteral("GRANT ALL PRIVILEGES ON %1.%2 TO").arg(db, t) + who;
        } else {
            sql << QStringLiteral("REVOKE SELECT ON %1.%2 FROM").arg(db, t) + who;
            if (*c.column) {
                QStringList readable = queryRows(
                    m_admin,
                    QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                   "? AND table_name = ? AND column_name <> ?"),
                    {Value(db), Value(t), Value(QString::fromLatin1(c.column))});
                sql << QStringLiteral("GRANT SELECT (%1) ON %2.%3 TO").arg(readable.join(u','), db, t) + who;
            }
        }
        for (const QString &s : sql)
            ASSERT_TRUE(m_admin.exec(s)) << s.toStdString() << ": " << m_admin.lastError().toStdString();
    }
    // The table or its column made unreadable for the run, or readable again.
    void plant(const FailedRead &c, bool back = false)
    {
        if (c.plant == Plant::ReadRevoked)
            revokeRead(c, back);
        else
            takeAway(c, back);
    }

    // The table (or its column) gone from under the run, and back.
    void takeAway(const FailedRead &c, bool back = false)
    {
        const QString t = QString::fromLatin1(c.table), col = QString::fromLatin1(c.column);
        const QString from = back ? QStringLiteral("_weg") : QString(),
                      to = back ? QString() : QStringLiteral("_weg");
        QString sql;
        if (!col.isEmpty())
            sql = QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3").arg(table(t), col + from, col + to);
        else if (onServer())
            sql = QStringLiteral("RENAME TABLE %1 TO %2").arg(t + from, t + to);
        else
            sql = QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table(t + from), t + to);
        ASSERT_TRUE(store().exec(sql)) << sql.toStdString() << ": " << store().lastError().toStdString();
    }
    // The client's file refuses every read of the payment rows' due date, and nothing else:
    // the rows are still written.
    void denyDueDateReads()
    {
        m_denied = true;
        sqlite3_set_authorizer(
            session.sqlite().handle(),
            [](void *, int action, const char *table, const char *column, const char *, const char *) {
                return action == SQLITE_READ && table && column && qstricmp(table, "szahlung") == 0 &&
                               qstricmp(column, "faellig") == 0
                           ? SQLITE_DENY
                           : SQLITE_OK;
            },
            nullptr);
    }
    void allowReads()
    {
        m_denied = false;
        sqlite3_set_authorizer(session.sqlite().handle(), nullptr, nullptr);
    }

    // The assistant opened (where it is not yet) with March's due day on step 1.
    void openOnMarch()
    {
        if (!form) {
            form = new assbeitragserhebung;
            EXPECT_TRUE(form->Init());
            form->show();
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        }
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    }
    // The assistant opened on March and taken to its step 4; the debits it determined.
    int toDebitsPage()
    {
        openOnMarch();
        for (int page = 1; page < 4; ++page)
            next();
        EXPECT_EQ(form->page(), 4) << prompter.messages().join(u';').toStdString();
        return form->boCalcBeitr->totals.nzahlartls + form->boCalcBeitr->totals.nzahlartgs;
    }
    // "Weitere Beiträge erheben" on the last page: the month from step 1 again.
    void again()
    {
        ASSERT_EQ(form->page(), 5);
        const QList<QRadioButton *> choices =
            control<QWidget>(form, QStringLiteral("optWeiter"))->findChildren<QRadioButton *>();
        ASSERT_FALSE(choices.isEmpty());
        QTest::mouseClick(choices.first(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, choices.first()->height() / 2));
        next();
        ASSERT_EQ(form->page(), 1);
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    QString result() const { return control<QLabel>(form, QStringLiteral("lblErgebnis"))->text(); }
    QStringList toldSince(qsizetype from) const { return prompter.messages().mid(from); }

    const FailedRead *m_case = nullptr;
    bool m_denied = false;
    QString m_login;
    OdbcConnection m_admin;
    QTemporaryDir m_settings;
    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantFailedRead, AReadThatFailsInsideTheRunTakesItBackWholeAndIsToldOnce)
{
    ASSERT_TRUE(m_case);
    const qint64 vouchersBefore = billedVouchers(), runsBefore = storedCount(QStringLiteral("blauf"));
    const int determined = toDebitsPage();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(determined, 4);
    plant(*m_case);
    if (HasFatalFailure())
        return;
    const qsizetype before = prompter.messages().size();
    next();
    const QStringList told = toldSince(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QString::fromUtf8(m_case->opening) + QString::fromUtf8(m_case->told)))
        << told.first().toStdString();
    EXPECT_TRUE(told.first().contains(QString::fromUtf8(m_case->nothingStays))) << told.first().toStdString();
    for (const QString &word : kStoreWords)
        EXPECT_FALSE(told.first().contains(word)) << word.toStdString() << ": " << told.first().toStdString();
    EXPECT_EQ(result(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
    plant(*m_case, true);
    // Nothing of the run stays: no debit, no run, no billed voucher, and no lock.
    expectNothingOfTheRunStays(runsBefore, vouchersBefore);

    // The store mended, the month started again makes every determined debit once.
    again();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(toDebitsPage(), determined);
    next();
    EXPECT_EQ(result(), QStringLiteral("3 Lastschriften und eine Gutschrift wurden angelegt!"))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(storedRows(QStringLiteral("SELECT count(*), count(DISTINCT smnr) FROM ") +
                         table(QStringLiteral("szahlung"))),
              QStringList{QStringLiteral("4|4")});
    EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore + 1);
}

// One instantiation for each case of the table above, on both stores.
#define KITA_FAILED_READ_CASE(name)                                                                          \
    INSTANTIATE_TEST_SUITE_P(name, AssistantFailedRead,                                                      \
                             ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName)
KITA_FAILED_READ_CASE(TheMandates);
KITA_FAILED_READ_CASE(TheGroups);
KITA_FAILED_READ_CASE(TheWrittenDebits);
KITA_FAILED_READ_CASE(TheScheme);
#undef KITA_FAILED_READ_CASE
// A right an administrator took is a server's refusal alone.
INSTANTIATE_TEST_SUITE_P(TheMandatesRevoked, AssistantFailedRead, ::testing::Values(Backend::MariaDb),
                         backendName);
INSTANTIATE_TEST_SUITE_P(TheGroupsRevoked, AssistantFailedRead, ::testing::Values(Backend::MariaDb),
                         backendName);
INSTANTIATE_TEST_SUITE_P(TheWrittenDebitsRevoked, AssistantFailedRead, ::testing::Values(Backend::MariaDb),
                         backendName);
INSTANTIATE_TEST_SUITE_P(TheSchemeRevoked, AssistantFailedRead, ::testing::Values(Backend::MariaDb),
                         backendName);

// The mandates gone from under the determination (step 1 of the assistant), or the right to read
// them taken from the server's login: the user reads once that the mandates could not be read,
// not that the children's agreements give no fee, and stays on step 1; nothing is written. With
// the mandates back the month is determined.
class AssistantDeterminationUnread : public AssistantFailedRead
{
};

TEST_P(AssistantDeterminationUnread, AFailedReadOfTheMandatesIsToldAsOneNotAsAFindingAboutTheData)
{
    const qint64 vouchersBefore = billedVouchers(), runsBefore = storedCount(QStringLiteral("blauf"));
    openOnMarch();
    ASSERT_FALSE(HasFailure());
    const FailedRead mandates = m_case ? *m_case : kCases[0];
    plant(mandates);
    if (HasFatalFailure())
        return;
    const qsizetype before = prompter.messages().size();
    next();
    const QStringList told = toldSince(before);
    const int page = form->page();
    plant(mandates, true);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral(
        "Es konnten keine Beiträge ermittelt werden: Die SEPA-Mandate (Tabelle SMANDAT) konnten nicht "
        "gelesen werden.")))
        << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("Beitragsvereinbarung"))) << told.first().toStdString();
    for (const QString &word : kStoreWords)
        EXPECT_FALSE(told.first().contains(word)) << word.toStdString() << ": " << told.first().toStdString();
    EXPECT_EQ(page, 1);
    EXPECT_EQ(storedCount(QStringLiteral("szahlung")), 0);
    EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore);
    EXPECT_EQ(billedVouchers(), vouchersBefore);

    next();
    EXPECT_EQ(form->page(), 2) << prompter.messages().mid(before + 1).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantDeterminationUnread,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);
INSTANTIATE_TEST_SUITE_P(TheMandatesRevoked, AssistantDeterminationUnread,
                         ::testing::Values(Backend::MariaDb), backendName);

// A write of the run the store refuses (a trigger of the store): the run is told once, in its
// own words and without the store's text, and nothing of it stays.
struct RefusedWrite
{
    const char *table;
    const char *event; // INSERT or UPDATE
    const char *told;  // what the user reads, whole
};

constexpr RefusedWrite kRefusedWrites[] = {
    {"blauf", "INSERT", "Fehler: Abrechnungslauf kann nicht angelegt werden!"},
    {"szahlung", "INSERT",
     "Es wurden keine Lastschriften angelegt: für folgende Beitragszahler konnte keine Lastschrift "
     "geschrieben werden.\nKind: Kind01 Anna, Zahler: Kind01 Eva: die Zahlung konnte nicht gespeichert "
     "werden\n\nDer Lauf wurde vollständig zurückgenommen; bitte beheben Sie die Ursache und führen Sie "
     "ihn erneut aus."},
    {"bbeleg", "UPDATE",
     "Der Beitragslauf konnte nicht geschrieben werden. Es wurde nichts gespeichert.\r\rDer Beitragsbeleg "
     "des Kindes Kind04 Anna konnte nicht gespeichert werden."},
};

class AssistantRunRecordRefused : public AssistantFailedRead
{
protected:
    void refuseWrites(const RefusedWrite &w, bool refuse)
    {
        const QString t = QString::fromLatin1(w.table), event = QString::fromLatin1(w.event);
        QString sql;
        if (!refuse)
            sql = onServer() ? QStringLiteral("DROP TRIGGER kein_lauf")
                             : QStringLiteral("DROP TRIGGER %1.kein_lauf").arg(session.schemaOf(t));
        else if (onServer())
            sql = QStringLiteral("CREATE TRIGGER kein_lauf BEFORE %1 ON %2 FOR EACH ROW "
                                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kein Lauf'")
                      .arg(event, t);
        else
            sql = QStringLiteral("CREATE TRIGGER %1.kein_lauf BEFORE %2 ON %3 BEGIN "
                                 "SELECT RAISE(ABORT, 'kein Lauf'); END")
                      .arg(session.schemaOf(t), event, t);
        ASSERT_TRUE(store().exec(sql)) << sql.toStdString() << ": " << store().lastError().toStdString();
    }
};

TEST_P(AssistantRunRecordRefused, ARefusedWriteOfTheRunIsToldOnceAndNothingStays)
{
    const qint64 vouchersBefore = billedVouchers(), runsBefore = storedCount(QStringLiteral("blauf"));
    ASSERT_EQ(toDebitsPage(), 4);
    for (const RefusedWrite &w : kRefusedWrites) {
        SCOPED_TRACE(w.table);
        refuseWrites(w, true);
        if (HasFatalFailure())
            return;
        const qsizetype before = prompter.messages().size();
        next();
        const QStringList told = toldSince(before);
        refuseWrites(w, false);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_EQ(told.first(), QString::fromUtf8(w.told));
        for (const QString &word : kStoreWords + QStringList{QStringLiteral("kein Lauf")})
            if (!QString::fromUtf8(w.told).contains(word)) {
                EXPECT_FALSE(told.first().contains(word))
                    << word.toStdString() << ": " << told.first().toStdString();
            }
        expectNothingOfTheRunStays(runsBefore, vouchersBefore);
        // Back to the month's debits, for the next write refused.
        again();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(toDebitsPage(), 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantRunRecordRefused,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

// Step 1's look whether the month was billed before, with the month's runs gone from under
// it: a month whose billing could not be read is no month not yet billed. The user reads
// that once and stays on step 1; with the runs back, the month is determined.
class AssistantMonthUnread : public AssistantFailedRead
{
};

TEST_P(AssistantMonthUnread, AMonthWhoseBillingsCannotBeReadIsNotBilledAsNew)
{
    openOnMarch();
    ASSERT_FALSE(HasFailure());
    const FailedRead runs{"TheRuns", "blauf", "", ""};
    takeAway(runs);
    if (HasFatalFailure())
        return;
    const qsizetype before = prompter.messages().size();
    next();
    const QStringList told = toldSince(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(
        QStringLiteral("Ob dieser Monat bereits abgerechnet wurde, konnte nicht gelesen werden")))
        << told.first().toStdString();
    for (const QString &word : kStoreWords)
        EXPECT_FALSE(told.first().contains(word)) << word.toStdString() << ": " << told.first().toStdString();
    EXPECT_EQ(form->page(), 1);
    takeAway(runs, true);
    next();
    EXPECT_EQ(form->page(), 2) << prompter.messages().mid(before + 1).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantMonthUnread, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// A read of the month's determined fees from the session cut off on the way, the rows after it
// never read (the engine interrupts the statement, as a schema change of the run aborts it):
// the run's commit is refused and nothing of it stays, the user reads once what could not be
// read, never a finding about the data; the month started again makes every determined debit
// once.
struct CutOffRead
{
    const char *read; // the part of the statement's text that tells it
    const char *told; // the start of what the user reads
    // Whether the read goes to the session's file on the server as well, not to the server.
    bool onTheServerToo = true;
};

constexpr CutOffRead kCutOffReads[] = {
    // The billing's write of the vouchers and positions.
    {"SELECT belegnr, bgnr, kindnr",
     "Der Beitragslauf konnte nicht geschrieben werden: die ermittelten Beiträge konnten nicht gelesen "
     "werden. Es wurde nichts gespeichert."},
    // The direct debits' order of the vouchers, and their scan.
    {"SELECT belegnr, kindname FROM", "Es wurden keine Lastschriften angelegt"},
    {"SELECT * FROM temp.", "Es wurden keine Lastschriften angelegt: die Beiträge des Laufs konnten nicht "
                            "vollständig gelesen werden."},
    // The export's check of the scheme the debits' purpose names.
    {"SELECT bez, id, bbereich FROM", kSchemeUnread, false},
};

class AssistantReadCutOff : public AssistantFailedRead
{
protected:
    struct CutOff
    {
        sqlite3 *db = nullptr;
        QByteArray statement;
        bool done = false;
    };
    // The next time the read is the only statement of the session's connection under way
    // (so that it is the one stepping), it is interrupted, once.
    void cutOffOnce(const char *statement)
    {
        m_cut = {session.sqlite().handle(), QByteArray(statement), false};
        sqlite3_progress_handler(
            m_cut.db, 1,
            [](void *p) {
                auto *cut = static_cast<CutOff *>(p);
                if (cut->done)
                    return 0;
                sqlite3_stmt *busy = nullptr;
                for (sqlite3_stmt *st = sqlite3_next_stmt(cut->db, nullptr); st;
                     st = sqlite3_next_stmt(cut->db, st))
                    if (sqlite3_stmt_busy(st)) {
                        if (busy)
                            return 0;
                        busy = st;
                    }
                if (!busy || !std::strstr(sqlite3_sql(busy), cut->statement.constData()))
                    return 0;
                cut->done = true;
                return 1;
            },
            &m_cut);
    }
    void stopCutting()
    {
        if (m_cut.db)
            sqlite3_progress_handler(m_cut.db, 0, nullptr, nullptr);
        m_cut.db = nullptr;
    }
    void TearDown() override
    {
        stopCutting();
        AssistantFailedRead::TearDown();
    }
    CutOff m_cut;
};

TEST_P(AssistantReadCutOff, AReadCutOffInsideTheRunIsToldOnceAndNothingOfTheRunStays)
{
    const qint64 vouchersBefore = billedVouchers(), runsBefore = storedCount(QStringLiteral("blauf"));
    for (const CutOffRead &c : kCutOffReads) {
        if (onServer() && !c.onTheServerToo)
            continue;
        SCOPED_TRACE(c.read);
        ASSERT_EQ(toDebitsPage(), 4);
        cutOffOnce(c.read);
        const qsizetype before = prompter.messages().size();
        next();
        stopCutting();
        ASSERT_TRUE(m_cut.done) << "the read was not met";
        const QStringList told = toldSince(before);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QString::fromUtf8(c.told))) << told.first().toStdString();
        for (const QString &word :
             kStoreWords + QStringList{QStringLiteral("interrupt"), QStringLiteral("keine fälligen")}) {
            EXPECT_FALSE(told.first().contains(word))
                << word.toStdString() << ": " << told.first().toStdString();
        }
        EXPECT_EQ(result(), QStringLiteral("Es konnten keine Lastschriften angelegt werden!"));
        expectNothingOfTheRunStays(runsBefore, vouchersBefore);
        again();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(toDebitsPage(), 4);
    next();
    EXPECT_EQ(result(), QStringLiteral("3 Lastschriften und eine Gutschrift wurden angelegt!"))
        << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(storedRows(QStringLiteral("SELECT count(*), count(DISTINCT smnr) FROM ") +
                         table(QStringLiteral("szahlung"))),
              QStringList{QStringLiteral("4|4")});
    EXPECT_EQ(storedCount(QStringLiteral("blauf")), runsBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(Store, AssistantReadCutOff, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

// The month billed and its debits written; the export repeated from the list of runs while
// the client's file refuses to read the debits' due date: the debits already written are
// not taken for none, so none is written a second time, and the user reads why the repeat
// wrote nothing. Repeated again with the reads allowed, it finds each debit written. On the
// server the login's right to read the due date is taken, the rest of the table still
// readable and writable.
class RepeatAfterAFailedRead : public AssistantFailedRead
{
protected:
    void SetUp() override
    {
        AssistantFailedRead::SetUp();
        if (stopped())
            return;
        detail::registerFeeRunForms(factory);
        ASSERT_TRUE(out.isValid());
    }
    // The list of runs' "Export wiederholen" of the run, into the test's folder.
    void repeatFromTheListOfRuns(qint64 run)
    {
        // The run's open debits are kept: it stands billed.
        prompter.expectQuestion(
            QStringLiteral("Sollen die offenen Lastschriften vor diesem Beitragslauf gelöscht "
                           "werden?"),
            true);
        prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
        whenModalTitled(QStringLiteral("Betragsexport für bereits abgerechneten Zeitraum wiederholen"),
                        [this](QWidget *d) {
                            typeInto(control<QWidget>(d, QStringLiteral("txtPathName")), out.path());
                            clickButton(d, QStringLiteral("cmdExport"));
                            clickButton(d, QStringLiteral("cmdAbbruch"));
                        });
        // The list's forms alone stand in the registry while the list's repeat runs, which
        // repeats the exports of the procedure of the options.
        FormFactory *saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        appContext().setOption(QStringLiteral("beitragsexport"), Value(true));
        appContext().setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("SEPA")));
        formsRegistry().doform(QStringLiteral("frmbatchbeitragsexport"), {Value(QString::number(run))});
        appContext().setOption(QStringLiteral("beitragsexport"), Value());
        appContext().setOption(QStringLiteral("beitragsverfahren"), Value());
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }

    FormFactory factory;
    QTemporaryDir out;
};

TEST_P(RepeatAfterAFailedRead, ARepeatWhoseReadOfTheWrittenDebitsFailedWritesNoneTwice)
{
    toDebitsPage();
    if (HasFatalFailure())
        return;
    next();
    ASSERT_EQ(result(), QStringLiteral("3 Lastschriften und eine Gutschrift wurden angelegt!"))
        << prompter.messages().join(u'\n').toStdString();
    const QStringList written =
        storedRows(QStringLiteral("SELECT sznr, smnr, betrag FROM ") + table(QStringLiteral("szahlung")) +
                   QStringLiteral(" ORDER BY sznr"));
    ASSERT_EQ(written.size(), 4);
    const qint64 run = storedRows(QStringLiteral("SELECT max(blnr) FROM ") + table(QStringLiteral("blauf")))
                           .value(0)
                           .toLongLong();
    ASSERT_GT(run, 0);

    if (onServer())
        plant(*m_case);
    else
        denyDueDateReads();
    const qsizetype before = prompter.messages().size();
    repeatFromTheListOfRuns(run);
    if (onServer())
        plant(*m_case, true);
    else
        allowReads();
    const QStringList told = toldSince(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Es wurden keine Lastschriften angelegt: die bereits "
                                                       "angelegten Lastschriften des Laufs konnten nicht "
                                                       "gelesen werden.")))
        << told.first().toStdString();
    for (const QString &word : kStoreWords)
        EXPECT_FALSE(told.first().contains(word)) << word.toStdString() << ": " << told.first().toStdString();
    EXPECT_EQ(storedRows(QStringLiteral("SELECT sznr, smnr, betrag FROM ") +
                         table(QStringLiteral("szahlung")) + QStringLiteral(" ORDER BY sznr")),
              written);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(exportLockHeld());

    // Read as they are, the debits are all there already: none is written again.
    const qsizetype quiet = prompter.messages().size();
    repeatFromTheListOfRuns(run);
    EXPECT_EQ(toldSince(quiet), QStringList());
    EXPECT_EQ(storedRows(QStringLiteral("SELECT sznr, smnr, betrag FROM ") +
                         table(QStringLiteral("szahlung")) + QStringLiteral(" ORDER BY sznr")),
              written);
}

INSTANTIATE_TEST_SUITE_P(TheWrittenDebits, RepeatAfterAFailedRead, ::testing::Values(Backend::Sqlite),
                         backendName);
INSTANTIATE_TEST_SUITE_P(TheWrittenDebitsRevoked, RepeatAfterAFailedRead, ::testing::Values(Backend::MariaDb),
                         backendName);

// The month billed and its debits written, repeated from the list of runs: a repeat is held
// against the run it read back, each payer's share of a voucher once, as the first run is.
// Repeated as it stands, it finds every debit written and says nothing. With child 5's open
// debit gone and its voucher without its payer, the repeat would leave that debit out and
// the month collected one payer short: it refuses, names the difference and writes nothing.
class RepeatHeldAgainstTheRun : public RepeatAfterAFailedRead
{
};

TEST_P(RepeatHeldAgainstTheRun, ARepeatThatWouldLeaveADebitOutRefuses)
{
    toDebitsPage();
    if (HasFatalFailure())
        return;
    next();
    ASSERT_EQ(result(), QStringLiteral("3 Lastschriften und eine Gutschrift wurden angelegt!"))
        << prompter.messages().join(u'\n').toStdString();
    const qint64 run = storedRows(QStringLiteral("SELECT max(blnr) FROM ") + table(QStringLiteral("blauf")))
                           .value(0)
                           .toLongLong();
    ASSERT_GT(run, 0);
    const QString debits = QStringLiteral("SELECT sznr, smnr, betrag FROM ") +
                           table(QStringLiteral("szahlung")) + QStringLiteral(" ORDER BY sznr");
    const QStringList written = storedRows(debits);
    ASSERT_EQ(written.size(), 4);

    qsizetype before = prompter.messages().size();
    repeatFromTheListOfRuns(run);
    EXPECT_EQ(toldSince(before), QStringList());
    EXPECT_EQ(storedRows(debits), written);

    const QString drop = QStringLiteral("DELETE FROM ") + table(QStringLiteral("szahlung")) +
                         QStringLiteral(" WHERE smnr = 205");
    ASSERT_TRUE(store().exec(drop)) << store().lastError().toStdString();
    update("bbeleg",
           QStringLiteral("SET bznr = 0 WHERE kindnr = 5 AND btyp = 'B' AND bjahr = 2025 AND bmonat = 3"));
    const QStringList left = storedRows(debits);
    ASSERT_EQ(left.size(), 3);
    before = prompter.messages().size();
    repeatFromTheListOfRuns(run);
    const QStringList told = toldSince(before);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral(
        "Es wurden keine Lastschriften angelegt: der Lauf hat 4 Lastschriften und Gutschriften ermittelt, "
        "angelegt wurden 0, bereits vorhanden waren 3.")))
        << told.first().toStdString();
    EXPECT_EQ(storedRows(debits), left);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(exportLockHeld());
}

INSTANTIATE_TEST_SUITE_P(Store, RepeatHeldAgainstTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
