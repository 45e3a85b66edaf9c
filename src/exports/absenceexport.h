#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// One row of the table that maps the appointment types of absences onto the codes of a
// payroll system.
struct AbsenceKind
{
    QString intern; // the appointment's type letter
    QString code;   // the payroll system's code
    QString text;
};

// What the payroll systems know of the absences, in the order the rows were added;
// several rows may share one type, and every lookup by type takes the first.
class AbsenceKindTable
{
public:
    // Empties the table and gives it room for max rows.
    void initFZIDs(int max);
    // Appends the trimmed row; nothing when the type or the code is empty or the table full.
    void addFZID(const QString &intern, const QString &code, const QString &text);
    // The table from the appointment subtypes of the system folder; true with a row.
    bool readFZArten();
    // The subtype when the absence has one, else the code of the type's first row.
    QString getExternFZID(const QString &intern, const QString &subtype) const;
    // The type of the first row whose code is exactly code (case counts); "" for none.
    QString getInternFZID(const QString &code) const;
    // The text of the first row whose type (ext: code) is key; "" for none.
    QString getFZBez(const QString &key, bool ext = false) const;
    bool isValidFZID(const QString &intern) const;
    // The types, each once, in table order.
    QStringList kinds() const;
    const QList<AbsenceKind> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }

private:
    QList<AbsenceKind> m_rows;
    int m_max = 0;
};

// One absence of the export: an appointment with its staff member's personnel id.
struct AbsenceRecord
{
    qint64 termid = 0;
    QDate begin, end;
    QString typ, subtype, state, oldterm, persid;
};

// The exported state stored in the appointment: begin and end as yyyymmdd, type and
// subtype, joined by ";".
QString absenceOldTerm(const QDate &begin, const QDate &end, const QString &typ, const QString &subtype);
// What a cancellation repeats of an exported state (dates of any other length are empty).
AbsenceRecord absenceFromOldTerm(const QString &oldterm);

// A run that hands the new, changed and deleted absences of the active client's staff
// to a payroll system. Every format writes its records in memory; the file goes in
// place under a name no earlier run used, and only then the absences whose records it
// holds are marked exported, all in one transaction, so a failure writes and marks
// nothing and an absence that gave no record waits for the next run.
class xBaseCSVFZExportP
{
public:
    virtual ~xBaseCSVFZExportP();

    // One run over the period; false when nothing was exported.
    bool export_(const QDate &begin, const QDate &end);

    AbsenceKindTable afzid;
    QString cexpdestpath, cexpfile, clogfile;
    QDate dexportbeg, dexportend;
    int nfzcount = 0, nfzaddcount = 0, nfzupdatecount = 0, nfzdeletecount = 0;

    // The absences to export in the order of the run: changed, deleted, new, each by begin.
    bool readFehlzeiten(QList<AbsenceRecord> &out) const;
    // The export folder of the installation, checked; false after the message.
    bool initExportVerzeichnis();
    // The lines of the protocol so far (without the page around them).
    const QStringList &protocol() const { return m_protocol; }

protected:
    // The absence-kind table of the format; false ends the run before the protocol.
    virtual bool chooseKinds() = 0;
    virtual QString fileExtension() const = 0;
    // Appends one record to the file's lines; false when the absence gives none.
    virtual bool writeExportSatz(bool cancel, const QString &persid, const QDate &begin, const QDate &end,
                                 const QString &typ, const QString &subtype) = 0;
    // The reason a record of the absence was not written, for the protocol.
    virtual QString skipReason(const QString &persid) const;

    QStringList m_lines;

private:
    void addLog(const QString &text);
    QString uniqueName(const QString &base, const QString &ext) const;
    bool finish(const QList<AbsenceRecord> &marked);
    void endLog();

    QStringList m_protocol;
    QDateTime m_started;
};

// KVZ: ten fields separated by ";" and a closing ";", the staff member by a personnel key
// of holding, customer and personnel number.
class diCSVFehlzeitenKVZ : public xBaseCSVFZExportP
{
public:
    QString cbestandsnr, ckundennr;

    // Subtypes, else the ini rows, else the built-in table.
    void setFZArten();
    bool setVarFZArten();
    void setStdFZArten();
    // "holding;customer;number" or "" when the id does not name all three.
    QString getPersKey(const QString &persid) const;

protected:
    bool chooseKinds() override;
    QString fileExtension() const override { return QStringLiteral(".csv"); }
    bool writeExportSatz(bool cancel, const QString &persid, const QDate &begin, const QDate &end,
                         const QString &typ, const QString &subtype) override;
    QString skipReason(const QString &persid) const override;
    virtual QString mark(bool cancel) const { return cancel ? QStringLiteral("1") : QStringLiteral("0"); }
};

// LOGA: the KVZ record with "INSERT" and "DELETE" as its mark.
class diCSVFehlzeitenLoga : public diCSVFehlzeitenKVZ
{
protected:
    QString mark(bool cancel) const override
    {
        return cancel ? QStringLiteral("DELETE") : QStringLiteral("INSERT");
    }
};

// Fidelis: fixed records of 77 characters with the client's participant number.
class diCSVFehlzeitenFidelis : public xBaseCSVFZExportP
{
public:
    diCSVFehlzeitenFidelis();
    qint64 nteilnehmernr = 0;

protected:
    bool chooseKinds() override;
    QString fileExtension() const override { return QStringLiteral(".dat"); }
    bool writeExportSatz(bool cancel, const QString &persid, const QDate &begin, const QDate &end,
                         const QString &typ, const QString &subtype) override;
    QString skipReason(const QString &persid) const override;
};

// The entry points of the absence export of the active client.
bool exportKVZ(const QDate &begin, const QDate &end);
bool exportFidelis(const QDate &begin, const QDate &end);
bool exportLOGA(const QDate &begin, const QDate &end);

} // namespace kita
