/*
 * Provides the common part of the fee export formats and the registry that creates a format by its
 * class name. createBeitragsExport builds the object and has Init read the settings; prepareexport
 * then takes dates and scheme from the run's ocalcbeitrag, and openexport and closeexport enclose
 * the writing, with the object itself being the file. The checks walk the run's cursor and return
 * refusals as text, an empty result meaning no objection. When the cursor cannot be read to its
 * end they set lbartenunread, so an empty list alone does not prove that everything was checked.
 */
#include "fees/feeexport.h"

#include "app/appsettings.h"
#include "app/optiondefs.h"
#include "data/cursors.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/exportunit.h"
#include "fees/fadnr.h"
#include "fees/feeexport_p.h"
#include "fees/feelookups.h"
#include "fees/feesettings.h"
#include "fees/jugendamtprovider.h"
#include "io/cal.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace kita {

using namespace feeexportdetail;

namespace {

// A static inside the function is constructed on first use, so a dialog or format set during the
// static initialisation of another file finds its place ready. factories() does the same.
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
    // In a destructor the call reaches this class's Destroy, not an override in a derived format;
    // such a format has to release its own members itself.
    Destroy();
}

QString bobeitragsexport::clientField(const QString &field) const
{
    // A column name cannot be bound as a parameter and goes into the statement as text, which is
    // why only identifiers are let through. Without a connection or a matching row the result is
    // "". Each call reads the database again.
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
    // Section and settings store come first, because the FeeSectionStores below are built from
    // both.
    cinisect = optText(opt::beitragsinisect).trimmed();
    if (cinisect.isEmpty())
        cinisect = QStringLiteral("Beitrag");
    lsysini = istrue(opt::beitragsysini.value(ctx));
    oini = &ctx.ini(lsysini ? IniScope::System : IniScope::Group);
    oFadNr = createFadNr();
    oCal = std::make_unique<xcal>();
    cbuchhaltungsmandant = clientField(QStringLiteral("extmanid"));
    cstandardkst = extmanparItem(nkstindex);

    const FeeSectionStores fee(*oini, cinisect);
    // Where a member is passed as its own default, the value the format gave it before Init stays
    // in force as long as nothing is stored for the setting.
    const ExportSettingDefs &x = exportSettingDefs();
    const auto flag = [&](const SettingDef &d, bool def) { return feeSwitch(d, fee, def); };
    const auto text = [&](const SettingDef &d, const QString &def) { return feeText(d, fee, def); };
    const auto number = [&](const SettingDef &d) { return feeNumber(d, fee); };
    cabrperiodeconnchar = text(x.abrperiodeconnchar, cabrperiodeconnchar);
    ldebitornrjekind = flag(x.debitornrjekind, ldebitornrjekind);
    // Debtor numbers per child require the child's name as the debtor's name, so the separate
    // setting is not even read then.
    if (ldebitornrjekind)
        lkindnamealsdebitorbezeichnung = true;
    else
        lkindnamealsdebitorbezeichnung = flag(x.kindalsdebitor, false);
    lbelegnrprojahr = flag(x.belegnrprojahr, false);
    lbelegnrjemandant = flag(x.belegnrjemandant, true);
    if (!lbelegnrjemandant)
        oReg = std::make_unique<xregistry>();
    lignoreexistingbelegnr = flag(x.vorhandenebelegnummernignorieren, false);
    lelternbeitragszuschussverrechnen = flag(x.elternbeitragszuschussverrechnen, false);
    // This can only switch the export of mandates on; a format that already set lexportmandat
    // keeps it.
    ldta = settingValue(optionDefs().dta, fee).toBool();
    if (ldta)
        lexportmandat = true;
    lexportdebitoren = flag(x.exportdebitoren, lexportdebitoren);
    lexternedebitorenausschliessen = flag(x.externedebitorenausschliessen, false);
    const QString excluded = text(x.debitorenausschliessen, QString());
    // The list gets a comma at both ends, "12,15" becoming ",12,15,", so that a search for ",12,"
    // meets the whole number and not a part of 112. An empty list stays empty and does not turn
    // into two commas.
    cdebitorenausschliessen = excluded.isEmpty() ? QString() : u',' + excluded + u',';
    ndebitorenausschliessengroesser = number(x.debitorenausschliessengroesser);
    ndebitorenausschliessenkleiner = number(x.debitorenausschliessenkleiner);
    ndebitorennrstellen = int(feeNumber(x.debitorennrstellen, fee, 0));
    lpositionjekostenstelle = flag(x.positionjekostenstelle, false);
    ljaeinzelbuchungen = settingValue(optionDefs().einzelbuchungen, fee).toBool();
    nbelegnrstellen = int(number(x.belegnrstellen));
    nfilenrstellen = int(number(x.lfdnrstellen));
    ljaaufbz = feeSwitch(optionDefs().jaaufbz, fee, ljaaufbz);
    lextaufbz = flag(x.extaufbz, false);
    lallaufbz = settingValue(optionDefs().allaufbz, fee).toBool();
    lexportallbasisbz = flag(x.exportallbasisbz, false);
    lextbzfadjeadress = flag(x.extbzfadjeadress, false);
    lvalidatefadnrbereich = flag(x.pruefefadnrbereich, lvalidatefadnrbereich);
    cjaprefix = text(x.japrefix, cjaprefix);
    cwbzprefix = text(x.wbzprefix, cwbzprefix);
    cextprefix = text(x.extprefix, cextprefix);
    lseperateexternbuchungen = flag(x.seperateexternbuchungen, false);
    nexternfadnrvon = number(x.externfadnrvon);
    nexternfadnrbis = number(x.externfadnrbis);

    // The log stays open across the run and gets its end in Destroy.
    if (optFlag(opt::testmode)) {
        oLog = std::make_unique<xlogfile>();
        oLog->cmode = QStringLiteral("HTM");
        oLog->starthtml(QDir(appContext().path(Folder::Group)).filePath(QStringLiteral("exptestlog.htm")),
                        QStringLiteral("Testprotokoll für Beitragsexport:"));
    }
    // One that cannot be read is told by the run's check, which reads them again.
    if (lmanberparams)
        initmanberparams();
    return true;
}

