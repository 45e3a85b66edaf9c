#include "fees/feeexport.h"

#include "data/cursors.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"
#include "io/cal.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

namespace kita {

namespace {

const QString kDef = QStringLiteral("DEF");
const QString kS = QStringLiteral("S");
const QString kH = QStringLiteral("H");

QString opt(const char *name)
{
    return appContext().option(QString::fromLatin1(name)).toString();
}

bool optFlag(const char *name)
{
    return istrue(appContext().option(QString::fromLatin1(name)));
}

QString num(qint64 n, int width)
{
    return width > 0 ? QString::number(n).rightJustified(width, u'0') : QString::number(n);
}

RechnungsArtDialog &rechnungsArtDialog()
{
    static RechnungsArtDialog d;
    return d;
}

QHash<QString, BeitragsExportFactory> &factories()
{
    static QHash<QString, BeitragsExportFactory> f;
    return f;
}

} // namespace

bobeitragsexport::bobeitragsexport() = default;

bobeitragsexport::~bobeitragsexport()
{
    Destroy();
}

QString bobeitragsexport::clientField(const QString &field) const
{
    Connection *c = systemConnection();
    if (!c || !Catalogue::isIdentifier(field))
        return QString();
    return c
        ->selectValue(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM ") +
                          systemTable(QStringLiteral("sysman")) + QStringLiteral(" WHERE mannr = ?"),
                      {Value(appContext().clientNumber())}, Value(QString()))
        .toString()
        .trimmed();
}

QString bobeitragsexport::extmanparItem(int index) const
{
    return GetParam(clientField(QStringLiteral("extmanpar")), index, QStringLiteral(";")).trimmed();
}

bool bobeitragsexport::Init()
{
    const AppContext &ctx = appContext();
    cinisect = opt("beitragsinisect").trimmed();
    if (cinisect.isEmpty())
        cinisect = QStringLiteral("Beitrag");
    lsysini = ctx.ini(IniScope::System).getbool(QStringLiteral("Beitrag"), QStringLiteral("SysINI"), false);
    oini = &ctx.ini(lsysini ? IniScope::System : IniScope::Group);
    oFadNr = createFadNr();
    oCal = std::make_unique<xcal>();
    cbuchhaltungsmandant = clientField(QStringLiteral("extmanid"));
    cstandardkst = extmanparItem(nkstindex);

    const IniProfile &ini = *oini;
    const QString &s = cinisect;
    const auto flag = [&](const char *key, bool def) {
        return ini.getbool(s, QString::fromLatin1(key), def);
    };
    const auto text = [&](const char *key, const QString &def) {
        const QString v = ini.get(s, QString::fromLatin1(key)).trimmed();
        return v.isEmpty() ? def : v;
    };
    const auto number = [&](const char *key, qint64 def) {
        const qint64 v = qint64(ini.getnum(s, QString::fromLatin1(key), 0));
        return v == 0 ? def : v;
    };
    cabrperiodeconnchar = ini.get(s, QStringLiteral("AbrPeriodeConnChar"), cabrperiodeconnchar);
    ldebitornrjekind = flag("DebitorNrJeKind", ldebitornrjekind);
    if (ldebitornrjekind)
        lkindnamealsdebitorbezeichnung = true;
    else
        lkindnamealsdebitorbezeichnung = flag("KindAlsDebitor", false);
    lbelegnrprojahr = flag("BelegNrProJahr", false);
    lbelegnrjemandant = flag("BelegNrJeMandant", true);
    if (!lbelegnrjemandant)
        oReg = std::make_unique<xregistry>();
    lignoreexistingbelegnr = flag("VorhandeneBelegnummernIgnorieren", false);
    lelternbeitragszuschussverrechnen = flag("ElternbeitragszuschussVerrechnen", false);
    ldta = flag("ExportUndDTA", false);
    if (ldta)
        lexportmandat = true;
    lexportdebitoren = flag("ExportDebitoren", lexportdebitoren);
    lexternedebitorenausschliessen = flag("ExterneDebitorenAusschliessen", false);
    const QString excluded = text("DebitorenAusschliessen", QString());
    cdebitorenausschliessen = excluded.isEmpty() ? QString() : u',' + excluded + u',';
    ndebitorenausschliessengroesser = number("DebitorenAusschliessenGroesser", 0);
    ndebitorenausschliessenkleiner = number("DebitorenAusschliessenKleiner", 0);
    ndebitorennrstellen = int(number("DebitorenNrStellen", 0));
    lpositionjekostenstelle = flag("PositionJeKostenstelle", false);
    ljaeinzelbuchungen = flag("JAEinzelbuchungen", false);
    nbelegnrstellen = int(number("BelegNrStellen", 0));
    nfilenrstellen = int(number("LfdNrStellen", 0));
    ljaaufbz = flag("JAAufBZ", ljaaufbz);
    lextaufbz = flag("ExtAufBZ", false);
    lallaufbz = flag("AllAufBZ", false);
    lexportallbasisbz = flag("ExportAllBasisBZ", false);
    lextbzfadjeadress = flag("ExtBZFadJeAdress", false);
    lvalidatefadnrbereich = flag("PruefeFadNrBereich", lvalidatefadnrbereich);
    cjaprefix = text("JAPrefix", cjaprefix);
    cwbzprefix = text("WBZPrefix", cwbzprefix);
    cextprefix = text("EXTPrefix", cextprefix);
    lseperateexternbuchungen = flag("SeperateExternBuchungen", false);
    nexternfadnrvon = number("ExternFadNrVon", 0);
    nexternfadnrbis = number("ExternFadNrBis", 0);

    if (optFlag("testmode")) {
        oLog = std::make_unique<xlogfile>();
        oLog->cmode = QStringLiteral("HTM");
        oLog->starthtml(QDir(appContext().path(Folder::Group)).filePath(QStringLiteral("exptestlog.htm")),
                        QStringLiteral("Testprotokoll für Beitragsexport:"));
    }
    if (lmanberparams)
        initmanberparams();
    return true;
}

void bobeitragsexport::afterinit()
{
    if (optFlag("exportrechnungen")) {
        lcreatebelegnr = false;
        lignoreexistingbelegnr = false;
    }
}

void bobeitragsexport::Destroy()
{
    if (oLog) {
        oLog->end();
        oLog.reset();
    }
    oReg.reset();
    oCal.reset();
    oFadNr.reset();
    oini = nullptr;
}

QString bobeitragsexport::getexportpath()
{
    QString folder;
    if (lexternpath && !cpathname.trimmed().isEmpty()) {
        folder = cpathname;
    } else if (optFlag("bvexportpfadjemandant")) {
        folder = GetManDef(QStringLiteral("BV-EXPORT-PFAD"), kDef, true);
    } else {
        folder = oini ? oini->get(cinisect, QStringLiteral("BVExportPfad")).trimmed() : QString();
        if (folder.isEmpty())
            folder = appContext().path(Folder::User);
    }
    folder = folder.trimmed();
    if (folder.isEmpty())
        return folder;
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += QDir::separator();
    if (!QFileInfo(folder).isDir())
        cerror = QStringLiteral("Das Verzeichnis ") + folder + QStringLiteral(" existiert nicht!");
    return folder;
}

int bobeitragsexport::getnextfilenr()
{
    int n = oini ? int(oini->getnum(cinisect, QStringLiteral("Dateinummer"), 1)) : 1;
    if (n <= 0)
        n = 1;
    nfilenr = n;
    if (oini)
        oini->set(cinisect, QStringLiteral("Dateinummer"), Value(qint64(n == 999 ? 1 : n + 1)));
    return n;
}

QString bobeitragsexport::getfilename()
{
    return getexportpath() +
           preparefilename(lexternbuchungenoutput ? cexternbuchungsfilename : cbuchungsfilename);
}

QString bobeitragsexport::getdebitorenfilename()
{
    return getexportpath() + preparefilename(cdebitorenfilename);
}

QString bobeitragsexport::preparefilename(const QString &pattern)
{
    QString n = pattern.trimmed();
    const QDate ad = ocalcbeitrag ? ocalcbeitrag->daktivdate : QDate();
    const QDateTime now = appContext().now();
    const QDate today = now.date();
    const auto rep = [&n](const char *key, const QString &value) {
        if (n.contains(QLatin1String(key)))
            n.replace(QLatin1String(key), value);
    };
    const auto date = [](const QDate &d, const char *format) {
        return d.isValid() ? d.toString(QString::fromLatin1(format)) : QString();
    };
    rep("LFDNR", num(nfilenr, nfilenrstellen));
    rep("EXTMANID", clientField(QStringLiteral("extmanid")));
    rep("EXTMANPAR1", extmanparItem(1));
    rep("EXTMANPAR2", extmanparItem(2));
    rep("MANID", clientField(QStringLiteral("id")));
    rep("ADJJJJMMTT", date(ad, "yyyyMMdd"));
    rep("ADJJJJMM", date(ad, "yyyyMM"));
    rep("ADTTMMJJJJ", date(ad, "ddMMyyyy"));
    rep("ADMMJJJJ", date(ad, "MMyyyy"));
    rep("ADMMJJ", date(ad, "MMyy"));
    rep("JJJJMMTT", date(today, "yyyyMMdd"));
    rep("JJJJMM", date(today, "yyyyMM"));
    rep("TTMMJJJJ", date(today, "ddMMyyyy"));
    rep("MMJJJJ", date(today, "MMyyyy"));
    rep("MMJJ", date(today, "MMyy"));
    rep("HHMMSS", now.time().toString(QStringLiteral("HHmmss")));
    rep("HHMM", now.time().toString(QStringLiteral("HHmm")));
    rep("BSID", cbeitragsschemaid.trimmed());
    rep("BSBEZ", cbeitragsschema);
    // What the placeholders bring in from the master data must not lead the file into
    // another folder: separators and characters no file system takes become "_".
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    for (QChar &ch : n)
        if (bad.contains(ch) || ch.unicode() < 32)
            ch = u'_';
    while (n.contains(QStringLiteral("..")))
        n.replace(QStringLiteral(".."), QStringLiteral("_"));
    return n;
}

QString bobeitragsexport::getfilenamepattern(const QString &pattern)
{
    static const char *const varying[] = {"LFDNR", "EXTMANPAR1", "EXTMANPAR2", "HHMMSS", "MANID"};
    lnobatchmode = true;
    for (const char *v : varying)
        if (pattern.contains(QLatin1String(v)))
            lnobatchmode = false;
    return pattern;
}

bool bobeitragsexport::openfile(xfileio &file, const QString &name)
{
    lnewfile = true;
    if (lappend && QFileInfo::exists(name)) {
        lnewfile = false;
        return file.open(name, 1) && file.seektoend();
    }
    return file.create(name);
}

bool bobeitragsexport::openexport()
{
    nexportcount = 0;
    cfilename = getfilename();
    if (openfile(*this, cfilename))
        return true;
    MsgErr(QStringLiteral("Die Exportdatei ") + cfilename + QStringLiteral(" kann nicht erzeugt werden!"));
    return false;
}

bool bobeitragsexport::closeexport()
{
    if (!isopened())
        return true;
    if (close())
        return true;
    MsgErr(QStringLiteral("Die Exportdatei ") + cfilename + QStringLiteral(" kann nicht erzeugt werden!"));
    return false;
}

void bobeitragsexport::prepareexport()
{
    if (!ocalcbeitrag)
        return;
    const QDate d = ocalcbeitrag->daktivdate;
    dbuchungsdatum = d;
    dbelegdatum = ocalcbeitrag->dbelegdate;
    if (d.isValid()) {
        cabrperiode =
            d.toString(QStringLiteral("MM")) + cabrperiodeconnchar + d.toString(QStringLiteral("yyyy"));
        cabrperiodesmall = d.toString(QStringLiteral("MMyy"));
        const QDate prev = QDate(d.year(), d.month(), 1).addDays(-1);
        cabrvorperiode =
            prev.toString(QStringLiteral("MM")) + cabrperiodeconnchar + prev.toString(QStringLiteral("yyyy"));
    }
    setbeitragsschema(ocalcbeitrag->nbeitragsschema);
    nposmax = boBBeleg::nposmax;
    nsumplusidx = nposmax + 1;
    nsumminusidx = nposmax + 2;
    nsumidx = nposmax + 3;
    nsumabsidx = nposmax + 4;
    nexternbuchungencount = nexternbuchungendim = 0;
    aexternbuchungen.clear();
    const bool invoices = appContext()
                              .ini(IniScope::System)
                              .get(QStringLiteral("Daten"), QStringLiteral("Rechnungen"))
                              .trimmed()
                              .toUpper() != u"OFF";
    if (invoices && optFlag("exportrechnungen"))
        readrechnungsbelegnummern(nblaufnr);
}

void bobeitragsexport::setbeitragsschema(qint64 bsnr)
{
    cbeitragsschema.clear();
    cbeitragsschemaid.clear();
    cbeitragsschemabereich.clear();
    if (bsnr <= 0)
        return;
    Connection *c = tableConnection(QStringLiteral("beitrsma"));
    if (!c)
        return;
    Params p{Value(bsnr)};
    const QString filter = serverClientFilter(QStringLiteral("beitrsma"), p);
    QueryResult r;
    if (c->query(QStringLiteral("SELECT bez, id, bbereich FROM ") + tableRef(QStringLiteral("beitrsma")) +
                     QStringLiteral(" WHERE bsmanr = ?") + filter,
                 p, r) &&
        !r.isEmpty()) {
        cbeitragsschema = r.value(0, QStringLiteral("bez")).toString().trimmed();
        cbeitragsschemaid = r.value(0, QStringLiteral("id")).toString().trimmed();
        cbeitragsschemabereich = r.value(0, QStringLiteral("bbereich")).toString().trimmed();
    }
}

void bobeitragsexport::addlog(const QString &msg)
{
    if (oLog)
        oLog->add(msg.toHtmlEscaped());
}

void bobeitragsexport::initmanberparams()
{
    oCMBP.clear();
    Connection *c = systemConnection();
    if (c) {
        QueryResult r;
        c->query(QStringLiteral("SELECT mannr, extmanpar FROM ") + systemTable(QStringLiteral("sysman")) +
                     QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"),
                 {Value(appContext().clientNumber())}, r);
        for (int i = 0; i < r.size(); ++i) {
            const QString par = r.value(i, QStringLiteral("extmanpar")).toString();
            if (!QString(par).remove(u';').trimmed().isEmpty())
                oCMBP.insert(QString::number(r.value(i, QStringLiteral("mannr")).toInt()), par);
        }
    }
    oCMBP.insert(QStringLiteral("0"), clientField(QStringLiteral("extmanpar")));
}

QString bobeitragsexport::getmanberentry(qint64 mbnr) const
{
    const QString key = QString::number(mbnr);
    if (oCMBP.contains(key))
        return oCMBP.value(key);
    if (mbnr > 0 && oCMBP.contains(QStringLiteral("0")))
        return oCMBP.value(QStringLiteral("0"));
    return QString();
}

QString bobeitragsexport::getmanberparam(qint64 mbnr, const QString &name) const
{
    if (name == u"KST")
        return GetParam(getmanberentry(mbnr), nkstindex, QStringLiteral(";")).trimmed();
    return QString();
}

QString bobeitragsexport::validateexportpar()
{
    return QString();
}

QString bobeitragsexport::validate(const QString &, const QString &)
{
    return QString();
}

void bobeitragsexport::getmaxminfadnr()
{
    nminfadnr = nmaxfadnr = 0;
    if (!oFadNr)
        oFadNr = createFadNr();
    oFadNr->getminmaxfadnr(appContext().clientNumber());
    nminfadnr = oFadNr->nminfadnr;
    nmaxfadnr = oFadNr->nmaxfadnr;
}

bool bobeitragsexport::createexportfile(const QString &cmode)
{
    // Interface parameters the target needs but the client lacks would give files the
    // accounting system refuses: the export does not start.
    const QString objections = validateexportpar().trimmed();
    if (!objections.isEmpty()) {
        MsgErr(QStringLiteral("Die Angaben zur Schnittstelle für den aktiven Mandanten sind unvollständig!") +
               u'\r' + objections);
        return false;
    }
    return runexport(cmode);
}

bool bobeitragsexport::writehead()
{
    return true;
}
bool bobeitragsexport::writefoot()
{
    return true;
}
bool bobeitragsexport::writedebitoren()
{
    return true;
}
bool bobeitragsexport::writejabuchungen()
{
    return true;
}
bool bobeitragsexport::writebeleg()
{
    return true;
}

// ---- the voucher scan

QString bobeitragsexport::cursorname() const
{
    return ocalcbeitrag ? ocalcbeitrag->ccursorname : QStringLiteral("curBAB");
}

bool bobeitragsexport::readcursorrows(QueryResult &rows) const
{
    Session *s = currentSession();
    return s && s->isOpen() && cursor::exists(s->connection(), cursorname()) &&
           cursor::read(s->connection(), cursorname(), rows);
}

Money bobeitragsexport::amountat(int row, int col) const
{
    if (row < 1 || row >= int(abetrag.size()))
        return Money();
    return abetrag[size_t(row)][size_t(col)].toMoney();
}

QString bobeitragsexport::markat(int row, int col) const
{
    if (row < 1 || row >= int(abetrag.size()))
        return QString();
    return abetrag[size_t(row)][size_t(col)].toString();
}

void bobeitragsexport::initbeleg()
{
    abetrag.assign(size_t(nsumabsidx + 1), {});
    for (int r = 1; r <= nsumabsidx; ++r) {
        auto &row = abetrag[size_t(r)];
        for (int c : {1, 3, 8, 10})
            row[size_t(c)] = Value(Money());
        for (int c : {2, 4, 6, 9, 11, 12, 13})
            row[size_t(c)] = Value(QString());
        row[5] = Value(qint64(0));
        row[7] = Value(Money());
    }
    for (int c : {2, 9, 11}) {
        abetrag[size_t(nsumplusidx)][size_t(c)] = Value(kS);
        abetrag[size_t(nsumminusidx)][size_t(c)] = Value(kH);
    }
    abetrag[size_t(nsumidx)][4] = Value(kS);
    nposcount = nspos = nhpos = njapos = 0;
    nbetragebzuschuss = nrestbetragebzuschuss = Money();
}

void bobeitragsexport::addtobeleg()
{
    const auto m = [this](const char *c) { return odsbp.value(QString::fromLatin1(c)).toMoney(); };
    Money bz = m("betragbz"), ja = m("betragja"), abz = m("betragabz"), wbz = m("betragwbz");
    const Money total = bz + ja + abz + wbz;
    const qint64 bartnr = odsbp.value(QStringLiteral("bartnr")).toInt();
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    const QString kind = ba ? ba->getbarttyp(bartnr) : QString();
    if (!lzvexport) {
        if (lelternbeitragszuschussverrechnen && kind == u"BZ") {
            nbetragebzuschuss -= total;
            return;
        }
        if (optFlag("exportbartfilter") && ba && !ba->isexport(bartnr)) {
            if (total > Money())
                ++nskippedcount;
            return;
        }
        if (optFlag("exportbzplusall")) {
            bz = total;
            ja = abz = wbz = Money();
        } else if (optFlag("exportbzplusja")) {
            bz += ja;
            ja = Money();
        }
    }
    const QString text = odsbp.value(QStringLiteral("text")).toString();
    const bool any = bz != Money() || ja != Money() || abz != Money() || wbz != Money();
    if (nposcount >= nposmax) {
        // A voucher has no more position rows: say so instead of leaving the fee out silently.
        if (any)
            addlog(QStringLiteral("Position ohne Platz im Beleg ") +
                   odsbp.value(QStringLiteral("belegnr")).toString() + QStringLiteral(": ") + text);
        return;
    }
    if (!any && !(lprintallpostexte && !text.trimmed().isEmpty()))
        return;
    const QString kst = lsetkostenstelle && ba ? ba->getbartkst(bartnr) : QString();
    nposidx = lpositionjekostenstelle ? getkostenstellenposition(kst) : 0;
    if (nposidx == 0) {
        nposidx = ++nposcount;
        auto &row = abetrag[size_t(nposidx)];
        row[5] = Value(bartnr);
        row[6] = Value(lrepeatmode ? text
                                   : formatBPosText(text, m("menge"), m("ebetrag"),
                                                    int(odsbp.value(QStringLiteral("bjahr")).toInt()),
                                                    int(odsbp.value(QStringLiteral("bmonat")).toInt()))
                                         .left(40));
        row[7] = Value(m("menge"));
        row[12] = Value(kst);
        row[13] = Value(kind);
    }
    if (ja != Money()) {
        ++njapos;
        addtobelegbeitragszahler(ja, 3);
        abetrag[size_t(nposidx)][2] = abetrag[size_t(nposidx)][4];
    }
    addtobelegbeitragszahler(bz, 1);
    addtobelegbeitragszahler(abz, 8);
    addtobelegbeitragszahler(wbz, 10);
}

void bobeitragsexport::addtobelegbeitragszahler(Money amount, int idx)
{
    if (amount == Money())
        return;
    auto &row = abetrag[size_t(nposidx)];
    auto &plus = abetrag[size_t(nsumplusidx)][size_t(idx)];
    auto &minus = abetrag[size_t(nsumminusidx)][size_t(idx)];
    Money old = row[size_t(idx)].toMoney();
    Money now = amount;
    if (old > Money()) {
        if (row[size_t(idx + 1)].toString() == kH) {
            minus = Value(minus.toMoney() - old);
            --nhpos;
            old = -old;
        } else {
            plus = Value(plus.toMoney() - old);
            --nspos;
        }
        now = old + amount;
    }
    row[size_t(idx)] = Value(now < Money() ? -now : now);
    if (now > Money()) {
        plus = Value(plus.toMoney() + now);
        ++nspos;
        row[size_t(idx + 1)] = Value(kS);
    } else {
        minus = Value(minus.toMoney() - now);
        ++nhpos;
        row[size_t(idx + 1)] = Value(kH);
    }
}

Money bobeitragsexport::getbeitragszahlersumme(int idx)
{
    const Money plus = amountat(nsumplusidx, idx), minus = amountat(nsumminusidx, idx);
    auto &net = abetrag[size_t(nsumidx)];
    if (minus > plus) {
        net[size_t(idx)] = Value(minus - plus);
        net[size_t(idx + 1)] = Value(kH);
    } else {
        net[size_t(idx)] = Value(plus - minus);
        net[size_t(idx + 1)] = Value(kS);
    }
    abetrag[size_t(nsumabsidx)][size_t(idx)] = Value(plus + minus);
    return plus - minus;
}

void bobeitragsexport::finishbeleg()
{
    if (lelternbeitragszuschussverrechnen && nbetragebzuschuss > Money()) {
        nrestbetragebzuschuss = nbetragebzuschuss;
        for (int idx : {1, 8, 10, 3})
            verrechneelternbeitragszuschuss(idx);
    }
    const Money bz = getbeitragszahlersumme(1), ja = getbeitragszahlersumme(3),
                abz = getbeitragszahlersumme(8), wbz = getbeitragszahlersumme(10);
    if (lrepeatmode) {
        odsbp.insert(QStringLiteral("sumbzbetr"), Value(bz));
        odsbp.insert(QStringLiteral("sumjabetr"), Value(ja));
        odsbp.insert(QStringLiteral("sumabzbetr"), Value(abz));
        odsbp.insert(QStringLiteral("sumwbzbetr"), Value(wbz));
        odsbp.insert(QStringLiteral("sumgesbetr"), Value(bz + ja + abz + wbz));
    }
    ++nlfdbelegnr;
}

void bobeitragsexport::verrechneelternbeitragszuschuss(int idx)
{
    for (int pos = 1; pos <= nposcount && nrestbetragebzuschuss > Money(); ++pos) {
        const QString kind = markat(pos, 13);
        const Money amount = amountat(pos, idx);
        if ((kind != u"GB" && kind != u"SG") || amount <= Money())
            continue;
        const Money part = std::min(amount, nrestbetragebzuschuss);
        nrestbetragebzuschuss -= part;
        nposidx = pos;
        addtobelegbeitragszahler(-part, idx);
    }
}

int bobeitragsexport::getkostenstellenposition(const QString &kst) const
{
    if (nposcount <= 0 || kst.isEmpty())
        return 0;
    for (int pos = 1; pos <= nposcount; ++pos)
        if (markat(pos, 12) == kst)
            return pos;
    return 0;
}

Money bobeitragsexport::getposbzbetrag(int pos) const
{
    return amountat(pos, 1);
}
Money bobeitragsexport::getposjabetrag(int pos) const
{
    return amountat(pos, 3);
}
qint64 bobeitragsexport::getposbartnr(int pos) const
{
    return pos >= 1 && pos < int(abetrag.size()) ? abetrag[size_t(pos)][5].toInt() : 0;
}
QString bobeitragsexport::getpostext(int pos) const
{
    return markat(pos, 6).trimmed();
}
Money bobeitragsexport::getposmenge(int pos) const
{
    return amountat(pos, 7);
}
Money bobeitragsexport::getsumbzbetrag() const
{
    return amountat(nsumidx, 1);
}
Money bobeitragsexport::getsumjabetrag() const
{
    return amountat(nsumidx, 3);
}

Money bobeitragsexport::signedamount(int row, int idx) const
{
    const Money a = amountat(row, idx);
    return markat(row, idx + 1) == kH ? -a : a;
}

bool bobeitragsexport::writebuchungen()
{
    nbuchungencount = nskippedcount = nlfdbelegnr = 0;
    lbelegnrfailed = false;
    if (lcreatebelegnr && !preparebelegnr())
        return false;
    QueryResult rows;
    if (!readcursorrows(rows))
        return false;
    Session *s = currentSession();
    qint64 current = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 belegnr = rows.value(i, QStringLiteral("belegnr")).toInt();
        if (belegnr != current) {
            if (current > 0) {
                finishbeleg();
                writebeleg();
            }
            current = belegnr;
            initbeleg();
            if (lcreatebelegnr && !setnextbelegnr())
                lbelegnrfailed = true;
            if (lcreatebelegnr && !lbelegnrfailed)
                s->connection().exec(QStringLiteral("UPDATE ") + cursor::qualified(cursorname()) +
                                         QStringLiteral(" SET extbelegnr = ? WHERE belegnr = ?"),
                                     {Value(nbelegnr), Value(belegnr)});
        }
        odsbp.clear();
        for (int c = 0; c < rows.columns.size(); ++c)
            odsbp.insert(rows.columns.at(c).name.toLower(), rows.rows.at(i).at(c));
        if (lcreatebelegnr && !lbelegnrfailed)
            odsbp.insert(QStringLiteral("extbelegnr"), Value(nbelegnr));
        addtobeleg();
    }
    if (current > 0) {
        finishbeleg();
        writebeleg();
    }
    if (lcreatebelegnr) {
        storenextbelegnr();
        if (lbelegnrfailed) {
            // Vouchers without a number of their own would reach the accounting system
            // twice under one number: the run is not counted as exported.
            MsgErr(QStringLiteral(
                "Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
            return false;
        }
    }
    return nbuchungencount > 0;
}

QString bobeitragsexport::getprefix(int idx, bool lext, const QString &bzprefix) const
{
    const QString own = bzprefix.trimmed();
    if (idx == 3)
        return own.isEmpty() ? cjaprefix : own;
    if (idx == 8 || idx == 10)
        return !own.isEmpty() ? own : lext ? cextprefix : cwbzprefix;
    return QString();
}

QString bobeitragsexport::transformstandardbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                                  const QString &kindname, const QString &betbez)
{
    QString t = pattern;
    const auto rep = [&t](const char *key, const auto &value) {
        if (t.contains(QLatin1String(key)))
            t.replace(QLatin1String(key), value());
    };
    const QDate d = dbuchungsdatum;
    const auto date = [&d](const char *f) {
        return d.isValid() ? d.toString(QString::fromLatin1(f)) : QString();
    };
    rep("[FAD]", [&] { return formatdebitorennr(fadnr); });
    rep("[BZ]", [&] { return bzname.trimmed(); });
    rep("[KN]", [&] { return kindname.trimmed(); });
    rep("[GT]", [&] {
        QString g = betbez;
        while (!g.isEmpty() && (g.front() == u' ' || g.front() == u'_'))
            g.remove(0, 1);
        while (!g.isEmpty() && (g.back() == u' ' || g.back() == u'_'))
            g.chop(1);
        return g;
    });
    rep("[BELEGNR]", [&] { return num(nrechnungsbelegnr, nbelegnrstellen); });
    rep("[BELEGIDENT]", [&] { return crechnungsbelegident; });
    rep("[KST]", [&] { return cstandardkst; });
    rep("[BPS]", [&] { return cabrperiodesmall; });
    rep("[BPV]", [&] { return cabrvorperiode; });
    rep("[BP]", [&] { return cabrperiode; });
    rep("[FN]", [&] { return QString::number(nfilenr); });
    rep("[BSID]", [&] { return cbeitragsschemaid.trimmed(); });
    rep("[BSBEZ]", [&] { return cbeitragsschema; });
    rep("[MANID]", [&] { return clientField(QStringLiteral("id")); });
    rep("[EXTMANID]", [&] { return clientField(QStringLiteral("extmanid")); });
    rep("[USZ]", [&] {
        Connection *c = systemConnection();
        return c ? c->selectValue(QStringLiteral("SELECT zeichen FROM ") +
                                      systemTable(QStringLiteral("sysuse")) +
                                      QStringLiteral(" WHERE usernr = ?"),
                                  {Value(appContext().userNumber())}, Value(QString()))
                       .toString()
                       .trimmed()
                 : QString();
    });
    rep("[JJJJMM]", [&] { return date("yyyyMM"); });
    rep("[JJMM]", [&] { return date("yyMM"); });
    rep("[JMM]", [&] { return date("yyMM").right(3); });
    rep("[JJ-MM]", [&] { return date("yy-MM"); });
    rep("[JJ]", [&] { return date("yy"); });
    if (!odsbp.isEmpty()) {
        const auto f = [this](const char *c) { return odsbp.value(QString::fromLatin1(c)); };
        rep("[KID]", [&] { return QString::number(f("kindid").toInt()); });
        rep("[KVN]", [&] {
            return (f("kivorname").toString().trimmed() + u' ' + f("kiname").toString().trimmed()).trimmed();
        });
        rep("[KIVORNAME]", [&] { return f("kivorname").toString().trimmed(); });
        rep("[KIFAMNAME]", [&] { return f("kiname").toString().trimmed(); });
        rep("[KIGEBDATUM]", [&] {
            const QDate b = f("gebdatum").toDate();
            return b.isValid() ? b.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        });
        rep("[IBN]", [&] { return num(f("belegnr").toInt(), nbelegnrstellen); });
        rep("[BZNAME]", [&] { return f("bzname").toString().trimmed(); });
        rep("[BZFAD]", [&] { return QString::number(f("bzfadnr").toInt()); });
    }
    for (int i = 0; i < 2; ++i) {
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
        t = t.trimmed();
    }
    return t;
}

bool bobeitragsexport::isexternbuchung(bool lextern, qint64 fadnr) const
{
    if (nexternfadnrbis > 0)
        return fadnr >= nexternfadnrvon && fadnr <= nexternfadnrbis;
    return lextern;
}

void bobeitragsexport::addexternbuchung(const QString &line)
{
    aexternbuchungen << line;
    nexternbuchungencount = int(aexternbuchungen.size());
    if (nexternbuchungencount > nexternbuchungendim)
        nexternbuchungendim += 100;
}

void bobeitragsexport::writeexternbuchungen()
{
    for (const QString &line : std::as_const(aexternbuchungen))
        write(line);
}

bool bobeitragsexport::readrechnungsbelegnummern(qint64 abrlaufnr)
{
    abelegnummer.clear();
    nbelegnummerncount = 0;
    Connection *c = tableConnection(QStringLiteral("rechnung"));
    if (!c)
        return false;
    Params p{Value(abrlaufnr)};
    const QString f = serverClientFilter(QStringLiteral("rechnung"), p, QStringLiteral("r"));
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT r.adrnr, b.kindnr, r.renummer, r.belegnr FROM ") +
                      tableRef(QStringLiteral("rechnung")) + QStringLiteral(" r JOIN ") +
                      tableRef(QStringLiteral("rechnblk")) +
                      QStringLiteral(" b ON b.renr = r.renr WHERE r.abrlaufnr = ?") + f +
                      QStringLiteral(" ORDER BY r.renr, b.rbnr"),
                  p, r))
        return false;
    for (int i = 0; i < r.size(); ++i)
        abelegnummer << RechnungsBeleg{r.value(i, QStringLiteral("adrnr")).toInt(),
                                       r.value(i, QStringLiteral("kindnr")).toInt(),
                                       r.value(i, QStringLiteral("renummer")).toString().trimmed(),
                                       r.value(i, QStringLiteral("belegnr")).toInt()};
    nbelegnummerncount = int(abelegnummer.size());
    return nbelegnummerncount > 0;
}

