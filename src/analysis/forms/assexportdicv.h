#pragma once

#include "ui/forms/assistant.h"

#include <memory>

class QLabel;
class QRadioButton;
class QTextBrowser;
class QVBoxLayout;

namespace kita {

class boexportbfb;
class FormFactory;
class xbutton;
class xmoneytextbox;
class xselectpathtextbox;
class xspinner;

// The assistant of the association export ("Datenexport für DiCV-Fennbrück"): the Didi year
// and its base values, the information protocol of the data found, the export folder, the
// export file with its PDF protocol, the printed protocol, and where the two files lie.
class assexportdicvfennbrueck : public xassistant
{
public:
    assexportdicvfennbrueck();
    ~assexportdicvfennbrueck() override;

    bool Init(bool skipAfterInit = false) override;
    void finish() override;

    std::unique_ptr<boexportbfb> boExpFB;

    xspinner *spnJahr = nullptr;
    QLabel *lblFolgejahr = nullptr;
    xmoneytextbox *txtBasiswert = nullptr, *txtFolgeBasiswert = nullptr;
    QTextBrowser *htmProtokoll = nullptr;
    xselectpathtextbox *txtExportPfad = nullptr;
    QLabel *lblAusgabe1 = nullptr, *lblAusgabe2 = nullptr, *lblErgebnis = nullptr, *lblOrdner = nullptr,
           *lblDateien = nullptr, *lblMail = nullptr;
    QRadioButton *optDrucker = nullptr, *optVorschau = nullptr;
    xbutton *cmdPrintList = nullptr;

    // Both base values of a year, replacing what was typed.
    void getbasiswerte(int year);

protected:
    void closeEvent(QCloseEvent *e) override;
    void pageshown(int id) override;

private:
    bool m_closing = false;
    void buildjahr(QWidget *w, QVBoxLayout *v);
    void buildprotokoll(QWidget *w, QVBoxLayout *v);
    void buildverzeichnis(QWidget *w, QVBoxLayout *v);
    void buildexport(QWidget *w, QVBoxLayout *v);
    void builddrucken(QWidget *w, QVBoxLayout *v);
    void buildende(QWidget *w, QVBoxLayout *v);
    bool leavejahr();
    bool leaveverzeichnis();
    void enterprotokoll();
    void exportdaten();
    void finishexport();
    void printlist();
};

void registerVerbandExportForms(FormFactory &factory);

} // namespace kita
