// The child record's sections: opening them, the save step, new and removed entries.

#include "app/xapplication.h"
#include "children/childbos.h"
#include "children/childsave.h"
#include "children/forms/childmodules.h"
#include "children/forms/detaillists.h"
#include "children/forms/kindform.h"
#include "children/forms/mffstatus.h"
#include "children/forms/vaccinationmodule.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/selectors.h"
#include "ui/hooks.h"
#include "ui/navigator.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QStackedWidget>
#include <QToolButton>

namespace kita {

// Rights of the user; "-" asks whether the area is denied, which nobody is without
// a rights system.
bool frmkind::kindAllowed(const QString &area, QChar letter)
{
    // This question is inverted: true means the area is locked for the user. A missing resolver
    // must therefore give false, so the '-' case does not go through userAllowed.
    if (letter == u'-') {
        const auto &resolve = uiHooks().rightsResolver;
        return resolve && resolve(area, letter);
    }
    return userAllowed(area, letter);
}

// ---------------------------------------------------------------- sections

bool frmkind::keepsunsaved(QChar letter) const
{
    // Further data and child data are pages of the same module: its unsaved values stay.
    return cactivemodul == u'D' && letter == u'K';
}

// Sets the starting state for a section: the edit right comes from the form's own area and the
// measles label is hidden. The openers of 'g' and 's' replace that right with the one for "bp" or
// "gk", and the openers of 'K' and 'D' may show the label again through showmaserninfo.
void frmkind::entersection(const QString &)
{
    lallowededit = allowed(u'e');
    lblMasernStatus->hide();
}

void frmkind::buildsections()
{
    // The record number of a node key: its letter, then the number.
    const auto number = [](const QString &key) { return key.at(0) == u'a' ? 0 : key.mid(1).toLongLong(); };
    // The rights are passed as lambdas so that they are asked when a section needs them and not
    // once while the form is being built.
    const auto mayNew = [this] { return allowed(u'n'); };
    const auto mayDelete = [this] { return allowed(u'd'); };
    const auto meals = [](QChar letter) {
        return [letter] { return kindAllowed(QStringLiteral("gk"), letter); };
    };
    // Without the fee module the answer is no, whatever rights the user has. The module is looked
    // up at the time of the call, not when the section is registered.
    const auto fees = [this](QChar letter) {
        return [this, letter] { return m_beitrag.module && kindAllowed(QStringLiteral("bp"), letter); };
    };
    // Makes the opener for the sections on page 1: it brings the named inner page forward, and
    // refreshes the measles label only where the flag asks for it.
    const auto childpage = [this](const QString &inner, bool measles) {
        return [this, inner, measles](const QString &) {
            showinnerpage(inner);
            if (measles)
                showmaserninfo();
        };
    };
    const QString sibling = QStringLiteral("Neues Geschwisterkind");
    const QString guardian = QStringLiteral("Neue Bezugsperson");
    const QString group = QStringLiteral("Neue Gruppenzuordnung");
    const QString booking = QStringLiteral("Neue Betreuungsbuchung");
    const QString meal = QStringLiteral("Neue Essensbuchung");
    const QString fee = QStringLiteral("Neuer Beitragssatz");
    addsection({u'K',
                1,
                QStringLiteral("Angaben zum Kind"),
                true,
                sibling,
                mayNew,
                {},
                {},
                childpage(QStringLiteral("PageKind"), true)});
    addsection({u'D',
                1,
                QStringLiteral("weitere Angaben zum Kind"),
                true,
                sibling,
                mayNew,
                {},
                {},
                childpage(QStringLiteral("pageDetails"), true)});
    addsection({u'I',
                1,
                QStringLiteral("Angaben zum Impfstatus des Kindes"),
                true,
                sibling,
                mayNew,
                {},
                {},
                childpage(QStringLiteral("PageImpfung"), false)});
    addsection({u'E',
                6,
                QStringLiteral("Eltern - Bezugspersonen"),
                false,
                guardian,
                mayNew,
                {},
                {},
                [this](const QString &) {
                    // The message page is shared with 'S', so each opener has to write its own
                    // text; otherwise the hint of the section visited before would still be
                    // standing there.
                    lblMessage->setText(QStringLiteral(
                        "Wählen Sie in der Übersicht eine Bezugsperson zur Bearbeitung aus oder "
                        "drücken Sie den Schalter "
                        "'Neue Bezugsperson' um eine neue Bezugsperson zum Kind einzugeben."));
                }});
    addsection(
        {u'S',
         6,
         QStringLiteral("Essensbuchungen"),
         false,
         meal,
         meals(u'n'),
         {},
         {},
         [this](const QString &) {
             lblMessage->setText(QStringLiteral(
                 "Wählen Sie in der Übersicht eine Essensbuchung zur Bearbeitung aus oder drücken Sie den "
                 "Schalter 'Neue Essensbuchung' um eine neue Buchung für das Kind zu erstellen."));
         }});
    addsection(
        {u'e', 2, QString(), false, guardian, mayNew, mayDelete, {}, [this, number](const QString &key) {
             // The key "e123" gives record 123. The module has to load before the heading is
             // built, because both the relation and the name of the person are read from the
             // records it holds.
             emErzber->beginnedit(Value(number(key)), Value(nkindnr));
             const QString relation = emErzber->ds().value(QStringLiteral("bezzukind")).toString().trimmed();
             const Record &a = emErzber->emAdr->ds();
             headline(relation + QStringLiteral(": ") +
                          cwc(a.value(QStringLiteral("vorname")).toString().trimmed(),
                              a.value(QStringLiteral("name")).toString().trimmed()),
                      relation);
         }});
    addsection({u'W',
                9,
                QStringLiteral("Geschwisterkinder"),
                false,
                sibling,
                mayNew,
                mayDelete,
                {},
                [this](const QString &) {
                    Lmgeschw->setlist(nkindnr, emKind->ds().value(QStringLiteral("gekinr")).toInt(),
                                      kindname());
                }});
    // The sibling becomes the child shown; the children to step through stay.
    addsection({u'w', 0, QString(), false, QString(), {}, {}, {}, [this, number](const QString &key) {
                    // If the sibling cannot be loaded, the opener does nothing more and the form
                    // keeps its section and tree as they are.
                    if (initkind(number(key))) {
                        settaskindikator();
                        filltree(QStringLiteral("~"));
                        // The active key is emptied before 'K' is opened, so that no node of the
                        // previous child's tree remains as the current one.
                        cactivekey.clear();
                        openeditmodul(QStringLiteral("K"));
                    }
                }});
    addsection({u'U',
                8,
                QStringLiteral("Gruppenzuordnungen"),
                false,
                group,
                mayNew,
                mayDelete,
                {},
                [this](const QString &) { lmGruKi->setlist(nkindnr); }});
    addsection({u'u',
                7,
                QStringLiteral("Gruppenzuordnung"),
                false,
                group,
                mayNew,
                mayDelete,
                {},
                [this, number](const QString &key) {
                    // The child's dates are handed over before beginnedit, so that the module
                    // already has them while it loads the record. The openers of 'b' and 's' keep
                    // the same order.
                    handdates(Emgruki);
                    Emgruki->beginnedit(Value(number(key)), Value(nkindnr));
                }});
    // Status and calendar lie on the same page 5, so one opener serves both: it shows one view,
    // hides the other and fills only the visible one. The timeline belongs to the status view and
    // is skipped when there is none.
    const auto bookings = [this](bool status) {
        return [this, status](const QString &) {
            Embuchungsstatus->setVisible(status);
            Embuchungskalender->setVisible(!status);
            if (m_zeitleiste)
                m_zeitleiste->setVisible(status);
            if (status) {
                Embuchungsstatus->initbuchungsjahr(cysDivaJahr->getyear(), m_yearmode, nkindnr);
                if (m_zeitleisteshow)
                    m_zeitleisteshow(cysDivaJahr->getyear(), m_yearmode, nkindnr);
            } else {
                Embuchungskalender->initbuchungsjahr(cysDivaJahr->getyear(), m_yearmode, nkindnr, kindname());
            }
        };
    };
    addsection({u'B', 5, QStringLiteral("Betreuungsstatus"), false, booking, mayNew, {}, {}, bookings(true)});
    addsection(
        {u'C', 5, QStringLiteral("Buchungskalender"), false, booking, mayNew, {}, {}, bookings(false)});
    addsection({u'b',
                3,
                QStringLiteral("Betreuungsbuchung"),
                false,
                booking,
                mayNew,
                mayDelete,
                {},
                [this, number](const QString &key) {
                    handdates(emBuchung);
                    emBuchung->beginnedit(Value(number(key)), Value(nkindnr));
                }});
    // The fee views come with the fee agreements.
    addsection(
        {u'G', 0, QString(), false, fee, fees(u'n'), {}, {}, [this](const QString &) {
             // The page depends on lmff, which can differ from child to child, so it is chosen at
             // each opening: 13 for the MFF status, 12 for the fee overview. With neither lmff nor
             // an overview function, page 12 appears with just its heading.
             showpage(lmff ? 13 : 12);
             if (lmff)
                 Emmffstatus->initbuchungsjahr(cysDivaJahr->getyear(), m_yearmode, nkindnr, kindname());
             else if (m_beitragsstatus)
                 m_beitragsstatus(cysDivaJahr->getyear(), m_yearmode, nkindnr);
             headline(QString(), lmff ? QStringLiteral("MFF-Status") : QStringLiteral("Beitragsübersicht"));
         }});
    addsection({u'g', 4, QStringLiteral("Beiträge"), false, fee, fees(u'n'), fees(u'd'), [] { return false; },
                [this, number](const QString &key) {
                    // Fee agreements have their own rights area, so the general edit right does
                    // not apply here. It is set before the module loads, and also when there is no
                    // module.
                    lallowededit = kindAllowed(QStringLiteral("bp"), u'e');
                    if (m_beitrag.module) {
                        preparebeitrag(false);
                        m_beitrag.module->beginnedit(Value(number(key)), Value(nkindnr));
                    }
                }});
    const auto archive = [this](const QString &) {
        // The second character of the active key tells the archive which area the node belongs to:
        // "ae" gives "E", while a bare "A" gives an empty text. The rest of an 'a' key is not a
        // record number, which is why the number helper returns 0 for it.
        if (m_archiv.load)
            m_archiv.load(nkindnr, cactivekey.mid(1, 1).toUpper(), 0);
    };
    for (const QChar letter : {u'A', u'a'})
        addsection({letter, 10, QStringLiteral("Archiv"), false, QStringLiteral("Neu"), {}, {}, {}, archive});
    addsection({u's', 11, QStringLiteral("Essensbuchung"), false, meal, meals(u'n'), meals(u'd'),
                [this] { return allowed(u'e'); },
                [this, number](const QString &key) {
                    handdates(emEssenbuchung);
                    emEssenbuchung->beginnedit(Value(number(key)), Value(nkindnr));
                    lallowededit = kindAllowed(QStringLiteral("gk"), u'e');
                }});
}

// Lets the fee module get ready for the child shown and gives it a way to set the headings. A null
// text in that callback keeps the present heading, whereas an empty but non-null text clears it.
void frmkind::preparebeitrag(bool followShown)
{
    if (m_beitrag.prepare)
        m_beitrag.prepare(emKind->ds(), lmff, followShown,
                          [this](const QString &head, const QString &section) {
                              headline(head.isNull() ? lblHead->text() : head,
                                       section.isNull() ? lblSection->text() : section);
                          });
}

// Copies the limits of the child's stay into the module about to be opened. The booking module
// also receives the birth date and gemnr; Emgruki and emEssenbuchung take just the two dates
// through their common type, and other modules are left alone. It must run again after a change of
// child, since the modules hold copies.
void frmkind::handdates(xeditmodul *m)
{
    const Record &k = emKind->ds();
    const QDate aufn = k.value(QStringLiteral("aufndat")).toDate();
    const QDate austr = k.value(QStringLiteral("austrdat")).toDate();
    if (m == emBuchung) {
        emBuchung->dkindaufnahme = aufn;
        emBuchung->dkindaustritt = austr;
        emBuchung->dkindgebdatum = k.value(QStringLiteral("gebdatum")).toDate();
        emBuchung->nkindgemnr = k.value(QStringLiteral("gemnr")).toInt();
    } else if (auto *z = dynamic_cast<emzuordnung *>(m)) {
        z->dkindaufnahme = aufn;
        z->dkindaustritt = austr;
    }
}

void frmkind::showmaserninfo()
{
    const emimpfung *v = emKind->emImpfung;
    // The label is a warning for the colour codes "R" and "O". Any other code, or a child without
    // vaccination data, hides it, so a warning from the child shown before cannot linger.
    if (!v || (v->cstatusinfocolorid != u"R" && v->cstatusinfocolorid != u"O")) {
        lblMasernStatus->hide();
        return;
    }
    // The text up to the first '#' is shown: "open#details" becomes "open", and a text without '#'
    // is shown whole.
    lblMasernStatus->setText(v->cstatusinfo.section(u'#', 0, 0));
    QPalette pal = lblMasernStatus->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(v->nstatusinfocolor));
    lblMasernStatus->setPalette(pal);
    lblMasernStatus->show();
}

