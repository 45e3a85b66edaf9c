// The billing run's status reports into an HTML protocol: the summary of the due fees per
// pay kind, the billing protocol with the findings that must be settled before the fees
// are collected, the hints on the parents' fee subsidy, and the checks before an export.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/translator.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "io/logfile.h"
#include "kitayear/buchungsfaktoren.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

// Writes the HTML status protocols of a billing run from the fee cursor in the local database.
// getstatusbericht and getexportstatusbericht are the entry points: both clear what an earlier
// report left in the shared members, write the sums and the fee types billed at zero, and then run
// their checks. Check methods such as validatezuschuss return a message or an empty string; append
// joins them into one text, which is printed as a section once the loop has ended. Names must pass
// through html before they enter the markup, since cell, bold and append do not escape.
QString html(const QString &s)
{
    return s.trimmed().toHtmlEscaped();
}

QString bold(const QString &s)
{
    return QStringLiteral("<b>") + s + QStringLiteral("</b>");
}

QString redHeading(const QString &s)
{
    return QStringLiteral("<span class=\"red\"><b>") + s + QStringLiteral("</b></span>");
}

// The default counts only while the option holds no value at all; a stored value is read by
// istrue, so a stored "no" wins over a default of true.
bool option(const OptionName &name, bool def = false)
{
    const Value v = name.value();
    return v.isNull() ? def : istrue(v);
}

// An empty line adds nothing, not even a break. Callers can therefore pass a check's result
// straight in, and an empty text at the end means that no check found anything.
void append(QString &text, const QString &line)
{
    if (line.isEmpty())
        return;
    if (!text.isEmpty())
        text += QStringLiteral("<br>");
    text += line;
}

// One row of the fee cursor's rows by column; a payer's column by the payer.
struct Row
{
    // Borrowed, not owned: the BabRows must outlive the Row and must not be replaced while it is
    // in use. Here rows are built on the spot inside the loop over the same BabRows.
    const BabRows *r = nullptr;
    int i = 0;
    Value v(BabCol c) const { return r->value(i, c); }
    Value v(Payer p, PayerCol f) const { return r->value(i, p, f); }
    QString text(BabCol c) const { return v(c).toString().trimmed(); }
    QString text(Payer p, PayerCol f) const { return v(p, f).toString().trimmed(); }
    qint64 num(BabCol c) const { return v(c).toInt(); }
    qint64 num(Payer p, PayerCol f) const { return v(p, f).toInt(); }
    Money money(BabCol c) const { return v(c).toMoney(); }
    QDate date(BabCol c) const { return v(c).toDate(); }
    QDate date(Payer p, PayerCol f) const { return v(p, f).toDate(); }
    bool flag(BabCol c) const { return istrue(v(c)); }
    bool flag(Payer p, PayerCol f) const { return istrue(v(p, f)); }
};

// The letter by which the checks of a payer's mandate name its slot.
QString slotOf(Payer p)
{
    return p == Payer::Abz   ? QStringLiteral("A")
           : p == Payer::Wbz ? QStringLiteral("W")
                             : QStringLiteral("B");
}

// The text goes into the cell as it stands, so the caller escapes it or passes markup on purpose.
// An empty text is not wrapped in bold even when strong is set.
QString cell(const QString &text, bool right = false, bool strong = false, const QString &cls = QString())
{
    QString td = QStringLiteral("<td");
    if (!cls.isEmpty())
        td += QStringLiteral(" class=\"") + cls + u'"';
    if (right)
        td += QStringLiteral(" align=\"right\"");
    return td + u'>' + (strong && !text.isEmpty() ? bold(text) : text) + QStringLiteral("</td>");
}

QString money(Money m)
{
    return YToDMES(Value(m));
}

// The period of a youth office's share is incomplete: no start, or no end where an open
// end is not allowed.
// The lines of a protocol list (joined by "<br>", escaped) as the message tells them: the
// first ten, then how many more stand in the protocol.
QStringList messagelines(const QString &html)
{
    // Built once, on the first call. It drops the tags but keeps the text between them, so a bold
    // name survives as plain text.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    QStringList out;
    for (QString line : html.split(QStringLiteral("<br>"), Qt::SkipEmptyParts)) {
        // The tags go before the entities are turned back; the other way round, a "<" that belongs
        // to a name could be taken for the start of a tag. The ampersand comes last for a similar
        // reason: restored first, it could form a new entity out of text that was escaped twice.
        line.remove(tags);
        line.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    }
    // Thirteen lines become the first ten and "... und 3 weitere", so the list holds at most
    // eleven entries. Exactly ten lines stay as they are, without the closing line.
    if (out.size() > 10) {
        const qsizetype more = out.size() - 10;
        out = out.mid(0, 10);
        out << QStringLiteral("... und %1 weitere").arg(more);
    }
    return out;
}

// A child without a youth office share is never incomplete, whatever its dates. With one, the
// start date is required in every case, and the end date may be absent only while the option
// jugendamtendeoffen is on.
bool jaPeriodIncomplete(const Row &row)
{
    return row.flag(BabCol::jazahlt) &&
           (!row.date(BabCol::jazahltvon).isValid() ||
            (!row.date(BabCol::jazahltbis).isValid() && !option(opt::jugendamtendeoffen)));
}

} // namespace

