// The funding-exception dialogs of a booking, as the booking edit module opens them: the
// boxes write into the caller's record at once, and the result says whether the user
// changed a box.
#include "children/childbos.h"
#include "children/hooks.h"
#include "children/tests/childclient.h"
#include "data/clientschema.h"
#include "occupancy/forms/sdembuchungsfoerderung.h"
#include "support/clientfixture.h"
#include "support/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace kita::test {
namespace {

// Uses a real mouse click instead of setChecked, so the handlers that a user's click runs are run
// too. The point lies 8 pixels from the left edge at half height, on the indicator, because a wide
// check box ignores clicks to the right of its text.
void tick(QCheckBox *box)
{
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

// Gathers the text of every label and check box, one per line, so a test can look for a phrase
// without knowing which widget carries it. Mnemonic ampersands stay in, which is why one expected
// text below reads "&Förderung".
QString texts(QWidget *w)
{
    QStringList out;
    for (auto *l : w->findChildren<QLabel *>())
        out << l->text();
    for (auto *b : w->findChildren<QCheckBox *>())
        out << b->text();
    return out.join(u'\n');
}

class FundingEditors : public ClientFixture
{
protected:
    FundingEditors() : ClientFixture(childClient()) {}
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        installChildren();
        installBookingFundingEditors();
        ASSERT_TRUE(bo.new_(Value(qint64(1))));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // Hands the editor the dataset of bo, the same one flag() reads, so a ticked box is visible
    // without saving or reloading. The name must have been registered by the installers in SetUp.
    bool open(const QString &name) { return childrenHooks().bookingEditors.value(name)(bo.ds); }
    bool flag(const char *field) const { return bo.ds.value(QString::fromLatin1(field)).toBool(); }

    bobelegung bo;
};

TEST_F(FundingEditors, IncludingABookingCitesTheCurrentOrdinanceAndSetsItsFlags)
{
    // Set up before open(), which does not return until the dialog has closed. The callback works
    // on the open dialog and therefore has to end by closing it.
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Förderung"));
        const QString shown = texts(w);
        EXPECT_TRUE(
            shown.contains(QStringLiteral("Art. 21 Abs. 4 Satz 4 BayKiBiG und § 24 AVBayKiBiG bei Kindern")));
        EXPECT_FALSE(shown.contains(QStringLiteral("§ 19")));
        EXPECT_TRUE(shown.contains(QStringLiteral("Ausnahme für Elternbeitragszuschuss")));
        tick(control<QCheckBox>(w, QStringLiteral("chkfoerdja")));
        tick(control<QCheckBox>(w, QStringLiteral("chkkeinebzus")));
        EXPECT_TRUE(renderPng(w, QStringLiteral("occupancy_sdemBuchungsfoerderung")));
        clickButton(w, QStringLiteral("cmdClose"));
    });
    EXPECT_TRUE(open(QStringLiteral("sdemBuchungsfoerderung")));
    EXPECT_TRUE(flag("foerdja"));
    EXPECT_TRUE(flag("keinebzus"));
    EXPECT_FALSE(flag("foerdnein"));
}

TEST_F(FundingEditors, TickingAndUntickingCountsAsAChangeClosingUntouchedDoesNot)
{
    whenModal([](QWidget *w) {
        EXPECT_TRUE(texts(w).contains(
            QStringLiteral("Für diesen Buchungszeit- und Gewichtungsfaktor ist eine Förderung möglich.")));
        auto *box = control<QCheckBox>(w, QStringLiteral("chkfoerdnein"));
        tick(box);
        EXPECT_TRUE(box->isChecked());
        // Waits past the double-click interval so that the second click counts as a click of its
        // own.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        tick(box);
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(renderPng(w, QStringLiteral("occupancy_sdemBuchungsnichtfoerderung")));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // True although the flag is false again: the result reports that a box was changed, not that
    // the record ends up different.
    EXPECT_TRUE(open(QStringLiteral("sdemBuchungsnichtfoerderung")));
    EXPECT_FALSE(flag("foerdnein"));

    whenModal([](QWidget *w) { clickButton(w, QStringLiteral("cmdClose")); });
    EXPECT_FALSE(open(QStringLiteral("sdemBuchungsnichtfoerderung")));
}

TEST_F(FundingEditors, TheFactorTwoExceptionKeepsItsFlagWhenTheWindowIsClosed)
{
    whenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Förderung mit Faktor 2.0"));
        EXPECT_TRUE(texts(w).contains(QStringLiteral("Für dieses Kind liegt eine Ausnahme zur &Förderung mit "
                                                     "Faktor 2,0 vor")));
        tick(control<QCheckBox>(w, QStringLiteral("chkfixunter3")));
        EXPECT_TRUE(renderPng(w, QStringLiteral("occupancy_sdemFixUnter3")));
        // Closes the window without cmdClose; the flag must survive because it was written when
        // the box was clicked.
        w->close();
    });
    EXPECT_TRUE(open(QStringLiteral("sdemFixUnter3")));
    EXPECT_TRUE(flag("fixunter3"));
}

} // namespace
} // namespace kita::test
