/*
 * Drives a check box and a folder box tied to ini entries, and a list with a tick per row, through
 * clicks and keys as well as direct calls. The ini tests run on IniApp, whose four profiles are
 * separate files, so a value can be looked for in the store it belongs to and in the three it must
 * stay out of. A box reads its entry when it is made and writes it when it is destroyed, so the
 * tests end a box's life before they look at the file. The list tests compare ids and tick states
 * in memory; the last one fills its list from the fixture's database.
 */
#include "selectfixture.h"
#include "support/initestaccess.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/inicheckbox.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kita;

namespace {

// An application whose ini objects are files of a temporary folder, the running one
// while the test lives.
class IniApp
{
public:
    // Names and profiles are paired by index, so both arrays must keep the same order and length
    // as the loop bound.
    IniApp()
    {
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
    }
    // Declared before app, so it is built first and destroyed last: the folder is still there
    // while app is torn down.
    test::TempDir dir;
    test::TestProgram app;
};

TEST(IniCheckBox, NameGivesStoreSectionAndKey)
{
    IniApp ini;
    // The part after "chb" is split at the underscore into section and key, and a leading
    // underscore is skipped. "SYS_" in front selects type "S" and does not become the section.
    // Without an underscore the section stays empty and the whole rest is the key, as in
    // "chbNurSchluessel".
    struct Case
    {
        const char *name;
        const char *type, *section, *key;
    } cases[] = {
        {"chbKalender_Wochenende", "L", "Kalender", "Wochenende"},
        {"chb_Drucken_DruckerdialogAnzeigen", "L", "Drucken", "DruckerdialogAnzeigen"},
        {"chbSYS_Daten_Archiv", "S", "Daten", "Archiv"},
        {"chbNurSchluessel", "L", "", "NurSchluessel"},
    };
    for (const auto &c : cases) {
        xinicheckbox box(QString::fromLatin1(c.name), QStringLiteral("x"));
        EXPECT_EQ(box.getinitype(), QString::fromLatin1(c.type)) << c.name;
        EXPECT_EQ(box.getinisection(), QString::fromLatin1(c.section)) << c.name;
        EXPECT_EQ(box.getinikey(), QString::fromLatin1(c.key)) << c.name;
    }
    // A row given by the placement wins over the name: its store, section and key.
    const SettingDef row = setting("chbArchiv", SettingStore::User, "Beitrag", "Archiviert", "x");
    // The name alone would give S, Daten and Archiv, as in the third case above, so any part still
    // taken from it would show.
    xinicheckbox fee(QStringLiteral("chbSYS_Daten_Archiv"), QStringLiteral("x"), row);
    EXPECT_EQ(fee.getinitype(), QStringLiteral("U"));
    EXPECT_EQ(fee.getinisection(), QStringLiteral("Beitrag"));
    EXPECT_EQ(fee.getinikey(), QStringLiteral("Archiviert"));
}

TEST(IniCheckBox, ReadsWhenMadeAndWritesWhenItGoes)
{
    IniApp ini;
    // A stored "0" beats a default of true. An empty entry with a default of false shows unticked.
    struct Case
    {
        const char *stored;
        bool def, shown;
    } cases[] = {{"1", false, true}, {"0", true, false}, {"ja", true, true}, {"", false, false}};
    for (const auto &c : cases) {
        // Each round overwrites the entry first, because the box of the round before has left its
        // own value under the same key.
        iniSet(ini.app.userini, QStringLiteral("Drucken"), QStringLiteral("DruckerdialogAnzeigen"),
               Value(QString::fromLatin1(c.stored)));
        const SettingDef row = setting("chbDialog", SettingStore::User, "Drucken", "DruckerdialogAnzeigen",
                                       "Dialog", SettingType::Switch, c.def);
        {
            // The box has a block of its own because its destructor does the writing; the file can
            // be compared only after the block ends.
            xinicheckbox box(QStringLiteral("chb_Drucken_DruckerdialogAnzeigen"), QStringLiteral("Dialog"),
                             row);
            EXPECT_EQ(box.isChecked(), c.shown) << c.stored;
            box.show();
            // One click inverts what was loaded, so the file must end up with the opposite of
            // c.shown: "ja" is shown ticked, the click unticks it and "0" is stored.
            QTest::mouseClick(&box, Qt::LeftButton);
            EXPECT_TRUE(box.valuechanged());
        }
        // Written back as "1" or "0" when the box goes.
        EXPECT_EQ(iniGet(ini.app.userini, QStringLiteral("Drucken"), QStringLiteral("DruckerdialogAnzeigen")),
                  c.shown ? QStringLiteral("0") : QStringLiteral("1"))
            << c.stored;
    }
}

TEST(IniCheckBox, EachTypeHasItsStore)
{
    IniApp ini;
    const std::pair<SettingStore, const xprofile *> stores[] = {{SettingStore::System, &ini.app.sysini},
                                                                {SettingStore::Group, &ini.app.groupini},
                                                                {SettingStore::User, &ini.app.userini},
                                                                {SettingStore::Workstation, &ini.app.Ini}};
    for (const auto &[type, store] : stores) {
        const SettingDef row = setting("chbSchalter", type, "Test", "Schalter", "x");
        // Held by pointer so that reset() destroys the box, and so triggers the write, at a chosen
        // point inside the loop body.
        auto box = std::make_unique<xinicheckbox>(QStringLiteral("chbSchalter"), QStringLiteral("x"), row);
        box->setChecked(true);
        box.reset();
        // All four files are read each time: the row's own store must hold "1" and the other three
        // nothing.
        for (const auto &[other, otherStore] : stores)
            EXPECT_EQ(iniGet(*otherStore, QStringLiteral("Test"), QStringLiteral("Schalter")),
                      other == type ? QStringLiteral("1") : QString())
                << int(type) << " " << int(other);
        // Emptied for the next round, which expects nothing here. A null QString equals an empty
        // one, so a cleared entry and one that was never written pass the same comparison.
        iniSet(*store, QStringLiteral("Test"), QStringLiteral("Schalter"), Value(QString()));
    }
    // Placements that store by themselves read and write only when asked.
    const SettingDef selbst = setting("chbSelbst", SettingStore::Group, "Test", "Selbst", "x");
    iniSet(ini.app.groupini, QStringLiteral("Test"), QStringLiteral("Selbst"), Value(true));
    {
        // The last argument, false, turns off both the read on construction and the write on
        // destruction. The stored true therefore shows only after getinivalue(), and the later
        // untick never reaches the file, which keeps "1".
        xinicheckbox box(QStringLiteral("chbSelbst"), QStringLiteral("x"), selbst, false);
        EXPECT_FALSE(box.isChecked());
        box.getinivalue();
        EXPECT_TRUE(box.isChecked());
        box.setChecked(false);
    }
    EXPECT_EQ(iniGet(ini.app.groupini, QStringLiteral("Test"), QStringLiteral("Selbst")),
              QStringLiteral("1"));
}

// A folder box bound to a row keeps the folder in the row's store under its section and key;
// a row the ini stores do not hold (the client's definitions, the fee store) binds nothing.
TEST(IniCheckBox, AFolderBoxKeepsItsFolderInTheStoreOfItsRow)
{
    IniApp ini;
    const std::pair<SettingStore, const xprofile *> stores[] = {{SettingStore::System, &ini.app.sysini},
                                                                {SettingStore::Group, &ini.app.groupini},
                                                                {SettingStore::User, &ini.app.userini},
                                                                {SettingStore::Workstation, &ini.app.Ini}};
    for (const auto &[type, store] : stores) {
        const SettingDef row = setting("txtAblage", type, "Pfade", "Ablage", "Ablage", SettingType::Text, "");
        // The old folder is put into this store alone, so reading "/alt" back proves that bind()
        // chose the store by the row's type.
        iniSet(*store, QStringLiteral("Pfade"), QStringLiteral("Ablage"), Value(QStringLiteral("/alt")));
        xselectpathtextbox box(QStringLiteral("txtAblage"));
        box.bind(row);
        EXPECT_TRUE(box.isSet()) << int(type);
        EXPECT_EQ(box.read(), QStringLiteral("/alt")) << int(type);
        // Unlike the check box, the folder box stores at once: the files are compared while it is
        // still alive.
        box.write(QStringLiteral("/neu"));
        for (const auto &[other, otherStore] : stores)
            EXPECT_EQ(iniGet(*otherStore, QStringLiteral("Pfade"), QStringLiteral("Ablage")),
                      other == type ? QStringLiteral("/neu") : QString())
                << int(type) << " " << int(other);
        iniSet(*store, QStringLiteral("Pfade"), QStringLiteral("Ablage"), Value(QString()));
    }
    for (const SettingStore other : {SettingStore::Client, SettingStore::Fee}) {
        xselectpathtextbox box(QStringLiteral("txtAblage"));
        box.bind(setting("txtAblage", other, "Pfade", "Ablage", "Ablage", SettingType::Text, ""));
        EXPECT_FALSE(box.isSet()) << int(other);
        // Writing to a box without a bound row must leave the four files alone. The loop above
        // emptied its entry in each of them, so any text found now would come from this call.
        box.write(QStringLiteral("/neu"));
        for (const auto &[type, store] : stores)
            EXPECT_EQ(iniGet(*store, QStringLiteral("Pfade"), QStringLiteral("Ablage")), QString())
                << int(other);
    }
}

TEST(IniCheckBox, EnterMovesOn)
{
    // Needed because the check box reads and writes an entry here too. It is declared before w, so
    // w and its child box go first and the write still finds its file.
    IniApp ini;
    QWidget w;
    auto *box = new xinicheckbox(QStringLiteral("chbA_B"), QStringLiteral("a"), &w);
    auto *next = new QCheckBox(QStringLiteral("b"), &w);
    box->move(0, 0);
    next->move(0, 30);
    w.show();
    box->setFocus();
    // Return passes the focus to the next widget, here the one created second, and must not toggle
    // the box on the way.
    test::press(box, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_FALSE(box->isChecked());
}

// The rectangle is in viewport coordinates, so clicks that use it have to go to list.viewport()
// and not to the list itself.
QRect rowRect(xcheckboxlist &l, int row)
{
    return l.visualItemRect(l.item(row));
}

TEST(CheckBoxList, ClickOrSpaceTicksAndTheIdsComeBackInListOrder)
{
    xcheckboxlist list(QStringLiteral("lstMandanten"));
    list.additem(QStringLiteral("Sonne"), QStringLiteral("1"));
    list.additem(QStringLiteral("Regen"), QStringLiteral("11"));
    // The blank after the 2 is deliberate: getselectedids() returns "1;2", so ids come back
    // trimmed.
    list.additem(QStringLiteral("Wind"), QStringLiteral("2 "));
    list.resize(200, 120);
    list.show();
    int changes = 0;
    list.onitemchange = [&] { ++changes; };

    // The last row is clicked before the first, so "1;2" can only come from list order and not
    // from click order.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, 2).center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, 0).center());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.getselectedids(), QStringLiteral("1;2"));
    EXPECT_EQ(list.nselectedcount, 2);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);

    // The arrow key moves without ticking; the space bar ticks without the hook.
    test::press(&list, Qt::Key_Down);
    EXPECT_EQ(list.getselectedcount(), 2);
    // The click on row 0 made it current and the arrow moved on to row 1, so the space bar ticks
    // "Regen" and all three names are selected.
    test::press(&list, Qt::Key_Space);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.getselectednames(QStringLiteral(", ")), QStringLiteral("Sonne, Regen, Wind"));
    // A second click unticks.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, 0).center());
    // The separator is read at the time of the call, so changing it affects ids that were ticked
    // earlier.
    list.cidsepchar = QStringLiteral(",");
    EXPECT_EQ(list.getselectedids(), QStringLiteral("11,2"));
}