// Has two forms. A run filtered to one pay kind gets two or three sentences and returns early; any
// other value of czahlart, an empty one included, gets the table with a row per pay kind. Both
// take their numbers from totals, so those must have been computed before the report starts.
void bocalcbbelege::getstatusermitteltebeitraege(xlogfile &olog)
{
    const QString day = bold(fd4(parameters.daktivdate));
    const QString kind = parameters.czahlart.trimmed();
    if (kind == u"B" || kind == u"L" || kind == u"Ü" || kind == u"E") {
        // Only the export name comes from a setting, so only it is escaped; the others are fixed
        // texts. The last branch needs no test of its own, because the condition above lets just
        // four letters in.
        const QString name = kind == u"E"   ? QStringLiteral("Export ") + html(opt::zahlartexport())
                             : kind == u"B" ? QStringLiteral("Barzahlung")
                             : kind == u"L" ? QStringLiteral("Lastschrifteinzug")
                                            : QStringLiteral("Überweisung");
        olog.addline(QStringLiteral("Zum Abrechnungstag ") + day +
                     QStringLiteral(" ist das gewählte Beitragsschema mit Zahlweise ") + bold(name) +
                     QStringLiteral(" bei ") + bold(QString::number(totals.ngesamtkinder)) +
                     QStringLiteral(" Kindern zugeordnet."));
        olog.addline(QStringLiteral("Die Summe der fälligen Elternbeiträge ergibt: ") +
                     bold(YToC(Value(totals.ngesamtbetrag)) + QStringLiteral(" €")) + u'.');
        if (totals.njagesamtbetrag > Money())
            olog.addline(QStringLiteral("Vom Jugendamt werden ") +
                         bold(YToC(Value(totals.njagesamtbetrag)) + QStringLiteral(" €")) +
                         QStringLiteral(" übernommen."));
        return;
    }

    struct Kind
    {
        const char *name;
        int claims, refunds;
        Money claimSum, refundSum;
    };
    // Each row pairs a pay kind's claims with its refunds, count beside count and sum beside sum.
    // The order here is the order of the table rows. The names are narrow strings with umlauts,
    // which is why they are read with fromUtf8 below.
    const Kind kinds[] = {
        {"Lastschrift", totals.nzahlartls, totals.nzahlartgs, totals.nbetzahlartls, totals.nbetzahlartgs},
        {"Überweisung", totals.nzahlartuew, totals.nzahlartuewgs, totals.nbetzahlartuew,
         totals.nbetzahlartuewgs},
        {"Barzahlung", totals.nzahlartbar, totals.nzahlartbargs, totals.nbetzahlartbar,
         totals.nbetzahlartbargs},
        {"Export", totals.nzahlartexp, totals.nzahlartexpgs, totals.nbetzahlartexp, totals.nbetzahlartexpgs},
        {"ohne Angabe", totals.nzahlartsonst, totals.nzahlartsonstgs, totals.nbetzahlartsonst,
         totals.nbetzahlartsonstgs},
    };
    // The table counts the amounts of each pay kind; the line counts the payers, a mother
    // who pays for two children once.
    const int payers = totals.payercount();
    // Claims and refunds both add to the count: twelve claims and two refunds of one pay kind show
    // as 14. This number can therefore exceed the payers named in the sentence above the table.
    int amounts = 0;
    Money claims, refunds;
    for (const Kind &k : kinds) {
        amounts += k.claims + k.refunds;
        claims += k.claimSum;
        refunds += k.refundSum;
    }
    const Money total = claims + refunds;
    // Decides once whether the table has three or five columns. Every row written below has to ask
    // the same flag and add its two cells, otherwise its cells no longer stand under their
    // headings.
    const bool split = !refunds.isZero();

    olog.addline(QStringLiteral("Zum Abrechnungstag ") + day + QStringLiteral(" wurden bei ") +
                 bold(QString::number(totals.ngesamtkinder)) +
                 QStringLiteral(" Kindern fällige Positionen für ") + QString::number(payers) +
                 QStringLiteral(" Beitragszahler zum gewählten Beitragsschema gefunden."));
    olog.addpar(QStringLiteral("Die Zahlungsarten sind wie folgt festgelegt:"));

    QString t = QStringLiteral("<table>\r<tr><th>Anz.</th><th>Zahlungsart</th><th>Summe</th>");
    if (split)
        t += QStringLiteral("<th>Forderung</th><th>Erstattung</th>");
    t += QStringLiteral("</tr>\r");
    for (const Kind &k : kinds) {
        // A pay kind that nobody uses gets no row. Leaving it out does not change the totals,
        // which were summed over all kinds before.
        if (k.claims + k.refunds <= 0)
            continue;
        t += QStringLiteral("<tr>") + cell(QString::number(k.claims + k.refunds), true) +
             cell(QString::fromUtf8(k.name)) + cell(money(k.claimSum + k.refundSum), true);
        if (split)
            t += cell(money(k.claimSum), true) + cell(money(k.refundSum), true);
        t += QStringLiteral("</tr>\r");
    }
    t += QStringLiteral("<tr>") + cell(QString::number(amounts), true, true) +
         cell(QStringLiteral("Gesamt"), false, true) + cell(money(total), true, true);
    if (split)
        t += cell(money(claims), true, true) + cell(money(-refunds), true, true);
    t += QStringLiteral("</tr>\r");
    // The youth office's share is not part of total, so it gets a row of its own and then a second
    // grand total. With 1000 euros from the parents and 200 from the youth office, the rows read
    // 1000, 200 and 1200. Without a share both rows are left out.
    if (totals.njagesamtbetrag > Money()) {
        t += QStringLiteral("<tr>") + cell(QString(), false, false, QStringLiteral("emp")) +
             cell(QStringLiteral("Anteil Jugendamt (") + QString::number(totals.njakinder) +
                  QStringLiteral(" Kinder)")) +
             cell(money(totals.njagesamtbetrag), true);
        // The share counts as a claim; the refund cell stays empty but is still written to keep
        // the row at five cells.
        if (split)
            t += cell(money(totals.njagesamtbetrag), true) + cell(QString());
        t += QStringLiteral("</tr>\r<tr>") + cell(QString(), false, false, QStringLiteral("emp")) +
             cell(bold(QStringLiteral("Gesamt")) + QStringLiteral(" (incl. Jugendamt)")) +
             cell(money(total + totals.njagesamtbetrag), true, true);
        if (split)
            t += cell(money(claims + totals.njagesamtbetrag), true, true) + cell(QString());
        t += QStringLiteral("</tr>\r");
    }
    olog.add(t + QStringLiteral("</table>"));
}

// Mode "A" adds the billing protocol. Mode "P" adds the subsidy hints, but only for a month in
// which lvalidatezuschussmonat is set. Any other mode leaves the report at the sums and the zero
// fee types, plus the children without a fee if the parameters ask for them.
void bocalcbbelege::getstatusbericht(xlogfile &olog, const QString &mode)
{
    // Reset before the cursor is looked for, so that a report without a cursor does not leave the
    // errors and BIC corrections of the previous one standing. checksepazahler reads
    // abickorrigiert, and an old entry there would override the BIC of the row.
    nerrorcount = 0;
    cbickorrekturen.clear();
    abickorrigiert.clear();
    Connection *c = local();
    if (!c || !ccursorname.exists(*c))
        return;
    getstatusermitteltebeitraege(olog);
    getnullbeitragsarten(olog);
    if (mode == u"A")
        getabrechnungsprotokoll(olog);
    else if (mode == u"P" && lvalidatezuschussmonat)
        getzuschussprotokoll(olog);
    if (parameters.llogkinderohnebeitrag)
        logkinderohnebeitrag(olog);
}

