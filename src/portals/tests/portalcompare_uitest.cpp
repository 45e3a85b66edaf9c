// The comparison dialog of a portal child, worked as a user does: the fields whose portal
// value differs are blue (the hidden child id too, an empty portal value as well), taking
// over the portal data fills every differing field that the portal gives a value and
// leaves the others, a double click moves one value, the new-child button shows only when
// allowed, and the stored child holds what was taken over once the caller saves it.

#include "children/forms/comparepanel.h"
#include "portalfixture.h"
#include "portals/forms/portalcompare.h"
#include "portals/kivanimport.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

class PortalCompare : public PortalFixture
{
protected:
    void SetUp() override
    {
        PortalFixture::SetUp();
        registerPortalCompareForms();
        QApplication::setKeyboardInputInterval(0);
        kind = addKind(QStringLiteral("Huber"), QStringLiteral("Lea"), QDate(2021, 3, 4),
                       QStringLiteral("84028"), QStringLiteral("Gartenweg 3"), 17);
        ASSERT_TRUE(
            db().exec(QStringLiteral("UPDATE kind SET telefon = '0871 5' WHERE kindnr = ?"), {Value(kind)}));
        ASSERT_TRUE(imp.oKind.read(Value(kind)));
        imp.dskindext = imp.oKind.ds;
        imp.dskindext.set(QStringLiteral("strasse"), Value(QStringLiteral("Am Bach 12")));
        imp.dskindext.set(QStringLiteral("plz"), Value(QStringLiteral("84030")));
        imp.dskindext.set(QStringLiteral("wohnort"), Value(QStringLiteral("Ergolding")));
        imp.dskindext.set(QStringLiteral("telefon"), Value(QString()));
        imp.dskindext.set(QStringLiteral("kindid"), Value(qint64(99)));
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    static QStringList marked(const xdiffeditmodul &panel)
    {
        QStringList out;
        for (const QString &p : panel.cfields)
            if (panel.ismarked(p))
                out << p;
        return out;
    }
    static QLineEdit *box(QWidget *block, const char *path)
    {
        return qobject_cast<QLineEdit *>(controlatpath(block, QString::fromLatin1(path))->widget());
    }

    qint64 kind = 0;
    boportalkivanimport imp;
};

TEST_F(PortalCompare, TakingOverFillsTheDifferingValuesAndTheCallerSavesThem)
{
    whenModal([](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Legende"));
        auto *panel = d->findChild<xdiffeditmodul *>();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(control<QWidget>(d, QStringLiteral("cmdNeu"))->isVisible());
        EXPECT_EQ(marked(*panel),
                  (QStringList{"txtStrasse", "txtOrt.txtPLZ", "txtOrt.txtOrt", "txtTelefon", "txtKindID"}));
        // A double click moves one value into the stored half.
        QTest::mouseDClick(box(panel->emExt, "txtOrt.txtOrt"), Qt::LeftButton);
        EXPECT_EQ(box(panel->emErg, "txtOrt.txtOrt")->text(), QStringLiteral("Ergolding"));
        EXPECT_EQ(marked(*panel), (QStringList{"txtStrasse", "txtOrt.txtPLZ", "txtTelefon", "txtKindID"}));
        clickButton(d, QStringLiteral("cmdUebernehmen"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(box(panel->emErg, "txtStrasse")->text(), QStringLiteral("Am Bach 12"));
        EXPECT_EQ(box(panel->emErg, "txtOrt.txtPLZ")->text(), QStringLiteral("84030"));
        // An empty portal value is never taken over; it stays marked.
        EXPECT_EQ(box(panel->emErg, "txtTelefon")->text(), QStringLiteral("0871 5"));
        EXPECT_EQ(marked(*panel), (QStringList{"txtTelefon", "txtKindID"}));
        // A second take-over changes nothing.
        clickButton(d, QStringLiteral("cmdUebernehmen"));
        EXPECT_EQ(marked(*panel), (QStringList{"txtTelefon", "txtKindID"}));
        clickButton(d, QStringLiteral("cmdBelassen"));
    });
    EXPECT_EQ(imp.editdiffkind(true), 1);
    // The dialog saved nothing; the caller saves the record it left.
    EXPECT_EQ(one(QStringLiteral("SELECT strasse FROM kind WHERE kindnr = ?"), {Value(kind)}),
              QStringLiteral("Gartenweg 3"));
    ASSERT_TRUE(imp.oKind.write());
    EXPECT_EQ(
        one(QStringLiteral("SELECT strasse || '|' || plz || '|' || wohnort || '|' || telefon FROM kind WHERE "
                           "kindnr = ?"),
            {Value(kind)}),
        QStringLiteral("Am Bach 12|84030|Ergolding|0871 5"));
}

TEST_F(PortalCompare, WithoutNewChildOnlyKeepingAndTakingOverAreOffered)
{
    whenModal([](QWidget *d) {
        EXPECT_FALSE(control<QWidget>(d, QStringLiteral("cmdNeu"))->isVisible());
        d->window()->close();
    });
    EXPECT_EQ(imp.editdiffkind(false), -1);
    whenModal([](QWidget *d) { clickButton(d, QStringLiteral("cmdNeu")); });
    EXPECT_EQ(imp.editdiffkind(true), 0);
}

} // namespace
} // namespace kita::test
