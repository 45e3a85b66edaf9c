#pragma once

#include "data/hooks.h"
#include "reports/systemrows.h"
#include "util/tags.h"

#include <QHash>

namespace kita {

// The tags of a report or band read the current row of its scope; the user tags read
// the logged-in user's record.
class RowTagContext : public TagContext
{
public:
    explicit RowTagContext(const ExprScope &scope) : m_scope(scope) {}
    QString userField(const QString &field) const override
    {
        static const QHash<QString, QString> columns = {
            {QStringLiteral("name"), QStringLiteral("fullname")},
            {QStringLiteral("zeichen"), QStringLiteral("zeichen")},
            {QStringLiteral("funktion"), QStringLiteral("funktion")},
            {QStringLiteral("telefon"), QStringLiteral("telefon")},
            {QStringLiteral("telefax"), QStringLiteral("fax")},
            {QStringLiteral("email"), QStringLiteral("email")}};
        const QueryResult u = systemRows(
            QStringLiteral("sysuse"), QStringLiteral(" WHERE usernr = ? LIMIT 1"), {dataHooks().userNumber});
        return u.value(0, columns.value(field.toLower(), field)).toString().trimmed();
    }
    const ExprScope &row(const QString &) const override { return m_scope; }

private:
    const ExprScope &m_scope;
};

} // namespace kita
