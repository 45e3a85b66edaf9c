#pragma once

#include "util/value.h"

#include <QString>
#include <functional>

namespace kita {

class Record;
class bokindbetr;

// What the fee agreement editor puts out besides its controls: the payers' shares of a
// voucher in a message, and the protocols behind its captions (the monthly vouchers of
// an agreement, the positions as the editor holds them).
class agreementoutput
{
public:
    // The shares of the main and the further payers; payername(n) names payer n (1 main,
    // 2 second, 3 third). Nothing when none has a share.
    static void showpayershares(const Record &voucher, const std::function<QString(int)> &payername);
    // Every field of the agreement's monthly vouchers, a voucher a line.
    static void showmonthlyvouchers(const Value &bgnr);
    static void showpositions(const bokindbetr &voucher);
};

} // namespace kita
