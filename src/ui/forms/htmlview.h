#pragma once

#include "ui/forms/xform.h"

#include <QString>
#include <functional>
#include <optional>

class QTextBrowser;

namespace kita {

class xbutton;

// A link of the program's own scheme, kvqc://kind/name/argument, split into its parts
// (each trimmed; missing parts empty). nullopt for any other link.
struct HtmlCommandLink
{
    QString kind;
    QString name;
    QString argument;
};
std::optional<HtmlCommandLink> parseHtmlCommandLink(const QString &link);

// What the links of the HTML views may do beyond opening a form: run one of the
// program's registered commands with the argument as written in a call ('text' or a
// number; empty: no argument).
enum class HtmlCommandOutcome {
    Done,
    Failed,  // "Befehl konnte nicht ausgeführt werden!"
    Unknown, // no command of that name: not available in this version
};
using HtmlCommandRunner = std::function<HtmlCommandOutcome(const QString &name, const QString &argument)>;
void setHtmlCommandRunner(HtmlCommandRunner runner);

// The modal viewer of an HTML file. Links of the kvqc scheme never navigate: "frm"
// opens a form with its key, "cmd" runs a registered command that the page offers and,
// with shell links allowed, "shell" opens a file or folder in the desktop's program for it.
class sysfrmhtmlview : public xform
{
    Q_OBJECT

public:
    sysfrmhtmlview(const QString &file, const QString &caption, bool shellLinks = false);

    // Carries out a link as a click on it does; false when the page was left as it is
    // (every kvqc link), true when the browser followed it.
    bool followLink(const QString &href);

    // The commands the page's links may run (names without regard to case); a page can
    // carry what was imported, so a link to any other command runs nothing.
    void offerCommands(const QStringList &names) { m_commands = names; }

    QTextBrowser *browser;
    xbutton *cmdClose;

private:
    bool m_shell;
    QStringList m_commands;
};

} // namespace kita
