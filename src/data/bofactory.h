#pragma once

#include "data/bo.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace kita {

// Creates business objects by class name or data id. Each module registers its
// own `bo…` classes once (in its install function); a table without behaviour of
// its own needs no class: its business object is built from the catalogue.
class BoFactory
{
public:
    using Maker = std::function<std::unique_ptr<xbo>()>;

    // Registers a class under its name (compared case-insensitively) and, when
    // not empty, the data id it serves.
    void add(const QString &className, const QString &dataId, Maker make);
    bool contains(const QString &className) const;

    // The registered class of that name, else the registered class of that data
    // id; for any other name the catalogue's business object of the data id or of
    // "bo" + table name (see catalogueBo); nullptr when nothing matches.
    std::unique_ptr<xbo> create(const QString &nameOrId) const;

    // A business object of the catalogue's table behind a data id: table, key,
    // folder and server mode from the catalogue, the fields from the table
    // definition; the client tables are registered first when the id is not yet known.
    // nullptr for an unknown id or table, which lreport also tells the user.
    static std::unique_ptr<xbo> catalogueBo(const QString &dataId, bool lreport = true);

private:
    // The program-wide factory's registrations are saved and put back with the modules' hooks.
    friend BoFactory &boFactory();
    QHash<QString, Maker> m_byName;     // lower-cased class names
    QHash<QString, QString> m_nameOfId; // lower-cased data id -> class name
};

// Registers T under its class name; the data id is the one T's constructor sets.
template <class T> void registerBo(BoFactory &factory, const QString &className)
{
    const QString dataId = T().cdsid;
    factory.add(className, dataId, [] { return std::make_unique<T>(); });
}

// The factory of the running program.
BoFactory &boFactory();

} // namespace kita
