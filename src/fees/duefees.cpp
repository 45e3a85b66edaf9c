// The due fees of a determination in the two shapes the screen and the reports need: the
// list of due fees (one line per payer and voucher) and the report cursor (each position
// once as determined and once more for every payer who bears a share of it).

#include "fees/duefees.h"

#include "data/cursors.h"
#include "data/session.h"
#include "data/translator.h"
#include "fees/calcbbelege.h"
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
const QString kReport = QStringLiteral("curBRP");

// The prepared append of whole rows to a cursor with the given columns.
class RowWriter
{
public:
    RowWriter(Connection &c, const QString &cursorName, const QStringList &columns) : m_columns(columns)
    {
        QStringList places;
        for (int i = 0; i < columns.size(); ++i)
            places << QStringLiteral("?");
        m_insert =
            c.prepare(QStringLiteral("INSERT INTO ") + cursor::qualified(cursorName) + QStringLiteral(" (") +
                      columns.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') + u')');
    }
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
    QStringList m_columns;
    std::unique_ptr<Statement> m_insert;
};

// The columns of the main payer that a row of the second or third payer takes over from
// the columns of the same name with the payer's prefix.
const char *const kPayerColumns[] = {"einr",    "name",    "anrede", "titel", "nname",   "vorname", "telefon",
                                     "email",   "strasse", "lkz",    "plz",   "wohnort", "iban",    "bic",
                                     "kontonr", "blz",     "smnr",   "mdref", "mdseit",  "mdls",    "mdart",
                                     "zahlart", "fadnr",   "fadid",  "objnr", "nr",      "ext"};

Value zero()
{
    return Value(Money());
}

} // namespace

int bocalcbbelege::getlistcursor(bool onlyWithMainPayer)
{
    Connection *c = local();
    if (!c)
        return 0;
    cursor::drop(*c, kList);
    cursor::drop(*c, kListPrint);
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
    int lines = 0;
    // The payers' columns a line reads: every payer of a list line has them.
    const auto of = [](Payer p, PayerCol f) { return *payerColumn(p, f); };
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
        row.insert(QStringLiteral("jabetrag"), amount(ja));
        row.insert(QStringLiteral("anzbetrag"), amount(due));
        print.write(row);
    };
    for (int i = 0; i < rows.size(); ++i) {
        // The main payer's line stands whatever its sum.
        line(i, Payer::Bz, rows.value(i, BabCol::sumjabetr));
        for (const Payer p : {Payer::Abz, Payer::Wbz}) {
            if (rows.value(i, of(p, PayerCol::Nr)).toInt() > 0 &&
                !rows.value(i, of(p, PayerCol::Summe)).toMoney().isZero())
                line(i, p, Value());
        }
    }
    return lines;
}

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

