/*
 * Drives the child's edit form: it builds the pages, brings a loaded record into the controls, and
 * checks and completes the record before it is stored. afterinitdataset does the filling,
 * beforesavedataset the checks, and writedataset keeps the earlier state so that aftersavedataset
 * can register the change for the portal. ds() is the record being edited and bo()->dso the one it
 * is compared with. The portal and DORAZEDE actions run through hooks and end in a message when
 * those are not set up.
 */
#include "children/forms/kindmodule.h"

#include "children/childrules.h"
#include "children/childsave.h"
#include "children/childsearch.h"
#include "children/forms/addressforms.h"
#include "children/forms/intakeforms.h"
#include "children/forms/masterdata.h"
#include "children/forms/pickuppersonform.h"
#include "children/forms/vaccinationmodule.h"
#include "children/hooks.h"
#include "children/pickupperson.h"
#include "data/mandef.h"
#include "data/pdef.h"
#include "kitayear/engineoptions.h"
#include "ui/forms/combos.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectors.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/notavailable.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/portalkind.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

namespace kita {

namespace {

const QString kNew = QStringLiteral("~NEW~");

// A missing date and an age below one both give an empty text, so the label beside the date stays
// blank; an age of 3 gives "(3)".
QString agetext(const QDate &birth)
{
    const int years = birth.isValid() ? getAlter(birth, appContext().today()) : 0;
    return years >= 1 ? QStringLiteral("(%1)").arg(years) : QString();
}

qint64 shownnumber(const xuniversalcombobox *box)
{
    return box->value().toString().trimmed().toLongLong();
}

} // namespace

// ---------------------------------------------------------------- child

emkind::emkind() : xeditmodul(std::make_unique<bokind>())
{
    lallcontrolsinmodul = true;
    cdefaultinputvaluekey = QStringLiteral("emKind");
    lmittag = engineopt::einrart() == u"M";
}

void emkind::build(xeditmodulframe *frame)
{
    FormBuilder b(frame, QStringLiteral("kind"));
    b.page(QStringLiteral("Kind"), QStringLiteral("PageKind"));
    buildkind(b, frame);
    b.page(QStringLiteral("Details"), QStringLiteral("pageDetails"));
    builddetails(b, frame);
    b.page(QStringLiteral("Impfung"), QStringLiteral("PageImpfung"));
    emImpfung = &b.add(new emimpfung(frame, QStringLiteral("K")));
    b.endPages();
}

// Climbs from the status box to the nearest form and tells it of an edit, for changes that a
// sub-editor wrote straight into the record. Without a form above it nothing happens.
void emkind::markedited()
{
    for (QWidget *w = cboStatus; w; w = w->parentWidget())
        if (auto *f = qobject_cast<xform *>(w)) {
            f->editaction();
            return;
        }
}

// When data is missing the result is that of MsgInfo, and beforesavedataset stops on false.
// cportal has to be current, which afterinitdataset sees to.
bool emkind::validatekinddaten()
{
    const QString m = missingKindData(ds(), lmittag, cportal);
    return m.isEmpty() || MsgInfo(m);
}

// Reads the date boxes, not the record, and so runs last in afterinitdataset.
void emkind::showages()
{
    for (const auto &[date, age] : std::as_const(ages))
        age->setText(agetext(date->value().toDate()));
}

// Structured persons are shown as formatted text in a locked box. The read-only state doubles as
// the flag by which editabholer and beforesavedataset decide whether the box's text may go back
// into the record; unlocking it would let the formatted text replace the structured value.
void emkind::toggleabholer()
{
    const QString value = ds().value(QStringLiteral("abholer")).toString();
    const bool structured = isStructuredAbholer(value);
    txtAbholer->Text->setValue(Value(formatAbholer(value)));
    txtAbholer->Text->oldvalue = txtAbholer->Text->value();
    txtAbholer->Text->setReadOnly(structured);
    txtAbholer->cmdPick->setEnabled(!structured);
}

void emkind::editabholer()
{
    // What was typed into the box is the note the editor starts from.
    if (!txtAbholer->Text->isReadOnly())
        ds().set(QStringLiteral("abholer"), Value::memo(abholerNotiz(txtAbholer->Text->toPlainText())));
    if (!(new sdemAbholer(&ds()))->edit())
        return;
    toggleabholer();
    markedited();
}

void emkind::countgeschwister()
{
    int named = 0;
    for (const char *f : {"geschw1vn", "geschw2vn", "geschw3vn"})
        named += ds().value(QString::fromLatin1(f)).toString().trimmed().isEmpty() ? 0 : 1;
    // Raises and does not lower: with two names a count of 1 becomes 2, while a count of 4 stays,
    // as there are name fields for three siblings only.
    if (ds().value(QStringLiteral("anzgeschw")).toInt() < named)
        ds().set(QStringLiteral("anzgeschw"), Value(qint64(named)));
}

// number is the way back from the opened form: it is cleared first, read after doform and cleared
// again so that no old result stays in it. With 12 chosen, a 15 found there refills the list,
// selects 15 and reports a user change; 0 or 12 keeps 12 without reporting one.
void emkind::editlookup(xuniversalcombobox *box, const QString &form, qint64 &number, bool onlyNew)
{
    const qint64 before = shownnumber(box);
    number = 0;
    formsRegistry().doform(form, {before > 0 ? Value(before) : Value(kNew)});
    const qint64 back = number;
    number = 0;
    const bool other = back > 0 && back != before;
    // The municipalities are read again only for another one; doctors every time.
    if (onlyNew && !other)
        return;
    box->fill(QString());
    box->setValue(Value(QString::number(other ? back : before)));
    if (other)
        box->userChanged();
}

void emkind::copyadresse()
{
    const Record &r = ds();
    const auto v = [&r](const char *field) { return r.value(QString::fromLatin1(field)); };
    QApplication::clipboard()->setText(formatName(QString(), v("vorname"), v("name")) + u'\n' +
                                       v("strasse").toString().trimmed() + u'\n' +
                                       FormatOrt(v("lkz"), v("plz"), v("wohnort")));
    setStatusBarText(QStringLiteral("Adresse in Zwischenablage übernommen"));
}

void emkind::toggleaufnahmestatus(const QString &status)
{
    const QString s = status.trimmed();
    // "-" and the single digits 1 to 9 count as waiting; "0", "12" and an empty status do not.
    const bool waiting = s == u"-" || (s.size() == 1 && s.at(0) >= u'1' && s.at(0) <= u'9');
    const bool wish = opt::erweiterteanmeldung() && waiting;
    // The label is found by name: "cboAufnStatus" gives "lblAufnStatus", the first three letters
    // being swapped. It has to be a direct child of the same parent, or it stays visible when the
    // control is hidden.
    const auto showRow = [](QWidget *w, bool on) {
        w->setVisible(on);
        if (QWidget *p = w->parentWidget())
            for (auto *l : p->findChildren<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3),
                                                     Qt::FindDirectChildrenOnly))
                l->setVisible(on);
    };
    for (QWidget *w : std::as_const(wishRows))
        showRow(w, wish);
    // The sub-status is exchanged with DivaPlaner for admitted children, with KIVAN always.
    const PortalKind v = portalKindOf(portalVerfahren());
    // The wish rows come first: while they are shown the sub-status is hidden, with KIVAN too.
    const bool sub = !wish && ((v == PortalKind::DivaPlaner && s == u"+") || v == PortalKind::Kivan);
    showRow(cboAufnStatus, sub);
    // With the wish facilities shown the features and the note take less room.
    const int line = txtMerkmale->fontMetrics().height();
    txtMerkmale->setFixedHeight(line * (wish ? 2 : 4) + 10);
    edtWlNotiz->setFixedHeight(line * (wish || sub ? 2 : 4) + 10);
    // The marks only colour the fields; the save checks what is really required.
    for (const auto &[name, on] :
         {std::pair{"cboGeschlecht", !lmittag}, std::pair{"txtGebDatum", !lmittag},
          std::pair{"txtAnmDat", s == u"+" && !lmittag}, std::pair{"txtAufnDat", s == u"+"},
          std::pair{"txtAustrDat", portalKindOf(cportal) == PortalKind::LittleBird ||
                                       portalKindOf(cportal) == PortalKind::Kivan}}) {
        for (QWidget *w = cboStatus; w; w = w->parentWidget())
            if (auto *frame = qobject_cast<xeditmodulframe *>(w)) {
                if (auto *c = inputControlOf(frame->findChild<QWidget *>(QString::fromLatin1(name)))) {
                    // Set for false as well, so that a mark goes when the status changes, for
                    // instance from "+" to "-" on the admission date.
                    c->must(on);
                    c->setbackcolor();
                }
                break;
            }
    }
    toggledorazedestatus();
}

