/*
 * Keeps settings in the table reg, each addressed by a reference type and number plus sect, grup
 * and name. Reads go through getdef, which leaves the idnr of the entry it found in nregkey, or 0
 * when there is none. setdef runs the same lookup inside a transaction to choose between
 * overwriting an entry and adding one, and incrementdef builds a counter on the two. The wrappers
 * at the end fix the reference type and pass the number getrefkey gives for it. Because nregkey
 * and ds are shared by these calls, nregkey must be read before the next call changes it.
 */
#include "data/registry.h"

#include "data/boenv.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/sysids.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <optional>

namespace kita {

xregistry::xregistry()
{
    define({.table = "reg",
            .key = "idnr",
            .dsid = "xy",
            .name = "Registry",
            .path = "%s\\",
            .mode = "o",
            .autokeymode = "Ms",
            .appendonsave = true});
}

bool xregistry::createtabledef()
{
    // The dimension has to cover the highest position set below, so a further field needs this
    // number raised as well.
    settabledefdimension(12);
    settabledef(1, QStringLiteral("idnr"), u'I', 4);
    settabledef(2, QStringLiteral("reftype"), u'C', 1);
    settabledef(3, QStringLiteral("refnr"), u'I', 4);
    settabledef(4, QStringLiteral("sect"), u'C', 8);
    settabledef(5, QStringLiteral("grup"), u'C', 20);
    settabledef(6, QStringLiteral("name"), u'C', 80);
    settabledef(7, QStringLiteral("value"), u'M', 4);
    settabledef(8, QStringLiteral("comment"), u'M', 4);
    settabledef(9, QStringLiteral("anldat"), u'T', 8);
    settabledef(10, QStringLiteral("anluser"), u'I', 4);
    settabledef(11, QStringLiteral("aendat"), u'T', 8);
    settabledef(12, QStringLiteral("aenuser"), u'I', 4);
    finalizetabledef();
    return true;
}

bool xregistry::setdefaultvalues()
{
    // In server mode no number is drawn here, and idnr keeps what the new record holds.
    if (!appContext().serverMode())
        ds.set(QStringLiteral("idnr"), NewIntSysID(QStringLiteral("REGISTRY")));
    return true;
}

// Turns a reference type into the number its entries are filed under at present. For D this is the
// character code of the user's region, so region 'B' gives 66. S and unknown types give 0, as does
// D without a region.
qint64 xregistry::getrefkey(const QString &reftype) const
{
    const QString t = reftype.trimmed().toUpper();
    if (t == u"D")
        return boUserRegion().isNull() ? 0 : boUserRegion().unicode();
    if (t == u"G")
        return boClientGroupNumber();
    if (t == u"M")
        return appContext().clientNumber();
    if (t == u"U")
        return boUserNumber();
    return 0;
}

// Limits a query to one owner, or to the three owners that apply to the current user. A refnr of 0
// stands for the current number of the type: U with 0 searches under the user's own number, while
// U with 7 searches under 7. S counts as an owner only with typeSOwn; otherwise it takes the wide
// condition, as any unlisted type does, and refnr is then ignored.
void xregistry::addRefCondition(xdatareader &dr, const QString &reftype, qint64 refnr, bool typeSOwn) const
{
    const QString t = reftype.trimmed().toUpper();
    static const QStringList own = {QStringLiteral("D"), QStringLiteral("U"), QStringLiteral("M"),
                                    QStringLiteral("G")};
    if (own.contains(t) || (typeSOwn && t == u"S")) {
        dr.addwherestr(QStringLiteral("reftype = ? AND refnr = ?"), {t, refnr != 0 ? refnr : getrefkey(t)});
    } else {
        // The entries of the current user, the active client and its client group.
        dr.addwherestr(QStringLiteral("((reftype = 'U' AND refnr = ?) OR (reftype = 'M' AND refnr = ?) OR "
                                      "(reftype = 'G' AND refnr = ?))"),
                       {boUserNumber(), appContext().clientNumber(), boClientGroupNumber()});
    }
}

// An empty result can mean a missing entry or one stored with an empty value; only nregkey tells
// them apart, being above 0 for a stored entry. It is reset first so that a failed read does not
// leave the number of an earlier lookup.
QString xregistry::getdef(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                          const QString &name)
{
    nregkey = 0;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("xy"), QStringLiteral("%s\\reg"), QStringLiteral("idnr, value"));
    addRefCondition(dr, reftype, refnr, true);
    // Both sides are trimmed, so blanks padding a stored column or an argument do not prevent a
    // match.
    dr.addwherestr(QStringLiteral("trim(sect) = ? AND trim(grup) = ? AND trim(name) = ?"),
                   {sect.trimmed(), grup.trimmed(), name.trimmed()});
    if (!dr.read(QStringLiteral("curREG")))
        return QString();
    QString value;
    if (Session *s = currentSession()) {
        QueryResult r;
        if (cursor::read(s->connection(), QStringLiteral("curREG"), r) && !r.isEmpty()) {
            nregkey = r.value(0, QStringLiteral("idnr")).toInt();
            value = r.value(0, QStringLiteral("value")).toString().trimmed();
        }
        // Each call uses the same cursor name, so the cursor is dropped once its row has been
        // copied out.
        cursor::drop(s->connection(), QStringLiteral("curREG"));
    }
    return value;
}

