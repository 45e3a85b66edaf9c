// The form builder: field rows chosen from the catalogue, columns, pages, button rows
// with access keys and rights, the dialog preset and the form creator, on real
// widgets driven by keys and clicks.

#include "data/catalogue.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Builds forms with FormBuilder and its helpers, shows them and checks the finished widgets by
// name, position and behaviour. The fixture adds a small table, fbkind, to the catalogue; its
// field letters and widths decide which control a row receives. Rights come from
// uiHooks().rightsResolver, which a test sets before the form's Init(). Positions are compared
// after the window is exposed, because the layouts have not placed the widgets before that. The
// last tests go through the factory and the registry, from the arguments of doform to the answer
// of a modal dialog.
struct FormBuilderUi : ::testing::Test
{
    FormBuilderUi()
    {
        // Shortens the field list to name, type letter, width and decimals; the last two default
        // to 0.
        auto fd = [](const char *n, char t, int w = 0, int d = 0) {
            return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
        };
        TableDef t;
        t.name = QStringLiteral("fbkind");
        t.keyField = QStringLiteral("kindnr");
        t.fields = {fd("kindnr", 'I', 4), fd("name", 'C', 30),     fd("kurz", 'C', 5),
                    fd("notiz", 'M', 4),  fd("faktor", 'N', 6, 2), fd("beitrag", 'Y', 8),
                    fd("geburt", 'D', 8), fd("anldat", 'T', 8),    fd("aktiv", 'L', 1)};
        // The catalogue is one shared instance and nothing here takes the table out again, so each
        // test adds the same definition once more.
        Catalogue::instance().addTable(t);
        // Messages are let through by default; the last test switches this off to pin down the
        // exact one.
        prompter.allowMessages();
    }
    ScopedHooks hooks;
    SimpleContext context;
    ScriptedPrompter prompter;
    // Declared after context and prompter, whose addresses the two scopes take. Members are
    // destroyed in reverse order, so the scopes end while both objects still exist.
    ScopedAppContext useContext{&context};
    ScopedPrompter usePrompter{&prompter};
};

TEST_F(FormBuilderUi, FieldRowsTakeTheirControlFromTheCatalogueLetterAndWidth)
{
    QWidget w;
    FormBuilder b(&w, QStringLiteral("fbkind"));
    struct Case
    {
        const char *field;
        const char *control;
    } cases[] = {
        {"name", "kita::xtextbox"},   {"kurz", "kita::xtextbox"},         {"notiz", "kita::xeditbox"},
        {"faktor", "kita::xtextbox"}, {"beitrag", "kita::xmoneytextbox"}, {"geburt", "kita::xdatetextbox"},
        {"anldat", "kita::xtextbox"}, {"kindnr", "kita::xspinner"},       {"aktiv", "kita::xcheckbox"}};
    for (const Case &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        InputControl &ctl = b.field(QStringLiteral("ctl") + field, field, field);
        EXPECT_STREQ(ctl.widget()->metaObject()->className(), c.control) << c.field;
        EXPECT_EQ(ctl.widget()->objectName(), QStringLiteral("ctl") + field);
        EXPECT_EQ(ctl.controlsource, field);
        // The object name is the handle by which tests and forms find a control, so the lookup
        // must give the very widget the builder returned.
        EXPECT_EQ(control<QWidget>(&w, QStringLiteral("ctl") + field), ctl.widget());
    }
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Text boxes take at most the field's length and are as wide as it needs.
    auto *name = control<QLineEdit>(&w, QStringLiteral("ctlname"));
    auto *kurz = control<QLineEdit>(&w, QStringLiteral("ctlkurz"));
    // kurz is a C field of width 5: of the eight letters typed, abcde stays. name has width 30, so
    // 30 of the 40 letters below stay.
    QTest::keyClicks(kurz, QStringLiteral("abcdefgh"));
    EXPECT_EQ(kurz->text(), QStringLiteral("abcde"));
    QTest::keyClicks(name, QString(40, u'x'));
    EXPECT_EQ(name->text().size(), 30);
    EXPECT_LT(kurz->width(), name->width());
    // alignment() also carries the vertical part; the mask removes it so that the horizontal part
    // can be compared alone.
    EXPECT_EQ(control<QLineEdit>(&w, QStringLiteral("ctlfaktor"))->alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);

    // The system stamps date-times: the box only shows them.
    auto *stamp = control<QLineEdit>(&w, QStringLiteral("ctlanldat"));
    QTest::keyClicks(stamp, QStringLiteral("12"));
    // anldat gets the same class as name, so the class check above cannot tell them apart; the
    // refused keys do.
    EXPECT_TRUE(stamp->text().isEmpty());
}

