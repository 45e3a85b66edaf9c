#include "ui/forms/editmodulframe.h"

#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace kita {

xeditmodulframe::xeditmodulframe(std::unique_ptr<xeditmodul> module, QWidget *parent)
    : xinputcontainer(parent), m_em(std::move(module))
{
    setObjectName(QStringLiteral("em"));
    m_em->setHost(this);
}

xeditmodulframe::~xeditmodulframe()
{
    m_em->setHost(nullptr);
}

xform *xeditmodulframe::form() const
{
    return formOf(this);
}

void xeditmodulframe::readagain()
{
    if (xform *f = form())
        f->readagain();
}

QWidget *xeditmodulframe::scope(bool moduleOnly) const
{
    if (moduleOnly)
        return const_cast<xeditmodulframe *>(this);
    xform *f = form();
    return f ? static_cast<QWidget *>(f) : const_cast<xeditmodulframe *>(this);
}

void xeditmodulframe::bindControls()
{
    xeditmodul *m = m_em.get();
    for (QWidget *w : findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w); c && !c->controlsource.isEmpty() && !c->isBound())
            c->bind([m] { return &m->ds(); });
}

void xeditmodulframe::setallds(const QString &dataId, Record &ds, bool moduleOnly)
{
    for (QWidget *w : scope(moduleOnly)->findChildren<QWidget *>()) {
        if (InputControl *c = inputControlOf(w)) {
            c->pull();
            c->oldvalue = c->value();
        }
        if (auto *r = dynamic_cast<RecordAware *>(w); r && (r->cdsid().isEmpty() || r->cdsid() == dataId))
            r->setds(dataId, ds);
    }
}

void xeditmodulframe::getallds(const QString &dataId, Record &ds, bool moduleOnly)
{
    for (QWidget *w : scope(moduleOnly)->findChildren<QWidget *>())
        if (auto *r = dynamic_cast<RecordAware *>(w); r && (r->cdsid().isEmpty() || r->cdsid() == dataId))
            r->getds(dataId, ds);
}

bool xeditmodulframe::requiredfilled(bool moduleOnly)
{
    return requiredFilled(scope(moduleOnly));
}

void xeditmodulframe::refreshactivecontrol()
{
    if (InputControl *c = inputControlOf(QApplication::focusWidget()); c && isAncestorOf(c->widget()))
        c->push();
}

void xeditmodulframe::getdefaultinputvalues(const QString &key)
{
    for (QWidget *w : findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w); c && c->lsetdefaultvalue && c->isBound())
            if (getdefaultinputvalue(*c, key))
                c->push();
}

bool xeditmodulframe::formallowed(QChar letter, bool message)
{
    xform *f = form();
    return !f || f->allowed(letter, message);
}

QString xeditmodulframe::formname() const
{
    xform *f = form();
    return f ? f->cname : QString();
}

QString xeditmodulframe::fieldcaption(const QString &field) const
{
    // The control showing this module's record's field (another module's control may show a
    // field of the same name), and the label placed for it or its own text.
    const Record *record = &m_em->ds();
    const QList<QWidget *> widgets = scope(false)->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        InputControl *c = inputControlOf(w);
        if (!c || c->boundRecord() != record || c->controlsource.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        QString caption;
        for (QWidget *l : widgets)
            if (auto *label = qobject_cast<QLabel *>(l); label && label->buddy() == w) {
                caption = label->text();
                break;
            }
        if (caption.isEmpty())
            if (auto *button = qobject_cast<QAbstractButton *>(w))
                caption = button->text();
        caption.remove(u'&');
        caption = caption.trimmed();
        while (caption.endsWith(u':'))
            caption.chop(1);
        if (!caption.isEmpty())
            return caption.trimmed();
    }
    return QString();
}

} // namespace kita
