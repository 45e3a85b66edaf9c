/*
 * Removes fee schemas together with their templates, or moves the templates to another schema
 * first, and looks up which template to show or start on. deleteschema loads the record and calls
 * delete_ inside a transaction; the override beforedeletedataset then checks for use and deals
 * with the templates before the schema goes. It reads lmovetovorlage, so that flag must be set
 * before deleteschema is called. Lookups that steer the removal keep a failed read apart from an
 * empty result.
 */
#include "fees/feeschemabos.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/feebo_p.h"
#include "util/messages.h"
#include "util/value.h"

#include <optional>

namespace kita {

namespace {

// None when the rows cannot be counted (the reader told why): they are not none.
std::optional<qint64> count(const char *dataId, const char *from, const QString &where, const Params &params)
{
    xdatareader dr;
    dr.setfromfields(QString::fromLatin1(dataId), QString::fromLatin1(from), QStringLiteral("count(*)"));
    dr.addwherestr(where, params);
    const qint64 n = dr.readfield(Value(qint64(0))).toInt();
    // The fallback of 0 looks like a true count, so only lerror, asked after the read, tells the
    // two apart.
    if (dr.lerror)
        return std::nullopt;
    return n;
}

} // namespace

const QString boBeitrsma::kInUse =
    QStringLiteral("Das Beitragsschema '%1' wird von Beitragsvereinbarungen, Beitragsbelegen oder "
                   "Beitragsläufen verwendet und kann nicht entfernt werden!");
const QString boBeitrsma::kNoTarget =
    QStringLiteral("Es gibt kein anderes Beitragsschema, in das die Vorlagen überführt werden können!");

boBeitrsma::boBeitrsma()
{
    detail::presetFeeBo(*this, "beitrsma", "bsmanr", "bs", "BEITRAGSSCHEMA");
}

qint64 boBeitrsma::getzielschema(qint64 bsmanr)
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"), QStringLiteral("s.bsmanr"));
    dr.addwherestr(QStringLiteral("s.bsmanr <> ?"), {Value(bsmanr)});
    // With schemas 3, 5 (standard) and 7, removing 3 yields 5, and removing 5 yields 3.
    dr.setorder(QStringLiteral("s.standard DESC, s.bsmanr"));
    const qint64 target = dr.readfield(Value(qint64(0))).toInt();
    return dr.lerror ? -1 : target;
}

bool boBeitrsma::deleteschema(qint64 bsmanr)
{
    // The read comes first because beforedeletedataset takes the key from vkey and the name from
    // ds.
    if (bsmanr <= 0 || !read(Value(bsmanr)))
        return false;
    Connection *c = connection();
    if (!c)
        return false;
    // The templates' moves and the schema's removal stand or fall together.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive() || !delete_())
        return false;
    return t.commit();
}

