/*
 * Keeps placeholders and their values in an ordered list, starting with today's date, and replaces
 * them in a text.
 */
#include "sepa/remittancetext.h"

#include "util/appcontext.h"

namespace kita {

RemittanceText::RemittanceText()
{
    m_par << qMakePair(QStringLiteral("[DATE]"), appContext().today().toString(QStringLiteral("dd.MM.yyyy")));
}

void RemittanceText::addvwzpar(const QString &cKey, const QString &cValue)
{
    if (cKey.isEmpty())
        return;
    for (auto &p : m_par)
        if (p.first == cKey) {
            p.second = cValue;
            return;
        }
    m_par << qMakePair(cKey, cValue);
}

QString RemittanceText::replaced(const QString &text) const
{
    QString t = text;
    // A value that contains a later placeholder is replaced in turn; an earlier one stays.
    for (const auto &p : m_par)
        t.replace(p.first, p.second);
    return t;
}

} // namespace kita
