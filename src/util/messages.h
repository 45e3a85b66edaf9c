#pragma once

#include <QString>
#include <functional>

namespace kita {

// The program's message boxes. Title: the application caption (" - Fehler" added for
// errors). A text starting with "_" is a message key resolved through the message-text
// resolver before it is shown. In silent runs the boxes write to the silent log; the
// questions are still asked where a window exists (the silent prompter answers with
// the default button). The messages of a failure are marked cold: the code that
// reports one keeps its usual path together, away from the report.
Q_DECL_COLD_FUNCTION bool MsgOk(const QString &text);   // warning icon; always false
Q_DECL_COLD_FUNCTION bool MsgInfo(const QString &text); // information icon; always false
Q_DECL_COLD_FUNCTION bool MsgErr(const QString &text);  // error icon; always false
bool MsgYesNo(const QString &text);                     // "Ja" is the default; true for "Ja"
bool MsgNoYes(const QString &text);                     // "Nein" is the default; true for "Ja"
// MsgYesNo under a question mark: a question that offers a way on and warns of nothing.
bool MsgAskYesNo(const QString &text);

// The small modal dialogs. An empty caption gives the application caption.
// Confirmation by typing "JA" (trimmed, any case); false when cancelled.
bool MsgConfirm(const QString &text, const QString &caption = QString());
// Confirmation by ticking a box (empty checkText: "Aktion ausführen"); true only for OK
// with the box ticked.
bool MsgConfirmCheck(const QString &text, const QString &checkText = QString(),
                     const QString &caption = QString());
// Up to four buttons "caption;value;width;kind|..." (see varButtons); unless noCancel an
// "Abbruch" button is added. Returns the pressed button's value, "" for "Abbruch"/close.
QString MsgVar(const QString &text, const QString &caption, const QString &buttons, bool noCancel = false);
// One line of text: the default is trimmed, maxLength <= 0 allows 255 characters;
// cancel gives "". With a checkLabel the dialog adds a check box and the result is "J"
// (ticked) or "N", the separator ";" and the entry; cancel still gives "".
QString showInputBox(const QString &label, const QString &caption = QString(),
                     const QString &defaultText = QString(), int maxLength = 0,
                     const QString &checkLabel = QString());
// showInputBox without the check box.
QString inputbox(const QString &label, const QString &caption = QString(),
                 const QString &defaultText = QString(), int maxLength = 0);
// File-open dialog in startPath (empty: the active client's data folder) offering the
// comma-separated extensions ("XLS,XLSX"; empty: any file). Returns the chosen file when
// it exists, else "". The working folder is the same afterwards.
QString getFileExt(const QString &startPath, const QString &extList, const QString &caption = QString());

// A "_key" message text through utilHooks().messageTextResolver; any other text as it is.
QString EvalMsgText(const QString &text);

} // namespace kita
