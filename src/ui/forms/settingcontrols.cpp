#include "ui/forms/settingcontrols.h"

#include "app/xapplication.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/inicheckbox.h"
#include "ui/forms/xform.h"
#include "util/datadifflist.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>

namespace kita {

// ---------------------------------------------------------------- controls

xsettingfolderbox::xsettingfolderbox(const QString &name, const QString &dialogCaption, QWidget *parent)
    : xbrowsebox(name, QStringLiteral("cmd") + name.mid(3), parent)
{
    setObjectName(name + QStringLiteral("Box"));
    connect(cmd, &QPushButton::clicked, this, [this, dialogCaption] {
        const QString folder = prompter().chooseFolder(dialogCaption, txt->text());
        if (!folder.isEmpty())
            txt->setText(normalizeFolder(folder));
    });
}

xsettingcolorbutton::xsettingcolorbutton(const QString &name, const QString &dialogCaption, QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(name);
    setFixedSize(60, 22);
    connect(this, &QPushButton::clicked, this, [this, dialogCaption] {
        const QString chosen = prompter().chooseColor(dialogCaption, m_color.name());
        if (!chosen.isEmpty()) {
            const QColor c = QColor::fromString(chosen);
            setNumber(c.red() + 256 * c.green() + 65536 * qint64(c.blue()));
        }
    });
}

qint64 xsettingcolorbutton::number() const
{
    return m_color.red() + 256 * m_color.green() + 65536 * qint64(m_color.blue());
}

void xsettingcolorbutton::setNumber(qint64 n)
{
    m_color = QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
    setStyleSheet(QStringLiteral("background-color: %1;").arg(m_color.name()));
}

// ---------------------------------------------------------------- one setting

SettingControl::SettingControl(const SettingDef &def, QWidget *widget, QObject *panel)
    : QObject(panel), m_def(&def), m_widget(widget)
{
}

SettingControl &SettingControl::orIn(SettingDef other, std::function<bool()> useOther)
{
    m_other = std::move(other);
    m_useOther = std::move(useOther);
    return *this;
}

SettingControl &SettingControl::storeIf(std::function<bool()> when)
{
    m_when = std::move(when);
    return *this;
}

const SettingDef &SettingControl::def() const
{
    return m_other && m_useOther && m_useOther() ? *m_other : *m_def;
}

QWidget *SettingControl::input() const
{
    if (auto *f = dynamic_cast<xsettingfolderbox *>(m_widget))
        return f->txt;
    return m_widget;
}

Value SettingControl::value() const
{
    switch (m_def->type) {
    case SettingType::Switch:
        return Value(static_cast<QCheckBox *>(m_widget)->isChecked());
    case SettingType::Choice:
        return Value(static_cast<QComboBox *>(m_widget)->currentData().toString());
    case SettingType::Number:
        return Value(static_cast<QLineEdit *>(m_widget)->text().toLongLong());
    case SettingType::Colour:
        return Value(static_cast<xsettingcolorbutton *>(m_widget)->number());
    case SettingType::Folder:
        return Value(static_cast<xsettingfolderbox *>(m_widget)->txt->text().trimmed());
    case SettingType::Text:
        break;
    }
    return Value(static_cast<QLineEdit *>(m_widget)->text());
}

void SettingControl::setValue(const Value &v)
{
    switch (m_def->type) {
    case SettingType::Switch:
        static_cast<QCheckBox *>(m_widget)->setChecked(v.toBool());
        return;
    case SettingType::Choice: {
        auto *c = static_cast<QComboBox *>(m_widget);
        int i = c->findData(v.toString());
        if (i < 0)
            i = c->findData(def().def.toString());
        c->setCurrentIndex(i < 0 ? 0 : i);
        return;
    }
    case SettingType::Number:
        static_cast<QLineEdit *>(m_widget)->setText(QString::number(v.toInt()));
        return;
    case SettingType::Colour:
        static_cast<xsettingcolorbutton *>(m_widget)->setNumber(v.toInt());
        return;
    case SettingType::Folder:
        static_cast<xsettingfolderbox *>(m_widget)->txt->setText(v.toString());
        return;
    case SettingType::Text:
        break;
    }
    static_cast<QLineEdit *>(m_widget)->setText(v.toString());
}

void SettingControl::load(const SettingStores &stores)
{
    setValue(settingValue(def(), stores));
    m_loaded = value();
}

bool SettingControl::store(const SettingStores &stores)
{
    return storeSetting(def(), value(), stores);
}

// ---------------------------------------------------------------- the form's settings

SettingPanel::SettingPanel(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("settingPanel"));
}

SettingPanel &SettingPanel::of(QWidget *w)
{
    QWidget *owner = nullptr;
    for (QWidget *p = w; p && !owner; p = p->parentWidget())
        if (dynamic_cast<xform *>(p))
            owner = p;
    if (!owner)
        owner = w->window();
    for (QObject *c : owner->children())
        if (auto *panel = dynamic_cast<SettingPanel *>(c))
            return *panel;
    return *new SettingPanel(owner);
}

void SettingPanel::load()
{
    for (SettingControl *c : m_controls)
        c->load(*m_stores);
}

