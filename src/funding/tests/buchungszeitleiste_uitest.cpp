// A child's booking months on the time line of the child record: the months of the
// Didi or calendar year, each bar coloured by the weighting and captioned with the
// booking-time category.
#include "children/forms/kindform.h"
#include "children/hooks.h"
#include "funding/forms/buchungszeitleiste.h"
#include "kibigwebclient.h"
#include "kitayear/kindbelegung.h"
#include "ui/forms/timeline.h"
#include "ui/formsregistry.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTest>

namespace kita::test {
namespace {

// Shows a child's booking months on the time line page and reads back its bars. The page comes
// from the children hooks, as the child record would fetch it, and sits in a host window of fixed
// size. Tests either call page.show with year, mode and child, or hand the time line prepared
// booking data and let it draw. They then compare captions, colours and positions by month, which
// relies on the bars being found in month order.
class Buchungszeitleiste : public KibigWebClient
{
protected:
    void SetUp() override
    {
        KibigWebClient::SetUp();
        registerBuchungszeitleiste();
        // The hook holds a function that builds the page; the registration in the line before has
        // to run first, or there is nothing to call.
        page = childrenHooks().recordPages.value(QStringLiteral("smtlbuchungen"))();
        ASSERT_NE(page.widget, nullptr);
        tl = qobject_cast<smtlbuchungen *>(page.widget);
        ASSERT_NE(tl, nullptr);
        host.resize(1220, 120);
        // The host becomes the parent before it is shown, so the page appears together with it and
        // is deleted with it; page.widget and tl only point to it.
        page.widget->setParent(&host);
        page.widget->resize(1200, 80);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // The table of record pages is shared by the whole program, so the entry is taken out again
    // after each test.
    void TearDown() override { childrenHooks().recordPages.remove(QStringLiteral("smtlbuchungen")); }
    static QList<smtimebar *> bars(smtimeline *l) { return l->findChildren<smtimebar *>(); }
    static QStringList captions(smtimeline *l)
    {
        QStringList out;
        for (smtimebar *b : bars(l))
            out << b->text();
        return out;
    }

    QWidget host;
    KindRecordPage page;
    smtlbuchungen *tl = nullptr;
};

TEST_F(Buchungszeitleiste, TheYearShowsItsTwelveMonths)
{
    struct Case
    {
        int year;
        // "B" runs from 1 September of the year to 31 August of the next, "K" from January to
        // December of the year itself.
        const char *mode;
        qint64 kindnr;
        QDate begin, end;
        QStringList captions;
    };
    // Twelve empty captions; the calendar case takes eight of them for January to August and adds
    // four booked months.
    const QStringList none(12, QString());
    const QString five = QStringLiteral(">4 bis 5 Std.");
    const QString seven = QStringLiteral(">6 bis 7 Std.");
    const QList<Case> cases{
        // Kind01 books five hours from 1 September 2024.
        {2024, "B", 1, QDate(2024, 9, 1), QDate(2025, 8, 31), QStringList(12, five)},
        // In the calendar year 2024 the months before September have no booking.
        {2024, "K", 1, QDate(2024, 1, 1), QDate(2024, 12, 31), none.mid(0, 8) + QStringList(4, five)},
        {2025, "K", 41, QDate(2025, 1, 1), QDate(2025, 12, 31), QStringList(12, seven)},
    };
    for (const Case &c : cases) {
        page.show(c.year, QString::fromLatin1(c.mode), c.kindnr);
        EXPECT_EQ(tl->dbegdate, c.begin) << c.year << c.mode;
        EXPECT_EQ(tl->denddate, c.end) << c.year << c.mode;
        EXPECT_EQ(captions(tl->tlMonatsWerte), c.captions) << c.year << c.mode;
        // One grey line at each month's first day, the bar from its second day.
        const QList<smtimemarker *> lines = tl->tlMonatsWerte->findChildren<smtimemarker *>();
        ASSERT_EQ(lines.size(), 12);
        // Months without a booking have a bar too: in the second case the first bar is an empty
        // January, and it has the same lightest red.
        const QList<smtimebar *> b = bars(tl->tlMonatsWerte);
        EXPECT_EQ(b.first()->x(), tl->tlMonatsWerte->getposition(2));
        EXPECT_LT(lines.at(1)->x(), b.at(1)->x());
        // Regular children of weighting 1: the lightest red.
        EXPECT_EQ(b.first()->palette().color(b.first()->backgroundRole()), QColor(255, 153, 153));
    }
}

// The header of a "B" year starts in September, so index 5 is February and already belongs to
// 2025, as its tool tip shows.
TEST_F(Buchungszeitleiste, TheHeaderNamesTheMonths)
{
    page.show(2024, QStringLiteral("B"), 1);
    const QList<smtimebar *> head = bars(tl->tlHeader);
    ASSERT_EQ(head.size(), 12);
    EXPECT_EQ(head.first()->text(), QStringLiteral("Sept."));
    EXPECT_EQ(head.at(5)->text(), QStringLiteral("Feb."));
    EXPECT_EQ(head.at(5)->toolTip(), QStringLiteral("Februar 2025"));
    EXPECT_EQ(head.at(6)->text(), QStringLiteral("März"));
}

TEST_F(Buchungszeitleiste, TheWeightingGivesTheColour)
{
    boextkindbelegung kb;
    kb.getbuchungsdaten(2024, 1);
    // The weighting of a month as the booking engine would have found it.
    const int weights[] = {0, 1, 2, 3, 4, 5};
    // The months count from 1 in agf but the bars from 0, so weights[i] goes to month i + 1 and
    // shows on bar i.
    for (int i = 0; i < 6; ++i)
        kb.agf[size_t(i + 1)] = weights[i];
    // Category 0 leaves the first bar without a caption, 12 is captioned as open above twelve
    // hours.
    kb.abf[1] = 0;
    kb.abf[2] = 12;
    // The time line only borrows kb, which lives in this test; the pointer is cleared at the end,
    // before kb goes. The mode is set by hand because page.show isn't called here.
    tl->bokb = &kb;
    tl->cmode = QStringLiteral("B");
    tl->showbuchungsmonate();
    const QList<smtimebar *> b = bars(tl->tlMonatsWerte);
    ASSERT_EQ(b.size(), 12);
    // Weightings 0 and 1 share the lightest red; from 2 to 5 the colour gets darker step by step.
    const QColor expected[] = {QColor(255, 153, 153), QColor(255, 153, 153), QColor(255, 102, 102),
                               QColor(255, 51, 51),   QColor(255, 0, 0),     QColor(204, 0, 0)};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.at(i)->palette().color(b.at(i)->backgroundRole()), expected[i]) << i;
    EXPECT_EQ(b.at(0)->text(), QString());
    EXPECT_EQ(b.at(1)->text(), QStringLiteral(">12 Std."));
    tl->bokb = nullptr;
}

TEST_F(Buchungszeitleiste, TheChildRecordShowsItUnderTheCareStatus)
{
    FormFactory factory;
    FormsRegistry registry{&factory};
    registerKindForms(factory);
    registry.doform(QStringLiteral("frmkind"), {Value(qint64(41)), Value(QStringLiteral("B"))});
    ASSERT_EQ(registry.count(), 1);
    QPointer<QWidget> window = qobject_cast<QWidget *>(registry.getformreference(1)->object());
    ASSERT_NE(window, nullptr);
    // Needed for the check below: a widget isn't visible as long as the window around it hasn't
    // been shown.
    window->show();
    auto *line = window->findChild<smtlbuchungen *>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    // The record's calendar year 2025: seven hours in every month.
    EXPECT_EQ(captions(line->tlMonatsWerte), QStringList(12, QStringLiteral(">6 bis 7 Std.")));
    // The window goes while the registry and the factory are still there; had it been closed and
    // deleted already, the QPointer would be null and the delete would do nothing.
    delete window.data();
}

} // namespace
} // namespace kita::test
