/*
 * Prints a layout by lending it a global environment for the life of one object. The constructor
 * puts the object's own rep in place of the current report parameters and declares the variables
 * the layouts read, and the destructor undoes both. In between, report() runs prepare(), which
 * resolves the layout to cformat, and then print(), which copies the texts from rep into the
 * variables and hands the work to an xreport.
 */
#include "reports/xsreport.h"

#include "reports/xreport.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

const char *const kVariables[] = {"lclisttitel", "lclistuntertitel", "lcspalten", "lcfelder",
                                  "llalternatelines"};

} // namespace

xsreport::xsreport()
{
    // The current parameter object is remembered before rep replaces it, because the destructor
    // puts it back. Nested objects must therefore end in reverse order of their creation.
    rep.setformatopt(QString());
    m_previous = goRep();
    setGoRep(&rep);
    for (const char *name : kVariables) {
        const QString n = QString::fromLatin1(name);
        // The prefix picks the starting type: "llalternatelines" is declared as false, "lcspalten"
        // as an empty string.
        globals().declare(n, n.startsWith(QStringLiteral("ll")) ? Value(false) : Value(QString()));
        m_declared << n;
    }
    globals().gllastpage = false;
}

xsreport::~xsreport()
{
    for (const QString &n : std::as_const(m_declared))
        globals().release(n);
    setGoRep(m_previous);
}

bool xsreport::prepare(const QString &layout)
{
    const QString name = layout.trimmed();
    if (name.contains(u'\\') || name.contains(u'/'))
        cformat = nativePath(name);
    else
        cformat = nativePath(validatePath(appContext().folder(u'r')) + name);
    // Both files must exist: for a layout "liste" that means liste.frx and liste.frt. The first
    // one missing ends the check with its own message.
    for (const char *ext : {".frx", ".frt"})
        if (!QFileInfo::exists(cformat + QString::fromLatin1(ext)))
            return MsgErr(QStringLiteral("Die Formatdatei '") + cformat +
                          QStringLiteral("' ist nicht vorhanden!"));
    return true;
}

bool xsreport::report(const QString &layout, const QString &cursor, bool preview)
{
    lpreview = preview;
    if (!prepare(layout))
        return false;
    m_cursor = cursor;
    print();
    return true;
}

// Needs cformat from prepare(). The texts are copied from rep only here, so changes made up to
// this call still reach the layout.
void xsreport::print()
{
    globals().setValue(QStringLiteral("lclisttitel"), rep.listtitel);
    globals().setValue(QStringLiteral("lclistuntertitel"), rep.listuntertitel);
    globals().setValue(QStringLiteral("lcspalten"), rep.spalten);
    globals().setValue(QStringLiteral("lcfelder"), rep.felder);
    globals().setValue(QStringLiteral("llalternatelines"), rep.alternatelines);
    xreport r;
    r.lpreview = lpreview || istrue(opt::lpreviewall.value());
    // A copy count of 0 or less still prints one copy.
    r.nexemplare = std::max(1, nexemplare);
    r.nseitevon = nseitevon;
    r.nseitebis = nseitebis;
    if (!cprinter.trimmed().isEmpty())
        r.setreportprinter(cprinter, QString());
    globals().gllastpage = false;
    r.printForm(cformat + QStringLiteral(".frx"), m_cursor);
    if (!cprinter.trimmed().isEmpty())
        r.setdefaultprinter();
}

void xsreport::setlisttitel(const QString &title, const QString &subtitle)
{
    if (!title.isEmpty())
        rep.listtitel = title;
    if (!subtitle.isEmpty())
        rep.listuntertitel = subtitle;
}

} // namespace kita
