#pragma once

#include <QString>

namespace kita {

// Every bank-code, account, IBAN and BIC check and every IBAN computation of the
// program: the bank kit's results turned into one error state with German texts.
// It holds only the result of its last call and never shows a message itself.
class xIBANValidator
{
public:
    QString cblz;      // bank code of the last successful bank-code check
    QString ckto;      // account digits of the last successful account check
    QString ciban;     // IBAN of createIBAN, 22 characters without blanks
    QString cbic;      // BIC of createIBAN or accepted by validateBIC
    QString cpz;       // the bank's check method
    QString cbankname; // the bank's short name
    int nerr = 0;
    QString cerr;
    // A warning of the last IBAN check that let it pass: its bank is not in a bank
    // directory older than a year.
    QString cwarn;

    void setError(int nErr, const QString &cErr = QString());
    QString getErrorStr() const { return cerr; }
    int getErrorNr() const { return nerr; }
    bool isError() const { return nerr > 0; }
    static QString errorText(int nErr);

    static QString clearStr(const QString &c);
    bool validateBLZ(const QString &cBLZ);
    bool validateKTO(const QString &cKto, const QString &cBLZ);
    bool validIBANFormat(const QString &cIBAN);
    static bool germanIBAN(const QString &cIBAN);
    bool validateIBAN(const QString &cIBAN, const QString &cBIC, bool lIgnore302 = false);
    static bool validBICFormat(const QString &cBIC);
    bool validateBIC(const QString &cBIC);
    bool isBIC(const QString &cBIC);
    bool isBICOfIBAN(const QString &cBIC, const QString &cIBAN);
    QString getBLZOfBIC(const QString &cBIC);
    bool createIBAN(const QString &cBLZ, const QString &cKto);
    QString getBICOfIBAN(const QString &cIBAN);
    bool validateBICExt(const QString &cBIC, const QString &cIBAN);
};

// The German IBAN of a bank code and account by the standard check-digit rule,
// formatted for display; "" when either is zero or empty. No bank directory.
QString createIBAN(const QString &cBLZ, const QString &cKto);
// The directory was imported from a file known to be older than a year: a bank code it
// lacks is taken with a warning and its IBAN computed by the German rule.
bool bankDirectoryOld();
// The warning that the old bank directory lacks that bank code, with the way to a newer one.
QString staleBankWarning(const QString &blz);

// Fills SYSBLZ from the Bundesbank's bank-code file (fixed-width records, only the
// banks' main entries), keeps the file's date as the directory's and shows the count.
// Without a file, the newest "blz*.txt" of the system folder, else the one of
// ktoblzcheck. False when nothing was imported.
bool ImportBLZDaten(const QString &file = QString());

// The mandate authorisation text of the active client; cArt "1" is a one-off mandate.
QString getSEPAMandatsText(const QString &cArt);

} // namespace kita
