#include "util/prompter.h"

#include "util/appcontext.h"

namespace kita {

QList<VarButton> varButtons(const QString &list, bool noCancel)
{
    QList<VarButton> result;
    const QStringList items = list.split(u'|');
    for (const QString &item : items) {
        if (result.size() == 4)
            break;
        const QStringList f = item.split(u';');
        auto field = [&f](int i) { return i < f.size() ? f.at(i).trimmed() : QString(); };
        VarButton b;
        b.caption = field(0);
        if (b.caption.isEmpty())
            break;
        b.value = field(1);
        if (b.value.isEmpty())
            b.value = QString::number(result.size() + 1);
        bool ok = false;
        const int w = field(2).toInt(&ok);
        b.width = ok && w > 0 ? w : 75;
        const QString kind = field(3).toUpper();
        b.kind = kind.isEmpty() ? QChar() : kind.at(0);
        result.append(b);
    }
    if (!noCancel && result.size() < 4)
        result.append(VarButton{QStringLiteral("Abbruch"), QString(), 75, u'C'});
    return result;
}

QList<int> varButtonLefts(int dialogWidth, const QList<VarButton> &buttons)
{
    int total = 0;
    for (const VarButton &b : buttons)
        total += b.width;
    if (!buttons.isEmpty())
        total += 6 * (int(buttons.size()) - 1);
    QList<int> lefts;
    int left = (dialogWidth - total) / 2;
    for (const VarButton &b : buttons) {
        lefts.append(left);
        left += b.width + 6;
    }
    return lefts;
}

Prompter::~Prompter() = default;

// A prompter without windows has no status window to show.
QString Prompter::chooseColor(const QString &, const QString &)
{
    return QString();
}

bool Prompter::plainQuestion(const QString &text, const QString &caption, bool defaultYes)
{
    return question(text, caption, defaultYes);
}

QString Prompter::saveFile(const QString &, const QStringList &, const QString &)
{
    return QString();
}

void Prompter::statusOpen(const QString &, const QString &) {}
void Prompter::statusText(const QString &) {}
void Prompter::statusClose() {}
void Prompter::zipStatusOpen(const QString &, const QString &) {}
void Prompter::zipStatusProgress(int, int, const QString &) {}
void Prompter::zipStatusClose() {}

namespace {
Prompter *g_prompter = nullptr;
SilentPrompter &defaultPrompter()
{
    static SilentPrompter p;
    return p;
}
} // namespace

Prompter &prompter()
{
    return g_prompter ? *g_prompter : defaultPrompter();
}
void setPrompter(Prompter *p)
{
    g_prompter = p;
}

ScopedPrompter::ScopedPrompter(Prompter *p) : m_previous(g_prompter)
{
    g_prompter = p;
}
ScopedPrompter::~ScopedPrompter()
{
    g_prompter = m_previous;
}

void SilentPrompter::message(Icon, const QString &text, const QString &)
{
    appContext().silentLog(text);
}

bool SilentPrompter::question(const QString &text, const QString &, bool defaultYes)
{
    appContext().silentLog(text + (defaultYes ? QStringLiteral(" -> Ja") : QStringLiteral(" -> Nein")));
    return defaultYes;
}

QString SilentPrompter::input(const QString &label, const QString &, const QString &defaultText, int)
{
    appContext().silentLog(label);
    return defaultText.isNull() ? QStringLiteral("") : defaultText;
}

QString SilentPrompter::inputChecked(const QString &label, const QString &caption, const QString &defaultText,
                                     int maxLength, const QString &, bool *checked)
{
    if (checked)
        *checked = false;
    return input(label, caption, defaultText, maxLength);
}

// Nobody can type "JA" or tick a box in a batch run: destructive actions stay undone.
bool SilentPrompter::confirm(const QString &text, const QString &)
{
    appContext().silentLog(text + QStringLiteral(" -> Nein"));
    return false;
}

bool SilentPrompter::confirmCheck(const QString &text, const QString &, const QString &)
{
    appContext().silentLog(text + QStringLiteral(" -> Nein"));
    return false;
}

bool SilentPrompter::confirmUpdateCheck(const QString &, bool *)
{
    return false;
}

QString SilentPrompter::choice(const QString &text, const QString &, const QList<VarButton> &buttons)
{
    QString value;
    for (const VarButton &b : buttons) {
        if (b.kind == u'D') {
            value = b.value;
            break;
        }
    }
    appContext().silentLog(text + QStringLiteral(" -> ") + value);
    return value;
}

QString SilentPrompter::openFile(const QString &, const QStringList &, const QString &)
{
    return QString();
}

QString SilentPrompter::chooseFolder(const QString &, const QString &)
{
    return QString();
}

int SilentPrompter::chooseMenu(const QList<MenuEntry> &)
{
    return -1;
}

void SilentPrompter::showProtocolFile(const QString &) {}

void SilentPrompter::showProtocolText(const QString &title, const QString &text)
{
    message(Icon::Information, text, title);
}

} // namespace kita
