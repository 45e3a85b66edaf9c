/*
 * Holds an open flag and a counter and passes the window calls on to prompter(). A job calls
 * openstatus(), counts with progressstatus() and finishes with closestatus() or endstatus(). The
 * status bar text is separate from this and lives in g_statusBarText.
 */
#include "ui/statuscontrol.h"

#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

namespace kita {

void StatusControl::openstatus(const QString &caption, const QString &text)
{
    m_open = true;
    m_progress = 0;
    prompter().statusOpen(caption.isEmpty() ? appContext().caption() : caption, text);
}

void StatusControl::showstatus(const QString &text)
{
    if (!m_open)
        return;
    m_progress = 0;
    prompter().statusText(text);
}

void StatusControl::progressstatus(const QString &text, int step)
{
    if (!m_open)
        return;
    if (step < 1)
        step = 10;
    // Tested before counting up: with step 10, the calls 1, 11 and 21 show 0, 10 and 20.
    if (m_progress % step == 0)
        prompter().statusText(QString::number(m_progress) + u' ' + text);
    ++m_progress;
}

void StatusControl::closestatus()
{
    if (!m_open)
        return;
    m_open = false;
    prompter().statusClose();
}

void StatusControl::endstatus(const QString &text)
{
    // Read before closestatus() clears the flag; afterwards the message would always say "Keine".
    const bool wasOpen = m_open;
    const int count = m_progress;
    closestatus();
    m_progress = 0;
    MsgInfo(wasOpen ? QString::number(count) + u' ' + text : QStringLiteral("Keine ") + text);
}

StatusControl &statusControl()
{
    static StatusControl s;
    return s;
}

namespace {
QString g_statusBarText;
} // namespace

void setStatusBarText(const QString &text)
{
    g_statusBarText = text;
    if (const auto &sink = uiHooks().statusBarSink)
        sink(text);
}

QString statusBarText()
{
    return g_statusBarText;
}

} // namespace kita