void bobeitragsexport::setrechnungsbelegnr(qint64 adrnr, qint64 kindnr)
{
    nrechnungsbelegnr = 0;
    crechnungsbelegident.clear();
    if (adrnr <= 0 || kindnr <= 0)
        return;
    for (const RechnungsBeleg &b : std::as_const(abelegnummer))
        if (b.adrnr == adrnr && b.kindnr == kindnr) {
            nrechnungsbelegnr = b.belegnr;
            crechnungsbelegident = b.renummer;
            return;
        }
}

// ---- voucher numbers

QString bobeitragsexport::belegnrcountername() const
{
    const QString year = lbelegnrprojahr && ocalcbeitrag && ocalcbeitrag->daktivdate.isValid()
                             ? QString::number(ocalcbeitrag->daktivdate.year())
                             : QString();
    return (lbelegnrjemandant ? QStringLiteral("FIBU-BELNR-LFD") : QStringLiteral("FIBU-BNR-LFD")) + year;
}

QString bobeitragsexport::readbelegnrentry(const QString &name) const
{
    if (lbelegnrjemandant)
        return GetManDef(name, kDef, true);
    xregistry reg;
    return reg.getsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), name);
}

void bobeitragsexport::writebelegnrentry(const QString &name, const QString &value)
{
    if (lbelegnrjemandant) {
        setManDef(name, kDef, value, true);
        return;
    }
    xregistry reg;
    reg.setsysdef(QStringLiteral("BEITRAG"), QStringLiteral("BELEGNR"), name, value);
}

