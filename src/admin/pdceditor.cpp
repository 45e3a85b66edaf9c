/*
 * Edits the SYSPDC catalogue one entry at a time: load() or startNew() puts an entry into m_bo,
 * current() hands it out as texts, and save() checks the edited texts and writes them back. m_held
 * says whether m_bo holds a usable entry, and current(), save() and copy() test it first. The
 * static lists query the table directly and need no held entry; without an open session they come
 * back empty, just as after a failed query.
 */
#include "admin/pdceditor.h"

#include "data/connection.h"
#include "data/session.h"

#include <QRegularExpression>
#include <algorithm>

namespace kita {

namespace {

QString table()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".syspdc");
}

// Registers the catalogue tables on each call, before the connection is handed out. Null when no
// session is open, so callers test the result first.
Connection *db()
{
    registerPdcTables();
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// A number of at most digits digits, or empty.
bool wholeNumber(const QString &text, int digits)
{
    // The star lets an empty box pass, which save() later turns into 0. A sign or a decimal point
    // fails, so "-5" is refused.
    static const QRegularExpression re(QStringLiteral("^[0-9]*$"));
    const QString t = text.trimmed();
    return t.size() <= digits && re.match(t).hasMatch();
}

} // namespace

QList<QPair<QString, QString>> PdcEditor::dataIds()
{
    QList<QPair<QString, QString>> out;
    Connection *c = db();
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT name, did FROM ") + table() +
                            QStringLiteral(" WHERE type = 'T' ORDER BY name, did"),
                        {}, r))
        return out;
    for (const QList<Value> &row : r.rows)
        out << qMakePair(row.value(0).toString().trimmed(), row.value(1).toString().trimmed());
    return out;
}

QList<QPair<qint64, QString>> PdcEditor::entries(const QString &type, const QString &did)
{
    QList<QPair<qint64, QString>> out;
    Connection *c = db();
    QueryResult r;
    // The condition and its parameter hang on this one flag, so placeholders and values stay equal
    // in number. A blank did lists the type across all data ids.
    const bool byId = !did.trimmed().isEmpty();
    Params params{type};
    if (byId)
        params << did.trimmed();
    if (!c ||
        !c->query(QStringLiteral("SELECT idnr, name FROM ") + table() + QStringLiteral(" WHERE type = ?") +
                      (byId ? QStringLiteral(" AND trim(did) = ?") : QString()) +
                      QStringLiteral(" ORDER BY name, idnr"),
                  params, r))
        return out;
    for (const QList<Value> &row : r.rows)
        out << qMakePair(row.value(0).toInt(), row.value(1).toString().trimmed());
    return out;
}

bool PdcEditor::load(qint64 idnr)
{
    // A failed read, or a number of 0 or below, also drops the entry held before, since m_held is
    // overwritten either way.
    m_held = idnr > 0 && m_bo.read(Value(idnr));
    return m_held;
}

bool PdcEditor::startNew()
{
    m_held = m_bo.new_();
    return m_held;
}

PdcEditEntry PdcEditor::current() const
{
    PdcEditEntry e;
    if (!m_held)
        return e;
    const auto text = [this](const char *n) { return m_bo.ds.value(QString::fromLatin1(n)).toString(); };
    // A null number shows as an empty box, a stored 0 as "0".
    const auto number = [this](const char *n) {
        const Value v = m_bo.ds.value(QString::fromLatin1(n));
        return v.isNull() ? QString() : QString::number(v.toInt());
    };
    e.idnr = m_bo.getkey().toInt();
    e.did = text("did").trimmed();
    e.type = text("type").trimmed();
    e.name = text("name").trimmed();
    e.iname = text("iname").trimmed();
    e.status = text("status").trimmed();
    e.ftype = text("ftype").trimmed();
    e.flength = number("flength");
    e.fnr = number("fnr");
    e.expr = text("expr");
    e.fields = text("fields");
    return e;
}

bool PdcEditor::check(const PdcEditEntry &e, QString *error)
{
    const auto refuse = [error](const QString &label, const QString &why) {
        if (error)
            *error = QStringLiteral("\"") + label + QStringLiteral("\": ") + why;
        return false;
    };
    // Lengths count after trimming, as save() stores these fields: " ABC " has 3 characters and
    // fits the data id. The || chain below stops at the first misfit, so *error names one field.
    const auto width = [&](const QString &value, int w, const QString &label) {
        return value.trimmed().size() <= w ||
               refuse(label, QStringLiteral("höchstens %1 Zeichen sind erlaubt.").arg(w));
    };
    if (!width(e.did, 3, QStringLiteral("DatenID")) || !width(e.type, 1, QStringLiteral("Typ")) ||
        !width(e.name, 20, QStringLiteral("Name")) || !width(e.iname, 20, QStringLiteral("Interner Name")) ||
        !width(e.status, 4, QStringLiteral("Status")) || !width(e.ftype, 1, QStringLiteral("Feldtyp")))
        return false;
    if (!wholeNumber(e.flength, 4))
        return refuse(QStringLiteral("Feldlänge"),
                      QStringLiteral("bitte eine ganze Zahl mit höchstens 4 Stellen."));
    if (!wholeNumber(e.fnr, 3))
        return refuse(QStringLiteral("Feldlnummer"),
                      QStringLiteral("bitte eine ganze Zahl mit höchstens 3 Stellen."));
    return true;
}

bool PdcEditor::save(const PdcEditEntry &e, QString *error)
{
    // Having nothing to write counts as success. This comes before check(), so the values are not
    // examined in that case.
    if (!m_held || m_bo.getkey().toInt() <= 0)
        return true;
    if (!check(e, error))
        return false;
    const auto set = [this](const char *n, const Value &v) { m_bo.ds.set(QString::fromLatin1(n), v); };
    set("did", e.did.trimmed());
    set("type", e.type.trimmed());
    set("name", e.name.trimmed());
    set("iname", e.iname.trimmed());
    set("status", e.status.trimmed());
    set("ftype", e.ftype.trimmed());
    set("flength", Value(qint64(e.flength.trimmed().toLongLong())));
    set("fnr", Value(qint64(e.fnr.trimmed().toLongLong())));
    set("expr", Value::memo(e.expr));
    set("fields", Value::memo(e.fields));
    if (m_bo.write())
        return true;
    if (error)
        *error = QStringLiteral("Eintrag konnte nicht gespeichert werden!");
    return false;
}

qint64 PdcEditor::copy()
{
    if (!m_held)
        return 0;
    const qint64 key = m_bo.getkey().toInt();
    // A separate object does the copying, so m_bo keeps the held entry when the copy yields 0; on
    // success load() switches to the new entry.
    bosyspdc source;
    const qint64 copied = key > 0 ? source.copy(key) : 0;
    if (copied > 0)
        load(copied);
    return copied;
}

} // namespace kita
