/*
 * Refills the pool of free debtor numbers by condensing single numbers into ranges and storing
 * these as rows of one system table. Two parsers, one for the lines of a text list and one for a
 * worksheet, produce the same DebtorRanges without touching the database. storeDebtorRanges then
 * writes them in one transaction. The import of the list ties the steps together and checks the
 * parser's error before it stores, because a refused list may already carry some ranges.
 */
#include "admin/debtorpool.h"

#include "data/connection.h"
#include "data/session.h"
#include "fees/fadnr.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QFile>
#include <QRegularExpression>

namespace kita {

namespace {

const QString kListFile = QStringLiteral("FreieDebitorennummern.csv");

QString pooltable()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".nxtdebnr");
}

bool alldigits(const QString &s)
{
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(s).hasMatch();
}

// A cell's whole positive number ("504", "504.0"); 0 when it holds none.
qint64 cellnumber(const XlsxCells &sheet, int row)
{
    bool ok = false;
    const double d = sheet.cell(row, 1).trimmed().toDouble(&ok);
    if (!ok || d < 1 || d != static_cast<double>(static_cast<qint64>(d)))
        return 0;
    return static_cast<qint64>(d);
}

} // namespace

// For one client code, 10001, 10002 and 10010 give the ranges 10001 to 10002 and 10010 with an end
// of 0. The step from 10099 to 10100 starts a new range although the numbers adjoin, since the
// prefix changes from 100 to 101.
DebtorRanges debtorRangesOfList(const QStringList &lines)
{
    DebtorRanges out;
    DebtorRange current;
    QString prefix;
    qint64 expected = 0;
    const auto flush = [&] {
        if (current.from > 0)
            out.ranges << current;
    };
    // Starts at 1 to pass over the header; the first blank line ends the list, even if more lines
    // follow.
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        if (line.trimmed().isEmpty())
            break;
        const QStringList fields = line.split(u';');
        const QString code = fields.value(0).trimmed().left(4);
        const QString number = fields.value(1).trimmed();
        ++out.lines;
        // A number that is no number would open a range of 0 and lose the line unseen.
        if (!alldigits(number)) {
            out.error = QStringLiteral("In Zeile ") + QString::number(i + 1) + QStringLiteral(" der Datei ") +
                        kListFile + QStringLiteral(" steht keine gültige Debitorennummer ('") + number +
                        QStringLiteral("')!\nDie freien Debitorennummern bleiben unverändert.");
            return out;
        }
        const qint64 n = number.toLongLong();
        const QString pre = number.left(3);
        if (current.from > 0 && code == current.owner && pre == prefix && n == expected) {
            current.to = n;
            ++expected;
            continue;
        }
        flush();
        current = DebtorRange{n, 0, code};
        prefix = pre;
        expected = n + 1;
    }
    // The last range has no following line to close it.
    flush();
    return out;
}

// With 500 in row 4, 501 and 503 marked and 502 unmarked below it, the result is 500 to 501 and
// the single number 503. Unmarked rows count as lines read but join no range.
DebtorRanges debtorRangesOfSheet(const XlsxCells &sheet, const std::function<void(int)> &progress)
{
    static const QString kOwner = QStringLiteral("FENWYR");
    DebtorRanges out;
    DebtorRange current{cellnumber(sheet, 4), 0, kOwner};
    qint64 last = current.from;
    const auto flush = [&] {
        // An end of 0 marks a single number, so the end is set when the range has grown.
        if (current.from > 0)
            out.ranges << DebtorRange{current.from, last > current.from ? last : 0, kOwner};
    };
    for (int row = 5; const qint64 n = cellnumber(sheet, row); ++row) {
        ++out.lines;
        if (sheet.cell(row, 4).trimmed() == u"löschen") {
            if (n == last + 1) {
                last = n;
            } else {
                flush();
                current.from = n;
                last = n;
            }
        }
        if (progress)
            progress(out.lines);
    }
    flush();
    return out;
}

bool storeDebtorRanges(const QList<DebtorRange> &ranges, bool replace, qint64 firstId)
{
    Session *s = currentSession();
    if (!s || !s->isOpen() || !ensureFadNrPool())
        return false;
    Connection &c = s->connection();
    Transaction t(c, Connection::TransactionMode::Immediate);
    if (!t.isActive() || (replace && !c.exec(QStringLiteral("DELETE FROM ") + pooltable())))
        return false;
    // Numbers already in the pool are not handed out twice.
    qint64 id = std::max(
        firstId,
        c.selectValue(QStringLiteral("SELECT max(idnr) FROM ") + pooltable(), {}, Value(qint64(0))).toInt() +
            1);
    for (const DebtorRange &r : ranges)
        if (!c.exec(QStringLiteral("INSERT INTO ") + pooltable() +
                        QStringLiteral(" (idnr, nrvon, nrbis, mandant) VALUES (?, ?, ?, ?)"),
                    {Value(id++), Value(r.from), Value(r.to), Value(r.owner)}))
            return false;
    return t.commit();
}

bool ImportVKHMDebNr()
{
    const QString name = appContext().path(Folder::App) + kListFile;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return MsgErr(QStringLiteral("Die Datei ") + appContext().path(Folder::App) + kListFile +
                      QStringLiteral(" ist nicht vorhanden!"));
    const QStringList lines = QString::fromLatin1(f.readAll()).remove(u'\r').split(u'\n');
    f.close();
    // The whole list is parsed and checked before the pool is touched, so a bad line leaves the
    // old numbers in place.
    const DebtorRanges list = debtorRangesOfList(lines);
    if (!list.error.isEmpty())
        return MsgErr(list.error);
    if (!storeDebtorRanges(list.ranges, true, 1))
        return MsgErr(QStringLiteral("Die Datei nxtdebnr.dbf ist nicht vorhanden!"));
    if (!list.ranges.isEmpty())
        MsgInfo(QString::number(list.lines) + QStringLiteral(" Freie Debitorennummern impoeriert\n") +
                QString::number(list.ranges.size()) + QStringLiteral(" Deitorennummernsätze angelegt"));
    return true;
}

} // namespace kita
