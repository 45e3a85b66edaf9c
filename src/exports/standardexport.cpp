#include "exports/standardexport.h"

#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/feelookups.h"
#include "fees/feesettings.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/options.h"
#include "util/strings.h"

namespace kita {

namespace {

const QString kCurBED = QStringLiteral("curBED");

FieldDef fd(const char *name, char type, int width = 0, int decimals = 0)
{
    return FieldDef{QString::fromLatin1(name), QChar(type), width, decimals};
}

Connection *local()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

} // namespace

bobestandard::bobestandard()
{
    lautofadnr = false;
}

const QList<FieldDef> &bobestandard::curbedfields()
{
    static const QList<FieldDef> fields = [] {
        QList<FieldDef> f{fd("belegnr", 'I'),        fd("extbelegnr", 'I'),    fd("belegdat", 'D'),
                          fd("rechnnr", 'C', 20),    fd("rechndat", 'D'),      fd("bsmanr", 'I'),
                          fd("bsmaid", 'C', 15),     fd("geaendert", 'L'),     fd("kindname", 'C', 40),
                          fd("kiname", 'C', 30),     fd("kivorname", 'C', 25), fd("symbol", 'C', 30),
                          fd("gebdatum", 'D'),       fd("geschlecht", 'C', 1), fd("grunr", 'I'),
                          fd("buzeitkat", 'N', 2),   fd("buzeitstd", 'Y'),     fd("bzname", 'C', 50),
                          fd("einrichtng", 'C', 80), fd("anrede", 'C', 30),    fd("adrtitel", 'C', 25),
                          fd("name", 'C', 50),       fd("vorname", 'C', 25),   fd("telefon", 'C', 30),
                          fd("email", 'C', 70),      fd("strasse", 'C', 30),   fd("lkz", 'C', 3),
                          fd("plz", 'C', 10),        fd("wohnort", 'C', 30),   fd("ortsteil", 'C', 40),
                          fd("bankname", 'C', 27),   fd("kontonr", 'C', 15),   fd("blz", 'C', 10),
                          fd("kontoinh", 'C', 27),   fd("iban", 'C', 34),      fd("bic", 'C', 11),
                          fd("smnr", 'I'),           fd("mandref", 'C', 35),   fd("mandseit", 'D'),
                          fd("mandls", 'D'),         fd("manddart", 'C', 1),   fd("fadnr", 'N', 15),
                          fd("mainfadnr", 'N', 15),  fd("bgnr", 'I'),          fd("adrnr", 'I'),
                          fd("kindnr", 'I'),         fd("kindid", 'I'),        fd("bjahr", 'N', 4),
                          fd("bmonat", 'N', 2),      fd("faellig", 'D'),       fd("bzext", 'L'),
                          fd("bznr", 'I'),           fd("bzordnr", 'I'),       fd("janr", 'I'),
                          fd("zahlart", 'C', 1),     fd("bzfadnr", 'N', 15),   fd("bzfadid", 'C', 15),
                          fd("bzobjnr", 'N', 5),     fd("bzaz", 'C', 20),      fd("sumgesbetr", 'Y'),
                          fd("sumbzbetr", 'Y'),      fd("sumjabetr", 'Y'),     fd("sumessen", 'Y')};
        for (int k = 1; k <= 15; ++k)
            f << FieldDef{QStringLiteral("text%1").arg(k), u'C', 40, 0};
        for (int k = 1; k <= 15; ++k)
            f << FieldDef{QStringLiteral("menge%1").arg(k), u'Y', 0, 0};
        for (int k = 1; k <= 15; ++k)
            f << FieldDef{QStringLiteral("betrag%1").arg(k), u'Y', 0, 0};
        return f;
    }();
    return fields;
}

bool bobestandard::Init()
{
    bobeitragsexport::Init();
    lautofadnr = false;
    afterinit();
    return true;
}

bool bobestandard::openexport()
{
    nexportcount = 0;
    Connection *c = local();
    return c && cursor::createEmpty(*c, kCurBED, curbedfields());
}

bool bobestandard::runexport(const QString &cmode)
{
    lexternebz = cmode.trimmed().compare(u"E", Qt::CaseInsensitive) == 0;
    lall = cmode.trimmed().compare(u"ALL", Qt::CaseInsensitive) == 0;
    if (lsetrechnungsnummern) {
        const QString date = selectRechnungsArt();
        if (!date.isEmpty())
            drechnungsdatum = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
    }
    {
        // The first row only; its statement ends with the block, before the run writes.
        babcursorrows rows;
        const bool opened = rows.open(cursorname());
        if (opened && rows.next())
            readvormonatsdaten(rows.value(BabCol::bsmanr).toInt(), int(rows.value(BabCol::bjahr).toInt()),
                               int(rows.value(BabCol::bmonat).toInt()));
        // A first row that could not be read is no run without rows: the export stops and is
        // taken back as a scan that stopped is.
        if (rows.failed() || (!opened && runcursorthere())) {
            lbuchungenfailed = true;
            return false;
        }
    }
    if (!openexport())
        return false;
    writebuchungen();
    closevormonatsdaten();
    nexportcount = nbuchungencount;
    return nbuchungencount > 0;
}

bool bobestandard::writebeleg()
{
    const auto total = [this](Payer slot) { return amount(nsumabsidx, slot); };
    const auto ext = [this](Payer p) { return istrue(odsbp(p, PayerCol::Ext)); };
    const Money zero;
    if (lexternebz) {
        if (total(Payer::Abz) > zero && ext(Payer::Abz))
            writebuchung(2, Payer::Abz);
        if (total(Payer::Wbz) > zero && ext(Payer::Wbz))
            writebuchung(3, Payer::Wbz);
        if (total(Payer::Ja) > zero)
            writebuchung(4, Payer::Ja);
        return true;
    }
    if (lall) {
        if (total(Payer::Bz) > zero || total(Payer::Ja) > zero)
            writebuchung(1, Payer::Bz);
        if (total(Payer::Abz) > zero)
            writebuchung(2, Payer::Abz);
        if (total(Payer::Wbz) > zero)
            writebuchung(3, Payer::Wbz);
        return true;
    }
    if (total(Payer::Bz) > zero)
        writebuchung(1, Payer::Bz);
    if (total(Payer::Abz) > zero && !ext(Payer::Abz))
        writebuchung(2, Payer::Abz);
    if (total(Payer::Wbz) > zero && !ext(Payer::Wbz))
        writebuchung(3, Payer::Wbz);
    return true;
}

bool bobestandard::writebuchung(int kind, Payer slot)
{
    Connection *c = local();
    if (!c)
        return false;
    const auto t = [](const Value &v) { return v.toString().trimmed(); };
    QHash<QString, Value> row;
    const auto put = [&row](const char *col, const Value &value) {
        row.insert(QString::fromLatin1(col), value);
    };
    if (kind == 4) {
        const qint64 janr = odsbp[BabCol::janr].toInt();
        if (janr > 0) {
            put("janr", Value(janr));
            Connection *jc = tableConnection(QStringLiteral("jugamt"));
            Params p{Value(janr)};
            const QString f = serverClientFilter(QStringLiteral("jugamt"), p);
            QueryResult r;
            if (jc &&
                jc->query(QStringLiteral("SELECT * FROM ") + tableRef(QStringLiteral("jugamt")) +
                              QStringLiteral(" WHERE janr = ?") + f,
                          p, r) &&
                !r.isEmpty()) {
                const auto j = [&r](const char *col) {
                    return r.value(0, QString::fromLatin1(col)).toString().trimmed();
                };
                put("bzname", Value(cwc(j("name"), j("name2"))));
                put("anrede", Value(j("name")));
                put("name", Value(j("name2")));
                for (const char *col : {"telefon", "email", "strasse", "lkz", "plz", "wohnort"})
                    put(col, Value(j(col)));
                put("fadnr", r.value(0, QStringLiteral("fadnr")));
                put("bzfadnr", r.value(0, QStringLiteral("fadnr")));
                put("bzfadid", Value(j("fadid")));
                put("bzobjnr", r.value(0, QStringLiteral("objnr")));
            }
        }
        put("bzordnr", Value(qint64(4)));
        put("bzext", Value(true));
        put("bznr", Value(qint64(0)));
        put("adrnr", Value(qint64(0)));
        put("bzaz", Value(t(odsbp[BabCol::jaaz])));
        put("geaendert", Value(true));
    } else {
        const Payer payer = slot == Payer::Abz || slot == Payer::Wbz ? slot : Payer::Bz;
        const auto pc = [&](PayerCol f) { return odsbp(payer, f); };
        put("bzname", Value(t(pc(PayerCol::Name))));
        put("einrichtng", Value(t(pc(PayerCol::EinR))));
        put("anrede", Value(t(pc(PayerCol::Anrede))));
        put("adrtitel", Value(t(pc(PayerCol::Titel))));
        put("name", Value(t(pc(PayerCol::NName))));
        put("vorname", Value(t(pc(PayerCol::Vorname))));
        put("telefon", Value(t(pc(PayerCol::Telefon))));
        put("email", Value(t(pc(PayerCol::Email))));
        put("strasse", Value(t(pc(PayerCol::Strasse))));
        put("lkz", Value(t(pc(PayerCol::Lkz))));
        put("plz", Value(t(pc(PayerCol::Plz))));
        put("wohnort", Value(t(pc(PayerCol::Wohnort))));
        put("ortsteil", Value(t(pc(PayerCol::Ortteil))));
        put("bankname", Value(t(pc(PayerCol::BankName))));
        put("kontonr", Value(t(pc(PayerCol::KontoNr))));
        put("blz", Value(t(pc(PayerCol::Blz))));
        put("kontoinh", Value(t(pc(PayerCol::KontoInh))));
        put("iban", Value(t(pc(PayerCol::Iban))));
        put("bic", Value(t(pc(PayerCol::Bic))));
        const qint64 adrnr = pc(PayerCol::Nr).toInt();
        // A direct debit without the mandate on the voucher takes the payer's current one.
        if (t(pc(PayerCol::ZahlArt)) == u"L" && pc(PayerCol::SmNr).toInt() == 0 && adrnr > 0) {
            xsepamandat sm;
            if (sm.getmandatofadress(adrnr, odsbp[BabCol::kindnr].toInt()) > 0) {
                put("smnr", Value(sm.nsmnr));
                put("mandref", Value(sm.creferenz));
                put("mandseit", Value(sm.dgueltigab));
                put("mandls", Value(sm.dletztelastschrift));
                put("manddart", Value(sm.cart));
            }
        } else {
            put("smnr", pc(PayerCol::SmNr));
            put("mandref", Value(t(pc(PayerCol::MdRef))));
            put("mandseit", pc(PayerCol::MdSeit));
            put("mandls", pc(PayerCol::MdLs));
            put("manddart", Value(t(pc(PayerCol::MdArt))));
        }
        put("fadnr", pc(PayerCol::AFadNr));
        put("adrnr", Value(adrnr));
        put("bzext", Value(istrue(pc(PayerCol::Ext))));
        put("bznr", Value(adrnr));
        put("bzordnr", Value(qint64(kind)));
        put("janr", Value(qint64(0)));
        put("zahlart", Value(t(pc(PayerCol::ZahlArt))));
        put("bzfadnr", pc(PayerCol::FadNr));
        put("bzfadid", Value(t(pc(PayerCol::FadId))));
        put("bzobjnr", pc(PayerCol::ObjNr));
        put("bzaz", Value(t(pc(PayerCol::Az))));
    }
    const qint64 kindnr = odsbp[BabCol::kindnr].toInt();
    if (ladressofkind && kindnr > 0) {
        Connection *kc = tableConnection(QStringLiteral("kind"));
        Params p{Value(kindnr)};
        const QString f = serverClientFilter(QStringLiteral("kind"), p);
        QueryResult r;
        if (kc &&
            kc->query(QStringLiteral("SELECT strasse, plz, lkz, wohnort, ortsteil FROM ") +
                          tableRef(QStringLiteral("kind")) + QStringLiteral(" WHERE kindnr = ?") + f,
                      p, r) &&
            !r.isEmpty())
            for (const char *col : {"strasse", "plz", "lkz", "wohnort", "ortsteil"})
                put(col, Value(r.value(0, QString::fromLatin1(col)).toString().trimmed()));
    }
    // Positions and sums.
    Money essen;
    int k = 0;
    for (int pos = 1; pos <= nposmax; ++pos) {
        Money amount = signedamount(pos, slot);
        if (slot == Payer::Bz)
            amount = signedamount(pos, Payer::Ja) + signedamount(pos, Payer::Bz);
        const QString text = getpostext(pos);
        if (amount == Money() && !(lprintallpostexte && pos <= nposcount))
            continue;
        if (++k > 15)
            break;
        row.insert(QStringLiteral("text%1").arg(k), Value(text));
        row.insert(QStringLiteral("menge%1").arg(k), Value(amount == Money() ? Money() : getposmenge(pos)));
        row.insert(QStringLiteral("betrag%1").arg(k), Value(amount));
        if (text.contains(QStringLiteral("esse"), Qt::CaseInsensitive))
            essen += amount;
    }
    const Money net = signedamount(nsumidx, slot);
    const Money ja = slot == Payer::Bz ? signedamount(nsumidx, Payer::Ja) : Money();
    put("sumbzbetr", Value(net));
    put("sumjabetr", Value(ja));
    put("sumgesbetr", Value(ja + net));
    put("sumessen", Value(essen));
    // Voucher and child.
    put("belegnr", odsbp[BabCol::belegnr]);
    put("extbelegnr", odsbp[BabCol::extbelegnr]);
    const QDate done = odsbp[BabCol::pausfdat].toDate();
    put("belegdat", Value(done.isValid() ? done : appContext().today()));
    put("bsmanr", odsbp[BabCol::bsmanr]);
    put("bsmaid", Value(t(odsbp[BabCol::bsmaid])));
    put("kindname", Value(t(odsbp[BabCol::kindname])));
    put("kiname", Value(t(odsbp[BabCol::kiname])));
    put("kivorname", Value(t(odsbp[BabCol::kivorname])));
    put("symbol", Value(t(odsbp[BabCol::symbol])));
    put("geschlecht", Value(t(odsbp[BabCol::geschlecht])));
    put("gebdatum", odsbp[BabCol::gebdatum]);
    put("grunr", Value(qint64(0)));
    put("buzeitkat", odsbp[BabCol::buzeitkat]);
    put("buzeitstd", odsbp[BabCol::buzeitstd]);
    put("bgnr", Value(qint64(0)));
    put("kindnr", Value(kindnr));
    put("kindid", odsbp[BabCol::kindid]);
    put("bjahr", odsbp[BabCol::bjahr]);
    put("bmonat", odsbp[BabCol::bmonat]);
    // The notice names the day the payer pays: the direct debit made for the month where
    // there is one, else the due day of the run that billed the child's month (what the
    // transfer and the cash payer were told), else the voucher's own due day, else the
    // month's due day by the fee options; never the day the fees were billed.
    QDate due = dfaellig;
    const int year = int(odsbp[BabCol::bjahr].toInt()), month = int(odsbp[BabCol::bmonat].toInt());
    if (!due.isValid() && kind != 4)
        due = debitDueDate(odsbp[BabCol::bsmanr].toInt(), year, month,
                           row.value(QStringLiteral("smnr")).toInt());
    if (!due.isValid())
        due = runDueDate(odsbp[BabCol::bsmanr].toInt(), year, month, odsbp[BabCol::kindnr].toInt());
    if (!due.isValid())
        due = odsbp[BabCol::faellig].toDate();
    if (!due.isValid())
        due = noticeDueDate(year, month, odsbp[BabCol::bescheidam].toDate(), net > Money());
    put("faellig", Value(due));
    if (kind != 4)
        put("geaendert",
            Value(isaenderungzuvormonat(kindnr, row.value(QStringLiteral("bznr")).toInt(), net)));
    put("mainfadnr", odsbp[BabCol::bzfadnr]);
    // Texts go in cut to their columns.
    for (const FieldDef &f : curbedfields())
        if (f.type == u'C' && row.contains(f.name))
            row[f.name] = Value(row.value(f.name).toString().left(f.width));
    if (!cursor::append(*c, kCurBED, row))
        return false;
    ++nbuchungencount;
    return true;
}

void bobestandard::readvormonatsdaten(qint64 bsmanr, int jahr, int monat)
{
    lvormonatsvergleich = false;
    m_vormonat.clear();
    if (bsmanr <= 0 || jahr <= 2000 || monat < 1 || monat > 12)
        return;
    const int y = monat == 1 ? jahr - 1 : jahr, m = monat == 1 ? 12 : monat - 1;
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    if (!c)
        return;
    Params p{Value(qint64(y)), Value(qint64(m)), Value(bsmanr)};
    const QString f = serverClientFilter(QStringLiteral("bbeleg"), p);
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT kindnr, bznr, bzbetrag, abznr, abzbetrag, wbznr, wbzbetrag FROM ") +
                      tableRef(QStringLiteral("bbeleg")) +
                      QStringLiteral(" WHERE btyp = 'B' AND bjahr = ? AND bmonat = ? AND bsmanr = ?") + f,
                  p, r))
        return;
    for (int i = 0; i < r.size(); ++i) {
        const auto n = [&](const char *col) { return r.value(i, QString::fromLatin1(col)).toInt(); };
        const auto a = [&](const char *col) { return r.value(i, QString::fromLatin1(col)).toMoney(); };
        m_vormonat << Vormonat{n("kindnr"),   n("bznr"),      n("abznr"),    n("wbznr"),
                               a("bzbetrag"), a("abzbetrag"), a("wbzbetrag")};
    }
    lvormonatsvergleich = !m_vormonat.isEmpty();
}

