// The computation of an analysis from its lines in memory, and its fee blocks: fees from
// the fee table, the frozen fee projection and a model's target values. Every funding,
// staffing-key and quota figure comes from the settlement's staff and funding objects.
#include "analysis/analyseabrechnung.h"
#include "analysis/analysisstore.h"
#include "data/readoutcome.h"
#include "fees/budgetplan.h"
#include "funding/abrechnungsdaten.h"
#include "funding/anstellungsdaten.h"
#include "funding/foerderdaten.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/engineoptions.h"
#include "kitayear/kitajahr.h"

namespace kita {

namespace {

// A field beyond the end of the text, a blank field and "00" come back alike as 0, which the
// callers take as "nothing booked" in that month.
int twoDigitsAt(const QString &text, int pos)
{
    return text.mid(pos, 2).trimmed().toInt();
}

// Gives -1 both past the end and for a character that is no digit, so callers either clamp it to 0
// or reject it with a range check.
int digitAt(const QString &text, int pos)
{
    return pos < text.size() ? text.at(pos).digitValue() : -1;
}

// Entry c - 1 names the stored record of column c of aebhoch. Saving and reading both index this
// list, so its order must stay in step with the columns.
const char *const kProjection[] = {"BH", "BK", "BR", "BS"};

} // namespace

// The order matters: the booking step fills bd, the staff step copies bd into the settlement
// object, and the funding step computes from that object. Area figures and fee sums depend on the
// child lines and the fee table, not on the other steps.
void boanalyseabrechnung::calcanalyse()
{
    calcbuchungsstunden();
    calcbuchungsbereiche();
    calcpersonalsummen();
    calcfoerderung();
    calcbeitragssummen();
    merkestand();
}

// Raises the last booked months to the holiday category, one month per full 15 holiday days and
// three at most. With 30 days, "05" in every month and "09" as holiday field, months 12 and 11
// become "09". Months without a booking, or already at or above the holiday category, are passed
// over and do not use up the allowance. A changed result holds the month fields alone, without the
// holiday field.
QString boanalyseabrechnung::getfbzeiten(const QString &czeiten, int nfbtage)
{
    const int months = std::min(nfbtage / 15, 3);
    // The holiday category is the thirteenth two-digit field. It is there only for children with
    // more than 14 holiday days, hence the length test.
    const int holiday = czeiten.size() >= 26 ? twoDigitsAt(czeiten, 24) : 0;
    if (months <= 0 || holiday <= 0)
        return czeiten;
    QString out = czeiten.left(2 * kAnalysisMonths).leftJustified(2 * kAnalysisMonths, u'0');
    int changed = 0;
    for (int m = kAnalysisMonths; m >= 1 && changed < months; --m) {
        const int k = twoDigitsAt(out, 2 * (m - 1));
        if (k > 0 && k < holiday) {
            out.replace(2 * (m - 1), 2, QString::number(holiday).rightJustified(2, u'0'));
            ++changed;
        }
    }
    return out;
}

void boanalyseabrechnung::calcbuchungsstunden()
{
    boanalysebelegungsdaten &b = *bd;
    b.obf = obf;
    b.nabrjahr = nabrjahr;
    b.cdatamode = cabrmode;
    b.lbezirkabrechnung = lbezirkabrechnung;
    b.cbezirk = engineopt::bezirk();
    b.nabrmonate = kAnalysisMonths;
    b.setabrmonate(cabrmode);
    b.resetdata();
    // Both limits are needed, as nkindercount is kept apart from the list and can be smaller than
    // it. Lines with status D stay in the list but enter none of the sums.
    for (int i = 0; i < nkindercount && i < akibu.size(); ++i) {
        const AnalysisChildLine &l = akibu[i];
        if (l.status == u"D")
            continue;
        const QString fb = getfbzeiten(l.zeit, l.ferientage);
        for (int m = 1; m <= kAnalysisMonths; ++m)
            addkindmonat(l, fb, m);
    }
    // The month rows before they are summed: an edit gathers only its months again.
    m_rohkinder = b.akinder;
    m_rohstunden = b.astunden;
    b.sumbelegungsdaten();
    llandkita = b.llandkita;
}

// Unpacks month m of a child line, whose texts hold one character or one two-digit field per
// month, and passes it to the booking object. The plain category k and the holiday-adjusted kf go
// side by side.
void boanalyseabrechnung::addkindmonat(const AnalysisChildLine &l, const QString &fb, int m)
{
    const int vorkurs = std::max(0, digitAt(l.monpar, 12));
    const QChar letter = m - 1 < l.gew.size() ? l.gew.at(m - 1) : QChar(u' ');
    // A to J: state codes 0 to 9; the weighting category follows from the code.
    const int code = letter >= u'A' && letter <= u'J' ? letter.unicode() - u'A' : 0;
    // A blank or missing letter gives category 0. Otherwise the category does not rise evenly with
    // the code: E is code 4 and gives 3, while C is code 2 and gives 4. A character outside A to J
    // was set to code 0 above and so gives 1.
    const int gew = letter == u' ' || letter.isNull() ? 0
                    : code == 0                       ? 1
                    : code == 1                       ? 2
                    : code == 3 || code == 4          ? 3
                    : code == 2 || code == 5          ? 4
                                                      : 5;
    const int k = twoDigitsAt(l.zeit, 2 * (m - 1));
    const int kf = twoDigitsAt(fb, 2 * (m - 1));
    const bool funded = l.foerd.mid(m - 1, 1) == u"J";
    // The digit packs two marks: 1 for the subsidy and 2 for the district weighting. A 3 sets
    // both; a 2 leaves d at 0 after the subtraction, so just the district mark is passed on.
    int d = std::max(0, digitAt(l.monpar, m - 1));
    const bool district = d > 1;
    if (district)
        d -= 2;
    bd->addmonatsdaten(m, gew, code, k, kf, funded, d > 0, vorkurs, district,
                       std::max(0, digitAt(l.ber, m - 1)), l.name);
}

// Row 2 counts the booked months of an area, row 3 adds up their categories plus one, and row 1 is
// the average. Categories 5 and 7 in one area give 6 + 8 = 14 over 2 months, so 7. The booked
// categories are used, without the holiday adjustment.
void boanalyseabrechnung::calcbuchungsbereiche()
{
    for (auto &r : akb)
        r.fill(0.0);
    for (int i = 0; i < nkindercount && i < akibu.size(); ++i) {
        const AnalysisChildLine &l = akibu[i];
        if (l.status == u"D")
            continue;
        for (int m = 1; m <= kAnalysisMonths; ++m) {
            const int area = digitAt(l.ber, m - 1);
            if (area < 1 || area > 3)
                continue;
            akb[2][size_t(area)] += 1;
            akb[3][size_t(area)] += twoDigitsAt(l.zeit, 2 * (m - 1)) + 1;
        }
    }
    for (int a = 1; a <= 3; ++a)
        akb[1][size_t(a)] = akb[2][size_t(a)] > 0 ? akb[3][size_t(a)] / akb[2][size_t(a)] : 0.0;
}

void boanalyseabrechnung::calcpersonalsummen()
{
    // The staff arrays are refilled from the staff lines first, so that edits and removed persons
    // take effect before the weekly hours are summed.
    setpersonalarrays();
    ad->sumkitajahrwochenstunden();
    boAbrD->nabrjahr = nabrjahr;
    boAbrD->nabrmonate = kAnalysisMonths;
    boAbrD->cabrmode = cabrmode;
    DP->nabrjahr = nabrjahr;
    DP->nabrmonate = kAnalysisMonths;
    // Needs the sums of calcbuchungsstunden. The year's factors on the next line are taken from
    // this copy, so the copy has to come first.
    bd->copyto(*boAbrD->bd);
    ad->getkitajahrfaktoren(nabrjahr, *boAbrD->bd);
}

void boanalyseabrechnung::calcfoerderung()
{
    // FD gets a plain pointer; boAbrD keeps the ownership and must outlive the calculation.
    FD->boada = boAbrD.get();
    FD->nabrjahr = nabrjahr;
    FD->calculatefoerderung(cabrmode.isEmpty() ? QStringLiteral("B") : cabrmode);
    for (auto &r : afbetrag)
        r.fill(Money());
    for (int m = 1; m <= 13; ++m) {
        // Row 13 takes the year's total from wherever the funding object keeps its sum row. A row
        // it does not have stays at zero from the fill above.
        const size_t row = size_t(m == 13 ? FD->nsumidx : m);
        if (row >= FD->abetrag.size())
            continue;
        const FoeRow &a = FD->abetrag[row];
        afbetrag[size_t(m)][1] = a[FoeCol::Basis].toMoney(2);
        afbetrag[size_t(m)][2] = a[FoeCol::Land].toMoney(2);
        afbetrag[size_t(m)][3] = a[FoeCol::Bonus].toMoney(2);
        afbetrag[size_t(m)][4] = a[FoeCol::LandBonus].toMoney(2);
    }
}

// ---- fees ----

void boanalyseabrechnung::calcbeitragssummen()
{
    for (auto &r : aebetrag)
        r.fill(Money());
    for (int i = 0; i < nkindercount && i < akibu.size(); ++i) {
        const AnalysisChildLine &l = akibu[i];
        if (l.status == u"D")
            continue;
        for (int m = 1; m <= kAnalysisMonths; ++m) {
            const int c = twoDigitsAt(l.zeit, 2 * (m - 1));
            const int a = digitAt(l.ber, m - 1);
            // Besides skipping months without a booking, this keeps both indexes inside the part
            // of the fee table that is used.
            if (a < 1 || a > 3 || c < 1 || c > 12)
                continue;
            const Money fee = oangb.akibei[size_t(c)][size_t(a)];
            aebetrag[size_t(m)][size_t(a + 1)] += fee;
            aebetrag[size_t(m)][1] += fee;
        }
    }
    for (int c = 1; c <= 4; ++c) {
        Money sum;
        for (int m = 1; m <= kAnalysisMonths; ++m)
            sum += aebetrag[size_t(m)][size_t(c)];
        aebetrag[13][size_t(c)] = sum;
    }
}

bool boanalyseabrechnung::getbeitragshochrechnung()
{
    for (auto &r : aebhoch)
        r.fill(Money());
    bohaushaltsplan plan;
    bool read = false;
    {
        // The caller tells the failure once, as what it means for the analysis.
        ReadFailuresToldByCaller told;
        read = plan.getjahresbeitraege(nabrjahr, 0, QString(),
                                       cabrmode.isEmpty() ? QStringLiteral("B") : cabrmode, 0);
    }
    if (!read) {
        cerror = plan.cfehler.isEmpty() ? QStringLiteral("Die Elternbeiträge konnten nicht gelesen werden.")
                                        : plan.cfehler;
        return false;
    }
    // No fees is not a failure: the projection stays at zero, and saving it then deletes the
    // stored records.
    if (plan.ngesamtbetrag <= Money())
        return true;
    for (int m = 1; m <= 13; ++m) {
        aebhoch[size_t(m)][1] = plan.abges(m);
        for (int c = 2; c <= 5; ++c)
            aebhoch[size_t(m)][size_t(c)] = plan.agewbet(c - 1, m);
    }
    return true;
}

bool boanalyseabrechnung::savebeitragshochrechnung(qint64 nannr)
{
    AnalysisStore store;
    for (int c = 1; c <= 4; ++c) {
        MonthValues v{};
        bool any = false;
        for (int m = 1; m <= kAnalysisMonths; ++m) {
            v[size_t(m - 1)] = aebhoch[size_t(m)][size_t(c)].toDouble();
            any = any || aebhoch[size_t(m)][size_t(c)] > Money();
        }
        const QString typ = QString::fromLatin1(kProjection[c - 1]);
        // A column without a positive month has its record deleted instead of written, so that
        // amounts of an earlier save do not remain.
        if (!(any ? store.writeYearValues(nannr, typ, v) : store.deleteYearValues(nannr, typ))) {
            cerror = store.cerror;
            return false;
        }
    }
    return true;
}

bool boanalyseabrechnung::readbeitragshochrechnung(qint64 nannr)
{
    for (auto &r : aebhoch)
        r.fill(Money());
    AnalysisStore store;
    for (int c = 1; c <= 4; ++c) {
        MonthValues v{};
        if (!store.readYearValues(nannr, QString::fromLatin1(kProjection[c - 1]), v)) {
            cerror = store.cerror;
            return false;
        }
        // The year's total is not stored. It is added up again from the converted months and put
        // into row 13.
        Money sum;
        for (int m = 1; m <= kAnalysisMonths; ++m) {
            aebhoch[size_t(m)][size_t(c)] = Money::fromDouble(v[size_t(m - 1)]);
            sum += aebhoch[size_t(m)][size_t(c)];
        }
        aebhoch[13][size_t(c)] = sum;
    }
    return true;
}

bool boanalyseabrechnung::getbeitragskalkulation(qint64 nannr)
{
    // A result of 0 can mean no template or a failed read; just the error text tells them apart.
    // Without this test a failed read would lead to a new, empty template.
    if (oangb.find(0) == 0) {
        if (!oangb.cerror.isEmpty()) {
            cerror = oangb.cerror;
            return false;
        }
        // The client has no template yet: an empty one is created.
        oangb.initdata();
        oangb.new_(0);
        if (!oangb.write()) {
            cerror = oangb.cerror;
            return false;
        }
    }
    // The template, record 0, is stored under the number of the analysis, which thereby gets a
    // table of its own. The sums afterwards use this table in memory.
    oangb.new_(nannr);
    if (!oangb.write()) {
        cerror = oangb.cerror;
        return false;
    }
    calcbeitragssummen();
    return true;
}

bool boanalyseabrechnung::readbeitragsdaten(qint64 nannr)
{
    return oangb.find(nannr) > 0;
}

bool boanalyseabrechnung::savemodellbeitragsdaten(qint64 nannr)
{
    if (oangb.liststand) {
        oangb.new_(nannr);
        if (!oangb.write()) {
            cerror = oangb.cerror;
            return false;
        }
        // Cleared only after the write succeeded: a failed save creates the record on the next
        // try, and later saves go the other way below.
        oangb.liststand = false;
        return true;
    }
    // A model without a fee table of its own (its actual-figures analysis had none to
    // take over) gets one, so that the amounts on screen are not dropped.
    if (!oangb.lactive)
        oangb.new_(nannr);
    oangb.nannr = nannr;
    if (!oangb.write()) {
        cerror = oangb.cerror;
        return false;
    }
    return true;
}

// The three records are read into local arrays first, and the targets are filled once all are
// there. After a failure the targets are empty, not half old and half new.
bool boanalyseabrechnung::readsollas(qint64 nannr)
{
    asollas.fill(0.0);
    asollfkq.fill(0.0);
    afoerdrl.fill(QString());
    AnalysisStore store;
    MonthValues as{}, fq{}, rl{};
    if (!store.readYearValues(nannr, QStringLiteral("AS"), as) ||
        !store.readYearValues(nannr, QStringLiteral("FQ"), fq) ||
        !store.readYearValues(nannr, QStringLiteral("RL"), rl)) {
        cerror = store.cerror;
        return false;
    }
    for (int m = 1; m <= kAnalysisMonths; ++m) {
        asollas[size_t(m)] = as[size_t(m - 1)];
        asollfkq[size_t(m)] = fq[size_t(m - 1)];
        if (rl[size_t(m - 1)] > 0)
            afoerdrl[size_t(m)] = QStringLiteral("L");
    }
    return true;
}

// The counterpart of readsollas: month m goes to index m - 1, and the mark "L" becomes 1, anything
// else 0. Months at zero are written as well.
bool boanalyseabrechnung::writesollas(qint64 nannr)
{
    MonthValues as{}, fq{}, rl{};
    for (int m = 1; m <= kAnalysisMonths; ++m) {
        as[size_t(m - 1)] = asollas[size_t(m)];
        fq[size_t(m - 1)] = asollfkq[size_t(m)];
        rl[size_t(m - 1)] = afoerdrl[size_t(m)] == u"L" ? 1 : 0;
    }
    AnalysisStore store;
    if (!store.writeYearValues(nannr, QStringLiteral("AS"), as) ||
        !store.writeYearValues(nannr, QStringLiteral("FQ"), fq) ||
        !store.writeYearValues(nannr, QStringLiteral("RL"), rl)) {
        cerror = store.cerror;
        return false;
    }
    return true;
}

} // namespace kita
