#include "ui/forms/selectors.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/record.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/extctrllogic.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/params.h"

#include <QHBoxLayout>
#include <QSet>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <algorithm>

namespace kita {

namespace {

// A criterion over one value of a selector: the numeric condition field = value when
// the selector holds one, with its description.
class SelectorCriterion : public xcriterion
{
public:
    SelectorCriterion(const QString &name, std::function<QString()> field, std::function<qint64()> value,
                      std::function<void()> clear, std::function<QString()> shown = {},
                      std::function<QString()> alias = {})
        : xcriterion(name), m_field(std::move(field)), m_value(std::move(value)), m_clear(std::move(clear)),
          m_shown(std::move(shown)), m_alias(std::move(alias))
    {
    }
    bool setwhere(xdatareader &sql) override
    {
        const qint64 v = m_value();
        const QString field = m_field();
        if (v == 0 || field.isEmpty())
            return false;
        sql.addwherefield(field, QStringLiteral("N"), Value(v));
        if (m_shown && m_alias)
            sql.adddescription(m_alias(), field, QStringLiteral("="), Value(m_shown()));
        return true;
    }
    void reset() override { m_clear(); }
    bool isEmpty() const override { return m_value() == 0; }

private:
    std::function<QString()> m_field;
    std::function<qint64()> m_value;
    std::function<void()> m_clear;
    std::function<QString()> m_shown;
    std::function<QString()> m_alias;
};

Connection *conn()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

// The system tables the server keeps (users, clients, client groups, house banks,
// tasks) are read there while the program works on one, the others in the session's
// system folder.
bool onServer(const char *name)
{
    return isServerTable(QString::fromLatin1(name));
}

Connection *sysConn(const char *name)
{
    return onServer(name) ? serverConnection() : conn();
}

QString sysSchema(const char *name)
{
    return onServer(name) ? QString() : QString::fromLatin1(Session::kSystemSchema);
}

QString sysTable(const char *name)
{
    const QString schema = sysSchema(name);
    return (schema.isEmpty() ? QString() : schema + u'.') + QString::fromLatin1(name);
}

// Rows of a statement on system tables of one place; none when a table is missing.
QueryResult sysRows(const QString &sql, const Params &params, std::initializer_list<const char *> tables)
{
    QueryResult r;
    Connection *c = tables.size() ? sysConn(*tables.begin()) : conn();
    if (!c)
        return r;
    for (const char *t : tables)
        if (sysConn(t) != c || !c->tableExists(QString::fromLatin1(t), sysSchema(t)))
            return r;
    if (!c->query(sql, params, r))
        r = QueryResult();
    return r;
}

// Rows of a client table through the data reader (client filter included).
QueryResult clientRows(const QString &dataId, const QString &from, const QString &fields,
                       const QString &where, const Params &params, const QString &order)
{
    QueryResult r;
    Connection *c = conn();
    if (!c)
        return r;
    static QAtomicInt counter;
    const QString cur = QStringLiteral("c_selector%1").arg(counter.fetchAndAddRelaxed(1));
    xdatareader dr;
    dr.setfromfields(dataId, from, fields);
    if (!where.isEmpty())
        dr.setwhere(where, params);
    dr.setorder(order);
    if (!dr.read(cur) || !cursor::read(*c, cur, r))
        r = QueryResult();
    cursor::drop(*c, cur);
    return r;
}

QString text(const QueryResult &r, int row, const char *column)
{
    const int i = r.columnIndex(QString::fromLatin1(column));
    return i < 0 ? QString() : r.rows.at(row).value(i).toString().trimmed();
}

qint64 number(const QueryResult &r, int row, const char *column)
{
    const int i = r.columnIndex(QString::fromLatin1(column));
    return i < 0 ? 0 : r.rows.at(row).value(i).toInt();
}

bool clientGroupsInUse()
{
    return appContext().option(QStringLiteral("lmangroups")).toBool();
}

void markEdited(QWidget *w)
{
    for (QObject *p = w->parent(); p; p = p->parent())
        if (auto *f = qobject_cast<xform *>(p)) {
            f->editaction();
            return;
        }
}

QString pad(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

} // namespace

// ---------------------------------------------------------------- group selector

cboselectgruppe::cboselectgruppe(const QString &name, QWidget *parent, bool editMode,
                                 const QString &captionAll)
    : xcombobox(name, parent), ccaptionall(captionAll), leditmode(editMode)
{
    setMaxVisibleItems(12);
    filllist();
}

cboselectgruppe::~cboselectgruppe() = default;

void cboselectgruppe::filllist(qint64 grunr)
{
    const bool was = m_loading;
    m_loading = true;
    clear();
    narchivgrunr = 0;
    if (!leditmode) {
        addItem(ccaptionall, QStringLiteral("000000"));
        if (!ccaptionall.isEmpty())
            insertSeparator(count());
    }
    QString where;
    Params params;
    QString order = QStringLiteral("bez");
    if (ctypfilter == u"1" || ctypfilter == u"A") {
        where = QStringLiteral("typ = ?");
        params << Value(ctypfilter);
    } else if (ctypfilter == u"B") {
        order = QStringLiteral("typ, bez");
    }
    const QueryResult r = clientRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe"),
                                     QStringLiteral("grunr, bez, typ, archiv"), where, params, order);
    QString lastType;
    bool first = true;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 nr = number(r, i, "grunr");
        const bool archived = r.rows.at(i).value(r.columnIndex(QStringLiteral("archiv"))).toBool();
        if (!lincludearchiv && archived && nr != grunr)
            continue;
        const QString type = text(r, i, "typ");
        if (ctypfilter == u"B" && !first && type != lastType)
            insertSeparator(count());
        first = false;
        lastType = type;
        addItem(text(r, i, "bez"), pad(nr, 7));
        if (nr == grunr && grunr > 0)
            narchivgrunr = nr;
    }
    setCurrentIndex(-1);
    m_loading = was;
}

