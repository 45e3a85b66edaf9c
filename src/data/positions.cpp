/*
 * Holds the positions of a document in two forms, a memo text in the field positionen and the rows
 * of a cursor, and computes their subtotals, deductions and total. Reading splits the memo into
 * rows and calculates them; saving calculates first and then builds the memo from the cursor.
 * xbopos uses the fixed layout of DocPosition, whose rows can carry a formula and a print
 * condition, while bopos takes its columns from whatever cursor createposcursor makes. Both sum
 * through calcSums in the order of lfdnr, which matters because a subtotal covers the rows before
 * it.
 */
#include "data/positions.h"

#include "data/cursors.h"
#include "util/expr.h"
#include "util/messages.h"

#include <QRegularExpression>
#include <cmath>

namespace kita {

namespace {

// Without trailing blanks and control characters and without leading blanks.
QString cleanText(const QString &s)
{
    // Control characters go only at the end: " \r\nA \r\n" becomes "\r\nA", so a line break in
    // front of the text stays.
    qsizetype end = s.size();
    while (end > 0 && (s.at(end - 1) == u' ' || s.at(end - 1).category() == QChar::Other_Control))
        --end;
    qsizetype start = 0;
    while (start < end && s.at(start) == u' ')
        ++start;
    return s.mid(start, end - start);
}

double commaNumber(const QString &s)
{
    // Both "12,5" and "12.5" give 12.5, because points become commas and then all commas become
    // points. Text that is no number gives 0; so does one with a thousands separator, as
    // "1.234,50" turns into "1.234.50".
    return QString(s).trimmed().replace(u'.', u',').replace(u',', u'.').toDouble();
}

QString commaFixed(double v, int decimals)
{
    // commaFixed(12.5, 4) gives "12,5000", which commaNumber reads back.
    return QString::number(v, 'f', decimals).replace(u'.', u',');
}

// Splits a memo into positions of fields: "#" closes a field, "|" a position; what
// follows the last "|" is dropped.
QList<QStringList> splitMemo(const QString &memo)
{
    // A field counts only once its "#" has come: "a##b|" gives one position with the fields "a"
    // and "", and the unclosed "b" is dropped.
    QList<QStringList> out;
    QStringList fields;
    QString field;
    for (QChar c : memo) {
        if (c == u'#') {
            fields << field;
            field.clear();
        } else if (c == u'|') {
            out << fields;
            fields.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return out;
}

// The running sums and the current position, as calculation expressions see them.
class PositionScope : public ExprScope
{
public:
    // The position whose expression is being evaluated. While it is null only the sums can be
    // resolved.
    const DocPosition *p = nullptr;
    // zs[0] to zs[4] are the subtotals that expressions call zs(1) to zs(5).
    double zs[5] = {0, 0, 0, 0, 0};
    // gs is the total and es the sum of the deductions. gs is gross during the first pass of
    // calcSums and net of es afterwards.
    double gs = 0, es = 0;

    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        // Names match without regard to case, and a name with an alias is refused. The sums come
        // before the test of p, so they resolve without a position too.
        const QString n = name.toLower();
        if (!alias.isEmpty())
            return false;
        // The comma expression assigns out first and then returns true.
        if (n == u"gs")
            return out = Value(gs), true;
        if (n == u"es")
            return out = Value(es), true;
        // The digit picks the array element: "zs_1" gives index 0 and "zs_5" index 4. The range
        // test keeps the index within the array.
        if (n.size() == 4 && n.startsWith(QStringLiteral("zs_")) && n.at(3) >= u'1' && n.at(3) <= u'5')
            return out = Value(zs[n.at(3).unicode() - u'1']), true;
        if (!p)
            return false;
        if (n == u"betrag")
            out = Value(p->betrag);
        else if (n == u"typ")
            out = Value(p->typ);
        else if (n == u"pos")
            out = Value(p->pos);
        else if (n == u"text")
            out = Value(p->text);
        else if (n == u"format")
            out = Value(p->format);
        else if (n == u"lfdnr")
            out = Value(p->lfdnr);
        else if (n == u"musterpos")
            out = Value(p->musterpos);
        else if (n == u"druckepos")
            out = Value(p->druckepos);
        else
            return false;
        return true;
    }

    Value eval(const QString &expr) const
    {
        // zs(n) names the running subtotal n.
        static const QRegularExpression sub(QStringLiteral("\\bzs\\s*\\(\\s*([1-5])\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
        QString text = expr;
        // field() resolves names, not calls, so "zs(2) + gs" is evaluated as "zs_2 + gs". An index
        // outside 1 to 5 is not rewritten.
        text.replace(sub, QStringLiteral("zs_\\1"));
        const ExprResult r = evaluate(text, *this);
        // A failed evaluation ends in a default Value, not in an error the caller would see.
        return r.ok ? r.value : Value();
    }
};

// Subtotals, total and deductions over rows of kind and amount, the way both layouts
// compute them; calculated kinds only with the fixed layout.
template <typename Get, typename Set>
double calcSums(int count, PositionScope &scope, bool calculated, Get kindOf, Get amountOf, Set setAmount,
                const std::function<const DocPosition *(int)> &positionAt)
{
    // section counts the Z rows passed so far and selects the subtotal being filled. For the rows
    // P 100, P 50, Z, P 30, Z, E 20, G the Z rows get 150 and 30, gs reaches 180, es 20, and G
    // gets 160. G needs a second pass because a deduction may follow it.
    int section = 0;
    for (int i = 0; i < count; ++i) {
        const QString kind = kindOf(i).toString();
        const double amount = amountOf(i).toDouble();
        // Set before any evaluation, so that a formula sees the fields of its own row.
        scope.p = positionAt(i);
        if (kind == u"E") {
            // Deductions are entered as positive amounts and kept apart from the subtotals; zero
            // and negative ones are ignored.
            if (amount > 0)
                scope.es += amount;
        } else if (kind == u"P" || (!calculated && kind.trimmed().isEmpty())) {
            // In the free layout a blank kind counts as P. The bound on section protects zs: after
            // a fifth Z, further rows enter neither a subtotal nor the total.
            if (amount > 0 && section < 5) {
                scope.zs[section] += amount;
                scope.gs += amount;
            }
        } else if (calculated && kind == u"V") {
            // The formula sees the sums of the rows above it, with gs not yet reduced by es. With
            // zs(1) at 200, "zs(1)*0.1" gives 20, which raises zs(1) to 220. Negative results
            // count too, unlike with P. positionAt must not return null here, so a caller without
            // DocPosition rows has to pass calculated as false.
            const double v = scope.eval(positionAt(i)->berechnung).toDouble();
            setAmount(i, v);
            if (section < 5) {
                scope.zs[section] += v;
                scope.gs += v;
            }
        } else if (kind == u"Z") {
            // The row takes the sum of its own section and then opens the next one. Beyond the
            // fifth it keeps the amount it had.
            if (section < 5)
                setAmount(i, scope.zs[section]);
            ++section;
        }
    }
    // This must stay between the two passes: V formulas work with the gross total, G and B with
    // the net one.
    scope.gs -= scope.es;
    for (int i = 0; i < count; ++i) {
        const QString kind = kindOf(i).toString();
        scope.p = positionAt(i);
        // A B formula sees the finished sums wherever its row stands, and its result is added to
        // none of them.
        if (kind == u"G")
            setAmount(i, scope.gs);
        else if (calculated && kind == u"B")
            setAmount(i, scope.eval(positionAt(i)->berechnung).toDouble());
    }
    return scope.gs;
}

QList<FieldDef> docPositionFields()
{
    // The lengths agree with the cuts in parseDocPositions (typ 1, pos 4, text 250, berechnung and
    // druckbed 20, format 1), so a change here needs the same change there.
    return {{QStringLiteral("idnr"), u'I'},         {QStringLiteral("lfdnr"), u'I'},
            {QStringLiteral("druckepos"), u'L'},    {QStringLiteral("typ"), u'C', 1},
            {QStringLiteral("pos"), u'C', 4},       {QStringLiteral("text"), u'C', 250},
            {QStringLiteral("betrag"), u'Y', 0, 4}, {QStringLiteral("berechnung"), u'C', 20},
            {QStringLiteral("druckbed"), u'C', 20}, {QStringLiteral("format"), u'C', 1},
            {QStringLiteral("musterpos"), u'I'}};
}

bool clearCursor(Connection &c, const QString &name)
{
    return c.exec(QStringLiteral("DELETE FROM ") + cursor::qualified(name));
}

} // namespace

QString docPositionsMemo(const QList<DocPosition> &positions)
{
    // The nine fields must keep the order in which parseDocPositions indexes them, 0 to 8. A
    // printed P position "100" with the text "Beratung" and the amount 12.5 becomes
    // "T#P#100#Beratung#12,5000####0#|". idnr and lfdnr are left out, because reading assigns them
    // anew.
    QString memo;
    for (const DocPosition &p : positions) {
        memo += (p.druckepos ? QStringLiteral("T") : QStringLiteral("F")) + u'#';
        memo += p.typ.left(1) + u'#';
        memo += p.pos.trimmed() + u'#';
        memo += cleanText(p.text) + u'#';
        // An amount of 0 is written as an empty field, which commaNumber turns back into 0.
        memo += (p.betrag == 0 ? QString() : commaFixed(p.betrag, 4)) + u'#';
        memo += p.berechnung.trimmed() + u'#';
        memo += p.druckbed.trimmed() + u'#';
        memo += p.format.trimmed() + u'#';
        memo += QString::number(p.musterpos) + u'#';
        memo += u'|';
    }
    return memo;
}

QList<DocPosition> parseDocPositions(const QString &memo, qint64 idnr)
{
    QList<DocPosition> out;
    // value() gives an empty string for an index that does not exist, so a position with fewer
    // fields is accepted and its remaining fields stay empty or 0.
    for (const QStringList &f : splitMemo(memo)) {
        DocPosition p;
        p.idnr = idnr;
        // The number follows from the place in the memo, counted from 1.
        p.lfdnr = out.size() + 1;
        p.druckepos = f.value(0) == u"T";
        p.typ = f.value(1).left(1);
        p.pos = f.value(2).left(4);
        p.text = f.value(3).left(250);
        p.betrag = commaNumber(f.value(4));
        p.berechnung = f.value(5).left(20);
        p.druckbed = f.value(6).left(20);
        p.format = f.value(7).left(1);
        p.musterpos = qint64(std::llround(commaNumber(f.value(8))));
        out << p;
    }
    return out;
}

double calcDocPositions(QList<DocPosition> &positions, bool final)
{
    // The scope outlives calcSums, so that the print conditions below are evaluated against the
    // finished sums.
    PositionScope scope;
    const int n = int(positions.size());
    auto kindOf = [&](int i) { return Value(positions.at(i).typ); };
    auto amountOf = [&](int i) { return Value(positions.at(i).betrag); };
    // Results go straight into the caller's list, where later formulas and the print rules find
    // them.
    auto setAmount = [&](int i, double v) { positions[i].betrag = v; };
    const double total =
        calcSums(n, scope, true, std::function<Value(int)>(kindOf), std::function<Value(int)>(amountOf),
                 setAmount, [&](int i) -> const DocPosition * { return &positions.at(i); });
    if (final) {
        for (DocPosition &p : positions) {
            scope.p = &p;
            // A print condition overrides the rules by kind. Without one, P and E rows print only
            // with a positive amount and T rows only with a text, while other kinds such as Z and
            // G print even with 0.
            if (!p.druckbed.trimmed().isEmpty())
                p.druckepos = scope.eval(p.druckbed).toBool();
            else if (p.typ == u"P" || p.typ == u"E")
                p.druckepos = p.betrag > 0;
            else if (p.typ == u"T")
                p.druckepos = !p.text.trimmed().isEmpty();
            else
                p.druckepos = true;
        }
    }
    return total;
}

xbopos::xbopos()
{
    ckeyfield = QStringLiteral("renr");
    cprimarytable = QStringLiteral("rechn");
    cname = QStringLiteral("Rechnung");
}

xbopos::~xbopos()
{
    // Only the object's own cursor is dropped; one that a caller named in a method call is left to
    // that caller.
    if (Connection *c = connection(); c && cursor::exists(*c, cposcursor))
        cursor::drop(*c, cposcursor);
}

// Receives the new total after the positions were calculated; here it does nothing.
void xbopos::summechanged(double) {}

bool xbopos::ensureCursor(const QString &cursor)
{
    Connection *c = connection();
    if (!c)
        return false;
    // On success the cursor exists and is empty, so rows of an earlier record cannot mix with new
    // ones. The parameter does not hide the namespace of the same name, since a name before :: is
    // looked up only among namespaces and types.
    if (cursor::exists(*c, cursor))
        return clearCursor(*c, cursor);
    return cursor::createEmpty(*c, cursor, docPositionFields());
}

QList<DocPosition> xbopos::positions(const QString &cursorIn)
{
    QList<DocPosition> out;
    Connection *c = connection();
    QueryResult r;
    // A missing connection, a missing cursor and a failed read all give the same empty list as a
    // cursor without rows.
    if (!c || !cursor::exists(*c, cursorName(cursorIn)) || !cursor::read(*c, cursorName(cursorIn), r))
        return out;
    for (int i = 0; i < r.size(); ++i) {
        DocPosition p;
        p.idnr = r.value(i, QStringLiteral("idnr")).toInt();
        p.lfdnr = r.value(i, QStringLiteral("lfdnr")).toInt();
        p.druckepos = r.value(i, QStringLiteral("druckepos")).toBool();
        p.typ = r.value(i, QStringLiteral("typ")).toString();
        p.pos = r.value(i, QStringLiteral("pos")).toString();
        p.text = r.value(i, QStringLiteral("text")).toString();
        p.betrag = r.value(i, QStringLiteral("betrag")).toDouble();
        p.berechnung = r.value(i, QStringLiteral("berechnung")).toString();
        p.druckbed = r.value(i, QStringLiteral("druckbed")).toString();
        p.format = r.value(i, QStringLiteral("format")).toString();
        p.musterpos = r.value(i, QStringLiteral("musterpos")).toInt();
        out << p;
    }
    // calcSums relies on this order, because a Z row sums up what stands before it. Rows with
    // equal numbers keep their order in the cursor.
    std::stable_sort(out.begin(), out.end(),
                     [](const DocPosition &a, const DocPosition &b) { return a.lfdnr < b.lfdnr; });
    return out;
}

bool xbopos::setpositions(const QList<DocPosition> &list, const QString &cursorIn)
{
    const QString name = cursorName(cursorIn);
    // The whole content is replaced, so the list has to be complete. If an append fails, the rows
    // added before it remain.
    if (!ensureCursor(name))
        return false;
    Connection &c = *connection();
    for (const DocPosition &p : list)
        if (!cursor::append(c, name,
                            {{QStringLiteral("idnr"), Value(p.idnr)},
                             {QStringLiteral("lfdnr"), Value(p.lfdnr)},
                             {QStringLiteral("druckepos"), Value(p.druckepos)},
                             {QStringLiteral("typ"), Value(p.typ)},
                             {QStringLiteral("pos"), Value(p.pos)},
                             {QStringLiteral("text"), Value(p.text)},
                             {QStringLiteral("betrag"), Value(Money::fromDouble(p.betrag))},
                             {QStringLiteral("berechnung"), Value(p.berechnung)},
                             {QStringLiteral("druckbed"), Value(p.druckbed)},
                             {QStringLiteral("format"), Value(p.format)},
                             {QStringLiteral("musterpos"), Value(p.musterpos)}}))
            return false;
    return true;
}

bool xbopos::writepositionen(const QString &cursor)
{
    // The memo comes from the cursor alone, so calculated amounts must have been put back with
    // setpositions before this call.
    ds.set(QStringLiteral("positionen"), Value::memo(docPositionsMemo(positions(cursor))));
    return true;
}

bool xbopos::readpositionen(const QString &cursorIn)
{
    const QString name = cursorName(cursorIn);
    // The cursor is emptied before the memo is looked at, so a record without positions does not
    // show those of the record read before.
    if (!ensureCursor(name))
        return false;
    const QString memo = ds.value(QStringLiteral("positionen")).toString();
    if (memo.isEmpty())
        return false;
    QList<DocPosition> list = parseDocPositions(memo, ds.value(ckeyfield).toInt());
    if (list.isEmpty())
        return false;
    // Amounts are calculated anew, but without the final step the print flags stay as the memo has
    // them.
    const double total = calcDocPositions(list, false);
    // The cursor is still empty at this moment; the rows are appended by setpositions below.
    summechanged(total);
    ds.set(csummenfield.toLower(), Value(Money::fromDouble(total)));
    return setpositions(list, name);
}

bool xbopos::readmusterpositionen(const QString &cursorIn)
{
    const QString name = cursorName(cursorIn);
    if (!ensureCursor(name))
        return false;
    Connection &c = *connection();
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT typ, pos, text, betrag, berechnung, druckbed, format, musterpos "
                                "FROM remuster WHERE musternr = ? AND lfdnr > 0 ORDER BY lfdnr"),
                 {Value(qint64(nmusternr))}, r))
        return false;
    QList<DocPosition> list;
    for (int i = 0; i < r.size(); ++i) {
        DocPosition p;
        p.idnr = ds.value(ckeyfield).toInt();
        // Numbering starts afresh, so template rows 10, 20 and 30 become 1, 2 and 3.
        p.lfdnr = list.size() + 1;
        // Rows start out as printed; the final calculation before saving decides by condition or
        // kind.
        p.druckepos = true;
        p.typ = r.value(i, QStringLiteral("typ")).toString().left(1);
        p.pos = r.value(i, QStringLiteral("pos")).toString();
        p.text = r.value(i, QStringLiteral("text")).toString();
        p.betrag = r.value(i, QStringLiteral("betrag")).toDouble();
        p.berechnung = r.value(i, QStringLiteral("berechnung")).toString();
        p.druckbed = r.value(i, QStringLiteral("druckbed")).toString();
        p.format = r.value(i, QStringLiteral("format")).toString();
        p.musterpos = r.value(i, QStringLiteral("musterpos")).toInt();
        // "GNG" keeps the template's own text and amount.
        if (p.typ == u"P" && !p.pos.trimmed().isEmpty() && p.pos.trimmed() != u"GNG")
            getgebuehrposition(p, p.pos);
        list << p;
    }
    if (list.isEmpty())
        return false;
    const double total = calcDocPositions(list, false);
    summechanged(total);
    ds.set(csummenfield.toLower(), Value(Money::fromDouble(total)));
    return setpositions(list, name);
}

void xbopos::getgebuehrposition(DocPosition &p, const QString &code)
{
    // code may refer to p.pos itself, as in the call from readmusterpositionen, and p.pos is
    // overwritten below. From here on only this copy is used.
    const QString c = code.trimmed();
    QueryResult r;
    Connection *conn = connection();
    // The text comparison of the program: the code matches an id that begins with it,
    // the id itself first.
    if (!c.isEmpty() && conn &&
        conn->query(
            QStringLiteral("SELECT id, bez, preisdm FROM gebuehr WHERE substr(trim(id), 1, length(?)) = ? "
                           "ORDER BY trim(id) = ? DESC, id LIMIT 1"),
            {Value(c), Value(c), Value(c)}, r) &&
        r.size() == 1) {
        // The full id replaces the code, so an abbreviation is completed: with the ids "100" and
        // "101", the code "10" finds "100". If an id "10" exists as well, it wins, because the
        // comparison sorts it first.
        p.pos = r.value(0, QStringLiteral("id")).toString().trimmed();
        p.text = r.value(0, QStringLiteral("bez")).toString().trimmed();
        p.betrag = r.value(0, QStringLiteral("preisdm")).toDouble();
        return;
    }
    // An empty or unknown code clears code, text and amount; the kind, formula and print condition
    // of the position remain.
    p.pos.clear();
    p.text.clear();
    p.betrag = 0;
}

double xbopos::calcpositionen(bool final, const QString &cursor)
{
    QList<DocPosition> list = positions(cursor);
    const double total = calcDocPositions(list, final);
    setpositions(list, cursor);
    // Reported after the rows are written back, so that a handler reading the cursor finds the new
    // amounts.
    summechanged(total);
    return total;
}

bool xbopos::afternewdataset()
{
    // The result is ignored on purpose of the return below: a new record is accepted even when the
    // template gives no positions.
    readmusterpositionen();
    return true;
}

bool xbopos::afterreaddataset()
{
    readpositionen();
    return true;
}

bool xbopos::beforesavedataset()
{
    if (Connection *c = connection(); c && !cursor::exists(*c, cposcursor))
        ensureCursor(cposcursor);
    // The final calculation has to precede writepositionen, because it puts both the amounts and
    // the print flags into the cursor from which the memo is built.
    ds.set(csummenfield.toLower(), Value(Money::fromDouble(calcpositionen(true))));
    return writepositionen();
}

// ---------------------------------------------------------------------------

bopos::bopos()
{
    ckeyfield = QStringLiteral("renr");
    cprimarytable = QStringLiteral("auftrag");
    cname = QStringLiteral("Auftrag");
}

bopos::~bopos()
{
    if (Connection *c = connection(); c && cursor::exists(*c, cposcursor))
        cursor::drop(*c, cposcursor);
}

void bopos::summechanged(double) {}

bool bopos::createposcursor(const QString &)
{
    // With this answer readpositionen stops and returns false. An implementation has to create the
    // cursor under the given name, with idnr and lfdnr as its first two columns, since the memo
    // covers the columns from index 2 on.
    return false;
}

bool bopos::validatepositionen(const QString &)
{
    // A false result makes readpositionen show its message, but the rows stay in the cursor and
    // reading goes on.
    return true;
}

bool bopos::writepositionen(const QString &cursorIn)
{
    const QString name = cursorName(cursorIn);
    Connection *c = connection();
    QueryResult r;
    QString memo;
    if (c && cursor::exists(*c, name) && cursor::read(*c, name, r)) {
        // The row indexes are sorted by lfdnr, not the rows, so r stays as it was read.
        QList<int> order;
        for (int i = 0; i < r.size(); ++i)
            order << i;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return r.value(a, QStringLiteral("lfdnr")).toInt() < r.value(b, QStringLiteral("lfdnr")).toInt();
        });
        for (int i : order) {
            for (int f = 2; f < r.columns.size(); ++f) {
                const Value v = r.rows.at(i).value(f);
                const QChar t = r.columns.at(f).type;
                if (t == u'C' || t == u'M')
                    memo += cleanText(v.toString());
                else if (t == u'I' || t == u'N')
                    memo += QString::number(std::llround(v.toDouble()));
                else if (t == u'Y')
                    memo += commaFixed(v.toDouble(), 2);
                // The separator follows even for a column type that writes no text, so that
                // readpositionen still finds the later fields at their places.
                memo += u'#';
            }
            memo += u'|';
        }
    }
    ds.set(QStringLiteral("positionen"), Value::memo(memo));
    return true;
}

