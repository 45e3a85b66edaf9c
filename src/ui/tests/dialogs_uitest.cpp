/*
 * Drives the message, input and status windows through their widgets and checks the values handed
 * back, the texts and what is still open afterwards. Some tests build a dialog directly and show
 * it without blocking. Others call free functions such as MsgVar with a QtPrompter installed;
 * there the call blocks, and a handler given to whenModal beforehand plays the user. The prompter
 * in force is shared state: a test or a loop pass installs its own over the fixture's for the
 * length of its scope.
 */
#include "support/widgets.h"
#include "ui/forms/dialogs.h"
#include "ui/forms/qtprompter.h"
#include "ui/forms/statusforms.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {
// The scoped members are declared after the objects they point to. Members are destroyed in
// reverse order, so context and script are still alive when the scoped ones end.
struct Dialogs : ::testing::Test
{
    SimpleContext context;
    ScriptedPrompter script;
    ScopedAppContext useContext{&context};
    ScopedPrompter usePrompter{&script};
};

} // namespace

TEST_F(Dialogs, ConfirmBoxAcceptsOnlyJa)
{
    // Blanks around the word and its upper or lower case do not matter; a blank inside it or a
    // further letter does.
    struct Case
    {
        const char *entry;
        bool confirms;
    } cases[] = {{"JA", true},   {"ja", true},    {"  jA ", true}, {"JAA", false},
                 {"J A", false}, {"nein", false}, {"", false}};
    for (const Case &c : cases) {
        ScriptedPrompter local;
        ScopedPrompter use(&local);
        if (!c.confirms)
            local.expectMessage(
                "Diese Aktion kann nur ausgeführt werden,\nwenn Sie durch Eingabe von 'JA' bestätigt wird!");
        sysfrmconfirmbox d("Der Mandant wird gelöscht.", "Mandant löschen");
        d.show();
        EXPECT_EQ(d.windowTitle(), "Mandant löschen");
        EXPECT_EQ(d.focusWidget(), d.edit());
        EXPECT_TRUE(d.textArea()->isReadOnly());
        EXPECT_EQ(d.textArea()->focusPolicy(), Qt::NoFocus);
        QTest::keyClicks(d.edit(), c.entry);
        d.okButton()->click();
        EXPECT_EQ(d.result(), c.confirms) << c.entry;
        EXPECT_EQ(d.isVisible(), !c.confirms) << c.entry;
        EXPECT_TRUE(local.satisfied()) << c.entry;
        EXPECT_EQ(local.prompts().size(), c.confirms ? 0 : 1);
    }
}

TEST_F(Dialogs, ConfirmBoxEscapeAndLabels)
{
    sysfrmconfirmbox d("Text", "Titel");
    d.show();
    QStringList labels;
    for (QLabel *l : d.findChildren<QLabel *>())
        labels.append(l->text());
    EXPECT_EQ(labels, (QStringList{"Aktion ausführen?", "(Durch Eingabe von 'JA' bestätigen)"}));
    QTest::keyClicks(d.edit(), "JA");
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.result());
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.okButton()->isDefault());
}

TEST_F(Dialogs, InputBoxLimitsAndDefaults)
{
    struct Case
    {
        // 0 or less stands for a limit of 255 characters, so 300 typed letters come back as 255.
        int maxLength;
        // Trimmed before it is put into the field: "  Alt  " and the typed " neu" give "Alt neu",
        // where trimming just the final text would leave three blanks in between.
        QString defaultText;
        QString typed;
        QString expected;
    } cases[] = {
        {5, "", "abcdefgh", "abcde"},
        {0, "", QString(300, u'x'), QString(255, u'x')},
        {-2, "", QString(300, u'y'), QString(255, u'y')},
        {40, "  Alt  ", " neu", "Alt neu"},
        {40, "   ", "", ""},
    };
    for (const Case &c : cases) {
        sysfrminputbox d("Bezeichnung", "Titel", c.defaultText, c.maxLength);
        d.show();
        EXPECT_EQ(d.focusWidget(), d.edit());
        // Puts the cursor behind the default text without selecting it; selected text would be
        // replaced by the first key.
        d.edit()->end(false);
        QTest::keyClicks(d.edit(), c.typed);
        d.okButton()->click();
        EXPECT_TRUE(d.accepted());
        EXPECT_EQ(d.result(), c.expected) << c.maxLength;
        EXPECT_FALSE(d.isVisible());
    }
    sysfrminputbox cancelled("Bezeichnung", "Titel", "Alt", 10);
    cancelled.show();
    cancelled.cancelButton()->click();
    // The default text Alt is not handed back after a cancel, and accepted() says how the box was
    // closed.
    EXPECT_FALSE(cancelled.accepted());
    EXPECT_EQ(cancelled.result(), "");
    EXPECT_EQ(cancelled.checkBox(), nullptr);
    EXPECT_TRUE(cancelled.label()->wordWrap());
}

