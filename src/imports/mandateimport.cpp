/*
 * Reads direct debit mandates from a spreadsheet and stores their references for payers that are
 * already known. import prepares the helpers, the log and the batch run and picks the layout by
 * the configured fee procedure; the layout's method walks the rows and passes those it takes to
 * inUnit. From there the payers are found by finance address number or IBAN, and setMandat changes
 * their mandate or makes one. The methods share the current row nrow, the date dgueltigab, the
 * counters and the helper objects, which exist only while import runs.
 */
#include "imports/mandateimport.h"

#include "children/childbos.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "data/xibanvalidator.h"
#include "fees/fadnr.h"
#include "imports/importbase.h"
#include "io/batchrun.h"
#include "io/logfile.h"
#include "sepa/sepabatchmandate.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// The layouts that demand a signature date skip rows signed before this day; the day itself is
// accepted.
const QDate kEarliestSignature(2000, 1, 1);

// The first day of the current Didi year (1 September).
QDate yearStart()
{
    // On 31 August 2024 this is still 1 September 2023, a day later 1 September 2024.
    const QDate today = appContext().today();
    return QDate(today.month() >= 9 ? today.year() : today.year() - 1, 9, 1);
}

} // namespace

importSepaMandat::importSepaMandat() = default;

importSepaMandat::~importSepaMandat()
{
    // import ends and releases the log itself; this covers an object destroyed while its log is
    // still open.
    if (olog)
        olog->end();
}

void importSepaMandat::addLog(const QString &text)
{
    // lines keeps the plain text, while the log gets it escaped, so that a "<" or "&" in a name
    // does not break the HTML. Without an open log only lines is filled.
    lines << text;
    if (olog)
        olog->add(text.toHtmlEscaped() + QStringLiteral("</br>"));
}

void importSepaMandat::step(bool counts)
{
    QString label = QStringLiteral("Mandate eingelesen");
    // Counters at 0 get no line: 3 new and 2 existing mandates give the title and two lines below
    // it.
    if (counts) {
        if (ndonenew > 0)
            label += QStringLiteral("\n%1 Mandate neu angelegt").arg(ndonenew);
        if (ndoneupd > 0)
            label += QStringLiteral("\n%1 Mandatsreferenzen aktualisiert").arg(ndoneupd);
        if (ndoneexst > 0)
            label += QStringLiteral("\n%1 Mandate bereits vorhanden").arg(ndoneexst);
    }
    prompter().statusText(label);
}

bool importSepaMandat::headerFailed()
{
    // The result is always false, so that a layout method can report and refuse in one return
    // statement.
    MsgErr(QStringLiteral("Es wurde kein korrektes Format für die Mandatsdatei ermittelt!\n\nImport wird "
                          "abgebrochen."));
    return false;
}

