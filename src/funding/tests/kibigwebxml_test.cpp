// The portal's monthly file from month values built by hand: byte-exact against the
// golden files (CR LF, two-blank indent, nil and "null"), well-formed for xmllint, and
// the month rules of children, staff lines, bonus staff and closing periods.
#include "funding/kibigwebxml.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kita;

namespace {

// Compares with a golden file; a differing text is left beside the temporary folder
// for a look with diff.
void expectGolden(const QByteArray &xml, const char *name)
{
    // EXPECT instead of ASSERT keeps the helper running when the golden file cannot be opened:
    // readAll then yields nothing, the comparison fails and the new text is still written out for
    // a look.
    QFile f(QStringLiteral(KITA_SOURCE_DIR "/src/funding/tests/data/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    if (f.readAll() == xml)
        return;
    QFile out(QDir::temp().filePath(QStringLiteral("actual_") + QLatin1String(name)));
    if (out.open(QIODevice::WriteOnly))
        out.write(xml);
    ADD_FAILURE() << name << " differs; written: " << out.fileName().toStdString();
}

// 12 months of two characters, then the holiday and the short-time slot.
QString months(const QString &each, const QString &ferien = QStringLiteral("--"),
               const QString &kurz = QStringLiteral("--"))
{
    // The result has 28 characters, 14 slots of two: "00" gives twelve times 00 and then four
    // dashes. Slots are found by position, so gew, zeit and gem of a child must keep this same
    // length.
    return each.repeated(12) + ferien + kurz;
}

// The base child that the facility's other children are varied from: funded in all twelve months,
// with no holiday or short-time booking. foerd has 13 characters where the other strings have 14
// slots, because its last character belongs to the short-time slot and the holiday slot has no
// flag of its own.
kibigkindsatz child(qint64 id, const QString &name, const QString &vorname)
{
    kibigkindsatz k;
    k.kindnr = k.kindid = id;
    k.kiname = name;
    k.kivorname = vorname;
    k.kindname = name + u' ' + vorname;
    k.gew = months(QStringLiteral("00"));
    k.zeit = months(QStringLiteral("04"), QStringLiteral("00"), QStringLiteral("00"));
    k.gem = months(QStringLiteral("01"), QStringLiteral("00"), QStringLiteral("00"));
    k.vorschule = QStringLiteral("0").repeated(12);
    k.foerd = QStringLiteral("J").repeated(12) + u' ';
    return k;
}

kibigeinrichtung facility()
{
    kibigeinrichtung e;
    e.einrnummer = QStringLiteral("0918 1234");
    // Municipality 1 alone has a key; 2, which one child below is booked under, and 0 give an
    // empty string.
    e.gemkz = [](int g) { return g == 1 ? QStringLiteral("09181") : g == 2 ? QString() : QString(); };
    // Funded all year, three and older; school child with fee relief and a holiday
    // booking of 80 days; unfunded under three; funded in a municipality without key;
    // a short-time child only; a child without any flag.
    e.kinder.push_back(child(1, QStringLiteral("Groß"), QStringLiteral("Jürgen-Paul")));
    kibigkindsatz hort = child(2, QStringLiteral("O'Neil & Co"), QStringLiteral("Ada"));
    // The holiday slot is filled in gew, zeit and gem alike, so the three strings describe one
    // more booking beside the twelve months; the short-time slot stays empty.
    hort.gew = months(QStringLiteral("01"), QStringLiteral("01"));
    hort.zeit = months(QStringLiteral("09"), QStringLiteral("03"), QStringLiteral("00"));
    hort.gem = months(QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("00"));
    hort.vorschule = QStringLiteral("1").repeated(12);
    hort.ferientage = 80;
    hort.vorkurs = 3;
    e.kinder.push_back(hort);
    kibigkindsatz krippe = child(3, QStringLiteral("Klein"), QStringLiteral("Mia"));
    krippe.gew = months(QStringLiteral("02"));
    krippe.zeit = months(QStringLiteral("01"), QStringLiteral("00"), QStringLiteral("00"));
    krippe.gem = months(QStringLiteral("00"), QStringLiteral("00"), QStringLiteral("00"));
    krippe.foerd = QStringLiteral("N").repeated(12) + u' ';
    e.kinder.push_back(krippe);
    kibigkindsatz nokey = child(4, QStringLiteral("Ohne"), QStringLiteral("Schlüssel"));
    nokey.gem = months(QStringLiteral("02"), QStringLiteral("00"), QStringLiteral("00"));
    // Three booked months, nine empty ones and two empty slots: 6 + 18 + 4 characters make the 28
    // again, and JJJ with ten blanks makes the 13 of foerd. The export from April further down
    // needs this child to end in March.
    nokey.gew = QStringLiteral("00").repeated(3) + QStringLiteral("--").repeated(9) + QStringLiteral("----");
    nokey.zeit = QStringLiteral("04").repeated(3) + QStringLiteral("00").repeated(11);
    nokey.foerd = QStringLiteral("JJJ") + QStringLiteral(" ").repeated(10);
    e.kinder.push_back(nokey);
    kibigkindsatz kurz = child(5, QStringLiteral("Kurz"), QStringLiteral("Zeit"));
    // Thirteen empty pairs move the one booking into the last slot, and the J of foerd stands at
    // its thirteenth character to match.
    kurz.gew = QStringLiteral("--").repeated(13) + QStringLiteral("00");
    kurz.zeit = QStringLiteral("00").repeated(13) + QStringLiteral("02");
    kurz.gem = QStringLiteral("00").repeated(13) + QStringLiteral("01");
    kurz.foerd = QStringLiteral(" ").repeated(12) + u'J';
    kurz.kurzztage = 10;
    e.kinder.push_back(kurz);
    // Copied from the short-time child with its booking intact, so that apart from the number the
    // blank flags are the one difference.
    kibigkindsatz none = kurz;
    none.kindid = none.kindnr = 6;
    none.foerd = QStringLiteral(" ").repeated(13);
    e.kinder.push_back(none);

    // Specialist then supplementary staff (one line); specialist and supplementary in
    // the same months (two lines); hours at the limits.
    kibigperson wechsel;
    wechsel.mabid = 7;
    wechsel.anzeigename = QStringLiteral("Wechsel, Eva");
    wechsel.quali = QStringLiteral("FE");
    // Months count from 0 here: 0 to 5 is January to June, 6 to 11 July to December. The two rows
    // of std share no month, which is why one staff line is enough.
    for (int m = 0; m < 6; ++m)
        wechsel.std[0][size_t(m)] = 38.5;
    for (int m = 6; m < 12; ++m)
        wechsel.std[1][size_t(m)] = 39;
    e.personal.push_back(wechsel);
    kibigperson doppelt;
    doppelt.mabid = 12;
    doppelt.anzeigename = QStringLiteral("Doppelt, Ute");
    doppelt.quali = QStringLiteral("FEA");
    // Both fills have to come before the single values, since they overwrite all twelve months.
    // The values after them lie at 50 and just above it, close to zero, and at a fraction that has
    // no finite decimal form.
    doppelt.std[0].fill(20);
    doppelt.std[1].fill(10);
    doppelt.std[0][0] = 50;
    doppelt.std[0][1] = 50.01;
    doppelt.std[0][2] = 0.005;
    doppelt.std[0][3] = 1.0 / 3.0;
    e.personal.push_back(doppelt);

    kibigbonus j;
    j.mabid = 9;
    j.anzeigename = QStringLiteral("Bonus, Jan");
    j.klasse = QStringLiteral("J");
    j.std[0] = 19.5;
    j.jahr = 19.5;
    e.bonus.push_back(j);
    // Keeps the 19.5 hours in the first month and differs from the entry before it in the yearly
    // value alone.
    kibigbonus leer = j;
    leer.jahr = 0;
    e.bonus.push_back(leer);

    // The periods cover a start in the year before the export, two that overlap (1 to 10 and 5 to
    // 20 August), one lying wholly inside another (12 to 14 August), one without a name and one
    // without an end date.
    e.schliesszeiten = {{QDate(2023, 12, 27), QDate(2024, 1, 5), QStringLiteral("Weihnachten")},
                        {QDate(2024, 8, 1), QDate(2024, 8, 10), QStringLiteral("Sommer-Schließung")},
                        {QDate(2024, 8, 5), QDate(2024, 8, 20), QString()},
                        {QDate(2024, 8, 12), QDate(2024, 8, 14), QStringLiteral("Team")},
                        {QDate(2024, 12, 30), QDate(), QStringLiteral("Jahresende")}};
    return e;
}

// Needs xmllint on the path: if it cannot be started, waitForFinished returns false and the
// assertion fails. An ASSERT in here leaves just this helper, so the calling test carries on with
// its other checks.
void expectWellFormed(const QByteArray &xml)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("x.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    // Closing flushes Qt's write buffer; without it xmllint could read a file that is cut short.
    f.close();
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), f.fileName()});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Joins the three parts in document order, as the writer returns them separately. The identifier
// goes in with a blank on either side, so the golden files also fix how those blanks are treated.
QByteArray file(const kibigwebxml &w, const kibigeinrichtung &e)
{
    return w.head(QStringLiteral(" 0123456789abcdef0123456789ABCDEF ")) + w.einrichtung(e) + w.foot();
}

TEST(KibigWebXml, AFacilityOf2024EqualsTheGoldenFile)
{
    kibigoptionen o;
    o.jahr = 2024;
    const QByteArray xml = file(kibigwebxml(o), facility());
    expectGolden(xml, "kibigweb_2024.xml");
    expectWellFormed(xml);
    EXPECT_EQ(xml.count("<MonatsdatenKind>"), 5);
    // One line for the change in mid-year, two for the person with both kinds of hours, and one
    // for the bonus staff: of the two bonus entries, the one with a yearly value of 0 adds none.
    EXPECT_EQ(xml.count("<MonatsdatenPersonal>"), 4);
}

TEST(KibigWebXml, ATransferPeriodFromAprilWithoutNamesAndClosingPeriodsEqualsTheGoldenFile)
{
    kibigoptionen o;
    o.jahr = 2020;
    o.begmon = 4;
    o.endmon = 12;
    o.keinekindnamen = o.keinepersonalnamen = true;
    o.schliesszeiten = false;
    o.addqualitopersid = false;
    kibigeinrichtung e = facility();
    // Set for this test alone; the children from facility() leave the field at its default.
    e.kinder[0].ebe2020 = QStringLiteral("AJ");
    const QByteArray xml = file(kibigwebxml(o), e);
    expectGolden(xml, "kibigweb_2020_april.xml");
    expectWellFormed(xml);
    // The child funded only until March is not written; no bonus staff before 2023.
    EXPECT_FALSE(xml.contains("<FreieId>4</FreieId>"));
    // The facility still carries its five closing periods, so their absence comes from the option
    // and not from missing data.
    EXPECT_FALSE(xml.contains("Schliesszeiten"));
    EXPECT_EQ(xml.count("<MonatsdatenPersonal>"), 3);
}

// Most rows come in pairs on either side of a change: S turns from 4 to 10 between June and July
// 2023, A gets a number from 2021 and N from 2023. An empty or unknown letter gives the text null.
TEST(KibigWebXml, QualificationNumbersFollowTheExportYear)
{
    struct Case
    {
        int year;
        const char *letter;
        int month;
        const char *q;
    } cases[] = {{2023, "S", 6, "4"},    {2023, "S", 7, "10"},   {2024, "S", 1, "10"}, {2020, "A", 5, "null"},
                 {2021, "A", 5, "6"},    {2022, "N", 5, "null"}, {2023, "R", 1, "7"},  {2023, "D", 1, "7"},
                 {2023, "N", 1, "8"},    {2023, "W", 1, "9"},    {2023, "J", 1, "11"}, {2024, "", 1, "null"},
                 {2024, "Q", 1, "null"}, {2019, "F", 1, "1"},    {2019, "E", 1, "2"},  {2019, "Z", 1, "3"}};
    for (const Case &c : cases) {
        kibigoptionen o;
        o.jahr = c.year;
        EXPECT_EQ(kibigwebxml(o).getqualifikationsnr(QString::fromLatin1(c.letter), c.month),
                  QLatin1String(c.q))
            << c.year << c.letter << c.month;
    }
}

TEST(KibigWebXml, TextsAreEscapedAndHoursWrittenShort)
{
    // The seven German letters become numeric references, while another accented letter such as é
    // passes through unchanged.
    EXPECT_EQ(kibigwebxml::escape(QStringLiteral("a&b\"c'd<e>fäÄöÖüÜßé")),
              QStringLiteral("a&amp;b&quot;c&apos;d&lt;e&gt;f&#228;&#196;&#246;&#214;&#252;&#220;&#223;é"));
    EXPECT_EQ(kibigwebxml::stunden(38.5), QStringLiteral("38.5"));
    EXPECT_EQ(kibigwebxml::stunden(39), QStringLiteral("39"));
    EXPECT_EQ(kibigwebxml::stunden(1.0 / 3.0), QStringLiteral("0.333333"));
    // At most six decimals are written, rounded, and trailing zeros are dropped, so 39 has no
    // decimal point.
    EXPECT_EQ(kibigwebxml::stunden(12.1234565), QStringLiteral("12.123457"));
}

TEST(KibigWebXml, IdAndNameTemplatesReplaceTheirPlaceholders)
{
    kibigoptionen o;
    o.jahr = 2024;
    o.kindidmuster = QStringLiteral("K-[ID4]-[INI]-[INI22]");
    o.kindnamemuster = QStringLiteral("[NAME22][NAME33] [VORNAME]");
    kibigkindsatz k = child(42, QStringLiteral("Öztürk"), QStringLiteral("Ümit"));
    const kibigwebxml w(o);
    EXPECT_EQ(w.kindid(k), QStringLiteral("K-0042-OU-OEUE"));
    // Umlauts are replaced before the letters are cut: [NAME22] takes OE and UE, [NAME33] takes
    // OEz and UEm, and [VORNAME] writes the full name as Uemit.
    EXPECT_EQ(w.kindname(k), QStringLiteral("OEUEOEzUEm Uemit"));
    o.altkindid = true;
    o.kindidmuster = QStringLiteral("[ID]");
    // An own identifier made of blanks counts as missing, so [ID] falls back to the child's
    // number.
    k.kindaltid = QStringLiteral("  ");
    EXPECT_EQ(kibigwebxml(o).kindid(k), QStringLiteral("42"));
}

TEST(KibigWebXml, ControlCharactersOfTheTemplatesNeverReachTheFile)
{
    kibigoptionen o;
    o.jahr = 2024;
    // A hex escape swallows every hex digit that follows it, so each one here is followed by a
    // bracket, a blank, another escape or the end of the text.
    o.mabnamemuster = QStringLiteral("[MABNAME]\x01 \x1b[ID]");
    o.mabidmuster = QStringLiteral("P\x02[ID]");
    o.kindnamemuster = QStringLiteral("[KINDNAME]\x0c\x1f");
    o.kindidmuster = QStringLiteral("K\x08[ID4]");
    const QByteArray xml = file(kibigwebxml(o), facility());
    expectWellFormed(xml);
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there and
    // fail the comparison.
    for (const char c : xml)
        EXPECT_TRUE(uchar(c) >= 0x20 || c == '\r' || c == '\n') << int(c);
    EXPECT_TRUE(xml.contains("<FreieId>K0001</FreieId>"));
    EXPECT_TRUE(xml.contains("<Bezeichnung>Gross JuergenPaul</Bezeichnung>"));
    EXPECT_TRUE(xml.contains("<Freitext>Wechsel Eva 7</Freitext>"));
}

TEST(KibigWebXml, NamesKeepEveryLetterInASCII)
{
    // Covers letters that become two (Æ), a sign that becomes a word (€), a dropped character
    // whose blanks merge into one (&), and a name that vanishes whole without leaving a leading
    // blank.
    struct Case
    {
        const char *name, *vorname, *written;
    } cases[] = {
        {"Zoë", "Brontë", "Zoe Bronte"},       {"Łukasz", "Żółkiewski", "Lukasz Zolkiewski"},
        {"€uro", "Ænne", "EURuro AEnne"},      {"Groß & Söhne", "Jürgen-Paul", "Gross Soehne JuergenPaul"},
        {"  Núñez  ", "Çağla", "Nunez Cagla"}, {"李", "Ola", "Ola"}};
    for (const Case &c : cases) {
        kibigoptionen o;
        o.jahr = 2024;
        const kibigkindsatz k = child(7, QString::fromUtf8(c.name), QString::fromUtf8(c.vorname));
        EXPECT_EQ(kibigwebxml(o).kindname(k), QString::fromUtf8(c.written)) << c.name;
        // With the parts placed separately in a template, a dropped character must not leave two
        // blanks behind either.
        o.kindnamemuster = QStringLiteral("[NAME]|[VORNAME]");
        const QString parts = kibigwebxml(o).kindname(k);
        EXPECT_FALSE(parts.contains(QStringLiteral("  "))) << c.name;
    }
    kibigoptionen o;
    o.jahr = 2024;
    kibigeinrichtung e = facility();
    e.personal.resize(1);
    e.personal[0].anzeigename = QStringLiteral("Dvořák, Zoë");
    // The dash is dropped and the blanks around it shrink to one, giving Fete Ferien.
    e.schliesszeiten = {{QDate(2024, 8, 1), QDate(2024, 8, 2), QStringLiteral("Fête – Ferien")}};
    const QByteArray xml = file(kibigwebxml(o), e);
    EXPECT_TRUE(xml.contains("<Freitext>Dvorak Zoe</Freitext>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Bezeichnung>Fete Ferien</Bezeichnung>"));
}

} // namespace
