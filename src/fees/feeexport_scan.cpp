#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feeexport.h"
#include "fees/feeexport_p.h"
#include "fees/feelookups.h"
#include "util/messages.h"
#include "util/options.h"

namespace kita {

using namespace feeexportdetail;

// ---- the voucher scan

QString bobeitragsexport::cursorname() const
{
    return ocalcbeitrag ? ocalcbeitrag->ccursorname : QStringLiteral("curBAB");
}

bool bobeitragsexport::readcursorrows(QueryResult &rows) const
{
    Session *s = currentSession();
    return s && s->isOpen() && cursor::exists(s->connection(), cursorname()) &&
           cursor::read(s->connection(), cursorname(), rows);
}

Money bobeitragsexport::amountat(int row, int col) const
{
    if (row < 1 || row >= int(abetrag.size()))
        return Money();
    return abetrag[size_t(row)][size_t(col)].toMoney();
}

QString bobeitragsexport::markat(int row, int col) const
{
    if (row < 1 || row >= int(abetrag.size()))
        return QString();
    return abetrag[size_t(row)][size_t(col)].toString();
}

void bobeitragsexport::initbeleg()
{
    abetrag.assign(size_t(nsumabsidx + 1), {});
    for (int r = 1; r <= nsumabsidx; ++r) {
        auto &row = abetrag[size_t(r)];
        for (int c : {1, 3, 8, 10})
            row[size_t(c)] = Value(Money());
        for (int c : {2, 4, 6, 9, 11, 12, 13})
            row[size_t(c)] = Value(QString());
        row[5] = Value(qint64(0));
        row[7] = Value(Money());
    }
    for (int c : {2, 9, 11}) {
        abetrag[size_t(nsumplusidx)][size_t(c)] = Value(kS);
        abetrag[size_t(nsumminusidx)][size_t(c)] = Value(kH);
    }
    abetrag[size_t(nsumidx)][4] = Value(kS);
    nposcount = nspos = nhpos = njapos = 0;
    nbetragebzuschuss = nrestbetragebzuschuss = Money();
}

void bobeitragsexport::addtobeleg()
{
    const auto m = [this](const char *c) { return odsbp.value(QString::fromLatin1(c)).toMoney(); };
    Money bz = m("betragbz"), ja = m("betragja"), abz = m("betragabz"), wbz = m("betragwbz");
    const Money total = bz + ja + abz + wbz;
    const qint64 bartnr = odsbp.value(QStringLiteral("bartnr")).toInt();
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    const QString kind = ba ? ba->getbarttyp(bartnr) : QString();
    if (!lzvexport) {
        if (lelternbeitragszuschussverrechnen && kind == u"BZ") {
            nbetragebzuschuss -= total;
            return;
        }
        if (optFlag(opt::exportbartfilter) && ba && !ba->isexport(bartnr)) {
            if (total > Money())
                ++nskippedcount;
            return;
        }
        if (optFlag(opt::exportbzplusall)) {
            bz = total;
            ja = abz = wbz = Money();
        } else if (optFlag(opt::exportbzplusja)) {
            bz += ja;
            ja = Money();
        }
    }
    const QString text = odsbp.value(QStringLiteral("text")).toString();
    const bool any = bz != Money() || ja != Money() || abz != Money() || wbz != Money();
    if (nposcount >= nposmax) {
        // A voucher has no more position rows: say so instead of leaving the fee out silently.
        if (any) {
            ++ndroppedpositions;
            addlog(QStringLiteral("Position ohne Platz im Beleg ") +
                   odsbp.value(QStringLiteral("belegnr")).toString() + QStringLiteral(": ") + text);
        }
        return;
    }
    if (!any && !(lprintallpostexte && !text.trimmed().isEmpty()))
        return;
    const QString kst = lsetkostenstelle && ba ? ba->getbartkst(bartnr) : QString();
    nposidx = lpositionjekostenstelle ? getkostenstellenposition(kst) : 0;
    if (nposidx == 0) {
        nposidx = ++nposcount;
        auto &row = abetrag[size_t(nposidx)];
        row[5] = Value(bartnr);
        row[6] = Value(lrepeatmode ? text
                                   : formatBPosText(text, m("menge"), m("ebetrag"),
                                                    int(odsbp.value(QStringLiteral("bjahr")).toInt()),
                                                    int(odsbp.value(QStringLiteral("bmonat")).toInt()))
                                         .left(40));
        row[7] = Value(m("menge"));
        row[12] = Value(kst);
        row[13] = Value(kind);
    }
    if (ja != Money()) {
        ++njapos;
        addtobelegbeitragszahler(ja, 3);
        abetrag[size_t(nposidx)][2] = abetrag[size_t(nposidx)][4];
    }
    addtobelegbeitragszahler(bz, 1);
    addtobelegbeitragszahler(abz, 8);
    addtobelegbeitragszahler(wbz, 10);
}

void bobeitragsexport::addtobelegbeitragszahler(Money amount, int idx)
{
    if (amount == Money())
        return;
    auto &row = abetrag[size_t(nposidx)];
    auto &plus = abetrag[size_t(nsumplusidx)][size_t(idx)];
    auto &minus = abetrag[size_t(nsumminusidx)][size_t(idx)];
    Money old = row[size_t(idx)].toMoney();
    Money now = amount;
    if (old > Money()) {
        if (row[size_t(idx + 1)].toString() == kH) {
            minus = Value(minus.toMoney() - old);
            --nhpos;
            old = -old;
        } else {
            plus = Value(plus.toMoney() - old);
            --nspos;
        }
        now = old + amount;
    }
    row[size_t(idx)] = Value(now < Money() ? -now : now);
    if (now > Money()) {
        plus = Value(plus.toMoney() + now);
        ++nspos;
        row[size_t(idx + 1)] = Value(kS);
    } else {
        minus = Value(minus.toMoney() - now);
        ++nhpos;
        row[size_t(idx + 1)] = Value(kH);
    }
}

Money bobeitragsexport::getbeitragszahlersumme(int idx)
{
    const Money plus = amountat(nsumplusidx, idx), minus = amountat(nsumminusidx, idx);
    auto &net = abetrag[size_t(nsumidx)];
    if (minus > plus) {
        net[size_t(idx)] = Value(minus - plus);
        net[size_t(idx + 1)] = Value(kH);
    } else {
        net[size_t(idx)] = Value(plus - minus);
        net[size_t(idx + 1)] = Value(kS);
    }
    abetrag[size_t(nsumabsidx)][size_t(idx)] = Value(plus + minus);
    return plus - minus;
}

void bobeitragsexport::finishbeleg()
{
    if (lelternbeitragszuschussverrechnen && nbetragebzuschuss > Money()) {
        nrestbetragebzuschuss = nbetragebzuschuss;
        for (int idx : {1, 8, 10, 3})
            verrechneelternbeitragszuschuss(idx);
    }
    const Money bz = getbeitragszahlersumme(1), ja = getbeitragszahlersumme(3),
                abz = getbeitragszahlersumme(8), wbz = getbeitragszahlersumme(10);
    if (lrepeatmode) {
        odsbp.insert(QStringLiteral("sumbzbetr"), Value(bz));
        odsbp.insert(QStringLiteral("sumjabetr"), Value(ja));
        odsbp.insert(QStringLiteral("sumabzbetr"), Value(abz));
        odsbp.insert(QStringLiteral("sumwbzbetr"), Value(wbz));
        odsbp.insert(QStringLiteral("sumgesbetr"), Value(bz + ja + abz + wbz));
    }
    ++nlfdbelegnr;
}

void bobeitragsexport::verrechneelternbeitragszuschuss(int idx)
{
    for (int pos = 1; pos <= nposcount && nrestbetragebzuschuss > Money(); ++pos) {
        const QString kind = markat(pos, 13);
        const Money amount = amountat(pos, idx);
        if ((kind != u"GB" && kind != u"SG") || amount <= Money())
            continue;
        const Money part = std::min(amount, nrestbetragebzuschuss);
        nrestbetragebzuschuss -= part;
        nposidx = pos;
        addtobelegbeitragszahler(-part, idx);
    }
}

int bobeitragsexport::getkostenstellenposition(const QString &kst) const
{
    if (nposcount <= 0 || kst.isEmpty())
        return 0;
    for (int pos = 1; pos <= nposcount; ++pos)
        if (markat(pos, 12) == kst)
            return pos;
    return 0;
}

Money bobeitragsexport::getposbzbetrag(int pos) const
{
    return amountat(pos, 1);
}
Money bobeitragsexport::getposjabetrag(int pos) const
{
    return amountat(pos, 3);
}
qint64 bobeitragsexport::getposbartnr(int pos) const
{
    return pos >= 1 && pos < int(abetrag.size()) ? abetrag[size_t(pos)][5].toInt() : 0;
}
QString bobeitragsexport::getpostext(int pos) const
{
    return markat(pos, 6).trimmed();
}
Money bobeitragsexport::getposmenge(int pos) const
{
    return amountat(pos, 7);
}
Money bobeitragsexport::getsumbzbetrag() const
{
    return amountat(nsumidx, 1);
}
Money bobeitragsexport::getsumjabetrag() const
{
    return amountat(nsumidx, 3);
}

Money bobeitragsexport::signedamount(int row, int idx) const
{
    const Money a = amountat(row, idx);
    return markat(row, idx + 1) == kH ? -a : a;
}

bool bobeitragsexport::writebuchungen()
{
    nbuchungencount = nskippedcount = nlfdbelegnr = ndroppedpositions = 0;
    lbelegnrfailed = false;
    if (lcreatebelegnr && !preparebelegnr())
        return false;
    QueryResult rows;
    if (!readcursorrows(rows))
        return false;
    Session *s = currentSession();
    qint64 current = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 belegnr = rows.value(i, QStringLiteral("belegnr")).toInt();
        if (belegnr != current) {
            if (current > 0) {
                finishbeleg();
                writebeleg();
            }
            current = belegnr;
            initbeleg();
            if (lcreatebelegnr && !setnextbelegnr())
                lbelegnrfailed = true;
            if (lcreatebelegnr && !lbelegnrfailed)
                s->connection().exec(QStringLiteral("UPDATE ") + cursor::qualified(cursorname()) +
                                         QStringLiteral(" SET extbelegnr = ? WHERE belegnr = ?"),
                                     {Value(nbelegnr), Value(belegnr)});
        }
        odsbp.clear();
        for (int c = 0; c < rows.columns.size(); ++c)
            odsbp.insert(rows.columns.at(c).name.toLower(), rows.rows.at(i).at(c));
        if (lcreatebelegnr && !lbelegnrfailed)
            odsbp.insert(QStringLiteral("extbelegnr"), Value(nbelegnr));
        addtobeleg();
    }
    if (current > 0) {
        finishbeleg();
        writebeleg();
    }
    if (lcreatebelegnr) {
        storenextbelegnr();
        if (lbelegnrfailed) {
            // Vouchers without a number of their own would reach the accounting system
            // twice under one number: the run is not counted as exported.
            MsgErr(QStringLiteral(
                "Es konnten nicht für alle Buchungen eindeutige Belegnummern erzeugt werden!"));
            return false;
        }
    }
    return nbuchungencount > 0;
}

