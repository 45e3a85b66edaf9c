/*
 * Copies records between clients through small XML text files and holds the pieces that the copies
 * and pastes are built from. A copy runs through writekeys, which lets a callback write one record
 * at a time through Writer and puts the file in place once it is whole. A paste reads the file
 * back with Reader, as sets, lines or plain texts, and stores it through pasteinrun, where each
 * record is a unit of one transaction. The lookups by name find the counterpart of a record in the
 * open client, and two of them create it when it is absent. Several of these results keep "could
 * not be read" (nullopt) apart from "not there" (0 or an empty list), and callers must not mix the
 * two, or a paste makes duplicates.
 */
#include "admin/clipboard.h"

#include "admin/clipboard_p.h"
#include "data/bofactory.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "imports/importmatch.h"
#include "io/batchrun.h"
#include "io/fileplacement.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>

namespace kita {

// The name is appended without a separator, so the folder has to come with its trailing one.
QString clipboardfile(const QString &name)
{
    return appContext().folder(u't') + name;
}

namespace clip {

namespace {
const QString kFileError = QStringLiteral("Ablagedatei kann nicht erzeugt werden!");
} // namespace

// ---------------------------------------------------------------- writing

bool Writer::create(const QString &file, const QString &root)
{
    m_root = root;
    m_name = file;
    // The folder may not exist yet; a path that cannot be made shows up as the failing create
    // below.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!m_file.create(file))
        return MsgErr(kFileError);
    m_file.write(u'<' + root + u'>');
    return true;
}

void Writer::record(const QString &element)
{
    m_file.write(element);
}

// Ends the file begun by create and must come after the last record. The count decides what
// happens to it: with 0 the file of the name given to create is removed. The result is that of
// closing in either case, and a failed close is reported only when records were written.
bool Writer::finish(int count)
{
    m_file.write(QStringLiteral("</") + m_root + u'>');
    const bool ok = m_file.close();
    if (count == 0)
        QFile::remove(m_name);
    else if (!ok)
        return MsgErr(kFileError);
    return ok;
}

// The text goes in as it is, so the caller has to escape markup characters first; addedname undoes
// that on reading.
QString added(const QString &tag, const QString &text)
{
    return QStringLiteral("  <") + tag + u'>' + text + QStringLiteral("</") + tag + u'>';
}

// ---------------------------------------------------------------- reading

QList<RecordSet> readsets(const QString &file, const QString &root, const QString &head)
{
    QList<RecordSet> sets;
    Reader r;
    if (!r.open(file, root))
        return sets;
    QString name, text;
    while (r.next(name, text)) {
        // An element named head starts a new set and every other element joins the latest one. The
        // order in the file thus carries the grouping: head, a, b, head, c gives two sets with two
        // records and one. Elements before the first head belong to no set and are dropped.
        if (name == head)
            sets.append(RecordSet{text, {}});
        else if (!sets.isEmpty())
            sets.last().records.append({name, text});
    }
    r.close();
    return sets;
}

// A file that opens but holds no such records gives opened true with no lines, which lets the
// caller tell it from a file that cannot be opened.
ClipboardLines recordlines(const QString &file, const QString &root, const QString &record)
{
    ClipboardLines out;
    Reader r;
    if (!r.open(file, root))
        return out;
    out.opened = true;
    QString name, text;
    while (r.next(name, text)) {
        if (name != record)
            continue;
        const QString family = columntext(text, QStringLiteral("NAME"));
        const QString first = columntext(text, QStringLiteral("VORNAME"));
        QString line = family;
        // The comma stands only between two names that are both there: "Berg" and "Anna" give
        // "Berg, Anna", a lone first name gives just "Anna".
        if (!family.isEmpty() && !first.isEmpty())
            line += QStringLiteral(", ");
        line += first;
        const Value born = strtotype(Value(elementtext(text, QStringLiteral("GEBDATUM")).trimmed()), u'D');
        if (born.toDate().isValid())
            line += QStringLiteral(" - geb. ") + born.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        // A record without name and date still adds its empty line, so the lines match the records
        // in number and order.
        out.lines << line;
    }
    r.close();
    return out;
}

// Turns the outcome of a paste into messages and the caller's result. One pasted record returns
// its key without a success message; three show the count and return 0, since no single key could
// stand for them.
qint64 pasteresult(int n, qint64 last, const QString &plural, const QStringList &present)
{
    // A record already in the client is never made twice; the user learns which were left.
    if (!present.isEmpty())
        MsgInfo(QStringLiteral("Bereits im Mandanten vorhanden und nicht noch einmal eingefügt:\n") +
                present.join(u'\n'));
    if (n == 1)
        return last;
    // The list of those already present has been shown by now, so the message that nothing could
    // be read would be misleading.
    if (n == 0 && !present.isEmpty())
        return 0;
    if (n == 0)
        MsgInfo(QStringLiteral("Es konnten keine ") + plural +
                QStringLiteral(" aus der Ablage eingelesen werden!"));
    else
        MsgInfo(QStringLiteral("Es wurden ") + QString::number(n) + u' ' + plural +
                QStringLiteral(" aus der Ablage übernommen!"));
    return 0;
}

// Returns the number of records written, 0 when there was nothing to write and -1 on failure. A
// key whose result is neither Unread nor Written is passed over without being counted and without
// ending the copy.
int writekeys(const QString &file, const QString &root, const QList<qint64> &keys,
              const std::function<KeyCopy(Writer &, qint64)> &write)
{
    // The file waits under its temporary name until it is whole: a copy that stops leaves
    // no file without what it could not read, and an earlier copy as it was. Declared
    // before the writer, the scope still stands when a writer left open is closed.
    FilePlacementScope placement;
    Writer w;
    if (!w.create(file, root))
        return -1;
    int n = 0;
    for (qint64 key : keys) {
        const KeyCopy copied = write(w, key);
        if (copied == KeyCopy::Unread)
            return -1;
        if (copied == KeyCopy::Written)
            ++n;
    }
    if (!w.finish(n))
        return -1;
    if (n == 0)
        return 0;
    // Placing has to follow finish, because only then is the closing tag written and the file
    // closed.
    if (!placement.place()) {
        MsgErr(kFileError);
        return -1;
    }
    return n;
}

// The callback gets the index of the record and returns its new key. A key of 0 makes the unit
// fail, a positive one is counted, and kPasteUnread gives up the whole paste. Any other negative
// key keeps the unit but is not counted, so the callback can pass over a record without failing.
qint64 pasteinrun(int count, const QString &plural, const QString &table,
                  const std::function<qint64(int, QStringList &present)> &paste, const QString &consumed)
{
    // The whole paste stands or falls together: a paste cut off leaves none of its records,
    // so that pasting the same copy again makes none of them twice.
    BatchRunSetup setup;
    setup.title = plural + QStringLiteral(" aus der Ablage einfügen");
    setup.table = table;
    setup.tell = true;
    BatchRun run(std::move(setup));
    if (!run.start())
        return 0;
    int n = 0;
    qint64 last = 0;
    QStringList present;
    for (int i = 0; i < count; ++i) {
        // Declared outside the lambda because the key is needed after the unit has ended, both for
        // the count and for the test on kPasteUnread.
        qint64 key = 0;
        // A unit that fails takes back only its own record with what it took along.
        if (run.unit([&] { return (key = paste(i, present)) != 0; }) && key > 0) {
            ++n;
            last = key;
        }
        if (key == kPasteUnread) {
            // Rolling back also takes back the units already done; the return comes before the
            // removal below, so the file stays for another try.
            run.rollback();
            return 0;
        }
    }
    if (!run.commit()) {
        MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + run.error() +
               QStringLiteral("\nEs wurde nichts eingefügt."));
        return 0;
    }
    // Only a paste that was stored uses its file up: one that was not can be repeated.
    if (!consumed.isEmpty())
        QFile::remove(consumed);
    return pasteresult(n, last, plural, present);
}

qint64 pastesets(const QString &file, const QString &root, const QString &head, const QString &plural,
                 const QString &table,
                 const std::function<qint64(const RecordSet &, QStringList &present)> &paste)
{
    const QList<RecordSet> sets = readsets(file, root, head);
    // The sets are read completely before the run starts, and the references in the lambda are
    // good because pasteinrun calls it before it returns. Passing file as the last argument is
    // what has it deleted after a stored paste.
    return pasteinrun(
        int(sets.size()), plural, table,
        [&](int i, QStringList &present) { return paste(sets.at(i), present); }, file);
}

// A file that cannot be opened gives the same empty list as one without such records.
QStringList recordtexts(const QString &file, const QString &root, const QString &record)
{
    QStringList texts;
    Reader r;
    if (!r.open(file, root))
        return texts;
    QString name, text;
    while (r.next(name, text))
        if (name == record)
            texts << text;
    r.close();
    return texts;
}

// Upper and lower case count alike: a mode "ea" has both E and A.
bool has(const QString &mode, char letter)
{
    return mode.contains(QChar::fromLatin1(letter), Qt::CaseInsensitive);
}

// The key has to be the first column selected. An empty list means the read worked and found
// nothing; nullopt means it failed.
std::optional<QList<qint64>> keys(const QString &dataId, const QString &from, const QString &key,
                                  const QString &where, const Params &params, const QString &order)
{
    QList<qint64> out;
    QueryResult r;
    const ReadOutcome read = readDataRows(dataId, from, key, where, params, order, r);
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return out;
    for (const auto &row : r.rows)
        out << row.at(0).toInt();
    return out;
}

// Finds the stored rows of the same person by name, first name and birth date. The key must carry
// its table alias, as the alias for the other columns is cut from it: "p.nr" selects p.nr,
// p.gebdatum, p.name and p.vorname, in the order in which the loop reads them. A record without a
// name matches nobody.
std::optional<QList<qint64>> samepersonkeys(const QString &dataId, const QString &from, const QString &key,
                                            const Record &ds)
{
    QList<qint64> out;
    const QString alias = key.section(u'.', 0, 0) + u'.';
    const QString name = ds.value(QStringLiteral("name")).toString().trimmed();
    if (name.isEmpty())
        return out;
    // The names are compared by their keys, the same on either store, and the birth dates
    // here: an empty one may be stored as NULL or as "".
    const QDate born = ds.value(QStringLiteral("gebdatum")).toDate();
    QueryResult r;
    const ReadOutcome read =
        readDataRows(dataId, from, key + QStringLiteral(", %1gebdatum, %1name, %1vorname").arg(alias),
                     born.isValid() ? QStringLiteral("%1gebdatum = ?").arg(alias) : QString(),
                     born.isValid() ? Params{Value(born)} : Params{}, key, r);
    // Rows that cannot be read are no answer: taken for none, the paste would make a person twice.
    if (read == ReadOutcome::Failed)
        return std::nullopt;
    if (read == ReadOutcome::None)
        return out;
    const QString nameKey = importNameKey(name);
    const QString firstKey = importNameKey(ds.value(QStringLiteral("vorname")).toString());
    for (const auto &row : r.rows) {
        const QDate theirs = row.at(1).toDate();
        // A missing birth date matches only another missing one. Without a date there is no
        // condition in SQL, so all rows come back and this test drops those that have one.
        if (theirs.isValid() == born.isValid() && (!born.isValid() || theirs == born) &&
            importNameKey(row.at(2).toString()) == nameKey && importNameKey(row.at(3).toString()) == firstKey)
            out << row.at(0).toInt();
    }
    return out;
}

QString personline(const Record &ds)
{
    QString line = ds.value(QStringLiteral("name")).toString().trimmed() + QStringLiteral(", ") +
                   ds.value(QStringLiteral("vorname")).toString().trimmed();
    const QDate born = ds.value(QStringLiteral("gebdatum")).toDate();
    if (born.isValid())
        line += QStringLiteral(" - geb. ") + born.toString(QStringLiteral("dd.MM.yyyy"));
    return line;
}

// True means only that the file could be opened. With a different root element next ends at once,
// and the file looks empty rather than missing.
bool Reader::open(const QString &file, const QString &root)
{
    if (!m_file.opentoread(file, true))
        return false;
    m_opened = true;
    m_rooted = m_file.openroot(root);
    return true;
}

bool Reader::next(QString &name, QString &text)
{
    if (!m_rooted)
        return false;
    // The node is read first, as its name is known only after that. An empty text ends the
    // reading.
    text = m_file.readnode();
    name = m_file.cnodename;
    return !text.isEmpty();
}

void Reader::close()
{
    if (m_opened)
        m_file.close();
    m_opened = false;
}

// Finds the first element of that tag, written without attributes and in the same case. In a set
// that begins with the NAME element holding "Berg", the opening tag is 6 characters long, the
// closing one is found at 10, and the 4 characters between them are returned. A missing tag, a
// missing end and an empty element all give an empty text.
QString elementtext(const QString &set, const QString &tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype b = set.indexOf(open);
    if (b < 0)
        return QString();
    const qsizetype start = b + open.size();
    const qsizetype e = set.indexOf(QStringLiteral("</") + tag + u'>', start);
    return e < 0 ? QString() : set.mid(start, e - start);
}

QString addedname(const QString &set, const QString &tag)
{
    return fsReXMLIntern(elementtext(set, tag)).trimmed();
}

namespace {
// The references of umlauts, ß and € that files of other writers may carry. A text
// that itself held such letters was written with its "&" escaped, so it never
// matches here.
QString decodereferences(QString set)
{
    static const struct
    {
        const char *ref;
        char16_t c;
    } kRefs[] = {{"&#228;", u'ä'}, {"&#196;", u'Ä'}, {"&#246;", u'ö'}, {"&#214;", u'Ö'},
                 {"&#252;", u'ü'}, {"&#220;", u'Ü'}, {"&#223;", u'ß'}, {"&#x80;", u'€'}};
    for (const auto &r : kRefs)
        set.replace(QLatin1String(r.ref), QString(QChar(r.c)));
    return set;
}
} // namespace

QString columntext(const QString &set, const QString &tag)
{
    // The references are decoded before the escapes are undone. The other way round, an escaped
    // "&" followed by "#228;" would first become a reference and then wrongly an "ä".
    return fsReXMLIntern(elementtext(decodereferences(set), tag)).trimmed();
}

// Fills the object's record from the XML of a set. False means the set was empty, the object could
// not be initialised or the XML could not be taken over; the record must not be written then.
bool setXML2ds(const QString &set, xbo &bo)
{
    if (set.trimmed().isEmpty() || !bo.init())
        return false;
    bo.blankdataset();
    bo.emptyds(bo.ds);
    if (!bo.xmltods(decodereferences(set)))
        return false;
    // These values must be set after the XML is read, since the file may bring the client and user
    // numbers of its source. The record then belongs to the open client and its current user;
    // tables without one of the fields are left alone.
    const DataEnv env = bo.dataEnv();
    if (bo.ds.has(QStringLiteral("mnr")))
        bo.ds.set(QStringLiteral("mnr"), Value(env.clientNumber));
    for (const char *f : {"anluser", "aenuser"})
        if (bo.ds.has(QString::fromLatin1(f)))
            bo.ds.set(QString::fromLatin1(f), Value(env.userNumber));
    return true;
}

// May return null when the factory has no object for the id, so callers have to test it before
// use.
std::unique_ptr<xbo> catalogueobject(const QString &dataId, const QString &record)
{
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(dataId);
    if (!bo)
        return bo;
    bo->cname = record;
    bo->cautokeymode = QStringLiteral("Md");
    return bo;
}

// Fits a period to the cut-off date; false means it ended before and the record is to be left out.
// With ab 01.08.2024, a period from 01.01.2023 to 31.12.2024 now begins on 01.08.2024, while one
// that ended on 31.07.2024 gives false. An end on the cut-off date itself still counts, a missing
// end never excludes, and a later begin stays as it is.
bool withinperiod(Record &ds, const QString &from, const QString &to, const QDate &ab)
{
    if (!ab.isValid())
        return true;
    const QDate end = ds.value(to).toDate();
    if (end.isValid() && end < ab)
        return false;
    const QDate begin = ds.value(from).toDate();
    if (!begin.isValid() || begin < ab)
        ds.set(from, Value(ab));
    return true;
}

// ---------------------------------------------------------------- lookups by name

namespace {
// Creates a record through the table's object; its new key, 0 when it failed.
qint64 createrecord(const QString &dataId, const QList<QPair<QString, Value>> &fields)
{
    std::unique_ptr<xbo> bo = catalogueobject(dataId, dataId);
    if (!bo || !bo->new_())
        return 0;
    // Fields the table does not have are skipped, so a caller may offer more than a given database
    // knows.
    for (const auto &[field, value] : fields)
        if (bo->ds.has(field))
            bo->ds.set(field, value);
    if (!bo->write())
        return 0;
    return bo->getkey().toInt();
}

// The row of the directory of municipalities with that official code.
QueryResult kommrow(const QString &code)
{
    QueryResult r;
    Session *s = currentSession();
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    // The directory is optional: without a code, an open session or the table the result is simply
    // empty. The stored code is trimmed in SQL, so the code passed in must be trimmed already.
    if (code.isEmpty() || !s || !s->isOpen() || !s->connection().tableExists(QStringLiteral("komm"), sys))
        return r;
    s->connection().query(QStringLiteral("SELECT gemkz, name, strasse, plz, ort FROM ") + sys +
                              QStringLiteral(".komm WHERE trim(gemkz) = ?"),
                          {Value(code)}, r);
    return r;
}
} // namespace

QueryResult kommrowbyname(const QString &name, const QString &plz)
{
    QueryResult r;
    Session *s = currentSession();
    const QString sys = QString::fromLatin1(Session::kSystemSchema);
    if (name.isEmpty() || !s || !s->isOpen() || !s->connection().tableExists(QStringLiteral("komm"), sys))
        return r;
    // Narrowed by the postcode in SQL; the name is compared here, alike on every store.
    QString sql =
        QStringLiteral("SELECT gemkz, name, strasse, plz, ort FROM ") + sys + QStringLiteral(".komm");
    Params p;
    // Without a postcode the whole directory is read and compared by name.
    if (!plz.isEmpty()) {
        sql += QStringLiteral(" WHERE trim(plz) = ?");
        p << Value(plz);
    }
    QueryResult all;
    if (!s->connection().query(sql, p, all))
        return r;
    // The columns are copied along with the matching rows, so that values can still be fetched by
    // column name from the filtered result.
    r.columns = all.columns;
    const QString wanted = thingNameKey(name);
    for (const auto &row : all.rows)
        if (thingNameKey(row.at(1).toString()) == wanted)
            r.rows << row;
    return r;
}

// Returns the key of the municipality of that name and creates it when there is none. The code
// plays no part in the search; it only fills a new record from the directory. The result is 0 for
// an empty name or a failed creation, and nullopt when the existing ones could not be read.
std::optional<qint64> getGemeindeWithKennzeichen(const QString &name, const QString &code)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    // Municipalities that cannot be read make none: it may be there already.
    const std::optional<qint64> k = keyByThingName(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
                                                   QStringLiteral("g.gemnr"), {QStringLiteral("g.bez")}, n);
    if (!k || *k > 0)
        return k;
    QList<QPair<QString, Value>> fields{{QStringLiteral("bez"), Value(n)}};
    const QueryResult komm = kommrow(code.trimmed());
    if (!komm.isEmpty()) {
        const auto value = [&komm](const char *f) {
            return Value(komm.value(0, QString::fromLatin1(f)).toString().trimmed());
        };
        fields << qMakePair(QStringLiteral("gemkz"), value("gemkz"))
               << qMakePair(QStringLiteral("name"), value("name"))
               << qMakePair(QStringLiteral("strasse"), value("strasse"))
               << qMakePair(QStringLiteral("plz"), value("plz"))
               << qMakePair(QStringLiteral("wohnort"), value("ort"));
    } else {
        // Without a directory entry the name is all that is known, so it also serves as the name
        // and the town.
        fields << qMakePair(QStringLiteral("name"), Value(n))
               << qMakePair(QStringLiteral("wohnort"), Value(n));
    }
    return createrecord(QStringLiteral("ge"), fields);
}

