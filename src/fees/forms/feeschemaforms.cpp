// The fee schemas: their list, which also turns marked schemas into templates of another
// schema, the editor of one schema with the template shown below it and saved with it,
// the list of the schema's other templates, a further template and removing one, and the
// pick form of a template that a fee agreement takes over.

#include "data/bofactory.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/session.h"
#include "fees/bobarten.h"
#include "fees/feeschemabos.h"
#include "fees/feetemplateclip.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/feemodules_p.h"
#include "kitayear/engineoptions.h"
#include "ui/editmodul.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/selectors.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Runs two edit modules in one form: the schema's OwnerModule and a dependent embvorlage in a
// frame nested below it. Showing a schema runs showschema, which opens one of its templates; that
// calls beforeshow, which rebuilds the fee-type combos from the template's record, and afterinit,
// which refills the list of templates. Saving runs beforesave, which carries the controls without
// a bound field into the schema record and refuses a template without a name. Both records are
// tied by bsmanr. The list and the pick form are separate and are opened under the names
// registered at the end.
const QString kRhythmen = QStringLiteral("MQJV");
// The place of each letter here and in kRhythmen is the place of its radio button: M, Q, J, V are
// buttons 1 to 4 of optRhythmus, and Z, E, 0 are the 12, 11 and 10 months of optMonate. Reordering
// the letters or the buttons alone would change the meaning of stored schemas.
const QString kMonate = QStringLiteral("ZE0");
const QString kNoRight = QStringLiteral("Sie haben keine Berechtigung für diese Funktion!");

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// The 1-based place of a code in the letters, 1 when it is none of them.
int optionOf(const QString &letters, const Value &code)
{
    const QString c = code.toString().trimmed();
    // The length test keeps a longer text from matching as a substring: "QJ" would otherwise be
    // found in "MQJV" at 1 and count as button 2. A single "J" is found at 2 and gives 3.
    const qsizetype i = c.size() == 1 ? letters.indexOf(c) : -1;
    return i < 0 ? 1 : int(i) + 1;
}

QList<QPair<Value, QString>> dueDays()
{
    // Gives 32 rows: 0 with an empty text for no due day, 1 to 30 for the day itself, and 31 for
    // the last day of the month whatever its length. The row's number is what beforesave stores in
    // faelligtag.
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    for (int d = 1; d <= 30; ++d)
        rows.append({Value(qint64(d)), QString::number(d) + QStringLiteral(". des Monats")});
    rows.append({Value(qint64(31)), QStringLiteral("Letzten des Monats")});
    return rows;
}

QList<QPair<Value, QString>> areas()
{
    QList<QPair<Value, QString>> rows{{Value(QString()), QString()},
                                      {Value(QStringLiteral("B")), QStringLiteral("Bildung/Betr.")},
                                      {Value(QStringLiteral("V")), QStringLiteral("Verpflegung")},
                                      {Value(QStringLiteral("S")), QStringLiteral("Sonstige")}};
    // The row T depends on the kind of institution, so showschema asks for the rows again at each
    // schema instead of relying on those from the constructor.
    if (engineopt::einrart().trimmed() == u"T")
        rows.append({Value(QStringLiteral("T")), QStringLiteral("Tagespflege")});
    return rows;
}

// One template of the schema shown.
class embvorlage : public detail::DependentModule
{
public:
    embvorlage() : DependentModule(std::make_unique<boBVorlage>()) {}
    // The cast holds because the constructor hands the base a boBVorlage and nothing else; keep
    // the two in step.
    boBVorlage &vorlage() const { return *static_cast<boBVorlage *>(bo()); }
    // The fee-type lists before a template is shown (afterinit: the host's list of templates).
    std::function<void()> beforeshow;

