/*
 * Loads the fee types and their dated amount sets into memory, answers questions about them by
 * number and prices them for a date and a booking category. Lookups by number go through active,
 * which also makes that fee type the current one. setbezugsdatum chooses one amount set per fee
 * type, and pricing uses that choice until another valid date arrives. Priced amounts can be added
 * to a running sum in the fee type; setbartsummen and setkstsummen turn the sums into lists, so
 * they run after pricing, and resetbartsummen clears the sums for a new round. While a
 * FeeTypesOfRun stands, new objects copy its data instead of reading it.
 */
#include "fees/bobarten.h"

#include "app/optiondefs.h"
#include "data/datareader.h"
#include "data/session.h"
#include "fees/feesettings.h"
#include "util/appcontext.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"
#include "util/value.h"

namespace kita {

namespace {

const QString kOhne = QStringLiteral("ohne");

FeeTypesOfRun *g_feeTypesOfRun = nullptr;

// Both ends are inclusive, and a missing date leaves that side open. A set with no dates at all
// therefore covers every day.
bool covers(const bobarten::AmountSet &s, const QDate &d)
{
    return (!s.from.isValid() || s.from <= d) && (!s.to.isValid() || s.to >= d);
}

// The first "/" part of a cost centre: the key of the sums per cost centre.
QString costKey(const QString &kostenst)
{
    // "4711/20" and "4711/30" both give "4711" and so share one sum.
    return kostenst.section(u'/', 0, 0).trimmed();
}

} // namespace

// The column numbers skip 3: category 2 reads betragz2, category 3 reads betragz4. A category
// outside 1 to kCategories has no column and gives an empty name.
QString bobarten::amountColumn(int category)
{
    if (category < 1 || category > kCategories)
        return QString();
    return QStringLiteral("betragz%1").arg(category < 3 ? category : category + 1);
}

bobarten::bobarten()
{
    // The copy has its own fee types and sums, so pricing with this object leaves the run's data
    // unchanged.
    if (const bobarten *run = FeeTypesOfRun::current()) {
        *this = *run;
        return;
    }
    setbartarray();
    readSettings();
}

// m_read is constructed before the body below registers this run. At that moment current() still
// sees the outer run, so a nested run for the same session and client copies that one's data and
// does not read again.
FeeTypesOfRun::FeeTypesOfRun()
    : m_session(currentSession()), m_client(appContext().clientNumber()), m_previous(g_feeTypesOfRun)
{
    g_feeTypesOfRun = this;
}

FeeTypesOfRun::~FeeTypesOfRun()
{
    // Puts the outer run back, so runs have to end in the reverse order of their start.
    g_feeTypesOfRun = m_previous;
}

const bobarten *FeeTypesOfRun::current()
{
    const FeeTypesOfRun *run = g_feeTypesOfRun;
    // The fee types read belong to one session and one client. After a switch of either, the run
    // no longer counts and new objects read for themselves.
    return run && run->m_session && run->m_session == currentSession() &&
                   run->m_client == appContext().clientNumber()
               ? &run->m_read
               : nullptr;
}

void bobarten::readSettings()
{
    const AppContext &ctx = appContext();
    const IniProfile &ini =
        ctx.ini(istrue(opt::beitragsysini.value(ctx)) ? IniScope::System : IniScope::Group);
    QString section = opt::beitragsinisect.value(ctx).toString().trimmed();
    if (section.isEmpty())
        section = QStringLiteral("Beitrag");
    const FeeSectionStores fee(ini, section);
    cjakst = settingValue(optionDefs().kostenstelle, fee).toString().trimmed();
    nfixbumonate = int(feeNumber(exportSettingDefs().fixbuchungsmonate, fee));
    nfixfbmonate = int(feeNumber(exportSettingDefs().fixferienbuchungsmonate, fee));
    // A missing cost centre for the youth office is worth a message only when none of these three
    // options is on.
    lvalidatejakst = !(settingValue(optionDefs().jaaufbz, fee).toBool() ||
                       settingValue(optionDefs().allaufbz, fee).toBool() ||
                       settingValue(optionDefs().einzelbuchungen, fee).toBool());
}

// The join gives one row per amount set. Sorting by name and number keeps the rows of one fee type
// together, which the grouping below needs, and the falling start date puts its newest set first.
// False means no fee types, whether the read failed or found none; the lists are then empty.
bool bobarten::setbartarray()
{
    nbartnr = 0;
    nbartidx = -1;
    m_types.clear();
    m_sets.clear();
    QString fields = QStringLiteral(
        "b.bartnr, b.bez, b.kostenst, b.text, b.status, b.multiple, b.multimode, b.variabel, b.steuerrel, "
        "b.abrart, b.faelligtag, b.refbartnr, b.bbereich, b.kurzbez, b.id, b.barttyp, b.bedingung, "
        "b.berformel, a.bartnr AS setbartnr, a.gueltigvon, a.gueltigbis, a.betrag");
    for (int c = 1; c <= kCategories; ++c)
        fields += QStringLiteral(", a.") + amountColumn(c);
    QueryResult r;
    if (readDataRows(QStringLiteral("ba"),
                     QStringLiteral("%d\\beitrart b LEFT JOIN %d\\bartbetr a ON a.bartnr = b.bartnr"), fields,
                     QStringLiteral("b.bartnr > 0"), {}, QStringLiteral("b.bez, b.bartnr, a.gueltigvon DESC"),
                     r) != ReadOutcome::Rows)
        return false;
    for (int i = 0; i < r.rows.size(); ++i) {
        auto v = [&](const char *n) { return r.value(i, QString::fromLatin1(n)); };
        auto t = [&](const char *n) { return v(n).toString().trimmed(); };
        const qint64 bartnr = v("bartnr").toInt();
        if (m_types.isEmpty() || m_types.last().bartnr != bartnr) {
            FeeType f;
            f.bartnr = bartnr;
            f.bez = t("bez");
            f.kostenst = t("kostenst");
            f.text = t("text");
            f.status = t("status").toUpper();
            f.multiple = istrue(v("multiple"));
            f.variabel = istrue(v("variabel"));
            f.steuerrel = istrue(v("steuerrel"));
            // firstSet and lastSet mark the fee type's stretch in m_sets. If the first fee type
            // has three sets, it gets 0 to 2; a second one without sets gets 3 to 3 for its
            // placeholder.
            f.firstSet = int(m_sets.size());
            f.abrart = t("abrart");
            f.multimode = t("multimode");
            f.faelligtag = int(v("faelligtag").toInt());
            f.refbartnr = v("refbartnr").toInt();
            f.bbereich = t("bbereich");
            f.kurzbez = t("kurzbez");
            f.id = t("id");
            f.barttyp = t("barttyp");
            f.bedingung = t("bedingung");
            f.berformel = t("berformel");
            m_types.append(f);
        }
        // A fee type without amount sets has one row of 0.00 with empty dates.
        AmountSet s;
        if (v("setbartnr").toInt() > 0) {
            s.base = v("betrag").toMoney();
            for (int c = 1; c <= kCategories; ++c)
                s.category[c - 1] = r.value(i, amountColumn(c)).toMoney();
            s.from = v("gueltigvon").toDate();
            s.to = v("gueltigbis").toDate();
        }
        m_sets.append(s);
        m_types.last().lastSet = int(m_sets.size()) - 1;
    }
    return !m_types.isEmpty();
}

void bobarten::computeValidSets()
{
    // The first covering set wins. As the sets lie newest first, of two that overlap on the date
    // the one with the later start is used. With no covering set validSet stays -1, and a fee type
    // without a variable amount is priced at zero.
    for (FeeType &f : m_types) {
        f.validSet = -1;
        for (int i = f.firstSet; i <= f.lastSet && i < m_sets.size(); ++i)
            if (covers(m_sets.at(i), dbezugsdatum)) {
                f.validSet = i;
                break;
            }
    }
}

void bobarten::setbezugsdatum(const QDate &date)
{
    // An invalid date keeps the earlier choice of sets, so callers may pass an empty date to go on
    // with the current one. The same date again costs no new search.
    if (!date.isValid() || date == dbezugsdatum)
        return;
    dbezugsdatum = date;
    computeValidSets();
}

void bobarten::applyDate(const QDate &date)
{
    setbezugsdatum(date);
}

bool bobarten::setactivebeitragsart(const Value &bartnr)
{
    // A value that is not a number also clears the current fee type, so no later step goes on with
    // the previous one.
    if (!bartnr.isNumeric()) {
        nbartnr = 0;
        nbartidx = -1;
        return false;
    }
    return setactivebeitragsart(bartnr.toInt());
}

bool bobarten::setactivebeitragsart(qint64 bartnr)
{
    // Repeated questions about the same fee type skip the search. Otherwise the current one is
    // cleared first, so after a failed search nbartnr is 0 and nbartidx -1.
    if (bartnr > 0 && bartnr == nbartnr && nbartidx >= 0)
        return true;
    nbartnr = 0;
    nbartidx = -1;
    if (bartnr <= 0)
        return false;
    for (int i = 0; i < m_types.size(); ++i)
        if (m_types.at(i).bartnr == bartnr) {
            nbartnr = bartnr;
            nbartidx = i;
            return true;
        }
    return false;
}

// The pointer leads into m_types and holds only until the fee types are read again.
bobarten::FeeType *bobarten::active(qint64 bartnr)
{
    return setactivebeitragsart(bartnr) ? &m_types[nbartidx] : nullptr;
}

template <class T> T bobarten::field(qint64 bartnr, T FeeType::*member)
{
    // An unknown fee type gives the empty value of the field's type: an empty text, 0 or false.
    // Callers cannot tell this from a field that is really empty.
    const FeeType *f = active(bartnr);
    return f ? f->*member : T();
}

QString bobarten::getbartbez(qint64 bartnr)
{
    return field(bartnr, &FeeType::bez);
}

QString bobarten::getbarttext(qint64 bartnr)
{
    const FeeType *f = active(bartnr);
    return f ? (f->text.isEmpty() ? f->bez : f->text) : QString();
}

QString bobarten::getbartkst(qint64 bartnr)
{
    return field(bartnr, &FeeType::kostenst);
}

QString bobarten::getbartkst(const QString &which) const
{
    return which.trimmed().toUpper() == u"JA" ? cjakst : QString();
}

QString bobarten::getabrart(qint64 bartnr)
{
    return field(bartnr, &FeeType::abrart);
}

QString bobarten::getmultimode(qint64 bartnr)
{
    return field(bartnr, &FeeType::multimode);
}

int bobarten::getbartfaelligtag(qint64 bartnr)
{
    const FeeType *f = active(bartnr);
    // With the option off, the answer is 0 even where the fee type has a due day.
    return f && opt::beitragsartfaelligkeiten() ? f->faelligtag : 0;
}

qint64 bobarten::getrefbart(qint64 bartnr)
{
    return field(bartnr, &FeeType::refbartnr);
}

QString bobarten::getbartbereich(qint64 bartnr)
{
    return field(bartnr, &FeeType::bbereich);
}

QString bobarten::getbartkurzbez(qint64 bartnr)
{
    return field(bartnr, &FeeType::kurzbez);
}

QString bobarten::getbartid(qint64 bartnr)
{
    return field(bartnr, &FeeType::id);
}

QString bobarten::getbarttyp(qint64 bartnr)
{
    return field(bartnr, &FeeType::barttyp);
}

QString bobarten::getbartbedingung(qint64 bartnr)
{
    return field(bartnr, &FeeType::bedingung);
}

QString bobarten::getbartberechnungsformel(qint64 bartnr)
{
    return field(bartnr, &FeeType::berformel);
}

bool bobarten::ismultiple(qint64 bartnr)
{
    return field(bartnr, &FeeType::multiple);
}

bool bobarten::isvariabel(qint64 bartnr)
{
    return field(bartnr, &FeeType::variabel);
}

bool bobarten::ishidden(qint64 bartnr)
{
    const FeeType *f = active(bartnr);
    return f && f->status == u"H";
}

bool bobarten::isexport(qint64 bartnr)
{
    const FeeType *f = active(bartnr);
    if (!f)
        return false;
    // The option turns the meaning of the mark around: normally a marked fee type stays out of the
    // export, with the option only marked ones go in. An unknown fee type is left out either way.
    return opt::exportbartfilterinvers() ? f->steuerrel : !f->steuerrel;
}

bool bobarten::isinbereich(qint64 bartnr, const QString &area)
{
    const FeeType *f = active(bartnr);
    return f && f->bbereich == area.trimmed();
}

qint64 bobarten::getbartnrbyname(const QString &name) const
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return 0;
    // Names need not be unique: the first match in loading order wins, regardless of case. The
    // current fee type stays as it is, unlike in the lookups by number.
    for (const FeeType &f : m_types)
        if (f.bez.compare(n, Qt::CaseInsensitive) == 0)
            return f.bartnr;
    return 0;
}