bool bocalcbbelege::buildreportcursor()
{
    Connection *c = local();
    if (!c || !ccursorname.exists(*c))
        return false;
    cursor::drop(*c, kReport);
    if (!cursor::createEmpty(*c, kReport, beitragscursorfields()))
        return false;
    QueryResult rows;
    if (!c->query(QStringLiteral("SELECT * FROM ") + ccursorname.table() + QStringLiteral(" ORDER BY rowid"),
                  {}, rows))
        return false;
    QStringList columns;
    for (const FieldDef &f : beitragscursorfields())
        columns << f.name.toLower();
    RowWriter out(*c, kReport, columns);

    qint64 voucher = -1;
    int count[4] = {0, 0, 0, 0}; // main, second, third payer, youth office
    bool ok = true;
    for (int i = 0; i < rows.size() && ok; ++i) {
        QHash<QString, Value> row;
        for (int k = 0; k < rows.columns.size(); ++k)
            row.insert(rows.columns.at(k).name.toLower(), rows.rows.at(i).at(k));
        const auto money = [&row](const char *f) { return row.value(QString::fromLatin1(f)).toMoney(); };
        const auto num = [&row](const char *f) { return row.value(QString::fromLatin1(f)).toInt(); };
        // A voucher without a due date of its own falls due on the run's where the user gave
        // one for the billing; in print mode the date is only the billing day, and a notice
        // then names the month's due day instead.
        if (!row.value(QStringLiteral("faellig")).toDate().isValid() && parameters.labrechnungsmodus &&
            parameters.dfaelligdate.isValid())
            row.insert(QStringLiteral("faellig"), Value(parameters.dfaelligdate));
        if (num("belegnr") != voucher) {
            voucher = num("belegnr");
            for (int &n : count)
                n = 0;
        }
        ok = out.write(row);

        if (ok && (!money("betragbz").isZero() || !money("betragja").isZero())) {
            QHash<QString, Value> r = row;
            r.insert(QStringLiteral("bsetnr"), Value(qint64(++count[0])));
            r.insert(QStringLiteral("bzord"), Value(qint64(1)));
            for (const char *f : {"abzbetrag", "betragabz", "sumabzbetr"})
                r.insert(QString::fromLatin1(f), zero());
            ok = out.write(r);
        }
        for (int slot = 0; slot < 2 && ok; ++slot) {
            const QString p = slot == 0 ? QStringLiteral("abz") : QStringLiteral("wbz");
            const Money share = row.value(QStringLiteral("betrag") + p).toMoney();
            if (row.value(p + QStringLiteral("nr")).toInt() <= 0 || share.isZero())
                continue;
            QHash<QString, Value> r = row;
            r.insert(QStringLiteral("bsetnr"), Value(qint64(++count[slot + 1])));
            r.insert(QStringLiteral("bzord"), Value(qint64(slot + 2)));
            for (const char *f : kPayerColumns)
                r.insert(QStringLiteral("bz") + QString::fromLatin1(f),
                         row.value(p + QString::fromLatin1(f)));
            r.insert(QStringLiteral("bzbankname"), row.value(p + QStringLiteral("banknam")));
            r.insert(QStringLiteral("bzkontoinh"), row.value(p + QStringLiteral("kontoin")));
            r.insert(QStringLiteral("bzaz"), row.value(p + QStringLiteral("az")));
            const Value bz[3] = {row.value(QStringLiteral("bzbetrag")), row.value(QStringLiteral("betragbz")),
                                 row.value(QStringLiteral("sumbzbetr"))};
            const Value payer[3] = {row.value(p + QStringLiteral("betrag")),
                                    row.value(QStringLiteral("betrag") + p),
                                    row.value(QStringLiteral("sum") + p + QStringLiteral("betr"))};
            // The main payer's amounts go where the second payer's stand, the payer's own
            // become the main payer's.
            r.insert(QStringLiteral("abzbetrag"), bz[0]);
            r.insert(QStringLiteral("betragabz"), bz[1]);
            r.insert(QStringLiteral("sumabzbetr"), bz[2]);
            r.insert(QStringLiteral("bzbetrag"), payer[0]);
            r.insert(QStringLiteral("betragbz"), payer[1]);
            r.insert(QStringLiteral("sumbzbetr"), payer[2]);
            if (slot == 1) {
                r.insert(QStringLiteral("abzvon"), row.value(QStringLiteral("wbzvon")));
                r.insert(QStringLiteral("abzbis"), row.value(QStringLiteral("wbzbis")));
            }
            for (const char *f : {"jabetrag", "betragja", "sumjabetr"})
                r.insert(QString::fromLatin1(f), zero());
            ok = out.write(r);
        }
        if (ok && istrue(row.value(QStringLiteral("jazahlt"))) && !money("betragja").isZero()) {
            QHash<QString, Value> r = row;
            r.insert(QStringLiteral("bsetnr"), Value(qint64(++count[3])));
            r.insert(QStringLiteral("bzord"), Value(qint64(4)));
            for (const char *f :
                 {"bzeinr",    "bzanrede", "bztitel", "bznname",   "bzvorname",  "bztelefon", "bzemail",
                  "bzstrasse", "bzlkz",    "bzplz",   "bzwohnort", "bzbankname", "bzkontonr", "bzblz",
                  "bziban",    "bzbic",    "bzmdref", "bzmdart",   "bzkontoinh", "bzzahlart"})
                r.insert(QString::fromLatin1(f), Value(QString()));
            r.insert(QStringLiteral("bzsmnr"), Value(qint64(0)));
            r.insert(QStringLiteral("bzmdseit"), Value(QDate()));
            r.insert(QStringLiteral("bzmdls"), Value(QDate()));
            r.insert(QStringLiteral("bzname"), Value(oJA ? oJA->getnamebyjanr(num("janr")) : QString()));
            r.insert(QStringLiteral("bzfadnr"), row.value(QStringLiteral("jafadnr")));
            r.insert(QStringLiteral("bzfadid"), row.value(QStringLiteral("jafadid")));
            r.insert(QStringLiteral("bzobjnr"), row.value(QStringLiteral("jaobjnr")));
            r.insert(QStringLiteral("bznr"), row.value(QStringLiteral("janr")));
            r.insert(QStringLiteral("bzext"), Value(true));
            r.insert(QStringLiteral("abzbetrag"), row.value(QStringLiteral("bzbetrag")));
            r.insert(QStringLiteral("betragabz"), row.value(QStringLiteral("betragbz")));
            r.insert(QStringLiteral("sumabzbetr"), row.value(QStringLiteral("sumbzbetr")));
            r.insert(QStringLiteral("bzbetrag"), row.value(QStringLiteral("jabetrag")));
            r.insert(QStringLiteral("betragbz"), row.value(QStringLiteral("betragja")));
            r.insert(QStringLiteral("sumbzbetr"), row.value(QStringLiteral("sumjabetr")));
            r.insert(QStringLiteral("abzvon"), row.value(QStringLiteral("jazahltvon")));
            r.insert(QStringLiteral("abzbis"), row.value(QStringLiteral("jazahltbis")));
            for (const char *f : {"jabetrag", "betragja", "sumjabetr"})
                r.insert(QString::fromLatin1(f), zero());
            r.insert(QStringLiteral("bzaz"), row.value(QStringLiteral("jaaz")));
            ok = out.write(r);
        }
    }
    // A half-built cursor would print a list that looks complete.
    if (!ok)
        cursor::drop(*c, kReport);
    return ok;
}

bool printfaelligebeitraege(bocalcbbelege &run, bool preview)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || !run.ccursorname.exists(s->connection()))
        return MsgInfo(QStringLiteral("Keine Beitragsdaten ausgewählt!"));
    const QString kind = run.parameters.cabrartfilter.trimmed();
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
