#pragma once

#include "util/value.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace kita {

// The program-wide variables that forms, layouts, letters and expressions share by
// name. The fixed ones exist for the whole run; the letter-tag variables of
// referents and the mail text exist only while a run has declared them, so that an
// expression reading them outside such a run finds no variable. Other modules may
// declare further named variables for the length of a run (layout values).
// A program-wide object of named fields (the client object "ma", the letter texts
// "brief"): expressions read a field as "name.field". Fields keep the order they
// were added in; names are case-insensitive.
class DataObject
{
public:
    void addProperty(const QString &name, const Value &v = Value());
    bool property(const QString &name, Value &out) const;
    Value value(const QString &name) const;                // null when there is no such field
    bool setProperty(const QString &name, const Value &v); // false for an unknown field
    QStringList names() const;

private:
    QList<QPair<QString, Value>> m_fields;
    QHash<QString, int> m_index; // lower-case name -> position
};

class Globals
{
public:
    QDate gdstichtag;                  // key date of the list and evaluation forms
    QDate gdstichtagbis;               // end of a key-date range; empty for a single key date
    qint64 gnlfdnr = 0;                // running number of layouts and letter tags
    bool gllastpage = false;           // the layout is on its last page
    std::optional<QString> gcreferent; // declared by InitSpecialTags
    std::optional<QString> gcreflabel; // declared by InitSpecialTags
    std::optional<QString> gcMessage;  // the current mail's message during a mail run

    // Back to a single key date of today.
    void resetstichtag(const QDate &today)
    {
        gdstichtag = today;
        gdstichtagbis = QDate();
    }

    // Reads a variable by name (case-insensitive); false when no such variable exists.
    bool value(const QString &name, Value &out) const;
    bool exists(const QString &name) const;
    // Writes an existing variable, converting the value to the variable's type
    // (dates stay dates, the counter a whole number, the flag a logical); false for
    // an unknown name or a value that cannot be converted.
    bool setValue(const QString &name, const Value &v);

    // Further named variables for the length of a run. A fixed name cannot be
    // declared again; declaring an existing extra variable overwrites it.
    bool declare(const QString &name, const Value &v = Value());
    void release(const QString &name);
    QStringList declaredNames() const;

    // The data objects: creating one replaces an object of that name.
    DataObject &createObject(const QString &name);
    DataObject *object(const QString &name);
    const DataObject *object(const QString &name) const;
    void releaseObject(const QString &name);

private:
    QHash<QString, Value> m_extra;        // keys in lower case
    QHash<QString, DataObject> m_objects; // keys in lower case
};

// The store the program uses; never null (a store of its own until the
// application installs one).
Globals &globals();
// Installs a store (not owned); nullptr restores the built-in one.
void setGlobals(Globals *store);

// Installs a store for the lifetime of the guard (tests).
class ScopedGlobals
{
public:
    explicit ScopedGlobals(Globals *store);
    ~ScopedGlobals();
    ScopedGlobals(const ScopedGlobals &) = delete;
    ScopedGlobals &operator=(const ScopedGlobals &) = delete;

private:
    Globals *m_previous;
};

// The running number: set to 0, and raised by 1 and returned.
void resetlfdnr();
qint64 getlfdnr();

// The last-page flag of layouts.
void SetLastPage();
void ResetLastPage();

// Letter-tag variables of referents, around a run over rows: declare them (empty),
// the per-row hook (nothing to prepare at present), remove them.
void InitSpecialTags();
void prepareSpecialTags(const QString &area);
void ReleaseSpecialTags();

} // namespace kita
