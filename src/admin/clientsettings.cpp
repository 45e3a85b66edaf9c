#include "admin/clientsettings.h"

#include "data/connection.h"
#include "data/likepattern.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "util/params.h"
#include "util/strings.h"

#include <algorithm>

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

// A box in the short form of the table below: "target box rule len kind hint".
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

const QList<ExportProcedure> &procedures()
{
    static const QList<ExportProcedure> all = [] {
        QList<ExportProcedure> p;
        p.append({"SAGE",
                  "SAGE-ZPM",
                  {b(0, 1, "Buchhaltungsmandant", 'd', 2, 'n'), b(1, 10, "Kundengruppe", 'c', 12),
                   b(2, 11, "OP-Nr-Kennzeichen", 'c', 10), b(3, 12, "Beleg-Nr-Schlüssel", 'd', 1)},
                  false,
                  false,
                  5,
                  0});
        p.append({"SAGENCL",
                  "SAGE New Classic",
                  {b(0, 1, "Buchungskreis", 'c', 2), b(1, 2, "Kostenstelle", 'c', 10),
                   b(2, 3, "Mandantenkürzel", 'c', 3, 't', 'A')},
                  false,
                  false,
                  7,
                  8});
        p.append({"HMD",
                  "hmd FBASC",
                  {b(0, 1, "Einrichtungs-ID", 'c', 4), b(1, 2, "Kostenstelle", 'c', 10),
                   b(3, 3, "Lastschriftkonto", 'd', 6, 't', 'B')},
                  false,
                  false,
                  7,
                  8});
        p.append({"DIAMANT",
                  "Diamant",
                  {b(0, 1, "Buchhaltungsmandant", 'd', 5, 'n'), b(1, 3, "Mandantenkürzel", 'c', 3, 't', 'C'),
                   b(2, 2, "Kostenstelle", 'c', 5)},
                  false,
                  false,
                  7,
                  8});
        p.append({"VARIAL",
                  "Varial-ASCII",
                  {b(0, 1, "Buchhaltungsmandant/Firma", 'd', 3, 'n'), b(1, 2, "Standardkostenstelle", 'c', 5),
                   b(2, 3, "Mahngruppe", 'c', 2, 't', 'D')},
                  false,
                  false,
                  7,
                  8});
        p.append({"MICOS",
                  "MICOSkonzept",
                  {b(0, 1, "Firmen-Nr.", 'd', 4, 'n'), b(1, 2, "Standardkostenstelle", 'c', 6),
                   b(2, 3, "Abstimmkreis", 'c', 6)},
                  false,
                  false,
                  7,
                  8});
        for (const char *key : {"ASCII", "LEXWARE"})
            p.append({key,
                      key,
                      {b(0, 1, "Buchhaltungsmandant", 'c', 10),
                       b(1, 2, "Standard-Kostenstelle", 'c', 10, 't', 'E'),
                       b(2, 3, "Kostenstelle Jugendamt", 'c', 10, 't', 'F'),
                       b(3, 12, "Bank-LS-Verrechnungskonto", 'd', 10, 't', 'G')},
                      false,
                      false,
                      9,
                      8});
        p.append(
            {"DATEV",
             "DATEV",
             {b(0, 1, "Buchhaltungsmandant", 'c', 5), b(1, 2, "Standard-Kostenstelle", 'c', 8, 't', 'E'),
              b(2, 3, "Kostenstelle Jugendamt", 'c', 8, 't', 'F'), b(3, 10, "Beraternummer", 'c', 7),
              b(4, 11, "LS-Verrechnungskonto", 'f', 15, 't', 'G'),
              b(5, 12, "Nummer der Mandantenbank", 'c', 4, 't', 'H'), b(6, 0, "DebitorenNr-Zusatz", 'f', 5)},
             false,
             false,
             9,
             8});
        p.append({"ADDISON",
                  "addison",
                  {b(0, 1, "Buchhaltungsmandant", 'd', 7, 'n'), b(1, 2, "Kostenstelle", 'c', 5),
                   b(2, 3, "Bankkonto", 'c', 5)},
                  false,
                  false,
                  7,
                  8});
        p.append({"VLKOMM",
                  "vlKomm",
                  {b(0, 1, "Gemeindekennzeichen", 'c', 9), b(1, 2, "Gliederung", 'c', 4),
                   b(2, 3, "Vorhaben", 'c', 3), b(3, 4, "Standard-Kostenstelle", 'c', 3, 't', 'E'),
                   b(4, 5, "Kostenstelle Jugendamt", 'c', 10, 't', 'F')},
                  false,
                  false,
                  0,
                  0});
        p.append({"ALLFOR1",
                  "All for One",
                  {b(0, 1, "Buchhaltungsmandant", 'c', 2), b(1, 2, "Geschäftsbereich", 'c', 10),
                   b(2, 3, "Kostenstelle", 'c', 7, 't', 'E'),
                   b(3, 12, "Bank-LS-Verrechnungskonto", 'd', 10, 't', 'G')},
                  false,
                  false,
                  10,
                  8});
        p.append({"KORVA",
                  "KORVA",
                  {b(0, 1, "Kundennummer", 'd', 6, 'n'), b(1, 2, "Kostenstelle Jugendamt", 'c', 4, 't', 'F'),
                   b(2, 3, "Einrichtungs-Nr", 'd', 2, 'n', 'I')},
                  false,
                  false,
                  0,
                  0});
        p.append({"ABDATA",
                  "ab-data",
                  {b(0, 1, "Mandantennummer", 'c', 3, '3', 'J'), b(1, 2, "Einnahmeart", 'c', 4, 't', 'K'),
                   b(2, 3, "Anwender-Nr", 'c', 2, 't', 'L')},
                  false,
                  false,
                  0,
                  0});
        p.append(
            {"CIPKOM",
             "CIPKOM",
             {b(0, 1, "Kundennummer", 'd', 2, 'p', 'M'), b(1, 2, "Kostenstelle Jugendamt", 'd', 3, 'n', 'F')},
             false,
             false,
             0,
             0});
        p.append({"NEWSYSTEM",
                  "INFOMA newsystem Kassenschnittstelle",
                  {b(0, 1, "Gemeindenummer", 'd', 2, 'p', 'N'),
                   b(1, 2, "Kostenstelle Jugendamt", 'd', 4, 'n', 'F')},
                  false,
                  false,
                  8,
                  0});
        p.append(
            {"NEWSYSTEMBS",
             "INFOMA newsystem Buchungsschnittstelle",
             {b(0, 1, "Gemeindenummer", 'f', 0, 't', 'O'), b(1, 2, "Standard-Kostenstelle", 'd', 8, 'n', 'P'),
              b(2, 3, "Standard-Kostenträger", 'd', 8, 'n', 'Q')},
             false,
             false,
             8,
             0});
        p.append({"CITYNT",
                  "cityNT",
                  {b(0, 1, "Gemeindenummer", 'd', 2, 'p'), b(1, 2, "Satzartnummer", 'd', 2, 'n'),
                   b(2, 3, "UEBSOL-Nummer", 'd', 2, 'n')},
                  false,
                  false,
                  -1,
                  0});
        p.append({"HKR",
                  "HKR",
                  {b(0, 1, "Kundennummer", 'd', 10, 'n'), b(1, 2, "Datenverwaltungs-OE", 'd', 6, 'p'),
                   b(2, 3, "DFÜ-Kosten-OE", 'd', 6, 'p'), b(3, 4, "Anwahl-Terminal-Nr", 'd', 6, 'p')},
                  false,
                  false,
                  0,
                  0});
        p.append({"HHHKR", "H&H HKR", {b(0, 1, "Gemeinde/Mandantennr.", 'd', 2, 'n')}, false, true, 0, 0});
        for (const auto &[key, name] : {std::pair{"ENTIRE", "Entire"}, std::pair{"WILKENP5", "WILKEN P/5"}})
            p.append({key,
                      name,
                      {b(0, 1, "Buchhaltungsmandant", 'c', 3), b(1, 2, "Kostenstelle", 'c', 7),
                       b(2, 10, "Zahlungsbedingung", 'c', 3), b(3, 11, "Mahnstrategie", 'c', 2),
                       b(4, 12, "Kontengruppe", 'd', 2)},
                      false,
                      false,
                      8,
                      8});
        p.append({"TL1",
                  "tl1 KRediT",
                  {b(0, 1, "Buchhaltungsmandant", 'd', 2), b(1, 2, "Kostenstelle", 'c', 4)},
                  false,
                  false,
                  8,
                  8});
        p.append({"SIMBA",
                  "Simba",
                  {b(0, 1, "Buchhaltungsmandant", 'd', 5, 't', 'R'),
                   b(1, 2, "Standard-Kostenstelle", 'd', 10, 't', 'E'),
                   b(2, 3, "Kostenstelle Jugendamt", 'd', 10, 't', 'F'),
                   b(3, 12, "Bank-LS-Verrechnungskonto", 'd', 10, 't', 'G'),
                   b(4, 10, "Kostenträger", 'd', 10, 't', 'S')},
                  false,
                  false,
                  9,
                  9});
        p.append(
            {"GETECO",
             "GETECO contura",
             {b(0, 1, "Teilnehmernummer", 'd', 6, 't', 'T'), b(1, 2, "Buchhaltungsnummer", 'd', 3, 't', 'U'),
              b(3, 3, "Lastschriftkonto", 'd', 6, 't', 'V')},
             false,
             false,
             6,
             8});
        p.append({"SAPPSCD",
                  "SAP-PSCD",
                  {b(1, 2, "Standard-Kostenstelle", 'c', 10, 't', 'E'),
                   b(2, 1, "Gegenstandsart", 'c', 4, 't', 'W')},
                  true,
                  false,
                  7,
                  0});
        p.append({"VIAS",
                  "VIA-S Finanzbuchhaltung",
                  {b(0, 1, "Anwendernummer", 'c', 7), b(1, 3, "Kostenstelle", 'c', 8),
                   b(2, 2, "Buchhaltungsmandant", 'c', 3), b(3, 10, "Abrechnungsbereich", 'c', 4),
                   b(4, 11, "Kontengruppe", 'c', 2), b(5, 12, "Bank-LS-Verrechnungskonto", 'c', 6, 't', 'G')},
                  false,
                  false,
                  7,
                  8});
        p.append({"IHV",
                  "IHV",
                  {b(0, 1, "Anordnungsstelle", 'd', 7), b(1, 2, "Unternummer", 'd', 7, 't', 'X'),
                   b(2, 3, "Budget-Nummer", 'd', 10, 't', 'Y')},
                  false,
                  false,
                  9,
                  8});
        p.append({"LOGA",
                  "LOGA Lohnabrechnung",
                  {b(1, 1, "LOGA-Mandant(en)", 'f', 15), b(2, 2, "Abrechnungskreise", 'f', 35, 't', 'Z'),
                   b(3, 3, "Lohnart", 'c', 4)},
                  true,
                  false,
                  0,
                  0});
        return p;
    }();
    return all;
}

