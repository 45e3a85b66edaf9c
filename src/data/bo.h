#pragma once

#include "data/dataenv.h"
#include "data/record.h"
#include "util/value.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class Connection;
struct TableShape;
class Session;
class Statement;
class xxml;
struct TableDefRow;

// What a business object is, declared by its constructor in one place: its table,
// key, data id and name, where the table lives and how records are keyed and stored.
// What is left out keeps the base's default.
struct BoDef
{
    const char *table = "";
    const char *key = "";
    const char *dsid = "";
    const char *name = ""; // UTF-8
    const char *path = "";
    const char *mode = "f"; // "o": on the server while the program works on one
    const char *autokeymode = "";
    bool appendonsave = false;
    bool bufferoriginal = false;
    bool logdatachange = false;
    bool recallzerosets = false;
    const char *foreignkey = "";
    const char *foreigndsid = "";
};

// The business-object base: one table, one record at a time in `ds`. Subclasses
// set the properties in their constructor and override the hooks; the object is
// created (table checked, field table built) by init(), which every operation runs
// once when the caller did not. Every store, its audit fields and its change-log
// entries commit in one transaction: a store that fails leaves no entry behind.
//
// `new` and `delete` are C++ keywords: the operations are new_() and delete_().
class xbo
{
public:
    xbo();
    virtual ~xbo();
    xbo(const xbo &) = delete;
    xbo &operator=(const xbo &) = delete;

    // The session, client and user this object works with; without one set, the
    // current ones at each use. Set it before init().
    void setDataEnv(const DataEnv &env) { m_env = env; }
    DataEnv dataEnv() const { return m_env ? *m_env : currentDataEnv(); }

    // Properties (set by subclasses before init()).
    QString cprimarytable;
    QString ckeyfield;
    QString cprimarykey;
    QString cpath;
    QString cdsid;
    QString cname;
    QString cmode = QStringLiteral("f");
    QString cautokeymode;
    QString cautokeyname;
    QString ckeytype;
    QString cforeignkeyfield;
    QString cforeigndsid;
    QString csequencefield;
    QString cmsgmissingkey = QStringLiteral("Kein ID angegeben!");
    QString cmsginvalidkey = QStringLiteral("Datensatz mit diesem ID ist bereits vorhanden!");
    bool lgenerickey = true;
    bool lappendonsave = false;
    bool lrecallzerosets = false;
    bool lbufferoriginal = false;
    bool llogdatachange = false;
    bool llogdatadelete = true;
    bool lnotimestamp = false;
    bool lnobeforesavedataset = false;
    bool lnobeforedeletedataset = false;
    bool lmailtriggeractive = false;
    QString cmessage;
    QString creadfields = QStringLiteral("*");
    QString clogmode = QStringLiteral("M");
    QString clockkey;
    qint64 nsqlcount = 0;
    QString cerror;
    int nerrorcount = 0;

    // State.
    Record ds;
    Record dso;
    Value vkey;
    Value vforeignkey;
    bool lactive = false;
    bool lnew = false;
    QString calias;
    bool ltableopened = false;
    bool linitialised = false;

    // Takes the definition's properties (in a constructor, before init()).
    void define(const BoDef &def);

    // Creation; false (after an alert) when the class or its table is not usable.
    bool init();

    // Statements on the object's table in either mode, past hooks, audit fields and
    // change log (to change or delete many rows by a condition). Conditions and lists
    // are the program's own text in the local expression language; values are bound
    // to its "?" places. True when at least one row was touched (an INSERT counts as
    // touching); nsqlcount holds the number. A local failure gives false silently, a
    // server error is shown.
    bool sqlexec(const QString &statement, const QList<Value> &params = {});
    bool sqldelete(const QString &condition, const QList<Value> &params = {});
    bool sqlupdate(const QString &assignments, const QString &condition, const QList<Value> &params = {});
    bool sqlinsert(const QString &fields, const QString &values, const QList<Value> &params = {});
    // True when the object works on local tables.
    bool isqormode() const { return cmode != u"o"; }
    // The key condition for key (default vkey): the key field compared with the
    // key as a literal; a character key quoted so that its quotes cannot end it,
    // any other key as a whole number.
    QString getwherekey(const Value &key = Value());
    // One INSERT line of a MySQL (dstosql) or MS SQL Server (dstomssql) script for
    // the record in ds, or for the current row of the named cursor.
    QString dstosql(const QString &cursorName = QString());
    QString dstomssql(const QString &cursorName = QString());
    // Stores every field of ds but the key into the row of vkey; true when the
    // statement ran, also when the row has meanwhile gone.
    bool updateds();

