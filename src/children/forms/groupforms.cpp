// The groups of a facility: the search list and the edit form with the care
// times, the type (whose change the children's assignments follow in the same
// transaction), the deactivation, the list of leaders and carers, each edited in
// the leadership form, and the group's link to the parent app DORAZEDE.

#include "children/childsave.h"
#include "children/forms/addressforms.h"
#include "children/forms/childmodules.h"
#include "children/forms/stafffunction.h"
#include "children/hooks.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/session.h"
#include "ui/editmodul.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/identity.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>

namespace kita {

namespace {

// A form of another part of the program, with the group; one that this version
// lacks says so.
void openGroupForm(const QString &name, const Value &grunr)
{
    // A factory that is not set is treated like a form it does not contain, and has to be tested
    // first because it is dereferenced next.
    if (!formsRegistry().factory() || !formsRegistry().factory()->contains(name)) {
        showNotAvailable(name);
        return;
    }
    formsRegistry().doform(name, {grunr});
}

// The staff members leading or caring for the group, in their order; the last,
// hidden column is the order number the mover buttons rewrite.
const QString kLeitungDef = QStringLiteral(
    "grultg#gl|gl.idnr;N#%d\\grultg gl JOIN %d\\adressen a ON a.adrnr = gl.adrnr JOIN %d\\mitarb m ON "
    "m.adrnr = gl.adrnr#gl.grunr = ??#gl.lfdnr"
    "|Funktion#120#gl.funktion|Name#150#a.fname|Wohnort#100#a.wohnort|Von#75#gl.glvon|Bis#75#gl.glbis"
    "|Eintritt#75#m.eintrdatum|Austritt#75#m.austrdat|Nr#0#gl.lfdnr|");

// Called for the leadership form and again for the list in the group form, so each works on a
// record object of its own. The foreign key names tie a leadership to its group through grunr.
std::unique_ptr<xbo> leitungBo()
{
    std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("gl"));
    bo->cname = QStringLiteral("Gruppenleitung");
    bo->cautokeymode = QStringLiteral("Md");
    bo->cforeignkeyfield = QStringLiteral("grunr");
    bo->cforeigndsid = QStringLiteral("gr");
    bo->lbufferoriginal = true;
    bo->llogdatachange = true;
    return bo;
}

// One staff member as leader or carer of a group for a period.
class demgrultg : public xemform
{
public:
    // The function and the two dates are bound to fields of the record. The staff choice is not:
    // one hook fills it after loading and another writes it back before saving.
    demgrultg() : xemform(leitungBo())
    {
        ccaption = QStringLiteral("Gruppenleitung / Betreuung");
        cname = QStringLiteral("demgrultg");
        cmoduleid = QStringLiteral("gr");
        cmoduleperm = QStringLiteral("v");
        cmdNew->hide();
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("grultg"));
        b.header(QStringLiteral("Gruppenleitung / Betreuung"));
        cboFunktion =
            &b.field(QStringLiteral("Funktion"), new xvarcombobox(QStringLiteral("cboFunktion"), frame,
                                                                  QStringLiteral("gruppenfunktion")));
        cboFunktion->m_cdsid = QStringLiteral("gl");
        cboFunktion->cdsfield = QStringLiteral("funktion");
        // Editable, so that a function missing from the choices can be typed in.
        cboFunktion->setEditable(true);
        cboMA =
            &b.field(QStringLiteral("Mitarbeiter/in"), new cbomitarbeiter(QStringLiteral("cboMA"), frame));
        auto &von = b.date(QStringLiteral("txtVon"), QStringLiteral("von"), QStringLiteral("glvon"));
        auto &bis = b.date(QStringLiteral("txtBis"), QStringLiteral("bis"), QStringLiteral("glbis"));
        txtVon = &von;
        txtBis = &bis;
        // A new start date changes the period, so it is passed on to the staff choice at once.
        von.check([this](InputControl &) {
            refill();
            return true;
        });
        // Refuses an end before the start, such as 31 July after a start on 1 August of the same
        // year. The same day for both is allowed, and an open start or end is not compared. A
        // refused end returns before refill, so the staff choice keeps its previous period.
        bis.check([this](InputControl &c) {
            const QDate d = c.value().toDate();
            const QDate from = txtVon->value().toDate();
            if (d.isValid() && from.isValid() && d < from) {
                MsgInfo(QStringLiteral("Das Ende des Zeitraums kann nicht vor dem Beginn liegen!"));
                return false;
            }
            refill();
            return true;
        });
        // Qt emits activated on a choice by the user, not on a change by code, so filling the box
        // after loading does not start an edit.
        connect(cboMA, &QComboBox::activated, this, [this] { editaction(); });
        b.stretch();
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            // The period goes in together with the person, so the choice matches the dates of the
            // loaded record from the start.
            cboMA->setvalue(m.ds().value(QStringLiteral("adrnr")).toInt(),
                            m.ds().value(QStringLiteral("glvon")).toDate(),
                            m.ds().value(QStringLiteral("glbis")).toDate());
            if (m.lnew)
                detail::focusnew(cboFunktion);
            return true;
        });
        // The chosen person reaches the record here. No choice shows as a number of 0 or less; the
        // save is then refused before the record is touched, and the focus goes to the box.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
            const qint64 adrnr = cboMA->getvalue();
            if (adrnr <= 0) {
                MsgInfo(QStringLiteral("Sie haben keine Mitarbeiterin/keinen Mitarbeiter ausgewählt!"));
                cboMA->setFocus();
                return false;
            }
            m.ds().set(QStringLiteral("adrnr"), Value(adrnr));
            return true;
        });
    }

