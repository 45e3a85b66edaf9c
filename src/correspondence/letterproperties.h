#pragma once

#include "data/record.h"
#include "reports/letterformat.h"

namespace kita {

// The letter texts the letter properties form shows for one report definition: the
// active client's own version when it has one, else the definition's texts and flags.
struct LetterProperties
{
    LetterTexts texts;
    bool lmandaten = false; // the client had its own version when the form was filled
};
LetterProperties readLetterProperties(const Record &definition);
// Stores what the form shows: for the active client only (the definition's texts stay),
// or into the definition, giving up the client's own version.
bool saveLetterProperties(Record &definition, const LetterTexts &shown, bool clientOnly, bool lmandaten);

} // namespace kita
