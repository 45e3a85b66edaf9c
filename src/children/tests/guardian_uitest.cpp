// A guardian's contact, bank, employer and category data entered on the child record
// form as a user enters them, and what the database then holds; stored phone numbers and
// account holders shown again.

#include "children/forms/addressforms.h"
#include "children/forms/childmodules.h"
#include "children/forms/kindform.h"
#include "children/hooks.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kita::test {
namespace {

// Each test starts with one child, Lea (number 1), and her mother Maria (address 10), joined by
// row 20 of main.erzber. openGuardian brings up the child form on Maria's page, in() finds that
// page's controls, and the test types, clicks cmdSave and compares the stored columns through
// rows(). Options, hooks and rows that the form reads while loading must be set before
// openGuardian. Messages and menus are queued in the prompter before the action that raises them.
class Guardian : public ClientFixture
{
protected:
    // The day is fixed at 6 October 2025, because the ages expected in the tests depend on it.
    Guardian()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 10, 6))
                            .client(QStringLiteral("K01"), 1)
                            .clientTables()
                            .systemTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The employer part is on by default with "Firma" as its caption; one test switches it off
        // again before it opens the form.
        ctx.setOption(QStringLiteral("arbeitgeber"), Value(true));
        ctx.setOption(QStringLiteral("arbeitgeberlabel"), Value(QStringLiteral("Firma")));
        // Address 30 is marked as an employer and serves the tests as an employer and as another
        // payer. The link row's number 20 returns in the tree as "e20", so the two must be changed
        // together.
        for (const char *sql : {
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, geschlecht, status, "
                 "anmdat, aufndat, strasse, plz, wohnort, altid) VALUES (1, 101, 'Sonnenschein', 'Lea', "
                 "'SONNENSCHEIN LEA', '2022-06-01', 'w', '+', '2021-02-01', '2024-09-01', 'Gartenweg 3', "
                 "'86150', 'Augsburg', '')",
                 "INSERT INTO main.adressen (adrnr, name, vorname, strasse, plz, wohnort, erzber) VALUES "
                 "(10, 'Sonnenschein', 'Maria', 'Gartenweg 3', '86150', 'Augsburg', 1)",
                 "INSERT INTO main.adressen (adrnr, name, einrichtng, arbgeb) VALUES (30, 'Bau', 'Bau GmbH', "
                 "1)",
                 "INSERT INTO main.erzber (idnr, lfdnr, adrnr, kindnr, bezzukind, erzber) VALUES "
                 "(20, 1, 10, 1, 'Mutter', 1)",
                 "INSERT INTO main.kategori (bez, mnr) VALUES ('Elternbeirat', 1), ('Förderverein', 1)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The bank directory of the account checks.
        if (!db().tableExists(QStringLiteral("sysblz"), QStringLiteral("sys"))) {
            // Created just when it is absent, since creating a table that already exists would
            // fail and end the setup.
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                               QStringLiteral("sys")));
        }
        // The bank code 37040044 is the one inside the IBAN typed in the first test. The BIC that
        // test expects in the database comes from this row, as nobody types it.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
                                     "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', "
                                     "'COBADEFFXXX', '13')")));
        ASSERT_TRUE(bindBankKit());
        app.lblzktotest = true;
        registerKindForms(formFactory());
        registerAddressForms(formFactory());
        QApplication::setKeyboardInputInterval(0);
    }
    // The window goes first, while the hooks and the bank functions it may use are still in place.
    // Tests that have deleted it themselves leave the pointer null, so it is not deleted twice.
    void TearDown() override
    {
        if (window)
            delete window.data();
        // Replaces all hooks at once with empty ones. A function left over would hold references
        // to local variables of the finished test.
        childrenHooks() = ChildrenHooks();
        unbindBankKit();
        // Applies to every test of this class: a message nobody queued fails it, and so does a
        // queued one that never appeared.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // The child record on the guardian's page.
    void openGuardian()
    {
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(qint64(1))});
        window = qobject_cast<QWidget *>(formsRegistry().getformreference(1)->object());
        ASSERT_NE(window, nullptr);
        // The record form may lie inside the window and is searched for there. A failed ASSERT in
        // this helper ends just the helper, and the calling test goes on.
        form = window->findChild<frmkind *>();
        ASSERT_NE(form, nullptr);
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The iterator visits nested entries too. The wanted one is known by its key, e followed
        // by the link row's number, and not by its caption, which changes with the relation.
        for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == u"e20") {
                // visualItemRect is given in the coordinates of the visible area, so the entry has
                // to be scrolled into view before its centre can be clicked.
                form->oleTreeKind->scrollToItem(*it);
                QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  form->oleTreeKind->visualItemRect(*it).center());
            }
        QApplication::processEvents();
        // The caption shows the relation stored in the link row, which proves that the click has
        // opened the guardian's page and not another.
        ASSERT_EQ(form->lblSection->text(), QStringLiteral("Mutter"));
    }
    // Searches below the emerzber part only, so a control of the same name elsewhere in the child
    // form cannot be taken by mistake.
    template <class W = QWidget> W *in(const char *name)
    {
        return control<W>(control<QWidget>(form, QStringLiteral("emerzber")), QString::fromLatin1(name));
    }
    QStringList rows(const QString &sql) { return queryRows(db(), sql); }

    TestProgram app;
    // A guarded pointer: it turns null when a test deletes the window, and TearDown relies on
    // that.
    QPointer<QWidget> window;
    // Belongs to the window and is destroyed with it; openGuardian sets both anew.
    QPointer<frmkind> form;
};

