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
const QString kGrukiDef = QStringLiteral("gruki#gk|gk.gknr;N#%d\\gruki gk LEFT JOIN %d\\gruppe g ON g.grunr "
                                         "= gk.grunr#gk.kindnr = ??#gk.gkvon DESC"
                                         "|Von#90#gk.gkvon|Bis#90#gk.gkbis|Gruppe#240#g.bez|");
const QString kArchivDef =
    QStringLiteral("archiv#av|a.avnr;N#%d\\archiv a#a.kindnr = ??#a.anldat DESC"
                   "|Datum#140#a.anldat|Typ#90#a.typ##"
                   "iif(typ=\"R\",\"Rechnung\",iif(typ=\"B\",\"Bescheid\",iif(typ=\"V\",\"Vertrag\","
                   "iif(typ=\"M\",\"Mitteilung\",iif(typ=\"D\",\"Datei\",\"\")))))"
                   "|Betreff#260#a.betreff|");
const QString kAnstellDef = QStringLiteral(
    "anstell#an|a.idnr;N#%d\\anstell a#a.adrnr = ??#a.beginndat DESC"
    "|Seit#80#a.beginndat|Bis#80#a.enddat|F/E#40#a.ersatzkr|Arbeitszeit#70#a.arbzeit##"
    "iif(arbzeit = 0, \"\", padl(ytoc(arbzeit), 8))"
    "|Anstellung als / Grund für Unterbrechung#220#a.qualifik##\"\"|#0#a.qualifik as rawqualifik|");
const QString kFunktionenDef = QStringLiteral(
    "mabfun#mf|m.mfnr;N#%d\\mabfun m#m.adrnr = ??#m.fuvon DESC"
    "|Seit#80#m.fuvon|Bis#80#m.fubis|Zusatzfunktion/Qualifikation#240#m.betreff|Vorlage am#80#m.vorlagedat|");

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

QString getAnstellArt(const QString &qualifik, bool ersatzkr)
{
    const QString q = qualifik.trimmed().toUpper();
    QString cls;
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
    list = new xlistmodul(listName, definition, listBo(dataId), this);
    l->addWidget(list, 1);
}

void xdetaillistmodule::guardeditform()
{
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
    QObject::disconnect(list->cmdDelete, &QPushButton::clicked, list, nullptr);
    connect(list->cmdDelete, &QPushButton::clicked, this, [this] { unlink(); });
}