// "1" is also the start of "11", so a plain substring search would tick both rows; the second call
// shows that only the first is taken.
TEST(CheckBoxList, SetSelectedIdsComparesWholeIds)
{
    xcheckboxlist list(QStringLiteral("lstX"));
    list.additem(QStringLiteral("a"), QStringLiteral("1"));
    list.additem(QStringLiteral("b"), QStringLiteral("11"));
    list.additem(QStringLiteral("c"), QStringLiteral("2"));
    list.setCurrentRow(2);
    list.setselectedids(QStringLiteral("11;2"));
    // itemsel holds 1 or 0 for each row, in list order. Setting ids replaces the earlier ticks and
    // leaves the current row where it was.
    EXPECT_EQ(list.itemsel, (QList<int>{0, 1, 1}));
    EXPECT_EQ(list.currentRow(), 2);
    list.setselectedids(QStringLiteral("1"));
    EXPECT_EQ(list.itemsel, (QList<int>{1, 0, 0}));
    // Works on the current row, still 2 from above, which adds id 2 to the ticked 1.
    list.setitem(true);
    EXPECT_EQ(list.getselectedids(), QStringLiteral("1;2"));
    // Sets all rows to the given state and also drops the current row, hence the -1 below.
    list.initselection(true);
    EXPECT_EQ(list.getselectedcount(), 3);
    EXPECT_EQ(list.currentRow(), -1);
    list.initselection(false);
    EXPECT_EQ(list.getselectedids(), QString());
}

class CheckBoxListFill : public test::SelectFixture
{
};

TEST_F(CheckBoxListFill, FillsFromTheDataReaderWithoutClearing)
{
    xcheckboxlist list(QStringLiteral("lstGruppen"));
    list.additem(QStringLiteral("Alle"), QStringLiteral("0"));
    list.cid = QStringLiteral("gr");
    list.cfrom = QStringLiteral("%d\\gruppe g");
    list.cfields = QStringLiteral("g.bez, g.grunr AS id");
    list.csort = QStringLiteral("g.bez");
    list.fill(true);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->text(), QStringLiteral("Bären"));
    // The row added by hand stays first and is ticked along with the filled ones. The filled rows
    // follow by g.bez, which puts "Bären" with id 2 ahead of id 1.
    EXPECT_EQ(list.getselectedids(), QStringLiteral("0;2;1"));
    // A condition outside the list's tables is refused.
    list.cwhere = QStringLiteral("1=1; drop table gruppe");
    EXPECT_FALSE(list.fillwithdatareader());
    EXPECT_EQ(list.count(), 3);
}

} // namespace
