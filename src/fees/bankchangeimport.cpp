/*
 * Takes changed bank accounts row by row from a worksheet and writes them to the addresses that
 * carry the old IBAN. findcolumns maps header names to column numbers, run walks the rows with
 * these numbers inside one transaction, and change updates the addresses that belong to one row.
 * run resets imported and unmatched and fills them as it goes; resulttext turns them into the
 * closing message, so it is called after run. A run that stops early leaves both empty.
 */
#include "fees/bankchangeimport.h"

#include "children/childbos.h"
#include "data/bankkit.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "io/xlsxreader.h"
#include "util/messages.h"

#include <QRegularExpression>
#include <cmath>

namespace kita {

namespace {

// IBANs are often typed in groups: "DE12 3456" becomes "DE123456", so blanks in the sheet do not
// get in the way of the comparison with the stored value.
QString compact(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

QString BankChangeImport::celltext(const XlsxCells &sheet, int row, int column)
{
    const QString text = sheet.cell(row, column).trimmed();
    // A number the workbook wrote in its own notation ("1.2345E7") is taken as its digits.
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?([eE][+-]?\\d+)?$"));
    // Text without a point or an exponent goes back untouched, so an account number such as
    // "0012345" keeps its leading zeros.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E'))
        return text;
    if (!number.match(text).hasMatch())
        return text;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // "1.2345E7" gives 12345000 and "12.0" gives 12, while "12.5" keeps its text. Below 1e15 a
    // double still holds each whole number exactly.
    if (ok && std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return text;
}

BankChangeImport::Columns BankChangeImport::findcolumns(const XlsxCells &sheet, int headerRow)
{
    // Headers are compared trimmed and in lower case, so an alias must be written in lower case
    // too. A plain "iban" column counts as the old one.
    const QList<QPair<int Columns::*, QStringList>> names = {
        {&Columns::ibanalt, {"iban_alt", "iban", "ibanalt"}},
        {&Columns::ibanneu, {"iban_neu", "ibanneu"}},
        {&Columns::konto, {"konto_neu", "ktoneu", "kontonr_neu", "kontonrneu", "kontoneu"}},
        {&Columns::blz, {"blz_neu", "bankleitzahl_neu", "blzneu"}},
        {&Columns::bic, {"bic_neu", "bicneu"}},
        {&Columns::bankname, {"bankname"}},
    };
    Columns c;
    // A name further right wins over an earlier cell of the same meaning.
    for (int col = 1; col <= 50; ++col) {
        const QString head = sheet.cell(headerRow, col).trimmed().toLower();
        if (head.isEmpty())
            continue;
        for (const auto &[member, aliases] : names)
            if (aliases.contains(head)) {
                c.*member = col;
                break;
            }
    }
    return c;
}

bool BankChangeImport::run(const XlsxCells &sheet, const Columns &c, int dataRow)
{
    imported = 0;
    unmatched.clear();
    Connection *store = tableConnection(QStringLiteral("adressen"));
    if (!store)
        return false;
    // A stop leaves every address as it was: the rows already changed go back with it.
    Transaction t(*store);
    // A column the header lacks is 0 and reads as empty text, so change sees a missing column and
    // an empty cell alike.
    auto cell = [&](int row, int col) { return col > 0 ? celltext(sheet, row, col) : QString(); };
    for (int row = dataRow;; ++row) {
        const QString alt = compact(cell(row, c.ibanalt)).toUpper();
        const QString neu = compact(cell(row, c.ibanneu)).toUpper();
        if (alt.isEmpty() && neu.isEmpty())
            break;
        if (progress)
            progress(row - dataRow);
        const QString where = QStringLiteral("Zeile ") + QString::number(row) + QStringLiteral(": ");
        if (alt.isEmpty() || neu.isEmpty()) {
            unmatched << where + QStringLiteral("alte oder neue IBAN fehlt");
            continue;
        }
        const int changed = change(alt, neu, compact(cell(row, c.konto)), compact(cell(row, c.blz)),
                                   compact(cell(row, c.bic)).toUpper(), cell(row, c.bankname));
        // Unread, the addresses are not without the IBAN: the import stops, told once by the reader.
        if (changed < 0) {
            imported = 0;
            unmatched.clear();
            return false;
        }
        // Counts rows, not addresses: a row whose old IBAN three addresses share adds 1.
        if (changed > 0)
            ++imported;
        else
            unmatched << where + QStringLiteral("keine Adresse mit der IBAN ") + alt;
    }
    if (!t.commit()) {
        imported = 0;
        unmatched.clear();
        return MsgErr(QStringLiteral("Die geänderten Bankverbindungen konnten nicht gespeichert werden. Es "
                                     "wurde nichts gespeichert."));
    }
    return true;
}

int BankChangeImport::change(const QString &ibanalt, const QString &ibanneu, const QString &konto,
                             const QString &blz, const QString &bic, const QString &bankname)
{
    QueryResult r;
    // Stored IBANs may carry blanks around them; the old IBAN is a bound value.
    switch (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                         QStringLiteral("alltrim(a.iban) = ?"), {Value(ibanalt)}, QStringLiteral("a.adrnr"),
                         r)) {
    case ReadOutcome::Failed:
        return -1;
    case ReadOutcome::None:
        return 0;
    case ReadOutcome::Rows:
        break;
    }
    int count = 0;
    for (int i = 0; i < r.rows.size(); ++i) {
        boadresse a;
        if (!a.read(r.value(i, QStringLiteral("adrnr"))))
            continue;
        a.ds.set(QStringLiteral("iban"), Value(ibanneu));
        a.ds.set(QStringLiteral("bic"), Value(bic));
        // The row's own bank code wins. Without one it is cut from a German IBAN, characters 5 to
        // 12: "DE00123456780000000000" gives "12345678".
        if (!blz.isEmpty())
            a.ds.set(QStringLiteral("blz"), Value(blz));
        else if (ibanneu.startsWith(QStringLiteral("DE")))
            a.ds.set(QStringLiteral("blz"), Value(ibanneu.mid(4, 8)));
        a.ds.set(QStringLiteral("kontonr"), Value(konto));
        // Read back from the record, so the bank code has to be set before this point. The name is
        // looked up by it just when the row brings none.
        const QString code = a.ds.value(QStringLiteral("blz")).toString().trimmed();
        a.ds.set(QStringLiteral("bankname"),
                 Value(!bankname.isEmpty() ? bankname : (code.isEmpty() ? QString() : bankNameOfBLZ(code))));
        if (a.write())
            ++count;
    }
    return count;
}

QString BankChangeImport::resulttext() const
{
    QString text;
    // With no row imported the count line is left out; the result is empty when no row was left
    // over either.
    if (imported == 1)
        text = QStringLiteral("Eine geänderte Bankverbindung importiert\r");
    else if (imported > 1)
        text = QString::number(imported) + QStringLiteral(" geänderte Bankverbindungen importiert\r");
    if (!unmatched.isEmpty())
        text += QStringLiteral("\rNicht übernommen:\r") + unmatched.join(u'\r');
    return text;
}

} // namespace kita
