#pragma once

#include "data/xibanvalidator.h"
#include "sepa/szahlung.h"
#include "util/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

// The SEPA file run: the due payment rows of one house bank become pain files. Rows,
// mandates and the run record change only when the files were written and closed,
// all in one transaction; a logical lock per client and house bank keeps a second
// workstation from writing the same rows. The files are written under temporary names
// and synced before that commit and take their names after it, so a file under a
// bank's name is always one of a recorded run; the next run settles what a run that
// was cut off left.
class xsepa
{
public:
    xsepa();

    // One due payment row (the cursor of due payments) with what the run derives.
    struct Zahlung
    {
        qint64 sznr = 0;
        QDate faellig;
        QString name, verwzw, iban, bic, e2eid;
        Money betrag;
        qint64 smnr = 0;
        QString lsart; // the sequence type the row goes out with
        QString mdiban, mdbic, mandref;
        QDate mandseit;
        QString art;
        bool prepared = false; // has a mandate (direct debits) and takes part
        bool written = false;  // the kit took it into a file
    };

    bosepa boSEPA;
    xIBANValidator oIBAN;

    qint64 nbanknr = 0;
    QString cbankname, cbankiban, cbankbic, cbankblz;
    QString cauftraggeber;
    QString csepaglid;
    QString czahlart = QStringLiteral("L");
    bool llastschrift = true;
    QDate dfaellig;
    QDate dausfuehrung;
    QDate dminausfuehrung;
    int nvoraustage = 14;
    int nvorlauftage = 2;
    QString cpainversion = QStringLiteral("3.0");
    bool lzentral = false;
    bool leinzeldateien = false;
    bool lcreatelocal = false;
    bool lprintprotokoll = false;
    bool lpreview = false;
    QString cprintprotokolltype = QStringLiteral("e");
    QString csepapath;
    QString csepadatei;
    QString csepaoutfile;
    QString csepadateien;
    int nsevhandle = 0;
    qint64 nsepanr = 0;
    int nfaellig = 0;
    Money ngesamtbetrag;
    int nsepaanzahl = 0;
    Money nsepabetrag;
    int nartanzahl = 0;
    Money nartbetrag;
    QString cmsgid;
    QString csepapathcopy;
    QString chashvalue;

    QList<Zahlung> curZahlungen;

    // A run for the client of env, read and written through its data environment
    // without making it the active client.
    void setDataEnv(const DataEnv &env);
    DataEnv dataEnv() const { return m_env ? *m_env : currentDataEnv(); }

    bool getfaelligezahlungen(const QString &laufid = QString());
    void dosepa();
    bool validateausfuehrungsdatum();
    void initoptionen();
    bool isschema3() const { return cpainversion.contains(QStringLiteral("3.")); }
    QDate getminausfuehrungstag(const QDate &start = QDate());
    QString getsepapath();
    void setsepapath();
    QString getsepafilename(const QString &t);
    // The lock key of the run: one per client (the lock table's) and house bank.
    QString lockkey() const;