// Compares two facts: whether the child is entitled in the billing month, by its birth date, and
// whether the voucher holds a subsidy position, the letter Z in optionen. They should agree; each
// way of disagreeing has its own message, and agreement gives an empty string. The name is escaped
// here, so callers pass it raw.
QString bocalcbbelege::validatezuschuss(const QString &kindname, const QDate &gebdatum,
                                        const QString &gewichtung, const QString &optionen)
{
    // Without a birth date or a weighting there is nothing to judge by, so the child passes
    // without a message.
    const QString gew = gewichtung.trimmed();
    if (!gebdatum.isValid() || gew.isEmpty())
        return QString();
    const QString child = html(kindname);
    const bool subsidy = optionen.contains(u'Z');
    // These three weightings are treated as school children and are settled before any date is
    // looked up: a subsidy position is reported, its absence is right. getkinderohnezuschuss
    // leaves out the same three, so a change here belongs there too.
    if (gew == u"01" || gew == u"04" || gew == u"07")
        return subsidy ? QStringLiteral("Für das Kind ") + child +
                             QStringLiteral(
                                 " ist in der Abrechnung eine Zuschussposition angegeben, obwohl das Kind "
                                 "bereits ein Schulkind ist!")
                       : QString();
    // A facility whose kind grants no subsidy gives no entitlement date: nothing to compare.
    const QDate from = bobuchungsfaktoren().getzuschussberechtigtab(gebdatum);
    if (!from.isValid())
        return QString();
    const bool entitled = isentitled(from);
    // For an entitled child the options decide: without Z this message follows, with Z and 0 the
    // next one, and with Z alone none. If "Z0" stands for a child not yet entitled, the last
    // message applies instead.
    if (entitled && !subsidy)
        return QStringLiteral("Das Kind ") + child + QStringLiteral(" ist seit ") + fd4(from) +
               QStringLiteral(" berechtigt für den Elternbeitragszuschuss, in der Abrechnung ist aber keine "
                              "Zuschussposition enthalten!");
    // "0": the subsidy position has no amount in the month, so the fee is billed in full.
    if (entitled && subsidy && optionen.contains(u'0'))
        return QStringLiteral("Das Kind ") + child + QStringLiteral(" ist seit ") + fd4(from) +
               QStringLiteral(" berechtigt für den Elternbeitragszuschuss, für den Abrechnungsmonat ") +
               QStringLiteral("%1/%2").arg(nmonat, 2, 10, QLatin1Char('0')).arg(njahr) +
               QStringLiteral(" ist für die Zuschussposition aber kein gültiger Betrag hinterlegt!");
    if (!entitled && subsidy)
        return QStringLiteral("Für das Kind ") + child +
               QStringLiteral(
                   " ist in der Abrechnung eine Zuschussposition angegeben, obwohl das Kind erst ab ") +
               fd4(from) + QStringLiteral(" zuschussberechtigt ist!");
    return QString();
}

// Writes one paragraph that names each zero fee type with its number of children, or nothing when
// there is none. It does not look whether the fee cursor exists; both reports have done that
// before they call it.
void bocalcbbelege::getnullbeitragsarten(xlogfile &olog)
{
    // A fee type billed at 0,00 euros is most often one whose amount was never entered (a
    // shipped fee type of fixed amounts): each is named, as the run would bill nothing.
    Connection *c = local();
    BabRows rows;
    // The conditions run from left to right, so the statement is sent only once there is a
    // connection and the fee types are loaded. A failed reading and an empty one both end here
    // without output.
    if (!c || !obarten ||
        !c->query(
            QStringLiteral("SELECT DISTINCT bartnr, kindnr FROM ") + ccursorname.table() +
                QStringLiteral(" WHERE bartnr > 0 AND ebetrag = 0 AND kindnr IS NOT NULL ORDER BY bartnr"),
            {}, rows.m_rows) ||
        rows.isEmpty())
        return;
    // The children of each fee type, the fee types in their order.
    QList<std::pair<qint64, qint64>> counts;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 bartnr = rows.value(i, BabCol::bartnr).toInt();
        // Starts a new count when the fee type changes, which works only because the rows come
        // ordered by bartnr. DISTINCT makes each row one child: the pairs (5, 10), (5, 11) and (8,
        // 10) give two children for fee type 5 and one for 8.
        if (counts.isEmpty() || counts.last().first != bartnr)
            counts.append({bartnr, 0});
        ++counts.last().second;
    }
    QString lines;
    for (const auto &[bartnr, n] : std::as_const(counts))
        append(lines, QStringLiteral("Die Beitragsart '") + html(obarten->getbartbez(bartnr).trimmed()) +
                          QStringLiteral("' wird mit 0,00 € abgerechnet (") +
                          (n == 1 ? QStringLiteral("1 Kind") : QStringLiteral("%1 Kinder").arg(n)) + u')');
    olog.add(QStringLiteral("<p>") + bold(QStringLiteral("Beitragsarten ohne Betrag")) +
             QStringLiteral("<br>") + lines +
             QStringLiteral("<br>Hinterlegen Sie den Betrag bei der Beitragsart oder schalten Sie dort "
                            "'Beitrag variabel festlegbar' ein und tragen Sie den Betrag in der "
                            "Beitragsvereinbarung ein.</p>"));
}

// Compares by month, not by day: with an entitlement from 15 September 2024, the whole of
// September 2024 counts, and so does January 2025, where the earlier year decides without a look
// at the month. An invalid date is never entitled.
bool bocalcbbelege::isentitled(const QDate &from) const
{
    return from.isValid() && (from.year() < njahr || (from.year() == njahr && from.month() <= nmonat));
}

