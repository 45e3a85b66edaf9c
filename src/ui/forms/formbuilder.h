#pragma once

#include "ui/forms/controls.h"

#include <QGridLayout>
#include <QPair>
#include <QWidget>

namespace kita {

class xlistmodul;

// Declares a form's fields row by row: a caption in front of each field, headers
// between groups. Every field control takes its name and the field it is bound to;
// the edit module binds them to its record when the form opens.
class FormBuilder
{
public:
    explicit FormBuilder(QWidget *container);

    FormBuilder &header(const QString &caption);
    xtextbox &text(const QString &name, const QString &caption, const QString &field);
    xdatetextbox &date(const QString &name, const QString &caption, const QString &field);
    xtimetextbox &time(const QString &name, const QString &caption, const QString &field);
    xmoneytextbox &money(const QString &name, const QString &caption, const QString &field);
    xeditbox &memo(const QString &name, const QString &caption, const QString &field);
    xcheckbox &check(const QString &name, const QString &caption, const QString &field);
    xspinner &spinner(const QString &name, const QString &caption, const QString &field);
    xcombobox &combo(const QString &name, const QString &caption, const QString &field,
                     const QList<QPair<Value, QString>> &rows);
    xoptiongroup &options(const QString &name, const QString &caption, const QString &field,
                          const QStringList &captions);
    // Any widget over the full width (detail lists, buttons).
    template<class W> W &add(W *w)
    {
        m_grid->addWidget(w, m_row++, 0, 1, 2);
        return *w;
    }
    // A widget with a caption in front.
    template<class W> W &field(const QString &caption, W *w)
    {
        place(caption, w);
        return *w;
    }
    // Fills the rest of the space, so the rows stay at the top.
    void stretch();

private:
    void place(const QString &caption, QWidget *w);
    QWidget *m_container;
    QGridLayout *m_grid;
    int m_row = 0;
};

} // namespace kita
