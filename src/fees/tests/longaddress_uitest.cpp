// The full address module in the fee payers' edit form: phones stored as items with
// their defaults left empty, a new payer marked as such, and the postal address copied
// without empty lines.

#include "children/forms/addressforms.h"
#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/longaddress.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Drives the payer form, the payers' search list and the bank-account form through their widgets,
// then reads main.adressen back to see what was stored. For a modal form the interaction is handed
// to whenModal first, because doform comes back only when the form has been closed; the search
// list is not modal and is fetched from the forms registry instead. The fixture puts its own
// factory into the shared registry for the length of one test and restores the former one
// afterwards. Prompts are scripted, so a question no test announced fails the test in TearDown.
// The clipboard test needs no form and works on a bare record.
class LongAddress : public ClientFixture
{
protected:
    LongAddress() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        // An ASSERT that fails here ends SetUp at once, so the registry still has its former
        // factory at that point.
        ASSERT_TRUE(registerClientSchema());
        registerFeeForms(factory);
        registerAddressForms(factory);
        // The registry keeps a plain pointer to the factory. The former one has to be remembered
        // before it is replaced, since this fixture's factory is destroyed with the test.
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // Forms are closed while the factory that made them is still installed and alive; only
        // then does the former factory return.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Gives one string per row with the columns joined by "|", so a column that itself contains
    // "|" adds further bars to the text compared.
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }

    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(LongAddress, ANewFeePayerStoresItsPhonesAsItemsAndIsMarkedAsPayer)
{
    whenModal([](QWidget *w) {
        typeInto(w, QStringLiteral("txtName"), QStringLiteral("Berg"));
        typeInto(w, QStringLiteral("txtVorname"), QStringLiteral("Tom"));
        typeInto(w, QStringLiteral("txtStrasse"), QStringLiteral("Hofweg 2"));
        // The blanks around the number are typed on purpose: the stored value below has lost them,
        // while the blank inside the number stays.
        typeInto(w, QStringLiteral("txtVarTel2"), QStringLiteral("  0170 123  "));
        // The box shows its default label for the first phone, yet the label column read back
        // below holds no text, so an untouched default is not written.
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtTelTyp1"))->text(), QStringLiteral("Tel-Arbeit"));
        renderPng(w, QStringLiteral("demBZahler"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The text "~NEW~" in place of an address number opens the form on a new entry.
    formsRegistry().doform(QStringLiteral("demBZahler"), {Value(QStringLiteral("~NEW~"))});
    // The five bars after the 1 are made up of one column separator, two bars inside an empty
    // telbez of three items, another column separator, and the bar that ends the empty first item
    // of telnum. The second phone thus stands in second place, "|0170 123|", and the empty items
    // keep their bars.
    EXPECT_EQ(rows("SELECT name, vorname, bzahler, telbez, telnum FROM main.adressen"),
              QStringList{"Berg|Tom|1|||||0170 123|"});
}

// The payer form holds the payer's own fields beside the address: bank account, holder,
// collective invoice, salutation, district, notes, cost-bearer id; the holder shows only
// when asked for or filled, the youth-office mark only when set.
TEST_F(LongAddress, APayersBankAccountHolderAndFeeMarksAreEditedInThePayerForm)
{
    // Address 30 is a plain payer without a holder, 31 carries the youth-office mark. Both belong
    // to client number 5, the one the fixture sets up.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, bzahler, jugendamt, mnr) VALUES "
                       "(30, 'Förderverein', 'Kita', 1, 0, 5), (31, 'Jugendamt', 'Stadt', 1, 1, 5)")));
    whenModal([](QWidget *w) {
        auto *holder = control<QWidget>(w, QStringLiteral("txtKontoinh"));
        auto *tick = control<QCheckBox>(w, QStringLiteral("chkKontoinh"));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(tick, nullptr);
        // isVisibleTo(w) tells whether the widget would show if the form itself were shown, so the
        // result does not depend on the window being on the screen.
        EXPECT_FALSE(holder->isVisibleTo(w)) << "no holder yet";
        EXPECT_TRUE(tick->isVisibleTo(w));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("chkJugendamt"))->isVisibleTo(w));
        typeInto(w, QStringLiteral("txtIBAN"), QStringLiteral("DE02120300000000202051"));
        // The tick must come before the typing, because it is what brings the holder's box into
        // view.
        QTest::mouseClick(tick, Qt::LeftButton);
        EXPECT_TRUE(holder->isVisibleTo(w));
        typeInto(w, QStringLiteral("txtKontoinh"), QStringLiteral("Kassenwart Berg"));
        QTest::mouseClick(control<QCheckBox>(w, QStringLiteral("chkSammelrec")), Qt::LeftButton);
        typeInto(w, QStringLiteral("txtBriefanr"), QStringLiteral("Liebe Vereinsmitglieder"));
        typeInto(w, QStringLiteral("txtOrtsteil"), QStringLiteral("Altstadt"));
        typeInto(w, QStringLiteral("txtVar1"), QStringLiteral("KT-4711"));
        typeInto(w, QStringLiteral("edtBemerkung"), QStringLiteral("zahlt quartalsweise"));
        renderPng(w, QStringLiteral("demBZahler_payer"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("demBZahler"), {Value(qint64(30))});
    // The last column shows that saving these fields leaves the payer mark set.
    EXPECT_EQ(rows("SELECT iban, kontoinh, sammelrec, briefanr, ortsteil, var1, bemerkung, bzahler FROM "
                   "main.adressen WHERE adrnr = 30"),
              QStringList{"DE02120300000000202051|Kassenwart Berg|1|Liebe Vereinsmitglieder|Altstadt|KT-4711|"
                          "zahlt quartalsweise|1"});
    // A youth office shows its mark; a payer with a holder shows the holder, not the tick.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET kontoinh = 'Kasse' WHERE adrnr = 31")));
    whenModal([](QWidget *w) {
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("chkJugendamt"))->isVisibleTo(w));
        // The mark is shown for information: it is visible but cannot be changed here.
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("chkJugendamt"))->isEnabled());
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("txtKontoinh"))->isVisibleTo(w));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("chkKontoinh"))->isVisibleTo(w));
        // Nothing was edited, so cancelling must raise no question; one that came up would be
        // reported in TearDown.
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("demBZahler"), {Value(qint64(31))});
}

