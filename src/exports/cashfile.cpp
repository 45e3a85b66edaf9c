/*
 * Carries payer and object numbers between the address table, the voucher table and the run's
 * cursor, and formats numbers and amounts as fixed-width or decimal text. The database functions
 * fetch the connection of the table they touch, let serverClientFilter extend both the statement
 * and its parameters, and report a failure as false. The text helpers build on one another: zeros
 * pads through fixRight, and decimal takes its unsigned amount from cents.
 */
#include "exports/cashfile.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"

namespace kita::cashfile {

// The stored vouchers are updated first and the cursor last, so a refused update leaves the
// cursor's rows as they were.
bool setVoucherPayerNumbers(const FeeCursorName &cursorName, Payer payer, qint64 fadnr, qint64 objnr,
                            qint64 bgnr, qint64 bvnr, qint64 belegnr)
{
    const std::optional<BabCol> fadcol = payerColumn(payer, PayerCol::FadNr),
                                objcol = payerColumn(payer, PayerCol::ObjNr);
    if (!fadcol || !objcol)
        return false;
    // The voucher tables name these columns as the cursor does.
    const QString sets =
        babColumnName(*fadcol) + QStringLiteral(" = ?, ") + babColumnName(*objcol) + QStringLiteral(" = ?");
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return false;
    // Both vouchers are rows of bbeleg found by bgnr. A key of 0 or less names no voucher and is
    // skipped without counting as a failure.
    for (qint64 key : {bgnr, bvnr}) {
        if (key <= 0)
            continue;
        // The values follow the order of the question marks: the two SET values, then the key; the
        // filter's own come last.
        Params p{Value(fadnr), Value(objnr), Value(key)};
        const QString f = serverClientFilter(QStringLiteral("bbeleg"), p);
        if (!c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bbeleg")) +
                         QStringLiteral(" SET ") + sets + QStringLiteral(" WHERE bgnr = ?") + f,
                     p))
            return false;
    }
    Session *s = currentSession();
    return s && s->isOpen() &&
           cursorName.setOnVoucher(s->connection(), belegnr,
                                   {{*fadcol, Value(fadnr)}, {*objcol, Value(objnr)}});
}

bool readAddressNumbers(qint64 adrnr, qint64 &extadrnr, qint64 &objnr)
{
    // Zeroed before the first check, so a caller sees 0 and 0 after a failure.
    extadrnr = objnr = 0;
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (adrnr <= 0 || !c)
        return false;
    Params p{Value(adrnr)};
    const QString f = serverClientFilter(QStringLiteral("adressen"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT extadrnr, extadrpar FROM ") + tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" WHERE adrnr = ?") + f,
                  p, r) ||
        r.isEmpty())
        return false;
    extadrnr = r.value(0, QStringLiteral("extadrnr")).toInt();
    // The column holds text: " 42 " gives 42, and text that is no number gives 0.
    objnr = r.value(0, QStringLiteral("extadrpar")).toString().trimmed().toLongLong();
    return true;
}

bool writeAddressNumbers(qint64 adrnr, qint64 extadrnr, qint64 objnr)
{
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (adrnr <= 0 || !c)
        return false;
    Params p{Value(extadrnr), Value(QString::number(objnr)), Value(adrnr)};
    const QString f = serverClientFilter(QStringLiteral("adressen"), p);
    return c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("adressen")) +
                       QStringLiteral(" SET extadrnr = ?, extadrpar = ? WHERE adrnr = ?") + f,
                   p);
}

QString fixLeft(const QString &text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

QString fixRight(const QString &text, int width, QChar fill)
{
    // With width 3, "12345" becomes "345", and "7" filled with "0" becomes "007".
    return text.size() > width ? text.right(width) : text.rightJustified(width, fill);
}

QString zeros(qint64 n, int width)
{
    // The minus sign is dropped before padding: -42 in width 5 gives "00042".
    return fixRight(QString::number(n < 0 ? -n : n), width, u'0');
}

qint64 cents(Money amount)
{
    const qint64 c = amount.cents();
    return c < 0 ? -c : c;
}

QString decimal(Money amount, QChar sign)
{
    const qint64 c = cents(amount);
    // The remainder is padded to two digits: 1205 cents give "12", the sign and "05", not "5".
    return QString::number(c / 100) + sign + QString::number(c % 100).rightJustified(2, u'0');
}

} // namespace kita::cashfile
