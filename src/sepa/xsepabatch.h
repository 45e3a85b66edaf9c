#pragma once

#include "io/logfile.h"
#include "sepa/hooks.h"
#include "sepa/szahlung.h"
#include "util/money.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kita {

class xsepa;

// SEPA files for every client of the client group in one go: each client's due
// payments go out through its own house-bank account of the chosen IBAN, each in a
// run of its own, read and written through the client's data environment; the
// active client stays as it is. One HTML log tells per client what happened.
class xsepabatch
{
public:
    xlogfile oLog;
    xhausbank oHausbank;

    QString cbankiban, cbankbic, cbankname, cbankblz;
    QString czahlart = QStringLiteral("L");
    QDate dfaellig;
    QDate dausfuehrung;
    bool leinzeldateien = false;
    bool lprintprotokoll = false;
    QString csepapath; // output folder of the local mode; each client's files in its id's folder
    int nmancount = 0;
    int nmanidx = 0;
    QString clogfile;
    QString cmsg;
    QString csubject, csubjectmz;
    // What was written over all clients.
    int nsepaanzahl = 0;
    Money nsepabetrag;
    QString cmanname; // the client being worked on

    // Central mode: the containers each client's run wrote, to be sent together.
    struct Written
    {
        SepaClient client;
        qint64 sepanr = 0;
        QString dateien, path;
    };
    QList<Written> written;
    int nsepadateien = 0; // containers written over all clients

    bool validatesepaparameter();
    void batchcreatesepafiles();
    void createsepafile(const DataEnv &env);
    // Sends the containers of every client's run, each marked sent in its client's
    // data; false when one of them failed.
    bool sendsepafiles();
    // The cover sheets of every client's run again; false when one could not be printed.
    bool printallbegleitzettel();
    void initlog();
    void endlog();

    // Around each client; the form shows its progress through them.
    std::function<void(xsepabatch &)> beforecreatesepafile;
    std::function<void(xsepabatch &)> aftercreatesepafile;
    std::function<void(xsepabatch &, int, const Money &)> aftergetfaelligezahlungen;

private:
    // The writer of each client's written run, in its client's data environment.
    bool eachwritten(const std::function<bool(xsepa &)> &act);
    SepaClient m_client;
    QString amountline(int count, const Money &total, const QString &verb) const;
};

} // namespace kita