// Only looks the school up, by its designation or its name, and never creates one.
std::optional<qint64> getSchuleNr(const QString &name)
{
    return keyByThingName(QStringLiteral("su"), QStringLiteral("%d\\schule s"), QStringLiteral("s.sunr"),
                          {QStringLiteral("s.bez"), QStringLiteral("s.name")}, name);
}

std::optional<qint64> getGruppenNr(const QString &name)
{
    return keyByThingName(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.grunr"),
                          {QStringLiteral("g.bez")}, name);
}

std::optional<qint64> getGruppe(const QString &name, const QString &typ)
{
    if (name.trimmed().isEmpty())
        return 0;
    // Groups that cannot be read make none: it may be there already.
    const std::optional<qint64> k = getGruppenNr(name);
    if (!k || *k > 0)
        return k;
    // Only "A" is kept as a type; every other value, an empty one included, becomes "1".
    const QString t = typ.trimmed() == u"A" ? QStringLiteral("A") : QStringLiteral("1");
    return createrecord(QStringLiteral("gr"),
                        {{QStringLiteral("bez"), Value(name)}, {QStringLiteral("typ"), Value(t)}});
}

QString gemeindename(qint64 gemnr, QString *code)
{
    QueryResult r;
    if (gemnr > 0 &&
        readDataRows(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"), QStringLiteral("g.bez, g.gemkz"),
                     QStringLiteral("g.gemnr = ?"), {Value(gemnr)}, QString(), r) == ReadOutcome::Rows &&
        !r.isEmpty()) {
        if (code)
            *code = r.value(0, QStringLiteral("gemkz")).toString().trimmed();
        return r.value(0, QStringLiteral("bez")).toString();
    }
    // The code is cleared on a miss, so the caller is not left with that of an earlier
    // municipality.
    if (code)
        code->clear();
    return QString();
}

QString namebykey(const QString &dataId, const QString &from, const QString &field, const QString &keyField,
                  qint64 key)
{
    QueryResult r;
    // A key of 0 or below stands for no link and gives an empty name without a read; a failed read
    // and a missing row give the same.
    if (key <= 0 || readDataRows(dataId, from, field, keyField + QStringLiteral(" = ?"), {Value(key)},
                                 QString(), r) != ReadOutcome::Rows)
        return QString();
    return r.first().toString();
}

} // namespace clip

} // namespace kita
