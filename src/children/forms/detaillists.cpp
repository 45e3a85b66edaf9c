/*
 * Puts a head line above an embedded list and fills that list with the siblings, group
 * assignments, employments or additional functions of one person. A definition string describes
 * the query and the columns of a list, and the base constructor passes it to the list together
 * with the record object from listBo. The derived constructors then adjust buttons, edit form and
 * callbacks. After that the host's setlist call drives the display: where there is a filter it
 * first sets the list's condition, then passes the key to the list. Texts that the query cannot
 * deliver are written into the rows afterwards.
 */
#include "children/forms/detaillists.h"

#include "children/childbos.h"
#include "data/bofactory.h"
#include "data/tables.h"
#include "io/xlsformcontroller.h"
#include "ui/forms/detaillist.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {

// The list definitions: subject and data id | key;type, from, condition, order |
// one line per column: caption, width, field, sort, expression shown.
const QString kGeschwDef = QStringLiteral(
    "kind#ki|k.kindnr;N#%d\\kind k#k.gekinr = ??#k.gebdatum DESC"
    "|Kind#220#k.fname|Geburtsdatum#90#k.gebdatum|Aufnahme#90#k.aufndat|Austritt#90#k.austrdat|");
// The LEFT JOIN keeps an assignment whose group row is missing; its group column is then empty.
const QString kGrukiDef = QStringLiteral("gruki#gk|gk.gknr;N#%d\\gruki gk LEFT JOIN %d\\gruppe g ON g.grunr "
                                         "= gk.grunr#gk.kindnr = ??#gk.gkvon DESC"
                                         "|Von#90#gk.gkvon|Bis#90#gk.gkbis|Gruppe#240#g.bez|");
// filltexts addresses these columns by position: 2 is the substitute flag, 4 the text, which the
// query leaves blank, and 5 the raw code in a column of width 0. Moving a column means changing
// the indexes there and the header alignment in the constructor.
const QString kAnstellDef = QStringLiteral(
    "anstell#an|a.idnr;N#%d\\anstell a#a.adrnr = ??#a.beginndat DESC"
    "|Seit#80#a.beginndat|Bis#80#a.enddat|F/E#40#a.ersatzkr|Arbeitszeit#70#a.arbzeit##"
    "iif(arbzeit = 0, \"\", padl(ytoc(arbzeit), 8))"
    "|Anstellung als / Grund für Unterbrechung#220#a.qualifik##\"\"|#0#a.qualifik as rawqualifik|");
const QString kFunktionenDef = QStringLiteral(
    "mabfun#mf|m.mfnr;N#%d\\mabfun m#m.adrnr = ??#m.fuvon DESC"
    "|Seit#80#m.fuvon|Bis#80#m.fubis|Zusatzfunktion/Qualifikation#240#m.betreff|Vorlage am#80#m.vorlagedat|");

// Siblings and group assignments have record classes of their own; other ids come from the
// catalogue and get both switches set here. The caller takes over ownership.
std::unique_ptr<xbo> listBo(const QString &dataId)
{
    if (dataId == u"ki")
        return std::make_unique<bokind>();
    if (dataId == u"gk")
        return std::make_unique<bogruki>();
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(dataId);
    bo->lbufferoriginal = true;
    bo->llogdatachange = true;
    return bo;
}

int markedCount(const xlistmodul &l)
{
    int n = 0;
    for (int i = 0; i < l.getlistcount(); ++i)
        if (l.lstList->topLevelItem(i)->isSelected())
            ++n;
    return n;
}

} // namespace

// Blanks and case in the code do not matter: " a " with the flag set gives "F-A", "g" without it
// gives "E" and two blanks. An unknown code leaves the class empty, so the result is "-A" and a
// blank, or three blanks.
QString getAnstellArt(const QString &qualifik, bool ersatzkr)
{
    const QString q = qualifik.trimmed().toUpper();
    QString cls;
    // The length test has to come before contains(): an empty string is contained in any string
    // and would be classed F, and a longer piece such as "AE" would match as well.
    if (q.size() == 1) {
        if (QStringLiteral("AESHP").contains(q))
            cls = QStringLiteral("F");
        else if (QStringLiteral("GBKO").contains(q))
            cls = QStringLiteral("E");
        else if (q == u"Z")
            cls = QStringLiteral("Z");
        else if (q == u"Y")
            cls = QStringLiteral("S");
        else if (q == u"T")
            cls = QStringLiteral("A");
    }
    if (ersatzkr)
        cls += QStringLiteral("-A");
    // Pads but does not cut; the longest result, such as "F-A", is exactly three characters.
    return cls.leftJustified(3, u' ');
}

