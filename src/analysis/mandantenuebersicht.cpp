/*
 * Builds one row per main client and sends it either to an HTML page or to a printed list. The
 * entry functions check the user, getstatistikdaten loads the clients into aman and nmancount, and
 * only then does an output method run. Both outputs share the loop eachmandant, which makes a
 * client active, fills a Zeile and passes it to a lambda that formats it. The count and date
 * methods take no client argument: they read whichever client is active, so they give a client's
 * figures only after a successful switch to it.
 */
#include "analysis/mandantenuebersicht.h"

#include "data/datareader.h"
#include "io/logfile.h"
#include "reports/reportpar.h"
#include "reports/xllreport.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "users/manprovider.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace kita {

namespace {

// Puts the separator in only when both trimmed parts have text; otherwise the result is the one
// filled part, or empty. "Haus" and " " joined by a line break give "Haus" without a trailing
// break.
QString joined(const QString &a, const QString &b, const QString &sep)
{
    const QString x = a.trimmed(), y = b.trimmed();
    return x.isEmpty() || y.isEmpty() ? x + y : x + sep + y;
}

// The creation and change times of the active client's child records.
QueryResult childTimes()
{
    // The column order is relied on: boundary takes index 0 as anldat and index 1 as aendat.
    QueryResult r;
    // Shown only: a failure (told by the reader) leaves the client's dates empty on the page.
    std::ignore = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                               QStringLiteral("k.anldat, k.aendat"), QString(), {}, QString(), r);
    return r;
}

// The earliest (first) or latest time of a column after the year 2000, as a date.
QString boundary(int column, bool earliest)
{
    const QueryResult r = childTimes();
    QDateTime found;
    for (const auto &row : r.rows) {
        const QDateTime t = row.at(column).toDateTime();
        // Empty or unreadable times are invalid and drop out here, as do dates up to 31 December
        // 2000; 1 January 2001 is the first day that counts.
        if (!t.isValid() || t.date().year() <= 2000)
            continue;
        if (!found.isValid() || (earliest ? t < found : t > found))
            found = t;
    }
    return found.isValid() ? DateToC(found.date()) : QString();
}

const QString kNotOpened = QStringLiteral("Mandant konnte nicht geöffnet werden");

} // namespace

// Looks the code up trimmed and in upper case, so " k" gives "Kinderkrippe"; an unknown or empty
// code gives an empty text.
QString einrichtungsartbez(const QString &code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("K"), QStringLiteral("Kinderkrippe")},
        {QStringLiteral("G"), QStringLiteral("Kindergarten")},
        {QStringLiteral("H"), QStringLiteral("Hort")},
        {QStringLiteral("S"), QStringLiteral("Haus für Kinder")},
        {QStringLiteral("N"), QStringLiteral("Netz für Kinder")},
        {QStringLiteral("V"), QStringLiteral("Vorschulkindergarten")},
        {QStringLiteral("M"), QStringLiteral("Mittagsbetreuung")}};
    return names.value(code.trimmed().toUpper());
}

ReadOutcome bomanstatistik::readmandaten()
{
    aman.clear();
    QueryResult r;
    if (readDataRows(
            QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
            QStringLiteral(
                "s.mannr, s.id, s.einrnummer, s.name, s.name2, s.trname, s.trname2, s.ort, s.einrart"),
            QStringLiteral("(s.parentnr = ? or s.parentnr is null)"), {qint64(0)}, QStringLiteral("s.name"),
            r) == ReadOutcome::Failed)
        return ReadOutcome::Failed;
    // The indexes follow the select list above; a column added in its middle shifts all later
    // ones.
    for (const auto &row : r.rows) {
        Mandant m;
        m.mannr = row.at(0).toInt();
        m.id = row.at(1).toString();
        m.einrnummer = row.at(2).toString();
        m.name = row.at(3).toString();
        m.name2 = row.at(4).toString();
        m.trname = row.at(5).toString();
        m.trname2 = row.at(6).toString();
        m.ort = row.at(7).toString();
        m.einrart = row.at(8).toString();
        aman << m;
    }
    // eachmandant runs up to this count, so it has to match aman.
    nmancount = int(aman.size());
    return nmancount > 0 ? ReadOutcome::Rows : ReadOutcome::None;
}