bool importSepaMandat::import()
{
    cimpfilefail = QStringLiteral("Der Import wird abgebrochen!");
    if (!getDocument(cimpfile, cimppath, QStringLiteral("Excel-Dateien:XLS,XLSX"),
                     QStringLiteral("Importdatei auswählen")))
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Mandatsinformationen aus Excel-Tabelle einlesen"), QString());
    // The status window is already open at this point and has to be closed before the message.
    if (!openCalcDocument(cimpfile, 1)) {
        p.statusClose();
        MsgErr(error());
        return false;
    }
    ndone = ndonenew = ndoneupd = ndoneexst = nfailed = 0;
    lines.clear();
    m_perChild = opt::sepamandatjekind.value().toBool();
    // The methods for the rows use these helpers without checking them, so they may be called only
    // between here and the release at the end.
    oSM = std::make_unique<xsepamandat>();
    oSBM = std::make_unique<xsepabatchmandate>();
    oFADNR = createFadNr(opt::fadnrclass.value().toString());
    olog = std::make_unique<xlogfile>();
    olog->cmode = QStringLiteral("HTM");
    const QString tmp = appContext().path(Folder::Tmp);
    // Without a configured folder for temporary files, the system's own is used.
    clogfile = QDir(tmp.isEmpty() ? QDir::tempPath() : tmp).filePath(QStringLiteral("impsmand.htm"));
    olog->starthtml(clogfile, QStringLiteral("Protokoll zum Import der SEPA-Mandate:"));

    // Without payers no row is read, but the log is still completed with zero counts and shown.
    if (!oSBM->getbzcursor(yearStart(), false, true)) {
        addLog(QStringLiteral("Es konnten keine Beitragszahler ermittelt werden!"));
    } else {
        // The rows are one run of the batch frame, which starts at the first row (after the
        // layout was checked): a run cut off stores none of them.
        BatchRunSetup setup;
        setup.title = QStringLiteral("Import der SEPA-Mandate");
        setup.table = QStringLiteral("smandat");
        m_run = std::make_unique<BatchRun>(std::move(setup));
        // Cleared for each import, so that a start refused in an earlier call does not block this
        // one.
        m_runRefused = false;
        // Case and outer blanks do not matter. The first two procedures must match exactly, the
        // third may be part of a longer text, and anything else, an empty setting too, takes the
        // generic layout.
        const QString procedure = opt::beitragsverfahren.value().toString().trimmed().toUpper();
        // Stays false when no layout fits. Where two layouts are possible, the first returns false
        // before it touches a row, so the second can start afresh, and headerFailed reports only
        // when both have refused.
        bool read = false;
        if (procedure == u"KORVA")
            read = importKORVAMandate();
        else if (procedure == u"CIPKOM")
            read = importCIPKOMMandate() || importCipKomFadUndMandate() || headerFailed();
        else if (procedure.contains(QStringLiteral("NEWSYSTEM")))
            read = importNewSystemMandate();
        else
            read = importGenericMandate();
        // The run is not open when no row reached inUnit or its start was refused; there is
        // nothing to commit then. If the commit fails after 5 new and 2 changed mandates, nfailed
        // grows by 7 and both counters go back to 0.
        if (m_run->isOpen() && !m_run->commit()) {
            // Nothing of the rows is stored: what they counted as made or changed was not.
            nfailed += ndonenew + ndoneupd;
            ndonenew = ndoneupd = 0;
            addLog(QStringLiteral("Die Änderungen konnten nicht gespeichert werden: ") + m_run->error());
        }
        m_run.reset();
        // For a layout that did not fit, headerFailed has already told the user, so no count is
        // announced.
        if (read) {
            p.statusClose();
            MsgInfo(QString::number(ndone) + QStringLiteral(" Mandate eingelesen"));
        }
    }
    closeDocument();
    addLog(QString::number(ndone) + QStringLiteral(" Mandatssätze eingelesen"));
    addLog(QString::number(ndonenew) + QStringLiteral(" Mandate neu angelegt"));
    addLog(QString::number(ndoneupd) + QStringLiteral(" Mandatsreferenzen aktualisiert"));
    addLog(QString::number(ndoneexst) + QStringLiteral(" Mandate bereits vorhanden"));
    // 10 rows with 4 new, 1 changed and 3 existing mandates leave 2. A row can serve several
    // payers and raise the other counters more than once, so the difference can fall below zero;
    // it is logged only when positive.
    const int open = ndone - ndoneupd - ndonenew - ndoneexst;
    if (open > 0)
        addLog(QString::number(open) + QStringLiteral(" Mandate konnten nicht zugeordnet werden"));
    if (nfailed > 0)
        addLog(QString::number(nfailed) + QStringLiteral(" Änderungen konnten nicht gespeichert werden"));
    // The log is ended and released before its file is shown.
    olog->end();
    olog.reset();
    p.statusClose();
    p.showProtocolFile(clogfile);
    oSM.reset();
    oSBM.reset();
    oFADNR.reset();
    // True once the file was opened, even if its layout was refused or the commit failed; false
    // means that no file was chosen or it could not be opened.
    return true;
}

bool importSepaMandat::importKORVAMandate()
{
    if (getCell(1, 1) != u"Mandatsreferenz" || getCell(1, 4) != u"FAD")
        return headerFailed();
    // With "IBAN" heading column 7, the IBAN, the signature date and the end date are read from
    // columns 7, 10 and 12 instead of 6, 9 and 11. Columns 1, 3 and 4 stay where they are.
    const int shift = getCell(1, 7) == u"IBAN" ? 1 : 0;
    const QString creditor = sepaclientfield(QStringLiteral("sepaglid")).toString().trimmed();
    oFADNR->lautofadnr = true;
    const QDate today = appContext().today();
    for (nrow = 2; !getCell(nrow, 1).isEmpty(); ++nrow) {
        const QString ref = getCell(nrow, 1);
        const QString iban = getCell(nrow, 6 + shift);
        const QDate signed_ = getCellDate(nrow, 9 + shift);
        const QDate end = getCellDate(nrow, 11 + shift);
        // Column 3 must equal the client's own creditor value. An end date of today already counts
        // as ended, while a missing one means the mandate is open. Skipped rows are not in ndone
        // and so do not appear as unassigned later.
        if (iban.isEmpty() || getCell(nrow, 3) != creditor || !signed_.isValid() ||
            signed_ < kEarliestSignature || (end.isValid() && end <= today))
            continue;
        // Carries the signature date to updateMandat and newMandat, which do not get it as a
        // parameter.
        dgueltigab = signed_;
        ++ndone;
        inUnit([&](RowUnit &unit) { importMandatOfIBAN(unit, ref, iban, qint64(getCellNum(nrow, 4))); });
        step();
    }
    return true;
}