private:
    // Called from the checks of both dates, so the staff choice works with the period as it now
    // stands in the boxes.
    void refill() { cboMA->setzeitraum(txtVon->value().toDate(), txtBis->value().toDate()); }

    // The controls are created in the constructor with the frame as parent; these pointers do not
    // own them.
    xvarcombobox *cboFunktion = nullptr;
    cbomitarbeiter *cboMA = nullptr;
    xdatetextbox *txtVon = nullptr;
    xdatetextbox *txtBis = nullptr;
};

// QString::number writes a decimal point whatever the locale, hence the replacement: 7.5 becomes
// "7,50".
QString hoursText(double hours)
{
    return QString::number(hours, 'f', 2).replace(u'.', u',');
}

// The group's record: a changed type is carried into every assignment of the group,
// written together with the group.
class emgruppe : public xeditmodul
{
public:
    emgruppe() : xeditmodul(makeBo()) {}

    // Static because it supplies the argument of the base constructor, at a time when there is no
    // emgruppe object yet.
    static std::unique_ptr<xbo> makeBo()
    {
        std::unique_ptr<xbo> bo = BoFactory::catalogueBo(QStringLiteral("gr"));
        bo->cname = QStringLiteral("Gruppe");
        bo->cautokeymode = QStringLiteral("Md");
        bo->lbufferoriginal = true;
        bo->llogdatachange = true;
        return bo;
    }

protected:
    bool beforesavedataset() override
    {
        // Two groups of one name cannot be told apart in any list or choice.
        const QString name = ds().value(QStringLiteral("bez")).toString().trimmed();
        QueryResult others;
        // An empty name is not compared, so no rows are read for it. The condition on grunr leaves
        // out the group itself; otherwise saving it under its unchanged name would be refused.
        const ReadOutcome read =
            name.isEmpty()
                ? ReadOutcome::None
                : readChildRows(QStringLiteral("gr"), QStringLiteral("%d\\gruppe g"), QStringLiteral("g.bez"),
                                QStringLiteral("g.grunr <> ?"),
                                {Value(ds().value(QStringLiteral("grunr")).toInt())}, QString(), others);
        // Groups that cannot be read (told) may hold the name already: the group is not saved.
        if (read == ReadOutcome::Failed)
            return false;
        // Both names are trimmed and compared without regard to case, umlauts included, so "BÄREN
        // " collides with "Bären".
        if (read == ReadOutcome::Rows)
            for (const auto &row : std::as_const(others.rows))
                if (row.at(0).toString().trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    return MsgInfo(QStringLiteral("Es gibt bereits eine Gruppe mit dem Namen '") + name +
                                   QStringLiteral("'.\nBitte geben Sie der Gruppe einen anderen Namen."));
        // The base class has its turn only after the name has passed.
        return xeditmodul::beforesavedataset();
    }

    // The assignments are updated first, then the group is written, both inside one transaction.
    // The record must already hold the new type at this point; the form's hook puts it there
    // before the save.
    bool writedataset() override
    {
        // The group and its assignments: the server's while the program works on one.
        Connection *pc = tableConnection(QStringLiteral("gruppe"));
        // Without a connection for the table there is nothing to open a transaction on, and the
        // base class writes the group alone.
        if (!pc)
            return xeditmodul::writedataset();
        Connection &c = *pc;
        Transaction tx(c, Connection::TransactionMode::Immediate);
        // If the transaction did not start, nothing is written, since the two changes could not be
        // kept together.
        if (!tx.isActive())
            return false;
        const qint64 grunr = ds().value(QStringLiteral("grunr")).toInt();
        const QString typ = ds().value(QStringLiteral("typ")).toString().trimmed();
        // The type as stored, read inside the transaction that writes both; on the server
        // only the client's rows (group numbers repeat between clients there).
        Params read{Value(grunr)};
        // The filter text and the parameter list are handled together, so that placeholders and
        // values stay in step. The group number goes into the list first because its placeholder
        // stands first in the statement.
        const QString ownGroup = serverClientFilter(QStringLiteral("gruppe"), read);
        // A group without a number has no stored row, so the query is skipped and the stored type
        // is empty.
        const QString stored = grunr > 0 ? c.selectValue(QStringLiteral("SELECT typ FROM ") +
                                                             tableRef(QStringLiteral("gruppe")) +
                                                             QStringLiteral(" WHERE grunr = ?") + ownGroup,
                                                         read)
                                               .toString()
                                               .trimmed()
                                         : QString();
        // Type before number, in the order of the placeholders in the UPDATE below; whatever the
        // client filter needs comes after them.
        Params write{Value(typ), Value(grunr)};
        const QString ownRows = serverClientFilter(QStringLiteral("gruki"), write);
        // A new group has no assignments to follow, and an unchanged type needs no update. If the
        // stored type is "1" and the record now says "A", all assignments of the group get "A".
        if (!lnew && grunr > 0 && stored != typ &&
            !c.exec(QStringLiteral("UPDATE ") + tableRef(QStringLiteral("gruki")) +
                        QStringLiteral(" SET typ = ? WHERE grunr = ?") + ownRows,
                    write))
            return false;
        // The commit is reached only if the base class has written the group. Every return of
        // false since the transaction began leaves it uncommitted, the update of the assignments
        // included.
        return xeditmodul::writedataset() && tx.commit();
    }
};

// The form around emgruppe. Care times and type are not bound to a control: the hooks set in the
// constructor move them from the record to the widgets after loading and back before saving. The
// archive flag is changed in the record by toggleActive.
class demgruppe : public xemform
{
public:
    demgruppe() : xemform(std::make_unique<emgruppe>())
    {
        ccaption = QStringLiteral("Gruppe");
        cname = QStringLiteral("demgruppe");
        cmoduleid = QStringLiteral("gr");
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("gr");
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("gruppe"));
        b.header(QStringLiteral("Gruppe"));
        auto &bez = b.text(QStringLiteral("txtBez"), QStringLiteral("Gruppenname"), QStringLiteral("bez"));
        bez.setMaxLength(60);
        b.header(QStringLiteral("Betreuungszeiten der Gruppe"));
        emWT = &b.add(new emweektimes(frame, false));
        lblGesamt = &b.add(new QLabel(frame));
        lblGesamt->setObjectName(QStringLiteral("lblGesamt"));
        lblProTag = &b.add(new QLabel(frame));
        lblProTag->setObjectName(QStringLiteral("lblProTag"));
        // Turns the minutes of the week into both totals: 2250 minutes give 2250 / 60 = "37,50"
        // hours in all and 2250 / 300 = "7,50" per day.
        emWT->aftercalc = [this](int minutes) {
            lblGesamt->setText(QStringLiteral("Gesamtstunden: ") + hoursText(minutes / 60.0));
            // Five days of 60 minutes, also when Saturday is shown.
            lblProTag->setText(QStringLiteral("Stunden pro Tag: ") + hoursText(minutes / 300.0));
        };
        // The times are not bound to the record, so a change has to start the edit explicitly.
        emWT->onchanged = [this] { editaction(); };
        // Not bound: the type is set from it when the group is saved.
        chkAktionsgruppe = &b.add(new QCheckBox(QStringLiteral("Aktionsgruppe"), frame));
        chkAktionsgruppe->setObjectName(QStringLiteral("chkAktionsgruppe"));
        chkAktionsgruppe->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Qt emits clicked for the user's click but not for setChecked, so showing a loaded record
        // does not start an edit.
        connect(chkAktionsgruppe, &QCheckBox::clicked, this, [this] { editaction(); });
        b.field(QStringLiteral("spnFarbe"), QStringLiteral("Farbe für Dienstplan"), QStringLiteral("bcolor"));
        buildParentApp(b, frame);
        lblArchiv = &b.add(new QLabel(QStringLiteral("Diese Gruppe ist nicht mehr aktiv!"), frame));
        lblArchiv->setObjectName(QStringLiteral("lblArchiv"));
        lblArchiv->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        cmdAktiv = &b.add(new xbutton(QStringLiteral("cmdAktiv"), QStringLiteral("Deaktivieren"), frame));
        cmdAktiv->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(cmdAktiv, &QPushButton::clicked, this, [this] { toggleActive(); });
        b.header(QStringLiteral("Gruppenleitung / Betreuung"));
        buildLeaders(b, frame);
        // The buttons come back in the order given here, and the connections below pick them by
        // index. A new button in between shifts those indexes.
        const QList<xbutton *> row =
            b.buttons({{QStringLiteral("cmdBelegung"), QStringLiteral("&Belegung")},
                       {QStringLiteral("cmdDrucken"), QStringLiteral("&Drucken")},
                       {QStringLiteral("cmdAnwesenheit"), QStringLiteral("&Anwesenheit")},
                       {QStringLiteral("cmdInfo"), QStringLiteral("&Info")}});
        // The number is read on the click, so the form opens with the group shown at that moment.
        connect(row[0], &QPushButton::clicked, this,
                [this] { openGroupForm(QStringLiteral("frmTagesbelegung"), grunr()); });
        connect(row[1], &QPushButton::clicked, this, [this] { reports(QString()); });
        connect(row[2], &QPushButton::clicked, this,
                [this] { openGroupForm(QStringLiteral("frmEditAnwesenheitsliste"), grunr()); });
        connect(row[3], &QPushButton::clicked, this,
                [this] { openGroupForm(QStringLiteral("frmgruppeninfo"), grunr()); });
        b.stretch();

