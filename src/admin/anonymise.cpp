/*
 * Replaces the personal data of one client's children and addresses with invented data, and can
 * rename a town or a dialling code in a client's tables. fakeDaten drives a Faker in a fixed
 * order: load reads children, addresses and their links into memory, children and otherAddresses
 * alter those copies, writeAll stores them, and sweep searches the text columns of the client's
 * tables for old values that are left. The passes share the Replacements table, which is filled
 * while the copies are altered and written, and is compiled into one pattern before the sweep.
 * setMADOrt and setMADTel change the database directly through replaceIn, table by table. Each of
 * the three starts its database work only after GuardedRun::start has returned true.
 */
#include "admin/anonymise.h"

#include "admin/anonymise_p.h"
#include "admin/guardedrun.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/connection.h"
#include "data/odbc.h"
#include "io/logfile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace kita {

using anonymise::NameSource;

namespace {

// What was replaced by what: applied at the end to every text column of the client.
class Replacements
{
public:
    // Enters one pair for the sweep, trimmed on both sides. An empty new text is accepted and
    // makes apply remove the old one.
    void add(const QString &oldText, const QString &newText)
    {
        const QString o = oldText.trimmed();
        // Texts of fewer than two characters are left out, since a single letter would match
        // initials and marks all over the tables. A text already entered keeps its first
        // replacement: when a second child named "Huber" gets another family name, "Huber" in free
        // text still becomes the name given first.
        if (o.size() < 2 || o == newText.trimmed() || m_map.contains(o))
            return;
        m_map.insert(o, newText.trimmed());
        // The pattern is case-sensitive, so the spelling in capitals needs an entry of its own:
        // "Huber" to "Lang" also enters "HUBER" to "LANG". A spelling such as "huber" is not
        // found.
        if (o.toUpper() != o)
            m_map.insert(o.toUpper(), newText.trimmed().toUpper());
    }
    // Enters a date in the four spellings looked for in free text: 5 March 2019 gives 05.03.2019,
    // 5.3.2019, 2019-03-05 and 05.03.19. For 12 November 2019 the first two are the same text, and
    // add passes over the second.
    void addDate(const QDate &oldDate, const QDate &newDate)
    {
        if (!oldDate.isValid() || oldDate == newDate)
            return;
        for (const QString &format : {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"),
                                      QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yy")})
            add(oldDate.toString(format), newDate.toString(format));
    }
    // Compiles the collected pairs into the pattern that apply uses. It has to run after the last
    // add, because a pair entered later is in the map but not in the pattern.
    void build()
    {
        QStringList keys = m_map.keys();
        // The longest first, so that "Huber-Lang" goes before "Huber".
        std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
            // Alternatives in a pattern are tried from left to right, so their order decides which
            // key wins at a place. Keys of equal length are sorted by text, because a hash gives
            // its keys in no fixed order.
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        // Escaped only after sorting, so that the added backslashes do not count as length. The
        // map keeps the plain keys, which is what a captured text is looked up by.
        for (QString &k : keys)
            k = QRegularExpression::escape(k);
        // The two look-arounds demand that no letter or digit touches the match: "Lang" is found
        // in "Lang, Anna" and in "Huber-Lang" but not in "Langer", and 5.3.2019 is not found
        // inside 15.3.2019. Without keys the pattern stays empty, which apply takes as nothing to
        // do.
        m_re = keys.isEmpty() ? QRegularExpression()
                              : QRegularExpression(QStringLiteral("(?<![\\p{L}\\d])(") + keys.join(u'|') +
                                                   QStringLiteral(")(?![\\p{L}\\d])"));
    }
    // Replaces all matches in one pass from left to right. Text that has been put in is not
    // searched again, so a replacement that happens to equal another old value is not replaced a
    // second time.
    QString apply(const QString &text) const
    {
        if (!m_re.isValid() || m_re.pattern().isEmpty() || text.isEmpty())
            return text;
        QString out;
        qsizetype last = 0;
        for (auto it = m_re.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last) + m_map.value(m.captured(1));
            last = m.capturedEnd();
        }
        // Keys have at least two characters, so the end of a match is above zero; zero here means
        // that nothing was found, and the text is returned as it came.
        return last == 0 ? text : out + text.mid(last);
    }

private:
    QHash<QString, QString> m_map;
    QRegularExpression m_re;
};

using Row = QHash<QString, Value>;

// Holds the rows of one run in memory. m_addresses is altered while m_originals stays as read, so
// that old and new values can be paired and a value can be worked out from the original again.
// m_addressOrder keeps the order of reading, which the hashes lose. The name source is seeded from
// the clock, so two runs give different data.
class Faker
{
public:
    explicit Faker(GuardedRun &run) : m_run(run), m_names(quint32(QDateTime::currentMSecsSinceEpoch())) {}

