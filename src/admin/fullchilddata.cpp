/*
 * Prepares two evaluations of child data. createFullKindDatenCursor replaces a cursor of child
 * numbers with one of wide rows: it moves the contract printing from child to child, and the
 * lambdas in the columns() table then read the global data objects such as ki, bb and kb. The same
 * table supplies the field definitions, so fields and values cannot drift apart.
 * compareKindMemoFile checks the long texts of a copied child table against the current data, and
 * compareKindMemos puts the differences into a cursor and opens the form for them.
 */
#include "admin/fullchilddata.h"

#include "contracts/vertragsbuchungsdaten.h"
#include "contracts/vertragsdaten.h"
#include "contracts/vertragsdruck.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/readonlyquery.h"
#include "data/session.h"
#include "exports/skippedchildren.h"
#include "reports/dataobjects.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <functional>

namespace kita {

namespace {

// A data object that is not registered gives an empty Value instead of an error, so a column
// without its object ends up empty.
Value field(const char *object, const QString &name)
{
    const DataObject *o = globals().object(QString::fromLatin1(object));
    return o ? o->value(name) : Value();
}

// Values that are not strings go through typetostr, so numbers can be read with this as well. The
// result is trimmed.
QString text(const char *object, const QString &name)
{
    const Value v = field(object, name);
    if (v.isNull())
        return QString();
    return (v.isString() ? v.toString() : typetostr(v)).trimmed();
}

// For literal names; names put together at run time, such as geschw1vn, use the QString form
// above.
QString text(const char *object, const char *name)
{
    return text(object, QString::fromLatin1(name));
}

// Day.month.year, empty for an empty date.
QString dateText(const char *object, const char *name)
{
    const Value v = field(object, QString::fromLatin1(name));
    // Accepts a real date or a text that converts to one; whatever else comes, the result is an
    // empty text.
    const QDate d = v.isDate() ? v.toDate() : (v.isString() ? v.toDate() : QDate());
    return d.isValid() ? fd4(d) : QString();
}

QString oneLine(QString s, const QString &joiner)
{
    // The pair CR LF is reduced first: replacing the single CR first would turn one line break
    // into two joiners. With the joiner ", " the lines Oma and Opa become "Oma, Opa", while a
    // blank line between them leaves two joiners in a row.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return s.replace(u'\n', joiner).trimmed();
}

QString jn(bool on)
{
    return on ? QStringLiteral("J") : QStringLiteral("N");
}

// Hours with two decimals and a decimal comma; empty for none.
QString hours(const Value &v)
{
    // 7.5 gives 7,50. A stored 0 is not told apart from a missing value.
    const double h = v.toDouble();
    if (h == 0)
        return QString();
    return QString::number(h, 'f', 2).replace(u'.', u',');
}

QString schoolName(qint64 schulnr)
{
    // Numbers of 0 or less are taken as no school and cost no read.
    if (schulnr <= 0)
        return QString();
    QueryResult r;
    // A failed read and an unknown number look the same to the caller: both leave the column
    // empty.
    if (readDataRows(QStringLiteral("su"), QStringLiteral("%d\\schulen s"), QStringLiteral("s.bez"),
                     QStringLiteral("s.schulnr = ?"), {Value(schulnr)}, QString(), r) != ReadOutcome::Rows ||
        r.isEmpty())
        return QString();
    return r.first().toString().trimmed();
}

// One field of the result. The width decides the field type as well as the length. The function
// value is not told which child is meant: it reads what the global data objects hold when it is
// called, so they must be set to the right child first.
struct Column
{
    QString name;
    int width; // 0: a long text
    std::function<QString()> value;
};

// g serves twice, as the name of the data object and as the prefix of the column names: eb1 and
// vname give the column eb1vname. The lambdas keep the bare pointer in a list that lives until the
// program ends, so g must be a string literal.
QList<Column> guardianColumns(const char *g)
{
    const QString p = QString::fromLatin1(g);
    QList<Column> c;
    const struct
    {
        const char *suffix;
        int width;
    } plain[] = {{"bezug", 40},    {"anrede", 40},   {"titel", 40},    {"vname", 80},     {"name", 40},
                 {"vorname", 40},  {"strasse", 40},  {"plz", 10},      {"wohnort", 40},   {"plzort", 40},
                 {"anschrift", 0}, {"ortsteil", 40}, {"telefon", 40},  {"teldienst", 40}, {"telmobil", 40},
                 {"fax", 40},      {"email", 80},    {"beruf", 40},    {"gebdatum", 10},  {"staatsang", 40},
                 {"herkunft", 40}, {"gebland", 40},  {"famstand", 40}, {"konfess", 40}};
    for (const auto &f : plain) {
        const QString name = p + QString::fromLatin1(f.suffix);
        int width = f.width;
        // The address of the second guardian is limited to 40 characters, that of the first is a
        // long text.
        if (qstrcmp(f.suffix, "anschrift") == 0 && p == u"eb2")
            width = 40;
        // The array entry is gone when the function returns, the literal it points to is not; so
        // the lambda captures the pointer and not f.
        const char *suffix = f.suffix;
        if (qstrcmp(suffix, "gebdatum") == 0)
            c << Column{name, width, [g] { return dateText(g, "gebdatum"); }};
        else
            c << Column{name, width, [g, suffix] { return text(g, suffix); }};
    }
    return c;
}

const QList<Column> &columns()
{
    // Built on first use and then kept. The order here is the order of the fields in the cursor. A
    // new column needs an entry here alone, since fullChildDataFields and the fill loop both walk
    // this list.
    static const QList<Column> all = [] {
        QList<Column> c;
        // The facility and its first bank account.
        c << Column{QStringLiteral("maeinrichtung"), 80, [] { return text("ma", "einrichtng"); }}
          << Column{QStringLiteral("maname"), 80,
                    [] { return cwc(Value(text("ma", "name")), Value(text("ma", "name2"))).trimmed(); }}
          << Column{QStringLiteral("mastrasse"), 40, [] { return text("ma", "strasse"); }}
          << Column{QStringLiteral("maplz"), 10, [] { return text("ma", "plz"); }}
          << Column{QStringLiteral("maort"), 40, [] { return text("ma", "ort"); }}
          << Column{QStringLiteral("maansprechp"), 40, [] { return text("ma", "ansprechp"); }}
          << Column{QStringLiteral("matelefon"), 40, [] { return text("ma", "telefon"); }}
          << Column{QStringLiteral("mafax"), 40, [] { return text("ma", "fax"); }}
          << Column{QStringLiteral("maemail"), 80, [] { return text("ma", "email"); }}
          << Column{QStringLiteral("maglaeubigerid"), 20, [] { return text("ma", "glaeubigerid"); }}
          << Column{QStringLiteral("mabankname"), 40, [] { return text("mb", "name"); }}
          << Column{QStringLiteral("maiban"), 40, [] { return formatIBAN(text("mb", "iban")); }}
          << Column{QStringLiteral("mabic"), 11, [] { return text("mb", "bic"); }};
        // The child.
        c << Column{QStringLiteral("kiid"), 10,
                    [] { return QString::number(field("ki", QStringLiteral("kindid")).toInt()); }}
          << Column{QStringLiteral("kiaufndat"), 10, [] { return dateText("ki", "aufndat"); }}
          << Column{QStringLiteral("kiaufnvdat"), 10, [] { return dateText("ki", "aufnvdat"); }}
          << Column{QStringLiteral("kiaustrdat"), 10, [] { return dateText("ki", "austrdat"); }}
          << Column{QStringLiteral("kiabholer"), 0,
                    [] { return oneLine(text("ki", "abholer"), QStringLiteral(", ")); }}
          << Column{QStringLiteral("kiname"), 40, [] { return text("ki", "name"); }}
          << Column{QStringLiteral("kivorname"), 40, [] { return text("ki", "vorname"); }}
          << Column{QStringLiteral("kistrasse"), 40, [] { return text("ki", "strasse"); }}
          << Column{QStringLiteral("kiplz"), 10, [] { return text("ki", "plz"); }}
          << Column{QStringLiteral("kiwohnort"), 40, [] { return text("ki", "wohnort"); }}
          << Column{QStringLiteral("kiplzort"), 40,
                    [] { return cwc(Value(text("ki", "plz")), Value(text("ki", "wohnort"))).trimmed(); }}
          << Column{QStringLiteral("kiortsteil"), 40, [] { return text("ki", "ortsteil"); }}
          << Column{QStringLiteral("kigemeinde"), 40, [] { return text("ki", "gemeinde"); }}
          << Column{QStringLiteral("kitelefon"), 40, [] { return text("ki", "telefon"); }}
          << Column{QStringLiteral("kigebdatum"), 10, [] { return dateText("ki", "gebdatum"); }}
          << Column{QStringLiteral("kigebort"), 40, [] { return text("ki", "gebort"); }}
          << Column{QStringLiteral("kigeschlecht"), 10, [] { return text("ki", "geschlecht"); }}
          << Column{QStringLiteral("kikonfess"), 40, [] { return text("ki", "konfess"); }}
          << Column{QStringLiteral("kistaatsang"), 40, [] { return text("ki", "staatsang"); }}
          << Column{QStringLiteral("kidoppstaat"), 40, [] { return text("ki", "doppstaat"); }}
          << Column{QStringLiteral("kiallstaat"), 40,
                    [] {
                        return cwk(Value(text("ki", "staatsang")), Value(text("ki", "doppstaat"))).trimmed();
                    }}
          << Column{QStringLiteral("kigehtallein"), 1,
                    [] { return jn(istrue(field("ki", QStringLiteral("alleinheim")))); }}
          << Column{QStringLiteral("kibesueinr"), 0, [] { return text("ki", "besueinr"); }};
        // The three entries read as text come first, the three read as dates after them, which is
        // why the second loop adds 3 to its index.
        static const char *const siblings[] = {"kigeschw1vn", "kigeschw2vn", "kigeschw3vn",
                                               "kigeschw1gd", "kigeschw2gd", "kigeschw3gd"};
        for (int i = 0; i < 3; ++i) {
            // For i = 0 this is geschw1vn, the source of the column kigeschw1vn. The lambda
            // captures the name by value because it ends with this pass of the loop.
            const QString f = QStringLiteral("geschw%1vn").arg(i + 1);
            c << Column{QString::fromLatin1(siblings[i]), 40, [f] { return text("ki", f); }};
        }
        for (int i = 0; i < 3; ++i) {
            static const char *const gd[] = {"geschw1gd", "geschw2gd", "geschw3gd"};
            const char *f = gd[i];
            c << Column{QString::fromLatin1(siblings[3 + i]), 10, [f] { return dateText("ki", f); }};
        }
        c << Column{QStringLiteral("kiweitgeschw"), 0,
                    [] { return oneLine(text("ki", "weitgeschw"), QStringLiteral(" ")); }}
          << Column{QStringLiteral("kigruppe"), 40, [] { return text("ki", "gruppe"); }}
          << Column{QStringLiteral("kihavname"), 40, [] { return text("ki", "havname"); }}
          << Column{QStringLiteral("kihastrasse"), 40, [] { return text("ki", "hastrasse"); }}
          << Column{QStringLiteral("kihawohnort"), 40, [] { return text("ki", "hawohnort"); }}
          << Column{QStringLiteral("kihaanschrift"), 0, [] { return text("ki", "haanschrift"); }}
          << Column{QStringLiteral("kihatelefon"), 40, [] { return text("ki", "hatelefon"); }}
          << Column{QStringLiteral("kikrankkasse"), 0, [] { return text("ki", "krankkasse"); }}
          << Column{QStringLiteral("kigesbesond"), 0,
                    [] { return oneLine(text("ki", "gesbesond"), QStringLiteral(" ")); }}
          << Column{QStringLiteral("kigeswastun"), 0,
                    [] { return oneLine(text("ki", "geswastun"), QStringLiteral(" ")); }}
          << Column{QStringLiteral("kigesbeswas"), 0,
                    [] {
                        // With both texts empty just the line break is left, which the trim in
                        // createFullKindDatenCursor removes.
                        return oneLine(text("ki", "gesbesond"), QStringLiteral(" ")) + u'\n' +
                               oneLine(text("ki", "geswastun"), QStringLiteral(" "));
                    }}
          << Column{QStringLiteral("kitetanus"), 10, [] { return dateText("ki", "tetanus"); }}
          << Column{QStringLiteral("kibehbdat"), 10, [] { return dateText("ki", "behbdat"); }}
          << Column{QStringLiteral("kibehindert"), 1,
                    [] { return jn(istrue(field("ki", QStringLiteral("behbesch")))); }}
          << Column{QStringLiteral("kisorgerecht"), 0,
                    [] { return oneLine(text("ki", "sorgerecht"), QStringLiteral(" ")); }};
        // The guardians together and the fee payer.
        c << Column{QStringLiteral("ebname"), 80, [] { return text("eb", "name"); }}
          << Column{QStringLiteral("ebnameanschrift"), 0, [] { return text("eb", "nameanschr"); }}
          << Column{QStringLiteral("ebadresse"), 0, [] { return text("eb", "adresse"); }}
          << Column{QStringLiteral("ebbriefanrede"), 0, [] { return text("eb", "briefanrede"); }}
          << Column{QStringLiteral("ebbankname"), 40, [] { return text("eb", "bankname"); }}
          << Column{QStringLiteral("ebblz"), 10, [] { return text("eb", "blz"); }}
          << Column{QStringLiteral("ebkontonr"), 15, [] { return text("eb", "kontonr"); }}
          << Column{QStringLiteral("ebbic"), 12, [] { return text("eb", "bic"); }}
          << Column{QStringLiteral("ebiban"), 34, [] { return formatIBAN(text("eb", "iban")); }}
          << Column{QStringLiteral("ebmandref"), 40, [] { return text("eb", "mandref"); }}
          << Column{QStringLiteral("ebbzanrede"), 40, [] { return text("eb", "bzanrede"); }}
          << Column{QStringLiteral("ebbzvname"), 40, [] { return text("eb", "bzvname"); }}
          << Column{QStringLiteral("ebbzstrasse"), 40, [] { return text("eb", "bzstrasse"); }}
          << Column{QStringLiteral("ebbzplzort"), 40, [] { return text("eb", "bzplzort"); }};
        // Both guardians get the same 24 columns, told apart by the prefix.
        c << guardianColumns("eb1") << guardianColumns("eb2");
        // The booking of the reference date.
        c << Column{QStringLiteral("bbbelvon"), 10, [] { return dateText("bb", "belvon"); }}
          << Column{QStringLiteral("bbbelbis"), 10, [] { return dateText("bb", "belbis"); }}
          << Column{QStringLiteral("bbzeitkat"), 40, [] { return text("bb", "hkatl"); }}
          << Column{QStringLiteral("bbzeitkatkurz"), 20, [] { return text("bb", "hkat"); }}
          << Column{QStringLiteral("bbzeitkatlang"), 40, [] { return text("bb", "hkatxl"); }};
        static const char *const days[] = {"mo", "di", "mi", "do", "fr"};
        // Source and column names are built from the day and the span: mo with v1 reads mov1 for
        // the column bbmovon1. Five days with four spans and a total each make 25 columns.
        for (const char *d : days) {
            const QString day = QString::fromLatin1(d);
            const struct
            {
                const char *column, *source;
            } spans[] = {{"von1", "v1"}, {"bis1", "b1"}, {"von2", "v2"}, {"bis2", "b2"}};
            for (const auto &s : spans) {
                const QString source = day + QString::fromLatin1(s.source);
                c << Column{QStringLiteral("bb") + day + QString::fromLatin1(s.column), 5,
                            [source] { return text("bb", source); }};
            }
            // The total follows the same pattern, mog for bbmogesamt, but goes through hours(), so
            // a day without hours stays empty.
            const QString total = day + u'g';
            c << Column{QStringLiteral("bb") + day + QStringLiteral("gesamt"), 10,
                        [total] { return hours(field("bb", total)); }};
        }
        c << Column{QStringLiteral("bbstdgesamt"), 10,
                    [] { return hours(field("bb", QStringLiteral("hges"))); }}
          << Column{QStringLiteral("bbstunden"), 10,
                    [] {
                        // A whole number here, without the two decimals of the totals; 0 is left
                        // empty.
                        const qint64 h = field("bb", QStringLiteral("bustunden")).toInt();
                        return h == 0 ? QString() : QString::number(h);
                    }}
          << Column{QStringLiteral("bbkrippenkind"), 1, [] { return jn(text("bb", "krippenkind") == u"J"); }}
          << Column{QStringLiteral("bbmigration"), 1, [] { return jn(text("bb", "migration") == u"J"); }}
          << Column{QStringLiteral("bbschulkind"), 1, [] { return jn(text("bb", "schulkind") == u"J"); }}
          << Column{QStringLiteral("bbregelkind"), 1,
                    [] {
                        // Derived from the two other flags: J when neither of them is J. The
                        // opposite case is empty and not N as in the flags before it, so a filter
                        // on N finds nothing in this column.
                        return text("bb", "krippenkind") == u"J" || text("bb", "schulkind") == u"J"
                                   ? QString()
                                   : QStringLiteral("J");
                    }}
          << Column{QStringLiteral("bbklasse"), 10, [] { return text("bb", "klasse"); }}
          << Column{QStringLiteral("bbschule"), 40,
                    [] { return schoolName(field("bb", QStringLiteral("schule")).toInt()); }}
          << Column{QStringLiteral("bbbereich"), 40, [] { return text("bb", "bereich"); }};
        // The fee agreement of the reference date.
        c << Column{QStringLiteral("kbgueltigvon"), 10, [] { return dateText("kb", "gueltigvon"); }}
          << Column{QStringLiteral("kbgueltigbis"), 10, [] { return dateText("kb", "gueltigbis"); }};
        // Ten numbered sources: kbtext3 takes ba3, and kbbeitrag3 in the next loop takes b3. Two
        // separate loops put the kbtext columns together in front of the kbbeitrag columns.
        for (int i = 1; i <= 10; ++i) {
            const QString f = QStringLiteral("ba%1").arg(i);
            c << Column{QStringLiteral("kbtext%1").arg(i), 40, [f] { return text("kb", f); }};
        }
        for (int i = 1; i <= 10; ++i) {
            const QString f = QStringLiteral("b%1").arg(i);
            c << Column{QStringLiteral("kbbeitrag%1").arg(i), 10, [f] { return text("kb", f); }};
        }
        c << Column{QStringLiteral("kbsumme"), 12, [] { return text("kb", "bges"); }}
          << Column{QStringLiteral("kbanteilja"), 12, [] { return text("kb", "bja"); }}
          << Column{QStringLiteral("kbzuzahlen"), 12, [] { return text("kb", "bsum"); }}
          << Column{QStringLiteral("kbfadnr"), 10, [] { return text("kb", "fadnr"); }}
          << Column{QStringLiteral("kbzahlart"), 10, [] { return text("kb", "zahlart"); }}
          << Column{QStringLiteral("kblseinzung"), 10, [] {
                        // Read from the eb object although the column carries the prefix kb.
                        // Anything but JA gives a dot, so this column is never empty.
                        return text("eb", "lseinzug") == u"JA" ? QStringLiteral("JA") : QStringLiteral(".");
                    }};
        return c;
    }();
    return all;
}

} // namespace

const QList<FieldDef> &fullChildDataFields()
{
    static const QList<FieldDef> fields = [] {
        QList<FieldDef> f;
        // A positive width makes a field of type C with that length, width 0 one of type M.
        for (const Column &c : columns())
            f << FieldDef{c.name, c.width > 0 ? QChar(u'C') : QChar(u'M'), c.width};
        return f;
    }();
    return fields;
}

// Takes the children from the columns kindnr and fname of the named cursor and puts the result
// under the same name. True means that the cursor holds at least one row. An invalid stichtag
// stands for today.
bool createFullKindDatenCursor(const QString &cursorName, const QDate &stichtag)
{
    Session *s = currentSession();
    // Nothing has been touched yet: without an open session or without the cursor, the function
    // ends here and changes nothing.
    if (!s || !s->isOpen() || !cursor::exists(s->connection(), cursorName))
        return false;
    Connection &c = s->connection();
    QueryResult in;
    // The rows must be in memory before the drop, because the new cursor takes over the name. The
    // drop also follows a failed read, so from here on the caller's list is gone whatever the
    // outcome.
    const bool read = cursor::read(c, cursorName, in);
    cursor::drop(c, cursorName);
    if (!read || !cursor::createEmpty(c, cursorName, fullChildDataFields()))
        return false;

    // The contract printing prepares the data objects of a child the way its documents
    // print them; silent, so that a child without booking or agreement only gets empty
    // columns. It only reads: no agreement is created for a child without one.
    bovertragsdruck dr;
    dr.lsilent = true;
    dr.lcreatebeitragifnotfound = false;
    dr.boVD->lsilent = dr.boVBuD->lsilent = true;
    dr.boVD->initvertragsdaten();
    const QDate day = stichtag.isValid() ? stichtag : appContext().today();
    int written = 0;
    bool failed = false;
    QList<SkippedChild> skipped;
    for (int i = 0; i < in.size() && !failed; ++i) {
        const qint64 kindnr = in.value(i, QStringLiteral("kindnr")).toInt();
        // The order of the next steps matters: setkind moves the printing on to this child and
        // day, getvertragsdaten decides whether the child is taken at all, and then the booking
        // and the agreement are read.
        dr.setkind(kindnr, day);
        if (!dr.boVD->getvertragsdaten()) {
            // This does not count as a failure: the child is noted for the message after the loop,
            // and the run goes on with the next one.
            skipped << skippedChild(kindnr);
            continue;
        }
        // The birth date is read from the ki data object, which must already hold this child here.
        const ReadOutcome booking = dr.boVBuD->getbuchung(field("ki", QStringLiteral("gebdatum")).toDate());
        // A failed booking is carried over as the outcome of the fee. The agreement is then not
        // read any more, and the one test below covers both.
        const ReadOutcome fee = booking == ReadOutcome::Failed ? booking : dr.boVBuD->getbeitrag();
        // A booking or agreement not read (the reader told it) is no child without one: the
        // evaluation is given up rather than shown with empty columns.
        if (fee == ReadOutcome::Failed) {
            failed = true;
            break;
        }
        // Set afresh for each child, so that a booking or agreement of the previous one does not
        // count for this one. Both may be false; the row is written all the same.
        dr.lisbuchung = booking == ReadOutcome::Rows;
        dr.lisbeitrag = fee == ReadOutcome::Rows;
        QHash<QString, Value> row;
        for (const Column &col : columns()) {
            // The text is trimmed before it is cut, so leading blanks do not use up the width. 45
            // characters become 40 in a field of width 40, while a long text stays whole.
            QString v = col.value().trimmed();
            if (col.width > 0)
                v = v.left(col.width);
            row.insert(col.name, Value(v));
        }
        if (!cursor::append(c, cursorName, row)) {
            // One row that cannot be stored ends the run, and the rows already written are dropped
            // with the cursor below.
            failed = true;
            break;
        }
        // Counts the rows written and not the children passed: after one skipped child, the third
        // in the list shows 2.
        ++written;
        prompter().statusText(QString::number(written) + QStringLiteral(" Datensätze aufbereitet (Kind: ") +
                              in.value(i, QStringLiteral("fname")).toString().trimmed() + u')');
    }
    // The loop is left by break and not by return, so this tidying up also runs after a failure.
    dr.finish();
    // The data objects are global; once released, they cannot pass the values of the last child on
    // to a later reader.
    for (const char *o : {"sm", "bb", "kb", "tb"})
        globals().releaseObject(QString::fromLatin1(o));
    removeStdDataObjects();
    // Said once, whether the evaluation prints the others or nothing.
    if (!failed && !skipped.isEmpty())
        MsgInfo(skippedChildrenText(QStringLiteral("Nicht in die Auswertung aufgenommen:"), skipped));
    // A list whose children were all skipped counts as no result, just like an empty one.
    if (written == 0 || failed) {
        cursor::drop(c, cursorName);
        return false;
    }
    return true;
}

// The names go straight into the SELECT on both sides and are the keys for reading the results. A
// name that the copy does not have makes its whole query fail, so an addition here can shut out
// older copies.
const QStringList &kindMemoFields()
{
    static const QStringList fields{
        QStringLiteral("wlnotiz"),    QStringLiteral("aktgruppen"), QStringLiteral("bemerkung"),
        QStringLiteral("weitgeschw"), QStringLiteral("abholer"),    QStringLiteral("krankkasse"),
        QStringLiteral("gesbesond"),  QStringLiteral("geswastun"),  QStringLiteral("merkmale"),
        QStringLiteral("besueinr"),   QStringLiteral("austrgrund"), QStringLiteral("sorgerecht")};
    return fields;
}

// Walks the children of the copy and collects one entry for each field that differs. True with
// empty diffs means that no difference was found; false leaves diffs empty and puts the reason
// into error, which may be null. Children that exist just in the current data do not come up.
bool compareKindMemoFile(const QString &copyFile, QList<KindMemoDiff> &diffs, QString *error)
{
    diffs.clear();
    // The copy is only read: opened read-only, so that nothing in it can change.
    ReadOnlyQuery copy;
    QueryResult old;
    const QString list = kindMemoFields().join(QStringLiteral(", "));
    // The query is not tried when the file cannot be opened; both cases end in the same message.
    // Sorting by rowid fixes the order of the children and so the numbering of the differences.
    if (!copy.openLocal(copyFile) || !copy.run(QStringLiteral("SELECT kindid, fname, ") + list +
                                                   QStringLiteral(" FROM kind ORDER BY rowid"),
                                               old)) {
        if (error)
            *error = QStringLiteral("Die Datei ") + copyFile +
                     QStringLiteral(" enthält keine lesbare Kindertabelle:\n") + copy.lastError();
        return false;
    }
    // For display alone: the comparison below takes the full texts, so two texts that first differ
    // after character 250 give an entry whose two values look equal.
    const auto cut = [](const Value &v) { return v.toString().trimmed().left(250); };
    // A child that cannot be read would pass for one without differences: the comparison
    // stops, told once here.
    ReadFailuresToldByCaller told;
    for (int i = 0; i < old.size(); ++i) {
        const qint64 kindid = old.value(i, QStringLiteral("kindid")).toInt();
        QueryResult now;
        // One read for each child of the copy. If it delivers several rows, the first one is
        // compared.
        const ReadOutcome read =
            readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                         QStringLiteral("k.fname, k.") + kindMemoFields().join(QStringLiteral(", k.")),
                         QStringLiteral("k.kindid = ?"), {Value(kindid)}, QStringLiteral("k.kindnr"), now);
        if (read == ReadOutcome::Failed) {
            // Entries already collected are thrown away, so that part of a comparison cannot be
            // taken for the whole.
            diffs.clear();
            if (error)
                *error =
                    QStringLiteral("Die Kinder des Mandanten konnten nicht gelesen werden. Es wurde nichts "
                                   "verglichen.");
            return false;
        }
        // A child that is no longer in the current data is left out and not reported as a
        // difference.
        if (read == ReadOutcome::None || now.isEmpty())
            continue;
        const QString fname = now.value(0, QStringLiteral("fname")).toString();
        // The number alone is not enough to match a child: under another fname the row is skipped,
        // which also leaves out a child whose name has changed since the copy.
        if (fname.trimmed() != old.value(i, QStringLiteral("fname")).toString().trimmed())
            continue;
        for (const QString &f : kindMemoFields()) {
            const Value a = old.value(i, f), b = now.value(0, f);
            // Blanks and line breaks at either end do not count as a difference.
            if (a.toString().trimmed() == b.toString().trimmed())
                continue;
            // The size is taken before the entry is added, so the numbers start at 1 and have no
            // gaps. The cuts to 50, 15 and 250 characters match the field widths in
            // compareKindMemos; change them together.
            diffs << KindMemoDiff{
                int(diffs.size()) + 1, kindid, fname.trimmed().left(50), f.left(15), cut(a), cut(b)};
        }
    }
    return true;
}