bool bopos::readpositionen(const QString &cursorIn)
{
    const QString name = cursorName(cursorIn);
    Connection *c = connection();
    if (!c)
        return false;
    // The cursor is dropped, not emptied, because createposcursor decides on its columns each
    // time.
    if (cursor::exists(*c, name))
        cursor::drop(*c, name);
    if (!createposcursor(name) || !cursor::exists(*c, name))
        return false;
    const QList<FieldDef> fields = cursor::fields(*c, name);
    const qint64 key = ds.value(ckeyfield).toInt();
    int n = 0;
    for (const QStringList &texts : splitMemo(ds.value(QStringLiteral("positionen")).toString())) {
        QHash<QString, Value> row{{QStringLiteral("idnr"), Value(key)},
                                  {QStringLiteral("lfdnr"), Value(qint64(++n))}};
        // Column 2 takes the first text of the memo, hence f - 2. Missing or empty texts leave the
        // column out of the row, and so do column types without a branch below.
        for (int f = 2; f < fields.size(); ++f) {
            const QString t = texts.value(f - 2);
            const FieldDef &fd = fields.at(f);
            if (t.isEmpty())
                continue;
            if (fd.type == u'C' || fd.type == u'M')
                row.insert(fd.name, Value(t));
            else if (fd.type == u'I')
                row.insert(fd.name, Value(qint64(std::llround(commaNumber(t)))));
            else if (fd.type == u'N')
                row.insert(fd.name, Value(commaNumber(t)));
            else if (fd.type == u'Y')
                row.insert(fd.name, Value(Money::fromDouble(commaNumber(t))));
        }
        if (!cursor::append(*c, name, row))
            return false;
    }
    // An empty memo still yields one row with the key and number 1, so there is a row to fill in.
    if (n == 0) {
        if (!cursor::append(
                *c, name,
                {{QStringLiteral("idnr"), Value(key)}, {QStringLiteral("lfdnr"), Value(qint64(1))}}))
            return false;
        n = 1;
    }
    npositionen = n;
    if (!validatepositionen(name))
        MsgInfo(QStringLiteral(
            "Die überprüften Positionen sind Fehlerhaft.\nBitte überprüfen Sie die Einträge!"));
    // Only the default cursor affects the record; reading into a cursor the caller named leaves
    // its betrag alone.
    if (cursorIn.isEmpty())
        ds.set(QStringLiteral("betrag"), Value(Money::fromDouble(calcpositionen(false, name))));
    return true;
}

