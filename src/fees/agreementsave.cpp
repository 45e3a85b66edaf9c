#include "fees/agreementsave.h"

#include "children/childsave.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "fees/bokindbetr.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// The stored record's change time, null when it is not stored (any more).
Value storedaendat(const bokindbetr &bo)
{
    QueryResult r;
    const qint64 key = bo.ds.value(QStringLiteral("bgnr")).toInt();
    if (key <= 0 ||
        !readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.aendat"),
                      QStringLiteral("b.bgnr = ?"), {Value(key)}, QString(), r))
        return Value();
    return r.value(0, QStringLiteral("aendat"));
}

} // namespace

AgreementSave::AgreementSave(bokindbetr &voucher) : m_bo(voucher) {}

AgreementSave::~AgreementSave()
{
    freelock();
}

QString AgreementSave::changedmeanwhile()
{
    return QStringLiteral(
        "Dieser Beleg wurde in der Zwischenzeit anderweitig geändert!\nIhre Änderungen können daher nicht "
        "übernommen werden!\n\nDer anderweitig geänderte Beleg wird jetzt angezeigt.");
}

void AgreementSave::freelock()
{
    if (m_lock.isEmpty())
        return;
    applicationLock().free(m_lock);
    m_lock.clear();
}

bool AgreementSave::validate(const QString &status, int dueDay)
{
    Record &r = m_bo.ds;
    const QString st = status.trimmed();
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
            bis != m_bo.dso.value(QStringLiteral("gueltigbis")).toDate() &&
            !MsgYesNo(QStringLiteral(
                "Das Ende der Beitragsvereinbarung liegt hinter dem Austrittsdatum des Kindes!\n\n"
                "Möchten Sie den Gültigkeitszeitraum der Vereinbarung trotzdem so belassen?")))
            return false;
        r.set(QStringLiteral("faellig"), Value(dueDay > 0 ? QDate(2010, 1, dueDay) : QDate()));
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
    return m_bo.validatebelegzeitraum(von, bis, true);
}

AgreementSave::Month AgreementSave::lockmonth(bool isnew, qint64 *other)
{
    const Record &r = m_bo.ds;
    const int y = int(r.value(QStringLiteral("bjahr")).toInt());
    const int m = int(r.value(QStringLiteral("bmonat")).toInt());
    const QString key =
        QStringLiteral("BA") + QString::number(y) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    xlock &lock = applicationLock();
    if (!lock.set(key,
                  QStringLiteral("Dieser Beitragsbeleg kann derzeit nicht gespeichert werden, da eine andere "
                                 "Person diesen bearbeitet oder abrechnet!")))
        return Month::Refused;
    m_lock = key;
    const qint64 agreement = r.value(QStringLiteral("bvnr")).toInt();
    if (isnew && agreement > 0) {
        QueryResult found;
        if (readDataRows(QStringLiteral("bg"), QStringLiteral("%d\\bbeleg b"), QStringLiteral("b.bgnr"),
                         QStringLiteral("b.bvnr = ? AND b.bjahr = ? AND b.bmonat = ? AND b.btyp = 'B'"),
                         {Value(agreement), Value(qint64(y)), Value(qint64(m))}, QStringLiteral("b.bgnr"),
                         found)) {
            freelock();
            MsgInfo(QStringLiteral(
                "Dieser Monatsbeleg kann nicht gespeichert werden, da in der Zwischenzeit\nbereits "
                "ein Beleg für diesen Monat angelegt wurde!\n\nDer bereits angelegte Beleg wird "
                "jetzt angezeigt."));
            if (other)
                *other = found.value(0, QStringLiteral("bgnr")).toInt();
            return Month::TakenMeanwhile;
        }
    }
    if (!isnew) {
        const Value stored = storedaendat(m_bo);
        if (!stored.isNull() &&
            stored.toDateTime() != m_bo.dso.value(QStringLiteral("aendat")).toDateTime()) {
            freelock();
            MsgInfo(changedmeanwhile());
            return Month::ChangedMeanwhile;
        }
    }
    return Month::Ok;
}

AgreementSave::Write AgreementSave::write(bool isnew)
{
    // Whatever the record, the stored one is compared with the one as read under the
    // child's save lock, so that of two workstations the second cannot overwrite the
    // first one's save.
    const qint64 kindnr = m_bo.ds.value(QStringLiteral("kindnr")).toInt();
    bool ok = false;
    bool conflict = false;
    {
        ChildSaveLock guard(m_bo, kindnr);
        if (guard.ok()) {
            if (!isnew) {
                bokindbetr stored;
                stored.lpositionen = false;
                if (!stored.read(m_bo.ds.value(QStringLiteral("bgnr")), true)) {
                    conflict = true;
                } else {
                    const Record &was = m_bo.dso;
                    for (int i = 0; i < was.count() && !conflict; ++i) {
                        const BoField &f = was.tableDef()->field(i);
                        const Value a = Record::coerce(f, stored.ds.value(f.name)),
                                    b = Record::coerce(f, was.at(i));
                        conflict = a != b && a.toString().trimmed() != b.toString().trimmed();
                    }
                }
            }
            ok = !conflict && m_bo.write() && guard.commit();
            if (!ok)
                guard.rollback();
        }
    }
    freelock();
    if (conflict) {
        MsgInfo(changedmeanwhile());
        return Write::ChangedMeanwhile;
    }
    return ok ? Write::Ok : Write::Failed;
}

} // namespace kita