        // Brings what is not bound into line with the loaded record. The times are set before
        // calc, which renews the totals through aftercalc; aftercalc is therefore assigned before
        // this hook can run.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            emWT->settimes(m.ds().value(QStringLiteral("zeiten")).toString());
            emWT->calc();
            chkAktionsgruppe->setChecked(m.ds().value(QStringLiteral("typ")).toString().trimmed() == u"A");
            showParentApp();
            showActive();
            return true;
        });
        // A new group starts with type "1", which leaves the box for action groups unticked.
        em()->sethook(xeditmodul::Hook::SetDefaultValues, [](xeditmodul &m) {
            m.ds().set(QStringLiteral("typ"), Value(QStringLiteral("1")));
            return true;
        });
        // Invalid times stop the save before the record is changed. The type becomes "A" or "1" by
        // the box alone, and emgruppe::writedataset compares this value with the stored one.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) {
            if (!emWT->validtimes())
                return false;
            m.ds().set(QStringLiteral("zeiten"), Value(emWT->gettimes()));
            m.ds().set(QStringLiteral("typ"),
                       Value(chkAktionsgruppe->isChecked() ? QStringLiteral("A") : QStringLiteral("1")));
            return true;
        });
        // The button for deactivating is hidden while the group is new, so its state is worked out
        // again after a save.
        em()->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &) {
            showActive();
            return true;
        });
    }