void xregistry::setdef(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                       const QString &name, const QString &value, const QString &comment)
{
    Session *s = currentSession();
    Connection *c = (s && s->isOpen()) ? &s->connection() : nullptr;
    // Lookup and store are one step, so that two workstations keep one entry per path.
    std::optional<Transaction> t;
    if (c)
        t.emplace(*c, Connection::TransactionMode::Immediate);
    // Covers a missing or closed session, where t was never filled, and a transaction that did not
    // begin. The caller gets no return value and can tell this from nregkey being 0.
    if (!t || !t->isActive()) {
        nregkey = 0;
        MsgOk(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return;
    }
    getdef(reftype, refnr, sect, grup, name);
    const qint64 found = nregkey;
    // A found entry is loaded so that the fields set below overwrite it; new_() is reached when
    // nothing was found or the load failed.
    if (!((found > 0 && read(Value(found))) || new_())) {
        t->rollback(); // before the message: it must not wait with the lock held
        nregkey = 0;
        MsgOk(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return;
    }
    ds.set(QStringLiteral("reftype"), reftype.trimmed().toUpper());
    ds.set(QStringLiteral("refnr"), refnr);
    ds.set(QStringLiteral("sect"), sect.trimmed());
    ds.set(QStringLiteral("grup"), grup.trimmed());
    ds.set(QStringLiteral("name"), name.trimmed());
    ds.set(QStringLiteral("value"), Value::memo(value.trimmed()));
    ds.set(QStringLiteral("comment"), Value::memo(comment.trimmed()));
    if (write())
        t->commit();
    else
        t->rollback();
    nregkey = ds.value(QStringLiteral("idnr")).toInt();
}

// Gives the next number of a counter, or 0 when none could be stored. The transaction opens before
// the old value is read, so that reading and writing belong together; setdef begins its own on the
// same connection within it.
qint64 xregistry::incrementdef(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                               const QString &name, qint64 start)
{
    Session *s = currentSession();
    Connection *c = (s && s->isOpen()) ? &s->connection() : nullptr;
    if (!c)
        return 0;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive())
        return 0;
    const QString old = getdef(reftype, refnr, sect, grup, name);
    // With start 1000 the first call stores and returns 1000, the next 1001. An empty value begins
    // at start again, while text that is no number converts to 0 and so gives 1.
    const qint64 next = (nregkey == 0 || old.isEmpty()) ? start : old.toLongLong() + 1;
    setdef(reftype, refnr, sect, grup, name, QString::number(next), QString());
    // The number is handed out only after the commit succeeds; when setdef gave up with nregkey 0,
    // the commit is not tried.
    return nregkey == 0 || !t.commit() ? 0 : next;
}

// The rows stay in the cursor under the caller's name, and nregkey is not touched.
bool xregistry::getdefcursor(const QString &reftype, qint64 refnr, const QString &sect, const QString &grup,
                             const QString &cursorName)
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("xy"), QStringLiteral("%s\\reg"), QStringLiteral("*"));
    addRefCondition(dr, reftype, refnr, false);
    dr.addwherestr(QStringLiteral("trim(sect) = ? AND trim(grup) = ?"), {sect.trimmed(), grup.trimmed()});
    return dr.read(cursorName);
}

// Type A is none of the owner types, so entries of the user, the client and its group are searched
// together. An entry with an empty value counts too, since the key is tested and not the text.
bool xregistry::isdefentry(const QString &sect, const QString &grup, const QString &name)
{
    getdef(QStringLiteral("A"), 0, sect, grup, name);
    return nregkey > 0;
}

// S has no number of its own: the 0 passed here stays 0 in the lookup, matching what setsysdef
// stores.
QString xregistry::getsysdef(const QString &s, const QString &g, const QString &n)
{
    return getdef(QStringLiteral("S"), 0, s, g, n);
}
void xregistry::setsysdef(const QString &s, const QString &g, const QString &n, const QString &v,
                          const QString &c)
{
    setdef(QStringLiteral("S"), 0, s, g, n, v, c);
}
QString xregistry::getdioedef(const QString &s, const QString &g, const QString &n)
{
    return getdef(QStringLiteral("D"), getrefkey(QStringLiteral("D")), s, g, n);
}
void xregistry::setdioedef(const QString &s, const QString &g, const QString &n, const QString &v,
                           const QString &c)
{
    // The number is resolved before the call because setdef stores refnr as it receives it; the
    // getter then searches under the same number.
    setdef(QStringLiteral("D"), getrefkey(QStringLiteral("D")), s, g, n, v, c);
}
QString xregistry::getmgrdef(const QString &s, const QString &g, const QString &n)
{
    return getdef(QStringLiteral("G"), getrefkey(QStringLiteral("G")), s, g, n);
}
void xregistry::setmgrdef(const QString &s, const QString &g, const QString &n, const QString &v,
                          const QString &c)
{
    setdef(QStringLiteral("G"), getrefkey(QStringLiteral("G")), s, g, n, v, c);
}
QString xregistry::getmandef(const QString &s, const QString &g, const QString &n)
{
    return getdef(QStringLiteral("M"), getrefkey(QStringLiteral("M")), s, g, n);
}
void xregistry::setmandef(const QString &s, const QString &g, const QString &n, const QString &v,
                          const QString &c)
{
    setdef(QStringLiteral("M"), getrefkey(QStringLiteral("M")), s, g, n, v, c);
}
QString xregistry::getuserdef(const QString &s, const QString &g, const QString &n)
{
    return getdef(QStringLiteral("U"), getrefkey(QStringLiteral("U")), s, g, n);
}
void xregistry::setuserdef(const QString &s, const QString &g, const QString &n, const QString &v,
                           const QString &c)
{
    // Filed under the current user's number, so the same sect, grup and name can hold a separate
    // value for another user.
    setdef(QStringLiteral("U"), getrefkey(QStringLiteral("U")), s, g, n, v, c);
}

} // namespace kita
