// The placement portals' files as the portals write them: recognised by their content,
// prepared so that each record stands on lines of its own, and mapped into the child,
// its reference persons and its first booking.

#include "portalfixture.h"
#include "portals/placementformats.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// The source folder is spliced in at compile time by literal concatenation, so the data files are
// found whatever the working directory of the test run is.
QString fixture(const char *name)
{
    return QStringLiteral(KITA_SOURCE_DIR "/src/portals/tests/data/") + QString::fromLatin1(name);
}

// The tests map into blank records of the real business classes and read the fields back by name,
// so they depend on the field names and widths of those tables but store nothing themselves.
class PlacementFormats : public PortalFixture
{
protected:
    // The object is local and gone on return, so the returned record has to stay usable without
    // it. Each call gives a new record, which keeps values of an earlier mapping out of the next
    // one.
    template <class Bo> static Record blank()
    {
        Bo bo;
        bo.init();
        return bo.createdsobject();
    }
    Record kind() { return blank<bokind>(); }
    Record adr() { return blank<boadresse>(); }
    Record booking() { return blank<bobelegung>(); }
    // An expectation of QString() on this result holds for an empty text as well as for a null
    // one, because Qt compares the two as equal.
    static QString s(const Record &r, const char *field)
    {
        return r.value(QString::fromLatin1(field)).toString();
    }
    static QDate d(const Record &r, const char *field)
    {
        return r.value(QString::fromLatin1(field)).toDate();
    }
    static bool b(const Record &r, const char *field) { return r.value(QString::fromLatin1(field)).toBool(); }
};

// A tag has to match as a whole and in its case: "<zusageeinrichtung>" begins with the letters of
// "<zusage>" and still gives None, as does "DIDI-vlKOMM" with its small letters.
TEST_F(PlacementFormats, TheFormatIsRecognisedByItsTagsInTheirOrderAndCase)
{
    const std::pair<const char *, PlacementFormat> cases[] = {
        {"<Bedarfsanmeldungen><DIDI-VLKOMM>", PlacementFormat::Qarn},
        {"<kitavm><zusage></zusage></kitavm>", PlacementFormat::KitaVM},
        {"<kitavm><zusageeinrichtung>X</zusageeinrichtung></kitavm>", PlacementFormat::None},
        {"<x><DIDI-VLKOMM></DIDI-VLKOMM></x>", PlacementFormat::VlKomm},
        {"<x><DIDI-vlKOMM></DIDI-vlKOMM></x>", PlacementFormat::None},
        {"<bedarfsanmeldungen/>", PlacementFormat::None},
    };
    for (const auto &[text, format] : cases)
        EXPECT_EQ(identifyPlacementFormat(QByteArray(text)), format) << text;
    // The code comes out in capitals, but the way back also takes small letters: "qarn" finds
    // Qarn.
    EXPECT_EQ(placementFormatCode(PlacementFormat::KitaVM), QStringLiteral("KITAVM"));
    EXPECT_EQ(placementFormatOfCode(QStringLiteral("qarn")), PlacementFormat::Qarn);
}

