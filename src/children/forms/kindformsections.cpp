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

namespace {

// Counts the steps of the form under way.
struct Busy
{
    explicit Busy(int &n) : count(n) { ++count; }
    ~Busy() { --count; }
    int &count;
};

} // namespace

// Rights of the user; "-" asks whether the area is denied, which nobody is without
// a rights system.
bool frmkind::kindAllowed(const QString &area, QChar letter)
{
    if (letter == u'-') {
        const auto &resolve = uiHooks().rightsResolver;
        return resolve && resolve(area, letter);
    }
    return userAllowed(area, letter);
}

// ---------------------------------------------------------------- sections

bool frmkind::openeditmodul(const QString &ckey)
{
    if (ckey.isEmpty())
        return false;
    const Busy busy(m_busy);
    const QChar letter = ckey.at(0);
    const bool ok = savechanges();
    // Further data and child data are pages of the same module: its unsaved values stay.
    if (!ok && !(cactivemodul == u'D' && letter == u'K')) {
        selectpagenode();
        togglebemerkung();
        return false;
    }
    cactivekey = ckey;
    lallowededit = allowed(u'e');
    selectpagenode(ckey);
    cnavbereich = letter.toUpper();
    cmdDelete->setEnabled(false);
    cmdNew->setEnabled(allowed(u'n'));
    cmdNewOpt->hide();
    lblMasernStatus->hide();
    cactivemodul = letter;
    headline(QString(), QString());
    const qint64 n = letter == u'a' ? 0 : ckey.mid(1).toLongLong();
    opensection(letter, n);
    // A section just opened holds no change yet, unless a refused save kept one.
    cmdSave->setEnabled(lallowededit && leditaction);
    pfr1->update();
    togglebemerkung();
    return true;
}