bool bobestandard::isaenderungzuvormonat(qint64 kindnr, qint64 bznr, Money betrag) const
{
    if (!lvormonatsvergleich || kindnr <= 0 || bznr <= 0)
        return true;
    Money before;
    for (const Vormonat &v : m_vormonat) {
        if (v.kindnr != kindnr)
            continue;
        if (v.bznr == bznr)
            before += v.bzbetrag;
        if (v.abznr == bznr)
            before += v.abzbetrag;
        if (v.wbznr == bznr)
            before += v.wbzbetrag;
    }
    return before != betrag;
}

void bobestandard::closevormonatsdaten()
{
    m_vormonat.clear();
    lvormonatsvergleich = false;
}

bool bobestandarddiff::Init()
{
    bobestandard::Init();
    QString konten =
        oini ? feeText(exportSettingDefs().differenzkonten, FeeSectionStores(*oini, cinisect), QString())
             : QString();
    if (!konten.isEmpty())
        cdifferenzkonten = u';' + konten.replace(u',', u';').remove(u' ') + u';';
    return true;
}

void bobestandarddiff::addtobeleg()
{
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    if (!ba)
        return;
    const auto m = [this](BabCol c) { return odsbp[c].toMoney(); };
    const qint64 bartnr = odsbp[BabCol::bartnr].toInt();
    const int category = int(odsbp[BabCol::buzeitkat].toInt());
    const QDate first(int(odsbp[BabCol::bjahr].toInt()), int(odsbp[BabCol::bmonat].toInt()), 1);
    Money diff;
    const qint64 ref = ba->getrefbart(bartnr);
    if (ref > 0) {
        // Variable fee types count 0 here.
        const auto amount = [&](qint64 nr) {
            return ba->isvariabel(nr) ? Money() : ba->getbartbetrag(nr, category, first, Money(), false);
        };
        diff = amount(ref) - amount(bartnr);
    }
    if (diff == Money() && !cdifferenzkonten.isEmpty()) {
        const QStringList parts = ba->getbartkst(bartnr).split(u'/');
        const QString konto = parts.value(0).trimmed() + parts.value(3).trimmed();
        if (!konto.isEmpty() && cdifferenzkonten.contains(u';' + konto + u';'))
            diff = m(BabCol::betragbz) + m(BabCol::betragabz) + m(BabCol::betragwbz) + m(BabCol::betragja);
    }
    if (nposcount >= nposmax || diff == Money())
        return;
    nposidx = ++nposcount;
    setposition(nposidx, bartnr,
                formatBPosText(odsbp[BabCol::text].toString(), m(BabCol::menge), m(BabCol::ebetrag),
                               int(odsbp[BabCol::bjahr].toInt()), int(odsbp[BabCol::bmonat].toInt())),
                m(BabCol::menge));
    addtobelegbeitragszahler(diff, Payer::Bz);
}

