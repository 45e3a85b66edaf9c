#pragma once

#include "data/record.h"
#include "imports/baseimportconverter.h"
#include "imports/importbase.h"
#include "io/importcolumns.h"
#include "io/importxls.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace kita {

class ImportChildNames;
struct RunMandates;
class xsepamandat;
struct KindRowObjects;
class MandateRunState;

// The trimmed parts that are not empty, joined by sep.
QString joined(const QStringList &parts, const QString &sep);
// The week times "hh:mm|hh:mm" Monday to Friday joined by "#" from each day's start and end
// (from[0] and to[0] Monday); a day without both times or whose start is not before its end
// stays empty; "" when all days are.
QString weekTimesOf(const std::array<QString, 5> &from, const std::array<QString, 5> &to);
// The row's week times from the sheet's declared start and end columns VON_MO ... BIS_FR: a
// sheet whose table lacks one of them, or names them otherwise, does not compile.
template <const auto &Names, class Reader> QString weekTimes(const DeclaredSheet<Names, Reader> &sheet)
{
    return weekTimesOf(
        {sheet.getTimeField("VON_MO"), sheet.getTimeField("VON_DI"), sheet.getTimeField("VON_MI"),
         sheet.getTimeField("VON_DO"), sheet.getTimeField("VON_FR")},
        {sheet.getTimeField("BIS_MO"), sheet.getTimeField("BIS_DI"), sheet.getTimeField("BIS_MI"),
         sheet.getTimeField("BIS_DO"), sheet.getTimeField("BIS_FR")});
}
// Whether a cell's text is a number as the sheets write them ("1.234,5", "12.5", "-3").
bool isNumberText(const QString &t);
// The columns of one kind that unreadableColumns checks: the sheet's declared columns, so that a
// misspelt one does not compile, nor does a list of texts.
template <const auto &Names> using DeclaredColumns = std::type_identity_t<std::vector<ImportColumns<Names>>>;
// The refusal of the row's filled columns of those kinds that cannot be read so: dates,
// numbers, times; "" when all can.
template <const auto &Names, class Reader>
QString unreadableColumns(const DeclaredSheet<Names, Reader> &sheet, const DeclaredColumns<Names> &dates,
                          const DeclaredColumns<Names> &numbers, const DeclaredColumns<Names> &times)
{
    QStringList bad;
    for (const ImportColumns<Names> &col : dates)
        if (const QString t = sheet.getField(col); !t.isEmpty() && !sheet.getDateField(col).isValid())
            bad << QStringLiteral("%1 '%2' ist kein gültiges Datum").arg(col.text(), t);
    for (const ImportColumns<Names> &col : numbers)
        if (const QString t = sheet.getField(col); !t.isEmpty() && !isNumberText(t))
            bad << QStringLiteral("%1 '%2' ist keine Zahl").arg(col.text(), t);
    for (const ImportColumns<Names> &col : times)
        if (const QString t = sheet.getField(col); !t.isEmpty() && sheet.getTimeField(col).isEmpty())
            bad << QStringLiteral("%1 '%2' ist keine gültige Uhrzeit").arg(col.text(), t);
    return bad.join(QStringLiteral("; "));
}
// Sets a text field when it fits its length; else why names the column and false.
bool putImportText(ImportedBo &bo, const QString &field, const QString &value, const QString &column,
                   QString &why);
// One text of an import row: the field it goes into, the value, the column it came from.
struct ImportText
{
    const char *field;
    QString value;
    const char *column;
};
// Sets each text as putImportText does; false at the first that does not fit.
bool putImportTexts(ImportedBo &bo, std::initializer_list<ImportText> texts, QString &why);
// A record of the client's table by its trimmed designation, created with more when missing;
// 0 for an empty name or when it cannot be created. A table without a key (the attributes'
// list of names) gives 1 for a name it holds or took. A record it makes is written in unit.
qint64 findOrCreateByName(RowUnit &unit, const QString &dataId, const QString &table, const QString &field,
                          const QString &name, const QList<QPair<QString, class Value>> &more = {});
