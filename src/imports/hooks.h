#pragma once

#include "util/hookregistry.h"
#include "util/value.h"

#include <QList>
#include <QString>
#include <functional>

namespace kita {

// One column of the reconciliation dialog: the field of the existing entries, the
// value of the entry to import, the caption and the list width. The first column is
// the key.
struct ReconcileColumn
{
    QString field;
    QString value;
    QString caption;
    int width = 200;
};

// What the reconciliation dialog is given for one entry to import.
struct ReconcileRequest
{
    QString keykind = QStringLiteral("N");
    QString dataid;  // "ad", "ge" ...
    QString table;   // the table of the client's existing entries
    QString caption; // after "Stammdatenabgleich - "
    // A condition on the existing entries: the field holds the value (bound, never spliced).
    QString filterfield;
    Value filtervalue;
    QList<ReconcileColumn> columns;
};

// What the imports need from the program.
struct ImportsHooks
{
    // The reconciliation dialog: the answer "0;" + key (matched), "0;" (skip) or
    // "1;" + the key padded to 8 + the name (new). Installed by the import forms.
    std::function<QString(const ReconcileRequest &)> masterDataReconciler;
    // Makes the client whose facility name or short name is that name (trimmed) the
    // active one; false when none matches or it cannot be opened.
    std::function<bool(const QString &name)> activateClientByName;
    // Makes the client of that client id (trimmed) the active one; false when none has it
    // or it cannot be opened.
    std::function<bool(const QString &id)> activateClientById;

    template <class V> void visit(V &&v) const
    {
        v("masterDataReconciler", masterDataReconciler);
        v("activateClientByName", activateClientByName);
        v("activateClientById", activateClientById);
    }
};

ImportsHooks &importsHooks();

} // namespace kita