void cboselectgruppe::setgruppe(qint64 grunr)
{
    const bool was = m_loading;
    m_loading = true;
    const int i = findData(pad(grunr, 7));
    if (grunr > 0 && i >= 0) {
        setCurrentIndex(i);
        ngrunr = grunr;
        cgrubez = itemText(i);
    } else if (leditmode) {
        if (grunr > 0) {
            filllist(grunr);
            const int k = findData(pad(grunr, 7));
            setCurrentIndex(k);
            ngrunr = k >= 0 ? grunr : 0;
            cgrubez = k >= 0 ? itemText(k) : QString();
        } else {
            setCurrentIndex(-1);
            ngrunr = 0;
            cgrubez.clear();
        }
    } else {
        setCurrentIndex(0);
        ngrunr = 0;
        cgrubez = itemText(0);
    }
    m_loading = was;
}

qint64 cboselectgruppe::getgruppe() const
{
    const int i = currentIndex();
    return i < 0 ? 0 : itemData(i).toString().toLongLong();
}

QString cboselectgruppe::getgruppenname() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void cboselectgruppe::removearchivgruppe()
{
    if (narchivgrunr > 0 && !lincludearchiv) {
        const int i = findData(pad(narchivgrunr, 7));
        if (i >= 0)
            removeItem(i);
    }
    narchivgrunr = 0;
}

void cboselectgruppe::setvalue(qint64 grunr)
{
    if (narchivgrunr > 0 && narchivgrunr != grunr)
        removearchivgruppe();
    if (grunr > 0)
        setgruppe(grunr);
    else
        setCurrentIndex(-1);
}

void cboselectgruppe::togglearchiv()
{
    const qint64 current = getgruppe();
    lincludearchiv = !lincludearchiv;
    filllist(current);
    if (current > 0)
        setgruppe(current);
}

void cboselectgruppe::setcaptionlabel(QWidget *label)
{
    if (m_captionLabel)
        m_captionLabel->removeEventFilter(this);
    m_captionLabel = label;
    if (label)
        label->installEventFilter(this);
}

bool cboselectgruppe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_captionLabel && event->type() == QEvent::MouseButtonDblClick) {
        togglearchiv();
        return true;
    }
    return xcombobox::eventFilter(watched, event);
}

Value cboselectgruppe::value() const
{
    return Value(getgruppe());
}

void cboselectgruppe::setValue(const Value &v)
{
    setvalue(v.toInt());
}

xcriterion *cboselectgruppe::criterion()
{
    if (!m_criterion)
        m_criterion = std::make_unique<SelectorCriterion>(
            objectName(), [this] { return cwherefield; }, [this] { return getgruppe(); }, [this] { reset(); },
            [this] { return getgruppenname(); }, [this] { return cwherefieldalias; });
    return m_criterion.get();
}

// ---------------------------------------------------------------- client areas

