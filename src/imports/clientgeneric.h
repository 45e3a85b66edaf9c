#pragma once

#include "imports/kindgeneric.h"
#include "io/importcolumns.h"

#include <functional>

namespace kita {

// Clients (facilities) from a spreadsheet template: per row one new client record with
// its address, operator, statistics figures, opening hours and up to two bank accounts.
// A row's client is found by its id, a row without one by its facility name: a second run
// updates the clients of the first (adding only accounts they lack) instead of doubling
// them, and a new client without an id gets one made of its name.
// The columns of the clients' template: any but EINRICHTUNG may be left out and reads as empty;
// the accounts' columns are BANK1_... and BANK2_....
inline constexpr const char *kClientColumns[] = {"EINRICHTUNG",
                                                 "DIVA_ID",
                                                 "DIVA_KIBIG_NR",
                                                 "DIVA_EINRICHTUNGSART_ID",
                                                 "DIVA_NAME1",
                                                 "DIVA_NAME2",
                                                 "DIVA_KURZNAME",
                                                 "DIVA_NAMESEPA",
                                                 "DIVA_STRASSE",
                                                 "DIVA_PLZ",
                                                 "DIVA_ORT",
                                                 "DIVA_BEZIRK_ID",
                                                 "DIVA_TELEFON",
                                                 "DIVA_FAX",
                                                 "DIVA_EMAIL",
                                                 "DIVA_WEBSEITE",
                                                 "DIVA_ANSPRECHPARTNER",
                                                 "TR_GESCHLECHT",
                                                 "TR_NAME",
                                                 "TR_STRASSE",
                                                 "TR_PLZ",
                                                 "TR_ORT",
                                                 "TR_TELEFON",
                                                 "TR_FAX",
                                                 "TR_EMAIL",
                                                 "TR_ANSPRECHPARTNER",
                                                 "TR_VERANTWORTLICH",
                                                 "TR_DATENSCHUTZBEAUFTRAGT",
                                                 "DIVA_KST",
                                                 "EXTMANPAR",
                                                 "EXTMANID",
                                                 "GLAEUBIGER_ID",
                                                 "FORMAT_SEPAMANDAT",
                                                 "STAT_RECHTSFORM",
                                                 "STAT_TRAEGERART",
                                                 "DIVA_BAUJAHR",
                                                 "DIVA_INBETRIEBNAHMEJAHR",
                                                 "DIVA_INBETRIEBNAHMEDATUM",
                                                 "STAT_EINRNUMMER",
                                                 "STAT_REGIO",
                                                 "PLAETZE_U3",
                                                 "PLAETZE_REGEL",
                                                 "PLAETZE_SCHUELER",
                                                 "PLAETZE_INTEGRATIV",
                                                 "VON_MO",
                                                 "BIS_MO",
                                                 "VON_DI",
                                                 "BIS_DI",
                                                 "VON_MI",
                                                 "BIS_MI",
                                                 "VON_DO",
                                                 "BIS_DO",
                                                 "VON_FR",
                                                 "BIS_FR",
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

class diMandantenGeneric : public DeclaredSheet<kClientColumns>
{
public:
    qint64 nmannr = 0; // the client of the last written row

    // Called after each row with the row and the sheet's last row; false cancels.
    std::function<bool(int row, int lastRow)> progress;
    ImportProtocol protocol{ImportNoun::mandanten()};

    // False when the file could not be read or lacks the column EINRICHTUNG.
    bool importFile(const QString &file);

private:
    // The row's client written, updated when it was there (updated says so).
    bool addMandant(RowUnit &unit, QString &why, bool &updated);
    // The client of the row's DIVA_ID, else of its facility name (by the name key); 0 when
    // none, -1 (why says so) when several or the clients cannot be read.
    qint64 knownClient(QString &why) const;
    // An id no client has, made of the facility's name; empty when none is free.
    QString newClientId() const;
    // The account of the columns BANK<n>_...; false with why when one was due and failed.
    bool addBankverbindung(RowUnit &unit, int n, QString &why);
    int m_accounts = 0;  // the highest account number of the client of the row
    QStringList m_known; // its accounts (IBAN|bank code|account number)
    QString m_openid;    // the id of the open client when a row updated it, else empty
};

} // namespace kita
