/*
 * Fills three combo boxes with groups, areas of a client and drives, and translates between the
 * chosen entry and the value that records and searches work with. The group and area boxes keep
 * each number as text in the item data, so selecting by number is a lookup of that text and
 * reading back is a conversion to a number. Refilling the group box drops its selection, which has
 * to be set again afterwards, while the area and drive boxes pick an entry themselves. The group
 * and area criteria are built on first request and read the box through lambdas, so they follow
 * later selections.
 */
#include "ui/forms/selectors.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include "data/datareader.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/forms/selectorsupport.h"
#include "ui/hooks.h"
#include "util/appcontext.h"

#include <QSet>
#include <QStorageInfo>
#include <algorithm>

// The selectors of the client's own data (groups, areas) and of the workstation (drives);
// those of the system tables are in systemselectors.cpp, years and months in
// yearselectors.cpp.

namespace kita {

using namespace selectordata;

// ---------------------------------------------------------------- group selector

cboselectgruppe::cboselectgruppe(const QString &name, QWidget *parent, bool editMode,
                                 const QString &captionAll)
    : xcombobox(name, parent), ccaptionall(captionAll), leditmode(editMode)
{
    setMaxVisibleItems(12);
    // ctypfilter and lincludearchiv still have their defaults here. A form that sets them after
    // construction has to call filllist again for them to take effect.
    filllist();
}

cboselectgruppe::~cboselectgruppe() = default;

// Rebuilds the list from the table. A positive grunr admits that one group even if it is archived,
// and narchivgrunr then remembers it so that setvalue can take it out for the next record.
void cboselectgruppe::filllist(qint64 grunr)
{
    // The old state is put back at the end instead of false, because setgruppe calls this method
    // while it is loading itself and must still be loading afterwards.
    const bool was = m_loading;
    m_loading = true;
    clear();
    narchivgrunr = 0;
    if (!leditmode) {
        // This entry reads back as 0 through getgruppe. It has to stay at index 0, where setgruppe
        // selects it by position and not by its text.
        addItem(ccaptionall, QStringLiteral("000000"));
        if (!ccaptionall.isEmpty())
            insertSeparator(count());
    }
    QString where;
    Params params;
    QString order = QStringLiteral("bez");
    // "1" and "A" restrict the rows to that typ. "B" keeps all types but sorts by typ first, which
    // the separators in the loop below depend on; other values list everything by name.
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
        // Set only for rows really shown, so a skipped archived group causes no separator, and
        // none is placed before the first group.
        first = false;
        lastType = type;
        addItem(text(r, i, "bez"), pad(nr, 7));
        if (nr == grunr && grunr > 0)
            narchivgrunr = nr;
    }
    // Nothing is chosen after a refill. ngrunr and cgrubez are not touched here; setgruppe brings
    // them in line with the selection.
    setCurrentIndex(-1);
    m_loading = was;
}

// Selects a group and sets ngrunr and cgrubez to match. A number that is not listed is fetched by
// a refill in edit mode, but falls back to the entry for all groups otherwise.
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
            // The refill lets this group in although it is archived. If the lookup still fails,
            // for instance because ctypfilter excludes the group, the box is left empty and ngrunr
            // becomes 0.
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

// Gives 0 both for no selection and for the entry for all groups, so callers cannot tell the two
// apart by the number; "0000042" gives 42.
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
    // While archived groups are shown, the remembered group is an ordinary entry and stays in the
    // list; only the note of it is cleared.
    if (narchivgrunr > 0 && !lincludearchiv) {
        const int i = findData(pad(narchivgrunr, 7));
        if (i >= 0)
            removeItem(i);
    }
    narchivgrunr = 0;
}

// The previous record's extra group goes before the new one is selected. Zero leaves the box empty
// even outside edit mode, where setgruppe(0) would choose the entry for all groups.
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
    // Read before the refill, which clears the selection. Handing it to filllist keeps an archived
    // current group in the list when the others are hidden again.
    const qint64 current = getgruppe();
    lincludearchiv = !lincludearchiv;
    filllist(current);
    if (current > 0)
        setgruppe(current);
}

void cboselectgruppe::setcaptionlabel(QWidget *label)
{
    // The filter comes off the former label first, so that one box watches one label at a time.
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
        // The double click is consumed here; other events go on to the base class.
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
    // Built once and owned by the box. The field name and alias are passed as functions, so they
    // are looked up in the members when called and not fixed at creation.
    if (!m_criterion)
        m_criterion = numberCriterion(
            objectName(), [this] { return cwherefield; }, [this] { return getgruppe(); }, [this] { reset(); },
            [this] { return getgruppenname(); }, [this] { return cwherefieldalias; });
    return m_criterion.get();
}

// ---------------------------------------------------------------- client areas

