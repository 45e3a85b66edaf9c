/*
 * Looks up German banks in the system table SYSBLZ and checks account numbers, IBANs, BICs and
 * creditor ids against it or by arithmetic alone. bindBankKit has to succeed first: until then the
 * checks that need the directory return -1, while KTO_CheckIBAN, KTO_CheckCdtrId and the plain
 * name and BIC lookups work without it. Each lookup fetches the connection from the current
 * session anew. Results are numeric codes, and success is 0 in some functions and 1 in others, so
 * callers must compare with the right one. The directory's date is kept in an ini file and the
 * favourite banks in a stored setting.
 */
#include "data/bankkit.h"

#include "app/xprofile.h"
#include "data/connection.h"
#include "data/datasettings.h"
#include "data/pdef.h"
#include "data/session.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <atomic>
#include <ktoblzcheck.h>
#include <optional>

namespace kita {

namespace {

// Tells that SYSBLZ had rows when bindBankKit last ran. It does not follow the session, so lookups
// still have to cope with a missing connection.
std::atomic<bool> g_bound{false};

struct Bank
{
    QString name;
    QString method;
    QString bic;
};

// The pointer is borrowed from the session and is null when none is open. Fetch it for each use
// instead of keeping it.
Connection *directory()
{
    Session *s = currentSession();
    return s && s->isOpen() ? &s->connection() : nullptr;
}

QString sysblz()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysblz");
}

// An empty result stands for no open session, a failed statement and an unknown bank code alike.
// The code must match the stored one exactly, so callers trim it first where it may carry blanks.
std::optional<Bank> findBank(const QString &blz)
{
    Connection *c = directory();
    if (!c)
        return std::nullopt;
    // Every IBAN checked reads its bank: the statement stays prepared on the connection.
    static const KeptSql read(QStringLiteral("SELECT name, pz, bic FROM ") + sysblz() +
                              QStringLiteral(" WHERE blz = ?"));
    CachedStatement st = c->cached(read);
    if (!st.isValid() || !st->bind(1, Value(blz)) || !st->exec() || !st->next())
        return std::nullopt;
    return Bank{st->value(0).toString().trimmed(), st->value(1).toString().trimmed(),
                st->value(2).toString().trimmed()};
}

// False for an empty string, so callers need no check of their own. Only 0 to 9 count;
// QChar::isDigit would also accept digits of other scripts, which mod97 refuses.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar ch : s)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// A BIC of 8 characters names the bank's head office, as its form of 11 with "XXX".
QString fullBic(const QString &bic)
{
    // A text of another length passes unchanged and is left for bicFormat to refuse.
    const QString b = bic.trimmed().toUpper();
    return b.size() == 8 ? b + QStringLiteral("XXX") : b;
}

// Expects upper case, so the callers pass the result of fullBic: six letters first, then letters
// or digits.
bool bicFormat(const QString &b)
{
    if (b.size() != 8 && b.size() != 11)
        return false;
    for (int i = 0; i < b.size(); ++i) {
        const QChar ch = b[i];
        const bool letter = ch >= u'A' && ch <= u'Z';
        const bool digit = ch >= u'0' && ch <= u'9';
        if (i < 6 ? !letter : !(letter || digit))
            return false;
    }
    return true;
}

// The account check methods are ktoblzcheck's; its own bank list is never loaded,
// the method always comes from SYSBLZ.
const AccountNumberCheck &accountCheck()
{
    static const AccountNumberCheck check(std::string("/dev/null"));
    return check;
}

// The IBAN of a German bank code and account: check digits by MOD 97-10.
QString germanIban(const QString &blz, const QString &kto)
{
    // blz must be 8 digits and kto already padded to 10, or the result would not have the 22
    // characters of a German IBAN.
    const QString bban = blz + kto;
    // The check digits are worked out with 00 in their place and the country moved to the end. For
    // bank code 10000000 and account 0000000001 the remainder is 48, 98 - 48 gives 50, and the
    // IBAN starts with DE50. Remainders run from 0 to 96, so the digits run from 98 down to 02 and
    // need the leading zero.
    const int r = mod97(bban + QStringLiteral("DE00"));
    return QStringLiteral("DE") + QStringLiteral("%1").arg(98 - r, 2, 10, QChar(u'0')) + bban;
}

} // namespace

bool bindBankKit()
{
    // Cleared first, so that a failed attempt leaves the kit unbound even if it was bound before.
    g_bound = false;
    Connection *c = directory();
    if (!c || !c->tableExists(QStringLiteral("sysblz"), QString::fromLatin1(Session::kSystemSchema)))
        return false;
    // A table that exists but is empty does not count as bound.
    g_bound = c->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + sysblz(), {}, Value(0)).toInt() > 0;
    return g_bound;
}