    // Central mode: the containers of the run go to the computing centre.
    bool sendsepafile();
    bool sendpercopy(const QString &folder);
    // Uploads the containers to the server of the system ini's [SepaSFTP] section.
    bool sendpersftp();
    QString getsrzid() const;
    // The cover sheet of one part run; all cover sheets of a run again in one print
    // job (false when the run has none).
    bool printbegleitzettel(qint64 part);
    bool printallbegleitzettel(qint64 run);
    // The list of the run's payments; nothing without rows.
    bool printprotokoll();
    // The container's name for the pass t.
    QString getcontainername(const QString &t) const;
    // The pain document as the container holds it: from "<Document" on, the centre's
    // identification in the initiating party, trimmed.
    QString preparesepabaustein(const QString &document) const;
    // SHA-256 of a prepared document without its CR characters, 64 upper-case hex digits.
    static QString gethashvalue(const QString &prepared);

private:
    struct Mandat;
    bool validateparams();
    bool createsepalauf();
    // The mandates of keys as stored, by key, in one read.
    void readmandates(QList<qint64> keys, QHash<qint64, Mandat> &mandates) const;
    void preparesepa(QList<Mandat> &mandates);
    bool writesepafile(const QString &t);
    bool writesepafilehead(const QString &t);
    bool writesepafileset(Zahlung &z, const QString &t);
    bool opensepafile(const QString &t);
    bool closesepafile(bool written);
    // Moves the files of earlier runs that stand where this run's files go into the
    // folder's archive, after the question unless noAsk; false when the user keeps them,
    // and the run does not go on. A file of a local run not marked as sent is neither
    // asked about nor moved: it is kept, and the run's files take free names.
    bool deleteoldsepafiles(const QString &folder, bool noAsk);
    // The names of the run's files get the run's number (and a further number where that
    // is taken), so that none stands in the folders yet.
    void choosefreename(const QStringList &folders);
    // After the commit: which files were kept and what this run's files are called.
    QString keptfilesmessage() const;
    // Whether any row the run read is still open; none when they could not be read.
    std::optional<bool> anyopenrow();
    // Files that a run of this client and house bank left under their temporary names:
    // a recorded run's take their names (or go into the archive when the name is taken),
    // the others are removed; each with a line in the change log.
    void settleoldsepafiles(const QStringList &folders);
    // The name a file of this run has until the run is committed.
    QString temporaryname(const QString &file) const;
    // Before the commit: every name the run's files will take is free.
    bool readytoplace();
    // After the commit: the files take their names.
    void placefiles();
    bool applyrun(const QList<Mandat> &mandates);
    bool writesepacontainer(const QString &t);
    qint64 createsepateillauf(const QString &t);
    void adderror(int n, const QString &payer = QString());
    // The run's creditor id, else the client's.
    QString creditorid() const;
    // The run's client as its prints name it (the active one, or the one of the run's
    // data environment).
    QString clientline() const;

    const DataEnv *envp() const { return m_env ? &*m_env : nullptr; }
    template <class B> B &prepared(B &bo) const
    {
        if (m_env)
            bo.setDataEnv(*m_env);
        return bo;
    }
    std::optional<DataEnv> m_env;
    struct Pending
    {
        QString temp, file;
        bool replace = false; // may take the place of a file there (the records' copy)
    };
    QStringList m_keptfiles;  // files of earlier runs not sent that stand at the run's names
    QString m_namesuffix;     // added to the file names beside kept files
    QStringList m_created;    // every file the run created, for the roll-back
    QList<Pending> m_pending; // files complete under their temporary names
    QString m_stamp;          // the run record's creation, in the temporary names
    QString m_filemsgid;      // the message id in the group header of the file being written
    QStringList m_recorded;   // the run's files for its record: "<name>\t<message id>\t<SHA-256>"
    QStringList m_messages;   // shown once the run's transaction has ended
    QList<qint64> m_partruns; // part runs of the containers written, for their cover sheets
    bool m_failed = false;
    int m_msgcount = 0;
};

// Withdrawing the files of a local run whose rows were set back to open, inside the
// transaction of that reset. beginsepawithdrawal: the run counts and sums only its rows
// still written and, with none left, stands as "ungültig"; its files in the output folder
// and its archive take a name no bank takes (listed in files); false when the run cannot
// be written or a file cannot be renamed, and the reset must be rolled back. The files
// are those the run recorded (name and message id); a run stored before runs recorded
// them is found by the time in its message ids, and one without a valid creation time
// is refused (false, with the text for the user in refusal).
// endsepawithdrawal, after the transaction: committed, the files get the ending
// ".ZURUECKGESETZT" (the new names are returned); rolled back, their names again.
// settlesepawithdrawals: what a reset cut off between the two left, settled by the
// database: a file whose run still has rows written gets its name back, one whose run has
// none is withdrawn; only files of runs of the house banks whose locks the caller holds.
struct SepaWithdrawnFile
{
    QString file, pending;
    qint64 sepanr = 0;
};
bool beginsepawithdrawal(qint64 sepanr, QList<SepaWithdrawnFile> &files,
                         const DataEnv &env = currentDataEnv(), QString *refusal = nullptr);
QStringList endsepawithdrawal(const QList<SepaWithdrawnFile> &files, bool committed,
                              const DataEnv &env = currentDataEnv());
void settlesepawithdrawals(const QList<qint64> &banks, const DataEnv &env = currentDataEnv());

} // namespace kita
