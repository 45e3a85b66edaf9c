#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

// The letter and sign keys of date boxes: the new value for key c on the box's
// current date (null when empty) and today. False when c is no date key (the box
// then shows its invalid-character message).
bool dateKeyValue(QChar c, const QDate &current, const QDate &today, QDate *result);
// Whether the date box handles the typed character itself (never entered as text):
// codes 32-47 except the point always, 58-126 while date shortcuts are on.
bool dateBoxHandlesChar(QChar c, bool shortcutsOn);
// The message for a handled character that is no date key (no key codes: they tell the
// user nothing).
QString dateInvalidCharText(bool capsLock);
// A typed date: day and month of one or two digits, a year of four or two digits (a
// two-digit year is taken in the century that puts the date at most 20 years after
// today, else in the past), separated by points: "1.9.2024", "01.09.24"; or the digits
// alone that fill the mask "TT.MM.JJJJ": "14052023", "140523". An empty text (or the
// bare points) is the empty date. False when the text holds no existing date ("31.02.2024", "1.9.").
bool parseDateEntry(const QString &text, const QDate &today, QDate *result);
// "Sie haben einen ungültigen Datumswert angegeben!"
QString dateInvalidValueText();
// The leaving check of a date box; "" when the date passes.
QString dateRangeError(const QDate &d, const QDate &today, bool noFuture, int plusYears, int minusYears);

// A number as typed into a number, whole-number or money box, in German notation: an
// optional sign, the digits with or without "." between groups of three, and a decimal
// comma followed by digits. Anything else ("20a4", "5O", "12,3x", "1,2,3", "1.2.3") is
// no number, never its leading digits.
struct NumberEntry
{
    bool negative = false;
    QString whole;    // the digits before the comma, without leading zeros ("0" for none)
    QString fraction; // the digits after it, without trailing zeros
    // The number in C notation ("-1234.5") for conversion.
    QString plain() const;
};
// False for an empty text too; the boxes decide what empty means.
bool parseNumberEntry(const QString &text, NumberEntry *entry);
// The range of the whole part of a number column of that width and decimals, as the
// table keeps it: the comma and the minus sign each take a place. A width of 0 gives
// the fifteen places a double holds exactly.
void numberFieldRange(int width, int decimals, qint64 *min, qint64 *max);
// "" when the entry fits the range and decimals; else the message that refuses it.
QString numberFitError(const NumberEntry &entry, qint64 min, qint64 max, int decimals);
// The messages for an entry that is no number, no whole number or no amount.
QString numberInvalidText(int decimals);
QString moneyInvalidText();
// A time of day as typed into a time box: "" or hours and minutes with a colon or point
// between them ("7:30", "07.30") or up to four digits ("730", "0730"), with at most 24
// hours and 59 minutes.
bool timeEntryReadable(const QString &text);
QString timeInvalidText();

// Case rule applied when the focus leaves a text box: 0 none, 1 first character upper
// case, 2 all upper, 3 all lower.
QString applySpecialFormat(const QString &text, int format);

// The rating of a password, 0 to 4, with the minimum length max(minLength, 8).
int getpwquality(const QString &password, int minLength);
// Differing positions over the shorter text plus the difference of the lengths,
// compared with the required minimum difference.
bool isdifferent(const QString &oldPw, const QString &newPw, int minDiff);
// "sehr gut", "gut", "schwach", "sehr schwach"; "" for 0.
QString pwQualityText(int rating);

// The progress bar: width of the bar for a percentage up to 100 (container width less
// 6, times the percentage); -1 for a value above 100 (nothing changes).
int progressBarWidth(int containerWidth, int percent);

// The splitter: top of the bar within a container of height h for a stored distance
// from the bottom, with the scaled minimum heights above and below it. *pos receives
// the corrected distance.
int splitterTop(int h, int *pos, int minTop, int minBottom);

// The stored place of a toolbar: a dock edge 0-3, or floating at top/left.
struct ToolbarPlace
{
    bool floating = false;
    int dock = 0; // 0 top, 1 left, 2 right, 3 bottom
    int top = 0;
    int left = 0;
};
ToolbarPlace parseToolbarPlace(const QString &text);
QString toolbarPlaceText(const ToolbarPlace &p);
// A floating place that lies off the main window (of the given width and height) comes
// back docked at the top: left or top negative, left beyond the width less 100, top
// beyond the height less 100.
ToolbarPlace repositionToolbar(const ToolbarPlace &p, int mainWidth, int mainHeight);

// Inserting picked text blocks into a text-block box, by its insert mode: "V" before
// the old text, "A" after it, "C" at the place the box was left (with the option to
// insert at the prompt; else appended after a blank), "K" joined with ", ", any other
// replaces the text. Underscores in the blocks become blanks. *caret receives the new
// caret position (the end, except for "C" at the prompt).
QString textBlockInsert(const QString &old, const QStringList &blocks, const QString &mode, bool atPrompt,
                        int selStart, int selLength, int *caret);

// The shorthand of a text-block box: the word after the first underscore, ended by the
// first blank or, without one, the first comma, point or semicolon, is looked up as a
// block's shortcut; a found block replaces the underscore and the word. False (text
// unchanged) when nothing was replaced.
bool textBlockAutoText(QString &text, const std::function<QString(const QString &shortcut)> &lookup,
                       int *caret);

// The autotext of an edit box: when a blank follows the first underscore after at least
// one character, that word is looked up as an autotext abbreviation; a found entry's text,
// trimmed, and a blank replace the underscore, the word and its blank. *caret receives the
// place behind that blank. False (text unchanged) when nothing was replaced.
bool autotextExpand(QString &text, const std::function<QString(const QString &id)> &lookup, int *caret);

} // namespace kita
