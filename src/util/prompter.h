#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// One button of the choice dialog: caption, the value handed back when it is pressed,
// its width in pixels and its kind ('D' default button, 'C' answers Escape, else plain).
struct VarButton
{
    QString caption;
    QString value;
    int width = 75;
    QChar kind;

    bool operator==(const VarButton &) const = default;
};

// One entry of a shortcut menu; a separator has no caption.
struct MenuEntry
{
    QString caption; // with "&" before the access key
    bool enabled = true;
    bool separator = false;

    bool operator==(const MenuEntry &) const = default;
};

// Parses a button list "caption;value;width;kind|..." into at most four buttons.
// Counting stops at the first empty caption; a width that is not positive becomes 75,
// an empty value the button's position ("1".."4"). Unless noCancel, "Abbruch" (empty
// value, width 75, kind 'C') is added while fewer than four were given.
QList<VarButton> varButtons(const QString &list, bool noCancel);
// Left edges of the buttons centred in a dialog of the given width, 6 pixels apart.
QList<int> varButtonLefts(int dialogWidth, const QList<VarButton> &buttons);

// Every message box, question and dialog of the program goes through one prompter.
// Implementations: the Qt one (windows), the silent one (batch runs: writes the silent
// log, questions take their default) and the scripted one (tests: expected prompts
// with answers; an unexpected prompt fails the test).
//
// Callers normally use the helpers of util/messages.h, which fill in the application
// caption and the defaults before they reach the prompter.
class Prompter
{
public:
    enum class Icon { Warning, Information, Error, Question };

    virtual ~Prompter();

    // A box with one OK button.
    virtual void message(Icon icon, const QString &text, const QString &caption) = 0;
    // A yes/no question; defaultYes marks the default button. True for "Ja".
    virtual bool question(const QString &text, const QString &caption, bool defaultYes) = 0;
    // The same under a question mark instead of question()'s warning sign: for a question
    // that offers a way on and warns of nothing. A prompter without icons asks question().
    virtual bool plainQuestion(const QString &text, const QString &caption, bool defaultYes);
    // A one-line input; returns the entry, or a null QString when cancelled.
    virtual QString input(const QString &label, const QString &caption, const QString &defaultText,
                          int maxLength) = 0;
    // The same with a check box labelled checkLabel; *checked tells whether it was ticked.
    virtual QString inputChecked(const QString &label, const QString &caption, const QString &defaultText,
                                 int maxLength, const QString &checkLabel, bool *checked) = 0;
    // Confirmation by typing "JA"; false when cancelled.
    virtual bool confirm(const QString &text, const QString &caption) = 0;
    // Confirmation by ticking a box labelled checkCaption; true only for OK with the box ticked.
    virtual bool confirmCheck(const QString &text, const QString &checkCaption, const QString &caption) = 0;
    // Consent to look for a program update. *autoCheck comes in as the preset of the box
    // "Update-Suche in Zukunft ohne Nachfrage" and goes out as the box's final state (on
    // OK and on cancel alike, so the caller stores it either way).
    virtual bool confirmUpdateCheck(const QString &appName, bool *autoCheck) = 0;
    // A choice among the buttons (already parsed, see varButtons); the pressed button's
    // value, "" when the window is closed.
    virtual QString choice(const QString &text, const QString &caption, const QList<VarButton> &buttons) = 0;
    // A file-open dialog; extensions without dots ("XLS"), empty for any file. Returns the
    // chosen path, or "" when nothing was chosen.
    virtual QString openFile(const QString &startFolder, const QStringList &extensions,
                             const QString &caption) = 0;
    // A save dialog proposing a file name; the chosen path, "" when cancelled. A
    // prompter without windows chooses nothing.
    virtual QString saveFile(const QString &proposed, const QStringList &extensions, const QString &caption);
    // A folder dialog; the chosen folder, "" when cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &startFolder) = 0;
    // A colour dialog starting at a colour "#rrggbb"; the chosen colour so written, "" when
    // cancelled. A prompter without windows chooses nothing.
    virtual QString chooseColor(const QString &caption, const QString &current);
    // A shortcut menu at the mouse; the chosen entry's index, -1 when dismissed.
    virtual int chooseMenu(const QList<MenuEntry> &entries) = 0;
    // Shows a finished protocol: a file (text or HTML page), or a text under a title.
    virtual void showProtocolFile(const QString &file) = 0;
    virtual void showProtocolText(const QString &title, const QString &text) = 0;

    // The status window while a long job runs (the counting rules are the caller's; these
    // only show). A prompter without windows shows nothing.
    virtual void statusOpen(const QString &caption, const QString &text);
    virtual void statusText(const QString &text);
    virtual void statusClose();

    // The archiver's window with two progress bars (bar 1: the whole run, bar 2: the
    // current file). A percentage above 100 leaves the bar as it was; the calls do nothing
    // while the window is not open.
    virtual void zipStatusOpen(const QString &caption, const QString &text);
    virtual void zipStatusProgress(int bar, int percent, const QString &name);
    virtual void zipStatusClose();
};

// The current prompter; never null (a silent prompter until one is installed).
Prompter &prompter();
// Installs a prompter (not owned); nullptr restores the default.
void setPrompter(Prompter *p);

class ScopedPrompter
{
public:
    explicit ScopedPrompter(Prompter *p);
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter &) = delete;
    ScopedPrompter &operator=(const ScopedPrompter &) = delete;

private:
    Prompter *m_previous;
};

// Writes messages to the context's silent log; questions take their default answer,
// inputs their default text, confirmations are refused and dialogs give their initial
// result. Used in batch jobs and before a window exists.
class SilentPrompter : public Prompter
{
public:
    void message(Icon icon, const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption, bool defaultYes) override;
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
    int chooseMenu(const QList<MenuEntry> &entries) override;
    // Nobody looks at a protocol file in a batch run; a text goes to the log.
    void showProtocolFile(const QString &file) override;
    void showProtocolText(const QString &title, const QString &text) override;
};

} // namespace kita
