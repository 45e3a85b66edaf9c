/*
 * Checks bank codes, account numbers, IBAN and BIC against the bank directory, works out German
 * IBANs, imports the directory and words the direct debit mandate. The checks leave their outcome
 * in nerr and cerr through setError and build on one another: createIBAN calls validateKTO, which
 * calls validateBLZ, and later steps use the cblz, cpz and ckto that earlier ones have set. When
 * the directory is outdated, a bank code it lacks can still pass, with a text in cwarn. The import
 * replaces the content of the directory table within one transaction.
 */
#include "data/xibanvalidator.h"

#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/systables.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kita {

// What an old directory that lacks a bank code says about it.
bool bankDirectoryOld()
{
    // A directory without a known date does not count as old here, whatever bankDirectoryStale
    // says.
    return bankDirectoryDate().isValid() && bankDirectoryStale();
}

QString staleBankWarning(const QString &blz)
{
    const QDate stand = bankDirectoryDate();
    // The date is named only when it is known; else the second place is filled with nothing and
    // the sentence still reads on.
    return QStringLiteral("Die Bankleitzahl %1 ist im Bankleitzahlenverzeichnis%2 nicht enthalten. Das "
                          "Verzeichnis ist älter als ein Jahr; eine neuere Datei der Bundesbank liest der "
                          "Administrator unter Administration > Bankleitzahlenverzeichnis einlesen ein.")
        .arg(blz, stand.isValid() ? QStringLiteral(" vom ") + stand.toString(QStringLiteral("dd.MM.yyyy"))
                                  : QString());
}

QString xIBANValidator::errorText(int nErr)
{
    switch (nErr) {
    case -1: {
        // A workstation that reads another system folder than its neighbours finds it empty.
        const QString where = bankDirectoryWhere();
        return QStringLiteral("Kontoprüfung nicht möglich: das Bankleitzahlenverzeichnis ist leer!") +
               (where.isEmpty() ? QString() : u' ' + where);
    }
    case 104:
        return QStringLiteral("Kontonummer-Stellenzahl ist nicht korrekt!");
    case 201:
        return QStringLiteral("BLZ wurde im Bankleitzahl-Verzeichnis nicht gefunden!");
    case 202:
        return QStringLiteral("BLZ hat falsches oder ungültiges Format!");
    case 211:
        return QStringLiteral("Die Kontonummer ist laut Prüfziffernberechnungsverfahren falsch!");
    case 212:
        return QStringLiteral(
            "Für diese Kontonummer existiert kein Prüfziffernberechnungsverfahren, d.h. die "
            "Kontonummer kann nicht geprüft werden.");
    case 301:
        return QStringLiteral("Die angegebene IBAN-Kontonummer ist ungültig!");
    case 302:
        return QStringLiteral("BIC stimmt nicht mit der aus dem Bankleitzahlverzeichnis überein!");
    case 304:
        return QStringLiteral("Die angegebene BIC hat ein ungültiges Format!");
    case 400:
        return QStringLiteral("Prüfziffer der IBAN-Kontonummer konnte nicht berechnet werden!");
    case 401:
        return QStringLiteral("IBAN-Kontonummer konnte nicht eindeutig berechnet werden!");
    case 402:
        return QStringLiteral(
            "Keine IBAN-Berechnung möglich, da diese Bankverbindung im Zahlungsverkehr keine "
            "Verwendung findet!");
    // Codes 1 and 102 are used in this class without a text here; their callers hand the text to
    // setError.
    default:
        return QStringLiteral("Fehler Nr: ") + QString::number(nErr);
    }
}

// A text passed in wins over the one for the code. cwarn is not touched, so the methods that use
// it clear it themselves.
void xIBANValidator::setError(int nErr, const QString &cErr)
{
    nerr = nErr;
    if (nErr == 0)
        cerr.clear();
    else
        cerr = cErr.isEmpty() ? errorText(nErr) : cErr;
}

QString xIBANValidator::clearStr(const QString &c)
{
    return noBlanks(c.toUpper());
}

bool xIBANValidator::validateBLZ(const QString &cBLZ)
{
    // Cleared first so that a failed check leaves nothing of the bank checked before.
    cblz.clear();
    cbankname.clear();
    cpz.clear();
    const QString blz = digitsOf(cBLZ);
    if (blz.isEmpty()) {
        setError(202, QStringLiteral("Keine Bankleitzahl angegeben!"));
    } else if (blz.size() != 8) {
        setError(102, QStringLiteral("Die Bankleitzahl muss 8-stellig sein!"));
    } else {
        const int r = KTO_BLZExists(blz);
        setError(r);
        if (r == 0) {
            cblz = blz;
            QString name, method;
            // Missing details are no error: the bank code stays accepted, with an empty name and
            // check method.
            if (KTO_BLZGetInfo(blz, name, method) == 0) {
                cbankname = name;
                cpz = method;
            }
        }
    }
    return nerr == 0;
}

