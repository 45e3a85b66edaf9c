/*
 * Drives the search criterion widgets against a small database: a stored pattern, a typed
 * condition and a multiple choice each yield a criterion, which the select module turns into a
 * statement whose keys the tests compare. Five children with fixed groups and birth dates make the
 * expected key lists easy to work out by hand. Text that is more than a condition has to stop the
 * search with a message and leave the table as it was. Dialogs are answered through uiHooks(), and
 * the messages are read back from the prompter.
 */
#include "data/cursors.h"
#include "data/services_tables.h"
#include "data/textbs.h"
#include "selectfixture.h"
#include "support/widgets.h"
#include "ui/forms/combos.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/multivalues.h"
#include "ui/hooks.h"
#include "ui/selectmodul.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;

// Lets a test run one widget's criterion by itself: found() searches with it, addPattern() stores
// a pattern to pick, and childCount() tells whether a refused text has touched the table.
class CriteriaWidgetsTest : public kita::test::SelectFixture
{
protected:
    void SetUp() override
    {
        SelectFixture::SetUp();
        ASSERT_TRUE(createServiceTables(db())) << db().lastError().toStdString();
        // The last argument is the group: children 1 and 3 are in group 1, 2 and 4 in group 2, and
        // 5 alone in group 3. The first date is the birth date; only 3 and 4 were born in 2018.
        addChild(1, QStringLiteral("Meier"), QStringLiteral("Anna"), QDate(2019, 5, 3), QDate(2022, 9, 1), 1);
        addChild(2, QStringLiteral("Meißner"), QStringLiteral("Ben"), QDate(2020, 9, 2), QDate(2023, 9, 1),
                 2);
        addChild(3, QStringLiteral("Obermeier"), QStringLiteral("Cem"), QDate(2018, 9, 2), QDate(2023, 9, 15),
                 1);
        addChild(4, QStringLiteral("Anders"), QStringLiteral("Dora"), QDate(2018, 9, 1), QDate(2024, 1, 8),
                 2);
        addChild(5, QStringLiteral("Zorn"), QStringLiteral("Eva"), QDate(2021, 2, 1), QDate(2024, 2, 1), 3);
        // The key has to be the first field, because found() reads the first column of each row;
        // the order by key makes the joined text comparable.
        sm.SQL.setfromfields(QStringLiteral("ki"), QStringLiteral("%d\\kind a"), QStringLiteral("a.kindnr"));
        sm.SQL.setorder(QStringLiteral("a.kindnr"));
    }
    // The keys one search over the criterion finds; "-" when the search did not run.
    QString found(xcriterion *c)
    {
        // Replaces the whole list, so a criterion from an earlier call has no part in this search.
        sm.criteria = {c};
        if (sm.select(QString(), true) != xselectmodul::Result::Built)
            return QStringLiteral("-");
        if (!sm.SQL.read(QStringLiteral("curk")))
            return QString();
        QueryResult r;
        if (!cursor::read(db(), QStringLiteral("curk"), r))
            return QStringLiteral("curk unreadable");
        QStringList keys;
        for (const auto &row : r.rows)
            keys << row.first().toString();
        return keys.join(u',');
    }
    // Returns the new record's key, or 0 when it could not be created or written; callers check
    // for more than 0 before they use it.
    qint64 addPattern(const QString &name, const QString &text)
    {
        botextbs bo;
        if (!bo.new_(QStringLiteral("AWM_KI")))
            return 0;
        bo.ds.set(QStringLiteral("name"), name);
        bo.ds.set(QStringLiteral("text"), Value::memo(text));
        return bo.write() ? bo.getkey().toInt() : 0;
    }
    int childCount() { return db().selectValue(QStringLiteral("SELECT COUNT(*) FROM kind"), {}).toInt(); }

    xselectmodul sm;
};