bool SettingPanel::validate()
{
    for (SettingControl *c : m_controls) {
        const QString folder = c->value().toString();
        if (c->def().type != SettingType::Folder || !c->def().mustExist || folder.isEmpty() ||
            folder == c->loaded().toString() || QDir(QDir::fromNativeSeparators(folder)).exists())
            continue;
        MsgInfo(QStringLiteral("Das angegebene Verzeichnis '") + folder +
                QStringLiteral("' existiert nicht."));
        c->input()->setFocus();
        return false;
    }
    return true;
}

void SettingPanel::store(bool onClose)
{
    for (SettingControl *c : m_controls)
        if (c->def().onClose == onClose && (onClose || c->storesNow()))
            c->store(*m_stores);
}

void SettingPanel::record(xDataDiffList &diff, int n) const
{
    for (const SettingControl *c : m_controls)
        if (c->def().logName() != u"-")
            diff.setItem(c->def().logName(), Value(settingLogText(c->def(), c->value())), n);
}

SettingControl *SettingPanel::control(const QString &name) const
{
    for (SettingControl *c : m_controls)
        if (c->def().name == name)
            return c;
    return nullptr;
}

Value SettingPanel::value(const QString &name) const
{
    const SettingControl *c = control(name);
    return c ? c->value() : Value();
}

void SettingPanel::storeIf(std::initializer_list<const char *> names, const std::function<bool()> &when)
{
    for (const char *n : names)
        if (SettingControl *c = control(QString::fromLatin1(n)))
            c->storeIf(when);
}

void SettingPanel::onChange(const std::function<void()> &fn)
{
    for (SettingControl *c : m_controls) {
        QWidget *w = c->input();
        if (auto *box = qobject_cast<QCheckBox *>(w))
            connect(box, &QCheckBox::toggled, this, fn);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            connect(combo, &QComboBox::currentIndexChanged, this, fn);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            connect(edit, &QLineEdit::textChanged, this, fn);
    }
}

void showWithCaption(QWidget *scope, const QString &name, bool on, bool caption)
{
    if (QWidget *w = scope->findChild<QWidget *>(name))
        w->setVisible(on);
    if (QWidget *l = scope->findChild<QWidget *>(QStringLiteral("lbl") + name.mid(3)))
        l->setVisible(on && caption);
}

// ---------------------------------------------------------------- the builder's word

SettingControl &FormBuilder::setting(const SettingDef &def)
{
    // The panel of the form, not of the page the rows go to now.
    SettingPanel &panel = SettingPanel::of(m_outerContainer ? m_outerContainer : m_container);
    QWidget *w = nullptr;
    switch (def.type) {
    case SettingType::Switch: {
        // The panel reads and writes the row; the box keeps nothing by itself.
        w = &add(new xinicheckbox(def.name, def.caption, false, m_container));
        break;
    }
    case SettingType::Choice: {
        auto *c = new QComboBox(m_container);
        c->setObjectName(def.name);
        for (const SettingChoice &r : def.choiceList())
            c->addItem(r.caption, r.value);
        w = &field(def.caption, c);
        break;
    }
    case SettingType::Colour:
        w = &field(def.caption, new xsettingcolorbutton(
                                    def.name, def.prompt.isEmpty() ? def.caption : def.prompt, m_container));
        break;
    case SettingType::Folder:
        w = &field(def.caption, new xsettingfolderbox(def.name, def.prompt, m_container));
        break;
    case SettingType::Text:
    case SettingType::Number: {
        auto *e = new QLineEdit(m_container);
        e->setObjectName(def.name);
        if (def.len > 0)
            e->setMaxLength(def.len);
        if (def.type == SettingType::Number && def.max > def.min)
            e->setValidator(new QIntValidator(int(def.min), int(def.max), e));
        w = &field(def.caption, e);
        break;
    }
    }
    auto *c = new SettingControl(def, w, &panel);
    panel.add(c);
    return *c;
}

void buildSettings(FormBuilder &b, const QList<const SettingDef *> &defs,
                   const std::function<bool(const SettingDef &)> &shown, bool endLastPage)
{
    auto letters = [](const QString &text) {
        QString out;
        for (const QChar c : text)
            if (c.isLetterOrNumber())
                out += c;
        return out;
    };
    QString page, header;
    bool pages = false;
    for (const SettingDef *d : defs) {
        if (!d->page.isEmpty())
            page = d->page;
        if (!d->header.isEmpty())
            header = d->header;
        if (shown && !shown(*d))
            continue;
        if (!page.isEmpty()) {
            if (pages)
                b.stretch();
            b.page(page, QStringLiteral("pg") + letters(page.section(u' ', 0, 0)));
            pages = true;
            page.clear();
        }
        if (!header.isEmpty()) {
            auto *h = new xinputheader(header);
            h->setObjectName(QStringLiteral("hdr") + letters(header));
            b.add(h);
            header.clear();
        }
        SettingControl *c = &b.setting(*d);
        if (!d->unless.isEmpty())
            c->orIn(d->otherwise(), [c, sw = d->unless] {
                const SettingControl *on = static_cast<const SettingPanel *>(c->parent())->control(sw);
                return on && !on->value().toBool();
            });
    }
    if (pages && endLastPage)
        b.stretch();
}

} // namespace kita
