/*
 * Drives the searching combo boxes, their filter variants and the printer combo with key events on
 * a form, and checks display, stored value, cursor and settings. The base fixture joins a database
 * of five children with a form host; the printer fixture builds on it with a fixed printer list
 * and its own ini file. Focus matters throughout: a test enters a control, types and leaves it,
 * because leaving ends the search and settles a typed number.
 */
#include "app/xprofile.h"
#include "controlhost.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/pdef.h"
#include "data/services_tables.h"
#include "selectfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "ui/forms/printercombo.h"
#include "ui/forms/quickcombos.h"
#include "ui/forms/xform.h"
#include "ui/hooks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Ordered by number, so that the search's own order (the upper-cased name) shows.
const QString kByNumber = QStringLiteral("select k.name, k.kindnr from %d\\kind k order by k.kindnr");

} // namespace

// The five children are chosen so that different orders give different answers: Meier has the
// lowest number but Maier comes first by name, and two children are called Müller, numbers 5 and
// 20. The last argument of addChild() is the group, which the filter test counts.
class QuickCombosTest : public kita::test::SelectFixture, public kita::test::ControlHost
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        // The service tables must exist before a test stores a combo definition with SetPDef().
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString(); // the definitions
        const QDate d(2020, 1, 1);
        addChild(3, QStringLiteral("Meier"), QStringLiteral("Anna"), d, d, 1);
        addChild(5, QStringLiteral("Müller"), QStringLiteral("Ben"), d, d, 1);
        addChild(8, QStringLiteral("Maier"), QStringLiteral("Cem"), d, d, 2);
        addChild(12, QStringLiteral("Mütze"), QStringLiteral("Dana"), d, d, 2);
        addChild(20, QStringLiteral("Müller"), QStringLiteral("Eva"), d, d, 2);
        makeForm();
    }
    // The events are processed at once, so the control has handled gaining the focus before the
    // first key arrives.
    void enter(QWidget *w)
    {
        w->setFocus();
        QApplication::processEvents();
    }
};

TEST_F(QuickCombosTest, QuickComboSearchesTheUpperCasedNameAsTyped)
{
    // Alias, field and tag are derived from the statement's first column: "k.name" becomes
    // "kind.name", with the table's name in place of its alias, and the tag is "i" plus the column
    // name.
    auto *c = add(new xquickcombobox(QStringLiteral("cboKind"), kByNumber));
    EXPECT_EQ(c->calias, QStringLiteral("kind"));
    EXPECT_EQ(c->cfield, QStringLiteral("kind.name"));
    EXPECT_EQ(c->ctag, QStringLiteral("iname"));
    ASSERT_EQ(c->count(), 5);
    EXPECT_EQ(c->itemText(0), QStringLiteral("Meier")); // the statement's order
    // The rows stay in a cursor of the control's own while it lives; the end of the test checks
    // that it goes with the control.
    ASSERT_TRUE(cursor::exists(db(), c->ccursor));

    enter(c);
    typeKeys(c, QStringLiteral("m"));
    EXPECT_EQ(c->currentText(), QStringLiteral("Maier")); // first in the name's order
    // "mü" fits Müller and Mütze, and L sorts before T. The caret stays behind the two typed
    // letters although the whole name is shown.
    typeKeys(c, QStringLiteral("ü"));
    EXPECT_EQ(c->currentText(), QStringLiteral("Müller"));
    EXPECT_EQ(c->lineEdit()->cursorPosition(), 2);
    // Typing marks the form as being edited.
    EXPECT_TRUE(form->leditaction);
    // A character that leads to no row is dropped; "_" and "%" match only themselves.
    for (const QString &key : {QStringLiteral("x"), QStringLiteral("_"), QStringLiteral("%")}) {
        typeKeys(c, key);
        EXPECT_EQ(c->csearchstring, QStringLiteral("mü")) << key.toStdString();
        EXPECT_EQ(c->currentText(), QStringLiteral("Müller"));
    }
    // The three dropped keys left no trace, so "T" continues "mü" to "müt"; the capital letter
    // makes no difference.
    typeKeys(c, QStringLiteral("T"));
    EXPECT_EQ(c->currentText(), QStringLiteral("Mütze"));
    EXPECT_EQ(c->value().toString(), QStringLiteral("Mütze")); // stored column 1
    // Leaving ends the search and moves the caret to the start, so the next entry begins with an
    // empty search text.
    leave();
    EXPECT_TRUE(c->csearchstring.isEmpty());
    EXPECT_EQ(c->lineEdit()->cursorPosition(), 0);
    QTest::keyClick(c, Qt::Key_F2); // F2 opens the list
    EXPECT_TRUE(c->view()->isVisible());
    c->hidePopup();

    // Without the limit the typed text is shown as it is, with no row chosen.
    c->llimittolist = false;
    enter(c);
    // The box still shows Mütze from the search before, so it is emptied first.
    c->lineEdit()->clear();
    typeKeys(c, QStringLiteral("mx"));
    EXPECT_EQ(c->lineEdit()->text(), QStringLiteral("mx"));
    EXPECT_EQ(c->currentIndex(), -1);
    // With no row chosen there is no stored value, even though text is shown, and leaving the
    // control keeps that text.
    EXPECT_EQ(c->value().toString(), QString());
    leave();
    EXPECT_EQ(c->lineEdit()->text(), QStringLiteral("mx"));

    // Closing the control closes its cursor.
    const QString cur = c->ccursor;
    // The cursor's name was copied beforehand, since c cannot be asked for it after the delete.
    delete c;
    EXPECT_FALSE(cursor::exists(db(), cur));
}