// The child's assignment to a main group from a date (to an end, when given), unless the
// child has one of that group and start already (existed is then true): a second run of an
// import keeps its one assignment. False with why when it cannot be stored. Written in unit.
bool assignMainGroup(RowUnit &unit, qint64 kindnr, qint64 grunr, const QDate &von, const QDate &bis,
                     bool &existed, QString &why);
// The key of a row of a code table (id and designation bez, such as the confessions
// "konfess" and nationalities "stangeh") that the text names by its key or designation,
// case ignored; "" when none. An empty text gives "" with found true. A confession is the
// import converter's (getKonfessionID). nullopt, not yet told, when the code table cannot be
// read: the row is refused with importCodesUnread, not with its text as unknown.
[[nodiscard]] std::optional<QString> importCodeOf(const QString &dataId, const QString &table,
                                                  const QString &text, bool *found = nullptr);
// "Die Einträge der Tabelle stangeh konnten nicht gelesen werden": why a row is refused when
// importCodeOf gave nullopt.
QString importCodesUnread(const QString &table);
// Sets field to the code of the column's text (importCodeOf); false with why naming the
// column when the text names none, or when the code table cannot be read.
bool putImportCode(ImportedBo &bo, const QString &field, const QString &dataId, const QString &table,
                   const QString &column, const xImportXLS &sheet, QString &why);
// The confession and both nationalities from the columns prefix + KONFESSION, STAATSANG
// and STAATSANG2.
bool putImportCodes(ImportedBo &bo, const xImportXLS &sheet, const QString &prefix, QString &why);