void bobeitragsexport::getmaxminbelegnr()
{
    nminbelegnr = nmaxbelegnr = nbasebelegnr = 0;
    const QString range = readbelegnrentry(lbelegnrjemandant ? QStringLiteral("FIBU-BELNR-VONBIS")
                                                             : QStringLiteral("FIBU-BNR-VONBIS"));
    nminbelegnr = GetParam(range, 1, QStringLiteral(";")).trimmed().toLongLong();
    nmaxbelegnr = GetParam(range, 2, QStringLiteral(";")).trimmed().toLongLong();
    nbasebelegnr = nminbelegnr > 0 ? nminbelegnr : 1;
}

qint64 bobeitragsexport::getlastbelegnr()
{
    const bool invoices = optFlag("exportrechnungen");
    const int year = ocalcbeitrag && ocalcbeitrag->daktivdate.isValid() ? ocalcbeitrag->daktivdate.year() : 0;
    const QString table = invoices ? QStringLiteral("rechnung") : QStringLiteral("bpos");
    Connection *c = tableConnection(table);
    if (!c)
        return 0;
    Params p;
    QString sql = QStringLiteral("SELECT max(x.belegnr) FROM ") + tableRef(table) + QStringLiteral(" x");
    QString where = QStringLiteral(" WHERE x.belegnr > 0");
    if (lbelegnrprojahr) {
        sql += invoices ? QStringLiteral(" JOIN ") + tableRef(QStringLiteral("rechnblk")) +
                              QStringLiteral(" b ON b.renr = x.renr")
                        : QStringLiteral(" JOIN ") + tableRef(QStringLiteral("bbeleg")) +
                              QStringLiteral(" b ON b.bgnr = x.parentnr");
        where += QStringLiteral(" AND b.bjahr = ?");
        p << Value(qint64(year));
    }
    if (nminbelegnr > 0) {
        where += QStringLiteral(" AND x.belegnr >= ?");
        p << Value(nminbelegnr);
    }
    if (nmaxbelegnr > 0) {
        where += QStringLiteral(" AND x.belegnr <= ?");
        p << Value(nmaxbelegnr);
    }
    where += serverClientFilter(table, p, QStringLiteral("x"));
    return c->selectValue(sql + where, p, Value(qint64(0))).toInt();
}

