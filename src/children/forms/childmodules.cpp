// The pieces the child's edit modules share.

#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/childmodules_p.h"
#include "children/hooks.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/xform.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kita::detail {

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void colour(QLabel *l, bool red)
{
    l->setStyleSheet(red ? QStringLiteral("color: rgb(255, 0, 0);")
                         : QStringLiteral("color: rgb(0, 128, 0);"));
}

// The municipalities by their designation (the office's name where a record has
// none), their number as the value, after the empty row.
QList<QPair<Value, QString>> gemeinden()
{
    // No municipality is the empty row.
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    QueryResult r;
    // A choice: municipalities that cannot be read (told) offer only the empty row.
    if (readChildRows(QStringLiteral("ge"), QStringLiteral("%d\\gemeinde g"),
                      QStringLiteral("g.gemnr, g.bez, g.name"), QString(), {},
                      QStringLiteral("g.bez, g.name"), r) == ReadOutcome::Rows)
        for (const auto &row : r.rows) {
            const QString bez = row.at(1).toString().trimmed();
            rows << qMakePair(Value(row.at(0).toInt()), bez.isEmpty() ? row.at(2).toString().trimmed() : bez);
        }
    return rows;
}

// The meal types by name, their number as the value.
QList<QPair<Value, QString>> essenarten()
{
    QList<QPair<Value, QString>> rows;
    QueryResult r;
    // A choice: meal types that cannot be read (told) offer none.
    if (readChildRows(QStringLiteral("ea"), QStringLiteral("%d\\essenart a"), QStringLiteral("a.eanr, a.bez"),
                      QString(), {}, QStringLiteral("a.bez"), r) == ReadOutcome::Rows)
        for (const auto &row : r.rows)
            rows << qMakePair(Value(row.at(0).toInt()), row.at(1).toString().trimmed());
    return rows;
}

// A list read again, the shown value kept.
void refill(xcombobox *box, const QList<QPair<Value, QString>> &rows)
{
    const Value shown = box->value();
    box->setRows(rows);
    box->setValue(shown);
}

// A modal sub-editor of a few flags of the record; true when the user changed one.
bool editFlags(Record &record, const QString &caption, const QList<QPair<QString, QString>> &flags)
{
    auto *f = new xsubemform(&record);
    presetDialog(*f, QStringLiteral("sdemBuchungsflags"), caption, Value(false));
    auto *lay = new QVBoxLayout(f->c1);
    for (const auto &flag : flags) {
        auto *b = new xcheckbox(QStringLiteral("chk") + flag.first, flag.second, f->c1);
        b->controlsource = flag.first;
        lay->addWidget(b);
    }
    return f->edit();
}

bool editBookingFlags(Record &record, const QString &name, const QString &caption,
                      const QList<QPair<QString, QString>> &flags)
{
    if (const auto editor = childrenHooks().bookingEditors.value(name))
        return editor(record);
    return editFlags(record, caption, flags);
}

bool logEntry(const QString &key, const QString &type, const QString &text)
{
    return changeLog().add(key, type, text);
}

// The form that holds w counts as changed.
void markEdited(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *f = qobject_cast<xform *>(w)) {
            f->editaction();
            return;
        }
}

} // namespace kita::detail