// The columns of the children's template. Any may be left out (it reads as empty); without
// KIND_NAME the sheet is not the template, and EINRICHTUNG spreads the rows over clients.
// The person columns stand under the prefixes of guardian 1 (EB1), guardian 2 (EB2) and
// the payer (BZ).
inline constexpr const char *kKindColumns[] = {"EINRICHTUNG",
                                               "BEREICH",
                                               "KIND_NAME",
                                               "KIND_VORNAME",
                                               "KIND_ORTSTEIL",
                                               "KIND_STRASSE",
                                               "KIND_HAUSNUMMER",
                                               "KIND_HAUSNUMZUSATZ",
                                               "KIND_PLZ",
                                               "KIND_ORT",
                                               "KIND_GESCHLECHT",
                                               "GESCHWISTER",
                                               "EINTRITT",
                                               "AUSTRITT",
                                               "KIND_GEBDATUM",
                                               "KIND_KONFESSION",
                                               "KIND_STAATSANG",
                                               "KIND_STAATSANG2",
                                               "KIND_TELEFON",
                                               "ANMELDUNG",
                                               "KIND_BEMERKUNG",
                                               "SPRACHE",
                                               "SORGERECHT",
                                               "ABHOLER",
                                               "KRANKENKASSE",
                                               "KIND_STATUS",
                                               "KIND_ID",
                                               "KIND_KIBIGWEB_ID",
                                               "KIND_NR",
                                               "GRUPPE",
                                               "EB1_ANREDE",
                                               "EB1_TITEL",
                                               "EB1_NAME",
                                               "EB1_VORNAME",
                                               "EB1_ORTSTEIL",
                                               "EB1_STRASSE",
                                               "EB1_HAUSNUMMER",
                                               "EB1_HAUSNUMZUSATZ",
                                               "EB1_LKZ",
                                               "EB1_PLZ",
                                               "EB1_ORT",
                                               "EB1_TELEFON",
                                               "EB1_EMAIL",
                                               "EB1_TELARBEIT",
                                               "EB1_MOBIL",
                                               "EB1_GEBDATUM",
                                               "EB1_GEBURTSORT",
                                               "EB1_BERUF",
                                               "EB1_KONFESSION",
                                               "EB1_STAATSANG",
                                               "EB1_STAATSANG2",
                                               "EB1_HERKUNFT",
                                               "EB1_BEZUGZUKIND",
                                               "EB1_ALLEINSORGEBERECHTIGT",
                                               "EB1_ALLEINERZIEHEND",
                                               "EB2_ANREDE",
                                               "EB2_TITEL",
                                               "EB2_NAME",
                                               "EB2_VORNAME",
                                               "EB2_ORTSTEIL",
                                               "EB2_STRASSE",
                                               "EB2_HAUSNUMMER",
                                               "EB2_HAUSNUMZUSATZ",
                                               "EB2_LKZ",
                                               "EB2_PLZ",
                                               "EB2_ORT",
                                               "EB2_TELEFON",
                                               "EB2_EMAIL",
                                               "EB2_TELARBEIT",
                                               "EB2_MOBIL",
                                               "EB2_GEBDATUM",
                                               "EB2_GEBURTSORT",
                                               "EB2_BERUF",
                                               "EB2_KONFESSION",
                                               "EB2_STAATSANG",
                                               "EB2_STAATSANG2",
                                               "EB2_HERKUNFT",
                                               "EB2_BEZUGZUKIND",
                                               "EB2_ALLEINSORGEBERECHTIGT",
                                               "EB2_ALLEINERZIEHEND",
                                               "BZ_ANREDE",
                                               "BZ_TITEL",
                                               "BZ_NAME",
                                               "BZ_VORNAME",
                                               "BZ_ORTSTEIL",
                                               "BZ_STRASSE",
                                               "BZ_HAUSNUMMER",
                                               "BZ_HAUSNUMZUSATZ",
                                               "BZ_LKZ",
                                               "BZ_PLZ",
                                               "BZ_ORT",
                                               "BZ_TELEFON",
                                               "BZ_EMAIL",
                                               "BZ_TELARBEIT",
                                               "BZ_MOBIL",
                                               "BZ_GEBDATUM",
                                               "BZ_GEBURTSORT",
                                               "BZ_BERUF",
                                               "BZ_KONFESSION",
                                               "BZ_STAATSANG",
                                               "BZ_STAATSANG2",
                                               "BZ_HERKUNFT",
                                               "BZ_BEZUGZUKIND",
                                               "BZ_DEBITORENNUMMER",
                                               "BZ_FADNR",
                                               "BZ_OBJNR",
                                               "BZ_BIC",
                                               "BZ_IBAN",
                                               "BZ_BANKNAME",
                                               "BZ_KONTOINHABER",
                                               "BZ_ZAHLUNGSART",
                                               "BETREUUNG_VON",
                                               "BETREUUNG_BIS",
                                               "BETREUUNG_BEZEICHNUNG",
                                               "KRIPPENKIND",
                                               "SCHULKIND",
                                               "MIGRATION",
                                               "INTEGRATION",
                                               "VORSCHULKIND",
                                               "VORKURS",
                                               "MITTAGSVERPFLEGUNG",
                                               "KLASSE",
                                               "SCHULE",
                                               "BETREUUNG_WOCHENSTUNDEN",
                                               "BETREUUNG_WOCHENSTUNDEN_BEREICH",
                                               "BETREUUNG_WOCHENTAGE",
                                               "BETRVON_MO",
                                               "BETRVON_DI",
                                               "BETRVON_MI",
                                               "BETRVON_DO",
                                               "BETRVON_FR",
                                               "BETRBIS_MO",
                                               "BETRBIS_DI",
                                               "BETRBIS_MI",
                                               "BETRBIS_DO",
                                               "BETRBIS_FR",
                                               "BETREUUNG_ZEITVON",
                                               "BETREUUNG_ZEITBIS",
                                               "BETREUUNG_TAGESSTUNDEN",
                                               "STUFE",
                                               "BETREUUNG_BEMERKUNG",
                                               "MANDAT_REFERENZ",
                                               "MANDAT_GUELTIGAB",
                                               "ELTERNBEITRAG_BEZEICHNUNG",
                                               "ELTERNBEITRAG",
                                               "ESSENSBEITRAG_BEZEICHNUNG",
                                               "ESSENSBEITRAG",
                                               "ZUSATZBEITRAG_BEZEICHNUNG",
                                               "ZUSATZBEITRAG"};
