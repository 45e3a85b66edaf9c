#include "ui/forms/formbuilder.h"

namespace kita {

FormBuilder::FormBuilder(QWidget *container) : m_container(container)
{
    m_grid = qobject_cast<QGridLayout *>(container->layout());
    if (!m_grid) {
        m_grid = new QGridLayout(container);
        m_grid->setColumnStretch(1, 1);
        m_grid->setHorizontalSpacing(8);
    }
}

void FormBuilder::place(const QString &caption, QWidget *w)
{
    if (!caption.isEmpty()) {
        auto *l = new xfieldlabel(caption, m_container);
        l->setBuddy(w);
        m_grid->addWidget(l, m_row, 0);
    }
    m_grid->addWidget(w, m_row++, 1);
}

FormBuilder &FormBuilder::header(const QString &caption)
{
    m_grid->addWidget(new xinputheader(caption, m_container), m_row++, 0, 1, 2);
    return *this;
}

template<class C> static C &bound(C *c, const QString &field)
{
    c->controlsource = field;
    return *c;
}

xtextbox &FormBuilder::text(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xtextbox(name, m_container), f));
}

xdatetextbox &FormBuilder::date(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xdatetextbox(name, m_container), f));
}

xtimetextbox &FormBuilder::time(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xtimetextbox(name, m_container), f));
}

xmoneytextbox &FormBuilder::money(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xmoneytextbox(name, m_container), f));
}

xeditbox &FormBuilder::memo(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xeditbox(name, m_container), f));
}

xcheckbox &FormBuilder::check(const QString &name, const QString &caption, const QString &f)
{
    return field(QString(), &bound(new xcheckbox(name, caption, m_container), f));
}

xspinner &FormBuilder::spinner(const QString &name, const QString &caption, const QString &f)
{
    return field(caption, &bound(new xspinner(name, m_container), f));
}

xcombobox &FormBuilder::combo(const QString &name, const QString &caption, const QString &f,
                              const QList<QPair<Value, QString>> &rows)
{
    auto *c = new xcombobox(name, m_container);
    c->setRows(rows);
    return field(caption, &bound(c, f));
}

xoptiongroup &FormBuilder::options(const QString &name, const QString &caption, const QString &f,
                                   const QStringList &captions)
{
    return field(caption, &bound(new xoptiongroup(name, captions, m_container), f));
}

void FormBuilder::stretch()
{
    m_grid->setRowStretch(m_row, 1);
}

} // namespace kita