TEST_F(Dialogs, InputBoxWithCheckBoxThroughTheQtPrompter)
{
    QtPrompter qt;
    ScopedPrompter use(&qt);
    // Has to be set up before the call, because showInputBox does not return until the dialog is
    // closed. A failed ASSERT inside leaves just the handler, not the test.
    whenModal([](QWidget *w) {
        auto *d = qobject_cast<sysfrminputbox *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Neue Ansicht anlegen");
        d->checkBox()->setChecked(true);
        QTest::keyClicks(d->edit(), "Meine");
        d->okButton()->click();
    });
    // With a check box caption given, its state comes before the text: J for ticked, then a
    // semicolon and the entry.
    EXPECT_EQ(showInputBox("Unter welcher Bezeichnung?", "Neue Ansicht anlegen", "", 40, "Standard"),
              "J;Meine");
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(inputbox("Name", "", "Vorgabe", 10), "");
}

TEST_F(Dialogs, ConfirmCheckBoxEnablesOkOnlyWhileTicked)
{
    sysfrmconfirmcheckbox d("Beiträge des Zeitraums löschen", "", "Löschen");
    d.show();
    EXPECT_EQ(d.checkBox()->text(), "Aktion ausführen");
    EXPECT_FALSE(d.checkBox()->isChecked());
    EXPECT_FALSE(d.okButton()->isEnabled());
    EXPECT_EQ(d.focusWidget(), d.cancelButton());
    EXPECT_FALSE(d.textArea()->isEnabled());
    // The click goes near the left edge at half height, where the indicator is. The middle of a
    // wide check box can lie beyond its text, where a click does not toggle it.
    QTest::mouseClick(d.checkBox(), Qt::LeftButton, {}, QPoint(5, d.checkBox()->height() / 2));
    EXPECT_TRUE(d.okButton()->isEnabled());
    d.checkBox()->click();
    EXPECT_FALSE(d.okButton()->isEnabled());
    d.checkBox()->click();
    d.okButton()->click();
    EXPECT_TRUE(d.result());

    sysfrmconfirmcheckbox cancelled("Text", "Gruppe löschen", "Titel");
    cancelled.show();
    EXPECT_EQ(cancelled.checkBox()->text(), "Gruppe löschen");
    cancelled.checkBox()->click();
    cancelled.cancelButton()->click();
    EXPECT_FALSE(cancelled.result());
}

TEST_F(Dialogs, UpdateConsentKeepsTheBoxOnCancel)
{
    sysfrmconfirmupdatecheck d("Velnar-DIDI", false);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Velnar-DIDI Online-Update");
    EXPECT_EQ(d.textArea()->toPlainText(),
              "Sie können nach verfügbaren Updates für Velnar-DIDI suchen.\n"
              "Dafür ist eine Internetverbindung erforderlich.\n\n"
              "Möchten Sie jetzt prüfen, ob es eine neue Version von Velnar-DIDI zum Download gibt?");
    EXPECT_EQ(d.checkBox()->text(), "Update-Suche in Zukunft ohne Nachfrage");
    // Unlike in the confirm check box dialog, OK does not depend on the tick here. The tick is a
    // setting of its own, read with checked(), and it survives a cancel, while result() says
    // whether the user agreed.
    EXPECT_TRUE(d.okButton()->isEnabled());
    d.checkBox()->click();
    d.cancelButton()->click();
    EXPECT_FALSE(d.result());
    EXPECT_TRUE(d.checked());

    sysfrmconfirmupdatecheck preset("Velnar-DIDI", true);
    preset.show();
    EXPECT_TRUE(preset.checked());
    preset.okButton()->click();
    EXPECT_TRUE(preset.result());
}

