/*
 * Loads bookings, staff hours and absences for one settlement year or one key date and turns them
 * into ratios, municipality rows and style names for months. The booking data is filled first
 * because the staff load takes it as input; the style getters then read what the loads left
 * behind. The municipalities come from the cursor curKB, which has to stay open after the booking
 * load until they are read. Their registration indexes are given out later, in the order in which
 * callers ask for them.
 */
#include "funding/abrechnungsdaten.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/belegungsdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/kitajahr.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QSet>
#include <algorithm>

namespace kita {

boextabrechnungsdaten::boextabrechnungsdaten()
    : bogemeinden(99), dstichtag(appContext().today()), ad(std::make_unique<boextanstellungsdaten>()),
      bd(std::make_unique<boextbelegungsdaten>())
{
    // DP keeps a reference to this object, so it must not outlive it. okj and obf below are
    // borrowed from ad and bd and are never deleted here.
    DP = std::make_unique<boabrechnungsdatenprovider>(*this);
    bd->Init();
    okj = ad->oKJ.get();
    obf = bd->obf;
}

boextabrechnungsdaten::~boextabrechnungsdaten()
{
    okj = nullptr;
    obf = nullptr;
}

// A year of 0 or less stands for the care year that contains dstichtag. The unnamed flag has no
// effect. With lignorefehlzeiten the absence step is left out, and getfehlzeiteninfo() can be
// called afterwards.
void boextabrechnungsdaten::getkitajahrabrechnungsdaten(int year, bool, bool lignorefehlzeiten,
                                                        const QString &mode)
{
    cabrmode = mode;
    if (year <= 0) {
        boextkitajahr kj;
        year = kj.getbeginnjahrimkitajahr(dstichtag);
    }
    nabrjahr = year;
    // 2012 gives 12 months, 2013 gives 16. DP holds its own copies of the year and month count, so
    // they are set together with these.
    nabrmonate = year > 2012 ? 16 : 12;
    DP->nabrjahr = nabrjahr;
    DP->nabrmonate = nabrmonate;
    StatusControl &status = statusControl();
    if (!lnostatus)
        status.openstatus(QStringLiteral("Analysedaten aufbereiten"),
                          QStringLiteral("Belegungsdaten werden ermittelt..."));
    // curKB is kept open only when the municipalities are wanted. It is dropped after the read
    // whether or not that succeeded; the result shows in ngemcount, cerr and lgemeindenunread.
    bd->lclosecurkb = !lsetabrgemeinden;
    bd->getkitajahrbelegungsdaten(year, mode);
    if (lsetabrgemeinden) {
        getgemeindedaten(false);
        if (Session *s = currentSession(); s && s->isOpen())
            cursor::drop(s->connection(), QStringLiteral("curKB"));
    }
    if (!lnostatus)
        status.showstatus(QStringLiteral("Personaldaten werden ermittelt..."));
    ad->getkitajahranstelldaten(year, *bd, mode);
    if (!lignorefehlzeiten) {
        if (!lnostatus)
            status.showstatus(QStringLiteral("Fehlzeiten werden ermittelt..."));
        getfehlzeiteninfo(mode);
    }
    if (!lnostatus)
        status.closestatus();
}

// Works on nabrjahr and the loaded bookings, so a year must have been loaded before.
void boextabrechnungsdaten::getfehlzeiteninfo(const QString &mode)
{
    ad->getkitajahrfehltage(nabrjahr, *bd, mode);
    ad->getkitajahrfoerderinfo(nabrjahr, *bd);
}

// An invalid date keeps the key date set earlier; a valid one is stored and also decides the year
// of a later load called with year 0. Both ratios divide up figures that the two reads before them
// fill, so the reads must come first. nabrjahr stays as it was.
void boextabrechnungsdaten::getabrechnungsdaten(const QDate &stichtag)
{
    if (stichtag.isValid())
        dstichtag = stichtag;
    boextkitajahr kj;
    const int year = kj.getbeginnjahrimkitajahr(dstichtag);
    const int month = boextkitajahr::getkitamonat(dstichtag.month());
    bd->getbuchungsstunden(dstichtag);
    ad->getpersonalwochenstunden(dstichtag);
    nanstellungsschluessel = obf->getanstellungsschluessel(ad->nwochenstundensoll, bd->ntagesstundengew);
    nfachkraftquote = obf->getfachkraftquote(ad->nfkwochenstundensoll, bd->ntagesstundenpgew, year, month);
}

bool bogemeinden::getgemeindedaten(bool lvalidategemkz)
{
    // Rows count from 1, hence the extra element; row 0 stays blank.
    agem.assign(size_t(ngemmax) + 1, {});
    for (auto &r : agem)
        for (auto &c : r)
            c = QString();
    ngemcount = ngemregcount = 0;
    cerr.clear();
    lgemeindenunread = false;
    Session *s = currentSession();
    QueryResult kb;
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), QStringLiteral("curKB")) ||
        !cursor::read(s->connection(), QStringLiteral("curKB"), kb)) {
        MsgInfo(QStringLiteral("Keine Buchungsdaten zur Ermittlung der Gemeinden der Abrechnung vorhanden!"));
        return false;
    }
    // Distinct numbers of the bookings; rows without a positive number are passed over.
    QSet<qint64> numbers;
    for (int r = 0; r < kb.size(); ++r)
        if (const qint64 g = kb.value(r, QStringLiteral("gemnr")).toInt(); g > 0)
            numbers.insert(g);
    QueryResult ge;
    const ReadOutcome read = readDataRows(
        QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
        QStringLiteral("g.gemnr, g.bez, g.name, g.name2, g.ansprechp, g.strasse, g.plz, g.wohnort, "
                       "g.gemkz, g.sitzgem"),
        QString(), {}, QStringLiteral("g.sitzgem desc, g.bez"), ge);
    // Municipalities not read are none a child may be found to lack.
    if (read == ReadOutcome::Failed) {
        lgemeindenunread = true;
        return false;
    }
    QSet<qint64> known;
    int filled = 0;
    auto missing = [&]() {
        cerr +=
            QStringLiteral("Bezeichnung einer Gemeinde ist nicht angegeben oder eine ungültige Zuordnung bei "
                           "einem Kind vorhanden.<br>");
    };
    for (int r = 0; r < ge.size(); ++r) {
        const qint64 g = ge.value(r, QStringLiteral("gemnr")).toInt();
        if (!numbers.contains(g))
            continue;
        // Noted before the designation is checked, so a municipality with a blank one is reported
        // once here and not again by the loop over unknown numbers.
        known.insert(g);
        const QString bez = ge.value(r, QStringLiteral("bez")).toString().trimmed();
        if (bez.isEmpty()) {
            missing();
            continue;
        }
        // Counts on past the limit while rows are no longer stored: 101 municipalities with
        // ngemmax 99 give ngemcount 101 and 99 rows. Readers therefore take the smaller of the
        // two. Those beyond the limit are not checked for key or address either.
        ++ngemcount;
        if (ngemcount > ngemmax)
            continue;
        auto &row = agem[size_t(ngemcount)];
        const QString name = ge.value(r, QStringLiteral("name")).toString().trimmed();
        const QString name2 = ge.value(r, QStringLiteral("name2")).toString().trimmed();
        row[1] = QString::number(g);
        row[2] = bez;
        row[3] = name + u' ' + name2;
        row[4] = ge.value(r, QStringLiteral("ansprechp")).toString();
        row[5] = ge.value(r, QStringLiteral("strasse")).toString();
        row[6] = ge.value(r, QStringLiteral("plz")).toString();
        row[7] = ge.value(r, QStringLiteral("wohnort")).toString();
        // 0 marks a row that has no registration index yet.
        row[8] = qint64(0);
        row[9] = ge.value(r, QStringLiteral("gemkz")).toString().trimmed();
        row[10] = qint64(0);
        ++filled;
        // Either the key or the address is checked, not both. A key needs at least three
        // characters, all digits: "12" and "9A1" are refused, "091" passes. The address needs
        // name, street, postcode and town; name2 and contact may be blank.
        if (lvalidategemkz) {
            const QString key = row[9].toString();
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            if (key.isEmpty())
                cerr += QStringLiteral("Schlüssel der Gemeinde ") + bez + QStringLiteral(" fehlt.<br>");
            else if (key.size() < 3 || !digits.match(key).hasMatch())
                cerr +=
                    QStringLiteral("Ungültiger Schlüssel bei der Gemeinde ") + bez + QStringLiteral(".<br>");
        } else if (name.isEmpty() || row[5].toString().trimmed().isEmpty() ||
                   row[6].toString().trimmed().isEmpty() || row[7].toString().trimmed().isEmpty()) {
            cerr +=
                QStringLiteral("Anschrift der Gemeinde ") + bez + QStringLiteral(" ist unvollständig.<br>");
        }
    }
    // One line for each booked number that has no municipality record.
    for (const qint64 g : std::as_const(numbers))
        if (!known.contains(g))
            missing();
    // The first stored row, the seat municipality if it has bookings, gets index 1 without being
    // asked for.
    if (filled > 0) {
        agem[1][8] = qint64(1);
        ngemregcount = 1;
    }
    return ngemcount > 0;
}

