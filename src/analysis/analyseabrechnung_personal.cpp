// The staff lines of an analysis: read from the staff records through the settlement's
// staff data object, stored as up to three rows per person for an actual-figures analysis
// and as differences for a model.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysisstore.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/kitajahr.h"

namespace kita {

bool boanalyseabrechnung::getpersonaldaten()
{
    // From 2017 on the staff year is read as sixteen months, of which 5 to 16 are the
    // analysis year: a calendar year Y from September Y-1, a Didi year from May.
    int year = nabrjahr;
    QString mode = cabrmode.isEmpty() ? QStringLiteral("B") : cabrmode;
    if (nabrjahr >= 2017) {
        if (mode == u"K") {
            year = nabrjahr - 1;
            mode = QStringLiteral("V");
        } else {
            mode = QStringLiteral("E");
        }
    }
    ad->lanalysemodell = true;
    ad->lmanbereichsfilter = nmbnr > 0;
    ad->nmbnr = nmbnr;
    apersonal.clear();
    const bool found = ad->getkitajahrpersonal(year, mode);
    const int offset = ad->nabrmonate - kAnalysisMonths;
    for (int i = 1; found && i <= ad->nperscount; ++i) {
        const auto &p = ad->apers[size_t(i)];
        AnalysisStaffLine l;
        for (int k = 1; k <= kAnalysisMonths; ++k) {
            const QString q = p[size_t(k)].toString().trimmed();
            l.quali += q.isEmpty() ? QStringLiteral(" ") : q.left(1);
            l.hours[size_t(k - 1)] = p[size_t(12 + k)].toDouble();
            const size_t m = size_t(offset + k);
            if (m < ad->aperszk[size_t(i)].size())
                l.zkHours[size_t(k - 1)] = ad->aperszk[size_t(i)][m];
            if (m < ad->aperssk[size_t(i)].size())
                l.skHours[size_t(k - 1)] = ad->aperssk[size_t(i)][m];
        }
        l.persnr = p[25].toInt();
        l.name = p[26].toString().trimmed();
        l.mabid = p[28].toInt();
        apersonal << l;
    }
    if (apersonal.isEmpty()) {
        protokollfehler(
            QStringLiteral(
                "<p>&nbsp;<br><span class=\"red\"><b>Es konnten keine Angaben zum Personal ermittelt "
                "werden!</b></span><br>") +
            QStringLiteral(
                "Überprüfen Sie unter 'Verwaltung->Mitarbeiter', ob Sie alle Fach- und Ergänzungskräfte ") +
            QStringLiteral(
                "richtig angelegt haben. Überprüfen Sie insbesondere das Eintritts- und Austrittsdatum sowie "
                "die angelegten Anstellungen.<br>&nbsp;</p>"));
    } else {
        const int z = ad->nzperscount;
        const QString extra = z == 1  ? QStringLiteral("<br>Es wurde eine Zusatzkraft ermittelt.")
                              : z > 1 ? QStringLiteral("<br>Es wurden ") + QString::number(z) +
                                            QStringLiteral(" Zusatzkräfte ermittelt.")
                                      : QString();
        protokoll(QStringLiteral("<br><p><b>Es wurden ") + QString::number(ad->nfperscount) +
                  QStringLiteral(" aktive Fachkräfte der Einrichtung ermittelt.<br>") +
                  QStringLiteral("Es wurden ") + QString::number(ad->neperscount) +
                  QStringLiteral(" aktive Ergänzungskräfte der Einrichtung ermittelt.") + extra +
                  QStringLiteral("</b></p>"));
    }
    setpersonalarrays();
    return !apersonal.isEmpty();
}

void boanalyseabrechnung::setpersonalarrays()
{
    // The staff data object on the analysis year: twelve months in the engine's mode.
    ad->lanalysemodell = true;
    ad->initkitajahr(nabrjahr > 0 ? nabrjahr : 2010, cabrmode.isEmpty() ? QStringLiteral("B") : cabrmode);
    // A person removed in a model does not count.
    QList<const AnalysisStaffLine *> counted;
    for (const AnalysisStaffLine &l : std::as_const(apersonal))
        if (l.status != u"D")
            counted << &l;
    if (!counted.isEmpty())
        ad->dimpersarray(int(counted.size()));
    for (int i = 1; i <= int(counted.size()); ++i) {
        const AnalysisStaffLine &l = *counted[i - 1];
        auto &p = ad->apers[size_t(i)];
        for (int k = 1; k <= kAnalysisMonths; ++k) {
            p[size_t(k)] = l.quali.mid(k - 1, 1).trimmed();
            p[size_t(12 + k)] = l.hours[size_t(k - 1)];
        }
        p[25] = l.persnr;
        p[26] = l.name;
        p[27] = l.mainQuali();
        p[28] = l.mabid;
        p[32] = l.origin;
        p[33] = l.status;
    }
    ad->nperscount = int(counted.size());
}

bool boanalyseabrechnung::savepersonaldaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.saveStaffLines(nannr, apersonal, false)) {
        cerror = store.cerror;
        return false;
    }
    return true;
}

bool boanalyseabrechnung::readpersonaldaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.readStaffLines(nannr, apersonal)) {
        cerror = store.cerror;
        return false;
    }
    return true;
}

bool boanalyseabrechnung::savemodellpersonaldaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.saveModelStaffLines(nannr, apersonal, false)) {
        cerror = store.cerror;
        return false;
    }
    return true;
}

bool boanalyseabrechnung::readmodellpersonaldaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.replayModelStaffLines(nannr, apersonal)) {
        cerror = store.cerror;
        return false;
    }
    return true;
}

} // namespace kita