bool bobeitragsexport::preparebelegnr()
{
    getmaxminbelegnr();
    nnextbelegnr = std::max(readbelegnrentry(belegnrcountername()).trimmed().toLongLong(), nminbelegnr);
    if (lbelegnrjemandant && !lignoreexistingbelegnr) {
        const qint64 last = getlastbelegnr();
        if (nnextbelegnr <= last)
            nnextbelegnr = last + 1;
    }
    // Without a range, a stored counter or numbers in use the first number is 1, as
    // after a wrap: a voucher numbered 0 would look unnumbered to the accounting system.
    if (nnextbelegnr < 1)
        nnextbelegnr = 1;
    nminbelegnr = nnextbelegnr;
    return isvalidbelegnr();
}

bool bobeitragsexport::isvalidbelegnr()
{
    if (nmaxbelegnr > 0 && nnextbelegnr > nmaxbelegnr)
        return MsgInfo(
            QStringLiteral("Es kann keine weitere Belegnummer erzeugt werden!") + u'\r' +
            QStringLiteral("Die nächste fortlaufende Nummer ist nicht mehr im festgelegten Nummernbereich."));
    return true;
}

bool bobeitragsexport::setnextbelegnr()
{
    Connection *c = tableConnection(lbelegnrjemandant ? QStringLiteral("sysmpr") : QStringLiteral("reg"));
    if (!c) {
        nbelegnr = 0;
        return false;
    }
    // Taking the number and advancing the stored counter are one step under the write
    // lock of the counter's store, so that two runs on two workstations never give the
    // same voucher number.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    const QString name = belegnrcountername();
    const qint64 stored = readbelegnrentry(name).trimmed().toLongLong();
    if (stored > nnextbelegnr)
        nnextbelegnr = stored;
    if (!isvalidbelegnr()) {
        nbelegnr = 0;
        return false;
    }
    nbelegnr = nnextbelegnr++;
    if (nbelegnrstellen > 0 && nnextbelegnr > QString(nbelegnrstellen, u'9').toLongLong()) {
        nnextbelegnr = nbasebelegnr > 0 ? nbasebelegnr : 1;
        nminbelegnr = nnextbelegnr;
    }
    writebelegnrentry(name, QString::number(nnextbelegnr));
    if (t.isActive() && !t.commit()) {
        nbelegnr = 0;
        return false;
    }
    return true;
}

