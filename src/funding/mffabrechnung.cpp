/*
 * Runs the settlement for one reference date and puts its result into a workbook.
 * getabrechnungsdaten opens an HTML protocol, then works through the bookings child by child, the
 * staff and the facility data, and these steps report gaps to that protocol through oLog. The
 * bookings step turns a child's month values into a cell of akb and a line of curKMFF, so the
 * municipalities must be loaded and akb sized before the first child is saved. The export is a
 * separate pass that copies a template and fills it from er, so getabrechnungsdaten has to run
 * with facility data before it. m_unread marks a failed read of municipalities or month data and
 * keeps the run from also reporting that no children were found.
 */
#include "funding/mffabrechnung.h"

#include "data/datareader.h"
#include "funding/abrechnungsdaten12.h"
#include "funding/mffdaten.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "io/logfile.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kompaktbelegung.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/precisemoney.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

namespace {

// Serves twice: with ".xlsx" it is the template's file name in the program folder, and it is the
// prefix of the exported file. The year in it is part of the name and does not follow nabryear.
const QString kTemplate = QStringLiteral("mff_differenzfoerderungsantrag_2021");

// Reads from the first row without checking that there is one, so callers ask for
// ReadOutcome::Rows first.
QString trimmed(const QueryResult &r, const char *field)
{
    return r.value(0, QString::fromLatin1(field)).toString().trimmed();
}

// The outer trim removes the separating space when one side is empty, so joined("", "Ort") gives
// "Ort" and two empty parts give an empty string that the completeness checks can detect.
QString joined(const QString &a, const QString &b)
{
    return (a + u' ' + b).trimmed();
}

} // namespace

// The reference date defaults to 1 September of the current calendar year, also when today is
// earlier in that year. Callers overwrite the public inputs before the run.
bomffabrechnung::bomffabrechnung()
    : dstichtag(QDate(appContext().today().year(), 9, 1)), dantragdatum(appContext().today()),
      boAbrD(std::make_unique<boabrechnungsdaten>()), oLog(std::make_unique<xlogfile>())
{
}

// Defined here because the header only forward declares the types held by the two unique_ptr
// members, and deleting them needs the complete types.
bomffabrechnung::~bomffabrechnung() = default;

// Only the digits of the facility number go into the name, which keeps out characters such as a
// slash that a file name cannot hold. "12/345" on 1 September 2021 at 08:05 ends in
// "_12345_010920210805.xlsx". The time stops at minutes, so two exports can ask for the same name;
// kopievorlage resolves that.
QString bomffabrechnung::exportfilename(const QString &einrnummer, const QDateTime &now)
{
    QString digits;
    for (QChar c : einrnummer)
        if (c.isDigit())
            digits += c;
    return kTemplate + u'_' + digits + u'_' + now.toString(QStringLiteral("ddMMyyyyHHmm")) +
           QStringLiteral(".xlsx");
}

// Clears counters and flag first, so that the same object can run again. The summary is written
// only after usable bookings, and the facility data are read only if the staff read did not stop
// the run. The result comes from the protocol's error state alone; warnings do not make it false.
bool bomffabrechnung::getabrechnungsdaten(bool lohneeinrichtungsdaten)
{
    oLog->cmode = QStringLiteral("HTML");
    clogfile = validatePath(appContext().path(Folder::Tmp)) + protokolldatei();
    // Removes the protocol of an earlier run, which has the same name, before the new one is
    // started.
    QFile::remove(nativePath(clogfile));
    oLog->starthtml(clogfile, QStringLiteral("Informationen zu den ermittelten Daten"));
    nkierror = nkinder = nokkinder = 0;
    m_unread = false;
    nfoerderkinder = nkrippenkinder = nhortkinder = ndrittkinder = 0;
    // September is the first month of the Didi year.
    nabrmonat = dstichtag.isValid() ? (dstichtag.month() + 3) % 12 + 1 : 1;
    if (getbuchungsdaten()) {
        addzusammenfassung();
        if (getpersonaldaten() && !lohneeinrichtungsdaten)
            geteinrichtungsdaten();
    } else if (!m_unread) {
        oLog->adderror(QStringLiteral(
            "<p>Es konnten keine aktiven Kinder und zugehörigen Belegungen ermittelt werden.</p>"));
    }
    oLog->closelog();
    return !oLog->iserror();
}

