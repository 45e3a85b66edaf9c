/*
 * Builds and runs a search form: criteria above a result list, with a command panel beside them.
 * The add functions tie a widget to a criterion through a Binding, whose pull copies the widget's
 * value into the criterion and whose clear empties the widget. A search goes through sm, which
 * gets the pulls as beforesetwhere and passes the outcome to the list slm in afterselect. Criteria
 * have to be declared before Init(), which places the remaining rows, defines the list and resets
 * the form. In pick mode the chosen key goes back as text in ureturnvalue.
 */
#include "ui/forms/selectform.h"

#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/cursors.h"
#include "data/session.h"
#include "ui/controlslogic.h"
#include "ui/displaytext.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/criteriawidgets.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/navigator.h"
#include "ui/selectdefinitions.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

// The pick flag decides on modality, on the command panel and on what choosing a row does: it
// returns the row's key in a pick list and opens the row for editing otherwise. In pick mode
// cmdAll, cmdDsEdit, cmdNew and cmdDsDelete are not assigned here, so code that serves both modes
// must not rely on them.
xselectform::xselectform(const QString &name, const QString &listId, bool pick, QWidget *parent)
    : xform(parent), clistid(listId), lpick(pick)
{
    cname = name;
    setObjectName(name);
    lmodal = pick;
    lfixmandant = true;
    if (!pick)
        cmoduleperm = QStringLiteral("l");

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    m_left = left;
    m_area = new QFrame(this);
    m_area->setObjectName(QStringLiteral("sm"));
    m_area->setFrameShape(QFrame::StyledPanel);
    m_criteria = new QFormLayout(m_area);
    left->addWidget(m_area);
    slm = new xselectlistmodul(this);
    slm->lstatusmessage = true;
    slm->cformname = name;
    left->addWidget(slm, 1);
    outer->addLayout(left, 1);

    if (pick) {
        auto *p = new xpickcommandpanel(this);
        cmp = p;
        cmdDsPick = p->cmdDsPick;
        cmdSearch = p->cmdSearch;
        cmdNewSearch = p->cmdNewSearch;
        cmdDsPrint = p->cmdDsPrint;
        cmdClose = p->cmdClose;
        // Enter in a criterion searches; a pick is a click or a double click.
        cmdDsPick->setDefault(false);
        // In a pick list one row is chosen.
        slm->lstList->setSelectionMode(QAbstractItemView::SingleSelection);
        slm->layout()->setContentsMargins(8, 8, 8, 8);
        // Written as this->pick() because the constructor's bool parameter of the same name hides
        // the method.
        connect(slm, &xselectlistmodul::rowSelected, this, [this] { this->pick(); });
    } else {
        auto *p = new xcommandpanel(this);
        cmp = p;
        cmdSearch = p->cmdSearch;
        cmdNewSearch = p->cmdNewSearch;
        cmdAll = p->cmdAll;
        cmdDsEdit = p->cmdDsEdit;
        cmdNew = p->cmdNew;
        cmdDsDelete = p->cmdDsDelete;
        cmdDsPrint = p->cmdDsPrint;
        cmdClose = p->cmdClose;
        connect(slm, &xselectlistmodul::rowSelected, this, [this] { slm->edit(); });
    }
    cmdSearch->setDefault(true);
    outer->addWidget(cmp);

    connect(slm, &xselectlistmodul::statusChanged, this, [this] { setbuttons(slm->lselectedentry); });
    slm->research = [this] { search(); };

    // Runs the pulls in the order of declaration. A binding may have no pull, for instance when
    // its criterion is computed by functions that look at the widget themselves. addKeyDate()
    // wraps this function, so it has to be set before any criterion is added.
    sm.beforesetwhere = [this] {
        for (Binding *b : m_bindings)
            if (b->pull)
                b->pull();
    };
    // Searches by criteria show a count; searches for all show the message of an empty result.
    sm.afterselect = [this] { slm->setlist(!sm.lselect); };
    ureturnvalue = Value(QString());
}

// Deleting a binding also deletes the criterion held in its owned member. Criteria that were added
// by plain pointer stay with their owner.
xselectform::~xselectform()
{
    qDeleteAll(m_bindings);
}

