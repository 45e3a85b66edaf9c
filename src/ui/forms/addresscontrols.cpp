/*
 * Links a pair of name fields to an address key by looking typed names up in a pick form.
 * Validation compares the fields with the names last shown; if they differ, it runs the pick form
 * and takes the chosen key, or leaves it to the concrete class what happens without a hit. The key
 * comes back through one shared slot, which the box fills with 0 before the form runs and empties
 * afterwards. Two families of boxes build on this, differing in the table they read, the search
 * text they send and their buttons.
 */
#include "ui/forms/addresscontrols.h"

#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/params.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QStyle>

namespace kita {

// The slot has three states: empty means no name box is waiting, 0 means one is waiting and
// nothing has been chosen, and a positive number is the chosen key. The pick form writes to it
// just when it is not empty. It is a single static shared by all boxes, so set it right before the
// form runs and reset it right after.
std::optional<qint64> &pickadressslot()
{
    static std::optional<qint64> slot;
    return slot;
}

namespace {

class AddressCriterion : public xcriterion
{
public:
    explicit AddressCriterion(xadressnamebase *box) : xcriterion(box->objectName()), m_box(box) {}
    bool setwhere(xdatareader &sql) override
    {
        // getvalue validates first, so building the condition can open the pick form for names not
        // looked up yet. Key 0 or a missing field name adds no condition.
        const qint64 key = m_box->getvalue();
        if (key == 0 || m_box->cwherefield.isEmpty())
            return false;
        // Added after the key test, so a criterion left blank does not bring its join into the
        // statement.
        if (!m_box->cwherejoin.isEmpty())
            sql.addjoinstr(m_box->cwherejoin);
        sql.addwherefield(m_box->cwherefield, QStringLiteral("N"), Value(key));
        return true;
    }
    void reset() override { m_box->reset(); }
    // Reads the key directly instead of through getvalue, so that the mere question cannot open a
    // pick form.
    bool isEmpty() const override { return m_box->nadrnr == 0; }

private:
    xadressnamebase *m_box;
};

QToolButton *findButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("cmdFindAdress"));
    b->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Without a focus policy, a click leaves the focus in the name field, so pressing the button
    // does not count as leaving the box.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton *editButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QStringLiteral("cmdEditAdress"));
    b->setFocusPolicy(Qt::NoFocus);
    // The width follows the font: room for four dots, one more than shown, plus 8 pixels.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
    return b;
}

// The key a modal edit form hands back: the saved address, -1 when nothing was saved.
qint64 editedKey(const QString &form, const Value &key)
{
    // A null or blank result means that nothing was saved. It becomes -1 because the callers test
    // the sign of the key.
    const Value r = formsRegistry().doform(form, {key});
    if (r.isNull() || (r.isString() && r.toString().trimmed().isEmpty()))
        return -1;
    return r.toInt();
}

} // namespace

// The two fields of a name box: moving between them runs no lookup; leaving the box
// hands the deferred validation to the box as a whole.
class AddressNameField : public xtextbox
{
public:
    AddressNameField(const QString &name, xadressnamebase *box) : xtextbox(name, box), m_box(box) {}
    // Either field checks the pair as a whole, since an address is found by both names together.
    bool validate() override { return m_box->validate(); }

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        // A check still pending for this box or one of its two fields is dropped when the focus
        // comes back in. Checks pending for other controls stay registered. This is done before
        // the base class handles the event.
        if (ControlForm *f = form()) {
            InputControl *pending = f->validatecontrol();
            if (pending == m_box || pending == m_box->txtName || pending == m_box->txtVorname)
                f->setValidatecontrol(nullptr);
        }
        xtextbox::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        // The base class goes first, because the test below asks whether this field is registered
        // with the form by then.
        xtextbox::focusOutEvent(e);
        ControlForm *f = form();
        // If the new focus lies outside the box, the box takes the field's place, or nothing does
        // when validation is switched off. No focus widget at all counts as outside. Within the
        // box the entry stays, and focusInEvent of the other field clears it.
        if (f && f->validatecontrol() == this && !m_box->inside(QApplication::focusWidget()))
            f->setValidatecontrol(m_box->validateenabled ? m_box : nullptr);
    }