void bobeitragsexport::storenextbelegnr()
{
    // Every drawing stored the counter already; this keeps a counter that a wrap or an
    // exporter's own numbering moved.
    if (nnextbelegnr > nminbelegnr)
        writebelegnrentry(belegnrcountername(), QString::number(nnextbelegnr));
}

// ---- debtor numbers

bool bobeitragsexport::validatedebitoren()
{
    if (lautofadnr && !setdebitorennr()) {
        MsgErr(QStringLiteral("Es konnte nicht allen Beitragszahlern eine ") + cfadbez +
               QStringLiteral(" zugewiesen werden.") + u'\r' +
               QStringLiteral("Die Ausgabe der Beitragsdaten wird abgebrochen."));
        return false;
    }
    return validatedebitorennr();
}

bool bobeitragsexport::validatedebitorennr()
{
    return true;
}

bool bobeitragsexport::setdebitorennr()
{
    if (!oFadNr)
        oFadNr = createFadNr();
    if (!oFadNr->preparefadnr())
        return false;
    return ldebitornrjekind ? setkinddebitorennr() : setadressdebitorennr();
}

namespace {

// The distinct voucher/payer combinations of the run's rows that match, by belegnr.
QList<QHash<QString, Value>> distinctRows(const QueryResult &rows, const QStringList &key,
                                          const std::function<bool(int)> &take)
{
    QList<QHash<QString, Value>> out;
    QSet<QString> seen;
    QMap<qint64, QList<QHash<QString, Value>>> byBeleg;
    for (int i = 0; i < rows.size(); ++i) {
        if (!take(i))
            continue;
        QStringList k;
        QHash<QString, Value> h;
        for (const QString &c : key) {
            const Value v = rows.value(i, c);
            k << v.toString();
            h.insert(c, v);
        }
        const QString id = k.join(u'|');
        if (seen.contains(id))
            continue;
        seen.insert(id);
        byBeleg[h.value(QStringLiteral("belegnr")).toInt()] << h;
    }
    for (const auto &list : std::as_const(byBeleg))
        out << list;
    return out;
}

} // namespace

