/*
 * Lets the user pick a report definition of one area and hands back its id. xselectreportlist
 * reads the definitions, filters them by kind, region and hidden state, and offers a context menu
 * that changes them through boAuswert; after a change it refills itself with the remembered ctype.
 * sysSelectAuswert puts tabs over one such list and turns each tab into a filter for setlist(). A
 * double click or the print button ends in the list's print(), which calls reportselected; the
 * dialog uses that to store the id and close. selectAuswert() runs the dialog and cleans up after
 * it.
 */
#include "reports/forms/reportselect.h"

#include "data/session.h"
#include "reports/auswert.h"
#include "reports/systemrows.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QVBoxLayout>

namespace kita {

namespace {

constexpr const char *kChoose = "Bitte wählen Sie einen Bericht aus!";

// Ids from 1000 up count as the user's own copies, which alone may be renamed or removed. An id
// that is no number converts to 0 and does not count.
bool ownCopy(const QString &id)
{
    return id.trimmed().toInt() > 999;
}

struct Definition
{
    QString id, name, info, status;
};

// The definition's row as the list shows it; false when it cannot be read.
bool readDefinition(const QString &id, Definition &d)
{
    const QueryResult r = systemRows(QStringLiteral("auswert"), QStringLiteral(" WHERE id = ?"), {id});
    if (id.isEmpty() || r.isEmpty())
        return false;
    // The status is kept as stored, so callers trim it and turn it to upper case before comparing.
    // When the read fails, d stays as it was.
    d = Definition{id, r.value(0, QStringLiteral("name")).toString().trimmed(),
                   r.value(0, QStringLiteral("info")).toString(),
                   r.value(0, QStringLiteral("status")).toString()};
    return true;
}

} // namespace

xselectreportlist::xselectreportlist(QWidget *parent)
    : QFrame(parent), boAuswert(std::make_unique<boauswert>())
{
    setObjectName(QStringLiteral("xselectreportlist"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lstBerichte = new QListWidget(this);
    lstBerichte->setObjectName(QStringLiteral("lstBerichte"));
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInfo->setFocusPolicy(Qt::ClickFocus);
    txtInfo->setMaximumHeight(70);
    lay->addWidget(lstBerichte, 1);
    lay->addWidget(txtInfo);
    // Moving through the list refreshes the description, and a double click does the same as the
    // print button.
    connect(lstBerichte, &QListWidget::currentRowChanged, this, [this] { showreportinfo(); });
    connect(lstBerichte, &QListWidget::itemDoubleClicked, this, [this] { print(); });
    // Mouse events arrive at the viewport and key presses at the list itself, so eventFilter() has
    // to watch both.
    lstBerichte->viewport()->installEventFilter(this);
    lstBerichte->installEventFilter(this);
}

xselectreportlist::~xselectreportlist() = default;

void xselectreportlist::setlist(const QString &cType)
{
    // Remembered so that action() can refill the same page after a change.
    ctype = cType;
    lstBerichte->clear();
    const QString area = cbereich.trimmed().toUpper();
    QueryResult r;
    // Without an area no query is made and the list stays empty.
    if (!area.isEmpty()) {
        // Finds the area anywhere in bereich, regardless of case: "AB" matches a row with "xabc".
        r = systemRows(QStringLiteral("auswert"),
                       QStringLiteral(" WHERE active <> 0 AND instr(upper(bereich), ?) > 0 ORDER BY name"),
                       {area});
    }
    const QString region = opt::cgebietsversion.value().toString().trimmed();
    const QString facility = opt::einrichtnr.value().toString().trimmed();
    const QString kinds = cType.trimmed().toUpper();
    for (int i = 0; i < r.size(); ++i) {
        auto col = [&](const char *n) { return r.value(i, QString::fromLatin1(n)).toString(); };
        const QString status = col("status").trimmed().toUpper();
        const QString type = col("type").trimmed().toUpper();
        // "F" goes by the status, other kinds by the type. "BWQST" takes a row of type "W" but
        // refuses "L" and a row without a type; with no kinds given, nothing is refused here.
        if (kinds == u"F" ? status != u"F" : !kinds.isEmpty() && (type.isEmpty() || !kinds.contains(type)))
            continue;
        const QString geb = col("gebversion");
        // A row without gebversion fits everywhere. Otherwise it must contain the region or,
        // failing that, the facility number: with region "A", a row "A,B" stays and a row "B" goes
        // unless it names the facility. Without a region in the options nothing is dropped.
        if (!region.isEmpty() && !geb.trimmed().isEmpty() && !geb.contains(region) &&
            (facility.isEmpty() || !geb.contains(facility)))
            continue;
        // A row has one status, so a favourite is never hidden and the favourites page loses
        // nothing here.
        if (!lshowhiddenreports && status == u"H")
            continue;
        auto *it = new QListWidgetItem(col("name").trimmed(), lstBerichte);
        // The id travels with the item, because the shown name need not be unique.
        it->setData(Qt::UserRole, col("id").trimmed());
    }
    // The dialog reads this count to see whether a page has anything to show.
    listcount = lstBerichte->count();
    if (listcount > 0)
        lstBerichte->setCurrentRow(0);
    // Also empties the description when no row came through and there is nothing to select.
    showreportinfo();
}

QString xselectreportlist::selectedid() const
{
    const QListWidgetItem *it = lstBerichte->currentItem();
    // The current item may have been deselected; that counts as no choice.
    return it && it->isSelected() ? it->data(Qt::UserRole).toString() : QString();
}

void xselectreportlist::showreportinfo()
{
    Definition d;
    txtInfo->setPlainText(readDefinition(selectedid(), d) ? d.info.trimmed() : QString());
}

// True means that a report was selected and handed on, not that it was printed; what happens to it
// is up to reportselected.
bool xselectreportlist::print()
{
    const QString id = selectedid();
    if (id.isEmpty()) {
        MsgInfo(QString::fromUtf8(kChoose));
        return false;
    }
    if (reportselected)
        reportselected(id);
    return true;
}

void xselectreportlist::edit()
{
    const QString id = selectedid();
    if (id.isEmpty()) {
        MsgInfo(QString::fromUtf8(kChoose));
        return;
    }
    formsRegistry().doform(QStringLiteral("sysdemAuswert"), {Value(id)});
}

// Builds two lists in step: the captions for the menu and the action names for action(). The index
// that chooseMenu() returns is valid for both, so each entry must add to both.
void xselectreportlist::listpopup(const QString &cId)
{
    Definition d;
    if (!readDefinition(cId, d))
        return;
    const bool favourites = ctype.trimmed().toUpper() == u"F";
    const bool hidden = d.status.trimmed().toUpper() == u"H";
    QList<MenuEntry> entries;
    QStringList actions;
    auto add = [&](const QString &caption, const QString &act) {
        entries << MenuEntry{caption};
        actions << act;
    };
    add(QStringLiteral("&Bericht ausführen"), QStringLiteral("Print"));
    entries << MenuEntry{QString(), true, true};
    // The separator takes an empty action to keep the indexes aligned: 0 is Print, 1 the
    // separator, 2 Copy. Leaving it out would make Copy start Favorit.
    actions << QString();
    add(QStringLiteral("Bericht für eigenes Format &kopieren"), QStringLiteral("Copy"));
    add(favourites ? QStringLiteral("Bericht aus &Favoriten entfernen")
                   : QStringLiteral("Bericht zu &Favoriten hinzufügen"),
        QStringLiteral("Favorit"));
    add(hidden ? QStringLiteral("Bericht wieder &einblenden") : QStringLiteral("Bericht &ausblenden"),
        QStringLiteral("Hide"));
    add(lshowhiddenreports ? QStringLiteral("Au&sgeblendete Berichte nicht anzeigen")
                           : QStringLiteral("Au&sgeblendete Berichte anzeigen"),
        QStringLiteral("ShowHide"));
    if (ownCopy(cId)) {
        add(QStringLiteral("Bericht &umbenennen"), QStringLiteral("Rename"));
        add(QStringLiteral("Bericht &entfernen"), QStringLiteral("Del"));
    }
    const int n = prompter().chooseMenu(entries);
    // An index outside the list, or the separator's empty action, does nothing.
    if (n >= 0 && n < actions.size() && !actions.at(n).isEmpty())
        action(actions.at(n), cId);
}

// Works on the definition cId, except for Print, which runs the selected one. Copy, Rename and Del
// refill the list only when the business object reports success.
void xselectreportlist::action(const QString &cAction, const QString &cId)
{
    Definition d;
    const bool known = readDefinition(cId, d);
    // d was read before the change, so the message can still name a report that the refill has
    // just taken off the page.
    auto setStatus = [&](const QString &status, const QString &message) {
        if (boAuswert->read(cId)) {
            boAuswert->ds.set(QStringLiteral("status"), status);
            boAuswert->write();
        }
        setlist(ctype);
        MsgInfo(QStringLiteral("Der Bericht '") + d.name + QStringLiteral("'\r") + message);
    };
    if (cAction == u"Print") {
        // Uses the selection instead of cId; the two agree because eventFilter() selects the
        // clicked row before it opens the menu.
        print();
    } else if (cAction == u"Copy") {
        if (boAuswert->copy(cId))
            setlist(ctype);
    } else if (cAction == u"Favorit" && known) {
        // The status holds one letter, so making a hidden report a favourite shows it again, and
        // hiding a favourite takes it off the favourites. A blank stands for neither.
        if (ctype.trimmed().toUpper() == u"F")
            setStatus(QStringLiteral(" "), QStringLiteral("wurde aus den Favoriten entfern!"));
        else
            setStatus(QStringLiteral("F"), QStringLiteral("wurde zu den Favoriten hinzugefügt!"));
    } else if (cAction == u"Hide" && known) {
        if (d.status.trimmed().toUpper() == u"H")
            setStatus(QStringLiteral(" "), QStringLiteral("wird wieder eingeblendet!"));
        else
            setStatus(QStringLiteral("H"), QStringLiteral("wurde ausgeblendet!"));
    } else if (cAction == u"ShowHide") {
        lshowhiddenreports = !lshowhiddenreports;
        setlist(ctype);
    } else if (cAction == u"Rename" && ownCopy(cId)) {
        // The own-copy test is repeated because action() is public and can be called without the
        // menu.
        if (boAuswert->rename(cId))
            setlist(ctype);
    } else if (cAction == u"Del" && ownCopy(cId)) {
        // Through the business object, so that the change log has it.
        if (boAuswert->delete_(cId))
            setlist(ctype);
    }
}

bool xselectreportlist::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstBerichte->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The menu belongs to the row under the pointer, which need not be the selected one, so
        // that row is selected first. Beside the rows the click is swallowed without a menu.
        QListWidgetItem *it = lstBerichte->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (it) {
            lstBerichte->setCurrentItem(it);
            listpopup(it->data(Qt::UserRole).toString());
        }
        return true;
    }
    if (watched == lstBerichte && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Ctrl+Shift+D opens the selected definition for editing. Further modifiers do not prevent
        // it, as only these two are tested.
        if (k->key() == Qt::Key_D && (k->modifiers() & Qt::ControlModifier) &&
            (k->modifiers() & Qt::ShiftModifier)) {
            edit();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

sysSelectAuswert::sysSelectAuswert(const QString &cBereich, const QString &cType)
{
    presetDialog(*this, QStringLiteral("sysSelectAuswert"), QStringLiteral("Bericht auswählen"),
                 Value(QString()), true);
    setMinimumWidth(420);
    resize(420, 460);
    auto *lay = new QVBoxLayout(this);
    pgfPages = new QTabBar(this);
    pgfPages->setObjectName(QStringLiteral("pgfPages"));
    pgfPages->setExpanding(false);
    lstReports = new xselectreportlist(this);
    // Must be set before the first setlist(), which takes its area from here.
    lstReports->cbereich = cBereich.trimmed().toUpper();
    lay->addWidget(pgfPages);
    lay->addWidget(lstReports, 1);
    OkCancelRow row;
    row.ok = {QStringLiteral("cmdPrint"), QStringLiteral("&Drucken")};
    row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbre&chen"), QChar(), true};
    const OkCancel b = addOkCancel(lay, this, row);
    connect(b.ok, &QPushButton::clicked, this, [this] { lstReports->print(); });
    connect(b.cancel, &QPushButton::clicked, this, &xform::closeForm);
    // The return value has to be in place before the form closes, since openWindow() hands it
    // back.
    lstReports->reportselected = [this](const QString &id) {
        ureturnvalue = Value(id);
        closeForm();
    };

    static const char *captions[] = {"Listen",   "Briefe ",       "Etiketten",
                                     "Vorlagen", "Alle Berichte", "Favoriten"};
    // m_pages maps a tab's position to its page number, tab 0 to page 1, so the filters stay right
    // if a tab is removed.
    for (int i = 0; i < 6; ++i) {
        pgfPages->addTab(QString::fromUtf8(captions[i]));
        m_pages << i + 1;
    }
    const QString type = cType.trimmed().toUpper();
    int start = 1;
    if (!type.isEmpty()) {
        // A given kind decides the first page: "B" opens page 2, "E" page 3, anything else page 1.
        // Without a kind the favourites are tried first.
        start = type == u"B" ? 2 : type == u"E" ? 3 : 1;
    } else {
        lstReports->setlist(pagefilter(6));
        start = 6;
        if (lstReports->listcount == 0) {
            // No favourites: the page goes for this opening.
            pgfPages->removeTab(5);
            m_pages.removeLast();
            lstReports->setlist(pagefilter(1));
            // If page 1 is empty too, page 2 opens, whether or not it has rows.
            start = lstReports->listcount == 0 ? 2 : 1;
        }
    }
    showpage(start);
    // Connected only now, so that adding and removing tabs above does not fill the list.
    connect(pgfPages, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0 && tab < m_pages.size())
            lstReports->setlist(pagefilter(m_pages.at(tab)));
    });
    lstReports->lstBerichte->setFocus();
}

QString sysSelectAuswert::pagefilter(int page)
{
    static const char *filters[] = {"L", "BWQST", "E", "VXM", "", "F"};
    // Pages count from 1 and the array from 0, so page 2 reads filters[1], "BWQST". A number out
    // of range never reaches the array.
    return page >= 1 && page <= 6 ? QString::fromLatin1(filters[page - 1]) : QString();
}

void sysSelectAuswert::showpage(int page)
{
    const int tab = int(m_pages.indexOf(page));
    if (tab < 0)
        return;
    // Changing the tab would fill the list through currentChanged, and the call below would fill
    // it again. That call is needed anyway, as no signal comes when the tab is already the current
    // one.
    const QSignalBlocker block(pgfPages);
    pgfPages->setCurrentIndex(tab);
    lstReports->setlist(pagefilter(page));
}

int sysSelectAuswert::currentpage() const
{
    // Gives 0 when no tab is current.
    return m_pages.value(pgfPages->currentIndex());
}

bool sysSelectAuswert::previewKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The same keys as in the list's event filter, for when the focus is elsewhere in the form.
    if (key == Qt::Key_D && (modifiers & Qt::ControlModifier) && (modifiers & Qt::ShiftModifier)) {
        lstReports->edit();
        return true;
    }
    return xform::previewKey(key, modifiers);
}

QString selectAuswert(const QString &area, const QString &type)
{
    auto *f = new sysSelectAuswert(area, type);
    if (!f->Init()) {
        delete f;
        return QString();
    }
    // The form can be deleted while its window runs, so it is reached only through the guard
    // afterwards; the result was returned by value and does not depend on it.
    QPointer<sysSelectAuswert> guard(f);
    const Value result = f->openWindow();
    // Fetched before the form is deleted. If the form is its own window, deleting it clears this
    // pointer as well and nothing is deleted twice.
    QPointer<QWidget> shell = guard ? guard->window() : nullptr;
    delete guard.data();
    if (shell)
        delete shell.data(); // at once: a window opened next must not take it for its parent
    return result.toString().trimmed();
}

} // namespace kita
