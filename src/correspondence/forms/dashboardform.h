#pragma once

namespace kita {

class FormFactory;

// The info centre frmDashboard.
void registerDashboardForm(FormFactory &factory);

} // namespace kita
