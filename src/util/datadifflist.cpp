/*
 * Keeps each value as display text, old text on the first call and new text on a later one, then
 * writes the pairs that differ as XML.
 */
#include "util/datadifflist.h"

#include "util/escape.h"
#include "util/strings.h"

namespace kita {

void xDataDiffList::setItem(const QString &name, const Value &value, int n)
{
    if (n == 1) {
        if (m_items.size() >= kMaxItems)
            return;
        const QString text = typetodispstr(value);
        // Until a new value is set, the item counts as unchanged.
        m_items.append(Item{name, text, text});
        return;
    }
    // The search stops at the first match, so a second item appended under the same name stays
    // unchanged and never reaches the diff.
    for (Item &item : m_items) {
        if (item.name == name) {
            item.newText = typetodispstr(value);
            return;
        }
    }
}

QString xDataDiffList::getDiff() const
{
    QString out;
    for (const Item &item : m_items) {
        if (item.oldText == item.newText)
            continue;
        out += QStringLiteral("<fc><fn>") + item.name + QStringLiteral("</fn><ov>") +
               fsXMLIntern(item.oldText) + QStringLiteral("</ov><nv>") + fsXMLIntern(item.newText) +
               QStringLiteral("</nv></fc>");
    }
    return out;
}

} // namespace kita
