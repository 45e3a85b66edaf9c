#pragma once

#include "ui/forms/xform.h"

#include <QString>

class QLabel;

namespace kita {

class xcombobox;
class xspinner;

// Address labels over a prepared cursor (`sysfrmEtikettDruck`): a label format of
// ETIKFORM, labels per address and labels to skip, then print or preview.
class sysfrmEtikettDruck : public xform
{
    Q_OBJECT
public:
    // The layout argument is not used: the layout comes from the chosen format.
    sysfrmEtikettDruck(const QString &layout, const QString &alias, bool preview);

    bool Init(bool skipAfterInit = false) override;
    // Prints or previews; false (the dialog stays) without a chosen format.
    bool start();

    QString calias;
    bool lpreview = false;
    QString cform;

    xcombobox *cboFormate;
    xspinner *txtExemplare;
    xspinner *txtLeer;
    QLabel *lblProgramm;
};

} // namespace kita
