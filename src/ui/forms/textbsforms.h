#pragma once

#include "ui/forms/xform.h"

class QListWidget;

namespace kita {

class FormFactory;
class xbutton;

// Lists the text blocks of one group by name, picks one or several (their numbers
// joined by ";", "" cancelled) and maintains them through the block edit form.
class sysselecttextbs : public xform
{
    Q_OBJECT

public:
    sysselecttextbs(const QString &group, const QString &caption, bool multiselect);

    // Opens the dialog modally and returns its result.
    static QString pick(const QString &group, const QString &caption, bool multiselect);

    QListWidget *lstTextbs;

private:
    void fill();
    void neu();
    void aendern();
    void entfernen();
    void ok();

    QString m_group;
};

// sysselecttextbs (group, caption, multiselect) and the block edit form sysdemtextbs
// (key or "~NEW~", group) by name.
void registerTextbsForms(FormFactory &factory);

} // namespace kita
