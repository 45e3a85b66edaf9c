#pragma once

#include "ui/forms/controls.h"
#include "util/value.h"

#include <QString>

class QLabel;

namespace kita {

class xlistmodul;

// The detail lists of the child and staff record forms: a head line over one
// embedded list of the records that belong to the record open in the form, newest
// first. The form calls setlist whenever the user opens the list's section.
class xdetaillistmodule : public xinputcontainer
{
    Q_OBJECT
public:
    xdetaillistmodule(const QString &name, const QString &listName, const QString &definition,
                      const QString &dataId, QWidget *parent);
    QLabel *lblHead = nullptr;
    xlistmodul *list = nullptr;

protected:
    // An edit form that is not part of this version is reported instead of opening nothing.
    void guardeditform();
};

// The siblings of a child, the child itself among them; the delete button unlinks
// the marked children from their sibling group.
class lmgeschw : public xdetaillistmodule
{
    Q_OBJECT
public:
    explicit lmgeschw(QWidget *parent = nullptr);
    void setlist(qint64 kindnr, qint64 gekinr, const QString &name);
    // True when at least one child was unlinked.
    bool unlink();

private:
    qint64 m_gekinr = 0;
};

// A child's group assignments, optionally of one group type ("1" or "A"); rows
// open in the group-assignment form demGruKi.
class lmgruki : public xdetaillistmodule
{
    Q_OBJECT
public:
    explicit lmgruki(QWidget *parent = nullptr);
    void setlist(qint64 kindnr, const QString &filter = QString());
    // The framework's delete of the marked rows, for the record form's delete button.
    bool delete_();
};

// A staff member's employments: filter "A" the regular ones, "E" the substitute
// ones, "" all.
class lmanstell : public xdetaillistmodule
{
    Q_OBJECT
public:
    explicit lmanstell(QWidget *parent = nullptr);
    void setlist(qint64 adrnr, const QString &filter = QString());

private:
    void filltexts();
};

// A staff member's additional functions and qualifications.
class lmfunktionen : public xdetaillistmodule
{
    Q_OBJECT
public:
    explicit lmfunktionen(QWidget *parent = nullptr);
    void setlist(qint64 adrnr, const QString &filter = QString());
    bool delete_();
    qint64 nadrnr = 0;
};

// The three-character employment class of a qualification code with the substitute
// flag: F, E, Z, S or A, "-A" for a substitute, padded with blanks.
QString getAnstellArt(const QString &qualifik, bool ersatzkr);

} // namespace kita
