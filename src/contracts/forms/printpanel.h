#pragma once

#include "contracts/printrun.h"
#include "contracts/printsettings.h"
#include "contracts/vertragsbausteine.h"
#include "ui/forms/controls.h"
#include "ui/forms/datepicker.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace kita {

class bovertragsdruck;
class xform;

// A button that also answers the right mouse button (print with printer choice, preview
// from the built-in texts, the exports).
class xrightbutton : public xbutton
{
    Q_OBJECT
public:
    using xbutton::xbutton;
Q_SIGNALS:
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// The contract print panel: the user chooses the parts and annexes of the education and
// care contract of one child or of a list of children, or instead a fee notice, a cover
// letter or a termination, with the dates and the output, and prints them through the
// print run it owns for its whole life. The dialogs for one child and for a list host it,
// and so does the last step of the intake assistant.
class emvertragsdruck : public xinputcontainer
{
    Q_OBJECT
public:
    // The block table is read from the running program unless a setup is given.
    explicit emvertragsdruck(QWidget *parent = nullptr,
                             std::optional<bovertragsbausteine::Setup> setup = std::nullopt);
    ~emvertragsdruck() override;

    // Creates the run and sets the panel up; expand: the host asks for the extended
    // annex area.
    void Init(bool expand);
    // One child for single printing ("BE": nIdNr is a booking, "KB" a fee agreement,
    // "NEW-BE" the intake assistant's new booking).
    void beginnedit(qint64 nKindNr, const QString &cMode = QString(), qint64 nIdNr = 0);
    // The children of a list for list printing.
    void batchedit(const QList<ContractPrintJob::Child> &children);
    // The one entry of all print buttons: cMode "", "PRINTER" or "Design".
    void print(bool lPreview, const QString &cMode = QString());

    // Options, defaults and the annex selection.
    void setprintoptions();
    void saveprintoptions();
    void passprintoptions();
    void setdefaultsettings();
    void getdefaultsettings();
    QString getprintsect() const;
    void setanlagen();
    void setextendedanlagen();
    void passanlagen();
    void enableanlagen(bool lOn);
    void setselected(bool lOn);
    void setselectedextended(bool lOn);
    void activatevertragsformatelist();
    void activatebescheidformatelist();
    void setsepaoptions();
    void setbetreuungsgeld();
    void expand(bool lExpand);
    void togglepdfmode();
    void selectexportpath();
    void editmailtemplate();
    // The reference date's rule: the holiday booking annex only from 2018.
    void validatestichtag();
    // "Vertrag ab" changed: the contract date is today, the reference date the new start.
    void validatevertragab();
    // The three other document kinds (the fee notice, the cover letter, the termination).
    void setkindofdocument(QCheckBox *box, bool on);
    // "Designer starten" with the right mouse button: the blocks into the templates folder.
    void exportbausteine();

    bovertragsdruck *run() const { return boVertragsDruck.get(); }
    // The annex box of a block row; nullptr for rows without one.
    xcheckbox *anlagebox(int row) const { return m_anlagen.value(row); }
    // The last action's result (tests, the host's summary).
    const ContractPrintResult &lastresult() const { return m_last; }

    // State.
    QString cmode;
    qint64 nidnr = 0;
    bool lbatchprint = false;
    int nkindercount = 0;
    bool lbescheiddruck = false, lanschreiben = false, lkuendigung = false;
    QString cprintmode;
    bool lshowprinterdialog = false;
    QString cvertragsformat, cbescheidformat;
    QDate dbescheiddatum;
    bool lextendedoptions = false;
    // The host gave the print button an access key, which a new caption keeps.
    bool laccesskeys = false;
    bool lexpanded = false;
    int nmaxanlagen = bovertragsbausteine::nmaxvb;
    int nextvon = bovertragsbausteine::nextvon;
    int nextbis = bovertragsbausteine::nextbis;
    // The list's children (the cursor of the list dialog), in the list's order.
    QList<ContractPrintJob::Child> curkinr;
    // The children the user marked in the list, when the list tells: a termination goes
    // only to them.
    std::optional<QList<qint64>> omarked;

    // Controls.
    QLabel *Xinputheader3 = nullptr;
    xclicklabel *lblHinweis = nullptr;
    xcheckbox *chbVertragDrucken = nullptr, *chbVerlaengerungsvertrag = nullptr,
              *chbBeitragsBescheid = nullptr, *chbAnschreiben = nullptr, *chbKuendigung = nullptr;
    xcombobox *cboVertragsFormate = nullptr, *cboBescheidFormate = nullptr, *cboBezirk = nullptr;
    QLabel *Xlabel1 = nullptr, *Xlabel2 = nullptr;
    QCheckBox *chkAll = nullptr, *chbAllExtended = nullptr;
    QFrame *fraExtended = nullptr;
    xcheckbox *chbBuchungDrucken = nullptr, *chbBeitragDrucken = nullptr, *chbSEPAMandat = nullptr,
              *chbMitteilungBetreuungsgeld = nullptr, *chbFerienbuchung = nullptr,
              *chbDokumentationMigration = nullptr;
    // The output area cOpt.
    QFrame *cOpt = nullptr;
    xclicklabel *Xlabel6 = nullptr;
    xdatetextbox *txtVertragsDatum = nullptr, *txtVertragAb = nullptr, *txtStichtag = nullptr,
                 *txtUnterzDatum = nullptr;
    QLabel *lblAnlageDatum = nullptr;
    xcheckbox *chbSetNewVertragsDatum = nullptr;
    xtextbox *txtExemplare = nullptr;
    xcheckbox *chbSendPerMail = nullptr, *chbAddToArchive = nullptr, *chbCreatePDFFiles = nullptr,
              *chbSeperatePrintJobs = nullptr, *chbLeerseiten = nullptr;
    xbutton *cmdEditMailTemplate = nullptr, *cmdSelectExportPath = nullptr;
    xrightbutton *cmdPrint = nullptr, *cmdPreview = nullptr, *cmdDesigner = nullptr,
                 *cmdVertragAnpassen = nullptr;
    xbutton *cmdExport = nullptr, *cmdSaveAuswahl = nullptr;
    // The row of the print buttons, where a dialog puts its "Schließen".
    QHBoxLayout *buttonRow = nullptr;

private:
    void build();
    xcheckbox *addAnlage(QGridLayout *grid, int gridRow, int col, const QString &name, int row,
                         const QString &caption);
    void labelanlage(xcheckbox *box, int row, bool extended);
    bool adminfunctions() const;
    ContractPrintJob job() const;
    void runjob(ContractPrintJob j, ContractPrintJob::Kind kind, const QString &format);
    void printvertrag();
    void printbescheid();
    void printanschreiben();
    void printkuendigung();
    void openprintjob(bool lPreview, const QString &cMode);
    void closeprintjob();
    bool listchildren(const QString &message) const;
    // The row of a choice the panel keeps per document kind, for the kind shown.
    SettingDef kindrow(const SettingDef &row) const;
    void vertraganpassen();
    void editdokumente();
    // The administrator's ways: the band table, the region version of the session.
    void showbandtable();
    void selectregion();

    std::optional<bovertragsbausteine::Setup> m_setup;
    std::unique_ptr<bovertragsdruck> boVertragsDruck;
    QMap<int, xcheckbox *> m_anlagen;
    // The job the open action collects.
    ContractPrintJob m_job;
    ContractPrintResult m_last;
};

} // namespace kita
