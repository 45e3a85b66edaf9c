#include "selectfixture.h"
#include "support/tempdir.h"
#include "support/testprogram.h"
#include "support/widgets.h"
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
    IniApp()
    {
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
    }
    test::TempDir dir;
    test::TestProgram app;
};

TEST(IniCheckBox, NameGivesStoreSectionAndKey)
{
    IniApp ini;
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
        EXPECT_EQ(box.cinitype, QString::fromLatin1(c.type)) << c.name;
        EXPECT_EQ(box.cinisection, QString::fromLatin1(c.section)) << c.name;
        EXPECT_EQ(box.cinikey, QString::fromLatin1(c.key)) << c.name;
    }
    // Section and key set by the placement win over the name; "SYS" wins over the type.
    xinicheckbox::Binding b;
    b.type = QStringLiteral("U");
    b.section = QStringLiteral("Beitrag");
    xinicheckbox fee(QStringLiteral("chbSYS_Daten_Archiv"), QStringLiteral("x"), b);
    EXPECT_EQ(fee.cinitype, QStringLiteral("S"));
    EXPECT_EQ(fee.cinisection, QStringLiteral("Beitrag"));
    EXPECT_EQ(fee.cinikey, QStringLiteral("Archiv"));
}

TEST(IniCheckBox, ReadsWhenMadeAndWritesWhenItGoes)
{
    IniApp ini;
    struct Case
    {
        const char *stored;
        bool def, shown;
    } cases[] = {{"1", false, true}, {"0", true, false}, {"ja", true, true}, {"", false, false}};
    for (const auto &c : cases) {
        ini.app.userini.set(QStringLiteral("Drucken"), QStringLiteral("DruckerdialogAnzeigen"),
                            Value(QString::fromLatin1(c.stored)));
        xinicheckbox::Binding b;
        b.type = QStringLiteral("U");
        b.def = c.def;
        {
            xinicheckbox box(QStringLiteral("chb_Drucken_DruckerdialogAnzeigen"), QStringLiteral("Dialog"),
                             b);
            EXPECT_EQ(box.isChecked(), c.shown) << c.stored;
            box.show();
            QTest::mouseClick(&box, Qt::LeftButton);
            EXPECT_TRUE(box.valuechanged());
        }
        // Written back as "1" or "0" when the box goes.
        EXPECT_EQ(ini.app.userini.get(QStringLiteral("Drucken"), QStringLiteral("DruckerdialogAnzeigen")),
                  c.shown ? QStringLiteral("0") : QStringLiteral("1"))
            << c.stored;
    }
}

TEST(IniCheckBox, EachTypeHasItsStore)
{
    IniApp ini;
    const std::pair<const char *, const xprofile *> stores[] = {
        {"S", &ini.app.sysini}, {"G", &ini.app.groupini}, {"U", &ini.app.userini}, {"L", &ini.app.Ini}};
    for (const auto &[type, store] : stores) {
        xinicheckbox::Binding b;
        b.type = QString::fromLatin1(type);
        auto box = std::make_unique<xinicheckbox>(QStringLiteral("chbTest_Schalter"), QStringLiteral("x"), b);
        box->setChecked(true);
        box.reset();
        for (const auto &[other, otherStore] : stores)
            EXPECT_EQ(otherStore->get(QStringLiteral("Test"), QStringLiteral("Schalter")),
                      other == type ? QStringLiteral("1") : QString())
                << type << " " << other;
        store->set(QStringLiteral("Test"), QStringLiteral("Schalter"), Value(QString()));
    }
    // Placements that store by themselves read and write only when asked.
    xinicheckbox::Binding b;
    b.type = QStringLiteral("G");
    b.autoini = false;
    ini.app.groupini.set(QStringLiteral("Test"), QStringLiteral("Selbst"), Value(true));
    {
        xinicheckbox box(QStringLiteral("chbTest_Selbst"), QStringLiteral("x"), b);
        EXPECT_FALSE(box.isChecked());
        box.getinivalue();
        EXPECT_TRUE(box.isChecked());
        box.setChecked(false);
    }
    EXPECT_EQ(ini.app.groupini.get(QStringLiteral("Test"), QStringLiteral("Selbst")), QStringLiteral("1"));
}

TEST(IniCheckBox, EnterMovesOn)
{
    IniApp ini;
    QWidget w;
    auto *box = new xinicheckbox(QStringLiteral("chbA_B"), QStringLiteral("a"), &w);
    auto *next = new QCheckBox(QStringLiteral("b"), &w);
    box->move(0, 0);
    next->move(0, 30);
    w.show();
    box->setFocus();
    test::press(box, Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_FALSE(box->isChecked());
}

QRect rowRect(xcheckboxlist &l, int row)
{
    return l.visualItemRect(l.item(row));
}

TEST(CheckBoxList, ClickOrSpaceTicksAndTheIdsComeBackInListOrder)
{
    xcheckboxlist list(QStringLiteral("lstMandanten"));
    list.additem(QStringLiteral("Sonne"), QStringLiteral("1"));
    list.additem(QStringLiteral("Regen"), QStringLiteral("11"));
    list.additem(QStringLiteral("Wind"), QStringLiteral("2 "));
    list.resize(200, 120);
    list.show();
    int changes = 0;
    list.onitemchange = [&] { ++changes; };

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, 2).center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, 0).center());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.getselectedids(), QStringLiteral("1;2"));
    EXPECT_EQ(list.nselectedcount, 2);
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);

    // The arrow key moves without ticking; the space bar ticks without the hook.
    test::press(&list, Qt::Key_Down);
    EXPECT_EQ(list.getselectedcount(), 2);
    test::press(&list, Qt::Key_Space);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(list.getselectednames(QStringLiteral(", ")), QStringLiteral("Sonne, Regen, Wind"));
    // A second click unticks.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowRect(list, 0).center());
    list.cidsepchar = QStringLiteral(",");
    EXPECT_EQ(list.getselectedids(), QStringLiteral("11,2"));
}

TEST(CheckBoxList, SetSelectedIdsComparesWholeIds)
{
    xcheckboxlist list(QStringLiteral("lstX"));
    list.additem(QStringLiteral("a"), QStringLiteral("1"));
    list.additem(QStringLiteral("b"), QStringLiteral("11"));
    list.additem(QStringLiteral("c"), QStringLiteral("2"));
    list.setCurrentRow(2);
    list.setselectedids(QStringLiteral("11;2"));
    EXPECT_EQ(list.itemsel, (QList<int>{0, 1, 1}));
    EXPECT_EQ(list.currentRow(), 2);
    list.setselectedids(QStringLiteral("1"));
    EXPECT_EQ(list.itemsel, (QList<int>{1, 0, 0}));
    list.setitem(true);
    EXPECT_EQ(list.getselectedids(), QStringLiteral("1;2"));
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
    EXPECT_EQ(list.getselectedids(), QStringLiteral("0;2;1"));
    // A condition outside the list's tables is refused.
    list.cwhere = QStringLiteral("1=1; drop table gruppe");
    EXPECT_FALSE(list.fillwithdatareader());
    EXPECT_EQ(list.count(), 3);
}

} // namespace