QString bomffabrechnung::protokolldatei() const
{
    return QStringLiteral("mffabr.htm");
}

void bomffabrechnung::addzusammenfassung()
{
    oLog->add(QStringLiteral("<br><p><b>Es wurden ") + QString::number(nfoerderkinder) +
              QStringLiteral(" Kinder zur Differenzförderung ermittelt.</b><br>") +
              QString::number(nkrippenkinder) + QStringLiteral(" Krippenkinder<br>") +
              QString::number(nhortkinder) + QStringLiteral(" Hortkinder.<br>") +
              QString::number(ndrittkinder) + QStringLiteral(" Kinder haben eine Drittkindermäßigung.</p>"));
}

// Account holder, bank code and account number are not required here. An override can ask for
// other fields, and geteinrichtungsdaten uses whichever version the object has.
bool bomffabrechnung::bankvollstaendig() const
{
    return !er.bankname.isEmpty() && !er.iban.isEmpty() && !er.bic.isEmpty();
}

int bomffabrechnung::kbcount(int row, int t) const
{
    // Row 0 passes this test but stays zero, because savebelegungssatz counts from row 1 on.
    if (row < 0 || size_t(row) >= akb.size() || t < 1 || t > 9)
        return 0;
    return akb[size_t(row)][size_t(t)];
}

// Sets the reader's filters, loads the rows and processes them as groups, one group per child. A
// child is saved when the next child number appears, so rows of one child must be adjacent;
// otherwise that child would be started and counted again.
bool bomffabrechnung::getbuchungsdaten()
{
    StatusControl &status = statusControl();
    status.showstatus(QStringLiteral("Betreuungsdaten auswerten"));
    bobelegungsdaten &bd = *boAbrD->bd;
    bokindbelegung &kb = bd.kb();
    kb.lbaykibigzeitkat = true;
    kb.lexcludeferienbuchungen = true;
    // Short-time bookings are left out from nabryear 2011 on; for 2010 and earlier they take part.
    kb.lexcludekurzzeitbuchungen = nabryear > 2010;
    kb.setbuchungsjahr(nabryear);
    QList<KbSatz> rows;
    const bool read = kb.readbuchungsdaten(0, rows, QStringLiteral("curKB")) && !rows.isEmpty();
    if (!read) {
        // The original text lacked the "<" of its closing tag.
        oLog->adderror(QStringLiteral("<p>Keine Buchungen für den Abrechungszeitraum vorhanden.</p>"));
    } else if (getgemeindedaten()) {
        resetkbarray();
        initprotokoll();
        // -1 means that no child has been started, which makes the first call of finish return
        // without saving anything.
        qint64 current = -1;
        int count = 0;
        const auto finish = [&] {
            if (current < 0)
                return;
            // Has to come before savebelegungssatz, which reads the month values of the child just
            // completed.
            kb.finishbuchungsdaten();
            ++count;
            if (count % 10 == 0)
                status.showstatus(QString::number(count) + QStringLiteral(" Betreuungssätze ermittelt"));
            savebelegungssatz();
        };
        for (const KbSatz &row : std::as_const(rows)) {
            // The old child is closed before initbuchungsdaten starts the new one, since both use
            // the same kb object.
            if (row.kindnr != current) {
                finish();
                current = row.kindnr;
                kb.initbuchungsdaten(row);
            }
            // A row without a booking still starts its child, so that child also reaches
            // savebelegungssatz.
            if (row.hasBooking)
                kb.addbuchung(row);
        }
        // The last child has no following row that would trigger its saving.
        finish();
    }
    // Replaces the count that akb was sized with. Bounds checks therefore rely on m_kbrows or
    // akb.size(), not on ngemcount.
    ngemcount = boAbrD->ngemregcount;
    status.closestatus();
    // Counts of children whose month data could not be read are no counts to sum up.
    return nkinder > 0 && !m_unread;
}

