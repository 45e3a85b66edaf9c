// The address and guardian forms' details worked through their controls: the account
// holder, the volunteer role, the typed phone numbers, the duplicate check of a new
// address, the own-address dialog, the duplicate notice, the guardian's pages and
// list criteria, and the leaders of a group.

#include "children/childbos.h"
#include "children/forms/addressforms.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/memoedit.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/statuscontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace kita::test {
namespace {

// Prepares stored addresses and reads them back past the forms, so that the tests compare what was
// really saved and not what a control shows.
class AddressDetails : public AddressFormFixture
{
protected:
    AddressDetails() : AddressFormFixture(QSize(900, 640)) {}
    // Saves the names through the business object, then sets further columns with a direct UPDATE.
    // That way a test can store states as raw text, such as an account holder of blanks. The text
    // in extra becomes part of the statement, so its strings need their own quotes.
    qint64 addAddress(const char *name, const char *vorname, const QString &extra = QString(),
                      const Params &values = {})
    {
        boadresse bo;
        EXPECT_TRUE(bo.new_());
        bo.ds.set(QStringLiteral("name"), Value(QString::fromUtf8(name)));
        bo.ds.set(QStringLiteral("vorname"), Value(QString::fromUtf8(vorname)));
        EXPECT_TRUE(bo.write());
        const qint64 nr = bo.getkey().toInt();
        if (!extra.isEmpty()) {
            // Placeholders are bound by position: those in extra come first, and the address
            // number must be last for the WHERE clause.
            Params p = values;
            p << Value(nr);
            EXPECT_TRUE(db().exec(
                QStringLiteral("UPDATE main.adressen SET ") + extra + QStringLiteral(" WHERE adrnr = ?"), p));
        }
        return nr;
    }
    // Several fields come back as one string with "|" between them. A missing address reads as an
    // empty string, so an expected empty result does not prove that the row exists.
    QString stored(const QString &fields, qint64 adrnr)
    {
        return queryRows(db(),
                         QStringLiteral("SELECT ") + fields +
                             QStringLiteral(" FROM main.adressen WHERE adrnr = ?"),
                         {adrnr})
            .value(0);
    }
    // Looks the control up in the window of the moment, so a call after another open() finds the
    // new form's control.
    QWidget *w(const char *name) { return control<QWidget>(window.data(), QString::fromLatin1(name)); }
};

TEST_F(AddressDetails, AnAccountHolderOfBlanksShowsTheCheckBoxAndAnEmptyHolderIsSavedEmpty)
{
    // Three blanks are stored on purpose: the form must treat them like an empty holder and offer
    // the check box.
    const qint64 nr = addAddress("Huber", "Anna", QStringLiteral("kontoinh = '   '"));
    open("demadresse", {Value(nr)});
    EXPECT_TRUE(w("chkKontoinh")->isVisible());
    EXPECT_FALSE(w("txtKontoinh")->isVisible());
    // The tick swaps the two controls; the holder's text field takes the place of the check box.
    QTest::mouseClick(control<QCheckBox>(window.data(), QStringLiteral("chkKontoinh")), Qt::LeftButton);
    EXPECT_TRUE(w("txtKontoinh")->isVisible());
    EXPECT_FALSE(w("chkKontoinh")->isVisible());
    // The street gives the form something to save while the holder's field stays empty.
    typeInto(window.data(), QStringLiteral("txtStrasse"), QStringLiteral("Hauptstr. 1"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The trim lets an empty holder and one of blanks compare alike; the trailing "|" is the
    // separator before the empty second field.
    EXPECT_EQ(stored(QStringLiteral("strasse, trim(kontoinh)"), nr), QStringLiteral("Hauptstr. 1|"));
    open("demadresse", {Value(nr)});
    EXPECT_TRUE(w("chkKontoinh")->isVisible());
    // A stored holder shows the box instead.
    db().exec(QStringLiteral("UPDATE main.adressen SET kontoinh = 'Max Huber' WHERE adrnr = ?"), {nr});
    // The row was changed behind the form, so it has to be opened again to read the new holder.
    open("demadresse", {Value(nr)});
    EXPECT_TRUE(w("txtKontoinh")->isVisible());
    EXPECT_FALSE(w("chkKontoinh")->isVisible());
}

TEST_F(AddressDetails, TheVolunteerComboOffersTheStoredRolesAndKeepsItsValueWhenDisabled)
{
    // Two of the three addresses share the role "Lesepatin", which shows that the list offers a
    // role once however often it is stored.
    addAddress("Alt", "Ida", QStringLiteral("ehrenamtl = 1, ehrenamt = 'Lesepatin'"));
    addAddress("Berg", "Udo", QStringLiteral("ehrenamtl = 1, ehrenamt = 'Elternbeirat'"));
    const qint64 nr = addAddress("Huber", "Anna", QStringLiteral("ehrenamtl = 1, ehrenamt = 'Lesepatin'"));
    open("demadresse", {Value(nr)});
    auto *combo = control<QComboBox>(window.data(), QStringLiteral("cboEhrenamt"));
    QStringList rows;
    for (int i = 0; i < combo->count(); ++i)
        rows << combo->itemText(i).trimmed();
    // The blank entry comes first, then the roles by name, not in the order in which the addresses
    // were stored.
    EXPECT_EQ(rows, (QStringList{"", "Elternbeirat", "Lesepatin"}));
    EXPECT_TRUE(combo->isEnabled());
    // The check box was ticked by the stored 1, so this click unticks it and locks the combo.
    QTest::mouseClick(control<QCheckBox>(window.data(), QStringLiteral("chkEhrenamt")), Qt::LeftButton);
    EXPECT_FALSE(combo->isEnabled());
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The flag goes to 0 but the role's text stays, so a later tick can find it again.
    EXPECT_EQ(stored(QStringLiteral("ehrenamtl, ehrenamt"), nr), QStringLiteral("0|Lesepatin"));
}

TEST_F(AddressDetails, TwoTypedPhoneNumbersAreStoredWithTheirTypes)
{
    // Types and numbers are stored in parallel lists closed by "|". Here the first place is empty
    // and the second holds "Mobil" with its number.
    const qint64 nr = addAddress("Huber", "Anna", QStringLiteral("telbez = '|Mobil|', telnum = '|0171 1|'"));
    open("demadresse", {Value(nr)});
    // The empty first type is shown as its default name, although nothing is stored for it.
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtTelTyp1"))->text(),
              QStringLiteral("Tel-Arbeit"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtTelTyp2"))->text(),
              QStringLiteral("Mobil"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtVarTel2"))->text(),
              QStringLiteral("0171 1"));
    typeInto(window.data(), QStringLiteral("txtVarTel1"), QStringLiteral("0821 55"));
    control<QLineEdit>(window.data(), QStringLiteral("txtTelTyp2"))->setFocus();
    // Selecting all first makes the typed text replace "Mobil" instead of adding to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    // The default type is stored empty.
    typeInto(QApplication::focusWidget(), QStringLiteral("Handy"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The "#" in the expected text only marks where the first column ends and is turned into the
    // "|" that queryRows sets between columns. Both types are stored empty, hence "||", followed
    // by the two numbers.
    EXPECT_EQ(stored(QStringLiteral("telbez, telnum"), nr),
              QStringLiteral("||#0821 55|0171 1|").replace(u'#', u'|'));
}

TEST_F(AddressDetails, ANewAddressWithTheNameOfAStoredOneTakesThePickedAddress)
{
    const qint64 becker = addAddress("Becker", "Anna", QStringLiteral("wohnort = 'Ulm'"));
    open("demadresse", {Value(QStringLiteral("~NEW~"))});
    // A name that matches nothing opens no pick list.
    typeInto(window.data(), QStringLiteral("txtName"), QStringLiteral("Zander"));
    // The street is typed so that the later check can tell whether the entries of the abandoned
    // new address are dropped.
    typeInto(window.data(), QStringLiteral("txtStrasse"), QStringLiteral("Weg 1"));
    // The title still speaks of a new address, so the name "Zander" has not switched the form to a
    // stored record.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Adresse anlegen"));
    control<QLineEdit>(window.data(), QStringLiteral("txtName"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeInto(QApplication::focusWidget(), QStringLiteral("Becker"));
    // The expectations inside the callback run only if a dialog opens. This flag makes the test
    // fail when none does.
    bool shown = false;
    // The callback must be set before the typing below, because the pick list opens while typeInto
    // is still running.
    whenModal([&](QWidget *dlg) {
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Adresse auswählen"));
        auto *view = control<QTableView>(dlg, QStringLiteral("lstList"));
        // In a lambda this assertion leaves only the lambda, not the test; it keeps the double
        // click from going to a row that is not there.
        ASSERT_EQ(view->model()->rowCount(), 1);
        doubleClickRow(view, 0);
    });
    // Leaving the names checks them.
    typeInto(window.data(), QStringLiteral("txtVorname"), QStringLiteral("Anna"));
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Adresse ändern - ")))
        << window->windowTitle().toStdString();
    // The picked record has replaced the typed one: the name is the stored one and the street "Weg
    // 1" is gone.
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtName"))->text(), QStringLiteral("Becker"));
    EXPECT_TRUE(control<QLineEdit>(window.data(), QStringLiteral("txtStrasse"))->text().isEmpty());
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // One row with the old number proves that "OK" saved the picked address and created no second
    // one.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT adrnr FROM main.adressen")),
              QStringList{QString::number(becker)});
}

TEST_F(AddressDetails, TheOwnAddressDialogReturnsTheNumberSavedWhileItClosed)
{
    // A new address with the names of the field, saved after the question.
    Value result;
    // The names passed as "Neumann#Eva" must arrive in two fields, cut at the "#".
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtName"))->text(), QStringLiteral("Neumann"));
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtVorname"))->text(), QStringLiteral("Eva"));
        EXPECT_FALSE(control<QWidget>(dlg, QStringLiteral("cmdNew"))->isVisible());
        // This change makes the form ask on closing; the record is then saved although the dialog
        // is left by "cmdCancel".
        typeInto(dlg, QStringLiteral("txtStrasse"), QStringLiteral("Ring 2"));
        renderPng(dlg, QStringLiteral("demEineAdresse"));
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    // The answer has to be ready before doform is called, since that call returns only after the
    // dialog has closed.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("J"));
    result = formsRegistry().doform(QStringLiteral("demEineAdresse"),
                                    {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("Neumann#Eva"))});
    const QString saved =
        queryRows(db(), QStringLiteral("SELECT adrnr, name, vorname, strasse FROM main.adressen")).value(0);
    // The row's number is compared with the returned one, so a result that belongs to no saved
    // record would fail here.
    EXPECT_EQ(saved, QString::number(result.toInt()) + QStringLiteral("|Neumann|Eva|Ring 2"));
    EXPECT_GT(result.toInt(), 0);
    // "OK" on an unchanged address saves nothing and hands back -1.
    whenModal([](QWidget *dlg) { clickButton(dlg, QStringLiteral("cmdOK")); });
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("demEineAdresse"), {result}).toInt(), -1);
}

TEST_F(AddressDetails, TheDuplicateNoticeHandsBackTheChosenAddress)
{
    // Same surname, different first names: the returned number alone tells which of the two was
    // chosen.
    const qint64 a = addAddress("Berg", "Udo");
    const qint64 b = addAddress("Berg", "Ute");
    // The notice lists the rows of this cursor, which the test creates itself before the form is
    // called. The sorting by number puts Udo in row 0 and Ute in row 1.
    ASSERT_TRUE(cursor::create(db(), QStringLiteral("cFindAdress"),
                               QStringLiteral("SELECT gebdatum, name, wohnort, strasse, vorname, adrnr FROM "
                                              "main.adressen ORDER BY adrnr"),
                               {}));
    whenModal([this](QWidget *dlg) {
        auto *list = control<QTableWidget>(dlg, QStringLiteral("lstAdressen"));
        EXPECT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        // The dialog starts with row 0 current, so the choice must be taken away before the
        // message about a missing one can appear.
        list->clearSelection();
        list->setCurrentCell(-1, -1);
        prompter.expectMessage(QStringLiteral("Keine Adresse ausgewählt!"));
        clickButton(dlg, QStringLiteral("Auswählen"));
        renderPng(dlg, QStringLiteral("frmselectadresse"));
        // The dialog is still open after the message; the second row is chosen now, whose number
        // is b.
        list->selectRow(1);
        clickButton(dlg, QStringLiteral("Auswählen"));
    });
    EXPECT_EQ(
        formsRegistry().doform(QStringLiteral("frmselectadresse"), {Value(QStringLiteral("Berg"))}).toInt(),
        b);
    // The buttons' status texts go to the status bar, and closing clears it.
    whenModal([](QWidget *dlg) {
        // The mouse enters the button (delivered as the window system does, so that no
        // cursor position in a loaded offscreen run decides it).
        auto *cancel = control<QWidget>(dlg, QStringLiteral("cmdCancel"));
        // The event takes the same point three times: relative to the button, to the dialog and to
        // the screen.
        QEnterEvent enter(QPointF(2, 2), cancel->mapTo(dlg, QPointF(2, 2)),
                          cancel->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(cancel, &enter);
        EXPECT_EQ(statusBarText(), QStringLiteral("Auswahl abbrechen"));
        // Escape leaves without a choice, for which doform gives 0 below.
        press(dlg, Qt::Key_Escape);
    });
    // A text is set beforehand so that the empty status bar afterwards shows that closing cleared
    // it.
    setStatusBarText(QStringLiteral("2 Adressen gefunden"));
    EXPECT_EQ(
        formsRegistry().doform(QStringLiteral("frmselectadresse"), {Value(QStringLiteral("Berg"))}).toInt(),
        0);
    EXPECT_EQ(statusBarText(), QString());
    EXPECT_GT(a, 0);
}

TEST_F(AddressDetails, TheGuardianFormShowsItsPagesAndTheEmployerWithTheOption)
{
    // Nationality and denomination are stored as codes; the form has to show the names that belong
    // to them.
    const qint64 nr =
        addAddress("Huber", "Anna", QStringLiteral("erzber = 1, staatsang = '001', konfess = 'ev'"));
    open("demerzber", {Value(nr)});
    auto *pages = window->findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Details"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Kinder"));
    EXPECT_EQ(control<QComboBox>(window.data(), QStringLiteral("cbo_ad_staatsang_st"))->currentText(),
              QStringLiteral("deutsch"));
    EXPECT_EQ(control<QComboBox>(window.data(), QStringLiteral("cbo_ad_konfess_ko"))->currentText(),
              QStringLiteral("evangelisch"));
    // The form opened without the option has no employer button at all, so the search by name
    // finds nothing.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("cmdArbeitgeber")), nullptr);
    renderPng(window.data(), QStringLiteral("demerzber_details"));

    // The option is set before the form is opened again, as the window already open was built
    // without it.
    ctx.setOption(QStringLiteral("arbeitgeber"), Value(true));
    // An employer that is already stored must not be taken in place of the one entered next.
    const qint64 firma = addAddress("Bau GmbH", "", QStringLiteral("arbgeb = 1, einrichtng = 'Bau GmbH'"));
    open("demerzber", {Value(nr)});
    // A new employer saved in the employer form is chosen.
    whenModal([](QWidget *dlg) {
        typeInto(dlg, QStringLiteral("txtEinrichtng"), QStringLiteral("Zimmerei Holz"));
        typeInto(dlg, QStringLiteral("txtName"), QStringLiteral("Holz"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdArbeitgeber"));
    auto *combo = control<QComboBox>(window.data(), QStringLiteral("cbo_ad_arbeitgeb_ar"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Zimmerei Holz"));
    // Two entries are the stored employer and the new one, so the list was filled again after the
    // save.
    EXPECT_EQ(combo->count(), 2);
    clickButton(window.data(), QStringLiteral("cmdOK"));
    const qint64 holz =
        db().selectValue(QStringLiteral("SELECT adrnr FROM main.adressen WHERE einrichtng = 'Zimmerei Holz'"))
            .toInt();
    // The guardian's record keeps the employer's address number, not the name, which is why the
    // number is looked up first.
    EXPECT_EQ(stored(QStringLiteral("arbeitgeb"), nr), QString::number(holz));
    EXPECT_NE(holz, firma);
    // The option is emptied again so that it does not stay set beyond this test.
    ctx.setOption(QStringLiteral("arbeitgeber"), Value());
}

TEST_F(AddressDetails, TheGuardianListFindsTheSecondNationalityAndACategory)
{
    db().exec(QStringLiteral("INSERT INTO main.stangeh (id, bez) VALUES ('160', 'russisch')"));
    // One category's name begins with the other's, which makes a search for a mere part of the
    // text find too much.
    db().exec(QStringLiteral("INSERT INTO main.kategori (bez) VALUES ('Beirat'), ('Bei')"));
    // Ida has the nationality 160 as her second one and Udo as his first, while Eva has it in
    // neither column. The categories are stored between semicolons, so ";Bei;" is not contained in
    // ";Beirat;".
    addAddress("Alt", "Ida",
               QStringLiteral("erzber = 1, staatsang = '001', doppstaat = '160', kategorien = ';Bei;'"));
    addAddress("Berg", "Udo", QStringLiteral("erzber = 1, staatsang = '160', kategorien = ';Beirat;'"));
    addAddress("Cors", "Eva", QStringLiteral("erzber = 1, staatsang = '001'"));
    open("dsfErzBer");
    const auto rows = [this] {
        auto *view = control<QTableView>(window.data(), QStringLiteral("lstList"));
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data().toString();
        return out;
    };
    auto *staat = control<QComboBox>(window.data(), QStringLiteral("cboCaStaatsang_st"));
    staat->setCurrentIndex(staat->findText(QStringLiteral("russisch")));
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    // Both columns are searched: Ida is found by the second nationality and Udo by the first.
    EXPECT_EQ(rows(), (QStringList{"Alt, Ida", "Berg, Udo"}));
    // The first criterion is taken back so that the next search is decided by the category alone.
    staat->setCurrentIndex(0);
    auto *kat = control<QComboBox>(window.data(), QStringLiteral("cboCaKategorie"));
    kat->setCurrentIndex(kat->findText(QStringLiteral("Bei")));
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    // Udo's "Beirat" is not taken for "Bei".
    EXPECT_EQ(rows(), QStringList{"Alt, Ida"});
}

TEST_F(AddressDetails, TheGuardiansNotesOpenInTheLargeEditorAndAreSaved)
{
    const qint64 nr = addAddress("Huber", "Anna", QStringLiteral("erzber = 1, bemerkung = 'Erste Zeile'"));
    // The hook is shared by the whole program, so its former value is kept and put back after the
    // editor was used.
    const auto editor = uiHooks().memoBoxEditor;
    uiHooks().memoBoxEditor = [](const QString &title, QString &text) {
        return sysfrmmemoedit::edit(title, text);
    };
    open("demerzber", {Value(nr)});
    QString title;
    whenModal([&title](QWidget *dlg) {
        title = dlg->windowTitle();
        auto *memo = control<QPlainTextEdit>(dlg, QStringLiteral("edtMemo"));
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("Erste Zeile"));
        // Without this move the typed text could land before the stored line instead of after it.
        memo->moveCursor(QTextCursor::End);
        typeKeys(memo, QStringLiteral(", zweite Zeile"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    // The button is searched inside the notes control, so a button of that name elsewhere in the
    // form is not hit.
    clickButton(control<QWidget>(window.data(), QStringLiteral("edtBemerkung")), QStringLiteral("cmdEdit"));
    uiHooks().memoBoxEditor = editor;
    // The title was taken over inside the callback; it would still be empty if the editor had not
    // opened.
    EXPECT_EQ(title, QStringLiteral("Notizen"));
    clickButton(window.data(), QStringLiteral("cmdOK"));
    // The editor's text reaches the database only with the form's own "OK" above.
    EXPECT_EQ(stored(QStringLiteral("bemerkung"), nr), QStringLiteral("Erste Zeile, zweite Zeile"));
}

TEST_F(AddressDetails, TheRelationFormChangesTheLinkButNeverThePickUpFlag)
{
    const qint64 nr = addAddress("Kaiser", "Lena", QStringLiteral("erzber = 1"));
    db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, fname, gebdatum) VALUES (1, 'KAISER, MIA', "
                             "'2021-05-01')"));
    // The link starts with custody 1 and pick-up 1 and gives no value for single parent, so a
    // change to any of them can be seen at the end.
    db().exec(
        QStringLiteral("INSERT INTO main.erzber (idnr, lfdnr, kindnr, adrnr, bezzukind, erzber, abholer) "
                       "VALUES (5, 1, 1, ?, 'Mutter', 1, 1)"),
        {nr});
    open("demerzber", {Value(nr)});
    window->findChild<QTabWidget *>()->setCurrentIndex(1);
    // Without a chosen child there is no link to work on; the button is locked until a row is
    // current.
    EXPECT_FALSE(w("cmdBezug")->isEnabled());
    auto *kinder = control<QTableWidget>(window.data(), QStringLiteral("lstKinder"));
    kinder->setCurrentCell(0, 0);
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Bezug zu Kind bearbeiten"));
        EXPECT_EQ(control<QLabel>(dlg, QStringLiteral("lblKind"))->text(),
                  QStringLiteral("KAISER, MIA, geb. 01.05.2021"));
        // The pick-up flag is not offered here, so the dialog must carry the stored 1 through its
        // save unchanged.
        EXPECT_FALSE(control<QWidget>(dlg, QStringLiteral("chkAbholer"))->isVisible());
        EXPECT_FALSE(control<QWidget>(dlg, QStringLiteral("cmdNew"))->isVisible());
        auto *bezug = control<QComboBox>(dlg, QStringLiteral("cboBezugzukind"));
        EXPECT_EQ(bezug->itemText(0).trimmed(), QString());
        EXPECT_GE(bezug->findText(QStringLiteral("Vater")), 0);
        // A relation not in the list is taken as typed.
        bezug->lineEdit()->selectAll();
        typeInto(bezug->lineEdit(), QStringLiteral("Tante"));
        // The flags are independent here: custody goes, single parent stays as ticked.
        clickButton(dlg, QStringLiteral("chkErzber"));
        // This click ticks the box after custody was unticked; both results must arrive side by
        // side.
        clickButton(dlg, QStringLiteral("chkAlleinerz"));
        renderPng(dlg, QStringLiteral("demerzberkind"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(window.data(), QStringLiteral("cmdBezug"));
    // In order: relation, custody, single parent, pick-up. Custody went from 1 to 0, single parent
    // is now 1, and pick-up is still 1.
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT bezzukind, erzber, alleinerz, abholer FROM main.erzber")),
        QStringList{QStringLiteral("Tante|0|1|1")});
    // The children page shows the link as it is now.
    EXPECT_EQ(kinder->item(0, 0)->text(), QStringLiteral("Tante"));
    // A flag that is off is shown as two blanks, not as an empty text.
    EXPECT_EQ(kinder->item(0, 3)->text(), QStringLiteral("  "));
    EXPECT_EQ(kinder->item(0, 4)->text(), QStringLiteral("JA"));
}

TEST_F(AddressDetails, TheGuardianListsTabsAndKeyDateChooseTheRowsListed)
{
    // Ida was never dropped, Udo is dropped from September on, and Kai, added last, is no guardian
    // and must not turn up in any list.
    addAddress("Alt", "Ida", QStringLiteral("erzber = 1"));
    addAddress("Berg", "Udo", QStringLiteral("erzber = 1, aktiv = 0, wegfall = 1, wegfallam = '2025-09-01'"));
    // Dropped from the end of the year on.
    addAddress("Cors", "Eva", QStringLiteral("erzber = 1, aktiv = 0, wegfall = 1, wegfallam = '2025-12-31'"));
    addAddress("Dorn", "Kai");
    open("dsfErzBer");
    auto *stichtag = control<QLineEdit>(window.data(), QStringLiteral("txtStichtag"));
    // The key date starts as the test's today, which lies between the two dropping dates and so
    // tells Udo and Eva apart.
    EXPECT_EQ(stichtag->text(), QStringLiteral("06.10.2025"));
    auto *tabs = control<QTabBar>(window.data(), QStringLiteral("smTabs"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Aktuelle"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Weggefallene"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Alle"));
    auto *area = control<QComboBox>(window.data(), QStringLiteral("cboSuchbereich"));
    const auto rows = [this] {
        auto *view = control<QTableView>(window.data(), QStringLiteral("lstList"));
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, 0).data().toString();
        return out;
    };
    // A search without criteria asks before it runs. The answer is used up by one search, so it is
    // given anew for each.
    const auto search = [this] {
        prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
        clickButton(window.data(), QStringLiteral("cmdSearch"));
    };
    // A click on a tab searches at once, so it needs the same answer. The search area's combo has
    // to follow the tab.
    const auto tab = [&](int i) {
        prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        EXPECT_EQ(area->currentIndex(), i);
    };
    search();
    // Eva is marked as dropped but only from 2025-12-31, so on 2025-10-06 she still counts as
    // current.
    EXPECT_EQ(rows(), (QStringList{"Alt, Ida", "Cors, Eva"}));
    tab(1);
    EXPECT_EQ(rows(), QStringList{"Berg, Udo"});
    tab(2);
    // The third tab ignores the dropping dates but still lists guardians only.
    EXPECT_EQ(rows(), (QStringList{"Alt, Ida", "Berg, Udo", "Cors, Eva"}));
    renderPng(window.data(), QStringLiteral("dsfErzBer"));

    // On a later key date the guardian dropped at the end of the year is no longer current.
    tab(0);
    typeInto(stichtag, QStringLiteral("01.01.2026"));
    // The tab stays the same, so the new key date takes effect only through this search.
    search();
    EXPECT_EQ(rows(), QStringList{"Alt, Ida"});
    tab(1);
    EXPECT_EQ(rows(), (QStringList{"Berg, Udo", "Cors, Eva"}));
    // Before the first drop every guardian was current.
    stichtag->clear();
    typeInto(stichtag, QStringLiteral("31.08.2025"));
    // The list stood on the second tab, so this click both changes the tab and searches with the
    // new key date; no separate search is needed.
    tab(0);
    EXPECT_EQ(rows(), (QStringList{"Alt, Ida", "Berg, Udo", "Cors, Eva"}));

    clickButton(window.data(), QStringLiteral("cmdNewSearch"));
    // A new search puts the key date back to today instead of emptying it.
    EXPECT_EQ(stichtag->text(), QStringLiteral("06.10.2025"));
}

TEST_F(AddressDetails, AGroupSavesItselfBeforeItsFirstLeaderIsAdded)
{
    // Kramer has no leaving date and is still employed; Alt left in 2021 and must not be offered.
    const struct
    {
        int adrnr;
        const char *name, *eintritt, *austritt;
    } staff[] = {{1, "Kramer", "2020-01-01", ""}, {2, "Alt", "2015-01-01", "2021-12-31"}};
    // A staff member needs two rows with the same number: the address gives the name, the staff
    // row the employment.
    for (const auto &s : staff) {
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb, wohnort) "
                           "VALUES (?, ?, 'X', ?, 1, 'Ulm')"),
            {s.adrnr, QString::fromUtf8(s.name), QString::fromUtf8(s.name) + QStringLiteral(", X")}));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat) VALUES (?, ?, ?)"),
            {s.adrnr, QString::fromLatin1(s.eintritt), QString::fromLatin1(s.austritt)}));
    }
    open("demgruppe", {Value(QStringLiteral("~NEW~"))});
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Igel"));
    auto *list = control<xlistmodul>(window.data(), QStringLiteral("lmLeitung"));
    // The new group has no leaders yet and, not being saved, no number that a leader's row could
    // refer to.
    EXPECT_EQ(list->getlistcount(), 0);
    whenModal([this](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Gruppenleitung / Betreuung hinzufügen"));
        auto *ma = control<QComboBox>(dlg, QStringLiteral("cboMA"));
        // Only the staff member employed now is offered.
        EXPECT_EQ(ma->count(), 1);
        typeInto(dlg, QStringLiteral("cboFunktion"), QStringLiteral("Gruppenleitung"));
        // One entry is offered but not chosen by itself, so "OK" is refused with this message and
        // the dialog stays open for the rest of the entries.
        prompter.expectMessage(
            QStringLiteral("Sie haben keine Mitarbeiterin/keinen Mitarbeiter ausgewählt!"));
        clickButton(dlg, QStringLiteral("cmdOK"));
        typeInto(dlg, QStringLiteral("txtVon"), QStringLiteral("01.09.2025"));
        ma->setFocus();
        ma->setCurrentIndex(0);
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(list, QStringLiteral("cmdNew"));
    // The form's own "OK" has not been pressed. A row found here means that adding the leader
    // saved the group first.
    const qint64 grunr =
        db().selectValue(QStringLiteral("SELECT grunr FROM main.gruppe WHERE bez = 'Igel'")).toInt();
    ASSERT_GT(grunr, 0);
    // The leader's row carries the number of the group just saved and the address number 1, and
    // the typed date is stored with the year first.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT grunr, adrnr, funktion, glvon FROM main.grultg")),
              QStringList{QString::number(grunr) + QStringLiteral("|1|Gruppenleitung|2025-09-01")});
    ASSERT_EQ(list->getlistcount(), 1);
    // The list in the form is read again after the dialog and shows the name in place of the
    // number.
    EXPECT_EQ(list->lstList->topLevelItem(0)->text(1), QStringLiteral("Kramer, X"));
    renderPng(window.data(), QStringLiteral("demgruppe_leitung"));
}

// The end is refused while it lies before the begin; the Tab that was refused does not
// keep the next click on "OK" from saving the corrected period.
TEST_F(AddressDetails, ALeadersEndBeforeItsBeginIsRefusedAndTheCorrectedPeriodSaved)
{
    // One employed staff member is enough here, as the test is about the period and not about the
    // choice.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, mitarb, wohnort) "
                                 "VALUES (1, 'Kramer', 'X', 'Kramer, X', 1, 'Ulm')")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.mitarb (adrnr, eintrdatum, austrdat) VALUES (1, '2020-01-01', '')")));
    open("demgruppe", {Value(QStringLiteral("~NEW~"))});
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Igel"));
    auto *list = control<xlistmodul>(window.data(), QStringLiteral("lmLeitung"));
    // A dialog that would not close fails the test instead of hanging it.
    QTimer::singleShot(20000, [] { QApplication::closeAllWindows(); });
    whenModal([this](QWidget *dlg) {
        typeInto(dlg, QStringLiteral("cboFunktion"), QStringLiteral("Gruppenleitung"));
        typeInto(dlg, QStringLiteral("txtVon"), QStringLiteral("01.09.2025"));
        // The message comes while the end date is being entered, so it has to be expected before
        // the typing starts.
        prompter.expectMessage(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
        typeInto(dlg, QStringLiteral("txtBis"), QStringLiteral("01.08.2025"));
        // The refused date keeps the focus in its field, where the next entry corrects it.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("txtBis"));
        typeInto(dlg, QStringLiteral("txtBis"), QStringLiteral("31.07.2026"));
        auto *ma = control<QComboBox>(dlg, QStringLiteral("cboMA"));
        ma->setFocus();
        ma->setCurrentIndex(0);
        // A single click has to do: the next line fails if the refusal before it swallowed this
        // one.
        clickButton(dlg, QStringLiteral("cmdOK"));
        EXPECT_FALSE(dlg->isVisible());
    });
    clickButton(list, QStringLiteral("cmdNew"));
    // The second end date is stored; the refused one has left no trace.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT adrnr, glvon, glbis FROM main.grultg")),
              QStringList{QStringLiteral("1|2025-09-01|2026-07-31")});
}

TEST_F(AddressDetails, AMunicipalityTakesTheAddressOfTheDirectoryRowPicked)
{
    // The directory is a table of the system schema, which the test creates and fills itself.
    ASSERT_TRUE(db().exec(
        QStringLiteral("CREATE TABLE sys.komm (gemkz TEXT, name TEXT, strasse TEXT, plz TEXT, ort TEXT)")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO sys.komm VALUES ('0976100', 'Stadt Augsburg', 'Rathausplatz 1', "
                       "'86150', 'Augsburg'), ('0977211', 'Markt Diedorf', 'Lindenstr. 1', "
                       "'86420', 'Diedorf'), ('0977212', 'Gemeinde Gessertshausen', "
                       "'Hauptstr. 2', '86459', 'Gessertshausen')")));
    open("demgemeinde", {Value(QStringLiteral("~NEW~"))});
    typeInto(window.data(), QStringLiteral("txtGemkz"), QStringLiteral("0977211"));
    // This postal code belongs to Augsburg and not to the typed key. Taken over as a criterion, it
    // would leave the list empty.
    typeInto(window.data(), QStringLiteral("txtPlz"), QStringLiteral("86150"));
    typeInto(window.data(), QStringLiteral("txtBez"), QStringLiteral("Diedorf"));
    // The key alone is the criterion; "Alle Orte" lists the whole directory, the place
    // is found in the name or the place of a row.
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Kommune auswählen"));
        auto *list = control<QTableWidget>(dlg, QStringLiteral("lstKomm"));
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtCaGemkz"))->text(), QStringLiteral("0977211"));
        EXPECT_TRUE(control<QLineEdit>(dlg, QStringLiteral("txtCaPlz"))->text().isEmpty());
        // One row, since the key 0977211 fits Markt Diedorf alone.
        EXPECT_EQ(list->rowCount(), 1);
        clickButton(dlg, QStringLiteral("cmdAlle"));
        EXPECT_EQ(list->rowCount(), 3);
        typeInto(dlg, QStringLiteral("txtCaOrt"), QStringLiteral("gessert"));
        clickButton(dlg, QStringLiteral("cmdSearch"));
        // The lower-case part "gessert" finds the row, so neither case nor the full name matters.
        ASSERT_EQ(list->rowCount(), 1);
        renderPng(dlg, QStringLiteral("dpfkomm"));
        // A row other than the one typed is picked, so the form's key and postal code must both
        // change.
        doubleClickRow(list, 0);
    });
    clickButton(window.data(), QStringLiteral("cmdPickKomm"));
    // Street, place and name were empty: nothing is asked; the designation stays.
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtGemkz"))->text(),
              QStringLiteral("0977212"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtBez"))->text(), QStringLiteral("Diedorf"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtName"))->text(),
              QStringLiteral("Gemeinde Gessertshausen"));
    // The typed 86150 is replaced without a question; a filled postal code alone does not call for
    // one.
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtPlz"))->text(), QStringLiteral("86459"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtWohnort"))->text(),
              QStringLiteral("Gessertshausen"));
    // Now filled: the question comes first, and No keeps the entries.
    whenModal([](QWidget *dlg) { doubleClickRow(control<QTableWidget>(dlg, QStringLiteral("lstKomm")), 0); });
    // The answer No must leave the form as the first pick filled it.
    prompter.expectQuestion(QStringLiteral("Wollen Sie die Angaben der gewählten Kommune übernehmen?"),
                            false);
    clickButton(window.data(), QStringLiteral("cmdPickKomm"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtGemkz"))->text(),
              QStringLiteral("0977212"));
    // Closing without a choice changes nothing.
    whenModal([](QWidget *dlg) { clickButton(dlg, QStringLiteral("cmdCancel")); });
    clickButton(window.data(), QStringLiteral("cmdPickKomm"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtStrasse"))->text(),
              QStringLiteral("Hauptstr. 2"));
    // The new municipality was never saved, so closing asks; "N" discards it.
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    clickButton(window.data(), QStringLiteral("cmdCancel"));
}

// The pick form takes a typed key as the municipality box does: the official 8 digits of
// a Bavarian municipality find the row stored with 7.
TEST_F(AddressDetails, TheMunicipalityPickFindsTheStoredKeyOfATypedOfficialKey)
{
    // The keys are stored with seven digits, without the leading zero of the official form.
    ASSERT_TRUE(db().exec(
        QStringLiteral("CREATE TABLE sys.komm (gemkz TEXT, name TEXT, strasse TEXT, plz TEXT, ort TEXT)")));
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO sys.komm VALUES ('9162000', 'Landeshauptstadt München', 'Marienplatz 8', "
        "'80331', 'München'), ('9772111', 'Markt Diedorf', 'Lindenstr. 1', '86420', 'Diedorf')")));
    open("demgemeinde", {Value(QStringLiteral("~NEW~"))});
    // The value -1 tells a dialog that never opened from a search without a hit, which gives 0.
    int found = -1;
    whenModal([&found](QWidget *dlg) {
        auto *list = control<QTableWidget>(dlg, QStringLiteral("lstKomm"));
        typeInto(dlg, QStringLiteral("txtCaGemkz"), QStringLiteral("09162000"));
        clickButton(dlg, QStringLiteral("cmdSearch"));
        found = list->rowCount();
        // Both branches close the dialog, so a failed search is reported below instead of leaving
        // the test waiting.
        if (found == 1)
            doubleClickRow(list, 0);
        else
            clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    clickButton(window.data(), QStringLiteral("cmdPickKomm"));
    EXPECT_EQ(found, 1);
    // The form receives the key as the directory stores it, not the eight digits typed in the
    // dialog.
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtGemkz"))->text(),
              QStringLiteral("9162000"));
    EXPECT_EQ(control<QLineEdit>(window.data(), QStringLiteral("txtWohnort"))->text(),
              QStringLiteral("München"));
    prompter.expectChoice(QStringLiteral("Möchten Sie die Änderungen speichern?"), QStringLiteral("N"));
    clickButton(window.data(), QStringLiteral("cmdCancel"));
}

} // namespace
} // namespace kita::test
