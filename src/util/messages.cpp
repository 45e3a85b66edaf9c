#include "util/messages.h"

#include "util/appcontext.h"
#include "util/prompter.h"

namespace kita {

namespace {
MessageTextResolver &resolver()
{
    static MessageTextResolver r;
    return r;
}

bool box(Prompter::Icon icon, const QString &text, const QString &caption)
{
    const QString t = EvalMsgText(text);
    if (appContext().silent())
        appContext().silentLog(t);
    else
        prompter().message(icon, t, caption);
    return false;
}
} // namespace

void setMessageTextResolver(MessageTextResolver r) { resolver() = std::move(r); }

QString EvalMsgText(const QString &text)
{
    if (text.startsWith(u'_') && resolver())
        return resolver()(text);
    return text;
}

bool MsgOk(const QString &text) { return box(Prompter::Icon::Warning, text, appContext().caption()); }
bool MsgInfo(const QString &text) { return box(Prompter::Icon::Information, text, appContext().caption()); }
bool MsgErr(const QString &text)
{
    return box(Prompter::Icon::Error, text, appContext().caption() + QStringLiteral(" - Fehler"));
}

bool MsgYesNo(const QString &text)
{
    return prompter().question(EvalMsgText(text), appContext().caption(), true);
}

bool MsgNoYes(const QString &text)
{
    return prompter().question(EvalMsgText(text), appContext().caption(), false);
}

} // namespace kita
