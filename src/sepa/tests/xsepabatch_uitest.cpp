// The SEPA run over the clients of a group: each client through its own database,
// the active client untouched, one log of what happened per client.

#include "data/clientschema.h"
#include "reports/auswert.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/hooks.h"
#include "sepa/xsepabatch.h"
#include "support/initestaccess.h"
#include "support/painschema.h"
#include "support/printcatcher.h"
#include "support/sepafixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace kita {
namespace {

const QString kIban = QStringLiteral("DE89370400440532013000");

// Clients 2 to 5 beside the active client 1, all with accounts at one bank: 2 has
// nothing due, 3 has no account of that IBAN, 4 one without BIC, 5 a due payment.
class SepaBatchTest : public test::SepaFixture
{
protected:
    // Builds the whole scene in dependency order: base fixture, ini files, clients with their
    // databases, bank accounts, payments, and last the hooks through which the batch reaches all
    // of it. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        // Goes first because the lines below use what the base class brings: dir, out, ctx,
        // session and db().
        SepaFixture::SetUp();
        // The two arrays are read in parallel, so the order of the objects must match that of the
        // names. The files lie in the fixture's own directory, which is where the iniSet calls of
        // the central mode test end up.
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        app.lsepa = true;
        app.cuserpath = out;
        ctx.setFolder(u't', dir.path() + QStringLiteral("/tmp"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        // The id "K" plus number serves three times: as client id, as folder name of the database
        // and, in the tests, as output folder, for example K5/SEPA-L.XML. Name and name2 together
        // give the "Kita 5 Nord" looked for in the log.
        for (int n = 2; n <= 5; ++n) {
            const QString id = QStringLiteral("K%1").arg(n);
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, name2, einrichtng, "
                                         "namedta, sepaglid, smandfrmt) VALUES (?, ?, ?, 'Nord', ?, ?, "
                                         "'DE98ZZZ09999999999', 'DIDI-[MANDATNR]')"),
                          {n, id, QStringLiteral("Kita %1").arg(n), QStringLiteral("Kita %1").arg(n),
                           QStringLiteral("Kita %1").arg(n)}));
            const QString folder = dir.path() + u'/' + id;
            ASSERT_TRUE(data_create_db(folder));
            auto s = std::make_unique<Session>();
            ASSERT_TRUE(s->open(folder, systemDir())) << s->lastError().toStdString();
            // The map owns the sessions; env() hands out bare pointers into it, so an entry has to
            // stay as long as an environment made from it is in use.
            sessions[n] = std::move(s);
        }
        // The active session stays the current one.
        session.makeCurrent();
        // Client 4's account lacks its BIC; the bank directory gives it its bank code's.
        for (const auto &[n, iban, bic] :
             {std::tuple{2, kIban, "COBADEFFXXX"},
              std::tuple{3, QStringLiteral("DE02500105170000002002"), "INGDDEFFXXX"},
              std::tuple{4, kIban, ""}, std::tuple{5, kIban, "COBADEFFXXX"}})
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, name, blz, bic, "
                                         "iban) VALUES (?, ?, 1, 'Commerzbank', '37040044', ?, ?)"),
                          {n, n, QString::fromLatin1(bic), iban}));
        // The active client's two payments and one of client 5.
        for (const char *name : {"Anna Becker", "Bernd Acker"}) {
            // Both active client payments carry 5000 cents, which gives the run of two debits over
            // 100,00 that the tests expect for client 1.
            const qint64 adr = payer(QString::fromLatin1(name), QStringLiteral("DE38120300000000001001"),
                                     QStringLiteral("BYLADEM1001"));
            // The reference is cut to four letters of the name, so the two mandates are told apart
            // as REF-Anna and REF-Bern.
            const qint64 m =
                mandate(adr, QStringLiteral("REF-") + QString::fromLatin1(name).left(4), QStringLiteral("E"),
                        QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
            due(currentDataEnv(), 1, QString::fromLatin1(name), m, 5000);
        }
        // Client 5's mandate is set field by field on a business object bound to that client's
        // environment, so it lands in the same database as the payment that refers to it.
        const DataEnv five = env(5);
        bosmandat m;
        m.setDataEnv(five);
        ASSERT_TRUE(m.new_());
        m.ds.set(QStringLiteral("adrnr"), 1);
        m.ds.set(QStringLiteral("referenz"), QStringLiteral("FUENF-1"));
        m.ds.set(QStringLiteral("art"), QStringLiteral("W"));
        m.ds.set(QStringLiteral("iban"), QStringLiteral("DE11120300000000001002"));
        m.ds.set(QStringLiteral("bic"), QStringLiteral("BYLADEM1001"));
        m.ds.set(QStringLiteral("gueltig"), true);
        m.ds.set(QStringLiteral("gueltigab"), QDate(2025, 9, 1));
        // Lies before the execution date of the run, so that a changed value afterwards proves the
        // mandate was advanced.
        m.ds.set(QStringLiteral("letztels"), QDate(2025, 11, 3));
        ASSERT_TRUE(m.write());
        // Needs the mandate written first, since its key goes into the payment. The 7700 cents
        // differ from client 1's amounts, so a mix-up of clients would show in the totals.
        due(five, 5, QStringLiteral("Carla Fünf"), m.vkey.toInt(), 7700);

        // The list is in number order and includes the active client; client 5 is therefore the
        // last one handled, which the assistant's final display is checked against.
        sepaHooks().clients = [] {
            QList<SepaClient> out;
            for (int n = 1; n <= 5; ++n)
                out << SepaClient{n, QStringLiteral("K%1").arg(n)};
            return out;
        };
        // Counts each environment handed out, so a test can tell how many clients got past the
        // account check. Client 1 receives the current environment unchanged.
        sepaHooks().environment = [this](const SepaClient &c, DataEnv &e) {
            e = env(c.mannr);
            ++opened;
            return true;
        };
        // Counted separately from the openings because the two differ: the batch test expects four
        // openings but one closing.
        sepaHooks().closeenvironment = [this] { ++closed; };
    }
    // The window goes before the base fixture is torn down. If the form has already been
    // destroyed, the QPointer is null and the delete does nothing. A dialog that no test announced
    // is reported here as a failure.
    void TearDown() override
    {
        delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        SepaFixture::TearDown();
    }

    // Starts from a copy of the current environment and swaps session, number and id for the other
    // clients. A number without an entry in the map makes at() throw instead of yielding a null
    // session.
    DataEnv env(qint64 n)
    {
        DataEnv e = currentDataEnv();
        if (n != 1) {
            e.session = sessions.at(n).get();
            e.clientNumber = n;
            e.clientId = QStringLiteral("K%1").arg(n);
        }
        return e;
    }
    // Writes one open debit into the database of the given environment: status 0 and due on 1
    // December 2025, before the 10 December the tests ask for. A failing ASSERT leaves this helper
    // only; the caller carries on, with the failure recorded.
    void due(const DataEnv &e, qint64 bank, const QString &name, qint64 smnr, qint64 cents)
    {
        boszahlung z;
        z.setDataEnv(e);
        ASSERT_TRUE(z.new_());
        z.ds.set(QStringLiteral("name"), name);
        z.ds.set(QStringLiteral("iban"), QStringLiteral("DE11120300000000001002"));
        z.ds.set(QStringLiteral("bic"), QStringLiteral("BYLADEM1001"));
        z.ds.set(QStringLiteral("betrag"), Money::fromCents(cents));
        z.ds.set(QStringLiteral("verwzw"), QStringLiteral("Beitrag Dezember"));
        z.ds.set(QStringLiteral("faellig"), QDate(2025, 12, 1));
        z.ds.set(QStringLiteral("zahlart"), QStringLiteral("L"));
        z.ds.set(QStringLiteral("banknr"), bank);
        z.ds.set(QStringLiteral("smnr"), smnr);
        z.ds.set(QStringLiteral("e2eid"), QStringLiteral("E2E-") + name.left(4));
        z.ds.set(QStringLiteral("status"), 0);
        ASSERT_TRUE(z.write());
    }
    // Reads straight from the database of the client in question, past the batch and its
    // environment, so the checks don't depend on what is current. The result is compared as text,
    // hence the column order of the query matters.
    std::string rowsOf(qint64 n, const QString &sql)
    {
        return queryRows(n == 1 ? db() : sessions.at(n)->connection(), sql).join(u'\n').toStdString();
    }
    // A log that can't be opened gives an empty string, so the checks on its content fail with a
    // message instead of breaking off.
    QString log(const xsepabatch &b) const
    {
        QFile f(b.clogfile);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        QStringDecoder d(QStringDecoder::Utf8);
        return d.decode(f.readAll());
    }
    // The log's part of one client: from its heading to its separator.
    static QString section(const QString &log, int n)
    {
        // The active client's name comes from the fixture, those of the others from the rows
        // inserted in SetUp.
        const QString name =
            n == 1 ? QStringLiteral("Kita Sonnenschein") : QStringLiteral("Kita %1 Nord").arg(n);
        const int from = log.indexOf(QStringLiteral("<h3>Einrichtung: ") + name + QStringLiteral("</h3>"));
        // A missing heading gives an empty section. The search for the separator begins at the
        // heading, so the separators of earlier clients are passed over.
        return from < 0 ? QString() : log.mid(from, log.indexOf(QStringLiteral("<hr>"), from) - from);
    }

    test::TestProgram app;
    std::map<qint64, std::unique_ptr<Session>> sessions;
    int opened = 0, closed = 0;
    // Becomes null by itself when the form is destroyed, which is why the tests ask for isNull()
    // before isHidden() after closing.
    QPointer<QWidget> window;
};

