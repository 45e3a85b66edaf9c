#include "util/prompter.h"

#include "util/appcontext.h"

namespace kita {

Prompter::~Prompter() = default;

namespace {
Prompter *g_prompter = nullptr;
SilentPrompter &defaultPrompter()
{
    static SilentPrompter p;
    return p;
}
} // namespace

Prompter &prompter() { return g_prompter ? *g_prompter : defaultPrompter(); }
void setPrompter(Prompter *p) { g_prompter = p; }

ScopedPrompter::ScopedPrompter(Prompter *p) : m_previous(g_prompter) { g_prompter = p; }
ScopedPrompter::~ScopedPrompter() { g_prompter = m_previous; }

void SilentPrompter::message(Icon, const QString &text, const QString &)
{
    appContext().silentLog(text);
}

bool SilentPrompter::question(const QString &text, const QString &, bool defaultYes)
{
    appContext().silentLog(text + (defaultYes ? QStringLiteral(" -> Ja") : QStringLiteral(" -> Nein")));
    return defaultYes;
}

QString SilentPrompter::input(const QString &label, const QString &, const QString &defaultText, int)
{
    appContext().silentLog(label);
    return defaultText.isNull() ? QStringLiteral("") : defaultText;
}

} // namespace kita
