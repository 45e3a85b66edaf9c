#pragma once

#include "analysis/dioeauswert.h"
#include "ui/forms/xform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kita {

class FormFactory;

// "Einrichtungsübergreifende Analysen": the evaluation type, reference date, format and
// filters of one run across the facilities of the user's region version, and the
// alternative funding factors the run computes with. The factors hold while the form is
// open and are set back to 0 when it goes, however it goes.
class frmcreatedioeauswert : public xform
{
public:
    explicit frmcreatedioeauswert(const QString &mode = QString());
    ~frmcreatedioeauswert() override;

    bool Init(bool skipAfterInit = false) override;

    QListWidget *lstAuswert;
    QDateEdit *txtStichtag;
    QComboBox *cboExportFormat, *cboManGroups;
    QCheckBox *chbFilterManGruppe, *chbFilterAktiveEinrichtungen, *chbOhneFerienbuchungen;
    QDoubleSpinBox *txtBasiswert, *txtQualitaetsbonus, *txtMindestAS;
    QLineEdit *txtSpecial;
    QPushButton *cmdStart, *cmdClose;

    // The start button: one run with the choices of the form; false when nothing was
    // written.
    bool doauswert();
    // The run of the last start (its file, counts and protocol).
    const bodioeauswert &lastrun() const { return m_run; }

private:
    void fillauswertlist();
    void fillgroups();
    void setgroupfilter(bool on);
    QString m_mode;
    QList<DioeAuswertArt> m_arten;
    bodioeauswert m_run;
};

void registerDioeAuswertForm(FormFactory &factory);

} // namespace kita
