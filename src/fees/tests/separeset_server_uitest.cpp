// The reset of a local SEPA run as a user starts it in the SEPA payments list, on either
// store: the run's own files are withdrawn by what the run recorded of them (name and
// message id), also a file begun minutes after the run's record and never a file of
// another run, even one whose message id reads the same (run 1's first pass "1" and
// run 11's transfer in the same minute). A run stored before runs recorded their files
// is found by its time; one without a valid time is refused with a message.

#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/serverupdate.h"
#include "fees/feerunreset.h"
#include "fees/forms/feeforms.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/szahlung.h"
#include "sepa/tests/support/sepafixture.h"
#include "sepa/xsepa.h"
#include "server/mariadbenv.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

namespace kita::test {
namespace {

enum class Store { Sqlite, MariaDb };

// The run pick hands back the run the test chose.
class RunPick : public xform
{
public:
    explicit RunPick(const QString &run)
    {
        presetDialog(*this, QStringLiteral("dpfSEPA"), QStringLiteral("SEPA-Lauf auswählen"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *ok = new QPushButton(QStringLiteral("Übernehmen"), this);
        lay->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this, run] {
            ureturnvalue = Value(run);
            closeForm();
        });
    }
};

const QString kBic = QStringLiteral("BYLADEM1001");

class SepaResetOnStore : public SepaFixture, public ::testing::WithParamInterface<Store>
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(registerClientSchema());
        ctx.setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 30, 10)));
        if (onServer()) {
            kita::testing::ScratchDatabase &scratch = kita::testing::sharedScratch();
            KITA_REQUIRE_MARIADB(scratch);
            odbc = std::make_unique<xodbc>();
            odbc->cconnstring = scratch.connectionString();
            ASSERT_TRUE(odbc->connect()) << odbc->connection().lastError().toStdString();
            dataHooks().serverOdbc = odbc.get();
            ctx.setServerMode(true);
            for (const char *t :
                 {"sysman", "sysmba", "sysmpr", "adressen", "kind", "bbeleg", "smandat", "szahlung", "sepa",
                  "zahlung", "dta", "chlog", "ids", "sysids", "reg", "block", "blauf", "bpos"})
                ASSERT_TRUE(recreate(QString::fromLatin1(t)))
                    << t << ": " << odbc->connection().lastError().toStdString();
            ASSERT_TRUE(seed(QStringLiteral("sysman"),
                             QStringLiteral("mannr, id, name, einrichtng, namedta, sepaglid, smandfrmt"),
                             QStringLiteral("1, 'K1', 'Kita Sonnenschein', 'Kita Sonnenschein', "
                                            "'Kita Sonnenschein', 'DE98ZZZ09999999999', 'DIDI-[MANDATNR]'")));
            ASSERT_TRUE(seed(QStringLiteral("sysmba"),
                             QStringLiteral("banknr, mannr, lfdnr, name, blz, bic, iban"),
                             QStringLiteral("1, 1, 1, 'Commerzbank', '37040044', 'COBADEFFXXX', "
                                            "'DE89370400440532013000'")));
        }
        ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
        ASSERT_TRUE(setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), out));
        // A one-off mandate makes the run's first pass "1"; a recurring one its pass "W".
        debit(QStringLiteral("Abel"), QStringLiteral("DE38120300000000001001"), QStringLiteral("1"), 10);
        debit(QStringLiteral("Bohr"), QStringLiteral("DE11120300000000001002"), QStringLiteral("W"), 20);
        transfer(QStringLiteral("Curie"), QStringLiteral("DE81120300000000001003"), 30);

        detail::registerSepaPaymentForms(factory);
        registerForm(factory, QStringLiteral("dpfSEPA"),
                     [this](const QList<Value> &) -> xform * { return new RunPick(pickedRun); });
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        formsRegistry().setFactory(saved);
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        ctx.setServerMode(false);
        if (odbc && dataHooks().serverOdbc == odbc.get())
            dataHooks().serverOdbc = nullptr;
        SepaFixture::TearDown();
    }

    bool onServer() const { return GetParam() == Store::MariaDb; }
    Connection &store() { return onServer() ? static_cast<Connection &>(odbc->connection()) : db(); }
    bool recreate(const QString &table)
    {
        const TableDef *def = Catalogue::instance().table(table);
        if (!def || !odbc->connection().exec(QStringLiteral("DROP TABLE IF EXISTS ") + table))
            return false;
        for (const QString &sql : serverCreateTableSql(SqlDialect::MySql, *def))
            if (!odbc->connection().exec(sql))
                return false;
        return true;
    }
    // A row written straight into a server table; its memo columns get the empty text.
    bool seed(const QString &table, const QString &columns, const QString &values)
    {
        QString names = columns, memos;
        for (const FieldDef &f : Catalogue::instance().table(table)->fields)
            if (f.type == u'M' && !columns.contains(f.name)) {
                names += QStringLiteral(", ") + f.name;
                memos += QStringLiteral(", ''");
            }
        return odbc->connection().exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3%4)").arg(table, names, values, memos));
    }

    // A due direct debit through its mandate, and a due transfer.
    void debit(const QString &name, const QString &iban, const QString &art, int amount)
    {
        const qint64 adr = payer(name, iban, kBic);
        if (onServer()) {
            ASSERT_TRUE(seed(
                QStringLiteral("adressen"), QStringLiteral("adrnr, name, vorname, fname, iban, bic, mnr"),
                QStringLiteral("%1, '%2', '', '%2', '%3', '%4', 1").arg(adr).arg(name, iban, kBic)));
        }
        const qint64 m = mandate(adr, QStringLiteral("REF-") + name, art, iban, kBic);
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(QDate(2025, 12, 1));
        ls.cendtoendid = QStringLiteral("E2E-") + name;
        ASSERT_TRUE(ls.addlastschrift(kBic, iban, QString(), name, Money::fromWhole(amount),
                                      QStringLiteral("Beitrag"), m));
    }
    void transfer(const QString &name, const QString &iban, int amount)
    {
        boszahlung z;
        ASSERT_TRUE(z.new_());
        z.ds.set(QStringLiteral("name"), name);
        z.ds.set(QStringLiteral("iban"), iban);
        z.ds.set(QStringLiteral("bic"), kBic);
        z.ds.set(QStringLiteral("betrag"), Money::fromWhole(amount));
        z.ds.set(QStringLiteral("verwzw"), QStringLiteral("Erstattung"));
        z.ds.set(QStringLiteral("banknr"), qint64(1));
        z.ds.set(QStringLiteral("zahlart"), QStringLiteral("U"));
        z.ds.set(QStringLiteral("faellig"), QDate(2025, 12, 1));
        z.ds.set(QStringLiteral("e2eid"), QStringLiteral("E2E-") + name);
        ASSERT_TRUE(z.write());
    }
    // The house bank's SEPA run of direct debits ("L") or transfers ("U"); its number.
    qint64 collect(const QString &kind)
    {
        xsepa s;
        s.cpainversion = QStringLiteral("3.7");
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89370400440532013000");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA SONNENSCHEIN");
        s.czahlart = kind;
        s.dfaellig = QDate(2025, 12, 10);
        s.csepapath = out;
        if (!s.getfaelligezahlungen())
            return 0;
        s.dosepa();
        return s.nsepaanzahl > 0 ? s.nsepanr : 0;
    }
    // Runs 2 to 10 of earlier months, long reset: the next run is run 11.
    void earlierRuns()
    {
        for (int n = 2; n <= 10; ++n) {
            bosepa run;
            ASSERT_TRUE(run.new_());
            run.ds.set(QStringLiteral("datum"), QDate(2025, n, 1));
            run.ds.set(QStringLiteral("ausfdatum"), QDate(2025, n, 1));
            run.ds.set(QStringLiteral("banknr"), qint64(1));
            run.ds.set(QStringLiteral("zahlart"), QStringLiteral("L"));
            run.ds.set(QStringLiteral("status"), QStringLiteral("ungültig"));
            ASSERT_TRUE(run.write());
            ASSERT_EQ(run.vkey.toInt(), n);
        }
    }
    QString sepaTable() const { return onServer() ? QStringLiteral("sepa") : QStringLiteral("main.sepa"); }
    QStringList stored(const QString &sql) { return queryRows(store(), sql.arg(sepaTable())); }

    xselectform *open()
    {
        registry.doform(QStringLiteral("dsfSZahlungen"));
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!w)
            return nullptr;
        w->show();
        auto *f = w->findChild<xselectform *>();
        return f ? f : qobject_cast<xselectform *>(w);
    }
    // The run picked in the list and reset whole; the message shown after.
    QString resetRun(qint64 run)
    {
        xselectform *f = open();
        EXPECT_NE(f, nullptr);
        if (!f)
            return QString();
        pickedRun = QString::number(run);
        whenModalTitled(QStringLiteral("SEPA-Lauf auswählen"),
                        [](QWidget *w) { clickButton(w, QStringLiteral("Übernehmen")); });
        clickButton(f, QStringLiteral("cmdSepaNr"));
        EXPECT_GT(f->slm->lstList->model()->rowCount(), 0) << "the run's rows in the list";
        prompter.expectQuestion(QStringLiteral("Wollen Sie die gefundenen Zahlungen zurücksetzen"), true);
        const qsizetype before = prompter.messages().size();
        clickButton(f, QStringLiteral("cmdReset"));
        const QStringList shown = prompter.messages().mid(before);
        return shown.join(u'\n');
    }
    // The files in the SEPA folder and its archive.
    QStringList files() const
    {
        QStringList out_;
        for (const QString &f : QDir(out).entryList(QDir::Files, QDir::Name))
            out_ << f;
        for (const QString &f : QDir(out + QStringLiteral("/Archiv")).entryList(QDir::Files, QDir::Name))
            out_ << QStringLiteral("Archiv/") + f;
        return out_;
    }
    QString messageId(const QString &name) const
    {
        QFile f(QDir(out).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(f.readAll());
        const qsizetype at = text.indexOf(QStringLiteral("<MsgId>"));
        return at < 0 ? QString() : text.mid(at + 7, text.indexOf(u'<', at + 7) - at - 7);
    }

    void resetRunsOneAndEleven(int minutesBeforeFile);
    enum class Run1File { Kept, TakenToTheBank, RecordedBefore };
    void resetRunOneBesideRunEleven(Run1File file);

    // The SEPA forms beside the list; the run pick stays the test's.
    void withAssistant()
    {
        registerSepaForms(factory);
        registerForm(factory, QStringLiteral("dpfSEPA"),
                     [this](const QList<Value> &) -> xform * { return new RunPick(pickedRun); });
    }
    // The form of the program's registry opened last.
    static QWidget *lastOpened()
    {
        FormsRegistry &r = formsRegistry();
        return r.count() > 0 ? qobject_cast<QWidget *>(r.getformreference(r.count())->object()) : nullptr;
    }
    // The direct debits due by the 10th written by the SEPA file assistant as a user goes
    // through it; the file text of its last page.
    QString writeWithAssistant()
    {
        formsRegistry().doform(QStringLiteral("asssepafile"));
        QPointer<QWidget> w = lastOpened();
        EXPECT_NE(w, nullptr);
        if (!w)
            return QString();
        w->show();
        typeInto(w.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
        clickButton(w.data(), QStringLiteral("cmdWeiter"));
        clickButton(w.data(), QStringLiteral("cmdWeiter"));
        clickButton(w.data(), QStringLiteral("cmdFertig"));
        const QString result = control<QLabel>(w.data(), QStringLiteral("lblDatei"))->text();
        clickButton(w.data(), QStringLiteral("cmdFertig"));
        delete w.data();
        return result;
    }
    QByteArray bytesOf(const QString &name) const
    {
        QFile f(QDir(out).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString digestOf(const char *name) const
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytesOf(QString::fromLatin1(name)), QCryptographicHash::Sha256).toHex());
    }

    std::unique_ptr<xodbc> odbc;
    QString pickedRun;
    FormFactory factory;
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
};

