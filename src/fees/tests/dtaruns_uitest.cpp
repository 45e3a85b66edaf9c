// The list of payment-file runs: opened by its name, it lists the client's runs, finds
// one by its number, and offers neither a new entry nor the opening of one.

#include "data/clientschema.h"
#include "fees/forms/dtaruns.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Seeds one client with two runs, numbers 3 and 4, and drives the list through its real widgets.
// SetUp registers the form first, because the test opens it by name; list() then finds the window,
// and found() reads the hit count from it, which is how the test sees what a search returned.
class DtaRuns : public ClientFixture
{
protected:
    DtaRuns() : ClientFixture(ClientSetup().client(QStringLiteral("K01"), 1).clientTables()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        registerDtaRuns(formFactory());
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO dta (dtanr, datum, zahlungen, gesbetrag, name) VALUES (3, '2025-02-01', 4, "
            "1200000, 'Kita'), (4, '2025-03-01', 5, 1500000, 'Kita')")));
    }
    QWidget *list()
    {
        // Opening by name hands the test no window, so it is looked up among the visible top-level
        // widgets by a descendant named dsfdta; null means none is open.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QWidget *>(QStringLiteral("dsfdta")))
                return w;
        return nullptr;
    }
    QString found(QWidget *w)
    {
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text().contains(QStringLiteral("gefunden")))
                return l->text().trimmed();
        return QString();
    }
};

TEST_F(DtaRuns, ListsTheRunsAndOpensNone)
{
    prompter.allowMessages(false);
    formsRegistry().doform(QStringLiteral("dsfdta"));
    QWidget *w = list();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DTA-Läufe"));
    EXPECT_EQ(found(w), QStringLiteral("2 DTA-Läufe gefunden."));
    for (const char *hidden : {"cmdNew", "cmdDsEdit"}) {
        // A button that is missing and one that is merely hidden both count as not offered.
        auto *b = w->findChild<QPushButton *>(QString::fromLatin1(hidden));
        EXPECT_TRUE(!b || !b->isVisible()) << hidden;
    }
    // Number 4 matches one of the two seeded rows, so the count falls from 2 to 1 and the label
    // turns to the singular.
    typeInto(w, QStringLiteral("txtDtaNr"), QStringLiteral("4"));
    clickButton(w, QStringLiteral("cmdSearch"));
    EXPECT_EQ(found(w), QStringLiteral("1 DTA-Lauf gefunden."));
    EXPECT_TRUE(renderPng(w, QStringLiteral("dsfdta")));
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    w->close();
}

} // namespace
} // namespace kita::test
