#pragma once

#include "util/hookregistry.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// What the fee screens need from the program above them.
struct FeesHooks
{
    // The clients the logged-in user may open.
    std::function<QList<qint64>()> openableClients;
    // Makes a client the active one of the application; false when it cannot be opened.
    std::function<bool(qint64 client)> activateClient;
    // The client's text of a contract-option key as stored, else its default wording
    // ("[...]" marks bold text).
    std::function<QString(const QString &key)> clientText;
    // The administrator's protocol of the fee changes of a month not yet billed for the
    // active client.
    std::function<void(int month, int year)> findFeeChanges;
    // Puts the active client's monthly vouchers back into their month, reporting the outcome.
    std::function<void()> repairMonthlyVouchers;

    template <class V> void visit(V &&v) const
    {
        v("openableClients", openableClients);
        v("activateClient", activateClient);
        v("clientText", clientText);
        v("findFeeChanges", findFeeChanges);
        v("repairMonthlyVouchers", repairMonthlyVouchers);
    }
};

FeesHooks &feesHooks();

} // namespace kita
