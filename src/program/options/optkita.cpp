#include "program/options/optkita.h"

#include "app/feeprocedures.h"
#include "app/xapplication.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "reports/reportsettings.h"
#include "users/xuser.h"
#include "util/options.h"

namespace kita {

namespace {

const QString kAllgemein = QStringLiteral("Allgemein");
const QString kBeitrag = QStringLiteral("Beitrag");
const QString kDaten = QStringLiteral("Daten");
const QString kDrucken = QStringLiteral("Drucken");
const QString kKalender = QStringLiteral("Kalender");
const QString kOeffnung = QStringLiteral("Oeffnung");

// The orders in which two stores are consulted.
struct Stores
{
    const xprofile &s;
    const xprofile &g;

    // S, then G: S's value (or the default) is G's default, so G wins where it is set.
    bool sThenG(const QString &sec, const QString &key, bool def) const
    {
        return g.getbool(sec, key, s.getbool(sec, key, def));
    }
    QString sThenG(const QString &sec, const QString &key, const QString &def) const
    {
        return g.get(sec, key, s.get(sec, key, def));
    }
    qint64 sThenGNum(const QString &sec, const QString &key, qint64 def) const
    {
        return qint64(g.getnum(sec, key, s.getnum(sec, key, double(def))));
    }
    // G, else S: G's text when not empty, else S's, else the default.
    QString gElseS(const QString &sec, const QString &key, const QString &def) const
    {
        const QString v = g.get(sec, key);
        return v.isEmpty() ? s.get(sec, key, def) : v;
    }
    // S or G: G cannot switch off what S switches on.
    bool sOrG(const QString &sec, const QString &key) const
    {
        return s.getbool(sec, key, false) || g.getbool(sec, key, false);
    }
};

qint64 inRange(qint64 v, qint64 lo, qint64 hi, qint64 def)
{
    return v >= lo && v <= hi ? v : def;
}

bool oneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

} // namespace

optkita::optkita(xapplication *app) : xoptions(app)
{
    llclosejob = true;
}

bool optkita::isexportverfahren(const QString &key)
{
    // A key without a row has no caption.
    const FeeProcedureTraits &t = procedureTraits(key);
    return t.exports && !t.caption.isEmpty();
}

const xprofile &optkita::beitragini() const
{
    return beitragsysini ? app()->sysini : app()->groupini;
}

bool optkita::qarn() const
{
    return opt::lqarn.value(*app()).toBool();
}

QString optkita::region() const
{
    return currentUser().cdioezese.trimmed().toUpper();
}

void optkita::setbuffers(bool on)
{
    // Every value is read from the store itself, never from a buffer of an earlier read.
    if (on) {
        app()->sysini.setbuffer();
        app()->groupini.setbuffer();
    } else {
        app()->sysini.resetbuffer();
        app()->groupini.resetbuffer();
    }
}

Value optkita::manfield(const QString &field) const
{
    if (manrecord)
        return manrecord(field);
    if (app()->nmannr <= 0)
        return Value();
    // The client registry: the system folder's, or the server's while the program works on one.
    Connection *c = tableConnection(QStringLiteral("sysman"));
    if (!c || !tablePresent(QStringLiteral("sysman")))
        return Value();
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT * FROM ") + tableRef(QStringLiteral("sysman")) +
                      QStringLiteral(" WHERE mannr = ?"),
                  {Value(app()->nmannr)}, r))
        return Value();
    // Older client records lack some fields: they read as null.
    return r.valueOr(0, field);
}