void bobeitragsexport::afterinit()
{
    // When invoices are exported, their voucher numbers are used, which prepareexport reads: none
    // may be created and existing ones must not be ignored. This has to run after Init, which sets
    // lignoreexistingbelegnr from the settings.
    if (optFlag(opt::exportrechnungen)) {
        lcreatebelegnr = false;
        lignoreexistingbelegnr = false;
    }
}

void bobeitragsexport::Destroy()
{
    // The log needs its end() before it is freed. A second call finds the pointers empty and does
    // nothing; oini is only borrowed and therefore just forgotten.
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
    // The order of precedence: a path given for this run, then the client's own path if that
    // option is on, then the fee setting with the user folder as its fallback. The user folder
    // does not step in for the first two.
    if (lexternpath && !cpathname.trimmed().isEmpty()) {
        folder = cpathname;
    } else if (optFlag(opt::bvexportpfadjemandant)) {
        folder = GetManDef(QStringLiteral("BV-EXPORT-PFAD"), kDef, true);
    } else {
        folder = oini ? FeeSectionStores(*oini, cinisect).text(optionDefs().exportpfad).trimmed() : QString();
        if (folder.isEmpty())
            folder = appContext().path(Folder::User);
    }
    folder = folder.trimmed();
    if (folder.isEmpty())
        return folder;
    // Callers append the file name directly, so the folder must end in a separator.
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += QDir::separator();
    // A folder that does not exist is still returned; only cerror tells of it, so callers have to
    // look there. An empty path comes back without an error text.
    if (!QFileInfo(folder).isDir())
        cerror = QStringLiteral("Das Verzeichnis ") + folder + QStringLiteral(" existiert nicht!");
    return folder;
}