// ---------------------------------------------------------------- the container

xdetaillistmodule::xdetaillistmodule(const QString &name, const QString &listName, const QString &definition,
                                     const QString &dataId, QWidget *parent)
    : xinputcontainer(parent)
{
    setObjectName(name);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    lblHead = new QLabel(this);
    lblHead->setObjectName(QStringLiteral("lblHead"));
    QFont bold = lblHead->font();
    bold.setBold(true);
    lblHead->setFont(bold);
    lblHead->setWordWrap(true);
    l->addWidget(lblHead);
    // Layout, label and list are created with this widget as parent, so Qt deletes them with it.
    // The stretch factor of 1 gives spare height to the list and not to the head line.
    list = new xlistmodul(listName, definition, listBo(dataId), this);
    l->addWidget(list, 1);
}

void xdetaillistmodule::guardeditform()
{
    // The form name is read when the user edits, not here, so ceditform may be set before or after
    // this call. For a missing form, the result of showNotAvailable is the answer the list gets.
    list->beforeedit = [](xlistmodul &l) {
        FormFactory *f = formsRegistry().factory();
        if (!f || !f->contains(l.ceditform))
            return showNotAvailable(l.ceditform);
        return true;
    };
}

// ---------------------------------------------------------------- siblings

lmgeschw::lmgeschw(QWidget *parent)
    : xdetaillistmodule(QStringLiteral("lmgeschw"), QStringLiteral("lmFZ"), kGeschwDef, QStringLiteral("ki"),
                        parent)
{
    list->cmdNew->hide();
    list->cmdEdit->hide();
    list->cmdDelete->setText(QStringLiteral("Geschwisterkindzuordnung aufheben"));
    // A double click opens nothing; the delete button unlinks instead of deleting.
    list->beforeedit = [](xlistmodul &) { return false; };
    // Without this the list's own delete handler would still run on the click, next to unlink.
    QObject::disconnect(list->cmdDelete, &QPushButton::clicked, list, nullptr);
    connect(list->cmdDelete, &QPushButton::clicked, this, [this] { unlink(); });
}

// The list is keyed by the sibling group number, not by the child number, which is ignored here.
void lmgeschw::setlist(qint64, qint64 gekinr, const QString &name)
{
    m_gekinr = gekinr;
    // unlink writes 0 into gekinr, so 0 means "no group". A query for 0 would bring up unrelated
    // children who merely have no siblings.
    if (gekinr > 0) {
        list->setlist(Value(gekinr));
        list->show();
        lblHead->setText(QStringLiteral("Das Kind '") + name.trimmed() +
                         QStringLiteral("' und seine zugeordneten Geschwister:"));
        return;
    }
    // No sibling group: no query.
    list->setlist(Value());
    list->hide();
    lblHead->setText(QStringLiteral("Dem Kind '") + name.trimmed() +
                     QStringLiteral("' sind bisher keine Geschwister zugeordnet!"));
}

// Each marked child is read and written on its own. One that cannot be read or written does not
// stop the others, so a result of true can also mean that just some were unlinked.
bool lmgeschw::unlink()
{
    const int marked = markedCount(*list);
    if (marked == 0) {
        MsgOk(QStringLiteral("Kein Geschwisterkind ausgewählt!"));
        return false;
    }
    if (!MsgNoYes(
            marked == 1
                ? QStringLiteral("Wollen Sie die Geschwisterzuordnung für das gewählte Kind aufheben?")
                : QStringLiteral("Wollen Sie die Geschwisterzuordnung für alle markierten Kinder aufheben?")))
        return false;
    // The keys are collected before the first write, so the loop that writes does not depend on
    // rows or marks in the widget.
    QList<Value> keys;
    for (int i = 0; i < list->getlistcount(); ++i)
        if (list->lstList->topLevelItem(i)->isSelected())
            keys << list->getlistkey(i);
    bokind kind;
    bool any = false;
    for (const Value &k : keys) {
        if (!kind.read(k))
            continue;
        kind.ds.set(QStringLiteral("gekinr"), Value(qint64(0)));
        if (kind.write())
            any = true;
    }
    // The unlinked children no longer match the list's condition and drop out here.
    list->requery();
    return any;
}

// ---------------------------------------------------------------- group assignments

lmgruki::lmgruki(QWidget *parent)
    : xdetaillistmodule(QStringLiteral("lmgruki"), QStringLiteral("lmFZ"), kGrukiDef, QStringLiteral("gk"),
                        parent)
{
    list->ceditform = QStringLiteral("demGruKi");
    list->cmdNew->hide();
    list->cmdDelete->hide();
    guardeditform();
}

