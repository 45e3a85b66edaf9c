#pragma once

#include <QString>

namespace kita {

// Serial letters and form letters in word-processor documents, merged into the
// documents directly (.docx, .odt). The field list comes from the caller, else from the
// program definitions "wordsb_" + evaluation id, "wordsb_" + area and "wordsb_ad" of
// group "wsb"; each item's letter tag is evaluated on the cursor's rows. A main document
// named with "?" is chosen in a file dialog; one without a folder lies in the documents
// folder. The merged letters are shown in the word processor (preview) or printed.
void CreateWordSerienbrief(const QString &cAswID, const QString &cBereich, const QString &cForm,
                           bool lPreview, const QString &cCursor = QString(),
                           const QString &cFields = QString());
// The same for OpenOffice documents; the merged letters are always left to the user.
void CreateOOSerienbrief(const QString &cAswID, const QString &cBereich, const QString &cForm, bool lPreview,
                         const QString &cCursor = QString(), const QString &cFields = QString());
// The text form fields of a Word document filled once per row of the report cursor
// (a field ki_name takes the tag ki.name) and each copy printed; with preview only the
// first row's copy, shown.
void CreateWordFormular(const QString &cBereich, const QString &cWordDoc, bool lPreview);

} // namespace kita