void optkita::read()
{
    if (!app())
        return;
    setbuffers(true);
    xoptions::read();
    xapplication &a = *app();
    const Stores sg{a.sysini, a.groupini};
    const xprofile &S = a.sysini;
    const xprofile &G = a.groupini;
    const xprofile &U = a.userini;
    const bool lqarn = qarn();

    // General, printing and office programs.
    rtfbriefformat =
        sg.sThenG(kAllgemein, QStringLiteral("RTFBriefformat"), opt::rtfbriefformat.defaultValue());
    testmode = G.getbool(kAllgemein, QStringLiteral("TestModus"), false);
    // On a server the office programs are OpenOffice unless the workstation chooses.
    const QString reg = region();
    if (a.Ini.getbool(kAllgemein, QStringLiteral("OfficeAuswahl"), false) ||
        (a.lserverdb && reg != u"T" && reg != u"S" && !lqarn)) {
        officewordversion =
            a.Ini.get(kAllgemein, QStringLiteral("OfficeWordVersion"), QStringLiteral("OOW2"));
        officecalcversion =
            a.Ini.get(kAllgemein, QStringLiteral("OfficeCalcVersion"), QStringLiteral("OOC2"));
    }
    llclosejob = settingValue(reportSettingDefs().llclosejob, SettingStores(&a)).toBool();
    beitragsartfaelligkeiten = lqarn && S.getbool(kBeitrag, QStringLiteral("BeitragsArtFaelligkeiten"), true);
    beitragsbelegfaelligkeiten =
        lqarn && S.getbool(kBeitrag, QStringLiteral("BeitragsBelegFaelligkeiten"), false);
    zahlartexport = G.get(kBeitrag, QStringLiteral("ZahlungsartExport"));
    beitragsysini = S.getbool(kBeitrag, QStringLiteral("SysINI"), false);

    // Records and lists.
    arbeitgeber = G.getbool(kDaten, QStringLiteral("Arbeitgeber"), false);
    arbeitgeberlabel = G.get(kDaten, QStringLiteral("ArbeitgeberLabel"), QStringLiteral("Arbeitgeber"));
    jugendamtendeoffen = G.getbool(kDaten, QStringLiteral("JugendamtEndeOffen"), false);
    exporttovkn = G.getbool(kDaten, QStringLiteral("ExportToCloud"),
                            S.getbool(kDaten, QStringLiteral("ExportToVKN"), false));
    mabmasernimpfung = S.getbool(kDaten, QStringLiteral("MABMasernImpfung"), true);
    kindidmanuell = S.getbool(kDaten, QStringLiteral("KindIdManuell"), false);
    altkindid = sg.sOrG(kDaten, QStringLiteral("AltKindId"));
    if (altkindid)
        editaltkindid = sg.sThenG(kDaten, QStringLiteral("EditAltKindId"), false);
    kibigkindidmuster = sg.gElseS(kDaten, QStringLiteral("KiBiGKindIdMuster"), QStringLiteral("[ID]"));
    kibigkindnamemuster =
        sg.gElseS(kDaten, QStringLiteral("KiBiGKindNameMuster"), QStringLiteral("[KINDNAME]"));
    kibigmabidmuster = sg.gElseS(kDaten, QStringLiteral("KiBiGMabIdMuster"), QStringLiteral("[ID]"));
    kibigmabnamemuster = sg.gElseS(kDaten, QStringLiteral("KiBiGMabNameMuster"), QStringLiteral("[MABNAME]"));
    mabidmanuell = S.getbool(kDaten, QStringLiteral("MABIdManuell"), false);
    altpersid = sg.sOrG(kDaten, QStringLiteral("AltPersId"));
    addqualitopersid = sg.sThenG(kDaten, QStringLiteral("QualiToPersID"), !altpersid);
    vertragsanpassungjemandant = S.getbool(kDaten, QStringLiteral("VertragsanpassungJeMandant"), a.lserverdb);
    erweiterteanmeldung = S.getbool(kDaten, QStringLiteral("ErweiterteAnmeldung"), false);
    analysemitfolgemonat = G.getbool(kDaten, QStringLiteral("AnalyseMitFolgemonat"), false);
    anstellungenschuetzen = S.getbool(kDaten, QStringLiteral("AnstellungenSchuetzen"), false);
    abrarten = S.getbool(kDaten, QStringLiteral("AbrechnungsArten"), false) ||
               (!lqarn && G.getbool(kBeitrag, QStringLiteral("AbrechnungsArten"), false));
    esseninanwesenheit = sg.sOrG(kDaten, QStringLiteral("EssenInAnwesenheit"));
    testsinanwesenheit = sg.sOrG(kDaten, QStringLiteral("TestsInAnwesenheit"));
    archiv = sg.sOrG(kDaten, QStringLiteral("Archiv"));
    differenzfoerderung = sg.sOrG(kDaten, QStringLiteral("DifferenzFoerderung"));
    fbbelegfoerderinfo = sg.sThenG(kDrucken, QStringLiteral("FBBelegFoerderinfo"), true);
    fbbelegoffen = sg.sThenG(kDrucken, QStringLiteral("FBBelegOffen"), false);
    erweiterterbeitragsbescheid = S.getbool(kDrucken, QStringLiteral("ErweiterterBeitragsbescheid"), false);
    beitragfixinpositionen = sg.sThenG(kDaten, QStringLiteral("BeitragFixInPositionen"), lqarn);
    varkindstatus = sg.sThenG(kDaten, QStringLiteral("VarKindStatus"), QString());
    wlabgleichbeiaufnahme = sg.sThenG(kDaten, QStringLiteral("WLAbgleichBeiAufnahme"), false);
    fixu3zweiplaetze = S.getbool(kDaten, QStringLiteral("FixU3ZweiPlaetze"), false);
    archivnofilelabel = S.getbool(kDaten, QStringLiteral("ArchivNoFileLabel"), false);

    // Opening hours; both ends of a range are valid.
    nmintime = inRange(sg.sThenGNum(kOeffnung, QStringLiteral("ZeitAb"), 600), 400, 1200, 600);
    nmaxtime = inRange(sg.sThenGNum(kOeffnung, QStringLiteral("ZeitBis"), 2000), 1200, 2200, 2000);
    nwochentage = inRange(sg.sThenGNum(kOeffnung, QStringLiteral("Wochentage"), 5), 5, 7, 5);

    // Holiday-booking settlement year: ends as 2016 or 2017, while the mode keeps
    // "2018" or the configured text.
    auto knownYear = [](qint64 y) { return y == 2016 || y == 2018; };
    qint64 year = qint64(S.getnum(kDaten, QStringLiteral("VerlFBJahr"), 2017));
    if (!knownYear(year)) {
        year = qint64(G.getnum(kDaten, QStringLiteral("VerlFBJahr"), 2017));
        if (!knownYear(year))
            year = 2017;
    }
    QString mode = G.get(kDaten, QStringLiteral("FerienAbrKalenderJahr"));
    if (mode.isEmpty())
        mode = year == 2018 ? QStringLiteral("2018") : QStringLiteral("V") + QString::number(year);
    else
        year = mode.right(4).toLongLong();
    ferienabrmode = mode;
    verlfbjahr = year == 2016 ? 2016 : 2017;

    // Import bars, portal and start screens.
    const QString imp = QStringLiteral("Import");
    Text *names[] = {&importvar1name, &importvar2name, &importvar3name, &importvar4name, &importvar5name};
    Text *methods[] = {&importvar1methode, &importvar2methode, &importvar3methode, &importvar4methode,
                       &importvar5methode};
    for (int i = 0; i < 5; ++i) {
        *names[i] = S.get(imp, QStringLiteral("Var%1Name").arg(i + 1));
        *methods[i] = S.get(imp, QStringLiteral("Var%1Methode").arg(i + 1));
    }
    portalverfahren = S.get(QStringLiteral("Portal"), QStringLiteral("Verfahren"), QStringLiteral("VAR"));
    portalsubversion = S.get(QStringLiteral("Portal"), QStringLiteral("SubVersion"));
    // The payroll procedure of the absence export.
    exportfehlzeitenverfahren =
        S.get(QStringLiteral("ExportFehlzeiten"), QStringLiteral("Verfahren")).trimmed();
    showonfirststart = U.get(kDaten, QStringLiteral("BeiErstemStartAnzeigen"), QStringLiteral("I"));
    showonstart = U.get(kDaten, QStringLiteral("BeiStartAnzeigen"), QStringLiteral("N"));
    showonmanchange = U.get(kDaten, QStringLiteral("BeiMandantenwechselAnzeigen"), QStringLiteral("N"));

    // Held by no store.
    dmeuro = QStringLiteral("Euro");
    dfristmasernnachweis = QDate(2022, 8, 1);
    lurbisaug2013 = reg != u"F";
    importfehlzeiten = importvar1methode().toUpper().contains(u"FEHLZEIT") ||
                       importvar2methode().toUpper().contains(u"FEHLZEIT");
    exportfehlzeiten = !exportfehlzeitenverfahren().isEmpty();
    setbuffers(false);
}

