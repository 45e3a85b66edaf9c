
/*
 * Builds the task list and the editor for tasks and notes, and opens the records or forms that
 * tasks refer to. The list passes a chosen row to edit(), which makes the task's client active if
 * needed and then starts the editor by name through the forms registry. The editor keeps its
 * second opening parameter in m_params until a new dataset takes its references from it. A double
 * click on a reference row leads to openreference(). Saving a task in the editor and deleting in
 * the list both call aktualisiereTaskAuswahl(), so the task choice elsewhere follows.
 */
#include "correspondence/forms/taskforms.h"

#include "correspondence/tasks.h"
#include "data/boenv.h"
#include "data/bofactory.h"
#include "data/odbc.h"
#include "data/sysbo.h"
#include "fees/forms/clientaccess.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/forms/selectorsupport.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/params.h"
#include "util/prompter.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

namespace kita {

namespace {

// Marks row data that holds a form name instead of a record reference. fillReferences() puts it in
// front and openreference() cuts it off again, so both must use this constant.
const QString kFormRow = QStringLiteral("FORM:");

// The keys are strings, and the form's combo and the list's criterion share them, so a priority
// saved in one can be found with the other.
const QList<QPair<Value, QString>> &prioRows()
{
    static const QList<QPair<Value, QString>> rows{{Value(QStringLiteral("0")), QStringLiteral("Niedrig")},
                                                   {Value(QStringLiteral("1")), QStringLiteral("Normal")},
                                                   {Value(QStringLiteral("2")), QStringLiteral("Hoch")}};
    return rows;
}

// The client groups that contain the active client.
QList<QPair<Value, QString>> groupRows()
{
    // The blank first row has key 0, the same number the form's save hook stores when mgnr is
    // null, so a task without a group still matches a row.
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    const QueryResult r = selectordata::sysRows(
        QStringLiteral("SELECT g.mangrpnr, g.name FROM ") + selectordata::sysTable("sysmgr") +
            QStringLiteral(" g WHERE g.mangrpnr IN (SELECT mangrpnr FROM ") +
            selectordata::sysTable("sysmgm") + QStringLiteral(" WHERE mannr = ?) ORDER BY g.name"),
        {Value(appContext().clientNumber())}, {"sysmgr", "sysmgm"});
    for (int i = 0; i < r.size(); ++i)
        rows << qMakePair(Value(selectordata::number(r, i, "mangrpnr")), selectordata::text(r, i, "name"));
    return rows;
}

// The task form and, with note, the lighter note form over the same table.
class sysdemTaskForm : public xemform
{
public:
    explicit sysdemTaskForm(bool note) : xemform(std::make_unique<botask>()), m_note(note)
    {
        ccaption = note ? QStringLiteral("Notiz") : QStringLiteral("Aufgabe");
        cname = note ? QStringLiteral("sysdemNote") : QStringLiteral("sysdemTask");
        cmoduleid = QStringLiteral("xt");
        cmdNew->hide();
        FormBuilder b(emframe(), QStringLiteral("tasks"));
        b.textBlocks(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QStringLiteral("betreff"),
                     QStringLiteral("TASKBETR"));
        b.memo(QStringLiteral("edtText"), QStringLiteral("Text"), QStringLiteral("text"), 5);
        if (!note)
            b.combo(QStringLiteral("cboPrio"), QStringLiteral("Priorität"), QStringLiteral("prio"),
                    prioRows());
        b.date(QStringLiteral("txtVorlage"),
               note ? QStringLiteral("Anzeigen ab") : QStringLiteral("Vorlage am"),
               QStringLiteral("vorlage"));
        if (!note) {
            b.date(QStringLiteral("txtFaellig"), QStringLiteral("Fällig am"), QStringLiteral("faellig"));
            b.field(QStringLiteral("Zuständig"), users(b, "cboVorluser", "vorluser"));
            b.field(QStringLiteral("Zur Kenntnis"), users(b, "cboCcuser", "ccuser"));
            // Without client groups the combo is missing, but the save hook still turns a null
            // mgnr into 0.
            if (selectordata::clientGroupsInUse())
                b.combo(QStringLiteral("cboMgnr"), QStringLiteral("Mandantengruppe"), QStringLiteral("mgnr"),
                        groupRows());
        }
        // Created directly and not through the builder, so the field it is bound to has to be
        // named here.
        chkErl = new xcheckbox(QStringLiteral("chkErl"), QString(), emframe());
        chkErl->controlsource = QStringLiteral("erl");
        txtErledigt = b.control<xdatetextbox>(QStringLiteral("txtErledigt"), QStringLiteral("erledigt"));
        b.row(QStringLiteral("Erledigt am"), {chkErl, RowPart(txtErledigt, 1)});
        cboErluser = users(b, "cboErluser", "erluser");
        b.field(QStringLiteral("Erledigt von"), cboErluser);
        if (!note)
            b.memo(QStringLiteral("edtErltext"), QStringLiteral("Bemerkung"), QStringLiteral("erltext"), 2);
        lstReferenzen = new QListWidget(emframe());
        lstReferenzen->setObjectName(QStringLiteral("lstReferenzen"));
        lstReferenzen->setMaximumHeight(80);
        b.field(note ? QStringLiteral("Referenz") : QStringLiteral("Referenzen"), lstReferenzen);
        b.field(QStringLiteral("anldat"), QStringLiteral("Angelegt am"), QStringLiteral("anldat"));
        // Display only. For a task, users() has already filled the combo before lincludesysadmin
        // is set, so fill() has to run again for the administrator to be taken into the rows.
        auto *creator = users(b, "cboAnluser", "anluser");
        creator->lincludesysadmin = true;
        creator->fill();
        creator->setEnabled(false);
        b.field(QStringLiteral("Angelegt von"), creator);
        b.stretch();

        // Uses clicked, which Qt emits for a user's action but not for setChecked(). Loading a
        // finished task therefore does not overwrite its date and user.
        connect(chkErl, &QCheckBox::clicked, this, [this](bool on) {
            if (on) {
                // Only gaps are filled: a completion date or a user entered before the box is
                // ticked stays as it is.
                if (txtErledigt->value().toDate().isNull())
                    txtErledigt->setValue(Value(appContext().today()));
                if (cboErluser->value().toInt() == 0)
                    cboErluser->setValue(Value(boUserNumber()));
            } else {
                txtErledigt->setValue(Value(QDate()));
                cboErluser->setCurrentIndex(-1);
            }
            editaction();
        });
        connect(lstReferenzen, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
            // did1 is read from the dataset at the time of the double click, so it belongs to the
            // record shown then and not to the one shown when the form was built.
            const QString did = item->data(Qt::UserRole).toString();
            openreference(did, em()->ds().value(QStringLiteral("did1")).toString(), m_note);
        });

