#pragma once

#include <QString>
#include <QStringList>

namespace kita {

// Every message box, question and dialog of the program goes through one prompter.
// Implementations: the Qt one (windows), the silent one (batch runs: writes the silent
// log, questions take their default) and the scripted one (tests: expected prompts
// with answers; an unexpected prompt fails the test).
class Prompter
{
public:
    enum class Icon { Warning, Information, Error, Question };

    virtual ~Prompter();

    // A box with one OK button.
    virtual void message(Icon icon, const QString &text, const QString &caption) = 0;
    // A yes/no question; defaultYes marks the default button. True for "Ja".
    virtual bool question(const QString &text, const QString &caption, bool defaultYes) = 0;
    // A one-line input; returns the entry, or a null QString when cancelled.
    virtual QString input(const QString &label, const QString &caption, const QString &defaultText,
                          int maxLength) = 0;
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
// inputs their default text. Used in batch jobs and before a window exists.
class SilentPrompter : public Prompter
{
public:
    void message(Icon icon, const QString &text, const QString &caption) override;
    bool question(const QString &text, const QString &caption, bool defaultYes) override;
    QString input(const QString &label, const QString &caption, const QString &defaultText,
                  int maxLength) override;
};

} // namespace kita
