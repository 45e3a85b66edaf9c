#pragma once

#include <QtGlobal>

namespace kita {

class FormFactory;

// The SEPA forms: the SEPA file assistant "asssepafile", its options dialog
// "frmSEPAOptionen", the mandate forms "demSMandat", "demSMandatMod" and the mandate
// list "dsfSMandate", the SEPA payment list "dsfSZahlungen" and the run list "dsfsepa".
void registerSepaForms(FormFactory &factory);
// The SEPA file assistant over the clients of the group, "asssepabatchfile".
void registerSepaBatchForms(FormFactory &factory);
// The bank details and mandate of a fee payer, "demBZSEPABankverbindung".
void registerPayerBankForms(FormFactory &factory);
// The mandate's print through the report definition of the mandates.
void printSepaMandat(qint64 smnr);

} // namespace kita
