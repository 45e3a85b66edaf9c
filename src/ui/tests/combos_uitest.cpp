/*
 * Drives the combo boxes with key events, focus changes and direct calls, then checks the shown
 * text, the stored value and the number of rows. A test builds its widgets inside a form that also
 * holds a plain line edit; leave() moves the focus there, so a test can see what a box makes of
 * typed text once it loses the focus. Values travel either straight through setValue() and
 * value(), or between a box and a Record through setds() and getds(). Messages a box is to raise
 * are announced to the prompter before that box is built, and options or today's date are set
 * before the box that uses them.
 */
#include "controlhost.h"
#include "selectfixture.h"
#include "ui/forms/combos.h"
#include "ui/forms/xform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// Builds a Record from pairs of field name and type letter. No field gets a value here, so a test
// sets what it needs with set() before handing the record to setds(). Every field gets the width
// 10, enough for the short codes used below.
Record makeRecord(const QList<QPair<QString, QChar>> &fields)
{
    auto def = QSharedPointer<BoTableDef>::create();
    for (const auto &f : fields) {
        BoField b;
        b.name = f.first;
        b.type = f.second;
        b.width = 10;
        def->append(b);
    }
    return Record(def);
}

} // namespace

// Bases are destroyed in reverse order, so the ControlHost part, with the form and the widgets in
// it, goes before the SelectFixture part.
class CombosTest : public kita::test::SelectFixture, public kita::test::ControlHost
{
protected:
    // The override replaces the base version, so that one must be called by name. makeForm() has
    // to run before the first add(), which uses the form and its layout without checking them.
    void SetUp() override
    {
        SelectFixture::SetUp();
        makeForm();
    }
};

TEST_F(CombosTest, ValueComboPicksByOneLetterCode)
{
    // The list alternates display text and code: "weiblich,w" is one row that shows "weiblich" and
    // has the value "w".
    auto *c = add(new xvaluecombobox(QStringLiteral("cboGeschlecht"),
                                     QStringLiteral("männlich,m,weiblich,w,divers,d,ohne Angabe,o")));
    c->setFocus();
    QTest::keyClick(c, Qt::Key_W);
    EXPECT_EQ(c->currentText(), QStringLiteral("weiblich"));
    EXPECT_EQ(c->getvalue(), QStringLiteral("w"));
    EXPECT_TRUE(form->leditaction);
    // The second key starts a new choice and does not extend the first: after "w", an "o" selects
    // the row with the code "o".
    QTest::keyClicks(c, QStringLiteral("o"));
    EXPECT_EQ(c->getvalue(), QStringLiteral("o"));
    EXPECT_TRUE(c->setvalue(QStringLiteral("d")));
    EXPECT_EQ(c->currentText(), QStringLiteral("divers"));
    // Blanks around the text are ignored but case is not. The refused "Männlich" leaves the row
    // chosen before it, so the value is still "m".
    EXPECT_TRUE(setbydisplayvalue(c, QStringLiteral(" männlich ")));
    EXPECT_FALSE(setbydisplayvalue(c, QStringLiteral("Männlich")));
    EXPECT_EQ(c->getvalue(), QStringLiteral("m"));
}

TEST_F(CombosTest, UniversalComboTypeAheadAlternateColumnAndRecord)
{
    // Family status: display text, code; the code may be typed instead (alternate column 2).
    auto *c = add(new xuniversalcombobox(QStringLiteral("cbo_ad_famstand_fs")));
    // The parts of the name between underscores configure the box: "ad" is the data id, "famstand"
    // the field, and "fs" the key of the definition that supplies the rows.
    EXPECT_EQ(c->cdsid(), QStringLiteral("ad"));
    EXPECT_EQ(c->cdsfield, QStringLiteral("famstand"));
    ASSERT_EQ(c->count(), 6);
    EXPECT_EQ(c->itemText(0), QStringLiteral("eingetragene Lebenspartnerschaft")); // sorted
    c->setFocus();
    // Typed letters add up to one search text: "ver" stops at "verheiratet", the first match in
    // sorted order, and the next "w" makes it "verw", which only fits "verwitwet".
    QTest::keyClicks(c, QStringLiteral("ver"));
    EXPECT_EQ(c->currentText(), QStringLiteral("verheiratet"));
    QTest::keyClicks(c, QStringLiteral("w"));
    EXPECT_EQ(c->currentText(), QStringLiteral("verwitwet"));
    QTest::keyClick(c, Qt::Key_Backspace);
    EXPECT_EQ(c->currentText(), QStringLiteral("verheiratet")); // searched again with "ver"
    QTest::keyClicks(c, QStringLiteral("x"));
    // With no matching row the selection is dropped at once, but the typed text stays visible
    // until the focus leaves.
    EXPECT_EQ(c->currentIndex(), -1);
    EXPECT_EQ(c->lineEdit()->text(), QStringLiteral("verx"));
    leave();
    EXPECT_EQ(c->lineEdit()->text(), QString()); // never a text outside the list
    EXPECT_EQ(c->value().toString(), QString());

    c->setFocus();
    // No display text begins with "3", so the match comes from the code column; after leaving, the
    // box shows the row's text, not the code.
    QTest::keyClicks(c, QStringLiteral("3"));
    leave();
    EXPECT_EQ(c->currentText(), QStringLiteral("geschieden"));

    Record r = makeRecord({{QStringLiteral("famstand"), u'C'}, {QStringLiteral("name"), u'C'}});
    r.set(QStringLiteral("famstand"), Value(QStringLiteral("2")));
    c->setds(QStringLiteral("ad"), r);
    EXPECT_EQ(c->currentText(), QStringLiteral("verheiratet"));
    // getds() writes the code of the chosen row, so choosing "ledig" puts "1" into the record.
    c->setCurrentIndex(c->findText(QStringLiteral("ledig")));
    c->getds(QStringLiteral("ad"), r);
    EXPECT_EQ(r.value(QStringLiteral("famstand")).toString(), QStringLiteral("1"));

    // A stored code no row has shows nothing and is written back unchanged.
    r.set(QStringLiteral("famstand"), Value(QStringLiteral("9")));
    c->setds(QStringLiteral("ad"), r);
    EXPECT_EQ(c->lineEdit()->text(), QString());
    // Merely passing through the box must not wipe a code it cannot show.
    c->setFocus();
    leave();
    // The record is spoiled with "x" first, so the "9" found afterwards can only have been written
    // by getds().
    r.set(QStringLiteral("famstand"), Value(QStringLiteral("x")));
    c->getds(QStringLiteral("ad"), r);
    EXPECT_EQ(r.value(QStringLiteral("famstand")).toString(), QStringLiteral("9"));
}

