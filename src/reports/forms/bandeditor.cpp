/*
 * Shows the rows of sys.bands in a list beside a form for one band, stores edits by update or
 * insert, and writes the listed bands to an XML file. Init checks the administrator right, fills
 * the list and loads the band derived from the format key, if one was given. After that, a change
 * of the current list row loads its band into the fields, and save and export read from those
 * fields. The filter checkbox and the export share the same prefix, taken from the name field.
 * Code that changes the list or the checkbox itself blocks their signals, so that the handlers
 * react to the user and not to the form.
 */
#include "reports/forms/bandeditor.h"

#include "data/session.h"
#include "io/xmlfile.h"
#include "reports/hooks.h"
#include "ui/forms/formbuilder.h"
#include "ui/hooks.h"
#include "util/messages.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// Gives nullptr when there is no session or it is not open, so each caller tests the result before
// it queries.
Connection *db()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// Pads with zeros on the left: 7 becomes "0007", while 12345 keeps its five digits.
QString fourDigits(const Value &id)
{
    return QStringLiteral("%1").arg(id.toInt(), 4, 10, QLatin1Char('0'));
}

// The bands whose id begins with the prefix, by id.
QueryResult bandsOf(const QString &prefix)
{
    // The result stays empty when there is no connection or no sys.bands table, so callers need
    // only handle an empty result.
    QueryResult r;
    if (Connection *c = db(); c && c->tableExists(QStringLiteral("bands"), QStringLiteral("sys")))
        c->query(QStringLiteral("SELECT * FROM sys.bands WHERE substr(bandid, 1, length(?)) = ? ORDER BY id"),
                 {prefix, prefix}, r);
    return r;
}

} // namespace

sysfrmEditBands::sysfrmEditBands(const QString &cFormatKey) : m_formatKey(cFormatKey.trimmed())
{
    presetDialog(*this, QStringLiteral("sysfrmEditBands"), QStringLiteral("Reportbands bearbeiten"), Value(),
                 true);
    resize(820, 640);
    auto *lay = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    lay->addLayout(body, 1);
    auto *left = new QVBoxLayout;
    auto *lblEntrys = new QLabel(QStringLiteral("Entrys"), this);
    lblEntrys->setObjectName(QStringLiteral("lblEntrys"));
    lstBands = new QListWidget(this);
    lstBands->setObjectName(QStringLiteral("lstBands"));
    lstBands->setMaximumWidth(220);
    left->addWidget(lblEntrys);
    left->addWidget(lstBands, 1);
    body->addLayout(left);
    auto *right = new QWidget(this);
    body->addWidget(right, 1);
    FormBuilder fb(right);
    txtID = new xtextbox(QStringLiteral("txtID"), right);
    txtID->maxLen(4);
    txtID->setMaximumWidth(80);
    fb.field(QStringLiteral("ID"), txtID);
    txtName = new xtextbox(QStringLiteral("txtName"), right);
    txtName->maxLen(20);
    fb.field(QStringLiteral("Name"), txtName);
    auto memo = [&](const char *name, const char *caption) {
        auto *e = new xeditbox(QString::fromLatin1(name), right);
        // Tab moves on to the next field instead of putting a tab character into the text.
        e->setTabChangesFocus(true);
        fb.field(QString::fromLatin1(caption), e);
        return e;
    };
    txtDataSelect = memo("txtDataSelect", "DataSelect");
    txtHeader = memo("txtHeader", "Header");
    txtDetail = memo("txtDetail", "Detail");
    txtFoot = memo("txtFoot", "Foot");
    txtElse = memo("txtElse", "Else");
    chbFilter = new xcheckbox(QStringLiteral("chbFilter"), QStringLiteral("Filter setzen"), right);
    fb.add(chbFilter);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    const QList<xbutton *> buttons =
        addButtonRow(lay, this,
                     {ButtonDef{QStringLiteral("cmdSave"), QStringLiteral("&Speichern")},
                      ButtonDef{QStringLiteral("cmdExport"), QStringLiteral("&Exportieren")},
                      ButtonDef{QStringLiteral("cmdClose"), QStringLiteral("S&chließen"), QChar(), true}});
    // The indexes follow the order of the ButtonDef list above; a button inserted there shifts
    // them.
    cmdSave = buttons.at(0);
    cmdExport = buttons.at(1);
    cmdClose = buttons.at(2);
    cmdSave->setDefault(true);
    lay->addWidget(lblStatus);

    // The item is null when the list loses its current row. The focus moves to the first memo only
    // if the band could be loaded.
    connect(lstBands, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *it) {
        if (it && loadband(it->text()))
            txtDataSelect->setFocus();
    });
    connect(chbFilter, &QCheckBox::toggled, this, [this](bool on) {
        const QString name = txtName->gettext();
        filllist(on && !name.isEmpty() ? filterprefix(name) : QString());
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { exportbands(); });
    connect(cmdClose, &QPushButton::clicked, this, &xform::closeForm);
}

