#pragma once

#include "fees/calcbbelege_columns.h"
#include "util/money.h"

#include <QString>
#include <QStringList>

namespace kita::cashfile {

// Writes a payer's number and object number (of the first, second or third payer) into the
// month voucher and the agreement voucher and into every row of the voucher in the run's
// cursor; false when a store refused the change.
bool setVoucherPayerNumbers(const FeeCursorName &cursorName, Payer payer, qint64 fadnr, qint64 objnr,
                            qint64 bgnr, qint64 bvnr, qint64 belegnr);
// An address's external number and the numeric value of its external parameter (the object
// number); false when the address cannot be read.
bool readAddressNumbers(qint64 adrnr, qint64 &extadrnr, qint64 &objnr);
// Stores a number and object number in the address.
bool writeAddressNumbers(qint64 adrnr, qint64 extadrnr, qint64 objnr);

// Left-aligned in exactly width characters: cut or filled with blanks.
QString fixLeft(const QString &text, int width);
// Right-aligned in exactly width characters, filled with fill on the left; a longer
// value keeps its last characters (the low digits of a number).
QString fixRight(const QString &text, int width, QChar fill = u' ');
// A number zero-filled to width digits (its low digits when longer).
QString zeros(qint64 n, int width);
// The absolute amount in cents.
qint64 cents(Money amount);
// The absolute amount with two decimals and the given decimal sign ("120.00", "12,50").
QString decimal(Money amount, QChar sign);

} // namespace kita::cashfile