// Returns the names, unescaped, of entitled children for whom the month takes off no subsidy, in
// the order of readfirstpositions. The list is also empty when the month is not checked or a
// reading fails, so an empty list alone does not prove that every child has its subsidy.
QStringList bocalcbbelege::getkinderohnezuschuss() const
{
    QStringList names;
    BabRows rows;
    // Every client that bills fees holds a fee type of the subsidy's kind (shipped with a new
    // client, added to an older one on opening); one without it takes no subsidy through
    // this program, and its protocol names the children.
    if (!lvalidatezuschussmonat ||
        xdatareader().getrefcount(QStringLiteral("ba"), QStringLiteral("%d\\beitrart"),
                                  QStringLiteral("barttyp"), Value(QStringLiteral("BZ"))) == 0 ||
        !readfirstpositions(rows))
        return names;
    // A child whose month takes off the subsidy through a fee type of the subsidy's kind has
    // the subsidy, whatever the fee type is called. Any other deduction (a meal subsidy, a
    // sibling discount, a refund of an earlier month) leaves the parents to pay the month
    // in full, however its fee type is named.
    QSet<qint64> subsidised;
    // Read before the loop because a subsidy may stand on any position of the child, while the
    // rows walked here are only those with bsetnr 1.
    if (!subsidisedchildren(subsidised))
        return names;
    // One line per child, however many vouchers it has: two children of the same name are
    // two children to look at.
    QSet<qint64> named;
    for (int i = 0; i < rows.size(); ++i) {
        const Row row{&rows, i};
        const QString gew = row.text(BabCol::bugew);
        const QDate born = row.date(BabCol::gebdatum);
        // Skips children that cannot be judged, for want of a birth date or weighting, and the
        // school children as validatezuschuss defines them.
        if (!born.isValid() || gew.isEmpty() || gew == u"01" || gew == u"04" || gew == u"07")
            continue;
        if (!isentitled(bobuchungsfaktoren().getzuschussberechtigtab(born)))
            continue;
        const QString options = row.text(BabCol::buoptionen);
        // Without a subsidy position, or with one that has no amount in the month, the
        // fee is billed in full.
        const qint64 kindnr = row.num(BabCol::kindnr);
        // Three things must hold: no effective subsidy in the options, none through a fee type,
        // and a child not yet listed. Options "Z" keep a child off the list, while "Z0" or no Z
        // leave it to the fee types.
        if ((!options.contains(u'Z') || options.contains(u'0')) && !subsidised.contains(kindnr) &&
            !named.contains(kindnr)) {
            // The number is remembered, not the name. A second voucher of the same child is passed
            // over, yet another child of the same name still gets its line.
            named.insert(kindnr);
            names << row.text(BabCol::kindname);
        }
    }
    return names;
}

// The number is tested first, so a position without a fee type is answered with false and no
// lookup.
bool bocalcbbelege::issubsidyfeetype(qint64 bartnr) const
{
    // The subsidy is known by its kind alone: a name like "Essenszuschuss" or "Zuschuss
    // Jugendamt" says nothing about the municipality's subsidy.
    return bartnr > 0 && obarten->getbarttyp(bartnr).trimmed() == u"BZ";
}

// Collects the children with at least one position of a subsidy fee type whose amounts sum to less
// than zero. False means the cursor could not be read; true with an empty set means that no child
// has such a position. The set is emptied first, so nothing from an earlier call remains in either
// case.
bool bocalcbbelege::subsidisedchildren(QSet<qint64> &out) const
{
    out.clear();
    BabRows rows;
    Connection *c = local();
    if (!c || !ccursorname.exists(*c) ||
        !c->query(QStringLiteral("SELECT kindnr, bartnr, betragbz, betragabz, betragwbz, betragja FROM ") +
                      ccursorname.table(),
                  {}, rows.m_rows))
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        if (!issubsidyfeetype(rows.value(i, BabCol::bartnr).toInt()))
            continue;
        // Summed over all payers of the one position, because the deduction may be split or booked
        // on any of them. With -60 and -40 on two payers the total is -100 and the child counts;
        // with -100 and +100 it is zero and the child does not. Positions are not added up across
        // rows.
        Money total;
        for (const Payer p : kPayers)
            total += rows.value(i, p, PayerCol::PosBetrag).toMoney();
        if (total < Money())
            out.insert(rows.value(i, BabCol::kindnr).toInt());
    }
    return true;
}

// Gives each combination of child, scheme, year and month in the cursor once, oldest month first.
// On a missing cursor it returns false with the rows emptied.
bool bocalcbbelege::readcursormonths(BabRows &rows) const
{
    rows = BabRows();
    Connection *c = local();
    return c && ccursorname.exists(*c) &&
           c->query(QStringLiteral("SELECT DISTINCT kindnr, bsmanr, bjahr, bmonat FROM ") +
                        ccursorname.table() + QStringLiteral(" ORDER BY bjahr, bmonat, kindnr"),
                    {}, rows.m_rows);
}

// The ordering carries meaning: rows go by child name and then child number, so several vouchers
// of one child stand next to each other. The duplicate check in getabrechnungsprotokoll compares
// neighbours only and would miss pairs under another order.
bool bocalcbbelege::readfirstpositions(BabRows &rows) const
{
    rows = BabRows();
    Connection *c = local();
    return c && ccursorname.exists(*c) &&
           c->query(QStringLiteral("SELECT * FROM ") + ccursorname.table() +
                        QStringLiteral(" WHERE bsetnr = 1 ORDER BY ") +
                        sqliteGermanOrder(QStringLiteral("kindname, kindnr, rowid")),
                    {}, rows.m_rows);
}

// Checks one payer of one row, first the bank details and then the mandate, and returns the
// messages of both in one text. It leaves to the caller whether the payer exists and pays by
// direct debit.
QString bocalcbbelege::checksepazahler(const BabRows &rows, int i, Payer p)
{
    using F = PayerCol;
    const Row row{&rows, i};
    const qint64 adrnr = row.num(p, F::Nr);
    const QString child = row.text(BabCol::kindname), payer = row.text(p, F::Name);
    // A BIC mended for this address on an earlier row is the one it now has.
    const QString bic = abickorrigiert.value(adrnr, row.text(p, F::Bic));
    QString out;
    // The payer and child names go in raw, unlike in the messages put together in this file, where
    // html is applied first.
    append(out, validatesepabankverbindung(bic, row.text(p, F::Iban), child, payer, row.text(p, F::Blz),
                                           row.text(p, F::KontoNr), adrnr));
    append(out, validatesepamandat(row.num(BabCol::kindnr), adrnr, slotOf(p), row.num(p, F::SmNr),
                                   row.text(p, F::MdRef), row.flag(p, F::MdAktiv), row.date(p, F::MdSeit),
                                   row.date(p, F::MdLs), row.text(p, F::MdArt), child, payer,
                                   row.num(p, F::FadNr)));
    return out;
}