namespace {

// The criterion of a box whose value is a number as text: the condition field = value
// whenever an entry is chosen (the value "0" counts).
class ValueTextCriterion : public xcriterion
{
public:
    ValueTextCriterion(const QString &name, std::function<bool(xdatareader &)> where,
                       std::function<bool()> empty, std::function<void()> clear)
        : xcriterion(name), m_where(std::move(where)), m_empty(std::move(empty)), m_clear(std::move(clear))
    {
    }
    bool setwhere(xdatareader &sql) override { return m_where(sql); }
    void reset() override { m_clear(); }
    bool isEmpty() const override { return m_empty(); }

private:
    std::function<bool(xdatareader &)> m_where;
    std::function<bool()> m_empty;
    std::function<void()> m_clear;
};

bool sysmanHasColumn(Connection &c, const QString &column)
{
    for (const ColumnInfo &info : c.tableColumns(QStringLiteral("sysman"), sysSchema("sysman")))
        if (info.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint64 activeClient()
{
    return appContext().clientNumber();
}

QList<QPair<qint64, QString>> clientAreaRows(qint64 mannr)
{
    QList<QPair<qint64, QString>> out;
    Connection *c = sysConn("sysman");
    if (!c || mannr <= 0 || !c->tableExists(QStringLiteral("sysman"), sysSchema("sysman")) ||
        !sysmanHasColumn(*c, QStringLiteral("parentnr")))
        return out;
    // The facility's name; older rows may carry only the short name.
    const bool name = sysmanHasColumn(*c, QStringLiteral("einrichtng"));
    const bool kname = sysmanHasColumn(*c, QStringLiteral("kname"));
    const QString shown = name && kname ? QStringLiteral("coalesce(nullif(trim(einrichtng), ''), kname)")
                          : name        ? QStringLiteral("einrichtng")
                          : kname       ? QStringLiteral("kname")
                                        : QStringLiteral("''");
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT mannr, ") + shown + QStringLiteral(" AS n FROM ") +
                      sysTable("sysman") + QStringLiteral(" WHERE parentnr = ? ORDER BY 2"),
                  {Value(mannr)}, r))
        return out;
    for (const auto &row : r.rows)
        out << qMakePair(qint64(row.value(0).toInt()), row.value(1).toString().trimmed());
    return out;
}

} // namespace

cboselectmanbereich::cboselectmanbereich(const QString &name, QWidget *parent, bool justAreas)
    : xcombobox(name, parent), ljustselectbereiche(justAreas)
{
    lsetdefaultvalue = false;
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_loading && onchange)
            onchange(current().toLongLong());
    });
    setbereiche();
}

cboselectmanbereich::~cboselectmanbereich() = default;

bool cboselectmanbereich::setbereiche(qint64 mannr)
{
    nmannr = mannr > 0 ? mannr : activeClient();
    const bool was = m_loading;
    m_loading = true;
    clear();
    if (ljustselectbereiche) {
        addItem(QString(), QStringLiteral("0"));
    } else {
        addItem(QStringLiteral("Gesamte Einrichtung"), QString::number(nmannr));
        insertSeparator(count());
    }
    const QList<QPair<qint64, QString>> areas = clientAreaRows(nmannr);
    for (const auto &[nr, text] : areas)
        addItem(text, QString::number(nr));
    const bool shown = !areas.isEmpty();
    const qint64 active = uiHooks().activeClientArea ? uiHooks().activeClientArea() : nmannr;
    setCurrentIndex(findData(QString::number(shown ? active : nmannr)));
    // A box without a parent yet is shown with its form.
    if (lplacedinform && (parentWidget() || !shown))
        setVisible(shown);
    m_loading = was;
    return shown;
}

QString cboselectmanbereich::current() const
{
    const int i = currentIndex();
    return i < 0 ? QString() : itemData(i).toString();
}

qint64 cboselectmanbereich::getvalue() const
{
    const qint64 v = current().toLongLong();
    return v > 0 ? v : activeClient();
}

void cboselectmanbereich::setvalue(qint64 nmbnr)
{
    // The client itself is the empty entry of the areas-only list and the whole
    // facility otherwise, which getvalue hands back as the client's number either way.
    const bool client = nmbnr <= 0 || nmbnr == activeClient();
    const QString v = !client               ? QString::number(nmbnr)
                      : ljustselectbereiche ? QStringLiteral("0")
                                            : QString::number(nmannr);
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(findData(v));
    m_loading = was;
}

bool cboselectmanbereich::setvalue(const QString &nmbnr)
{
    setvalue(nmbnr.trimmed().toLongLong());
    return true;
}

Value cboselectmanbereich::value() const
{
    const qint64 v = getvalue();
    return fieldType() == u'C' ? Value(QString::number(v)) : Value(v);
}

void cboselectmanbereich::setValue(const Value &v)
{
    setvalue(v.toString().trimmed().toLongLong());
}

bool cboselectmanbereich::manbereichselected() const
{
    const qint64 v = current().toLongLong();
    return v > 0 && v != nmannr;
}

qint64 cboselectmanbereich::getmanbernr() const
{
    return manbereichselected() ? current().toLongLong() : 0;
}

bool cboselectmanbereich::setwhere(xdatareader &sql) const
{
    const QString v = current();
    if (v.isEmpty() || cwherefield.isEmpty())
        return false;
    sql.addwherefield(cwherefield, QStringLiteral("N"), Value(v.toLongLong()));
    return true;
}

