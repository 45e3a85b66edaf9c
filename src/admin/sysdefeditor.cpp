#include "admin/sysdefeditor.h"

#include "data/connection.h"
#include "data/readonlyquery.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "io/safefile.h"
#include "util/escape.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace kita::sysdefeditor {

namespace {

// The widths of the table's fields: a key taken over from another installation may be
// longer than the editor's box, and is stored whole.
constexpr int kKeyWidth = 40;
constexpr int kGroupWidth = 3;

QString table()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysdef");
}

Connection *db()
{
    registerServiceTables();
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

const QString kOrderAll = QStringLiteral(" ORDER BY defgroup, defkey, idnr");

QList<Entry> entriesOf(const QueryResult &r)
{
    QList<Entry> out;
    for (const QList<Value> &row : r.rows)
        out << Entry{row.value(0).toString(), row.value(1).toString(), row.value(2).toString()};
    return out;
}

// A system database of another installation: the file itself, or DIDI.db of a folder.
QString databaseFile(const QString &fileOrFolder)
{
    return QFileInfo(fileOrFolder).isDir()
               ? QDir(fileOrFolder).filePath(QString::fromLatin1(Session::kDatabaseFile))
               : fileOrFolder;
}

// Every entry of another file's definitions table, sorted by group and key.
bool queryExternal(const QString &fileIn, QueryResult &r, QString *error)
{
    const QString file = databaseFile(fileIn);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Die Datei ") + QDir::toNativeSeparators(file) +
                     QStringLiteral(" enthält keine lesbare sysdef-Tabelle") +
                     (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return false;
    };
    if (!QFileInfo(file).isFile())
        return fail(QString());
    // Opened by the engine as read-only: a comparison never changes the other file.
    ReadOnlyQuery q;
    if (!q.openLocal(file))
        return fail(q.lastError());
    if (!q.run(QStringLiteral("SELECT defkey, defgroup, deftext FROM sysdef") + kOrderAll, r))
        return fail(q.lastError());
    return true;
}

} // namespace

QStringList groups()
{
    return {QStringLiteral("asw"), QStringLiteral("cbo"), QStringLiteral("frm"), QStringLiteral("msg"),
            QStringLiteral("sbc"), QStringLiteral("sla"), QStringLiteral("slm"), QStringLiteral("srt"),
            QStringLiteral("wsb"), QStringLiteral("dsl")};
}

QStringList keys(const QString &group)
{
    QStringList out;
    Connection *c = db();
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT defkey FROM ") + table() +
                            QStringLiteral(" WHERE defgroup = ? ORDER BY defkey, idnr"),
                        {group}, r))
        return out;
    for (const QList<Value> &row : r.rows)
        out << row.value(0).toString().trimmed();
    return out;
}

bool read(const QString &key, const QString &group, QString *text)
{
    Connection *c = db();
    QueryResult r;
    if (!c ||
        !c->query(QStringLiteral("SELECT deftext FROM ") + table() +
                      QStringLiteral(" WHERE trim(defkey) = ? AND defgroup = ? ORDER BY idnr LIMIT 1"),
                  {key.trimmed(), group}, r) ||
        r.isEmpty())
        return false;
    *text = r.rows.at(0).value(0).toString();
    return true;
}

Saved save(const QString &keyIn, const QString &groupIn, const QString &text, QString *error)
{
    const QString key = keyIn.trimmed(), group = groupIn.trimmed();
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return Saved::Refused;
    };
    if (key.isEmpty() || group.isEmpty())
        return refuse(QStringLiteral("Bitte geben Sie Schlüssel und Gruppe an!"));
    if (key.size() > kKeyWidth)
        return refuse(QStringLiteral("Der Schlüssel darf höchstens %1 Zeichen lang sein!").arg(kKeyWidth));
    if (group.size() > kGroupWidth)
        return refuse(QStringLiteral("Die Gruppe darf höchstens %1 Zeichen lang sein!").arg(kGroupWidth));
    Connection *c = db();
    const auto failed = [error, c] {
        if (error)
            *error = QStringLiteral("Tabelle konnte nicht geöffnet werden!") +
                     (c && !c->lastError().isEmpty() ? u'\r' + c->lastError() : QString());
        return Saved::Failed;
    };
    if (!c || !c->tableExists(QStringLiteral("sysdef"), QString::fromLatin1(Session::kSystemSchema)))
        return failed();
    Transaction tr(*c, Connection::TransactionMode::Immediate);
    if (!tr.isActive())
        return failed();
    const qint64 id = c->selectValue(QStringLiteral("SELECT idnr FROM ") + table() +
                                         QStringLiteral(" WHERE trim(defkey) = ? AND defgroup = ? "
                                                        "ORDER BY idnr LIMIT 1"),
                                     {key, group}, Value(qint64(0)))
                          .toInt();
    const bool ok =
        id > 0
            ? c->exec(QStringLiteral("UPDATE ") + table() + QStringLiteral(" SET deftext = ? WHERE idnr = ?"),
                      {Value::memo(text), id})
            : c->exec(
                  QStringLiteral("INSERT INTO ") + table() +
                      QStringLiteral(" (idnr, defkey, defgroup, deftext) SELECT coalesce(max(idnr), 0) + 1, "
                                     "?, ?, ? FROM ") +
                      table(),
                  {key, group, Value::memo(text)});
    if (!ok || !tr.commit())
        return failed();
    return id > 0 ? Saved::Changed : Saved::Added;
}

