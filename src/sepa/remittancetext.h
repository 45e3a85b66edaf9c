#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kita {

// The placeholders of a payment run's remittance texts ("[DATE]", "[MMJJ]", a
// caller's "[ADRNR]" ...) and the values they stand for; the old DTAUS rows and
// the SEPA rows both take their texts through it.
class RemittanceText
{
public:
    // "[DATE]" is today.
    RemittanceText();

    // Sets a placeholder's value (a new one is added after the others).
    void addvwzpar(const QString &cKey, const QString &cValue);

protected:
    // The text with every placeholder replaced, in the order they were added.
    QString replaced(const QString &text) const;

private:
    QList<QPair<QString, QString>> m_par;
};

} // namespace kita
