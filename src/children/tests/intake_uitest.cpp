// The intake assistant's steps as a user goes back and forth through them, what each
// leaves stored, and the waiting-list criteria of a child.

#include "children/childbos.h"
#include "children/forms/intakeforms.h"
#include "children/tests/childfixture.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/mandef.h"
#include "support/clientfixture.h"
#include "support/focusprompter.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace kita::test {
namespace {

class Intake : public ClientFixture, public ModuleWindow
{
protected:
    Intake() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO main.gruppe (grunr, bez, typ) VALUES (1, 'Bären', '1')")));
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO main.gemeinde (gemnr, name, bez) VALUES (1, 'Augsburg', 'Augsburg')")));
        registerIntakeForms(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        delete window;
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    void open() { openModule(QStringLiteral("asskinderfassen"), {}); }
    QString step() { return control<QLabel>(form, QStringLiteral("lblSchritt"))->text(); }
    void click(const char *name) { clickButton(form, QString::fromLatin1(name)); }
    void child(const QString &name = QStringLiteral("Berg"))
    {
        typeInto(in("pgKind", "txtName"), name);
        typeInto(in("pgKind", "txtVorname"), QStringLiteral("Ida"));
        typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
        chooseByKeys(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
    }
    QString count(const char *table)
    {
        return rows(QStringLiteral("SELECT count(*) FROM main.") + QString::fromLatin1(table)).value(0);
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }
    // A new child entered and its first guardian's step reached: its bank box and payer box.
    void toFirstGuardian(xbanktextbox *&bank, QCheckBox *&payer)
    {
        open();
        child();
        for (int i = 0; i < 3; ++i)
            click("cmdWeiter");
        ASSERT_EQ(step(), QStringLiteral("Schritt 2a"));
        bank = qobject_cast<xbanktextbox *>(in("pgErzBer", "cntBank"));
        ASSERT_NE(bank, nullptr);
        payer = qobject_cast<QCheckBox *>(in("pgErzBer", "chkBeitrzahl"));
        ASSERT_NE(payer, nullptr);
    }

    FormFactory *saved = nullptr;
};

TEST_F(Intake, StepsGoBackAndForthAndStoreOnlyWhatWasEntered)
{
    open();
    EXPECT_FALSE(button(form, QStringLiteral("cmdZurueck"))->isEnabled());
    EXPECT_FALSE(button(form, QStringLiteral("cmdWeitere"))->isVisible());
    // An incomplete child does not get past 1a.
    prompter.expectMessage(QStringLiteral("Es fehlen folgende wichtige Angaben zum Kind:"));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 1a"));
    child();
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 1b"));
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 1a"));
    click("cmdWeiter");
    click("cmdWeiter");
    // The measles protection is the child's last page; leaving it stores the child.
    EXPECT_EQ(step(), QStringLiteral("Schritt 1c"));
    EXPECT_EQ(count("kind"), QStringLiteral("0"));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 2a"));
    EXPECT_EQ(count("kind"), QStringLiteral("1"));
    // The new child has its id, the first of the client.
    EXPECT_EQ(rows(QStringLiteral("SELECT kindid FROM main.kind")), QStringList{"1"});

    // The mother, then a further guardian beyond the father.
    typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Eva"));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 2b"));
    EXPECT_EQ(button(form, QStringLiteral("cmdWeitere"))->text(), QStringLiteral("Weitere Bezugsperson"));
    click("cmdWeitere");
    EXPECT_EQ(step(), QStringLiteral("Schritt 2c"));
    chooseByKeys(in("pgErzBer", "cboBezugzukind"), QStringLiteral("O"));
    typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Rosa"));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 3"));
    EXPECT_EQ(rows(QStringLiteral("SELECT a.vorname FROM main.erzber e JOIN main.adressen a ON a.adrnr = "
                                  "e.adrnr ORDER BY e.idnr")),
              (QStringList{"Eva", "Rosa"}));

    // Back from step 3 shows the highest guardian sub-step that was saved, with its record.
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 2c"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgErzBer", "txtVorname"))->text(), QStringLiteral("Rosa"));
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 2b"));
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 2a"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgErzBer", "txtVorname"))->text(), QStringLiteral("Eva"));
    // Back from 2a is the child's last page; forward saves the child as a change.
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 1c"));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 2a"));
    EXPECT_EQ(count("kind"), QStringLiteral("1"));
    EXPECT_EQ(count("erzber"), QStringLiteral("2"));

    // The group step untouched creates nothing; Fertigstellen from it goes to step 7.
    click("cmdWeiter");
    click("cmdWeiter");
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 3"));
    EXPECT_EQ(button(form, QStringLiteral("cmdWeitere"))->text(), QStringLiteral("Weitere Gruppenzuordnung"));
    click("cmdFertig");
    EXPECT_EQ(step(), QStringLiteral("Schritt 7"));
    EXPECT_EQ(count("gruki"), QStringLiteral("0"));
    EXPECT_EQ(count("belegung"), QStringLiteral("0"));
    // The next child starts afresh; the caption follows.
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 1a"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Neues Kind erfassen"));
    EXPECT_EQ(count("kind"), QStringLiteral("1"));
}