bool xIBANValidator::validateKTO(const QString &cKto, const QString &cBLZ)
{
    ckto.clear();
    // Has to come first, as it sets the cblz and cpz used below. When it fails, its error stays in
    // nerr, where createIBAN looks for 201.
    if (!validateBLZ(cBLZ))
        return false;
    const QString kto = digitsOf(cKto);
    if (kto.isEmpty()) {
        setError(104, QStringLiteral("Keine Kontonummer angegeben!"));
        return false;
    }
    const int r = KTO_CheckKontoNr(cblz, kto, cpz);
    // 212 means that no check method exists for the account, so it cannot be refuted and is
    // accepted. nerr still becomes 212, so callers must go by the result and not by nerr.
    if (r == 0 || r == 212)
        ckto = kto;
    setError(r);
    return r == 0 || r == 212;
}

bool xIBANValidator::validIBANFormat(const QString &cIBAN)
{
    setError(0);
    const QString iban = noBlanks(cIBAN);
    if (iban.isEmpty()) {
        setError(1, QStringLiteral("Keine IBAN angegeben!"));
        return false;
    }
    // Here 1 is the good answer, while the other directory calls report success with 0. nerr is
    // still 0 from above, which validateIBAN relies on.
    if (KTO_CheckIBAN(iban) == 1)
        return true;
    setError(301);
    return false;
}

bool xIBANValidator::germanIBAN(const QString &cIBAN)
{
    return cIBAN.trimmed().startsWith(u"DE", Qt::CaseInsensitive);
}

bool xIBANValidator::validateIBAN(const QString &cIBAN, const QString &cBIC, bool lIgnore302)
{
    const QString iban = noBlanks(cIBAN);
    const QString bic = cBIC.trimmed();
    cwarn.clear();
    if (!validIBANFormat(iban))
        return false;
    // For a foreign IBAN or without a BIC the format check alone decides.
    if (germanIBAN(iban) && !bic.isEmpty()) {
        const int r = SEPA_IBANIsValid(iban, bic);
        // 302 says that the BIC differs from the directory's. When that may be overlooked, or for
        // this one BIC, isBICOfIBAN decides by its looser rule instead.
        if (r == 302 && (lIgnore302 || bic == u"PBNKDEFFXXX"))
            setError(isBICOfIBAN(bic, iban) ? 0 : 302);
        else if (r == 201 && bankDirectoryStale()) {
            // An old directory does not know the newer banks: the check digits decide.
            setError(0);
            // The bank code of a German IBAN stands behind "DE" and the two check digits, at
            // places 5 to 12.
            cwarn = staleBankWarning(iban.mid(4, 8)) + QStringLiteral(" Die IBAN wurde nach ihrer Prüfziffer "
                                                                      "übernommen.");
        } else
            setError(r);
    }
    return nerr == 0;
}

bool xIBANValidator::validBICFormat(const QString &cBIC)
{
    const QString b = clearStr(cBIC);
    // The length is settled before the places are read by index: 8 characters, or 11 with a branch
    // code.
    if (b.size() != 8 && b.size() != 11)
        return false;
    // Own tests for A to Z and 0 to 9, since the general letter test of QChar would let umlauts
    // through.
    const auto letter = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    const auto alnum = [&](QChar c) { return letter(c) || (c >= u'0' && c <= u'9'); };
    for (int i = 0; i < 6; ++i)
        if (!letter(b[i]))
            return false;
    // The seventh place may be neither 0 nor 1, and the eighth not the letter O: ABCDDE1F and
    // ABCDDEFO are both refused.
    if (!alnum(b[6]) || b[6] == u'0' || b[6] == u'1')
        return false;
    if (!alnum(b[7]) || b[7] == u'O')
        return false;
    for (int i = 8; i < b.size(); ++i)
        if (!alnum(b[i]))
            return false;
    return true;
}