// Works on text criteria; for another kind, or a handle without a criterion, nothing changes and
// the chain of calls can go on.
SelectCriterion &SelectCriterion::beginsWith()
{
    if (auto *t = dynamic_cast<xstextcriterion *>(criterion))
        t->lcompareendlike = true;
    return *this;
}

SelectCriterion &SelectCriterion::like()
{
    if (criterion)
        criterion->lcomparelike = true;
    return *this;
}

// An empty type leaves the criterion's present field type as it is, so a call can rename the field
// alone.
SelectCriterion &SelectCriterion::field(const QString &f, const QString &type)
{
    if (criterion) {
        criterion->cwherefield = f;
        if (!type.isEmpty())
            criterion->cwherefieldtype = type;
    }
    return *this;
}

// The limit goes to every line edit inside the widget, so both boxes of addYears() get it.
// findChildren() returns descendants without the widget itself, which is why a widget that is a
// line edit is added by hand.
SelectCriterion &SelectCriterion::maxLength(int n)
{
    QList<QLineEdit *> boxes = widget ? widget->findChildren<QLineEdit *>() : QList<QLineEdit *>();
    if (auto *own = qobject_cast<QLineEdit *>(widget))
        boxes.prepend(own);
    for (QLineEdit *box : boxes)
        box->setMaxLength(n);
    return *this;
}

SelectCriterion &SelectCriterion::tip(const QString &text)
{
    if (widget)
        widget->setToolTip(text);
    return *this;
}

// For rows made by addPeriod(); without a cboZeitraum nothing happens. The focus proxy has to move
// to the first date box, since the hidden combo can no longer take the focus that reset() gives to
// the row.
SelectCriterion &SelectCriterion::withoutPresets()
{
    if (auto *range = as<QWidget>(QStringLiteral("cboZeitraum"))) {
        range->hide();
        widget->setFocusProxy(as<QWidget>(QStringLiteral("txtDatumVon")));
    }
    return *this;
}

// Adds a criterion that the form owns. A null widget or criterion adds nothing and returns a
// handle on which the chained calls have no criterion to change.
SelectCriterion xselectform::addCriterion(QWidget *widget, const QString &caption,
                                          std::unique_ptr<xcriterion> criterion, std::function<void()> pull,
                                          std::function<void()> clear)
{
    if (!widget || !criterion)
        return SelectCriterion(widget);
    SelectCriterion c = addCriterion(widget, caption, criterion.get());
    // The checks above rule out the early return of the other overload, so the last binding is the
    // one it has just appended.
    Binding *b = m_bindings.last();
    b->owned = std::move(criterion);
    b->pull = std::move(pull);
    b->clear = std::move(clear);
    return c;
}

// The caller keeps the ownership here: the criterion must stay alive as long as sm can search with
// it. Binding and criterion are appended together, so the rows and the query parts follow the same
// order of declaration.
SelectCriterion xselectform::addCriterion(QWidget *widget, const QString &caption, xcriterion *criterion)
{
    if (!widget || !criterion)
        return SelectCriterion(widget);
    if (widget->parent() != m_area)
        widget->setParent(m_area);
    auto *b = new Binding;
    b->criterion = criterion;
    b->widget = widget;
    b->caption = caption;
    m_bindings << b;
    sm.criteria << criterion;
    SelectCriterion c(widget);
    c.criterion = criterion;
    return c;
}

// Takes functions in place of a criterion object. The pull stays empty, since where and isEmpty
// can read the widget at the moment they are called.
SelectCriterion xselectform::addCriterion(QWidget *widget, const QString &caption,
                                          std::function<bool(xdatareader &)> where,
                                          std::function<bool()> isEmpty, std::function<void()> clear)
{
    if (!widget)
        return SelectCriterion();
    // The default knows line edits and combo boxes. A compound row or another kind of widget is
    // left untouched by it and needs a clear function of its own.
    if (!clear)
        clear = [widget] { clearWidget(widget); };
    return addCriterion(
        widget, caption,
        std::make_unique<xlambdacriterion>(widget->objectName(), std::move(where), std::move(isEmpty)), {},
        std::move(clear));
}

xtextbox *xselectform::newTextBox(const QString &name)
{
    return new xtextbox(name);
}

void xselectform::clearWidget(QWidget *w)
{
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->clear();
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(-1);
}

