#pragma once

#include "fees/feertf.h"

#include <QString>

namespace kita {

// What a payment paragraph of a fee notice or invoice needs besides the pay kind: the
// payer's row (bankname, iban, bic, kontoinh, adrtitel, vorname, name, mandref), the
// facility's first bank account, the client's creditor id and the client's texts on
// the due date of direct debits and on the payment method ("[...]" marks bold text).
struct PaymentInfoData
{
    FeePrintRow payer;
    QString facilityBank;
    QString facilityIban; // as it is to be shown (blocks of four)
    QString facilityBic;
    QString creditorId;
    QString dueText;
    QString methodText;
};

// The keys of the client's texts on the due date and the payment method, with a variant
// appended trimmed.
QString paymentDueTextKey(const QString &variant = {});
QString paymentMethodTextKey(const QString &variant = {});

// The payment paragraph for the pay kind: "L" direct debit, "U" transfer, "B" cash, any
// other the client's payment-method text. options is a text ("SHORT" exactly for the
// short form of a direct debit; "MASKBV" in it masks the bank data) or any other value,
// true masking the bank data.
QString getZahlungsInfo(const QString &payKind, const Value &options, const PaymentInfoData &data);
QString getZahlungsInfoHTML(const QString &payKind, const Value &options, const PaymentInfoData &data);

} // namespace kita
