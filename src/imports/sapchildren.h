#pragma once

#include "data/connection.h"
#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace kita {

class boportalimport;
class xlogfile;

// The columns of the city's SAP list of fee contracts.
inline constexpr const char *kSapChildColumns[] = {"VERTRAGSGEGENSTAND",
                                                   "GEGENSTANDSART",
                                                   "ABGABEART",
                                                   "NAME DES KINDES",
                                                   "VORNAME DES KINDES",
                                                   "TEXT DER INFORMATION",
                                                   "OBJEKTADRESSE",
                                                   "GP ANREDE",
                                                   "GP NACHNAME (NAME1)",
                                                   "GP VORNAME (NAME2)",
                                                   "GP ADRESSE: STRAßE",
                                                   "GP ADRESSE: HAUSNR.",
                                                   "GP ADRESSE: HAUSNR. ZUSATZ",
                                                   "GP ADRESSE: PLZ",
                                                   "GP ADRESSE: Ort",
                                                   "GESCHÄFTSPARTNER",
                                                   "VERTRAGSKONTO",
                                                   "BEGINNDATUM",
                                                   "ENDEDATUM",
                                                   "FAKTENTYP",
                                                   "BESCHREIBUNG FAKTENWERT"};

// The city's SAP list of fee contracts taken over into the active client: one row is one
// fee fact of a contract object, the rows of one contract object follow each other. Each
// contract finds or creates its child, finds or creates the paying guardian and links it,
// and gets a fee agreement with one position per fee fact. The writes of one contract are
// one transaction: a contract that cannot be stored leaves nothing behind and is named.
class diJvlSAP : public DeclaredSheet<kSapChildColumns>
{
public:
    // Run counters: contracts read, children created, matched automatically, matched
    // in the dialog, ignored, refused (not readable or not stored); payers refreshed and
    // created; agreements created and those the child already had.
    int nkindercount = 0, nkindnew = 0, nkindfound = 0, nkindfoundmanuell = 0, nkindskipped = 0;
    int nkindrefused = 0;
    int nadrfound = 0, nadrnew = 0;
    int nbvnew = 0, nbvexisting = 0;

    // The matching dialog of a child the search could not place: "-1" new, "-2" cancel
    // the import, "0" or "" skip, or the chosen child's number. Empty: the installed one.
    std::function<QString(boportalimport &)> selectdialog;
    // Called after each contract with the row and the sheet's last row; false cancels
    // before the next contract.
    std::function<bool(int row, int lastRow)> progress;
    bool lcancelled = false;
    // The protocol page is shown at the end (callers with a window of their own show it
    // after closing that).
    bool lshowlog = true;

    // The protocol page of the last run; "" when none was written.
    QString clogfile;

    diJvlSAP();
    ~diJvlSAP() override;

    // The whole import as the menu entry starts it: the file chosen in the folder of the
    // last SAP file, the rows imported, the protocol shown; the folder remembered.
    void import();
    // Imports the file into the active client and writes the protocol page; false
    // (after its message) when it cannot be read or lacks a required column.
    bool importFile(const QString &file);

    // "street / postcode town": "//" is a slash of the street; the part after the first
    // single slash is postcode and town. Without a slash the whole text is the street.
    static void splitObjektAdresse(const QString &text, QString &street, QString &plz, QString &town);
    // A leading run of digits is the postcode, the rest the town.
    static void splitPlzOrt(const QString &text, QString &plz, QString &town);

private:
    struct Row
    {
        QString contract, name, vorname, strasse, plz, ort;
        QDate gebdatum, begin, end;
        QString anrede, gpName, gpVorname, gpStrasse, gpPlz, gpOrt, gp, konto;
        QString kindName() const;
        QString payerName() const;
    };
    struct Counts
    {
        int new_, found, manual, adrfound, adrnew, bvnew, bvexisting;
    };

    void importKinderOfMandant();
    Row getBaseDaten() const;
    QString checkRow(const Row &r) const;
    // The child of the row: > 0 the child (manual true when the dialog chose it), -1 to
    // create it, 0 skip, -2 cancel the import.
    // unread: the stored children could not be read (nothing told yet); 0 then.
    qint64 isKindInBestand(const Row &r, bool &manual, bool &unread);
    qint64 findKindInCursor(const Row &r, const QueryResult &candidates) const;
    qint64 selectKind(const Row &r);
    // The contract stored in a run of the batch frame of its own; false with why when it
    // was not (then nothing of it is stored).
    bool storeContract(const Row &r, qint64 &kindnr, bool matched, QString &why);
    // The writes of one contract; false with why when one failed.
    bool writeContract(RowUnit &unit, const Row &r, qint64 &kindnr, bool matched, QString &why);
    bool abgleichKinderDaten(RowUnit &unit, const Row &r, qint64 kindnr, QString &why);
    bool addKind(RowUnit &unit, const Row &r, qint64 &kindnr, QString &why);
    bool settleGuardian(RowUnit &unit, const Row &r, qint64 kindnr, qint64 &adrnr, QString &why);
    bool abgleichAdressDaten(RowUnit &unit, const Row &r, qint64 adrnr, QString &why);
    bool addAdresse(RowUnit &unit, const Row &r, qint64 &adrnr, QString &why);
    bool addBezugsperson(RowUnit &unit, qint64 kindnr, qint64 adrnr, QString &why);
    bool addBeitragsvereinbarung(RowUnit &unit, const Row &r, qint64 kindnr, qint64 adrnr, QString &why);
    void startLog();
    void endLog();
    // A protocol line of the contract in hand (kept until its writes are stored).
    void log(const QString &text, int colour);

    Counts counts() const;
    void restore(const Counts &c);

    std::unique_ptr<xlogfile> m_log;
    std::unique_ptr<boportalimport> m_match;
    QList<QPair<QString, int>> m_pending;
    QHash<QString, qint64> m_feeTypes; // fee type id (trimmed) -> bartnr
    qint64 m_schema = 0;
};

} // namespace kita
