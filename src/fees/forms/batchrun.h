#pragma once

#include "fees/forms/feeforms.h"
#include "util/messages.h"

#include <QString>

namespace kita::detail {

// Runs a batch from its form: a failure is shown with the protocol so far; otherwise
// report() gives the result, shown as a message and with the protocol. True when it ran.
template <class Batch, class Report> bool runAndShowBatch(Batch &batch, const QString &head, Report report)
{
    if (!batch.run()) {
        MsgErr(batch.cerror);
        showBatchProtocol(batch, head, QString());
        return false;
    }
    const QString result = report();
    MsgInfo(result);
    showBatchProtocol(batch, head, result);
    return true;
}

} // namespace kita::detail
