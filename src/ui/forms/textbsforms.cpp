/*
 * Lets the user choose text blocks of one group and maintain that group's list. The dialog reads
 * idnr and name from the textbs table, opens the edit form for new and changed blocks and deletes
 * marked ones itself; after such a step fill() reads the list again. ok() leaves the chosen idnr
 * values in ureturnvalue, joined by semicolons, and pick() hands them to its caller. neu() and
 * aendern() open the edit form by name, so registerTextbsForms() must have run before.
 */
#include "ui/forms/textbsforms.h"

#include "data/connection.h"
#include "data/session.h"
#include "data/textbs.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace kita {

namespace {

const QString kNoBlock = QStringLiteral("Bitte wählen Sie einen Textbaustein aus!");

QString textbsTable()
{
    // The schema is written out, so the table is found whatever the connection's default schema
    // is.
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".textbs");
}

xemform *sysdemtextbs()
{
    // The form takes over the business object through the unique_ptr.
    auto *f = new xemform(std::make_unique<botextbs>());
    f->ccaption = QStringLiteral("Textbaustein");
    f->cname = QStringLiteral("sysdemtextbs");
    // A block is added from the list of its group, never from here.
    f->cmdNew->hide();
    FormBuilder b(f->emframe(), QStringLiteral("textbs"));
    auto &name = b.text(QStringLiteral("txtName"), QStringLiteral("Speichern unter"), QStringLiteral("name"));
    name.setMaxLength(40);
    b.required(name, QStringLiteral("Bitte geben Sie den Namen an, unter dem der Textbaustein gespeichert "
                                    "werden soll."));
    b.memo(QStringLiteral("edtText"), QStringLiteral("Text"), QStringLiteral("text"));
    b.text(QStringLiteral("txtShortcut"), QStringLiteral("Abkürzung"), QStringLiteral("shortcut"))
        .setMaxLength(10);
    return f;
}

} // namespace

