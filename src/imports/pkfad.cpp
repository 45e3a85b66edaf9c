/*
 * Replaces the PK and object numbers on fee vouchers by FAD numbers and new object numbers taken
 * from translation workbooks, and can also fill vouchers from a nine-character note on the child
 * record. For the translation, the workbooks are first read into lookup tables and the vouchers
 * listed; then each voucher is translated as a unit of one batch run, and finally the addresses
 * whose payers were all translated lose their old external numbers. The address step relies on the
 * sets of translated and kept addresses that the voucher step fills, so it must come last. The
 * import from the note needs no workbook and uses a batch run of its own.
 */
#include "imports/pkfad.h"

#include "data/connection.h"
#include "data/odbc.h"
#include "fees/bbeleg.h"
#include "imports/importbase.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace kita {

namespace {

// The widest numbers the voucher fields hold: FAD numbers 15 digits, object numbers 10.
constexpr qint64 kMaxFadNr = 999999999999999LL;
constexpr qint64 kMaxObjNr = 9999999999LL;

// The number at the start of a text after leading blanks; 0 when it starts with none.
qint64 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    // At most 18 digits are taken, which always fit into a qint64. "12a4" gives 12, "a12" gives 0.
    while (n < t.size() && n < 18 && t.at(n).isDigit())
        ++n;
    return n ? t.left(n).toLongLong() : 0;
}

// Names a child in log lines, for example "Muster Kim bis 31.07.2030"; the last part appears only
// with a valid leaving date.
QString kindText(const QString &name, const QString &vorname, const QDate &left)
{
    QString t = name.trimmed() + u' ' + vorname.trimmed();
    if (left.isValid())
        t += QStringLiteral(" bis ") + left.toString(QStringLiteral("dd.MM.yyyy"));
    return t;
}

// Field names of one payer place on a voucher: its number, its object number and the address it
// belongs to. Until it is translated, the fad field holds the PK number.
struct Slot
{
    const char *fad;
    const char *obj;
    const char *adr;
};
constexpr Slot kSlots[] = {
    {"bzfadnr", "bzobjnr", "bznr"}, {"abzfadnr", "abzobjnr", "abznr"}, {"wbzfadnr", "wbzobjnr", "wbznr"}};

} // namespace

imp2fad::imp2fad(QString logName, QString title) : m_logName(std::move(logName)), m_title(std::move(title)) {}

// Ends a log that is still open when the object goes away; after endLog there is none left to end.
imp2fad::~imp2fad()
{
    if (m_log)
        m_log->end();
}

bool imp2fad::openXLSFile(const QString &file)
{
    if (file.trimmed().isEmpty() || !QFileInfo(file).isFile() || !openDocument(file))
        return false;
    // Set only once the document is open, so a failed attempt leaves the former name in place.
    cimpfile = file;
    return true;
}

// Decimals are cut off, not rounded: 12.9 gives 12. NaN, infinity and values from 1e18 upwards
// give 0, since converting a double beyond the range of qint64 is undefined. Callers treat 0 as no
// number.
qint64 imp2fad::getNumCell(int row, int column) const
{
    const double v = getCellNum(row, column);
    return std::isfinite(v) && std::fabs(v) < 1e18 ? qint64(std::trunc(v)) : 0;
}

void imp2fad::startLog()
{
    lines.clear();
    const QString tmp = appContext().path(Folder::Tmp);
    // Without a configured temporary folder the one of the system is used. The name is fixed per
    // object, so each run uses the same path.
    clogfile = QDir(tmp.isEmpty() ? QDir::tempPath() : tmp).filePath(m_logName);
    m_log = std::make_unique<xlogfile>();
    m_log->cmode = QStringLiteral("HTM");
    m_log->starthtml(clogfile, m_title);
}

// The text is kept plain in lines and escaped for the HTML log. With no log open, it still reaches
// lines.
void imp2fad::addLog(const QString &text)
{
    lines << text;
    if (m_log)
        m_log->add(text.toHtmlEscaped() + QStringLiteral("</br>"));
}

