#pragma once

#include "ui/forms/controls.h"

#include <QList>

namespace kita {

// The approved places of a facility by kind and their total. The five boxes bind to
// the client record's fields of the hosting edit module (pludrei, plregel, plinteg,
// plschueler, plallg); the total is shown, never stored, and recounted when the user
// leaves a box and when the host has loaded a record.
class emplaetze : public xinputcontainer
{
    Q_OBJECT
public:
    explicit emplaetze(QWidget *parent = nullptr);
    void countplaetze();

    xtextbox *txtPLUdrei = nullptr, *txtPLRegel = nullptr, *txtPLInteg = nullptr, *txtPLSchueler = nullptr,
             *txtPLAllg = nullptr, *txtPLSumme = nullptr;

private:
    QList<xtextbox *> m_boxes;
};

} // namespace kita