private:
    xadressnamebase *m_box;
};

// ---------------------------------------------------------------- the name boxes

xadressnamebase::xadressnamebase(const QString &name, QWidget *parent) : QFrame(parent), InputControl(this)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    txtName = new AddressNameField(QStringLiteral("txtName"), this);
    txtName->setStatusTip(QStringLiteral("Geben Sie den Namen ein"));
    txtName->setMaxLength(35);
    txtVorname = new AddressNameField(QStringLiteral("txtVorname"), this);
    txtVorname->setStatusTip(QStringLiteral("Geben Sie den Vornamen ein "));
    txtVorname->setMaxLength(35);
    row->addWidget(txtName, 3);
    row->addWidget(txtVorname, 2);
    setFocusProxy(txtName);
    // Derives the field from the control's name: character 5 is the table alias and the rest is
    // the column. "cri_aadrnr" gives "a.adrnr". A name of five characters or fewer gives no field,
    // and the criterion then adds no condition.
    if (cwherefield.isEmpty() && name.size() > 5)
        cwherefield = name.mid(4, 1) + u'.' + name.mid(5);
}

xadressnamebase::~xadressnamebase() = default;

bool xadressnamebase::inside(QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

void xadressnamebase::bindFields(const QString &name, const QString &vorname)
{
    txtName->controlsource = name;
    txtVorname->controlsource = vorname;
}

// Compares with the names showadress stored last, so a freshly filled box counts as unchanged.
bool xadressnamebase::valuechanged() const
{
    return txtName->gettext() != cname || txtVorname->gettext() != cvorname;
}

bool xadressnamebase::validate()
{
    if (!lvalidateadress)
        return true;
    // Stands before the change test, so that in edit mode a box left empty from the start is
    // reported too.
    if (leditmode && txtName->gettext().isEmpty())
        return MsgInfo(QStringLiteral("Bitte geben Sie einen Namen an!"));
    if (!valuechanged())
        return true;
    // Clearing both names is a valid input: it removes the address and reports key 0 without a
    // search.
    if (txtName->gettext().isEmpty() && txtVorname->gettext().isEmpty()) {
        setvalue(0);
        afteradresschanged(0);
        return true;
    }
    const qint64 key = listadressen();
    if (key > 0) {
        setvalue(key);
        afteradresschanged(key);
        return true;
    }
    // No hit, or a pick form closed without a choice. What follows depends on the class: the names
    // are kept, a message appears or a new address is started.
    return newadress();
}

qint64 xadressnamebase::getvalue()
{
    // Names typed but not yet looked up are resolved first, so calling this may open the pick
    // form.
    validate();
    return nadrnr;
}

void xadressnamebase::showadress(qint64 adrnr, const QString &name, const QString &vorname)
{
    // Key, comparison names and fields change together. If cname or cvorname were left behind, the
    // next validation would take the box for edited and search again.
    nadrnr = adrnr;
    cname = name.trimmed();
    cvorname = vorname.trimmed();
    txtName->setValue(Value(cname));
    txtVorname->setValue(Value(cvorname));
    txtName->push();
    txtVorname->push();
}

void xadressnamebase::setvalue(qint64 adrnr, const QString &name, const QString &vorname)
{
    showadress(adrnr, name, vorname);
}

void xadressnamebase::setvalue(qint64 adrnr)
{
    // Empties the box first: when setadress finds no record, key 0 and blank fields remain instead
    // of the previous address. Zero or a negative key just clears.
    showadress(0, QString(), QString());
    if (adrnr > 0)
        setadress(adrnr);
}

bool xadressnamebase::findadresse(bool alwaysList)
{
    const qint64 key = listadressen(alwaysList);
    if (key <= 0)
        return false;
    setvalue(key);
    return true;
}

qint64 xadressnamebase::listadressen(bool alwaysList)
{
    // Mode 0 shows the list in any case, 1 takes a single hit without showing the form, and 2
    // shows the form even for a single hit.
    const int mode = alwaysList ? 0 : lalwaysselect ? 2 : 1;
    // Storing 0 tells the pick form that a box is waiting; with an empty slot it would discard the
    // choice.
    pickadressslot() = 0;
    if (ManagedForm *f = formFactory().create(pickform(), pickparams(searchtext(), mode))) {
        f->run();
        f->release();
    }
    const qint64 key = pickadressslot().value_or(0);
    // Emptied again so that a pick form opened later by other code does not write into it.
    pickadressslot().reset();
    return key > 0 ? key : 0;
}

bool xadressnamebase::newadress()
{
    // The basic box accepts names without an address: the typed text stays and the key becomes 0.
    nadrnr = 0;
    return true;
}

void xadressnamebase::afteradresschanged(qint64 adrnr)
{
    if (onadresschanged)
        onadresschanged(adrnr);
}

xcriterion *xadressnamebase::criterion()
{
    // Created on first use and owned by the box; later calls return the same object.
    if (!m_criterion)
        m_criterion = std::make_unique<AddressCriterion>(this);
    return m_criterion.get();
}

// ---------------------------------------------------------------- the finder family

xadressfinder::xadressfinder(const QString &name, QWidget *parent) : xadressnamebase(name, parent)
{
    bindFields();
}

QString xadressfinder::searchtext() const
{
    // Gives name, first name and area number separated by #, with * added to each name that is not
    // empty. "Mey", "A" and type "K" give "Mey*#A*#2", as K is the second letter of the list. A
    // type that is not in the list or not exactly one letter gives area 0.
    const QString n = txtName->gettext();
    const QString v = txtVorname->gettext();
    const int area =
        cadresstype.size() == 1 ? int(QStringLiteral("RKFTB").indexOf(cadresstype.toUpper())) + 1 : 0;
    return n + (n.isEmpty() ? QString() : QStringLiteral("*")) + u'#' + (v.isEmpty() ? QString() : v + u'*') +
           u'#' + QString::number(area);
}

QList<Value> xadressfinder::pickparams(const QString &search, int mode) const
{
    return {Value(search), Value(qint64(mode))};
}

void xadressfinder::setadress(qint64 adrnr)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || adrnr <= 0)
        return;
    xdatareader dr;
    dr.setfromfields(cdataid, QStringLiteral("%d\\") + ctablename, QStringLiteral("name, vorname"));
    dr.setwhere(ckeyname + QStringLiteral(" = ?"), {Value(adrnr)});
    const QString cur = QStringLiteral("c_adressfinder");
    QueryResult r;
    // The box is filled just when a row was found; otherwise it stays as setvalue cleared it.
    if (dr.read(cur) && cursor::read(s->connection(), cur, r) && r.size() > 0)
        showadress(adrnr, r.rows.first().value(0).toString(), r.rows.first().value(1).toString());
    // Runs after a failed read as well, because the cursor name is fixed and used again by the
    // next lookup.
    cursor::drop(s->connection(), cur);
}

