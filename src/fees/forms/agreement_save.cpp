// The fee agreement editor: opening and new records, the save checks and the guarded
// save, deleting, the month tabs, templates, inserted positions and the status lists.

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "fees/agreementsave.h"
#include "fees/agreementstatus.h"
#include "fees/feelookups.h"
#include "fees/feeschemabos.h"
#include "fees/forms/agreement.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/feeforms.h"
#include "fees/forms/payerbands.h"
#include "ui/forms/controls.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QLabel>
#include <QPushButton>

namespace kita {

namespace {

// The answer is asked for again on each status change and handed to AgreementStatus by both
// setbelegstatus and setposstatus.
bool mayStatus()
{
    return userAllowed(QStringLiteral("bp"), u'3');
}

// True means that the form is registered and has run, not that the user confirmed anything.
// Callers that need the outcome pass result and check it themselves; for an unknown form result
// keeps its old value.
bool openForm(const QString &name, const QList<Value> &params, Value *result = nullptr)
{
    if (!formsRegistry().factory() || !formsRegistry().factory()->contains(name)) {
        showNotAvailable(name);
        return false;
    }
    const Value v = formsRegistry().doform(name, params);
    if (result)
        *result = v;
    return true;
}

} // namespace

// ---------------------------------------------------------------- opening

bool emkindbetr::beginnedit(const Value &key, qint64 kindnr, const QString &cjm)
{
    // The key is either a record number or a text starting with ~NEW~. For a new record the type,
    // month and agreement number are put on the voucher before the base class opens it, because
    // afternewdataset decides by them what to fill in.
    nkindnr = kindnr;
    if (key.isString() && key.toString().startsWith(QStringLiteral("~NEW~"))) {
        // Without a month the new record is an agreement (V), and nbvnr names the agreement it
        // follows, with 0 for none. With a month it is a monthly voucher (B), and nbvnr is the
        // agreement it belongs to.
        if (cjm.isEmpty()) {
            beleg().nbvnr = nbvnr;
            beleg().cbtyp = QStringLiteral("V");
        } else {
            beleg().cbtyp = QStringLiteral("B");
            beleg().cjahrmonat = cjm;
            beleg().nbvnr = nbvnr;
        }
    }
    return xeditmodul::beginnedit(key, Value(kindnr));
}

// Opens the record that is valid today. If there is none, the new key without a month leads
// beginnedit to create an agreement, not a monthly voucher.
bool emkindbetr::beginneditactiveset(qint64 kindnr)
{
    const qint64 key = beleg().getvaliddataset(kindnr, appContext().today());
    if (key > 0)
        return beginnedit(Value(key), kindnr);
    return beginnedit(Value(QStringLiteral("~NEW~")), kindnr);
}

void emkindbetr::setbeitragssatz(qint64 idnr)
{
    // The record on screen has to be finished first. If endedit refuses, it stays open and the
    // requested one is not loaded.
    if (idnr <= 0 || !endedit())
        return;
    beginnedit(Value(idnr), nkindnr);
}

bool emkindbetr::afternewdataset()
{
    Record &r = ds();
    // A new agreement of its own starts on the standard template: its scheme and fee types.
    if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"V" && beleg().nbvnr <= 0 &&
        r.value(QStringLiteral("bsmanr")).toInt() <= 0) {
        // Without a standard template the agreement starts with no scheme, and pickschema later
        // tells the user that none exists.
        if (const qint64 vorlage = boBVorlage::getstandardvorlage(); vorlage > 0)
            beleg().setbeitragsschema(vorlage);
    }
    if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"V" && beleg().nbvnr > 0) {
        // A further agreement starts the day after the one shown and keeps the youth
        // office only while its approval still runs then.
        const QDate end = r.value(QStringLiteral("gueltigbis")).toDate();
        // The new record still holds the end of the earlier agreement here, so it must be read
        // before gueltigbis is emptied below. An end of 31 July gives a begin of 1 August; an open
        // end leaves the begin empty for the user to enter.
        const QDate begin = end.isValid() ? end.addDays(1) : QDate();
        r.set(QStringLiteral("gueltigvon"), Value(begin));
        r.set(QStringLiteral("gueltigbis"), Value(QDate()));
        const QDate jaEnd = r.value(QStringLiteral("jazahltbis")).toDate();
        // With a begin of 1 August, an approval ending 31 July is dropped and one ending 31 August
        // is kept. An approval without an end date stays; one with an end date is also dropped
        // when the begin is unknown.
        if (jaEnd.isValid() && (!begin.isValid() || jaEnd < begin)) {
            // Each field is reset with an empty value of its own type: flags to false, numbers to
            // 0, then the amount, the dates and the texts. A new youth office field has to be
            // added to the list of its type, or it would survive the lapse of the approval.
            for (const char *f : {"jazahlt", "jainbp", "jabetvar", "jazraus"})
                r.set(QString::fromLatin1(f), Value(false));
            for (const char *f : {"janr", "jafadnr", "jaobjnr"})
                r.set(QString::fromLatin1(f), Value(qint64(0)));
            r.set(QStringLiteral("jabetrag"), Value(Money()));
            r.set(QStringLiteral("jazahltvon"), Value(QDate()));
            r.set(QStringLiteral("jazahltbis"), Value(QDate()));
            r.set(QStringLiteral("jafadid"), Value(QString()));
            r.set(QStringLiteral("jaaz"), Value(QString()));
        }
    }
    // This applies to monthly vouchers as well; a payer already in the record is kept.
    if (r.value(QStringLiteral("bznr")).toInt() <= 0)
        beleg().setbeitragszahler();
    return xeditmodul::afternewdataset();
}