        em()->sethook(xeditmodul::Hook::AfterNewDataset, [this](xeditmodul &m) {
            applyParams(m.ds());
            return true;
        });
        // These number columns are saved as 0 and not as null. The loop also covers fields the
        // note form has no control for, such as vorluser and mgnr, so notes and tasks are stored
        // alike.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [](xeditmodul &m) {
            for (const char *f : {"vorluser", "ccuser", "erluser", "anluser", "mgnr"})
                if (m.ds().value(QString::fromLatin1(f)).isNull())
                    m.ds().set(QString::fromLatin1(f), Value(qint64(0)));
            return true;
        });
        em()->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &) {
            if (!m_note)
                aktualisiereTaskAuswahl();
            return true;
        });
        // The reference list is not bound to a field, so it has to be filled by hand once the form
        // has its data.
        onafterinit = [this](xemform &) { fillReferences(); };
    }

    // The first parameter is the task number or "~NEW~", the second, optional one says what a new
    // record refers to. m_params must be set before open(), because the AfterNewDataset hook reads
    // it. QList::value() gives a default Value for a missing parameter, so the form can be opened
    // with a key alone.
    bool openWith(const QList<Value> &params) override
    {
        m_params = params.value(1).toString();
        return open(params.value(0));
    }

private:
    // Creates a user combo bound to a field. The flag is set before fill() so that the rows
    // include the extra entry. It reads m_note, which the constructor's initializer list has set
    // before the first call.
    xcbousers *users(FormBuilder &b, const char *name, const char *field)
    {
        auto *c = b.control<xcbousers>(QString::fromLatin1(name), QString::fromLatin1(field));
        if (!m_note) {
            c->lincludealltasksuser = true;
            c->fill();
        }
        return c;
    }

    // A new record takes the references (or the form) it was made for.
    void applyParams(Record &ds)
    {
        if (m_params.isEmpty())
            return;
        // A digit as third character tells references from a form call. "ab12;cd5" has '1' there
        // and gives did1 "ab12", did2 "cd5" and an empty did3; "sysdsfTasks;Aufgaben" has 's'
        // there and goes to aktion whole. References after the third are dropped.
        if (m_params.size() > 2 && m_params.at(2).isDigit()) {
            const QStringList refs = m_params.split(u';');
            for (int i = 0; i < 3; ++i)
                ds.set(QStringLiteral("did") + QString::number(i + 1), Value(refs.value(i).trimmed()));
        } else {
            ds.set(QStringLiteral("aktion"), Value(m_params.trimmed()));
        }
        // A task gets its subject from the first reference that has a description, and from that
        // only the part before the first '|': "A|B" gives "A". Later references are not looked up.
        // A note's subject is left alone.
        if (!m_note) {
            for (int i = 1; i <= 3; ++i) {
                const QString info = cboreferences::getreferenceinfo(
                    ds.value(QStringLiteral("did") + QString::number(i)).toString());
                if (!info.isEmpty()) {
                    ds.set(QStringLiteral("betreff"), Value(info.section(u'|', 0, 0)));
                    break;
                }
            }
        }
    }

    // Rebuilds the list from did1 to did3 and aktion. It clears the rows first, so it can run
    // again without doubling them. A reference that is empty or has no description gets no row, so
    // the row number does not tell which did field it came from; the reference is kept in the
    // item's data instead.
    void fillReferences()
    {
        lstReferenzen->clear();
        Record &ds = em()->ds();
        for (int i = 1; i <= 3; ++i) {
            const QString did = ds.value(QStringLiteral("did") + QString::number(i)).toString().trimmed();
            const QString info = did.isEmpty() ? QString() : cboreferences::getreferenceinfo(did);
            if (info.isEmpty())
                continue;
            auto *item = new QListWidgetItem(info, lstReferenzen);
            item->setData(Qt::UserRole, did);
        }
        // aktion holds the form name, then ';', then the title. "sysdsfTasks;Aufgaben" shows
        // "Formular 'Aufgaben' aufrufen" and stores "FORM:sysdsfTasks". A title may itself contain
        // ';', as section() takes everything after the first one.
        const QString aktion = ds.value(QStringLiteral("aktion")).toString().trimmed();
        if (!aktion.isEmpty()) {
            auto *item = new QListWidgetItem(QStringLiteral("Formular '") + aktion.section(u';', 1) +
                                                 QStringLiteral("' aufrufen"),
                                             lstReferenzen);
            item->setData(Qt::UserRole, kFormRow + aktion.section(u';', 0, 0));
        }
    }

    bool m_note;
    // What a new record is made for: up to three references separated by ';', or a form call.
    // Existing records do not use it.
    QString m_params;
    xcheckbox *chkErl = nullptr;
    xdatetextbox *txtErledigt = nullptr;
    xcbousers *cboErluser = nullptr;
    QListWidget *lstReferenzen = nullptr;
};