namespace {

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

// Returns the number and shown name of each area of the client. A missing connection, table or
// parentnr column, a number of 0 or less and a failed query give an empty list, which setbereiche
// treats as a client without areas.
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
    // With both columns, an einrichtng of blanks is trimmed to '', turned into null by nullif and
    // replaced by kname. With one column that one is used, and with neither the names are empty
    // but the numbers still arrive.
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
    // Qt emits activated only when the user picks an entry, so setvalue and setbereiche do not
    // call onchange.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_loading && onchange)
            onchange(current().toLongLong());
    });
    setbereiche();
}

cboselectmanbereich::~cboselectmanbereich() = default;

bool cboselectmanbereich::setbereiche(qint64 mannr)
{
    // Kept as the reference for the whole facility: manbereichselected compares the chosen number
    // with it.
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
    // Without areas the client's own number is looked up. The areas-only list has "0" in its
    // place, so the lookup gives -1 there and nothing is chosen; getvalue then still answers with
    // the active client.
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
    // A number that is not in the list gives -1 and leaves the box without a selection; the list
    // is not refilled for it.
    setCurrentIndex(findData(v));
    m_loading = was;
}

// Text that is not a number converts to 0 and so selects the client's entry; the result is true in
// either case.
bool cboselectmanbereich::setvalue(const QString &nmbnr)
{
    setvalue(nmbnr.trimmed().toLongLong());
    return true;
}

Value cboselectmanbereich::value() const
{
    const qint64 v = getvalue();
    // A character field gets the number as text, other field types the number itself.
    return fieldType() == u'C' ? Value(QString::number(v)) : Value(v);
}

void cboselectmanbereich::setValue(const Value &v)
{
    setvalue(v.toString().trimmed().toLongLong());
}

bool cboselectmanbereich::manbereichselected() const
{
    const qint64 v = current().toLongLong();
    // With nmannr 12, the entries "0" and "12" both mean the whole facility and give false, while
    // "15" is an area and gives true.
    return v > 0 && v != nmannr;
}

qint64 cboselectmanbereich::getmanbernr() const
{
    return manbereichselected() ? current().toLongLong() : 0;
}

bool cboselectmanbereich::setwhere(xdatareader &sql) const
{
    // Uses the raw entry and not getvalue, which would turn an empty selection into the active
    // client's number and filter where nothing was chosen.
    const QString v = current();
    if (v.isEmpty() || cwherefield.isEmpty())
        return false;
    sql.addwherefield(cwherefield, QStringLiteral("N"), Value(v.toLongLong()));
    return true;
}

xcriterion *cboselectmanbereich::criterion()
{
    if (!m_criterion)
        // Any chosen entry counts, the value "0" too.
        m_criterion = std::make_unique<xlambdacriterion>(
            objectName(), [this](xdatareader &sql) { return setwhere(sql); },
            [this] { return current().isEmpty(); }, [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- drives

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
    // The list was passed by value, so sorting leaves the caller's list as it was.
    std::sort(drives.begin(), drives.end(), [](const Drive &a, const Drive &b) {
        return a.letter.compare(b.letter, Qt::CaseInsensitive) < 0;
    });
    QList<QPair<Value, QString>> out;
    for (const Drive &d : drives) {
        const QString kind = kindText(d.kind);
        // A fixed drive "D" becomes the value "D" with the text "D: Festplatte"; a kind without
        // text leaves just "D:", with no trailing blank.
        out.append({Value(d.letter), d.letter + u':' + (kind.isEmpty() ? QString() : u' ' + kind)});
    }
    return out;
}

QList<xcbolaufwerke::Drive> xcbolaufwerke::drives()
{
    QList<Drive> out;
#ifdef Q_OS_WIN
    // Bit 0 stands for A, bit 1 for B and so on: a mask of 12 has bits 2 and 3 set and yields C
    // and D.
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i)))
            continue;
        const QString letter = QChar(u'A' + i);
        // GetDriveTypeW expects the root directory with its trailing backslash, not the bare
        // letter.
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
    // Used twice: to admit shares whose device is not a path, such as "server:/export", and to
    // mark them as remote further down.
    static const QSet<QByteArray> remote = {"nfs",   "nfs4",       "cifs",  "smb3",
                                            "smbfs", "fuse.sshfs", "sshfs", "davfs"};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        // Volumes of a device or a remote share; the kernel's own file systems are no drives.
        if (!v.isValid() || !v.isReady() ||
            (!v.device().startsWith("/") && !remote.contains(v.fileSystemType())))
            continue;
        // The file system is tested before the mount point, so a disc mounted under /media/ counts
        // as a CD-ROM and not as removable. What matches no test stays fixed.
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
    // The first drive is chosen, or nothing when none was found. Drives are read only during this
    // call, so one attached later appears after the next fill.
    setCurrentIndex(count() > 0 ? 0 : -1);
}

} // namespace kita
