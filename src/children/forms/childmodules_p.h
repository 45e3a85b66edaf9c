#pragma once

// The pieces the child's edit modules share: small labels, the lookups of their
// combo boxes, the flag sub-editor and the change marks.

#include "util/value.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace kita {

class Record;
class xcombobox;

namespace detail {

inline const char *const kDays[] = {"", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
inline const char *const kDayNames[] = {"",           "Montag",  "Dienstag", "Mittwoch",
                                        "Donnerstag", "Freitag", "Samstag"};

QLabel *label(const QString &name, const QString &text, QWidget *parent);
// Red for a fault, green for a good state.
void colour(QLabel *l, bool red);
// The municipalities by their designation (the office's name where a record has
// none), their number as the value, after the empty row.
QList<QPair<Value, QString>> gemeinden();
// The meal types by name, their number as the value.
QList<QPair<Value, QString>> essenarten();
// A list read again, the shown value kept.
void refill(xcombobox *box, const QList<QPair<Value, QString>> &rows);
// A modal sub-editor of a few flags of the record; true when the user changed one.
bool editFlags(Record &record, const QString &caption, const QList<QPair<QString, QString>> &flags);
// The booking's funding-exception dialog of that name when the module above installed it
// (childrenHooks().bookingEditors), else the plain editor of the flags.
bool editBookingFlags(Record &record, const QString &name, const QString &caption,
                      const QList<QPair<QString, QString>> &flags);
bool logEntry(const QString &key, const QString &type, const QString &text);
// The form that holds w counts as changed.
void markEdited(QWidget *w);

} // namespace detail

} // namespace kita