void lmgeschw::setlist(qint64, qint64 gekinr, const QString &name)
{
    m_gekinr = gekinr;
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

void lmgruki::setlist(qint64 kindnr, const QString &filter)
{
    const QString f = filter.trimmed().toUpper();
    if (f == u"A") {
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

bool lmgruki::delete_()
{
    return list->deleteRows();
}

// ---------------------------------------------------------------- archive

lmarchiv::lmarchiv(QWidget *parent)
    : xdetaillistmodule(QStringLiteral("lmarchiv"), QStringLiteral("lmAV"), kArchivDef, QStringLiteral("av"),
                        parent)
{
    list->ceditform = QStringLiteral("sysdemArchiv");
    list->leditwithoutforeignkey = true;
    guardeditform();
    // A new document is picked from disk, not typed into the entry form.
    QObject::disconnect(list->cmdNew, &QPushButton::clicked, list, nullptr);
    connect(list->cmdNew, &QPushButton::clicked, this, [this] {
        if (!list->allowed(u'n', true))
            return;
        if (selectFileForArchiv(nkindnr, ctypfilter))
            list->requery();
    });
    auto *open = new xbutton(QStringLiteral("cmdOpen"), QStringLiteral("&Öffnen"), list);
    // Beside the list's own buttons.
    for (int i = 0; list->layout() && i < list->layout()->count(); ++i)
        if (auto *row = qobject_cast<QBoxLayout *>(list->layout()->itemAt(i)->layout());
            row && row->indexOf(list->cmdDelete) >= 0)
            row->addWidget(open);
    connect(open, &QPushButton::clicked, this, [this] { showdokument(); });
}

void lmarchiv::setlist(qint64 kindnr, const QString &letter)
{
    // The conditions are the program's own, chosen by the letter.
    static const struct
    {
        const char *letter, *condition, *head;
    } filters[] = {{"", "", "Archiv"},
                   {"B", " AND a.typ = 'B'", "Archiv - Bescheide"},
                   {"R", " AND a.typ = 'R'", "Archiv - Rechnungen"},
                   {"V", " AND a.typ = 'V'", "Archiv - Verträge"},
                   {"D", " AND a.typ NOT IN ('V', 'R', 'B')", "Archiv - Sonstige Dokumente"}};
    const QString l = letter.trimmed().toUpper();
    ctypfilter = l;
    nkindnr = kindnr;
    QString condition, head = QStringLiteral("Archiv");
    for (const auto &f : filters)
        if (l == QString::fromLatin1(f.letter)) {
            condition = QString::fromLatin1(f.condition);
            head = QString::fromUtf8(f.head);
        }
    list->cwhere = QStringLiteral("a.kindnr = ??") + condition;
    lblHead->setText(head);
    list->setlist(Value(kindnr));
}

void lmarchiv::showdokument()
{
    const Value key = list->getlistkey();
    if (key.isNull() || list->lstList->currentIndex().row() < 0) {
        MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
        return;
    }
    openarchivefile(key.toInt());
}

namespace {
QString archiveRoot()
{
    return appContext().path(Folder::DocArchive).trimmed();
}
} // namespace

bool openarchivefile(qint64 avnr)
{
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("av"));
    if (!bo || !bo->read(Value(avnr)))
        return MsgErr(QStringLiteral("Eintrag konnte nicht ermittelt werden!"));
    const QString stored = bo->ds.value(QStringLiteral("datei")).toString().trimmed();
    if (stored.isEmpty())
        return MsgInfo(QStringLiteral("Keine Datei angegeben!"));
    const QString root = archiveRoot();
    const QString path = nativePath(root.isEmpty() ? stored : validatePath(root) + stored);
    if (root.isEmpty() || !QFileInfo(path).isFile())
        return MsgErr(QStringLiteral("Die Datei '") + stored +
                      QStringLiteral("' konnte im Archiv nicht gefunden werden!"));
    return appContext().openUrl(QUrl::fromLocalFile(path).toString());
}

bool selectFileForArchiv(qint64 kindnr, const QString &letter)
{
    const QString root = archiveRoot();
    if (kindnr <= 0 || root.isEmpty() || !QFileInfo(nativePath(root)).isDir())
        return showNotAvailable();
    const QString source =
        prompter().openFile(QString(),
                            {QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
                             QStringLiteral("xls"), QStringLiteral("xlsx")},
                            QStringLiteral("Datei ins Archiv übernehmen"));
    if (source.isEmpty())
        return false;
    const QString folder =
        xXLSFormController::getDataKeyPath(QStringLiteral("ki") + QString::number(kindnr), root);
    if (folder.isEmpty())
        return MsgErr(QStringLiteral("Das Archivverzeichnis kann nicht angelegt werden!"));
    const QString name = QFileInfo(source).fileName();
    QString target = nativePath(folder + name);
    // Never overwrite a document filed before under that name.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = nativePath(folder + QFileInfo(name).completeBaseName() + u'_' + QString::number(n) + u'.' +
                            QFileInfo(name).suffix());
    if (!QFile::copy(source, target))
        return MsgErr(QStringLiteral("Die Datei konnte nicht ins Archiv kopiert werden!"));
    const QString l = letter.trimmed().toUpper();
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("av"));
    bo->cautokeymode = QStringLiteral("Md");
    bo->llogdatachange = true;
    if (!bo->new_()) {
        QFile::remove(target);
        return false;
    }
    const QString relative = validatePath(root).isEmpty()
                                 ? target
                                 : QDir(nativePath(root)).relativeFilePath(target).replace(u'/', u'\\');
    bo->ds.set(QStringLiteral("kindnr"), Value(kindnr));
    bo->ds.set(QStringLiteral("typ"),
               Value(l.size() == 1 && QStringLiteral("VRBD").contains(l) ? l : QStringLiteral("D")));
    bo->ds.set(QStringLiteral("medium"), Value(QStringLiteral("D")));
    bo->ds.set(QStringLiteral("betreff"), Value(QFileInfo(name).completeBaseName().left(80)));
    bo->ds.set(QStringLiteral("datei"), Value(relative.left(120)));
    if (!bo->write()) {
        QFile::remove(target);
        return false;
    }
    if (FormFactory *f = formsRegistry().factory(); f && f->contains(QStringLiteral("sysdemArchiv")))
        formsRegistry().doform(QStringLiteral("sysdemArchiv"), {bo->vkey});
    return true;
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
    list->afteredit = [this](xlistmodul &) { filltexts(); };
}

void lmanstell::setlist(qint64 adrnr, const QString &filter)
{
    const QString f = filter.trimmed().toUpper();
    if (f == u"E") {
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
    filltexts();
}

// The class and the text of each row's code, which the definitions table names.
void lmanstell::filltexts()
{
    const QList<QStringList> rows = list->rows();
    for (int i = 0; i < rows.size() && i < list->getlistcount(); ++i) {
        QTreeWidgetItem *item = list->lstList->topLevelItem(i);
        const QString code = rows.at(i).value(5).trimmed();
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
    list->getnewparams = [this](xlistmodul &) {
        return Value(QStringLiteral("_adrnr=") + QString::number(nadrnr));
    };
}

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
