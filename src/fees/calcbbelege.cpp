/*
 * Holds what a month's billing needs besides the fee rules: settings, helper objects, the scheme
 * and a table of the month's bookings per child. The constructor reads the settings and then
 * creates the helpers. setbeitragsschema() has to come before preparebeitragsdatenlauf(), which
 * uses the scheme's months and area, and setbelegnroffset() needs the scheme, year and month both
 * have set. Records then fetch their booking data from akibd, which marks each child found;
 * logkinderohnebeitrag() reports those left unmarked, so it belongs at the end.
 */
#include "fees/calcbbelege.h"

#include "app/optiondefs.h"
#include "children/childbos.h"
#include "data/datareader.h"
#include "data/record.h"
#include "data/session.h"
#include "data/xibanvalidator.h"
#include "fees/bbeleg.h"
#include "fees/bobarten.h"
#include "fees/feelookups.h"
#include "fees/feesettings.h"
#include "io/logfile.h"
#include "kitayear/kindbelegung.h"
#include "sepa/smandat.h"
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

QString optionText(const OptionName &name)
{
    const Value v = name.value();
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The fee section of the ini: the system's when fees are kept there, else the client group's.
const IniProfile &feeIni()
{
    return appContext().ini(option(opt::beitragsysini) ? IniScope::System : IniScope::Group);
}

QString feeSection()
{
    const QString s = optionText(opt::beitragsinisect);
    return s.isEmpty() ? QStringLiteral("Beitrag") : s;
}

} // namespace

bocalcbbelege::bocalcbbelege()
{
    // Before addobjects(), which hands ljaausgeben on to the youth-office provider.
    readsettings();
    const QDate today = appContext().today();
    parameters.daktivdate = parameters.dbeitragdate = parameters.dfaelligdate = parameters.dbelegdate = today;
    addobjects();
}

bocalcbbelege::~bocalcbbelege()
{
    removeobjects();
}

void bocalcbbelege::readsettings()
{
    const FeeSectionStores fee(feeIni(), feeSection());
    cjakst = settingValue(optionDefs().kostenstelle, fee).toString().trimmed();
    ljaausgeben = settingValue(optionDefs().jabeitraege, fee).toBool();
    ntestdebitorennrinreferenz = int(feeNumber(exportSettingDefs().testdebitorennrinreferenz, fee));
    lsetexternpositionasbezahlt = settingValue(exportSettingDefs().setexternpositionasbezahlt, fee).toBool();
    // The procedure TDS forces bank details into the export; otherwise the setting decides.
    lexportbankverbindung = opt::beitragsverfahren().trimmed().toUpper() == u"TDS" ||
                            settingValue(optionDefs().bankverbindung, fee).toBool();
    // Only "email2" is accepted as an alternative; any other entry, or none, gives "email".
    const QString field = fee.text(exportSettingDefs().beitragsemailfeld).trimmed().toLower();
    cbeitragsemailfeld = field == u"email2" ? field : QStringLiteral("email");
}

void bocalcbbelege::addobjects()
{
    // oBBeleg stands for the whole set: once it exists, a further call changes nothing.
    if (oBBeleg)
        return;
    oBBeleg = std::make_unique<boBBeleg>();
    oBBeleg->lsumarten = false;
    // Points into oBBeleg and owns nothing, so it is valid only as long as that voucher.
    obarten = &oBBeleg->oba;
    oAdr = std::make_unique<boadresse>();
    oJA = std::make_unique<bojugendamtprovider>();
    oJA->ljaausgeben = ljaausgeben;
    oKB = std::make_unique<boextkindbelegung>();
    oKB->lincludezeiten = true;
    oSM = std::make_unique<xsepamandat>();
    oIBAN = std::make_unique<xIBANValidator>();
}

void bocalcbbelege::removeobjects()
{
    if (!oBBeleg)
        return;
    oIBAN.reset();
    oSM.reset();
    oKB.reset();
    // Cleared before the voucher it points into is destroyed. The helpers go in the reverse order
    // of their creation.
    obarten = nullptr;
    oJA.reset();
    oAdr.reset();
    oBBeleg.reset();
}