// The numeric value at the start of a text, as the whole number the boxes show.
qint64 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return t.left(n).toLongLong();
}

QString digitsOnly(const QString &text)
{
    QString out;
    for (const QChar ch : text)
        if (ch.isDigit())
            out += ch;
    return out;
}

QString shown(const ExportBox &box, const QString &stored)
{
    if (box.kind == u'n' || box.kind == u'p')
        return QString::number(leadingNumber(stored));
    return stored.trimmed();
}

QString stored(const ExportBox &box, const QString &text)
{
    switch (box.kind.unicode()) {
    case 'n':
        return QString::number(leadingNumber(text));
    case 'p':
        return QString::number(leadingNumber(text)).rightJustified(box.len, u'0');
    case '3':
        return digitsOnly(text).rightJustified(3, u'0');
    default:
        return text.trimmed();
    }
}

} // namespace

QStringList exportProcedureKeys()
{
    QStringList keys;
    for (const ExportProcedure &p : procedures())
        keys << p.key;
    return keys;
}

std::optional<ExportProcedure> exportProcedure(const QString &keyIn, const QString &subversion,
                                               bool debitorSuffix, int varialDebtorDigits)
{
    const QString key = keyIn.trimmed().toUpper();
    const auto it = std::find_if(procedures().begin(), procedures().end(),
                                 [&](const ExportProcedure &p) { return p.key == key; });
    if (it == procedures().end())
        return std::nullopt;
    ExportProcedure p = *it;
    const QString sub = subversion.trimmed().toUpper();
    if (key == u"SAGE" && sub == u"VKHOBB") {
        p.name = QStringLiteral("SAGE-VKH");
        p.boxes[0].len = 3;
        p.debtorDigits = 8;
    }
    if (key == u"VARIAL" && varialDebtorDigits == 8)
        p.debtorDigits = 8;
    if (key == u"DATEV" && !debitorSuffix)
        p.boxes.removeIf([](const ExportBox &e) { return e.box == 0; });
    return p;
}