QString bobeitragsexport::getprefix(int idx, bool lext, const QString &bzprefix) const
{
    const QString own = bzprefix.trimmed();
    if (idx == 3)
        return own.isEmpty() ? cjaprefix : own;
    if (idx == 8 || idx == 10)
        return !own.isEmpty() ? own : lext ? cextprefix : cwbzprefix;
    return QString();
}

QString bobeitragsexport::transformstandardbuinfo(const QString &pattern, qint64 fadnr, const QString &bzname,
                                                  const QString &kindname, const QString &betbez)
{
    QString t = pattern;
    const auto rep = [&t](const char *key, const auto &value) {
        if (t.contains(QLatin1String(key)))
            t.replace(QLatin1String(key), value());
    };
    const QDate d = dbuchungsdatum;
    const auto date = [&d](const char *f) {
        return d.isValid() ? d.toString(QString::fromLatin1(f)) : QString();
    };
    rep("[FAD]", [&] { return formatdebitorennr(fadnr); });
    rep("[BZ]", [&] { return bzname.trimmed(); });
    rep("[KN]", [&] { return kindname.trimmed(); });
    rep("[GT]", [&] {
        QString g = betbez;
        while (!g.isEmpty() && (g.front() == u' ' || g.front() == u'_'))
            g.remove(0, 1);
        while (!g.isEmpty() && (g.back() == u' ' || g.back() == u'_'))
            g.chop(1);
        return g;
    });
    rep("[BELEGNR]", [&] { return num(nrechnungsbelegnr, nbelegnrstellen); });
    rep("[BELEGIDENT]", [&] { return crechnungsbelegident; });
    rep("[KST]", [&] { return cstandardkst; });
    rep("[BPS]", [&] { return cabrperiodesmall; });
    rep("[BPV]", [&] { return cabrvorperiode; });
    rep("[BP]", [&] { return cabrperiode; });
    rep("[FN]", [&] { return QString::number(nfilenr); });
    rep("[BSID]", [&] { return cbeitragsschemaid.trimmed(); });
    rep("[BSBEZ]", [&] { return cbeitragsschema; });
    rep("[MANID]", [&] { return clientField(QStringLiteral("id")); });
    rep("[EXTMANID]", [&] { return clientField(QStringLiteral("extmanid")); });
    rep("[USZ]", [&] {
        Connection *c = systemConnection();
        return c ? c->selectValue(QStringLiteral("SELECT zeichen FROM ") +
                                      systemTable(QStringLiteral("sysuse")) +
                                      QStringLiteral(" WHERE usernr = ?"),
                                  {Value(appContext().userNumber())}, Value(QString()))
                       .toString()
                       .trimmed()
                 : QString();
    });
    rep("[JJJJMM]", [&] { return date("yyyyMM"); });
    rep("[JJMM]", [&] { return date("yyMM"); });
    rep("[JMM]", [&] { return date("yyMM").right(3); });
    rep("[JJ-MM]", [&] { return date("yy-MM"); });
    rep("[JJ]", [&] { return date("yy"); });
    if (!odsbp.isEmpty()) {
        const auto f = [this](const char *c) { return odsbp.value(QString::fromLatin1(c)); };
        rep("[KID]", [&] { return QString::number(f("kindid").toInt()); });
        rep("[KVN]", [&] {
            return (f("kivorname").toString().trimmed() + u' ' + f("kiname").toString().trimmed()).trimmed();
        });
        rep("[KIVORNAME]", [&] { return f("kivorname").toString().trimmed(); });
        rep("[KIFAMNAME]", [&] { return f("kiname").toString().trimmed(); });
        rep("[KIGEBDATUM]", [&] {
            const QDate b = f("gebdatum").toDate();
            return b.isValid() ? b.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        });
        rep("[IBN]", [&] { return num(f("belegnr").toInt(), nbelegnrstellen); });
        rep("[BZNAME]", [&] { return f("bzname").toString().trimmed(); });
        rep("[BZFAD]", [&] { return QString::number(f("bzfadnr").toInt()); });
    }
    for (int i = 0; i < 2; ++i) {
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
        t = t.trimmed();
    }
    return t;
}

