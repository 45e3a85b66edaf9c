#pragma once

namespace kita {

class FormFactory;

// The voucher journal "dsfrechnungsjournal".
void registerInvoiceJournal(FormFactory &factory);

} // namespace kita
