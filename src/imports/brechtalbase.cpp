/*
 * Resolves the client an imported table belongs to, turns row fields into address texts and notes,
 * and keeps the HTML protocol of a child import. The client is found first by facility name, which
 * sets the client number and, for an area, the area number; an area can then be looked up below
 * that client. The logging methods share the counters and the collected lines: startLog() clears
 * them and fixes the file name, progressLog() and addLog() fill them, and endLog() adds the totals
 * and writes the page.
 */
#include "data/connection.h"
#include "data/odbc.h"
#include "imports/brechtal.h"
#include "io/importcounts.h"
#include "io/importcsv.h"
#include "io/safefile.h"
#include "util/appcontext.h"
#include "util/prompter.h"

#include <QDateTime>
#include <QFile>
#include <QSet>

namespace kita {

namespace {

QString joinedParts(const QStringList &parts, const QString &sep)
{
    QStringList out;
    // Blank parts are dropped before the join, so a missing field leaves no doubled or dangling
    // separator: "Weg", "", "5" joined with a space gives "Weg 5".
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out.join(sep);
}

} // namespace

bool xBaseXLSImportExt::setMandantWithName(const QString &name)
{
    nmannr = nmanbernr = 0;
    const QString wanted = name.trimmed();
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    if (wanted.isEmpty() || !c ||
        !c->query(QStringLiteral("SELECT mannr, parentnr, einrichtng FROM ") +
                      tableRef(QStringLiteral("sysman")) + QStringLiteral(" ORDER BY mannr"),
                  {}, r))
        return false;
    // The rows come ordered by mannr, so of several rows with the same name the lowest number
    // wins.
    for (int i = 0; i < r.size(); ++i) {
        if (r.value(i, QStringLiteral("einrichtng")).toString().trimmed() != wanted)
            continue;
        const qint64 nr = r.value(i, QStringLiteral("mannr")).toInt();
        const qint64 parent = r.value(i, QStringLiteral("parentnr")).toInt();
        // A row with a parent is an area of that parent: mannr 12 with parentnr 3 gives nmannr 3
        // and nmanbernr 12, while mannr 3 without a parent gives 3 and 0.
        nmannr = parent > 0 ? parent : nr;
        nmanbernr = parent > 0 ? nr : 0;
        break;
    }
    if (nmannr <= 0)
        return false;
    // The callback is needed only when another client is current; an unset callback counts as a
    // failure. Both numbers then go back to 0, so that no later step works with a client that was
    // not opened.
    if (appContext().clientNumber() != nmannr && !(activateClient && activateClient(nmannr))) {
        addLog(QStringLiteral("Mandant '%1' kann nicht geöffnet werden!").arg(wanted.toHtmlEscaped()));
        nmannr = nmanbernr = 0;
        return false;
    }
    return true;
}

// Needs nmannr from setMandantWithName(), because only rows whose parent is that client are
// searched. Without a match nmanbernr keeps its value.
bool xBaseXLSImportExt::setMandantenBereichWithName(const QString &name)
{
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    if (nmannr <= 0 || !c ||
        !c->query(QStringLiteral("SELECT mannr, einrichtng FROM ") + tableRef(QStringLiteral("sysman")) +
                      QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"),
                  {Value(nmannr)}, r))
        return false;
    for (int i = 0; i < r.size(); ++i)
        if (r.value(i, QStringLiteral("einrichtng")).toString().trimmed() == name.trimmed()) {
            nmanbernr = r.value(i, QStringLiteral("mannr")).toInt();
            return true;
        }
    return false;
}

void xBaseXLSImportExt::getAdressInfo()
{
    cortsteil = getField("KIND_ORTSTEIL");
    cstrasse =
        joinedParts({getField("KIND_STRASSE"), getField("KIND_HAUSNUMMER"), getField("KIND_HAUSNUMZUSATZ")},
                    QStringLiteral(" "));
    clkz = getField("KIND_LKZ");
    cplz = getField("KIND_PLZ");
    cwohnort = getField("KIND_ORT");
}

// Builds the column name at run time, so one method serves each group of address columns: "KIND"
// and "PLZ" ask for "KIND_PLZ". A name that is no known column gives an empty text, which
// joinedParts() then leaves out.
QString xBaseXLSImportExt::prefixedField(const QString &prefix, const char *name) const
{
    const std::optional<Column> c = Column::named(prefix + u'_' + QLatin1String(name));
    return c ? getField(*c) : QString();
}

QString xBaseXLSImportExt::getAdressStr(const QString &prefix) const
{
    const auto f = [&](const char *s) { return prefixedField(prefix, s); };
    // Postcode and town are joined first, so the comma stands only between street and place: "Weg
    // 5", "12345", "Ort" gives "Weg 5, 12345 Ort".
    return joinedParts({f("STRASSE"), joinedParts({f("PLZ"), f("ORT")}, QStringLiteral(" "))},
                       QStringLiteral(", "));
}

QString xBaseXLSImportExt::getAdressIdentStr(const QString &prefix) const
{
    const auto f = [&](const char *s) { return prefixedField(prefix, s); };
    const QString who = joinedParts({f("ANREDE"), f("TITEL"), f("NAME"), f("VORNAME")}, QStringLiteral(" "));
    return joinedParts({who, getAdressStr(prefix)}, QStringLiteral(", "));
}

void xBaseXLSImportExt::addNote(const QString &text)
{
    cnote += text + QStringLiteral("\r\n");
}

void xBaseXLSImportExt::addNoteIfDifferent(const QString &converted, const QString &value,
                                           const QString &label)
{
    // The two texts are not compared: the raw value is noted only when it was filled and its
    // conversion came out empty, so that it is not lost.
    if (!value.isEmpty() && converted.isEmpty())
        addNote(label + QStringLiteral(": ") + value);
}

void xBaseXLSImportExt::startLog()
{
    nkindercount = 0;
    nread = npresent = nrefused = 0;
    m_log.clear();
    prompter().statusOpen(QStringLiteral("Kinder aus XML-Datei importieren"), QString());
    // The time is taken once, so the file name and the title show the same minute.
    const QDateTime now = appContext().now();
    // The path is put in front as it is, so cimpdestpath must be set before and end with its
    // separator.
    clogfile = cimpdestpath + QStringLiteral("import-") + now.toString(QStringLiteral("yyyyMMdd-hhmm")) +
               QStringLiteral(".htm");
    m_title = QStringLiteral("Informationen zum Datenimport vom ") +
              now.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

void xBaseXLSImportExt::addLog(const QString &text)
{
    m_log << text + QStringLiteral("<br>");
}

// To be called once per created child, since the count feeds the totals and the closing line;
// other messages go through addLog().
void xBaseXLSImportExt::progressLog(const QString &text)
{
    ++nkindercount;
    addLog(text);
    prompter().statusText(QString::number(nkindercount) + QStringLiteral(" Kinder importiert"));
}

QString xBaseXLSImportExt::closingLine() const
{
    if (nkindercount == 0)
        return QStringLiteral("Es konnten keine Kinder importiert werden!");
    if (nkindercount == 1)
        return QStringLiteral("Es wurde ein Kind importiert!");
    return QStringLiteral("Es wurden %1 Kinder importiert!").arg(nkindercount);
}

QString xBaseXLSImportExt::protocolHtml() const
{
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") + m_title.toHtmlEscaped() +
                   QStringLiteral("</title></head><body><h3>") + m_title.toHtmlEscaped() +
                   QStringLiteral("</h3>\n");
    // The lines go in unescaped because they carry markup of their own, such as the line breaks;
    // whoever logs a text from the data escapes it first, as setMandantWithName() does.
    for (const QString &l : m_log)
        html += l + u'\n';
    return html + QStringLiteral("</body></html>\n");
}

bool xBaseXLSImportExt::endLog()
{
    prompter().statusClose();
    // The middle number is derived: 10 read and 2 refused are passed as 10, 8 and 2.
    addLog(QStringLiteral("<br>") +
           importCountsLine(ImportNoun::kinder(), nread, nread - nrefused, nrefused));
    addLog(QStringLiteral("Kinder angelegt: %1").arg(nkindercount));
    addLog(QStringLiteral("Kinder bereits vorhanden: %1").arg(npresent));
    addLog(QStringLiteral("<br><b>") + closingLine() + QStringLiteral("</b>"));
    SafeFile out(clogfile);
    // The summary lines must be in the log by now, as the page is built here. A failed step skips
    // the following ones, leaves its reason in m_writeError, and the protocol is not shown.
    if (!out.open() || !out.write(protocolHtml().toUtf8()) || !out.commit()) {
        m_writeError = QStringLiteral("Das Protokoll '%1' konnte nicht geschrieben werden: %2")
                           .arg(clogfile, out.errorString());
        return false;
    }
    prompter().showProtocolFile(clogfile);
    return true;
}

} // namespace kita
