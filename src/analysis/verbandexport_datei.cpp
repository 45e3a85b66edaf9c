// The writing half of the association export: the export file, the counting rows of the
// protocol and the protocol itself.
#include "analysis/verbandexport.h"
#include "io/safefile.h"
#include "reports/xllreport.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace kita {

namespace {

// An amount with two decimals and a decimal comma, left-padded with zeros to the width; an
// amount wider than that is written whole, never cut.
QString paddedAmount(Money m, int width)
{
    // The sign is taken off first, since / and % would carry it into both parts; -5 cents must
    // give 0 and 05.
    const qint64 cents = m.cents();
    const qint64 whole = (cents < 0 ? -cents : cents);
    QString text =
        QString::number(whole / 100) + u',' + QStringLiteral("%1").arg(whole % 100, 2, 10, QChar(u'0'));
    // The minus sign uses up one place of the width and stands in front of the zeros. With width
    // 6, 1234 cents give 012,34 and -1234 cents give -12,34.
    text = text.rightJustified(cents < 0 ? width - 1 : width, u'0');
    return cents < 0 ? u'-' + text : text;
}

QString oneDecimalPoint(Money m)
{
    // Money does the rounding before the change to double. QString::number ignores the locale and
    // writes a point, unlike the comma of paddedAmount.
    return QString::number(m.rounded(1).toDouble(), 'f', 1);
}

// The slot string holds two category digits, five flags and twenty times of four characters, 7 +
// 20 * 4 = 87, so time n starts at 7 + 4 * n; n = 19 reads characters 83 to 86. A slot that ends
// earlier gives 00:00 instead of a broken time.
QString timeOf(const QString &slot, int n)
{
    const QString t = slot.mid(7 + 4 * n, 4);
    return t.size() == 4 ? t.left(2) + u':' + t.mid(2) : QStringLiteral("00:00");
}

// In the order of the counting rows 1 to 6 that writeexportfile fills; addtoprotokoll reads entry
// row - 1, so both must change together.
const char *const kRowNames[] = {"Kinder gesamt",     "davon Regelkinder", "davon Ausländer",
                                 "davon Schulkinder", "davon behindert",   "davon unter 3"};

} // namespace

QString verbandrecord(const QStringList &fields)
{
    QStringList quoted;
    for (QString f : fields) {
        f = f.trimmed();
        // The pair goes first, so that a Windows line break turns into one blank and not two.
        f.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        f.replace(u'\r', u' ');
        f.replace(u'\n', u' ');
        f.replace(u'"', u'\'');
        quoted << u'"' + f + u'"';
    }
    return quoted.join(u',');
}

QStringList boexportbfb::exportrecords() const
{
    QStringList out;
    out << verbandrecord({QStringLiteral("ER"), er.value(QStringLiteral("einrnummer")),
                          QString::number(nabryear), er.value(QStringLiteral("offenmodovon")),
                          er.value(QStringLiteral("offenmodobis")), er.value(QStringLiteral("offenfrvon")),
                          er.value(QStringLiteral("offenfrbis")), er.value(QStringLiteral("schlietage")),
                          er.value(QStringLiteral("gruppen")), er.value(QStringLiteral("plaetze")),
                          er.value(QStringLiteral("essplaetze")), er.value(QStringLiteral("mitglieder")),
                          oneDecimalPoint(nbasiswert), oneDecimalPoint(nfolgebasiswert),
                          er.value(QStringLiteral("einrart"))});
    // By calendar month (January first), then by the slot string.
    QMap<std::pair<int, QString>, int> groups;
    // Slots whose zeitid is XX, 00 or FF drop out here. Equal slot strings of one month collapse
    // into one group: three children with the same pattern in September become one KI record with
    // the count 003.
    for (const MonatsSatz &m : curEBZ) {
        const int cat = m.zeitid.toInt();
        if (m.zeitid.size() == 2 && m.zeitid.at(0).isDigit() && m.zeitid.at(1).isDigit() && cat >= 1 &&
            cat <= 12)
            ++groups[{m.monat, m.zeiten}];
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString &slot = it.key().second;
        QStringList f{QStringLiteral("KI"), slot.left(2),
                      QStringLiteral("%1").arg(it.value(), 3, 10, QChar(u'0'))};
        for (int p = 2; p <= 6; ++p)
            f << slot.mid(p, 1);
        for (int n = 0; n < 20; ++n)
            f << timeOf(slot, n);
        f << QStringLiteral("%1").arg(it.key().first, 2, 10, QChar(u'0'));
        out << verbandrecord(f);
    }
    QStringList b{QStringLiteral("BE"), paddedAmount(be.betraggesamt, 10)};
    for (Money m : be.betragz)
        b << paddedAmount(m, 6);
    out << verbandrecord(b);
    return out;
}

