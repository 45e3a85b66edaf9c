#include "fees/feesettings.h"

#include "util/appcontext.h"

namespace kita {

using St = SettingStore;
using Ty = SettingType;

const ExportSettingDefs &exportSettingDefs()
{
    // clang-format off
    auto on = [](const char *key, const QString &caption, bool def = false) {
        return setting(QStringLiteral("chb") + QLatin1String(key), St::Fee, "", QString::fromLatin1(key), caption, Ty::Switch, def); };
    auto text = [](const char *key, const QString &caption) {
        return setting(QStringLiteral("txt") + QLatin1String(key), St::Fee, "", QString::fromLatin1(key), caption, Ty::Text, ""); };
    auto number = [](const char *key, const QString &caption) {
        return setting(QStringLiteral("txt") + QLatin1String(key), St::Fee, "", QString::fromLatin1(key), caption, Ty::Number, 0); };
    static const ExportSettingDefs d{
        number("TestDebitorenNrInReferenz", "Debitorennummer in der Mandatsreferenz prüfen"),
        on("SetExternPositionAsBezahlt", "Positionen externer Beitragszahler als bezahlt kennzeichnen"),
        number("BelegNrOffset", "Versatz der Belegnummern"),
        setting("txtBeitragsEMailFeld", St::System, "Daten", "BeitragsEMailFeld", "E-Mail-Feld der Beitragszahler", Ty::Text, "email"),
        on("ExportVorSEPA", "Export vor den SEPA-Lastschriften"),
        on("HideFaellig", "Fälligkeitsdatum ausblenden"),
        setting("chbSetBezahltBeiLS", St::Fee, "Beitrag", "SetBezahltBeiLS", "Bei Lastschrift als bezahlt kennzeichnen"),
        setting("txtFixVerwendungsZweck", St::Fee, "", "FixVerwendungsZweck", "Fester Verwendungszweck", Ty::Text,
                "Kindergartenbeitrag [MMJJ] fuer [KIND]"),
        setting("txtEndToEndIDFormat", St::Fee, "Beitrag", "EndToEndIDFormat", "Format der End-to-End-ID", Ty::Text,
                "K[KINDID]-[BZI] [MMJJ] [BSID]"),
        number("FixBuchungsMonate", "Feste Buchungsmonate"),
        number("FixFerienbuchungsMonate", "Feste Ferienbuchungsmonate"),
        text("AbrPeriodeConnChar", "Trennzeichen im Abrechnungszeitraum"),
        on("DebitorNrJeKind", "Debitorennummer je Kind"),
        on("KindAlsDebitor", "Kindname als Debitorbezeichnung"),
        on("BelegNrProJahr", "Belegnummern pro Jahr"),
        on("BelegNrJeMandant", "Belegnummern je Mandant", true),
        on("VorhandeneBelegnummernIgnorieren", "Vorhandene Belegnummern ignorieren"),
        on("ElternbeitragszuschussVerrechnen", "Elternbeitragszuschuss verrechnen"),
        on("ExportDebitoren", "Debitoren exportieren"),
        on("ExterneDebitorenAusschliessen", "Externe Debitoren ausschließen"),
        text("DebitorenAusschliessen", "Debitoren ausschließen"),
        number("DebitorenAusschliessenGroesser", "Debitoren ausschließen größer als"),
        number("DebitorenAusschliessenKleiner", "Debitoren ausschließen kleiner als"),
        setting("txtDebitorenNrStellen", St::Fee, "", "DebitorenNrStellen", "Stellen der Debitorennummer", Ty::Number, 7),
        on("PositionJeKostenstelle", "Position je Kostenstelle"),
        number("BelegNrStellen", "Stellen der Belegnummer"),
        number("LfdNrStellen", "Stellen der laufenden Nummer"),
        on("ExtAufBZ", "Externe Anteile auf Debitor Beitragszahler buchen"),
        on("ExportAllBasisBZ", "Alle Basisbeitragszahler exportieren"),
        on("ExtBZFadJeAdress", "Debitorennummer externer Beitragszahler je Adresse"),
        on("PruefeFadNrBereich", "Bereich der Debitorennummern prüfen"),
        text("JAPrefix", "Präfix Jugendamt"),
        text("WBZPrefix", "Präfix weiterer Beitragszahler"),
        text("EXTPrefix", "Präfix externer Beitragszahler"),
        on("SeperateExternBuchungen", "Externe Buchungen getrennt"),
        number("ExternFadNrVon", "Externe Debitorennummern von"),
        number("ExternFadNrBis", "Externe Debitorennummern bis"),
        on("DebitorNummernVergeben", "Debitorennummern vergeben"),
        on("DebitorNummernPool", "Debitorennummern aus einem Pool"),
        on("DebitorNummernPoolJeMandant", "Pool der Debitorennummern je Mandant"),
        text("DebitorNummernMuster", "Muster der Debitorennummern"),
        on("DebitorNrIstKindID", "Debitorennummer ist die Kind-ID"),
        text("SubVersion", "Unterversion der Schnittstelle"),
        on("DebitorNummernGlobal", "Debitorennummern mandantenübergreifend"),
        on("DebitorenNrZusatz", "Zusatz zur Debitorennummer"),
        on("ResetFadNummern", "Debitorennummern zurücksetzen"),
        setting("txtDebitorNummernIncrement", St::Fee, "", "DebitorNummernIncrement", "Schrittweite der Debitorennummern",
                Ty::Number, 1),
        // The KORVA export.
        text("Buchungstextformat", "Format des Buchungstextes"),
        text("Buchungstext2format", "Format des zweiten Buchungstextes"),
        text("BuchungstextformatEssen", "Format des Buchungstextes für Essensbeiträge"),
        text("Kassenzeichen", "Format des Kassenzeichens"),
        on("JAFADAufBZ", "Jugendamtsbuchungen auf Debitor Beitragszahler mit Objekt des Jugendamts"),
        on("VeranlagungKitajahr", "Veranlagungsjahr ist das Beginnjahr des Betreuungsjahres", true),
        on("VeranlagungNachFaelligkeit", "Veranlagungsjahr nach Fälligkeit"),
        setting("txtSachkontenLaenge", St::Fee, "", "SachkontenLaenge", "Länge der Festsetzungsart", Ty::Number, 4),
        on("SetFADOfBZ", "Debitoren- und Objektnummern aus den Adressen übernehmen"),
        on("KORVAEinrichtungsnummerJeBereich", "Einrichtungsnummer je Bereich"),
        // The addison export.
        on("BelegnummernSetzen", "Belegnummern setzen"),
        text("BuchungsDateiName", "Name der Buchungsdatei"),
        setting("chbEinzelbuchungen", St::Fee, "Beitrag", "Einzelbuchungen", "Einzelbuchungen je Position"),
        setting("chbExportOnlyGutschriftAusgleich", St::Fee, "Beitrag", "ExportOnlyGutschriftAusgleich",
                "Nur Ausgleichsbuchungen der Gutschriften von Abbuchern"),
        // The H&H HKR export.
        setting("chbPlusMinusSeparat", St::Fee, "Beitrag", "PlusMinusSeparat", "Gutschriften in eigener Datei"),
        setting("txtObjektStellen", St::Fee, "Beitrag", "ObjektStellen", "Stellen der Objektnummer", Ty::Number, 4),
        on("ExportMandat", "Mandatsdaten übergeben", true),
        // The hmd-FBASC export.
        text("BelegNrFormat", "Format der Belegnummer"),
        on("LSBuchungMitDebitor", "Lastschriftbuchung mit Debitor und Stammdaten"),
        on("LSBuchungBeginntMitDebitorNr", "Lastschriftbuchung beginnt mit der Debitorennummer"),
        text("DebitorenSachkonten", "Debitorennummern, die Sachkonten sind"),
        // The SAP-PSCD export.
        setting("txtHauptvorgangsPrefix", St::Fee, "Beitrag", "HauptvorgangsPrefix", "Präfix des Hauptvorgangs",
                Ty::Text, "T5"),
        // The City export's customer-account numbers.
        setting("txtE4", St::Group, "Beitrag", "PKNrFirst", "PK-Nummer - Von", Ty::Number, 0),
        setting("txtE5", St::Group, "Beitrag", "PKNrLast", "PK-Nummer - Bis", Ty::Number, 0),
        setting("txtE6", St::Group, "Beitrag", "PKNrNext", "Nächste PK-Nr.", Ty::Number, 0),
    };
    // clang-format on
    return d;
}

QList<const SettingDef *> ExportSettingDefs::all() const
{
    return {&testdebitorennrinreferenz,
            &setexternpositionasbezahlt,
            &belegnroffset,
            &beitragsemailfeld,
            &exportvorsepa,
            &hidefaellig,
            &setbezahltbeils,
            &fixverwendungszweck,
            &endtoendidformat,
            &fixbuchungsmonate,
            &fixferienbuchungsmonate,
            &abrperiodeconnchar,
            &debitornrjekind,
            &kindalsdebitor,
            &belegnrprojahr,
            &belegnrjemandant,
            &vorhandenebelegnummernignorieren,
            &elternbeitragszuschussverrechnen,
            &exportdebitoren,
            &externedebitorenausschliessen,
            &debitorenausschliessen,
            &debitorenausschliessengroesser,
            &debitorenausschliessenkleiner,
            &debitorennrstellen,
            &positionjekostenstelle,
            &belegnrstellen,
            &lfdnrstellen,
            &extaufbz,
            &exportallbasisbz,
            &extbzfadjeadress,
            &pruefefadnrbereich,
            &japrefix,
            &wbzprefix,
            &extprefix,
            &seperateexternbuchungen,
            &externfadnrvon,
            &externfadnrbis,
            &debitornummernvergeben,
            &debitornummernpool,
            &debitornummernpooljemandant,
            &debitornummernmuster,
            &debitornristkindid,
            &subversion,
            &debitornummernglobal,
            &debitorennrzusatz,
            &resetfadnummern,
            &debitornummernincrement,
            &buchungstextformat,
            &buchungstext2format,
            &buchungstextformatessen,
            &kassenzeichen,
            &jafadaufbz,
            &veranlagungkitajahr,
            &veranlagungnachfaelligkeit,
            &sachkontenlaenge,
            &setfadofbz,
            &korvaeinrichtungsnummerjebereich,
            &belegnummernsetzen,
            &buchungsdateiname,
            &addisoneinzelbuchungen,
            &exportonlygutschriftausgleich,
            &plusminusseparat,
            &objektstellen,
            &exportmandat,
            &belegnrformat,
            &lsbuchungmitdebitor,
            &lsbuchungbeginntmitdebitornr,
            &debitorensachkonten,
            &sappscdhauptvorgangsprefix};
}

QString FeeSectionStores::text(const SettingDef &d) const
{
    if (d.store != SettingStore::Fee)
        return SettingStores::text(d);
    return m_ini.get(d.section.isEmpty() ? m_section : d.section, d.key);
}

bool FeeSectionStores::write(const SettingDef &d, const Value &v) const
{
    if (d.store != SettingStore::Fee)
        return SettingStores::write(d, v);
    return m_ini.set(d.section.isEmpty() ? m_section : d.section, d.key, v);
}

bool feeSwitch(const SettingDef &d, const SettingStores &stores, bool classDefault)
{
    SettingDef own = d;
    own.def = Value(classDefault);
    own.from = {};
    return settingValue(own, stores).toBool();
}

QString feeText(const SettingDef &d, const SettingStores &stores, const QString &classDefault)
{
    const QString v = stores.text(d).trimmed();
    return v.isEmpty() ? classDefault : v;
}

qint64 feeNumber(const SettingDef &d, const SettingStores &stores)
{
    return settingValue(d, stores).toInt();
}

qint64 feeNumber(const SettingDef &d, const SettingStores &stores, qint64 classDefault)
{
    SettingDef own = d;
    own.def = Value(classDefault);
    own.from = {};
    return feeNumber(own, stores);
}

} // namespace kita