TEST_F(Dialogs, VarMsgButtonsAndAbbruch)
{
    // An entry reads caption;result;width;D, where D marks the default button: Überschreiben asks
    // for a width of 100 and gets the focus, and Anfügen returns AN. With false as the second
    // argument Abbruch is appended, so two entries make three buttons.
    const QList<VarButton> buttons = varButtons("Anfügen;AN|Überschreiben;UEB;100;D", false);
    sysfrmvarmsg d("Wie sollen die Daten übernommen werden?", "Import", buttons);
    d.show();
    ASSERT_EQ(d.buttons().size(), 3);
    EXPECT_EQ(d.buttons().at(2)->text(), "Abbruch");
    EXPECT_EQ(d.focusWidget(), d.buttons().at(1));
    EXPECT_TRUE(d.buttons().at(1)->isDefault());
    const QList<int> lefts = varButtonLefts(d.buttons().at(0)->parentWidget()->width(), buttons);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.buttons().at(i)->x(), lefts.at(i));
        EXPECT_EQ(d.buttons().at(i)->width(), buttons.at(i).width);
    }
    d.buttons().at(0)->click();
    EXPECT_EQ(d.result(), "AN");

    sysfrmvarmsg esc("Text", "Titel", buttons);
    esc.show();
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_EQ(esc.result(), "");
    EXPECT_FALSE(esc.isVisible());

    // Without a cancel button Escape does nothing; the close box gives "".
    sysfrmvarmsg noCancel("Text", "Titel", varButtons("Eins|Zwei", true));
    noCancel.show();
    QTest::keyClick(&noCancel, Qt::Key_Escape);
    EXPECT_TRUE(noCancel.isVisible());
    noCancel.close();
    EXPECT_EQ(noCancel.result(), "");
}

// A caption longer than its given width widens its button: none is shown cut.
TEST_F(Dialogs, VarMsgButtonsAreNotCut)
{
    const QList<VarButton> buttons = varButtons("ohne Zuschuss abrechnen;1;150|abbrechen;;75;D", false);
    sysfrmvarmsg d("Text", "Titel", buttons);
    d.show();
    ASSERT_GE(d.buttons().size(), 2);
    // Right edge of the button before; -1 lets the first one start at 0. Going from left to right,
    // the checks rule out an overlap and a button that sticks out of its parent.
    int right = -1;
    for (QPushButton *b : d.buttons()) {
        const int text = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width();
        EXPECT_GE(b->width(), text + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin))
            << b->text().toStdString();
        EXPECT_GT(b->x(), right) << "the buttons do not overlap";
        right = b->x() + b->width();
        EXPECT_LE(right, b->parentWidget()->width());
    }
}

TEST_F(Dialogs, MsgVarThroughTheQtPrompter)
{
    QtPrompter qt;
    ScopedPrompter use(&qt);
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), appContext().caption());
        clickButton(w, "Zwei");
    });
    // A button without a result of its own returns its position counted from 1, so Zwei gives 2.
    EXPECT_EQ(MsgVar("Welche?", "", "Eins|Zwei|Drei"), "2");
    whenModal([](QWidget *w) { clickButton(w, "Abbruch"); });
    EXPECT_EQ(MsgVar("Welche?", "Titel", "Eins;E|Zwei;Z"), "");
}

TEST_F(Dialogs, MessageBoxesHaveGermanButtonsIconsAndCaptions)
{
    QtPrompter qt;
    ScopedPrompter use(&qt);
    context.setCaption("Kita-Test");
    QStringList seen;
    // Arms one handler for the next box, hence a call of look before each message. pressYes is
    // captured by value, as the parameter is gone when the handler runs; seen is captured by
    // reference, since it lives to the end of the test.
    auto look = [&seen](bool pressYes) {
        whenModal([&seen, pressYes](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            QStringList texts;
            for (QAbstractButton *b : box->buttons())
                texts.append(b->text());
            seen.append(box->windowTitle() + "|" + QString::number(box->icon()) + "|" + texts.join(',') +
                        "|" + (box->defaultButton() ? box->defaultButton()->text() : QString()));
            // A box with a single OK has neither Ja nor Nein, so its one button is pressed and
            // pressYes does not matter.
            QAbstractButton *press = box->buttons().size() == 1 ? box->buttons().first()
                                     : pressYes                 ? button(box, "Ja")
                                                                : button(box, "Nein");
            press->click();
        });
    };
    look(true);
    EXPECT_TRUE(MsgYesNo("Speichern?"));
    look(false);
    EXPECT_FALSE(MsgNoYes("Löschen?"));
    look(true);
    MsgErr("Kaputt");
    look(true);
    MsgInfo("Fertig");
    look(true);
    EXPECT_TRUE(MsgAskYesNo("Stattdessen das Hilfefenster?"));
    const QString warn = QString::number(QMessageBox::Warning);
    // MsgYesNo and MsgNoYes show the same icon and buttons and differ in the default button, the
    // last field. The error box adds an ending to the caption.
    EXPECT_EQ(seen, (QStringList{"Kita-Test|" + warn + "|Ja,Nein|Ja", "Kita-Test|" + warn + "|Ja,Nein|Nein",
                                 "Kita-Test - Fehler|" + QString::number(QMessageBox::Critical) + "|OK|OK",
                                 "Kita-Test|" + QString::number(QMessageBox::Information) + "|OK|OK",
                                 "Kita-Test|" + QString::number(QMessageBox::Question) + "|Ja,Nein|Ja"}));
}

