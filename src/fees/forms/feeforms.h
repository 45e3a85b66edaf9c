#pragma once

namespace kita {

class FormFactory;
class xselectform;

// The fee forms opened by name: the fee types' search, editor and batch changes, the fee
// schemas with their templates; and the child record's fee overview page.
void registerFeeForms(FormFactory &factory);

namespace detail {
void registerFeeTypeEditor(FormFactory &factory);
void registerFeeSchemaForms(FormFactory &factory);
void registerChildFeeStatus();
void registerAgreementForms(FormFactory &factory);
void registerLongAddressForms(FormFactory &factory);
void registerPaymentForms(FormFactory &factory);
void registerPayerForms(FormFactory &factory);
void registerBatchForms(FormFactory &factory);
// The batch actions over the marked agreements of the agreement list.
void agreementBatchMenu(xselectform &list);
} // namespace detail

} // namespace kita
