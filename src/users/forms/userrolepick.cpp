#include "data/boenv.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "ui/controlslogic.h"
#include "ui/forms/controls.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/grids.h"
#include "ui/forms/toolbars.h"
#include "ui/formsregistry.h"
#include "ui/resultmodel.h"
#include "users/forms/userformkit.h"
#include "users/forms/userforms.h"
#include "users/rightsoverview.h"
#include "users/sysbos.h"
#include "users/systemdb.h"
#include "users/usertables.h"
#include "users/xmandant.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/scramble.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

using namespace userkit;
using usersdb::db;
using usersdb::sysTable;

class sysselectuserrole : public xform
{
public:
    sysselectuserrole(const QString &info, const QString &preselect, const QString &hide)
    {
        presetDialog(*this, QStringLiteral("sysselectusergroup"), QStringLiteral("Benutzergruppe auswählen"),
                     Value(QString()));
        setMinimumSize(360, 320);
        auto *lay = new QVBoxLayout(this);
        lay->addWidget(textLabel(QStringLiteral("lblInfo"),
                                 info.trimmed().isEmpty()
                                     ? QStringLiteral("Bitte wählen Sie die gewünschte Benutzerrolle aus.")
                                     : info,
                                 this));
        lstRoles = new xlistbox(QStringLiteral("lstRoles"), this);
        lay->addWidget(lstRoles, 1);
        const xuser roles = rolesOfRegion();
        for (const QString &name : roles.arolenames) {
            if (name == hide)
                continue;
            lstRoles->addItem(name);
            if (name == preselect)
                lstRoles->setCurrentRow(lstRoles->count() - 1);
        }
        addOkCancel(lay, *this, [this] { choose(); });
        connect(lstRoles, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    }

private:
    void choose()
    {
        QListWidgetItem *item = lstRoles->currentItem();
        if (!item || !item->isSelected()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie eine Benutzerrolle aus!"));
            return;
        }
        ureturnvalue = Value(item->text().trimmed());
        closeForm();
    }

    xlistbox *lstRoles;
};

} // namespace

void registerUserRolePick(FormFactory &factory)
{
    registerForm<sysselectuserrole, QString, QString, QString>(factory, QStringLiteral("sysselectuserrole"));
}

} // namespace kita
