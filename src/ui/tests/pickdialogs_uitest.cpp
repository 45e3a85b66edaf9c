// The pick dialogs: a day, a period, a folder, entries of a catalogue, each handing
// its value back to the caller.

#include "app/xprofile.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/datepicker.h"
#include "ui/forms/dialogsinstall.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/pickdialogs.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/platformdefaults.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Runs act on the next modal dialog; one that act leaves open fails the test and is
// closed, so that no test waits on it.
void onDialog(std::function<void(QWidget *)> act)
{
    // Has to be called before the call that opens the dialog, since that call does not return
    // until the dialog is closed. An ASSERT that fails inside act leaves act alone, so the check
    // below still closes the dialog. w is compared by address first and used only while it is
    // still the active modal widget, because act may have closed it.
    whenModal([act](QWidget *w) {
        act(w);
        if (QApplication::activeModalWidget() == w) {
            ADD_FAILURE() << "the dialog stayed open";
            w->close();
        }
    });
}

class PickDialogs : public ClientFixture
{
protected:
    // The client has number 1, which is the mnr expected on catalogue rows in PickItems.
    PickDialogs() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The forms must be registered before a test opens one by its name, as the date test does
        // through doform().
        registerUiDialogForms(formFactory());
    }
    // The first day cell of the picker showing the date.
    static xclicklabel *cellOf(xdatepicker *p, const QDate &d)
    {
        for (xclicklabel *c : p->t)
            if (xdatepicker::celldate(c) == d)
                return c;
        // A date that the picker does not show has no cell, so the tests take days close to the
        // date the dialog opens on.
        return nullptr;
    }
};

// Opens the dialog by its form name, with the date passed and returned as text in the form
// dd.MM.yyyy. Cancelling gives an empty text, even after another day was clicked.
TEST_F(PickDialogs, DatePickReturnsTheDayTakenOrDoubleClickedAndNothingWhenCancelled)
{
    struct Case
    {
        const char *start;
        QDate click;
        bool doubleClick;
        const char *button; // after the click; "" for none
        const char *result;
    } cases[] = {
        {"", QDate(2025, 12, 24), false, "cmdOK", "24.12.2025"}, // empty: today
        {"03.02.2026", QDate(2026, 2, 10), false, "cmdOK", "10.02.2026"},
        {"15.12.2025", QDate(2026, 1, 2), true, "", "02.01.2026"}, // a day of the next month shown
        {"15.12.2025", QDate(2025, 12, 16), false, "cmdCancel", ""},
    };
    for (const Case &c : cases) {
        QDate shownFirst;
        onDialog([&](QWidget *w) {
            auto *f = w->findChild<sysfrmpickdate *>();
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Kalender"));
            // Read before the click, which can change the picker's date.
            shownFirst = f->oDatePicker->getdate();
            xclicklabel *cell = cellOf(f->oDatePicker, c.click);
            ASSERT_NE(cell, nullptr) << c.start;
            // The double click takes the day and closes the dialog by itself, so no button may be
            // clicked afterwards.
            if (c.doubleClick) {
                QTest::mouseDClick(cell, Qt::LeftButton);
                return;
            }
            QTest::mouseClick(cell, Qt::LeftButton);
            // One case is enough for the picture; it is taken after the click, with the clicked
            // day marked.
            if (QString::fromLatin1(c.start) == u"03.02.2026")
                renderPng(w, QStringLiteral("sysfrmpickdate"));
            clickButton(w, QString::fromLatin1(c.button));
        });
        const Value r =
            formsRegistry().doform(QStringLiteral("sysfrmpickdate"), {Value(QString::fromLatin1(c.start))});
        EXPECT_EQ(r.toString(), QString::fromLatin1(c.result)) << c.start;
        // Checks the day the calendar opened on, apart from the day it returned: for the third
        // case 15.12.2025, although the result is 02.01.2026.
        EXPECT_EQ(shownFirst,
                  *c.start ? QDate::fromString(QString::fromLatin1(c.start), QStringLiteral("dd.MM.yyyy"))
                           : QDate(2025, 12, 24));
    }
}

TEST_F(PickDialogs, DoubleClickOnADateBoxOpensTheCalendarAndTakesTheDay)
{
    xdatetextbox box(QStringLiteral("txtDatum"));
    box.setValue(Value(QDate(2026, 3, 5)));
    box.show();
    QDate shown;
    onDialog([&](QWidget *w) {
        auto *f = w->findChild<sysfrmpickdate *>();
        ASSERT_NE(f, nullptr);
        // The calendar has to open on the date in the box, 05.03.2026, and not on today.
        shown = f->oDatePicker->getdate();
        QTest::mouseDClick(cellOf(f->oDatePicker, QDate(2026, 3, 17)), Qt::LeftButton);
    });
    // The dialog runs inside this double click, so the new value can be checked on the next lines.
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(shown, QDate(2026, 3, 5));
    EXPECT_EQ(box.value().toDate(), QDate(2026, 3, 17));
    // Cancelled: the box keeps its date.
    onDialog([](QWidget *w) { clickButton(w, QStringLiteral("cmdCancel")); });
    // The date to be kept is the 17th taken before, not the 5th the box began with.
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.value().toDate(), QDate(2026, 3, 17));
}

