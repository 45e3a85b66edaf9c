#include "data/bo.h"
#include "data/bo_p.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/sqliteconnection.h"
#include "data/sysids.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <optional>

// The single storage steps of a business object: rows, keys, sequence numbers,
// automatic fields and change-log entries.

namespace kita {

using namespace bodetail;

namespace {

// Binds the record's values as they are stored, field by field from place 1, leaving out the
// field at skip (-1: none); the last place bound. The values stored as they are go to the
// statement in runs straight from the record.
int bindFields(Statement &st, const BoTableDef &store, const Record &rec, int skip)
{
    int place = 0;
    const int n = store.fieldCount();
    const Value *values = n > 0 ? &rec.at(0) : nullptr;
    int run = 0; // the first field of the run not bound yet
    const auto flush = [&](int end) {
        if (end > run) {
            st.bindPlaces(place + 1, values + run, end - run);
            place += end - run;
        }
    };
    for (int i = 0; i < n; ++i) {
        if (i == skip) {
            flush(i);
            run = i + 1;
            continue;
        }
        if (storedAsIs(store.typeAt(i), store.widthAt(i), values[i]))
            continue;
        flush(i);
        st.bind(++place, storageValue(store.field(i), values[i]));
        run = i + 1;
    }
    flush(n);
    return place;
}

} // namespace

bool xbo::loadRow(const Value &key, Record &rec, bool *found, bool locked)
{
    *found = false;
    Statement *st = stmt(locked ? kSelectLocked : kSelect);
    if (!st)
        return false;
    st->bind(1, storageValue(m_store->field(m_keyIndex), key));
    if (!st->exec())
        return false;
    if (st->next()) {
        rec = createdsobject();
        if (ownReadFields()) {
            // A select list of its own: the columns by their names, each read as its field.
            for (int i = 0; i < st->columnCount(); ++i) {
                const int at = m_store->indexOf(st->column(i).name.trimmed().toLower());
                if (at >= 0)
                    rec.setAt(at, st->valueAs(i, m_store->field(at).type));
            }
        } else {
            for (int i = 0; i < m_store->fieldCount(); ++i)
                rec.setAt(i, st->value(i));
        }
        *found = true;
    }
    st->reset(false);
    return true;
}

bool xbo::keyExists(const Value &key, bool *exists)
{
    *exists = false;
    Statement *st = stmt(kExists);
    if (!st)
        return false;
    st->bind(1, storageValue(m_store->field(m_keyIndex), key));
    if (!st->exec())
        return false;
    *exists = st->next();
    st->reset(false);
    return true;
}

bool xbo::insertRow(const Record &rec, bool reuseZero)
{
    Connection *c = connection();
    if (!c)
        return false;
    if (reuseZero && lrecallzerosets && isNumericType(m_store->field(m_keyIndex).type)) {
        bool zero = false;
        if (!keyExists(Value(qint64(0)), &zero))
            return false;
        if (zero)
            return updateRow(Value(qint64(0)), rec);
    }
    // The statement leaves out the key column the server assigns itself (mode E).
    const bool serverKey = serverAssignsKey();
    Statement *st = stmt(kInsert, c);
    if (!st)
        return false;
    bindFields(*st, *m_store, rec, serverKey ? m_keyIndex : -1);
    bool ok = st->exec();
    // The key the server gave the row, handed back by the insert itself where it can; a
    // refusal may then come with the row instead.
    const bool returned = ok && serverKey && st->columnCount() > 0;
    qint64 returnedKey = 0;
    if (returned) {
        ok = st->next();
        returnedKey = ok ? st->value(0).toInt() : 0;
    }
    st->reset(false);
    if (ok && serverKey) {
        // 0 (reported) when the server gave none.
        const qint64 key = returned ? returnedKey : c->lastInsertId();
        if (key <= 0)
            MsgErr(QStringLiteral("ODBC-Fehler\rKeine gültige Datensatznummer generiert"));
        ds.setAt(m_keyIndex, Value(qint64(qMax<qint64>(0, key))));
    }
    return ok;
}

bool xbo::updateRow(const Value &key, const Record &rec, bool *missing)
{
    if (missing)
        *missing = false;
    const BoField &kf = m_store->field(m_keyIndex);
    const Value rowKey = storageValue(kf, key), newKey = storageValue(kf, rec.at(m_keyIndex));
    const bool keepsKey = newKey == rowKey || (newKey.isNumeric() && rowKey.isNumeric() &&
                                               newKey.toDouble() == rowKey.toDouble());
    Statement *st = stmt(keepsKey ? kUpdate : kUpdateKey);
    if (!st)
        return false;
    int place = bindFields(*st, *m_store, rec, keepsKey ? m_keyIndex : -1);
    st->bind(++place, rowKey);
    const bool ran = st->exec();
    // Every engine counts the rows the key found, changed or not (the server connection
    // asks for found rows): none means the row has gone.
    const bool found = ran && st->changes() > 0;
    if (missing)
        *missing = ran && !found;
    st->reset(false);
    return found;
}

Value xbo::storedValue(const Value &key, const QString &field, bool *found)
{
    *found = false;
    Record rec;
    if (!loadRow(key, rec, found) || !*found)
        return Value();
    return rec.value(field);
}

qint64 xbo::sequenceFor(const Value &parent)
{
    Connection *c = connection();
    const int fi = m_store->indexOf(cforeignkeyfield);
    if (!c || fi < 0 || !m_store->contains(csequencefield))
        return 1;
    const Value max = c->selectValue(QStringLiteral("SELECT max(") + quoteName(csequencefield.toLower()) +
                                         QStringLiteral(") FROM ") + m_table + QStringLiteral(" WHERE ") +
                                         quoteName(cforeignkeyfield.toLower()) + QStringLiteral(" = ?"),
                                     {storageValue(m_store->field(fi), parent)}, Value(qint64(0)));
    return max.toInt() + 1;
}

qint64 xbo::getsequencenumber()
{
    ensure();
    if (!linitialised)
        return 1;
    return sequenceFor(vforeignkey);
}

bool xbo::setautokey()
{
    if (!modeHas(cautokeymode, u'I') || modeHas(cautokeymode, u'x'))
        return true;
    const bool sys = modeHas(cautokeymode, u's');
    const QChar type = m_store->typeAt(m_keyIndex);
    // Without an environment of its own the counters take the current one.
    const DataEnv *env = m_env ? &*m_env : nullptr;
    const int keyWidth = m_store->widthAt(m_keyIndex);
    const int width = keyWidth > 0 ? keyWidth : 6;
    Value key;
    if (type == u'C' || type == u'M')
        key = sys ? NewSysID(cautokeyname, width, env) : NewID(cautokeyname, width, env);
    else
        key = sys ? NewIntSysID(cautokeyname, env) : NewIntID(cautokeyname, env);
    // A counter that could not be had gives no key: a record must not be stored under 0.
    if (isEmptyFieldValue(key))
        return alert(QStringLiteral("Es konnte kein neuer Schlüssel vergeben werden!"));
    ds.setAt(m_keyIndex, key);
    vkey = ds.at(m_keyIndex);
    return true;
}

void xbo::setautofields(QChar mode)
{
    // The positions were resolved when the table was opened; the clock and the user are
    // asked once for all the fields stamped, and each stamp's value is made once.
    std::optional<Value> now, today, user;
    const auto stampTime = [&](int i) {
        if (i < 0)
            return;
        if (m_store->typeAt(i) == u'T') {
            if (!now)
                now.emplace(appContext().now());
            ds.setAt(i, *now);
        } else {
            if (!today)
                today.emplace(appContext().today());
            ds.setAt(i, *today);
        }
    };
    const auto stampUser = [&](int i) {
        if (i < 0)
            return;
        if (!user)
            user.emplace(m_env ? m_env->userNumber : boUserNumber());
        ds.setAt(i, *user);
    };
    if (!lnotimestamp) {
        if (mode == u'N') {
            stampTime(m_stampAt[0]);
            stampUser(m_stampAt[1]);
        }
        stampTime(m_stampAt[2]);
        stampUser(m_stampAt[3]);
    }
    if (m_stampAt[4] >= 0)
        ds.setAt(m_stampAt[4], Value(m_env ? m_env->clientNumber : appContext().clientNumber()));
}

bool xbo::logEntry(const QString &kind, const QString &value)
{
    // No key or no field to list is nothing to log; only an entry the change log refused
    // fails the store it belongs to.
    if (!boChangeLogOn() || value.trimmed().isEmpty())
        return true;
    QString key = getkeyid().trimmed();
    const QString parent = getforeignkeyid().trimmed();
    if (!key.isEmpty() && !parent.isEmpty())
        key += u';' + parent;
    if (key.isEmpty())
        return true;
    return changeLog().addkeyvalue(key, kind, value, m_env ? &*m_env : nullptr);
}

} // namespace kita
