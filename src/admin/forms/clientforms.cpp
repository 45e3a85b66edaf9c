/*
 * Collects the registration of the client, area, payment and group forms behind one call and
 * offers two small lookups beside it. Registration also places chooseDioezese in the data hooks,
 * so the data layer can ask the user for a region without knowing a form. The lookups keep no
 * state: one opens a registered dialog and returns its result as text, the other turns a combo id
 * into the key of a code list.
 */
#include "admin/forms/clientforms.h"

#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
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
#include "ui/combodef.h"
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

void registerClientForms(FormFactory &factory)
{
    registerClientRecordForm(factory);
    registerAreaForm(factory);
    registerPaymentForms(factory);
    registerTraegerForms(factory);
    registerClientSearchList(factory);
    registerClientPick(factory);
    registerClientGroupForm(factory);
    registerClientGroupList(factory);
    registerClientGroupSearchList(factory);
    registerClientList(factory);
    registerRegionChoice(factory);
    registerClientChoice(factory);
    // The region fill of the schema update asks with the dialog.
    dataHooks().dioezeseChooser = chooseDioezese;
}

// Opens the dialog by its registered name, so registerClientForms must have run before the first
// call, whether that comes directly or through the data hook.
QString chooseDioezese()
{
    return formsRegistry().doform(QStringLiteral("frmSelectDioezese")).toString();
}

QList<QPair<Value, QString>> statisticsCodeRows(const QString &comboId)
{
    // The id is copied first because remove() changes the string in place and comboId is const.
    // The anchor limits the cut to a leading prefix: "cbo_ta" asks for the rows of "ta", while an
    // id without the prefix passes unchanged.
    return comboCodeRows(QString(comboId).remove(QRegularExpression(QStringLiteral("^cbo_"))));
}

} // namespace kita