TEST_F(PlacementFormats, AOneLineQarnFileGivesEveryRecordWithChildPersonsAndBooking)
{
    const PlacementFile f = readPlacementFile(fixture("qarn_zehn.xml"));
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    EXPECT_EQ(f.format, PlacementFormat::Qarn);
    // This has to be an ASSERT, since the checks below index the list directly up to position 5.
    ASSERT_EQ(f.records.size(), 10);
    // The file is one line, so the carriage return after the opening tag can only come from the
    // preparation.
    EXPECT_TRUE(f.records.at(0).startsWith(QStringLiteral("<Bedarfsanmeldung>\r<id>Q-1</id>")));

    Record k = kind();
    // Positions count from 0 and the ids from 1, so record 3 is Q-4. The result is optional: a
    // mapping that failed would compare unequal to any id.
    EXPECT_EQ(mapPlacementKind(PlacementFormat::Qarn, f.records.at(3), k), QStringLiteral("Q-4"));
    EXPECT_EQ(s(k, "name"), QStringLiteral("Dorn"));
    EXPECT_EQ(d(k, "gebdatum"), QDate(2020, 12, 30));
    EXPECT_EQ(d(k, "anmdat"), QDate(2025, 1, 15));
    EXPECT_EQ(d(k, "aufndat"), QDate(2025, 9, 1));
    EXPECT_EQ(s(k, "strasse"), QStringLiteral("Neue Straße 5"));
    EXPECT_EQ(s(k, "plz") + u' ' + s(k, "wohnort"), QStringLiteral("84030 Ergolding"));
    // The child's numbers are joined with a comma. The persons' telnum further down keeps a "|"
    // between its two parts instead, with the first part empty here.
    EXPECT_EQ(s(k, "telefon"), QStringLiteral("0170 5555, 0871 1234"));
    EXPECT_EQ(s(k, "geschlecht"), QStringLiteral("m"));
    EXPECT_EQ(s(k, "besueinr"), QString());

    // Every person of the record, the relation from "Bezug" in its written form.
    QStringList persons;
    // Persons count from 1 and the loop has no upper limit: it ends only because the mapping
    // returns something other than Mapped for the first number past the last person. Record and
    // link are made anew in each pass, so nothing of one person shows up in the next.
    for (int n = 1;; ++n) {
        Record a = adr();
        PlacementLink link;
        if (mapPlacementPerson(PlacementFormat::Qarn, f.records.at(4), n, a, &link) !=
            PlacementPerson::Mapped)
            break;
        persons << s(a, "vorname") + u' ' + s(a, "name") + u'/' + link.bezzukind + u'/' + s(a, "telnum");
    }
    EXPECT_EQ(persons, QStringList({"Anna Eder/Mutter/|0170 5555", "Bernd Eder/Vater/|0170 5555",
                                    "Gerda Eder-Oma/Großmutter/|0170 5555"}));

    // Times only as hh:mm ("7:30" is not taken), Saturday always written, lunch; school
    // with a class that is not a plain number.
    Record bu = booking();
    ASSERT_TRUE(mapPlacementBooking(PlacementFormat::Qarn, f.records.at(5), bu));
    // Days are separated by "#", start and end by "|". The second day lost its start "7:30" but
    // kept its end, giving "|13:30"; the closing "|" is the empty sixth day, Saturday.
    EXPECT_EQ(s(bu, "zeiten"), QStringLiteral("07:30|13:30#|13:30#08:00|12:00#08:00|12:00#08:00|12:00#|"));
    EXPECT_TRUE(b(bu, "mittagvpfl"));
    EXPECT_TRUE(b(bu, "schulkind"));
    // From the class "2a" only the number 2 fits this field; the class as written goes into the
    // remark, in front of the school.
    EXPECT_EQ(bu.value(QStringLiteral("klasse")).toInt(), 2);
    EXPECT_EQ(s(bu, "bemerk"), QStringLiteral("2a, Grundschule Nord"));
    EXPECT_EQ(placementBookingStart(PlacementFormat::Qarn, f.records.at(5)), QDate(2025, 9, 1));
}