QMap<int, QString> readExportBoxes(const ExportProcedure &p, const QString &extmanid,
                                   const QString &extmanpar)
{
    QMap<int, QString> out;
    for (const ExportBox &box : p.boxes)
        out.insert(
            box.box,
            shown(box, box.target == 0 ? extmanid : GetParam(extmanpar, box.target, QStringLiteral(";"))));
    return out;
}

QPair<QString, QString> storeExportBoxes(const ExportProcedure &p, const QMap<int, QString> &boxes,
                                         const QString &extmanid, const QString &extmanpar)
{
    QString id = extmanid;
    QStringList positions;
    for (const ExportBox &box : p.boxes) {
        const QString value = stored(box, boxes.value(box.box));
        if (box.target == 0) {
            if (!p.keepId)
                id = value;
            continue;
        }
        while (positions.size() < box.target)
            positions << QString();
        positions[box.target - 1] = value;
    }
    // The DATEV suffix is written also while its box is hidden (then empty).
    if (p.key == u"DATEV" &&
        std::none_of(p.boxes.begin(), p.boxes.end(), [](const ExportBox &e) { return e.box == 0; }))
        while (positions.size() < 6)
            positions << QString();
    return {id, p.keepPar ? extmanpar : positions.join(u';')};
}

// ---------------------------------------------------------------- number ranges