int bobeitragsexport::getnextfilenr()
{
    // The stored number is the one to use now, and its successor is stored at once: a stored 41
    // gives 41 and leaves 42, while 999 leaves 1. A value of 0 or less counts as 1. Call this
    // before getfilename, which takes LFDNR from nfilenr.
    int n = oini ? int(feeNumber(optionDefs().dateinummer, FeeSectionStores(*oini, cinisect))) : 1;
    if (n <= 0)
        n = 1;
    nfilenr = n;
    if (oini) {
        // Put back should the run fail: its number is then not used.
        if (ExportUnit *unit = ExportUnit::current())
            unit->drewFileNumber(*oini, cinisect, n);
        storeSetting(optionDefs().dateinummer, Value(qint64(n == 999 ? 1 : n + 1)),
                     FeeSectionStores(*oini, cinisect));
    }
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

// Fills the placeholders one after the other by plain text replacement, so the order matters: a
// longer key must come before any key it contains. For March 2024 "ADJJJJMM" becomes "202403";
// were JJJJMM replaced first, "AD" and the current month would remain. The same holds for EXTMANID
// before MANID, HHMMSS before HHMM and MMJJJJ before MMJJ. A new key has to be placed accordingly.
QString bobeitragsexport::preparefilename(const QString &pattern)
{
    QString n = pattern.trimmed();
    const QDate ad = ocalcbeitrag ? ocalcbeitrag->parameters.daktivdate : QDate();
    const QDateTime now = appContext().now();
    const QDate today = now.date();
    const auto rep = [&n](const char *key, const QString &value) {
        if (n.contains(QLatin1String(key)))
            n.replace(QLatin1String(key), value);
    };
    // An invalid date, such as the active date without a run, makes its placeholder vanish from
    // the name.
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
    // Two dots in a row name the parent folder and are replaced too, "a..b" becoming "a_b"; the
    // single dot before an extension stays.
    while (n.contains(QStringLiteral("..")))
        n.replace(QStringLiteral(".."), QStringLiteral("_"));
    return n;
}

// Hands the pattern back unchanged and records in lnobatchmode whether the name lacks a part that
// varies from file to file. "BV_LFDNR" clears the flag, "BV_JJJJMM" leaves it set because a date
// alone is not among the varying parts. EXTMANID clears it as well, since it contains MANID.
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
    // lnewfile stays true with lappend too when there is no file yet, so a writer can tell whether
    // it stands at the top of the file.
    lnewfile = true;
    if (lappend && QFileInfo::exists(name)) {
        lnewfile = false;
        return file.createappend(name);
    }
    return file.create(name);
}

bool bobeitragsexport::openexport()
{
    nexportcount = 0;
    cfilename = getfilename();
    if (openfile(*this, cfilename))
        return true;
    // The failure is recorded before the message is shown.
    setexportfailed();
    MsgErr(QStringLiteral("Die Exportdatei ") + cfilename + QStringLiteral(" kann nicht erzeugt werden!"));
    return false;
}

bool bobeitragsexport::closeexport()
{
    // A file that is not open counts as closed well, so this may also be called after a failed
    // openexport or a second time.
    if (!isopened())
        return true;
    if (close())
        return true;
    // Data may fail to reach the disk only at closing, so this counts as a failed export just like
    // a file that could not be created.
    setexportfailed();
    MsgErr(QStringLiteral("Die Exportdatei ") + cfilename + QStringLiteral(" kann nicht erzeugt werden!"));
    return false;
}

void bobeitragsexport::prepareexport()
{
    if (!ocalcbeitrag)
        return;
    const QDate d = ocalcbeitrag->parameters.daktivdate;
    dbuchungsdatum = d;
    dbelegdatum = ocalcbeitrag->parameters.dbelegdate;
    if (d.isValid()) {
        cabrperiode =
            d.toString(QStringLiteral("MM")) + cabrperiodeconnchar + d.toString(QStringLiteral("yyyy"));
        cabrperiodesmall = d.toString(QStringLiteral("MMyy"));
        // The day before the first of the month lies in the previous month, across the turn of the
        // year too: for 15 January 2024 it is 31 December 2023, so the previous period reads 12
        // and 2023.
        const QDate prev = QDate(d.year(), d.month(), 1).addDays(-1);
        cabrvorperiode =
            prev.toString(QStringLiteral("MM")) + cabrperiodeconnchar + prev.toString(QStringLiteral("yyyy"));
    }
    // The file would name no scheme where the run has one: the run tells it and writes nothing.
    if (!setbeitragsschema(ocalcbeitrag->parameters.nbeitragsschema))
        lbeitragsschemaunread = true;
    // The four sums use the indexes right after a voucher's last position; with ten positions they
    // would be 11 to 14. An array holding both must reach up to nsumabsidx.
    nposmax = boBBeleg::nposmax;
    nsumplusidx = nposmax + 1;
    nsumminusidx = nposmax + 2;
    nsumidx = nposmax + 3;
    nsumabsidx = nposmax + 4;
    // Cleared so that a second run with the same object does not carry over the bookings of the
    // first.
    nexternbuchungencount = nexternbuchungendim = 0;
    aexternbuchungen.clear();
    const bool invoices = !settingOff(appSettingDefs().rechnungen, ContextStores());
    if (invoices && optFlag(opt::exportrechnungen))
        readrechnungsbelegnummern(nblaufnr);
}

