/*
 * Plays the user for a test: answers are queued beforehand, and each prompt the program raises is
 * answered from that queue or by a fallback. The expect methods append to one list; the prompt
 * methods fill a Prompt and pass it to take(), which compares it with the head of that list only.
 * On a match the caller reads its answer from the expectation taken out, otherwise it returns its
 * own fallback. Status window calls bypass the queue and are merely logged. The queue must
 * therefore be filled in the order in which the prompts will come.
 */
#include "util/scriptedprompter.h"

namespace kita {

namespace {
// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// Kind added later; a value without a case gives a null text.
QString kindName(ScriptedPrompter::Kind k)
{
    switch (k) {
    case ScriptedPrompter::Kind::Message:
        return QStringLiteral("message");
    case ScriptedPrompter::Kind::Question:
        return QStringLiteral("question");
    case ScriptedPrompter::Kind::Input:
        return QStringLiteral("input");
    case ScriptedPrompter::Kind::Confirm:
        return QStringLiteral("confirm");
    case ScriptedPrompter::Kind::ConfirmCheck:
        return QStringLiteral("confirmCheck");
    case ScriptedPrompter::Kind::UpdateCheck:
        return QStringLiteral("updateCheck");
    case ScriptedPrompter::Kind::Choice:
        return QStringLiteral("choice");
    case ScriptedPrompter::Kind::OpenFile:
        return QStringLiteral("openFile");
    case ScriptedPrompter::Kind::Folder:
        return QStringLiteral("folder");
    case ScriptedPrompter::Kind::Colour:
        return QStringLiteral("colour");
    case ScriptedPrompter::Kind::Menu:
        return QStringLiteral("menu");
    case ScriptedPrompter::Kind::Protocol:
        return QStringLiteral("protocol");
    }
    return QString();
}
} // namespace

ScriptedPrompter &ScriptedPrompter::expectMessage(const QString &contains)
{
    // The braces fill Expectation by position (kind, contains, yes, answer, checked), so
    // reordering its fields would change the meaning of all the expect methods.
    m_expected.append({Kind::Message, contains, false, QString(), false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectQuestion(const QString &contains, bool yes)
{
    m_expected.append({Kind::Question, contains, yes, QString(), false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectInput(const QString &contains, const QString &answer, bool checked)
{
    m_expected.append({Kind::Input, contains, false, answer, checked});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectConfirm(const QString &contains, bool yes)
{
    m_expected.append({Kind::Confirm, contains, yes, QString(), false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectConfirmCheck(const QString &contains, bool yes)
{
    m_expected.append({Kind::ConfirmCheck, contains, yes, QString(), false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectUpdateCheck(bool yes, bool autoCheck)
{
    // The application name is not compared, as `contains` is empty; autoCheck travels in the
    // `checked` field.
    m_expected.append({Kind::UpdateCheck, QString(), yes, QString(), autoCheck});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectChoice(const QString &contains, const QString &value)
{
    m_expected.append({Kind::Choice, contains, false, value, false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectOpenFile(const QString &path)
{
    // The start folder is not compared; `path` is the answer handed back.
    m_expected.append({Kind::OpenFile, QString(), false, path, false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectFolder(const QString &contains, const QString &folder)
{
    m_expected.append({Kind::Folder, contains, false, folder, false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectColour(const QString &contains, const QString &colour)
{
    m_expected.append({Kind::Colour, contains, false, colour, false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectMenu(const QString &contains, const QString &entry)
{
    m_expected.append({Kind::Menu, contains, false, entry, false});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectProtocol(const QString &contains)
{
    m_expected.append({Kind::Protocol, contains, false, QString(), false});
    return *this;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList r;
    for (const Prompt &p : m_prompts)
        r.append(p.text);
    return r;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList r;
    for (const Prompt &p : m_prompts)
        if (p.kind == Kind::Message)
            r.append(p.text);
    return r;
}

QStringList ScriptedPrompter::pending() const
{
    QStringList r;
    for (const Expectation &e : m_expected)
        r.append(kindName(e.kind) + QStringLiteral(": ") + e.contains);
    return r;
}

// A mismatch leaves the head in place, and later expectations wait behind it. With question
// "Delete" and confirm "Save" queued, a confirm "Save now" coming first is unexpected and both
// stay queued; a question "Delete x" then still matches.
bool ScriptedPrompter::take(const Prompt &p, Expectation *out)
{
    // Recorded before matching, so prompts() also holds those that were not expected.
    m_prompts.append(p);
    if (!m_expected.isEmpty()) {
        const Expectation &e = m_expected.first();
        // The text comparison is a case-sensitive substring search.
        if (e.kind == p.kind && (e.contains.isEmpty() || p.text.contains(e.contains))) {
            *out = m_expected.takeFirst();
            return true;
        }
    }
    // Tested after the match, so that an expectMessage is consumed even while messages are
    // allowed. The false result adds no unexpected line here.
    if (p.kind == Kind::Message && m_allowMessages)
        return false;
    // Gives, for example, "confirm: Save now (expected question: Delete)"; the bracket is left out
    // when the queue is empty.
    QString line = kindName(p.kind) + QStringLiteral(": ") + p.text;
    if (!m_expected.isEmpty())
        line += QStringLiteral(" (expected ") + kindName(m_expected.first().kind) + QStringLiteral(": ") +
                m_expected.first().contains + u')';
    recordUnexpected(line, p.kind);
    return false;
}

// One hook shared by all prompters of the process, set by assigning to the returned reference. It
// stays set until replaced, so a hook that captures local objects must be cleared before they go
// away.
std::function<void(const QString &line)> &ScriptedPrompter::unexpectedHook()
{
    static std::function<void(const QString &line)> hook;
    return hook;
}

void ScriptedPrompter::recordUnexpected(const QString &line, Kind kind)
{
    m_unexpected.append(line);
    // Only a question decides whether a window stays open; a message, a protocol or a file
    // dialog answered by default changes nothing a window waits for.
    const bool decides = kind == Kind::Question || kind == Kind::Confirm || kind == Kind::ConfirmCheck ||
                         kind == Kind::Choice || kind == Kind::Input;
    // Calling an empty std::function throws, hence the test of `hook` first.
    if (const auto &hook = unexpectedHook(); hook && decides)
        hook(line);
}

void ScriptedPrompter::message(Icon icon, const QString &text, const QString &caption)
{
    Prompt p;
    p.kind = Kind::Message;
    p.icon = icon;
    p.text = text;
    p.caption = caption;
    Expectation e;
    // The result is ignored because a message has no answer; `e` only serves as the out parameter.
    take(p, &e);
}

// Differs from plainQuestion() only in the recorded icon; expectQuestion matches either.
bool ScriptedPrompter::question(const QString &text, const QString &caption, bool defaultYes)
{
    return ask(Icon::Warning, text, caption, defaultYes);
}

bool ScriptedPrompter::plainQuestion(const QString &text, const QString &caption, bool defaultYes)
{
    return ask(Icon::Question, text, caption, defaultYes);
}

// A question recorded with the icon its box shows.
bool ScriptedPrompter::ask(Icon icon, const QString &text, const QString &caption, bool defaultYes)
{
    Prompt p;
    p.kind = Kind::Question;
    p.icon = icon;
    p.text = text;
    p.caption = caption;
    p.defaultYes = defaultYes;
    Expectation e;
    // `e` is filled only when take() returns true, so its fields count only in that case.
    return take(p, &e) ? e.yes : defaultYes;
}

QString ScriptedPrompter::input(const QString &label, const QString &caption, const QString &defaultText,
                                int maxLength)
{
    Prompt p;
    p.kind = Kind::Input;
    p.text = label;
    p.caption = caption;
    p.defaultText = defaultText;
    p.maxLength = maxLength;
    Expectation e;
    // A null result means a cancelled input, so a null default is turned into an empty, non-null
    // text.
    if (!take(p, &e))
        return defaultText.isNull() ? QStringLiteral("") : defaultText;
    // The answer is cut as a limited field would do: "abcdefgh" with maxLength 5 gives "abcde",
    // while 0 means no limit. A null answer passes through as null to keep its meaning of cancel.
    return maxLength > 0 && !e.answer.isNull() ? e.answer.left(maxLength) : e.answer;
}

// Recorded as Kind::Input like input(), so expectInput serves both.
QString ScriptedPrompter::inputChecked(const QString &label, const QString &caption,
                                       const QString &defaultText, int maxLength, const QString &checkLabel,
                                       bool *checked)
{
    Prompt p;
    p.kind = Kind::Input;
    p.text = label;
    p.caption = caption;
    p.defaultText = defaultText;
    p.maxLength = maxLength;
    p.checkLabel = checkLabel;
    Expectation e;
    const bool ok = take(p, &e);
    // Written on every path when the pointer is given: false without a match, else the scripted
    // state, even if the answer cancels.
    if (checked)
        *checked = ok && e.checked;
    if (!ok)
        return defaultText.isNull() ? QStringLiteral("") : defaultText;
    return maxLength > 0 && !e.answer.isNull() ? e.answer.left(maxLength) : e.answer;
}

bool ScriptedPrompter::confirm(const QString &text, const QString &caption)
{
    Prompt p;
    p.kind = Kind::Confirm;
    p.text = text;
    p.caption = caption;
    Expectation e;
    return take(p, &e) && e.yes;
}

bool ScriptedPrompter::confirmCheck(const QString &text, const QString &checkCaption, const QString &caption)
{
    Prompt p;
    p.kind = Kind::ConfirmCheck;
    p.text = text;
    p.caption = caption;
    p.checkLabel = checkCaption;
    Expectation e;
    return take(p, &e) && e.yes;
}

bool ScriptedPrompter::confirmUpdateCheck(const QString &appName, bool *autoCheck)
{
    Prompt p;
    p.kind = Kind::UpdateCheck;
    p.text = appName;
    Expectation e;
    // Without a match the caller's autoCheck keeps its former value, unlike `checked` in
    // inputChecked().
    if (!take(p, &e))
        return false;
    if (autoCheck)
        *autoCheck = e.checked;
    return e.yes;
}

QString ScriptedPrompter::choice(const QString &text, const QString &caption, const QList<VarButton> &buttons)
{
    Prompt p;
    p.kind = Kind::Choice;
    p.text = text;
    p.caption = caption;
    p.buttons = buttons;
    Expectation e;
    // The answer is not compared with the values of `buttons`; a mistyped one reaches the caller
    // as it is.
    return take(p, &e) ? e.answer : QStringLiteral("");
}

QString ScriptedPrompter::openFile(const QString &startFolder, const QStringList &extensions,
                                   const QString &caption)
{
    Prompt p;
    p.kind = Kind::OpenFile;
    p.text = startFolder;
    p.caption = caption;
    p.extensions = extensions;
    Expectation e;
    // The scripted path is returned without a look at the extensions or the disk.
    return take(p, &e) ? e.answer : QStringLiteral("");
}

QString ScriptedPrompter::chooseFolder(const QString &caption, const QString &startFolder)
{
    Prompt p;
    p.kind = Kind::Folder;
    // The caption doubles as the text, since that is what take() compares. The start folder is
    // only recorded and is not used as a fallback.
    p.text = caption;
    p.caption = caption;
    p.defaultText = startFolder;
    Expectation e;
    return take(p, &e) ? e.answer : QString();
}

QString ScriptedPrompter::chooseColor(const QString &caption, const QString &current)
{
    Prompt p;
    p.kind = Kind::Colour;
    p.text = caption;
    p.caption = caption;
    p.defaultText = current;
    Expectation e;
    // Without a match the result is null, not `current`.
    return take(p, &e) ? e.answer : QString();
}

int ScriptedPrompter::chooseMenu(const QList<MenuEntry> &entries)
{
    Prompt p;
    p.kind = Kind::Menu;
    QStringList captions;
    QStringList shown;
    for (const MenuEntry &m : entries) {
        // Separators get an element too, so that captions[i] belongs to entries[i]. Each "&" is
        // removed, not just the shortcut mark: "Save && Close" becomes "Save  Close" with two
        // blanks.
        captions.append(QString(m.caption).remove(u'&'));
        if (!m.separator)
            shown.append(captions.constLast());
    }
    // Entries "&Open", a separator and "&Close" give "Open|Close".
    p.text = shown.join(u'|');
    p.entries = entries;
    Expectation e;
    if (!take(p, &e) || e.answer.isEmpty())
        return -1;
    // The index counts separators, so "Close" in that menu gives 2. Disabled entries are passed
    // over, and among equal captions the first enabled one wins.
    for (int i = 0; i < entries.size(); ++i)
        if (!entries[i].separator && entries[i].enabled && captions[i] == e.answer)
            return i;
    // The expectation has already been consumed, so without this line a wrong entry name would
    // look like a dismissed menu and satisfied() could still be true.
    recordUnexpected(QStringLiteral("menu: no enabled entry \"") + e.answer + QStringLiteral("\" in ") +
                         p.text,
                     Kind::Menu);
    return -1;
}

void ScriptedPrompter::showProtocolFile(const QString &file)
{
    Prompt p;
    p.kind = Kind::Protocol;
    // Only the file name is recorded and matched; the file is not opened.
    p.text = file;
    Expectation e;
    take(p, &e);
}

void ScriptedPrompter::showProtocolText(const QString &title, const QString &text)
{
    Prompt p;
    p.kind = Kind::Protocol;
    p.text = text;
    p.caption = title;
    Expectation e;
    take(p, &e);
}

void ScriptedPrompter::statusOpen(const QString &caption, const QString &text)
{
    // The text goes to both lists: the log keeps the order of the calls, the other just the label
    // texts.
    m_statusLog.append(QStringLiteral("open:") + caption + u':' + text);
    m_statusTexts.append(text);
}

void ScriptedPrompter::statusText(const QString &text)
{
    m_statusLog.append(QStringLiteral("text:") + text);
    m_statusTexts.append(text);
}

void ScriptedPrompter::statusClose()
{
    m_statusLog.append(QStringLiteral("close"));
}

void ScriptedPrompter::zipStatusOpen(const QString &caption, const QString &text)
{
    // Zip texts go to the log only, so statusTexts() does not show them.
    m_statusLog.append(QStringLiteral("zipopen:") + caption + u':' + text);
}

void ScriptedPrompter::zipStatusProgress(int bar, int percent, const QString &name)
{
    // Bar 1 at 40 percent with name "a.txt" gives "zip1:40:a.txt".
    m_statusLog.append(QStringLiteral("zip") + QString::number(bar) + u':' + QString::number(percent) + u':' +
                       name);
}

void ScriptedPrompter::zipStatusClose()
{
    m_statusLog.append(QStringLiteral("zipclose"));
}

} // namespace kita
