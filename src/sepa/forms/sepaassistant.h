#pragma once

#include "ui/forms/xform.h"

class QComboBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace kita {

class xbutton;
class xcheckbox;
class xcombobox;
class xdatetextbox;
class xtextbox;

// The frame the two SEPA file assistants share: the step line and title over the
// pages, the last page with the confirmation, send and cover-sheet buttons of the
// central mode, the row of buttons, moving between pages and leaving.
class sepaassistant : public xform
{
public:
    int page() const;
    // Shows page n (1 when out of range) with what it needs done first.
    virtual void openpage(int n) = 0;

protected:
    sepaassistant(const QString &name, const QString &caption);

    // A page of the stack with a bold heading (none when empty); pages 1 to 3 come
    // before finishframe.
    QWidget *newPage(const QString &heading);
    // The first page: house bank, payment kind and due date, the banks filled in.
    void addduepage();
    // The output folder and execution date on page w; the folder button asks with the
    // caption given.
    void addoutputchoice(QWidget *w, const QString &folderCaption);
    // Adds the last page and the button row ("&Optionen" first when asked for).
    void finishframe(bool withOptions);
    // Puts page n in front with its step and title; the finishing button reads
    // "&Beenden" on the last page.
    void showpage(int n, const QString &title);
    // The checks on leaving the current page; false keeps it.
    virtual bool closepage() = 0;
    void next();
    // A local run needs an existing output folder; false after the message.
    static bool checkoutputfolder(bool central, const QString &path);
    // The result of a central run: the file lines and the confirmation, send and
    // cover-sheet buttons; the files wait to be sent from then on.
    void showcentralresult(bool several);
    // Sends the run's files to the computing centre; true when sent.
    virtual bool sendfiles() = 0;
    // Prints the run's cover sheets again; true when printed.
    virtual bool printcoversheets() = 0;
    // Closes the assistant, after asking while files wait to be sent.
    void cancel();

    bool ldtatosend = false;

    QVBoxLayout *lay;
    QLabel *lblSchritt, *lblTitel;
    QStackedWidget *pages;
    QComboBox *cboBank = nullptr;
    QLabel *lblZahlart = nullptr;
    xcombobox *cboZahlart = nullptr;
    xdatetextbox *txtFaellig = nullptr;
    QLabel *lblAusgabe = nullptr;
    xtextbox *txtPfad = nullptr;
    xbutton *cmdPfad = nullptr;
    xdatetextbox *txtAusfuehrung = nullptr;
    QLabel *lblStatus = nullptr, *lblDatei = nullptr, *lblInfo = nullptr;
    QWidget *cntBestaetigt = nullptr;
    xcheckbox *chkBestaetigt = nullptr;
    xbutton *cmdSenden = nullptr, *cmdBegleitzettel = nullptr;
    xbutton *cmdOptionen = nullptr, *cmdZurueck = nullptr, *cmdWeiter = nullptr, *cmdFertig = nullptr,
            *cmdAbbrechen = nullptr;

private:
    void senden();
    void reprintbegleitzettel();
};

} // namespace kita
