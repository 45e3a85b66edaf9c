/*
 * Builds a two-column table that explains the staffing of one day from the settlement data. Init()
 * fills it through showfehlzeitendetails(), which can be called again for another date and then
 * sets up the grid from scratch. The date is turned into a day and a month position of the kita
 * year; the day picks absences and staff hours, the month picks weighted booking hours and the
 * minimum key. Staff are listed first, then the required hours are derived and compared with the
 * actual ones. The settlement data is only pointed to and must outlive the window.
 */
#include "analysis/forms/fehlzeitendetails.h"

#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kitajahr.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "util/moneytext.h"

#include <QFont>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace kita {

frmfehlzeitendetails::frmfehlzeitendetails(boextabrechnungsdaten &oada, const QDate &date)
    : boada(&oada), ddate(date)
{
    presetDialog(*this, QStringLiteral("frmfehlzeitendetails"), QStringLiteral("Fehlzeitendetails"), Value(),
                 true);
    auto *lay = new QVBoxLayout(this);
    ctgAbr = new xctgrid(QStringLiteral("ctgAbr"), this);
    ctgAbr->lalternatelines = false;
    lay->addWidget(ctgAbr, 1);
    const QList<xbutton *> b =
        addButtonRow(lay, this, {{QStringLiteral("cmdClose"), QStringLiteral("Schließen"), QChar(), true}});
    cmdClose = b[0];
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
    setFixedWidth(370);
    resize(370, 560);
}

bool frmfehlzeitendetails::Init(bool skipAfterInit)
{
    // The day is shown only once the base class is ready; a failure there is passed on and leaves
    // the grid unfilled.
    if (!xform::Init(skipAfterInit))
        return false;
    showfehlzeitendetails(ddate);
    return true;
}

