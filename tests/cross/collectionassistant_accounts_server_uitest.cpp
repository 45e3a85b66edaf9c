// The accounts in the exporters whose files carry them in a field of digits, as a user
// collects the month through the fee-collection assistant's export, on the client's SQLite
// files and on the MariaDB server: a fee type's account of letters ("KST-GB", "KST9"), of ten
// digits or of four is refused at the determined fees, naming the fee type, the field and
// its width, or written whole; never written as 0 or cut. The same holds for a fee type that
// the youth office alone pays, and for the accounts that settings give: the youth office's
// account ("auf Kostenstelle"), the client's interface parameters and the clearing account of
// the direct-debit balancing bookings, the clearing or debit account of the direct-debit offsets
// (VIA-S, All for One, GETECO) and ab-data's kind of revenue. A payer's debtor or object number
// that its field does not take is refused there as well, naming the child and the payer.

#include "assistantaccounts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string_view>

namespace kita::test {
namespace {

struct AccountField
{
    const char *key; // the fee procedure option
    Pairs settings, options, client;
    bool cash;         // the payers known by debtor and object number
    const char *file;  // the file that books the fee types
    Written written;   // the account whole in that file
    QStringList taken; // of "KST-GB", "KST9", "1234567890", "4000": those the field takes
    // The refusal of an account, %1 the account.
    const char *refusal;
    // The youth office's period that KORVA's status report asks of the youth office's children.
    bool youthOfficePeriod = false;
    // An account longer than the field, refused as well (none: the four above tell the width).
    const char *tooLong = nullptr;
};

// An account that a setting gives. "%1" in a setting's, an option's or a client field's
// value stands for the account.
struct SettingAccount
{
    const char *name, *key;
    Pairs settings, options, client;
    bool cash;
    const char *file;
    Written written;
    // Of letters, one character too many for the field and four digits: those the field takes.
    QString tooMany;
    QStringList taken;
    QString fits;        // an account the field takes, written whole
    const char *refusal; // %1 the account
    // The youth office's period that KORVA's status report asks of the youth office's children.
    bool youthOfficePeriod = false;
};

const char *const kYouthOfficeAccount =
    "Einstellung 'auf Kostenstelle' (Kostenstelle des Jugendamts in den Optionen): ";
const char *const kBankAccount = "Einstellung 'Bankkonto' (Schnittstellenparameter 2 des Mandanten in der "
                                 "Mandantenverwaltung unter 'Einstellungen'): ";
// A parameter without a box of its own in the client settings, %1 its number.
const char *const kParameter =
    "Einstellung Schnittstellenparameter %1 des Mandanten in der Mandantenverwaltung unter 'Einstellungen': ";

const std::vector<SettingAccount> &settingAccounts()
{
    static const std::string youthOffice(kYouthOfficeAccount), bank(kBankAccount),
        youthOfficeParameter =
            "Einstellung 'Kostenstelle Jugendamt' (Schnittstellenparameter 1 des Mandanten in "
            "der Mandantenverwaltung unter 'Einstellungen'): ",
        first = QString::fromLatin1(kParameter).arg(1).toStdString(),
        fourth = QString::fromLatin1(kParameter).arg(4).toStdString();
    static const std::string
        varial = youthOffice + "Das Konto '%1' passt nicht in das Feld 'Haben': es nimmt nur "
                               "Ziffern, höchstens 8.",
        allfor1 = youthOffice + "Das Konto '%1' passt nicht in das Feld 'ACC2': es nimmt nur "
                                "Ziffern, höchstens 18.",
        vlkomm = youthOffice + "Die Haushaltsstelle '%1' hat mehr als 4 Zeichen.",
        vlkomm4 = fourth + "Die Haushaltsstelle '%1' hat mehr als 4 Zeichen.",
        addison = bank + "Das Konto '%1' passt nicht in das Feld 'Gegenkonto': es nimmt nur "
                         "Ziffern, höchstens 18.",
        hhhkr = first + "Das Konto '%1' passt nicht in das Feld 'Buchungskonto': es nimmt nur "
                        "Ziffern, höchstens 3.",
        hhhkrJa = youthOffice + "Das Konto '%1' passt nicht in das Feld 'Buchungskonto': es "
                                "nimmt nur Ziffern, höchstens 3.",
        clearing = "Einstellung 'Verrechnungskonto der Lastschrift-Ausgleichsbuchungen' "
                   "(LSAusgleichsKonto der Exporteinstellungen): Das Konto '%1' passt nicht "
                   "in das Feld 'Soll': es nimmt nur Ziffern, höchstens 7.",
        korva = youthOffice + "Das Konto '%1' passt nicht in das Feld 'Festsetzungsart': es "
                              "nimmt höchstens 4 Zeichen.",
        korva1 = youthOfficeParameter + "Das Konto '%1' passt nicht in das Feld "
                                        "'Festsetzungsart': es nimmt höchstens 4 Zeichen.",
        cipkom = youthOfficeParameter + "Das Konto '%1' passt nicht in das Feld "
                                        "'Kostenstelle': es nimmt nur Ziffern, höchstens 7.",
        newsystem = youthOfficeParameter + "Das Konto '%1' passt nicht in das Feld "
                                           "'Abgabeart': es nimmt nur Ziffern, höchstens 4.",
        vias = "Einstellung 'Bank-LS-Verrechnungskonto' (Schnittstellenparameter 5 des Mandanten in der "
               "Mandantenverwaltung unter 'Einstellungen'): Das Konto '%1' passt nicht in das Feld "
               "'Konto': es nimmt nur Ziffern, höchstens 7.",
        abdata = "Einstellung 'Einnahmeart' (Schnittstellenparameter 1 des Mandanten in der "
                 "Mandantenverwaltung unter 'Einstellungen'): Das Konto '%1' passt nicht in das Feld "
                 "'Einnahmeart': es nimmt nur Ziffern, höchstens 4.",
        allfor1Clearing = "Einstellung 'Bank-LS-Verrechnungskonto' (Schnittstellenparameter 3 des Mandanten "
                          "in der Mandantenverwaltung unter 'Einstellungen'): Das Konto '%1' passt nicht in "
                          "das Feld 'ACC2': es nimmt nur Ziffern, höchstens 18.",
        geteco = "Einstellung 'Lastschriftkonto' (Schnittstellenparameter 3 des Mandanten in der "
                 "Mandantenverwaltung unter 'Einstellungen'): Das Konto '%1' passt nicht in das Feld "
                 "'FKONTONR': es nimmt nur Ziffern, höchstens 6.";
    // A field of a file delimited by "|".
    const auto piped = [](const QByteArray &file, const QString &account) {
        return file.contains('|' + account.toLatin1() + '|');
    };
    // An account of All for One's file, in its element.
    const auto inAcc2 = [](const QByteArray &file, const QString &account) {
        return file.contains("<ACC2>" + account.toLatin1() + "</ACC2>");
    };
    const QString nineteen = QStringLiteral("1234567890123456789");
    static const std::vector<SettingAccount> cases{
        {"Varial, youth office's sum booking",
         "VARIAL",
         {{"JABeitraegeAusgeben", "1"}, {"JAEinzelbuchungen", "0"}, {"JAKostenstelle", "%1"}},
         {},
         {},
         true,
         "XXSEQINP.TXT",
         fixedField("XX", 49, 9),
         QStringLiteral("123456789"),
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         varial.c_str()},
        {"All for One, youth office's split line",
         "ALLFOR1",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "%1"}, {"LSAusgleichsKonto", "1360"}},
         {{"lsepazv", "1"}},
         {{"extmanpar", "4711;KST9;"}},
         false,
         "buchungen-kita-1.xml",
         inAcc2,
         nineteen,
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         allfor1.c_str()},
        {"vlKOMM, youth office's budget key",
         "VLKOMM",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "%1"}},
         {},
         {},
         false,
         "DIDI001.TXT",
         fixedField("12", 21, 4),
         QStringLiteral("12345"),
         {QStringLiteral("KST9"), QStringLiteral("4711")},
         QStringLiteral("4711"),
         vlkomm.c_str()},
        {"vlKOMM, the client's youth office parameter",
         "VLKOMM",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "4711;KST9;X;%1"}},
         false,
         "DIDI001.TXT",
         fixedField("12", 21, 4),
         QStringLiteral("12345"),
         {QStringLiteral("KST9"), QStringLiteral("4711")},
         QStringLiteral("4711"),
         vlkomm4.c_str()},
        {"addison, the balancing bookings' bank account",
         "ADDISON",
         {{"JABeitraegeAusgeben", "1"}, {"ExportUndDTA", "1"}},
         {},
         {{"extmanpar", "4711;%1"}},
         false,
         "diva-K05.csv",
         [](const QByteArray &file, const QString &account) {
             return file.contains(";5001;" + account.toLatin1() + ";032025;");
         },
         nineteen,
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         addison.c_str()},
        {"H&H HKR, youth office's sum on the client's first parameter",
         "HHHKR",
         {{"JABeitraegeAusgeben", "1"}, {"JAEinzelbuchungen", "0"}, {"JAKostenstelle", "300"}},
         {{"lsepazv", "1"}},
         {{"extmanpar", "%1"}},
         false,
         "DIDI_K05_032025.OWI",
         fixedField("2025", 264, 3),
         QStringLiteral("4711"),
         {},
         QStringLiteral("471"),
         hhhkr.c_str()},
        {"H&H HKR, youth office's sum on its account",
         "HHHKR",
         {{"JABeitraegeAusgeben", "1"}, {"JAEinzelbuchungen", "0"}, {"JAKostenstelle", "%1"}},
         {{"lsepazv", "1"}},
         {{"extmanpar", ""}},
         false,
         "DIDI_K05_032025.OWI",
         fixedField("2025", 264, 3),
         QStringLiteral("4711"),
         {},
         QStringLiteral("471"),
         hhhkrJa.c_str()},
        {"Varial, the direct-debit balancing bookings' clearing account",
         "VARIAL",
         {{"LSAusgleichsBuchungen", "1"}, {"LSAusgleichsKonto", "%1"}},
         {},
         {},
         true,
         "XXSEQINP.TXT",
         [](const QByteArray &file, const QString &account) {
             for (const QByteArray &record : file.split('\n'))
                 if (record.startsWith("XX") &&
                     record.mid(39, 9) == "1 " + account.rightJustified(7, u'0').toLatin1())
                     return true;
             return false;
         },
         QStringLiteral("12345678"),
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         clearing.c_str()},
        {"KORVA, youth office's sum record on its account",
         "KORVA",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "%1"}},
         {},
         {{"extmanpar", ";5"}},
         true,
         "DIDI000",
         piped,
         QStringLiteral("47110"),
         {QStringLiteral("KST9"), QStringLiteral("4711")},
         QStringLiteral("KST9"),
         korva.c_str(),
         true},
        {"KORVA, youth office's sum record on the client's first parameter",
         "KORVA",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "%1;5"}},
         true,
         "DIDI000",
         piped,
         QStringLiteral("47110"),
         {QStringLiteral("KST9"), QStringLiteral("4711")},
         QStringLiteral("4711"),
         korva1.c_str(),
         true},
        {"Cipkom, youth office's cost centre on the client's first parameter",
         "CIPKOM",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "%1"}},
         true,
         "KITACI12",
         [](const QByteArray &file, const QString &account) {
             return file.contains('\t' + account.toLatin1() + '\t');
         },
         QStringLiteral("12345678"),
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         cipkom.c_str()},
        {"newsystem, youth office's levy type on the client's first parameter",
         "NEWSYSTEM",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "%1"}},
         false,
         "KSvelnarIMP1.txt",
         piped,
         QStringLiteral("12345"),
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         newsystem.c_str()},
        {"VIA-S, the direct-debit offsets' clearing account on the client's fifth parameter",
         "VIAS",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;001;0815;20;%1"}},
         false,
         "DWFSIB_12_4711.ASC",
         fixedField("21", 11, 7),
         QStringLiteral("12345678"),
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         vias.c_str()},
        // Without a youth office's account its lines carry the kind of revenue.
        {"ab-data, the kind of revenue on the client's first parameter",
         "ABDATA",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "%1;07"}},
         true,
         "SSSOLL-0325-4711.DAT",
         [](const QByteArray &file, const QString &account) {
             return file.contains('#' + account.toLatin1() + '#');
         },
         QStringLiteral("12345"),
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         abdata.c_str()},
        // Letters gave 0, and the offsets went to the setting's account or, without it, vanished.
        {"All for One, the direct-debit offsets' clearing account on the client's third parameter",
         "ALLFOR1",
         {},
         {{"lsepazv", "1"}},
         {{"extmanpar", "4711;KST9;%1"}},
         false,
         "buchungen-kita-1.xml",
         inAcc2,
         nineteen,
         {QStringLiteral("4711")},
         QStringLiteral("4711"),
         allfor1Clearing.c_str()},
        {"GETECO, the direct-debit offsets' debit account on the client's third parameter",
         "GETECO",
         {},
         {},
         {{"extmanpar", "4711;;%1"}},
         false,
         "buchungen-kita-1.xml",
         [](const QByteArray &file, const QString &account) {
             return QString::fromLatin1(file).contains(QRegularExpression(
                 QStringLiteral("<Name>FKONTONR</Name>\\s*<DataValue>%1</DataValue>").arg(account)));
         },
         QStringLiteral("1234567"),
         {QStringLiteral("4711")},
         QStringLiteral("136000"),
         geteco.c_str()},
    };
    return cases;
}

