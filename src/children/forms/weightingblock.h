#pragma once

#include "ui/forms/controls.h"

#include <QDate>
#include <functional>

namespace kita {

// The weighting block of a booking, bound to the booking record; it enables and
// shows its boxes by the child's age at the booking's begin and by the flags.
class emgewichtung : public xinputcontainer
{
    Q_OBJECT
public:
    emgewichtung(QWidget *parent, std::function<Record *()> record, std::function<QDate()> birth);
    void togglegewichtung();
    bool validausnahmeu3() const;
    void setschulkind();
    std::function<void()> afterrefresh;
    std::function<void()> onchanged; // the owner's record counts as changed
    // The school form with the selected school, or a new one; a school saved there
    // becomes the selection.
    void editschule();
    xbutton *cmdEditSchule;
    xcheckbox *chbKrippenk, *chbUnterdrei, *chbSchulk, *chbVorschulKind, *chbVorschule, *chbVorkurs,
        *chbBehindert, *chbFBezirk, *chbMigration;
    xbutton *cmdFixUnter3;
    xtextbox *txtKlasse;
    xcombobox *cboEinschul, *cboSchule_su;
    QWidget *rowSchule, *rowKlasse, *rowEinschul;

    // The schools by name, read again.
    void fillschulen();

private:
    Record &rec() const { return *m_record(); }
    bool mayedit() const;
    bool flag(const char *f) const;
    void setflag(const char *f, bool on);
    std::function<Record *()> m_record;
    std::function<QDate()> m_birth;
};

} // namespace kita
