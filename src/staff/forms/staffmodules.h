#pragma once

#include "children/stafffunctions.h"
#include "staff/employment.h"
#include "ui/forms/addressblock.h"
#include "ui/forms/controls.h"

class QLabel;
class QPlainTextEdit;

namespace kita {

class boadresse;
class cboselectmanbereich;
class emweektimes;
class xeditmodulframe;

// The staff id: a whole number of up to 8 digits; while it is 0 its menu offers the
// next consecutive one.
class xmabidbox : public xtextbox
{
public:
    using xtextbox::xtextbox;
    // The next id; nullopt when the ids cannot be read (the reader told it).
    std::function<std::optional<qint64>()> next;
    QString action(const QString &what, QMenu *menu = nullptr) override;

protected:
    QString display(const Value &v) const override;
    Value parse(const QString &text, QString *error) const override;
};

// The staff member: the staff record (MITARB) and the person's address (ADRESSEN,
// kind "M"), stored together in one transaction, the address first. A new staff
// record may take an existing address; the host decides what that means.
class emmitarbeiter : public emverbundadr
{
public:
    emmitarbeiter();
    void build(xeditmodulframe *frame);
    bomitarb &mitarb() { return static_cast<bomitarb &>(*bo()); }
    boadresse &adresse();

    xeditmodulframe *adrFrame = nullptr;
    QLabel *lblMabId = nullptr, *lblInaktiv = nullptr, *lblAlter = nullptr;
    xbutton *cmdRestore = nullptr, *cmdCopy = nullptr, *cmdInfo = nullptr;
    xdatetextbox *txtEintritt = nullptr, *txtAustritt = nullptr, *txtGebDatum = nullptr,
                 *txtAbschluss = nullptr, *txtFuehrZeugn = nullptr;
    InputControl *txtMabId = nullptr;
    xtextbox *txtName = nullptr, *txtVorname = nullptr;
    xtextbox *txtTelTyp1 = nullptr, *txtTelTyp2 = nullptr, *txtVarTel1 = nullptr, *txtVarTel2 = nullptr;

    // The host's answer to an existing address picked for a new staff member.
    std::function<void(qint64 adrnr)> afterdatasetchanged;

    // While a new person's name is entered: the addresses of that name to take.
    void findadresse();
    void restoreadresse();
    void copyadresse();
    void setmabid(qint64 id);
    void showstate();

protected:
    bool afterreaddataset() override;
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool writedataset() override;
    bool aftersavedataset() override;
    bool beforedeletedataset() override;

private:
    QDate m_storedleave;
    bool m_taken = false; // the new staff member's address is an existing one
    Value m_mabidfocus;
};

// One employment period (ANSTELL) of a staff member: contract, hours and their split,
// qualification, settlement modes and week times; its period is checked against the
// staff member's other periods.
class emanstellung : public xeditmodul
{
public:
    emanstellung();
    void build(xeditmodulframe *frame);

    bomabanstellungen boMAA;
    qint64 nanstellnr = 0; // the employment the next new one continues

    xdatetextbox *txtBeginn = nullptr, *txtEnde = nullptr;
    xcombobox *cboQualifik = nullptr, *cboBeginnmode = nullptr, *cboEndmode = nullptr;
    xmoneytextbox *txtArbzeit = nullptr, *txtArbzeitb = nullptr, *txtArbzeitab2 = nullptr,
                  *txtMbstd2 = nullptr, *txtMbstd3 = nullptr;
    xtextbox *txtBereich1 = nullptr, *txtMbstd1 = nullptr;
    xcheckbox *chkErsatz = nullptr, *chkBonus = nullptr, *chkStatHide = nullptr, *chkGeschuetzt = nullptr;
    QLabel *lblNote = nullptr, *lblArbzeitb = nullptr, *lblGesamt = nullptr, *lblBeginnmode = nullptr,
           *lblEndmode = nullptr, *lblKonflikt = nullptr, *lblGruppenhinweis = nullptr;
    xcombobox *cboArbbereich = nullptr, *cboArbbereic2 = nullptr;
    QWidget *cntKonflikt = nullptr, *cntBereiche = nullptr;
    cboselectmanbereich *cboMb[3] = {};
    emweektimes *emWT = nullptr;

    bool validateanstellzeitraum(const QDate &dbeginn, const QDate &dend, bool lmsg);
    bool calcarbeitszeit(bool lmsg);
    bool calcbereichsstunden(bool lmsg);
    void refreshinfo();
    void showgruppenhinweis();
    QString getmabinfo() const;

protected:
    bool afternewdataset() override;
    bool afterinitdataset() override;
    bool beforesavedataset() override;
    bool afterdeletedataset() override;
    bool beforedeletedataset() override;

private:
    void showcredit(bool on);
    bool m_hasareas = false;
    Record m_deleted;
    // The weekly total of the working times, and whether the weekly hours were taken from
    // it rather than typed (then they follow the times).
    int m_wtminutes = 0;
    bool m_hoursfromtimes = false;
};

// One interruption of employment (ANSTELL with a reason digit).
class emanstellunterbrechung : public xeditmodul
{
public:
    emanstellunterbrechung();
    void build(xeditmodulframe *frame);
    bomabanstellungen boMAA;
    xdatetextbox *txtBeginn = nullptr, *txtEnde = nullptr;
    QWidget *cntKonflikt = nullptr;
    QLabel *lblKonflikt = nullptr;
    bool validateanstellzeitraum(const QDate &dbeginn, const QDate &dend, bool lmsg);

protected:
    bool afterinitdataset() override;
    bool beforesavedataset() override;
};

} // namespace kita