private:
    Value grunr() const { return em()->ds().value(QStringLiteral("grunr")); }

    void buildParentApp(FormBuilder &b, QWidget *frame)
    {
        auto *box = new QWidget(frame);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        chkKlexport = new xcheckbox(QStringLiteral("chkKlexport"),
                                    QStringLiteral("Gruppe mit DORAZEDE abgleichen"), box);
        // Binds the box to the field, unlike the box for action groups.
        chkKlexport->controlsource = QStringLiteral("klexport");
        h->addWidget(chkKlexport);
        const QList<xbutton *> sync =
            addButtonRow(h, box, {{QStringLiteral("cmdDorazede"), QString(), u'e'}});
        cmdDorazede = sync[0];
        cmdDorazede->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        h->addStretch(1);
        // The box has written its value through by now.
        connect(chkKlexport, &QCheckBox::clicked, this, [this] { showParentApp(); });
        connect(cmdDorazede, &QPushButton::clicked, this, [this] { syncgruppen(); });
        b.add(box);
    }

    // The sync button shows only while the group is marked for the parent app. Without a stored
    // klguid the tooltip leaves out the date and the ID of the last run.
    void showParentApp()
    {
        const Record &ds = em()->ds();
        cmdDorazede->setVisible(ds.value(QStringLiteral("klexport")).toBool());
        const QString guid = ds.value(QStringLiteral("klguid")).toString().trimmed();
        QString tip = QStringLiteral("Gruppe(n) mit DORAZEDE abgleichen");
        if (!guid.isEmpty())
            tip += QStringLiteral(" (Letzter Abgleich am ") +
                   fd4(ds.value(QStringLiteral("klupdated")).toDate()) + QStringLiteral(", ID: ") + guid +
                   u')';
        cmdDorazede->setToolTip(tip);
    }

    // Every group marked for it is synchronised, not only this one; this one is saved first.
    void syncgruppen()
    {
        // The synchronisation is a hook that may be empty; this is tested first, so that neither a
        // save nor a question comes up for nothing.
        const auto &sync = childrenHooks().syncgruppen;
        if (!sync) {
            showNotAvailable();
            return;
        }
        // If the group cannot be saved, nothing is synchronised. The save comes before the
        // question, so answering no still leaves the group saved.
        if (!nav.endedit(QStringLiteral("NOPROMPT")))
            return;
        if (!MsgYesNo(QStringLiteral("Wollen Sie die Gruppen aus ") + identity::appName.toString() +
                      QStringLiteral(" jetzt mit Dorazede abgleichen?")))
            return;
        sync();
        // The link fields as the synchronisation left them.
        em()->lreread = true;
        // The flag is set for this one call, so that the record is read again, and is cleared
        // right after so that later edits start as usual.
        nav.beginnedit();
        em()->lreread = false;
    }

    void buildLeaders(FormBuilder &b, QWidget *frame)
    {
        // Gets a record object separate from that of the leadership form, built by the same
        // function so that both have the same key settings.
        lmLeitung = &b.add(new xlistmodul(QStringLiteral("lmLeitung"), kLeitungDef, leitungBo(), frame));
        lmLeitung->cdsidfilter = QStringLiteral("gr");
        lmLeitung->cdsfield = QStringLiteral("grunr");
        lmLeitung->ceditform = QStringLiteral("demgrultg");
        lmLeitung->lsortlist = true;
        // The order number is the eighth column of the definition. Sorting names it as 8, while
        // the tree widget counts from 0 and hides it as 7; a column added before it changes both
        // numbers.
        lmLeitung->nsortcolumn = 8;
        lmLeitung->lstList->setColumnHidden(7, true);
        lmLeitung->setMinimumWidth(560);
        // The group is saved first, so that a new group has its number for the leadership.
        lmLeitung->beforeedit = [this](xlistmodul &l) {
            // A failed save also stops the opening of the leadership form.
            if (!em()->endedit(QStringLiteral("NOPROMPT")))
                return false;
            // Hands the number from the saved record to the list again. If the key is still null
            // there is no group to attach a leadership to, and the edit is refused.
            l.setlist(em()->ds().value(QStringLiteral("grunr")));
            return !l.vkey.isNull();
        };
        auto *movers = new QWidget(frame);
        auto *h = new QHBoxLayout(movers);
        h->setContentsMargins(0, 0, 0, 0);
        // This helper captures by reference because it is used only within this method. The click
        // handler inside it runs long after the method has returned, so it takes the step by
        // value.
        const auto mover = [&](const QString &name, const QString &caption, int step) {
            auto *m = new xbutton(name, caption, movers);
            m->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            h->addWidget(m);
            connect(m, &QPushButton::clicked, this, [this, step] {
                // The row is -1 when none is current, and the click then does nothing. With row 2
                // current, the upper button asks for a move from 2 to 1.
                const int row = lmLeitung->lstList->currentIndex().row();
                if (row >= 0)
                    lmLeitung->moveRow(row, row + step);
            });
        };
        mover(QStringLiteral("cmdUp"), QStringLiteral("Nach oben"), -1);
        mover(QStringLiteral("cmdDown"), QStringLiteral("Nach unten"), 1);
        h->addStretch(1);
        b.add(movers);
    }

    // Reads the record in memory, so a switch that has not been saved yet already counts.
    bool archived() { return em()->ds().value(QStringLiteral("archiv")).toBool(); }
    // Keeps the red notice and the button caption in step with the archive flag; called after
    // loading, after saving and after switching.
    void showActive()
    {
        lblArchiv->setVisible(archived());
        cmdAktiv->setText(archived() ? QStringLiteral("Reaktivieren") : QStringLiteral("Deaktivieren"));
        // A group is switched only once it has been saved.
        cmdAktiv->setVisible(!em()->lnew);
    }
    // Taking a group out of use asks for a confirmation with a check box, bringing it back for a
    // plain yes. Declining either one leaves the record unchanged.
    void toggleActive()
    {
        if (!archived()) {
            if (!MsgConfirmCheck(
                    QStringLiteral(
                        "Sind Sie sicher, dass Sie diese Gruppe aus dem aktiven Bestand nehmen wollen?"),
                    QStringLiteral("Gruppe deaktivieren"), QStringLiteral("Gruppe deaktivieren")))
                return;
            em()->ds().set(QStringLiteral("archiv"), Value(true));
        } else {
            if (!MsgYesNo(QStringLiteral("Sind Sie sicher, dass Sie diese Gruppe wieder in den aktiven "
                                         "Bestand aufnehmen möchten?")))
                return;
            em()->ds().set(QStringLiteral("archiv"), Value(false));
        }
        // The switch has so far changed just the record in memory; this starts the edit, and the
        // flag is stored when the group is saved.
        editaction();
        showActive();
    }

    emweektimes *emWT = nullptr;
    QLabel *lblGesamt = nullptr;
    QLabel *lblProTag = nullptr;
    QCheckBox *chkAktionsgruppe = nullptr;
    xcheckbox *chkKlexport = nullptr;
    xbutton *cmdDorazede = nullptr;
    QLabel *lblArchiv = nullptr;
    xbutton *cmdAktiv = nullptr;
    xlistmodul *lmLeitung = nullptr;
};