TEST_F(PlacementFormats, QarnEdgeValuesOfChildAndPerson)
{
    // The record is passed to the mapping directly, without the line breaks readPlacementFile()
    // puts in, so the mapping must not depend on them.
    const QString rec = QStringLiteral(
        "<Bedarfsanmeldung><id>Q</"
        "id><Kind><Nachname>NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN"
        "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN</Nachname><Geschlecht>female</Geschlecht>"
        "<Staatsangehörigkeit>Atlantis</Staatsangehörigkeit><Anmerkungen>Brille</Anmerkungen>"
        "<Integrationsbedarf KörperlicheBehinderung=\"true\" SeelischeBehinderung=\"TRUE\"/>"
        "<Vorsorgeuntersuchung U1=\"false\" U2=\"true\"/></Kind>"
        "<Personensorgeberechtigt><Nachname>A</Nachname><Geburtsdatum>01.01.1900</Geburtsdatum>"
        "<Familienstand>unbekannt-xyz</Familienstand><Alleinerziehend>TRUE</Alleinerziehend></"
        "Personensorgeberechtigt>"
        "<Bankverbindung><IBAN>DE12 3456 7890</IBAN></Bankverbindung>"
        "<Betreuungsdaten><Aufnahmedatum>2025-09-01</Aufnahmedatum><Dienstag Von=\"08:00\" Bis=\"12:00\"/>"
        "</Betreuungsdaten></Bedarfsanmeldung>");
    Record k = kind();
    EXPECT_TRUE(mapPlacementKind(PlacementFormat::Qarn, rec, k).has_value());
    // "female" is not a value the mapping knows, and the field stays empty instead of taking a
    // default.
    EXPECT_EQ(s(k, "geschlecht"), QString());
    // A nationality that finds no match is kept as labelled text in the remark, ahead of the
    // file's own note and separated from it by a carriage return.
    EXPECT_EQ(s(k, "bemerkung"), QStringLiteral("Staatsangehörigkeit: Atlantis\rBrille"));
    EXPECT_TRUE(b(k, "eihkoerpb"));
    EXPECT_FALSE(b(k, "eihgeistb")) << "only \"true\" as written counts";
    // One examination marked "true" is enough: U1 is "false" and U2 is "true".
    EXPECT_TRUE(b(k, "nachweisu"));
    // A value longer than its field is cut to the field's width.
    const BoTableDef *def = k.tableDef();
    // The width is taken from the table definition, so a changed field width needs no change here
    // as long as the name in the record is at least that long.
    const int width = def->field(def->indexOf(QStringLiteral("name"))).width;
    EXPECT_EQ(s(k, "name"), QString(width, u'N'));
    EXPECT_FALSE(b(k, "nachwimpf"));
    Record a = adr();
    PlacementLink link;
    ASSERT_EQ(mapPlacementPerson(PlacementFormat::Qarn, rec, 1, a, &link), PlacementPerson::Mapped);
    // The birth date 01.01.1900 does not arrive as a date; the field stays without a valid one.
    EXPECT_FALSE(d(a, "gebdatum").isValid());
    // The bank details stand beside the person in the record, not inside it, and still reach
    // person 1, with the spaces of the IBAN removed.
    EXPECT_EQ(s(a, "iban"), QStringLiteral("DE1234567890"));
    EXPECT_TRUE(s(a, "bemerkung").endsWith(QStringLiteral("Familienstand: unbekannt-xyz")));
    // "TRUE" in capitals counts for this element, unlike in the disability attributes above, where
    // only "true" does.
    EXPECT_TRUE(link.alleinerz);
    // The record has one person, so number 2 gives None, the kind of result that ends an open loop
    // over the persons.
    EXPECT_EQ(mapPlacementPerson(PlacementFormat::Qarn, rec, 2, a, &link), PlacementPerson::None);
    Record bu = booking();
    ASSERT_TRUE(mapPlacementBooking(PlacementFormat::Qarn, rec, bu));
    // Only Tuesday has times, and they stand in the second place: days without times keep their
    // empty "|", so the position always tells the weekday.
    EXPECT_EQ(s(bu, "zeiten"), QStringLiteral("|#08:00|12:00#|#|#|#|"));
    EXPECT_FALSE(b(bu, "mittagvpfl"));
    EXPECT_FALSE(b(bu, "schulkind"));
}

TEST_F(PlacementFormats, AVlKommFileInWindows1252)
{
    const PlacementFile f = readPlacementFile(fixture("vlkomm_zusage.xml"));
    ASSERT_EQ(f.format, PlacementFormat::VlKomm);
    ASSERT_EQ(f.records.size(), 1);
    const QString rec = f.records.at(0);
    Record k = kind();
    EXPECT_EQ(mapPlacementKind(PlacementFormat::VlKomm, rec, k), QStringLiteral("A1"));
    // The umlauts here and the "ß" in the street are single bytes in Windows-1252; read as UTF-8
    // they would not survive, so these checks cover the decoding too.
    EXPECT_EQ(s(k, "name") + u' ' + s(k, "vorname"), QStringLiteral("Müller Jürgen"));
    EXPECT_EQ(s(k, "strasse"), QStringLiteral("Hauptstraße 7"));
    EXPECT_EQ(d(k, "anmdat"), QDate(2025, 3, 14));
    EXPECT_EQ(d(k, "aufndat"), QDate(2025, 9, 1));
    // "j" is not "J": the family language counts as not German.
    EXPECT_TRUE(b(k, "famsprnd"));
    EXPECT_EQ(s(k, "sprache"), QStringLiteral("türkisch"));
    EXPECT_EQ(k.value(QStringLiteral("anzgeschw")).toInt(), 2);
    EXPECT_EQ(s(k, "bemerkung"), QStringLiteral("Allergie & Asthma\r\rHinweis zu Impfungen: Masern fehlt"));
    EXPECT_EQ(s(k, "telefon"), QStringLiteral("0170 1, 0871 2"));

    QStringList persons;
    // All three numbers are tried without stopping at the first that gives no person, so a gap in
    // the numbering would not hide a later one. Two of them are mapped.
    for (int n = 1; n <= 3; ++n) {
        Record a = adr();
        PlacementLink link;
        if (mapPlacementPerson(PlacementFormat::VlKomm, rec, n, a, &link) == PlacementPerson::Mapped)
            persons << s(a, "anrede") + u' ' + s(a, "vorname") + u'/' + link.bezzukind + u'/' +
                           s(a, "bemerkung") + u'/' + s(a, "extadrnr");
    }
    EXPECT_EQ(persons, QStringList({"Frau Käthe/Mutter/Arbeitgeber: Brauerei/4711", "Herrn Jörg/Vater//0"}));

    // A start before the day's window: the times stay, the category does not come.
    Record bu = booking();
    ASSERT_TRUE(mapPlacementBooking(PlacementFormat::VlKomm, rec, bu));
    // This format writes five days, where Qarn writes six with Saturday.
    EXPECT_EQ(s(bu, "zeiten"), QStringLiteral("05:30|12:00#08:00|12:00#|#|#|"));
    EXPECT_EQ(bu.value(QStringLiteral("buzeitkat")).toInt(), 0);
    EXPECT_TRUE(b(bu, "krippenk"));
    EXPECT_FALSE(b(bu, "schulkind"));
    EXPECT_TRUE(b(bu, "behindert"));
    EXPECT_EQ(s(bu, "bez"), QStringLiteral("Vormittag"));

    QString valid = rec;
    // The changes go into a copy, so the record read from the file stays as it is. With 07:00 as
    // the start the first day has five hours and lies within the window, and the category is
    // worked out.
    valid.replace(QStringLiteral("05:30"), QStringLiteral("07:00"));
    valid.replace(QStringLiteral("Krippe"), QStringLiteral("Kindergarten"));
    Record bu2 = booking();
    ASSERT_TRUE(mapPlacementBooking(PlacementFormat::VlKomm, valid, bu2));
    // 5 + 4 hours a week: 1.8 hours a day.
    EXPECT_EQ(bu2.value(QStringLiteral("buzeitkat")).toInt(), 1);
    EXPECT_FALSE(b(bu2, "krippenk"));
    EXPECT_FALSE(b(bu2, "schulkind"));
}

