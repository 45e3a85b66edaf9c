// The meal types: their list and their edit form.

#include "staff/forms/mealtypes.h"

#include "data/bofactory.h"
#include "staff/mealtypes.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"

namespace kita {

namespace {

// The meal types have no order of their own: the list is ordered by name, so it offers
// no ordering dialog (the duty kinds' one would order something else).
class dlfessensarten : public xlistform
{
public:
    dlfessensarten() : xlistform(QStringLiteral("dlfEssensArten"), QStringLiteral("dlfessensarten"))
    {
        cmoduleid = QStringLiteral("ea");
        slm->cmoduleid = QStringLiteral("ea");
        slm->ceditform = QStringLiteral("demessenart");
        slm->cbo = QStringLiteral("boEssenart");
    }
};

class demessenart : public xemform
{
public:
    demessenart() : xemform(std::make_unique<boEssenart>())
    {
        ccaption = QStringLiteral("Essensart");
        cname = QStringLiteral("demessenart");
        cmoduleid = QStringLiteral("ea");
        cmoduleperm = QStringLiteral("v");
        lmodal = true;
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("essenart"));
        b.logHeader(QStringLiteral("Essensart"), QStringLiteral("hdrEssensart"));
        b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung"), QStringLiteral("bez"))
            .setMaxLength(80);
        b.text(QStringLiteral("txtId"), QStringLiteral("Kennzeichen"), QStringLiteral("id")).setMaxLength(10);
        b.stretch();
        frame->bindControls();
        captionfor = [this](xemform &) {
            return ccaption + (em()->lnew ? QStringLiteral(" hinzufügen") : QStringLiteral(" bearbeiten"));
        };
    }
};

} // namespace

void registerMealTypeForms(FormFactory &factory)
{
    boFactory().add(QStringLiteral("boEssenart"), QStringLiteral("ea"),
                    [] { return std::make_unique<boEssenart>(); });
    registerForm<dlfessensarten>(factory, QStringLiteral("dlfEssensArten"));
    xemform::registerForm(
        factory, QStringLiteral("demessenart"), [] { return new demessenart(); }, true);
}

} // namespace kita