// ---------------------------------------------------------------- the save step

xeditmodul *frmkind::pagemodule(int n) const
{
    // Maps a page to the module that edits a single record on it. The child's page 1, the calendar
    // on 5 and the list on 8 are missing because their callers treat them separately. Callers must
    // expect null, for page 4 too when there is no fee module.
    switch (n) {
    case 2:
        return emErzber;
    case 3:
        return emBuchung;
    case 7:
        return Emgruki;
    case 11:
        return emEssenbuchung;
    case 4:
        return m_beitrag.module;
    default:
        return nullptr;
    }
}

// The save step that newentry runs before it starts a record. With changes pending it saves the
// remarks and the module of the active page; without them it only discards an untouched new entry.
// The return value tells the caller whether it may go on.
bool frmkind::savechanges(bool refresh, bool prompt)
{
    // Marks the form as busy for the whole step. The fee module's AfterSaveDataset hook tests this
    // and stays out, since the tree, flags and buttons are brought up to date here.
    const Busy busy(m_busy);
    const QString mode = prompt ? QStringLiteral("PROMPT") : QStringLiteral("NOPROMPT");
    const int p = activepage();
    bool result = true;
    if (leditaction) {
        refreshactivecontrol();
        Record &k = emKind->ds();
        const QString bem = edit->value().toString().trimmed();
        const QString geb = editgeb->value().toString().trimmed();
        // The remark panel is visible beside other sections but belongs to the child, so its texts
        // go into the child record whichever page is active.
        k.set(QStringLiteral("bemerkung"), Value(bem));
        k.set(QStringLiteral("gebnotiz"), Value(geb));
        const Record &read = emKind->bo()->dso;
        // On page 1 the child is saved in any case, elsewhere only if a remark differs from the
        // stored one. A remark changed while a booking is open on page 3 thus saves the child as
        // well as the booking. Both sides are trimmed, so added blanks at the ends do not count as
        // a change.
        if (p == 1 || bem != read.value(QStringLiteral("bemerkung")).toString().trimmed() ||
            geb != read.value(QStringLiteral("gebnotiz")).toString().trimmed()) {
            result = savepagemodule(emKind, mode);
            // After a real save the child is read again, so the form shows the record as stored.
            if (result && emKind->cendaction == u"S")
                initkind(nkindnr);
            else
                pullremarks(); // a refused save may have read the stored child again
        }
        if (xeditmodul *m = pagemodule(p)) {
            result = savepagemodule(m, mode);
        } else if (p == 5) {
            // The calendar's marks are those of the child shown only.
            if (Embuchungskalender->nkindnr == nkindnr && lallowededit)
                result = Embuchungskalender->savekalender(mode);
        }
        // The flags are cleared only on success. After a refusal leditaction stays set, so the
        // next save step tries again.
        if (result) {
            if (refresh)
                filltree();
            leditaction = false;
            lnew = false;
        }
    } else {
        // A new entry in which nothing was changed is dropped without a question, for example when
        // New is pressed and the user then moves to another section.
        if (xeditmodul *m = pagemodule(p); m && m->lnew)
            m->endedit(QStringLiteral("UNDO"));
        lnew = false;
        if (refresh)
            filltree();
    }
    // While a refused new entry is still open, the button must keep its "Abbrechen" caption,
    // because deleteentry then discards the entry instead of deleting a record.
    if (!lnew)
        setdeletebutton();
    // Saved, there is nothing left to save; refused, the change is still there.
    cmdSave->setEnabled(lallowededit && leditaction);
    return result;
}

