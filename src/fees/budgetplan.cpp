/*
 * Adds up a year's fee income by letting the billing calculation determine each month of each
 * scheme. getjahresbeitraege() fixes the range and the column count, empties the tables, reads the
 * schemes and then the fee types, whose number sizes the tables. getbeitraegeofschema() walks the
 * months and takebeitraege() adds each result to the same tables, so several schemes accumulate.
 * setsummen() comes last, when all months are in. A failed read at any stage empties the tables
 * again.
 */
#include "fees/budgetplan.h"

#include "data/datareader.h"
#include "data/readoutcome.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "ui/statuscontrol.h"

namespace kita {

namespace {

// At least one column, so that the first element exists even for a count of 0.
QList<Money> zeros(int n)
{
    return QList<Money>(qMax(n, 1));
}

} // namespace

bohaushaltsplan::bohaushaltsplan() : oCalcBeitrag(std::make_unique<bocalcbbelege>()) {}

// Defined here because the header only declares bocalcbbelege, and unique_ptr needs the complete
// type to delete it.
bohaushaltsplan::~bohaushaltsplan() = default;

bool bohaushaltsplan::getjahresbeitraege(int year, qint64 filterNr, const QString &filterType,
                                         const QString &mode, qint64 scheme)
{
    cabrmode = mode.trimmed().isEmpty() ? QStringLiteral("B") : mode.trimmed().toUpper();
    // Must be set before initarrays(), which sizes the rows by it. For 2024, mode "B" covers 1
    // September 2024 to 31 August 2025 in columns 1 to 12 with totals in 13; mode "V" runs to 31
    // December 2025, 16 months with totals in 17.
    nsumidx = cabrmode == u"V" ? 17 : 13;
    ngrunr = filterType == u"G" ? filterNr : 0;
    nmbnr = filterType == u"B" ? filterNr : 0;
    if (cabrmode == u"K") {
        dvon = QDate(year, 1, 1);
        dbis = QDate(year, 12, 31);
    } else {
        dvon = QDate(year, 9, 1);
        dbis = cabrmode == u"V" ? QDate(year + 1, 12, 31) : QDate(year + 1, 8, 31);
    }
    cfehler.clear();
    initarrays();
    const std::optional<bool> schemes = readbeitragsschemen(scheme);
    // Fee types are read only when there is a scheme. A failed scheme read also gives false here
    // and is caught by the test on schemes below.
    const std::optional<bool> types = schemes.value_or(false) ? setbartarray() : std::optional<bool>(false);
    if (!schemes || !types) {
        // No figures stand beside a read that failed: they would be taken for a year of no fees.
        initarrays();
        m_schemes.clear();
        return false;
    }
    // No scheme or no fee type is a valid answer: the call returns true and the tables keep their
    // zeros.
    if (*schemes && *types) {
        for (const Scheme &s : std::as_const(m_schemes))
            if (!getbeitraegeofschema(s.bsmanr, s.monate)) {
                // Drops the months and schemes already added as well, since a partial year would
                // look like a complete one.
                initarrays();
                m_schemes.clear();
                return false;
            }
        setsummen();
    }
    m_schemes.clear();
    return true;
}

std::optional<bool> bohaushaltsplan::readbeitragsschemen(qint64 scheme)
{
    m_schemes.clear();
    QueryResult r;
    // A scheme asked for by number is taken whatever its rhythm; the limit to 'M' holds only for
    // the full list.
    const bool one = scheme > 0;
    const ReadOutcome read = readDataRows(
        QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"), QStringLiteral("s.bsmanr, s.monate, s.bez"),
        one ? QStringLiteral("s.bsmanr = ?") : QStringLiteral("s.rhythmus = 'M'"),
        one ? Params{Value(scheme)} : Params{}, QStringLiteral("s.bsmanr"), r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return false;
    for (int i = 0; i < r.rows.size(); ++i)
        m_schemes << Scheme{r.value(i, QStringLiteral("bsmanr")).toInt(),
                            r.value(i, QStringLiteral("monate")).toString().trimmed(),
                            r.value(i, QStringLiteral("bez")).toString().trimmed()};
    return !m_schemes.isEmpty();
}

std::optional<bool> bohaushaltsplan::setbartarray()
{
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ba"),
                     QStringLiteral("%d\\beitrart t JOIN %d\\bartbetr s ON s.bartnr = t.bartnr"),
                     QStringLiteral("DISTINCT t.bartnr, t.bez, t.kostenst"));
    // A fee type can have several amount sets within the year; DISTINCT above keeps it to one row,
    // as all selected columns come from the fee type.
    dr.addwherevalidondate(QStringLiteral("s.gueltigvon"), QStringLiteral("s.gueltigbis"), dvon, Value(dbis));
    dr.setorder(QStringLiteral("t.bartnr"));
    QueryResult r;
    if (!dr.readrows(r))
        return std::nullopt;
    if (r.rows.isEmpty())
        return false;
    m_bart.clear();
    for (int i = 0; i < r.rows.size(); ++i)
        m_bart << QStringList{QString::number(r.value(i, QStringLiteral("bartnr")).toInt()),
                              r.value(i, QStringLiteral("bez")).toString().trimmed(),
                              r.value(i, QStringLiteral("kostenst")).toString().trimmed()};
    // The youth-office row is the last one counted in nbartcount, so loops over real fee types
    // stop before nbartcount.
    m_bart << QStringList{QStringLiteral("JA"), QStringLiteral("davon JA-Anteile"), QString()};
    nbartcount = int(m_bart.size());
    // Fee types, youth office, areas, then the total. With 5 fee types nbartcount is 6, the areas
    // take rows 7 to 10 and the total is row 11.
    nsumrow = nbartcount + nbbereichcount + 1;
    m_bet = QList<QList<Money>>(nsumrow, zeros(nsumidx));
    m_gew = QList<QList<Money>>(4, zeros(nsumidx));
    m_ges = zeros(nsumidx);
    return true;
}

bool bohaushaltsplan::getbeitraegeofschema(qint64 scheme, const QString &months)
{
    bocalcbbelege &calc = *oCalcBeitrag;
    calc.parameters.ngrunr = ngrunr;
    calc.parameters.nmbnr = nmbnr;
    setStatusBarText(QStringLiteral("Elternbeiträge ermitteln: Daten werden eingelesen..."));
    // The last day of the first month: 1 September plus one month less one day is 30 September.
    QDate ref = QDate(dvon.year(), dvon.month(), 1).addMonths(1).addDays(-1);
    for (int m = 1; m < nsumidx; ++m) {
        setStatusBarText(QString::number(m) + QStringLiteral(" Monate verarbeitet"));
        // An eleven-month scheme has no fees in August.
        if (!(months == u"E" && ref.month() == 8)) {
            calc.parameters.czahlart.clear();
            calc.parameters.dbeitragdate = ref;
            bool found = false;
            {
                // The determination notes a failure in creadfailure; the plan's caller tells it.
                ReadFailuresToldByCaller told;
                found = calc.getbeitragsdaten(scheme, ref, false, true);
            }
            // Nothing found and no failure noted means a month without fees; its column simply
            // gets nothing.
            if (found) {
                takebeitraege(m);
            } else if (!calc.creadfailure.isEmpty()) {
                // A month not read is no month without fees.
                cfehler = QStringLiteral("Die Elternbeiträge für %1 konnten nicht ermittelt werden: %2.")
                              .arg(ref.toString(QStringLiteral("MM/yyyy")), calc.creadfailure);
                setStatusBarText(QString());
                return false;
            }
        }
        // Goes to the next month's end by way of the first of the month, so month lengths do not
        // matter: 30 September becomes 1 September, then 1 November, then 31 October. It also runs
        // for a skipped August, keeping date and column in step.
        ref = QDate(ref.year(), ref.month(), 1).addMonths(2).addDays(-1);
    }
    setStatusBarText(QString());
    return true;
}

void bohaushaltsplan::add(int row, int column, Money amount)
{
    // A row outside the table is dropped silently. The column is not checked and must be a month
    // column, 1 to nsumidx - 1, because the row total is added up right here.
    if (row < 1 || row > m_bet.size())
        return;
    m_bet[row - 1][column - 1] += amount;
    m_bet[row - 1][nsumidx - 1] += amount;
}

// Adds the calculation's current sums to one month. The tables must have been sized by
// setbartarray(), as four weighting rows are written without a check.
void bohaushaltsplan::takebeitraege(int month)
{
    const bocalcbbelege &calc = *oCalcBeitrag;
    if (calc.obarten)
        for (const bobarten::FeeType &t : calc.obarten->feeTypes()) {
            if (t.sum.isZero())
                continue;
            const QString nr = QString::number(t.bartnr);
            for (int row = 1; row < nbartcount; ++row)
                if (m_bart.at(row - 1).value(0) == nr) {
                    add(row, month, t.sum);
                    break;
                }
            const QString area = t.bbereich.trimmed().toUpper();
            // Areas B, V and S take the first three area rows; any other value, including an empty
            // one, goes to the fourth. With nbartcount 6, area V lands in row 8. The amount is the
            // one already added to the fee-type row.
            const int offset = area == u"B" ? 1 : area == u"V" ? 2 : area == u"S" ? 3 : 4;
            add(nbartcount + offset, month, t.sum);
        }
    add(nbartcount, month, calc.totals.njagesamtbetrag);
    // The order here fixes what rows 1 to 4 of agewbet() mean.
    const Money weights[] = {calc.totals.nbetu3kinder, calc.totals.nbetregelkinder,
                             calc.totals.nbetschulkinder, calc.totals.nbetvorschulkinder};
    for (int i = 0; i < 4; ++i)
        m_gew[i][month - 1] += weights[i];
}

void bohaushaltsplan::initarrays()
{
    nbartcount = 0;
    // Leaves one blank row in each table, so the accessors and setsummen() also work before any
    // fee type is read.
    nsumrow = 1;
    ngesamtbetrag = Money();
    m_bart = {QStringList{QString(), QString(), QString()}};
    m_bet = {zeros(nsumidx)};
    m_gew = {zeros(nsumidx)};
    m_ges = zeros(nsumidx);
}

void bohaushaltsplan::setsummen()
{
    for (int c = 1; c <= nsumidx; ++c) {
        Money sum;
        // Only the fee-type rows are summed. The youth-office row is a share of them and the area
        // rows show the same money again: fee types of 100 and 50 with a youth-office share of 30
        // total 150.
        for (int row = 1; row < nbartcount; ++row)
            sum += m_bet.at(row - 1).at(c - 1);
        m_bet[nsumrow - 1][c - 1] = sum;
        m_ges[c - 1] = sum;
    }
    ngesamtbetrag = m_ges.at(nsumidx - 1);
    // Unlike the fee rows, the weighting rows get only month values while adding, so their totals
    // are formed here.
    for (auto &row : m_gew) {
        Money total;
        for (int c = 1; c < nsumidx; ++c)
            total += row.at(c - 1);
        row[nsumidx - 1] = total;
    }
}

} // namespace kita
