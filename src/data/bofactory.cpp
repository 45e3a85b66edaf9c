#include "data/bofactory.h"

#include "data/catalogue.h"
#include "data/clientschema.h"
#include "util/hookregistry.h"
#include "util/messages.h"

namespace kita {

void BoFactory::add(const QString &className, const QString &dataId, Maker make)
{
    const QString name = className.trimmed().toLower();
    m_byName.insert(name, std::move(make));
    if (!dataId.trimmed().isEmpty())
        m_nameOfId.insert(dataId.trimmed().toLower(), name);
}

bool BoFactory::contains(const QString &className) const
{
    return m_byName.contains(className.trimmed().toLower());
}

std::unique_ptr<xbo> BoFactory::create(const QString &nameOrId) const
{
    const QString key = nameOrId.trimmed().toLower();
    if (auto it = m_byName.constFind(key); it != m_byName.cend())
        return (*it)();
    if (auto it = m_nameOfId.constFind(key); it != m_nameOfId.cend())
        return m_byName.value(*it)();
    if (key.size() == 2)
        return catalogueBo(key, false);
    // "bo" + table name: the catalogue's object of the table's data id.
    if (key.startsWith(u"bo")) {
        const QString table = key.mid(2);
        registerClientSchema();
        const Catalogue &cat = Catalogue::instance();
        for (const QString &id : cat.dataIds())
            if (const DataIdDef *d = cat.dataId(id); d && d->table == table)
                return catalogueBo(d->id, false);
    }
    return nullptr;
}

std::unique_ptr<xbo> BoFactory::catalogueBo(const QString &dataId, bool lreport)
{
    const Catalogue &cat = Catalogue::instance();
    const DataIdDef *d = cat.dataId(dataId);
    // The client tables are known once any client was opened or updated; a form opened
    // before that (or a start that needed no update) registers them here.
    if (!d) {
        registerClientSchema();
        d = cat.dataId(dataId);
    }
    const TableDef *t = d ? cat.table(d->table) : nullptr;
    if (!t) {
        if (lreport)
            MsgErr(QStringLiteral("Die Datendefinition \"%1\" ist nicht bekannt.").arg(dataId));
        return nullptr;
    }
    auto bo = std::make_unique<xbo>();
    bo->cprimarytable = t->name;
    bo->ckeyfield = t->keyField;
    bo->cpath = d->pathMacro;
    bo->cdsid = d->id;
    bo->cmode = d->server ? QStringLiteral("o") : QStringLiteral("f");
    return bo;
}

// The business objects the program registered are state of the running program, like the
// modules' hooks: saved and put back with them (ScopedHooks), so that an object one test
// registers in place of the program's does not stay for the next.
BoFactory &boFactory()
{
    static BoFactory f;
    struct Saved
    {
        QHash<QString, BoFactory::Maker> byName;
        QHash<QString, QString> nameOfId;
    };
    static RegistryState<Saved> state(
        QStringLiteral("businessobjects"),
        [] {
            return Saved{f.m_byName, f.m_nameOfId};
        },
        [](const Saved &s) {
            f.m_byName = s.byName;
            f.m_nameOfId = s.nameOfId;
        });
    return f;
}

} // namespace kita
