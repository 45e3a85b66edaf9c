#pragma once

#include "children/childbatch.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kita::detail {

// What the batch dialogs share: the children handed over (the name of the list's
// key cursor, or for the leaving one child number), refused with "Keine gültigen
// Daten übergeben!" when there is no such cursor; texts from top to bottom; Escape
// closes without a change.
class xbatchform : public xform
{
public:
    xbatchform(const Value &children, const QString &name, const QString &caption, bool number = false)
        : m_children(children), m_number(number)
    {
        lescapecloses = true;
        presetDialog(*this, name, caption);
        lay = new QVBoxLayout(this);
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (m_number && m_children.isNumeric() && m_children.toInt() > 0)
            kinder = {m_children.toInt()};
        else if (!batchChildren(m_children.toString(), kinder)) {
            MsgErr(QStringLiteral("Keine gültigen Daten übergeben!"));
            return false;
        }
        // A window does not grow for its wrapped texts: each keeps the height it
        // needs at the form's width.
        const int width = qMax(minimumWidth(), 300) - 2 * lay->contentsMargins().left();
        for (QLabel *l : findChildren<QLabel *>())
            if (l->wordWrap())
                l->setMinimumHeight(l->heightForWidth(width));
        return xform::Init(skipAfterInit);
    }

    QList<qint64> kinder;
    QVBoxLayout *lay;

    QLabel *text(const QString &name, const QString &caption)
    {
        auto *l = new QLabel(caption, this);
        l->setObjectName(name);
        l->setWordWrap(true);
        lay->addWidget(l);
        return l;
    }

private:
    Value m_children;
    bool m_number;
};

} // namespace kita::detail
