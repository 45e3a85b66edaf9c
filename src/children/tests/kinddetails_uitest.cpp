// The child's own pages worked through the child record form as the child list opens
// it: a family doctor made from the record, picked again by typing for a sibling and
// found in the doctor list; pick-up persons with separators in their names entered
// through the details' editor and read back; siblings, lookups and the other boxes.

#include "children/forms/addressforms.h"
#include "children/forms/kindform.h"
#include "children/pickupperson.h"
#include "children/tests/childfixture.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace kita::test {
namespace {

// A plain TEST without database or window, because the functions under test take and return
// strings and lists. The cases cover three kinds of stored value: a bare note, a note with an
// escaped separator, and a structured list built by writeAbholer.
TEST(Abholer, DisplayFormats)
{
    // A person's fields are given as name, address, telephone and e-mail. Eva has no telephone,
    // Tom has no address, and the person between them is blank. None of the expected texts below
    // shows a gap for these, so an empty field must add neither comma nor line. The bar inside
    // Eva's name has to come back as text although it is a separator too.
    const QString persons =
        writeAbholer({QStringLiteral("Oma\nmittwochs"),
                      {{QStringLiteral("Eva | Nachbarin"), QStringLiteral("Hofweg 1"), QString(),
                        QStringLiteral("eva@x.de")},
                       {},
                       {QStringLiteral("Tom"), QString(), QStringLiteral("0821 5"), QString()}}});
    // The formats differ in how they join lines. Tom with 0821 5 takes two lines with the empty
    // format and with M, one line as "Tom, 0821 5" with L, and N reduces him to his name. The
    // two-line note keeps its break with the empty format and N, but becomes "Oma, mittwochs" with
    // L and M. Blanks around a bare note are cut off.
    const struct
    {
        QString value;
        const char *format, *shown;
    } cases[] = {
        {QStringLiteral("  Oma holt\nmittwochs  "), "", "Oma holt\nmittwochs"},
        {QStringLiteral("Oma holt\nmittwochs"), "L", "Oma holt, mittwochs"},
        {QStringLiteral("nur \\# Notiz"), "", "nur # Notiz"},
        {persons, "", "Eva | Nachbarin, Hofweg 1\neva@x.de\nTom\n0821 5\nOma\nmittwochs"},
        {persons, "N", "Eva | Nachbarin, Tom, Oma\nmittwochs"},
        {persons, "L", "Eva | Nachbarin, Hofweg 1, eva@x.de\nTom, 0821 5\nOma, mittwochs"},
        {persons, "M", "Eva | Nachbarin, Hofweg 1\neva@x.de\nTom\n0821 5\nOma, mittwochs"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatAbholer(c.value, QString::fromLatin1(c.format)), QString::fromUtf8(c.shown))
            << c.value.toStdString() << " " << c.format;
    // A note typed into the child's box keeps its separators as text.
    EXPECT_FALSE(isStructuredAbholer(abholerNotiz(QStringLiteral("Oma # mittwochs"))));
    // The note holds all three special characters, the backslash among them. The escape character
    // has to be escaped as well, otherwise the "\d" at the end could be read as an escaped d and
    // the backslash would be lost on the way back.
    EXPECT_EQ(readAbholer(abholerNotiz(QStringLiteral("a#b|c\\d"))).notiz, QStringLiteral("a#b|c\\d"));
}

// Opens the record through the shared formsRegistry(), where other forms such as the doctor list
// may stand beside it. Every test therefore starts with open(), which finds the record among the
// open forms and sets window and form; the helpers that look up controls dereference these two and
// need them set.
class KindDetails : public ClientFixture
{
protected:
    KindDetails() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // Each element is one statement made of adjacent literals, and the comma ends it; without
        // the comma two statements would run together. The municipality's name and bez differ so
        // that a test can tell which column a box shows. Lea's country A and post code 6020 are
        // what the address copy is checked with.
        for (const char *sql : {
                 "INSERT INTO main.gemeinde (gemnr, name, bez) VALUES (1, 'Rathaus', 'Augsburg')",
                 "INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, gebdatum, geschlecht, status, "
                 "anmdat, aufndat, strasse, lkz, plz, wohnort, gemnr, gekinr, altid) VALUES "
                 "(1, 101, 'Sonnenschein', 'Lea', 'SONNENSCHEIN LEA', '2022-06-01', 'w', '+', '2021-02-01', "
                 "'2024-09-01', 'Gartenweg 3', 'A', '6020', 'Innsbruck', 1, 5, ''), "
                 "(2, 102, 'Sonnenschein', 'Max', 'SONNENSCHEIN MAX', '2019-01-02', 'm', '+', '2019-02-01', "
                 "'2019-09-01', 'Gartenweg 3', 'D', '86150', 'Augsburg', 1, 5, '')",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        registerKindForms(formFactory());
        // The municipality dialog opened from the record belongs to the address forms, so
        // registering the child forms alone would not be enough for these tests.
        registerAddressForms(formFactory());
        // Qt uses this interval to decide whether keys typed in succession belong to one search in
        // a list. It is a setting of the application, not of a window.
        QApplication::setKeyboardInputInterval(0);
    }
    void TearDown() override
    {
        // The form goes first, so that a prompt raised while it is destroyed is still seen by the
        // two checks. unexpected() lists prompts no test announced, pending() lists announced ones
        // that did not come.
        closeForm();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void closeForm()
    {
        // Deleting a widget sends it no close event, so unsaved changes raise no question here.
        // With no window open the pointer is null and the delete does nothing. The form lies
        // inside the window and dies with it, which sets both QPointers to null.
        delete window.data();
        QApplication::processEvents();
    }
    // Opens the record as the child list does, on its details or main page.
    void open(qint64 kindnr, const char *node)
    {
        // The old form must be gone before the search below, because the loop stops as soon as
        // form is set: with a leftover pointer it would not run at all and the test would go on
        // with the previous child.
        closeForm();
        formsRegistry().doform(QStringLiteral("frmkind"), {Value(kindnr)});
        // The registry counts its forms from 1. A form is taken as the record when its window
        // contains a frmkind; others are passed over.
        for (int i = 1; i <= formsRegistry().count() && !form; ++i)
            if (auto *w = qobject_cast<QWidget *>(formsRegistry().getformreference(i)->object())) {
                window = w;
                form = w->findChild<frmkind *>();
            }
        // A failed ASSERT leaves this helper, not the calling test, so the test would run on after
        // it.
        ASSERT_NE(form, nullptr);
        window->resize(1100, 760);
        window->show();
        // Keyboard focus exists in the active window alone, and several tests ask hasFocus() to
        // see whether a box was left.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        clickNode(QString::fromLatin1(node));
    }
    void clickNode(const QString &key)
    {
        // Nodes are found by the key in their user data, since the visible text changes with the
        // record. Scrolling comes before the rectangle is computed, because the mouse click needs
        // a point inside the viewport. After the click the method returns at once and does not
        // touch the iterator again, as the click may change the tree.
        for (QTreeWidgetItemIterator it(form->oleTreeKind); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key) {
                form->oleTreeKind->scrollToItem(*it);
                QTest::mouseClick(form->oleTreeKind->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  form->oleTreeKind->visualItemRect(*it).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no node " << key.toStdString();
    }
    // A control of the child's module (the booking module has boxes of the same names).
    QWidget *in(const char *name)
    {
        return control<QWidget>(control<QWidget>(form.data(), QStringLiteral("emKind")),
                                QString::fromLatin1(name));
    }
    void save()
    {
        clickButton(form.data(), QStringLiteral("cmdSave"));
        QApplication::processEvents();
    }
    QString value(const char *sql) { return db().selectValue(QString::fromUtf8(sql)).toString(); }

    // Both are QPointers because the form can be destroyed outside the test's control; closeForm()
    // and open() rely on their turning null by themselves.
    QPointer<QWidget> window;
    QPointer<frmkind> form;
};

TEST_F(KindDetails, ADoctorMadeFromTheRecordIsPickedAgainByTypingAndListed)
{
    open(1, "D");
    auto *arzt = qobject_cast<QComboBox *>(in("cboarzt_az"));
    EXPECT_EQ(arzt->currentText(), QString());
    gnArztNr = 0;
    // The handler is set up before the button is clicked: the click returns after the dialog has
    // been closed, so nothing written behind it could still work in the dialog. The same order
    // holds for the other dialogs in these tests.
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Arzt anlegen"));
        typeInto(dlg, QStringLiteral("txtName"), QStringLiteral("Müller"));
        typeInto(dlg, QStringLiteral("txtVorname"), QStringLiteral("Hans"));
        typeInto(dlg, QStringLiteral("txtOrt"), QStringLiteral("Augsburg"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(form.data(), QStringLiteral("cmdArzt"));
    const qint64 nr =
        db().selectValue(QStringLiteral("SELECT adrnr FROM main.adressen WHERE arzt = 1")).toInt();
    // Guards the comparisons below. With a key of 0 an empty hausarzt would also read as 0 and the
    // check after saving would pass without a doctor.
    ASSERT_GT(nr, 0);
    // The box adds the town to the name, "Müller, Hans - Augsburg", while the doctor list at the
    // end of this test shows "Müller, Hans".
    EXPECT_EQ(arzt->currentText(), QStringLiteral("Müller, Hans - Augsburg"));
    EXPECT_TRUE(form->cmdSave->isEnabled());
    save();
    EXPECT_EQ(value("SELECT hausarzt FROM main.kind WHERE kindnr = 1").toLongLong(), nr);

    // Opened again for the chosen doctor and left with OK unchanged: he stays chosen.
    whenModal([](QWidget *dlg) {
        // The title shows that the button now edits the chosen doctor instead of making a new one.
        // The title is compared by its beginning.
        EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Arzt ändern")))
            << dlg->windowTitle().toStdString();
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(form.data(), QStringLiteral("cmdArzt"));
    EXPECT_EQ(arzt->currentText(), QStringLiteral("Müller, Hans - Augsburg"));

    // The brother's record: the doctor found by typing the start of his name.
    open(2, "D");
    // Opening the second record destroyed the first form together with its boxes, so the pointer
    // has to be fetched anew.
    arzt = qobject_cast<QComboBox *>(in("cboarzt_az"));
    chooseByKeys(arzt, QStringLiteral("Mül"));
    EXPECT_EQ(arzt->currentText(), QStringLiteral("Müller, Hans - Augsburg"));
    save();
    EXPECT_EQ(value("SELECT hausarzt FROM main.kind WHERE kindnr = 2").toLongLong(), nr);
    closeForm();

    // The doctor list shows him.
    formsRegistry().doform(QStringLiteral("dsfAerzte"));
    QWidget *list = nullptr;
    for (int i = 1; i <= formsRegistry().count() && !list; ++i) {
        auto *w = qobject_cast<QWidget *>(formsRegistry().getformreference(i)->object());
        if (w && w->findChild<QTableView *>(QStringLiteral("lstList")))
            list = w;
    }
    ASSERT_NE(list, nullptr);
    // Handing the list to window makes TearDown delete it like a record.
    window = list;
    // The search is started with no criteria entered, which raises a question; it is answered with
    // yes so that the list is filled.
    prompter.expectQuestion(QStringLiteral("keine Auswahlkriterien"), true);
    clickButton(list, QStringLiteral("cmdSearch"));
    auto *view = control<QTableView>(list, QStringLiteral("lstList"));
    // Fatal, because the next line reads row 0 and needs it to exist.
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("Müller, Hans"));
}

TEST_F(KindDetails, PickUpPersonsWithSeparatorsInTheirNamesReadBackEqual)
{
    open(1, "D");
    auto *box = in("txtabholberechtigt")->findChild<QPlainTextEdit *>();
    ASSERT_NE(box, nullptr);
    // A note alone is typed into the box.
    typeInto(box, QStringLiteral("Oma # mittwochs"), After::Stay);
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Abholer erfassen"));
        EXPECT_EQ(control<QPlainTextEdit>(dlg, QStringLiteral("edtNotiz"))->toPlainText(),
                  QStringLiteral("Oma # mittwochs"));
        // Rows 1 and 3 are filled and row 2 is left blank. The blank row is not stored: two
        // persons are read back, and on reopening Tom from row 3 stands in row 2. The texts
        // contain the hash, the bar and the backslash, each of which has to survive saving and
        // loading.
        typeInto(dlg, QStringLiteral("txtName1"), QStringLiteral("Eva #1 | Nachbarin"));
        typeInto(dlg, QStringLiteral("txtTelefon1"), QStringLiteral("0821 5"));
        typeInto(dlg, QStringLiteral("txtName3"), QStringLiteral("Tom \\ Onkel"));
        typeInto(dlg, QStringLiteral("txtAnschrift3"), QStringLiteral("Hofweg 1|2"));
        clickButton(dlg, QStringLiteral("cmdOK"));
    });
    clickButton(form.data(), QStringLiteral("cmdAbholer"));
    // Structured persons show formatted, and the box is read-only now.
    EXPECT_EQ(box->toPlainText(),
              QStringLiteral("Eva #1 | Nachbarin\n0821 5\nTom \\ Onkel, Hofweg 1|2\nOma # mittwochs"));
    // Once persons are stored, the box shows a formatted text and not the value itself, so typing
    // into it is shut off and changes go through the dialog.
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(renderPng(window.data(), QStringLiteral("emkind_pageDetails")));
    EXPECT_FALSE(control<QWidget>(form.data(), QStringLiteral("ctAbholer"))
                     ->findChild<QPushButton *>(QStringLiteral("cmdPick"))
                     ->isEnabled());
    save();
    const QString stored = value("SELECT abholer FROM main.kind WHERE kindnr = 1");
    const AbholerListe back = readAbholer(stored);
    EXPECT_EQ(back.notiz, QStringLiteral("Oma # mittwochs"));
    // Fatal, since the following lines index both persons.
    ASSERT_EQ(back.personen.size(), 2);
    EXPECT_EQ(back.personen[0].name, QStringLiteral("Eva #1 | Nachbarin"));
    EXPECT_EQ(back.personen[0].telefon, QStringLiteral("0821 5"));
    EXPECT_EQ(back.personen[1].name, QStringLiteral("Tom \\ Onkel"));
    EXPECT_EQ(back.personen[1].anschrift, QStringLiteral("Hofweg 1|2"));

    // Opened afresh, the editor shows what was entered; "Abbrechen" after typing keeps the
    // value but counts as a change.
    open(1, "D");
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtName2"))->text(),
                  QStringLiteral("Tom \\ Onkel"));
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtAnschrift2"))->text(),
                  QStringLiteral("Hofweg 1|2"));
        typeInto(dlg, QStringLiteral("txtName4"), QStringLiteral("wird verworfen"));
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    clickButton(form.data(), QStringLiteral("cmdAbholer"));
    // Cancelling still turns Save on, so the save below really runs; comparing the raw column with
    // the text stored before shows that the discarded name left no trace in it.
    EXPECT_TRUE(form->cmdSave->isEnabled());
    save();
    EXPECT_EQ(value("SELECT abholer FROM main.kind WHERE kindnr = 1"), stored);
}

TEST_F(KindDetails, SiblingsAreCountedAndAgedAndAFutureBirthIsRefused)
{
    open(1, "D");
    typeInto(in("txtGeschw1Vn"), QStringLiteral("Max"));
    typeInto(in("txtGeschw1Gd"), QStringLiteral("02.01.2019"));
    // Max, born 2 January 2019, is 6 from 2 January 2025 up to and including 1 January 2026. The
    // expected age thus depends on the day the fixture presents as today.
    EXPECT_EQ(control<QLabel>(form.data(), QStringLiteral("lblGeschw1GdAlter"))->text(),
              QStringLiteral("(6)"));
    // The date is checked on leaving the box, so the message has to be announced before typing.
    // The refusal keeps the focus there until the box is emptied.
    prompter.expectMessage(QStringLiteral("Das Geburtsdatum kann nicht in der Zukunft liegen!"));
    typeInto(in("txtGeschw2Gd"), QStringLiteral("01.01.2026"));
    EXPECT_TRUE(in("txtGeschw2Gd")->hasFocus());
    control<QLineEdit>(form.data(), QStringLiteral("txtGeschw2Gd"))->clear();
    typeInto(in("txtGeschw3Vn"), QStringLiteral("Ida"));
    // A name of blanks does not count as a sibling: Max and Ida give anzgeschw 2, not 3. Ida also
    // stays in the third place; unlike the pick-up persons, siblings do not move up into a gap.
    typeInto(in("txtGeschw2Vn"), QStringLiteral("   "));
    typeInto(in("edtGesWasTun"), QStringLiteral("Notarzt rufen"), After::Stay);
    save();
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT geschw1vn, geschw1gd, geschw3vn, anzgeschw, geswastun FROM "
                                       "main.kind WHERE kindnr = 1")),
        QStringList{QStringLiteral("Max|2019-01-02|Ida|2|Notarzt rufen")});
}

TEST_F(KindDetails, TheMainPageCopiesTheAddressAndTakesANewMunicipality)
{
    open(1, "K");
    EXPECT_TRUE(renderPng(window.data(), QStringLiteral("emkind_PageKind")));
    EXPECT_EQ(control<QLabel>(form.data(), QStringLiteral("lblGebDatumAlter"))->text(),
              QStringLiteral("(3)"));
    clickButton(form.data(), QStringLiteral("cmdCopy"));
    // The country letter is put before the post code, so A and 6020 become "A-6020".
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("Lea Sonnenschein\nGartenweg 3\nA-6020 Innsbruck"));
    EXPECT_EQ(statusBarText(), QStringLiteral("Adresse in Zwischenablage übernommen"));

    // A municipality made through the "..." button is chosen.
    auto *gem = qobject_cast<QComboBox *>(in("cboGemeinde_ge"));
    // The box shows bez, "Augsburg", and not the name "Rathaus". The button then opens the dialog
    // on this very municipality, and cancelling leaves the choice as it was.
    EXPECT_EQ(gem->currentText(), QStringLiteral("Augsburg"));
    whenModal([](QWidget *dlg) {
        EXPECT_EQ(control<QLineEdit>(dlg, QStringLiteral("txtBez"))->text(), QStringLiteral("Augsburg"));
        clickButton(dlg, QStringLiteral("cmdCancel"));
    });
    clickButton(form.data(), QStringLiteral("cmdEditGemeinde"));
    EXPECT_EQ(gem->currentText(), QStringLiteral("Augsburg"));
}

TEST_F(KindDetails, TheAdmissionBlocksDatesAreCheckedAsTheUserLeavesThem)
{
    open(1, "K");
    // The cases build on each other, because an accepted date stays and limits the next one. The
    // contract may not precede the registration of 1 February 2021; once 1 March 2021 is accepted,
    // a return on 28 February is refused and one on the same day passes. Leaving on 31 August 2024
    // fails by one day against the admission of 1 September 2024.
    const struct
    {
        const char *field, *text, *message;
        // Tells a refusal from a mere warning. Both raise a message, but after a warning the box
        // can be left, as with the registration dates of 1989 and October 2025.
        bool refused;
    } cases[] = {
        {"txtAufnVDat", "01.01.2021", "Das Vertragsdatum kann nicht vor dem Anmeldedatum liegen.", true},
        {"txtAufnVDat", "01.03.2021", nullptr, false},
        {"txtAufnVRueck", "28.02.2021",
         "Das Datum der Vertragsrückgabe kann nicht vor dem Vertragsdatum sein.", true},
        {"txtAufnVRueck", "01.03.2021", nullptr, false},
        {"txtKuendigung", "31.08.2024", "Das Austrittsdatum kann nicht vor dem Aufnahmedatum liegen.", true},
        {"txtKuendigung", "30.06.2026", nullptr, false},
        {"txtAnmDat", "31.12.1989", "Das Anmeldedatum kann nicht so weit in der Vergangenheit liegen!",
         false},
        {"txtAnmDat", "07.10.2025", "Das Anmeldedatum kann nicht in der Zukunft liegen!", false},
        {"txtAnmDat", "01.02.2021", nullptr, false},
    };
    for (const auto &c : cases) {
        if (c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        typeInto(in(c.field), QString::fromLatin1(c.text));
        EXPECT_EQ(in(c.field)->hasFocus(), c.refused) << c.field << " " << c.text;
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.field << " " << c.text;
        // Emptying the box releases the focus that the refusal held, and an empty date raises no
        // message of its own.
        if (c.refused)
            typeInto(in(c.field), QString());
    }
    save();
    EXPECT_EQ(
        queryRows(db(), QStringLiteral("SELECT aufnvdat, aufnvrueck, kuendigung, anmdat FROM main.kind WHERE "
                                       "kindnr = 1")),
        QStringList{QStringLiteral("2021-03-01|2021-03-01|2026-06-30|2021-02-01")});
}

TEST_F(KindDetails, AnOpenRegistrationNamesItsWishedFacilityAndTheInfoButtonCountsTheChildsRows)
{
    ctx.setOption(QStringLiteral("erweiterteanmeldung"), Value(true));
    for (const char *sql : {
             // The clients' table belongs to the login; here only what the wish boxes read.
             "CREATE TABLE IF NOT EXISTS sys.sysman (mannr INTEGER PRIMARY KEY, id CHAR(10), einrichtng "
             "CHAR(80), ort CHAR(30), status CHAR(1))",
             "INSERT INTO sys.sysman (mannr, id, einrichtng, ort, status) VALUES (7, 'EXT', 'Haus "
             "Regenbogen', "
             "'Ulm', 'E')",
             "INSERT INTO main.kind (kindnr, name, vorname, fname, gebdatum, geschlecht, status, anmdat) "
             "VALUES "
             "(3, 'Klein', 'Ida', 'KLEIN IDA', '2024-01-01', 'w', '-', '2025-09-01')",
             "INSERT INTO main.belegung (idnr, kindnr, belvon, art) VALUES (90, 3, '2026-09-01', '0'), "
             "(91, 3, '2027-09-01', '0')",
         })
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
    open(3, "K");
    auto *wish = qobject_cast<QComboBox *>(in("cboWlWunEinr"));
    ASSERT_TRUE(wish->isVisible());
    EXPECT_TRUE(in("cboWlVorlEinr")->isVisible());
    // The rows carry the facility's number as text, hence the search for "7". The shown text joins
    // facility and town with one blank.
    EXPECT_EQ(wish->itemText(wish->findData(QStringLiteral("7"))), QStringLiteral("Haus Regenbogen Ulm"));
    // Chosen as a user chooses: with the arrow keys.
    wish->setFocus();
    const int target = wish->findData(QStringLiteral("7"));
    while (wish->currentIndex() < target)
        press(wish, Qt::Key_Down);
    press(wish, Qt::Key_Tab);
    save();
    EXPECT_EQ(value("SELECT wlwuneinr FROM main.kind WHERE kindnr = 3").toInt(), 7);

    // Admitted, the child needs no wished facility any more.
    auto *status = qobject_cast<QComboBox *>(in("cboStatus"));
    status->setFocus();
    typeKeys(status, QStringLiteral("+"));
    // The column still holds the old status, which shows that the wish boxes follow the choice in
    // the box and do not wait for a save.
    EXPECT_EQ(value("SELECT status FROM main.kind WHERE kindnr = 3"), QStringLiteral("-"));
    EXPECT_FALSE(wish->isVisible());
    EXPECT_FALSE(in("cboWlVorlEinr")->isVisible());

    // The child has the two bookings 90 and 91, which is where the 2 comes from.
    prompter.expectMessage(QStringLiteral("BELEGUNG: 2"));
    clickButton(in("ctVorname"), QStringLiteral("cmdInfo"));
}

TEST_F(KindDetails, ACooperativeAllDayFacilityBooksShortTermsByOperatingWeeks)
{
    ctx.setOption(QStringLiteral("einrart"), Value(QStringLiteral("P")));
    open(1, "B");
    clickButton(form.data(), QStringLiteral("cmdNew"));
    // The boxes are looked up inside the booking module; in() would search the child's module.
    QWidget *booking = control<QWidget>(form.data(), QStringLiteral("emBuchung"));
    typeInto(control<QWidget>(booking, QStringLiteral("txtBelVon")), QStringLiteral("01.10.2025"));
    typeInto(control<QWidget>(booking, QStringLiteral("txtBelBis")), QStringLiteral("31.10.2025"));
    auto *art = control<QComboBox>(booking, QStringLiteral("cboBuchungsart"));
    EXPECT_EQ(art->itemText(4), QStringLiteral("Kurzzeitb. (koop. Ganztagesbetr.)"));
    art->setFocus();
    for (int i = 0; i < 4; ++i)
        press(art, Qt::Key_Down);
    EXPECT_EQ(art->currentText(), QStringLiteral("Kurzzeitb. (koop. Ganztagesbetr.)"));
    auto *mode = control<QComboBox>(booking, QStringLiteral("cboBuchungsTageArt"));
    ASSERT_TRUE(mode->isVisible());
    auto *days = control<QSpinBox>(booking, QStringLiteral("txtBuTage"));
    // The number of days is read before the mode changes, because the switch overwrites the same
    // box with weeks.
    const int operating = days->value();
    // October 2025 has 23 weekdays. The limit of 15 leaves room for holidays and closing days
    // without tying the test to an exact calendar.
    EXPECT_GT(operating, 15);
    mode->setFocus();
    press(mode, Qt::Key_Down);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Buchungstage entspr. Betriebswochen im Buchungszeitraum"));
    // An integer division, so a remainder is dropped: 23 days would give 4 weeks. The box is
    // locked in this mode.
    EXPECT_EQ(days->value(), operating / 5);
    EXPECT_FALSE(days->isEnabled());
}

} // namespace
} // namespace kita::test