// Takes markup as it is, without escaping; texts with names or cell contents belong in addLog.
void imp2fad::addHtml(const QString &html)
{
    lines << html;
    if (m_log)
        m_log->add(html);
}

void imp2fad::endLog(bool show)
{
    if (!m_log)
        return;
    // The log is ended before the file is shown, and the reset keeps the destructor from ending it
    // again.
    m_log->end();
    m_log.reset();
    if (show)
        prompter().showProtocolFile(clogfile);
}

// Fills curPKs and recognises one of two layouts by the headings in row 1. The layout found is
// remembered in lpkandfadinsinglefile, which later decides how setFadObj looks numbers up and
// whether an object file is needed.
bool importPKFadNr::readPKFile(const QString &file)
{
    curPKs.clear();
    if (!openXLSFile(file)) {
        MsgErr(QStringLiteral("Die Datei mit den PK- und FAD-Nummern konnte nicht geöffnet werden!"));
        return false;
    }
    int first = 0, pkCol = 0, fadCol = 0, altCol = 0, neuCol = 0;
    if (getCell(1, 4) == u"KORVA-FAD" && getCell(1, 9) == u"CIP-PK-Nummer") {
        lpkandfadinsinglefile = true;
        first = 2, pkCol = 9, fadCol = 4, altCol = 10, neuCol = 5;
    } else if (getCell(1, 3) == u"neue FAD-Nr.") {
        lpkandfadinsinglefile = false;
        // altCol and neuCol stay 0 in this layout: the object numbers come from the second file.
        first = 3, pkCol = 2, fadCol = 3;
    } else {
        closeXLSFile();
        MsgErr(QStringLiteral("Die Datei mit den PK- und FAD-Nummern hat nicht das erwartete Format!"));
        return false;
    }
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("PK-FAD-Übersetzungstabelle einlesen"), QString());
    int taken = 0;
    // The first row without a positive PK ends the table, so rows below a gap are not read. A row
    // that has a PK but no FAD number is merely skipped.
    for (int row = first;; ++row) {
        const qint64 pk = getNumCell(row, pkCol);
        if (pk <= 0)
            break;
        PKRow r;
        r.fadnr = getNumCell(row, fadCol);
        if (altCol) {
            r.objalt = getNumCell(row, altCol);
            r.objneu = getNumCell(row, neuCol);
        }
        if (r.fadnr <= 0)
            continue;
        // A number the vouchers cannot hold is not taken in part: the row is left out, named.
        if (r.fadnr > kMaxFadNr || r.objneu > kMaxObjNr) {
            m_notes << QStringLiteral("Zeile %1 der PK-Datei nicht übernommen: die FAD- oder Objektnummer "
                                      "ist zu lang (PK %2)")
                           .arg(row)
                           .arg(pk);
            continue;
        }
        // One PK may have several rows. In the single-file layout they differ by their old object
        // number; in the other layout more than one row makes the PK ambiguous, and setFadObj
        // refuses it.
        curPKs[pk].append(r);
        p.statusText(QString::number(++taken) + QStringLiteral(" Einträge eingelesen"));
    }
    closeXLSFile();
    p.statusClose();
    // A file with the right headings but no usable row counts as a failure.
    return taken > 0;
}