// Finds the widget a criterion was registered with, not the boxes inside it: for a child of a
// compound row the answer is null.
xselectform::Binding *xselectform::bindingOf(QWidget *w) const
{
    for (Binding *b : m_bindings)
        if (b->widget == w)
            return b;
    return nullptr;
}

// Adds the rows not yet placed, in the order of declaration. The placed flag lets row(), addArea()
// and Init() call this repeatedly without adding a row twice; the widgets in except stay unplaced
// for the caller to put elsewhere.
void xselectform::placeRows(const QList<QWidget *> &except)
{
    for (Binding *b : m_bindings) {
        if (b->placed || except.contains(b->widget))
            continue;
        b->placed = true;
        if (b->caption.isEmpty()) {
            m_criteria->addRow(b->widget);
        } else {
            m_criteria->addRow(b->caption, b->widget);
            captionFollows(b->widget, m_criteria->labelForField(b->widget));
        }
    }
}

// Puts several criteria side by side in one form row. The first caption becomes the label of the
// row, the later ones become labels inside it. With captions A, B and C the widgets get the
// stretch factors 3, 2 and 2; a second widget without a caption still gets 3, because the factor
// drops at the first inner label.
void xselectform::row(const QList<SelectCriterion> &criteria)
{
    QList<QWidget *> widgets;
    for (const SelectCriterion &c : criteria)
        if (c.widget)
            widgets << c.widget;
    if (widgets.isEmpty())
        return;
    // The criteria declared before the row keep their place above it.
    placeRows(widgets);
    auto *line = new QWidget(m_area);
    auto *lay = new QHBoxLayout(line);
    lay->setContentsMargins(0, 0, 0, 0);
    QString caption;
    int stretch = 3; // the first criterion takes more room than those beside it
    for (int i = 0; i < widgets.size(); ++i) {
        QWidget *w = widgets.at(i);
        Binding *b = bindingOf(w);
        const QString own = b ? b->caption : QString();
        if (i == 0) {
            caption = own;
        } else if (!own.isEmpty()) {
            lay->addWidget(new QLabel(own, line));
            stretch = 2;
        }
        w->setParent(line);
        // A widget without a binding, such as a button beside a criterion, gets the stretch 0, so
        // the criteria take the spare room.
        lay->addWidget(w, b ? stretch : 0);
        if (b) {
            // Marked as placed so that the next placeRows() does not pull the widget out of this
            // line again. The first bound widget receives the focus for the line.
            b->placed = true;
            if (!line->focusProxy())
                line->setFocusProxy(w);
        }
    }
    if (caption.isEmpty()) {
        m_criteria->addRow(line);
    } else {
        m_criteria->addRow(caption, line);
        captionFollows(line, m_criteria->labelForField(line));
    }
}

SelectCriterion xselectform::addText(const QString &name, const QString &caption, const QString &field)
{
    auto *edit = newTextBox(name);
    auto c = std::make_unique<xstextcriterion>(name, field);
    // The plain pointer is taken before the criterion moves into the binding. Moving the
    // unique_ptr leaves the object where it is, so the pull can go on using the pointer while the
    // binding lives. The other add functions rely on the same.
    xstextcriterion *crit = c.get();
    return addCriterion(
        edit, caption, std::move(c), [crit, edit] { crit->text = edit->text(); }, [edit] { edit->clear(); });
}

SelectCriterion xselectform::addItems(const QString &name, const QString &caption, const QString &field)
{
    auto *box = newTextBox(name);
    auto c = std::make_unique<xitemscriterion>(name, field);
    xitemscriterion *crit = c.get();
    return addCriterion(
        box, caption, std::move(c),
        [crit, box] {
            QStringList items;
            for (const QString &i : box->text().split(u';'))
                if (!i.trimmed().isEmpty())
                    items << i.trimmed();
            // Blank items are dropped and the rest is enclosed in separators: "12; ;7" becomes
            // ";12;7;". With no item left the text is empty rather than a lone separator.
            crit->items = items.isEmpty() ? QString() : u';' + items.join(u';') + u';';
        },
        [box] { box->clear(); });
}

