// The frame of the record forms: a table of two sections in the tree, the keys that
// move between records, and "Speichern" following the changes.

#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/xrecordform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace kita::test {
namespace {

// Two records of a name and a place; section A edits the name, section B the place.
class TwoSections : public xrecordform
{
public:
    TwoSections() : xrecordform(QStringLiteral("frmzwei"), QString(), QStringLiteral("Zwei"), false)
    {
        // getkeyofnavbereich() returns this letter, so section A is the one that shows when the
        // form opens.
        cnavbereich = u'A';
        auto *lay = new QHBoxLayout(this);
        lay->addWidget(buildtree(this, QStringLiteral("oleTree"), 160));
        auto *right = new QVBoxLayout;
        lay->addLayout(right, 1);
        right->addLayout(buildhead(this));
        right->addWidget(buildpages(this), 1);
        // Pages count from 1 in the order they are added: txtName becomes page 1 and txtOrt page
        // 2. The sections below refer to these numbers, so the order of the names must match them.
        for (const char *name : {"txtName", "txtOrt"}) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            // textEdited comes from typing only, not from setText(), so loadrecord() can fill the
            // fields without reporting a change.
            connect(e, &QLineEdit::textEdited, this, [this] { editaction(); });
            addpage(e);
            edits << e;
        }
        right->addLayout(buildbuttons(this));
        // Section A allows new records and leaves the next two callbacks empty; the tests expect
        // the delete button off and the optional button hidden for it. The last callback notes
        // each opened key, so a test can check how often and in which order nodes were opened.
        addsection({u'A',
                    1,
                    QStringLiteral("Angaben"),
                    true,
                    QStringLiteral("Neuer Satz"),
                    [] { return true; },
                    {},
                    {},
                    [this](const QString &key) { opened << key; }});
        // B is the reverse of A: new records are refused, while the delete button is on and the
        // optional button shows.
        addsection({u'B', 2, QStringLiteral("Ort"), false, QStringLiteral("Neuer Ort"), [] { return false; },
                    [] { return true; }, [] { return true; }, [this](const QString &key) { opened << key; }});
        lallowededit = true;
        afterforminit();
    }

    // Hands the form the keys 1 and 2 with the first one selected and starts editing. The sections
    // must be registered by then, which the constructor has done.
    void open()
    {
        KeyList keys;
        keys.keys = {Value(qint64(1)), Value(qint64(2))};
        keys.selected = 0;
        nav.initkeys(keys);
        ASSERT_TRUE(beginnedit());
    }

    QList<QStringList> rows = {{QStringLiteral("Anna"), QStringLiteral("Au")},
                               {QStringLiteral("Bert"), QStringLiteral("Berg")}};
    // The key of the loaded record. It is 0 until loadrecord() has run, and rows.at(shown - 1) is
    // out of range before that.
    qint64 shown = 0;
    int saves = 0, news = 0;
    QStringList opened;
    QList<QLineEdit *> edits;

    // Writes the fields into the row of the record still shown, so it has to run before shown
    // moves on. Only a real change counts in saves; a call without one still succeeds and sets the
    // button.
    bool savechanges(bool refresh = true, bool = false) override
    {
        if (leditaction) {
            ++saves;
            for (int i = 0; i < edits.size(); ++i)
                rows[shown - 1][i] = edits.at(i)->text();
            // Cleared before the button is set below, which would otherwise stay on after saving.
            leditaction = false;
        }
        if (refresh)
            filltree();
        cmdSave->setEnabled(lallowededit && leditaction);
        return true;
    }
    void filltree(const QString &cpagekey = QString()) override
    {
        showtree({{QStringLiteral("A"), QStringLiteral("Person"), QString(), QStringLiteral("a")},
                  {QStringLiteral("B"), QStringLiteral("Wohnort"), QStringLiteral("A"), QStringLiteral("b")}},
                 cpagekey);
    }
    QString getkeyofnavbereich() const override { return QString(cnavbereich); }
    void newentry(const QString & = QString()) override { ++news; }
    void deleteentry() override {}

protected:
    // Sets shown first, because the row is looked up through it. Filling the fields leaves
    // leditaction alone, so a freshly loaded record counts as unchanged.
    bool loadrecord(const Value &key) override
    {
        shown = key.toInt();
        for (int i = 0; i < edits.size(); ++i)
            edits[i]->setText(rows.at(shown - 1).at(i));
        return true;
    }
    QString recordname() const override { return rows.at(shown - 1).at(0); }
    void savesettings() override {}
};

