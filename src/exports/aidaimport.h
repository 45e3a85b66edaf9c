#pragma once

#include "data/readoutcome.h"
#include "exports/absenceimport.h"
#include "io/importcolumns.h"

#include <QList>

namespace kita {

// The columns of the line-by-line absence files, in their order (without a header).
inline constexpr const char *kAbsenceLineColumns[] = {"PersonID",   "FZArt",      "DatumVon",     "DatumBis",
                                                      "UhrzeitVon", "UhrzeitBis", "AnteilUrlaub", "Kennz"};

// The line-by-line absence import: each line names one absence of one staff member or
// cancels one; it is reconciled with the staff member's existing absences around it,
// which are added, changed, merged, shortened or removed so that they reflect the line.
class diCSVFehlzeiten : public DeclaredSheet<kAbsenceLineColumns, xBaseCSVFZImport>
{
public:
    // One existing absence of the staff member around the line.
    struct Entry
    {
        qint64 termid = 0;
        QString art;
        QDate beg, end; // end: beg when the appointment has none
        QString begz, endz;
        bool ganztag = true;
    };

    bool lExternArtAsBetreff = false;

    // Imports every file found into the active client, or into each client of the
    // group (0: the active client's group). False when nothing was found.
    bool import(bool silent, const QString &connection);
    bool batchImport(bool silent, const QString &connection, qint64 mangroupnr);

    void prepareImport();
    void resetImportVars();
    void importDateien();
    void importFehlzeit();
    bool getImportFehlzeit();
    qint64 getAdrNrOfPerson(const QString &personId);
    QString getTerminBeschreibung() const;
    QString getTerminBeschreibung(int idx) const;
    static QString formatTerminBeschreibung(const QString &art, const QDate &beg, const QString &begT,
                                            const QDate &end, const QString &endT);
    void logErgebnis();

    // The reconciliation of one line with the staff member's absences.
    QDate dViewBegDat, dViewEndDat;
    QList<Entry> afza;
    int nfzaidx = -1; // index into afza, -1 for none

    void setViewZeitraum();
    // Rows when an absence around the line's was found, None when none, Failed when the
    // appointments could not be read.
    ReadOutcome getFehlzeitenOfPerson();
    bool isSameFehlzeit();
    void addFehlzeit();
    void updateFehlzeit(int idx);
    void updateFehlzeitAbschnitte();
    bool updateFehlzeitZeitraum(int idx, const QDate &beg, const QDate &end);
    bool deleteFehlzeit(int idx);
    void deleteFehlzeitAbschnitte();
    void shortenFehlzeit(int idx, const QDate &d1, const QDate &d2);
    bool copyFehlzeitAufZeitraum(int idx, const QDate &beg, const QDate &end);

protected:
    // Whether a file's lines reached a staff member in some client and all their writes
    // went through: only such a file goes to the processed files.
    QHash<QString, bool> m_fileDone, m_fileFailed;

private:
    void runFiles();
    QString betreff() const;
};

// AIDA's codes.
class diCSVFehlzeitenAIDA : public diCSVFehlzeiten
{
public:
    diCSVFehlzeitenAIDA() { cImportQuelle = QStringLiteral("AIDA"); }
    void setStdFZArten() override;
};

} // namespace kita
