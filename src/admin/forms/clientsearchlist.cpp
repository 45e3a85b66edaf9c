/*
 * Builds the dialog that searches clients and facilities and makes it available to the form
 * factory under the name dsfsysman. The constructor does all the work: it first sets the module
 * ids the base class works with, then adds one search criterion after another, each tying an input
 * control to one or more columns of the table aliased a. Running the search and showing the hits
 * is left to the inherited select form.
 */
#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
#include "app/xapplication.h"
#include "children/forms/placescounter.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "kitayear/weektimes.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/forms/manselectforms.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/datadifflist.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/scramble.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <tuple>

namespace kita {

namespace {

using namespace clientkit;

// The client search list.
class dsfsysman : public xselectform
{
public:
    dsfsysman() : xselectform(QStringLiteral("dsfsysman"), QStringLiteral("dsfsysman"))
    {
        setWindowTitle(QStringLiteral("Mandanten/Einrichtungen suchen"));
        setMinimumWidth(800);
        // The ids differ on purpose of use: the form itself runs as xm, while the permission check
        // and the list module slm use ma.
        cmoduleid = QStringLiteral("xm");
        cpermissionmoduleid = QStringLiteral("ma");
        slm->cmoduleid = QStringLiteral("ma");
        lrefreshonactive = true;
        // One text box covers three columns; their names are separated by semicolons, so a
        // facility is also found through name or name2.
        addText(QStringLiteral("txtCaEinrichtng"), QStringLiteral("Einrichtung"),
                QStringLiteral("a.einrichtng;a.name;a.name2"))
            .like();
        addText(QStringLiteral("txtCaEinrnummer"), QStringLiteral("Einrichtungsnummer"),
                QStringLiteral("a.einrnummer"))
            .like();
        xselectareacombobox *art = addArea(QStringLiteral("dsfsysmanopt"));
        art->setMaxVisibleItems(15);
        // addArea() gets no caption here, so the label is fetched from the form layout around the
        // combo box. Both casts give null if the layout or the label widget is of another kind,
        // and the caption then stays as it was.
        if (auto *form = qobject_cast<QFormLayout *>(art->parentWidget()->layout()))
            if (auto *l = qobject_cast<QLabel *>(form->labelForField(art)))
                l->setText(QStringLiteral("Einrichtungsart"));
        addText(QStringLiteral("txtCaId"), QStringLiteral("ID"), QStringLiteral("a.id")).like();
        addText(QStringLiteral("txtCaOrt"), QStringLiteral("Ort"), QStringLiteral("a.ort")).like();
        auto *region = new QComboBox(this);
        region->setObjectName(QStringLiteral("cboCaRegion"));
        // The empty entry comes first, so the box starts out with no region chosen instead of with
        // the first one found.
        region->addItem(QString());
        // The regions are read once while the form is constructed; one that is entered later
        // appears only in a newly constructed form.
        region->addItems(distinctValues(QStringLiteral("region")));
        textCriterion(*this, region, QStringLiteral("Region"), QStringLiteral("a.region"), false);
        editActiveClientOnRightClick(cmdDsEdit);
        groupsButton(*this, *cmp);
    }
};

} // namespace

// Has to run before the form is requested from this factory, and the string must match the name
// used in that request.
void registerClientSearchList(FormFactory &factory)
{
    registerForm<dsfsysman>(factory, QStringLiteral("dsfsysman"));
}

} // namespace kita