// Returns true only with 1 to 50 municipalities. The rejecting branches leave the count at 0,
// which stops the caller before it saves a child. Incomplete municipality data give only a
// warning, and the run goes on.
bool bomffabrechnung::getgemeindedaten()
{
    boabrechnungsdaten &a = *boAbrD;
    {
        ReadFailuresToldByCaller told;
        a.getgemeindedaten(false);
    }
    // Tested before the count, so that a failed read is not reported as an empty list.
    if (a.lgemeindenunread) {
        m_unread = true;
        oLog->adderror(QStringLiteral("<p>Die Gemeinden konnten nicht gelesen werden.</p>"));
        a.ngemcount = 0;
    } else if (a.ngemcount == 0) {
        oLog->adderror(QStringLiteral("<p>Es konnten keine Gemeinden ermittelt werden.</p>"));
    } else if (a.ngemcount > 50) {
        oLog->adderror(QStringLiteral("<p>Es wurden mehr als 50 Gemeinden ermittelt.<br>") +
                       QStringLiteral("Derzeit können nur maximal 50 Gemeinden verarbeitet werden!</p>"));
        a.ngemcount = 0;
    } else if (!a.cerr.isEmpty()) {
        oLog->addwarning(
            QStringLiteral("<p>&nbsp;<br><span class=\"red\">") +
            QStringLiteral("<b>Die Angaben zu den Gemeinden sind unvollständig!</b></span><br>") +
            QStringLiteral("Überprüfen Sie folgende Punkte. Im Menü 'Verwaltung' unter ") +
            QStringLiteral("'Stammdaten->Gemeinden' können Sie die fehlenden Angaben ergänzen.") +
            QStringLiteral("<br>&nbsp;</p>") + a.cerr);
    }
    ngemcount = a.ngemcount;
    return ngemcount > 0;
}

// Each municipality takes five rows, one per weighting category, after a first block of five for
// children without funding. With 2 municipalities there are (2 + 1) * 5 = 15 usable rows; the
// extra element lets rows be numbered from 1. Needs ngemcount from getgemeindedaten.
void bomffabrechnung::resetkbarray()
{
    m_kbrows = (ngemcount + 1) * 5;
    akb.assign(size_t(m_kbrows) + 1, {});
}

void bomffabrechnung::initprotokoll()
{
    curKMFF.clear();
}

// Adds one line per counted child; gemnr is the municipality index, or 0 for a child without
// funding. The amount keeps its default when either category is not positive.
void bomffabrechnung::addtoprotokoll(int gemnr, const QString &gemname, const QString &kindname, int gewkat,
                                     int kibigkat, int zeitkat)
{
    Protokollzeile z;
    z.gemnr = gemnr;
    z.gemname = gemname.left(50);
    z.kindname = kindname.left(50);
    z.gewkat = gewkat;
    z.kibigkat = kibigkat;
    z.zeitkat = zeitkat;
    if (zeitkat > 0 && gewkat > 0) {
        const bobuchungsfaktoren &f = *boAbrD->obf;
        // The two factors are multiplied first and applied to the base value as PreciseMoney; only
        // the end result goes through toMoney(4). With a base value of 1000 and factors 2 and 1.5
        // the line holds 3000.
        const double factor = f.getgewfaktor(gewkat, nbehindertfaktor) * f.getzeitfaktor(zeitkat);
        z.foerdbet = (PreciseMoney::fromMoney(nbasiswert) * factor).toMoney(4);
    }
    curKMFF << z;
}

