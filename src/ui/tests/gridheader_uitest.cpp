// The header row of the planning grids: its parts in the order asked for, with the
// names the forms and their tests look them up by, and the arrows and the refresh
// button calling the form back when clicked.

#include "ui/forms/controls.h"
#include "ui/forms/gridheader.h"
#include "ui/forms/selectors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;

TEST(GridHeaderUi, PartsStandInTheOrderAskedAndCallTheFormBack)
{
    QWidget form;
    auto *row = new QHBoxLayout(&form);
    GridHeader header(&form, row);
    QList<int> steps;
    int refreshed = 0;
    // Adds three widgets in one call, the title between its two arrows, and returns the title so
    // that the form can fill it.
    QLabel *title = header.weekarrows([&steps](int days) { steps << days; });
    header.spacing(12);
    xdatetextbox *date = header.keydate(100);
    xbutton *refresh = header.refresh(QStringLiteral("cmdAktualisieren"), [&refreshed] { ++refreshed; });
    cboselectgruppe *group = header.group(QStringLiteral("B"), QStringLiteral("Gruppe"));
    QComboBox *staff = header.staff();
    header.stretch();

    // Reads the row back from the layout: a caption by its text, other widgets and the title by
    // object name, a gap with a width as "|" and a stretch, whose width hint is 0, as "~".
    QStringList order;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem *item = row->itemAt(i);
        if (auto *label = qobject_cast<QLabel *>(item->widget()); label && label != title)
            order << label->text();
        else if (item->widget())
            order << item->widget()->objectName();
        else
            order << (item->spacerItem() && item->spacerItem()->sizeHint().width() > 0 ? QStringLiteral("|")
                                                                                       : QStringLiteral("~"));
    }
    // Seven calls give eleven entries: weekarrows() adds three, keydate() and group() each add a
    // caption and a field, the others add one.
    EXPECT_EQ(order,
              (QStringList{"cmdVorigeWoche", "lblTitel", "cmdNaechsteWoche", "|", "Stichtag", "txtStichtag",
                           "cmdAktualisieren", "Gruppe", "cboGruppe", "cboMitarbeiter", "~"}));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(date->maximumWidth(), 100);
    EXPECT_EQ(group->ctypfilter, QStringLiteral("B"));
    // No archive setting was passed, so this is the default.
    EXPECT_FALSE(group->lincludearchiv);
    EXPECT_EQ(staff->minimumWidth(), 180);

    // Shown first so that the layout gives the buttons their places before they are clicked.
    form.show();
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("cmdNaechsteWoche")), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("cmdVorigeWoche")), Qt::LeftButton);
    QTest::mouseClick(refresh, Qt::LeftButton);
    // The arrows pass days, not weeks, in the order clicked: 7 for the next week, then -7 for the
    // previous one.
    EXPECT_EQ(steps, (QList<int>{7, -7}));
    EXPECT_EQ(refreshed, 1);
}
