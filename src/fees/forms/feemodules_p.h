#pragma once

#include "ui/editmodul.h"

#include <functional>
#include <memory>

namespace kita::detail {

// An edit module shown below its owner's record (an amount set below its fee type, a
// template below its schema): the host refills what goes with it each time it shows a
// record.
class DependentModule : public xeditmodul
{
public:
    explicit DependentModule(std::unique_ptr<xbo> bo) : xeditmodul(std::move(bo)) {}
    std::function<void()> afterinit;

protected:
    bool afterinitdataset() override
    {
        if (afterinit)
            afterinit();
        return xeditmodul::afterinitdataset();
    }
};

// An edit module whose record is stored first and then its dependent module's record
// under the key it got; a failed save of the dependent record leaves the owner saved.
class OwnerModule : public xeditmodul
{
public:
    OwnerModule(std::unique_ptr<xbo> bo, const QString &foreignField)
        : xeditmodul(std::move(bo)), m_foreignField(foreignField)
    {
    }
    xeditmodul *dependent = nullptr;
    // Runs with the owner's key once both records are stored.
    std::function<void(const Value &key)> afterstore;

protected:
    bool writedataset() override
    {
        if (!xeditmodul::writedataset())
            return false;
        const Value key = bo()->vkey;
        if (dependent) {
            dependent->ds().set(m_foreignField, key);
            dependent->bo()->vforeignkey = key;
            dependent->vforeignkey = key;
            if (!dependent->endedit(QStringLiteral("NOPROMPT")))
                return false;
        }
        if (afterstore)
            afterstore(key);
        return true;
    }

private:
    QString m_foreignField;
};

} // namespace kita::detail
