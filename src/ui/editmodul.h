#pragma once

#include "data/bo.h"
#include "util/value.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace kita {

// What an edit module needs of the controls around it. The window side implements it
// (the module's frame on its form); without a host the module edits its record alone.
class EditModuleHost
{
public:
    virtual ~EditModuleHost();
    // Hands the record to the controls (bound ones redraw, composite ones get setds);
    // moduleOnly limits it to the module's own controls.
    virtual void setallds(const QString &dataId, Record &ds, bool moduleOnly);
    // Takes the values of the composite controls back into the record (getds).
    virtual void getallds(const QString &dataId, Record &ds, bool moduleOnly);
    // False, after telling the user, when a mandatory control is empty: nothing is saved.
    virtual bool requiredfilled(bool moduleOnly);
    // Writes the focused control's pending value into its field.
    virtual void refreshactivecontrol();
    // Puts the stored default input values under the key into the module's controls
    // (which write them into the record).
    virtual void getdefaultinputvalues(const QString &key);
    // The form's right (module id empty); true without a form.
    virtual bool formallowed(QChar letter, bool message);
    // The form's name (key of the stored default values).
    virtual QString formname() const;
    // The caption the form shows for the record's field; "" when it shows none.
    virtual QString fieldcaption(const QString &field) const;
    // The module read the stored record again in place of its refused changes: nothing
    // typed before is left to save.
    virtual void readagain();
};

// The edit module: one record of one table through its business object, which it owns.
// It creates, reads, saves, discards and deletes on the form's orders, hands the record
// to the controls and takes it back, and asks the save question.
class xeditmodul
{
public:
    enum class Hook {
        BeforeNewDataset,
        SetDefaultValues,
        AfterNewDataset,
        AfterNewSetDataset,
        AfterReadDataset,
        AfterInitDataset,
        BeforeSaveDataset,
        AfterSaveDataset,
        BeforeDeleteDataset,
        AfterDeleteDataset,
    };
    using HookFn = std::function<bool(xeditmodul &)>;

    explicit xeditmodul(std::unique_ptr<xbo> bo);
    virtual ~xeditmodul();
    xeditmodul(const xeditmodul &) = delete;
    xeditmodul &operator=(const xeditmodul &) = delete;

    xbo *bo() const { return m_bo.get(); }
    // The current record: the business object's own ds (controls write into it).
    Record &ds() { return m_bo->ds; }

    bool lnew = false;
    Value vforeignkey;
    QString cendaction;
    QString cmsgsavechanges = QStringLiteral("Möchten Sie die Änderungen speichern?");
    QString cmoduleid;
    bool lallcontrolsinmodul = false;
    QString cdefaultinputvaluekey;
    bool lgetdefaultinputvalues = true;
    bool lreread = false;

    void setHost(EditModuleHost *host) { m_host = host; }
    EditModuleHost *host() const { return m_host; }

    // A declared form sets its rules as functions instead of deriving a module; a hook
    // without a function agrees. The virtual hooks below call them.
    void sethook(Hook hook, HookFn fn) { m_hooks.insert(int(hook), std::move(fn)); }

    // Key or "~NEW~"; a null parent key means none was given.
    bool beginnedit(const Value &key, const Value &parentKey = Value());
    // Mode "PROMPT", "NOPROMPT" (default), "UNDO" or "DELETE".
    bool endedit(const QString &mode = QString());
    bool newdataset();
    bool readdataset(const Value &key, bool fresh = false);
    bool savedataset();
    bool deletedataset(bool ask);
    virtual bool confirmdelete();
    bool blankedit();
    bool refreshedit(const Value &key = Value());
    // After a save refused because another workstation changed fields this user changed as
    // well: names them and offers to read the stored record again ("Ja") or to go on
    // editing ("Nein": the next save stores the user's values). Asked only once no
    // transaction is open, so that nobody waits on the answer; a module saved inside a
    // caller's transaction is asked when the outermost save has ended. True when the
    // record was read again.
    bool offerreload();
    // After a refused save: offerreload(), or, when the record was deleted at another
    // workstation meanwhile, says so (also only once no transaction is open).
    bool tellrefusal();
    Value getkey() const { return m_bo->getkey(); }
    QChar getkeytype() const { return m_bo->getkeytype(); }
    bool allowed(QChar letter, bool message);
    QString gettaskref() const;

protected:
    virtual bool beforenewdataset() { return run(Hook::BeforeNewDataset); }
    virtual bool setdefaultvalues() { return run(Hook::SetDefaultValues); }
    virtual bool afternewdataset() { return run(Hook::AfterNewDataset); }
    virtual bool afternewsetdataset() { return run(Hook::AfterNewSetDataset); }
    virtual bool afterreaddataset() { return run(Hook::AfterReadDataset); }
    virtual bool afterinitdataset() { return run(Hook::AfterInitDataset); }
    virtual bool beforesavedataset() { return run(Hook::BeforeSaveDataset); }
    virtual bool aftersavedataset() { return run(Hook::AfterSaveDataset); }
    virtual bool beforedeletedataset() { return run(Hook::BeforeDeleteDataset); }
    virtual bool afterdeletedataset() { return run(Hook::AfterDeleteDataset); }
    // The store of the record after the save checks; a module whose checks must see
    // the stored data as they are at the store wraps it in its own transaction.
    virtual bool writedataset() { return m_bo->write(); }

private:
    bool run(Hook hook);
    void handout();
    bool saveAllowed();

    std::unique_ptr<xbo> m_bo;
    EditModuleHost *m_host = nullptr;
    QHash<int, HookFn> m_hooks;
};

// A user's edit stored by a form that has no edit module, by the edit module's rule: another
// workstation's changes in fields the user left alone are kept; where both changed a field the
// store is refused naming it by caption(field), and "Ja" to the question runs readagain,
// "Nein" keeps the user's values for the next store (and runs kept); a record deleted
// meanwhile is told. With fields, only these are stored (xbo::writefields). True when stored.
bool writeuseredit(xbo &bo, const std::function<QString(const QString &)> &caption,
                   const std::function<void()> &readagain, const QStringList &fields = {},
                   const std::function<void()> &kept = {});

} // namespace kita
