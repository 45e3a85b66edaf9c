#pragma once

namespace kita {

class FormFactory;

// The SEPA forms by concern; registerSepaForms registers them all.
// The SEPA file assistant of the active client, "asssepafile".
void registerSepaFileForms(FormFactory &factory);
// The mandate forms "demSMandat" and "demSMandatMod".
void registerSepaMandateForms(FormFactory &factory);
// The mandate list "dsfSMandate", the payment list "dsfSZahlungen", the run list
// "dsfsepa" and the pick of a run "dpfSEPA".
void registerSepaListForms(FormFactory &factory);
// "frmbatchcreatesepamandate", "frmbatchcreateiban", "frmibanbictest" and the notice
// "frminfodtazentral".
void registerSepaToolForms(FormFactory &factory);

} // namespace kita
