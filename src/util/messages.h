#pragma once

#include <QString>

#include <functional>

namespace kita {

// The program's message boxes. Title: the application caption (" - Fehler" added for
// errors). A text starting with "_" is a message key resolved through the message-text
// resolver before it is shown. In silent runs the boxes write to the silent log; the
// questions are still asked where a window exists (the silent prompter answers with
// the default button).
bool MsgOk(const QString &text);   // warning icon; always false
bool MsgInfo(const QString &text); // information icon; always false
bool MsgErr(const QString &text);  // error icon; always false
bool MsgYesNo(const QString &text); // "Ja" is the default; true for "Ja"
bool MsgNoYes(const QString &text); // "Nein" is the default; true for "Ja"

// Resolves "_key" message texts (and the expressions embedded in them). Until the
// definitions store installs one, a text is shown as it is.
using MessageTextResolver = std::function<QString(const QString &)>;
void setMessageTextResolver(MessageTextResolver resolver);
QString EvalMsgText(const QString &text);

} // namespace kita
