/*
 * Keeps the client's addresses, children and guardian links in memory during an import run, so
 * that a row can find people an earlier row or run made without going to the store. load fills the
 * maps, an ImportPeopleScope makes the object the current one, and the noteImport functions pass
 * on what a row writes. Each note goes into a journal with what is needed to take it back, and
 * into the maps. When a row ends, keep or undo must empty the journal, or a later undo would take
 * that row back too.
 */
#include "imports/importpeople.h"

#include "data/datareader.h"

#include <algorithm>

namespace kita {

namespace {

ImportPeople *g_current = nullptr;

// Makes accounts comparable: de12 3456 and DE123456 both become DE123456. Blanks inside go too,
// not just those at the ends.
QString accountKey(const QString &iban)
{
    return QString(iban).remove(u' ').toUpper();
}

// The rows of a table of the client, none or failed. A failure is not told here: without the
// people read the rows look for their records themselves, and a row whose look fails tells it.
ReadOutcome readAll(const QString &dataId, const QString &from, const QString &fields, const QString &where,
                    const Params &params, const QString &order, QueryResult &r)
{
    ReadFailuresToldByCaller told;
    return readDataRows(dataId, from, fields, where, params, order, r);
}

// load takes these columns by position, 0 to 7, so a change of their order here needs the same
// change there.
const QString kAddressFields =
    QStringLiteral("a.adrnr, a.name, a.vorname, a.strasse, a.plz, a.iban, a.erzber, "
                   "a.extadrnr");

} // namespace

bool ImportPeople::load()
{
    QueryResult addresses, children, links;
    // All three reads come before the first put, so a failure leaves the maps as they were and not
    // half filled. The links are sorted by idnr because linkedAddressOf takes the first link that
    // fits.
    if (readAll(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), kAddressFields, QString(), {},
                QStringLiteral("a.adrnr"), addresses) == ReadOutcome::Failed ||
        readAll(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                QStringLiteral("k.kindnr, k.name, k.vorname"), QString(), {}, QStringLiteral("k.kindnr"),
                children) == ReadOutcome::Failed ||
        readAll(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"),
                QStringLiteral("e.idnr, e.kindnr, e.adrnr"), QString(), {}, QStringLiteral("e.idnr"),
                links) == ReadOutcome::Failed)
        return false;
    // The put methods are called directly, without a journal entry, so undo leaves the loaded rows
    // alone.
    for (const auto &row : addresses.rows)
        putAddress(row.at(0).toInt(),
                   {importNameKey(row.at(1).toString()), importNameKey(row.at(2).toString()),
                    importNameKey(row.at(3).toString()), row.at(4).toString().trimmed(),
                    accountKey(row.at(5).toString()), row.at(6).toBool(), row.at(7).toInt()});
    for (const auto &row : children.rows)
        putChild(row.at(0).toInt(),
                 {importNameKey(row.at(1).toString()), importNameKey(row.at(2).toString())});
    for (const auto &row : links.rows)
        putLink(row.at(1).toInt(), row.at(2).toInt());
    return true;
}

// Needs a name and either street with postcode or an account, as a name alone would join two
// people who happen to share it. One of the two is enough: somebody who moved is still found by
// the account. With several matches the lowest adrnr wins, since the set is sorted.
qint64 ImportPeople::guardian(const QString &name, const QString &vorname, const QString &street,
                              const QString &plz, const QString &iban) const
{
    const QString streetKey = importNameKey(street), postcode = plz.trimmed(), account = accountKey(iban);
    const bool byAddress = !streetKey.isEmpty() && !postcode.isEmpty();
    if (name.trimmed().isEmpty() || (!byAddress && account.isEmpty()))
        return 0;
    const auto it = m_guardiansByName.find({importNameKey(name), importNameKey(vorname)});
    if (it == m_guardiansByName.end())
        return 0;
    for (const qint64 adrnr : it->second) {
        const Address &a = m_addresses.at(adrnr);
        if ((byAddress && a.street == streetKey && a.plz == postcode) ||
            (!account.isEmpty() && a.iban == account))
            return adrnr;
    }
    return 0;
}

