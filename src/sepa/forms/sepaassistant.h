#pragma once

#include "ui/forms/assistant.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace kita {

class xbutton;
class xcheckbox;
class xcombobox;
class xdatetextbox;
class xtextbox;

// What the two SEPA file assistants share over the assistant frame: the choice of the
// due payments on the first page, the output folder and execution date, the last page
// with the confirmation, send and cover-sheet buttons of the central mode, the row of
// buttons, and leaving while files wait to be sent. Their pages are numbered 1 to 4.
class sepaassistant : public xassistant
{
protected:
    sepaassistant(const QString &name, const QString &caption);

    // The first page: house bank, payment kind and due date, the banks filled in.
    void builddue(QWidget *page, QVBoxLayout *layout);
    // A page with its heading, the output folder and the execution date; the folder
    // button asks with the caption given.
    void buildoutput(QWidget *page, QVBoxLayout *layout, const QString &heading,
                     const QString &folderCaption);
    // The last page.
    void buildresult(QWidget *page, QVBoxLayout *layout);
    // Adds the button row ("&Optionen" first when asked for) below the pages.
    void finishframe(bool withOptions);
    // The finishing button reads "&Beenden" on the last page.
    void pageshown(int id) override;
    // A local run needs an existing output folder; false after the message.
    static bool checkoutputfolder(bool central, const QString &path);
    // The result of a central run: the file lines and the confirmation, send and
    // cover-sheet buttons; the files wait to be sent from then on.
    void showcentralresult(bool several);
    // The last page's heading "Dateiausgabe abgeschlossen" stands only over a run that wrote
    // its file: a run that wrote none says so below without it.
    void showresultheading(bool written);
    // Sends the run's files to the computing centre; true when sent.
    virtual bool sendfiles() = 0;
    // Prints the run's cover sheets again; true when printed.
    virtual bool printcoversheets() = 0;
    // Closes the assistant, after asking while files wait to be sent.
    void cancel();

    bool ldtatosend = false;

    QComboBox *cboBank = nullptr;
    QLabel *lblZahlart = nullptr;
    xcombobox *cboZahlart = nullptr;
    xdatetextbox *txtFaellig = nullptr;
    QLabel *lblAusgabe = nullptr;
    xtextbox *txtPfad = nullptr;
    xbutton *cmdPfad = nullptr;
    xdatetextbox *txtAusfuehrung = nullptr;
    QLabel *lblStatus = nullptr, *lblDatei = nullptr, *lblInfo = nullptr;
    QLabel *lblAbgeschlossen = nullptr;
    QWidget *cntBestaetigt = nullptr;
    xcheckbox *chkBestaetigt = nullptr;
    xbutton *cmdSenden = nullptr, *cmdBegleitzettel = nullptr;
    xbutton *cmdOptionen = nullptr;

private:
    void senden();
    void reprintbegleitzettel();
};

} // namespace kita