void frmkind::opensection(QChar letter, qint64 n)
{
    const Value child(nkindnr);
    const auto newCaption = [this](const QString &caption, bool enabled) {
        cmdNew->setText(caption);
        cmdNew->setEnabled(enabled);
    };
    const bool mayNew = allowed(u'n');
    const bool mayDelete = allowed(u'd');
    switch (letter.unicode()) {
    case 'K':
    case 'D':
    case 'I':
        showinnerpage(letter == u'K'   ? QStringLiteral("PageKind")
                      : letter == u'D' ? QStringLiteral("pageDetails")
                                       : QStringLiteral("PageImpfung"));
        headline(kindname(), letter == u'K'   ? QStringLiteral("Angaben zum Kind")
                             : letter == u'D' ? QStringLiteral("weitere Angaben zum Kind")
                                              : QStringLiteral("Angaben zum Impfstatus des Kindes"));
        newCaption(QStringLiteral("Neues Geschwisterkind"), mayNew);
        if (letter != u'I')
            showmaserninfo();
        break;
    case 'E':
    case 'S':
        showpage(6);
        if (letter == u'E') {
            lblMessage->setText(
                QStringLiteral("Wählen Sie in der Übersicht eine Bezugsperson zur Bearbeitung aus oder "
                               "drücken Sie den Schalter "
                               "'Neue Bezugsperson' um eine neue Bezugsperson zum Kind einzugeben."));
            headline(QString(), QStringLiteral("Eltern - Bezugspersonen"));
            newCaption(QStringLiteral("Neue Bezugsperson"), mayNew);
        } else {
            lblMessage->setText(QStringLiteral(
                "Wählen Sie in der Übersicht eine Essensbuchung zur Bearbeitung aus oder drücken Sie den "
                "Schalter 'Neue Essensbuchung' um eine neue Buchung für das Kind zu erstellen."));
            headline(QString(), QStringLiteral("Essensbuchungen"));
            newCaption(QStringLiteral("Neue Essensbuchung"), kindAllowed(QStringLiteral("gk"), u'n'));
        }
        break;
    case 'e': {
        showpage(2);
        emErzber->beginnedit(Value(n), child);
        const QString relation = emErzber->ds().value(QStringLiteral("bezzukind")).toString().trimmed();
        const Record &a = emErzber->emAdr->ds();
        headline(relation + QStringLiteral(": ") +
                     cwc(a.value(QStringLiteral("vorname")).toString().trimmed(),
                         a.value(QStringLiteral("name")).toString().trimmed()),
                 relation);
        newCaption(QStringLiteral("Neue Bezugsperson"), mayNew);
        cmdDelete->setEnabled(mayDelete);
        break;
    }
    case 'W':
        showpage(9);
        Lmgeschw->setlist(nkindnr, emKind->ds().value(QStringLiteral("gekinr")).toInt(), kindname());
        headline(QString(), QStringLiteral("Geschwisterkinder"));
        newCaption(QStringLiteral("Neues Geschwisterkind"), mayNew);
        cmdDelete->setEnabled(mayDelete);
        break;
    case 'w':
        // The sibling becomes the child shown; the children to step through stay.
        if (initkind(n)) {
            settaskindikator();
            filltreekind(QStringLiteral("~"));
            cactivekey.clear();
            openeditmodul(QStringLiteral("K"));
        }
        return;
    case 'U':
        showpage(8);
        lmGruKi->setlist(nkindnr);
        headline(QString(), QStringLiteral("Gruppenzuordnungen"));
        newCaption(QStringLiteral("Neue Gruppenzuordnung"), mayNew);
        cmdDelete->setEnabled(mayDelete);
        break;
    case 'u':
        showpage(7);
        handdates(Emgruki);
        Emgruki->beginnedit(Value(n), child);
        headline(QString(), QStringLiteral("Gruppenzuordnung"));
        newCaption(QStringLiteral("Neue Gruppenzuordnung"), mayNew);
        cmdDelete->setEnabled(mayDelete);
        break;
    case 'B':
    case 'C':
        showpage(5);
        Embuchungsstatus->setVisible(letter == u'B');
        Embuchungskalender->setVisible(letter == u'C');
        if (m_zeitleiste)
            m_zeitleiste->setVisible(letter == u'B');
        if (letter == u'B') {
            Embuchungsstatus->initbuchungsjahr(cysDivaJahr->getyear(), m_yearmode, nkindnr);
            if (m_zeitleisteshow)
                m_zeitleisteshow(cysDivaJahr->getyear(), m_yearmode, nkindnr);
            headline(QString(), QStringLiteral("Betreuungsstatus"));
        } else {
            Embuchungskalender->initbuchungsjahr(cysDivaJahr->getyear(), m_yearmode, nkindnr, kindname());
            headline(QString(), QStringLiteral("Buchungskalender"));
        }
        newCaption(QStringLiteral("Neue Betreuungsbuchung"), mayNew);
        break;
    case 'b':
        showpage(3);
        handdates(emBuchung);
        emBuchung->beginnedit(Value(n), child);
        headline(QString(), QStringLiteral("Betreuungsbuchung"));
        newCaption(QStringLiteral("Neue Betreuungsbuchung"), mayNew);
        cmdDelete->setEnabled(mayDelete);
        break;
    case 'G':
        // The fee views come with the fee agreements.
        showpage(lmff ? 13 : 12);
        if (lmff)
            Emmffstatus->initbuchungsjahr(cysDivaJahr->getyear(), m_yearmode, nkindnr, kindname());
        else if (m_beitragsstatus)
            m_beitragsstatus(cysDivaJahr->getyear(), m_yearmode, nkindnr);
        headline(QString(), lmff ? QStringLiteral("MFF-Status") : QStringLiteral("Beitragsübersicht"));
        newCaption(QStringLiteral("Neuer Beitragssatz"),
                   m_beitrag.module && kindAllowed(QStringLiteral("bp"), u'n'));
        break;
    case 'g':
        showpage(4);
        lallowededit = kindAllowed(QStringLiteral("bp"), u'e');
        cmdNewOpt->show();
        cmdNewOpt->setEnabled(false);
        headline(QString(), QStringLiteral("Beiträge"));
        if (m_beitrag.module) {
            preparebeitrag(false);
            m_beitrag.module->beginnedit(Value(n), child);
            cmdDelete->setEnabled(kindAllowed(QStringLiteral("bp"), u'd'));
        }
        newCaption(QStringLiteral("Neuer Beitragssatz"),
                   m_beitrag.module && kindAllowed(QStringLiteral("bp"), u'n'));
        break;
    case 'A':
    case 'a':
        showpage(10);
        lmArchiv->setlist(nkindnr, cactivekey.mid(1, 1).toUpper());
        headline(QString(), QStringLiteral("Archiv"));
        newCaption(QStringLiteral("Neu"), false);
        break;
    case 's':
        showpage(11);
        handdates(emEssenbuchung);
        emEssenbuchung->beginnedit(Value(n), child);
        lallowededit = kindAllowed(QStringLiteral("gk"), u'e');
        cmdNewOpt->show();
        cmdNewOpt->setEnabled(allowed(u'e'));
        headline(QString(), QStringLiteral("Essensbuchung"));
        newCaption(QStringLiteral("Neue Essensbuchung"), kindAllowed(QStringLiteral("gk"), u'n'));
        cmdDelete->setEnabled(kindAllowed(QStringLiteral("gk"), u'd'));
        break;
    default:
        break;
    }
}

