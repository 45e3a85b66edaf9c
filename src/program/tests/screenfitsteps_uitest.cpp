// The steps of the intake assistant, the overview's summary, a tall form, a tall page's
// print preview and the options dialog opened again and again on a laptop's screen of
// 1366 x 768: each fits the area or scrolls with its commands in sight.

#include "program/menu/commands.h"
#include "screenfit.h"

#include <QTabWidget>

namespace kita {
namespace {

using namespace kita::screenfit;

// The intake assistant in the area of the laptop's screen, step by step as a user takes a
// child in and starts the next: every step fits the assistant's window, before the fee step
// and after it. The window lies inside the area with its buttons in sight, no step is
// wider than the window (a long step scrolls down, never sideways), and no box cuts its text.
TEST_F(ScreenFit, EveryStepOfTheIntakeFitsItsWindowAlsoAfterTheFeeStep)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults, seen;
    atTheMainWindow([&] {
        ASSERT_TRUE(currentSession()->connection().exec(QStringLiteral(
            "INSERT INTO main.gemeinde (gemnr, bez, name, mnr) VALUES (1, 'Augsburg', 'Augsburg', 1)")));
        formsRegistry().doform(QStringLiteral("asskinderfassen"));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
        ASSERT_NE(ass, nullptr);
        auto *pages = ass->findChild<QStackedWidget *>(QStringLiteral("pgfSchritte"));
        ASSERT_NE(pages, nullptr);
        const auto in = [ass](const char *page, const char *name) {
            return control<QWidget>(control<QWidget>(ass, QString::fromLatin1(page)),
                                    QString::fromLatin1(name));
        };
        const auto check = [&](const QString &when) {
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            const QString step = control<QLabel>(ass, QStringLiteral("lblSchritt"))->text() + when;
            seen << step;
            if (const QString f = misplaced(ass); !f.isEmpty())
                faults << step + QStringLiteral(": ") + f;
            for (const QString &f : squeezed(pages->currentWidget()))
                faults << step + QStringLiteral(": ") + f;
            // The step's heading, instruction and hints stay in sight: only the step's page
            // scrolls, not the assistant.
            if (auto *frame = ass->window()->findChild<QScrollArea *>(QStringLiteral("formScroll"));
                frame &&
                (frame->verticalScrollBar()->maximum() > 0 || frame->horizontalScrollBar()->maximum() > 0))
                faults << step + QStringLiteral(": the assistant scrolls by %1 px")
                                     .arg(frame->verticalScrollBar()->maximum() +
                                          frame->horizontalScrollBar()->maximum());
            for (const char *name :
                 {"lblSchritt", "lblAnweisung", "lblBeitragsInfo", "lblHinweis", "lblHinweis2"})
                if (auto *l = ass->findChild<QLabel *>(QString::fromLatin1(name));
                    l && l->isVisible() && !l->text().trimmed().isEmpty() &&
                    !QRegion(l->rect()).subtracted(l->visibleRegion()).isEmpty())
                    faults << step + QStringLiteral(": ") + l->objectName() + u' ' + l->text() +
                                  QStringLiteral(" cut");
            // A caption or a value shown as text is read whole, or in its tip where the
            // panel cuts a long name.
            for (QLabel *l : pages->currentWidget()->findChildren<QLabel *>())
                if (l->isVisible() && !l->wordWrap() && !l->text().contains(u'<') &&
                    l->toolTip() != l->text() &&
                    l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                    faults << step + QStringLiteral(": text of %1 (%2) cut at %3 px")
                                         .arg(l->objectName(), l->text())
                                         .arg(l->width());
            for (QScrollArea *scroll : pages->currentWidget()->findChildren<QScrollArea *>())
                if (scroll->isVisible() && scroll->horizontalScrollBar()->maximum() > 0)
                    faults << step + QStringLiteral(": %1 wider than the window by %2 px")
                                         .arg(scroll->objectName())
                                         .arg(scroll->horizontalScrollBar()->maximum());
            renderPng(MainWindow::instance(),
                      QStringLiteral("screenfit_intake_") + QString(step).remove(u' ').toLower());
        };
        const auto next = [&](const QString &when = QString()) {
            clickButton(ass, QStringLiteral("cmdWeiter"));
            check(when);
        };
        const auto child = [&](const QString &name) {
            typeInto(in("pgKind", "txtName"), name);
            typeInto(in("pgKind", "txtVorname"), QStringLiteral("Zoë"));
            typeInto(in("pgKind", "txtGebDatum"), QStringLiteral("12.03.2021"));
            chooseByKeys(in("pgKind", "cboGeschlecht"), QStringLiteral("w"));
            chooseByKeys(in("pgKind", "cboGemeinde_ge"), QStringLiteral("A"));
            typeInto(in("pgKind", "txtAnmDat"), QStringLiteral("01.02.2025"));
            typeInto(in("pgKind", "txtAufnDat"), QStringLiteral("01.09.2025"));
        };
        check(QString());
        child(QStringLiteral("Wiśniewska"));
        next();
        next();
        next();
        typeInto(in("pgErzBer", "txtName"), QStringLiteral("Wiśniewska"));
        typeInto(in("pgErzBer", "txtVorname"), QStringLiteral("Małgorzata"));
        typeInto(in("pgErzBer", "txtIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        next();
        next();
        next();
        typeInto(in("pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in("pgBuchung", "cboMo1bis"), QStringLiteral("14:00"));
        clickButton(ass, QStringLiteral("cmdFillTimes"));
        next();
        next();
        next();
        // "Ein weiteres Kind aufnehmen": the next child's steps after a fee step.
        auto *further = control<QRadioButton>(ass, QStringLiteral("optWeiteresKind"));
        ASSERT_NE(further, nullptr);
        EXPECT_TRUE(further->isChecked());
        next(QStringLiteral(" danach"));
        child(QStringLiteral("Kőrösi"));
        next(QStringLiteral(" danach"));
        next(QStringLiteral(" danach"));
        next(QStringLiteral(" danach"));
        // The untouched mother's step closes without a question; the child stays.
        prompter.expectMessage(QStringLiteral("Das Kind Zoë Kőrösi bleibt ab dem 01.09.2025 aufgenommen."));
        clickButton(ass, QStringLiteral("cmdAbbrechen"));
        QApplication::processEvents();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_EQ(seen,
              (QStringList{"Schritt 1a", "Schritt 1b", "Schritt 1c", "Schritt 2a", "Schritt 2b", "Schritt 3",
                           "Schritt 4", "Schritt 5", "Schritt 6", "Schritt 7", "Schritt 1a danach",
                           "Schritt 1b danach", "Schritt 1c danach", "Schritt 2a danach"}));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
}

// The staffing-key overview in the area of the laptop's screen: its summary shows the
// year's amounts without a scroll bar, each line with its amount wholly in sight.
TEST_F(ScreenFit, TheOverviewsSummaryIsReadWithoutScrolling)
{
    ProgramRoot root(true);
    ScopedPrompter scoped(&prompter);
    QStringList faults;
    bool checked = false;
    atTheMainWindow([&] {
        formsRegistry().doform(QStringLiteral("frmAsAnalyse"));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QWidget *form = openForm(QStringLiteral("frmasanalyse"));
        ASSERT_NE(form, nullptr);
        auto *sub = qobject_cast<QMdiSubWindow *>(outerOf(form));
        ASSERT_NE(sub, nullptr);
        // As the user meets it: the window as it opens, and maximised in the area.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                sub->showMaximized();
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            QWidget *grid = form->findChild<QWidget *>(QStringLiteral("ctgErg"));
            auto *table = grid ? grid->findChild<QTableView *>() : nullptr;
            if (!table || table->model()->rowCount() == 0) {
                faults << QStringLiteral("no summary");
                continue;
            }
            checked = true;
            if (table->horizontalScrollBar()->isVisible() || table->horizontalScrollBar()->maximum() > 0)
                faults << QStringLiteral("pass %1: summary scrolls, %2 px for %3 + %4 px")
                              .arg(pass)
                              .arg(table->viewport()->width())
                              .arg(table->columnWidth(0))
                              .arg(table->columnWidth(1));
            const QRect amount = table->visualRect(table->model()->index(0, 1));
            if (!table->viewport()->rect().contains(amount))
                faults << QStringLiteral("pass %1: amount column outside the summary").arg(pass);
            if (const QString f = misplaced(form); !f.isEmpty())
                faults << QStringLiteral("pass %1: ").arg(pass) + f;
        }
        renderPng(MainWindow::instance(), QStringLiteral("screenfit_frmasanalyse_1366x768"));
        sub->showNormal();
    });
    EXPECT_EQ(root.run(home, QString(), QString()), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A form taller than the area: its fields scroll, its command row stays in sight.
class TallForm : public xform
{
public:
    TallForm()
    {
        cname = QStringLiteral("frmTall");
        setObjectName(cname);
        setWindowTitle(QStringLiteral("Hoch"));
        auto *lay = new QVBoxLayout(this);
        for (int i = 0; i < 60; ++i)
            lay->addWidget(new QPushButton(QStringLiteral("Feld %1").arg(i), this));
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("cmdOK"));
        row->addWidget(ok);
        lay->addLayout(row);
    }
};

TEST_F(ScreenFit, TallFormScrollsWithItsCommandsInSightAndAMaximisedWindowFillsTheArea)
{
    FormFactory factory;
    registerForm<TallForm>(factory, QStringLiteral("frmTall"));
    MainWindow main;
    main.showMaximized();
    // The window lays out again at its maximised width: a notice of the status bar takes
    // the lines that width gives it.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    ManagedForm *m = factory.create(QStringLiteral("frmTall"), {});
    ASSERT_NE(m, nullptr);
    m->run();
    QApplication::processEvents();
    auto *w = dynamic_cast<QWidget *>(m->object());
    auto *sub = qobject_cast<QMdiSubWindow *>(outerOf(w));
    ASSERT_NE(sub, nullptr);
    const QRect area = main.mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(sub->geometry()));
    EXPECT_NE(w->findChild<QScrollArea *>(), nullptr);
    auto *ok = w->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(QRegion(ok->rect()).subtracted(ok->visibleRegion()).isEmpty());
    EXPECT_EQ(misplaced(w).count(QStringLiteral("cmdOK")), 0);
    EXPECT_TRUE(renderPng(&main, QStringLiteral("screenfit_tallform_1366x768")));
    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(sub->geometry(), main.mdiArea()->viewport()->rect());
    EXPECT_EQ(sub->geometry().size(), area.size());
    m->release();
}

// The print preview of a page taller than the screen opens inside the screen, its
// buttons in sight.
TEST_F(ScreenFit, ThePrintPreviewOfATallPageOpensInsideTheScreen)
{
    MainWindow main;
    main.showMaximized();
    QApplication::processEvents();
    ReportDocument doc;
    DisplayPage page;
    page.size = QSizeF(210 * kDotsPerMm, 297 * kDotsPerMm);
    doc.pages << page;
    ReportPreview preview(doc, QStringLiteral("Gruppen"), QString(), &main);
    preview.show();
    QApplication::processEvents();
    const QRect screen = preview.screen()->availableGeometry();
    const QRect at = preview.frameGeometry();
    EXPECT_TRUE(screen.contains(at)) << at.x() << ',' << at.y() << ' ' << at.width() << 'x' << at.height();
    EXPECT_LE(at.height(), kScreen.height());
    EXPECT_EQ(misplaced(&preview), QString());
    EXPECT_TRUE(renderPng(&preview, QStringLiteral("screenfit_preview_1366x768")));
}

// The options dialog opened again and again from the menu, as an administrator does while
// setting the fee export up: at the first opening the procedure list is opened (a double
// click on its caption) and DATEV chosen, whose page shows the export's rows; the later
// openings are left by "Abbruch". Every opening comes up with one size at one place, inside
// the area of the laptop's screen.
TEST_F(ScreenFit, TheOptionsDialogKeepsItsSizeAndPlaceWhenAProcedureIsChosen)
{
    QList<QRect> frames;
    QStringList outside;
    {
        ProgramRoot root(true);
        ScopedPrompter scoped(&prompter);
        atTheMainWindow([&] {
            for (int i = 0; i < 4; ++i) {
                whenModal([&, i](QWidget *w) {
                    for (int k = 0; k < 5; ++k)
                        QTest::qWait(10);
                    const QRect frame = w->frameGeometry();
                    frames << frame;
                    if (!w->screen()->availableGeometry().contains(frame))
                        outside << QStringLiteral("opening %1").arg(i + 1);
                    if (i > 0) {
                        clickButton(w, QStringLiteral("Abbruch"));
                        return;
                    }
                    control<QTabWidget>(w, QString())->setCurrentIndex(3);
                    QTest::mouseDClick(control<QWidget>(w, QStringLiteral("lblVerfahren")), Qt::LeftButton);
                    auto *list = control<QComboBox>(w, QStringLiteral("cboVerfahren"));
                    ASSERT_TRUE(list->isEnabled());
                    list->setFocus();
                    QTest::qWait(QApplication::keyboardInputInterval() + 50);
                    QTest::keyClicks(list, QStringLiteral("DATEV"));
                    QApplication::processEvents();
                    ASSERT_EQ(list->currentText(), QStringLiteral("DATEV-Format für pro-Anwendungen"));
                    clickButton(w, QStringLiteral("OK"));
                });
                EXPECT_TRUE(commandRegistry().run(QStringLiteral("showOptionen")));
                QApplication::processEvents();
            }
        });
        EXPECT_EQ(root.run(home, QString(), QString()), 0);
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
    ASSERT_EQ(frames.size(), 4);
    for (int i = 1; i < frames.size(); ++i) {
        const QRect &at = frames.at(i), &first = frames.first();
        EXPECT_EQ(at, first) << "opening " << i + 1 << " at " << at.x() << ',' << at.y() << ' ' << at.width()
                             << 'x' << at.height() << ", the first at " << first.x() << ',' << first.y()
                             << ' ' << first.width() << 'x' << first.height();
    }
}

} // namespace
} // namespace kita
