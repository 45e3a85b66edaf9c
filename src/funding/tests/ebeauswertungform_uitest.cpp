// The form of the evaluation of the replaced parent fees, worked as a user does: the
// year's refund months, the order of the months, the kind of evaluation and its filters.
#include "ebeauswertungclient.h"
#include "funding/forms/ebeauswertungform.h"
#include "funding/forms/kibigwebassistant.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"

#include <QApplication>

namespace kita::test {
namespace {

// Drives the form inside its modal dialog: a test hands its steps to open(), which runs them while
// the dialog is up. The expectations therefore sit in the callbacks, and the form pointer is used
// nowhere outside them.
class EbeAuswertungForm : public EbeAuswertungClient
{
protected:
    void SetUp() override
    {
        EbeAuswertungClient::SetUp();
        // With messages disallowed, a test announces an expected one with expectMessage before the
        // click that raises it.
        prompter.allowMessages(false);
        registerFundingForms(factory);
    }
    void open(std::function<void(frmebeauswertung *)> act)
    {
        bool reached = false;
        // The hook has to be in place before doform shows the dialog. The form may be the dialog
        // itself or a child of it, so both are tried.
        whenModal([&](QWidget *dialog) {
            auto *f = dynamic_cast<frmebeauswertung *>(dialog);
            if (!f)
                f = dialog->findChild<frmebeauswertung *>();
            reached = f != nullptr;
            if (f)
                act(f);
            // Steps that leave the dialog open would keep the modal call from returning, so it is
            // closed here.
            if (dialog->isVisible())
                dialog->close();
        });
        registry.doform(QStringLiteral("frmebeauswertung"));
        // If the form did not come up, none of the expectations in act would run; this check keeps
        // such a run from passing.
        EXPECT_TRUE(reached);
    }
    static QStringList texts(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // Picks the entry of that text with the keyboard, as a user goes down the list.
    static void pick(QComboBox *c, const QString &text)
    {
        // As many Up presses as there are entries reach the first one from any position. The Down
        // loop stops at the text or after count + 1 presses (6 for 5 entries), so a missing text
        // ends in a failed expectation instead of an endless loop. The form sees the entries
        // passed on the way as well.
        c->setFocus();
        for (int i = 0; i < c->count(); ++i)
            press(c, Qt::Key_Up);
        for (int i = 0; i <= c->count() && c->currentText() != text; ++i)
            press(c, Qt::Key_Down);
        EXPECT_EQ(c->currentText(), text);
    }

    // The registry keeps the factory's address, so the factory is declared first: it is built
    // earlier and destroyed later.
    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(EbeAuswertungForm, TheYearOffersItsRefundMonths)
{
    open([&](frmebeauswertung *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Auswertung für Elternbeitragsersatzmonate"));
        EXPECT_EQ(f->cboJahr->currentText(), QStringLiteral("2021"));
        const QStringList y2021{QStringLiteral("Januar 2021"), QStringLiteral("Februar 2021"),
                                QStringLiteral("März 2021"), QStringLiteral("April 2021"),
                                QStringLiteral("Mai 2021")};
        EXPECT_EQ(texts(f->cboMonatVon), y2021);
        EXPECT_EQ(texts(f->cboMonatBis), y2021);
        EXPECT_EQ(f->cboMonatBis->currentText(), QStringLiteral("Mai 2021"));
        EXPECT_TRUE(f->chkSoll->isChecked());
        EXPECT_FALSE(f->chkIst->isChecked());
        pick(f->cboJahr, QStringLiteral("2020"));
        const QStringList y2020{QStringLiteral("April 2020"), QStringLiteral("Mai 2020"),
                                QStringLiteral("Juni 2020")};
        EXPECT_EQ(texts(f->cboMonatVon), y2020);
        EXPECT_EQ(texts(f->cboMonatBis), y2020);
        // A change of year refills both lists and spans the whole year again: the first month on
        // the left, the last on the right.
        EXPECT_EQ(f->cboMonatVon->currentText(), QStringLiteral("April 2020"));
        EXPECT_EQ(f->cboMonatBis->currentText(), QStringLiteral("Juni 2020"));
        pick(f->cboJahr, QStringLiteral("2021"));
        EXPECT_EQ(texts(f->cboMonatVon), y2021);
        EXPECT_EQ(f->cboMonatVon->currentText(), QStringLiteral("Januar 2021"));
    });
}

TEST_F(EbeAuswertungForm, TheEndMonatMayNotLieBeforeTheFirst)
{
    open([&](frmebeauswertung *f) {
        pick(f->cboMonatVon, QStringLiteral("März 2021"));
        pick(f->cboMonatBis, QStringLiteral("Februar 2021"));
        prompter.expectMessage(QStringLiteral("Der Endmonat kann nicht vor dem Beginnmonat sein!"));
        clickButton(f, QStringLiteral("Auswertung starten"));
        EXPECT_TRUE(f->isVisible());
        // The refusal leaves the form open and no export file named, so the same form can go on
        // with a corrected month.
        EXPECT_TRUE(f->oEBEA->cexportfile.isEmpty());
        // March to March: child 1's March.
        pick(f->cboMonatBis, QStringLiteral("März 2021"));
        prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
        clickButton(f, QStringLiteral("Auswertung starten"));
        const XlsxSheet s = readXlsxSheet(f->oEBEA->cexportfile, QStringLiteral("Auswertung"));
        // The first eight fields are compared. Row 7 is the first data row, and the empty row 9
        // shows that March has two rows and no third.
        EXPECT_EQ(s.row(7).section(u'|', 0, 7),
                  QStringLiteral("Mitte|09181|Kind01 Kind|1|2021|3|Krippe|250"));
        EXPECT_EQ(s.row(8).section(u'|', 0, 7), QStringLiteral("Au|09183|Kind21 Kind|21|2021|3|Krippe|200"));
        EXPECT_EQ(s.row(9), QString());
    });
}

TEST_F(EbeAuswertungForm, OneKindOfEvaluationIsChosenAndItsFiltersCount)
{
    open([&](frmebeauswertung *f) {
        // A click on the box that is on turns it off and the other on.
        QTest::mouseClick(f->chkSoll, Qt::LeftButton, Qt::NoModifier, QPoint(5, f->chkSoll->height() / 2));
        EXPECT_FALSE(f->chkSoll->isChecked());
        EXPECT_TRUE(f->chkIst->isChecked());
        // Five pixels from the left edge at half height hits the box itself; the middle of a wide
        // check box can lie outside the part that reacts to a click.
        QTest::mouseClick(f->chkSoll, Qt::LeftButton, Qt::NoModifier, QPoint(5, f->chkSoll->height() / 2));
        EXPECT_TRUE(f->chkSoll->isChecked());
        EXPECT_FALSE(f->chkIst->isChecked());
        // This time the box that is off is clicked, which must switch the other one off. It also
        // leaves chkIst on for the export below.
        QTest::mouseClick(f->chkIst, Qt::LeftButton, Qt::NoModifier, QPoint(5, f->chkIst->height() / 2));
        EXPECT_FALSE(f->chkSoll->isChecked());
        // The charged care fees of Nord.
        pick(f->cboGemeinde_ge, QStringLiteral("Nord"));
        pick(f->cboBereich, QStringLiteral("Bildung/Betreuung"));
        prompter.expectMessage(QStringLiteral("Die Auswertungsdaten wurden in die Datei"));
        clickButton(f, QStringLiteral("Auswertung starten"));
        const QString file = f->oEBEA->cexportfile;
        // The file name shows which of the two evaluations ran.
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("ebeistauswertung_")))
            << file.toStdString();
        const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Auswertung"));
        // The months were left at January to May 2021, so the two filters alone reduce the sheet
        // to this row.
        EXPECT_EQ(s.row(7), QStringLiteral("Nord|09182|Kind21 Kind|21|Krippe|200|0"));
        EXPECT_EQ(s.row(8), QString());
    });
}

} // namespace
} // namespace kita::test
