#include "data/services_tables.h"

#include "data/catalogue.h"
#include "data/session.h"

#include <mutex>

namespace kita {

namespace {

FieldDef f(const char *name, char type, int width = 0, int decimals = 0)
{
    return FieldDef{QString::fromLatin1(name), QChar(type), width, decimals};
}

TableDef sys(const char *name, QList<FieldDef> fields, QList<IndexTag> tags = {})
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.keyField = QStringLiteral("idnr");
    t.fields = std::move(fields);
    t.scope = TableScope::System;
    t.tags = std::move(tags);
    return t;
}

IndexTag tag(const char *name, const char *expr)
{
    return IndexTag{QString::fromLatin1(name), QString::fromLatin1(expr), false};
}

const char *const kTables[] = {"sysdef", "sysprof", "profile", "textbs", "mailtmpl", "sysmtmpl"};

void doRegister()
{
    Catalogue &cat = Catalogue::instance();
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

    const auto id = [&cat](const char *dataId, const char *table, bool server) {
        DataIdDef d;
        d.id = QString::fromLatin1(dataId);
        d.table = QString::fromLatin1(table);
        d.pathMacro = QStringLiteral("%s\\");
        d.server = server;
        cat.addDataId(d);
    };
    id("xs", "mailtmpl", true);
    id("ym", "sysmtmpl", false);
}

} // namespace

void registerServiceTables()
{
    static std::once_flag once;
    std::call_once(once, doRegister);
}

bool createServiceTables(Connection &c)
{
    registerServiceTables();
    for (const char *name : kTables) {
        const TableDef *t = Catalogue::instance().table(QString::fromLatin1(name));
        if (!t || !Catalogue::createTable(c, *t, QString::fromLatin1(Session::kSystemSchema)))
            return false;
    }
    return true;
}

} // namespace kita