bool bobarten::existbarttyp(const QString &kind) const
{
    const QString k = kind.trimmed();
    if (k.isEmpty())
        return false;
    for (const FeeType &f : m_types)
        if (f.barttyp == k)
            return true;
    return false;
}

Money bobarten::getbartbetrag(qint64 bartnr, int category, const QDate &date, Money entered, bool addToSums)
{
    // The date has to come first, because it decides which set validSet points to.
    applyDate(date);
    FeeType *f = active(bartnr);
    if (!f)
        return Money();
    Money amount;
    // A variable fee type takes the entered amount and ignores its sets. Otherwise the category's
    // amount is added to the base: 100.00 with 25.00 for category 2 gives 125.00, and a category
    // outside the range gives the base alone.
    if (f->variabel) {
        amount = entered;
    } else if (f->validSet >= 0) {
        const AmountSet &s = m_sets.at(f->validSet);
        amount = s.base;
        if (category >= 1 && category <= kCategories)
            amount += s.category[category - 1];
    }
    // The count goes up even when the amount is zero.
    if (addToSums) {
        f->sum += amount;
        ++f->count;
    }
    return amount;
}

Money bobarten::getfbbartbetrag(qint64 bartnr, int category, int holidayCategory, int holidayMonths,
                                int bookedMonths, const QDate &date, const QString &holidayMode,
                                bool addToSums)
{
    // A surcharge arises only when the holiday category is higher than the regular one and both
    // month counts passed in are positive. The fixed month counts from the settings come into play
    // after this test, so they cannot replace a passed 0.
    if (holidayMonths <= 0 || holidayCategory <= category || bookedMonths <= 0 ||
        !setactivebeitragsart(bartnr))
        return Money();
    const int months = nfixfbmonate > 0 ? nfixfbmonate : holidayMonths;
    int booked = nfixbumonate > 0 ? nfixbumonate : bookedMonths;
    // The cap applies to a fixed count as well: 14 booked months count as 12, except in mode "V",
    // where they stay 14.
    if (booked > 12 && holidayMode.trimmed().toUpper() != u"V")
        booked = 12;
    // Both full prices are taken without adding them to the sums; only the surcharge itself may go
    // there. For a variable fee type both are zero, and so is the surcharge.
    const Money regular = getbartbetrag(bartnr, category, date, Money(), false);
    // With 100.00 regular, 150.00 holiday, 3 holiday months and 12 booked months, the difference
    // of 50.00 is 500000 units. Times 3 and divided by 12 x 100 that gives 1250 cents, a surcharge
    // of 12.50 a month.
    const Money holiday = getbartbetrag(bartnr, holidayCategory, date, Money(), false);
    // (holiday - regular) x months / booked months, to the cent, halves away from zero.
    const Money surcharge =
        Money::fromCents(divRoundHalfAway((holiday - regular).units() * months, qint64(booked) * 100));
    if (addToSums)
        addbartbetrag(bartnr, surcharge);
    return surcharge;
}

