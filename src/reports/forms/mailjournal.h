#pragma once

#include "ui/forms/xform.h"

class QTextBrowser;

namespace kita {

class FormFactory;
class xbutton;
class xgrid;
class xtextbox;

// The journal of the e-mails the active client sent (MAILSENT), newest first: when,
// to whom, the subject and the attachment, and below the text of the chosen mail.
// "Suche" keeps the mails whose recipient or subject contains the text.
class sysdsfmailsent : public xform
{
    Q_OBJECT
public:
    sysdsfmailsent();

    void refresh();

    xtextbox *txtSuche;
    xbutton *cmdRefresh;
    xgrid *grdMails;
    QTextBrowser *txtMail;
    xbutton *cmdClose;

private:
    void showMail(int row);
    QList<QString> m_texts;
};

void registerMailJournalForms(FormFactory &factory);

} // namespace kita
