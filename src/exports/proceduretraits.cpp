#include "exports/proceduretraits.h"

#include "app/optiondefs.h"

#include <QHash>

namespace kita {

namespace {

// The hints of the boxes, by letter.
QString hint(char letter)
{
    switch (letter) {
    case 'A':
        return QStringLiteral("Geben Sie hier ein bis zu 3-stelliges Kürzel zur Identifikation des Mandanten "
                              "im Buchungstext an!");
    case 'B':
        return QStringLiteral("Geben Sie die Nummer des Lastschriftsammelkontos an");
    case 'C':
        return QStringLiteral("Geben Sie hier optional ein bis zu 3-stelliges Kürzel zur Identifikation des "
                              "Mandanten im Buchungstext an!");
    case 'D':
        return QStringLiteral("Geben Sie hier die Mahngruppe für diese Einrichtung an!");
    case 'E':
        return QStringLiteral("Geben Sie hier eine Standardkostenstelle an, falls die Kostenstellen nicht "
                              "abhängig von den Beitragsarten sind");
    case 'F':
        return QStringLiteral("Geben Sie hier die Kostenstelle für Jugendamtsanteile an, falls diese "
                              "mandantenabhängig ist!");
    case 'G':
        return QStringLiteral("Geben Sie hier die Nummer für das Banklastschrifts-Verrechnungskonto an.");
    case 'H':
        return QStringLiteral("optional: Zuordnung der in DATEV gespeicherten Mandantenbank, die für das "
                              "Lastschriftverfahren verwendet werden soll.");
    case 'I':
        return QStringLiteral("Geben Sie hier bei Bedarf eine Einrichtungsnummer an.");
    case 'J':
        return QStringLiteral("Geben Sie hier die Mandantennummer aus ab-data an.");
    case 'K':
        return QStringLiteral("Geben Sie hier die Einnahmeart für die Einrichtung an!");
    case 'L':
        return QStringLiteral("Geben Sie hier die Anwendernummer aus ab-data an.");
    case 'M':
        return QStringLiteral(
            "Geben Sie hier die 2stellige Kundennummer (=Gemeindekennziffer aus Cipcom) an!");
    case 'N':
        return QStringLiteral("Geben Sie hier die 2stellige Gemeindenummer an!");
    case 'O':
        return QStringLiteral("Geben Sie hier die Gemeindenummer an.");
    case 'P':
        return QStringLiteral("Geben Sie hier die Standardkostenstelle an.");
    case 'Q':
        return QStringLiteral("Geben Sie hier den Standardkostenträger an.");
    case 'R':
        return QStringLiteral("Geben Sie hier die Mandantennummer für die Buchhaltung ein");
    case 'S':
        return QStringLiteral("Geben Sie hier einen Kostenträger an, falls Sie mit Kostenträgern arbeiten");
    case 'T':
        return QStringLiteral("Geben Sie hier die Teilnehmernummer ein");
    case 'U':
        return QStringLiteral("Geben Sie die Buchhaltungsnummer an");
    case 'V':
        return QStringLiteral("Geben Sie die Nummer des Lastschriftkontos an");
    case 'W':
        return QStringLiteral("Geben Sie hier die Gegenstandsart für die Einrichtung.");
    case 'X':
        return QStringLiteral("Geben Sie hier die Unternummer der Anordnungsstelle an");
    case 'Y':
        return QStringLiteral("Geben Sie hier die Budget-Nummer an!");
    case 'Z':
        return QStringLiteral("Geben Sie die möglichen Abrechnungskreise durch Komma getrennt ein.");
    default:
        return QString();
    }
}

// A box of the pages below, each value by its name; hint names the box's hint by its letter.
struct PageBox
{
    BoxTarget target;
    BoxPlace box;
    const char *caption;
    BoxRule rule;
    int len;
    BoxKind kind = BoxKind::Text;
    char hint = 0;
};

ExportBox b(const PageBox &p)
{
    return {.target = p.target,
            .box = p.box,
            .caption = QString::fromUtf8(p.caption),
            .rule = p.rule,
            .len = p.len,
            .kind = p.kind,
            .hint = p.hint ? hint(p.hint) : QString(),
            .labelTip = p.hint == 'Z'};
}

// The client's export pages by procedure key.
QHash<QString, ExportPage> pages()
{
    QHash<QString, ExportPage> p;
    auto add = [&p](const char *key, ExportPage page) {
        p.insert(QString::fromLatin1(key), std::move(page));
    };
    add("SAGE", {.name = "SAGE-ZPM",
                 .boxes = {b({.target = BoxTarget(0),
                              .box = BoxPlace(1),
                              .caption = "Buchhaltungsmandant",
                              .rule = BoxRule::Digits,
                              .len = 2,
                              .kind = BoxKind::Number}),
                           b({.target = BoxTarget(1),
                              .box = BoxPlace(10),
                              .caption = "Kundengruppe",
                              .rule = BoxRule::Chars,
                              .len = 12}),
                           b({.target = BoxTarget(2),
                              .box = BoxPlace(11),
                              .caption = "OP-Nr-Kennzeichen",
                              .rule = BoxRule::Chars,
                              .len = 10}),
                           b({.target = BoxTarget(3),
                              .box = BoxPlace(12),
                              .caption = "Beleg-Nr-Schlüssel",
                              .rule = BoxRule::Digits,
                              .len = 1})},
                 .keepId = KeepId(false),
                 .keepPar = KeepPar(false),
                 .debtorDigits = DebtorDigits(5),
                 .documentDigits = DocumentDigits(0)});
    add("SAGENCL", {.name = "SAGE New Classic",
                    .boxes = {b({.target = BoxTarget(0),
                                 .box = BoxPlace(1),
                                 .caption = "Buchungskreis",
                                 .rule = BoxRule::Chars,
                                 .len = 2}),
                              b({.target = BoxTarget(1),
                                 .box = BoxPlace(2),
                                 .caption = "Kostenstelle",
                                 .rule = BoxRule::Chars,
                                 .len = 10}),
                              b({.target = BoxTarget(2),
                                 .box = BoxPlace(3),
                                 .caption = "Mandantenkürzel",
                                 .rule = BoxRule::Chars,
                                 .len = 3,
                                 .hint = 'A'})},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(8)});
    add("HMD", {.name = "hmd FBASC",
                .boxes = {b({.target = BoxTarget(0),
                             .box = BoxPlace(1),
                             .caption = "Einrichtungs-ID",
                             .rule = BoxRule::Chars,
                             .len = 4}),
                          b({.target = BoxTarget(1),
                             .box = BoxPlace(2),
                             .caption = "Kostenstelle",
                             .rule = BoxRule::Chars,
                             .len = 10}),
                          b({.target = BoxTarget(3),
                             .box = BoxPlace(3),
                             .caption = "Lastschriftkonto",
                             .rule = BoxRule::Digits,
                             .len = 6,
                             .hint = 'B'})},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(7),
                .documentDigits = DocumentDigits(8)});
    add("DIAMANT", {.name = "Diamant",
                    .boxes = {b({.target = BoxTarget(0),
                                 .box = BoxPlace(1),
                                 .caption = "Buchhaltungsmandant",
                                 .rule = BoxRule::Digits,
                                 .len = 5,
                                 .kind = BoxKind::Number}),
                              b({.target = BoxTarget(1),
                                 .box = BoxPlace(3),
                                 .caption = "Mandantenkürzel",
                                 .rule = BoxRule::Chars,
                                 .len = 3,
                                 .hint = 'C'}),
                              b({.target = BoxTarget(2),
                                 .box = BoxPlace(2),
                                 .caption = "Kostenstelle",
                                 .rule = BoxRule::Chars,
                                 .len = 5})},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(8)});
    add("VARIAL", {.name = "Varial-ASCII",
                   .boxes = {b({.target = BoxTarget(0),
                                .box = BoxPlace(1),
                                .caption = "Buchhaltungsmandant/Firma",
                                .rule = BoxRule::Digits,
                                .len = 3,
                                .kind = BoxKind::Number}),
                             b({.target = BoxTarget(1),
                                .box = BoxPlace(2),
                                .caption = "Standardkostenstelle",
                                .rule = BoxRule::Chars,
                                .len = 5}),
                             b({.target = BoxTarget(2),
                                .box = BoxPlace(3),
                                .caption = "Mahngruppe",
                                .rule = BoxRule::Chars,
                                .len = 2,
                                .hint = 'D'})},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(7),
                   .documentDigits = DocumentDigits(8)});
    add("MICOS", {.name = "MICOSkonzept",
                  .boxes = {b({.target = BoxTarget(0),
                               .box = BoxPlace(1),
                               .caption = "Firmen-Nr.",
                               .rule = BoxRule::Digits,
                               .len = 4,
                               .kind = BoxKind::Number}),
                            b({.target = BoxTarget(1),
                               .box = BoxPlace(2),
                               .caption = "Standardkostenstelle",
                               .rule = BoxRule::Chars,
                               .len = 6}),
                            b({.target = BoxTarget(2),
                               .box = BoxPlace(3),
                               .caption = "Abstimmkreis",
                               .rule = BoxRule::Chars,
                               .len = 6})},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(7),
                  .documentDigits = DocumentDigits(8)});
    for (const char *key : {"ASCII", "LEXWARE"})
        add(key, {.name = key,
                  .boxes = {b({.target = BoxTarget(0),
                               .box = BoxPlace(1),
                               .caption = "Buchhaltungsmandant",
                               .rule = BoxRule::Chars,
                               .len = 10}),
                            b({.target = BoxTarget(1),
                               .box = BoxPlace(2),
                               .caption = "Standard-Kostenstelle",
                               .rule = BoxRule::Chars,
                               .len = 10,
                               .hint = 'E'}),
                            b({.target = BoxTarget(2),
                               .box = BoxPlace(3),
                               .caption = "Kostenstelle Jugendamt",
                               .rule = BoxRule::Chars,
                               .len = 10,
                               .hint = 'F'}),
                            b({.target = BoxTarget(3),
                               .box = BoxPlace(12),
                               .caption = "Bank-LS-Verrechnungskonto",
                               .rule = BoxRule::Digits,
                               .len = 10,
                               .hint = 'G'})},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(9),
                  .documentDigits = DocumentDigits(8)});
    add("DATEV", {.name = "DATEV",
                  .boxes = {b({.target = BoxTarget(0),
                               .box = BoxPlace(1),
                               .caption = "Buchhaltungsmandant",
                               .rule = BoxRule::Chars,
                               .len = 5}),
                            b({.target = BoxTarget(1),
                               .box = BoxPlace(2),
                               .caption = "Standard-Kostenstelle",
                               .rule = BoxRule::Chars,
                               .len = 8,
                               .hint = 'E'}),
                            b({.target = BoxTarget(2),
                               .box = BoxPlace(3),
                               .caption = "Kostenstelle Jugendamt",
                               .rule = BoxRule::Chars,
                               .len = 8,
                               .hint = 'F'}),
                            b({.target = BoxTarget(3),
                               .box = BoxPlace(10),
                               .caption = "Beraternummer",
                               .rule = BoxRule::Chars,
                               .len = 7}),
                            b({.target = BoxTarget(4),
                               .box = BoxPlace(11),
                               .caption = "LS-Verrechnungskonto",
                               .rule = BoxRule::Free,
                               .len = 15,
                               .hint = 'G'}),
                            b({.target = BoxTarget(5),
                               .box = BoxPlace(12),
                               .caption = "Nummer der Mandantenbank",
                               .rule = BoxRule::Chars,
                               .len = 4,
                               .hint = 'H'}),
                            b({.target = BoxTarget(6),
                               .box = BoxPlace(0),
                               .caption = "DebitorenNr-Zusatz",
                               .rule = BoxRule::Free,
                               .len = 5})},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(9),
                  .documentDigits = DocumentDigits(8)});
    add("ADDISON", {.name = "addison",
                    .boxes = {b({.target = BoxTarget(0),
                                 .box = BoxPlace(1),
                                 .caption = "Buchhaltungsmandant",
                                 .rule = BoxRule::Digits,
                                 .len = 7,
                                 .kind = BoxKind::Number}),
                              b({.target = BoxTarget(1),
                                 .box = BoxPlace(2),
                                 .caption = "Kostenstelle",
                                 .rule = BoxRule::Chars,
                                 .len = 5}),
                              b({.target = BoxTarget(2),
                                 .box = BoxPlace(3),
                                 .caption = "Bankkonto",
                                 .rule = BoxRule::Chars,
                                 .len = 5})},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(8)});
    add("VLKOMM", {.name = "vlKomm",
                   .boxes = {b({.target = BoxTarget(0),
                                .box = BoxPlace(1),
                                .caption = "Gemeindekennzeichen",
                                .rule = BoxRule::Chars,
                                .len = 9}),
                             b({.target = BoxTarget(1),
                                .box = BoxPlace(2),
                                .caption = "Gliederung",
                                .rule = BoxRule::Chars,
                                .len = 4}),
                             b({.target = BoxTarget(2),
                                .box = BoxPlace(3),
                                .caption = "Vorhaben",
                                .rule = BoxRule::Chars,
                                .len = 3}),
                             b({.target = BoxTarget(3),
                                .box = BoxPlace(4),
                                .caption = "Standard-Kostenstelle",
                                .rule = BoxRule::Chars,
                                .len = 3,
                                .hint = 'E'}),
                             b({.target = BoxTarget(4),
                                .box = BoxPlace(5),
                                .caption = "Kostenstelle Jugendamt",
                                .rule = BoxRule::Chars,
                                .len = 10,
                                .hint = 'F'})},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(0),
                   .documentDigits = DocumentDigits(0)});
    add("ALLFOR1", {.name = "All for One",
                    .boxes = {b({.target = BoxTarget(0),
                                 .box = BoxPlace(1),
                                 .caption = "Buchhaltungsmandant",
                                 .rule = BoxRule::Chars,
                                 .len = 2}),
                              b({.target = BoxTarget(1),
                                 .box = BoxPlace(2),
                                 .caption = "Geschäftsbereich",
                                 .rule = BoxRule::Chars,
                                 .len = 10}),
                              b({.target = BoxTarget(2),
                                 .box = BoxPlace(3),
                                 .caption = "Kostenstelle",
                                 .rule = BoxRule::Chars,
                                 .len = 7,
                                 .hint = 'E'}),
                              b({.target = BoxTarget(3),
                                 .box = BoxPlace(12),
                                 .caption = "Bank-LS-Verrechnungskonto",
                                 .rule = BoxRule::Digits,
                                 .len = 10,
                                 .hint = 'G'})},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(10),
                    .documentDigits = DocumentDigits(8)});
    add("KORVA", {.name = "KORVA",
                  .boxes = {b({.target = BoxTarget(0),
                               .box = BoxPlace(1),
                               .caption = "Kundennummer",
                               .rule = BoxRule::Digits,
                               .len = 6,
                               .kind = BoxKind::Number}),
                            b({.target = BoxTarget(1),
                               .box = BoxPlace(2),
                               .caption = "Kostenstelle Jugendamt",
                               .rule = BoxRule::Chars,
                               .len = 4,
                               .hint = 'F'}),
                            b({.target = BoxTarget(2),
                               .box = BoxPlace(3),
                               .caption = "Einrichtungs-Nr",
                               .rule = BoxRule::Digits,
                               .len = 2,
                               .kind = BoxKind::Number,
                               .hint = 'I'})},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(0),
                  .documentDigits = DocumentDigits(0)});
    add("ABDATA", {.name = "ab-data",
                   .boxes = {b({.target = BoxTarget(0),
                                .box = BoxPlace(1),
                                .caption = "Mandantennummer",
                                .rule = BoxRule::Chars,
                                .len = 3,
                                .kind = BoxKind::ThreeDigits,
                                .hint = 'J'}),
                             b({.target = BoxTarget(1),
                                .box = BoxPlace(2),
                                .caption = "Einnahmeart",
                                .rule = BoxRule::Chars,
                                .len = 4,
                                .hint = 'K'}),
                             b({.target = BoxTarget(2),
                                .box = BoxPlace(3),
                                .caption = "Anwender-Nr",
                                .rule = BoxRule::Chars,
                                .len = 2,
                                .hint = 'L'})},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(0),
                   .documentDigits = DocumentDigits(0)});
    add("CIPKOM", {.name = "CIPKOM",
                   .boxes = {b({.target = BoxTarget(0),
                                .box = BoxPlace(1),
                                .caption = "Kundennummer",
                                .rule = BoxRule::Digits,
                                .len = 2,
                                .kind = BoxKind::Padded,
                                .hint = 'M'}),
                             b({.target = BoxTarget(1),
                                .box = BoxPlace(2),
                                .caption = "Kostenstelle Jugendamt",
                                .rule = BoxRule::Digits,
                                .len = 3,
                                .kind = BoxKind::Number,
                                .hint = 'F'})},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(0),
                   .documentDigits = DocumentDigits(0)});
    add("NEWSYSTEM", {.name = "INFOMA newsystem Kassenschnittstelle",
                      .boxes = {b({.target = BoxTarget(0),
                                   .box = BoxPlace(1),
                                   .caption = "Gemeindenummer",
                                   .rule = BoxRule::Digits,
                                   .len = 2,
                                   .kind = BoxKind::Padded,
                                   .hint = 'N'}),
                                b({.target = BoxTarget(1),
                                   .box = BoxPlace(2),
                                   .caption = "Kostenstelle Jugendamt",
                                   .rule = BoxRule::Digits,
                                   .len = 4,
                                   .kind = BoxKind::Number,
                                   .hint = 'F'})},
                      .keepId = KeepId(false),
                      .keepPar = KeepPar(false),
                      .debtorDigits = DebtorDigits(8),
                      .documentDigits = DocumentDigits(0)});
    add("NEWSYSTEMBS", {.name = "INFOMA newsystem Buchungsschnittstelle",
                        .boxes = {b({.target = BoxTarget(0),
                                     .box = BoxPlace(1),
                                     .caption = "Gemeindenummer",
                                     .rule = BoxRule::Free,
                                     .len = 0,
                                     .hint = 'O'}),
                                  b({.target = BoxTarget(1),
                                     .box = BoxPlace(2),
                                     .caption = "Standard-Kostenstelle",
                                     .rule = BoxRule::Digits,
                                     .len = 8,
                                     .kind = BoxKind::Number,
                                     .hint = 'P'}),
                                  b({.target = BoxTarget(2),
                                     .box = BoxPlace(3),
                                     .caption = "Standard-Kostenträger",
                                     .rule = BoxRule::Digits,
                                     .len = 8,
                                     .kind = BoxKind::Number,
                                     .hint = 'Q'})},
                        .keepId = KeepId(false),
                        .keepPar = KeepPar(false),
                        .debtorDigits = DebtorDigits(8),
                        .documentDigits = DocumentDigits(0)});
    add("CITYNT", {.name = "cityNT",
                   .boxes = {b({.target = BoxTarget(0),
                                .box = BoxPlace(1),
                                .caption = "Gemeindenummer",
                                .rule = BoxRule::Digits,
                                .len = 2,
                                .kind = BoxKind::Padded}),
                             b({.target = BoxTarget(1),
                                .box = BoxPlace(2),
                                .caption = "Satzartnummer",
                                .rule = BoxRule::Digits,
                                .len = 2,
                                .kind = BoxKind::Number}),
                             b({.target = BoxTarget(2),
                                .box = BoxPlace(3),
                                .caption = "UEBSOL-Nummer",
                                .rule = BoxRule::Digits,
                                .len = 2,
                                .kind = BoxKind::Number})},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(-1),
                   .documentDigits = DocumentDigits(0)});
    add("HKR", {.name = "HKR",
                .boxes = {b({.target = BoxTarget(0),
                             .box = BoxPlace(1),
                             .caption = "Kundennummer",
                             .rule = BoxRule::Digits,
                             .len = 10,
                             .kind = BoxKind::Number}),
                          b({.target = BoxTarget(1),
                             .box = BoxPlace(2),
                             .caption = "Datenverwaltungs-OE",
                             .rule = BoxRule::Digits,
                             .len = 6,
                             .kind = BoxKind::Padded}),
                          b({.target = BoxTarget(2),
                             .box = BoxPlace(3),
                             .caption = "DFÜ-Kosten-OE",
                             .rule = BoxRule::Digits,
                             .len = 6,
                             .kind = BoxKind::Padded}),
                          b({.target = BoxTarget(3),
                             .box = BoxPlace(4),
                             .caption = "Anwahl-Terminal-Nr",
                             .rule = BoxRule::Digits,
                             .len = 6,
                             .kind = BoxKind::Padded})},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(0),
                .documentDigits = DocumentDigits(0)});
    add("HHHKR", {.name = "H&H HKR",
                  .boxes = {b({.target = BoxTarget(0),
                               .box = BoxPlace(1),
                               .caption = "Gemeinde/Mandantennr.",
                               .rule = BoxRule::Digits,
                               .len = 2,
                               .kind = BoxKind::Number})},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(true),
                  .debtorDigits = DebtorDigits(0),
                  .documentDigits = DocumentDigits(0)});
    for (const auto &[key, name] : {std::pair{"ENTIRE", "Entire"}, std::pair{"WILKENP5", "WILKEN P/5"}})
        add(key, {.name = name,
                  .boxes = {b({.target = BoxTarget(0),
                               .box = BoxPlace(1),
                               .caption = "Buchhaltungsmandant",
                               .rule = BoxRule::Chars,
                               .len = 3}),
                            b({.target = BoxTarget(1),
                               .box = BoxPlace(2),
                               .caption = "Kostenstelle",
                               .rule = BoxRule::Chars,
                               .len = 7}),
                            b({.target = BoxTarget(2),
                               .box = BoxPlace(10),
                               .caption = "Zahlungsbedingung",
                               .rule = BoxRule::Chars,
                               .len = 3}),
                            b({.target = BoxTarget(3),
                               .box = BoxPlace(11),
                               .caption = "Mahnstrategie",
                               .rule = BoxRule::Chars,
                               .len = 2}),
                            b({.target = BoxTarget(4),
                               .box = BoxPlace(12),
                               .caption = "Kontengruppe",
                               .rule = BoxRule::Digits,
                               .len = 2})},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(8),
                  .documentDigits = DocumentDigits(8)});
    add("TL1", {.name = "tl1 KRediT",
                .boxes = {b({.target = BoxTarget(0),
                             .box = BoxPlace(1),
                             .caption = "Buchhaltungsmandant",
                             .rule = BoxRule::Digits,
                             .len = 2}),
                          b({.target = BoxTarget(1),
                             .box = BoxPlace(2),
                             .caption = "Kostenstelle",
                             .rule = BoxRule::Chars,
                             .len = 4})},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(8),
                .documentDigits = DocumentDigits(8)});
    add("SIMBA", {.name = "Simba",
                  .boxes = {b({.target = BoxTarget(0),
                               .box = BoxPlace(1),
                               .caption = "Buchhaltungsmandant",
                               .rule = BoxRule::Digits,
                               .len = 5,
                               .hint = 'R'}),
                            b({.target = BoxTarget(1),
                               .box = BoxPlace(2),
                               .caption = "Standard-Kostenstelle",
                               .rule = BoxRule::Digits,
                               .len = 10,
                               .hint = 'E'}),
                            b({.target = BoxTarget(2),
                               .box = BoxPlace(3),
                               .caption = "Kostenstelle Jugendamt",
                               .rule = BoxRule::Digits,
                               .len = 10,
                               .hint = 'F'}),
                            b({.target = BoxTarget(3),
                               .box = BoxPlace(12),
                               .caption = "Bank-LS-Verrechnungskonto",
                               .rule = BoxRule::Digits,
                               .len = 10,
                               .hint = 'G'}),
                            b({.target = BoxTarget(4),
                               .box = BoxPlace(10),
                               .caption = "Kostenträger",
                               .rule = BoxRule::Digits,
                               .len = 10,
                               .hint = 'S'})},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(9),
                  .documentDigits = DocumentDigits(9)});
    add("GETECO", {.name = "GETECO contura",
                   .boxes = {b({.target = BoxTarget(0),
                                .box = BoxPlace(1),
                                .caption = "Teilnehmernummer",
                                .rule = BoxRule::Digits,
                                .len = 6,
                                .hint = 'T'}),
                             b({.target = BoxTarget(1),
                                .box = BoxPlace(2),
                                .caption = "Buchhaltungsnummer",
                                .rule = BoxRule::Digits,
                                .len = 3,
                                .hint = 'U'}),
                             b({.target = BoxTarget(3),
                                .box = BoxPlace(3),
                                .caption = "Lastschriftkonto",
                                .rule = BoxRule::Digits,
                                .len = 6,
                                .hint = 'V'})},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(6),
                   .documentDigits = DocumentDigits(8)});
    add("SAPPSCD", {.name = "SAP-PSCD",
                    .boxes = {b({.target = BoxTarget(1),
                                 .box = BoxPlace(2),
                                 .caption = "Standard-Kostenstelle",
                                 .rule = BoxRule::Chars,
                                 .len = 10,
                                 .hint = 'E'}),
                              b({.target = BoxTarget(2),
                                 .box = BoxPlace(1),
                                 .caption = "Gegenstandsart",
                                 .rule = BoxRule::Chars,
                                 .len = 4,
                                 .hint = 'W'})},
                    .keepId = KeepId(true),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(0)});
    add("VIAS", {.name = "VIA-S Finanzbuchhaltung",
                 .boxes = {b({.target = BoxTarget(0),
                              .box = BoxPlace(1),
                              .caption = "Anwendernummer",
                              .rule = BoxRule::Chars,
                              .len = 7}),
                           b({.target = BoxTarget(1),
                              .box = BoxPlace(3),
                              .caption = "Kostenstelle",
                              .rule = BoxRule::Chars,
                              .len = 8}),
                           b({.target = BoxTarget(2),
                              .box = BoxPlace(2),
                              .caption = "Buchhaltungsmandant",
                              .rule = BoxRule::Chars,
                              .len = 3}),
                           b({.target = BoxTarget(3),
                              .box = BoxPlace(10),
                              .caption = "Abrechnungsbereich",
                              .rule = BoxRule::Chars,
                              .len = 4}),
                           b({.target = BoxTarget(4),
                              .box = BoxPlace(11),
                              .caption = "Kontengruppe",
                              .rule = BoxRule::Chars,
                              .len = 2}),
                           b({.target = BoxTarget(5),
                              .box = BoxPlace(12),
                              .caption = "Bank-LS-Verrechnungskonto",
                              .rule = BoxRule::Chars,
                              .len = 6,
                              .hint = 'G'})},
                 .keepId = KeepId(false),
                 .keepPar = KeepPar(false),
                 .debtorDigits = DebtorDigits(7),
                 .documentDigits = DocumentDigits(8)});
    add("IHV", {.name = "IHV",
                .boxes = {b({.target = BoxTarget(0),
                             .box = BoxPlace(1),
                             .caption = "Anordnungsstelle",
                             .rule = BoxRule::Digits,
                             .len = 7}),
                          b({.target = BoxTarget(1),
                             .box = BoxPlace(2),
                             .caption = "Unternummer",
                             .rule = BoxRule::Digits,
                             .len = 7,
                             .hint = 'X'}),
                          b({.target = BoxTarget(2),
                             .box = BoxPlace(3),
                             .caption = "Budget-Nummer",
                             .rule = BoxRule::Digits,
                             .len = 10,
                             .hint = 'Y'})},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(9),
                .documentDigits = DocumentDigits(8)});
    add("LOGA", {.name = "LOGA Lohnabrechnung",
                 .boxes = {b({.target = BoxTarget(1),
                              .box = BoxPlace(1),
                              .caption = "LOGA-Mandant(en)",
                              .rule = BoxRule::Free,
                              .len = 15}),
                           b({.target = BoxTarget(2),
                              .box = BoxPlace(2),
                              .caption = "Abrechnungskreise",
                              .rule = BoxRule::Free,
                              .len = 35,
                              .hint = 'Z'}),
                           b({.target = BoxTarget(3),
                              .box = BoxPlace(3),
                              .caption = "Lohnart",
                              .rule = BoxRule::Chars,
                              .len = 4})},
                 .keepId = KeepId(true),
                 .keepPar = KeepPar(false),
                 .debtorDigits = DebtorDigits(0),
                 .documentDigits = DocumentDigits(0)});
    return p;
}

using Obj = DebtorMask::Object;

// The names of the export settings' controls a procedure shows.
const QString fortlaufend = QStringLiteral("chbFortlaufendeDateinummer"),
              bank = QStringLiteral("chbExportBankverbindung"),
              integrationsart = QStringLiteral("txtIntegrationsart"),
              objekt = QStringLiteral("chbExportMitObjekt"), panda = QStringLiteral("chbPruefePandaNr"),
              ja = QStringLiteral("chbJABeitraegeAusgeben"), kostenstelle = QStringLiteral("txtKostenstelle"),
              einzel = QStringLiteral("chbJAEinzelbuchungen"), jaaufbz = QStringLiteral("chbJAAufBZ"),
              allaufbz = QStringLiteral("chbAllAufBZ"), dta = QStringLiteral("chbExportUndDTA");

QList<FeeProcedureTraits> rows()
{
    const QHash<QString, ExportPage> page = pages();
    auto row = [&page](const QString &key, const QString &caption) {
        FeeProcedureTraits t;
        t.key = key;
        t.caption = caption;
        if (page.contains(key))
            t.page = page.value(key);
        return t;
    };
    QList<FeeProcedureTraits> all;
    {
        FeeProcedureTraits t = row(QStringLiteral("SEPA"), QStringLiteral("SEPA-Zahlungsverkehr"));
        t.exports = false;
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("ASCII"), QStringLiteral("Standard-ASCII"));
        t.debtor = DebtorMask{QStringLiteral("999999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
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
            if (!v.debitorSuffix)
                p.page->boxes.removeIf([](const ExportBox &e) { return e.box == 0; });
        };
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("KORVA"), QStringLiteral("KORVA (Qarn)"));
        t.debtorName = QStringLiteral("FAD-Nummer");
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("FAD-Nr."), QStringLiteral("9999"),
                              Obj::WithObjects};
        t.manualDebtorNumbers = true;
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
            if (v.subversion.trimmed().toUpper() != u"VKHOBB")
                return;
            p.page->name = QStringLiteral("SAGE-VKH");
            p.page->boxes[0].len = 3;
            p.page->debtorDigits = DebtorDigits(8);
            p.debtor->mask = QStringLiteral("99999999");
        };
        all.append(t);
    }
    {
        FeeProcedureTraits t = row(QStringLiteral("SAPPSCD"), QStringLiteral("SAP-PSCD"));
        t.debtor = DebtorMask{QStringLiteral("99999999999999"), QStringLiteral("VG-Nr")};
        t.addressDebtor =
            DebtorMask{QStringLiteral("9999999999"), QStringLiteral("Geschäftsp.-Nr"),
                       QStringLiteral("9999999999"), Obj::Shown, QStringLiteral("Vertrags-Nr.")};
        t.switches = {ja, kostenstelle};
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
        t.exports = false;
        t.debtorName = QStringLiteral("PK-Nummer");
        t.debtor = DebtorMask{QStringLiteral("9999999"), QStringLiteral("Debitor-Nr.")};
        t.importDebtorNumbers = false;
        all.append(t);
    }
    return all;
}

} // namespace

const FeeProcedureTraits &procedureRow(const QString &key)
{
    static const QList<FeeProcedureTraits> all = rows();
    for (const FeeProcedureTraits &t : all)
        if (t.key == key)
            return t;
    static const FeeProcedureTraits none;
    return none;
}

} // namespace kita
