#pragma once

#include <QString>

class QTextDocument;

namespace kita {

// A rich-text document as RTF of the subset the RTF reader takes: paragraphs with their
// alignment, line breaks, tabs, bold, italic, underline and font sizes, texts in
// Windows-1252 ("\'hh") or "\u" beyond it; backslashes and braces escaped.
QString documentToRtf(const QTextDocument &doc);

// The report layer's documents carry their font sizes in dots; for editing on screen
// they are turned into points.
void pointSizedFonts(QTextDocument &doc);

} // namespace kita