bool bobeitragsexport::setbeitragsschema(qint64 bsnr)
{
    // Cleared first, so that no name of an earlier scheme survives when nothing is found. Only a
    // failed query returns false; no scheme number, no connection and no matching record count as
    // a run without scheme names.
    cbeitragsschema.clear();
    cbeitragsschemaid.clear();
    cbeitragsschemabereich.clear();
    if (bsnr <= 0)
        return true;
    Connection *c = tableConnection(QStringLiteral("beitrsma"));
    if (!c)
        return true;
    Params p{Value(bsnr)};
    const QString filter = serverClientFilter(QStringLiteral("beitrsma"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT bez, id, bbereich FROM ") + tableRef(QStringLiteral("beitrsma")) +
                      QStringLiteral(" WHERE bsmanr = ?") + filter,
                  p, r))
        return false;
    if (!r.isEmpty()) {
        cbeitragsschema = r.value(0, QStringLiteral("bez")).toString().trimmed();
        cbeitragsschemaid = r.value(0, QStringLiteral("id")).toString().trimmed();
        cbeitragsschemabereich = r.value(0, QStringLiteral("bbereich")).toString().trimmed();
    }
    return true;
}

void bobeitragsexport::addlog(const QString &msg)
{
    // The log is an HTML file, so the text is escaped; without test mode there is no log and the
    // call does nothing.
    if (oLog)
        oLog->add(msg.toHtmlEscaped());
}

bool bobeitragsexport::initmanberparams()
{
    // Maps the number of each client below the current one to its whole extmanpar text. After a
    // failed query the map stays empty, without even the entry "0".
    oCMBP.clear();
    Connection *c = systemConnection();
    if (c) {
        QueryResult r;
        if (!c->query(QStringLiteral("SELECT mannr, extmanpar FROM ") +
                          systemTable(QStringLiteral("sysman")) +
                          QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"),
                      {Value(appContext().clientNumber())}, r))
            return false;
        for (int i = 0; i < r.size(); ++i) {
            const QString par = r.value(i, QStringLiteral("extmanpar")).toString();
            // A text of nothing but semicolons and blanks, such as ";;", is left out, so that
            // getmanberentry falls back to the current client's entry for it.
            if (!QString(par).remove(u';').trimmed().isEmpty())
                oCMBP.insert(QString::number(r.value(i, QStringLiteral("mannr")).toInt()), par);
        }
    }
    oCMBP.insert(QStringLiteral("0"), clientField(QStringLiteral("extmanpar")));
    return true;
}

QString bobeitragsexport::getmanberentry(qint64 mbnr) const
{
    const QString key = QString::number(mbnr);
    // The client's own entry comes first, then "0" for a positive number without one. A number of
    // 0 finds "0" directly, a negative one gets "".
    if (oCMBP.contains(key))
        return oCMBP.value(key);
    if (mbnr > 0 && oCMBP.contains(QStringLiteral("0")))
        return oCMBP.value(QStringLiteral("0"));
    return QString();
}

QString bobeitragsexport::getmanberparam(qint64 mbnr, const QString &name) const
{
    // Takes the same part of the parameter text as cstandardkst in Init. "KST" is the one name
    // answered here, others give "".
    if (name == u"KST")
        return GetParam(getmanberentry(mbnr), nkstindex, QStringLiteral(";")).trimmed();
    return QString();
}

