#pragma once

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace kita {

// The user's rights as the forms ask them: module id and right letter (n v e d p ...).
// The users module installs the answer after the login (uiHooks().rightsResolver);
// until then every right is granted (tests and tools without a login).
bool userAllowed(const QString &module, QChar letter);

// "Sie haben keine Berechtigung für diese Funktion!"
QString noRightText();

// A question with the buttons Ja, Nein and Abbrechen (Ja preselected) through the
// prompter; the application caption as title.
enum class YesNoCancel { Yes, No, Cancel };
YesNoCancel MsgYesNoCancel(const QString &text);

// Stored window places: "top,left" and "width,height" of the user ini. Missing or
// unreadable entries give two zeros; the stored values apply only when both are non-zero.
struct StoredPair
{
    int a = 0;
    int b = 0;
    bool usable() const { return a != 0 && b != 0; }
};
StoredPair parseStoredPair(const QString &text);
// Negative values are stored as 0.
QString storedPairText(int a, int b);

// The upper bounds of a form's size and place. For a top-level window: the screen.
// For a form inside the main window: the main window's inner area less the frame
// sizes (sizable frame width, sizable and fixed frame heights). There is no lower bound.
struct FrameMetrics
{
    int sizableWidth = 0;
    int sizableHeight = 0;
    int fixedHeight = 0;
};
QSize clampFormSize(QSize wanted, QSize area, bool topLevel, const FrameMetrics &m);
// top/left of the wanted place, given the form's (already clamped) size.
QPoint clampFormPos(QPoint topLeft, QSize form, QSize area, bool topLevel, const FrameMetrics &m);

// Task reference of a record: data id and the key as ten digits with leading zeros.
QString taskReference(const QString &dataId, const QString &keyText);

} // namespace kita