// Digits typed first are collected in csearchnum and looked up on leaving; letters typed first
// search the names key by key. Both ways end with the same stored number.
TEST_F(QuickCombosTest, NumberComboFindsByNumberOrByName)
{
    // The definition supplies the statement (its cursor clause renamed) and the stored column.
    SetPDef(QStringLiteral("cbo_kiq"), QStringLiteral("cbo"),
            QStringLiteral(
                "select k.name, k.kindnr from %d\\kind k order by k.name into cursor curfest#2#2#150,0"));
    // The ending "_kiq" of the control's name leads to the definition "cbo_kiq". Its parts are
    // divided by "#": the statement, stored column 2, two columns, and the widths 150 and 0.
    auto *c = add(new xquicknumcombobox(QStringLiteral("cboKind_kiq")));
    EXPECT_EQ(c->storedcolumn, 2);
    EXPECT_EQ(c->ncolumncount, 2);
    EXPECT_EQ(c->columnwidths, (QList<int>{150, 0}));
    // A cursor name fixed in the definition would be shared by two controls using it, so each
    // needs a name of its own.
    EXPECT_NE(c->ccursor, QStringLiteral("curfest"));
    EXPECT_EQ(c->cnumfield, QStringLiteral("kind.kindnr"));
    EXPECT_EQ(c->cnumtag, QStringLiteral("ikindnr"));
    ASSERT_EQ(c->count(), 5);

    enter(c);
    typeKeys(c, QStringLiteral("12"));
    // While typing, the number stays as typed and no name is shown yet; the lookup follows on
    // leaving and turns 12 into Mütze.
    EXPECT_EQ(c->lineEdit()->text(), QStringLiteral("12"));
    EXPECT_EQ(c->csearchnum, QStringLiteral("12"));
    EXPECT_TRUE(form->leditaction);
    leave();
    EXPECT_EQ(c->currentText(), QStringLiteral("Mütze"));
    EXPECT_EQ(c->value().toString(), QStringLiteral("12"));
    EXPECT_TRUE(c->csearchnum.isEmpty());

    // A letter first means a name; a further digit then continues the name.
    enter(c);
    c->lineEdit()->clear();
    typeKeys(c, QStringLiteral("mü"));
    EXPECT_EQ(c->currentText(), QStringLiteral("Müller"));
    // No name starts with "müq", so the key is dropped and the search stays at "mü".
    typeKeys(c, QStringLiteral("q"));
    EXPECT_EQ(c->csearchstring, QStringLiteral("mü"));
    EXPECT_TRUE(c->csearchnum.isEmpty());
    leave();
    EXPECT_EQ(c->currentText(), QStringLiteral("Müller"));
    // Both Müllers fit the text; the one with number 5 is taken.
    EXPECT_EQ(c->value().toString(), QStringLiteral("5"));

    // The second Müller picked from the list stays picked on leaving.
    enter(c);
    const int second = c->findData(QStringLiteral("20"));
    ASSERT_GE(second, 0);
    c->setCurrentIndex(second);
    // setCurrentIndex() called from code does not emit activated(), so the signal is sent by hand
    // as a user's choice would send it. If leaving searched by the shown name again, the value
    // would fall back to 5.
    Q_EMIT c->activated(second);
    leave();
    EXPECT_EQ(c->value().toString(), QStringLiteral("20"));

    // A number no row has empties the display.
    enter(c);
    c->lineEdit()->clear();
    typeKeys(c, QStringLiteral("99"));
    leave();
    EXPECT_EQ(c->lineEdit()->text(), QString());
    EXPECT_EQ(c->value().toString(), QString());
}

