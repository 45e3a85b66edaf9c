/*
 * Turns a stored band into output. reportband runs the band's selection into a cursor and passes
 * head, detail and foot, or the else text, to writeband, which takes a text line by line, decides
 * what is written and hands it to the virtual writebandline. There expandLine puts in the tags,
 * and the override chooses the target: a file, a string or spreadsheet rows. An inserted band runs
 * in a second generator of the same class; handTo gives it the output position before it runs and
 * takeBack fetches the new one after.
 */
#include "reports/xrepgen.h"

#include "data/cursors.h"
#include "data/hooks.h"
#include "data/pdef.h"
#include "data/translator.h"
#include "io/calcdoc.h"
#include "reports/rowscope.h"
#include "reports/rowtags.h"
#include "reports/systemrows.h"
#include "reports/templatefunctions.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QRegularExpression>

namespace kita {

namespace {

// Null when there is no session or it is closed, so callers test the pointer before they use it.
Connection *db()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// Takes off spaces and nothing else. QString::trimmed() would also remove tabs, and a tab in a
// band line moves the spreadsheet output to the next column.
QString trimBlanks(const QString &t)
{
    qsizetype b = 0, e = t.size();
    while (b < e && t.at(b) == u' ')
        ++b;
    while (e > b && t.at(e - 1) == u' ')
        --e;
    return t.mid(b, e - b);
}

// Umlauts and sharp s as decimal references, the euro sign as "EURO".
QString htmlUmlauts(QString s)
{
    static const struct
    {
        char16_t ch;
        const char *ref;
    } refs[] = {{u'ä', "&#228;"}, {u'Ä', "&#196;"}, {u'ö', "&#246;"}, {u'Ö', "&#214;"},
                {u'ü', "&#252;"}, {u'Ü', "&#220;"}, {u'ß', "&#223;"}};
    for (const auto &r : refs)
        s.replace(QChar(r.ch), QString::fromLatin1(r.ref));
    s.replace(QChar(u'€'), QStringLiteral("EURO"));
    return s;
}

// A value in an HTML line: markup characters as entities first.
QString htmlValue(QString s)
{
    // The ampersand has to go first: a "<" turned into "&lt;" before this step would come out as
    // "&amp;lt;". For the same reason the umlaut references, which hold ampersands themselves, are
    // added last.
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    return htmlUmlauts(s);
}

// The RTF escapers trim; the blanks around a piece of a line belong to the line.
QString keepingBlanks(const QString &piece, QString (*escape)(const Value &))
{
    qsizetype b = 0, e = piece.size();
    while (b < e && piece.at(b) == u' ')
        ++b;
    while (e > b && piece.at(e - 1) == u' ')
        --e;
    // A piece of blanks alone is returned as it is, since the escaper would trim it to nothing and
    // join the words on both sides of it. Otherwise " Herr " gives b = 1 and e = 5: "Herr" is
    // escaped and one blank is put back at each end.
    if (b == e)
        return piece;
    return piece.left(b) + escape(Value(piece.mid(b, e - b))) + piece.mid(e);
}

QString upperMode(const QString &m)
{
    return m.trimmed().toUpper();
}

// The region stored with the current user. getband takes an empty result to mean that there is no
// regional variant to look for.
QString userRegion()
{
    const QueryResult u = systemRows(QStringLiteral("sysuse"), QStringLiteral(" WHERE usernr = ? LIMIT 1"),
                                     {dataHooks().userNumber});
    return u.value(0, QStringLiteral("dioezese")).toString().trimmed();
}

// Matches "name = expression" and drops a leading "m.", so "m.total = 3" gives "total" and " 3".
// The (?!=) keeps a comparison such as "a == b" out, which is then evaluated as a plain
// expression. A single "=" behind a name is an assignment.
const QRegularExpression &assignment()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:m\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*=(?!=)(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// The first group is greedy, so the last " TO " separates the expression from the name: "STORE 5
// TO m.n" gives "5" and "n".
const QRegularExpression &store()
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*STORE\\s+(.+)\\s+TO\\s+(?:m\\.)?([A-Za-z_][A-Za-z0-9_]*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// A trailing "INTO CURSOR name" (or TABLE/DBF) of a stored selection names the cursor,
// which the last two characters do anyway.
QString withoutInto(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("\\s+INTO\\s+(CURSOR|TABLE|DBF)\\s+\\S+.*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString s = sql;
    s.remove(re);
    return s.trimmed();
}

} // namespace

bool findBand(const QString &bandIdIn, BandRecord &band)
{
    const QString bandId = bandIdIn.trimmed();
    if (bandId.isEmpty())
        return false;
    // Stored ids are trimmed as well, so padded ones match. When several records share an id, the
    // one with the lowest record number wins, which keeps the choice stable. On a miss the
    // caller's band is left untouched.
    const QueryResult r = systemRows(QStringLiteral("bands"),
                                     QStringLiteral(" WHERE trim(bandid) = ? ORDER BY id LIMIT 1"), {bandId});
    if (r.isEmpty())
        return false;
    auto t = [&](const char *n) { return r.value(0, QString::fromLatin1(n)).toString(); };
    band.id = r.value(0, QStringLiteral("id")).toInt();
    band.bandid = t("bandid").trimmed();
    band.datasel = t("datasel");
    band.head = t("head");
    band.detail = t("detail");
    band.foot = t("foot");
    band.cElse = t("else");
    return true;
}

bool runBandStatement(const QString &statement, const ExprScope &scope, QStringList *declared, QString &error)
{
    QString name, expression;
    if (const auto m = store().match(statement); m.hasMatch()) {
        name = m.captured(2);
        expression = m.captured(1);
    } else if (const auto a = assignment().match(statement); a.hasMatch()) {
        name = a.captured(1);
        expression = a.captured(2);
    } else {
        expression = statement;
    }
    const ExprResult r = evaluate(expression, scope);
    if (!r.ok) {
        error = r.error;
        return false;
    }
    // Without a target name the text was a plain expression: it has been evaluated for its effect
    // and the value is dropped.
    if (name.isEmpty())
        return true;
    Globals &g = globals();
    // A variable that exists already is set and not added to declared, because it belongs to
    // someone else and must outlive this generator. Names created further down are reported, so
    // that the owner of the list can release them.
    if (g.exists(name)) {
        if (!g.setValue(name, r.value)) {
            error = QStringLiteral("Der Wert passt nicht zur Variablen ") + name;
            return false;
        }
        return true;
    }
    if (!g.declare(name, r.value)) {
        error = QStringLiteral("Variable ") + name + QStringLiteral(" kann nicht gesetzt werden");
        return false;
    }
    if (declared)
        declared->append(name);
    return true;
}

xRepGen::xRepGen() = default;

// Variables declared by ">" lines live as long as the generator that ran them. Those of an
// inserted band therefore go when insertband ends, while those of the surrounding band stay usable
// in its later lines.
xRepGen::~xRepGen()
{
    for (const QString &name : m_declared)
        globals().release(name);
}

// Chooses where names are looked up: the row of the running selection first, then the scope handed
// in from outside, then the program's variables. The static empty scope lets the last case return
// a reference that stays valid.
const ExprScope &xRepGen::scope() const
{
    static const ExprScope programWide;
    if (m_rowScope)
        return *m_rowScope;
    return m_outerScope ? *m_outerScope : programWide;
}

void xRepGen::fault(const QString &what, const QString &text) const
{
    const QString msg = what + QStringLiteral(": ") + text;
    appContext().ErrLog(0, msg, text, 0, QStringLiteral("xRepGen"));
}

// Two readings of a condition: with wantBool the value must be logical, otherwise a value that is
// not empty counts as true. When the evaluation fails or the type is wrong, the fault is logged
// and result is false, so the line or IF block in question is left out.
bool xRepGen::evalCondition(const QString &expression, bool wantBool, bool &result)
{
    const ExprResult r = evaluate(expression, scope());
    if (!r.ok) {
        fault(r.error, expression);
        result = false;
        return false;
    }
    if (wantBool) {
        if (!r.value.isBool()) {
            fault(QStringLiteral("Kein logischer Wert"), expression);
            result = false;
            return false;
        }
        result = r.value.toBool();
    } else {
        result = !isempty(r.value);
    }
    return true;
}

void xRepGen::report(const QString &cBandId, const QString &cFileName, const QString &cMode)
{
    const QString m = upperMode(cMode);
    // A mode other than HTML and RTF becomes "STD", in which expandLine puts texts and values in
    // unescaped.
    mode = m == u"HTML" || m == u"RTF" ? m : QStringLiteral("STD");
    csubobj = QStringLiteral("xRepGen");
    xfileio out;
    file = &out;
    if (out.create(cFileName) && findBand(cBandId, band))
        reportband();
    out.close();
    // The file object is local to this method, so the pointer must be cleared before it goes out
    // of scope. writebandline writes nothing while it is null.
    file = nullptr;
}

bool xRepGen::runQuery(const QString &statementIn, QString &cursorName)
{
    Connection *c = db();
    const QString statement = statementIn.trimmed();
    // The last two characters of the statement name the cursor: "... INTO CURSOR c1" gives "c1".
    // The name has to be taken here, before withoutInto removes that ending, and it is checked as
    // an identifier before a cursor is created under it. It is also set when the query fails,
    // because reportband compares it afterwards.
    cursorName = statement.right(2);
    if (!c || !Catalogue::isIdentifier(cursorName)) {
        fault(QStringLiteral("Ungültige Datenauswahl"), statement);
        return false;
    }
    Params params;
    const QString sql = translateToSqlite(withoutInto(insertforeignkey(statement, params)));
    // Only queries: the selection fills a cursor and changes nothing.
    if (!sql.startsWith(u"SELECT ", Qt::CaseInsensitive) && !sql.startsWith(u"WITH ", Qt::CaseInsensitive)) {
        fault(QStringLiteral("Die Datenauswahl ist keine Abfrage"), statement);
        return false;
    }
    if (!cursor::create(*c, cursorName, sql, params)) {
        fault(c->lastError(), statement);
        return false;
    }
    return true;
}

void xRepGen::reportband()
{
    auto blanks = [](QString t) { return crtosp(t).trimmed(); };
    QString sel = blanks(band.datasel);
    // A selection starting with "%" is a reference to a shared definition: "%abc" is replaced by
    // the text that GetPDef finds for "dsl_abc".
    if (sel.startsWith(u'%'))
        sel = blanks(GetPDef(QStringLiteral("dsl_") + sel.mid(1).trimmed(), QStringLiteral("dsl")));
    // A "|" separates two statements. The second runs when the first delivered rows, and its
    // cursor then supplies the rows of the report. The first cursor still exists at that moment,
    // so the second statement can read from it.
    const QStringList parts = sel.split(u'|');
    const QString first = parts.value(0).trimmed();
    const QString second = parts.value(1).trimmed();

    CursorRows rows;
    QString last;
    if (Connection *c = db(); c && !first.isEmpty()) {
        QString name1;
        if (runQuery(first, name1)) {
            last = name1;
            if (!second.isEmpty() && cursor::count(*c, name1) > 0) {
                QString name2;
                const bool ok = runQuery(second, name2);
                // The first cursor has done its work. If both statements use the same name,
                // differing at most in case, nothing is dropped here, because the name now stands
                // for the second result.
                if (name2.compare(name1, Qt::CaseInsensitive) != 0)
                    cursor::drop(*c, name1);
                // A failed second statement leaves last empty. No rows are loaded then, and the
                // else text is written.
                last = ok ? name2 : QString();
            }
            if (!last.isEmpty())
                rows.load(*c, last);
        }
    }
    if (!rows.rows.isEmpty()) {
        // Tags and conditions of the head and foot see the first and the last row.
        rows.current = 0;
        // From here on scope() answers with the current row. The foot needs no step of its own,
        // because the loop leaves current on the last row. The pointer has to be reset before this
        // method returns, since rows is a local object.
        m_rowScope = &rows;
        writeband(band.head);
        for (int i = 0; i < rows.rows.size(); ++i) {
            rows.current = i;
            writeband(band.detail);
        }
        writeband(band.foot);
        m_rowScope = nullptr;
    } else {
        // No row scope is set here, so tags in the else text read the outer scope or the program's
        // variables.
        writeband(band.cElse);
    }
    if (Connection *c = db(); c && !last.isEmpty())
        cursor::drop(*c, last);
}

void xRepGen::writeband(const QString &cText)
{
    QString text = cText.trimmed();
    // The pair CR LF must be replaced before the single CR, otherwise one line end would become
    // two and leave an empty line between.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    if (text.isEmpty())
        return;
    const QStringList lines = text.split(u'\n');
    const QChar c = cconditionchar.isEmpty() ? QChar(u'#') : cconditionchar.at(0);
    // output says whether lines are written at present, taken whether a branch of the current
    // block has already applied. One pair of flags serves the whole text, so an inner IF
    // overwrites the state of an outer one and the first ENDIF turns writing on again.
    bool output = true;
    bool taken = false;
    for (const QString &line : lines) {
        if (line.size() >= 3 && line.at(0) == c) {
            const QStringView code = QStringView(line).mid(1, 2);
            // A line that opens with the condition character and one of these pairs is a control
            // line and is not printed, even if the word behind it is none of the four known ones.
            // The offsets 4 and 8 below skip "#IF " and "#ELSEIF ".
            if (code == u"IF" || code == u"EL" || code == u"EN") {
                const QStringView rest = QStringView(line).mid(1);
                bool value = false;
                if (rest.startsWith(u"IF ")) {
                    evalCondition(line.mid(4).trimmed(), true, value);
                    output = taken = value;
                } else if (rest.startsWith(u"ELSEIF ")) {
                    // Conditions behind a branch that has applied are not evaluated. With IF
                    // false, ELSEIF true and then ELSE, the flags go from output and taken false
                    // to both true, and ELSE then sets output to false.
                    if (!taken) {
                        evalCondition(line.mid(8).trimmed(), true, value);
                        output = taken = value;
                    } else {
                        output = false;
                    }
                } else if (rest.startsWith(u"ELSE")) {
                    output = !taken;
                    taken = true;
                } else if (rest.startsWith(u"ENDIF")) {
                    output = true;
                    taken = false;
                }
                continue;
            }
        }
        // Leaving before the condition is read also means that a ">" statement inside a suppressed
        // branch does not run.
        if (!output)
            continue;
        // The condition comes back in the members ccondition and lwriteifnotempty, which the next
        // call overwrites. They belong to this line until the loop goes on.
        QString lineText = extractcondition(line);
        bool write = true;
        if (!ccondition.isEmpty()) {
            QChar kind = ccondition.at(0);
            QString expression = ccondition.mid(1).trimmed();
            // A leading "-" drops the line when its tags give nothing, and the character behind it
            // is the real kind: "-:name" becomes kind ":" with the expression "name".
            if (kind == u'-') {
                lwriteifnotempty = true;
                kind = ccondition.size() > 1 ? ccondition.at(1) : QChar();
                expression = ccondition.mid(2).trimmed();
            }
            // Text starting with a backslash is an RTF control word and no condition, so it is put
            // back at the end of the line.
            if (kind == u'\\') {
                lwriteifnotempty = true;
                lineText += ccondition;
            } else if (kind == u'>') {
                // The statement runs before the line is expanded, so tags in the same line see the
                // variable it sets. A failure is logged and the rest of the line is still written.
                QString error;
                if (!runBandStatement(expression, scope(), &m_declared, error))
                    fault(error, expression);
            } else if (kind == u':') {
                evalCondition(expression, false, write);
            } else if (kind == u'=') {
                evalCondition(expression, true, write);
            }
        }
        if (!write || (lineText.isEmpty() && !lwriteemptylines))
            continue;
        // Splits the line around an insertion. "Name [insert(x, id)] end" gives "Name " before,
        // "x, id" as arguments and " end" after; 7 is the length of "insert(". Each part goes out
        // by itself, so the inserted lines stand between the two rests.
        const qsizetype at = lineText.indexOf(QStringLiteral("insert("));
        if (at < 0) {
            writebandline(lineText, lwriteifnotempty);
            continue;
        }
        const bool ifNotEmpty = lwriteifnotempty;
        const qsizetype open = lineText.lastIndexOf(u'[', at);
        const QString before = lineText.left(open >= 0 ? open : at);
        const qsizetype argsFrom = at + 7;
        const qsizetype paren = lineText.indexOf(u')', argsFrom);
        const QString args = paren < 0 ? lineText.mid(argsFrom) : lineText.mid(argsFrom, paren - argsFrom);
        const qsizetype close = lineText.indexOf(u']', at);
        const QString after = close < 0 ? QString() : lineText.mid(close + 1);
        if (!before.isEmpty())
            writebandline(before, ifNotEmpty);
        if (!args.trimmed().isEmpty())
            insertband(args);
        if (!after.isEmpty())
            writebandline(after, ifNotEmpty);
    }
}

// Takes the condition out of a line in either of two forms. "Tel [#:phone#]" has its marks at 4
// and 12, which leaves "Tel " as text and ":phone" as condition. Without brackets, "Tel #:phone#"
// gives "Tel", and what follows the second character is dropped. A line without the condition
// character comes back unchanged with no condition.
QString xRepGen::extractcondition(const QString &cLine)
{
    ccondition.clear();
    lwriteifnotempty = false;
    const QChar c = cconditionchar.isEmpty() ? QChar(u'#') : cconditionchar.at(0);
    if (!cLine.contains(c))
        return cLine;
    QString text = cLine;
    const QString openMark = QStringLiteral("[") + c;
    const QString closeMark = QString(c) + u']';
    const qsizetype open = cLine.indexOf(openMark);
    const qsizetype close = cLine.indexOf(closeMark);
    if (open >= 0 && close >= 0) {
        if (open < close) {
            const QString part = cLine.mid(open, close + 2 - open);
            // In "[#]" both marks share the character, so open is 0, close is 1 and the length
            // would be -1. The lower bound makes it an empty condition.
            ccondition = cLine.mid(open + 2, qMax<qsizetype>(0, close - open - 2));
            text.replace(part, QString());
        }
    } else {
        const qsizetype first = cLine.indexOf(c);
        const qsizetype second = cLine.indexOf(c, first + 1);
        text = trimBlanks(cLine.left(first));
        ccondition = trimBlanks(second < 0 ? cLine.mid(first + 1) : cLine.mid(first + 1, second - first - 1));
    }
    // Marks with nothing between them mean that the line is written when at least one of its tags
    // has a value.
    if (ccondition.isEmpty())
        lwriteifnotempty = true;
    return text;
}

QString xRepGen::expandLine(const QString &textIn, bool ifNotEmpty, bool convert)
{
    QString text = textIn;
    // Trailing blanks and control characters go first, tabs included, so a line made up of these
    // counts as empty.
    while (!text.isEmpty() && (text.back() == u' ' || text.back().unicode() < 32))
        text.chop(1);
    const QString m = upperMode(mode);
    // The template's own text may hold markup, so in HTML its umlauts are converted and its tags
    // are left alone. Values take the stricter path of valueText, where markup characters become
    // entities.
    auto literal = [&](QStringView piece) {
        if (!convert)
            return piece.toString();
        if (m == u"HTML")
            return htmlUmlauts(piece.toString());
        if (m == u"RTF")
            return keepingBlanks(piece.toString(), fsRTF);
        return piece.toString();
    };
    auto valueText = [&](const QString &v) {
        if (!convert)
            return v;
        if (m == u"HTML")
            return htmlValue(v);
        if (m == u"RTF")
            return keepingBlanks(v, fsRTFPlain);
        return v;
    };
    const RowTagContext tags(scope());
    QString out;
    int found = 0, replaced = 0;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = text.indexOf(u'[', pos);
        const qsizetype close = text.indexOf(u']', pos);
        // Ends at the last complete tag. A missing "]" gives -1 and a stray "]" lies before the
        // next "[", and in both cases the rest of the line is copied as literal text.
        if (open < 0 || close < open)
            break;
        const BracketTag tag = parseBracketTag(text.mid(open + 1, close - open - 1), true);
        const QString &name = tag.name;
        const QString &prefix = tag.prefix;
        const QString &suffix = tag.suffix;
        const bool silent = tag.silent;
        const bool affixed = tag.affixed;
        // A template function's fragment of this mode's markup goes in as it stands.
        const TemplateFunctions::Output output = templateFunctions().outputOfCall(name);
        const bool markup = (output == TemplateFunctions::Output::Rtf && m == u"RTF") ||
                            (output == TemplateFunctions::Output::Html && m == u"HTML");
        QString value;
        if (markup) {
            const ExprResult r = evaluate(name, scope());
            if (!r.ok)
                fault(r.error, name);
            value = r.ok ? typetostr(r.value) : QString();
        } else {
            value = getTag(QStringLiteral("<") + name + u'>', QStringLiteral("st"), tags);
        }
        // Counts for the decision at the end: a silent tag is printed but does not count as
        // filled, so it cannot keep a line alive by itself.
        ++found;
        if (!value.isEmpty() && !silent)
            ++replaced;
        out += literal(QStringView(text).mid(pos, open - pos));
        // Prefix and suffix belong to the value and vanish with it, so an empty field leaves no
        // label or separator behind.
        if (markup && !value.isEmpty())
            out += affixed ? literal(prefix) + value + literal(suffix) : value;
        else if (!value.isEmpty())
            out += affixed ? literal(prefix) + valueText(value) + literal(suffix) : valueText(value);
        // Scanning goes on behind the value: what data holds is never taken for a tag.
        pos = close + 1;
    }
    out += literal(QStringView(text).mid(pos));
    // "Tel [phone]" with an empty phone has found 1 and replaced 0 and is given up as a whole. A
    // line without tags has found 0 and stays.
    if (ifNotEmpty && found > 0 && replaced == 0)
        return QString();
    return out;
}

QString xRepGen::getlineexpr(const QString &cText, bool lIfNotEmpty)
{
    return expandLine(cText, lIfNotEmpty, false);
}

void xRepGen::writebandline(const QString &cText, bool lWriteIfNotEmpty)
{
    // Converting keeps a line empty or not empty, so the converted line decides.
    const QString line = expandLine(cText, lWriteIfNotEmpty, true);
    if ((!line.isEmpty() || lwriteemptylines) && file)
        file->write(line);
}

QString xRepGen::getband(const QString &cBandId)
{
    BandRecord b;
    // The regional variant is tried first: id "brt-x" and region "7" look for "brt-x-7". If there
    // is none, the general band is used. The result is the detail text alone.
    if (appContext().flag(AppFlag::DioeBands)) {
        const QString region = userRegion();
        const QString regional = region.isEmpty() ? cBandId.trimmed() : cBandId.trimmed() + u'-' + region;
        if (findBand(regional, b))
            return b.detail;
    }
    return findBand(cBandId, b) ? b.detail : QString();
}

std::unique_ptr<xRepGen> xRepGen::makeSub() const
{
    return std::make_unique<xRepGen>();
}

void xRepGen::insertband(const QString &cBandPar)
{
    const QStringList items = cBandPar.split(u',');
    QString id = items.value(0).trimmed();
    while (id.startsWith(u'"'))
        id.remove(0, 1);
    while (id.endsWith(u'"'))
        id.chop(1);
    id = id.trimmed();
    const QString keyExpression = items.value(1).trimmed();
    std::unique_ptr<xRepGen> sub = makeSub();
    sub->csubobj = csubobj;
    sub->mode = mode;
    // The inserted band has no row of its own until its selection runs, so its tags fall back to
    // the row that is current here. The pointer stays valid because sub is gone before this method
    // returns.
    sub->m_outerScope = &scope();
    handTo(*sub);
    if (!keyExpression.isEmpty()) {
        const ExprResult r = evaluate(keyExpression, scope());
        // Without its key the inserted band could show rows of other records, so it is left out
        // and the fault is logged.
        if (!r.ok) {
            fault(r.error, keyExpression);
            return;
        }
        sub->setforeignkey(r.value);
    }
    if (findBand(id, sub->band)) {
        sub->reportband();
        // A file is shared through the pointer and needs nothing back. Strings and row numbers
        // were copied by handTo and have to be fetched.
        if (lfileisstring)
            takeBack(*sub);
    }
}

void xRepGen::setforeignkey(const Value &vKey)
{
    m_hasForeignKey = true;
    if (vKey.isNumeric()) {
        m_foreignKey = Value(vKey.toInt());
        cforeignkey = QString::number(vKey.toInt());
    } else {
        m_foreignKey = Value(vKey.isString() ? vKey.toString() : typetostr(vKey));
        cforeignkey = u'"' + m_foreignKey.toString() + u'"';
    }
}

QString xRepGen::insertforeignkey(const QString &cSql, Params &params) const
{
    QString sql = cSql.trimmed();
    if (!m_hasForeignKey || sql.isEmpty())
        return sql;
    const qsizetype at = sql.indexOf(QStringLiteral("??"));
    if (at >= 0) {
        // The key is bound, never spliced: a key holding quotes stays one value.
        sql.replace(at, 2, u'?');
        params << m_foreignKey;
    }
    return sql;
}

xRepGenSTR::xRepGenSTR()
{
    csubobj = QStringLiteral("xRepGenSTR");
    lfileisstring = true;
}

QString xRepGenSTR::writebandtostr(const QString &cBand, const QString &cMode)
{
    // A mode given here stays set for later calls; a blank one keeps the mode already chosen.
    if (!cMode.trimmed().isEmpty())
        mode = cMode.trimmed();
    // A text starting with "brt-" is the id of a stored band, anything else is the template
    // itself. ctext is cleared below, so one generator can serve many calls.
    const QString text = cBand.startsWith(u"brt-") ? getband(cBand) : cBand;
    ctext.clear();
    const bool txt = upperMode(mode) == u"TXT";
    if (txt)
        lwriteemptylines = true;
    writeband(text);
    if (txt)
        lwriteemptylines = false;
    return ctext;
}

// Output continues behind cText, which comes back unchanged when the band does not exist. The mode
// is fixed to RTF and the third argument is not read.
QString xRepGenSTR::report(const QString &cBandId, const QString &cText, const QString &)
{
    mode = QStringLiteral("RTF");
    ctext = cText;
    if (findBand(cBandId, band))
        reportband();
    return ctext;
}

void xRepGenSTR::writebandline(const QString &cText, bool lWriteIfNotEmpty)
{
    const QString line = expandLine(cText, lWriteIfNotEmpty, true);
    if (line.isEmpty() && !lwriteemptylines)
        return;
    // The separator goes in front of a line, so the finished text has no CR at its end.
    if (!ctext.isEmpty())
        ctext += u'\r';
    ctext += line;
}

// A class that overrides makeSub must return its own type, because handTo and takeBack cast the
// sub generator to it unchecked.
std::unique_ptr<xRepGen> xRepGenSTR::makeSub() const
{
    return std::make_unique<xRepGenSTR>();
}

// The inserted band gets the text so far and not an empty one: it then sees that a CR is needed
// before its first line, and takeBack can simply replace the text with the longer one.
void xRepGenSTR::handTo(xRepGen &sub) const
{
    static_cast<xRepGenSTR &>(sub).ctext = ctext;
}

void xRepGenSTR::takeBack(xRepGen &sub)
{
    ctext = static_cast<xRepGenSTR &>(sub).ctext;
}

xRepGenXLS::xRepGenXLS()
{
    mode = QStringLiteral("XLS");
    csubobj = QStringLiteral("xRepGenXLS");
    lfileisstring = true;
}

bool xRepGenXLS::report(const QString &cBandId, xcalcdocument *doc, const QString &)
{
    oxls = doc;
    mode = QStringLiteral("XLS");
    if (!oxls || !oxls->isopen() || !findBand(cBandId, band))
        return false;
    // nrow is not reset, so a further report on the same generator continues below the previous
    // one.
    reportband();
    return true;
}

void xRepGenXLS::writebandline(const QString &cText, bool lWriteIfNotEmpty)
{
    const QString line = expandLine(cText, lWriteIfNotEmpty, true);
    if ((line.isEmpty() && !lwriteemptylines) || !oxls)
        return;
    const QStringList cells = line.split(u'\t');
    // Empty cells are skipped but still count as columns: "a", tab, tab, "b" fills columns 1 and 3
    // and leaves what stands in column 2.
    for (int c = 0; c < cells.size(); ++c)
        if (!cells.at(c).isEmpty())
            oxls->setcell(nrow, c + 1, Value(cells.at(c)));
    ++nrow;
}

std::unique_ptr<xRepGen> xRepGenXLS::makeSub() const
{
    return std::make_unique<xRepGenXLS>();
}

// The sub generator starts at the row where this one stands, and takeBack moves this one below the
// rows it filled. Without both steps the two would write over each other.
void xRepGenXLS::handTo(xRepGen &sub) const
{
    auto &x = static_cast<xRepGenXLS &>(sub);
    x.oxls = oxls;
    x.nrow = nrow;
}

void xRepGenXLS::takeBack(xRepGen &sub)
{
    nrow = static_cast<xRepGenXLS &>(sub).nrow;
}

// No list is passed for declared names, so a variable set here is not released by this class. A
// failure is logged and not reported to the caller.
void ReportBandEngine::run(const QString &statement)
{
    QString error;
    if (!runBandStatement(statement, ExprScope(), nullptr, error)) {
        appContext().ErrLog(0, error, statement, 0, QStringLiteral("xFileIO"));
    }
}

Value ReportBandEngine::eval(const QString &expression)
{
    return evalValue(expression, ExprScope());
}

} // namespace kita
