#pragma once

#include "data/bo.h"
#include "data/connection.h"
#include "io/xmlfile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the copies and pastes of the record clipboard share.

namespace kita::clip {

// A clipboard file being written: the declaration and the root's start tag on lines
// of their own, then one record element per call, then the root's end tag. A file
// that got no record is removed again.
class Writer
{
public:
    // False after "Ablagedatei kann nicht erzeugt werden!".
    bool create(const QString &file, const QString &root);
    // One record element as dstoxml gives it (inner lines separated by CR).
    void record(const QString &element);
    bool finish(int count);

private:
    xfilexml m_file;
    QString m_root;
    QString m_name;
};

// An added element line of a record: two blanks, start tag, text, end tag.
QString added(const QString &tag, const QString &text);

// A clipboard file being read, record by record after its root.
class Reader
{
public:
    // False when the file is missing or cannot be opened; a file without the root
    // opens but yields no record.
    bool open(const QString &file, const QString &root);
    // The next record element and its name (in capitals); false at the end.
    bool next(QString &name, QString &text);
    void close();

private:
    xfilexml m_file;
    bool m_opened = false;
    bool m_rooted = false;
};

// One pasted unit of a clipboard file: its head record (a child, a staff member's
// address) and the records that follow it up to the next head.
struct RecordSet
{
    QString head;
    QList<QPair<QString, QString>> records; // name, text
};
// The sets of a clipboard file, each beginning with a record of the head's name. Empty when
// it cannot be opened.
QList<RecordSet> readsets(const QString &file, const QString &root, const QString &head);
// The lines the paste dialogs list for the records of a file ("Name, Vorname - geb.
// dd.mm.yyyy"); opened false when the file cannot be opened.
struct ClipboardLines
{
    bool opened = false;
    QStringList lines;
};
ClipboardLines recordlines(const QString &file, const QString &root, const QString &record);
// The end of a paste of n records: the key of the one pasted, else 0 after saying how many
// ("Es wurden 3 Kinder aus der Ablage übernommen!") or that none could be read.
// present names the records that were already in the target and not pasted again.
qint64 pasteresult(int n, qint64 last, const QString &plural, const QStringList &present = {});

// What the copy of one key gave: its record with what it takes along, no record (the key
// has none), or a read of what it takes along failed (told by the reader).
enum class KeyCopy { Written, Missing, Unread };
// The copy of the records of a cursor's keys into a clipboard file: write puts one record
// with what it takes along. The file is written under a temporary name and placed only when
// whole. The number written, or -1 when the file could not be written ("Ablagedatei kann
// nicht erzeugt werden!" was said) or a key's records could not be read: then nothing is
// placed and an earlier copy stays as it was.
int writekeys(const QString &file, const QString &root, const QList<qint64> &keys,
              const std::function<KeyCopy(Writer &, qint64)> &write);
// What a paste's unit gives when the client's rows it is compared with cannot be read (the
// reader told it): the paste stops, and none of it is stored.
inline constexpr qint64 kPasteUnread = -2;
// A paste of count units (sets or records of a clipboard file) as one run of the batch frame
// on the connection of table: paste stores unit i and gives its new key, 0 when it was not
// pasted (its writes are then undone), -1 when the client had it already (its line then in
// present), kPasteUnread to stop. The end as pasteresult gives it; 0 after a message when the
// run could not begin or its records could not be stored (then none of them is), or stopped. A file named
// consumed is removed once the paste was stored, and only then.
qint64 pasteinrun(int count, const QString &plural, const QString &table,
                  const std::function<qint64(int, QStringList &present)> &paste,
                  const QString &consumed = QString());
// The paste of every set of a clipboard file (readsets), as pasteinrun; the file is used up.
qint64 pastesets(const QString &file, const QString &root, const QString &head, const QString &plural,
                 const QString &table,
                 const std::function<qint64(const RecordSet &, QStringList &present)> &paste);
// The texts of the records of that name in a clipboard file, in file order; none when it
// cannot be opened or has no such root.
QStringList recordtexts(const QString &file, const QString &root, const QString &record);
// Whether a paste mode ("GBJ", "AGT") takes along the records of this letter.
bool has(const QString &mode, char letter);

// The key column of the rows a data reader gives (data id, from with alias, key, where with
// its parameters, order); nullopt when they cannot be read (told by the reader), so that a
// copy does not go on without them.
std::optional<QList<qint64>> keys(const QString &dataId, const QString &from, const QString &key,
                                  const QString &where, const Params &params, const QString &order);

// The rows of the open client (data id, from with alias, key field) with the record's name,
// first name and birth date (none when the record has none), compared trimmed: how a paste
// finds a record that an earlier paste of the same copy already made. Nothing when the rows
// cannot be read.
std::optional<QList<qint64>> samepersonkeys(const QString &dataId, const QString &from, const QString &key,
                                            const Record &ds);
// "Name, Vorname - geb. dd.mm.yyyy" of a child or address row.
QString personline(const Record &ds);

// Raw text of the first element of that tag inside a record text; null when missing.
QString elementtext(const QString &set, const QString &tag);
// The decoded, trimmed text of an added name element.
QString addedname(const QString &set, const QString &tag);
// The decoded, trimmed text of a column element, as the paste stores it (the
// references of umlauts, ß and € included): what the paste dialogs list.
QString columntext(const QString &set, const QString &tag);

// Fills bo's record from a record element of its record name: the file's values, the
// open client's number and the logged-in user; false for an empty text or another
// record.
bool setXML2ds(const QString &set, xbo &bo);
// The catalogue's object of the data id under the record name the files use, drawing
// its keys from the client's counters (the server's numbering on a server).
std::unique_ptr<xbo> catalogueobject(const QString &dataId, const QString &record);

// The cut-off rule of periods: false when the period ended before ab; a begin before
// ab (or none) becomes ab. Without ab everything stays.
bool withinperiod(Record &ds, const QString &from, const QString &to, const QDate &ab);

// The directory entry (KOMM) of a municipality name, and of the postcode when given;
// no row when the directory lacks it.
QueryResult kommrowbyname(const QString &name, const QString &plz);

// The target client's municipality, school or group by name (names compared by their
// thing name); the find or create operations make a missing record and return its new
// key; 0 for an empty name or none. Nullopt when the client's could not be read (told),
// so that a caller stops instead of making one a second time.
std::optional<qint64> getGemeindeWithKennzeichen(const QString &name, const QString &code);
std::optional<qint64> getSchuleNr(const QString &name);
std::optional<qint64> getGruppenNr(const QString &name);
std::optional<qint64> getGruppe(const QString &name, const QString &typ);

// Name and official code of a municipality; "" when there is none.
QString gemeindename(qint64 gemnr, QString *code);
// The text of field of the row whose keyField equals key; "" when none.
QString namebykey(const QString &dataId, const QString &from, const QString &field, const QString &keyField,
                  qint64 key);

} // namespace kita::clip
