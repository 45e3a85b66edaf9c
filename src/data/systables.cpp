/*
 * Describes the layout of the system tables in code, hands it to the shared catalogue and creates
 * the tables in the system schema from there. Registration runs once per process; creation calls
 * it first, then looks up a fixed list of names in the catalogue and creates them one after the
 * other. A new table therefore needs an entry in both places: its columns in the registration and
 * its name in the list. The code lists are filled last, when the tables stand.
 */
#include "data/systables.h"

#include "data/catalogue.h"
#include "data/session.h"
#include "data/statcodes.h"
#include "data/systabledefs_p.h"

#include <mutex>

namespace kita {

namespace {

using namespace systabledefs;

QStringList ourTables()
{
    // sysids is not among the tables doRegister adds, so it must be in the catalogue before this
    // list is used; otherwise creation ends at this first name.
    return {QStringLiteral("sysids"),  QStringLiteral("reg"),     QStringLiteral("chlog"),
            QStringLiteral("sysmgm"),  QStringLiteral("sysmpr"),  QStringLiteral("params"),
            QStringLiteral("sysusr"),  QStringLiteral("systerm"), QStringLiteral("sysuse"),
            QStringLiteral("tasks"),   QStringLiteral("bands"),   QStringLiteral("pbands"),
            QStringLiteral("formate"), QStringLiteral("bergruk"), QStringLiteral("ubgrund"),
            QStringLiteral("sysatt"),  QStringLiteral("statkiju")};
}

void doRegister()
{
    Catalogue &cat = Catalogue::instance();
    // Change stamps shared by several tables. The sum needs a typed QList on its left, since a
    // bare brace list cannot be an operand of +.
    const auto audit = [] {
        return QList<FieldDef>{f("anldat", 'T'), f("anluser", 'I', 4), f("aendat", 'T'),
                               f("aenuser", 'I', 4)};
    };
    // The index path covers reftype, refnr, sect and grup but not name, and it is not unique, so
    // the entries of one group share an index value.
    cat.addTable(
        sys("reg", "idnr",
            QList<FieldDef>{f("idnr", 'I', 4), f("reftype", 'C', 1), f("refnr", 'I', 4), f("sect", 'C', 8),
                            f("grup", 'C', 20), f("name", 'C', 80), f("value", 'M'), f("comment", 'M')} +
                audit(),
            {tag("path", "reftype+refnr+sect+grup")}));
    // anldat and anluser are spelled out because audit would also add aendat and aenuser, which
    // this table does not carry.
    cat.addTable(sys("chlog", "idnr",
                     {f("idnr", 'I', 4), f("refkey", 'C', 12), f("ref2key", 'C', 12), f("type", 'C', 8),
                      f("value", 'M'), f("anldat", 'T'), f("anluser", 'I', 4), f("mnr", 'I', 4)},
                     {tag("refkey", "refkey"), tag("ref2key", "ref2key"), tag("mnr", "mnr")}));
    // Both numbers are indexed, so the pairs can be looked up from either side.
    cat.addTable(sys("sysmgm", "idnr", {f("idnr", 'I', 4), f("mannr", 'I', 4), f("mangrpnr", 'I', 4)},
                     {tag("mannr", "mannr"), tag("mangrpnr", "mangrpnr")}));
    cat.addTable(sys("sysmpr", "idnr",
                     QList<FieldDef>{f("idnr", 'I', 4), f("mnr", 'I', 4), f("defkey", 'C', 40),
                                     f("defgroup", 'C', 3), f("deftext", 'M')} +
                         audit(),
                     {tag("defkey", "defkey+defgroup")}));
    // group is a reserved word of SQL, so statements on this table must quote that column.
    cat.addTable(sys("params", "idnr",
                     QList<FieldDef>{f("idnr", 'I', 4), f("parentidnr", 'I', 4), f("name", 'C', 40),
                                     f("group", 'C', 20), f("type", 'C', 2), f("pdata", 'M'),
                                     f("comment", 'M'), f("mnr", 'I', 4), f("mgrnr", 'I', 4)} +
                         audit()));
    cat.addTable(sys("sysusr", "rolenr", {f("rolenr", 'I', 4), f("bez", 'C', 40), f("perm", 'M')}));
    cat.addTable(sys("systerm", "idnr", {f("idnr", 'I', 4), f("datum", 'D')}));
    cat.addTable(
        sys("sysuse", "usernr",
            {f("usernr", 'I', 4),     f("mangrpnr", 'I', 4), f("name", 'C', 40),  f("pw", 'C', 82),
             f("fullname", 'C', 40),  f("super", 'N', 1),    f("level", 'C', 1),  f("funktion", 'C', 40),
             f("zeichen", 'C', 10),   f("perm", 'M'),        f("rolenr", 'I', 4), f("dioezese", 'C', 1),
             f("userpath", 'C', 200), f("telefon", 'C', 30), f("fax", 'C', 30),   f("email", 'M'),
             f("lastlogin", 'T'),     f("lastlogout", 'T'),  f("lastpwch", 'D'),  f("pwtochange", 'L'),
             f("anldat", 'T'),        f("aendat", 'T'),      f("gettasks", 'L'),  f("kibigwkey", 'C', 200)}));
    // The four stamps stand before mannr and mgnr here, so audit, which adds at the end, would
    // change the column order.
    cat.addTable(
        sys("tasks", "tasknr",
            {f("tasknr", 'I', 4),  f("parentnr", 'I', 4), f("tasktype", 'C', 1), f("betreff", 'C', 80),
             f("text", 'M'),       f("prio", 'C', 1),     f("faellig", 'D'),     f("erledigt", 'D'),
             f("vorlage", 'D'),    f("erl", 'L'),         f("erluser", 'I', 4),  f("vorluser", 'I', 4),
             f("ccuser", 'I', 4),  f("kategorie", 'M'),   f("erltext", 'M'),     f("aktion", 'M'),
             f("did1", 'C', 12),   f("did2", 'C', 12),    f("did3", 'C', 12),    f("anldat", 'T'),
             f("anluser", 'I', 4), f("aendat", 'T'),      f("aenuser", 'I', 4),  f("mannr", 'I', 4),
             f("mgnr", 'I', 4)},
            {tag("mannr", "mannr")}));
    // One list for both tables keeps bands and pbands alike in structure; a column added here
    // reaches both. else is a reserved SQL word and needs quoting in statements.
    const QList<FieldDef> bandFields = {f("id", 'I', 4), f("bandid", 'C', 40), f("datasel", 'M'),
                                        f("head", 'M'),  f("detail", 'M'),     f("foot", 'M'),
                                        f("else", 'M')};
    cat.addTable(sys("bands", "id", bandFields, {tag("bandid", "bandid")}));
    cat.addTable(sys("pbands", "id", bandFields, {tag("bandid", "bandid")}));
    cat.addTable(sys("formate", "id",
                     {f("id", 'C', 10), f("bez", 'C', 40), f("styles", 'M'), f("head", 'M'), f("g1", 'M'),
                      f("g2", 'M'), f("g3", 'M'), f("detail", 'M'), f("subdetail", 'M'), f("f3", 'M'),
                      f("f2", 'M'), f("f1", 'M'), f("foot", 'M'), f("opt", 'M')}));
    // The bank directory: one row per bank code (its main entry), with the BIC and
    // the account check method.
    cat.addTable(sys("sysblz", "blz",
                     {f("blz", 'C', 8), f("name", 'C', 27), f("bez", 'C', 58), f("plz", 'C', 5),
                      f("ort", 'C', 35), f("bic", 'C', 11), f("pz", 'C', 2)}));

    // The autotext entries: an abbreviation and the text it expands into.
    cat.addTable(
        sys("sysatt", "idnr", {f("idnr", 'I', 4), f("id", 'C', 20), f("text", 'M')}, {tag("id", "id")}));

    // The code lists of the official child and youth welfare statistics.
    cat.addTable(sys("statkiju", "", {f("typ", 'C', 2), f("id", 'C', 2), f("bez", 'C', 120)},
                     {tag("typid", "typ+id")}));

    // The payroll's professional groups (with the staff class letter of each) and interruption
    // reasons.
    cat.addTable(
        sys("bergruk", "id", {f("id", 'C', 6), f("kbez", 'C', 20), f("bez", 'C', 60), f("quali", 'C', 1)}));
    cat.addTable(sys("ubgrund", "id", {f("id", 'C', 2), f("kuerzel", 'C', 10), f("bez", 'C', 60)}));

    const auto id = [&cat](const char *dataId, const char *table, bool server) {
        addSystemDataId(cat, dataId, table, server);
    };
    id("cl", "chlog", true);
    // The bank directory stays in the system folder, also beside an SQL server.
    id("bz", "sysblz", false);
    id("xr", "sysmgm", true);
    id("xn", "sysmpr", true);
    // params is marked as not on the server, so it stays local like the bank directory.
    id("xp", "params", false);
    id("xt", "tasks", true);
    id("xy", "reg", true);
    id("xu", "sysuse", true);
    id("xk", "bergruk", true);
    id("xz", "ubgrund", true);
    id("xj", "statkiju", true);
}

} // namespace

// Later calls return at once; a call made while another thread registers waits until that is
// finished, so no caller of this function goes on with a half-filled catalogue.
void registerSystemTables()
{
    static std::once_flag once;
    std::call_once(once, doRegister);
}

bool createSystemTables(Connection &c)
{
    registerSystemTables();
    // The && skips fillStatCodes when a table could not be created; true means both steps
    // succeeded.
    return createSystemSchemaTables(c, ourTables()) &&
           fillStatCodes(c, QString::fromLatin1(Session::kSystemSchema));
}

} // namespace kita