xcriterion *cboselectmanbereich::criterion()
{
    if (!m_criterion)
        m_criterion = std::make_unique<ValueTextCriterion>(
            objectName(), [this](xdatareader &sql) { return setwhere(sql); },
            [this] { return current().isEmpty(); }, [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- year selector

xyearselector::xyearselector(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    cmdPrevYear = new QPushButton(QStringLiteral("◀"), this);
    cmdPrevYear->setObjectName(QStringLiteral("cmdPrevYear"));
    cmdNextYear = new QPushButton(QStringLiteral("▶"), this);
    cmdNextYear->setObjectName(QStringLiteral("cmdNextYear"));
    for (QPushButton *b : {cmdPrevYear, cmdNextYear}) {
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 12);
    }
    lblYear = new QLabel(this);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    lblYear->setAlignment(Qt::AlignCenter);
    row->addWidget(cmdPrevYear);
    row->addWidget(lblYear, 1);
    row->addWidget(cmdNextYear);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    connect(cmdPrevYear, &QPushButton::clicked, this, [this] { prevyear(); });
    connect(cmdNextYear, &QPushButton::clicked, this, [this] { nextyear(); });
    setyear(appContext().today().year());
}

void xyearselector::setyear(int year)
{
    if (year < nminyear || year > nmaxyear)
        return;
    nyear = year;
    setyearcaption();
    cmdPrevYear->setEnabled(nyear > nminyear);
    cmdNextYear->setEnabled(nyear < nmaxyear);
}

void xyearselector::setyearcaption()
{
    lblYear->setText(QString::number(nyear));
}

void xyearselector::step(int by)
{
    if ((by < 0 && nyear <= nminyear) || (by > 0 && nyear >= nmaxyear))
        return;
    setyear(nyear + by);
    if (onyearchange)
        onyearchange(nyear);
}

// ---------------------------------------------------------------- Didi year

xkitayearselector::xkitayearselector(QWidget *parent, const QDate &today)
    : xyearselector(QStringLiteral("txtDivaJahr"), parent)
{
    state.today = today.isValid() ? today : appContext().today();
    state.lanalysemode = false;
    nyear = state.today.year();
    nminyear = state.today.year() - 8;
    nmaxyear = state.today.year() + 4;
    cmdPrevYear->setToolTip(QStringLiteral("Voriges Kitajahr auswählen"));
    cmdNextYear->setToolTip(QStringLiteral("Nächstes Kitajahr auswählen"));
    lblYear->setMinimumWidth(80);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    setPalette(p);
    setyearcaption();
}

void xkitayearselector::setyear(int year)
{
    xyearselector::setyear(year);
}

void xkitayearselector::setmode(const QString &mode)
{
    state.setmode(mode);
    setyearcaption();
}

void xkitayearselector::setyearcaption()
{
    // The year selector's year is the one held; the state follows it.
    state.nyear = nyear;
    state.minyear = nminyear;
    state.maxyear = nmaxyear;
    lblYear->setText(state.label());
    cmdPrevYear->setEnabled(nyear > nminyear);
    cmdNextYear->setEnabled(nyear < nmaxyear);
}

void xkitayearselector::prevyear()
{
    step(false);
}

void xkitayearselector::nextyear()
{
    step(true);
}

void xkitayearselector::step(bool forward)
{
    state.nyear = nyear;
    state.minyear = nminyear;
    state.maxyear = nmaxyear;
    const bool moved = forward ? state.next() : state.previous();
    nyear = state.nyear;
    setyearcaption();
    if (moved && onyearchange)
        onyearchange(nyear);
}

// ---------------------------------------------------------------- months

xselectyearmonth::xselectyearmonth(const QString &name, QWidget *parent) : xcombobox(name, parent) {}

void xselectyearmonth::fill(int fromYear, int fromMonth, int toYear, int toMonth)
{
    clear();
    for (const auto &row : yearMonthRows(fromYear, fromMonth, toYear, toMonth))
        addItem(row.first, row.second);
}

void xselectyearmonth::fill(const QString &from, const QString &to)
{
    fill(from.left(4).toInt(), from.mid(4, 2).toInt(), to.left(4).toInt(), to.mid(4, 2).toInt());
}

void xselectyearmonth::fill(const QDate &from, const QDate &to)
{
    fill(from.year(), from.month(), to.year(), to.month());
}

xcbolaufwerke::xcbolaufwerke(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    fill();
}

QString xcbolaufwerke::kindText(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable:
        return QStringLiteral("Diskette");
    case DriveKind::Fixed:
        return QStringLiteral("Festplatte");
    case DriveKind::Remote:
        return QStringLiteral("Netzlaufwerk");
    case DriveKind::CdRom:
        return QStringLiteral("CD-ROM Laufwerk");
    case DriveKind::Other:
        break;
    }
    return QString();
}

QList<QPair<Value, QString>> xcbolaufwerke::rows(QList<Drive> drives)
{
    std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        return a.letter.compare(b.letter, Qt::CaseInsensitive) < 0;
    });
    QList<QPair<Value, QString>> out;
    for (const Drive &d : drives) {
        const QString kind = kindText(d.kind);
        out.append({Value(d.letter), d.letter + u':' + (kind.isEmpty() ? QString() : u' ' + kind)});
    }
    return out;
}