bool emkindbetr::afterinitdataset()
{
    // While the flag is set, validatebegin and validateend pass without checking, so filling the
    // controls from the record is not taken for input by the user.
    m_loading = true;
    Record &r = ds();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    // nbvnr holds the number of the agreement, whichever type is shown: for voucher 812 of
    // agreement 800 it becomes 800. Records created from here on attach to that number.
    nbvnr = agreement ? r.value(QStringLiteral("bgnr")).toInt() : r.value(QStringLiteral("bvnr")).toInt();
    const QDate due = r.value(QStringLiteral("faellig")).toDate();
    // An agreement shows only the day of the month, so 15 March appears as 15 and a missing date
    // as 0. A monthly voucher shows the full date.
    if (agreement)
        cboFaellig->setValue(Value(qint64(due.isValid() ? due.day() : 0)));
    else
        txtFaellig->setValue(Value(due));
    nkindnr = r.value(QStringLiteral("kindnr")).toInt();
    setinputmask();
    const QString st = r.value(QStringLiteral("bstatus")).toString().trimmed();
    cboBelegStatus->setValue(Value(st.isEmpty() ? QStringLiteral("O") : st));
    setbelegpositionen();
    // nbprow counts from 1. A new record starts on the first position, while an existing one keeps
    // the row selected before, so a reload does not move the user to another position.
    if (lnew || nbprow < 1)
        nbprow = 1;
    if (lnew)
        ctgBP->setCurrentCell(0, 0);
    beleg().bufferbelegpositioneno();
    m_loading = false;
    // The details are filled only after nbprow has been settled and the loading flag cleared.
    setpositionsdetails();
    setbelegnavigator(false);
    return xeditmodul::afterinitdataset();
}

// ---------------------------------------------------------------- saving

bool emkindbetr::validatebegin()
{
    // Values set while a record loads are not checked. An empty begin passes below without the
    // further checks.
    if (m_loading)
        return true;
    const QDate von = txtGueltigVon->value().toDate();
    if (!von.isValid())
        return true;
    // With an intake date of 1 September, a begin of 1 September passes and 31 August is stopped.
    // If no intake date is known, this comparison is skipped.
    if (dkindaufnahme.isValid() && von < dkindaufnahme)
        return MsgInfo(QStringLiteral(
            "Der Beginn der Beitragsvereinbarung kann nicht vor dem Aufnahmedatum des Kindes liegen!"));
    if (!beleg().validatebelegzeitraum(von, txtGueltigBis->value().toDate()))
        return false;
    // The begin reaches the record only after both checks have passed. It must be there before the
    // tabs are rebuilt, since setbelegnavigator reads the period from the record and not from the
    // control.
    ds().set(QStringLiteral("gueltigvon"), Value(von));
    setbelegpositionen();
    setbelegnavigator(true);
    return true;
}

bool emkindbetr::validateend()
{
    if (m_loading)
        return true;
    const QDate bis = txtGueltigBis->value().toDate();
    const QDate von = txtGueltigVon->value().toDate();
    if (!bis.isValid())
        return true;
    // An end on the same day as the begin is allowed, which makes a period of one day.
    if (von.isValid() && bis < von)
        return MsgInfo(QStringLiteral("Das Ende der Beitragsvereinbarung kann nicht vor dem Beginn liegen!"));
    // This is a notice, not a refusal: the result of the message is ignored, and an end after the
    // leaving date is still stored if the period check below accepts it.
    if (dkindaustritt.isValid() && bis > dkindaustritt)
        MsgInfo(
            QStringLiteral("Das Ende der Beitragsvereinbarung liegt hinter dem Austrittsdatum des Kindes!"));
    if (!beleg().validatebelegzeitraum(von, bis))
        return false;
    ds().set(QStringLiteral("gueltigbis"), Value(bis));
    setbelegpositionen();
    setbelegnavigator(true);
    return true;
}