xadresslookup::xadresslookup(const QString &name, QWidget *parent) : xadressfinder(name, parent)
{
    cmdFindAdress = findButton(this);
    layout()->addWidget(cmdFindAdress);
    connect(cmdFindAdress, &QToolButton::clicked, this, [this] {
        // The argument true asks for mode 0, so the list appears even when one address alone
        // matches.
        findadresse(true);
        txtName->setFocus(Qt::OtherFocusReason);
    });
}

bool xadresslookup::newadress()
{
    // This box searches but creates nothing, so names without a hit end in a message whose result
    // validate passes on.
    return MsgInfo(QStringLiteral("Keine Adresse mit dem angegebenen Namen gefunden!"));
}

xadressfield::xadressfield(const QString &name, QWidget *parent) : xadressfinder(name, parent)
{
    cmdEditAdress = editButton(this);
    layout()->addWidget(cmdEditAdress);
    connect(cmdEditAdress, &QPushButton::clicked, this, [this] {
        // With an address in the box its record is edited, otherwise a new one is started. When
        // nothing was saved the key is -1, and the box stays as it was.
        const qint64 key = editadress(nadrnr > 0 ? Value(nadrnr) : Value(QStringLiteral("~NEW~")));
        if (key > 0) {
            setvalue(key);
            afteradresschanged(key);
        }
        txtName->setFocus(Qt::OtherFocusReason);
    });
}

