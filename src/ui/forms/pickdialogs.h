#pragma once

#include "ui/forms/xform.h"

#include <QCheckBox>
#include <QStringList>
#include <memory>

class QLabel;

namespace kita {

class xbutton;
class xcombodaterange;
class xdatepicker;
class xdatetextbox;
class xmoverlists;
class xprofile;
class xselectpathtextbox;
class xtextbox;

// A day from the calendar ("Kalender"). The result is the day as "dd.mm.yyyy", ""
// when cancelled. A double click on a day takes it at once.
class sysfrmpickdate : public xform
{
    Q_OBJECT

public:
    explicit sysfrmpickdate(const QString &date = QString());
    // Opens the dialog modally on the date (German text; empty: today).
    static QString pick(const QString &date);

    xdatepicker *oDatePicker;
    xbutton *cmdOK;
    xbutton *cmdCancel;

private:
    void take(const QDate &day);
};

// A period of two dates with up to two options. The result is "from#to" in German
// dates, then "#1" or "#0" for each option shown; "" when cancelled.
class sysselectzeitraum : public xform
{
    Q_OBJECT

public:
    sysselectzeitraum(const QString &text = QString(), const QString &caption = QString(),
                      const QString &dates = QString(), const QString &option1 = QString(),
                      const QString &option2 = QString());
    // Opens the dialog modally; its result.
    static QString select(const QString &text, const QString &caption, const QString &dates,
                          const QString &option1, const QString &option2);

    QLabel *lblText;
    xcombodaterange *cboDatum;
    xdatetextbox *txtDatumVon;
    xdatetextbox *txtDatumbis;
    QCheckBox *chkOption1;
    QCheckBox *chkOption2;
    xbutton *cmdOK;
    xbutton *cmdCancel;

private:
    void ok();
};

// A folder remembered in an ini entry ("Verzeichnis auswählen"): the result is the
// folder, stored again, or "" when cancelled or when it does not exist.
class sysfrmselectpath : public xform
{
    Q_OBJECT

public:
    // Remembered in the user's [Allgemein] Ausgabeverzeichnis.
    explicit sysfrmselectpath(const QString &label = QString(), const QString &defaultFolder = QString());
    // Remembered in the row's entry: in its store, or in the ini file named.
    sysfrmselectpath(const QString &label, const QString &defaultFolder, const SettingDef &row,
                     const QString &iniFile = QString());
    ~sysfrmselectpath() override;
    // Opens the dialog modally; its result.
    static QString select(const QString &label, const QString &defaultFolder, const SettingDef &row,
                          const QString &iniFile = QString());

    QLabel *lblText;
    // The folder box remembered in the ini entry; its button is "Durchsuchen".
    xselectpathtextbox *oPath;
    xtextbox *txtPath;
    xbutton *cmdOK;
    xbutton *cmdCancel;

private:
    void ok();
};

// Several entries of a small catalogue of the client (categories, features,
// languages): a mover of the available and the chosen entries; entries can be
// added to the catalogue, renamed and deleted, the records' multi-entry fields
// following. The entries travel joined by "; ".
class sysfrmpickitems : public xform
{
    Q_OBJECT

public:
    sysfrmpickitems(const QString &catalogueId, const QString &catalogue, const QString &tableId,
                    const QString &field, const QString &caption, const QString &newCaption, QString &items);
    // Opens the dialog modally; true when the selection was changed and confirmed,
    // items then holding the chosen entries.
    static bool pick(const QString &catalogueId, const QString &catalogue, const QString &tableId,
                     const QString &field, const QString &caption, const QString &newCaption, QString &items);

    // Adds the entry of the new-entry box; on OK after asking.
    void addnew(bool fromOk);
    void renameentry(const QString &entry);
    void deleteentry(const QString &entry);
    // Every move between the lists marks the selection changed.
    void editaction() override;

    xmoverlists *oMover = nullptr;
    QLabel *lblNew;
    xtextbox *txtNew;
    xbutton *cmdNew;
    xbutton *cmdOK;
    xbutton *cmdCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    QString catalogueTable() const;
    QString recordTable() const;
    void close(bool ok);

    QString m_catalogue, m_tableId, m_field;
    bool m_pickOnly = false;
    bool m_changed = false;
    QString &m_items;
};

// Registers "sysfrmpickdate", "sysselectzeitraum" and "sysfrmselectpath" (the forms
// opener hands two parameters: the period's and the folder's further ones through
// their select()).
void registerPickDialogForms(FormFactory &factory);

} // namespace kita
