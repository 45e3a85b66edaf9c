// The assistant frame: pages made in table order, the sequence of a mode, the step
// caption and title of the page in front, and a page whose check refuses staying in
// front, driven through the buttons.

#include "support/widgets.h"
#include "ui/forms/assistant.h"
#include "util/appcontext.h"
#include "util/hookregistry.h"
#include "util/scriptedprompter.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

// Test double with four pages whose callbacks write down the page numbers they are run for. The
// tests compare these logs with the sequence of the mode, so an extra, missing or misplaced
// callback shows up as a different list.
class probeassistant : public xassistant
{
public:
    probeassistant() : xassistant(QStringLiteral("probeassistant"), QStringLiteral("Probe"))
    {
        // Builds one row of the page table. The id is captured by value because the callbacks run
        // after this helper has returned; they also hold this, so they are only valid while the
        // assistant lives.
        const auto page = [this](int id, const char *step, const char *title) {
            return AssistantPage{id,
                                 QString::fromUtf8(step),
                                 QString::fromUtf8(title),
                                 [id](QWidget *w, QVBoxLayout *l) {
                                     w->setObjectName(QStringLiteral("page%1").arg(id));
                                     addheading(l, w, QStringLiteral("Seite %1").arg(id));
                                 },
                                 [this, id] { entered << id; },
                                 [this, id] {
                                     // Logged before the answer is given, so a refused attempt
                                     // appears in the list as well.
                                     left << id;
                                     return id != refuse;
                                 }};
        };
        // The table's order, not the numbers, places the pages in the stack.
        setpages({page(1, "Schritt 1", "Anfang"), page(3, "Schritt 2", "Dritte"),
                  page(2, "Schritt 2", "Zweite"), page(9, "Schritt 3", "Ende")});
        // Both modes share the first and last page and differ in the middle. Pages 2 and 3 carry
        // the same step caption, so the second place reads "Schritt 2" in either mode.
        setsequences({{QStringLiteral("A"), {1, 2, 9}}, {QStringLiteral("B"), {1, 3, 9}}});
        addbuttons({{QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
                    {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
                    {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    }

    void start(const QString &mode)
    {
        // The mode comes first, so page 1 is shown with its sequence already chosen. The logs are
        // not emptied here; a test that counts from a certain point clears them itself.
        choosemode(mode);
        showpage(1);
    }

    void pageshown(int id) override
    {
        cmdZurueck->setEnabled(id != 1);
        shown << id;
    }

    void finish() override { finished = true; }

    // No page has the number 0, so this value lets every page be left.
    int refuse = 0;
    bool finished = false;
    QList<int> entered, left, shown;
};

// The guards take pointers to the context and the prompter, so they are declared after them:
// members are destroyed in reverse order, and each guard goes before the object it points to.
struct AssistantUi : ::testing::Test
{
    AssistantUi() { prompter.allowMessages(); }
    ScopedHooks hooks;
    SimpleContext context;
    ScriptedPrompter prompter;
    ScopedAppContext useContext{&context};
    ScopedPrompter usePrompter{&prompter};
};

TEST_F(AssistantUi, PagesStandInTableOrderAndEachModeWalksItsSequence)
{
    probeassistant a;
    ASSERT_EQ(a.pages->count(), 4);
    const char *const names[] = {"page1", "page3", "page2", "page9"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.pages->widget(i)->objectName(), QString::fromLatin1(names[i]));
    EXPECT_EQ(a.sequenceof(QStringLiteral("B")), (QList<int>{1, 3, 9}));
    // A mode without a row stays on the first page.
    EXPECT_EQ(a.sequenceof(QStringLiteral("X")), (QList<int>{1}));

    struct Case
    {
        const char *mode;
        QList<int> pages;
        QList<const char *> titles;
    };
    const Case cases[] = {{"A", {1, 2, 9}, {"Anfang", "Zweite", "Ende"}},
                          {"B", {1, 3, 9}, {"Anfang", "Dritte", "Ende"}}};
    // One assistant serves both modes: the second round starts from the middle page that the first
    // one ended on.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        a.start(QString::fromLatin1(c.mode));
        // Drops what start() logged, so the list later holds only pages reached by the button, {2,
        // 9} for mode A.
        a.entered.clear();
        for (int i = 0; i < c.pages.size(); ++i) {
            // The first round checks the page start() brought up, without a click.
            if (i > 0)
                QTest::mouseClick(a.cmdWeiter, Qt::LeftButton);
            EXPECT_EQ(a.page(), c.pages.at(i));
            EXPECT_EQ(a.position(), i + 1);
            EXPECT_EQ(a.pages->currentWidget()->objectName(), QStringLiteral("page%1").arg(c.pages.at(i)));
            EXPECT_EQ(a.lblTitel->text(), QString::fromUtf8(c.titles.at(i)));
            EXPECT_EQ(a.lblSchritt->text(), QStringLiteral("Schritt %1").arg(i + 1));
            EXPECT_EQ(a.cmdZurueck->isEnabled(), i > 0);
        }
        EXPECT_EQ(a.entered, c.pages.mid(1));
        // Weiter at the end of the sequence finishes; Zurück goes back unchecked.
        EXPECT_FALSE(a.finished);
        QTest::mouseClick(a.cmdWeiter, Qt::LeftButton);
        EXPECT_TRUE(a.finished);
        // finish() only ever sets the flag, so it is reset for the next mode.
        a.finished = false;
        a.left.clear();
        QTest::mouseClick(a.cmdZurueck, Qt::LeftButton);
        EXPECT_EQ(a.page(), c.pages.at(1));
        EXPECT_TRUE(a.left.isEmpty());
    }
}

TEST_F(AssistantUi, APageWhoseCheckRefusesStaysInFront)
{
    probeassistant a;
    a.start(QStringLiteral("A"));
    QTest::mouseClick(a.cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(a.page(), 2);
    a.refuse = 2;
    // The left list is kept on purpose: it ends as {1, 2}, page 1 from the click that passed and
    // page 2 from the refused one.
    a.entered.clear();
    a.shown.clear();
    QTest::mouseClick(a.cmdWeiter, Qt::LeftButton);
    EXPECT_EQ(a.page(), 2);
    EXPECT_EQ(a.position(), 2);
    EXPECT_EQ(a.lblTitel->text(), QStringLiteral("Zweite"));
    EXPECT_EQ(a.pages->currentWidget()->objectName(), QStringLiteral("page2"));
    EXPECT_TRUE(a.entered.isEmpty());
    EXPECT_TRUE(a.shown.isEmpty());
    EXPECT_EQ(a.left, (QList<int>{1, 2}));
    a.refuse = 0;
    QTest::mouseClick(a.cmdWeiter, Qt::LeftButton);
    EXPECT_EQ(a.page(), 9);
    // Going to a page of the sequence takes its place; a page shown outside it leaves the
    // place as it was.
    a.gotopage(2);
    EXPECT_EQ(a.position(), 2);
    // Page 3 belongs to mode B only, so in mode A it has no place of its own.
    a.showpage(3);
    EXPECT_EQ(a.page(), 3);
    EXPECT_EQ(a.position(), 2);
}

} // namespace