void compareKindMemos()
{
    const QString file = prompter().openFile(appContext().path(Folder::User), {}, QStringLiteral("Öffnen"));
    // Cancelling the file choice ends the command without a message.
    if (file.isEmpty())
        return;
    QList<KindMemoDiff> diffs;
    QString error;
    if (!compareKindMemoFile(file, diffs, &error)) {
        MsgErr(error);
        return;
    }
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    Connection &c = s->connection();
    const QString name = QStringLiteral("diff");
    if (!cursor::createEmpty(
            c, name,
            {FieldDef{QStringLiteral("lfdnr"), u'I'}, FieldDef{QStringLiteral("kindid"), u'I'},
             FieldDef{QStringLiteral("adresse"), u'C', 50}, FieldDef{QStringLiteral("feld"), u'C', 15},
             FieldDef{QStringLiteral("wertalt"), u'C', 250}, FieldDef{QStringLiteral("wertneu"), u'C', 250}}))
        return;
    // A row that cannot be added ends the command before the form opens, so the form does not show
    // part of the list.
    for (const KindMemoDiff &d : diffs)
        if (!cursor::append(c, name,
                            {{QStringLiteral("lfdnr"), Value(qint64(d.lfdnr))},
                             {QStringLiteral("kindid"), Value(d.kindid)},
                             {QStringLiteral("adresse"), Value(d.adresse)},
                             {QStringLiteral("feld"), Value(d.feld)},
                             {QStringLiteral("wertalt"), Value(d.wertalt)},
                             {QStringLiteral("wertneu"), Value(d.wertneu)}}))
            return;
    // The form is opened once the cursor is complete, and not at all when there are no
    // differences.
    if (!diffs.isEmpty())
        formsRegistry().doform(QStringLiteral("sysfrmkindmemodiff"));
}

} // namespace kita