// The guardian the fee agreement takes as payer is preset from the IBAN however it came
// into the box: typed, or computed by the bank box from bank code and account.
TEST_F(Intake, AnIbanComputedFromBankCodeAndAccountPresetsThePayer)
{
    if (!db().tableExists(QStringLiteral("sysblz"), QStringLiteral("sys"))) {
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
    }
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                         "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                         "'COBADEFFXXX', '13')")));
    ASSERT_TRUE(bindBankKit());
    ctx.setFlag(AppFlag::BlzKtoTest, true);
    const auto unbind = qScopeGuard([] { unbindBankKit(); });
    xbanktextbox *bank = nullptr;
    QCheckBox *payer = nullptr;
    ASSERT_NO_FATAL_FAILURE(toFirstGuardian(bank, payer));
    EXPECT_FALSE(payer->isChecked());
    typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Şule"));
    bank->togglektoblz(false);
    typeInto(bank->txtBLZ, QStringLiteral("37040044"));
    typeInto(bank->txtKontoNr, QStringLiteral("532013000"));
    bank->togglektoblz(true);
    EXPECT_EQ(bank->txtIBAN->text().remove(u' '), QStringLiteral("DE89370400440532013000"));
    EXPECT_TRUE(payer->isChecked());
}

// Guardians of the child that cannot be read may hold the payer already: an IBAN typed then
// presets nobody as payer, and the failure is told once.
TEST_F(Intake, AnIbanPresetsNoPayerOverGuardiansThatCannotBeRead)
{
    xbanktextbox *bank = nullptr;
    QCheckBox *payer = nullptr;
    ASSERT_NO_FATAL_FAILURE(toFirstGuardian(bank, payer));
    typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Şule"));
    {
        UnreadableColumn refused(session.sqlite().handle(), "erzber", "beitrzahl");
        typeInto(bank->txtIBAN, QStringLiteral("DE89370400440532013000"));
    }
    EXPECT_FALSE(payer->isChecked());
    EXPECT_EQ(prompter.messages(),
              QStringList{
                  QStringLiteral("Die Daten konnten nicht gelesen werden. Bitte wiederholen Sie den Vorgang; "
                                 "bleibt der Fehler, wenden Sie sich an Ihre Systembetreuung.")});
}

TEST_F(Intake, TheBookingStepIsSavedWhenLeftAndADeniedFeeModuleIsSkipped)
{
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return module == u"bp" ? letter == u'-' : letter != u'-';
    };
    open();
    child();
    click("cmdFertig");
    EXPECT_EQ(step(), QStringLiteral("Schritt 7"));
    // Back from 7 and 6 skips the denied fee step.
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 6"));
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 4"));
    // Whole words, no hyphen left from a line break.
    EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblAnweisung"))->text(),
              QStringLiteral("Geben Sie die Daten zur Betreuungsbuchung an"));
    EXPECT_EQ(control<QLabel>(form, QStringLiteral("lblHinweis"))->text(),
              QStringLiteral("Drücken Sie den Schalter 'Weiter' um die Elternbeiträge zu erfassen."));
    // The booking is saved when its step is left forwards.
    typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
    typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
    click("cmdFillTimes");
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 6"));
    EXPECT_EQ(rows(QStringLiteral("SELECT belvon, gemnr FROM main.belegung")), QStringList{"2025-09-01|1"});
    // Going back to it re-opens the stored booking; leaving it untouched saves it again.
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 4"));
    click("cmdWeiter");
    EXPECT_EQ(count("belegung"), QStringLiteral("1"));
    uiHooks().rightsResolver = nullptr;
}

