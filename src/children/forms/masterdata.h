#pragma once

#include "ui/forms/addressblock.h"
#include "ui/forms/editmodulframe.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

namespace kita {

class xplzorttextbox;
class xitemseditbox;

// The control a path names inside a block: object names from the block down, joined
// by "." ("Anschrift.txtPLZ"), in any case; a part that is a compound box with no
// input control of that name stands for its first input control ("txtEMail").
InputControl *controlatpath(QWidget *block, const QString &path);

// The child id: while it is 0 its menu offers the next consecutive id.
class xkindidbox : public xtextbox
{
    Q_OBJECT
public:
    xkindidbox(const QString &name, QWidget *parent, std::function<std::optional<qint64>()> next);
    QString action(const QString &what, QMenu *menu) override;

private:
    std::function<std::optional<qint64>()> m_next;
};

// A compact edit module over one record, made for the side-by-side comparison of two
// versions of it: a double click on one of its comparison fields hands the field's
// path, its value and the block's own name to movevalue.
class xcompareblock : public xeditmodulframe
{
    Q_OBJECT
public:
    xcompareblock(std::unique_ptr<xeditmodul> module, const QString &name, QWidget *parent);
    std::function<void(const QString &path, const Value &value, const QString &block)> movevalue;
    // The fields whose double click is handed on (it replaces their own double click).
    void setmovepaths(const QStringList &paths);
    // The blocks neither expand nor collapse.
    bool expand(bool) { return true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The body the rows are declared in.
    QWidget *body;

private:
    QHash<QObject *, QString> m_paths;
};

// The child's master data (KIND): person, address, nationality and denomination,
// languages, siblings, registration, admission and leaving, the child id where the
// client numbers children by hand, and the registration note.
class emkinddata : public xcompareblock
{
    Q_OBJECT
public:
    explicit emkinddata(const QString &name, QWidget *parent = nullptr);
    xplzorttextbox *txtOrt;
    xitemseditbox *txtKindSpricht;
};

// The guardian's master data (ADRESSEN): person, address, contact, marital status,
// origin, nationality and denomination.
class emerzberdata : public xcompareblock
{
    Q_OBJECT
public:
    explicit emerzberdata(const QString &name, QWidget *parent = nullptr);
    xplzorttextbox *txtOrt;
};

// The child block: name, address, nationalities, birth, sex, admission, leaving and
// languages; its name and address fields hand their double click on.
class emkindblock : public xcompareblock
{
    Q_OBJECT
public:
    explicit emkindblock(const QString &name, QWidget *parent = nullptr);
    xplzorttextbox *Anschrift;
    xitemseditbox *txtKindSpricht;
};

// The address block of a comparison: the compact address block.
class emadrblock : public adrblock
{
    Q_OBJECT
public:
    explicit emadrblock(const QString &name, QWidget *parent = nullptr) : adrblock(name, parent, true) {}
};

} // namespace kita
