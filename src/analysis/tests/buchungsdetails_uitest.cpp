// A month's booking details opened by a double click on the children grid of a model,
// changed for the rest of the year, saved and read back by a fresh editor.
#include "analysis/forms/analysisinstall.h"
#include "analysisfixture.h"
#include "support/widgets.h"
#include "ui/forms/grids.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace kita::test {
namespace {

// Drives the analysis form with simulated mouse and key input, then checks its children grid
// against what a second editor reads back from the database. SetUp puts the fixture's own form
// factory into the global registry, doform opens the form through that registry, and TearDown
// restores the former factory. Handlers for modal dialogs are set before the action that opens the
// dialog, because a modal dialog holds up the calling code until it is closed. Messages nobody
// announced fail the test at teardown.
class BookingDetailsDialog : public AnalysisFacility
{
protected:
    void SetUp() override
    {
        AnalysisFacility::SetUp();
        prompter.allowMessages(false);
        installAnalysis(factory);
        saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
    }
    void TearDown() override
    {
        // Forms are closed while the factory they came from is still registered. The former
        // factory has to be back before the fixture is destroyed, since the registry holds a
        // pointer to its factory member.
        formsRegistry().closeallforms();
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }
    // visualRect answers in viewport coordinates, so the events go to the viewport and not to the
    // view itself. processEvents then lets queued work of the clicked cell run before the caller
    // reads the grid.
    static void doubleClickCell(xctgrid *g, int row, int column)
    {
        QTableView *v = g->ctGrid;
        const QRect r = v->visualRect(v->model()->index(row, column));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
    }
    FormFactory factory;
    FormFactory *saved = nullptr;
};

TEST_F(BookingDetailsDialog, ADoubleClickedMonthIsChangedToTheEndOfTheYearAndStored)
{
    whenModal([&](QWidget *w) {
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        ASSERT_NE(ki, nullptr);
        // One empty child through a right click on the add button, named in place.
        QWidget *add = button(w, QStringLiteral("Kind(er) hinzufügen"));
        QContextMenuEvent e(QContextMenuEvent::Mouse, add->rect().center(),
                            add->mapToGlobal(add->rect().center()));
        QApplication::sendEvent(add, &e);
        QApplication::processEvents();
        // The cell editor is a child of the grid's viewport and exists while a cell is being
        // edited, so it is found by visibility; Return commits the name.
        for (QLineEdit *ed : ki->ctGrid->viewport()->findChildren<QLineEdit *>())
            if (ed->isVisible()) {
                typeInto(ed, QStringLiteral("Lea"), After::Stay);
                QTest::keyClick(ed, Qt::Key_Return);
            }
        ASSERT_EQ(ki->model()->rowCount(), 1);

        whenModalTitled(QStringLiteral("Buchungsdetails"), [](QWidget *d) {
            auto *gew = d->findChild<QComboBox *>(QStringLiteral("cboGewichtung"));
            auto *zeit = d->findChild<QComboBox *>(QStringLiteral("cboZeitkat"));
            auto *ferien = d->findChild<QComboBox *>(QStringLiteral("cboFerienZeitkat"));
            // A failed ASSERT returns from this lambda alone; the outer handler goes on after its
            // double click.
            ASSERT_TRUE(gew && zeit && ferien);
            gew->setCurrentIndex(gew->findText(QStringLiteral("Unter drei")));
            zeit->setCurrentIndex(zeit->findData(9));
            ferien->setCurrentIndex(ferien->findData(7));
            d->findChild<QSpinBox *>(QStringLiteral("txtFerientage"))->setValue(20);
            QTest::mouseClick(d->findChild<QCheckBox *>(QStringLiteral("chkZuschuss")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QCheckBox *>(QStringLiteral("chkRest")), Qt::LeftButton);
            clickButton(d, QStringLiteral("Übernehmen"));
        });
        // Grid columns 1 to 12 run from September to August, so column 3 is November; column 13
        // holds the holiday booking.
        doubleClickCell(ki, 0, 3);
        // November on: ten hours under three with the subsidy; September and October stay.
        EXPECT_EQ(ki->cell(0, 1), QString());
        EXPECT_EQ(ki->cell(0, 2), QString());
        EXPECT_EQ(ki->cell(0, 3), QStringLiteral("10 U z"));
        EXPECT_EQ(ki->cell(0, 12), QStringLiteral("10 U z"));
        EXPECT_FALSE(ki->cell(0, 13).isEmpty());

        // Abbruch changes nothing.
        whenModalTitled(QStringLiteral("Buchungsdetails"), [](QWidget *d) {
            d->findChild<QComboBox *>(QStringLiteral("cboZeitkat"))->setCurrentIndex(0);
            clickButton(d, QStringLiteral("Abbruch"));
        });
        // Column 5 is January, inside the months just written. The handler picks another time
        // category before it cancels, so an unchanged cell shows that the choice was dropped.
        doubleClickCell(ki, 0, 5);
        EXPECT_EQ(ki->cell(0, 5), QStringLiteral("10 U z"));
        clickButton(w, QStringLiteral("cmdOK"));
    });
    formsRegistry().doform(QStringLiteral("demanalyse"),
                           {Value(QStringLiteral("~NEW~")), Value(QStringLiteral("2024#T##B"))});

    QueryResult r;
    ASSERT_TRUE(db().query(QStringLiteral("SELECT annr FROM main.analyse WHERE anart = 'A'"), {}, r));
    ASSERT_EQ(r.rows.size(), 1);
    // Filled inside the handler while the second editor is open, compared after doform has
    // returned.
    QString holiday, november;
    whenModal([&](QWidget *w) {
        auto *ki = control<xctgrid>(w, QStringLiteral("ctgKi"));
        ASSERT_EQ(ki->model()->rowCount(), 1);
        november = ki->cell(0, 3);
        holiday = ki->cell(0, 13);
        EXPECT_EQ(ki->cell(0, 2), QString());
        EXPECT_EQ(ki->cell(0, 12), QStringLiteral("10 U z"));
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    // The stored key opens the record in a fresh editor. The 20 days entered in txtFerientage come
    // back as the ending "/20".
    formsRegistry().doform(QStringLiteral("demanalyse"), {r.rows.at(0).at(0)});
    EXPECT_EQ(november, QStringLiteral("10 U z"));
    EXPECT_TRUE(holiday.endsWith(QStringLiteral("/20"))) << holiday.toStdString();
}

} // namespace
} // namespace kita::test
