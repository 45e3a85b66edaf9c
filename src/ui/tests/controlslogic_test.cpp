// The rules of the input controls, form places, toolbars and detail-list definitions,
// without widgets.

#include "ui/controlslogic.h"
#include "ui/detaillistdef.h"
#include "ui/xformlogic.h"

#include <gtest/gtest.h>

namespace kita {
namespace {

// Keys without a box value count from today: 'h' is today itself, 'm' and 'u' one and two days
// later, 'g' and 'v' one and two days earlier. 'j' and 'd' give the ends of the calendar year, 'b'
// and 'e' those of the September to August year that contains today, 'n' and 'r' those of the year
// after it.
TEST(DateKeys, EveryKeyOnAnEmptyAndAFilledBox)
{
    // Today is passed in, so the results do not depend on the clock. A May date separates the two
    // kinds of year: 'j' gives January 2024 but 'b' gives September 2023. 2024 is also a leap
    // year, which the steps around 29 February need.
    const QDate today(2024, 5, 15);
    // {} is a null date and stands for an empty box. '<' goes to the first of the month, and from
    // a first to the first of the month before: 15 March, 1 March, 1 February. '>' does the same
    // with last days: 10 January, 31 January, 29 February. '*' and '_' move by seven days and may
    // cross the year.
    const struct
    {
        char key;
        QDate current;
        QDate expected;
    } cases[] = {
        {'h', {}, today},
        {'m', {}, QDate(2024, 5, 16)},
        {'u', {}, QDate(2024, 5, 17)},
        {'g', {}, QDate(2024, 5, 14)},
        {'v', {}, QDate(2024, 5, 13)},
        {'j', {}, QDate(2024, 1, 1)},
        {'d', {}, QDate(2024, 12, 31)},
        {'b', {}, QDate(2023, 9, 1)},
        {'e', {}, QDate(2024, 8, 31)},
        {'n', {}, QDate(2024, 9, 1)},
        {'r', {}, QDate(2025, 8, 31)},
        {'x', {}, QDate(9999, 12, 31)},
        {'+', {}, today}, // the signs give today on an empty box
        {'-', {}, today},
        {'*', {}, today},
        {'_', {}, today},
        {'+', QDate(2024, 2, 28), QDate(2024, 2, 29)},
        {'-', QDate(2024, 3, 1), QDate(2024, 2, 29)},
        {'*', QDate(2024, 12, 28), QDate(2025, 1, 4)},
        {'_', QDate(2024, 1, 3), QDate(2023, 12, 27)},
        {'<', QDate(2024, 3, 1), QDate(2024, 2, 1)}, // steps back a month at a time
        {'<', QDate(2024, 3, 15), QDate(2024, 3, 1)},
        {'<', {}, QDate(2024, 5, 1)},
        {'>', QDate(2024, 1, 31), QDate(2024, 2, 29)},
        {'>', QDate(2024, 1, 10), QDate(2024, 1, 31)},
        {'>', {}, QDate(2024, 5, 31)},
    };
    for (const auto &c : cases) {
        // All rows share the same assertions, so the trace has to say which key and date failed.
        SCOPED_TRACE(std::string(1, c.key) + " " + c.current.toString(Qt::ISODate).toStdString());
        QDate result;
        // A refused key leaves nothing worth comparing, so the test stops here and does not go on
        // to the comparison.
        ASSERT_TRUE(dateKeyValue(QChar(c.key), c.current, today, &result));
        EXPECT_EQ(result, c.expected);
    }
    QDate unused;
    EXPECT_FALSE(dateKeyValue(u'H', QDate(), today, &unused)); // only lower case letters
    EXPECT_FALSE(dateKeyValue(u'#', QDate(), today, &unused));
}

// The second argument says whether the letter shortcuts are on. True means that the box deals with
// the character itself; false leaves it to the entry field or to the check for invalid characters.
TEST(DateKeys, WhichCharactersTheBoxTakesItself)
{
    EXPECT_TRUE(dateBoxHandlesChar(u' ', false));
    EXPECT_TRUE(dateBoxHandlesChar(u'+', false));
    EXPECT_TRUE(dateBoxHandlesChar(u'/', false));
    EXPECT_FALSE(dateBoxHandlesChar(u'.', false)); // the point goes to the entry
    // Digits go to the entry even with the shortcuts on, since they make up the typed date.
    EXPECT_FALSE(dateBoxHandlesChar(u'5', true));
    EXPECT_FALSE(dateBoxHandlesChar(u'h', false)); // letters only with shortcuts on
    EXPECT_TRUE(dateBoxHandlesChar(u'h', true));
    EXPECT_TRUE(dateBoxHandlesChar(u'~', true));
    // 127 is the delete control character. It lies directly after "~", the last character taken
    // with shortcuts on, so the two lines fix the upper bound.
    EXPECT_FALSE(dateBoxHandlesChar(QChar(127), true));
}

// The argument tells whether caps lock is on. If so, a hint follows after an empty line; the first
// two lines are the same in both cases.
TEST(DateKeys, InvalidCharacterMessage)
{
    // No internal key code such as "[83:33554432]" at the end.
    EXPECT_EQ(dateInvalidCharText(false),
              QStringLiteral("Sie haben ein ungültiges Zeichen eingegeben!\n"
                             "Bei Datumsfeldern sind nur die Ziffern 0-9 erlaubt."));
    EXPECT_EQ(dateInvalidCharText(true),
              QStringLiteral("Sie haben ein ungültiges Zeichen eingegeben!\n"
                             "Bei Datumsfeldern sind nur die Ziffern 0-9 erlaubt.\n\n"
                             "Sie haben die Großschreibung eingeschaltet.\n"
                             "Drücken Sie ggf. die Feststelltaste für \n"
                             "Großschreibung, um diese wieder auszuschalten."));
}

// Arguments after today: whether future dates are forbidden, then the years allowed ahead and
// back. An empty text means that the date passes.
TEST(DateBox, RangeChecksOnLeaving)
{
    const QDate today(2024, 5, 15);
    EXPECT_EQ(dateRangeError(QDate(2024, 5, 16), today, true, 0, 0),
              QStringLiteral("Kein Datum in der Zukunft erlaubt!"));
    EXPECT_EQ(dateRangeError(today, today, true, 0, 0), QString());
    // The limits run by whole calendar years, not from day to day: 5 years ahead of May 2024 last
    // until 31 December 2029, and 10 years back begin on 1 January 2014.
    EXPECT_EQ(dateRangeError(QDate(2029, 12, 31), today, false, 5, 0), QString());
    EXPECT_EQ(dateRangeError(QDate(2030, 1, 1), today, false, 5, 0),
              QStringLiteral("Ungültiges Datum! Wert liegt zu weit in der Zukunft."));
    EXPECT_EQ(dateRangeError(QDate(2013, 12, 31), today, false, 0, 10),
              QStringLiteral("Ungültiges Datum! Wert liegt zu weit in der Vergangenheit."));
    EXPECT_EQ(dateRangeError(QDate(2014, 1, 1), today, false, 0, 10), QString());
    EXPECT_EQ(dateRangeError(QDate(), today, true, 1, 1), QString()); // an empty box passes
}

// Format 1 raises the first letter, 2 raises all letters, 3 lowers all and 0 changes nothing.
// Umlauts must follow too, and format 1 has to cope with an empty text, which has no first letter.
TEST(TextBox, SpecialFormats)
{
    EXPECT_EQ(applySpecialFormat(QStringLiteral("müller"), 1), QStringLiteral("Müller"));
    EXPECT_EQ(applySpecialFormat(QStringLiteral("müller"), 2), QStringLiteral("MÜLLER"));
    EXPECT_EQ(applySpecialFormat(QStringLiteral("MüLLer"), 3), QStringLiteral("müller"));
    EXPECT_EQ(applySpecialFormat(QStringLiteral("mü"), 0), QStringLiteral("mü"));
    EXPECT_EQ(applySpecialFormat(QString(), 1), QString());
}

// Ratings run from 0 to 4 and depend on the length, on the kinds of characters and on the minimum
// length passed in. The same ten characters rate 4 with a minimum of 4 but only 3 with a minimum
// of 10, where twelve are needed for a 4.
TEST(PasswordBox, RatingAndDifference)
{
    const struct
    {
        const char *pw;
        int min;
        int rating;
    } cases[] = {
        {"", 4, 0},          {"abcd", 4, 0},        {"abcde", 4, 1},         {"abcde1", 4, 2},
        {"abcdefgh", 4, 2},  {"abcdeF1h", 4, 3},    {"abcdeF1!x", 4, 3},     {"abcdeF1!xy", 4, 4},
        {"äöüß#ÄÖ1Ü", 4, 3}, {"abcdeF1!xy", 10, 3}, {"abcdeF1!xyzw", 10, 4}, {"  abcdeF1!xy  ", 4, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pw);
        // The conversion matters for the row with umlauts: its 16 bytes are nine characters, and
        // it rates 3 like the other nine-character row. Counted in bytes it would pass for a
        // longer password.
        EXPECT_EQ(getpwquality(QString::fromUtf8(c.pw), c.min), c.rating);
    }
    EXPECT_EQ(pwQualityText(4), QStringLiteral("sehr gut"));
    EXPECT_EQ(pwQualityText(1), QStringLiteral("sehr schwach"));
    EXPECT_EQ(pwQualityText(0), QString());
    // The third argument is the number of positions that must differ. "abcxyz" differs from
    // "abcdef" in three places and passes; "abcdxy" differs in two and does not.
    EXPECT_TRUE(isdifferent(QStringLiteral("abcdef"), QStringLiteral("abcxyz"), 3));
    EXPECT_FALSE(isdifferent(QStringLiteral("abcdef"), QStringLiteral("abcdxy"), 3));
    EXPECT_TRUE(isdifferent(QStringLiteral("abc"), QStringLiteral("abcdef"), 3)); // length counts
}

// Six of the 206 units are not available to the bar, so 50 percent gives half of 200. Above 100
// percent the result is -1, which is a signal and no width: a caller must test for it before
// resizing anything.
TEST(Progress, BarWidthAndOverflow)
{
    EXPECT_EQ(progressBarWidth(206, 0), 0);
    EXPECT_EQ(progressBarWidth(206, 50), 100);
    EXPECT_EQ(progressBarWidth(206, 100), 200);
    EXPECT_EQ(progressBarWidth(206, 101), -1); // nothing changes
}

// The position is measured from the bottom edge, so the top part gets the height less the
// position: 500 - 200 = 300. At 480 the top would keep only 20, less than its minimum of 85, so
// the position is pulled back to 500 - 85 = 415.
TEST(Splitter, PositionWithinTheLimits)
{
    const struct
    {
        int h, pos, minTop, minBottom, top, newPos;
    } cases[] = {
        {500, 200, 85, 79, 300, 200}, // inside
        {500, 50, 85, 79, 421, 79},   // below the bottom minimum: stops there
        {500, 480, 85, 79, 85, 415},  // above the top minimum
        {500, 0, 0, 0, 500, 0},
    };
    for (const auto &c : cases) {
        // The position is corrected through the pointer, so each row works on a copy of its
        // constant value.
        int pos = c.pos;
        EXPECT_EQ(splitterTop(c.h, &pos, c.minTop, c.minBottom), c.top);
        EXPECT_EQ(pos, c.newPos);
    }
}

// Two numbers are a floating place, top first and then left; a single number is a dock side.
// Writing a place gives the text it was read from, so storing it again does not change it.
TEST(Toolbar, StoredPlace)
{
    ToolbarPlace p = parseToolbarPlace(QStringLiteral("120,30"));
    EXPECT_TRUE(p.floating);
    EXPECT_EQ(p.top, 120);
    EXPECT_EQ(p.left, 30);
    EXPECT_EQ(toolbarPlaceText(p), QStringLiteral("120,30"));
    p = parseToolbarPlace(QStringLiteral("-5,30")); // a negative place docks at the top
    EXPECT_FALSE(p.floating);
    EXPECT_EQ(p.dock, 0);
    p = parseToolbarPlace(QStringLiteral("2"));
    EXPECT_FALSE(p.floating);
    EXPECT_EQ(p.dock, 2);
    EXPECT_EQ(toolbarPlaceText(p), QStringLiteral("2"));
    // With nothing stored, the toolbar docks at the top.
    EXPECT_EQ(parseToolbarPlace(QString()).dock, 0);
}

TEST(Toolbar, FloatingPlaceOffTheMainWindowDocksAtTheTop)
{
    // The stored text names the top before the left: "30,2000" is 30 down and 2000 across. The
    // limits are 1280 - 100 = 1180 across and 800 - 100 = 700 down, and a place exactly on the
    // limit still floats.
    struct Case
    {
        const char *stored;
        bool floating;
    };
    // A main window 1280 wide and 800 high.
    const Case cases[] = {
        {"30,2000", false}, // saved on a wider screen
        {"30,1181", false}, // beyond the width less 100
        {"30,1180", true},  //
        {"701,10", false},  // beyond the height less 100
        {"700,10", true},   //
        {"0,0", true},      //
        {"2", false},       // docked places stay as they are
    };
    for (const Case &c : cases) {
        const ToolbarPlace p = repositionToolbar(parseToolbarPlace(QString::fromLatin1(c.stored)), 1280, 800);
        EXPECT_EQ(p.floating, c.floating) << c.stored;
    }
    // The table only checks the floating flag, which is false for any docked toolbar; this makes
    // sure that the side is kept as well.
    EXPECT_EQ(repositionToolbar(parseToolbarPlace(QStringLiteral("2")), 1280, 800).dock, 2);
    const ToolbarPlace away = repositionToolbar(parseToolbarPlace(QStringLiteral("30,2000")), 1280, 800);
    EXPECT_EQ(away.dock, 0);
    // The place that was off the window is not remembered: what would be stored next is the docked
    // side alone.
    EXPECT_EQ(toolbarPlaceText(away), QStringLiteral("0"));
}

TEST(FormPlace, StoredPairsAndClamping)
{
    EXPECT_FALSE(parseStoredPair(QStringLiteral("0,250")).usable()); // top 0 keeps the designed place
    EXPECT_TRUE(parseStoredPair(QStringLiteral("120,250")).usable());
    EXPECT_FALSE(parseStoredPair(QStringLiteral("x,5")).usable());
    EXPECT_FALSE(parseStoredPair(QString()).usable());
    // Negative values are written as 0. A top stored that way reads back as not usable, like
    // "0,250" above, so the form then falls back to its designed place.
    EXPECT_EQ(storedPairText(-3, 40), QStringLiteral("0,40"));

    // The expected values show how the frame counts: 8 is taken off the width, 8 + 24 = 32 off the
    // height. A form 300 high in an area of 400 can start at 400 - 300 - 32 = 68 at most, and one
    // 400 wide in 800 at 392.
    const FrameMetrics m{8, 8, 24};
    // Inside the main window: bounded by the inner area less the frames.
    EXPECT_EQ(clampFormPos(QPoint(250, 120), QSize(400, 300), QSize(800, 400), false, m), QPoint(250, 68));
    EXPECT_EQ(clampFormPos(QPoint(700, 10), QSize(400, 300), QSize(800, 600), false, m), QPoint(392, 10));
    EXPECT_EQ(clampFormSize(QSize(2000, 2000), QSize(800, 600), false, m), QSize(792, 568));
    // A top-level window: the screen.
    EXPECT_EQ(clampFormSize(QSize(2000, 500), QSize(1280, 1024), true, m), QSize(1280, 500));
    // Here no frame is deducted: 1280 - 400 = 880 and 1024 - 300 = 724.
    EXPECT_EQ(clampFormPos(QPoint(1200, 900), QSize(400, 300), QSize(1280, 1024), true, m), QPoint(880, 724));
}

// The key is trimmed first and then filled with zeros to ten digits, so with the two letters in
// front these references are twelve characters long.
TEST(FormPlace, TaskReference)
{
    EXPECT_EQ(taskReference(QStringLiteral("ad"), QStringLiteral("1234")), QStringLiteral("ad0000001234"));
    EXPECT_EQ(taskReference(QStringLiteral("gr"), QStringLiteral(" 7 ")), QStringLiteral("gr0000000007"));
}

TEST(DetailListDefinition, LinesColumnsAndBinding)
{
    // "|" separates the items and "#" the parts within an item. The first two items describe the
    // list: subject and data id, then key, table, condition and order. Each further item is a
    // column with caption, width and field, and optionally a sort item and an expression as fourth
    // and fifth part.
    const QString base = QStringLiteral("grultg#gl|gl.idnr#%d\\grultg gl#gl.grunr = ??#gl.lfdnr"
                                        "|Funktion#80#gl.funktion|Von#70#gl.von##dtoc(von)");
    DetailListDef a, b;
    ASSERT_TRUE(parseDetailListDef(base, a));
    ASSERT_TRUE(parseDetailListDef(base + u'|', b)); // a trailing "|" changes nothing
    EXPECT_EQ(a.subject, QStringLiteral("grultg"));
    EXPECT_EQ(a.dataId, QStringLiteral("gl"));
    EXPECT_EQ(a.keyField(), QStringLiteral("idnr"));
    EXPECT_EQ(a.keyAlias(), QStringLiteral("gl"));
    EXPECT_EQ(a.where, QStringLiteral("gl.grunr = ??"));
    // Neither visible column holds the key, so a hidden one is appended for it at index 2, behind
    // the visible ones.
    ASSERT_EQ(a.columns.size(), 3); // two visible and the hidden key column
    ASSERT_EQ(b.columns.size(), a.columns.size());
    EXPECT_EQ(a.visibleCount, 2);
    EXPECT_TRUE(a.columns.at(2).hidden);
    EXPECT_EQ(a.boundColumn, 2); // the first hidden key column
    EXPECT_EQ(a.columns.at(1).expression, QStringLiteral("dtoc(von)"));
    // A column takes its name from the field without the table alias, or from the word after "as"
    // where there is one, as with "nummer" below.
    EXPECT_EQ(a.columns.at(0).name, QStringLiteral("funktion"));

    DetailListDef star;
    ASSERT_TRUE(parseDetailListDef(QStringLiteral("x#gl|gl.idnr#grultg gl#gl.grunr = ??#|Name#80#gl.name"
                                                  "|*Nr#40#gl.nr as nummer#*gl.nr"),
                                   star));
    EXPECT_EQ(star.boundColumn, 1); // a caption beginning "*" binds the list to its column
    EXPECT_EQ(star.columns.at(1).caption, QStringLiteral("Nr"));
    EXPECT_EQ(star.columns.at(1).name, QStringLiteral("nummer"));
    EXPECT_EQ(star.order, QStringLiteral("gl.nr")); // "*..." in the sort item replaces the order

    DetailListDef none;
    // The text ends after the table, with neither a condition nor a column, and is refused.
    EXPECT_FALSE(parseDetailListDef(QStringLiteral("x#gl|gl.idnr#grultg gl"), none));
}

TEST(DetailListDefinition, ParentKeyIsBound)
{
    BoundCondition text =
        detailListCondition(QStringLiteral("gl.grunr = ?? AND gl.x = ??"), Value(QStringLiteral("A1")));
    EXPECT_EQ(text.text, QStringLiteral("gl.grunr = ? AND gl.x = ??"));
    ASSERT_EQ(text.params.size(), 1);
    EXPECT_EQ(text.params.at(0).toString(), QStringLiteral("A1"));
    BoundCondition number = detailListCondition(QStringLiteral("gl.grunr = ??"), Value(qint64(12)));
    EXPECT_EQ(number.params.at(0).toInt(), 12);
}

// The first value of a row is its stored number, and the list order is the order wanted. The
// result pairs the row index with its new number: row 1 holds 3 but stands second, so {1, 2}; row
// 2 holds 2 but stands third, so {2, 3}. Rows 0 and 3 are right already and are left out.
TEST(DetailListDefinition, SortOrderWritesOnlyMovedRows)
{
    const QList<QStringList> rows = {{QStringLiteral("1"), QStringLiteral("a")},
                                     {QStringLiteral("3"), QStringLiteral("c")},
                                     {QStringLiteral("2"), QStringLiteral("b")},
                                     {QStringLiteral("4"), QStringLiteral("d")}};
    const QList<QPair<int, int>> expected = {{1, 2}, {2, 3}};
    EXPECT_EQ(sortOrderChanges(rows, 1), expected);
}

} // namespace
} // namespace kita

