#pragma once

namespace kita {

// Installs the booking edit module's funding-exception dialogs (by name in the children
// screens' hooks): "sdemBuchungsfoerderung" (fund a booking the rules leave out),
// "sdemBuchungsnichtfoerderung" (leave out a fundable one), both with the parents' fee
// subsidy, and "sdemFixUnter3" (factor 2.0 for the whole care year). Each edits the
// caller's booking record and says whether the user changed a box.
void installBookingFundingEditors();

} // namespace kita
