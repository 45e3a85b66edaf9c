/*
 * Fills a form's header row by appending each widget to one shared box layout, so the order of the
 * calls is the order on screen from left to right. The widgets are created as children of the form
 * and handed back as plain pointers for it to fill and connect; the form deletes them. Only the
 * week arrows and the refresh button are wired here, through functions the caller passes in.
 */
#include "ui/forms/gridheader.h"

#include "ui/forms/controls.h"
#include "ui/forms/selectors.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

namespace kita {

QLabel *GridHeader::weekarrows(const std::function<void(int)> &step)
{
    auto *prev = new xbutton(QStringLiteral("cmdVorigeWoche"), QStringLiteral("<"), m_form);
    prev->setToolTip(QStringLiteral("vorige Woche"));
    prev->setFixedWidth(28);
    auto *next = new xbutton(QStringLiteral("cmdNaechsteWoche"), QStringLiteral(">"), m_form);
    next->setToolTip(QStringLiteral("nächste Woche"));
    next->setFixedWidth(28);
    auto *title = new QLabel(m_form);
    title->setObjectName(QStringLiteral("lblTitel"));
    // font() gives no write access, so a copy is changed and set back: a 9 point font becomes a
    // bold 11 point one.
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() + 2);
    title->setFont(big);
    m_row->addWidget(prev);
    m_row->addWidget(title);
    m_row->addWidget(next);
    // step is copied into both connections, so the caller's function object need not outlive this
    // call. What it refers to must last as long as the buttons can be clicked.
    QObject::connect(prev, &QPushButton::clicked, m_form, [step] { step(-7); });
    QObject::connect(next, &QPushButton::clicked, m_form, [step] { step(7); });
    return title;
}

xdatetextbox *GridHeader::keydate(int maxwidth)
{
    caption(QStringLiteral("Stichtag"));
    auto *date = new xdatetextbox(QStringLiteral("txtStichtag"), m_form);
    // 0, the default, leaves the width unlimited.
    if (maxwidth > 0)
        date->setMaximumWidth(maxwidth);
    m_row->addWidget(date);
    return date;
}

xbutton *GridHeader::refresh(const QString &name, const std::function<void()> &clicked)
{
    auto *button = new xbutton(name, QStringLiteral("Aktualisieren"), m_form);
    m_row->addWidget(button);
    // The wrapper drops the checked flag that the signal carries. clicked must hold a function,
    // since calling an empty one throws.
    QObject::connect(button, &QPushButton::clicked, m_form, [clicked] { clicked(); });
    return button;
}

cboselectgruppe *GridHeader::group(const QString &types, const QString &text)
{
    // Without a text no label is added at all, so no empty gap appears before the box.
    if (!text.isEmpty())
        caption(text);
    auto *box = new cboselectgruppe(QStringLiteral("cboGruppe"), m_form);
    box->lincludearchiv = false;
    box->ctypfilter = types;
    m_row->addWidget(box);
    return box;
}

cboselectmanbereich *GridHeader::area()
{
    auto *box = new cboselectmanbereich(QStringLiteral("cboBereich"), m_form);
    m_row->addWidget(box);
    return box;
}

QComboBox *GridHeader::staff(int minwidth)
{
    auto *box = new QComboBox(m_form);
    box->setObjectName(QStringLiteral("cboMitarbeiter"));
    box->setMinimumWidth(minwidth);
    m_row->addWidget(box);
    return box;
}

void GridHeader::caption(const QString &text)
{
    m_row->addWidget(new QLabel(text, m_form));
}

void GridHeader::spacing(int pixels)
{
    m_row->addSpacing(pixels);
}

void GridHeader::stretch()
{
    // Pushes what is added afterwards to the right; several stretches share the free room equally.
    m_row->addStretch(1);
}

} // namespace kita