Connection *bocalcbbelege::local() const
{
    // The connection belongs to the session; without an open session the caller gets nullptr.
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

bool bocalcbbelege::setbeitragsschema(qint64 scheme, bool noMsg)
{
    // Everything is reset first, so a scheme that cannot be read leaves nothing of the previous
    // one. The reset values, scheme 0 with 12 months and bank 0, also stand when billing runs
    // without schemes, or when noMsg is set and the number is unknown.
    parameters.nbeitragsschema = 0;
    cbeitragsschemaid.clear();
    parameters.cbeitragsschemaname.clear();
    cbeitragsschemabereich.clear();
    nbeitragsmonate = 12;
    nbanknr = 0;
    if (!option(opt::beitragsabrechnungohneschema)) {
        QueryResult r;
        const ReadOutcome read =
            readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                         QStringLiteral("s.bsmanr, s.bez, s.id, s.monate, s.bbereich, s.banknr"),
                         QStringLiteral("s.bsmanr = ?"), {Value(scheme)}, QString(), r);
        // An unread scheme is not an invalid one, nor one to bill without.
        if (read == ReadOutcome::Failed)
            return false;
        if (read == ReadOutcome::Rows) {
            parameters.nbeitragsschema = r.value(0, QStringLiteral("bsmanr")).toInt();
            cbeitragsschemaid = r.value(0, QStringLiteral("id")).toString().trimmed();
            parameters.cbeitragsschemaname = r.value(0, QStringLiteral("bez")).toString().trimmed();
            cbeitragsschemabereich = r.value(0, QStringLiteral("bbereich")).toString().trimmed();
            nbeitragsmonate = boBBeleg::beitragsmonate(r.value(0, QStringLiteral("monate")));
            nbanknr = r.value(0, QStringLiteral("banknr")).toInt();
        } else if (!noMsg) {
            MsgOk(QStringLiteral("Ungültiges Beitragsschema!"));
            return false;
        }
    }
    // With fewer than two schemes the area is "B" whatever was read, which in turn switches on the
    // subsidy check in preparebeitragsdatenlauf().
    if (countBeitragsschemen() < 2)
        cbeitragsschemabereich = QStringLiteral("B");
    csepaglid = getSEPAGLIDOfBank(nbanknr);
    return true;
}

bool bocalcbbelege::preparebeitragsdatenlauf(const QDate &date, bool officesToldByCaller)
{
    parameters.daktivdate = date;
    njahr = date.year();
    nmonat = date.month();
    readbuchungsdaten(date);
    bool offices = true;
    {
        // The guard is created only on request and ends with this block, so later read failures
        // are reported as usual.
        std::optional<ReadFailuresToldByCaller> told;
        if (officesToldByCaller)
            told.emplace();
        offices = oJA->setdaten();
    }
    // Totals and the running sums per fee type are both added to during a run, so both must start
    // each run from zero.
    resetbeitragssummen();
    obarten->resetbartsummen();
    // Also without a fee type of the subsidy's kind: an entitled child would then be billed
    // in full without a word, so the check names it.
    lvalidatezuschussmonat = cbeitragsschemabereich == u"B";
    return offices;
}

bool bocalcbbelege::setbelegnroffset()
{
    // The higher of the configured offset and the last number used wins: 1000 and 1042 give 1042,
    // 1000 and 0 give 1000. If the last number cannot be read, the result is false and the offset
    // left here must not be used for numbering.
    nbelegnroffset = feeNumber(exportSettingDefs().belegnroffset, FeeSectionStores(feeIni(), feeSection()));
    const std::optional<qint64> last = getlastbelegnr(parameters.nbeitragsschema, njahr, nmonat);
    if (!last)
        return false;
    if (*last > nbelegnroffset)
        nbelegnroffset = *last;
    return true;
}

