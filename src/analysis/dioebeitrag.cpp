// The fee scales of the facilities: per fee type the amount of each booking-time category
// on the reference date.

#include "analysis/dioeauswert.h"
#include "data/datareader.h"
#include "fees/budgetplan.h"
#include "util/messages.h"
#include "util/money.h"

namespace kita {

// Writes two fee evaluations through the shared output object out, each with its own start row and
// column and a callback that runfacilities calls for a facility. The fee scales go from the fee
// types to the amount set valid on the reference date and on to one line per type with twelve
// category amounts. The yearly analysis lets bohaushaltsplan compute the fees of the calendar year
// and writes its sum rows by month. What a callback writes goes between startline and endline,
// captions before the values they head.
void bodioeauswert::writebeitragauswert()
{
    out.nrow = 4;
    out.nstartcol = 2;
    runfacilities([&](int running) {
        QueryResult types;
        std::ignore = readDataRows(QStringLiteral("ba"), QStringLiteral("%d\\beitrart a"),
                                   QStringLiteral("a.bartnr, a.bez, a.variabel"), QString(), {},
                                   QStringLiteral("a.bez, a.bartnr"), types);
        bool written = false;
        for (int t = 0; t < types.size(); ++t) {
            // The amount set valid on the reference date, the latest one beginning by then.
            xdatareader dr;
            dr.setfromfields(
                QStringLiteral("bb"), QStringLiteral("%d\\bartbetr b"),
                QStringLiteral(
                    "b.gueltigvon, b.betrag, b.betragz1, b.betragz2, b.betragz3, b.betragz4, b.betragz5, "
                    "b.betragz6, b.betragz7, b.betragz8, b.betragz9, b.betragz10, b.betragz11, "
                    "b.betragz12"));
            dr.addwherestr(QStringLiteral("b.bartnr = ?"), {types.value(t, QStringLiteral("bartnr"))});
            // Validity periods may overlap. The descending order puts the set with the latest
            // beginning into row 0, the only row read below.
            dr.addwherevalidondate(QStringLiteral("b.gueltigvon"), QStringLiteral("b.gueltigbis"), dstichtag);
            dr.setorder(QStringLiteral("b.gueltigvon DESC"));
            QueryResult set;
            if (!dr.readrows(set) || set.isEmpty())
                continue;
            const Money base = set.value(0, QStringLiteral("betrag")).toMoney();
            QList<Money> categories;
            bool any = false;
            for (int k = 1; k <= 12; ++k) {
                const Money m = set.value(0, QStringLiteral("betragz") + QString::number(k)).toMoney();
                // Only an amount above zero makes a scale; twelve empty or zero categories leave
                // the fee type out.
                any = any || m > Money();
                categories << m;
            }
            if (!any)
                continue; // only a base amount: no scale by booking time
            const bool variable = types.value(t, QStringLiteral("variabel")).toBool();
            // Each fee type opens its own line with the same running number, so a facility with
            // three scales has three lines that share a number.
            out.startline(running);
            filleinrdatenzeile();
            out.writefiller();
            out.caption(QStringLiteral("Beitragsart"));
            for (int k = 1; k <= 12; ++k)
                out.caption(QStringLiteral("Kat. ") + QString::number(k));
            out.writefield(Value(types.value(t, QStringLiteral("bez")).toString().trimmed()));
            // The category amounts are surcharges on the base amount: a base of 100 and a betragz3
            // of 20 give 120 in Kat. 3, and a category of 0 shows the bare 100. A variable fee
            // type has no fixed amount and shows zero in all twelve columns.
            for (const Money &m : categories)
                out.writefield(Value(variable ? Money() : base + m), true, true);
            out.endline();
            written = true;
        }
        // A facility without any scale still gets one line with its facility data, so that it does
        // not vanish from the list.
        if (!written) {
            out.startline(running);
            filleinrdatenzeile();
            out.endline();
        }
    });
}

bool bodioeauswert::confirmbeitragsanalyse() const
{
    return MsgYesNo(QStringLiteral("Bitte beachten Sie, dass diese Auswertung sehr zeitintensiv ist. Je nach "
                                   "Datenumfang kann die Auswertung mehrere Minuten je Mandant dauern.\n\n"
                                   "Wollen Sie die Auswertung jetzt trotzdem starten?"));
}

// For each facility writes a bold heading line, up to five sum rows with twelve months and the
// year, and an empty row.
void bodioeauswert::writebeitragsanalysen()
{
    const int year = dstichtag.year();
    out.nrow = 5;
    out.nstartcol = 1;
    runfacilities([&](int) {
        out.startline();
        out.lfontbold = true;
        out.caption(QStringLiteral("Einrichtung / Bereich"));
        // The outer trim removes the leading blank that stays when the facility has no number.
        out.writefield(
            Value((curDM.value(QStringLiteral("einrnummer")).toString().trimmed() + u' ' + ceinrichtung)
                      .trimmed()));
        out.lfontbold = false;
        out.endline();
        // A budget of its own for each facility: nothing of the one before is carried over.
        bohaushaltsplan plan;
        // Fees that cannot be read are no facility without fees: the run stops, told once.
        if (!plan.getjahresbeitraege(year, 0, QString(), QStringLiteral("K"), 0)) {
            if (!plan.cfehler.isEmpty())
                MsgErr(plan.cfehler);
            // The return leaves only this facility's callback, so the flag is what carries the
            // failure out of it.
            m_runUnread = true;
            return;
        }
        const int areas = plan.nbartcount;
        // The area sums lie directly behind the fee types: with 7 types they are rows 8 to 11. The
        // total has its own index in the plan.
        const struct
        {
            const char *text;
            int row;
            bool bold;
        } rows[] = {{"Bildung und Betreuung", areas + 1, false},
                    {"Verpflegung", areas + 2, false},
                    {"Sonstige", areas + 3, false},
                    {"ohne Bereich", areas + 4, false},
                    {"Gesamt", plan.nsumrow, true}};
        if (areas > 0)
            for (const auto &r : rows) {
                // The test looks at the column nsumidx alone and at the unrounded amount, not at
                // the single months.
                if (plan.abartbet(r.row, plan.nsumidx).isZero())
                    continue;
                out.startline();
                out.lfontbold = r.bold;
                QStringList months = monthcaptions(QString(), 1);
                // monthcaptions ends with the caption of an average, but column 13 is headed as
                // the year here. The empty caption added in front belongs to the row's name, which
                // makes 14 captions for 14 fields.
                months.last() = QStringLiteral("Jahr");
                out.captions(QStringList{QString()} + months);
                out.writefield(Value(QString::fromUtf8(r.text)));
                for (int c = 1; c <= 13; ++c)
                    out.writefield(Value(plan.abartbet(r.row, c).rounded(2)), true, true);
                // Bold is a state of the output object and would carry over to the next rows if it
                // were not reset.
                out.lfontbold = false;
                out.endline();
            }
        // One empty row between the facilities (the workbook only: CSV writes no line for it).
        out.startline();
        out.endline();
    });
}

} // namespace kita
