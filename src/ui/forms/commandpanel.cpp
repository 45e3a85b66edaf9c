#include "ui/forms/commandpanel.h"

#include "ui/forms/selectlistmodul.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

bool needsSelectedEntry(const QString &name)
{
    return name.mid(3, 2) == u"Ds";
}

xcommandpanelbase::xcommandpanelbase(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("cmp"));
    setFrameShape(QFrame::NoFrame);
    m_lay = new QVBoxLayout(this);
    m_lay->setContentsMargins(4, 4, 4, 4);
    m_lay->addStretch();
}

QPushButton *xcommandpanelbase::addbutton(const QString &name, const QString &caption, const QString &tooltip)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setToolTip(tooltip);
    b->setAutoDefault(false);
    m_lay->insertWidget(m_lay->count() - 1, b);
    return b;
}

void xcommandpanelbase::setbuttons(bool selected)
{
    for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        if (needsSelectedEntry(b->objectName()))
            b->setEnabled(selected);
        if (b->isEnabled() && rightFor && !rightFor(b->objectName()))
            b->setEnabled(false);
    }
}

xlistcommandpanel::xlistcommandpanel(xselectlistmodul *slm, QWidget *parent) : xcommandpanelbase(parent)
{
    cmdNew =
        addbutton(QStringLiteral("cmdNew"), QStringLiteral("&Neu"), QStringLiteral("Neue Adresse aufnehmen"));
    cmdDsEdit = addbutton(QStringLiteral("cmdDsEdit"), QStringLiteral("&Ändern"),
                          QStringLiteral("Ausgewählte Adresse bearbeiten"));
    cmdDsDelete = addbutton(QStringLiteral("cmdDsDelete"), QStringLiteral("&Entfernen"),
                            QStringLiteral("Ausgewählte Adresse(n) entfernen"));
    cmdDsPrint = addbutton(QStringLiteral("cmdDsPrint"), QStringLiteral("&Drucken"),
                           QStringLiteral("Bericht mit gefundenen oder markierten Adressen drucken"));
    cmdClose = addbutton(QStringLiteral("cmdClose"), QStringLiteral("S&chließen"),
                         QStringLiteral("Fenster schließen"));
    connect(cmdNew, &QPushButton::clicked, slm, [slm] { slm->new_(); });
    connect(cmdDsEdit, &QPushButton::clicked, slm, [slm] { slm->edit(); });
    connect(cmdDsDelete, &QPushButton::clicked, slm, [slm] { slm->delete_(); });
    connect(cmdDsPrint, &QPushButton::clicked, slm, [slm] { slm->reports(); });
}

} // namespace kita
