#include "ui/forms/feetoolbar.h"

#include "ui/formsregistry.h"

#include <QPainter>

namespace kita {

namespace {

// A badge with the caption's first letter (the toolbar's bitmaps are not shipped).
QIcon badge(const QString &caption, const QColor &colour)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, caption.left(1));
    return QIcon(pm);
}

} // namespace

xextdtoolbar::xextdtoolbar(QWidget *parent) : xtoolbar(QStringLiteral("Beiträge und Abrechnung"), parent)
{
    setObjectName(QStringLiteral("xextdtoolbar"));
    setMovable(true);
    setIconSize(QSize(32, 32));
    const struct
    {
        const char *name, *caption, *tip, *form;
        QColor colour;
    } buttons[] = {
        {"cmdBeitragserhebung", "Beitragserhebung", "Elternbeiträge ermitteln", "assBeitragserhebung",
         QColor(60, 140, 80)},
        {"cmdZahlungsverkehr", "Zahlungsverkehr", "Zahlungsverkehr", "dsfZahlungen", QColor(50, 110, 170)},
        {"cmdAbrechnung", "Abrechnung", "Zuschussabrechnung", "frmAbrechnung", QColor(170, 110, 40)},
    };
    for (const auto &def : buttons) {
        auto *b = new xtoolbarbutton(QString::fromLatin1(def.name), QString::fromUtf8(def.caption), this);
        b->ctype = QStringLiteral("F");
        b->setToolTip(QString::fromUtf8(def.tip));
        b->setIcon(badge(b->ccaption, def.colour));
        b->ncaptionwidth = std::max(24, b->sizeHint().width());
        addWidget(b)->setObjectName(b->objectName());
        const QString form = QString::fromLatin1(def.form);
        connect(b, &QToolButton::clicked, this, [form] { formsRegistry().doform(form); });
    }
}

xtoolbarbutton *xextdtoolbar::button(const QString &name) const
{
    return findChild<xtoolbarbutton *>(name);
}

} // namespace kita
