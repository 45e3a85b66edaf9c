#pragma once

#include "ui/forms/xform.h"

class QLabel;
class QPushButton;

namespace kita {

class xbutton;
class xlock;

// The lock dialog ("Funktion gesperrt"): names the workstation holding a lock and since
// when, and lets the administrator free it by hand and take it over (lockFreeByHand).
class sysfrmLockForm : public xform
{
    Q_OBJECT

public:
    sysfrmLockForm(xlock &lock, const QString &msg);

    // Opens the dialog modally; true when the lock was taken over.
    static bool ask(xlock &lock, const QString &msg);

    QLabel *lblMessage;
    QLabel *lblUser;
    QLabel *lblDate;
    xbutton *cmdOK;
    QPushButton *lblFree; // the clickable text

private:
    void freeByHand();

    xlock &m_lock;
};

} // namespace kita
