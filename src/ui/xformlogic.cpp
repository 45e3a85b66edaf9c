/*
 * Helpers for forms: rights, a question with three buttons, stored number pairs, and limits for
 * size and place. They keep no state of their own; rights and answers come through uiHooks() and
 * prompter(). The size is clamped before the place, because clampFormPos() works with the clamped
 * size.
 */
#include "ui/xformlogic.h"

#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/prompter.h"

#include <QPoint>
#include <QStringList>
#include <algorithm>

namespace kita {

namespace {
// Returns a reference, so a resolver installed later counts from the next call on.
std::function<bool(const QString &, QChar)> &resolver()
{
    return uiHooks().rightsResolver;
}
} // namespace

bool userAllowed(const QString &module, QChar letter)
{
    // The test comes first because calling an empty std::function throws.
    return !resolver() || resolver()(module, letter);
}

QString noRightText()
{
    return QStringLiteral("Sie haben keine Berechtigung für diese Funktion!");
}

YesNoCancel MsgYesNoCancel(const QString &text)
{
    const QList<VarButton> buttons = {{QStringLiteral("Ja"), QStringLiteral("J"), 75, u'D'},
                                      {QStringLiteral("Nein"), QStringLiteral("N"), 75, QChar()},
                                      {QStringLiteral("Abbrechen"), QString(), 75, u'C'}};
    const QString answer = prompter().choice(text, appContext().caption(), buttons);
    if (answer == u"J")
        return YesNoCancel::Yes;
    if (answer == u"N")
        return YesNoCancel::No;
    // Whatever is neither "J" nor "N" cancels, including the empty answer of Abbrechen.
    return YesNoCancel::Cancel;
}

StoredPair parseStoredPair(const QString &text)
{
    const QStringList parts = text.split(u',');
    // "10,20" gives {10, 20}; "10", "1,2,3" and "x,5" give two zeros, which usable() refuses.
    if (parts.size() != 2)
        return {};
    bool ok1 = false, ok2 = false;
    const int a = parts.at(0).trimmed().toInt(&ok1);
    const int b = parts.at(1).trimmed().toInt(&ok2);
    if (!ok1 || !ok2)
        return {};
    return {a, b};
}

QString storedPairText(int a, int b)
{
    return QString::number(std::max(a, 0)) + u',' + QString::number(std::max(b, 0));
}

QSize clampFormSize(QSize wanted, QSize area, bool topLevel, const FrameMetrics &m)
{
    if (topLevel)
        return {std::min(wanted.width(), area.width()), std::min(wanted.height(), area.height())};
    return {std::min(wanted.width(), area.width() - m.sizableWidth),
            std::min(wanted.height(), area.height() - m.sizableHeight - m.fixedHeight)};
}

QPoint clampFormPos(QPoint topLeft, QSize form, QSize area, bool topLevel, const FrameMetrics &m)
{
    int top = topLeft.y();
    int left = topLeft.x();
    if (topLevel) {
        // A form 300 wide at left 700 in an area of 800 moves to 500.
        top = std::min(top, area.height() - form.height());
        left = std::min(left, area.width() - form.width());
    } else {
        top = std::min(top, area.height() - form.height() - m.sizableHeight - m.fixedHeight);
        left = std::min(left, area.width() - form.width() - m.sizableWidth);
    }
    return {left, top};
}

QString taskReference(const QString &dataId, const QString &keyText)
{
    // " 42 " becomes 0000000042; a key longer than ten characters is not cut.
    return dataId + keyText.trimmed().rightJustified(10, u'0');
}

} // namespace kita
