#pragma once

#include <QString>
#include <functional>

namespace kita {

// The one status window of a long job, as counting rules; the window itself is the
// prompter's (the Qt prompter shows a window, a silent one nothing, a scripted one
// records the calls).
class StatusControl
{
public:
    // Opens the window, or reuses the open one: counter 0, the caption (empty: the
    // application caption) and the text (may be empty).
    void openstatus(const QString &caption, const QString &text = QString());
    // Open window only: counter 0 and the text.
    void showstatus(const QString &text);
    // Open window only: on every step-th call (counter a multiple of step) the label
    // becomes counter + " " + text; then the counter goes up by one. A step below 1
    // counts as the usual 10.
    void progressstatus(const QString &text, int step = 10);
    // Closes the window; harmless when none is open.
    void closestatus();
    // Closes like closestatus, then tells counter + " " + text, or "Keine " + text when
    // no window was open (an information message: the silent log in silent runs).
    void endstatus(const QString &text);

    bool isOpen() const { return m_open; }
    int nprogress() const { return m_progress; }

private:
    bool m_open = false;
    int m_progress = 0;
};

// The program's status window (the application keeps one, as "gostatus").
StatusControl &statusControl();

// The text of the main window's status bar. The main window shows it while it exists
// (uiHooks().statusBarSink); without one the text is only kept (batch runs, tests).
void setStatusBarText(const QString &text);
QString statusBarText();

} // namespace kita
