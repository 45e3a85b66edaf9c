// The contract page of the child modules, worked as a user does: a new period that
// runs into a stored contract resolved by each of the four ways, a refused save that
// leaves every contract as it was, and the fields stored where they belong.

#include "children/forms/childmodules.h"
#include "children/tests/childfixture.h"
#include "children/vertrag.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace kita::test {
namespace {

// Drives the page by simulated clicks and typing and reads the outcome back from the database.
// SetUp stores child 1, admitted on 1 September 2023; the tests add contracts with addContract,
// which bypasses the form, and bring the page up with openContracts. The prompter answers in the
// user's place: an expected question or message has to be queued before the click or the typing
// that raises it. Afterwards pending() shows whether it came, and TearDown fails the test on a
// prompt that wasn't queued.
class ContractPage : public ClientFixture, public ModuleWindow
{
protected:
    ContractPage() : ClientFixture(childClient(QDate(2024, 2, 5))) {}
    // The base fixture comes first because db() is used from here on. A failed ASSERT in SetUp
    // keeps gtest from running the test body, so no test starts without the child.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.kind (kindnr, kindid, name, vorname, gebdatum, geschlecht, anmdat, "
            "aufndat, status) VALUES (1, 1, 'Kurz', 'Ida', '2020-02-01', 'w', '2023-01-10', "
            "'2023-09-01', '+')")));
        registerChildForms(factory);
    }
    // The window goes before the prompts are checked, so a prompt raised while it closes is caught
    // too. gtest calls this even after a fatal failure in the test.
    void TearDown() override
    {
        delete window;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Writes a contract of child 1 through its business object and returns the key, read after
    // write(). A null bis leaves the end open. The checks are EXPECT because gtest's ASSERT macros
    // return without a value and don't compile in a function that returns one.
    qint64 addContract(const QDate &von, const QDate &bis, const QString &bez)
    {
        bovertrag bo;
        EXPECT_TRUE(bo.new_(Value(qint64(1))));
        bo.ds.set(QStringLiteral("vertragvon"), Value(von));
        bo.ds.set(QStringLiteral("vertragbis"), Value(bis));
        bo.ds.set(QStringLiteral("bez"), Value(bez));
        bo.ds.set(QStringLiteral("status"), Value(QStringLiteral("U")));
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
    // A fatal failure inside showModule ends just that call; ASSERT_NO_FATAL_FAILURE ends this
    // method as well, before form is used.
    void openContracts()
    {
        ASSERT_NO_FATAL_FAILURE(showModule(QStringLiteral("frmKindModule"), {Value(qint64(1))}));
        auto *pages = control<QTabWidget>(form, QStringLiteral("pgfModule"));
        // A tab widget switches to its own pages only, so it gets the parent of pgVertrag and not
        // pgVertrag itself.
        pages->setCurrentWidget(c("pgVertrag")->parentWidget());
    }
    // Names are looked up inside pgVertrag, so a control of the same name elsewhere in the form
    // isn't taken by mistake. pgVertrag itself has to be searched from the form.
    QWidget *c(const char *name)
    {
        if (QString::fromLatin1(name) == u"pgVertrag")
            return control<QWidget>(form, QStringLiteral("pgVertrag"));
        return control<QWidget>(control<QWidget>(form, QStringLiteral("pgVertrag")),
                                QString::fromLatin1(name));
    }
    // Leaves the new contract unsaved, so that a test can look at the conflict text and queue its
    // answers before it clicks cmdSave. With an empty bis the end box isn't touched.
    void newContract(const QString &von, const QString &bis)
    {
        clickButton(form, QStringLiteral("cmdNew"));
        typeInto(c("txtVon"), von);
        if (!bis.isEmpty())
            typeInto(c("txtBis"), bis);
    }
    // Gives one string per contract as bez|begin|end, ordered by begin and then by key. Contracts
    // entered through newContract get no bez, so their rows start with the bar, as in
    // |2024-01-01|2024-03-31.
    QStringList contracts()
    {
        return queryRows(db(), QStringLiteral("SELECT bez, vertragvon, vertragbis FROM main.vertrag ORDER BY "
                                              "vertragvon, vgnr"));
    }
};

TEST_F(ContractPage, AnOverlapIsResolvedByEachOfTheFourWays)
{
    // ob and oe are the stored period, von and bis the one typed in. The stored contract gives way
    // by whole days: a new period from 01.01.2024 to 31.03.2024 inside 2023-09-01 to 2025-08-31
    // leaves one piece ending on 2023-12-31 and another beginning on 2024-04-01, both still named
    // alt. A null question means that the save must ask nothing.
    const struct
    {
        QDate ob, oe;
        const char *von, *bis, *question;
        QStringList after;
    } cases[] = {
        {QDate(2023, 9, 1),
         QDate(),
         "01.09.2024",
         "",
         "Soll der bestehende Vertrag automatisch verkürzt werden?",
         {"alt|2023-09-01|2024-08-31", "|2024-09-01|"}},
        {QDate(2023, 9, 1),
         QDate(2025, 8, 31),
         "01.01.2024",
         "31.03.2024",
         "Soll der bestehende Vertrag automatisch unterbrochen werden?",
         {"alt|2023-09-01|2023-12-31", "|2024-01-01|2024-03-31", "alt|2024-04-01|2025-08-31"}},
        {QDate(2024, 1, 1),
         QDate(2024, 3, 31),
         "01.09.2023",
         "31.08.2024",
         "Soll der bestehende Vertrag automatisch gelöscht werden?",
         {"|2023-09-01|2024-08-31"}},
        {QDate(2024, 1, 1),
         QDate(),
         "01.09.2023",
         "31.03.2024",
         "Soll der Beginn des bestehenden Vertrag automatisch angepasst werden?",
         {"|2023-09-01|2024-03-31", "alt|2024-04-01|"}},
        // Ending the day before the new one begins is no overlap.
        {QDate(2023, 9, 1),
         QDate(2024, 8, 31),
         "01.09.2024",
         "",
         nullptr,
         {"alt|2023-09-01|2024-08-31", "|2024-09-01|"}},
    };
    openContracts();
    bool shot = false;
    for (const auto &k : cases) {
        // Each case starts from a single stored contract. The rows change behind the open form, so
        // the conflict has to be found among the contracts stored now, not those present when the
        // page was opened.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.vertrag")));
        addContract(k.ob, k.oe, QStringLiteral("alt"));
        newContract(QString::fromLatin1(k.von), QString::fromLatin1(k.bis));
        if (k.question) {
            EXPECT_TRUE(c("txtKonflikt")->isVisible()) << k.von;
            if (!shot) {
                EXPECT_TRUE(renderPng(form, QStringLiteral("children_emvertrag_konflikt")));
                shot = true;
            }
            // Part of the text is enough for a match: the full question also names the conflict
            // and the stored period. True answers yes.
            prompter.expectQuestion(QString::fromUtf8(k.question), true);
        }
        clickButton(form, QStringLiteral("cmdSave"));
        // A question still pending here was not asked, which the stored rows alone wouldn't
        // explain.
        EXPECT_TRUE(prompter.pending().isEmpty()) << k.von << prompter.pending().join(u'\n').toStdString();
        EXPECT_EQ(contracts(), k.after) << k.von;
    }
}

// The new period begins inside Herbst and ends inside Frühjahr, so a single save raises two
// questions, answered in the order they are queued.
TEST_F(ContractPage, ARefusedSaveLeavesBothContractsAsTheyWere)
{
    addContract(QDate(2023, 9, 1), QDate(2023, 12, 31), QStringLiteral("Herbst"));
    addContract(QDate(2024, 3, 1), QDate(), QStringLiteral("Frühjahr"));
    const QStringList before = contracts();
    openContracts();
    newContract(QStringLiteral("01.11.2023"), QStringLiteral("31.05.2024"));
    EXPECT_EQ(qobject_cast<QPlainTextEdit *>(c("txtKonflikt"))->toPlainText(),
              QStringLiteral("Dieser Vertrag beginnt innerhalb des Zeitraums eines bestehenden Vertrags!\n"
                             "Diese Vertrag reicht in den Zeitraum einer bestehenden Vertrags!"));
    // The first is shortened, the second declined: the save is refused, and nothing of the
    // first answer stays.
    prompter.expectQuestion(
        QStringLiteral("Dieser Vertrag beginnt innerhalb des Zeitraums eines bestehenden "
                       "Vertrags!\n\n01.09.2023 - 31.12.2023 Herbst\n\nSoll der bestehende "
                       "Vertrag automatisch verkürzt werden?"),
        true);
    prompter.expectQuestion(
        QStringLiteral("Diese Vertrag reicht in den Zeitraum einer bestehenden Vertrags!\n\n"
                       "01.03.2024 Frühjahr\n\nSoll der Beginn"),
        false);
    prompter.expectMessage(QStringLiteral(
        "Sie haben nicht alle Zuordnungskonflikte aufgelöst.\nDer Vertrag kann so nicht angelegt werden!"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // Had the yes to the first question been kept, Herbst would now end on 2023-10-31. The new
    // contract must not appear either.
    EXPECT_EQ(contracts(), before);
}

TEST_F(ContractPage, TheDatesAndTheStatusAreStoredInTheirFieldsAndTheRemarkAloneAsksNothing)
{
    const qint64 vgnr = addContract(QDate(2023, 9, 1), QDate(), QStringLiteral("Krippe"));
    // It overlaps the contract edited, which asks nothing as long as its period stays.
    addContract(QDate(2022, 9, 1), QDate(2023, 9, 30), QStringLiteral("früher"));
    openContracts();
    // The contract in force today is shown; both start boxes show its begin.
    EXPECT_EQ(qobject_cast<QLineEdit *>(c("txtVertragsbeginn"))->text(), QStringLiteral("01.09.2023"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(c("txtVon"))->text(), QStringLiteral("01.09.2023"));
    typeInto(c("txtGedruckt"), QStringLiteral("10.08.2023"));
    typeInto(c("txtRueckgabe"), QStringLiteral("20.08.2023"));
    typeInto(c("txtKuendigung"), QStringLiteral("31.01.2024"));
    auto *status = qobject_cast<QComboBox *>(c("cboStatus"));
    status->setFocus();
    // The status is chosen by keyboard, and the same letter K is expected in the column after the
    // save.
    QTest::keyClicks(status, QStringLiteral("K"));
    press(status, Qt::Key_Tab);
    typeInto(c("edtBemerk"), QStringLiteral("gekündigt zum Sommer"), After::Stay);
    // Before the admission the begin is refused when the box is left.
    prompter.expectMessage(QStringLiteral(
        "Der Beginn des Vertrags kann nicht vor dem\nAufnahmedatum (01.09.2023) des Kindes liegen!"));
    typeInto(c("txtVertragsbeginn"), QStringLiteral("01.08.2023"));
    EXPECT_TRUE(c("txtVertragsbeginn")->hasFocus());
    // Typing the stored begin again leaves the period unchanged, so the save asks nothing although
    // the earlier contract overlaps it in September 2023.
    typeInto(c("txtVertragsbeginn"), QStringLiteral("01.09.2023"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(
        queryRows(db(),
                  QStringLiteral("SELECT vertragvon, gedruckt, rueckgabe, kuendigung, status, bemerk, mbnr "
                                 "FROM main.vertrag WHERE vgnr = ?"),
                  {Value(vgnr)}),
        QStringList{"2023-09-01|2023-08-10|2023-08-20|2024-01-31|K|gekündigt zum Sommer|1"});
    auto *verlauf = qobject_cast<QTableWidget *>(c("grdVerlauf"));
    // This is an ASSERT because item(3, 0) would be a null pointer in a shorter table. The notice,
    // the latest of the dates entered, is expected in the last row.
    ASSERT_EQ(verlauf->rowCount(), 4);
    EXPECT_EQ(verlauf->item(3, 0)->text() + u' ' + verlauf->item(3, 1)->text(),
              QStringLiteral("31.01.2024 Kündigung"));
    EXPECT_TRUE(renderPng(form, QStringLiteral("children_emvertrag")));
}

// The note is filed under ki1, the key of child 1. The bez is stored with a trailing blank but
// noted without it, and the begin appears as 01.09.2023 and not in the database's form.
TEST_F(ContractPage, ARemovedContractIsNotedUnderTheChild)
{
    addContract(QDate(2023, 9, 1), QDate(), QStringLiteral("Krippe "));
    openContracts();
    prompter.expectQuestion(QStringLiteral("Möchten Sie den Eintrag wirklich entfernen?"), true);
    clickButton(form, QStringLiteral("cmdDelete"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(contracts(), QStringList());
    // The LIKE keeps log entries of other kinds out of the comparison.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT refkey, type, value FROM sys.chlog WHERE value LIKE 'Vertrag %'")),
              QStringList{"ki1|INS|Vertrag 'Krippe' ab 01.09.2023 gelöscht"});
}

} // namespace
} // namespace kita::test
