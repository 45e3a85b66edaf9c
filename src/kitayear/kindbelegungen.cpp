/*
 * Loads the bookings of one child into a 1-based array, newest first, and tests a proposed period
 * against them. getbuchungsdaten has to run before the two checks, which work only on the loaded
 * rows. Both checks leave their reason in ckonflikttext; only the clash check also sets
 * nkonfliktbuchung to the row concerned. periodConflict holds the date comparison on its own, so
 * that other kinds of periods can use it with their own texts.
 */
#include "kitayear/kindbelegungen.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "kitayear/dbaccess_p.h"
#include "util/appcontext.h"
#include "util/strings.h"

namespace kita {

namespace {
// An empty date lies before every date.
bool before(const QDate &a, const QDate &b)
{
    // Two empty dates are equal, so neither lies before the other.
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}
bool notAfter(const QDate &a, const QDate &b)
{
    // Equal dates pass. An empty b counts as the earliest date and not as an open end, so callers
    // must deal with open ends first.
    return !before(b, a);
}
} // namespace

QString periodConflict(const QDate &beginn, const QDate &end, const QDate &b, const QDate &e,
                       const PeriodTexts &t)
{
    // Tested first, so an identical begin gets its own text even where the periods also overlap.
    if (beginn == b || (!beginn.isValid() && !b.isValid()))
        return t.sameBegin;
    if (!end.isValid())
        return e.isValid() && before(b, beginn) && notAfter(beginn, e) ? t.beginsInOther : QString();
    if (!e.isValid())
        return before(beginn, b) && notAfter(b, end) ? t.otherBeginsInThis : QString();
    // Both ends are set here and count as part of the period: an end on 31 July clashes with a
    // begin on 31 July, but not with 1 August.
    return notAfter(beginn, e) && notAfter(b, end) ? t.overlaps : QString();
}

void bokindbelegungen::initbuchungsarray(int ndim)
{
    // Slot 0 stays unused, so there is one element more than rows; even for 0 rows, index 1
    // exists.
    aba.assign(size_t(qMax(ndim, 1)) + 1, Row());
}

void bokindbelegungen::addbuchung(const Row &okb)
{
    // Counts first and then stores, so the first row lands at index 1. The array grows when the
    // reserved size is not enough.
    ++nbuchungen;
    if (size_t(nbuchungen) >= aba.size())
        aba.resize(size_t(nbuchungen) + 1);
    aba[size_t(nbuchungen)] = okb;
}

void bokindbelegungen::setkinddaten(const QString &name, const QString &vorname, const QDate &geb,
                                    const QDate &aufn, const QDate &austr)
{
    ckindname = cwc(vorname.trimmed(), name.trimmed());
    dkindgebdatum = geb;
    dkindaufnahme = aufn;
    dkindaustritt = austr;
}

bool bokindbelegungen::readbuchungsdaten(qint64 kindnr, QueryResult &rows, const QString &cursorName)
{
    nbuchungen = 0;
    // The order by begin, newest first, matters beyond display: isregelbuchung takes the end of an
    // open booking from the row before it.
    if (!detail::readKindBelegung(
            cursorName, QString(),
            QStringLiteral("k.kindnr, k.kindid, k.name, k.vorname, k.aufndat, k.austrdat, k.gebdatum, "
                           "b.idnr, b.art, b.belvon, b.belbis, b.zeiten, b.buzeitkat, b.butage, b.btmode, "
                           "b.zkmanu, b.panteil, b.foerdja, b.foerdnein, b.behindert, b.migration, "
                           "b.schulkind, b.krippenk, b.keinunter3, b.gemnr"),
            [kindnr](xdatareader &dr) { dr.addwherestr(QStringLiteral("b.kindnr = ?"), {kindnr}); },
            QStringLiteral("b.belvon desc"), rows))
        return false;
    nbuchungen = int(rows.size());
    return nbuchungen > 0;
}

bool bokindbelegungen::getbuchungsdaten(qint64 kindnr)
{
    nbuchungen = 0;
    ckindname.clear();
    dkindgebdatum = dkindaufnahme = dkindaustritt = QDate();
    ckonflikttext.clear();
    nkonfliktbuchung = 0;
    QueryResult r;
    const bool found = readbuchungsdaten(kindnr, r);
    initbuchungsarray(int(r.size()));
    // readbuchungsdaten has set the count to the number of rows found. Without this reset
    // addbuchung would append behind that many blank rows.
    nbuchungen = 0;
    if (found) {
        auto col = [&](int row, const char *n) {
            return r.rows.at(row).at(r.columnIndex(QString::fromLatin1(n)));
        };
        // The child's data is repeated in each joined row, so the first one is enough. A child
        // without bookings therefore keeps empty data here.
        setkinddaten(col(0, "name").toString(), col(0, "vorname").toString(), col(0, "gebdatum").toDate(),
                     col(0, "aufndat").toDate(), col(0, "austrdat").toDate());
        for (int i = 0; i < int(r.size()); ++i)
            addbuchung({col(i, "idnr").toInt(), col(i, "belvon").toDate(), col(i, "belbis").toDate(),
                        col(i, "art").toString().trimmed()});
    }
    // Runs whether or not rows were found, so the cursor does not stay open after the rows have
    // been copied.
    if (Session *s = currentSession(); s && s->isOpen())
        cursor::drop(s->connection(), QStringLiteral("curKB"));
    return nbuchungen > 0;
}

bool bokindbelegungen::iszeitraumkonflikt(const QDate &beginn, const QDate &end, const QString &art,
                                          qint64 idnr)
{
    ckonflikttext.clear();
    nkonfliktbuchung = 0;
    static const PeriodTexts texts{
        QStringLiteral("Beginn der Buchung mit bereits bestehender Buchung identisch"),
        QStringLiteral("Buchung beginnt im Zeitraum einer anderen Buchung"),
        QStringLiteral("Andere Buchung beginnt im Zeitraum dieser Buchung"),
        QStringLiteral("Buchungszeitraum überschneidet sich mit einer bestehenden Buchung")};
    for (int i = 1; i <= nbuchungen; ++i) {
        const Row &r = aba[size_t(i)];
        // A positive idnr leaves out the booking being edited, which would otherwise clash with
        // itself. Bookings of another kind may overlap freely.
        if ((idnr > 0 && r.idnr == idnr) || r.art != art)
            continue;
        const QString t = periodConflict(beginn, end, r.von, r.bis, texts);
        if (!t.isEmpty()) {
            ckonflikttext = t;
            nkonfliktbuchung = i;
            return true;
        }
    }
    return false;
}

// Checks begin and end separately, so they may lie in two different standard bookings; a gap
// between those is not noticed.
bool bokindbelegungen::isregelbuchung(const QDate &beginn, const QDate &end, qint64 idnr)
{
    ckonflikttext.clear();
    nkonfliktbuchung = 0;
    // L is the end assumed for a booking without one. For the newest it is the last day of the
    // year twenty years ahead.
    QDate L(appContext().today().year() + 20, 12, 31);
    // An open end needs no standard booking to cover it.
    bool begOk = false, endOk = !end.isValid();
    for (int i = 1; i <= nbuchungen && !(begOk && endOk); ++i) {
        const Row &r = aba[size_t(i)];
        if (r.art != u"0" || (idnr > 0 && r.idnr == idnr))
            continue;
        if (r.bis.isValid())
            L = r.bis;
        if (!begOk && before(beginn, L) && notAfter(r.von, beginn))
            begOk = true;
        if (!endOk && notAfter(end, L) && notAfter(r.von, end))
            endOk = true;
        // Rows run from new to old, so an open older booking ends the day before the newer one
        // begins. If the newer starts on 1 September, the older is taken to end on 31 August.
        // Skipped rows do not reach this line and leave L alone.
        L = r.von.isValid() ? r.von.addDays(-1) : QDate();
    }
    if (!begOk)
        ckonflikttext = QStringLiteral("Zu Beginn der Buchung existiert keine Regelbuchung");
    if (!endOk)
        ckonflikttext =
            ckonflikttext.isEmpty()
                ? QStringLiteral("Zum Buchungsende existiert keine Regelbuchung")
                : cwcr(ckonflikttext, QStringLiteral("Zum Buchungsende existiert keine Regelbuchung"));
    return begOk && endOk;
}

} // namespace kita
