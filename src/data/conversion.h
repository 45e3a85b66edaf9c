#pragma once

#include "util/money.h"

#include <QString>
#include <functional>

namespace kita {

class Connection;
class xbo;
struct DataEnv;

// The data conversions that the schema update of a client runs once, when it
// adds the column or creates the table that marks the older layout, and the
// small repairs of the schema upkeep. They work on the active client of the
// current session (those of the version steps on the client of env when one is
// given), write through business objects (audit fields as for any change) and
// report no errors: a record that cannot be saved is skipped.

// Registers the conversions under their names as hooks of the upgrade plans.
void registerStandardConversions();

// Version 4: child status "+", booking kind, municipality and booking-time
// category, fee rates of categories 12 and 13. Touches only rows still lacking
// the values, so it may run any number of times.
void updateLocalVersion4(const DataEnv *env = nullptr);
// Version 4 on the SQL server regardless of the values present: booking kind,
// municipality and category of bookings without a kind; fee rates of categories 12 and
// 13 from category 11. Only the rows of the client given (0: every client's). Reports
// both stages.
void updateVersion4(qint64 client = 0);
// Version 4.5: fee agreements with positions from KINDBETR, fee templates from
// the fee schemes. A second run passes over what the first converted.
void updateDataToVersion5(const DataEnv *env = nullptr);
void convertKBToBG(const DataEnv *env = nullptr);
void convertKB2ToBG(qint64 nBartNrVar1, qint64 nBartNrVar2, const DataEnv *env = nullptr);
// One position of the agreement nParentNr through the position object oBP: line
// nLastPos + 1 with quantity 1, nothing for fee type 0. The line number used last
// (nLastPos + 1 also when the position could not be saved).
int convertKBToBP(xbo &oBP, qint64 nParentNr, qint64 nBartNr, const QString &cText, const Money &nBetrag,
                  int nLastPos);
void convertBSToBV(const DataEnv *env = nullptr);
// Version 6: group assignments from the child record, client areas to bookings
// and employments. A second run changes nothing.
void updateDataToVersion6(const DataEnv *env = nullptr);
void convertGruKi(const DataEnv *env = nullptr);
void convertMBToBA(const DataEnv *env = nullptr);
// Version 6.19: legal form of the client record and occupational status of the staff.
void updateDataToVersion619(const DataEnv *env = nullptr);
void convertRechtsform(const DataEnv *env = nullptr);
void convertStellungImBeruf(const DataEnv *env = nullptr);
// Version 7.21: one contract per child that has none (a command, not run by the update).
void updateDataToVersion721();
void updateToVertragsEbene();

// Children without a child id (0 or none, as imports before the ids had them) get the
// next id of their client, as an intake gives it: the client's highest id + 1, in the
// order of their record numbers. The columns by their names in the table. The number of
// ids given, -1 when a statement failed. Nothing while ids are typed by hand.
int giveMissingKindIds(Connection &c, const QString &table, const QString &kindnr = QStringLiteral("kindnr"),
                       const QString &kindid = QStringLiteral("kindid"),
                       const QString &mnr = QStringLiteral("mnr"));

// The category of the old two-digit time class ("04" -> 3, "" -> 0).
int buzeitkatOfZeitkat(const QString &zeitkat);

// Debtor and object numbers of the paying guardians into the old fee rows.
void convertFADandOBJNR();
// Deletes the data and index files of the obsolete tables anststat and belstat
// from the template folder of new clients, when anststat is there; silent.
void removeObsoleteTemplateTables();
// The region-version code of every user and client group (asked through
// dataHooks().dioezeseChooser; "S" in the Qarn edition; nothing written when the
// choice is empty).
void addDioezesanID();
// The one-off repairs of the schema upkeep module: one standard fee scheme and at
// most one seat municipality for the open client. They keep the module's name as
// their namespace: the fee-data repairs have a group-wide repairBeitragsSchemen of
// their own.
namespace dataupdate {
void repairBeitragsSchemen();
void repairSitzgemeinden();
} // namespace dataupdate

} // namespace kita