// The columns of the template in mode EASYKID, as the EasyKid program's export names them
// (prefixes ERZ1, ERZ2, ZAHL): those the template's columns read in that mode.
inline constexpr const char *kKindEasyKidColumns[] = {"EINRICHTUNG",
                                                      "KIND_NAME",
                                                      "KIND_VORNAME",
                                                      "KIND_ORTSTEIL",
                                                      "KIND_STRASSE",
                                                      "KIND_HAUSNUMMER",
                                                      "KIND_HAUSNUMZUSATZ",
                                                      "KIND_PLZ",
                                                      "KIND_ORT",
                                                      "KIND_GESCHLECHT",
                                                      "GESCHWISTER",
                                                      "EINRICHTUNG_VON",
                                                      "EINRICHTUNG_BIS",
                                                      "KIND_GEBOREN",
                                                      "KIND_RELIGION",
                                                      "KIND_STAAT",
                                                      "KIND_TELEFON",
                                                      "ANMELDUNG",
                                                      "KIND_BEMERKUNG",
                                                      "SPRACHE",
                                                      "SORGERECHT",
                                                      "ABHOLER",
                                                      "KRANKENKASSE",
                                                      "ID",
                                                      "KIND_PKNR1",
                                                      "GRUPPE",
                                                      "ERZ1_ANREDE",
                                                      "ERZ1_TITEL",
                                                      "ERZ1_NAME",
                                                      "ERZ1_VORNAME",
                                                      "ERZ1_ORTSTEIL",
                                                      "ERZ1_STRASSE",
                                                      "ERZ1_HAUSNUMMER",
                                                      "ERZ1_HAUSNUMZUSATZ",
                                                      "ERZ1_LAND",
                                                      "ERZ1_PLZ",
                                                      "ERZ1_ORT",
                                                      "ERZ1_TELEFON",
                                                      "ERZ1_EMAIL",
                                                      "ERZ1_TELARBEIT",
                                                      "ERZ1_MOBIL",
                                                      "ERZ1_GEBDATUM",
                                                      "ERZ1_GEBURTSORT",
                                                      "ERZ1_BERUF",
                                                      "ERZ1_KONFESSION",
                                                      "ERZ1_STAATSANG",
                                                      "ERZ1_STAATSANG2",
                                                      "ERZ1_HERKUNFT",
                                                      "ERZ1_VERWANDSCHAFTSGRAD",
                                                      "ERZ1_ALLEINSORGEBERECHTIGT",
                                                      "ERZ1_ALLEINERZIEHEND",
                                                      "ERZ2_ANREDE",
                                                      "ERZ2_TITEL",
                                                      "ERZ2_NAME",
                                                      "ERZ2_VORNAME",
                                                      "ERZ2_ORTSTEIL",
                                                      "ERZ2_STRASSE",
                                                      "ERZ2_HAUSNUMMER",
                                                      "ERZ2_HAUSNUMZUSATZ",
                                                      "ERZ2_LAND",
                                                      "ERZ2_PLZ",
                                                      "ERZ2_ORT",
                                                      "ERZ2_TELEFON",
                                                      "ERZ2_EMAIL",
                                                      "ERZ2_TELARBEIT",
                                                      "ERZ2_MOBIL",
                                                      "ERZ2_GEBDATUM",
                                                      "ERZ2_GEBURTSORT",
                                                      "ERZ2_BERUF",
                                                      "ERZ2_KONFESSION",
                                                      "ERZ2_STAATSANG",
                                                      "ERZ2_STAATSANG2",
                                                      "ERZ2_HERKUNFT",
                                                      "ERZ2_VERWANDSCHAFTSGRAD",
                                                      "ERZ2_ALLEINSORGEBERECHTIGT",
                                                      "ERZ2_ALLEINERZIEHEND",
                                                      "ZAHL_ANREDE",
                                                      "ZAHL_TITEL",
                                                      "ZAHL_NAME",
                                                      "ZAHL_VORNAME",
                                                      "ZAHL_ORTSTEIL",
                                                      "ZAHL_STRASSE",
                                                      "ZAHL_HAUSNUMMER",
                                                      "ZAHL_HAUSNUMZUSATZ",
                                                      "ZAHL_LAND",
                                                      "ZAHL_PLZ",
                                                      "ZAHL_ORT",
                                                      "ZAHL_TELEFON",
                                                      "ZAHL_EMAIL",
                                                      "ZAHL_TELARBEIT",
                                                      "ZAHL_MOBIL",
                                                      "ZAHL_GEBDATUM",
                                                      "ZAHL_GEBURTSORT",
                                                      "ZAHL_BERUF",
                                                      "ZAHL_KONFESSION",
                                                      "ZAHL_STAATSANG",
                                                      "ZAHL_STAATSANG2",
                                                      "ZAHL_HERKUNFT",
                                                      "ZAHL_VERWANDSCHAFTSGRAD",
                                                      "BZ_DEBITORENNUMMER",
                                                      "BZ_FADNR",
                                                      "BZ_OBJNR",
                                                      "IBAN_BIC",
                                                      "IBAN_IBAN",
                                                      "ZAHL_KONTOINHABER",
                                                      "STUFE_VON",
                                                      "STUFE_BIS",
                                                      "BETREUUNG_VON",
                                                      "BETREUUNG_BIS",
                                                      "BETREUUNG",
                                                      "KRIPPENKIND",
                                                      "SCHULKIND",
                                                      "MIGRATION",
                                                      "INTEGRATION",
                                                      "VORSCHULKIND",
                                                      "VORKURS",
                                                      "MITTAGSVERPFLEGUNG",
                                                      "KLASSE",
                                                      "SCHULE",
                                                      "BETREUUNG_WOCHENSTUNDEN",
                                                      "BETREUUNG_WOCHENSTUNDEN_BEREICH",
                                                      "BETREUUNG_WOCHENTAGE",
                                                      "BETRVON_MO",
                                                      "BETRVON_DI",
                                                      "BETRVON_MI",
                                                      "BETRVON_DO",
                                                      "BETRVON_FR",
                                                      "BETRBIS_MO",
                                                      "BETRBIS_DI",
                                                      "BETRBIS_MI",
                                                      "BETRBIS_DO",
                                                      "BETRBIS_FR",
                                                      "BETREUUNG_ZEITVON",
                                                      "BETREUUNG_ZEITBIS",
                                                      "BETREUUNG_TAGESSTUNDEN",
                                                      "STUFE",
                                                      "BETREUUNG_BEMERKUNG",
                                                      "IBAN_MANDATSREFERENZ",
                                                      "IBAN_VON",
                                                      "ELTERNBEITRAG_BEZEICHNUNG",
                                                      "ELTERNBEITRAG",
                                                      "ESSENSBEITRAG_BEZEICHNUNG",
                                                      "ESSENSBEITRAG",
                                                      "ZUSATZBEITRAG_BEZEICHNUNG",
                                                      "ZUSATZBEITRAG",
                                                      "GESCHWISTER_RANGFOLGE"};