// Asks only for the table, not for its rows or for g_bound, so it can be true while bankKitBound
// is false.
bool bankDirectoryAvailable()
{
    Connection *c = directory();
    return c && c->tableExists(QStringLiteral("sysblz"), QString::fromLatin1(Session::kSystemSchema));
}

QString bankDirectoryFolder()
{
    // Before a client is open (the start's checks) the installation's system folder.
    Session *s = currentSession();
    QString folder = s && s->isOpen() ? s->systemFolder() : appContext().path(Folder::Sys);
    // Stops at one character so that a root folder "/" stays what it is.
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return QDir::toNativeSeparators(folder);
}

QString bankDirectoryWhere()
{
    const QString folder = bankDirectoryFolder();
    return folder.isEmpty() ? QString()
                            : QStringLiteral("Es wird aus dem Systemordner '%1' gelesen.").arg(folder);
}

QString bankNameOfBLZ(const QString &blz)
{
    const std::optional<Bank> b = bankDirectoryAvailable() ? findBank(blz.trimmed()) : std::nullopt;
    return b ? b->name : QString();
}

QString bankBicOfBLZ(const QString &blz)
{
    const std::optional<Bank> b = bankDirectoryAvailable() ? findBank(blz.trimmed()) : std::nullopt;
    return b ? b->bic : QString();
}

QString bankNameOfBIC(const QString &bic)
{
    if (!bankDirectoryAvailable())
        return QString();
    const QString b = bic.trimmed().toUpper();
    // Several bank codes can share a BIC; the order makes the lowest one supply the name.
    return directory()
        ->selectValue(QStringLiteral("SELECT name FROM ") + sysblz() +
                          QStringLiteral(" WHERE bic = ? ORDER BY blz"),
                      {Value(b.size() == 8 ? b + QStringLiteral("XXX") : b)}, Value(QString()))
        .toString()
        .trimmed();
}

namespace {

// The directory's date lives beside the system database: SYSBLZ is in the system
// folder in either mode.
QString directoryDateFile()
{
    const QString folder = appContext().folder(u's');
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("bankverzeichnis.ini"));
}

// The file of the directory's date as an ini of its own.
xprofile directoryDateIni(const QString &file)
{
    xprofile ini;
    ini.cinifilename = file;
    return ini;
}

} // namespace

QDate bankDirectoryDate()
{
    const QString file = directoryDateFile();
    // No file means an invalid date, which bankDirectoryStale takes as out of date.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return QDate();
    return QDate::fromString(
        IniRows(directoryDateIni(file)).text(dataSettingDefs().bankverzeichnisstand).trimmed(), Qt::ISODate);
}

void setBankDirectoryDate(const QDate &date)
{
    const QString file = directoryDateFile();
    if (file.isEmpty())
        return;
    // Must stay the same ISO format that bankDirectoryDate parses. An invalid date is written as
    // empty text and reads back as no date.
    IniRows(directoryDateIni(file))
        .write(dataSettingDefs().bankverzeichnisstand, Value(date.toString(Qt::ISODate)));
}

bool bankDirectoryStale()
{
    const QDate date = bankDirectoryDate();
    // A directory dated exactly one year ago still passes; one day older is stale.
    return !g_bound || !date.isValid() || date < appContext().today().addYears(-1);
}

QDate blzFileDate(const QString &file)
{
    // The separators are optional, so 20240304, 2024-03-04 and 2024_03_04 are all found within a
    // file name.
    static const QRegularExpression dated(QStringLiteral("(20\\d\\d)[-_]?(\\d\\d)[-_]?(\\d\\d)"));
    const QFileInfo fi(file);
    const QRegularExpressionMatch m = dated.match(fi.fileName());
    if (m.hasMatch()) {
        // Eight digits need not be a date: a month of 13 fails here and the file's own
        // modification date is used instead.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return d;
    }
    return fi.exists() ? fi.lastModified().date() : QDate();
}

