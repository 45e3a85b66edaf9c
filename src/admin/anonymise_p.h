#pragma once

#include <QDate>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kita::anonymise {

// The pool of invented names. Categories: "NAME", "MVORNAME", "WVORNAME" and the same
// with the prefix "A" for persons of foreign nationality. A value that is one of the
// banned words (the client's real names) is never handed out.
class NameSource
{
public:
    explicit NameSource(quint32 seed);
    void ban(const QString &text); // every word of text
    QString get(const QString &category);
    QString getstreet();
    // first.family.yy@example.com (the domain reserved for examples: no mail reaches a person).
    QString buildemail(const QString &first, const QString &family, const QDate &birth) const;
    int getrandomidx(int max); // 1 .. max
    // An IBAN of the same country and bank code with another account and valid check digits.
    QString iban(const QString &old);

private:
    QString pick(const QStringList &list);
    QRandomGenerator m_rng;
    QSet<QString> m_banned;
};

// The check digits of an IBAN whose digits 3 and 4 are to be computed.
QString ibanWithCheckDigits(const QString &countryAndRest);

} // namespace kita::anonymise
