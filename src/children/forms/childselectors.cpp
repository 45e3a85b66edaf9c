/*
 * Fills and reads the boxes for choosing staff, fee types, appointment subtypes and the payer of a
 * fee. A row carries its key as text beside the name shown, and the getters turn the current row
 * back into that key, giving 0 or an empty string when no row is current. Filling and selecting
 * happen with m_loading raised, or with signals blocked in the payer box, and the earlier state is
 * put back afterwards so that such calls can nest. The lists must be filled before a key can be
 * selected, because selecting is a text search through the rows.
 */
#include "children/forms/childselectors.h"

#include "children/childsave.h"
#include "children/feetypes.h"
#include "children/forms/addressforms.h"
#include "children/stafffunctions.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/criteria.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace kita {

namespace {

// Staff keys are stored and searched in this form: 4711 becomes "00004711". findData() compares
// the stored text, so a key searched without the zeros would not be found. A longer number keeps
// all its digits, and toLongLong() reads the padded text back as decimal.
QString pad8(qint64 n)
{
    return QStringLiteral("%1").arg(n, 8, 10, QChar(u'0'));
}

// Null without a session or with a closed one, so callers test the result before they query.
Connection *systemConnection()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

bool subtypeTableThere()
{
    Connection *c = systemConnection();
    return c && c->tableExists(QStringLiteral("trmsubt"), QString::fromLatin1(Session::kSystemSchema));
}

} // namespace

// ---------------------------------------------------------------- staff

cbomitarbeiter::cbomitarbeiter(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    lsetdefaultvalue = false;
    setEditable(false);
    setMaxVisibleItems(15);
    setzeitraum();
}

void cbomitarbeiter::setzeitraum(const QDate &from, const QDate &to, qint64 adrnr)
{
    // Resolved to 0 or more here, so filllist() takes it as given; 0 stands for no staff member.
    const qint64 keep = adrnr >= 0 ? adrnr : getvalue();
    // lstichtag takes effect only here: after changing it, call setzeitraum() again, as filllist()
    // alone works on the dates already stored.
    const auto [begin, end] = mitarbeiterZeitraum(from, to, lstichtag);
    daktivvon = begin;
    daktivbis = end;
    filllist(keep);
}

void cbomitarbeiter::setvalue(qint64 adrnr, const QDate &from, const QDate &to)
{
    setzeitraum(from, to, adrnr);
}

// Keeps daktivvon and daktivbis as they are. A negative number keeps the current choice, by the
// rule in filllist().
void cbomitarbeiter::setvalue(qint64 adrnr)
{
    filllist(adrnr);
}

qint64 cbomitarbeiter::getvalue() const
{
    const int i = currentIndex();
    return i < 0 ? 0 : itemData(i).toString().toLongLong();
}

void cbomitarbeiter::filllist(qint64 adrnr)
{
    // Read before clear(), which drops the current row and with it the choice to be kept.
    const qint64 show = adrnr >= 0 ? adrnr : getvalue();
    const bool was = m_loading;
    m_loading = true;
    clear();
    nitems = 0;
    if (lshowallentry) {
        // The key "0" makes getvalue() return 0, the same as for no choice. The separator below
        // takes a row of its own but is not counted in nitems.
        addentry(QStringLiteral("- Alle MitarbeiterInnen - "), QStringLiteral("0"));
        insertSeparator(count());
    }
    bool listed = false;
    for (const auto &[key, text] : mitarbeiterImZeitraum(daktivvon, daktivbis)) {
        addentry(text, pad8(key));
        listed = listed || key == show;
    }
    // A stored choice stays visible, also after the person left.
    if (show > 0 && !listed)
        addentry(mitarbeiterName(show), pad8(show));
    // A number above 0 is in the list by now, either from the period or added at the end. For 0
    // the "all" entry in row 0 is chosen if there is one, else nothing.
    setCurrentIndex(show > 0 ? findData(pad8(show)) : lshowallentry ? 0 : -1);
    nadrnr = getvalue();
    m_loading = was;
}

void cbomitarbeiter::addentry(const QString &cname, const QString &cid)
{
    addItem(cname, cid);
    ++nitems;
}

// ---------------------------------------------------------------- fee types

cbobeitragsart::cbobeitragsart(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    lsetdefaultvalue = false;
    setEditable(false);
}

// nbartnr only lets the stored type past the hidden filter; it is not selected here, so setvalue()
// has to follow. With lfiltervariabel set, the second filter applies to the stored type too.
void cbobeitragsart::filllist(const FeeTypeLookup &oba, qint64 nbartnr)
{
    const bool was = m_loading;
    m_loading = true;
    clear();
    for (const FeeTypeLookup::Beitragsart &a : oba.abart) {
        if (oba.ishidden(a.bartnr) && a.bartnr != nbartnr)
            continue;
        if (lfiltervariabel && !oba.isvariabel(a.bartnr))
            continue;
        addItem(a.bez, QString::number(a.bartnr));
    }
    // Qt makes the first row added to an empty box current, which would look like a choice nobody
    // made.
    setCurrentIndex(-1);
    m_loading = was;
}

