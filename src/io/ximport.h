#pragma once

#include "data/connection.h"
#include "data/dataenv.h"
#include "util/value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kita {

// Old key -> new key of one table.
using KeyMap = QHash<qint64, qint64>;
// Key maps by two-letter data id.
using KeyMaps = QHash<QString, KeyMap>;

// The record of one table that a transfer file fills: the table's columns as the
// current session has them, and the values of the record read last.
struct ximportbo
{
    QString cname;   // record element (the business object's name)
    QString ctable;  // lower case
    QString cschema; // "main" or the system schema
    QString ckeyfield;
    QString cdsid;
    QList<ColumnInfo> afields;
    QList<Value> ds;

    int indexOf(const QString &field) const;
    bool has(const QString &field) const { return indexOf(field) >= 0; }
    Value value(const QString &field) const;
    qint64 intvalue(const QString &field) const { return value(field).toInt(); }
    QChar type(const QString &field) const;
    // Converted to the field's kind; false when the table lacks the field.
    bool set(const QString &field, const Value &v);
    // The same for the field at index i (of afields).
    void setAt(int i, const Value &v);
    void blank();
    // The statement that inserts one record with every field, the values as "?" in
    // the order of afields.
    QString insertStatement() const;
};

// Reads the program's XML transfer files (one table's rows, as the backup writes
// them) record by record, and translates old keys through the caller's key maps.
class ximport
{
public:
    ximport();
    ~ximport();

    qint64 nmannr = 0;
    qint64 nusernr = 0;
    QString cdatanode;
    qint64 ncount = 0;
    ximportbo bo;

    // The client whose tables are read for; without one set, the active client.
    void setDataEnv(const DataEnv &env) { m_env = env; }

    // Why the file is damaged: it lacks the root's begin tag, ends inside a record
    // or ends without the root's end tag. Empty while the file is sound.
    QString cerror;

    // Opens the file for the business object's table (see backupTableOfBo) and
    // positions after the line that is exactly the root's begin tag. A missing
    // file, an unknown class or a table the database lacks give false, without a
    // message; a file without that line gives false with cerror set.
    bool open(const QString &cFileName, const QString &cBoName, const QString &cRoot,
              const QString &cDataNode = QString());
    // The next record into bo.ds; false at the end of the file, and false with
    // cerror set when the file breaks off.
    bool read();
    // The records still to come (the lines that begin one); read() gives at most as many.
    qint64 recordcount() const;
    void close();

    static Value transformkey(const QString &cCollKey, const KeyMap &oColl, const Value &vDefaultValue);
    static qint64 transformintkey(qint64 nKey, const KeyMap &oColl);
    static void removekey(const QString &cCollKey, KeyMap &oColl);
    static QString convertrefkey(const KeyMaps &oCo, const QString &cRefKey);
    // True when the table holds a record whose field, trimmed, equals the trimmed value.
    bool isdataset(const QString &cSearchField, const QString &cSearchValue);

    class LineReader;

private:
    bool damaged(const QString &why);
    Session *session() const;
    std::optional<DataEnv> m_env;
    std::unique_ptr<LineReader> m_in; // the file is read line by line, never whole
    QString m_file, m_rootEnd;
    QStringList m_upper;          // the field names in capitals, as the elements name them
    QHash<QString, int> m_column; // the field's position by its element's name
    // The element at each place of the record read last with its field's position: the
    // records of a file name their elements in the same order.
    std::vector<std::pair<QString, int>> m_places;
    std::vector<QString> m_raw; // the record's element texts by field position
    std::vector<bool> m_seen;   // which fields the record names
    std::vector<Value> m_empty; // the empty value of each field, for those a record leaves out
    int m_mnr = -1, m_aenuser = -1, m_anluser = -1;
    qint64 m_passed = 0; // records begun so far
    bool m_open = false;
};

} // namespace kita
