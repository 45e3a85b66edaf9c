#pragma once

#include <QString>

namespace kita {

// The RTF the program writes and reads (letter formats, text bands, the letter body),
// as HTML of a rich-text document laid out in dots: paragraphs and line breaks, tabs,
// bold, italic, underline, font sizes, the font table (Arial/Helvetica as Liberation
// Sans, Times as Liberation Serif, Courier as Liberation Mono), alignment, indents,
// "\page", "\'hh" in Windows-1252 and "\u". Other destinations and words are skipped.
// A text that is not RTF is taken as plain text.
QString rtfToHtml(const QString &rtf);

// HTML as the report layer lays it out (a plain text when it holds no markup).
QString htmlForReport(const QString &html);

} // namespace kita