TEST_F(CombosTest, UniversalComboOverTableNumericFieldAndMissingDefinition)
{
    auto *c = add(new xuniversalcombobox(QStringLiteral("cbo_ki_grunr_gr")));
    ASSERT_EQ(c->count(), 2);
    Record r = makeRecord({{QStringLiteral("grunr"), u'I'}});
    r.set(QStringLiteral("grunr"), Value(qint64(2)));
    c->setds(QStringLiteral("ki"), r);
    EXPECT_EQ(c->currentText(), QStringLiteral("Bären"));
    // After a new entry the screen fills again; the value stays.
    addGroup(3, QStringLiteral("Adler"));
    EXPECT_TRUE(c->fill(QStringLiteral("gr")));
    EXPECT_EQ(c->count(), 3);
    EXPECT_EQ(c->currentText(), QStringLiteral("Bären"));
    // No group has the number 0, so the box shows nothing, and the numeric field gets its 0 back.
    r.set(QStringLiteral("grunr"), Value(qint64(0)));
    c->setds(QStringLiteral("ki"), r);
    EXPECT_EQ(c->lineEdit()->text(), QString());
    c->getds(QStringLiteral("ki"), r);
    EXPECT_EQ(r.value(QStringLiteral("grunr")).toInt(), 0);

    // The expectation must stand before the box is built, because the message comes while it is
    // being set up. The box itself still exists, with no rows.
    prompter.expectMessage(QStringLiteral("Die Combobox cboNichts_zz ist nicht definiert!"));
    auto *missing = add(new xuniversalcombobox(QStringLiteral("cboNichts_zz")));
    EXPECT_EQ(missing->count(), 0);
}

TEST_F(CombosTest, UnsortedUniversalComboKeepsTheDefinitionsOrder)
{
    const QString def = comboDefinitionText(QStringLiteral("fs"));
    // The definition is handed in as text, so the name needs no key part; the last argument
    // switches sorting off.
    auto *c = add(new xuniversalcombobox(QStringLiteral("cboItems"), nullptr, def, false));
    ASSERT_EQ(c->count(), 6);
    EXPECT_EQ(c->itemText(0), QStringLiteral("ledig"));
    EXPECT_TRUE(c->fill(QStringLiteral("fs"))); // the refill keeps the order too
    EXPECT_EQ(c->itemText(0), QStringLiteral("ledig"));
    EXPECT_EQ(c->itemText(5), QStringLiteral("eingetragene Lebenspartnerschaft"));
}

