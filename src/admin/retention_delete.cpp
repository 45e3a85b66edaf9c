// The deleting and cleaning steps of the retention rules: each runs inside the
// transaction of its rule, so a failing statement leaves every row as it was.

#include "admin/retention.h"
#include "admin/retention_p.h"
#include "children/addressmerge.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/likepattern.h"
#include "data/odbc.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace kita {

namespace {

const QString kTitle = QStringLiteral("Datenbereinigung");

bool present(const QString &table)
{
    return tablePresent(table) && tableConnection(table) == tableConnection(QStringLiteral("kind"));
}

// Deletes the client's rows of the table under the condition; the number deleted,
// -1 on an error. A table that is not there holds nothing to delete.
qint64 deleteWhere(const QString &table, const QString &cond, Params params)
{
    if (!present(table))
        return 0;
    Connection *c = tableConnection(table);
    const QString sql = QStringLiteral("DELETE FROM ") + tableRef(table) + QStringLiteral(" WHERE ") + cond +
                        serverClientFilter(table, params);
    if (!c->exec(sql, params))
        return -1;
    return c->changes();
}

// "<column> IN (SELECT <key> FROM <table> WHERE <field> = ?)" for the client's rows.
QString keysOf(const QString &column, const QString &key, const QString &table, const QString &field,
               Params &params)
{
    return column + QStringLiteral(" IN (SELECT ") + key + QStringLiteral(" FROM ") + tableRef(table) +
           QStringLiteral(" WHERE ") + field + QStringLiteral(" = ?") + serverClientFilter(table, params) +
           u')';
}

QueryResult rowsOf(const QString &table, const QString &cols, const QString &cond, Params params)
{
    QueryResult r;
    if (present(table))
        tableConnection(table)->query(QStringLiteral("SELECT ") + cols + QStringLiteral(" FROM ") +
                                          tableRef(table) + QStringLiteral(" WHERE ") + cond +
                                          serverClientFilter(table, params),
                                      params, r);
    return r;
}

// Archive entries and sent mails are the address's own records and go with it; every
// other row naming the address is a further role that keeps it. Also kept when that
// cannot be found out.
bool furtheruse(qint64 adrnr)
{
    for (const ReferenceDef &r : addressReferences()) {
        if (r.table == u"archiv" || r.table == u"mailsent" || !present(r.table))
            continue;
        Params p{Value(adrnr)};
        QString cond = r.field + QStringLiteral(" = ?");
        if (r.table == u"adressen") {
            cond += QStringLiteral(" AND adrnr <> ?");
            p << Value(adrnr);
        }
        cond += serverClientFilter(r.table, p);
        QueryResult res;
        if (!tableConnection(r.table)->query(QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(r.table) +
                                                 QStringLiteral(" WHERE ") + cond,
                                             p, res) ||
            res.isEmpty() || res.first().toInt() != 0)
            return true;
    }
    return false;
}

// Deletes an address without a further role, with its archive entries and sent mails.
bool deleteaddress(qint64 adrnr, QStringList &files)
{
    for (const QList<Value> &row : rowsOf(QStringLiteral("archiv"), QStringLiteral("datei"),
                                          QStringLiteral("adrnr = ?"), {Value(adrnr)})
                                       .rows)
        files << row.value(0).toString().trimmed();
    return deleteWhere(QStringLiteral("archiv"), QStringLiteral("adrnr = ?"), {Value(adrnr)}) >= 0 &&
           deleteWhere(QStringLiteral("mailsent"), QStringLiteral("adrnr = ?"), {Value(adrnr)}) >= 0 &&
           deleteWhere(QStringLiteral("adressen"), QStringLiteral("adrnr = ?"), {Value(adrnr)}) >= 0;
}

struct Counted
{
    const char *table;
    const char *gender;
    const char *one;
    const char *many;
};

// The tables whose deleted rows the delete log counts, in its order.
constexpr Counted kChildCounts[] = {
    {"belegung", "f", "Buchung", "Buchungen"},
    {"bbeleg", "m", "Beitragsbeleg", "Beitragsbelege"},
    {"essenbuc", "f", "Essensbuchung", "Essensbuchungen"},
    {"portalm", "f", "Portalmeldung", "Portalmeldungen"},
    {"portal", "m", "Portaleintrag", "Portaleinträge"},
    {"vertrag", "m", "Vertrag", "Verträge"},
    {"smandat", "n", "SEPA-Mandat", "SEPA-Mandate"},
    {"zahleing", "m", "Zahlungseingang", "Zahlungseingänge"},
    {"archiv", "m", "Archiveintrag", "Archiveinträge"},
};

constexpr Counted kStaffCounts[] = {
    {"anstell", "f", "Anstellung", "Anstellungen"},
    {"termin", "m", "Termin", "Termine"},
    {"mabfun", "f", "Zusatzfunktion", "Zusatzfunktionen"},
    {"grultg", "f", "Gruppenzuordnung", "Gruppenzuordnungen"},
};

QString countText(const QHash<QString, qint64> &counts, const Counted *begin, const Counted *end)
{
    QStringList parts;
    for (const Counted *c = begin; c != end; ++c) {
        const qint64 n = counts.value(QString::fromLatin1(c->table));
        if (n > 0)
            parts << formatCountStr(n, QString::fromLatin1(c->gender), QString::fromUtf8(c->one),
                                    QString::fromUtf8(c->many));
    }
    return parts.isEmpty() ? QString()
                           : QStringLiteral(" &gt; ") + parts.join(QStringLiteral(", ")) +
                                 QStringLiteral(" entfernt<br>");
}

// Every row of the client that names the child: first the rows hanging on its
// vouchers, invoice blocks and mandates, then every table with a child number.
bool deletechildrows(qint64 kindnr, QHash<QString, qint64> &counts, QStringList &files)
{
    const Value nr(kindnr);
    for (const QList<Value> &row :
         rowsOf(QStringLiteral("archiv"), QStringLiteral("datei"), QStringLiteral("kindnr = ?"), {nr}).rows)
        files << row.value(0).toString().trimmed();
    files << QStringLiteral("?KI") + QString::number(kindnr);
    struct Dependent
    {
        const char *table, *key, *parent;
    };
    static constexpr Dependent deps[] = {
        {"bpos", "parentnr", "bbeleg"}, {"rechnpos", "rbnr", "rechnblk"}, {"szahlung", "smnr", "smandat"}};
    for (const Dependent &d : deps) {
        const QString parent = QString::fromLatin1(d.parent);
        if (!present(parent))
            continue;
        Params p{nr};
        const QString parentKey = Catalogue::instance().table(parent)->keyField;
        const QString column = QString::fromLatin1(d.key);
        const QString cond = column + QStringLiteral(" <> 0 AND ") +
                             keysOf(column, parentKey, parent, QStringLiteral("kindnr"), p);
        if (deleteWhere(QString::fromLatin1(d.table), cond, p) < 0)
            return false;
    }
    // The booking calendar and the attendance list of the child.
    if (deleteWhere(QStringLiteral("kijas"), QStringLiteral("refnr = ? AND art IN ('B', 'A')"), {nr}) < 0)
        return false;
    for (const TableDef *t : Catalogue::instance().tables(TableScope::Client)) {
        if (t->name == u"kind" || t->name == u"erzber" || !t->field(QStringLiteral("kindnr")))
            continue;
        const qint64 n = deleteWhere(t->name, QStringLiteral("kindnr = ?"), {nr});
        if (n < 0)
            return false;
        counts[t->name] += n;
    }
    return true;
}

// The change log names a record by its data id and key ("ki12", "be345").
QHash<QString, QStringList> dataIdsOfTables()
{
    QHash<QString, QStringList> ids;
    const Catalogue &cat = Catalogue::instance();
    for (const QString &id : cat.dataIds())
        if (const DataIdDef *d = cat.dataId(id))
            ids[d->table.trimmed().toLower()] << id.trimmed().toLower();
    return ids;
}

void addlogkeys(QStringList &keys, const QHash<QString, QStringList> &ids, const QString &table,
                const QueryResult &rows)
{
    for (const QString &id : ids.value(table))
        for (const QList<Value> &row : rows.rows)
            keys << id + typetostr(row.value(0)).trimmed();
}

// The change-log keys of the child's records, found before they are deleted: the child,
// the rows hanging on its vouchers, invoice blocks and mandates, its booking calendar and
// every row with its child number.
QStringList childlogkeys(qint64 kindnr)
{
    const QHash<QString, QStringList> ids = dataIdsOfTables();
    const Value nr(kindnr);
    QStringList keys;
    for (const QString &id : ids.value(QStringLiteral("kind")))
        keys << id + QString::number(kindnr);
    struct Dependent
    {
        const char *table, *key, *parent;
    };
    static constexpr Dependent deps[] = {
        {"bpos", "parentnr", "bbeleg"}, {"rechnpos", "rbnr", "rechnblk"}, {"szahlung", "smnr", "smandat"}};
    const Catalogue &cat = Catalogue::instance();
    for (const Dependent &d : deps) {
        const QString table = QString::fromLatin1(d.table), parent = QString::fromLatin1(d.parent);
        const TableDef *def = cat.table(table);
        if (!def || def->keyField.isEmpty() || !present(table) || !present(parent))
            continue;
        Params p{nr};
        const QString column = QString::fromLatin1(d.key);
        const QString cond = column + QStringLiteral(" <> 0 AND ") +
                             keysOf(column, cat.table(parent)->keyField, parent, QStringLiteral("kindnr"), p);
        addlogkeys(keys, ids, table, rowsOf(table, def->keyField, cond, p));
    }
    if (const TableDef *def = cat.table(QStringLiteral("kijas")); def && !def->keyField.isEmpty())
        addlogkeys(keys, ids, def->name,
                   rowsOf(def->name, def->keyField, QStringLiteral("refnr = ? AND art IN ('B', 'A')"), {nr}));
    for (const TableDef *t : cat.tables(TableScope::Client)) {
        if (t->name == u"kind" || t->keyField.isEmpty() || !t->field(QStringLiteral("kindnr")))
            continue;
        addlogkeys(keys, ids, t->name, rowsOf(t->name, t->keyField, QStringLiteral("kindnr = ?"), {nr}));
    }
    keys.removeDuplicates();
    return keys;
}

// Takes the deleted child out of the change log, in the deletion's transaction: the
// entries of its records go, and its name is blanked in the old and new values that
// other entries of the client keep (a guardian's record, a message).
bool clearchildlog(const QStringList &keys, const QString &name, const QString &vorname)
{
    const QString log = QStringLiteral("chlog");
    if (!tablePresent(log))
        return true;
    Connection *c = tableConnection(log);
    if (!c)
        return false;
    const Value client(appContext().clientNumber());
    // A few hundred keys at a time keep the statement within every server's limits.
    constexpr qsizetype kChunk = 200;
    for (qsizetype i = 0; i < keys.size(); i += kChunk) {
        const QStringList part = keys.mid(i, kChunk);
        QStringList marks;
        Params p{client};
        for (const QString &k : part) {
            marks << QStringLiteral("?");
            p << Value(k);
        }
        for (const QString &k : part)
            p << Value(k);
        const QString in = marks.join(QStringLiteral(", "));
        if (!c->exec(QStringLiteral("DELETE FROM ") + tableRef(log) +
                         QStringLiteral(" WHERE mnr = ? AND (refkey IN (") + in +
                         QStringLiteral(") OR ref2key IN (") + in + QStringLiteral("))"),
                     p))
            return false;
    }
    const QString last = name.trimmed(), first = vorname.trimmed();
    if (last.isEmpty())
        return true;
    QStringList forms;
    for (const QString &f : {first + u' ' + last, last + QStringLiteral(", ") + first, last + u' ' + first,
                             last + u',' + first}) {
        if (first.isEmpty())
            break;
        forms << f << fsXMLIntern(Value(f));
    }
    if (first.isEmpty())
        forms << last << fsXMLIntern(Value(last));
    forms.removeDuplicates();
    // The longer forms first, so that no part of one is left behind.
    std::sort(forms.begin(), forms.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QueryResult r;
    Params p{client};
    if (!c->query(QStringLiteral("SELECT idnr, value FROM ") + tableRef(log) +
                      QStringLiteral(" WHERE mnr = ? AND ") +
                      likeCondition(QStringLiteral("value"), u'*' + last + u'*', c->dialect(), &p),
                  p, r))
        return false;
    for (const QList<Value> &row : std::as_const(r.rows)) {
        QString value = row.value(1).toString();
        const QString before = value;
        for (const QString &f : std::as_const(forms))
            value.replace(f, QString(), Qt::CaseInsensitive);
        if (value == before)
            continue;
        if (!c->exec(QStringLiteral("UPDATE ") + tableRef(log) +
                         QStringLiteral(" SET value = ? WHERE idnr = ? AND mnr = ?"),
                     {Value::memo(value), row.value(0), client}))
            return false;
    }
    return true;
}

} // namespace

bool bodatadeleter::deletekinder(int nStart, int nEnd, QStringList &lines, QStringList &files)
{
    if (nEnd < nStart || nEnd > m_kinder.size() || nStart < 1)
        return true;
    prompter().statusOpen(kTitle, QStringLiteral("Kinder werden gelöscht"));
    bool ok = true;
    for (int i = nStart - 1; ok && i < nEnd; ++i) {
        const Person &k = m_kinder.at(i);
        const Value nr(k.nr);
        lines << QStringLiteral("<b>") + k.name.toHtmlEscaped() + QStringLiteral("</b> ") +
                     (k.to.isValid()
                          ? QStringLiteral("von ") + k.from.toString(QStringLiteral("dd.MM.yyyy")) +
                                QStringLiteral(" bis ") + k.to.toString(QStringLiteral("dd.MM.yyyy"))
                          : QStringLiteral("ab ") + k.from.toString(QStringLiteral("dd.MM.yyyy"))) +
                     QStringLiteral("<br>");
        QStringList logkeys = childlogkeys(k.nr);
        const QueryResult who = rowsOf(QStringLiteral("kind"), QStringLiteral("name, vorname"),
                                       QStringLiteral("kindnr = ?"), {nr});
        QHash<QString, qint64> counts;
        ok = deletechildrows(k.nr, counts, files);
        const QString text = countText(counts, std::begin(kChildCounts), std::end(kChildCounts));
        if (!text.isEmpty())
            lines << text;
        const QueryResult links = rowsOf(QStringLiteral("erzber"), QStringLiteral("adrnr, bezzukind"),
                                         QStringLiteral("kindnr = ?"), {nr});
        ok = ok && deleteWhere(QStringLiteral("erzber"), QStringLiteral("kindnr = ?"), {nr}) >= 0;
        for (const QList<Value> &link : links.rows) {
            if (!ok)
                break;
            const qint64 adrnr = link.value(0).toInt();
            const QueryResult a = rowsOf(QStringLiteral("adressen"), QStringLiteral("name, vorname"),
                                         QStringLiteral("adrnr = ?"), {Value(adrnr)});
            if (a.isEmpty())
                continue;
            const QString guardian = QStringLiteral(" &gt; ") +
                                     link.value(1).toString().trimmed().toHtmlEscaped() +
                                     QStringLiteral(" (") +
                                     (a.rows.first().value(0).toString().trimmed() + QStringLiteral(", ") +
                                      a.rows.first().value(1).toString().trimmed())
                                         .toHtmlEscaped() +
                                     QStringLiteral(") ");
            if (furtheruse(adrnr)) {
                lines << guardian + QStringLiteral("nicht gelöscht, da weitere Zuordnung vorhanden<br>");
            } else {
                ok = deleteaddress(adrnr, files);
                // The guardian's address goes with the child, and so do its entries.
                logkeys << QStringLiteral("ad") + QString::number(adrnr);
                lines << guardian + QStringLiteral("entfernt<br>");
            }
        }
        ok = ok && deleteWhere(QStringLiteral("kind"), QStringLiteral("kindnr = ?"), {nr}) >= 0;
        ok = ok && clearchildlog(logkeys, who.isEmpty() ? QString() : who.rows.first().value(0).toString(),
                                 who.isEmpty() ? QString() : who.rows.first().value(1).toString());
        prompter().statusText(QStringLiteral("Kinder gelöscht"));
    }
    prompter().statusClose();
    return ok;
}

bool bodatadeleter::deletepersonal(QStringList &lines, QStringList &files)
{
    prompter().statusOpen(kTitle, QStringLiteral("Mitarbeiter/Mitarbeiterinnen werden gelöscht"));
    bool ok = true;
    for (const Person &m : std::as_const(m_personal)) {
        if (!ok)
            break;
        const Value nr(m.nr);
        lines << QStringLiteral("<b>") + m.name.toHtmlEscaped() + QStringLiteral("</b> ausgeschieden am ") +
                     m.to.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("<br>");
        QHash<QString, qint64> counts;
        for (const Counted &c : kStaffCounts) {
            const QString table = QString::fromLatin1(c.table);
            const qint64 n = deleteWhere(table, QStringLiteral("adrnr = ?"), {nr});
            ok = ok && n >= 0;
            counts[table] = n;
        }
        ok = ok && deleteWhere(QStringLiteral("mitarb"), QStringLiteral("adrnr = ?"), {nr}) >= 0;
        const QString text = countText(counts, std::begin(kStaffCounts), std::end(kStaffCounts));
        if (!text.isEmpty())
            lines << text;
        if (!ok)
            break;
        if (furtheruse(m.nr))
            lines << QStringLiteral(" &gt; Adresse (") + m.name.toHtmlEscaped() +
                         QStringLiteral(") nicht gelöscht, da weitere Zuordnung vorhanden<br>");
        else
            ok = deleteaddress(m.nr, files);
        prompter().statusText(QStringLiteral("Mitarbeiter/Mitarbeiterinnen gelöscht"));
    }
    prompter().statusClose();
    return ok;
}

namespace {

// The sensitive fields of a child record; the features only on request.
constexpr const char *kSensitive[] = {
    "abholer",   "anzgeschw", "behbdat",    "behbesch",  "bemerkung",  "besueinr",  "gebort",
    "gesbesond", "geschw1gd", "geschw2gd",  "geschw3gd", "geschw1vn",  "geschw2vn", "geschw3vn",
    "geswastun", "hausarzt",  "hilfeart",   "konfess",   "krankkasse", "nachweisu", "nachwimpf",
    "namenstag", "schulart",  "sorgerecht", "symbol",    "tetanus",    "var1",      "var2",
    "var3",      "var4",      "var5",       "var6",      "weitgeschw", "wlnotiz"};

Value emptyOf(const FieldDef &f)
{
    switch (f.type.unicode()) {
    case 'D':
        return Value(QDate());
    case 'T':
        return Value(QDateTime());
    case 'L':
        return Value(false);
    case 'N':
    case 'I':
    case 'Y':
        return Value(qint64(0));
    default:
        return Value(QString());
    }
}

} // namespace

bool bodatadeleter::archivatekinder(int nStart, int nEnd, QStringList &lines)
{
    if (nEnd < nStart || nEnd > m_kinder.size() || nStart < 1)
        return true;
    const TableDef *def = Catalogue::instance().table(QStringLiteral("kind"));
    if (!def || !present(QStringLiteral("kind")))
        return false;
    QStringList sets;
    Params values;
    QStringList names;
    for (const char *f : kSensitive)
        names << QString::fromLatin1(f);
    if (ldeletemerkmale)
        names << QStringLiteral("merkmale");
    for (const QString &name : std::as_const(names)) {
        if (const FieldDef *f = def->field(name)) {
            sets << name + QStringLiteral(" = ?");
            values << emptyOf(*f);
        }
    }
    sets << QStringLiteral("substatus = '-'");
    if (def->field(QStringLiteral("aendat"))) {
        sets << QStringLiteral("aendat = ?") << QStringLiteral("aenuser = ?");
        values << Value(appContext().now()) << Value(boUserNumber());
    }
    Connection *c = tableConnection(QStringLiteral("kind"));
    prompter().statusOpen(kTitle, QStringLiteral("Sensible Kinderdaten werden entfernt"));
    bool ok = true;
    for (int i = nStart - 1; ok && i < nEnd; ++i) {
        const Person &k = m_kinder.at(i);
        lines << QStringLiteral("<b>") + k.name.toHtmlEscaped() + QStringLiteral("</b> bis ") +
                     k.to.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("<br>");
        Params p = values;
        p << Value(k.nr);
        ok = c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("kind")) + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE kindnr = ?") +
                         serverClientFilter(QStringLiteral("kind"), p),
                     p);
        prompter().statusText(QStringLiteral("Kinder bereinigt"));
    }
    prompter().statusClose();
    return ok;
}

