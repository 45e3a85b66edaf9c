/*
 * Shows a child's record as a window of tabs and registers the child forms. frmKindModule builds
 * one edit module per tab and loads the child in openWith(). Whenever the child is loaded, renewed
 * or saved, childChanged() enables or locks the other tabs and passes the child's data to their
 * modules. Choosing a tab runs pageShown(), which lists the stored records and starts an edit,
 * while the buttons act on the module of the tab shown. Calendar and the two overviews have no
 * edit module and are handled apart.
 */
#include "children/childsave.h"
#include "children/forms/childmodules.h"
#include "children/forms/comparepanel.h"
#include "children/forms/contractmodule.h"
#include "children/forms/kindform.h"
#include "children/forms/mffstatus.h"
#include "children/forms/stafffunction.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// A plain host of the child modules: one page per module over the child's record,
// and the commands of the page shown (new, save, remove). The child comes first; the
// other pages open once the child is stored.
class frmKindModule : public xform
{
public:
    // Only builds the window and keeps the key. The child is loaded in openWith(), which can
    // report a failure to its caller, as a constructor could not by a return value.
    explicit frmKindModule(const Value &key)
    {
        cname = QStringLiteral("frmKindModule");
        cmoduleid = QStringLiteral("ki");
        setObjectName(cname);
        setWindowTitle(QStringLiteral("Kind"));
        setMinimumSize(980, 720);
        auto *lay = new QVBoxLayout(this);
        pages = new QTabWidget(this);
        pages->setObjectName(QStringLiteral("pgfModule"));
        lay->addWidget(pages, 1);

        // The child's page has to be added first: childChanged() leaves tab 0 alone and switches
        // all tabs from index 1 on.
        kindFrame = page<emkind>(QStringLiteral("Kind"), QStringLiteral("pgKind"));
        // The cast is unchecked and relies on the type given to page() just above; the two must be
        // changed together. This holds for each module below, as does the order of build() before
        // bindControls(), since controls must exist before they can be bound.
        em_kind = static_cast<emkind *>(kindFrame->em());
        em_kind->build(kindFrame);
        kindFrame->bindControls();

        erzFrame = page<emerzber>(QStringLiteral("Bezugspersonen"), QStringLiteral("pgErzBer"));
        em_erz = static_cast<emerzber *>(erzFrame->em());
        em_erz->build(erzFrame);
        erzFrame->bindControls();

        // Groups and meals share one class, told apart by the constructor argument. Because the
        // type is the same, filllist() distinguishes the two by their frames.
        gruFrame = page<emzuordnung>(QStringLiteral("Gruppen"), QStringLiteral("pgGruki"), true);
        em_gru = static_cast<emzuordnung *>(gruFrame->em());
        em_gru->build(gruFrame);
        gruFrame->bindControls();

        essFrame = page<emzuordnung>(QStringLiteral("Essen"), QStringLiteral("pgEssen"), false);
        em_ess = static_cast<emzuordnung *>(essFrame->em());
        em_ess->build(essFrame);
        essFrame->bindControls();

        buFrame = page<embuchung>(QStringLiteral("Buchungen"), QStringLiteral("pgBuchung"));
        em_bu = static_cast<embuchung *>(buFrame->em());
        em_bu->build(buFrame);
        buFrame->bindControls();

        // Added straight to the tabs and not through page(), so it has no entry in frames and
        // current() returns null for it. The same goes for the two overviews that follow.
        kalender = new embuchungskalender(this);
        pages->addTab(kalender, QStringLiteral("Buchungskalender"));
        kalender->onchanged = [this] { kalenderChanged = true; };
        // The booking module keeps a pointer into the calendar, so the calendar must be created
        // before this line and must live as long as the module uses it.
        em_bu->bokb = &kalender->boKB;
        status = new embuchungsstatus(this);
        pages->addTab(status, QStringLiteral("Buchungsstatus"));
        mff = new emmffstatus(this);
        pages->addTab(mff, QStringLiteral("MFF-Übersicht"));

        vgFrame = page<emvertrag>(QStringLiteral("Verträge"), QStringLiteral("pgVertrag"));
        em_vg = static_cast<emvertrag *>(vgFrame->em());
        em_vg->build(vgFrame);
        vgFrame->bindControls();

        addButtonRow(lay, this,
                     {{QStringLiteral("cmdNew"), QStringLiteral("&Neu")},
                      {QStringLiteral("cmdSave"), QStringLiteral("&Speichern")},
                      {QStringLiteral("cmdDelete"), QStringLiteral("&Entfernen")},
                      {QStringLiteral("cmdClose"), QStringLiteral("Schl&ießen"), QChar(), true}});
        // The buttons are looked up by object name. A name that differs from those in the row
        // above would give null, and the connection would fail only at run time.
        connect(control("cmdNew"), &QPushButton::clicked, this, [this] { newRecord(); });
        connect(control("cmdSave"), &QPushButton::clicked, this, [this] { save(); });
        connect(control("cmdDelete"), &QPushButton::clicked, this, [this] { remove(); });
        connect(control("cmdClose"), &QPushButton::clicked, this, [this] { closeForm(); });
        // Connected last on purpose of order: adding the first tab already emits currentChanged,
        // and pageShown() would then use modules and pages that are not set yet.
        connect(pages, &QTabWidget::currentChanged, this, [this] { pageShown(); });
        m_key = key;
    }