// The highest voucher number of the month among positions with status A or B; nullopt means the
// read failed, which is different from 0.
std::optional<qint64> bocalcbbelege::getlastbelegnr(qint64 scheme, int year, int month)
{
    QString where = QStringLiteral("b.bjahr = ? AND b.bmonat = ? AND p.pstatus IN ('A', 'B')");
    Params params{Value(qint64(year)), Value(qint64(month))};
    if (!option(opt::beitragsabrechnungohneschema)) {
        where += QStringLiteral(" AND b.bsmanr = ?");
        // Parameters are bound by position, so each must be appended in the same order as its
        // condition.
        params << Value(scheme);
    }
    // The numbers of the billing the run undoes as it writes are free again.
    const MonthUndo &undo = pendingundo;
    if (undo.pending() && undo.month.year() == year && undo.month.month() == month) {
        // Undoing a run leaves out that run's positions; any other undo leaves out vouchers of
        // type B with status A or T. The coalesce keeps vouchers without a status in the count,
        // since a NULL in the negated condition would drop them.
        if (undo.kind == MonthUndo::Kind::Run) {
            where += QStringLiteral(" AND p.abrlaufnr <> ?");
            params << Value(undo.run);
        } else {
            where += QStringLiteral(" AND NOT (b.btyp = 'B' AND coalesce(b.bstatus, '') IN ('A', 'T'))");
        }
    }
    QueryResult r;
    // MAX without grouping yields one row even when no position matches, its value then being
    // NULL, so Rows alone does not prove that a number exists.
    switch (readDataRows(QStringLiteral("bp"),
                         QStringLiteral("%d\\bpos p JOIN %d\\bbeleg b ON b.bgnr = p.parentnr"),
                         QStringLiteral("MAX(p.belegnr) AS maxnr"), where, params, QString(), r)) {
    case ReadOutcome::Failed:
        return std::nullopt;
    case ReadOutcome::None:
        return 0;
    case ReadOutcome::Rows:
        break;
    }
    return r.first(Value(qint64(0))).toInt();
}

void bocalcbbelege::resetbeitragssummen()
{
    totals = Totals();
}

// ---- the month's booking table

bool bocalcbbelege::readbuchungsdaten(const QDate &date)
{
    // Starts at -1 so that the blank row added first brings it to 0. From then on it equals the
    // number of children: three children give 3 and a table of four rows.
    nkindermitbuchung = -1;
    akibd.clear();
    boextkindbelegung &kb = *oKB;
    kb.lincludezeiten = true;
    kb.lexcludekurzzeitbuchungen = false;
    kb.lexcludeferienbuchungen = parameters.lexcludeferienbuchungen;
    int year = kb.okj.getbeginnjahrimkitajahr(date);
    QString mode = optionText(opt::ferienbeitragsabrechnungsmodus).toUpper();
    // Anything but "K" is treated as "B".
    if (mode != u"K")
        mode = QStringLiteral("B");
    // In mode "K" the booking year of the fees runs from January: September to December
    // belong to the year the Didi year begins in, one year earlier than its beginning says.
    if (mode == u"K" && date.month() > 8)
        --year;
    njahrikj = year;
    if (mode == u"B")
        kb.setbuchungsjahr(year, QStringLiteral("B"), mode, mode, 12);
    else
        kb.setbuchungsjahr(year, QString(), mode, mode, 0);
    cfbabrechnungsmode = mode;
    // The month index for the lookups in addbuchungssatz(); like cfbabrechnungsmode it must be set
    // before the scan.
    nmonatikj = kb.okj.getmonatimkitajahr(date, true);
    if (!parameters.lexcludeferienbuchungen) {
        // A setting of 1 takes precedence. The second case needs mode "B", the option and an
        // eleven-month scheme, so nbeitragsmonate must already come from the scheme to be billed.
        const Value m = opt::ferienabrmonat.value();
        if (!m.isNull() && m.toInt() == 1)
            kb.nfbbezugsmonat = 5;
        else if (mode == u"B" && option(opt::ferienzkbisjuli) && nbeitragsmonate == 11)
            kb.nfbbezugsmonat = 11;
    }
    QList<KbSatz> rows;
    addbuchungssatz(); // the row of a child without booking data
    if (kb.readbuchungsdaten(0, rows) && !rows.isEmpty()) {
        akibd.reserve(rows.size() + 1);
        // The callback ignores its argument because addbuchungssatz() takes the values from the
        // state of oKB during the scan.
        kb.scanbuchungsdaten(rows, [this](const KbSatz &) { addbuchungssatz(); });
    }
    return nkindermitbuchung > 0;
}