bool emkindbetr::beforesavedataset()
{
    // All input on screen has to be in the record before validate runs, or the checks would judge
    // old values. The details pane is read only in the collapsed view, because it is hidden while
    // the grid is extended.
    storegrid();
    if (!lshowextendedgrid)
        storepositionsdetails();
    emBZahler->getbzdaten();
    // The save object keeps its own copies of both dates, so they are handed over again before
    // each validation.
    m_save->dkindaufnahme = dkindaufnahme;
    m_save->dkindaustritt = dkindaustritt;
    if (!m_save->validate(cboBelegStatus->value().toString(), int(cboFaellig->value().toInt())))
        return false;
    const bool agreement = ds().value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    // Only monthly vouchers go through the month lock; agreements skip it.
    if (!agreement && !beforesavebeleg())
        return false;
    return xeditmodul::beforesavedataset();
}

bool emkindbetr::beforesavebeleg()
{
    qint64 other = 0;
    // Ok lets the save go on; the other outcomes end it with false. When the month has been taken
    // by another voucher, that voucher's number comes back in other.
    switch (m_save->lockmonth(lnew, &other)) {
    case AgreementSave::Month::Ok:
        // The key of the lock is kept in the module, so the lock can still be identified after
        // this method has returned.
        clockkey = m_save->lockkey();
        return true;
    case AgreementSave::Month::TakenMeanwhile:
        // The other voucher is opened through the event queue, after the running save has
        // returned. Opening it directly would replace the record in the middle of its own save.
        // With the grid as context, the call is dropped if the grid is destroyed first.
        QMetaObject::invokeMethod(
            ctgBP,
            [this, other] {
                lnew = false;
                beginnedit(Value(other), nkindnr);
                setbelegnavigator(true, true);
            },
            Qt::QueuedConnection);
        return false;
    case AgreementSave::Month::ChangedMeanwhile:
        // The record is read again and the save refused, so the user sees the current state before
        // trying once more.
        refreshedit();
        return false;
    case AgreementSave::Month::Refused:
        break;
    }
    return false;
}

bool emkindbetr::writedataset()
{
    // Any outcome other than Ok counts as not saved; if the record was changed in the meantime, it
    // is also loaded again.
    const AgreementSave::Write done = m_save->write(lnew);
    if (done == AgreementSave::Write::ChangedMeanwhile)
        refreshedit();
    return done == AgreementSave::Write::Ok;
}

bool emkindbetr::aftersavedataset()
{
    const Record &r = ds();
    // The number is taken from the saved record, so that vouchers created next attach to this
    // agreement even if it was new until now.
    nbvnr = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V"
                ? r.value(QStringLiteral("bgnr")).toInt()
                : r.value(QStringLiteral("bvnr")).toInt();
    beleg().bufferbelegpositioneno();
    // The second argument forces the tabs to be read again for either record type, which makes a
    // newly saved voucher appear under its month.
    setbelegnavigator(false, true);
    return xeditmodul::aftersavedataset();
}

// ---------------------------------------------------------------- deleting