void emkind::showcoronastatus()
{
    const QString codes = ds().value(QStringLiteral("ebe2020")).toString();
    const bool may = coronaEditable();
    // The 2020 span counts for stored children alone, the 2021 span for new ones as well.
    const bool shown = (!lnew && kind().isineinrichtung(QDate(2020, 4, 1), QDate(2020, 6, 30))) ||
                       kind().isineinrichtung(QDate(2021, 1, 1), QDate(2021, 5, 31));
    ctCorona->setVisible(shown);
    // Box and month share the index, so chkCorona has to be filled in the order of coronaMonths().
    for (int i = 0; i < chkCorona.size(); ++i) {
        const CoronaMonth &m = coronaMonths().at(i);
        chkCorona[i]->setChecked(codes.contains(m.code));
        const bool there = kind().isineinrichtung(m.from, m.to);
        // A 2021 month already ticked stays open although the child was not there, so that the
        // tick can be taken out; a 2020 month in that case is locked. Without coronaEditable() no
        // box can be changed.
        chkCorona[i]->setEnabled(may && (there || (m.from.year() == 2021 && codes.contains(m.code))));
    }
}

void emkind::toggledorazedestatus()
{
    cmdDorazede->setToolTip(kind().getdorazedestatusinfo());
    const PortalKind v = portalKindOf(portalVerfahren());
    cmdPortal->setVisible(v == PortalKind::Kivan || v == PortalKind::DivaPlaner ||
                          v == PortalKind::LittleBird);
    cmdPortal->setToolTip(QStringLiteral("Datenabgleich mit ") + portalVerfahren());
}

