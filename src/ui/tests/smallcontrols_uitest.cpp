// The small controls driven as a user works them: day and month, colour, renamed
// labels, large button, note button, currency switch, the letter schema and the fee
// toolbar.

#include "app/xcolors.h"
#include "data/pdef.h"
#include "data/record.h"
#include "data/services_tables.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/daymonth.h"
#include "ui/forms/feetoolbar.h"
#include "ui/forms/letterschema.h"
#include "ui/forms/smallcontrols.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace kita::test {
namespace {

TEST(DayMonth, ReadsDayAndMonthWithOrWithoutAPoint)
{
    const struct
    {
        // Without a point the last two digits are the month: "312" is 3 and 12, "2412" is 24 and
        // 12.
        const char *entry;
        bool ok;
        int day, month;
    } cases[] = {
        {"5.7", true, 5, 7},      {"05.07.", true, 5, 7}, {"2412", true, 24, 12}, {"312", true, 3, 12},
        {"31.2", true, 31, 2}, // the month's length is not tested
        {"13.13", false, 13, 13}, {"0.5", false, 0, 5},   {"", false, 0, 0},      {"ab", false, 0, 0},
    };
    for (const auto &c : cases) {
        // Starting at -1 shows that both results are written even when the entry is refused:
        // "13.13" returns false with 13 and 13, "ab" returns false with 0 and 0.
        int d = -1, m = -1;
        EXPECT_EQ(parseDayMonth(QString::fromLatin1(c.entry), &d, &m), c.ok) << c.entry;
        EXPECT_EQ(d, c.day) << c.entry;
        EXPECT_EQ(m, c.month) << c.entry;
    }
}

// A record with a single text field, enough for the setds and getds of one control without a table
// behind it. The value is read as UTF-8, the field name as Latin-1.
Record recordOf(const char *field, const char *value)
{
    auto def = QSharedPointer<BoTableDef>::create();
    BoField b;
    b.name = QString::fromLatin1(field);
    b.type = u'C';
    b.width = 250;
    def->append(b);
    Record r(def);
    r.set(b.name, Value(QString::fromUtf8(value)));
    return r;
}

class SmallControls : public ClientFixture
{
protected:
    SmallControls() : ClientFixture(ClientSetup().client(QStringLiteral("K1"), 1).systemTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerServiceTables();
        ASSERT_TRUE(createServiceTables(db()));
    }
    // Puts the control on a live form with a second box beside it, so that typeInto can leave the
    // control and clicks can mark the form as edited. The form takes one layout, so a test places
    // one control.
    void place(QWidget *w)
    {
        auto *lay = new QVBoxLayout(&form);
        lay->addWidget(w);
        lay->addWidget(new xtextbox(QStringLiteral("txtOther"), &form));
        form.resize(320, 120);
        form.afterforminit();
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    xform form;
};

TEST_F(SmallControls, DayAndMonthShownWithPointsAndStoredAsFourDigits)
{
    auto *box = new xtxtttmm(QStringLiteral("txtNamenstag"), &form);
    place(box);
    // Leaving the box pads day and month and adds the points: "5.7" becomes "05.07.".
    typeInto(box, QStringLiteral("5.7"));
    EXPECT_EQ(box->text(), QStringLiteral("05.07."));
    Record r = recordOf("namenstag", "");
    // getds writes from the control to the record, setds goes the other way. The field follows
    // from the control's name: "txtNamenstag" without "txt" is "namenstag".
    box->getds(QStringLiteral("ad"), r);
    EXPECT_EQ(r.value(QStringLiteral("namenstag")).toString(), QStringLiteral("0507"));
    // Left with no day and month, the entry is refused and stays for the user to mend;
    // the field keeps its value.
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine gültige Kombination aus Tag und Monat ein!"));
    typeInto(box, QStringLiteral("13.13"));
    EXPECT_EQ(box->text(), QStringLiteral("13.13"));
    // With an invalid entry getds does not touch the record, so the "0507" from before survives,
    // and getvalue() reports empty.
    box->getds(QStringLiteral("ad"), r);
    EXPECT_EQ(r.value(QStringLiteral("namenstag")).toString(), QStringLiteral("0507"));
    EXPECT_EQ(box->getvalue(), QString());
    // setText alone does not leave the box, so the check is called directly here. It raises the
    // message again, returns false and does not alter the text.
    box->setText(QStringLiteral("13.13"));
    prompter.expectMessage(QStringLiteral("Bitte geben Sie eine gültige Kombination aus Tag und Monat ein!"));
    EXPECT_FALSE(box->validatedaymonth(box->text(), true));
    EXPECT_EQ(box->text(), QStringLiteral("13.13"));
    Record stored = recordOf("namenstag", "2412");
    box->setds(QStringLiteral("ad"), stored);
    EXPECT_EQ(box->text(), QStringLiteral("24.12."));
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(SmallControls, ColourFieldTakesTheDialogsColourAndWhiteIsNone)
{
    QList<Value> asked;
    Value answer;
    // Stands in for the colour dialog: it notes the parameters and returns no form, which the
    // control must treat as no choice made.
    formFactory().add(QStringLiteral("frmSelectBackColor"), [&](const QList<Value> &p) -> ManagedForm * {
        asked = p;
        return nullptr;
    });
    auto *colour = new xtxtcolor(QStringLiteral("txtFarbe"), &form, QStringLiteral("Farbe für Dienstplan"));
    place(colour);
    EXPECT_EQ(colour->getcolor(), 0);
    colour->setcolor(rgbcolor(200, 100, 50));
    EXPECT_EQ(colour->palette().color(QPalette::Window), QColor(200, 100, 50));
    // Red counts once, green 256 times and blue 65536 times: 200 + 25600 + 3276800 = 3302600.
    EXPECT_EQ(colour->getcolor(), 200 + 256 * 100 + 65536 * 50);
    // 0 means no colour and is painted white, so a black field cannot be told from an unset one by
    // its number.
    colour->setcolor(0);
    EXPECT_EQ(colour->palette().color(QPalette::Window), QColor(Qt::white));
    QTest::mouseClick(colour->Label1, Qt::LeftButton);
    // ASSERT and not EXPECT, because asked[0] is read next and must exist. The dialog is handed
    // the current colour as its only parameter.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].toInt(), 0);
    EXPECT_FALSE(form.leditaction); // no colour came back: nothing changes
}

TEST_F(SmallControls, RenamedLabelsAreKeptPerClientGroup)
{
    xvarlabel first(QStringLiteral("lblAdVar1"));
    EXPECT_EQ(first.text(), QStringLiteral("Text"));
    // The name is kept under the label's own name without "lbl" and in lower case: "lblAdVar1"
    // becomes "advar1".
    EXPECT_EQ(GetPDef(QStringLiteral("advar1"), QStringLiteral("lbl"), true), QStringLiteral("Text"));
    first.show();
    // The second argument is the answer typed into the input box; it must be set before the double
    // click that asks for it.
    prompter.expectInput(QStringLiteral("Geben Sie die neue Bezeichnung für das Feld ein!"),
                         QStringLiteral("Allergien"));
    QTest::mouseDClick(&first, Qt::LeftButton);
    EXPECT_EQ(first.text(), QStringLiteral("Allergien"));
    prompter.expectInput(QStringLiteral("Geben Sie die neue Bezeichnung für das Feld ein!"), QString());
    QTest::mouseDClick(&first, Qt::LeftButton); // an empty name keeps the old one
    EXPECT_EQ(first.text(), QStringLiteral("Allergien"));
    // A label built later reads the stored name, so the new name lives in the settings and not
    // just in the first label. getVarFieldName() finds the same text without a label.
    xvarlabel again(QStringLiteral("lblAdVar1"));
    EXPECT_EQ(again.text(), QStringLiteral("Allergien"));
    EXPECT_EQ(getVarFieldName(QStringLiteral("advar1")), QStringLiteral("Allergien"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.pending().join(u'\n').toStdString();
}

TEST_F(SmallControls, NoteButtonEditsTheNoteAndShowsWhetherItIsFilled)
{
    QString title;
    // Replaces the editor window. The text comes by reference and is changed in place; returning
    // true stands for OK.
    uiHooks().memoBoxEditor = [&](const QString &t, QString &text) {
        title = t;
        text = QStringLiteral("  Allergie gegen Nüsse \r\n\t");
        return true;
    };
    auto *note = new xnotebutton(QStringLiteral("cmdNotiz"), &form);
    place(note);
    Record r = recordOf("notiz", "");
    note->setds(QString(), r);
    // ison() tells whether there is a note: off for the empty record, on after the edit, before
    // anything is written back.
    EXPECT_FALSE(note->ison());
    QTest::mouseClick(note, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Notiz"));
    EXPECT_TRUE(note->ison());
    EXPECT_TRUE(form.leditaction);
    // Blanks and line ends around the note are cut off before storing: "  Allergie gegen Nüsse
    // \r\n\t" arrives without them.
    note->getds(QString(), r);
    EXPECT_EQ(r.value(QStringLiteral("notiz")).toString(), QStringLiteral("Allergie gegen Nüsse"));
}

TEST_F(SmallControls, CurrencySwitchAndLargeButton)
{
    auto *money = new xdmeurobutton(QStringLiteral("cmdWaehrung"), &form);
    place(money);
    // An empty value counts as DM and is given back as one blank, not as an empty string; EURO is
    // "1". A click on the label switches over and marks the form as edited.
    money->setvalue(QString());
    EXPECT_EQ(money->Label->text(), QStringLiteral("DM"));
    EXPECT_EQ(money->getvalue(), QStringLiteral(" "));
    QTest::mouseClick(money->Label, Qt::LeftButton);
    EXPECT_EQ(money->getvalue(), QStringLiteral("1"));
    EXPECT_EQ(money->Label->text(), QStringLiteral("EURO"));
    EXPECT_TRUE(form.leditaction);

    xcontainerbutton big(QStringLiteral("cntImport"));
    big.resize(200, 60);
    big.setcaption(QStringLiteral("Alle Kinder übernehmen"));
    // A hidden widget gets its resize event only when shown, so the label's width is right from
    // here on: 200 - 18 = 182.
    big.show();
    int clicks = 0;
    QObject::connect(&big, &xcontainerbutton::clicked, [&] { ++clicks; });
    EXPECT_EQ(big.label->width(), 200 - 18);
    QEvent enter(QEvent::Enter);
    // The label lies over the button and receives the mouse in its place, so the event goes to the
    // label and the button has to react to it with the darker colour and the thicker frame.
    QApplication::sendEvent(big.label, &enter);
    EXPECT_EQ(big.palette().color(QPalette::Window), QColor(188, 188, 188));
    EXPECT_EQ(big.lineWidth(), 2);
    QTest::mouseClick(big.label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    big.hover(false);
    EXPECT_EQ(big.lineWidth(), 1);
}

TEST(LetterSchema, AreasStayOnThePageAndOneIsHighlighted)
{
    xllletterschema page;
    // With 210 by 297 pixels one pixel stands for one millimetre of an A4 page, which makes areas
    // and geometry directly comparable.
    page.resize(210, 297);
    page.activate(QStringLiteral("content"));
    renderPng(&page, QStringLiteral("xllletterschema"));
    const struct
    {
        const char *area;
        int left, top, width, height;
        // The area expected after clipping. Positions count from 1, so a logo at 200 has 210 - 200
        // + 1 = 11 left in width, and a footer at 290 has 297 - 290 + 1 = 8 in height. A start
        // beyond the page is moved to its last millimetre, with size 1 by 1.
        QRect mm;
    } cases[] = {
        {"logo", 200, 10, 50, 20, QRect(200, 10, 11, 20)}, // ends on the page
        {"kopf", 10, -5, 0, 30, QRect(10, 1, 1, 30)},      // at least 1 wide and at top 1
        {"fuss", 20, 290, 170, 40, QRect(20, 290, 170, 8)},
        {"content", 300, 400, 10, 10, QRect(210, 297, 1, 1)},
    };
    for (const auto &c : cases) {
        page.refreshelement(QString::fromLatin1(c.area), c.left, c.top, c.width, c.height);
        EXPECT_EQ(page.area(QString::fromLatin1(c.area)), c.mm) << c.area;
    }
    const QRect before = page.area(QStringLiteral("kopfinfo"));
    page.refreshelement(QStringLiteral("Kopfinfo"), 5, 5, 5, 5); // names compare exactly
    EXPECT_EQ(page.area(QStringLiteral("kopfinfo")), before);
    // The logo's area from the loop starts at 200 and 10; widget coordinates count from 0, hence
    // 199 and 9.
    EXPECT_EQ(page.rectangle(QStringLiteral("logo"))->geometry(), QRect(199, 9, 11, 20));

    page.activate(QStringLiteral("logo"));
    EXPECT_TRUE(page.rectangle(QStringLiteral("logo"))->styleSheet().contains(QStringLiteral("#c8c8c8")));
    page.activate(QStringLiteral("Logo")); // nothing highlighted
    // Highlighted once more, so that deactivate() has something to take back and the change to the
    // normal colour can be seen.
    page.activate(QStringLiteral("logo"));
    page.deactivate(QStringLiteral("logo"));
    EXPECT_TRUE(page.rectangle(QStringLiteral("logo"))->styleSheet().contains(QStringLiteral("#ffdddd")));
}

TEST(FeeToolbar, ItsButtonsOpenTheirFormsUnlessAModalFormRuns)
{
    ScopedHooks hooks;
    ScriptedPrompter prompter;
    // There is no fixture here, so hooks and prompter are set up by hand. The prompter is declared
    // before the object that points to it and is therefore destroyed after it.
    ScopedPrompter scoped{&prompter};
    QStringList opened;
    // name is captured by value because it changes with each pass; opened by reference, so that
    // all three forms write to one list.
    for (const char *name : {"assBeitragserhebung", "dsfZahlungen", "frmAbrechnung"})
        formFactory().add(QString::fromLatin1(name), [&opened, name](const QList<Value> &) -> ManagedForm * {
            opened << QString::fromLatin1(name);
            return nullptr;
        });
    xextdtoolbar bar;
    bar.show();
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Beiträge und Abrechnung"));
    EXPECT_EQ(bar.button(QStringLiteral("cmdAbrechnung"))->toolTip(), QStringLiteral("Zuschussabrechnung"));
    for (const char *b : {"cmdBeitragserhebung", "cmdZahlungsverkehr", "cmdAbrechnung"})
        QTest::mouseClick(bar.button(QString::fromLatin1(b)), Qt::LeftButton);
    EXPECT_EQ(opened, (QStringList{"assBeitragserhebung", "dsfZahlungen", "frmAbrechnung"}));
    QDialog modal;
    // exec() blocks, so the click is queued beforehand and runs inside the dialog's own event
    // loop, while it is modal. reject() ends that loop; without it exec() would not return.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(bar.button(QStringLiteral("cmdZahlungsverkehr")), Qt::LeftButton);
        modal.reject();
    });
    modal.exec();
    // Still the three from before: the click during the modal dialog opened nothing.
    EXPECT_EQ(opened.size(), 3);
    bar.showcaptions(true);
    EXPECT_EQ(bar.button(QStringLiteral("cmdBeitragserhebung"))->text(), QStringLiteral("Beitragserhebung"));
}

} // namespace
} // namespace kita::test
