#pragma once

#include "util/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// A prompter for tests: the test lists the prompts it expects, in order, with their
// answers; every prompt is recorded. A prompt that does not match the next expectation
// is recorded in unexpected() and answered with its default (questions: the default
// button, inputs: the default text, confirmations: no, choices and file dialogs: "").
// It does not depend on a test framework: the test checks unexpected() and pending(),
// or simply satisfied().
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind {
        Message,
        Question,
        Input,
        Confirm,
        ConfirmCheck,
        UpdateCheck,
        Choice,
        OpenFile,
        Folder,
        Colour,
        Menu,
        Protocol
    };

    struct Prompt
    {
        Kind kind = Kind::Message;
        Icon icon = Icon::Information; // messages and questions
        QString text;                  // message, question or label text
        QString caption;
        QString defaultText;      // inputs
        int maxLength = 0;        // inputs
        QString checkLabel;       // inputs with a check box, check confirmations
        bool defaultYes = false;  // questions
        QList<VarButton> buttons; // choices
        QStringList extensions;   // file dialogs (text is the start folder)
        QList<MenuEntry> entries; // menus (text: the captions without "&" and separators, joined by "|")
    };

    // Each expectation matches a prompt of its kind whose text contains `contains`
    // (an empty `contains` matches any text).
    ScriptedPrompter &expectMessage(const QString &contains = QString());
    ScriptedPrompter &expectQuestion(const QString &contains, bool yes);
    // A null answer cancels the input.
    ScriptedPrompter &expectInput(const QString &contains, const QString &answer, bool checked = false);
    ScriptedPrompter &expectConfirm(const QString &contains, bool yes);
    ScriptedPrompter &expectConfirmCheck(const QString &contains, bool yes);
    ScriptedPrompter &expectUpdateCheck(bool yes, bool autoCheck);
    ScriptedPrompter &expectChoice(const QString &contains, const QString &value);
    ScriptedPrompter &expectOpenFile(const QString &path);
    // Folder dialogs match their caption; an empty answer cancels.
    ScriptedPrompter &expectFolder(const QString &contains, const QString &folder);
    // Colour dialogs match their caption; the answer is "#rrggbb", "" cancels.
    ScriptedPrompter &expectColour(const QString &contains, const QString &colour);
    // Picks the enabled entry whose caption without "&" is `entry`; "" dismisses the menu.
    ScriptedPrompter &expectMenu(const QString &contains, const QString &entry);
    // A protocol shown: matches its file name, or its text (the title is the caption).
    ScriptedPrompter &expectProtocol(const QString &contains = QString());

    // Messages need no expectation while allowed (they are still recorded); an
    // expectMessage still consumes a matching message.
    void allowMessages(bool allow = true) { m_allowMessages = allow; }

    const QList<Prompt> &prompts() const { return m_prompts; }
    // The texts of all prompts, in order.
    QStringList texts() const;
    // The texts of the messages (boxes with OK only), in order.
    QStringList messages() const;
    // One line per prompt that matched no expectation.
    const QStringList &unexpected() const { return m_unexpected; }
    // One line per expectation that was never met.
    QStringList pending() const;
    bool satisfied() const { return m_unexpected.isEmpty() && m_expected.isEmpty(); }
    // Called, when set, with the line of every question (confirmation, choice, input) that
    // matched no expectation, after it is recorded and before it is answered by its default:
    // a test that waits on a window fails and closes it instead of leaving it open behind a
    // default answer.
    static std::function<void(const QString &line)> &unexpectedHook();

    // The status windows' calls: "open:<caption>:<text>", "text:<text>", "close",
    // "zipopen:<caption>:<text>", "zip<bar>:<percent>:<name>", "zipclose".
    const QStringList &statusLog() const { return m_statusLog; }
    // The label texts the status window showed, in order (open and text calls).
    const QStringList &statusTexts() const { return m_statusTexts; }

    void message(Icon icon, const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption, bool defaultYes) override;
    bool plainQuestion(const QString &text, const QString &caption, bool defaultYes) override;
    QString input(const QString &label, const QString &caption, const QString &defaultText,
                  int maxLength) override;
    QString inputChecked(const QString &label, const QString &caption, const QString &defaultText,
                         int maxLength, const QString &checkLabel, bool *checked) override;
    bool confirm(const QString &text, const QString &caption) override;
    bool confirmCheck(const QString &text, const QString &checkCaption, const QString &caption) override;
    bool confirmUpdateCheck(const QString &appName, bool *autoCheck) override;
    QString choice(const QString &text, const QString &caption, const QList<VarButton> &buttons) override;
    QString openFile(const QString &startFolder, const QStringList &extensions,
                     const QString &caption) override;
    QString chooseFolder(const QString &caption, const QString &startFolder) override;
    QString chooseColor(const QString &caption, const QString &current) override;
    int chooseMenu(const QList<MenuEntry> &entries) override;
    void showProtocolFile(const QString &file) override;
    void showProtocolText(const QString &title, const QString &text) override;

    void statusOpen(const QString &caption, const QString &text) override;
    void statusText(const QString &text) override;
    void statusClose() override;
    void zipStatusOpen(const QString &caption, const QString &text) override;
    void zipStatusProgress(int bar, int percent, const QString &name) override;
    void zipStatusClose() override;

private:
    bool ask(Icon icon, const QString &text, const QString &caption, bool defaultYes);
    struct Expectation
    {
        Kind kind;
        QString contains;
        bool yes = false;
        QString answer;
        bool checked = false;
    };

    // Records the prompt; takes the next expectation when it matches, else records the
    // prompt as unexpected and returns false.
    bool take(const Prompt &p, Expectation *out);
    void recordUnexpected(const QString &line, Kind kind);

    QList<Expectation> m_expected;
    QList<Prompt> m_prompts;
    QStringList m_unexpected;
    QStringList m_statusLog;
    QStringList m_statusTexts;
    bool m_allowMessages = false;
};

} // namespace kita