void boexportbfb::addtoprotokoll(int monat, const std::array<std::array<int, 12>, 7> &counts)
{
    // September to December lie in nabryear, January to August in the year after: with nabryear
    // 2023, month 9 gives 202309 and month 2 gives 202402. As text these sort by time, on which
    // printllprotokoll relies.
    const int year = monat >= 9 ? nabryear : nabryear + 1;
    for (int row = 1; row <= 6; ++row) {
        ProtokollZeile z;
        z.yearmon = QString::number(year) + QStringLiteral("%1").arg(monat, 2, 10, QChar(u'0'));
        z.setnr = row;
        z.monat = monat;
        z.bez = QString::fromUtf8(kRowNames[row - 1]);
        z.k = counts[size_t(row)];
        for (int n : z.k)
            z.kges += n;
        curProt << z;
    }
}

int boexportbfb::writeexportfile()
{
    if (!lhasdaten) {
        MsgErr(QStringLiteral("Fehler: Datencursor curEBZ nicht geöffnet!"));
        return 0;
    }
    const QStringList records = exportrecords();
    // The facility and the fee record are always there; without a KI record nothing goes out.
    if (records.size() <= 2) {
        MsgInfo(QStringLiteral("Keine Belegungsdaten für den Export vorhanden!"));
        return 0;
    }
    // Set only after the checks above, so a call that stops there leaves the name and the rows of
    // the last export in place. printllprotokoll builds its file names from it.
    cexportfile = ceinrnummer + u'_' + appContext().now().toString(QStringLiteral("ddMMyyyyhhmm"));
    QString folder = cexportpath;
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += QDir::separator();
    const QString path = QDir::fromNativeSeparators(folder) + cexportfile + QStringLiteral(".txt");

    StatusControl &status = statusControl();
    status.openstatus(QStringLiteral("Daten exportieren"), QStringLiteral("Exportdatei schreiben"));
    curProt.clear();
    QByteArray bytes;
    for (const QString &r : records) {
        bytes += r.toLatin1() + "\r\n";
        status.progressstatus(QStringLiteral("Datensätze exportiert"), 1);
    }
    // The counting rows, month by month in the order of the records.
    std::array<std::array<int, 12>, 7> counts{};
    // 0 stands for no month begun. The map sorts by month first, so the groups of one month stand
    // together and a single counts array is enough: it is handed over and emptied whenever the
    // month changes.
    int month = 0;
    QMap<std::pair<int, QString>, int> groups;
    for (const MonatsSatz &m : std::as_const(curEBZ)) {
        const int cat = m.zeitid.toInt();
        if (m.zeitid.size() == 2 && m.zeitid.at(0).isDigit() && cat >= 1 && cat <= 12)
            ++groups[{m.monat, m.zeiten}];
    }
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.key().first != month) {
            if (month > 0)
                addtoprotokoll(month, counts);
            counts = {};
            month = it.key().first;
        }
        const QString &slot = it.key().second;
        // Category 01 to 12 becomes column 0 to 11. It is read from the slot string while the
        // filter above tests zeitid, so both have to carry the same category.
        const size_t col = size_t(slot.left(2).toInt() - 1);
        const int n = it.value();
        counts[1][col] += n;
        // Rows 2 to 6 do not add up to row 1, since the flags can overlap. Three children with
        // 05JNNNJ raise column 4 of rows 1, 3 and 6 by 3 each; row 2 wants all five flags at N.
        if (slot.mid(2, 5) == u"NNNNN")
            counts[2][col] += n;
        if (slot.at(2) == u'J')
            counts[3][col] += n;
        if (slot.at(3) == u'J')
            counts[4][col] += n;
        if (slot.at(4) == u'J')
            counts[5][col] += n;
        if (slot.at(5) == u'J' || slot.at(6) == u'J')
            counts[6][col] += n;
    }
    // The last month has no successor that would trigger its output inside the loop.
    if (month > 0)
        addtoprotokoll(month, counts);

    SafeFile out(path);
    const bool written = out.open() && out.write(bytes) && out.commit(true);
    status.closestatus();
    if (!written) {
        QString text;
        if (!out.errorString().isEmpty())
            text = out.errorString() + u'\r';
        MsgErr(text + QStringLiteral("Ausgabedatei ") + QDir::toNativeSeparators(path) + u'\r' +
               QStringLiteral("konnte nicht erstellt werden!"));
        // The rows were counted before the write; without the file they would describe an export
        // that does not exist.
        curProt.clear();
        return 0;
    }
    return int(records.size());
}