TEST_F(Guardian, PhonesBankDataEmployerAndCategoriesAreStoredWithTheAddress)
{
    openGuardian();
    // No phone is stored for Maria, so the captions shown are the defaults for the first and
    // second number.
    EXPECT_EQ(in<QLineEdit>("txtTelTyp1")->text(), QStringLiteral("Tel-Arbeit"));
    EXPECT_EQ(in<QLineEdit>("txtTelTyp2")->text(), QStringLiteral("Handy"));
    typeInto(in("txtTelTyp1"), QStringLiteral("Tel-Privat"));
    // The blanks around the number must not reach the database, where "0821 555" is expected.
    typeInto(in("txtVarTel1"), QStringLiteral(" 0821 555 "));

    // The IBAN gives the view of the old account data only after a click on its caption.
    auto *bank = in<xbanktextbox>("cntBank");
    EXPECT_EQ(control<QLabel>(bank, QStringLiteral("lblName"))->text(), QStringLiteral("Bankname"));
    EXPECT_TRUE(bank->txtIBAN->isVisible());
    EXPECT_FALSE(bank->txtKontoNr->isVisible());
    // Has to be queued before the typing, because the check reports while the entry is being made.
    prompter.expectMessage(QStringLiteral("Die angegebene IBAN-Kontonummer ist ungültig!"));
    // The same account as in the next line with 88 in place of the right check digits 89, so
    // nothing but the check sum can give it away.
    typeInto(bank->txtIBAN, QStringLiteral("DE88370400440532013000"));
    // Small letters and groups of four are accepted; the column is expected to hold
    // DE89370400440532013000.
    typeInto(bank->txtIBAN, QStringLiteral("de89 3704 0044 0532 0130 00"));
    // The captions work as a switch: the one of the IBAN leads to the old account number, and the
    // one of the account number leads back.
    QTest::mouseClick(control<QLabel>(bank, QStringLiteral("lblIBAN")), Qt::LeftButton);
    EXPECT_TRUE(bank->txtKontoNr->isVisible());
    EXPECT_FALSE(bank->txtIBAN->isVisible());
    QTest::mouseClick(control<QLabel>(bank, QStringLiteral("lblKontoNr")), Qt::LeftButton);
    EXPECT_TRUE(bank->txtIBAN->isVisible());

    // A holder other than the person: the check box opens the holder's box.
    auto *chk = in<QCheckBox>("chkKontoinh");
    EXPECT_TRUE(chk->isVisible());
    EXPECT_FALSE(in("txtKontoinh")->isVisible());
    // Clicks near the left edge at half height, where the tick box itself is drawn. The middle of
    // a wide control could lie outside the part that reacts.
    QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(8, chk->height() / 2));
    EXPECT_FALSE(chk->isVisible());
    typeInto(in("txtKontoinh"), QStringLiteral("Otto Sonnenschein"));

    // The employer under the configured caption: a new one entered in the employer form
    // becomes the choice.
    EXPECT_EQ(control<QLabel>(in("ctArbGeb"), QStringLiteral("lblArbGeb"))->text(), QStringLiteral("Firma"));
    // Must be arranged before the click: a modal dialog runs its own event loop, so clickButton
    // returns only after the dialog has been closed.
    whenModal([](QWidget *dialog) {
        typeInto(control<QWidget>(dialog, QStringLiteral("txtEinrichtng")), QStringLiteral("Neubau AG"));
        typeInto(control<QWidget>(dialog, QStringLiteral("txtName")), QStringLiteral("Meier"));
        clickButton(dialog, QStringLiteral("cmdOK"));
    });
    clickButton(in("ctArbGeb"), QStringLiteral("cmdArbGeb"));
    EXPECT_EQ(in<QComboBox>("cboarbgeb_ar")->currentText(), QStringLiteral("Neubau AG"));

    // The categories are picked from the lookup table.
    whenModal([](QWidget *dialog) {
        auto *f = dialog->findChild<sysfrmpickitems *>();
        ASSERT_NE(f, nullptr);
        // Rows count from 0, so this is the second category, "Förderverein". The double click
        // moves it to the chosen side, and it is stored between semicolons.
        doubleClickRow(f->oMover->lstSource, 1);
        clickButton(f, QStringLiteral("cmdOK"));
    });
    clickButton(in("txtKategorien"), QStringLiteral("cmdPickItems"));
    EXPECT_TRUE(renderPng(window, QStringLiteral("guardian_contact_bank")));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();

    // The program gives the new employer its number, so the test reads it instead of assuming one.
    // If the row is missing, value(0) gives an empty text, which the next check catches.
    const QString neubau =
        rows(QStringLiteral("SELECT adrnr FROM main.adressen WHERE einrichtng = 'Neubau AG' "
                            "AND arbgeb = 1"))
            .value(0);
    ASSERT_FALSE(neubau.isEmpty());
    // The phone columns contain bars themselves, so not every bar in this text parts two columns.
    // The employer is stored as the address number and not as its name.
    EXPECT_EQ(rows(QStringLiteral("SELECT telnum, telbez, iban, bic, kontoinh, arbeitgeb, kategorien FROM "
                                  "main.adressen WHERE adrnr = 10")),
              QStringList{QStringLiteral("0821 555|||Tel-Privat||DE89370400440532013000|COBADEFFXXX|Otto "
                                         "Sonnenschein|") +
                          neubau + QStringLiteral("|;Förderverein;")});
}

