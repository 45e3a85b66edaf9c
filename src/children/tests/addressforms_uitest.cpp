// The address book's forms worked as a user does: a doctor created through the
// doctor list, found again by the pick list and shown in the list; a group created,
// deactivated and reactivated and found in the group list; the pick-up persons of a
// child with separators in a name; two addresses merged through the merge dialog.

#include "children/addresscategory.h"
#include "children/addressmerge.h"
#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/forms/pickuppersonform.h"
#include "children/pickupperson.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "reports/auswert.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xreport.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace kita::test {
namespace {

// Pins the text in which a note and its pick-up persons share one field. The note comes first, "#"
// opens each person, and a person's four parts are joined by three "|". A note without persons has
// no "#" at all, while persons without a note leave a leading one, as in "#Eva|||".
TEST(Abholer, StoredFormat)
{
    // The rows run from the plain to the awkward: nothing, a note with a line break, a gap between
    // persons, then separators inside parts. A new rule for the format belongs here as a pair of
    // list and stored text.
    const struct
    {
        AbholerListe in;
        const char *stored;
    } cases[] = {
        {{}, ""},
        {{QStringLiteral("Oma holt\nmittwochs"), {}}, "Oma holt\nmittwochs"},
        // Empty persons are dropped, the rest move up; a person with a telephone only.
        {{QString(), {{QStringLiteral("Eva"), {}, {}, {}}, {}, {{}, {}, QStringLiteral("0821 1"), {}}}},
         "#Eva|||#||0821 1|"},
        // Separators and the escape character inside a part.
        {{QStringLiteral("a#b"), {{QStringLiteral("Max | Moritz #2"), QStringLiteral("C:\\x"), {}, {}}}},
         "a\\#b#Max \\| Moritz \\#2|C:\\\\x||"},
    };
    // Each row is written, read and written again. The second text is compared instead of the
    // person lists, because writing drops empty persons: the third row goes in with three persons
    // and comes back with two, yet both texts are equal.
    for (const auto &c : cases) {
        const QString stored = writeAbholer(c.in);
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        const AbholerListe back = readAbholer(stored);
        // The note is compared trimmed, so outer blanks count as no part of it; the line break
        // inside the second row's note has to survive.
        EXPECT_EQ(back.notiz, c.in.notiz.trimmed());
        EXPECT_EQ(writeAbholer(back), stored);
    }
    // A value written elsewhere with an empty person between two others.
    const AbholerListe gap = readAbholer(QStringLiteral("Notiz#A|||#|||#B|x||"));
    // Reading keeps the empty person in its place, so B stays at index 2 here; the gap closes at
    // the next write. The size is asserted because the lines below index into the list.
    ASSERT_EQ(gap.personen.size(), 3);
    EXPECT_TRUE(gap.personen[1].isEmpty());
    EXPECT_EQ(gap.personen[2].anschrift, QStringLiteral("x"));
    EXPECT_EQ(writeAbholer(gap), QStringLiteral("Notiz#A|||#B|x||"));
    // An escaped "#" is part of the note and does not make the value structured, so a plain note
    // that mentions "#" is not mistaken for a list of persons.
    EXPECT_FALSE(isStructuredAbholer(QStringLiteral("nur \\# Notiz")));
}

// Fixture of the tests that work one form at a time. Its helpers make an address and read a list
// back; the window under test and the scripted answers to prompts come from the base.
class AddressForms : public AddressFormFixture
{
protected:
    AddressForms() : AddressFormFixture(QSize(760, 560)) {}
    // Saves an address through its business object and returns the new number. It sets no role, so
    // a test that needs a doctor or a guardian sets the flag afterwards by SQL. The checks are
    // EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
    qint64 addAddress(const char *name, const char *vorname, const char *ort)
    {
        boadresse bo;
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), Value(QString::fromUtf8(name)));
        bo.ds.set(QStringLiteral("vorname"), Value(QString::fromUtf8(vorname)));
        bo.ds.set(QStringLiteral("wohnort"), Value(QString::fromUtf8(ort)));
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
    // Returns the first column from top to bottom, so comparing the result checks the order of the
    // rows as well as their content.
    QStringList listRows(const char *list = "lstList")
    {
        auto *view = control<QTableView>(window.data(), QString::fromLatin1(list));
        QStringList rows;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            rows << view->model()->index(r, 0).data().toString();
        return rows;
    }
};