TEST_F(PlacementFormats, ADivaVMFileWithDateValuedOffersInsideItsRecords)
{
    const PlacementFile f = readPlacementFile(fixture("kitavm_zusagen.xml"));
    ASSERT_EQ(f.format, PlacementFormat::KitaVM);
    ASSERT_EQ(f.records.size(), 2);
    // The date tag shares its first letters with the record tag "<zusage>". It has to stay inside
    // its record and open none of its own, which the count of two confirms.
    EXPECT_TRUE(f.records.at(0).contains(QStringLiteral("<zusagedatum>2025-03-01</zusagedatum>")));
    Record k = kind();
    EXPECT_EQ(mapPlacementKind(PlacementFormat::KitaVM, f.records.at(0), k), QStringLiteral("VM-1"));
    // The registration date is the date of the offer checked above.
    EXPECT_EQ(d(k, "anmdat"), QDate(2025, 3, 1));
    EXPECT_EQ(s(k, "name"), QStringLiteral("Özdemir"));
    // Both fields are joined so that one comparison covers them: the first record fills neither,
    // the second only the note, giving "/extern".
    EXPECT_EQ(s(k, "ortsteil") + u'/' + s(k, "wlnotiz"), QStringLiteral("/"));
    Record k2 = kind();
    EXPECT_TRUE(mapPlacementKind(PlacementFormat::KitaVM, f.records.at(1), k2).has_value());
    EXPECT_EQ(s(k2, "ortsteil") + u'/' + s(k2, "wlnotiz"), QStringLiteral("/extern"));
    Record a = adr();
    PlacementLink link;
    ASSERT_EQ(mapPlacementPerson(PlacementFormat::KitaVM, f.records.at(0), 1, a, &link),
              PlacementPerson::Mapped);
    EXPECT_EQ(s(a, "strasse") + u',' + s(a, "plz") + u',' + s(a, "wohnort"),
              QStringLiteral("Am Anger 3,84034,Landshut"));
    EXPECT_EQ(s(a, "telnum"), QStringLiteral("|0171 9"));
    EXPECT_EQ(link.bezzukind, QStringLiteral("Mutter"));
    Record bu = booking();
    ASSERT_TRUE(mapPlacementBooking(PlacementFormat::KitaVM, f.records.at(0), bu));
    EXPECT_EQ(s(bu, "bez"), QStringLiteral("Krippe ganztags"));
    EXPECT_EQ(d(bu, "belvon"), QDate(2025, 9, 1));
}

} // namespace
} // namespace kita::test