bool bomanstatistik::seteinrichtung(qint64 mannr)
{
    boManProvider mp;
    return mp.setmandant(mannr);
}

int bomanstatistik::getkindercount() const
{
    // Counts every child row, also those whose times boundary skips, so a client can show 4
    // children and still have empty dates.
    return int(childTimes().size());
}

QString bomanstatistik::getstartdate() const
{
    return boundary(0, true);
}

QString bomanstatistik::getenddate() const
{
    return boundary(1, false);
}

template <typename Row> void bomanstatistik::eachmandant(Row row)
{
    azeilen.clear();
    boManProvider mp;
    // Has to be set before the loop switches clients, while the context still names the one to
    // return to.
    mp.norgmannr = appContext().clientNumber();
    StatusControl &status = statusControl();
    status.openstatus(QString(), QStringLiteral("Daten werden ausgegeben..."));
    {
        // The client active before is active again, also when a client fails or throws.
        boManRestore restore(mp);
        // Declared after restore and so destroyed before it: the status display closes first, then
        // the client is switched back.
        const auto closeStatus = qScopeGuard([&status] { status.closestatus(); });
        for (int i = 1; i <= nmancount; ++i) {
            const Mandant &m = aman.at(i - 1);
            const bool opened = mp.setmandant(m.mannr);
            status.progressstatus(QString(), 1);
            // Shows the clients already finished, not the current number: with 3 clients the text
            // runs from "0 von 3" to "2 von 3".
            status.showstatus(QString::number(i - 1) + QStringLiteral(" von ") + QString::number(nmancount) +
                              QStringLiteral(" Einrichtungen ausgewertet\r\r") +
                              joined(m.name, m.name2, QStringLiteral(" ")));
            Zeile z;
            z.lfdnr = i;
            z.name = joined(m.name, m.name2, QStringLiteral("\n"));
            z.einrart = einrichtungsartbez(m.einrart);
            z.ort = m.ort.trimmed();
            z.id = m.id.trimmed();
            z.nummer = m.einrnummer.trimmed();
            z.traeger = joined(m.trname, m.trname2, QStringLiteral("\n"));
            // A client that cannot be opened is never counted with another client's records.
            if (opened) {
                z.kinder = QString::number(getkindercount());
                z.von = getstartdate();
                z.bis = getenddate();
            } else {
                // The notice takes the place of the number, and von and bis stay empty.
                z.kinder = kNotOpened;
            }
            azeilen << z;
            // Passes the raw client as well, because the print joins the name parts with a blank
            // while the row holds them with a line break.
            row(m, z);
        }
    }
}

bool bomanstatistik::writeprotokoll()
{
    xlogfile log;
    log.starthtml(QDir(appContext().path(Folder::Tmp)).filePath(QStringLiteral("manstat.htm")),
                  QStringLiteral("Informationen zu den Mandanten in VelnarDIVA"));
    // Kept in the member because showprotokoll hands this name to the viewer after log is gone.
    clogfile = log.clogfilename;
    log.add(QStringLiteral("<br>"));
    log.addpar(QStringLiteral("<b>Es wurden ") + QString::number(nmancount) +
               QStringLiteral(" Mandanten ermittelt.</b>"));
    QString table = QStringLiteral("<table><tr>");
    for (const char *h :
         {"Lfd.", "Mandant", "Einr.-Art", "Ort", "ID", "Nummer", "Träger", "Kinder", "von", "bis"})
        table += QStringLiteral("<th>") + QString::fromUtf8(h) + QStringLiteral("</th>");
    table += QStringLiteral("</tr>");
    log.add(table);
    eachmandant([&log](const Mandant &, const Zeile &z) {
        // The two name lines are joined by a line break element.
        const auto esc = [](const QString &t) {
            // Escaping has to come before the replacement; the other way round the inserted break
            // element would itself be escaped and appear as text.
            return t.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        };
        QString r = QStringLiteral("<tr>");
        for (const QString &c : {QString::number(z.lfdnr), esc(z.name), esc(z.einrart), esc(z.ort), esc(z.id),
                                 esc(z.nummer), esc(z.traeger), esc(z.kinder), z.von, z.bis})
            r += QStringLiteral("<td valign=\"top\">") + c + QStringLiteral("</td>");
        log.add(r + QStringLiteral("</tr>"));
    });
    log.add(QStringLiteral("</table>"));
    log.end();
    return QFileInfo::exists(clogfile);
}

