#pragma once

// What the screen walks check of a window on a laptop's screen of 1366 x 768 (the tests'
// offscreen screen), and their fixture: a logged-in installation whose choices show as the
// program's dialogs.

#include "app/xapplication.h"
#include "data/session.h"
#include "program/forms/programroot.h"
#include "reports/display.h"
#include "reports/forms/reportpreview.h"
#include "staff/roster/dienstarten.h"
#include "support/atmainwindow.h"
#include "support/cutcaptions.h"
#include "support/loggedin.h"
#include "support/widgets.h"
#include "ui/forms/formwidgets.h"
#include "ui/forms/mainwindow.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kita::screenfit {

using namespace kita::test;

inline const QSize kScreen(1366, 768);

// The window a form shows in: its MDI frame, or the form's own window.
inline QWidget *outerOf(QWidget *w)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(p))
            return sub;
    return w->window();
}

// A button of a row or column of buttons only (a form's commands, not a field's).
inline bool inButtonPanel(QPushButton *b)
{
    for (QObject *o : b->parentWidget()->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !qobject_cast<QAbstractButton *>(w))
            return false;
    return true;
}

// Labels of one parent drawn over each other: a form squeezed below the size its layout
// needs instead of scrolling.
inline QStringList overlappingLabels(QWidget *top)
{
    QStringList faults;
    const auto name = [](const QLabel *l) { return l->objectName().isEmpty() ? l->text() : l->objectName(); };
    for (QLabel *label : top->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->parentWidget())
            continue;
        for (QObject *o : label->parentWidget()->children()) {
            auto *other = qobject_cast<QLabel *>(o);
            if (other && other > label && other->isVisible() && !other->text().trimmed().isEmpty() &&
                other->geometry().intersects(label->geometry()))
                faults << QStringLiteral("labels %1 and %2 overlap").arg(name(label), name(other));
        }
    }
    return faults;
}

// Captions standing without their box: the field (or the row of fields) it names is hidden
// while the caption still shows.
inline QStringList lonelyCaptions(QWidget *top)
{
    QStringList faults;
    for (QLabel *label : top->findChildren<QLabel *>())
        if (label->isVisible() && !label->text().trimmed().isEmpty() && label->buddy() &&
            !label->buddy()->isVisible())
            faults << QStringLiteral("caption %1 (%2) without its box %3")
                          .arg(label->objectName(), label->text(), label->buddy()->objectName());
    return faults;
}

// Shown widgets reaching past their parent: a part of them cut off where the parent ends.
// Scrolled content lies past its viewport by design, as do the parts Qt itself places
// (named qt_...). Only the window's own children unless deep.
inline QStringList outsideTheirParent(QWidget *top, bool deep = true)
{
    QStringList faults;
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    for (QWidget *w :
         top->findChildren<QWidget *>(deep ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly)) {
        QWidget *p = w->parentWidget();
        if (!p || w->isWindow() || !w->isVisible() || w->objectName().startsWith(QStringLiteral("qt_")) ||
            p->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
            scroll && scroll->viewport() == p)
            continue;
        if (qobject_cast<QAbstractScrollArea *>(p) || qobject_cast<QMdiSubWindow *>(p))
            continue;
        const QRect g = w->geometry();
        if (!p->rect().contains(g))
            faults << QStringLiteral("%1 %2,%3 %4x%5 outside %6 %7x%8")
                          .arg(name(w))
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(name(p))
                          .arg(p->width())
                          .arg(p->height());
    }
    return faults;
}

// Fields and grids squeezed below what they show: a text box's text cut, a grid's
// columns scrolled out of sight.
inline QStringList squeezed(QWidget *top)
{
    QStringList faults;
    for (QLineEdit *e : top->findChildren<QLineEdit *>()) {
        // The frame and the box's own margins take 4 pixels on each side.
        if (e->isVisible() && !e->text().isEmpty() &&
            e->fontMetrics().horizontalAdvance(e->text()) > e->width() - 8 &&
            !qobject_cast<QComboBox *>(e->parentWidget()))
            faults << QStringLiteral("text of %1 (%2) cut at %3 px")
                          .arg(e->objectName(), e->text())
                          .arg(e->width());
    }
    for (QTableView *t : top->findChildren<QTableView *>())
        if (t->isVisible() && t->horizontalScrollBar()->maximum() > 0)
            faults << QStringLiteral("columns of %1 scrolled").arg(t->objectName());
    return faults;
}

