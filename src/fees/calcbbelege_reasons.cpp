// Why a child in care in the billing month has no fee in the run: said in the run's
// protocol and, when nothing at all was found, in the message that says so.

#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "fees/calcbbelege.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/options.h"
#include "util/strings.h"

#include <QSet>

namespace kita {

namespace {

// Rows of a statement on the table where it is kept, with the active client's filter of
// the server added after the conditions; its columns are those rows declares.
template <typename Col>
bool readRows(const char *table, const char *alias, SelectedRows<Col> &rows, const QString &where,
              Params params, const QString &order)
{
    return rows.read([&](const QString &select, QueryResult &out) {
        const QString name = QString::fromLatin1(table);
        Connection *c = tableConnection(name);
        if (!c)
            return false;
        QString sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") + tableRef(name) + u' ' +
                      QString::fromLatin1(alias) + QStringLiteral(" WHERE ") + where;
        sql += serverClientFilter(name, params, QString::fromLatin1(alias));
        return c->query(sql + QStringLiteral(" ORDER BY ") + order, params, out);
    });
}

// The children in care in the month, and their agreements valid in it.
enum class ChildCol { kindnr, name, vorname, aufndat, count_ };
enum class AgreementCol { bgnr, bsmanr, bznr, count_ };
enum class VoucherCol { bgnr, count_ };

} // namespace

QStringList bocalcbbelege::getgruendeohnebeitrag()
{
    QStringList out;
    const QDate d = parameters.daktivdate;
    if (!d.isValid())
        return out;
    const QDate first(d.year(), d.month(), 1);
    const Value none = Value(QDate());
    QSet<qint64> billed;
    if (Connection *c = local(); c && ccursorname.exists(*c)) {
        BabRows r;
        if (c->query(QStringLiteral("SELECT DISTINCT kindnr FROM ") + ccursorname.table(), {}, r.m_rows))
            for (int i = 0; i < r.size(); ++i)
                billed.insert(r.value(i, BabCol::kindnr).toInt());
    }
    // The children in care in the month: also those taken in after the billing day, whom
    // the run leaves out for that.
    using K = ChildCol;
    using A = AgreementCol;
    SelectedRows<K> children({QStringLiteral("k.kindnr"), QStringLiteral("k.name"),
                              QStringLiteral("k.vorname"), QStringLiteral("k.aufndat")});
    if (!readRows(
            "kind", "k", children,
            QStringLiteral("k.status = '+' AND k.aufndat IS NOT NULL AND k.aufndat <> ? AND k.aufndat <= ? "
                           "AND (k.austrdat IS NULL OR k.austrdat = ? OR k.austrdat >= ?)"),
            {none, Value(first.addMonths(1).addDays(-1)), none, Value(first)},
            QStringLiteral("k.name, k.vorname, k.kindnr")))
        return out;
    const bool withoutScheme = opt::beitragsabrechnungohneschema();
    for (int i = 0; i < children.size(); ++i) {
        const qint64 kindnr = children.value(i, K::kindnr).toInt();
        if (billed.contains(kindnr))
            continue;
        const QString name = children.value(i, K::name).toString().trimmed() + u' ' +
                             children.value(i, K::vorname).toString().trimmed();
        // A child taken in after the billing day is left out of the run whatever its
        // agreement; its agreements are those from the admission on.
        const QDate admitted = children.value(i, K::aufndat).toDate();
        const bool later = admitted > d;
        const QDate from = later ? admitted : d;
        const QDate to = later ? first.addMonths(1).addDays(-1) : d;
        SelectedRows<A> agreements(
            {QStringLiteral("b.bgnr"), QStringLiteral("b.bsmanr"), QStringLiteral("b.bznr")});
        readRows(
            "bbeleg", "b", agreements,
            QStringLiteral("b.kindnr = ? AND b.btyp = 'V' AND (b.gueltigvon IS NULL OR b.gueltigvon = ? OR "
                           "b.gueltigvon <= ?) AND (b.gueltigbis IS NULL OR b.gueltigbis = ? OR "
                           "b.gueltigbis >= ?)"),
            {Value(kindnr), none, Value(to), none, Value(from)}, QStringLiteral("b.gueltigvon DESC, b.bgnr"));
        // The month's voucher of the scheme was billed by an earlier run.
        const auto billedMonth = [&](qint64 child, qint64 scheme) {
            SelectedRows<VoucherCol> v({QStringLiteral("b.bgnr")});
            QString where = QStringLiteral(
                "b.kindnr = ? AND b.btyp = 'B' AND b.bjahr = ? AND b.bmonat = ? AND b.bstatus IN ('A', 'T')");
            Params p{Value(child), Value(qint64(d.year())), Value(qint64(d.month()))};
            if (!withoutScheme) {
                where += QStringLiteral(" AND b.bsmanr = ?");
                p << Value(scheme);
            }
            return readRows("bbeleg", "b", v, where, p, QStringLiteral("b.bgnr")) && !v.isEmpty();
        };
        QString reason;
        if (later) {
            bool ours = agreements.isEmpty();
            for (int j = 0; j < agreements.size() && !ours; ++j)
                ours = withoutScheme || agreements.value(j, A::bsmanr).toInt() <= 0 ||
                       agreements.value(j, A::bsmanr).toInt() == parameters.nbeitragsschema;
            if (!ours)
                continue; // billed under another scheme
            reason = QStringLiteral("das Kind ist erst ab ") + fd4(admitted) + QStringLiteral(" aufgenommen");
        } else if (agreements.isEmpty()) {
            reason = QStringLiteral("keine Beitragsvereinbarung im Abrechnungsmonat");
        } else {
            int row = -1;
            for (int j = 0; j < agreements.size() && row < 0; ++j)
                if (withoutScheme || agreements.value(j, A::bsmanr).toInt() == parameters.nbeitragsschema)
                    row = j;
            if (row < 0 && agreements.value(0, A::bsmanr).toInt() > 0)
                continue; // billed under another scheme
            if (row < 0)
                reason = QStringLiteral("die Beitragsvereinbarung hat kein Beitragsschema");
            else if (agreements.value(row, A::bznr).toInt() <= 0)
                reason = QStringLiteral("die Beitragsvereinbarung hat keinen Beitragszahler");
            else if (billedMonth(kindnr, agreements.value(row, A::bsmanr).toInt()))
                reason = QStringLiteral("der Monat ist bereits abgerechnet");
            else
                reason = QStringLiteral("die Beitragsvereinbarung ergibt keinen Beitragsbetrag");
        }
        out << name + QStringLiteral(": ") + reason;
    }
    return out;
}

} // namespace kita