// The task list: the tasks of the active client (of all clients in the Qarn edition on
// an SQL server), with the due rule as a switch.
class sysdsfTasksForm : public xselectform
{
public:
    sysdsfTasksForm(const QString &cParams, const QString &cRefId)
        : xselectform(QStringLiteral("sysdsfTasks"), listId(cParams))
    {
        setWindowTitle(QStringLiteral("Aufgaben"));
        cmoduleid = QStringLiteral("xt");
        slm->cmoduleid = QStringLiteral("xt");
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QStringLiteral("a.betreff")).like();
        txtStichwort = new xtextbox(QStringLiteral("txtStichwort"), this);
        addCriterion(
            txtStichwort, QStringLiteral("Stichwort"),
            [this](xdatareader &r) {
                // Returning false tells that no condition was added. The condition itself covers
                // subject, text and completion remark, and takes the same pattern three times,
                // once for each placeholder.
                if (txtStichwort->text().trimmed().isEmpty())
                    return false;
                const Value like(QStringLiteral("%") + txtStichwort->text().trimmed() + QStringLiteral("%"));
                r.addwherestr(QStringLiteral("(a.betreff LIKE ? OR a.text LIKE ? OR a.erltext LIKE ?)"),
                              {like, like, like});
                return true;
            },
            [this] { return txtStichwort->text().trimmed().isEmpty(); });
        addPeriod(QStringLiteral("txtFaellig"), QStringLiteral("Fällig"))
            .field(QStringLiteral("a.faellig"), "D");
        addValues(QStringLiteral("cboPrio"), QStringLiteral("Priorität"), QStringLiteral("a.prio"),
                  prioRows());
        cboVorluser = new xcbousers(QStringLiteral("cboVorluser"), this);
        // The flag and the field have to be set before fill() and criterion() use them.
        cboVorluser->lincludealltasksuser = true;
        cboVorluser->cwherefield = QStringLiteral("a.vorluser");
        cboVorluser->fill();
        addCriterion(cboVorluser, QStringLiteral("Zuständig"), cboVorluser->criterion());
        cboReferenz = new cboreferences(QStringLiteral("cboReferenz"), this);
        auto ref = addCriterion(
            cboReferenz, QStringLiteral("Referenz"),
            [this](xdatareader &r) {
                const Value v(cboReferenz->currentData().toString());
                if (v.toString().isEmpty())
                    return false;
                // A task can hold the reference in any of its three fields, so each one is
                // compared.
                r.addwherestr(QStringLiteral("(a.did1 = ? OR a.did2 = ? OR a.did3 = ?)"), {v, v, v});
                return true;
            },
            [this] { return cboReferenz->currentData().toString().isEmpty(); }, [] {});
        chkFaellig = new QCheckBox(
            QStringLiteral("Nur heute fällige Aufgaben des angemeldeten Benutzers anzeigen"), this);
        chkFaellig->setObjectName(QStringLiteral("chkFaellig"));
        addCriterion(
            chkFaellig, QString(),
            [this](xdatareader &r) {
                if (!chkFaellig->isChecked())
                    return false;
                // The due rule normally runs for the logged-in user. A user chosen under
                // "Zuständig" takes that place: with user 7 chosen, the list shows what is due for
                // user 7. dueTaskCondition() fills the parameters that belong to its text, so the
                // two must be added together.
                TaskViewer viewer = currentTaskViewer();
                const qint64 chosen = cboVorluser->value().toInt();
                if (chosen > 0)
                    viewer.user = chosen;
                Params params;
                const QString cond = dueTaskCondition(viewer, params, QStringLiteral("a."));
                r.addwherestr(cond, params);
                return true;
            },
            [this] { return !chkFaellig->isChecked(); }, [] {});
        // Set before the signal is connected, so the preset does not start a search while the form
        // is still being built. "FAELLIGMAN" begins with "FAELLIG" and ticks the box too.
        chkFaellig->setChecked(cParams.startsWith(QStringLiteral("FAELLIG"), Qt::CaseInsensitive));
        connect(chkFaellig, &QCheckBox::toggled, this, [this] { search(); });
        // Without a reference id there is nothing to choose from, so the combo stays unfilled and
        // is hidden along with its label, which is found by its object name.
        if (cRefId.trimmed().isEmpty()) {
            ref.widget->setVisible(false);
            if (QWidget *l = findChild<QWidget *>(QStringLiteral("lblReferenz")))
                l->setVisible(false);
        } else {
            cboReferenz->fillreferences(cRefId);
        }
        // Over all clients the list holds the tasks of the clients the user may open only.
        if (listId(cParams) == u"sysdsfalltasks")
            sm.beforeselect = [this] {
                // Builds one placeholder per client: clients 3, 5 and 8 give "a.mannr IN (?, ?,
                // ?)" with three parameters. The clients are asked for inside the callback, so
                // each run uses the current ones and not those from when the form was opened.
                QStringList marks;
                Params p;
                for (qint64 c : openableClients()) {
                    marks << QStringLiteral("?");
                    p << Value(c);
                }
                // Never empty: the active client is always openable.
                sm.SQL.addwherestr(QStringLiteral("a.mannr IN (") + marks.join(QStringLiteral(", ")) + u')',
                                   p);
            };
        slm->editor = [this](const QString &, const Value &key, bool isNew) { edit(key, isNew); };
        // The toolbar's list follows a deletion (this runs after the list's own delete).
        if (cmdDsDelete)
            connect(cmdDsDelete, &QPushButton::clicked, this, [] { aktualisiereTaskAuswahl(); });
    }

