/*
 * Replaces the tags in letters, labels and message texts by values. One scanner cuts out "<...>"
 * pieces, another "[...]" pieces; both copy the text between them and go on behind the inserted
 * value. Letter tags go to getTag, which tries the built-in names and then getSpecialTag, where
 * client tags are asked of the context and the rest is evaluated on the area's row. Labels and
 * message texts skip that chain and evaluate their expressions directly in a given scope. Values
 * become text through tagValueText, except in labels, which use typetostr.
 */
#include "util/tags.h"

#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/moneytext.h"
#include "util/strings.h"

namespace kita {

TagContext::~TagContext() = default;

QString TagContext::userField(const QString &) const
{
    return QString();
}

const ExprScope &TagContext::row(const QString &) const
{
    // The function returns a reference, so the scope must outlive the call; one constant static
    // object serves every context that does not override row.
    static const ExprScope variablesOnly;
    return variablesOnly;
}

bool TagContext::clientTag(const QString &, const QString &, QString &) const
{
    return false;
}

namespace {

const QString kDefaultArea = QStringLiteral("st");

QString areaOr(const QString &area)
{
    // The trim serves the test alone: a blank area becomes "st", while any other area is returned
    // with its blanks.
    return area.trimmed().isEmpty() ? kDefaultArea : area;
}

// The inner text of "<tag>" (brackets optional).
QString innerOf(const QString &tag)
{
    QString t = tag.trimmed();
    // One pair of brackets is taken off, then the blanks inside: "< datum >" gives "datum", while
    // "<<a>>" keeps the inner pair.
    if (t.startsWith(u'<') && t.endsWith(u'>') && t.size() >= 2)
        t = t.mid(1, t.size() - 2);
    return t.trimmed();
}

Value fieldOf(const ExprScope &row, const QString &name)
{
    Value v;
    return row.field(QString(), name, v) ? v : Value();
}

QString fieldText(const ExprScope &row, const QString &name)
{
    return tagValueText(fieldOf(row, name)).trimmed();
}

// The title column is "adrtitel" in report cursors and "titel" in the address table.
Value titleOf(const ExprScope &row)
{
    Value v;
    // The first column the row knows wins, even when its value is empty, since the lookup's
    // success is tested and not the value.
    if (row.field(QString(), QStringLiteral("adrtitel"), v) ||
        row.field(QString(), QStringLiteral("titel"), v))
        return v;
    return Value();
}

bool isClientTag(const QString &key)
{
    // The comparison is case-sensitive, so the key must already be in lower case, as getSpecialTag
    // passes it.
    static const QStringList names = {
        QStringLiteral("einrnummer"),    QStringLiteral("geschftsf"),    QStringLiteral("glaeubigerid"),
        QStringLiteral("iban"),          QStringLiteral("rechtsbehelf"), QStringLiteral("beitragszeitraum"),
        QStringLiteral("buchungsmonat"), QStringLiteral("buchungsjahr"),
    };
    return names.contains(key);
}

// Replaces every "<...>" of text; value gives the replacement of a piece (its
// brackets included) and may refuse it to keep the piece as written.
template <typename F> QString replaceAngleTags(const QString &text, F value)
{
    QString out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'<', pos);
        if (open < 0)
            break;
        // A piece ends at the first ">" behind its "<", so "<a<b>" is a single piece and not a
        // nested one.
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        out += QStringView(text).mid(pos, open - pos);
        out += value(text.mid(open, close - open + 1));
        pos = close + 1; // never look into the inserted value again
    }
    // Copies what is left behind the last piece; an unclosed "<" ends the loop with pos still
    // before it and therefore stays in the text.
    out += QStringView(text).mid(pos);
    return out;
}

} // namespace

QString tagValueText(const Value &v)
{
    switch (v.type().unicode()) {
    case 'X':
        return QString();
    case 'L':
        return LToT(v);
    case 'I':
    case 'N':
        return ntostr(v);
    case 'Y':
        return YToDMES(v, QString(), true);
    case 'D':
        return fd4(v.toDate());
    case 'T':
        // An invalid date-time is caught here and gives "" without reaching typetostr.
        return v.toDateTime().isValid() ? typetostr(v) : QString();
    default:
        // Only the end is cleaned, so leading blanks of a text value survive, which typetostr
        // would trim.
        return rtcr(v.toString());
    }
}

