#pragma once

#include "data/readoutcome.h"
#include "io/importcolumns.h"
#include "io/importcsv.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class BatchRun;
class RowUnit;
class xlogfile;

// The staff master data that the city's SAP system exports: a text file with one row per
// staff member and place of work, the rows of one person following each other. Each
// client (facility) takes the rows whose place code is its short name: a staff member is
// found by the staff number and updated, or created; the employments are then brought in
// line with the row. Every change goes into an HTML protocol, with a table of the changed
// fields per person. A row whose writes fail is undone as a whole, counted and named.
// The columns of the SAP staff file.
inline constexpr const char *kSapStaffColumns[] = {"PERSONALNUMMER",
                                                   "NACHNAME",
                                                   "VORNAME",
                                                   "STRASSE",
                                                   "HAUSNUMMER",
                                                   "POSTLEITZAHL",
                                                   "ORT",
                                                   "GESCHLECHT",
                                                   "GEBURTSDATUM",
                                                   "WOCHENARBEITSZEIT",
                                                   "WAZ SEIT",
                                                   "BERUF",
                                                   "STELLUNG",
                                                   "FUNKTION",
                                                   "EINTRITTSDATUM",
                                                   "AUSTRITTSDATUM",
                                                   "DATUM FÜHRUNGSZEUGNIS",
                                                   "EINSATZORT",
                                                   "EINSATZORT KÜRZEL",
                                                   "EINSATZORT SEIT",
                                                   "QUALIFIKATION",
                                                   "QUALI SEIT",
                                                   "AUSBILDUNG"};

class diJvlSAPPersonal : public DeclaredSheet<kSapStaffColumns, xImportCSV>
{
public:
    // The values of the current row, converted.
    struct Row
    {
        QString persnr, name, vorname, strasse, plz, ort, geschlecht, beruf, stellung, funktion;
        QString ausbildung; // the training text
        QString einsatzort, kuerzel, qualifik;
        QDate gebdatum, wazseit, eintritt, austritt, fuehrzeugnis, ortseit, qualiseit;
        Money arbzeit;
        QDate start; // the latest of the three "since" dates
        QString fullName() const;
        QString subject() const; // "Mitarbeiterin" or "Mitarbeiter"
    };
    // An employment as the reconciliation reads it.
    struct Employment
    {
        qint64 idnr = 0;
        QDate beginn, ende;
        Money arbzeit, arbzeitb;
        QString arbbereich, qualifik, status;
        bool isProtected() const { return status.trimmed() == u"P"; }
    };

    diJvlSAPPersonal();
    ~diJvlSAPPersonal() override;

    // One chosen file for the active client.
    void import(bool lSilent = false);
    // One chosen file for every client of the group (0: the active client's group).
    void batchImport(bool lSilent, qint64 nMangroupnr);
    // Every file of the import folder of [ImportSAPPERSONAL] for every client of the group;
    // a file that passed the test is moved into the folder of processed files.
    void importDir(bool lSilent, qint64 nMangroupnr);

    // Something of the run went wrong: a folder, a file, a client, a refused or unwritten
    // row, a file left unmoved. The protocol says what.
    bool failed() const { return m_failed; }
    // The protocols the run wrote.
    const QStringList &protocolFiles() const { return m_protocols; }

    // The training code of the statistics for a qualification code.
    static QString getAusbildungsKey(const QString &qualifik);
    // The work-area code of the statistics for a function.
    static QString getArbeitsbereichKey(const QString &funktion);
    // The training text of the file's form "a | b | c".
    static QString ausbildungText(const QString &text);
    // Hours with two decimals, a decimal comma and thousands points; "" for 0.
    static QString hoursText(Money hours);

    // Counters of the client in hand and of the run.
    int nmabcount = 0, nmabcountnew = 0, nmabcountchanged = 0, nmabcountident = 0, nmabcountfailed = 0;
    int nmabcountgesamt = 0, ntotalnew = 0, ntotalchanged = 0, ntotalfailed = 0;

private:
    bool prepareImport();
    bool openImport(const QString &file);
    void tidyImport();
    bool importPersonalFile(qint64 group, const std::function<void()> &beforeEnd);
    void importPersonalOfMandant();
    bool getBaseDaten(BatchRun &run);
    bool importRow(RowUnit &unit, bool &created, QString &why);

    // Staff records.
    // Rows: found (m_adrnr, m_stored); None: nobody of the number; Failed: not read (the
    // caller tells it).
    ReadOutcome getAdresseByPersonalNr(const QString &persnr);
    bool addAdresse(RowUnit &unit, QString &why);
    bool aktualisiereAdresse(RowUnit &unit, QString &why);
    // The row's training code when the shipped code list has it; otherwise empty, with the
    // protocol's line saying which code was left out.
    QString ausbildungsKeyOfRow();

    // Employments.
    // None when they could not be read (the caller tells it).
    std::optional<QList<Employment>> getLetzteAnstellung(qint64 adrnr, const QDate &date) const;
    bool isAnstellungIdentisch(const Employment &e) const;
    bool aktualisiereAnstellung(RowUnit &unit, const QList<Employment> &valid, QString &why);
    bool addAnstellung(RowUnit &unit, QString &why);
    bool beendeAnstellung(RowUnit &unit, qint64 adrnr, const QString &name, const QDate &date, QString &why);
    void addAnstellungInfo(const QString &action, const QDate &date, Money hours, const QString &qualifik,
                           int colour);

    // The protocol.
    void startLog();
    void beginnManLog(const QString &clientName);
    void endManLog();
    void endSumLog();
    void endLog();
    void countLines(int rows, int created, int changed, int same, int failed);
    void line(const QString &text, int colour = 0);

    Row m_row;
    struct Stored
    {
        QString name, vorname, strasse, plz, wohnort, geschlecht, beruf;
        QDate gebdatum, eintrdatum, austrdat, fuehrzeugn;
        QString funktion, stellung, ausbabschl;
    } m_stored;
    bool lsilent = false;
    bool m_opened = false;
    bool m_failed = false;
    QString m_kname;
    qint64 m_adrnr = 0; // the staff member found or made for the row
    bool lmabchanged = false;
    QString m_prevpersnr;   // the previous row's staff number
    qint64 m_prevadrnr = 0; // the staff member the previous row left in this client
    QString m_prevname;
    QString m_note;         // of the employment in hand
    QStringList m_rowlines; // the lines of the row in hand, kept when its writes stand
    QStringList m_manlines; // the lines of the client in hand, kept when its writes stand
    std::unique_ptr<xlogfile> m_log;
    QStringList m_protocols;
    int m_progress = 0;
};

// The entries of the import menu and of the batch job.
// With lBatch every client of the group, else the active client, from a chosen file.
bool importJvl_SAP_PERSONAL(bool lBatch, bool lSilent, qint64 nMangroupnr);
// Every file of the import folder for every client of the group.
bool importJvl_SAP_PERSONALDIR(bool lSilent, qint64 nMangroupnr);
// The batch job "import:sap:<id>:<group>:<batch id>": the id "PERSONAL" imports the staff
// files of the import folder silently; the batch id is not used. False when the id names
// no job of this program or the run went wrong.
bool importBatchSAP(const QString &cImpId, qint64 nMangroupnr, const QString &cBatchId);

} // namespace kita
