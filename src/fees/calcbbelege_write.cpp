// Writing a fee run: the run record, every voucher of the fee cursor and every due position
// with the run number, billed or paid, all in one transaction of the database the fee
// tables live in; and reading a stored run back into the fee cursor.

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feebo_p.h"
#include "util/appcontext.h"
#include "util/crashpoint.h"
#include "util/messages.h"
#include "util/strings.h"

namespace kita {

namespace {

Value at(const QHash<QString, Value> &row, const char *f)
{
    return row.value(QString::fromLatin1(f));
}

QString textAt(const QHash<QString, Value> &row, const char *f)
{
    const Value v = at(row, f);
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

boBLauf::boBLauf()
{
    detail::presetFeeBo(*this, "blauf", "blnr", "bl", "Beitragslauf");
}

// ---- the run record

qint64 bocalcbbelege::createnewblauf()
{
    boBLauf bl;
    if (!bl.new_()) {
        MsgErr(QStringLiteral("Fehler: Abrechnungslauf kann nicht angelegt werden!"));
        return 0;
    }
    const bool sepa = istrue(appContext().option(QStringLiteral("lsepazv")));
    const QString kind = cabrartfilter.trimmed();
    bl.ds.set(QStringLiteral("datum"), Value(appContext().today()));
    bl.ds.set(QStringLiteral("ausfdatum"), Value(daktivdate));
    bl.ds.set(QStringLiteral("faellig"), Value(dfaelligdate));
    bl.ds.set(QStringLiteral("abrart"), Value(kind == u"D" && sepa ? QStringLiteral("S") : kind));
    bl.ds.set(QStringLiteral("anzahl"), Value(qint64(nbeitragssaetze)));
    bl.ds.set(QStringLiteral("gesbzbetr"), Value(ngesamtbetrag));
    bl.ds.set(QStringLiteral("gesjabetr"), Value(njagesamtbetrag));
    bl.ds.set(QStringLiteral("abrdatei"), Value(QString()));
    bl.ds.set(QStringLiteral("expnr"), Value(qint64(0)));
    bl.ds.set(QStringLiteral("bsmanr"), Value(nbeitragsschema));
    if (!bl.write()) {
        MsgErr(QStringLiteral("Fehler: Abrechnungslauf kann nicht angelegt werden!"));
        return 0;
    }
    return bl.vkey.toInt();
}

// ---- one voucher and one position

qint64 bocalcbbelege::writeabrechnungsbeleg(const QHash<QString, Value> &row)
{
    boBBeleg &b = *oBBeleg;
    const qint64 bgnr = at(row, "bgnr").toInt();
    const qint64 kindnr = at(row, "kindnr").toInt();
    // A stored voucher is read first, so that what the run does not set (paid amounts,
    // payer statuses) stays as it is.
    if (bgnr > 0) {
        if (!b.read(Value(bgnr), true)) {
            cerror = QStringLiteral("Der Beitragsbeleg %1 konnte nicht gelesen werden.").arg(bgnr);
            return 0;
        }
    } else {
        b.cbtyp = QStringLiteral("V");
        b.nbvnr = 0;
        if (!b.new_(Value(kindnr))) {
            cerror = QStringLiteral("Ein neuer Beitragsbeleg konnte nicht angelegt werden.");
            return 0;
        }
    }
    Record &ds = b.ds;
    auto set = [&](const char *f, const Value &v) { ds.set(QString::fromLatin1(f), v); };
    auto take = [&](const char *f) { set(f, at(row, f)); };
    take("bvnr");
    set("kindnr", Value(kindnr));
    take("bsmanr");
    set("btyp", Value(QStringLiteral("B")));
    take("bstatus");
    for (const char *f : {"faellig", "bjahr", "bmonat", "gemnr", "buzeitkat", "bescheidam"})
        take(f);
    const QDate first(int(at(row, "bjahr").toInt()), int(at(row, "bmonat").toInt()), 1);
    set("gueltigvon", Value(first));
    set("gueltigbis", Value(first.isValid() ? first.addMonths(1).addDays(-1) : QDate()));
    set("ausfdat", Value(appContext().today()));
    for (const char *f : {"bznr", "bzsmnr", "bzzahlart", "bzfadnr", "bzfadid", "bzobjnr", "bzbetrag", "bzaz"})
        take(f);
    for (const char *p : {"abz", "wbz"})
        for (const char *f : {"nr", "smnr", "zahlart", "fadnr", "fadid", "objnr", "betrag", "anteil", "inbp",
                              "von", "bis", "az", "zraus"}) {
            const QString name = QString::fromLatin1(p) + QString::fromLatin1(f);
            ds.set(name, row.value(name));
        }
    for (const char *f : {"janr", "jafadnr", "jafadid", "jaobjnr", "jazahlt", "jazahltvon", "jazahltbis",
                          "jabetrag", "jainbp", "jabetvar", "jaaz", "jazraus"})
        take(f);
    if (!b.write()) {
        cerror = QStringLiteral("Der Beitragsbeleg des Kindes %1 konnte nicht gespeichert werden.")
                     .arg(textAt(row, "kindname"));
        return 0;
    }
    return b.vkey.toInt();
}

bool bocalcbbelege::isexternposition(const QHash<QString, Value> &row) const
{
    const struct
    {
        const char *share, *ext;
    } slots[] = {{"betragbz", "bzext"}, {"betragabz", "abzext"}, {"betragwbz", "wbzext"}};
    for (const auto &s : slots)
        if (!at(row, s.share).toMoney().isZero() && !istrue(at(row, s.ext)))
            return false;
    return true;
}

bool bocalcbbelege::writeabrechnungsposition(const QHash<QString, Value> &row, qint64 bgnr, qint64 blaufnr)
{
    boBPos &p = oBBeleg->obp;
    const qint64 bpnr = at(row, "bpnr").toInt();
    if (bpnr > 0) {
        if (!p.read(Value(bpnr), true)) {
            cerror = QStringLiteral("Die Beitragsposition %1 konnte nicht gelesen werden.").arg(bpnr);
            return false;
        }
    } else if (!p.new_(Value(bgnr))) {
        cerror = QStringLiteral("Eine neue Beitragsposition konnte nicht angelegt werden.");
        return false;
    }
    Record &ds = p.ds;
    auto set = [&](const char *f, const Value &v) { ds.set(QString::fromLatin1(f), v); };
    auto take = [&](const char *f) { set(f, at(row, f)); };
    const bool paid = (lsetbezahltbeils && textAt(row, "bzzahlart") == u"L") ||
                      (lsetexternpositionasbezahlt && isexternposition(row));
    set("parentnr", Value(bgnr));
    take("vpnr");
    set("ptyp", Value(QStringLiteral("B")));
    set("pstatus", Value(paid ? QStringLiteral("B") : QStringLiteral("A")));
    for (const char *f : {"lfdnr", "bartnr", "text", "menge", "ebetrag", "betragbz", "betragabz", "betragwbz",
                          "betragja", "ebetragabz", "ebetragwbz", "ebetragja", "bmabz", "bmwbz", "bmja"})
        take(f);
    set("faellig", at(row, "pfaellig"));
    set("ausfdat", Value(appContext().today()));
    set("abrlaufnr", Value(blaufnr));
    set("belegnr", at(row, "extbelegnr"));
    if (!p.write()) {
        cerror = QStringLiteral("Eine Beitragsposition des Kindes %1 konnte nicht gespeichert werden.")
                     .arg(textAt(row, "kindname"));
        return false;
    }
    return true;
}

// A position of a voucher made from its agreement that is due later: stored open.
bool bocalcbbelege::writeoffeneposition(const BelegPosition &position, qint64 bgnr)
{
    boBPos &p = oBBeleg->obp;
    if (!p.new_(Value(bgnr))) {
        cerror = QStringLiteral("Eine neue Beitragsposition konnte nicht angelegt werden.");
        return false;
    }
    Record &ds = p.ds;
    auto set = [&](const char *f, const Value &v) { ds.set(QString::fromLatin1(f), v); };
    set("parentnr", Value(bgnr));
    set("vpnr", Value(position.vpnr));
    set("ptyp", Value(position.ptyp));
    set("pstatus", Value(position.pstatus));
    set("lfdnr", Value(qint64(position.lfdnr)));
    set("bartnr", Value(position.bartnr));
    set("text", Value(position.text));
    set("menge", Value(position.menge));
    set("ebetrag", Value(position.ebetrag));
    set("betragbz", Value(position.betragbz));
    set("betragabz", Value(position.betragabz));
    set("betragwbz", Value(position.betragwbz));
    set("betragja", Value(position.betragja));
    set("ebetragabz", Value(position.ebetragabz));
    set("ebetragwbz", Value(position.ebetragwbz));
    set("ebetragja", Value(position.ebetragja));
    set("faellig", Value(position.faellig));
    set("bmabz", Value(position.bmabz));
    set("bmwbz", Value(position.bmwbz));
    set("bmja", Value(position.bmja));
    if (!p.write()) {
        cerror = QStringLiteral("Eine Beitragsposition konnte nicht gespeichert werden.");
        return false;
    }
    return true;
}

// ---- the run

bool bocalcbbelege::writeabrechnungspositionen(bool setBezahltBeiLs, qint64 blaufnr)
{
    cerror.clear();
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    Connection *l = local();
    QueryResult rows;
    if (!c || !l || !cursor::exists(*l, ccursorname) || !cursor::read(*l, ccursorname, rows)) {
        MsgErr(QStringLiteral("Der Beitragslauf konnte nicht geschrieben werden: es sind keine fälligen "
                              "Beiträge ermittelt."));
        return false;
    }
    lsetbezahltbeils = setBezahltBeiLs;
    oBBeleg->lpositionen = false;
    bool ok = true;
    qint64 run = blaufnr;
    {
        // Every voucher and position of the run, and the run record, or nothing.
        Transaction t(*c, Connection::TransactionMode::Immediate);
        ok = t.isActive();
        if (!ok)
            cerror = c->lastError();
        crashpoint("feerun-begun");
        if (ok && run <= 0) {
            run = createnewblauf();
            ok = run > 0;
            if (!ok)
                cerror = QStringLiteral("Der Abrechnungslauf konnte nicht angelegt werden.");
        }
        QHash<QString, Value> row;
        qint64 belegnr = -1, bgnr = 0;
        for (int i = 0; ok && i < rows.size(); ++i) {
            row.clear();
            for (int col = 0; col < rows.columns.size(); ++col)
                row.insert(rows.columns.at(col).name.toLower(), rows.rows.at(i).at(col));
            const qint64 nr = at(row, "belegnr").toInt();
            if (nr != belegnr) {
                belegnr = nr;
                bgnr = writeabrechnungsbeleg(row);
                ok = bgnr > 0;
                for (const BelegPosition &p : m_offenepositionen.value(nr))
                    ok = ok && writeoffeneposition(p, bgnr);
            }
            ok = ok && writeabrechnungsposition(row, bgnr, run);
            if (i == rows.size() / 2)
                crashpoint("feerun-half");
        }
        crashpoint("feerun-written");
        if (ok && !t.commit()) {
            ok = false;
            cerror = c->lastError();
        }
        if (!ok)
            t.rollback();
    }
    oBBeleg->lpositionen = true;
    if (!ok) {
        nblaufnr = 0;
        MsgErr(
            QStringLiteral("Der Beitragslauf konnte nicht geschrieben werden. Es wurde nichts gespeichert.") +
            (cerror.isEmpty() ? QString() : QStringLiteral("\r\r") + cerror));
        return false;
    }
    crashpoint("feerun-committed");
    nblaufnr = run;
    return true;
}

// ---- changed positions of the entry of variable fees

bool bocalcbbelege::writechangedpositions()
{
    Connection *l = local();
    if (!l || !cursor::exists(*l, ccursorname))
        return false;
    QueryResult rows;
    if (!l->query(QStringLiteral("SELECT * FROM ") + cursor::qualified(ccursorname) +
                      QStringLiteral(" WHERE editstat = '1' ORDER BY belegnr, lfdnr"),
                  {}, rows))
        return false;
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return false;
    boBBeleg &b = *oBBeleg;
    Transaction t(*c, Connection::TransactionMode::Immediate);
    bool ok = t.isActive();
    bool loaded = false, changed = false;
    qint64 belegnr = -1;
    auto store = [&]() {
        if (loaded && changed) {
            b.calcsummen();
            ok = ok && b.write();
        }
        changed = false;
    };
    for (int i = 0; ok && i < rows.size(); ++i) {
        auto v = [&](const char *f) { return rows.value(i, QString::fromLatin1(f)); };
        if (v("belegnr").toInt() != belegnr) {
            store();
            belegnr = v("belegnr").toInt();
            b.setbuchungszeitkat(int(v("buzeitkat").toInt()), int(v("fbzeitkat").toInt()),
                                 int(v("fbmonate").toInt()), int(v("bumonate").toInt()), cfbabrechnungsmode,
                                 v("buzeitstd").toMoney().toDouble());
            if (v("bgnr").toInt() > 0) {
                loaded = b.read(v("bgnr"), true);
            } else {
                b.cbtyp = QStringLiteral("B");
                b.cjahrmonat = QStringLiteral("%1%2")
                                   .arg(njahr, 4, 10, QLatin1Char('0'))
                                   .arg(nmonat, 2, 10, QLatin1Char('0'));
                b.nbvnr = v("bvnr").toInt();
                loaded = b.new_(v("kindnr"));
            }
        }
        if (!loaded)
            continue;
        const qint64 bpnr = v("bpnr").toInt();
        const qint64 vpnr = v("vpnr").toInt();
        for (int slot = 1; slot <= boBBeleg::nposmax; ++slot) {
            BelegPosition &p = b.opos(slot);
            if (p.bartnr == 0 || (bpnr > 0 ? p.bpnr != bpnr : p.vpnr != vpnr))
                continue;
            p.text = v("text").toString().trimmed();
            p.menge = v("menge").toMoney();
            p.ebetrag = v("ebetrag").toMoney();
            p.editstat = QStringLiteral("1");
            changed = true;
            break;
        }
    }
    store();
    b.cbtyp = QStringLiteral("V");
    if (ok && t.commit())
        return true;
    t.rollback();
    MsgErr(
        QStringLiteral("Die geänderten Beitragspositionen konnten nicht gespeichert werden. Es wurde nichts "
                       "gespeichert."));
    return false;
}

// ---- reading a stored run back

bool bocalcbbelege::getbeitragsdatenoflauf(qint64 blaufnr)
{
    QueryResult run;
    if (blaufnr <= 0 || !readDataRows(QStringLiteral("bl"), QStringLiteral("%d\\blauf l"),
                                      QStringLiteral("l.ausfdatum, l.faellig"), QStringLiteral("l.blnr = ?"),
                                      {Value(blaufnr)}, QString(), run)) {
        MsgInfo(
            QStringLiteral("Zu dem gewählten Beitragslauf konnten keine Informationen ermittelt werden!"));
        return false;
    }
    daktivdate = run.value(0, QStringLiteral("ausfdatum")).toDate();
    dfaelligdate = run.value(0, QStringLiteral("faellig")).toDate();
    preparebeitragsdatenlauf(daktivdate);
    nkindnr = 0;
    QueryResult rows;
    if (!readrun(blaufnr, rows) || rows.isEmpty())
        return false;
    setbeitragsschema(rows.value(0, QStringLiteral("bsmanr")).toInt(), true);
    if (!createbeitragscursor(ccursorname))
        return false;
    Connection *l = local();
    Transaction t(*l);
    for (int i = 0; i < rows.size(); ++i) {
        BeitragsSatz rec = recordofrow(rows, i);
        setbelegbuchungsdaten(rec, false);
        writebeitragslaufposition(rec);
    }
    t.commit();
    return nbeitragssaetze > 0;
}

void bocalcbbelege::writebeitragslaufposition(BeitragsSatz &record)
{
    ++nbeitragssaetze;
    QHash<QString, Value> row = record.values();
    auto rec = [&record](const char *f) { return record.value(QString::fromLatin1(f)); };
    auto set = [&row](const char *f, const Value &v) { row.insert(QString::fromLatin1(f), v); };
    mainpayercolumns(row, record);
    for (const char *f :
         {"bpnr",       "parentnr",   "vpnr",      "ptyp",      "pstatus",   "lfdnr",     "bartnr",
          "text",       "menge",      "ebetrag",   "betragbz",  "betragabz", "betragwbz", "betragja",
          "ebetragabz", "ebetragwbz", "ebetragja", "abrlaufnr", "bmabz",     "bmwbz",     "bmja"})
        set(f, rec((QStringLiteral("p__") + QString::fromLatin1(f)).toLatin1().constData()));
    const Value belegnr = rec("p__belegnr");
    const Value due = rec("p__faellig");
    const Value done = rec("p__ausfdat");
    set("setnr", Value(qint64(nbeitragssaetze)));
    set("bsetnr", rec("p__lfdnr"));
    set("belegnr", belegnr);
    set("extbelegnr", belegnr);
    set("bzord", Value(qint64(0)));
    set("bsmaid", Value(cbeitragsschemaid));
    set("fadnr", rec("bzfadnr"));
    set("gesbetrag",
        Value(record.money(QStringLiteral("bzbetrag")) + record.money(QStringLiteral("abzbetrag")) +
              record.money(QStringLiteral("jabetrag"))));
    set("faellig", due);
    set("pfaellig", due);
    set("ausfdat", done);
    set("pausfdat", done);
    set("editstat", Value(QString()));
    for (const char *f : {"sumgesbetr", "sumbzbetr", "sumabzbetr", "sumwbzbetr", "sumjabetr"})
        set(f, Value(Money()));
    set("abrart", Value(QString()));
    set("abger", Value(false));
    const Money bz = rec("p__betragbz").toMoney(), abz = rec("p__betragabz").toMoney(),
                wbz = rec("p__betragwbz").toMoney(), ja = rec("p__betragja").toMoney();
    const qint64 bartnr = rec("p__bartnr").toInt();
    if (bartnr > 0)
        obarten->addbartbetrag(bartnr, bz + abz + wbz + ja);
    const qint64 kindnr = record.num(QStringLiteral("kindnr"));
    if (kindnr != nkindnr) {
        nkindnr = kindnr;
        ++nbelege;
        ++ngesamtkinder;
        ++nbeitragkinder;
        if (ja > Money())
            ++njakinder;
    }
    ngesamtbetrag += bz + abz + wbz;
    njagesamtbetrag += ja;
    if (ja > Money())
        oJA->addbetrag(ja, record.num(QStringLiteral("janr")));
    addtozahlungsart(bz, record.text(QStringLiteral("bzzahlart")));
    addtozahlungsart(abz, record.text(QStringLiteral("abzzahlart")));
    addtozahlungsart(wbz, record.text(QStringLiteral("wbzzahlart")));
    appendcursorrow(row);
}

} // namespace kita
