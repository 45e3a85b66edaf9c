/*
 * Finds, saves, renames and deletes the views of a list. Standard views come from the program
 * definitions, while a user's own views are rows of the settings table REG with reftype 'G' and
 * section "slm". The form of the view id decides between the two: digits alone mean the row number
 * of an own view. Changes touch own views only.
 */
#include "ui/listviews.h"

#include "data/boenv.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/messages.h"

#include <QRegularExpression>

namespace kita {

namespace {

// The settings table REG: the server's while the program works on one.
Connection *db()
{
    return tableConnection(QStringLiteral("reg"));
}

QString reg()
{
    return tableRef(QStringLiteral("reg"));
}

// Also serves as the check that a row number really belongs to an own view: the result is empty
// for any other row, without a connection or when the query fails.
QString ownViewName(qint64 idnr)
{
    Connection *c = db();
    QueryResult r;
    if (!c ||
        !c->query(QStringLiteral("SELECT name FROM ") + reg() +
                      QStringLiteral(" WHERE idnr = ? AND reftype = 'G' AND sect = 'slm'"),
                  {Value(idnr)}, r) ||
        r.isEmpty())
        return QString();
    return r.rows.first().first().toString().trimmed();
}

} // namespace

bool isOwnViewId(const QString &viewId)
{
    // At least one digit is required, so an empty id counts as a program definition key.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(viewId.trimmed()).hasMatch();
}

QList<QPair<QString, QString>> standardListViews(const QString &listId)
{
    QList<QPair<QString, QString>> out;
    const QString def = programDefinition(listId, QStringLiteral("sla"));
    for (const QString &item : def.split(u'|', Qt::SkipEmptyParts)) {
        const QString caption = item.section(u';', 0, 0).trimmed();
        // "Kurz;adrkurz|Lang" yields one view, "Kurz" with id "adrkurz"; "Lang" has no id and is
        // left out.
        const QString id = item.section(u';', 1).trimmed();
        if (!caption.isEmpty() && !id.isEmpty())
            out.append({caption, id});
    }
    return out;
}

QList<OwnListView> ownListViews(const QString &listId)
{
    QList<OwnListView> out;
    Connection *c = db();
    QueryResult r;
    // Limited to the current client group. The list id is lower-cased, as saveOwnListView does
    // before storing.
    if (!c || !c->query(QStringLiteral("SELECT idnr, name FROM ") + reg() +
                            QStringLiteral(" WHERE reftype = 'G' AND refnr = ? AND "
                                           "sect = 'slm' AND grup = ? ORDER BY name"),
                        {Value(boClientGroupNumber()), Value(listId.trimmed().toLower())}, r))
        return out;
    for (const auto &row : r.rows)
        out.append({row.value(0).toInt(), row.value(1).toString().trimmed()});
    return out;
}

QString listViewDefinition(const QString &viewId)
{
    if (!isOwnViewId(viewId))
        return programDefinition(viewId, QStringLiteral("slm"));
    Connection *c = db();
    QueryResult r;
    if (!c ||
        !c->query(QStringLiteral("SELECT value FROM ") + reg() +
                      QStringLiteral(" WHERE idnr = ? AND reftype = 'G' AND sect = 'slm'"),
                  {Value(viewId.trimmed().toLongLong())}, r) ||
        r.isEmpty())
        return QString();
    return r.rows.first().first().toString();
}

qint64 saveOwnListView(const QString &listId, const QString &name, const QString &definition,
                       const QString &module)
{
    const QString n = name.trimmed().left(40);
    const QString list = listId.trimmed().toLower();
    // Fewer than three lines means a definition without a column line, which is not saved.
    if (n.isEmpty() || list.isEmpty() || definition.split(u'|').size() < 3)
        return 0;
    // Saving under a name already in use, whatever its case, needs the right "d"; a new name is
    // not checked here. The comparison uses the name as cut to 40 characters.
    for (const OwnListView &v : ownListViews(list)) {
        if (v.name.compare(n, Qt::CaseInsensitive) == 0 && !userAllowed(module, u'd')) {
            MsgOk(noRightText());
            return 0;
        }
    }
    // This local object hides the function reg() for the rest of the method.
    xregistry reg;
    reg.setmgrdef(QStringLiteral("slm"), list, n, definition);
    return reg.nregkey;
}

bool renameOwnListView(qint64 idnr, const QString &name)
{
    const QString n = name.trimmed().left(40);
    Connection *c = db();
    // The UPDATE below selects by idnr alone, so ownViewName must first confirm that the row is an
    // own view; otherwise another setting could be renamed.
    if (n.isEmpty() || !c || ownViewName(idnr).isEmpty())
        return false;
    return c->exec(QStringLiteral("UPDATE ") + reg() + QStringLiteral(" SET name = ? WHERE idnr = ?"),
                   {Value(n), Value(idnr)});
}

bool deleteOwnListView(qint64 idnr, const QString &module)
{
    // The name is needed for the question below, and an empty one shows that there is no such
    // view. The right is checked before the user is asked.
    const QString name = ownViewName(idnr);
    if (name.isEmpty())
        return false;
    if (!userAllowed(module, u'd'))
        return MsgOk(noRightText());
    if (!MsgNoYes(QStringLiteral("Möchten Sie die Ansicht \"") + name +
                  QStringLiteral("\" wirklich löschen?")))
        return false;
    xregistry reg;
    return reg.delete_(Value(idnr));
}

} // namespace kita