// The columns of the EasyKid program's export that the district's import reads
// (diKindEasyKid).
inline constexpr const char *kEasyKidColumns[] = {"EINRICHTUNG",
                                                  "FORM",
                                                  "KIND_NAME",
                                                  "KIND_VORNAME",
                                                  "KIND_ORTSTEIL",
                                                  "KIND_STRASSE",
                                                  "KIND_HAUSNUMMER",
                                                  "KIND_HAUSNUMZUSATZ",
                                                  "KIND_PLZ",
                                                  "KIND_ORT",
                                                  "KIND_GESCHLECHT",
                                                  "GESCHWISTER",
                                                  "ANMELDUNG",
                                                  "KIND_BEMERKUNG",
                                                  "ABHOLER",
                                                  "KRANKENKASSE",
                                                  "GRUPPE",
                                                  "EINRICHTUNG_VON",
                                                  "EINRICHTUNG_BIS",
                                                  "KIND_GEBOREN",
                                                  "KIND_RELIGION",
                                                  "KIND_STAAT",
                                                  "ID",
                                                  "KIND_PKNR1",
                                                  "KIND_PKNR2",
                                                  "ERZ1_ANREDE",
                                                  "ERZ1_TITEL",
                                                  "ERZ1_NAME",
                                                  "ERZ1_VORNAME",
                                                  "ERZ1_ORTSTEIL",
                                                  "ERZ1_STRASSE",
                                                  "ERZ1_HAUSNUMMER",
                                                  "ERZ1_HAUSNUMZUSATZ",
                                                  "ERZ1_LAND",
                                                  "ERZ1_PLZ",
                                                  "ERZ1_ORT",
                                                  "ERZ1_TELARBEIT",
                                                  "ERZ1_MOBIL",
                                                  "ERZ1_EMAIL",
                                                  "ERZ1_TEL1",
                                                  "ERZ1_VERWANDSCHAFTSGRAD",
                                                  "ERZ2_ANREDE",
                                                  "ERZ2_TITEL",
                                                  "ERZ2_NAME",
                                                  "ERZ2_VORNAME",
                                                  "ERZ2_ORTSTEIL",
                                                  "ERZ2_STRASSE",
                                                  "ERZ2_HAUSNUMMER",
                                                  "ERZ2_HAUSNUMZUSATZ",
                                                  "ERZ2_LAND",
                                                  "ERZ2_PLZ",
                                                  "ERZ2_ORT",
                                                  "ERZ2_TELARBEIT",
                                                  "ERZ2_MOBIL",
                                                  "ERZ2_EMAIL",
                                                  "ERZ2_TEL1",
                                                  "ERZ2_VERWANDSCHAFTSGRAD",
                                                  "ZAHL_ANREDE",
                                                  "ZAHL_TITEL",
                                                  "ZAHL_NAME",
                                                  "ZAHL_VORNAME",
                                                  "ZAHL_ORTSTEIL",
                                                  "ZAHL_STRASSE",
                                                  "ZAHL_HAUSNUMMER",
                                                  "ZAHL_HAUSNUMZUSATZ",
                                                  "ZAHL_LAND",
                                                  "ZAHL_PLZ",
                                                  "ZAHL_ORT",
                                                  "ZAHL_TELARBEIT",
                                                  "ZAHL_MOBIL",
                                                  "ZAHL_EMAIL",
                                                  "ZAHL_TEL1",
                                                  "ZAHL_VERWANDSCHAFTSGRAD",
                                                  "IBAN_IBAN",
                                                  "IBAN_BIC",
                                                  "ZAHL_KONTOINHABER",
                                                  "BETREUUNG",
                                                  "STUFE_VON",
                                                  "STUFE_BIS",
                                                  "STUFE",
                                                  "BETREUUNG_TAGESSTUNDEN",
                                                  "BETREUUNG_BEMERKUNG",
                                                  "GEWICHTUNGSKRITERIUM",
                                                  "GEWICHTUNGSFAKTOR",
                                                  "KRIPPENKIND",
                                                  "SCHULKIND",
                                                  "MIGRATION",
                                                  "INTEGRATION",
                                                  "FERIENBUCHUNG HORT",
                                                  "FERIENBUCHUNG HORT_VON",
                                                  "FERIENBUCHUNG HORT_BIS",
                                                  "FERIENBUCHUNG HORT_BETRAG",
                                                  "IBAN_MANDATSREFERENZ",
                                                  "IBAN_MANDAT_VON",
                                                  "BETREUUNG_VON",
                                                  "BETREUUNG_BIS",
                                                  "GESCHWISTER_RANGFOLGE",
                                                  "BETREUUNG_BETRAG",
                                                  "ÜBERNAHME BETREUUNG_BETRAG",
                                                  "ÜBERNAHME BETREUUNG_VON",
                                                  "ÜBERNAHME BETREUUNG_BIS",
                                                  "ÜBERNAHME ESSENSGELD_BETRAG",
                                                  "ÜBERNAHME ESSENSGELD_VON",
                                                  "ÜBERNAHME ESSENSGELD_BIS",
                                                  "GETRÄNKEGELD",
                                                  "GETRÄNKEGELD_BETRAG",
                                                  "ESSENSGELD",
                                                  "ESSENSGELD_BETRAG",
                                                  "VERWALTUNGSGEBÜHR"};