// Returns false without opening when no right resolver is installed or it denies the right; this
// is tested before the base class does its work.
bool sysfrmEditBands::Init(bool skipAfterInit)
{
    if (!uiHooks().adminRightResolver || !uiHooks().adminRightResolver()) {
        MsgErr(QStringLiteral("Die Reportbands können nur im Administratormodus bearbeitet werden."));
        return false;
    }
    if (!xform::Init(skipAfterInit))
        return false;
    filllist();
    if (m_formatKey.isEmpty()) {
        const QSignalBlocker block(chbFilter);
        chbFilter->setChecked(false);
    } else {
        const QStringList items = m_formatKey.split(u'-');
        // The third and second parts of the format key change places: "X-12-3" gives "PH-3-12",
        // and the list is then filtered by "PH-3-". A part that is absent counts as empty, so a
        // short key does not fail here.
        const QString key = QStringLiteral("PH-") + items.value(2) + u'-' + items.value(1);
        filllist(filterprefix(key));
        {
            // Without the block, the toggled handler would filter by txtName, which loadband fills
            // only further down, and replace the list just built.
            const QSignalBlocker block(chbFilter);
            chbFilter->setChecked(true);
        }
        // Comes after filllist, because loadband looks for the band's row in the list to make it
        // current.
        loadband(key);
    }
    lstBands->setFocus();
    return true;
}

// Keeps everything up to and including the second dash: in "PH-3-12" the dashes are at 2 and 4, so
// the first five characters, "PH-3-", remain. A key with fewer than two dashes gives an empty
// prefix.
QString sysfrmEditBands::filterprefix(const QString &key)
{
    const qsizetype first = key.indexOf(u'-');
    const qsizetype second = first < 0 ? -1 : key.indexOf(u'-', first + 1);
    return second < 0 ? QString() : key.left(second + 1);
}

void sysfrmEditBands::filllist(const QString &prefix)
{
    // Clearing and refilling must not fire currentItemChanged, which would load a band over the
    // contents of the fields.
    const QSignalBlocker block(lstBands);
    lstBands->clear();
    const QueryResult r = bandsOf(prefix);
    for (int i = 0; i < r.size(); ++i)
        lstBands->addItem(r.value(i, QStringLiteral("bandid")).toString().trimmed());
}

// Returns false and leaves the fields as they were when there is no connection, the query fails or
// no band has this id. Both sides are compared trimmed, since the list shows trimmed ids; among
// duplicates the row with the lowest id is taken.
bool sysfrmEditBands::loadband(const QString &bandId)
{
    QueryResult r;
    Connection *c = db();
    if (!c ||
        !c->query(QStringLiteral("SELECT * FROM sys.bands WHERE trim(bandid) = ? ORDER BY id LIMIT 1"),
                  {bandId.trimmed()}, r) ||
        r.isEmpty())
        return false;
    auto t = [&](const char *n) { return r.value(0, QString::fromLatin1(n)).toString(); };
    txtID->setValue(Value(fourDigits(r.value(0, QStringLiteral("id")))));
    txtName->setValue(Value(t("bandid").trimmed()));
    txtDataSelect->setValue(Value(t("datasel")));
    txtHeader->setValue(Value(t("head")));
    txtDetail->setValue(Value(t("detail")));
    txtFoot->setValue(Value(t("foot")));
    txtElse->setValue(Value(t("else")));
    // The list shows the band as current, so that its focus does not load another.
    const QList<QListWidgetItem *> rows = lstBands->findItems(t("bandid").trimmed(), Qt::MatchExactly);
    if (!rows.isEmpty() && lstBands->currentItem() != rows.first()) {
        // Otherwise the selection would call loadband a second time and move the focus to
        // txtDataSelect.
        const QSignalBlocker block(lstBands);
        lstBands->setCurrentItem(rows.first());
    }
    return true;
}