TEST_F(Intake, CancellingAsksAndLeavesNoKeyOfAnUnsavedRecord)
{
    open();
    // "Abbrechen" on step 1 always asks; no discards the new child.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    click("cmdAbbrechen");
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(count("kind"), QStringLiteral("0"));

    // A group module the user may not save moves on without a record, and going back
    // starts a new assignment instead of one that was never stored.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return module == u"gk" ? letter == u'l' || letter == u'v' : letter != u'-';
    };
    open();
    child(QStringLiteral("Adler"));
    click("cmdFertig");
    click("cmdZurueck");
    click("cmdZurueck");
    click("cmdZurueck");
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 3"));
    chooseByKeys(in("pgGruki", "cboGruppe"), QStringLiteral("B"));
    click("cmdWeiter");
    EXPECT_EQ(step(), QStringLiteral("Schritt 4"));
    EXPECT_EQ(count("gruki"), QStringLiteral("0"));
    typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
    typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("12:00"));
    click("cmdFillTimes");
    click("cmdZurueck");
    EXPECT_EQ(step(), QStringLiteral("Schritt 3"));
    EXPECT_NE(qobject_cast<QComboBox *>(in("pgGruki", "cboGruppe"))->currentText(), QStringLiteral("Bären"));
    uiHooks().rightsResolver = nullptr;
}

// "Abbrechen" after the child was stored closes the step shown as its own close does (a
// step with changes, and the booking always, asks first) and says that the child stays
// admitted from its admission date: the records of the earlier steps are not taken back.
TEST_F(Intake, CancellingAfterTheFirstStepAsksForTheStepAndSaysTheChildStaysAdmitted)
{
    const struct
    {
        const char *name;
        int forward;        // Weiter from 1c
        bool mother;        // the mother's first name typed on 2a
        const char *answer; // to "Möchten Sie die Änderungen speichern?", "" for no question
        const char *erzber, *belegung;
    } cases[] = {
        {"Birnbaum", 1, true, "J", "1", "0"},
        {"Łazarz", 1, true, "N", "0", "0"},
        {"Ölmann", 3, false, "", "0", "0"},
        {"Şahin", 4, false, "N", "0", "0"},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        db().exec(QStringLiteral("DELETE FROM main.erzber"));
        open();
        child(name);
        click("cmdWeiter");
        click("cmdWeiter");
        for (int i = 0; i < c.forward; ++i)
            click("cmdWeiter");
        if (c.mother)
            typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Eva"));
        if (*c.answer)
            prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"),
                                  QString::fromLatin1(c.answer));
        prompter.expectMessage(QStringLiteral("Das Kind Ida ") + name +
                               QStringLiteral(" bleibt ab dem 01.09.2025 aufgenommen."));
        click("cmdAbbrechen");
        QApplication::processEvents();
        EXPECT_TRUE(prompter.satisfied()) << c.name << ": " << prompter.unexpected().join(u'\n').toStdString()
                                          << prompter.pending().join(u'\n').toStdString();
        EXPECT_TRUE(window.isNull() || !window->isVisible()) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT status, aufndat FROM main.kind WHERE name = '%1'").arg(name)),
                  QStringList{"+|2025-09-01"})
            << c.name;
        EXPECT_EQ(count("erzber"), QString::fromLatin1(c.erzber)) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM main.belegung b JOIN main.kind k ON k.kindnr = "
                                      "b.kindnr WHERE k.name = '%1'")
                           .arg(name)),
                  QStringList{QString::fromLatin1(c.belegung)})
            << c.name;
        delete window;
    }
}

