#pragma once

#include "util/money.h"
#include "util/value.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kita {

// The fee procedures' questions about payers, debtor numbers, fee types and schemas, for
// the child forms, the fee lists, the exporters, the billing run and the imports. Each
// reads the active client's tables through the data reader (unless it says otherwise),
// shows no message and changes nothing.

// ---- payers and debtor numbers

// The payer addresses of the child's fee agreements, newest first, as ";12;34;": the
// payer of every agreement without an end or ending after today, and of the newest one
// in any case; duplicates stay, an agreement without payer gives "0". "" when none,
// nothing when the agreements cannot be read (told by the reader), as for the others below
// that give nothing.
[[nodiscard]] std::optional<QString> getBeitragszahlerOfKind(qint64 nKindNr);
[[nodiscard]] std::optional<bool> isEBBeitragszahler(qint64 nKindNr, qint64 nAdrNr);
// Name, bank, account and bank code, account holder of a payer address; the lines that
// are not empty, joined by CR. "" for an address that does not exist.
QString getBeitragszahlerInfo(qint64 nAdrNr);
// The debtor number of the child's newest agreement with a payer, whatever client it is
// kept under; 0 when none (also when that agreement has none).
qint64 getFadNrOfKind(qint64 nKindNr);
// The debtor id (else the number as text) of the child's newest agreement with a debtor
// number; "" when none.
[[nodiscard]] std::optional<QString> getFadIDOfKind(qint64 nKindNr);
// The external address number of the child's related person with the highest address
// number that has one, whatever client; 0 when none.
qint64 getFadNrOfErzBer(qint64 nKindNr);
// The debtor number as shown and exported for the client's fee procedure, with the
// object number when the export carries it, padded or cut to nLen when nLen > 0.
QString formatFADNr(qint64 nFadNr, const QString &cFadID, qint64 nObjNr, int nLen = 0);
// The label of the debtor number of the client's fee procedure.
QString getFADBez();
// The short label for list columns; with lObjNr given and the export carrying object
// numbers, "/ObjNr" follows.
QString getFADShortBez(const Value &lObjNr = Value());
// The customer account number with its check digit (modulus 11 over the client's
// external id and the number); the number unchanged when the check is switched off.
qint64 getPandaNr(qint64 nNr, bool lOhnePZ);
// Whether a payment received is recorded for the voucher, of that payer when nAdrNr is
// a number.
bool isZahlungseingang(qint64 nBgNr, const Value &nAdrNr = Value());
QString getZahlArtOfSEPALauf(qint64 nSepaNr);
// The SEPA creditor id of the client bank account, else the client's own.
QString getSEPAGLIDOfBank(qint64 nBankNr);

// ---- fee types, schemas and position texts

// The base amount of a fee type whose id contains cID (by name: whose trimmed name is
// cBez), from its amount set valid on dRefDate (today when empty); 0.00 when none.
[[nodiscard]] std::optional<Money> getBetragOfBArtByID(const QString &cID, const QDate &dRefDate = QDate());
[[nodiscard]] std::optional<Money> getBetragOfBArtByBez(const QString &cBez, const QDate &dRefDate = QDate());
// Whether such a fee type has an amount set, valid on dRefDate when a date is given.
[[nodiscard]] std::optional<bool> isBArtOfID(const QString &cID, const QDate &dRefDate = QDate());
[[nodiscard]] std::optional<bool> isBArtOfBez(const QString &cBez, const QDate &dRefDate = QDate());
// The cost centre of the fee type of the voucher's position 1; "" when none.
QString getKSTOfFirstPosition(qint64 nBelegNr);
// The position text with "[M]" (quantity, whole), "[P]" (unit amount), "[Y]" (year),
// "[AM]" (month's name) and "[VM]" (the month before's name) filled in, cut to 40.
QString formatBPosText(const QString &cText, Money nMenge, Money nEBetrag, int nBJahr, int nBMonat);
// Four days after the notice (today when empty), then one month on.
QDate getFirstBescheidFaelligDatum(const QDate &dBescheidDate = QDate());
// The day a fee notice names as due in a month whose voucher gives no day of its own: the
// due day of the fee options (15 when not set; a day the month lacks is its last), moved to
// the next working day unless the day is fixed; with a notice date and the option for it, a
// payer who pays is not given a day before the first working day on or after the notice's
// first due date. Never the day the fees were billed.
QDate noticeDueDate(int year, int month, const QDate &notice = QDate(), bool pays = true);
// The due date of the newest direct debit made for the mandate in the billing of the
// schema's month; an empty date where none was made.
QDate debitDueDate(qint64 schema, int year, int month, qint64 smnr);
// The due day of the newest billing run (BLAUF) that billed the child's fees of the
// schema's month, the day the payers were told; an empty date where no run billed them.
QDate runDueDate(qint64 schema, int year, int month, qint64 kindnr);
int countBeitragsschemen();
// The schema's name and id; "" for a schema that does not exist, nothing when the schemas
// cannot be read (told by the reader).
[[nodiscard]] std::optional<QString> getBeitragsSchemaBez(qint64 nBsNr);
[[nodiscard]] std::optional<QString> getBeitragsSchemaID(qint64 nBsNr);
// The number of the schema of that id, and of the standard schema; 0 where there is none,
// nothing when the schemas cannot be read (told by the reader).
[[nodiscard]] std::optional<qint64> getBeitragsSchemaNrOfID(const QString &cBsID);
[[nodiscard]] std::optional<qint64> getNrOfStandardBeitragsSchema();
// The fee type's name as stored; "" when not found.
QString getBeitragsArtBez(qint64 nBartNr);
qint64 getBeitragsArtNrByBez(const QString &cBartBez);

} // namespace kita