std::string storeName(const ::testing::TestParamInfo<Store> &info)
{
    return info.param == Store::Sqlite ? "Sqlite" : "MariaDb";
}

// Runs 1 and 11 of the house bank in one folder, run 1's record made at the time of its
// file or minutes before the file was begun: each reset withdraws its own run's file.
void SepaResetOnStore::resetRunsOneAndEleven(int minutesBeforeFile)
{
    ASSERT_EQ(collect(QStringLiteral("L")), 1) << prompter.messages().join(u'\n').toStdString();
    earlierRuns();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(collect(QStringLiteral("U")), 11) << prompter.messages().join(u'\n').toStdString();
    ASSERT_EQ(files(), (QStringList{"SEPA-L.XML", "SEPA-U.XML"}));
    // Run 1's first pass "1" and run 11's transfer: the pass stands apart from the run.
    EXPECT_EQ(messageId(QStringLiteral("SEPA-L.XML")), QStringLiteral("DIDI-20251210-0930-1-1-1"));
    EXPECT_EQ(messageId(QStringLiteral("SEPA-U.XML")), QStringLiteral("DIDI-20251210-0930-1-11"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT dateien FROM %1 WHERE sepanr IN (1, 11) ORDER BY sepanr")),
        (QStringList{QStringLiteral("SEPA-L.XML\tDIDI-20251210-0930-1-1-1\t") + digestOf("SEPA-L.XML"),
                     QStringLiteral("SEPA-U.XML\tDIDI-20251210-0930-1-11\t") + digestOf("SEPA-U.XML")}));
    if (minutesBeforeFile > 0) {
        ASSERT_TRUE(store().exec(QStringLiteral("UPDATE %1 SET anldat = ? WHERE sepanr = 1").arg(sepaTable()),
                                 {Value(QDateTime(QDate(2025, 12, 10), QTime(9, 30 - minutesBeforeFile)))}));
    }

    const QString shown = resetRun(1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("2 Zahlungen wurden zurückgesetzt."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("'SEPA-L.XML.ZURUECKGESETZT' wurde umbenannt")))
        << shown.toStdString();
    EXPECT_EQ(files(), (QStringList{"SEPA-L.XML.ZURUECKGESETZT", "SEPA-U.XML"}));
    EXPECT_EQ(stored(QStringLiteral("SELECT sepanr, status FROM %1 WHERE sepanr IN (1, 11) ORDER BY sepanr")),
              (QStringList{"1|ungültig", "11|lokal"}));

    // Run 11's reset takes its own file, and the one withdrawn of run 1 stays as it is.
    const QString second = resetRun(11);
    EXPECT_TRUE(second.startsWith(QStringLiteral("1 Zahlung wurde zurückgesetzt."))) << second.toStdString();
    EXPECT_EQ(files(), (QStringList{"SEPA-L.XML.ZURUECKGESETZT", "SEPA-U.XML.ZURUECKGESETZT"}));
}

TEST_P(SepaResetOnStore, TheResetWithdrawsTheFilesItsRunRecordedAndNoneOfRunEleven)
{
    resetRunsOneAndEleven(0);
}

TEST_P(SepaResetOnStore, AFileBegunSixMinutesAfterItsRunIsWithdrawnWithItsRun)
{
    resetRunsOneAndEleven(6);
}

TEST_P(SepaResetOnStore, ARunStoredWithoutItsRecordIsFoundByItsTimeAndOneWithoutAValidTimeIsRefused)
{
    ASSERT_EQ(collect(QStringLiteral("L")), 1) << prompter.messages().join(u'\n').toStdString();
    ASSERT_EQ(files(), QStringList{"SEPA-L.XML"});
    // Stored by a program that recorded no files, and with no valid creation time: its
    // files cannot be told from those of other runs.
    ASSERT_TRUE(store().exec(
        QStringLiteral("UPDATE %1 SET dateien = '', anldat = %2")
            .arg(sepaTable(), onServer() ? QStringLiteral("'0000-00-00 00:00:00'") : QStringLiteral("''"))))
        << store().lastError().toStdString();
    EXPECT_EQ(
        resetRun(1),
        QStringLiteral("Die Zahlungen des SEPA-Laufs 1 wurden nicht zurückgesetzt: Der Lauf nennt seine "
                       "SEPA-Dateien nicht, und sein Anlagezeitpunkt ist ungültig, so dass seine Dateien "
                       "nicht von denen anderer Läufe zu unterscheiden sind. Bitte nehmen Sie die Dateien "
                       "des Laufs von Hand aus dem SEPA-Verzeichnis."));
    EXPECT_EQ(files(), QStringList{"SEPA-L.XML"});
    EXPECT_EQ(stored(onServer() ? QStringLiteral("SELECT count(*) FROM szahlung WHERE status = 1")
                                : QStringLiteral("SELECT count(*) FROM main.szahlung WHERE status = 1")),
              QStringList{"2"});
    EXPECT_EQ(stored(QStringLiteral("SELECT status, zahlungen FROM %1")), QStringList{"lokal|2"});

    // With its time the run's file is found by the time in its message id.
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE %1 SET anldat = ?").arg(sepaTable()),
                             {Value(QDateTime(QDate(2025, 12, 10), QTime(9, 29, 50)))}));
    const QString shown = resetRun(1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("2 Zahlungen wurden zurückgesetzt."))) << shown.toStdString();
    EXPECT_EQ(files(), QStringList{"SEPA-L.XML.ZURUECKGESETZT"});
}