private:
    // Static because the constructor passes the result to the base class before this object's own
    // members exist. The list over all clients needs the option, an empty system schema and a
    // parameter other than "FAELLIGMAN", which holds the list to the active client.
    static QString listId(const QString &params)
    {
        const bool all = opt::lqarn.value().toBool() && systemSchema().isEmpty() &&
                         params.trimmed().toUpper() != u"FAELLIGMAN";
        return all ? QStringLiteral("sysdsfalltasks") : QStringLiteral("sysdsftasks");
    }

    // Opens the editor for a row or for a new task. A new task gets no second parameter, so it
    // starts without references and belongs to no row of the list.
    void edit(const Value &key, bool isNew)
    {
        if (isNew) {
            formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(QStringLiteral("~NEW~"))});
            return;
        }
        const qint64 tasknr = key.toInt();
        Connection *c = systemConnection();
        if (tasknr <= 0 || !c)
            return;
        // The client is read from the task itself, since the list may span several. A task that is
        // not found gives 0, which skips the change of client below.
        const qint64 man =
            c->selectValue(QStringLiteral("SELECT mannr FROM ") + systemTable(QStringLiteral("tasks")) +
                               QStringLiteral(" WHERE tasknr = ?"),
                           {Value(tasknr)}, Value(qint64(0)))
                .toInt();
        // The task's client becomes the active one only when the user may open it.
        if (man > 0 && man != appContext().clientNumber() && !activateOpenableClient(man, true))
            return;
        // Tested after the change of client, so the check runs with the task's own client active.
        if (!currentUser().allowed(QStringLiteral("xt"), QStringLiteral("v"))) {
            prompter().message(Prompter::Icon::Warning,
                               QStringLiteral("Sie haben keine Berechtigung für diese Funktion!"),
                               windowTitle());
            return;
        }
        formsRegistry().doform(QStringLiteral("sysdemTask"), {Value(tasknr)});
    }

    xtextbox *txtStichwort = nullptr;
    xcbousers *cboVorluser = nullptr;
    cboreferences *cboReferenz = nullptr;
    QCheckBox *chkFaellig = nullptr;
};

} // namespace