bool bobeitragsexport::setadressdebitorennr()
{
    QueryResult rows;
    if (!readcursorrows(rows))
        return false;
    const auto m = [&rows](int i, const char *c) { return rows.value(i, QString::fromLatin1(c)).toMoney(); };
    bool ok = true;
    const auto firstAmount = [&](int i) {
        if (lallaufbz || lexportallbasisbz)
            return m(i, "betragbz") != Money() || m(i, "betragja") != Money() ||
                   m(i, "betragabz") != Money() || m(i, "betragwbz") != Money();
        if (ljaaufbz)
            return m(i, "betragbz") != Money() || m(i, "betragja") != Money();
        return m(i, "betragbz") != Money();
    };
    for (const auto &r :
         distinctRows(rows,
                      {QStringLiteral("belegnr"), QStringLiteral("bgnr"), QStringLiteral("bvnr"),
                       QStringLiteral("bzname"), QStringLiteral("bznr"), QStringLiteral("bzfadnr"),
                       QStringLiteral("bzafadnr"), QStringLiteral("bzobjnr")},
                      [&](int i) {
                          return rows.value(i, QStringLiteral("bznr")).toInt() > 0 &&
                                 (rows.value(i, QStringLiteral("bzfadnr")).toInt() == 0 ||
                                  rows.value(i, QStringLiteral("bzafadnr")).toInt() == 0) &&
                                 firstAmount(i);
                      })) {
        const qint64 adrnr = r.value(QStringLiteral("bznr")).toInt();
        if (r.value(QStringLiteral("bzfadnr")).toInt() == 0) {
            const qint64 n = setdebitornrofadress(adrnr, r.value(QStringLiteral("bzname")).toString());
            if (!setbelegdebitor(QStringLiteral("B"), n, r.value(QStringLiteral("bgnr")).toInt(),
                                 r.value(QStringLiteral("bvnr")).toInt(),
                                 r.value(QStringLiteral("belegnr")).toInt())) {
                ok = false;
                break;
            }
        } else {
            oFadNr->setfadnrofadress(adrnr, r.value(QStringLiteral("bzfadnr")).toInt());
        }
    }
    if (!lallaufbz) {
        for (const char *p : {"abz", "wbz"}) {
            const QString pre = QString::fromLatin1(p);
            if (!readcursorrows(rows))
                break;
            for (const auto &r :
                 distinctRows(rows,
                              {QStringLiteral("belegnr"), QStringLiteral("bgnr"), QStringLiteral("bvnr"),
                               pre + QStringLiteral("name"), pre + QStringLiteral("nr"),
                               pre + QStringLiteral("fadnr")},
                              [&](int i) {
                                  return rows.value(i, pre + QStringLiteral("nr")).toInt() > 0 &&
                                         rows.value(i, QStringLiteral("betrag") + pre).toMoney() != Money() &&
                                         rows.value(i, pre + QStringLiteral("fadnr")).toInt() == 0;
                              })) {
                const qint64 n = setdebitornrofadress(r.value(pre + QStringLiteral("nr")).toInt(),
                                                      r.value(pre + QStringLiteral("name")).toString());
                if (!setbelegdebitor(pre == u"abz" ? QStringLiteral("A") : QStringLiteral("W"), n,
                                     r.value(QStringLiteral("bgnr")).toInt(),
                                     r.value(QStringLiteral("bvnr")).toInt(),
                                     r.value(QStringLiteral("belegnr")).toInt())) {
                    ok = false;
                    break;
                }
            }
        }
    }
    oFadNr->storenextfadnr();
    return ok;
}