// The search for groups. Its list opens the form demgruppe, and the action menu copies marked
// groups out or pastes groups in through two other forms, found by name.
class dsfGruppen : public xselectform
{
public:
    dsfGruppen() : xselectform(QStringLiteral("dsfGruppen"), QStringLiteral("dsfgruppen"))
    {
        setWindowTitle(QStringLiteral("Gruppen suchen"));
        setMinimumWidth(690);
        cmoduleid = QStringLiteral("gr");
        slm->cmoduleid = QStringLiteral("gr");
        slm->ceditform = QStringLiteral("demgruppe");
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtCaBez"), QStringLiteral("Gruppenname")).like();
        addKeyDate();
        addArea();
        cboSuchbereich->setEnabled(false);
        // The clipboard menu, and the arrow beside it.
        const QString tip = QStringLiteral("Aktion auswählen");
        auto *cmdAktionen = cmp->addbutton(QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen"), tip);
        auto *cmdArrow = cmp->addbutton(QStringLiteral("cmdAktionenMenu"), QStringLiteral("▼"), tip);
        // The button and the arrow open the same menu, so both follow the one permission queried
        // below.
        connect(cmdAktionen, &QPushButton::clicked, this, [this] { actions(); });
        connect(cmdArrow, &QPushButton::clicked, this, [this] { actions(); });
        const bool edit = userAllowed(QStringLiteral("gr"), u'e');
        cmdAktionen->setEnabled(edit);
        cmdArrow->setEnabled(edit);
    }

private:
    // The choice comes back as the position in the menu, starting at 0. Any other result, such as
    // none chosen, does nothing.
    void actions()
    {
        const int chosen =
            prompter().chooseMenu({MenuEntry{QStringLiteral("Markierte Gruppe(n) in Ablage &kopieren")},
                                   MenuEntry{QStringLiteral("Gruppe(n) aus Ablage &einfügen")}});
        if (chosen == 0)
            copygroups();
        else if (chosen == 1)
            pastegroups();
    }
    void copygroups()
    {
        const QString name = QStringLiteral("C_GRUPPENABLAGE");
        // The marked keys go into a cursor and the export form receives just its name, so the
        // cursor has to exist until doform returns. A count of 0 means that nothing was marked.
        if (slm->createkeycursor(name, true) > 0)
            formsRegistry().doform(QStringLiteral("exportXMLGruppen"), {Value(name)});
        else
            MsgInfo(QStringLiteral("Sie haben keine Gruppen markiert!"));
        // Runs after a copy and after an empty selection alike, so that no cursor of this name is
        // left for the next call. With no open session there is nothing to drop.
        if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
            cursor::drop(s->connection(), name);
    }
    void pastegroups()
    {
        // The menu needs the permission "e", pasting in addition "v".
        if (!allowed(u'v', true))
            return;
        // The import form returns the number of a group, which is opened for editing at once; 0 or
        // less opens nothing.
        const qint64 grunr = formsRegistry().doform(QStringLiteral("importXmlGruppen")).toInt();
        if (grunr > 0)
            formsRegistry().doform(QStringLiteral("demgruppe"), {Value(grunr)});
        // The list is read again whatever the import returned.
        sm.select(QString(), true);
    }
};

} // namespace

namespace detail {
// The names are the links between the forms: the search list and pastegroups look for "demgruppe",
// the list of leaders for "demgrultg". A name changed here has to change there too.
void registerGroupForms(FormFactory &factory)
{
    xemform::registerForm(factory, QStringLiteral("demgruppe"), [] { return new demgruppe(); });
    xemform::registerForm(
        factory, QStringLiteral("demgrultg"), [] { return new demgrultg(); }, true);
    registerForm<dsfGruppen>(factory, QStringLiteral("dsfGruppen"));
}
} // namespace detail

} // namespace kita