TEST_F(FormBuilderUi, ColumnsStandSideBySideAndPagesSwitchByTheirTabs)
{
    QWidget w;
    FormBuilder b(&w, QStringLiteral("fbkind"));
    b.field(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    b.field(QStringLiteral("txtKurz"), QStringLiteral("Kurz"), QStringLiteral("kurz"));
    // Rows added from here on go into a second column, beginning again at the height of the first
    // row.
    b.column();
    b.field(QStringLiteral("txtBeitrag"), QStringLiteral("Beitrag"), QStringLiteral("beitrag"));
    b.page(QStringLiteral("Allgemein"), QStringLiteral("pgAllgemein"));
    b.field(QStringLiteral("txtGeburt"), QStringLiteral("Geburt"), QStringLiteral("geburt"));
    b.page(QStringLiteral("Notizen"), QStringLiteral("pgNotizen"));
    b.field(QStringLiteral("edtNotiz"), QStringLiteral("Notiz"), QStringLiteral("notiz"));
    // Fetched while the pages are still open; the pointer is used after endPages() has returned
    // the builder to ordinary rows.
    QTabWidget *pages = b.pages();
    b.endPages();
    b.field(QStringLiteral("chkAktiv"), QStringLiteral("aktiv"), QStringLiteral("aktiv"));
    b.stretch();
    w.resize(700, 420);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    auto *name = control<QWidget>(&w, QStringLiteral("txtName"));
    auto *beitrag = control<QWidget>(&w, QStringLiteral("txtBeitrag"));
    auto *notiz = control<QWidget>(&w, QStringLiteral("edtNotiz"));
    auto *aktiv = control<QWidget>(&w, QStringLiteral("chkAktiv"));
    // The controls may have different parents, so both positions are mapped to the window before
    // they are compared.
    EXPECT_GT(beitrag->mapTo(&w, QPoint()).x(), name->mapTo(&w, QPoint()).x() + name->width());
    EXPECT_EQ(beitrag->mapTo(&w, QPoint()).y(), name->mapTo(&w, QPoint()).y());

    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Notizen"));
    EXPECT_TRUE(control<QWidget>(&w, QStringLiteral("pgNotizen"))->isAncestorOf(notiz));
    // The first page is in front, and a control on a hidden page counts as not visible.
    EXPECT_FALSE(notiz->isVisible());
    QTabBar *tabs = pages->tabBar();
    // Clicks the tab itself instead of setting the index, so the path a user takes is tested.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_TRUE(notiz->isVisible());
    EXPECT_FALSE(control<QWidget>(&w, QStringLiteral("txtGeburt"))->isVisible());
    // The rows after the pages go on below them.
    EXPECT_GE(aktiv->mapTo(&w, QPoint()).y(), pages->mapTo(&w, QPoint()).y() + pages->height());
}

// Pages at the top of a later column end above the rows of a longer column before
// it: the space left over goes below all rows, not between the first column's rows.
TEST_F(FormBuilderUi, PagesInALaterColumnLeaveTheRowsOfTheColumnBeforeTogether)
{
    QWidget w;
    FormBuilder b(&w, QStringLiteral("fbkind"));
    b.field(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    b.field(QStringLiteral("txtKurz"), QStringLiteral("Kurz"), QStringLiteral("kurz"));
    b.field(QStringLiteral("txtFaktor"), QStringLiteral("Faktor"), QStringLiteral("faktor"));
    b.column();
    b.page(QStringLiteral("Allgemein"));
    b.field(QStringLiteral("txtBeitrag"), QStringLiteral("Beitrag"), QStringLiteral("beitrag"));
    b.endPages();
    b.stretch();
    // Much taller than three rows need, so there is spare height that could end up in the wrong
    // place.
    w.resize(700, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    auto *name = control<QWidget>(&w, QStringLiteral("txtName"));
    auto *faktor = control<QWidget>(&w, QStringLiteral("txtFaktor"));
    // Faktor is two rows below Name. At a control height of 20, for example, the distance must
    // stay under 80, which leaves room for normal spacing but not for a share of the spare height.
    EXPECT_LT(faktor->mapTo(&w, QPoint()).y() - name->mapTo(&w, QPoint()).y(), 4 * name->height());
}

TEST_F(FormBuilderUi, ButtonRowHasAccessKeysAndFollowsTheFormsRights)
{
    // In module gr the letter e alone is granted; other modules have every right. It is set before
    // Init() so that the buttons find it in place.
    uiHooks().rightsResolver = [](const QString &module, QChar letter) {
        return module != u"gr" || letter == u'e';
    };
    xform f;
    f.cmoduleid = QStringLiteral("gr");
    f.lsizable = false;
    f.lautocenter = true;
    FormBuilder b(&f);
    int saved = 0;
    // After name, caption and right letter come three flags: the first marks the closing button
    // and clears validateenabled, the second puts the button at the left, the third hides it
    // instead of disabling it when the right is missing. An empty QChar asks for no right.
    const QList<xbutton *> row = b.buttons({
        {QStringLiteral("cmdHilfe"), QStringLiteral("&Hilfe"), QChar(), false, true},
        {QStringLiteral("cmdSpeichern"), QStringLiteral("&Speichern"), u'e'},
        {QStringLiteral("cmdNeu"), QStringLiteral("&Neu"), u'n'},
        {QStringLiteral("cmdLoeschen"), QStringLiteral("&Löschen"), u'l', false, false, true},
        {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true},
    });
    ASSERT_EQ(row.size(), 5);
    QObject::connect(row[1], &QPushButton::clicked, [&] { ++saved; });
    ASSERT_TRUE(f.Init());
    f.resize(600, 80);
    f.show();
    // Access keys work in the active window, so being exposed is not enough here.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));

    EXPECT_TRUE(row[1]->isEnabled());
    EXPECT_FALSE(row[2]->isEnabled()); // no right "n": disabled
    EXPECT_TRUE(row[2]->isVisible());
    EXPECT_FALSE(row[3]->isVisible()); // no right "l": hidden
    EXPECT_FALSE(row[4]->validateenabled);
    EXPECT_TRUE(row[1]->validateenabled);
    // The left button stands before the gap, the others at the right.
    EXPECT_LT(row[0]->x() + row[0]->width() + 40, row[1]->x());

    // The focus is put on another button, so the click on Speichern can come from Alt+S alone.
    row[4]->setFocus();
    QTest::keyClick(row[4], Qt::Key_S, Qt::AltModifier);
    // An access key clicks the button after its short press animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved == 1; }, 2000));
}

// The composite rows: parts side by side behind one caption, a control with its small
// buttons (under the form's rights), a date with its age, a list of a combo definition,
// and the block beside the rows that leaves their height alone.
TEST_F(FormBuilderUi, CompositeRowsStandBesideTheirCaptionAndTheSideBlockBesideTheRows)
{
    // Refuses the letter e in every module and grants the rest, so the small edit button below
    // must end up disabled.
    uiHooks().rightsResolver = [](const QString &, QChar letter) { return letter != u'e'; };
    xform f;
    f.cmoduleid = QStringLiteral("gr");
    FormBuilder b(&f, QStringLiteral("fbkind"));
    // Creates the control and ties it to its field without giving it a row; the call to row()
    // below places it beside its caption.
    auto *days = b.control<xspinner>(QStringLiteral("txtTage"), QStringLiteral("kindnr"));
    QLabel *year = b.newLabel(QStringLiteral("lblJahr"), QStringLiteral("im Jahr"));
    QWidget &row =
        b.row(QStringLiteral("Tage"), {days, year, QStringLiteral("Tage")}, QStringLiteral("ctTage"));
    auto *name = b.control<xtextbox>(QStringLiteral("txtName"), QStringLiteral("name"));
    const QList<xbutton *> buttons = b.withButtons(
        QStringLiteral("Name"), name, {{QStringLiteral("cmdEdit"), QStringLiteral("..."), u'e'}});
    // Returns both parts, the date and the label for the age, because a form has to fill the label
    // itself or hand it on.
    const DateWithAge geb =
        b.dateWithAge(QStringLiteral("txtGeburt"), QStringLiteral("Geburt"), QStringLiteral("geburt"));
    xuniversalcombobox &gender = b.combo(QStringLiteral("cboGeschlecht"), QStringLiteral("Geschlecht"),
                                         QStringLiteral("kurz"), QStringLiteral("gs"));
    QLabel &state = b.label(QStringLiteral("lblStand"), QStringLiteral("offen"));
    b.stretch();
    // A second builder for the block at the right. What it adds goes into ctRechts and not below
    // the rows of b.
    FormBuilder side = b.side(QStringLiteral("ctRechts"));
    QTableWidget &list =
        side.table(QStringLiteral("grdListe"), {QStringLiteral("Datum"), QStringLiteral("Text")}, 20);
    QPlainTextEdit &notice = side.notice(QStringLiteral("txtHinweis"), 3);
    ASSERT_TRUE(f.Init());
    f.resize(700, 300);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    // One row: the parts left to right at one height, the caption leading to the first.
    EXPECT_EQ(row.objectName(), QStringLiteral("ctTage"));
    EXPECT_TRUE(row.isAncestorOf(days) && row.isAncestorOf(year));
    EXPECT_LT(days->x() + days->width(), year->x());
    // The buddy is the first control of the row, so the caption leads the focus there and not to
    // the label beside it.
    EXPECT_EQ(control<QLabel>(&f, QStringLiteral("lblTage"))->buddy(), days);
    EXPECT_EQ(days->controlsource, QStringLiteral("kindnr"));
    // The buttons right beside the control, which takes the room; without the right they are off.
    ASSERT_EQ(buttons.size(), 1);
    // withButtons wraps the control and its buttons in a container of their own, named after the
    // control: txtName gives ctName.
    EXPECT_EQ(name->parentWidget()->objectName(), QStringLiteral("ctName"));
    EXPECT_LE(buttons[0]->x() - (name->x() + name->width()), 8);
    EXPECT_GT(name->width(), buttons[0]->width() * 3);
    // The button lacks its right and has no hide flag, so it stays in place but cannot be pressed.
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_EQ(control<QLabel>(&f, QStringLiteral("lblName"))->buddy(), name);
    // The age beside the date, named after it.
    EXPECT_EQ(geb.age->objectName(), QStringLiteral("lblGeburtAlter"));
    EXPECT_EQ(geb.date->controlsource, QStringLiteral("geburt"));
    EXPECT_EQ(geb.date->parentWidget(), geb.age->parentWidget());
    // The list's rows come from the shipped definition of its combo id.
    QStringList genders;
    for (int i = 0; i < gender.count(); ++i)
        genders << gender.itemText(i).trimmed();
    EXPECT_TRUE(genders.contains(QStringLiteral("weiblich"))) << genders.join(u',').toStdString();
    // A combo keeps its field in cdsfield, where the other controls here use controlsource.
    EXPECT_EQ(gender.cdsfield, QStringLiteral("kurz"));
    EXPECT_EQ(state.text(), QStringLiteral("offen"));
    // The tall block stands at the right from the top and leaves the rows their height.
    auto *block = control<QWidget>(&f, QStringLiteral("ctRechts"));
    EXPECT_TRUE(block->isAncestorOf(&list));
    EXPECT_GT(block->mapTo(&f, QPoint()).x(), name->mapTo(&f, QPoint()).x() + name->width());
    EXPECT_LE(block->mapTo(&f, QPoint()).y(), row.mapTo(&f, QPoint()).y());
    // Geburt is two rows below Tage. With rows 24 high, for example, two steps of 34 make 68,
    // under the limit of 136; rows pulled apart to match the tall block would exceed it.
    EXPECT_LT(geb.date->mapTo(&f, QPoint()).y() - row.mapTo(&f, QPoint()).y(), 4 * (row.height() + 10));
    EXPECT_EQ(list.columnCount(), 2);
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The notice has been given no text and takes up no visible place yet.
    EXPECT_FALSE(notice.isVisible());
    EXPECT_TRUE(notice.isReadOnly());
}

TEST_F(FormBuilderUi, ButtonColumnAndCentredRow)
{
    QWidget w;
    auto *lay = new QHBoxLayout(&w);
    auto *below = new QVBoxLayout;
    // The stretch of 1 gives this part the spare width, which pushes the button column to the
    // right edge.
    lay->addLayout(below, 1);
    // A column: the buttons "at the left" at the top, the rest below the gap.
    const QList<xbutton *> column =
        addButtonRow(lay, &w,
                     {{QStringLiteral("cmdNeu"), QStringLiteral("&Neu"), QChar(), false, true},
                      {QStringLiteral("cmdAendern"), QStringLiteral("&Ändern"), QChar(), false, true},
                      {QStringLiteral("cmdSchliessen"), QStringLiteral("S&chließen"), QChar(), true}},
                     ButtonRowShape::Column);
    const QList<xbutton *> centred =
        addButtonRow(below, &w,
                     {{QStringLiteral("cmdOK"), QStringLiteral("OK")},
                      {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}},
                     ButtonRowShape::Centred);
    w.resize(700, 300);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    ASSERT_EQ(column.size(), 3);
    EXPECT_EQ(column[0]->x(), column[1]->x());
    EXPECT_LT(column[0]->y(), column[1]->y());
    // At a window height of 300, more than 100 pixels must remain between Ändern and Schließen, so
    // a plain stack of three would fail.
    EXPECT_GT(column[2]->y(), column[1]->y() + column[1]->height() + 100);
    EXPECT_FALSE(column[2]->validateenabled);

    // Centred: as much room at the left of the pair as at its right.
    ASSERT_EQ(centred.size(), 2);
    EXPECT_EQ(centred[0]->y(), centred[1]->y());
    const QRect area = below->geometry();
    const int leftRoom = centred[0]->x() - area.left();
    // QRect::right() is the last pixel inside, hence the - 1 for the button as well. With an area
    // from 0 to 499 and a pair covering 120 to 379, both sides come to 120.
    const int rightRoom = area.right() - (centred[1]->x() + centred[1]->width() - 1);
    // Guards against a pair stretched over the whole width, which would also have equal room at
    // both sides.
    EXPECT_GT(leftRoom, 40);
    // Two pixels of difference are allowed, since an odd remainder cannot be split evenly.
    EXPECT_LE(qAbs(leftRoom - rightRoom), 2);
    EXPECT_EQ(button(&w, QStringLiteral("Abbrechen")), centred[1]);
}

// A modal dialog declared with the preset and the usual OK/Abbrechen row.
class PresetDialog : public xform
{
public:
    PresetDialog(const QString &caption, qint64 count)
    {
        // The last argument is the answer the dialog gives when it is left without OK, by Escape
        // or by Abbrechen.
        presetDialog(*this, QStringLiteral("testdlg"), caption, Value(QStringLiteral("abgebrochen")));
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        // The empty field name leaves the box without a data field, so its text is set by hand.
        b.text(QStringLiteral("txtAnzahl"), QStringLiteral("Anzahl"), QString())
            .setText(QString::number(count));
        addOkCancel(lay, *this, [this] {
            // The answer is set before closeForm(), replacing the preset one while the dialog is
            // still open.
            ureturnvalue = Value(QStringLiteral("ok"));
            closeForm();
        });
    }
};

TEST_F(FormBuilderUi, CreatorFillsTheConstructorFromDoformAndThePresetDialogAnswersEnterAndEscape)
{
    FormFactory factory;
    // The type list follows the order of the constructor's parameters and tells the creator how to
    // convert the values from doform. The name is registered in capitals and opened in small
    // letters below, so case must not matter.
    registerForm<PresetDialog, QString, qint64>(factory, QStringLiteral("TESTDLG"));
    FormsRegistry registry(&factory);

    // Enter presses the focused button of the row, else OK.
    struct Case
    {
        const char *target;
        Qt::Key key;
        const char *result;
    } cases[] = {{"txtAnzahl", Qt::Key_Return, "ok"},
                 {"txtAnzahl", Qt::Key_Escape, "abgebrochen"},
                 {"cmdCancel", Qt::Key_Return, "abgebrochen"}};
    for (const Case &c : cases) {
        QString caption, count;
        // Must be armed before doform, which does not return until the dialog is closed. Caption
        // and count are copied out in here because the dialog is no longer available afterwards.
        whenModal([&](QWidget *dlg) {
            caption = dlg->windowTitle();
            count = control<QLineEdit>(dlg, QStringLiteral("txtAnzahl"))->text();
            auto *target = control<QWidget>(dlg, QString::fromLatin1(c.target));
            target->setFocus();
            // The key goes to the focused control. Return in the text box falls through to OK,
            // while on cmdCancel it presses that button.
            QTest::keyClick(target, c.key);
        });
        const Value result = registry.doform(QStringLiteral("testdlg"),
                                             {Value(QStringLiteral("Kinder zählen")), Value(qint64(12))});
        EXPECT_EQ(result.toString(), QString::fromLatin1(c.result));
        EXPECT_EQ(caption, QStringLiteral("Kinder zählen"));
        // The 12 went in as a qint64 value, through the constructor's second parameter and back
        // out as text.
        EXPECT_EQ(count, QStringLiteral("12"));
    }
}

class GuardedForm : public xform
{
public:
    GuardedForm()
    {
        // Module and right letter are set in the constructor, so they are known before the form is
        // asked to open.
        cmoduleid = QStringLiteral("ki");
        cmoduleperm = QStringLiteral("v");
    }
};

TEST_F(FormBuilderUi, CreatedFormThatRefusesToOpenGivesNothing)
{
    uiHooks().rightsResolver = [](const QString &, QChar) { return false; };
    FormFactory factory;
    registerForm<GuardedForm>(factory, QStringLiteral("guarded"));
    // With messages no longer let through, any text other than the one queued next would show up
    // in unexpected().
    prompter.allowMessages(false);
    prompter.expectMessage(QStringLiteral("Sie haben keine Berechtigung für diesen Programmteil"));
    // The refusal already takes effect in create(): the caller gets a null pointer and no
    // half-opened form.
    EXPECT_EQ(factory.create(QStringLiteral("GUARDED"), {}), nullptr);
    EXPECT_TRUE(prompter.unexpected().isEmpty());
    // Together with the line before, this shows that the refusal was reported with the queued
    // message and nothing else.
    EXPECT_TRUE(prompter.pending().isEmpty());
}

} // namespace