qint64 xadressfield::editadress(const Value &key)
{
    // A new address starts with the names typed into the field.
    const Value r = formsRegistry().doform(ceditadressform,
                                           {key, Value(txtName->gettext() + u'#' + txtVorname->gettext())});
    // Same rule as in editedKey: null or blank means not saved and gives -1.
    if (r.isNull() || (r.isString() && r.toString().trimmed().isEmpty()))
        return -1;
    return r.toInt();
}

bool xadressfield::newadress()
{
    const qint64 key = editadress(Value(QStringLiteral("~NEW~")));
    // Leaving the edit form without saving makes validate return false, so the names are not
    // accepted without an address.
    if (key < 0)
        return false;
    setvalue(key);
    afteradresschanged(key);
    return true;
}

void xadressfield::afteradresschanged(qint64 adrnr)
{
    // The callback runs first, then the surrounding form is told of the edit. A box outside an
    // xform skips the second step.
    xadressfinder::afteradresschanged(adrnr);
    if (xform *f = formOf(this))
        f->editaction();
}

// ---------------------------------------------------------------- the name-box family

xadrnametextbox::xadrnametextbox(const QString &name, QWidget *parent) : xadressnamebase(name, parent)
{
    // Empty names clear both control sources, so the two fields are tied to no record field here.
    bindFields(QString(), QString());
}

QString xadrnametextbox::searchtext() const
{
    // The area is the place of the type in cadresstypes, counted from 1, and 0 when it is not
    // found. Unlike in xadressfinder, upper and lower case matter and the names go out without an
    // added *.
    const int area = cadresstype.size() == 1 ? int(cadresstypes.indexOf(cadresstype)) + 1 : 0;
    return txtName->gettext() + u'#' + txtVorname->gettext() + u'#' + QString::number(area);
}

QList<Value> xadrnametextbox::pickparams(const QString &search, int mode) const
{
    // The third value names the list the pick form shows; when it is blank, the form uses
    // dpfAdressen.
    return {Value(search), Value(qint64(mode)), Value(cpickadresslist)};
}

void xadrnametextbox::setadress(qint64 adrnr)
{
    Session *s = currentSession();
    const QString table = cadresstable.trimmed().toLower();
    const QString key = cadresskey.trimmed().toLower();
    const QString qualified = s && s->isOpen() ? s->qualified(table) : QString();
    // Table and key column become part of the statement's text and cannot be bound as parameters,
    // so both are checked before it is built. The empty test must stay first: it covers a missing
    // session, and the later tests use s.
    if (qualified.isEmpty() || !s->connection().tableExists(table, s->schemaOf(table)) ||
        !Catalogue::isIdentifier(key)) {
        MsgErr(QStringLiteral("Tabelle '") + cadresstable + QStringLiteral("' kann nicht geöffnet werden!"));
        return;
    }
    QueryResult r;
    if (s->connection().query(QStringLiteral("SELECT name, vorname FROM ") + qualified +
                                  QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                              {Value(adrnr)}, r) &&
        r.size() > 0)
        showadress(adrnr, r.rows.first().value(0).toString(), r.rows.first().value(1).toString());
}

xadrfield::xadrfield(const QString &name, QWidget *parent) : xadrnametextbox(name, parent)
{
    ceditadressform = QStringLiteral("demEineAdresse");
    cmdEditAdress = editButton(this);
    cmdFindAdress = findButton(this);
    layout()->addWidget(cmdEditAdress);
    layout()->addWidget(cmdFindAdress);
    connect(cmdEditAdress, &QPushButton::clicked, this, [this] {
        const qint64 key = editadress(nadrnr > 0 ? Value(nadrnr) : Value(QStringLiteral("~NEW~")));
        if (key > 0) {
            setvalue(key);
            afteradresschanged(key);
        }
        txtName->setFocus(Qt::OtherFocusReason);
    });
    connect(cmdFindAdress, &QToolButton::clicked, this, [this] {
        findadresse(true);
        txtName->setFocus(Qt::OtherFocusReason);
    });
}

