#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kita {

struct OptionDefs;
struct SettingDef;

// An export switch of the options, named by its row of optionDefs() (&OptionDefs::objekt).
using ExportSwitch = SettingDef OptionDefs::*;

// A number of an export page's box, a type of its own per number: a box written by position, or
// with where its value lives and the box it fills swapped, does not compile. It is no int either:
// a box's number cannot be taken for its length; number() reads it.
template <class Tag> class BoxNumber
{
public:
    constexpr explicit BoxNumber(int n) : m_n(n) {}
    constexpr int number() const { return m_n; }
    constexpr bool operator==(const BoxNumber &) const = default;

private:
    int m_n;
};
// Where a box's value lives: 0 the export identifier (extmanid), n position n of the parameter
// text (extmanpar).
using BoxTarget = BoxNumber<struct BoxTargetTag>;
// The box a value fills on the page: 1 to 12, 0 the debtor-number suffix box.
using BoxPlace = BoxNumber<struct BoxPlaceTag>;

// The most characters a box takes (0: up to the field), a type of its own: no int and no box
// number converts to it, so a length written by position or swapped with the hint does not
// compile.
class BoxLength
{
public:
    constexpr BoxLength() = default;
    constexpr explicit BoxLength(int count) : m_count(count) {}
    template <class Tag> BoxLength(BoxNumber<Tag>) = delete;
    constexpr int count() const { return m_count; }

private:
    int m_count = 0;
};

// What may be typed in a box: digits only, any characters, free text (with len 0: up to the
// field).
enum class BoxRule { Digits, Chars, Free };
// How a box's value is shown and stored: as text, as a number, as a number padded to the
// box's length, as its digits padded to three.
enum class BoxKind { Text, Number, Padded, ThreeDigits };

// One box of the client's fee-export page: where its value lives, the box it fills, its
// caption, what may be typed and how many, how the value is shown and stored, and its
// status-bar hint (or label tooltip).
struct ExportBox
{
    BoxTarget target = BoxTarget(0);
    BoxPlace box = BoxPlace(1);
    QString caption;
    BoxRule rule = BoxRule::Chars;
    BoxLength len = BoxLength(0);
    BoxKind kind = BoxKind::Text;
    QString hint = QString();
    bool labelTip = false;
};

// The client's fee-export page of a procedure: its name in the heading, the boxes, whether it
// leaves extmanid or extmanpar as stored, and the digits of its debtor and document number
// boxes (0: not shown; -1 for the debtor digits: PK numbers).
// A switch of an export page, a type of its own per switch: a page written by position, or
// with the two switches swapped, does not compile.
template <class Tag> class PageSwitch
{
public:
    constexpr PageSwitch() = default;
    constexpr explicit PageSwitch(bool on) : m_on(on) {}
    constexpr explicit operator bool() const { return m_on; }

private:
    bool m_on = false;
};
// A box with target 0 does not replace the stored export identifier.
using KeepId = PageSwitch<struct KeepIdTag>;
// The boxes do not rewrite the stored parameter text.
using KeepPar = PageSwitch<struct KeepParTag>;

// The digits of a number box of an export page, a type of its own per box: a page written by
// position, or with the debtor's and the document's digits swapped, does not compile. It reads
// as its count.
template <class Tag> class PageDigits
{
public:
    constexpr PageDigits() = default;
    constexpr explicit PageDigits(int count) : m_count(count) {}
    constexpr operator int() const { return m_count; }

private:
    int m_count = 0;
};
using DebtorDigits = PageDigits<struct DebtorDigitsTag>;
using DocumentDigits = PageDigits<struct DocumentDigitsTag>;

struct ExportPage
{
    QString name;
    QList<ExportBox> boxes;
    KeepId keepId = KeepId(false);
    KeepPar keepPar = KeepPar(false);
    DebtorDigits debtorDigits = DebtorDigits(0);
    DocumentDigits documentDigits = DocumentDigits(0);
};

// How a payer's debtor box takes the procedure's numbers: the mask of the number ("9" a
// digit, "#" a digit, blank or sign, "X" any), its label, the mask of the object number and
// when that one is shown, and the object label (empty: the box's own); an external payer's
// object is named externalObjectLabel where one is given.
struct DebtorMask
{
    enum class Object { Hidden, WithObjects, Shown, OutsideYouthOffice };
    QString mask = QStringLiteral("999999999");
    QString label = QStringLiteral("Debitor-Nr.");
    QString objectMask = QString();
    Object object = Object::Hidden;
    QString objectLabel = QString();
    QString externalObjectLabel = QString();
};

// Whether the export lines carry object numbers: never, after the switch "ExportMitObjekt"
// (off or on when not stored), or always.
enum class WithObjects { Never, SwitchOff, SwitchOn, Always };

// What a sub-version or an option changes in a procedure's facts.
struct ProcedureVariant
{
    QString subversion;
    bool debitorSuffix = false;
    int debtorDigits = 7;
};

// The facts of one fee procedure that the options, the client page, the debtor numbers and
// the boxes ask for. The exporters register one row per procedure beside their factory; a key
// no row has reads the defaults.
struct FeeProcedureTraits
{
    QString key;
    // Its entry in the options' "Schnittstelle" box; empty: a key that stores may still hold
    // but that is not offered.
    QString caption = QString();
    // False for the SEPA direct debits, which write no export of their own.
    bool exports = true;
    // The name of its debtor numbers in texts and columns.
    QString debtorName = QStringLiteral("Debitoren-Nummer");
    // The debtor box of agreements (none: only numbers held at addresses are shown) and of
    // addresses where it differs.
    std::optional<DebtorMask> debtor = std::nullopt;
    std::optional<DebtorMask> addressDebtor = std::nullopt;
    // The numbers come from the finance system: the program draws none of its own.
    bool manualDebtorNumbers = false;
    WithObjects objects = WithObjects::Never;
    // The switch "PruefePandaNr" applies (on when not stored).
    bool checksPandaNumbers = false;
    // The preset of taking over debtor numbers when records are imported.
    bool importDebtorNumbers = true;
    // The length of a fee type's cost centre.
    int costCentreLength = 25;
    // The client's export page (none: the procedure has no interface parameters).
    std::optional<ExportPage> page = std::nullopt;
    // The controls of the options' export settings it shows, by name.
    QStringList switches = {};
    // The export switches that are on while no store holds them; "ExportMitObjekt" follows
    // objects instead. The options dialog and the procedure's exporter both read them here.
    QList<ExportSwitch> switchesOn = {};
    // Changes of the facts under a sub-version or option.
    std::function<void(FeeProcedureTraits &, const ProcedureVariant &)> variant = {};

    // Whether the export switch is on while no store holds it.
    bool switchOn(ExportSwitch s) const;
};

// Adds a procedure's row, or replaces the row of its key where it stood.
void registerProcedureTraits(FeeProcedureTraits traits);
// Takes a key's row out again.
void unregisterProcedureTraits(const QString &key);
// Every row in the order of registration.
const QList<FeeProcedureTraits> &procedureTraitsList();
// The row of a key (any case, blanks around it ignored); a key without one reads the defaults.
const FeeProcedureTraits &procedureTraits(const QString &key);
// The same under a variant.
FeeProcedureTraits procedureTraits(const QString &key, const ProcedureVariant &variant);

} // namespace kita