// Gives the base amount alone, without any category's part, and also for a variable fee type,
// whose entered amount is not considered.
Money bobarten::getstdbetrag(qint64 bartnr, const QDate &date)
{
    applyDate(date);
    const FeeType *f = active(bartnr);
    return f && f->validSet >= 0 ? m_sets.at(f->validSet).base : Money();
}

int bobarten::countbzbetraege(qint64 bartnr)
{
    // Takes no date of its own and counts in the set chosen by the last valid date, so that date
    // has to be set beforehand.
    const FeeType *f = active(bartnr);
    if (!f || f->validSet < 0)
        return 0;
    int n = 0;
    for (const Money &m : m_sets.at(f->validSet).category)
        n += m > Money() ? 1 : 0;
    return n;
}

bool bobarten::iszeitabhaengig(qint64 bartnr, const QDate &date)
{
    applyDate(date);
    const FeeType *f = active(bartnr);
    // A variable fee type never depends on the category, since its price is the entered amount
    // whatever the sets contain.
    if (!f || f->variabel || f->validSet < 0)
        return false;
    Money total;
    for (const Money &m : m_sets.at(f->validSet).category)
        total += m;
    return total > Money();
}

void bobarten::resetbartsummen()
{
    for (FeeType &f : m_types) {
        f.sum = Money();
        f.count = 0;
    }
}

