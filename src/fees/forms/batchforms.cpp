// The batch forms over marked agreements and children: ending agreements with follow-ups,
// and new agreements from a template. The work itself is in fees/feebatches.

#include "data/cursors.h"
#include "data/session.h"
#include "fees/feebatches.h"
#include "fees/forms/feeforms.h"
#include "io/logfile.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Shown when the marks cannot be read from the cursor that the form was given.
const QString kNoData = QStringLiteral("Keine gültigen Daten übergeben!");

// Each row pairs the template's key with its caption. The key is what the forms read back from the
// combo as nbsvnr, the caption what they pass on as ctemplate.
QList<QPair<Value, QString>> templateRows()
{
    QList<QPair<Value, QString>> rows;
    for (const auto &t : feeTemplateList())
        rows.append({Value(t.first), t.second});
    return rows;
}

// Writes the batch's protocol into a new file of the temp folder and shows it when it
// holds a line.
template <class Batch> void showProtocol(const Batch &batch, const QString &title)
{
    // The time down to the millisecond keeps the protocols of successive runs in separate files: 5
    // March 2025, 14:07:09.042 gives bvbatch-20250305140709042.htm.
    xlogfile log;
    log.starthtml(appContext().folder(u't') +
                      QStringLiteral("bvbatch-%1.htm")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))),
                  title);
    batch.writelog(log);
    log.closelogandview(batch.lines.isEmpty());
}

