/*
 * Pins down how a Value becomes text for storage, display, print and JSON, how such text is read
 * back into a typed Value, and how the small text helpers join, trim, search and count. Most tests
 * run a table of inputs and expected results through one or two functions and print the input when
 * a row fails. The round trip test ties both directions together: what typetostr writes, strtotype
 * must read back as an equal Value. The tests share nothing but a fixed date, so they can run in
 * any order.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

using namespace kita;

namespace {
// Day and month are different single digits, so a swapped order or a lost leading zero shows in
// the expected texts.
const QDate kDate(2024, 3, 7);
}

// Halves round away from zero: 2.5 gives "3" and -2.5 gives "-3". Null counts as zero, and text is
// trimmed but otherwise kept.
TEST(Strings, astrRoundsAndPads)
{
    struct Case
    {
        Value v;
        // Least width, filled with blanks on the right; 0 means no filling.
        int len;
        QString want;
    } cases[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {2.4999, 0, "2"},
        {Value(), 0, "0"},
        {qint64(1234567890123LL), 0, "1234567890123"},
        {Money::fromCents(250), 0, "3"},
        {"  abc  ", 0, "abc"},
        {7, 4, "7   "},
        {12345, 3, "12345"}, // padded, never cut
    };
    for (const auto &c : cases)
        EXPECT_EQ(astr(c.v, c.len), c.want) << c.v.toString().toStdString();
    // The variant that leaves zero blank. 0.4 rounds to zero and so is blank as well, here filled
    // up to two blanks.
    EXPECT_EQ(astrnn(0), "");
    EXPECT_EQ(astrnn(Value()), "");
    EXPECT_EQ(astrnn(0.4, 2), "  ");
    EXPECT_EQ(astrnn(5), "5");
}

// Numbers with a fraction are right-aligned with four decimals in 14 places, money with two
// decimals in 12. Whole numbers, even 2.0 held as a double, come out bare, so only a real fraction
// or the money type brings padding.
TEST(Strings, typetostrForms)
{
    struct Case
    {
        Value v;
        QString want;
    } cases[] = {
        {Value(), ""},
        {true, ".T."},
        {false, ".F."},
        {kDate, "07.03.2024"},
        {QDate(), ""},
        {QDateTime(kDate, QTime(9, 5, 3)), "07.03.2024 09:05:03"},
        {QDate(987, 12, 31), "31.12.0987"}, // the year with four digits at least
        {QDate(12025, 1, 1), "01.01.12025"},
        {QDateTime(QDate(2025, 11, 30), QTime(23, 59, 59)), "30.11.2025 23:59:59"},
        {QDateTime(), ""},
        {42, "42"},
        {2.0, "2"},
        {2.5, "        2,5000"},
        {-1234.56789, "    -1234,5679"},
        {Money::fromCents(123456), "     1234,56"},
        {Money::fromCents(-5), "       -0,05"},
        {Money(), "        0,00"},
        {"  Text  ", "Text"},
        {Value::memo(" memo "), "memo"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typetostr(c.v), c.want) << c.v.toString().toStdString();
    // The full widths including the leading blanks; text that relies on these columns would shift
    // if they changed.
    EXPECT_EQ(typetostr(2.5).size(), 14);
    EXPECT_EQ(typetostr(Money::fromCents(1)).size(), 12);
}

// Printed output: fractions with two decimals, money with the euro sign after it.
TEST(Strings, outputtextForms)
{
    // Unlike typetostr, nothing is padded here. A whole number has no decimals, but money keeps
    // both even at zero.
    const struct
    {
        Value v;
        QString want;
    } cases[] = {
        {2.5, "2,50"},
        {-1234.56789, "-1234,57"},
        {2.0, "2"},
        {42, "42"},
        {Money::fromCents(123456), "1234,56 €"},
        {Money(), "0,00 €"},
        {kDate, "07.03.2024"},
        {"  Text  ", "Text"},
        {Value(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(outputtext(c.v), c.want) << c.v.toString().toStdString();
}

// Display text leaves zero blank, while JSON must still carry "0". JSON dates are in ISO order,
// but its fractions and money keep the padded typetostr form with the decimal comma.
TEST(Strings, typetodispstrAndJSON)
{
    struct Case
    {
        Value v;
        QString disp;
        QString json;
    } cases[] = {
        {true, "ja", ".T."},
        {false, "nein", ".F."},
        {Value(), "", ""},
        {0, "", "0"},
        {QDate(), "", ""},
        {kDate, "07.03.2024", "2024-03-07"},
        {2.5, "2,5000", "        2,5000"},
        {Money::fromCents(1999), "19,99", "       19,99"},
        {"  x ", "x", "x"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(typetodispstr(c.v), c.disp) << c.v.toString().toStdString();
        EXPECT_EQ(typetoJSONstr(c.v), c.json) << c.v.toString().toStdString();
    }
}

// Text that cannot be read gives the empty value of the wanted type for dates and numbers:
// "31.02.2024" becomes a null date and "abc" becomes 0.0. A number too large for 'I' or 'Y' gives
// a null Value instead, so an overflow can be told from zero.
TEST(Strings, strtotypeConverts)
{
    struct Case
    {
        Value v;
        // Letter of the wanted type; the rows show which C++ type each one yields.
        char type;
        // For 'L' only ".T." and "1" are shown to read as true. The display word "ja" gives false,
        // so text from typetodispstr does not come back as a flag. For 'C' outer blanks are kept,
        // although typetostr trims them.
        Value want;
    } cases[] = {
        {"2024-03-07", 'D', kDate},
        {"2024-03-07T10:11:12", 'D', kDate},
        {"07.03.2024", 'D', kDate},
        {"7.3.2024", 'D', kDate},
        {"31.02.2024", 'D', QDate()},
        {"2024/03/07", 'D', QDate()},
        {"", 'D', QDate()},
        {"07.03.2024 10:11:12", 'T', QDateTime(kDate, QTime(10, 11, 12))},
        {"07.03.2024", 'T', QDateTime(kDate, QTime(0, 0))},
        {"", 'T', QDateTime()},
        {kDate, 'T', QDateTime(kDate, QTime(0, 0))},
        {QDateTime(kDate, QTime(23, 0)), 'D', kDate},
        {".T.", 'L', true},
        {"1", 'L', true},
        {"ja", 'L', false},
        {"", 'L', false},
        {"        2,5000", 'N', 2.5},
        {"12.5", 'N', 12.5},
        {"", 'N', 0.0},
        {"abc", 'N', 0.0},
        {"2,5", 'I', qint64(3)},
        {"10000000000000000000000000000000000000000", 'I', Value()}, // 10^40: no whole number
        {"-9300000000000000000", 'I', Value()},
        {"-9200000000000000000", 'I', qint64(-9200000000000000000LL)},
        {1e40, 'I', Value()},
        {"9999999999999999,99", 'Y', Value()},
        {1e40, 'Y', Value()},
        {"1234,56", 'Y', Money::fromCents(123456)},
        {"", 'Y', Money()},
        {Money::fromCents(250), 'N', 2.5},
        {2.5, 'Y', Money::fromCents(250)},
        {2.5, 'I', qint64(3)},
        {42, 'C', "42"},
        {"  keep  ", 'C', "  keep  "},
        {kDate, 'D', kDate},
    };
    for (const auto &c : cases) {
        // The source may already be typed: a date becomes midnight of that day under 'T', and a
        // date with time loses its time under 'D'.
        const Value got = strtotype(c.v, QChar(c.type));
        EXPECT_EQ(got, c.want) << c.v.toString().toStdString() << " -> " << c.type << " gave "
                               << got.toString().toStdString();
    }
    // A memo is asked for its kind, since comparing texts alone would not show that it differs
    // from plain text.
    EXPECT_TRUE(strtotype("x", u'M').isMemo());
}

// The values are chosen to survive the text form: at most four decimals and no outer blanks.
// 0.12345 would come back rounded to four places, and " text" would come back trimmed.
TEST(Strings, typetostrRoundTripsThroughStrtotype)
{
    const Value values[] = {kDate, QDateTime(kDate, QTime(8, 30, 1)), 2.5,  -0.1234,
                            17,    Money::fromCents(-123456),         true, false,
                            "text"};
    for (const auto &v : values)
        EXPECT_EQ(strtotype(typetostr(v), v.type()), v) << typetostr(v).toStdString();
}

// Empty and true are not opposites: 2 and " x" are neither. Only true, the number 1 and the text
// "1" count as true here.
TEST(Strings, emptinessAndTruth)
{
    struct Case
    {
        Value v;
        // Blank text, zero, false and null all count as empty, and so does the date 1 January of
        // year 1, which stands for no date.
        bool empty;
        bool truth;
    } cases[] = {
        {Value(), true, false},
        {"", true, false},
        {" \t\r\n", true, false},
        {" x", false, false},
        {"1", false, true},
        {0, true, false},
        {1, false, true},
        {2, false, false},
        {1.0, false, true},
        {0.0, true, false},
        {Money(), true, false},
        {Money::fromWhole(1), false, true},
        {false, true, false},
        {true, false, true},
        {QDate(), true, false},
        {QDate(1, 1, 1), true, false},
        {QDate(2024, 1, 1), false, false},
        {QDateTime(), true, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isempty(c.v), c.empty) << c.v.toString().toStdString();
        // Both functions must agree on every row, so a change to one has to be made in the other.
        EXPECT_EQ(nullorempty(c.v), c.empty) << c.v.toString().toStdString();
        EXPECT_EQ(istrue(c.v), c.truth) << c.v.toString().toStdString();
    }
    EXPECT_FALSE(istrue());
    // The second value is taken when the first is empty in the sense above, so two blanks are
    // replaced as well.
    EXPECT_EQ(nevl(Value(), "alt"), Value("alt"));
    EXPECT_EQ(nevl("  ", 5), Value(5));
    EXPECT_EQ(nevl("x", 5), Value("x"));
}

// strnull keeps only the digits of a text and fills with zeros on the left: "07:30" gives "0730"
// and "abc" with length 3 gives "000". Numbers are rounded first, so 12.5 gives "13".
TEST(Strings, strnullAndNtostr)
{
    struct Case
    {
        Value v;
        // With 12 the seconds of a full time stamp fall away, as its digits are 14 long.
        int len;
        QString want;
    } cases[] = {
        {7, 2, "07"},
        {"", 2, "00"},
        {"abc", 3, "000"},
        {"07:30", 0, "0730"},
        {"07.03.2024 10:11:12", 12, "070320241011"}, // longer results keep the first len chars
        {12.5, 0, "13"},
        {Value(), 0, "0"},
        {123456, 6, "123456"},
        {42, 6, "000042"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(strnull(c.v, c.len), c.want) << c.v.toString().toStdString();

    // ntostr rounds, then drops trailing zeros and a bare comma: 4.96 with one decimal becomes 5,0
    // and then "5". A tiny negative number rounds to "0" without a minus sign.
    struct NCase
    {
        Value v;
        // Number of decimals; with -1 up to six are kept, as 1.23456789 shows.
        int dec;
        // Makes zero come out as empty text.
        bool noNull;
        QString want;
    } ncases[] = {
        {0.75, -1, false, "0,75"},
        {2.0, -1, false, "2"},
        {19.5, -1, false, "19,5"},
        {40, -1, false, "40"},
        {0, -1, false, "0"},
        {0, -1, true, ""},
        {4.449, 1, false, "4,4"},
        {4.45, 1, false, "4,5"},
        {4.96, 1, false, "5"},
        {-0.0000001, -1, false, "0"},
        {1.23456789, -1, false, "1,234568"},
        {Money::fromCents(1050), -1, false, "10,5"},
    };
    for (const auto &c : ncases)
        EXPECT_EQ(ntostr(c.v, c.dec, c.noNull), c.want) << c.v.toString().toStdString();
}

// These follow the same rule of truth as istrue, so 2 counts as false. TrueToJa and TrueToX fill
// the false case with blanks to the width of the true one, while LToT gives empty text.
TEST(Strings, flagTexts)
{
    EXPECT_EQ(LToNum(true), 1);
    EXPECT_EQ(LToNum(Value()), 0);
    EXPECT_EQ(LToNumStr(false), "0");
    EXPECT_EQ(LToStr(1), "true");
    EXPECT_EQ(LToStr(2), "false");
    EXPECT_EQ(LToT(true), "T");
    EXPECT_EQ(LToT(false), "");
    EXPECT_EQ(TrueToJa(true), "JA");
    EXPECT_EQ(TrueToJa(Value()), "  ");
    EXPECT_EQ(TrueToJaNein(1), "Ja");
    EXPECT_EQ(TrueToJaNein(false), "Nein");
    EXPECT_EQ(TrueToX(true), "x");
    EXPECT_EQ(TrueToX(false), " ");
}

// The joiner appears only between two parts that are not empty, so a missing part leaves no stray
// comma or dash. The parts are trimmed before they are joined.
TEST(Strings, joins)
{
    struct Case
    {
        // The calls run while the table is built, so each row holds a finished result.
        QString got;
        QString want;
    } cases[] = {
        {cwc(" a ", " b "), "a b"},
        {cwc("a", Value(), "-"), "a"},
        {cwc(Value(), " b", "-"), "b"},
        {cwc("  ", ""), ""},
        {cwc("a", "b", "-", 5), "a-b  "},
        {cwc("a", "b", 5), "a b  "}, // a number in place of the joiner is the length
        {cwc(1, "x"), "1 x"},
        {cwk("Berlin", "Mitte"), "Berlin, Mitte"},
        {cwk("", "Mitte"), "Mitte"},
        {cwcr("a", "b"), "a\rb"},
        {cwcrlf("a", "b"), "a\r\nb"},
        {cif("Tel. ", " 123 "), "Tel. 123"},
        {cif("Tel. ", Value()), ""},
        {cif("Tel. ", "  "), ""},
        {cif("x", "y", 4), "xy  "},
        {allcif("(", " a ", ")"), "(a)"},
        {allcif("(", "", ")"), ""},
        {cifk(" a "), ", a"},
        {cifk(""), ""},
        {wrap(" a "), "\"a\""},
        {wrap("a", "'"), "'a'"},
        {wrap(""), ""},
    };
    // For cif and allcif the lead text keeps its own blank ("Tel. ") and only the value is
    // trimmed. If the value is empty, the lead and closing texts vanish with it.
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want);
}

// The line break helpers differ in detail. crtosp and acrtos turn a CR LF pair into one blank, not
// two, so two pairs give two blanks. crtostr drops breaks and blanks at the end before it puts in
// the replacement, so no separator is left hanging.
TEST(Strings, trimsAndLineBreaks)
{
    struct Case
    {
        // strip takes off each side by itself, so a quote on one side only is removed too, and a
        // single quote mark leaves nothing. hidewithchar counts after trimming: of 12 characters
        // the first 2 and last 3 stay and 7 are masked. If the visible parts cover the whole text,
        // as with "abc", 2 and 1, nothing is masked.
        QString got;
        QString want;
    } cases[] = {
        {alltcr("  a b \r\n\t "), "a b"},
        {alltcr("\r\na"), "\r\na"}, // only trailing control characters go
        {rtcr("  a \r\n"), "  a"},
        {alltchar("**  a*b **", "*"), "a*b"},
        {alltchar(" - x - ", "-"), "x"},
        {crtosp(" a\r\nb\rc\nd "), "a b c d"},
        {acrtos("a\r\n\r\nb"), "a  b"},
        {crtostr("a\r\nb\r\n\r\n  ", "; "), "a; b"},
        {crtostr("a\rb", "<br>"), "a<br>b"},
        {strip(" \"a\" "), "a"},
        {strip("\"a"), "a"},
        {strip("[a]", "[", "]"), "a"},
        {strip("\""), ""},
        {striptran("|a|b|c|", "|", ", "), "a, b, c"},
        {striptran("|a|b|", "|", "/", 5), "a/b  "},
        {strtoord("A1ä"), "065049228"},
        {strtoord("€"), "128"}, // codes of the Windows code page, three digits each
        {hidewithchar(" DE1234567890 ", 2, 3), "DE*******890"},
        {hidewithchar("abc", 2, 1), "abc"},
        {hidewithchar("abcd", 1, 1, "#"), "a##d"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want);
}

// Empty text fails these checks, even where a blank would be allowed.
TEST(Strings, predicates)
{
    EXPECT_TRUE(isdigitstr("0123"));
    EXPECT_FALSE(isdigitstr(""));
    EXPECT_FALSE(isdigitstr("12 "));
    // hasalphachar accepts an umlaut, but isalphanum does not: "Äb" fails below. The second
    // argument of isalphanum lists extra characters to let through.
    EXPECT_TRUE(hasalphachar("12ä"));
    EXPECT_FALSE(hasalphachar("12-"));
    EXPECT_TRUE(hasdigitchar("a1"));
    EXPECT_FALSE(hasdigitchar("abc"));
    EXPECT_TRUE(isalphanum("Ab12", ""));
    EXPECT_FALSE(isalphanum("Ab 12", ""));
    EXPECT_TRUE(isalphanum("Ab 12", " "));
    EXPECT_FALSE(isalphanum("", " "));
    EXPECT_FALSE(isalphanum("Äb", ""));
    // Shape only: two digits, dot, two digits, dot, then two or four digits.
    struct D
    {
        QString text;
        bool want;
    } dates[] = {{"07.03.2024", true},  {"07.03.24", true},   {"7.03.2024", false},
                 {"07-03-2024", false}, {"07.03.202", false}, {"ab.cd.efgh", false}};
    for (const auto &d : dates)
        EXPECT_EQ(isdatestr(d.text), d.want) << d.text.toStdString();
    // At least one separator is needed besides the digits, so plain "1234" fails.
    EXPECT_TRUE(isdigitwithspecialchar("12-34"));
    EXPECT_TRUE(isdigitwithspecialchar("1\\2/3.4"));
    EXPECT_FALSE(isdigitwithspecialchar("1234"));
    EXPECT_FALSE(isdigitwithspecialchar("12a-3"));
    EXPECT_FALSE(isdigitwithspecialchar(""));
    EXPECT_EQ(isFindStr("b", "abc"), 1);
    EXPECT_EQ(isFindStr("x", "abc"), 0);
    // An empty search text counts as not found, unlike QString::contains, which would find it.
    EXPECT_EQ(isFindStr("", "abc"), 0);
}

TEST(Strings, extractions)
{
    struct E
    {
        QString text;
        // Takes the last number of the text instead of the first. Comma and dot both work as
        // decimal sign, and reading stops at a second one, so "7.5.5" gives 7.5.
        bool back;
        double want;
    } ev[] = {
        {"ca. 3,5 Std.", false, 3.5}, {"Version 7.5.5", false, 7.5},
        {"Nr. 12 von 30", false, 12}, {"Nr. 12 von 30", true, 30},
        {"-4,5", false, 4.5}, // a sign is not read
        {"keine Zahl.", false, 0},    {"", false, 0},
    };
    for (const auto &e : ev)
        EXPECT_DOUBLE_EQ(extval(e.text, e.back), e.want) << e.text.toStdString();

    // Column letters count in base 26 with A as 1, in either case: "BA" is 2 * 26 + 1 = 53. Text
    // that does not start with a letter gives 0.
    struct X
    {
        QString text;
        int want;
    } xs[] = {{"A1", 1}, {"z9", 26}, {"AA3", 27}, {"AB", 28}, {"BA", 53}, {"1A", 0}, {"", 0}};
    for (const auto &x : xs)
        EXPECT_EQ(extractXLSCol(x.text), x.want) << x.text.toStdString();

    // The empty pair "<>" is passed over by both functions, so the first hit is "<name>".
    const QString text = "Hallo <> <name>, <ort>!";
    EXPECT_EQ(getStrVar(text, "<", ">"), "<name>");
    EXPECT_EQ(getStrVar(text, "<", ">", true), "name");
    EXPECT_EQ(getStrVar(text, "[", "]"), "");
    EXPECT_EQ(getStrVar("<open", "<", ">"), "");
    // The position counts from 1 and is moved by each hit to the character just after it. Here it
    // goes from 1 to 16, the comma, so the next call finds "<ort>".
    int pos = 1;
    EXPECT_EQ(getNextStrVar(text, pos, "<", ">"), "<name>");
    EXPECT_EQ(text.mid(pos - 1, 1), ",");
    EXPECT_EQ(getNextStrVar(text, pos, "<", ">"), "<ort>");
    const int end = pos;
    EXPECT_EQ(getNextStrVar(text, pos, "<", ">"), "");
    // Without a further hit the position stays, so a loop has to end on the empty result and not
    // on the position.
    EXPECT_EQ(pos, end);
}

// formatCountStr speaks of zero and negative counts as "keine", while the two getOneOr functions
// give empty text for zero. Their placeholders differ as well: <N> in one, %N% in the other.
TEST(Strings, countPhrasesAndCase)
{
    EXPECT_EQ(formatCountStr(1, "m", "Kind", "Kinder"), "ein Kind");
    EXPECT_EQ(formatCountStr(1, "f", "Gruppe", "Gruppen"), "eine Gruppe");
    EXPECT_EQ(formatCountStr(3, "f", "Gruppe", "Gruppen"), "3 Gruppen");
    EXPECT_EQ(formatCountStr(0, "m", "Kind", "Kinder"), "keine Kinder");
    EXPECT_EQ(formatCountStr(-1, "m", "Kind", "Kinder"), "keine Kinder");
    EXPECT_EQ(getOneOrCountStr(0, "ein Kind", "<N> Kinder"), "");
    EXPECT_EQ(getOneOrCountStr(1, "ein Kind", "<N> Kinder"), "ein Kind");
    EXPECT_EQ(getOneOrCountStr(12, "ein Kind", "<N> Kinder"), "12 Kinder");
    EXPECT_EQ(getOneOrManyStr(2, "(", "ein Satz", "%N% Sätze", ")"), "(2 Sätze)");
    EXPECT_EQ(getOneOrManyStr(1, "(", "ein Satz", "%N% Sätze", ")"), "(ein Satz)");
    EXPECT_EQ(getOneOrManyStr(0, "(", "ein Satz", "%N% Sätze", ")"), "");
    EXPECT_EQ(itemsToKommaList(" ;a;b;c; "), "a, b, c");
    EXPECT_EQ(itemsToKommaList("a"), "a");
    EXPECT_EQ(firstCharUpper(" hANS "), "Hans");
    // A new word begins after a blank, hyphen, comma, colon, underscore, dot or semicolon; the
    // other letters become small.
    EXPECT_EQ(firstCharInWordsUpper("hans-peter mÜLLER,ort:x_y.z;w"), "Hans-Peter Müller,Ort:X_Y.Z;W");
    EXPECT_EQ(lowerFirstChar(" ABC "), "aBC");
    // A letter right after a digit keeps its capital, so house number "2B" is left alone.
    EXPECT_EQ(converttolower("HANS-PETER MÜLLER ÉLAN 2B"), "Hans-Peter Müller Élan 2B");
    EXPECT_EQ(numtoAJ("a0b9-5"), "aAbJ-F");
    // Shifts digits from the given position, counted from 1, and wraps within 0 to 9: in "1239"
    // the 1 stays, 2 and 3 become 5 and 6, and 9 + 3 gives 2.
    EXPECT_EQ(shiftNumsInStr(" 1239 ", 3, 2), "1562");
    EXPECT_EQ(shiftNumsInStr("a9", -1, 1), "a8");
}

TEST(Strings, dmEuro)
{
    EXPECT_EQ(dmtoeuro(Money::fromWhole(100)), Money::fromCents(5113));
    EXPECT_EQ(eurotodm(Money::fromWhole(100)), Money::fromCents(19558));
    EXPECT_EQ(dmtoeuro(1.95583), Money::fromCents(100));
    EXPECT_EQ(eurotodm(-1), Money::fromCents(-196));
}