    // The schema's standard template, else its first; a new template without one. A
    // schema not stored yet gives its key to the template at its save.
    bool beginneditactiveset(qint64 bsmanr)
    {
        // A schema key of 0 or less skips the lookup, so a new schema goes straight to "~NEW~"
        // with -1 as its parent key. A stored schema for which no template is found also gets
        // "~NEW~", but with its real key.
        const qint64 idnr = bsmanr > 0 ? vorlage().getvaliddataset(bsmanr, true) : 0;
        if (idnr > 0)
            return beginnedit(Value(idnr), Value(bsmanr));
        return beginnedit(Value(QStringLiteral("~NEW~")), Value(bsmanr > 0 ? bsmanr : qint64(-1)));
    }
    // Saves the template shown (its check applies) and opens another of the same schema.
    bool setvorlagesatz(qint64 idnr)
    {
        if (idnr <= 0)
            return false;
        // The schema key is taken from the record before endedit closes it, since the next
        // beginnedit needs it. If the save is refused, for instance for a missing name, the method
        // stops and the present template stays open.
        const Value schema = ds().value(QStringLiteral("bsmanr"));
        if (!endedit(QStringLiteral("NOPROMPT")))
            return false;
        return beginnedit(Value(idnr), schema);
    }
    // A template just pasted: a new template without a name shown so far holds nothing
    // to keep and goes; any other is saved first.
    bool showpasted(qint64 idnr)
    {
        if (idnr <= 0)
            return false;
        // Both conditions must hold to discard: the template is new and its name is blank. Saving
        // such a record through setvorlagesatz would fail at the name check, and the pasted
        // template could then not be opened.
        if (!lnew || !ds().value(QStringLiteral("bez")).toString().trimmed().isEmpty())
            return setvorlagesatz(idnr);
        const Value schema = ds().value(QStringLiteral("bsmanr"));
        // UNDO drops the blank record without a save, so beforesavedataset does not get in the way
        // of the switch.
        endedit(QStringLiteral("UNDO"));
        return beginnedit(Value(idnr), schema);
    }

protected:
    bool afterreaddataset() override
    {
        // The hook has to run between the reading of the record and the base method:
        // fillbeitragsarten looks at bartnr1 to bartnr8 of the new record to decide which rows the
        // combos need.
        if (beforeshow)
            beforeshow();
        return xeditmodul::afterreaddataset();
    }
    bool afternewdataset() override
    {
        // A new template needs the lists as well; the rows kept for the previous template's
        // inactive fee types must not carry over to it.
        if (beforeshow)
            beforeshow();
        return xeditmodul::afternewdataset();
    }
    bool beforesavedataset() override
    {
        // Covers the saves that start from the template itself, such as choosing another one in
        // the list. The schema's own save makes the same test earlier, in beforesave.
        if (ds().value(QStringLiteral("bez")).toString().trimmed().isEmpty())
            return MsgInfo(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Vorlage an!"));
        return xeditmodul::beforesavedataset();
    }
};

class dembeitrsma : public xemform
{
public:
    // The schema; its template is stored after it, under its key.
    dembeitrsma()
        : xemform(
              std::make_unique<detail::OwnerModule>(std::make_unique<boBeitrsma>(), QStringLiteral("bsmanr")))
    {
        ccaption = QStringLiteral("Beitragsschema");
        cname = QStringLiteral("dembeitrsma");
        cmoduleid = QStringLiteral("bs");
        cmoduleperm = QStringLiteral("v");
        // New schemas come from the list.
        cmdNew->hide();
        xeditmodulframe *frame = emframe();
        FormBuilder b(frame, QStringLiteral("beitrsma"));
        b.label(QStringLiteral("lblHead"),
                QStringLiteral("Zu jedem Beitragsschema können unterschiedliche Vorlagen angelegt werden."));
        b.logHeader(QStringLiteral("Beitragsschema"));
        txtBez = &b.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung des Beitragsschemas"),
                         QStringLiteral("bez"));
        txtBez->maxLen(40);
        txtBez->must();
        b.text(QStringLiteral("txtID"), QStringLiteral("ID des Beitragsschemas"), QStringLiteral("id"))
            .maxLen(15);
        // An empty field name leaves this group unbound: the record holds a letter and the group a
        // number, so showschema and beforesave convert between them. optMonate is handled alike,
        // and cboFaellig is also filled and read by hand.
        optRhythmus =
            &b.options(QStringLiteral("optRhythmus"), QStringLiteral("Beitragserhebung erfolgt"), QString(),
                       {QStringLiteral("monatlich"), QStringLiteral("je Quartal"), QStringLiteral("jährlich"),
                        QStringLiteral("variabel")});
        optMonate = &b.options(QStringLiteral("optMonate"), QString(), QString(),
                               {QStringLiteral("12 Monate (September - August)"),
                                QStringLiteral("11 Monate (September - Juli)"),
                                QStringLiteral("10 Monate (September - Juni)")});
        cboFaellig = &b.combo(QStringLiteral("cboFaelligTag"), QStringLiteral("Beitrag fällig zum"),
                              QString(), dueDays());
        cboAbrart =
            &b.combo(QStringLiteral("cboAbrart"), QStringLiteral("Abrechnungsart"), QStringLiteral("abrart"),
                     {{Value(QString()), QString()},
                      {Value(QStringLiteral("D")), QStringLiteral("DTA")},
                      {Value(QStringLiteral("E")), QStringLiteral("Export")},
                      {Value(QStringLiteral("I")), QStringLiteral("Intern")}});
        cboHausbank =
            &b.field(QStringLiteral("Hausbank"), new xcbohausbanken(QStringLiteral("cboHausbank"), frame));
        cboBereich = &b.combo(QStringLiteral("cboBereich"), QStringLiteral("Bereich"),
                              QStringLiteral("bbereich"), areas());
        chkStandard = &b.check(QStringLiteral("chkStandard"), QStringLiteral("Standardbeitragsschema"),
                               QStringLiteral("standard"));
        // Stays locked until the double click on the label, connected further down, enables it.
        chkStandard->setEnabled(false);

