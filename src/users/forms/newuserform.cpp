/*
 * Builds and registers a modal dialog that enters one new program user. The fields and the saving
 * come from the user module, which the form places on its frame beside a column of hints. Two
 * hooks tie the dialog to the record: one presets the role of a fresh record, the other passes the
 * saved user's number on as the form's return value.
 */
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

class sysfrmNewUser : public xemform
{
public:
    sysfrmNewUser() : xemform(std::make_unique<emuser>())
    {
        cname = QStringLiteral("sysfrmNewUser");
        setObjectName(cname);
        lmodal = true;
        // Stays 0 until a save has gone through, so the caller can tell a closed dialog from a
        // registered user.
        ureturnvalue = Value(qint64(0));
        captionfor = [](xemform &) { return QStringLiteral("Programmbenutzer registrieren"); };
        // The base class was handed the module and holds it; this is a plain pointer to the same
        // object. The cast holds because the constructor passes in an emuser.
        m_em = static_cast<emuser *>(em());
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("sysuse"));
        m_em->place(b, frame, false);
        b.stretch();
        // The hints stand beside the fields, over their whole height.
        auto *hints = new QWidget(frame);
        auto *hl = new QVBoxLayout(hints);
        hl->setContentsMargins(12, 0, 0, 0);
        for (const char *text :
             {"Geben Sie in den nebenstehenden Feldern einen Benutzernamen (z.B. Vorname) und ein Passwort "
              "an. ",
              "Das Passwort muss mindestens 8 Zeichen umfassen und im darunter stehenden Feld noch einmal "
              "wiederholt werden.",
              "Bitte merken Sie Sich Ihren Benutzernamen und das Passwort gut. Sie brauchen es in Zukunft "
              "bei "
              "jedem Programmstart."})
            hl->addWidget(textLabel(QString(), QString::fromUtf8(text), hints));
        hl->addStretch();
        hints->setMinimumWidth(240);
        // The row count is read after the fields have been placed, so the hints span the rows they
        // fill. Column 2 puts them to the right of columns 0 and 1.
        if (auto *grid = frame->findChild<QGridLayout *>())
            grid->addWidget(hints, 0, 2, grid->rowCount(), 1);
        setMinimumWidth(640);
        hideSaveAndNew();
        // Runs for a fresh record, before the user types, so the role is set without a field
        // having to be filled for it.
        m_em->sethook(xeditmodul::Hook::AfterNewDataset, [](xeditmodul &m) {
            m.ds().set(QStringLiteral("rolenr"), Value(qint64(100)));
            return true;
        });
        // The number is taken from the record after the save, not before, and handed on as a
        // 64-bit integer like the initial 0.
        m_em->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &m) {
            ureturnvalue = Value(qint64(m.ds().value(QStringLiteral("usernr")).toInt()));
            return true;
        });
    }

    // Whatever key the caller passes is ignored: the dialog opens on a new record and cannot be
    // used to edit an existing user.
    bool openWith(const QList<Value> &) override { return xemform::openWith({Value(kNew)}); }

private:
    emuser *m_em;
};

// ---------------------------------------------------------------- user administration

} // namespace

void registerNewUserForm(FormFactory &factory)
{
    registerForm<sysfrmNewUser>(factory, QStringLiteral("sysfrmNewUser"));
}

} // namespace kita
