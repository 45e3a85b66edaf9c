// The walk's screens of the month as a facility's user meets them: a second child taken in
// through the intake assistant's "Ein weiteres Kind aufnehmen", an inner form closed over
// its list, and the main window at the next start.
#pragma once

#include "walk_journey.h"

namespace kita::test::walk {

// Verwaltung › Kinder, "Neu": Tom Berg, then through "Ein weiteres Kind aufnehmen" his
// sister Mia with their mother Anna, each admitted by the admission date alone; both are
// current children.
inline void Journey::takeInTwoChildren()
{
    trigger(QStringLiteral("verwaltung"), QStringLiteral("Kinder"));
    QWidget *list = openForm(QStringLiteral("dsfKinder"));
    ASSERT_NE(list, nullptr);
    clickButton(list, QStringLiteral("cmdNew"));
    QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
    ASSERT_NE(ass, nullptr);
    // A combo searches the keys typed within the input interval together: each child's
    // choice is a search of its own, as for a user who takes a moment between them.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(0);
    const auto child = [ass](const char *first, const char *born, const char *sex, bool mother) {
        typeInto(month::in(ass, "pgKind", "txtName"), QStringLiteral("Berg"));
        typeInto(month::in(ass, "pgKind", "txtVorname"), QString::fromLatin1(first));
        typeInto(month::in(ass, "pgKind", "txtGebDatum"), QString::fromLatin1(born));
        month::pick(month::in(ass, "pgKind", "cboGeschlecht"), QString::fromLatin1(sex));
        typeInto(month::in(ass, "pgKind", "txtAnmDat"), QStringLiteral("01.03.2025"));
        typeInto(month::in(ass, "pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        if (mother) {
            for (int i = 0; i < 3; ++i) // steps 1a to 1c
                clickButton(ass, QStringLiteral("cmdWeiter"));
            typeInto(month::in(ass, "pgErzBer", "txtName"), QStringLiteral("Berg"));
            typeInto(month::in(ass, "pgErzBer", "txtVorname"), QStringLiteral("Anna"));
        }
        clickButton(ass, QStringLiteral("cmdFertig"));
        EXPECT_EQ(control<QLabel>(ass, QStringLiteral("lblSchritt"))->text(), QStringLiteral("Schritt 7"));
    };
    child("Tom", "04.05.2021", "m", false);
    auto *further = control<QRadioButton>(ass, QStringLiteral("optWeiteresKind"));
    ASSERT_NE(further, nullptr);
    QTest::mouseClick(further, Qt::LeftButton);
    clickButton(ass, QStringLiteral("cmdWeiter"));
    EXPECT_EQ(control<QLabel>(ass, QStringLiteral("lblSchritt"))->text(), QStringLiteral("Schritt 1a"));
    child("Mia", "17.06.2022", "w", true);
    QApplication::setKeyboardInputInterval(interval);
    clickButton(ass, QStringLiteral("cmdFertig")); // "Beenden"
    QApplication::processEvents();
    EXPECT_EQ(openForm(QStringLiteral("asskinderfassen")), nullptr);
    EXPECT_EQ(m_rows(QStringLiteral("SELECT vorname, aufndat, status FROM %kind WHERE name = 'Berg' ORDER BY "
                                    "kindnr")),
              (QStringList{QStringLiteral("Tom|2025-09-01|+"), QStringLiteral("Mia|2025-09-01|+")}));
    closeEverything();
}

// The child search open first, the group list after it, a group opened from the list and
// closed again: the list is in front, and what the user types next lands there, not in
// the child search's boxes.
inline void Journey::closeAnInnerForm()
{
    trigger(QStringLiteral("verwaltung"), QStringLiteral("Kinder"));
    QWidget *search = openForm(QStringLiteral("dsfKinder"));
    ASSERT_NE(search, nullptr);
    QWidget *group =
        openFirstOf(QStringLiteral("Gruppen"), QStringLiteral("dsfGruppen"), QStringLiteral("demgruppe"));
    ASSERT_NE(group, nullptr);
    QWidget *groups = openForm(QStringLiteral("dsfGruppen"));
    ASSERT_NE(groups, nullptr);
    clickButton(group, QStringLiteral("cmdOK"));
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openForm(QStringLiteral("demgruppe")), nullptr);
    QMdiSubWindow *front = MainWindow::instance()->mdiArea()->activeSubWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_TRUE(front->isAncestorOf(groups)) << "in front: " << front->windowTitle().toStdString();
    EXPECT_FALSE(front->isAncestorOf(search));
    closeEverything();
}

// Mia, the child taken in through "Ein weiteres Kind aufnehmen", billed as the month bills a
// child: her mother's account, the fee and its schema, her agreement, the mandate run and
// October collected as a SEPA direct debit of the fee less the subsidy.
inline void Journey::billTheSecondChild()
{
    login(QStringLiteral("anna"), kPassword);
    start([this] {
        m_kindnr =
            m_rows(QStringLiteral("SELECT kindnr FROM %kind WHERE vorname = 'Mia'")).value(0).toLongLong();
        ASSERT_GT(m_kindnr, 0);
        m_month.kindnr = m_kindnr;
        m_month.payerShown = QStringLiteral("Berg, Anna");
        m_month.dueListNames = {QStringLiteral("BERG MIA"), QStringLiteral("Berg Anna")};
        ASSERT_TRUE(put(QStringLiteral("UPDATE %sysman SET sepaglid = 'DE98ZZZ09999999999', smandfrmt = "
                                       "'DIDI-[KINDID5]-[MANDATNR]' WHERE mannr = ?"),
                        {Value(appContext().clientNumber())}));
        giveTheMotherHerAccount();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        m_month.rateTheSubsidy();
        m_month.setUpFeeType(QStringLiteral("150,00"), QString());
        m_month.setUpFeeSchema();
        ASSERT_GT(m_month.vorlage, 0);
        closeEverything();
        m_month.agreeFees();
        ASSERT_GT(m_month.agreement, 0);
        makeTheMandate();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        const QString folder = m_home + QStringLiteral("lastschriften");
        ASSERT_TRUE(QDir().mkpath(folder));
        m_month.collectMonth(folder);
        closeEverything();
        quitFromTheMenu();
    });
}

// The user comes back the next day: the main window, maximised when the program ended,
// lies inside the screen's free area, and so does the place it takes back when the user
// makes it smaller.
inline void Journey::mainWindowInsideTheScreen()
{
    login(QStringLiteral("anna"), kPassword);
    start([this] {
        MainWindow *m = MainWindow::instance();
        ASSERT_NE(m, nullptr);
        const QRect free = m->screen()->availableGeometry();
        EXPECT_TRUE(m->isMaximized());
        EXPECT_TRUE(free.contains(m->frameGeometry()));
        const QRect normal = m->normalGeometry();
        EXPECT_TRUE(free.contains(normal))
            << normal.x() << "," << normal.y() << " " << normal.width() << "x" << normal.height();
        EXPECT_TRUE(m->statusBar()->isVisible());
        EXPECT_TRUE(free.contains(m->statusBar()->mapToGlobal(m->statusBar()->rect().bottomRight())));
        quitFromTheMenu();
    });
}

// A start of the user's: the two children, then the inner form; the program ends
// maximised, as it was started.
inline void Journey::screensStart()
{
    login(QStringLiteral("anna"), kPassword);
    start([this] {
        takeInTwoChildren();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        closeAnInnerForm();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        MainWindow *m = MainWindow::instance();
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->isMaximized());
        quitFromTheMenu();
    });
}

} // namespace kita::test::walk
