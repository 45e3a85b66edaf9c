/*
 * Reads and stores the texts and flags of a letter, either in the report definition or as the
 * client's own version. The name tables and textOf() and flagOf() are matched by index, so a field
 * must have the same position in both.
 */
#include "correspondence/letterproperties.h"

#include "util/strings.h"

namespace kita {

namespace {

const char *const kTextFields[] = {"betreff", "einleitung", "hauptteil", "abschluss"};
const char *const kFlagFields[] = {"druckekopf", "druckebank", "druckerenr"};

QString *textOf(LetterTexts &t, int i)
{
    QString *const texts[] = {&t.betreff, &t.einleitung, &t.hauptteil, &t.abschluss};
    return texts[i];
}

bool *flagOf(LetterTexts &t, int i)
{
    bool *const flags[] = {&t.druckekopf, &t.druckebank, &t.druckerenr};
    return flags[i];
}

} // namespace

LetterProperties readLetterProperties(const Record &definition)
{
    LetterProperties p;
    const QString id = definition.value(QStringLiteral("id")).toString().trimmed();
    // The client's version replaces the definition's texts and flags as a whole; single fields are
    // not mixed.
    if (const std::optional<LetterTexts> own = clientLetterTexts(id)) {
        p.texts = *own;
        p.lmandaten = true;
        return p;
    }
    for (int i = 0; i < 4; ++i)
        *textOf(p.texts, i) = definition.value(QString::fromLatin1(kTextFields[i])).toString().trimmed();
    for (int i = 0; i < 3; ++i)
        *flagOf(p.texts, i) = istrue(definition.value(QString::fromLatin1(kFlagFields[i])));
    return p;
}

bool saveLetterProperties(Record &definition, const LetterTexts &shown, bool clientOnly, bool lmandaten)
{
    const QString id = definition.value(QStringLiteral("id")).toString().trimmed();
    // Returns before the definition is touched.
    if (clientOnly)
        return setClientLetterTexts(id, shown, 3);
    LetterTexts t = shown;
    for (int i = 0; i < 4; ++i)
        definition.set(QString::fromLatin1(kTextFields[i]), Value(textOf(t, i)->trimmed()));
    for (int i = 0; i < 3; ++i)
        definition.set(QString::fromLatin1(kFlagFields[i]), Value(*flagOf(t, i)));
    // If the client's version stayed, readLetterProperties() would keep showing it instead of the
    // texts just set.
    if (lmandaten)
        deleteClientLetterTexts(id);
    return true;
}

} // namespace kita