// The counterpart to readPKFile for the two-file layout: per PK, the pairs of old and new object
// number. Data starts in row 3 and ends at the first row without a positive PK.
bool importPKFadNr::readObjFile(const QString &file)
{
    curObj.clear();
    if (!openXLSFile(file)) {
        MsgErr(QStringLiteral("Die Datei mit den Objektnummern konnte nicht geöffnet werden!"));
        return false;
    }
    if (getCell(1, 2) != u"alte PK-Nr.") {
        closeXLSFile();
        MsgErr(QStringLiteral("Die Datei mit den Objektnummern hat nicht das erwartete Format!"));
        return false;
    }
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Objekt-Übersetzungstabelle einlesen"), QString());
    int taken = 0;
    for (int row = 3;; ++row) {
        const qint64 pk = getNumCell(row, 2);
        if (pk <= 0)
            break;
        const ObjRow r{getNumCell(row, 3), getNumCell(row, 4)};
        if (r.objalt <= 0 || r.objneu <= 0)
            continue;
        if (r.objneu > kMaxObjNr) {
            m_notes << QStringLiteral(
                           "Zeile %1 der Objektdatei nicht übernommen: die Objektnummer ist zu lang "
                           "(PK %2)")
                           .arg(row)
                           .arg(pk);
            continue;
        }
        curObj[pk].append(r);
        p.statusText(QString::number(++taken) + QStringLiteral(" Einträge eingelesen"));
    }
    closeXLSFile();
    p.statusClose();
    return taken > 0;
}

bool importPKFadNr::fadXlsToCursor(QString cPKFile, QString cObjFile)
{
    // Notes about rows left out are collected here because the log is opened only after the files
    // have been read; abgleichPKFad then copies them into it.
    m_notes.clear();
    if (cPKFile.trimmed().isEmpty())
        cPKFile =
            getFileExt(QString(), QString(), QStringLiteral("Wählen Sie die Datei mit den FAD-Nummern aus!"));
    if (cPKFile.isEmpty() || !readPKFile(cPKFile))
        return false;
    // The single file already holds the object numbers, so no second file is asked for.
    if (lpkandfadinsinglefile)
        return true;
    if (cObjFile.trimmed().isEmpty())
        cObjFile = getFileExt(QString(), QString(),
                              QStringLiteral("Wählen Sie die Datei mit den Objektnummern aus!"));
    return !cObjFile.isEmpty() && readObjFile(cObjFile);
}

bool importPKFadNr::readBBelegFad()
{
    curBFAD.clear();
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return lbbfad = false;
    const Value none{QDate()};
    // Children who left before 1 January of the current year are left out; one who left on that
    // day or later is still included.
    Params params{none, Value(QDate(appContext().today().year(), 1, 1))};
    // The placeholders are bound by position. The two dates stand first in the statement, then the
    // filter for b and then the one for k, so the calls must keep this order.
    QString filter = serverClientFilter(QStringLiteral("bbeleg"), params, QStringLiteral("b"));
    filter += serverClientFilter(QStringLiteral("kind"), params, QStringLiteral("k"));
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT b.bgnr, k.name, k.vorname, k.austrdat FROM ") +
                      tableRef(QStringLiteral("bbeleg")) + QStringLiteral(" b JOIN ") +
                      tableRef(QStringLiteral("kind")) +
                      QStringLiteral(" k ON k.kindnr = b.kindnr WHERE (b.bzfadnr > 0 OR b.abzfadnr > 0 OR "
                                     "b.wbzfadnr > 0) AND (k.austrdat IS NULL OR k.austrdat = ? OR "
                                     "k.austrdat >= ?)") +
                      filter + QStringLiteral(" ORDER BY b.bzfadnr, b.bzobjnr, b.kindnr, b.bgnr"),
                  params, r))
        return lbbfad = false;
    for (int i = 0; i < r.size(); ++i)
        curBFAD << Voucher{r.value(i, QStringLiteral("bgnr")).toInt(),
                           kindText(r.value(i, QStringLiteral("name")).toString(),
                                    r.value(i, QStringLiteral("vorname")).toString(),
                                    r.value(i, QStringLiteral("austrdat")).toDate())};
    // With no voucher found the result is false as well, which ends the run before a log is
    // started.
    return lbbfad = !curBFAD.isEmpty();
}

