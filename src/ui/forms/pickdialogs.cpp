#include "ui/forms/pickdialogs.h"

#include "app/appsettings.h"
#include "app/xapplication.h"
#include "app/xprofile.h"
#include "data/catalogue.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/tables.h"
#include "ui/forms/combos.h"
#include "ui/forms/controls.h"
#include "ui/forms/datepicker.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/moverlists.h"
#include "ui/forms/pickdate.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace kita {

namespace {

QDate germanDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

} // namespace

// ---------------------------------------------------------------- date

sysfrmpickdate::sysfrmpickdate(const QString &date)
{
    presetDialog(*this, QStringLiteral("sysfrmpickdate"), QStringLiteral("Kalender"), Value(QString()));
    auto *lay = new QVBoxLayout(this);
    oDatePicker = new xdatepicker(QStringLiteral("oDatePicker"), this);
    const QDate start = germanDate(date);
    oDatePicker->setdate(start.isValid() ? start : appContext().today());
    lay->addWidget(oDatePicker);
    OkCancelRow row;
    row.ok = {QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")};
    row.shape = ButtonRowShape::Centred;
    const OkCancel oc = addOkCancel(lay, this, row);
    cmdOK = oc.ok;
    cmdCancel = oc.cancel;
    connect(cmdOK, &QPushButton::clicked, this, [this] { take(oDatePicker->getdate()); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);
    oDatePicker->ondateselected = [this](const QDate &day) { take(day); };
}

QString sysfrmpickdate::pick(const QString &date)
{
    auto *f = new sysfrmpickdate(date);
    if (!f->Init()) {
        delete f;
        return QString();
    }
    return f->openWindow().toString();
}

QString pickDateFromCalendar(const QString &date)
{
    return sysfrmpickdate::pick(date);
}

void sysfrmpickdate::take(const QDate &day)
{
    ureturnvalue = Value(fd4(day));
    closeForm();
}

// ---------------------------------------------------------------- period

sysselectzeitraum::sysselectzeitraum(const QString &text, const QString &caption, const QString &dates,
                                     const QString &option1, const QString &option2)
{
    presetDialog(*this, QStringLiteral("sysselectzeitraum"),
                 caption.trimmed().isEmpty() ? QStringLiteral("Zeitraum auswählen") : caption,
                 Value(QString()));
    auto *lay = new QVBoxLayout(this);
    lblText = new QLabel(
        text.trimmed().isEmpty() ? QStringLiteral("Bitte wählen Sie den gewünschten Zeitraum.") : text, this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lay->addWidget(lblText);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    cboDatum = new xcombodaterange(QStringLiteral("cboDatum"), this);
    cboDatum->start();
    txtDatumVon = new xdatetextbox(QStringLiteral("txtDatumVon"), this);
    txtDatumbis = new xdatetextbox(QStringLiteral("txtDatumbis"), this);
    cboDatum->ondaterangechange = [this](const QDate &begin, const QDate &end) {
        // The combo's empty row, chosen when the form opens, leaves the dates alone.
        if (!begin.isValid() && !end.isValid())
            return;
        txtDatumVon->setValue(Value(begin));
        txtDatumbis->setValue(Value(end));
    };
    grid->addWidget(new QLabel(QStringLiteral("Zeitraum"), this), 0, 0);
    grid->addWidget(cboDatum, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("von"), this), 1, 0);
    grid->addWidget(txtDatumVon, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("bis"), this), 1, 2);
    grid->addWidget(txtDatumbis, 1, 3);
    txtDatumVon->setValue(Value(QDate()));
    txtDatumbis->setValue(Value(QDate()));
    const QStringList given = dates.split(u'#');
    if (given.size() >= 2) {
        txtDatumVon->setValue(Value(germanDate(given[0])));
        txtDatumbis->setValue(Value(germanDate(given[1])));
    }
    chkOption1 = new QCheckBox(option1, this);
    chkOption1->setObjectName(QStringLiteral("chkOption1"));
    chkOption2 = new QCheckBox(option2, this);
    chkOption2->setObjectName(QStringLiteral("chkOption2"));
    for (QCheckBox *c : {chkOption1, chkOption2}) {
        c->setChecked(false);
        c->setVisible(!c->text().trimmed().isEmpty());
        lay->addWidget(c);
    }
    lay->addStretch(1);
    const OkCancel oc = addOkCancel(lay, *this, [this] { ok(); });
    cmdOK = oc.ok;
    cmdCancel = oc.cancel;
}

QString sysselectzeitraum::select(const QString &text, const QString &caption, const QString &dates,
                                  const QString &option1, const QString &option2)
{
    auto *f = new sysselectzeitraum(text, caption, dates, option1, option2);
    if (!f->Init()) {
        delete f;
        return QString();
    }
    return f->openWindow().toString();
}

void sysselectzeitraum::ok()
{
    txtDatumVon->left();
    txtDatumbis->left();
    const QDate from = txtDatumVon->value().toDate(), to = txtDatumbis->value().toDate();
    if (!from.isValid() || !to.isValid() || from > to) {
        MsgInfo(QStringLiteral("Bitte geben Sie einen gültigen Zeitraum an!"));
        return;
    }
    QString result = fd4(from) + u'#' + fd4(to);
    for (QCheckBox *c : {chkOption1, chkOption2})
        if (!c->isHidden())
            result += c->isChecked() ? QStringLiteral("#1") : QStringLiteral("#0");
    ureturnvalue = Value(result);
    closeForm();
}

// ---------------------------------------------------------------- folder

sysfrmselectpath::sysfrmselectpath(const QString &label, const QString &defaultFolder)
    : sysfrmselectpath(label, defaultFolder, appSettingDefs().ausgabeverzeichnis)
{
}

sysfrmselectpath::sysfrmselectpath(const QString &label, const QString &defaultFolder, const SettingDef &row,
                                   const QString &iniFile)
{
    presetDialog(*this, QStringLiteral("sysfrmselectpath"), QStringLiteral("Verzeichnis auswählen"),
                 Value(QString()));
    lautocenter = true;
    auto *lay = new QVBoxLayout(this);
    lblText = new QLabel(label, this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setWordWrap(true);
    lay->addWidget(lblText);
    oPath = new xselectpathtextbox(QStringLiteral("oPath"), this);
    if (iniFile.trimmed().isEmpty())
        oPath->bind(row);
    else
        oPath->bind(row, iniFile.trimmed());
    oPath->cdefaultpathname = defaultFolder.trimmed();
    if (oPath->cdefaultpathname.isEmpty())
        oPath->cdefaultpathname =
            appContext().serverMode() ? defaultServerDocumentsFolder(true) : defaultDocumentsFolder();
    oPath->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
    oPath->Command1->setText(QStringLiteral("Durchsuchen"));
    oPath->Command1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    oPath->txtPathName->setMinimumWidth(320);
    oPath->readpathname();
    lay->addWidget(oPath);
    txtPath = oPath->txtPathName;
    lay->addStretch(1);
    const OkCancel oc = addOkCancel(lay, *this, [this] { ok(); });
    cmdOK = oc.ok;
    cmdCancel = oc.cancel;
}

sysfrmselectpath::~sysfrmselectpath() = default;

QString sysfrmselectpath::select(const QString &label, const QString &defaultFolder, const SettingDef &row,
                                 const QString &iniFile)
{
    auto *f = new sysfrmselectpath(label, defaultFolder, row, iniFile);
    if (!f->Init()) {
        delete f;
        return QString();
    }
    return f->openWindow().toString();
}

void sysfrmselectpath::ok()
{
    // A missing folder is reported by the box; the dialog stays open for a correction.
    if (!oPath->savevalidpathname()) {
        txtPath->setFocus();
        return;
    }
    ureturnvalue = Value(oPath->getpathname());
    closeForm();
}

// ---------------------------------------------------------------- catalogue items

sysfrmpickitems::sysfrmpickitems(const QString &catalogueId, const QString &catalogue, const QString &tableId,
                                 const QString &field, const QString &caption, const QString &newCaption,
                                 QString &items)
    : m_catalogue(catalogue.trimmed().isEmpty() ? catalogueId.trimmed() : catalogue.trimmed()),
      m_tableId(tableId.trimmed().toLower()), m_field(field.trimmed().toLower()),
      m_pickOnly(newCaption.trimmed() == u"HIDENEW"), m_items(items)
{
    const QString word = caption.trimmed().isEmpty() ? QStringLiteral("Einträge") : caption.trimmed();
    presetDialog(*this, QStringLiteral("sysfrmpickitems"), word + QStringLiteral(" auswählen"), Value(false),
                 true);
    lautocenter = true;
    setMinimumSize(200, 60);
    auto *lay = new QVBoxLayout(this);
    auto *heads = new QHBoxLayout;
    lay->addLayout(heads);
    auto *lblSource = new QLabel(QStringLiteral("Verfügbare ") + word, this);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    auto *lblSelected = new QLabel(QStringLiteral("Ausgewählte ") + word, this);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    heads->addWidget(lblSource, 1);
    heads->addWidget(lblSelected, 1);
    oMover = new xmoverlists(this);
    oMover->setObjectName(QStringLiteral("oMover"));
    for (QPushButton *b : {oMover->cmdAddAll, oMover->cmdRemoveAll})
        if (b) {
            b->setVisible(false);
            b->setEnabled(false);
        }
    oMover->lstSource->setSortingEnabled(true);
    oMover->lstSource->viewport()->installEventFilter(this);
    lay->addWidget(oMover, 1);
    auto *newRow = new QHBoxLayout;
    lay->addLayout(newRow);
    lblNew = new QLabel(newCaption.trimmed().isEmpty() ? QStringLiteral("Neuer Eintrag") : newCaption, this);
    lblNew->setObjectName(QStringLiteral("lblNew"));
    txtNew = new xtextbox(QStringLiteral("txtNew"), this);
    txtNew->maxLen(40);
    cmdNew = new xbutton(QStringLiteral("cmdNew"), QStringLiteral("+"), this);
    cmdNew->setToolTip(QStringLiteral("Eintrag hinzufügen"));
    newRow->addWidget(lblNew);
    newRow->addWidget(txtNew, 1);
    newRow->addWidget(cmdNew);
    for (QWidget *w : std::initializer_list<QWidget *>{lblNew, txtNew, cmdNew})
        w->setVisible(!m_pickOnly);
    const OkCancel oc = addOkCancel(lay, this);
    cmdOK = oc.ok;
    cmdCancel = oc.cancel;
    cmdOK->setDefault(false);
    connect(cmdNew, &QPushButton::clicked, this, [this] { addnew(false); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        addnew(true);
        close(true);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(false); });
    fill();
    resize(520, 380);
}

bool sysfrmpickitems::pick(const QString &catalogueId, const QString &catalogue, const QString &tableId,
                           const QString &field, const QString &caption, const QString &newCaption,
                           QString &items)
{
    auto *f = new sysfrmpickitems(catalogueId, catalogue, tableId, field, caption, newCaption, items);
    if (!f->Init()) {
        delete f;
        return false;
    }
    const Value r = f->openWindow();
    return !r.isNull() && r.toBool();
}

QString sysfrmpickitems::catalogueTable() const
{
    const QString bare = transformTableName(m_catalogue).section(u'.', -1);
    return Catalogue::isIdentifier(bare) ? bare : QString();
}

QString sysfrmpickitems::recordTable() const
{
    const DataIdDef *d = Catalogue::instance().dataId(m_tableId);
    if (!d || !Catalogue::isIdentifier(d->table) || !Catalogue::isIdentifier(m_field))
        return QString();
    return d->table;
}

namespace {

// The client's entries of the table (ref) as stored, in the table's order; false when they
// cannot be read.
bool clientEntries(Connection &c, const QString &ref, qint64 mnr, QStringList &entries)
{
    QueryResult r;
    if (!c.query(QStringLiteral("SELECT bez FROM %1 WHERE mnr = ?").arg(ref), {Value(mnr)}, r))
        return false;
    for (const auto &row : r.rows)
        entries << row.value(0).toString();
    return true;
}

// Removes the client's entries named entry by their name key, alike on either store: each is
// deleted by its stored text compared byte for byte, which a server's collation would widen
// to entries of other marks ("Baren" beside "Bären").
bool deleteNamed(Connection &c, const QString &ref, qint64 mnr, const QString &entry)
{
    QStringList entries;
    if (!clientEntries(c, ref, mnr, entries))
        return false;
    const QString wanted = thingNameKey(entry);
    entries.removeDuplicates();
    for (const QString &stored : entries)
        if (thingNameKey(stored) == wanted &&
            !c.exec(QStringLiteral("DELETE FROM %1 WHERE hex(bez) = hex(?) AND mnr = ?").arg(ref),
                    {Value(stored), Value(mnr)}))
            return false;
    return true;
}

} // namespace

void sysfrmpickitems::fill()
{
    oMover->lstSource->clear();
    oMover->lstSelected->clear();
    const QString table = catalogueTable();
    Connection *c = table.isEmpty() ? nullptr : tableConnection(table);
    if (c) {
        // One line for the entries of one name key, alike on either store.
        QStringList entries;
        QSet<QString> shown;
        if (clientEntries(*c, tableRef(table), appContext().clientNumber(), entries))
            for (const QString &entry : entries) {
                const QString name = entry.trimmed();
                if (!name.isEmpty() && !shown.contains(thingNameKey(name))) {
                    shown.insert(thingNameKey(name));
                    oMover->lstSource->addItem(name);
                }
            }
    }
    QString incoming = m_items;
    incoming.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    for (const QString &part : incoming.split(u';')) {
        const QString item = part.trimmed();
        if (item.isEmpty() || oMover->getselectedindex(item) > 0)
            continue;
        oMover->lstSelected->addItem(item);
        oMover->removesourceitem(item);
    }
    m_changed = false;
}

void sysfrmpickitems::addnew(bool fromOk)
{
    const QString entry = txtNew->gettext();
    if (entry.isEmpty() || m_pickOnly)
        return;
    if (fromOk && !MsgYesNo(QStringLiteral("Soll der neue Eintrag '") + entry +
                            QStringLiteral("' in die Auswahl übernommen werden?")))
        return;
    if (oMover->getsourceindex(entry) > 0) {
        if (fromOk ||
            MsgYesNo(QStringLiteral("Dieser Eintrag ist bereits vorhanden!\rWollen Sie den Eintrag in "
                                    "die Auswahl übernehmen?"))) {
            oMover->removesourceitem(entry);
            oMover->lstSelected->addItem(entry);
            m_changed = true;
        }
    } else if (oMover->getselectedindex(entry) > 0) {
        if (!fromOk)
            MsgInfo(QStringLiteral("Dieser Eintrag ist bereits ausgewählt!"));
    } else {
        oMover->lstSelected->addItem(entry);
        const QString table = catalogueTable();
        if (Connection *c = table.isEmpty() ? nullptr : tableConnection(table))
            c->exec(QStringLiteral("INSERT INTO %1 (bez, mnr) VALUES (?, ?)").arg(tableRef(table)),
                    {Value(entry), Value(appContext().clientNumber())});
        m_changed = true;
    }
    txtNew->setValue(Value(QString()));
}

void sysfrmpickitems::deleteentry(const QString &entry)
{
    if (!MsgNoYes(QStringLiteral("Wollen Sie den Eintrag\r\r") + entry +
                  QStringLiteral("\r\rwirklich entfernen?")))
        return;
    const QString records = recordTable(), table = catalogueTable();
    const QString mark = u';' + entry + u';';
    if (Connection *c = records.isEmpty() ? nullptr : tableConnection(records)) {
        // The entry leaves every record of the client; a field left with no entry is empty.
        const QString f = QStringLiteral("\"%1\"").arg(m_field);
        Params params{Value(mark), Value(mark), Value(mark)};
        const QString client = serverClientFilter(records, params);
        c->exec(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN replace(%2, ?, ';') = ';' THEN '' "
                               "ELSE replace(%2, ?, ';') END WHERE instr(%2, ?) > 0%3")
                    .arg(tableRef(records), f, client),
                params);
    }
    if (Connection *c = table.isEmpty() ? nullptr : tableConnection(table))
        deleteNamed(*c, tableRef(table), appContext().clientNumber(), entry);
    oMover->removesourceitem(entry);
}

void sysfrmpickitems::renameentry(const QString &entry)
{
    const QString name = inputbox(QStringLiteral("Geben Sie die neue Bezeichnung ein:"),
                                  QStringLiteral("Eintrag umbenennen"), entry)
                             .trimmed();
    if (name.isEmpty() || name == entry)
        return;
    const QString records = recordTable(), table = catalogueTable();
    const QString oldMark = u';' + entry + u';', newMark = u';' + name + u';';
    if (Connection *c = records.isEmpty() ? nullptr : tableConnection(records)) {
        // A record that holds the new name already keeps it once.
        const QString f = QStringLiteral("\"%1\"").arg(m_field);
        Params params{Value(newMark), Value(oldMark), Value(oldMark),
                      Value(oldMark), Value(newMark), Value(oldMark)};
        const QString client = serverClientFilter(records, params);
        c->exec(QStringLiteral("UPDATE %1 SET %2 = CASE WHEN instr(%2, ?) > 0 THEN "
                               "(CASE WHEN replace(%2, ?, ';') = ';' THEN '' ELSE replace(%2, ?, ';') END) "
                               "ELSE replace(%2, ?, ?) END WHERE instr(%2, ?) > 0%3")
                    .arg(tableRef(records), f, client),
                params);
    }
    if (Connection *c = table.isEmpty() ? nullptr : tableConnection(table)) {
        const QString ref = tableRef(table);
        const qint64 mnr = appContext().clientNumber();
        QStringList entries;
        if (deleteNamed(*c, ref, mnr, entry) && clientEntries(*c, ref, mnr, entries) &&
            std::none_of(entries.cbegin(), entries.cend(),
                         [&name](const QString &e) { return thingNameKey(e) == thingNameKey(name); }))
            c->exec(QStringLiteral("INSERT INTO %1 (bez, mnr) VALUES (?, ?)").arg(ref), {Value(name), mnr});
    }
    oMover->removesourceitem(entry);
    if (oMover->getsourceindex(name) == 0 && oMover->getselectedindex(name) == 0)
        oMover->lstSource->addItem(name);
}

bool sysfrmpickitems::eventFilter(QObject *watched, QEvent *event)
{
    if (oMover && watched == oMover->lstSource->viewport() && event->type() == QEvent::ContextMenu &&
        !m_pickOnly) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        QListWidgetItem *item = oMover->lstSource->itemAt(e->pos());
        if (!item)
            return true;
        const QString entry = item->text().trimmed();
        const int chosen = prompter().chooseMenu(
            {{QStringLiteral("Eintrag umbenennen"), true}, {QStringLiteral("Eintrag löschen"), true}});
        if (chosen == 0)
            renameentry(entry);
        else if (chosen == 1)
            deleteentry(entry);
        return true;
    }
    return xform::eventFilter(watched, event);
}

void sysfrmpickitems::editaction()
{
    m_changed = true;
    xform::editaction();
}

void sysfrmpickitems::close(bool ok)
{
    if (!ok)
        m_changed = false;
    if (m_changed) {
        QStringList chosen;
        for (const QString &item : oMover->selecteditems())
            chosen << item.trimmed();
        m_items = chosen.join(QStringLiteral("; "));
    }
    ureturnvalue = Value(m_changed);
    closeForm();
}

void registerPickDialogForms(FormFactory &factory)
{
    registerForm<sysfrmpickdate, QString>(factory, QStringLiteral("sysfrmpickdate"));
    registerForm<sysselectzeitraum, QString, QString, QString, QString, QString>(
        factory, QStringLiteral("sysselectzeitraum"));
    // By name the folder's label and default folder; its entry is the default row (a caller
    // with an entry of its own passes the row to select()).
    registerForm<sysfrmselectpath, QString, QString>(factory, QStringLiteral("sysfrmselectpath"));
}

} // namespace kita