// The ID field decides what happens: a number other than zero updates that row, while an empty,
// zero or non-numeric ID inserts a new one. A blank name ends the call without a message.
void sysfrmEditBands::save()
{
    const QString name = txtName->text();
    if (name.trimmed().isEmpty())
        return;
    Connection *c = db();
    if (!c || !c->tableExists(QStringLiteral("bands"), QStringLiteral("sys"))) {
        MsgErr(QStringLiteral("Tabelle konnte nicht geöffnet werden!"));
        return;
    }
    // The order must match the placeholders of both statements below; the update appends the id at
    // the end, the insert puts it in front.
    const Params texts{name,
                       txtDataSelect->value(),
                       txtHeader->value(),
                       txtDetail->value(),
                       txtFoot->value(),
                       txtElse->value()};
    const qint64 id = txtID->text().trimmed().toLongLong();
    if (id != 0) {
        // An UPDATE that matches no row still succeeds in SQL, so the row is looked up first and
        // an unknown id is reported as an error.
        const bool exists =
            c->selectValue(QStringLiteral("SELECT count(*) FROM sys.bands WHERE id = ?"), {id}).toInt() > 0;
        if (!exists ||
            !c->exec(QStringLiteral("UPDATE sys.bands SET bandid = ?, datasel = ?, head = ?, detail = ?, "
                                    "foot = ?, \"else\" = ? WHERE id = ?"),
                     Params(texts) << Value(id))) {
            MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
            return;
        }
        lblStatus->setText(QStringLiteral("Eintrag wurde geändert!"));
        return;
    }
    // One above the highest id: after 41 comes 42, and an empty table starts at 1.
    const qint64 next =
        c->selectValue(QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM sys.bands")).toInt();
    if (!c->exec(QStringLiteral("INSERT INTO sys.bands (id, bandid, datasel, head, detail, foot, \"else\") "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 Params{Value(next)} + texts)) {
        MsgErr(QStringLiteral("Eintrag konnte nicht gespeichert werden!"));
        return;
    }
    lblStatus->setText(QStringLiteral("Neuer Eintrag wurde gespeichert!"));
    filllist();
}

void sysfrmEditBands::exportbands()
{
    const QString name = txtName->gettext();
    // Queries the table again by the filter rule of the checkbox, so the export holds stored rows
    // and not unsaved edits in the fields.
    const QueryResult r = bandsOf(chbFilter->isChecked() && !name.isEmpty() ? filterprefix(name) : QString());
    if (r.isEmpty() || !reportsHooks().saveFile)
        return;
    const QString chosen =
        reportsHooks().saveFile(QStringLiteral("Datei speichern unter"), QStringLiteral("XML"));
    // An empty path means that no file was chosen; nothing has been deleted or written yet.
    if (chosen.trimmed().isEmpty())
        return;
    const QFileInfo fi(chosen.trimmed());
    // Only the file name is put in lower case, the folder keeps its spelling: "/Out/Bands.XML"
    // becomes "/Out/bands.xml". Where the file system tells case apart these are two files, hence
    // the two removals below.
    const QString file = fi.dir().filePath(fi.fileName().toLower());
    QFile::remove(chosen.trimmed());
    QFile::remove(file);
    xfilexml xml;
    if (!xml.create(file))
        return;
    xml.beginnode(QStringLiteral("BANDS"));
    for (int i = 0; i < r.size(); ++i) {
        auto v = [&](const char *n) { return r.value(i, QString::fromLatin1(n)); };
        xml.beginnode(QStringLiteral("BAND"));
        // The id is written as four digits, as the form shows it; the other columns go out as they
        // were read.
        xml.addelement(QStringLiteral("ID"), Value(fourDigits(v("id"))));
        xml.addelement(QStringLiteral("BANDID"), v("bandid"));
        xml.addelement(QStringLiteral("DATASEL"), v("datasel"));
        xml.addelement(QStringLiteral("HEAD"), v("head"));
        xml.addelement(QStringLiteral("DETAIL"), v("detail"));
        xml.addelement(QStringLiteral("FOOT"), v("foot"));
        xml.addelement(QStringLiteral("ELSE"), v("else"));
        xml.endnode(QStringLiteral("BAND"));
    }
    xml.endnode(QStringLiteral("BANDS"));
    xml.close();
}

} // namespace kita