bool bobeitragsexport::setkinddebitorennr()
{
    QueryResult rows;
    if (!readcursorrows(rows))
        return false;
    bool ok = true;
    for (const auto &r :
         distinctRows(rows,
                      {QStringLiteral("belegnr"), QStringLiteral("bgnr"), QStringLiteral("bvnr"),
                       QStringLiteral("bznr"), QStringLiteral("bzfadnr"), QStringLiteral("kindnr"),
                       QStringLiteral("kindname")},
                      [&](int i) {
                          return rows.value(i, QStringLiteral("bznr")).toInt() > 0 &&
                                 rows.value(i, QStringLiteral("bzfadnr")).toInt() == 0;
                      })) {
        const qint64 adrnr = r.value(QStringLiteral("bznr")).toInt(),
                     kindnr = r.value(QStringLiteral("kindnr")).toInt();
        qint64 n = oFadNr->getfadnrofbz(adrnr, kindnr);
        if (n == 0 && oFadNr->setnextfadnr(kindnr, r.value(QStringLiteral("kindname")).toString()))
            n = oFadNr->nfadnr;
        if (!setbelegdebitor(QStringLiteral("B"), n, r.value(QStringLiteral("bgnr")).toInt(),
                             r.value(QStringLiteral("bvnr")).toInt(),
                             r.value(QStringLiteral("belegnr")).toInt())) {
            ok = false;
            break;
        }
    }
    if (!lallaufbz) {
        for (const char *p : {"abz", "wbz"}) {
            const QString pre = QString::fromLatin1(p);
            if (!readcursorrows(rows))
                break;
            for (const auto &r : distinctRows(
                     rows,
                     {QStringLiteral("belegnr"), QStringLiteral("bgnr"), QStringLiteral("bvnr"),
                      pre + QStringLiteral("nr"), pre + QStringLiteral("name"), pre + QStringLiteral("ext"),
                      QStringLiteral("kindnr"), QStringLiteral("kindname")},
                     [&](int i) {
                         return rows.value(i, pre + QStringLiteral("nr")).toInt() > 0 &&
                                rows.value(i, QStringLiteral("betrag") + pre).toMoney() != Money() &&
                                rows.value(i, pre + QStringLiteral("fadnr")).toInt() == 0;
                     })) {
                const qint64 adrnr = r.value(pre + QStringLiteral("nr")).toInt();
                const qint64 n =
                    lextbzfadjeadress && istrue(r.value(pre + QStringLiteral("ext")))
                        ? setdebitornrofadress(adrnr, r.value(pre + QStringLiteral("name")).toString())
                        : setdebitornrofkind(adrnr, r.value(QStringLiteral("kindnr")).toInt(),
                                             r.value(QStringLiteral("kindname")).toString());
                if (!setbelegdebitor(pre == u"abz" ? QStringLiteral("A") : QStringLiteral("W"), n,
                                     r.value(QStringLiteral("bgnr")).toInt(),
                                     r.value(QStringLiteral("bvnr")).toInt(),
                                     r.value(QStringLiteral("belegnr")).toInt())) {
                    ok = false;
                    break;
                }
            }
        }
    }
    oFadNr->storenextfadnr();
    return ok;
}

