// The relation of a guardian to one child.

#include "children/childbos.h"
#include "children/childrules.h"
#include "children/forms/addressforms.h"
#include "data/connection.h"
#include "ui/criteria.h"
#include "ui/editmodul.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "util/globals.h"
#include "util/prompter.h"

#include <QLabel>

namespace kita {

namespace {

// The relation of a guardian to one child: the relation text and three flags of the
// link; "Abholer" is never changed here.
class demerzberkind : public xemform
{
public:
    // The form edits one boerzber record, the link between guardian and child, and no address
    // data. Its controls are created here once; record values reach them when a data set is
    // loaded.
    demerzberkind() : xemform(std::make_unique<boerzber>())
    {
        ccaption = QStringLiteral("Bezug zu Kind");
        cname = QStringLiteral("demerzberkind");
        cmoduleid = QStringLiteral("eb");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        // Without the New button the form changes existing links only.
        cmdNew->hide();
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("erzber"));
        lblKind = &b.add(new QLabel(frame));
        lblKind->setObjectName(QStringLiteral("lblKind"));
        QFont bold = lblKind->font();
        bold.setBold(true);
        lblKind->setFont(bold);
        auto *bezug =
            new xvarcombobox(QStringLiteral("cboBezugzukind"), frame, QStringLiteral("bezugzukind"));
        // The control and its list are named bezugzukind while the record field is bezzukind, so
        // module id and field are assigned by hand instead of following from the name.
        bezug->m_cdsid = QStringLiteral("eb");
        bezug->cdsfield = QStringLiteral("bezzukind");
        // Free text is allowed beside the list entries, up to 20 characters. Qt gives a combo box
        // a line edit only once it is editable, so this call has to come before the length limit.
        bezug->setEditable(true);
        bezug->lineEdit()->setMaxLength(20);
        b.field(QStringLiteral("Bezug zu Kind"), bezug);
        b.check(QStringLiteral("chkAlleinerz"), QStringLiteral("Alleinerziehend"),
                QStringLiteral("alleinerz"));
        b.check(QStringLiteral("chkErzber"), QStringLiteral("Erziehungsberechtigter"),
                QStringLiteral("erzber"));
        b.check(QStringLiteral("chkBeitrzahl"), QStringLiteral("Beitragszahler"),
                QStringLiteral("beitrzahl"));
        b.check(QStringLiteral("chkAbholer"), QStringLiteral("Abholer"), QStringLiteral("abholer")).hide();
        b.stretch();
        // The child's number is known only once a link is loaded, so the heading is filled in this
        // hook and not in the constructor.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            lblKind->setText(getKindInfo(m.ds().value(QStringLiteral("kindnr")).toInt()));
            return true;
        });
    }

private:
    QLabel *lblKind;
};

} // namespace

// The form class is local to this file; this function is how the registry gets to create it by
// name.
void detail::registerGuardianRelationForm(FormFactory &factory)
{
    xemform::registerForm(
        factory, QStringLiteral("demerzberkind"), [] { return new demerzberkind; }, true);
}

} // namespace kita
