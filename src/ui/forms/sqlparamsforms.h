#pragma once

#include <QString>

namespace kita {

class FormFactory;

// The settings forms of the SQL-server connection: the generic one on a section of
// the system ini ("frmsqlparams", the section the live connection reads unless the
// first parameter names another) and the MS SQL Server one with its migration
// scripts and data checks ("frmmssqlparams"). The ini they edit is
// dataHooks().sqlParamsProfile, else the application's system ini.

// Registers "frmsqlparams" and "frmmssqlparams" (first parameter: the section).
void registerSqlParamsForms(FormFactory &factory);
// The global procedures: open the generic form on "ODBC-Connection" (true when OK
// stored the settings: the connection then builds its string anew), and the MS SQL
// form (on cIniSect when given).
bool editsqlparams();
void setmssqlparams(const QString &cIniSect = QString());

} // namespace kita
