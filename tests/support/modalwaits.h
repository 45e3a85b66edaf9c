#pragma once

// Waiting for a modal window in a test: act on it once it is up, and fail by its name in the
// step that waited for it when it never comes.

#include "util/scriptedprompter.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace kita::test {

// A wait for a modal window, armed by whenModal or whenModalTitled and not yet met.
struct ModalWait
{
    std::string what;      // the window waited for, as a failure names it
    bool over = false;     // met, given up or ended with its step
    bool optional = false; // a window that may not come: its step ends without a failure
};

// The waits armed and not yet over, oldest first.
inline QList<std::shared_ptr<ModalWait>> &pendingModalWaits()
{
    static QList<std::shared_ptr<ModalWait>> waits;
    return waits;
}

// Ends the step the waits were armed in: each that has not met its window fails once,
// naming the window, and stops; none of them acts on a window of a later step. The test's
// end is the end of its last step.
inline void endModalStep()
{
    const QList<std::shared_ptr<ModalWait>> waits = std::exchange(pendingModalWaits(), {});
    for (const std::shared_ptr<ModalWait> &w : waits)
        if (!w->over && w->optional)
            w->over = true;
        else if (!w->over) {
            w->over = true;
            ADD_FAILURE() << "no window " << w->what << " came up in its step";
        }
}

// Closes a modal window whatever its own closing asks: a dialog ends its modal loop as
// rejected without its overrides (whose questions would only be answered by default and
// keep it open), another window is hidden.
inline void closeModalWindow(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->QDialog::done(QDialog::Rejected);
    else if (w)
        w->hide();
}

// Closes every modal window that is up, the topmost first; says which it closed.
inline std::string closeModalWindows()
{
    std::string closed;
    for (int i = 0; i < 20; ++i) {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            break;
        closed += (closed.empty() ? "\"" : ", \"") + w->windowTitle().toStdString() + '"';
        closeModalWindow(w);
    }
    return closed;
}

namespace modalwaits {

// Runs a wait's act on its window. A question that no expectation of the test's prompter
// matched and that, answered by its default, leaves the window open fails the test there and
// closes the window: nothing else would ever close it.
inline void actOn(const std::string &what, QWidget *w, const std::function<void(QWidget *)> &act)
{
    auto &hook = ScriptedPrompter::unexpectedHook();
    QStringList unexpected;
    auto previous = std::exchange(hook, [&unexpected](const QString &line) { unexpected << line; });
    QPointer<QWidget> window(w);
    act(w);
    hook = std::move(previous);
    if (unexpected.isEmpty() || !window || !window->isVisible())
        return;
    ADD_FAILURE() << "an unexpected prompt in the window " << what << ": "
                  << unexpected.join(QStringLiteral("; ")).toStdString() << "; the window is closed";
    closeModalWindow(window);
}

inline void pollModal(const std::shared_ptr<ModalWait> &wait, std::function<bool(QWidget *)> met,
                      std::function<void(QWidget *)> act, int interval, int tries)
{
    QTimer::singleShot(interval, [wait, met, act, interval, tries] {
        if (wait->over)
            return;
        QWidget *w = QApplication::activeModalWidget();
        if (w && met(w)) {
            wait->over = true;
            pendingModalWaits().removeOne(wait);
            actOn(wait->what, w, act);
            return;
        }
        if (tries > 0) {
            pollModal(wait, met, act, interval, tries - 1);
            return;
        }
        // Still inside its step, which no window of that kind ever reached: the one modal
        // window up, if any, holds the step and is closed, so that the test goes on.
        wait->over = true;
        pendingModalWaits().removeOne(wait);
        if (wait->optional)
            return;
        ADD_FAILURE() << "no window " << wait->what << " came up";
        if (w)
            closeModalWindow(w);
    });
}

inline void armModal(std::string what, std::function<bool(QWidget *)> met, std::function<void(QWidget *)> act,
                     int interval, int tries, bool optional = false)
{
    auto wait = std::make_shared<ModalWait>();
    wait->what = std::move(what);
    wait->optional = optional;
    pendingModalWaits().append(wait);
    pollModal(wait, std::move(met), std::move(act), interval, tries);
}

} // namespace modalwaits

// Runs act on the next modal window once it is up. A window that does not come fails the
// test at the end of the step (endModalStep) or after a bounded wait (each try 10 ms), which
// closes only the modal window that holds the step, so that a broken dialog fails the test
// instead of hanging it.
inline void whenModal(std::function<void(QWidget *)> act, int tries = 300)
{
    modalwaits::armModal(
        "(any modal window)", [](QWidget *) { return true; }, std::move(act), 10, tries);
}

// Runs act on the modal window of that caption once it is up; the bounded wait as
// above (each try 20 ms).
inline void whenModalTitled(const QString &title, std::function<void(QWidget *)> act, int tries = 600)
{
    modalwaits::armModal(
        "\"" + title.toStdString() + "\"", [title](QWidget *w) { return w->windowTitle() == title; },
        std::move(act), 20, tries);
}

// Runs act on the modal window of that caption if it comes up in the step; its step ends
// without a failure where it does not.
inline void ifModalTitled(const QString &title, std::function<void(QWidget *)> act, int tries = 600)
{
    modalwaits::armModal(
        "\"" + title.toStdString() + "\"", [title](QWidget *w) { return w->windowTitle() == title; },
        std::move(act), 20, tries, true);
}

} // namespace kita::test