// An empty text lets the export go on; a format with requirements of its own returns its message
// here, as in the two methods below.
QString bobeitragsexport::validateexportpar()
{
    return QString();
}

QString bobeitragsexport::validate(const QString &, const QString &)
{
    return QString();
}

QString bobeitragsexport::validatedebitorhint(qint64) const
{
    return QString();
}

// Lists each fee type once, in the order of its first row, if at least one of the four payer
// shares in a row is not zero. Without a run or its fee types the list is empty, so callers that
// loop over it may use ocalcbeitrag->obarten inside the loop without testing it.
QList<qint64> bobeitragsexport::gebuchtebarten() const
{
    QList<qint64> used;
    babcursorrows rows;
    if (!ocalcbeitrag || !ocalcbeitrag->obarten)
        return used;
    if (!rows.open(cursorname(), {BabCol::betragbz, BabCol::betragabz, BabCol::betragwbz, BabCol::betragja,
                                  BabCol::bartnr})) {
        // A cursor there but not read leaves its fee types' accounts unchecked.
        lbartenunread = lbartenunread || runcursorthere();
        return used;
    }
    while (rows.next()) {
        const auto money = [&rows](BabCol c) { return rows.value(c).toMoney(); };
        const qint64 bartnr = rows.value(BabCol::bartnr).toInt();
        // A fee type the youth office alone pays is booked on its account as well.
        if (bartnr > 0 && !used.contains(bartnr) &&
            (!money(BabCol::betragbz).isZero() || !money(BabCol::betragabz).isZero() ||
             !money(BabCol::betragwbz).isZero() || !money(BabCol::betragja).isZero()))
            used << bartnr;
    }
    // The fee types after the stop would go unchecked.
    if (rows.failed())
        lbartenunread = true;
    return used;
}

namespace {
bool allDigits(const QString &t)
{
    // Takes only the characters 0 to 9; QChar::isDigit would also accept digits of other scripts.
    // An empty text passes, so callers test for that first.
    return std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}
} // namespace

QString bobeitragsexport::bartkonto(qint64 bartnr) const
{
    // The part before the first slash: "4711/20" gives "4711". The pointers are not tested, so
    // call it only for fee types from gebuchtebarten.
    return GetParam(ocalcbeitrag->obarten->getbartkst(bartnr).trimmed(), 1, QStringLiteral("/")).trimmed();
}

QStringList bobeitragsexport::validatebartkonten(int maxDigits) const
{
    QStringList out;
    for (qint64 bartnr : gebuchtebarten()) {
        bobarten *ba = ocalcbeitrag->obarten;
        const QString konto = bartkonto(bartnr);
        // A fee type without an account is not refused. With maxDigits 4, "4711" passes, while
        // "47110" is too long and "47A" is no number.
        if (konto.isEmpty() || (allDigits(konto) && konto.size() <= maxDigits))
            continue;
        out << QStringLiteral(
                   "Das Konto '%1' der Beitragsart '%2' ist keine Kontonummer mit höchstens %3 Ziffern.")
                   .arg(konto, ba->getbartbez(bartnr).trimmed())
                   .arg(maxDigits);
    }
    return out;
}

namespace {
// The refusals of the fee types' accounts that a field of at most max characters (digits only,
// with digitsOnly) does not take.
QStringList bartkontenrefused(const bobeitragsexport &e, const QList<qint64> &barten, int max,
                              const QString &field, int part, bool digitsOnly)
{
    QStringList out;
    for (qint64 bartnr : barten) {
        bobarten *ba = e.ocalcbeitrag->obarten;
        const QString text = ba->getbartkst(bartnr).trimmed();
        // Parts count from 1; with 0 or less the whole text is tested. For digits only, "4711/20"
        // is then refused because of its slash, though its part 1 would pass.
        const QString konto = part <= 0 ? text : GetParam(text, part, QStringLiteral("/")).trimmed();
        if (konto.isEmpty() || ((!digitsOnly || allDigits(konto)) && konto.size() <= max))
            continue;
        // The limit is put into its own text first and all four values go in with one call, so a
        // percent sign in a name is not taken for a placeholder.
        out << QStringLiteral(
                   "Das Konto '%1' der Beitragsart '%2' passt nicht in das Feld '%3': es nimmt %4.")
                   .arg(konto, ba->getbartbez(bartnr).trimmed(), field,
                        (digitsOnly ? QStringLiteral("nur Ziffern, höchstens %1")
                                    : QStringLiteral("höchstens %1 Zeichen"))
                            .arg(max));
    }
    return out;
}
} // namespace

