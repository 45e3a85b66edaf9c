/*
 * Builds the edit blocks for a child's and a guardian's master data, in which a double click on a
 * field can pass its value to another version of the record. Each block creates its own module and
 * business object through compactModule, declares its rows in the body supplied by xcompareblock,
 * then binds the controls and finally registers its comparison paths. That order matters, because
 * the paths are resolved against widgets that must already exist. Date rules read the neighbouring
 * boxes through controlatpath, so they judge what is on screen rather than what was last stored. A
 * double click travels from the event filter through the stored path to the movevalue callback.
 */
#include "children/forms/masterdata.h"

#include "children/childbos.h"
#include "children/comparison.h"
#include "ui/forms/combos.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/smallboxes.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace kita {

namespace {

// B is default-constructed and handed to the module, which owns it from then on. The blocks later
// cast em()->bo() back to that same type, so the type given here and the casts have to be changed
// together.
template <class B> std::unique_ptr<xeditmodul> compactModule()
{
    auto m = std::make_unique<xeditmodul>(std::make_unique<B>());
    m->lallcontrolsinmodul = true;
    return m;
}

// A check's message; false when it refuses.
bool tell(const DateCheck &c)
{
    // There are three outcomes: no message accepts silently, a message without refuse is a mere
    // warning and still accepts, and a message with refuse shows the text and rejects the value.
    if (c.message.isEmpty())
        return true;
    MsgInfo(c.message);
    return !c.refuse;
}

// Reads the date from the box and not from the dataset, so an entry made a moment ago already
// counts in the check of another field. A name that leads to no control gives a null date.
QDate shownDate(QWidget *block, const char *name)
{
    InputControl *c = controlatpath(block, QString::fromLatin1(name));
    return c ? c->value().toDate() : QDate();
}

// Pairs of stored code and shown text, shared by both child blocks so that they offer the same
// choices.
QList<QPair<Value, QString>> geschlechtRows()
{
    return {{Value(QStringLiteral("m")), QStringLiteral("männlich")},
            {Value(QStringLiteral("w")), QStringLiteral("weiblich")},
            {Value(QStringLiteral("d")), QStringLiteral("divers")},
            {Value(QStringLiteral("o")), QStringLiteral("ohne Angabe")}};
}

// One box serves three fields: country code, postcode and town. Its minimum width is measured from
// a long sample text in the current font, so it follows the font size.
xplzorttextbox *plzort(FormBuilder &b, QWidget *body, const QString &name, const QString &caption)
{
    auto *box = new xplzorttextbox(name, body);
    box->setMinimumWidth(
        box->fontMetrics().horizontalAdvance(QStringLiteral("D - 86150 Augsburg-Haunstetten")));
    box->bindFields(QStringLiteral("lkz"), QStringLiteral("plz"), QStringLiteral("wohnort"));
    return &b.field(caption, box);
}

// Sets up the language list for the sprache field of the child. The height leaves room for two
// lines: with a font height of 16 it is 16 * 2 + 10 = 42 pixels. The pick button is narrowed to
// four dots plus 8 pixels.
xitemseditbox *sprachen(FormBuilder &b, QWidget *body, const QString &caption)
{
    auto *box = new xitemseditbox(QStringLiteral("txtKindSpricht"), body);
    box->category = QStringLiteral("%d\\sprache");
    box->catid = QStringLiteral("sp");
    box->tableid = QStringLiteral("ki");
    box->field = QStringLiteral("sprache");
    box->m_cdsid = QStringLiteral("ki");
    box->cdsfield = QStringLiteral("sprache");
    box->caption = QStringLiteral("Sprache");
    box->captionnew = QStringLiteral("Neue Sprache");
    box->setFixedHeight(box->fontMetrics().height() * 2 + 10);
    box->cmdPickItems->setFixedWidth(
        box->cmdPickItems->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
    return &b.field(caption, box);
}

// No controlsource and no rows are passed here, unlike in the other rows, so the object name is
// all that tells one list from the next. Treat the names given by the callers as part of the
// behaviour, not as mere labels.
xuniversalcombobox *liste(FormBuilder &b, QWidget *body, const QString &name, const QString &caption)
{
    // The lists keep the order of their definition.
    return &b.field(caption, new xuniversalcombobox(name, body, QString(), false));
}

} // namespace

// ---------------------------------------------------------------- child id

xkindidbox::xkindidbox(const QString &name, QWidget *parent, std::function<std::optional<qint64>()> next)
    : xtextbox(name, parent), m_next(std::move(next))
{
}

// Serves two kinds of call: "Menu" lets the box add its entries to the menu, and "NextKindId", the
// data stored on that entry, carries the command out. Other actions go on to xtextbox.
QString xkindidbox::action(const QString &what, QMenu *menu)
{
    if (what == u"Menu" && menu) {
        // A child that already has an id is not offered a new one, so the menu cannot replace it
        // by accident.
        if (value().toInt() == 0) {
            menu->addAction(QStringLiteral("Nächstes fortlaufendes KindID setzen"))
                ->setData(QStringLiteral("NextKindId"));
            menu->addSeparator();
        }
        return QString();
    }
    if (what == u"NextKindId") {
        // Children that cannot be read (told by the reader) give no id: it may be another
        // child's, and the box keeps what it had.
        if (const std::optional<qint64> next = m_next()) {
            // The value is set before the change is reported, so whatever reacts to userChanged
            // finds the new id in the box.
            setValue(Value(*next));
            userChanged();
        }
        return QString();
    }
    return xtextbox::action(what, menu);
}

// ---------------------------------------------------------------- path and block

InputControl *controlatpath(QWidget *block, const QString &path)
{
    // Each part of the path narrows the search: for "Anschrift.txtPLZ" the loop first finds
    // Anschrift below the block, then txtPLZ below Anschrift. A name used in several compound
    // boxes is therefore told apart by its first part.
    QWidget *at = block;
    for (const QString &part : path.split(u'.')) {
        // The nearest widget of that name: a box inside a compound box of the same name
        // ("txtOrt.txtOrt") is found below its box.
        QList<QWidget *> level = at->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QWidget *found = nullptr;
        // Searches level by level. While one level is tested, the children of its widgets are
        // gathered for the next, so a match close to the starting point wins over a deeper one.
        // The search ends when a level is empty.
        while (!found && !level.isEmpty()) {
            QList<QWidget *> next;
            for (QWidget *w : level) {
                if (w->objectName().compare(part, Qt::CaseInsensitive) == 0) {
                    found = w;
                    break;
                }
                next << w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            }
            level = next;
        }
        // One missing part makes the whole path fail. Callers must expect a null result, and those
        // in this block class skip such a path.
        if (!found)
            return nullptr;
        at = found;
    }
    // The widget found may itself be the input control, which is tried first; only otherwise does
    // the search go on among its descendants.
    if (InputControl *c = inputControlOf(at))
        return c;
    for (QWidget *w : at->findChildren<QWidget *>())
        if (InputControl *c = inputControlOf(w))
            return c;
    return nullptr;
}

// The name becomes the object name, which is also what movevalue receives to tell which block was
// clicked. Subclasses fill body in their constructors; the stretch below it keeps the rows at the
// top when the block is taller than they need.
xcompareblock::xcompareblock(std::unique_ptr<xeditmodul> module, const QString &name, QWidget *parent)
    : xeditmodulframe(std::move(module), parent)
{
    setObjectName(name);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    body = new QWidget(this);
    lay->addWidget(body);
    lay->addStretch(1);
}

// Must be called after the rows are declared: both the grid layout and the widgets behind the
// paths are looked up here, once.
void xcompareblock::setmovepaths(const QStringList &paths)
{
    // Both columns of fields share the width.
    if (auto *grid = qobject_cast<QGridLayout *>(body->layout()))
        for (int c = 1; c < grid->columnCount(); c += 2)
            grid->setColumnStretch(c, 1);
    for (const QString &p : paths) {
        // A path that names no control in this block is passed over.
        InputControl *c = controlatpath(this, p);
        if (!c)
            continue;
        QWidget *w = c->widget();
        w->installEventFilter(this);
        m_paths.insert(w, p);
        // A plain text edit is a scroll area, so mouse events arrive at its viewport and not at
        // the edit itself. Both are watched and lead to the same path; without the viewport a
        // double click into the text would go unnoticed.
        if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
            edit->viewport()->installEventFilter(this);
            m_paths.insert(edit->viewport(), p);
        }
    }
}