        // The template shown.
        vFrame = new xeditmodulframe(std::make_unique<embvorlage>(), frame);
        vFrame->setObjectName(QStringLiteral("emVorlage"));
        emVorlage = static_cast<embvorlage *>(vFrame->em());
        // Tells the schema's module which module depends on it. The cast is valid because the
        // form's constructor passes an OwnerModule to xemform.
        static_cast<detail::OwnerModule *>(em())->dependent = emVorlage;
        // The second builder places its controls in the inner frame. The names txtBez and
        // chkStandard therefore occur twice in this form, so a search by name from the form is
        // ambiguous for them; use the member pointers.
        FormBuilder v(vFrame, QStringLiteral("bvorlage"));
        v.logHeader(QStringLiteral("Beitragsvorlage"));
        txtVBez = &v.text(QStringLiteral("txtBez"), QStringLiteral("Bezeichnung der Vorlage"),
                          QStringLiteral("bez"));
        txtVBez->maxLen(40);
        v.header(QStringLiteral("Zugeordnete Beitragsarten"));
        // Combo k is bound to the field bartnr k but sits at index k - 1 of cboBeitrart: bartnr1
        // is at 0 and bartnr8 at 7. The rows start empty, as beforeshow fills them ahead of each
        // template.
        for (int k = 1; k <= 8; ++k)
            cboBeitrart << &v.combo(QStringLiteral("cboBeitrart%1_bi").arg(k), QStringLiteral("%1.").arg(k),
                                    QStringLiteral("bartnr%1").arg(k), QList<QPair<Value, QString>>{});
        v.check(QStringLiteral("chkStandard"), QStringLiteral("Standardvorlage"), QStringLiteral("standard"));
        vFrame->bindControls();
        b.add(vFrame);

