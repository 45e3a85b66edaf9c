// The older annual comparisons reached through a typed key: staffing ratio, quota and
// funding flags of the months September to August by the older settlement data.

#include "analysis/dioeauswert.h"
#include "funding/abrechnungsdaten12.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/kompaktbelegung.h"
#include "util/dates.h"

namespace kita {

// Each facility run by runfacilities loads its year into the one shared boabrechnungsdaten and
// becomes one row. The key dfkauswert writes the quota layout and leaves early; other keys write
// the staffing layout, which djkmauswert extends by a second block of funding flags.
void bodioeauswert::writeauswert()
{
    const int didiyear = getBeginnOfDivaJahr(dstichtag).year();
    boabrechnungsdaten ada;
    ada.bd->oKB->lexcludeferienbuchungen = lohneferien;
    out.nrow = 4;
    out.nstartcol = 2;
    const bool jkm = causwerttype == u"djkmauswert";
    const bool fk = causwerttype == u"dfkauswert";
    runfacilities([&](int running) {
        ada.getkitajahrabrechnungsdaten(didiyear);
        // Bound after the load and inside the run, so that no facility reads figures through a
        // reference taken for the one before.
        const auto &ad = *ada.ad;
        out.startline(running);
        filleinrdatenzeile();
        out.writefiller();
        // The months of the Didi year, September first, and the year's mean.
        const auto months = [](const char *prefix) { return monthcaptions(QString::fromUtf8(prefix), 9); };
        if (fk) {
            out.writefiller();
            out.caption(QStringLiteral("Kinder"));
            out.writefield(Value(qint64(ada.bd->nkindercount)), false, true);
            out.writefiller();
            out.captions(months("FKQ bisher"));
            // Index 1 is September, 12 is August and 13 the year's mean. Loop limit and number of
            // captions must agree, or the columns to the right shift.
            for (int m = 1; m <= 13; ++m)
                out.writefield(Value(ad.afqalt[size_t(m)]), true, true);
            out.writefiller();
            out.captions(months("FKQ"));
            for (int m = 1; m <= 13; ++m)
                out.writefield(Value(ad.afq[size_t(m)]), true, true);
            out.writefiller();
            out.captions(months("FKQ unter 50 %"));
            for (int m = 1; m <= 13; ++m) {
                // Marks only a fall below the limit: 51.0 before and 49.5 now gives "1", 49.0
                // before and 48.0 now stays blank, and exactly 50.0 does not count as below. The
                // mean in position 13 is tested in the same way.
                const bool lower = ad.afq[size_t(m)] < 50.0 && ad.afqalt[size_t(m)] >= 50.0;
                out.writefield(Value(lower ? QStringLiteral("1") : QString()));
            }
            out.endline();
            // Ends the row of this facility only; the run goes on with the next.
            return;
        }
        out.writefiller(2);
        out.caption(QStringLiteral("Kinder"));
        out.writefield(Value(qint64(ada.bd->nkindercount)), false, true);
        // The caption of the mean is cut off because the blocks of this layout write twelve values
        // each.
        out.captions(months("AS").mid(0, 12));
        for (int m = 1; m <= 12; ++m)
            out.writefield(Value(ad.aas[size_t(m)]), true, true);
        out.captions(months("FKQ").mid(0, 12));
        for (int m = 1; m <= 12; ++m)
            out.writefield(Value(ad.afq[size_t(m)]), true, true);
        out.writefiller();
        out.captions(months("Mindest-AS").mid(0, 12));
        for (int m = 1; m <= 12; ++m)
            out.writefield(Value(ada.obf->getminas(didiyear, m)), true);
        out.writefiller();
        out.captions(months("Förderung").mid(0, 12));
        for (int m = 1; m <= 12; ++m)
            out.writefield(Value(ad.afi[size_t(m)][1]));
        if (jkm) {
            // The flags once more after the absences of the year are evaluated again.
            ada.getfehlzeiteninfo();
            // This block must follow the first funding block, since getfehlzeiteninfo works on the
            // same object, and the flags are fetched through ada.ad again instead of the earlier
            // reference.
            out.captions(months("Förderung nach Fehlzeiten").mid(0, 12));
            for (int m = 1; m <= 12; ++m)
                out.writefield(Value(ada.ad->afi[size_t(m)][1]), false, false, m == 1 ? 71 : 0);
        }
        out.endline();
    });
}

} // namespace kita