void frmkind::preparebeitrag(bool followShown)
{
    if (m_beitrag.prepare)
        m_beitrag.prepare(emKind->ds(), lmff, followShown,
                          [this](const QString &head, const QString &section) {
                              headline(head.isNull() ? lblHead->text() : head,
                                       section.isNull() ? lblSection->text() : section);
                          });
}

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
    if (!v || (v->cstatusinfocolorid != u"R" && v->cstatusinfocolorid != u"O")) {
        lblMasernStatus->hide();
        return;
    }
    lblMasernStatus->setText(v->cstatusinfo.section(u'#', 0, 0));
    QPalette pal = lblMasernStatus->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(v->nstatusinfocolor));
    lblMasernStatus->setPalette(pal);
    lblMasernStatus->show();
}

// ---------------------------------------------------------------- the save step

xeditmodul *frmkind::pagemodule(int n) const
{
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

bool frmkind::mayedit(xeditmodul *m) const
{
    return m->allowed(u'e', false) || (m->lnew && m->allowed(u'n', false));
}

// A module that may not write drops what was typed into it instead of refusing the
// step: a reader moves through the record without being held up.
bool frmkind::savepagemodule(xeditmodul *m, const QString &mode)
{
    if (!m->bo()->lactive && !m->lnew)
        return true;
    if (!mayedit(m))
        return m->endedit(QStringLiteral("UNDO"));
    return m->endedit(mode);
}

bool frmkind::savechanges(bool refresh, bool prompt)
{
    const Busy busy(m_busy);
    const QString mode = prompt ? QStringLiteral("PROMPT") : QStringLiteral("NOPROMPT");
    const int p = activepage();
    bool result = true;
    if (leditaction) {
        refreshactivecontrol();
        Record &k = emKind->ds();
        const QString bem = edit->value().toString().trimmed();
        const QString geb = editgeb->value().toString().trimmed();
        k.set(QStringLiteral("bemerkung"), Value(bem));
        k.set(QStringLiteral("gebnotiz"), Value(geb));
        const Record &read = emKind->bo()->dso;
        if (p == 1 || bem != read.value(QStringLiteral("bemerkung")).toString().trimmed() ||
            geb != read.value(QStringLiteral("gebnotiz")).toString().trimmed()) {
            result = savepagemodule(emKind, mode);
            if (result && emKind->cendaction == u"S")
                initkind(nkindnr);
            else if (result)
                pullremarks();
        }
        if (xeditmodul *m = pagemodule(p)) {
            result = savepagemodule(m, mode);
        } else if (p == 5) {
            // The calendar's marks are those of the child shown only.
            if (Embuchungskalender->nkindnr == nkindnr && lallowededit)
                result = Embuchungskalender->savekalender(mode);
        }
        if (result) {
            if (refresh)
                filltreekind();
            leditaction = false;
            lnew = false;
        }
    } else {
        if (xeditmodul *m = pagemodule(p); m && m->lnew)
            m->endedit(QStringLiteral("UNDO"));
        lnew = false;
        if (refresh)
            filltreekind();
    }
    if (!lnew)
        setdeletebutton();
    // Saved, there is nothing left to save; refused, the change is still there.
    cmdSave->setEnabled(lallowededit && leditaction);
    return result;
}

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

void frmkind::aftereditaction()
{
    if (lallowededit)
        cmdSave->setEnabled(true);
}

// ---------------------------------------------------------------- new and removed entries

void frmkind::settemplatehooks()
{
    emBuchung->sethook(xeditmodul::Hook::AfterNewDataset, [this](xeditmodul &m) {
        bobelegung t;
        if (nbuchungnr <= 0 || !t.read(Value(nbuchungnr), true))
            return true;
        Record &r = m.ds();
        for (const char *f : {"behindert", "fbezirk", "migration", "schulkind", "zeiten", "gewkat",
                              "mittagvpfl", "schule", "bez", "mbnr", "plsplitt", "vorschule"})
            r.set(QString::fromLatin1(f), t.ds.value(QString::fromLatin1(f)));
        if (t.ds.value(QStringLiteral("gemnr")).toInt() > 0)
            r.set(QStringLiteral("gemnr"), t.ds.value(QStringLiteral("gemnr")));
        const QDate end = t.ds.value(QStringLiteral("belbis")).toDate();
        if (end.isValid()) {
            const QDate start = end.addDays(1);
            r.set(QStringLiteral("belvon"), Value(start));
            if (t.ds.value(QStringLiteral("krippenk")).toBool() && start.month() < 9)
                r.set(QStringLiteral("krippenk"), Value(true));
        }
        return true;
    });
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
            if (m_busy)
                return true;
            const Record &r = m.ds();
            const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
            const qint64 shown = r.value(agreement ? QStringLiteral("bgnr") : QStringLiteral("bvnr")).toInt();
            if (activepage() == 4 && shown > 0 && cactivemodul == u'g')
                cactivekey = QStringLiteral("g") + QString::number(shown);
            filltreekind();
            leditaction = false;
            lnew = false;
            setdeletebutton();
            cmdSave->setEnabled(false);
            return true;
        });
}

