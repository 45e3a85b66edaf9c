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

// A box in the short form of the pages below: "target box rule len kind hint".
ExportBox b(int target, int box, const char *caption, char rule, int len, char kind = 't', char h = 0)
{
    ExportBox e;
    e.target = target;
    e.box = box;
    e.caption = QString::fromUtf8(caption);
    e.rule = QChar::fromLatin1(rule);
    e.len = len;
    e.kind = QChar::fromLatin1(kind);
    e.hint = h ? hint(h) : QString();
    e.labelTip = h == 'Z';
    return e;
}

// The client's export pages by procedure key.
QHash<QString, ExportPage> pages()
{
    QHash<QString, ExportPage> p;
    auto add = [&p](const char *key, ExportPage page) {
        p.insert(QString::fromLatin1(key), std::move(page));
    };
    add("SAGE", {.name = "SAGE-ZPM",
                 .boxes = {b(0, 1, "Buchhaltungsmandant", 'd', 2, 'n'), b(1, 10, "Kundengruppe", 'c', 12),
                           b(2, 11, "OP-Nr-Kennzeichen", 'c', 10), b(3, 12, "Beleg-Nr-Schlüssel", 'd', 1)},
                 .keepId = KeepId(false),
                 .keepPar = KeepPar(false),
                 .debtorDigits = DebtorDigits(5),
                 .documentDigits = DocumentDigits(0)});
    add("SAGENCL", {.name = "SAGE New Classic",
                    .boxes = {b(0, 1, "Buchungskreis", 'c', 2), b(1, 2, "Kostenstelle", 'c', 10),
                              b(2, 3, "Mandantenkürzel", 'c', 3, 't', 'A')},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(8)});
    add("HMD", {.name = "hmd FBASC",
                .boxes = {b(0, 1, "Einrichtungs-ID", 'c', 4), b(1, 2, "Kostenstelle", 'c', 10),
                          b(3, 3, "Lastschriftkonto", 'd', 6, 't', 'B')},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(7),
                .documentDigits = DocumentDigits(8)});
    add("DIAMANT", {.name = "Diamant",
                    .boxes = {b(0, 1, "Buchhaltungsmandant", 'd', 5, 'n'),
                              b(1, 3, "Mandantenkürzel", 'c', 3, 't', 'C'), b(2, 2, "Kostenstelle", 'c', 5)},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(8)});
    add("VARIAL",
        {.name = "Varial-ASCII",
         .boxes = {b(0, 1, "Buchhaltungsmandant/Firma", 'd', 3, 'n'), b(1, 2, "Standardkostenstelle", 'c', 5),
                   b(2, 3, "Mahngruppe", 'c', 2, 't', 'D')},
         .keepId = KeepId(false),
         .keepPar = KeepPar(false),
         .debtorDigits = DebtorDigits(7),
         .documentDigits = DocumentDigits(8)});
    add("MICOS", {.name = "MICOSkonzept",
                  .boxes = {b(0, 1, "Firmen-Nr.", 'd', 4, 'n'), b(1, 2, "Standardkostenstelle", 'c', 6),
                            b(2, 3, "Abstimmkreis", 'c', 6)},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(7),
                  .documentDigits = DocumentDigits(8)});
    for (const char *key : {"ASCII", "LEXWARE"})
        add(key, {.name = key,
                  .boxes = {b(0, 1, "Buchhaltungsmandant", 'c', 10),
                            b(1, 2, "Standard-Kostenstelle", 'c', 10, 't', 'E'),
                            b(2, 3, "Kostenstelle Jugendamt", 'c', 10, 't', 'F'),
                            b(3, 12, "Bank-LS-Verrechnungskonto", 'd', 10, 't', 'G')},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(9),
                  .documentDigits = DocumentDigits(8)});
    add("DATEV",
        {.name = "DATEV",
         .boxes = {b(0, 1, "Buchhaltungsmandant", 'c', 5), b(1, 2, "Standard-Kostenstelle", 'c', 8, 't', 'E'),
                   b(2, 3, "Kostenstelle Jugendamt", 'c', 8, 't', 'F'), b(3, 10, "Beraternummer", 'c', 7),
                   b(4, 11, "LS-Verrechnungskonto", 'f', 15, 't', 'G'),
                   b(5, 12, "Nummer der Mandantenbank", 'c', 4, 't', 'H'),
                   b(6, 0, "DebitorenNr-Zusatz", 'f', 5)},
         .keepId = KeepId(false),
         .keepPar = KeepPar(false),
         .debtorDigits = DebtorDigits(9),
         .documentDigits = DocumentDigits(8)});
    add("ADDISON", {.name = "addison",
                    .boxes = {b(0, 1, "Buchhaltungsmandant", 'd', 7, 'n'), b(1, 2, "Kostenstelle", 'c', 5),
                              b(2, 3, "Bankkonto", 'c', 5)},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(8)});
    add("VLKOMM", {.name = "vlKomm",
                   .boxes = {b(0, 1, "Gemeindekennzeichen", 'c', 9), b(1, 2, "Gliederung", 'c', 4),
                             b(2, 3, "Vorhaben", 'c', 3), b(3, 4, "Standard-Kostenstelle", 'c', 3, 't', 'E'),
                             b(4, 5, "Kostenstelle Jugendamt", 'c', 10, 't', 'F')},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(0),
                   .documentDigits = DocumentDigits(0)});
    add("ALLFOR1", {.name = "All for One",
                    .boxes = {b(0, 1, "Buchhaltungsmandant", 'c', 2), b(1, 2, "Geschäftsbereich", 'c', 10),
                              b(2, 3, "Kostenstelle", 'c', 7, 't', 'E'),
                              b(3, 12, "Bank-LS-Verrechnungskonto", 'd', 10, 't', 'G')},
                    .keepId = KeepId(false),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(10),
                    .documentDigits = DocumentDigits(8)});
    add("KORVA",
        {.name = "KORVA",
         .boxes = {b(0, 1, "Kundennummer", 'd', 6, 'n'), b(1, 2, "Kostenstelle Jugendamt", 'c', 4, 't', 'F'),
                   b(2, 3, "Einrichtungs-Nr", 'd', 2, 'n', 'I')},
         .keepId = KeepId(false),
         .keepPar = KeepPar(false),
         .debtorDigits = DebtorDigits(0),
         .documentDigits = DocumentDigits(0)});
    add("ABDATA",
        {.name = "ab-data",
         .boxes = {b(0, 1, "Mandantennummer", 'c', 3, '3', 'J'), b(1, 2, "Einnahmeart", 'c', 4, 't', 'K'),
                   b(2, 3, "Anwender-Nr", 'c', 2, 't', 'L')},
         .keepId = KeepId(false),
         .keepPar = KeepPar(false),
         .debtorDigits = DebtorDigits(0),
         .documentDigits = DocumentDigits(0)});
    add("CIPKOM", {.name = "CIPKOM",
                   .boxes = {b(0, 1, "Kundennummer", 'd', 2, 'p', 'M'),
                             b(1, 2, "Kostenstelle Jugendamt", 'd', 3, 'n', 'F')},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(0),
                   .documentDigits = DocumentDigits(0)});
    add("NEWSYSTEM", {.name = "INFOMA newsystem Kassenschnittstelle",
                      .boxes = {b(0, 1, "Gemeindenummer", 'd', 2, 'p', 'N'),
                                b(1, 2, "Kostenstelle Jugendamt", 'd', 4, 'n', 'F')},
                      .keepId = KeepId(false),
                      .keepPar = KeepPar(false),
                      .debtorDigits = DebtorDigits(8),
                      .documentDigits = DocumentDigits(0)});
    add("NEWSYSTEMBS", {.name = "INFOMA newsystem Buchungsschnittstelle",
                        .boxes = {b(0, 1, "Gemeindenummer", 'f', 0, 't', 'O'),
                                  b(1, 2, "Standard-Kostenstelle", 'd', 8, 'n', 'P'),
                                  b(2, 3, "Standard-Kostenträger", 'd', 8, 'n', 'Q')},
                        .keepId = KeepId(false),
                        .keepPar = KeepPar(false),
                        .debtorDigits = DebtorDigits(8),
                        .documentDigits = DocumentDigits(0)});
    add("CITYNT", {.name = "cityNT",
                   .boxes = {b(0, 1, "Gemeindenummer", 'd', 2, 'p'), b(1, 2, "Satzartnummer", 'd', 2, 'n'),
                             b(2, 3, "UEBSOL-Nummer", 'd', 2, 'n')},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(-1),
                   .documentDigits = DocumentDigits(0)});
    add("HKR", {.name = "HKR",
                .boxes = {b(0, 1, "Kundennummer", 'd', 10, 'n'), b(1, 2, "Datenverwaltungs-OE", 'd', 6, 'p'),
                          b(2, 3, "DFÜ-Kosten-OE", 'd', 6, 'p'), b(3, 4, "Anwahl-Terminal-Nr", 'd', 6, 'p')},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(0),
                .documentDigits = DocumentDigits(0)});
    add("HHHKR", {.name = "H&H HKR",
                  .boxes = {b(0, 1, "Gemeinde/Mandantennr.", 'd', 2, 'n')},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(true),
                  .debtorDigits = DebtorDigits(0),
                  .documentDigits = DocumentDigits(0)});
    for (const auto &[key, name] : {std::pair{"ENTIRE", "Entire"}, std::pair{"WILKENP5", "WILKEN P/5"}})
        add(key, {.name = name,
                  .boxes = {b(0, 1, "Buchhaltungsmandant", 'c', 3), b(1, 2, "Kostenstelle", 'c', 7),
                            b(2, 10, "Zahlungsbedingung", 'c', 3), b(3, 11, "Mahnstrategie", 'c', 2),
                            b(4, 12, "Kontengruppe", 'd', 2)},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(8),
                  .documentDigits = DocumentDigits(8)});
    add("TL1", {.name = "tl1 KRediT",
                .boxes = {b(0, 1, "Buchhaltungsmandant", 'd', 2), b(1, 2, "Kostenstelle", 'c', 4)},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(8),
                .documentDigits = DocumentDigits(8)});
    add("SIMBA", {.name = "Simba",
                  .boxes = {b(0, 1, "Buchhaltungsmandant", 'd', 5, 't', 'R'),
                            b(1, 2, "Standard-Kostenstelle", 'd', 10, 't', 'E'),
                            b(2, 3, "Kostenstelle Jugendamt", 'd', 10, 't', 'F'),
                            b(3, 12, "Bank-LS-Verrechnungskonto", 'd', 10, 't', 'G'),
                            b(4, 10, "Kostenträger", 'd', 10, 't', 'S')},
                  .keepId = KeepId(false),
                  .keepPar = KeepPar(false),
                  .debtorDigits = DebtorDigits(9),
                  .documentDigits = DocumentDigits(9)});
    add("GETECO", {.name = "GETECO contura",
                   .boxes = {b(0, 1, "Teilnehmernummer", 'd', 6, 't', 'T'),
                             b(1, 2, "Buchhaltungsnummer", 'd', 3, 't', 'U'),
                             b(3, 3, "Lastschriftkonto", 'd', 6, 't', 'V')},
                   .keepId = KeepId(false),
                   .keepPar = KeepPar(false),
                   .debtorDigits = DebtorDigits(6),
                   .documentDigits = DocumentDigits(8)});
    add("SAPPSCD", {.name = "SAP-PSCD",
                    .boxes = {b(1, 2, "Standard-Kostenstelle", 'c', 10, 't', 'E'),
                              b(2, 1, "Gegenstandsart", 'c', 4, 't', 'W')},
                    .keepId = KeepId(true),
                    .keepPar = KeepPar(false),
                    .debtorDigits = DebtorDigits(7),
                    .documentDigits = DocumentDigits(0)});
    add("VIAS",
        {.name = "VIA-S Finanzbuchhaltung",
         .boxes = {b(0, 1, "Anwendernummer", 'c', 7), b(1, 3, "Kostenstelle", 'c', 8),
                   b(2, 2, "Buchhaltungsmandant", 'c', 3), b(3, 10, "Abrechnungsbereich", 'c', 4),
                   b(4, 11, "Kontengruppe", 'c', 2), b(5, 12, "Bank-LS-Verrechnungskonto", 'c', 6, 't', 'G')},
         .keepId = KeepId(false),
         .keepPar = KeepPar(false),
         .debtorDigits = DebtorDigits(7),
         .documentDigits = DocumentDigits(8)});
    add("IHV", {.name = "IHV",
                .boxes = {b(0, 1, "Anordnungsstelle", 'd', 7), b(1, 2, "Unternummer", 'd', 7, 't', 'X'),
                          b(2, 3, "Budget-Nummer", 'd', 10, 't', 'Y')},
                .keepId = KeepId(false),
                .keepPar = KeepPar(false),
                .debtorDigits = DebtorDigits(9),
                .documentDigits = DocumentDigits(8)});
    add("LOGA", {.name = "LOGA Lohnabrechnung",
                 .boxes = {b(1, 1, "LOGA-Mandant(en)", 'f', 15),
                           b(2, 2, "Abrechnungskreise", 'f', 35, 't', 'Z'), b(3, 3, "Lohnart", 'c', 4)},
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
