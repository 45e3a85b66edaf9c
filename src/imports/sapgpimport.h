#pragma once

#include "io/importcolumns.h"
#include "io/importcsv.h"
#include "io/logfile.h"

#include <QString>
#include <memory>

namespace kita {

class RowUnit;
class ImportedBo;

// The columns of SAP's answer.
inline constexpr const char *kSapGpColumns[] = {"GESCHAEFTSPARTNER",
                                                "VELNARKITAID",
                                                "ANREDE",
                                                "NACHNAME",
                                                "VORNAME",
                                                "STRASSE",
                                                "HAUSNUMMER",
                                                "POSTLEITZAHL",
                                                "ORT",
                                                "VERTRAGSKONTO",
                                                "VERTRAGSGEGENSTAND",
                                                "STATUS",
                                                "KOMMENTAR"};

// SAP's answer to the business-partner file: per payer and child the business-partner
// number, the contract account and the contract object SAP assigned, SAP's name and
// address of the payer and a status. Each row finds its client by the facility number of
// its key; the number and account go to the payer's address, the contract object to the
// child's agreements that have none, and the name and address are brought in line with
// SAP's, every change in the protocol. An empty value of SAP never clears a stored one.
class diJvlSAPGP : public DeclaredSheet<kSapGpColumns, xImportCSV>
{
public:
    QString cimppath;
    bool lsilent = false;
    qint64 nmannr = 0; // the client active when the run began
    int nmancount = 0;
    int ngpcount = 0, ngpchanged = 0, nvgchanged = 0;
    int ngpsumcount = 0, ngpsumchanged = 0, nvgsumchanged = 0;
    // Rows that changed nothing for want of their child, payer or a write: of the
    // section and over the file.
    int nrefused = 0, nsumrefused = 0;

    // The current row.
    QString ceinrnr;
    qint64 nkindid = 0, nadrnr = 0;
    QString cadranrede, cadrfamname, cadrvorname, cadrname, cadrstrasse, cadrplz, cadrort;
    qint64 ngeschaeftspartnernr = 0;
    QString cvertragskonto;
    qint64 nvertragsgegenstand = 0;
    QString cstatusid, cnachricht;
    qint64 nkindnr = 0;
    QString ckindname;

    // One file chosen by the user in the folder of the user ini [Import] SAPImportPfad;
    // false when none was chosen or it was refused.
    bool import_(bool lSilent);
    // Every CSV file of [ImportSAPGP] QuellPfad; each one read is moved into the dated
    // subfolder of ZielPfad, a refused one stays where it is. False when a folder is
    // missing or a file was refused or could not be moved.
    bool importDir(bool lSilent);
    // False when the name is empty, the file is missing or cannot be read, or its header
    // lacks GESCHAEFTSPARTNER or VELNARKITAID (then refused with a message), and when the
    // rows of a client could not be stored (the protocol says so); true when it was read,
    // also when it held no usable rows.
    bool importGeschaeftspartnerFile(const QString &cFile);
    // Activates the client whose facility number is that one; false when it is empty, no
    // client has it or it cannot be activated.
    bool setMandantWithEinrNummer(const QString &cEinrNummer);

    // The key "facility-child id-address number" of a row.
    static void splitKey(const QString &key, QString &facility, qint64 &kindid, qint64 &adrnr);
    static QString statusText(const QString &code);
    // The protocol of the last file that had rows; "" when none.
    QString protocolFile() const { return m_log ? m_log->getlogfilename() : QString(); }

private:
    bool getNextDataSet();
    void readRow();
    void importGeschaeftspartnerOfMandant();
    void importRow(RowUnit &unit);
    bool findGuardianLink();
    int abgleichVertragsgegenstand(RowUnit &unit);
    // A stored text against SAP's: true (and the field set, the table row written) when
    // SAP's differs and is not empty.
    bool changeField(ImportedBo &adr, const QString &field, const QString &label, const QString &value,
                     bool street, QString &table);
    void addCountLog(int nRead, int nChanged, int nContractObjects, int nRefused);
    void refuse(const QString &why);
    void startLog();
    void beginnManLog();
    void endManLog();
    void endLog();
    void restoreClient();

    std::unique_ptr<xlogfile> m_log; // of the file being read
    QString m_updateError;
    bool m_notStored = false; // rows of a client of the file were not stored
};

// The entry procedures of the import menu and the batch job "import:sap:GP:...", which
// reads the folder silently (the clients follow from the files).
bool importJvl_SAP_GP(bool lSilent);
bool importJvl_SAP_GPDIR(bool lSilent);

} // namespace kita
