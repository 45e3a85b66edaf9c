/*
 * Reads and writes short texts in three tables of the system schema: definitions by key and group
 * in sysdef or sysprof, and the input defaults of a user and client number in profile. The
 * functions that touch a table get their connection from db() and give up quietly, readers with an
 * empty text, when it is null. Writers look up the lowest matching idnr inside a transaction, then
 * change that row or insert a new one, and commit only after success. GetOrSetPDef combines
 * GetPDef and SetPDef to ask for a missing text; getdefaultinputvalue carries the result of
 * getdefaultinputtext into a control.
 */
#include "data/pdef.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/prompter.h"
#include "util/strings.h"

namespace kita {

namespace {

std::function<bool(const QString &, QString &)> &memoEditor()
{
    return dataHooks().memoEditor;
}

bool &profileOn()
{
    return dataHooks().profileStoreOn;
}

// Null without an open session, so callers test the result before using it. The pointer refers to
// the session's own connection; callers must not delete it.
Connection *db()
{
    registerServiceTables();
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

QString defTable(bool userDef)
{
    return QString::fromLatin1(Session::kSystemSchema) +
           (userDef ? QStringLiteral(".sysprof") : QStringLiteral(".sysdef"));
}

QString profileTable()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".profile");
}

// Key of the first definition of key and group; 0 when there is none.
qint64 findDef(Connection &c, bool userDef, const QString &key, const QString &group)
{
    // Trimming both sides lets padded stored keys match. Among duplicates the lowest idnr wins, by
    // the same condition and order as in GetPDef, so SetPDef changes exactly the text that the
    // next read returns. The default 0 is the reason why callers test for id > 0.
    return c
        .selectValue(
            QStringLiteral("SELECT idnr FROM ") + defTable(userDef) +
                QStringLiteral(" WHERE trim(defkey) = ? AND trim(defgroup) = ? ORDER BY idnr LIMIT 1"),
            {key.trimmed(), group.trimmed()}, Value(qint64(0)))
        .toInt();
}

} // namespace

DefaultInputControl::~DefaultInputControl() = default;

QString GetPDef(const QString &key, const QString &group, bool userDef, bool close)
{
    Q_UNUSED(close); // nothing stays open between calls
    Connection *c = db();
    if (!c)
        return QString();
    // The text is trimmed as well, so a definition made of blanks reads as empty and GetOrSetPDef
    // treats it as missing.
    return c
        ->selectValue(
            QStringLiteral("SELECT deftext FROM ") + defTable(userDef) +
                QStringLiteral(" WHERE trim(defkey) = ? AND trim(defgroup) = ? ORDER BY idnr LIMIT 1"),
            {key.trimmed(), group.trimmed()}, Value(QString()))
        .toString()
        .trimmed();
}

void SetPDef(const QString &key, const QString &group, const QString &text, bool userDef)
{
    Connection *c = db();
    if (!c)
        return;
    // The transaction starts before findDef, so that the lookup and the write that depends on it
    // belong together. If it does not become active, nothing is written and the caller gets no
    // sign of it.
    Transaction tr(*c, Connection::TransactionMode::Immediate);
    if (!tr.isActive())
        return;
    const qint64 id = findDef(*c, userDef, key, group);
    bool ok;
    // A highest idnr of 41 gives the new row 42, and coalesce gives 1 in an empty table. The
    // aggregate yields one row even there, so the INSERT adds exactly one.
    if (id > 0)
        ok = c->exec(QStringLiteral("UPDATE ") + defTable(userDef) +
                         QStringLiteral(" SET deftext = ? WHERE idnr = ?"),
                     {Value::memo(text), id});
    else
        ok = c->exec(
            QStringLiteral("INSERT INTO ") + defTable(userDef) +
                QStringLiteral(
                    " (idnr, defkey, defgroup, deftext) SELECT coalesce(max(idnr), 0) + 1, ?, ?, ? FROM ") +
                defTable(userDef),
            {key.trimmed(), group.trimmed(), Value::memo(text)});
    if (ok)
        tr.commit();
}

void deletePDef(const QString &key, const QString &group, bool userDef)
{
    Connection *c = db();
    if (!c)
        return;
    Transaction tr(*c, Connection::TransactionMode::Immediate);
    if (!tr.isActive())
        return;
    // Only the first match is deleted. If there are duplicates, the one with the next higher idnr
    // is what GetPDef returns from then on.
    const qint64 id = findDef(*c, userDef, key, group);
    if (id > 0 &&
        c->exec(QStringLiteral("DELETE FROM ") + defTable(userDef) + QStringLiteral(" WHERE idnr = ?"), {id}))
        tr.commit();
}

void closePDef() {}

