#pragma once

#include "staff/staffrecord.h"
#include "ui/forms/xform.h"
#include "ui/navigator.h"

#include <QList>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QStandardItemModel;
class QToolButton;
class QTreeView;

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
class frmmitarb : public xform
{
    Q_OBJECT

public:
    explicit frmmitarb(bool modal = false);
    ~frmmitarb() override;

    qint64 nmabnr = 0;
    bool lnewmab = false;
    QString cactivekey;
    QChar cactivemodul;
    QChar cactivesubmodul;
    QChar cnavbereich = u'M';
    bool lnew = false;
    bool lallowededit = false;
    bool lfilterkj = true;
    bool lshowbemerkung = false;
    QString cyearmode = QStringLiteral("K");

    xnavigator nav;

    bool openWith(const QList<Value> &params) override;
    void initdata(const QList<Value> &params) override;
    bool initdata(const Value &vmabnr, const QString &cpagekey);
    bool beginnedit(const QString &ckey = QString());
    bool initmab(const Value &key);
    void filltreemab(const QString &cpagekey = QString());
    bool openeditmodul(const QString &ckey);
    void selectpagenode(const QString &cpagekey);
    QString getkeyofnavbereich() const;
    void headline(const QString &chead, const QString &csection);
    bool offersNavigate() const override { return true; }
    bool navigate(const QString &caction, const QString &cprompt = QString()) override;
    bool savechanges(bool refresh = true, bool prompt = false);
    void newentry(const QString &cmode = QString());
    void newmenu();
    void deleteentry();
    void reports(const QString &kind = QString()) override;
    bool search() override;
    QString gettaskref() const override;
    void createtask() override;
    void Activate() override;
    void aftereditaction() override;
    bool queryUnload() override;
    void popup(InputControl *control) override;
    void onyearchange(int year);
    void toggleyearmode();
    // The page shown, 1 to 12.
    int activepage() const;
    const QList<StaffTreeNode> &nodes() const { return m_nodes; }

    QTreeView *oleTreeMAB = nullptr;
    QStandardItemModel *treeModel = nullptr;
    xkitayearselector *cysDivaJahr = nullptr;
    xbutton *cmdAuswahlJahr = nullptr;
    QCheckBox *chbFilterKJ = nullptr;
    QStackedWidget *pfr1 = nullptr;
    QLabel *lblHead = nullptr, *lblSection = nullptr, *lblInternNr = nullptr, *lblMessage = nullptr;
    xbutton *cmdSave = nullptr, *cmdClose = nullptr, *cmdNew = nullptr, *cmdPrint = nullptr,
            *cmdDelete = nullptr, *cmdFind = nullptr;
    QToolButton *cmdNewOpt = nullptr;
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
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void build();
    QWidget *page(int n) const { return m_pages.value(n - 1); }
    void showpage(int n);
    xeditmodul *pagemodule(int n) const;
    bool savepagemodule(xeditmodul *m, const QString &mode);
    void setdeletebutton();
    bool setkeys(const Value &vmabnr);
    void takeaddress(qint64 adrnr);
    void closebutton();
    void savesettings();
    void showbemerkung(bool on);
    QString personname() const;
    void showtimeline();
    void showkalender();

    bool m_modal = false;
    bool m_opened = false;
    int m_busy = 0;
    QList<StaffTreeNode> m_nodes;
    QList<QWidget *> m_pages;
};

// Registers the staff record ("frmMitarb", "frmMitarbMod"), the staff, employment and
// function lists, the employment and interruption forms.
class FormFactory;
void registerStaffForms(FormFactory &factory);

} // namespace kita
