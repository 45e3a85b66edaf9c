#pragma once

#include "imports/importmatch.h"
#include "imports/importrecord.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

namespace kita {

// The client's addresses, children and guardian links as the search for a row's guardian
// or child compares them: names and streets by their keys (importNameKey), read once at the
// start of a run instead of every row reading the guardians of its postcode or account
// again. While installed (ImportPeopleScope), knownGuardian, childOfDebtor, linkedAddressOf
// and hasGuardianLink answer from it; the rows' own writes are noted, and a refused row's
// taken back with it.
class ImportPeople
{
public:
    // False, not told, when they cannot be read: the look-ups then read for each row, and a
    // row whose look fails is refused with that reason.
    bool load();

    qint64 guardian(const QString &name, const QString &vorname, const QString &street, const QString &plz,
                    const QString &iban) const;
    ChildOfDebtor childOfDebtor(const QString &name, const QString &vorname, qint64 extadrnr) const;
    qint64 linkedAddressOf(qint64 kindnr, const QString &name, const QString &vorname) const;
    bool hasLink(qint64 kindnr, qint64 adrnr) const;
    // The first address (by key) with that external address number; 0 when none.
    qint64 addressOf(qint64 extadrnr) const;
    qint64 addressNamed(const QString &name, const QString &vorname, const QString &street) const;

    // A record a row wrote, as its business object wrote it.
    void noteAddress(const ImportedBo &address);
    void noteChild(const ImportedBo &kind);
    void noteLink(qint64 kindnr, qint64 adrnr);
    void keep() { m_journal.clear(); }
    void undo();

private:
    struct Address
    {
        QString name, vorname, street, plz, iban;
        bool guardian = false;
        qint64 extadrnr = 0;
    };
    struct Child
    {
        QString name, vorname;
    };
    using Names = std::pair<QString, QString>;
    struct AddressNote
    {
        qint64 adrnr;
        std::optional<Address> old;
    };
    struct ChildNote
    {
        qint64 kindnr;
        std::optional<Child> old;
    };
    struct LinkNote
    {
        qint64 kindnr, adrnr;
    };

    void putAddress(qint64 adrnr, const Address &a);
    void dropAddress(qint64 adrnr);
    void putChild(qint64 kindnr, const Child &c) { m_children[kindnr] = c; }
    void putLink(qint64 kindnr, qint64 adrnr);

    std::map<qint64, Address> m_addresses;
    std::map<Names, std::set<qint64>> m_guardiansByName; // guardian addresses only
    std::map<Names, std::set<qint64>> m_addressesByName; // every address
    std::map<qint64, std::set<qint64>> m_byExtadrnr;
    std::map<qint64, Child> m_children;
    std::map<qint64, std::vector<qint64>> m_linksOfChild; // addresses in the order linked
    std::map<qint64, std::set<qint64>> m_childrenOfAddress;
    std::vector<std::variant<AddressNote, ChildNote, LinkNote>> m_journal; // the current row's notes
};

// Installs a run's people for the look-ups of importmatch.h while it lives.
class ImportPeopleScope
{
public:
    explicit ImportPeopleScope(ImportPeople *people);
    ~ImportPeopleScope();
    ImportPeopleScope(const ImportPeopleScope &) = delete;
    ImportPeopleScope &operator=(const ImportPeopleScope &) = delete;

private:
    ImportPeople *m_before;
};

// The installed run's people; nullptr when none.
ImportPeople *currentImportPeople();

// A row's writes noted in the installed run's people (nothing when none is installed).
void noteImportAddress(const ImportedBo &address);
void noteImportChild(const ImportedBo &kind);
void noteImportLink(qint64 kindnr, qint64 adrnr);

} // namespace kita
