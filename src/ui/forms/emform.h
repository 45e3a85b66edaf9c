#pragma once

#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/navigator.h"

#include <functional>
#include <memory>

namespace kita {

// Printing one record goes to the report engine (uiHooks().recordReportRunner, with
// the area "gr" or "gr;;<report>" and the key); without one printing does nothing.

// The edit form: one edit module `em` over a list of keys, walked by its navigator,
// with the buttons OK, "Speich.& Neu" and Abbrechen and the keys F6, F7, F8, F11, F12
// (Shift: first and last), Page Up and Down and Esc.
class xemform : public xform, public EditTarget
{
    Q_OBJECT

public:
    explicit xemform(std::unique_ptr<xeditmodul> module, QWidget *parent = nullptr);
    explicit xemform(std::unique_ptr<xbo> bo, QWidget *parent = nullptr);
    ~xemform() override;

    QString ccaption;
    QString creportopt;
    Value vforeignkey() const { return nav.vforeignkey; }

    xeditmodulframe *emframe() const { return m_frame; }
    xeditmodul *em() const { return m_frame->em(); }
    EditNavigator nav{this};
    xbutton *cmdOK;
    xbutton *cmdNew;
    xbutton *cmdCancel;
    // What the standard toolbar shows while the form is in front.
    NavToolbarState toolbarstate;

    // The opening with a key (a "C_" key cursor, "~NEW~" or one key) or a list; false
    // refuses the form.
    bool open(const Value &key, const Value &parentKey = Value());
    bool open(const KeyList &list, const Value &parentKey = Value());
    void initdata(const QList<Value> &params) override;
    // doform's parameters: key, parent key.
    bool openWith(const QList<Value> &params) override;
    bool offersNavigate() const override { return true; }
    bool navigate(const QString &action, const QString &prompt = QString()) override
    {
        return nav.navigate(action, prompt);
    }

    // Hooks of declared forms.
    std::function<void(xemform &)> onafterinit;
    std::function<bool(xemform &)> onbeforerelease;
    std::function<QString(xemform &)> captionfor;
    virtual void afterinit();

    // Printing, notes and tasks.
    void reports(const QString &kind) override;
    virtual Value getreportkey() { return em()->getkey(); }
    void createnote();
    void createtask() override;
    QString gettaskref() const override;
    bool alert(const QString &message, const QString &title = QString());

    // Registers a declared edit form under its name: the factory makes it with make()
    // and opens it with the doform parameters (key, parent key).
    static void registerForm(FormFactory &factory, const QString &name, std::function<xemform *()> make,
                             bool modal = false);

    // EditTarget.
    bool moduleEndedit(const QString &mode) override;
    QString moduleEndAction() const override { return em()->cendaction; }
    bool moduleIsNew() const override { return em()->lnew; }
    Value moduleKey() const override { return em()->getkey(); }
    bool moduleBeginnedit(const Value &key, const Value &parentKey) override;
    bool needsForeignKey() const override { return em()->bo()->isforeignkey(); }
    Value transformkey(const Value &key) const override { return em()->bo()->transformkey(key); }
    bool allowed(QChar letter, bool message) override { return xform::allowed(letter, message); }
    bool beforerelease() override { return !onbeforerelease || onbeforerelease(*this); }
    void closeForm() override { xform::closeForm(); }
    bool saveAndNewVisible() const override { return !cmdNew->isHidden(); }
    void hideSaveAndNew() override { cmdNew->hide(); }
    void statuschanged(const QString &status) override;
    void afterstatuschanged() override;

    void editaction() override;
    void readagain() override;
    // The standard toolbar follows the form in front.
    void Activate() override;
    bool queryUnload() override { return nav.navigate(QStringLiteral("PROMPTUNLOAD")); }

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override;

private:
    void build();
    xeditmodulframe *m_frame;
};

} // namespace kita
