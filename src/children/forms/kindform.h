#pragma once

#include "children/forms/kindformtree.h"
#include "children/hooks.h"
#include "ui/forms/xform.h"
#include "ui/navigator.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kita {

class emerzber;
class embuchung;
class embuchungskalender;
class embuchungsstatus;
class emmffstatus;
class emkind;
class emzuordnung;
class lmarchiv;
class lmgeschw;
class lmgruki;
class xbutton;
class xeditbox;
class xeditmodul;
class xeditmodulframe;
class xyearselector;
class FormFactory;

// The child record: the tree of the child's sections at the left, the page of the
// chosen section with its module at the right, the command buttons below and the
// remark panel under it all. Every section switch, move to another child, new entry,
// print, task and closing goes through one save step first. Modeless and meant to
// exist once ("frmkind"); the modal twin ("frmkindmod") serves the lists across clients.
class frmkind : public xform
{
    Q_OBJECT

public:
    explicit frmkind(bool modal = false);
    ~frmkind() override;

    // State of the record shown.
    qint64 nkindnr = 0;
    QString cactivekey;
    QChar cactivemodul;
    QChar cnavbereich = u'K';
    bool lfilterkj = true;
    bool lmff = false;
    bool lallowededit = false;
    bool lnew = false;
    bool lshowbemerkung = false;
    // The record shown when New was pressed: the new one copies from it.
    qint64 nbuchungnr = 0, nkindbetrnr = 0, ngrukinr = 0, nessenbucnr = 0;

    // The children to step through and the one shown.
    xnavigator nav;

    using xform::Init;
    // The child key (a number, a number as text or a key cursor "C_...") and the section
    // key ("K" when none); false keeps the form from opening.
    bool Init(const Value &vkindnr, const Value &cpagekey);
    bool openWith(const QList<Value> &params) override;
    void initdata(const QList<Value> &params) override;
    bool initdata(const Value &vkindnr, const Value &cpagekey);
    bool beginnedit(const QString &ckey = QString());
    bool openeditmodul(const QString &ckey);
    void filltreekind(const QString &cpagekey = QString());
    // "FIRST", "LAST", "NEXT", "PRIOR" or "PRINT".
    bool offersNavigate() const override { return true; }
    bool navigate(const QString &caction, const QString &cprompt = QString()) override;
    QString getkeyofnavbereich() const;
    void selectpagenode(const QString &cpagekey = QString());
    void headline(const QString &chead, const QString &csection);
    void showmaserninfo();
    bool search() override;
    QString gettaskref() const override;

    // The save step: without arguments the tree is rebuilt afterwards (refresh); with
    // prompt the modules ask before they save.
    bool savechanges(bool refresh = true, bool prompt = false);
    void newentry(const QString &cmode = QString());
    void newmenu();
    void deleteentry();
    void reports(const QString &kind = QString()) override;
    void createtask() override;
    // The standard toolbar: print, and the navigation buttons after the position among
    // the children.
    void Activate() override;
    void togglebemerkung();
    void aftereditaction() override;
    bool queryUnload() override;
    void popup(InputControl *control) override;
    // The year selector's arrows and the mode button.
    void onyearchange(int year);
    // The page shown, 1 to 13.
    int activepage() const;

    // Controls and modules.
    QTreeWidget *oleTreeKind = nullptr;
    xyearselector *cysDivaJahr = nullptr;
    xbutton *cmdAuswahlJahr = nullptr;
    QCheckBox *chbFilterKJ = nullptr;
    QLabel *cntTaskInidkator = nullptr;
    QStackedWidget *pfr1 = nullptr;
    QLabel *lblHead = nullptr, *lblSection = nullptr, *lblInternNr = nullptr, *lblMasernStatus = nullptr;
    QLabel *lblMessage = nullptr;
    xbutton *cmdSave = nullptr, *cmdClose = nullptr, *cmdNew = nullptr, *cmdPrint = nullptr,
            *cmdDelete = nullptr, *cmdFind = nullptr;
    QToolButton *cmdNewOpt = nullptr;
    QWidget *cntBem = nullptr;
    QLabel *cmdOpenMemo = nullptr, *cmdCloseMemo = nullptr;
    xeditbox *edit = nullptr, *editgeb = nullptr;

    emkind *emKind = nullptr;
    emerzber *emErzber = nullptr;
    embuchung *emBuchung = nullptr;
    embuchungskalender *Embuchungskalender = nullptr;
    embuchungsstatus *Embuchungsstatus = nullptr;
    emzuordnung *Emgruki = nullptr;
    emzuordnung *emEssenbuchung = nullptr;
    lmgruki *lmGruKi = nullptr;
    lmgeschw *Lmgeschw = nullptr;
    lmarchiv *lmArchiv = nullptr;
    emmffstatus *Emmffstatus = nullptr;

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent *event) override;

private:
    // Rights of the user; "-" asks whether the area is denied, which nobody is without
    // a rights system.
    static bool kindAllowed(const QString &area, QChar letter);
    void build();
    QWidget *page(int n) const;
    void showpage(int n);
    void showinnerpage(const QString &name);
    bool setkeys(const Value &vkindnr);
    bool initkind(qint64 key);
    void opensection(QChar letter, qint64 n);
    void setdeletebutton();
    void handdates(xeditmodul *module);
    xeditmodul *pagemodule(int n) const;
    bool savepagemodule(xeditmodul *module, const QString &mode);
    void settemplatehooks();
    void closebutton();
    void savesettings();
    void layoutbemerkung();
    void settaskindikator();
    void pullremarks();
    QString kindname() const;
    bool mayedit(xeditmodul *module) const;

    bool m_modal = false;
    bool m_opened = false;
    bool m_building = false;
    int m_busy = 0;
    QString m_yearmode = QStringLiteral("K");
    QList<KindTreeNode> m_nodes;
    QTabWidget *m_kindpages = nullptr;
    QWidget *m_upper = nullptr;
    QList<QWidget *> m_pages;
    // Shows the fee overview page made by the fee module (year, mode, child); empty without it.
    std::function<void(int year, const QString &mode, qint64 kindnr)> m_beitragsstatus;
    QWidget *m_zeitleiste = nullptr;
    std::function<void(int year, const QString &mode, qint64 kindnr)> m_zeitleisteshow;
    // The fee agreement page made by the fee module; without it the page says so.
    KindRecordPage m_beitrag;
    void preparebeitrag(bool followShown);
};

// Registers "frmkind" and "frmkindmod".
void registerKindForms(FormFactory &factory);

} // namespace kita
