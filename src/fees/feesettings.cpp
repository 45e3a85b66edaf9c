/*
 * Holds the table of fee export settings and reads or writes single values from it.
 * exportSettingDefs builds the table once; kRows and kClientRows name its members for the
 * compile-time checks, and kJoined hands the rows of kRows to the joined setting tables at
 * start-up. FeeSectionStores sends Fee settings to one section of an ini file and leaves the other
 * stores to its base class. The reading functions take a definition and a stores object, and some
 * also a class default that replaces the definition's own; none of them alters the shared table.
 */
#include "fees/feesettings.h"

#include "app/optiondefs.h"
#include "util/appcontext.h"

namespace kita {

using St = SettingStore;
using Ty = SettingType;

// The table is a local static: built at the first call, then shared, so pointers to its members
// hold until the program shuts down. It can also be asked for while globals are still being set
// up, as kJoined may do. A new setting takes three steps: the member in ExportSettingDefs, its
// initialiser here and its entry in kRows.
const ExportSettingDefs &exportSettingDefs()
{
    // clang-format off
    auto on = [](const char *key, const QString &caption, bool def = false) {
        // The key is used twice, with the prefix chb and bare: on("HideFaellig", ...) gives
        // chbHideFaellig and HideFaellig. A switch is off by default unless the third argument
        // says otherwise, as it does for belegnrjemandant and exportmandat. Renaming a key
        // therefore changes both names, and a value stored under the old key is no longer found.
        return setting(QStringLiteral("chb") + QLatin1String(key), St::Fee, "", QString::fromLatin1(key), caption, Ty::Switch, def); };
    // Serves Fee texts without a default of their own. A text that has one, such as "T5" for
    // sappscdhauptvorgangsprefix, or that belongs to another store, is written out with setting,
    // because this helper has no parameter for either.
    auto text = [](const char *key, const QString &caption) {
        return setting(QStringLiteral("txt") + QLatin1String(key), St::Fee, "", QString::fromLatin1(key), caption, Ty::Text, ""); };
    // Numbers share the prefix txt with texts, so a number and a text of the same key would get
    // the same name. The default is fixed at 0; rows that start from another number call setting
    // directly, for instance debitorennrstellen with 7, sachkontenlaenge with 4 and
    // debitornummernincrement with 1.
    auto number = [](const char *key, const QString &caption) {
        return setting(QStringLiteral("txt") + QLatin1String(key), St::Fee, "", QString::fromLatin1(key), caption, Ty::Number, 0); };
    // Designated initialisers have to follow the order in which the struct declares its members,
    // so a row cannot be moved here alone. A member left out of this table still compiles and gets
    // only its default initialisation: the static_asserts below check the two row lists, not these
    // initialisers.
    static const ExportSettingDefs d{
        .testdebitorennrinreferenz = number("TestDebitorenNrInReferenz", "Debitorennummer in der Mandatsreferenz prüfen"),
        .setexternpositionasbezahlt = on("SetExternPositionAsBezahlt", "Positionen externer Beitragszahler als bezahlt kennzeichnen"),
        .belegnroffset = number("BelegNrOffset", "Versatz der Belegnummern"),
        .beitragsemailfeld = setting("txtBeitragsEMailFeld", St::System, "Daten", "BeitragsEMailFeld", "E-Mail-Feld der Beitragszahler", Ty::Text, "email"),
        .exportvorsepa = on("ExportVorSEPA", "Export vor den SEPA-Lastschriften"),
        .hidefaellig = on("HideFaellig", "Fälligkeitsdatum ausblenden"),
        .setbezahltbeils = setting("chbSetBezahltBeiLS", St::Fee, "Beitrag", "SetBezahltBeiLS", "Bei Lastschrift als bezahlt kennzeichnen"),
        .fixverwendungszweck = setting("txtFixVerwendungsZweck", St::Fee, "", "FixVerwendungsZweck", "Fester Verwendungszweck", Ty::Text,
                "Kindergartenbeitrag [MMJJ] fuer [KIND]"),
        .endtoendidformat = setting("txtEndToEndIDFormat", St::Fee, "Beitrag", "EndToEndIDFormat", "Format der End-to-End-ID", Ty::Text,
                "K[KINDID]-[BZI] [MMJJ] [BSID]"),
        .fixbuchungsmonate = number("FixBuchungsMonate", "Feste Buchungsmonate"),
        .fixferienbuchungsmonate = number("FixFerienbuchungsMonate", "Feste Ferienbuchungsmonate"),
        .abrperiodeconnchar = text("AbrPeriodeConnChar", "Trennzeichen im Abrechnungszeitraum"),
        .debitornrjekind = on("DebitorNrJeKind", "Debitorennummer je Kind"),
        .kindalsdebitor = on("KindAlsDebitor", "Kindname als Debitorbezeichnung"),
        .belegnrprojahr = on("BelegNrProJahr", "Belegnummern pro Jahr"),
        .belegnrjemandant = on("BelegNrJeMandant", "Belegnummern je Mandant", true),
        .vorhandenebelegnummernignorieren = on("VorhandeneBelegnummernIgnorieren", "Vorhandene Belegnummern ignorieren"),
        .elternbeitragszuschussverrechnen = on("ElternbeitragszuschussVerrechnen", "Elternbeitragszuschuss verrechnen"),
        .exportdebitoren = on("ExportDebitoren", "Debitoren exportieren"),
        .externedebitorenausschliessen = on("ExterneDebitorenAusschliessen", "Externe Debitoren ausschließen"),
        .debitorenausschliessen = text("DebitorenAusschliessen", "Debitoren ausschließen"),
        .debitorenausschliessengroesser = number("DebitorenAusschliessenGroesser", "Debitoren ausschließen größer als"),
        .debitorenausschliessenkleiner = number("DebitorenAusschliessenKleiner", "Debitoren ausschließen kleiner als"),
        .debitorennrstellen = setting("txtDebitorenNrStellen", St::Fee, "", "DebitorenNrStellen", "Stellen der Debitorennummer", Ty::Number, 7),
        .positionjekostenstelle = on("PositionJeKostenstelle", "Position je Kostenstelle"),
        .belegnrstellen = number("BelegNrStellen", "Stellen der Belegnummer"),
        .lfdnrstellen = number("LfdNrStellen", "Stellen der laufenden Nummer"),
        .extaufbz = on("ExtAufBZ", "Externe Anteile auf Debitor Beitragszahler buchen"),
        .exportallbasisbz = on("ExportAllBasisBZ", "Alle Basisbeitragszahler exportieren"),
        .extbzfadjeadress = on("ExtBZFadJeAdress", "Debitorennummer externer Beitragszahler je Adresse"),
        .pruefefadnrbereich = on("PruefeFadNrBereich", "Bereich der Debitorennummern prüfen"),
        .japrefix = text("JAPrefix", "Präfix Jugendamt"),
        .wbzprefix = text("WBZPrefix", "Präfix weiterer Beitragszahler"),
        .extprefix = text("EXTPrefix", "Präfix externer Beitragszahler"),
        .seperateexternbuchungen = on("SeperateExternBuchungen", "Externe Buchungen getrennt"),
        .externfadnrvon = number("ExternFadNrVon", "Externe Debitorennummern von"),
        .externfadnrbis = number("ExternFadNrBis", "Externe Debitorennummern bis"),
        .debitornummernvergeben = on("DebitorNummernVergeben", "Debitorennummern vergeben"),
        .debitornummernpool = on("DebitorNummernPool", "Debitorennummern aus einem Pool"),
        .debitornummernpooljemandant = on("DebitorNummernPoolJeMandant", "Pool der Debitorennummern je Mandant"),
        .debitornummernmuster = text("DebitorNummernMuster", "Muster der Debitorennummern"),
        .debitornristkindid = on("DebitorNrIstKindID", "Debitorennummer ist die Kind-ID"),
        .subversion = text("SubVersion", "Unterversion der Schnittstelle"),
        .debitornummernglobal = on("DebitorNummernGlobal", "Debitorennummern mandantenübergreifend"),
        .debitorennrzusatz = on("DebitorenNrZusatz", "Zusatz zur Debitorennummer"),
        .resetfadnummern = on("ResetFadNummern", "Debitorennummern zurücksetzen"),
        .debitornummernincrement = setting("txtDebitorNummernIncrement", St::Fee, "", "DebitorNummernIncrement", "Schrittweite der Debitorennummern",
                Ty::Number, 1),
        // The KORVA export.
        .buchungstextformat = text("Buchungstextformat", "Format des Buchungstextes"),
        .buchungstext2format = text("Buchungstext2format", "Format des zweiten Buchungstextes"),
        .buchungstextformatessen = text("BuchungstextformatEssen", "Format des Buchungstextes für Essensbeiträge"),
        .kassenzeichen = text("Kassenzeichen", "Format des Kassenzeichens"),
        .jafadaufbz = on("JAFADAufBZ", "Jugendamtsbuchungen auf Debitor Beitragszahler mit Objekt des Jugendamts"),
        .veranlagungkitajahr = on("VeranlagungKitajahr", "Veranlagungsjahr ist das Beginnjahr des Betreuungsjahres", true),
        .veranlagungnachfaelligkeit = on("VeranlagungNachFaelligkeit", "Veranlagungsjahr nach Fälligkeit"),
        .sachkontenlaenge = setting("txtSachkontenLaenge", St::Fee, "", "SachkontenLaenge", "Länge der Festsetzungsart", Ty::Number, 4),
        .setfadofbz = on("SetFADOfBZ", "Debitoren- und Objektnummern aus den Adressen übernehmen"),
        .korvaeinrichtungsnummerjebereich = on("KORVAEinrichtungsnummerJeBereich", "Einrichtungsnummer je Bereich"),
        // The addison export.
        .belegnummernsetzen = on("BelegnummernSetzen", "Belegnummern setzen"),
        .buchungsdateiname = text("BuchungsDateiName", "Name der Buchungsdatei"),
        .addisoneinzelbuchungen = setting("chbEinzelbuchungen", St::Fee, "Beitrag", "Einzelbuchungen", "Einzelbuchungen je Position"),
        .exportonlygutschriftausgleich = setting("chbExportOnlyGutschriftAusgleich", St::Fee, "Beitrag", "ExportOnlyGutschriftAusgleich",
                "Nur Ausgleichsbuchungen der Gutschriften von Abbuchern"),
        // The H&H HKR export.
        .plusminusseparat = setting("chbPlusMinusSeparat", St::Fee, "Beitrag", "PlusMinusSeparat", "Gutschriften in eigener Datei"),
        .objektstellen = setting("txtObjektStellen", St::Fee, "Beitrag", "ObjektStellen", "Stellen der Objektnummer", Ty::Number, 4),
        .exportmandat = on("ExportMandat", "Mandatsdaten übergeben", true),
        // The hmd-FBASC export.
        .belegnrformat = text("BelegNrFormat", "Format der Belegnummer"),
        .lsbuchungmitdebitor = on("LSBuchungMitDebitor", "Lastschriftbuchung mit Debitor und Stammdaten"),
        .lsbuchungbeginntmitdebitornr = on("LSBuchungBeginntMitDebitorNr", "Lastschriftbuchung beginnt mit der Debitorennummer"),
        .debitorensachkonten = text("DebitorenSachkonten", "Debitorennummern, die Sachkonten sind"),
        // The SAP-PSCD export.
        .sappscdhauptvorgangsprefix = setting("txtHauptvorgangsPrefix", St::Fee, "Beitrag", "HauptvorgangsPrefix", "Präfix des Hauptvorgangs",
                Ty::Text, "T5"),
        // The invoice and the standard differences export.
        .belegnrmuster = text("BelegNrMuster", "Muster der Belegnummer"),
        .differenzkonten = text("Differenzkonten", "Differenzkonten"),
        // The City export's customer-account numbers.
        .pknrfirst = setting("txtE4", St::Group, "Beitrag", "PKNrFirst", "PK-Nummer - Von", Ty::Number, 0),
        .pknrlast = setting("txtE5", St::Group, "Beitrag", "PKNrLast", "PK-Nummer - Bis", Ty::Number, 0),
        .pknrnext = setting("txtE6", St::Group, "Beitrag", "PKNrNext", "Nächste PK-Nr.", Ty::Number, 0),
        // The fee export dialog.
        .allemandanten = setting("chkAlleMandanten", St::User, "Beitragsexport", "AlleMandanten", "Alle Mandanten"),
        .dateienzusammenfassen = setting("chkZusammenfassen", St::User, "Beitragsexport", "DateienZusammenfassen",
                "Dateien zusammenfassen"),
        .importvariablebeitraegepfad = setting("txtImportVariableBeitraegePfad", St::User, "Daten", "ImportVariableBeitraegePfad",
                "Ordner der variablen Beiträge", Ty::Text, ""),
        .reexportverzeichnis = setting("txtReExportVerzeichnis", St::User, "Beitragsexport", "ReExportVerzeichnis",
                "Ordner des wiederholten Betragsexports", Ty::Text, ""),
    };
    // clang-format on
    return d;
}

namespace {

// Every member but the customer-account numbers, in the order of the table; those are rows of
// the client settings too, and listed there. The checks below fail to compile when a member is
// left out of both lists or named twice.
constexpr SettingDef ExportSettingDefs::*kRows[] = {&ExportSettingDefs::testdebitorennrinreferenz,
                                                    &ExportSettingDefs::setexternpositionasbezahlt,
                                                    &ExportSettingDefs::belegnroffset,
                                                    &ExportSettingDefs::beitragsemailfeld,
                                                    &ExportSettingDefs::exportvorsepa,
                                                    &ExportSettingDefs::hidefaellig,
                                                    &ExportSettingDefs::setbezahltbeils,
                                                    &ExportSettingDefs::fixverwendungszweck,
                                                    &ExportSettingDefs::endtoendidformat,
                                                    &ExportSettingDefs::fixbuchungsmonate,
                                                    &ExportSettingDefs::fixferienbuchungsmonate,
                                                    &ExportSettingDefs::abrperiodeconnchar,
                                                    &ExportSettingDefs::debitornrjekind,
                                                    &ExportSettingDefs::kindalsdebitor,
                                                    &ExportSettingDefs::belegnrprojahr,
                                                    &ExportSettingDefs::belegnrjemandant,
                                                    &ExportSettingDefs::vorhandenebelegnummernignorieren,
                                                    &ExportSettingDefs::elternbeitragszuschussverrechnen,
                                                    &ExportSettingDefs::exportdebitoren,
                                                    &ExportSettingDefs::externedebitorenausschliessen,
                                                    &ExportSettingDefs::debitorenausschliessen,
                                                    &ExportSettingDefs::debitorenausschliessengroesser,
                                                    &ExportSettingDefs::debitorenausschliessenkleiner,
                                                    &ExportSettingDefs::debitorennrstellen,
                                                    &ExportSettingDefs::positionjekostenstelle,
                                                    &ExportSettingDefs::belegnrstellen,
                                                    &ExportSettingDefs::lfdnrstellen,
                                                    &ExportSettingDefs::extaufbz,
                                                    &ExportSettingDefs::exportallbasisbz,
                                                    &ExportSettingDefs::extbzfadjeadress,
                                                    &ExportSettingDefs::pruefefadnrbereich,
                                                    &ExportSettingDefs::japrefix,
                                                    &ExportSettingDefs::wbzprefix,
                                                    &ExportSettingDefs::extprefix,
                                                    &ExportSettingDefs::seperateexternbuchungen,
                                                    &ExportSettingDefs::externfadnrvon,
                                                    &ExportSettingDefs::externfadnrbis,
                                                    &ExportSettingDefs::debitornummernvergeben,
                                                    &ExportSettingDefs::debitornummernpool,
                                                    &ExportSettingDefs::debitornummernpooljemandant,
                                                    &ExportSettingDefs::debitornummernmuster,
                                                    &ExportSettingDefs::debitornristkindid,
                                                    &ExportSettingDefs::subversion,
                                                    &ExportSettingDefs::debitornummernglobal,
                                                    &ExportSettingDefs::debitorennrzusatz,
                                                    &ExportSettingDefs::resetfadnummern,
                                                    &ExportSettingDefs::debitornummernincrement,
                                                    &ExportSettingDefs::buchungstextformat,
                                                    &ExportSettingDefs::buchungstext2format,
                                                    &ExportSettingDefs::buchungstextformatessen,
                                                    &ExportSettingDefs::kassenzeichen,
                                                    &ExportSettingDefs::jafadaufbz,
                                                    &ExportSettingDefs::veranlagungkitajahr,
                                                    &ExportSettingDefs::veranlagungnachfaelligkeit,
                                                    &ExportSettingDefs::sachkontenlaenge,
                                                    &ExportSettingDefs::setfadofbz,
                                                    &ExportSettingDefs::korvaeinrichtungsnummerjebereich,
                                                    &ExportSettingDefs::belegnummernsetzen,
                                                    &ExportSettingDefs::buchungsdateiname,
                                                    &ExportSettingDefs::addisoneinzelbuchungen,
                                                    &ExportSettingDefs::exportonlygutschriftausgleich,
                                                    &ExportSettingDefs::plusminusseparat,
                                                    &ExportSettingDefs::objektstellen,
                                                    &ExportSettingDefs::exportmandat,
                                                    &ExportSettingDefs::belegnrformat,
                                                    &ExportSettingDefs::lsbuchungmitdebitor,
                                                    &ExportSettingDefs::lsbuchungbeginntmitdebitornr,
                                                    &ExportSettingDefs::debitorensachkonten,
                                                    &ExportSettingDefs::sappscdhauptvorgangsprefix,
                                                    &ExportSettingDefs::belegnrmuster,
                                                    &ExportSettingDefs::differenzkonten,
                                                    &ExportSettingDefs::allemandanten,
                                                    &ExportSettingDefs::dateienzusammenfassen,
                                                    &ExportSettingDefs::importvariablebeitraegepfad,
                                                    &ExportSettingDefs::reexportverzeichnis};
// These three stay out of kRows so that all() does not return them and kJoined does not add them a
// second time. They are still full members of the table and can be read through
// exportSettingDefs() like the others.
constexpr SettingDef ExportSettingDefs::*kClientRows[] = {
    &ExportSettingDefs::pknrfirst, &ExportSettingDefs::pknrlast, &ExportSettingDefs::pknrnext};

// Compares a pointer to member with each entry of kRows. It has to be constexpr because its result
// goes into a static_assert, so a member named in both lists stops the build and costs nothing at
// run time.
constexpr bool notInRows(SettingDef ExportSettingDefs::*m)
{
    for (SettingDef ExportSettingDefs::*r : kRows)
        if (r == m)
            return false;
    return true;
}

// Counts members by size: 75 entries in kRows and 3 in kClientRows make 78, and 78 times the size
// of a SettingDef must be the size of the struct. A 79th member makes the struct larger than the
// product, and the build stops until it is listed. The sum works because the members are all of
// type SettingDef; a member of another type would upset it.
static_assert((std::size(kRows) + std::size(kClientRows)) * sizeof(SettingDef) == sizeof(ExportSettingDefs),
              "a member of ExportSettingDefs is in neither list");
// The size check alone would accept a list that names one member twice and forgets another, since
// the total is still 78. Only both checks together prove that each member is listed exactly once.
// The entries of kClientRows are tested one by one, so a fourth client row needs its own notInRows
// term here.
static_assert(distinctMembers(kRows) && distinctMembers(kClientRows) && notInRows(kClientRows[0]) &&
                  notInRows(kClientRows[1]) && notInRows(kClientRows[2]),
              "a member of ExportSettingDefs is listed twice");

// The variable exists for its initialiser, which runs the call while the program's globals are set
// up; nothing reads the value, hence maybe_unused. The rows are passed as a function without
// captures, so joinSettingTables can fetch them when it needs them.
[[maybe_unused]] const bool kJoined =
    joinSettingTables(QStringLiteral("ExportSettingDefs"), [] { return exportSettingDefs().all(); });

} // namespace

// The result holds pointers to definitions, not copies, so the object it is called on must outlive
// the list. The static table of exportSettingDefs() does; a temporary ExportSettingDefs would
// leave the pointers dangling.
QList<const SettingDef *> ExportSettingDefs::all() const
{
    // Only kRows is passed, so pknrfirst, pknrlast and pknrnext are not in the result: 75 of the
    // 78 members come back, in the order of that list. Code that has to reach the three as well
    // must name them itself.
    return settingRows(*this, kRows);
}

// Which way a setting goes depends on its store alone. hidefaellig is a Fee setting and is read
// from m_section of m_ini; allemandanten is a User setting and beitragsemailfeld a System setting,
// so both take the way of the base class.
QString FeeSectionStores::text(const SettingDef &d) const
{
    if (d.store != SettingStore::Fee)
        return SettingStores::text(d);
    return IniRows(m_ini, m_section).text(d, QString());
}

// Has to split the stores exactly as text does. If the two conditions drifted apart, a value would
// be written to one place and read from another, and the change would seem lost.
bool FeeSectionStores::write(const SettingDef &d, const Value &v) const
{
    // Settings of the other stores are not tied to this section: writing one through this object
    // goes wherever SettingStores puts it, with no trace in m_ini left by this class.
    if (d.store != SettingStore::Fee)
        return SettingStores::write(d, v);
    return IniRows(m_ini, m_section).write(d, v);
}

// Reads a switch whose default depends on the caller, not on the table. The same definition can
// thus start as on for one export and off for another, while a definition used without this
// function keeps the default from its row.
bool feeSwitch(const SettingDef &d, const SettingStores &stores, bool classDefault)
{
    // d usually refers to the shared static table, which is const and used by other readers, so
    // the changed default goes into a copy that lives for this call only.
    SettingDef own = d;
    own.def = Value(classDefault);
    // With from emptied, whatever the definition names there has no part in the result; otherwise
    // it could come before the default set above. For belegnrjemandant, whose row says true, a
    // classDefault of false leaves a definition with def false and nothing in from.
    own.from = {};
    return settingValue(own, stores).toBool();
}

// Joins the two halves of an export switch: s picks the definition out of optionDefs(), and the
// same s asks the traits of the procedure for the default. A value in the stores is meant to win
// over the trait, so a procedure sets only the starting position.
bool procedureSwitch(ExportSwitch s, const SettingStores &stores, const QString &procedure)
{
    return feeSwitch(optionDefs().*s, stores, procedureTraits(procedure).switchOn(s));
}

// Unlike the switches and numbers, this asks the stores for the raw text and does not go through
// settingValue. The function itself never looks at d.def: a caller that wants the default from the
// table has to pass it as classDefault.
QString feeText(const SettingDef &d, const SettingStores &stores, const QString &classDefault)
{
    // Trimming makes a value of blanks count as not set. It also means that a stored value loses
    // its outer blanks: " - " comes back as "-", which matters for separators such as
    // abrperiodeconnchar.
    const QString v = stores.text(d).trimmed();
    // classDefault is returned as it was passed, without trimming, so a separator with blanks
    // around it can come from the caller but not from the stores. An empty text cannot be stored
    // to switch off a default that is not empty.
    return v.isEmpty() ? classDefault : v;
}

// Uses the definition unchanged, so the default from its table row applies: 7 for
// debitorennrstellen, 0 for rows made with number. A result of 0 does not tell whether 0 was
// stored or nothing was.
qint64 feeNumber(const SettingDef &d, const SettingStores &stores)
{
    return settingValue(d, stores).toInt();
}

// The overload for callers with a default of their own. It prepares a copy as feeSwitch does and
// leaves the reading to the overload above, so both turn a stored value into a number in the same
// way.
qint64 feeNumber(const SettingDef &d, const SettingStores &stores, qint64 classDefault)
{
    SettingDef own = d;
    // For debitorennrstellen with a classDefault of 10, own.def becomes 10 while the row in the
    // table keeps its 7. classDefault replaces the default only; it sets no lower or upper limit
    // for a stored number.
    own.def = Value(classDefault);
    own.from = {};
    // Passing two arguments picks the other overload; adding classDefault here again would make
    // the function call itself without end.
    return feeNumber(own, stores);
}

} // namespace kita
