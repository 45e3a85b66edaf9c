// The fee type forms worked as a user works them: a new fee type typed in and priced for
// two categories, the refusals of a wrong amount and of a second set from the same day,
// new amount sets of the marked fee types from January raised by a percentage, and a
// formula that gives no amount undoing the whole run.

#include "data/clientschema.h"
#include "data/cursors.h"
#include "fees/bbeleg.h"
#include "fees/beitragsmappe.h"
#include "fees/bobarten.h"
#include "fees/forms/feeforms.h"
#include "support/clientfixture.h"
#include "support/readcutoff.h"
#include "support/widgets.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "users/usertables.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace kita::test {
namespace {

// The forms are opened through a registry, filled by simulated typing and clicking, and judged by
// what the database holds afterwards. Prompts are answered by the fixture's prompter: a test
// queues the message, question or menu choice it expects, then clicks, then checks that nothing is
// left pending. Modal forms are worked from a callback set up with whenModal before the form is
// opened. FeeTypeBatch adds two stored fee types with one set each and the cursor that stands for
// the marked ones; its tests build on those keys 101 and 102.
Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class FeeTypeForms : public ClientFixture
{
protected:
    FeeTypeForms() : ClientFixture(ClientSetup().client(QStringLiteral("T1"), 5).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        // The factory has to know the fee forms before a test asks the registry for one by name.
        registerFeeForms(factory);
        QApplication::setKeyboardInputInterval(0);
    }
    // The checks for unexpected and pending prompts come after the forms are gone, so a message
    // shown while a form is being deleted is caught as well.
    void TearDown() override
    {
        // Forms are numbered from 1 and the first is taken each time. The loop counts on a deleted
        // form leaving the registry by itself; an entry that is no widget ends it.
        while (registry.count() > 0 && registry.getformreference(1))
            if (QWidget *w = qobject_cast<QWidget *>(registry.getformreference(1)->object()))
                delete w;
            else
                break;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    // Gives back the form registered last, or nullptr when none is registered. The window is
    // shown, activated and waited for, because typed keys go to the focus widget of an active
    // window.
    QWidget *open(const QString &form, const QList<Value> &params)
    {
        registry.doform(form, params);
        if (registry.count() < 1)
            return nullptr;
        auto *w = qobject_cast<QWidget *>(registry.getformreference(registry.count())->object());
        if (w) {
            w->show();
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    QStringList rows(const char *sql) { return queryRows(db(), QString::fromUtf8(sql)); }
    // A new fee type "Grundbeitrag" priced for categories 5 and 7 from the day given.
    void typeFeeType(QWidget *w, const QString &from)
    {
        typeInto(w, QStringLiteral("txtBez"), QStringLiteral("Grundbeitrag"));
        typeInto(w, QStringLiteral("txtKst"), QStringLiteral("4100"));
        typeInto(w, QStringLiteral("txtVon"), from);
        typeInto(w, QStringLiteral("txtBetrag"), QStringLiteral("100,00"));
        typeInto(w, QStringLiteral("txtB5"), QStringLiteral("20,00"));
        typeInto(w, QStringLiteral("txtB7"), QStringLiteral("40,00"));
    }

    // The registry holds a pointer to the factory, so the factory is declared first: it is built
    // before the registry and destroyed after it.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(FeeTypeForms, ANewFeeTypeIsTypedInPricedForTwoCategoriesAndSaved)
{
    // The marker "~NEW~" in place of a key opens the form on a new record; a number opens a stored
    // fee type.
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(renderPng(w, QStringLiteral("dembeitrart_new")));
    typeFeeType(w, QStringLiteral("01.09.2025"));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_EQ(rows("SELECT bez, kostenst, status FROM main.beitrart"), QStringList{"Grundbeitrag|4100|"});
    // Category 5 is betragz6, category 7 betragz8.
    EXPECT_EQ(
        rows("SELECT a.gueltigvon, a.gueltigbis, a.betrag, a.betragz6, a.betragz8 FROM main.bartbetr a JOIN "
             "main.beitrart b ON b.bartnr = a.bartnr"),
        QStringList{"2025-09-01||100.0000|20.0000|40.0000"});
    bobarten oba;
    const qint64 bartnr = oba.getbartnrbyname(QStringLiteral("Grundbeitrag"));
    // The category amount is added to the basic one: 100 + 20 for category 5 and 100 + 40 for
    // category 7.
    EXPECT_EQ(oba.getbartbetrag(bartnr, 5, QDate(2025, 10, 1), Money(), false), eur("120.00"));
    EXPECT_EQ(oba.getbartbetrag(bartnr, 7, QDate(2025, 10, 1), Money(), false), eur("140.00"));
}

// The client's names unread on the save, while the store stays readable: taken for none, a
// second fee type of a name could be saved. Nothing is stored, told once by the reader.
TEST_F(FeeTypeForms, ANewFeeTypeWhoseNamesCannotBeReadIsNotSaved)
{
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(w, nullptr);
    typeFeeType(w, QStringLiteral("01.09.2025"));
    // Messages are counted from here, so the check below sees just those of the save and proves
    // that one failed read is told once.
    const qsizetype shown = prompter.messages().size();
    prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
    {
        // The cut is bound to this block, so the counts below can be read from the store again.
        // Its text picks out the query that reads the names, and done() proves that the save
        // really ran into it.
        ReadCutOff cut(session, "b.bartnr, b.bez");
        clickButton(w, QStringLiteral("cmdOK"));
        QApplication::processEvents();
        EXPECT_TRUE(cut.done()) << "the read was not met";
    }
    EXPECT_EQ(prompter.messages().size() - shown, 1) << prompter.messages().join(u'|').toStdString();
    EXPECT_EQ(rows("SELECT count(*) FROM main.beitrart"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT count(*) FROM main.bartbetr"), QStringList{"0"});
}

// The form names its notes, and an amount set without a start is refused in the
// system's words.
TEST_F(FeeTypeForms, ASetWithoutAStartIsRefusedAndTheFormNamesItsNotes)
{
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(w, nullptr);
    QStringList texts;
    for (const QLabel *l : w->findChildren<QLabel *>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Hinweise zu den Beitragsarten")))
        << texts.join(u'|').toStdString();
    // All else is filled in, so the missing start is what the save stumbles over.
    typeFeeType(w, QString());
    prompter.expectMessage(
        QStringLiteral("Kein Beginndatum für die Gültigkeit des Beitragssatzes angegeben!"));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM main.bartbetr"), QStringList{"0"});
    // The form still holds unsaved input when TearDown deletes it, so messages that come up from
    // here on are let through.
    prompter.allowMessages();
}

TEST_F(FeeTypeForms, AWrongAmountAndASecondSetFromTheSameDayAreRefusedAndNothingIsStored)
{
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(w, nullptr);
    typeFeeType(w, QStringLiteral("01.09.2025"));
    // Letters in an amount: the box says so and keeps the focus; nothing is stored.
    prompter.expectMessage();
    // The second character is the letter O, not a zero. The refusal comes while the box is being
    // left, before any save: the message is already used up on the next line.
    typeInto(w, QStringLiteral("txtB5"), QStringLiteral("2O,00"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    typeInto(w, QStringLiteral("txtB5"), QStringLiteral("20,00"));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    ASSERT_EQ(rows("SELECT count(*) FROM main.bartbetr"), QStringList{"1"});
    // The key was given out by the save, so it is read back to open the same fee type again.
    const QString bartnr = rows("SELECT bartnr FROM main.beitrart").value(0);

    // A second set from the same day, typed into a further set of the fee type.
    w = open(QStringLiteral("dembeitrart"), {Value(bartnr.toLongLong())});
    ASSERT_NE(w, nullptr);
    // The button asks before it starts a further set, and the true answers yes; the start date and
    // amount typed next belong to that new set.
    prompter.expectQuestion(QStringLiteral("Wollen Sie einen neuen Betragssatz"), true);
    clickButton(w, QStringLiteral("cmdNewSet"));
    typeInto(w, QStringLiteral("txtVon"), QStringLiteral("01.09.2025"));
    typeInto(w, QStringLiteral("txtB5"), QStringLiteral("30,00"));
    prompter.expectMessage(QStringLiteral(
        "Zu dieser Beitragsart existiert bereits ein Betragssatz, der ab demselben Datum gültig ist."));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty());
    // The refused set would have brought 30,00. max() gives the raw stored integer, 200000 for
    // 20.0000, while a plain amount column comes back with its four decimals.
    EXPECT_EQ(rows("SELECT count(*), max(betragz6) FROM main.bartbetr"), QStringList{"1|200000"});
    // An empty name is refused as well.
    typeInto(w, QStringLiteral("txtVon"), QStringLiteral("01.01.2026"));
    // The start date was moved to a free day just before, so the empty name is the one reason left
    // for the refusal.
    typeInto(w, QStringLiteral("txtBez"), QString());
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Beitragsart an!"));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM main.bartbetr"), QStringList{"1"});
    // Esc: leave without saving.
    prompter.allowMessages();
}

TEST_F(FeeTypeForms, ASavedFeeTypeGoesIntoTheFeeFolderOfTheClientsOperator)
{
    // The folder name and the operator's number are read from sys.sysman, which has to exist
    // before the row is inserted.
    ASSERT_TRUE(createUserTables(db()));
    // The folder's name is typed by a user: it stays one folder below the operator's.
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, traegernr, beitrmappe) "
                                         "VALUES (5, 'T1', 'Kita', 3, '../Süd')")));
    // The operator's number 3 is the parent folder. In "../Süd" both dots and the slash become
    // underscores, which gives "___Süd" and keeps the path from climbing up.
    const QString folder = systemDir() + QStringLiteral("/Beitragsmappen/3/___Süd/");
    EXPECT_EQ(xBeitragsMappe::folder(), folder);
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(w, nullptr);
    typeFeeType(w, QStringLiteral("01.09.2025"));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    const QString file = folder + QStringLiteral("Grundbeitrag.txt");
    // Reads the file anew at each call, so it can be used after each save. A file that cannot be
    // opened gives an empty text, which fails the contains checks. The bytes are taken as Latin-1.
    auto content = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    const QString first = content();
    EXPECT_TRUE(first.contains(QStringLiteral("<DATABARTEN>\r\n<BEITRAGSART>\r"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("  <BEZ>Grundbeitrag</BEZ>\r")));
    EXPECT_TRUE(first.contains(QStringLiteral("<BEITRAGSSATZ>\r")));
    // The amount typed for category 5 appears under BETRAGZ6, the same shift by one as in the
    // table, padded with blanks on the left and with a decimal comma.
    EXPECT_TRUE(first.contains(QStringLiteral("  <BETRAGZ6>       20,00</BETRAGZ6>\r")))
        << first.toStdString();
    // Nothing lies loose beside the operators' folders, and the typed name did not create a folder
    // one level up either.
    EXPECT_EQ(QDir(systemDir() + QStringLiteral("/Beitragsmappen")).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QDir(systemDir() + QStringLiteral("/Süd")).exists());

    // A changed amount replaces the folder's copy.
    const qint64 bartnr = rows("SELECT bartnr FROM main.beitrart").value(0).toLongLong();
    w = open(QStringLiteral("dembeitrart"), {Value(bartnr)});
    ASSERT_NE(w, nullptr);
    typeInto(w, QStringLiteral("txtB5"), QStringLiteral("25,00"));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    EXPECT_TRUE(content().contains(QStringLiteral("  <BETRAGZ6>       25,00</BETRAGZ6>\r")));
    // The file is named after the fee type, so saving it again under the same name overwrites the
    // file instead of adding a second one.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Grundbeitrag.txt"});

    // Without a fee folder nothing is written.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE sys.sysman SET beitrmappe = '' WHERE mannr = 5")));
    // The earlier file is removed first; otherwise its presence at the end would say nothing about
    // the last save.
    ASSERT_TRUE(QFile::remove(file));
    w = open(QStringLiteral("dembeitrart"), {Value(bartnr)});
    ASSERT_NE(w, nullptr);
    typeInto(w, QStringLiteral("txtB5"), QStringLiteral("30,00"));
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    // The save itself went through with the new amount, so the absent file is due to the empty
    // folder name and not to a refused save.
    EXPECT_EQ(rows("SELECT betragz6 FROM main.bartbetr"), QStringList{"30.0000"});
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(FeeTypeForms, TheFundingFormulasAmountsOfASetAreNotInThisVersion)
{
    // Set before the form is opened, so that the form comes up with the option already on.
    ctx.setOption(QStringLiteral("differenzfoerderung"), Value(true));
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(QStringLiteral("~NEW~"))});
    ASSERT_NE(w, nullptr);
    prompter.allowMessages(false);
    prompter.expectMessage(notAvailableText());
    // This label answers to a double click, lblRefBart below to a single one; both lead to the
    // same notice.
    QTest::mouseDClick(control<QLabel>(w, QStringLiteral("lblB12")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty());
    prompter.expectMessage(notAvailableText());
    QTest::mouseClick(control<QLabel>(w, QStringLiteral("lblRefBart")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(prompter.pending().isEmpty());
    prompter.allowMessages();
}

// Both sets start on 2025-09-01 and have no end, so a run with a later start has a previous set to
// close for each fee type.
class FeeTypeBatch : public FeeTypeForms
{
protected:
    void SetUp() override
    {
        FeeTypeForms::SetUp();
        // Stored in ten-thousandths: 1000000 is 100.0000 and 50000 is 5.0000. The second fee type
        // has zero category amounts, which shows what a percentage does to zeros.
        for (const char *sql : {
                 "INSERT INTO main.beitrart (bartnr, bez, mnr) VALUES (101, 'Grundbeitrag', 5), (102, "
                 "'Spielgeld', 5)",
                 "INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, betrag, betragz6, "
                 "betragz8, mnr) "
                 "VALUES (110, 101, '2025-09-01', '', 1000000, 200000, 400000, 5), "
                 "(111, 102, '2025-09-01', '', 50000, 0, 0, 5)",
             })
            ASSERT_TRUE(db().exec(QString::fromUtf8(sql))) << sql << " " << db().lastError().toStdString();
        // The batch forms are given the name of this cursor and take the keys of the marked fee
        // types from its column n_id.
        ASSERT_TRUE(cursor::create(db(), QStringLiteral("C_BEITRARTEN"),
                                   QStringLiteral("SELECT 101 AS n_id UNION ALL SELECT 102")));
    }
    // Opens the list of fee types, marks both and copies them to the clipboard in temp
    // through the list's menu.
    void copyBothToTheClipboard(QTemporaryDir &temp, QWidget *&w, QTableView *&list)
    {
        ctx.setFolder(u't', temp.path() + u'/');
        cursor::drop(db(), QStringLiteral("C_BEITRARTEN")); // the list makes its own of the marks
        w = open(QStringLiteral("dsfBeitrArten"), {});
        ASSERT_NE(w, nullptr);
        // The selection form may be a child of the opened widget or the widget itself, so both are
        // tried.
        auto *form = w->findChild<xselectform *>();
        form = form ? form : qobject_cast<xselectform *>(w);
        ASSERT_NE(form, nullptr);
        list = form->slm->lstList;
        // A search without criteria asks first; yes lists all fee types, here two.
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(w, QStringLiteral("cmdSearch"));
        ASSERT_EQ(list->model()->rowCount(), 2);
        // Ctrl+A marks both rows, and the key has to reach the list, hence the focus. The menu
        // choice is queued before the click because it is made while the click is being handled.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        prompter
            .expectMenu(QStringLiteral("Ablage"),
                        QStringLiteral("Markierte Beitragsart(en) in Ablage kopieren"))
            .expectMessage(QStringLiteral("Die Daten von 2 Beitragsarten wurden in die Ablage übernommen!"));
        clickButton(w, QStringLiteral("cmdAktionen"));
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.messages().join(u'\n').toStdString();
        ASSERT_TRUE(QFile::exists(temp.filePath(QStringLiteral("ba.txt"))));
    }
};

TEST_F(FeeTypeBatch, NewSetsFromJanuaryRaisedByThreePercentEndThePreviousOnes)
{
    bool shown = false;
    // Set up before doform, which does not return until the modal form is closed. The flag shown
    // proves that the callback ran; without it the checks inside could be passed over unseen.
    whenModal([&](QWidget *w) {
        shown = true;
        EXPECT_TRUE(renderPng(w, QStringLiteral("frmbatchfolgebetragssatz")));
        typeInto(w, QStringLiteral("txtGueltigAb"), QStringLiteral("01.01.2026"));
        typeInto(w, QStringLiteral("txtIncProzent"), QStringLiteral("3"));
        prompter.expectMessage(
            QStringLiteral("Bei 2 Beitragsarten wurden die Beträge ab 01.01.2026 neu gesetzt!"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    registry.doform(QStringLiteral("frmbatchfolgebetragssatz"), {Value(QStringLiteral("C_BEITRARTEN"))});
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter.pending().isEmpty());
    // Each previous set now ends on 2025-12-31, the day before the new start, and the new set is
    // open-ended. Three percent apply to the basic and the category amounts: 100 gives 103, 20
    // gives 20.60, 40 gives 41.20, 5 gives 5.15, and zero stays zero.
    EXPECT_EQ(
        rows("SELECT bartnr, gueltigvon, gueltigbis, betrag, betragz6, betragz8 FROM main.bartbetr ORDER BY "
             "bartnr, gueltigvon"),
        (QStringList{
            "101|2025-09-01|2025-12-31|100.0000|20.0000|40.0000", "101|2026-01-01||103.0000|20.6000|41.2000",
            "102|2025-09-01|2025-12-31|5.0000|0.0000|0.0000", "102|2026-01-01||5.1500|0.0000|0.0000"}));
    // The fee-type cache gives the new price for January, the old one for December.
    bobarten oba;
    // 103.00 + 20.60 in January against 100.00 + 20.00 in December.
    EXPECT_EQ(oba.getbartbetrag(101, 5, QDate(2026, 1, 15), Money(), false), eur("123.60"));
    EXPECT_EQ(oba.getbartbetrag(101, 5, QDate(2025, 12, 15), Money(), false), eur("120.00"));

    // So does a January voucher of an agreement with the fee type.
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname, mnr) VALUES (1, 'Sonne', "
                                 "'Lea', 5)")));
    boBBeleg agreement;
    agreement.cbtyp = QStringLiteral("V");
    ASSERT_TRUE(agreement.new_(Value(qint64(1))));
    agreement.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1)));
    // Positions count from 1, and nposcount has to be raised along with them to tell how many are
    // in use.
    agreement.opos(1).bartnr = 101;
    agreement.nposcount = 1;
    ASSERT_TRUE(agreement.write());
    boBBeleg january;
    january.cbtyp = QStringLiteral("B");
    // The voucher refers to the agreement by its key, so the agreement must be written first.
    january.nbvnr = agreement.vkey.toInt();
    january.cjahrmonat = QStringLiteral("202601");
    ASSERT_TRUE(january.new_(Value(qint64(1))));
    // The category is set before the positions are worked out, because it decides which category
    // amount is added: 103.00 + 20.60 = 123.60.
    january.setbuchungszeitkat(5);
    january.setbelegpositionen();
    EXPECT_EQ(january.ngesbetrag, eur("123.60"));

    // And the fee type's list of sets, the new set chosen in it.
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(qint64(101))});
    ASSERT_NE(w, nullptr);
    auto *sets = control<QListWidget>(w, QStringLiteral("lstBetraege"));
    ASSERT_NE(sets, nullptr);
    // The latest start comes first, so item 0 is the new set. An open end is left out of the text.
    EXPECT_EQ(listTexts(sets), (QStringList{"ab 01.01.2026", "ab 01.09.2025 bis 31.12.2025"}));
    const QRect first = sets->visualItemRect(sets->item(0));
    // Mouse events of an item view go to its viewport, and visualItemRect gives its position in
    // the viewport's coordinates.
    QTest::mouseClick(sets->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QApplication::processEvents();
    EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtBetrag"))->text(), QStringLiteral("103,00"));
    EXPECT_EQ(control<QLineEdit>(w, QStringLiteral("txtB5"))->text(), QStringLiteral("20,60"));
}

TEST_F(FeeTypeBatch, AFormulaThatGivesNoAmountUndoesTheRunAndNamesTheFeeType)
{
    whenModal([&](QWidget *w) {
        typeInto(w, QStringLiteral("txtGueltigAb"), QStringLiteral("01.01.2026"));
        // A text field of the fee type: a number for the first, none for the second.
        typeInto(w, QStringLiteral("txtIncFunktion"),
                 QStringLiteral("IIF(oba.bez = \"Grundbeitrag\", nbetrag * 2, oba.bez)"));
        prompter.expectMessage(
            QStringLiteral("Die Funktion ergibt für die Beitragsart Spielgeld keinen Betrag"));
        clickButton(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(prompter.pending().isEmpty());
        // Nothing changed: no new set, no set ended.
        EXPECT_EQ(rows("SELECT bartnr, gueltigvon, gueltigbis, betrag FROM main.bartbetr ORDER BY bartnr"),
                  (QStringList{"101|2025-09-01||100.0000", "102|2025-09-01||5.0000"}));
        // Only the names of the formula are known: a program variable is none.
        typeInto(w, QStringLiteral("txtIncFunktion"), QStringLiteral("m.gdstichtag"));
        prompter.expectMessage(
            QStringLiteral("Die Funktion ergibt für die Beitragsart Grundbeitrag keinen Betrag"));
        clickButton(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(prompter.pending().isEmpty());
        // After a refusal the dialog stays open for another try, so it has to be closed here for
        // doform to return.
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    registry.doform(QStringLiteral("frmbatchfolgebetragssatz"), {Value(QStringLiteral("C_BEITRARTEN"))});
    EXPECT_EQ(rows("SELECT count(*) FROM main.bartbetr"), QStringList{"2"});
}

TEST_F(FeeTypeBatch, AnAreaForTheMarkedFeeTypesCountsOnlyThoseItChanged)
{
    // Spielgeld already has the area that is chosen below, so of the two marked fee types one is
    // left to change, and the message says 1.
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE main.beitrart SET bbereich = 'V' WHERE bartnr = 102")));
    whenModal([&](QWidget *w) {
        // OK without an area is refused and leaves the dialog open, so the same callback can go on
        // to choose one.
        prompter.expectMessage(QStringLiteral("Bitte wählen Sie einen Bereich aus!"));
        clickButton(w, QStringLiteral("cmdOK"));
        EXPECT_TRUE(prompter.pending().isEmpty());
        auto *box = control<QComboBox>(w, QStringLiteral("cboBereich"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Steps down until the wanted entry shows, four times at most, so a list without that
        // entry ends the loop instead of hanging the test.
        for (int i = 0; i < 4 && box->currentText() != u"Verpflegung"; ++i)
            press(box, Qt::Key_Down);
        prompter.expectMessage(QStringLiteral("Bei 1 Beitragsarten wurden die Daten gesetzt!"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    // The second parameter tells the form which field of the fee types it is to set.
    registry.doform(QStringLiteral("frmbatcheditbeitragsarten"),
                    {Value(QStringLiteral("C_BEITRARTEN")), Value(QStringLiteral("BEREICH"))});
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(rows("SELECT bartnr, bbereich FROM main.beitrart ORDER BY bartnr"),
              (QStringList{"101|V", "102|V"}));
}

// The marked fee types go into the clipboard with their amount sets and come back in a
// client that lacks them, under new keys with their sets; a single pasted fee type opens
// in its editor, one whose name the client has stays out.
TEST_F(FeeTypeBatch, MarkedFeeTypesAreCopiedToTheClipboardAndPastedWithTheirAmountSets)
{
    QTemporaryDir temp;
    QWidget *w = nullptr;
    QTableView *list = nullptr;
    ASSERT_NO_FATAL_FAILURE(copyBothToTheClipboard(temp, w, list));

    // Another client has neither of them.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bartbetr")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.beitrart")));
    prompter.expectMenu(QStringLiteral("Ablage"), QStringLiteral("Beitragsart(en) aus Ablage einfügen"))
        .expectQuestion(QStringLiteral("Möchten Sie die folgenden Beitragsarten aus der Ablage einfügen?\n"
                                       "Grundbeitrag\nSpielgeld"),
                        true)
        .expectMessage(QStringLiteral("Es wurden 2 Beitragsarten aus der Ablage übernommen!"));
    clickButton(w, QStringLiteral("cmdAktionen"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    // The join goes through the new keys, so a set left with its old bartnr would be absent from
    // the result.
    EXPECT_EQ(
        rows("SELECT t.bez, b.gueltigvon, b.betrag, b.betragz6 FROM main.beitrart t JOIN main.bartbetr b "
             "ON b.bartnr = t.bartnr ORDER BY t.bez"),
        (QStringList{"Grundbeitrag|2025-09-01|100.0000|20.0000", "Spielgeld|2025-09-01|5.0000|0.0000"}));
    EXPECT_EQ(rows("SELECT count(*) FROM main.beitrart WHERE bartnr IN (101, 102)"), QStringList{"0"})
        << "new keys";
    EXPECT_EQ(list->model()->rowCount(), 2) << "the list is read again";

    // Only Spielgeld is missing: it alone is pasted and opens in its editor.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bartbetr WHERE bartnr = (SELECT bartnr FROM "
                                         "main.beitrart WHERE bez = 'Spielgeld')")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.beitrart WHERE bez = 'Spielgeld'")));
    // The list opens forms through the program's registry.
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    const int before = formsRegistry().count();
    // The question comes without a closing message this time: the single pasted fee type opens in
    // its editor instead, seen in the form count going up by one.
    prompter.expectMenu(QStringLiteral("Ablage"), QStringLiteral("Beitragsart(en) aus Ablage einfügen"))
        .expectQuestion(QStringLiteral("Möchten Sie die folgenden Beitragsarten aus der Ablage einfügen?"),
                        true);
    clickButton(w, QStringLiteral("cmdAktionen"));
    EXPECT_TRUE(prompter.pending().isEmpty());
    EXPECT_EQ(rows("SELECT count(*) FROM main.beitrart"), QStringList{"2"});
    EXPECT_EQ(formsRegistry().count(), before + 1);
    const QString pasted = rows("SELECT bartnr FROM main.beitrart WHERE bez = 'Spielgeld'").value(0);
    EXPECT_GT(formsRegistry().getformnr(QStringLiteral("dembeitrart")), 0) << pasted.toStdString();
    formsRegistry().closeallforms();
    formsRegistry().setFactory(saved);
}

// A pasted fee type whose amount set cannot be stored is left out whole, so the paste
// repeated afterwards brings it with its set instead of passing it over as the client's own.
TEST_F(FeeTypeBatch, AFeeTypeWhoseSetCannotBePastedIsLeftOutAndTheNextPasteBringsItWhole)
{
    QTemporaryDir temp;
    QWidget *w = nullptr;
    QTableView *list = nullptr;
    ASSERT_NO_FATAL_FAILURE(copyBothToTheClipboard(temp, w, list));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.bartbetr")));
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM main.beitrart")));
    // The trigger looks the fee type up by its key, so it strikes once the fee type itself has
    // been inserted and its set follows. That is the very point at which a half-stored fee type
    // could be left behind.
    ASSERT_TRUE(db().exec(QStringLiteral(
        "CREATE TRIGGER main.noset BEFORE INSERT ON bartbetr WHEN new.bartnr IN (SELECT bartnr FROM "
        "beitrart WHERE bez = 'Spielgeld') BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")));
    FormFactory *saved = formsRegistry().factory();
    formsRegistry().setFactory(&factory);
    // Queues the menu choice and the answer; the paste itself starts with the click on
    // cmdAktionen. Other expected messages can so be added in between.
    const auto paste = [&] {
        prompter.expectMenu(QStringLiteral("Ablage"), QStringLiteral("Beitragsart(en) aus Ablage einfügen"))
            .expectQuestion(
                QStringLiteral("Möchten Sie die folgenden Beitragsarten aus der Ablage einfügen?"), true);
    };
    paste();
    prompter.expectMessage(QStringLiteral("konnte nicht gespeichert werden.\rEs wurde nichts gespeichert."));
    clickButton(w, QStringLiteral("cmdAktionen"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    // The LEFT JOIN would show a fee type without sets with a count of 0. Spielgeld does not
    // appear at all, so its own row was undone too, while Grundbeitrag stays stored with its set.
    EXPECT_EQ(rows("SELECT t.bez, count(b.idnr) FROM main.beitrart t LEFT JOIN main.bartbetr b ON b.bartnr = "
                   "t.bartnr GROUP BY t.bez ORDER BY t.bez"),
              QStringList{"Grundbeitrag|1"});

    ASSERT_TRUE(db().exec(QStringLiteral("DROP TRIGGER main.noset")));
    // Grundbeitrag is now the client's own and is passed over, so Spielgeld comes in alone and
    // opens in its editor through the program's registry.
    paste();
    clickButton(w, QStringLiteral("cmdAktionen"));
    EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(rows("SELECT t.bez, count(b.idnr) FROM main.beitrart t LEFT JOIN main.bartbetr b ON b.bartnr = "
                   "t.bartnr GROUP BY t.bez ORDER BY t.bez"),
              (QStringList{"Grundbeitrag|1", "Spielgeld|1"}));
    formsRegistry().closeallforms();
    formsRegistry().setFactory(saved);
}

TEST_F(FeeTypeForms, TheQuantityDialogClosedWithoutAChoiceMarksTheFormChanged)
{
    // The holiday mode 'FB' is stored along with variabel = 0, a pair the form shows differently
    // from what is stored.
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, multimode, variabel, multiple, mnr) VALUES "
                       "(101, 'Ferienzuschlag', 'FB', 0, 0, 5)")));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO main.bartbetr (idnr, bartnr, gueltigvon, gueltigbis, mnr) "
                                 "VALUES (110, 101, '2025-09-01', '', 5)")));
    QWidget *w = open(QStringLiteral("dembeitrart"), {Value(qint64(101))});
    ASSERT_NE(w, nullptr);
    // A holiday mode shows the variable box ticked, though it is stored false.
    EXPECT_TRUE(control<QCheckBox>(w, QStringLiteral("chkVariabel"))->isChecked());
    auto *form = qobject_cast<xform *>(w) ? qobject_cast<xform *>(w) : w->findChild<xform *>();
    ASSERT_NE(form, nullptr);
    // Ticking the box on loading must not count as an edit, or the check after the dialog would
    // prove nothing.
    EXPECT_FALSE(form->leditaction);
    // Waits for the dialog that the next click opens and closes it without choosing anything.
    whenModal([](QWidget *d) { clickButton(d, QStringLiteral("cmdClose")); });
    clickButton(w, QStringLiteral("cmdMultiMode"));
    QApplication::processEvents();
    // The dialog wrote "M" into the record: the form knows it has a change to save.
    EXPECT_TRUE(form->leditaction);
    clickButton(w, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    // The mode 'FB' is replaced in the database as well, so the save took over what the closed
    // dialog had put in the record.
    EXPECT_EQ(rows("SELECT multimode FROM main.beitrart WHERE bartnr = 101"), QStringList{"M"});
}

TEST_F(FeeTypeForms, TheBatchFormsRefuseToOpenWithoutTheirCursor)
{
    prompter.expectMessage(QStringLiteral("Keine gültigen Daten übergeben!"));
    // No cursor of this name was made. The form reports it and does not stay registered, so the
    // count is 0.
    registry.doform(QStringLiteral("frmbatchfolgebetragssatz"), {Value(QStringLiteral("C_NICHTDA"))});
    EXPECT_EQ(registry.count(), 0);
    EXPECT_TRUE(prompter.pending().isEmpty());
}

} // namespace
} // namespace kita::test
