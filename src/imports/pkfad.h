#pragma once

#include "io/importxls.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace kita {

class xlogfile;
class RowUnit;

// The workbook imports that translate numbers of another system: a workbook read cell by
// cell and an HTML protocol under a fixed name in the temp folder, overwritten by each run.
class imp2fad : public xImportXLS
{
public:
    explicit imp2fad(QString logName = QStringLiteral("impfad.htm"),
                     QString title = QStringLiteral("Protokoll zum Import der FAD-Nummern:"));
    ~imp2fad() override;

    // Opens the workbook with its first sheet active; false when it is no file or cannot be read.
    bool openXLSFile(const QString &file);
    void closeXLSFile() { closeDocument(); }
    // The whole-number value of the cell's trimmed text (0 when it is none).
    qint64 getNumCell(int row, int column) const;

    void startLog();
    // A line of text; addHtml a line of markup.
    void addLog(const QString &text);
    void addHtml(const QString &html);
    // Ends the protocol and shows it when show is true.
    void endLog(bool show = true);

    QString clogfile;  // the protocol of the last run
    QStringList lines; // its lines as text, for the caller

private:
    QString m_logName;
    QString m_title;
    std::unique_ptr<xlogfile> m_log;
};

// The change of a client's fee vouchers from the old finance system's debtor numbers (PK
// numbers) to the finance product KORVA's numbers (FAD numbers): the debtor and object
// numbers of each payer of a voucher are replaced from translation workbooks, one file
// with both numbers or a PK file and an object file. A second operation takes PK and
// object numbers kept in a child's waiting-list note into the child's vouchers.
class importPKFadNr : public imp2fad
{
public:
    // A row of the PK table: in the two-file form without object numbers.
    struct PKRow
    {
        qint64 fadnr = 0;
        qint64 objalt = 0;
        qint64 objneu = 0;
    };
    struct ObjRow
    {
        qint64 objalt = 0;
        qint64 objneu = 0;
    };
    // A voucher to translate, with its child's text for the protocol.
    struct Voucher
    {
        qint64 bgnr = 0;
        QString kind;
    };

    bool lpkandfadinsinglefile = false;
    bool lbbfad = false;
    qint64 nfadnr = 0, nobjnr = 0;
    qint64 nlastpknr = 0, nlastpkobj = 0, nlastfadnr = 0, nlastobjnr = 0;
    qint64 nfailedpknr = 0, nfailedpkobj = 0;
    bool lhaslast = false, lhasfailed = false;
    int ndone = 0;     // pairs translated by a lookup
    int nupd = 0;      // payer slots replaced in saved vouchers
    int nread = 0;     // vouchers read
    int ndoneupd = 0;  // vouchers saved
    int nfailed = 0;   // pairs that could not be translated
    int nsavefail = 0; // vouchers or addresses that could not be saved (each named)

    QHash<qint64, QList<PKRow>> curPKs; // by PK number, in file order
    QHash<qint64, QList<ObjRow>> curObj;
    QList<Voucher> curBFAD;

    // The reconciliation of the active client's vouchers; false when nothing was changed
    // because the tables or the vouchers could not be read.
    bool abgleichPKFad(const QString &cPKFile, const QString &cObjFile);
    // Loads the translation tables; an empty name asks for the file.
    bool fadXlsToCursor(QString cPKFile, QString cObjFile);
    bool readBBelegFad();
    // Translates one payer's pair; true with the result in nfadnr and nobjnr.
    bool setFadObj(qint64 nPKNr, qint64 nObjNr, const QString &cKindName);
    // Clears the external numbers of the addresses whose payer slots were all translated.
    bool resetAdressFadNummern(RowUnit &unit);

    // The PK and object numbers of the children's waiting-list notes of nine characters
    // into their vouchers; the number of children whose vouchers were handled.
    int importPKausInfo();
    // One child: characters 1 to 6 the PK number, 7 to 9 the object number; true when the
    // child had vouchers with a first payer.
    bool importPKOBJNummern(RowUnit &unit, qint64 nKindNr, const QString &cPKObjNr);

private:
    bool readPKFile(const QString &file);
    bool readObjFile(const QString &file);
    bool translateVoucher(RowUnit &unit, const Voucher &v);

    QSet<qint64> m_reconciled; // addresses of translated payer slots
    QSet<qint64> m_kept;       // addresses of slots that kept their PK number
    QStringList m_notes;       // rows of the tables left out, for the protocol
};

// The configured import entry: the active client's waiting-list notes into its vouchers.
bool convertInfoToPKObj();

} // namespace kita