void optkita::readman()
{
    if (!app())
        return;
    setbuffers(true);
    xapplication &a = *app();
    const xprofile &S = a.sysini;
    const xprofile &M = a.manini;

    nwochentage = manfield(QStringLiteral("oeffntage")).toInt() == 6 ? 6 : 5;
    // Older client records have no fee procedure of their own.
    const Value verf = manfield(QStringLiteral("beitrverf"));
    const QString code = verf.isString() ? verf.toString().trimmed().toUpper() : QString();
    beitragsinisect = code.isEmpty() ? kBeitrag : kBeitrag + code;

    // The system's holidays, the default of the client's where the holidays are the client's.
    const bool perClient = !qarn() || M.getbool(kKalender, QStringLiteral("FeiertageJeMandant"), false);
    readsystemholidays(!perClient);
    if (perClient) {
        feiertagejemandant = true;
        mariaehimmelfahrtisfeiertag =
            M.getbool(kKalender, QStringLiteral("MariaeHimmelfahrt"), mariaehimmelfahrtisfeiertag);
        tornhalerfriedensfestisfeiertag =
            M.getbool(kKalender, QStringLiteral("Friedensfest"), tornhalerfriedensfestisfeiertag);
    }
    mabmasernimpfung = S.getbool(kDaten, QStringLiteral("MABMasernImpfung"), true);
    const Value sst = manfield(QStringLiteral("sstpar"));
    zeitkatklv = sst.isString() && sst.toString().contains(u"ZK:KLV");
    setbuffers(false);
    readbeitragsopt();
}

