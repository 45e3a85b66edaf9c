#pragma once

namespace kita {

class FormFactory;

// The SEPA forms: the SEPA file assistant "asssepafile", its options dialog
// "frmSEPAOptionen", the mandate forms "demSMandat", "demSMandatMod" and the mandate
// list "dsfSMandate", the SEPA payment list "dsfSZahlungen" and the run list "dsfsepa".
void registerSepaForms(FormFactory &factory);

} // namespace kita