// Blanks and case in the filter are ignored, and a value other than "A" or "1" shows all
// assignments. Every branch sets cwhere, because the condition of the previous call would
// otherwise stay in force.
void lmgruki::setlist(qint64 kindnr, const QString &filter)
{
    const QString f = filter.trimmed().toUpper();
    if (f == u"A") {
        // An assignment without a group row has no g.typ, so it appears in the unfiltered list but
        // not under a type filter.
        list->cwhere = QStringLiteral("gk.kindnr = ?? AND g.typ = 'A'");
        lblHead->setText(QStringLiteral("Gruppenzuordnungen - Aktionsgruppen"));
    } else if (f == u"1") {
        list->cwhere = QStringLiteral("gk.kindnr = ?? AND g.typ = '1'");
        lblHead->setText(QStringLiteral("Gruppenzuordnungen - Stammgruppen"));
    } else {
        list->cwhere = QStringLiteral("gk.kindnr = ??");
        lblHead->setText(QStringLiteral("Gruppenzuordnungen"));
    }
    list->setlist(Value(kindnr));
}

// The list's own delete button is hidden, so the host's button comes in through this method.
bool lmgruki::delete_()
{
    return list->deleteRows();
}

// ---------------------------------------------------------------- staff

lmanstell::lmanstell(QWidget *parent)
    : xdetaillistmodule(QStringLiteral("lmanstell"), QStringLiteral("lmFZ"), kAnstellDef,
                        QStringLiteral("an"), parent)
{
    list->ceditform = QStringLiteral("demAnstell");
    list->leditwithoutforeignkey = true;
    list->cmdNew->hide();
    list->cmdDelete->hide();
    guardeditform();
    list->lstList->headerItem()->setTextAlignment(3, Qt::AlignRight);
    // Columns 2 and 4 hold computed texts, which have to follow a code or flag changed in the edit
    // form.
    list->afteredit = [this](xlistmodul &) { filltexts(); };
}

void lmanstell::setlist(qint64 adrnr, const QString &filter)
{
    const QString f = filter.trimmed().toUpper();
    if (f == u"E") {
        // The coalesce makes an employment with a null flag count as a regular one, so it shows
        // under "A" and not under "E".
        list->cwhere = QStringLiteral("a.adrnr = ?? AND coalesce(a.ersatzkr, 0) = 1");
        lblHead->setText(QStringLiteral("Ersatzkraftanstellungen"));
    } else if (f == u"A") {
        list->cwhere = QStringLiteral("a.adrnr = ?? AND coalesce(a.ersatzkr, 0) = 0");
        lblHead->setText(QStringLiteral("Anstellungen"));
    } else {
        list->cwhere = QStringLiteral("a.adrnr = ??");
        lblHead->setText(QStringLiteral("Anstellungen"));
    }
    list->setlist(Value(adrnr));
    // Has to follow the list's setlist, since it rewrites the rows just loaded.
    filltexts();
}

// The class and the text of each row's code, which the definitions table names.
void lmanstell::filltexts()
{
    const QList<QStringList> rows = list->rows();
    // Bounded by both counts, because topLevelItem returns null past the last row.
    for (int i = 0; i < rows.size() && i < list->getlistcount(); ++i) {
        QTreeWidgetItem *item = list->lstList->topLevelItem(i);
        const QString code = rows.at(i).value(5).trimmed();
        // The flag arrives as text, ".T." for true, and is replaced by the class: code "G" with
        // ".T." shows "E-A".
        item->setText(2, getAnstellArt(code, rows.at(i).value(2) == u".T."));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(4, code.isEmpty()
                             ? QString()
                             : lookfor(QStringLiteral("qualifik"), Value(code)).toString().trimmed());
    }
}

lmfunktionen::lmfunktionen(QWidget *parent)
    : xdetaillistmodule(QStringLiteral("lmfunktionen"), QStringLiteral("lmFun"), kFunktionenDef,
                        QStringLiteral("mf"), parent)
{
    list->ceditform = QStringLiteral("demMabFun");
    guardeditform();
    // Passes the staff member on to a new record, for instance "_adrnr=17". The number is read
    // when the callback runs, so setlist must have been called before.
    list->getnewparams = [this](xlistmodul &) {
        return Value(QStringLiteral("_adrnr=") + QString::number(nadrnr));
    };
}

// The filter is ignored and the head line stays empty.
void lmfunktionen::setlist(qint64 adrnr, const QString &)
{
    nadrnr = adrnr;
    lblHead->clear();
    list->setlist(Value(adrnr));
}

bool lmfunktionen::delete_()
{
    return list->deleteRows();
}

} // namespace kita