// Translates one pair of PK and object number into nfadnr and nobjnr, which are valid only after
// true; on false both are 0. The last successful and the last failed pair are remembered, so their
// results must be dropped when new tables are loaded.
bool importPKFadNr::setFadObj(qint64 nPKNr, qint64 nObjNr, const QString &cKindName)
{
    nfadnr = nobjnr = 0;
    if (nPKNr <= 0)
        return false;
    // The vouchers of one payer follow each other: the last result serves them all.
    if (lhaslast && nPKNr == nlastpknr && nObjNr == nlastpkobj) {
        nfadnr = nlastfadnr;
        nobjnr = nlastobjnr;
        return true;
    }
    // The same failing pair in a row is logged and counted once, not again for each voucher.
    if (lhasfailed && nPKNr == nfailedpknr && nObjNr == nfailedpkobj)
        return false;
    const QString who = QStringLiteral(" (Kind:") + cKindName + u')';
    const QList<PKRow> pks = curPKs.value(nPKNr);
    QString failure;
    if (lpkandfadinsinglefile) {
        // The first row with the matching old object number wins. For rows (old 1, new 11) and
        // (old 2, new 22), object 2 gives 22 and object 3 gives a failure.
        for (const PKRow &r : pks)
            if (r.objalt == nObjNr) {
                nfadnr = r.fadnr;
                nobjnr = r.objneu;
                break;
            }
        // 0 can serve as "not found" because readPKFile stores no row without a positive FAD
        // number.
        if (!nfadnr)
            failure =
                QStringLiteral("Keine Entsprechung für PK %1 und Objekt %2").arg(nPKNr).arg(nObjNr) + who;
    } else if (pks.isEmpty()) {
        failure = QStringLiteral("Keine Entsprechung für PK %1").arg(nPKNr) + who;
    } else if (pks.size() > 1) {
        // Without object numbers in the PK file nothing could choose between several FAD numbers,
        // so none is taken.
        failure = QStringLiteral("Keine eindeutige Zuordnung für PK %1").arg(nPKNr) + who;
    } else {
        QList<ObjRow> objs;
        for (const ObjRow &o : curObj.value(nPKNr))
            if (o.objalt == nObjNr)
                objs << o;
        // Exactly one match is required. Two rows for the same old object number are refused even
        // when their new numbers are equal.
        if (objs.isEmpty())
            failure =
                QStringLiteral("Keine Entsprechung für Objekt %1 der PK %2").arg(nObjNr).arg(nPKNr) + who;
        else if (objs.size() > 1)
            failure =
                QStringLiteral("Keine eindeutige Zuordnung für Objekt %1 der PK %2").arg(nObjNr).arg(nPKNr) +
                who;
        else {
            nfadnr = pks.first().fadnr;
            nobjnr = objs.first().objneu;
        }
    }
    if (!failure.isEmpty()) {
        addLog(failure);
        nfadnr = nobjnr = 0;
        nfailedpknr = nPKNr;
        nfailedpkobj = nObjNr;
        lhasfailed = true;
        ++nfailed;
        return false;
    }
    nlastpknr = nPKNr;
    nlastpkobj = nObjNr;
    nlastfadnr = nfadnr;
    nlastobjnr = nobjnr;
    lhaslast = true;
    // Counts looked-up pairs, not vouchers: ten vouchers in a row with the same pair add 1, but a
    // pair that returns after a different one is counted again.
    ++ndone;
    return true;
}

