/*
 * Reads the change log of the current client for vouchers whose payer amount was edited and writes
 * an HTML table for those where agreement and billed voucher list different fee types. For each
 * logged voucher its counterpart is looked up, the agreement for a monthly voucher or the other
 * way round, and the fee types of both are copied into two arrays compared index by index. The row
 * list is refilled by each voucher read, so one side must be copied out before the other is
 * loaded. The free functions at the end open the log, run one finder per client and show the
 * result.
 */
#include "admin/feechangefinder.h"

#include "data/odbc.h"
#include "io/logfile.h"
#include "users/xmandant.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/moneytext.h"
#include "util/prompter.h"

#include <QHash>

namespace kita {

namespace {

// A missing connection and a failed query both give an empty result, so callers can't tell an
// error from no hits; the scan then treats the client or voucher as having nothing to report.
QueryResult rowsOf(const QString &table, const QString &sql, const Params &params = {})
{
    QueryResult r;
    Connection *c = tableConnection(table);
    if (!c || !c->query(sql, params, r))
        return QueryResult();
    return r;
}

// Names and position texts come from the data and go into HTML, where a < or & would otherwise be
// read as markup.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// Joins both name parts; the outer trim drops the blank left over when one of them is empty.
// Without a row the client id stands in.
QString clientName()
{
    const QString sysman = QStringLiteral("sysman");
    const QueryResult r = rowsOf(sysman,
                                 QStringLiteral("SELECT name, name2 FROM ") + tableRef(sysman) +
                                     QStringLiteral(" WHERE mannr = ?"),
                                 {Value(appContext().clientNumber())});
    if (r.isEmpty())
        return appContext().clientId();
    return (r.rows.first().value(0).toString().trimmed() + u' ' +
            r.rows.first().value(1).toString().trimmed())
        .trimmed();
}

// The fee payer amount's field label that the change log records for a voucher.
const QString kBzBetrag = QStringLiteral("<fc><fn>BZ-Betr");

} // namespace

xBeitragsDifferenzFinder::xBeitragsDifferenzFinder()
{
    // The fee types of the current client by number (setbartarray).
    const QString table = QStringLiteral("beitrart");
    Params p;
    // Built in a statement of its own, before the query: the filter gets p to add its values to,
    // and as an argument beside p the order of evaluation would not be fixed.
    const QString filter = serverClientFilter(table, p);
    for (const QList<Value> &row : rowsOf(table,
                                          QStringLiteral("SELECT bartnr, bez FROM ") + tableRef(table) +
                                              QStringLiteral(" WHERE 1 = 1") + filter,
                                          p)
                                       .rows) {
        // The two lists run in parallel: index i in one belongs to index i in the other, so they
        // may only grow together.
        m_bartnr << row.value(0).toString();
        m_bartbez << row.value(1).toString().trimmed();
    }
}

// Compares numbers as text and gives an empty label for a number the client has no fee type for.
QString xBeitragsDifferenzFinder::getbartbez(const QString &bartnr) const
{
    const qsizetype i = m_bartnr.indexOf(bartnr);
    return i < 0 ? QString() : m_bartbez.at(i);
}

void xBeitragsDifferenzFinder::getBeitragsAenderungen(xlogfile &oLog, int nMonat, int nJahr)
{
    // Zero or negative input falls back to July 2022, the same defaults openProtocol uses, so the
    // file name and the month checked agree.
    nmonat = nMonat > 0 ? nMonat : 7;
    njahr = nJahr > 0 ? nJahr : 2022;
    nchanges = 0;
    const QString name = clientName();
    prompter().statusOpen(QStringLiteral("Beitragsüberprüfung für ") + name, QString());
    oLog.add(QStringLiteral("<hr><h2>Positionsänderungen für  ") + esc(name) + QStringLiteral("</h2>"));
    if (!readBeitragsAnderungenAusLogFile()) {
        oLog.add(QStringLiteral("<p>Keine relevanten Beitragsänderungen im überprüften Zeitraum</p>"));
        prompter().statusClose();
        return;
    }
    // No voucher has this number, so the first entry is never taken for a repeat.
    qint64 previous = -1;
    for (const Entry &entry : std::as_const(m_entries)) {
        // Must come before the entry is copied in, because reset also clears cloginfo.
        reset();
        cloginfo = entry.loginfo;
        nbelegnr = entry.belegnr;
        // Entries come newest first per voucher: each voucher once, under its newest.
        if (nbelegnr == previous)
            continue;
        previous = nbelegnr;
        // False when either side could not be loaded; such a voucher is left out of the protocol
        // and of the count.
        if (getBelegAndVorlage(oLog))
            writePositionsDiff(oLog);
    }
    // Counts vouchers with at least one difference, not the single positions that differ.
    oLog.add(QStringLiteral("<p>") + QString::number(nchanges) +
             QStringLiteral(" Beitragsänderungen im überprüften Zeitraum</p>"));
    prompter().statusClose();
}

// Fills the entry list and returns false when no logged change qualifies. The date bound is the
// midnight that begins 27 July 2022 and doesn't depend on the month under check. The sort keeps a
// voucher's changes together, which the caller's test for repeats relies on.
bool xBeitragsDifferenzFinder::readBeitragsAnderungenAusLogFile()
{
    m_entries.clear();
    const QString chlog = QStringLiteral("chlog");
    const QueryResult r =
        rowsOf(chlog,
               QStringLiteral("SELECT refkey, value, anldat, anluser FROM ") + tableRef(chlog) +
                   QStringLiteral(" WHERE anldat > ? AND mnr = ? ORDER BY ref2key, refkey, idnr DESC"),
               {Value(QDateTime(QDate(2022, 7, 27), QTime(0, 0))), Value(appContext().clientNumber())});
    QHash<qint64, QString> users;
    const QString sysuse = QStringLiteral("sysuse");
    for (const QList<Value> &row :
         rowsOf(sysuse, QStringLiteral("SELECT usernr, name FROM ") + tableRef(sysuse)).rows)
        users.insert(row.value(0).toInt(), row.value(1).toString().trimmed());
    for (const QList<Value> &row : r.rows) {
        const QString refkey = row.value(0).toString().trimmed();
        // Keeps only records with a voucher key and the payer amount as the first field in the
        // logged value. A refkey of "bg4711" passes and yields voucher 4711 once the two letters
        // are cut off.
        if (!refkey.startsWith(QStringLiteral("bg")) || !row.value(1).toString().startsWith(kBzBetrag))
            continue;
        m_entries.append(Entry{refkey.mid(2).trimmed().toLongLong(),
                               row.value(2).toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                                   QStringLiteral(" | ") + users.value(row.value(3).toInt())});
    }
    return !m_entries.isEmpty();
}

// Clears what belongs to one voucher pair, so that a voucher with fewer positions shows no texts
// of the one before. The month, the year and the change count apply to the whole run and stay.
void xBeitragsDifferenzFinder::reset()
{
    for (auto &row : aposv)
        row = {};
    for (auto &row : aposb)
        row = {};
    nposvcount = nposbcount = 0;
    lvorlage = lbeleg = false;
    nvorlagenr = 0;
    cvorlagezr.clear();
    cbelegzr.clear();
    cbgident.clear();
    cloginfo.clear();
}

// Replaces m_rows with the voucher's positions in lfdnr order. The inner join on positions means a
// voucher without any counts as not found, while a missing child or fee scheme only leaves its
// text empty. Callers may use m_rows.first() only after a true result.
bool xBeitragsDifferenzFinder::readBeleg(qint64 nBelegNr)
{
    m_rows.clear();
    if (nBelegNr <= 0)
        return false;
    const QString bbeleg = QStringLiteral("bbeleg");
    Params p{Value(nBelegNr)};
    const QString filter = serverClientFilter(bbeleg, p, QStringLiteral("b"));
    const QueryResult r = rowsOf(
        bbeleg,
        QStringLiteral(
            "SELECT b.btyp, b.bvnr, b.bjahr, b.bmonat, b.gueltigvon, b.gueltigbis, k.name, k.vorname, "
            "s.bez, p.bartnr, p.text, p.betragbz FROM ") +
            tableRef(bbeleg) + QStringLiteral(" b JOIN ") + tableRef(QStringLiteral("bpos")) +
            QStringLiteral(" p ON p.parentnr = b.bgnr LEFT JOIN ") + tableRef(QStringLiteral("kind")) +
            QStringLiteral(" k ON k.kindnr = b.kindnr LEFT JOIN ") + tableRef(QStringLiteral("beitrsma")) +
            QStringLiteral(" s ON s.bsmanr = b.bsmanr WHERE b.bgnr = ?") + filter +
            QStringLiteral(" ORDER BY p.lfdnr"),
        p);
    for (const QList<Value> &v : r.rows) {
        Row row;
        row.btyp = v.value(0).toString().trimmed();
        row.bvnr = v.value(1).toInt();
        row.bjahr = int(v.value(2).toInt());
        row.bmonat = int(v.value(3).toInt());
        row.gueltigvon = v.value(4).toDate();
        row.gueltigbis = v.value(5).toDate();
        row.ident = v.value(6).toString().trimmed() + QStringLiteral(", ") + v.value(7).toString().trimmed() +
                    QStringLiteral(" - ") + formatZeitraum(row.gueltigvon, row.gueltigbis) +
                    QStringLiteral(", ") + v.value(8).toString().trimmed();
        row.bartnr = QString::number(v.value(9).toInt());
        row.text = v.value(10).toString().trimmed();
        // Null and zero amounts both become an empty text, so the protocol shows a blank cell for
        // them.
        row.betrag = v.value(11).isNull() || v.value(11).toMoney() == Money() ? QString() : YToC(v.value(11));
        m_rows.append(row);
    }
    return !m_rows.isEmpty();
}

// Loads the agreement's voucher for the month under check, status 'A' only; with several, the one
// with the lowest number counts. On success m_rows holds that voucher and no longer the agreement.
bool xBeitragsDifferenzFinder::getBelegPositionen(qint64 nVorlageNr)
{
    const QString bbeleg = QStringLiteral("bbeleg");
    Params p{Value(nVorlageNr), Value(qint64(njahr)), Value(qint64(nmonat))};
    const QString filter = serverClientFilter(bbeleg, p);
    const QueryResult r =
        rowsOf(bbeleg,
               QStringLiteral("SELECT bgnr FROM ") + tableRef(bbeleg) +
                   QStringLiteral(" WHERE bvnr = ? AND bjahr = ? AND bmonat = ? AND bstatus = 'A'") + filter +
                   QStringLiteral(" ORDER BY bgnr"),
               p);
    if (r.isEmpty() || !readBeleg(r.rows.first().value(0).toInt()))
        return false;
    addBelegPositionen();
    return true;
}

bool xBeitragsDifferenzFinder::getBelegAndVorlage(xlogfile &)
{
    if (!readBeleg(nbelegnr))
        return false;
    // Taken now because the next readBeleg overwrites m_rows; the heading thus names the voucher
    // that was changed, not its counterpart.
    cbgident = m_rows.first().ident;
    if (m_rows.first().btyp == u"V") {
        // The agreement's positions have to be copied before the monthly voucher is read into the
        // same row list.
        addVorlagePositionen();
        if (!getBelegPositionen(nbelegnr)) {
            // Not billed in the month under check: its latest billed voucher.
            const QString bbeleg = QStringLiteral("bbeleg");
            Params p{Value(nbelegnr)};
            const QString filter = serverClientFilter(bbeleg, p);
            const QueryResult r = rowsOf(bbeleg,
                                         QStringLiteral("SELECT bgnr FROM ") + tableRef(bbeleg) +
                                             QStringLiteral(" WHERE bvnr = ? AND bstatus = 'A'") + filter +
                                             QStringLiteral(" ORDER BY bgnr DESC"),
                                         p);
            if (!r.isEmpty() && readBeleg(r.rows.first().value(0).toInt()))
                addBelegPositionen();
        }
    } else {
        addBelegPositionen();
        // Read before the next call, which empties m_rows first. A number of 0 makes readBeleg
        // return false, so lvorlage stays false and the pair is skipped.
        nvorlagenr = m_rows.first().bvnr;
        if (readBeleg(nvorlagenr))
            addVorlagePositionen();
    }
    return lvorlage && lbeleg;
}

// Rows without a positive fee type take up no place: types 12, 0, 15 fill places 0 and 1 with 12
// and 15. Later places move up accordingly, which decides what is compared with what.
void xBeitragsDifferenzFinder::addPositions(Side &side, int &count)
{
    count = 0;
    for (const Row &row : std::as_const(m_rows)) {
        // A side holds 15 fee-type positions; more are not compared.
        if (row.bartnr.toLongLong() <= 0 || count >= kMaxPositions)
            continue;
        side[count++] = {row.bartnr, row.text, row.betrag};
    }
}

// Needs a successful readBeleg just before, since the period comes from the first row; the same
// holds for addBelegPositionen.
void xBeitragsDifferenzFinder::addVorlagePositionen()
{
    lvorlage = true;
    cvorlagezr = formatZeitraum(m_rows.first().gueltigvon, m_rows.first().gueltigbis);
    addPositions(aposv, nposvcount);
}

void xBeitragsDifferenzFinder::addBelegPositionen()
{
    lbeleg = true;
    cbelegzr = cnmonth(m_rows.first().bmonat) + u' ' + QString::number(m_rows.first().bjahr);
    addPositions(aposb, nposbcount);
}

void xBeitragsDifferenzFinder::writePositionsDiff(xlogfile &oLog)
{
    // The agreement's count sets how many places are compared; the voucher's count is used only
    // when the agreement has no fee type at all.
    const int places = nposvcount > 0 ? nposvcount : nposbcount;
    QString block;
    const auto cell = [](const QString &text) {
        return QStringLiteral("<td valign=\"top\">") + esc(text) + QStringLiteral("</td>");
    };
    for (int i = 0; i < places; ++i) {
        const QString v = i < nposvcount ? aposv[i][0] : QString();
        const QString b = i < nposbcount ? aposb[i][0] : QString();
        // Only the fee types decide, not texts or amounts. With 12, 15, 20 against 12, 20, place 0
        // matches, place 1 differs (15 and 20) and place 2 differs (20 and nothing), so two table
        // rows are written.
        if (v == b)
            continue;
        // The heading is put in front at the first difference, so an empty block later means that
        // both sides agree and nothing is logged.
        if (block.isEmpty())
            block = QStringLiteral("<p>") + esc(cloginfo) + QStringLiteral(" | <b>") + esc(cbgident) +
                    QStringLiteral("</b><table><tr><td colspan=\"3\"><i>Vereinbarung ") + esc(cvorlagezr) +
                    QStringLiteral("</i></td><td>&nbsp;</td><td colspan=\"3\"><i>Abgerechneter Beleg ") +
                    esc(cbelegzr) + QStringLiteral("</i></td></tr>");
        block += QStringLiteral("<tr>") + cell(i < nposvcount ? getbartbez(v) : QString()) +
                 cell(i < nposvcount ? aposv[i][1] : QString()) +
                 cell(i < nposvcount ? aposv[i][2] : QString()) +
                 QStringLiteral("<td valign=\"top\">&nbsp;</td>") +
                 cell(i < nposbcount ? getbartbez(b) : QString()) +
                 cell(i < nposbcount ? aposb[i][1] : QString()) +
                 cell(i < nposbcount ? aposb[i][2] : QString()) + QStringLiteral("</tr>");
    }
    if (block.isEmpty())
        return;
    oLog.add(block + QStringLiteral("</table></p>"));
    ++nchanges;
}

namespace {

// The protocol of a month, in the log folder: it names children.
void openProtocol(xlogfile &log, int &nMonat, int &nJahr)
{
    // Month and year are references, so the caller goes on with the defaults filled in here. With
    // 0 and 0 the file is bbelegtest-2022-7.htm.
    nMonat = nMonat > 0 ? nMonat : 7;
    nJahr = nJahr > 0 ? nJahr : 2022;
    log.cmode = QStringLiteral("HTM");
    log.starthtml(logFolder() + QStringLiteral("bbelegtest-") + QString::number(nJahr) + u'-' +
                      QString::number(nMonat) + QStringLiteral(".htm"),
                  QStringLiteral("Beitragsüberprüfung ") + cnmonth(nMonat) + u' ' + QString::number(nJahr));
}

} // namespace

QString findBeitragsAenderungen(int nMonat, int nJahr)
{
    xlogfile log;
    openProtocol(log, nMonat, nJahr);
    xBeitragsDifferenzFinder finder;
    finder.getBeitragsAenderungen(log, nMonat, nJahr);
    const QString file = log.getlogfilename();
    log.closelogandview(appContext().silent());
    return file;
}

QString findAllBeitragsAenderungen(xmandant &man, int nMonat, int nJahr)
{
    xlogfile log;
    openProtocol(log, nMonat, nJahr);
    // The scan opens each client of the active group and the one before again at the end.
    while (man.scanmandanten()) {
        // A new finder for each client, because the constructor reads the fee types of the client
        // open at that moment; the log is shared, so all clients end up in one file.
        xBeitragsDifferenzFinder finder;
        finder.getBeitragsAenderungen(log, nMonat, nJahr);
    }
    const QString file = log.getlogfilename();
    log.closelogandview(appContext().silent());
    return file;
}

} // namespace kita