bool importSepaMandat::importCIPKOMMandate()
{
    // Refuses without a message, because import goes on to try the layout that has these headings
    // in other columns.
    if (getCell(1, 5) != u"mv_ref" || getCell(1, 2) != u"dr_stenr")
        return false;
    for (nrow = 2; !getCell(nrow, 2).isEmpty(); ++nrow) {
        // An empty cell in column 2 ends the loop; a cell that yields no number above 0, or a row
        // without a reference, is only skipped and not counted.
        const qint64 fad = digitsOf(getCell(nrow, 2)).toInt();
        const QString ref = getCell(nrow, 5);
        if (fad <= 0 || ref.isEmpty())
            continue;
        ++ndone;
        inUnit([&](RowUnit &unit) { importMandat(unit, fad, ref); });
        step(false);
    }
    return true;
}

bool importSepaMandat::importCipKomFadUndMandate()
{
    if (getCell(1, 2) != u"mv_ref" || getCell(1, 1) != u"dr_stenr" || getCell(1, 3) != u"iban")
        return false;
    oFADNR->lautofadnr = true;
    for (nrow = 2; !getCell(nrow, 2).isEmpty(); ++nrow) {
        // IBANs are often written in groups of four; the blanks go because the payers are searched
        // by the whole text.
        const QString iban = noBlanks(getCell(nrow, 3));
        if (iban.isEmpty())
            continue;
        ++ndone;
        inUnit([&](RowUnit &unit) {
            importMandatOfIBAN(unit, getCell(nrow, 2), iban, digitsOf(getCell(nrow, 1)).toLongLong());
        });
        step();
    }
    return true;
}

bool importSepaMandat::importNewSystemMandate()
{
    if (getCell(1, 3) != u"Mandatsreferenz" || getCell(1, 2) != u"Adressnr.")
        return headerFailed();
    oFADNR->lautofadnr = true;
    // setAdrBV reads the bank and the account holder from the current row by these two columns, so
    // they are set before the first row.
    nbanknamecol = 5;
    nkontoinhcol = 4;
    // A mandate that is found then counts as existing and keeps its reference; only missing
    // mandates are made.
    lupdatemandat = false;
    for (nrow = 2; !getCell(nrow, 3).isEmpty(); ++nrow) {
        const QString iban = getCell(nrow, 6);
        const QDate signed_ = getCellDate(nrow, 12);
        if (iban.isEmpty() || !signed_.isValid() || signed_ < kEarliestSignature)
            continue;
        dgueltigab = signed_;
        ++ndone;
        inUnit([&](RowUnit &unit) {
            importMandatAndBvOfFAD(unit, getCell(nrow, 3), iban, qint64(getCellNum(nrow, 2)));
        });
        step();
    }
    return true;
}

bool importSepaMandat::importGenericMandate()
{
    // The headings stand in row 2 here, so the mandates begin in row 3.
    if (getCell(2, 1) != u"Konto" || getCell(2, 4) != u"IBAN")
        return headerFailed();
    oFADNR->lautofadnr = true;
    lupdatemandat = false;
    for (nrow = 3; !getCell(nrow, 1).isEmpty(); ++nrow) {
        const QString iban = noBlanks(getCell(nrow, 4));
        if (iban.isEmpty())
            continue;
        const QDate signed_ = getCellDate(nrow, 7);
        if (signed_.isValid())
            dgueltigab = signed_;
        ++ndone;
        const qint64 fad = qint64(getCellNum(nrow, 1));
        inUnit([&](RowUnit &unit) {
            // The switch decides what identifies the payer. With it the IBAN finds the payer and
            // the number is checked; without it the number finds the payer and the IBAN is filled
            // in where the address has none.
            if (limportwithiban)
                importMandatOfIBAN(unit, getCell(nrow, 6), iban, fad);
            else
                importMandatAndBvOfFAD(unit, getCell(nrow, 6), iban, fad);
        });
        step();
    }
    return true;
}

