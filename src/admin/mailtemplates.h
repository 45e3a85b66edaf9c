#pragma once

#include <QList>
#include <QString>

namespace kita::mailtemplates {

// The installation's e-mail templates (MAILTMPL through its business object, on the
// SQL server in server mode) as the administrator keeps them.
struct Template
{
    qint64 idnr = 0; // 0: a new template
    QString tmplid, tmplname, betreff, empf, empfcc, anhang, text;
    bool active = true;
};

// Every template, sorted by id.
QList<Template> list();
bool load(qint64 idnr, Template *out);
// Stores the template as typed; refused with *error when the id is empty, a value is
// longer than its field, or another template has the same id or name. The new key
// goes into t->idnr.
bool save(Template *t, QString *error);
bool remove(qint64 idnr, QString *error);

} // namespace kita::mailtemplates