// The payer form as the Part of the payers lays it out: its caption, "Eigenschaften" and
// "Drucken", and no caption standing without its box while the holder and the surcharge
// are hidden.
TEST_F(LongAddress, ThePayerFormHasItsPropertiesAndPrintAndHidesCaptionsWithTheirBoxes)
{
    // The town is filled in because the window title below shows it after the full name.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, fname, wohnort, "
                                         "bzahler, mnr) VALUES (30, 'Förderverein', 'Kita', 'Förderverein "
                                         "Kita', 'Augsburg', 1, 5)")));
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Beitragszahler ändern - Förderverein Kita, Augsburg"));
        auto *props = w->findChild<QPushButton *>(QStringLiteral("cmdEigenschaften"));
        auto *print = w->findChild<QPushButton *>(QStringLiteral("cmdPrint"));
        // The form is closed before the handler gives up, since the doform call below would
        // otherwise keep waiting for it.
        if (!props || !print) {
            ADD_FAILURE() << "no \"Eigenschaften\" or \"Drucken\"";
            w->close();
            return;
        }
        EXPECT_EQ(props->toolTip(), QStringLiteral("Eigenschaften der Adresse bearbeiten"));
        EXPECT_EQ(print->text(), QStringLiteral("&Drucken"));
        EXPECT_TRUE(print->isVisibleTo(w));
        // Finds a label by its exact text, as the captions are not looked up by object name. It
        // returns the first match, or null when no label has that text.
        const auto caption = [w](const QString &text) -> QLabel * {
            for (QLabel *l : w->findChildren<QLabel *>())
                if (l->text() == text)
                    return l;
            return nullptr;
        };
        EXPECT_NE(caption(QStringLiteral("Anrede/Titel")), nullptr);
        // findChildren also returns hidden labels. The captions must therefore be found even now,
        // and whether they show is a separate check.
        QLabel *holder = caption(QStringLiteral("K.-Inhaber")),
               *surcharge = caption(QStringLiteral("Qualifizierungszuschlag"));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(surcharge, nullptr);
        // Not a child-minding service, no holder yet: neither box nor caption.
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("txtKontoinh"))->isVisibleTo(w));
        EXPECT_FALSE(holder->isVisibleTo(w));
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("txtVar2"))->isVisibleTo(w));
        EXPECT_FALSE(surcharge->isVisibleTo(w));
        // "Eigenschaften": the roles of the address; a change is saved with the payer.
        whenModal([](QWidget *dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Eigenschaften"));
            // Clicking turns the role on: arzt was not given in the inserted row and is read back
            // as 1 after the payer has been saved.
            clickButton(dlg, QStringLiteral("chkArzt"));
            clickButton(dlg, QStringLiteral("cmdClose"));
        });
        // The click opens the dialog and returns after it has closed, which is why the handler for
        // the dialog is set up before it.
        clickButton(w, QStringLiteral("cmdEigenschaften"));
        // Asked for, the holder comes with its caption.
        QTest::mouseClick(control<QCheckBox>(w, QStringLiteral("chkKontoinh")), Qt::LeftButton);
        EXPECT_TRUE(holder->isVisibleTo(w));
        // The holder's box is on view but still empty, and this does not keep the payer from being
        // saved.
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("demBZahler"), {Value(qint64(30))});
    EXPECT_EQ(rows("SELECT arzt, bzahler FROM main.adressen WHERE adrnr = 30"), QStringList{"1|1"});
    // A new payer starts in the salutation, as on the user's screen, where the window is
    // active; left untouched by the click on "Abbrechen", it changes nothing, and the
    // question is the one for an entry nobody has typed into.
    whenModal([this](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Beitragszahler anlegen"));
        // Qt gives the keyboard focus to a widget of the active window only, so the form is
        // activated and the pending events are processed before the focus is set and checked.
        QApplication::setActiveWindow(w);
        w->activateWindow();
        QApplication::processEvents();
        QWidget *anrede = control<QWidget>(w, QStringLiteral("cboAnrede"));
        anrede->setFocus();
        QApplication::processEvents();
        // The focus may lie in a widget inside cboAnrede, such as its edit field, so either place
        // counts.
        EXPECT_TRUE(anrede->hasFocus() || anrede->isAncestorOf(QApplication::focusWidget()));
        // The question and its answer have to be scripted before the click that raises it. "N"
        // declines to save, which lets the form close without a new payer.
        prompter.expectChoice(QStringLiteral("Möchten Sie den neuen Eintrag speichern?"),
                              QStringLiteral("N"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    formsRegistry().doform(QStringLiteral("demBZahler"), {Value(QStringLiteral("~NEW~"))});
}

// The payers' list searches by name and first name, street, country code, postcode and
// town, category and stored search pattern.
TEST_F(LongAddress, ThePayerListSearchesByEveryCriterionOfTheAddresses)
{
    // Address 32 repeats the name, street and town of 30 but is no payer. A search that forgot the
    // payer mark would return "Hofweg 2" twice for the street, where one row is expected. 30 and
    // 31 share the name and differ in the other criteria, so a single box is enough to tell them
    // apart.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.adressen (adrnr, name, vorname, strasse, lkz, plz, wohnort, "
                       "kategorien, bzahler, mnr) "
                       "VALUES (30, 'Berg', 'Tom', 'Hofweg 2', 'D', '86150', 'Augsburg', ';Verein;', 1, 5), "
                       "(31, 'Berg', 'Ida', 'Am Anger 3', 'A', '5020', 'Salzburg', ';Firma;', 1, 5), "
                       "(32, 'Berg', 'Tom', 'Hofweg 2', 'D', '86150', 'Augsburg', '', 0, 5)")));
    formsRegistry().doform(QStringLiteral("dsfBZahler"));
    ASSERT_GT(formsRegistry().count(), 0);
    // Positions in the registry start at 1, so count() is the position of the form opened last.
    auto *w = qobject_cast<QWidget *>(formsRegistry().getformreference(formsRegistry().count())->object());
    ASSERT_NE(w, nullptr);
    w->show();
    // The opened widget may be the select form itself or may contain it; both are accepted.
    auto *f = qobject_cast<xselectform *>(w) ? qobject_cast<xselectform *>(w) : w->findChild<xselectform *>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Beitragszahler suchen"));
    EXPECT_EQ(f->slm->lblHeader->text(), QStringLiteral("Gefundene Adressen"));
    for (const char *box : {"txtCaName", "txtCaVorname", "txtCaStrasse", "txtCaLkz", "txtCaPlz",
                            "txtCaWohnort", "txtKategorie", "cboSuchmuster"})
        EXPECT_NE(w->findChild<QWidget *>(QString::fromLatin1(box)), nullptr) << box;
    // Runs one search on one criterion and returns the second column of the hits, the street,
    // without surrounding blanks. With no model the list stays empty.
    const auto found = [&](const char *box, const char *text) {
        // Starts from empty criteria. If "Id" were still in the first-name box, the street search
        // for "ofwe" would have to satisfy both and could not find Tom's row.
        clickButton(w, QStringLiteral("cmdNewSearch"));
        typeInto(w, QString::fromLatin1(box), QString::fromUtf8(text));
        clickButton(w, QStringLiteral("cmdSearch"));
        QStringList out;
        // The model is fetched after the search, so that the rows read are those the list shows
        // now, even if the search has replaced the model.
        const QAbstractItemModel *m = f->slm->lstList->model();
        for (int r = 0; m && r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString().trimmed();
        return out;
    };
    EXPECT_EQ(found("txtCaVorname", "Id"), QStringList{QStringLiteral("Am Anger 3")});
    // "ofwe" lies inside "Hofweg 2", so the street is matched anywhere in the text and not just at
    // its beginning.
    EXPECT_EQ(found("txtCaStrasse", "ofwe"), QStringList{QStringLiteral("Hofweg 2")});
    EXPECT_EQ(found("txtCaPlz", "5020"), QStringList{QStringLiteral("Am Anger 3")});
    // Categories are stored as a list between semicolons, here ";Verein;", and one is found by its
    // bare name.
    EXPECT_EQ(found("txtKategorie", "Verein"), QStringList{QStringLiteral("Hofweg 2")});
}

// The bank-account form: the payer's address as its heading, the bank box, the holder
// always shown, no "Neu".
TEST_F(LongAddress, TheBankAccountFormChangesOnlyThePayersAccountAndHolder)
{
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.adressen (adrnr, name, vorname, strasse, plz, wohnort, bzahler, mnr) VALUES "
        "(40, 'Berg', 'Tom', 'Hofweg 2', '86150', 'Augsburg', 1, 5)")));
    whenModal([](QWidget *w) {
        // The first 14 characters are exactly the word "Bankverbindung"; whatever follows it in
        // the title is left open.
        EXPECT_EQ(w->windowTitle().left(14), QStringLiteral("Bankverbindung"));
        auto *head = control<QLabel>(w, QStringLiteral("lblAnschrift"));
        ASSERT_NE(head, nullptr);
        // The heading puts the first name before the name, the reverse of the column order.
        // Testing with contains leaves the line breaks and any formatting of the label free.
        EXPECT_TRUE(head->text().contains(QStringLiteral("Tom Berg"))) << head->text().toStdString();
        EXPECT_TRUE(head->text().contains(QStringLiteral("86150 Augsburg"))) << head->text().toStdString();
        EXPECT_FALSE(control<QWidget>(w, QStringLiteral("cmdNew"))->isVisibleTo(w));
        EXPECT_TRUE(control<QWidget>(w, QStringLiteral("txtKontoinh"))->isVisibleTo(w));
        // Being absent is the expected result here, unlike the hidden "Neu" button, which exists
        // but does not show.
        EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("txtStrasse")), nullptr) << "no address fields";
        typeInto(w, QStringLiteral("txtIBAN"), QStringLiteral("DE02120300000000202051"));
        typeInto(w, QStringLiteral("txtKontoinh"), QStringLiteral("Eva Berg"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("dembzbankverbindung"), {Value(qint64(40))});
    // The name is read along with the account to show that the form leaves it as it was.
    EXPECT_EQ(rows("SELECT name, iban, kontoinh FROM main.adressen WHERE adrnr = 40"),
              QStringList{"Berg|DE02120300000000202051|Eva Berg"});
}