void optkita::readbeitragsopt()
{
    if (!app())
        return;
    xapplication &a = *app();
    const xprofile &F = beitragini();
    const xprofile &S = a.sysini;
    const xprofile &M = a.manini;
    const QString P = beitragsinisect;
    auto fb = [&F](const QString &sec, const char *key, bool def) {
        return F.getbool(sec, QString::fromLatin1(key), def);
    };
    auto fn = [&F](const QString &sec, const char *key, qint64 def) {
        return qint64(F.getnum(sec, QString::fromLatin1(key), double(def)));
    };

    // Fee runs, vouchers and printing.
    exportrechnungen = fb(kBeitrag, "ExportRechnungen", false);
    sepamandatjebankverbindung = fb(kBeitrag, "SEPAMandatJeBankverbindung", false);
    beitragsmengedezimal = fb(kBeitrag, "BeitragsMengeDezimal", false);
    printparallelebeitragsvereinbarungen = fb(kBeitrag, "PrintParalleleBV", false);
    includeverpflegungsschema = fb(kBeitrag, "VerpflegungsSchemaInStandardvereinbarung", false);
    beitragfaelligtag = fn(P, "BeitragFaelligTag", opt::beitragfaelligtag.defaultValue());
    beitragfaelligtagfix = fb(P, "BeitragFaelligTagFix", false);
    beitragfaelligtagmonatplus3 = fb(P, "BeitragFaelligTagMonatPlus3", erweiterterbeitragsbescheid);
    beitragbelegendeoffen = fb(P, "BeitragBelegEndeOffen", false);
    beitragbuchungszeitkategoriepruefen = fb(P, "BuchungszeitkategoriePruefen", true);
    beitragsverfahren = F.get(P, QStringLiteral("Verfahren"), opt::beitragsverfahren.defaultValue());
    beitragslabel = F.get(P, QStringLiteral("BeitragsLabel"),
                          region() == u"H" ? QStringLiteral("Beitrag") : QStringLiteral("Elternbeitrag"));
    bvsubversion = F.get(P, QStringLiteral("SubVersion"), QStringLiteral("STD"));
    beitragsabrechnungohneschema = fb(kBeitrag, "AbrechnungOhneSchema", false);
    druckenullbetraege = fb(kBeitrag, "DruckeNullBetraege", true);
    belegnrstellen = fn(P, "BelegNrStellen", 0);
    belegnrjemandant = fb(P, "BelegNrJeMandant", true);
    belegnrprojahr = fb(P, "BelegNrProJahr", false);

    // Holiday bookings: the client's own settings unless switched off.
    const QString fmode = QStringLiteral("FerienBeitragsAbrechnungsmodus");
    ferienzkbisjuli = fb(kBeitrag, "FerienZKBisJuli", false);
    ferienbuchungsabrechnungsmodus =
        fb(kBeitrag, "FerienBeitragImKalenderjahr", false) ? QStringLiteral("K") : QString();
    if (M.getbool(kBeitrag, QStringLiteral("EinstellungenFerienJeMandant"), true)) {
        ferienbeitragsabrechnungsmodus = M.get(kBeitrag, fmode, ferienbeitragsabrechnungsmodus).trimmed();
        beitragmitferienbuchung = M.getbool(kBeitrag, QStringLiteral("FerienZeitKat"), false);
        ferienzkbisjuli = M.getbool(kBeitrag, QStringLiteral("FerienZKBisJuli"), false);
        fbbelegbetreuungsjahr = M.getbool(kDrucken, QStringLiteral("FBBelegBetreuungsjahr"), false);
    } else {
        ferienbeitragsabrechnungsmodus =
            F.get(P, fmode, F.get(kBeitrag, fmode, QStringLiteral("B"))).trimmed();
        beitragmitferienbuchung = fb(P, "FerienZeitKat", fb(kBeitrag, "FerienZeitKat", false));
        ferienzkbisjuli = fb(kBeitrag, "FerienZKBisJuli", false);
        fbbelegbetreuungsjahr =
            Stores{S, a.groupini}.sThenG(kDrucken, QStringLiteral("FBBelegBetreuungsjahr"), false);
    }
    ferienbeitragsabrechnungsmodus =
        ferienbeitragsabrechnungsmodus() == u"B" ? QStringLiteral("B") : QStringLiteral("K");
    ferienabrmonat = fn(P, "FerienAbrMonat", 0);

    // Debtor numbers and exports.
    const QString v = beitragsverfahren;
    fadnrlaenge = fn(P, "DebitorennummerStellen", 0);
    const FeeProcedureTraits &traits = procedureTraits(v);
    importfadnr = fb(P, "ImportFADNr", traits.importDebtorNumbers);
    if (isexportverfahren(v)) {
        bzpraefix = fb(P, "BZPraefixIndividuell", false);
        japraefix = !F.get(P, QStringLiteral("JAPrefix")).isEmpty();
        bvexportpfadjemandant = fb(P, "ExportPfadJeMandant", false);
        if (v == u"CITYNT")
            fadnrclass = QStringLiteral("bofadnrcitynt");
        // The list is tested by containment, which takes SAGE in with SAGENCL.
        if (QStringLiteral("HMD;SAGENCL;IHV").contains(v))
            adressfadnr = fb(kDaten, "AdressFADNR", false);
        else
            adressfadnr = !fb(P, "DebitorenNrInBV", false);
        if (v == u"LOGA")
            zahlartexport = QStringLiteral("LOGA (Lohnabzug)");
        exportbzplusja = fb(P, "ExportBZPlusJA", false);
        exportbzplusall = fb(P, "ExportBZPlusAll", false);
        beitragsexport = true;
        switch (traits.objects) {
        case WithObjects::Never:
            break;
        case WithObjects::SwitchOff:
        case WithObjects::SwitchOn:
            exportmitobjekt = fb(P, "ExportMitObjekt", traits.objects == WithObjects::SwitchOn);
            break;
        case WithObjects::Always:
            exportmitobjekt = true;
            break;
        }
        if (traits.checksPandaNumbers)
            validatepandanr = fb(P, "PruefePandaNr", true);
        jafadnrjekind = fb(P, "JAFadNrJeKind", false);
        if (exportmitobjekt)
            jaobjnrjekind = fb(P, "JAObjNrJeKind", false);
    } else {
        beitragsexport = false;
        adressfadnr = fb(kDaten, "AdressFADNR", false);
    }
    gemeindefadnr = fb(kDaten, "GemeindeFadNr", false);
    debitorennrstellen = fn(P, "DebitorenNrStellen", 0);
    debitorennrzusatz = fb(P, "DebitorenNrZusatz", false);
    externbzdebitor = fb(P, "ExternBZDebitor", adressfadnr);
    exportbartfilter = fb(P, "ExportBArtFilter", v == u"SIMBA");
    exportbartfilterinvers = fb(P, "ExportBArtFilterInvers", false);

    // SEPA.
    sepapfadjemandant = fb(P, "SEPAPfadJeMandant", false);
    sepamandatfolgenummerlg = fn(P, "SEPAMandatFolgenummerLg", 0);
    sepamandatjekind = S.getbool(P, QStringLiteral("SEPAMandatJeKind"), true);
    const QString sepa = QStringLiteral("SEPA");
    sepamandatextern =
        S.getbool(sepa, QStringLiteral("SEPAMandatExtern"), oneOf(v, {"CIPKOM", "KORVA", "ABDATA"}));
    const QString autonum = S.get(sepa, QStringLiteral("AutoNumParam"));
    sepamandatautonumparam = autonum.isEmpty() ? F.get(P, QStringLiteral("SEPAMandatAutoNumParam")) : autonum;
}

} // namespace kita
