#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <QString>
#include <functional>

namespace kita {

// The columns of the city's list, the two accounts' each in BANK1_ and BANK2_.
inline constexpr const char *kSapFacilityColumns[] = {"EINNAME",
                                                      "GEGENSTANDSART",
                                                      "LFDNR",
                                                      "EINART",
                                                      "BE-NUMMER",
                                                      "BAUJAHR",
                                                      "BETRIEBBEG",
                                                      "DIVA_KURZNAME",
                                                      "REG",
                                                      "KIGAPLANNAM",
                                                      "KIGAPLANLAGE",
                                                      "ADRESSE",
                                                      "PLZ",
                                                      "EINTEL",
                                                      "EINFAX",
                                                      "MAILADR",
                                                      "IMPRESS",
                                                      "PERSBEMERK",
                                                      "NACHRIBEMERK",
                                                      "BEMERK1",
                                                      "KOST",
                                                      "PLATZ",
                                                      "PLATZ03",
                                                      "PLATZ36",
                                                      "PLATZGS",
                                                      "PLATZHS",
                                                      "PLATZINTEGRAT",
                                                      "BANK1_IBAN",
                                                      "BANK1_BIC",
                                                      "BANK1_BLZ",
                                                      "BANK1_KONTONR",
                                                      "BANK1_NAME",
                                                      "BANK1_KONTOINHABER",
                                                      "BANK1_KONTOALIAS",
                                                      "BANK2_IBAN",
                                                      "BANK2_BIC",
                                                      "BANK2_BLZ",
                                                      "BANK2_KONTONR",
                                                      "BANK2_NAME",
                                                      "BANK2_KONTOINHABER",
                                                      "BANK2_KONTOALIAS"};

// The city's list of its day-care centres, one row per facility: each row becomes a client
// with the facility's master data and places, up to two bank accounts and a client group
// of its own named by the facility's short name. The operator (an office of the city) and
// its data-protection officer are the same for every facility: settings of the import.
// A row whose client id is taken already is refused, so a second run makes no second
// clients.
class diMandantenJorvel : public DeclaredSheet<kSapFacilityColumns>
{
public:
    // The customer's fixed values, kept in the system ini (section ImportJvl_MAN).
    struct Settings
    {
        QString ort, vorwahl;
        QString trname, trname2, trstrasse, trplz, trort, tremail, transprech, trvertr;
        // The data-protection officer: organisation, department, street, postcode and town.
        QString dsborganisation, dsbabteilung, dsbstrasse, dsbplzort;
        QString stregio; // the six-digit statistics region key
    };
    static Settings storedSettings();

    Settings settings;
    ImportProtocol protocol{ImportNoun::mandanten()};
    // Called after each row with the row and the sheet's last row; false cancels.
    std::function<bool(int row, int lastRow)> progress;
    // The protocol is shown at the end of import().
    bool lshowprotocol = true;
    qint64 nmannr = 0; // the client of the last written row
    QString ckname;    // and its short name

    // The whole import as the menu entry starts it: the file chosen in the folder of the
    // last SAP file, the rows imported, the protocol shown; the folder remembered.
    void import();
    // Imports the file; false, with the reason in the protocol, when it cannot be read or
    // lacks the column EINNAME.
    bool importFile(const QString &file);

    // The kind of facility ("G", "K", "H", "S", else "M") its description names.
    static QString getEinrichtungsart(const QString &text);

private:
    // The writers of a row, inside its unit of the run.
    bool addMandant(RowUnit &unit, QString &why);
    // The account of the columns BANK<n>_...; false with why when one was due and failed.
    bool addBankverbindung(RowUnit &unit, int n, QString &why);
    bool addMandantenGruppe(RowUnit &unit, QString &why);
    int m_accounts = 0;
};

} // namespace kita