TEST_F(AddressForms, ADoctorCreatedInTheDoctorListIsPickedBySearchAndListed)
{
    // This address has to stay out of the search result further down; without it the list would
    // look right even if it ignored the doctor role.
    addAddress("Huber", "Anna", "Augsburg"); // not a doctor
    open("dsfAerzte");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ärzte suchen"));
    // The new number comes back through this global. It is zeroed first so that a value above 0
    // afterwards can only stem from the dialog.
    gnArztNr = 0;
    // The steps for the dialog are handed over before the click that opens it, because the click
    // does not return until the modal dialog is closed. Set up afterwards, they would come too
    // late.
    whenModal([](QWidget *dlg) {
        typeInto(dlg, QStringLiteral("txtName"), QStringLiteral("Dr. Müller"));
        typeInto(dlg, QStringLiteral("txtEinrichtng"), QStringLiteral("Praxis am Dom"));
        typeInto(dlg, QStringLiteral("txtOrt"), QStringLiteral("Augsburg"));
        renderPng(dlg, QStringLiteral("demArzt"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdNew"));
    const qint64 nr = gnArztNr;
    // Asserted, since the queries and the pick list below all look for this number and would only
    // produce misleading failures with 0.
    ASSERT_GT(nr, 0);
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT arzt FROM main.adressen WHERE adrnr = ?"), {nr}).toInt(), 1);
    // The full name is kept for the lists and the caption.
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT fname FROM main.adressen WHERE adrnr = ?"), {nr}).toString(),
        QStringLiteral("Dr. Müller"));
    QString caption;
    // The caption is copied out while the dialog lives and is checked after doform has returned.
    // Cancel leaves the doctor as he was stored.
    whenModal([&caption](QWidget *dlg) {
        caption = dlg->windowTitle();
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("demArzt"), {Value(nr)});
    EXPECT_EQ(caption, QStringLiteral("Arzt ändern - Dr. Müller, Augsburg"));
    // A search without criteria asks first whether to go on. The expected answer has to be queued
    // before the click, as the question comes up during it.
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(listRows(), QStringList{QStringLiteral("Dr. Müller")});

    // The pick list finds him by a part of the name and hands back his number.
    gnAdrNr = 0;
    // The call itself returns an empty value; the hit is handed back in gnAdrNr. The "#" ends the
    // name part of the search text, so "Müll" is what is looked for, and "Dr. Müller" shows that
    // it may stand in the middle of a name.
    EXPECT_EQ(
        formsRegistry().doform(QStringLiteral("dpfAdressen"), {Value(QStringLiteral("Müll#")), Value(1)}),
        Value());
    EXPECT_EQ(gnAdrNr, nr);
    // A search text with quotes, "%" and SQL words finds exactly the names that hold it.
    const qint64 odd = addAddress("O'Brien 100% OR 1=1", "", "");
    // A near miss for the searches below. Were "_" a wildcard, "_rien" would match this name and
    // the odd one, where 0 is expected.
    addAddress("Brien 100", "", "");
    const struct
    {
        const char *text;
        // The number expected in gnAdrNr, with 0 for no hit. The quote and "%" must match as plain
        // characters, and the text closing the quote with OR must find nothing instead of every
        // address.
        qint64 found;
    } searches[] = {{"'Brien 100%#", odd}, {"% OR 1=1#", odd}, {"x' OR '1'='1#", 0}, {"_rien#", 0}};
    for (const auto &c : searches) {
        // Reset in each round: the second search expects the same number as the first, so a
        // leftover value would hide a search that found nothing.
        gnAdrNr = 0;
        formsRegistry().doform(QStringLiteral("dpfAdressen"), {Value(QString::fromUtf8(c.text)), Value(1)});
        EXPECT_EQ(gnAdrNr, c.found) << c.text;
    }
}

TEST_F(AddressForms, TheAddressListsTabsAndThePickListsAreaNarrowTheRoles)
{
    // Two addresses share the surname and differ in role, so a search for "Müller" has one hit
    // only if the role or the first name narrows it.
    const qint64 arzt = addAddress("Müller", "Eva", "Ulm");
    const qint64 eltern = addAddress("Müller", "Jan", "Ulm");
    db().exec(QStringLiteral("UPDATE main.adressen SET arzt = 1 WHERE adrnr = ?"), {arzt});
    db().exec(QStringLiteral("UPDATE main.adressen SET erzber = 1 WHERE adrnr = ?"), {eltern});
    addAddress("Huber", "Anna", "Ulm");
    open("dsfAdressen");
    auto *tabs = control<QTabBar>(window.data(), QStringLiteral("smTabs"));
    ASSERT_EQ(tabs->count(), 6);
    // Clicks the tab with the given caption and returns the rows then listed. The question is
    // queued only once the tab is found, so a wrong caption reports itself and leaves no
    // unanswered expectation behind. ADD_FAILURE is used because the lambda returns a value.
    const auto tab = [&](const char *caption) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QString::fromUtf8(caption)) {
                prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                return listRows();
            }
        ADD_FAILURE() << caption;
        return QStringList();
    };
    // Huber has no role and therefore appears under "Alle Adressen" alone. That row also fixes the
    // order, by surname and then first name, and "Beitragszahler" shows that a tab without matches
    // gives an empty list.
    const struct
    {
        const char *tab;
        QStringList rows;
    } cases[] = {
        {"Ärzte", {"Müller, Eva"}},
        {"Erziehungsberechtigte", {"Müller, Jan"}},
        {"Beitragszahler", {}},
        {"Alle Adressen", {"Huber, Anna", "Müller, Eva", "Müller, Jan"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tab(c.tab), c.rows) << c.tab;
    renderPng(window.data(), QStringLiteral("dsfAdressen"));

    // A pick list over these areas (an address box names its own list) finds a single
    // hit only in the area the caller names; it opens no window for one hit or none.
    const struct
    {
        // The parts are surname, first name and area, separated by "#". With area 3 Jan is not
        // found, as he is no doctor, while "Müller##3" leaves the first name open and still has
        // one hit, because the area rules Jan out.
        const char *criteria;
        qint64 found;
    } picks[] = {{"Müller#Jan#0", eltern},
                 {"Müller#Jan#1", eltern},
                 {"Müller#Jan#3", 0},
                 {"Müller##3", arzt},
                 {"Müller#Jan#9", eltern}};
    for (const auto &p : picks) {
        // Several rows expect the same number, so the value of the round before must not stand in
        // for a hit.
        gnAdrNr = 0;
        EXPECT_EQ(formFactory().create(
                      QStringLiteral("dpfAdressen"),
                      {Value(QString::fromUtf8(p.criteria)), Value(1), Value(QStringLiteral("dsfadressen"))}),
                  nullptr);
        EXPECT_EQ(gnAdrNr, p.found) << p.criteria;
    }
}

TEST_F(AddressForms, TheAddressFormKeepsCategoriesAndRefusesAFutureBirthday)
{
    // The two categories have to exist before the form opens its pick dialog, which offers them
    // for choice.
    db().exec(QStringLiteral("INSERT INTO main.kategori (bez, mnr) VALUES ('A', 1), ('B', 1)"));
    open("demadresse", {Value(QStringLiteral("~NEW~"))});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Adresse anlegen"));
    typeInto(window.data(), QStringLiteral("txtName"), QStringLiteral("Becker"));
    typeInto(window.data(), QStringLiteral("txtOrt"), QStringLiteral("Ulm"));
    // The title box offers the shipped titles.
    auto *titel = control<QComboBox>(window.data(), QStringLiteral("cboTitel"));
    EXPECT_GE(titel->findText(QStringLiteral("Prof.")), 0);
    typeInto(titel, QStringLiteral("Prof."));
    // The categories are picked, not typed.
    auto *kat = control<QPlainTextEdit>(control<QWidget>(window.data(), QStringLiteral("txtKategorien")),
                                        QStringLiteral("text"));
    EXPECT_TRUE(kat->isReadOnly());
    // Double-clicking moves a row out of the source list. After "A" has gone, "B" has become row
    // 0, which is why the same index is used twice.
    whenModal([](QWidget *w) {
        auto *f = w->findChild<sysfrmpickitems *>();
        ASSERT_NE(f, nullptr);
        doubleClickRow(f->oMover->lstSource, 0);
        doubleClickRow(f->oMover->lstSource, 0);
        clickButton(f, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("Auswahl"));
    // Shown, the categories are joined by "; ". Stored, they become ";A;B;", with a semicolon on
    // both sides of each name, as the query at the end checks.
    EXPECT_EQ(kat->toPlainText(), QStringLiteral("A; B"));
    // The pick dialog took the activation. The window is made active again so that the focus, and
    // with it the check of the date, works in the steps that follow.
    QApplication::setActiveWindow(window);
    // Queued before the typing, because the refusal comes up as part of it and not at OK.
    prompter.expectMessage(QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!"));
    typeInto(window.data(), QStringLiteral("txtGebdatum"), QStringLiteral("01.01.2030"));
    renderPng(window.data(), QStringLiteral("demadresse"));
    // The rejected date is replaced as a user would do it: focus the box, select its text with
    // Ctrl+A, type over it. The keys go to the focus widget, which need not be the named control
    // itself but may be an editor inside it.
    control<QWidget>(window.data(), QStringLiteral("txtGebdatum"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeInto(QApplication::focusWidget(), QStringLiteral("01.01.2020"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // One row proves that the form saved once. The date is stored as year-month-day, and the
    // doctor flag stays 0 since this form was opened for a plain address.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT name, titel, kategorien, gebdatum, arzt FROM main.adressen")),
        QStringList{QStringLiteral("Becker|Prof.|;A;B;|2020-01-01|0")});
}

TEST_F(AddressForms, AGroupIsCreatedDeactivatedReactivatedAndListed)
{
    open("demgruppe", {Value(QStringLiteral("~NEW~"))});
    // A group that is not saved yet cannot be deactivated, so the button is hidden.
    EXPECT_FALSE(control<QWidget>(window.data(), QStringLiteral("cmdAktiv"))->isVisible());
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Füchse"));
    clickButton(window.data(), QStringLiteral("chkAktionsgruppe"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    const qint64 nr =
        db().selectValue(QStringLiteral("SELECT grunr FROM main.gruppe WHERE bez = 'Füchse'")).toInt();
    ASSERT_GT(nr, 0);
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT typ FROM main.gruppe")).toString(),
              QStringLiteral("A"));
    // Ties a child to the group with the group's present type. The row is there to show that a
    // later change of the type reaches the memberships too.
    db().exec(QStringLiteral("INSERT INTO main.gruki (gknr, kindnr, grunr, typ) VALUES (1, 1, ?, 'A')"),
              {nr});

    open("demgruppe", {Value(nr)});
    // Deactivating asks for a confirmation with a check box, unlike the plain question on the way
    // back. The archive label shows at once, before the form is saved.
    prompter.expectConfirmCheck(QStringLiteral("aus dem aktiven Bestand nehmen"), true);
    clickButton(window.data(), QStringLiteral("cmdAktiv"));
    EXPECT_TRUE(control<QLabel>(window.data(), QStringLiteral("lblArchiv"))->isVisible());
    renderPng(window.data(), QStringLiteral("demgruppe"));
    clickButton(window.data(), QStringLiteral("chkAktionsgruppe")); // a main group now
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // In order: the archive flag, the group's type and the type in the membership. Clearing the
    // box turned "A" into "1" in both tables with the same save.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT g.archiv, g.typ, k.typ FROM main.gruppe g JOIN main.gruki k "
                                       "ON k.grunr = g.grunr")),
        QStringList{QStringLiteral("1|1|1")});

    // Opened afresh, so the button has to read the stored archive flag to know that it now
    // reactivates.
    open("demgruppe", {Value(nr)});
    prompter.expectQuestion(QStringLiteral("wieder in den aktiven Bestand"), true);
    clickButton(window.data(), QStringLiteral("cmdAktiv"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT archiv FROM main.gruppe")).toInt(), 0);

    open("dsfGruppen");
    EXPECT_EQ(listRows(), QStringList{QStringLiteral("Füchse")});
}

TEST_F(AddressForms, PickUpPersonsWithSeparatorsInANameReadBackEqual)
{
    // The record is new and is not written here; the form works on the field in memory through the
    // pointer it is given. The business object owns that record and has to outlive the form.
    bokind kind;
    ASSERT_TRUE(kind.new_());
    Record &rec = kind.ds;
    // A value from before any persons were entered: without "#" the whole text is the note, and
    // the dialog must show it as such.
    rec.set(QStringLiteral("abholer"), Value::memo(QStringLiteral("Nur freitags")));
    auto *form = new sdemAbholer(&rec);
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Abholer erfassen"));
        EXPECT_EQ(control<QPlainTextEdit>(dlg, QStringLiteral("edtNotiz"))->toPlainText(),
                  QStringLiteral("Nur freitags"));
        // The second person is left out on purpose. Writing closes the gap, so "Opa" typed into
        // row 3 reads back at index 1 and the list has two entries.
        typeInto(dlg, QStringLiteral("txtName1"), QStringLiteral("Müller #1 | Oma"));
        typeInto(dlg, QStringLiteral("txtTelefon1"), QStringLiteral("0821|55"));
        typeInto(dlg, QStringLiteral("txtName3"), QStringLiteral("Opa"));
        renderPng(dlg, QStringLiteral("sdemAbholer"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    // The dialog runs inside this call, so the field can be read as soon as it returns.
    EXPECT_TRUE(form->edit());
    const AbholerListe back = readAbholer(rec.value(QStringLiteral("abholer")).toString());
    EXPECT_EQ(back.notiz, QStringLiteral("Nur freitags"));
    ASSERT_EQ(back.personen.size(), 2);
    EXPECT_EQ(back.personen[0].name, QStringLiteral("Müller #1 | Oma"));
    EXPECT_EQ(back.personen[0].telefon, QStringLiteral("0821|55"));
    EXPECT_EQ(back.personen[1].name, QStringLiteral("Opa"));

    // Typing and cancelling leaves the field but counts as a change.
    const Value before = rec.value(QStringLiteral("abholer"));
    auto *again = new sdemAbholer(&rec);
    whenModal([](QWidget *dlg) {
        // The box shows the name as it was typed; the backslashes exist in the stored text only.
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtName1"))->text(),
                  QStringLiteral("Müller #1 | Oma"));
        typeInto(dlg, QStringLiteral("txtName2"), QStringLiteral("X"));
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    // True here means that something was typed, not that the field was written, so a caller cannot
    // take it as proof of a new value.
    EXPECT_TRUE(again->edit());
    EXPECT_EQ(rec.value(QStringLiteral("abholer")), before);
}

TEST_F(AddressForms, AMunicipalityIsCheckedRenamedAndHandedBack)
{
    open("demgemeinde", {Value(QStringLiteral("~NEW~"))});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Gemeinde hinzufügen"));
    // Without the delivered directory the pick button says so.
    prompter.expectMessage(QStringLiteral("Verzeichnis der Kommunen"));
    clickButton(window.data(), QStringLiteral("cmdPickKomm"));
    // Key and name are both empty, but the key is checked first; the message about the name comes
    // only once the key is valid.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie den Gemeindeschlüssel an!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The key takes digits only, and no more than seven: what does not fit is refused with
    // a word that names the form, never dropped or shortened silently.
    const QString takes = QStringLiteral(
        "Der Gemeindeschlüssel besteht nur aus Ziffern: mindestens 3, höchstens 7. Den amtlichen 8-stelligen "
        "Schlüssel mit der Landesnummer 09 geben Sie ohne die führende 0 ein (z. B. 9162000 für 09162000).");
    // The letter is refused while typing and "97" stays. OK then rejects those two digits with a
    // different message, as at least three are needed.
    prompter.expectMessage(takes);
    typeInto(window.data(), QStringLiteral("txtGemkz"), QStringLiteral("97a"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtGemkz"))->text(), QStringLiteral("97"));
    prompter.expectMessage(QStringLiteral("Ungültiger Gemeindeschlüssel angegeben!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    control<QLineEdit>(window.data(), QStringLiteral("txtGemkz"))->clear();
    // Eight digits are refused when the box is left and kept as typed, the official key of
    // Munich with its leading 0 as well (it is not shortened without a word); a ninth digit
    // is refused as it is typed. Seven digits are taken.
    const struct
    {
        const char *typed, *shown;
        // How often the message comes up. For "091620001" it is two: the ninth digit is refused as
        // it is typed, then the eight digits left are refused on leaving the box. The valid key
        // stands last because it remains in the box for the save below.
        int refusals;
    } keys[] = {{"97610001", "97610001", 1},
                {"091620001", "09162000", 2},
                {"09162000", "09162000", 1},
                {"9162000", "9162000", 0}};
    for (const auto &k : keys) {
        control<QLineEdit>(window.data(), QStringLiteral("txtGemkz"))->clear();
        for (int i = 0; i < k.refusals; ++i)
            prompter.expectMessage(takes);
        typeInto(window.data(), QStringLiteral("txtGemkz"), QString::fromLatin1(k.typed));
        // Lets queued events run, so that a refusal raised on leaving the box has arrived before
        // text and prompts are compared.
        QApplication::processEvents();
        EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtGemkz"))->text(),
                  QString::fromLatin1(k.shown))
            << k.typed;
        // Nothing may be left over, otherwise fewer refusals came up than the row demands and the
        // rest would answer a later key.
        EXPECT_TRUE(prompter.pending().isEmpty()) << k.typed;
    }
    prompter.expectMessage(QStringLiteral("Bitte geben Sie die Bezeichnung der Kommune an!"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Neustadt"));
    typeInto(window.data(), QStringLiteral("txtWohnort"), QStringLiteral("Neustadt"));
    renderPng(window.data(), QStringLiteral("demgemeinde"));
    gngemnr = 0;
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT gemkz, bez FROM main.gemeinde")),
              QStringList{QStringLiteral("9162000|Neustadt")});
    const qint64 nr = db().selectValue(QStringLiteral("SELECT gemnr FROM main.gemeinde")).toInt();

    // A name that sounds alike is taken without a question; another one is asked about.
    open("demgemeinde", {Value(nr)});
    auto *bez = control<QLineEdit>(window.data(), QStringLiteral("txtBez"));
    bez->clear();
    typeInto(bez, QStringLiteral("Neustatt"));
    EXPECT_EQ(bez->text(), QStringLiteral("Neustatt"));
    bez->clear();
    // The question names the stored "Neustadt" although "Neustatt" was accepted just before.
    // Answering no brings back the stored name too, not the one typed in between.
    prompter.expectQuestion(QStringLiteral("'Neustadt' ändern wollen in\n'Altstadt'?"), false);
    typeInto(bez, QStringLiteral("Altstadt"));
    EXPECT_EQ(bez->text(), QStringLiteral("Neustadt"));
    // Zeroed again, since saving an existing municipality has to hand back its number just as
    // creating one does.
    gngemnr = 0;
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(gngemnr, nr);
}

// Country code, postcode and town stand in one row behind their caption "LKZ-PLZ, Ort", in
// the municipality, school and youth office forms alike, and are stored as typed.
TEST_F(AddressForms, CountryCodePostcodeAndTownShareOneCaptionedRow)
{
    const struct
    {
        const char *form, *table;
    } forms[] = {{"demgemeinde", "gemeinde"}, {"demschule", "schule"}, {"demjugamt", "jugamt"}};
    for (const auto &f : forms) {
        SCOPED_TRACE(f.form);
        open(f.form, {Value(QStringLiteral("~NEW~"))});
        QWidget *w = window.data();
        QList<QRect> boxes;
        for (const char *name : {"txtLkz", "txtPlz", "txtWohnort"}) {
            QWidget *box = control<QWidget>(w, QString::fromLatin1(name));
            ASSERT_NE(box, nullptr) << name;
            EXPECT_TRUE(box->isVisible()) << name;
            // The position is mapped to the window, because boxes with different parents have
            // coordinates that cannot be compared directly.
            boxes << QRect(box->mapTo(w, QPoint(0, 0)), box->size());
        }
        EXPECT_EQ(boxes[0].center().y(), boxes[1].center().y());
        EXPECT_EQ(boxes[1].center().y(), boxes[2].center().y());
        EXPECT_LT(boxes[0].right(), boxes[1].left());
        EXPECT_LT(boxes[1].right(), boxes[2].left());
        QLabel *caption = nullptr;
        // Labels that are hidden are found as well, so visibility is part of the test.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("LKZ-PLZ, Ort") && l->isVisible())
                caption = l;
        ASSERT_NE(caption, nullptr);
        const QRect at(caption->mapTo(w, QPoint(0, 0)), caption->size());
        // The middle of the row has to lie within the caption's height. Equal centres are not
        // demanded, as a label may be taller or shorter than a box.
        EXPECT_TRUE(at.top() <= boxes[0].center().y() && boxes[0].center().y() <= at.bottom());
        EXPECT_LT(at.right(), boxes[0].left());
        typeInto(w, QStringLiteral("txtBez"), QStringLiteral("Neustadt"));
        // The municipality form refuses to save without a valid key; the other two forms have no
        // such box.
        if (QByteArray(f.form) == "demgemeinde")
            typeInto(w, QStringLiteral("txtGemkz"), QStringLiteral("9162000"));
        typeInto(w, QStringLiteral("txtLkz"), QStringLiteral("D"));
        typeInto(w, QStringLiteral("txtPlz"), QStringLiteral("93333"));
        typeInto(w, QStringLiteral("txtWohnort"), QStringLiteral("Neustadt a.d. Donau"));
        clickButton(w, QStringLiteral("cmdOK"));
        EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT lkz, plz, wohnort FROM main.") +
                                      QString::fromLatin1(f.table)),
                  QStringList{QStringLiteral("D|93333|Neustadt a.d. Donau")});
        // Ends the round without a leftover window. If the form has already gone, the guarded
        // pointer is null and deleting it does nothing.
        delete window.data();
    }
}

TEST_F(AddressForms, TheGuardianFormListsTheChildrenFromTheOldest)
{
    const qint64 adr = addAddress("Kaiser", "Lena", "Ulm");
    db().exec(QStringLiteral("UPDATE main.adressen SET erzber = 1 WHERE adrnr = ?"), {adr});
    // The younger child has the lower number and is inserted first, so the expected order can only
    // come from the birthdays.
    db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, fname, gebdatum) VALUES (1, 'KAISER, MIA', "
                             "'2021-05-01'), (2, 'KAISER, TOM', '2019-02-03')"));
    // Mia's row has the guardian flag set and Tom's has not. Column 3 shows this as "JA" and as
    // two blanks, with Tom in the first row as the elder.
    db().exec(QStringLiteral("INSERT INTO main.erzber (idnr, lfdnr, kindnr, adrnr, bezzukind, erzber) VALUES "
                             "(1, 1, 1, ?, 'Mutter', 1), (2, 1, 2, ?, 'Mutter', 0)"),
              {adr, adr});
    open("demerzber", {Value(adr)});
    // Only the two ends of the caption are pinned; how the name between them is written is left
    // open.
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Adresse ändern - ")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(", Ulm")));
    auto *kinder = control<QTableWidget>(window.data(), QStringLiteral("lstKinder"));
    ASSERT_EQ(kinder->rowCount(), 2);
    EXPECT_EQ(kinder->item(0, 1)->text(), QStringLiteral("KAISER, TOM"));
    EXPECT_EQ(kinder->item(0, 3)->text(), QStringLiteral("  "));
    EXPECT_EQ(kinder->item(1, 3)->text(), QStringLiteral("JA"));
    EXPECT_FALSE(control<QWidget>(window.data(), QStringLiteral("cmdNew"))->isVisible());
    renderPng(window.data(), QStringLiteral("demerzber"));
    // "Bearbeiten" waits for a chosen child.
    EXPECT_FALSE(control<QWidget>(window.data(), QStringLiteral("cmdKindEdit"))->isEnabled());
    kinder->setCurrentCell(0, 0);
    EXPECT_TRUE(control<QWidget>(window.data(), QStringLiteral("cmdKindEdit"))->isEnabled());
}

TEST_F(AddressForms, ANewSchoolIsHandedBackAndAYouthOfficeShowsItsAddressNumber)
{
    open("demschule", {Value(QStringLiteral("~NEW~"))});
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Grundschule Süd"));
    // Cleared first, so that a value above 0 proves the form handed back the new school. The query
    // then uses that number to find it.
    gnsunr = 0;
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_GT(gnsunr, 0);
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT bez FROM main.schule WHERE sunr = ?"), {gnsunr}).toString(),
        QStringLiteral("Grundschule Süd"));
    // The label joins the office's own number and its address number with a slash. No address 345
    // is created, so the number is taken from the office's row.
    db().exec(QStringLiteral("INSERT INTO main.jugamt (janr, bez, adrnr) VALUES (12, 'Jugendamt Ulm', 345)"));
    open("demjugamt", {Value(12)});
    EXPECT_EQ(control<QLabel>(window.data(), QStringLiteral("lblNummer"))->text(), QStringLiteral("12/345"));
}

// The address and guardian forms print through the report layer: the shipped reports
// of the area "ad", caught where they would be previewed.
class AddressPrint : public ReportFixture
{
protected:
    AddressPrint() : ReportFixture(childClient()) {}
    // The schema, the forms, the report definitions and the layouts are put in place before a test
    // opens a form, since printing needs them together. Failing asserts stop here, so no test runs
    // on half a setup.
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerAddressFormsOnce();
        ASSERT_TRUE(installShippedDefinitions());
        ASSERT_TRUE(installShippedLayouts());
        AuswertUpdate(false);
        // What the report layer installs in the program.
        uiHooks().recordReportRunner = [](const QString &area, const Value &key) {
            xreport::Caller c;
            c.key = key;
            DoReport(area, QString(), c);
        };
    }
    // The window goes first, while the hooks it was opened with are still in place; then the
    // global hooks are restored for later tests. The last check lists prompts nobody expected as
    // well as expected ones that did not come.
    void TearDown() override
    {
        delete window.data();
        uiHooks() = savedHooks;
        EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString()
                                          << prompter.pending().join(u'\n').toStdString();
    }
    void open(const QString &name, const QList<Value> &params)
    {
        openInWindow(window, name, params, QSize(760, 560));
    }
    // Unlike the helper of the other fixture, this one can set the guardian role in the same save,
    // and the town is fixed.
    qint64 addAddress(const char *name, const char *vorname, bool guardian = false)
    {
        boadresse bo;
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), Value(QString::fromUtf8(name)));
        bo.ds.set(QStringLiteral("vorname"), Value(QString::fromUtf8(vorname)));
        bo.ds.set(QStringLiteral("wohnort"), Value(QStringLiteral("Ulm")));
        bo.ds.set(QStringLiteral("erzber"), Value(guardian));
        EXPECT_TRUE(bo.write());
        return bo.getkey().toInt();
    }
    // Collects the texts of every page of every preview. The "|" between them keeps a search from
    // matching across two neighbouring texts.
    QString printedText() const
    {
        QStringList out;
        for (const ReportDocument &doc : previews)
            for (const DisplayPage &p : doc.pages)
                out << p.texts();
        return out.join(u'|');
    }
    // Copied when the fixture is constructed, which is before SetUp replaces a hook, so it holds
    // the state to return to.
    const UiHooks savedHooks = uiHooks();
    QPointer<QWidget> window;
};

TEST_F(AddressPrint, TheAddressFormSavesFirstAndPrintsTheShownAddressOnly)
{
    const qint64 becker = addAddress("Becker", "Anna");
    addAddress("Zander", "Otto");
    open("demadresse", {Value(becker)});
    auto *print = control<QPushButton>(window.data(), QStringLiteral("cmdPrint"));
    EXPECT_EQ(print->text(), QStringLiteral("&Drucken"));
    typeInto(window.data(), QStringLiteral("txtTelefon"), QStringLiteral("0731 4711"));
    // The typed telephone number makes the record changed, so printing asks about saving before it
    // offers the reports. The two expectations are queued in that order.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("J"));
    prompter.expectMenu(QString(), QStringLiteral("Adressliste"));
    clickButton(window.data(), QStringLiteral("cmdPrint"));
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT telefon FROM main.adressen WHERE adrnr = ?"), {becker})
                  .toString(),
              QStringLiteral("0731 4711"));
    ASSERT_EQ(previews.size(), 1) << prompter.texts().join(u'\n').toStdString();
    const QString text = printedText();
    EXPECT_TRUE(text.contains(QStringLiteral("Becker"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("0731 4711"))) << text.toStdString();
    // The second address is there for this check alone: it would be printed if the key of the
    // shown record were lost on the way to the report.
    EXPECT_FALSE(text.contains(QStringLiteral("Zander"))) << text.toStdString();
    EXPECT_TRUE(pagePng(previews.first(), 0, QStringLiteral("demadresse_print")));
    renderPng(window.data(), QStringLiteral("demadresse_buttons"));
}

TEST_F(AddressPrint, TheGuardianFormPrintsWithTheRightToPrintOnly)
{
    const qint64 kaiser = addAddress("Kaiser", "Lena", true);
    bool mayPrint = false;
    // Grants every letter except "-", and "p" as the flag says. The flag is captured by reference,
    // so changing it later takes effect in the form that is already open.
    uiHooks().rightsResolver = [&mayPrint](const QString &, QChar letter) {
        return letter == u'-' ? false : letter != u'p' || mayPrint;
    };
    open("demerzber", {Value(kaiser)});
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
    clickButton(window.data(), QStringLiteral("cmdPrint"));
    // The refusal has to come before a report is made, not merely alongside it.
    EXPECT_TRUE(previews.isEmpty());
    mayPrint = true;
    // The labels of the area are offered too.
    prompter.expectMenu(QString(), QStringLiteral("Adressliste"));
    clickButton(window.data(), QStringLiteral("cmdPrint"));
    ASSERT_EQ(previews.size(), 1) << prompter.texts().join(u'\n').toStdString();
    EXPECT_TRUE(printedText().contains(QStringLiteral("Kaiser")));
    // At least the refusal and the menu were prompted. The last one is the menu, whose text must
    // name the labels although the list was chosen.
    ASSERT_GE(prompter.prompts().size(), 2);
    EXPECT_TRUE(prompter.prompts().last().text.contains(QStringLiteral("Adressetiketten")));
}

// Whole names between semicolons are compared. In ";AB;" a plain text search would find "A" and
// skip it, yet ";AB;A;" is right. Outer blanks are dropped, and an empty value gains the leading
// semicolon.
TEST(AddressCategory, AppendedOnlyWhenMissing)
{
    const struct
    {
        const char *stored, *name, *result;
    } cases[] = {
        {"", "A", ";A;"},
        {";AB;", "A", ";AB;A;"},
        {";A;B;", "A", ";A;B;"},
        {" ;B; ", "C", ";B;C;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(addkategorie(QString::fromLatin1(c.stored), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.result))
            << c.stored;
}

TEST_F(AddressForms, TheBatchCategoryIsSetOnTheMarkedPersonsThatLackIt)
{
    const qint64 a = addAddress("Eins", "A", "");
    const qint64 b = addAddress("Zwei", "B", "");
    const qint64 c = addAddress("Drei", "C", "");
    db().exec(QStringLiteral("UPDATE main.adressen SET kategorien = ';Team;' WHERE adrnr = ?"), {b});
    db().exec(QStringLiteral("INSERT INTO main.kategori (bez) VALUES ('Team'), ('Eltern')"));
    // The cursor named in the call does not exist yet, so the form reports it and is not created.
    // The same name works below, once the cursor is there.
    prompter.expectMessage(QStringLiteral("Keine gültigen Daten übergeben!"));
    EXPECT_EQ(formFactory().create(QStringLiteral("frmbatcheditadressen"), {Value(QStringLiteral("c_keys"))}),
              nullptr);
    // The marked persons are handed over as a cursor with their numbers in the column n_id; the
    // form is told its name, not the numbers.
    ASSERT_TRUE(cursor::create(
        db(), QStringLiteral("c_keys"),
        QStringLiteral("SELECT adrnr AS n_id FROM main.adressen WHERE adrnr IN (?, ?, ?)"), {a, b, c}));
    open("frmbatcheditadressen", {Value(QStringLiteral("c_keys")), Value(QStringLiteral("KAT"))});
    prompter.expectMessage(QStringLiteral("Bitte wählen Sie eine Kategorie aus!"));
    clickButton(window.data(), QStringLiteral("cmdUebernehmen"));
    control<QComboBox>(window.data(), QStringLiteral("cboKategorie"))->setCurrentText(QStringLiteral("Team"));
    // Three persons are marked but the second already has the category, so the count covers the
    // two that were changed.
    prompter.expectMessage(QStringLiteral("Bei 2 Personen wurden die Daten gesetzt!"));
    clickButton(window.data(), QStringLiteral("cmdUebernehmen"));
    // The second row shows that the category was not added twice. The extra parentheses are needed
    // because the commas inside the braces would otherwise split the macro's arguments.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT kategorien FROM main.adressen ORDER BY adrnr")),
              (QStringList{QStringLiteral(";Team;"), QStringLiteral(";Team;"), QStringLiteral(";Team;")}));
}

TEST_F(AddressForms, ThePropertiesSetARoleThatTheNextSaveStores)
{
    const qint64 adr = addAddress("Roth", "Ida", "Ulm");
    open("demadresse", {Value(adr)});
    // Closing the properties hands the role back to the address form, whose OK then stores it. The
    // stored flag is therefore read after both steps.
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Eigenschaften"));
        // The employer box is there only with the employer option.
        EXPECT_EQ(dlg->findChild<QWidget *>(QStringLiteral("chkArbgeb")), nullptr);
        clickButton(dlg, QStringLiteral("chkArzt"));
        clickButton(dlg, QStringLiteral("cmdClose"));
    });
    clickButton(window.data(), QStringLiteral("cmdEigenschaften"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT arzt FROM main.adressen WHERE adrnr = ?"), {adr}).toInt(), 1);
}

TEST_F(AddressForms, TheMergeDialogKeepsOneAddressAndMovesTheChildren)
{
    const qint64 a1 = addAddress("Schmidt", "Jana", "");
    // The second address has the town and the child, the first has neither. Keeping the first
    // shows that both are carried over.
    const qint64 a2 = addAddress("Schmidt", "Jana", "Kempten");
    db().exec(QStringLiteral("INSERT INTO main.erzber (idnr, lfdnr, kindnr, adrnr) VALUES (1, 1, 7, ?)"),
              {a2});
    open("frmVerbindeAdressen", {Value(a1), Value(a2)});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Adressen zusammenführen"));
    // Merging waits until one of the two addresses has been chosen to stay.
    EXPECT_FALSE(control<QWidget>(window.data(), QStringLiteral("cmdMerge"))->isEnabled());
    clickButton(window.data(), QStringLiteral("cmdKeep1"));
    // The survivor's empty town is filled from the other address.
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txt3_wohnort"))->text(),
              QStringLiteral("Kempten"));
    renderPng(window.data(), QStringLiteral("frmVerbindeAdressen"));
    clickButton(window.data(), QStringLiteral("cmdMerge"));
    // One row is left, under the number that was kept and with the town of the other. The child's
    // guardian entry, made for the second address, must now point to the first.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT adrnr, wohnort FROM main.adressen")),
              QStringList{QStringLiteral("%1|Kempten").arg(a1)});
    EXPECT_EQ(db().selectValue(QStringLiteral("SELECT adrnr FROM main.erzber")).toInt(), a1);
}

} // namespace
} // namespace kita::test