// Catches double clicks on registered widgets and passes all other events to the base class.
bool xcompareblock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const auto it = m_paths.constFind(watched);
        if (it != m_paths.constEnd()) {
            // The control is looked up again by its path, since the watched object may be just a
            // viewport and has no value of its own.
            if (movevalue)
                if (InputControl *c = controlatpath(this, *it))
                    movevalue(*it, c->value(), objectName());
            // The event is swallowed even if no movevalue is set, so a registered field never
            // shows its own double-click behaviour.
            return true;
        }
    }
    return xeditmodulframe::eventFilter(watched, event);
}

// ---------------------------------------------------------------- child master data

emkinddata::emkinddata(const QString &name, QWidget *parent)
    : xcompareblock(compactModule<bokind>(), name, parent)
{
    // Rows go into body in two columns; b.column() below starts the second. Fields whose default
    // is switched off here get that flag row by row, so a new row needs its own decision.
    FormBuilder b(body, QStringLiteral("kind"));
    b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"))
        .maxLen(30)
        .lsetdefaultvalue = false;
    b.text(QStringLiteral("txtVorname"), QStringLiteral("Vorname"), QStringLiteral("vorname"))
        .maxLen(30)
        .lsetdefaultvalue = false;
    b.combo(QStringLiteral("cboGeschlecht"), QStringLiteral("Geschl."), QStringLiteral("geschlecht"),
            geschlechtRows())
        .lsetdefaultvalue = false;
    // The age in completed years stands beside the birth date.
    auto *gebRow = new QWidget(body);
    gebRow->setObjectName(QStringLiteral("GebDatumZeile"));
    auto *h = new QHBoxLayout(gebRow);
    h->setContentsMargins(0, 0, 0, 0);
    auto *geb = new xdatetextbox(QStringLiteral("txtGebDatum"), gebRow);
    geb->controlsource = QStringLiteral("gebdatum");
    geb->ccomparedate = QStringLiteral("date()");
    geb->lsetdefaultvalue = false;
    geb->setStatusTip(QStringLiteral("Geburtsdatum"));
    // The age is display only: it cannot be edited and cannot take the focus, so tabbing passes it
    // by.
    auto *age = new xtextbox(QStringLiteral("lblGebDatum"), gebRow);
    age->setReadOnly(true);
    age->setFocusPolicy(Qt::NoFocus);
    age->setMaximumWidth(50);
    h->addWidget(geb, 1);
    h->addWidget(age);
    b.field(QStringLiteral("Geburtstag"), gebRow);
    // Today's date comes from the application context and is asked for at every check, so a block
    // that stays open past midnight uses the new day.
    geb->check([](InputControl &c) { return tell(gebdatumCheck(c.value().toDate(), appContext().today())); });
    auto *ort = new xedittextbs(QStringLiteral("txtGebOrt"), QStringLiteral("GEBORT"), body);
    ort->ljustpick = true;
    ort->applyLayout();
    ort->Text->controlsource = QStringLiteral("gebort");
    ort->Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ort->Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ort->setFixedHeight(ort->fontMetrics().height() + 14);
    b.field(QStringLiteral("Geburtsort"), ort);
    b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"))
        .maxLen(30)
        .lsetdefaultvalue = false;
    txtOrt = plzort(b, body, QStringLiteral("txtOrt"), QStringLiteral("L-PLZ, Ort"));
    b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil")).maxLen(30);
    b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon")).maxLen(30);
    b.column();
    liste(b, body, QStringLiteral("cbo_ki_konfess_ko"), QStringLiteral("Konfession"));
    liste(b, body, QStringLiteral("cbo_ki_staatsang_st"), QStringLiteral("Staatsang."));
    liste(b, body, QStringLiteral("cbo_ki_doppstaat_st"), QStringLiteral("2. Staatsan."));
    b.field(QStringLiteral("txtKindAnz"), QStringLiteral("Anzahl Geschw."), QStringLiteral("anzgeschw"))
        .lsetdefaultvalue = false;
    txtKindSpricht = sprachen(b, body, QStringLiteral("Kind spricht"));
    auto &anm = b.date(QStringLiteral("txtAnmDatum"), QStringLiteral("Anmeldung"), QStringLiteral("anmdat"));
    anm.check([](InputControl &c) { return tell(anmdatumCheck(c.value().toDate(), appContext().today())); });
    auto &aufn =
        b.date(QStringLiteral("txtAufnDatum"), QStringLiteral("Aufnahme"), QStringLiteral("aufndat"));
    // Judges the admission date against today and against the birth and registration dates now in
    // their boxes, including changes that are not saved yet.
    aufn.check([this](InputControl &c) {
        return tell(aufndatumCheck(c.value().toDate(), appContext().today(), shownDate(this, "txtGebDatum"),
                                   shownDate(this, "txtAnmDatum")));
    });
    auto &austr =
        b.date(QStringLiteral("txtAustrDatum"), QStringLiteral("Austritt"), QStringLiteral("austrdat"));
    austr.check([this](InputControl &c) {
        return tell(austrdatumCheck(c.value().toDate(), shownDate(this, "txtAufnDatum")));
    });
    // The function is called when the menu entry is chosen, so it asks the business object as it
    // is then. The cast holds because this block's module was built with bokind.
    auto *id = new xkindidbox(QStringLiteral("txtKindID"), body,
                              [this] { return static_cast<bokind *>(em()->bo())->nextkindid(); });
    id->controlsource = QStringLiteral("kindid");
    b.field(QStringLiteral("Ext-ID"), id);
    id->check([this](InputControl &c) {
        const qint64 v = c.value().toInt();
        // An unchanged id is not looked up again, and 0 stands for no id, so any number of
        // children may have 0.
        if (!c.valuechanged() || v == 0)
            return true;
        // Children that cannot be read (told) may hold the id: refused, the typed id kept.
        const std::optional<bool> unique =
            static_cast<bokind *>(em()->bo())
                ->isuniquekindid(Value(v), em()->ds().value(QStringLiteral("kindnr")).toInt());
        if (!unique)
            return false;
        if (*unique)
            return true;
        MsgInfo(QStringLiteral("Die angegebene ID-Nummer '") + QString::number(v) +
                QStringLiteral("' ist bereits einem anderen Kind zugeordnet!\nBitte vergeben Sie eine andere "
                               "ID-Nummer"));
        // A taken id is replaced by the previous one: if 17 is changed to 20 and 20 is in use, the
        // box shows 17 again and the check still fails.
        c.setValue(c.oldvalue);
        return false;
    });
    // As the box is hidden and not left out, the rest of the block can rely on it in either
    // setting. The label has to follow by name, since b.field is not asked for it.
    const bool manuell = opt::kindidmanuell();
    id->setVisible(manuell);
    if (QWidget *l = body->findChild<QWidget *>(QStringLiteral("lblKindID")))
        l->setVisible(manuell);
    auto *info = new xmemotextbox(QStringLiteral("txtAnmInfo"), body);
    info->controlsource = QStringLiteral("wlnotiz");
    // Room for three lines of text: a font height of 16 gives 58 pixels.
    info->setFixedHeight(info->fontMetrics().height() * 3 + 10);
    b.field(QStringLiteral("Hinweis zur Anmeldung"), info);
    b.stretch();
    // Loading a record fills the box without any typing, so the age has to be refreshed here for
    // each dataset.
    em()->sethook(xeditmodul::Hook::AfterInitDataset, [geb](xeditmodul &) {
        geb->refreshage();
        return true;
    });
    // These two calls stay last, when all rows exist; a field declared after them would not be
    // watched for double clicks.
    bindControls();
    setmovepaths(kinddataPaths());
}