void frmkind::newentry(const QString &cmode)
{
    (void)cmode; // the fee agreements' modes come with the fee agreements
    if (!allowed(u'n', true))
        return;
    if (!savechanges())
        return;
    lnew = false;
    const int p = activepage();
    const QChar m = cactivemodul;
    const Value child(nkindnr);
    const auto shown = [](xeditmodul *module, const char *key) -> qint64 {
        return module->lnew || !module->bo()->lactive ? 0
                                                      : module->ds().value(QString::fromLatin1(key)).toInt();
    };
    if (p == 1 || m == u'W') {
        if (!MsgNoYes(QStringLiteral("Wollen Sie zu dem angezeigten Kind ein Geschwisterkind anlegen?\n\n"
                                     "Bitte beachten Sie, dass viele Angaben von dem angezeigten Kind\n"
                                     "übernommen werden und ggf. beim neuen Kind geändert werden müssen.")))
            return;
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
        emErzber->cclipboard = u'_' + items.join(u'|');
        showpage(2);
        emErzber->beginnedit(Value(QStringLiteral("~NEW~")), child);
        headline(QString(), QStringLiteral("Neue Bezugsperson"));
        if (auto *w = page(2)->findChild<QWidget *>(QStringLiteral("cboBezugzukind")))
            w->setFocus();
    } else if (p == 3 || m == u'B' || m == u'C') {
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
        preparebeitrag(p == 4 && m_beitrag.module->bo()->lactive);
        m_beitrag.module->beginnedit(Value(QStringLiteral("~NEW~")), child);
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
    if (xeditmodul *em = pagemodule(activepage()); em && em->lnew) {
        lnew = true;
        cmdDelete->setText(QStringLiteral("Abbrechen"));
        cmdDelete->setEnabled(true);
    }
    togglebemerkung();
}

void frmkind::newmenu()
{
    // The fee agreements' entries come with the fee agreements; in section s it offers none.
}

void frmkind::deleteentry()
{
    if (!allowed(u'd', true))
        return;
    const QString mode = lnew ? QStringLiteral("UNDO") : QStringLiteral("DELETE");
    xeditmodul *m = pagemodule(activepage());
    // The group-assignment list removes the rows marked in it, after its own question.
    const bool done = activepage() == 8 ? lmGruKi->delete_() : m && m->endedit(mode);
    if (!done) {
        if (!lnew)
            setdeletebutton();
        return;
    }
    lnew = false;
    leditaction = false;
    filltreekind();
    openeditmodul(getkeyofnavbereich());
    setdeletebutton();
}

} // namespace kita