ChildOfDebtor ImportPeople::childOfDebtor(const QString &name, const QString &vorname, qint64 extadrnr) const
{
    const auto addresses = m_byExtadrnr.find(extadrnr);
    if (extadrnr <= 0 || name.trimmed().isEmpty() || addresses == m_byExtadrnr.end())
        return {};
    // The children linked to those addresses, by key, each with its first such address.
    std::map<qint64, qint64> linked;
    // Say addresses 3 and 9 carry the number, child 20 is linked to both and child 25 to 3.
    // emplace keeps the first entry, so linked holds 20 with 3 and 25 with 3, and the loop below
    // tries child 20 first.
    for (const qint64 adrnr : addresses->second)
        if (const auto children = m_childrenOfAddress.find(adrnr); children != m_childrenOfAddress.end())
            for (const qint64 kindnr : children->second)
                linked.emplace(kindnr, adrnr);
    const Child wanted{importNameKey(name), importNameKey(vorname)};
    for (const auto &[kindnr, adrnr] : linked)
        if (const auto c = m_children.find(kindnr);
            c != m_children.end() && c->second.name == wanted.name && c->second.vorname == wanted.vorname)
            return {kindnr, adrnr};
    return {};
}

qint64 ImportPeople::linkedAddressOf(qint64 kindnr, const QString &name, const QString &vorname) const
{
    const auto links = m_linksOfChild.find(kindnr);
    if (kindnr <= 0 || name.trimmed().isEmpty() || links == m_linksOfChild.end())
        return 0;
    const QString nameKey = importNameKey(name), firstKey = importNameKey(vorname);
    // Goes by the order of linking, not by adrnr. A link to an address that is not in the map is
    // passed over.
    for (const qint64 adrnr : links->second)
        if (const auto a = m_addresses.find(adrnr);
            a != m_addresses.end() && a->second.name == nameKey && a->second.vorname == firstKey)
            return adrnr;
    return 0;
}

qint64 ImportPeople::addressOf(qint64 extadrnr) const
{
    const auto it = m_byExtadrnr.find(extadrnr);
    // The set has a first element here: putAddress makes one only to insert into it, and
    // dropAddress removes it once it is empty.
    return extadrnr <= 0 || it == m_byExtadrnr.end() ? 0 : *it->second.begin();
}

qint64 ImportPeople::addressNamed(const QString &name, const QString &vorname, const QString &street) const
{
    const auto it = m_addressesByName.find({importNameKey(name), importNameKey(vorname)});
    if (it == m_addressesByName.end())
        return 0;
    const QString streetKey = importNameKey(street);
    for (const qint64 adrnr : it->second)
        if (m_addresses.at(adrnr).street == streetKey)
            return adrnr;
    return 0;
}

bool ImportPeople::hasLink(qint64 kindnr, qint64 adrnr) const
{
    const auto children = m_childrenOfAddress.find(adrnr);
    return children != m_childrenOfAddress.end() && children->second.count(kindnr);
}

void ImportPeople::noteAddress(const ImportedBo &address)
{
    const qint64 adrnr = address.getkey().toInt();
    const auto old = m_addresses.find(adrnr);
    // The old state must be copied before dropAddress erases the record that old points to. No old
    // state means the address is new, and undo then just removes it.
    m_journal.emplace_back(
        AddressNote{adrnr, old == m_addresses.end() ? std::nullopt : std::optional(old->second)});
    // Without this a renamed address would still be listed under its former name, and one no
    // longer marked as guardian would still be found as one.
    dropAddress(adrnr);
    const auto f = [&](const char *name) { return address.ds.value(QString::fromLatin1(name)); };
    putAddress(adrnr, {importNameKey(f("name").toString()), importNameKey(f("vorname").toString()),
                       importNameKey(f("strasse").toString()), f("plz").toString().trimmed(),
                       accountKey(f("iban").toString()), f("erzber").toBool(), f("extadrnr").toInt()});
}