void bomanstatistik::showprotokoll()
{
    // The page is built from aman, so readmandaten has to have run before.
    if (!writeprotokoll())
        return;
    formsRegistry().doform(
        QStringLiteral("sysfrmhtml2view"),
        {Value(clogfile), Value(QStringLiteral("Informationen zu den Mandanten in VelnarDIVA"))});
}

void bomanstatistik::printprotokoll()
{
    setStatusBarText(QStringLiteral("Ausgabe wird vorbereitet..."));
    // Set up before llstart so that llend and the clearing of the status bar happen on every way
    // out, including a failed start or a list file that does not open.
    const auto done = qScopeGuard([] {
        llend();
        setStatusBarText(QString());
    });
    if (!llstart())
        return;
    xllreport *ll = goLL();
    xReportPar par;
    par.listtitel = QStringLiteral("VelnarDIVA - Mandantenübersicht");
    QueryResult r;
    // The operator in the printed list's subtitle only: a failure (told by the reader) leaves it empty.
    std::ignore = readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
                               QStringLiteral("s.trname, s.trname2"), QStringLiteral("s.mannr = ?"),
                               {appContext().clientNumber()}, QString(), r);
    par.listuntertitel = QStringLiteral("Für Träger: ") +
                         (r.size() > 0 ? joined(r.rows.at(0).at(0).toString(), r.rows.at(0).at(1).toString(),
                                                QStringLiteral(" "))
                                       : QString());
    if (!ll->open(QStringLiteral("mandantenprotokoll.lst")))
        return;
    ll->definerepvars(par);
    // Pairs values with names by position, so each call has to pass the ten values in the order of
    // names; a missing one is defined as empty.
    const auto fields = [ll](const QStringList &v) {
        static const char *const names[] = {"ml.lfdnr",   "ml.id",     "ml.nummer", "ml.name", "ml.ort",
                                            "ml.traeger", "ml.kinder", "ml.von",    "ml.bis",  "ml.einrart"};
        for (int i = 0; i < 10; ++i)
            ll->definefield(QString::fromLatin1(names[i]), v.value(i));
    };
    // Sample values define all ten fields before printbeginn; the loop then redefines them with
    // real values before each printfields.
    fields({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1234567890"), QStringLiteral("DIDI"),
            QStringLiteral("Testhausen"), QStringLiteral("Qarn"), QStringLiteral("102"),
            QStringLiteral("09.04.2005"), QStringLiteral("31.08.2022"), QStringLiteral("Krippe")});
    if (!ll->printbeginn(true))
        return;
    ll->printvars();
    eachmandant([&](const Mandant &m, const Zeile &z) {
        fields({QString::number(z.lfdnr), z.id, z.nummer, joined(m.name, m.name2, QStringLiteral(" ")), z.ort,
                joined(m.trname, m.trname2, QStringLiteral(" ")), z.kinder, z.von, z.bis, z.einrart});
        ll->printfields();
    });
    ll->printend();
}

void bomanstatistik::getstatistikdaten(const QString &mode)
{
    // Clients that could not be read (the reader told it) are not "none".
    switch (readmandaten()) {
    case ReadOutcome::Failed:
        return;
    case ReadOutcome::None:
        MsgInfo(QStringLiteral("Es konnten keine Mandanten ermittelt werden."));
        return;
    case ReadOutcome::Rows:
        break;
    }
    if (mode == u"PRINT")
        printprotokoll();
    else
        showprotokoll();
}

namespace {

bool admitted(bool force)
{
    // force is tested first, so a forced call never asks for the current user.
    if (force || currentUser().isglobaluser())
        return true;
    MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Auswertung."));
    return false;
}

} // namespace

void showMandantenStatistik(bool force)
{
    if (admitted(force))
        bomanstatistik().getstatistikdaten(QString());
}

void printMandantenStatistik(bool force)
{
    if (admitted(force))
        bomanstatistik().getstatistikdaten(QStringLiteral("PRINT"));
}

} // namespace kita