namespace {

const QString kDef = QStringLiteral("DEF");
const QString kBeitrag = QStringLiteral("BEITRAG");

qint64 rangeItem(const QString &range, int n)
{
    return leadingNumber(GetParam(range, n, QStringLiteral(";")));
}

QString rangeText(qint64 first, qint64 last)
{
    return QString::number(first) + u';' + QString::number(last);
}

struct Keys
{
    // Per client: definitions of the client; else the system's REG entries.
    bool perClient;
    QString group;
    QString range;
    QString counter;
};

Keys debtorKeys(const NumberRangeModes &m)
{
    return {!m.debtorGlobal, QStringLiteral("DEBITORNR"), QStringLiteral("FIBU-DEBNR-VONBIS"),
            QStringLiteral("FIBU-DEBNR-LFD")};
}

Keys documentKeys(const NumberRangeModes &m)
{
    const QString year = m.documentPerYear ? QString::number(m.year).rightJustified(4, u'0') : QString();
    if (m.documentPerClient)
        return {true, QStringLiteral("BELEGNR"), QStringLiteral("FIBU-BELNR-VONBIS"),
                QStringLiteral("FIBU-BELNR-LFD") + year};
    return {false, QStringLiteral("BELEGNR"), QStringLiteral("FIBU-BNR-VONBIS"),
            QStringLiteral("FIBU-BNR-LFD") + year};
}

QString readKey(const Keys &k, const QString &name, qint64 mannr)
{
    if (k.perClient)
        return GetManDef(name, kDef, true, mannr);
    xregistry reg;
    return reg.getsysdef(kBeitrag, k.group, name);
}

void writeKey(const Keys &k, const QString &name, const QString &value, qint64 mannr)
{
    if (k.perClient) {
        setManDef(name, kDef, value, true, mannr);
        return;
    }
    xregistry reg;
    reg.setsysdef(kBeitrag, k.group, name, value);
}

} // namespace

NumberRanges readNumberRanges(qint64 mannr, const NumberRangeModes &modes)
{
    NumberRanges r;
    const Keys deb = debtorKeys(modes);
    const QString debRange = readKey(deb, deb.range, mannr);
    r.debFirst = rangeItem(debRange, 1);
    r.debLast = rangeItem(debRange, 2);
    r.debNext = std::max(leadingNumber(readKey(deb, deb.counter, mannr)), r.debFirst);
    const Keys bel = documentKeys(modes);
    const QString belRange = readKey(bel, bel.range, mannr);
    r.belFirst = rangeItem(belRange, 1);
    r.belLast = rangeItem(belRange, 2);
    r.belNext = leadingNumber(readKey(bel, bel.counter, mannr));
    return r;
}