TEST_F(PickDialogs, TheDateBoxContextMenuOffersTheCalendar)
{
    xform form;
    // The box stands in a form here, unlike in the test before, so that the form's edit mark can
    // be checked as well.
    auto *box = new xdatetextbox(QStringLiteral("txtDatum"), &form);
    auto *lay = new QVBoxLayout(&form);
    lay->addWidget(box);
    form.afterforminit();
    form.show();
    box->setValue(Value(QDate(2026, 3, 5)));
    // The menu is answered by the prompter, so the choice has to be set up before the event is
    // sent. The entry chosen then opens the dialog that the next call waits for.
    prompter.expectMenu(QString(), QStringLiteral("Kalender"));
    onDialog([&](QWidget *w) {
        auto *f = w->findChild<sysfrmpickdate *>();
        ASSERT_NE(f, nullptr);
        QTest::mouseDClick(cellOf(f->oDatePicker, QDate(2026, 3, 20)), Qt::LeftButton);
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers at once: the menu and the calendar have both come and gone when it
    // returns.
    QApplication::sendEvent(box, &menu);
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_EQ(box->value().toDate(), QDate(2026, 3, 20));
    // A day picked from the calendar has to leave the form marked as edited.
    EXPECT_TRUE(form.leditaction);
}

TEST_F(PickDialogs, PeriodReturnsBothDatesAndTheShownOptions)
{
    // The result is from#to, followed by a 0 or 1 for each option shown. Two options with the
    // second ticked end in "#0#1"; a single unticked one ends in "#0", even though it is the
    // second check box, because the hidden first one adds nothing. An empty option text hides its
    // check box.
    struct Case
    {
        const char *dates, *option1, *option2;
        const char *from, *to; // typed; "" keeps the given dates
        bool tick2;
        const char *result;
    } cases[] = {
        {"01.09.2025#31.08.2026", "Alle aktiven Kinder exportieren", "Jedes Kind separat übertragen", "", "",
         true, "01.09.2025#31.08.2026#0#1"},
        {"", "", "Nur eine Option", "05.01.2026", "05.01.2026", false, "05.01.2026#05.01.2026#0"},
        {"", "", "", "01.03.2026", "28.02.2026", false, ""}, // from after to: refused, then cancelled
    };
    for (const Case &c : cases) {
        QStringList shownOptions;
        onDialog([&](QWidget *w) {
            auto *f = w->findChild<sysselectzeitraum *>();
            ASSERT_NE(f, nullptr);
            for (QCheckBox *b : {f->chkOption1, f->chkOption2})
                if (!b->isHidden())
                    shownOptions << b->text();
            if (*c.from) {
                typeInto(f->txtDatumVon, QString::fromLatin1(c.from));
                typeInto(f->txtDatumbis, QString::fromLatin1(c.to));
            }
            if (c.tick2)
                QTest::mouseClick(f->chkOption2, Qt::LeftButton, {}, QPoint(8, f->chkOption2->height() / 2));
            if (*c.option1)
                renderPng(w, QStringLiteral("sysselectzeitraum"));
            clickButton(w, QStringLiteral("cmdOK"));
            // An empty result stands for the refused period: from 01.03.2026 to 28.02.2026 runs
            // backwards, so OK must leave the dialog open. Cancel then closes it, or onDialog
            // would report it as left open.
            if (!*c.result) {
                EXPECT_TRUE(w->isVisible()) << "stays open";
                clickButton(w, QStringLiteral("cmdCancel"));
            }
        });
        const QString r =
            sysselectzeitraum::select(QString(), QString(), QString::fromLatin1(c.dates),
                                      QString::fromUtf8(c.option1), QString::fromUtf8(c.option2));
        EXPECT_EQ(r, QString::fromLatin1(c.result)) << c.dates << c.from;
        // Counts the texts that are not empty: two, one and none for the three cases.
        EXPECT_EQ(shownOptions.size(), int(*c.option1 != 0) + int(*c.option2 != 0));
    }
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Bitte geben Sie einen gültigen Zeitraum an!")));
}

TEST_F(PickDialogs, FolderIsStoredWhenItExistsAndRefusedWhenItDoesNot)
{
    const QString ini = dir.file("privat.ini");
    const QString good = dir.path() + QStringLiteral("/ausgabe");
    // The folder has to be there before OK is clicked, because the dialog refuses one that does
    // not exist.
    QDir().mkpath(good);
    // Both openings use the same setting and the same ini, so the second one starts from what the
    // first one stored.
    const auto selectPath = [&] {
        return sysfrmselectpath::select(QStringLiteral("Bitte geben Sie das Verzeichnis an."), QString(),
                                        setting("txtPDFExportPfad", SettingStore::User, "Drucken",
                                                "PDFExportPfad", "PDF", SettingType::Text, ""),
                                        ini);
    };
    // Chosen through the folder dialog.
    prompter.expectFolder(QStringLiteral("Verzeichnis auswählen"), good);
    onDialog([&](QWidget *w) {
        // No drive letter: the user's documents folder.
        EXPECT_EQ(control<xtextbox>(w, QStringLiteral("txtPathName"))->gettext(), defaultDocumentsFolder());
        EXPECT_FALSE(namesDriveLetter(defaultDocumentsFolder()));
        clickButton(w, QStringLiteral("Durchsuchen"));
        renderPng(w, QStringLiteral("sysfrmselectpath"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(selectPath(), QDir::toNativeSeparators(good));
    // Also called while the dialog is still open, to see that the refused OK has written nothing.
    const auto stored = [&] {
        return IniTestAccess::readValue(ini, QStringLiteral("Drucken"), QStringLiteral("PDFExportPfad"));
    };
    EXPECT_EQ(stored(), QDir::toNativeSeparators(good));

    // Typed by hand and missing: the message, the dialog stays open, nothing stored;
    // then cancelled: no result.
    bool stayed = false;
    onDialog([&](QWidget *w) {
        EXPECT_EQ(control<xtextbox>(w, QStringLiteral("txtPathName"))->gettext(),
                  QDir::toNativeSeparators(good));
        auto *box = control<xtextbox>(w, QStringLiteral("txtPathName"));
        box->setFocus();
        // With the old path selected, typing replaces it instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, dir.path() + QStringLiteral("/fehlt"));
        clickButton(w, QStringLiteral("cmdOK"));
        // Taken between OK and Cancel, the one moment that shows whether OK was refused.
        stayed = w->isVisible();
        EXPECT_EQ(stored(), QDir::toNativeSeparators(good));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // Cancel returns an empty text and not the folder that is still stored.
    EXPECT_EQ(selectPath(), QString());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Das angegebene Verzeichnis '") + dir.path() +
                                             QStringLiteral("/fehlt' existiert nicht.")));
    EXPECT_EQ(stored(), QDir::toNativeSeparators(good));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// Adds a catalogue of categories and three addresses that use them. An address keeps its names in
// one text field, with a semicolon before, between and after them.
class PickItems : public PickDialogs
{
protected:
    void SetUp() override
    {
        PickDialogs::SetUp();
        // The fourth entry belongs to client 2 and must not turn up in the lists of client 1.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO kategori (bez, mnr) VALUES ('Aa', 1), ('Bb', 1), "
                                             "('Cc', 1), ('Fremd', 2)")));
        // Address 1 holds both Bb and Cc, so renaming Cc to Bb would give it the same name twice.
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, kategorien) VALUES "
                                     "(1, 'Eins', ';Bb;Cc;'), (2, 'Zwei', ';Aa;'), (3, 'Drei', ';Cc;')")));
    }
    // Opens the dialog on the catalogue, lets act work in it and returns whether the selection was
    // changed. items carries the selection in and, after a change, the new one out; otherwise it
    // stays as it was.
    bool pick(QString &items, std::function<void(sysfrmpickitems *)> act)
    {
        onDialog([act](QWidget *w) {
            auto *f = w->findChild<sysfrmpickitems *>();
            ASSERT_NE(f, nullptr);
            act(f);
        });
        return sysfrmpickitems::pick(QStringLiteral("kg"), QStringLiteral("%d\\kategori"),
                                     QStringLiteral("ad"), QStringLiteral("kategorien"),
                                     QStringLiteral("Kategorien"), QString(), items);
    }
    QStringList fields()
    {
        return queryRows(db(), QStringLiteral("SELECT adrnr, kategorien FROM adressen ORDER BY adrnr"));
    }
};