        // The schema's other templates.
        lblVorlagen =
            &b.label(QStringLiteral("lblVorlagen"),
                     QStringLiteral("Folgende Vorlagen sind für dieses Beitragsschema bereits angelegt."));
        lblMark = &b.label(QStringLiteral("lblMark"),
                           QStringLiteral("Markieren Sie die Vorlage, die Sie bearbeiten möchten."));
        lstVorlagen = &b.add(new QListWidget(frame));
        lstVorlagen->setObjectName(QStringLiteral("lstVorlagen"));
        lstVorlagen->setMaximumHeight(5 * 20 + 6);
        cmdRemove =
            b.buttons({{QStringLiteral("cmdRemoveVorlage"), QStringLiteral("Vorlage entfernen"), u'd'}})[0];
        b.label(QStringLiteral("lblNewVorlage"),
                QStringLiteral(
                    "Wenn Sie für dieses Beitragsschema eine neue Vorlage festlegen wollen klicken Sie "
                    "auf den folgenden Schalter."));
        const QList<xbutton *> cmds =
            b.buttons({{QStringLiteral("cmdNewVorlage"),
                        QStringLiteral("Weitere Vorlage für dieses Beitragsschema anlegen"), u'e'},
                       {QStringLiteral("cmdAktionen"), QStringLiteral("▼"), u'e', false, false, false,
                        QStringLiteral("Aktionen")}});
        cmdNewVorlage = cmds[0];
        b.label(QStringLiteral("lblHinweise"), QStringLiteral("Hinweise zu den Beitragsschemen"));
        b.stretch();

        // clicked follows a user's click and is not sent by setChecked, so it suits a handler that
        // marks the schema as edited. The combos below use activated for the same reason, which a
        // change of index in code does not send.
        for (QRadioButton *r : optRhythmus->findChildren<QRadioButton *>())
            connect(r, &QRadioButton::clicked, this, [this] { rhythmuschanged(); });
        connect(cboFaellig, &QComboBox::activated, this, [this] { editaction(); });
        connect(cboHausbank, &QComboBox::activated, this, [this] { editaction(); });
        connect(lstVorlagen, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { choose(i); });
        connect(cmdRemove, &QPushButton::clicked, this, [this] { deletevorlage(); });
        connect(cmdNewVorlage, &QPushButton::clicked, this, [this] { newvorlage(); });
        connect(cmds[1], &QPushButton::clicked, this, [this] { actions(); });
        // The standard flag is set only on purpose: a double click on "Bereich" frees it.
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblBereich")))
            onDoubleClick(l, [this] { chkStandard->setEnabled(true); });
        // Both callbacks are set before a schema is opened, because showschema opens a template
        // and that template already needs its fee-type rows and the list beside it.
        emVorlage->afterinit = [this] { filllistvorlagen(); };
        emVorlage->beforeshow = [this] { fillbeitragsarten(); };

        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            showschema(m);
            return true;
        });
        // The return value counts: false from beforesave refuses the save.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &m) { return beforesave(m); });
    }