// ---------------------------------------------------------------- guardian master data

emerzberdata::emerzberdata(const QString &name, QWidget *parent)
    : xcompareblock(compactModule<boadresse>(), name, parent)
{
    FormBuilder b(body, QStringLiteral("adressen"));
    // Salutation and title share one row, each in a box bound to its own field. Two boxes need
    // this extra widget, because a form row holds a single one.
    auto *anredeRow = new QWidget(body);
    anredeRow->setObjectName(QStringLiteral("AnredeTitel"));
    auto *h = new QHBoxLayout(anredeRow);
    h->setContentsMargins(0, 0, 0, 0);
    auto *anrede = new xtextbox(QStringLiteral("txtAnrede"), anredeRow);
    anrede->controlsource = QStringLiteral("anrede");
    auto *titel = new xtextbox(QStringLiteral("txtTitel"), anredeRow);
    titel->controlsource = QStringLiteral("titel");
    for (xtextbox *t : {anrede, titel}) {
        t->setMaxLength(30);
        t->lsetdefaultvalue = false;
        h->addWidget(t);
    }
    b.field(QStringLiteral("Anrede/Titel"), anredeRow);
    b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"))
        .maxLen(30)
        .lsetdefaultvalue = false;
    b.text(QStringLiteral("txtVorname"), QStringLiteral("Vorname"), QStringLiteral("vorname"))
        .maxLen(30)
        .lsetdefaultvalue = false;
    b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"))
        .maxLen(30)
        .lsetdefaultvalue = false;
    txtOrt = plzort(b, body, QStringLiteral("txtOrt"), QStringLiteral("L-PLZ, Ort"));
    b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil")).maxLen(30);
    b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon")).maxLen(30);
    b.field(QStringLiteral("E-Mail"), new xemailtextbox(QStringLiteral("txtEMail"), body));
    b.column();
    liste(b, body, QStringLiteral("cbo_ad_famstand_fs"), QStringLiteral("Familienstd."));
    liste(b, body, QStringLiteral("cbo_ad_konfess_ko"), QStringLiteral("Konfession"));
    liste(b, body, QStringLiteral("cbo_ad_herkunft_st"), QStringLiteral("Herkunft"));
    liste(b, body, QStringLiteral("cbo_ad_staatsang_st"), QStringLiteral("Staatsang."));
    b.stretch();
    // The title box takes more than the field keeps.
    em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [](xeditmodul &m) {
        // Cuts the title in the dataset just before it is saved: of 28 typed characters the first
        // 25 remain. The salutation is not shortened.
        m.ds().set(QStringLiteral("titel"), Value(m.ds().value(QStringLiteral("titel")).toString().left(25)));
        return true;
    });
    bindControls();
    setmovepaths(erzberdataPaths());
}