TEST_F(PickItems, SelectionComesInSplitAndGoesBackJoinedInListOrder)
{
    // The text is split at the semicolons, the blank piece is dropped and the line break before Zz
    // is trimmed, which leaves Bb and Zz.
    QString items = QStringLiteral("Bb; ;\r\nZz");
    QStringList source, selected;
    EXPECT_TRUE(pick(items, [&](sysfrmpickitems *f) {
        EXPECT_EQ(f->window()->windowTitle(), QStringLiteral("Kategorien auswählen"));
        // Both lists are read before the double click moves an entry.
        source = listTexts(f->oMover->lstSource);
        selected = listTexts(f->oMover->lstSelected);
        doubleClickRow(f->oMover->lstSource, 0); // "Aa" goes across
        renderPng(f->window(), QStringLiteral("sysfrmpickitems"));
        clickButton(f, QStringLiteral("cmdOK"));
    }));
    // What is already selected is missing from the source list, which leaves Aa and Cc.
    EXPECT_EQ(source, (QStringList{QStringLiteral("Aa"), QStringLiteral("Cc")}));
    // Zz is not in the catalogue and still stays selected, so opening the dialog loses no name
    // from the text.
    EXPECT_EQ(selected, (QStringList{QStringLiteral("Bb"), QStringLiteral("Zz")}));
    // The entry moved across goes to the end and is not sorted in, hence Aa after Zz.
    EXPECT_EQ(items, QStringLiteral("Bb; Zz; Aa"));

    // OK without a change, and Abbrechen after one: false, the text as it was.
    EXPECT_FALSE(pick(items, [](sysfrmpickitems *f) { clickButton(f, QStringLiteral("cmdOK")); }));
    EXPECT_FALSE(pick(items, [](sysfrmpickitems *f) {
        // Row 0 is now Cc, since Aa has become part of the selection. Cancel has to drop this
        // move.
        doubleClickRow(f->oMover->lstSource, 0);
        clickButton(f, QStringLiteral("cmdCancel"));
    }));
    EXPECT_EQ(items, QStringLiteral("Bb; Zz; Aa"));
}