qint64 cbobeitragsart::getvalue() const
{
    const int i = currentIndex();
    return i < 0 ? 0 : itemData(i).toString().toLongLong();
}

// Searches the unpadded text that filllist() stored, "17" for 17. A type that is not listed leaves
// no row current, and getvalue() then gives 0.
void cbobeitragsart::setvalue(qint64 nbartnr)
{
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(nbartnr > 0 ? findData(QString::number(nbartnr)) : -1);
    m_loading = was;
}

// ---------------------------------------------------------------- appointment subtypes

cbosubtermintyp::cbosubtermintyp(const QString &name, QWidget *parent) : xcombobox(name, parent)
{
    lsetdefaultvalue = false;
    setEditable(false);
    issubtype = subtypeTableThere();
    setVisible(false);
    // Qt sends activated for a choice by the user, not for setCurrentIndex(), so loading a value
    // does not reach onchange.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_loading && onchange)
            onchange(itemData(currentIndex()).toString().trimmed());
    });
}

// Defined here because the header only forward-declares xcriterion, and destroying m_criterion
// needs the complete type.
cbosubtermintyp::~cbosubtermintyp() = default;

bool cbosubtermintyp::setsubtyps(const QString &cmaintype)
{
    const QString type = cmaintype.trimmed();
    // The same type again keeps both the list and the choice; another type, or an empty one,
    // clears them. An empty type then runs no query and leaves the box hidden.
    if (type != ctermintype || type.isEmpty()) {
        ctermintype = type;
        const bool was = m_loading;
        m_loading = true;
        clear();
        QueryResult r;
        Connection *c = systemConnection();
        if (!type.isEmpty() && issubtype && c &&
            c->query(QStringLiteral("SELECT id, bez FROM ") + QString::fromLatin1(Session::kSystemSchema) +
                         QStringLiteral(".trmsubt WHERE trim(parentid) = ? ORDER BY vip DESC, bez"),
                     {Value(type)}, r))
            for (const auto &row : r.rows)
                addItem(row.value(1).toString().trimmed(), row.value(0).toString().trimmed());
        setCurrentIndex(-1);
        m_loading = was;
    }
    // With two subtypes the box is shown and mandatory; with one or none it is hidden and
    // optional, and getvalue() supplies a single one by itself.
    const bool shown = hassubtypes();
    lmustfield = shown;
    setbackcolor();
    setVisible(shown);
    return shown;
}

void cbosubtermintyp::setvalue(const QString &csubtype, const QString &cmaintype)
{
    // The list has to belong to the type before the code can be found in it.
    setsubtyps(cmaintype);
    setValue(Value(csubtype));
}

QString cbosubtermintyp::getvalue()
{
    // A single subtype is never shown for choosing, so it is selected here, with m_loading raised.
    if (count() == 1 && currentIndex() != 0) {
        const bool was = m_loading;
        m_loading = true;
        setCurrentIndex(0);
        m_loading = was;
    }
    const int i = currentIndex();
    return i < 0 ? QString() : itemData(i).toString().trimmed();
}

Value cbosubtermintyp::value() const
{
    // Gives the same code as getvalue() for a single subtype, but as a const method leaves the
    // selection alone.
    const int i = count() == 1 ? 0 : currentIndex();
    return Value(i < 0 ? QString() : itemData(i).toString().trimmed());
}

void cbosubtermintyp::setValue(const Value &v)
{
    const QString sub = v.toString().trimmed();
    const bool was = m_loading;
    m_loading = true;
    setCurrentIndex(sub.isEmpty() ? -1 : findData(sub));
    m_loading = was;
}

bool cbosubtermintyp::hassubtypes() const
{
    return count() > 1;
}

bool cbosubtermintyp::hasvalidsubtype() const
{
    return !hassubtypes() || currentIndex() >= 0;
}

bool cbosubtermintyp::validatesubtype(const QString &typname)
{
    if (hasvalidsubtype())
        return true;
    return MsgInfo(QStringLiteral("Bitte ordnen Sie dem Typ '") + typname.trimmed() +
                   QStringLiteral("' die konkrete Ausprägung zu!"));
}

// Looks at the current row itself, so a single subtype that is not selected adds no condition,
// although value() would report it. False means that nothing was added to the query.
bool cbosubtermintyp::setwhere(xdatareader &sql) const
{
    const int i = currentIndex();
    const QString v = i < 0 ? QString() : itemData(i).toString().trimmed();
    if (v.isEmpty() || cwherefield.isEmpty())
        return false;
    sql.addwherefield(cwherefield, QStringLiteral("C"), Value(v));
    return true;
}