bool emkindbetr::deletebeleg()
{
    // The state is worked out from the positions, not from the voucher's own bstatus field.
    const QString ps = beleg().getpositionenstatus();
    if (ps == u"T" || ps == u"A")
        return MsgInfo(
            QStringLiteral("Ein bereits abgerechneter oder teilabgerechneter Beleg kann nicht mehr entfernt "
                           "werden!"));
    if (!MsgNoYes(QStringLiteral("Möchten Sie den angezeigten Monatsbeleg wirklich entfernen?")))
        return false;
    // The copy is needed because the log text, the agreement number and the month are still used
    // after the record has been deleted.
    const Record was = ds();
    const QString jm = formatJM(int(was.value(QStringLiteral("bjahr")).toInt()),
                                int(was.value(QStringLiteral("bmonat")).toInt()));
    if (!bo()->delete_())
        return false;
    // The log is written only after the deletion succeeded. Its key joins ki and the child number,
    // so child 57 gives ki57. The scheme name can still come from the combo box, as no other
    // record has been loaded yet.
    changeLog().add(QStringLiteral("ki") + QString::number(was.value(QStringLiteral("kindnr")).toInt()),
                    QStringLiteral("DEL"),
                    QStringLiteral("Beitragsvereinbarung '") + cboBeitrsma_bs->currentText() +
                        QStringLiteral("' ") +
                        formatZeitraum(was.value(QStringLiteral("gueltigvon")).toDate(),
                                       was.value(QStringLiteral("gueltigbis")).toDate()) +
                        QStringLiteral(" gelöscht"));
    nbvnr = was.value(QStringLiteral("bvnr")).toInt();
    // The tabs are read again: a second voucher of the month opens, else a new one.
    QueryResult a;
    if (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"),
                     QStringLiteral("b.gueltigvon, b.gueltigbis"), QStringLiteral("b.bgnr = ?"),
                     {Value(nbvnr)}, QString(), a))
        tabBelegNavigator->setbelegvorlage(
            nbvnr, QStringLiteral("V"), a.value(0, QStringLiteral("gueltigvon")).toDate(),
            a.value(0, QStringLiteral("gueltigbis")).toDate(), dkindaustritt, true);
    // The tab is looked up by month only after the rebuild above, otherwise it could still return
    // the number of the deleted voucher.
    const qint64 other = tabBelegNavigator->getbelegnr(jm);
    if (other > 0)
        beginnedit(Value(other), nkindnr);
    else
        beginnedit(Value(QStringLiteral("~NEW~")), nkindnr, jm);
    // False is returned after a successful deletion too: another record is already open, and the
    // normal delete sequence must not go on with it.
    return false;
}

bool emkindbetr::beforedeletedataset()
{
    // A saved monthly voucher is deleted entirely by deletebeleg, with its own question and log
    // entry, and false ends the base sequence. Agreements and unsaved vouchers take the base
    // route.
    if (ds().value(QStringLiteral("btyp")).toString().trimmed() == u"B" && !lnew) {
        deletebeleg();
        return false;
    }
    // Record and scheme name are kept for afterdeletedataset, which writes the log when the record
    // itself is no longer available.
    m_deleted = ds();
    m_deletedscheme = cboBeitrsma_bs->currentText();
    return xeditmodul::beforedeletedataset();
}

bool emkindbetr::afterdeletedataset()
{
    // Only a record that had a number is logged, so discarding an unsaved one leaves no entry.
    if (m_deleted.isValid() && m_deleted.value(QStringLiteral("bgnr")).toInt() > 0 && cendaction == u"D" &&
        !bo()->lnew)
        changeLog().add(QStringLiteral("ki") +
                            QString::number(m_deleted.value(QStringLiteral("kindnr")).toInt()),
                        QStringLiteral("DEL"),
                        QStringLiteral("Beitragsvereinbarung '") + m_deletedscheme + QStringLiteral("' ") +
                            formatZeitraum(m_deleted.value(QStringLiteral("gueltigvon")).toDate(),
                                           m_deleted.value(QStringLiteral("gueltigbis")).toDate()) +
                            QStringLiteral(" gelöscht"));
    // Emptying the copy keeps a later call from logging the same deletion twice.
    m_deleted = Record();
    return xeditmodul::afterdeletedataset();
}

// ---------------------------------------------------------------- commands

void emkindbetr::onbelegselected(const QString &cjm, qint64 bgnr)
{
    // If the current record cannot be finished, the selection is ignored. Otherwise a number opens
    // that voucher, a month alone starts a new one, and with neither the record stays as it is.
    if (!endedit())
        return;
    if (bgnr > 0)
        beginnedit(Value(bgnr), nkindnr);
    else if (!cjm.isEmpty())
        beginnedit(Value(QStringLiteral("~NEW~")), nkindnr, cjm);
    if (changed)
        changed();
}

void emkindbetr::pickschema()
{
    if (boBVorlage::getstandardvorlage() <= 0) {
        MsgInfo(QStringLiteral("Es ist noch keine Beitragsvorlage angelegt.\n\nBeitragsschemen und ihre "
                               "Vorlagen legen Sie unter Verwaltung > Stammdaten > Beitragsschemen an."));
        return;
    }
    Value picked;
    // A number of 0 or less means that nothing was picked, and the agreement stays untouched.
    if (!openForm(QStringLiteral("frmselectbeitragsvorlage"), {}, &picked) || picked.toInt() <= 0)
        return;
    if (!beleg().setbeitragsschema(picked.toInt()))
        return;
    cboBeitrsma_bs->pull();
    calcbeitrag();
    setbelegpositionen();
    // The scheme may bring different positions, so the details go back to the first one.
    setpositionsdetails(1);
    markchanged();
}