// The payer's bank columns that mode EASYKID reads under other names.
inline constexpr const char *kKindAliasedColumns[] = {"ZAHL_IBAN", "ZAHL_BIC", "ZAHL_BANKNAME"};
inline constexpr auto kKindSheetColumns =
    joinedColumns(kKindColumns, kKindEasyKidColumns, kEasyKidColumns, kKindAliasedColumns);

// The children of a spreadsheet template: one row is a child with address, up to two
// guardians, a payer, booking, group, SEPA mandate and fee agreement. A facility column
// spreads the rows over the clients of those facilities.
class diKindGeneric : public DeclaredSheet<kKindSheetColumns>
{
public:
    QString cmode;
    QString cmerkmale;
    int nmerkmale = 0;
    QString cpfeb1 = QStringLiteral("EB1");
    QString cpfeb2 = QStringLiteral("EB2");
    QString cpfbz = QStringLiteral("BZ");
    QString clabelbezug = QStringLiteral("BEZUGZUKIND");
    QString clabellkz = QStringLiteral("LKZ");
    // An empty relation of a guardian is taken from the salutation (Frau: Mutter).
    bool lbezugausanrede = true;
    qint64 nkindnr = 0;
    qint64 ngemnr = 0;
    QDate dab, dbis;
    qint64 nbeitragsschemanr = 0;
    qint64 nsmnr = 0;
    int nbuzeitkat = 0; // the booking's category, which prices fee types of fixed amounts