SelectCriterion xselectform::addPattern(const QString &name, const QString &caption, const QString &ctrlid)
{
    auto *pattern = new xselectvar(name, m_area);
    pattern->cctrlid = ctrlid;
    // The box shows the pattern's name only.
    pattern->setMaximumHeight(30);
    // Without the conditioncriterion hook the pattern's own criterion is used and stays with the
    // pattern, so this binding has neither a pull nor a clear. With the hook the form owns a
    // separate criterion, which the pull below keeps up to date.
    if (!conditioncriterion)
        return addCriterion(pattern, caption, pattern->criterion());
    std::unique_ptr<xselectvarcriterion> c = conditioncriterion(name);
    xselectvarcriterion *crit = c.get();
    return addCriterion(
        pattern, caption, std::move(c),
        [crit, pattern] {
            crit->shown = pattern->Text->toPlainText().trimmed();
            // The condition counts while the box shows a text. An emptied box drops it even if the
            // pattern still holds its old condition.
            crit->cwhere = crit->shown.isEmpty() ? QString() : pattern->cwhere;
            crit->cwherejoin = pattern->cwherejoin;
        },
        [pattern] { pattern->reset(); });
}

// A row of a preset combo and two date boxes. The preset just writes its dates into the boxes and
// the search reads the boxes, so the user can still change the dates after choosing a preset.
SelectCriterion xselectform::addPeriod(const QString &name, const QString &caption, bool kitajahre)
{
    auto *row = new QWidget(m_area);
    row->setObjectName(name);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *range = new xcombodaterange(QStringLiteral("cboZeitraum"), row);
    range->lselectkitajahre = kitajahre;
    // Started before ondaterangechange is assigned, so nothing that start() selects can fill the
    // date boxes.
    range->start();
    lay->addWidget(range);
    auto *von = new xdatetextbox(QStringLiteral("txtDatumVon"), row);
    auto *bis = new xdatetextbox(QStringLiteral("txtDatumbis"), row);
    lay->addWidget(von);
    lay->addWidget(bis);
    row->setFocusProxy(range);
    range->ondaterangechange = [von, bis](const QDate &begin, const QDate &end) {
        von->setValue(Value(begin));
        bis->setValue(Value(end));
    };
    auto c = std::make_unique<xperiodcriterion>(name);
    xperiodcriterion *crit = c.get();
    // A date that cannot be read stops the search, which would otherwise be wider or
    // narrower than asked; the box takes the focus to be corrected.
    return addCriterion(
        row, caption, std::move(c),
        [crit, von, bis] {
            // Cleared at the start of every pull, so that a corrected date lets the next search
            // through. When a box is unreadable the pull ends early, and from and to keep their
            // earlier values.
            crit->lunreadable = false;
            for (xdatetextbox *box : {von, bis}) {
                if (!box->readable()) {
                    crit->lunreadable = true;
                    MsgInfo(dateInvalidValueText());
                    box->setFocus();
                    box->selectAll();
                    return;
                }
            }
            crit->from = von->value().toDate();
            crit->to = bis->value().toDate();
        },
        [von, bis, range] {
            // The preset goes first: a change of index may write dates into the boxes through
            // ondaterangechange, and they have to be empty in the end.
            range->setCurrentIndex(0);
            von->clear();
            bis->clear();
        });
}

SelectCriterion xselectform::addYears(const QString &name, const QString &caption, const QString &field)
{
    auto *row = new QWidget(m_area);
    row->setObjectName(name);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *von = new xtextbox(name + QStringLiteral("Von"), row);
    auto *bis = new xtextbox(name + QStringLiteral("Bis"), row);
    lay->addWidget(von);
    lay->addWidget(new QLabel(QStringLiteral("bis"), row));
    lay->addWidget(bis);
    lay->addWidget(new QLabel(QStringLiteral("Jahre"), row));
    row->setFocusProxy(von);
    auto c = std::make_unique<xyearscriterion>(name, field);
    xyearscriterion *crit = c.get();
    return addCriterion(
        row, caption, std::move(c),
        [this, crit, von, bis] {
            crit->von = von->text();
            crit->bis = bis->text();
            // Read anew at each search, so a changed key date takes effect on the years; a form
            // without a key date box gets today.
            crit->stichtag = keydate();
        },
        [von, bis] {
            von->clear();
            bis->clear();
        });
}

