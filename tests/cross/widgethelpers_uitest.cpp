#include "support/testoutput.h"
#include "support/widgets.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest-spi.h>

using namespace kita::test;

namespace {

// Two fields, a button with an access key and a table of three rows in one window.
class WidgetHelpers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        w.setObjectName(QStringLiteral("frmTest"));
        first->setObjectName(QStringLiteral("txtFirst"));
        second->setObjectName(QStringLiteral("txtSecond"));
        ok->setObjectName(QStringLiteral("cmdOk"));
        auto *layout = new QHBoxLayout(&w);
        for (QWidget *c : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(ok), static_cast<QWidget *>(view)})
            layout->addWidget(c);
        for (int r = 0; r < 3; ++r)
            model.appendRow(new QStandardItem(QStringLiteral("Zeile %1").arg(r + 1)));
        view->setModel(&model);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }

    QWidget w;
    QLineEdit *first = new QLineEdit(QStringLiteral("alt"));
    QLineEdit *second = new QLineEdit;
    QPushButton *ok = new QPushButton(QStringLiteral("&Übernehmen"));
    QTableView *view = new QTableView;
    QStandardItemModel model;
};

TEST_F(WidgetHelpers, ControlsAreFoundByNameAndAMissingOneFailsWithItsName)
{
    EXPECT_EQ(control<QLineEdit>(&w, QStringLiteral("txtSecond")), second);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(control<QLineEdit>(&w, QStringLiteral("txtNone")), nullptr),
                            "no QLineEdit named \"txtNone\" in frmTest");
    // The right name with the wrong type is missing as well.
    EXPECT_NONFATAL_FAILURE(control<QPushButton>(&w, QStringLiteral("txtFirst")), "no QPushButton");
}

TEST_F(WidgetHelpers, TypingReplacesTheTextKeyByKeyAndTabsOut)
{
    QSignalSpy edited(first, &QLineEdit::textEdited);
    typeInto(&w, QStringLiteral("txtFirst"), QStringLiteral("Müße"));
    EXPECT_EQ(first->text(), QStringLiteral("Müße"));
    EXPECT_EQ(edited.count(), 5); // the delete and four keys, as a user types
    EXPECT_TRUE(second->hasFocus());
    typeInto(second, QStringLiteral("x"), After::Stay);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(WidgetHelpers, ButtonsAreClickedByNameOrCaptionAndRowsByDoubleClick)
{
    QSignalSpy clicked(ok, &QPushButton::clicked);
    clickButton(&w, QStringLiteral("cmdOk"));
    clickButton(&w, QStringLiteral("Übernehmen"));
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_NONFATAL_FAILURE(clickButton(&w, QStringLiteral("Abbrechen")), "\"Abbrechen\"");

    QSignalSpy opened(view, &QTableView::doubleClicked);
    doubleClickRow(view, 2);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_NONFATAL_FAILURE(doubleClickRow(view, 3), "no row 3");
}

TEST_F(WidgetHelpers, KeysGoToTheWidgetAndRenderingWritesAPicture)
{
    first->setFocus();
    press(first, Qt::Key_End);
    press(first, Qt::Key_Backspace);
    EXPECT_EQ(first->text(), QStringLiteral("al"));
    ASSERT_TRUE(renderPng(&w, QStringLiteral("widgethelpers")));
    EXPECT_FALSE(QImage(testOutputFile(QStringLiteral("widgethelpers.png"))).isNull());
}

// A step waits for a window its button never opens: the step's end fails it once, by its
// name, and the next step's form and dialog stay up as long as that step keeps them, well past
// the first wait's bound.
TEST_F(WidgetHelpers, AWindowThatNeverComesFailsItsStepOnceAndTheNextStepKeepsItsWindows)
{
    bool acted = false;
    whenModalTitled(
        QStringLiteral("Zahlungseingang bearbeiten"), [&](QWidget *) { acted = true; }, 5);
    clickButton(&w, QStringLiteral("cmdOk"));
    EXPECT_NONFATAL_FAILURE(endModalStep(), "no window \"Zahlungseingang bearbeiten\" came up in its step");

    QPointer<QWidget> form = new QWidget;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowTitle(QStringLiteral("Beitragsjournal"));
    form->show();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bericht auswählen"));
    int met = 0;
    whenModalTitled(QStringLiteral("Bericht auswählen"), [&](QWidget *d) {
        ++met;
        QTest::qWait(400);
        EXPECT_TRUE(d->isVisible());
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(met, 1);
    EXPECT_FALSE(acted);
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    delete form;
}

// A window that never comes while another holds the step: the bounded wait fails once and
// closes the one that holds it, so that the test goes on instead of hanging.
TEST_F(WidgetHelpers, AWindowThatNeverComesWhileAnotherHoldsTheStepEndsThatOne)
{
    QDialog other;
    other.setWindowTitle(QStringLiteral("Frage"));
    int result = -1;
    EXPECT_NONFATAL_FAILURE(
        {
            whenModalTitled(
                QStringLiteral("Zahlungseingang bearbeiten"), [](QWidget *) {}, 5);
            result = other.exec();
        },
        "no window \"Zahlungseingang bearbeiten\" came up");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(w.isVisible());
}

} // namespace
