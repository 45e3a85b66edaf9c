// The fee agreement editor: opening and new records, the save checks and the guarded
// save, deleting, the month tabs, templates, inserted positions and the status lists.

#include "children/childsave.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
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
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QLabel>
#include <QPushButton>

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

bool mayStatus()
{
    return userAllowed(QStringLiteral("bp"), u'3');
}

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

const QString kChangedMeanwhile = QStringLiteral(
    "Dieser Beleg wurde in der Zwischenzeit anderweitig geändert!\nIhre Änderungen können daher nicht "
    "übernommen werden!\n\nDer anderweitig geänderte Beleg wird jetzt angezeigt.");

} // namespace

// ---------------------------------------------------------------- opening

bool emkindbetr::beginnedit(const Value &key, qint64 kindnr, const QString &cjm)
{
    nkindnr = kindnr;
    if (key.isString() && key.toString().startsWith(QStringLiteral("~NEW~"))) {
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

bool emkindbetr::beginneditactiveset(qint64 kindnr)
{
    const qint64 key = beleg().getvaliddataset(kindnr, appContext().today());
    if (key > 0)
        return beginnedit(Value(key), kindnr);
    return beginnedit(Value(QStringLiteral("~NEW~")), kindnr);
}

void emkindbetr::setbeitragssatz(qint64 idnr)
{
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
        if (const qint64 vorlage = boBVorlage::getstandardvorlage(); vorlage > 0)
            beleg().setbeitragsschema(vorlage);
    }
    if (r.value(QStringLiteral("btyp")).toString().trimmed() == u"V" && beleg().nbvnr > 0) {
        // A further agreement starts the day after the one shown and keeps the youth
        // office only while its approval still runs then.
        const QDate end = r.value(QStringLiteral("gueltigbis")).toDate();
        const QDate begin = end.isValid() ? end.addDays(1) : QDate();
        r.set(QStringLiteral("gueltigvon"), Value(begin));
        r.set(QStringLiteral("gueltigbis"), Value(QDate()));
        const QDate jaEnd = r.value(QStringLiteral("jazahltbis")).toDate();
        if (jaEnd.isValid() && (!begin.isValid() || jaEnd < begin)) {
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
    if (r.value(QStringLiteral("bznr")).toInt() <= 0)
        beleg().setbeitragszahler();
    return xeditmodul::afternewdataset();
}

bool emkindbetr::afterinitdataset()
{
    m_loading = true;
    Record &r = ds();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    nbvnr = agreement ? r.value(QStringLiteral("bgnr")).toInt() : r.value(QStringLiteral("bvnr")).toInt();
    const QDate due = r.value(QStringLiteral("faellig")).toDate();
    if (agreement)
        cboFaellig->setValue(Value(qint64(due.isValid() ? due.day() : 0)));
    else
        txtFaellig->setValue(Value(due));
    nkindnr = r.value(QStringLiteral("kindnr")).toInt();
    setinputmask();
    const QString st = r.value(QStringLiteral("bstatus")).toString().trimmed();
    cboBelegStatus->setValue(Value(st.isEmpty() ? QStringLiteral("O") : st));
    setbelegpositionen();
    if (lnew || nbprow < 1)
        nbprow = 1;
    if (lnew)
        ctgBP->setCurrentCell(0, 0);
    beleg().bufferbelegpositioneno();
    m_loading = false;
    setpositionsdetails();
    setbelegnavigator(false);
    return xeditmodul::afterinitdataset();
}

// ---------------------------------------------------------------- saving

Value emkindbetr::storedaendat() const
{
    QueryResult r;
    const qint64 key = bo()->ds.value(QStringLiteral("bgnr")).toInt();
    if (key <= 0 ||
        !readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.aendat"),
                      QStringLiteral("b.bgnr = ?"), {Value(key)}, QString(), r))
        return Value();
    return r.value(0, QStringLiteral("aendat"));
}

bool emkindbetr::validatebegin()
{
    if (m_loading)
        return true;
    const QDate von = txtGueltigVon->value().toDate();
    if (!von.isValid())
        return true;
    if (dkindaufnahme.isValid() && von < dkindaufnahme)
        return MsgInfo(QStringLiteral(
            "Der Beginn der Beitragsvereinbarung kann nicht vor dem Aufnahmedatum des Kindes liegen!"));
    if (!beleg().validatebelegzeitraum(von, txtGueltigBis->value().toDate()))
        return false;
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
    if (von.isValid() && bis < von)
        return MsgInfo(QStringLiteral("Das Ende der Beitragsvereinbarung kann nicht vor dem Beginn liegen!"));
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
    storegrid();
    if (!lshowextendedgrid)
        storepositionsdetails();
    emBZahler->getbzdaten();
    Record &r = ds();
    const QString st = cboBelegStatus->value().toString().trimmed();
    r.set(QStringLiteral("bstatus"), Value(st == u"A" || st == u"T" || st == u"S" ? st : QString()));
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    const QDate von = r.value(QStringLiteral("gueltigvon")).toDate();
    const QDate bis = r.value(QStringLiteral("gueltigbis")).toDate();
    if (!von.isValid())
        return MsgInfo(QStringLiteral("Kein Beginn für die Gültigkeit des Beitragssatzes angegeben!"));
    if (bis.isValid() && bis < von)
        return MsgInfo(
            QStringLiteral("Das Enddatum für die Gültigkeit kann nicht vor dem Beginndatum sein!"));
    if (agreement) {
        // The run bills an agreement by its scheme: without one it would never be billed.
        if (r.value(QStringLiteral("bsmanr")).toInt() <= 0 && !option(opt::beitragsabrechnungohneschema))
            return MsgInfo(QStringLiteral("Der Beitragsvereinbarung ist kein Beitragsschema zugeordnet!\n\n"
                                          "Bitte wählen Sie mit der Schaltfläche \"☰\" neben dem "
                                          "Beitragsschema eine Beitragsvorlage aus."));
        if (dkindaufnahme.isValid() && von < dkindaufnahme)
            return MsgInfo(QStringLiteral(
                "Der Beginn der Beitragsvereinbarung kann nicht vor dem Aufnahmedatum des Kindes liegen!"));
        if (dkindaustritt.isValid() && bis.isValid() && bis > dkindaustritt &&
            bis != bo()->dso.value(QStringLiteral("gueltigbis")).toDate() &&
            !MsgYesNo(QStringLiteral(
                "Das Ende der Beitragsvereinbarung liegt hinter dem Austrittsdatum des Kindes!\n\n"
                "Möchten Sie den Gültigkeitszeitraum der Vereinbarung trotzdem so belassen?")))
            return false;
        const int day = int(cboFaellig->value().toInt());
        r.set(QStringLiteral("faellig"), Value(day > 0 ? QDate(2010, 1, day) : QDate()));
        if (r.value(QStringLiteral("jazahlt")).toBool()) {
            if (r.value(QStringLiteral("jabetrag")).toMoney().rounded(2).isZero() &&
                !r.value(QStringLiteral("jainbp")).toBool())
                return MsgInfo(
                    QStringLiteral("Sie haben für den Kostenträger Jugendamt keinen Beitrag angegeben!"));
            const QDate jv = r.value(QStringLiteral("jazahltvon")).toDate();
            const QDate jb = r.value(QStringLiteral("jazahltbis")).toDate();
            if (option(opt::jugendamtendeoffen)) {
                if (!jv.isValid())
                    return MsgInfo(QStringLiteral("Bitte geben Sie den Beginn des Genehmigungszeitraums für "
                                                  "den Jugendamtsbeitrag an!"));
            } else if (!jv.isValid() || !jb.isValid()) {
                return MsgInfo(QStringLiteral(
                    "Bitte geben Sie den Genehmigungszeitraum (von - bis) für den Jugendamtsbeitrag an!"));
            }
            if (jv.isValid() && jb.isValid() && jb < jv)
                return MsgInfo(
                    QStringLiteral("Das Enddatum des Genehmigungszeitraums für den \nJugendamtsbeitrag kann "
                                   "nicht vor dem Beginn liegen!"));
            if (dkindaufnahme.isValid() && jv.isValid() &&
                jv < QDate(dkindaufnahme.year(), dkindaufnahme.month(), 1))
                return MsgInfo(
                    QStringLiteral("Der Beginn des Genehmigungszeitraums für den Jugendamtsbeitrag \nkann "
                                   "nicht vor dem Aufnahmemonat des Kindes liegen!"));
            if (dkindaustritt.isValid() && jb.isValid() && jb > dkindaustritt)
                return MsgInfo(
                    QStringLiteral("Das Ende des Genehmigungszeitraums für den Jugendamtsbeitrag \nkann "
                                   "nicht hinter dem Austrittsdatum des Kindes liegen!"));
        }
    }
    if (!beleg().validatebelegzeitraum(von, bis, true))
        return false;
    if (!agreement && !beforesavebeleg())
        return false;
    return xeditmodul::beforesavedataset();
}

bool emkindbetr::beforesavebeleg()
{
    const Record &r = ds();
    const int y = int(r.value(QStringLiteral("bjahr")).toInt());
    const int m = int(r.value(QStringLiteral("bmonat")).toInt());
    const QString key =
        QStringLiteral("BA") + QString::number(y) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    xlock &lock = applicationLock();
    if (!lock.set(key,
                  QStringLiteral("Dieser Beitragsbeleg kann derzeit nicht gespeichert werden, da eine andere "
                                 "Person diesen bearbeitet oder abrechnet!")))
        return false;
    clockkey = key;
    m_takenlock = key;
    const qint64 agreement = r.value(QStringLiteral("bvnr")).toInt();
    if (lnew && agreement > 0) {
        QueryResult found;
        if (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
                         QStringLiteral("b.bvnr = ? AND b.bjahr = ? AND b.bmonat = ? AND b.btyp = 'B'"),
                         {Value(agreement), Value(qint64(y)), Value(qint64(m))}, QStringLiteral("b.bgnr"),
                         found)) {
            lock.free(key);
            m_takenlock.clear();
            MsgInfo(QStringLiteral(
                "Dieser Monatsbeleg kann nicht gespeichert werden, da in der Zwischenzeit\nbereits "
                "ein Beleg für diesen Monat angelegt wurde!\n\nDer bereits angelegte Beleg wird "
                "jetzt angezeigt."));
            const qint64 other = found.value(0, QStringLiteral("bgnr")).toInt();
            QMetaObject::invokeMethod(
                ctgBP,
                [this, other] {
                    lnew = false;
                    beginnedit(Value(other), nkindnr);
                    setbelegnavigator(true, true);
                },
                Qt::QueuedConnection);
            return false;
        }
    }
    if (!lnew) {
        const Value stored = storedaendat();
        if (!stored.isNull() &&
            stored.toDateTime() != bo()->dso.value(QStringLiteral("aendat")).toDateTime()) {
            lock.free(key);
            m_takenlock.clear();
            MsgInfo(kChangedMeanwhile);
            refreshedit();
            return false;
        }
    }
    return true;
}

bool emkindbetr::writedataset()
{
    // Whatever the record, the stored one is compared with the one as read under the
    // child's save lock, so that of two workstations the second cannot overwrite the
    // first one's save.
    const qint64 kindnr = ds().value(QStringLiteral("kindnr")).toInt();
    bool ok = false;
    bool conflict = false;
    {
        ChildSaveLock guard(*bo(), kindnr);
        if (guard.ok()) {
            if (!lnew) {
                bokindbetr stored;
                stored.lpositionen = false;
                if (!stored.read(bo()->ds.value(QStringLiteral("bgnr")), true)) {
                    conflict = true;
                } else {
                    const Record &was = bo()->dso;
                    for (int i = 0; i < was.count() && !conflict; ++i) {
                        const BoField &f = was.tableDef()->field(i);
                        const Value a = Record::coerce(f, stored.ds.value(f.name)),
                                    b = Record::coerce(f, was.at(i));
                        conflict = a != b && a.toString().trimmed() != b.toString().trimmed();
                    }
                }
            }
            ok = !conflict && bo()->write() && guard.commit();
            if (!ok)
                guard.rollback();
        }
    }
    if (!m_takenlock.isEmpty()) {
        applicationLock().free(m_takenlock);
        m_takenlock.clear();
    }
    if (conflict) {
        MsgInfo(kChangedMeanwhile);
        refreshedit();
    }
    return ok;
}

bool emkindbetr::aftersavedataset()
{
    const Record &r = ds();
    nbvnr = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V"
                ? r.value(QStringLiteral("bgnr")).toInt()
                : r.value(QStringLiteral("bvnr")).toInt();
    beleg().bufferbelegpositioneno();
    setbelegnavigator(false, true);
    return xeditmodul::aftersavedataset();
}

// ---------------------------------------------------------------- deleting

bool emkindbetr::deletebeleg()
{
    const QString ps = beleg().getpositionenstatus();
    if (ps == u"T" || ps == u"A")
        return MsgInfo(
            QStringLiteral("Ein bereits abgerechneter oder teilabgerechneter Beleg kann nicht mehr entfernt "
                           "werden!"));
    if (!MsgNoYes(QStringLiteral("Möchten Sie den angezeigten Monatsbeleg wirklich entfernen?")))
        return false;
    const Record was = ds();
    const QString jm = formatJM(int(was.value(QStringLiteral("bjahr")).toInt()),
                                int(was.value(QStringLiteral("bmonat")).toInt()));
    if (!bo()->delete_())
        return false;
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
    const qint64 other = tabBelegNavigator->getbelegnr(jm);
    if (other > 0)
        beginnedit(Value(other), nkindnr);
    else
        beginnedit(Value(QStringLiteral("~NEW~")), nkindnr, jm);
    return false;
}

bool emkindbetr::beforedeletedataset()
{
    if (ds().value(QStringLiteral("btyp")).toString().trimmed() == u"B" && !lnew) {
        deletebeleg();
        return false;
    }
    m_deleted = ds();
    m_deletedscheme = cboBeitrsma_bs->currentText();
    return xeditmodul::beforedeletedataset();
}

bool emkindbetr::afterdeletedataset()
{
    if (m_deleted.isValid() && m_deleted.value(QStringLiteral("bgnr")).toInt() > 0 && cendaction == u"D" &&
        !bo()->lnew)
        changeLog().add(QStringLiteral("ki") +
                            QString::number(m_deleted.value(QStringLiteral("kindnr")).toInt()),
                        QStringLiteral("DEL"),
                        QStringLiteral("Beitragsvereinbarung '") + m_deletedscheme + QStringLiteral("' ") +
                            formatZeitraum(m_deleted.value(QStringLiteral("gueltigvon")).toDate(),
                                           m_deleted.value(QStringLiteral("gueltigbis")).toDate()) +
                            QStringLiteral(" gelöscht"));
    m_deleted = Record();
    return xeditmodul::afterdeletedataset();
}

// ---------------------------------------------------------------- commands

void emkindbetr::onbelegselected(const QString &cjm, qint64 bgnr)
{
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
    if (!openForm(QStringLiteral("frmselectbeitragsvorlage"), {}, &picked) || picked.toInt() <= 0)
        return;
    if (!beleg().setbeitragsschema(picked.toInt()))
        return;
    cboBeitrsma_bs->pull();
    calcbeitrag();
    setbelegpositionen();
    setpositionsdetails(1);
    markchanged();
}

void emkindbetr::insertposition(bool insert)
{
    if (nbprow < 1)
        return;
    storegrid();
    const bool done = insert ? beleg().insertbelegposition(nbprow) : beleg().deletebelegposition(nbprow);
    if (!done)
        return;
    for (int r = 1; r <= boBBeleg::nposmax; ++r)
        beleg().opos(r).editstat = QStringLiteral("1");
    markchanged();
    calcbeitrag();
    fillbpgrid();
    setpositionsdetails();
    ctgBP->setCurrentCell(nbprow - 1, 0);
}

void emkindbetr::editbeitragsaenderung()
{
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
    if (openForm(QStringLiteral("frmEditZahlungseingang"), {ds().value(QStringLiteral("bgnr"))}))
        afterinitdataset();
}

void emkindbetr::editbeitragsposition(int index)
{
    Value result;
    const detail::VoucherInHand hand(beleg());
    if (!openForm(QStringLiteral("frmeditbeitragsposition"),
                  {ds().value(QStringLiteral("bgnr")), Value(qint64(index + 1))}, &result) ||
        !result.toBool())
        return;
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
    const QString pstat = beleg().getpositionenstatus();
    const QString old = ds().value(QStringLiteral("bstatus")).toString().trimmed();
    const auto restore = [this, &old] {
        m_loading = true;
        cboBelegStatus->setValue(Value(old.isEmpty() ? QStringLiteral("O") : old));
        m_loading = false;
        return false;
    };
    bool reset = false;
    if (value == u"O") {
        if (pstat == u"T" || pstat == u"A") {
            if (!mayStatus()) {
                MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Statusänderung!"));
                return restore();
            }
            if (!MsgConfirmCheck(
                    QStringLiteral("Mindestens eine Position aus dem Beleg ist bereits abgerechnet. Sind Sie "
                                   "sicher, dass Sie den Belegstatus und alle Positionen wieder auf 'offen' "
                                   "setzen wollen?"),
                    QStringLiteral("Alle Positionen jetzt wieder auf 'offen' setzen."),
                    QStringLiteral("Belegstatus ändern")))
                return restore();
            reset = true;
        }
    } else if (value == u"S") {
        if (pstat == u"T" || pstat == u"A") {
            restore();
            return MsgInfo(QStringLiteral(
                "Der Status 'inaktiv' kann nicht gesetzt werden, wenn bereits eine Position aus "
                "dem Beleg abgerechnet wurde!"));
        }
    } else if (value == u"A") {
        if (pstat != u"A") {
            restore();
            return MsgInfo(
                QStringLiteral("Der Status 'abgerechnet' kann nur gesetzt werden, wenn alle aktiven "
                               "Positionen des Beleges abgerechnet wurden!"));
        }
    } else if (value == u"T") {
        if (pstat.isEmpty()) {
            restore();
            return MsgInfo(
                QStringLiteral("Der Status 'teilabgerechnet' kann nur gesetzt werden, wenn mindestens eine "
                               "Position des Beleges abgerechnet wurde!"));
        }
        if (pstat == u"A" && !MsgYesNo(QStringLiteral(
                                 "Wollen Sie den Status des Beleges wirklich auf 'teilabgerechnet' setzen?")))
            return restore();
    }
    ds().set(QStringLiteral("bstatus"), Value(value == u"O" ? QString() : value));
    if (value == u"O" || value == u"T" || (old == u"S" && value != u"S"))
        beleg().abgleichmitvorlage();
    if (reset)
        beleg().setpositionsstatus(QString(), QStringLiteral("B"));
    emBZahler->setbzbands();
    setpositionsdetails();
    setbelegpositionen();
    markchanged();
    return true;
}

bool emkindbetr::setposstatus(const QString &value)
{
    if (nbprow < 1 || nbprow > boBBeleg::nposmax)
        return false;
    BelegPosition &p = beleg().opos(nbprow);
    const QString old = p.pstatus.trimmed().isEmpty() ? QStringLiteral("O") : p.pstatus.trimmed();
    const auto restore = [this, &old](const QString &to = QString()) {
        m_loading = true;
        cboPosStatus->setValue(Value(to.isEmpty() ? old : to));
        m_loading = false;
        return false;
    };
    const bool wasClosed = old == u"A" || old == u"B";
    const bool toClosed = value == u"A" || value == u"B";
    if (wasClosed != toClosed && !mayStatus()) {
        MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Statusänderung!"));
        return restore();
    }
    if (wasClosed && isZahlungseingang(ds().value(QStringLiteral("bgnr")).toInt())) {
        MsgInfo(QStringLiteral(
            "Für diesen Beleg ist bereits ein manueller Zahlungseingang hinterlegt.\nDer Status der "
            "Position kann hier nicht mehr geändert werden!"));
        return restore();
    }
    if (value == old)
        return false;
    if (value == u"O") {
        if (old == u"B" &&
            !MsgNoYes(QStringLiteral("Diese Position wurde bereits als 'bezahlt' gekennzeichnet. Sind Sie "
                                     "sicher,\ndass Sie diese Position wieder auf 'offen' setzen wollen?")))
            return restore(QStringLiteral("B"));
        if (old == u"A" &&
            !MsgNoYes(QStringLiteral("Diese Position wurde bereits abgerechnet. Sind Sie sicher,\ndass Sie "
                                     "diese Position wieder auf 'offen' setzen wollen?")))
            return restore(QStringLiteral("A"));
    } else if (value == u"S") {
        if (wasClosed &&
            !MsgYesNo(QStringLiteral("Sind Sie sicher, dass Sie die bereits abgerechnete Position als "
                                     "inaktiv setzen wollen?")))
            return restore();
    } else if (value == u"A" && old == u"B") {
        if (!MsgYesNo(QStringLiteral(
                "Sind Sie sicher, dass Sie den Status 'bezahlt' dieser Position zurücknehmen wollen?")))
            return restore();
    } else if (toClosed && !wasClosed) {
        if (beleg().nposabrlaufnr <= 0) {
            restore();
            return MsgInfo(
                value == u"A"
                    ? QStringLiteral(
                          "Der Status 'abgerechnet' kann nur automatisch über einen Abrechnungslauf "
                          "vergeben werden!")
                    : QStringLiteral("Der Status 'bezahlt' kann nur bei bereits abgerechneten Positionen "
                                     "gesetzt werden!"));
        }
        if (!MsgNoYes(
                value == u"A"
                    ? QStringLiteral(
                          "Sind Sie sicher, dass Sie den Status 'abgerechnet' für diese Position manuell "
                          "setzen wollen?")
                    : QStringLiteral(
                          "Sind Sie sicher, dass Sie den Status 'bezahlt' für diese Position manuell "
                          "setzen wollen?")))
            return restore();
        if (p.abrlaufnr <= 0) {
            p.abrlaufnr = beleg().nposabrlaufnr;
            p.belegnr = beleg().nposbelegnr;
            p.ausfdat = beleg().dposausfdat;
        }
    }
    p.pstatus = value == u"O" ? QString() : value;
    const QString vs = beleg().getpositionenstatus();
    if (ds().value(QStringLiteral("bstatus")).toString().trimmed() != u"S")
        ds().set(QStringLiteral("bstatus"), Value(vs));
    m_loading = true;
    cboBelegStatus->setValue(Value(vs.isEmpty() ? QStringLiteral("O") : vs));
    m_loading = false;
    p.editstat = QStringLiteral("1");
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