void importSepaMandat::inUnit(const std::function<void(RowUnit &unit)> &write)
{
    // The rows are written only in the run of import().
    if (!m_run)
        return;
    BatchRun &run = *m_run;
    // The run starts with the first row that gets here. After a refused start the flag keeps later
    // rows from trying again and logging the same message; their writes are dropped.
    if (!run.isOpen() && !m_runRefused && !run.start()) {
        m_runRefused = true;
        addLog(QStringLiteral("Die Mandate können nicht gespeichert werden: ") + run.error());
    }
    if (!run.isOpen())
        return;
    // A write of the row that fails is named and changes nothing; what the row wrote
    // besides stands, as it would without the others.
    runUnit(run, [&](RowUnit &unit) {
        write(unit);
        return true;
    });
}

template <class F> void importSepaMandat::forEachPayer(F &&f)
{
    // Neighbouring entries of one payer are passed on once, or once for each child when m_perChild
    // is set. Address 7 with children 1 and 2, then address 9 with child 3, give two calls without
    // it and three with it. Only the entry before is compared, so entries of one payer have to
    // stand together.
    qint64 lastAdr = -1, lastKind = -1;
    // Taken as a copy, so that the loop keeps its entries whatever f does to oSBM.
    const auto rows = oSBM->curBVA;
    for (const auto &z : rows) {
        if (z.adrnr == lastAdr && (!m_perChild || z.kindnr == lastKind))
            continue;
        lastAdr = z.adrnr;
        lastKind = z.kindnr;
        f(z.smnr, z.adrnr, z.kindnr);
    }
}

void importSepaMandat::importMandat(RowUnit &unit, qint64 nFadnr, const QString &cMandref)
{
    // Has to come before forEachPayer, which walks the entries in oSBM->curBVA.
    if (oSBM->getbvoffad(nFadnr)) {
        forEachPayer([&](qint64 smnr, qint64 adrnr, qint64 kindnr) {
            setMandat(unit, smnr, adrnr, kindnr, cMandref);
        });
        return;
    }
    // An address alone does not tell the child, so the search by address serves only mandates that
    // are not kept for each child. It passes 0 for the mandate and the child.
    if (m_perChild)
        return;
    for (const qint64 adrnr : getAdrOfFAD(nFadnr))
        setMandat(unit, 0, adrnr, 0, cMandref);
}

void importSepaMandat::importMandatOfIBAN(RowUnit &unit, const QString &cMandref, const QString &cIban,
                                          qint64 nFadnr)
{
    // The IBAN finds the payer here, so the row's number is only compared or filled in; a
    // different number is logged or replaced and does not keep the mandate from being set.
    if (oSBM->getbvofiban(cIban)) {
        forEachPayer([&](qint64 smnr, qint64 adrnr, qint64 kindnr) {
            validateFadNr(unit, nFadnr, adrnr, kindnr);
            setMandat(unit, smnr, adrnr, kindnr, cMandref);
        });
        return;
    }
    if (m_perChild)
        return;
    for (const qint64 adrnr : getAdrOfIBAN(cIban)) {
        validateFadNr(unit, nFadnr, adrnr, 0);
        setMandat(unit, 0, adrnr, 0, cMandref);
    }
}

void importSepaMandat::importMandatAndBvOfFAD(RowUnit &unit, const QString &cMandref, const QString &cIban,
                                              qint64 nFadnr)
{
    // The number finds the payer here, and the IBAN is what may be missing. The result of setAdrBV
    // is not needed: an address that keeps its own IBAN still gets the mandate.
    if (oSBM->getbvoffad(nFadnr)) {
        forEachPayer([&](qint64 smnr, qint64 adrnr, qint64 kindnr) {
            setAdrBV(unit, adrnr, cIban);
            setMandat(unit, smnr, adrnr, kindnr, cMandref);
        });
        return;
    }
    if (m_perChild)
        return;
    for (const qint64 adrnr : getAdrOfFAD(nFadnr)) {
        setAdrBV(unit, adrnr, cIban);
        setMandat(unit, 0, adrnr, 0, cMandref);
    }
}

void importSepaMandat::setMandat(RowUnit &unit, qint64 nSmnr, qint64 nAdrnr, qint64 nKindnr,
                                 const QString &cMandref)
{
    // updateMandat returns false only when there is no mandate. A failed read or write returns
    // true as well, so that no second mandate is made beside the first.
    if (!updateMandat(unit, nSmnr, nAdrnr, nKindnr, cMandref))
        newMandat(unit, nAdrnr, nKindnr, cMandref);
}

