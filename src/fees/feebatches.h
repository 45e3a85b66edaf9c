#pragma once

#include "data/readoutcome.h"
#include "util/money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

class xlogfile;

// A line of a batch protocol: whose record, what happened, 1 green, 2 gray, 3 red.
struct FeeBatchLine
{
    QString child;
    QString text;
    int status = 1;
};

// The fee templates for a new agreement: key and "<scheme> - <template>", ordered by
// scheme, then template.
QList<QPair<qint64, QString>> feeTemplateList();

// The keys (field n_id) of a cursor of marked records in its order; false when the cursor
// is not open.
bool readMarkedKeys(const QString &cursor, QList<qint64> &keys);

// What every batch over agreements shares: all its records change in one transaction while
// it holds the billing lock ("BA" + yyyymm) of each month it changes, so that a run being
// billed is never changed under it and a failure halfway leaves every record as before.
class FeeBatch
{
public:
    virtual ~FeeBatch() = default;

    QList<FeeBatchLine> lines;
    // Why the batch was refused or undone as a whole; empty when it stands.
    QString cerror;

    // The protocol: client and day, what the batch did, a line per record, the result.
    void writeprotocol(xlogfile &log, const QString &head, const QString &result) const;

protected:
    // Runs body under the month locks and one transaction; body returns false to undo
    // everything (with cerror set).
    bool runLocked(int fromYear, int fromMonth, int toYear, int toMonth, bool openEnded,
                   const std::function<bool()> &body);
    // The same over the months from..to given as yyyymm.
    bool runLocked(const QString &fromJM, const QString &toJM, const std::function<bool()> &body);
    void addlog(const QString &child, const QString &text, int status)
    {
        lines.append({child, text, status});
    }
    // Name and leaving date of a child.
    [[nodiscard]] static ReadOutcome readChild(qint64 kindnr, QString &name, QDate &leaving);
    // What a batch protocols for a child that cannot be read.
    static QString childUnread();
    // The booking data of the child on the record's reference date, handed to the record;
    // false when the record's fee scheme cannot be read (the caller tells it).
    [[nodiscard]] static bool takeBookings(class boBBeleg &bb, qint64 kindnr);
    // Whether an agreement from..to covers the month: it begins in the month or before and
    // ends in it or after (or not at all).
    static bool validInMonth(const QDate &from, const QDate &to, int year, int month);
    // Period and child of an agreement. Unread, the batch is stopped with the agreement named
    // (the caller returns false), since it would go on without it.
    [[nodiscard]] ReadOutcome readAgreement(qint64 bgnr, QDate &from, QDate &to, qint64 &kindnr);
    // The agreement's voucher of the month: its key (0 when none, -1 when it cannot be read,
    // which the caller tells) and its status.
    static qint64 monthVoucher(qint64 agreement, int year, int month, QString *status = nullptr);
    // Reads the month's voucher of the agreement into bb, or, with create, makes it from the
    // agreement when the month has none (made tells which); false when neither.
    static bool monthBeleg(class boBBeleg &bb, qint64 agreement, qint64 kindnr, int year, int month,
                           bool create, bool &made);
    // The child's name for the protocol and the messages.
    QString childName(qint64 kindnr);
    // A month yyyymm of a year after 1900.
    static bool validJM(const QString &jm);
    // The month yyyymm as the protocol names it ("Mär 2025").
    static QString monthText(const QString &jm);
    // A new open position at the end of the record (the caller checked there is room).
    static struct BelegPosition &newPosition(class boBBeleg &bb, const QString &ptyp, qint64 bartnr,
                                             const QString &text, Money menge, Money ebetrag);
    // A billed voucher given new open positions is partly billed again, so that the next
    // run of its month bills them.
    static void reopenBilled(class boBBeleg &bb);
    // Sums up and writes the record: counted (by changes) and protocolled with done, or the
    // batch stops with failed.
    bool store(class boBBeleg &bb, const QString &child, const QString &failed, const QString &done,
               int &count, int changes = 1);
    // Stops the batch at a record that cannot be written: names child and reason.
    bool failAt(const QString &child, const QString &what, const QString &why);
    void writeLines(xlogfile &log) const;
};

// New agreements for many children from one template (frmbatchcreatebv).
class FeeBatchCreate : public FeeBatch
{
public:
    QList<qint64> children;
    qint64 nbsvnr = 0;
    QString ctemplate; // the template list's row shown
    QDate dbegdate, denddate;
    int nupdatedbv = 0, nupdatefailed = 0, nupdateskipped = 0;

    // The first check that fails, "" when the input is complete.
    QString validate() const;
    QString question() const;
    bool createbv();
    void writelog(xlogfile &log) const;
};

// Ending many agreements at one date, with follow-up agreements (frmbatchfolgebv).
class FeeBatchEnd : public FeeBatch
{
public:
    QList<qint64> agreements;
    QDate denddate, dfolgebis;
    bool lfolgebv = false, lcopy = false, lmovebelege = false;
    qint64 nbsvnr = 0;
    QString ctemplate;
    int nclosedbv = 0, nupdatedbv = 0, nupdatefailed = 0, nupdateskipped = 0;
    qint64 nnewbvnr = 0;

    bool copies() const { return lfolgebv && lcopy; }
    bool moves() const { return copies() && lmovebelege; }
    QString validate() const;
    QString question() const;
    bool updatebv();
    void writelog(xlogfile &log) const;

private:
    bool handle(qint64 bgnr);
    QString m_child;
    QDate m_leaving;
};

// The marked agreements brought up to the reference date (BE-ACT): each is priced again from
// the child's booking data on that date and written when a payer's sum changed.
class FeeBatchRefresh : public FeeBatch
{
public:
    QList<qint64> agreements;
    QDate dstichtag;
    int nupdatedbv = 0;

    bool refresh();
    QString report() const;
};

} // namespace kita