// Runs the batch without its form and checks each client's database, files and log section, then
// that session and client number are those from before the run.
TEST_F(SepaBatchTest, EachClientWritesItsOwnRunAndTheActiveClientStays)
{
    xsepabatch b;
    // The IBAN picks the account within each client. Clients 2, 4 and 5 have it under their own
    // bank number, while client 3 has another one and drops out.
    b.cbankiban = kIban;
    b.dfaellig = QDate(2025, 12, 10);
    // Chosen apart from the due date, so that the 2025-12-12 found in the mandate below can come
    // only from the execution date.
    b.dausfuehrung = QDate(2025, 12, 12);
    b.csepapath = out;
    // Announced before the call, because the dialogs come up while the batch is running.
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"))
        .expectProtocol(QStringLiteral("batchsepa.htm"));
    b.batchcreatesepafiles();
    EXPECT_EQ(b.nmancount, 5);
    // Clients 1, 2, 4 and 5 are opened; client 3 is left out before that, for want of an account.
    EXPECT_EQ(opened, 4) << "only the clients with a complete account, client 4's BIC from the directory";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(currentSession(), &session);
    EXPECT_EQ(appContext().clientNumber(), 1);

    // Each run in its client's database, its rows and mandate advanced there.
    EXPECT_EQ(rowsOf(1, QStringLiteral("SELECT sepanr, zahlungen, gesbetrag, banknr FROM sepa")),
              "1|2|100.0000|1");
    // Client 5 also gets run number 1, as each database counts for itself; what differs is the
    // bank number 5 and the sum of 77,00.
    EXPECT_EQ(rowsOf(5, QStringLiteral("SELECT sepanr, zahlungen, gesbetrag, banknr FROM sepa")),
              "1|1|77.0000|5");
    // The payment went from status 0 to 1 and carries the run's number; the W is the kind set on
    // client 5's mandate.
    EXPECT_EQ(rowsOf(5, QStringLiteral("SELECT status, sepanr, lsart FROM szahlung")), "1|1|W");
    EXPECT_EQ(rowsOf(5, QStringLiteral("SELECT letztels FROM smandat")), "2025-12-12");
    EXPECT_EQ(rowsOf(2, QStringLiteral("SELECT count(*) FROM sepa")), "0");
    EXPECT_EQ(rowsOf(4, QStringLiteral("SELECT count(*) FROM sepa")), "0");
    // The lock of each run was freed in its own database.
    EXPECT_EQ(rowsOf(5, QStringLiteral("SELECT trim(lkey), lstat, mnr FROM block")), "SEPA5|0|5");
    EXPECT_EQ(b.nsepaanzahl, 3);
    // 10000 cents from client 1 and 7700 from client 5. The count above adds up likewise, 2 + 1 =
    // 3.
    EXPECT_EQ(b.nsepabetrag, Money::fromCents(17700));

    for (const char *client : {"K1", "K5"}) {
        const QString file = QDir(out).filePath(QString::fromLatin1(client) + QStringLiteral("/SEPA-L.XML"));
        ASSERT_TRUE(QFileInfo::exists(file)) << client;
        // An empty string means that the validation found nothing to report; otherwise its text
        // appears in the failure.
        EXPECT_EQ(test::validatePain(file, QStringLiteral("pain.008.001.08")), QString()) << client;
    }
    EXPECT_EQ(test::readPain(QDir(out).filePath(QStringLiteral("K5/SEPA-L.XML"))).nbOfTxs,
              QStringLiteral("1"));

    // The log: one section per client.
    const QString text = log(b);
    EXPECT_TRUE(
        section(text, 1).contains(QStringLiteral("2 Lastschriften mit einem Gesamtbetrag von<br>100,00 € "
                                                 "ausgegeben.")))
        << section(text, 1).toStdString();
    EXPECT_TRUE(section(text, 2).contains(QStringLiteral("Keine fälligen Lastschriften gefunden!")))
        << section(text, 2).toStdString();
    EXPECT_TRUE(section(text, 3).contains(QStringLiteral("<p>Keine Bankverbindung</p>")))
        << section(text, 3).toStdString();
    EXPECT_TRUE(section(text, 4).contains(QStringLiteral("Keine fälligen Lastschriften gefunden!")))
        << section(text, 4).toStdString();
    // A single debit is worded in the singular, unlike client 1's two.
    EXPECT_TRUE(section(text, 5).contains(QStringLiteral("Eine Lastschrift mit einem Betrag von<br>77,00 € "
                                                         "ermittelt.")))
        << section(text, 5).toStdString();
    // Client 3 gets a separator too, although no run was started for it.
    EXPECT_EQ(text.count(QStringLiteral("<hr>")), 5);
}

