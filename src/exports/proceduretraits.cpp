/*
 * Holds a table of fee procedures and answers lookups by key: caption, debtor number mask, visible
 * setting controls and export page. rows() fills the table, starting each entry with
 * procedureRowOf(), which joins the key to its page from exportPages(). procedureRow() builds the
 * table on its first call and afterwards hands out const references into it. Three entries also
 * carry a variant callback that adapts a row to a client's sub-version, digit count or suffix
 * setting. Such a callback writes to the row it is given, so a caller has to copy the table's row
 * first.
 */
#include "exports/proceduretraits.h"

#include "app/optiondefs.h"
#include "exports/exportpages.h"

#include <QHash>

namespace kita {

namespace {

using Obj = DebtorMask::Object;

using namespace exportcontrol;

// Builds the table in one pass. The blocks keep each t local, so a value set for one procedure
// cannot leak into the next, and a field that a block does not set keeps the default of
// FeeProcedureTraits. The append at the end of a block matters: without it the key is unknown to
// procedureRow(), which then answers with the empty row and reports nothing.
QList<FeeProcedureTraits> rows()
{
    const auto row = procedureRowOf;
    QList<FeeProcedureTraits> all;
    {
        FeeProcedureTraits t = row(QStringLiteral("SEPA"), QStringLiteral("SEPA-Zahlungsverkehr"));
        // This row has a caption but no debtor mask and no switches, so code that reads t.debtor
        // must cope with rows where it was never set.
        t.exports = false;
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("ASCII"), QStringLiteral("Standard-ASCII"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        // The list is assigned whole, not added to a common base, so a control that should appear
        // for several procedures has to be named in each of their rows.
        t.switches = {ja, kostenstelle, einzel, jaaufbz, allaufbz, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t =
            row(QStringLiteral("DATEV"), QStringLiteral("DATEV-Format für pro-Anwendungen"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle, einzel, jaaufbz, allaufbz, dta};
        // The suffix box only while the client's debtor numbers take one.
        t.variant = [](FeeProcedureTraits &p, const ProcedureVariant &v) {
            // Runs on a copy of the row and dereferences p.page, so it relies on exportPages()
            // having a page for this key. The suffix box is recognised by number() being 0; a
            // further box with that number would be removed along with it.
            if (!v.debitorSuffix)
                p.page->boxes.removeIf([](const ExportBox &e) { return e.box.number() == 0; });
        };
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("KORVA"), QStringLiteral("KORVA (Qarn)"));
        t.debtorName = QStringLiteral("FAD-Nummer");
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("FAD-Nr."), QStringLiteral("9999"),
                              Obj::WithObjects};
        t.manualDebtorNumbers = true;
        // SwitchOff goes with the objekt control in the switches below. The rows with
        // WithObjects::Always leave that control out.
        t.objects = WithObjects::SwitchOff;
        t.costCentreLength = 5;
        t.switches = {bank, integrationsart, objekt, ja, kostenstelle, einzel, jaaufbz, allaufbz};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("CIPKOM"), QStringLiteral("Cipkom (Komuna)"));
        t.debtorName = QStringLiteral("PK-Nummer");
        t.debtor = DebtorMask{QStringLiteral("###############"), QStringLiteral("PK-Nr."),
                              QStringLiteral("999"), Obj::Shown};
        t.manualDebtorNumbers = true;
        t.objects = WithObjects::SwitchOn;
        t.costCentreLength = 7;
        t.switches = {fortlaufend, bank, objekt, ja, kostenstelle, einzel, jaaufbz, allaufbz};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("CITYNT"), QStringLiteral("City (mps)"));
        t.debtorName = QStringLiteral("PK-Nummer");
        t.debtor = DebtorMask{QStringLiteral("9999999999"), QStringLiteral("PK-Nr."), QStringLiteral("999"),
                              Obj::Shown};
        // Always, so objekt is missing from the switches; the panda control stands there together
        // with checksPandaNumbers.
        t.objects = WithObjects::Always;
        t.checksPandaNumbers = true;
        t.switches = {panda, ja, kostenstelle};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("ADDISON"), QStringLiteral("addison Finanzbuchhaltung"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("VLKOMM"), QStringLiteral("vlKOMM"));
        t.debtorName = QStringLiteral("ZAD-Nummer");
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("ZAD-Nr.")};
        t.manualDebtorNumbers = true;
        t.switches = {ja, kostenstelle};
        all.append(t);
    }
    {
        FeeProcedureTraits t =
            row(QStringLiteral("ALLFOR1"), QStringLiteral("mpsFS Finanzbuchhaltung (All for One)"));
        t.debtor = DebtorMask{QStringLiteral("9999999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("DIAMANT"), QStringLiteral("Diamant"));
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("Debitor-Nr.")};
        t.switches = {ja};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("ENTIRE"), QStringLiteral("Entire"));
        t.debtor = DebtorMask{QStringLiteral("99999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("GETECO"), QStringLiteral("GETECO contura"));
        t.debtor = DebtorMask{QStringLiteral("999999"), QStringLiteral("Debitor-Nr.")};
        t.switches = {ja, kostenstelle};
        all.append(t);
    }
    {
        FeeProcedureTraits t =
            row(QStringLiteral("NEWSYSTEM"), QStringLiteral("INFOMA newsystem (Kassenschnittstelle)"));
        // The label in the mask and debtorName are separate fields. This row sets only the label,
        // so debtorName keeps its default and the two must not be assumed to agree.
        t.debtor =
            DebtorMask{QStringLiteral("999999999"), QStringLiteral("FAD-Nr."),  QStringLiteral("99999"),
                       Obj::OutsideYouthOffice,     QStringLiteral("Obj.-Nr."), QStringLiteral("Abg.-Art")};
        t.objects = WithObjects::SwitchOn;
        t.switches = {fortlaufend, bank, ja, kostenstelle, einzel};
        all.append(t);
    }
    {
        FeeProcedureTraits t =
            row(QStringLiteral("NEWSYSTEMBS"), QStringLiteral("INFOMA newsystem (Buchungsschnittstelle)"));
        // Same number and object masks as the row before, but without the two extra labels. The
        // key begins with the previous key, which does no harm because procedureRow() compares
        // whole keys.
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("FAD-Nr."), QStringLiteral("99999"),
                              Obj::OutsideYouthOffice};
        t.objects = WithObjects::SwitchOn;
        t.switches = {fortlaufend, bank, ja, kostenstelle, einzel};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("LEXWARE"), QStringLiteral("Lexware"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle, einzel, jaaufbz, allaufbz, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("SAGENCL"), QStringLiteral("Sage New Classic"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.switches = {ja, kostenstelle};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("SAGE"), QStringLiteral("sage Office Line"));
        t.debtor = DebtorMask{QStringLiteral("99999"), QStringLiteral("Debitor-Nr.")};
        t.switches = {ja, kostenstelle, dta};
        // The sub-version of the diocese's Office Line has longer numbers and clients.
        t.variant = [](FeeProcedureTraits &p, const ProcedureVariant &v) {
            // Trimmed and upper-cased before the comparison, so " vkhobb " matches too; any other
            // sub-version leaves the row as built above. bobesage::Init() normalises the
            // sub-version in the same way, and the two should stay in step.
            if (v.subversion.trimmed().toUpper() != u"VKHOBB")
                return;
            p.page->name = QStringLiteral("SAGE-VKH");
            // Needs a page with at least one box, since the first box is addressed by position.
            // Reordering the boxes in exportPages() would give the length of 3 to a different one.
            p.page->boxes[0].len = BoxLength(3);
            // The page's digit count and the mask describe the same number and change together:
            // the mask grows from five places to eight, and debtorDigits becomes 8.
            p.page->debtorDigits = DebtorDigits(8);
            p.debtor->mask = QStringLiteral("99999999");
        };
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("SIMBA"), QStringLiteral("Simba-ASCII"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle, einzel, jaaufbz, allaufbz, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("LOGA"), QStringLiteral("LOGA Lohnabrechnung"));
        t.debtorName = QStringLiteral("Pers-Nr/AK");
        t.debtor = DebtorMask{QStringLiteral("XXXXXXXXXXXXXXX"), QStringLiteral("Pers-Nr/AK")};
        t.manualDebtorNumbers = true;
        t.switches = {dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("HMD"), QStringLiteral("hmd-FBASC"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.switches = {ja, kostenstelle, dta};
        // switchesOn holds pointers to members of OptionDefs, whereas switches holds control
        // names. The compiler checks the former; a misspelt control name would only show at run
        // time if it were not taken from exportcontrol.
        t.switchesOn = {&OptionDefs::dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("HHHKR"), QStringLiteral("H&H HKR"));
        t.debtor = DebtorMask{QStringLiteral("99999999"), QStringLiteral("PK-Nr."), QStringLiteral("999"),
                              Obj::Shown};
        t.manualDebtorNumbers = true;
        t.costCentreLength = 3;
        t.switches = {ja, kostenstelle, einzel};
        // The two lists are independent: bankverbindung is named here although the bank control is
        // not among this row's switches.
        t.switchesOn = {&OptionDefs::bankverbindung, &OptionDefs::einzelbuchungen};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("TL1"), QStringLiteral("tl1 - KRediT"));
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("Debitor-Nr.")};
        t.switches = {ja, kostenstelle, einzel, jaaufbz, allaufbz, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("ABDATA"), QStringLiteral("ab-data"));
        t.debtorName = QStringLiteral("PK-Nummer");
        t.debtor = DebtorMask{QStringLiteral("99999999"), QStringLiteral("PK-Nr."), QStringLiteral("9999"),
                              Obj::WithObjects};
        t.manualDebtorNumbers = true;
        t.objects = WithObjects::SwitchOn;
        t.switches = {fortlaufend, objekt, ja};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("HKR"), QStringLiteral("MERVO (Qarn)"));
        t.debtorName = QStringLiteral("PK-Nummer");
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("PK-Nr."), QStringLiteral("9999"),
                              Obj::Shown};
        t.manualDebtorNumbers = true;
        t.objects = WithObjects::Always;
        t.checksPandaNumbers = true;
        t.costCentreLength = 3;
        t.switches = {ja, kostenstelle};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("VARIAL"), QStringLiteral("Varial (ASCII)"));
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle, einzel, jaaufbz, allaufbz, dta};
        t.variant = [](FeeProcedureTraits &p, const ProcedureVariant &v) {
            // Only a digit count of exactly 8 changes the row. With 7, 9 or 0 the seven-place mask
            // and the page's own digit count stay.
            if (v.debtorDigits != 8)
                return;
            p.page->debtorDigits = DebtorDigits(8);
            p.debtor->mask = QStringLiteral("99999999");
        };
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("VIAS"), QStringLiteral("VIA-S Finanzbuchhaltung"));
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle, einzel, jaaufbz, allaufbz, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("WILKENP5"), QStringLiteral("WILKEN P/5"));
        t.debtor = DebtorMask{QStringLiteral("99999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, dta};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("MICOS"), QStringLiteral("MICOSkonzept"));
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        t.switches = {ja, kostenstelle};
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("IHV"), QStringLiteral("IHV"));
        t.debtor = DebtorMask{QStringLiteral("999999999999"), QStringLiteral("Personenkonto")};
        t.switches = {ja, kostenstelle};
        all.append(t);
    }
    // A key that older settings may hold: it names and masks debtor numbers, but it has no
    // exporter and is not offered.
    {
        FeeProcedureTraits t = row(QStringLiteral("TDS"), QString());
        // Unlike the first row, which also has exports off, this one has an empty caption and
        // keeps a debtor mask, so neither exports nor the caption alone tells whether a row
        // describes debtor numbers.
        t.exports = false;
        t.debtorName = QStringLiteral("PK-Nummer");
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        all.append(t);
    }
    return all;
}

} // namespace

