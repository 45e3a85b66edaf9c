#pragma once

#include "data/bo.h"

#include <QString>

namespace kita {

class Connection;

// The report definitions: AUSWERT of the client group (data id "au") and the shipped
// system copy SYSAUSW (data id "ut"), one layout; both live in the system database,
// which holds the group folder's tables. Registered in the catalogue once.
void registerReportTables();
// Creates both tables when missing; false on an SQL error.
bool createReportTables(Connection &c);

// The business object of AUSWERT ("Auswertung"); the key `id` is a text of four digits
// given by the caller. Ids below 1000 are the shipped definitions, the group's own
// copies start at 1000.
class boauswert : public xbo
{
public:
    boauswert();

    using xbo::copyds;
    // A group copy of the definition cId; the name asked for when cName is empty.
    bool copy(const QString &cId, const QString &cAswid = QString(), const QString &cName = QString());
    QString getnextidnr();
    bool rename(const QString &cId, const QString &cName = QString());
    // The shipped row of that id over the current record (not saved).
    bool restoredefault(const QString &cId);
    void convertformattortf();
    static QString converttexttortf(const QString &text);
    // Merges another definition record into ds: "N" (or ""), "U" or "R".
    void copyds(const Record &source, const QString &mode);

    static QString updatefixfield(const QString &newValue, const QString &oldValue, bool takeNew);
    static QString updateauswfield(const QString &newValue, const QString &oldValue, bool alwaysUpdate);
    static QString updateemptyfield(const QString &newValue, const QString &oldValue, bool takeNew);

protected:
    // The table's fields with the captions of the definition forms, so that a removed
    // definition is written to the change log with its values.
    bool createtabledef() override;
};

// The same over the system copy SYSAUSW.
class bosysausw : public boauswert
{
public:
    bosysausw();
};

// Brings the group's AUSWERT up to SYSAUSW; complete merges every row in mode U (or N).
void AuswertUpdate(bool complete = false);
// The version text of the definitions: "SYS" the system copy's, else the group's.
QString getAuswertVersion(const QString &mode = QString());

// Lookups of the group's definitions; "" when there is none.
QString getReportId(const QString &aswid);
QString getReportAswIdByID(const QString &id);
QString getReportNameByAswID(const QString &aswid);
QString getReportNameByID(const QString &id);
bool isReportID(const QString &aswid);

// A data export's fields are "Name|Ausdruck" items of its 'Hauptteil', separated by the
// third character of its 'Betreff'; ";" when the subject is shorter or has a blank there.
QChar dataExportSeparator(const QString &betreff);
// Why a data export's fields cannot be read as stored, for the editor and the exports
// alike: none at all, or a separator that would cut field names apart; "" when they can.
QString dataExportFieldsFault(const QString &betreff, const QString &hauptteil);

// At start-up: fills an empty or outdated system copy from the definitions shipped with
// the program, then checks the versions and updates the group's table. False (after
// the message) when the start must end.
bool validateReportDefinitions();
// Copies the layouts shipped with the program into the reports folder where they are
// missing (a layout the user changed stays); false when one cannot be written.
bool installShippedLayouts();
// Fills the system copy from the definitions shipped with the program.
bool installShippedDefinitions();
// Registers the shipped content (layouts, definitions, standard query parts).
void registerReportResources();

} // namespace kita
