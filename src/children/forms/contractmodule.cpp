/*
 * Edits one contract of a child and shows its history and its conflicts with other contract
 * periods beside it. A date that passes its check goes into ds() at once, and the conflict warning
 * is worked out from there. Saving tests the dates together, then has the conflicts settled and
 * the record written in one step. ds() holds the values being edited and bo()->dso those they are
 * compared with to see whether the period moved.
 */
#include "children/forms/contractmodule.h"

#include "children/childsave.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kita {

namespace {
QDate dateOf(const Record &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toDate();
}

// The states of a contract as the list's rows.
QList<QPair<Value, QString>> statusRows()
{
    QList<QPair<Value, QString>> rows;
    for (const auto &r : vertragStatusRows())
        rows << qMakePair(Value(r.first), r.second);
    return rows;
}
} // namespace

emvertrag::emvertrag() : xeditmodul(std::make_unique<bovertrag>())
{
    lallcontrolsinmodul = true;
    cmoduleid = QStringLiteral("gk");
}

void emvertrag::build(xeditmodulframe *frame)
{
    // Kept for showbereich(), which looks for the label of the area box inside the frame.
    m_frame = frame;
    FormBuilder b(frame, QStringLiteral("vertrag"));
    b.logHeader(QStringLiteral("Vertrag bearbeiten"));
    txtVertragsbeginn = &b.date(QStringLiteral("txtVertragsbeginn"), QStringLiteral("Vertragsbeginn"),
                                QStringLiteral("vertragvon"));
    txtVertragsende = &b.date(QStringLiteral("txtVertragsende"), QStringLiteral("Vertragsende"),
                              QStringLiteral("vertragbis"));
    // A second pair of boxes on the same two fields, vertragvon and vertragbis; the checks below
    // keep each pair equal.
    txtVon = &b.date(QStringLiteral("txtVon"), QStringLiteral("Von"), QStringLiteral("vertragvon"));
    txtBis = &b.date(QStringLiteral("txtBis"), QStringLiteral("bis"), QStringLiteral("vertragbis"));
    b.date(QStringLiteral("txtGedruckt"), QStringLiteral("gedruckt"), QStringLiteral("gedruckt")).must();
    b.date(QStringLiteral("txtRueckgabe"), QStringLiteral("Unterschrieben zurück"),
           QStringLiteral("rueckgabe"));
    b.date(QStringLiteral("txtKuendigung"), QStringLiteral("Gekündigt am"), QStringLiteral("kuendigung"));
    // Not bound to a field here: showbereich() loads it from mbnr and beforesavedataset() writes
    // it back.
    cboBereich =
        &b.field(QStringLiteral("im Bereich"), new cboselectmanbereich(QStringLiteral("cboBereich"), frame));
    cboStatus = &b.combo(QStringLiteral("cboStatus"), QStringLiteral("Status"), QStringLiteral("status"),
                         statusRows());
    cboStatus->setMaxVisibleItems(14);
    b.memo(QStringLiteral("edtBemerk"), QStringLiteral("Anmerkung zum Vertrag"), QStringLiteral("bemerk"), 4);
    b.stretch();
    // The history, the conflicts and the buttons stand beside the contract as one block.
    FormBuilder r = b.side(QStringLiteral("ctVerlauf"));
    r.header(QStringLiteral("Vertragsverlauf"));
    grdVerlauf =
        &r.table(QStringLiteral("grdVerlauf"), {QStringLiteral("Datum"), QStringLiteral("Ereignis")}, 8);
    txtKonflikt = &r.notice(QStringLiteral("txtKonflikt"), 4);
    // What the two buttons are to do is not settled yet: they are shown, but offer nothing.
    for (xbutton *btn :
         r.buttons({{QStringLiteral("cmdBereich"), QStringLiteral("weiteren Bereich hinzufügen"), QChar(),
                     false, true},
                    {QStringLiteral("cmdDruck"), QStringLiteral("Vertrag drucken"), QChar(), false, true}}))
        btn->setEnabled(false);

    // Both start boxes are made mandatory; the end boxes are not.
    txtVertragsbeginn->must();
    txtVon->must();
    // A start box and its twin, an end box and its twin.
    for (xdatetextbox *box : {txtVertragsbeginn, txtVon}) {
        xdatetextbox *twin = box == txtVon ? txtVertragsbeginn : txtVon;
        box->check([this, twin](InputControl &c) {
            const QDate d = c.value().toDate();
            // An empty message means the date is accepted. Otherwise the check ends before ds() is
            // touched, and the record keeps its former date.
            const QString m = vertragBeginnMessage(d, dkindaufnahme);
            if (!m.isEmpty())
                return MsgInfo(m);
            // The record comes first: the twin pulls its date from there and the conflict check
            // reads the period from there. A new start entered in txtVon thus shows in
            // txtVertragsbeginn and in the warning at once.
            ds().set(QStringLiteral("vertragvon"), Value(d));
            twin->pull();
            validatezuordnungskonflikt(true);
            return true;
        });
    }
    for (xdatetextbox *box : {txtVertragsende, txtBis}) {
        xdatetextbox *twin = box == txtBis ? txtVertragsende : txtBis;
        box->check([this, twin](InputControl &c) {
            const QDate d = c.value().toDate();
            // Compared with the start in ds(), so a start that has passed its own check already
            // counts here.
            const QString m = vertragEndeMessage(dateOf(ds(), "vertragvon"), d, dkindaustritt);
            if (!m.isEmpty())
                return MsgInfo(m);
            ds().set(QStringLiteral("vertragbis"), Value(d));
            twin->pull();
            validatezuordnungskonflikt(true);
            return true;
        });
    }
}