    // Makes the client whose facility name or short name is that name the active one;
    // false when none matches or it cannot be opened. Without it every row goes into the
    // active client and the facility column is not read.
    std::function<bool(const QString &name)> setMandantWithName;
    // Makes the client of that client id the active one; a facility the name does not find
    // is then looked for as a client id and as a facility number.
    std::function<bool(const QString &id)> setMandantWithId;
    // Called after each row with the row and the sheet's last row; false cancels the
    // run before the next row.
    std::function<bool(int row, int lastRow)> progress;

    ImportProtocol protocol{ImportNoun::kinder()};

    void setMode(const QString &mode);
    void setMerkmale(const QString &list);
    // Imports the file; false when it could not be read or has neither the column
    // EINRICHTUNG nor KIND_NAME (protocol says why).
    bool importFile(const QString &file);

protected:
    // After the header is read: other names of the columns. In mode EASYKID the template's
    // columns read those of EasyKid's export, and the ones it has none for stay unread.
    virtual void afterHeader();
    // The columns of the mode's sheet that the sheet lacks (they read as empty).
    virtual QStringList lackedColumns() const;
    // Makes the row's facility's client the active one: by facility name or short name,
    // else by client id or facility number.
    bool activateFacility(const QString &facility);
    // Before the rows of a client, in its run (unit is the whole run: what it writes stands
    // or falls with the run's commit); false (why says so) skips its rows. In mode EASYKID
    // the client's fee types get the export's names and cost centres.
    virtual bool beginClient(RowUnit &unit, QString &why);
    // The booking of the current child (nkindnr) from the row, in the row's unit.
    virtual bool addBuchung(RowUnit &unit, QString &why);
    // The fee agreement of the current child paid by payerNr with the mandate nsmnr, in the
    // row's unit.
    virtual bool addBeitrag(RowUnit &unit, qint64 payerNr, QString &why);
    // The booking's period: BETREUUNG_VON to BETREUUNG_BIS, else admission to leaving.
    QPair<QDate, QDate> bookingPeriod() const;

private:
    bool easyKid() const { return cmode == u"EASYKID"; }
    // The fee types of mode EASYKID, renamed from the client's or created.
    bool addBeitragsArten(RowUnit &unit, QString &why);
    // The fee type of that name, else the one of the old name (when given), else a new one
    // with an empty amount set: its name, text and cost centre cost1 + facility number +
    // "/" + cost2 + facility number. A second run finds the fee types the first named.
    bool saveBeitragsart(RowUnit &unit, const QString &oldName, const QString &name, const QString &cost1,
                         const QString &cost2, const QString &facilityNr, QString &why);
    void importKinder();
    // The columns whose filled values must be dates, numbers or times, in the run's mode.
    struct RowChecks
    {
        QStringList dates, numbers, times;
    };
    RowChecks rowChecks() const;
    // Refusal text of the row's values that cannot be taken as typed; "" when all can.
    QString checkRow() const;
    bool importRow(RowUnit &unit, QString &why, bool &updated);
    QString getAdressIdentStr(const QString &prefix) const;
    QString getBuchungsZeiten() const;
    QString getBuchungsZeit(const QString &day) const;
    int bookingCategory(double weeklyHours) const;

