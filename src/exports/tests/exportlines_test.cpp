// The fixed-width record of the exporters' kit: values placed by the field table, texts cut,
// numbers and codes that do not fit refused with a message, and tables that would put two
// fields in one place found before a record is built.

#include "exports/exportlines.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Its fields may stay unset, so that each case sets one of them alone.
const FixedLayout &sample()
{
    static const FixedLayout l(20, {
                                       FixedField::constant(u"Kennung", 1, u"D"),
                                       FixedField::number(u"Nummer", 2, 4).blankWhenUnset(),
                                       FixedField::text(u"Name", 6, 5).blankWhenUnset(),
                                       FixedField::exact(u"Code", 11, 2).blankWhenUnset(),
                                       FixedField::number(u"Rechts", 13, 4, u' ').blankWhenUnset(),
                                       FixedField::number(u"Kurz", 17, 2).cutting().blankWhenUnset(),
                                   });
    return l;
}

TEST(FixedRecord, PlacesEachValueByItsFieldAndRefusesWhatDoesNotFit)
{
    const struct
    {
        const char16_t *field;
        const char *value, *placed; // placed: the field's text, nullptr when the value is refused
    } cases[] = {
        {u"Nummer", "12", "0012"},      {u"Nummer", "1234", "1234"}, {u"Nummer", "12345", nullptr},
        {u"Name", "Müllerin", "Mülle"}, {u"Name", "Al", "Al   "},    {u"Code", "A", "A "},
        {u"Code", "ABC", nullptr},      {u"Rechts", "7", "   7"},    {u"Rechts", "", "    "},
        {u"Kurz", "1234", "34"},        {u"Kennung", "DE", nullptr}, {u"Fehlt", "1", nullptr},
    };
    for (const auto &c : cases) {
        const QString field = QString::fromUtf16(c.field), value = QString::fromUtf8(c.value);
        FixedRecord r(sample());
        r.set(field, value);
        const QString line = r.line();
        EXPECT_EQ(line.size(), 20) << field.toStdString() << " " << c.value;
        if (c.placed) {
            EXPECT_TRUE(r.ok()) << r.error().toStdString();
            EXPECT_EQ(sample().read(line, field), QString::fromUtf8(c.placed)) << field.toStdString();
        } else {
            EXPECT_FALSE(r.ok()) << field.toStdString() << " " << c.value;
            EXPECT_TRUE(r.error().contains(field)) << r.error().toStdString();
        }
    }
}

TEST(FixedRecord, UnsetFieldsAreBlankAndConstantsStandInTheirPlace)
{
    FixedRecord r(sample());
    EXPECT_EQ(r.line(), QStringLiteral("D") + QString(19, u' '));
    // A number set empty is all zeros; the first refusal is the one reported.
    r.set(u"Nummer", QString()).set(u"Code", QStringLiteral("XYZ")).set(u"Nummer", QStringLiteral("123456"));
    EXPECT_EQ(r.line().mid(1, 4), QStringLiteral("0000"));
    EXPECT_EQ(r.error(), QStringLiteral("Der Wert \"XYZ\" passt nicht in das Feld \"Code\" (2 Stellen) des "
                                        "Datensatzes; die Exportdatei wird nicht erzeugt."));
}

TEST(FixedRecord, AFieldLeftUnsetFailsTheRecordUnlessTheLayoutMarksItOptional)
{
    const FixedLayout layout(20, {
                                     FixedField::constant(u"Satzart", 1, u"D"),
                                     FixedField::number(u"Konto", 2, 6),
                                     FixedField::number(u"Betrag", 8, 8),
                                     FixedField::text(u"Bank", 16, 5).blankWhenUnset(),
                                 });
    FixedRecord r(layout);
    r.set(u"Konto", 4711);
    // An unset amount is never a blank one.
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(),
              QStringLiteral("Das Feld \"Betrag\" des Datensatzes ist nicht gesetzt; die Exportdatei "
                             "wird nicht erzeugt."));
    // Set, even empty (all zeros), it stands; the optional bank stays blank.
    r.set(u"Betrag", QString());
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.line(), QStringLiteral("D00471100000000     "));
    // A value that does not fit is still the first reason told.
    FixedRecord both(layout);
    both.set(u"Konto", QStringLiteral("12345678"));
    EXPECT_TRUE(both.error().contains(QStringLiteral("\"Konto\""))) << both.error().toStdString();
}

TEST(FixedLayout, FindsFieldsThatOverlapLieOutsideOrRepeatAName)
{
    EXPECT_EQ(sample().check(), QString());
    const FixedLayout wrong[] = {
        FixedLayout(10, {FixedField::number(u"A", 1, 4), FixedField::number(u"B", 4, 2)}),
        FixedLayout(10, {FixedField::number(u"A", 5, 2), FixedField::number(u"B", 1, 2)}),
        FixedLayout(10, {FixedField::number(u"A", 1, 2), FixedField::text(u"B", 8, 4)}),
        FixedLayout(10, {FixedField::number(u"A", 1, 2), FixedField::text(u"A", 4, 2)}),
        FixedLayout(10, {FixedField::number(u"A", 1, 0)}),
    };
    for (const FixedLayout &l : wrong)
        EXPECT_FALSE(l.check().isEmpty()) << l.fields().last().pos;
}

} // namespace
} // namespace kita::test