void emkind::portalclick()
{
    if (!childrenHooks().portalExchange)
        return (void)MsgInfo(
            QStringLiteral("Der Datenabgleich mit ") + portalVerfahren() +
            QStringLiteral(" steht erst zur Verfügung, wenn die Portalanbindung eingerichtet ist."));
    childrenHooks().portalExchange(QStringLiteral("synckind"), ds().value(QStringLiteral("kindnr")).toInt());
}

bool emkind::dorazedemenu()
{
    const ChildrenHooks &h = childrenHooks();
    if (!h.dorazedeActive || !h.dorazede || !h.dorazedeActive())
        return MsgInfo(
            QStringLiteral("Der Datenabgleich mit DORAZEDE steht erst zur Verfügung, wenn die Anbindung an "
                           "DORAZEDE eingerichtet ist."));
    if (!endedit())
        return false;
    // An empty guid means no link yet and decides between the two menus: export and exemption, or
    // update and removal.
    const QString guid = ds().value(QStringLiteral("klguid")).toString().trimmed();
    const bool protectedMark = ds().value(QStringLiteral("klstatus")).toString().trimmed() == u"P";
    QList<MenuEntry> entries;
    QStringList actions;
    const auto add = [&](const QString &caption, const QString &action) {
        entries << MenuEntry{caption};
        actions << action;
    };
    if (guid.isEmpty()) {
        add(QStringLiteral("Daten des Kindes nach DORAZEDE übertragen"), QStringLiteral("KLEXPORT"));
        if (protectedMark)
            add(QStringLiteral("Kind in Abgleich mit DORAZEDE einschließen"), QStringLiteral("KLUNPROTECT"));
        else
            add(QStringLiteral("Kind von Abgleich mit DORAZEDE ausnehmen"), QStringLiteral("KLPROTECT"));
    } else {
        add(QStringLiteral("Daten des Kindes in DORAZEDE aktualisieren"), QStringLiteral("KLUPDATE"));
        if (protectedMark)
            add(QStringLiteral("Kind in DORAZEDE belassen"), QStringLiteral("KLUNPROTECT"));
        else
            add(QStringLiteral("Verbindung des Kindes zu DORAZEDE entfernen"), QStringLiteral("KLDELETE"));
    }
    entries << MenuEntry{QString(), true, true};
    // Keeps the two lists in step: for an unlinked, unprotected child index 0 is KLEXPORT, 1
    // KLPROTECT, 2 this blank and 3 KLINFO. Leaving it out would shift KLINFO onto 2.
    actions << QString();
    add(QStringLiteral("Info zu Verknüpfung in DORAZEDE anzeigen"), QStringLiteral("KLINFO"));
    const int chosen = prompter().chooseMenu(entries);
    // An index outside the list gives an empty action, which matches no branch below; the function
    // still returns true.
    const QString action = chosen >= 0 && chosen < actions.size() ? actions.at(chosen) : QString();
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    // Stays set for the whole action and is reset at the end, so a return added between the two
    // would leave it on.
    lreread = true;
    if (action == u"KLEXPORT" || action == u"KLUPDATE") {
        if (h.dorazede(action == u"KLEXPORT" ? QStringLiteral("addkind") : QStringLiteral("updatekind"),
                       kindnr, guid))
            beginnedit(Value(kindnr));
    } else if (action == u"KLPROTECT" || action == u"KLUNPROTECT") {
        ds().set(QStringLiteral("klstatus"), Value(action == u"KLPROTECT" ? QStringLiteral("P") : QString()));
        toggledorazedestatus();
    } else if (action == u"KLDELETE") {
        // The hook runs only after the confirmation, and the child is loaded again only if the
        // hook succeeds.
        if (MsgConfirmCheck(
                QStringLiteral("Sind Sie sicher, dass Sie die Verbindung dieses Kindes zu DORAZEDE entfernen "
                               "wollen?"),
                QStringLiteral("Verbindung zu DORAZEDE entfernen")) &&
            h.dorazede(QStringLiteral("removekind"), kindnr, guid)) {
            MsgInfo(QStringLiteral(
                "Bitte beachten Sie, dass das Kind über die Schnittstelle nicht aus DORAZEDE gelöscht "
                "wird.\n\nWenn Sie das Kind mit allen zugehörigen Daten in DORAZEDE entfernen wollen, "
                "müssen Sie die Entfernen-Funktion in DORAZEDE nutzen."));
            beginnedit(Value(kindnr));
        }
    } else if (action == u"KLINFO") {
        MsgInfo(kind().getdorazedestatusinfo());
    }
    lreread = false;
    return true;
}