QStringList bobeitragsexport::validatebartkonten(int maxDigits, const QString &field, int part) const
{
    return bartkontenrefused(*this, gebuchtebarten(), maxDigits, field, part, true);
}

QStringList bobeitragsexport::validatebartkontenzeichen(int maxChars, const QString &field, int part) const
{
    return bartkontenrefused(*this, gebuchtebarten(), maxChars, field, part, false);
}

QStringList bobeitragsexport::validatezahlernummern(int fadDigits, const QString &fadField, int objDigits,
                                                    const QString &objField) const
{
    QStringList out;
    // whose: where the numbers are entered.
    const auto check = [&](const QString &whose, qint64 fadnr, qint64 objnr) {
        const auto refuse = [&](const QString &label, qint64 n, int digits, const QString &field) {
            // A limit of 0 or less switches the check of that number off, and a payer without a
            // number passes. With 5 digits 12345 fits and 123456 is refused.
            if (digits <= 0 || n <= 0 || QString::number(n).size() <= digits)
                return;
            const QString line =
                whose + QStringLiteral(": Die %1 '%2' passt nicht in das Feld '%3': es nimmt höchstens "
                                       "%4 Ziffern.")
                            .arg(label, QString::number(n), field)
                            .arg(digits);
            // A payer comes up again in further rows of the same child, so an equal line is added
            // only once. The same payer with another child gives a line of its own, as the child's
            // name is part of it.
            if (!out.contains(line))
                out << line;
        };
        refuse(cfadbez, fadnr, fadDigits, fadField);
        refuse(QStringLiteral("Objektnummer"), objnr, objDigits, objField);
    };
    babcursorrows rows;
    if (ocalcbeitrag &&
        rows.open(cursorname(),
                  {BabCol::kindname, BabCol::bznr, BabCol::bzname, BabCol::bzfadnr, BabCol::bzobjnr,
                   BabCol::abznr, BabCol::abzname, BabCol::abzfadnr, BabCol::abzobjnr, BabCol::wbznr,
                   BabCol::wbzname, BabCol::wbzfadnr, BabCol::wbzobjnr})) {
        // A row holds up to three payers; one without a number is an empty place and is skipped.
        while (rows.next())
            for (Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz})
                if (rows.value(p, PayerCol::Nr).toInt() > 0)
                    check(QStringLiteral("Beitragssatz (Kind: %1, Beitragszahler: %2)")
                              .arg(rows.value(BabCol::kindname).toString().trimmed(),
                                   rows.value(p, PayerCol::Name).toString().trimmed()),
                          rows.value(p, PayerCol::FadNr).toInt(), rows.value(p, PayerCol::ObjNr).toInt());
        // The numbers after the stop would go unchecked.
        if (rows.failed())
            lbartenunread = true;
    }
    // The youth offices' own numbers, where their shares are booked on them.
    if (ocalcbeitrag && ocalcbeitrag->oJA && ocalcbeitrag->ljaausgeben && !ljaaufbz)
        for (const bojugendamtprovider::Office &o : ocalcbeitrag->oJA->rows())
            if (o.janr > 0 && !o.betrag.isZero())
                check(QStringLiteral("Jugendamt '%1'").arg(o.name.trimmed()), o.fadnr, o.objnr);
    return out;
}

QString bobeitragsexport::einstellung(const QString &where)
{
    return QStringLiteral("Einstellung ") + where + QStringLiteral(": ");
}

QString bobeitragsexport::jakontoeinstellung()
{
    return QStringLiteral("'auf Kostenstelle' (Kostenstelle des Jugendamts in den Optionen)");
}

QString bobeitragsexport::schnittstellenparameter(int n, const QString &caption)
{
    // With a caption the parameter's description follows in brackets after the quoted caption;
    // without one it stands alone.
    const QString where =
        QStringLiteral("Schnittstellenparameter %1 des Mandanten in der Mandantenverwaltung unter "
                       "'Einstellungen'")
            .arg(n);
    return caption.isEmpty() ? where : u'\'' + caption + QStringLiteral("' (") + where + u')';
}

