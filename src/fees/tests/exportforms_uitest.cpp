// The due-day selector and the invoice options as a user works them: choosing a day with
// the keyboard, the day read from a record, the invoice date typed and confirmed or the
// dialog cancelled.

#include "fees/feeexport.h"
#include "fees/forms/exportforms.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Works the day selector in a bare host window and the invoice options as a modal dialog. The
// client's today is fixed at 20.03.2026, which the dialog is expected to propose as invoice date.
class ExportForms : public ClientFixture
{
protected:
    ExportForms()
        : ClientFixture(ClientSetup()
                            .client(QStringLiteral("T1"), 5)
                            .clientTables()
                            .systemTables()
                            .today(QDate(2026, 3, 20)))
    {
    }
};

TEST_F(ExportForms, TheDueDaySelectorOffersEveryDayAndTheLastOfTheMonth)
{
    QWidget host;
    auto *cbo = new cboselectfaelligtag(QStringLiteral("cboFaelligTag"), &host);
    host.show();
    // The value is the row index plus one: index 0 is day 1 and index 29 is day 30. The last row,
    // index 30, has the value 31 but reads as the last day of the month.
    ASSERT_EQ(cbo->count(), 31);
    EXPECT_EQ(cbo->itemText(0), QStringLiteral("1. des Monats"));
    EXPECT_EQ(cbo->itemText(29), QStringLiteral("30. des Monats"));
    EXPECT_EQ(cbo->itemText(30), QStringLiteral("Letzten des Monats"));
    EXPECT_EQ(cbo->value().toString(), QString()) << "no day until one is chosen";
    cbo->setFocus();
    press(cbo, Qt::Key_End);
    EXPECT_EQ(cbo->currentText(), QStringLiteral("Letzten des Monats"));
    EXPECT_EQ(cbo->value().toString(), QStringLiteral("31"));
    // Home goes to day 1 and Down moves one row further, hence the value 2.
    press(cbo, Qt::Key_Home);
    press(cbo, Qt::Key_Down);
    EXPECT_EQ(cbo->value().toString(), QStringLiteral("2"));
    // A stored day selects its row; a day the list does not have shows none.
    cbo->setValue(Value(qint64(31)));
    EXPECT_EQ(cbo->currentText(), QStringLiteral("Letzten des Monats"));
    // A day is accepted as text as well as a number, like the 31 above.
    cbo->setValue(Value(QStringLiteral("15")));
    EXPECT_EQ(cbo->currentText(), QStringLiteral("15. des Monats"));
    // Day 0 has no row: the index becomes -1 and the value empty, and the count stays at 31
    // because no row is added for it.
    cbo->setValue(Value(QStringLiteral("0")));
    EXPECT_EQ(cbo->currentIndex(), -1);
    EXPECT_EQ(cbo->value().toString(), QString());
    EXPECT_EQ(cbo->count(), 31);
}

TEST_F(ExportForms, TheInvoiceOptionsGiveTheTypedDateOrNothingWhenCancelled)
{
    registerExportForms(formFactory());
    QString shownDate;
    // The handler has to be set up before selectRechnungsArt, which does not return until the
    // dialog is closed. It notes the proposed date before typing over it, and the test checks that
    // note afterwards.
    whenModalTitled(QStringLiteral("Rechnungsoptionen"), [&](QWidget *dialog) {
        shownDate = control<QLineEdit>(dialog, QStringLiteral("txtRechnungsDatum"))->text();
        typeInto(dialog, QStringLiteral("txtRechnungsDatum"), QStringLiteral("15.04.2026"));
        clickButton(dialog, QStringLiteral("OK"));
    });
    EXPECT_EQ(selectRechnungsArt(), QStringLiteral("15.04.2026"));
    EXPECT_EQ(shownDate, QStringLiteral("20.03.2026")) << "today is proposed";

    whenModalTitled(QStringLiteral("Rechnungsoptionen"), [&](QWidget *dialog) {
        typeInto(dialog, QStringLiteral("txtRechnungsDatum"), QStringLiteral("16.04.2026"));
        // The typed 16.04.2026 is discarded on cancelling, and the caller gets an empty string.
        clickButton(dialog, QStringLiteral("Abbruch"));
    });
    EXPECT_EQ(selectRechnungsArt(), QString());

    // The form is registered by name as well.
    whenModalTitled(QStringLiteral("Rechnungsoptionen"), [&](QWidget *dialog) {
        EXPECT_TRUE(control<QWidget>(dialog, QStringLiteral("txtRechnungsNr")));
        clickButton(dialog, QStringLiteral("OK"));
    });
    // Confirming without typing returns the proposed date. It is today again, so neither date
    // typed earlier is carried over to a new opening.
    EXPECT_EQ(formsRegistry().doform(QStringLiteral("frmselectrechnungsart")).toString(),
              QStringLiteral("20.03.2026"));
}

} // namespace
} // namespace kita::test