QString getSpecialTag(const QString &tag, const QString &area, const TagContext &ctx)
{
    const QString inner = innerOf(tag);
    const QString key = inner.toLower();
    // Client names are tested before the row: a row field called "iban" is not reached through
    // this tag, and a context without a value gives "" instead of falling back to the row.
    if (isClientTag(key)) {
        QString value;
        return ctx.clientTag(key, area, value) ? value : QString();
    }
    // The expression is evaluated from inner and not from the lower-cased key, so that text
    // literals in it keep their capitals.
    const ExprResult r = evaluate(inner, ctx.row(area));
    return r.ok ? tagValueText(r.value) : QString();
}

QString getTag(const QString &tag, const QString &area, const TagContext &ctx)
{
    const QString key = innerOf(tag).toLower();
    if (key.startsWith(QStringLiteral("us."))) {
        static const QStringList userFields = {QStringLiteral("name"),     QStringLiteral("zeichen"),
                                               QStringLiteral("funktion"), QStringLiteral("telefon"),
                                               QStringLiteral("telefax"),  QStringLiteral("email")};
        // Cuts off "us.", so "us.name" asks for "name". A field outside the list falls through and
        // ends as an expression in getSpecialTag.
        const QString field = key.mid(3);
        if (userFields.contains(field))
            return rtcr(ctx.userField(field));
    }
    const ExprScope &row = ctx.row(area);
    if (key == u"einrichtung")
        return fieldText(row, QStringLiteral("einrichtng"));
    if (key == u"einrichtung2")
        return fieldText(row, QStringLiteral("einrichtn2"));
    if (key == u"datum")
        return fd4(appContext().today());
    if (key == u"briefanrede") {
        // A salutation stored in the row goes before the one built from form of address, title and
        // names.
        const QString own = fieldText(row, QStringLiteral("briefanr"));
        if (!own.isEmpty())
            return own;
        return FormatBriefAnrede(fieldOf(row, QStringLiteral("anrede")), titleOf(row),
                                 fieldOf(row, QStringLiteral("name")),
                                 fieldOf(row, QStringLiteral("vorname")));
    }
    // The built-in name hides the row field of the same name: "name" gives the formatted full
    // name, "nachname" the bare field.
    if (key == u"name")
        return formatName(titleOf(row), fieldOf(row, QStringLiteral("vorname")),
                          fieldOf(row, QStringLiteral("name")));
    if (key == u"nachname")
        return fieldText(row, QStringLiteral("name"));
    if (key == u"wohnort")
        return fieldText(row, QStringLiteral("wohnort"));
    if (key == u"crlf")
        return QStringLiteral("\r\n");
    if (key == u"timestamp")
        return getTimeStamp();
    if (key == u"nachricht") {
        Value v;
        return row.variable(QStringLiteral("gcMessage"), v) ? tagValueText(v) : QString();
    }
    return getSpecialTag(tag, area, ctx);
}

QString getText(const Value &text, const QString &area, const TagContext &ctx)
{
    if (!text.isString())
        return QString();
    const QString a = areaOr(area);
    // The end is cleaned before the tags are replaced, so a line end inserted by a closing
    // "<crlf>" is kept.
    return replaceAngleTags(rtcr(text.toString()),
                            [&](const QString &piece) { return getTag(piece, a, ctx); });
}

BracketTag parseBracketTag(QString name, bool silentUnderscore)
{
    BracketTag t;
    // The "_" has to go first, otherwise the apostrophe of "_'Tel. 'telefon" would not be at the
    // start. Without silentUnderscore it stays part of the name.
    if (silentUnderscore && name.startsWith(u'_')) {
        t.silent = true;
        name.remove(0, 1);
    }
    if (name.startsWith(u'\'')) {
        // For "'Tel. 'telefon" the second apostrophe is at 6, so the prefix is the 5 characters
        // "Tel. " and the name "telefon". Without a second apostrophe nothing is cut.
        const qsizetype q = name.indexOf(u'\'', 1);
        if (q > 0) {
            t.prefix = name.mid(1, q - 1);
            name = name.mid(q + 1);
            t.affixed = true;
        }
    }
    if (name.endsWith(u'\'')) {
        // The prefix is already gone, so the first apostrophe opens the suffix: in "telefon', '"
        // (11 characters) it is at 7, which gives the 2 characters ", " and the name "telefon".
        const qsizetype first = name.indexOf(u'\'');
        t.suffix = name.mid(first + 1, name.size() - first - 2);
        name = name.left(first);
        t.affixed = true;
    }
    t.name = name;
    return t;
}