// Looks for the contract in force today and opens it; getkey() is valid only after
// getvaliddataset() has found a row.
bool emvertrag::beginneditactivedataset(qint64 kindnr)
{
    // Contracts that cannot be read (told) open a new one as none in force do: its save reads
    // them again and is refused.
    if (vertrag().getvaliddataset(kindnr, appContext().today()) == ReadOutcome::Rows)
        return beginnedit(vertrag().getkey(), Value(kindnr));
    return beginnedit(Value(QStringLiteral("~NEW~")), Value(kindnr));
}

// Returns the number of conflicts left open by resolvePeriodConflicts(). With lmsgonly nothing is
// resolved and the result is 0 even when warnings are shown, so only a call with false tells
// whether any are open.
int emvertrag::validatezuordnungskonflikt(bool lmsgonly)
{
    const QDate von = dateOf(ds(), "vertragvon");
    const QDate bis = dateOf(ds(), "vertragbis");
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    // A warning beside the fields only: contracts that cannot be read show none and are told
    // by the save, which reads them again and is refused, not once more at every field left.
    std::optional<QList<PeriodConflict>> stored;
    {
        // The block ends this object right after the read, so that failures in later steps are not
        // left to the caller as well.
        ReadFailuresToldByCaller toldBySave;
        stored = storedPeriodConflicts(PeriodKind::Vertrag, kindnr,
                                       ds().value(QStringLiteral("vgnr")).toInt(), von, bis);
    }
    // No value means the read failed; it is treated as no conflicts.
    const QList<PeriodConflict> found = stored.value_or(QList<PeriodConflict>());
    int open = 0;
    QStringList lines;
    // Three conflicts give three lines here, but one line in the other branch, which shows the
    // last conflict alone.
    if (lmsgonly) {
        for (const PeriodConflict &c : found)
            lines << periodWarning(PeriodKind::Vertrag, c.action);
    } else {
        open = resolvePeriodConflicts(PeriodKind::Vertrag, von, bis, found);
        if (!found.isEmpty())
            lines << periodWarning(PeriodKind::Vertrag, found.last().action);
    }
    // The notice exists only once build() has run. It is hidden when there is nothing to warn of.
    if (txtKonflikt) {
        txtKonflikt->setPlainText(lines.join(u'\n'));
        txtKonflikt->setVisible(!lines.isEmpty());
    }
    return open;
}

void emvertrag::showbereich()
{
    if (!cboBereich)
        return;
    // The areas are loaded before the stored one is selected. The result also decides whether the
    // label is visible, so that no label stands beside a missing box.
    const bool shown = cboBereich->setbereiche();
    cboBereich->setvalue(ds().value(QStringLiteral("mbnr")).toInt());
    if (QWidget *l = m_frame ? m_frame->findChild<QWidget *>(QStringLiteral("lblBereich")) : nullptr)
        l->setVisible(shown);
}