// Sorts what it finds into two texts. Findings have to be settled and decide the heading; warnings
// are printed as hints and do not stop the sentence that all is correct. The bank and mandate
// checks run only for the direct debit filter "D", while the youth office period is checked for
// every filter.
void bocalcbbelege::getabrechnungsprotokoll(xlogfile &olog)
{
    using C = BabCol;
    BabRows rows;
    if (!readfirstpositions(rows))
        return;
    const bool directDebit = parameters.cabrartfilter.trimmed() == u"D";
    QString findings, warnings;
    qint64 previous = -1; // the child of the previous row with a total
    for (int i = 0; i < rows.size(); ++i) {
        const Row row{&rows, i};
        const QString child = html(row.text(C::kindname));
        const qint64 kindnr = row.num(C::kindnr);
        if (lvalidatezuschussmonat)
            append(warnings, validatezuschuss(row.text(C::kindname), row.date(C::gebdatum),
                                              row.text(C::bugew), row.text(C::buoptionen)));
        // A voucher with a sum of zero still gets the subsidy hint above, but none of the checks
        // below. It also leaves previous alone, so a child with one zero voucher and one with an
        // amount is not reported as a duplicate.
        if (row.money(C::sumgesbetr).isZero())
            continue;
        // Three vouchers with an amount for one child give this warning twice, once for each row
        // after the first.
        if (previous == kindnr)
            append(warnings,
                   QStringLiteral("Kind ") + child + QStringLiteral(" erscheint doppelt in der Abrechnung!"));
        previous = kindnr;
        const QDate left = row.date(C::austrdat);
        // A child that leaves on the billing day itself is not reported. For one that left
        // earlier, the missing booking category is not mentioned as well, since the two tests
        // exclude each other.
        if (left.isValid() && left < parameters.daktivdate)
            append(warnings,
                   QStringLiteral("Beitragsabrechnung nach dem Austritt des Kindes (Kind: ") + child + u')');
        else if (row.num(C::buzeitkat) == 0 && option(opt::beitragbuchungszeitkategoriepruefen, true))
            append(warnings,
                   QStringLiteral("Keine Buchungszeitkategorie im Abrechnungsmonat (Kind: ") + child + u')');
        if (directDebit) {
            // A missing main payer is a finding only where direct debit is the pay kind; without
            // an address number there would be no account to check.
            if (row.text(C::bzzahlart) == u"L") {
                if (row.num(C::bznr) <= 0)
                    append(findings, QStringLiteral("Beitragszahler fehlt (Kind: ") + child + u')');
                else
                    append(findings, checksepazahler(rows, i, Payer::Bz));
            }
            // The second and third payer are optional, so a missing number means there is nothing
            // to check, not an error.
            for (const Payer p : {Payer::Abz, Payer::Wbz})
                if (row.num(p, PayerCol::Nr) > 0 && row.text(p, PayerCol::ZahlArt) == u"L")
                    append(findings, checksepazahler(rows, i, p));
        }
        if (jaPeriodIncomplete(row))
            append(findings,
                   QStringLiteral("Zeitraum für Jugendamtsbeitrag unvollständig (Kind: ") + child + u')');
    }
    // The heading and the request follow the filter, as the next step is either the direct debits
    // or the billing itself.
    if (!findings.isEmpty())
        olog.add(QStringLiteral("<p>") +
                 redHeading(directDebit
                                ? QStringLiteral("Die Angaben für den Lastschrifteinzug sind unvollständig!")
                                : QStringLiteral("Die Angaben für die Abrechnung sind unvollständig!")) +
                 QStringLiteral("<br>") +
                 (directDebit
                      ? QStringLiteral("Überprüfen Sie folgende Daten, bevor Sie die Lastschriften anlegen:")
                      : QStringLiteral("Überprüfen Sie folgende Daten, bevor Sie die Abrechnung starten:")) +
                 QStringLiteral("<br>") + findings + QStringLiteral("</p>"));
    else
        olog.addpar(directDebit ? QStringLiteral("Die Angaben für den Lastschrifteinzug sind korrekt.")
                                : QStringLiteral("Die Angaben für die Abrechnung sind korrekt."));
    if (!warnings.isEmpty())
        olog.add(QStringLiteral("<p>") + bold(QStringLiteral("Hinweis")) + QStringLiteral("<br>") + warnings +
                 QStringLiteral("</p>"));
    // Printed last, after the loop has sent all payers through their bank check. These are
    // corrections made, not open points, and they appear whether or not there were findings.
    if (!cbickorrekturen.isEmpty())
        olog.add(QStringLiteral("<p>") +
                 bold(QStringLiteral("Für folgende Kontoverbindungen wurde jeweils die BIC korrigiert:")) +
                 QStringLiteral("<br>") + cbickorrekturen + QStringLiteral("</p>"));
}

// Runs the same subsidy check as the billing protocol, without the payer checks and without
// skipping vouchers whose sum is zero. When no child gives a hint, nothing is written, not even a
// sentence saying so.
void bocalcbbelege::getzuschussprotokoll(xlogfile &olog)
{
    BabRows rows;
    if (!readfirstpositions(rows))
        return;
    QString warnings;
    for (int i = 0; i < rows.size(); ++i) {
        const Row row{&rows, i};
        append(warnings, validatezuschuss(row.text(BabCol::kindname), row.date(BabCol::gebdatum),
                                          row.text(BabCol::bugew), row.text(BabCol::buoptionen)));
    }
    if (!warnings.isEmpty())
        olog.add(QStringLiteral("<p>") + bold(QStringLiteral("Hinweise zum Beitragszuschuss")) +
                 QStringLiteral("<br>") + warnings + QStringLiteral("</p>"));
}

