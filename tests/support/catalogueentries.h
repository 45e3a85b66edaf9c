#pragma once

// A test that registers its own definition under a name the program's catalogue already
// holds (a small "kind" table) puts the program's definition back when it ends, and a data
// id of its own goes with it: the catalogue lives for the whole test program, and a later
// test that reads it (the schema, the data dictionary, an upgrade) would otherwise meet the
// small table or a data id of a table it does not know.

#include "data/catalogue.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace kita::test {

class CatalogueEntries
{
public:
    CatalogueEntries() = default;
    CatalogueEntries(const CatalogueEntries &) = delete;
    CatalogueEntries &operator=(const CatalogueEntries &) = delete;
    ~CatalogueEntries()
    {
        // Backwards, so that a name replaced twice gets the program's own definition.
        Catalogue &cat = Catalogue::instance();
        for (auto it = m_tables.crbegin(); it != m_tables.crend(); ++it)
            if (it->second)
                cat.addTable(*it->second);
        for (auto it = m_ids.crbegin(); it != m_ids.crend(); ++it)
            if (it->second)
                cat.addDataId(*it->second);
            else
                cat.removeDataId(it->first);
    }

    // The table's definition as it is now is kept before the test's own replaces it.
    bool addTable(const TableDef &def)
    {
        const TableDef *now = Catalogue::instance().table(def.name);
        m_tables.append({def.name, now ? std::optional<TableDef>(*now) : std::nullopt});
        return Catalogue::instance().addTable(def);
    }
    bool addDataId(const DataIdDef &def)
    {
        const DataIdDef *now = Catalogue::instance().dataId(def.id);
        m_ids.append({def.id, now ? std::optional<DataIdDef>(*now) : std::nullopt});
        return Catalogue::instance().addDataId(def);
    }

private:
    QList<std::pair<QString, std::optional<TableDef>>> m_tables;
    QList<std::pair<QString, std::optional<DataIdDef>>> m_ids;
};

} // namespace kita::test