// The copy is made before the base class writes, as aftersavedataset needs the earlier values; for
// a new child the record from createdsobject() takes their place.
bool emkind::writedataset()
{
    m_before = lnew ? bo()->createdsobject() : bo()->dso;
    return xeditmodul::writedataset();
}

bool emkind::aftersavedataset()
{
    portalRegister(QStringLiteral("kind"), ds().value(QStringLiteral("kindnr")).toInt(), ds(), m_before);
    // The stored values are the ones the next change is measured against.
    emImpfung->setimpfdaten(ds());
    return xeditmodul::aftersavedataset();
}

bool emkind::afterinitdataset()
{
    const QString nt = ds().value(QStringLiteral("namenstag")).toString().trimmed();
    // Four characters get their dots, "2412" becoming "24.12."; other lengths are shown as they
    // are.
    txtNamenstag->setValue(Value(nt.size() == 4 ? nt.left(2) + u'.' + nt.mid(2) + u'.' : nt));
    txtNamenstag->oldvalue = txtNamenstag->value();
    // Set ahead of toggleaufnahmestatus, which uses it for the mark on the leaving date.
    cportal = portalVerfahren();
    toggleabholer();
    toggleaufnahmestatus(ds().value(QStringLiteral("status")).toString());
    showcoronastatus();
    emImpfung->setimpfdaten(ds());
    const bool ok = xeditmodul::afterinitdataset();
    showages();
    return ok;
}