QString bobeitragsexport::jakontotext() const
{
    // The fee types are tested here because this is no loop over gebuchtebarten. The account is
    // looked up by the key "JA" instead of a fee type number.
    return ocalcbeitrag && ocalcbeitrag->obarten
               ? ocalcbeitrag->obarten->getbartkst(QStringLiteral("JA")).trimmed()
               : QString();
}

QString bobeitragsexport::einstellungskonto(const QString &konto, int maxDigits, const QString &field,
                                            const QString &setting)
{
    const QString k = konto.trimmed();
    // An empty account is accepted, as with the fee types' accounts; a refusal begins with the
    // setting in which the account is entered.
    if (k.isEmpty() || (allDigits(k) && k.size() <= maxDigits))
        return QString();
    return einstellung(setting) +
           QStringLiteral("Das Konto '%1' passt nicht in das Feld '%2': es nimmt nur Ziffern, höchstens %3.")
               .arg(k, field)
               .arg(maxDigits);
}

QStringList bobeitragsexport::validatebartkontenhinweis() const
{
    return {};
}

QStringList bobeitragsexport::exporthinweise()
{
    return {};
}

// Like validatebartkonten without a limit on the length: it reports only accounts that contain
// something other than digits.
QStringList bobeitragsexport::bartkontenohnenummer() const
{
    QStringList out;
    for (qint64 bartnr : gebuchtebarten()) {
        bobarten *ba = ocalcbeitrag->obarten;
        const QString konto = bartkonto(bartnr);
        if (konto.isEmpty() || allDigits(konto))
            continue;
        out << QStringLiteral("Das Konto '%1' der Beitragsart '%2' ist keine Kontonummer.")
                   .arg(konto, ba->getbartbez(bartnr).trimmed());
    }
    return out;
}

void bobeitragsexport::getmaxminfadnr()
{
    // Both limits are reset before the range is read, so none of a former call remains. The number
    // object is created here if Init has not run or Destroy has already released it.
    nminfadnr = nmaxfadnr = 0;
    if (!oFadNr)
        oFadNr = createFadNr();
    oFadNr->getminmaxfadnr(appContext().clientNumber());
    nminfadnr = oFadNr->nminfadnr;
    nmaxfadnr = oFadNr->nmaxfadnr;
}

// True means that nothing failed. Here and in the four methods below nothing is written, so a
// format supplies only the parts its file has.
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

// ---- the registry

void setRechnungsArtDialog(RechnungsArtDialog dialog)
{
    rechnungsArtDialog() = std::move(dialog);
}

QString selectRechnungsArt()
{
    // The first pair of brackets fetches the stored function, the second calls it. Calling an
    // empty std::function would throw, so "" is returned while no dialog is set.
    return rechnungsArtDialog() ? rechnungsArtDialog()() : QString();
}

QString beitragsExportClass(const QString &key)
{
    // Builds the name under which a format is registered: the key " Abc " gives "boBEAbc".
    return QStringLiteral("boBE") + key.trimmed();
}

void registerBeitragsExport(const QString &className, BeitragsExportFactory factory)
{
    // Names are trimmed and put in lower case here and in both lookups, so the spelling "BOBEabc"
    // finds "boBEAbc". Registering a name again replaces its earlier factory.
    factories().insert(className.trimmed().toLower(), std::move(factory));
}

bool isBeitragsExport(const QString &className)
{
    return factories().contains(className.trimmed().toLower());
}

std::unique_ptr<bobeitragsexport> createBeitragsExport(const QString &className)
{
    // An unknown name and a failed Init both give nullptr, so the caller has to test the result.
    // In the second case the object is destroyed on return, which runs Destroy. On success Init
    // has run but afterinit has not; that call is left to the caller.
    const auto it = factories().constFind(className.trimmed().toLower());
    if (it == factories().cend())
        return nullptr;
    std::unique_ptr<bobeitragsexport> e = it.value()();
    if (e && !e->Init())
        return nullptr;
    return e;
}

} // namespace kita