TEST_F(CombosTest, FreeTextCombosKeepTypedTextsExactly)
{
    auto *t = add(new xvarcombobox(QStringLiteral("cboTitel"), nullptr, QStringLiteral("adrtitel")));
    EXPECT_EQ(t->count(), 5); // blank row and the four titles
    // A bound title that is only the beginning of a row is kept as it is.
    t->setValue(Value(QStringLiteral("Dr")));
    EXPECT_EQ(t->value().toString(), QStringLiteral("Dr"));
    EXPECT_EQ(t->count(), 6);
    // "Dr. med." is one of the defined titles, so the row added for "Dr" goes and the count falls
    // from 6 back to 5.
    t->setValue(Value(QStringLiteral("Dr. med.")));
    EXPECT_EQ(t->count(), 5);
    t->setFocus();
    // Selecting all makes the keys replace the bound title; otherwise they would be typed into it.
    t->lineEdit()->selectAll();
    QTest::keyClicks(t, QStringLiteral("Dipl.-Ing."));
    leave();
    EXPECT_EQ(t->value().toString(), QStringLiteral("Dipl.-Ing."));
    EXPECT_EQ(t->count(), 6);
    EXPECT_TRUE(form->leditaction);
    t->refresh(); // the added row stays only as the bound value
    EXPECT_EQ(t->count(), 6);
    // The empty value is covered by the blank row, so no extra row is needed.
    t->setValue(Value(QString()));
    EXPECT_EQ(t->count(), 5);

    // Without a list name the box looks for one called like itself less the "cbo", and the message
    // names that.
    prompter.expectMessage(QStringLiteral("Die Liste 'Unbekannt' ist nicht definiert!"));
    auto *u = add(new xvarcombobox(QStringLiteral("cboUnbekannt")));
    EXPECT_EQ(u->count(), 1);

    auto *l = add(new xlookupcombobox(QStringLiteral("cboGruppe"), QStringLiteral("gr"),
                                      QStringLiteral("%d\\gruppe"), QStringLiteral("bez")));
    EXPECT_EQ(l->count(), 3);
    EXPECT_EQ(l->itemText(1), QStringLiteral("Bären"));
}

TEST_F(CombosTest, TimeComboWithoutTimesTakesTheOpeningHours)
{
    auto *d = add(new xtimecombobox(QStringLiteral("cboZeitBis")));
    EXPECT_EQ(d->itemText(1), QStringLiteral("06:00"));
    EXPECT_EQ(d->itemText(d->count() - 1), QStringLiteral("20:00"));
    // The options are set before the second box is built. They hold hours times 100 plus minutes,
    // so 700 gives 07:00 and 1800 gives 18:00.
    ctx.setOption(QStringLiteral("nmintime"), Value(qint64(700)));
    ctx.setOption(QStringLiteral("nmaxtime"), Value(qint64(1800)));
    auto *c = add(new xtimecombobox(QStringLiteral("cboZeitAb")));
    EXPECT_EQ(c->itemText(1), QStringLiteral("07:00"));
    EXPECT_EQ(c->itemText(c->count() - 1), QStringLiteral("18:00"));
}

TEST_F(CombosTest, TimeComboNormalisesAndAddsEntries)
{
    // 610 means 06:10, and the first time offered is the next half hour, 06:30, not the one
    // before.
    auto *c = add(new xtimecombobox(QStringLiteral("cboZeitAb"), 610, 1900));
    EXPECT_EQ(c->itemText(1), QStringLiteral("06:30"));
    const int start = c->count();
    c->setValue(Value(QStringLiteral("07:15")));
    EXPECT_EQ(c->count(), start + 1);
    EXPECT_EQ(c->currentText(), QStringLiteral("07:15"));
    c->refresh();
    EXPECT_EQ(c->count(), start + 1);
    c->setFocus();
    c->lineEdit()->selectAll();
    QTest::keyClicks(c, QStringLiteral("730"));
    leave();
    EXPECT_EQ(c->value().toString(), QStringLiteral("07:30"));
    EXPECT_EQ(c->count(), start + 1); // 07:30 is a row; 07:15 remains until the refresh
    c->setFocus();
    c->lineEdit()->selectAll();
    // 75 is no valid minute: the entry is emptied on leaving and not carried over to 11:15.
    QTest::keyClicks(c, QStringLiteral("10:75"));
    leave();
    EXPECT_EQ(c->value().toString(), QString());
}

TEST_F(CombosTest, DateRangeComboReportsTheDates)
{
    ctx.setToday(QDate(2024, 5, 15));
    auto *c = add(new xcombodaterange(QStringLiteral("cboZeitraum")));
    c->lselectkitajahre = true;
    c->start();
    QDate b, e;
    c->ondaterangechange = [&](const QDate &x, const QDate &y) {
        b = x;
        e = y;
    };
    const int dk = c->findText(QStringLiteral("Dieses Kitajahr"));
    // Rules out -1, entry not found, and also 0, the entry that clears the range further down.
    ASSERT_GT(dk, 0);
    c->setCurrentIndex(dk);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it itself.
    Q_EMIT c->activated(dk);
    // 15 May lies before 1 September, so the current year of this kind began in 2023.
    EXPECT_EQ(b, QDate(2023, 9, 1));
    EXPECT_EQ(e, QDate(2024, 8, 31));
    c->setCurrentIndex(0);
    Q_EMIT c->activated(0);
    EXPECT_FALSE(b.isValid());
    EXPECT_FALSE(e.isValid());
    // The offset counts months from today: -1 in May gives the whole of April. 15 May 2024 is a
    // Wednesday, so the Monday of its week is the 13th.
    c->setmonthrange(-1);
    EXPECT_EQ(c->beginndate, QDate(2024, 4, 1));
    EXPECT_EQ(c->enddate, QDate(2024, 4, 30));
    EXPECT_EQ(c->getmonday(), QDate(2024, 5, 13));
}
