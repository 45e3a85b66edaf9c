#include "data/bo.h"
#include "data/bo_p.h"
#include "data/connection.h"

// Two workstations on one record: a store compares the stored row with the record as
// this object read it, keeps what the other workstation changed where this one did not,
// and refuses where both changed the same field.

namespace kita {

using namespace bodetail;

namespace {

// Whether two values of a field are stored as the same (a text with trailing blanks, an
// empty date and a null, 1 and 1.0 are).
bool sameStored(const BoField &f, const Value &a, const Value &b)
{
    const Value x = storageValue(f, Record::coerce(f, a)), y = storageValue(f, Record::coerce(f, b));
    if (x == y)
        return true;
    if (x.isNumeric() && y.isNumeric())
        return x.toDouble() == y.toDouble();
    return false;
}

// The value of field i of the table def in a record of that layout, else by its name.
Value fieldOf(const Record &rec, const BoTableDef &def, int i)
{
    if (rec.tableDef() == &def)
        return rec.at(i);
    return rec.valueOr(def.field(i).name, Value());
}

void setFieldOf(Record &rec, const BoTableDef &def, int i, const Value &v)
{
    if (rec.tableDef() == &def)
        rec.setAt(i, v);
    else if (rec.has(def.field(i).name))
        rec.set(def.field(i).name, v);
}

} // namespace

bool xbo::inTransaction() const
{
    Connection *c = connection();
    return c && c->transactionDepth() > 0;
}

xbo::Meanwhile xbo::takeMeanwhile(Record &stored)
{
    bool found = false;
    if (!loadRow(vkey, stored, &found, true))
        return Meanwhile::Failed;
    if (!found)
        return Meanwhile::Gone;
    const BoTableDef &def = *m_store;
    // The key and the stamps of every store are no field a user changes.
    const auto stamped = [this](int i) {
        if (i == m_keyIndex)
            return true;
        for (const int at : m_stampAt)
            if (at == i)
                return true;
        return false;
    };
    QList<int> taken;
    QStringList both;
    for (int i = 0; i < def.fieldCount(); ++i) {
        if (stamped(i))
            continue;
        const BoField &f = def.field(i);
        const Value read = fieldOf(m_read, def, i), now = fieldOf(stored, def, i);
        if (sameStored(f, read, now))
            continue; // nobody changed it meanwhile
        const Value mine = fieldOf(ds, def, i);
        if (sameStored(f, read, mine))
            taken << i;
        else if (!sameStored(f, mine, now))
            both << f.name;
    }
    if (!both.isEmpty()) {
        m_conflicts = both;
        m_conflictStored = stored;
        return Meanwhile::Conflict;
    }
    // Taken into the record as read as well: the change-log entry and the hooks after the
    // store see this store's changes only.
    for (const int i : taken) {
        const Value v = fieldOf(stored, def, i);
        setFieldOf(ds, def, i, v);
        if (m_hasDso)
            setFieldOf(dso, def, i, v);
    }
    return Meanwhile::Unchanged;
}

QString xbo::conflictMessage(const std::function<QString(const QString &)> &caption, bool reload) const
{
    QStringList names;
    for (const QString &field : m_conflicts) {
        QString name = caption ? caption(field) : QString();
        if (name.isEmpty()) {
            const int i = m_def->indexOf(field);
            name = i >= 0 ? m_def->field(i).label : QString();
        }
        names << (name.isEmpty() ? field : name);
    }
    return conflictText(names, reload);
}

QString xbo::conflictText(const QStringList &names, bool reload)
{
    QString text = QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen Arbeitsplatz "
                                  "geändert, auch in Feldern, die hier geändert wurden:\n") +
                   names.join(QStringLiteral(", ")) +
                   QStringLiteral("\n\nDie Änderungen wurden nicht gespeichert.");
    if (reload)
        text += QStringLiteral(
            "\n\nMöchten Sie den gespeicherten Datensatz jetzt neu laden? Ihre Eingaben gehen dabei "
            "verloren.\n\nMit \"Nein\" bearbeiten Sie weiter; beim nächsten Speichern werden Ihre Werte "
            "in diese Felder übernommen.");
    return text;
}

QString xbo::deletedMessage()
{
    return QStringLiteral("Dieser Datensatz wurde in der Zwischenzeit an einem anderen Arbeitsplatz "
                          "gelöscht.\n\nDie Änderungen wurden nicht gespeichert.");
}

bool xbo::writefields(const QStringList &fields)
{
    ensure();
    if (lnew || !m_hasRead)
        return write();
    const Record edits = ds, read = m_read;
    Record only = read;
    for (const QString &f : fields)
        if (only.has(f) && edits.has(f))
            only.set(f, edits.value(f));
    ds = only;
    if (!write()) {
        ds = edits;
        return false;
    }
    // The user's other edits are back in the record, unstored: the next write compares them
    // with the record as stored now.
    const BoTableDef &def = *m_store;
    for (int i = 0; i < def.fieldCount(); ++i) {
        const BoField &f = def.field(i);
        if (fields.contains(f.name, Qt::CaseInsensitive) || !edits.has(f.name))
            continue;
        const Value mine = edits.value(f.name);
        if (!sameStored(f, fieldOf(read, def, i), mine))
            setFieldOf(ds, def, i, mine);
    }
    return true;
}

void xbo::keepConflictValues()
{
    // The other workstation's values count as read: the user has seen them named and
    // keeps their own.
    for (const QString &field : m_conflicts) {
        const Value v = m_conflictStored.valueOr(field, Value());
        if (m_read.has(field))
            m_read.set(field, v);
        if (m_hasDso && dso.has(field))
            dso.set(field, v);
    }
    m_conflicts.clear();
}

void xbo::readAsEmpty()
{
    Record blank = createdsobject();
    emptyds(blank);
    m_read = blank;
    m_hasRead = true;
}

} // namespace kita