private:
    qint64 bsmanr() const { return em()->ds().value(QStringLiteral("bsmanr")).toInt(); }
    void setRowVisible(QWidget *w, bool on)
    {
        w->setVisible(on);
        // The label is found by the naming habit of this form: the three-letter prefix is swapped
        // for lbl, so cboHausbank leads to lblHausbank. A control whose label is named otherwise
        // would be hidden while its label stays.
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3)))
            l->setVisible(on);
    }

    void showschema(xeditmodul &m)
    {
        const Record &r = m.ds();
        // Replacing the rows can lose the combo's selection, so the area is set again from the
        // record afterwards; the reverse order would select from the old rows.
        const Value area = r.value(QStringLiteral("bbereich"));
        cboBereich->setRows(areas());
        cboBereich->setValue(area);
        // A new schema passes 0, which makes the template module start a new template instead of
        // searching for stored ones.
        emVorlage->beginneditactiveset(m.lnew ? 0 : bsmanr());
        if (m.lnew)
            txtBez->setFocus();
        // The choice of 10 months is the third button and shows only for the institution kind M.
        // The size test guards the index should the group ever be built with another number of
        // buttons.
        const QList<QRadioButton *> months = optMonate->findChildren<QRadioButton *>();
        if (months.size() == 3)
            months[2]->setVisible(engineopt::einrart().trimmed() == u"M");
        setRowVisible(cboHausbank, option(opt::sepamandatjebankverbindung));
        cboHausbank->fill();
        const qint64 bank = r.value(QStringLiteral("banknr")).toInt();
        // A bank number of 0 means none is chosen; index -1 then clears the selection that could
        // remain from the schema shown before.
        if (bank > 0)
            cboHausbank->setValue(Value(bank));
        else
            cboHausbank->setCurrentIndex(-1);
        // For a stored "J" optionOf returns 3, which selects "jährlich"; an empty or unknown code
        // selects button 1, "monatlich".
        optRhythmus->setValue(Value(qint64(optionOf(kRhythmen, r.value(QStringLiteral("rhythmus"))))));
        optMonate->setValue(Value(qint64(optionOf(kMonate, r.value(QStringLiteral("monate"))))));
        // Must follow the setting of optRhythmus, whose value decides here whether the months are
        // visible.
        togglemonate(optRhythmus->value().toInt() == 1);
        setRowVisible(cboAbrart, option(opt::abrarten));
        cboFaellig->setValue(Value(qint64(r.value(QStringLiteral("faelligtag")).toInt())));
    }

    // The months and the due day belong to a monthly rhythm; the due day needs its option.
    void togglemonate(bool show)
    {
        // Only the visibility changes. beforesave writes the month choice and the due day from
        // their controls whether these are shown or hidden.
        optMonate->setVisible(show);
        setRowVisible(cboFaellig, show && option(opt::beitragsbelegfaelligkeiten));
    }

    void rhythmuschanged()
    {
        togglemonate(optRhythmus->value().toInt() == 1);
        // With due days switched off the combo is hidden, so a day stored earlier is reset to 0
        // here and leaves the record at the next save.
        if (!option(opt::beitragsbelegfaelligkeiten))
            cboFaellig->setValue(Value(qint64(0)));
        editaction();
    }

    bool beforesave(xeditmodul &m)
    {
        Record &r = m.ds();
        // Keeps the index into the letters valid: no selection, read as 0, becomes 1 and is stored
        // as "M", while 3 takes one letter from index 2, "J". The months work the same way, with 3
        // giving "0".
        const int rhythm = qBound(1, int(optRhythmus->value().toInt()), 4);
        const int months = qBound(1, int(optMonate->value().toInt()), 3);
        r.set(QStringLiteral("rhythmus"), Value(kRhythmen.mid(rhythm - 1, 1)));
        r.set(QStringLiteral("monate"), Value(kMonate.mid(months - 1, 1)));
        // The detour through text turns an empty or non-numeric value into 0, so no due day, and
        // below it no bank, is stored as 0.
        r.set(QStringLiteral("faelligtag"), Value(cboFaellig->value().toString().toLongLong()));
        r.set(QStringLiteral("banknr"), Value(cboHausbank->value().toString().toLongLong()));
        // The template's check refuses the schema's save as well.
        if (emVorlage->ds().value(QStringLiteral("bez")).toString().trimmed().isEmpty()) {
            // The message comes before anything is stored, and the focus moves to the template's
            // name, as the missing entry lies in the inner frame and not among the schema's own
            // fields.
            MsgInfo(QStringLiteral("Bitte geben Sie eine Bezeichnung für die Vorlage an!"));
            txtVBez->setFocus();
            return false;
        }
        return true;
    }

    // The active fee types, and those of the template about to be shown.
    void fillbeitragsarten()
    {
        const Record &r = emVorlage->ds();
        bobarten oba;
        for (int k = 0; k < cboBeitrart.size(); ++k) {
            // Inactive fee types, status H, are left out except the one this very combo holds. If
            // bartnr2 is 17 and type 17 is inactive, the second combo still lists it and the other
            // combos do not; without that row the stored type could not be displayed.
            const qint64 shown = r.value(QStringLiteral("bartnr%1").arg(k + 1)).toInt();
            QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
            for (const bobarten::FeeType &f : oba.feeTypes())
                if (f.status != u"H" || f.bartnr == shown)
                    rows.append({Value(f.bartnr), f.bez});
            cboBeitrart.at(k)->setRows(rows);
        }
    }

    void filllistvorlagen()
    {
        lstVorlagen->clear();
        QueryResult r;
        // Only what is shown: unread, the list stays hidden after the reader's message.
        if (bsmanr() > 0)
            std::ignore = readDataRows(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"),
                                       QStringLiteral("v.bez, v.idnr"), QStringLiteral("v.bsmanr = ?"),
                                       {Value(bsmanr())}, QStringLiteral("v.bez, v.idnr"), r);
        // A new template has no key yet, so 0 stands for it and matches no stored row.
        const qint64 shown = emVorlage->lnew ? 0 : emVorlage->getkey().toInt();
        // The list is useful only if there is something to switch to. With the single row 12 and
        // template 12 shown it is hidden; with the same row and a new template shown it appears,
        // so the user can go to 12.
        const bool alone = r.rows.size() == 1 && r.value(0, QStringLiteral("idnr")).toInt() == shown;
        const bool listed = !r.rows.isEmpty() && !alone;
        for (QWidget *w : std::initializer_list<QWidget *>{lstVorlagen, lblVorlagen, lblMark})
            w->setVisible(listed);
        lstVorlagen->setEnabled(listed);
        cmdRemove->setVisible(listed && em()->allowed(u'd', false));
        for (int i = 0; i < r.rows.size(); ++i) {
            // Passing the list as parent appends the item and gives the list ownership; the later
            // clear deletes it.
            auto *item =
                new QListWidgetItem(r.value(i, QStringLiteral("bez")).toString().trimmed(), lstVorlagen);
            const qint64 idnr = r.value(i, QStringLiteral("idnr")).toInt();
            item->setData(Qt::UserRole, QVariant::fromValue(idnr));
            // Marking the shown template in code does not send itemClicked, so choose is not
            // triggered from here.
            if (idnr == shown)
                lstVorlagen->setCurrentItem(item);
        }
    }

    void choose(QListWidgetItem *item)
    {
        // The key is copied out first because opening another template refills the list, whose
        // clear deletes this item. Do not touch item after setvorlagesatz.
        const qint64 idnr = item->data(Qt::UserRole).toLongLong();
        // A click on the template already shown does nothing, which avoids a needless save and
        // reload.
        if (idnr <= 0 || (!emVorlage->lnew && emVorlage->getkey().toInt() == idnr))
            return;
        emVorlage->setvorlagesatz(idnr);
    }

    void newvorlage()
    {
        // Schema and template are saved before the question is asked. Only after that is bsmanr()
        // read for the new template, so a schema that was new until now can supply its key.
        if (!em()->allowed(u'e', true) || !nav.endedit(QStringLiteral("NOPROMPT")))
            return;
        if (!MsgYesNo(QStringLiteral("Wollen Sie eine neue Vorlage für dieses Beitragsschema anlegen?")))
            return;
        emVorlage->beginnedit(Value(QStringLiteral("~NEW~")), Value(bsmanr()));
        lstVorlagen->clearSelection();
        txtVBez->setFocus();
    }

    void deletevorlage()
    {
        // A new template is not in the database, so there is nothing to remove.
        if (emVorlage->lnew || emVorlage->getkey().toInt() <= 0)
            return;
        if (!MsgNoYes(QStringLiteral("Wollen Sie die angezeigte Vorlage wirklich entfernen?")))
            return;
        if (!emVorlage->bo()->delete_(emVorlage->getkey()))
            return;
        // Opens the standard template, else the first one left, else a new one. It does so without
        // endedit, so entries made in the removed template are not saved.
        emVorlage->beginneditactiveset(bsmanr());
    }

    void actions()
    {
        // The index returned by the menu counts every entry, including the one with an empty text:
        // remove is 0, that entry 1, copy 2 and paste 3. An entry put in between shifts the
        // comparisons below.
        QList<MenuEntry> entries{{QStringLiteral("Aktuelle Vorlage entfernen")}};
        // Copy and paste need the schema's key, so a schema not stored yet gets only the first
        // entry.
        const bool saved = !em()->lnew && bsmanr() > 0;
        if (saved)
            entries << MenuEntry{QString(), true, true}
                    << MenuEntry{QStringLiteral("Alle Beitragsvorlagen in Ablage &kopieren")}
                    << MenuEntry{QStringLiteral("Beitragsvorlagen aus Ablage &einfügen")};
        const int chosen = prompter().chooseMenu(entries);
        if (chosen == 0) {
            deletevorlage();
        } else if (chosen == 2) {
            exportXMLBeitragsVorlagen(bsmanr());
        } else if (chosen == 3) {
            if (!em()->allowed(u'n', false)) {
                MsgInfo(kNoRight);
                return;
            }
            const qint64 key = importXmlBeitragsVorlagen(bsmanr());
            // The list is read again whether or not the import returned a key; showpasted then
            // opens the template and decides whether the one shown is saved or dropped.
            filllistvorlagen();
            if (key > 0)
                emVorlage->showpasted(key);
        }
    }

    xtextbox *txtBez = nullptr;
    xoptiongroup *optRhythmus = nullptr;
    xoptiongroup *optMonate = nullptr;
    xcombobox *cboFaellig = nullptr;
    xcombobox *cboAbrart = nullptr;
    xcbohausbanken *cboHausbank = nullptr;
    xcombobox *cboBereich = nullptr;
    xcheckbox *chkStandard = nullptr;
    xeditmodulframe *vFrame = nullptr;
    embvorlage *emVorlage = nullptr;
    xtextbox *txtVBez = nullptr;
    QList<xcombobox *> cboBeitrart;
    QLabel *lblVorlagen = nullptr;
    QLabel *lblMark = nullptr;
    QListWidget *lstVorlagen = nullptr;
    xbutton *cmdRemove = nullptr;
    xbutton *cmdNewVorlage = nullptr;
};