void bobestandardjul::addbetragszeile(const QString &text, Money amount)
{
    if (nposcount >= nposmax)
        return;
    nposidx = ++nposcount;
    setposition(nposidx, odsbp[BabCol::bartnr].toInt(), text, odsbp[BabCol::menge].toMoney());
    addtobelegbeitragszahler(amount, Payer::Bz);
}

void bobestandardjul::addtobeleg()
{
    const auto m = [this](BabCol c) { return odsbp[c].toMoney(); };
    Money bz = m(BabCol::betragbz);
    Money ja = m(BabCol::betragja);
    const Money abz = m(BabCol::betragabz), wbz = m(BabCol::betragwbz);
    const Money total = bz + ja + abz + wbz;
    const qint64 bartnr = odsbp[BabCol::bartnr].toInt();
    bobarten *ba = ocalcbeitrag ? ocalcbeitrag->obarten : nullptr;
    if (opt::exportbartfilter() && ba && !ba->isexport(bartnr)) {
        if (bz != Money() || ja != Money() || abz != Money() || wbz != Money())
            ++nskippedcount;
        return;
    }
    if (opt::exportbzplusja()) {
        bz += ja;
        ja = Money();
    }
    const QString text = odsbp[BabCol::text].toString().trimmed();
    const bool any = bz != Money() || ja != Money() || abz != Money() || wbz != Money();
    if (nposcount >= nposmax || text.startsWith(u'_') || !(any || (lprintallpostexte && !text.isEmpty())))
        return;
    addbetragszeile(formatBPosText(text, m(BabCol::menge), m(BabCol::ebetrag),
                                   int(odsbp[BabCol::bjahr].toInt()), int(odsbp[BabCol::bmonat].toInt())),
                    total);
    if (ja != Money())
        addbetragszeile(QStringLiteral("- Kostenübernahme durch Jugendamt"), -ja);
    if (abz != Money())
        addbetragszeile(QStringLiteral("- ") + odsbp[BabCol::abzname].toString().trimmed(), -abz);
    if (wbz != Money())
        addbetragszeile(QStringLiteral("- ") + odsbp[BabCol::wbzname].toString().trimmed(), -wbz);
}

} // namespace kita