    bool openWith(const QList<Value> &) override
    {
        // No key, or a text that starts with the marker, means a new child; a key such as "~NEW~5"
        // is cut down to the bare marker. Everything else is opened as an existing record.
        const bool isNew = m_key.isNull() || m_key.toString().startsWith(QStringLiteral("~NEW~"));
        // On failure the caller gets false, and the other tabs are not touched.
        if (!em_kind->beginnedit(isNew ? Value(QStringLiteral("~NEW~")) : m_key))
            return false;
        childChanged();
        return true;
    }

private:
    // A module's page; all but the child's list the child's records above the module,
    // a click opens one.
    template <class M, class... A>
    xeditmodulframe *page(const QString &caption, const QString &name, A... args)
    {
        // Each tab is a widget holding the list on top and the module's frame below. This outer
        // widget, not the frame, is what the tabs report as current, so it is the key in frames.
        auto *w = new QWidget(pages);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        // The further arguments go to the module's constructor, for example the true that makes
        // the group page.
        auto *f = new xeditmodulframe(std::make_unique<M>(args...), w);
        f->setObjectName(name);
        if (name != u"pgKind") {
            auto *list = new QListWidget(w);
            // The first two letters of the page name are replaced: "pgGruki" gives "lstGruki".
            list->setObjectName(QStringLiteral("lst") + name.mid(2));
            list->setMaximumHeight(90);
            l->addWidget(list);
            lists.insert(f, list);
            // The frame is captured by value, but the child's number is read at the click, so the
            // list still fits after another child has been loaded.
            connect(list, &QListWidget::itemClicked, this, [this, f](QListWidgetItem *item) {
                f->em()->beginnedit(Value(qint64(item->data(Qt::UserRole).toLongLong())), Value(kindnr()));
            });
        }
        l->addWidget(f, 1);
        frames.insert(w, f);
        pages->addTab(w, caption);
        return f;
    }