// The list of the fee schemas.
class dlfbeitrsma : public xlistform
{
public:
    dlfbeitrsma() : xlistform(QStringLiteral("dlfbeitrsma"))
    {
        cmoduleid = QStringLiteral("bs");
        // The list module finds its editor and its business object by name, so both strings must
        // match those in registerFeeSchemaForms.
        slm->cmoduleid = QStringLiteral("bs");
        slm->ceditform = QStringLiteral("dembeitrsma");
        slm->cbo = QStringLiteral("boBeitrsma");
        cmdVorlage = cmp->addbutton(QStringLiteral("cmdVorlage"), QStringLiteral("-> &Vorlage"),
                                    QStringLiteral("Beitragsschema in Vorlage überführen"));
        cmdVorlage->setEnabled(false);
        connect(cmdVorlage, &QPushButton::clicked, this, [this] { movetovorlage(); });
        // The button follows the list's selection; it starts disabled because no status has been
        // reported at that point.
        connect(slm, &xselectlistmodul::statusChanged, this,
                [this] { cmdVorlage->setEnabled(slm->lselectedentry); });
    }

private:
    void movetovorlage()
    {
        // The templates need another schema to move to, so a list with a single record is turned
        // away before rights and marks are looked at.
        if (slm->nrecords == 1) {
            MsgInfo(QStringLiteral(
                "Es ist nur ein Schema vorhanden. Dieses kann nicht in eine Vorlage überführt werden!"));
            return;
        }
        // Moving a schema removes it from the list, hence the check of the right d, the same
        // letter that governs removing a template in the editor.
        if (!userAllowed(slm->cmoduleid, u'd')) {
            MsgInfo(kNoRight);
            return;
        }
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty()) {
            MsgInfo(dataIdMessage(QStringLiteral("bs"), QStringLiteral("_noentryselected")));
            return;
        }
        if (keys.size() > 1 && !MsgNoYes(QStringLiteral("Möchten Sie alle markierten Beitragsschemen als "
                                                        "Vorlagen in andere Beitragsschemen überführen?")))
            return;
        boBeitrsma bo;
        // The flag is set once on the object and applies to each deleteschema call of the loop; it
        // has to be set before the first.
        bo.lmovetovorlage = true;
        for (const Value &k : keys)
            bo.deleteschema(k.toInt());
        // Reads the list again, since the moved schemas are no longer to be listed.
        search();
    }

    QPushButton *cmdVorlage = nullptr;
};

