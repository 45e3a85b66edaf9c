#pragma once

#include "staff/staffrecord.h"
#include "ui/forms/xrecordform.h"

#include <QList>

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QTreeWidget;

namespace kita {

class emanstellung;
class emanstellunterbrechung;
class emfehlzeitenkalender;
class emtermin;
class lmfehlzeiten;
class emimpfung;
class emgrultg;
class emmabfun;
class emmitarbeiter;
class lmanstell;
class lmfunktionen;
class xbutton;
class xeditbox;
class xeditmodul;
class smtlanstellungen;
class xkitayearselector;

// The staff record: the tree of the person's areas and records at the left, the page
// of the chosen node at the right, the command buttons below. Every node switch, move
// to another person, new entry, print and closing goes through one save pass first.
// Modeless and meant to exist once ("frmMitarb"); the modal twin ("frmMitarbMod")
// serves the lists across clients.
class frmmitarb : public xrecordform
{
    Q_OBJECT

public:
    explicit frmmitarb(bool modal = false);
    ~frmmitarb() override;

    qint64 nmabnr = 0;
    bool lnewmab = false;
    QChar cactivesubmodul;
    QString cyearmode = QStringLiteral("K");

    bool openWith(const QList<Value> &params) override;
    void initdata(const QList<Value> &params) override;
    bool initdata(const Value &vmabnr, const QString &cpagekey);
    bool initmab(const Value &key);
    void filltree(const QString &cpagekey = QString()) override;
    QString getkeyofnavbereich() const override;
    bool savechanges(bool refresh = true, bool prompt = false) override;
    void newentry(const QString &cmode = QString()) override;
    void newmenu() override;
    void deleteentry() override;
    void reports(const QString &kind = QString()) override;
    bool search() override;
    QString gettaskref() const override;
    void createtask() override;
    void Activate() override;
    void popup(InputControl *control) override;
    void onyearchange(int year);
    void toggleyearmode();
    const QList<StaffTreeNode> &nodes() const { return m_nodes; }

    QTreeWidget *oleTreeMAB = nullptr;
    QAbstractItemModel *treeModel = nullptr;
    xkitayearselector *cysDivaJahr = nullptr;
    xbutton *cmdAuswahlJahr = nullptr;
    QCheckBox *chbFilterKJ = nullptr;
    QLabel *lblMessage = nullptr;
    QWidget *cntBem = nullptr;
    xbutton *cmdOpenMemo = nullptr;
    xeditbox *edtBemerkung = nullptr;
    QWidget *cntUebersicht = nullptr;
    smtlanstellungen *tlMAB = nullptr;

    emmitarbeiter *emMitarb = nullptr;
    emanstellung *emAnstellung = nullptr;
    emanstellunterbrechung *emAnstellunterbrechung = nullptr;
    emimpfung *Emimpfung = nullptr;
    lmanstell *lmAnstell = nullptr;
    lmfunktionen *lmFunktionen = nullptr;
    emgrultg *emGrultg = nullptr;
    emmabfun *emMabfun = nullptr;
    lmfehlzeiten *Lmfehlzeiten = nullptr;
    emfehlzeitenkalender *emFehlzeitenkalender = nullptr;
    emtermin *emTermin = nullptr;

protected:
    bool loadrecord(const Value &key) override;
    QString startkey(const QString &ckey) const override;
    QString recordname() const override;
    void entersection(const QString &ckey) override;
    void savesettings() override;

private:
    void build();
    void buildsections();
    xeditmodul *pagemodule(int n) const;
    void setdeletebutton();
    void takeaddress(qint64 adrnr);
    void showbemerkung(bool on);
    QString personname() const;
    void showtimeline();
    void showkalender();

    QList<StaffTreeNode> m_nodes;
};

// Registers the staff record ("frmMitarb", "frmMitarbMod"), the staff, employment and
// function lists, the employment and interruption forms.
class FormFactory;
void registerStaffForms(FormFactory &factory);

} // namespace kita
