#pragma once

namespace kita {

class FormFactory;
class boBBeleg;
class FeeBatch;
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
void registerJournalForms(FormFactory &factory);
void registerSepaPaymentForms(FormFactory &factory);
void registerBankChangeForms(FormFactory &factory);
void registerPayerForms(FormFactory &factory);
void registerFeeBatchForms(FormFactory &factory);
void registerFeeChangesForm(FormFactory &factory);
void registerPositionForms(FormFactory &factory);
void registerVoucherDeactivationForm(FormFactory &factory);
void registerFeeRefundsForm(FormFactory &factory);
void registerVarFeesForm(FormFactory &factory);
void registerFeeRunForms(FormFactory &factory);
void registerFeeReportActionForms(FormFactory &factory);
// Writes a batch's protocol into a new file of the temp folder and shows it when the batch
// touched a record.
void showBatchProtocol(const FeeBatch &batch, const QString &head, const QString &result);
// The voucher the fee editor holds while the position editor it opens works on it: that
// editor changes the object in memory, never a copy read again.
class VoucherInHand
{
public:
    explicit VoucherInHand(boBBeleg &voucher);
    ~VoucherInHand();
    VoucherInHand(const VoucherInHand &) = delete;
    VoucherInHand &operator=(const VoucherInHand &) = delete;
    static boBBeleg *current();

private:
    boBBeleg *m_previous;
};
// The batch actions over the marked agreements of the agreement list.
void agreementBatchMenu(xselectform &list);
} // namespace detail

} // namespace kita