// The group is trimmed because fill() compares it with the trimmed column. fill() comes last, as
// it needs both m_group and the finished list widget.
sysselecttextbs::sysselecttextbs(const QString &group, const QString &caption, bool multiselect)
    : m_group(group.trimmed())
{
    presetDialog(*this, QStringLiteral("sysselecttextbs"),
                 caption.isEmpty() ? QStringLiteral("Textbaustein auswählen") : caption, Value(QString()));
    auto *lay = new QHBoxLayout(this);
    lstTextbs = new QListWidget(this);
    lstTextbs->setObjectName(QStringLiteral("lstTextbs"));
    lstTextbs->setSelectionMode(multiselect ? QAbstractItemView::MultiSelection
                                            : QAbstractItemView::SingleSelection);
    lay->addWidget(lstTextbs, 1);
    OkCancelRow row;
    row.shape = ButtonRowShape::Column;
    row.before = {{QStringLiteral("cmdNeu"), QStringLiteral("&Neu"), QChar(), false, true},
                  {QStringLiteral("cmdAendern"), QStringLiteral("Ä&ndern"), QChar(), false, true},
                  {QStringLiteral("cmdEntfernen"), QStringLiteral("&Entfernen"), QChar(), false, true}};
    const OkCancel oc = addOkCancel(lay, this, row);
    connect(oc.row[0], &QPushButton::clicked, this, [this] { neu(); });
    connect(oc.row[1], &QPushButton::clicked, this, [this] { aendern(); });
    connect(oc.row[2], &QPushButton::clicked, this, [this] { entfernen(); });
    connect(oc.ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(oc.cancel, &QPushButton::clicked, this, &xform::closeForm);
    connect(lstTextbs, &QListWidget::itemDoubleClicked, this, [this] { ok(); });
    fill();
}

QString sysselecttextbs::pick(const QString &group, const QString &caption, bool multiselect)
{
    auto *f = new sysselecttextbs(group, caption, multiselect);
    if (!f->Init()) {
        // A form that refuses Init() is never opened, so it is deleted here and the caller gets an
        // empty string.
        delete f;
        return QString();
    }
    return f->openWindow().toString();
}

void sysselecttextbs::fill()
{
    lstTextbs->clear();
    Session *s = currentSession();
    // Without an open session the list simply stays empty.
    if (!s || !s->isOpen())
        return;
    QueryResult r;
    // "group" is a reserved word in SQL and must stay quoted. idnr as second sort key keeps blocks
    // of the same name in a fixed order.
    s->connection().query(QStringLiteral("SELECT idnr, name FROM ") + textbsTable() +
                              QStringLiteral(" WHERE trim(\"group\") = ? ORDER BY name, idnr"),
                          {Value(m_group)}, r);
    for (const auto &row : r.rows) {
        auto *it = new QListWidgetItem(row.value(1).toString().trimmed(), lstTextbs);
        // The idnr travels with the row; the other methods go by it, since names may occur twice.
        it->setData(Qt::UserRole, row.value(0).toInt());
    }
    if (lstTextbs->count() > 0)
        lstTextbs->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void sysselecttextbs::neu()
{
    formsRegistry().doform(QStringLiteral("sysdemtextbs"), {Value(QStringLiteral("~NEW~")), Value(m_group)});
    fill();
}

void sysselecttextbs::aendern()
{
    // Goes by the current row, not the marks, so with several rows marked just one block is
    // opened.
    const QListWidgetItem *it = lstTextbs->currentItem();
    if (!it) {
        MsgInfo(kNoBlock);
        return;
    }
    formsRegistry().doform(QStringLiteral("sysdemtextbs"), {Value(it->data(Qt::UserRole).toLongLong())});
    fill();
}

void sysselecttextbs::entfernen()
{
    // These pointers belong to the list and die in fill(), which clears it; the deleting must be
    // finished before that call.
    const QList<QListWidgetItem *> marked = lstTextbs->selectedItems();
    if (marked.isEmpty()) {
        prompter().message(Prompter::Icon::Warning, QStringLiteral("Kein Eintrag ausgewählt!"),
                           windowTitle());
        fill();
        return;
    }
    const QString what = marked.size() == 1 ? QStringLiteral("den markierten Textbaustein")
                                            : QStringLiteral("die markierten Textbausteine");
    if (prompter().question(QStringLiteral("Wollen Sie ") + what + QStringLiteral(" entfernen?"),
                            windowTitle(), false)) {
        Session *s = currentSession();
        for (const QListWidgetItem *it : marked)
            if (s && s->isOpen())
                s->connection().exec(QStringLiteral("DELETE FROM ") + textbsTable() +
                                         QStringLiteral(" WHERE idnr = ?"),
                                     {Value(it->data(Qt::UserRole).toLongLong())});
    }
    fill();
}

void sysselecttextbs::ok()
{
    const QListWidgetItem *current = lstTextbs->currentItem();
    if (!current) {
        MsgInfo(kNoBlock);
        return;
    }
    // Collected in list order, not in the order of marking: if idnr 12 in the third row is marked
    // before idnr 7 in the first, the result is "7;12".
    QStringList ids;
    for (int i = 0; i < lstTextbs->count(); ++i)
        if (lstTextbs->item(i)->isSelected())
            ids << QString::number(lstTextbs->item(i)->data(Qt::UserRole).toLongLong());
    // With nothing marked the current row counts, so OK right after opening returns the first
    // block.
    if (ids.isEmpty())
        ids << QString::number(current->data(Qt::UserRole).toLongLong());
    // The result must be in place before the form closes, as pick() takes it from openWindow().
    ureturnvalue = Value(ids.join(u';'));
    closeForm();
}

void registerTextbsForms(FormFactory &factory)
{
    // The types must follow the constructor's parameters in order: group, caption, multiselect.
    registerForm<sysselecttextbs, QString, QString, bool>(factory, QStringLiteral("sysselecttextbs"));
    xemform::registerForm(factory, QStringLiteral("sysdemtextbs"), sysdemtextbs, true);
}

} // namespace kita