// ---------------------------------------------------------------- child block

emkindblock::emkindblock(const QString &name, QWidget *parent)
    : xcompareblock(compactModule<bokind>(), name, parent)
{
    FormBuilder b(body, QStringLiteral("kind"));
    b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QStringLiteral("name"));
    b.text(QStringLiteral("txtVorname"), QStringLiteral("Vorname"), QStringLiteral("vorname"));
    b.text(QStringLiteral("txtStrasse"), QStringLiteral("Straße"), QStringLiteral("strasse")).maxLen(40);
    b.text(QStringLiteral("txtOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("ortsteil")).maxLen(40);
    Anschrift = plzort(b, body, QStringLiteral("Anschrift"), QStringLiteral("PLZ/Ort"));
    liste(b, body, QStringLiteral("cbo_ki_staatsang_st"), QStringLiteral("Staatsang."));
    liste(b, body, QStringLiteral("cbo_ki_doppstaat_st"), QStringLiteral("2. Staatsang."));
    b.column();
    auto &geb =
        b.date(QStringLiteral("txtGebDatum"), QStringLiteral("Geburtstag"), QStringLiteral("gebdatum"));
    geb.setStatusTip(QStringLiteral("Geburtsdatum"));
    geb.lsetdefaultvalue = false;
    // Birth date and sex are marked as required in this block, which emkinddata does not do.
    geb.must();
    geb.check([](InputControl &c) { return tell(gebdatumCheck(c.value().toDate(), appContext().today())); });
    auto &sex = b.combo(QStringLiteral("cboGeschlecht"), QStringLiteral("Geschlecht"),
                        QStringLiteral("geschlecht"), geschlechtRows());
    sex.lsetdefaultvalue = false;
    sex.must();
    auto &aufn =
        b.date(QStringLiteral("txtAufnDatum"), QStringLiteral("Aufnahme"), QStringLiteral("aufndat"));
    // Unlike the check in emkinddata, this one also takes the child's first booking into account
    // and reads it anew at each check.
    aufn.check([this](InputControl &c) {
        auto *kind = static_cast<bokind *>(em()->bo());
        // Bookings that cannot be read (told) are no absence of an earlier one.
        const std::optional<QDate> first =
            kind->getdateoffirstbuchung(em()->ds().value(QStringLiteral("kindnr")).toInt());
        // An empty optional means the read failed, which refuses the date.
        if (!first)
            return false;
        // The registration date comes from the dataset because this block has no box for it;
        // shownDate would find no control and give a null date.
        return tell(aufndatumCheck(c.value().toDate(), appContext().today(), shownDate(this, "txtGebDatum"),
                                   em()->ds().value(QStringLiteral("anmdat")).toDate(), *first));
    });
    auto &austr =
        b.date(QStringLiteral("txtAustrDatum"), QStringLiteral("Austritt"), QStringLiteral("austrdat"));
    austr.check([this](InputControl &c) {
        return tell(austrdatumCheck(c.value().toDate(), shownDate(this, "txtAufnDatum")));
    });
    txtKindSpricht = sprachen(b, body, QStringLiteral("Sprache"));
    b.stretch();
    bindControls();
    // The address box is listed by its three inner boxes, so country code, postcode and town are
    // handed on one at a time. Dates, lists and languages are not listed and keep their own double
    // click.
    setmovepaths({QStringLiteral("txtName"), QStringLiteral("txtVorname"), QStringLiteral("txtStrasse"),
                  QStringLiteral("txtOrtsteil"), QStringLiteral("Anschrift.txtLKZ"),
                  QStringLiteral("Anschrift.txtPLZ"), QStringLiteral("Anschrift.txtOrt")});
}

} // namespace kita