// Picks a template of any schema; its key, 0 when cancelled.
class frmselectbeitragsvorlage : public xform
{
public:
    frmselectbeitragsvorlage()
    {
        // The 0 is the result in place from the start, so closing by Escape or "Abbrechen" needs
        // no code of its own; only take replaces it.
        presetDialog(*this, QStringLiteral("frmselectbeitragsvorlage"),
                     QStringLiteral("Beitragsvorlage auswählen"), Value(qint64(0)));
        lescapecloses = true;
        auto *lay = new QHBoxLayout(this);
        lstVorlagen = new QListWidget(this);
        lstVorlagen->setObjectName(QStringLiteral("lstVorlagen"));
        lstVorlagen->setMinimumWidth(320);
        lay->addWidget(lstVorlagen, 1);
        const QList<xbutton *> b =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("&Übernehmen")},
                          {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbre&chen"), QChar(), true}},
                         ButtonRowShape::Column);
        connect(b[0], &QPushButton::clicked, this, [this] { take(); });
        connect(b[1], &QPushButton::clicked, this, &xform::closeForm);
        connect(lstVorlagen, &QListWidget::itemDoubleClicked, this, [this] { take(); });
        // Both tables have a column bez, so the query names them sbez and vbez to tell them apart
        // when the rows are read. The inner join leaves out a template whose schema does not
        // exist.
        QueryResult r;
        // A pick list: unread, it stays empty after the reader's message and nothing is taken.
        std::ignore = readDataRows(
            QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v JOIN %d\\beitrsma s ON s.bsmanr = v.bsmanr"),
            QStringLiteral("s.bez AS sbez, v.bez AS vbez, v.idnr"), QString(), {},
            QStringLiteral("s.bez, v.bez"), r);
        for (int i = 0; i < r.rows.size(); ++i) {
            auto *item = new QListWidgetItem(cwc(r.value(i, QStringLiteral("sbez")),
                                                 r.value(i, QStringLiteral("vbez")), QStringLiteral(" - ")),
                                             lstVorlagen);
            item->setData(Qt::UserRole, QVariant::fromValue(r.value(i, QStringLiteral("idnr")).toInt()));
        }
    }