SelectCriterion xselectform::addCombo(const QString &name, const QString &caption, const QString &comboId)
{
    // The combo id comes from the name unless one is given; its definition is data.
    auto *combo =
        new xuniversalcombobox(name, m_area, comboId.isEmpty() ? QString() : comboDefinitionText(comboId));
    auto c = std::make_unique<xscombocriterion>(name);
    xscombocriterion *crit = c.get();
    return addCriterion(
        combo, caption, std::move(c),
        [crit, combo] {
            const QString v = combo->value().toString().trimmed();
            // A blank choice becomes a null value, which keeps "nothing chosen" apart from an
            // empty text.
            crit->value = v.isEmpty() ? Value() : Value(v);
        },
        [combo] { combo->setValue(Value()); });
}

// Offers a fixed list of values. Unlike addCombo(), the pull passes the chosen value on in its own
// type, without turning it into text; no selection gives a null value.
SelectCriterion xselectform::addValues(const QString &name, const QString &caption, const QString &field,
                                       const QList<QPair<Value, QString>> &rows)
{
    auto *box = new xcombobox(name, m_area);
    box->setRows(rows);
    box->setCurrentIndex(-1);
    auto c = std::make_unique<xscombocriterion>(name, field);
    xscombocriterion *crit = c.get();
    return addCriterion(
        box, caption, std::move(c),
        [crit, box] { crit->value = box->currentIndex() < 0 ? Value() : box->value(); },
        [box] { box->setCurrentIndex(-1); });
}

// Offers conditions from a program definition. Its entries are separated by '|', and each holds
// the shown text and the condition, separated by '#': "A#x=1|B" gives the row A with the condition
// "x=1" and the row B with an empty one. Entries without a shown text are skipped, and anything
// after a second '#' is ignored.
SelectCriterion xselectform::addChoice(const QString &name, const QString &caption, const QString &sbcKey)
{
    auto *box = new xcombobox(name, m_area);
    QList<QPair<Value, QString>> rows;
    for (const QString &line : programDefinition(sbcKey, QStringLiteral("sbc")).split(u'|')) {
        const QStringList parts = line.split(u'#');
        if (!parts.value(0).trimmed().isEmpty())
            rows << qMakePair(Value(parts.value(1).trimmed()), parts.value(0).trimmed());
    }
    box->setRows(rows);
    box->setCurrentIndex(-1);
    std::unique_ptr<xselectvarcriterion> c =
        conditioncriterion ? conditioncriterion(name) : std::make_unique<xselectvarcriterion>(name);
    xselectvarcriterion *crit = c.get();
    return addCriterion(
        box, caption, std::move(c),
        [crit, box] {
            // Both texts are set on every pull, so a choice that was cleared does not leave its
            // old condition behind.
            const bool chosen = box->currentIndex() >= 0;
            crit->cwhere = chosen ? box->value().toString() : QString();
            crit->shown = chosen ? box->currentText() : QString();
        },
        [box] { box->setCurrentIndex(-1); });
}

// Adds the date a search refers to. It reaches the query through global values, the list and the
// definition's placeholders, not through a where part; its criterion therefore always reports
// itself as empty.
SelectCriterion xselectform::addKeyDate()
{
    // Set at once, so that code running before the first search already finds a key date for this
    // form.
    globals().gdstichtag = appContext().today();
    txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), this);
    txtStichtag->lsetdefaultvalue = false;
    txtStichtag->setMaximumWidth(txtStichtag->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) +
                                 16);
    txtStichtag->setValue(Value(appContext().today()));
    // The earlier function is kept as a copy, because the assignment below replaces it; a
    // reference would make the new function call itself. The dates are set first and the pulls run
    // last, so a pull already sees this search's key date in the globals.
    const auto pulls = sm.beforesetwhere;
    sm.beforesetwhere = [this, pulls] {
        const QDate d = keydate();
        globals().gdstichtag = d;
        globals().gdstichtagbis = keydateto();
        setBoReferenceDates(d, keydateto());
        slm->dstichtag = d;
        // The list definition's query parts read the key date when they are set, so they
        // are set again for this search's date.
        if (slm->def.from.contains(u'{'))
            slm->osql->setfrom(slm->def.from);
        if (slm->def.where.contains(u'{'))
            slm->osql->setwhere(slm->def.where);
        if (pulls)
            pulls();
    };
    slm->getstichtagaktuell = [this] { return keydate(); };
    // No criterion of its own: it never adds to the query.
    return addCriterion(
        txtStichtag, QStringLiteral("Stichtag"), [](xdatareader &) { return false; }, [] { return true; },
        [this] { txtStichtag->setValue(Value(appContext().today())); });
}

