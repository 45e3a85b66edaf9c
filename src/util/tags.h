#pragma once

#include "util/expr.h"
#include "util/value.h"

#include <QString>

namespace kita {

// What letter tags read from the running program. The data layer implements it
// over the logged-in user, the active client and the cursor a run goes over.
class TagContext
{
public:
    virtual ~TagContext();
    // A field of the logged-in user: "name", "zeichen", "funktion", "telefon",
    // "telefax" or "email"; "" when unknown.
    virtual QString userField(const QString &field) const;
    // The current row of the data area (fields and variables); by default a row
    // without fields that sees the program-wide variables.
    virtual const ExprScope &row(const QString &area) const;
    // A client tag (lower-case name without brackets: "einrnummer", "geschftsf",
    // "glaeubigerid", "iban", "rechtsbehelf", "beitragszeitraum", "buchungsmonat",
    // "buchungsjahr"); false when the context has no value for it.
    virtual bool clientTag(const QString &name, const QString &area, QString &value) const;
};

// The text of a value in a letter: dates dd.mm.yyyy, numbers in German form,
// amounts with two decimals and the currency symbol, true "T" and false "", texts
// without trailing blanks and control characters, NULL "".
QString tagValueText(const Value &v);

// The text of one letter tag ("<datum>", "<us.name>", "<iif(x > 1, 'a', 'b')>";
// the brackets may be left out). Built-in tags are compared in lower case; any
// other tag is a client tag or an expression on the area's current row. Never
// fails: an expression that fails gives "".
QString getTag(const QString &tag, const QString &area, const TagContext &ctx);
// The client tags, else the tag evaluated as an expression.
QString getSpecialTag(const QString &tag, const QString &area, const TagContext &ctx);

// Trailing blanks and control characters removed, then every "<...>" replaced by
// its tag's text (area "st" when area is empty). A value that is no text gives "".
// Scanning goes on behind each inserted value, so tags inside values stay as they are.
QString getText(const Value &text, const QString &area, const TagContext &ctx);

// A run of "[...]" tags. A tag may carry a text in apostrophes before its name
// and one after it ("['Tel. 'telefon]", "[telefon', ']"); they are put around a
// non-empty value, and a tag with them gives "" for an empty value.
struct BracketTagRun
{
    bool silentUnderscore = false; // a name beginning "_" never counts as replaced (the "_" is dropped)
    int tags = 0;                  // tags seen
    int replaced = 0;              // tags that got a non-empty value
};
QString replaceBracketTags(const QString &text, const QString &area, const TagContext &ctx,
                           BracketTagRun *run = nullptr);
// The parts of one "[...]" tag: an optional leading "_" (silent, when asked for), a
// text in apostrophes before the name and one after it, shown only around a value.
struct BracketTag
{
    QString name, prefix, suffix;
    bool silent = false;
    bool affixed = false;
};
BracketTag parseBracketTag(QString inner, bool silentUnderscore);

// Every "[tag]" replaced through getTag; a value that is no text gives "".
QString replaceTags(const Value &text, const TagContext &ctx, const QString &area = QStringLiteral("st"));
// The same for HTML texts of the data area (default "st").
QString getHTMLText(const Value &text, const QString &area, const TagContext &ctx);

// A label beginning with "_" is an expression whose value is shown (typetostr;
// "" when it fails); any other label comes back trimmed.
QString transformLabel(const QString &label, const ExprScope &scope);
QString transformLabel(const QString &label);

// Every "<expression>" replaced by its value's text; a failing expression gives "".
QString evalText(const QString &text, const ExprScope &scope);
QString evalText(const QString &text);

// The expressions embedded in a message text ("<expression>") replaced by their
// values. A piece that is no valid expression stays as written, so that a message
// is never cut short.
QString evalMsgExpressions(const QString &text, const ExprScope &scope);
QString evalMsgExpressions(const QString &text);

// Bold marks of a contract text block: trailing line ends removed; for "HTML"
// "[" and "]" become "<b>" and "</b>", otherwise the text is made RTF-safe and
// they become "\b " and "\b0 ".
QString formatVTBaustein(const QString &text, const QString &format);

} // namespace kita
