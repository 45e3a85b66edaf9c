#pragma once

#include "data/bo.h"
#include "util/identity.h"

namespace kita {

// The small business objects of the system tables. Each names its table, key,
// folder, data id and key counter; some declare their fields (for the server and
// the change log) and fill default values.

// Membership of a client in a client group (SYSMGM, "xr").
class bosysmgm : public xbo
{
public:
    bosysmgm();

protected:
    bool createtabledef() override;
    bool setdefaultvalues() override;
};

// User roles (SYSUSR); local tables only.
class bosysusr : public xbo
{
public:
    bosysusr();
};

// Per-client definitions (SYSMPR, "xn").
class bosysmpr : public xbo
{
public:
    bosysmpr();

protected:
    bool createtabledef() override;
};

// Parameter entries (PARAMS, "xp").
class boparams : public xbo
{
public:
    boparams();

protected:
    bool createtabledef() override;
};

// Appointment tasks (SYSTERM); local tables only.
class bosysterm : public xbo
{
public:
    bosysterm();

protected:
    bool setdefaultvalues() override;
};

// Tasks and notes (TASKS, "xt").
class botask : public xbo
{
public:
    botask();

protected:
    bool createtabledef() override;
    bool setdefaultvalues() override;
};

// Text bands of the program's text reports (BANDS).
class bobands : public xbo
{
public:
    bobands();
    // Fills ds with the band of that id, the client group's own band (PBANDS)
    // before the system's; the record is for reading, not made active.
    bool findband(const QString &bandId);

protected:
    bool setdefaultvalues() override;
};

// The client group's own bands (PBANDS).
class bopbands : public xbo
{
public:
    bopbands();

protected:
    bool setdefaultvalues() override;
};

// Print formats of the client group (FORMATE); keys given by the caller.
class boformat : public xbo
{
public:
    boformat();
};

// Users (SYSUSE): the table definition, the display of the client group and the
// rules of a user record. The permission string a role brings comes through
// dataHooks().rolePermResolver, which the users module installs.
class bouser : public xbo
{
public:
    bouser();
    // The edition whose fields the table has: this program's unless told.
    QString cappid = identity::appId.toString();
    QString formatfieldvalue(const QString &field, const Value &value) override;
    // Stamps the login ("LOGIN") or logout (any other mode) time of a user; a number
    // without a record changes nothing.
    bool setlogin(qint64 usernr, const QString &mode);

protected:
    bool createtabledef() override;
    // A new user: no supervisor, the active client group (group 1 when none is active,
    // which then becomes the active one) and the logged-in user's region.
    bool setdefaultvalues() override;
    // A group user needs a role; a changed role brings its rights; a changed password
    // dates the last change.
    bool beforesavedataset() override;
};

} // namespace kita
