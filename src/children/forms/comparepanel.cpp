/*
 * Puts two versions of a record side by side, colours the fields that differ and copies single
 * values across. A field is named by its path, which is looked up in both blocks, so the blocks
 * must be built alike. A block reports a move through its movevalue callback; the panel picks the
 * receiving block, copies the value and compares that field again. The two forms load their
 * records in openWith() and save only the stored side.
 */
#include "children/forms/comparepanel.h"

#include "children/childbos.h"
#include "children/comparison.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kita {

namespace {
// Also the test in ismarked(), which reads the colour back from the palette; marking and testing
// must use the same value.
const QColor kMarked(0, 0, 255);

// Sets two palette roles because edit fields draw their text with Text and buttons with
// ButtonText. Unmarking sets black, not the colour the widget had before.
void mark(InputControl *c, bool on)
{
    QWidget *w = c->widget();
    QPalette p = w->palette();
    const QColor colour = on ? kMarked : QColor(Qt::black);
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}
} // namespace

// ---------------------------------------------------------------- panel

emabgleichpanel::emabgleichpanel(QWidget *parent) : QWidget(parent) {}

// To be called once, from the constructor of a derived panel: a widget holds one layout, and the
// other methods read both block pointers.
void emabgleichpanel::setblocks(xeditmodulframe *stored, xeditmodulframe *other)
{
    m_stored = stored;
    m_other = other;
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(stored, 1);
    lay->addWidget(other, 1);
}

void emabgleichpanel::fielddifference(const QString &path)
{
    InputControl *a = controlatpath(m_stored, path);
    InputControl *b = controlatpath(m_other, path);
    // A path that one of the blocks lacks is passed over, and no mark changes.
    if (!a || !b)
        return;
    const bool differ = valuesdiffer(a->value(), b->value());
    mark(a, differ);
    mark(b, differ);
}

void emabgleichpanel::showdifference()
{
    for (const QString &path : cfields)
        fielddifference(path);
}

bool emabgleichpanel::ismarked(const QString &path) const
{
    // One side is enough, since fielddifference() marks both controls alike.
    InputControl *c = controlatpath(m_stored, path);
    return c && c->widget()->palette().color(QPalette::Text) == kMarked;
}

xeditmodulframe *emabgleichpanel::target(const QString &sender) const
{
    // sender is the object name of a block. Any name but that of the second block counts as the
    // first one and sends the value to the second.
    return sender == m_other->objectName() ? m_stored : m_other;
}

// The value passed in is not used: the source control is read again.
void emabgleichpanel::movevalue(const QString &path, const Value &, const QString &sender)
{
    xeditmodulframe *to = target(sender);
    xeditmodulframe *from = sender == m_stored->objectName() ? m_stored : m_other;
    InputControl *source = controlatpath(from, path);
    InputControl *dest = controlatpath(to, path);
    if (!source || !dest)
        return;
    // Both are the same control when the receiving block itself was double-clicked, as can happen
    // in xdiffeditmodul. There is nothing to copy then, and only the comparison runs.
    if (dest != source) {
        dest->setValue(source->value());
        // Called after setValue(), so that it works with the value just moved. Only then is the
        // form of the control told of the edit, if it has one.
        dest->push();
        if (ControlForm *f = dest->form())
            f->editaction();
    }
    fielddifference(path);
}

// ---------------------------------------------------------------- address panel

emadressabgleichpanel::emadressabgleichpanel(QWidget *parent) : emabgleichpanel(parent)
{
    setObjectName(QStringLiteral("emadressabgleichpanel"));
    emInt = new emadrblock(QStringLiteral("emInt"), this);
    emext = new emadrblock(QStringLiteral("emext"), this);
    emInt->setcaption(QStringLiteral("Gespeicherte Adresse"));
    emext->setcaption(QStringLiteral("Externe Adresse"));
    // Must come before any move, because target() compares the sender with the names of the blocks
    // set here.
    setblocks(emInt, emext);
    cfields = adressabgleichPaths();
    for (emadrblock *b : {emInt, emext})
        b->movevalue = [this](const QString &path, const Value &v, const QString &sender) {
            movevalue(path, v, sender);
        };
}

// ---------------------------------------------------------------- comparison container

xdiffeditmodul::xdiffeditmodul(const std::function<xcompareblock *(const QString &, QWidget *)> &makeblock,
                               const QStringList &fields, QWidget *parent)
    : emabgleichpanel(parent)
{
    setObjectName(QStringLiteral("xdiffeditmodul"));
    emExt = makeblock(QStringLiteral("emExt"), this);
    emErg = makeblock(QStringLiteral("emErg"), this);
    // The stored side goes first, so emErg comes first in the layout although emExt was created
    // before it.
    setblocks(emErg, emExt);
    cfields = fields;
    for (xcompareblock *b : {emExt, emErg})
        b->movevalue = [this](const QString &path, const Value &v, const QString &sender) {
            movevalue(path, v, sender);
        };
}

