#pragma once

#include <QString>
#include <optional>

namespace kita {

class CursorRows;

// Whom a letter for the current report row goes to, as its window envelope shows it.
struct LetterRecipient
{
    QString name; // title, first name and name
    QString street;
    QString town; // country mark, postcode and town
};

// For a row of a child, the guardian marked as the addressee of letters, else the first
// guardian with custody, else the child's own address; for any other row the row's own.
// Nullopt when the guardians could not be read (the reader told it): the child's own
// address is then not the one a letter to its guardians goes to.
[[nodiscard]] std::optional<LetterRecipient> letterRecipient(const CursorRows &rows);

} // namespace kita
