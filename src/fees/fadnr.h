#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace kita {

// Debtor numbers of payers ("Debitorennummer"): where a payer's number is kept (on the
// address, or per payer and child in the fee agreements), how the next free number is
// found and reserved, the pool of free numbers handed out by the accounting system, and
// the report of numbers given twice.
//
// The next number and the range are kept as client definitions (one counter per client)
// or as system entries of the settings table (one counter for all clients). Every number
// is reserved in one step under the lock of the stored counter: two workstations drawing
// at the same time never get the same number, and a number someone already holds is
// never handed out.
class bofadnr
{
public:
    // Reads the settings of the fee section.
    bofadnr();
    virtual ~bofadnr();
    bofadnr(const bofadnr &) = delete;
    bofadnr &operator=(const bofadnr &) = delete;

    // Settings.
    bool lfadnrjekind = false;
    bool lautofadnr = true;
    bool lfadnrpool = false;
    bool lfadnrpooljemandant = false;
    QString cfadnrmuster;
    bool lfadnristkindid = false;
    QString csubversion;
    bool lfadnrjemandant = true;
    bool lresetfadnummern = false;
    qint64 nfadnrincrement = 1;

    QString cfadbez = QStringLiteral("Debitorennummer");
    QString cfadnextkey = QStringLiteral("FIBU-DEBNR-LFD");
    QString cfadvonbiskey = QStringLiteral("FIBU-DEBNR-VONBIS");

    // Working state.
    qint64 nminfadnr = 0, nmaxfadnr = 0, nvonfadnr = 0;
    qint64 nnextfadnr = 0;
    qint64 nfadnr = 0;
    int nfadsetcount = 0, nfadexistcount = 0;
    qint64 nfadadrnr = 0;

    void getminmaxfadnr(qint64 mannr = 0);
    void storeminmaxfadnr(qint64 von, qint64 bis, qint64 mannr = 0);
    void initnextfadnr(qint64 mannr = 0);
    // Stores the counter unless it would go below nminfadnr or below what is stored.
    virtual void storenextfadnr(qint64 next = -1, qint64 mannr = 0);
    qint64 getlastfadnr();
    virtual bool preparefadnr();
    bool isvalidfadnr();
    // Assigns the next free number into nfadnr (0 when none is left, then false).
    virtual bool setnextfadnr(qint64 kindnr, const QString &name = QString());
    virtual qint64 getnextfadnr(const QString &name = QString());
    qint64 getsinglefadnr(qint64 kindnr, const QString &name = QString());

    qint64 getfadnr(qint64 adrnr, qint64 kindnr);
    qint64 getfadnrofadress(qint64 adrnr);
    qint64 getfadnrofbz(qint64 adrnr, qint64 kindnr, bool anykind = false);
    bool isfadnr(qint64 fadnr, qint64 ownadrnr, qint64 ownkindnr);
    bool isfadnrofadress(qint64 fadnr, qint64 ownadrnr);
    bool isfadnrofbz(qint64 fadnr, qint64 ownadrnr, qint64 ownkindnr);
    bool setfadnr(qint64 adrnr, qint64 kindnr, qint64 fadnr, bool rewrite = false);
    bool setfadnrofadress(qint64 adrnr, qint64 fadnr);
    bool setfadnrofbz(qint64 adrnr, qint64 kindnr, qint64 fadnr, bool rewrite = false);
    bool setfadnrofbeitragszahler(qint64 adrnr, qint64 fadnr, bool keepexisting = false);
    bool setfadnrofbv(qint64 adrnr, qint64 bvnr, qint64 fadnr, bool rewrite = false);
    qint64 getfadnrbymuster(qint64 kindnr, qint64 kindid = 0);
    QString getfadnrdescr() const;
    QString getfadnrname() const { return cfadbez; }
    bool alert(const QString &message);

    // The pool of free numbers (system table NXTDEBNR): the lowest free number inside the
    // range, removed from the pool; 0 when the pool has none.
    qint64 getnextfadnrofpool();

    // One holder of a debtor number in the payer slots of the vouchers and agreements.
    struct Holder
    {
        qint64 kindnr = 0, adrnr = 0, fadnr = 0, mnr = 0;
        int nr = 0; // running number of the duplicate number
    };
    // The holders of every number held twice, by number; empty with a message in
    // *message when there is nothing to report.
    QList<Holder> duplicateholders(QString *message = nullptr);
    // The check of numbers given twice: its protocol "faddup.htm" in the temp folder,
    // shown in the HTML viewer; the file written ("" when there was nothing to list).
    QString getduplicatefadnr();

protected:
    // Draws from the pool between the bounds; the rows of the client key only, unless empty.
    qint64 drawfrompool(qint64 lower, qint64 upper, const QString &clientkey, bool anyrowwithoutupper);
    // The stored counter and range: per client, system-wide or per external client id.
    QString readstored(const QString &name, qint64 mannr);
    // False when the value could not be stored.
    bool writestored(const QString &name, const QString &value, qint64 mannr);
    QString rangeMessage() const;
};

// Takes every number from the pool: the prepared counter as lower bound, no pattern, no
// child id, no range message and no in-use test.
class bofadnrvkhm : public bofadnr
{
public:
    bool setnextfadnr(qint64 kindnr, const QString &name = QString()) override;
    qint64 getpooldebitornr();
};

// The customer-account numbers of the city's accounting: every number handed out carries
// its check digit, the counter starts at the range's first number and above every main
// payer's and address's number held, and no range end applies.
class bofadnrcitynt : public bofadnr
{
public:
    bool preparefadnr() override;
    bool setnextfadnr(qint64 kindnr, const QString &name = QString()) override;
    qint64 getnextfadnr(const QString &name = QString()) override;
    // Stores the object's own counter; a number passed is never stored.
    void storenextfadnr(qint64 next = -1, qint64 mannr = 0) override;
};

// The debtor-number object of the class the options name ("bofadnr" unless chosen
// otherwise); bofadnr for a name it does not know.
std::unique_ptr<bofadnr> createFadNr(const QString &className = QString());

// The check of debtor numbers given twice, always with this class's rules: its protocol
// shown, or the message that there is nothing to list.
void testDuplicateFad();

// Creates the pool table NXTDEBNR in the system folder when it is missing.
bool ensureFadNrPool();
// Puts the pool table into the catalogue (done by the first use of the pool).
void registerFadNrPoolTable();

} // namespace kita
