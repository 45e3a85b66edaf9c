#pragma once

#include "funding/mffdaten.h"
#include "ui/forms/assistant.h"
#include "ui/forms/xform.h"

#include <memory>

class QGroupBox;
class QLabel;
class QTextBrowser;
class QVBoxLayout;

namespace kita {

class FormFactory;
class bomffabrechnung;
class xbutton;
class xcbohausbanken;
class xcombobox;
class xdatetextbox;
class xoptiongroup;
class xselectpathtextbox;
class xspinner;
class xtextbox;
class xctgrid;
class xmoneytextbox;
class xselectyearmonth;
class xvaluecombobox;

// The city funding formula's amounts of one fee rate ("Beiträge für Münchner
// Förderformel erfassen"): one line per income category of the definition "cbo_mff",
// one column per care-hour band. The table only shows the stored amounts: its cells
// cannot be edited, since nothing could keep an edit.
class frmeditmffbeitragsart : public xform
{
public:
    explicit frmeditmffbeitragsart(qint64 nBbNr = 0, qint64 nBartNr = 0);

    bool Init(bool skipAfterInit = false) override;

    qint64 nbbnr = 0;
    qint64 nbartnr = 0;
    QLabel *lblInfo;
    xctgrid *ctgAbr;

    // False when a line's amounts could not be read (the reader has told it).
    bool fillbartgrid();
    bool addbetragzeile(const QString &cBez, const QString &cTyp);
    // The table as a spreadsheet in the configured spreadsheet program.
    bool exporttocalc();
};

// A child's month data under the city funding formula ("MFF-Monatsdaten"): area,
// booking-time category, income band, sibling and special reductions and the month's
// amounts, kept per child and month in KINDMFF. Opened with a fee voucher's number, or
// with the child's number and a month text ("Oktober 2021").
class frmEditMFFMonatsdaten : public xform
{
public:
    // key: with a month text the child's number, without one the voucher's.
    explicit frmEditMFFMonatsdaten(qint64 key = 0, const QString &cZeitraum = QString());

    bool Init(bool skipAfterInit = false) override;

    qint64 nkindnr = 0;
    xselectyearmonth *cboMonat;
    xvaluecombobox *cboBereich, *cboEinkKat, *cboGeschwErm, *cboErmGrund;
    xcombobox *cboBuZeitKat_zk;
    xmoneytextbox *txtBesGeb, *txtBesGebErm, *txtDifferenz, *txtVerpflGeb;
    xbutton *cmdOK, *cmdCancel;

    // Shows the stored row of the month chosen, or the presets when there is none.
    void showmonat();
    // Stores the fields for the child and month; false (after a message) when that failed.
    bool savemonat();

private:
    qint64 m_bgnr = 0;
    QString m_zeitraum;
    bool m_loading = false;
    // The month as shown, read when it was shown: a save stores what the user changed
    // against it.
    boKindMFF m_km;
    bool m_stored = false;
    // What the fields showed for a month shown as new, each as the save stores it: a field
    // still so was left alone here.
    QList<std::pair<QString, Value>> m_shown;
    QList<std::pair<QString, Value>> fieldValues() const;
    void showfields(bool stored);
    void showdifferenz();
    void uebernehmen();
};

// The assistant of the application for difference funding under the city's funding
// formula ("MFF - Differenzförderungsantrag"): the application's details, the protocol
// of the data found, the folder, and the workbook written there.
class assmffantrag : public xassistant
{
public:
    assmffantrag();
    ~assmffantrag() override;

    bool Init(bool skipAfterInit = false) override;

    std::unique_ptr<bomffabrechnung> boZSAbr;

    QLabel *lblAusgabe, *lblOrdner, *lblDateien;
    xtextbox *txtDivaJahr;
    xdatetextbox *txtStichtag, *txtAntragDatum;
    xspinner *spnAbrMonate;
    xcbohausbanken *cboBank;
    xoptiongroup *ogrAntragsart;
    QTextBrowser *htmProtokoll;
    xselectpathtextbox *txtExportPfad;
    xbutton *cmdProtokoll, *cmdDrucken;

    void setfoerderjahr(int nJahr);
    bool validateantragsvorgaben();
    bool export_();
    void back() override;
    void finish() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    void pageshown(int n) override;

private:
    bool m_closing = false;
    bool checkstichtag();
    void enterprotokoll();
    void buildgeneral(QVBoxLayout *v, QGroupBox *box);
    void buildprotocol(QVBoxLayout *v, QGroupBox *box);
    void buildfolder(QVBoxLayout *v, QGroupBox *box);
    void buildoutput(QVBoxLayout *v, QGroupBox *box);
    void buildresult(QVBoxLayout *v, QGroupBox *box);
};

void registerMffForms(FormFactory &factory);

} // namespace kita
