#pragma once

#include "data/session.h"
#include "support/widgets.h"

#include <QString>

namespace kita::test {

// The two dialogs of a fresh installation's first start, answered as its administrator
// does: the administrator's password, then the first user "anna" ("Anna Beispiel") with
// its password and the confirmation of the user's data. Armed before the program starts.
inline void answerFirstStartDialogs(const QString &adminPassword, const QString &userPassword)
{
    whenModal([adminPassword, userPassword](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Administratorpasswort festlegen"));
        typeInto(w, QStringLiteral("txtPasswort"), adminPassword);
        typeInto(w, QStringLiteral("txtBestaetigung"), adminPassword);
        whenModal([userPassword](QWidget *nu) {
            EXPECT_EQ(nu->windowTitle(), QStringLiteral("Programmbenutzer registrieren"));
            typeInto(nu, QStringLiteral("txtUserName"), QStringLiteral("anna"));
            typeInto(nu, QStringLiteral("txtName"), QStringLiteral("Anna Beispiel"));
            typeInto(nu, QStringLiteral("txtNewPW"), userPassword);
            typeInto(nu, QStringLiteral("txtConfirmPW"), userPassword);
            whenModal(
                [](QWidget *confirm) { clickButton(confirm, QStringLiteral("Benutzerdaten übernehmen")); });
            clickButton(nu, QStringLiteral("cmdOK"));
        });
        clickButton(w, QStringLiteral("cmdOK"));
    });
}

// One value of the installation's system database in the folder home ("no system database"
// when it cannot be opened).
inline QString systemValueAt(const QString &home, const QString &sql)
{
    Session s;
    if (!s.openSystem(home + QStringLiteral("system")))
        return QStringLiteral("no system database");
    return s.connection().selectValue(sql, {}, Value(QString())).toString().trimmed();
}

} // namespace kita::test