// With a file name that tells neither the kind nor the run ([SEPA] Dateiname "BANK.XML"),
// runs 1 (direct debits, first pass "1") and 11 (a transfer) in one minute: resetting run 1
// withdraws run 1's file alone. Run 1's file still in the folder keeps its name and run 11
// writes under a free one; taken to the bank, its name is free for run 11's file; recorded
// by a program before the pass stood apart in the message id, it is still found by that.
void SepaResetOnStore::resetRunOneBesideRunEleven(Run1File file)
{
    TestProgram app;
    iniSet(app.groupini, QStringLiteral("SEPA"), QStringLiteral("Dateiname"), QStringLiteral("BANK.XML"));
    // The group's settings outlive the program of the test.
    const auto restore = qScopeGuard(
        [&app] { iniSet(app.groupini, QStringLiteral("SEPA"), QStringLiteral("Dateiname"), QString()); });
    ASSERT_EQ(collect(QStringLiteral("L")), 1) << prompter.messages().join(u'\n').toStdString();
    ASSERT_EQ(files(), QStringList{"BANK.XML"});
    const QString run1 = messageId(QStringLiteral("BANK.XML"));
    EXPECT_EQ(run1, QStringLiteral("DIDI-20251210-0930-1-1-1"));
    if (file == Run1File::TakenToTheBank) {
        ASSERT_TRUE(QFile::rename(QDir(out).filePath(QStringLiteral("BANK.XML")),
                                  dir.path() + QStringLiteral("/an-die-Bank.XML")));
    } else if (file == Run1File::RecordedBefore) {
        // The message id and the record of the older form, which read like run 11's.
        QByteArray bytes = bytesOf(QStringLiteral("BANK.XML"));
        bytes.replace("<MsgId>DIDI-20251210-0930-1-1-1</MsgId>", "<MsgId>DIDI-20251210-0930-1-11</MsgId>");
        QFile f(QDir(out).filePath(QStringLiteral("BANK.XML")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ASSERT_TRUE(
            store().exec(QStringLiteral("UPDATE %1 SET dateien = ? WHERE sepanr = 1").arg(sepaTable()),
                         {Value(QStringLiteral("BANK.XML\tDIDI-20251210-0930-1-11"))}));
    }
    earlierRuns();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(collect(QStringLiteral("U")), 11) << prompter.messages().join(u'\n').toStdString();
    const QString run11 =
        file == Run1File::TakenToTheBank ? QStringLiteral("BANK.XML") : QStringLiteral("BANK-11.XML");
    EXPECT_EQ(files(), file == Run1File::TakenToTheBank ? QStringList{"BANK.XML"}
                                                        : (QStringList{"BANK-11.XML", "BANK.XML"}));
    EXPECT_EQ(messageId(run11), QStringLiteral("DIDI-20251210-0930-1-11"));
    const QByteArray eleven = bytesOf(run11);

    const QString shown = resetRun(1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("2 Zahlungen wurden zurückgesetzt."))) << shown.toStdString();
    EXPECT_EQ(files(), file == Run1File::TakenToTheBank
                           ? QStringList{"BANK.XML"}
                           : (QStringList{"BANK-11.XML", "BANK.XML.ZURUECKGESETZT"}));
    EXPECT_EQ(bytesOf(run11), eleven);
    EXPECT_EQ(stored(QStringLiteral("SELECT sepanr, status FROM %1 WHERE sepanr IN (1, 11) ORDER BY sepanr")),
              (QStringList{"1|ungültig", "11|lokal"}));
}

TEST_P(SepaResetOnStore, OneFileNameForEveryRunRunOnesFileKeptBesideRunElevensIsWithdrawnAlone)
{
    resetRunOneBesideRunEleven(Run1File::Kept);
}

TEST_P(SepaResetOnStore, OneFileNameForEveryRunRunOnesFileTakenToTheBankLeavesRunElevensUnderItsName)
{
    resetRunOneBesideRunEleven(Run1File::TakenToTheBank);
}

TEST_P(SepaResetOnStore, OneFileNameForEveryRunRunOnesFileRecordedBeforeIsFoundByTheOlderMessageId)
{
    resetRunOneBesideRunEleven(Run1File::RecordedBefore);
}

// January's file not yet sent stays as it is beside February's, which carries its run's
// number; the reset of February's run finds its file under that name.
TEST_P(SepaResetOnStore, TheAssistantKeepsTheFileOfAnEarlierRunAndWritesTheNextUnderAFreeName)
{
    TestProgram app;
    app.lsepa = true;
    withAssistant();
    const QString folder = QDir::toNativeSeparators(out);
    EXPECT_EQ(writeWithAssistant(), QStringLiteral("Die SEPA-XML-Datei SEPA-L.XML wurde im Verzeichnis ") +
                                        folder + QStringLiteral(" abgelegt."));
    const QByteArray january = bytesOf(QStringLiteral("SEPA-L.XML"));
    ASSERT_FALSE(january.isEmpty());

    // February's debits, one of a payer whose name is outside Latin-1.
    debit(QStringLiteral("Łucja Kővári-Şahin"), QStringLiteral("DE81120300000000001003"), QStringLiteral("W"),
          40);
    const qsizetype shown = prompter.messages().size();
    EXPECT_EQ(writeWithAssistant(), QStringLiteral("Die SEPA-XML-Datei SEPA-L-2.XML wurde im Verzeichnis ") +
                                        folder + QStringLiteral(" abgelegt."));
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(prompter.messages().mid(shown),
              QStringList{"Die vorhandene SEPA-Datei 'SEPA-L.XML' eines früheren SEPA-Laufs bleibt "
                          "erhalten.\rDie neue SEPA-Datei heißt 'SEPA-L-2.XML'."});
    EXPECT_EQ(files(), (QStringList{"SEPA-L-2.XML", "SEPA-L.XML"}));
    EXPECT_EQ(bytesOf(QStringLiteral("SEPA-L.XML")), january);
    EXPECT_TRUE(QString::fromUtf8(bytesOf(QStringLiteral("SEPA-L-2.XML"))).contains(QStringLiteral("Lucja")));
    EXPECT_EQ(stored(QStringLiteral("SELECT sepanr, zahlungen, dateien FROM %1 ORDER BY sepanr")),
              (QStringList{QStringLiteral("1|2|SEPA-L.XML\t") + messageId(QStringLiteral("SEPA-L.XML")) +
                               u'\t' + digestOf("SEPA-L.XML"),
                           QStringLiteral("2|1|SEPA-L-2.XML\t") + messageId(QStringLiteral("SEPA-L-2.XML")) +
                               u'\t' + digestOf("SEPA-L-2.XML")}));

    // February's reset withdraws February's file, and January's stays as it is.
    const QString reset = resetRun(2);
    EXPECT_TRUE(reset.startsWith(QStringLiteral("1 Zahlung wurde zurückgesetzt."))) << reset.toStdString();
    EXPECT_TRUE(reset.contains(QStringLiteral("'SEPA-L-2.XML.ZURUECKGESETZT' wurde umbenannt")))
        << reset.toStdString();
    EXPECT_EQ(files(), (QStringList{"SEPA-L-2.XML.ZURUECKGESETZT", "SEPA-L.XML"}));
    EXPECT_EQ(bytesOf(QStringLiteral("SEPA-L.XML")), january);
}

// The list of due payments open while the rows are written: by this program's assistant
// it shows them written at once; by another workstation, whose run sends no word here, at
// the list's next comparison of the rows' state, without a search.
TEST_P(SepaResetOnStore, AnOpenListOfDuePaymentsShowsTheRowsWrittenWithoutASearch)
{
    TestProgram app;
    app.lsepa = true;
    withAssistant();
    formsRegistry().doform(QStringLiteral("dsfSZahlungen"));
    QPointer<QWidget> window = lastOpened();
    ASSERT_NE(window, nullptr);
    window->show();
    auto *list = window->findChild<xselectform *>();
    if (!list)
        list = qobject_cast<xselectform *>(window.data());
    ASSERT_NE(list, nullptr);
    const auto shownNames = [list] {
        QStringList names;
        const QAbstractItemModel *m = list->slm->lstList->model();
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, 1).data().toString().trimmed();
        names.sort();
        return names;
    };
    ASSERT_EQ(shownNames(), (QStringList{"Abel", "Bohr", "Curie"}));

    // This program: the assistant's run.
    writeWithAssistant();
    EXPECT_EQ(shownNames(), QStringList{"Curie"});

    // Another workstation: its own connection on the server, the same database file here;
    // its run reaches the list by no message.
    debit(QStringLiteral("Ayşe Öztürk"), QStringLiteral("DE38120300000000001001"), QStringLiteral("W"), 15);
    auto *poll = window->findChild<QTimer *>(QStringLiteral("tmrAbgleich"));
    ASSERT_NE(poll, nullptr);
    EXPECT_TRUE(poll->isActive());
    ASSERT_TRUE(QMetaObject::invokeMethod(poll, "timeout"));
    EXPECT_EQ(shownNames(), (QStringList{"Ayşe Öztürk", "Curie"}));
    std::unique_ptr<xodbc> other;
    if (onServer()) {
        other = std::make_unique<xodbc>();
        other->cconnstring = kita::testing::sharedScratch().connectionString();
        ASSERT_TRUE(other->connect()) << other->connection().lastError().toStdString();
        dataHooks().serverOdbc = other.get();
    }
    EXPECT_EQ(collect(QStringLiteral("L")), 2) << prompter.messages().join(u'\n').toStdString();
    if (onServer())
        dataHooks().serverOdbc = odbc.get();
    EXPECT_EQ(shownNames(), (QStringList{"Ayşe Öztürk", "Curie"}));
    // This program's assistant then finds them gone: the list follows at once, not at the
    // next comparison.
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
    writeWithAssistant();
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(shownNames(), QStringList{"Curie"});
    delete window.data();
}