// Texts cut on screen: a list's column head wider than its column, a button's caption wider
// than the button. A head may wrap at its line breaks; Qt neither wraps nor shortens a
// caption, it cuts it at both ends.
inline QStringList cutTexts(QWidget *top)
{
    QStringList faults;
    for (QHeaderView *h : top->findChildren<QHeaderView *>()) {
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model())
            continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            int needs = 0;
            for (const QString &line : text.split(u'\n'))
                needs = std::max(needs, h->fontMetrics().horizontalAdvance(line.trimmed()));
            if (needs > 0 && needs + 2 * margin > h->sectionSize(i))
                faults << QStringLiteral("head \"%1\" of %2 cut (%3 px, needs %4)")
                              .arg(text, h->parentWidget() ? h->parentWidget()->objectName() : QString())
                              .arg(h->sectionSize(i))
                              .arg(needs + 2 * margin);
        }
    }
    faults << cutCaptions(top);
    return faults;
}

// What is wrong with the place of a shown form: its window outside the area, a command
// button not wholly in sight. "" when all is well.
inline QString misplaced(QWidget *form)
{
    QWidget *outer = outerOf(form);
    const QRect area = formArea(outer);
    const QRect at = qobject_cast<QMdiSubWindow *>(outer) ? outer->geometry() : outer->frameGeometry();
    QStringList faults;
    if (!area.contains(at))
        faults << QStringLiteral("window %1,%2 %3x%4 outside %5x%6")
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height())
                      .arg(area.width())
                      .arg(area.height());
    for (QPushButton *b : form->window()->findChildren<QPushButton *>()) {
        if (!b->isVisible() || outerOf(b) != outer)
            continue;
        // A field's button inside a scrolled part is reached by scrolling; a command
        // button (cmd... among buttons only) is in sight without, also when the form scrolls.
        bool scrolled = false;
        for (QWidget *p = b->parentWidget(); p && p != outer && !scrolled; p = p->parentWidget())
            scrolled = qobject_cast<QAbstractScrollArea *>(p) != nullptr;
        if (scrolled && !(b->objectName().startsWith(QStringLiteral("cmd")) && inButtonPanel(b)))
            continue;
        // The part of the button its parents (a scrolled area, the MDI area) leave in sight.
        const bool hidden = !QRegion(b->rect()).subtracted(b->visibleRegion()).isEmpty();
        QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        const QRect room = qobject_cast<QMdiSubWindow *>(outer)
                               ? QRect(outer->parentWidget()->mapToGlobal(area.topLeft()), area.size())
                               : area;
        if (hidden || !room.contains(global))
            faults << QStringLiteral("button ") + b->objectName() + u' ' + b->text() +
                          QStringLiteral(" out of sight");
    }
    faults << overlappingLabels(form->window());
    faults << lonelyCaptions(form->window());
    faults << cutTexts(outerOf(form));
    // Every widget of the window inside its parent.
    faults << outsideTheirParent(outerOf(form));
    return faults.join(QStringLiteral("; "));
}

class ScreenFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = prepareLoggedInInstallation(dir.path() + QStringLiteral("/inst"));
        ASSERT_FALSE(home.isEmpty());
        prompter.allowMessages(true);
    }
    // A choice asked on the way shows as the program's dialog, its captions whole.
    void TearDown() override
    {
        EXPECT_TRUE(prompter.dialogFaults().isEmpty()) << prompter.dialogFaults().join(u'\n').toStdString();
    }
    QTemporaryDir dir;
    QString home;
    ChoiceDialogPrompter prompter;
};

// The open form of that name, as its window or the form inside it.
inline QWidget *openForm(const QString &name)
{
    for (ManagedForm *f : formsRegistry().openForms())
        if (f->name().compare(name, Qt::CaseInsensitive) == 0)
            if (auto *o = qobject_cast<QWidget *>(f->object())) {
                if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
                    return o;
                for (QWidget *c : o->findChildren<QWidget *>())
                    if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                        return c;
            }
    return nullptr;
}

} // namespace kita::screenfit
