#pragma once

#include "ui/forms/inicheckbox.h"

namespace kita {

// The check list of the active client group's main clients that are not hidden from
// central evaluations, by facility name, from which the user ticks the clients of a run
// over several clients; its selection is their numbers joined by ";".
class slmandantenselectlist : public xcheckboxlist
{
public:
    explicit slmandantenselectlist(const QString &name, QWidget *parent = nullptr);

    void fill(bool lSelAll);
    void setmandanten(const QString &ids) { setselectedids(ids); }
    QString getselection() { return getselectedids(); }
};

} // namespace kita