// The other workstation: this test program as a second process on the same files or
// server, going through the SEPA file assistant of house bank 1 as a user does. Its user is
// asked whether the file in the folder may be replaced while the run holds the bank, and
// answers once the test lets it ("go").
class OtherSepaAssistant
{
public:
    OtherSepaAssistant(const QString &root, const QString &clientDir, const QString &systemDir,
                       const QString &database)
        : m_root(root)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KITA_CHILD_ROOT"), root);
        env.insert(QStringLiteral("KITA_CHILD_CLIENT"), clientDir);
        env.insert(QStringLiteral("KITA_CHILD_SYSTEM"), systemDir);
        env.insert(QStringLiteral("KITA_CHILD_DB"), database);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("KITA_CRASH_AT"));
        m_p.setProcessEnvironment(env);
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=SepaAssistantChild.DISABLED_Collect")});
        m_p.waitForStarted();
    }
    ~OtherSepaAssistant()
    {
        if (m_p.state() != QProcess::NotRunning) {
            m_p.kill();
            m_p.waitForFinished();
        }
    }
    // Waits until the assistant asks its question, its run holding the bank.
    bool asks()
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_p.state() == QProcess::Running) {
            if (QFile::exists(m_root + QStringLiteral("/begun")))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
    // Lets the user answer; what the assistant showed at its end.
    QString finish(std::string *log)
    {
        QFile go(m_root + QStringLiteral("/go"));
        go.open(QIODevice::WriteOnly);
        go.close();
        const bool ended = m_p.waitForFinished(120000);
        *log = m_p.readAll().toStdString();
        QFile f(m_root + QStringLiteral("/outcome"));
        if (!ended || m_p.exitCode() != 0 || !f.open(QIODevice::ReadOnly))
            return QStringLiteral("child failed");
        return QString::fromUtf8(f.readAll());
    }

private:
    QString m_root;
    QProcess m_p;
};

