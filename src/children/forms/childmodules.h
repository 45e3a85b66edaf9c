#pragma once

#include "children/childbos.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "kitayear/kindbelegungen.h"
#include "kitayear/weektimes.h"
#include "ui/editmodul.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectors.h"

#include <QDate>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QTableWidget;

namespace kita {

class FormBuilder;
class FormFactory;
class emimpfung;
class xbanktextbox;
class xedittextbs;
class xeditmodulframe;
class xitemseditbox;
class xtxtteltyp;
class xlookupcombobox;
class xuniversalcombobox;
class xvarcombobox;

// The week-times panel: a row per weekday with the begin and end of two periods,
// the hours per day, and the buttons for templates and copying Monday. Its model
// is the week-times object of the booking engine; the boxes hold no times of their own.
class emweektimes : public xinputcontainer
{
    Q_OBJECT
public:
    emweektimes(QWidget *parent, bool showHours);
    boWeekTimes bowt;
    int nmintime = 600;
    int nmaxtime = 2000;
    // The active weekdays; below 6 the option decides. An owner that needs Saturday
    // whatever the option says sets 6 and calls Init again.
    int nweekdays = 0;
    void Init();

    void settimes(const QString &text);
    QString gettimes() const { return bowt.timestostr(); }
    void calc();
    bool validtimes() const { return bowt.isvalid(); }
    // The check of one box against the window and the box before it.
    bool validatetime(const QString &time, const QString &previous);
    void setenabled(bool on);
    void settemplate(const QString &name);
    void newtemplate();
    void choosetemplate();
    void fillrestofweek();

    std::function<void(int minutes)> aftercalc;
    std::function<void()> onchanged;                 // the owner's record counts as changed
    std::function<void(const QString &)> ontemplate; // before a template's times are loaded

private:
    void refresh();
    xtimetextbox *m_box[8][5] = {};
    xtextbox *m_hours[8] = {};
    QLabel *m_days[8] = {};
    bool m_showhours = false;
    bool m_loading = false;
};

// The weighting block of a booking, bound to the booking record; it enables and
// shows its boxes by the child's age at the booking's begin and by the flags.
class emgewichtung : public xinputcontainer
{
    Q_OBJECT
public:
    emgewichtung(QWidget *parent, std::function<Record *()> record, std::function<QDate()> birth);
    void togglegewichtung();
    bool validausnahmeu3() const;
    void setschulkind();
    std::function<void()> afterrefresh;
    std::function<void()> onchanged; // the owner's record counts as changed
    // The school form with the selected school, or a new one; a school saved there
    // becomes the selection.
    void editschule();
    xbutton *cmdEditSchule;
    xcheckbox *chbKrippenk, *chbUnterdrei, *chbSchulk, *chbVorschulKind, *chbVorschule, *chbVorkurs,
        *chbBehindert, *chbFBezirk, *chbMigration;
    xbutton *cmdFixUnter3;
    xtextbox *txtKlasse;
    xcombobox *cboEinschul, *cboSchule_su;
    QWidget *rowSchule, *rowKlasse, *rowEinschul;

    // The schools by name, read again.
    void fillschulen();

private:
    Record &rec() const { return *m_record(); }
    bool mayedit() const;
    bool flag(const char *f) const;
    void setflag(const char *f, bool on);
    std::function<Record *()> m_record;
    std::function<QDate()> m_birth;
};

// The edit module of one booking of a child.
class embuchung : public xeditmodul
{
public:
    embuchung();
    void build(xeditmodulframe *frame);

    QDate dkindaufnahme, dkindaustritt, dkindgebdatum;
    qint64 nkindgemnr = 0;
    boextkindbelegung *bokb = nullptr;
    bobuchungsfaktoren boBF;
    bokindbelegungen boKBN;
    int nzeitkat = 0, ngewkat = 0, ngewalter = 0;
    bool lfoerderfaehig = false;
    QDate dreferenzdatum;
    int nkitajahr = 0;
    int nviewjahr = 0;
    QString cviewmode = QStringLiteral("K");
    QString cportal; // the portal connector's name

