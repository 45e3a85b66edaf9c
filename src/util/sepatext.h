#pragma once

#include <QString>

namespace kita {

// The character sets of the German banks' SEPA files.
enum class SepaCharset {
    // Letters A-Z a-z, digits and + ? / - : ( ) . , ' and the blank: references and ids
    // (end-to-end id, mandate reference), which the schemas restrict to it.
    Identifier,
    // The same and Ä Ö Ü ä ö ü ß: names and remittance texts.
    Text,
};

// text in the set: German umlauts written out where the set lacks them (Ä AE, ö oe,
// ß ss), other Latin letters reduced to their base letter (Ş S, ç c, ë e) or written
// out (Ł L, Ø O, Æ AE, Þ TH), Cyrillic by ISO 9 and Greek by ELOT 743 before that
// reduction, typographic apostrophes and dashes as ' and -, every kind of blank as the
// blank, digits of other scripts as 0-9. Other punctuation, symbols and control
// characters are dropped. Letters and digits that have no such form (Chinese, Arabic,
// …) are dropped as well and, distinct and in order, appended to *refused: a name
// that loses letters is not to be sent.
QString sepaCharsetText(const QString &text, SepaCharset set, QString *refused = nullptr);

} // namespace kita