void frmfehlzeitendetails::showfehlzeitendetails(const QDate &date)
{
    ddate = date;
    setWindowTitle(QStringLiteral("Fehlzeitendetails für den ") +
                   date.toString(QStringLiteral("dd.MM.yyyy")));
    auto &ad = *boada->ad;
    auto &bd = *boada->bd;
    bobuchungsfaktoren &bf = *boada->obf;
    // Both positions count from 1. A date outside the range of the arrays yields zeros and no
    // names below, because d and m are checked before they serve as an index.
    const int d = boada->okj->gettagimkitajahr(date);
    const int m = boada->okj->getmonatimkitajahr(date, true);
    const double k = bf.getminas(boada->nabrjahr, m);
    const bool inRange = m >= 1 && size_t(m) < bd.astunden.size();
    const double weighted = inRange ? bd.astunden[size_t(m)][StdCol::Gewichtet] : 0;
    const double quotaHours = inRange ? bd.astunden[size_t(m)][StdCol::GewichtetFk] : 0;

    ctgAbr->reset(true);
    ctgAbr->clearstyles();
    const QColor grey(100, 100, 100);
    const int plain = ctgAbr->setstyle(QStringLiteral("plain"), QColor(Qt::white), QColor(Qt::black));
    const int heading = ctgAbr->setstyle(QStringLiteral("heading"), QColor(Qt::white), grey);
    const int total = ctgAbr->setstyle(QStringLiteral("total"), QColor(Qt::white), grey);
    const int absent = ctgAbr->setstyle(QStringLiteral("absent"), QColor(255, 255, 204), QColor(Qt::black));
    const int shortStyle = ctgAbr->setstyle(QStringLiteral("short"), QColor(Qt::white), QColor(255, 0, 0));
    const int enough = ctgAbr->setstyle(QStringLiteral("sufficient"), QColor(Qt::white), QColor(0, 153, 0));
    ctgAbr->addcolumn(QString(), QStringLiteral("250"), QString(), QStringLiteral("L"));
    ctgAbr->addcolumn(QString(), QStringLiteral("80"), QString(), QStringLiteral("R"));

    const auto font = [this](int r, int c, bool bold, bool italic) {
        QFont f = ctgAbr->ctGrid->font();
        f.setBold(bold);
        f.setItalic(italic);
        ctgAbr->model()->item(r, c)->setFont(f);
    };
    const auto line = [&](const QString &caption, const QString &value, int style, bool both, bool bold,
                          bool italic) {
        // addrow() takes the cells joined by line feeds, so the value lands in column 1. The row
        // must exist before styles and font can be set, since font() changes the row's model item.
        const int r = ctgAbr->addrow(caption + u'\n' + value);
        ctgAbr->setcellstyle(r, 0, style);
        ctgAbr->setcellstyle(r, 1, both ? style : plain);
        font(r, 0, bold, italic);
        if (both)
            font(r, 1, bold, italic);
        return r;
    };
    // Rounds to two decimals for display: 7.126 becomes 7.13.
    const auto money = [](double v) { return YToC(Value(std::round(v * 100.0) / 100.0)); };
    const auto empty = [&] { line(QString(), QString(), plain, false, false, false); };

    bool anyAbsent = false;
    // Persons count from 1. Each absence text has one character per day, '1' for absent, so day 40
    // is character 39; a text too short for the day means not absent.
    for (int i = 1; i <= ad.nperscount && size_t(i) < ad.afehlzeiten.size(); ++i) {
        const QString &fz = ad.afehlzeiten[size_t(i)];
        if (d < 1 || d > fz.size() || fz.at(d - 1) != u'1')
            continue;
        if (!anyAbsent)
            line(QStringLiteral("Fehltag für"), QString(), heading, false, false, true);
        anyAbsent = true;
        line(ad.apers[size_t(i)][26].toString(), QString(), absent, true, false, false);
    }
    if (anyAbsent)
        empty();

    // Day first, then person; a missing entry counts as 0 hours, which drops the person from the
    // lists of those present.
    const auto hours = [&](const std::vector<std::vector<double>> &a, int i) {
        return d >= 1 && size_t(d) < a.size() && size_t(i) < a[size_t(d)].size() ? a[size_t(d)][size_t(i)]
                                                                                 : 0.0;
    };
    const double F = d >= 1 && size_t(d) < ad.agstd.size() ? ad.agstd[size_t(d)][1] : 0;
    const double E = d >= 1 && size_t(d) < ad.agstd.size() ? ad.agstd[size_t(d)][2] : 0;
    line(QStringLiteral("Anwesende Fachkräfte"), QString(), heading, false, false, true);
    for (int i = 1; i <= ad.nperscount; ++i)
        if (hours(ad.afkstd, i) > 0)
            line(ad.apers[size_t(i)][26].toString(), money(hours(ad.afkstd, i)), plain, false, false, false);
    line(QStringLiteral("Fachkraftstunden gesamt:"), money(F), total, true, true, false);
    empty();
    line(QStringLiteral("Anwesende Ergänzungskräfte"), QString(), heading, false, false, true);
    for (int i = 1; i <= ad.nperscount; ++i)
        if (hours(ad.aekstd, i) > 0)
            line(ad.apers[size_t(i)][26].toString(), money(hours(ad.aekstd, i)), plain, false, false, false);
    line(QStringLiteral("Ergänzungskraftstunden gesamt"), money(E), total, true, true, false);
    empty();

    // The same minimums by which the staff data marked the day as a shortfall day, so
    // that a yellow day of the calendar has a red line here: the skilled share follows
    // the facility kind's minimum quota as the staff data's does.
    const double share = bf.getmindestfachkraftquote() < 50.0 ? 0.33 : 0.5;
    // Example: 440 weighted hours and key 11 ask for 440 * 5 / 11 = 200 staff hours. Without a key
    // the minimum is 0, which also avoids dividing by zero.
    const double minP = k > 0 ? weighted * 5 / k : 0;
    const double actP = F + E;
    // Rounded before the sign is tested, so the colour fits the figure shown: 199.998 against 200
    // gives 0 and green, 199.99 gives -0.01 and red.
    const double diffP = std::round((actP - minP) * 100.0) / 100.0;
    line(QStringLiteral("Mindeststunden Päd. Personal:"), money(minP), plain, false, false, false);
    line(QStringLiteral("Iststunden Päd. Personal:"), money(actP), plain, false, false, false);
    line(QStringLiteral("+/- Pädagogisches Personal:"), money(diffP), diffP < 0 ? shortStyle : enough, true,
         true, false);
    const double key = bf.getanstellungsschluessel(actP, weighted);
    // A higher key means fewer staff hours per weighted hour, so here the larger value is the
    // shortfall. The comparison uses the unrounded key.
    line(QStringLiteral("Tages-Anstellungsschlüssel:"), money(key), key > k ? shortStyle : enough, true, true,
         false);
    empty();
    // Same formula on the hours that count for the skilled quota, then the share: 440 hours and
    // key 11 give 100 at 0.5 and 66 at 0.33. Supplementary staff hours do not count towards this
    // minimum.
    const double minF = k > 0 ? quotaHours * 5 / k * share : 0;
    const double diffF = std::round((F - minF) * 100.0) / 100.0;
    line(QStringLiteral("Mindeststunden Fachkräfte:"), money(minF), plain, false, false, false);
    line(QStringLiteral("Iststunden Fachkräfte:"), money(F), plain, false, false, false);
    line(QStringLiteral("+/- Fachkräfte:"), money(diffF), diffF < 0 ? shortStyle : enough, true, true, false);
    empty();
}

} // namespace kita
