// The SEPA payment rows as a user works them: a run picked, every row of it put back to due
// with their mandates and its file withdrawn, rows of a run already transferred to the bank
// left alone, and a payment row refused while it is incomplete.

#include "data/clientschema.h"
#include "data/mandef.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/scriptedprompter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The run pick hands back the run the test chose.
class RunPick : public xform
{
public:
    // The run is copied into the click handler, because the button is pressed long after the
    // constructor's reference has gone.
    explicit RunPick(const QString &run)
    {
        // The title has to stay the same as the one pick() waits for; with another title its
        // handler would not find this dialog.
        presetDialog(*this, QStringLiteral("dpfSEPA"), QStringLiteral("SEPA-Lauf auswählen"),
                     Value(QString()));
        auto *lay = new QVBoxLayout(this);
        auto *ok = new QPushButton(QStringLiteral("Übernehmen"), this);
        lay->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this, run] {
            // The result is set before the form closes, so that it is in place for whoever reads
            // it once the dialog has ended.
            ureturnvalue = Value(run);
            closeForm();
        });
    }
};

// Holds a client database with two runs and five payments, a SEPA folder with run 1's file, and a
// form factory of its own. Tests open the payment list with open(), choose a run through pick(),
// and compare what the list shows with what stored() reads from the tables.
class SepaPaymentForms : public ClientFixture
{
protected:
    // Client number 5 is the mnr that every row inserted in SetUp carries.
    SepaPaymentForms()
        : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Run 1 written to a file here, run 2 transferred to the bank.
        for (const char *sql : {
                 "INSERT INTO main.sepa (sepanr, zahlart, ausfdatum, status, dateien, mnr) VALUES "
                 "(1, 'L', '2025-12-01', 'lokal', 'SEPA-L.XML' || char(9) || 'DIDI-20251201-0930-5-1W', 5), "
                 "(2, 'L', '2025-11-01', 'übertragen', '', 5)",
                 "INSERT INTO main.smandat (smnr, adrnr, art, gueltig, letztels, vletztels, referenz, mnr) "
                 "VALUES "
                 "(1, 10, 'W', 1, '2025-12-01', '', 'M1', 5), (2, 11, 'W', 1, '2025-12-01', '2025-11-01', "
                 "'M2', 5), "
                 "(3, 12, '1', 0, '2025-12-01', '', 'M3', 5), (4, 13, 'W', 1, '2025-11-01', '', 'M4', 5)",
                 "INSERT INTO main.szahlung (sznr, name, iban, bic, betrag, verwzw, banknr, zahlart, sepanr, "
                 "status, "
                 "smnr, lsart, ausfdatum, mnr) VALUES "
                 "(11, 'Abel', 'DE02', 'B', 100000, 'Dez', 1, 'L', 1, 1, 1, 'F', '2025-12-01', 5), "
                 "(12, 'Bohr', 'DE02', 'B', 100000, 'Dez', 1, 'L', 1, 1, 2, 'R', '2025-12-01', 5), "
                 "(13, 'Curie', 'DE02', 'B', 100000, 'Dez', 1, 'L', 1, 1, 3, 'O', '2025-12-01', 5), "
                 "(21, 'Dirac', 'DE02', 'B', 100000, 'Nov', 1, 'L', 2, 1, 4, 'F', '2025-11-01', 5), "
                 "(31, 'Euler', 'DE02', 'B', 100000, 'Jan', 1, 'U', 0, 0, 0, '', '', 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // Run 1's file in the client's SEPA folder.
        ctx.setOption(QStringLiteral("sepapfadjemandant"), Value(true));
        // Opening a file for writing does not create its folder, so the folder has to be there
        // first.
        ASSERT_TRUE(QDir().mkpath(sepaFolder()));
        ASSERT_TRUE(setManDef(QStringLiteral("SEPA-PFAD"), QStringLiteral("DEF"), sepaFolder()));
        QFile file(sepaFolder() + QStringLiteral("/SEPA-L.XML"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The MsgId is the same text that run 1's dateien column holds after the tab, behind the
        // file name. Change one and the other has to follow, or the row and the file no longer
        // name the same message.
        file.write("<Document><GrpHdr><MsgId>DIDI-20251201-0930-5-1W</MsgId></GrpHdr></Document>");
        file.close();
        detail::registerSepaPaymentForms(factory);
        // The handler reads pickedRun when the dialog is made, not when it is registered, so each
        // pick() can hand back a different run through this one registration.
        registerForm(factory, QStringLiteral("dpfSEPA"),
                     [this](const QList<Value> &) -> xform * { return new RunPick(pickedRun); });
        // The program-wide registry is pointed at this fixture's factory for the test. The earlier
        // pointer is kept because the factory dies with the fixture, and TearDown has to put the
        // old one back before that.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        formsRegistry().setFactory(saved);
        // Indices start at 1 and are walked downwards, so a form that leaves the registry when it
        // is deleted does not shift the ones still to be visited.
        for (int i = registry.count(); i >= 1; --i)
            if (auto *w = qobject_cast<QWidget *>(registry.getformreference(i)->object()))
                delete w;
        // These two checks close every test: a prompt nobody expected fails it, and so does an
        // expected one that never came. That is why the tests need no check of their own after
        // expectMessage or expectQuestion.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Opens the payment list and returns its select form, which may be a child of the opened
    // window or the window itself. Gives null when the form is no widget or holds no select form,
    // so callers assert on it.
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
    // Runs the pick dialog through to its end. The handler is set up before the click, because the
    // modal dialog appears during the click and has to be answered from there. An empty run stands
    // for a cancelled pick.
    void pick(xselectform *f, const QString &run)
    {
        pickedRun = run;
        whenModalTitled(QStringLiteral("SEPA-Lauf auswählen"),
                        [](QWidget *w) { clickButton(w, QStringLiteral("Übernehmen")); });
        clickButton(f, QStringLiteral("cmdSepaNr"));
    }
    // Reads column 1 of the list in the order shown, so comparing the result checks the order of
    // the rows as well as their number.
    static QStringList names(const xselectform *f)
    {
        const QAbstractItemModel *m = f->slm->lstList->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString().trimmed();
        return out;
    }
    // Marks the rows of these names, as a user does with Ctrl and the mouse.
    static void mark(xselectform *f, const QStringList &which)
    {
        QTableView *v = f->slm->lstList;
        // Without this, rows marked earlier would stay marked, since the selection below only adds
        // to what is there.
        v->clearSelection();
        const QAbstractItemModel *m = v->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (which.contains(m->index(r, 1).data().toString().trimmed()))
                v->selectionModel()->select(m->index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString sepaFolder() const { return dir.path() + QStringLiteral("/sepa"); }
    // The queries join their columns with '|'. In SQLite that gives NULL as soon as one part is
    // NULL, so an expected "31|0|0|" also says that the last column is empty text and not NULL.
    QStringList stored(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    bool resetShown(const xselectform *f) const
    {
        // Asks for the button's own hidden state, which counts only after open() has shown the
        // window.
        return !control<QWidget>(f, QStringLiteral("cmdReset"))->isHidden();
    }

    QString pickedRun;
    // The order of these members matters: the prompter comes before the scope that points to it,
    // and the factory before the registry that uses it, so each is destroyed after its user.
    ScriptedPrompter prompter;
    ScopedPrompter scoped{&prompter};
    FormFactory factory;
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
};

// Run 1 has payments 11 to 13 on mandates 1 to 3. Mandate 1 has no earlier debit in vletztels, so
// it goes from W back to E and loses its date; mandate 2 has one, 2025-11-01, and stays W; mandate
// 3 goes from gueltig 0 to 1. Payment 21 and mandate 4 belong to run 2 and payment 31 to no run,
// so they must come out unchanged.
TEST_F(SepaPaymentForms, EveryRowFoundOfAPickedRunGoesBackToDueWithItsMandatesAndItsFileIsWithdrawn)
{
    xselectform *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("SEPA Zahlungsverkehr"));
    EXPECT_EQ(names(f), QStringList{"Euler"}) << "the due rows first";
    EXPECT_FALSE(resetShown(f));
    for (const QPushButton *b : f->findChildren<QPushButton *>())
        EXPECT_FALSE(b->text().contains(QStringLiteral("Rückzahlung"))) << "no refund form to open";
    EXPECT_NE(control<QWidget>(f, QStringLiteral("cmdSEPALaeufe")), nullptr);
    pick(f, QStringLiteral("1"));
    EXPECT_TRUE(resetShown(f));
    EXPECT_EQ(control<QComboBox>(f, QStringLiteral("cboSuchbereich"))->currentIndex(), 4) << "direct debits";
    EXPECT_EQ(names(f), (QStringList{"Abel", "Bohr", "Curie"}));

    // Marked or not, every row found goes back, and the run's file is withdrawn with them.
    mark(f, {"Abel", "Curie"});
    // Prompts are scripted before the click, since the question and the message both come up while
    // it is being handled.
    prompter
        .expectQuestion(QStringLiteral("Wollen Sie die gefundenen Zahlungen zurücksetzen, so dass Sie die "
                                       "Ausgabe in eine SEPA-XML-Datei wiederholen können?"),
                        true)
        .expectMessage(QStringLiteral(
            "3 Zahlungen wurden zurückgesetzt.\rDie SEPA-Datei 'SEPA-L.XML.ZURUECKGESETZT' wurde "
            "umbenannt und darf nicht mehr gesendet werden."));
    clickButton(f, QStringLiteral("cmdReset"));
    EXPECT_FALSE(resetShown(f));
    EXPECT_EQ(control<QComboBox>(f, QStringLiteral("cboSuchbereich"))->currentIndex(), 0);
    // Only the status goes from 1 to 0; the rows keep their run number and their lsart.
    EXPECT_EQ(
        stored(
            "SELECT sznr || '|' || status || '|' || sepanr || '|' || lsart FROM main.szahlung ORDER BY sznr"),
        (QStringList{"11|0|1|F", "12|0|1|R", "13|0|1|O", "21|1|2|F", "31|0|0|"}));
    // A first debit again; a recurring one with an earlier debit is left; a one-off valid again.
    EXPECT_EQ(
        stored(
            "SELECT smnr || '|' || art || '|' || gueltig || '|' || letztels FROM main.smandat ORDER BY smnr"),
        (QStringList{"1|E|1|", "2|W|1|2025-12-01", "3|1|1|2025-12-01", "4|W|1|2025-11-01"}));
    EXPECT_EQ(stored("SELECT status || '|' || zahlungen FROM main.sepa ORDER BY sepanr"),
              (QStringList{"ungültig|0", "übertragen|0"}));
    // The whole folder is compared, so the file must have been renamed: a copy left under the old
    // name would fail here.
    EXPECT_EQ(QDir(sepaFolder()).entryList(QDir::Files), QStringList{"SEPA-L.XML.ZURUECKGESETZT"});
}

TEST_F(SepaPaymentForms, RowsOfARunTransferredToTheBankStayAndADeclinedResetChangesNothing)
{
    xselectform *f = open();
    ASSERT_NE(f, nullptr);
    pick(f, QStringLiteral("2"));
    ASSERT_EQ(names(f), QStringList{"Dirac"});
    // The question is answered with yes, so it is the run's state and not the user that keeps row
    // 21 at status 1.
    prompter.expectQuestion(QStringLiteral("zurücksetzen"), true)
        .expectMessage(
            QStringLiteral("1 Zahlung(en) wurden bereits an die Bank übertragen und bleiben unverändert."));
    clickButton(f, QStringLiteral("cmdReset"));
    EXPECT_EQ(stored("SELECT status FROM main.szahlung WHERE sznr = 21"), QStringList{"1"});
    EXPECT_EQ(stored("SELECT art || '|' || letztels FROM main.smandat WHERE smnr = 4"),
              QStringList{"W|2025-11-01"});

    // Declined: nothing changes; the list shows the run's due rows, of which there are none.
    pick(f, QStringLiteral("1"));
    // The answer is no and no message is scripted after it, so a report of a reset would fail the
    // test in TearDown.
    prompter.expectQuestion(QStringLiteral("zurücksetzen"), false);
    clickButton(f, QStringLiteral("cmdReset"));
    EXPECT_EQ(stored("SELECT group_concat(status) FROM main.szahlung WHERE sepanr = 1"),
              QStringList{"1,1,1"});
    EXPECT_EQ(QDir(sepaFolder()).entryList(QDir::Files), QStringList{"SEPA-L.XML"});
    EXPECT_TRUE(names(f).isEmpty());

    // A run without rows: nothing found, nothing to reset.
    pick(f, QStringLiteral("3"));
    EXPECT_TRUE(names(f).isEmpty());
    // Only this message is scripted: with an empty list the reset has to stop before it asks its
    // question.
    prompter.expectMessage(QStringLiteral("Es ist kein Eintrag ausgewählt!"));
    clickButton(f, QStringLiteral("cmdReset"));

    // The second area chosen by hand hides the reset.
    pick(f, QStringLiteral("1"));
    control<QComboBox>(f, QStringLiteral("cboSuchbereich"))->setCurrentIndex(1);
    EXPECT_FALSE(resetShown(f));

    // A cancelled pick keeps the run and still searches.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.szahlung SET sepanr = 1 WHERE sznr = 31")));
    // Euler joins run 1 only through the update just above, after the last pick. Its showing up
    // proves that the list was read again, while the run field still holds 1.
    pick(f, QString());
    EXPECT_EQ(control<QLineEdit>(f, QStringLiteral("txtSepaNr"))->text(), QStringLiteral("1"));
    EXPECT_EQ(names(f), (QStringList{"Abel", "Bohr", "Curie", "Euler"}));
}

TEST_F(SepaPaymentForms, AnIncompletePaymentRowIsRefusedWithWhatIsMissing)
{
    // The new row's form opens in the program's window, not as a dialog.
    registry.doform(QStringLiteral("demszahlung"), {Value(QStringLiteral("~NEW~"))});
    auto *form = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SEPA Zahlung hinzufügen"));
    form->show();
    typeInto(form, QStringLiteral("txtName"), QStringLiteral("Fermi"));
    // One message is scripted, yet the missing amount is looked for as well: all gaps have to be
    // named together, as a second message would be unexpected.
    prompter.expectMessage(QStringLiteral("Hausbank ist nicht angegeben."));
    clickButton(form, QStringLiteral("cmdOK"));
    EXPECT_TRUE(prompter.texts().join(u'\n').contains(QStringLiteral("Betrag ist nicht angegeben.")))
        << prompter.texts().join(u'\n').toStdString();
    // The name was typed in, so it must not be listed among the gaps.
    EXPECT_FALSE(prompter.texts().join(u'\n').contains(QStringLiteral("Name ist nicht angegeben.")));
    // The five rows are those from SetUp; the refused one was not stored.
    EXPECT_EQ(stored("SELECT count(*) FROM main.szahlung"), QStringList{"5"});
}

} // namespace
} // namespace kita::test