// Shows the form in a window of its own and opens record 1 before each test. The tests then work
// through mouse and keys and read the form's public members.
class XRecordFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.resize(600, 300);
        form.show();
        QApplication::setActiveWindow(&form);
        // Clicks need a window that is really on screen. A fatal failure here or in open() keeps
        // the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.open();
    }
    // Finds the node by the key in its user data, not by its text, and clicks the middle of its
    // row. A missing node fails the test but does not stop it.
    void clickNode(const QString &key)
    {
        QTreeWidget *tree = form.sectiontree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key) {
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  tree->visualItemRect(*it).center());
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no node " << key.toStdString();
    }
    TwoSections form;
};

TEST_F(XRecordFormTest, TheTreeShowsTheSectionsAndANodeOpensItsRow)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(form.sectiontree()); *it; ++it)
        texts << (*it)->text(0);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Person"), QStringLiteral("Wohnort")}));
    // The area asked first: its row sets page, headline with the record's name and buttons.
    EXPECT_EQ(form.activepage(), 1);
    EXPECT_EQ(form.lblHead->text(), QStringLiteral("Anna"));
    EXPECT_EQ(form.lblSection->text(), QStringLiteral("Angaben"));
    EXPECT_EQ(form.cmdNew->text(), QStringLiteral("Neuer Satz"));
    EXPECT_TRUE(form.cmdNew->isEnabled());
    EXPECT_FALSE(form.cmdDelete->isEnabled());
    EXPECT_TRUE(form.cmdNewOpt->isHidden());

    clickNode(QStringLiteral("B"));
    EXPECT_EQ(form.activepage(), 2);
    EXPECT_EQ(form.cactivekey, QStringLiteral("B"));
    EXPECT_EQ(form.sectiontree()->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("B"));
    // B shows no record name in the headline, only its own title.
    EXPECT_EQ(form.lblHead->text(), QString());
    EXPECT_EQ(form.lblSection->text(), QStringLiteral("Ort"));
    EXPECT_EQ(form.cmdNew->text(), QStringLiteral("Neuer Ort"));
    EXPECT_FALSE(form.cmdNew->isEnabled());
    EXPECT_TRUE(form.cmdDelete->isEnabled());
    EXPECT_FALSE(form.cmdNewOpt->isHidden());
    // Each section was opened once: A when the form opened, B by the click.
    EXPECT_EQ(form.opened, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

TEST_F(XRecordFormTest, TheKeysMoveBetweenRecordsAndStartNewOnesWhereAllowed)
{
    QLineEdit *name = form.edits.at(0);
    // F12 goes from record 1 to 2 and F11 back again; Shift+F12 also ends on 2, and PageUp on 1.
    press(name, Qt::Key_F12);
    EXPECT_EQ(form.shown, 2);
    EXPECT_EQ(name->text(), QStringLiteral("Bert"));
    EXPECT_EQ(form.lblHead->text(), QStringLiteral("Bert"));
    press(name, Qt::Key_F11);
    EXPECT_EQ(form.shown, 1);
    press(name, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(form.shown, 2);
    press(name, Qt::Key_PageUp);
    EXPECT_EQ(form.shown, 1);
    press(name, Qt::Key_F7);
    EXPECT_EQ(form.news, 1);
    // In B the new button is off, and so is its key.
    clickNode(QStringLiteral("B"));
    // The key goes to the field of B's page, since the name field's page no longer shows. The
    // count stays at 1.
    press(form.edits.at(1), Qt::Key_F7);
    EXPECT_EQ(form.news, 1);
}

TEST_F(XRecordFormTest, SpeichernFollowsAChangeAndSavesIt)
{
    // Opening has filled the fields by setText(), which must not count as a change.
    EXPECT_FALSE(form.cmdSave->isEnabled());
    QLineEdit *name = form.edits.at(0);
    // Typing reaches editaction() through textEdited, and that turns the button on.
    typeInto(name, QStringLiteral("Anni"), After::Stay);
    EXPECT_TRUE(form.cmdSave->isEnabled());
    QTest::mouseClick(form.cmdSave, Qt::LeftButton);
    EXPECT_EQ(form.saves, 1);
    EXPECT_EQ(form.rows.at(0).at(0), QStringLiteral("Anni"));
    EXPECT_FALSE(form.cmdSave->isEnabled());
    // A change left unsaved is saved before another record shows.
    typeInto(name, QStringLiteral("Annika"), After::Stay);
    // The order matters here: savechanges() must write while shown is still 1. If record 2 were
    // loaded first, the fields would already hold Bert's data and "Annika" would be lost.
    press(name, Qt::Key_F12);
    EXPECT_EQ(form.saves, 2);
    EXPECT_EQ(form.rows.at(0).at(0), QStringLiteral("Annika"));
    EXPECT_EQ(form.shown, 2);
    EXPECT_FALSE(form.cmdSave->isEnabled());
}

} // namespace
} // namespace kita::test
