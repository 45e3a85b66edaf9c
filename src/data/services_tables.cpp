/*
 * Describes seven system tables and two data ids to the shared catalogue, and creates the tables
 * in the system schema of a connection. Registering fills the catalogue once per process; creating
 * registers first and then hands the table names on, so callers may ask for either in any order.
 * The name list and the definitions are tied only by their spelling.
 */
#include "data/services_tables.h"

#include "data/catalogue.h"
#include "data/session.h"
#include "data/systabledefs_p.h"

#include <mutex>

namespace kita {

namespace {

using namespace systabledefs;

// Has to name each table added in doRegister(): one left out is registered but not handed on for
// creation.
const char *const kTables[] = {"sysdef", "sysprof", "profile", "textbs", "mailtmpl", "sysmtmpl", "sysplz2"};

void doRegister()
{
    Catalogue &cat = Catalogue::instance();
    // Shared by sysdef and sysprof, so a change here alters both; profile has a list of its own,
    // where defgroup is 40 instead of 3.
    const QList<FieldDef> defFields = {f("idnr", 'I', 4), f("defkey", 'C', 40), f("defgroup", 'C', 3),
                                       f("deftext", 'M')};
    cat.addTable(sys("sysdef", defFields, {tag("defkey", "defkey+defgroup")}));
    cat.addTable(sys("sysprof", defFields, {tag("defkey", "defkey+defgroup")}));
    cat.addTable(sys("profile",
                     {f("idnr", 'I', 4), f("usernr", 'I', 4), f("defkey", 'C', 40), f("defgroup", 'C', 40),
                      f("deftext", 'M'), f("mnr", 'I', 4)},
                     {tag("user", "usernr+mnr+defkey+defgroup")}));
    cat.addTable(sys(
        "textbs",
        {f("idnr", 'I', 4), f("group", 'C', 30), f("name", 'C', 40), f("text", 'M'), f("shortcut", 'C', 10)},
        {tag("group", "group")}));
    cat.addTable(sys("mailtmpl",
                     {f("idnr", 'I', 4), f("tmplid", 'C', 10), f("tmplname", 'C', 80), f("betreff", 'C', 254),
                      f("text", 'M'), f("empf", 'C', 120), f("sender", 'C', 120), f("bereich", 'C', 30),
                      f("dataid", 'C', 2), f("anldat", 'T'), f("anluser", 'I', 4), f("aendat", 'T'),
                      f("aenuser", 'I', 4), f("mannr", 'I', 4), f("empfcc", 'C', 120), f("anhang", 'C', 254),
                      f("active", 'L', 1), f("bemerkung", 'M'), f("tmpltype", 'C', 1)},
                     {tag("tmplid", "tmplid")}));
    cat.addTable(sys("sysmtmpl",
                     {f("idnr", 'I', 4), f("tmplid", 'C', 10), f("tmplname", 'C', 80), f("betreff", 'C', 254),
                      f("text", 'M'), f("empf", 'C', 120), f("sender", 'C', 120), f("bereich", 'C', 30),
                      f("dataid", 'C', 2), f("bemerkung", 'M'), f("active", 'L', 1), f("empfcc", 'C', 120),
                      f("anhang", 'C', 254), f("tmpltype", 'C', 1)},
                     {tag("tmplid", "tmplid")}));
    // The German postcode directory, filled by the maintainers' import.
    cat.addTable(sys("sysplz2", {f("idnr", 'I', 4), f("plz", 'C', 5), f("ort", 'C', 40), f("land", 'C', 40)},
                     {tag("plz", "plz"), tag("ort", "ort")}));

    // Used after the addTable() calls, so the tables are in the catalogue before a data id points
    // to them.
    const auto id = [&cat](const char *dataId, const char *table, bool server) {
        addSystemDataId(cat, dataId, table, server);
    };
    id("xs", "mailtmpl", true);
    id("ym", "sysmtmpl", false);
}

} // namespace

void registerServiceTables()
{
    // A caller arriving while another registers waits until that has finished; if doRegister()
    // throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, doRegister);
}

bool createServiceTables(Connection &c)
{
    registerServiceTables();
    QStringList names;
    for (const char *name : kTables)
        names << QString::fromLatin1(name);
    return createSystemSchemaTables(c, names);
}

} // namespace kita