// Extends the single key date to a span. addKeyDate() creates the binding and the search hook;
// afterwards the binding is pointed at a row that holds both boxes.
SelectCriterion xselectform::addKeyDates(const QString &from, const QString &to)
{
    addKeyDate();
    txtStichtag->setObjectName(from);
    txtStichtagBis = new xdatetextbox(to, this);
    txtStichtagBis->lsetdefaultvalue = false;
    txtStichtagBis->setMaximumWidth(txtStichtag->maximumWidth());
    auto *dates = new QWidget(m_area);
    dates->setObjectName(QStringLiteral("keydates"));
    auto *lay = new QHBoxLayout(dates);
    lay->setContentsMargins(0, 0, 0, 0);
    // The key date's place goes to the row of both.
    Binding *b = bindingOf(txtStichtag);
    // From here on placeRows(), row() and reset() deal with the row, and a lookup by txtStichtag
    // finds nothing. The returned handle has to name the row for the same reason.
    b->widget = dates;
    txtStichtag->setParent(dates);
    lay->addWidget(txtStichtag);
    lay->addWidget(new QLabel(QStringLiteral("bis"), dates));
    lay->addWidget(txtStichtagBis);
    lay->addStretch(1);
    dates->setFocusProxy(txtStichtag);
    // Replaces the clear function of the single date. The end is emptied rather than set to today,
    // so keydateto() then follows the key date.
    b->clear = [this] {
        txtStichtag->setValue(Value(appContext().today()));
        txtStichtagBis->clear();
    };
    SelectCriterion c(dates);
    c.criterion = b->criterion;
    return c;
}

// Gives a valid date in any case: today stands in when there is no box or its value is not a valid
// date.
QDate xselectform::keydate() const
{
    const QDate d = txtStichtag ? txtStichtag->value().toDate() : QDate();
    return d.isValid() ? d : appContext().today();
}

// An empty end means a span of one day: with 1 March as the key date and no end, both functions
// return 1 March.
QDate xselectform::keydateto() const
{
    const QDate d = txtStichtagBis ? txtStichtagBis->value().toDate() : QDate();
    return d.isValid() ? d : keydate();
}

xselectareacombobox *xselectform::addArea(const QString &cid, bool tabs)
{
    // A given id comes first, then the list id, then the form's name in lower case.
    const QString id = cid.isEmpty() ? (clistid.isEmpty() ? cname.toLower() : clistid) : cid;
    // The criteria declared so far are placed first, so the area box comes below them. It is added
    // to the layout and to sm by hand and has no binding, which is why the loops over m_bindings
    // pass it by.
    placeRows();
    cboSuchbereich = new xselectareacombobox(QStringLiteral("cboSuchbereich"), id, m_area);
    m_criteria->addRow(QStringLiteral("Suchbereich"), cboSuchbereich);
    sm.criteria << cboSuchbereich->criterion();
    cboSuchbereich->onareachange = [this](const SearchArea &area) {
        if (smTabs && smTabs->currentIndex() != cboSuchbereich->currentIndex()) {
            // The tabs follow the box without running their own switch.
            const QSignalBlocker block(smTabs);
            smTabs->setCurrentIndex(cboSuchbereich->currentIndex());
            // nlastactivepage counts from 1 while the combo index starts at 0, so the index 0 is
            // stored as page 1.
            smTabs->nlastactivepage = cboSuchbereich->currentIndex() + 1;
        }
        // With this switch off the tabs have still followed the box, but the view stays and no
        // search starts.
        if (!cboSuchbereich->lselectonitemchange)
            return;
        slm->setalternateview(area.view);
        search();
    };
    if (tabs) {
        smTabs = new xselectareatab(cboSuchbereich, this);
        smTabs->currentview = [this] { return slm->cview; };
        smTabs->setview = [this](const QString &view) { slm->setview(view); };
        smTabs->search = [this] { search(); };
        // Inserting at the list's own index moves the list down by one, which puts the tabs
        // directly above it.
        m_left->insertWidget(m_left->indexOf(slm), smTabs);
    }
    return cboSuchbereich;
}