void bobarten::addbartbetrag(qint64 bartnr, Money amount)
{
    if (FeeType *f = active(bartnr)) {
        f->sum += amount;
        ++f->count;
    }
}

void bobarten::setbartsummen()
{
    // Both lists grow in step, so line n of the names belongs to line n of the amounts. Fee types
    // whose sum is zero are missing from both.
    QStringList names, amounts;
    for (const FeeType &f : m_types)
        if (!f.sum.isZero()) {
            names << f.bez;
            amounts << YToDMES(Value(f.sum));
        }
    cbartnamen = names.join(u'\r');
    cbartbetraege = amounts.join(u'\r');
}

// The texts are cut to 80 and 15 characters. False means that no fee type has a sum other than
// zero.
bool bobarten::setbartsummencursor(QList<SumRow> &rows) const
{
    rows.clear();
    for (const FeeType &f : m_types)
        if (!f.sum.isZero())
            rows.append({f.bez.left(80), f.sum, f.kostenst.left(15)});
    return !rows.isEmpty();
}

void bobarten::setkstsummen()
{
    // Each fee type can open at most one cost centre, and one more place is kept for the sums
    // without any, so the lists cannot overflow. Three fee types still get 7 places, ten get 11.
    const int size = qMax(int(m_types.size()) + 1, 7);
    akst = QStringList(size, QString());
    akstbet = QList<Money>(size, Money());
    nkstcount = 0;
    Money ohne;
    for (const FeeType &f : m_types) {
        if (f.sum.isZero())
            continue;
        const QString key = costKey(f.kostenst);
        if (key.isEmpty()) {
            ohne += f.sum;
            continue;
        }
        // Only the filled part is searched. A new cost centre takes the next free place, so the
        // order follows the first fee type of each that has a sum.
        int at = int(akst.mid(0, nkstcount).indexOf(key));
        if (at < 0)
            akst[at = nkstcount++] = key;
        akstbet[at] += f.sum;
    }
    // Amounts without a cost centre are gathered separately and come last, behind all the named
    // ones.
    if (!ohne.isZero()) {
        akst[nkstcount] = kOhne;
        akstbet[nkstcount] = ohne;
        ++nkstcount;
    }
    QStringList names, amounts;
    // A cost centre whose amounts cancel out, such as 20.00 and -20.00, keeps its place in akst
    // but is left out of the texts. Places in akst and lines of the text can therefore differ.
    for (int i = 0; i < nkstcount; ++i)
        if (!akstbet.at(i).isZero()) {
            names << akst.at(i);
            amounts << YToDMES(Value(akstbet.at(i)));
        }
    ckstnamen = names.join(u'\r');
    ckstbetraege = amounts.join(u'\r');
}