// Puts back the normal caption after a new entry and decides by the section letter, not the page,
// whether the button is on. Meals and fees ask their own rights areas, fees also need the module,
// and letters not listed switch it off.
void frmkind::setdeletebutton()
{
    cmdDelete->setText(QStringLiteral("&Entfernen"));
    bool on = false;
    switch (cactivemodul.unicode()) {
    case 'e':
    case 'W':
    case 'U':
    case 'u':
    case 'b':
        on = allowed(u'd');
        break;
    case 's':
        on = kindAllowed(QStringLiteral("gk"), u'd');
        break;
    case 'g':
        on = m_beitrag.module && kindAllowed(QStringLiteral("bp"), u'd');
        break;
    default:
        break;
    }
    cmdDelete->setEnabled(on);
}

// ---------------------------------------------------------------- new and removed entries

void frmkind::settemplatehooks()
{
    // Fills a new booking from the one that was on screen when New was pressed. newentry must set
    // nbuchungnr before beginnedit; with 0, or a template that cannot be read, the module's own
    // defaults stay.
    emBuchung->sethook(xeditmodul::Hook::AfterNewDataset, [this](xeditmodul &m) {
        bobelegung t;
        if (nbuchungnr <= 0 || !t.read(Value(nbuchungnr), true))
            return true;
        Record &r = m.ds();
        for (const char *f : {"behindert", "fbezirk", "migration", "schulkind", "zeiten", "gewkat",
                              "mittagvpfl", "schule", "bez", "mbnr", "plsplitt", "vorschule"})
            r.set(QString::fromLatin1(f), t.ds.value(QString::fromLatin1(f)));
        // A template without a usable gemnr must not overwrite the value the new record already
        // has.
        if (t.ds.value(QStringLiteral("gemnr")).toInt() > 0)
            r.set(QStringLiteral("gemnr"), t.ds.value(QStringLiteral("gemnr")));
        const QDate end = t.ds.value(QStringLiteral("belbis")).toDate();
        if (end.isValid()) {
            // The new booking follows on without a gap: an end on 31 July gives a start on 1
            // August. An open-ended template has no following day, so the start is left as it is.
            const QDate start = end.addDays(1);
            r.set(QStringLiteral("belvon"), Value(start));
            // The flag is carried over only if the new start lies before September. A start on 1
            // August takes it along, a start on 1 September leaves the new record's own value.
            if (t.ds.value(QStringLiteral("krippenk")).toBool() && start.month() < 9)
                r.set(QStringLiteral("krippenk"), Value(true));
        }
        return true;
    });
    // The same pattern for group assignments: group and type are copied, and the start is the day
    // after the old assignment ended, if it did.
    Emgruki->sethook(xeditmodul::Hook::AfterNewDataset, [this](xeditmodul &m) {
        bogruki t;
        if (ngrukinr <= 0 || !t.read(Value(ngrukinr), true))
            return true;
        Record &r = m.ds();
        r.set(QStringLiteral("grunr"), t.ds.value(QStringLiteral("grunr")));
        r.set(QStringLiteral("typ"), t.ds.value(QStringLiteral("typ")));
        const QDate end = t.ds.value(QStringLiteral("gkbis")).toDate();
        if (end.isValid())
            r.set(QStringLiteral("gkvon"), Value(end.addDays(1)));
        return true;
    });
    emEssenbuchung->sethook(xeditmodul::Hook::AfterNewDataset, [this](xeditmodul &m) {
        boessenbuc t;
        if (nessenbucnr <= 0 || !t.read(Value(nessenbucnr), true))
            return true;
        Record &r = m.ds();
        r.set(QStringLiteral("eanr"), t.ds.value(QStringLiteral("eanr")));
        r.set(QStringLiteral("bemerk"), t.ds.value(QStringLiteral("bemerk")));
        // The modal twin leaves the weekdays at the module's defaults.
        if (!m_modal)
            for (const char *f : {"esmo", "esdi", "esmi", "esdo", "esfr"})
                r.set(QString::fromLatin1(f), t.ds.value(QString::fromLatin1(f)));
        const QDate end = t.ds.value(QStringLiteral("esbis")).toDate();
        if (end.isValid())
            r.set(QStringLiteral("esvon"), Value(end.addDays(1)));
        return true;
    });
    // The fee page saves by itself when its month tabs change: the record then stands as
    // after its own save step, its tree showing the agreement as stored.
    if (m_beitrag.module)
        m_beitrag.module->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &m) {
            // During savechanges the rest of this hook would repeat work, as that method refreshes
            // the tree and buttons itself.
            if (m_busy)
                return true;
            const Record &r = m.ds();
            const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
            // The number for the node key comes from a different field by type: bgnr for type "V",
            // bvnr for the others.
            const qint64 shown = r.value(agreement ? QStringLiteral("bgnr") : QStringLiteral("bvnr")).toInt();
            // The active key is set before the tree is refilled, so that it names the record just
            // stored. With number 57 it becomes "g57"; a record without a number leaves the key
            // unchanged.
            if (activepage() == 4 && shown > 0 && cactivemodul == u'g')
                cactivekey = QStringLiteral("g") + QString::number(shown);
            filltree();
            leditaction = false;
            lnew = false;
            setdeletebutton();
            cmdSave->setEnabled(false);
            return true;
        });
}