bool readExternal(const QString &file, QList<Entry> *entries, QString *error)
{
    QueryResult r;
    if (!queryExternal(file, r, error))
        return false;
    *entries = entriesOf(r);
    return true;
}

bool lookupExternal(const QString &file, const QString &key, const QString &group, QString *text,
                    QString *error)
{
    QList<Entry> entries;
    if (!readExternal(file, &entries, error))
        return false;
    for (const Entry &e : entries)
        if (e.group == group && e.key.trimmed() == key.trimmed()) {
            *text = e.text;
            return true;
        }
    return false;
}

QString xmlOf(const QList<Entry> &entries)
{
    const QString crlf = QStringLiteral("\r\n");
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\"?>") +
                  crlf + QStringLiteral("<SYSDEFINITION>") + crlf;
    const auto element = [&out, &crlf](const char *name, const QString &value) {
        const QString v = fsXML(Value(value));
        if (v.isEmpty())
            return;
        const QString n = QString::fromLatin1(name);
        out += QStringLiteral("    <") + n + u'>' + v + QStringLiteral("</") + n + u'>' + crlf;
    };
    for (const Entry &e : entries) {
        out += QStringLiteral("  <SYSENTRY>") + crlf;
        element("DEFKEY", e.key);
        element("DEFGROUP", e.group);
        element("DEFTEXT", e.text);
        out += QStringLiteral("  </SYSENTRY>") + crlf;
    }
    out += QStringLiteral("</SYSDEFINITION>") + crlf;
    return out;
}

bool exportXml(const QString &fileIn, const QString &group, const QString &source, int *count, QString *error)
{
    *count = 0;
    QList<Entry> entries;
    if (!source.isEmpty()) {
        QList<Entry> all;
        if (!readExternal(source, &all, error))
            return false;
        for (const Entry &e : all)
            if (group.isEmpty() || e.group == group)
                entries << e;
        // A group's entries by key alone.
        if (!group.isEmpty())
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Entry &a, const Entry &b) { return a.key < b.key; });
    } else {
        QueryResult r;
        const QString where = group.isEmpty() ? QString() : QStringLiteral(" WHERE defgroup = ?");
        const QString order = group.isEmpty() ? kOrderAll : QStringLiteral(" ORDER BY defkey, idnr");
        Connection *c = db();
        if (!c ||
            !c->query(QStringLiteral("SELECT defkey, defgroup, deftext FROM ") + table() + where + order,
                      group.isEmpty() ? Params{} : Params{group}, r)) {
            if (error)
                *error = QStringLiteral("Tabelle konnte nicht geöffnet werden!");
            return false;
        }
        entries = entriesOf(r);
    }
    const QFileInfo info(fileIn);
    const QString file = info.dir().filePath(info.fileName().toLower());
    SafeFile f(file);
    if (!f.open() || !f.write(xml1252Bytes(xmlOf(entries))) || !f.commit()) {
        if (error)
            *error = QStringLiteral("Datei ") + QDir::toNativeSeparators(file) +
                     QStringLiteral(" konnte nicht geschrieben werden!\r") + f.errorString();
        return false;
    }
    *count = int(entries.size());
    return true;
}

QString listDefTable(const QString &definition)
{
    if (definition.trimmed().isEmpty())
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    const QChar tab = u'\t';
    const QStringList lines = definition.split(u'|');
    const QStringList base = lines.value(0).trimmed().split(u'#');
    const QString dataId = base.value(1).trimmed();
    QString out = tab + QStringLiteral("--") + tab + base.value(3).trimmed().toUpper() + crlf;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList items = line.split(u'#');
        QString caption = items.value(0);
        caption.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        caption.replace(u'\r', u' ');
        caption.replace(u'\n', u' ');
        caption = caption.trimmed();
        QStringList cells{QString(), dataId, caption, caption};
        for (int k = 1; k <= 5; ++k)
            cells << items.value(k);
        out += cells.join(tab) + crlf;
    }
    return out;
}

} // namespace kita::sysdefeditor
