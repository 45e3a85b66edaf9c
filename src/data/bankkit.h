#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kita {

// The payment-file kit's checks, answered by our own code: the bank directory is the
// table SYSBLZ (existence, name, BIC, check method), account numbers are checked by
// ktoblzcheck with the method SYSBLZ gives, IBANs and creditor ids by ISO 13616 /
// ISO 7064 (mod 97). The results are the kit's numbers: 0 success, except
// KTO_CheckIBAN (1 valid) and KTO_CheckCdtrId (0 invalid); -1 while not bound.

// Binds the kit to the bank directory of the current session; false (and unbound)
// when SYSBLZ is missing or empty.
bool bindBankKit();
void unbindBankKit();
bool bankKitBound();

// 0 known, 201 unknown, 202 not 8 digits.
int KTO_BLZExists(const QString &blz);
// 0 found: name (at most 27 characters) and check method (2); 201 otherwise.
int KTO_BLZGetInfo(const QString &blz, QString &name, QString &method);
// 0 valid, 211 wrong check digit, 212 no check method, 104 too many digits, 201 unknown bank.
int KTO_CheckKontoNr(const QString &blz, const QString &kto, const QString &method);
// 1 valid IBAN (lower case allowed, no blanks), 301 otherwise.
int KTO_CheckIBAN(const QString &iban);
// 0 IBAN and BIC agree, 302 the bank directory gives another BIC, 301 bad IBAN,
// 304 bad BIC, 201 bank code of the IBAN unknown.
int SEPA_IBANIsValid(const QString &iban, const QString &bic);
// 0 the BIC is in the directory: blz = the bank code of its first bank; 303 unknown.
int KTO_BICExists(const QString &bic, QString &blz);
// 0 computed: bic (11) and iban (22) of a German account; 201 unknown bank code, 400
// when bank code or account cannot form an IBAN. It applies no bank-specific IBAN
// rules, so it never answers 401 or 402.
int SEPA_CalcIBAN(const QString &blz, const QString &kto, QString &bic, QString &iban);
// 1 valid SEPA creditor identifier, 0 invalid.
int KTO_CheckCdtrId(const QString &id);

// The bank directory itself, bound or not: whether SYSBLZ is there, and the name of
// the bank of a bank code (8 digits) or of a BIC (8 or 11 characters); "" for none.
bool bankDirectoryAvailable();
QString bankNameOfBLZ(const QString &blz);
QString bankNameOfBIC(const QString &bic);
// The BIC the directory gives a bank code; "" for none.
QString bankBicOfBLZ(const QString &blz);

// Where the bank directory is read from: the system folder of the open session, else the
// installation's (native separators, no trailing one; "" when neither is known). Every workstation of an
// installation reads the one system folder they share, also in the server mode.
QString bankDirectoryFolder();
// The sentence that tells it ("Es wird aus dem Systemordner '…' gelesen."); "" when the
// folder is not known.
QString bankDirectoryWhere();

// The date of the Bundesbank's file the directory was last imported from (kept beside
// the system folder's tables by ImportBLZDaten); null when not known.
QDate bankDirectoryDate();
void setBankDirectoryDate(const QDate &date);
// The directory is empty, or its file older than a year or of an unknown date: a bank
// code it does not know may belong to a newer bank, so that is a warning, not an error.
bool bankDirectoryStale();
// The date a bank-code file is of: the date in its name ("blz_20200420.txt",
// "BLZ_2025_09_08.txt"), else the day it was last written.
QDate blzFileDate(const QString &file);
// The Bundesbank's bank-code file that comes with ktoblzcheck (the newest of its data
// folder); "" when none is installed.
QString installedBlzFile();

// The client group's favourite banks: 8-digit bank codes in the order they were added,
// kept as one user definition ("Bankfavoriten", group "BVF") shared by the group's users.
QStringList bankFavourites();
void storeBankFavourites(const QStringList &codes);
// Appends the codes not yet among the favourites; returns how many were added.
int addBankFavourites(const QStringList &codes);
// Takes the codes out of the favourites; returns how many were removed.
int removeBankFavourites(const QStringList &codes);

// The ISO 13616 length of an IBAN of the country, 0 for a country without IBAN.
int ibanLength(const QString &country);
// The ISO 7064 MOD 97-10 remainder of a text of digits and letters (A = 10 ... Z = 35);
// -1 for any other character.
int mod97(const QString &text);

} // namespace kita
