#pragma once

#include <QList>
#include <QString>

class QLabel;
class QWidget;

namespace kita {

class FormFactory;
class xuser;

// What the user forms share; each form stands in a file of its own and registers
// itself through the function of its file.
namespace userkit {

// The user number that opens the user form on a new user.
extern const QString kNew;

QLabel *textLabel(const QString &name, const QString &text, QWidget *parent);
// A password's rating label keeps its height while hidden, so that the buttons below
// stay where they are when the rating appears.
void keepPlaceWhenHidden(QLabel &label);
// The role list of the logged-in user's region: standard roles by name, then the
// custom roles not named like one.
xuser rolesOfRegion();
// The active client group; before the client manager has set one, the logged-in
// user's own group.
qint64 activeGroup();
// The groups within the active group (every client of theirs is one of the active
// group's), without the active group itself; none without a client manager.
QList<qint64> subGroupsOfActive();

} // namespace userkit

void registerUserRolePick(FormFactory &factory);
void registerUserForm(FormFactory &factory);
void registerNewUserForm(FormFactory &factory);
void registerUserAdministration(FormFactory &factory);
void registerUserRightsForm(FormFactory &factory);

} // namespace kita