void openreference(const QString &did, const QString &did1, bool forNote)
{
    // Form calls are handled first, as the rest expects a record reference. "FORM:sysdsfTasks"
    // opens sysdsfTasks without parameters.
    if (did.startsWith(kFormRow)) {
        formsRegistry().doform(did.mid(kFormRow.size()));
        return;
    }
    QString boName;
    // The business object is created only to learn its primary table and is freed right after. If
    // none can be created, boName stays empty and referenceTarget() decides without it.
    if (std::unique_ptr<xbo> bo = boFactory().create(taskRefId(did)))
        boName = QStringLiteral("bo") + bo->cprimarytable;
    const ReferenceTarget t = referenceTarget(did, did1, forNote, boName);
    if (t.form.isEmpty())
        return;
    // The page is passed only when there is one, so a target without a page receives the key
    // alone.
    QList<Value> params{Value(t.key)};
    if (!t.page.isEmpty())
        params << Value(t.page);
    formsRegistry().doform(t.form, params);
}

// One class serves two form names, with the flag choosing task or note. edit() opens "sysdemTask"
// by this very name, so a change here must be made there too. The list takes two strings, cParams
// and cRefId.
void registerTaskForms(FormFactory &factory)
{
    xemform::registerForm(factory, QStringLiteral("sysdemTask"), [] { return new sysdemTaskForm(false); });
    xemform::registerForm(factory, QStringLiteral("sysdemNote"), [] { return new sysdemTaskForm(true); });
    registerForm<sysdsfTasksForm, QString, QString>(factory, QStringLiteral("sysdsfTasks"));
}

} // namespace kita