void ImportPeople::noteChild(const ImportedBo &kind)
{
    const qint64 kindnr = kind.getkey().toInt();
    const auto old = m_children.find(kindnr);
    m_journal.emplace_back(
        ChildNote{kindnr, old == m_children.end() ? std::nullopt : std::optional(old->second)});
    putChild(kindnr, {importNameKey(kind.ds.value(QStringLiteral("name")).toString()),
                      importNameKey(kind.ds.value(QStringLiteral("vorname")).toString())});
}

void ImportPeople::noteLink(qint64 kindnr, qint64 adrnr)
{
    m_journal.emplace_back(LinkNote{kindnr, adrnr});
    putLink(kindnr, adrnr);
}

void ImportPeople::undo()
{
    // Backwards, since a row may note the same record twice. For a new address written twice, the
    // second note holds the first version and the first note holds none; going forwards would end
    // with the first version still there.
    for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
        if (const auto *a = std::get_if<AddressNote>(&*it)) {
            dropAddress(a->adrnr);
            if (a->old)
                putAddress(a->adrnr, *a->old);
        } else if (const auto *c = std::get_if<ChildNote>(&*it)) {
            if (c->old)
                putChild(c->kindnr, *c->old);
            else
                m_children.erase(c->kindnr);
        } else if (const auto *l = std::get_if<LinkNote>(&*it)) {
            // The link noted last of the child is this one.
            auto &links = m_linksOfChild[l->kindnr];
            if (!links.empty())
                links.pop_back();
            // The same link may stand in the list twice, while the set holds the child once. When
            // 12, 12 loses one entry the address is still linked, so the child must stay in its
            // set.
            const bool stillLinked = std::find(links.begin(), links.end(), l->adrnr) != links.end();
            if (links.empty())
                m_linksOfChild.erase(l->kindnr);
            auto &children = m_childrenOfAddress[l->adrnr];
            if (!stillLinked)
                children.erase(l->kindnr);
            if (children.empty())
                m_childrenOfAddress.erase(l->adrnr);
        }
    }
    m_journal.clear();
}

void ImportPeople::putAddress(qint64 adrnr, const Address &a)
{
    m_addresses[adrnr] = a;
    m_addressesByName[{a.name, a.vorname}].insert(adrnr);
    if (a.guardian)
        m_guardiansByName[{a.name, a.vorname}].insert(adrnr);
    if (a.extadrnr > 0)
        m_byExtadrnr[a.extadrnr].insert(adrnr);
}

void ImportPeople::dropAddress(qint64 adrnr)
{
    const auto it = m_addresses.find(adrnr);
    if (it == m_addresses.end())
        return;
    // Both maps are searched by the names as last stored, so the record that holds them has to be
    // erased last.
    for (auto *byName : {&m_guardiansByName, &m_addressesByName})
        if (const auto n = byName->find({it->second.name, it->second.vorname}); n != byName->end()) {
            n->second.erase(adrnr);
            if (n->second.empty())
                byName->erase(n);
        }
    if (const auto e = m_byExtadrnr.find(it->second.extadrnr); e != m_byExtadrnr.end()) {
        e->second.erase(adrnr);
        if (e->second.empty())
            m_byExtadrnr.erase(e);
    }
    m_addresses.erase(it);
}

void ImportPeople::putLink(qint64 kindnr, qint64 adrnr)
{
    m_linksOfChild[kindnr].push_back(adrnr);
    m_childrenOfAddress[adrnr].insert(kindnr);
}

// people is not owned and must outlive the scope. The former pointer is kept so that scopes can
// nest, the inner one ending first; nullptr leaves no people installed until the scope ends.
ImportPeopleScope::ImportPeopleScope(ImportPeople *people) : m_before(g_current)
{
    g_current = people;
}

ImportPeopleScope::~ImportPeopleScope()
{
    g_current = m_before;
}

ImportPeople *currentImportPeople()
{
    return g_current;
}

void noteImportAddress(const ImportedBo &address)
{
    if (g_current)
        g_current->noteAddress(address);
}

void noteImportChild(const ImportedBo &kind)
{
    if (g_current)
        g_current->noteChild(kind);
}

void noteImportLink(qint64 kindnr, qint64 adrnr)
{
    if (g_current)
        g_current->noteLink(kindnr, adrnr);
}

} // namespace kita
