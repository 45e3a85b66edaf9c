#pragma once

#include "children/forms/kindformtree.h"
#include "children/hooks.h"
#include "ui/forms/xrecordform.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QTabWidget;
class QTreeWidget;

namespace kita {

class emerzber;
class embuchung;
class embuchungskalender;
class embuchungsstatus;
class emmffstatus;
class emkind;
class emzuordnung;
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
class frmkind : public xrecordform
{
    Q_OBJECT

public:
    explicit frmkind(bool modal = false);
    ~frmkind() override;

    // State of the record shown.
    qint64 nkindnr = 0;
    bool lmff = false;
    // The record shown when New was pressed: the new one copies from it.
    qint64 nbuchungnr = 0, nkindbetrnr = 0, ngrukinr = 0, nessenbucnr = 0;

    using xform::Init;
    // The child key (a number, a number as text or a key cursor "C_...") and the section
    // key ("K" when none); false keeps the form from opening.
    bool Init(const Value &vkindnr, const Value &cpagekey);
    bool openWith(const QList<Value> &params) override;
    void initdata(const QList<Value> &params) override;
    bool initdata(const Value &vkindnr, const Value &cpagekey);
    void filltree(const QString &cpagekey = QString()) override;
    QString getkeyofnavbereich() const override;
    void showmaserninfo();
    bool search() override;
    QString gettaskref() const override;

    bool savechanges(bool refresh = true, bool prompt = false) override;
    void newentry(const QString &cmode = QString()) override;
    void deleteentry() override;
    void reports(const QString &kind = QString()) override;
    void createtask() override;
    void togglebemerkung();
    void popup(InputControl *control) override;
    // The year selector's arrows and the mode button.
    void onyearchange(int year);

    // Controls and modules.
    QTreeWidget *oleTreeKind = nullptr;
    xyearselector *cysDivaJahr = nullptr;
    xbutton *cmdAuswahlJahr = nullptr;
    QCheckBox *chbFilterKJ = nullptr;
    QLabel *cntTaskInidkator = nullptr;
    QLabel *lblMasernStatus = nullptr;
    QLabel *lblMessage = nullptr;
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
    KindRecordPage m_archiv; // the document archive, a page of the module above
    emmffstatus *Emmffstatus = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    bool loadrecord(const Value &key) override;
    QString recordname() const override { return kindname(); }
    bool keepsunsaved(QChar letter) const override;
    void entersection(const QString &ckey) override;
    void aftersection() override { togglebemerkung(); }
    void savesettings() override;

private:
    // Rights of the user; "-" asks whether the area is denied, which nobody is without
    // a rights system.
    static bool kindAllowed(const QString &area, QChar letter);
    void build();
    void buildsections();
    void showinnerpage(const QString &name);
    bool initkind(qint64 key);
    void setdeletebutton();
    void handdates(xeditmodul *module);
    xeditmodul *pagemodule(int n) const;
    void settemplatehooks();
    void layoutbemerkung();
    void settaskindikator();
    void pullremarks();
    QString kindname() const;

    QString m_yearmode = QStringLiteral("K");
    QList<KindTreeNode> m_nodes;
    QTabWidget *m_kindpages = nullptr;
    QWidget *m_upper = nullptr;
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
