#pragma once

#include "data/connection.h"
#include "util/value.h"

#include <QString>

namespace kita {

// LIKE patterns built from typed text. The typed "*" and "?" are the user's wildcards;
// everything else matches literally: "%", "_", the escape character "!" (and "[" on MS
// SQL, where it opens a character class) are escaped, and the item carries
// likeEscapeClause(). Dialect: "sqlite", "mysql" or "mssql".
QString likePattern(const QString &typed, const QString &dialect = QStringLiteral("sqlite"));
// "%" + the text matched literally + "%": a containment test of the text as typed.
QString containsPattern(const QString &text, const QString &dialect = QStringLiteral("sqlite"));
// The text matched literally, followed by "%": a test of the beginning.
QString beginsPattern(const QString &text, const QString &dialect = QStringLiteral("sqlite"));
// " ESCAPE '!'", the same for every dialect (MySQL reads a backslash in a literal).
QString likeEscapeClause();

// The condition "field LIKE ? ESCAPE '!'" for a typed pattern, whose likePattern() is
// appended to params. Every builder that turns a typed value into a LIKE uses it, so
// that "50%" finds "50%" and not "500".
QString likeCondition(const QString &field, const QString &typed, const QString &dialect, Params *params);

// Case-insensitive LIKE match, folding every letter as the registered upper() and
// lower() do ("MÜLLER%" matches "Müller"); escape is the escape character or null.
bool likeMatches(QStringView pattern, QStringView text, QChar escape = QChar());

} // namespace kita