void storeNumberRanges(qint64 mannr, const NumberRangeModes &modes, const NumberRanges &r,
                       qint64 shownDebNext)
{
    const Keys deb = debtorKeys(modes);
    writeKey(deb, deb.range, rangeText(r.debFirst, r.debLast), mannr);
    const qint64 next = r.debNext == 0 ? shownDebNext : r.debNext;
    if (next >= r.debFirst)
        writeKey(deb, deb.counter, QString::number(next), mannr);
    const Keys bel = documentKeys(modes);
    writeKey(bel, bel.range, rangeText(r.belFirst, r.belLast), mannr);
    writeKey(bel, bel.counter, QString::number(r.belNext), mannr);
}

// ---------------------------------------------------------------- regions and clients

QList<QPair<QString, QString>> regionVersions()
{
    return {{QStringLiteral("Diözese Tornhal"), QStringLiteral("T")},
            {QStringLiteral("Diözese Kessrin"), QStringLiteral("K")},
            {QStringLiteral("Diözese Dolvenau"), QStringLiteral("D")},
            {QStringLiteral("Diözese Harlenz"), QStringLiteral("H")},
            {QStringLiteral("Diözese Grevlin"), QStringLiteral("G")},
            {QStringLiteral("Diözese Lomwitz"), QStringLiteral("L")},
            {QStringLiteral("Diözese Fennbrück"), QStringLiteral("F")},
            {QStringLiteral("CV Jorvel"), QStringLiteral("J")},
            {QStringLiteral("Sonstige (kommunal, ohne Diözese)"), QStringLiteral("S")}};
}

QList<ClientChoice> clientChoices(qint64 group, ClientTab tab, const QString &searchIn, const QString &sort,
                                  bool readOnlyUser, const QDate &today)
{
    QList<ClientChoice> out;
    Connection *sc = systemConnection();
    if (!sc)
        return out;
    Connection &c = *sc;
    QString sql =
        QStringLiteral("SELECT m.mannr, m.einrichtng, m.ort, m.id, m.zenthide, m.betriebvon, m.betriebbis "
                       "FROM ") +
        systemTable(QStringLiteral("sysman")) +
        QStringLiteral(" m WHERE trim(coalesce(m.status, '')) = '' AND "
                       "coalesce(m.parentnr, 0) = 0");
    Params params;
    if (group > 0) {
        sql += QStringLiteral(" AND m.mannr IN (SELECT mannr FROM ") + systemTable(QStringLiteral("sysmgm")) +
               QStringLiteral(" WHERE mangrpnr = ?)");
        params << Value(group);
    }
    const QString search = searchIn.trimmed();
    if (search.size() >= 2) {
        const QString dialect = c.dialect();
        QStringList any;
        for (const char *field : {"m.einrichtng", "m.ort", "m.id"}) {
            any << QStringLiteral("upper(%1) LIKE upper(?)").arg(QString::fromLatin1(field)) +
                       likeEscapeClause();
            params << Value(containsPattern(search, dialect));
        }
        sql += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + u')';
    }
    const QString mode = sort.trimmed().toUpper();
    if (mode == u"ID")
        sql += QStringLiteral(" ORDER BY m.id, m.einrichtng");
    else if (mode == u"ORT")
        sql += QStringLiteral(" ORDER BY m.ort, m.einrichtng");
    else
        sql += QStringLiteral(" ORDER BY m.einrichtng");
    QueryResult r;
    if (!c.query(sql, params, r))
        return out;
    for (int i = 0; i < r.size(); ++i) {
        if (readOnlyUser && r.value(i, QStringLiteral("zenthide")).toBool())
            continue;
        const QDate from = r.value(i, QStringLiteral("betriebvon")).toDate();
        const QDate to = r.value(i, QStringLiteral("betriebbis")).toDate();
        bool in = false;
        switch (tab) {
        case ClientTab::Active:
            in = (!from.isValid() || from <= today) && (!to.isValid() || to >= today);
            break;
        case ClientTab::Planned:
            in = from.isValid() && from > today;
            break;
        case ClientTab::Closed:
            in = to.isValid() && to < today;
            break;
        }
        if (!in)
            continue;
        out.append({r.value(i, QStringLiteral("mannr")).toInt(),
                    r.value(i, QStringLiteral("einrichtng")).toString().trimmed(),
                    r.value(i, QStringLiteral("ort")).toString().trimmed(),
                    r.value(i, QStringLiteral("id")).toString().trimmed()});
    }
    return out;
}

} // namespace kita