TEST_F(Guardian, StoredPhonesAndHolderAreShownAsStored)
{
    // The position in the stored list decides which field is filled. "|0171 2|" leaves the first
    // number empty and puts 0171 2 in the second, and "|Mobil|" keeps the default "Tel-Arbeit" for
    // the first caption. A holder made of a single blank counts as none.
    const struct
    {
        const char *telnum, *telbez, *kontoinh;
        const char *tel1, *tel2, *typ1, *typ2;
        bool holderShown;
    } cases[] = {
        {"0821 1|0171 2|", "Tel-Privat|Mobil|", "Otto", "0821 1", "0171 2", "Tel-Privat", "Mobil", true},
        {"0821 1", "", " ", "0821 1", "", "Tel-Arbeit", "Handy", false},
        {"|0171 2|", "|Mobil|", "", "", "0171 2", "Tel-Arbeit", "Mobil", false},
    };
    for (const auto &c : cases) {
        // Written before the form opens, since the page takes its values from the database while
        // loading.
        ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.adressen SET telnum = ?, telbez = ?, kontoinh = ? "
                                             "WHERE adrnr = 10"),
                              {Value(QString::fromLatin1(c.telnum)), Value(QString::fromLatin1(c.telbez)),
                               Value(QString::fromLatin1(c.kontoinh))}));
        openGuardian();
        EXPECT_EQ(in<QLineEdit>("txtVarTel1")->text(), QString::fromLatin1(c.tel1)) << c.telnum;
        EXPECT_EQ(in<QLineEdit>("txtVarTel2")->text(), QString::fromLatin1(c.tel2)) << c.telnum;
        EXPECT_EQ(in<QLineEdit>("txtTelTyp1")->text(), QString::fromLatin1(c.typ1)) << c.telbez;
        EXPECT_EQ(in<QLineEdit>("txtTelTyp2")->text(), QString::fromLatin1(c.typ2)) << c.telbez;
        // The holder's box and the check box take turns: with a holder stored the first is
        // visible, without one the second.
        EXPECT_EQ(in("txtKontoinh")->isVisible(), c.holderShown) << c.kontoinh;
        EXPECT_EQ(in("chkKontoinh")->isVisible(), !c.holderShown) << c.kontoinh;
        // Closes the record so that the next pass loads the changed row into a new form.
        delete window.data();
    }
}