TEST_F(CriteriaWidgetsTest, StoredPatternIsPickedShownAndCompiled)
{
    // Both children of group 1 have "ei" in their names, Meier and Obermeier. Meißner has it too
    // but is in group 2, so the result 1,3 needs both halves of the condition.
    const qint64 good =
        addPattern(QStringLiteral("Mäuse mit ei"), QStringLiteral("a.grunr = 1 .and. 'ei' $ a.name"));
    const qint64 bad = addPattern(QStringLiteral("Böse"), QStringLiteral("a.grunr = 1; delete from kind"));
    ASSERT_GT(good, 0);
    ASSERT_GT(bad, 0);
    QString askedGroup, askedCaption;
    qint64 answer = good;
    // Takes the place of the picker dialog and returns the chosen key as text. The variables are
    // captured by reference, so a later change of answer decides what the next click picks.
    uiHooks().searchPatternPicker = [&](const QString &group, const QString &caption) {
        askedGroup = group;
        askedCaption = caption;
        return QString::number(answer);
    };
    xselectvar box(QStringLiteral("varAuswahl"));
    // Written in lower case here, while the picker is asked for AWM_KI, the group under which
    // addPattern() stores.
    box.cctrlid = QStringLiteral("awm_ki");
    EXPECT_TRUE(test::button(&box, QStringLiteral("cmdEdit"))->isHidden());
    EXPECT_EQ(found(box.criterion()), QStringLiteral("1,2,3,4,5")); // nothing picked

    test::clickButton(&box, QStringLiteral("cmdPick"));
    EXPECT_EQ(askedGroup, QStringLiteral("AWM_KI"));
    EXPECT_EQ(askedCaption, QStringLiteral("Auswahlmuster auswählen"));
    EXPECT_EQ(box.Text->toPlainText(), QStringLiteral("Mäuse mit ei"));
    EXPECT_EQ(found(box.criterion()), QStringLiteral("1,3"));

    // A pattern that is more than a condition is refused and the search does not run.
    answer = bad;
    test::clickButton(&box, QStringLiteral("cmdPick"));
    EXPECT_EQ(found(box.criterion()), QStringLiteral("-"));
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Die Bedingung ist ungültig: ")))
        << prompter.messages().last().toStdString();
    // Still five: the delete in the second half of the pattern was not carried out.
    EXPECT_EQ(childCount(), 5);

    // The last found() left the box's criterion in sm.criteria, so the reset clears both the shown
    // name and the condition behind it, and the next search is unrestricted.
    sm.reset();
    EXPECT_TRUE(box.Text->toPlainText().isEmpty());
    EXPECT_TRUE(box.cwhere.isEmpty());
    EXPECT_EQ(found(box.criterion()), QStringLiteral("1,2,3,4,5"));
}

TEST_F(CriteriaWidgetsTest, TypedConditionIsCompiledOrRefused)
{
    xsstrtextbox box(QStringLiteral("txtBedingung"));
    // Child 2 is in the group but born in 2020, and child 3 is born in 2018 but in group 1, which
    // leaves 4.
    QTest::keyClicks(&box, QStringLiteral("a.grunr = 2 .and. year(a.gebdatum) = 2018"));
    EXPECT_EQ(found(box.criterion()), QStringLiteral("4"));

    // Three kinds of refusal: a second statement after a semicolon, a subquery, and a field that
    // the condition may not use.
    for (const QString &bad : {QStringLiteral("a.grunr = 2 or 1=1; drop table kind"),
                               QStringLiteral("a.grunr = 2 or a.kindnr in (select kindnr from kind)"),
                               QStringLiteral("a.passwort = 'x'")}) {
        // keyClicks types at the cursor, so without the clear the next text would be added to the
        // previous one.
        box.clear();
        QTest::keyClicks(&box, bad);
        // Counted anew for each text, so that each refusal has to give exactly one message.
        const auto before = prompter.messages().size();
        EXPECT_EQ(found(box.criterion()), QStringLiteral("-")) << bad.toStdString();
        ASSERT_EQ(prompter.messages().size(), before + 1);
        EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Die Bedingung ist ungültig: ")));
    }
    EXPECT_EQ(childCount(), 5);
    sm.reset();
    EXPECT_TRUE(box.text().isEmpty());
}

