#pragma once

#include "ui/forms/xform.h"

class QPlainTextEdit;

namespace kita {

class xbutton;

// The memo edit dialog: any long text of the program shown or edited in a window of
// its own. The edit box works on the caller's text directly; the result says whether
// the user changed it and pressed OK, so a caller takes the text back only then.
class sysfrmmemoedit : public xform
{
    Q_OBJECT

public:
    sysfrmmemoedit(const QString &caption, QString &text);

    // Opens the dialog modally; true when the text was changed and confirmed.
    static bool edit(const QString &caption, QString &text);

    // "Drucken": the text under a title the user gives, in the preview.
    void print();

    QPlainTextEdit *edtMemo;
    xbutton *cmdPrint;
    xbutton *cmdOK;
    xbutton *cmdCancel;

private:
    QString &m_text;
    bool m_changed = false;
};

} // namespace kita
