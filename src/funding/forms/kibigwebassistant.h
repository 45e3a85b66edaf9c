#pragma once

#include "ui/forms/xform.h"

#include <memory>

class QLabel;
class QStackedWidget;
class QTextBrowser;
class QToolButton;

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
class asskibigwebexport : public xform
{
public:
    asskibigwebexport();
    ~asskibigwebexport() override;

    bool Init(bool skipAfterInit = false) override;

    int step() const { return m_step; }
    void next();
    void back();

    std::unique_ptr<boextkibigexport> boEndAbr;
    // The clients of the group that the run over all facilities visits.
    std::unique_ptr<boManProvider> oMP;
    bool lbatchunion = false;
    bool lindividuell = false;

    QLabel *lblSchritt, *lblTitel, *lblEndMonat, *lblOrdner, *lblDateien, *lblLink, *lblAusgabe;
    QStackedWidget *pages;
    xcombobox *cboDivaJahr, *cboBegMonat, *cboEndMonat;
    xcheckbox *chkBisJahresende;
    QToolButton *cmdIndividuell;
    xtextbox *txtUserKey, *txtEinrNummer;
    QTextBrowser *txtExportInfo, *htmProtokoll;
    xlogindicator *lgiExporte;
    xselectpathtextbox *txtExportPfad;
    xcheckbox *chkKeineKindNamen, *chkKeinePersonalNamen, *chkSchliesszeiten, *chkMandantengruppe;
    xbutton *cmdZurueck, *cmdWeiter, *cmdAbbrechen, *cmdDrucken;

    void fillkitajahre();
    void fillendmonate();
    void setindividuell(bool ask);
    QString showlastexportinfo() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_step = 1;
    bool m_closing = false;
    void showstep(int n);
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