// A payer's number in the exporter's field of digits, the one of child 3's payer or of the
// youth office, "%1" in the refusal standing for it.
struct PayerNumber
{
    const char *name, *key;
    Pairs settings;
    const char *table, *column, *where; // the number's place
    const char *file;
    Written written;
    QString tooMany, fits;
    const char *refusal;
};

const std::vector<PayerNumber> &payerNumbers()
{
    static const std::string payer = "Beitragssatz (Kind: Kind03 Anna, Beitragszahler: Kind03 Eva): ";
    // %2 the field's digits, those of the number that fits.
    static const std::string pk = payer + "Die Debitorennummer '%1' passt nicht in das Feld 'PK-Nummer': es "
                                          "nimmt höchstens %2 Ziffern.",
                             object = payer +
                                      "Die Objektnummer '%1' passt nicht in das Feld 'Objektnummer': es "
                                      "nimmt höchstens %2 Ziffern.",
                             varial = payer + "Die Debitorennummer '%1' passt nicht in das Feld "
                                              "'Debitorennummer': es nimmt höchstens %2 Ziffern.",
                             office = "Jugendamt 'Jugendamt Musterstadt': Die Debitorennummer '%1' passt "
                                      "nicht in das Feld 'PK-Nummer': es nimmt höchstens %2 Ziffern.";
    const auto hashed = [](const QByteArray &file, const QString &number) {
        return file.contains('#' + number.toLatin1() + '#');
    };
    // The debtor's side of Varial's booking: "1", in seven-digit mode a blank, the number.
    const auto debit = [](int width) {
        return [width](const QByteArray &file, const QString &number) {
            const QByteArray field =
                (width == 7 ? "1 " : "1") + number.rightJustified(width, u'0').toLatin1();
            for (const QByteArray &record : file.split('\n'))
                if (record.startsWith("XX") && record.mid(39, 9) == field)
                    return true;
            return false;
        };
    };
    static const std::vector<PayerNumber> cases{
        {"ab-data, the payer's PK number",
         "ABDATA",
         {},
         "bbeleg",
         "bzfadnr",
         "kindnr = 3",
         "SSSOLL-0325-4711.DAT",
         hashed,
         QStringLiteral("123456789"),
         QStringLiteral("12345678"),
         pk.c_str()},
        {"ab-data, the payer's object number",
         "ABDATA",
         {},
         "bbeleg",
         "bzobjnr",
         "kindnr = 3",
         "SSSOLL-0325-4711.DAT",
         hashed,
         QStringLiteral("12345"),
         QStringLiteral("1234"),
         object.c_str()},
        {"Varial, the debtor number of seven digits",
         "VARIAL",
         {},
         "bbeleg",
         "bzfadnr",
         "kindnr = 3",
         "XXSEQINP.TXT",
         debit(7),
         QStringLiteral("12345678"),
         QStringLiteral("1234567"),
         varial.c_str()},
        {"Varial, the debtor number of eight digits",
         "VARIAL",
         {{"DebitorenNrStellen", "8"}},
         "bbeleg",
         "bzfadnr",
         "kindnr = 3",
         "XXSEQINP.TXT",
         debit(8),
         QStringLiteral("123456789"),
         QStringLiteral("12345678"),
         varial.c_str()},
        {"ab-data, the youth office's PK number",
         "ABDATA",
         {{"JABeitraegeAusgeben", "1"}},
         "jugamt",
         "fadnr",
         "janr = 1",
         "SSSOLL-0325-4711.DAT",
         hashed,
         QStringLiteral("123456789"),
         QStringLiteral("12345678"),
         office.c_str()},
    };
    return cases;
}