TEST_F(PickItems, ANewEntryIsSelectedAndStoredInTheCatalogue)
{
    QString items;
    // Asked for the name still standing in the box when OK is clicked. The yes given here adds Ee
    // to the selection.
    prompter.expectQuestion(QStringLiteral("Soll der neue Eintrag 'Ee' in die Auswahl übernommen werden?"),
                            true);
    EXPECT_TRUE(pick(items, [&](sysfrmpickitems *f) {
        typeInto(f->txtNew, QStringLiteral("Dd"), After::Stay);
        clickButton(f, QStringLiteral("cmdNew"));
        // The box is emptied once the entry is taken, ready for the next one.
        EXPECT_EQ(f->txtNew->gettext(), QString());
        typeInto(f->txtNew, QStringLiteral("Dd"), After::Stay);
        clickButton(f, QStringLiteral("cmdNew")); // already chosen: said so
        typeInto(f->txtNew, QStringLiteral("Ee"), After::Stay);
        clickButton(f, QStringLiteral("cmdOK")); // asked first
    }));
    // Dd appears once although it was entered twice.
    EXPECT_EQ(items, QStringLiteral("Dd; Ee"));
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Dieser Eintrag ist bereits ausgewählt!")));
    // The new entries are stored under the working client's number, 1.
    EXPECT_EQ(queryRows(db(), QStringLiteral(
                                  "SELECT bez, mnr FROM kategori WHERE bez IN ('Dd', 'Ee') ORDER BY bez")),
              (QStringList{QStringLiteral("Dd|1"), QStringLiteral("Ee|1")}));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(PickItems, RenameAndDeleteFollowTheRecordsFields)
{
    QString items;
    // The answers are used in this order: the right click on Cc takes the first menu and the new
    // name, the one on Aa takes the second menu and the question. A change in the order of the
    // clicks needs the same change here.
    prompter.expectMenu(QString(), QStringLiteral("Eintrag umbenennen"))
        .expectInput(QStringLiteral("Geben Sie die neue Bezeichnung ein:"), QStringLiteral("Bb"))
        .expectMenu(QString(), QStringLiteral("Eintrag löschen"))
        .expectQuestion(QStringLiteral("wirklich entfernen?"), true);
    QStringList sourceAfter;
    EXPECT_FALSE(pick(items, [&](sysfrmpickitems *f) {
        rightClickEntry(f->oMover->lstSource, QStringLiteral("Cc"));
        rightClickEntry(f->oMover->lstSource, QStringLiteral("Aa"));
        // Read while the dialog is still open, so the list itself has to follow both changes. Cc
        // has become the Bb that was already there, and the two make one line.
        sourceAfter = listTexts(f->oMover->lstSource);
        clickButton(f, QStringLiteral("cmdOK"));
    })) << "renaming and deleting change no selection";
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(sourceAfter, QStringList{QStringLiteral("Bb")});
    // Eins held both names: one Bb is left; Zwei's only entry is gone.
    EXPECT_EQ(fields(),
              (QStringList{QStringLiteral("1|;Bb;"), QStringLiteral("2|"), QStringLiteral("3|;Bb;")}));
    // Limited to client 1, because the entry of client 2 is still in the table.
    EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT bez FROM kategori WHERE mnr = 1 ORDER BY bez")),
              QStringList{QStringLiteral("Bb")});
}

} // namespace
} // namespace kita::test