bool importSepaMandat::updateMandat(RowUnit &unit, qint64 nSmnr, qint64 nAdrnr, qint64 nKindnr,
                                    const QString &cMandref)
{
    qint64 smnr = 0;
    // The mandate named by the payer's entry comes first. If it is not found, or nSmnr is 0 as in
    // the searches by address, the mandate is looked up by address and child.
    if (nSmnr > 0 && oSM->getmandat(nSmnr))
        smnr = nSmnr;
    else
        smnr = oSM->getmandatofadress(nAdrnr, nKindnr);
    if (smnr <= 0)
        return false;
    ImportedBo bo(oSM->boSMandat);
    if (!bo.read(smnr, true)) {
        // A mandate that was found but cannot be read is not replaced by a second one.
        ++nfailed;
        addLog(payerName(nAdrnr) + QStringLiteral(": Mandat %1 konnte nicht gelesen werden").arg(smnr));
        return true;
    }
    // An equal reference ends here too, so the mandate keeps its gueltigab even if the row has
    // another date.
    if (!lupdatemandat || bo.ds.value(QStringLiteral("referenz")).toString() == cMandref) {
        ++ndoneexst;
        return true;
    }
    bo.ds.set(QStringLiteral("referenz"), cMandref);
    if (dgueltigab.isValid())
        bo.ds.set(QStringLiteral("gueltigab"), dgueltigab);
    if (!unit.write(bo)) {
        ++nfailed;
        addLog(payerName(nAdrnr) +
               QStringLiteral(": Mandatsreferenz '%1' konnte nicht gespeichert werden. %2")
                   .arg(cMandref, bo.cerror.trimmed()));
        return true;
    }
    ++ndoneupd;
    return true;
}

bool importSepaMandat::newMandat(RowUnit &, qint64 nAdrnr, qint64 nKindnr, const QString &cMandref)
{
    // createmandat gets only the address and the child as arguments, so the reference and the date
    // are handed over in members and must be set first. cerr is emptied so that the text logged
    // below does not come from an earlier payer.
    oSM->cextmandatsreferenz = cMandref;
    // Layouts without a signature date leave dgueltigab invalid; the mandate then counts from
    // today.
    oSM->dmandategueltigab = dgueltigab.isValid() ? dgueltigab : appContext().today();
    oSM->cerr.clear();
    if (oSM->createmandat(nAdrnr, nKindnr) > 0) {
        ++ndonenew;
        return true;
    }
    ++nfailed;
    const QString name = oSM->cname.trimmed().isEmpty() ? payerName(nAdrnr) : oSM->cname.trimmed();
    addLog(name + QStringLiteral(": ") + oSM->geterror());
    return false;
}

void importSepaMandat::validateFadNr(RowUnit &, qint64 nFadnr, qint64 nAdrnr, qint64 nKindnr)
{
    if (nFadnr <= 0)
        return;
    // With 501 in the row, a stored 501 changes nothing, a stored 400 is only logged unless
    // lresetfadnr allows replacing it, and a missing number is stored if lsetfadnr is set. Failed
    // writes raise nfailed, a mere difference does not.
    const qint64 old = oFADNR->getfadnr(nAdrnr, nKindnr);
    const QString name = payerName(nAdrnr);
    if (old > 0 && old != nFadnr) {
        if (!lresetfadnr) {
            addLog(QStringLiteral("Abweichende FAD-NR '%1' und '%2' (Import) bei %3")
                       .arg(old)
                       .arg(nFadnr)
                       .arg(name));
        } else if (oFADNR->setfadnr(nAdrnr, nKindnr, nFadnr, true)) {
            addLog(QStringLiteral("FAD-NR '%1' (alt: '%2') geändert für %3").arg(nFadnr).arg(old).arg(name));
        } else {
            ++nfailed;
            addLog(
                QStringLiteral("FAD-NR '%1' konnte nicht gespeichert werden für %2").arg(nFadnr).arg(name));
        }
    } else if (old <= 0 && lsetfadnr) {
        if (oFADNR->setfadnr(nAdrnr, nKindnr, nFadnr)) {
            addLog(QStringLiteral("FAD-NR '%1' gesetzt für %2").arg(nFadnr).arg(name));
        } else {
            ++nfailed;
            addLog(
                QStringLiteral("FAD-NR '%1' konnte nicht gespeichert werden für %2").arg(nFadnr).arg(name));
        }
    }
}