bool bobeitragsexport::isexternbuchung(bool lextern, qint64 fadnr) const
{
    if (nexternfadnrbis > 0)
        return fadnr >= nexternfadnrvon && fadnr <= nexternfadnrbis;
    return lextern;
}

void bobeitragsexport::addexternbuchung(const QString &line)
{
    aexternbuchungen << line;
    nexternbuchungencount = int(aexternbuchungen.size());
    if (nexternbuchungencount > nexternbuchungendim)
        nexternbuchungendim += 100;
}

void bobeitragsexport::writeexternbuchungen()
{
    for (const QString &line : std::as_const(aexternbuchungen))
        write(line);
}

bool bobeitragsexport::readrechnungsbelegnummern(qint64 abrlaufnr)
{
    abelegnummer.clear();
    nbelegnummerncount = 0;
    Connection *c = tableConnection(QStringLiteral("rechnung"));
    if (!c)
        return false;
    Params p{Value(abrlaufnr)};
    const QString f = serverClientFilter(QStringLiteral("rechnung"), p, QStringLiteral("r"));
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT r.adrnr, b.kindnr, r.renummer, r.belegnr FROM ") +
                      tableRef(QStringLiteral("rechnung")) + QStringLiteral(" r JOIN ") +
                      tableRef(QStringLiteral("rechnblk")) +
                      QStringLiteral(" b ON b.renr = r.renr WHERE r.abrlaufnr = ?") + f +
                      QStringLiteral(" ORDER BY r.renr, b.rbnr"),
                  p, r))
        return false;
    for (int i = 0; i < r.size(); ++i)
        abelegnummer << RechnungsBeleg{r.value(i, QStringLiteral("adrnr")).toInt(),
                                       r.value(i, QStringLiteral("kindnr")).toInt(),
                                       r.value(i, QStringLiteral("renummer")).toString().trimmed(),
                                       r.value(i, QStringLiteral("belegnr")).toInt()};
    nbelegnummerncount = int(abelegnummer.size());
    return nbelegnummerncount > 0;
}

void bobeitragsexport::setrechnungsbelegnr(qint64 adrnr, qint64 kindnr)
{
    nrechnungsbelegnr = 0;
    crechnungsbelegident.clear();
    if (adrnr <= 0 || kindnr <= 0)
        return;
    for (const RechnungsBeleg &b : std::as_const(abelegnummer))
        if (b.adrnr == adrnr && b.kindnr == kindnr) {
            nrechnungsbelegnr = b.belegnr;
            crechnungsbelegident = b.renummer;
            return;
        }
}

} // namespace kita
