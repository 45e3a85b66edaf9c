#pragma once

#include "ui/forms/xform.h"

class QComboBox;

namespace kita {

class boanalyseabrechnung;
class xmoneytextbox;

// "Personal hinzufügen": one planned staff member with a qualification and weekly hours
// for a range of months of the model's year, appended to the engine's staff lines. The
// result is true when one was added.
class frmaddpersonal : public xform
{
public:
    explicit frmaddpersonal(boanalyseabrechnung &engine);

    QComboBox *cboQuali = nullptr, *cboVon = nullptr, *cboBis = nullptr;
    xmoneytextbox *txtStunden = nullptr;

    bool store();

private:
    boanalyseabrechnung &m_engine;
};

// "Personal bearbeiten": qualification and weekly hours of one staff line (index into the
// engine's lines) for a range of months, starting at the month position (1 to 12) that
// was double-clicked. The result is true when a month of the line was changed.
class frmeditpersonal : public xform
{
public:
    frmeditpersonal(int line, int month, boanalyseabrechnung &engine);

    QComboBox *cboQuali = nullptr, *cboVon = nullptr, *cboBis = nullptr;
    xmoneytextbox *txtStunden = nullptr;

private:
    // Closes unless the entries are refused; sets the result.
    void takeover();
    boanalyseabrechnung &m_engine;
    int m_line = 0;
    int m_month = 1;
    int m_startQuali = -1;
    QString m_startHours;
};

// The target staffing key ("SAS") or target skilled-staff quota ("SFQ") of the model for
// a range of months, starting at the month position that was double-clicked. The result
// is true when a month's target was changed.
class frmeditsollasfkq : public xform
{
public:
    frmeditsollasfkq(const QString &kind, int month, boanalyseabrechnung &engine);

    QComboBox *cboVon = nullptr, *cboBis = nullptr;
    xmoneytextbox *txtWert = nullptr;

private:
    void takeover();
    boanalyseabrechnung &m_engine;
    QString m_kind;
};

} // namespace kita
