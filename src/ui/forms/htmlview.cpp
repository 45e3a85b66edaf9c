/*
 * Shows a local HTML page in a dialog and turns links of the program's own scheme into actions.
 * The browser follows no link itself: a click or key press first stores the address as written,
 * then anchorClicked hands it to followLink. That method splits it with parseHtmlCommandLink and
 * opens a form, runs a command through the installed runner, or opens a path; other links lead to
 * another page or to the desktop.
 */
#include "ui/forms/htmlview.h"

#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

namespace kita {

namespace {

const QString kScheme = QStringLiteral("kvqc://");
const QString kCommandFailed = QStringLiteral("Befehl konnte nicht ausgeführt werden!");

// Keeps the link's address as the page writes it: a URL would lower the case of its
// kind, and an upper-case kind must not act.
class LinkBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Set before the base class handles the event, since that handling emits anchorClicked, whose
    // slot reads it.
    QString href;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        href = anchorAt(e->position().toPoint());
        QTextBrowser::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // By keyboard the link is the one at the text cursor, not under the mouse.
        href = textCursor().charFormat().anchorHref();
        QTextBrowser::keyPressEvent(e);
    }
};

// Made on first use and empty until setHtmlCommandRunner fills it; one runner serves all views.
HtmlCommandRunner &commandRunner()
{
    static HtmlCommandRunner runner;
    return runner;
}

} // namespace

std::optional<HtmlCommandLink> parseHtmlCommandLink(const QString &link)
{
    const QString s = link.trimmed();
    if (!s.startsWith(kScheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringList parts = s.mid(kScheme.size()).split(u'/');
    HtmlCommandLink l;
    l.kind = parts.value(0).trimmed();
    l.name = parts.value(1).trimmed();
    l.argument = parts.value(2).trimmed();
    return l;
}

void setHtmlCommandRunner(HtmlCommandRunner runner)
{
    commandRunner() = std::move(runner);
}

sysfrmhtmlview::sysfrmhtmlview(const QString &file, const QString &caption, bool shellLinks)
    : m_shell(shellLinks)
{
    presetDialog(*this, shellLinks ? QStringLiteral("sysfrmhtml2view") : QStringLiteral("sysfrmhtmlview"),
                 caption.isEmpty() ? appContext().caption() : caption, Value(), true);
    lautocenter = true;
    setMinimumSize(400, 300);
    auto *lay = new QHBoxLayout(this);
    auto *links = new LinkBrowser(this);
    browser = links;
    browser->setObjectName(QStringLiteral("browser"));
    // Every link comes here first; the browser itself follows none.
    browser->setOpenLinks(false);
    lay->addWidget(browser, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this, {{QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}},
                     ButtonRowShape::Column);
    cmdClose = b[0];
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    connect(browser, &QTextBrowser::anchorClicked, this, [this, links](const QUrl &url) {
        // The URL's own text serves when no address was stored.
        followLink(links->href.isEmpty() ? url.toString() : links->href);
    });
    browser->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    resize(760, 560);
}

// Returns true for an ordinary link and false for one of the program's scheme, whether or not that
// one did anything.
bool sysfrmhtmlview::followLink(const QString &href)
{
    const std::optional<HtmlCommandLink> link = parseHtmlCommandLink(href);
    if (!link) {
        // Pages of the program link to each other; anything else is the desktop's.
        const QUrl target = browser->source().resolved(QUrl(href.trimmed()));
        // A relative link is resolved against the present page, so "b.html" next to a local page
        // is a local file and stays in the browser.
        if (target.isLocalFile() || target.isRelative())
            browser->setSource(target);
        else
            QDesktopServices::openUrl(target);
        return true;
    }
    // Kinds are compared with their case, so "FRM" does nothing. A form needs both a name and an
    // argument.
    if (link->kind == u"frm") {
        if (!link->name.isEmpty() && !link->argument.isEmpty())
            formsRegistry().doform(link->name, {Value(link->argument)});
    } else if (link->kind == u"cmd") {
        // A name missing from m_commands does not reach the runner; it ends as Unknown, just as
        // when no runner is installed.
        const HtmlCommandOutcome outcome =
            commandRunner() && m_commands.contains(link->name, Qt::CaseInsensitive)
                ? commandRunner()(link->name, link->argument)
                : HtmlCommandOutcome::Unknown;
        if (outcome == HtmlCommandOutcome::Unknown)
            showNotAvailable(link->name);
        else if (outcome == HtmlCommandOutcome::Failed)
            MsgInfo(kCommandFailed);
    } else if (link->kind == u"shell" && m_shell) {
        // Opened by the desktop like a double click, never run as a command line.
        const QString path = transformPath(link->name);
        if (!path.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    return false;
}

} // namespace kita
