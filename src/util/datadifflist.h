#pragma once

#include "util/value.h"

#include <QList>
#include <QString>

namespace kita {

// Before-and-after list of named values, for change-log entries of an edit:
// the old values are taken when the form loads, the new ones when it saves.
class xDataDiffList
{
public:
    static constexpr int kMaxItems = 50;

    // n == 1 appends an item whose old text is the value's display text (ignored
    // when the list is full); any other n sets the new text of the first item of
    // that name (ignored when there is none).
    void setItem(const QString &name, const Value &value, int n);
    // "<fc><fn>name</fn><ov>old</ov><nv>new</nv></fc>" for every item whose texts
    // differ, in item order, texts in the internal XML form; "" when none differs.
    QString getDiff() const;

    int count() const { return int(m_items.size()); }
    void clear() { m_items.clear(); }

private:
    struct Item
    {
        QString name;
        QString oldText;
        QString newText;
    };
    QList<Item> m_items;
};

} // namespace kita