TEST_F(Dialogs, StatusWindowsOfTheQtPrompter)
{
    QtPrompter qt;
    ScopedPrompter use(&qt);
    StatusControl status;
    status.openstatus("", "Vorbereitung");
    ASSERT_NE(qt.statusWindow(), nullptr);
    xstatusform *w = qt.statusWindow();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), context.caption());
    EXPECT_EQ(w->lbl()->text(), "Vorbereitung");
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    // After twelve calls the label says 10: it is not rewritten on each call, and the counts 11
    // and 12 do not show.
    for (int i = 0; i < 12; ++i)
        status.progressstatus("Kinder");
    EXPECT_EQ(w->lbl()->text(), "10 Kinder");
    status.openstatus("Zweiter Lauf");
    EXPECT_EQ(qt.statusWindow(), w);
    EXPECT_EQ(w->windowTitle(), "Zweiter Lauf");
    EXPECT_EQ(w->lbl()->text(), "");
    status.closestatus();
    EXPECT_EQ(qt.statusWindow(), nullptr);

    qt.zipStatusProgress(1, 50, "nichts offen"); // no window: nothing happens
    EXPECT_EQ(qt.zipStatusWindow(), nullptr);
    qt.zipStatusOpen("", "Sicherung");
    xzipstatusform *z = qt.zipStatusWindow();
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->windowTitle(), context.caption());
    qt.zipStatusProgress(1, 40, "  kind.db  ");
    qt.zipStatusProgress(2, 70, "datei");
    // The first bar does not take over 140 and keeps its 40, while the text beside it does change.
    qt.zipStatusProgress(1, 140, "zu viel");
    EXPECT_EQ(z->progr1()->value(), 40);
    EXPECT_EQ(z->lbl1()->text(), "zu viel");
    EXPECT_EQ(z->progr2()->value(), 70);
    EXPECT_EQ(z->lbl2()->text(), "datei");
    qt.zipStatusClose();
    EXPECT_EQ(qt.zipStatusWindow(), nullptr);
}

TEST(FileFilter, ListsBothCases)
{
    // The label repeats the extensions as given. The patterns list the lower and the upper case
    // form of each, which matters where file names are case-sensitive.
    EXPECT_EQ(QtPrompter::fileFilter({"XLS", "xlsx"}), "XLS, xlsx (*.xls *.XLS *.xlsx *.XLSX)");
    EXPECT_EQ(QtPrompter::fileFilter({}), "* (*)");
}

TEST_F(Dialogs, WindowSettings)
{
    sysfrminputbox input("a", "b", "", 0);
    sysfrmconfirmbox confirm("a", "b");
    sysfrmconfirmcheckbox check("a", "", "b");
    sysfrmvarmsg var("a", "b", varButtons("X", false));
    // The list type is spelled out because the four addresses have different pointer types, from
    // which the loop could not deduce one.
    for (QDialog *d : std::initializer_list<QDialog *>{&input, &confirm, &check, &var}) {
        EXPECT_TRUE(d->isModal());
        EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
        // The title is the second argument of three of these dialogs but the third of the check
        // box one; b stands in that place in all four.
        EXPECT_EQ(d->windowTitle(), "b");
    }
    xdialogform info;
    info.resize(200, 100);
    info.show();
    EXPECT_TRUE(info.isModal());
    EXPECT_TRUE(info.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(info.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QPoint centre = info.screen()->availableGeometry().center();
    // Centred on the free area of the screen, without task bars; two pixels are allowed for the
    // halving of odd sizes.
    EXPECT_LE((info.frameGeometry().center() - centre).manhattanLength(), 2);
}
