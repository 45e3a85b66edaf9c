// The agreement batches worked through their forms on 30 children with agreements: new
// agreements from a template for the marked children, and ending the marked agreements
// with copies that take the later vouchers along. Each batch is one transaction under the
// month locks: a write that fails at the 20th child leaves all 30 as before and names the
// child, and a month being billed elsewhere refuses the batch.

#include "billingfixture.h"
#include "data/boenv.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/lock.h"
#include "data/session.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <memory>

namespace kita::test {
namespace {

// Drives the batch forms as a user would. A test marks records with mark(), tells the prompter
// which questions and messages to expect, and then calls run(), which opens the form on the cursor
// C_MARKED and works it while it is modal. Results are read back with rows() or all(), and the
// batch's report with protocol(). The expectations have to be set before run(), since the prompts
// come up while it is blocked in the form.
class FeeBatches : public ClientFixture
{
protected:
    // The fixed day keeps the dates that the forms propose stable: with 20 March 2025 as today,
    // new agreements start on 01.09.2025 and ending proposes 31.08.2025, without a test typing
    // either.
    FeeBatches()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 20)).client(QStringLiteral("K01"), 1).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(fixture.seed(30)) << fixture.error.toStdString();
        // Two templates in different schemes. The first appears in the forms as 'Krippe -
        // Standard' and brings fee types 301 and 302; the second appears as 'Kindergarten - Nur
        // Essen' and brings 302 alone, its second fee type being 0.
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.bvorlage (idnr, bsmanr, bez, bartnr1, bartnr2, mnr) VALUES "
                           "(1, 2, 'Standard', 301, 302, 1), (2, 1, 'Nur Essen', 302, 0, 1)")))
            << db().lastError().toStdString();
        registerFeeForms(factory);
        // The factory set before is kept for TearDown. The one installed here is a member of the
        // fixture, and formsRegistry() would otherwise go on pointing to it after the fixture is
        // gone.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        // With an interval of 0, Qt doesn't join keys pressed in quick succession into one search
        // text.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Checked here for every test of the fixture, so a prompt that the prompter counts as
        // unexpected fails a test that doesn't look for it itself.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        formsRegistry().setFactory(saved);
        ClientFixture::TearDown();
    }
    // Fills C_MARKED from a select that has to name its column n_id, as the forms are given just
    // the cursor's name. An earlier cursor is dropped first, so a test can mark again for its next
    // case. A failed assertion leaves this helper, not the test that called it.
    void mark(const char *select)
    {
        if (cursor::exists(db(), QStringLiteral("C_MARKED")))
            cursor::drop(db(), QStringLiteral("C_MARKED"));
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("C_MARKED"), QString::fromUtf8(select)));
    }
    // Chooses a row with the Down key, so that the form reacts as it does to a user. The search
    // goes downwards from the current row, so a row above it isn't found. The loop ends after
    // count() + 1 presses, four for a box of three rows, and a missing row then fails the
    // assertion instead of looping on.
    static void pick(QWidget *w, const QString &row, const QString &name = QStringLiteral("cboVorlage"))
    {
        auto *box = control<QComboBox>(w, name);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        for (int i = 0; i <= box->count() && box->currentText() != row; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), row);
    }
    // The text of the protocol shown last.
    QString protocol()
    {
        // The protocol prompt carries the path of a file as its text, so this has to be called
        // while that prompt is still the last one and after at least one was shown. A file that
        // can't be opened gives an empty string, on which the contains() checks fail.
        QFile f(prompter.prompts().last().text);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    QStringList all()
    {
        // The picture of the store that the tests compare before and after a refused batch. The
        // left join keeps agreements and vouchers without positions in it, and the fixed order
        // makes two pictures comparable as lists.
        return rows(
            "SELECT b.bgnr, b.kindnr, b.bvnr, b.bsmanr, b.gueltigvon, b.gueltigbis, b.bstatus, p.bartnr, "
            "p.pstatus, p.ebetrag "
            "FROM main.bbeleg b LEFT JOIN main.bpos p ON p.parentnr = b.bgnr ORDER BY b.bgnr, p.lfdnr");
    }
    // Runs the form on the marked records; act fills it and presses the run button.
    void run(const char *form, const std::function<void(QWidget *)> &act)
    {
        bool shown = false;
        // Has to be set up before doform(), which returns once the modal form has closed. If no
        // form comes up, shown stays false and the check below reports it.
        whenModal([&](QWidget *w) {
            shown = true;
            act(w);
            // A form that refused its input is still open here. Without the cancel it would stay
            // modal and doform() wouldn't return. If act has already closed the form, there is
            // nothing to cancel.
            if (QApplication::activeModalWidget() == w)
                clickButton(w, QStringLiteral("cmdCancel"));
        });
        registry.doform(QString::fromLatin1(form), {Value(QStringLiteral("C_MARKED"))});
        EXPECT_TRUE(shown);
        // What is still pending was expected but not shown, for example a question the form
        // skipped.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void createFromStandard()
    {
        run("frmbatchcreatebv", [&](QWidget *w) {
            pick(w, QStringLiteral("Krippe - Standard"));
            clickButton(w, QStringLiteral("cmdOK"));
        });
    }

    BillingFixture fixture;
    FormFactory factory;
    FormFactory *saved = nullptr;
    // Declared after factory because members are built in the order of their declaration and this
    // one takes the factory's address.
    FormsRegistry registry{&factory};
};

TEST_F(FeeBatches, NewAgreementsFromTheTemplateForThe30MarkedChildren)
{
    mark("SELECT kindnr AS n_id FROM main.kind ORDER BY kindnr");
    prompter
        .expectQuestion(
            QStringLiteral("Möchten Sie wirklich für alle markierten Kinder eine Beitragsvereinbarung "
                           "mit dem Schema 'Krippe - Standard', beginnend zum 01.09.2025, anlegen?"),
            true)
        .expectProtocol();
    // No date is typed, so the 01.09.2025 in the question is the form's own proposal.
    createFromStandard();
    // Child 7 leaves in March, child 15 already has a Krippe agreement from September.
    const QStringList made = rows("SELECT kindnr, bsmanr, gueltigvon, gueltigbis FROM main.bbeleg WHERE "
                                  "gueltigvon = '2025-09-01' ORDER BY kindnr");
    // 30 marked children less the two refused ones, 7 and 15, make 28. The protocol has to report
    // the same number. The assertion is fatal because first() needs a row.
    ASSERT_EQ(made.size(), 28) << made.join(u'\n').toStdString();
    EXPECT_EQ(made.first(), QStringLiteral("1|2|2025-09-01|"));
    EXPECT_FALSE(made.contains(QStringLiteral("7|2|2025-09-01|")));
    EXPECT_FALSE(made.contains(QStringLiteral("15|2|2025-09-01|")));
    // Each with the template's fee types priced at the child's category 4.
    EXPECT_EQ(rows("SELECT b.kindnr, p.lfdnr, p.bartnr, p.ebetrag FROM main.bpos p JOIN main.bbeleg b ON "
                   "p.parentnr = b.bgnr WHERE b.gueltigvon = '2025-09-01' AND b.kindnr IN (1, 30) ORDER BY "
                   "b.kindnr, p.lfdnr"),
              (QStringList{"1|1|301|130.0000", "1|2|302|3.5000", "30|1|301|130.0000", "30|2|302|3.5000"}));
    // The local name hides the method of the same name, hence this->.
    const QString protocol = this->protocol();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Es wurden 28 Beitragsvereinbarungen angelegt.")));
    EXPECT_TRUE(protocol.contains(QStringLiteral("Anna Kind07: Das Kind tritt bereits zum 15.03.2025 aus der "
                                                 "Einrichtung aus. Keine Beitragsvereinbarung "
                                                 "angelegt.")));
    EXPECT_TRUE(protocol.contains(
        QStringLiteral("Anna Kind15: Es existiert bereits eine Vereinbarung zum 01.09.2025.")));
}

TEST_F(FeeBatches, AFailingWriteAtThe20thChildLeavesAll30AsBeforeAndNamesIt)
{
    mark("SELECT kindnr AS n_id FROM main.kind ORDER BY kindnr");
    // The trigger refuses one insert in the middle of the batch. The children are marked in the
    // order of their numbers, so agreements for children before the 20th are there to be rolled
    // back.
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TRIGGER main.stop20 BEFORE INSERT ON bbeleg WHEN NEW.kindnr = 20 "
                                 "BEGIN SELECT RAISE(ABORT, 'Testsperre Kind 20'); END")));
    const QStringList before = all();
    // Three prompts follow the question, in this order: the agreement's own message about the
    // failed save, the batch's message that names the child, and the protocol.
    prompter.expectQuestion(QStringLiteral("Möchten Sie wirklich"), true)
        .expectMessage(QStringLiteral("konnte nicht gespeichert werden.\rEs wurde nichts gespeichert."))
        .expectMessage(QStringLiteral("Bei Anna Kind20 ist ein Fehler aufgetreten"))
        .expectProtocol();
    createFromStandard();
    // Compares positions along with agreements, so a position left behind by the rollback would
    // show as well.
    EXPECT_EQ(all(), before);
    // The store's own text stays in the log.
    for (const QString &m : prompter.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("Testsperre"))) << m.toStdString();
    EXPECT_EQ(prompter.messages().last(),
              QStringLiteral("Bei Anna Kind20 ist ein Fehler aufgetreten: Beitragsvereinbarung konnte nicht "
                             "gespeichert werden.\n\nEs wurden keine Änderungen gespeichert."));
    // The protocol is shown after a failure too, and it must not count the agreements that were
    // rolled back.
    EXPECT_TRUE(protocol().contains(QStringLiteral("Es wurden keine Beitragsvereinbarungen angelegt!")));
}