// Works through the rows first, child and payer, and then through what concerns the whole export:
// cost centres, youth offices and the exporter's own objections. Row errors are printed under one
// heading; the others are gathered in sections and printed at the end. aexportfehler receives the
// sections' content as plain text for the message to the user, while olog receives markup.
void bocalcbbelege::getexportstatusbericht(xlogfile &olog, bobeitragsexport &obexport)
{
    nerrorcount = 0;
    aexportfehler.clear();
    cbickorrekturen.clear();
    abickorrigiert.clear();
    Connection *c = local();
    if (!c || !ccursorname.exists(*c))
        return;
    getstatusermitteltebeitraege(olog);
    getnullbeitragsarten(olog);
    // Fetched once ahead of the loop, not per payer, since validatefadnr is called for up to three
    // payers in every row.
    if (obexport.lvalidatefadnrbereich)
        obexport.getmaxminfadnr();

    // One row per voucher with the columns the checks read.
    using C = BabCol;
    using F = PayerCol;
    // DISTINCT over these columns folds the positions of a voucher into one row. A column added
    // here must have the same value on all positions of a voucher; one that differs between
    // positions would split the voucher, and the child would be reported as appearing twice. A new
    // check can use only columns that are listed here.
    QStringList columns;
    for (const C col : {C::belegnr, C::kindnr, C::kindname, C::gebdatum, C::buoptionen, C::buzeitkat,
                        C::bugew, C::austrdat, C::sumgesbetr})
        columns << babColumnName(col);
    // The youth office is left out of this loop, as it has no address, bank or mandate checks; its
    // own few columns follow separately.
    for (const Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz})
        for (const F f : {F::Name,  F::Nr,    F::Strasse, F::Lkz,   F::Wohnort, F::Plz,  F::ZahlArt,
                          F::FadNr, F::FadId, F::ObjNr,   F::Blz,   F::KontoNr, F::Ext,  F::Bic,
                          F::Iban,  F::SmNr,  F::MdAktiv, F::MdRef, F::MdSeit,  F::MdLs, F::MdArt})
            columns << babColumnName(*payerColumn(p, f));
    for (const C col : {C::janr, C::jazahlt, C::jazahltvon, C::jazahltbis, C::jafadnr, C::jaobjnr})
        columns << babColumnName(col);
    static const QString kTL = QStringLiteral("curTL");
    BabRows rows;
    if (!cursor::create(*c, kTL,
                        QStringLiteral("SELECT DISTINCT ") + columns.join(QStringLiteral(", ")) +
                            QStringLiteral(" FROM ") + ccursorname.table() + QStringLiteral(" ORDER BY ") +
                            sqliteGermanOrder(QStringLiteral("kindname, kindnr")),
                        {}) ||
        !cursor::read(*c, kTL, rows.m_rows))
        rows = BabRows();

    // These two switches decide where the youth office's numbers are looked for: in the child's
    // row when they are kept per child, otherwise in the list of offices further down. Each number
    // is thus asked for in one of the two places.
    const bool perChildFad = option(opt::jafadnrjekind), perChildObj = option(opt::jaobjnrjekind);
    QString errors, hints;
    for (int i = 0; i < rows.size(); ++i) {
        const Row row{&rows, i};
        // Holds the current row in the member for the length of this pass, and is emptied again
        // after the loop.
        otlrow = rows.row(i);
        const QString name = row.text(C::kindname);
        const QString child = html(name);
        const qint64 kindnr = row.num(C::kindnr);
        // Looks at the row directly before, which suffices because the rows are ordered by name
        // and child number. Unlike the billing protocol, vouchers with a sum of zero count here as
        // well.
        if (i > 0 && Row{&rows, i - 1}.num(C::kindnr) == kindnr)
            append(hints,
                   QStringLiteral("Kind ") + child + QStringLiteral(" erscheint doppelt in der Abrechnung!"));
        const QDate left = row.date(C::austrdat);
        // The same pair of tests as in getabrechnungsprotokoll, except that the booking category
        // is checked here without asking the option.
        if (left.isValid() && left < parameters.daktivdate)
            append(hints,
                   QStringLiteral("Beitragsabrechnung nach dem Austritt des Kindes (Kind: ") + child + u')');
        else if (row.num(C::buzeitkat) == 0)
            append(hints,
                   QStringLiteral("Keine Buchungszeitkategorie im Abrechnungsmonat (Kind: ") + child + u')');
        if (lvalidatezuschussmonat)
            append(hints, validatezuschuss(name, row.date(C::gebdatum), row.text(C::bugew),
                                           row.text(C::buoptionen)));

        for (const Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
            const qint64 adrnr = row.num(p, F::Nr);
            // A voucher must have a main payer, so only that gap is an error. For the other two
            // slots a missing number means that nobody is entered, and the remaining checks are
            // skipped.
            if (adrnr <= 0) {
                if (p == Payer::Bz)
                    append(errors, QStringLiteral("Beitragszahler fehlt (Kind: ") + child + u')');
                continue;
            }
            const QString payer = row.text(p, F::Name);
            append(errors, validatefadnr(&obexport, row.num(p, F::FadNr), row.num(p, F::ObjNr),
                                         row.flag(p, F::Ext), name, payer));
            append(errors, validateanschrift(&obexport, row.text(p, F::Strasse), row.text(p, F::Lkz),
                                             row.text(p, F::Plz), row.text(p, F::Wohnort), name, payer));
            // Bank details matter only for a payer by direct debit, and only if the exporter
            // checks them or they are exported. The mandate check sits inside this condition, so
            // lexportmandat alone does not trigger it.
            if ((obexport.lvalidatebankverbindung || lexportbankverbindung) &&
                row.text(p, F::ZahlArt) == u"L") {
                // As in checksepazahler, a BIC already corrected for this address takes precedence
                // over the one in the row, so a parent with two children is checked the second
                // time with the corrected value.
                append(errors, validatesepabankverbindung(
                                   abickorrigiert.value(adrnr, row.text(p, F::Bic)), row.text(p, F::Iban),
                                   name, payer, row.text(p, F::Blz), row.text(p, F::KontoNr), adrnr));
                if (obexport.lexportmandat)
                    append(errors, validatesepamandat(
                                       kindnr, adrnr, slotOf(p), row.num(p, F::SmNr), row.text(p, F::MdRef),
                                       row.flag(p, F::MdAktiv), row.date(p, F::MdSeit), row.date(p, F::MdLs),
                                       row.text(p, F::MdArt), name, payer, row.num(p, F::FadNr)));
            }
            if (obexport.lvalidateextern)
                append(errors, obexport.validate(name, payer));
            // A note on the debtor number goes to the hints and does not stop the export. The
            // exporter returns plain text, hence the escaping; numbers of zero or less are not
            // asked about.
            if (const qint64 fadnr = row.num(p, F::FadNr); fadnr > 0) {
                const QString hint = obexport.validatedebitorhint(fadnr);
                if (!hint.isEmpty())
                    append(hints, hint.toHtmlEscaped() + QStringLiteral(" (Kind: ") + child +
                                      QStringLiteral("  BZ: ") + html(payer) + u')');
            }
        }

        // Applies only to children for whom a youth office pays a share. An incomplete period is
        // reported even if the numbers below are not examined.
        if (row.flag(C::jazahlt)) {
            if (jaPeriodIncomplete(row))
                append(errors,
                       QStringLiteral("Zeitraum für Jugendamtsbeitrag unvollständig (Kind: ") + child + u')');
            if (ljaausgeben && row.num(C::janr) == 0)
                append(errors, QStringLiteral("Kein Jugendamt zugeordnet (Kind: ") + child + u')');
            const QDate from = row.date(C::jazahltvon), to = row.date(C::jazahltbis);
            // The numbers are required only while the share is running on the billing day, both
            // ends included. A start of 1 September 2024 with no end covers 15 January 2025; an
            // end of 31 December 2024 does not.
            if (from.isValid() && from <= parameters.daktivdate &&
                (!to.isValid() || to >= parameters.daktivdate)) {
                if (perChildFad && row.num(C::jafadnr) == 0)
                    append(errors,
                           obexport.cfadbez + QStringLiteral(" fehlt bei Jugendamt (Kind: ") + child + u')');
                if (perChildObj && row.num(C::jaobjnr) == 0 && obexport.lvalidateobjektnr)
                    append(errors, QStringLiteral("Objektnummer fehlt bei Jugendamt (Kind: ") + child + u')');
                // Needs a number above zero, so it never stands beside the message on a missing
                // number: a row gives one or the other.
                if (const qint64 fadnr = row.num(C::jafadnr); perChildFad && fadnr > 0) {
                    const QString hint = obexport.validatedebitorhint(fadnr);
                    if (!hint.isEmpty())
                        append(hints, hint.toHtmlEscaped() + QStringLiteral(" (Kind: ") + child +
                                          QStringLiteral("  Jugendamt)"));
                }
            }
        }
    }
    // Nothing after the loop belongs to a single child, so the member must not go on holding the
    // last row.
    otlrow = BabRow();
    // The rows have been copied into memory by cursor::read; the working cursor is no longer
    // needed and its name is free for the next report.
    cursor::drop(*c, kTL);

    const QString check = QStringLiteral("Überprüfen Sie folgende Daten, bevor Sie den Export durchführen:");
    // The refusals after the payers' checks, each under the heading that names where it
    // is mended; "korrekt" is said only where none of them follows.
    QStringList sections;
    if (obexport.lvalidatekostenstellen && obarten) {
        // The separator passed in is the one messagelines splits at. With another one, the whole
        // text would reach the user as a single line.
        const QString missing =
            obarten->getfehlendekostenstellen(ljaausgeben && obexport.lvalidatejakst, QStringLiteral("<br>"));
        if (!missing.isEmpty()) {
            aexportfehler << QStringLiteral("Die Angaben zu den Kostenstellen sind unvollständig!");
            // The message says where each is entered: the box of the fee type's record.
            static const QRegularExpression feeType(
                QStringLiteral("^Kostenstelle für Beitragsart (.*) fehlt$"));
            // A line "Kostenstelle für Beitragsart Spielgeld fehlt" becomes "Beitragsart
            // 'Spielgeld': Das Feld 'Konto/Kostenstelle' ist leer." Lines of another form, such as
            // the closing "... und 3 weitere", do not match and pass unchanged. The pattern
            // depends on the wording of getfehlendekostenstellen; if that changes, the lines are
            // no longer rewritten.
            for (const QString &line : messagelines(missing)) {
                const QRegularExpressionMatch m = feeType.match(line);
                aexportfehler << (m.hasMatch()
                                      ? QStringLiteral("Beitragsart '%1': Das Feld 'Konto/Kostenstelle' "
                                                       "ist leer.")
                                            .arg(m.captured(1).trimmed())
                                      : line);
            }
            sections << QStringLiteral("<p>") +
                            redHeading(
                                QStringLiteral("Die Angaben zu den Kostenstellen sind unvollständig!")) +
                            QStringLiteral("<br>") + check + QStringLiteral("<br>") + missing +
                            QStringLiteral("</p>");
        }
    }

    // Looks at the offices only if their shares are exported, are not booked on the payers' side
    // by ljaaufbz, and the list of offices is there.
    if (ljaausgeben && !obexport.ljaaufbz && oJA) {
        QString offices;
        const QList<bojugendamtprovider::Office> &list = oJA->rows();
        // Begins with the second entry; the one at index 0 is not checked.
        for (int k = 1; k < list.size(); ++k) {
            const bojugendamtprovider::Office &o = list.at(k);
            // An office without an amount in this run has nothing to export, so gaps in its data
            // do not matter now.
            if (o.betrag.isZero())
                continue;
            const QString name = html(o.name);
            // One office can give up to three lines: number, object number and address. The first
            // two are passed over when the numbers are kept per child, because the loop over the
            // rows has already asked for them there.
            if (o.fadnr == 0 && !perChildFad)
                append(offices, obexport.cfadbez + QStringLiteral(" fehlt bei Jugendamt (") + name + u')');
            if (o.objnr == 0 && obexport.lvalidateobjektnr && !perChildObj)
                append(offices, QStringLiteral("Objektnummer fehlt bei Jugendamt (") + name + u')');
            if (obexport.lvalidatejaanschrift && (o.strasse.isEmpty() || o.plz.isEmpty() || o.ort.isEmpty()))
                append(offices,
                       QStringLiteral("Anschrift ist nicht vollständig bei Jugendamt (") + name + u')');
            // The youth office's sum is booked on its own debtor number: the same note on
            // its length as for the payers'.
            if (o.fadnr > 0 && !perChildFad) {
                const QString hint = obexport.validatedebitorhint(o.fadnr);
                if (!hint.isEmpty())
                    append(hints, hint.toHtmlEscaped() + QStringLiteral(" (Jugendamt: ") + name + u')');
            }
        }
        if (!offices.isEmpty()) {
            // The message gets the heading and at most ten offices' lines, while the protocol
            // section below carries the full list.
            aexportfehler << QStringLiteral("Die Angaben zu den Jugendämtern sind unvollständig!")
                          << messagelines(offices);
            sections << QStringLiteral("<p>") +
                            redHeading(
                                QStringLiteral("Die Angaben zu den Jugendämtern sind unvollständig!")) +
                            QStringLiteral("<br>") +
                            QStringLiteral(
                                "Überprüfen Sie folgende Daten, und tragen Sie die fehlenden Angaben "
                                "bei den betreffenden Jugendämtern nach.") +
                            QStringLiteral("<br>") + offices + QStringLiteral("</p>");
        }
    }

    // The exporter's objections: those on a fee type's account are mended at the fee type,
    // the others in the client's settings.
    const bobeitragsexport::ExportObjections objections = obexport.exportobjections();
    // The exporter's objections are plain text, so they are escaped line by line and joined
    // afterwards; escaping the joined text would destroy the breaks. The texts missing and offices
    // are not sent through it, since they already are markup.
    const auto htmlLines = [](const QStringList &lines) {
        QStringList out;
        for (const QString &l : lines)
            out << l.toHtmlEscaped();
        return out.join(QStringLiteral("<br>"));
    };
    // The assistant tells the user what stops the export, not only the protocol.
    aexportfehler << objections.message();
    // The objections come in four groups, since each is mended in a different place, and each
    // group that is not empty gets its own section. The user's message has already received them
    // all together.
    if (!objections.feeType.isEmpty())
        sections << QStringLiteral("<p>") +
                        redHeading(QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind "
                                                  "unvollständig!")) +
                        QStringLiteral("<br>") +
                        QStringLiteral("Überprüfen Sie folgende Daten, und tragen Sie bei den betreffenden "
                                       "Beitragsarten ein Konto ein, das die Schnittstelle lesen kann.") +
                        QStringLiteral("<br>") + htmlLines(objections.feeType) + QStringLiteral("</p>");
    if (!objections.client.isEmpty())
        sections << QStringLiteral("<p>") +
                        redHeading(QStringLiteral(
                            "Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!")) +
                        QStringLiteral("<br>") +
                        QStringLiteral(
                            "Überprüfen Sie folgende Daten, und tragen Sie die fehlenden Angaben in "
                            "der Mandantenverwaltung beim betreffenden Mandanten unter "
                            "'Einstellungen' nach.") +
                        QStringLiteral("<br>") + htmlLines(objections.client) + QStringLiteral("</p>");
    if (!objections.setting.isEmpty())
        sections << QStringLiteral("<p>") + redHeading(bobeitragsexport::ExportObjections::settingHeading()) +
                        QStringLiteral("<br>") +
                        QStringLiteral("Überprüfen Sie folgende Daten, und tragen Sie in der genannten "
                                       "Einstellung ein Konto ein, das die Schnittstelle lesen kann.") +
                        QStringLiteral("<br>") + htmlLines(objections.setting) + QStringLiteral("</p>");
    if (!objections.numbers.isEmpty())
        sections << QStringLiteral("<p>") + redHeading(bobeitragsexport::ExportObjections::numbersHeading()) +
                        QStringLiteral("<br>") +
                        QStringLiteral("Überprüfen Sie folgende Daten, und tragen Sie beim genannten "
                                       "Beitragssatz oder Jugendamt eine Nummer ein, die die Schnittstelle "
                                       "lesen kann.") +
                        QStringLiteral("<br>") + htmlLines(objections.numbers) + QStringLiteral("</p>");

    // The sentence that all is correct needs both no row errors and no section. Sections alone
    // suppress it without printing this heading, as they bring their own further down.
    if (!errors.isEmpty())
        olog.add(
            QStringLiteral("<p>") +
            redHeading(QStringLiteral("Die Angaben für den Export der Beitragsdaten sind unvollständig!")) +
            QStringLiteral("<br>") + check + QStringLiteral("<br>") + errors + QStringLiteral("</p>"));
    else if (sections.isEmpty())
        olog.addpar(QStringLiteral("Die Angaben für den Export der Beitragsdaten sind korrekt."));
    // Added only after the verdict above, and to the hints: the exporter's notes inform and never
    // turn a correct result into an incomplete one.
    for (const QString &note : obexport.exporthinweise())
        append(hints, note.toHtmlEscaped());
    if (!hints.isEmpty())
        olog.add(QStringLiteral("<p>") + bold(QStringLiteral("Hinweis")) + QStringLiteral("<br>") + hints +
                 QStringLiteral("</p>"));
    // A target that reads the account as text takes one that is no account number, but
    // its accounting system may book it nowhere.
    const QStringList textAccounts = obexport.validatebartkontenhinweis();
    // Kept apart from the general hints because it asks for something else, a look into the
    // accounting system. It neither counts as an error nor reaches aexportfehler.
    if (!textAccounts.isEmpty()) {
        QStringList lines;
        for (const QString &l : textAccounts)
            lines << l.toHtmlEscaped();
        olog.add(
            QStringLiteral("<p>") + bold(QStringLiteral("Hinweis zu den Konten der Beitragsarten")) +
            QStringLiteral("<br>") +
            QStringLiteral("Überprüfen Sie bei den betreffenden Beitragsarten, ob das Buchhaltungssystem "
                           "diese Konten kennt.") +
            QStringLiteral("<br>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>"));
    }
    if (!cbickorrekturen.isEmpty())
        olog.add(QStringLiteral("<p>") +
                 bold(QStringLiteral("Für folgende Kontoverbindungen wurde jeweils die BIC korrigiert:")) +
                 QStringLiteral("<br>") + cbickorrekturen + QStringLiteral("</p>"));
    // The sections close the protocol, in the order in which they were gathered. Each raises
    // nerrorcount by one, however many lines it holds: missing cost centres and two incomplete
    // offices add two, not three.
    for (const QString &section : std::as_const(sections)) {
        olog.add(section);
        ++nerrorcount;
    }
}

} // namespace kita