QString installedBlzFile()
{
    const QDir dir(QString::fromStdString(AccountNumberCheck::bankdata_dir()));
    // The file names carry the date: the last in name order is the newest.
    const QStringList files = dir.entryList({QStringLiteral("blz_*.txt")}, QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : dir.filePath(files.last());
}

void unbindBankKit()
{
    g_bound = false;
}

bool bankKitBound()
{
    return g_bound;
}

int ibanLength(const QString &country)
{
    // Each entry is the country code followed by the IBAN length, so "DE22" becomes DE with 22.
    // The map is built once, on the first call. An unknown country gives 0, which no IBAN's length
    // can equal, so KTO_CheckIBAN turns it down.
    static const QHash<QString, int> lengths = [] {
        QHash<QString, int> h;
        const char *const table[] = {
            "AD24", "AE23", "AL28", "AT20", "AZ28", "BA20", "BE16", "BG22", "BH22", "BR29", "BY28",
            "CH21", "CR22", "CY28", "CZ24", "DE22", "DK18", "DO28", "EE20", "EG29", "ES24", "FI18",
            "FO18", "FR27", "GB22", "GE22", "GI23", "GL18", "GR27", "GT28", "HR21", "HU28", "IE22",
            "IL23", "IQ23", "IS26", "IT27", "JO30", "KW30", "KZ20", "LB28", "LC32", "LI21", "LT20",
            "LU20", "LV21", "MC27", "MD24", "ME22", "MK19", "MR27", "MT31", "MU30", "NL18", "NO15",
            "PK24", "PL28", "PS29", "PT25", "QA29", "RO24", "RS22", "SA24", "SC31", "SE24", "SI19",
            "SK24", "SM27", "ST25", "SV28", "TL23", "TN24", "TR26", "UA29", "VA22", "VG24", "XK20"};
        for (const char *e : table)
            h.insert(QString::fromLatin1(e, 2), QString::fromLatin1(e + 2).toInt());
        return h;
    }();
    return lengths.value(country.toUpper(), 0);
}

int mod97(const QString &text)
{
    // The remainder is taken after each character because an IBAN as a number is too long for 64
    // bits. A letter counts as two digits, A as 10 to Z as 35, hence the factor 100: "DE" gives
    // 13, then 1314 % 97 = 53. Lower case, blanks and other characters give -1, so callers convert
    // to upper case first.
    int r = 0;
    for (QChar ch : text) {
        int v;
        if (ch >= u'0' && ch <= u'9')
            v = ch.unicode() - u'0';
        else if (ch >= u'A' && ch <= u'Z')
            v = ch.unicode() - u'A' + 10;
        else
            return -1;
        r = (v >= 10 ? r * 100 + v : r * 10 + v) % 97;
    }
    return r;
}

int KTO_BLZExists(const QString &blz)
{
    // The codes keep the causes apart: -1 not bound, 202 not eight digits, 201 not found, 0 found.
    if (!g_bound)
        return -1;
    if (blz.size() != 8 || !allDigits(blz))
        return 202;
    return findBank(blz) ? 0 : 201;
}

int KTO_BLZGetInfo(const QString &blz, QString &name, QString &method)
{
    if (!g_bound)
        return -1;
    const std::optional<Bank> b = findBank(blz);
    if (!b)
        return 201;
    // Trimmed again after the cut, since the 27th character may be a blank. On an error name and
    // method keep the caller's values.
    name = b->name.left(27).trimmed();
    method = b->method.left(2);
    return 0;
}

int KTO_CheckKontoNr(const QString &blz, const QString &kto, const QString &method)
{
    if (!g_bound)
        return -1;
    if (!allDigits(kto) || kto.size() > 10)
        return 104;
    // Without a method there is nothing to calculate with, as the library has no bank list to take
    // one from. The caller passes the one KTO_BLZGetInfo returns.
    if (method.trimmed().isEmpty())
        return 212;
    switch (accountCheck().check(blz.toStdString(), kto.toStdString(), method.trimmed().toStdString())) {
    case AccountNumberCheck::OK:
        return 0;
    case AccountNumberCheck::ERROR:
        return 211;
    case AccountNumberCheck::BANK_NOT_KNOWN:
        return 201;
    // An answer the library cannot decide shares 212 with the missing method, so it is not
    // reported as the wrong account number 211.
    case AccountNumberCheck::UNKNOWN:
        break;
    }
    return 212;
}

int KTO_CheckIBAN(const QString &ibanIn)
{
    // Good is 1 here, not 0. Blanks are not removed, so an IBAN written in groups of four fails on
    // its length.
    const QString iban = ibanIn.toUpper();
    if (iban.size() < 5 || !iban[0].isLetter() || !iban[1].isLetter() || !iban[2].isDigit() ||
        !iban[3].isDigit())
        return 301;
    const QString country = iban.left(2);
    if (ibanLength(country) != iban.size())
        return 301;
    // German accounts are bank code and account number: digits only.
    if (country == u"DE" && !allDigits(iban.mid(4)))
        return 301;
    // Country and check digits move to the end, and a valid IBAN then leaves the remainder 1. A
    // stray character makes mod97 return -1 and so ends in 301 too.
    return mod97(iban.mid(4) + iban.left(4)) == 1 ? 1 : 301;
}

int SEPA_IBANIsValid(const QString &iban, const QString &bic)
{
    if (!g_bound)
        return -1;
    if (KTO_CheckIBAN(iban) != 1)
        return 301;
    const QString b = fullBic(bic);
    if (!bicFormat(b))
        return 304;
    // The directory holds German bank codes only, so for other countries a well-formed BIC is
    // enough.
    if (!iban.startsWith(u"DE", Qt::CaseInsensitive))
        return 0;
    // Characters 5 to 12 of a German IBAN are the bank code.
    const std::optional<Bank> bank = findBank(iban.mid(4, 8));
    if (!bank)
        return 201;
    // A bank without a stored BIC accepts any well-formed one. Both sides go through fullBic, so
    // the 8 and 11 character spellings of a head office are equal.
    return bank->bic.isEmpty() || fullBic(bank->bic) == b ? 0 : 302;
}

int KTO_BICExists(const QString &bic, QString &blz)
{
    if (!g_bound)
        return -1;
    const QString b = fullBic(bic);
    if (!bicFormat(b))
        return 304;
    Connection *c = directory();
    if (!c)
        return -1;
    // Banks without a BIC of their own are reached through their head office's.
    QueryResult r;
    // A head office may be stored in either spelling, so both are searched; for a branch BIC the
    // two values are the same. A failed query and no match both give 303, and blz is then left
    // alone.
    if (!c->query(QStringLiteral("SELECT blz FROM ") + sysblz() +
                      QStringLiteral(" WHERE bic = ? OR bic = ? ORDER BY blz LIMIT 1"),
                  {Value(b), Value(b.endsWith(u"XXX") ? b.left(8) : b)}, r) ||
        r.isEmpty())
        return 303;
    blz = r.rows[0][0].toString().trimmed();
    return 0;
}

int SEPA_CalcIBAN(const QString &blz, const QString &kto, QString &bic, QString &iban)
{
    if (!g_bound)
        return -1;
    // The limit of ten digits also keeps toLongLong from overflowing, so 0 really means an account
    // made of zeros.
    if (blz.size() != 8 || !allDigits(blz) || !allDigits(kto) || kto.size() > 10 || kto.toLongLong() == 0)
        return 400;
    const std::optional<Bank> bank = findBank(blz);
    if (!bank)
        return 201;
    // Account 1 becomes 0000000001. bic and iban are set only on success, and bic may still be
    // empty if the directory has none for this bank.
    iban = germanIban(blz, kto.rightJustified(10, u'0'));
    bic = bank->bic.left(11);
    return 0;
}

int KTO_CheckCdtrId(const QString &idIn)
{
    const QString id = idIn.trimmed().toUpper();
    // Country, check digits, a business code the check leaves out, the national id.
    if (id.size() < 8 || id.size() > 35 || !id[0].isLetter() || !id[1].isLetter() || !id[2].isDigit() ||
        !id[3].isDigit())
        return 0;
    // The last step skips the business code in characters 5 to 7, so mod97 would not notice a
    // wrong character there; this loop does.
    for (QChar ch : id)
        if (!((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')))
            return 0;
    // The German national part is "0" and ten digits.
    if (id.startsWith(u"DE") && (id.size() != 18 || !allDigits(id.mid(7))))
        return 0;
    // Good is 1 and bad is 0, the opposite of most checks above. The remainder is formed as for an
    // IBAN, but from the national id followed by country and check digits.
    return mod97(id.mid(7) + id.left(4)) == 1 ? 1 : 0;
}

namespace {
const QString kFavouritesKey = QStringLiteral("Bankfavoriten");
const QString kFavouritesGroup = QStringLiteral("BVF");
} // namespace

QStringList bankFavourites()
{
    QStringList codes;
    // Splitting an empty setting yields one empty entry, which must not turn into a favourite.
    for (const QString &c : GetPDef(kFavouritesKey, kFavouritesGroup, true).split(u','))
        if (!c.trimmed().isEmpty())
            codes << c.trimmed();
    closePDef();
    return codes;
}

void storeBankFavourites(const QStringList &codes)
{
    // Replaces the whole stored list. The comma is the separator, so a code must not contain one.
    SetPDef(kFavouritesKey, kFavouritesGroup, codes.join(u','), true);
    closePDef();
}

int addBankFavourites(const QStringList &codes)
{
    QStringList list = bankFavourites();
    int added = 0;
    for (const QString &c : codes) {
        const QString code = c.trimmed();
        // The list grows while it is searched, so a code given twice in one call is added and
        // counted once.
        if (!code.isEmpty() && !list.contains(code)) {
            list << code;
            ++added;
        }
    }
    storeBankFavourites(list);
    return added;
}

int removeBankFavourites(const QStringList &codes)
{
    QStringList list = bankFavourites();
    int removed = 0;
    // Counts removed entries, not codes: one stored twice adds 2, an unknown one adds 0.
    for (const QString &c : codes)
        removed += int(list.removeAll(c.trimmed()));
    storeBankFavourites(list);
    return removed;
}

} // namespace kita