// Takes the finished child's values for the month nabrmonat, assigns the child to a cell of akb
// and collects what is wrong with it. A child can be counted and still be listed with errors,
// because the messages of kb are reported independently of the counting.
void bomffabrechnung::savebelegungssatz()
{
    const boextkindbelegung &kb = boAbrD->bd->kb();
    const size_t m = size_t(nabrmonat);
    // Gives an empty or zero value when an array is too short for the month, so the checks below
    // treat it like missing data.
    const auto at = [m](const auto &v) { return m < v.size() ? v[m] : decltype(v[0]){}; };
    // An empty funding mark means the child is not part of this month: it is neither counted nor
    // reported.
    const QString f = at(kb.afoerd).trimmed();
    if (f.isEmpty())
        return;
    ++nkinder;
    const qint64 gem = at(kb.agem);
    const int w = at(kb.agf);
    // Empty or non-numeric text converts to 0, so the category is then 1.
    const int k = int(at(kb.agfkibig).trimmed().toInt()) + 1;
    const int t = kb.getmonatszeitkat(nabrmonat);
    const QString name = kb.ckindname.trimmed();
    QString note;
    bool counted = false;
    const auto count = [&](int row) {
        if (row >= 1 && row <= m_kbrows && t >= 1 && t <= 9)
            ++akb[size_t(row)][size_t(t)];
        ++nokkinder;
        counted = true;
    };
    // "N" marks a child without funding. It goes into rows 1 to 5 under its weighting category and
    // does not raise nfoerderkinder, but a municipality and a valid booking time are still
    // required.
    if (gem > 0 && t > 0 && f == u"N") {
        addtoprotokoll(0, QStringLiteral("ohne Förderung"), name, w, k, t);
        count(w);
    } else if (gem > 0 && t > 0) {
        const int i = boAbrD->getgemeindeidx(gem);
        if (i > 0) {
            const int row = boAbrD->getgemrowbyidx(i);
            addtoprotokoll(i, row > 0 ? boAbrD->agem[size_t(row)][2].toString() : QString(), name, w, k, t);
            // Index 1 with weighting category 3 is row 1 * 5 + 3 = 8. Index 0 is never used here,
            // as its rows belong to the children without funding.
            count(i * 5 + w);
            ++nfoerderkinder;
        } else {
            note = QStringLiteral("Fehler in Gemeindeangabe<br>");
        }
    } else if (gem > 0 || t == 0) {
        note = QStringLiteral("Keine gültige Betreuungsbuchung zum Stichtag angegeben<br>");
    } else {
        note = QStringLiteral("Keine Gemeinde angegeben<br>");
    }
    if (counted) {
        // These counts cover each counted child, those under "N" included.
        const int area = at(kb.aber);
        nkrippenkinder += area == 2;
        nhortkinder += area == 3;
        // The reduction is a month datum of the funding formula kept for the child.
        const int year = nabrmonat <= 4 ? nabryear : nabryear + 1;
        const int month = (nabrmonat + 7) % 12 + 1;
        boKindMFF km;
        ReadOutcome stored;
        {
            // The protocol tells a failure, once, as what it means for the settlement.
            ReadFailuresToldByCaller told;
            stored = km.readmonat(kb.nkindnr, year, month);
        }
        // m_unread limits the message to the first failure; without it each further child could
        // repeat it. The run still continues, so that the other children's messages reach the
        // protocol.
        if (stored == ReadOutcome::Failed && !m_unread) {
            m_unread = true;
            oLog->adderror(QStringLiteral(
                "<p>Die Monatsdaten der Kinder zur Förderformel konnten nicht gelesen werden.</p>"));
        } else if (stored == ReadOutcome::Rows && km.ds.value(QStringLiteral("geschword")).toInt() == 3) {
            ++ndrittkinder;
        }
    }
    const QString err = kb.cerr.trimmed();
    if (err.isEmpty() && note.isEmpty())
        return;
    // The introduction is written once, before the first child listed, so nkierror must be raised
    // after this test.
    if (nkierror == 0)
        oLog->add(QStringLiteral("<p><span class=\"red\"><b>Die Betreuungsangaben sind möglicherweise "
                                 "unvollständig!</b></span><br>") +
                  QStringLiteral(
                      "Überprüfen Sie folgende Daten, bevor Sie die Abrechnung durchführen:<br>&nbsp;</p>"));
    ++nkierror;
    oLog->add(QStringLiteral("<p><b>Kind: ") + name + QStringLiteral("</b></p>"));
    if (!err.isEmpty())
        oLog->adderror(err);
    if (!note.isEmpty())
        oLog->addwarning(note);
}

