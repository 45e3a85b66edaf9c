/*
 * Reads absence lines from the import files and reconciles each one with the absences the staff
 * member already has. A run opens its log, loads the absence codes and registers the columns, then
 * takes every file once for the active client or once per client of a group. Each line passes
 * through parsing, staff lookup and reading of existing absences before it adds, changes or
 * cancels something. Two maps shared across clients collect per file whether lines were handled
 * and whether errors arose; they are evaluated after the last client, when finished files are
 * moved away. The AIDA class at the end supplies only its code table.
 */
#include "exports/aidaimport.h"

#include "data/readoutcome.h"
#include "exports/exchangesettings.h"
#include "io/importcounts.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

namespace {

const QString kNoFiles =
    QStringLiteral("Es wurden keine Dateien zum Import von Fehlzeiten in VelnarDIVA gefunden!");

} // namespace

// True says only that files were found and the run took place. Refused lines or staff that could
// not be read still give true and show up in the log.
bool diCSVFehlzeiten::import(bool silent, const QString &connection)
{
    lSilent = silent;
    if (!initImport(connection)) {
        MsgInfo(kNoFiles);
        return false;
    }
    startLog();
    setFZArten();
    prepareImport();
    importDateien();
    runFiles();
    endLog();
    return true;
}

bool diCSVFehlzeiten::batchImport(bool silent, const QString &connection, qint64 mangroupnr)
{
    lSilent = silent;
    if (!initImport(connection)) {
        MsgInfo(kNoFiles);
        return false;
    }
    startLog();
    setFZArten();
    prepareImport();
    // Every client reads the same files; a line touches only the client whose staff
    // member it names.
    forEachClient(mangroupnr, [this] {
        startClient();
        importDateien();
    });
    // Moving waits until the client loop is over, because a file moved after the first client
    // would no longer be there for the next one.
    runFiles();
    endLog();
    return true;
}

void diCSVFehlzeiten::runFiles()
{
    // A file leaves the source folder only when its lines reached a staff member and
    // every write went through; otherwise it waits for the next run, which finds what
    // this one did as already there.
    for (const QString &f : std::as_const(aFiles))
        if (m_fileDone.value(f) && !m_fileFailed.value(f))
            moveDateiToDone(f);
}

void diCSVFehlzeiten::prepareImport()
{
    // The total over all clients is cleared here, once per run, while importDateien adds each
    // client's nFZCount to it.
    nFZGesCount = 0;
    initFieldArray(8);
    for (const QString &name : Column::all())
        setFieldName(name);
    lExternArtAsBetreff = contextFlag(exchangeSettingDefs().externartasbetreff);
}

// Runs before each file and therefore also between clients. The cached address number belongs to
// one client's staff, so keeping it could book a line on the wrong person when two clients use the
// same PersonID.
void diCSVFehlzeiten::resetImportVars()
{
    nDone = 0;
    nAdrNr = 0;
    cName.clear();
    cAdrPersonID.clear();
    cLastFailAdrPersonID.clear();
    cLastLogName.clear();
}

void diCSVFehlzeiten::importDateien()
{
    if (!initBOs()) {
        // Not read, the staff are not staff not found: no line of the client is taken, no
        // count is given, and its files wait for the next run.
        addLog(QStringLiteral("Die Mitarbeiter konnten nicht gelesen werden. Aus den Dateien wurde nichts "
                              "übernommen."),
               QStringLiteral("red"));
        // In a group run another client may handle the same files successfully. The failed mark
        // outweighs that in runFiles, so the files stay in place for the client that could not be
        // read.
        for (const QString &file : std::as_const(aFiles))
            m_fileFailed[file] = true;
        destroyBOs();
        return;
    }
    resetImportCounter();
    for (const QString &file : std::as_const(aFiles)) {
        cImpFile = file;
        const QString path = cImpSourcePath + cImpFile;
        // A file that does not open sets neither mark for this client, so on its own this never
        // causes it to be moved.
        if (!openDocument(path))
            continue;
        addLog(QStringLiteral("<br>Datei '") + path.toHtmlEscaped() + QStringLiteral("' verarbeitet."));
        resetImportVars();
        // nErrorCount runs on across files, so only its growth since this point is charged to this
        // file.
        const int errorsBefore = nErrorCount;
        while (readFields()) {
            tellMissingColumns();
            // A line is taken when it was handled without an error; any other was refused,
            // with its reason in the protocol.
            const int done = nDone, errors = nErrorCount;
            ++nLineCount;
            importFehlzeit();
            if (nDone > done && nErrorCount == errors)
                ++nLineTakenCount;
            showProgress();
        }
        closeDocument();
        if (nDone == 0)
            addLog(QStringLiteral("Aus der Datei '") + path.toHtmlEscaped() +
                   QStringLiteral("' konnten keine Fehlzeiten eingelesen werden!"));
        // Both marks accumulate over the clients. If client one handles three lines and client two
        // none, the file still counts as done; one error in either client is enough to hold it
        // back.
        m_fileDone[file] = m_fileDone.value(file) || nDone > 0;
        m_fileFailed[file] = m_fileFailed.value(file) || nErrorCount > errorsBefore;
    }
    destroyBOs();
    nFZGesCount += nFZCount;
    logErgebnis();
}