bool boexportbfb::printllprotokoll(const QString &mode)
{
    if (!llstart())
        return false;
    // llend has to follow a successful llstart on every way out, and the destructor sees to that
    // for the early returns below. It stands after the check, so a failed llstart is not followed
    // by llend.
    struct End
    {
        ~End() { llend(); }
    } end;
    xllreport *ll = goLL();
    if (!ll->open(QStringLiteral("exportprotokoll.lst")))
        return false;
    const auto v = [&](const QString &name, const QString &value) { ll->definevar(name, value); };
    for (const char *f : {"einrname", "einrnummer", "kigajahr", "offenmodo", "offenfr", "schlietage",
                          "gruppen", "plaetze", "essplaetze", "mitglieder", "basisw", "basiswfj", "einrart"})
        v(QStringLiteral("er.") + QLatin1String(f), er.value(QLatin1String(f)));
    v(QStringLiteral("er.exportfile"), cexportfile + QStringLiteral(".txt"));
    v(QStringLiteral("be.betraggesamt"), YToC(Value(be.betraggesamt)));
    for (int k = 1; k <= 12; ++k)
        v(QStringLiteral("be.betragz") + QString::number(k), YToC(Value(be.betragz[size_t(k - 1)]), true));
    QList<ProtokollZeile> rows = curProt;
    // curProt comes in calendar order, January first; sorting by yearmon restores the order of the
    // Didi year, 202309 before 202401.
    std::stable_sort(rows.begin(), rows.end(), [](const ProtokollZeile &a, const ProtokollZeile &b) {
        return a.yearmon != b.yearmon ? a.yearmon < b.yearmon : a.setnr < b.setnr;
    });
    const auto fields = [&](const ProtokollZeile &z) {
        ll->definefield(QStringLiteral("bu.bez"), z.bez);
        for (int k = 1; k <= 12; ++k)
            ll->definefield(QStringLiteral("bu.k") + QString::number(k), QString::number(z.k[size_t(k - 1)]));
        ll->definefield(QStringLiteral("bu.kges"), QString::number(z.kges));
        ll->definefield(QStringLiteral("bu.setnr"), QString::number(z.setnr));
        ll->definefield(QStringLiteral("bu.zeitraum"),
                        z.monat > 0 ? cnmonat(z.monat) + u' ' + z.yearmon.left(4) : QString());
        ll->definefield(QStringLiteral("bu.monat"), QString::number(z.monat));
    };
    // Defines every field once before the designer or a print job starts. With no rows, value(0)
    // supplies a default row, whose month 0 leaves bu.zeitraum empty.
    fields(rows.value(0));
    if (mode == u"DESIGN") {
        ll->startdesigner();
        return true;
    }
    const auto print = [&] {
        ll->printvars();
        for (const ProtokollZeile &z : std::as_const(rows)) {
            fields(z);
            ll->printfields();
        }
    };
    if (mode != u"PDF") {
        if (!ll->printbeginn(mode == u"PREVIEW"))
            return false;
        print();
        ll->printend();
        return true;
    }
    // Beside the export file, under its name only once the engine has written it whole.
    const QString pdf =
        QDir(QDir::fromNativeSeparators(cexportpath)).filePath(cexportfile + QStringLiteral(".pdf"));
    const QString temp = pdf + QStringLiteral(".~part");
    // A leftover from an earlier run could otherwise pass the size check below although the engine
    // wrote nothing.
    QFile::remove(temp);
    if (!ll->exportbeginn(QStringLiteral("PDF"), temp, QString()))
        return false;
    print();
    ll->exportend();
    if (QFileInfo(temp).size() <= 0 || !SafeFile::place(temp, pdf, true)) {
        QFile::remove(temp);
        MsgErr(QStringLiteral("Das Protokoll ") + QDir::toNativeSeparators(pdf) +
               QStringLiteral(" konnte nicht erstellt werden!"));
        return false;
    }
    return true;
}

} // namespace kita