TEST_F(Guardian, WithoutTheEmployerOptionTheEmployerIsNotShown)
{
    // Set before the form opens, which arranges the page by this option.
    ctx.setOption(QStringLiteral("arbeitgeber"), Value(false));
    // An employer is stored although it will not be shown, to prove that saving the page does not
    // wipe a field the user cannot see.
    ASSERT_TRUE(db().exec(
        QStringLiteral("UPDATE main.adressen SET arbeitgeb = 30, gebdatum = '1990-05-01' WHERE adrnr = 10")));
    openGuardian();
    EXPECT_FALSE(in("ctArbGeb")->isVisible());
    EXPECT_TRUE(in("txtBeruf")->isVisible());
    // Without the employer the age stands beside the birth date, and follows an entry.
    auto *age = in<QLabel>("lblAlter");
    EXPECT_TRUE(age->isVisible());
    // Born on 1 May 1990, the person has had this year's birthday by 6 October 2025: 35.
    EXPECT_EQ(age->text(), QStringLiteral("(35)"));
    // One day after the fixed today, so the birthday is still to come and the age is 34.
    // Subtracting the years alone would give 35.
    typeInto(in("txtGebDatum"), QStringLiteral("07.10.1990"));
    EXPECT_EQ(age->text(), QStringLiteral("(34)"));
    typeInto(in("txtBeruf"), QStringLiteral("Maurerin"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The stored employer stays as it was.
    EXPECT_EQ(rows(QStringLiteral("SELECT beruf, arbeitgeb FROM main.adressen WHERE adrnr = 10")),
              QStringList{"Maurerin|30"});
}

TEST_F(Guardian, SalutationTitleTownPartMailStatusNotesAndHonoraryOfficeAreStoredWithTheAddress)
{
    // The two offices are entered out of alphabetical order, so the sorted list expected below
    // cannot come from the order of the rows.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "INSERT INTO main.adressen (adrnr, name, vorname, ehrenamtl, ehrenamt) VALUES (40, 'Alt', 'Ida', 1, "
        "'Lesepatin'), (41, 'Berg', 'Udo', 1, 'Elternbeirat')")));
    openGuardian();
    // With the employer option the age beside the birth date gives way.
    EXPECT_FALSE(in("lblAlter")->isVisible());
    auto *anrede = in<QComboBox>("cboAnrede");
    // Entries are compared without surrounding blanks. Only two salutations are required, so the
    // list may hold others as well.
    QStringList offered;
    for (int i = 0; i < anrede->count(); ++i)
        offered << anrede->itemText(i).trimmed();
    EXPECT_TRUE(offered.contains(QStringLiteral("Frau")) && offered.contains(QStringLiteral("Herr")))
        << offered.join(u',').toStdString();
    auto *titel = in<QComboBox>("cboTitel");
    QStringList titles;
    for (int i = 0; i < titel->count(); ++i)
        titles << titel->itemText(i).trimmed();
    EXPECT_TRUE(titles.contains(QStringLiteral("Dr.")) && titles.contains(QStringLiteral("Prof.")))
        << titles.join(u',').toStdString();
    typeInto(anrede, QStringLiteral("Frau"));
    typeInto(titel, QStringLiteral("Dr."));
    // The country sign is a control nested in the town's. Postcode and town are left alone and
    // must come back as 86150 and Augsburg after the save.
    typeInto(control<QWidget>(in("txtOrt"), QStringLiteral("txtLKZ")), QStringLiteral("A"));
    typeInto(in("txtOrtsteil"), QStringLiteral("Haunstetten"));
    typeInto(in("txtEmail2"), QStringLiteral("maria@arbeit.example"));
    typeInto(in("txtBriefanr"), QStringLiteral("Liebe Maria"));
    // The list is searched by the first letters typed.
    auto *famstand = in<QComboBox>("cbo_ad_famstand_fs");
    famstand->setFocus();
    // Typed key by key, because the search by first letters is itself under test; the Tab key then
    // leaves the box with the entry found.
    typeKeys(famstand, QStringLiteral("verh"));
    press(famstand, Qt::Key_Tab);
    // The box shows the word, but the table holds its key: the row compared at the end has a 2 in
    // this place.
    EXPECT_EQ(famstand->currentText(), QStringLiteral("verheiratet"));
    typeInto(in("edtBemerkung"), QStringLiteral("Ruft nachmittags an"));

    // The office can be chosen only while the check box is ticked; the offices already
    // used are offered.
    auto *office = in<QComboBox>("cboEhrenamt");
    // The tick has not been set for Maria, so the office starts disabled and becomes usable at the
    // click on the check box.
    EXPECT_FALSE(office->isEnabled());
    QStringList offices;
    for (int i = 0; i < office->count(); ++i)
        offices << office->itemText(i).trimmed();
    // The blank entry comes first and allows no office at all; the other two come from addresses
    // 40 and 41.
    EXPECT_EQ(offices, (QStringList{"", "Elternbeirat", "Lesepatin"}));
    auto *chk = in<QCheckBox>("chkEhrenamtl");
    QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(8, chk->height() / 2));
    EXPECT_TRUE(office->isEnabled());
    typeInto(office, QStringLiteral("Lesepatin"));
    EXPECT_TRUE(
        renderPng(control<QWidget>(form, QStringLiteral("emerzber")), QStringLiteral("guardian_module")));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT anrede, titel, lkz, plz, wohnort, ortsteil, email2, briefanr, famstand, "
                            "ehrenamtl, ehrenamt, bemerkung FROM main.adressen WHERE adrnr = 10")),
        QStringList{QStringLiteral("Frau|Dr.|A|86150|Augsburg|Haunstetten|maria@arbeit.example|Liebe "
                                   "Maria|2|1|Lesepatin|Ruft nachmittags an")});
}