// Fills the members for the current line and returns whether they describe a usable absence. A
// line rejected here is neither logged nor counted as an error, but it lowers the share of lines
// taken.
bool diCSVFehlzeiten::getImportFehlzeit()
{
    cPersonID = getField("PersonID");
    if (lPersonIDNumeric) {
        bool ok = false;
        const qlonglong n = cPersonID.toLongLong(&ok);
        // Numeric IDs are compared without leading zeros: "00042" becomes "42", while "A17" does
        // not convert and stays as it is.
        if (ok)
            cPersonID = QString::number(n);
    }
    cExternArt = getField("FZArt");
    cArt = getInternFZID(cExternArt);
    dBegDat = getDateField("DatumVon");
    dEndDat = getDateField("DatumBis");
    // A missing last day means a one-day absence. If the first day is invalid too, the check at
    // the end rejects the line.
    if (!dEndDat.isValid())
        dEndDat = dBegDat;
    // Cuts a time such as "08:30:00" to "08:30".
    cBegZeit = getField("UhrzeitVon").left(5);
    cEndZeit = getField("UhrzeitBis").left(5);
    nUrlaubTage = getNumField("AnteilUrlaub");
    lStorno = getField("Kennz") == u"1";
    // A last day before the first is no absence.
    return !cPersonID.isEmpty() && dBegDat.isValid() && dEndDat >= dBegDat && !cArt.isEmpty() &&
           isArtToImport(cArt);
}

// Remembers the last person looked up and the last one not found, so consecutive lines for the
// same person need one lookup. Returns 0 for an unknown or empty ID, which callers must treat as
// no staff member.
qint64 diCSVFehlzeiten::getAdrNrOfPerson(const QString &personId)
{
    const QString id = personId.trimmed();
    if (!cLastFailAdrPersonID.isEmpty() && id == cLastFailAdrPersonID)
        return 0;
    if (!cAdrPersonID.isEmpty() && id == cAdrPersonID)
        return nAdrNr;
    cAdrPersonID = id;
    nAdrNr = 0;
    cName.clear();
    if (const AbsenceStaff *s = id.isEmpty() ? nullptr : staffOf(id)) {
        nAdrNr = s->adrnr;
        cName = s->name;
    } else {
        cLastFailAdrPersonID = id;
    }
    return nAdrNr;
}

void diCSVFehlzeiten::importFehlzeit()
{
    if (!getImportFehlzeit() || getAdrNrOfPerson(cPersonID) <= 0)
        return;
    // The lambda ends the lifetime of the guard object right after the read, so the writes further
    // down run without it.
    const ReadOutcome found = [this] {
        // Told in the protocol with the line, not by a box for each line of the file.
        ReadFailuresToldByCaller told;
        return getFehlzeitenOfPerson();
    }();
    if (found == ReadOutcome::Failed) {
        // Not read, the absences are not none: the line would write one a second time. It
        // is refused and its file waits for the next run.
        addPersonLog(QStringLiteral("red"),
                     QStringLiteral("!Die Termine konnten nicht gelesen werden, die Zeile wurde nicht "
                                    "übernommen: ") +
                         getTerminBeschreibung());
        ++nErrorCount;
        return;
    }
    const bool any = found == ReadOutcome::Rows;
    // nfzaidx is used only after isSameFehlzeit has confirmed a match; without one, the whole list
    // of absences around the line is worked on instead.
    if (lStorno) {
        if (!any)
            addPersonLog(QString(),
                         QStringLiteral("Zu stornierenden Termin nicht gefunden!") + getTerminBeschreibung());
        else if (isSameFehlzeit())
            deleteFehlzeit(nfzaidx);
        else
            deleteFehlzeitAbschnitte();
    } else if (!any) {
        addFehlzeit();
    } else if (isSameFehlzeit()) {
        updateFehlzeit(nfzaidx);
    } else {
        updateFehlzeitAbschnitte();
    }
    // Also reached when a cancellation found nothing to cancel, so a file whose cancellations were
    // carried out earlier still counts as handled. A write error does not prevent this step, but
    // the caller then sees nErrorCount grow and does not count the line as taken.
    ++nDone;
}