const std::vector<AccountField> &accountFields()
{
    static const std::vector<AccountField> cases{
        {"ADDISON",
         {{"JABeitraegeAusgeben", "1"}, {"ExportUndDTA", "1"}},
         {},
         {{"extmanpar", "4711;1800;X"}},
         false,
         "diva-K05.csv",
         delimited(),
         {QStringLiteral("1234567890"), QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Erlöskonto': es nimmt nur "
         "Ziffern, höchstens 18."},
        {"ENTIRE",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         false,
         "EBS_INPUT_12_4711.asc",
         delimited(),
         {QStringLiteral("1234567890"), QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'EII_CHAR10': es nimmt nur "
         "Ziffern, höchstens 18."},
        {"WILKENP5",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         false,
         "P5_Buchungen_12_4711_20250320140509.csv",
         delimited(),
         {QStringLiteral("1234567890"), QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'EII_CHAR10': es nimmt nur "
         "Ziffern, höchstens 18."},
        {"VIAS",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;001;0815;20;1360"}},
         false,
         "DWFSIB_12_4711.ASC",
         fixedField("21", 11, 7),
         {QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Erlöskonto': es nimmt nur "
         "Ziffern, höchstens 7."},
        {"HHHKR",
         {{"JABeitraegeAusgeben", "1"}},
         {{"lsepazv", "1"}},
         {},
         false,
         "DIDI_K05_032025.OWI",
         fixedField("2025", 264, 3),
         {},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Buchungskonto': es nimmt "
         "nur Ziffern, höchstens 3."},
        {"CITYNT",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "07;07"}},
         true,
         "UEBSOL07",
         fixedField("12", 85, 3),
         {},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Kostenstelle': es nimmt "
         "nur Ziffern, höchstens 3."},
        {"VARIAL",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         true,
         "XXSEQINP.TXT",
         [](const QByteArray &file, const QString &account) {
             return file.contains(account.rightJustified(8, u'0').toLatin1());
         },
         {QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' ist keine Kontonummer mit höchstens 8 Ziffern."},
        {"DATEV",
         {{"SeperateExternBuchungen", "1"}, {"ExportDateiMandate", "1"}, {"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;8300;1001;1360/LS9;3;"}},
         false,
         "EXTF_Buchungen_20250320140509.csv",
         delimited(),
         {QStringLiteral("4000")},
         nullptr},
        {"KORVA",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         true,
         "DIDI000",
         [](const QByteArray &file, const QString &account) {
             return file.contains('|' + account.toLatin1() + '|');
         },
         {QStringLiteral("KST9"), QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Festsetzungsart': es nimmt "
         "höchstens 4 Zeichen.",
         true},
        // A text field of ten characters, filled with zeros on the right in the booking
        // record and written as it stands in the cost record.
        {"SAGENCL",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         false,
         "Export.dif",
         [](const QByteArray &file, const QString &account) {
             bool booked = false, costed = false;
             for (const QByteArray &record : file.split('\n')) {
                 const QList<QByteArray> f = record.trimmed().split(',');
                 if (f.value(0) == "\"RAE40\"")
                     booked |= f.value(1) == '"' + account.leftJustified(10, u'0').toLatin1() + '"';
                 else if (f.value(0) == "\"KSK40\"")
                     costed |= f.value(3) == '"' + account.toLatin1() + '"';
             }
             return booked && costed;
         },
         {QStringLiteral("1234567890"), QStringLiteral("KST-GB"), QStringLiteral("KST9"),
          QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'RAE40-Konto': es nimmt "
         "höchstens 10 Zeichen.",
         false,
         "12345678901"},
    };
    return cases;
}

QString refusalOf(const AccountField &c, const QString &account)
{
    if (c.refusal)
        return QString::fromUtf8(c.refusal).arg(account);
    // DATEV tells a number too long apart from one of letters.
    return QStringLiteral("Das Konto '%1' der Beitragsart 'Grundbeitrag' ").arg(account) +
           (account == u"1234567890" ? QStringLiteral("hat mehr als 9 Ziffern.")
                                     : QStringLiteral("ist keine Kontonummer."));
}

class AssistantAccounts : public AssistantExport
{
protected:
    void check(const char *key);
    void checkSetting(size_t row);
    void checkNumber(size_t row);
};

// The number cut to its right-hand digits named another payer: it is refused on the page of
// the determined fees, naming the child and the payer whose agreement holds it, and one that
// fits is written whole.
void AssistantAccounts::checkNumber(size_t row)
{
    ASSERT_LT(row, payerNumbers().size());
    const PayerNumber &c = payerNumbers()[row];
    SCOPED_TRACE(c.name);
    accounts(QStringLiteral("840"), QStringLiteral("840"));
    choose(c.key, c.settings, {}, {}, true);
    const QString set =
        QStringLiteral("SET %1 = ? WHERE %2").arg(QLatin1String(c.column), QLatin1String(c.where));
    update(c.table, set, {Value(c.tooMany.toLongLong())});
    expectRefused(QStringLiteral("Die Debitoren- und Objektnummern passen nicht in die Exportdatei!"),
                  QString::fromUtf8(c.refusal).arg(c.tooMany).arg(c.fits.size()));
    if (HasFatalFailure())
        return;
    update(c.table, set, {Value(c.fits.toLongLong())});
    const QByteArray written = exportTo(c.file);
    if (HasFailure())
        return;
    EXPECT_TRUE(c.written(written, c.fits)) << c.fits.toStdString() << "\n"
                                            << written.left(3000).toStdString();
}

void AssistantAccounts::check(const char *key)
{
    const AccountField *found = nullptr;
    for (const AccountField &c : accountFields())
        if (std::string_view(c.key) == key)
            found = &c;
    ASSERT_TRUE(found);
    const AccountField &c = *found;
    choose(c.key, c.settings, c.options, c.client, c.cash);
    if (c.youthOfficePeriod)
        youthOfficePeriod();

    // Each account the field does not take stops the export on the page of the determined
    // fees, told in the message and the protocol, before any number is drawn.
    for (const char *a : {"KST-GB", "KST9", "1234567890", "4000", c.tooLong}) {
        const QString account = QString::fromLatin1(a);
        if (!a || c.taken.contains(account))
            continue;
        SCOPED_TRACE(a);
        accounts(account, QStringLiteral("840"));
        const QString refusal = refusalOf(c, account);
        prompter.expectMessage(QStringLiteral("Der Export der Beitragsdaten ist nicht möglich"));
        determine();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(prompter.pending().isEmpty());
        const QString told = prompter.prompts().last().text;
        EXPECT_TRUE(told.contains(QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind "
                                                 "unvollständig!\n") +
                                  refusal))
            << told.toStdString();
        const QString protocol = form->htmProtokoll->toPlainText();
        EXPECT_TRUE(protocol.contains(refusal)) << protocol.toStdString();
        EXPECT_FALSE(protocol.contains(QStringLiteral("sind korrekt"))) << protocol.toStdString();
        EXPECT_FALSE(form->cmdWeiter->isEnabled());
        EXPECT_EQ(writtenFiles(), QStringList());
        form->close();
    }

    // The accounts it takes are written whole: the base fee's and the meals' in one run.
    const QString base = c.taken.value(0, QStringLiteral("840")),
                  meals = c.taken.value(1, QStringLiteral("840"));
    accounts(base, meals);
    const QByteArray written = exportTo(c.file);
    if (HasFailure())
        return;
    for (const QString &account : {base, meals})
        EXPECT_TRUE(c.written(written, account)) << account.toStdString() << "\n"
                                                 << written.left(2000).toStdString();
}

void AssistantAccounts::checkSetting(size_t row)
{
    ASSERT_LT(row, settingAccounts().size());
    const SettingAccount &c = settingAccounts()[row];
    SCOPED_TRACE(c.name);
    accounts(QStringLiteral("840"), QStringLiteral("840"));
    if (c.youthOfficePeriod)
        youthOfficePeriod();
    for (const QString &account : {QStringLiteral("KST9"), c.tooMany, QStringLiteral("4711")}) {
        if (c.taken.contains(account))
            continue;
        SCOPED_TRACE(account.toStdString());
        choose(c.key, c.settings, c.options, c.client, c.cash, account);
        expectRefused(QStringLiteral("Die Konten aus den Einstellungen passen nicht in die Exportdatei!"),
                      QString::fromUtf8(c.refusal).arg(account));
        if (HasFatalFailure())
            return;
    }
    choose(c.key, c.settings, c.options, c.client, c.cash, c.fits);
    const QByteArray written = exportTo(c.file);
    if (HasFailure())
        return;
    EXPECT_TRUE(c.written(written, c.fits)) << c.fits.toStdString() << "\n"
                                            << written.left(3000).toStdString();
}

TEST_P(AssistantAccounts, Addison)
{
    if (!stopped())
        check("ADDISON");
}
TEST_P(AssistantAccounts, Entire)
{
    if (!stopped())
        check("ENTIRE");
}
TEST_P(AssistantAccounts, WilkenP5)
{
    if (!stopped())
        check("WILKENP5");
}
TEST_P(AssistantAccounts, Vias)
{
    if (!stopped())
        check("VIAS");
}
TEST_P(AssistantAccounts, HhHkr)
{
    if (!stopped())
        check("HHHKR");
}
TEST_P(AssistantAccounts, City)
{
    if (!stopped())
        check("CITYNT");
}
TEST_P(AssistantAccounts, Varial)
{
    if (!stopped())
        check("VARIAL");
}
TEST_P(AssistantAccounts, Datev)
{
    if (!stopped())
        check("DATEV");
}
TEST_P(AssistantAccounts, Korva)
{
    if (!stopped())
        check("KORVA");
}
TEST_P(AssistantAccounts, SageNewClassic)
{
    if (!stopped())
        check("SAGENCL");
}

// The meals paid by the youth office alone (children 5 and 6 by "Betrag je Position", the
// other children's meals none this month), on an account the field does not take: every
// exporter that checks the fee types' accounts refuses it as it refuses a payer's fee type.
// DATEV, which books the youth office's positions only one by one, has a check of its own.
TEST_P(AssistantAccounts, AFeeTypeTheYouthOfficeAlonePaysIsChecked)
{
    if (stopped())
        return;
    update("bbeleg", QStringLiteral("SET jainbp = ? WHERE kindnr IN (5, 6)"), {Value(true)});
    update("bpos", QStringLiteral("SET bmja = 'S' WHERE bartnr = ? AND parentnr IN (1005, 1006)"),
           {Value(BillingFixture::kMeals)});
    update("bpos", QStringLiteral("SET menge = 0 WHERE bartnr = ? AND parentnr NOT IN (1005, 1006)"),
           {Value(BillingFixture::kMeals)});
    for (const AccountField &c : accountFields()) {
        if (std::string_view(c.key) == "DATEV")
            continue;
        SCOPED_TRACE(c.key);
        choose(c.key, c.settings, c.options, c.client, c.cash);
        if (c.youthOfficePeriod)
            youthOfficePeriod();
        for (const char *a : {"KST-GB", "KST9", "1234567890", "4000", c.tooLong}) {
            const QString account = QString::fromLatin1(a);
            if (!a || c.taken.contains(account))
                continue;
            SCOPED_TRACE(a);
            accounts(QStringLiteral("840"), account);
            QString refusal = refusalOf(c, account);
            refusal.replace(QStringLiteral("'Grundbeitrag'"), QStringLiteral("'Essensgeld'"));
            expectRefused(QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind unvollständig!"),
                          refusal);
            if (HasFatalFailure())
                return;
        }
        // The next exporter reads its own settings only.
        for (const auto &[k, v] : c.settings)
            setting(k, Value());
        for (const auto &[column, v] : c.client)
            clientField(column, Value(QStringLiteral("4711;KST9;X")));
    }
}

// The accounts that settings give, in each exporter's field of digits (vlKOMM's budget key:
// at most 4 characters), each case on a month of its own: the run that writes its file
// bills the month.
TEST_P(AssistantAccounts, VarialYouthOfficeAccount)
{
    if (!stopped())
        checkSetting(0);
}
TEST_P(AssistantAccounts, AllFor1YouthOfficeAccount)
{
    if (!stopped())
        checkSetting(1);
}
TEST_P(AssistantAccounts, VlkommYouthOfficeAccount)
{
    if (!stopped())
        checkSetting(2);
}
TEST_P(AssistantAccounts, VlkommYouthOfficeParameter)
{
    if (!stopped())
        checkSetting(3);
}
TEST_P(AssistantAccounts, AddisonBankAccountParameter)
{
    if (!stopped())
        checkSetting(4);
}
TEST_P(AssistantAccounts, HhHkrYouthOfficeParameter)
{
    if (!stopped())
        checkSetting(5);
}
TEST_P(AssistantAccounts, HhHkrYouthOfficeAccount)
{
    if (!stopped())
        checkSetting(6);
}
TEST_P(AssistantAccounts, VarialClearingAccount)
{
    if (!stopped())
        checkSetting(7);
}
TEST_P(AssistantAccounts, KorvaYouthOfficeAccount)
{
    if (!stopped())
        checkSetting(8);
}
TEST_P(AssistantAccounts, KorvaYouthOfficeParameter)
{
    if (!stopped())
        checkSetting(9);
}
TEST_P(AssistantAccounts, CipkomYouthOfficeParameter)
{
    if (!stopped())
        checkSetting(10);
}
TEST_P(AssistantAccounts, NewsystemYouthOfficeParameter)
{
    if (!stopped())
        checkSetting(11);
}
TEST_P(AssistantAccounts, ViasClearingAccountParameter)
{
    if (!stopped())
        checkSetting(12);
}
TEST_P(AssistantAccounts, AbDataRevenueKindParameter)
{
    if (!stopped())
        checkSetting(13);
}
TEST_P(AssistantAccounts, AllFor1ClearingAccountParameter)
{
    if (!stopped())
        checkSetting(14);
}
TEST_P(AssistantAccounts, GetecoDebitAccountParameter)
{
    if (!stopped())
        checkSetting(15);
}

TEST_P(AssistantAccounts, AbDataPkNumber)
{
    if (!stopped())
        checkNumber(0);
}
TEST_P(AssistantAccounts, AbDataObjectNumber)
{
    if (!stopped())
        checkNumber(1);
}
TEST_P(AssistantAccounts, VarialDebtorNumber)
{
    if (!stopped())
        checkNumber(2);
}
TEST_P(AssistantAccounts, VarialDebtorNumberOfEightDigits)
{
    if (!stopped())
        checkNumber(3);
}
TEST_P(AssistantAccounts, AbDataYouthOfficePkNumber)
{
    if (!stopped())
        checkNumber(4);
}

// All for One without a clearing account writes no direct-debit offsets, as its format allows:
// the page of the determined fees says so before the run, naming both places it is entered.
TEST_P(AssistantAccounts, AllFor1WithoutAClearingAccountSaysItsOffsetsAreLeftOut)
{
    if (stopped())
        return;
    accounts(QStringLiteral("840"), QStringLiteral("840"));
    choose("ALLFOR1", {}, {{"lsepazv", "1"}}, {{"extmanpar", "4711;KST9;"}}, false);
    determine();
    if (HasFatalFailure())
        return;
    const QString protocol = form->htmProtokoll->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral(
        "Die Lastschriften werden ohne Lastschrift-Ausgleichsbuchungen exportiert: es ist kein "
        "Bank-LS-Verrechnungskonto eingetragen (Schnittstellenparameter 3 des Mandanten in der "
        "Mandantenverwaltung unter 'Einstellungen' oder LSAusgleichsKonto der Exporteinstellungen).")))
        << protocol.toStdString();
    EXPECT_TRUE(form->cmdWeiter->isEnabled());
    form->close();
    // What the page said: the bookings without an offset.
    const QByteArray written = exportTo("buchungen-kita-1.xml");
    EXPECT_FALSE(written.contains("BUSINESSEVENTID=\"120\"")) << written.left(3000).toStdString();
    EXPECT_TRUE(written.contains("BUSINESSEVENTID=\"110\"")) << written.left(3000).toStdString();
}

// A new client's first DATEV export without the base fee's cost centre: the message names
// the fee type and the box it is entered in, and the protocol it refers to stands open on
// the page of the determined fees.
TEST_P(AssistantAccounts, DatevNamesTheFeeTypeWithoutCostCentreAndItsBox)
{
    if (stopped())
        return;
    for (const AccountField &c : accountFields())
        if (std::string_view(c.key) == "DATEV") {
            for (const auto &[k, value] : c.settings)
                setting(k, Value(QString::fromUtf8(value)));
            for (const auto &[column, value] : c.client)
                clientField(column, Value(QString::fromUtf8(value)));
        }
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("DATEV"));
    accounts(QString(), QStringLiteral("840"));
    prompter.expectMessage(QStringLiteral("Der Export der Beitragsdaten ist nicht möglich"));
    determine();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(prompter.pending().isEmpty());
    const QString told = prompter.prompts().last().text;
    EXPECT_TRUE(
        told.contains(QStringLiteral("Die Angaben zu den Kostenstellen sind unvollständig!\nBeitragsart "
                                     "'Grundbeitrag': Das Feld 'Konto/Kostenstelle' ist leer.\n")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Essensgeld"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("Die Einzelheiten stehen im Protokoll auf dieser Seite.")))
        << told.toStdString();
    // The protocol the message refers to is the one shown.
    EXPECT_TRUE(form->htmProtokoll->isVisible());
    EXPECT_TRUE(form->htmProtokoll->toPlainText().contains(
        QStringLiteral("Kostenstelle für Beitragsart Grundbeitrag fehlt")))
        << form->htmProtokoll->toPlainText().toStdString();
    EXPECT_FALSE(form->cmdWeiter->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Stores, AssistantAccounts, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