bool xIBANValidator::validateBIC(const QString &cBIC)
{
    cbic.clear();
    cblz.clear();
    cbankname.clear();
    setError(0);
    const QString bic = clearStr(cBIC);
    if (!validBICFormat(bic)) {
        setError(304);
        return false;
    }
    // Kept from here on, even when the directory does not know the BIC and an error follows.
    cbic = bic;
    QString blz;
    const int r = KTO_BICExists(bic, blz);
    if (r == 0) {
        const QString code = blz.left(8);
        // Called for the bank name and the check method only. Its error and its clearing of cblz
        // are overwritten by the next two lines, so a BIC that was found stays valid even if its
        // bank code fails the check.
        validateBLZ(code);
        cblz = code;
        setError(0);
    } else {
        setError(r);
    }
    return nerr == 0;
}

bool xIBANValidator::isBIC(const QString &cBIC)
{
    QString blz;
    return validBICFormat(cBIC) && KTO_BICExists(cBIC, blz) == 0;
}

bool xIBANValidator::isBICOfIBAN(const QString &cBIC, const QString &cIBAN)
{
    const QString bic = clearStr(cBIC);
    QString blz;
    if (!validBICFormat(bic) || KTO_BICExists(bic, blz) != 0)
        return false;
    // A BIC ending in XXX passes without a comparison of bank codes; any other must belong to the
    // bank code in the IBAN. The IBAN has to come without blanks, or places 5 to 12 would be
    // shifted.
    return bic.endsWith(u"XXX") || blz.left(8) == cIBAN.mid(4, 8);
}

QString xIBANValidator::getBLZOfBIC(const QString &cBIC)
{
    QString blz;
    // On failure the bank fields keep what an earlier call left there, and nerr is not changed in
    // either case.
    if (!validBICFormat(cBIC) || KTO_BICExists(clearStr(cBIC), blz) != 0)
        return QString();
    cblz = blz.left(8);
    QString name, method;
    if (KTO_BLZGetInfo(cblz, name, method) == 0) {
        cbankname = name;
        cpz = method;
    }
    return cblz;
}

bool xIBANValidator::createIBAN(const QString &cBLZ, const QString &cKto)
{
    ciban.clear();
    cbic.clear();
    cwarn.clear();
    if (!validateKTO(cKto, cBLZ)) {
        // An old directory does not know the newer banks: their IBAN follows the German
        // rule (bank code and account behind the check digits), with a warning.
        const QString blz = digitsOf(cBLZ), kto = digitsOf(cKto);
        // Only an unknown bank code (201) opens this way; a wrong account number (211), for
        // instance, remains a refusal. The lengths are tested here because ckto and cblz are not
        // filled after a failure.
        if (nerr != 201 || blz.size() != 8 || kto.isEmpty() || kto.size() > 10 || !bankDirectoryOld())
            return false;
        // The leading :: picks the free function; without it the member of the same name would be
        // called. cbic stays empty on this way, so getBICOfIBAN finds no BIC for such a bank.
        ciban = noBlanks(::kita::createIBAN(blz, kto));
        if (ciban.isEmpty())
            return false;
        setError(0);
        cwarn = staleBankWarning(blz);
        return true;
    }
    QString bic, iban;
    const int r = SEPA_CalcIBAN(cblz, ckto, bic, iban);
    // 401 marks a result that is not unique. It is handed over all the same and the call succeeds,
    // but nerr keeps 401 for the caller to see.
    if (r == 0 || r == 401) {
        cbic = bic.left(11);
        // A German IBAN has 22 characters, a BIC at most 11.
        ciban = iban.left(22);
    }
    setError(r);
    return r == 0 || r == 401;
}

QString xIBANValidator::getBICOfIBAN(const QString &cIBAN)
{
    cbic.clear();
    cbankname.clear();
    if (!germanIBAN(cIBAN))
        return QString();
    // The IBAN is built anew from its bank code (places 5 to 12) and account (places 13 to 22). If
    // another one comes out, the BIC found belongs to that one and is dropped. The comparison is
    // exact, so the IBAN must be given without blanks.
    if (createIBAN(cIBAN.mid(4, 8), cIBAN.mid(12, 10)) && ciban != cIBAN)
        cbic.clear();
    return cbic;
}

bool xIBANValidator::validateBICExt(const QString &cBIC, const QString &cIBAN)
{
    if (!validBICFormat(cBIC))
        return false;
    const QString iban = noBlanks(cIBAN);
    // A valid German IBAN is checked together with the BIC, 302 being left to the looser rule. In
    // the other cases the BIC only has to be in the directory; nerr may then still hold 301 from
    // the format check, so the result counts.
    if (validIBANFormat(iban) && germanIBAN(iban))
        return validateIBAN(iban, cBIC, true);
    return isBIC(cBIC);
}

