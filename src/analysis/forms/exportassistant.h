#pragma once

#include "app/settings.h"
#include "ui/forms/assistant.h"

class QCloseEvent;
class QRadioButton;
class QTextBrowser;
class QVBoxLayout;

namespace kita {

class xbutton;
class xselectpathtextbox;

// What the analyses' export assistants (the association export, the yearly statistics)
// share: the button row with the protocol print, the page of the information protocol, the
// page of the output folder, the choice of printer or preview for the control protocol, the
// page buttons and the question before the assistant is left.
class xexportassistant : public xassistant
{
public:
    // leaveQuestion: asked when the window is closed before the run has ended.
    xexportassistant(const QString &name, const QString &caption, const QString &leaveQuestion);

    void finish() override;

    QTextBrowser *htmProtokoll = nullptr;
    xselectpathtextbox *txtExportPfad = nullptr;
    QRadioButton *optDrucker = nullptr, *optVorschau = nullptr;
    xbutton *cmdPrintList = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    // The print of the protocol in hand ("Fehlerprotokoll drucken" and the like).
    virtual void printlist() = 0;
    // The buttons: the protocol print (hidden until a page shows it), back, next, and cancel,
    // which leaves without the question.
    void addexportbuttons();
    void buildprotokoll(QWidget *w, QVBoxLayout *v);
    // The folder page: hint above the folder box, remembered under iniKey of the user's ini.
    void buildfolder(QWidget *w, QVBoxLayout *v, const QString &hint, const SettingDef &folder,
                     const QString &caption);
    // Printer or preview for the control protocol, and the hint to go on below them.
    void addprintchoice(QWidget *w, QVBoxLayout *v, const QString &goOn);
    // The page buttons: no way back on the first page; on printPage neither back nor cancel;
    // on lastPage "Beenden", back, and the protocol print under printCaption.
    void showpagebuttons(int id, int printPage, int lastPage, const QString &printCaption);

private:
    QString m_leaveQuestion;
    bool m_closing = false;
};

} // namespace kita
