/*
 * Builds two HTML tables as strings, one from a fee row and one from a grid of positions. Texts
 * pass through html() and amounts through money(), so data is escaped before it is joined with the
 * markup. No sums are calculated here: totals are read from the input as they stand.
 */
#include "fees/feehtml.h"

#include "util/moneytext.h"
#include "util/strings.h"

namespace kita {

namespace {

QString html(const QString &text)
{
    return text.toHtmlEscaped();
}

QString money(const Value &v, bool showNull = false)
{
    return html(YToDMES(v, QString(), showNull));
}

// Puts both cells in unescaped so that they can hold markup such as the bold total; callers must
// escape data first.
QString tr2(const QString &a, const QString &b)
{
    return QStringLiteral("<tr><td>") + a + QStringLiteral("</td><td>") + b + QStringLiteral("</td></tr>");
}

// Takes row and column counted from 1 and gives an empty Value outside the grid, so short rows or
// a missing sums row need no check by the callers.
Value cell(const QList<QList<Value>> &positions, int r, int c)
{
    if (r < 1 || r > positions.size() || c < 1 || c > positions[r - 1].size())
        return Value();
    return positions[r - 1][c - 1];
}

} // namespace

QString getBeitragsTabelleHTML(const FeePrintRow &r, const FeeTableOptions &opt)
{
    QString s = QStringLiteral("<table>");
    // The first position is printed even when its amount is zero; positions 2 to 10 only when
    // theirs is not.
    s += tr2(html(typetostr(r["text1"]).trimmed()), money(r["betrag1"], opt.zeroAmounts));
    for (int n = 2; n <= 10; ++n) {
        const Value amount = r[QStringLiteral("betrag%1").arg(n)];
        if (amount.toMoney() != Money())
            s += tr2(html(typetostr(r[QStringLiteral("text%1").arg(n)]).trimmed()), money(amount));
    }
    // The minus sign is only put in front of the printed text, and the total below is not reduced
    // by this share.
    if (r["sumjabetr"].toMoney() > Money())
        s += tr2(QStringLiteral("Kostenübernahme Jugendamt"), QStringLiteral("-") + money(r["sumjabetr"]));
    s += tr2(QStringLiteral("<b>Zu zahlender Betrag</b>"),
             QStringLiteral("<b>") + money(r["sumbzbetr"], opt.zeroAmounts) + QStringLiteral("</b>"));
    return s + QStringLiteral("</table>");
}

QString getPositionsTabelleHTML(const QList<QList<Value>> &positions, int lines)
{
    bool shown[3] = {false, false, false}; // second payer, third payer, youth office
    for (int r = 1; r <= lines; ++r) {
        for (int k = 0; k < 3; ++k) {
            // Tests the positions and not the sums row, so shares of 10 and -10 still show their
            // column although they add up to zero.
            if (cell(positions, r, 6 + k).toMoney() != Money())
                shown[k] = true;
        }
    }
    // Closes one cell and opens the next, so each row must begin with an open cell and end by
    // closing the last one.
    const QString next = QStringLiteral("</td><td align=right>");
    QString s = QStringLiteral("<table border=1><tr><td>Position") + next + QStringLiteral("Menge") + next +
                QStringLiteral("Einzelpreis") + next + QStringLiteral("Anteil BZ");
    const char *shareNames[3] = {"Anteil ABZ", "Anteil WBZ", "Anteil JA"};
    for (int k = 0; k < 3; ++k) {
        if (shown[k])
            s += next + QString::fromLatin1(shareNames[k]);
    }
    s += next + QStringLiteral("Gesamtpreis</td></tr>");
    for (int r = 1; r <= lines; ++r) {
        // Skips rows whose key is missing, zero or negative.
        if (cell(positions, r, 1).toDouble() <= 0)
            continue;
        s += QStringLiteral("<tr><td>") + html(typetostr(cell(positions, r, 2)).trimmed()) + next +
             html(YToC(cell(positions, r, 3))) + next + money(cell(positions, r, 4)) + next +
             money(cell(positions, r, 5));
        for (int k = 0; k < 3; ++k) {
            if (shown[k])
                s += next + money(cell(positions, r, 6 + k));
        }
        s += next + money(cell(positions, r, 9)) + QStringLiteral("</td></tr>");
    }
    const QString nextBold = QStringLiteral("</b></td><td align=right><b>");
    // Three separators in a row leave the quantity and unit amount cells empty, which puts the
    // first sum under the main payer's column.
    s += QStringLiteral("<tr><td><b>Summe") + nextBold + nextBold + nextBold +
         money(cell(positions, lines + 1, 5));
    for (int k = 0; k < 3; ++k) {
        if (shown[k])
            s += nextBold + money(cell(positions, lines + 1, 6 + k));
    }
    s += nextBold + money(cell(positions, lines + 1, 9)) + QStringLiteral("</b></td></tr>");
    return s + QStringLiteral("</table>");
}

} // namespace kita