// Tries the three payer places independently, so a voucher can be stored with some places
// translated and others still under their PK. The address sets are updated according to whether
// the voucher was written.
bool importPKFadNr::translateVoucher(RowUnit &unit, const Voucher &v)
{
    ++nread;
    Imported<boBBeleg> bb;
    bb.in(unit).lpositionen = false;
    if (!bb.read(Value(v.bgnr))) {
        // Named in the protocol rather than in a message: the run holds its transaction open.
        ++nsavefail;
        addLog(QStringLiteral("Fehler beim Lesen der Belegnummer ") + QString::number(v.bgnr) +
               QStringLiteral(" Kind ") + v.kind);
        return false;
    }
    int changed = 0;
    QList<qint64> payers;
    for (const Slot &s : kSlots) {
        const qint64 pk = bb.ds.value(QLatin1String(s.fad)).toInt();
        const qint64 adr = bb.ds.value(QLatin1String(s.adr)).toInt();
        // An empty place has PK 0: setFadObj returns false and the address is neither translated
        // nor kept. A positive PK without a translation marks the address as kept.
        if (setFadObj(pk, bb.ds.value(QLatin1String(s.obj)).toInt(), v.kind)) {
            bb.ds.set(QLatin1String(s.fad), Value(nfadnr));
            bb.ds.set(QLatin1String(s.obj), Value(nobjnr));
            ++changed;
            payers << adr;
        } else if (pk > 0) {
            m_kept.insert(adr);
        }
    }
    // Nothing was translated, so nothing is written; this is no failure of the unit.
    if (!changed)
        return true;
    if (!unit.write(bb)) {
        ++nsavefail;
        // The old numbers remain on this voucher, so its addresses must keep theirs too, even if
        // other vouchers of the same payer were stored.
        m_kept.unite(QSet<qint64>(payers.begin(), payers.end()));
        addLog(QStringLiteral("Beleg %1 (Kind: %2) konnte nicht gespeichert werden: %3")
                   .arg(v.bgnr)
                   .arg(v.kind, bb.geterror().trimmed()));
        return false;
    }
    ++ndoneupd;
    // nupd counts places and ndoneupd vouchers: a voucher with two translated places adds 2 and 1.
    nupd += changed;
    m_reconciled.unite(QSet<qint64>(payers.begin(), payers.end()));
    return true;
}

