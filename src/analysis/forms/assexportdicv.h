#pragma once

#include "analysis/forms/exportassistant.h"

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
class assexportdicvfennbrueck : public xexportassistant
{
public:
    assexportdicvfennbrueck();
    ~assexportdicvfennbrueck() override;

    bool Init(bool skipAfterInit = false) override;

    std::unique_ptr<boexportbfb> boExpFB;

    xspinner *spnJahr = nullptr;
    QLabel *lblFolgejahr = nullptr;
    xmoneytextbox *txtBasiswert = nullptr, *txtFolgeBasiswert = nullptr;
    QLabel *lblAusgabe1 = nullptr, *lblAusgabe2 = nullptr, *lblErgebnis = nullptr, *lblOrdner = nullptr,
           *lblDateien = nullptr, *lblMail = nullptr;

    // Both base values of a year, replacing what was typed.
    void getbasiswerte(int year);

protected:
    void pageshown(int id) override;
    void printlist() override;

private:
    void buildjahr(QWidget *w, QVBoxLayout *v);
    void buildverzeichnis(QWidget *w, QVBoxLayout *v);
    void buildexport(QWidget *w, QVBoxLayout *v);
    void builddrucken(QWidget *w, QVBoxLayout *v);
    void buildende(QWidget *w, QVBoxLayout *v);
    bool leavejahr();
    bool leaveverzeichnis();
    void enterprotokoll();
    void exportdaten();
    void finishexport();
};

void registerVerbandExportForms(FormFactory &factory);

} // namespace kita
