/*
 * Turns rows of the change log into an HTML page on disk. showdatalog, showlog and getdaylog each
 * build a WHERE text with bound values; readEntries runs it, paragraph renders one entry, page
 * adds the frame and writePage stores the result. The first two also hand the page to the viewer
 * through writeAndShow, while getdaylog just returns the file name. All three write to the same
 * file name, so a new page takes the place of the last one.
 */
#include "data/chloghtml.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/systables.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/strings.h"

#include <QDir>
#include <QSaveFile>

namespace kita {

namespace {

// Gives the hook itself by reference, so a viewer installed later is picked up at the next call.
std::function<void(const QString &, const QString &)> &viewer()
{
    return dataHooks().htmlViewer;
}

std::function<QString(const QString &)> &resolver()
{
    return dataHooks().dataKeyInfoResolver;
}

// The change log, the clients and their groups are the server's while the program
// works on one.
QString sysTable(const char *name)
{
    return tableRef(QString::fromLatin1(name));
}

// Escaped text with its line breaks kept.
QString html(const QString &text)
{
    // Escaping comes first: done after the replacements, it would turn the inserted <br> into
    // visible text.
    QString t = text.toHtmlEscaped();
    // The pair goes before the single characters, or one Windows line end would give two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    t.replace(u'\r', QStringLiteral("<br>"));
    t.replace(u'\n', QStringLiteral("<br>"));
    return t;
}

QString dateTimeText(const QDateTime &dt)
{
    return dt.isValid() ? typetostr(Value(dt)) : QString();
}

// The inner text of the first <tag>...</tag> from position from; the position
// after the end tag goes to *next. Null when the element is missing.
QString element(const QString &text, const QString &tag, qsizetype from = 0, qsizetype *next = nullptr)
{
    // A plain text search without nesting: the first end tag after the start tag closes the
    // element. For "<fc><fn>a</fn></fc>" and tag "fc", a is 0 and b is 14, so the result is
    // "<fn>a</fn>" and *next becomes 19.
    const QString open = u'<' + tag + u'>';
    const QString close = QStringLiteral("</") + tag + u'>';
    const qsizetype a = text.indexOf(open, from);
    if (a < 0)
        return QString();
    const qsizetype b = text.indexOf(close, a + open.size());
    if (b < 0)
        return QString();
    if (next)
        *next = b + close.size();
    return text.mid(a + open.size(), b - a - open.size());
}

struct Entry
{
    QString refkey;
    QString type;
    QString value;
    QDateTime anldat;
    qint64 anluser = 0;
};

// One table row per <fc> block of the value. With plain set, a row holds the field name and the nv
// text; otherwise it holds both ov and nv with the words between them.
QString fieldChangeTable(const QString &value, bool plain)
{
    QString out = QStringLiteral("<table>");
    qsizetype pos = 0;
    for (;;) {
        qsizetype next = 0;
        const QString fc = element(value, QStringLiteral("fc"), pos, &next);
        // A missing start or end tag ends the loop, so an unclosed last block is left out.
        if (fc.isNull())
            break;
        // Moves past the block just read; without this step the same block would be found again
        // without end.
        pos = next;
        const QString fn = element(fc, QStringLiteral("fn"));
        // html() is applied last, further down, so whatever fsReXMLIntern returns is escaped
        // before it reaches the page.
        const QString ov = fsReXMLIntern(element(fc, QStringLiteral("ov")));
        const QString nv = fsReXMLIntern(element(fc, QStringLiteral("nv")));
        out += QStringLiteral("<tr><td>") + html(fn) + QStringLiteral("</td>");
        if (plain)
            out += QStringLiteral("<td>") + html(nv) + QStringLiteral("</td>");
        else
            out += QStringLiteral("<td>geändert von</td><td>") + html(ov) +
                   QStringLiteral("</td><td>auf</td><td>") + html(nv) + QStringLiteral("</td>");
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

QString typeLabel(const QString &type)
{
    if (type == u"NEW")
        return QStringLiteral("NEU");
    if (type == u"FCH")
        return QStringLiteral("ÄNDERUNG");
    if (type == u"DEL")
        return QStringLiteral("LÖSCHUNG");
    return type;
}

// One paragraph: time | user | label in bold, then the text on a new line.
QString paragraph(const Entry &e)
{
    QString label;
    QString text;
    // The beginning of the value decides the layout, not the entry's type. readEntries has trimmed
    // the value, so leading blanks do not hide the tag.
    if (e.value.startsWith(QStringLiteral("<msg>"))) {
        label = html(e.type);
        text = QStringLiteral("<span class=\"bggreen\">") + html(element(e.value, QStringLiteral("title"))) +
               QStringLiteral("<br>") + html(element(e.value, QStringLiteral("text"))) +
               QStringLiteral("</span>");
    } else if (e.value.startsWith(QStringLiteral("<fc>"))) {
        label = html(typeLabel(e.type) + QStringLiteral(" | ") + dataKeyInfo(e.refkey));
        text = fieldChangeTable(e.value, e.type == u"NEW" || e.type == u"DEL");
    } else {
        // An INS entry is labelled with the record it belongs to, other plain entries with their
        // type.
        label = html(e.type == u"INS" ? dataKeyInfo(e.refkey) : e.type);
        text = html(e.value);
    }
    QString p = QStringLiteral("<p>") + html(dateTimeText(e.anldat)) + QStringLiteral(" | ") +
                html(userFullName(e.anluser)) + QStringLiteral(" | <b>") + label + QStringLiteral("</b>");
    if (!e.value.isEmpty())
        p += QStringLiteral("<br>") + text;
    return p + QStringLiteral("</p>\n");
}

// The where text goes into the SQL as it stands, so callers put values into params, one per "?"
// and in the same order. On false, out is unchanged; the callers then build the page as they do
// for an empty list.
bool readEntries(const QString &where, const Params &params, QList<Entry> &out)
{
    registerSystemTables();
    Session *s = currentSession();
    Connection *c = tableConnection(QStringLiteral("chlog"));
    if (!s || !s->isOpen() || !c)
        return false;
    QueryResult r;
    // Entries of the same time are ordered by idnr, the higher number first, which keeps their
    // order fixed.
    if (!c->query(QStringLiteral("SELECT refkey, type, value, anldat, anluser FROM ") + sysTable("chlog") +
                      QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY anldat DESC, idnr DESC"),
                  params, r))
        return false;
    // The row indexes follow the column order of the SELECT above; change both together.
    for (const auto &row : r.rows) {
        Entry e;
        e.refkey = row[0].toString().trimmed();
        e.type = row[1].toString().trimmed();
        e.value = row[2].toString().trimmed();
        e.anldat = row[3].toDateTime();
        e.anluser = row[4].toInt();
        out.append(e);
    }
    return true;
}

// Escapes the title but inserts body unchanged, so body must already be finished, escaped markup.
// The bggreen style serves the message spans that paragraph writes.
QString page(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + html(title) +
           QStringLiteral(
               "</title>\n<style>.bggreen { background-color: #ccffcc; }</style></head>\n<body>\n<h3>") +
           html(title) + QStringLiteral("</h3>\n") + body + QStringLiteral("</body></html>\n");
}

// Replaces chlog.htm of the temporary folder; "" when it cannot be written.
QString writePage(const QString &text)
{
    QString folder = appContext().folder(u't');
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString file = QDir(folder).filePath(QStringLiteral("chlog.htm"));
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(text.toUtf8());
    // QSaveFile writes to a temporary file and commit() puts it in place; commit() also fails when
    // an earlier write failed, and then a former page stays as it was.
    return f.commit() ? QDir::toNativeSeparators(file) : QString();
}

QString writeAndShow(const QString &title, const QString &body)
{
    const QString file = writePage(page(title, body));
    // The viewer gets the title unescaped, as plain text. The file name is returned whether or not
    // a viewer is installed.
    if (!file.isEmpty() && viewer())
        viewer()(file, title);
    return file;
}

// Empty when the table is absent or holds no row for the number; the day log's title then simply
// lacks the name.
QString clientShortName(qint64 mnr)
{
    Connection *c = tableConnection(QStringLiteral("sysman"));
    if (!c || !tablePresent(QStringLiteral("sysman")))
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT kname FROM ") + sysTable("sysman") +
                          QStringLiteral(" WHERE mannr = ?"),
                      {mnr}, Value(QString()))
        .toString()
        .trimmed();
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

QString dataKeyInfo(const QString &key)
{
    const QString k = key.trimmed();
    // An installed resolver answers for every key, malformed ones too, and gets the key trimmed.
    if (resolver())
        return resolver()(k);
    const QString id = k.left(2);
    const QString number = k.mid(2);
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    // "ki123" passes and gives " (ki123)"; "ki0" gives "0" and "ki12x" gives "12x".
    if (id.size() < 2 || !id.at(0).isLetter() || !ok || n <= 0)
        return number;
    return QStringLiteral(" (") + k + u')';
}

QString showdatalog(const QString &dataKey, const QString &title, qint64 anlUser, const QDateTime &anlTime,
                    qint64 aenUser, const QDateTime &aenTime)
{
    QString body;
    if (anlTime.isValid())
        body += QStringLiteral("<p>Angelegt am ") + html(dateTimeText(anlTime)) + QStringLiteral(" von ") +
                html(userFullName(anlUser)) + QStringLiteral("</p>\n");
    QList<Entry> entries;
    const QString key = dataKey.trimmed();
    // An empty key is not looked up: message entries have an empty refkey, and a key without ";"
    // leaves ref2key empty, so the query would match entries that have nothing to do with the
    // record.
    if (!key.isEmpty())
        readEntries(QStringLiteral("(trim(refkey) = ? OR trim(ref2key) = ?) AND mnr = ?"),
                    {key, key, appContext().clientNumber()}, entries);
    for (const Entry &e : entries)
        body += paragraph(e);
    // The record's own change stamp stands in only when the log gave no entries.
    if (entries.isEmpty()) {
        if (aenTime.isValid())
            body += QStringLiteral("<p>Zuletzt geändert am ") + html(dateTimeText(aenTime)) +
                    QStringLiteral(" von ") + html(userFullName(aenUser)) + QStringLiteral("</p>\n");
        else
            body += QStringLiteral("<p>Keine Änderungen protokolliert.</p>\n");
    }
    return writeAndShow(QStringLiteral("Datenänderungsprotokoll: ") + title, body);
}

QString showlog(const QString &type, const QString &title)
{
    QList<Entry> entries;
    readEntries(QStringLiteral("trim(type) = ? AND mnr = ?"), {type.trimmed(), appContext().clientNumber()},
                entries);
    QString body;
    for (const Entry &e : entries)
        body += paragraph(e);
    if (entries.isEmpty())
        body += QStringLiteral("<p>Keine Einträge gefunden!</p>\n");
    return writeAndShow(title, body);
}

QString getdaylog(const QDate &date, qint64 user, qint64 mnr, const QString &dataFilter,
                  const QString &typeFilter, const QDate &dateTo)
{
    const QString data = dataFilter.trimmed();
    const QString type = typeFilter.trimmed();
    QDate first = date;
    QDate end = dateTo;
    // Without dateTo the filters widen the span backwards. For 10 July, a data filter starts it at
    // 3 July, a type filter at 10 June and both at 3 June, 37 days back; the end is the start of
    // 11 July. With dateTo the filters leave the span alone.
    if (!end.isValid()) {
        end = date.addDays(1);
        first = first.addDays(-((data.isEmpty() ? 0 : 7) + (type.isEmpty() ? 0 : 30)));
    }
    // The end is exclusive, so an entry at midnight belongs to the day that begins then. Each
    // condition added below appends its value in the same step, which keeps params in the order of
    // the placeholders.
    QString where = QStringLiteral("anldat >= ? AND anldat < ?");
    Params params = {QDateTime(first, QTime(0, 0)), QDateTime(end, QTime(0, 0))};
    if (user != 0) {
        where += QStringLiteral(" AND anluser = ?");
        params << user;
    }
    if (mnr != 0) {
        where += QStringLiteral(" AND mnr = ?");
        params << mnr;
    } else {
        where += QStringLiteral(" AND mnr IN (SELECT mannr FROM ") + sysTable("sysmgm") +
                 QStringLiteral(" WHERE mangrpnr = ?)");
        params << boClientGroupNumber();
    }
    // Compares exactly the first two characters of a key, so the filter has to be a bare data id
    // such as "ki". The value is bound twice, once for each column.
    if (!data.isEmpty()) {
        where += QStringLiteral(" AND (substr(refkey, 1, 2) = ? OR substr(ref2key, 1, 2) = ?)");
        params << data << data;
    }
    if (!type.isEmpty()) {
        where += QStringLiteral(" AND trim(type) = ?");
        params << type;
    }
    QList<Entry> entries;
    readEntries(where, params, entries);
    QString body;
    for (const Entry &e : entries)
        body += paragraph(e);
    if (entries.isEmpty())
        body += QStringLiteral("<p>Keine Einträge gefunden!</p>\n");
    QString title = QStringLiteral("Protokoll für ") +
                    clientShortName(mnr != 0 ? mnr : appContext().clientNumber()) + QStringLiteral(" - ") +
                    dateText(date);
    // dateTo itself is outside the span, so the title names the day before: 15 July as dateTo
    // reads "bis 14.07." and the year.
    if (dateTo.isValid())
        title += QStringLiteral(" bis ") + dateText(dateTo.addDays(-1));
    return writePage(page(title, body));
}

} // namespace kita
