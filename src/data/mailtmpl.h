#pragma once

#include "data/bo.h"

#include <QString>

namespace kita {

// The e-mail templates of the installation (MAILTMPL, system folder, data id
// "xs"); keys from the system counter MAILTMPL (the server's on an SQL server).
class bomailtmpl : public xbo
{
public:
    bomailtmpl();
    // True when a template of any client has that id (compared trimmed); false
    // for an empty id.
    bool existstemplateid(const QString &id);
    // The same for the template's name.
    bool existstemplatebez(const QString &name);
    // Copies a standard template (by key when number > 0, else by id) into the
    // installation's templates, active; the new key, or 0 when there is no such
    // standard template or a template of its id or name exists already.
    qint64 importvorlagetemplate(qint64 number, const QString &id);

protected:
    bool createtabledef() override;
};

// The standard e-mail templates shipped with the program (SYSMTMPL); keys given
// by the caller; local tables only.
class bosysmtmpl : public xbo
{
public:
    bosysmtmpl();

protected:
    bool createtabledef() override;
};

} // namespace kita