// Looks up the number and registers it on first request, so the call changes the row. After a load
// the first row has 1; asking for row 5 and then row 3 gives 2 and 3, and asking for row 5 again
// still gives 2. An unstored number gives 0.
int bogemeinden::getgemeindeidx(qint64 gemnr)
{
    const QString key = QString::number(gemnr);
    const int stored = std::min(ngemcount, ngemmax);
    for (int i = 1; i <= stored; ++i) {
        auto &row = agem[size_t(i)];
        if (row[1].toString() != key)
            continue;
        if (row[8].toInt() == 0)
            row[8] = qint64(++ngemregcount);
        return int(row[8].toInt());
    }
    return 0;
}

int bogemeinden::getgemrowbyidx(int idx) const
{
    // Unregistered rows hold 0, so a search for 0 would wrongly hit the first of them.
    if (idx <= 0)
        return 0;
    const int stored = std::min(ngemcount, ngemmax);
    for (int i = 1; i <= stored; ++i)
        if (agem[size_t(i)][8].toInt() == idx)
            return i;
    return 0;
}

bool boextabrechnungsdaten::hasintegrativmonate() const
{
    // A month counts from more than 2 in the integration column; months beyond the loaded rows are
    // skipped.
    for (int m = ad->nabrbegmon; m <= ad->nabrendmon; ++m)
        if (size_t(m) < bd->akinder.size() && bd->akinder[size_t(m)][KiCol::Integrativ] > 2)
            return true;
    return false;
}