TEST_F(LongAddress, TheClipboardTakesTheLinesThatAreThere)
{
    // The business object is used directly, without a form or a stored row.
    emadrlang m;
    Record &r = m.ds();
    // new_() has to come before the fields are set. The reference taken above stays in use
    // afterwards, so the new entry must appear in that same record.
    ASSERT_TRUE(m.bo()->new_());
    r.set(QStringLiteral("name"), Value(QStringLiteral("Berg")));
    // With just a name the text is one line, with no separator before or after it for the missing
    // parts.
    EXPECT_EQ(emadrlang::clipboardtext(r), QStringLiteral("Berg"));
    r.set(QStringLiteral("vorname"), Value(QStringLiteral("Tom")));
    r.set(QStringLiteral("einrichtng"), Value(QStringLiteral("Praxis am Dom")));
    r.set(QStringLiteral("strasse"), Value(QStringLiteral("Hofweg 2")));
    r.set(QStringLiteral("lkz"), Value(QStringLiteral("A")));
    r.set(QStringLiteral("plz"), Value(QStringLiteral("5020")));
    r.set(QStringLiteral("wohnort"), Value(QStringLiteral("Salzburg")));
    // The order is institution, person, street, town, with a lone carriage return between lines
    // and none at the end. The country code is joined to the postcode with a hyphen, and "A" with
    // "5020" gives "A-5020".
    EXPECT_EQ(emadrlang::clipboardtext(r),
              QStringLiteral("Praxis am Dom\rTom Berg\rHofweg 2\rA-5020 Salzburg"));
}

} // namespace
} // namespace kita::test
