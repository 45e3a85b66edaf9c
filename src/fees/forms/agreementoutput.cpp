/*
 * Turns a voucher's payer shares, an agreement's monthly vouchers and the editor's positions into
 * plain text and shows it in a message or a protocol, changing none of them.
 */
#include "fees/forms/agreementoutput.h"

#include "data/datareader.h"
#include "data/record.h"
#include "fees/bokindbetr.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/prompter.h"

#include <QStringList>

namespace kita {

void agreementoutput::showpayershares(const Record &voucher, const std::function<QString(int)> &payername)
{
    QStringList lines;
    // Each prefix gives two field names, such as bznr and bzbetrag. The order must match the payer
    // numbers 1 to 3 that payername expects.
    const char *const who[3] = {"bz", "abz", "wbz"};
    for (int i = 0; i < 3; ++i) {
        const QString p = QString::fromLatin1(who[i]);
        const qint64 adr = voucher.value(p + QStringLiteral("nr")).toInt();
        const Money amount = voucher.value(p + QStringLiteral("betrag")).toMoney();
        // A payer is listed only with a positive number and an amount that is not zero at two
        // decimals: 0.004 is left out.
        if (adr <= 0 || amount.rounded(2).isZero())
            continue;
        lines << payername(i + 1) + QStringLiteral(": ") + YToDMES(Value(amount));
    }
    if (!lines.isEmpty())
        MsgInfo(QStringLiteral("Beitragsaufteilung:\n") + lines.join(u'\n'));
}

// The number is matched against bvnr, so it must be the agreement's. Without rows or after a
// failed read the protocol opens with empty text.
void agreementoutput::showmonthlyvouchers(const Value &bgnr)
{
    QueryResult r;
    QStringList lines;
    if (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.*"),
                     QStringLiteral("b.bvnr = ?"), {bgnr}, QStringLiteral("b.gueltigvon"),
                     r) == ReadOutcome::Rows) {
        QStringList head;
        for (const ColumnInfo &c : r.columns)
            head << c.name;
        lines << head.join(u'\t');
        for (const auto &row : r.rows) {
            QStringList cells;
            for (const Value &v : row)
                cells << v.toString();
            lines << cells.join(u'\t');
        }
    }
    prompter().showProtocolText(QStringLiteral("Monatsbelege"), lines.join(u'\n'));
}

void agreementoutput::showpositions(const bokindbetr &voucher)
{
    prompter().showProtocolText(QStringLiteral("Beitragspositionen"), voucher.dumpbelegpositionen());
}

} // namespace kita