    // The child's records of a module: key and text of each.
    void filllist(xeditmodulframe *f)
    {
        // The child's own page has no list, and neither has a page without a frame; both give null
        // and end here, so callers need not ask first.
        QListWidget *list = lists.value(f);
        if (!list)
            return;
        // Emptied before reading, so that a failed or empty result cannot leave the records of an
        // earlier child in view.
        list->clear();
        QueryResult r;
        const Params k{kindnr()};
        // The list only shows: records that cannot be read (told) leave it empty.
        ReadOutcome found = ReadOutcome::None;
        // Each query returns the record's key as its first column, which the click later passes to
        // beginnedit(). The texts below read the remaining columns by position, so a changed
        // column list must be matched there.
        if (f == erzFrame)
            found = readChildRows(QStringLiteral("eb"),
                                  QStringLiteral("%d\\erzber e join %d\\adressen a on a.adrnr = e.adrnr"),
                                  QStringLiteral("e.idnr, e.bezzukind, a.vorname, a.name"),
                                  QStringLiteral("e.kindnr = ?"), k, QStringLiteral("e.idnr"), r);
        else if (f == gruFrame)
            found = readChildRows(QStringLiteral("gk"),
                                  QStringLiteral("%d\\gruki p left join %d\\gruppe g on g.grunr = p.grunr"),
                                  QStringLiteral("p.gknr, g.bez, p.gkvon, p.gkbis"),
                                  QStringLiteral("p.kindnr = ?"), k, QStringLiteral("p.gkvon"), r);
        else if (f == essFrame)
            found =
                readChildRows(QStringLiteral("es"),
                              QStringLiteral("%d\\essenbuc p left join %d\\essenart a on a.eanr = p.eanr"),
                              QStringLiteral("p.esnr, a.bez, p.esvon, p.esbis"),
                              QStringLiteral("p.kindnr = ?"), k, QStringLiteral("p.esvon"), r);
        else if (f == buFrame)
            found = readChildRows(QStringLiteral("be"), QStringLiteral("%d\\belegung p"),
                                  QStringLiteral("p.idnr, p.art, p.belvon, p.belbis"),
                                  QStringLiteral("p.kindnr = ?"), k, QStringLiteral("p.belvon"), r);
        else if (f == vgFrame)
            found = readChildRows(QStringLiteral("vg"), QStringLiteral("%d\\vertrag p"),
                                  QStringLiteral("p.vgnr, p.bez, p.vertragvon, p.vertragbis"),
                                  QStringLiteral("p.kindnr = ?"), k, QStringLiteral("p.vertragvon"), r);
        if (found != ReadOutcome::Rows)
            return;
        // Reference persons are shown as relation and name, all others as a text with their
        // period. For bookings the second column is a code that getartbez() turns into words; for
        // the rest it is the name itself.
        for (const auto &row : r.rows) {
            QString text;
            if (f == erzFrame)
                text = row.at(1).toString().trimmed() + QStringLiteral(": ") +
                       cwc(row.at(2).toString().trimmed(), row.at(3).toString().trimmed());
            else if (f == buFrame)
                text = em_bu->boBF.getartbez(row.at(1).toString()) + u' ' +
                       formatZeitraum(row.at(2).toDate(), row.at(3).toDate());
            else
                text = row.at(1).toString().trimmed() + u' ' +
                       formatZeitraum(row.at(2).toDate(), row.at(3).toDate());
            // The list passed as parent takes the item in and owns it, so clear() also deletes it.
            auto *item = new QListWidgetItem(text, list);
            item->setData(Qt::UserRole, qint64(row.at(0).toInt()));
        }
    }
    QPushButton *control(const char *name) { return findChild<QPushButton *>(QString::fromLatin1(name)); }
    // Read from the child module each time and not kept, so it follows a new, saved or reloaded
    // child at once. childChanged() accepts only a number above 0 as that of a stored child.
    qint64 kindnr() { return em_kind->ds().value(QStringLiteral("kindnr")).toInt(); }

    // The child's dates go to the other modules; without a stored child they wait.
    void childChanged()
    {
        // Both conditions are needed: a record still marked as new is not stored, even if it
        // already carries a number.
        const bool stored = !em_kind->lnew && kindnr() > 0;
        for (int i = 1; i < pages->count(); ++i)
            pages->setTabEnabled(i, stored);
        // The modules then keep the values they had, which no one can reach as long as their tabs
        // are locked.
        if (!stored)
            return;
        const Record &k = em_kind->ds();
        // The modules hold copies of these dates, not links to the child's record. After each save
        // of the child they have to be passed again, or the modules would go on with the old
        // period.
        for (emzuordnung *z : {em_gru, em_ess}) {
            z->dkindaufnahme = k.value(QStringLiteral("aufndat")).toDate();
            z->dkindaustritt = k.value(QStringLiteral("austrdat")).toDate();
        }
        em_vg->dkindaufnahme = k.value(QStringLiteral("aufndat")).toDate();
        em_vg->dkindaustritt = k.value(QStringLiteral("austrdat")).toDate();
        em_bu->dkindaufnahme = k.value(QStringLiteral("aufndat")).toDate();
        em_bu->dkindaustritt = k.value(QStringLiteral("austrdat")).toDate();
        em_bu->dkindgebdatum = k.value(QStringLiteral("gebdatum")).toDate();
        em_bu->nkindgemnr = k.value(QStringLiteral("gemnr")).toInt();
        // Address and personal fields are packed as name=value, joined by "|" and led by "_", for
        // instance "_name=Beispiel|strasse=|lkz=D" and so on. Empty fields stay in the text with
        // nothing after the equals sign, so the order and number of parts are fixed.
        QStringList items;
        for (const char *f :
             {"name", "strasse", "lkz", "plz", "wohnort", "ortsteil", "telefon", "staatsang", "konfess"})
            items << QString::fromLatin1(f) + u'=' + k.value(QString::fromLatin1(f)).toString().trimmed();
        em_erz->cclipboard = u'_' + items.join(u'|');
    }

    xeditmodul *current()
    {
        // The lookup gives null for calendar and overviews, which newRecord(), save() and remove()
        // take as nothing to do, apart from the calendar's own way of saving.
        xeditmodulframe *f = frames.value(pages->currentWidget());
        return f ? f->em() : nullptr;
    }
    xeditmodulframe *currentFrame() { return frames.value(pages->currentWidget()); }

