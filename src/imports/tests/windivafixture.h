#pragma once

// WinDIVA's exports as a facility hands them over, written from their field lists: the
// children export (one row per child and month, columns by name and by number), the
// staff export and the fee-type configuration of the facilities.

#include "imports/tests/childtemplate.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace kita::test::windiva {

// A wide sheet whose header names some columns and leaves the numbered ones unnamed.
class Sheet
{
public:
    // names go into the free columns from the first on, the columns in used stay free
    // for values by number.
    Sheet(int width, const QList<int> &used, const QStringList &names) : m_header(width)
    {
        int c = 1;
        for (const QString &n : names) {
            while (used.contains(c))
                ++c;
            m_header[c - 1] = n;
            m_at.insert(n.toUpper(), c);
            ++c;
        }
        for (int i = 0; i < width; ++i)
            if (m_header[i].isEmpty())
                m_header[i] = QStringLiteral("SPALTE_%1").arg(i + 1);
    }
    // A row from values by column name and by column number.
    void row(const QMap<QString, QString> &byName, const QMap<int, QString> &byNumber)
    {
        QStringList r(m_header.size());
        for (auto it = byName.begin(); it != byName.end(); ++it)
            r[m_at.value(it.key().toUpper()) - 1] = it.value();
        for (auto it = byNumber.begin(); it != byNumber.end(); ++it)
            r[it.key() - 1] = it.value();
        m_rows << r;
    }
    void write(const QString &file) const
    {
        QList<QStringList> all{m_header};
        all << m_rows;
        writeSheet(file, all);
    }

private:
    QStringList m_header;
    QHash<QString, int> m_at;
    QList<QStringList> m_rows;
};

inline QList<int> childrenNumbered()
{
    QList<int> used{1,   2,   10,  11,  12,  13,  14,  15,  19,  20,  21,  22,  23,  83,
                    84,  85,  86,  87,  89,  97,  98,  101, 123, 124, 125, 126, 127, 128,
                    131, 134, 141, 142, 143, 145, 148, 149, 153, 316, 317, 318};
    for (int c = 159; c <= 164; ++c)
        used << c;
    for (int c = 175; c <= 202; ++c)
        used << c;
    for (int c = 222; c <= 253; ++c)
        used << c;
    return used;
}

inline QStringList childrenNames()
{
    QStringList n{"EINRICHTUNG_NUMMER",  "EINRICHTUNG_NAME1",  "EINRICHTUNG_NAME2",      "KIND_NAME",
                  "KIND_BELEGUNG",       "BETREUUNGSZEIT_LFD", "Betreuungszeit_Text",    "BEITRAGSGRUPPE_LFD",
                  "GRUNDBEITRAG_Betrag", "Spielgeld_Betrag",   "Essen monatlich_Betrag", "Summe_Kostenarten",
                  "ESSEN_TAGE"};
    for (const char *p : {"BEITRAGSZAHLER", "MITHAFTER"})
        for (const char *s :
             {"_ANREDE", "_TITEL", "_NAME1", "_NAME2", "_STRASSE", "_LK", "_PLZORT", "_ORT", "_ORTSTEIL",
              "_FAMILIENSTAND", "_GEBDATUM", "_RELIGION", "_NATIONALIÄT", "_PERSONENROLLE"})
            n << QString::fromLatin1(p) + QString::fromUtf8(s);
    for (const char *s : {"IBAN", "BIC", "BLZ", "KONTONR", "BANKNAME", "KONTOINHABER", "MANDATSREFERENZ",
                          "MANDATSUNTERSCHRIFT"})
        n << QStringLiteral("BEITRAGSZAHLER_") + QLatin1String(s);
    for (int i = 1; i <= 3; ++i)
        n << QStringLiteral("Haushalt_TEL%1_ART").arg(i) << QStringLiteral("Haushalt_TEL%1_TEXT").arg(i);
    return n;
}

// One month of a child of the facility "Kita Sonnenschein" (number 0815) in September
// 2025 plus month months: Max Huber born 2021, group Bären, category 5, paid by his
// mother Maria Huber (Commerzbank account, mandate HUB-1) with his father as co-liable
// person; the agreement runs from September 2025 to August 2026: the standard fee of
// group 3 (150.00), play money 5.00, meals 62.50, WinDIVA's total 217.50.
struct ChildMonth
{
    QMap<QString, QString> byName;
    QMap<int, QString> byNumber;
};