xcriterion *cbosubtermintyp::criterion()
{
    // Built on the first call and owned by this box. The lambdas hold this, so the pointer
    // returned must not be used after the box is gone.
    if (!m_criterion)
        m_criterion = std::make_unique<xlambdacriterion>(
            objectName(), [this](xdatareader &sql) { return setwhere(sql); },
            [this] { return currentIndex() < 0; }, [this] { reset(); });
    return m_criterion.get();
}

// ---------------------------------------------------------------- payer

txtbeitragszahler::txtbeitragszahler(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    cboAdr = new xcombobox(QStringLiteral("cboAdr"), this);
    cboAdr->lsetdefaultvalue = false;
    cboAdr->setEditable(false);
    cmdLookup = new QToolButton(this);
    cmdLookup->setObjectName(QStringLiteral("cmdLookup"));
    cmdLookup->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdLookup->setToolTip(QStringLiteral("Beitragszahler auswählen"));
    cmdLookup->setFocusPolicy(Qt::NoFocus);
    row->addWidget(cboAdr, 1);
    row->addWidget(cmdLookup);
    connect(cboAdr, &QComboBox::activated, this, [this] {
        if (onadresschange)
            onadresschange(getadressnr());
    });
    connect(cmdLookup, &QToolButton::clicked, this, [this] {
        const qint64 nr = pickadress();
        // Nothing picked: the payer shown stays and onadresschange is not called.
        if (nr <= 0)
            return;
        setadress(nr);
        if (onadresschange)
            onadresschange(nr);
    });
}

void txtbeitragszahler::filllist(qint64 nkindnr)
{
    const bool was = cboAdr->blockSignals(true);
    cboAdr->clear();
    // Lets the user take the payer away again: its key gives 0 in getadressnr().
    cboAdr->addItem(QString(), QStringLiteral("0"));
    QueryResult r;
    // A choice: guardians that cannot be read (told) offer only the empty row.
    if (nkindnr > 0 && readChildRows(QStringLiteral("eb"),
                                     QStringLiteral("%d\\erzber e join %d\\adressen a on a.adrnr = e.adrnr"),
                                     QStringLiteral("e.adrnr, a.name, a.vorname, e.bezzukind"),
                                     QStringLiteral("e.kindnr = ?"), {nkindnr},
                                     QStringLiteral("a.name, a.vorname"), r) == ReadOutcome::Rows)
        for (const auto &row : r.rows) {
            QString text = row.value(1).toString().trimmed() + u' ' + row.value(2).toString().trimmed();
            const QString bezug = row.value(3).toString().trimmed();
            if (!bezug.isEmpty())
                text += QStringLiteral(" (") + bezug + u')';
            cboAdr->addItem(text, QString::number(row.value(0).toInt()));
        }
    // No guardian is preselected; the caller names the payer with setadress() after filling.
    cboAdr->setCurrentIndex(-1);
    cboAdr->blockSignals(was);
}

void txtbeitragszahler::setadress(qint64 nadrnr)
{
    const bool was = cboAdr->blockSignals(true);
    if (nadrnr <= 0) {
        cboAdr->setCurrentIndex(-1);
        cboAdr->blockSignals(was);
        return;
    }
    int i = cboAdr->findData(QString::number(nadrnr));
    QueryResult r;
    // The entry of the payer shown: one that cannot be read (told) shows none.
    if (i < 0 && readChildRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                               QStringLiteral("a.einrichtng, a.name, a.vorname, a.wohnort"),
                               QStringLiteral("a.adrnr = ?"), {nadrnr}, QString(), r) == ReadOutcome::Rows) {
        const auto &row = r.rows.at(0);
        const QString facility = row.value(0).toString().trimmed();
        // The outer trim removes the blank left over when one of the two names is empty.
        const QString person =
            (row.value(1).toString().trimmed() + u' ' + row.value(2).toString().trimmed()).trimmed();
        // The comma is set only between two filled parts; otherwise the sum is whichever part has
        // text.
        QString text = !facility.isEmpty() && !person.isEmpty() ? facility + QStringLiteral(", ") + person
                                                                : facility + person;
        const QString town = row.value(3).toString().trimmed();
        if (!town.isEmpty())
            text += QStringLiteral(", ") + town;
        cboAdr->addItem(text, QString::number(nadrnr));
        i = cboAdr->count() - 1;
    }
    // i is still -1 when the address was neither listed nor readable, which clears the choice.
    cboAdr->setCurrentIndex(i);
    cboAdr->blockSignals(was);
}

qint64 txtbeitragszahler::getadressnr() const
{
    const int i = cboAdr->currentIndex();
    return i < 0 ? 0 : cboAdr->itemData(i).toString().toLongLong();
}

qint64 txtbeitragszahler::pickadress()
{
    // Cleared first, so that leaving the pick list without a choice gives 0 and not the address of
    // an earlier pick.
    gnAdrNr = 0;
    formsRegistry().doform(QStringLiteral("dpfAdressen"), {Value(QString()), Value(qint64(1))});
    return gnAdrNr;
}

} // namespace kita