    emweektimes *emWT = nullptr;
    emgewichtung *ctGew = nullptr;
    xcombobox *cboBuchungsart = nullptr, *cboBuZeitKat_zk = nullptr, *cboBuchungsTageArt = nullptr;
    cboselectmanbereich *cboBereich = nullptr;
    xdatetextbox *txtBelVon = nullptr, *txtBelBis = nullptr;
    xoptiongroup *ogrZKManu = nullptr;
    QLabel *lblGesTime = nullptr, *lblAverageTime = nullptr, *lblFoerderText = nullptr,
           *lblFoerderStatus = nullptr, *lblKeinEBZuschuss = nullptr, *lblBuTageJahr = nullptr;
    QWidget *ctBuTage = nullptr, *ctPAnteil = nullptr;
    xspinner *txtBuTage = nullptr;
    xbutton *cmdSonderfall = nullptr;
    xcombobox *cboGemeinde_ge = nullptr;
    xbutton *cmdEditGemeinde = nullptr;

    // The lists read from the client's lookups, read again for each booking shown.
    void refreshlists();
    // The municipality form with the chosen municipality, or a new one; true when
    // another municipality was chosen there and became the booking's.
    bool editgemeinde();
    void setreferenzdatum();
    void loadbuchungsdaten(bool reload);
    void setgewkat();
    void setgewichtung();
    bool isfoerderung() const;
    void showfoerderstatus();
    void setzeitkat();
    void setzeitkatmodus(bool manual);
    void setbutagemodus(const QString &mode);
    void setbutage();
    void togglebuchungsart(const QString &art);
    bool validatebuchungvonbis(const QDate &von, const QDate &bis, bool finalTest);
    bool validatebuchungszeitraum(const QDate &von, const QDate &bis);

    // The special-case dialog: include the booking in the funding anyway, or leave
    // it out anyway, and no parents' fee subsidy.
    void sonderfall();

protected:
    bool afterreaddataset() override;
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool aftersavedataset() override;
    bool confirmdelete() override;
    bool afterdeletedataset() override;

private:
    boextkindbelegung m_ownbokb;
    Record m_before;
    bool flag(const char *f) const;
};

// The booking calendar of one child for one year: months by days, each operating
// day showing the booking kind in force; clicks mark days with the active kind, the
// holiday boxes whole school holidays. Saved through the booking year.
class embuchungskalender : public QWidget
{
    Q_OBJECT
public:
    explicit embuchungskalender(QWidget *parent = nullptr);
    boextkindbelegung boKB;
    int njahr = 0;
    QString cmode = QStringLiteral("B");
    qint64 nkindnr = 0;
    QString ckindname;
    QString caktbuchungsart;

    // With lsetdefaultmode the mode follows the year: care years before the extended
    // holiday settlement, calendar years after it.
    void initbuchungsjahr(int year, const QString &mode, qint64 kindnr, const QString &name = QString(),
                          bool lsetdefaultmode = false);
    bool savekalender(const QString &prompt = QString());
    // The calendar shown, as a preview print of the report engine.
    void printkalender();
    void setactivebuchungsart(const QString &art);
    void setbuchungofday(int day, int row);
    void setferienbuchung(const QString &typ, bool set);
    std::function<void()> onchanged;

