#pragma once

#include "exports/absenceimport.h"
#include "io/importcolumns.h"

#include <QList>
#include <QSet>

namespace kita {

// The columns of the period absence files, each format declaring its order (without a header).
inline constexpr const char *kPeriodAbsenceColumns[] = {"PersonID", "FZArt", "FZBeginn", "FZEnd",
                                                        "AusweisID"};

// The period absence import: one file is the complete list of the absences of an import
// period, and the client's appointments of the mapped kinds are made to agree with it
// inside that period, keeping appointment records where they can be kept.
class diCSVFehlzeitenP : public DeclaredSheet<kPeriodAbsenceColumns, xBaseCSVFZImport>
{
public:
    // One existing appointment of the period.
    struct Row
    {
        qint64 termid = 0, adrnr = 0;
        QString typ;
        QDate pbeg, pend;             // its days within the period
        QDate nbeg, nend;             // new days once continued
        QDate sbeg, send;             // a second part
        QString reach;                // "L", "R", "B" or empty
        int state = 0;                // 0, 4 to 9
        QDate sbegStored, sendStored; // stored days; the end may be empty
        QString name, subject, expstatus;
    };
    // One absence of the file waiting for a record.
    struct NewTerm
    {
        qint64 adrnr = 0;
        QString kind;
        QDate beg, end;
        QString code, name, personId;
    };
    // One finished absence of the file.
    struct Absence : NewTerm
    {
    };

    diCSVFehlzeitenP();

    // Ask before the period's existing appointments are replaced (never in a silent run).
    bool lAskForRewrite = true;

    bool import(bool silent, const QString &connection);
    bool batchImport(bool silent, const QString &connection, qint64 mangroupnr);
    bool batchManImport(bool silent, const QString &connection, qint64 mangroupnr);

    virtual void prepareImport();
    void importDateien();
    virtual bool setImportZeitraum(const QString &fileName, const QString &filePath);
    // Both dates from the name: yyyymmdd in characters 1-8 and 10-17, or in the second
    // and third "_" items. first and second say which of the latter were found.
    bool getImportZeitraumInFileName(const QString &fileName, bool *first = nullptr, bool *second = nullptr);
    void importFehlzeiten();
    virtual bool readImportFehlzeit();
    bool getImportFehlzeit();
    bool isFolgeFehlzeit();
    void resetFehlzeit();
    void setFehlzeit();
    bool isValidFehlzeit();
    bool getPerson();
    qint64 getAdrNrOfPerson(const QString &personId);
    void setAdressImportZeitraum(const QDate &entry, const QDate &leave);
    bool getTerminArt();
    QString getValidTerminArt(const QString &code) const { return getInternFZID(code.trimmed()); }
    void logErgebnis();
    void setStdFZArten() override;

    // The replacement of the period's appointments.
    QList<Row> aterm;
    QList<NewTerm> anewterm; // last in, first out
    int nfixidx = -1;
    // The staff members the file names: only their appointments of the period change.
    QSet<qint64> afilestaff;

    bool getAlteFehlzeiten();
    // False when the appointments could not be read (none found is true).
    bool readFehlzeiten();
    // The appointments a file replaces, or the staff, could not be read for a client: the
    // file stays.
    bool m_termsunread = false;
    void addFehlzeit();
    bool isIdenticFehlzeit();
    bool isFixCovered();
    bool enlargeExistingTermin();
    bool isStartTermin() const { return dBegDat == dImportBeg; }
    bool isEndTermin() const { return dEndDat == dImportEnd; }
    void pushNewTermin();
    bool popNewTermin();
    void rewriteExistingTermine();
    void shortenTermin(qint64 termid);
    void rewriteExTermin(qint64 termid, const QDate &beg, const QDate &end, const QDate &beg2 = QDate(),
                         const QDate &end2 = QDate());
    bool rewriteTermin(qint64 termid);
    bool newTermin();
    bool deleteTermin(qint64 termid);
    bool writeTermin();
    void addLogTermin(const QString &prefix, const QString &suffix, const QString &cls = QString());
    QString getExtTerminInfo(bool onlyDays = false) const;
    QString getIntTerminInfo(int idx, bool onlyDays = false) const;

protected:
    // The look-ahead line.
    QString cNextPersonID, cNextArt;
    QDate dNextBegDat, dNextEndDat;
    QDate dAdrImportBeg, dAdrImportEnd;
    QList<Absence> m_absences;

private:
    QString subjectOf(const QString &code, const QString &kind) const;
    void finishFehlzeit();
};

// PuS: one line per absent day; the period around the one date of the file name.
class diCSVFehlzeitenPuS : public diCSVFehlzeitenP
{
public:
    diCSVFehlzeitenPuS();
    int nMinusTage = 0, nPlusTage = 0, nMinusMonate = 0, nPlusMonate = 0;
    void initImportVars() override;
    void prepareImport() override;
    bool setImportZeitraum(const QString &fileName, const QString &filePath) override;
    bool getImportZeitraumByCreateDate(const QDate &date);
};

// ASES: the period from the file's date; records may be separated by an empty line.
class diCSVFehlzeitenASES : public diCSVFehlzeitenP
{
public:
    diCSVFehlzeitenASES() { cImportQuelle = QStringLiteral("ASES"); }
    bool setImportZeitraum(const QString &fileName, const QString &filePath) override;
    bool getImportZeitraumByFileDate(const QString &path);
    bool readImportFehlzeit() override;
    void setStdFZArten() override;
};

class diCSVFehlzeitenATOSS : public diCSVFehlzeitenP
{
public:
    diCSVFehlzeitenATOSS() { cImportQuelle = QStringLiteral("ATOSS"); }
    void setStdFZArten() override;
};

} // namespace kita