// The sender does not matter: a double click in emExt copies into emErg, and one in emErg finds
// itself as the target and copies nothing.
xeditmodulframe *xdiffeditmodul::target(const QString &) const
{
    return emErg;
}

void xdiffeditmodul::initdata(const Record &external, const Record &stored)
{
    const auto load = [](xcompareblock *block, const Record &r) {
        Record &ds = block->em()->ds();
        // The caller may pass the block's own record, as frmKindAbgleich does for the stored side;
        // it is then used in place instead of being copied onto itself.
        if (&ds != &r)
            ds = r;
        block->setallds(block->em()->bo()->cdsid, ds, true);
    };
    load(emExt, external);
    load(emErg, stored);
    // Only after both blocks are loaded, else a field would be compared with a value about to be
    // replaced.
    showdifference();
}

// ---------------------------------------------------------------- forms

namespace {

// A comparison form: the panel, and "Speichern" to store the stored side.
class frmAbgleich : public xform
{
public:
    frmAbgleich(const QString &name, const QString &caption)
    {
        cname = name;
        setObjectName(name);
        setWindowTitle(caption);
        lay = new QVBoxLayout(this);
    }

protected:
    // To be called after the panel was added to lay, so that the buttons stand below it. The
    // module passed in is the only one "Speichern" saves.
    void addcommands(xeditmodul *stored)
    {
        // The buttons come back in the order of this list: row[0] saves, row[1] closes.
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdSave"), QStringLiteral("&Speichern"), u'e'},
                          {QStringLiteral("cmdClose"), QStringLiteral("Schl&ießen"), QChar(), true}});
        // When validatePending() refuses, endedit() is not reached and nothing is saved.
        connect(row[0], &QPushButton::clicked, this, [this, stored] {
            if (validatePending())
                stored->endedit(QStringLiteral("NOPROMPT"));
        });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
    }
    QVBoxLayout *lay;
};

class frmKindAbgleich : public frmAbgleich
{
public:
    frmKindAbgleich(const Value &stored, const Value &other)
        : frmAbgleich(QStringLiteral("frmKindAbgleich"), QStringLiteral("Kinddaten abgleichen")), m_keys{
                                                                                                      stored,
                                                                                                      other}
    {
        cmoduleid = QStringLiteral("ki");
        panel = new xdiffeditmodul(
            [](const QString &name, QWidget *parent) { return new emkinddata(name, parent); },
            kinddataPaths(), this);
        lay->addWidget(panel, 1);
        addcommands(panel->emErg->em());
    }
    // The argument is not used; both keys came with the constructor.
    bool openWith(const QList<Value> &) override
    {
        // Lives only for this call. That is enough, because initdata() copies its record into
        // emExt before the method ends.
        bokind other;
        // The stored child is opened for editing, while the other one is merely read. If either
        // fails, the form does not open.
        if (!panel->emErg->em()->beginnedit(m_keys[0]))
            return false;
        if (!other.read(other.transformkey(m_keys[1])))
            return MsgErr(QStringLiteral("Datensatz nicht gefunden!"));
        panel->initdata(other.ds, panel->emErg->em()->ds());
        return true;
    }
    xdiffeditmodul *panel;

private:
    Value m_keys[2];
};

class frmAdressAbgleich : public frmAbgleich
{
public:
    frmAdressAbgleich(const Value &stored, const Value &other)
        : frmAbgleich(QStringLiteral("frmAdressAbgleich"), QStringLiteral("Adressdaten abgleichen")),
          m_keys{stored, other}
    {
        cmoduleid = QStringLiteral("ad");
        panel = new emadressabgleichpanel(this);
        lay->addWidget(panel, 1);
        addcommands(panel->emInt->em());
    }
    bool openWith(const QList<Value> &) override
    {
        // Both addresses are opened for editing, as values can move either way here, but the
        // buttons were given emInt alone. If the first fails, the second is not opened.
        if (!panel->emInt->em()->beginnedit(m_keys[0]) || !panel->emext->em()->beginnedit(m_keys[1]))
            return false;
        panel->showdifference();
        return true;
    }
    emadressabgleichpanel *panel;

private:
    Value m_keys[2];
};

} // namespace

// Both forms take two keys, the stored record first and the other one second; swapped keys would
// swap the side that is saved.
void registerCompareForms(FormFactory &factory)
{
    registerForm<frmKindAbgleich, Value, Value>(factory, QStringLiteral("frmKindAbgleich"));
    registerForm<frmAdressAbgleich, Value, Value>(factory, QStringLiteral("frmAdressAbgleich"));
}

} // namespace kita