// Starts a new entry of the kind that fits the active page or section. The pending record is saved
// first, and a refusal ends the call with that record still open.
void frmkind::newentry(const QString &cmode)
{
    (void)cmode; // the fee agreements' modes come with the fee agreements
    if (!allowed(u'n', true))
        return;
    if (!savechanges())
        return;
    lnew = false;
    // Page and section are noted before showpage changes them, because the branches below need to
    // know where the user came from.
    const int p = activepage();
    const QChar m = cactivemodul;
    const Value child(nkindnr);
    // Gives the key of the stored record a module shows, or 0 if it holds a new or inactive one.
    // Zero tells the template hooks to copy nothing.
    const auto shown = [](xeditmodul *module, const char *key) -> qint64 {
        return module->lnew || !module->bo()->lactive ? 0
                                                      : module->ds().value(QString::fromLatin1(key)).toInt();
    };
    if (p == 1 || m == u'W') {
        if (!MsgNoYes(QStringLiteral("Wollen Sie zu dem angezeigten Kind ein Geschwisterkind anlegen?\n\n"
                                     "Bitte beachten Sie, dass viele Angaben von dem angezeigten Kind\n"
                                     "übernommen werden und ggf. beim neuen Kind geändert werden müssen.")))
            return;
        // The copy already has its own key, so it is opened like any existing child and the
        // new-entry state below is not used. A result of 0 or less leaves the present child on
        // screen.
        const qint64 sibling = emKind->kind().copykind(nkindnr);
        if (sibling > 0)
            initdata(Value(sibling), Value(QStringLiteral("K")));
        return;
    }
    if (p == 2 || m == u'E') {
        const Record &k = emKind->ds();
        QStringList items;
        for (const char *f :
             {"name", "strasse", "lkz", "plz", "wohnort", "ortsteil", "telefon", "staatsang", "konfess"})
            items << QString::fromLatin1(f) + u'=' + k.value(QString::fromLatin1(f)).toString();
        // Offers the child's name, address and similar fields as one text of the form
        // "_name=Muster|strasse=Ring 5|...". Empty fields keep their place, as in "plz=". It is
        // set before beginnedit so that it is there when the new record opens.
        emErzber->cclipboard = u'_' + items.join(u'|');
        showpage(2);
        emErzber->beginnedit(Value(QStringLiteral("~NEW~")), child);
        headline(QString(), QStringLiteral("Neue Bezugsperson"));
        if (auto *w = page(2)->findChild<QWidget *>(QStringLiteral("cboBezugzukind")))
            w->setFocus();
    } else if (p == 3 || m == u'B' || m == u'C') {
        // Only a booking open on page 3 serves as template. Coming from status or calendar the
        // number is reset to 0, so that a template from an earlier call is not used again.
        nbuchungnr = p == 3 ? shown(emBuchung, "idnr") : 0;
        handdates(emBuchung);
        showpage(3);
        emBuchung->beginnedit(Value(QStringLiteral("~NEW~")), child);
        headline(QString(), QStringLiteral("Neue Betreuungsbuchung"));
        if (emBuchung->txtBelVon)
            emBuchung->txtBelVon->setFocus();
    } else if (p == 7 || m == u'U') {
        ngrukinr = p == 7 ? shown(Emgruki, "gknr") : 0;
        handdates(Emgruki);
        showpage(7);
        Emgruki->beginnedit(Value(QStringLiteral("~NEW~")), child);
        headline(QString(), QStringLiteral("Neue Gruppenzuordnung"));
    } else if (m_beitrag.module && (p == 4 || m == u'G' || m == u'g')) {
        showpage(4);
        // This tests the noted page p, because after showpage(4) the active page would be 4 in
        // every case. The shown agreement is followed only if the user was already on it and it is
        // active.
        preparebeitrag(p == 4 && m_beitrag.module->bo()->lactive);
        m_beitrag.module->beginnedit(Value(QStringLiteral("~NEW~")), child);
        // The upper heading is passed back unchanged, since preparebeitrag may just have set it.
        headline(lblHead->text(), QStringLiteral("Neuer Beitragssatz"));
    } else if (p == 11 || m == u'S') {
        nessenbucnr = p == 11 ? shown(emEssenbuchung, "esnr") : 0;
        handdates(emEssenbuchung);
        showpage(11);
        emEssenbuchung->beginnedit(Value(QStringLiteral("~NEW~")), child);
        headline(QString(), QStringLiteral("Neue Essensbuchung"));
    } else {
        return;
    }
    // The form enters the new-entry state only if the module really holds a new record. The delete
    // button then serves as cancel.
    if (xeditmodul *em = pagemodule(activepage()); em && em->lnew) {
        lnew = true;
        cmdDelete->setText(QStringLiteral("Abbrechen"));
        cmdDelete->setEnabled(true);
    }
    togglebemerkung();
}

// Removes the shown record, or discards it when it is a new entry that was never stored, and then
// reopens the section the tree points to.
void frmkind::deleteentry()
{
    if (!allowed(u'd', true))
        return;
    const QString mode = lnew ? QStringLiteral("UNDO") : QStringLiteral("DELETE");
    xeditmodul *m = pagemodule(activepage());
    // The group-assignment list removes the rows marked in it, after its own question.
    const bool done = activepage() == 8 ? lmGruKi->delete_() : m && m->endedit(mode);
    // Also reached when the page has no module. A new entry that could not be discarded keeps its
    // "Abbrechen" button.
    if (!done) {
        if (!lnew)
            setdeletebutton();
        return;
    }
    // Both flags must be cleared before the next section is opened, because a section switch runs
    // the save step, which would otherwise try to save the record just removed.
    lnew = false;
    leditaction = false;
    filltree();
    openeditmodul(getkeyofnavbereich());
    setdeletebutton();
}

} // namespace kita
