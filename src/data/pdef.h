#pragma once

#include "util/value.h"

#include <QChar>
#include <QString>
#include <functional>

namespace kita {

// Program definitions: texts by key and group in SYSDEF (the definitions shipped
// with the program) or, for user definitions, in SYSPROF (the client group's own).
// Keys are compared trimmed; a missing definition or table gives "". Nothing stays
// open between calls, so closing has nothing to release.
QString GetPDef(const QString &key, const QString &group, bool userDef = false, bool close = false);
// Replaces the text of the matching definition, else adds one.
void SetPDef(const QString &key, const QString &group, const QString &text, bool userDef = false);
// Deletes the matching definition.
void deletePDef(const QString &key, const QString &group, bool userDef = false);
void closePDef();
// GetPDef; a missing definition is asked for in the memo editor (titled
// "Resourceeintrag erstellen (key, group)", prefilled with the key) and a non-empty
// text is stored. In silent and batch runs no editor opens: the missing key is
// written to the silent log and "" returned.
QString GetOrSetPDef(const QString &key, const QString &group);
// The evaluation definition (group "ASW"), line breaks as blanks, trimmed.
QString GetAuswertDef(const QString &key);
// The user's label of a free field (user definition of group "lbl").
QString getVarFieldName(const QString &field);

// GetOrSetPDef asks for a missing text through dataHooks().memoEditor (forms
// install theirs), else through the prompter's input.

// Input defaults of the users (table PROFILE): per user, active client, control
// name and form key. The store is on while the application has the profile
// (`lisprofile`, kept in dataHooks()); while it is off nothing is stored or read.
void setProfileStoreOn(bool on);
bool profileStoreOn();
// Stores the value (as typetostr text) as the default of the control under the
// key, overwriting an earlier one.
void setdefaultinputvalue(const QString &controlName, const QString &key, const Value &value);
// The stored default text of a control name under the key; "" when none.
QString getdefaultinputtext(const QString &controlName, const QString &key);
void closeProfile();

// What getdefaultinputvalue needs of an input control; the form controls
// implement it.
class DefaultInputControl
{
public:
    virtual ~DefaultInputControl();
    virtual QString name() const = 0;
    // The enclosing box's name when this is the inner edit box of a memo box or a
    // text-block box, else "".
    virtual QString enclosingBoxName() const { return QString(); }
    // The control's own setvalue: takes the stored text; false when it has none.
    virtual bool setvalue(const QString &) { return false; }
    // Type letter of the control's value (C M N I Y D T L).
    virtual QChar valueType() const = 0;
    virtual void setValue(const Value &v) = 0;
};

// Puts the stored default into the control: the one stored under fieldName when
// given, else under the enclosing box's name, else under the control's name. A
// non-empty default goes through the control's setvalue when it has one, else a
// text value with every "_" as a blank, else converted to the control's type.
// True when a default was put in.
bool getdefaultinputvalue(DefaultInputControl &control, const QString &key,
                          const QString &fieldName = QString(), bool close = false);

} // namespace kita
