#pragma once

// Captions cut on screen: a check of the shown buttons, and a scripted prompter whose
// choices come up as the program's own choice dialog, looked at by that check.

#include "support/widgets.h"
#include "ui/forms/qtprompter.h"
#include "util/scriptedprompter.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

namespace kita::test {

// The shown push buttons below top whose caption is wider than the room the style leaves
// for it: Qt neither wraps nor shortens a caption, it cuts it at both ends.
inline QStringList cutCaptions(QWidget *top)
{
    QStringList faults;
    for (QPushButton *b : top->findChildren<QPushButton *>()) {
        if (!b->isVisible() || b->text().isEmpty())
            continue;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const int room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        const int needs = b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() +
                          (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        if (needs > room)
            faults << QStringLiteral("caption \"%1\" of %2 cut (%3 px, needs %4)")
                          .arg(b->text(), b->objectName())
                          .arg(room)
                          .arg(needs);
    }
    return faults;
}

// The choices of this prompter come up as the program's own choice dialog: the scripted
// answer is given by clicking its button there, and what the dialog shows wrong (a caption
// cut, the window outside the screen) is kept for the test to read.
class ChoiceDialogPrompter : public ScriptedPrompter
{
public:
    QString choice(const QString &text, const QString &caption, const QList<VarButton> &buttons) override
    {
        const QString answer = ScriptedPrompter::choice(text, caption, buttons);
        m_values.clear();
        for (const VarButton &b : buttons)
            m_values.insert(b.caption, b.value);
        whenModal([this, answer, caption](QWidget *dialog) {
            ++m_shown;
            const QString name = caption + QStringLiteral(": ");
            for (const QString &f : cutCaptions(dialog))
                m_faults << name + f;
            if (const QScreen *s = dialog->screen();
                s && !s->availableGeometry().contains(dialog->frameGeometry()))
                m_faults << name + QStringLiteral("outside the screen");
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (m_values.contains(b->text()) && m_values.value(b->text()) == answer) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            dialog->close();
        });
        return QtPrompter().choice(text, caption, buttons);
    }
    // What the dialogs shown so far showed wrong, and how many came up.
    const QStringList &dialogFaults() const { return m_faults; }
    int dialogsShown() const { return m_shown; }

private:
    QStringList m_faults;
    int m_shown = 0;
    QHash<QString, QString> m_values;
};

} // namespace kita::test