    // Record lifecycle.
    bool new_(const Value &arg = Value());
    bool read(const Value &key, bool reread = false);
    bool write(const Value &key = Value());
    bool delete_(const Value &key = Value());
    void blankdataset();
    bool insertds();
    bool setfield(const Value &key, const QString &field, const Value &value);
    bool restorefield(const QString &field);
    // A field as the record was read or last stored; an empty value for a new record or one
    // not read.
    Value readValue(const QString &field) const;

    // Two workstations on one record. A store of a record a user edited (askConflictByCaller)
    // compares the stored row, locked for the store, with the record as this object read
    // it: a field another workstation changed meanwhile and this user left alone is kept as
    // stored; where both changed a field (to different values) nothing is stored and
    // conflictFields() names them until the next read, new or write.
    QStringList conflictFields() const { return m_conflicts; }
    // The refusal naming those fields, each by caption(field) where that gives a text, else
    // by the field table's label or the field's name; with reload, the question whether
    // the stored record is to be read again.
    QString conflictMessage(const std::function<QString(const QString &)> &caption = {},
                            bool reload = false) const;
    // The refusal naming the fields by the given names, for a record whose store compares
    // more than its own row (the names are the captions the user sees).
    static QString conflictText(const QStringList &names, bool reload);
    // The user keeps the values after the refusal: the next write stores them over the
    // other workstation's in those fields.
    void keepConflictValues();
    // The record read counts as read empty: the next store of the user's edit compares the
    // stored row with an empty record. For a record the user was shown as new that another
    // workstation stored meanwhile: every field that one set counts as changed there.
    void readAsEmpty();
    // Whether the last write found the record deleted meanwhile (by another workstation): it
    // stored nothing, and deletedMessage() tells the user so.
    bool goneMeanwhile() const { return m_gone; }
    static QString deletedMessage();
    // Stores only the named fields of ds, as a write of a user's edit does, with every other
    // field as read: what the user typed there stays in ds, unstored, for a later write. A
    // new record is written whole.
    bool writefields(const QStringList &fields);
    // Set by an edit module while it stores the user's edit: it asks the user about a
    // refusal and reads the record again.
    bool askConflictByCaller = false;
    // Whether the object's connection is inside a transaction (a caller's store going on).
    bool inTransaction() const;

    Value getkey() const { return vkey; }
    QChar getkeytype() const;
    QChar getfieldtype(const QString &field) const; // 'U' when unknown
    int getfieldlen(const QString &field) const;    // 0 when unknown
    Value transformkey(const Value &key) const;
    bool keyiscompatible(const Value &value, const QString &field = QString()) const;
    bool isactiverecord(const Value &key) const;
    bool isforeignkey() const { return !cforeignkeyfield.isEmpty(); }
    Value getforeignkey() const { return isforeignkey() ? vforeignkey : Value(); }
    qint64 getsequencenumber();
    void setcallervalues(const QString &text);
    virtual bool isemptydataset() { return false; }
    void close();
    // Shows a refusal; false. Cold, as the other reports of a failure: the record's
    // usual path through new and write stays together.
    Q_DECL_COLD_FUNCTION bool alert(const QString &message, const QString &title = QString());

    // Field table and record objects.
    const BoTableDef &afields() const { return *m_def; }
    int nfieldcount() const { return m_def->fieldCount(); }
    int nfieldscols() const { return m_def->columns(); }
    void settabledefdimension(int count);
    void settabledef(int row, const QString &name, QChar type, int width, const QString &status = QString(),
                     const QString &label = QString());
    void finalizetabledef();
    QString getfieldname(const QString &field) const;
    QString getfieldname(int position) const; // 1-based
    Record createdsobject() const;
    void emptyds(Record &record) const;
    // Mode 0 always, 1 when the source value is not empty, 2 when the target's is not.
    void copyds(const Record &source, Record &target, int mode = 0) const;
    void copyds(const Record &source, int mode = 0) { copyds(source, ds, mode); }
    // From the current (first) row of a cursor; nothing when it is not open.
    void cursortods(Record &record, const QString &cursorName) const;
    virtual QString formatfieldvalue(const QString &field, const Value &value);

    // Change log, record exchange, errors and locks.
    QString getkeyid() const;
    QString getforeignkeyid() const;
    QString alltoxml(bool skipEmpty);
    QString difftoxml();
    QString getdsinfo(const Value &key);
    // Shows the change history of the active record; the page's file name.
    QString showdatalog();
    bool logdiff();
    QString dstoxml(const QString &cursorName = QString(), const QString &extra = QString());
    QString dstoxmlutf8(const QString &cursorName = QString(), const QString &extra = QString());
    bool xmltods(const QString &element);
    QString dstohtml(const Value &key = Value());
    bool adderror(const QString &text);
    QString geterror();
    bool iserror() const { return nerrorcount > 0; }
    bool setlock(const QString &key);
    void freelock();

