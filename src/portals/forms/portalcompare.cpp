/*
 * Shows an incoming portal child beside the stored one and returns the user's decision as a
 * number. The dialog works directly on the import object it is given: the panel is filled from the
 * import's two records, and the stored half is written back before values are combined and before
 * the dialog closes. Registration puts this dialog and the contract-period dialog into the hooks
 * through which the portal imports open them.
 */
#include "portals/forms/portalcompare.h"

#include "children/comparison.h"
#include "children/forms/comparepanel.h"
#include "children/forms/masterdata.h"
#include "portals/forms/portalmatch.h"
#include "portals/kivanimport.h"
#include "portals/portalimport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "ui/forms/xform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

class frmDiffKindDaten : public xform
{
public:
    frmDiffKindDaten(boportalimport &imp, bool allowNew) : m_imp(imp)
    {
        // The preset -1 is the result for a dialog closed without a decision; finish() replaces it
        // with 0 or 1.
        presetDialog(*this, QStringLiteral("frmDiffKindDaten"), QStringLiteral("Legende"), Value(qint64(-1)));
        lsizable = false;
        setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        auto *lay = new QVBoxLayout(this);
        auto *heads = new QHBoxLayout;
        for (const auto &[name, text] : {std::pair{"lblVelnar", "Daten des Kindes in VelnarDIVA"},
                                         std::pair{"lblPortal", "Daten des Kindes aus LittleBird"}}) {
            auto *l = new QLabel(QString::fromUtf8(text), this);
            l->setObjectName(QString::fromLatin1(name));
            heads->addWidget(l, 1);
        }
        lay->addLayout(heads);
        panel = new xdiffeditmodul(
            [](const QString &name, QWidget *parent) { return new emkinddata(name, parent); },
            kinddataPaths(), this);
        lay->addWidget(panel, 1);
        const QList<xbutton *> row = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Daten aus LittleBird übernehmen")},
             {QStringLiteral("cmdBelassen"), QStringLiteral("Daten in VelnarDIVA belassen"), QChar(), true},
             {QStringLiteral("cmdNeu"), QStringLiteral("Neues Kind in VelnarDIVA anlegen")}});
        // The button is hidden, not left out, so the positions 0 to 2 used below hold in both
        // cases.
        row[2]->setVisible(allowNew);
        // Taking over values leaves the dialog open so that the user can look at the outcome. The
        // other two buttons decide and close.
        connect(row[0], &QPushButton::clicked, this, [this] { combine(); });
        connect(row[1], &QPushButton::clicked, this, [this] { finish(1); });
        connect(row[2], &QPushButton::clicked, this, [this] { finish(0); });
        panel->initdata(m_imp.dskindext, m_imp.oKind.ds);
    }

    // Takes over the incoming values that differ (never an empty one) into the stored
    // child's record and shows both halves again.
    void combine()
    {
        // Has to come first: the import compares its own records, and refilling the panel
        // afterwards would drop values the user has already moved there.
        keep();
        m_imp.changedkinddaten(false, true);
        panel->initdata(m_imp.dskindext, m_imp.oKind.ds);
    }

private:
    // What the stored half holds (values moved by double click too) goes back into the
    // import's record of the stored child.
    void keep() { m_imp.oKind.ds = panel->emErg->em()->ds(); }
    // The result is set before the form closes, because runModal() hands it to the caller from
    // there.
    void finish(int result)
    {
        keep();
        ureturnvalue = Value(qint64(result));
        closeForm();
    }
    // Closing the window without a button keeps the moved values in the import's record too. The
    // close itself is never refused.
    bool queryUnload() override
    {
        keep();
        return true;
    }

    // A reference to the caller's import, which therefore has to exist as long as the dialog.
    boportalimport &m_imp;
    xdiffeditmodul *panel;
};

} // namespace

int runDiffKindDaten(boportalimport &imp, bool allowNew)
{
    const Value v = runModal(std::make_unique<frmDiffKindDaten>(imp, allowNew));
    // A missing result counts as closed without a decision.
    return v.isNull() ? -1 : int(v.toInt());
}

void registerPortalCompareForms()
{
    portalCompareDialog() = runDiffKindDaten;
    kivanPeriodDialog() = runPortalImportAbgleich;
}

} // namespace kita