TEST_F(SepaBatchTest, AKindOtherThanDebitsOrTransfersIsRefused)
{
    // One row per kind, with the nouns and the message that validation has to leave behind.
    // Accepted kinds expect an empty message, the refused one empty nouns.
    const struct
    {
        const char *kind;
        bool ok;
        const char *singular, *plural, *msg;
    } cases[] = {{"L", true, "Lastschrift", "Lastschriften", ""},
                 {"U", true, "Überweisung", "Überweisungen", ""},
                 {"X", false, "", "", "Keine gültige Zahlungsart angegeben!"}};
    for (const auto &c : cases) {
        // A fresh object per row, so nouns or messages of the row before can't make a check pass.
        xsepabatch b;
        b.czahlart = QString::fromLatin1(c.kind);
        EXPECT_EQ(b.validatesepaparameter(), c.ok) << c.kind;
        // Read as UTF-8 because of the umlaut in "Überweisung"; the kinds themselves are plain
        // ASCII.
        EXPECT_EQ(b.csubject, QString::fromUtf8(c.singular)) << c.kind;
        EXPECT_EQ(b.csubjectmz, QString::fromUtf8(c.plural)) << c.kind;
        EXPECT_EQ(b.cmsg, QString::fromUtf8(c.msg)) << c.kind;
    }
    // A refused kind runs over no client.
    xsepabatch b;
    b.czahlart = QStringLiteral("X");
    b.batchcreatesepafiles();
    EXPECT_EQ(opened, 0);
    // With no log file named, the refusal came before the log was begun, not just before the first
    // client.
    EXPECT_TRUE(b.clogfile.isEmpty());
}

