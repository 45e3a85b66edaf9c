/*
 * Shows messages, questions and small input dialogs through the prompter. The plain boxes share
 * box(), which resolves the text and picks between silent log and window; the questions resolve
 * theirs and go straight to the prompter. The dialogs fill in default captions and turn a
 * cancelled (null) answer into a non-null empty string.
 */
#include "util/messages.h"

#include "util/appcontext.h"
#include "util/hooks.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {
bool box(Prompter::Icon icon, const QString &text, const QString &caption)
{
    // Resolved before the branch, so the silent log gets the same text a window would show.
    const QString t = EvalMsgText(text);
    if (appContext().silent())
        appContext().silentLog(t);
    else
        prompter().message(icon, t, caption);
    // The constant false lets a caller report a failure and return it in one statement.
    return false;
}
} // namespace

QString EvalMsgText(const QString &text)
{
    const auto &resolve = utilHooks().messageTextResolver;
    // Both conditions matter: calling an empty std::function would throw, so without a resolver
    // "_key" comes back unchanged.
    if (text.startsWith(u'_') && resolve)
        return resolve(text);
    return text;
}

bool MsgOk(const QString &text)
{
    return box(Prompter::Icon::Warning, text, appContext().caption());
}
bool MsgInfo(const QString &text)
{
    return box(Prompter::Icon::Information, text, appContext().caption());
}
bool MsgErr(const QString &text)
{
    return box(Prompter::Icon::Error, text, appContext().caption() + QStringLiteral(" - Fehler"));
}

bool MsgYesNo(const QString &text)
{
    return prompter().question(EvalMsgText(text), appContext().caption(), true);
}

bool MsgAskYesNo(const QString &text)
{
    return prompter().plainQuestion(EvalMsgText(text), appContext().caption(), true);
}

bool MsgNoYes(const QString &text)
{
    // False makes "Nein" the default, so a careless Enter does not agree.
    return prompter().question(EvalMsgText(text), appContext().caption(), false);
}

namespace {
QString captionOr(const QString &caption)
{
    return caption.isEmpty() ? appContext().caption() : caption;
}
} // namespace

bool MsgConfirm(const QString &text, const QString &caption)
{
    return prompter().confirm(text, captionOr(caption));
}

bool MsgConfirmCheck(const QString &text, const QString &checkText, const QString &caption)
{
    const QString check = checkText.isEmpty() ? QStringLiteral("Aktion ausführen") : checkText;
    return prompter().confirmCheck(text, check, captionOr(caption));
}

QString MsgVar(const QString &text, const QString &caption, const QString &buttons, bool noCancel)
{
    const QString r = prompter().choice(text, captionOr(caption), varButtons(buttons, noCancel));
    // Null becomes "", so a closed dialog and a button with an empty value look the same to the
    // caller.
    return r.isNull() ? QStringLiteral("") : r;
}

QString showInputBox(const QString &label, const QString &caption, const QString &defaultText, int maxLength,
                     const QString &checkLabel)
{
    const QString def = defaultText.trimmed();
    const int len = maxLength > 0 ? maxLength : 255;
    if (checkLabel.isEmpty()) {
        const QString r = prompter().input(label, captionOr(caption), def, len);
        // Cuts the entry again, so the limit holds whatever length the prompter returns.
        return r.isNull() ? QStringLiteral("") : r.left(len);
    }
    bool checked = false;
    const QString r = prompter().inputChecked(label, captionOr(caption), def, len, checkLabel, &checked);
    // Tested before the prefix is added, since a cancel would otherwise come back as "N;" and read
    // as an empty entry.
    if (r.isNull())
        return QStringLiteral("");
    // The limit covers the entry alone: with maxLength 10 the result can have 12 characters.
    return (checked ? QStringLiteral("J;") : QStringLiteral("N;")) + r.left(len);
}

QString inputbox(const QString &label, const QString &caption, const QString &defaultText, int maxLength)
{
    return showInputBox(label, caption, defaultText, maxLength);
}

QString getFileExt(const QString &startPath, const QString &extList, const QString &caption)
{
    const QString start = startPath.isEmpty() ? appContext().folder(u'd') : startPath;
    QStringList exts;
    for (const QString &e : extList.split(u',', Qt::SkipEmptyParts)) {
        QString x = e.trimmed();
        // Drops one leading point, so ".XLS, XLSX," gives "XLS" and "XLSX".
        if (x.startsWith(u'.'))
            x.remove(0, 1);
        if (!x.isEmpty())
            exts.append(x);
    }
    const QString cwd = QDir::currentPath();
    const QString chosen = prompter().openFile(start, exts, captionOr(caption));
    // Put back before the file check, so a relative path is tested against the caller's working
    // folder.
    QDir::setCurrent(cwd);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return QStringLiteral("");
    return chosen;
}

} // namespace kita