private:
    void take()
    {
        const QListWidgetItem *item = lstVorlagen->currentItem();
        // In a Qt list the current item can be unselected, so both are tested; otherwise a
        // template that is not highlighted could be taken.
        if (!item || !item->isSelected()) {
            MsgInfo(QStringLiteral("Bitte wählen Sie einen Eintrag aus!"));
            return;
        }
        // The result is set before closeForm, so it is in place when the dialog ends.
        ureturnvalue = Value(qint64(item->data(Qt::UserRole).toLongLong()));
        closeForm();
    }

    QListWidget *lstVorlagen = nullptr;
};

} // namespace

namespace detail {
// Must run before one of these names is looked up: dlfbeitrsma refers to its editor and its object
// only by string, so a name changed here has to be changed there too.
void registerFeeSchemaForms(FormFactory &factory)
{
    // The list removes schemas through their own object, which keeps their templates.
    boFactory().add(QStringLiteral("boBeitrsma"), QString(), [] { return std::make_unique<boBeitrsma>(); });
    xemform::registerForm(
        factory, QStringLiteral("dembeitrsma"), [] { return new dembeitrsma(); }, true);
    registerForm<dlfbeitrsma>(factory, QStringLiteral("dlfBeitrsma"));
    registerForm<frmselectbeitragsvorlage>(factory, QStringLiteral("frmselectbeitragsvorlage"));
}
} // namespace detail

} // namespace kita