// Walks through the pages of the form as a user would; the figures must be the same as in the
// direct run: three debits, 177,00.
TEST_F(SepaBatchTest, TheAssistantRunsOverTheClientsAndShowsTheTotals)
{
    registerSepaForms(formFactory());
    ManagedForm *mf = formFactory().create(QStringLiteral("asssepabatchfile"), {});
    ASSERT_NE(mf, nullptr);
    // Kept in the member at once, so TearDown removes the form even when an ASSERT ends the test
    // early.
    window = dynamic_cast<QWidget *>(mf->object());
    window->resize(640, 460);
    window->show();
    QApplication::processEvents();
    // Looks the label up and reads it on each call, so the same lambda serves before and after a
    // page change.
    const auto label = [this](const char *n) {
        return test::control<QLabel>(window.data(), QString::fromLatin1(n))->text();
    };
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SEPA-XML-Dateien erstellen"));
    EXPECT_EQ(label("lblTitel"), QStringLiteral("Fällige Zahlungen"));
    EXPECT_FALSE(test::control<QWidget>(window.data(), QStringLiteral("cboZahlart"))->isHidden());
    test::renderPng(window, QStringLiteral("sepa_batch_1"));
    test::typeInto(window.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
    test::clickButton(window.data(), QStringLiteral("cmdWeiter"));
    EXPECT_EQ(label("lblTitel"), QStringLiteral("Ausgabeparameter festlegen"));
    test::typeInto(window.data(), QStringLiteral("txtPfad"), out);
    test::renderPng(window, QStringLiteral("sepa_batch_2"));
    // The click on "cmdFertig" runs the entire batch before it returns; the expectations must be
    // in place by then, and the result can be checked directly afterwards.
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"))
        .expectProtocol(QStringLiteral("batchsepa.htm"));
    test::clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_EQ(label("lblTitel"), QStringLiteral("Informationen zur SEPA-Ausgabe"));
    EXPECT_EQ(label("lblStatus"),
              QStringLiteral("3 Lastschriften mit einem Gesamtbetrag von\n177,00 € wurden "
                             "ausgegeben."));
    // The progress display stays at the last client, even though clients 2 to 4 wrote nothing.
    EXPECT_EQ(label("lblEinrichtung"), QStringLiteral("Einrichtung 5 von 5"));
    EXPECT_EQ(label("lblName"), QStringLiteral("Kita 5 Nord"));
    test::renderPng(window, QStringLiteral("sepa_batch_4"));
    EXPECT_EQ(rowsOf(5, QStringLiteral("SELECT count(*) FROM sepa")), "1");
    EXPECT_EQ(rowsOf(1, QStringLiteral("SELECT count(*) FROM sepa")), "1");
    test::clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_TRUE(window.isNull() || window->isHidden());
}

// Follows the files from creation to sending: they're first kept back, may be printed again, and
// reach the central folder only once the box is ticked.
TEST_F(SepaBatchTest, InCentralModeTheContainersOfAllClientsAreSentAfterTheConfirmation)
{
    // The Z in the option is what stands for central mode.
    ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("LZ"));
    app.ctmppath = dir.path() + QStringLiteral("/tmp");
    iniSet(app.sysini, QStringLiteral("SEPA"), QStringLiteral("PAINVersion"), QStringLiteral("3.7"));
    const QString sent = dir.path() + QStringLiteral("/zentral");
    // The folder must exist before anything is copied into it, and it starts empty, so its listing
    // shows exactly what was sent.
    QDir().mkpath(sent);
    iniSet(app.Ini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfadZentral"), sent);
    test::PrintCatcher prints(ctx, dir.path() + QStringLiteral("/reports"));
    ASSERT_TRUE(installShippedLayouts());
    registerSepaForms(formFactory());
    ManagedForm *mf = formFactory().create(QStringLiteral("asssepabatchfile"), {});
    ASSERT_NE(mf, nullptr);
    window = dynamic_cast<QWidget *>(mf->object());
    window->resize(640, 460);
    window->show();
    QApplication::processEvents();
    test::typeInto(window.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
    test::clickButton(window.data(), QStringLiteral("cmdWeiter"));
    // In central mode the user isn't asked for an output path.
    EXPECT_TRUE(test::control<QWidget>(window.data(), QStringLiteral("txtPfad"))->isHidden());
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"))
        .expectProtocol(QStringLiteral("batchsepa.htm"));
    test::clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_EQ(test::control<QLabel>(window.data(), QStringLiteral("lblDatei"))->text(),
              QStringLiteral("Die SEPA-XML-Dateien wurden erstellt."));
    // Only clients 1 and 5 had payments, so there are two sheets, in client order.
    ASSERT_EQ(prints.printed.size(), 2) << "a cover sheet per container";
    // Each sheet names its own client and creditor.
    EXPECT_TRUE(test::PrintCatcher::text(prints.printed.at(0)).contains(QStringLiteral("Kita Sonnenschein")));
    EXPECT_TRUE(test::PrintCatcher::text(prints.printed.at(1)).contains(QStringLiteral("Kita 5 Nord")))
        << test::PrintCatcher::text(prints.printed.at(1)).toStdString();
    test::renderPng(window, QStringLiteral("sepa_batch_4_central"));
    // Leaving with unsent files asks first.
    prompter.expectQuestion(QStringLiteral("noch nicht an Ihre Bank übertragen"), false);
    test::clickButton(window.data(), QStringLiteral("cmdAbbrechen"));
    ASSERT_FALSE(window.isNull() || window->isHidden());

    prompter.expectMessage(QStringLiteral("Bitte bestätigen Sie zuvor"));
    test::clickButton(window.data(), QStringLiteral("cmdSenden"));
    // The refusal must come before any copying: the folder is still empty.
    EXPECT_TRUE(QDir(sent).entryList(QDir::Files).isEmpty());
    // The cover sheets of both clients' runs again.
    prompter.expectQuestion(QStringLiteral("Begleitzettel für diesen SEPA-Lauf wiederholen"), true);
    test::clickButton(window.data(), QStringLiteral("cmdBegleitzettel"));
    // Two sheets from the run and the same two again.
    EXPECT_EQ(prints.printed.size(), 4);
    test::control<QCheckBox>(window.data(), QStringLiteral("chkBestaetigt"))->setChecked(true);
    // Set up before the click, since the modal dialog holds the click until it's answered.
    test::whenModal([](QWidget *w) { test::clickButton(w, QStringLiteral("cmdOK")); });
    test::clickButton(window.data(), QStringLiteral("cmdSenden"));
    // Sorting by name puts the four-digit client number 0001 before 0005, which makes the two
    // index checks below reliable.
    const QStringList files = QDir(sent).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(u',').toStdString();
    EXPECT_TRUE(files.at(0).contains(QStringLiteral(".DIDI.0001-"))) << files.at(0).toStdString();
    EXPECT_TRUE(files.at(1).contains(QStringLiteral(".DIDI.0005-"))) << files.at(1).toStdString();
    EXPECT_EQ(rowsOf(1, QStringLiteral("SELECT status FROM sepa WHERE parentnr = 0")), "übertragen");
    EXPECT_EQ(rowsOf(5, QStringLiteral("SELECT status FROM sepa WHERE parentnr = 0")), "übertragen");
    EXPECT_EQ(test::control<QPushButton>(window.data(), QStringLiteral("cmdSenden"))->text(),
              QStringLiteral("Datei wurde übertragen"));
    // Sent: "Beenden" closes without a question.
    test::clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_TRUE(window.isNull() || window->isHidden());
}

} // namespace
} // namespace kita