// Sets just three fields, key, caption and page, and leaves the rest at their defaults for the
// caller to fill. The result is a fresh value, so changing it touches neither the table nor the
// cached pages.
FeeProcedureTraits procedureRowOf(const QString &key, const QString &caption)
{
    // Filled on the first call and kept for the life of the program; a change in what
    // exportPages() returns later is not picked up.
    static const QHash<QString, ExportPage> page = exportPages();
    FeeProcedureTraits t;
    t.key = key;
    t.caption = caption;
    // QHash::value() gives a default ExportPage for an unknown key. Without this test such a row
    // would carry an empty page instead of having none.
    if (page.contains(key))
        t.page = page.value(key);
    return t;
}

// Searches from the front for an exact, case-sensitive match, so "sage" does not find "SAGE", and
// if a key were entered twice the first row would win.
const FeeProcedureTraits &procedureRow(const QString &key)
{
    // Static, so the returned references stay valid until the program ends. rows() must not call
    // procedureRow() itself: entering this initialisation again while it runs is undefined
    // behaviour.
    static const QList<FeeProcedureTraits> all = rows();
    for (const FeeProcedureTraits &t : all)
        if (t.key == key)
            return t;
    // Static for the same reason: a local row would be destroyed on return and leave the caller a
    // dangling reference. Its key is empty, which lets a caller tell it from a real row.
    static const FeeProcedureTraits none;
    return none;
}

} // namespace kita
