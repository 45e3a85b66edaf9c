#pragma once

#include "ui/forms/xform.h"

#include <QString>

class QListWidget;
class QToolButton;

namespace kita {

class xcombobox;

// The field picker (`sysfrmPickFields`): the fields of an area and of the areas it
// joins, from the data catalogue, chosen into an ordered list. The result is the
// chosen names joined by "|", "" when cancelled.
class sysfrmPickFields : public xform
{
    Q_OBJECT
public:
    sysfrmPickFields(const QString &cDid, const QString &cFields);

    // Fills "Verfügbare Felder" with the fields of that data id.
    void fillfields(const QString &did);
    // Adds a field unless one of that name is chosen already.
    void addfield(const QString &name);
    QString fieldlist() const;

    xcombobox *cboTabellen;
    QListWidget *lstVerfuegbar;
    QListWidget *lstAusgewaehlt;
    QToolButton *cmdAdd;
};

} // namespace kita
