/*
 * Collects the fee payers of the active client, or of a client group, whose link to SAP has gaps,
 * and writes one record per child and payer. The base class keeps the target folder, the open
 * file, the protocol and the counters; the derived class reads the rows, checks them and fills the
 * records. A run prepares first, then opens the protocol, then wraps each client's rows in a
 * section of its own. The file is closed before the counts that depend on it are reported, because
 * a failed close takes its records out of them again.
 */
#include "imports/sapgpexport.h"

#include "data/boenv.h"
#include "data/odbc.h"
#include "fees/feelookups.h"
#include "imports/importsettings.h"
#include "reports/systemrows.h"
#include "users/manprovider.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QFileInfo>

namespace kita {

namespace {

// The fifteen names stand in the order of the fifteen values in writeBeitragszahler(). The
// separator is fixed in this text, so changing csep alone would leave header and records with
// different separators.
const QString kHeader =
    QStringLiteral("ANREDE;NACHNAME;VORNAME;STRASSE;HAUSNUMMER;ORT;POSTLEITZAHL;VELNARKITAID;"
                   "GESCHAEFTSPARTNER;VERTRAGSNUMMER;GEGENSTANDSART;ABGABEART;KINDNAME;"
                   "KINDVORNAME;KINDGEBURTSDATUM");

// The active client's record of the client table.
QueryResult activeClient()
{
    return systemRows(QStringLiteral("sysman"), QStringLiteral(" WHERE mannr = ?"),
                      {Value(appContext().clientNumber())});
}

QString text(const QueryResult &r, int row, const char *column)
{
    return r.valueOr(row, QString::fromLatin1(column)).toString();
}

// An unset number becomes an empty field in the file, not "0". The value passes through double:
// 1203.0 comes out as "1203", and a fraction would be cut off.
QString wholeNumber(const Value &v)
{
    const qint64 n = qint64(v.toDouble());
    return n == 0 ? QString() : QString::number(n);
}

} // namespace

xBaseCSVGPExportP::xBaseCSVGPExportP()
{
    oFile.lutf8format = contextFlag(importSettingDefs().sapgputf8export);
}

xBaseCSVGPExportP::~xBaseCSVGPExportP() = default;

// An empty setting and a path that is no existing folder are refused alike. cexpdestpath is set
// only on success, so fullName() gives a usable path only after this has returned true.
bool xBaseCSVGPExportP::initExportVerzeichnis()
{
    const QString path = transformPath(importText(importSettingDefs().sapgpzielpfad));
    if (path.isEmpty() || !QFileInfo(path).isDir()) {
        MsgErr(QStringLiteral("Der Zielpfad für den Datenexport ist nicht angegeben!"));
        return false;
    }
    cexpdestpath = validatePath(path);
    return true;
}

// The name holds the minute and the number of the file within the run, such as
// GPAbgleich-202403051407-2.csv for a second file begun at 14:07. The number keeps files of one
// run apart when they begin in the same minute; prepareExport() sets it back to 0.
bool xBaseCSVGPExportP::openExportDatei()
{
    // The count now belongs to the new file. The file before must be closed by then, because
    // closeExportDatei() needs the old count to correct the totals.
    nfilesetcount = 0;
    ++nexpfilecount;
    cexpfile = QStringLiteral("GPAbgleich-") + appContext().now().toString(QStringLiteral("yyyyMMddHHmm")) +
               u'-' + QString::number(nexpfilecount) + QStringLiteral(".csv");
    // A file without its header counts as not created. It is closed at once, so that a later
    // closeExportDatei() finds nothing open.
    if (!oFile.create(fullName(), true) || oFile.write(kHeader) <= 0) {
        oFile.close();
        const QString why =
            QStringLiteral("Die Datei '") + fullName() + QStringLiteral("' konnte nicht erzeugt werden!");
        if (lsilent)
            addLog(QStringLiteral("<br>") + why.toHtmlEscaped());
        else
            MsgErr(why);
        return false;
    }
    addLog(QStringLiteral("<br>Datei '") + fullName().toHtmlEscaped() + QStringLiteral("' verarbeitet."));
    return true;
}

bool xBaseCSVGPExportP::closeExportDatei()
{
    // No open file is no failure: batchExport() closes once more at its end even after a new file
    // could not be created.
    if (!oFile.isopened())
        return true;
    if (oFile.close())
        return true;
    // Nothing of the file is left under its name: its records count as not exported.
    m_fileFailed = true;
    addLog(QStringLiteral("<br>Die Datei '") + fullName().toHtmlEscaped() +
               QStringLiteral("' konnte nicht geschrieben werden! ") +
               (nfilesetcount == 1 ? QStringLiteral("Ein Datensatz wurde")
                                   : QString::number(nfilesetcount) + QStringLiteral(" Datensätze wurden")) +
               QStringLiteral(" nicht exportiert."),
           Value(3));
    // The records of the lost file move from exported to failed wherever they are counted at this
    // moment. In the single run the client's section is still open, so its counts change. Between
    // clients they are already in the totals, so those change: 1800 exported and 3 failed, with a
    // lost file of 1800 records, become 0 and 1803.
    if (m_manOpen) {
        ngpcount -= nfilesetcount;
        ngpfailed += nfilesetcount;
    } else {
        ngpsumme -= nfilesetcount;
        ngpsummefailed += nfilesetcount;
    }
    nfilesetcount = 0;
    return false;
}

void xBaseCSVGPExportP::startLog()
{
    ngpsumme = ngpsummefailed = 0;
    prompter().statusOpen(QStringLiteral("Beitragszahler ohne Geschäftspartnernummer exportieren"),
                          QString());
    oLog.openlog(QStringLiteral("Export-SAPGP"), true,
                 QStringLiteral("Export der Geschäftspartnerdaten zu SAP vom ") +
                     appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

// The client must be active before this is called, since the heading takes its name from the
// active client.
void xBaseCSVGPExportP::beginnManLog()
{
    ngpcount = ngpfailed = 0;
    m_manOpen = true;
    const QueryResult m = activeClient();
    addLog(QStringLiteral("<br><hr><b>") +
           cwc(text(m, 0, "name").trimmed(), text(m, 0, "name2").trimmed()).toHtmlEscaped() +
           QStringLiteral("</b>"));
}

// The totals take over the client's counts here. With m_manOpen cleared, a close that fails later
// corrects the totals and not a client already reported.
void xBaseCSVGPExportP::endManLog()
{
    addCountLog(ngpcount, ngpfailed);
    ngpsumme += ngpcount;
    ngpsummefailed += ngpfailed;
    m_manOpen = false;
}

void xBaseCSVGPExportP::endSumLog()
{
    addLog(QStringLiteral("<br><hr><b>Zusammenfassung:</b>"));
    addCountLog(ngpsumme, ngpsummefailed);
}

void xBaseCSVGPExportP::addCountLog(int nCount, int nFailed)
{
    if (nCount <= 0)
        addLog(QStringLiteral("<b>Es konnten keine Beitragszahler exportiert werden!</b>"));
    else if (nCount == 1)
        addLog(QStringLiteral("<b>Es wurde ein Beitragszahler exportiert!</b>"));
    else
        addLog(QStringLiteral("<b>Es wurden ") + QString::number(nCount) +
               QStringLiteral(" Beitragszahler exportiert!</b>"));
    if (nFailed == 1)
        addLog(QStringLiteral("<b>Ein Beitragszahler konnte nicht exportiert werden!</b>"));
    else if (nFailed > 1)
        addLog(QStringLiteral("<b>") + QString::number(nFailed) +
               QStringLiteral(" Beitragszahler konnten nicht exportiert werden!</b>"));
}

void xBaseCSVGPExportP::addLog(const QString &cText, const Value &cClass)
{
    oLog.addline(cText, cClass);
}

void xBaseCSVGPExportP::endLog()
{
    prompter().statusClose();
    oLog.closelog();
    if (!lsilent)
        oLog.view();
}

// ---------------------------------------------------------------- the records

QString diCSVGeschaeftspartnerSAP::anredeOf(const QString &salutation)
{
    // "frau" is looked for first, so "Herr und Frau" gives "Frau". A salutation with neither word,
    // such as "Familie", gives an empty field.
    const QString s = salutation.toLower();
    if (s.contains(QStringLiteral("frau")))
        return QStringLiteral("Frau");
    if (s.contains(QStringLiteral("herr")))
        return QStringLiteral("Herr");
    return QString();
}

// Values are written without quotes, so a semicolon inside one would shift the fields after it.
// The trim comes before the replacement: ";" alone becomes a single blank, which is why
// exportBeitragszahler() trims the payer's name again.
QString diCSVGeschaeftspartnerSAP::clean(const QString &text)
{
    QString s = text.trimmed();
    s.replace(u';', u' ');
    return s;
}

// Takes the digits at the start and drops their leading zeros: "000123456/01" gives "123456". Text
// that starts with another character, or whose digits are all zeros, gives an empty string.
QString diCSVGeschaeftspartnerSAP::contractNumber(const QString &extadrpar)
{
    const QString s = extadrpar.trimmed();
    qsizetype end = 0;
    while (end < s.size() && s.at(end) >= u'0' && s.at(end) <= u'9')
        ++end;
    qsizetype begin = 0;
    while (begin < end && s.at(begin) == u'0')
        ++begin;
    return s.mid(begin, end - begin);
}

bool diCSVGeschaeftspartnerSAP::prepareExport(bool lSilent)
{
    lsilent = lSilent;
    const QDate today = appContext().today();
    // The window runs from the first of this month over 365 days: on 17 May 2024 it is 1 May 2024
    // to 1 May 2025. With a 29 February inside, it ends one day earlier in the month before.
    dexportbeg = QDate(today.year(), today.month(), 1);
    dexportend = dexportbeg.addDays(365);
    nexpfilecount = 0;
    m_fileFailed = false;
    return initExportVerzeichnis();
}

bool diCSVGeschaeftspartnerSAP::readBeitragszahler()
{
    m_rows = QueryResult();
    const QString table = QStringLiteral("bbeleg");
    Connection *c = tableConnection(table);
    if (!c)
        return false;
    const Value none = Value(QDate());
    // The values follow the order of the question marks: four for the agreement's period, four for
    // the child's admission and leaving. A period counts when it begins by dexportend and does not
    // end before dexportbeg; a missing end means open. The empty date is compared besides NULL, so
    // both forms of a missing date are treated alike.
    Params p{none, Value(dexportend), none, Value(dexportbeg),
             none, Value(dexportend), none, Value(dexportbeg)};
    // The filters share the parameter list with the statement, so they are built after the eight
    // fixed values and joined in the order in which they are built.
    QString filter = serverClientFilter(table, p, QStringLiteral("b"));
    filter += serverClientFilter(QStringLiteral("kind"), p, QStringLiteral("k"));
    filter += serverClientFilter(QStringLiteral("adressen"), p, QStringLiteral("a"));
    // One gap is enough to select a row, and 0 or blank text is a gap just as NULL is. DISTINCT
    // does not reduce a pair of child and payer to one row, because bgnr and gueltigvon are
    // selected too; exportBeitragszahler() does that and depends on this sort order.
    c->query(
        QStringLiteral(
            "SELECT DISTINCT k.kindnr, k.kindid, k.name AS kname, k.vorname AS kvorname, k.gebdatum, "
            "a.adrnr, a.extadrnr, a.extadrpar, a.anrede, a.name, a.vorname, a.strasse, a.plz, "
            "a.wohnort, b.bgnr, b.gueltigvon FROM ") +
            tableRef(table) + QStringLiteral(" b JOIN ") + tableRef(QStringLiteral("kind")) +
            QStringLiteral(" k ON k.kindnr = b.kindnr JOIN ") + tableRef(QStringLiteral("adressen")) +
            QStringLiteral(
                " a ON a.adrnr = b.bznr WHERE b.btyp = 'V' AND k.status = '+' AND b.gueltigvon IS NOT NULL "
                "AND "
                "b.gueltigvon <> ? AND b.gueltigvon <= ? AND (b.gueltigbis IS NULL OR b.gueltigbis = ? OR "
                "b.gueltigbis >= ?) AND k.aufndat IS NOT NULL AND k.aufndat <> ? AND k.aufndat <= ? AND "
                "(k.austrdat IS NULL OR k.austrdat = ? OR k.austrdat >= ?) AND (b.bzfadnr IS NULL OR "
                "b.bzfadnr = 0 OR a.extadrnr IS NULL OR a.extadrnr = 0 OR a.extadrpar IS NULL OR "
                "TRIM(a.extadrpar) = '')") +
            filter + QStringLiteral(" ORDER BY a.name, a.vorname, k.kindid, b.gueltigvon DESC, b.bgnr DESC"),
        p, m_rows);
    return !m_rows.isEmpty();
}

void diCSVGeschaeftspartnerSAP::fillGegenstandsarten()
{
    aga.clear();
    const qint64 client = appContext().clientNumber();
    const QueryResult areas = systemRows(
        QStringLiteral("sysman"), QStringLiteral(" WHERE parentnr = ? ORDER BY mannr"), {Value(client)});
    // At most 50 areas are taken, by ascending mannr. A booking in a later one finds no entry and
    // gets the client's own object type.
    for (int i = 0; i < areas.size() && aga.size() < 50; ++i)
        aga << qMakePair(areas.value(i, QStringLiteral("mannr")).toInt(),
                         GetParam(text(areas, i, "extmanpar"), 2, QStringLiteral(";")).trimmed());
    ngacount = int(aga.size());
    const QueryResult own = activeClient();
    m_clientGa = GetParam(text(own, 0, "extmanpar"), 2, QStringLiteral(";")).trimmed();
    m_einrnummer = text(own, 0, "einrnummer").trimmed();
}

QString diCSVGeschaeftspartnerSAP::childName(int row) const
{
    return cwc(text(m_rows, row, "kname").trimmed(), text(m_rows, row, "kvorname").trimmed());
}

void diCSVGeschaeftspartnerSAP::exportBeitragszahler()
{
    ngpcount = 0;
    fillGegenstandsarten();
    qint64 lastChild = -1, lastPayer = -1;
    for (int i = 0; i < m_rows.size(); ++i) {
        const qint64 child = m_rows.value(i, QStringLiteral("kindnr")).toInt();
        const qint64 payer = m_rows.value(i, QStringLiteral("adrnr")).toInt();
        // The rows of a pair come together, the agreement with the latest start first.
        if (child == lastChild && payer == lastPayer)
            continue;
        // Noted before the checks: when the first agreement of a pair fails, its older ones are
        // skipped as well, and the pair counts as one failure.
        lastChild = child;
        lastPayer = payer;
        if (!validateBeitragszahler(i)) {
            ++ngpfailed;
        } else if (clean(text(m_rows, i, "name")).trimmed().isEmpty()) {
            // A record without the payer's name would be refused by SAP: say so.
            addLog(QStringLiteral("Für Kind ") + childName(i).toHtmlEscaped() +
                       QStringLiteral(" konnte kein Name des Beitragszahlers ermittelt werden!"),
                   Value(3));
            ++ngpfailed;
        } else {
            writeBeitragszahler(i);
        }
        prompter().statusText(QStringLiteral("Datensätze ausgegeben\n") + QString::number(ngpcount) +
                              QStringLiteral(" Beitragszahler exportiert"));
    }
    m_rows = QueryResult();
}

// Leaves cgegenstandsart and cabgabeart set for writeBeitragszahler(), which must therefore follow
// for the same row. Both are needed; if one is missing, the protocol says which.
bool diCSVGeschaeftspartnerSAP::validateBeitragszahler(int row)
{
    const QDate start = m_rows.value(row, QStringLiteral("gueltigvon")).toDate();
    const qint64 kindnr = m_rows.value(row, QStringLiteral("kindnr")).toInt();
    // The client area of the booking valid on the agreement's start, else of the latest.
    qint64 area = 0;
    if (Connection *c = tableConnection(QStringLiteral("belegung"))) {
        Params p{Value(kindnr)};
        const QString filter = serverClientFilter(QStringLiteral("belegung"), p);
        QueryResult b;
        c->query(QStringLiteral("SELECT mbnr, belvon, belbis FROM ") + tableRef(QStringLiteral("belegung")) +
                     QStringLiteral(" WHERE kindnr = ?") + filter +
                     QStringLiteral(" ORDER BY belvon DESC, idnr DESC"),
                 p, b);
        // Index 0 is the latest booking and stays the choice when none covers the start. For a
        // start on 1 August 2024, a booking from 1 September 2024 is passed over and one from 1
        // September 2023 to 31 August 2024 is taken.
        int found = b.isEmpty() ? -1 : 0;
        for (int i = 0; i < b.size(); ++i) {
            const QDate from = b.value(i, QStringLiteral("belvon")).toDate();
            const QDate to = b.value(i, QStringLiteral("belbis")).toDate();
            if (from.isValid() && from <= start && (!to.isValid() || to >= start)) {
                found = i;
                break;
            }
        }
        if (found >= 0)
            area = b.value(found, QStringLiteral("mbnr")).toInt();
    }
    cgegenstandsart.clear();
    for (const auto &a : std::as_const(aga))
        if (area > 0 && a.first == area)
            cgegenstandsart = a.second;
    // Covers a child without a booking, an area not in the list and an area whose own object type
    // is empty.
    if (cgegenstandsart.isEmpty())
        cgegenstandsart = m_clientGa;
    cabgabeart = getKSTOfFirstPosition(m_rows.value(row, QStringLiteral("bgnr")).toInt()).trimmed();
    QString missing;
    if (cgegenstandsart.isEmpty())
        missing = cabgabeart.isEmpty() ? QStringLiteral("keine Gegenstandsart und keine Abgabeart ")
                                       : QStringLiteral("keine Gegenstandsart ");
    else if (cabgabeart.isEmpty())
        missing = QStringLiteral("keine Abgabeart ");
    if (missing.isEmpty())
        return true;
    addLog(QStringLiteral("Für Kind ") + childName(row).toHtmlEscaped() + QStringLiteral(" konnte ") +
               missing + QStringLiteral("ermittelt werden!"),
           Value(3));
    return false;
}

void diCSVGeschaeftspartnerSAP::writeBeitragszahler(int row)
{
    const QString street = text(m_rows, row, "strasse");
    const QDate born = m_rows.value(row, QStringLiteral("gebdatum")).toDate();
    // The eighth value is the key the import splits at '-' to find facility, child and payer
    // again: facility number 4711, kindid 85 and adrnr 1203 give "4711-85-1203".
    const QStringList fields{
        anredeOf(text(m_rows, row, "anrede")),
        clean(text(m_rows, row, "name")),
        clean(text(m_rows, row, "vorname")),
        clean(getStreetPart(street, 1)),
        clean(getStreetPart(street, 4)),
        clean(text(m_rows, row, "wohnort")),
        clean(text(m_rows, row, "plz")),
        m_einrnummer + u'-' + wholeNumber(m_rows.value(row, QStringLiteral("kindid"))) + u'-' +
            wholeNumber(m_rows.value(row, QStringLiteral("adrnr"))),
        clean(wholeNumber(m_rows.value(row, QStringLiteral("extadrnr")))),
        clean(contractNumber(text(m_rows, row, "extadrpar"))),
        clean(cgegenstandsart),
        clean(cabgabeart),
        clean(text(m_rows, row, "kname")),
        clean(text(m_rows, row, "kvorname")),
        born.isValid() ? born.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
    };
    oFile.write(fields.join(csep));
    ++ngpcount;
    ++nfilesetcount;
}

// ---------------------------------------------------------------- the runs

bool diCSVGeschaeftspartnerSAP::export_(bool lSilent)
{
    if (!prepareExport(lSilent))
        return false;
    startLog();
    beginnManLog();
    bool created = true;
    // Without rows no file is created, yet the client still gets its protocol section and the run
    // counts as successful.
    if (readBeitragszahler()) {
        created = openExportDatei();
        if (created) {
            exportBeitragszahler();
            // Closed before endManLog(), so that the client's counts are already corrected if the
            // file could not be written.
            closeExportDatei();
        }
    }
    endManLog();
    endLog();
    return created && !m_fileFailed;
}

bool diCSVGeschaeftspartnerSAP::batchExport(bool lSilent, qint64 nMangroupNr)
{
    if (!prepareExport(lSilent))
        return false;
    boManProvider mp;
    mp.nmgrnr = nMangroupNr > 0 ? nMangroupNr : boClientGroupNumber();
    // Without a group of its own the provider would take the whole diocese.
    const boManProvider::Listed listed = mp.nmgrnr <= 0 ? boManProvider::Listed::None : mp.fillmanarray();
    if (listed != boManProvider::Listed::Clients) {
        // Clients that cannot be read were told so by the reader: not taken for none.
        if (listed == boManProvider::Listed::None)
            MsgInfo(QStringLiteral("Es konnten keine Mandanten ermittelt werden!"));
        return false;
    }
    startLog();
    if (!openExportDatei()) {
        endLog();
        return false;
    }
    bool broken = false;
    {
        boManRestore restore(mp);
        for (int i = 1; i <= mp.getmancount(); ++i) {
            // A client that cannot be made active is passed over; otherwise the rows of the client
            // before would be exported again.
            if (!mp.setmandantbyidx(i))
                continue;
            // Checked only between clients, so a client's records stay in one file and the file
            // may exceed the limit. After clients with 1000 and 800 records it holds 1800, and the
            // next client begins a new file; at exactly 1750 it would still go into the same one.
            if (nfilesetcount > kFileRecords) {
                closeExportDatei();
                if (!openExportDatei()) {
                    addLog(QStringLiteral("<br>Datei '") + fullName().toHtmlEscaped() +
                           QStringLiteral("' konnte nicht angelegt werden. Der Export wurde abgebrochen."));
                    broken = true;
                    break;
                }
            }
            beginnManLog();
            if (readBeitragszahler())
                exportBeitragszahler();
            endManLog();
        }
        mp.resetmandant();
    }
    closeExportDatei();
    endSumLog();
    endLog();
    return !broken && !m_fileFailed;
}

bool exportJvl_SAP_GP(bool lBatch, bool lSilent, qint64 nMangroupNr)
{
    diCSVGeschaeftspartnerSAP ex;
    return lBatch ? ex.batchExport(lSilent, nMangroupNr) : ex.export_(lSilent);
}

bool exportBatchSAP(const QString &cExpId, qint64 nMangroupNr, const QString &)
{
    // Blanks around the id do not matter, but case does: " GP " runs, "gp" returns false.
    if (cExpId.trimmed() != u"GP")
        return false;
    return exportJvl_SAP_GP(true, true, nMangroupNr);
}

} // namespace kita