QString GetOrSetPDef(const QString &key, const QString &group)
{
    const QString text = GetPDef(key, group);
    if (!text.isEmpty())
        return text;
    const QString caption =
        QStringLiteral("Resourceeintrag erstellen (") + key + QStringLiteral(", ") + group + u')';
    // A batch run has nobody to type the text: it would wait for ever.
    if (appContext().silent()) {
        appContext().silentLog(QStringLiteral("Resourceeintrag fehlt (") + key + QStringLiteral(", ") +
                               group + u')');
        return QString();
    }
    QString entry = key;
    bool ok;
    if (memoEditor()) {
        ok = memoEditor()(caption, entry);
    } else {
        // The prompter reports a cancelled input by a null string; an entry that is merely empty
        // is caught below.
        entry = prompter().input(QString(), caption, key, 0);
        ok = !entry.isNull();
    }
    // An entry of blanks counts as none and is not stored, so the next call asks again.
    entry = entry.trimmed();
    if (!ok || entry.isEmpty())
        return QString();
    SetPDef(key, group, entry);
    return entry;
}

QString GetAuswertDef(const QString &key)
{
    QString t = GetPDef(key, QStringLiteral("ASW"));
    // The pair has to go first: "a\r\nb" becomes "a b", while replacing the single characters
    // first would leave two blanks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t.trimmed();
}

QString getVarFieldName(const QString &field)
{
    return GetPDef(field, QStringLiteral("lbl"), true);
}

// ---------------------------------------------------------------- input defaults

void setProfileStoreOn(bool on)
{
    profileOn() = on;
}

bool profileStoreOn()
{
    return profileOn();
}

void setdefaultinputvalue(const QString &controlName, const QString &key, const Value &value)
{
    if (!profileOn())
        return;
    Connection *c = db();
    if (!c)
        return;
    // These values serve the placeholders of cond and, with the text appended, the columns usernr,
    // mnr, defkey and defgroup of the INSERT. Their order must suit both: the control name goes to
    // defkey, the form key to defgroup.
    const Params where = {boUserNumber(), appContext().clientNumber(), controlName.trimmed(), key.trimmed()};
    const QString cond =
        QStringLiteral(" WHERE usernr = ? AND mnr = ? AND trim(defkey) = ? AND trim(defgroup) = ?");
    Transaction tr(*c, Connection::TransactionMode::Immediate);
    if (!tr.isActive())
        return;
    const qint64 id = c->selectValue(QStringLiteral("SELECT idnr FROM ") + profileTable() + cond +
                                         QStringLiteral(" ORDER BY idnr LIMIT 1"),
                                     where, Value(qint64(0)))
                          .toInt();
    const Value text = Value::memo(typetostr(value));
    bool ok;
    if (id > 0)
        ok = c->exec(QStringLiteral("UPDATE ") + profileTable() +
                         QStringLiteral(" SET deftext = ? WHERE idnr = ?"),
                     {text, id});
    else
        ok = c->exec(QStringLiteral("INSERT INTO ") + profileTable() +
                         QStringLiteral(" (idnr, usernr, mnr, defkey, defgroup, deftext) "
                                        "SELECT coalesce(max(idnr), 0) + 1, ?, ?, ?, ?, ? FROM ") +
                         profileTable(),
                     where + Params{text});
    if (ok)
        tr.commit();
}

QString getdefaultinputtext(const QString &controlName, const QString &key)
{
    if (!profileOn())
        return QString();
    Connection *c = db();
    if (!c)
        return QString();
    // The text comes back untrimmed, unlike in GetPDef, so outer blanks of a default survive.
    return c
        ->selectValue(
            QStringLiteral("SELECT deftext FROM ") + profileTable() +
                QStringLiteral(" WHERE usernr = ? AND mnr = ? AND trim(defkey) = ? AND trim(defgroup) = ? "
                               "ORDER BY idnr LIMIT 1"),
            {boUserNumber(), appContext().clientNumber(), controlName.trimmed(), key.trimmed()},
            Value(QString()))
        .toString();
}

void closeProfile() {}

bool getdefaultinputvalue(DefaultInputControl &control, const QString &key, const QString &fieldName,
                          bool close)
{
    Q_UNUSED(close); // nothing stays open between calls
    QString name = fieldName.trimmed();
    if (name.isEmpty())
        name = control.enclosingBoxName().trimmed();
    if (name.isEmpty())
        name = control.name();
    const QString stored = getdefaultinputtext(name, key);
    if (stored.trimmed().isEmpty())
        return false;
    if (control.setvalue(stored))
        return true;
    // The letter is raised to upper case, so "c" works like "C". A stored "net_30_days" reaches a
    // text control as "net 30 days"; the replacement works on a copy because stored is const.
    const QChar type = control.valueType().toUpper();
    if (type == u'C' || type == u'M')
        control.setValue(Value(QString(stored).replace(u'_', u' ')));
    else
        control.setValue(strtotype(Value(stored), type));
    return true;
}

} // namespace kita