// Prepares the form for showing; false means that it must not open, because the base class
// refused, the list could not be defined or the right is missing. The rows are placed before the
// base class runs, so that it finds the criteria in their final places.
bool xselectform::Init(bool skipAfterInit)
{
    placeRows();
    if (!xform::Init(skipAfterInit))
        return false;
    setMinimumHeight(cmp->sizeHint().height() + 11);
    setbuttons(false);
    // Must come before the check of the module below, which takes the module's id from the list.
    // The form's name serves as the list id when none was given.
    if (!slm->definelist(&sm.SQL, clistid.isEmpty() ? cname : clistid))
        return false;
    if (cmoduleid.isEmpty()) {
        // The right is asked again now that the list has named the module.
        cmoduleid = slm->cmoduleid;
        if (!allowedToOpen())
            return false;
    }
    // Overrides the single selection from the constructor, as lmultiselect can be set between
    // construction and Init().
    if (lpick)
        slm->lstList->setSelectionMode(lmultiselect ? QAbstractItemView::ExtendedSelection
                                                    : QAbstractItemView::SingleSelection);
    // The reset comes before the initial search, so that this search runs with the starting values
    // of the criteria.
    reset();
    ureturnvalue = Value(QString());
    if (linitialselect)
        searchwithoutquestion();
    return true;
}

// True when select() reports a built query; every other outcome gives false.
bool xselectform::search()
{
    return sm.select() == xselectmodul::Result::Built;
}

// For searches the user did not start himself, where a question about missing criteria would be
// out of place. The old setting is restored rather than set to true, so a form that has turned the
// question off keeps it off.
void xselectform::searchwithoutquestion()
{
    const bool ask = sm.lmsgonnouserselection;
    sm.lmsgonnouserselection = false;
    search();
    sm.lmsgonnouserselection = ask;
}

bool xselectform::selectall()
{
    // The criteria are emptied first, so that the form does not show restrictions that the full
    // list ignores.
    reset();
    return sm.select(QStringLiteral("ALL")) == xselectmodul::Result::Built;
}

// Empties the widgets before the search module, then puts the focus on the first criterion that
// can take it.
void xselectform::reset()
{
    for (Binding *b : m_bindings)
        if (b->clear)
            b->clear();
    sm.reset();
    for (Binding *b : m_bindings) {
        QWidget *w = b->widget;
        // Compound rows are plain widgets with no focus policy of their own; they qualify through
        // their focus proxy.
        if (w && w->isEnabled() && (w->focusPolicy() != Qt::NoFocus || w->focusProxy())) {
            w->setFocus();
            break;
        }
    }
}

void xselectform::setbuttons(bool selected)
{
    cmp->setbuttons(selected);
    // Buttons a form put elsewhere follow the same rule.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->parent() != cmp && needsSelectedEntry(b->objectName()))
            b->setEnabled(selected);
}