TEST_F(Guardian, TheRelationOffersTheShippedListAndKeepsARelationTyped)
{
    openGuardian();
    auto *bezug = in<QComboBox>("cboBezugzukind");
    QStringList offered;
    for (int i = 0; i < bezug->count(); ++i)
        offered << bezug->itemText(i).trimmed();
    EXPECT_TRUE(offered.contains(QStringLiteral("Mutter")) &&
                offered.contains(QStringLiteral("Pflegemutter")))
        << offered.join(u',').toStdString();
    // The box takes free text as well as a choice from its list, and the typed word must not be
    // replaced by a list entry.
    typeInto(bezug, QStringLiteral("Tante"));
    clickButton(form, QStringLiteral("cmdSave"));
    // The relation is kept in the link row and not with the address, as it describes the person
    // towards this one child.
    EXPECT_EQ(rows(QStringLiteral("SELECT bezzukind FROM main.erzber WHERE adrnr = 10")),
              QStringList{QStringLiteral("Tante")});
}

TEST_F(Guardian, ANewGuardianTakesTheUsersDefaultsExceptForTheLinkOccupationAndBirthDate)
{
    // The user's stored entries live in the service tables.
    ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
    // Switched on only after the service tables exist, as the stored entries are kept there.
    setProfileStoreOn(true);
    // The switch outlasts the test, so it is turned off on every way out, a failed ASSERT
    // included.
    const auto off = qScopeGuard([] { setProfileStoreOn(false); });
    // Five defaults are stored, of which just the letter salutation may show up in a new guardian.
    // The other four have values that differ from an empty form, so a default wrongly applied is
    // noticed. The key names the form or part under which an entry is filed.
    const struct
    {
        const char *control, *key;
        Value value;
    } defaults[] = {
        {"chkPost", "emErzBer", Value(true)},
        {"cboBezugzukind", "emErzBer", Value(QStringLiteral("Vater"))},
        {"txtBeruf", "frmkind", Value(QStringLiteral("Erzieherin"))},
        {"txtGebDatum", "frmkind", Value(QDate(1990, 5, 1))},
        {"txtBriefanr", "frmkind", Value(QStringLiteral("Liebe Familie"))},
    };
    for (const auto &d : defaults)
        setdefaultinputvalue(QString::fromLatin1(d.control), QString::fromLatin1(d.key), d.value);
    // Makes sure that the store works at all; otherwise the empty fields below would prove
    // nothing.
    ASSERT_EQ(getdefaultinputtext(QStringLiteral("txtBriefanr"), QStringLiteral("frmkind")),
              QStringLiteral("Liebe Familie"));
    openGuardian();
    // Starts a new person from Maria's page, so her own data must not remain in the fields either.
    clickButton(form, QStringLiteral("cmdNew"));
    EXPECT_FALSE(in<QCheckBox>("chkPost")->isChecked());
    EXPECT_EQ(in<QComboBox>("cboBezugzukind")->currentText(), QString());
    EXPECT_EQ(in<QLineEdit>("txtBeruf")->text(), QString());
    EXPECT_EQ(in<QLineEdit>("txtGebDatum")->text(), QString());
    EXPECT_EQ(in<QLineEdit>("txtBriefanr")->text(), QStringLiteral("Liebe Familie"));
    // The new person starts at the child's address, with no payer mark.
    EXPECT_EQ(in<QLineEdit>("txtStrasse")->text(), QStringLiteral("Gartenweg 3"));
    EXPECT_FALSE(in<QCheckBox>("chbBeitrzahler")->isChecked());
}

