#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

class Connection;

// A month's earlier billing of a fee schema: the newest run holding paid positions of
// the month's vouchers, else the newest holding billed ones; without any, the number of
// the month's vouchers marked billed or partly billed.
struct EarlierBilling
{
    qint64 run = 0;
    QDate date; // the run's billing day
    int vouchers = 0;
    // The month's runs or vouchers could not be read: whether it was billed is not known,
    // which is no "not billed".
    bool failed = false;
    bool found() const { return run > 0 || vouchers > 0; }
};
EarlierBilling findearlierbilling(qint64 schema, int year, int month, const QString &kind = QString());

// Undoes a fee run of the active client in one step: its positions and vouchers are open
// again, its payment rows not yet in a SEPA file (those carrying its number; for a run
// whose rows carry none, the month's rows without a number) and its invoices are removed
// with it, and the run numbers kept on the payers' addresses from it on are cleared.
// Refused, with the reason, when its direct debits went into a SEPA file, payments were
// booked on its vouchers, its invoices' numbers are not the last drawn, or its rows
// without a number may as well be those of another run of the month; "" when done. told,
// when given, says whether the failure was a lost link to the server that its connection
// has told the user of: the caller then shows no message of its own.
QString undobeitragslauf(qint64 run, qint64 schema, const QDate &month, const QString &schemaname,
                         bool *told = nullptr);

// Runs the checks of undobeitragslauf without writing: "" when the run can be undone now,
// else why not, told as there.
QString checkundobeitragslauf(qint64 run, qint64 schema, const QDate &month, bool *told = nullptr);

// A month's earlier billing that a new run of the month undoes as it writes, inside its
// own transaction: the run, or (without a run number) the month's billed positions. Until
// then it stays in the store as it is; the determination reads the month as the undo
// leaves it.
struct MonthUndo
{
    enum class Kind { None, Run, Positions };
    Kind kind = Kind::None;
    qint64 run = 0; // Kind::Run
    qint64 schema = 0;
    QDate month;
    QString schemaname;
    bool pending() const { return kind != Kind::None; }
};
// Undoes it (undobeitragslauf or reopenbeitragspositionen): "" when done or when nothing
// is pending, else why not; told as there.
QString undomonth(const MonthUndo &undo, bool *told = nullptr);

// The files an export handed on to the accounting system for the fee run, as the export
// noted them on the run when it was committed (paths, or names where the paths are too
// long for the run record); a last entry "+N" stands for N more files not noted by name.
QStringList deliveredfiles(qint64 run);
// Why a statement on a column of the run record failed: where the database lacks the column
// (made before it and not yet brought up to date) that is said, else why (taken before the
// column is looked for, which is a statement of its own). Over a lost link nothing is looked
// for: why.
QString runColumnError(Connection &c, const QString &column, const QString &why);
// Notes the files an export placed for the runs in their run records, within the
// export's transaction; false with the reason, or with none when the link to the server was
// lost (its connection tells the user of that).
bool notedeliveredfiles(const QList<qint64> &runs, const QStringList &paths, QString &error);
// The question asked before a run whose export was handed on is undone: which files were
// delivered and that the accounting system must take their bookings back; "" when the run
// exported nothing.
QString deliveredquestion(qint64 run);

// Sets the positions of the month's vouchers marked billed back to open (vouchers whose
// run no longer exists); false when they could not be written.
bool reopenbeitragspositionen(qint64 schema, int year, int month, const QString &schemaname);

// The id that a month's direct debits of a fee schema carry in their payment rows.
QString beitragslaufid(qint64 bsmanr, const QDate &date);

// Deletes the record of a run that holds nothing (an export that wrote nothing).
bool deleteblauf(qint64 run);

} // namespace kita
