#include "fees/feeinvoicertf.h"

#include "data/odbc.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/moneytext.h"
#include "util/strings.h"

namespace kita {

namespace {

QString rtfText(const QString &text)
{
    return fsRTFPlain(Value(text.trimmed()));
}

} // namespace

QString getRechnungsBlock(qint64 rbNr, bool withoutFrame, const QString &sumText)
{
    Connection *c = tableConnection(QStringLiteral("rechnpos"));
    QueryResult res;
    if (c) {
        Params p{Value(rbNr)};
        const QString f = serverClientFilter(QStringLiteral("rechnpos"), p);
        if (!c->query(QStringLiteral("SELECT postext, menge, betrag FROM ") +
                          tableRef(QStringLiteral("rechnpos")) + QStringLiteral(" WHERE rbnr = ?") + f +
                          QStringLiteral(" ORDER BY rpnr"),
                      p, res))
            res = QueryResult();
    }
    QList<QStringList> lines;
    Money sum;
    for (int i = 0; i < res.size(); ++i) {
        lines.append(feeGridLine(res.value(i, QStringLiteral("postext")),
                                 res.value(i, QStringLiteral("menge")),
                                 res.value(i, QStringLiteral("betrag")), false));
        sum += res.value(i, QStringLiteral("betrag")).toMoney();
    }
    const QString label = !sumText.trimmed().isEmpty() ? rtfText(sumText)
                          : sum > Money()              ? QStringLiteral("Zu zahlender Betrag")
                                                       : QStringLiteral("Gesamtbetrag");
    return feeGridTable(lines, label, fsRTF(Value(YToDMES(Value(sum), QString(), true))), withoutFrame);
}

QString getRechnungsBetraege(qint64 reNr, const QString &invoiceNo, int linesFirstPage, int linesNextPages,
                             const FeeTableOptions &opt, const QString &headingParts)
{
    Connection *c = tableConnection(QStringLiteral("rechnblk"));
    if (!c)
        return {};
    Params p;
    const QString kf = serverClientFilter(QStringLiteral("kind"), p, QStringLiteral("k"));
    p.append(Value(reNr));
    const QString bf = serverClientFilter(QStringLiteral("rechnblk"), p, QStringLiteral("b"));
    QueryResult res;
    if (!c->query(QStringLiteral("SELECT b.rbnr, b.bjahr, b.bmonat, b.blkbetrag, b.az, k.name, k.vorname, "
                                 "k.gebdatum FROM ") +
                      tableRef(QStringLiteral("rechnblk")) + QStringLiteral(" b LEFT JOIN ") +
                      tableRef(QStringLiteral("kind")) + QStringLiteral(" k ON k.kindnr = b.kindnr") + kf +
                      QStringLiteral(" WHERE b.renr = ?") + bf + QStringLiteral(" ORDER BY b.rbnr"),
                  p, res) ||
        res.isEmpty())
        return {};
    const QString parts = headingParts.toUpper();
    const bool several = res.size() > 1;
    QString s;
    int budget = linesFirstPage;
    int used = 0;
    Money total;
    for (int i = 0; i < res.size(); ++i) {
        const auto v = [&](const char *f) { return res.value(i, QString::fromLatin1(f)); };
        const QString table =
            getRechnungsBlock(v("rbnr").toInt(), opt.withoutFrame,
                              several ? QStringLiteral("Betrag") : QStringLiteral("Zu zahlender Betrag"));
        const int rows = rtfTableRows(table);
        if (used + rows + 1 > budget) {
            s += invoicePageBreak(invoiceNo);
            budget = linesNextPages;
            used = 0;
        }
        used += rows + 2;
        QString heading;
        if (parts.contains(QStringLiteral("KN"))) {
            QString name =
                (typetostr(v("vorname")).trimmed() + u' ' + typetostr(v("name")).trimmed()).trimmed();
            if (parts.contains(QStringLiteral("GD")) && v("gebdatum").toDate().isValid())
                name += QStringLiteral(", (geb. ") + fd4(v("gebdatum").toDate()) + u')';
            heading += QStringLiteral("\\b ") + rtfText(name) + QStringLiteral("\\b0 ");
        }
        if (parts.contains(QStringLiteral("AZ")) && !typetostr(v("az")).trimmed().isEmpty())
            heading += QStringLiteral(" (AZ: ") + rtfText(typetostr(v("az"))) + u')';
        if (parts.contains(QStringLiteral("ZR")))
            heading += QStringLiteral(" - ") + fsRTF(Value(cnmonat(int(v("bmonat").toInt())))) + u' ' +
                       QString::number(v("bjahr").toInt());
        s += QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\fs20 ") + heading + QStringLiteral("\\par") +
             table;
        total += v("blkbetrag").toMoney();
    }
    if (several)
        s += QStringLiteral("\\par\\pard\\nowidctlpar\\sb120\\par") +
             getExtBeitragsTabelleSumme(Value(total), {opt.zeroAmounts, opt.withoutFrame}, QString());
    return s;
}

} // namespace kita