namespace {

// The first code of the month that the list holds gives the style.
QString styleOfCodes(const QString &codes, const char *const (&order)[4], const QString &defaultStyle)
{
    // Paired by position with the code lists below, so both must keep the same order.
    static const char *const styles[] = {"ROT", "GELB", "ORANGE", "GRUEN"};
    // The order of the list decides, not the place in the text: "AU AS" gives ROT. fromUtf8 is
    // needed for the codes with "§".
    for (int i = 0; i < 4; ++i)
        if (codes.contains(QString::fromUtf8(order[i])))
            return QString::fromLatin1(styles[i]);
    return defaultStyle;
}

const char *const kAsCodes[4] = {"AS", "AU", "A?", "A§"};
const char *const kFkCodes[4] = {"FQ", "FU", "F?", "F§"};

} // namespace

QString boextabrechnungsdaten::getasfarbe(int m, const QString &defaultStyle) const
{
    // Rows after the last month are totals, judged by their own figure instead of month codes.
    // Mode "N" forces a number even when DP is set to return text.
    if (m > nabrmonate)
        return DP->getas(m, QStringLiteral("N")).toDouble() > obf->getminasofkitajahr(nabrjahr)
                   ? QStringLiteral("ROT")
                   : QStringLiteral("SUM");
    // A month outside the loaded rows has no codes and falls back to defaultStyle.
    return styleOfCodes(m >= 1 && size_t(m) < ad->afi.size() ? ad->afi[size_t(m)][2] : QString(), kAsCodes,
                        defaultStyle);
}

QString boextabrechnungsdaten::getfkqfarbe(int m, const QString &defaultStyle) const
{
    if (m > nabrmonate) {
        const double q = DP->getfkq(m, QStringLiteral("N")).toDouble();
        // A quota of 0 is not marked: 49.9 gives ROT, while 50.0 and 0 give SUM.
        return q > 0 && q < 50.0 ? QStringLiteral("ROT") : QStringLiteral("SUM");
    }
    return styleOfCodes(m >= 1 && size_t(m) < ad->afi.size() ? ad->afi[size_t(m)][2] : QString(), kFkCodes,
                        defaultStyle);
}

QString boextabrechnungsdaten::getfkabwfarbe(int m, const QString &defaultStyle) const
{
    if (m > nabrmonate)
        return DP->getfachkraftstundenabweichung(m, QStringLiteral("N")).toDouble() < 0
                   ? QStringLiteral("ROT")
                   : QStringLiteral("SUM");
    // Months use the same codes as the quota, so both show the same style; only the totals are
    // judged differently.
    return styleOfCodes(m >= 1 && size_t(m) < ad->afi.size() ? ad->afi[size_t(m)][2] : QString(), kFkCodes,
                        defaultStyle);
}

} // namespace kita