TEST_F(Guardian, TheCopyButtonPutsThePostalAddressOnTheClipboard)
{
    // Neither an empty country sign nor D puts anything before the postcode, while A gives
    // "A-6020". An empty street leaves out its whole line, so no blank line stands in the middle
    // of the address.
    const struct
    {
        const char *lkz, *strasse, *plz, *ort, *text;
    } cases[] = {
        {"", "Gartenweg 3", "86150", "Augsburg", "Frau\nDr. Maria Sonnenschein\nGartenweg 3\n86150 Augsburg"},
        {"D", "", "86150", "Augsburg", "Frau\nDr. Maria Sonnenschein\n86150 Augsburg"},
        {"A", "Maria-Theresien-Str. 1", "6020", "Innsbruck",
         "Frau\nDr. Maria Sonnenschein\nMaria-Theresien-Str. 1\nA-6020 Innsbruck"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lkz);
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE main.adressen SET anrede = 'Frau', titel = 'Dr.', lkz = ?, "
                                     "strasse = ?, plz = ?, wohnort = ? WHERE adrnr = 10"),
                      {Value(QString::fromUtf8(c.lkz)), Value(QString::fromUtf8(c.strasse)),
                       Value(QString::fromUtf8(c.plz)), Value(QString::fromUtf8(c.ort))}));
        openGuardian();
        // Emptied in each pass, so the text of the case before cannot be mistaken for a new copy.
        QApplication::clipboard()->clear();
        clickButton(in("ctVorname"), QStringLiteral("cmdCopyAdr"));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(statusBarText(), QStringLiteral("Adresse in Zwischenablage übernommen"));
        delete window.data();
    }
}