    bool load();
    void children();
    void otherAddresses();
    bool writeAll(QString *why);
    bool sweep(QString *why);
    int childCount() const { return int(m_kids.size()); }
    // Counts the addresses changed by otherAddresses; those reached through a child are not
    // included.
    int addressCount() const { return m_addressesDone; }

private:
    QList<Row> read(const QString &table, const QString &fields, QString *why);
    // Chooses the name lists: a number above 1 in staatsang selects the lists whose names begin
    // with "A". Empty or non-numeric text converts to 0 and so takes the plain lists.
    QString prefixOf(const Row &r) const
    {
        return r.value(QStringLiteral("staatsang")).toString().trimmed().toInt() > 1 ? QStringLiteral("A")
                                                                                     : QString();
    }
    static QString shifted(const Value &v) { return shiftNumsInStr(v.toString(), 2, 3); }
    static QString telnum(const QString &text);
    QDate shiftedAdult(const QDate &d, int v);
    QDate shiftedChild(const QDate &d);
    QString firstBySalutation(const Row &a, const QString &prefix, int v);
    void bank(Row &a, const QString &holderFamily);
    void rename(Row &a, const Row &original);

    GuardedRun &m_run;
    NameSource m_names;
    Replacements m_repl;
    QList<Row> m_kids;
    QHash<qint64, Row> m_addresses, m_originals;
    QList<qint64> m_addressOrder;
    QMultiHash<qint64, QPair<qint64, QString>> m_links; // child -> (address, relation)
    QSet<qint64> m_done;                                // addresses anonymised through a child
    QHash<QString, QString> m_ibans;
    int m_addressesDone = 0;
};

// Reads the given fields of the client's rows, in key order so that a repeated read hands them out
// alike. An absent table gives an empty list and no error, so the caller can tell a failure only
// by why, which is left untouched on success and must therefore be empty before the call.
QList<Row> Faker::read(const QString &table, const QString &fields, QString *why)
{
    QList<Row> out;
    if (!tablePresent(table))
        return out;
    Params p;
    // Adds its own values to p, which is still empty here; the condition "1 = 1" gives the filter
    // a WHERE to follow, even when it has nothing to add.
    const QString filter = serverClientFilter(table, p);
    QueryResult r;
    const TableDef *def = Catalogue::instance().table(table);
    if (!m_run.connection().query(QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") +
                                      tableRef(table) + QStringLiteral(" WHERE 1 = 1") + filter +
                                      QStringLiteral(" ORDER BY ") +
                                      (def ? def->keyField : QStringLiteral("1")),
                                  p, r)) {
        *why = m_run.connection().lastError();
        return out;
    }
    for (int i = 0; i < r.size(); ++i) {
        Row row;
        // Column names are stored in lower case, because the lookups in this class are written
        // that way and QHash compares keys exactly.
        for (int c = 0; c < r.columns.size(); ++c)
            row.insert(r.columns.at(c).name.toLower(), r.rows.at(i).value(c));
        out.append(row);
    }
    return out;
}

// Fills the copies that the other methods work on and has to run first. The three reads share one
// why and are checked together, before anything is stored from the addresses and links.
bool Faker::load()
{
    QString why;
    m_kids = read(QStringLiteral("kind"),
                  QStringLiteral("kindnr, name, vorname, geschlecht, staatsang, strasse, telefon, abholer, "
                                 "sorgerecht, gebdatum, geschw1vn, geschw2vn, geschw3vn"),
                  &why);
    const QList<Row> adr = read(
        QStringLiteral("adressen"),
        QStringLiteral("adrnr, anrede, name, vorname, gebname, staatsang, strasse, email, email2, telefon, "
                       "fax, telnum, gebdatum, kontoinh, kontonr, iban, arzt, einrichtng, titel"),
        &why);
    const QList<Row> links =
        read(QStringLiteral("erzber"), QStringLiteral("idnr, kindnr, adrnr, bezzukind"), &why);
    if (!why.isEmpty())
        return m_run.fail(QStringLiteral("Die Daten konnten nicht eingelesen werden: ") + why);
    for (const Row &a : adr) {
        const qint64 n = a.value(QStringLiteral("adrnr")).toInt();
        m_addresses.insert(n, a);
        // This second copy is not altered later. rename pairs it with the new values, and children
        // takes phone numbers and birth dates from it.
        m_originals.insert(n, a);
        m_addressOrder << n;
    }
    for (const Row &l : links)
        m_links.insert(
            l.value(QStringLiteral("kindnr")).toInt(),
            {l.value(QStringLiteral("adrnr")).toInt(), l.value(QStringLiteral("bezzukind")).toString()});
    // No real name, street or first name is ever handed out as an invented one.
    for (const QList<Row> *rows : {static_cast<const QList<Row> *>(&m_kids), &adr})
        for (const Row &r : *rows)
            for (const char *f :
                 {"name", "vorname", "gebname", "strasse", "geschw1vn", "geschw2vn", "geschw3vn"})
                m_names.ban(r.value(QString::fromLatin1(f)).toString());
    return true;
}

// Treats the parts before and after the first bar separately, with different shifts. Text without
// a bar counts as the first part, and the result still gets its bar; if nothing stands on either
// side, the result is empty rather than a lone bar.
QString Faker::telnum(const QString &text)
{
    const int bar = text.indexOf(u'|');
    const QString first = bar < 0 ? text : text.left(bar), second = bar < 0 ? QString() : text.mid(bar + 1);
    const QString out = shiftNumsInStr(first, 2, 3) + u'|' + shiftNumsInStr(second, 2, 5);
    return out == u"|" ? QString() : out;
}

// Moves an adult's birth date by a random number of days: earlier for v of 1 or 2, later from 3
// on. An invalid date, as an empty field gives, is returned unchanged.
QDate Faker::shiftedAdult(const QDate &d, int v)
{
    if (!d.isValid())
        return d;
    const int days = 10 + m_names.getrandomidx(100);
    return d.addDays(v > 2 ? days : -days);
}

QDate Faker::shiftedChild(const QDate &d)
{
    // Another day of the same month: the child keeps its age and its school year.
    if (!d.isValid())
        return d;
    // The remainder of 28 keeps the day between 1 and 28, so the date exists in February too. Day
    // 15 with a random 20 gives (14 + 20) % 28 + 1 = 7.
    const int day = (d.day() - 1 + m_names.getrandomidx(27)) % 28 + 1;
    // If the draw hits the old day, the next one is taken, and 28 goes on to 1, so the date
    // differs from the real one in any case.
    return QDate(d.year(), d.month(), day == d.day() ? (day % 28) + 1 : day);
}

// The first four letters decide, so "Herr" and "Herrn" both count as male. With any other
// salutation than these or "Frau", the position v decides: 1 and 3 get a male first name, the rest
// a female one.
QString Faker::firstBySalutation(const Row &a, const QString &prefix, int v)
{
    const QString s = a.value(QStringLiteral("anrede")).toString().trimmed().left(4);
    const bool male = s == u"Herr" || (s != u"Frau" && (v == 1 || v == 3));
    return m_names.get(prefix + (male ? QStringLiteral("MVORNAME") : QStringLiteral("WVORNAME")));
}

// Invents the bank details of an address, leaving empty fields empty. The new first name must
// already be in the row, because the account holder is put together from it and the family name
// passed in.
void Faker::bank(Row &a, const QString &holderFamily)
{
    if (!a.value(QStringLiteral("kontoinh")).toString().trimmed().isEmpty())
        a[QStringLiteral("kontoinh")] =
            Value(holderFamily + u' ' + a.value(QStringLiteral("vorname")).toString());
    // Blanks and lower case are removed first, so that the same IBAN written in groups of four and
    // written in one piece is one key of m_ibans.
    const QString old = a.value(QStringLiteral("iban")).toString().simplified().remove(u' ').toUpper();
    // An IBAN met before keeps its invented counterpart, so people who share an account still
    // share one. The map also supplies writeAll with the pairs for the sweep.
    if (!old.isEmpty() && !m_ibans.contains(old))
        m_ibans.insert(old, m_names.iban(old));
    if (!old.isEmpty())
        a[QStringLiteral("iban")] = Value(m_ibans.value(old));
    const QString account = a.value(QStringLiteral("kontonr")).toString().trimmed();
    if (!account.isEmpty()) {
        // The account number of the invented IBAN, without its leading zeros.
        QString made = m_ibans.value(old).right(10);
        // An invented IBAN ending in 0001234567 gives the account number 1234567.
        while (made.startsWith(u'0'))
            made.remove(0, 1);
        // Without an IBAN there is nothing to take the number from and made is empty; the old
        // number is then shifted instead. The same happens if the derived number equals the real
        // one.
        if (made.isEmpty() || made == account)
            made = shiftNumsInStr(account, 3, 1);
        a[QStringLiteral("kontonr")] = Value(made);
    }
}

// Pairs the original row with its final values for the sweep. It is called from writeAll, after
// both passes, because an address linked to several children changes with each link and only the
// last values are stored.
void Faker::rename(Row &a, const Row &o)
{
    // A birth name is replaced by the new family name, and only where there was one. This has to
    // come before the loop below, which enters the pair for gebname.
    if (!o.value(QStringLiteral("gebname")).toString().trimmed().isEmpty())
        a[QStringLiteral("gebname")] = a.value(QStringLiteral("name"));
    for (const char *f : {"name", "vorname", "strasse", "gebname", "kontoinh", "email", "email2"})
        m_repl.add(o.value(QString::fromLatin1(f)).toString(), a.value(QString::fromLatin1(f)).toString());
    // Part 1 of the street is entered as a pair of its own as well, so that texts which do not
    // give the street in full are also found.
    m_repl.add(getStreetPart(o.value(QStringLiteral("strasse")).toString(), 1),
               getStreetPart(a.value(QStringLiteral("strasse")).toString(), 1));
    m_repl.addDate(o.value(QStringLiteral("gebdatum")).toDate(),
                   a.value(QStringLiteral("gebdatum")).toDate());
}

// Gives each child a new identity and then passes family name and street on to its mother and
// father, so that the household still fits together. Only the copies in memory change here.
void Faker::children()
{
    prompter().statusOpen(QStringLiteral("Kinderdaten verfälschen..."),
                          QStringLiteral("Kinder werden eingelesen"));
    int count = 0;
    for (Row &k : m_kids) {
        // Copied before the first assignment, since k refers to the stored row and the old values
        // are needed below for the pairs.
        const Row o = k;
        const QString prefix = prefixOf(k);
        const QString family = m_names.get(prefix + QStringLiteral("NAME"));
        const QString street = m_names.getstreet();
        k[QStringLiteral("name")] = Value(family);
        k[QStringLiteral("strasse")] = Value(street);
        // Anything but "m" in geschlecht, an empty field included, gets a female first name.
        k[QStringLiteral("vorname")] =
            Value(m_names.get(prefix + (k.value(QStringLiteral("geschlecht")).toString().trimmed() == u"m"
                                            ? QStringLiteral("MVORNAME")
                                            : QStringLiteral("WVORNAME"))));
        k[QStringLiteral("telefon")] = Value(shifted(k.value(QStringLiteral("telefon"))));
        // Filled fields get invented text and empty ones stay empty, so the demo data shows the
        // same gaps as the real data. The lines of this text are separated by carriage returns.
        if (!k.value(QStringLiteral("abholer")).toString().trimmed().isEmpty())
            k[QStringLiteral("abholer")] =
                Value(QStringLiteral("Eltern\r") + m_names.get(prefix + QStringLiteral("WVORNAME")) + u' ' +
                      m_names.get(prefix + QStringLiteral("NAME")) + u'\r' +
                      m_names.get(QStringLiteral("MVORNAME")) + u' ' + m_names.get(QStringLiteral("NAME")));
        if (!k.value(QStringLiteral("sorgerecht")).toString().trimmed().isEmpty())
            k[QStringLiteral("sorgerecht")] = Value(QStringLiteral("Eltern"));
        for (const char *f : {"geschw1vn", "geschw2vn", "geschw3vn"})
            if (!k.value(QString::fromLatin1(f)).toString().trimmed().isEmpty())
                k[QString::fromLatin1(f)] = Value(m_names.get(
                    m_names.getrandomidx(2) == 1 ? QStringLiteral("MVORNAME") : QStringLiteral("WVORNAME")));
        k[QStringLiteral("gebdatum")] = Value(shiftedChild(k.value(QStringLiteral("gebdatum")).toDate()));
        for (const char *f : {"name", "vorname", "strasse", "geschw1vn", "geschw2vn", "geschw3vn"})
            m_repl.add(o.value(QString::fromLatin1(f)).toString(),
                       k.value(QString::fromLatin1(f)).toString());
        m_repl.add(getStreetPart(o.value(QStringLiteral("strasse")).toString(), 1), getStreetPart(street, 1));
        m_repl.addDate(o.value(QStringLiteral("gebdatum")).toDate(),
                       k.value(QStringLiteral("gebdatum")).toDate());

        // The guardians in the order of their links; an address linked to two children
        // keeps the values of the later link.
        QList<QPair<qint64, QString>> links = m_links.values(k.value(QStringLiteral("kindnr")).toInt());
        std::reverse(links.begin(), links.end()); // QMultiHash hands out the latest first
        int v = 1;
        for (const auto &[adrnr, relation] : links) {
            // A link can point to an address that was not read. Without this test the operator[]
            // below would create an empty row for it.
            if (!m_addresses.contains(adrnr))
                continue;
            Row &a = m_addresses[adrnr];
            const QString rel = relation.trimmed().toLower();
            // Only mother and father take over the child's name and street; anyone else, such as a
            // grandparent, gets a name and a street of their own. Case and outer blanks in the
            // relation do not matter.
            if (rel == u"mutter" || rel == u"vater") {
                a[QStringLiteral("vorname")] = Value(m_names.get(
                    prefix + (rel == u"mutter" ? QStringLiteral("WVORNAME") : QStringLiteral("MVORNAME"))));
                a[QStringLiteral("name")] = Value(family);
                a[QStringLiteral("strasse")] = Value(street);
            } else {
                a[QStringLiteral("name")] = Value(m_names.get(QStringLiteral("NAME")));
                a[QStringLiteral("strasse")] = Value(m_names.getstreet());
                // Must follow the name and come before the e-mail and bank steps, which both read
                // the new first name from the row.
                a[QStringLiteral("vorname")] = Value(firstBySalutation(a, QString(), v));
            }
            const QDate birth = a.value(QStringLiteral("gebdatum")).toDate();
            for (const char *f : {"email", "email2"})
                if (!a.value(QString::fromLatin1(f)).toString().trimmed().isEmpty())
                    a[QString::fromLatin1(f)] =
                        Value(m_names.buildemail(a.value(QStringLiteral("vorname")).toString(),
                                                 a.value(QStringLiteral("name")).toString(), birth));
            // Taken from the original row and not from a, so that an address linked to two
            // children is shifted once and not twice.
            a[QStringLiteral("telefon")] =
                Value(shifted(m_originals[adrnr].value(QStringLiteral("telefon"))));
            a[QStringLiteral("fax")] = Value(shifted(m_originals[adrnr].value(QStringLiteral("fax"))));
            a[QStringLiteral("telnum")] =
                Value(telnum(m_originals[adrnr].value(QStringLiteral("telnum")).toString()));
            a[QStringLiteral("gebdatum")] =
                Value(shiftedAdult(m_originals[adrnr].value(QStringLiteral("gebdatum")).toDate(), v));
            bank(a, family);
            // Keeps otherAddresses from giving this person a second identity that no longer
            // matches the child.
            m_done.insert(adrnr);
            // Counts the guardians actually found, so a link without an address does not use up a
            // position. The position steers the direction of the birth date shift and the sex
            // where the salutation says nothing.
            ++v;
        }
        prompter().statusText(QString::number(++count) + QStringLiteral(" Kinder verfälscht"));
    }
    prompter().statusClose();
}

// Handles the addresses that no child led to, in the order they were read. It has to run after
// children, which fills m_done.
void Faker::otherAddresses()
{
    prompter().statusOpen(QStringLiteral("Adressen verfälschen..."),
                          QStringLiteral("Adressen werden eingelesen"));
    int v = 1;
    for (const qint64 adrnr : std::as_const(m_addressOrder)) {
        if (m_done.contains(adrnr))
            continue;
        Row &a = m_addresses[adrnr];
        const QString prefix = prefixOf(a);
        a[QStringLiteral("name")] = Value(m_names.get(prefix + QStringLiteral("NAME")));
        a[QStringLiteral("strasse")] = Value(m_names.getstreet());
        a[QStringLiteral("vorname")] = Value(firstBySalutation(a, prefix, v));
        // Doctors get a practice named after the new family name, so the name must be set before.
        // The title follows the counter: 1 to 3 "Dr.", 4 to 6 "Dr. med" and 7 "Dr. Phil".
        if (a.value(QStringLiteral("arzt")).toBool()) {
            a[QStringLiteral("einrichtng")] =
                Value(QStringLiteral("Praxis Dr. ") + a.value(QStringLiteral("name")).toString());
            a[QStringLiteral("titel")] = Value(v <= 3   ? QStringLiteral("Dr.")
                                               : v <= 6 ? QStringLiteral("Dr. med")
                                                        : QStringLiteral("Dr. Phil"));
        }
        a[QStringLiteral("gebdatum")] = Value(shiftedAdult(a.value(QStringLiteral("gebdatum")).toDate(), v));
        bank(a, a.value(QStringLiteral("name")).toString());
        for (const char *f : {"email", "email2"})
            if (!a.value(QString::fromLatin1(f)).toString().trimmed().isEmpty())
                a[QString::fromLatin1(f)] = Value(m_names.buildemail(
                    a.value(QStringLiteral("vorname")).toString(), a.value(QStringLiteral("name")).toString(),
                    a.value(QStringLiteral("gebdatum")).toDate()));
        // The row itself can serve as the source here, since each address passes through this loop
        // once.
        a[QStringLiteral("telefon")] = Value(shifted(a.value(QStringLiteral("telefon"))));
        a[QStringLiteral("fax")] = Value(shifted(a.value(QStringLiteral("fax"))));
        a[QStringLiteral("telnum")] = Value(telnum(a.value(QStringLiteral("telnum")).toString()));
        // Runs from 1 to 7 and starts again at 1, which spreads titles, first names and date
        // shifts over the addresses.
        v = v % 7 + 1;
        prompter().statusText(QString::number(++m_addressesDone) + QStringLiteral(" Adressen verfälscht"));
    }
    prompter().statusClose();
}

// Writes the named fields of one row, found by its key within the client. A field missing from the
// row would be written as an empty Value, so the caller must name only fields that were read or
// set.
bool update(Connection &c, const QString &table, const QString &key, const Row &row,
            const QStringList &fields, QString *why)
{
    QStringList sets;
    Params p;
    for (const QString &f : fields) {
        sets << f + QStringLiteral(" = ?");
        p << row.value(f);
    }
    // The values must follow the order of the question marks: first the assignments, then the key,
    // and last those that serverClientFilter appends for the end of the statement.
    p << row.value(key);
    const QString filter = serverClientFilter(table, p);
    if (c.exec(QStringLiteral("UPDATE ") + tableRef(table) + QStringLiteral(" SET ") +
                   sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + key +
                   QStringLiteral(" = ?") + filter,
               p))
        return true;
    *why = c.lastError();
    return false;
}

// Stores the altered copies, children first, and stops at the first error with its text in why. It
// also completes the replacement pairs, so the sweep has to wait for it.
bool Faker::writeAll(QString *why)
{
    Connection &c = m_run.connection();
    for (Row &k : m_kids) {
        // The combined name has to be formed again from the new parts, or the old one would stay
        // in fname; it is cut to 50 characters.
        k[QStringLiteral("fname")] =
            Value(cwc(k.value(QStringLiteral("name")), k.value(QStringLiteral("vorname"))).left(50));
        // Free notes about a child are emptied rather than searched, because they can describe a
        // person without naming one.
        k[QStringLiteral("bemerkung")] = Value(QString());
        k[QStringLiteral("gebnotiz")] = Value(QString());
        k[QStringLiteral("weitgeschw")] = Value(QString());
        if (!update(c, QStringLiteral("kind"), QStringLiteral("kindnr"), k,
                    {"name", "vorname", "fname", "strasse", "telefon", "abholer", "sorgerecht", "bemerkung",
                     "gebnotiz", "geschw1vn", "geschw2vn", "geschw3vn", "weitgeschw", "gebdatum"},
                    why))
            return false;
    }
    for (const qint64 adrnr : std::as_const(m_addressOrder)) {
        Row &a = m_addresses[adrnr];
        // Before the update, because rename also sets the new birth name in the row.
        rename(a, m_originals.value(adrnr));
        QString full = cwc(a.value(QStringLiteral("name")), a.value(QStringLiteral("vorname")));
        if (full.isEmpty())
            full = a.value(QStringLiteral("einrichtng")).toString().trimmed();
        a[QStringLiteral("fname")] = Value(full.left(50));
        if (!update(c, QStringLiteral("adressen"), QStringLiteral("adrnr"), a,
                    {"name", "vorname", "fname", "gebname", "strasse", "email", "email2", "telefon", "fax",
                     "telnum", "gebdatum", "kontoinh", "kontonr", "iban", "einrichtng", "titel"},
                    why))
            return false;
    }
    for (auto it = m_ibans.cbegin(); it != m_ibans.cend(); ++it)
        m_repl.add(it.key(), it.value());
    return true;
}

// Reads the client's tables from the database again and rewrites the rows in which an old value is
// still found. An invented name that was also a real one would be replaced here once more, which
// is why load bans the real ones.
bool Faker::sweep(QString *why)
{
    m_repl.build();
    Connection &c = m_run.connection();
    for (const QString &table : clientTableNames()) {
        const TableDef *def = Catalogue::instance().table(table);
        // The key counters hold table names, not persons.
        if (!def || def->keyField.isEmpty() || table == u"ids" || !tablePresent(table))
            continue;
        // Texts that can hold a name: memos and character fields of 15 and more; the
        // short ones are codes and marks.
        QStringList text;
        // A character field of width 15 is searched and one of 14 is not. The key field stays out
        // because it identifies the row in the update and must not change.
        for (const FieldDef &f : def->fields)
            if ((f.type == u'M' || f.type == u'X' || (f.type == u'C' && f.width >= 15)) &&
                f.name != def->keyField)
                text << f.name;
        if (text.isEmpty())
            continue;
        const QList<Row> rows =
            read(table, def->keyField + QStringLiteral(", ") + text.join(QStringLiteral(", ")), why);
        // An empty list alone does not show a failure, since a table may have no rows.
        if (!why->isEmpty())
            return false;
        int changed = 0;
        for (const Row &r : rows) {
            Row out = r;
            QStringList fields;
            for (const QString &f : std::as_const(text)) {
                const QString before = r.value(f).toString();
                // IBANs are compared without their blanks.
                const QString after =
                    m_repl.apply(f == u"iban" ? before.simplified().remove(u' ').toUpper() : before);
                // Normalising an IBAN changes its text even when nothing was replaced: "DE12 3456"
                // becomes "DE123456". The second condition compares with the normalised old text,
                // so that such a row is not rewritten merely for its blanks.
                if (after != before &&
                    !(f == u"iban" && after == before.simplified().remove(u' ').toUpper())) {
                    out[f] = Value(after);
                    fields << f;
                }
            }
            if (fields.isEmpty())
                continue;
            // Only the columns that changed are written; the others keep what is stored.
            if (!update(c, table, def->keyField, out, fields, why))
                return false;
            ++changed;
        }
        if (changed > 0)
            m_run.log().addline(QStringLiteral("Tabelle ") + table.toUpper() + QStringLiteral(": ") +
                                QString::number(changed) +
                                QStringLiteral(" Datensätze mit alten Namen geändert"));
    }
    return true;
}

} // namespace

// Asks once and then runs the passes in the order they depend on. A no at the question ends it
// before anything is read, and a failed load has already been reported through run.fail.
bool fakeDaten()
{
    GuardedRun run(QStringLiteral("Demodaten erstellt"), QStringLiteral("demodaten"), QStringLiteral("kind"));
    if (!run.start(
            QStringLiteral("Wollen Sie wirklich die Namen, Anschriften, Geburtsdaten, Telefonnummern und "
                           "Bankverbindungen aller Kinder und Adressen dieses Mandanten durch erfundene "
                           "Daten ersetzen?")))
        return false;
    Faker f(run);
    if (!f.load())
        return false;
    f.children();
    f.otherAddresses();
    QString why;
    if (!f.writeAll(&why) || !f.sweep(&why))
        return run.fail(QStringLiteral("Die Demodaten konnten nicht geschrieben werden: ") + why);
    const QString summary = QString::number(f.childCount()) + QStringLiteral(" Kinder verfälscht, ") +
                            QString::number(f.addressCount()) + QStringLiteral(" Adressen verfälscht");
    run.log().addline(summary);
    return run.finish(summary);
}

namespace {

// Runs one UPDATE whose SET and WHERE parts come in sql. The text must end in a condition, because
// the client filter is put right behind it, and its values are added after those in p. An absent
// table counts as success, so that a chain of calls goes on.
bool replaceIn(GuardedRun &run, const char *table, const QString &sql, Params p, QString *why)
{
    const QString t = QString::fromLatin1(table);
    if (!tablePresent(t))
        return true;
    const QString filter = serverClientFilter(t, p);
    if (run.connection().exec(QStringLiteral("UPDATE ") + tableRef(t) + u' ' + sql + filter, p))
        return true;
    *why = run.connection().lastError();
    return false;
}

// The rows of the client's table whose field names the town by its key (thingNameKey) get the
// assignments (their values first): the same rows on either store, where a server's collation
// would take "Nurnberg" for "Nürnberg" and a local database not even " nürnberg".
bool replaceTownIn(GuardedRun &run, const char *table, const char *field, const QString &assignments,
                   const Params &values, const QString &town, QString *why)
{
    const QString t = QString::fromLatin1(table);
    const TableDef *def = Catalogue::instance().table(t);
    if (!def || def->keyField.isEmpty() || !tablePresent(t))
        return true;
    Params p;
    const QString filter = serverClientFilter(t, p);
    QueryResult r;
    if (!run.connection().query(QStringLiteral("SELECT %1 AS k, %2 AS town FROM ")
                                        .arg(def->keyField, QString::fromLatin1(field)) +
                                    tableRef(t) + QStringLiteral(" WHERE 1 = 1") + filter,
                                p, r)) {
        *why = run.connection().lastError();
        return false;
    }
    // The comparison is made here and not in SQL, with both sides turned into the same kind of
    // key. The key is worked out once for the town sought and again for each row.
    const QString wanted = thingNameKey(town);
    for (int i = 0; i < r.size(); ++i) {
        if (thingNameKey(r.value(i, QStringLiteral("town")).toString()) != wanted)
            continue;
        // A fresh copy for each row: the assignment values come first and the row's key last, as
        // the question marks stand in the statement.
        Params row = values;
        row << r.value(i, QStringLiteral("k"));
        if (!replaceIn(run, table,
                       assignments + QStringLiteral(" WHERE ") + def->keyField + QStringLiteral(" = ?"), row,
                       why))
            return false;
    }
    return true;
}

} // namespace

// Replaces a town, with its postcode, in the client's tables and then in its record in the system
// table. The old and the new town must not be blank, which is checked before the run is set up.
bool setMADOrt(const QString &oldOrt, const QString &newPlz, const QString &newOrt)
{
    const QString from = oldOrt.trimmed();
    if (from.isEmpty() || newOrt.trimmed().isEmpty())
        return MsgInfo(
            QStringLiteral("Bitte geben Sie den alten Ort, die neue Postleitzahl und den neuen Ort an!"));
    GuardedRun run(QStringLiteral("Ort ") + from + QStringLiteral(" ersetzt"), QStringLiteral("demodaten"),
                   QStringLiteral("kind"));
    if (!run.start(QStringLiteral("Wollen Sie wirklich den Ort ") + from +
                   QStringLiteral(" in allen Adressen dieses "
                                  "Mandanten durch ") +
                   newPlz.trimmed() + u' ' + newOrt.trimmed() + QStringLiteral(" ersetzen?")))
        return false;
    const Value z(newPlz.trimmed()), n(newOrt.trimmed());
    QString why;
    const QString place = QStringLiteral("SET plz = ?, wohnort = ?");
    // The calls are joined by &&, so the first failure ends the chain and why holds its message.
    // Birth town and home town of a child are separate calls, because either can match without the
    // other; the birth town has no postcode to set.
    const bool ok =
        replaceTownIn(run, "adressen", "wohnort", place, {z, n}, from, &why) &&
        replaceTownIn(run, "kind", "wohnort", place, {z, n}, from, &why) &&
        replaceTownIn(run, "kind", "gebort", QStringLiteral("SET gebort = ?"), {n}, from, &why) &&
        replaceTownIn(run, "gemeinde", "wohnort", QStringLiteral("SET plz = ?, wohnort = ?, bez = ?"),
                      {z, n, n}, from, &why) &&
        replaceTownIn(run, "jugamt", "wohnort", place, {z, n}, from, &why) &&
        replaceTownIn(run, "schule", "wohnort", place, {z, n}, from, &why);
    if (!ok)
        return run.fail(why);
    // Only this client's own record: the other clients of the installation keep theirs.
    if (Connection *sys = systemConnection()) {
        const Value client(appContext().clientNumber());
        const QString ref = systemTable(QStringLiteral("sysman"));
        QueryResult r;
        if (!sys->query(QStringLiteral("SELECT ort, trort FROM ") + ref + QStringLiteral(" WHERE mannr = ?"),
                        {client}, r))
            return run.fail(sys->lastError());
        const QString wanted = thingNameKey(from);
        // The two towns are tested separately and each update sets only its own pair of columns,
        // so a record in which only trort matches keeps plz and ort. Without a record both are
        // false and nothing is written.
        const bool ort = !r.isEmpty() && thingNameKey(r.value(0, QStringLiteral("ort")).toString()) == wanted;
        const bool trort =
            !r.isEmpty() && thingNameKey(r.value(0, QStringLiteral("trort")).toString()) == wanted;
        if ((ort && !sys->exec(QStringLiteral("UPDATE ") + ref +
                                   QStringLiteral(" SET plz = ?, ort = ? WHERE mannr = ?"),
                               {z, n, client})) ||
            (trort && !sys->exec(QStringLiteral("UPDATE ") + ref +
                                     QStringLiteral(" SET trplz = ?, trort = ? WHERE mannr = ?"),
                                 {z, n, client})))
            return run.fail(sys->lastError());
    }
    return run.finish(QStringLiteral("Ort ") + from + QStringLiteral(" durch ") + newPlz.trimmed() + u' ' +
                      newOrt.trimmed() + QStringLiteral(" ersetzt."));
}

// Replaces the dialling code in the telefon column of addresses and children. A blank old code is
// turned away before the run is set up, as there would be nothing to search for.
bool setMADTel(const QString &oldVorwahl, const QString &newVorwahl)
{
    const QString from = oldVorwahl.trimmed(), to = newVorwahl.trimmed();
    if (from.isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie die alte und die neue Vorwahl an!"));
    GuardedRun run(QStringLiteral("Vorwahl ") + from + QStringLiteral(" ersetzt"),
                   QStringLiteral("demodaten"), QStringLiteral("kind"));
    if (!run.start(QStringLiteral("Wollen Sie wirklich die Vorwahl ") + from +
                   QStringLiteral(" in allen Telefonnummern dieses Mandanten durch ") + to +
                   QStringLiteral(" ersetzen?")))
        return false;
    QString why;
    for (const char *t : {"adressen", "kind"})
        if (!replaceIn(run, t,
                       QStringLiteral("SET telefon = replace(telefon, ?, ?) WHERE instr(telefon, ?) > 0"),
                       {Value(from), Value(to), Value(from)}, &why))
            return run.fail(why);
    return run.finish(QStringLiteral("Vorwahl ") + from + QStringLiteral(" durch ") + to +
                      QStringLiteral(" ersetzt."));
}

} // namespace kita
