/*
 * Implements the stored fee types and their amount sets: name lookup, copying, the choice of the
 * set valid on a day, and the checks before a set is stored. A set belongs to its fee type through
 * bartnr, so copying a type first writes the new type and then hangs the copied set on its key.
 * Failures come back as 0 or as no value, and refused sets with a message.
 */
#include "fees/feetypebos.h"

#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/bobarten.h"
#include "fees/feebo_p.h"
#include "util/messages.h"
#include "util/value.h"

namespace kita {

using detail::copyRecordFields;
using detail::presetFeeBo;

const QString boBartbetr::kNoStart =
    QStringLiteral("Kein Beginndatum für die Gültigkeit des Beitragssatzes angegeben!");
const QString boBartbetr::kEndBefore =
    QStringLiteral("Das Enddatum für die Gültigkeit kann nicht vor dem Beginndatum sein!");
const QString boBartbetr::kSameStart = QStringLiteral(
    "Zu dieser Beitragsart existiert bereits ein Betragssatz, der ab demselben Datum gültig ist.");
const QString boBartbetr::kStairNoStart =
    QStringLiteral("Bitte geben Sie zuerst einen Anfangsbetrag für eine Zeitkategorie an.");

boBeitrart::boBeitrart()
{
    presetFeeBo(*this, "beitrart", "bartnr", "ba", "Beitragsart");
}

// The number passed is left out of the search, so a type being edited does not collide with
// itself. For a new type 0 is passed, as copybeitragsart() does.
std::optional<bool> boBeitrart::existsbartbez(const QString &bez, qint64 bartnr)
{
    const std::optional<qint64> key =
        keyByThingName(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bartnr"),
                       {QStringLiteral("b.bez")}, bez, QStringLiteral("b.bartnr <> ?"), {Value(bartnr)});
    if (!key)
        return std::nullopt;
    return *key > 0;
}

qint64 boBeitrart::copybeitragsart(qint64 bartnr, qint64 idnr)
{
    boBeitrart source;
    boBartbetr set;
    // Both records must be readable and the set must belong to this very type; otherwise nothing
    // is written.
    if (bartnr <= 0 || !source.read(Value(bartnr)) || idnr <= 0 || !set.read(Value(idnr)) ||
        set.ds.value(QStringLiteral("bartnr")).toInt() != bartnr)
        return 0;
    const QString base = source.ds.value(QStringLiteral("bez")).toString().trimmed();
    QString name;
    for (int n = 1; n < 1000; ++n) {
        const QString suffix = n == 1 ? QStringLiteral(" - Kopie") : QStringLiteral(" - Kopie %1").arg(n);
        // The base is cut so that the whole name has at most 40 characters: " - Kopie" leaves 32
        // for it, " - Kopie 2" leaves 30.
        name = base.left(40 - int(suffix.size())) + suffix;
        // Names not read (told by the reader) give no copy: it could take another's name.
        const std::optional<bool> taken = existsbartbez(name, 0);
        if (!taken)
            return 0;
        if (!*taken)
            break;
    }
    // The source is open by now; this object may never have been.
    Connection *c = source.connection();
    if (!c)
        return 0;
    // Type and set are written in one transaction. The returns before t.commit() give up both, so
    // no copied type remains without its amounts.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    boBeitrart copy;
    if (!copy.new_())
        return 0;
    copyRecordFields(source.ds, copy.ds, QStringLiteral("bartnr"));
    copy.ds.set(QStringLiteral("bez"), Value(name));
    copy.ds.set(QStringLiteral("status"), Value(QString()));
    if (!copy.write())
        return 0;
    const qint64 key = copy.vkey.toInt();
    boBartbetr setCopy;
    if (!setCopy.new_(Value(key)))
        return 0;
    // bartnr is excluded along with the set's own key: new_() was given the new type's key, and
    // the source's number would tie the copy to the old type.
    copyRecordFields(set.ds, setCopy.ds, QStringLiteral("idnr"), {QStringLiteral("bartnr")});
    if (!setCopy.write() || !t.commit())
        return 0;
    return key;
}

boBartbetr::boBartbetr()
{
    presetFeeBo(*this, "bartbetr", "idnr", "bb", "Betragssatz");
    cforeignkeyfield = QStringLiteral("bartnr");
    cforeigndsid = QStringLiteral("ba");
}

// Periods may overlap. With open-ended sets from 1 January 2020 and 1 January 2023, a day in 2024
// gets the later one; for equal starts the higher idnr wins.
qint64 boBartbetr::getvaliddataset(qint64 bartnr, const QDate &date, bool)
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"), QStringLiteral("a.idnr"));
    dr.addwherestr(QStringLiteral("a.bartnr = ?"), {Value(bartnr)});
    dr.addwherevalidonday(QStringLiteral("a.gueltigvon"), QStringLiteral("a.gueltigbis"), date);
    dr.setorder(QStringLiteral("a.gueltigvon DESC, a.idnr DESC"));
    return dr.readfield(Value(qint64(0))).toInt();
}

qint64 boBartbetr::copy(qint64 idnr, const QDate &from, const QDate &to)
{
    boBartbetr source;
    if (!source.read(Value(idnr)))
        return 0;
    boBartbetr c;
    if (!c.new_(source.ds.value(QStringLiteral("bartnr"))))
        return 0;
    copyRecordFields(source.ds, c.ds, QStringLiteral("idnr"), {QStringLiteral("bartnr")});
    // Set after the fields are copied, which would otherwise bring back the source's period.
    c.ds.set(QStringLiteral("gueltigvon"), Value(from));
    c.ds.set(QStringLiteral("gueltigbis"), Value(to));
    return c.write() ? c.vkey.toInt() : 0;
}

bool boBartbetr::beforesavedataset()
{
    const QDate from = ds.value(QStringLiteral("gueltigvon")).toDate();
    const QDate to = ds.value(QStringLiteral("gueltigbis")).toDate();
    if (!from.isValid())
        return MsgInfo(kNoStart);
    // An empty end means open-ended and passes; an end on the start day is allowed too.
    if (to.isValid() && to < from)
        return MsgInfo(kEndBefore);
    xdatareader dr;
    dr.setfromfields(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr a"), QStringLiteral("count(*)"));
    // A stored set leaves itself out by its key, or saving it again would be refused; a new one
    // has no key yet and compares with 0.
    dr.addwherestr(QStringLiteral("a.bartnr = ? AND a.gueltigvon = ? AND a.idnr <> ?"),
                   {ds.value(QStringLiteral("bartnr")), Value(from), lnew ? Value(qint64(0)) : vkey});
    if (dr.readfield(Value(qint64(0))).toInt() > 0)
        return MsgInfo(kSameStart);
    return true;
}

bool boBartbetr::staircase(QList<Money> &categories, Money step)
{
    // A list with fewer entries than there are categories is left as it is, since the loop indexes
    // all of them.
    if (step <= Money() || categories.size() < bobarten::kCategories)
        return true;
    // With step 5 and only category 3 filled with 10, category 4 becomes 15 and category 12
    // becomes 55. Amounts entered behind the first filled category are overwritten; while the one
    // before is 0, a category keeps its own amount.
    for (int k = 1; k < bobarten::kCategories; ++k)
        categories[k] = categories.at(k - 1) > Money() ? categories.at(k - 1) + step
                                                       : categories.at(k - 1) + categories.at(k);
    return categories.at(bobarten::kCategories - 1) > Money();
}

} // namespace kita
