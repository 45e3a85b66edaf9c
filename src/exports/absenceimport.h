#pragma once

#include "exports/absenceexport.h"
#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kita {

class IniProfile;
class boTermin;
template <const auto &Names, class Reader> class DeclaredSheet;

// A staff member of the active client as the absence imports find one by person id.
struct AbsenceStaff
{
    qint64 adrnr = 0;
    QString name;
    QDate entry, leave;
};

// The common base of the absence imports: the files a time-recording system writes, one
// absence or one absent day per line in declared columns, turned into the active client's
// appointments of the staff member whose person id the line names. It holds the run's
// settings, the files and their folders, the line's fields, the code mapping, the
// appointment object, the HTML protocol and the counters.
class xBaseCSVFZImport
{
public:
    xBaseCSVFZImport();
    virtual ~xBaseCSVFZImport();
    xBaseCSVFZImport(const xBaseCSVFZImport &) = delete;
    xBaseCSVFZImport &operator=(const xBaseCSVFZImport &) = delete;

    // Run settings.
    bool lSilent = false;
    const IniProfile *oIni = nullptr; // the system ini; section "ImportFehlzeiten"
    QString cImportQuelle;
    bool lPersonIDNumeric = false;
    bool lImportSingleDays = false;
    bool lOrderFilesByDescDate = false;
    QString cFZManID;

    // Files: the source folder and the folder of processed files end with a separator.
    QString cImpSourcePath, cImpDonePath;
    QStringList aFiles;
    int nFileCount = 0;
    QString cImpFile;

    // The current absence.
    QString cPersonID, cArt, cTerminArt, cExternArt;
    QDate dBegDat, dEndDat;
    QString cBegZeit, cEndZeit;
    double nUrlaubTage = 0;
    bool lStorno = false;
    qint64 nAdrNr = 0;
    QString cName, cAdrPersonID;
    QString cLastFailAdrPersonID, cLastPersonID, cLastArt, cLastTerminArt, cLastLogName;
    qint64 nLastAdrNr = 0;
    QDate dImportBeg, dImportEnd;

    // Counters (per client but nFZGesCount).
    int nFZCount = 0, nFZAddCount = 0, nFZUpdateCount = 0, nFZDeleteCount = 0, nFZSameCount = 0;
    int nErrorCount = 0, nImportCount = 0, nDone = 0, nFZGesCount = 0;
    // The lines read and those taken (handled without an error) of the client's files.
    int nLineCount = 0, nLineTakenCount = 0;

    std::unique_ptr<boTermin> oTE;

    // Run set-up and files. The connection names the ini section "ImportFehlzeiten" +
    // connection, whose "QuellPfad" is the source folder and whose "ZielPfad" receives
    // the processed files in a dated subfolder.
    bool initImport(const QString &connection);
    bool initImportVerzeichnisse(const QString &connection = QString());
    // The files of the client named by cFZManID (its name begins with the id and "_"),
    // every file when no id is set in a run over all files, none when the per-client
    // batch finds no id.
    bool getImportDateien(bool perClient = false);
    // Moves the listed files into the folder of processed files, a name already there
    // getting "-2", "-3"; a file that cannot be moved is named in the protocol.
    void moveDateienToDone();
    void moveDateiToDone(const QString &file);
    virtual void initImportVars() {}

    // Protocol and progress.
    void startLog();
    void addLog(const QString &text, const QString &cls = QString());
    void addPersonLog(const QString &cls, const QString &text);
    void showProgress();
    void endLog();
    const QStringList &protocol() const { return m_protocol; }
    QString logFile() const { return m_logFile; }

    // Reading a file: declared columns, every line a record, ";" or the separator of the
    // first line with data.
    void initFieldArray(int count);
    void setFieldName(const QString &name);
    bool openDocument(const QString &path);
    void closeDocument();
    bool readFields();
    QString readDocumentLine();
    bool setFields(const QString &line);
    bool atEnd() const { return m_next >= m_lines.size(); }
    // The protocol's line for the declared columns that a line of the file lacks (they read
    // as empty), once a file, when one was read since.
    void tellMissingColumns();

    // The code mapping.
    void setFZArten();
    virtual void setStdFZArten() = 0;
    void initFZIDs(int max) { m_kinds.initFZIDs(max); }
    void addFZID(const QString &intern, const QString &code, const QString &text)
    {
        m_kinds.addFZID(intern, code, text);
    }
    QString getInternFZID(const QString &code) const { return m_kinds.getInternFZID(code); }
    QString getFZBez(const QString &code, bool extern_) const { return m_kinds.getFZBez(code, extern_); }
    QStringList getFZIDSelect() const { return m_kinds.kinds(); }
    bool isArtToImport(const QString &kind) const { return !kind.isEmpty() && m_kinds.isValidFZID(kind); }
    // As the appointment editor counts a whole-day entry of the kind on the current first day.
    bool isFehlzeitArt(const QString &kind) const;
    static QString getTerminArtBez(const QString &kind);

    // The appointment object and the staff of the active client. False when the staff
    // cannot be read: unread, they are not staff not found. The caller tells it in the
    // protocol, and the client's lines are not taken.
    [[nodiscard]] bool initBOs();
    void destroyBOs();
    void resetImportCounter();
    // The staff member of the active client with the person id (trimmed, compared as a
    // value); nullptr when none.
    const AbsenceStaff *staffOf(const QString &personId) const;

    // The active client's name lines joined and its id in the time-recording system.
    static QString clientName();
    // Makes each client of the group (0: the active client's group) active in turn and
    // the start client active again.
    void forEachClient(qint64 group, const std::function<void()> &fn);
    // "Fehlzeiten importieren - " and the client's name as progress caption, the
    // client's heading in the protocol.
    void startClient();
    static QString clientFZManID();
    // Deletes an appointment: one already handed to payroll stays as cancelled and waits
    // for the export to send its cancellation. True when done.
    static bool removeAppointment(qint64 termid);

protected:
    static QString germanDate(const QDate &d);
    // The kinds of the mapping as "t.typ = ?" items with their values.
    QString kindCondition(QList<Value> &params) const;

private:
    // The reads by a column's name are reached only through an import's declared table
    // (DeclaredSheet), so that a misspelt name does not compile.
    template <const auto &Names, class Reader> friend class DeclaredSheet;
    QString getField(const QString &name) const;
    QDate getDateField(const QString &name) const;
    double getNumField(const QString &name) const;

    QStringList m_protocol;
    QString m_logFile;
    QStringList m_fieldNames;
    QStringList m_declared; // the declared columns as named, in their order
    bool m_shortTold = false;
    QString m_missingLine; // of the file's first line that lacks declared columns, until told
    QStringList m_record;
    QStringList m_lines;
    qsizetype m_next = 0;
    QString m_sep;
    AbsenceKindTable m_kinds;
    QHash<QString, AbsenceStaff> m_staff;
    int m_progress = 0;
};

} // namespace kita
