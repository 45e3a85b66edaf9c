#pragma once

#include "ui/forms/assistant.h"

#include <memory>

class QLabel;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;

namespace kita {

class boextkibigexport;
class boManProvider;
class FormFactory;
class xbutton;
class xcheckbox;
class xcombobox;
class xlogindicator;
class xselectpathtextbox;
class xtextbox;

// The export assistant for the state portal ("Datenexport für KiBiG.web"): year, import
// key and transfer period, the determination with its log, the folder and the output
// options, the file, and where it lies.
class asskibigwebexport : public xassistant
{
public:
    asskibigwebexport();
    ~asskibigwebexport() override;

    bool Init(bool skipAfterInit = false) override;

    int step() const { return page(); }
    // Back goes no further once the file is written.
    void back() override;
    void finish() override;
    // Keeps whether the transfer runs to the end of the year, for the next export.
    void rememberperiod();

    std::unique_ptr<boextkibigexport> boEndAbr;
    // The clients of the group that the run over all facilities visits.
    std::unique_ptr<boManProvider> oMP;
    bool lbatchunion = false;
    bool lindividuell = false;

    QLabel *lblEndMonat, *lblOrdner, *lblDateien, *lblLink, *lblAusgabe;
    xcombobox *cboDivaJahr, *cboBegMonat, *cboEndMonat;
    xcheckbox *chkBisJahresende;
    QToolButton *cmdIndividuell;
    xtextbox *txtUserKey, *txtEinrNummer;
    QTextBrowser *txtExportInfo, *htmProtokoll;
    xlogindicator *lgiExporte;
    xselectpathtextbox *txtExportPfad;
    xcheckbox *chkKeineKindNamen, *chkKeinePersonalNamen, *chkSchliesszeiten, *chkMandantengruppe;
    xbutton *cmdDrucken;

    void fillkitajahre();
    void fillendmonate();
    void setindividuell(bool ask);
    QString showlastexportinfo() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void pageshown(int n) override;

private:
    bool m_closing = false;
    void buildgeneral(QWidget *w, QVBoxLayout *v);
    void buildprotocol(QWidget *w, QVBoxLayout *v);
    void buildoptions(QWidget *w, QVBoxLayout *v);
    void buildoutput(QWidget *w, QVBoxLayout *v);
    void buildresult(QWidget *w, QVBoxLayout *v);
    bool validateabrechnungsvorgaben();
    void enterprotokoll();
    void enterausgabeoptionen();
    bool validateausgabeoptionen();
    void export_();
    void showexportergebnis();
    void print();
};

void registerFundingForms(FormFactory &factory);

} // namespace kita