void emkindbetr::insertposition(bool insert)
{
    if (nbprow < 1)
        return;
    // Cell input has to be stored before positions are inserted or removed, since the grid is
    // filled again from the voucher afterwards.
    storegrid();
    const bool done = insert ? beleg().insertbelegposition(nbprow) : beleg().deletebelegposition(nbprow);
    if (!done)
        return;
    // Every position is marked as edited, not just the selected one, because inserting or deleting
    // can move the positions after it.
    for (int r = 1; r <= boBBeleg::nposmax; ++r)
        beleg().opos(r).editstat = QStringLiteral("1");
    markchanged();
    calcbeitrag();
    fillbpgrid();
    setpositionsdetails();
    // Grid rows count from 0 and positions from 1, so position 3 is row 2.
    ctgBP->setCurrentCell(nbprow - 1, 0);
}

void emkindbetr::editbeitragsaenderung()
{
    // The form receives only the record number, so open changes must be finished before it starts.
    if (!endedit())
        return;
    // The form writes the vouchers itself: the record shown is read again as it left it.
    if (openForm(QStringLiteral("frmEditBeitragsAenderungen"), {ds().value(QStringLiteral("bgnr"))}))
        refreshedit();
}

void emkindbetr::editzahlungseingang()
{
    if (!endedit())
        return;
    // Unlike editbeitragsaenderung, this does not call refreshedit; the controls are filled again
    // from the record held here.
    if (openForm(QStringLiteral("frmEditZahlungseingang"), {ds().value(QStringLiteral("bgnr"))}))
        afterinitdataset();
}

void emkindbetr::editbeitragsposition(int index)
{
    Value result;
    // The guard lives until the method returns, so the voucher is still in hand while the form
    // runs and while its result is shown.
    const detail::VoucherInHand hand(beleg());
    if (!openForm(QStringLiteral("frmeditbeitragsposition"),
                  {ds().value(QStringLiteral("bgnr")), Value(qint64(index + 1))}, &result) ||
        !result.toBool())
        return;
    // Editing one position can change the status of the whole voucher, so the combo box is set
    // again.
    const QString st = ds().value(QStringLiteral("bstatus")).toString().trimmed();
    cboBelegStatus->setValue(Value(st.isEmpty() ? QStringLiteral("O") : st));
    // The position was changed in the voucher held here: the grid shows it, and the record
    // is saved with it.
    fillbpgrid();
    setpositionsdetails(index + 1);
    refreshbetragsfelder();
    markchanged();
}

bool emkindbetr::setbelegstatus(const QString &value)
{
    const QString old = ds().value(QStringLiteral("bstatus")).toString().trimmed();
    if (!AgreementStatus(beleg(), mayStatus()).setbelegstatus(value)) {
        // Putting the old status back must not count as a new choice, hence the loading flag
        // around it.
        m_loading = true;
        cboBelegStatus->setValue(Value(old.isEmpty() ? QStringLiteral("O") : old));
        m_loading = false;
        return false;
    }
    emBZahler->setbzbands();
    setpositionsdetails();
    setbelegpositionen();
    markchanged();
    return true;
}

bool emkindbetr::setposstatus(const QString &value)
{
    // Positions are numbered from 1 to nposmax; outside that range there is no position to change.
    if (nbprow < 1 || nbprow > boBBeleg::nposmax)
        return false;
    const QString old = beleg().opos(nbprow).pstatus.trimmed();
    QString shown;
    if (!AgreementStatus(beleg(), mayStatus()).setposstatus(nbprow, value, &shown)) {
        m_loading = true;
        // A status reported back by the check comes first, then the old one, then O. If both are
        // empty, the box shows O.
        cboPosStatus->setValue(Value(!shown.isEmpty() ? shown : old.isEmpty() ? QStringLiteral("O") : old));
        m_loading = false;
        return false;
    }
    // The voucher's status follows from its positions and is shown under the loading flag, so it
    // does not trigger a status change of its own.
    const QString vs = beleg().getpositionenstatus();
    m_loading = true;
    cboBelegStatus->setValue(Value(vs.isEmpty() ? QStringLiteral("O") : vs));
    m_loading = false;
    calcbeitrag();
    m_loading = true;
    ctgBP->setgridlineitems(nbprow);
    ctgBP->setgridlinestyles(nbprow);
    m_loading = false;
    setpositionsdetails();
    markchanged();
    return true;
}

} // namespace kita
