/*
 * Brings staff records in line with a staff file from SAP, for the active client or for the
 * clients of a group. A run opens the file and starts a protocol; importPersonalFile rewinds the
 * file for each client and importPersonalOfMandant reads its rows inside a BatchRun. getBaseDaten
 * turns a row into m_row and accepts it when its place is the client's short name; importRow then
 * creates or updates address, staff record and employment as one unit. Protocol lines wait in
 * m_rowlines and m_manlines until the commit is known. m_prevpersnr and m_adrnr link consecutive
 * rows of one person, so row order matters.
 */
#include "imports/sapstaff.h"

#include "children/childbos.h"
#include "children/stafffunctions.h"
#include "data/boenv.h"
#include "data/datareader.h"
#include "data/statcodes.h"
#include "imports/importbase.h"
#include "imports/importsettings.h"
#include "imports/kindgeneric.h"
#include "imports/sapgpimport.h"
#include "io/batchrun.h"
#include "io/importxls.h"
#include "io/logfile.h"
#include "portals/connprofile.h"
#include "users/manprovider.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace kita {

namespace {

const QString kProgress = QStringLiteral("Datenabgleich der Personaldaten aus SAP");
const QString kFormat = QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!");

// An invalid date gives an empty text, so a missing date shows as an empty cell in the change
// table.
QString dateText(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Invalid dates are passed over; the result is invalid when none of them is valid. From
// 01.01.2020, an empty date and 01.03.2020 it gives 01.03.2020.
QDate latest(std::initializer_list<QDate> dates)
{
    QDate out;
    for (const QDate &d : dates)
        if (d.isValid() && (!out.isValid() || d > out))
            out = d;
    return out;
}

// Takes the lower-case codes that getBaseDaten produces; a code other than m or w gives an empty
// text.
QString sexText(const QString &code)
{
    if (code == u"m")
        return QStringLiteral("männlich");
    if (code == u"w")
        return QStringLiteral("weiblich");
    return QString();
}

// A table of changed fields, marked up as the protocol writer marks up its tables.
struct ChangeTable
{
    QStringList rows;
    // Label and values are escaped here, so callers pass plain text. An empty rows list means that
    // no difference was found, which aktualisiereAdresse uses to decide whether to write a
    // paragraph.
    void add(const QString &label, const QString &was, const QString &now)
    {
        rows << QStringLiteral("<tr><td>") + label.toHtmlEscaped() + QStringLiteral("</td><td>") +
                    was.toHtmlEscaped() + QStringLiteral("</td><td>") + now.toHtmlEscaped() +
                    QStringLiteral("</td></tr>\r");
    }
    QString html() const
    {
        return QStringLiteral("<table>\r<tr><th>Feld</th><th>VelnarDIVA</th><th>SAP</th></tr>\r") +
               rows.join(QString()) + QStringLiteral("</table>");
    }
};

// Compares a text field with the file's value, both trimmed and exactly, lists a
// difference and takes the value; a value longer than the field is refused.
bool changeText(ImportedBo &bo, const QString &field, const QString &label, const QString &value,
                ChangeTable &table, QString &why)
{
    // The value is compared with the record just read, not with the copy in m_stored. An empty
    // value gets no special treatment: if the stored text is not empty, the pair is listed and
    // passed on like any other difference.
    const QString stored = bo.ds.value(field).toString().trimmed();
    // A name written only in other case or folding keeps its stored spelling.
    const QString now =
        field == u"name" || field == u"vorname" ? keptSpelling(stored, value.trimmed()) : value.trimmed();
    // Nothing is listed when the texts agree. The trimmed form is set, so blanks around a stored
    // text disappear if the record is written for another reason.
    if (stored == now) {
        bo.ds.set(field, Value(stored));
        return true;
    }
    // The sex is stored as a letter but listed as a word. The choice hangs on the label text, so
    // renaming the label Geschlecht in the caller would bring the bare letter into the protocol.
    if (label == u"Geschlecht")
        table.add(label, sexText(stored), sexText(now));
    else
        table.add(label, stored, now);
    // False comes back with the reason in why. The difference is then already in the table, which
    // does no harm because the caller gives up the whole person and drops the table.
    return putImportText(bo, field, now, label, why);
}

// Unlike changeText this cannot fail. A date missing in the file clears a stored one: stored
// 01.05.2019 against an empty value is listed with an empty SAP cell and the field becomes empty.
void changeDate(ImportedBo &bo, const QString &field, const QString &label, const QDate &value,
                ChangeTable &table)
{
    const QDate stored = bo.ds.value(field).toDate();
    // Two invalid dates count as equal, so a field empty on both sides is neither listed nor set.
    if (stored == value || (!stored.isValid() && !value.isValid()))
        return;
    table.add(label, dateText(stored), dateText(value));
    bo.ds.set(field, Value(value));
}

} // namespace

QString diJvlSAPPersonal::Row::fullName() const
{
    // Parts without a visible character are dropped before joining, so a person with a surname
    // alone gets no leading blank.
    return QStringList{vorname, name}.filter(QRegularExpression(QStringLiteral("\\S"))).join(u' ');
}

QString diJvlSAPPersonal::Row::subject() const
{
    // A missing or unknown sex falls to the masculine form.
    return geschlecht == u"w" ? QStringLiteral("Mitarbeiterin") : QStringLiteral("Mitarbeiter");
}

diJvlSAPPersonal::diJvlSAPPersonal() = default;
diJvlSAPPersonal::~diJvlSAPPersonal() = default;

// ---------------------------------------------------------------- conversions

QString diJvlSAPPersonal::getAusbildungsKey(const QString &qualifik)
{
    // The left side is a set of letters, not a word: the entry SF gives 01 for S as well as for F.
    static const QList<QPair<QString, QString>> codes = {
        {QStringLiteral("E"), QStringLiteral("04")},     {QStringLiteral("K"), QStringLiteral("06")},
        {QStringLiteral("H"), QStringLiteral("05")},     {QStringLiteral("P"), QStringLiteral("07")},
        {QStringLiteral("W"), QStringLiteral("25")},     {QStringLiteral("N"), QStringLiteral("27")},
        {QStringLiteral("B"), QStringLiteral("33")},     {QStringLiteral("SF"), QStringLiteral("01")},
        {QStringLiteral("AGYUT"), QStringLiteral("11")}, {QStringLiteral("ZD"), QStringLiteral("32")},
        {QStringLiteral("VJ"), QStringLiteral("34")},    {QStringLiteral("O"), QStringLiteral("38")}};
    const QString q = qualifik.trimmed();
    // The length has to be checked first, because contains would otherwise accept an empty text in
    // the first entry, giving 04, and the two letters SF as if they were one. Lower-case letters
    // match no entry.
    if (q.size() != 1)
        return QString();
    for (const auto &[letters, code] : codes)
        if (letters.contains(q))
            return code;
    return QString();
}

QString diJvlSAPPersonal::getArbeitsbereichKey(const QString &funktion)
{
    // The order of the tests decides. "Leiterin Verwaltung" gives 04 because the head is tested
    // first; "Stv. Leiterin" is held back by "stv." and, without "verwaltung" in it, ends at 09.
    const QString f = funktion.toLower();
    if (f.contains(u"leiter") && !f.contains(u"stv."))
        return QStringLiteral("04");
    if (f.contains(u"verwaltung"))
        return QStringLiteral("05");
    return QStringLiteral("09");
}

QString diJvlSAPPersonal::ausbildungText(const QString &text)
{
    QString t = text;
    // The separator between two entries has to be replaced before the leftover bars are removed.
    // "| Abitur | Studium" first becomes "| Abitur, Studium" and then "Abitur, Studium"; in the
    // other order the entries would run together with just a blank between them.
    t.replace(QStringLiteral(" | "), QStringLiteral(", "));
    t.remove(QStringLiteral("| "));
    return t;
}

QString diJvlSAPPersonal::hoursText(Money hours)
{
    // Zero hours give an empty text, not "0,00". Otherwise the German notation with two decimals
    // is used, so 39.5 becomes "39,50".
    if (hours == Money())
        return QString();
    return QLocale(QLocale::German, QLocale::Germany).toString(hours.toDouble(), 'f', 2);
}

// ---------------------------------------------------------------- runs

void diJvlSAPPersonal::import(bool lSilent)
{
    // The user's own run: it handles the client that is active and switches to no other. startLog
    // has to come first, since importPersonalOfMandant writes to m_log and adds to totals that
    // startLog sets to zero.
    lsilent = lSilent;
    if (prepareImport()) {
        startLog();
        importPersonalOfMandant();
        endLog();
    }
    tidyImport();
}

void diJvlSAPPersonal::batchImport(bool lSilent, qint64 nMangroupnr)
{
    // importPersonalFile opens and closes the protocol itself. The empty function means that the
    // file stays where it is after reading.
    lsilent = lSilent;
    if (prepareImport())
        importPersonalFile(nMangroupnr, {});
    tidyImport();
}

void diJvlSAPPersonal::importDir(bool lSilent, qint64 nMangroupnr)
{
    // Reads the files of the import folder one after another, each with its own protocol. A
    // refused file marks the run as failed, stays in the source folder and does not keep the next
    // ones from being read.
    lsilent = lSilent;
    cimpverfahren = QStringLiteral("SAPPERSONAL");
    if (!initImportVerzeichnisse()) {
        m_failed = true;
        return;
    }
    // Ends without setting m_failed, so this case does not count as a failed run.
    if (!getImportDateien())
        return;
    for (const QString &name : std::as_const(afiles)) {
        const QString from = cimpsourcepath + name;
        if (!openImport(from)) {
            m_failed = true;
            closeDocument();
            continue;
        }
        // The function runs after the last client but before the protocol is closed, so a failed
        // move can still be told in the protocol of the same file. The file is moved even when
        // some persons could not be stored; m_failed keeps that.
        importPersonalFile(nMangroupnr, [this, &from, &name] {
            // The file has to be closed before it is moved: Windows does not move a file that is
            // held open without sharing for deletion.
            closeDocument();
            // A file delivered twice on one day keeps the copy processed before.
            const QFileInfo fi(name);
            // A free name is searched by counting up from 2: if staff.csv exists in the target
            // folder, staff-2.csv is tried, then staff-3.csv. A name without a suffix gets the
            // number without a trailing dot.
            QString target = cimpdestpath + name;
            for (int n = 2; QFileInfo::exists(target); ++n)
                target = cimpdestpath + fi.completeBaseName() + u'-' + QString::number(n) +
                         (fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix());
            if (!moveFile(from, target)) {
                m_failed = true;
                m_log->addline(QStringLiteral("Die Datei '") + from.toHtmlEscaped() +
                                   QStringLiteral("' konnte nicht in den Ordner der verarbeiteten Dateien "
                                                  "verschoben werden!"),
                               Value(qint64(3)));
            }
        });
        // Needed when importPersonalFile returns early for want of clients: the function that
        // closes and moves the file has then not run, and the file stays in the source folder.
        closeDocument();
    }
}

bool diJvlSAPPersonal::prepareImport()
{
    const QString folder = importText(importSettingDefs().sapimportpfad);
    const QString file =
        getFileExt(folder, QStringLiteral("TXT,CSV"), QStringLiteral("Importdatei auswählen"));
    // A cancelled choice ends here without m_failed, so the entry procedure still returns true.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    if (!openImport(file))
        return false;
    return true;
}

bool diJvlSAPPersonal::openImport(const QString &file)
{
    // One object reads several files in a folder run, so the separator of the file before must not
    // carry over to this one.
    csep.clear();
    // The character set has to be settled before the document is opened and its header read; the
    // column names themselves contain umlauts.
    ofile.lutf8format = contextFlag(importSettingDefs().sappersonalutf8);
    if (!openDocument(file))
        return false;
    // Set as soon as the file is open, before its header is tested, so tidyImport remembers the
    // folder even when the format is then refused.
    m_opened = true;
    // An index of 0 means that the column is absent. Without the place column no row could be
    // assigned to a client, so the file is refused before a protocol is started.
    if (!initFieldNames("PERSONALNUMMER") || getFieldIdx("EINSATZORT KÜRZEL") == 0) {
        // The progress display is closed before a message can appear. A silent run leaves the same
        // text in the log, together with the file name, because nobody chose the file by hand.
        prompter().statusClose();
        if (!lsilent)
            MsgErr(kFormat);
        else
            appContext().silentLog(QStringLiteral("Die Datei '") + file + QStringLiteral("': ") + kFormat);
        m_failed = true;
        closeDocument();
        return false;
    }
    return true;
}

void diJvlSAPPersonal::tidyImport()
{
    // The folder of the last opened file is stored with a closing separator and is offered by
    // prepareImport next time. A run that opened no file leaves the setting alone.
    if (m_opened && !cimpfile.isEmpty())
        storeImportText(importSettingDefs().sapimportpfad,
                        QDir::toNativeSeparators(QFileInfo(cimpfile).absolutePath()) + QDir::separator());
    closeDocument();
}

bool diJvlSAPPersonal::importPersonalFile(qint64 group, const std::function<void()> &beforeEnd)
{
    boManProvider mp;
    // A group of 0 or less stands for the group that boClientGroupNumber gives. Hidden clients are
    // included, so their staff are compared as well.
    mp.nmgrnr = group > 0 ? group : boClientGroupNumber();
    mp.lexcludehiddenmandanten = false;
    if (const boManProvider::Listed listed = mp.fillmanarray(); listed != boManProvider::Listed::Clients) {
        // Clients that cannot be read were told so by the reader: not taken for none.
        if (listed == boManProvider::Listed::None)
            MsgInfo(QStringLiteral("Es konnten keine Mandanten ermittelt werden!"));
        m_failed = true;
        return false;
    }
    boManRestore restore(mp);
    startLog();
    // Client indexes start at 1. A client that cannot be activated is skipped and marks the run as
    // failed; the others still get their turn.
    for (int i = 1; i <= mp.getmancount(); ++i) {
        if (!mp.setmandantbyidx(i)) {
            m_failed = true;
            continue;
        }
        // The rows of the clients are mixed in one file, so it is read from the start for each
        // client: with 3 clients and 200 rows, 600 rows are read. Without the rewind the second
        // client would find no rows.
        ofile.seekToBeginn();
        QStringList header;
        // Takes the header line off again, which would otherwise reach readFields as the first
        // person.
        ofile.read(header);
        importPersonalOfMandant();
    }
    // The clients are done before the file is moved and the summary written; both concern the
    // whole file and no longer one client.
    mp.resetmandant();
    if (beforeEnd)
        beforeEnd();
    endSumLog();
    endLog();
    // True says that the clients were gone through, not that everything was stored. Clients
    // skipped and persons refused show in m_failed.
    return true;
}

void diJvlSAPPersonal::importPersonalOfMandant()
{
    // Sets the counters and lines of one client to zero; the totals of the file grow in endManLog,
    // which is therefore called on the early returns too.
    nmabcount = nmabcountnew = nmabcountchanged = nmabcountident = nmabcountfailed = 0;
    m_manlines.clear();
    beginnManLog(
        (clientRecordField(QStringLiteral("name")) + u' ' + clientRecordField(QStringLiteral("name2")))
            .trimmed());
    // The short name is what the place code of a row is compared with. A client without one would
    // match rows that have no place code, so it is left out with a line in the protocol.
    m_kname = clientRecordField(QStringLiteral("kname"));
    if (m_kname.isEmpty()) {
        m_log->addline(QStringLiteral("Bei dem Mandanten ist keine Kurzbezeichnung angegeben!"),
                       Value(qint64(3)));
        endManLog();
        return;
    }
    // The memory of the previous row must not reach over from the client before: its address
    // number belongs to that client's run, and the file starts again at the top.
    m_prevpersnr.clear();
    m_adrnr = 0;
    BatchRunSetup setup;
    setup.title = kProgress;
    setup.table = QStringLiteral("mitarb");
    BatchRun run(setup);
    if (!run.start()) {
        m_failed = true;
        m_log->addline(QStringLiteral("Die Daten des Mandanten können nicht geändert werden: ") +
                           run.error().toHtmlEscaped(),
                       Value(qint64(3)));
        endManLog();
        return;
    }
    while (readFields()) {
        // This call can write as well: it ends employments when the person's next row names
        // another place. False means that the row itself is not imported for this client.
        if (getBaseDaten(run)) {
            ++nmabcount;
            m_note.clear();
            bool created = false;
            QString why;
            // One person is one unit, so a refused person does not stop the rows that follow. The
            // flag and the lines are reset inside it, and lines of a failed unit are not taken
            // over into m_manlines.
            const bool ok = runUnit(run, [&](RowUnit &unit) {
                lmabchanged = false;
                m_rowlines.clear();
                return importRow(unit, created, why);
            });
            if (ok) {
                m_manlines << m_rowlines;
                // Counts the person once: created goes before changed, and changed before
                // identical.
                ++(created ? nmabcountnew : lmabchanged ? nmabcountchanged : nmabcountident);
            } else {
                ++nmabcountfailed;
                // addAdresse may have set the number of an address whose unit then failed.
                // Cleared, it keeps the person's next row from ending employments under that
                // number.
                m_adrnr = 0;
                m_manlines << QStringLiteral("<span class=\"red\">") + m_row.subject() +
                                  QStringLiteral(" '") + m_row.fullName().toHtmlEscaped() +
                                  QStringLiteral("' konnte nicht gespeichert werden: ") +
                                  (why.isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : why)
                                      .toHtmlEscaped() +
                                  QStringLiteral("</span><br />");
            }
        }
        // Remembered for rows of other places too, so that getBaseDaten compares with the row
        // directly before, whichever client that row belongs to.
        m_prevpersnr = m_row.persnr;
        prompter().statusText(QString::number(++m_progress) + QStringLiteral(" Personen eingelesen"));
    }
    // Only now is it known whether the units hold, which is why the lines were collected and not
    // written to the protocol at once.
    if (!run.commit()) {
        // Nothing of this client was stored: its lines would tell otherwise.
        m_manlines.clear();
        m_manlines << QStringLiteral("<span class=\"red\">Die Änderungen des Mandanten konnten nicht "
                                     "gespeichert werden: ") +
                          run.error().toHtmlEscaped() + QStringLiteral("</span><br />");
        // Persons counted as new or changed become failed ones: 2 new, 3 changed and 1 failed turn
        // into 6 failed. Identical ones keep their count, since there was nothing to store for
        // them.
        nmabcountfailed += nmabcountnew + nmabcountchanged;
        nmabcountnew = nmabcountchanged = 0;
    }
    for (const QString &l : std::as_const(m_manlines))
        m_log->add(l);
    m_manlines.clear();
    endManLog();
}

bool diJvlSAPPersonal::getBaseDaten(BatchRun &run)
{
    const auto F = [this](Column c) { return getField(c); };
    const auto D = [this](Column c) { return getDateField(c); };
    Row r;
    r.persnr = F("PERSONALNUMMER");
    r.name = F("NACHNAME");
    r.vorname = F("VORNAME");
    // Street and house number share one stored field. An empty part is dropped, so "Hauptstraße"
    // without a number gets no trailing blank and compares equal to the stored text.
    r.strasse = QStringList{F("STRASSE"), F("HAUSNUMMER")}
                    .filter(QRegularExpression(QStringLiteral("\\S")))
                    .join(u' ');
    r.plz = F("POSTLEITZAHL");
    r.ort = F("ORT");
    r.geschlecht = F("GESCHLECHT").toLower();
    r.gebdatum = D("GEBURTSDATUM");
    // The file counts in hundredths of an hour: 3950 is 39.50 hours.
    r.arbzeit = Money::fromUnits(qRound64(getNumField("WOCHENARBEITSZEIT") * (Money::kScale / 100)));
    r.wazseit = D("WAZ SEIT");
    r.beruf = F("BERUF");
    const QString stellung = F("STELLUNG");
    // The position is brought to two digits, 3 to "03", because it is compared as text with the
    // stored value. Without the zero, equal positions would be reported as changed.
    r.stellung = QStringLiteral("%1").arg(qRound64(importcell::number('s', stellung)), 2, 10, QChar(u'0'));
    // Trimmed after the cut, so that a blank at the 40th character does not remain at the end.
    r.funktion = F("FUNKTION").left(40).trimmed();
    r.eintritt = D("EINTRITTSDATUM");
    r.austritt = D("AUSTRITTSDATUM");
    // SAP writes an open end as a far year.
    if (r.austritt.isValid() && r.austritt.year() > appContext().today().year() + 100)
        r.austritt = QDate();
    r.fuehrzeugnis = D("DATUM FÜHRUNGSZEUGNIS");
    r.einsatzort = F("EINSATZORT");
    // Slashes are removed before the comparison with the client's short name, so "A/12" matches
    // the client "A12".
    r.kuerzel = F("EINSATZORT KÜRZEL").remove(u'/');
    r.ortseit = D("EINSATZORT SEIT");
    r.qualifik = F("QUALIFIKATION");
    r.qualiseit = D("QUALI SEIT");
    r.ausbildung = ausbildungText(F("AUSBILDUNG"));
    // Hours, place and qualification can each have their own date. The row as a whole describes
    // the employment from the latest of them on; with all three empty, start is invalid and
    // importRow leaves the employments alone.
    r.start = latest({r.wazseit, r.ortseit, r.qualiseit});
    m_row = r;

    // The person's next row names another place: what ran here ends the day before. Rows
    // without staff number are never taken for one person.
    if (!r.persnr.isEmpty() && r.persnr == m_prevpersnr && m_adrnr > 0) {
        if (r.kuerzel != m_kname) {
            QString why;
            const qint64 adrnr = m_adrnr;
            const bool ok = runUnit(run, [&](RowUnit &unit) {
                m_rowlines.clear();
                return beendeAnstellung(unit, adrnr, r.fullName(), r.start, why);
            });
            if (ok) {
                m_manlines << m_rowlines;
            } else {
                ++nmabcountfailed;
                m_manlines << QStringLiteral("<span class=\"red\">Die Anstellungen von <b>") +
                                  r.fullName().toHtmlEscaped() +
                                  QStringLiteral("</b> konnten nicht abgeschlossen werden: ") +
                                  why.toHtmlEscaped() + QStringLiteral("</span><br />");
            }
            // Cleared whether the unit succeeded or not, so a third row at yet another place does
            // not end the employments again with a later date.
            m_adrnr = 0;
        }
    } else {
        m_adrnr = 0;
    }
    // Rows without a surname and rows of other places are passed over without a line and are not
    // counted as compared.
    return !r.name.isEmpty() && r.kuerzel == m_kname;
}

bool diJvlSAPPersonal::importRow(RowUnit &unit, bool &created, QString &why)
{
    // Handles one person inside the unit of the caller. Every false makes the person count as not
    // stored, with why as the reason in the protocol; a person left without employment for want of
    // a start date still counts as stored.
    created = false;
    // The qualification is one letter; a longer one is not cut to fit.
    if (m_row.qualifik.size() > 1) {
        why = QStringLiteral("QUALIFIKATION '%1' ist länger als 1 Zeichen").arg(m_row.qualifik);
        return false;
    }
    const ReadOutcome stored = getAdresseByPersonalNr(m_row.persnr);
    // Staff not read are none to make anew beside the one stored.
    if (stored == ReadOutcome::Failed) {
        why = QStringLiteral("Die Mitarbeiter konnten nicht gelesen werden");
        return false;
    }
    if (stored == ReadOutcome::Rows) {
        // The address and staff record come first; they are updated even if the file gives no
        // start date and the employments stay as they are.
        if (!aktualisiereAdresse(unit, why))
            return false;
        if (!m_row.start.isValid()) {
            line(
                QStringLiteral("Die Anstellungen von <b>") + m_row.fullName().toHtmlEscaped() +
                    QStringLiteral("</b> bleiben unverändert: Die Datei nennt weder WAZ SEIT noch EINSATZORT "
                                   "SEIT noch QUALI SEIT."),
                3);
            return true;
        }
        // No value means that reading failed, an empty list that there is no employment. Taking
        // the first for the second would add an employment beside those stored.
        const std::optional<QList<Employment>> read = getLetzteAnstellung(m_adrnr, m_row.start);
        if (!read) {
            why = QStringLiteral("Die Anstellungen konnten nicht gelesen werden");
            return false;
        }
        const QList<Employment> &valid = *read;
        if (valid.isEmpty()) {
            // The personal data may be unchanged, so the flag is set here; otherwise a person with
            // a new employment would count as identical.
            lmabchanged = true;
            return addAnstellung(unit, why);
        }
        // Nothing is written when exactly one employment applies and equals the row, so reading
        // the same file again changes nothing. Several employments go to the update even if one of
        // them is equal.
        if (valid.size() == 1 && isAnstellungIdentisch(valid.first()))
            return true;
        return aktualisiereAnstellung(unit, valid, why);
    }
    // Set before the attempt, but counted by the caller only if the whole unit succeeds.
    created = true;
    if (!addAdresse(unit, why))
        return false;
    if (!m_row.start.isValid()) {
        line(QStringLiteral("Für <b>") + m_row.fullName().toHtmlEscaped() +
                 QStringLiteral("</b> wurde keine Anstellung angelegt: Die Datei nennt weder WAZ SEIT noch "
                                "EINSATZORT SEIT noch QUALI SEIT."),
             3);
        return true;
    }
    return addAnstellung(unit, why);
}

// ---------------------------------------------------------------- staff records

ReadOutcome diJvlSAPPersonal::getAdresseByPersonalNr(const QString &persnr)
{
    // Number and stored values are cleared first, so that a failed or empty search leaves nothing
    // of the person before.
    m_adrnr = 0;
    m_stored = Stored();
    // Searched for, an empty number could hit stored staff whose persid is blank, and their data
    // would be overwritten with that of someone else.
    if (persnr.isEmpty())
        return ReadOutcome::None;
    QueryResult r;
    ReadOutcome read;
    {
        // The person's protocol line tells a failure, once.
        ReadFailuresToldByCaller told;
        read = readDataRows(
            QStringLiteral("mi"), QStringLiteral("%d\\mitarb m JOIN %d\\adressen a ON a.adrnr = m.adrnr"),
            QStringLiteral("m.adrnr, a.name, a.vorname, a.strasse, a.plz, a.wohnort, a.geschlecht, "
                           "a.gebdatum, a.beruf, m.eintrdatum, m.austrdat, m.funktion, m.stellung, "
                           "m.ausbabschl, m.fuehrzeugn"),
            QStringLiteral("trim(m.persid) = ?"), {Value(persnr)}, QStringLiteral("m.adrnr"), r);
    }
    // A failed read has to stay distinct from finding nobody, because importRow creates a new
    // person in the second case.
    if (read != ReadOutcome::Rows || r.isEmpty())
        return read == ReadOutcome::Failed ? ReadOutcome::Failed : ReadOutcome::None;
    const auto T = [&r](const char *f) { return r.value(0, QString::fromLatin1(f)).toString().trimmed(); };
    const auto D = [&r](const char *f) { return r.value(0, QString::fromLatin1(f)).toDate(); };
    // If several staff records carry the same number, the order by adrnr makes the lowest address
    // number win, the same one on each run.
    m_adrnr = r.value(0, QStringLiteral("adrnr")).toInt();
    // The values are assigned by position, so their order has to follow the members of Stored.
    // Most are texts: two swapped ones would still compile and compare the wrong fields.
    m_stored = {T("name"),       T("vorname"),  T("strasse"),  T("plz"),        T("wohnort"),
                T("geschlecht"), T("beruf"),    D("gebdatum"), D("eintrdatum"), D("austrdat"),
                D("fuehrzeugn"), T("funktion"), T("stellung"), T("ausbabschl")};
    return m_adrnr > 0 ? ReadOutcome::Rows : ReadOutcome::None;
}

bool diJvlSAPPersonal::addAdresse(RowUnit &unit, QString &why)
{
    // The address is written before the staff record, because the staff record takes its key from
    // the number that the address receives. If the second step fails, false gives up the unit with
    // both.
    Imported<boadresse> a;
    a.in(unit).cadrtype = QStringLiteral("M");
    if (!a.new_()) {
        why = a.geterror();
        return false;
    }
    // The third entry is the name of the file's column, so a refused value is reported under the
    // heading the user sees in the file.
    const QList<std::tuple<const char *, QString, const char *>> texts = {
        {"name", m_row.name, "NACHNAME"},      {"vorname", m_row.vorname, "VORNAME"},
        {"strasse", m_row.strasse, "STRASSE"}, {"plz", m_row.plz, "POSTLEITZAHL"},
        {"wohnort", m_row.ort, "ORT"},         {"geschlecht", m_row.geschlecht, "GESCHLECHT"},
        {"beruf", m_row.beruf, "BERUF"}};
    for (const auto &[field, value, column] : texts)
        if (!putImportText(a, QString::fromLatin1(field), value, QString::fromLatin1(column), why))
            return false;
    a.ds.set(QStringLiteral("gebdatum"), Value(m_row.gebdatum));
    a.ds.set(QStringLiteral("mitarb"), Value(true));
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    m_adrnr = a.getkey().toInt();
    // Without a number the staff record would have no address to belong to, so the person is
    // refused here.
    if (m_adrnr <= 0) {
        why = QStringLiteral("Die Adresse hat keine Nummer erhalten");
        return false;
    }
    Imported<bomitarb> m;
    if (!m.new_(Value(m_adrnr))) {
        why = m.geterror();
        return false;
    }
    m.ds.set(QStringLiteral("adrnr"), Value(m_adrnr));
    if (!putImportText(m, QStringLiteral("persid"), m_row.persnr, QStringLiteral("PERSONALNUMMER"), why) ||
        !putImportText(m, QStringLiteral("stellung"), m_row.stellung, QStringLiteral("STELLUNG"), why))
        return false;
    // A function that the new record already carries is kept; the one from the file just fills an
    // empty field.
    if (m.ds.value(QStringLiteral("funktion")).toString().trimmed().isEmpty())
        m.ds.set(QStringLiteral("funktion"), Value(m_row.funktion));
    m.ds.set(QStringLiteral("eintrdatum"), Value(m_row.eintritt));
    m.ds.set(QStringLiteral("austrdat"), Value(m_row.austritt));
    // The code comes from the qualification letter, the text below from the file's own wording.
    // Finding the code can add a red line to the protocol, which then stands above the line about
    // the new person.
    m.ds.set(QStringLiteral("ausbildung"), Value(ausbildungsKeyOfRow()));
    m.ds.set(QStringLiteral("ausbabschl"), Value(m_row.ausbildung));
    m.ds.set(QStringLiteral("fuehrzeugn"), Value(m_row.fuehrzeugnis));
    if (!unit.write(m)) {
        why = m.geterror();
        return false;
    }
    line(m_row.subject() + QStringLiteral(" '") + m_row.fullName().toHtmlEscaped() +
             QStringLiteral("' neu angelegt"),
         1);
    return true;
}

bool diJvlSAPPersonal::aktualisiereAdresse(RowUnit &unit, QString &why)
{
    ChangeTable table;
    const Stored &s = m_stored;
    const Row &r = m_row;
    // The values read by getAdresseByPersonalNr are compared first, so an unchanged address is
    // neither read again nor written. The fields tested here have to be the ones handled below: a
    // field missing in the test would be updated only along with another one.
    if (s.name != r.name || s.vorname != r.vorname || s.strasse != r.strasse || s.plz != r.plz ||
        s.wohnort != r.ort || s.geschlecht != r.geschlecht || s.beruf != r.beruf ||
        s.gebdatum != r.gebdatum) {
        Imported<boadresse> a;
        if (!a.read(Value(m_adrnr))) {
            why = a.geterror();
            return false;
        }
        if (!changeText(a, QStringLiteral("name"), QStringLiteral("Name"), r.name, table, why) ||
            !changeText(a, QStringLiteral("vorname"), QStringLiteral("Vorname"), r.vorname, table, why) ||
            !changeText(a, QStringLiteral("strasse"), QStringLiteral("Strasse"), r.strasse, table, why) ||
            !changeText(a, QStringLiteral("plz"), QStringLiteral("PLZ"), r.plz, table, why) ||
            !changeText(a, QStringLiteral("wohnort"), QStringLiteral("Wohnort"), r.ort, table, why) ||
            !changeText(a, QStringLiteral("geschlecht"), QStringLiteral("Geschlecht"), r.geschlecht, table,
                        why))
            return false;
        changeDate(a, QStringLiteral("gebdatum"), QStringLiteral("Geburtsdatum"), r.gebdatum, table);
        if (!changeText(a, QStringLiteral("beruf"), QStringLiteral("Beruf"), r.beruf, table, why))
            return false;
        // Set before the write; if the write fails, the person is counted as failed and the flag
        // no longer matters.
        lmabchanged = true;
        if (!unit.write(a)) {
            why = a.geterror();
            return false;
        }
    }
    // A stored function is kept even if the file names another one. Stored empty and "Erzieherin"
    // in the file is a change; stored "Leitung" against "Erzieherin" is not.
    const bool functionNew = s.funktion.isEmpty() && !r.funktion.isEmpty();
    if (functionNew || s.ausbabschl != r.ausbildung || s.stellung != r.stellung || s.austrdat != r.austritt ||
        s.eintrdatum != r.eintritt || s.fuehrzeugn != r.fuehrzeugnis) {
        Imported<bomitarb> m;
        if (!m.read(Value(m_adrnr))) {
            why = m.geterror();
            return false;
        }
        if (s.funktion.isEmpty() &&
            !changeText(m, QStringLiteral("funktion"), QStringLiteral("Funktion"), r.funktion, table, why))
            return false;
        if (!changeText(m, QStringLiteral("ausbabschl"), QStringLiteral("Ausbildung"), r.ausbildung, table,
                        why) ||
            !changeText(m, QStringLiteral("stellung"), QStringLiteral("Stellung"), r.stellung, table, why))
            return false;
        changeDate(m, QStringLiteral("eintrdatum"), QStringLiteral("Eintrittsdatum"), r.eintritt, table);
        changeDate(m, QStringLiteral("austrdat"), QStringLiteral("Austrittsdatum"), r.austritt, table);
        changeDate(m, QStringLiteral("fuehrzeugn"), QStringLiteral("Fuehrungszeugnis"), r.fuehrzeugnis,
                   table);
        if (!changeText(m, QStringLiteral("ausbildung"), QStringLiteral("Ausbildungabschluss"),
                        ausbildungsKeyOfRow(), table, why))
            return false;
        lmabchanged = true;
        if (!unit.write(m)) {
            why = m.geterror();
            return false;
        }
    }
    // Both records share one table, so a person gets one paragraph. It is left out when no field
    // was listed, for instance if a name differs just in upper and lower case.
    if (!table.rows.isEmpty())
        m_rowlines << QStringLiteral("<p>") + r.subject() + QStringLiteral(" <b>") +
                          r.fullName().toHtmlEscaped() + QStringLiteral("</b> geändert<br>") + table.html() +
                          QStringLiteral("</p>");
    return true;
}

QString diJvlSAPPersonal::ausbildungsKeyOfRow()
{
    // An empty or unknown qualification gives an empty code without a line in the protocol; the
    // red line below is kept for a code that the table knows but the list lacks.
    const QString code = getAusbildungsKey(m_row.qualifik);
    if (code.isEmpty())
        return code;
    // The statistics office reads only the codes of its list: a code it does not know
    // would make the staff member's statistics row unreadable.
    static const QSet<QString> shipped = [] {
        QSet<QString> out;
        for (const StatCode &c : shippedStatCodes())
            if (c.typ == u"AA")
                out.insert(c.id);
        return out;
    }();
    if (shipped.contains(code))
        return code;
    line(QStringLiteral("Zur Qualifikation '") + m_row.qualifik.toHtmlEscaped() +
             QStringLiteral("' von <b>") + m_row.fullName().toHtmlEscaped() +
             QStringLiteral("</b> gibt es den Berufsausbildungsabschluss '") + code +
             QStringLiteral("' in der Liste der Statistik-Codes nicht; er bleibt leer."),
         3);
    return QString();
}

// ---------------------------------------------------------------- protocol

void diJvlSAPPersonal::line(const QString &text, int colour)
{
    // Colours count from 1: 1 is green, 2 gray, 3 red; another number leaves the line plain. The
    // text goes in as markup, so callers escape names and file values themselves. It lands in
    // m_rowlines and is lost if the unit fails.
    static const char *const names[] = {"green", "gray", "red"};
    m_rowlines << (colour >= 1 && colour <= 3
                       ? QStringLiteral("<span class=\"") + QLatin1String(names[colour - 1]) +
                             QStringLiteral("\">") + text + QStringLiteral("</span><br />")
                       : text + QStringLiteral("<br />"));
}

void diJvlSAPPersonal::startLog()
{
    // The totals belong to one file. A folder run calls this once per file and starts each
    // protocol from zero.
    nmabcountgesamt = ntotalnew = ntotalchanged = ntotalfailed = 0;
    m_progress = 0;
    prompter().statusOpen(kProgress, QString());
    m_log = std::make_unique<xlogfile>();
    m_log->openlog(QStringLiteral("Import-SAPPERSONAL"), true,
                   QStringLiteral("Import der Personaldaten aus SAP vom ") +
                       appContext().now().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    m_log->add(QStringLiteral("<p>Datei: <b>") + QDir::toNativeSeparators(cimpfile).toHtmlEscaped() +
               QStringLiteral("</b><p>"));
    // Only the place column is required: any other the file lacks reads as empty.
    if (const QString missing = missingColumnsLine(); !missing.isEmpty())
        m_log->addline(missing.toHtmlEscaped());
}

void diJvlSAPPersonal::beginnManLog(const QString &clientName)
{
    m_log->add(QStringLiteral("<br><hr><b>") + clientName.toHtmlEscaped() + QStringLiteral("</b>"));
}

// Writes the counts of one client or of the whole file, with separate wording for one and for
// several. Counts of 0 get no line, except for the rows themselves: 3 read, 1 new and 2 identical
// give three lines.
void diJvlSAPPersonal::countLines(int rows, int created, int changed, int same, int failed)
{
    const auto add = [this](const QString &t) { m_log->addline(t); };
    if (rows == 0)
        add(QStringLiteral("<b>Es konnten keine Personen eingelesen werden.</b>"));
    else if (rows == 1)
        add(QStringLiteral("<b>Es wurde eine Person abgeglichen.</b>"));
    else
        add(QStringLiteral("<b>Es wurden %1 Personen abgeglichen.</b>").arg(rows));
    if (created == 1)
        add(QStringLiteral("Es wurde eine Person neu angelegt."));
    else if (created > 1)
        add(QStringLiteral("Es wurden %1 Personen neu angelegt.").arg(created));
    if (changed == 1)
        add(QStringLiteral("Es wurde eine Person aktualisiert."));
    else if (changed > 1)
        add(QStringLiteral("Es wurden %1 Personen aktualisiert.").arg(changed));
    if (same == 1)
        add(QStringLiteral("Eine Person ohne Änderung."));
    else if (same > 1)
        add(QStringLiteral("%1 Personen ohne Änderung.").arg(same));
    if (failed == 1)
        m_log->addline(QStringLiteral("Eine Person konnte nicht gespeichert werden."), Value(qint64(3)));
    else if (failed > 1)
        m_log->addline(QStringLiteral("%1 Personen konnten nicht gespeichert werden.").arg(failed),
                       Value(qint64(3)));
}

void diJvlSAPPersonal::endManLog()
{
    countLines(nmabcount, nmabcountnew, nmabcountchanged, nmabcountident, nmabcountfailed);
    nmabcountgesamt += nmabcount;
    ntotalnew += nmabcountnew;
    ntotalchanged += nmabcountchanged;
    ntotalfailed += nmabcountfailed;
    // One person not stored is enough to make the whole run count as failed, though the import
    // goes on.
    if (nmabcountfailed > 0)
        m_failed = true;
}

void diJvlSAPPersonal::endSumLog()
{
    m_log->add(QStringLiteral("<br><hr><b>Zusammenfassung:</b>"));
    // Identical persons have no total over the file, so 0 is passed and their line does not appear
    // in the summary.
    countLines(nmabcountgesamt, ntotalnew, ntotalchanged, 0, ntotalfailed);
}

void diJvlSAPPersonal::endLog()
{
    prompter().statusText(QStringLiteral("Personendatensätze eingelesen\n") +
                          QString::number(nmabcountgesamt) + QStringLiteral(" Personen abgeglichen"));
    prompter().statusClose();
    m_log->closelogandview(lsilent || appContext().silent());
    // The name has to be taken before m_log is released; m_protocols keeps it for every file of
    // the run.
    m_protocols << m_log->getlogfilename();
    m_log.reset();
}

// ---------------------------------------------------------------- entries

bool importJvl_SAP_PERSONAL(bool lBatch, bool lSilent, qint64 nMangroupnr)
{
    diJvlSAPPersonal imp;
    // Silence and client group matter for the batch run alone; the user's own run takes the active
    // client and the default of import.
    if (lBatch)
        imp.batchImport(lSilent, nMangroupnr);
    else
        imp.import();
    return !imp.failed();
}

bool importJvl_SAP_PERSONALDIR(bool lSilent, qint64 nMangroupnr)
{
    diJvlSAPPersonal imp;
    imp.importDir(lSilent, nMangroupnr);
    return !imp.failed();
}

// Chooses the folder import by its id, silently in both cases. The client group is passed on for
// PERSONAL; GP finds its clients from the files. Another id does nothing and returns true.
bool importBatchSAP(const QString &cImpId, qint64 nMangroupnr, const QString &)
{
    const QString id = cImpId.trimmed();
    if (id == u"PERSONAL")
        return importJvl_SAP_PERSONALDIR(true, nMangroupnr);
    if (id == u"GP")
        return importJvl_SAP_GPDIR(true);
    return true;
}

} // namespace kita