QList<xcbolaufwerke::Drive> xcbolaufwerke::drives()
{
    QList<Drive> out;
#ifdef Q_OS_WIN
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const QString letter = QChar(u'A' + i);
        const std::wstring root = (letter + QStringLiteral(":\\")).toStdWString();
        DriveKind kind = DriveKind::Other;
        switch (GetDriveTypeW(root.c_str())) {
        case DRIVE_REMOVABLE:
            kind = DriveKind::Removable;
            break;
        case DRIVE_FIXED:
            kind = DriveKind::Fixed;
            break;
        case DRIVE_REMOTE:
            kind = DriveKind::Remote;
            break;
        case DRIVE_CDROM:
            kind = DriveKind::CdRom;
            break;
        default:
            break;
        }
        out.append({letter, kind});
    }
#else
    static const QSet<QByteArray> remote = {"nfs",   "nfs4",       "cifs",  "smb3",
                                            "smbfs", "fuse.sshfs", "sshfs", "davfs"};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        // Volumes of a device or a remote share; the kernel's own file systems are no drives.
        if (!v.isValid() || !v.isReady() ||
            (!v.device().startsWith("/") && !remote.contains(v.fileSystemType())))
            continue;
        DriveKind kind = DriveKind::Fixed;
        const QByteArray fs = v.fileSystemType();
        if (remote.contains(fs))
            kind = DriveKind::Remote;
        else if (fs == "iso9660" || fs == "udf")
            kind = DriveKind::CdRom;
        else if (v.rootPath().startsWith(QStringLiteral("/media/")) ||
                 v.rootPath().startsWith(QStringLiteral("/run/media/")))
            kind = DriveKind::Removable;
        out.append({v.rootPath(), kind});
    }
#endif
    return out;
}

void xcbolaufwerke::fill()
{
    setRows(rows(drives()));
    setCurrentIndex(count() > 0 ? 0 : -1);
}

xcbomonth::xcbomonth(const QString &name, int startMonth, int endMonth, QWidget *parent)
    : xcombobox(name, parent), nstartmonth(startMonth), nendmonth(endMonth)
{
    fill();
}

void xcbomonth::fill()
{
    clear();
    for (const auto &row : monthRows(nstartmonth, nendmonth))
        addItem(row.first, row.second);
    setCurrentIndex(count() > 0 ? 0 : -1);
}

int xcbomonth::getmonth() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toInt();
}

QString xcbomonth::getmonthname() const
{
    return cnmonth(getmonth());
}

void xcbomonth::setmonth(int month)
{
    setCurrentIndex(month >= 1 && month <= 12 ? findData(pad(month, 2)) : -1);
}

// ---------------------------------------------------------------- clients

xcbomandanten::xcbomandanten(const QString &name, QWidget *parent, bool includeExtern, bool onlyExtern)
    : xcombobox(name, parent), lincludeexternman(includeExtern), lonlyexternman(onlyExtern)
{
    filllist();
}

xcbomandanten::~xcbomandanten() = default;

void xcbomandanten::filllist()
{
    clear();
    if (!ison())
        return;
    const QString status = QStringLiteral("coalesce(trim(m.status), '')");
    QString sql = QStringLiteral("SELECT m.mannr, m.einrichtng, m.ort FROM ") + sysTable("sysman") +
                  QStringLiteral(" m");
    Params params;
    QStringList where;
    if (lonlyexternman) {
        where << status + QStringLiteral(" = 'E'");
    } else {
        if (clientGroupsInUse()) {
            where << QStringLiteral("m.mannr IN (SELECT mannr FROM ") + sysTable("sysmgm") +
                         QStringLiteral(" WHERE mangrpnr = ?)");
            params << Value(boClientGroupNumber());
        }
        if (!lincludeexternman)
            where << status + QStringLiteral(" = ''");
    }
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY m.einrichtng");
    const QueryResult r = clientGroupsInUse() && !lonlyexternman ? sysRows(sql, params, {"sysman", "sysmgm"})
                                                                 : sysRows(sql, params, {"sysman"});
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < r.size(); ++i) {
        const QString shown = (text(r, i, "einrichtng") + u' ' + text(r, i, "ort")).trimmed();
        rows.append({shown, QString::number(number(r, i, "mannr"))});
    }
    // Sorted by the shown text.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto &row : rows)
        addItem(row.first, row.second);
    setCurrentIndex(-1);
}

qint64 xcbomandanten::getmannr() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong();
}

void xcbomandanten::setds(const QString &, Record &record)
{
    const qint64 n = record.has(cmanfield) ? record.value(cmanfield).toInt() : 0;
    setCurrentIndex(n > 0 ? findData(QString::number(n)) : -1);
}

void xcbomandanten::getds(const QString &, Record &record)
{
    if (record.has(cmanfield))
        record.set(cmanfield, Value(getmannr()));
}

