/*
 * Gives the bank directory its list, its edit form and a text box that converts bank codes between
 * the grouped form on screen and the bare digits in the record. The list names its edit form and
 * its business object only by string, so those names have to match the ones registered at the end.
 * The registered object and the edit form both get their data object from BoFactory::catalogueBo
 * with the key bz.
 */
#include "admin/forms/bankdirectoryforms.h"

#include "data/bofactory.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

#include <QRegularExpression>

namespace kita {

namespace {

// The bank code typed and shown as "999 999 99", stored as its eight digits; any other
// entry is refused, not cut.
class xblzbox : public xtextbox
{
public:
    explicit xblzbox(QWidget *parent) : xtextbox(QStringLiteral("txtBlz"), parent)
    {
        controlsource = QStringLiteral("blz");
    }

protected:
    // Ten characters are the eight digits plus the two blanks of the grouped form.
    void fieldbound(const BoField &) override { setMaxLength(10); }
    QString display(const Value &v) const override
    {
        // A stored 12345678 is shown as 123 456 78. A value of any other length is shown trimmed
        // but ungrouped.
        const QString d = v.toString().trimmed();
        return d.size() == 8 ? d.left(3) + u' ' + d.mid(3, 3) + u' ' + d.mid(6) : d;
    }
    Value parse(const QString &text, QString *error) const override
    {
        // Each blank is optional on its own: 12345678, 123 456 78 and 123456 78 all pass and give
        // 12345678, while 1234567 is refused.
        static const QRegularExpression code(QStringLiteral("^\\d{3} ?\\d{3} ?\\d{2}$"));
        const QString t = text.trimmed();
        if (!t.isEmpty() && !code.match(t).hasMatch()) {
            if (error)
                *error = QStringLiteral("Die Bankleitzahl muss aus 8 Ziffern bestehen!");
            return Value();
        }
        // An empty entry also gets here and gives an empty text without an error, so the field can
        // be cleared.
        return Value(QString(t).remove(u' '));
    }
};

class sysdliblz : public xlistform
{
public:
    sysdliblz() : xlistform(QStringLiteral("sysdliblz"), QStringLiteral("sysdliblz"))
    {
        setWindowTitle(QStringLiteral("Liste der Banken"));
        cmoduleid = QStringLiteral("ma");
        slm->cmoduleid = QStringLiteral("ma");
        slm->ceditform = QStringLiteral("sysdemblz");
        slm->cbo = QStringLiteral("boSysblz");
    }
};

class sysdemblz : public xemform
{
public:
    sysdemblz() : xemform(BoFactory::catalogueBo(QStringLiteral("bz")))
    {
        ccaption = QStringLiteral("Bank");
        cname = QStringLiteral("sysdemblz");
        cmoduleid = QStringLiteral("ma");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("sysblz"));
        b.header(QStringLiteral("Bank"));
        b.field(QStringLiteral("Bankleitzahl"), new xblzbox(frame));
        b.text(QStringLiteral("txtName"), QStringLiteral("Bankname"), QStringLiteral("name"));
        b.stretch();
        frame->bindControls();
        // Reads lnew at each call: "Bank hinzufügen" for a new record, "Bank bearbeiten"
        // otherwise.
        captionfor = [this](xemform &) {
            return ccaption + (em()->lnew ? QStringLiteral(" hinzufügen") : QStringLiteral(" bearbeiten"));
        };
    }
};

} // namespace

void registerBankDirectoryForms(FormFactory &factory)
{
    boFactory().add(QStringLiteral("boSysblz"), QStringLiteral("bz"),
                    [] { return BoFactory::catalogueBo(QStringLiteral("bz")); });
    registerForm<sysdliblz>(factory, QStringLiteral("sysdliblz"));
    xemform::registerForm(
        factory, QStringLiteral("sysdemblz"), [] { return new sysdemblz(); }, true);
}

} // namespace kita
