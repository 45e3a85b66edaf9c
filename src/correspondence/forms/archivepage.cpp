/*
 * Lists the documents filed for one child, files new ones and opens them. The child record loads
 * the page with a child number and a type letter; setlist turns the letter into the list's
 * condition and remembers both, because the button for a new document files under the same child
 * and type. Filing copies the chosen file below the archive folder first and writes the record
 * second, taking the copy back when the record fails. Opening joins the stored path to the archive
 * folder again.
 */
#include "correspondence/forms/archivepage.h"

#include "children/hooks.h"
#include "correspondence/archive.h"
#include "data/bo.h"
#include "data/bofactory.h"
#include "io/xlsformcontroller.h"
#include "ui/forms/detaillist.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace kita {

namespace {

// Newest entries come first. The column Typ shows a word for each of five letters and stays blank
// for another one.
const QString kArchivDef =
    QStringLiteral("archiv#av|a.avnr;N#%d\\archiv a#a.kindnr = ??#a.anldat DESC"
                   "|Datum#140#a.anldat|Typ#90#a.typ##"
                   "iif(typ=\"R\",\"Rechnung\",iif(typ=\"B\",\"Bescheid\",iif(typ=\"V\",\"Vertrag\","
                   "iif(typ=\"M\",\"Mitteilung\",iif(typ=\"D\",\"Datei\",\"\")))))"
                   "|Betreff#260#a.betreff|");

} // namespace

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
        // The right to add is checked before the file dialog opens, and the list is read again
        // only when something was filed.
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
        // D takes in what has no filter of its own, so entries of type M appear there too.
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
    // An unset root is refused here even if the bare stored path happens to name an existing file.
    if (root.isEmpty() || !QFileInfo(path).isFile())
        return MsgErr(QStringLiteral("Die Datei '") + stored +
                      QStringLiteral("' konnte im Archiv nicht gefunden werden!"));
    return appContext().openUrl(QUrl::fromLocalFile(path).toString());
}

bool selectFileForArchiv(qint64 kindnr, const QString &letter)
{
    const QString root = archiveRoot();
    // Needs a child number above 0 and an archive folder that exists; both are checked before the
    // user is asked for a file.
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
    // A taken name gets a number: with "brief.pdf" and "brief_1.pdf" in the folder, the next one
    // becomes "brief_2.pdf". completeBaseName cuts only the last suffix, so "a.b.pdf" becomes
    // "a.b_1.pdf".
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
    // From here on the copy exists, so a failure of new_ or write removes it; otherwise a file
    // without a record would stay in the archive.
    if (!bo->new_()) {
        QFile::remove(target);
        return false;
    }
    // Stored with backslashes: below the root "/archiv", the file "/archiv/12/a.pdf" is kept as
    // "12\a.pdf".
    const QString relative = validatePath(root).isEmpty()
                                 ? target
                                 : QDir(nativePath(root)).relativeFilePath(target).replace(u'/', u'\\');
    bo->ds.set(QStringLiteral("kindnr"), Value(kindnr));
    // The length test is needed because contains also matches empty or longer text: "" and "VR"
    // are both found in "VRBD". Other letters, such as M, are filed as D.
    bo->ds.set(QStringLiteral("typ"),
               Value(l.size() == 1 && QStringLiteral("VRBD").contains(l) ? l : QStringLiteral("D")));
    bo->ds.set(QStringLiteral("medium"), Value(QStringLiteral("D")));
    // Taken from the picked file's own name, so a number added to the copy does not show in the
    // subject.
    bo->ds.set(QStringLiteral("betreff"), Value(QFileInfo(name).completeBaseName().left(80)));
    bo->ds.set(QStringLiteral("datei"), Value(relative.left(120)));
    if (!bo->write()) {
        QFile::remove(target);
        return false;
    }
    // The form only edits the record already written; its outcome does not change the result.
    if (FormFactory *f = formsRegistry().factory(); f && f->contains(QStringLiteral("sysdemArchiv")))
        formsRegistry().doform(QStringLiteral("sysdemArchiv"), {bo->vkey});
    return true;
}

void registerArchivePage()
{
    // Each call builds a new page and a load function bound to it, so load may be used only while
    // that page lives.
    childrenHooks().recordPages.insert(QStringLiteral("lmArchiv"), [] {
        auto *page = new lmarchiv;
        page->setObjectName(QStringLiteral("lmArchiv"));
        KindRecordPage p;
        p.widget = page;
        // The tree's archive nodes choose the type by their letter.
        p.load = [page](qint64 kindnr, const QString &letter, qint64) { page->setlist(kindnr, letter); };
        return p;
    });
}

} // namespace kita