bool importSepaMandat::setAdrBV(RowUnit &unit, qint64 nAdrnr, const QString &cIban)
{
    Imported<boadresse> a;
    if (!a.read(nAdrnr))
        return false;
    // Bank details are filled in, not replaced: an address that has an IBAN is left as it is, and
    // the false returned here is not counted as a failure.
    if (!a.ds.value(QStringLiteral("iban")).toString().trimmed().isEmpty())
        return false;
    // Declared outside the condition below because its cbankname also serves as the bank's name
    // when the row has none.
    xIBANValidator v;
    a.ds.set(QStringLiteral("iban"), cIban);
    // A stored BIC is kept, and one is looked up only for a German IBAN; if none is found the
    // field stays empty.
    if (a.ds.value(QStringLiteral("bic")).toString().trimmed().isEmpty() &&
        xIBANValidator::germanIBAN(cIban)) {
        const QString bic = v.getBICOfIBAN(cIban);
        if (!bic.isEmpty())
            a.ds.set(QStringLiteral("bic"), bic);
    }
    // Read from the row the layout's loop stands on, so this method works only from within that
    // loop.
    const QString bank = getCell(nrow, nbanknamecol);
    a.ds.set(QStringLiteral("bankname"), bank.isEmpty() ? v.cbankname : bank);
    a.ds.set(QStringLiteral("kontoinh"), getCell(nrow, nkontoinhcol));
    if (!unit.write(a)) {
        ++nfailed;
        addLog(payerName(nAdrnr) + QStringLiteral(": Bankverbindung konnte nicht gespeichert werden. ") +
               a.cerror.trimmed());
        return false;
    }
    return true;
}

namespace {

QList<qint64> addressesWhere(const QString &condition, const Value &value)
{
    // A missing connection and a failed query both return the empty list, which callers cannot
    // tell from no match.
    QList<qint64> out;
    Connection *c = tableConnection(QStringLiteral("adressen"));
    if (!c)
        return out;
    // The value belongs to the placeholder in condition, which comes first in the statement, so it
    // has to be first in the list before serverClientFilter gets it. condition itself becomes part
    // of the SQL text, so callers pass fixed text and hand over the data as value.
    Params params{value};
    const QString filter = serverClientFilter(QStringLiteral("adressen"), params);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT adrnr FROM ") + tableRef(QStringLiteral("adressen")) +
                      QStringLiteral(" WHERE ") + condition + filter + QStringLiteral(" ORDER BY adrnr"),
                  params, r))
        return out;
    for (int i = 0; i < r.size(); ++i)
        out << r.value(i, QStringLiteral("adrnr")).toInt();
    return out;
}

} // namespace

QList<qint64> importSepaMandat::getAdrOfFAD(qint64 nFadnr, const QString &cIban)
{
    // Without this, a row with number 0 would match the addresses whose extadrnr is 0.
    if (nFadnr <= 0)
        return {};
    QList<qint64> out = addressesWhere(QStringLiteral("extadrnr = ?"), Value(nFadnr));
    if (cIban.trimmed().isEmpty())
        return out;
    // With an IBAN given, only addresses found both ways remain: 3, 5 and 8 by number and 5 and 9
    // by IBAN leave 5.
    const QList<qint64> byIban = getAdrOfIBAN(cIban);
    out.removeIf([&](qint64 a) { return !byIban.contains(a); });
    return out;
}

QList<qint64> importSepaMandat::getAdrOfIBAN(const QString &cIban)
{
    // An empty IBAN would otherwise match the addresses whose iban field is blank.
    if (cIban.trimmed().isEmpty())
        return {};
    return addressesWhere(QStringLiteral("TRIM(iban) = ?"), Value(cIban.trimmed()));
}

QString importSepaMandat::payerName(qint64 adrnr) const
{
    boadresse a;
    // An address that cannot be read is named by its number, such as "812", so that the log line
    // still points to a payer.
    if (!a.read(adrnr))
        return QString::number(adrnr);
    QStringList parts;
    // Empty parts are left out, so a payer without a title gets no leading blank.
    for (const char *f : {"titel", "vorname", "name"}) {
        const QString s = a.ds.value(QLatin1String(f)).toString().trimmed();
        if (!s.isEmpty())
            parts << s;
    }
    return parts.join(u' ');
}

} // namespace kita