inline ChildMonth maxHuber(int month)
{
    const QDate d = QDate(2025, 9, 1).addMonths(month);
    ChildMonth r;
    r.byName = {{"EINRICHTUNG_NUMMER", "0815"},
                {"EINRICHTUNG_NAME1", "Kita Sonnenschein"},
                {"KIND_NAME", "Huber"},
                {"KIND_BELEGUNG", "Regelkind"},
                {"BETREUUNGSZEIT_LFD", "5"},
                {"Betreuungszeit_Text", "5-6 Std."},
                {"BEITRAGSGRUPPE_LFD", "3"},
                {"GRUNDBEITRAG_Betrag", "150,00"},
                {"Spielgeld_Betrag", "5,00"},
                {"Essen monatlich_Betrag", "62,50"},
                {"ESSEN_TAGE", "5"},
                {"Summe_Kostenarten", "217,50"},
                {"BEITRAGSZAHLER_ANREDE", "Frau"},
                {"BEITRAGSZAHLER_NAME1", "Huber"},
                {"BEITRAGSZAHLER_NAME2", "Maria"},
                {"BEITRAGSZAHLER_STRASSE", "Gartenweg 3"},
                {"BEITRAGSZAHLER_PLZORT", "86150"},
                {"BEITRAGSZAHLER_ORT", "Augsburg"},
                {"BEITRAGSZAHLER_IBAN", "DE89 3704 0044 0532 0130 00"},
                {"BEITRAGSZAHLER_KONTOINHABER", "Maria Huber"},
                {"BEITRAGSZAHLER_MANDATSREFERENZ", "HUB-1"},
                {"BEITRAGSZAHLER_MANDATSUNTERSCHRIFT", "15.08.2025"},
                {"MITHAFTER_ANREDE", "Herr"},
                {"MITHAFTER_NAME1", "Huber"},
                {"MITHAFTER_NAME2", "Josef"},
                {"MITHAFTER_STRASSE", "Gartenweg 3"},
                {"MITHAFTER_PLZORT", "86150"},
                {"MITHAFTER_ORT", "Augsburg"},
                {"Haushalt_TEL1_ART", "Privat"},
                {"Haushalt_TEL1_TEXT", "0821 12345"},
                {"Haushalt_TEL2_ART", "Handy Mutter"},
                {"Haushalt_TEL2_TEXT", "0170 1111"},
                {"Haushalt_TEL3_ART", "E-Mail"},
                {"Haushalt_TEL3_TEXT", "maria@huber.de"}};
    r.byNumber = {{1, QString::number(d.month())},
                  {2, QString::number(d.year())},
                  {123, "Huber"},
                  {124, "Max"},
                  {125, "Gartenweg 3"},
                  {126, "86150"},
                  {128, "Augsburg"},
                  {134, "12.03.2021"},
                  {142, "01.09.2025"},
                  {143, "31.08.2026"},
                  {145, "D-4711"},
                  {148, "01.09.2025"},
                  {153, "Bären"},
                  {163, "männlich"},
                  {185, "Ja"},
                  {189, "Ja"},
                  {194, "Huber"},
                  {195, "Oma"},
                  {196, "0821 999"},
                  // The client's own data.
                  {84, "Kita Sonnenschein"},
                  {86, "Sonnenweg 1"},
                  {87, "86150"},
                  {89, "Augsburg"},
                  {97, "Sonne"},
                  {98, "Susi"},
                  {316, "DE98 ZZZ0 9999 9999 99"},
                  {317, "DE89 3704 0044 0532 0130 00"}};
    return r;
}

// The children export of the months.
inline void writeChildren(const QString &file, const QList<ChildMonth> &rows)
{
    Sheet s(320, childrenNumbered(), childrenNames());
    for (const ChildMonth &r : rows)
        s.row(r.byName, r.byNumber);
    s.write(file);
}

