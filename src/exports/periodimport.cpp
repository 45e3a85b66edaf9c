/*
 * Turns a period absence file into a list of finished absences and hands them to the replacement
 * of the appointments, for one client, for several sharing a file, or for several with a file
 * each. The entry methods prepare the code table and the columns, then call importDateien, which
 * fixes the period, reads the whole file and loads the absences one by one into the member fields
 * addFehlzeit works on. Reading looks one line ahead: the fields with Next hold the line just
 * read, the others the absence being built. The counters and m_termsunread decide whether the file
 * leaves the folder.
 */
#include "exports/periodimport.h"

#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

namespace {

const QString kNoFiles =
    QStringLiteral("Es wurden keine Dateien zum Import von Fehlzeiten in VelnarDIVA gefunden!");

// Gives a null date unless eight ASCII digits stand at pos and form a real day. A name that is too
// short, 20240230, and digits of another script, which isDigit alone would accept, all fail.
QDate ymdAt(const QString &s, qsizetype pos)
{
    const QString t = s.mid(pos, 8);
    if (t.size() != 8)
        return QDate();
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return QDate();
    return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

} // namespace

diCSVFehlzeitenP::diCSVFehlzeitenP()
{
    // importDateien reads just the first entry of aFiles, so the order of the list decides which
    // file is taken.
    lOrderFilesByDescDate = true;
}

bool diCSVFehlzeitenP::import(bool silent, const QString &connection)
{
    lSilent = silent;
    m_termsunread = false;
    cFZManID = clientFZManID();
    if (!initImport(connection)) {
        MsgInfo(kNoFiles);
        return false;
    }
    startLog();
    setFZArten();
    prepareImport();
    importDateien();
    // Only the file that was imported leaves the folder, and only when it gave absences.
    if (nFZGesCount > 0 && !m_termsunread && !aFiles.isEmpty())
        moveDateiToDone(aFiles.first());
    endLog();
    return true;
}

bool diCSVFehlzeitenP::batchImport(bool silent, const QString &connection, qint64 mangroupnr)
{
    lSilent = silent;
    // Reset before the loop and not per client: importDateien only sets it, so one client that
    // could not be read keeps the shared file in the folder.
    m_termsunread = false;
    cFZManID.clear();
    if (!initImport(connection)) {
        MsgInfo(kNoFiles);
        return false;
    }
    startLog();
    setFZArten();
    prepareImport();
    // Every client reads the same file; only the staff it names lose or gain absences.
    forEachClient(mangroupnr, [this] {
        startClient();
        importDateien();
    });
    // A client whose appointments could not be read has yet to take the file.
    if (nFZGesCount > 0 && !m_termsunread && !aFiles.isEmpty())
        moveDateiToDone(aFiles.first());
    endLog();
    return true;
}

bool diCSVFehlzeitenP::batchManImport(bool silent, const QString &connection, qint64 mangroupnr)
{
    lSilent = silent;
    if (!initImportVerzeichnisse(connection))
        return false;
    startLog();
    setFZArten();
    prepareImport();
    // Counts the clients that had a file, even if it gave no absence.
    int clients = 0;
    forEachClient(mangroupnr, [this, &clients] {
        cFZManID = clientFZManID();
        if (!getImportDateien(true))
            return;
        startClient();
        importDateien();
        // nFZCount grows only in addFehlzeit. A client whose appointments were not read, or whose
        // user refused, therefore keeps its file, and a count above zero means that aFiles has a
        // first entry.
        if (nFZCount > 0)
            moveDateiToDone(aFiles.first());
        ++clients;
    });
    if (clients == 0)
        addLog(QStringLiteral("<b>Es konnten keine Fehlzeiten-Dateien importiert werden!</b>"));
    endLog();
    return true;
}

void diCSVFehlzeitenP::prepareImport()
{
    initFieldArray(4);
    for (const Column c : {Column("PersonID"), Column("FZArt"), Column("FZBeginn"), Column("FZEnd")})
        setFieldName(c.text());
}

// Accepts 20240101-20240331.csv by position and FZ_20240101_20240331.csv by its items; in the
// latter the first eight characters of an item count, so the extension does no harm. A single date
// found among the items stays in dImportBeg or dImportEnd even though the result is false, and PuS
// builds its period on it.
bool diCSVFehlzeitenP::getImportZeitraumInFileName(const QString &fileName, bool *first, bool *second)
{
    dImportBeg = dImportEnd = QDate();
    bool f = false, s = false;
    const QDate a = ymdAt(fileName, 0), b = ymdAt(fileName, 9);
    if (a.isValid() && b.isValid()) {
        dImportBeg = a;
        dImportEnd = b;
        f = s = true;
    } else {
        const QStringList items = fileName.split(u'_');
        const QDate c = ymdAt(items.value(1), 0), d = ymdAt(items.value(2), 0);
        f = c.isValid();
        s = d.isValid();
        if (f)
            dImportBeg = c;
        if (s)
            dImportEnd = d;
    }
    if (first)
        *first = f;
    if (second)
        *second = s;
    // A period that ends before it begins holds no day.
    return f && s && dImportBeg <= dImportEnd;
}

bool diCSVFehlzeitenP::setImportZeitraum(const QString &fileName, const QString &)
{
    return getImportZeitraumInFileName(fileName);
}

void diCSVFehlzeitenP::importDateien()
{
    resetImportCounter();
    cImpFile = aFiles.value(0);
    if (!initBOs()) {
        // Not read, the staff are not staff not found: nothing of the file is taken, no
        // count is given, and the file stays for the next run.
        m_termsunread = true;
        addLog(QStringLiteral("Die Mitarbeiter konnten nicht gelesen werden. Aus der Datei wurde nichts "
                              "übernommen."),
               QStringLiteral("red"));
        destroyBOs();
        return;
    }
    // The remembered person must not pass from one client to the next, as both the adrnr and the
    // entry and leaving dates belong to the staff just read.
    cLastPersonID.clear();
    nLastAdrNr = 0;
    const QString path = cImpSourcePath + cImpFile;
    // The period has to be known before a line is read, because finishFehlzeit cuts each absence
    // to it.
    if (!cImpFile.isEmpty() && setImportZeitraum(cImpFile, cImpSourcePath) && openDocument(path)) {
        // The whole file is read before anything is decided: a file without a readable
        // absence changes nothing.
        importFehlzeiten();
        closeDocument();
        addLog(QStringLiteral("<br>Datei '") + path.toHtmlEscaped() + QStringLiteral("' verarbeitet."));
        tellMissingColumns();
        addLog(QStringLiteral("<br>Zeitraum ") + germanDate(dImportBeg) + QStringLiteral(" bis ") +
               germanDate(dImportEnd) + u'.');
        if (m_absences.isEmpty()) {
            addLog(QStringLiteral("Aus der Datei '") + path.toHtmlEscaped() +
                   QStringLiteral("' konnten keine Fehlzeiten eingelesen werden!"));
        } else if (!getAlteFehlzeiten()) {
            // Refused: the file counts as not read.
            nImportCount = 0;
        } else {
            for (const Absence &a : std::as_const(m_absences)) {
                nAdrNr = a.adrnr;
                cTerminArt = a.kind;
                cArt = a.code;
                dBegDat = a.beg;
                dEndDat = a.end;
                cName = a.name;
                cAdrPersonID = a.personId;
                addFehlzeit();
            }
            // Comes after all absences have been matched; before that, an appointment without a
            // match could still find one.
            rewriteExistingTermine();
        }
    }
    m_absences.clear();
    destroyBOs();
    nFZGesCount += nFZCount;
    logErgebnis();
}

bool diCSVFehlzeitenP::readImportFehlzeit()
{
    return readFields();
}

// Three lines of one person and code for 6, 7 and 8 May become one absence: the first opens it,
// the others move its end. It is stored when a line does not continue it, and the call after the
// loop stores the last one.
void diCSVFehlzeitenP::importFehlzeiten()
{
    m_absences.clear();
    afilestaff.clear();
    resetFehlzeit();
    while (readImportFehlzeit()) {
        // A line that lacks a person, code or begin is skipped without ending the absence being
        // built.
        if (getImportFehlzeit() && !isFolgeFehlzeit()) {
            finishFehlzeit();
            setFehlzeit();
        }
        showProgress();
    }
    finishFehlzeit();
}

void diCSVFehlzeitenP::finishFehlzeit()
{
    // isValidFehlzeit also fills nAdrNr, cName and cTerminArt and cuts the days, so the copy below
    // must follow it.
    if (cPersonID.isEmpty() || !isValidFehlzeit())
        return;
    Absence a;
    a.adrnr = nAdrNr;
    a.kind = cTerminArt;
    a.code = cArt;
    a.beg = dBegDat;
    a.end = dEndDat;
    a.name = cName;
    a.personId = cAdrPersonID;
    m_absences << a;
}

bool diCSVFehlzeitenP::getImportFehlzeit()
{
    cNextPersonID = getField("PersonID");
    cNextArt = getField("FZArt");
    dNextBegDat = getDateField("FZBeginn");
    dNextEndDat = lImportSingleDays ? QDate() : getDateField("FZEnd");
    // A missing or unreadable end makes a one-day absence. An end before the begin is kept here
    // and drops out in isValidFehlzeit.
    if (!dNextEndDat.isValid())
        dNextEndDat = dNextBegDat;
    return !cNextPersonID.isEmpty() && !cNextArt.isEmpty() && dNextBegDat.isValid();
}

bool diCSVFehlzeitenP::isFolgeFehlzeit()
{
    if (cPersonID.isEmpty() || cNextPersonID != cPersonID || cNextArt != cArt || !dEndDat.isValid())
        return false;
    // A weekend does not interrupt an absence: an end on Friday 10 May 2024 is continued by Monday
    // 13 May, and the two free days become part of it. The raw code is compared, so 05 followed by
    // 11 stays two absences although both are U.
    const bool next = dNextBegDat == dEndDat.addDays(1) ||
                      (dEndDat.dayOfWeek() == Qt::Friday && dNextBegDat == dEndDat.addDays(3));
    if (!next)
        return false;
    dEndDat = dNextEndDat;
    return true;
}

void diCSVFehlzeitenP::resetFehlzeit()
{
    cPersonID.clear();
    cArt.clear();
    dBegDat = dEndDat = QDate();
}

void diCSVFehlzeitenP::setFehlzeit()
{
    cPersonID = cNextPersonID;
    cArt = cNextArt;
    dBegDat = dNextBegDat;
    dEndDat = dNextEndDat;
}

bool diCSVFehlzeitenP::isValidFehlzeit()
{
    // Must run first, since it sets the limits used below. With a period of 1 to 31 May and an
    // entry on 13 May, an absence of 6 to 17 May becomes 13 to 17 May; one wholly outside ends up
    // with its begin after its end and is dropped.
    if (!getPerson())
        return false;
    if (dBegDat < dAdrImportBeg)
        dBegDat = dAdrImportBeg;
    if (dEndDat > dAdrImportEnd)
        dEndDat = dAdrImportEnd;
    return dBegDat <= dEndDat && getTerminArt();
}

bool diCSVFehlzeitenP::getPerson()
{
    // Name, id and import limits still stem from the last lookup and fit the same person, so only
    // nAdrNr is set. A person not found is remembered as well, with 0.
    if (!cLastPersonID.isEmpty() && cPersonID == cLastPersonID) {
        nAdrNr = nLastAdrNr;
    } else {
        nLastAdrNr = getAdrNrOfPerson(cPersonID);
        cLastPersonID = cPersonID;
    }
    // Entered before days and code are checked: a person whose own absences are all dropped still
    // counts as named, and existing appointments of the period may change.
    if (nAdrNr > 0)
        afilestaff.insert(nAdrNr);
    return nAdrNr > 0;
}

qint64 diCSVFehlzeitenP::getAdrNrOfPerson(const QString &personId)
{
    nAdrNr = 0;
    cName.clear();
    const QString id = personId.trimmed();
    const AbsenceStaff *s = id.isEmpty() ? nullptr : staffOf(id);
    if (s) {
        nAdrNr = s->adrnr;
        cName = s->name;
        cAdrPersonID = id;
    }
    setAdressImportZeitraum(s ? s->entry : QDate(), s ? s->leave : QDate());
    return nAdrNr;
}

void diCSVFehlzeitenP::setAdressImportZeitraum(const QDate &entry, const QDate &leave)
{
    // A missing entry or leaving date sets no limit, so the edge of the period applies.
    dAdrImportBeg = !entry.isValid() || entry < dImportBeg ? dImportBeg : entry;
    dAdrImportEnd = !leave.isValid() || leave > dImportEnd ? dImportEnd : leave;
}

bool diCSVFehlzeitenP::getTerminArt()
{
    if (!cLastArt.isEmpty() && cArt == cLastArt) {
        cTerminArt = cLastTerminArt;
    } else {
        cTerminArt = getValidTerminArt(cArt);
        cLastArt = cArt;
        cLastTerminArt = cTerminArt;
    }
    // An absence whose code has no kind in the table is dropped.
    return !cTerminArt.isEmpty();
}

void diCSVFehlzeitenP::logErgebnis()
{
    // Tells a file that gave nothing from one whose absences could not be assigned. importDateien
    // sets nImportCount to 0 after a refusal to get the first text.
    if (nFZCount == 0) {
        addLog(nImportCount == 0
                   ? QStringLiteral("<br><b>Es konnten keine Fehlzeiten importiert werden!</b>")
                   : QStringLiteral("<br><b>Es konnten keine Fehlzeiten zugewiesen werden!</b>"));
        return;
    }
    // The word endings are split between the parts: 1 gives "Es wurde eine Fehlzeit importiert!",
    // 3 gives "Es wurden 3 Fehlzeiten importiert!". A count of 0 writes no line.
    const auto line = [this](int n, const QString &first, const QString &one, const QString &many,
                             const QString &last) {
        if (n == 0)
            return;
        addLog(n == 1 ? first + one + last
                      : first + QString(many).replace(QStringLiteral("%N%"), QString::number(n)) + last);
    };
    line(nFZCount, QStringLiteral("<br><b>Es wurde"), QStringLiteral(" eine Fehlzeit"),
         QStringLiteral("n %N% Fehlzeiten"), QStringLiteral(" importiert!</b>"));
    line(nFZSameCount, QStringLiteral("davon war"), QStringLiteral(" eine Fehlzeit"),
         QStringLiteral("en %N% Fehlzeiten"), QStringLiteral(" identisch"));
    line(nFZUpdateCount, QString(), QStringLiteral("Eine Fehlzeit wurde"),
         QStringLiteral("%N% Fehlzeiten wurden"), QStringLiteral(" geändert"));
    line(nFZAddCount, QString(), QStringLiteral("Eine Fehlzeit wurde"),
         QStringLiteral("%N% Fehlzeiten wurden"), QStringLiteral(" neu angelegt"));
    line(nFZDeleteCount, QString(), QStringLiteral("Eine Fehlzeit wurde"),
         QStringLiteral("%N% Fehlzeiten wurden"), QStringLiteral(" entfernt"));
}

} // namespace kita
