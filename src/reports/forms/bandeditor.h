#pragma once

#include "ui/forms/xform.h"

#include <QString>

class QLabel;
class QListWidget;

namespace kita {

class xbutton;
class xcheckbox;
class xeditbox;
class xtextbox;

// The editor of the band table (`sysfrmEditBands`): the bands listed by id, one band's
// seven fields, saving, and the export as an XML file. Bands hold data selections
// that every print runs: administrators only.
class sysfrmEditBands : public xform
{
    Q_OBJECT
public:
    explicit sysfrmEditBands(const QString &cFormatKey = QString());

    bool Init(bool skipAfterInit = false) override;

    // The prefix of a band key: up to and including its second "-"; "" with fewer.
    static QString filterprefix(const QString &key);
    // Lists the bands whose id begins with the prefix (all for "").
    void filllist(const QString &prefix = QString());
    // Loads the band of that key; false when there is none.
    bool loadband(const QString &bandId);
    void save();
    void exportbands();

    QListWidget *lstBands;
    xtextbox *txtID;
    xtextbox *txtName;
    xeditbox *txtDataSelect, *txtHeader, *txtDetail, *txtFoot, *txtElse;
    xcheckbox *chbFilter;
    xbutton *cmdSave, *cmdExport, *cmdClose;
    QLabel *lblStatus;

private:
    QString m_formatKey;
};

} // namespace kita