    // A page opens with the child's record valid today, or a new one.
    void pageShown()
    {
        xeditmodul *m = current();
        // Calendar and overviews are loaded afresh at every visit, so they show bookings changed
        // on another page in the meantime.
        if (pages->currentWidget() == kalender) {
            const Record &k = em_kind->ds();
            kalender->initbuchungsjahr(0, QStringLiteral("B"), kindnr(),
                                       cwc(k.value(QStringLiteral("vorname")).toString().trimmed(),
                                           k.value(QStringLiteral("name")).toString().trimmed()));
            kalenderChanged = false;
            return;
        }
        if (pages->currentWidget() == status) {
            status->initbuchungsjahr(0, QStringLiteral("B"), kindnr());
            return;
        }
        if (pages->currentWidget() == mff) {
            mff->initbuchungsjahr(0, QStringLiteral("B"), kindnr());
            return;
        }
        // The child's page needs nothing here, as its record was opened by openWith() or
        // newRecord().
        if (!m || m == em_kind)
            return;
        // The list is read at every visit, but a record is opened only while the module has none
        // active. Going to another tab and back therefore keeps the record being edited. Contracts
        // look for the active one of the child, the other modules begin with a new record.
        filllist(currentFrame());
        if (m == em_vg && !m->bo()->lactive)
            em_vg->beginneditactivedataset(kindnr());
        else if (!m->bo()->lactive)
            m->beginnedit(Value(QStringLiteral("~NEW~")), Value(kindnr()));
    }

    void newRecord()
    {
        xeditmodul *m = current();
        if (!m)
            return;
        // A new child locks the other tabs through childChanged() until it is saved. If
        // beginnedit() refuses, the tabs stay as they are.
        if (m == em_kind) {
            if (em_kind->beginnedit(Value(QStringLiteral("~NEW~"))))
                childChanged();
            return;
        }
        // The child's number as second argument ties the new record to this child.
        m->beginnedit(Value(QStringLiteral("~NEW~")), Value(kindnr()));
    }

    void save()
    {
        // Has to succeed before anything is written, for the calendar as for the modules.
        if (!validatePending())
            return;
        if (pages->currentWidget() == kalender) {
            if (kalender->savekalender())
                kalenderChanged = false;
            return;
        }
        xeditmodul *m = current();
        // NOPROMPT is handed over because the click on the save button is already the decision.
        // When endedit() fails, tabs and list stay unchanged.
        if (!m || !m->endedit(QStringLiteral("NOPROMPT")))
            return;
        // This is the moment a new child becomes a stored one: its number is known, so the other
        // tabs open and get its dates.
        if (m == em_kind)
            childChanged();
        filllist(currentFrame());
    }

    void remove()
    {
        xeditmodul *m = current();
        // The child itself cannot be removed here, and a record still new has nothing stored to
        // remove.
        if (!m || m == em_kind || m->lnew)
            return;
        // After the removal the module moves on to a new record, so that it no longer holds the
        // removed one and a later save cannot refer to it. The list is read again last.
        if (m->endedit(QStringLiteral("DELETE"))) {
            m->beginnedit(Value(QStringLiteral("~NEW~")), Value(kindnr()));
            filllist(currentFrame());
        }
    }

    QTabWidget *pages;
    xeditmodulframe *kindFrame, *erzFrame, *gruFrame, *essFrame, *buFrame, *vgFrame;
    emkind *em_kind;
    emerzber *em_erz;
    emzuordnung *em_gru, *em_ess;
    embuchung *em_bu;
    emvertrag *em_vg;
    embuchungskalender *kalender;
    embuchungsstatus *status;
    emmffstatus *mff;
    bool kalenderChanged = false;
    // Two steps lead from a tab to its list: the page widget gives the frame, the frame gives the
    // list. The child's page appears in frames but not in lists.
    QHash<QWidget *, xeditmodulframe *> frames;
    QHash<xeditmodulframe *, QListWidget *> lists;
    Value m_key;
};

} // namespace

// Also passes the factory on to the staff function, child and compare forms, so one call registers
// all four groups.
void registerChildForms(FormFactory &factory)
{
    registerForm<frmKindModule, Value>(factory, QStringLiteral("frmKindModule"));
    registerStaffFunctionForms(factory);
    registerKindForms(factory);
    registerCompareForms(factory);
}

} // namespace kita