TEST_F(QuickCombosTest, NumberComboProtocol)
{
    auto *c = add(new xquicknumcombobox(QStringLiteral("cboKind"), kByNumber));
    // The control is mandatory from here on, which the validation check further down relies on.
    c->must(true);
    // A text only shortened or emptied counts as unchanged.
    const struct
    {
        const char *old, *now;
        bool changed;
    } cases[] = {
        {"Müller", "Mül", false}, {"Müller", "", false}, {"Müller", "Meier", true}, {"", "Meier", true}};
    for (const auto &k : cases) {
        // Old value and text are set directly, without typing, so valuechanged() is tested by
        // itself: "Mül" is a beginning of "Müller" and counts as unchanged, "Meier" is not.
        c->oldvalue = Value(QString::fromUtf8(k.old));
        c->lineEdit()->setText(QString::fromUtf8(k.now));
        EXPECT_EQ(c->valuechanged(), k.changed) << k.old << " -> " << k.now;
    }
    // Leaving paints white also for a mandatory field.
    enter(c);
    leave();
    EXPECT_EQ(c->palette().color(QPalette::Base), QColor(255, 255, 255));
    // The white background is display alone: the form's validation still stops at this control.
    EXPECT_EQ(form->validatecontrol(), c);

    // The statement is data: anything but one select over tables is refused.
    prompter.expectMessage(QStringLiteral("ungültig"));
    // The refused statement is never run: the message appears, the list stays empty and the table
    // is still there.
    auto *bad = add(new xquicknumcombobox(QStringLiteral("cboBoese"),
                                          QStringLiteral("select name from %d\\kind; drop table kind")));
    EXPECT_EQ(bad->count(), 0);
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
    EXPECT_TRUE(db().tableExists(QStringLiteral("kind")));
}

