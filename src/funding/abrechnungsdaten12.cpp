/*
 * Loads the twelve-month form of the settlement data and derives the key-date ratios and the
 * factor 4.5 + x from it. Bookings are loaded before staff, whose load takes them as input, and
 * absences come last. Both factor directions collect the integration months afresh from the loaded
 * data and pass them to the shared calculation, so a year has to be loaded first.
 */
#include "funding/abrechnungsdaten12.h"

#include "kitayear/buchungsfaktoren.h"
#include "kitayear/foerderwerte.h"
#include "kitayear/kitajahr.h"
#include "kitayear/kompaktbelegung.h"
#include "util/appcontext.h"

namespace kita {

boabrechnungsdaten::boabrechnungsdaten()
    : bogemeinden(50), dstichtag(appContext().today()), ad(std::make_unique<boanstellungsdaten>()),
      bd(std::make_unique<bobelegungsdaten>())
{
    // Init() runs before obf is copied out of bd. okj and obf stay owned elsewhere.
    bd->Init();
    okj = ad->oKJ.get();
    obf = bd->obf;
}

boabrechnungsdaten::~boabrechnungsdaten()
{
    okj = nullptr;
    obf = nullptr;
}

void boabrechnungsdaten::getkitajahrabrechnungsdaten(int year, bool, bool lignorefehlzeiten)
{
    // Without a year, the care year of dstichtag is taken.
    if (year <= 0) {
        boextkitajahr kj;
        year = kj.getbeginnjahrimkitajahr(dstichtag);
    }
    nabrjahr = year;
    bd->getkitajahrbelegungsdaten(year);
    ad->getkitajahranstelldaten(year, *bd);
    if (!lignorefehlzeiten)
        getfehlzeiteninfo();
}

void boabrechnungsdaten::getfehlzeiteninfo()
{
    ad->getkitajahrfoerderinfo(nabrjahr, *bd, QString());
}

void boabrechnungsdaten::getabrechnungsdaten(const QDate &stichtag)
{
    // An invalid date leaves the stored key date in force.
    if (stichtag.isValid())
        dstichtag = stichtag;
    boextkitajahr kj;
    const int year = kj.getbeginnjahrimkitajahr(dstichtag);
    bd->getbuchungsstunden(dstichtag);
    ad->getpersonalwochenstunden(dstichtag);
    nanstellungsschluessel = obf->getanstellungsschluessel(ad->nwochenstundensoll, bd->ntagesstundengew);
    nfachkraftquote = obf->getfachkraftquote(ad->nfkwochenstundensoll, bd->ntagesstundenpgew, year,
                                             boextkitajahr::getkitamonat(dstichtag.month()));
}

bool boabrechnungsdaten::hasintegrativmonate() const
{
    for (size_t m = 1; m <= 12 && m < bd->akinder.size(); ++m)
        if (bd->akinder[m][KiCol::Integrativ] > 2)
            return true;
    return false;
}

detail::Integrationsmonate boabrechnungsdaten::integrationRange() const
{
    detail::Integrationsmonate r;
    // Thirteen elements let months 1 to 12 serve as indexes. A month with 2 or fewer in the
    // integration column keeps 0: with 3 in months 4 and 5 only, b[4] and b[5] are filled and
    // integ is 2.
    r.b.assign(13, 0.0);
    for (size_t m = 1; m <= 12 && m < bd->akinder.size(); ++m)
        if (bd->akinder[m][KiCol::Integrativ] > 2) {
            r.b[m] = bd->astunden[m][StdCol::Integration];
            ++r.integ;
        }
    r.z = ad->czmonate;
    r.zcount = int(r.z.count(u'Z'));
    r.bw = obf->getbasiswertofyear(nabrjahr).toDouble();
    return r;
}

double boabrechnungsdaten::getfaktor45(double arbeitgeberbrutto)
{
    // The key-date walk of the care year compares the months after 3 to 11.
    return detail::faktor45alt(integrationRange(), 11, arbeitgeberbrutto,
                               obf->getminasofkitajahr(nabrjahr, true),
                               [this](int m) { return m >= 1 && m <= 14 ? ad->aas[size_t(m)] : 0.0; });
}

double boabrechnungsdaten::getfaktor45agb(double faktor)
{
    return detail::faktor45agbalt(integrationRange(), faktor);
}

} // namespace kita
