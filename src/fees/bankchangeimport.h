#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kita {

struct XlsxCells;

// Changed bank accounts from the first worksheet of a workbook: every address of the active
// client that still carries a row's old IBAN gets the row's new IBAN, BIC, bank code,
// account number and bank name.
class BankChangeImport
{
public:
    // The columns found by their names in the header row (0: none).
    struct Columns
    {
        int ibanalt = 0, ibanneu = 0, konto = 0, blz = 0, bic = 0, bankname = 0;
        bool any() const { return ibanalt || ibanneu || konto || blz || bic || bankname; }
    };
    static Columns findcolumns(const XlsxCells &sheet, int headerRow);
    // A cell as text: without surrounding blanks, a whole number as its digits.
    static QString celltext(const XlsxCells &sheet, int row, int column);

    // The rows from dataRow up to the first one without both IBANs. Rows whose old IBAN no
    // address carries and rows with one IBAN only are kept in unmatched ("Zeile n: ..."). False
    // when the addresses cannot be read: the import stops there, the reader told why.
    int imported = 0;
    QStringList unmatched;
    std::function<void(int rowsRead)> progress;
    bool run(const XlsxCells &sheet, const Columns &columns, int dataRow);

    // The message after the import: the count, then the rows that changed nothing.
    QString resulttext() const;

private:
    // The number of addresses changed; -1 when they cannot be read.
    int change(const QString &ibanalt, const QString &ibanneu, const QString &konto, const QString &blz,
               const QString &bic, const QString &bankname);
};

} // namespace kita