    QTableWidget *grid = nullptr;
    QListWidget *lstBuArten = nullptr;
    QLabel *lblBuArt = nullptr, *lblFerienInfo = nullptr, *lblCaption = nullptr;
    QWidget *cntFerien = nullptr;
    QList<xcheckbox *> ferienBoxes; // S, H, W, F, O, P, then "Alle Ferien"

private:
    void showkalender();
    void showkalendertag(int row, int day, int pos);
    void setferienbuchunginfo();
    void filllistbuchungsarten();
    bool m_refreshing = false;
};

// What the booking engine made of a child's bookings in one year, month by month:
// municipality, weighting, category, category of short-term and holiday bookings,
// funding; below it what the holiday and short-term bookings amount to. Read-only.
class embuchungsstatus : public QWidget
{
    Q_OBJECT
public:
    explicit embuchungsstatus(QWidget *parent = nullptr);
    boextkindbelegung boKB;
    int njahr = 0;
    QString cmode = QStringLiteral("B");
    qint64 nkindnr = 0;
    void initbuchungsjahr(int year, const QString &mode, qint64 kindnr);
    void showstatus();
    QString getgemeinde(qint64 gemnr);
    QTableWidget *grid = nullptr;
    QLabel *lblCaption = nullptr;
    QList<QLabel *> info;

private:
    qint64 ngemnr = 0;
    QString cgemeinde;
};

// The child's edit module (KIND) with its main page, details page (pick-up persons,
// siblings, health, the refund months of the pandemic) and the vaccination page.
class emkind : public xeditmodul
{
public:
    emkind();
    void build(xeditmodulframe *frame);
    bokind &kind() { return static_cast<bokind &>(*bo()); }
    bool validatekinddaten();
    void showcoronastatus();
    // The pick-up persons as shown; the box is editable only for a note alone.
    void toggleabholer();
    // Opens the pick-up persons' sub-editor with the record.
    void editabholer();
    // Raises the sibling count to the siblings named.
    void countgeschwister();
    // The page for the status: wish facilities, sub-status and required marks.
    void toggleaufnahmestatus(const QString &status);
    // The family doctor's, the specialist service's and the municipality's "..."
    // buttons: the edit form of the chosen entry, or a new one, and the list again.
    void editlookup(xuniversalcombobox *box, const QString &form, qint64 &number, bool onlyNew);
    // The child's name and address to the system clipboard.
    void copyadresse();
    QList<xcheckbox *> chkCorona;
    QWidget *ctCorona = nullptr;
    xcombobox *cboStatus = nullptr, *cboAufnStatus = nullptr;
    xtextbox *txtNamenstag = nullptr;
    xbutton *cmdPortal = nullptr, *cmdDorazede = nullptr;
    xedittextbs *txtAbholer = nullptr;
    xbutton *cmdAbholer = nullptr;
    xuniversalcombobox *cboArzt = nullptr, *cboFachdienst = nullptr, *cboGemeinde = nullptr;
    // The lists of the client's lookups, read again for a new child.
    QList<xuniversalcombobox *> lookups;
    xitemseditbox *txtMerkmale = nullptr, *txtSprache = nullptr;
    xtextbox *txtKindID = nullptr, *txtAltID = nullptr;
    QList<QWidget *> wishRows;
    QWidget *ctAufnahme = nullptr;
    xeditbox *edtWlNotiz = nullptr;
    // The ages beside the birth dates of the child and of its siblings.
    QList<QPair<xdatetextbox *, QLabel *>> ages;
    // The measles-protection panel of the page "PageImpfung".
    emimpfung *emImpfung = nullptr;
    bool lmittag = false;
    QString cportal;
    void toggledorazedestatus();
    bool dorazedemenu();
    void portalclick();

protected:
    bool afterinitdataset() override;
    bool afternewdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool aftersavedataset() override;

private:
    void buildkind(FormBuilder &b, xeditmodulframe *frame);
    void builddetails(FormBuilder &b, xeditmodulframe *frame);
    void buildstatus(FormBuilder &b, xeditmodulframe *frame);
    void buildaufnahme(FormBuilder &b, xeditmodulframe *frame);
    void showages();
    void markedited();
    Record m_before;
};

// The address part of a guardian.
class emadr : public xeditmodul
{
public:
    emadr();
    boadresse &adresse() { return static_cast<boadresse &>(*bo()); }
};

// A guardian of a child: the link (ERZBER) and the person's address (ADRESSEN),
// saved together.
class emerzber : public xeditmodul
{
public:
    emerzber();
    void build(xeditmodulframe *frame);
    // The child's address as caller values for a new guardian's address.
    QString cclipboard;
    xeditmodulframe *adrFrame = nullptr;
    emadr *emAdr = nullptr;
    xcheckbox *chkAlleinsorg = nullptr, *chkAlleinerz = nullptr;
    // Display only: the person pays one of the child's current fee agreements.
    QCheckBox *chbBeitrzahler = nullptr;
    xvarcombobox *cboAnrede = nullptr, *cboTitel = nullptr;
    xbutton *cmdCopy = nullptr, *cmdInfo = nullptr, *cmdDorazede = nullptr;
    xcheckbox *chkEhrenamtl = nullptr;
    xlookupcombobox *cboEhrenamt = nullptr;
    QLabel *lblGebDatumAlter = nullptr;
    // The two further phone numbers with their types (telnum, telbez).
    xtxtteltyp *txtTelTyp1 = nullptr, *txtTelTyp2 = nullptr;
    xtextbox *txtVarTel1 = nullptr, *txtVarTel2 = nullptr;
    xitemseditbox *txtKategorien = nullptr;
    xbanktextbox *cntBank = nullptr;
    xtextbox *txtKontoinh = nullptr;
    QLabel *lblKontoinh = nullptr;
    xcheckbox *chkKontoinh = nullptr;
    // The employer, shown with the employer option only.
    xuniversalcombobox *cboarbgeb_ar = nullptr;
    xbutton *cmdArbGeb = nullptr;
    QWidget *rowArbGeb = nullptr;
    void togglesorgerecht();
    // The account-holder box for a holder that differs from the person, else the
    // check box that opens it.
    void togglekontoinhaber(const QString &kontoinh);
    void setarbeitgeberoption();
    // The age in whole years beside the birth date, nothing below one year.
    void showalter(const QDate &gebdatum);
    // The employer form with the chosen employer, or a new one; the list is refilled.
    void editarbeitgeber();
    // While a new guardian's name is typed: the stored addresses of that name (and
    // first name) to pick from, so that one person is linked to several children.
    void findadresse(const QString &name, const QString &vorname);
    // The picked address takes the place of the new one.
    void afteradresschanged(qint64 adrnr);
    // The postal address as lines to the clipboard, empty lines left out.
    void copyadresse();
    void toggledorazedestatus();
    // The DORAZEDE actions on the person, after the address is saved; false when the
    // menu could not open.
    bool dorazedemenu();

protected:
    bool afterreaddataset() override;
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool writedataset() override;
};

// A child's group assignment or meal booking: a period that must not overlap
// another of the child's; overlaps are shown and resolved when saving.
class emzuordnung : public xeditmodul
{
public:
    explicit emzuordnung(bool gruppe);
    void build(xeditmodulframe *frame);
    const bool lgruppe;
    QDate dkindaufnahme, dkindaustritt;
    QString cgrutyp;
    xcombobox *cboRef = nullptr; // the group or the meal type
    xdatetextbox *txtVon = nullptr, *txtBis = nullptr;
    QWidget *ctKonflikt = nullptr;
    QLabel *txtKonflikt = nullptr;
    void setgruppe(qint64 grunr);
    // Shows the overlaps of the current period in the conflict panel.
    void showkonflikte();

protected:
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool afterdeletedataset() override;

private:
    QString vonField() const { return lgruppe ? QStringLiteral("gkvon") : QStringLiteral("esvon"); }
    QString bisField() const { return lgruppe ? QStringLiteral("gkbis") : QStringLiteral("esbis"); }
    QString refField() const { return lgruppe ? QStringLiteral("grunr") : QStringLiteral("eanr"); }
};

// Registers the host form of the child modules "frmKindModule" (a child number or
// "~NEW~").
void registerChildForms(FormFactory &factory);

} // namespace kita
