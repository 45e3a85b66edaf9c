// The printed protocols of the older funding settlement, through the report runner
// over cursors of the session connection.
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/session.h"
#include "funding/abrechnungsdaten12.h"
#include "funding/anstellungsdaten12.h"
#include "funding/zuschussabrechnung.h"
#include "reports/xsreport.h"
#include "util/dates.h"

#include <algorithm>

namespace kita {

namespace {

// Both names are fixed and are what the reports are given to find their rows, so each cursor is
// dropped before it is filled and again after the report.
const QString kKfaCursor = QStringLiteral("curKFAP");
const QString kStaffCursor = QStringLiteral("curAZPP");

// Null when there is no session or it is not open; both print methods then return false before
// touching a cursor.
Connection *local()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// The protocol rows into the cursor, weighting category taken from the field named.
bool fillKfaCursor(Connection &c, const QList<bomffabrechnung::Protokollzeile> &rows, bool kibigAsWeighting)
{
    cursor::drop(c, kKfaCursor);
    if (!cursor::createEmpty(
            c, kKfaCursor,
            {FieldDef{QStringLiteral("gemnr"), u'I'}, FieldDef{QStringLiteral("gemname"), u'C', 50},
             FieldDef{QStringLiteral("kindname"), u'C', 50}, FieldDef{QStringLiteral("zeitkat"), u'I'},
             FieldDef{QStringLiteral("gewkat"), u'I'}, FieldDef{QStringLiteral("kibigkat"), u'I'},
             FieldDef{QStringLiteral("foerdbet"), u'Y', 12, 2}}))
        return false;
    for (const bomffabrechnung::Protokollzeile &z : rows) {
        // With kibigAsWeighting the gewkat column carries the row's kibigkat: a row with gewkat 2
        // and kibigkat 4 is written as 4 and 4, otherwise as 2 and 4.
        const bool ok = cursor::append(
            c, kKfaCursor,
            {{QStringLiteral("gemnr"), Value(qint64(z.gemnr))},
             {QStringLiteral("gemname"), Value(z.gemname)},
             {QStringLiteral("kindname"), Value(z.kindname)},
             {QStringLiteral("zeitkat"), Value(qint64(z.zeitkat))},
             {QStringLiteral("gewkat"), Value(qint64(kibigAsWeighting ? z.kibigkat : z.gewkat))},
             {QStringLiteral("kibigkat"), Value(qint64(z.kibigkat))},
             {QStringLiteral("foerdbet"), Value(z.foerdbet)}});
        if (!ok) {
            // A half-filled cursor would print a protocol that looks complete.
            cursor::drop(c, kKfaCursor);
            return false;
        }
    }
    return true;
}

} // namespace

// Copies the rows with a weighting category above 0 out of curKMFF, sorts the copy and runs the
// report over it. curKMFF itself stays as it was, so a preview can be followed by a print.
bool bozuschussabrechnung::printprotokoll(bool lpreview)
{
    QList<Protokollzeile> rows;
    for (const Protokollzeile &z : std::as_const(curKMFF))
        if (z.gewkat > 0)
            rows << z;
    Connection *c = local();
    if (rows.isEmpty() || !c)
        return false;
    // The name decides only between rows that agree in municipality, weighting and booking time:
    // (1, 2, 5, "Ben") comes after (1, 2, 5, "Anna") but before (1, 3, 1, "Anna").
    std::stable_sort(rows.begin(), rows.end(), [](const Protokollzeile &x, const Protokollzeile &y) {
        return std::tie(x.gemnr, x.gewkat, x.zeitkat) < std::tie(y.gemnr, y.gewkat, y.zeitkat) ||
               (std::tie(x.gemnr, x.gewkat, x.zeitkat) == std::tie(y.gemnr, y.gewkat, y.zeitkat) &&
                x.kindname < y.kindname);
    });
    if (!fillKfaCursor(*c, rows, false))
        return false;
    xsreport rep;
    rep.setlisttitel(QStringLiteral("Protokoll zur KFA-Tabelle"),
                     QStringLiteral("Stichtag: ") + DateToC(dstichtag));
    const bool ok = rep.report(QStringLiteral("repkfaprotokoll"), kKfaCursor, lpreview);
    cursor::drop(*c, kKfaCursor);
    return ok;
}

// Prints up to two reports, the children first and then the staff, each over its own cursor. The
// result is true as soon as one of them succeeded, so it does not tell that both were printed.
bool bozuschussabrechnung::printkibigprotokoll(bool lpreview, bool lprintkinder, bool lprintpersonal,
                                               const QString &ctyp)
{
    Connection *c = local();
    if (!c)
        return false;
    bool printed = false;
    const QString date = DateToC(dstichtag);
    xsreport rep;
    if (lprintkinder) {
        // Every municipality shows every booking-time category once: its children, or an
        // empty line when it counts none. The lines go into this printout only, so that
        // printing after the preview lists nothing twice.
        QList<Protokollzeile> rows = curKMFF;
        const QList<Protokollzeile> counted = curKMFF;
        for (int i = 1; i <= ngemcount; ++i) {
            const int row = boAbrD->getgemrowbyidx(i);
            const QString name = row > 0 ? boAbrD->agem[size_t(row)][2].toString() : QString();
            for (int t = 1; t <= 9; ++t) {
                const bool has = std::any_of(counted.begin(), counted.end(), [i, t](const Protokollzeile &z) {
                    return z.gemnr == i && z.zeitkat == t;
                });
                if (has)
                    continue;
                // addtoprotokoll has to put exactly one line at the end of curKMFF, because
                // takeLast moves the last one over to rows; with none added, a counted child would
                // be taken out. A municipality with children only in categories 3 and 5 gets seven
                // such lines, for 1, 2, 4, 6, 7, 8 and 9.
                addtoprotokoll(i, name, QString(), 0, 0, t);
                rows << curKMFF.takeLast();
            }
        }
        // The empty lines stand behind all the children until this sort brings them to their
        // place. Being stable, it leaves the children of one category in the order of curKMFF.
        std::stable_sort(rows.begin(), rows.end(), [](const Protokollzeile &x, const Protokollzeile &y) {
            return std::tie(x.gemnr, x.zeitkat) < std::tie(y.gemnr, y.zeitkat);
        });
        if (!rows.isEmpty() && fillKfaCursor(*c, rows, true)) {
            // Case and outer blanks do not matter, so " mig " also selects the statistics; any
            // other text, the empty default included, gives the advance-payment protocol.
            if (ctyp.trimmed().compare(u"MIG", Qt::CaseInsensitive) == 0) {
                rep.setlisttitel(QStringLiteral("Buchungsstatistik"),
                                 QStringLiteral("Kinder ohne und mit Migrationshintergrund - Stichtag: ") +
                                     date);
                printed |= rep.report(QStringLiteral("repmigstatprotokoll"), kKfaCursor, lpreview);
            } else {
                rep.setlisttitel(QStringLiteral("Protokoll für Antrag auf Abschlag in KiBiG.web"),
                                 QStringLiteral("Anzahl der Kinder in den Förderkategorien - Stichtag: ") +
                                     date);
                printed |= rep.report(QStringLiteral("repkibigazprotokoll"), kKfaCursor, lpreview);
            }
            cursor::drop(*c, kKfaCursor);
        }
    }
    const boanstellungsdaten &ad = *boAbrD->ad;
    if (lprintpersonal && ad.nperscount > 0) {
        struct Line
        {
            QString name;
            double hours;
            int area;
        };
        QList<Line> lines;
        // Members count from 1, and the size test keeps the loop inside apers should nperscount
        // exceed it.
        for (int i = 1; i <= ad.nperscount && size_t(i) < ad.apers.size(); ++i) {
            const QString name = ad.apers[size_t(i)][26].toString().trimmed();
            const QString cls = persklasse(i);
            // One member can give two lines: class "F" with 30 hours and 5 additional hours yields
            // 30 in area 1 and 5 in area 3. Another class without additional hours yields none.
            if (cls == u"F" || cls == u"E")
                lines << Line{name, persstunden(i), cls == u"F" ? 1 : 2};
            if (perszusatz(i) > 0)
                lines << Line{name, perszusatz(i), 3};
        }
        std::stable_sort(lines.begin(), lines.end(), [](const Line &x, const Line &y) {
            return std::tie(x.area, x.name) < std::tie(y.area, y.name);
        });
        cursor::drop(*c, kStaffCursor);
        bool ok = cursor::createEmpty(*c, kStaffCursor,
                                      {FieldDef{QStringLiteral("persname"), u'C', 50},
                                       FieldDef{QStringLiteral("persstd"), u'Y', 12, 2},
                                       FieldDef{QStringLiteral("bereich"), u'I'}});
        // After one failed append ok stays false, the remaining lines are skipped and no report is
        // run, so a list with gaps is not printed. Names are cut to the 50 characters the column
        // holds.
        for (const Line &l : std::as_const(lines))
            ok = ok && cursor::append(*c, kStaffCursor,
                                      {{QStringLiteral("persname"), Value(l.name.left(50))},
                                       {QStringLiteral("persstd"), Value(Money::fromDouble(l.hours))},
                                       {QStringLiteral("bereich"), Value(qint64(l.area))}});
        if (ok && !lines.isEmpty()) {
            rep.setlisttitel(QStringLiteral("Protokoll für Antrag auf Abschlag in KiBiG.web"),
                             QStringLiteral("Personalwochenstunden - Stichtag: ") + date);
            printed |= rep.report(QStringLiteral("repkibigazpersprotokoll"), kStaffCursor, lpreview);
        }
        cursor::drop(*c, kStaffCursor);
    }
    return printed;
}

} // namespace kita