// Only a failed read returns false. Having no staff is written as an error but lets the run go on,
// so the user sees gaps in the facility data in the same protocol.
bool bomffabrechnung::getpersonaldaten()
{
    boanstellungsdaten &ad = *boAbrD->ad;
    {
        // The protocol tells a failure, once, as what it means for the settlement.
        ReadFailuresToldByCaller told;
        ad.getkitajahrpersonal(nabryear);
    }
    if (ad.lpersonalunread) {
        oLog->adderror(QStringLiteral("<p>Die Angaben zum Personal konnten nicht gelesen werden.</p>"));
        return false;
    }
    if (ad.nperscount > 0)
        return true;
    oLog->adderror(
        QStringLiteral("<p>&nbsp;<br><span class=\"red\"><b>Es konnten keine Angaben zum Personal ermittelt "
                       "werden!</b></span><br>") +
        QStringLiteral(
            "Überprüfen Sie unter 'Verwaltung->Mitarbeiter', ob Sie alle Fach- und Ergänzungskräfte ") +
        QStringLiteral(
            "richtig angelegt haben. Überprüfen Sie insbesondere das Eintritts- und Austrittsdatum "
            "sowie die angelegten Anstellungen.<br>&nbsp;</p>"));
    return true;
}

// Fills er from the client's record, the chosen bank account and the run's inputs, then gathers
// the gaps into one message. A missing record leaves its fields empty, so it shows up as missing
// entries.
void bomffabrechnung::geteinrichtungsdaten()
{
    er = MffEinrichtung();
    QueryResult m;
    ReadOutcome facility, bank = ReadOutcome::None;
    QueryResult b;
    {
        // The protocol tells a failure, once, as what it means for the settlement.
        ReadFailuresToldByCaller told;
        facility = readDataRows(
            QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
            QStringLiteral("s.trname, s.trname2, s.trstrasse, s.trplz, s.trort, s.trvertr, s.transprech, "
                           "s.trtelefon, s.trfax, s.tremail, s.name, s.name2, s.strasse, s.plz, s.ort, "
                           "s.ansprechp, s.einrnummer"),
            QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(), m);
        // Without a bank number the outcome stays None, and the bank data are later reported as
        // incomplete. After a failed facility read the second query is skipped, as the method
        // returns anyway.
        if (facility != ReadOutcome::Failed && nbanknr != 0)
            bank = readDataRows(QStringLiteral("xb"), QStringLiteral("%s\\sysmba b"),
                                QStringLiteral("b.name, b.bic, b.iban, b.kontoinh, b.blz, b.kontonr"),
                                QStringLiteral("b.banknr = ?"), {Value(nbanknr)}, QString(), b);
    }
    // Data not read are none the protocol may name as missing, nor a header of the files.
    if (facility == ReadOutcome::Failed || bank == ReadOutcome::Failed) {
        oLog->adderror(
            facility == ReadOutcome::Failed
                ? QStringLiteral("<p>Die Angaben zur Einrichtung konnten nicht gelesen werden.</p>")
                : QStringLiteral("<p>Die Bankverbindung der Einrichtung konnte nicht gelesen "
                                 "werden.</p>"));
        return;
    }
    if (facility == ReadOutcome::Rows) {
        er.trname = joined(trimmed(m, "trname"), trimmed(m, "trname2"));
        er.trstrasse = trimmed(m, "trstrasse");
        er.trplz = trimmed(m, "trplz");
        er.trort = trimmed(m, "trort");
        er.trvertr = trimmed(m, "trvertr");
        er.transprech = trimmed(m, "transprech");
        er.trtelefon = trimmed(m, "trtelefon");
        er.trfax = trimmed(m, "trfax");
        er.tremail = trimmed(m, "tremail");
        er.name = joined(trimmed(m, "name"), trimmed(m, "name2"));
        er.strasse = trimmed(m, "strasse");
        er.plz = trimmed(m, "plz");
        er.ort = trimmed(m, "ort");
        er.leitung = trimmed(m, "ansprechp");
        er.einrnummer = trimmed(m, "einrnummer");
    }
    if (bank == ReadOutcome::Rows) {
        er.bankname = trimmed(b, "name");
        er.bic = trimmed(b, "bic");
        er.iban = trimmed(b, "iban");
        er.kontoinh = trimmed(b, "kontoinh");
        er.blz = trimmed(b, "blz");
        er.kontonr = trimmed(b, "kontonr");
        // An account without a named holder gets the facility's name, which is why the facility
        // block has to come first.
        if (er.kontoinh.isEmpty())
            er.kontoinh = er.name;
    }
    er.basisw = nbasiswert.toDouble();
    er.behindfakt = nbehindertfaktor;
    er.stichtag = DateToC(dstichtag);
    er.antragdatum = DateToC(dantragdatum);
    // For nabryear 2021 this gives "2021/2022".
    er.kigajahr = QString::number(nabryear) + u'/' + QString::number(nabryear + 1);
    er.abrmonate = nabrmonate;
    er.fixplaetze = cfixplaetze.trimmed().toDouble();

    QString missing;
    // Collects the texts instead of stopping at the first gap. They are plain char literals with
    // umlauts, hence the conversion from UTF-8.
    const auto need = [&](bool ok, const char *text) {
        if (!ok)
            missing += QString::fromUtf8(text);
    };
    need(!er.trname.isEmpty(), "Kein Name des Trägers angegeben.<br>");
    need(!er.trstrasse.isEmpty() && !er.trplz.isEmpty() && !er.trort.isEmpty(),
         "Die Adresse des Trägers ist unvollständig.<br>");
    need(!er.trvertr.isEmpty(), "Der/die Verantwortliche des Trägers fehlt.<br>");
    need(!er.transprech.isEmpty(), "Der/die Ansprechpartner/in des Trägers fehlt.<br>");
    need(!er.trtelefon.isEmpty(), "Die Telefonnummer des Trägers fehlt.<br>");
    need(!er.name.isEmpty(), "Kein Name der Einrichtung angegeben.<br>");
    need(!er.strasse.isEmpty() && !er.plz.isEmpty() && !er.ort.isEmpty(),
         "Die Adresse der Einrichtung ist unvollständig.<br>");
    need(!er.leitung.isEmpty(), "Der/die Ansprechpartner/in der Einrichtung fehlt.<br>");
    need(!er.einrnummer.isEmpty(), "Keine Einrichtungsnummer angegeben.<br>");
    need(bankvollstaendig(), "Die Angaben zur Bankverbindung sind unvollständig.<br>");
    if (!missing.isEmpty())
        oLog->adderror(
            QStringLiteral("<p>&nbsp;<br><span class=\"red\"><b>Die Angaben zur Einrichtung sind "
                           "unvollständig!</b></span><br>") +
            QStringLiteral("Überprüfen Sie folgende Punkte. Im Menü 'Datei' unter ") +
            QStringLiteral("'Mandantenverwaltung' können Sie die fehlenden Angaben ergänzen.<br>&nbsp;</p>") +
            missing);
}