bool importPKFadNr::abgleichPKFad(const QString &cPKFile, const QString &cObjFile)
{
    // Counters, remembered pairs and address sets are cleared so that a second call on the same
    // object does not work with results of the first.
    ndone = nupd = nread = ndoneupd = nfailed = nsavefail = 0;
    lhaslast = lhasfailed = false;
    m_reconciled.clear();
    m_kept.clear();
    // The vouchers are read only after the tables are complete; either failure ends here, before a
    // log or a run has been opened.
    if (!fadXlsToCursor(cPKFile, cObjFile) || !readBBelegFad()) {
        MsgErr(QStringLiteral("Es konnten keine Belege eingelesen werden!"));
        curPKs.clear();
        curObj.clear();
        return false;
    }
    startLog();
    for (const QString &note : std::as_const(m_notes))
        addLog(note);
    // The vouchers and the addresses they free are one run of the batch frame: a run cut
    // off leaves every voucher and address as it was, and the next run does it all.
    BatchRunSetup setup;
    setup.title = QStringLiteral("PK-Nummern durch Finanzadressen ersetzen");
    setup.table = QStringLiteral("bbeleg");
    BatchRun run(setup);
    if (!run.start()) {
        addLog(QStringLiteral("Die Belege können nicht geändert werden: ") + run.error());
        endLog();
        curPKs.clear();
        curObj.clear();
        curBFAD.clear();
        return false;
    }
    Prompter &p = prompter();
    p.statusOpen(setup.title, QString());
    const QString label =
        QStringLiteral("Belege von ") + QString::number(curBFAD.size()) + QStringLiteral(" verarbeitet");
    for (const Voucher &v : std::as_const(curBFAD)) {
        // The result is not used: a voucher that fails is logged and counted by translateVoucher,
        // and the loop goes on with the next.
        runUnit(run, [&](RowUnit &unit) { return translateVoucher(unit, v); });
        p.statusText(QString::number(nread) + u' ' + label);
    }
    p.statusClose();
    // Only the addresses whose every payer slot took a FAD number give up their old
    // external numbers: a payer still billed under a PK number keeps it.
    runUnit(run, [&](RowUnit &unit) {
        // An address that keeps its number does not undo the others.
        resetAdressFadNummern(unit);
        return true;
    });
    const bool stored = run.commit();
    // The summary follows the commit because a failed one changes the figures: with 40 vouchers
    // changed and 2 failed, it reports 0 changed and 42 not stored.
    if (!stored) {
        // Nothing of it was kept: no voucher counts as changed.
        nsavefail += ndoneupd;
        ndoneupd = nupd = 0;
        addLog(QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") + run.error());
    }
    addHtml(QStringLiteral("<br /><b>Zusammenfassung:</b>"));
    addLog(QString::number(ndone) + QStringLiteral(" PKs gefunden"));
    addLog(QString::number(nupd) + QStringLiteral(" PKs ersetzt"));
    addLog(QString::number(nread) + QStringLiteral(" Belege eingelesen"));
    addLog(QString::number(ndoneupd) + QStringLiteral(" Belege geändert"));
    addLog(QString::number(nfailed) + QStringLiteral(" PKs konnten nicht ersetzt werden"));
    if (nsavefail > 0)
        addLog(QString::number(nsavefail) + QStringLiteral(" Änderungen konnten nicht gespeichert werden"));
    endLog();
    // The tables are released at the end; the counters and lines stay for the caller.
    curPKs.clear();
    curObj.clear();
    curBFAD.clear();
    // True says that the run was stored. Single vouchers or addresses may still have failed, which
    // nsavefail tells.
    return stored;
}

bool importPKFadNr::resetAdressFadNummern(RowUnit &unit)
{
    QList<qint64> addresses;
    // One kept place outweighs any number of translated ones. With 5, 7 and 9 translated and 7
    // kept, only 5 and 9 are reset; 0 stands for no address.
    for (const qint64 a : std::as_const(m_reconciled))
        if (a > 0 && !m_kept.contains(a))
            addresses << a;
    // A QSet has no fixed order; sorting makes the updates and messages run by address number.
    std::sort(addresses.begin(), addresses.end());
    if (addresses.isEmpty())
        return true;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Velnar-DIDI"), QStringLiteral("FAD-Nummern bei Adressen zurücksetzen"));
    Connection *c = tableConnection(QStringLiteral("adressen"));
    bool ok = true;
    for (const qint64 a : std::as_const(addresses)) {
        // Three new values, then the address number, in the order of the placeholders. The filter
        // is built afterwards because its condition stands at the end of the statement.
        Params params{Value(qint64(0)), Value(QString()), Value(QString()), Value(a)};
        const QString filter = serverClientFilter(QStringLiteral("adressen"), params);
        if (!c ||
            !unit.execute(
                *c,
                QStringLiteral("UPDATE ") + tableRef(QStringLiteral("adressen")) +
                    QStringLiteral(" SET extadrnr = ?, extadrpar = ?, extadrid = ? WHERE adrnr = ?") + filter,
                params)) {
            // The loop goes on after a failure, so each address gets its own attempt and message.
            ok = false;
            ++nsavefail;
            addLog(QStringLiteral("Die FAD-Nummer der Adresse %1 konnte nicht zurückgesetzt werden: %2")
                       .arg(a)
                       .arg(c ? c->lastError() : QString()));
        }
    }
    p.statusClose();
    return ok;
}

// Writes the numbers from a note to the first payer place of the child's vouchers that have an
// address there. False means that there was no usable PK or no such voucher; once vouchers exist
// the result is true, and failed ones show only in nsavefail and lines.
bool importPKFadNr::importPKOBJNummern(RowUnit &unit, qint64 nKindNr, const QString &cPKObjNr)
{
    // Six characters for the PK, three for the object: "123456789" gives 123456 and 789, "12
    // 045" gives 12 and 45. The object may be 0, the PK may not.
    const qint64 pk = leadingNumber(cPKObjNr.left(6));
    const qint64 obj = leadingNumber(cPKObjNr.mid(6, 3));
    if (pk <= 0)
        return false;
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    Params params{Value(nKindNr)};
    const QString filter = serverClientFilter(QStringLiteral("bbeleg"), params);
    QueryResult r;
    if (!c ||
        !c->query(QStringLiteral("SELECT bgnr FROM ") + tableRef(QStringLiteral("bbeleg")) +
                      QStringLiteral(" WHERE kindnr = ? AND bznr > 0") + filter +
                      QStringLiteral(" ORDER BY bgnr"),
                  params, r) ||
        r.size() == 0)
        return false;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 bgnr = r.value(i, QStringLiteral("bgnr")).toInt();
        Imported<boBBeleg> bb;
        bb.in(unit).lpositionen = false;
        if (!bb.read(Value(bgnr))) {
            ++nsavefail;
            // Goes straight to lines, since this import opens no log; importPKausInfo shows them
            // in its closing message.
            lines << QStringLiteral("Beleg %1 konnte nicht gelesen werden").arg(bgnr);
            continue;
        }
        // A voucher that already carries the numbers stays as it is.
        if (bb.ds.value(QStringLiteral("bzfadnr")).toInt() == pk &&
            bb.ds.value(QStringLiteral("bzobjnr")).toInt() == obj)
            continue;
        bb.ds.set(QStringLiteral("bzfadnr"), Value(pk));
        bb.ds.set(QStringLiteral("bzobjnr"), Value(obj));
        if (!unit.write(bb)) {
            ++nsavefail;
            lines << QStringLiteral("Beleg %1 konnte nicht gespeichert werden: %2")
                         .arg(bgnr)
                         .arg(bb.geterror().trimmed());
        }
    }
    return true;
}

