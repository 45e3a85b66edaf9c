// The staff lines of an analysis: read from the staff records through the settlement's
// staff data object, stored as up to three rows per person for an actual-figures analysis
// and as differences for a model.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysisstore.h"
#include "data/datareader.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kitajahr.h"

#include <QHash>
#include <algorithm>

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
    bool found = false;
    {
        // The protocol tells a failure, once, as what it means for the analysis.
        ReadFailuresToldByCaller told;
        found = ad->getkitajahrpersonal(year, mode);
    }
    // Staff or absences that cannot be read are not stored as no staff.
    if (ad->lpersonalunread) {
        m_lesefehler = true;
        protokollfehler(QStringLiteral("<p>Die Angaben zum Personal konnten nicht gelesen werden.</p>"));
        return false;
    }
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
    // A person removed in a model does not count. Lines just read from the staff records
    // (not stored yet) carry their hours as additional staff apart: they count as the
    // row of their own they get when stored.
    QList<AnalysisStaffLine> counted;
    for (const AnalysisStaffLine &l : std::as_const(apersonal)) {
        if (l.status == u"D")
            continue;
        counted << l;
        if (std::any_of(l.zkHours.cbegin(), l.zkHours.cend(), [](double h) { return h > 0; })) {
            AnalysisStaffLine z = l;
            z.mabid = 3;
            z.hours = l.zkHours;
            z.quali.clear();
            for (double h : l.zkHours)
                z.quali += h > 0 ? u'Z' : u' ';
            counted << z;
        }
    }
    if (!counted.isEmpty())
        ad->dimpersarray(int(counted.size()));
    for (int i = 1; i <= int(counted.size()); ++i) {
        const AnalysisStaffLine &l = counted[i - 1];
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

bool boanalyseabrechnung::savepersonallumodaten(qint64 nannr)
{
    AnalysisStore store;
    if (!store.saveStaffLines(nannr, apersonal, true)) {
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
    if (!store.saveModelStaffLines(nannr, apersonal, engineopt::flag(opt::llumo))) {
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

ReadOutcome boanalyseabrechnung::getmondrelperson(qint64 npersnr, int njahr)
{
    // A Didi year runs from September of njahr, its month 1; a calendar-year model takes
    // the calendar months of njahr, so that every month lands under its own column.
    const bool calendar = cabrmode == u"K";
    QueryResult r;
    const QString where = calendar ? QStringLiteral("m.persnr = ? AND m.jahr = ?")
                                   : QStringLiteral("m.persnr = ? AND ((m.jahr = ? AND m.monat >= 9) OR "
                                                    "(m.jahr = ? AND m.monat <= 8))");
    Params params{Value(npersnr), Value(qint64(njahr))};
    if (!calendar)
        params << Value(qint64(njahr + 1));
    if (npersnr <= 0)
        return ReadOutcome::None;
    if (const ReadOutcome got = readDataRows(
            QStringLiteral("py"), QStringLiteral("%d\\persma m JOIN %d\\personal p ON p.persnr = m.persnr"),
            QStringLiteral("m.jahr, m.monat, m.arbzeit, m.bergru, m.tarifgru, m.bpk, m.bpkhoch, "
                           "p.name, p.vorname, p.austrdat"),
            where, params, QStringLiteral("m.jahr, m.monat"), r);
        got != ReadOutcome::Rows)
        return got;
    // The class letter of each professional group, from the system folder: a line without
    // them would be stored without its qualification.
    QHash<QString, QString> klasse;
    QueryResult g;
    const ReadOutcome classes = readDataRows(QStringLiteral("xk"), QStringLiteral("%s\\bergruk g"),
                                             QStringLiteral("g.id, g.quali"), QString(), {}, QString(), g);
    if (classes == ReadOutcome::Failed)
        return ReadOutcome::Failed;
    if (classes == ReadOutcome::Rows)
        for (int i = 0; i < g.size(); ++i)
            klasse.insert(g.value(i, QStringLiteral("id")).toString().trimmed(),
                          g.value(i, QStringLiteral("quali")).toString().trimmed().left(1));
    const QDate austritt = r.value(0, QStringLiteral("austrdat")).toDate();
    const int leave = austritt.isValid() ? austritt.year() * 100 + austritt.month() : 299912;
    AnalysisStaffLine l;
    const QString name = r.value(0, QStringLiteral("name")).toString().trimmed();
    l.name = (name + u' ' + r.value(0, QStringLiteral("vorname")).toString().trimmed()).trimmed();
    l.origin = QStringLiteral("P");
    l.status = QStringLiteral("A");
    l.persnr = npersnr;
    l.mabid = 0; // known from payroll only
    l.quali = QString(kAnalysisMonths, u' ');
    l.kquali = l.quali;
    int start = 1;
    for (int i = 0; i < r.size(); ++i) {
        const int year = int(r.value(i, QStringLiteral("jahr")).toInt());
        const int month = int(r.value(i, QStringLiteral("monat")).toInt());
        const int k = calendar ? month : (month + 3) % 12 + 1;
        if (k < 1 || k > kAnalysisMonths)
            continue;
        start = std::min(start, k);
        if (year * 100 + month <= leave) {
            const double bpk = r.value(i, QStringLiteral("bpk")).toDouble();
            l.costs[size_t(k - 1)] = bpk != 0.0 ? bpk : r.value(i, QStringLiteral("bpkhoch")).toDouble();
        }
        const double arbzeit = r.value(i, QStringLiteral("arbzeit")).toDouble();
        l.khours[size_t(k - 1)] = arbzeit;
        if (arbzeit > 0)
            for (int j = start; j <= kAnalysisMonths; ++j)
                l.hours[size_t(j - 1)] = arbzeit;
        const QString bergru = r.value(i, QStringLiteral("bergru")).toString().trimmed();
        if (!bergru.isEmpty()) {
            const QString q = klasse.value(bergru);
            if (!q.isEmpty()) {
                l.kquali[k - 1] = q.at(0);
                for (int j = start; j <= kAnalysisMonths; ++j)
                    l.quali[j - 1] = q.at(0);
            }
            l.bergru = bergru;
            const QString tarifgru = r.value(i, QStringLiteral("tarifgru")).toString().trimmed();
            if (!tarifgru.isEmpty())
                l.tarifgru = tarifgru;
        }
        start = kAnalysisMonths;
    }
    apersonal << l;
    return ReadOutcome::Rows;
}

} // namespace kita
