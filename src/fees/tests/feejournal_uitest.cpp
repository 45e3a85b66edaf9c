// The fee journal as a user works it: billed positions marked paid and taken back (never
// those of a voucher with a payment received), the period its reports read, a month's
// vouchers deleted only where nothing was billed; the list of open positions from the
// months already billed.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/feejournal.h"
#include "fees/forms/feeforms.h"
#include "io/officemerge.h"
#include "reports/auswert.h"
#include "reports/hooks.h"
#include "reports/xreport.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/globals.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The run pick hands back the run the test chose.
class RunPick : public xform
{
public:
    // Its one button returns the given run and closes the form. The title has to stay the one that
    // the test using this form passes to whenModalTitled.
    explicit RunPick(const QString &run)
    {
        presetDialog(*this, QStringLiteral("dpfBLauf"), QStringLiteral("Abrechnungslauf auswählen"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *ok = new QPushButton(QStringLiteral("Übernehmen"), this);
        lay->addWidget(ok);
        // run is copied into the lambda, as the constructor's reference may be gone by the time of
        // the click. The result is set before the form closes, because the caller reads it
        // afterwards.
        connect(ok, &QPushButton::clicked, this, [this, run] {
            ureturnvalue = Value(run);
            closeForm();
        });
    }
};

// Each test gets its own factory and registry of forms, four vouchers in different states of
// billing, and a scripted prompter that answers the message boxes. A test queues the expected
// boxes before the click that raises them; TearDown then fails it for a box nobody expected and
// for an answer nobody asked for.
class FeeJournal : public ClientFixture
{
protected:
    FeeJournal() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Voucher 40 (November) billed; 50 (October) billed with a payment received; 60
        // (December) one open and one paid position; 70 (December) open only.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, name, vorname, fname, mnr) VALUES (1, 'Sonne', 'Lea', "
                 "'SONNE LEA', 5), (2, 'Mond', 'Max', 'MOND MAX', 5)",
                 "INSERT INTO main.adressen (adrnr, name, vorname, fname, mnr) VALUES (10, 'Sonne', 'Eva', "
                 "'Sonne Eva', 5), (20, 'Mond', 'Ute', 'Mond Ute', 5)",
                 "INSERT INTO main.beitrart (bartnr, bez, abrart, mnr) VALUES (1, 'Grundbeitrag', 'D', 5)",
                 "INSERT INTO main.blauf (blnr, datum, ausfdatum, mnr) VALUES (7, '2025-11-05', "
                 "'2025-11-05', 5)",
                 "INSERT INTO main.bbeleg (bgnr, btyp, kindnr, bjahr, bmonat, bznr, mnr) VALUES "
                 "(40, 'B', 1, 2025, 11, 10, 5), (50, 'B', 2, 2025, 10, 20, 5), (60, 'B', 1, 2025, 12, 10, "
                 "5), "
                 "(70, 'B', 2, 2025, 12, 20, 5)",
                 "INSERT INTO main.bpos (bpnr, parentnr, ptyp, pstatus, lfdnr, bartnr, text, betragbz, "
                 "abrlaufnr, "
                 "bezahltam, mnr) VALUES (41, 40, 'B', 'A', 1, 1, 'Beitrag Nov', 300000, 7, '', 5), "
                 "(42, 40, 'B', 'A', 2, 1, 'Essen Nov', 600000, 7, '', 5), "
                 "(51, 50, 'B', 'A', 1, 1, 'Beitrag Okt', 300000, 6, '', 5), "
                 "(61, 60, 'B', '', 1, 1, 'Beitrag Dez', 300000, 0, '', 5), "
                 "(62, 60, 'B', 'B', 2, 1, 'Essen Dez', 600000, 8, '2025-12-01', 5), "
                 "(71, 70, 'B', '', 1, 1, 'Beitrag Dez', 300000, 0, '', 5)",
                 "INSERT INTO main.zahleing (zenr, bgnr, kindnr, adrnr, betrag, datum, mnr) VALUES "
                 "(1, 50, 2, 20, 100000, '2025-10-20', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The same factory also goes into the program's registry, so that forms opened through
        // formsRegistry() come from it as well. The former factory is kept, to be put back in
        // TearDown.
        detail::registerPaymentForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // Hooks and factory are program-wide: a right withheld by one test would otherwise hold in
        // the next, and the fixture's own factory is about to be destroyed.
        uiHooks().rightsResolver = nullptr;
        formsRegistry().setFactory(saved);
        // Counted down because a deleted form may leave the registry, which would shift the
        // numbers after it.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens a form and returns its list part, or nullptr if the form refused to open, which shows
    // in a count that has not grown. The new form is the last in the registry, whose numbers start
    // at 1.
    xselectform *open(const QString &name)
    {
        const int before = registry.count();
        registry.doform(name);
        if (registry.count() == before)
            return nullptr;
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (!w)
            return nullptr;
        w->show();
        // The list can be a child of the window or the window itself, so both are tried.
        auto *f = w->findChild<xselectform *>();
        return f ? f : qobject_cast<xselectform *>(w);
    }
    // Searches with the typed criteria; without any the user agrees to list everything.
    void search(xselectform *f, bool withoutCriteria = false)
    {
        if (withoutCriteria)
            prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(f, QStringLiteral("cmdSearch"));
    }
    // The rows as "child|text|status".
    static QStringList rows(const xselectform *f)
    {
        // Cells are read from the model and trimmed, so padding does not matter. Columns 1, 5 and
        // 7 are fixed; a new column ahead of them breaks the comparisons that use rows().
        const QAbstractItemModel *m = f->slm->lstList->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString().trimmed() + u'|' +
                       m->index(r, 5).data().toString().trimmed() + u'|' +
                       m->index(r, 7).data().toString().trimmed();
        return out;
    }
    static void markAll(xselectform *f)
    {
        f->slm->lstList->setFocus();
        QTest::keyClick(f->slm->lstList, Qt::Key_A, Qt::ControlModifier);
    }
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // Index 0 is the billed positions, 1 all positions, 2 the paid ones. In area 2 the payment
    // button takes payments back instead of setting them.
    void chooseArea(xselectform *f, int index)
    {
        auto *area = control<QComboBox>(f, QStringLiteral("cboSuchbereich"));
        ASSERT_TRUE(area);
        area->setCurrentIndex(index);
    }

    // The order of these members matters: ScopedPrompter refers to prompter and registry to
    // factory, and members are destroyed in reverse order, so each user goes before what it uses.
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    FormFactory factory;
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
};

TEST_F(FeeJournal, PaymentIsSetOnBilledPositionsWithoutAPaymentReceivedAndTakenBack)
{
    xselectform *f = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(f, nullptr);
    chooseArea(f, 1); // all positions
    search(f, true);
    ASSERT_EQ(rows(f).size(), 6) << rows(f).join(u'\n').toStdString();
    markAll(f);
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie den Zahlungseingang für alle markierten Positionen setzen?"), true);
    // Prepared before the click below, which returns only after the modal dialog has closed.
    whenModalTitled(QStringLiteral("Zahlungseingang"), [](QWidget *dialog) {
        typeInto(dialog, QStringLiteral("txtDatum"), QStringLiteral("20.12.2025"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
    });
    clickButton(f, QStringLiteral("cmdZahlEingang"));
    // 41 and 42 are billed and get the day. 51 is billed too, but its voucher 50 has a payment
    // received; 61 and 71 were never billed; 62 was already paid and keeps 1 December.
    EXPECT_EQ(
        stored(
            "SELECT bpnr || '|' || pstatus || '|' || coalesce(bezahltam, '') FROM main.bpos ORDER BY bpnr"),
        (QStringList{"41|B|2025-12-20", "42|B|2025-12-20", "51|A|", "61||", "62|B|2025-12-01", "71||"}));
    EXPECT_EQ(rows(f).size(), 6) << "the list is refreshed";

    // Declined: nothing asked further, nothing changed.
    prompter.expectQuestion(QStringLiteral("Zahlungseingang für alle markierten"), false);
    clickButton(f, QStringLiteral("cmdZahlEingang"));

    // The third area takes payments back with the same button.
    auto *pay = control<QPushButton>(f, QStringLiteral("cmdZahlEingang"));
    chooseArea(f, 2);
    EXPECT_EQ(pay->text(), QStringLiteral("Z-Eing.-zurücks."));
    search(f, true);
    EXPECT_EQ(rows(f),
              (QStringList{"SONNE LEA|Beitrag Nov|B", "SONNE LEA|Essen Nov|B", "SONNE LEA|Essen Dez|B"}));
    f->slm->lstList->setFocus();
    // One marked row first, then the remaining two, so both the singular and the plural message
    // appear. That the second round counts two also shows that the first row has left the list.
    f->slm->lstList->selectRow(0);
    prompter.expectConfirmCheck(QStringLiteral("markierten bezahlten Positionen zurücknehmen?"), true)
        .expectMessage(QStringLiteral("1 Position zurückgesetzt!"));
    clickButton(f, QStringLiteral("cmdZahlEingang"));
    markAll(f);
    prompter.expectConfirmCheck(QStringLiteral("zurücknehmen?"), true)
        .expectMessage(QStringLiteral("2 Positionen zurückgesetzt!"));
    clickButton(f, QStringLiteral("cmdZahlEingang"));
    EXPECT_EQ(stored("SELECT bpnr || '|' || pstatus || '|' || coalesce(bezahltam, '') FROM main.bpos "
                     "WHERE bpnr IN (41, 42, 62) ORDER BY bpnr"),
              (QStringList{"41|A|", "42|A|", "62|A|"}));
    chooseArea(f, 0);
    EXPECT_EQ(pay->text(), QStringLiteral("&Zahl. Eingang"));
}

// The open items, open beside the journal, follow a payment set in the journal at once: the
// positions set paid leave the list without a new search there.
TEST_F(FeeJournal, APaymentSetInTheJournalLeavesTheOpenItemsShownBeside)
{
    // Both windows in the program's registry, which tells its forms of the payment.
    const auto shown = [](const QString &name) -> QWidget * {
        formsRegistry().doform(name);
        auto *w =
            qobject_cast<QWidget *>(formsRegistry().getformreference(formsRegistry().count())->object());
        if (w)
            w->show();
        return w;
    };
    QWidget *items = shown(QStringLiteral("dsfOffenePosten"));
    ASSERT_NE(items, nullptr);
    auto *list = control<QTableWidget>(items, QStringLiteral("lstOP"));
    ASSERT_NE(list, nullptr);
    typeInto(items, QStringLiteral("txtVon"), QStringLiteral("01.10.2025"));
    typeInto(items, QStringLiteral("txtBis"), QStringLiteral("31.12.2025"));
    clickButton(items, QStringLiteral("Suchen"));
    // QTableWidget returns nullptr for a cell that was never filled, hence the test before text().
    const auto texts = [list] {
        QStringList out;
        for (int r = 0; r < list->rowCount(); ++r)
            out << (list->item(r, 4) ? list->item(r, 4)->text() : QString());
        return out;
    };
    // Beitrag Okt is still open because only 10,00 of its 30,00 have been received. The unbilled
    // positions 61 and 71 and the paid 62 are not listed.
    ASSERT_EQ(texts(), (QStringList{"Beitrag Okt", "Beitrag Nov", "Essen Nov"}));
    QWidget *journal = shown(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(journal, nullptr);
    auto *f = journal->findChild<xselectform *>();
    if (!f)
        f = qobject_cast<xselectform *>(journal);
    ASSERT_NE(f, nullptr);
    chooseArea(f, 1); // all positions
    search(f, true);
    markAll(f);
    prompter.expectQuestion(
        QStringLiteral("Wollen Sie den Zahlungseingang für alle markierten Positionen setzen?"), true);
    whenModalTitled(QStringLiteral("Zahlungseingang"), [](QWidget *dialog) {
        typeInto(dialog, QStringLiteral("txtDatum"), QStringLiteral("20.12.2025"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
    });
    clickButton(f, QStringLiteral("cmdZahlEingang"));
    // These are 41 and 42. Position 51 is marked as well but skipped because of the payment
    // received, which is why Beitrag Okt remains in the list.
    EXPECT_EQ(stored("SELECT count(*) FROM main.bpos WHERE bezahltam = '2025-12-20'"), QStringList{"2"});
    EXPECT_EQ(texts(), QStringList{"Beitrag Okt"}) << "the paid positions leave the open items";
    // TearDown walks the fixture's registry, so windows in the program's registry are closed here,
    // before the factory that made them is taken away.
    EXPECT_TRUE(formsRegistry().closeallforms());
}

// After a billed month the first search area, "Abgerechnete Positionen", lists the billed
// positions, those paid since among them, and the journal's window is wide enough for its
// criteria and buttons.
TEST_F(FeeJournal, TheBilledPositionsAreFoundAndEveryButtonLiesInsideTheWindow)
{
    xselectform *f = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(f, nullptr);
    auto *area = control<QComboBox>(f, QStringLiteral("cboSuchbereich"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->currentText(), QStringLiteral("Abgerechnete Positionen"));
    search(f, true);
    // 62 appears although it is paid, for it was billed in run 8. 61 and 71, with run 0 and no
    // status, stay out.
    EXPECT_EQ(rows(f), (QStringList{"MOND MAX|Beitrag Okt|A", "SONNE LEA|Beitrag Nov|A",
                                    "SONNE LEA|Essen Nov|A", "SONNE LEA|Essen Dez|B"}));
    // The payer's column names the payer, not the child; a paid row shows its day.
    {
        // The two columns are found by their headings, so their numbers may change; in the line
        // they keep their order in the list, day of payment before payer.
        const QAbstractItemModel *m = f->slm->lstList->model();
        QStringList shown;
        for (int r = 0; r < m->rowCount(); ++r) {
            QString line = m->index(r, 1).data().toString().trimmed();
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString head = m->headerData(c, Qt::Horizontal).toString();
                if (head == u"Beitragszahler" || head == u"Bezahlt am")
                    line += u'|' + m->index(r, c).data().toString().trimmed();
            }
            shown << line;
        }
        // The payer comes from the voucher's bznr, 10 for Eva Sonne and 20 for Ute Mond. The
        // middle part stays empty for a position not yet paid.
        EXPECT_EQ(shown, (QStringList{"MOND MAX||Mond Ute", "SONNE LEA||Sonne Eva", "SONNE LEA||Sonne Eva",
                                      "SONNE LEA|01.12.2025|Sonne Eva"}));
    }
    QWidget *window = f->window();
    // Lets waiting layout and resize events run first, because the positions measured below may
    // not be final before that.
    QApplication::processEvents();
    for (QPushButton *b : f->findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(window))
            continue;
        // A button's own position is relative to its parent, so it is mapped to the window before
        // the two rectangles are compared.
        const QRect r(b->mapTo(window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(window->rect().contains(r))
            << b->objectName().toStdString() << " " << r.x() << "+" << r.width() << " in " << window->width();
    }
}

// A voucher paid in full through the payments form shows the payment's day in the journal's
// "Bezahlt am", as a position marked paid in the journal does.
TEST_F(FeeJournal, APositionPaidThroughThePaymentsFormShowsItsDayInTheJournal)
{
    // The fixture's receipt was written without the counter, which would hand out its number.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.zahleing")));
    // The handler runs while doform below keeps the dialog open. It answers yes to the question
    // about the amount still open, for voucher 40 that is 30,00 + 60,00 = 90,00, and saves at the
    // end.
    whenModalTitled(QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *dialog) {
        prompter.expectQuestion(QStringLiteral("Soll für den noch offenen Betrag"), true);
        typeInto(dialog, QStringLiteral("txtDatum"), QStringLiteral("15.12.2025"));
        clickButton(dialog, QStringLiteral("Zahlungseingang setzen"));
        clickButton(dialog, QStringLiteral("Speichern"));
    });
    EXPECT_EQ(registry.doform(QStringLiteral("frmEditZahlungseingang"), {Value(qint64(40))}).toString(),
              QStringLiteral("1"));
    xselectform *f = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(f, nullptr);
    chooseArea(f, 2); // the paid positions
    search(f, true);
    const QAbstractItemModel *m = f->slm->lstList->model();
    QStringList shown;
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == u"Bezahlt am")
                shown << m->index(r, 5).data().toString().trimmed() + u'|' +
                             m->index(r, c).data().toString().trimmed();
    EXPECT_EQ(shown, (QStringList{"Beitrag Nov|15.12.2025", "Essen Nov|15.12.2025", "Essen Dez|01.12.2025"}));
}

// The text of a PDF as poppler reads it, in its layout.
QString pdfText(const QString &pdf)
{
    // The dash makes pdftotext write to standard output. If it does not start or takes more than
    // 30 seconds the text is empty, so a test needs at least one check for text that must be
    // there.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

TEST_F(FeeJournal, TheJournalAndTheOpenPositionsPrintTheirRows)
{
    QTemporaryDir folders;
    // Each of the five folder letters gets its own path in the temporary directory. This comes
    // before the installs and AuswertUpdate, and the directory goes away with the test.
    for (const char *m : {"a", "r", "u", "t", "s"})
        ctx.setFolder(QChar::fromLatin1(*m), folders.filePath(QString::fromLatin1(m)));
    ASSERT_TRUE(installShippedDefinitions());
    ASSERT_TRUE(installShippedLayouts());
    AuswertUpdate(false);
    // As the program prints a list's result.
    uiHooks().listResultReportRunner = [](const QString &request, const QString &cursorName,
                                          const QList<Value> &marked) {
        xreport::Caller c;
        c.list = marked;
        DoReport(request, cursorName, c);
        return true;
    };
    QString pdf;
    // Answers for the print dialog: it sets the export to PDF and returns true, as if the user had
    // confirmed. pdf is captured by reference, so print() can name a new file before each click.
    reportsHooks().reportDialog = [&pdf](xreport &r, QChar) {
        r.lexport = true;
        r.cexpmode = QStringLiteral("PDF");
        r.cexportfile = pdf;
        return true;
    };
    auto print = [&](xselectform *f, const QString &name) {
        pdf = folders.filePath(name);
        clickButton(f, QStringLiteral("cmdDsPrint"));
        return pdfText(pdf);
    };
    xselectform *journal = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(journal, nullptr);
    typeInto(journal, QStringLiteral("txtKind"), QStringLiteral("sonne"));
    search(journal);
    const QString text = print(journal, QStringLiteral("journal.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Beitragsjournal"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Beitrag Nov"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Essen Nov")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sonne Eva")));
    EXPECT_TRUE(text.contains(QStringLiteral("60,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Beitrag Okt"))) << "only the rows found";

    // The list of open positions goes by the vouchers' gueltigvon, which no voucher has been given
    // so far. With a date, voucher 70 and its position of Max Mond fall into the period.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.bbeleg SET gueltigvon = '2025-12-01' WHERE bgnr = 70")));
    xselectform *inbox = open(QStringLiteral("dsfbeitragsinbox"));
    ASSERT_NE(inbox, nullptr);
    // From here on the name open means this text and hides the fixture's open(), so a further form
    // has to be opened above.
    const QString open = print(inbox, QStringLiteral("offen.pdf"));
    EXPECT_TRUE(open.contains(QStringLiteral("Liste noch nicht abgerechneter Positionen")))
        << open.toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("MOND MAX")));
    EXPECT_FALSE(open.contains(QStringLiteral("Essen Nov")));
    // The hooks are program-wide, and reportDialog refers to the local pdf.
    reportsHooks().reportDialog = nullptr;
    uiHooks().listResultReportRunner = nullptr;
}

// The journal found in its form and printed into a spreadsheet, as the print dialog's
// spreadsheet choice writes it: LibreOffice reads its years, months and amounts as numbers and
// the payment day as a date, so that the amounts add up.
TEST_F(FeeJournal, TheJournalPrintedFromItsFormIsASpreadsheetOfNumbersAndDates)
{
    QTemporaryDir folders;
    for (const char *m : {"a", "r", "u", "t", "s"})
        ctx.setFolder(QChar::fromLatin1(*m), folders.filePath(QString::fromLatin1(m)));
    ASSERT_TRUE(installShippedDefinitions());
    ASSERT_TRUE(installShippedLayouts());
    AuswertUpdate(false);
    uiHooks().listResultReportRunner = [](const QString &request, const QString &cursorName,
                                          const QList<Value> &marked) {
        xreport::Caller c;
        c.list = marked;
        DoReport(request, cursorName, c);
        return true;
    };
    const QString xlsx = folders.filePath(QStringLiteral("journal.xlsx"));
    reportsHooks().reportDialog = [&xlsx](xreport &r, QChar) {
        r.lexport = true;
        r.cexpmode = QStringLiteral("XLS");
        r.cexportfile = xlsx;
        return true;
    };
    // Resets the hooks on every way out from here, a failed ASSERT included. Declared after xlsx,
    // it runs before the string the dialog hook refers to is destroyed.
    const auto unhook = qScopeGuard([] {
        reportsHooks().reportDialog = nullptr;
        uiHooks().listResultReportRunner = nullptr;
    });
    xselectform *journal = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(journal, nullptr);
    typeInto(journal, QStringLiteral("txtKind"), QStringLiteral("sonne"));
    search(journal);
    clickButton(journal, QStringLiteral("cmdDsPrint"));
    ASSERT_TRUE(QFileInfo::exists(xlsx));

    const QString soffice = LibreOffice::find();
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice is needed to read the spreadsheet back";
    QTemporaryDir profile, converted;
    QProcess p;
    // A profile of its own keeps this run apart from a LibreOffice the user may have open. The
    // format fods is one plain XML file, so the cells' types can be read as text.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fods"),
                      QStringLiteral("--outdir"), converted.path(), xlsx});
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile f(converted.filePath(QStringLiteral("journal.fods")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
    const QString fods = QString::fromUtf8(f.readAll());
    double sum = 0;
    // Matches cells LibreOffice took for numbers and captures their value; [^>]* keeps the match
    // inside one tag. A year or amount that arrived as text would not match and would make the sum
    // too small.
    static const QRegularExpression cell(QStringLiteral(
        "office:value-type=\"(?:float|currency|percentage)\"[^>]*office:value=\"([-0-9.]+)\""));
    for (auto it = cell.globalMatch(fods); it.hasNext();)
        sum += it.next().captured(1).toDouble();
    // Lea Sonne's billed positions: the November fee of 30,00 and meals of 60,00, the December
    // meals of 60,00 paid on 1 December: three times 2025, the months 11 + 11 + 12 and 150,00.
    EXPECT_DOUBLE_EQ(sum, 3 * 2025 + 34 + 150) << fods.toStdString();
    // The one date is 62's day of payment; the empty days of the two November rows must not become
    // dates.
    EXPECT_EQ(fods.count(QStringLiteral("office:value-type=\"date\"")), 1) << fods.toStdString();
    EXPECT_TRUE(fods.contains(QStringLiteral("office:date-value=\"2025-12-01")));
}

// The journal and the list of open positions are two lists over the positions: each
// prints its own rows, also after the other was opened and closed.
TEST_F(FeeJournal, EachListOverThePositionsPrintsItsOwnRowsAfterTheOtherWasOpenedAndClosed)
{
    QString printed;
    // Instead of printing, the hook counts the rows of the cursor it is given. A cursor that is
    // gone gives its own text, so it is not mistaken for an empty one.
    uiHooks().listResultReportRunner = [&](const QString &, const QString &cursorName, const QList<Value> &) {
        printed =
            cursor::exists(db(), cursorName)
                ? queryRows(db(), QStringLiteral("SELECT count(*) FROM ") + cursor::qualified(cursorName))
                      .join(u',')
                : QStringLiteral("(no cursor)");
        return true;
    };
    const auto windowOf = [](xselectform *f) { return f->window(); };
    // Cleared first, so a click that never reaches the hook gives an empty string and not the
    // count from the last print.
    const auto print = [&](xselectform *f) {
        printed.clear();
        clickButton(f, QStringLiteral("cmdDsPrint"));
        return printed;
    };
    xselectform *journal = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(journal, nullptr);
    typeInto(journal, QStringLiteral("txtKind"), QStringLiteral("sonne"));
    search(journal);
    const int inJournal = journal->slm->nrecords;
    ASSERT_GT(inJournal, 0);
    // The open positions list the months billed so far.
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.bbeleg SET gueltigvon = '2025-12-01' WHERE bgnr = 70")));

    xselectform *inbox = open(QStringLiteral("dsfbeitragsinbox"));
    ASSERT_NE(inbox, nullptr);
    const int inInbox = inbox->slm->nrecords;
    ASSERT_GT(inInbox, 0);
    // If both lists had the same length, a print from the wrong cursor would go unnoticed. Here it
    // is Sonne's three billed positions against one open one.
    ASSERT_NE(inInbox, inJournal);
    EXPECT_NE(inbox->slm->ccursor, journal->slm->ccursor);
    EXPECT_EQ(print(inbox), QString::number(inInbox));
    // The whole window goes, and with it the inbox's list; the journal's cursor has to survive
    // that.
    delete windowOf(inbox);
    EXPECT_EQ(print(journal), QString::number(inJournal));

    inbox = open(QStringLiteral("dsfbeitragsinbox"));
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(print(inbox), QString::number(inbox->slm->nrecords));
    // The same the other way round: this time the list opened first is closed.
    delete windowOf(journal);
    EXPECT_EQ(print(inbox), QString::number(inbox->slm->nrecords));
    uiHooks().listResultReportRunner = nullptr;
}

TEST_F(FeeJournal, APickedRunFiltersTheJournalAndARowLeadsToItsVoucher)
{
    QList<QList<Value>> opened;
    // These two factory entries note the form's name and its parameters and return nullptr, so no
    // window opens. name is captured by value because it changes with each turn of the loop,
    // opened by reference to collect the calls.
    for (const char *name : {"frmkind", "frmEditZahlungseingang"})
        factory.add(QString::fromLatin1(name), [&opened, name](const QList<Value> &params) -> ManagedForm * {
            opened << (QList<Value>{Value(QString::fromLatin1(name))} + params);
            return nullptr;
        });
    registerForm(factory, QStringLiteral("dpfBLauf"),
                 [](const QList<Value> &) -> xform * { return new RunPick(QStringLiteral("7")); });
    xselectform *f = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(f, nullptr);
    auto *dots = control<QPushButton>(f, QStringLiteral("cmdLauf"));
    ASSERT_TRUE(dots);
    whenModalTitled(QStringLiteral("Abrechnungslauf auswählen"),
                    [](QWidget *w) { clickButton(w, QStringLiteral("Übernehmen")); });
    clickButton(f, QStringLiteral("cmdLauf"));
    EXPECT_EQ(control<QLineEdit>(f, QStringLiteral("txtLaufNr"))->text(), QStringLiteral("7"));
    // The pick also fills the period, starting with run 7's date in blauf.
    const QWidget *period = control<QWidget>(f, QStringLiteral("txtBZeitraum"));
    EXPECT_EQ(period->findChild<xdatetextbox *>(QStringLiteral("txtDatumVon"))->value().toDate(),
              QDate(2025, 11, 5));
    // The list follows the pick without a click on the search button. 51 was billed in run 6 and
    // drops out.
    EXPECT_EQ(rows(f), (QStringList{"SONNE LEA|Beitrag Nov|A", "SONNE LEA|Essen Nov|A"}));

    f->slm->lstList->setFocus();
    f->slm->lstList->selectRow(1);
    // The left button leads to the child, with g and the voucher's number as second parameter; the
    // right button leads to the voucher's payments form. Row 1 is Essen Nov of child 1, voucher
    // 40.
    clickButton(f, QStringLiteral("cmdDsEdit"));
    QTest::mouseClick(control<QWidget>(f, QStringLiteral("cmdDsEdit")), Qt::RightButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), (QList<Value>{Value(QStringLiteral("frmkind")), Value(qint64(1)),
                                          Value(QStringLiteral("g40"))}));
    EXPECT_EQ(opened.at(1),
              (QList<Value>{Value(QStringLiteral("frmEditZahlungseingang")), Value(qint64(40))}));
    prompter.expectMessage(QStringLiteral("Beitragspositionen können nicht gelöscht werden!"));
    clickButton(f, QStringLiteral("cmdDsDelete"));
}

TEST_F(FeeJournal, WithoutTheEditRightNothingIsChanged)
{
    // Withholds the letter e and grants the rest; TearDown clears the hook.
    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'e'; };
    xselectform *f = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(f, nullptr);
    search(f, true);
    markAll(f);
    // The refusal comes in place of the question about the marked positions. If the question
    // appeared as well, TearDown would report it as unexpected.
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    clickButton(f, QStringLiteral("cmdZahlEingang"));
    EXPECT_FALSE(control<QPushButton>(f, QStringLiteral("cmdOffenePosten"))->isEnabled());
    EXPECT_EQ(stored("SELECT count(*) FROM main.bpos WHERE pstatus = 'B'"), QStringList{"1"});
}

TEST_F(FeeJournal, ASearchPublishesThePeriodForTheReportsUntilTheFormCloses)
{
    xselectform *f = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(f, nullptr);
    auto *year = control<QComboBox>(f, QStringLiteral("cboBJahr"));
    year->setCurrentText(QStringLiteral("2025"));
    // The blanks around the name are there to show that the published value is trimmed. Year and
    // name count as criteria, so no question about a search without any comes up.
    typeInto(f, QStringLiteral("txtBZahler"), QStringLiteral(" Sonne "));
    search(f);
    auto var = [](const char *name) {
        Value v;
        globals().value(QStringLiteral("dsfBeitragsjournal.") + QLatin1String(name), v);
        return v;
    };
    EXPECT_EQ(var("DatumVon").toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(var("DatumBis").toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(var("Zeitraum").toString(), QStringLiteral("01.01.2025 bis 31.12.2025"));
    EXPECT_EQ(var("BZahler").toString(), QStringLiteral("Sonne"));
    // Sonne's billed positions of 2025: November's two and December's paid one.
    EXPECT_EQ(rows(f).size(), 3) << "the fee year, the payer and the billed area limit the list";
    // Deleting the window ends the form here; the published names must go with it, or a later
    // report could read the period of a closed form.
    delete f->window();
    EXPECT_FALSE(globals().exists(QStringLiteral("dsfBeitragsjournal.DatumVon")));
    EXPECT_FALSE(globals().exists(QStringLiteral("dsfBeitragsjournal.BZahler")));
}

TEST_F(FeeJournal, AMonthsVouchersAreDeletedOnlyWhereNothingWasBilledOrPaid)
{
    xselectform *f = open(QStringLiteral("dsfBeitragsjournal"));
    ASSERT_NE(f, nullptr);
    // A right click on this button starts the deletion of a month; its left click opens the run
    // pick.
    QWidget *dots = control<QWidget>(f, QStringLiteral("cmdLauf"));
    ASSERT_TRUE(dots);
    const QString ask = QStringLiteral("Möchten Sie alle Beitragspositionen eines Monats löschen?");
    const QString month = QStringLiteral("Format 'MM-JJJJ'");
    // Each chain lists the boxes in the order they appear. Month 13 is refused right after the
    // input, and the exchange ends there.
    prompter.expectQuestion(ask, true)
        .expectInput(month, QStringLiteral("13-2025"))
        .expectMessage(
            QStringLiteral("Sie haben keine gültigen Angaben für den Monat und das Jahr gemacht!"));
    QTest::mouseClick(dots, Qt::RightButton);
    prompter.expectQuestion(ask, true)
        .expectInput(month, QStringLiteral("3-2025"))
        .expectMessage(QStringLiteral("Keine Belege für den angegebenen Zeitraum gefunden!"));
    QTest::mouseClick(dots, Qt::RightButton);
    // November holds billed positions only: nothing to delete.
    prompter.expectQuestion(ask, true)
        .expectInput(month, QStringLiteral("11-2025"))
        .expectMessage(QStringLiteral("1 Beitragsbelege mit abgerechneten oder bezahlten Positionen"));
    QTest::mouseClick(dots, Qt::RightButton);
    // December: voucher 70 goes, 60 with its paid position stays.
    prompter.expectQuestion(ask, true)
        .expectInput(month, QStringLiteral("12-2025"))
        .expectConfirm(QStringLiteral("Zu dem angegebenen Zeitraum wurden 1 Beitragsbelege gefunden. 1 "
                                      "Beitragsbelege mit abgerechneten"),
                       true);
    QTest::mouseClick(dots, Qt::RightButton);
    // Voucher 70 is gone together with its position 71. Voucher 60 keeps its open position 61 as
    // well, for one paid position protects the whole voucher.
    EXPECT_EQ(stored("SELECT bgnr FROM main.bbeleg ORDER BY bgnr"), (QStringList{"40", "50", "60"}));
    EXPECT_EQ(stored("SELECT bpnr FROM main.bpos WHERE parentnr IN (60, 70) ORDER BY bpnr"),
              (QStringList{"61", "62"}));

    // Without right 3 the refusal follows the first question, before a month is asked for.
    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'3'; };
    prompter.expectQuestion(ask, true).expectMessage(QStringLiteral("Sie haben keine Berechtigung"));
    QTest::mouseClick(dots, Qt::RightButton);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(FeeJournal, TheListOfOpenPositionsSpansTheBilledMonths)
{
    xselectform *f = open(QStringLiteral("dsfbeitragsinbox"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Liste noch nicht abgerechneter Positionen"));
    // Billed or paid positions from October to December; the vouchers' dates decide.
    const QWidget *period = control<QWidget>(f, QStringLiteral("txtBZeitraum"));
    // October comes from voucher 50 and December from the paid position 62; the span runs from the
    // first day of the one month to the last day of the other.
    EXPECT_EQ(period->findChild<xdatetextbox *>(QStringLiteral("txtDatumVon"))->value().toDate(),
              QDate(2025, 10, 1));
    // Object names are case-sensitive: this field is written with a small b, unlike txtDatumVon.
    EXPECT_EQ(period->findChild<xdatetextbox *>(QStringLiteral("txtDatumbis"))->value().toDate(),
              QDate(2025, 12, 31));
    EXPECT_TRUE(rows(f).isEmpty()) << rows(f).join(u'\n').toStdString();
    ASSERT_TRUE(
        db().exec(QStringLiteral("UPDATE main.bbeleg SET gueltigvon = '2025-12-01' WHERE bgnr = 70")));
    // The preset period counts as a criterion, so the search asks nothing. 61 is open too, but its
    // voucher 60 has been given no gueltigvon.
    search(f);
    EXPECT_EQ(rows(f), QStringList{"MOND MAX|Beitrag Dez|"});
}

TEST_F(FeeJournal, WithoutABilledMonthTheListOfOpenPositionsStaysClosed)
{
    // Clears the status of all positions, the paid 62 included, so neither A nor B is left.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bpos SET pstatus = ''")));
    prompter.expectMessage(QStringLiteral("Es konnten noch keine abgerechneten Monate ermittelt werden."));
    EXPECT_EQ(open(QStringLiteral("dsfbeitragsinbox")), nullptr);
}

// Unread, the billed months are not none: the reader's one box tells it, no second one says
// that nothing was billed.
TEST_F(FeeJournal, WithTheBilledMonthsUnreadTheListOfOpenPositionsStaysClosedToldOnce)
{
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    const qsizetype shown = prompter.messages().size();
    {
        // Makes the read that contains this piece of SQL fail. The text has to match the statement
        // that finds the billed months; done() tells when it no longer does. The inner block ends
        // the cut before the messages are counted.
        ReadCutOff cut(session, "p.pstatus IN ('A', 'B')");
        EXPECT_EQ(open(QStringLiteral("dsfbeitragsinbox")), nullptr);
        EXPECT_TRUE(cut.done()) << "the read was not met";
    }
    EXPECT_EQ(prompter.messages().size() - shown, 1) << prompter.messages().join(u'|').toStdString();
}

TEST_F(FeeJournal, TheBilledSpanStartsAtMostTwoYearsBack)
{
    // Voucher 50 in October 2015 would start the span there; it is cut to 1 January 2023 instead.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET bjahr = 2015 WHERE bgnr = 50")));
    QDate from, to;
    ASSERT_EQ(feejournal::billedspan(ctx.today(), from, to), ReadOutcome::Rows);
    EXPECT_EQ(from, QDate(2023, 1, 1));
    EXPECT_EQ(to, QDate(2025, 12, 31)) << "the paid position of December counts";
    // With voucher 60 out of the calendar the last billed month is November, from voucher 40.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.bbeleg SET bmonat = 13 WHERE bgnr = 60")));
    ASSERT_EQ(feejournal::billedspan(ctx.today(), from, to), ReadOutcome::Rows);
    EXPECT_EQ(to, QDate(2025, 11, 30)) << "a month outside the calendar is no billed month";
}

TEST(FeeJournalRules, ThePeriodTextFollowsTheDates)
{
    // An empty QDate is a date not given. With neither date the year fills the period; an end
    // alone, without a year, gives no text. One whole month, or a start alone, is shown by the
    // month's name, and the start wins over the year 2024. Other pairs are written as two dates,
    // also 1 March to 1 March a year later.
    struct Case
    {
        QDate from, to;
        int year;
        const char *text;
    } cases[] = {
        {{}, {}, 2025, "01.01.2025 bis 31.12.2025"},
        {{2025, 3, 1}, {2025, 3, 31}, 0, "März 2025"},
        {{2025, 3, 1}, {}, 2024, "März 2025"},
        {{2025, 3, 1}, {2025, 4, 2}, 0, "01.03.2025 bis 02.04.2025"},
        {{2024, 3, 1}, {2025, 3, 1}, 0, "01.03.2024 bis 01.03.2025"},
        {{}, {2025, 3, 1}, 0, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(feejournal::period(c.from, c.to, c.year).text, QString::fromUtf8(c.text)) << c.text;
}

TEST(FeeJournalRules, AMonthIsTypedAsMonthDashYear)
{
    // With 2025 passed in, 2006 and 2026 are accepted while 2005 and 2027 are one year too far on
    // either side. Blanks around the parts and a month of one digit are allowed; month 0, month
    // 13, letters and a text without a dash are refused.
    struct Case
    {
        const char *text;
        bool ok;
        int month, year;
    } cases[] = {{"3-2025", true, 3, 2025}, {"03-2026", true, 3, 2026}, {" 12 - 2006 ", true, 12, 2006},
                 {"13-2025", false, 0, 0},  {"0-2025", false, 0, 0},    {"3-2005", false, 0, 0},
                 {"3-2027", false, 0, 0},   {"032025", false, 0, 0},    {"a-2025", false, 0, 0}};
    for (const Case &c : cases) {
        // Compared only where parsing succeeded, so the test sets no rule for what a refused text
        // leaves in them.
        int month = 0, year = 0;
        EXPECT_EQ(feejournal::parsemonth(QString::fromLatin1(c.text), 2025, month, year), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(month, c.month) << c.text;
            EXPECT_EQ(year, c.year) << c.text;
        }
    }
    EXPECT_EQ(feejournal::takebackText(0), QStringLiteral("Keine markierten bezahlten Positionen gefunden!"));
    EXPECT_EQ(feejournal::takebackText(1), QStringLiteral("1 Position zurückgesetzt!"));
    EXPECT_EQ(feejournal::takebackText(3), QStringLiteral("3 Positionen zurückgesetzt!"));
}

} // namespace
} // namespace kita::test