// Run 12 billed the direct debits of Abel and Bohr (house bank 1). While another
// workstation's SEPA file assistant collects them, its user still at its question, the
// undo of run 12 is refused and changes nothing; once the assistant has written them into
// its file, the undo is refused because they are in a SEPA file.
TEST_P(SepaResetOnStore, AnUndoWhileAnotherWorkstationsSepaAssistantCollectsItsDebitsIsRefused)
{
    for (const auto &[table, columns, row] :
         {std::tuple{"blauf", "blnr, datum, ausfdatum, abrart, bsmanr, mnr",
                     "12, '2025-12-01', '2025-12-01', 'S', 1, 1"},
          std::tuple{"bbeleg", "bgnr, kindnr, bsmanr, btyp, bstatus, bjahr, bmonat, mnr",
                     "1, 1, 1, 'B', 'A', 2025, 12, 1"},
          std::tuple{"bpos", "bpnr, parentnr, ptyp, pstatus, lfdnr, abrlaufnr, mnr",
                     "10, 1, 'B', 'A', 1, 12, 1"}}) {
        const QString t = QString::fromLatin1(table);
        if (onServer()) {
            ASSERT_TRUE(seed(t, QString::fromLatin1(columns), QString::fromLatin1(row)))
                << odbc->connection().lastError().toStdString();
        } else {
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                                      .arg(t, QString::fromLatin1(columns), QString::fromLatin1(row))))
                << db().lastError().toStdString();
        }
    }
    const QString payments = onServer() ? QStringLiteral("szahlung") : QStringLiteral("main.szahlung");
    ASSERT_TRUE(store().exec(QStringLiteral("UPDATE ") + payments +
                             QStringLiteral(" SET blnr = 12 WHERE zahlart = 'L'")));
    // A file of no recorded run in the folder: the assistant asks before it moves it aside.
    QFile foreign(QDir(out).filePath(QStringLiteral("SEPA-L.XML")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("<Document/>");
    foreign.close();
    const auto state = [&] {
        return stored(QStringLiteral("SELECT (SELECT count(*) FROM %1), (SELECT count(*) FROM ") + payments +
                      QStringLiteral(" WHERE blnr = 12 AND status = 0)"))
            .value(0);
    };
    ASSERT_EQ(state(), QStringLiteral("0|2"));
    const QString run12 = onServer() ? QStringLiteral("blauf") : QStringLiteral("main.blauf");
    const auto runs = [&] {
        return queryRows(store(), QStringLiteral("SELECT count(*) FROM ") + run12).value(0);
    };

    OtherSepaAssistant other(dir.path(), clientDir(), systemDir(),
                             onServer() ? kita::testing::sharedScratch().name() : QString());
    ASSERT_TRUE(other.asks());
    const QString refused = undobeitragslauf(12, 1, QDate(2025, 12, 1), QStringLiteral("Kindergarten"));
    EXPECT_TRUE(refused.contains(QStringLiteral("eine SEPA-Datei erstellt"))) << refused.toStdString();
    EXPECT_EQ(runs(), QStringLiteral("1"));
    EXPECT_EQ(state(), QStringLiteral("0|2"));

    std::string log;
    EXPECT_EQ(other.finish(&log), QStringLiteral("Die SEPA-XML-Datei SEPA-L.XML wurde im Verzeichnis ") +
                                      QDir::toNativeSeparators(out) + QStringLiteral(" abgelegt."))
        << log;
    EXPECT_EQ(state(), QStringLiteral("1|0"));
    EXPECT_EQ(undobeitragslauf(12, 1, QDate(2025, 12, 1), QStringLiteral("Kindergarten")),
              QStringLiteral(
                  "Die Lastschriften dieser Abrechnung wurden bereits in eine SEPA-Datei übernommen. Die "
                  "Abrechnung kann nicht zurückgesetzt werden!"));
    EXPECT_EQ(runs(), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Stores, SepaResetOnStore, ::testing::Values(Store::Sqlite, Store::MariaDb),
                         storeName);

// The other workstation's user: asked whether the file in the folder may be replaced, says
// yes once the test lets it.
class WaitingUser : public ScriptedPrompter
{
public:
    explicit WaitingUser(const QString &root) : m_root(root) { allowMessages(); }
    bool question(const QString &text, const QString &caption, bool defaultYes) override
    {
        if (!text.contains(QStringLiteral("SEPA-Datei ist bereits vorhanden")))
            return ScriptedPrompter::question(text, caption, defaultYes);
        QFile begun(m_root + QStringLiteral("/begun"));
        begun.open(QIODevice::WriteOnly);
        begun.close();
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(m_root + QStringLiteral("/go")) && !deadline.hasExpired())
            QThread::msleep(20);
        return true;
    }

private:
    QString m_root;
};

// The child: the SEPA file assistant of the parent's client on the parent's files or server.
TEST(SepaAssistantChild, DISABLED_Collect)
{
    const QString root = qEnvironmentVariable("KITA_CHILD_ROOT");
    ASSERT_FALSE(root.isEmpty());
    const QString database = qEnvironmentVariable("KITA_CHILD_DB");
    SimpleContext ctx;
    ScopedAppContext scopedCtx(&ctx);
    ctx.setToday(QDate(2025, 12, 10));
    ctx.setNow(QDateTime(QDate(2025, 12, 10), QTime(9, 31)));
    ctx.setClient(QStringLiteral("K1"), 1);
    ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
    WaitingUser user(root);
    ScopedPrompter scopedPrompter(&user);
    registerClientSchema();
    registerSystemTables();
    registerUserTables();
    Session session;
    ASSERT_TRUE(
        session.open(qEnvironmentVariable("KITA_CHILD_CLIENT"), qEnvironmentVariable("KITA_CHILD_SYSTEM")))
        << session.lastError().toStdString();
    ScopedSession scoped(&session);
    ASSERT_TRUE(bindBankKit());
    xodbc odbc;
    if (!database.isEmpty()) {
        odbc.cconnstring = kita::testing::mariadbConnectionString(database);
        ASSERT_TRUE(odbc.connect()) << odbc.connection().lastError().toStdString();
        dataHooks().serverOdbc = &odbc;
        ctx.setServerMode(true);
    }
    FormFactory factory;
    registerSepaForms(factory);
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    QString shown;
    {
        TestProgram app;
        app.lsepa = true;
        formsRegistry().doform(QStringLiteral("asssepafile"));
        FormsRegistry &r = formsRegistry();
        QPointer<QWidget> w =
            r.count() > 0 ? qobject_cast<QWidget *>(r.getformreference(r.count())->object()) : nullptr;
        ASSERT_NE(w, nullptr);
        w->show();
        typeInto(w.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
        clickButton(w.data(), QStringLiteral("cmdWeiter"));
        clickButton(w.data(), QStringLiteral("cmdWeiter"));
        clickButton(w.data(), QStringLiteral("cmdFertig"));
        shown = control<QLabel>(w.data(), QStringLiteral("lblDatei"))->text();
        clickButton(w.data(), QStringLiteral("cmdFertig"));
        delete w.data();
    }
    formsRegistry().setFactory(saved);
    EXPECT_TRUE(user.unexpected().isEmpty()) << user.unexpected().join(u'\n').toStdString();
    QFile f(root + QStringLiteral("/outcome"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(shown.toUtf8());
    dataHooks().serverOdbc = nullptr;
    ctx.setServerMode(false);
    unbindBankKit();
}

} // namespace
} // namespace kita::test