int importPKFadNr::importPKausInfo()
{
    nsavefail = 0;
    lines.clear();
    // The children's vouchers are one run of the batch frame: a run cut off changes none.
    BatchRunSetup setup;
    setup.title = QStringLiteral("PK und Objektnummer aus Info-Feld einlesen");
    setup.table = QStringLiteral("bbeleg");
    BatchRun run(setup);
    if (!run.start()) {
        // Counted as a failure so that convertInfoToPKObj, which looks only at nsavefail, returns
        // false.
        ++nsavefail;
        MsgErr(QStringLiteral("Die Belege können nicht geändert werden: ") + run.error());
        return 0;
    }
    Prompter &p = prompter();
    p.statusOpen(setup.title, QString());
    Connection *c = tableConnection(QStringLiteral("kind"));
    Params params{Value(QString())};
    const QString filter = serverClientFilter(QStringLiteral("kind"), params);
    QueryResult r;
    int handled = 0;
    // Only children with a filled note are read; the length is checked below, after trimming.
    if (c && c->query(QStringLiteral("SELECT kindnr, wlnotiz FROM ") + tableRef(QStringLiteral("kind")) +
                          QStringLiteral(" WHERE wlnotiz IS NOT NULL AND wlnotiz <> ?") + filter +
                          QStringLiteral(" ORDER BY kindnr"),
                      params, r))
        for (int i = 0; i < r.size(); ++i) {
            const QString note = r.value(i, QStringLiteral("wlnotiz")).toString().trimmed();
            const qint64 kindnr = r.value(i, QStringLiteral("kindnr")).toInt();
            // Each child's vouchers are a unit of the run.
            if (note.size() != 9 ||
                !runUnit(run, [&](RowUnit &unit) { return importPKOBJNummern(unit, kindnr, note); }))
                continue;
            p.statusText(QString::number(++handled) + QStringLiteral(" Einträge aktualisiert"));
        }
    p.statusClose();
    // After a failed commit the count goes back to 0, and the reason is put before the messages of
    // the single vouchers.
    if (!run.commit()) {
        // Nothing of it was kept.
        handled = 0;
        ++nsavefail;
        lines.prepend(QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") + run.error());
    }
    // The figure counts children, whereas the second part of the message counts failures.
    QString text = QString::number(handled) + QStringLiteral(" PKs und Objekts gesetzt");
    if (nsavefail > 0)
        text += QStringLiteral("\n\n") + QString::number(nsavefail) +
                QStringLiteral(" Belege konnten nicht geändert werden:\n") + lines.join(u'\n');
    MsgInfo(text);
    return handled;
}

// Runs the note import on a fresh object; the number of children handled is not passed on, only
// whether a failure was counted.
bool convertInfoToPKObj()
{
    importPKFadNr imp;
    imp.importPKausInfo();
    return imp.nsavefail == 0;
}

} // namespace kita