// A child taken in has a status: "+" once an admission date is typed, "-" without one,
// shown on the first page; a status the user picks is kept.
TEST_F(Intake, TheStatusFollowsTheAdmissionDateUntilTheUserPicksOne)
{
    const struct
    {
        const char *name, *aufnahme, *picked, *shownBefore, *shownAfter, *stored;
    } cases[] = {
        {"Berg", "01.09.2025", "", "- offen", "+ aufgenommen", "+"},
        {"Adler", "", "", "- offen", "- offen", "-"},
        {"Zeder", "01.09.2025", "1", "1", "1", "1"},
    };
    for (const auto &c : cases) {
        open();
        auto *status = qobject_cast<QComboBox *>(in("pgKind", "cboStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->isVisible());
        if (*c.picked)
            chooseByKeys(status, QString::fromLatin1(c.picked));
        EXPECT_TRUE(status->currentText().startsWith(QString::fromLatin1(c.shownBefore))) << c.name;
        typeInto(in("pgKind", "txtName"), QString::fromLatin1(c.name));
        typeInto(in("pgKind", "txtVorname"), QStringLiteral("Ida"));
        typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
        chooseByKeys(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        typeInto(in("pgKind", "txtAufnDat"), QString::fromLatin1(c.aufnahme));
        EXPECT_TRUE(status->currentText().startsWith(QString::fromLatin1(c.shownAfter)))
            << c.name << ": " << status->currentText().toStdString();
        click("cmdFertig");
        EXPECT_EQ(step(), QStringLiteral("Schritt 7")) << c.name;
        EXPECT_EQ(rows(QStringLiteral("SELECT status FROM main.kind WHERE name = '%1'").arg(c.name)),
                  QStringList{QString::fromLatin1(c.stored)})
            << c.name;
        click("cmdFertig");
        QApplication::processEvents();
        delete window;
    }
    // The admitted one is a current child.
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM main.kind WHERE status = '+'")), QStringList{"Berg"});
}

// "Ein weiteres Kind aufnehmen" starts the next child as "Neu" starts the first: its status
// follows its own admission date, whatever the child before had.
TEST_F(Intake, AFurtherChildGetsItsStatusFromItsAdmissionDate)
{
    const struct
    {
        const char *first, *firstDate, *second, *secondDate, *stored;
    } cases[] = {
        {"Berg", "01.09.2025", "Adler", "01.10.2025", "+"},
        {"Zeder", "", "Linde", "01.10.2025", "+"},
        {"Ahorn", "01.09.2025", "Birke", "", "-"},
    };
    for (const auto &c : cases) {
        open();
        typeInto(in("pgKind", "txtName"), QString::fromLatin1(c.first));
        typeInto(in("pgKind", "txtVorname"), QStringLiteral("Ida"));
        typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
        chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
        chooseByKeys(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
        typeInto(in("pgKind", "txtAufnDat"), QString::fromLatin1(c.firstDate));
        click("cmdFertig");
        ASSERT_EQ(step(), QStringLiteral("Schritt 7")) << c.first;
        auto *further = control<QRadioButton>(form, QStringLiteral("optWeiteresKind"));
        QTest::mouseClick(further, Qt::LeftButton);
        EXPECT_TRUE(further->isChecked());
        click("cmdWeiter");
        ASSERT_EQ(step(), QStringLiteral("Schritt 1a")) << c.second;
        auto *status = qobject_cast<QComboBox *>(in("pgKind", "cboStatus"));
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->currentText().startsWith(QStringLiteral("- offen")))
            << c.second << ": " << status->currentText().toStdString();
        typeInto(in("pgKind", "txtName"), QString::fromLatin1(c.second));
        typeInto(in("pgKind", "txtVorname"), QStringLiteral("Max"));
        typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("04.05.2022"));
        chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("m"));
        chooseByKeys(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
        typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.03.2025"));
        typeInto(in("pgKind", "txtAufnDat"), QString::fromLatin1(c.secondDate));
        const char *shown = *c.stored == '+' ? "+ aufgenommen" : "- offen";
        EXPECT_TRUE(status->currentText().startsWith(QString::fromLatin1(shown)))
            << c.second << ": " << status->currentText().toStdString();
        click("cmdFertig");
        EXPECT_EQ(step(), QStringLiteral("Schritt 7")) << c.second;
        EXPECT_EQ(rows(QStringLiteral("SELECT status FROM main.kind WHERE name = '%1'").arg(c.second)),
                  QStringList{QString::fromLatin1(c.stored)})
            << c.second;
        click("cmdFertig");
        QApplication::processEvents();
        delete window;
    }
}

// The messages of the child's page take the focus as real boxes do: a missing name, then
// an impossible admission date left with Tab keep the assistant open with what was typed.
TEST_F(Intake, AMessageThatTakesTheFocusLeavesTheAssistantWithItsValues)
{
    FocusTakingPrompter boxes;
    boxes.allowMessages(true);
    ScopedPrompter scoped(&boxes);
    open();
    typeInto(in("pgKind", "txtName"), QString());
    typeInto(in("pgKind", "txtVorname"), QStringLiteral("Ida"));
    typeInto(in("pgKind", "txtName"), QStringLiteral("Berg"));
    typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("31022027"));
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgKind", "txtName"))->text(), QStringLiteral("Berg"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgKind", "txtVorname"))->text(), QStringLiteral("Ida"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgKind", "txtAufnDat"))->text(), QStringLiteral("31022027"));
    EXPECT_TRUE(boxes.messages().contains(QStringLiteral("Bitte geben Sie einen Namen an!")))
        << boxes.messages().join(u'|').toStdString();
    EXPECT_GE(boxes.messages().size(), 2) << boxes.messages().join(u'|').toStdString();
    // The same date left for "Weiter" with the mouse: the step stays, with its values.
    typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("31022027"), After::Stay);
    const qsizetype before = boxes.messages().size();
    click("cmdWeiter");
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(step(), QStringLiteral("Schritt 1a"));
    EXPECT_GT(boxes.messages().size(), before);
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgKind", "txtName"))->text(), QStringLiteral("Berg"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(in("pgKind", "txtAufnDat"))->text(), QStringLiteral("31022027"));
    prompter.allowMessages(true);
    boxes.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
}

