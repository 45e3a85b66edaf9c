#pragma once

#include "ui/forms/xform.h"

#include <QDate>

class QLabel;

namespace kita {

class xbutton;
class xdatetextbox;
class xoptiongroup;

// The period and the kind of day whose count becomes the quantity of the variable fees
// ("Mengen aus Anwesenheitsliste ermitteln"). The result is "+" (attendance) or "e"
// (excused absence), "#", from and to as dd.mm.yyyy; "" when cancelled.
class frmsetautomengenpar : public xform
{
    Q_OBJECT

public:
    frmsetautomengenpar();
    // Opens the dialog modally; its result.
    static QString select();

    QLabel *lblText;
    xdatetextbox *txtVon;
    xdatetextbox *txtBis;
    xoptiongroup *optArt;
    xbutton *cmdOK;
    xbutton *cmdAbbruch;

private:
    void ok();
};

// The parts of the dialog's result; false for an empty or broken one.
struct AutoMengenPar
{
    QChar art;
    QDate von, bis;
};
bool parseautomengenpar(const QString &result, AutoMengenPar *par);

} // namespace kita
