#pragma once

namespace kita {

class FormFactory;

// The dialog that turns a diocesan booking-times export file into the month's overview
// workbook ("frmFBTransferExportToExcel"), opened by name from the export menu.
void registerBookingTimesForms(FormFactory &factory);

} // namespace kita