TEST_F(FeeBatches, AMonthBeingBilledElsewhereRefusesTheBatch)
{
    mark("SELECT kindnr AS n_id FROM main.kind ORDER BY kindnr");
    // Another workstation bills October 2025.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.block (lkey, lstat, ldat, mnr, usernr) VALUES "
                                         "('BA202510', 1, '2025-03-20 09:00:00', 1, 8)")));
    // Taken after the foreign lock is in place. The key is BA followed by year and month, so
    // BA202510 stands for October 2025, a month after the agreements' start on 01.09.2025: the
    // batch has to mind later months too, not just the first.
    const QStringList before = all();
    prompter.expectQuestion(QStringLiteral("Möchten Sie wirklich"), true)
        .expectMessage(QStringLiteral("da der Monat 10/2025"));
    createFromStandard();
    EXPECT_EQ(all(), before);
    // The other workstation's lock is still held, so the batch has not taken it over or cleared
    // it. That it is the one row left shows that the batch keeps no lock of its own after the
    // refusal.
    EXPECT_EQ(rows("SELECT lkey, lstat FROM main.block ORDER BY lkey"), QStringList{"BA202510|1"});
}

// Child process of the test below: bills October 2025, that is takes its month lock, says
// so, and waits to be killed.
TEST(FeeBatchesChild, DISABLED_HoldOctober)
{
    // The folder comes from the parent test through the environment. Started without it, the test
    // fails at once instead of opening some other store.
    const QString folder = qEnvironmentVariable("KITA_BATCH_DIR");
    ASSERT_FALSE(folder.isEmpty());
    SimpleContext c;
    c.setClient(QStringLiteral("K01"), 1);
    ScopedAppContext sc(&c);
    ScriptedPrompter p;
    ScopedPrompter sp(&p);
    // Another user than in the parent process, so that the lock belongs to someone else.
    setBoUser(8);
    Session s;
    ASSERT_TRUE(s.open(folder + QStringLiteral("/client"), folder + QStringLiteral("/system")));
    ScopedSession use(&s);
    xlock lock;
    // The lock has to be held before the file below appears, since the parent takes that file as
    // the sign to start its batch.
    ASSERT_TRUE(lock.set(QStringLiteral("BA202510"), QString(), true));
    QFile held(folder + QStringLiteral("/held"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.close();
    // Waits up to 1200 times 100 ms, that is two minutes, with lock and session still in scope.
    // The parent normally kills the process earlier; the limit ends it if the parent is gone.
    for (int i = 0; i < 1200 && !QFile::exists(folder + QStringLiteral("/never")); ++i)
        QThread::msleep(100);
}

TEST_F(FeeBatches, AMonthBeingBilledByAnotherProgramRefusesTheBatch)
{
    mark("SELECT kindnr AS n_id FROM main.kind ORDER BY kindnr");
    const QStringList before = all();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KITA_BATCH_DIR"), dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program again. The flag is needed because GoogleTest skips tests named
    // DISABLED_, and the filter keeps the child to that one test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=FeeBatchesChild.DISABLED_HoldOctober")});
    // Waits up to 600 times 100 ms, that is one minute, for the child's file, and stops early if
    // the child has ended. waitForFinished() serves as the pause and also keeps the process state
    // up to date.
    for (int i = 0;
         i < 600 && !QFile::exists(dir.file(QStringLiteral("held"))) && child.state() != QProcess::NotRunning;
         ++i)
        child.waitForFinished(100);
    // Without the file it isn't certain that the lock is held, and the batch would prove nothing.
    // The child's output, with its error channel merged in, tells why it failed.
    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("held")))) << child.readAll().toStdString();
    prompter.expectQuestion(QStringLiteral("Möchten Sie wirklich"), true)
        .expectMessage(QStringLiteral("da der Monat 10/2025"));
    createFromStandard();
    // Not before the form has run: the lock has to be held by a living process while the batch
    // asks for it.
    child.kill();
    child.waitForFinished();
    EXPECT_EQ(all(), before);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(FeeBatches, TheInputChecksKeepTheFormOpen)
{
    mark("SELECT kindnr AS n_id FROM main.kind ORDER BY kindnr");
    // Each case types one date at or beyond a limit. 01.09.2025 is the proposed start itself, so
    // an end on the start day is refused too. 01.09.2036 lies eleven years after the start,
    // against the 31.08.2035 that is accepted further down.
    const struct
    {
        const char *form, *field, *typed, *message;
    } cases[] = {
        {"frmbatchcreatebv", "txtGueltigBis", "01.09.2025",
         "Das Enddatum der Gültigkeit kann nicht vor dem Beginndatum sein!"},
        {"frmbatchcreatebv", "txtGueltigBis", "01.09.2036",
         "Das gewählte Ende der Gültigkeit kann nicht gesetzt"},
        {"frmbatchfolgebv", "txtEndDate", "01.01.2027", "Das gewählte Enddatum kann nicht gesetzt werden!"},
    };
    for (const auto &c : cases) {
        prompter.expectMessage(QString::fromUtf8(c.message));
        // The marks are child numbers here, although frmbatchfolgebv works on agreement numbers.
        // That does no harm as long as its case is stopped at the input check.
        run(c.form, [&](QWidget *w) {
            if (QString::fromLatin1(c.form) == u"frmbatchcreatebv")
                pick(w, QStringLiteral("Krippe - Standard"));
            typeInto(w, QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
            clickButton(w, QStringLiteral("cmdOK"));
            // The form has to be the active one again after the message, so the user can correct
            // the date. run() then cancels it.
            EXPECT_EQ(QApplication::activeModalWidget(), w) << c.message;
        });
    }
    // Ten years ahead is still accepted.
    prompter.expectQuestion(QStringLiteral("endend zum 31.08.2035, anlegen?"), true).expectProtocol();
    run("frmbatchcreatebv", [&](QWidget *w) {
        pick(w, QStringLiteral("Krippe - Standard"));
        typeInto(w, QStringLiteral("txtGueltigBis"), QStringLiteral("31.08.2035"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // 28 agreements with this end, as many as the batch makes without an end date. Children 7 and
    // 15 are left out here too.
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE gueltigbis = '2035-08-31'"), QStringList{"28"})
        << prompter.texts().join(u'\n').toStdString();
}

TEST_F(FeeBatches, EndingAtFebruaryIsRefusedWhereMarchIsBilledUnlessACopyTakesTheVouchers)
{
    // The condition on btyp keeps the monthly vouchers out, which are stored in the same table as
    // the agreements.
    mark("SELECT bgnr AS n_id FROM main.bbeleg WHERE btyp = 'V' ORDER BY bgnr");
    prompter
        .expectQuestion(
            QStringLiteral("Möchten Sie wirklich alle markierten Beitragsvereinbarungen zum 28.02.2025 "
                           "beenden?"),
            true)
        .expectProtocol();
    run("frmbatchfolgebv", [&](QWidget *w) {
        typeInto(w, QStringLiteral("txtEndDate"), QStringLiteral("28.02.2025"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_TRUE(protocol().contains(QStringLiteral(
        "Anna Kind11: Die gewählte Vereinbarung kann nicht zum 28.02.2025 abgeschlossen werden, weil "
        "bis zum März 2025 Belege abgerechnet sind.")));
    // 30 agreements less that of child 11. The agreement of child 7, seeded with an end on
    // 31.03.2025, is among the 29, so an end is moved forward when the new one is earlier.
    EXPECT_EQ(rows("SELECT count(*) FROM main.bbeleg WHERE btyp = 'V' AND gueltigbis = '2025-02-28'"),
              QStringList{"29"})
        << protocol().toStdString() << prompter.texts().join(u'\n').toStdString();
    // The open March vouchers of the ended agreements went with their end; the billed one stays.
    EXPECT_EQ(rows("SELECT bgnr, bvnr FROM main.bbeleg WHERE btyp = 'B' ORDER BY bgnr"),
              QStringList{"3011|1011"});

    // Child 11's agreement ends with a copy from March that takes the billed voucher.
    mark("SELECT 1011 AS n_id");
    prompter.expectQuestion(QStringLiteral("und eine Kopie gültig ab 01.03.2025 anlegen?"), true)
        .expectProtocol();
    run("frmbatchfolgebv", [&](QWidget *w) {
        typeInto(w, QStringLiteral("txtEndDate"), QStringLiteral("28.02.2025"));
        // The order of the clicks matters. Asking for follow-ups changes the caption of the run
        // button, and chkMoveBelege stays hidden until chkCopy is ticked.
        clickButton(w, QStringLiteral("chkFolgeBV"));
        EXPECT_EQ(button(w, QStringLiteral("cmdOK"))->text(),
                  QStringLiteral("Folgebeitragsvereinbarungen anlegen"));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("chkMoveBelege"))->isVisible());
        clickButton(w, QStringLiteral("chkCopy"));
        clickButton(w, QStringLiteral("chkMoveBelege"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The old agreement closes on 28 February and the copy goes on from 1 March with an open end,
    // with the same two fee types at the same prices. No day is left out or covered twice.
    EXPECT_EQ(rows("SELECT b.kindnr, b.gueltigvon, b.gueltigbis, p.bartnr, p.ebetrag FROM main.bbeleg b JOIN "
                   "main.bpos p ON p.parentnr = b.bgnr WHERE b.btyp = 'V' AND b.kindnr = 11 ORDER BY b.bgnr, "
                   "p.lfdnr"),
              (QStringList{"11|2024-09-01|2025-02-28|301|130.0000", "11|2024-09-01|2025-02-28|302|3.5000",
                           "11|2025-03-01||301|130.0000", "11|2025-03-01||302|3.5000"}));
    // The copy's number is given by the store, so the query compares the voucher's bvnr with it
    // and yields 1 if they match.
    EXPECT_EQ(
        rows("SELECT v.bvnr = c.bgnr FROM main.bbeleg v, main.bbeleg c WHERE v.bgnr = 3011 AND c.kindnr = 11 "
             "AND c.btyp = 'V' AND c.gueltigvon = '2025-03-01'"),
        QStringList{"1"});
    EXPECT_TRUE(protocol().contains(
        QStringLiteral("Anna Kind11: Folgevereinbarung ab dem 01.03.2025 wurde angelegt.")));
}

// Ending at February with an agreement's billed months, or its open vouchers after the end,
// unread while the store stays readable: taken for none, the agreement would end before its
// billed March or leave its open March voucher to be billed after its end. The batch stops
// whole, names the child once, and every agreement and voucher stays.
TEST_F(FeeBatches, EndingWithAnAgreementsVouchersUnreadChangesNothingAndNamesTheChildOnce)
{
    // piece is a part of the SQL text by which the read to be cut off is found, and agreement
    // narrows it to one record. Child 11 has the billed March voucher and child 9 an open one, so
    // each case hits a read whose loss would matter.
    const struct
    {
        const char *read, *piece, *agreement, *child;
    } cases[] = {
        {"the billed months", "b.bstatus = 'A' OR b.bstatus = 'T'", "1011", "Anna Kind11"},
        {"the open vouchers after the end", "b.bstatus <> 'A' AND b.bstatus <> 'T'", "1009", "Anna Kind09"},
    };
    // Taken once for both cases. That works because a stopped batch has to leave the store as it
    // was, so the second case starts from the same state.
    const QStringList before = all();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read);
        mark("SELECT bgnr AS n_id FROM main.bbeleg WHERE btyp = 'V' ORDER BY bgnr");
        prompter.expectQuestion(QStringLiteral("zum 28.02.2025 beenden?"), true)
            .expectMessage(QStringLiteral("Bei ") + QString::fromLatin1(c.child) +
                           QStringLiteral(" ist ein Fehler aufgetreten"))
            .expectProtocol();
        // The prompter goes on collecting messages over the cases. Counting from here separates
        // those of this run.
        const qsizetype shown = prompter.messages().size();
        {
            // The block limits the cut to the form's run, so that all() afterwards reads with the
            // cut gone.
            ReadCutOff cut(session, c.piece, c.agreement);
            run("frmbatchfolgebv", [&](QWidget *w) {
                typeInto(w, QStringLiteral("txtEndDate"), QStringLiteral("28.02.2025"));
                clickButton(w, QStringLiteral("cmdOK"));
            });
            // Tells that the cut was really met. If the wording of the batch's query changes,
            // piece no longer fits and this check says so.
            EXPECT_TRUE(cut.done()) << "the read was not met";
        }
        const QStringList told = prompter.messages().mid(shown);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().contains(QStringLiteral("nicht gelesen werden")))
            << told.first().toStdString();
        EXPECT_TRUE(told.first().endsWith(QStringLiteral("Es wurden keine Änderungen gespeichert.")))
            << told.first().toStdString();
        EXPECT_EQ(all(), before);
    }
}

// What an agreement is made from unread while the store stays readable: its child, its
// scheme's fee months, its payer, its template, or the template's scheme that finds an
// agreement already there. Taken for none or twelve, agreements would be written without them, priced on a
// guess or made twice. An agreement itself unread, the batches over its vouchers would go on
// without it, and the batches that change it would pass over it. The batch stops whole, tells
// it once (naming the child where one was met), and every agreement and voucher stays.
TEST_F(FeeBatches, ABatchWithWhatAnAgreementNeedsUnreadChangesNothingAndTellsItOnce)
{
    const auto create = [](QWidget *w) {
        pick(w, QStringLiteral("Krippe - Standard"));
        clickButton(w, QStringLiteral("cmdOK"));
    };
    // The follow-up has to be asked for first, then a template chosen for it.
    const auto followUp = [](QWidget *w) {
        clickButton(w, QStringLiteral("chkFolgeBV"));
        pick(w, QStringLiteral("Kindergarten - Nur Essen"));
        clickButton(w, QStringLiteral("cmdOK"));
    };
    const QString months = QStringLiteral("Das Beitragsschema der Vereinbarung konnte nicht gelesen werden.");
    // Unread, the child has no name to be told by; nor has an agreement unread.
    const QString childUnread = QStringLiteral("Das Kind konnte nicht gelesen werden.");
    const QString agreementUnread = QStringLiteral("Die Beitragsvereinbarung konnte nicht gelesen werden.");
    const char *const agreement = "b.gueltigvon, b.gueltigbis, b.kindnr";
    // An agreement read whole for its change: its positions are part of it.
    const char *const positions = "p.bpnr, p.vpnr, p.ptyp";
    // Makes the action for the forms that differ just in the fee type to choose. The pointer is
    // captured by value and refers to a string literal, so it stays valid after this function has
    // returned.
    const auto withFeeType = [](const char *type) {
        return [type](QWidget *w) {
            pick(w, QString::fromUtf8(type), QStringLiteral("cboBArt1"));
            clickButton(w, QStringLiteral("cmdOK"));
        };
    };
    // question is null for forms that run without asking. skip is the number of matching reads let
    // through before the cut, so that a failure can also come when the batch is already under way.
    // said has to appear in the one message shown.
    const struct
    {
        const char *batch, *form, *question, *piece;
        int skip;
        QString said;
        std::function<void(QWidget *)> act;
    } cases[] = {
        {"new agreements' fee months", "frmbatchcreatebv", "Möchten Sie wirklich", "s.monate", 5, months,
         create},
        {"new agreements' payer", "frmbatchcreatebv", "Möchten Sie wirklich", "e.adrnr, e.beitrzahl", 5,
         QStringLiteral("Der Beitragszahler oder die Vorlage der Vereinbarung konnte nicht gelesen werden."),
         create},
        {"new agreements' template", "frmbatchcreatebv", "Möchten Sie wirklich", "SELECT v.*", 5,
         QStringLiteral("Der Beitragszahler oder die Vorlage der Vereinbarung konnte nicht gelesen werden."),
         create},
        {"the template's scheme", "frmbatchcreatebv", "Möchten Sie wirklich", "SELECT v.bsmanr", 0,
         QStringLiteral("Die Daten konnten nicht gelesen werden."), create},
        {"ending", "frmbatchfolgebv", "zum 31.08.2025 beenden?", "s.monate", 3, months,
         [](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); }},
        {"the follow-ups' fee months", "frmbatchfolgebv", "Folgevereinbarung mit dem Schema", "s.monate", 4,
         months, followUp},
        {"the follow-ups' template", "frmbatchfolgebv", "Folgevereinbarung mit dem Schema", "SELECT v.*", 2,
         QStringLiteral("Die Vorlage der Folgevereinbarung konnte nicht gelesen werden."), followUp},
        {"new agreements' child", "frmbatchcreatebv", "Möchten Sie wirklich", "k.name, k.vorname, k.austrdat",
         5, childUnread, create},
        {"the ended agreement's child", "frmbatchfolgebv", "zum 31.08.2025 beenden?",
         "k.name, k.vorname, k.austrdat", 3, childUnread,
         [](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); }},
        {"the vouchers deactivated", "frmDeaktiviereMonatsBeleg", "Möchten Sie wirklich", agreement, 0,
         agreementUnread,
         [](QWidget *w) {
             // The form is left with its own cmdClose after the run, so run() finds it gone and
             // doesn't look for a cancel button.
             clickButton(w, QStringLiteral("cmdDo"));
             clickButton(w, QStringLiteral("cmdClose"));
         }},
        {"the refunds", "frmaddbeitragserstattung", nullptr, agreement, 0, agreementUnread,
         withFeeType("Erstattung")},
        {"the positions appended", "frmaddbeitragsposition", nullptr, agreement, 0, agreementUnread,
         withFeeType("Ausflug")},
        {"the ended agreement's positions", "frmbatchfolgebv", "zum 31.08.2025 beenden?", positions, 0,
         agreementUnread, [](QWidget *w) { clickButton(w, QStringLiteral("cmdOK")); }},
        {"the positions appended to the agreements", "frmaddbeitragsposition", nullptr, positions, 0,
         agreementUnread,
         [](QWidget *w) {
             // Choosing this entry in place of a month directs the new position to the agreements
             // themselves. They are then read whole with their positions, which is the read cut
             // off in this case.
             pick(w, QStringLiteral("Beitragsvereinbarung"), QStringLiteral("cboJMVon"));
             pick(w, QStringLiteral("Ausflug"), QStringLiteral("cboBArt1"));
             clickButton(w, QStringLiteral("cmdOK"));
         }},
    };
    const QStringList before = all();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.batch);
        // New agreements are made for children, so that form gets child numbers. The other forms
        // get the numbers of agreements.
        if (QString::fromLatin1(c.form) == u"frmbatchcreatebv")
            mark("SELECT kindnr AS n_id FROM main.kind ORDER BY kindnr");
        else
            mark("SELECT bgnr AS n_id FROM main.bbeleg WHERE btyp = 'V' ORDER BY bgnr");
        if (c.question)
            prompter.expectQuestion(QString::fromUtf8(c.question), true);
        prompter.expectMessage(c.said);
        // Stopped before its first child, the batch has nothing to protocol.
        const bool early = c.said.startsWith(QStringLiteral("Die Daten"));
        if (!early)
            prompter.expectProtocol();
        // Remembered before the run because the messages of earlier cases are still in the list.
        const qsizetype shown = prompter.messages().size();
        {
            ReadCutOff cut(session, c.piece, nullptr, c.skip);
            run(c.form, c.act);
            EXPECT_TRUE(cut.done()) << "the read was not met";
        }
        const QStringList told = prompter.messages().mid(shown);
        // One failure has to be told once, not again for every marked record or by each layer it
        // passes through. The assertion is fatal because first() is read next.
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().contains(c.said)) << told.first().toStdString();
        if (!early) {
            // How the message opens depends on what could be read. An unread child has no name, so
            // the text says 'Bei Kind '. An unread agreement is told by its number, 1001, since
            // with skip 0 the cut meets the first one marked. In the other cases the child was
            // read and is named.
            const QString who = c.said == childUnread ? QStringLiteral("Bei Kind ")
                                : c.said == agreementUnread
                                    ? QStringLiteral("Bei Beitragsvereinbarung 1001 ist")
                                    : QStringLiteral("Bei Anna Kind");
            EXPECT_TRUE(told.first().startsWith(who) &&
                        told.first().endsWith(QStringLiteral("Es wurden keine Änderungen gespeichert.")))
                << told.first().toStdString();
        }
        EXPECT_EQ(all(), before);
    }
}

TEST_F(FeeBatches, TheAgreementListEndsItsMarkedAgreementsWithoutDrawingOutAnEarlierEnd)
{
    registry.doform(QStringLiteral("dsfBBelege"));
    ASSERT_EQ(registry.count(), 1);
    // Form references count from 1. The pointer takes over the list window, so it is deleted at
    // the end of the test, before the fixture's registry and factory.
    std::unique_ptr<QWidget> list(qobject_cast<QWidget *>(registry.getformreference(1)->object()));
    ASSERT_NE(list, nullptr);
    list->show();
    auto *view = control<QTableView>(list.get(), QStringLiteral("lstList"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 30);
    view->setFocus();
    // Marks all 30 rows in the list itself. C_MARKED isn't used here, which is why the test
    // doesn't go through run().
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    prompter
        .expectMenu(QString(), QStringLiteral("Elternbeitragsvereinbarungen abschließen und ggf. "
                                              "Folgevereinbarungen anlegen"))
        .expectQuestion(QStringLiteral("zum 31.08.2025 beenden?"), true)
        .expectProtocol();
    bool shown = false;
    // Set up before the button is clicked, because menu, batch form and protocol all run inside
    // that one click.
    whenModal([&](QWidget *w) {
        shown = true;
        EXPECT_EQ(button(w, QStringLiteral("cmdOK"))->text(),
                  QStringLiteral("Beitragsvereinbarungen beenden"));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("chkCopy"))->isVisible());
        clickButton(w, QStringLiteral("cmdOK"));
    });
    clickButton(list.get(), QStringLiteral("cmdAktionen"));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The agreement of child 7 already ends on 31.03.2025 and keeps that date, since 31.08.2025
    // would lengthen it. The other 29 get the new end, which adds up to the 30 rows of the list.
    EXPECT_EQ(rows("SELECT gueltigbis, count(*) FROM main.bbeleg WHERE btyp = 'V' GROUP BY gueltigbis"),
              (QStringList{"2025-03-31|1", "2025-08-31|29"}));
    const QString text = protocol();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Anna Kind07: Vereinbarung ist bereits zum 31.03.2025 abgeschlossen.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Es wurden 29 Beitragsvereinbarungen zum 31.08.2025 beendet.")));
}

TEST_F(FeeBatches, AFollowUpFromATemplateTakesTheMainPayerAndNoneForALeavingChild)
{
    // Child 1 stays and child 7 leaves on 15.03.2025, so one run shows a follow-up being made and
    // one being refused.
    mark("SELECT 1001 AS n_id UNION ALL SELECT 1007");
    prompter
        .expectQuestion(
            QStringLiteral("zum 31.08.2025 beenden und jeweils eine Folgevereinbarung mit dem Schema "
                           "'Kindergarten - Nur Essen' anlegen?"),
            true)
        .expectProtocol();
    run("frmbatchfolgebv", [&](QWidget *w) {
        clickButton(w, QStringLiteral("chkFolgeBV"));
        // Pressed on purpose before a template is chosen. The form answers with a message and
        // stays open, so the same action can go on to choose one. That message isn't announced to
        // the prompter but looked up in messages() afterwards.
        clickButton(w, QStringLiteral("cmdOK"));
        pick(w, QStringLiteral("Kindergarten - Nur Essen"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // Child 1 ends with both old positions and gets a follow-up from 01.09.2025 with fee type 302
    // alone, as the template has no other, and with payer 101 and payment type L. Child 7 has no
    // row from September, and its earlier end on 31.03.2025 stays.
    EXPECT_EQ(
        rows(
            "SELECT b.kindnr, b.bsmanr, b.gueltigvon, b.gueltigbis, b.bznr, b.bzzahlart, p.bartnr, p.ebetrag "
            "FROM main.bbeleg b JOIN main.bpos p ON p.parentnr = b.bgnr WHERE b.btyp = 'V' AND b.kindnr IN "
            "(1, 7) ORDER BY b.kindnr, b.gueltigvon, p.lfdnr"),
        (QStringList{"1|1|2024-09-01|2025-08-31|101|L|301|130.0000",
                     "1|1|2024-09-01|2025-08-31|101|L|302|3.5000", "1|1|2025-09-01||101|L|302|3.5000",
                     "7|1|2024-09-01|2025-03-31|107|B|301|130.0000",
                     "7|1|2024-09-01|2025-03-31|107|B|302|3.5000"}));
    // Without a template the form asked for one first.
    EXPECT_EQ(prompter.messages().value(0),
              QStringLiteral("Bitte wählen die ein Schema / eine Vorlage für die Folgevereinbarung aus!"));
    const QString text = protocol();
    EXPECT_TRUE(text.contains(QStringLiteral("Anna Kind07: Das Kind tritt bereits zum 15.03.2025 aus der "
                                             "Einrichtung aus. Keine Folgevereinbarung angelegt.")));
    // The leaving child must not be counted: two agreements are marked, but one follow-up is
    // reported.
    EXPECT_TRUE(text.contains(QStringLiteral("Es wurden 1 Folgevereinbarungen dazu angelegt.")));
}

} // namespace
} // namespace kita::test