    // Finding records.
    qint64 find(const QString &condition);
    qint64 find(const QString &field, const Value &value);
    qint64 findlike(const QString &field, const QString &pattern);
    void newifnotexists(const Value &key, const QString &secondField = QString());

    // The schema-qualified table ("main.kind"); "" before init().
    QString qualifiedTable() const { return m_table; }

protected:
    // Hooks (the base does nothing and agrees).
    virtual bool setdefaultvalues() { return true; }
    virtual bool afternewdataset() { return true; }
    virtual bool afterreaddataset() { return true; }
    virtual bool beforesavedataset() { return true; }
    virtual bool restorefields() { return true; }
    virtual bool aftersavedataset() { return true; }
    virtual bool beforedeletedataset() { return true; }
    virtual bool afterdeletedataset() { return true; }
    // Builds the field table; the base takes the table's fields from the catalogue.
    virtual bool createtabledef();

    // Declared tables of three columns (name, type, width) only.
    void settabledefcolumns(int columns)
    {
        detachDef();
        m_def->setColumns(columns);
    }
    // Draws the key of a new record (modes with I); false when no key could be had.
    bool setautokey();
    // Sets the audit fields: 'N' at new, 'U' at each store.
    void setautofields(QChar mode);
    // The connection of the current session (nullptr when none is open).
    Connection *connection() const;
    // Shows an unexpected failure of an operation (table engine errors).
    Q_DECL_COLD_FUNCTION void reportError(const QString &operation, int line);

private:
    friend void settabledefrows(xbo &bo, const TableDefRow *rows, int count);
    struct Statements;
    bool ensure();
    bool checkObject();
    bool isKeyEmpty(const Value &key) const;
    bool serverAssignsKey() const; // mode E on the server: the insert leaves the key out
    bool storeRecord();
    bool insertRow(const Record &rec, bool reuseZero);
    // missing: the statement ran but found no row of the key.
    bool updateRow(const Value &key, const Record &rec, bool *missing = nullptr);
    // locked: the row is locked for the transaction where the server can (FOR UPDATE).
    bool loadRow(const Value &key, Record &rec, bool *found, bool locked = false);
    // Compares the locked stored row with the record as read (see conflictFields).
    enum class Meanwhile { Unchanged, Failed, Gone, Conflict };
    Meanwhile takeMeanwhile(Record &stored);
    bool keyExists(const Value &key, bool *exists);
    bool deleteStep(const Value &key);
    bool logEntry(const QString &kind, const QString &value);
    Value storedValue(const Value &key, const QString &field, bool *found);
    qint64 sequenceFor(const Value &parent);
    Statement *stmt(int which); // prepared once per connection, reset for each use
    Statement *stmt(int which, Connection *c);
    QString statementSql(int which, const Connection *c) const;
    // The server read takes the select list of creadfields instead of every column.
    bool ownReadFields() const
    {
        return cmode == u"o" && !creadfields.trimmed().isEmpty() && creadfields.trimmed() != u"*";
    }
    QString valueText(const BoField &f, const Value &v) const;
    QString xmlElement(const Record &rec, const QString &extra, bool utf8);

    QSharedPointer<BoTableDef> m_def;   // field table (declared or taken)
    bool m_defShared = false;           // m_def is shared with other objects: copied before a change
    QSharedPointer<BoTableDef> m_store; // the stored table's fields
    QString m_table;                    // schema-qualified table
    int m_keyIndex = -1;                // key position in m_store
    bool m_initTried = false;
    bool m_hasDso = false;
    Value m_pendingKey; // key of a new record added at new
    // The record as read or last stored (kept whatever lbufferoriginal says), against which a
    // store finds what another workstation changed meanwhile.
    Record m_read;
    bool m_hasRead = false;
    QStringList m_conflicts; // fields both changed, of the last refused write
    bool m_gone = false;     // the last write found the record deleted meanwhile
    Record m_conflictStored; // the stored row that refused it
    Session *m_session = nullptr;
    std::optional<DataEnv> m_env;
    std::unique_ptr<Statements> m_stmts;
    std::shared_ptr<TableShape> m_shape; // the table as this object opened it
    // Positions in m_store of the fields stamped at each store (anldat, anluser, aendat,
    // aenuser, mnr), -1 where the table lacks one or its type takes no stamp.
    int m_stampAt[5] = {-1, -1, -1, -1, -1};
    // Gives the object a field table of its own before it is changed.
    void detachDef();
};

// One row of a business object's field table: name, kind, width, status, caption.
struct TableDefRow
{
    const char *name;
    char type;
    int width;
    const char *status;
    const char *label;
};

// Declares the first count rows as the object's field table.
void settabledefrows(xbo &bo, const TableDefRow *rows, int count);
template <std::size_t N> void settabledefrows(xbo &bo, const TableDefRow (&rows)[N])
{
    settabledefrows(bo, rows, int(N));
}

} // namespace kita
