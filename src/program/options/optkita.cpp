/*
 * Fills the option members from the system, group, user and workstation stores and from the
 * current client's record. read() takes the program-wide values, readman() those that depend on
 * the client, and readbeitragsopt(), which readman() calls last, the fee settings. Later steps
 * build on members that earlier ones leave behind: beitragsysini selects the fee store and
 * beitragsinisect names the section in it, so another order would read other rows or defaults.
 * Which store wins differs from setting to setting; Stores holds the recurring orders.
 */
#include "program/options/optkita.h"

#include "app/feeprocedures.h"
#include "app/optiondefs.h"
#include "app/optkitadefs.h"
#include "app/xapplication.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/session.h"
#include "reports/reportsettings.h"
#include "users/xuser.h"
#include "util/options.h"

namespace kita {

namespace {

// The orders in which two stores are consulted for one row.
struct Stores
{
    // Both uses below put the system store in s and the group store in g; swapping them would turn
    // the precedence round.
    IniRows s;
    IniRows g;

    // S, then G: S's value (or the default) is G's default, so G wins where it is set.
    bool sThenG(const SettingDef &d) const { return g.flag(d, s.flag(d)); }
    // The given default takes effect at S and passes through to G: with def true and neither store
    // set the result is true, while a G that is set to off still gives false.
    bool sThenG(const SettingDef &d, bool def) const { return g.flag(d, s.flag(d, def)); }
    QString sThenGText(const SettingDef &d) const { return g.text(d, s.text(d)); }
    qint64 sThenGNum(const SettingDef &d) const { return g.number(d, s.number(d)); }
    // G, else S: G's text when not empty, else S's, else the default.
    QString gElseS(const SettingDef &d) const
    {
        // The empty default lets a missing G text be told apart; the row's own default here would
        // hide the text of S.
        const QString v = g.text(d, QString());
        return v.isEmpty() ? s.text(d) : v;
    }
    // S or G: G cannot switch off what S switches on.
    bool sOrG(const SettingDef &d) const { return s.flag(d, false) || g.flag(d, false); }
};

// A value outside the range is replaced by the default, not moved to the nearest limit: with 400
// to 1200 and default 600, 1230 gives 600 and not 1200.
qint64 inRange(qint64 v, qint64 lo, qint64 hi, qint64 def)
{
    return v >= lo && v <= hi ? v : def;
}

// The comparison is exact and case-sensitive, so codes must arrive in the same capitals as the
// list.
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
    // Holds until read() replaces it with the configured value.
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
    // The choice rests on beitragsysini, which read() sets; the fee settings must therefore be
    // read after it.
    return beitragsysini ? app()->sysini : app()->groupini;
}

bool optkita::qarn() const
{
    return opt::lqarn.value(*app()).toBool();
}

QString optkita::region() const
{
    // Trimmed and in capitals, because the callers compare it with single capital letters such as
    // "T" or "H".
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

// Gets one field of the current client's record, from manrecord when that function is set and
// otherwise by a query for the current client number. No client, no table or a failed query all
// give a null value, so callers must cope with null.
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
    // Stays on until the setbuffers(false) at the end; a return added in between would have to
    // switch it off as well.
    setbuffers(true);
    xoptions::read();
    xapplication &a = *app();
    const OptKitaSettingDefs &k = optKitaSettingDefs();
    const OptionDefs &o = optionDefs();
    const IniRows S(a.sysini), G(a.groupini), U(a.userini), W(a.Ini);
    const Stores sg{S, G};
    const bool lqarn = qarn();

    // General, printing and office programs.
    rtfbriefformat = sg.sThenGText(k.rtfbriefformat);
    testmode = G.flag(k.testmodus);
    // On a server the office programs are OpenOffice unless the workstation chooses.
    const QString reg = region();
    // When neither condition holds, both office versions keep the values they had before this
    // step.
    if (W.flag(k.officeauswahl) || (a.lserverdb && reg != u"T" && reg != u"S" && !lqarn)) {
        officewordversion = W.text(k.officewordversion);
        officecalcversion = W.text(k.officecalcversion);
    }
    llclosejob = settingValue(reportSettingDefs().llclosejob, SettingStores(&a)).toBool();
    beitragsartfaelligkeiten = lqarn && S.flag(k.beitragsartfaelligkeiten);
    beitragsbelegfaelligkeiten = lqarn && S.flag(k.beitragsbelegfaelligkeiten);
    zahlartexport = G.text(k.zahlungsartexport);
    // Decides for beitragini(), and so for the whole of readbeitragsopt(), whether the system or
    // the group store supplies the fee settings.
    beitragsysini = S.flag(k.sysini);

    // Records and lists.
    arbeitgeber = G.flag(o.arbeitgeber, false);
    arbeitgeberlabel = G.text(k.arbeitgeberlabel);
    jugendamtendeoffen = G.flag(o.jugendamtendeoffen, false);
    // Two different rows are chained: the group's exporttocloud decides where it is set, and the
    // system's exporttovkn is its default.
    exporttovkn = G.flag(k.exporttocloud, S.flag(k.exporttovkn));
    mabmasernimpfung = S.flag(k.mabmasernimpfung);
    kindidmanuell = S.flag(k.kindidmanuell);
    altkindid = sg.sOrG(k.altkindid);
    if (altkindid)
        editaltkindid = sg.sThenG(k.editaltkindid);
    kibigkindidmuster = sg.gElseS(k.kibigkindidmuster);
    kibigkindnamemuster = sg.gElseS(k.kibigkindnamemuster);
    kibigmabidmuster = sg.gElseS(k.kibigmabidmuster);
    kibigmabnamemuster = sg.gElseS(k.kibigmabnamemuster);
    mabidmanuell = S.flag(k.mabidmanuell);
    altpersid = sg.sOrG(k.altpersid);
    // The default is the opposite of altpersid, so altpersid has to be read first: with altpersid
    // on and no row set, this one is off.
    addqualitopersid = sg.sThenG(k.qualitopersid, !altpersid);
    vertragsanpassungjemandant = S.flag(k.vertragsanpassungjemandant, a.lserverdb);
    erweiterteanmeldung = S.flag(k.erweiterteanmeldung);
    analysemitfolgemonat = G.flag(k.analysemitfolgemonat);
    anstellungenschuetzen = S.flag(k.anstellungenschuetzen);
    // The group's fee switch counts only outside lqarn; the system's switch counts in both cases.
    abrarten = S.flag(k.abrechnungsarten) || (!lqarn && G.flag(k.abrechnungsartenbeitrag));
    esseninanwesenheit = sg.sOrG(k.esseninanwesenheit);
    testsinanwesenheit = sg.sOrG(k.testsinanwesenheit);
    archiv = sg.sOrG(k.archiv);
    differenzfoerderung = sg.sOrG(k.differenzfoerderung);
    fbbelegfoerderinfo = sg.sThenG(k.fbbelegfoerderinfo);
    fbbelegoffen = sg.sThenG(k.fbbelegoffen);
    erweiterterbeitragsbescheid = S.flag(k.erweiterterbeitragsbescheid);
    beitragfixinpositionen = sg.sThenG(k.beitragfixinpositionen, lqarn);
    varkindstatus = sg.sThenGText(k.varkindstatus);
    wlabgleichbeiaufnahme = sg.sThenG(k.wlabgleichbeiaufnahme);
    fixu3zweiplaetze = S.flag(k.fixu3zweiplaetze);
    archivnofilelabel = S.flag(k.archivnofilelabel);

    // Opening hours; both ends of a range are valid.
    nmintime = inRange(sg.sThenGNum(k.zeitab), 400, 1200, 600);
    nmaxtime = inRange(sg.sThenGNum(k.zeitbis), 1200, 2200, 2000);
    nwochentage = inRange(sg.sThenGNum(k.wochentage), 5, 7, 5);

    // Holiday-booking settlement year: ends as 2016 or 2017, while the mode keeps
    // "2018" or the configured text.
    auto knownYear = [](qint64 y) { return y == 2016 || y == 2018; };
    // Here the system store comes first, against the usual order: the group is asked only when the
    // system's year is neither 2016 nor 2018, and 2017 stands for every other result.
    qint64 year = S.number(k.verlfbjahr);
    if (!knownYear(year)) {
        year = G.number(k.verlfbjahr);
        if (!knownYear(year))
            year = 2017;
    }
    // A configured mode overrides the year found above through its last four characters. Without
    // one, 2018 gives mode "2018", 2016 gives "V2016" and the rest "V2017".
    QString mode = G.text(k.ferienabrkalenderjahr);
    if (mode.isEmpty())
        mode = year == 2018 ? QStringLiteral("2018") : QStringLiteral("V") + QString::number(year);
    else
        year = mode.right(4).toLongLong();
    ferienabrmode = mode;
    // Year 2018 ends as 2017 here, and so does a mode that does not end in a number, since its
    // conversion yields 0. Only 2016 is kept.
    verlfbjahr = year == 2016 ? 2016 : 2017;

    // Import bars, portal and start screens.
    const std::pair<Text *, const SettingDef *> bars[] = {
        {&importvar1name, &k.var1name}, {&importvar1methode, &k.var1methode},
        {&importvar2name, &k.var2name}, {&importvar2methode, &k.var2methode},
        {&importvar3name, &k.var3name}, {&importvar3methode, &k.var3methode},
        {&importvar4name, &k.var4name}, {&importvar4methode, &k.var4methode},
        {&importvar5name, &k.var5name}, {&importvar5methode, &k.var5methode}};
    // The pointers lead to this object's members, so each pass fills one name or call. The bars
    // come from the system store alone.
    for (const auto &[value, row] : bars)
        *value = S.text(*row);
    portalverfahren = S.text(k.portalverfahren);
    portalsubversion = S.text(k.portalsubversion);
    // The payroll procedure of the absence export.
    exportfehlzeitenverfahren = S.text(k.exportfehlzeitenverfahren).trimmed();
    showonfirststart = U.text(o.erststart, QStringLiteral("I"));
    showonstart = U.text(o.start, QStringLiteral("N"));
    showonmanchange = U.text(o.manwechsel, QStringLiteral("N"));

    // Held by no store.
    dmeuro = QStringLiteral("Euro");
    dfristmasernnachweis = QDate(2022, 8, 1);
    lurbisaug2013 = reg != u"F";
    // Looks for the word in the calls of the first two import bars, in any case, so it has to
    // follow the loop that fills them. Bars 3 to 5 have no influence.
    importfehlzeiten = importvar1methode().toUpper().contains(u"FEHLZEIT") ||
                       importvar2methode().toUpper().contains(u"FEHLZEIT");
    exportfehlzeiten = !exportfehlzeitenverfahren().isEmpty();
    setbuffers(false);
}

// Reads what changes with the client. It has to run after read(), because it overwrites some of
// its results and passes the fee section on to readbeitragsopt().
void optkita::readman()
{
    if (!app())
        return;
    setbuffers(true);
    xapplication &a = *app();
    const OptionDefs &o = optionDefs();
    const IniRows S(a.sysini), M(a.manini);

    // Replaces the number of days that read() took from the stores. Anything but 6 in the client's
    // record, a null field or a 7 included, gives 5.
    nwochentage = manfield(QStringLiteral("oeffntage")).toInt() == 6 ? 6 : 5;
    // Older client records have no fee procedure of their own.
    const Value verf = manfield(QStringLiteral("beitrverf"));
    // A null or non-text field gives an empty code, which leads to the plain section name below.
    const QString code = verf.isString() ? verf.toString().trimmed().toUpper() : QString();
    // The client's fee section: "Beitrag", followed by the code of its own procedure.
    const QString beitrag = QStringLiteral("Beitrag");
    // A field of " loga " gives the section "BeitragLOGA". It must be set before
    // readbeitragsopt(), which opens its stores on this section.
    beitragsinisect = code.isEmpty() ? beitrag : beitrag + code;

    // The system's holidays, the default of the client's where the holidays are the client's.
    const bool perClient = !qarn() || M.flag(o.feiertagejemandant, false);
    readsystemholidays(!perClient);
    if (perClient) {
        feiertagejemandant = true;
        // The member's present value is the default, so the system's holidays must already be
        // loaded; a client without this row then keeps the system's answer.
        mariaehimmelfahrtisfeiertag = M.flag(o.mariae, mariaehimmelfahrtisfeiertag);
        tornhalerfriedensfestisfeiertag = M.flag(o.friedensfest, tornhalerfriedensfestisfeiertag);
    }
    mabmasernimpfung = S.flag(optKitaSettingDefs().mabmasernimpfung);
    const Value sst = manfield(QStringLiteral("sstpar"));
    zeitkatklv = sst.isString() && sst.toString().contains(u"ZK:KLV");
    setbuffers(false);
    readbeitragsopt();
}

// Reads the fee settings for the section in beitragsinisect. Besides that section it relies on
// beitragsysini and erweiterterbeitragsbescheid from read(), so it cannot stand in for the two
// earlier steps.
void optkita::readbeitragsopt()
{
    if (!app())
        return;
    xapplication &a = *app();
    const OptKitaSettingDefs &k = optKitaSettingDefs();
    const OptionDefs &o = optionDefs();
    // The fee store's rows without a section are the client's fee section's.
    const IniRows F(beitragini(), beitragsinisect), S(a.sysini, beitragsinisect), M(a.manini);

    // Fee runs, vouchers and printing.
    exportrechnungen = F.flag(k.exportrechnungen);
    sepamandatjebankverbindung = F.flag(k.sepamandatjebankverbindung);
    beitragsmengedezimal = F.flag(k.beitragsmengedezimal);
    printparallelebeitragsvereinbarungen = F.flag(k.printparallelebv);
    includeverpflegungsschema = F.flag(k.verpflegungsschema);
    beitragfaelligtag = F.number(k.beitragfaelligtag);
    beitragfaelligtagfix = F.flag(k.beitragfaelligtagfix);
    // Where the row is not set, the extended fee notice read in read() decides.
    beitragfaelligtagmonatplus3 = F.flag(k.beitragfaelligtagmonatplus3, erweiterterbeitragsbescheid);
    beitragbelegendeoffen = F.flag(k.beitragbelegendeoffen);
    beitragbuchungszeitkategoriepruefen = F.flag(k.buchungszeitkategoriepruefen);
    beitragsverfahren = F.text(o.verfahren, opt::beitragsverfahren.defaultValue());
    beitragslabel = F.text(k.beitragslabel,
                           region() == u"H" ? QStringLiteral("Beitrag") : k.beitragslabel.def.toString());
    bvsubversion = F.text(k.subversion);
    beitragsabrechnungohneschema = F.flag(k.abrechnungohneschema);
    druckenullbetraege = F.flag(k.druckenullbetraege);
    belegnrstellen = F.number(k.belegnrstellen);
    belegnrjemandant = F.flag(k.belegnrjemandant);
    belegnrprojahr = F.flag(k.belegnrprojahr);

    // Holiday bookings: the client's own settings unless switched off.
    ferienzkbisjuli = F.flag(k.ferienzkbisjuli);
    ferienbuchungsabrechnungsmodus = F.flag(k.ferienbeitragimkalenderjahr) ? QStringLiteral("K") : QString();
    // The default is true, so a client that never set this switch uses its own holiday settings.
    if (M.flag(o.ferienjemandant, true)) {
        ferienbeitragsabrechnungsmodus = M.text(o.ferienmodus, ferienbeitragsabrechnungsmodus).trimmed();
        beitragmitferienbuchung = M.flag(o.ferienzeitkat, false);
        ferienzkbisjuli = M.flag(o.ferienzk, false);
        fbbelegbetreuungsjahr = M.flag(o.fbbeleg, false);
    } else {
        // Two rows in turn: ferienmodus where it is set, otherwise ferienmodusbeitrag. The holiday
        // time category in the next line works the same way.
        ferienbeitragsabrechnungsmodus = F.text(k.ferienmodus, F.text(k.ferienmodusbeitrag)).trimmed();
        beitragmitferienbuchung = F.flag(k.ferienzeitkat, F.flag(k.ferienzeitkatbeitrag));
        ferienzkbisjuli = F.flag(k.ferienzkbisjuli);
        // These two stores are opened without the fee section, and both are consulted whichever
        // one beitragini() selects; the group wins where it is set.
        const SettingDef printing = o.fbbeleg.otherwise();
        fbbelegbetreuungsjahr = Stores{IniRows(a.sysini), IniRows(a.groupini)}.sThenG(printing, false);
    }
    // Brings both branches to two values: only an exact "B" stays, and an empty text, like
    // anything else, becomes "K".
    ferienbeitragsabrechnungsmodus =
        ferienbeitragsabrechnungsmodus() == u"B" ? QStringLiteral("B") : QStringLiteral("K");
    ferienabrmonat = F.number(k.ferienabrmonat);

    // Debtor numbers and exports.
    const QString v = beitragsverfahren;
    fadnrlaenge = F.number(k.debitorennummerstellen);
    const FeeProcedureTraits &traits = procedureTraits(v);
    // The procedure's traits supply the default, so a row that is set still overrides what is
    // usual for the procedure.
    importfadnr = F.flag(k.importfadnr, traits.importDebtorNumbers);
    if (isexportverfahren(v)) {
        bzpraefix = F.flag(k.bzpraefixindividuell);
        // Only the presence of a prefix text matters here; its content is not kept.
        japraefix = !F.text(k.japrefix).isEmpty();
        bvexportpfadjemandant = F.flag(k.exportpfadjemandant);
        if (v == u"CITYNT")
            fadnrclass = QStringLiteral("bofadnrcitynt");
        // The list is tested by containment, which takes SAGE in with SAGENCL.
        if (QStringLiteral("HMD;SAGENCL;IHV").contains(v))
            adressfadnr = F.flag(k.adressfadnr);
        else
            adressfadnr = !F.flag(k.debitorennrinbv);
        // Overrides the payment type that read() took from the group store, so for this procedure
        // the configured text has no effect.
        if (v == u"LOGA")
            zahlartexport = QStringLiteral("LOGA (Lohnabzug)");
        exportbzplusja = F.flag(k.exportbzplusja);
        exportbzplusall = F.flag(k.exportbzplusall);
        beitragsexport = true;
        switch (traits.objects) {
        case WithObjects::Never:
            break;
        case WithObjects::SwitchOff:
        case WithObjects::SwitchOn:
            // Both switch cases read the same row and differ only in the default that the traits
            // supply.
            exportmitobjekt = F.flag(o.objekt, traits.switchOn(&OptionDefs::objekt));
            break;
        case WithObjects::Always:
            exportmitobjekt = true;
            break;
        }
        if (traits.checksPandaNumbers)
            validatepandanr = F.flag(o.panda, true);
        // Read before the object setting below, which is looked up only when exportmitobjekt is
        // on.
        jafadnrjekind = F.flag(k.jafadnrjekind);
        if (exportmitobjekt)
            jaobjnrjekind = F.flag(k.jaobjnrjekind);
    } else {
        beitragsexport = false;
        adressfadnr = F.flag(k.adressfadnr);
    }
    gemeindefadnr = F.flag(k.gemeindefadnr);
    debitorennrstellen = F.number(k.debitorennrstellen);
    debitorennrzusatz = F.flag(k.debitorennrzusatz);
    // Its default is adressfadnr, so it must stay behind the branches above, both of which assign
    // that member.
    externbzdebitor = F.flag(k.externbzdebitor, adressfadnr);
    // On by default for SIMBA alone; a row that is set decides for every procedure.
    exportbartfilter = F.flag(k.exportbartfilter, v == u"SIMBA");
    exportbartfilterinvers = F.flag(k.exportbartfilterinvers);

    // SEPA.
    sepapfadjemandant = F.flag(k.sepapfadjemandant);
    sepamandatfolgenummerlg = F.number(k.sepamandatfolgenummerlg);
    sepamandatjekind = S.flag(k.sepamandatjekind);
    // These SEPA switches come from the system store even when the other fee settings come from
    // the group. Without a row, the three listed procedures have this one on, the others off.
    sepamandatextern = S.flag(k.sepamandatextern, oneOf(v, {"CIPKOM", "KORVA", "ABDATA"}));
    // The system's text wins and the fee store is asked only when it is empty: "A" in the system
    // and "B" in the group give "A".
    const QString autonum = S.text(k.autonumparam);
    sepamandatautonumparam = autonum.isEmpty() ? F.text(k.sepamandatautonumparam) : autonum;
}

} // namespace kita
