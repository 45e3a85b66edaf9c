#pragma once

#include "ui/forms/xform.h"

class QLabel;
class QPushButton;

namespace kita {

class FormFactory;
class emweektimes;
class xtextbox;

// The colours of the care plan's schedules and charts: five weighting groups of the
// children and four classes of staff. The argument names the caller and is not used.
class frmlegende : public xform
{
    Q_OBJECT
public:
    explicit frmlegende(const QString &cbereich = QString());
    QLabel *lbl[10] = {}; // 1..9 the entries, a sixth children's entry stays hidden
    QLabel *lblKind6 = nullptr;
    QPushButton *cmdOK = nullptr;
};

// The weekday working times of one employment of the care plan, to play the plan
// through with other times. Hands back the new times text, or "" when cancelled; the
// dialog itself stores nothing.
class frmeditanstellzeiten : public xform
{
    Q_OBJECT
public:
    frmeditanstellzeiten(const QString &cmitarb, const QString &czeiten, const QString &carbzeit);
    xtextbox *txtArbzeit = nullptr;
    emweektimes *emZeiten = nullptr;
    QLabel *lblGesamt = nullptr;
    QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;
    void uebernehmen();
};

// Registers "frmlegende" and "frmeditanstellzeiten".
void registerCarePlanDialogs(FormFactory &factory);

} // namespace kita