// Stores the trimmed path back, and kopievorlage builds the target from it. An empty path is
// refused before the folder test.
bool bomffabrechnung::isvalidexportpath()
{
    cexportpath = cexportpath.trimmed();
    if (!cexportpath.isEmpty() && QFileInfo(nativePath(cexportpath)).isDir())
        return true;
    return MsgInfo(QStringLiteral("Das angegebene Verzeichnis '") + cexportpath +
                   QStringLiteral("' existiert nicht."));
}

bool bomffabrechnung::fillmffcalc()
{
    nexportfilecount = 0;
    const QString name = xoffice::calcName();
    // The workbook is written by the program itself; the spreadsheet program shows it.
    if (!xoffice::opencalc())
        return false;
    StatusControl &status = statusControl();
    // Opened and closed around fillmfffile, so that the status window is closed whichever way that
    // method returns.
    status.openstatus(QStringLiteral("Abrechnung via ") + name,
                      name + QStringLiteral(" wird im Hintergrund gestartet..."));
    const bool ok = fillmfffile(1, 1, 1, ngemcount);
    status.closestatus();
    return ok;
}

// Copies the template, opens the copy at its data sheet, fills and saves it, and shows it last. If
// opening or saving fails the copy is deleted, so no unfilled workbook stays in the export folder.
bool bomffabrechnung::fillmfffile(int, int, int, int)
{
    const QString source =
        nativePath(validatePath(appContext().path(Folder::App)) + kTemplate + QStringLiteral(".xlsx"));
    const QString file = exportfilename(er.einrnummer, appContext().now());
    const QString dest = kopievorlage(source, file, QStringLiteral("Die Tabelle '"));
    if (dest.isEmpty())
        return false;
    xcalcdocument doc;
    if (!doc.opendocument(dest, QStringLiteral("Grunddaten_Antrag"))) {
        QFile::remove(dest);
        return MsgErr(QStringLiteral("Die Tabelle '") + file +
                      QStringLiteral("' enthält das Blatt 'Grunddaten_Antrag' nicht."));
    }
    // The names are separated by "\r". The name is taken from dest, because kopievorlage may have
    // added a number to it.
    cexportfile += (cexportfile.isEmpty() ? QString() : QStringLiteral("\r")) + QFileInfo(dest).fileName();
    ++nexportfilecount;
    statusControl().showstatus(QStringLiteral("Allgemeinde Angaben werden übertragen..."));
    fillmffallgemein(doc);
    if (!doc.savedocument()) {
        // The copy holds none of the data: it is not handed on as the application.
        QFile::remove(dest);
        // Drops the name just added: "a.xlsx\rb.xlsx" becomes "a.xlsx", and a single name becomes
        // empty.
        cexportfile = cexportfile.section(u'\r', 0, -2);
        --nexportfilecount;
        return MsgErr(QStringLiteral("Die Übertragung der Daten wurde mit einem Fehler abgebrochen!\n") +
                      QStringLiteral("Die Tabelle wurde möglicherweise nicht vollständig gefüllt."));
    }
    xoffice::showcalcdocument(dest);
    return true;
}