TEST_F(Guardian, ThePayerMarkShowsWhetherThePersonPaysACurrentAgreement)
{
    // Maria is payer 10. Her agreement that ended on 31.07.2025 still counts on 06.10.2025 as long
    // as no newer one follows. In the last case payer 30 takes over on 01.08.2025, and Maria loses
    // the mark.
    const struct
    {
        const char *what, *agreements;
        bool payer;
    } cases[] = {
        {"no agreement", "", false},
        {"an open agreement", "(1, 1, 'V', 10, '2024-09-01', '')", true},
        {"an ended agreement that is the newest", "(1, 1, 'V', 10, '2024-09-01', '2025-07-31')", true},
        {"an ended one before another payer's",
         "(1, 1, 'V', 10, '2024-09-01', '2025-07-31'), (2, 1, 'V', 30, '2025-08-01', '')", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stands alone; the agreement number 1 is also used again in each.
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bbeleg")));
        // The first case has no rows, and an INSERT with nothing after VALUES would be an SQL
        // error.
        if (*c.agreements) {
            ASSERT_TRUE(
                db().exec(QStringLiteral("INSERT INTO main.bbeleg (bgnr, kindnr, btyp, bznr, gueltigvon, "
                                         "gueltigbis) VALUES ") +
                          QString::fromLatin1(c.agreements)))
                << db().lastError().toStdString();
        }
        openGuardian();
        EXPECT_EQ(in<QCheckBox>("chbBeitrzahler")->isChecked(), c.payer);
        // A mark to read: it looks as read-only as it is, and a click changes nothing.
        auto *mark = in<QCheckBox>("chbBeitrzahler");
        EXPECT_FALSE(mark->isEnabled());
        // A disabled check box ignores the mouse, so the mark has to keep the state read from the
        // agreements.
        QTest::mouseClick(mark, Qt::LeftButton);
        EXPECT_EQ(mark->isChecked(), c.payer);
        delete window.data();
    }
}

TEST_F(Guardian, TheInfoButtonTellsWhereThePersonIsReferred)
{
    openGuardian();
    // The child's name comes from main.kind and the relation in brackets from the link row, so
    // this text changes with the rows of SetUp.
    prompter.expectMessage(QStringLiteral("Bezugsperson von Lea Sonnenschein (Mutter)\n\nERZBER: 1"));
    clickButton(in("ctVorname"), QStringLiteral("cmdInfoAdr"));
    EXPECT_TRUE(prompter.pending().isEmpty());
}

TEST_F(Guardian, TheDorazedeMenuIsOfferedOnlyWithTheControllerAndExcludesThePerson)
{
    // No hook is set yet, which counts as "no controller": the menu button stays hidden.
    openGuardian();
    EXPECT_FALSE(in("cmdDorazedeAdr")->isVisible());
    // The visibility is settled while the page opens, so the form is closed before the hook is set
    // and opened again after it.
    delete window.data();

    childrenHooks().dorazedeActive = [] { return true; };
    openGuardian();
    auto *button = in("cmdDorazedeAdr");
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Person ist nicht mit DORAZEDE verknüpft"));
    // Without the exchange of the parent app its transfer is not there yet.
    prompter.expectMenu(QString(), QStringLiteral("Daten der Bezugsperson nach DORAZEDE übertragen"));
    // Queued after the menu choice because it follows from it: dorazedeErzber is still unset, so
    // there is nothing to carry out the transfer.
    prompter.expectMessage(QStringLiteral("Diese Funktion ist in dieser Version nicht verfügbar."));
    clickButton(in("ctVorname"), QStringLiteral("cmdDorazedeAdr"));
    // The exclusion shows in the tip at once but reaches the database with cmdSave, where klstatus
    // then holds P.
    prompter.expectMenu(QString(), QStringLiteral("Bezugsperson von Abgleich mit DORAZEDE ausnehmen"));
    clickButton(in("ctVorname"), QStringLiteral("cmdDorazedeAdr"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Person ist vom Abgleich mit DORAZEDE ausgenommen"));
    clickButton(form, QStringLiteral("cmdSave"));
    EXPECT_EQ(rows(QStringLiteral("SELECT klstatus FROM main.adressen WHERE adrnr = 10")), QStringList{"P"});

    // An excluded person is offered to be included again; the menu's entries in order.
    prompter.expectMenu(QString(), QString());
    clickButton(in("ctVorname"), QStringLiteral("cmdDorazedeAdr"));
    EXPECT_EQ(prompter.prompts().last().text,
              QStringLiteral("Daten der Bezugsperson nach DORAZEDE übertragen|Bezugsperson in Abgleich mit "
                             "DORAZEDE einschließen|Info zu Verknüpfung in DORAZEDE anzeigen"));

    // The controller's transfer gives the person an identity, shown after reading it again.
    QList<qint64> called;
    // Plays the controller's part and notes whom it was called for. The && makes sure that the row
    // is changed for the action adderzber alone; any other action returns false and writes
    // nothing.
    childrenHooks().dorazedeErzber = [&](const QString &action, qint64 adrnr, qint64 kindnr,
                                         const QString &) {
        called << adrnr << kindnr;
        return action == u"adderzber" &&
               db().exec(QStringLiteral("UPDATE main.adressen SET klguid = 'g-1' WHERE adrnr = ?"), {adrnr});
    };
    prompter.expectMenu(QString(), QStringLiteral("Daten der Bezugsperson nach DORAZEDE übertragen"));
    clickButton(in("ctVorname"), QStringLiteral("cmdDorazedeAdr"));
    // One call with address 10 and child 1; the number of the link row, 20, is not what the
    // controller gets.
    EXPECT_EQ(called, (QList<qint64>{10, 1}));
    // The hook writes to the table and not to the form, so the tip can name g-1 only if the page
    // has read the person again.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Person ist mit DORAZEDE verknüpft (g-1)"));
    // With an identity present the same menu offers updating in place of transferring, so its
    // entries are read once more without a choice.
    prompter.expectMenu(QString(), QString());
    clickButton(in("ctVorname"), QStringLiteral("cmdDorazedeAdr"));
    EXPECT_EQ(prompter.prompts().last().text,
              QStringLiteral("Daten der Bezugsperson in DORAZEDE aktualisieren|Daten der Bezugsperson in "
                             "DORAZEDE belassen|Info zu Verknüpfung in DORAZEDE anzeigen"));
}

} // namespace
} // namespace kita::test