// Called with the counter at -1 it adds the blank default row; later calls copy the child oKB
// currently stands on.
void bocalcbbelege::addbuchungssatz()
{
    ++nkindermitbuchung;
    BuchungsZeile z;
    if (nkindermitbuchung > 0) {
        boextkindbelegung &kb = *oKB;
        const int m = nmonatikj;
        z.kindnr = kb.nkindnr;
        z.name = kb.ckindname.trimmed();
        z.mbnr = kb.getmonatsmanbereich(m);
        z.zeitkat = kb.getmonatszeitkat(m);
        z.stunden = kb.getbuchungsstunden(m);
        z.fbzeitkat = kb.nfbzeitfaktor;
        z.fbmonate = kb.nfbmonate;
        z.bumonate = kb.getbuchungsmonate(cfbabrechnungsmode);
        const Value g = kb.getmonatsgewichtung(m, true);
        z.gewichtung = g.isNull() ? QString() : g.toString().trimmed();
        // The index is checked against the array first. "V" is the mark addbetragnachgewichtung()
        // looks for.
        z.optionen = m >= 0 && size_t(m) < kb.aebzuschuss.size() && kb.aebzuschuss[size_t(m)] == 1
                         ? QStringLiteral("V")
                         : QString();
        z.gemnr = kb.getmonatsgemeinde(m);
    }
    akibd << z;
}

// Returns a position counted from 1: the child in akibd[3] gives 4. An unknown child gives 1, the
// blank row, so callers need no special case. The lookup also marks the child as taken, which
// keeps it out of the list in logkinderohnebeitrag().
int bocalcbbelege::getbuchungsdatenidx(qint64 kindnr)
{
    for (int i = 1; i < akibd.size(); ++i)
        if (akibd[i].kindnr == kindnr) {
            akibd[i].taken = QStringLiteral("1");
            return i + 1;
        }
    return 1;
}

void bocalcbbelege::setbelegbuchungsdaten(BeitragsSatz &record, bool initial)
{
    // Ensures that the blank row exists, as position 1 is the answer for an unknown child.
    if (akibd.isEmpty())
        akibd << BuchungsZeile();
    using S = SatzCol;
    const BuchungsZeile &z = akibd.at(getbuchungsdatenidx(record.num(S::kindnr)) - 1);
    record.set(S::mbnr, Value(z.mbnr));
    // Municipality and booking category are written only at the first filling; a later call
    // refreshes the other fields and leaves these two as the record has them.
    if (initial) {
        record.set(S::gemnr, Value(z.gemnr));
        record.set(S::buzeitkat, Value(qint64(z.zeitkat)));
    }
    record.set(S::buzeitstd, Value(Money::fromDouble(z.stunden)));
    record.set(S::fbzeitkat, Value(qint64(z.fbzeitkat)));
    record.set(S::fbmonate, Value(qint64(z.fbmonate)));
    record.set(S::bumonate, Value(qint64(z.bumonate)));
    record.set(S::bugew, Value(z.gewichtung));
    record.set(S::buoptionen, Value(z.optionen));
}

void bocalcbbelege::logkinderohnebeitrag(xlogfile &olog)
{
    if (nkindermitbuchung <= 0)
        return;
    QString names;
    // Starts after the blank row. Children without a booking category in the month are not listed,
    // and names are escaped because the log text is HTML.
    for (int i = 1; i < akibd.size(); ++i)
        if (akibd[i].taken.isEmpty() && akibd[i].zeitkat > 0)
            names += QStringLiteral("<br>") + akibd[i].name.toHtmlEscaped();
    if (names.isEmpty())
        return;
    olog.addpar(
        QStringLiteral("<b>Folgende Kinder haben im Abrechnungsmonat eine Buchung, sind aber nicht in "
                       "dieser Abrechnung enthalten:</b>") +
        names);
}

void bocalcbbelege::addbetragnachgewichtung(const QString &gewichtung, const QString &optionen, Money amount)
{
    const QString g = gewichtung.trimmed();
    // Each amount goes to exactly one of the three weighting groups; an empty or unlisted
    // weighting counts as a regular child.
    if (g == u"01" || g == u"04" || g == u"07")
        totals.nbetschulkinder += amount;
    else if (g == u"02" || g == u"05" || g == u"08")
        totals.nbetu3kinder += amount;
    else
        totals.nbetregelkinder += amount;
    // Added on top of the group, not instead of it: 50.00 with weighting "01" and option "V"
    // raises both the school and the preschool total by 50.00, so the four totals may add up to
    // more than was billed.
    if (optionen.contains(u'V'))
        totals.nbetvorschulkinder += amount;
}

} // namespace kita
