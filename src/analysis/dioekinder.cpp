// Children across facilities by facility area: per month of a calendar year the children
// of each area and their booked hours.

#include "analysis/dioeauswert.h"
#include "data/datareader.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/kindbelegung.h"
#include "util/options.h"

namespace kita {

// Writes the children of each facility area for the calendar year of the reference date, once as
// twelve month lines per facility and once as one line per area with the months side by side. Both
// load the settlement period that starts in the year before and read its last twelve months. The
// occupancy objects are created once and loaded again for each facility, so settings made on them
// last until they are changed. The second evaluation also switches the global option
// opt::nmanbernr for each area, and ClientAreaScope sets it back to 0.
void bodioeauswert::writekindernachbereichen()
{
    const int year = dstichtag.year();
    boextbelegungsdaten bd;
    bd.oKB->lexcludeferienbuchungen = lohneferien;
    out.nrow = 4;
    out.nstartcol = 2;
    runfacilities([&](int) {
        bd.getkitajahrbelegungsdaten(year - 1, QStringLiteral("K"));
        // January to December: the last twelve months of the settlement period.
        const int first = bd.nabrmonate - 11;
        for (int month = 1; month <= 12; ++month) {
            // With 16 settlement months first is 5, so January reads month 5 and December month
            // 16.
            const int m = first + month - 1;
            out.startline();
            out.captions({QStringLiteral("Monat"), QStringLiteral("Jahr"),
                          QStringLiteral("Kirchl. Einr.-Nr."), QStringLiteral("Kinder Krippe"),
                          QStringLiteral("Stunden Krippe"), QStringLiteral("Kinder Kindergarten"),
                          QStringLiteral("Stunden Kindergarten"), QStringLiteral("Kinder Hort"),
                          QStringLiteral("Stunden Hort")});
            out.writefield(Value(qint64(month)));
            out.writefield(Value(qint64(year)));
            out.writefield(curDM.value(QStringLiteral("einrnrkir")));
            // The order follows the captions Krippe, Kindergarten, Hort, which is why Bereich2
            // comes before Bereich1. Captions and table must be changed together.
            const struct
            {
                KiCol kinder;
                StdCol stunden;
            } areas[] = {{KiCol::Bereich2, StdCol::StundenBereich2},
                         {KiCol::Bereich1, StdCol::StundenBereich1},
                         {KiCol::Bereich3, StdCol::StundenBereich3}};
            for (const auto &a : areas) {
                out.writefield(Value(bd.kinder(m, a.kinder)), false, true);
                out.writefield(Value(bd.stunden(m, a.stunden)), true, true);
            }
            out.endline();
        }
    });
}

namespace {

// The active client area for the time of one facility: 0 again however the facility ends.
class ClientAreaScope
{
public:
    ClientAreaScope() = default;
    // Writes 0 and not the value found before, so a scope must not be opened while an outer one
    // still needs its area.
    ~ClientAreaScope() { opt::nmanbernr.set(Value(qint64(0))); }
    // A copy would reset the option when it is destroyed, while the original is still in use.
    ClientAreaScope(const ClientAreaScope &) = delete;
    ClientAreaScope &operator=(const ClientAreaScope &) = delete;
    void set(qint64 area) { opt::nmanbernr.set(Value(area)); }
};

} // namespace

// Writes a line per area with its places and, for each month, children, funding factor and
// integrative children with their factor, then children and factor again for the status "V" alone.
void bodioeauswert::writekindergewnachbereichen()
{
    const int year = dstichtag.year() - 1;
    // Both objects stand side by side in each line, so they must get the same settings apart from
    // the status.
    boextbelegungsdaten bd, bdv;
    bd.oKB->lexcludeferienbuchungen = lohneferien;
    bdv.oKB->lexcludeferienbuchungen = lohneferien;
    // The second object counts only the children with the status "V".
    bdv.oKB->caktivstatus = QStringLiteral("V");
    out.nrow = 6;
    out.nstartcol = 2;
    runfacilities([&](int) {
        struct Entry
        {
            qint64 area;
            QString kind;
            double places;
        };
        QList<Entry> entries;
        const qint64 mannr = curDM.value(QStringLiteral("mannr")).toInt();
        // Pairs the type of an area with the field of the facility record that holds its places.
        const struct
        {
            const char *kind, *places;
        } kinds[] = {{"G", "plregel"}, {"K", "pludrei"}, {"H", "plschueler"}};
        QueryResult areas;
        std::ignore =
            readDataRows(QStringLiteral("xm"), QStringLiteral("%s\\sysman"), QStringLiteral("mannr, einrart"),
                         QStringLiteral("parentnr = ?"), {Value(mannr)}, QStringLiteral("mannr"), areas);
        // The outer loop fixes the output order G, K, H, and the break takes the area with the
        // lowest number of each type. Areas 12 (K), 15 (G) and 18 (G) give the entries 15 and 12.
        for (const auto &k : kinds)
            for (int i = 0; i < areas.size(); ++i)
                if (areas.value(i, QStringLiteral("einrart")).toString().trimmed() == QLatin1String(k.kind)) {
                    entries << Entry{areas.value(i, QStringLiteral("mannr")).toInt(),
                                     QString::fromLatin1(k.kind),
                                     curDM.value(QLatin1String(k.places)).toDouble()};
                    break;
                }
        // A facility not divided into areas gets a single entry with area 0, its own type and the
        // sum of all five kinds of places.
        if (areas.isEmpty()) {
            double all = 0;
            for (const char *f : {"plallg", "pludrei", "plinteg", "plregel", "plschueler"})
                all += curDM.value(QLatin1String(f)).toDouble();
            entries << Entry{0, curDM.value(QStringLiteral("einrart")).toString().trimmed(), all};
        }
        // Declared inside the callback, so the option is back at 0 before the next facility
        // starts, even after an exception.
        ClientAreaScope scope;
        for (const Entry &e : entries) {
            // The area must be set before the two reads below.
            scope.set(e.area);
            for (boextbelegungsdaten *o : {&bd, &bdv}) {
                // The filter is assigned in both directions because the objects are reused: area 0
                // has to switch off what the facility before switched on.
                o->lmanbereichsfilter = e.area > 0;
                o->nmbnr = e.area;
                o->getkitajahrbelegungsdaten(year, QStringLiteral("K"));
            }
            out.startline();
            out.captions(
                {QStringLiteral("Einrichtung"), QStringLiteral("Bereich"), QStringLiteral("Plätze")});
            for (const QString &month : monthcaptions(QString(), 1).mid(0, 12))
                out.captions({month + QStringLiteral(" Kinder"), month + QStringLiteral(" Förderfaktor"),
                              month + QStringLiteral(" integrativ"), month + QStringLiteral(" Faktor int."),
                              month + QStringLiteral(" Kinder V"),
                              month + QStringLiteral(" Förderfaktor V")});
            out.writefield(Value(ceinrichtung), false, false, 2);
            out.writefield(Value(e.kind), false, false, 3);
            out.writefield(Value(e.places), false, true, 4);
            // Taken from the first object for both, as both have just loaded the same period.
            const int first = bd.nabrmonate - 11;
            for (int month = 1; month <= 12; ++month) {
                const int m = first + month - 1;
                // Each month takes seven columns, six values and a free one: January starts at 6,
                // February at 13, December at 83. Only the first value names its column, the other
                // five follow it.
                const int column = 6 + (month - 1) * 7;
                out.writefield(Value(bd.kinder(m, KiCol::Kinder)), false, true, column);
                out.writefield(Value(bd.stunden(m, StdCol::Foerderfaktor)), true, true);
                out.writefield(Value(bd.kinder(m, KiCol::Integrativ)), false, true);
                out.writefield(Value(bd.stunden(m, StdCol::FoerderIntegration)), true, true);
                out.writefield(Value(bdv.kinder(m, KiCol::Kinder)), false, true);
                out.writefield(Value(bdv.stunden(m, StdCol::Foerderfaktor)), true, true);
            }
            out.endline();
        }
    });
}

} // namespace kita