QString createIBAN(const QString &cBLZ, const QString &cKto)
{
    // Leading zeros are filled in, as the places in the IBAN are fixed: account 532013000 becomes
    // 0532013000.
    const QString blz = digitsOf(cBLZ).rightJustified(8, u'0');
    const QString kto = digitsOf(cKto).rightJustified(10, u'0');
    // Padding does not shorten, so numbers that are too long are caught here. Empty input has
    // become all zeros and is refused as 0.
    if (blz.toLongLong() == 0 || kto.toLongLong() == 0 || blz.size() > 8 || kto.size() > 10)
        return QString();
    // 24 digits: bank code, account and DE00 as 131400, remainder in three pieces.
    const QString n = blz + kto + QStringLiteral("131400");
    // The 24 digits do not fit into 64 bits, so each remainder is carried in front of the next
    // seven digits. Bank code 37040044 with account 0532013000 leaves 41, then 21, then 9, and 98
    // - 9 gives the check digits 89.
    qint64 r = n.left(10).toLongLong() % 97;
    r = (r * 10000000 + n.mid(10, 7).toLongLong()) % 97;
    r = (r * 10000000 + n.mid(17, 7).toLongLong()) % 97;
    // The remainder lies in 0 to 96, so the check number lies in 2 to 98 and may need a leading
    // zero.
    return formatIBAN(QStringLiteral("DE") + QStringLiteral("%1").arg(98 - r, 2, 10, QChar(u'0')) + blz +
                      kto);
}

namespace {

// name takes the short name of the record and bez the longer description, as in the columns of the
// table.
struct BlzRecord
{
    QString blz, name, bez, plz, ort, bic, pz;
};

// The newest bank-code file of the Bundesbank in the system folder, else the one that
// comes with ktoblzcheck.
QString defaultBlzFile()
{
    const QDir dir(appContext().folder(u's'));
    // The time of last change decides which file is newest, not its name; the sort puts the latest
    // first.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("blz*.txt")}, QDir::Files, QDir::Time | QDir::IgnoreCase);
    return files.isEmpty() ? installedBlzFile() : files.first().absoluteFilePath();
}

// Records of 168 characters: code 1-8, main-entry flag 9, description 10-67,
// postcode 68-72, town 73-107, short name 108-134, BIC 140-150, check method
// 151-152. A record too short to hold the check method ends the file.
QList<BlzRecord> readBlzFile(QFile &f)
{
    QList<BlzRecord> out;
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        // Line ends are removed before the length test so that they do not count as part of the
        // record.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // Latin-1 makes one character of each byte, so the fixed places also hold behind an
        // umlaut.
        const QString rec = QString::fromLatin1(line);
        if (rec.size() < 152)
            break;
        // Index 8 is place 9, the main-entry flag; other entries of a bank are passed over.
        if (rec[8] != u'1')
            continue;
        BlzRecord r;
        r.blz = rec.left(8).trimmed();
        r.bez = rec.mid(9, 58).trimmed();
        r.plz = rec.mid(67, 5).trimmed();
        r.ort = rec.mid(72, 35).trimmed();
        r.name = rec.mid(107, 27).trimmed();
        r.bic = rec.mid(139, 11).trimmed();
        r.pz = rec.mid(150, 2).trimmed();
        // Trimming shortens a code with blanks at its ends, so the length test fails for it; the
        // loop then refuses anything but the digits 0 to 9.
        bool digits = r.blz.size() == 8;
        for (QChar ch : r.blz)
            digits = digits && ch >= u'0' && ch <= u'9';
        if (!digits || r.name.isEmpty())
            continue;
        out << r;
    }
    return out;
}

} // namespace