xcriterion *xcbomandanten::criterion()
{
    if (!m_criterion)
        m_criterion = std::make_unique<SelectorCriterion>(
            objectName(), [this] { return getwherefield(); }, [this] { return getmannr(); },
            [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- house banks

xcbohausbanken::xcbohausbanken(const QString &name, QWidget *parent, const QString &bankSource)
    : xcombobox(name, parent), cbanksource(bankSource)
{
    if (cbanksource.compare(QStringLiteral("standard"), Qt::CaseInsensitive) == 0)
        cbanksource = appContext().option(QStringLiteral("manbank")).toBool() ? QStringLiteral("sysmba")
                                                                              : QStringLiteral("mandanten");
}

void xcbohausbanken::fill()
{
    clear();
    const QueryResult r =
        sysRows(QStringLiteral("SELECT banknr, name, iban, bic, konto, kontonr, blz FROM ") +
                    sysTable("sysmba") + QStringLiteral(" WHERE mannr = ? ORDER BY banknr"),
                {Value(appContext().clientNumber())}, {"sysmba"});
    const bool byBlz = cbanksource.endsWith(QStringLiteral("blz"), Qt::CaseInsensitive);
    // The program runs in SEPA mode: accounts are shown by their IBAN.
    const bool sepa = true;
    for (int i = 0; i < r.size(); ++i) {
        if (text(r, i, "iban").isEmpty() || text(r, i, "bic").isEmpty())
            continue;
        const QString name = text(r, i, "name");
        const QString shown = sepa ? name + QStringLiteral(" (") + formatIBAN(text(r, i, "iban")) +
                                         QStringLiteral(") ") + text(r, i, "konto")
                                   : name + QStringLiteral(" (") + text(r, i, "kontonr") +
                                         QStringLiteral(", BLZ ") + text(r, i, "blz") + u')';
        const QString key =
            byBlz ? text(r, i, "blz").rightJustified(8, u'0') : QString::number(number(r, i, "banknr"));
        addItem(shown.trimmed(), key);
        setItemData(count() - 1, text(r, i, "kontonr"), Qt::UserRole + 2);
        setItemData(count() - 1, text(r, i, "blz"), Qt::UserRole + 3);
        setItemData(count() - 1, name, Qt::UserRole + 5);
    }
    setCurrentIndex(-1);
    setEnabled(count() > 0);
    if (count() > 0 && !setsavedbank())
        setdefaultone();
}

QString xcbohausbanken::column(int n) const
{
    const int i = currentIndex();
    if (i < 0)
        return QString();
    switch (n) {
    case 1:
        return itemText(i);
    case 4:
        return itemData(i).toString();
    default:
        return itemData(i, Qt::UserRole + n).toString();
    }
}

bool xcbohausbanken::setsavedbank()
{
    if (cinikey.isEmpty() || !goApp)
        return false;
    cinibank =
        goApp->groupini.get(QStringLiteral("Banken"), cinikey + QString::number(appContext().clientNumber()));
    const int i = cinibank.isEmpty() ? -1 : findData(cinibank);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

void xcbohausbanken::setbank()
{
    if (currentIndex() < 0 || cinikey.isEmpty() || !goApp)
        return;
    const QString v = column(4);
    if (v == cinibank)
        return;
    goApp->groupini.set(QStringLiteral("Banken"), cinikey + QString::number(appContext().clientNumber()),
                        Value(v));
    cinibank = v;
}

void xcbohausbanken::setdefaultone()
{
    if (count() == 1)
        setCurrentIndex(0);
}

// ---------------------------------------------------------------- users

xcbousers::xcbousers(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    fill();
}

xcbousers::~xcbousers() = default;

void xcbousers::fill()
{
    clear();
    const QString use = sysTable("sysuse");
    const QString mgm = sysTable("sysmgm");
    QString where;
    Params params;
    const QString ofClient =
        QStringLiteral("mangrpnr IN (SELECT mangrpnr FROM ") + mgm + QStringLiteral(" WHERE mannr = ?)");
    if (lincludealltasksuser) {
        where = QStringLiteral(" WHERE ") + ofClient +
                QStringLiteral(" OR (coalesce(mangrpnr, 0) = 0 AND gettasks = 1 AND dioezese = ?)");
        params << Value(appContext().clientNumber()) << Value(QString(boUserRegion()));
    } else if (lfilterallusersofmandant) {
        where = QStringLiteral(" WHERE ") + ofClient;
        params << Value(appContext().clientNumber());
    } else if (clientGroupsInUse()) {
        where = QStringLiteral(" WHERE mangrpnr = ?");
        params << Value(boClientGroupNumber());
    }
    const QueryResult r = sysRows(QStringLiteral("SELECT usernr, fullname FROM ") + use + where +
                                      QStringLiteral(" ORDER BY fullname"),
                                  params, {"sysuse", "sysmgm"});
    bool self = false;
    const qint64 me = boUserNumber();
    for (int i = 0; i < r.size(); ++i) {
        const qint64 nr = number(r, i, "usernr");
        self = self || nr == me;
        addItem(text(r, i, "fullname"), pad(nr, 5));
    }
    if (!self && me > 0 && me != 99999) {
        const QueryResult u =
            sysRows(QStringLiteral("SELECT fullname FROM ") + use + QStringLiteral(" WHERE usernr = ?"),
                    {Value(me)}, {"sysuse"});
        const QString name = u.size() > 0 ? text(u, 0, "fullname") : boUserName();
        addItem(name.isEmpty() ? boUserName() : name, pad(me, 5));
    }
    if ((goApp && goApp->ladminmode) || lincludesysadmin)
        addItem(QStringLiteral("Systemadministrator"), QStringLiteral("99999"));
    if (laddalleuser)
        addItem(QStringLiteral("- Alle Benutzer -"), QStringLiteral("00000"));
    setCurrentIndex(-1);
}

xcriterion *xcbousers::criterion()
{
    if (!m_criterion)
        m_criterion = std::make_unique<SelectorCriterion>(
            objectName(), [this] { return cwherefield; },
            [this] { return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong(); },
            [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- client groups

xcbomangruppen::xcbomangruppen(const QString &name, QWidget *parent, bool initialFill)
    : xcombobox(name, parent)
{
    if (initialFill)
        filllist();
}

xcbomangruppen::~xcbomangruppen() = default;

void xcbomangruppen::filllist()
{
    clear();
    if (!ison())
        return;
    if (!clientGroupsInUse()) {
        hide();
        return;
    }
    QList<QPair<QString, QString>> rows;
    QueryResult r;
    if (lfiltergroupsofman)
        r = sysRows(QStringLiteral("SELECT DISTINCT g.mangrpnr, g.name FROM ") + sysTable("sysmgr") +
                        QStringLiteral(" g JOIN ") + sysTable("sysmgm") +
                        QStringLiteral(" m ON m.mangrpnr = g.mangrpnr WHERE m.mannr = ? ORDER BY g.name"),
                    {Value(appContext().clientNumber())}, {"sysmgr", "sysmgm"});
    else
        r = sysRows(QStringLiteral("SELECT mangrpnr, name FROM ") + sysTable("sysmgr") +
                        QStringLiteral(" WHERE dioezese = ? ORDER BY name"),
                    {Value(QString(boUserRegion()))}, {"sysmgr"});
    for (int i = 0; i < r.size(); ++i)
        rows.append({text(r, i, "name"), QString::number(number(r, i, "mangrpnr"))});
    if (!ljustrealgroups && !lfiltergroupsofman) {
        if (loptionalleeinrichtungen) {
            rows.append({QStringLiteral("- Alle Einrichtungen - "), QStringLiteral("A")});
        } else {
            rows.append(
                {QStringLiteral("- Administration, Zugriff auf alle Gruppen - "), QStringLiteral("A")});
            rows.append({QStringLiteral("- Bearbeitender Zugriff auf alle Gruppen - "), QStringLiteral("B")});
            rows.append({QStringLiteral("- Lesender Zugriff auf alle Gruppen -"), QStringLiteral("R")});
        }
    }
    // The box is sorted by its shown text.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    for (const auto &row : rows)
        addItem(row.first, row.second);
    setCurrentIndex(-1);
    show();
}

bool xcbomangruppen::fillwithgroupandsubgroups(qint64 group)
{
    // The groups all of whose clients are members of the group (the group itself too).
    const QString mgm = sysTable("sysmgm");
    const QString inner = QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + mgm +
                          QStringLiteral(" a WHERE a.mangrpnr = g.mangrpnr "
                                         "AND a.mannr NOT IN (SELECT mannr FROM ") +
                          mgm + QStringLiteral(" WHERE mangrpnr = ?))");
    const QueryResult others = sysRows(QStringLiteral("SELECT g.mangrpnr FROM ") + sysTable("sysmgr") +
                                           QStringLiteral(" g WHERE g.mangrpnr <> ? AND ") +
                                           QStringLiteral("EXISTS (SELECT 1 FROM ") + mgm +
                                           QStringLiteral(" b WHERE b.mangrpnr = g.mangrpnr) AND ") + inner,
                                       {Value(group), Value(group)}, {"sysmgr", "sysmgm"});
    if (others.size() == 0)
        return false;
    clear();
    if (!ison() || !clientGroupsInUse()) {
        hide();
        return false;
    }
    const QueryResult r =
        sysRows(QStringLiteral("SELECT g.mangrpnr, g.name FROM ") + sysTable("sysmgr") +
                    QStringLiteral(" g WHERE g.dioezese = ? AND (g.mangrpnr = ? OR ") + inner +
                    QStringLiteral(") ORDER BY g.name"),
                {Value(QString(boUserRegion())), Value(group), Value(group)}, {"sysmgr", "sysmgm"});
    for (int i = 0; i < r.size(); ++i)
        addItem(text(r, i, "name"), QString::number(number(r, i, "mangrpnr")));
    setCurrentIndex(-1);
    show();
    return count() > 0;
}

void xcbomangruppen::setds(const QString &, Record &record)
{
    if (!clientGroupsInUse() || isHidden() || !record.has(cmanfield))
        return;
    setCurrentIndex(findData(QString::number(record.value(cmanfield).toInt())));
}

void xcbomangruppen::getds(const QString &, Record &record)
{
    if (!clientGroupsInUse() || isHidden() || !record.has(cmanfield))
        return;
    // A special row stands for all groups: number 0.
    record.set(cmanfield,
               Value(currentIndex() < 0 ? qint64(0) : itemData(currentIndex()).toString().toLongLong()));
}

xcriterion *xcbomangruppen::criterion()
{
    if (!m_criterion)
        m_criterion = std::make_unique<SelectorCriterion>(
            objectName(), [this] { return getwherefield(); },
            [this] { return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong(); },
            [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- due tasks

xcboselecttask::xcboselecttask(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    setMaxVisibleItems(15);
    connect(this, &QComboBox::activated, this, [this](int i) {
        const qint64 nr = itemData(i).toString().toLongLong();
        if (lplacedinform)
            markEdited(this);
        ontaskselected(nr);
        setCurrentIndex(0);
    });
    if (appContext().option(QStringLiteral("ltasks")).toBool())
        setduetasks();
}

xcboselecttask::~xcboselecttask() = default;

void xcboselecttask::setduetasks()
{
    clear();
    const QDate today = appContext().today();
    const qint64 group = boClientGroupNumber();
    QString concerns =
        QStringLiteral("((coalesce(vorluser, 0) = 0 AND coalesce(mgnr, 0) = 0) OR vorluser = ? OR "
                       "ccuser = ?");
    Params params{Value(today), Value(today), Value(boUserNumber()), Value(boUserNumber())};
    if (group != 0) {
        concerns += QStringLiteral(" OR mgnr = ?");
        params << Value(group);
    }
    concerns += u')';
    params << Value(appContext().clientNumber());
    const QueryResult r = sysRows(
        QStringLiteral("SELECT tasknr, faellig, betreff FROM ") + sysTable("tasks") +
            // An empty date is the empty text (or null) in the system folder and the zero
            // date on a MySQL server: a set date is one from 1000-01-01 on.
            QStringLiteral(" WHERE coalesce(erl, 0) = 0 AND ((coalesce(vorlage, '') < '1000-01-01' AND "
                           "coalesce(faellig, '') < '1000-01-01') OR (vorlage >= '1000-01-01' AND vorlage "
                           "<= ?) OR (faellig >= '1000-01-01' AND faellig <= ?)) AND ") +
            concerns + QStringLiteral(" AND mannr = ? ORDER BY faellig DESC, vorlage"),
        params, {"tasks"});
    if (r.size() == 0) {
        addItem(QStringLiteral("keine Aufgaben"), QStringLiteral("0"));
        setEnabled(false);
    } else {
        addItem(QString::number(r.size()) + QStringLiteral(" fällige Aufgabe") +
                    (r.size() > 1 ? QStringLiteral("n") : QString()),
                QStringLiteral("0"));
        insertSeparator(1);
        const int fi = r.columnIndex(QStringLiteral("faellig"));
        for (int i = 0; i < r.size() && i < 499; ++i) {
            const QDate due = r.rows.at(i).value(fi).toDate();
            const QString subject = text(r, i, "betreff");
            addItem(due.isValid()
                        ? due.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + subject
                        : subject,
                    QString::number(number(r, i, "tasknr")));
        }
        setEnabled(true);
    }
    setCurrentIndex(0);
}

void xcboselecttask::ontaskselected(qint64 tasknr)
{
    if (tasknr > 0)
        formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(tasknr)});
}

qint64 xcboselecttask::getvalue() const
{
    return currentIndex() < 0 ? 0 : itemData(currentIndex()).toString().toLongLong();
}

xcriterion *xcboselecttask::criterion()
{
    if (!m_criterion)
        m_criterion = std::make_unique<SelectorCriterion>(
            objectName(), [this] { return cwherefield; }, [this] { return getvalue(); },
            [this] { setCurrentIndex(count() > 0 ? 0 : -1); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- task references

cboreferences::cboreferences(const QString &name, QWidget *parent) : xcombobox(name, parent) {}

QString cboreferences::getreferenceinfo(const QString &did)
{
    const QString id = did.trimmed().left(2);
    if (id.size() < 2)
        return QString();
    std::unique_ptr<xbo> bo = boFactory().create(id);
    return bo ? bo->getdsinfo(Value(getreferencekey(did))) : QString();
}

qint64 cboreferences::getreferencekey(const QString &did)
{
    return did.trimmed().mid(2).toLongLong();
}

void cboreferences::fillreferences(const QString &dids)
{
    clear();
    addItem(QString(), QString());
    for (int i = 1; i <= 3; ++i) {
        const QString did = GetParam(dids, i, QStringLiteral(";"));
        if (did.isEmpty())
            continue;
        const QString info = getreferenceinfo(did);
        if (!info.isEmpty())
            addItem(info, did);
    }
    setCurrentIndex(count() > 1 ? 1 : -1);
}

} // namespace kita
