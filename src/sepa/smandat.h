#pragma once

#include "data/bo.h"
#include "data/xibanvalidator.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// What a run creating many mandates knows of the client's mandates: the highest mandate
// number and the references taken, so that neither is read from the whole table again
// for every mandate. It may stand in for the table only while nobody else can write it:
// within one run that holds the write lock of the client's own database from its start
// to its commit (a BatchRun on SQLite) and creates the run's mandates through
// xsepamandat::createmandat with it. Filled from the table at its first use; each
// mandate stored is added, and those of a unit that was undone are taken back.
class MandateRunState
{
public:
    // The client's mandates as they stand; false when they cannot be read (the state then
    // stays unused and the table is asked).
    bool load(const DataEnv &env);
    bool isLoaded() const { return m_loaded; }
    qint64 maxMandnr() const { return m_maxMandnr; }
    // True when a mandate other than smnr has the reference.
    bool isTaken(const QString &referenz, qint64 smnr) const;
    // A mandate stored in the current unit.
    void add(qint64 smnr, qint64 mandnr, const QString &referenz);
    // The unit's mandates stand (its writes were committed) or are gone (undone).
    void keep();
    void undo();

private:
    struct Added
    {
        qint64 smnr;
        QString referenz;
        qint64 maxBefore;
    };
    bool m_loaded = false;
    qint64 m_maxMandnr = 0;
    QHash<QString, QList<qint64>> m_byReferenz;
    QList<Added> m_unit;
};

// The business object of the SEPA mandates (SMANDAT): numbering, validity, unique
// references, archived copies, follow-up references after an account change, undoing
// a collection and the rules for deleting.
class bosmandat : public xbo
{
public:
    bosmandat();

    bool lfolgemandatcreated = false;
    // With a run's state, the next number and the references come from it (not owned).
    MandateRunState *runstate = nullptr;

    qint64 getnextmandatsnummer();
    // True when no mandate of the client other than nSmNr has the reference.
    bool isuniquereferenz(const QString &cReferenz, qint64 nSmNr);
    bool isgueltig(qint64 nSmNr);
    bool willbegueltig(qint64 nSmNr);
    // Stores an invalid copy of the mandate ending today; its key, 0 on failure. The
    // current record stays the mandate copied.
    qint64 copy(qint64 nSmNr);
    // The follow-up reference of cReferenz, unique among the client's mandates other
    // than nSmNr and at most 35 characters long.
    QString setfolgereferenz(const QString &cReferenz, qint64 nSmNr = 0);
    QString createfolgereferenz(const QString &cReferenz);
    bool createfolgemandat(qint64 nSmNr, const QString &cIBAN, const QString &cBIC);
    bool createfolgemandatifbankchanged(qint64 nSmNr, const QString &cIBAN, const QString &cBIC);
    // Archives the mandate in ds and gives it the new account and a follow-up reference
    // (not written).
    bool applybankchange(const QString &cIBAN, const QString &cBIC);
    bool resetmandat(qint64 nSmNr, const QDate &dAusfDatum);
    QString formatfieldvalue(const QString &cFieldName, const Value &vValue) override;

    // The text of a kind ("erstmalig" ...), "" for any other code.
    static QString arttext(const QString &art);
    // A reference made unique by a counter at its end, within 35 characters.
    QString uniquereferenz(const QString &cReferenz, qint64 nSmNr);

protected:
    bool afternewdataset() override;
    bool beforesavedataset() override;
    bool beforedeletedataset() override;
    bool createtabledef() override;
};

// Creates, finds, loads and activates the mandates of payers.
class xsepamandat
{
public:
    xsepamandat();

    qint64 nsmnr = 0;
    qint64 nprevsmnr = 0;
    QString creferenz;
    QString cart;
    QDate dgueltigab;
    QDate danlage;
    QDate dletztelastschrift;
    QString cbic;
    QString ciban;
    QString cname;
    qint64 nfadnr = 0;
    QString cerr;

    QDate dmandategueltigab;
    QString cmandatart = QStringLiteral("E");
    QString cextmandatsreferenz;
    QString creferenzmuster;
    bool lincludefad = false;

    bosmandat boSMandat;
    xIBANValidator oIBAN;
    // The payer's address and the child as the caller just wrote them (not owned): the
    // mandate takes their fields from these instead of reading them again; a record of
    // another key, or none, is read.
    const Record *payerrecord = nullptr;
    const Record *kindrecord = nullptr;

    qint64 createmandat(qint64 nAdrNr, qint64 nKindNr, bool lMsg = false, bool lDontTestParams = false);
    bool getmandat(qint64 nSmNr);
    qint64 getmandatofadress(qint64 nAdrNr, qint64 nKindNr);
    bool activatemandat(qint64 nSmNr, const QDate &dDate);
    static QString getmandatkennung(const QString &cArt);
    QString geterror() const { return cerr.trimmed(); }

    QString createmandatsreferenz();
    QString preparereferenz(const QString &cPattern) const;
    void addreferenzpar(const QString &cKey, const QString &cValue);
    bool setadresspar(qint64 nAdrNr, qint64 nKindNr);
    void setkindpar(qint64 nKindNr);
    void setmandatsdaten();
    void resetmandatsdaten();

private:
    QList<QPair<QString, QString>> m_par;
};

// The active client's SEPA parameters: SEPA on, a valid creditor id and a reference
// pattern with "[" and "]". With lMsg the reason is shown.
bool validatesepaparams(bool lMsg);

// A field of the active client's record (SYSMAN), null when there is none.
Value sepaclientfield(const QString &field);
// The same for the client of a data environment.
Value sepaclientfield(const QString &field, const DataEnv &env);

} // namespace kita
