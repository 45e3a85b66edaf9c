#pragma once

#include "data/readoutcome.h"
#include "util/value.h"

#include <QString>
#include <QStringList>

namespace kita {

class bovertragsdruck;
class xllreport;
struct QueryResult;

// The contract's child data: the child, its legal guardians and its measles protection
// read into the report objects ki, eb, eb1, eb2 and im (program-wide data objects that
// templates, report variables and the child exporters read by these names), the contract
// period of vd, and the fee payer of eb with the joint-debtor rule.
class bovertragsdaten
{
public:
    bovertragsdruck *bovdr = nullptr;
    bool lsilent = false;
    bool lktoinhbeitragszahler = false;
    bool lbeideebschuldner = false;
    bool lbescheidjeschuldnerbeiabwadresse = false;
    bool labweichendeschuldneradresse = false;
    bool lfaktor2krippe = false;

    // The check-box text of the templates' symbol font: ticked or empty box.
    static QString getcbstr(bool set);

    // The print run's child: child and guardians; false (with the message) when either
    // is not there, false after the reader's box when either could not be read.
    bool getvertragsdaten();
    // Failed (told by the reader) when the child or what its record names could not be read.
    ReadOutcome getkinddaten(qint64 nKindNr);
    // A staff member's address and measles proof as ki and im, for the measles-proof
    // form; false (with the message) when the person is not there, false after the reader's
    // box when it could not be read.
    bool getadrdatenaskinddaten(qint64 nAdrNr);
    // ki.grunr, ki.gruppe and ki.aktgruppen of the child.
    ReadOutcome getgruppen(qint64 nKindNr);
    ReadOutcome geterzberdaten(qint64 nKindNr);
    // Fills im from a child's or staff member's measles fields.
    void getimpfdaten(const QueryResult &person, int row = 0);
    void initkinddaten();
    void initerzberdaten();
    void initimpfdaten();
    void initvertragsangaben();
    void resetimpfdaten();
    void resetdaten();

    // The run-open sequence: job details, text blocks, empty child, measles and guardian
    // objects, the client objects.
    bool initvertragsdaten();
    // vd with the details every document of the job shares, and the payer options.
    void getallgemeinevertragsangaben();
    void gettextbausteine();
    // ma and mb of the client, with cost centre and the place-and-date lines.
    void getmandaten();
    // The logo file to print: the templates, user and group folders, the program's own
    // logos for the region version, else the placeholder.
    QString getlogofile(const QString &cFileName) const;
    // The client is a child-minding setup (facility kind "T").
    static bool iskindertagespflege();
    // The notice period that completes the contract's sentence.
    static QString kuendigungsfrist();

    // The report variables of the layouts: page layout, labels and switches, guardians,
    // payer, child and measles; for a standard letter format also the letter address.
    void definereportvars(xllreport &ll);
    void definereportformat(xllreport &ll);
    void definereportformatvars(xllreport &ll);
    // A logo's place: the block table's, else the installation's entry of the name and
    // "Position", else the default.
    void definelogovars(xllreport &ll, const QString &cLogo, const QString &cIniKey, const QString &cDefault);
    void defineelementvars(xllreport &ll, const QString &cSection, const QString &cElement,
                           const QString &cDefault);
    void definereportvarserzber(xllreport &ll);
    void definereportvarskind(xllreport &ll);
    void definereportvarsadress(xllreport &ll);
    // The mail-merge fields of the Word mode, "name|rule" joined by ";".
    static QString definesbvars();

    // The payer's address and account into eb; false when the payer could not be read (the
    // reader told it): a document is then not made with the payer's fields empty.
    [[nodiscard]] bool getbeitragszahlerdaten(qint64 nAdrNr, const QString &cMode = QString());
    bool setalternativeschuldneradresse(qint64 nAdrNr, bool lReset);

    // The field names of each report object, in creation order.
    static const QStringList &fieldsOf(const QString &object);
};

} // namespace kita
