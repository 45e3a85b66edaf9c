#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// The views of a result list: program views (definitions group "slm"; the standard
// views a list offers in group "sla") and own views that users stored in REG for the
// client group (reftype "G", sect "slm", grup the list id). An own view's id is its
// REG key in digits.
struct OwnListView
{
    qint64 idnr = 0;
    QString name;
};

// The standard views offered for a list: (caption, view id).
QList<QPair<QString, QString>> standardListViews(const QString &listId);
QList<OwnListView> ownListViews(const QString &listId);
// The definition of a view id: digits read from REG, otherwise the program view.
QString listViewDefinition(const QString &viewId);
bool isOwnViewId(const QString &viewId);

// Stores an own view; an existing view of the same name for the list is replaced,
// which destroys it for the whole client group and so needs the delete right of the
// module. Returns the view's key, 0 when refused or not stored.
qint64 saveOwnListView(const QString &listId, const QString &name, const QString &definition,
                       const QString &module);
// Renames an own view (a non-empty name, at most 40 characters).
bool renameOwnListView(qint64 idnr, const QString &name);
// Deletes an own view: needs the delete right of the module and a confirmation, since
// the view is shared by every user of the client group.
bool deleteOwnListView(qint64 idnr, const QString &module);

} // namespace kita