qint64 xadrfield::editadress(const Value &key)
{
    return editedKey(ceditadressform, key);
}

bool xadrfield::newadress()
{
    // As in xadressfield, a name without a hit opens the edit form for a new address, but the
    // typed names are not handed to it.
    const qint64 key = editadress(Value(QStringLiteral("~NEW~")));
    if (key < 0)
        return false;
    setvalue(key);
    afteradresschanged(key);
    return true;
}

xadrlookup::xadrlookup(const QString &name, QWidget *parent) : xadrnametextbox(name, parent)
{
    cmdFindAdress = findButton(this);
    layout()->addWidget(cmdFindAdress);
    connect(cmdFindAdress, &QToolButton::clicked, this, [this] {
        findadresse(true);
        txtName->setFocus(Qt::OtherFocusReason);
    });
}

bool xadrlookup::newadress()
{
    return MsgOk(QStringLiteral("Keine Adresse mit dem angegebenen Namen gefunden!"));
}

// ---------------------------------------------------------------- the pick form

xpickadressform::xpickadressform(const QString &params, const Value &mode, const QString &listName)
    : xselectform(QStringLiteral("xpickadressform"),
                  listName.trimmed().isEmpty() ? QStringLiteral("dpfAdressen") : listName.trimmed(), true),
      cparams(params)
{
    // A value that is not numeric, or is 3 or more, becomes 0: mode 7 opens the list like mode 0,
    // while 2 stays 2.
    nmode = mode.isNumeric() && mode.toInt() < 3 ? int(mode.toInt()) : 0;
    setWindowTitle(QStringLiteral("Adresse auswählen"));
    setMinimumWidth(585);
    // LIKE compares without regard to case; the table engine's upper() would leave
    // umlauts as they are, so that "MÜ" would never find "Müller".
    txtCaName = addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), QStringLiteral("a.name"))
                    .beginsWith()
                    .as<xtextbox>();
    txtCaVorname =
        addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), QStringLiteral("a.vorname"))
            .beginsWith()
            .as<xtextbox>();
}

bool xpickadressform::openWith(const QList<Value> &)
{
    // The list is used right below, so Init has to succeed first.
    if (!Init())
        return false;
    if (slm->lstList)
        slm->lstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Parts 1 and 2 of the search text are the names; the area in part 3 is not read here. If both
    // names are empty, the form opens without a search.
    const QString name = GetParam(cparams, 1);
    const QString vorname = GetParam(cparams, 2);
    if (name.isEmpty() && vorname.isEmpty())
        return true;
    txtCaName->setText(name);
    txtCaVorname->setText(vorname);
    search();
    QAbstractItemModel *m = slm->lstList ? slm->lstList->model() : nullptr;
    const int hits = m ? m->rowCount() : 0;
    // The first row has to be current before currentKey is read below for a single hit.
    if (hits > 0)
        slm->lstList->setCurrentIndex(m->index(0, 0));
    // Returning false ends the call without showing the list. No hit: the slot stays 0 and the
    // name box goes on to newadress. One hit: mode 1 stores its key and returns false, mode 2
    // shows the list. Two or more hits appear in both modes.
    if ((nmode == 1 || nmode == 2) && hits < 2) {
        if (nmode == 2 && hits == 1) {
            slm->lstList->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (nmode == 1 && hits == 1 && pickadressslot().has_value())
            pickadressslot() = slm->currentKey().toInt();
        return false;
    }
    slm->lstList->setFocus(Qt::OtherFocusReason);
    return true;
}

void xpickadressform::pick()
{
    xselectform::pick();
    // Read after the base class has handled the choice. A blank result leaves the slot at 0, which
    // listadressen treats as nothing chosen, and without a waiting box nothing is stored.
    const QString key = ureturnvalue.toString().trimmed();
    if (!key.isEmpty() && pickadressslot().has_value())
        pickadressslot() = key.toLongLong();
}

void registerAddressPickForms(FormFactory &factory)
{
    // The types follow the constructor: search text, mode, list name. The pickparams methods must
    // supply their values in this order.
    registerForm<xpickadressform, QString, Value, QString>(factory, QStringLiteral("xpickadressform"));
}

} // namespace kita
