#pragma once

namespace kita {

class FormFactory;

// The administrator's query tool "sysfrmquery" (ODBC-Query), opened by its form name.
void registerQueryToolForms(FormFactory &factory);

// The right of the administrator's table tools, editors and query tool: its own area,
// so that the administrator mode alone does not open them. The form's Init checks
// the administrator mode as well.
inline constexpr const char *kAdminToolsModule = "at";
inline constexpr char kAdminToolsRight = 'e';

// True in administrator mode; else says that the tool needs it and gives false.
bool inAdminModeOrSay();

} // namespace kita
