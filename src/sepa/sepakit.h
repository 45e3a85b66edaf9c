#pragma once

#include <QString>

namespace kita {

// The payment-file kit's SEPA file calls, answered by our own pain writer. A file is
// created, gets one batch per SEPA_FileInit (a direct-debit batch per sequence type
// and collection date, or one transfer batch), one payment per SEPA_FileAddRec into
// the batch opened last, and is written by SEPA_FileEnd as one ISO 20022 document:
// "XmlFormat" 3 writes pain.008.001.02 / pain.001.001.03, 4 pain.008.001.08 /
// pain.001.001.09. Results are the kit's numbers: 0 success, above 0 an error number
// (SEPA_CreateFile: a handle above 0, else failure). Every text that goes into the file
// passes one filter into the banks' character set: ids and references into that of the
// schemas' identifiers, names and remittance texts into that with the German umlauts.

// Error numbers of the file calls.
enum SepaKitError {
    SEPA_ERR_HANDLE = 501,   // no open file under the handle
    SEPA_ERR_NOBATCH = 502,  // a payment without a batch
    SEPA_ERR_KIND = 503,     // payment kind neither "L" nor "G"
    SEPA_ERR_IBAN = 504,     // IBAN missing or invalid
    SEPA_ERR_BIC = 505,      // BIC of wrong format
    SEPA_ERR_AMOUNT = 506,   // amount not between 0.01 and 999999999.99
    SEPA_ERR_DATE = 507,     // date not "dd.mm.yyyy"
    SEPA_ERR_NAME = 508,     // name missing
    SEPA_ERR_CDTRID = 509,   // creditor id missing or invalid
    SEPA_ERR_MANDATE = 510,  // mandate reference or date missing
    SEPA_ERR_WRITE = 511,    // the file could not be written
    SEPA_ERR_MSGID = 512,    // message id missing
    SEPA_ERR_SEQUENCE = 513, // sequence code not 0 to 3
    SEPA_ERR_E2EID = 514,    // end-to-end id longer than 35 characters
    // Letters without a form in the banks' character set (sepaCharsetText): refused rather
    // than sent without them.
    SEPA_ERR_NAMECHARS = 515,    // in a name
    SEPA_ERR_PURPOSECHARS = 516, // in the remittance text
    SEPA_ERR_REFCHARS = 517,     // in the end-to-end id or the mandate reference
};

// Opens path for writing (replacing a file there); the handle, or 0 when the file
// cannot be created. flags is not read.
int SEPA_CreateFile(const QString &path, int flags);
// Sets a property for what follows: "XmlFormat" ("3" or "4") and "MsgId" for the next
// SEPA_FileInit; "OrigDbtrIBAN" and "OrigDbtrBIC" for the next SEPA_FileAddRec, which
// writes them as the debtor's former account and agent and clears them. 0, or 1 for an
// unknown name.
int SEPA_SetProperty(const QString &name, const QString &value);
// Opens a batch: kind "L" direct debits or "G" transfers, initiating party, the
// creditor's (debtor's) name, IBAN and BIC, an unused text, the execution date
// "dd.mm.yyyy", an unused number, the sequence code (0 FRST, 1 RCUR, 2 OOFF, 3 FNAL;
// not read for transfers) and the creditor id (direct debits).
int SEPA_FileInit(int handle, const QString &kind, const QString &initgPty, const QString &name,
                  const QString &iban, const QString &bic, const QString &text, const QString &date,
                  int flags, int sequence, const QString &cdtrId);
// Adds a payment to the batch opened last: end-to-end id, amount "1234.50", the payer's
// (payee's) name, IBAN, BIC (may be empty), remittance text, mandate reference and
// mandate date "dd.mm.yyyy" (both only for direct debits).
int SEPA_FileAddRec(int handle, const QString &e2eId, const QString &amount, const QString &name,
                    const QString &iban, const QString &bic, const QString &purpose, const QString &mandRef,
                    const QString &mandDate);
// Writes the document with the group header's and each batch's counts and control sums.
// A file without payments stays empty; batches without payments are left out.
int SEPA_FileEnd(int handle);
// Closes the file and forgets the handle.
int SEPA_CloseFile(int handle);

// The German text of a file-call error number; "" for another number.
QString sepaKitErrorText(int nErr);

} // namespace kita