namespace kita {
namespace {

// "V" puts the blocks before the old text and "A" after it, with empty lines between; "C" joins
// with blanks and "K" with commas; "E" replaces the old text, and so does the unknown letter "X".
// Underscores in a block become blanks. White space around the old text is cut off, and if nothing
// remains no separator is written in front.
TEST(TextBlocks, InsertModes)
{
    const QStringList blocks{QStringLiteral("Bitte_zahlen"), QStringLiteral("Danke")};
    const struct
    {
        const char *mode, *old, *expected;
        int caret;
    } cases[] = {
        {"V", "Alt \n\n", "Bitte zahlen\n\nDanke\n\nAlt", 24},
        {"A", "Alt  \n", "Alt\n\nBitte zahlen\n\nDanke", 24},
        {"C", " Alt ", "Alt Bitte zahlen Danke", 22},
        {"C", "", "Bitte zahlen Danke", 18},
        {"K", "Alt", "Alt, Bitte zahlen, Danke", 24},
        {"K", "  ", "Bitte zahlen, Danke", 19},
        {"E", "Alt", "Bitte zahlen, Danke", 19},
        {"X", "Alt", "Bitte zahlen, Danke", 19},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        int caret = -1;
        EXPECT_EQ(textBlockInsert(QString::fromUtf8(c.old), blocks, QString::fromLatin1(c.mode), false, 0, 0,
                                  &caret),
                  QString::fromUtf8(c.expected));
        // The caret goes to the end of the whole text, in mode "V" too, where the old text comes
        // last: 12 + 2 + 5 + 2 + 3 = 24.
        EXPECT_EQ(caret, c.caret);
    }
}

TEST(TextBlocks, InsertAtThePromptReplacesTheSelection)
{
    int caret = -1;
    // "Hallo XX Welt": the selection "XX" is replaced; a blank follows already.
    EXPECT_EQ(textBlockInsert(QStringLiteral("Hallo XX Welt"), {QStringLiteral("schöne")},
                              QStringLiteral("C"), true, 6, 2, &caret),
              QStringLiteral("Hallo schöne Welt"));
    // Position 6 plus the six letters of the block; the blank that was there already stays behind
    // the caret.
    EXPECT_EQ(caret, 12);
    // At the end: a blank is added after the block.
    EXPECT_EQ(textBlockInsert(QStringLiteral("Hallo"), {QStringLiteral("Welt")}, QStringLiteral("C"), true, 5,
                              0, &caret),
              QStringLiteral("HalloWelt "));
    // 5 + 4 = 9: the caret stands before the added blank, not after it.
    EXPECT_EQ(caret, 9);
}

TEST(TextBlocks, AutoTextByShortcut)
{
    // The lookup gets the shortcut without its underscore, and an empty result means that there is
    // no such block.
    const auto lookup = [](const QString &s) {
        return s == u"mb" ? QStringLiteral("Monatsbeitrag_Mai") : QString();
    };
    // A blank or a comma ends the shortcut here. The caret lands behind that character: "Für " has
    // 4, the block 17 and the blank 1, which makes 22. Without a replacement neither text nor
    // caret is touched.
    const struct
    {
        const char *text, *expected;
        bool replaced;
        int caret;
    } cases[] = {
        {"Für _mb bezahlt", "Für Monatsbeitrag Mai bezahlt", true, 22},
        {"_mb,Rest", "Monatsbeitrag Mai,Rest", true, 18},
        {"_mb", "_mb", false, -1},             // the word is not ended yet
        {"Für _ mb ", "Für _ mb ", false, -1}, // an underscore directly followed by a blank
        {"_xy ", "_xy ", false, -1},           // no block with that shortcut
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString t = QString::fromUtf8(c.text);
        int caret = -1;
        EXPECT_EQ(textBlockAutoText(t, lookup, &caret), c.replaced);
        EXPECT_EQ(t, QString::fromUtf8(c.expected));
        EXPECT_EQ(caret, c.caret);
    }
}

// The abbreviation after the first underscore, ended by a blank, expands into its entry.
TEST(Autotext, TheWordAfterTheFirstUnderscoreExpandsWhenItsBlankIsTyped)
{
    // The entry has blanks at both ends on purpose: they are cut off, and the one blank after the
    // expansion is the typed one.
    const auto lookup = [](const QString &id) {
        return id == u"mfg" ? QStringLiteral("  Mit freundlichen Grüßen ") : QString();
    };
    // The caret stands behind that blank: 5 for "Gruß ", 23 for the entry and 1 make 29. Unlike
    // the text blocks above, a comma does not end the word. In "a_b _mfg " the search stops at
    // "b", which has no entry, and the second underscore is not tried.
    const struct
    {
        const char *text, *expected;
        bool replaced;
        int caret;
    } cases[] = {
        {"Gruß _mfg ", "Gruß Mit freundlichen Grüßen ", true, 29},
        {"_mfg und mehr", "Mit freundlichen Grüßen und mehr", true, 24},
        {"_mfg", "_mfg", false, -1},           // the blank is not typed yet
        {"_ mfg ", "_ mfg ", false, -1},       // no character between "_" and the blank
        {"_xyz ", "_xyz ", false, -1},         // no such entry
        {"a_b _mfg ", "a_b _mfg ", false, -1}, // only the first underscore counts
        {"_mfg,", "_mfg,", false, -1},         // only a blank ends the word
        {"kein Kürzel", "kein Kürzel", false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The function changes the text in place, so it gets a fresh copy for each row.
        QString t = QString::fromUtf8(c.text);
        int caret = -1;
        EXPECT_EQ(autotextExpand(t, lookup, &caret), c.replaced);
        EXPECT_EQ(t, QString::fromUtf8(c.expected));
        EXPECT_EQ(caret, c.caret);
    }
}

} // namespace
} // namespace kita