bool boBeitrsma::beforedeletedataset()
{
    const qint64 bsmanr = vkey.toInt();
    const QString bez = ds.value(QStringLiteral("bez")).toString().trimmed();
    // A scheme whose use cannot be read stays.
    const std::optional<qint64> vouchers =
        count("bg", "%d\\bbeleg b", QStringLiteral("b.bsmanr = ?"), {Value(bsmanr)});
    if (!vouchers)
        return false;
    const std::optional<qint64> runs =
        count("bl", "%d\\blauf l", QStringLiteral("l.bsmanr = ?"), {Value(bsmanr)});
    if (!runs)
        return false;
    if (*vouchers > 0 || *runs > 0)
        return MsgInfo(kInUse.arg(bez));
    boBVorlage templates;
    if (!lmovetovorlage) {
        // bsmanr has to be the first parameter: its placeholder stands before whatever the client
        // filter adds to the statement.
        Params p{Value(bsmanr)};
        const QString own = serverClientFilter(templates.cprimarytable, p, QString(), templates.dataEnv());
        templates.sqldelete(QStringLiteral("bsmanr = ?") + own, p);
        return true;
    }
    const qint64 target = getzielschema(bsmanr);
    if (target < 0)
        return false;
    if (target == 0)
        return MsgInfo(kNoTarget);
    // Unread, the templates are not none: the scheme would become one in their stead.
    QueryResult r;
    // All keys are fetched before the first move, since a moved template no longer matches this
    // condition.
    if (readDataRows(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"), QStringLiteral("v.idnr"),
                     QStringLiteral("v.bsmanr = ?"), {Value(bsmanr)}, QStringLiteral("v.idnr"),
                     r) == ReadOutcome::Failed)
        return false;
    // Nothing when the target's names cannot be read (told by the reader): the move stops.
    const auto nameIn = [&](QString name, qint64 idnr) -> std::optional<QString> {
        name = name.trimmed();
        // Starting from true sends an empty name past the lookup and straight to the prefix: under
        // schema "Krippe" it becomes "Krippe -".
        std::optional<bool> taken = true;
        if (!name.isEmpty())
            taken = templates.existsbvorlagenbez(name, target, idnr);
        if (!taken)
            return std::nullopt;
        // The limit of 40 counts the prefix too: a schema name of 30 characters and the 3 of the
        // separator leave 7 for the template. The last trim removes a blank left at the cut.
        if (*taken)
            name = (bez + QStringLiteral(" - ") + name).left(40).trimmed();
        return name;
    };
    if (r.rows.isEmpty()) {
        // The schema itself becomes a template with its fee types.
        if (!templates.new_(Value(target)))
            return false;
        // The new template has no key yet, so 0 stands in for it. If the target already has a
        // template "Krippe", schema "Krippe" turns into "Krippe - Krippe".
        const std::optional<QString> name = nameIn(bez, 0);
        if (!name)
            return false;
        templates.ds.set(QStringLiteral("bez"), Value(*name));
        templates.ds.set(QStringLiteral("standard"), Value(false));
        for (int k = 1; k <= 5; ++k) {
            const QString f = QStringLiteral("bartnr%1").arg(k);
            templates.ds.set(f, ds.value(f));
        }
        return templates.write();
    }
    for (int i = 0; i < r.rows.size(); ++i) {
        const qint64 idnr = r.value(i, QStringLiteral("idnr")).toInt();
        if (!templates.read(Value(idnr)))
            return false;
        templates.ds.set(QStringLiteral("bsmanr"), Value(target));
        templates.ds.set(QStringLiteral("standard"), Value(false));
        // The name is checked against the target on each pass, after the earlier templates have
        // been written there. idnr keeps the template from clashing with itself.
        const std::optional<QString> name =
            nameIn(templates.ds.value(QStringLiteral("bez")).toString(), idnr);
        if (!name)
            return false;
        templates.ds.set(QStringLiteral("bez"), Value(*name));
        if (!templates.write())
            return false;
    }
    return true;
}

boBVorlage::boBVorlage()
{
    detail::presetFeeBo(*this, "bvorlage", "idnr", "bv", "BEITRAGSVORLAGE");
    // The hook above counts on this link: for a new template it hands the target to new_ and sets
    // no bsmanr itself.
    cforeignkeyfield = QStringLiteral("bsmanr");
    cforeigndsid = QStringLiteral("bs");
}

qint64 boBVorlage::getvaliddataset(qint64 bsmanr, bool)
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"), QStringLiteral("v.idnr"));
    dr.addwherestr(QStringLiteral("v.bsmanr = ?"), {Value(bsmanr)});
    dr.setorder(QStringLiteral("v.standard DESC, v.bez, v.idnr"));
    return dr.readfield(Value(qint64(0))).toInt();
}

qint64 boBVorlage::getstandardvorlage()
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bv"),
                     QStringLiteral("%d\\bvorlage v JOIN %d\\beitrsma s ON s.bsmanr = v.bsmanr"),
                     QStringLiteral("v.idnr"));
    // The inner join drops schemas without templates, so a standard schema that has none gives way
    // to the next schema by number.
    dr.setorder(QStringLiteral("s.standard DESC, s.bsmanr, v.standard DESC, v.bez, v.idnr"));
    return dr.readfield(Value(qint64(0))).toInt();
}

std::optional<bool> boBVorlage::existsbvorlagenbez(const QString &bez, qint64 bsmanr, qint64 idnr)
{
    const std::optional<qint64> key =
        keyByThingName(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"), QStringLiteral("v.idnr"),
                       {QStringLiteral("v.bez")}, bez, QStringLiteral("v.bsmanr = ? AND v.idnr <> ?"),
                       {Value(bsmanr), Value(idnr)});
    if (!key)
        return std::nullopt;
    return *key > 0;
}

} // namespace kita
