#pragma once

#include "ui/forms/clickfilter.h"
#include "util/options.h"
#include "util/value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace kita {

class FormBuilder;
class FormFactory;
class Record;
class bomandant;
class xcommandpanelbase;
class xselectform;
class xstextcriterion;
class xform;

// What the client, area and client-group forms share; each form stands in a file of
// its own and registers itself through the function of its file.
namespace clientkit {

extern const QString kSysman;

// The client number of the chosen row of a client pick list; false, after the
// message, when no row is chosen.
bool pickedClient(const QTreeWidget *list, Value &result);
QString S(const char *utf8);

bool adminMode();
bool localTables();
bool optionOn(const OptionName &name);
QString optionText(const OptionName &name);
bool singleDb();

// The distinct non-empty values of a SYSMAN column, sorted.
QStringList distinctValues(const QString &field);
// An editable list of the values other clients use, a blank row first; a typed value is
// added. It keeps the field of the record in step itself.
QComboBox *valueCombo(const QString &name, QWidget *parent);
void fillValueCombo(QComboBox *c, const QString &field, const QString &current);
// Times in 30-minute steps between the day's limits of the options, a blank first.
QList<QPair<Value, QString>> timeRows();
// Boxes of several fields in one row behind one caption ("LKZ-PLZ, Ort"), each bound to
// its field and as long as the field.
void boxRow(FormBuilder &b, QWidget *parent, const QString &caption,
            const QList<std::tuple<const char *, const char *, int>> &boxes);

// A text box of the settings that keeps no field: its entry marks the form as changed.
QLineEdit *settingsBox(const QString &name, QWidget *parent, xform &form);

// The active client's record, whichever row is selected: the right click on "Ändern".
void editActiveClientOnRightClick(QPushButton *edit);
// "Gruppen": the list of the client groups instead of the client list.
void groupsButton(xform &list, xcommandpanelbase &panel);
// A text criterion over one or more fields (any of them), contained or equal.
xstextcriterion *textCriterion(xselectform &f, QWidget *w, const QString &caption, const QString &fields,
                               bool contains);
// "Aktivieren" of the group lists: the client manager changes to the group.
void activateGroup(qint64 group);

} // namespace clientkit

// The client settings (sdemManEinstellungen) and an area's settings
// (sdemManBerEinstellungen), modal; true when something was changed.
bool editClientSettings(bomandant *client);
bool editAreaSettings(Record *area);

// One registration per file of the client forms.
void registerClientRecordForm(FormFactory &factory);
void registerAreaForm(FormFactory &factory);
void registerClientSearchList(FormFactory &factory);
void registerClientList(FormFactory &factory);
void registerRegionChoice(FormFactory &factory);
void registerClientChoice(FormFactory &factory);
void registerClientPick(FormFactory &factory);
void registerClientGroupForm(FormFactory &factory);
void registerClientGroupList(FormFactory &factory);
void registerClientGroupSearchList(FormFactory &factory);

} // namespace kita