QString replaceBracketTags(const QString &text, const QString &area, const TagContext &ctx,
                           BracketTagRun *run)
{
    QString out;
    qsizetype pos = 0;
    while (true) {
        // The first "[" and the first "]" of what is left; a "]" before the "[" ends the run.
        const qsizetype open = text.indexOf(u'[', pos);
        const qsizetype close = text.indexOf(u']', pos);
        // A missing "]" is -1 and so below open; the one comparison also ends the loop for an
        // unclosed tag.
        if (open < 0 || close < open)
            break;
        const BracketTag tag =
            parseBracketTag(text.mid(open + 1, close - open - 1), run && run->silentUnderscore);
        const QString &name = tag.name;
        const QString &prefix = tag.prefix;
        const QString &suffix = tag.suffix;
        const bool silent = tag.silent;
        const bool affixed = tag.affixed;
        QString value = getTag(QStringLiteral("<") + name + QStringLiteral(">"), area, ctx);
        if (affixed)
            value = value.isEmpty() ? QString() : prefix + value + suffix;
        // A silent tag counts in tags but not in replaced. The counters are raised and not reset,
        // so one run can add up several texts.
        if (run) {
            ++run->tags;
            if (!silent && !value.isEmpty())
                ++run->replaced;
        }
        out += QStringView(text).mid(pos, open - pos);
        out += value;
        pos = close + 1; // never look into the inserted value again
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString replaceTags(const Value &text, const TagContext &ctx, const QString &area)
{
    if (!text.isString())
        return QString();
    // Unlike getText, the text is passed on with its trailing blanks and control characters.
    return replaceBracketTags(text.toString(), areaOr(area), ctx);
}

QString getHTMLText(const Value &text, const QString &area, const TagContext &ctx)
{
    if (!text.isString())
        return QString();
    return replaceBracketTags(text.toString(), areaOr(area), ctx);
}

QString transformLabel(const QString &label, const ExprScope &scope)
{
    // The "_" must be the very first character; with a blank before it the label is plain text.
    if (!label.startsWith(u'_'))
        return label.trimmed();
    const ExprResult r = evaluate(label.mid(1), scope);
    return r.ok ? typetostr(r.value) : QString();
}

QString transformLabel(const QString &label)
{
    return transformLabel(label, ExprScope());
}

QString evalText(const QString &text, const ExprScope &scope)
{
    return replaceAngleTags(text, [&](const QString &piece) {
        // A piece holds at least its two brackets, so the length is never negative; "<>" evaluates
        // an empty expression.
        const ExprResult r = evaluate(piece.mid(1, piece.size() - 2), scope);
        return r.ok ? tagValueText(r.value) : QString();
    });
}

QString evalText(const QString &text)
{
    return evalText(text, ExprScope());
}

QString evalMsgExpressions(const QString &text, const ExprScope &scope)
{
    return replaceAngleTags(text, [&](const QString &piece) {
        const ExprResult r = evaluate(piece.mid(1, piece.size() - 2), scope);
        return r.ok ? tagValueText(r.value) : piece;
    });
}

QString evalMsgExpressions(const QString &text)
{
    return evalMsgExpressions(text, ExprScope());
}

QString formatVTBaustein(const QString &text, const QString &format)
{
    QString t = text;
    // Stops at the first character that is neither CR nor LF, so "a \r\n" keeps its blank.
    while (t.endsWith(u'\r') || t.endsWith(u'\n'))
        t.chop(1);
    if (format.trimmed().compare(u"HTML", Qt::CaseInsensitive) == 0) {
        t.replace(u'[', QStringLiteral("<b>"));
        t.replace(u']', QStringLiteral("</b>"));
        return t;
    }
    // Must run before the marks are put in, because making the text RTF-safe would also escape the
    // backslashes of "\b ". The blank behind each control word ends it and is not printed.
    t = fsRTF(Value(t));
    t.replace(u'[', QStringLiteral("\\b "));
    t.replace(u']', QStringLiteral("\\b0 "));
    return t;
}

} // namespace kita