double bopos::calcpositionen(bool, const QString &cursorIn)
{
    const QString name = cursorName(cursorIn);
    Connection *c = connection();
    QueryResult r;
    // The columns are not fixed here, so a layout without a currency betrag or a character typ is
    // possible. It has nothing to sum and reports a total of 0.
    if (!c || !cursor::exists(*c, name) || !cursor::read(*c, name, r) ||
        r.columnIndex(QStringLiteral("betrag")) < 0 || r.columnIndex(QStringLiteral("typ")) < 0 ||
        r.columns.at(r.columnIndex(QStringLiteral("betrag"))).type != u'Y' ||
        r.columns.at(r.columnIndex(QStringLiteral("typ"))).type != u'C') {
        summechanged(0);
        return 0;
    }
    QList<int> order;
    for (int i = 0; i < r.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return r.value(a, QStringLiteral("lfdnr")).toInt() < r.value(b, QStringLiteral("lfdnr")).toInt();
    });
    // New amounts by row index of r. They are collected first because r keeps the values as read,
    // and are written to the cursor after the sums are complete.
    QHash<int, double> changed;
    PositionScope scope;
    auto kindOf = [&](int i) { return r.value(order.at(i), QStringLiteral("typ")); };
    auto amountOf = [&](int i) { return r.value(order.at(i), QStringLiteral("betrag")); };
    auto setAmount = [&](int i, double v) { changed.insert(order.at(i), v); };
    // Passing false for calculated leaves V and B rows alone and counts blank kinds as P. It also
    // permits the null positions, which calcSums would dereference only for formulas.
    const double total = calcSums(int(order.size()), scope, false, std::function<Value(int)>(kindOf),
                                  std::function<Value(int)>(amountOf), setAmount,
                                  [](int) -> const DocPosition * { return nullptr; });
    // Rows are addressed by lfdnr, so it has to be unique within the cursor. The arbitrary order
    // of the hash does no harm, as the amounts are already final.
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        c->exec(QStringLiteral("UPDATE ") + cursor::qualified(name) +
                    QStringLiteral(" SET betrag = ? WHERE lfdnr = ?"),
                {Value(Money::fromDouble(it.value())), r.value(it.key(), QStringLiteral("lfdnr"))});
    summechanged(total);
    return total;
}

bool bopos::afternewdataset()
{
    if (lreadpos) {
        // Clearing the memo first makes readpositionen build the single starting row, whatever the
        // field held before.
        ds.set(QStringLiteral("positionen"), Value::memo(QString()));
        readpositionen();
    }
    return true;
}

bool bopos::afterreaddataset()
{
    if (lreadpos)
        readpositionen();
    return true;
}

bool bopos::beforesavedataset()
{
    if (lreadpos) {
        // The calculation updates the subtotals in the cursor, so it must run before the memo is
        // built. Without lreadpos, betrag and positionen are left as they are.
        ds.set(QStringLiteral("betrag"), Value(Money::fromDouble(calcpositionen(true))));
        writepositionen();
    }
    return true;
}

} // namespace kita
