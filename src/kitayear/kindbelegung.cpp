#include "kitayear/kindbelegung.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/buchungsarten.h"
#include "kitayear/dateorder_p.h"
#include "kitayear/dbaccess_p.h"
#include "kitayear/engineoptions.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/strings.h"

#include <cmath>

namespace kita {

namespace {
bool validMode(const QString &m)
{
    return m == u"B" || m == u"K" || m == u"V" || m == u"E";
}
using detail::earlierOf;
using detail::laterOf;
} // namespace

QString KbSatz::faktoren() const
{
    QString f;
    if (behindert)
        f += u'B';
    if (fbezirk && behindert)
        f += u'Z';
    if (migration)
        f += u'M';
    if (schulkind)
        f += u'S';
    if (krippenk)
        f += u'K';
    if (fixunter3)
        f += u'F';
    if (keinunter3)
        f += u'U';
    if (keinebzus)
        f += u'E';
    if (mittagvpfl)
        f += u'V';
    if (foerdja)
        f += u'J';
    if (foerdnein)
        f += u'N';
    return f;
}

QList<KbSatz> KbSatz::fromResult(const QueryResult &r)
{
    QList<KbSatz> out;
    out.reserve(r.size());
    auto ci = [&](const char *n) { return r.columnIndex(QString::fromLatin1(n)); };
    const int iKindnr = ci("kindnr"), iKindid = ci("kindid"), iAltid = ci("altid"), iName = ci("name"),
              iVorname = ci("vorname"), iAufn = ci("aufndat"), iAustr = ci("austrdat"), iGeb = ci("gebdatum"),
              iEbe = ci("ebe2020"), iEinr = ci("einrart"), iIdnr = ci("idnr"), iMbnr = ci("mbnr"),
              iArt = ci("art"), iVon = ci("belvon"), iBis = ci("belbis"), iZeiten = ci("zeiten"),
              iBuzk = ci("buzeitkat"), iButage = ci("butage"), iBtmode = ci("btmode"),
              iBetrstd = ci("betrstd"), iBetrtage = ci("betrtage"), iZkmanu = ci("zkmanu"),
              iPanteil = ci("panteil"), iFj = ci("foerdja"), iFn = ci("foerdnein"), iBeh = ci("behindert"),
              iFbez = ci("fbezirk"), iMig = ci("migration"), iSchul = ci("schulkind"), iKrip = ci("krippenk"),
              iFix = ci("fixunter3"), iKein = ci("keinunter3"), iKeinebz = ci("keinebzus"),
              iGem = ci("gemnr"), iMit = ci("mittagvpfl"), iVk = ci("vorkurs"), iVs = ci("vorschule"),
              iVsk = ci("vorschulk"), iSpl = ci("plsplitt");
    const int base = 39;
    for (const auto &row : r.rows) {
        auto v = [&](int i) { return i >= 0 && i < row.size() ? row.at(i) : Value(); };
        KbSatz s;
        s.kindnr = v(iKindnr).toInt();
        s.kindid = v(iKindid).toInt();
        s.altid = v(iAltid).toString().trimmed();
        s.name = v(iName).toString();
        s.vorname = v(iVorname).toString();
        s.aufndat = v(iAufn).toDate();
        s.austrdat = v(iAustr).toDate();
        s.gebdatum = v(iGeb).toDate();
        s.ebe2020 = v(iEbe).toString();
        s.einrart = v(iEinr).toString().trimmed();
        s.hasBooking = !v(iIdnr).isNull();
        s.idnr = v(iIdnr).toInt();
        s.mbnr = v(iMbnr).toInt();
        s.art = v(iArt).toString().trimmed();
        s.belvon = v(iVon).toDate();
        s.belbis = v(iBis).toDate();
        s.zeiten = v(iZeiten).toString();
        s.buzeitkat = int(v(iBuzk).toInt());
        s.butage = int(v(iButage).toInt());
        s.btmode = v(iBtmode).toString().trimmed();
        s.betrstd = v(iBetrstd).toDouble();
        s.betrtage = int(v(iBetrtage).toInt());
        s.zkmanu = v(iZkmanu).toBool();
        s.panteil = int(v(iPanteil).toInt());
        s.foerdja = v(iFj).toBool();
        s.foerdnein = v(iFn).toBool();
        s.behindert = v(iBeh).toBool();
        s.fbezirk = v(iFbez).toBool();
        s.migration = v(iMig).toBool();
        s.schulkind = v(iSchul).toBool();
        s.krippenk = v(iKrip).toBool();
        s.fixunter3 = v(iFix).toBool();
        s.keinunter3 = v(iKein).toBool();
        s.keinebzus = v(iKeinebz).toBool();
        s.gemnr = v(iGem).toInt();
        s.mittagvpfl = v(iMit).toBool();
        s.vorkurs = v(iVk).toBool();
        s.vorschule = v(iVs).toBool();
        s.vorschulk = v(iVsk).toBool();
        s.plsplitt = v(iSpl).toBool();
        for (int i = base; i < row.size(); ++i)
            s.extra << row.at(i);
        out << s;
    }
    return out;
}

boextkindbelegung::boextkindbelegung() = default;

// ---- year ----

void boextkindbelegung::setbuchungsjahr(int year, const QString &kitajahrmode, const QString &abrmode,
                                        const QString &fbmode, int fbbezugsmonat)
{
    njahr = year;
    QString km = validMode(kitajahrmode) ? kitajahrmode : QStringLiteral("V");
    QString am = km == u"V" ? (validMode(abrmode) ? abrmode : QStringLiteral("K")) : km;
    if (am == u"E")
        km = QStringLiteral("E");
    ckitajahrmode = km;
    cabrmode = am;
    okj.initkitajahr(year, km);
    dkitajahrbeg = okj.dkitajahrbeg;
    dkitajahrend = okj.dkitajahrend;
    nabrmonate = okj.nmonate;
    if (km == u"V" && am == u"K") {
        dabrjahrbeg = okj.dkalenderjahrbeg;
        dabrjahrend = okj.dkalenderjahrend;
    } else if ((km == u"V" && am == u"B") || am == u"E") {
        dabrjahrbeg = okj.dbetreuungsjahrbeg;
        dabrjahrend = okj.dbetreuungsjahrend;
    } else {
        dabrjahrbeg = dkitajahrbeg;
        dabrjahrend = dkitajahrend;
    }
    nmaxfbkbmonate = 3;
    nfbbezugsmonat = fbbezugsmonat != 0 ? fbbezugsmonat : (km == u"B" ? 12 : nabrmonate);
    if (!fbmode.isEmpty() && (km == u"V" || km == u"E") &&
        (fbmode == u"V" || fbmode == u"K" || fbmode == u"B"))
        cfbabrechnungsmode = km == u"E" ? QStringLiteral("B") : fbmode;
    else
        cfbabrechnungsmode = QStringLiteral("K");
    nabrtage = okj.ntage;
    dimensionabrechnungsarrays();
    resetbuchungsdaten();
    // The window follows the day count of the year just set, also under the same view mode.
    cviewmode.clear();
    setviewmode(am);
}

void boextkindbelegung::setviewmode(const QString &mode)
{
    if (mode == cviewmode)
        return;
    cviewmode = mode;
    nbegday = 1;
    nendday = nabrtage;
    nbegmonth = 1;
    nendmonth = nabrmonate;
    if (ckitajahrmode == u"E") {
        if (mode == u"V" || mode == u"K") {
            MsgInfo(QStringLiteral("Ungültiger View-Mode"));
        } else if (mode == u"B") {
            nbegday += 123;
            nbegmonth += 4;
        }
    } else if (ckitajahrmode == u"V") {
        if (mode == u"K") {
            nbegday += 122;
            nbegmonth += 4;
        } else if (mode == u"B") {
            nendday -= 122;
            nendmonth -= 4;
        }
    }
}

void boextkindbelegung::dimensionabrechnungsarrays()
{
    const size_t n = size_t(nabrmonate) + 1;
    abf.assign(n, 0);
    abff.assign(n, 0);
    agf.assign(n, 0);
    aber.assign(n, 0);
    aebzuschuss.assign(n, 0);
    avorschulkind.assign(n, 0);
    agem.assign(n, 0);
    amb.assign(n, 0);
    agfkibig.assign(n, QString());
    agew.assign(n, QString());
    afoerd.assign(n, QString());
    apl.assign(n, Platz());
}

void boextkindbelegung::resetbuchungsdaten()
{
    cerr.clear();
    nkindnr = 0;
    ckindaltid.clear();
    nbuchungen = nmaxbuchungen = 0;
    aba_idnr.assign(1, 0);
    aba.assign(1, {});
    cbuchungsart.clear();
    cbuchungsarten.clear();
    lalternativbuchungen = lkurzzeitbuchungen = lferienbuchungen = false;
    lvorschulkind = false;
    nvorkurs = 0;
    std::fill(abf.begin(), abf.end(), 0);
    std::fill(abff.begin(), abff.end(), 0);
    std::fill(agf.begin(), agf.end(), 0);
    std::fill(aber.begin(), aber.end(), 0);
    std::fill(agem.begin(), agem.end(), 0);
    std::fill(aebzuschuss.begin(), aebzuschuss.end(), 0);
    std::fill(avorschulkind.begin(), avorschulkind.end(), 0);
    std::fill(amb.begin(), amb.end(), 0);
    std::fill(agfkibig.begin(), agfkibig.end(), QString());
    std::fill(agew.begin(), agew.end(), QString());
    std::fill(afoerd.begin(), afoerd.end(), QString());
    std::fill(apl.begin(), apl.end(), Platz());
    nbuchungskalendernr = nbuchungskalender2nr = 0;
    cbuchungskalender = cbs = cbf = QString(nabrtage, u'.');
    nbumonate = nbuabrmonate = 0;
    nfbtage = nfbmonate = nfbzeitfaktor = 0;
    nkbtage = nkbmonate = nkbzeitfaktor = 0;
}

// ---- reading ----

bool boextkindbelegung::readbuchungsdaten(qint64 kindnr, QList<KbSatz> &rows, const QString &cursorName,
                                          const QString &additionalFields)
{
    rows.clear();
    QString name;
    Session *s = detail::openReadCursor(cursorName, name);
    if (!s)
        return false;
    const bool sysman =
        s->connection().tableExists(QStringLiteral("sysman"), QString::fromLatin1(Session::kSystemSchema));
    QString from = QStringLiteral("%d\\kind k left join %d\\belegung b on b.kindnr = k.kindnr");
    if (sysman)
        from += QStringLiteral(" left join %s\\sysman m on m.mannr = b.mbnr");
    QString fields = QStringLiteral(
        "k.kindnr, k.kindid, k.altid, k.name, k.vorname, k.aufndat, k.austrdat, k.gebdatum, k.ebe2020, ");
    fields += sysman ? QStringLiteral("m.einrart") : QStringLiteral("'' as einrart");
    fields += QStringLiteral(
        ", b.idnr, b.mbnr, b.art, b.belvon, b.belbis, b.zeiten, b.buzeitkat, b.butage, b.btmode, b.betrstd, "
        "b.betrtage, b.zkmanu, b.panteil, b.foerdja, b.foerdnein, b.behindert, b.fbezirk, b.migration, "
        "b.schulkind, b.krippenk, b.fixunter3, b.keinunter3, b.keinebzus, b.gemnr, b.mittagvpfl, b.vorkurs, "
        "b.vorschule, b.vorschulk, b.plsplitt");
    if (!additionalFields.trimmed().isEmpty())
        fields += QStringLiteral(", ") + additionalFields.trimmed();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ki"), from, fields);
    if (kindnr > 0) {
        dr.addwherestr(QStringLiteral("b.kindnr = ?"), {kindnr});
    } else {
        if (caktivstatus.trimmed().isEmpty())
            caktivstatus = QStringLiteral("+");
        const QStringList states = caktivstatus.split(u',', Qt::SkipEmptyParts);
        QStringList places;
        Params p;
        for (const QString &st : states) {
            places << QStringLiteral("?");
            p << st.trimmed();
        }
        dr.addwherestr(QStringLiteral("k.status in (") + places.join(QStringLiteral(", ")) + u')', p);
        if (lmanbereichsfilter && (nmbnr > 0 || engineopt::manbernr() > 0))
            dr.addwherestr(QStringLiteral("b.mbnr = ?"), {getmanbereichsnr()});
        if (!cbuchungsfilter.trimmed().isEmpty())
            dr.addwherestr(cbuchungsfilter);
    }
    const QDate N;
    dr.addwherestr(QStringLiteral("(k.aufndat is not null and k.aufndat != ? and k.aufndat <= ? and "
                                  "(k.austrdat is null or k.austrdat = ? or k.austrdat >= ?))"),
                   {N, dkitajahrend, N, dkitajahrbeg});
    dr.setorder(QStringLiteral("k.fname, k.kindnr, b.art, b.belvon desc, b.idnr"));
    if (!dr.read(name))
        return false;
    QueryResult r;
    if (!cursor::read(s->connection(), name, r))
        return false;
    rows = KbSatz::fromResult(r);
    return !rows.isEmpty();
}

void boextkindbelegung::initbuchungsdaten(const KbSatz &okb)
{
    resetbuchungsdaten();
    setkinddaten(okb);
    setfoerdermonate();
}

void boextkindbelegung::setkinddaten(const KbSatz &okb)
{
    nkindnr = okb.kindnr;
    nkindid = okb.kindid;
    ckindaltid = okb.altid;
    ckindname = cwc(okb.name, okb.vorname);
    ckiname = okb.name.trimmed();
    ckivorname = okb.vorname.trimmed();
    dkindgebdatum = okb.gebdatum;
    dkindaustritt = okb.austrdat;
    lkindaustrittzumjahresende =
        okb.austrdat.isValid() && okb.austrdat < DateLastDayOfMonth(dkitajahrend.addDays(1));
    cebe2020 = okb.ebe2020.trimmed();
    dkindbegdatum = laterOf(okb.aufndat.isValid() ? okb.aufndat : dkitajahrbeg, dkitajahrbeg);
    dkindenddatum = earlierOf(okb.austrdat, dkitajahrend);
    dfbbuchungbeg = dfbbuchungend = QDate();
}

void boextkindbelegung::setfoerdermonate()
{
    if (!setkindbeginnundendmonat())
        return;
    for (int m = nkindbegmonat; m <= nkindendmonat; ++m)
        afoerd[m] = QStringLiteral("?");
}

bool boextkindbelegung::setkindbeginnundendmonat()
{
    auto monthOf = [&](const QDate &d) {
        for (int n = 1; n <= nabrmonate; ++n)
            if (d >= okj.geterstertagimkitamonat(n) && d <= okj.getletztertagimkitamonat(n))
                return n;
        return 0;
    };
    nkindbegmonat = monthOf(dkindbegdatum);
    const int em = monthOf(dkindenddatum);
    nkindendmonat = dkindenddatum == DateLastDayOfMonth(dkindenddatum) ? em : em - 1;
    return nkindbegmonat > 0 && nkindendmonat > 0 && nkindbegmonat <= nkindendmonat;
}

void boextkindbelegung::addbuchung(const KbSatz &okb)
{
    if (!okb.hasBooking)
        return;
    if (okb.art != cbuchungsart) {
        denddatum = dkindenddatum;
        cbuchungsart = okb.art;
    }
    if (!isbuchungfuerabrechnungsjahr(okb.art, okb.belvon, okb.belbis))
        return;
    incbuchungsarray();
    registerbasisbuchungsdaten(okb);
    registerbuchungsart(cbuchungsart, okb.btmode);
    registerbuchungszeit(okb);
    registergewichtung(okb);
    denddatum = dbuchungbeg.addDays(-1);
}

bool boextkindbelegung::isbuchungfuerabrechnungsjahr(const QString &art, const QDate &beg, const QDate &end)
{
    dbuchungbeg = dbuchungend = QDate();
    if (denddatum < dkindbegdatum)
        return false;
    bool ok = false;
    if (beg.isValid() && beg <= denddatum && (!end.isValid() || end >= dkindbegdatum)) {
        dbuchungbeg = laterOf(beg, dkindbegdatum);
        dbuchungend = earlierOf(end.isValid() ? end : denddatum, denddatum);
        ok = dbuchungend >= dbuchungbeg;
    }
    if (ok && isKurzzeitOrFerienBuchung(art)) {
        if (cfbabrechnungsmode == u"K") {
            if (end.isValid() && end < okj.dkalenderjahrbeg)
                return false;
            dbuchungbeg = laterOf(beg, okj.dkalenderjahrbeg);
        } else if (!end.isValid() || end > okj.dbetreuungsjahrend) {
            dbuchungend = okj.dbetreuungsjahrend;
        }
        if (!dfbbuchungbeg.isValid()) {
            dfbbuchungbeg = dbuchungbeg;
            dfbbuchungend = end;
        } else {
            if (dbuchungbeg < dfbbuchungbeg)
                dfbbuchungbeg = dbuchungbeg;
            if (dfbbuchungend.isValid() && end > dfbbuchungend)
                dfbbuchungend = end;
        }
        if ((njahr > engineopt::verlfbjahr() || cfbabrechnungsmode == u"K") &&
            dfbbuchungbeg < okj.dkalenderjahrbeg)
            dfbbuchungbeg = okj.dkalenderjahrbeg;
        if (end.isValid() && dbuchungend < dbuchungbeg)
            return false;
    }
    return ok;
}

void boextkindbelegung::incbuchungsarray()
{
    ++nbuchungen;
    if (nbuchungen > nmaxbuchungen) {
        nmaxbuchungen += 5;
        std::array<Value, 21> fresh;
        for (int c = 1; c <= 20; ++c)
            fresh[c] = (c == 2 || c == 3)                                     ? Value(QDate())
                       : (c == 7 || c == 10 || c == 11 || c == 12 || c == 18) ? Value(QString())
                                                                              : Value(0);
        aba.resize(size_t(nmaxbuchungen) + 1, fresh);
        aba_idnr.resize(size_t(nmaxbuchungen) + 1, 0);
    }
}

void boextkindbelegung::registerbasisbuchungsdaten(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    aba_idnr[nbuchungen] = okb.idnr;
    r[2] = dbuchungbeg;
    r[3] = dbuchungend;
    r[6] = okb.panteil;
    r[8] = okb.gemnr;
    r[10] = cbuchungsart;
    r[14] = okb.mbnr;
    r[18] = okb.einrart.isEmpty() ? engineopt::einrart() : okb.einrart;
    if (okb.plsplitt)
        r[17] = 1;
}

void boextkindbelegung::registerbuchungsart(const QString &art, const QString &btmode)
{
    if (isBasisBuchung(art))
        insertinstandardbuchungskalender(dbuchungbeg, dbuchungend, art);
    else if (isAlternativBuchung(art))
        lalternativbuchungen = true;
    if (isKurzzeitOrFerienBuchung(art)) {
        if (isKurzzeitBuchung(art))
            lkurzzeitbuchungen = true;
        else
            lferienbuchungen = true;
        if (btmode == u"B")
            insertinfixbuchungskalender(dbuchungbeg, dbuchungend, art);
    }
    if (!art.isEmpty() && !cbuchungsarten.contains(art))
        cbuchungsarten += art;
}

void boextkindbelegung::registerbuchungszeit(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    if (isKurzzeitOrFerienBuchung(okb.art)) {
        r[5] = okb.buzeitkat;
        r[9] = okb.butage;
    }
    r[11] = okb.btmode;
    registerwochenzeiten(okb);
    r[15] = okb.betrstd;
    r[16] = okb.betrtage;
}

void boextkindbelegung::registerwochenzeiten(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    const bool hasTimes = !okb.zeiten.trimmed().isEmpty();
    if (lincludezeiten && hasTimes)
        r[12] = okb.zeiten;
    if (!okb.zkmanu && hasTimes) {
        owt.strtotimes(okb.zeiten);
        const QString err = owt.validatetimes(true);
        if (err.isEmpty()) {
            const int minutes = owt.summinutes();
            r[4] = minutes;
            r[5] = obf.getzeitkat(minutes, 12);
        } else if (lreporterrors) {
            QString text = err;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
                .replace(u'\r', QStringLiteral("<br>"))
                .replace(u'\n', QStringLiteral("<br>"));
            cerr += QStringLiteral("Fehler in Betreuungsbuchung ab ") + fd4(okb.belvon) +
                    QStringLiteral("<br>") + text + QStringLiteral("<br>");
        }
    } else {
        r[5] = okb.buzeitkat;
        r[13] = 1;
    }
}

void boextkindbelegung::registergewichtung(const KbSatz &okb)
{
    auto &r = aba[nbuchungen];
    r[7] = okb.faktoren();
    const QString &art = okb.art;
    if (art == u"P" || isFerienBuchung(art))
        return;
    if (!(dbuchungbeg < dabrjahrend && dbuchungend > dabrjahrbeg))
        return;
    if (okb.vorkurs) {
        const QDate preEnd = okb.belbis.isValid() ? earlierOf(okb.belbis, denddatum) : denddatum;
        if (dbuchungbeg > okj.dbetreuungsjahrend)
            nvorkurs = (nvorkurs == 1 || nvorkurs == 3) ? 3 : 2;
        else
            nvorkurs = (preEnd > okj.dbetreuungsjahrend || nvorkurs == 2 || nvorkurs == 3) ? 3 : 1;
    }
    if (okb.vorschule) {
        lvorschulkind = true;
        r[19] = 1;
    }
    if (okb.vorschulk)
        r[20] = 1;
}

void boextkindbelegung::finishbuchungsdaten()
{
    if (nbuchungen == 0)
        return;
    getmonatsfaktoren();
    if (lferienbuchungen || lkurzzeitbuchungen || lalternativbuchungen)
        readbuchungskalender();
    if (lferienbuchungen)
        getferienbuchungen();
    if (lkurzzeitbuchungen)
        getkurzzeitbuchungen();
}

void boextkindbelegung::scanbuchungsdaten(const QList<KbSatz> &rows,
                                          const std::function<void(const KbSatz &first)> &addKind)
{
    const KbSatz *first = nullptr;
    for (const KbSatz &r : rows) {
        if (!first || r.kindnr != first->kindnr) {
            if (first) {
                finishbuchungsdaten();
                addKind(*first);
            }
            initbuchungsdaten(r);
            first = &r;
        }
        addbuchung(r);
    }
    if (first) {
        finishbuchungsdaten();
        addKind(*first);
    }
}

bool boextkindbelegung::getbuchungsdaten(int year, qint64 kindnr, const QString &kitajahrmode,
                                         const QString &abrmode, const QString &fbmode, int fbbezugsmonat)
{
    setbuchungsjahr(year, kitajahrmode, abrmode, fbmode, fbbezugsmonat);
    if (kindnr <= 0)
        return false;
    QList<KbSatz> rows;
    if (readbuchungsdaten(kindnr, rows, QStringLiteral("curKB"))) {
        initbuchungsdaten(rows.first());
        for (const KbSatz &r : rows)
            addbuchung(r);
        finishbuchungsdaten();
    }
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    return nbuchungen > 0;
}

bool boextkindbelegung::getbuchungsdatenfuerbeitrag(qint64 kindnr, const QDate &stichtag, bool includeFerien,
                                                    int beitragsmonate)
{
    const QString m = engineopt::ferienbeitragsabrechnungsmodus();
    const QDate d = stichtag.isValid() ? stichtag : appContext().today();
    int year = d.month() >= 9 ? d.year() : d.year() - 1;
    if (m == u"K" && d.month() >= 9)
        year -= 1;
    int ref = 0;
    if (engineopt::ferienabrmonat() == 1) {
        ref = 5;
    } else if (m == u"B") {
        const int months = beitragsmonate > 0 ? beitragsmonate : 12;
        ref = months < 12 && !engineopt::ferienzkbisjuli() ? 12 : months;
    }
    getbuchungsdaten(year, kindnr, m == u"B" ? QStringLiteral("B") : QString(), m, m, ref);
    const bool keep = lexcludeferienbuchungen;
    lexcludeferienbuchungen = !includeFerien;
    const int month = okj.getmonatimkitajahr(d, true);
    nbuzeitkat = month > 0 ? getmonatszeitkat(month) : 0;
    nbuzeitstd = month > 0 ? getbuchungsstunden(month) : 0;
    lexcludeferienbuchungen = keep;
    dzuschussberechtigtab = month > 0 && aber[month] != 3 && afoerd[month] == u"J"
                                ? obf.getzuschussberechtigtab(dkindgebdatum)
                                : QDate();
    return true;
}

// ---- queries ----

int boextkindbelegung::getactivebuchung(const QDate &date, const QString &art) const
{
    for (int i = 1; i <= nbuchungen; ++i)
        if (aba[i][10].toString() == art && aba[i][2].toDate() <= date && aba[i][3].toDate() >= date)
            return i;
    return 0;
}

int boextkindbelegung::getactivebuchunginmonat(int monat, const QString &arten) const
{
    const QDate first = okj.geterstertagimkitamonat(monat), last = okj.getletztertagimkitamonat(monat);
    for (int i = 1; i <= nbuchungen; ++i) {
        const QString a = aba[i][10].toString();
        if (!a.isEmpty() && arten.contains(a) && aba[i][2].toDate() <= last && aba[i][3].toDate() >= first)
            return i;
    }
    return 0;
}

int boextkindbelegung::getbuchungsidx(qint64 idnr) const
{
    for (int i = 1; i <= nbuchungen; ++i)
        if (aba_idnr[i] == idnr)
            return i;
    return 0;
}

Value boextkindbelegung::getbuchungsfeld(int idx, const QString &name) const
{
    if (idx < 1 || idx > nbuchungen)
        return Value(false);
    static const char *names[] = {nullptr,    nullptr,     "Von",         "Bis",    "Minuten", "ZeitKat",
                                  "AProzent", "Faktoren",  "GemNr",       "BuTage", "BuArt",   "BtMode",
                                  "Zeiten",   "ZKManuell", "MBNr",        nullptr,  nullptr,   nullptr,
                                  nullptr,    "Vorschule", "Vorschulkind"};
    if (name == u"IdNr")
        return aba_idnr[idx];
    for (int c = 2; c <= 20; ++c)
        if (names[c] && name == QLatin1String(names[c]))
            return aba[idx][c];
    return Value(false);
}

QString boextkindbelegung::getbuchungsart(int idx) const
{
    return idx >= 1 && idx <= nbuchungen ? aba[idx][10].toString() : QString();
}

qint64 boextkindbelegung::getmanbereichsnr() const
{
    return nmbnr > 0 ? nmbnr : engineopt::manbernr();
}

qint64 boextkindbelegung::getmonatsmanbereich(int monat) const
{
    if (monat < 1 || monat > nabrmonate)
        return 0;
    if (amb[monat] != 0)
        return amb[monat];
    const int i = getactivebuchunginmonat(monat, QStringLiteral("0K"));
    return i > 0 ? aba[i][14].toInt() : 0;
}

qint64 boextkindbelegung::getmonatsgemeinde(int monat) const
{
    return monat >= 1 && monat <= nabrmonate ? agem[monat] : 0;
}

Value boextkindbelegung::getmonatsgewichtung(int monat, bool kibig) const
{
    if (monat < 1 || monat > nabrmonate)
        return kibig ? Value(QString()) : Value(0);
    return kibig ? Value(agfkibig[monat]) : Value(agf[monat]);
}

int boextkindbelegung::getbuchungsmonate(const QString &mode) const
{
    QDate pb = dkitajahrbeg, pe = dkitajahrend;
    if (mode == u"K") {
        pb = okj.dkalenderjahrbeg;
        pe = okj.dkalenderjahrend;
    } else if (mode == u"B" || mode == u"A") {
        pb = okj.dbetreuungsjahrbeg;
        pe = okj.dbetreuungsjahrend;
    }
    const QDate b = laterOf(pb, dkindbegdatum);
    QDate e = dkindenddatum == DateLastDayOfMonth(dkindenddatum)
                  ? dkindenddatum
                  : DateFirstDayOfMonth(dkindenddatum).addDays(-1);
    e = earlierOf(e, pe);
    int first = 0, last = 0;
    for (int n = 1; n <= nabrmonate; ++n) {
        if (b >= okj.geterstertagimkitamonat(n) && b <= okj.getletztertagimkitamonat(n))
            first = n;
        if (e >= okj.geterstertagimkitamonat(n) && e <= okj.getletztertagimkitamonat(n))
            last = n;
    }
    if (first == 0 || last == 0 || first > last)
        return 0;
    int count = 0;
    for (int m = first; m <= last; ++m)
        if (getactivebuchung(okj.getletztertagimkitamonat(m), QStringLiteral("0")) > 0)
            ++count;
    return count;
}

// ---- monthly values ----

bool boextkindbelegung::ismonatbetreuungsjahrwechsel(int monat) const
{
    return cabrmode == u"E" ? monat == 5 : monat == 13;
}

void boextkindbelegung::getmonatsfaktoren()
{
    nbumonate = nbuabrmonate = 0;
    bool ignorekk = true;
    bool exception = false;
    dzuschussberechtigtab = obf.getzuschussberechtigtab(dkindgebdatum);
    int firstBooked = 1;
    if (!setkindbeginnundendmonat())
        return;
    for (int m = nkindbegmonat; m <= nkindendmonat; ++m) {
        const bool wechsel = ismonatbetreuungsjahrwechsel(m);
        if (wechsel) {
            ignorekk = true;
            firstBooked = nbumonate + 1;
        }
        const QDate ref = okj.getletztertagimkitamonat(m);
        const int idx = getactivebuchung(ref, QStringLiteral("0"));
        if (idx == 0) {
            afoerd[m] = QStringLiteral("?");
            continue;
        }
        ++nbumonate;
        if (m >= nbegmonth)
            ++nbuabrmonate;
        abf[m] = getzeitfaktor(ref, idx);
        if ((!exception && m == 1) || wechsel)
            exception = flagsOf(idx).contains(u'F');
        if (exception && flagsOf(idx).contains(u'K') && !flagsOf(idx).contains(u'F'))
            aba[idx][7] = flagsOf(idx) + u'F';
        const QString flags = flagsOf(idx);
        agf[m] = int(getgewichtungskat(ref, flags, ignorekk, false).toInt());
        agfkibig[m] = getgewichtungskat(ref, flags, ignorekk, true).toString();
        agew[m] = flags;
        aber[m] = getbereichskat(flags);
        if (nbumonate == firstBooked && (agf[m] == 4 || agfkibig[m] == u"08"))
            ignorekk = false;
        afoerd[m] = getfoerderungjanein(ref, abf[m], flags);
        agem[m] = aba[idx][8].toInt();
        avorschulkind[m] = int(aba[idx][20].toInt());
        // No subsidy date (no birth date, child-minding) means no entitlement.
        if (!flags.contains(u'S') && !flags.contains(u'E') && dzuschussberechtigtab.isValid() &&
            ref >= dzuschussberechtigtab)
            aebzuschuss[m] = 1;
        amb[m] = aba[idx][14].toInt();
        setbelegtenplatz(m, flags, aba[idx][17].toInt() == 1, aba[idx][18].toString(), ref);
    }
    carryunter3kibig();
}

void boextkindbelegung::carryunter3kibig()
{
    int lastU3 = 0;
    for (int m = nkindendmonat; m >= nkindbegmonat; --m) {
        if (agfkibig[m] == u"08" || agfkibig[m] == u"05" || agfkibig[m] == u"02") {
            lastU3 = m;
            break;
        }
    }
    if (lastU3 > nkindbegmonat)
        for (int m = nkindbegmonat; m <= lastU3; ++m)
            if (agfkibig[m] == u"06" || agfkibig[m] == u"09")
                agfkibig[m] = QStringLiteral("08");
}

int boextkindbelegung::getzeitfaktor(const QDate &ref, int idx) const
{
    if (idx < 1 || idx > nbuchungen)
        return 0;
    if (lalternativbuchungen)
        return getalternativzeitfaktor(ref, int(aba[idx][4].toInt()), int(aba[idx][5].toInt()));
    return int(aba[idx][5].toInt());
}

int boextkindbelegung::getalternativzeitfaktor(const QDate &date, int stdmin, int stdzeitkat) const
{
    auto minutesOf = [&](int minutes, int k) {
        return minutes > 0 ? qint64(minutes) : qint64(obf.getzeitkatstunden(k)) * 300;
    };
    qint64 num = 0;
    int shares = 0;
    for (const QString &art : {QStringLiteral("A"), QStringLiteral("B")}) {
        if (!cbuchungsarten.contains(art))
            continue;
        const int i = getactivebuchung(date, art);
        if (i == 0)
            continue;
        const int share = int(aba[i][6].toInt());
        num += minutesOf(int(aba[i][4].toInt()), int(aba[i][5].toInt())) * share;
        shares += share;
    }
    num += minutesOf(stdmin, stdzeitkat) * (100 - shares);
    return zeitkatOfRatio(num, 300 * 100, 12);
}

Value boextkindbelegung::getgewichtungskat(const QDate &ref, const QString &f, bool ignorekk,
                                           bool kibig) const
{
    const bool B = f.contains(u'B'), M = f.contains(u'M'), S = f.contains(u'S'),
               K = f.contains(u'K') && !ignorekk, U = f.contains(u'U'), F = f.contains(u'F');
    if (kibig)
        return obf.getkibiggewfaktor(ref, dkindgebdatum, B, M, S, K, U, F);
    return obf.getintgewfaktor(ref, dkindgebdatum, B, M, S, K, U, F);
}

QString boextkindbelegung::getfoerderungjanein(const QDate &ref, int zeitkat, const QString &f) const
{
    const int age = obf.getgewalter(ref, dkindgebdatum, f.contains(u'K'), false);
    if ((zeitkat == 1 || zeitkat == 2) && !f.contains(u'S') && age >= 3)
        return f.contains(u'J') ? QStringLiteral("J") : QStringLiteral("N");
    return f.contains(u'N') ? QStringLiteral("N") : QStringLiteral("J");
}

int boextkindbelegung::getbereichskat(const QString &f)
{
    return f.contains(u'K') ? 2 : f.contains(u'S') ? 3 : 1;
}

bool boextkindbelegung::isschulkind(int idx) const
{
    return idx >= 1 && idx <= nbuchungen && flagsOf(idx).contains(u'S');
}

bool boextkindbelegung::iskrippenkind(int idx) const
{
    return idx >= 1 && idx <= nbuchungen && flagsOf(idx).contains(u'K');
}

bool boextkindbelegung::isohneebzuschuss(int idx) const
{
    return idx >= 1 && idx <= nbuchungen && flagsOf(idx).contains(u'E');
}

void boextkindbelegung::setbelegtenplatz(int monat, const QString &gew, bool splitt, const QString &einrart,
                                         const QDate &ref)
{
    if (monat < 1 || monat > nabrmonate)
        return;
    QString code;
    const int age = getAlter(dkindgebdatum, ref);
    const double share = splitt ? 0.5 : 1.0;
    const QString klasse = gew.contains(u'B') ? QStringLiteral("I")
                           : age < 3          ? QStringLiteral("U")
                                              : QStringLiteral("R");
    double places;
    if (einrart == u"K") {
        places = 1;
        code = QStringLiteral("K");
    } else if (age < 2) {
        places = 2;
    } else if (age > 2) {
        places = 1;
    } else if (engineopt::pl2mode() == u"2") {
        places = ref >= addMonths(addYears(dkindgebdatum, 2), 6) ? 1 : 2;
    } else {
        places = 2;
    }
    if (places == 2) {
        code = QStringLiteral("U");
        if (engineopt::einrart() == u"S" && (m_compactPlaces || !engineopt::fixu3zweiplaetze()))
            places = 1;
    } else if (gew.contains(u'S')) {
        code += u'S';
    }
    if (gew.contains(u'B')) {
        code += u'B';
        const QString pm = engineopt::plintmode();
        if (pm.toInt() > 1) {
            if (einrart == u"K") {
                if (pm == u"2" || pm == u"5")
                    places = 2;
                else if (pm == u"3")
                    places = 3;
            } else {
                if (pm == u"3" || pm == u"5")
                    places = 3;
                else if (pm == u"2")
                    places = 2;
            }
        }
    }
    if (splitt) {
        places /= 2;
        code += u'T';
    }
    apl[monat] = m_compactPlaces ? Platz{places, code, 0, QString()} : Platz{places, code, share, klasse};
}

int boextkindbelegung::getmonatszeitkat(int monat, bool includeFerien, bool includeKurzzeit) const
{
    if (monat < 1 || monat > nabrmonate)
        return 0;
    int k = abf[monat];
    if (abff[monat] > k) {
        if (abf[monat] == 0) {
            if (includeKurzzeit || !lexcludekurzzeitbuchungen)
                k = abff[monat];
        } else if (includeFerien || !lexcludeferienbuchungen) {
            k = abff[monat];
        }
    }
    if (lbaykibigzeitkat && k > 9)
        k = 9;
    return k;
}

QString boextkindbelegung::getstatistikpar(int monat)
{
    if (monat < 1 || monat > nabrmonate)
        return QStringLiteral("   #");
    const int idx = getactivebuchung(okj.getletztertagimkitamonat(monat), QStringLiteral("0"));
    if (idx == 0)
        return QStringLiteral("   #");
    const QString f = flagsOf(idx);
    const bool S = f.contains(u'S'), M = f.contains(u'M'), V = f.contains(u'V');
    const bool manual = aba[idx][13].toInt() == 1;
    bool U = false, W = false, X = false;
    int hours = 0, days = 0;
    double exact = 0;
    const QString zeiten = aba[idx][12].toString();
    if (!zeiten.trimmed().isEmpty()) {
        owt.strtotimes(zeiten);
        const int saved = owt.nweekdays;
        owt.nweekdays = 7;
        owt.summinutes();
        owt.summinutesvnm();
        hours = int(std::lround(owt.ngeshour));
        exact = std::round(owt.ngeshour * 100.0) / 100.0;
        days = owt.nbeltage;
        W = owt.isbelegungstag(6) || owt.isbelegungstag(7);
        U = owt.ngesminmp >= 30 && !S;
        owt.nweekdays = saved;
    }
    const double betrstd = aba[idx][15].toDouble();
    const int betrtage = int(aba[idx][16].toInt());
    if (manual) {
        if (betrstd != 0) {
            hours = int(std::lround(betrstd));
            if (!m_realHoursFromTimes)
                exact = betrstd;
        }
        if (betrtage != 0)
            days = betrtage;
    }
    if (hours == 0 && betrstd != 0) {
        hours = int(std::lround(betrstd));
        if (!m_realHoursFromTimes)
            exact = betrstd;
    }
    if (days == 0 && betrtage != 0)
        days = betrtage;
    if (hours == 0) {
        hours = obf.getzeitkatstunden(abf[monat]) * 5;
        X = true;
    }
    if (days == 0) {
        days = 5;
        X = true;
    }
    if (exact == 0)
        exact = hours;
    QString out = QStringLiteral("%1").arg(hours, 2, 10, QChar(u'0')) + QString::number(days);
    if (S)
        out += u'S';
    if (V)
        out += u'V';
    if (M)
        out += u'M';
    if (U)
        out += u'U';
    if (W)
        out += u'W';
    if (X)
        out += u'X';
    return out + u'#' + YToC(Money::fromDouble(exact));
}

double boextkindbelegung::getbuchungsstunden(int monat)
{
    const QString s = getstatistikpar(monat);
    QString digits;
    for (QChar c : s.mid(s.indexOf(u'#') + 1))
        if (c.isDigit())
            digits += c;
    return digits.isEmpty() ? 0.0 : digits.toLongLong() / 100.0;
}

// ---- calendar, holiday and short-term bookings ----

void boextkindbelegung::insertinstandardbuchungskalender(const QDate &b, const QDate &e, const QString &art)
{
    const int from = okj.gettagimkitajahr(laterOf(b, dkitajahrbeg)),
              to = okj.gettagimkitajahr(earlierOf(e, dkitajahrend));
    if (art.isEmpty() || from == 0 || to < from)
        return;
    for (int d = from; d <= to && d <= cbs.size(); ++d)
        cbs[d - 1] = art.at(0);
}

void boextkindbelegung::insertinfixbuchungskalender(const QDate &b, const QDate &e, const QString &art)
{
    const int from = okj.gettagimkitajahr(laterOf(b, dkitajahrbeg)),
              to = okj.gettagimkitajahr(earlierOf(e, dkitajahrend));
    if (art.isEmpty() || from == 0 || to < from)
        return;
    for (int d = from; d <= to && d <= cbf.size(); ++d)
        cbf[d - 1] = art.at(0);
}

QString boextkindbelegung::getactivebuchungsart(int day) const
{
    const int d = okj.gettagimkitajahr(day);
    if (d == 0 || !okj.isbetriebstag(d) || d > cbs.size() || d > cbf.size() || d > cbuchungskalender.size())
        return QString();
    return activeBuchungsart(cbs.at(d - 1), cbf.at(d - 1), cbuchungskalender.at(d - 1));
}

void boextkindbelegung::setactivebuchungsart(int day, const QString &art, bool reset)
{
    const int d = okj.gettagimkitajahr(day);
    if (d == 0 || art.isEmpty() || d > cbuchungskalender.size())
        return;
    const QDate date = okj.dkitajahrbeg.addDays(d - 1);
    cbuchungskalender[d - 1] = markedChoice(cbs.at(d - 1), cbf.at(d - 1), cbuchungskalender.at(d - 1), art,
                                            reset, [&] { return getactivebuchung(date, art) > 0; });
}

bool boextkindbelegung::readbuchungskalender()
{
    return assembleBuchungskalender(okj, njahr, nkindnr, lreadbkfromcursor ? &curBUKAL : nullptr,
                                    cbuchungskalender, nbuchungskalendernr, nbuchungskalender2nr);
}

bool boextkindbelegung::readbuchungskalendercursor()
{
    lreadbkfromcursor = true;
    return readKalenderRows(njahr, nabrtage > 366, curBUKAL);
}

bool boextkindbelegung::savebuchungskalender()
{
    return saveBuchungskalender(okj, njahr, nkindnr, cbuchungskalender, nbuchungskalendernr,
                                nbuchungskalender2nr);
}

int boextkindbelegung::getbuchungstagepauschal(int idx) const
{
    return idx >= 1 && idx <= nbuchungen ? int(aba[idx][9].toInt()) : 0;
}

int boextkindbelegung::getbuchungstage(int idx) const
{
    if (idx < 1 || idx > nbuchungen)
        return 0;
    const QString mode = aba[idx][11].toString();
    if (mode != u"B" && mode != u"K")
        return getbuchungstagepauschal(idx);
    const QString art = aba[idx][10].toString();
    const int from = okj.gettagimkitajahr(laterOf(aba[idx][2].toDate(), dkindbegdatum));
    const int to = okj.gettagimkitajahr(earlierOf(aba[idx][3].toDate(), dkindenddatum));
    int n = 0;
    for (int d = from; from > 0 && d <= to; ++d)
        if (getactivebuchungsart(d) == art)
            ++n;
    return n;
}

bool boextkindbelegung::countferienbuchungen(int maxmonate)
{
    nfbtage = nfbmonate = nfbzeitfaktor = 0;
    qint64 days = 0, hours = 0;
    for (int i = 1; i <= nbuchungen; ++i) {
        if (!isFerienBuchung(aba[i][10].toString()))
            continue;
        const int t = getbuchungstage(i);
        days += t;
        hours += qint64(t) * obf.getzeitkatstunden(int(aba[i][5].toInt()));
    }
    if (days <= 0)
        return false;
    nfbtage = int(days);
    nfbmonate = qMin(maxmonate, int(days / 15));
    nfbzeitfaktor = zeitkatOfRatio(hours, days, 12);
    return true;
}

void boextkindbelegung::getferienbuchungen()
{
    if (!countferienbuchungen(nmaxfbkbmonate) || nfbmonate <= 0)
        return;
    const int start = qBound(1, nfbbezugsmonat, nabrmonate);
    const int real = okj.getrealmonat(start);
    const bool forward = real == 1 || real == 2;
    int placed = 0;
    for (int m = start; placed < nfbmonate && m >= 1 && m <= nabrmonate; m += forward ? 1 : -1) {
        if (afoerd[m] == u"J") {
            abff[m] = nfbzeitfaktor;
            ++placed;
        }
    }
}

void boextkindbelegung::getferienbuchungennachzeitkat()
{
    afb.fill(0);
    for (int i = 1; i <= nbuchungen; ++i) {
        const int k = int(aba[i][5].toInt());
        if (isFerienBuchung(aba[i][10].toString()) && k > 0)
            afb[qMin(k, 9)] += getbuchungstage(i);
    }
}

int boextkindbelegung::getkurzzeitbuchungstage(int idx)
{
    if (idx < 1 || idx > nbuchungen)
        return 0;
    const QString mode = aba[idx][11].toString();
    if (mode == u"B" || mode == u"K" || mode == u"P") {
        int n = addkalenderbuchungstage(idx);
        if (mode == u"P")
            n = n / 5 + (n % 5 > 2 ? 1 : 0);
        return n;
    }
    const int flat = getbuchungstagepauschal(idx);
    addkuzbuchungstage(idx, flat, aba[idx][2].toDate());
    return flat;
}

int boextkindbelegung::addkalenderbuchungstage(int idx)
{
    const QString art = aba[idx][10].toString();
    const QDate first = laterOf(aba[idx][2].toDate(), dkindbegdatum);
    const int from = okj.gettagimkitajahr(first);
    const int to = okj.gettagimkitajahr(earlierOf(aba[idx][3].toDate(), dkindenddatum));
    int n = 0;
    QDate date = first;
    for (int d = from; from > 0 && d <= to; ++d) {
        if (getactivebuchungsart(d) == art) {
            ++n;
            addkuzbuchungstage(idx, 1, date);
            date = date.addDays(1);
        }
    }
    return n;
}

void boextkindbelegung::addkuzbuchungstage(int idx, int tage, const QDate &date)
{
    nkbtage += tage;
    const int reached = qMin(12, nkbtage / 15);
    const QDate ref = DateLastDayOfMonth(laterOf(date, dabrjahrbeg));
    while (reached > nkbmonate) {
        ++nkbmonate;
        setkuzbmonatsfaktoren(idx, nkbmonate, ref);
    }
    if (nkbmonate == 0 && nkbtage > 0)
        setkuzbmonatsfaktoren(idx, 1, ref);
}

void boextkindbelegung::setkuzbmonatsfaktoren(int idx, int monat, const QDate &ref)
{
    if (monat < 1 || monat > 12 || idx < 1 || idx > nbuchungen)
        return;
    const QString f = flagsOf(idx);
    Kuzb &k = akuzb[monat];
    k.monat = okj.getmonatimkitajahr(ref, true);
    k.gew = int(getgewichtungskat(ref, f, false, false).toInt());
    k.kibig = getgewichtungskat(ref, f, false, true).toString();
    k.foerd = getfoerderungjanein(ref, int(aba[idx][5].toInt()), f);
    k.gemnr = aba[idx][8].toInt();
    k.bereich = getbereichskat(f);
}

void boextkindbelegung::freeWindow(int *from, int *to) const
{
    *from = 1;
    *to = nabrmonate;
    if (nabrmonate == 16 && cabrmode == u"B")
        *to = 12;
    else if (nabrmonate == 16 && cabrmode == u"K")
        *from = 5;
}

int boextkindbelegung::getfreiemonate(int) const
{
    int f, t, n = 0;
    freeWindow(&f, &t);
    for (int m = f; m <= t; ++m)
        if (afoerd[m] != u"J" && afoerd[m] != u"N")
            ++n;
    return n;
}

int boextkindbelegung::getletztenfreienmonat() const
{
    int f, t;
    freeWindow(&f, &t);
    for (int m = t; m >= f; --m)
        if (afoerd[m] != u"J" && afoerd[m] != u"N")
            return m;
    return 0;
}

int boextkindbelegung::getkuzbmonat(int monat, int restmonate) const
{
    // The search moves forward while more months are free than remain; guard the
    // other directions so that no month outside the year is asked.
    for (int guard = 0; guard < 64; ++guard) {
        const int free = getfreiemonate(monat);
        if (monat > nabrmonate)
            return getletztenfreienmonat();
        if (monat < 1)
            return 0;
        int f, t;
        freeWindow(&f, &t);
        const bool isFree = monat >= f && monat <= t && afoerd[monat] != u"J" && afoerd[monat] != u"N";
        if (isFree) {
            if (free >= restmonate)
                return monat;
            --monat;
        } else {
            monat += free > restmonate ? 1 : -1;
        }
    }
    return 0;
}

void boextkindbelegung::getkurzzeitbuchungen()
{
    nkbtage = nkbmonate = nkbzeitfaktor = 0;
    akuzb.fill(Kuzb());
    qint64 hours = 0;
    for (int i = 1; i <= nbuchungen; ++i) {
        if (!isKurzzeitBuchung(aba[i][10].toString()))
            continue;
        hours += qint64(getkurzzeitbuchungstage(i)) * obf.getzeitkatstunden(int(aba[i][5].toInt()));
    }
    placekurzzeitbuchungen(hours, nmaxfbkbmonate, nabrmonate);
}

void boextkindbelegung::placekurzzeitbuchungen(qint64 hours, int maxmonate, int lastmonat)
{
    if (nkbtage > 0)
        nkbzeitfaktor = zeitkatOfRatio(hours, nkbtage, 12);
    nkbmonate = qMin(nkbmonate, maxmonate);
    const int n = qMin(nkbmonate, getfreiemonate(1));
    for (int i = 1; i <= n; ++i) {
        const int target = getkuzbmonat(akuzb[i].monat, n - i);
        if (target > 0 && target <= lastmonat) {
            abff[target] = nkbzeitfaktor;
            agf[target] = akuzb[i].gew;
            agfkibig[target] = akuzb[i].kibig;
            afoerd[target] = akuzb[i].foerd;
            agem[target] = akuzb[i].gemnr;
            aber[target] = akuzb[i].bereich;
        }
    }
}

bool boextkindbelegung::isbuchungofart(int day, const QString &art) const
{
    const int d = okj.gettagimkitajahr(day);
    return d > 0 && getactivebuchung(okj.dkitajahrbeg.addDays(d - 1), art) > 0;
}

void boextkindbelegung::setferienbuchung(const QString &ferienart, const QString &buart, bool set)
{
    if (ferienart.isEmpty())
        return;
    const QChar letter = ferienart.at(0);
    for (int d = nbegday; d <= nendday && d <= okj.cferien.size(); ++d) {
        if (okj.cferien.at(d - 1) != letter)
            continue;
        if (set) {
            if (d <= cbuchungskalender.size() && QString(cbuchungskalender.at(d - 1)) != buart)
                setactivebuchungsart(d, buart, false);
        } else if (buart == u"K") {
            if (d <= cbuchungskalender.size() && cbuchungskalender.at(d - 1) == u'K')
                setactivebuchungsart(d, buart, true);
        } else {
            setactivebuchungsart(d, QStringLiteral("0"), true);
        }
    }
}

int boextkindbelegung::getferienbuchungsstatus(const QString &ferienart, const QString &buart,
                                               const QString &) const
{
    if (ferienart.isEmpty())
        return 0;
    const QString kinds = buart.isEmpty() ? QStringLiteral("FGH") : buart;
    const QChar letter = ferienart.at(0);
    int days = 0, booked = 0;
    for (int d = nbegday; d <= nendday && d <= okj.cferien.size(); ++d) {
        if (okj.cferien.at(d - 1) != letter || !okj.isbetriebstag(d))
            continue;
        ++days;
        const QString k = getactivebuchungsart(d);
        if (!k.isEmpty() && kinds.contains(k))
            ++booked;
    }
    return booked == 0 ? 0 : booked == days ? 2 : 1;
}

QString boextkindbelegung::getferienbuchungszeitraum() const
{
    auto span = [&](const QDate &b, const QDate &e) {
        return QStringLiteral("von ") + fd4(laterOf(b, dkindbegdatum)) + QStringLiteral(" bis ") +
               fd4(earlierOf(e, dkindenddatum));
    };
    if (engineopt::fbbelegoffen()) {
        if (!dfbbuchungend.isValid())
            return QStringLiteral("ab ") + fd4(dfbbuchungbeg);
        return QStringLiteral("für den Zeitraum von ") + fd4(dfbbuchungbeg) + QStringLiteral(" bis ") +
               fd4(dfbbuchungend);
    }
    if (cfbabrechnungsmode == u"A" || cabrmode == u"B")
        return QStringLiteral("für das Betreuungsjahr ") +
               span(okj.dbetreuungsjahrbeg, okj.dbetreuungsjahrend);
    if (cfbabrechnungsmode == u"V")
        return QStringLiteral("für den Zeitraum ") + span(dkitajahrbeg, dkitajahrend);
    const int y = okj.dkalenderjahrbeg.year();
    if (!dfbbuchungend.isValid())
        return QStringLiteral("ab dem Kalenderjahr ") + QString::number(y);
    if (dfbbuchungbeg.isValid() && dfbbuchungend.year() > dfbbuchungbeg.year() &&
        dfbbuchungend.month() == 12 && dfbbuchungend.day() == 31 && dfbbuchungbeg.month() == 1 &&
        dfbbuchungbeg.day() == 1)
        return QStringLiteral("für die Kalenderjahre ") + QString::number(y) +
               (dfbbuchungend.year() - y == 1 ? QStringLiteral(" und ") : QStringLiteral(" bis ")) +
               QString::number(dfbbuchungend.year());
    return QStringLiteral("für das Kalenderjahr ") + QString::number(y);
}

} // namespace kita