// The result is already HTML-escaped, so callers must not escape it again. On a single day the end
// time appears only together with a start time; over several days each time stands beside its own
// date, independently of the other.
QString diCSVFehlzeiten::formatTerminBeschreibung(const QString &art, const QDate &beg, const QString &begT,
                                                  const QDate &end, const QString &endT)
{
    QString s = u'\'' + getTerminArtBez(art) + u'\'';
    if (!end.isValid() || beg == end) {
        s += QStringLiteral(" am ") + germanDate(beg);
        if (!begT.isEmpty())
            s += QStringLiteral(", ") + begT + (endT.isEmpty() ? QString() : QStringLiteral(" - ") + endT);
    } else {
        s += QStringLiteral(" von ") + germanDate(beg);
        if (!begT.isEmpty())
            s += QStringLiteral(", ") + begT;
        s += QStringLiteral(" bis ") + germanDate(end);
        if (!endT.isEmpty())
            s += QStringLiteral(", ") + endT;
    }
    return s.toHtmlEscaped();
}

QString diCSVFehlzeiten::getTerminBeschreibung() const
{
    return formatTerminBeschreibung(cArt, dBegDat, cBegZeit, dEndDat, cEndZeit);
}

QString diCSVFehlzeiten::getTerminBeschreibung(int idx) const
{
    const Entry &e = afza.at(idx);
    return formatTerminBeschreibung(e.art, e.beg, e.begz, e.end, e.endz);
}

void diCSVFehlzeiten::logErgebnis()
{
    QString text;
    if (nFZCount == 0)
        text = QStringLiteral("Es konnten keine Fehlzeiten importiert werden!");
    else if (nFZCount == 1)
        text = QStringLiteral("Es wurde eine Fehlzeit importiert!");
    else
        text = QStringLiteral("Es wurden ") + QString::number(nFZCount) +
               QStringLiteral(" Fehlzeiten importiert!");
    addLog(QStringLiteral("<br><b>") + text + QStringLiteral("</b>"));
    // Lines and absences are counted separately. With ten lines read and seven taken, three are
    // reported as refused, whatever number of absences nFZCount holds.
    addLog(
        importCountsLine(ImportNoun::fehlzeiten(), nLineCount, nLineTakenCount, nLineCount - nLineTakenCount)
            .toHtmlEscaped());
    if (lSilent || appContext().silent())
        appContext().silentLog(clientName() + QStringLiteral(" - ") + text);
}

// Uses the name of the external code if the setting asks for it and one exists, otherwise the name
// of the internal type.
QString diCSVFehlzeiten::betreff() const
{
    const QString ext = lExternArtAsBetreff ? getFZBez(cExternArt, true) : QString();
    return ext.isEmpty() ? getTerminArtBez(cArt) : ext;
}

// Several rows may share the first code, as KA, KO and KR do with K, while the second code occurs
// only once in the table.
void diCSVFehlzeitenAIDA::setStdFZArten()
{
    static const char *const rows[][3] = {
        {"K", "KA", "Krank ohne AU"},
        {"K", "KO", "Krank ohne Lohnfortzahlung"},
        {"K", "KR", "Krank mit AU"},
        {"U", "UL", "Urlaub"},
        {"F", "WB", "Weiterbildung"},
        {"G", "DB", "Dienstbefreiung"},
        {"G", "FS", "Freistellung"},
        {"S", "BA", "Betriebsausflug"},
        {"S", "BS", "Berufsschule"},
        {"S", "ET", "Einkehrtag"},
        {"S", "HO", "Homeoffice"},
        {"M", "MU", "Mutterschutz"},
        {"L", "FA", "Abbau aus Gleitzeitkonto"},
        {"L", "MA", "Abbau aus Arbeitszeitkonto ABD"},
        {"E", "KK", "Kind krank"},
        {"S", "UA", "Unbezahlt abwesend"},
        {"R", "RG", "Regenerationstag"},
        {"W", "UW", "Umwandlungstag"},
    };
    initFZIDs(20);
    for (const auto &r : rows)
        addFZID(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]));
}

} // namespace kita