// The common frame of the two forms below. The constructor gets the name of the cursor with the
// marked keys, openWith() reads them into m_keys, and the OK button calls apply() of the derived
// form. What the keys stand for is up to that form: children in one, agreements in the other.
class BatchForm : public xform
{
public:
    BatchForm(const QString &cursorName, const QString &name, const QString &caption) : m_cursor(cursorName)
    {
        presetDialog(*this, name, caption);
        m_layout = new QVBoxLayout(this);
    }
    // The marks are read before Init, so a form without readable keys is not set up at all and
    // apply() can count on m_keys being loaded. The argument list is unused because the cursor
    // name already came through the constructor.
    bool openWith(const QList<Value> &) override
    {
        if (!readMarkedKeys(m_cursor, m_keys))
            return MsgErr(kNoData);
        if (!xform::Init())
            return false;
        // No template is chosen until the user picks one.
        if (auto *box = findChild<QComboBox *>(QStringLiteral("cboVorlage")))
            box->setCurrentIndex(-1);
        return true;
    }

protected:
    // Returns the OK button so that a form can change its caption later. apply() is called at the
    // click, long after construction, so the override of the derived class runs although the
    // connection is made in the base.
    QPushButton *addButtons(const QString &okCaption)
    {
        const QList<xbutton *> row =
            addButtonRow(m_layout, this,
                         {{QStringLiteral("cmdOK"), okCaption},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { apply(); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
        return row[0];
    }
    virtual void apply() = 0;

    QString m_cursor;
    QList<qint64> m_keys;
    QVBoxLayout *m_layout = nullptr;
};

// Makes a new agreement for each marked child from the chosen template; m_keys holds the keys of
// the children.
class frmbatchcreatebv : public BatchForm
{
public:
    explicit frmbatchcreatebv(const QString &cursorName)
        : BatchForm(cursorName, QStringLiteral("frmbatchcreatebv"),
                    QStringLiteral("Beitragsvereinbarungen anlegen"))
    {
        FormBuilder b(this);
        b.label(QStringLiteral("lblHead"),
                QStringLiteral("Für alle markierten Kinder eine neue "
                               "Beitragsvereinbarung anlegen basierend auf Schema/Vorlage:"));
        cboVorlage = &b.combo(QStringLiteral("cboVorlage"), QString(), QString(), templateRows());
        cboVorlage->setCurrentIndex(-1);
        txtVon = &b.date(QStringLiteral("txtGueltigVon"), QStringLiteral("Beitragsvereinbarungen gültig ab"),
                         QString());
        // The new agreements are proposed to start on the day after the current year ends: if
        // getEndOfDivaJahr gives 31 July 2025, the field shows 1 August 2025.
        txtVon->setValue(Value(getEndOfDivaJahr(appContext().today()).addDays(1)));
        txtBis = &b.date(QStringLiteral("txtGueltigBis"), QStringLiteral("bis"), QString());
        addButtons(QStringLiteral("Beitragsvereinbarungen anlegen"));
    }

private:
    void apply() override
    {
        FeeBatchCreate batch;
        batch.children = m_keys;
        // The combo's value is read just when an entry is chosen; 0 tells the batch that there is
        // no template.
        batch.nbsvnr = cboVorlage->currentIndex() >= 0 ? cboVorlage->value().toInt() : 0;
        batch.ctemplate = cboVorlage->currentText();
        batch.dbegdate = txtVon->value().toDate();
        batch.denddate = txtBis->value().toDate();
        // validate() answers with a message, and an empty one means the input is accepted. The
        // batch starts after that and after the user has agreed to question(), so leaving at
        // either point has started no work.
        if (const QString msg = batch.validate(); !msg.isEmpty()) {
            MsgInfo(msg);
            return;
        }
        if (!MsgYesNo(batch.question()))
            return;
        const bool ok = batch.createbv();
        // A batch can return false without an error text; then no error box appears. The protocol
        // is written in either case, so what was logged before a failure can still be read.
        if (!ok && !batch.cerror.isEmpty())
            MsgErr(batch.cerror);
        showProtocol(batch, QStringLiteral("Protokoll zur Erstellung der Beitragsvereinbarungen"));
        // The form stays open with its input when nothing was created, so the user can correct the
        // dates or the template and try again.
        if (ok && batch.nupdatedbv > 0)
            closeForm();
    }

    xcombobox *cboVorlage = nullptr;
    xdatetextbox *txtVon = nullptr;
    xdatetextbox *txtBis = nullptr;
};

// Ends the marked agreements on a day and, if wanted, makes follow-ups from a template or as a
// copy. chkFolge and chkCopy decide which controls are visible; apply() hands the state of all of
// them to FeeBatchEnd.
class frmbatchfolgebv : public BatchForm
{
public:
    explicit frmbatchfolgebv(const QString &cursorName)
        : BatchForm(cursorName, QStringLiteral("frmbatchfolgebv"),
                    QStringLiteral("Beitragsvereinbarungen bearbeiten"))
    {
        FormBuilder b(this);
        txtEnde = &b.date(QStringLiteral("txtEndDate"),
                          QStringLiteral("Ausgewählte Beitragsvereinbarungen beenden zum "), QString());
        txtEnde->setValue(Value(getEndOfDivaJahr(appContext().today())));
        chkFolge =
            &b.check(QStringLiteral("chkFolgeBV"), QStringLiteral("Folgevereinbarung anlegen"), QString());
        lblVorlage = &b.label(QStringLiteral("lblVorlage"),
                              QStringLiteral("Neue Beitragsvereinbarungen anlegen mit Schema/Vorlage"));
        cboVorlage = &b.combo(QStringLiteral("cboVorlage"), QString(), QString(), templateRows());
        cboVorlage->setCurrentIndex(-1);
        txtBis = &b.date(QStringLiteral("txtFolgeBis"), QStringLiteral("gültig bis"), QString());
        chkCopy = &b.check(QStringLiteral("chkCopy"),
                           QStringLiteral("Kopie der bestehenden Beitragsvereinbarung anlegen"), QString());
        chkMove = &b.check(QStringLiteral("chkMoveBelege"),
                           QStringLiteral("Bereits abgerechnete Belege auf die Folgevereinbarung übertragen"),
                           QString());
        // The caption is left empty because togglefolgebv() sets it. cmdOK must be assigned before
        // that call at the end of the constructor, which would otherwise write the caption through
        // a null pointer.
        cmdOK = addButtons(QString());
        connect(chkFolge, &QCheckBox::toggled, this, [this] { togglefolgebv(); });
        connect(chkCopy, &QCheckBox::toggled, this, [this] { togglefolgebv(); });
        togglefolgebv();
    }

private:
    // A control with the caption label beside it.
    void show(QWidget *w, bool on)
    {
        // The caption is a separate label tied to the control as its buddy; without the loop it
        // would remain on the form beside a hidden field. Within this class the name also hides
        // QWidget::show().
        w->setVisible(on);
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == w)
                l->setVisible(on);
    }
    void togglefolgebv()
    {
        // Moving the vouchers is offered just when a follow-up is made and it is a copy, so
        // chkMove needs both boxes. Hiding does not clear a box: with chkCopy checked and chkFolge
        // then unchecked, apply() still passes lcopy as true beside lfolgebv false, and the batch
        // has to go by lfolgebv first.
        const bool folge = chkFolge->isChecked();
        for (QWidget *w : {lblVorlage, static_cast<QWidget *>(cboVorlage), static_cast<QWidget *>(txtBis),
                           static_cast<QWidget *>(chkCopy)})
            show(w, folge);
        show(chkMove, folge && chkCopy->isChecked());
        cmdOK->setText(folge ? QStringLiteral("Folgebeitragsvereinbarungen anlegen")
                             : QStringLiteral("Beitragsvereinbarungen beenden"));
    }
    void apply() override
    {
        FeeBatchEnd batch;
        batch.agreements = m_keys;
        batch.denddate = txtEnde->value().toDate();
        batch.lfolgebv = chkFolge->isChecked();
        batch.lcopy = chkCopy->isChecked();
        batch.lmovebelege = chkMove->isChecked();
        batch.dfolgebis = txtBis->value().toDate();
        batch.nbsvnr = cboVorlage->currentIndex() >= 0 ? cboVorlage->value().toInt() : 0;
        batch.ctemplate = cboVorlage->currentText();
        if (const QString msg = batch.validate(); !msg.isEmpty()) {
            MsgInfo(msg);
            return;
        }
        if (!MsgYesNo(batch.question()))
            return;
        const bool ok = batch.updatebv();
        if (!ok && !batch.cerror.isEmpty())
            MsgErr(batch.cerror);
        showProtocol(batch, QStringLiteral("Protokoll zur Änderung von Beitragsvereinbarungen"));
        // Ended and updated agreements are added up, so one of either kind is enough to close the
        // form.
        if (ok && batch.nclosedbv + batch.nupdatedbv > 0)
            closeForm();
    }

    xdatetextbox *txtEnde = nullptr;
    xcheckbox *chkFolge = nullptr;
    QWidget *lblVorlage = nullptr;
    xcombobox *cboVorlage = nullptr;
    xdatetextbox *txtBis = nullptr;
    xcheckbox *chkCopy = nullptr;
    xcheckbox *chkMove = nullptr;
    QPushButton *cmdOK = nullptr;
};

} // namespace

namespace detail {
// The counterpart of showProtocol() for the other batch forms, which pass a heading and a result
// line of their own. An empty result stands for a failed run.
void showBatchProtocol(const FeeBatch &batch, const QString &head, const QString &result)
{
    xlogfile log;
    log.starthtml(appContext().folder(u't') +
                      QStringLiteral("bvbatch-%1.htm")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))),
                  QStringLiteral("Protokoll zur Änderung von Monatsbelegen"));
    batch.writeprotocol(log, head, result);
    log.closelogandview(batch.lines.isEmpty());
}

