// The fee schema forms worked as a user works them: a new schema with its template typed
// in and saved, a template without a name refused, the hidden months, due day and house
// bank of a schema kept or cleared as the rhythm says, the schema's templates chosen, added
// and removed, the list turning a schema into a template of another, and the template pick
// form.

#include "data/clientschema.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Drives the forms through a private registry and factory, against a client database filled anew
// for each test. Modal forms are worked inside a whenModal callback, which has to be installed
// before doform or the opening click, because that call returns when the form has closed. Expected
// prompts are queued before the click that raises them, and the results are then read back from
// the tables with SQL.
class FeeSchemaForms : public ClientFixture
{
protected:
    // The client number 5 given here is the mnr written in the rows the tests insert, and a pasted
    // template is expected to carry it too.
    FeeSchemaForms() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    // The base class goes first, since the inserts at the end need its database. The forms are
    // registered before the program's registry is pointed at the factory that holds them.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerFeeForms(factory);
        // The list opens its editor through the program's registry.
        saved = formsRegistry().factory();
        // The program's registry now holds a pointer to a member of this fixture, so TearDown has
        // to put the former factory back before the fixture is destroyed.
        formsRegistry().setFactory(&factory);
        // Within this interval Qt joins key presses into one search text in lists and combo boxes.
        // At 0 quick simulated keys are not held together by the default delay. The setting is
        // application-wide.
        QApplication::setKeyboardInputInterval(0);
        // 101 and 102 can be picked in a template; 103 carries status 'H', which the first test
        // expects to be missing from the fee type boxes.
        exec("INSERT INTO main.beitrart (bartnr, bez, status, mnr) VALUES (101, 'Grundbeitrag', '', 5), "
             "(102, 'Spielgeld', '', 5), (103, 'Altbeitrag', 'H', 5)");
    }
    // Widgets go first, then the forms of the program's registry, and the factory is swapped back
    // last, so that no form outlives the factory it was made from.
    void TearDown() override
    {
        // Entries count from 1, and the loop works on the first one until none is left. It relies
        // on the deletion of a widget taking its entry out of the registry. An entry whose object
        // is no widget ends the loop, as it could not be removed this way.
        while (registry.count() > 0 && registry.getformreference(1))
            if (QWidget *w = qobject_cast<QWidget *>(registry.getformreference(1)->object()))
                delete w;
            else
                break;
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        // A prompt nobody announced fails the test here, even if the test itself made no check for
        // it. Some tests rely on this to show that no question was asked.
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        // The opposite case: a prompt that was announced but did not come up by the end of the
        // test.
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // The assertion leaves this helper, not the test that called it: a failed statement marks the
    // test as failed, with the SQL and the database error, while the caller runs on.
    void exec(const char *sql)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << db().lastError().toStdString();
    }
    // Gives one string per record with the columns joined by "|", so a schema reads
    // "1|Kindergarten|KG|Q|Z|0|0". Queries expected to give several rows need an ORDER BY for a
    // stable comparison.
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // Two schemas: "Krippe" (monthly, due on the 15th, bank 7) with the templates "Voll"
    // and the standard "Halb", and "Hort" without templates.
    void twoSchemas()
    {
        // "Krippe" gets values that differ from those of a newly saved schema (E, 15 and 7 against
        // Z, 0 and 0), so a hidden field that is reset by mistake shows up in the row.
        exec("INSERT INTO main.beitrsma (bsmanr, bez, rhythmus, monate, faelligtag, banknr, standard, "
             "bartnr1, "
             "mnr) VALUES (1, 'Krippe', 'M', 'E', 15, 7, 1, 0, 5), (2, 'Hort', 'Q', 'Z', 0, 0, 0, 102, 5)");
        // Key order and name order differ on purpose of the checks: by idnr "Voll" (11) precedes
        // "Halb" (12), by name it is the other way round. A 0 in bartnr2 stands for no second fee
        // type.
        exec("INSERT INTO main.bvorlage (idnr, bsmanr, bez, standard, bartnr1, bartnr2, mnr) VALUES "
             "(11, 1, 'Voll', 0, 101, 102, 5), (12, 1, 'Halb', 1, 101, 0, 5)");
    }
    // For forms that stay open beside the test, such as the schema list. Gives nullptr if nothing
    // was registered or the object is no widget, so callers assert on the result. The widget is
    // left to TearDown.
    QWidget *open(const QString &form)
    {
        registry.doform(form, {});
        if (registry.count() < 1)
            return nullptr;
        // The form just opened is taken to be the last entry; with entries counted from 1 its
        // index equals count().
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (w) {
            w->show();
            // Key presses and focus changes need an active window, and the wait lets it reach the
            // screen before a test clicks in it.
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    // Options count from 1 in the order findChildren returns the radio buttons: option 2 clicks
    // r.at(1). For optRhythmus, 1 is saved as "M" and 2 as "Q". A missing group gives an empty
    // list and fails the size check instead of dereferencing null.
    static void chooseOption(QWidget *w, const QString &group, int option)
    {
        QWidget *g = control(w, group);
        const QList<QRadioButton *> r = g ? g->findChildren<QRadioButton *>() : QList<QRadioButton *>();
        ASSERT_GE(r.size(), option);
        QTest::mouseClick(r.at(option - 1), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Picks by keyboard, since a user's choice makes a combo box emit activated(), which
    // setCurrentIndex() does not. Home goes to the first entry, then Down is pressed until the
    // text matches: an entry at index 2 takes two presses. The loop is bounded by count(), so a
    // text that is not offered ends in a failed expectation and not in an endless loop.
    static void chooseText(QComboBox *box, const QString &text)
    {
        ASSERT_NE(box, nullptr);
        box->setFocus();
        press(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != text; ++i)
            press(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), text);
    }
    // Schema and template each have a field named txtBez. Looking it up below this frame reaches
    // the template's name, while a lookup from the form is used for the schema's name.
    static QWidget *templateFrame(QWidget *w) { return control(w, QStringLiteral("emVorlage")); }

    // Declared before registry, which takes its address: members are built in this order and
    // destroyed in reverse, so the factory outlives the registry.
    FormFactory factory;
    // The factory the program's registry had before SetUp, kept so that TearDown can restore it.
    FormFactory *saved = nullptr;
    FormsRegistry registry{&factory};
};

TEST_F(FeeSchemaForms, ANewSchemaIsSavedWithItsTemplateAndAnUnnamedTemplateIsRefused)
{
    // Guards against a callback that does not run: the expectations inside it would then be
    // skipped without a failure.
    bool shown = false;
    whenModal([&](QWidget *w) {
        shown = true;
        EXPECT_TRUE(renderPng(w, QStringLiteral("dembeitrsma_new")));
        // New schemas come from the list only.
        EXPECT_FALSE(button(w, QStringLiteral("cmdNew"))->isVisible());
        typeInto(w, QStringLiteral("txtBez"), QStringLiteral("Kindergarten"));
        typeInto(w, QStringLiteral("txtID"), QStringLiteral("KG"));
        chooseOption(w, QStringLiteral("optRhythmus"), 2);
        // Months belong to a monthly rhythm; only two of them outside lunchtime care.
        EXPECT_FALSE(control(w, QStringLiteral("optMonate"))->isVisible());
        QWidget *v = templateFrame(w);
        // "Spielgeld" is fee type 102, which is the bartnr1 expected in the saved template below.
        chooseText(control<QComboBox>(v, QStringLiteral("cboBeitrart1_bi")), QStringLiteral("Spielgeld"));
        // The inactive fee type is not offered.
        EXPECT_EQ(
            control<QComboBox>(v, QStringLiteral("cboBeitrart2_bi"))->findText(QStringLiteral("Altbeitrag")),
            -1);
        prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Vorlage an!"));
        clickButton(w, QStringLiteral("cmdOK"));
        // An empty queue proves that the message came up with this click, and the count that
        // follows proves that the refusal also held back the schema, not just its template. The
        // form stays open for a second try.
        EXPECT_TRUE(prompter.pending().isEmpty());
        EXPECT_EQ(rows("SELECT count(*) FROM main.beitrsma"), QStringList{"0"});
        typeInto(v, QStringLiteral("txtBez"), QStringLiteral("Standard"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // "~NEW~" in place of a schema number asks for a blank schema; the other tests pass the bsmanr
    // as qint64.
    registry.doform(QStringLiteral("dembeitrsma"), {Value(QStringLiteral("~NEW~"))});
    EXPECT_TRUE(shown);
    // The second rhythm option gives "Q". The months are stored as "Z" although their group was
    // hidden, and due day and bank, which were not touched, as 0.
    EXPECT_EQ(rows("SELECT bsmanr, bez, id, rhythmus, monate, faelligtag, banknr FROM main.beitrsma"),
              QStringList{"1|Kindergarten|KG|Q|Z|0|0"});
    EXPECT_EQ(rows("SELECT bsmanr, bez, bartnr1, bartnr2, bartnr8 FROM main.bvorlage"),
              QStringList{"1|Standard|102|0|0"});
}

// Schema 1 is opened three times, and each round starts from the row the last one left: M|E|15|7,
// then Q|E|0|7, then M|Z|31. The blocks therefore cannot be reordered or run alone.
TEST_F(FeeSchemaForms, HiddenMonthsDueDayAndBankAreKeptUntilTheRhythmChanges)
{
    twoSchemas();
    // The due day is hidden without its option: kept when nothing else changes.
    whenModal([&](QWidget *w) {
        EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtBez"))->text(), QStringLiteral("Krippe"));
        EXPECT_FALSE(control(w, QStringLiteral("cboFaelligTag"))->isVisible());
        EXPECT_FALSE(control(w, QStringLiteral("cboHausbank"))->isVisible());
        // The standard flag is freed by a double click on "Bereich" only.
        QWidget *standard = control(w, QStringLiteral("chkStandard"));
        EXPECT_FALSE(standard->isEnabled());
        QTest::mouseDClick(control(w, QStringLiteral("lblBereich")), Qt::LeftButton);
        EXPECT_TRUE(standard->isEnabled());
        typeInto(w, QStringLiteral("txtID"), QStringLiteral("K1"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(1))});
    // The changed id shows that the save did take place, so the unchanged E, 15 and 7 were really
    // carried through it and not just left by a save that was skipped.
    EXPECT_EQ(rows("SELECT id, rhythmus, monate, faelligtag, banknr FROM main.beitrsma WHERE bsmanr = 1"),
              QStringList{"K1|M|E|15|7"});
    // A rhythm of quarters keeps the months last chosen, and the change clears the due day.
    whenModal([&](QWidget *w) {
        chooseOption(w, QStringLiteral("optRhythmus"), 2);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(1))});
    // The due day falls from 15 to 0 with the step from monthly to quarterly, while the bank,
    // hidden as well, stays 7.
    EXPECT_EQ(rows("SELECT rhythmus, monate, faelligtag, banknr FROM main.beitrsma WHERE bsmanr = 1"),
              QStringList{"Q|E|0|7"});
    // With its option the due day shows while the rhythm is monthly, and a rhythm change
    // leaves it.
    ctx.setOption(QStringLiteral("beitragsbelegfaelligkeiten"), Value(true));
    whenModal([&](QWidget *w) {
        // The option alone is not enough: the row still holds "Q" from the round before, so the
        // box stays hidden until the rhythm is set back to monthly. It has to be visible before
        // chooseText can give it the focus.
        EXPECT_FALSE(control(w, QStringLiteral("cboFaelligTag"))->isVisible());
        chooseOption(w, QStringLiteral("optRhythmus"), 1);
        EXPECT_TRUE(control(w, QStringLiteral("cboFaelligTag"))->isVisible());
        chooseText(control<QComboBox>(w, QStringLiteral("cboFaelligTag")),
                   QStringLiteral("Letzten des Monats"));
        chooseOption(w, QStringLiteral("optMonate"), 1);
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(1))});
    // The entry for the last day of the month is stored as 31, and the first months option
    // replaces the "E" kept so far with "Z".
    EXPECT_EQ(rows("SELECT rhythmus, monate, faelligtag FROM main.beitrsma WHERE bsmanr = 1"),
              QStringList{"M|Z|31"});
}

// The steps build on each other: the renamed standard template and the added one of the first
// round are what the removal in the second round works on.
TEST_F(FeeSchemaForms, TheSchemasTemplatesAreChosenAddedAndRemoved)
{
    twoSchemas();
    whenModal([&](QWidget *w) {
        QWidget *v = templateFrame(w);
        // The standard template shows first; the list names both, by name.
        EXPECT_EQ(control<QLineEdit>(v, QStringLiteral("txtBez"))->text(), QStringLiteral("Halb"));
        auto *list = control<QListWidget>(w, QStringLiteral("lstVorlagen"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(listTexts(list), (QStringList{"Halb", "Voll"}));
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Halb"));
        // Choosing another saves the one shown first.
        typeInto(v, QStringLiteral("txtBez"), QStringLiteral("Halbtags"));
        // A list takes mouse clicks on its viewport, so the position is computed from the item's
        // rectangle. Item 1 is "Voll" in the list sorted by name.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QApplication::processEvents();
        EXPECT_EQ(control<QLineEdit>(v, QStringLiteral("txtBez"))->text(), QStringLiteral("Voll"));
        // Read while the form is still open and before cmdOK: the new name was written by the
        // switch to the other template.
        EXPECT_EQ(rows("SELECT bez FROM main.bvorlage WHERE idnr = 12"), QStringList{"Halbtags"});
        // A further template, stored with the schema.
        prompter.expectQuestion(
            QStringLiteral("Wollen Sie eine neue Vorlage für dieses Beitragsschema anlegen?"), true);
        clickButton(w, QStringLiteral("cmdNewVorlage"));
        EXPECT_TRUE(control<QLineEdit>(v, QStringLiteral("txtBez"))->text().isEmpty());
        typeInto(v, QStringLiteral("txtBez"), QStringLiteral("Ferien"));
        chooseText(control<QComboBox>(v, QStringLiteral("cboBeitrart3_bi")), QStringLiteral("Grundbeitrag"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(1))});
    EXPECT_TRUE(prompter.pending().isEmpty());
    // "Ferien" was given its fee type in the third box, so bartnr3 holds 101 and bartnr1 stays 0.
    EXPECT_EQ(rows("SELECT bez, bartnr1, bartnr3 FROM main.bvorlage WHERE bsmanr = 1 ORDER BY bez"),
              (QStringList{"Ferien|0|101", "Halbtags|101|0", "Voll|101|0"}));
    // Removing the one shown: "no" keeps it, "yes" removes it and the first by name shows.
    whenModal([&](QWidget *w) {
        QWidget *v = templateFrame(w);
        // Still the first one shown although "Ferien" now precedes it by name, because the renamed
        // row kept its standard flag.
        EXPECT_EQ(control<QLineEdit>(v, QStringLiteral("txtBez"))->text(), QStringLiteral("Halbtags"));
        prompter.expectQuestion(QStringLiteral("Wollen Sie die angezeigte Vorlage wirklich entfernen?"),
                                false);
        clickButton(w, QStringLiteral("cmdRemoveVorlage"));
        EXPECT_EQ(rows("SELECT count(*) FROM main.bvorlage"), QStringList{"3"});
        prompter.expectQuestion(QStringLiteral("Wollen Sie die angezeigte Vorlage wirklich entfernen?"),
                                true);
        clickButton(w, QStringLiteral("cmdRemoveVorlage"));
        // The row is gone at once, before the form is closed. With the standard template removed,
        // the choice falls to the first by name.
        EXPECT_EQ(rows("SELECT bez FROM main.bvorlage ORDER BY bez"), (QStringList{"Ferien", "Voll"}));
        EXPECT_EQ(control<QLineEdit>(v, QStringLiteral("txtBez"))->text(), QStringLiteral("Ferien"));
        EXPECT_EQ(listTexts(control<QListWidget>(w, QStringLiteral("lstVorlagen"))),
                  (QStringList{"Ferien", "Voll"}));
        EXPECT_TRUE(prompter.pending().isEmpty());
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(1))});
    // A schema without templates opens a new one, stored with the schema's next save.
    whenModal([&](QWidget *w) {
        QWidget *v = templateFrame(w);
        EXPECT_TRUE(control<QLineEdit>(v, QStringLiteral("txtBez"))->text().isEmpty());
        EXPECT_FALSE(control(w, QStringLiteral("lstVorlagen"))->isVisible());
        typeInto(v, QStringLiteral("txtBez"), QStringLiteral("Hort"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(2))});
    EXPECT_EQ(rows("SELECT bez FROM main.bvorlage WHERE bsmanr = 2"), QStringList{"Hort"});
}

// Three pastes into "Hort" follow one copy from "Krippe", each with a different outcome: one
// template left out, that one added incomplete, and nothing left to add.
TEST_F(FeeSchemaForms, TheSchemasTemplatesAreCopiedToTheClipboardAndPastedIntoAnotherSchema)
{
    twoSchemas();
    prompter.allowMessages(false);
    // The clipboard for templates is the file bv.txt in this folder, so pointing it below the
    // test's own directory decides which copy a paste reads.
    ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
    const QString file = dir.path() + QStringLiteral("/temp/bv.txt");
    whenModal([&](QWidget *w) {
        prompter.expectMenu(QString(), QStringLiteral("Alle Beitragsvorlagen in Ablage kopieren"));
        prompter.expectMessage(
            QStringLiteral("Die Daten von 2 Beitragsvorlagen wurden in die Ablage übernommen!"));
        clickButton(w, QStringLiteral("cmdAktionen"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(1))});
    // Opened without the Text flag, so that line ends arrive unchanged: the checks tell the lone
    // \r inside a template from the \r\n around it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    f.close();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>\r\n"
                                "<BEITRAGSVORLAGEN>\r\n<BEITRAGSVORLAGE>\r"))
        << text.left(120).toStdString();
    // Fee types are written by name and not by number, 101 as "Grundbeitrag", and an unused place
    // as an empty element. This is the block of "Voll", which has both types.
    EXPECT_TRUE(text.contains(
        "  <BEITRAGSART1>Grundbeitrag</BEITRAGSART1>\r  <BEITRAGSART2>Spielgeld</BEITRAGSART2>\r"
        "  <BEITRAGSART3></BEITRAGSART3>\r"));
    EXPECT_TRUE(text.endsWith("</BEITRAGSVORLAGE>\r\n</BEITRAGSVORLAGEN>\r\n"));

    // The fee types are found by name: "Spielgeld" is called otherwise by now, so "Voll"
    // asks, and "no" leaves it out; "Halb", the only one pasted, opens.
    exec("UPDATE main.beitrart SET bez = 'Spielgeld neu' WHERE bartnr = 102");
    // Asked in both of the first two pastes, answered with no and then with yes.
    const QString missing = QStringLiteral(
        "Beim Import der Vorlage 'Voll' können nicht alle Beitragsarten zugeordnet werden.\n\n"
        "Folgende Beitragsarten wurden hier nicht gefunden:\nSpielgeld\n\nSoll die Vorlage trotzdem "
        "eingefügt werden?");
    // The prompts are queued in the order they come up: menu, question for all templates, then the
    // question for the one with a missing fee type.
    whenModal([&](QWidget *w) {
        QWidget *v = templateFrame(w);
        prompter.expectMenu(QString(), QStringLiteral("Beitragsvorlagen aus Ablage einfügen"));
        prompter.expectQuestion(
            QStringLiteral("Möchten Sie die folgenden Beitragsvorlagen aus der Ablage einfügen?\nVoll\nHalb"),
            true);
        prompter.expectQuestion(missing, false);
        clickButton(w, QStringLiteral("cmdAktionen"));
        EXPECT_EQ(control<QLineEdit>(v, QStringLiteral("txtBez"))->text(), QStringLiteral("Halb"));
        // "Halb" arrives with its standard flag and the client's number. A single row also shows
        // that the refused "Voll" left nothing behind.
        EXPECT_EQ(rows("SELECT bez, bartnr1, bartnr2, standard, mnr FROM main.bvorlage WHERE bsmanr = 2"),
                  QStringList{"Halb|101|0|1|5"});
        // Again: "Halb" is there already, "Voll" goes in without its missing fee type.
        prompter.expectMenu(QString(), QStringLiteral("Beitragsvorlagen aus Ablage einfügen"));
        // Given by its opening words, unlike in the first paste, where the full text with both
        // names is checked.
        prompter.expectQuestion(QStringLiteral("Möchten Sie die folgenden Beitragsvorlagen"), true);
        prompter.expectQuestion(missing, true);
        clickButton(w, QStringLiteral("cmdAktionen"));
        // The pasted template is shown right away, although "Halb" is the standard one. Its
        // bartnr2 is 0 in the final rows, since "Spielgeld" was not found.
        EXPECT_EQ(control<QLineEdit>(v, QStringLiteral("txtBez"))->text(), QStringLiteral("Voll"));
        EXPECT_EQ(listTexts(control<QListWidget>(w, QStringLiteral("lstVorlagen"))),
                  (QStringList{"Halb", "Voll"}));
        // A third time nothing is left to paste.
        prompter.expectMenu(QString(), QStringLiteral("Beitragsvorlagen aus Ablage einfügen"));
        prompter.expectQuestion(QStringLiteral("Möchten Sie die folgenden Beitragsvorlagen"), true);
        prompter.expectMessage(
            QStringLiteral("Es konnten keine Beitragsvorlagen aus der Ablage eingelesen werden!"));
        clickButton(w, QStringLiteral("cmdAktionen"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(2))});
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(
        rows("SELECT v.bez, v.bartnr1, v.bartnr2 FROM main.bvorlage v WHERE v.bsmanr = 2 ORDER BY v.bez"),
        (QStringList{"Halb|101|0", "Voll|101|0"}));
    // The source schema keeps its templates and their keys; the pasted ones have new keys.
    EXPECT_EQ(rows("SELECT idnr, bez FROM main.bvorlage WHERE bsmanr = 1 ORDER BY idnr"),
              (QStringList{"11|Voll", "12|Halb"}));
    // Keys 11 and 12 belong to the source rows; a paste that reused them would collide with these
    // or move them.
    EXPECT_EQ(rows("SELECT count(*) FROM main.bvorlage WHERE bsmanr = 2 AND idnr IN (11, 12)"),
              QStringList{"0"});
    // The file stays for further pastes.
    EXPECT_TRUE(QFile::exists(file));
}

// The first form does nothing but fill the clipboard file, so that the refusal in the second is
// due to the missing right and not to an empty clipboard.
TEST_F(FeeSchemaForms, APasteNeedsTheRightToCreateAndAnEmptyClipboardIsSaidSo)
{
    twoSchemas();
    prompter.allowMessages(false);
    ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
    whenModal([&](QWidget *w) {
        prompter.expectMenu(QString(), QStringLiteral("Alle Beitragsvorlagen in Ablage kopieren"));
        prompter.expectMessage(QStringLiteral("Die Daten von 2 Beitragsvorlagen wurden"));
        clickButton(w, QStringLiteral("cmdAktionen"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(1))});
    whenModal([&](QWidget *w) {
        // Denies the letter "n" for module "bs" and grants everything else, so the form opens and
        // works as usual up to the paste.
        uiHooks().rightsResolver = [](const QString &module, QChar letter) {
            return !(module == u"bs" && letter == u'n');
        };
        prompter.expectMenu(QString(), QStringLiteral("Beitragsvorlagen aus Ablage einfügen"));
        prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"));
        clickButton(w, QStringLiteral("cmdAktionen"));
        // Reset before the next paste, which would otherwise end at the same refusal. The hook is
        // also global and would act on later tests.
        uiHooks().rightsResolver = nullptr;
        // The clipboard gone: it says so.
        ASSERT_TRUE(QFile::remove(dir.path() + QStringLiteral("/temp/bv.txt")));
        prompter.expectMenu(QString(), QStringLiteral("Beitragsvorlagen aus Ablage einfügen"));
        prompter.expectMessage(QStringLiteral("Es stehen keine Beitragsvorlagen zum Import in der Ablage!"));
        clickButton(w, QStringLiteral("cmdAktionen"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("dembeitrsma"), {Value(qint64(2))});
    EXPECT_TRUE(prompter.pending().isEmpty());
    // Neither attempt stored a template, and cancelling did not store the blank one that a schema
    // without templates opens with.
    EXPECT_EQ(rows("SELECT count(*) FROM main.bvorlage WHERE bsmanr = 2"), QStringList{"0"});
}

// Uses its own rows instead of twoSchemas, because it needs a moment with a single schema and
// later a template whose name collides with the second schema.
TEST_F(FeeSchemaForms, TheListTurnsAMarkedSchemaIntoATemplateOfTheStandardSchema)
{
    exec("INSERT INTO main.beitrsma (bsmanr, bez, rhythmus, standard, mnr) VALUES (1, 'Krippe', 'M', 1, 5)");
    QWidget *w = open(QStringLiteral("dlfBeitrsma"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Liste der Beitragsschemen"));
    auto *list = control<QTableView>(w, QStringLiteral("lstList"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    list->selectRow(0);
    QApplication::processEvents();
    // One schema only: the message even with it marked.
    prompter.expectMessage(QStringLiteral("Es ist nur ein Schema vorhanden."));
    clickButton(w, QStringLiteral("cmdVorlage"));
    EXPECT_TRUE(prompter.pending().isEmpty());

    // A second schema, opened from the list and typed in; then turned into a template of
    // the standard schema without a question.
    exec("INSERT INTO main.beitrsma (bsmanr, bez, rhythmus, standard, bartnr1, bartnr2, mnr) VALUES "
         "(2, 'Hort', 'Q', 0, 101, 102, 5)");
    // This template of the standard schema bears the name of the schema to be turned into one,
    // which forces the renaming checked at the end.
    exec("INSERT INTO main.bvorlage (idnr, bsmanr, bez, standard, bartnr1, mnr) VALUES (11, 1, 'Hort', 1, "
         "101, 5)");
    // The rows were inserted behind the list's back, so it has to be reloaded before the second
    // schema shows.
    press(list, Qt::Key_F5);
    ASSERT_EQ(list->model()->rowCount(), 2);
    // Installed before the double click, which opens the editor modally through the program's
    // registry and so depends on the factory set in SetUp.
    whenModal([&](QWidget *d) {
        EXPECT_EQ(control<QLineEdit>(d, QStringLiteral("txtBez"))->text(), QStringLiteral("Hort"));
        clickButton(d, QStringLiteral("cmdCancel"));
    });
    // The list is sorted by name: "Hort" first.
    doubleClickRow(list, 0);
    list->selectRow(0);
    QApplication::processEvents();
    // No question is queued here: if one came up, the check for unexpected prompts in TearDown
    // would fail.
    clickButton(w, QStringLiteral("cmdVorlage"));
    EXPECT_EQ(rows("SELECT bsmanr FROM main.beitrsma"), QStringList{"1"});
    // The schema without templates became one, renamed beside the template of its name.
    EXPECT_EQ(rows("SELECT bsmanr, bez, standard, bartnr1, bartnr2 FROM main.bvorlage ORDER BY bez"),
              (QStringList{"1|Hort|1|101|0", "1|Hort - Hort|0|101|102"}));
    // The list drops the converted schema by itself, without another F5.
    EXPECT_EQ(list->model()->rowCount(), 1);
}

// Both schemas are marked, so one run shows the allowed and the refused conversion side by side.
TEST_F(FeeSchemaForms, ASchemaOfAgreementsIsNotTurnedIntoATemplate)
{
    twoSchemas();
    // This row ties an agreement to schema 2 and is what keeps "Hort" from being converted.
    exec("INSERT INTO main.bbeleg (bgnr, kindnr, bsmanr, btyp, mnr) VALUES (1, 1, 2, 'V', 5)");
    QWidget *w = open(QStringLiteral("dlfBeitrsma"));
    ASSERT_NE(w, nullptr);
    auto *list = control<QTableView>(w, QStringLiteral("lstList"));
    ASSERT_NE(list, nullptr);
    list->selectAll();
    QApplication::processEvents();
    prompter.expectQuestion(QStringLiteral("Möchten Sie alle markierten Beitragsschemen"), true);
    prompter.expectMessage(QStringLiteral("Das Beitragsschema 'Hort' wird von Beitragsvereinbarungen"));
    clickButton(w, QStringLiteral("cmdVorlage"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    // Krippe went into Hort, the only other schema; Hort stays with its agreement.
    EXPECT_EQ(rows("SELECT bsmanr FROM main.beitrsma"), QStringList{"2"});
    // Both templates now carry bsmanr 2. They keep their plain names, as "Hort" had no template
    // they could clash with.
    EXPECT_EQ(rows("SELECT bsmanr, bez FROM main.bvorlage ORDER BY idnr"), (QStringList{"2|Voll", "2|Halb"}));
}

TEST_F(FeeSchemaForms, ThePickFormReturnsTheChosenTemplateOrNothing)
{
    twoSchemas();
    // Gives "Hort" a template too, so that the pick list has entries from both schemas.
    exec("INSERT INTO main.bvorlage (idnr, bsmanr, bez, mnr) VALUES (13, 2, 'Hort', 5)");
    Value picked;
    whenModal([&](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Beitragsvorlage auswählen"));
        auto *list = control<QListWidget>(w, QStringLiteral("lstVorlagen"));
        ASSERT_NE(list, nullptr);
        // Entries read "schema - template" and are sorted by that text, which puts "Krippe - Voll"
        // at index 2.
        EXPECT_EQ(listTexts(list), (QStringList{"Hort - Hort", "Krippe - Halb", "Krippe - Voll"}));
        // Nothing is selected yet, so taking over is answered with a message and the form stays
        // open for the double click.
        prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Eintrag aus!"));
        clickButton(w, QStringLiteral("cmdUebernehmen"));
        EXPECT_TRUE(prompter.pending().isEmpty());
        doubleClickRow(list, 2);
    });
    picked = registry.doform(QStringLiteral("frmselectbeitragsvorlage"));
    // Index 2 is "Krippe - Voll", whose idnr is 11: the form hands back the template's key as the
    // result of doform.
    EXPECT_EQ(picked.toInt(), 11);
    // Both ways out without a choice, the button and the Escape key, have to give the same result.
    for (const char *how : {"cmdAbbrechen", "Esc"}) {
        whenModal([&](QWidget *w) {
            auto *list = control<QListWidget>(w, QStringLiteral("lstVorlagen"));
            // An entry is selected first, so the 0 comes from leaving the form and not from an
            // empty selection.
            list->setCurrentRow(0);
            if (QString::fromLatin1(how) == u"Esc")
                press(list, Qt::Key_Escape);
            else
                clickButton(w, QString::fromLatin1(how));
        });
        EXPECT_EQ(registry.doform(QStringLiteral("frmselectbeitragsvorlage")).toInt(), 0) << how;
    }
}

} // namespace
} // namespace kita::test