// The fee types of "Kita Sonnenschein": the settings row (meal column, key column of the
// standard fee, its stem), the care fee of group 3 by booked hours (150.00 at 5 to 6
// hours), the subsidy, play money and the meals of 62.50 a month.
inline void writeFeeTypes(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(
        "Einrichtung;Modus;Key;KeyField;ArtField;BetragField;Beitragsart;ZKField;Ersetzt;ID;Typ;Bereich;KST;"
        "Betrag;1-2Std;2-3Std;3-4Std;4-5Std;5-6Std;6-7Std;7-8Std;8-9Std;9-10Std;10-11Std\n"
        "Kita Sonnenschein;H;ESSEN_TAGE;BEITRAGSGRUPPE;;;GRUNDBEITRAG;;;;;;;;;;;;;;;;;\n"
        "Kita Sonnenschein;Z;GB3;;;;Betreuungsgebühr;;;BG3;GB;B;100;0,00;"
        "90,00;100,00;110,00;130,00;150,00;170,00;190,00;210,00;230,00;250,00\n"
        "Kita Sonnenschein;V;;;;;Beitragszuschuss;;;BZ;BZ;B;100;0,00;;;;;;;;;;\n"
        "Kita Sonnenschein;F;;;;;Spielgeld;;;SG;SO;S;100;5,00;;;;;;;;;;\n"
        "Kita Sonnenschein;V;ME62;;;;Essen;;;ES;ES;V;200;0,00;;;;;;;;;;\n"
        "Kita Regenbogen;F;;;;;Spielgeld;;;SG;SO;S;100;7,00;;;;;;;;;;\n");
}

inline QList<int> staffNumbered()
{
    return {26, 28, 29, 33, 34, 35, 37, 39, 41, 42, 43, 44, 46,
            58, 59, 64, 68, 72, 74, 75, 76, 77, 78, 79, 80};
}

inline QStringList staffNames()
{
    QStringList n{"ARBEITSVERTRAG_EINRICHTUNG", "PERSON_NAME1", "PERSON_NAME2", "PERSON_GEBURTSNAME"};
    for (int i = 1; i <= 3; ++i)
        n << QStringLiteral("PERSON_TEL%1_ART").arg(i) << QStringLiteral("PERSON_TEL%1_TEXT").arg(i);
    return n;
}

// Two educators of "Kita Sonnenschein": Eva Berg leads the group Bären, Jan Ost cares
// for a group the client does not have.
inline void writeStaff(const QString &file)
{
    Sheet s(100, staffNumbered(), staffNames());
    s.row({{"ARBEITSVERTRAG_EINRICHTUNG", "\"Kita Sonnenschein\""},
           {"PERSON_NAME1", "Berg"},
           {"PERSON_NAME2", "Eva"},
           {"PERSON_GEBURTSNAME", "Tal"},
           {"PERSON_TEL1_ART", "privat"},
           {"PERSON_TEL1_TEXT", "0821 1"},
           {"PERSON_TEL2_ART", "Handy"},
           {"PERSON_TEL2_TEXT", "0171 2"},
           {"PERSON_TEL3_ART", "E-Mail"},
           {"PERSON_TEL3_TEXT", "eva@berg.de"}},
          {{26, "01.09.2020"},
           {28, "P-17"},
           {29, "Frau"},
           {33, "02.02.1990"},
           {34, "Bergweg 2"},
           {35, "Augsburg"},
           {37, "86150"},
           {39, "Erzieher/in"},
           {41, "w"},
           {58, "01.09.2020"},
           {64, "Erzieher/in"},
           {68, "39,5"},
           {72, "1"},
           {74, "ja"},
           {75, "1 Gruppenleitung"},
           {76, "Bären"}});
    s.row({{"ARBEITSVERTRAG_EINRICHTUNG", "Kita Sonnenschein"},
           {"PERSON_NAME1", "Ost"},
           {"PERSON_NAME2", "Jan"}},
          {{29, "Herr"},
           {39, "Erzieher/in"},
           {41, "m"},
           {58, "01.01.2024"},
           {59, "31.12.2026"},
           {64, "Kinderpfleger/in"},
           {68, "20"},
           {74, "nein"},
           {75, "2 Betreuung"},
           {76, "Igel"}});
    s.write(file);
}

} // namespace kita::test::windiva
