#pragma once

#include "app/settings.h"
#include "ui/forms/browsebox.h"

#include <QColor>
#include <QObject>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace kita {

class FormBuilder;
class xDataDiffList;

// A folder with a "..." button that opens the folder dialog of the prompter.
class xsettingfolderbox : public xbrowsebox
{
public:
    xsettingfolderbox(const QString &name, const QString &dialogCaption, QWidget *parent = nullptr);
};

// A colour as a button in that colour; a click opens the colour dialog of the prompter.
// The number is the one the ini keeps: red + 256 * green + 65536 * blue.
class xsettingcolorbutton : public QPushButton
{
public:
    xsettingcolorbutton(const QString &name, const QString &dialogCaption, QWidget *parent = nullptr);
    qint64 number() const;
    void setNumber(qint64 n);

private:
    QColor m_color;
};

// The control of one setting (FormBuilder::setting makes it): it loads and stores
// the value with the rules of its definition, and gives it to the change log.
class SettingControl : public QObject
{
public:
    SettingControl(const SettingDef &def, QWidget *widget, QObject *panel);

    // The same control keeps its value in the other definition's store while useOther
    // says so, at loading and at storing.
    SettingControl &orIn(SettingDef other, std::function<bool()> useOther);
    // Stored on OK only while when() says so.
    SettingControl &storeIf(std::function<bool()> when);

    const SettingDef &def() const;
    QWidget *widget() const { return m_widget; }
    template <class W> W *as() const { return qobject_cast<W *>(input()); }
    // The widget that takes the entry (the text box of a folder box).
    QWidget *input() const;

    Value value() const;
    void setValue(const Value &v);
    void load(const SettingStores &stores);
    bool store(const SettingStores &stores);
    bool storesNow() const { return !m_when || m_when(); }
    // The value as it was loaded.
    Value loaded() const { return m_loaded; }

private:
    const SettingDef *m_def;
    std::optional<SettingDef> m_other;
    std::function<bool()> m_useOther;
    std::function<bool()> m_when;
    QWidget *m_widget;
    Value m_loaded;
};

// The setting controls of one form, in the order they were made.
class SettingPanel : public QObject
{
public:
    // The panel of the form around the widget, made at the first call.
    static SettingPanel &of(QWidget *w);

    // Another client's definitions or another application's stores.
    void setStores(std::shared_ptr<SettingStores> stores) { m_stores = std::move(stores); }
    const SettingStores &stores() const { return *m_stores; }

    void load();
    // False, after the message, when a typed folder that must exist is not there.
    bool validate();
    // Stores the settings written on OK, or with onClose those written whenever the
    // form closes.
    void store(bool onClose);
    // The logged settings before (n 1) and after (n 2).
    void record(xDataDiffList &diff, int n) const;
    SettingControl *control(const QString &name) const;
    // The value a control shows now.
    Value value(const QString &name) const;
    // The controls named are stored on OK only while when() says so.
    void storeIf(std::initializer_list<const char *> names, const std::function<bool()> &when);
    // Calls fn whenever the user changes a control's value.
    void onChange(const std::function<void()> &fn);
    const QList<SettingControl *> &controls() const { return m_controls; }
    void add(SettingControl *c) { m_controls << c; }

private:
    explicit SettingPanel(QObject *parent);
    QList<SettingControl *> m_controls;
    std::shared_ptr<SettingStores> m_stores = std::make_shared<SettingStores>();
};

// Shows or hides the widget of that name inside scope, with its caption while caption.
void showWithCaption(QWidget *scope, const QString &name, bool on, bool caption = true);

// Lays out the settings of a table as their declarations say: a new page at each page,
// a header (named "hdr" and its letters) at each header, one control per setting; a
// setting kept elsewhere while a switch is off keeps it there too. shown
// leaves settings out (a page or header shows only with a setting under it). Each page
// ends in the space that keeps its rows at the top; the last one only where asked, so that
// the form can add rows of its own to it.
void buildSettings(FormBuilder &b, const QList<const SettingDef *> &defs,
                   const std::function<bool(const SettingDef &)> &shown = {}, bool endLastPage = true);

} // namespace kita