TEST_F(CriteriaWidgetsTest, MultipleValuesFromTheDialogOrOneFromTheCombo)
{
    xmultiplevalueselector sel(QStringLiteral("mvsNaGrunr_gr"), QStringLiteral("gr"));
    sel.ccaption = QStringLiteral("Gruppen");
    // The parts are divided by "#"; the last one is the condition and leaves groups 1 and 2 for
    // the dialog.
    sel.cdataparams = QStringLiteral("gr#%d\\gruppe g#g.bez, g.grunr AS id#g.bez#g.grunr < 3");
    // No field was set, so a.Grunr comes from the widget's name: mvsNaGrunr_gr contains the alias
    // a followed by Grunr.
    EXPECT_EQ(sel.criterion()->cwherefield, QStringLiteral("a.Grunr"));

    // Combo mode: the one chosen group.
    sel.cboItems->setValue(Value(QStringLiteral("2")));
    EXPECT_EQ(found(sel.criterion()), QStringLiteral("2,4"));

    // Nothing ticked: the message, the dialog stays; then both groups.
    QString title;
    // Runs while the dialog is open and acts as the user. ASSERT_EQ leaves only this function when
    // it fails, not the test.
    uiHooks().multipleValuesAnswer = [&](frmSelectMultipleValues &dlg) {
        title = dlg.windowTitle();
        ASSERT_EQ(dlg.lstItems->count(), 2);
        EXPECT_EQ(dlg.lstItems->item(0)->text(), QStringLiteral("Bären"));
        // Has to be announced before the click, since the message appears during it.
        prompter.expectMessage(QStringLiteral("Sie haben keinen Eintrag ausgewählt!"));
        test::clickButton(&dlg, QStringLiteral("Übernehmen"));
        EXPECT_TRUE(dlg.result().isEmpty());
        for (int i = 0; i < dlg.lstItems->count(); ++i)
            dlg.lstItems->item(i)->setCheckState(Qt::Checked);
        test::clickButton(&dlg, QStringLiteral("Übernehmen"));
    };
    QTest::mouseClick(sel.cmdSelect, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Gruppen auswählen"));
    EXPECT_TRUE(sel.textmode());
    EXPECT_TRUE(sel.cboItems->isHidden());
    EXPECT_TRUE(sel.cboItems->value().toString().isEmpty());
    // The ids follow the order of the list, which is sorted by name: Bären is group 2 and comes
    // before Mäuse, group 1.
    EXPECT_EQ(sel.txtItems->text(), QStringLiteral("2;1"));
    // Child 5 is in group 3, which was not among the ticked ones.
    EXPECT_EQ(found(sel.criterion()), QStringLiteral("1,2,3,4"));

    // Back to the combo box: the ids are gone.
    QTest::mouseClick(sel.cmdSelect, Qt::LeftButton);
    EXPECT_FALSE(sel.textmode());
    EXPECT_TRUE(sel.txtItems->text().isEmpty());
    // With neither ids nor a combo value the criterion restricts nothing, so child 5 is found
    // again.
    EXPECT_EQ(found(sel.criterion()), QStringLiteral("1,2,3,4,5"));
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

TEST_F(CriteriaWidgetsTest, EmptyListOrCancelReturnsNothing)
{
    frmSelectMultipleValues dlg(QString(),
                                QStringLiteral("gr#%d\\gruppe g#g.bez, g.grunr AS id#g.bez#g.grunr > 99"),
                                QStringLiteral("Gruppen"));
    // No group number is above 99, so the list stays empty and, with nothing to tick, both the
    // list and the accept button are disabled.
    dlg.load();
    EXPECT_EQ(dlg.lstItems->count(), 0);
    EXPECT_FALSE(dlg.lstItems->isEnabled());
    EXPECT_FALSE(test::button(&dlg, QStringLiteral("Übernehmen"))->isEnabled());
    test::clickButton(&dlg, QStringLiteral("Abbrechen"));
    EXPECT_TRUE(dlg.result().isEmpty());

    // A condition that is no condition of the list's tables fills nothing.
    const auto before = prompter.messages().size();
    frmSelectMultipleValues bad(
        QString(), QStringLiteral("gr#%d\\gruppe g#g.bez, g.grunr AS id#g.bez#1=1; drop table gruppe"),
        QStringLiteral("Gruppen"));
    // The refusal shows in the return value and in one message, and the list is left empty.
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(bad.lstItems->count(), 0);
    ASSERT_EQ(prompter.messages().size(), before + 1);
    EXPECT_TRUE(prompter.messages().last().startsWith(QStringLiteral("Die Bedingung ist ungültig: ")));
}