bool ImportBLZDaten(const QString &fileIn)
{
    const QString none = QStringLiteral("Keine Bankdaten importiert!");
    Session *s = currentSession();
    const QString path = fileIn.trimmed().isEmpty() ? defaultBlzFile() : fileIn.trimmed();
    QFile f(path);
    if (!s || !s->isOpen() || path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return MsgInfo(none);
    // The whole file is read before the transaction starts, so the write lock is not held while
    // reading.
    const QList<BlzRecord> recs = readBlzFile(f);
    Connection &c = s->connection();
    const QString table = QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysblz");
    // Other workstations only read the table; the write lock keeps the import whole.
    Transaction t(c, Connection::TransactionMode::Immediate);
    // A file without a single usable record ends here, before the DELETE, and the present
    // directory stays.
    if (!t.isActive() || recs.isEmpty())
        return MsgInfo(none);
    // The directory belongs to the system folder in either mode; on an SQL server
    // installation no update makes it there, so the first import does.
    registerSystemTables();
    const TableDef *def = Catalogue::instance().table(QStringLiteral("sysblz"));
    if (!def || !Catalogue::createTable(c, *def, QString::fromLatin1(Session::kSystemSchema)))
        return MsgInfo(none);
    // Emptying and filling share the transaction, so an emptied or half-filled directory is not
    // committed; a failing step returns before the commit.
    if (!c.exec(QStringLiteral("DELETE FROM ") + table))
        return MsgErr(c.lastError());
    std::unique_ptr<Statement> ins = c.prepare(QStringLiteral("INSERT INTO ") + table +
                                               QStringLiteral(" (blz, name, bez, plz, ort, bic, pz) "
                                                              "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    if (!ins || !ins->isValid())
        return MsgErr(c.lastError());
    for (const BlzRecord &r : recs) {
        // One prepared statement serves all records and has to be reset before the next values are
        // bound.
        ins->reset(true);
        // The values must stand in the order of the column list above: the short name comes before
        // the description.
        if (!ins->bindAll({r.blz, r.name, r.bez, r.plz, r.ort, r.bic, r.pz}) || !ins->exec())
            return MsgErr(c.lastError());
    }
    if (!t.commit())
        return MsgErr(c.lastError());
    // Set after the commit, so a failed import leaves the former date in place.
    setBankDirectoryDate(blzFileDate(path));
    MsgInfo(QString::number(recs.size()) + QStringLiteral(" Banken importiert!"));
    return true;
}

QString getSEPAMandatsText(const QString &cArt)
{
    QueryResult r;
    Session *s = currentSession();
    if (s && s->isOpen())
        s->connection().query(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(Session::kSystemSchema) +
                                  QStringLiteral(".sysman WHERE mannr = ?"),
                              {Value(appContext().clientNumber())}, r);
    const auto field = [&r](const char *name) {
        return r.value(0, QString::fromLatin1(name)).toString().trimmed();
    };
    // The presence of the column trgeschl decides for all fields at once whether the tr columns or
    // the plain ones are read. An empty tr field is not replaced by its plain counterpart.
    const bool op = r.columnIndex(QStringLiteral("trgeschl")) >= 0;
    const QString g = field(op ? "trgeschl" : "geschl").toLower();
    // Parts without a visible character are dropped before joining, so a missing second name
    // leaves no blank before the comma.
    const QString name = QStringList{field(op ? "trname" : "name"), field(op ? "trname2" : "name2")}
                             .filter(QRegularExpression(QStringLiteral("\\S")))
                             .join(u' ');
    const QString strasse = field(op ? "trstrasse" : "strasse");
    QString ort = field(op ? "trplz" : "plz");
    const QString town = field(op ? "trort" : "ort");
    // The blank is set only between two parts that are both filled.
    ort = ort.isEmpty() ? town : (town.isEmpty() ? ort : ort + u' ' + town);
    const QString block = name + QStringLiteral(", ") + strasse + QStringLiteral(", ") + ort;
    // The gender letter chooses the article here and the preposition below: m gives "den" and
    // "vom", s "das" and "vom". Anything else, an empty field included, is worded as feminine with
    // "die" and "von der".
    const QString article = g == u"m"   ? QStringLiteral("den")
                            : g == u"s" ? QStringLiteral("das")
                                        : QStringLiteral("die");
    const QString prep = g == u"m" || g == u"s" ? QStringLiteral("vom") : QStringLiteral("von der");
    // "1" stands for the mandate for a single payment; any other value gets the wording for
    // repeated payments.
    if (cArt.trimmed() == u"1")
        return QStringLiteral("Ich ermächtige ") + article + u' ' + block +
               QStringLiteral(
                   ", einmalig eine Zahlung von meinem Konto mittels Lastschrift einzuziehen. Zugleich "
                   "weise ich mein Kreditinstitut an, die ") +
               prep + u' ' + block + QStringLiteral(" auf mein Konto gezogene Lastschrift einzulösen.");
    return QStringLiteral("Ich ermächtige ") + article + u' ' + block +
           QStringLiteral(
               ", Zahlungen von meinem Konto mittels Lastschrift einzuziehen. Zugleich weise ich mein "
               "Kreditinstitut an, die ") +
           prep + u' ' + block + QStringLiteral(" auf mein Konto gezogenen Lastschriften einzulösen.");
}

} // namespace kita