QString bomffabrechnung::kopievorlage(const QString &vorlage, const QString &file,
                                      const QString &caption) const
{
    const QString target = nativePath(validatePath(cexportpath) + file);
    const QString suffix = u'.' + QFileInfo(target).suffix();
    // A second file in the same minute gets a name of its own.
    QString dest = target;
    // The number goes before the suffix and starts at 2, so "x.xlsx" is followed by "x_2.xlsx" and
    // "x_3.xlsx". An existing file is never chosen as the target.
    for (int n = 2; QFileInfo::exists(dest); ++n)
        dest = target.left(target.size() - suffix.size()) + u'_' + QString::number(n) + suffix;
    if (QFileInfo(vorlage).isFile())
        QFile::copy(vorlage, dest);
    // Looks for the file itself, which covers a missing template and a failed copy with one test.
    if (!QFileInfo(dest).isFile()) {
        MsgErr(caption + file + QStringLiteral("'\nkonnte in dem angegebenen Verzeichnis\n\n'") +
               cexportpath + QStringLiteral("'\n\nnicht angelegt werden. Überprüfen Sie die Pfadangabe."));
        return QString();
    }
    // QFile::copy also copies the permissions, so a read-only template would give a copy that
    // cannot be saved.
    QFile(dest).setPermissions(QFile(dest).permissions() | QFileDevice::WriteOwner);
    return dest;
}

// Row and column numbers are fixed to the layout of the sheet that fillmfffile opened; a template
// with moved cells needs them changed here. Empty values are written as well.
void bomffabrechnung::fillmffallgemein(xcalcdocument &doc)
{
    statusControl().showstatus(QStringLiteral("Allgemeine Angaben werden übertragen..."));
    QString address = er.trstrasse;
    const QString place = joined(er.trplz, er.trort);
    // The comma appears only between two non-empty parts, so a lone street or a lone place stands
    // without it.
    if (!address.isEmpty() && !place.isEmpty())
        address += QStringLiteral(", ");
    address += place;
    const QList<std::pair<int, QString>> texts{{21, er.trname},    {22, address},      {23, er.bankname},
                                               {24, er.kontoinh},  {25, er.iban},      {26, er.transprech},
                                               {27, er.trtelefon}, {28, er.tremail},   {30, er.name},
                                               {31, er.strasse},   {32, er.einrnummer}};
    for (const auto &[row, text] : texts)
        doc.setcell(row, 5, Value(text));
    doc.setcell(37, 6, Value(qint64(er.abrmonate)));
}

} // namespace kita
