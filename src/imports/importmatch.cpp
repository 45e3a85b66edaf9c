/*
 * Looks up the stored children, addresses and guardian links that an import row may mean, and
 * supplies child ids and the standard fee schema. The look-ups for people first ask the people
 * held for the run, if there are any, and otherwise read the store. Names are compared here by
 * importNameKey and not in the query, so spelling is judged by one rule. An empty optional means
 * that a read failed, which callers must keep apart from nothing found, or they could create a
 * person who is already stored.
 */
#include "imports/importmatch.h"

#include "children/childbos.h"
#include "data/datareader.h"
#include "fees/feelookups.h"
#include "imports/importpeople.h"

#include <algorithm>
#include <map>

namespace kita {

namespace {

// A read of the look-ups below, whose failure the row that looked tells.
ReadOutcome readPeople(const QString &dataId, const QString &from, const QString &fields,
                       const QString &where, const Params &params, const QString &order, QueryResult &r)
{
    // The guard has to live until the read has returned, so it is a named local and not a
    // temporary.
    ReadFailuresToldByCaller told;
    return readDataRows(dataId, from, fields, where, params, order, r);
}

} // namespace

std::optional<qint64> nextChildId(bokind &kind)
{
    ReadFailuresToldByCaller told;
    return kind.nextkindid();
}

std::optional<qint64> standardSchema()
{
    ReadFailuresToldByCaller told;
    return getNrOfStandardBeitragsSchema();
}

QString schemasUnread()
{
    return QStringLiteral("Die Beitragsschemen des Mandanten konnten nicht gelesen werden");
}

// A positive counted is taken as it is and saves the read; otherwise the store is asked. The id is
// never below least: with 41 from the store, a least of 50 gives 50 and a least of 10 gives 41.
// Only the field is set here, nothing is written.
bool giveNextChildId(bokind &kind, qint64 counted, qint64 least, QString &why)
{
    const std::optional<qint64> next = counted > 0 ? counted : nextChildId(kind);
    if (!next) {
        why = QStringLiteral("Die gespeicherten Kinder konnten nicht gelesen werden");
        return false;
    }
    kind.ds.set(QStringLiteral("kindid"), Value(std::max(*next, least)));
    return true;
}

// Gives the keys, in key order, of all rows whose fields match the values by name key. The
// condition narrows what is read; without one, every row of the table is fetched and compared.
std::optional<QList<qint64>> keysByNames(const QString &dataId, const QString &from, const QString &key,
                                         const QStringList &fields, const QStringList &values,
                                         const QString &where, const Params &params)
{
    QList<qint64> out;
    QStringList wanted;
    for (const QString &v : values)
        wanted << importNameKey(v);
    // Lists of different length match nothing, which is not a failure. The check also keeps the
    // column index below within the row.
    if (fields.size() != values.size())
        return out;
    QueryResult r;
    if (readPeople(dataId, from, key + QStringLiteral(", ") + fields.join(QStringLiteral(", ")), where,
                   params, key, r) == ReadOutcome::Failed)
        return std::nullopt;
    for (const auto &row : r.rows) {
        bool same = true;
        // Column 0 is the key, so value i is compared with column i + 1: for name and first name
        // these are columns 1 and 2. The loop ends at the first difference.
        for (int i = 0; same && i < wanted.size(); ++i)
            same = importNameKey(row.at(i + 1).toString()) == wanted.at(i);
        if (same)
            out << row.at(0).toInt();
    }
    return out;
}

// A name alone does not identify a guardian. Name and first name must match, and with them either
// street and postcode together or the account.
std::optional<qint64> knownGuardian(const QString &name, const QString &vorname, const QString &street,
                                    const QString &plz, const QString &iban)
{
    if (const ImportPeople *people = currentImportPeople())
        return people->guardian(name, vorname, street, plz, iban);
    const QString streetKey = importNameKey(street), postcode = plz.trimmed();
    const QString account = QString(iban).remove(u' ').toUpper();
    const bool byAddress = !streetKey.isEmpty() && !postcode.isEmpty();
    // Without a name, or with neither a full address nor an account, the answer is 0 without a
    // read.
    if (name.trimmed().isEmpty() || (!byAddress && account.isEmpty()))
        return 0;
    // A missing postcode or account is asked for as "-". An empty value would fetch every guardian
    // whose own field is empty.
    QueryResult r;
    // The candidates by postcode or account; their names and streets are compared here.
    if (readPeople(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                   QStringLiteral("a.adrnr, a.name, a.vorname, a.strasse, a.plz, a.iban"),
                   QStringLiteral("a.erzber = ? AND (a.plz = ? OR a.iban = ?)"),
                   {Value(true), Value(byAddress ? postcode : QStringLiteral("-")),
                    Value(account.isEmpty() ? QStringLiteral("-") : account)},
                   QStringLiteral("a.adrnr"), r) == ReadOutcome::Failed)
        return std::nullopt;
    const QString nameKey = importNameKey(name), firstKey = importNameKey(vorname);
    for (const auto &row : r.rows) {
        if (importNameKey(row.at(1).toString()) != nameKey || importNameKey(row.at(2).toString()) != firstKey)
            continue;
        const bool sameAddress = byAddress && importNameKey(row.at(3).toString()) == streetKey &&
                                 row.at(4).toString().trimmed() == postcode;
        // The test for an empty account is needed here as well: a candidate fetched for its
        // postcode may have no account, and two empty ones would count as the same.
        const bool sameAccount = !account.isEmpty() && row.at(5).toString().remove(u' ').toUpper() == account;
        if (sameAddress || sameAccount)
            return row.at(0).toInt();
    }
    return 0;
}

// Goes from the debtor number to the addresses that carry it, from these to the linked children,
// and takes the child with the lowest key whose names match. Without a positive number or a name
// the result is empty and nothing is read.
std::optional<ChildOfDebtor> childOfDebtor(const QString &name, const QString &vorname, qint64 extadrnr)
{
    if (const ImportPeople *people = currentImportPeople())
        return people->childOfDebtor(name, vorname, extadrnr);
    if (extadrnr <= 0 || name.trimmed().isEmpty())
        return ChildOfDebtor{};
    QueryResult addresses;
    if (readPeople(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                   QStringLiteral("a.extadrnr = ?"), {Value(extadrnr)}, QStringLiteral("a.adrnr"),
                   addresses) == ReadOutcome::Failed)
        return std::nullopt;
    // The children linked to those addresses, by key, each with its first such address.
    std::map<qint64, qint64> linked;
    for (const auto &address : addresses.rows) {
        const qint64 adrnr = address.at(0).toInt();
        QueryResult links;
        if (readPeople(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.kindnr"),
                       QStringLiteral("e.adrnr = ?"), {Value(adrnr)}, QStringLiteral("e.kindnr"),
                       links) == ReadOutcome::Failed)
            return std::nullopt;
        // emplace leaves an existing entry alone: if addresses 5 and 9 both link to child 12, the
        // child stays with 5.
        for (const auto &link : links.rows)
            linked.emplace(link.at(0).toInt(), adrnr);
    }
    for (const auto &[kindnr, adrnr] : linked) {
        const std::optional<QList<qint64>> child =
            keysByNames(QStringLiteral("ki"), QStringLiteral("%d\\kind k"), QStringLiteral("k.kindnr"),
                        {QStringLiteral("k.name"), QStringLiteral("k.vorname")}, {name, vorname},
                        QStringLiteral("k.kindnr = ?"), {Value(kindnr)});
        // A failed read ends the search instead of passing on to the next child, which might then
        // wrongly be taken as the first match.
        if (!child)
            return std::nullopt;
        if (!child->isEmpty())
            return ChildOfDebtor{kindnr, adrnr};
    }
    return ChildOfDebtor{};
}

std::optional<qint64> addressByNames(const QString &name, const QString &vorname, const QString &street)
{
    if (const ImportPeople *people = currentImportPeople())
        return people->addressNamed(name, vorname, street);
    const std::optional<QList<qint64>> found =
        keysByNames(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                    {QStringLiteral("a.name"), QStringLiteral("a.vorname"), QStringLiteral("a.strasse")},
                    {name, vorname, street});
    if (!found)
        return std::nullopt;
    // The lowest matching key, or 0 when the list is empty, as value gives the default for a
    // missing index.
    return found->value(0);
}

// The links are followed in the order of their idnr, not of the address: if link 3 leads to
// address 20 and link 7 to address 8, and both bear the names, the answer is 20.
std::optional<qint64> linkedAddressOf(qint64 kindnr, const QString &name, const QString &vorname)
{
    if (const ImportPeople *people = currentImportPeople())
        return people->linkedAddressOf(kindnr, name, vorname);
    if (kindnr <= 0 || name.trimmed().isEmpty())
        return 0;
    QueryResult links;
    if (readPeople(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.adrnr"),
                   QStringLiteral("e.kindnr = ?"), {Value(kindnr)}, QStringLiteral("e.idnr"),
                   links) == ReadOutcome::Failed)
        return std::nullopt;
    for (const auto &link : links.rows) {
        const std::optional<QList<qint64>> address =
            keysByNames(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                        {QStringLiteral("a.name"), QStringLiteral("a.vorname")}, {name, vorname},
                        QStringLiteral("a.adrnr = ?"), {link.at(0)});
        if (!address)
            return std::nullopt;
        if (!address->isEmpty())
            return link.at(0).toInt();
    }
    return 0;
}

std::optional<bool> hasGuardianLink(qint64 kindnr, qint64 adrnr)
{
    if (const ImportPeople *people = currentImportPeople())
        return people->hasLink(kindnr, adrnr);
    QueryResult r;
    const ReadOutcome read =
        readPeople(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"), QStringLiteral("e.idnr"),
                   QStringLiteral("e.kindnr = ? AND e.adrnr = ?"), {Value(kindnr), Value(adrnr)},
                   QStringLiteral("e.idnr"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    // Rows means that at least one link was found; a read that worked but gave none is false, not
    // nullopt.
    return read == ReadOutcome::Rows;
}

QString storedPeopleUnread()
{
    return QStringLiteral("Die gespeicherten Kinder und Adressen konnten nicht gelesen werden");
}

} // namespace kita
