// The time-recording systems whose files are the complete absences of a period: their
// layouts, the ways they give the period, and their code tables.
#include "exports/exchangesettings.h"
#include "exports/periodimport.h"
#include "util/appcontext.h"

#include <QFileInfo>

namespace kita {

namespace {

using Rows = std::initializer_list<std::array<const char *, 3>>;

// Each row holds our kind letter, the code used in the file and the text, in that order. Several
// codes may share a kind, as 05 and 11 both give U, so a kind does not lead back to one code. The
// texts go through fromUtf8 because of their umlauts.
void fill(xBaseCSVFZImport &imp, Rows rows)
{
    imp.initFZIDs(20);
    for (const auto &r : rows)
        imp.addFZID(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]));
}

// Goes over the first of the month, so that month lengths and leap years need no cases: 10 Feb
// 2024 gives 1 Feb, then 1 Mar, then 29 Feb.
QDate lastOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1).addMonths(1).addDays(-1);
}

} // namespace

void diCSVFehlzeitenP::setStdFZArten()
{
    fill(*this, {{"U", "05", "Urlaub MJ"},
                 {"K", "07", "Krank"},
                 {"M", "10", "Mutterschutz"},
                 {"U", "11", "Urlaub"},
                 {"B", "12", "Beschäft. Verbot"},
                 {"G", "13", "bez. Freistellung"},
                 {"S", "14", "Schule"},
                 {"G", "15", "unbez. Freistellung"},
                 {"E", "16", "Kind krank"},
                 {"F", "17", "Fortbildung"},
                 {"L", "19", "Gleittag"},
                 {"K", "20", "unbezahlt krank"},
                 {"S", "22", "Elternzeit"}});
}

// ---------------------------------------------------------------- PuS

diCSVFehlzeitenPuS::diCSVFehlzeitenPuS()
{
    // Makes getImportFehlzeit use the begin as the end as well; isFolgeFehlzeit then joins the
    // single days to one absence.
    lImportSingleDays = true;
    cImportQuelle = QStringLiteral("PuS");
}

void diCSVFehlzeitenPuS::initImportVars()
{
    diCSVFehlzeitenP::initImportVars();
    const ExchangeSettingDefs &x = exchangeSettingDefs();
    // A day count above zero wins over the month count of the same side; the two sides are decided
    // independently.
    nMinusTage = int(contextNumber(x.minustage));
    nPlusTage = int(contextNumber(x.plustage));
    nMinusMonate = int(contextNumber(x.minusmonate));
    nPlusMonate = int(contextNumber(x.plusmonate));
}

void diCSVFehlzeitenPuS::prepareImport()
{
    // AusweisID is declared to hold its place in the line, though getImportFehlzeit does not read
    // it. FZEnd is left out because a line stands for one day.
    initFieldArray(4);
    for (const Column c : {Column("AusweisID"), Column("PersonID"), Column("FZBeginn"), Column("FZArt")})
        setFieldName(c.text());
}

bool diCSVFehlzeitenPuS::setImportZeitraum(const QString &fileName, const QString &)
{
    bool first = false, second = false;
    if (getImportZeitraumInFileName(fileName, &first, &second))
        return true;
    // A single date found in the name already lies in dImportBeg or dImportEnd and becomes the
    // date the period is built around. With none, importDateien does not open the file.
    if (first || second)
        return getImportZeitraumByCreateDate(first ? dImportBeg : dImportEnd);
    return false;
}

bool diCSVFehlzeitenPuS::getImportZeitraumByCreateDate(const QDate &created)
{
    // Without the copy, a reference to dImportBeg would already hold the moved begin when the end
    // is worked out.
    const QDate date = created; // may be one of the period's own dates
    // 15 Mar 2024 with 10 minus days begins on 5 Mar; with 0 days and 1 minus month it begins on 1
    // Feb.
    dImportBeg = nMinusTage > 0 ? date.addDays(-nMinusTage)
                                : QDate(date.year(), date.month(), 1).addMonths(-nMinusMonate);
    // The same date with 0 plus days and 1 plus month goes to 15 Apr and ends on 30 Apr.
    dImportEnd = nPlusTage > 0 ? date.addDays(nPlusTage) : lastOfMonth(date.addMonths(nPlusMonate));
    return true;
}

// ---------------------------------------------------------------- ASES

bool diCSVFehlzeitenASES::setImportZeitraum(const QString &fileName, const QString &filePath)
{
    return getImportZeitraumByFileDate(filePath + fileName);
}

bool diCSVFehlzeitenASES::getImportZeitraumByFileDate(const QString &path)
{
    // Cleared first, so that a missing file does not leave the period of an earlier one behind.
    dImportBeg = dImportEnd = QDate();
    const QFileInfo fi(path);
    const QDate d = fi.exists() ? fi.lastModified().date() : QDate();
    if (!d.isValid())
        return false;
    // A file last changed on 20 May 2024 covers 1 Apr to 18 Aug 2024. Saving the file again later
    // therefore moves its period.
    dImportBeg = QDate(d.year(), d.month(), 1).addMonths(-1);
    dImportEnd = d.addDays(90);
    return true;
}

bool diCSVFehlzeitenASES::readImportFehlzeit()
{
    QString line = readDocumentLine();
    // One empty line is passed over; a second in a row goes to setFields as it is.
    if (line.trimmed().isEmpty())
        line = readDocumentLine();
    return setFields(line);
}

void diCSVFehlzeitenASES::setStdFZArten()
{
    // Upper and lower case matter: DB and Db share the kind G but have different texts.
    fill(*this, {{"U", "U", "Urlaub"},
                 {"U", "SU", "Sonderurlaub"},
                 {"K", "Kx", "Krank"},
                 {"K", "Ky", "Krank"},
                 {"K", "Kr", "Krank"},
                 {"K", "K!", "Krank"},
                 {"K", "K-", "Krank"},
                 {"K", "Ko", "Krank"},
                 {"K", "Ku", "Krank"},
                 {"K", "ku", "Krank"},
                 {"K", "Kg", "Krank"},
                 {"M", "M", "Mutterschutz"},
                 {"B", "Bv", "Beschäft. Verbot"},
                 {"G", "DB", "bez. Freistellung"},
                 {"G", "Db", "unbez. Freistellung"},
                 {"G", "Sk", "Streik"},
                 {"F", "Se", "Fortbildung"},
                 {"L", "Gz", "Gleittag"},
                 {"S", "E", "Elternzeit"}});
}

// ---------------------------------------------------------------- ATOSS

void diCSVFehlzeitenATOSS::setStdFZArten()
{
    // The file's codes are the kind letters themselves. Columns and period come from the base
    // class.
    fill(*this, {{"U", "U", "Urlaub"},
                 {"K", "K", "Krank"},
                 {"M", "M", "Mutterschutz"},
                 {"B", "B", "Beschäftigungsverbot"},
                 {"G", "G", "Freistellung"},
                 {"F", "F", "Fortbildung"},
                 {"L", "L", "Gleittag"},
                 {"S", "S", "Elternzeit"},
                 {"E", "E", "Kind krank"},
                 {"R", "R", "Regenerationstag"},
                 {"W", "W", "Umwandlungstag"}});
}

} // namespace kita