qint64 bobeitragsexport::setdebitornrofadress(qint64 adrnr, const QString &name)
{
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (adrnr <= 0 || !c)
        return 0;
    Params p{Value(adrnr)};
    const QString f = serverClientFilter(QStringLiteral("adressen"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT extadrnr FROM ") + tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" WHERE adrnr = ?") + f,
                  p, r) ||
        r.isEmpty())
        return 0;
    const qint64 own = r.value(0, QStringLiteral("extadrnr")).toInt();
    if (own > 0)
        return own;
    if (!oFadNr->setnextfadnr(0, name) || oFadNr->nfadnr <= 0)
        return 0;
    oFadNr->setfadnrofadress(adrnr, oFadNr->nfadnr);
    return oFadNr->nfadnr;
}

qint64 bobeitragsexport::setdebitornrofkind(qint64 adrnr, qint64 kindnr, const QString &kindname)
{
    const qint64 n = oFadNr->getfadnrofbz(adrnr, kindnr);
    if (n > 0)
        return n;
    return oFadNr->setnextfadnr(kindnr, kindname) ? oFadNr->nfadnr : 0;
}

bool bobeitragsexport::setbelegdebitor(const QString &debtype, qint64 fadnr, qint64 bgnr, qint64 bvnr,
                                       qint64 belegnr)
{
    if (fadnr <= 0)
        return false;
    const QString field = debtype == u"W"   ? QStringLiteral("wbzfadnr")
                          : debtype == u"A" ? QStringLiteral("abzfadnr")
                                            : QStringLiteral("bzfadnr");
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    for (qint64 key : {bgnr, bvnr}) {
        if (key <= 0 || !c)
            continue;
        Params p{Value(fadnr), Value(key)};
        const QString f = serverClientFilter(QStringLiteral("bbeleg"), p);
        c->exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("bbeleg")) + QStringLiteral(" SET ") +
                    field + QStringLiteral(" = ? WHERE bgnr = ?") + f,
                p);
    }
    Session *s = currentSession();
    if (s && s->isOpen())
        s->connection().exec(QStringLiteral("UPDATE ") + cursor::qualified(cursorname()) +
                                 QStringLiteral(" SET ") + field + QStringLiteral(" = ? WHERE belegnr = ?"),
                             {Value(fadnr), Value(belegnr)});
    return true;
}

bool bobeitragsexport::isdebitortoexport(qint64 fadnr, bool lbzext) const
{
    if (lbzext && lexternedebitorenausschliessen)
        return false;
    if (!cdebitorenausschliessen.isEmpty() &&
        cdebitorenausschliessen.contains(u',' + QString::number(fadnr) + u','))
        return false;
    const qint64 k = ndebitorenausschliessenkleiner, g = ndebitorenausschliessengroesser;
    if (k > 0 && g > 0) {
        if (k > g)
            return !(fadnr > g && fadnr < k);
        return !(fadnr < k || fadnr > g);
    }
    if (k > 0)
        return fadnr >= k;
    if (g > 0)
        return fadnr <= g;
    return true;
}

QString bobeitragsexport::formatdebitorennr(qint64 fadnr) const
{
    const QString t = QString::number(fadnr);
    if (ndebitorennrstellen > 0 && t.size() == ndebitorennrstellen)
        return t;
    return t + cdebitorennrpostfix;
}

bool bobeitragsexport::createdebitorenfile()
{
    cfilename = cdebfilename = getdebitorenfilename();
    if (!create(cfilename, true)) {
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    const bool ok = writedebitoren();
    if (!close()) {
        MsgErr(QStringLiteral("Die Debitorendatei '") + cfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    return ok;
}

// ---- the registry

void setRechnungsArtDialog(RechnungsArtDialog dialog)
{
    rechnungsArtDialog() = std::move(dialog);
}

QString selectRechnungsArt()
{
    return rechnungsArtDialog() ? rechnungsArtDialog()() : QString();
}

QString beitragsExportClass(const QString &key)
{
    return QStringLiteral("boBE") + key.trimmed();
}

void registerBeitragsExport(const QString &className, BeitragsExportFactory factory)
{
    factories().insert(className.trimmed().toLower(), std::move(factory));
}

bool isBeitragsExport(const QString &className)
{
    return factories().contains(className.trimmed().toLower());
}

std::unique_ptr<bobeitragsexport> createBeitragsExport(const QString &className)
{
    const auto it = factories().constFind(className.trimmed().toLower());
    if (it == factories().cend())
        return nullptr;
    std::unique_ptr<bobeitragsexport> e = it.value()();
    if (e && !e->Init())
        return nullptr;
    return e;
}

} // namespace kita
