#pragma once

// Driving real widgets in tests as a user does: find a control by name, type into
// a field, click a button, double-click a row, press a key, render for a look.

#include "modalwaits.h"
#include "support/testoutput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test {

// The control of that object name (and type) below root; a failure that names what
// is missing, and null, when there is none.
template <class T = QWidget> T *control(const QObject *root, const QString &name)
{
    T *found = root ? root->findChild<T *>(name) : nullptr;
    if (!found) {
        const std::string where = !root ? std::string("(null)")
                                  : root->objectName().isEmpty()
                                      ? std::string(root->metaObject()->className())
                                      : root->objectName().toStdString();
        ADD_FAILURE() << "no " << T::staticMetaObject.className() << " named \"" << name.toStdString()
                      << "\" in " << where;
    }
    return found;
}

// Presses a key on the widget and lets the events run.
inline void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (!w)
        return;
    QTest::keyClick(w, key, modifiers);
    QApplication::processEvents();
}

// Types text key by key into the widget that has the focus; Qt Test's own key
// clicks know only ASCII, other characters go as key events with their text.
inline void typeKeys(QWidget *w, const QString &text)
{
    if (!w)
        return;
    for (const QChar ch : text) {
        if (ch.unicode() < 128) {
            QTest::keyClick(w, char(ch.unicode()));
            continue;
        }
        QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &up);
    }
}

// What typing into a field ends with: Tab out, so that the field's checks run, or
// staying in the field.
enum class After { Tab, Stay };

// Replaces the text of a field as a user does: focus, select all, delete, type,
// then (by default) Tab out.
inline void typeInto(QWidget *field, const QString &text, After after = After::Tab)
{
    if (!field)
        return;
    // Focus moves only within the active window; a dialog whose activation is still on
    // its way would take the keys but never lose its focus on Tab.
    if (field->window() != QApplication::activeWindow())
        QApplication::setActiveWindow(field->window());
    field->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(field))
        e->selectAll();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(field))
        s->selectAll();
    else if (auto *t = qobject_cast<QTextEdit *>(field))
        t->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(field))
        p->selectAll();
    else
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeKeys(field, text);
    if (after == After::Tab)
        QTest::keyClick(field, Qt::Key_Tab);
    QApplication::processEvents();
}

inline void typeInto(const QObject *root, const QString &name, const QString &text, After after = After::Tab)
{
    typeInto(control(root, name), text, after);
}

// Chooses in a closed combo by typing keys, as a user who takes a moment after the
// combo's last choice, then (by default) Tabs out. The combo's type-ahead joins the keys
// typed within the keyboard input interval into one search: a test reaching the same
// combo again sooner (the next child's "w" after the last child's "w") would go on with
// the old search and find nothing, so the first key waits out what is left of the
// interval; the keys given go as one search, as typed.
inline void chooseByKeys(QWidget *combo, const QString &keys, After after = After::Tab)
{
    if (!combo) {
        ADD_FAILURE() << "no combo to choose \"" << keys.toStdString() << "\" in";
        return;
    }
    // A steady clock of the test's own, not the machine's date.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    static const char *const kLastSearch = "kitaTestLastTypeAhead";
    if (const QVariant last = combo->property(kLastSearch); last.isValid()) {
        const qint64 since = clock.elapsed() - last.toLongLong();
        const int interval = QApplication::keyboardInputInterval();
        if (since <= interval)
            QTest::qWait(int(interval - since) + 1);
    }
    combo->setFocus();
    typeKeys(combo, keys);
    combo->setProperty(kLastSearch, clock.elapsed());
    if (after == After::Tab)
        press(combo, Qt::Key_Tab);
    else
        QApplication::processEvents();
}

// The button below root whose object name or caption (access key marks left out)
// is nameOrCaption, a shown one first; a failure and null when there is none.
inline QAbstractButton *button(const QObject *root, const QString &nameOrCaption)
{
    QAbstractButton *hidden = nullptr;
    if (root) {
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
            if (b->objectName() != nameOrCaption && b->text().remove(u'&') != nameOrCaption)
                continue;
            if (b->isVisible())
                return b;
            if (!hidden)
                hidden = b;
        }
    }
    if (!hidden)
        ADD_FAILURE() << "no button named or captioned \"" << nameOrCaption.toStdString() << "\"";
    return hidden;
}

// Clicks that button with the mouse.
inline void clickButton(const QObject *root, const QString &nameOrCaption)
{
    if (QAbstractButton *b = button(root, nameOrCaption)) {
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
}

// Double-clicks a cell of the view, as a user opens a row.
inline void doubleClickRow(QAbstractItemView *view, int row, int column = 0)
{
    if (!view || !view->model()) {
        ADD_FAILURE() << "no view to double-click";
        return;
    }
    const QModelIndex index = view->model()->index(row, column, view->rootIndex());
    if (!index.isValid()) {
        ADD_FAILURE() << "the view has no row " << row;
        return;
    }
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // A double click is preceded by the click of its first press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// The texts of a list's entries, in their order.
inline QStringList listTexts(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; l && i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Opens the shortcut menu of the list's one entry of that text, as a right click does.
inline void rightClickEntry(QListWidget *l, const QString &text)
{
    const QList<QListWidgetItem *> found = l->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QPoint at = l->visualItemRect(found[0]).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, l->viewport()->mapToGlobal(at));
    QApplication::sendEvent(l->viewport(), &e);
}

// Renders the widget to <build folder>/<name>.png, to look at what a test saw.
inline bool renderPng(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    return w && w->grab().save(testOutputFile(name + QStringLiteral(".png")));
}

} // namespace kita::test