bool emkind::afternewdataset()
{
    // Municipalities, doctors and the other lookups added since the form was built
    // are offered to the new child.
    for (xuniversalcombobox *box : std::as_const(lookups))
        box->fill(QString());
    if (auto *name = cboStatus->window()->findChild<QWidget *>(QStringLiteral("txtName")))
        name->setFocus();
    return xeditmodul::afternewdataset();
}

// A failed check returns false before the base class is asked, which comes last so that it gets
// the completed record. Values set up to then, such as fname, stay in ds().
bool emkind::beforesavedataset()
{
    if (!validatekinddaten())
        return false;
    Record &r = ds();
    const QString name = r.value(QStringLiteral("name")).toString().trimmed();
    const QString vorname = r.value(QStringLiteral("vorname")).toString().trimmed();
    const QDate geb = r.value(QStringLiteral("gebdatum")).toDate();
    // Asked for a new child with both names and a valid birth date; for a stored child the search
    // could find that child itself.
    if (lnew && !name.isEmpty() && !vorname.isEmpty() && geb.isValid()) {
        // Children that cannot be read (told) may hold this one already: it is not saved.
        const std::optional<bool> named = childNamedBorn(name, vorname, geb);
        if (!named)
            return false;
        if (*named && !MsgYesNo(QStringLiteral(
                          "Ein Kind mit diesem Namen und dem angegebenen Geburtsdatum ist bereits angelegt.\n"
                          "Wollen Sie das neue Kind trotzdem speichern?")))
            return false;
    }
    // Built anew at each save, so it follows a changed name; the tree shows this field behind
    // "Kind: ".
    r.set(QStringLiteral("fname"), Value(cwc(name, vorname).toUpper()));
    countgeschwister();
    if (!emImpfung->getimpfdaten(ds()))
        return false;
    if (!lnew) {
        const bokind &k = kind();
        // The results of the address comparison and the leaving checks decide the save.
        if (!kind().adressabgleich())
            return false;
        if (r.value(QStringLiteral("plz")).toString().trimmed() !=
            k.dso.value(QStringLiteral("plz")).toString().trimmed())
            MsgInfo(QStringLiteral(
                "Sie haben die Postleitzahl bei dem Kind geändert!\n\nWenn sich damit auch die für das "
                "Kind zuständige\nZuschussgemeinde geändert hat, müssen Sie eine\nneue "
                "Betreuungsbuchung anlegen und dort die neue\nZuschussgemeinde angeben."));
        // Checked when a leaving date is entered or changed: an unchanged 31 July 2024 or a date
        // taken out skips validateaustritt().
        const QDate austr = r.value(QStringLiteral("austrdat")).toDate();
        if (austr.isValid() && austr != k.dso.value(QStringLiteral("austrdat")).toDate() &&
            !kind().validateaustritt())
            return false;
        // Concerns the step to "+" from another status except "A": "3" to "+" asks
        // isinweiterereinrichtung() if the option is on, "A" to "+" does not.
        const QString was = k.dso.value(QStringLiteral("status")).toString().trimmed();
        if (r.value(QStringLiteral("status")).toString().trimmed() == u"+" && was != u"+" && was != u"A" &&
            opt::wlabgleichbeiaufnahme() && !kind().isinweiterereinrichtung())
            return false;
    }
    // Disabled boxes count as well, so a locked month that is ticked is handed to coronaCodes like
    // the others.
    QString ticked;
    for (int i = 0; i < chkCorona.size(); ++i)
        if (chkCorona[i]->isChecked())
            ticked += coronaMonths().at(i).code;
    r.set(QStringLiteral("ebe2020"),
          Value(coronaCodes(kind(), ticked, kind().dso.value(QStringLiteral("ebe2020")).toString())));
    // A note typed into the box is stored; structured persons come from their editor.
    if (!txtAbholer->Text->isReadOnly())
        r.set(QStringLiteral("abholer"), Value::memo(abholerNotiz(txtAbholer->Text->toPlainText())));
    return xeditmodul::beforesavedataset();
}

} // namespace kita