int bobarten::getidxofkstbybart(qint64 bartnr)
{
    const FeeType *f = active(bartnr);
    if (!f)
        return 0;
    // The key must be formed as in setkstsummen, which has to have run before. The answer is the
    // place in akst counted from 1, and 0 when the fee type or its cost centre is not found there.
    QString key = costKey(f->kostenst);
    if (key.isEmpty())
        key = kOhne;
    const qsizetype at = akst.mid(0, nkstcount).indexOf(key);
    return at < 0 ? 0 : int(at) + 1;
}

QString bobarten::getfehlendekostenstellen(bool youthOffice, const QString &separator) const
{
    QStringList missing;
    // Only fee types with a sum other than zero are checked, so this too comes after pricing. An
    // empty result means that nothing is missing.
    for (const FeeType &f : m_types)
        if (!f.sum.isZero() && f.kostenst.isEmpty())
            missing << QStringLiteral("Kostenstelle für Beitragsart ") + f.bez + QStringLiteral(" fehlt");
    if (youthOffice && cjakst.isEmpty() && lvalidatejakst)
        missing << QStringLiteral("Kostenstelle für Jugendamtsbeiträge fehlt");
    return missing.join(separator);
}

bool bobarten::isinfilter(qint64 bartnr, const QString &filter)
{
    // An empty filter or a position without a fee type always passes.
    if (filter.isEmpty() || bartnr <= 0)
        return true;
    const FeeType *f = active(bartnr);
    QString rest = filter;
    // The prefix is taken off first, then "!", then the asterisks, so "K:!47*" passes each fee
    // type whose cost centre does not start with 47. Without a prefix the name is compared.
    QString value = f ? f->bez : QString();
    if (rest.startsWith(QStringLiteral("K:"), Qt::CaseInsensitive)) {
        value = f ? f->kostenst : QString();
        rest = rest.mid(2);
    } else if (rest.startsWith(QStringLiteral("C:"), Qt::CaseInsensitive)) {
        value = f ? f->bbereich : QString();
        rest = rest.mid(2);
    }
    const bool negate = rest.startsWith(u'!');
    if (negate)
        rest = rest.mid(1);
    const bool leading = rest.startsWith(u'*');
    const bool trailing = rest.size() > 1 && rest.endsWith(u'*');
    // An underscore in the filter stands for a blank, so "mittag_essen" finds "Mittag Essen"; case
    // does not matter.
    const QString pattern = QString(rest).remove(u'*').trimmed().toLower().replace(u'_', u' ');
    if (pattern.isEmpty())
        return true;
    value = value.toLower();
    bool match;
    if (leading && trailing)
        match = value.contains(pattern);
    else if (leading)
        match = value.endsWith(pattern);
    else if (trailing)
        match = value.startsWith(pattern);
    else
        match = value == pattern;
    // For an unknown fee type the compared value is empty, so it fails a plain filter and passes a
    // negated one.
    return negate ? !match : match;
}

} // namespace kita
