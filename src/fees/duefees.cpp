// The due fees of a determination in the two shapes the screen and the reports need: the
// list of due fees (one line per payer and voucher) and the report cursor (each position
// once as determined and once more for every payer who bears a share of it).

#include "fees/duefees.h"

#include "data/cursors.h"
#include "data/session.h"
#include "data/translator.h"
#include "fees/calcbbelege.h"
#include "fees/feelookups.h"
#include "reports/xsreport.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/strings.h"

namespace kita {

namespace {

const QString kList = QStringLiteral("curBAList");
// The printed list of due fees: the list's lines with the amounts as amounts, so that a
// spreadsheet made from the print sums them.
const QString kListPrint = QStringLiteral("curBAListDruck");
// buildreportcursor drops and refills this cursor, and expandreporttexts then changes its texts in
// place, so the texts can only be expanded after the build.
const QString kReport = QStringLiteral("curBRP");

// The prepared append of whole rows to a cursor with the given columns.
class RowWriter
{
public:
    // The column names go into the SQL text as they stand, with one placeholder per column; only
    // the values are bound. The names must therefore be plain identifiers from the code, not
    // input.
    RowWriter(Connection &c, const QString &cursorName, const QStringList &columns) : m_columns(columns)
    {
        QStringList places;
        for (int i = 0; i < columns.size(); ++i)
            places << QStringLiteral("?");
        m_insert =
            c.prepare(QStringLiteral("INSERT INTO ") + cursor::qualified(cursorName) + QStringLiteral(" (") +
                      columns.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')');
    }
    // Values are looked up by column name, so the order in which the caller fills the hash does
    // not matter. A column missing from the hash is bound as a default Value, and a misspelt key
    // is not reported.
    bool write(const QHash<QString, Value> &row)
    {
        if (!m_insert || !m_insert->isValid())
            return false;
        m_insert->reset(true);
        for (int i = 0; i < m_columns.size(); ++i)
            m_insert->bind(i + 1, row.value(m_columns.at(i)));
        return m_insert->exec();
    }

private:
    // The order of this list ties a value to its placeholder: column i is bound at place i + 1,
    // because places count from 1. It must stay as the statement was prepared with it.
    QStringList m_columns;
    std::unique_ptr<Statement> m_insert;
};

// The columns of the main payer that a row of the second or third payer takes over from
// the payer's own.
constexpr PayerCol kPayerColumns[] = {
    PayerCol::EinR,    PayerCol::Name,    PayerCol::Anrede,   PayerCol::Titel,    PayerCol::NName,
    PayerCol::Vorname, PayerCol::Telefon, PayerCol::Email,    PayerCol::Strasse,  PayerCol::Lkz,
    PayerCol::Plz,     PayerCol::Wohnort, PayerCol::Iban,     PayerCol::Bic,      PayerCol::KontoNr,
    PayerCol::Blz,     PayerCol::SmNr,    PayerCol::MdRef,    PayerCol::MdSeit,   PayerCol::MdLs,
    PayerCol::MdArt,   PayerCol::ZahlArt, PayerCol::FadNr,    PayerCol::FadId,    PayerCol::ObjNr,
    PayerCol::Nr,      PayerCol::Ext,     PayerCol::BankName, PayerCol::KontoInh, PayerCol::Az};

// The report cursor's rowid as the texts' expansion selects it beside the columns.
const QString kReportRowid = QStringLiteral("brp__rowid");

// The prepared append of whole rows of the fee cursor's columns to a cursor made of them.
class BabRowWriter
{
public:
    // Names and placeholders come from kBabColumns, and write() walks the same list when it binds.
    // A column added there therefore reaches both sides at once and the places keep matching.
    BabRowWriter(Connection &c, const QString &cursorName)
    {
        QStringList names, places;
        for (const BabCol col : kBabColumns) {
            names << babColumnName(col);
            places << QStringLiteral("?");
        }
        m_insert =
            c.prepare(QStringLiteral("INSERT INTO ") + cursor::qualified(cursorName) + QStringLiteral(" (") +
                      names.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')');
    }
    bool write(const BabRow &row)
    {
        if (!m_insert || !m_insert->isValid())
            return false;
        m_insert->reset(true);
        int place = 0;
        for (const BabCol col : kBabColumns)
            m_insert->bind(++place, row[col]);
        return m_insert->exec();
    }

private:
    std::unique_ptr<Statement> m_insert;
};

// A zero of the money type, so that a cleared amount column still holds an amount and not an empty
// value.
Value zero()
{
    return Value(Money());
}

} // namespace

// Fills both list cursors from the fee cursor and returns the number of lines. 0 stands for a
// failure as well as for an empty determination; printfaelligebeitraege treats both as nothing to
// print.
int bocalcbbelege::getlistcursor(bool onlyWithMainPayer)
{
    Connection *c = local();
    if (!c)
        return 0;
    // Both cursors go before anything can fail further on, so that a failed call does not leave
    // the lines of an earlier determination behind.
    cursor::drop(*c, kList);
    cursor::drop(*c, kListPrint);
    // The two cursors differ only in the type of the two amount columns: text of width 20 for the
    // screen, currency for the print. One field list for both keeps their columns alike, which the
    // shared column list of the two writers below relies on.
    const auto fields = [](QChar amount, int width) {
        return QList<FieldDef>{FieldDef{QStringLiteral("lfdnr"), u'C', 3},
                               FieldDef{QStringLiteral("kindname"), u'C', 40},
                               FieldDef{QStringLiteral("bzname"), u'C', 40},
                               FieldDef{QStringLiteral("jabetrag"), amount, width},
                               FieldDef{QStringLiteral("anzbetrag"), amount, width},
                               FieldDef{QStringLiteral("bzzahlart"), u'C', 3},
                               FieldDef{QStringLiteral("kindnr"), u'I'}};
    };
    if (!cursor::createEmpty(*c, kList, fields(u'C', 20)) ||
        !cursor::createEmpty(*c, kListPrint, fields(u'Y', 0)))
        return 0;
    // The condition bsetnr = 1 takes a voucher's first position only. The line's amounts are read
    // from the sum columns, so further positions would repeat the voucher and not add to it.
    BabRows rows;
    if (!ccursorname.exists(*c) ||
        !c->query(
            QStringLiteral("SELECT * FROM ") + ccursorname.table() + QStringLiteral(" WHERE bsetnr = 1") +
                (onlyWithMainPayer ? QStringLiteral(" AND bznr > 0") : QString()) +
                QStringLiteral(" ORDER BY ") + sqliteGermanOrder(QStringLiteral("kindname, kindnr, rowid")),
            {}, rows.m_rows))
        return 0;
    const QStringList columns{QStringLiteral("lfdnr"),     QStringLiteral("kindname"),
                              QStringLiteral("bzname"),    QStringLiteral("jabetrag"),
                              QStringLiteral("anzbetrag"), QStringLiteral("bzzahlart"),
                              QStringLiteral("kindnr")};
    RowWriter out(*c, kList, columns), print(*c, kListPrint, columns);
    // The running number counts lines, not children: a child whose voucher has a main payer and a
    // second payer with a sum takes two numbers, say 1 and 2.
    int lines = 0;
    // The payers' columns a line reads: every payer of a list line has them.
    const auto of = [](Payer p, PayerCol f) { return *payerColumn(p, f); };
    // Writes one payer's line to both cursors. The youth office's amount is handed in because it
    // belongs to the voucher and not to the payer.
    auto line = [&](int i, Payer payer, const Value &ja) {
        const Value due = rows.value(i, of(payer, PayerCol::Summe));
        QHash<QString, Value> row{
            {QStringLiteral("lfdnr"), Value(QString::number(++lines))},
            {QStringLiteral("kindname"), rows.value(i, BabCol::kindname)},
            {QStringLiteral("bzname"), rows.value(i, of(payer, PayerCol::Name))},
            {QStringLiteral("jabetrag"), Value(YToLC(ja))},
            {QStringLiteral("anzbetrag"), Value(YToLC(due))},
            {QStringLiteral("bzzahlart"),
             Value(getZABez(rows.value(i, of(payer, PayerCol::ZahlArt)).toString().trimmed()))},
            {QStringLiteral("kindnr"), rows.value(i, BabCol::kindnr)}};
        out.write(row);
        // A zero stays an empty cell, as the list on the screen shows it.
        const auto amount = [](const Value &a) {
            return a.toMoney().isZero() ? Value() : Value(a.toMoney());
        };
        // Inserting under a key the hash already holds replaces its value, so the same row is
        // written again with amounts where the texts stood.
        row.insert(QStringLiteral("jabetrag"), amount(ja));
        row.insert(QStringLiteral("anzbetrag"), amount(due));
        print.write(row);
    };
    for (int i = 0; i < rows.size(); ++i) {
        // The main payer's line stands whatever its sum.
        line(i, Payer::Bz, rows.value(i, BabCol::sumjabetr));
        // Second and third payers get a line only with a number above 0 and a sum other than zero.
        // Their office amount is left empty: it stands on the main payer's line already, and a
        // spreadsheet summing the column would otherwise count it twice.
        for (const Payer p : {Payer::Abz, Payer::Wbz}) {
            if (rows.value(i, of(p, PayerCol::Nr)).toInt() > 0 &&
                !rows.value(i, of(p, PayerCol::Summe)).toMoney().isZero())
                line(i, p, Value());
        }
    }
    return lines;
}

// Names the children whose vouchers getlistcursor leaves out when it is asked for those with a
// main payer only. DISTINCT works on the name, so two children of the same name appear once. An
// empty list also comes back when the cursor is missing or the query fails.
QStringList bocalcbbelege::getkinderohnebeitragszahler()
{
    QStringList names;
    Connection *c = local();
    BabRows rows;
    if (!c || !ccursorname.exists(*c) ||
        !c->query(QStringLiteral("SELECT DISTINCT kindname FROM ") + ccursorname.table() +
                      QStringLiteral(" WHERE bsetnr = 1 AND (bznr IS NULL OR bznr <= 0) ORDER BY kindname"),
                  {}, rows.m_rows))
        return names;
    for (int i = 0; i < rows.size(); ++i)
        names << rows.value(i, BabCol::kindname).toString().trimmed();
    return names;
}

// Writes each position as determined and then up to four copies, told apart by bzord: 1 main
// payer, 2 second, 3 third, 4 youth office. In a copy the bz columns hold whoever it is for, so a
// report can read any payer from the same columns.
bool bocalcbbelege::buildreportcursor()
{
    Connection *c = local();
    if (!c || !ccursorname.exists(*c))
        return false;
    cursor::drop(*c, kReport);
    if (!cursor::createEmpty(*c, kReport, beitragscursorfields()))
        return false;
    BabRows rows;
    // The order by rowid keeps the positions in the order they were determined. The counters below
    // start again whenever belegnr changes, so a voucher's positions must follow one another.
    if (!c->query(QStringLiteral("SELECT * FROM ") + ccursorname.table() + QStringLiteral(" ORDER BY rowid"),
                  {}, rows.m_rows))
        return false;
    BabRowWriter out(*c, kReport);

    using C = BabCol;
    const auto of = [](Payer p, PayerCol f) { return *payerColumn(p, f); };
    qint64 voucher = -1;
    // Each payer's copies are numbered on their own within a voucher. If the second payer shares
    // only in the first and third of three positions, those copies get bsetnr 1 and 2, without a
    // gap.
    int count[4] = {0, 0, 0, 0}; // main, second, third payer, youth office
    bool ok = true;
    for (int i = 0; i < rows.size() && ok; ++i) {
        // A copy, so the due date set here reaches the report rows and the copies made from them,
        // while the fee cursor keeps its own value.
        BabRow row = rows.row(i);
        // A voucher without a due date of its own falls due on the run's where the user gave
        // one for the billing; in print mode the date is only the billing day, and a notice
        // then names the month's due day instead.
        if (!row[C::faellig].toDate().isValid() && parameters.labrechnungsmodus &&
            parameters.dfaelligdate.isValid())
            row[C::faellig] = Value(parameters.dfaelligdate);
        if (row[C::belegnr].toInt() != voucher) {
            voucher = row[C::belegnr].toInt();
            for (int &n : count)
                n = 0;
        }
        ok = out.write(row);

        // The main payer's copy is also written when only the office pays: with betragbz 0 and
        // betragja 50 the position still appears in the main payer's set, with the office's 50
        // beside it.
        if (ok && (!row[C::betragbz].toMoney().isZero() || !row[C::betragja].toMoney().isZero())) {
            BabRow r = row;
            r[C::bsetnr] = Value(qint64(++count[0]));
            r[C::bzord] = Value(qint64(1));
            // In the copies for other payers these columns carry the main payer's amounts. Here
            // they are cleared, so that the second payer's share does not show beside the main
            // payer's own.
            for (const C f : {C::abzbetrag, C::betragabz, C::sumabzbetr})
                r[f] = zero();
            ok = out.write(r);
        }
        // Slot 0 is the second payer with bzord 2, slot 1 the third with bzord 3. Counter 0
        // belongs to the main payer, hence slot + 1.
        for (int slot = 0; slot < 2 && ok; ++slot) {
            const Payer p = slot == 0 ? Payer::Abz : Payer::Wbz;
            const Money share = row[of(p, PayerCol::PosBetrag)].toMoney();
            if (row[of(p, PayerCol::Nr)].toInt() <= 0 || share.isZero())
                continue;
            BabRow r = row;
            r[C::bsetnr] = Value(qint64(++count[slot + 1]));
            r[C::bzord] = Value(qint64(slot + 2));
            // The source is always the untouched row and the target the copy r, so columns can
            // change places without a value being overwritten before it is read.
            for (const PayerCol f : kPayerColumns)
                r[of(Payer::Bz, f)] = row[of(p, f)];
            // The main payer's amounts go where the second payer's stand, the payer's own
            // become the main payer's.
            r[C::abzbetrag] = row[C::bzbetrag];
            r[C::betragabz] = row[C::betragbz];
            r[C::sumabzbetr] = row[C::sumbzbetr];
            // With 60 for the main payer and 40 for the second, the second payer's copy ends up
            // with betragbz 40 and betragabz 60.
            r[C::bzbetrag] = row[of(p, PayerCol::Betrag)];
            r[C::betragbz] = row[of(p, PayerCol::PosBetrag)];
            r[C::sumbzbetr] = row[of(p, PayerCol::Summe)];
            // The second payer's period already stands in abzvon and abzbis through the copy; only
            // the third payer's has to be moved there.
            if (slot == 1) {
                r[C::abzvon] = row[C::wbzvon];
                r[C::abzbis] = row[C::wbzbis];
            }
            for (const C f : {C::jabetrag, C::betragja, C::sumjabetr})
                r[f] = zero();
            ok = out.write(r);
        }
        // Both are needed: the flag that the office pays, and an amount in this very position.
        // Positions without an office share get no copy and no number.
        if (ok && istrue(row[C::jazahlt]) && !row[C::betragja].toMoney().isZero()) {
            BabRow r = row;
            r[C::bsetnr] = Value(qint64(++count[3]));
            r[C::bzord] = Value(qint64(4));
            // The copy starts out with the main payer's address, bank and mandate data. Without
            // this they would appear under the office's name.
            for (const C f : {C::bzeinr,    C::bzanrede,   C::bztitel,   C::bznname,    C::bzvorname,
                              C::bztelefon, C::bzemail,    C::bzstrasse, C::bzlkz,      C::bzplz,
                              C::bzwohnort, C::bzbankname, C::bzkontonr, C::bzblz,      C::bziban,
                              C::bzbic,     C::bzmdref,    C::bzmdart,   C::bzkontoinh, C::bzzahlart})
                r[f] = Value(QString());
            r[C::bzsmnr] = Value(qint64(0));
            r[C::bzmdseit] = Value(QDate());
            r[C::bzmdls] = Value(QDate());
            // Without an office object the name stays empty, but the copy is still written, so its
            // amounts are not lost.
            r[C::bzname] = Value(oJA ? oJA->getnamebyjanr(row[C::janr].toInt()) : QString());
            r[C::bzfadnr] = row[C::jafadnr];
            r[C::bzfadid] = row[C::jafadid];
            r[C::bzobjnr] = row[C::jaobjnr];
            r[C::bznr] = row[C::janr];
            r[C::bzext] = Value(true);
            r[C::abzbetrag] = row[C::bzbetrag];
            r[C::betragabz] = row[C::betragbz];
            r[C::sumabzbetr] = row[C::sumbzbetr];
            // The office takes the main payer's place: with betragbz 60 and betragja 50 its copy
            // carries betragbz 50 and betragabz 60. The office columns are zeroed further down, so
            // the 50 stands in the copy once.
            r[C::bzbetrag] = row[C::jabetrag];
            r[C::betragbz] = row[C::betragja];
            r[C::sumbzbetr] = row[C::sumjabetr];
            r[C::abzvon] = row[C::jazahltvon];
            r[C::abzbis] = row[C::jazahltbis];
            for (const C f : {C::jabetrag, C::betragja, C::sumjabetr})
                r[f] = zero();
            r[C::bzaz] = row[C::jaaz];
            ok = out.write(r);
        }
    }
    // A half-built cursor would print a list that looks complete.
    if (!ok)
        cursor::drop(*c, kReport);
    return ok;
}

// Fills the placeholders in the texts of the built report cursor. A position's copies carry the
// text too and are updated row by row. If an update fails, the rows before it are not set back
// here.
bool bocalcbbelege::expandreporttexts()
{
    Connection *c = local();
    if (!c)
        return false;
    const QString table = cursor::qualified(kReport);
    BabRows rows;
    // SELECT * does not return SQLite's rowid, so it is asked for under a name of its own; the
    // update needs it because copies of a position share their other keys. Only texts with an
    // opening bracket can hold a placeholder.
    if (!c->query(QStringLiteral("SELECT rowid AS ") + kReportRowid + QStringLiteral(", * FROM ") + table +
                      QStringLiteral(" WHERE text LIKE '%[%'"),
                  {}, rows.m_rows))
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        const QString text = rows.value(i, BabCol::text).toString();
        const QString filled = formatBPosText(
            text, rows.value(i, BabCol::menge).toMoney(), rows.value(i, BabCol::ebetrag).toMoney(),
            int(rows.value(i, BabCol::bjahr).toInt()), int(rows.value(i, BabCol::bmonat).toInt()));
        // A text that formatBPosText hands back unchanged needs no write.
        if (filled != text &&
            !c->exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET text = ? WHERE rowid = ?"),
                     {Value(filled), rows.m_rows.value(i, kReportRowid)}))
            return false;
    }
    return true;
}

bool printfaelligebeitraege(bocalcbbelege &run, bool preview)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || !run.ccursorname.exists(s->connection()))
        return MsgInfo(QStringLiteral("Keine Beitragsdaten ausgewählt!"));
    const QString kind = run.parameters.cabrartfilter.trimmed();
    // This builds the list anew on each call, so the print shows the current determination. For
    // the kinds E and D vouchers without a main payer are left out; otherwise they stay in.
    if (run.getlistcursor(kind == u"E" || kind == u"D") <= 0)
        return false;
    xsreport rep;
    rep.setlisttitel(QStringLiteral("Liste der fälligen Beiträge ") +
                         (kind == u"D"   ? QStringLiteral("für den Lastschrifteinzug")
                          : kind == u"E" ? QStringLiteral("für den Beitragsexport")
                                         : QStringLiteral("für die Abrechnung")),
                     QStringLiteral("Abrechnungstag: ") + fd4(run.parameters.daktivdate));
    return rep.report(QStringLiteral("faelligebeitraege"), kListPrint, preview);
}

} // namespace kita