TEST_F(Intake, WaitingListCriteriaAreKeptAsDigitsAndSetTheStatus)
{
    const struct
    {
        const char *names, *wlstatus, *status;
        QList<int> click;
        bool setStatus;
        const char *wlAfter, *statusAfter;
        bool changed;
    } cases[] = {
        {"A|B|C|D", "", "-", {2, 4}, true, "24", "2", true},
        {"A|B|C|D", "", "-", {2, 4}, false, "24", "-", true},
        {"A|B|C|D", "", "3", {}, false, "3", "3", false},
        {"A|B", "", "5", {1}, false, "15", "5", true},
        {"A|B|C", "2", "2", {2}, true, "", "2", true},
        {"A|B|C", "", "+", {1}, true, "1", "1", true},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(setManDef(QStringLiteral("WLPRIORITAETEN"), QStringLiteral("DEF"),
                              QString::fromLatin1(c.names), true));
        bokind bo;
        bo.blankdataset();
        Record &kind = bo.ds;
        kind.set(QStringLiteral("wlstatus"), Value(QString::fromLatin1(c.wlstatus)));
        kind.set(QStringLiteral("status"), Value(QString::fromLatin1(c.status)));
        whenModal([&](QWidget *w) {
            for (int i : c.click)
                clickButton(w, QStringLiteral("chkKriterium%1").arg(i));
            if (QString::fromLatin1(c.names) == u"A|B|C|D" && c.setStatus)
                renderPng(w, QStringLiteral("children_sdemwlstatus"));
            clickButton(w, c.setStatus ? QStringLiteral("cmdSetStatus") : QStringLiteral("cmdClose"));
        });
        EXPECT_EQ(editwaitinglist(kind), c.changed) << c.names << " " << c.status;
        EXPECT_EQ(kind.value(QStringLiteral("wlstatus")).toString(), QString::fromLatin1(c.wlAfter))
            << c.status;
        EXPECT_EQ(kind.value(QStringLiteral("status")).toString(), QString::fromLatin1(c.statusAfter))
            << c.status;
    }
}

} // namespace
} // namespace kita::test