// The filter variants read their field from the control's name. After "cbo" comes the type letter,
// then the table alias, then the field up to the underscore: "cboNkKindnr_kiq" gives type N and
// "k.Kindnr", "cboCkName" gives type C and "k.Name".
TEST_F(QuickCombosTest, CriterionWidgetsFilterTheirFieldWhenSet)
{
    SetPDef(QStringLiteral("cbo_kiq"), QStringLiteral("cbo"),
            QStringLiteral("select k.name, k.kindnr from %d\\kind k#2"));
    auto *num = add(new xsquicknumcombobox(QStringLiteral("cboNkKindnr_kiq")));
    EXPECT_EQ(num->criterion()->cwherefield, QStringLiteral("k.Kindnr"));
    EXPECT_EQ(num->criterion()->cwherefieldtype, QStringLiteral("N"));
    auto *plain = add(new xsquicknumcombobox(QStringLiteral("cboKi"), kByNumber));
    EXPECT_EQ(plain->criterion()->cwherefieldtype, QStringLiteral("C")); // the default

    xdatareader sql;
    // The table must carry the alias k in this reader, because the condition refers to "k.Kindnr".
    sql.setfromfields(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.name"));
    // setwhere() reports whether it added a condition, so an empty control can be told from one
    // that filters.
    EXPECT_FALSE(num->setwhere(sql)); // empty: nothing added
    EXPECT_TRUE(sql.getwherestr().isEmpty());
    // The value is the stored number, not the name; the display follows from the row found for it.
    num->setValue(Value(QStringLiteral("12")));
    EXPECT_EQ(num->currentText(), QStringLiteral("Mütze"));
    EXPECT_TRUE(num->setwhere(sql));
    EXPECT_TRUE(sql.getwherestr().contains(QStringLiteral("k.Kindnr")));
    ASSERT_TRUE(sql.read(QStringLiteral("curtreffer")));
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curtreffer")), 1);
    num->reset();
    EXPECT_EQ(num->lineEdit()->text(), QString());
    EXPECT_TRUE(num->criterion()->isEmpty());

    auto *q = add(new xsquickcombobox(QStringLiteral("cboCkName"), kByNumber));
    EXPECT_EQ(q->criterion()->cwherefield, QStringLiteral("k.Name"));
    enter(q);
    typeKeys(q, QStringLiteral("mü"));
    leave();
    // A fresh reader is needed, as the first one still holds the condition on the number.
    xdatareader sql2;
    sql2.setfromfields(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.name"));
    EXPECT_TRUE(q->setwhere(sql2));
    ASSERT_TRUE(sql2.read(QStringLiteral("curtreffer")));
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curtreffer")), 2); // both named Müller

    auto *s = add(new xscombobox(QStringLiteral("cboNaGrunr_gr")));
    // The first row has an empty key and stands for no choice; selecting it adds no condition.
    // That is why the same reader can be used again for the second row.
    s->setRows({{Value(QString()), QString()}, {Value(QStringLiteral("2")), QStringLiteral("Bären")}});
    EXPECT_EQ(s->criterion()->cwherefield, QStringLiteral("a.Grunr"));
    xdatareader sql3;
    sql3.setfromfields(QStringLiteral("ki"), QStringLiteral("%d\\kind a"), QStringLiteral("a.name"));
    s->setCurrentIndex(0);
    EXPECT_FALSE(s->setwhere(sql3));
    s->setCurrentIndex(1);
    EXPECT_TRUE(s->setwhere(sql3));
    ASSERT_TRUE(sql3.read(QStringLiteral("curtreffer")));
    EXPECT_EQ(cursor::count(db(), QStringLiteral("curtreffer")), 3); // Maier, Mütze, Müller (Eva)
}

// Replaces the machine's printers with two fixed ones, HP LaserJet being the default, so row
// numbers and names are the same on any computer.
class PrinterComboTest : public QuickCombosTest
{
protected:
    void SetUp() override
    {
        QuickCombosTest::SetUp();
        uiHooks().printerSource = [] {
            return PrinterList{{QStringLiteral("HP LaserJet"), QStringLiteral("\\\\server\\Kyocera")},
                               QStringLiteral("HP LaserJet")};
        };
        // The current printer is read through a free function and not through a control, so it is
        // emptied here to keep one test's choice out of the next.
        setCurrentPrinter(QString());
        // The ini file lies in the test's own directory, so remembered choices do not reach a real
        // installation.
        sysini.cinifilename = dir.path() + QStringLiteral("/system/diva.ini");
    }
    xprofile sysini{QStringLiteral("sysini")};
};

TEST_F(PrinterComboTest, ListAndDefaultPrinterRow)
{
    auto *c = add(new xcomboprinters(QStringLiteral("cboDrucker")));
    // Two rows precede the printers: a blank one and "Standarddrucker". The printers therefore
    // stand at rows 2 and 3.
    ASSERT_EQ(c->count(), 4);
    EXPECT_EQ(c->itemText(0), QStringLiteral(" "));
    EXPECT_EQ(c->itemText(1), QStringLiteral("Standarddrucker"));
    EXPECT_EQ(c->itemText(3), QStringLiteral("\\\\server\\Kyocera")); // backslashes shown
    EXPECT_EQ(c->cstdprinter, QStringLiteral("HP LaserJet"));
    // Blanks around a name are ignored, so " HP LaserJet " finds row 2. The word for the default
    // printer, an empty name and an unknown one all end at row 0.
    const struct
    {
        const char *name;
        int row;
    } cases[] = {
        {"\\\\server\\Kyocera", 3}, {" HP LaserJet ", 2}, {"Standarddrucker", 0}, {"", 0}, {"Weg", 0}};
    for (const auto &k : cases) {
        c->setvalue(QString::fromUtf8(k.name));
        EXPECT_EQ(c->currentIndex(), k.row) << k.name;
    }

    // The print dialog's combo: an empty report printer is the default row, read back as "".
    auto *d = add(new xcomboprinters(QStringLiteral("cboDruckerDlg"), true));
    EXPECT_EQ(d->itemText(0), QStringLiteral("HP LaserJet (Standard)"));
    d->setvalue(QString());
    EXPECT_EQ(d->currentIndex(), 0);
    EXPECT_EQ(d->getvalue(), QString());
    d->setprinter();
    EXPECT_EQ(currentPrinter(), QStringLiteral("HP LaserJet"));
    d->setvalue(QStringLiteral("\\\\server\\Kyocera"));
    EXPECT_EQ(d->getvalue(), QStringLiteral("\\\\server\\Kyocera"));
}

TEST_F(PrinterComboTest, ChoiceIsRememberedInTheSystemIni)
{
    // The setting says where the choice is kept: section StdDrucker, key Rechnung, empty unless
    // set.
    const SettingDef rechnung = setting("cboRechnung", SettingStore::System, "StdDrucker", "Rechnung",
                                        "Drucker der Rechnung", SettingType::Text, "");
    auto *c = add(new xcomboprinters(QStringLiteral("cboDrucker"), false, rechnung));
    c->ini = &sysini;
    // The ini file must be assigned before start(), which reads the remembered printer; nothing is
    // stored yet, so row 0 is shown.
    c->start();
    EXPECT_EQ(c->currentIndex(), 0);
    c->setvalue(QStringLiteral("\\\\server\\Kyocera"));
    // setprinter() does two things here: it makes the chosen printer current and writes its name
    // to the ini file.
    c->setprinter();
    EXPECT_EQ(currentPrinter(), QStringLiteral("\\\\server\\Kyocera"));
    EXPECT_EQ(iniGet(sysini, QStringLiteral("StdDrucker"), QStringLiteral("Rechnung")),
              QStringLiteral("\\\\server\\Kyocera"));

    // A second control with the same setting shows that the choice comes back from the ini file
    // and not from the first control.
    auto *again = add(new xcomboprinters(QStringLiteral("cboDrucker2"), false, rechnung));
    again->ini = &sysini;
    again->start();
    EXPECT_EQ(again->currentText(), QStringLiteral("\\\\server\\Kyocera"));

    // "Standarddrucker" selects row 1, the default printer, remembered as an empty name.
    again->setvalue(QStringLiteral("Standarddrucker"));
    EXPECT_EQ(again->currentIndex(), 0);
    again->setprinter();
    EXPECT_EQ(currentPrinter(), QStringLiteral("HP LaserJet"));
    // The default is remembered as an empty text and not as "HP LaserJet".
    EXPECT_EQ(iniGet(sysini, QStringLiteral("StdDrucker"), QStringLiteral("Rechnung")), QString());
    // The row "Standarddrucker" chosen from the list is the default printer too.
    again->setCurrentIndex(1);
    // The text of this row is not a printer's name, so setprinter() has to translate it into the
    // default printer.
    again->setprinter();
    EXPECT_EQ(currentPrinter(), QStringLiteral("HP LaserJet"));
    again->setstdprinter();
    EXPECT_EQ(currentPrinter(), QStringLiteral("HP LaserJet"));
}