void emvertrag::showverlauf()
{
    if (!grdVerlauf)
        return;
    const QList<VertragsEreignis> events = vertragsverlauf(ds());
    // Also cuts off rows of a longer history shown before. setItem() hands each item to the table,
    // which deletes the one it replaces.
    grdVerlauf->setRowCount(int(events.size()));
    for (int i = 0; i < events.size(); ++i) {
        grdVerlauf->setItem(i, 0, new QTableWidgetItem(DateToC(events.at(i).datum)));
        grdVerlauf->setItem(i, 1, new QTableWidgetItem(events.at(i).text));
    }
}

bool emvertrag::afternewdataset()
{
    if (txtVertragsbeginn)
        txtVertragsbeginn->setFocus();
    return xeditmodul::afternewdataset();
}

bool emvertrag::afterinitdataset()
{
    // These three steps read ds(), so they belong here, after the record is in place; a later
    // change of record needs them again.
    showbereich();
    validatezuordnungskonflikt(true);
    showverlauf();
    return xeditmodul::afterinitdataset();
}

bool emvertrag::beforesavedataset()
{
    // Gets both dates at once. The check of a start box does not look at the end, so a start moved
    // behind an existing end has to be caught here.
    const QString m = vertragSaveMessage(dateOf(ds(), "vertragvon"), dateOf(ds(), "vertragbis"),
                                         dkindaufnahme, dkindaustritt);
    if (!m.isEmpty())
        return MsgInfo(m);
    // Only after the dates are accepted, and before the base class goes on with the save. Needs
    // the box from build().
    ds().set(QStringLiteral("mbnr"), Value(cboBereich->getvalue()));
    return xeditmodul::beforesavedataset();
}

bool emvertrag::writedataset()
{
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    const QDate von = dateOf(ds(), "vertragvon");
    const QDate bis = dateOf(ds(), "vertragbis");
    // True for a new contract or when either date changed. If only the status of a stored contract
    // was edited, it is false.
    const bool moved =
        lnew || von != dateOf(bo()->dso, "vertragvon") || bis != dateOf(bo()->dso, "vertragbis");
    // Checked against the contracts as they are stored now, asked about before the
    // save's transaction; the resolutions belong to this save and go with it when it
    // is refused.
    const PeriodSave saved =
        savePeriodChecked(*bo(), PeriodKind::Vertrag, kindnr, ds().value(QStringLiteral("vgnr")).toInt(), von,
                          bis, moved, [this] { return bo()->write(); });
    // Leaves the warning and the history as they stand, since nothing was written.
    if (saved == PeriodSave::Failed)
        return false;
    // Shows the conflicts as they are after the attempt, also when the save was refused below.
    validatezuordnungskonflikt(true);
    if (saved == PeriodSave::Unresolved)
        return MsgInfo(QStringLiteral("Sie haben nicht alle Zuordnungskonflikte aufgelöst.\nDer Vertrag kann "
                                      "so nicht angelegt werden!"));
    // Any other outcome but Saved ends the save too, without a message from here.
    if (saved != PeriodSave::Saved)
        return false;
    // Redrawn only after a successful write, so the history does not show dates that were refused.
    showverlauf();
    return true;
}

bool emvertrag::afterdeletedataset()
{
    // A contract that was still new leaves no entry in the log.
    if (!lnew) {
        // Taken from dso and not from ds(), so that edits not saved before the deletion do not get
        // into the entry.
        const Record &r = bo()->dso;
        // The entry is filed under the child and not under the contract: for child number 12 the
        // key is "ki12".
        changeLog().add(QStringLiteral("ki") + QString::number(r.value(QStringLiteral("kindnr")).toInt()),
                        QStringLiteral("INS"),
                        QStringLiteral("Vertrag '") + r.value(QStringLiteral("bez")).toString().trimmed() +
                            QStringLiteral("' ") +
                            formatZeitraum(dateOf(r, "vertragvon"), dateOf(r, "vertragbis")) +
                            QStringLiteral(" gelöscht"));
    }
    return xeditmodul::afterdeletedataset();
}

} // namespace kita