namespace {

// The marked keys as a cursor of their texts; the name, "" when nothing is marked.
QString markedKeyCursor(const QList<Value> &keys)
{
    Session *s = currentSession();
    if (keys.isEmpty() || !s || !s->isOpen())
        return QString();
    static int counter = 0;
    // Process id and counter keep the names apart: in process 4711 the second call gives C_4711_2.
    const QString name = QStringLiteral("C_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    const QList<FieldDef> fields{{QStringLiteral("c_id"), u'C', 20}, {QStringLiteral("c_sel"), u'N', 1}};
    if (!cursor::createEmpty(s->connection(), name, fields))
        return QString();
    // The keys are stored as display text, with c_sel at 0. If a row cannot be appended the result
    // is an empty name, so the caller is not handed an incomplete selection.
    for (const Value &k : keys)
        if (!cursor::append(s->connection(), name,
                            {{QStringLiteral("c_id"), Value(displayText(k))},
                             {QStringLiteral("c_sel"), Value(qint64(0))}}))
            return QString();
    return name;
}

} // namespace

// Returns the choice and closes the form; without a current row the form stays open. The result is
// a text in both modes, the key itself or the name of a cursor with the marked keys, so the caller
// has to know which mode it asked for.
void xselectform::pick()
{
    const Value key = slm->currentKey();
    if (key.isNull())
        return;
    ureturnvalue = Value(lmultiselect ? markedKeyCursor(slm->markedKeys()) : displayText(key));
    closeForm();
}

bool xselectform::event(QEvent *event)
{
    // Leaving the window just notes that the list may be out of date; the search follows on the
    // return.
    if (event->type() == QEvent::WindowDeactivate) {
        m_refreshdue = true;
    } else if (event->type() == QEvent::WindowActivate) {
        // Within the main window only the form of the active MDI window is in front.
        QMdiSubWindow *sub = nullptr;
        for (QWidget *w = parentWidget(); w && !sub; w = w->parentWidget())
            sub = qobject_cast<QMdiSubWindow *>(w);
        // A form outside an MDI area has no subwindow to compare and is refreshed directly.
        if (!sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub)
            refreshifdue();
    }
    return xform::event(event);
}

// Called from event() and from Activate(), which can both report the same return to the form. When
// the conditions are not met the flag stays set, so a later activation tries again.
void xselectform::refreshifdue()
{
    // The window comes back to the front between the dialogs of the list's own report
    // (the report's choice, then its print dialog); the search waits until the report has
    // read the rows the user started it on.
    if (!m_refreshdue || !linit || (slm && slm->reportrunning()))
        return;
    // Cleared before the search, so that a second activation, or one caused by a message during
    // the search, does not start another.
    m_refreshdue = false;
    refreshonactive();
}

// Repeats the last search while keeping the user's place in the list. Pick lists are left alone,
// so their rows do not change during the choice.
void xselectform::refreshonactive()
{
    if (!lrefreshonactive || lpick)
        return;
    // Works once: the flag is used up by the refresh it suppresses.
    if (lignorenextrefresh) {
        lignorenextrefresh = false;
        return;
    }
    const Value key = slm->currentKey();
    // rowAt(0) is the row at the upper edge, or -1 for an empty list. The position is restored by
    // row number and the selection by key; if the top row was 40 and just 30 rows come back, the
    // scrolling is skipped.
    const int top = slm->lstList->rowAt(0);
    searchwithoutquestion();
    if (top >= 0 && top < slm->lstList->model()->rowCount())
        slm->lstList->scrollTo(slm->lstList->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    if (!key.isNull())
        slm->setCurrentKey(key);
}

// True means that the key is used up. Enter is taken without modifiers, apart from the keypad
// modifier that the Enter key of the number block carries.
bool xselectform::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_F5) {
        search();
        return true;
    }
    if (key == Qt::Key_F7 && !lpick) {
        // Without the right nothing opens, but the key still counts as handled.
        if (allowed(u'n'))
            slm->new_();
        return true;
    }
    if (key == Qt::Key_F8) {
        // In a pick list the reports open without asking for the print right.
        if (lpick || allowed(u'p'))
            slm->reports();
        return true;
    }
    if (key == Qt::Key_Escape) {
        cmdClose->click();
        return true;
    }
    // Enter in a criterion presses the default button (the search).
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & ~Qt::KeypadModifier)) {
        QWidget *focus = focusWidget() ? focusWidget() : QApplication::focusWidget();
        // Enter outside the criteria, for instance in the list, goes on to the base class, as it
        // does when the search button is disabled or no longer the default.
        if (focus && m_area->isAncestorOf(focus) && cmdSearch->isDefault() && cmdSearch->isEnabled()) {
            cmdSearch->click();
            return true;
        }
    }
    return xform::previewKey(key, modifiers);
}

void xselectform::reports(const QString &kind)
{
    if (slm)
        slm->reports(kind);
}

void xselectform::Activate()
{
    xform::Activate();
    // The toolbar is set before the refresh, so it already fits this form while the search runs.
    applytoolbarstate(searchToolbarState(slm ? slm->creportopt : QString()));
    refreshifdue();
}

void xselectform::Deactivate()
{
    xform::Deactivate();
    // Sets the same flag as the window event, so a form left by either way is searched again on
    // its return.
    m_refreshdue = true;
}

} // namespace kita
