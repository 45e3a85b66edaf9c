#include "app/feeprocedures.h"

#include "app/optiondefs.h"

#include <algorithm>

namespace kita {

namespace {

QList<FeeProcedureTraits> &rows()
{
    static QList<FeeProcedureTraits> all;
    return all;
}

QString normalised(const QString &key)
{
    return key.trimmed().toUpper();
}

const FeeProcedureTraits *find(const QString &key)
{
    const QString k = normalised(key);
    if (k.isEmpty())
        return nullptr;
    const auto it =
        std::find_if(rows().cbegin(), rows().cend(), [&](const FeeProcedureTraits &t) { return t.key == k; });
    return it == rows().cend() ? nullptr : &*it;
}

} // namespace

void registerProcedureTraits(FeeProcedureTraits traits)
{
    traits.key = normalised(traits.key);
    for (FeeProcedureTraits &t : rows())
        if (t.key == traits.key) {
            t = std::move(traits);
            return;
        }
    rows().append(std::move(traits));
}

void unregisterProcedureTraits(const QString &key)
{
    const QString k = normalised(key);
    rows().removeIf([&](const FeeProcedureTraits &t) { return t.key == k; });
}

const QList<FeeProcedureTraits> &procedureTraitsList()
{
    return rows();
}

bool FeeProcedureTraits::switchOn(ExportSwitch s) const
{
    if (s == &OptionDefs::objekt)
        return objects == WithObjects::SwitchOn;
    return switchesOn.contains(s);
}

const FeeProcedureTraits &procedureTraits(const QString &key)
{
    static const FeeProcedureTraits none;
    const FeeProcedureTraits *t = find(key);
    return t ? *t : none;
}

FeeProcedureTraits procedureTraits(const QString &key, const ProcedureVariant &variant)
{
    FeeProcedureTraits t = procedureTraits(key);
    if (t.variant)
        t.variant(t, variant);
    return t;
}

} // namespace kita
