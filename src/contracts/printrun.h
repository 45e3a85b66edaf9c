#pragma once

#include "contracts/vertragsdruck.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace kita {

// One print action over one child or a list of children, as the print panel hands it to
// the run: which document, for whom, to where, with which options. The annex selection
// is made on the run's block table (boVBS) before the action runs.
struct ContractPrintJob
{
    enum class Kind { Contract, FeeNotice, CoverLetter, Termination };

    struct Child
    {
        qint64 kindnr = 0;
        QString fname;   // shown in the status window
        QString cmode;   // "BE" (idnr is a booking), "KB" (a fee agreement) or empty
        qint64 idnr = 0; // that booking or fee agreement
    };

    Kind kind = Kind::Contract;
    // One child prints in single mode (setkindonstichtag), more as a batch (setkind each).
    QList<Child> children;
    // The report format; empty: the block table's contract or notice format, or the
    // group ini's [Drucken] FormatAnschreiben / FormatKuendigung ("standard-gb-s.lbl").
    QString format;

    QDate stichtag;      // reference date; empty: today
    QDate vertragab;     // replaces the admission date when set
    QDate vertragsdatum; // the contract date to store with the children
    // Store the contract date at all (a batch stores it only when asked).
    bool setvertragsdatum = true;
    QDate unterzdatum;   // signature date of the annexes, date of the fee notice
    QDate bescheiddatum; // date of the fee notice
    // The end of contract a termination names, by child; none: the child's leaving date.
    QHash<qint64, QDate> vertragsende;

    // The contract's own pages.
    bool printvertrag = true;
    bool verlaengerungsvertrag = false;
    bool beitragsbescheid = false; // the fee page with the "S" path contract
    int vertragsformat = 1;
    int bescheidformat = 10;

    // Output.
    bool preview = false;
    bool printerdialog = false;
    bool stdvorlagen = false; // built-in texts instead of the template files
    bool designer = false;
    int exemplare = 1; // outside 1..10, and in a preview: 1
    bool singlejobs = false;
    bool pdffiles = false;
    bool archive = false;
    bool mail = false;
    bool duplex = false;
    bool silent = false;
};

// What an action did.
struct ContractPrintResult
{
    bool opened = false; // the run opened
    int printed = 0, pdfs = 0, mails = 0;
    bool cancelled = false;
    bool failed = false; // a read failed (the reader told it): the run stopped there
    QStringList files;   // the PDF files written
    QString protocol;    // the run's protocol file
    QString summary;     // its closing summary
    QStringList skipped; // children without an admission date
};

// Runs one action on the run object (which the caller keeps from action to action):
// options onto the run, openvertragsdruck, per child setkind (and the contract date
// unless previewing), the kind's document method, an early end on a cancel in the mail
// preview, and closevertragsdruck, also after a failed open.
ContractPrintResult runContractPrint(bovertragsdruck &run, const ContractPrintJob &job);

// A band's text: the client's band table, else the text the program ships for it.
QString contractBand(const QString &cBandId);

// The report format of a kind when the job names none.
QString contractPrintFormat(const bovertragsdruck &run, ContractPrintJob::Kind kind);

} // namespace kita