    RowChecks m_checks;
    // The columns of the user's attributes (setMerkmale), each found in the sheet's heading.
    std::vector<RunTimeColumn> m_attributes;
    struct Previous
    {
        QString ident[3];
        qint64 adrnr[3] = {0, 0, 0};
        // The payer's address as the client's rows wrote it, for the mandate of a sibling
        // paid by the same payer; none when it was found stored.
        std::optional<Record> payer;
    } m_prev;
    // The client's children by name and birth date, for finding a row's child already
    // there; none where the server compares them itself.
    std::shared_ptr<ImportChildNames> m_children;
    // The client's mandate numbers and references while the run holds the database's
    // write lock; none on a server, where other workstations write meanwhile.
    std::shared_ptr<MandateRunState> m_mandates;
    // The next id of a new child while the run holds the database's write lock (0: the
    // child's store gives it); the row's child is new (none of its bookings or agreements
    // is there yet); the valid mandates by payer and reference.
    qint64 m_nextKindId = 0;
    bool m_newChild = false;
    std::shared_ptr<RunMandates> m_runMandates;
    // The one maker of the client's new mandates, set up once for its rows.
    std::shared_ptr<xsepamandat> m_mandateMaker;
    // The business objects every row writes through, set up once for the client's rows.
    std::shared_ptr<KindRowObjects> m_objects;
    // The BIC and bank name of each IBAN the client's rows gave, from the bank directory.
    QHash<QString, std::pair<QString, QString>> m_banks;
    // The highest KIND_ID the client's rows give: a new child of a row without one gets an
    // id above it, so that no later row's id finds that child instead of its own.
    qint64 m_maxsheetkindid = 0;
};

// The minimal children's import: from row 3 of the first sheet, while column 2 holds a
// surname: surname (2), first name (3), street (4), postcode (5), town (6), birth date (7).
class diKinderDaten : public xImportXLS
{
public:
    std::function<bool(int row, int lastRow)> progress;
    ImportProtocol protocol{ImportNoun::kinder()};
    bool importFile(const QString &file);
};

// The booking-time category of the template's values (hours per day, the band "a-b",
// weekly hours): -1 when they give none.
int bookingCategoryOf(double hoursPerDay, const QString &band, double weeklyHours);

} // namespace kita
