#pragma once

#include "ui/forms/xform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace kita {

class boanalyseabrechnung;

// "Kinder hinzufügen": a number of identical planned children with one weighting, area,
// booking time, funding and holiday booking, valid from one month of the model's year to
// another, added as new lines of the model's engine. The result is true when children
// were added.
class frmaddkinder : public xform
{
public:
    explicit frmaddkinder(boanalyseabrechnung &engine);

    QSpinBox *txtAnzahl = nullptr, *txtFerientage = nullptr;
    QComboBox *cboGewichtung = nullptr, *cboBereich = nullptr, *cboZeitkat = nullptr, *cboVorkurs = nullptr;
    QComboBox *cboVon = nullptr, *cboBis = nullptr, *cboFerienZeitkat = nullptr;
    QCheckBox *chkZuschuss = nullptr, *chkBezirk = nullptr, *chkKeineFoerderung = nullptr;
    QLabel *lblVorkurs = nullptr;

    void weightingchanged();
    bool store();

private:
    boanalyseabrechnung &m_engine;
};

} // namespace kita