// Offers the batch actions of the agreement list and starts the chosen one. Most open a form by
// name; the refresh by key date has no form and runs right here. For actions on marked agreements
// the marks go into a named cursor, which exists just for the length of this call.
void agreementBatchMenu(xselectform &list)
{
    // The number that comes back from the menu is used as an index into this table, so separators
    // need rows of their own: 0 is the first action, 1 a separator, 2 the new positions. A null
    // form marks a separator, an empty one the action that is carried out here.
    const struct
    {
        const char *caption, *form;
    } actions[] = {
        {"Elternbeitragsvereinbarungen abschließen und ggf. Folgevereinbarungen anlegen", "frmbatchfolgebv"},
        {nullptr, nullptr},
        {"Bei markierten Vereinbarungen neue Positionen anfügen", "frmaddbeitragsposition"},
        {"Bei markierten Vereinbarungen Beiträge rückerstatten", "frmaddbeitragserstattung"},
        {"Bei markierten Vereinbarungen Monatsbelege oder Positionen de-/reaktivieren",
         "frmDeaktiviereMonatsBeleg"},
        {nullptr, nullptr},
        {"Variable Monatsbeiträge erfassen", "frmeditnewvarbeitraege"},
        {"Korrekturpositionen automatisch anlegen", "frmaddbeitragsdifferenzbuchung"},
        {"Monatsbeiträge entsprechend Stichtag aktualisieren", ""},
    };
    QList<MenuEntry> menu;
    for (const auto &a : actions)
        menu.append(a.caption ? MenuEntry{QString::fromUtf8(a.caption)} : MenuEntry{QString(), true, true});
    const int chosen = prompter().chooseMenu(menu);
    // A negative number means that nothing was chosen. The null test must come before the form
    // name is read below, since a separator has none.
    if (chosen < 0 || chosen >= int(std::size(actions)) || !actions[chosen].form)
        return;
    // These two work without the marks.
    const QString form = QString::fromLatin1(actions[chosen].form);
    if (form == u"frmeditnewvarbeitraege" || form == u"frmaddbeitragsdifferenzbuchung") {
        formsRegistry().doform(form);
        return;
    }
    // The cursor name is handed to the form as its one argument, and the form reads the marked
    // keys from it. The same name is used for the drop at the end, so both must stay in step.
    const QString name = QStringLiteral("C_BBELEGE_MARKIERT");
    Session *s = currentSession();
    QList<qint64> keys;
    if (list.slm->createkeycursor(name, true) <= 0)
        MsgInfo(QStringLiteral("Sie haben keine Beitragsvereinbarungen markiert!"));
    else if (*actions[chosen].form)
        formsRegistry().doform(QString::fromLatin1(actions[chosen].form), {Value(name)});
    else if (readMarkedKeys(name, keys)) {
        // The refresh takes the global key date as it is at this moment, and the same date goes
        // into the heading of the protocol. On failure the heading is written with an empty result
        // instead of the report.
        FeeBatchRefresh batch;
        batch.agreements = keys;
        batch.dstichtag = globals().gdstichtag;
        const bool ok = batch.refresh();
        if (!ok)
            MsgErr(batch.cerror);
        else
            MsgInfo(batch.report());
        showBatchProtocol(batch,
                          QStringLiteral("Monatsbeiträge entsprechend Stichtag ") +
                              formatDate(batch.dstichtag) + QStringLiteral(" aktualisieren."),
                          ok ? batch.report() : QString());
    }
    // The cursor is dropped on every way that comes past its creation, even when no agreement was
    // marked, so it may not exist; hence the test. The forms based on BatchForm no longer need it,
    // as openWith() has copied the keys. The session is checked again because it may be null or
    // closed.
    if (s && s->isOpen() && cursor::exists(s->connection(), name))
        cursor::drop(s->connection(), name);
    list.sm.select(QString(), true);
}

// The QString type argument matches the constructor parameter of both forms, so whoever opens them
// has to pass the cursor name, as agreementBatchMenu() does. The remaining calls add the forms
// that the menu refers to by name.
void registerFeeBatchForms(FormFactory &factory)
{
    registerForm<frmbatchcreatebv, QString>(factory, QStringLiteral("frmbatchcreatebv"));
    registerForm<frmbatchfolgebv, QString>(factory, QStringLiteral("frmbatchfolgebv"));
    registerFeeChangesForm(factory);
    registerPositionForms(factory);
    registerVoucherDeactivationForm(factory);
    registerFeeRefundsForm(factory);
    registerVarFeesForm(factory);
}
} // namespace detail

} // namespace kita