void detail::removearchivefiles(const QStringList &files)
{
    const QString root = appContext().path(Folder::DocArchive).trimmed();
    if (root.isEmpty() || !QFileInfo(nativePath(root)).isDir())
        return;
    const QString base = QDir::cleanPath(QFileInfo(nativePath(root)).absoluteFilePath()) + u'/';
    const auto inside = [&base](const QString &path) {
        const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        return clean.startsWith(base) && clean.size() > base.size();
    };
    QStringList folders;
    for (const QString &f : files) {
        if (f.startsWith(u"?KI")) {
            // The archive folder may serve several clients: a child's folder goes only
            // when nothing else lies in it.
            const qint64 n = f.mid(3).toLongLong();
            folders << nativePath(validatePath(root) + QStringLiteral("KI\\Z%1\\H%2\\E%3")
                                                           .arg(n / 10000, 2, 10, QChar(u'0'))
                                                           .arg((n % 10000) / 100, 2, 10, QChar(u'0'))
                                                           .arg(n % 100, 2, 10, QChar(u'0')));
            continue;
        }
        if (f.isEmpty())
            continue;
        const QString path = nativePath(QDir::isAbsolutePath(nativePath(f)) ? f : validatePath(root) + f);
        if (inside(path))
            QFile::remove(path);
    }
    for (const QString &folder : std::as_const(folders))
        if (inside(folder))
            QDir().rmdir(folder);
}

} // namespace kita
