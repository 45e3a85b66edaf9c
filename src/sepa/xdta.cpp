/*
 * Turns a client's open payments into a DTAUS file: fixed-width Latin-1 records, one A record in
 * front, a C record per payment and an E record with the totals. xlastschrift puts payments with
 * status 0 into the table; xdta fetches the due ones into curZahlungen, and createdtadisk marks
 * them and writes run and file under one transaction. So getfaelligezahlungen has to be called
 * before dodta, as an empty list yields no file. The run number in ndtanr then ties printing and
 * sending to that run; it is 0 after a declined overwrite or a failed write.
 */
#include "sepa/xdta.h"

#include "data/bofactory.h"
#include "data/catalogue.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "reports/xsreport.h"
#include "sepa/sepadb_p.h"
#include "sepa/sepasettings.h"
#include "sepa/smandat.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace kita {

namespace {

// Line break inside the text of a message box.
const QString kNewline = QStringLiteral("\r");

// A text field: the DTAUS character set, blanks on the right, cut to its width.
QByteArray txt(const QString &s, int w)
{
    // Conversion comes before padding and cutting, so the width holds for the converted text;
    // Latin-1 then gives exactly one byte per character.
    return fsDTA(s).leftJustified(w, u' ', true).toLatin1();
}

// A number field: the digits of the value, zeros on the left; a longer value keeps its
// last digits.
QByteArray num(const QString &s, int w)
{
    // Blanks, letters and signs drop out. "370 400 44" at width 8 becomes 37040044, "1234567" at
    // width 5 becomes 34567, and an empty text becomes all zeros.
    QString d;
    for (const QChar c : s)
        if (c.isDigit())
            d += c;
    if (d.size() > w)
        d = d.right(w);
    return d.rightJustified(w, u'0').toLatin1();
}

// Goes through the text form, so the same rules hold: 7700 at width 11 gives 00000007700, and a
// minus sign is lost.
QByteArray num(qint64 n, int w)
{
    return num(QString::number(n), w);
}

QByteArray blanks(int w)
{
    return QByteArray(w, ' ');
}

// The number behind a bank code or account number for the check sums of the E record. Blanks
// between digits don't matter, and a text without digits counts as 0.
qint64 digitsValue(const QString &s)
{
    QString d;
    for (const QChar c : s)
        if (c.isDigit())
            d += c;
    return d.toLongLong();
}

// The business objects of ZAHLUNG and DTA: the catalogue's, keys from the client's counter.
std::unique_ptr<xbo> bo(const char *dataId)
{
    // The result may be null, so the callers test it before use.
    auto b = BoFactory::catalogueBo(QString::fromLatin1(dataId));
    if (b) {
        b->cautokeymode = QStringLiteral("Md");
        b->lappendonsave = true;
        b->lrecallzerosets = true;
    }
    return b;
}

} // namespace

// ---- xlastschrift ----

QString xlastschrift::preparevwz(const QString &cText) const
{
    // The replacement runs first, so the cut applies to the final text; 27 is also the width of
    // the purpose field in the C record.
    return replaced(cText).left(27);
}

// Stores one payment in the table, open and not yet part of a file. Blank bank code, account or
// name, or a zero amount, returns false before anything is written.
bool xlastschrift::addlastschrift(const QString &cBLZ, const QString &cKontoNr, const QString &cBankName,
                                  const QString &cAuftraggeber, const Money &nBetrag, const QString &cVwz1,
                                  const QString &cVwz2)
{
    // Rounded before the zero test, so an amount such as 0.004 is refused instead of being stored
    // as 0.00.
    const Money amount = nBetrag.rounded(2);
    if (cBLZ.trimmed().isEmpty() || cKontoNr.trimmed().isEmpty() || cAuftraggeber.trimmed().isEmpty() ||
        amount.isZero())
        return false;
    auto z = bo("za");
    if (!z || !z->new_())
        return false;
    // The sign decides the direction, and the amount is stored positive: 25.00 becomes a debit
    // "L2", -25.00 a transfer "U1" over 25.00.
    const bool negative = amount.units() < 0;
    Record &d = z->ds;
    d.set(QStringLiteral("betrag"), negative ? Money::fromUnits(-amount.units()) : amount);
    d.set(QStringLiteral("bankname"), cBankName);
    d.set(QStringLiteral("blz"), cBLZ);
    d.set(QStringLiteral("kontonr"), cKontoNr);
    d.set(QStringLiteral("name"), cAuftraggeber.trimmed());
    // An empty purpose falls back to the object's own line, each of the two lines separately.
    d.set(QStringLiteral("verwzw1"), preparevwz(cVwz1.isEmpty() ? cverwzw1 : cVwz1));
    d.set(QStringLiteral("verwzw2"), preparevwz(cVwz2.isEmpty() ? cverwzw2 : cVwz2));
    d.set(QStringLiteral("dmeuro"), QStringLiteral("1"));
    d.set(QStringLiteral("faellig"), dfaellig);
    d.set(QStringLiteral("banknr"), nbanknr);
    d.set(QStringLiteral("laufid"), claufid);
    d.set(QStringLiteral("zahlart"), negative ? QStringLiteral("U1") : QStringLiteral("L2"));
    d.set(QStringLiteral("status"), 0);
    if (!z->write())
        return false;
    // Counted after the successful write, so the two counters match the rows stored, credits apart
    // from debits.
    negative ? ++ngscount : ++nlscount;
    return true;
}

// Removes the payments of an earlier run with the same id so that they can be entered anew; the
// deletion is handed over as a function to the confirmation step.
bool xlastschrift::resetlslauf(const QString &cLaufId)
{
    return detail::confirmRunRepeat(QStringLiteral("za"), cLaufId, [&] {
        auto z = bo("za");
        if (!z)
            return false;
        // The run id comes first because its placeholder is the first one in the condition; the
        // client filter is built with the same parameters before the delete uses them.
        Params p{cLaufId};
        const QString own = detail::sepaClientFilter(z->cprimarytable, p);
        // Status 0 limits the deletion to open payments. Rows that createdtadisk has put into a
        // file carry status 1 and stay.
        return z->sqldelete(QStringLiteral("laufid = ? AND status = 0") + own, p);
    });
}

// ---- xdta ----

xdta::xdta()
{
    // Must be set before getdtapath() is called below, which branches on it. A Z anywhere in the
    // option counts, in either case, so "lz" means central as well.
    lzentral = opt::dtamode.value().toString().toUpper().contains(u'Z');
    dfaellig = dausfuehrung = appContext().today();
    cdtapath = getdtapath();
}

QString xdta::getdtapath()
{
    const AppContext &ctx = appContext();
    // In central mode the file only waits in the temporary folder until senddtafile copies it, so
    // the user's stored path plays no part.
    if (lzentral)
        return ctx.path(Folder::Tmp).isEmpty() ? QDir::tempPath() : ctx.path(Folder::Tmp);
    const QString def = ctx.serverMode() ? ctx.path(Folder::Group) : defaultDiskFolder();
    const QString stored = sepaText(sepaSettingDefs().dtapfad);
    // The stored path wins; without one it's the group folder in server mode, otherwise the
    // default disk folder.
    return stored.isEmpty() ? def.trimmed() : stored;
}

// Reads ndtanr, so the name is final only after the run has been written and has its number.
QString xdta::getdtafilename()
{
    if (lzentral) {
        // The savings banks' centre takes DTV files, the others IZV.
        QString group = detail::bankGroup(cbankblz.size() >= 4 ? cbankblz.at(3) : QChar());
        if (group.isEmpty())
            group = QStringLiteral("UNBEKANNT");
        else
            group += group == QStringLiteral("FI") ? QStringLiteral(".DTV") : QStringLiteral(".IZV");
        // With client 5, bank code 37040044 and run 12 the name ends in
        // ".DIDI.0005-37040044-12.TXT".
        return group + QStringLiteral(".DIDI.") +
               QStringLiteral("%1").arg(currentDataEnv().clientNumber, 4, 10, QLatin1Char('0')) + u'-' +
               cbankblz + u'-' + QString::number(ndtanr) + QStringLiteral(".TXT");
    }
    // The workstation's name before the system's.
    const SettingDef &file = sepaSettingDefs().dtadateiname;
    QString name = sepaText(file, {SettingStore::System});
    if (name.isEmpty())
        name = file.def.toString();
    const QDateTime now = appContext().now();
    // One field holds two parameters separated by a semicolon; value() gives an empty string for
    // one that's missing, so its placeholder simply disappears.
    const QStringList par = sepaclientfield(QStringLiteral("extmanpar")).toString().split(u';');
    name.replace(QStringLiteral("DTANR"), QString::number(ndtanr));
    name.replace(QStringLiteral("EXTMANID"),
                 sepaclientfield(QStringLiteral("extmanid")).toString().trimmed());
    name.replace(QStringLiteral("EXTMANPAR1"), par.value(0).trimmed());
    name.replace(QStringLiteral("EXTMANPAR2"), par.value(1).trimmed());
    name.replace(QStringLiteral("JJJJMMTT"), now.toString(QStringLiteral("yyyyMMdd")));
    name.replace(QStringLiteral("TTMMJJJJ"), now.toString(QStringLiteral("ddMMyyyy")));
    // Has to come before HHMM: the shorter pattern would match the first four letters and leave
    // "SS" in the name. At 14:05:09 this one gives 140509.
    name.replace(QStringLiteral("HHMMSS"), now.toString(QStringLiteral("HHmmss")));
    name.replace(QStringLiteral("HHMM"), now.toString(QStringLiteral("HHmm")));
    // Only the file's own name: no folder may come in through the template.
    return QFileInfo(name).fileName();
}

// Loads the due payments of one bank and one kind. List and totals are cleared first, so a failed
// query doesn't leave the previous selection behind. Finding nothing is still a success; the
// caller sees it from nfaellig being 0.
bool xdta::getfaelligezahlungen(const QString &cLaufId)
{
    curZahlungen.clear();
    nfaellig = 0;
    ngesamtbetrag = Money();
    QueryResult r;
    // Just the first letter of the kind is compared, so L1 and L2 both belong to "L".
    if (!detail::dueRows(
            QStringLiteral("za"),
            QStringLiteral("zahlnr, faellig, name, blz, kontonr, verwzw1, verwzw2, betrag, zahlart"),
            QStringLiteral("substr(zahlart, 1, 1)"), QStringLiteral("zahlnr"), nbanknr, dfaellig, czahlart,
            cLaufId, r))
        return false;
    for (int i = 0; i < r.size(); ++i) {
        Zahlung z;
        z.zahlnr = r.value(i, QStringLiteral("zahlnr")).toInt();
        z.faellig = r.value(i, QStringLiteral("faellig")).toDate();
        z.name = r.value(i, QStringLiteral("name")).toString();
        z.blz = r.value(i, QStringLiteral("blz")).toString();
        z.kontonr = r.value(i, QStringLiteral("kontonr")).toString();
        z.verwzw1 = r.value(i, QStringLiteral("verwzw1")).toString();
        z.verwzw2 = r.value(i, QStringLiteral("verwzw2")).toString();
        // Trimmed because recordC compares the full kind, and a padded "U1 " would fall through to
        // the debit key.
        z.zahlart = r.value(i, QStringLiteral("zahlart")).toString().trimmed();
        z.betrag = r.value(i, QStringLiteral("betrag")).toMoney();
        curZahlungen << z;
        ngesamtbetrag = Money::fromUnits(ngesamtbetrag.units() + z.betrag.units());
    }
    nfaellig = int(curZahlungen.size());
    return true;
}

// The leading record, 128 bytes long as its first four digits say. The pieces are joined without
// separators, so each must keep its width or everything behind it shifts.
QByteArray xdta::recordA() const
{
    QByteArray a = czahlart == u"L" ? QByteArray("0128ALK") : QByteArray("0128AGK");
    a += num(cbankblz, 8);
    a += num(0, 8);
    // The sender id takes 10 of the 27 characters of the name field and leaves 17 for the name, so
    // both branches have the same length.
    if (lzentral)
        a += csenderid.leftJustified(10, u' ', true).toLatin1() + txt(cauftraggeber, 17);
    else
        a += txt(cauftraggeber, 27);
    a += appContext().today().toString(QStringLiteral("ddMMyy")).toLatin1();
    a += blanks(4);
    a += num(cbankkontonr, 10);
    a += num(0, 10);
    a += blanks(15);
    // A missing execution date is filled with 8 blanks to hold the columns after it.
    a += dausfuehrung.isValid() ? dausfuehrung.toString(QStringLiteral("ddMMyyyy")).toLatin1() : blanks(8);
    a += blanks(24);
    a += cdmeuro.left(1).leftJustified(1, u' ').toLatin1();
    return a;
}

// One payment in 256 bytes, two blocks of 128. The stated length counts the used part: 187 without
// a second purpose line, 216 with it, as the extension adds 29 bytes.
QByteArray xdta::recordC(const Zahlung &z) const
{
    const bool two = !z.verwzw2.trimmed().isEmpty();
    QByteArray c = two ? QByteArray("0216C") : QByteArray("0187C");
    c += num(0, 8);
    c += num(z.blz, 8);
    c += num(z.kontonr, 10);
    c += num(0, 13);
    // Transfers, L1 debits and the remaining debits each have their own key; addlastschrift
    // produces just "U1" and "L2".
    c += z.zahlart == u"U1"   ? QByteArray("51000")
         : z.zahlart == u"L1" ? QByteArray("04000")
                              : QByteArray("05000");
    c += blanks(1);
    c += num(0, 11);
    c += num(cbankblz, 8);
    c += num(cbankkontonr, 10);
    // In whole cents without a separator: 77.00 is written as 00000007700.
    c += num(z.betrag.cents(), 11);
    c += blanks(3);
    c += txt(z.name, 27);
    c += blanks(8);
    c += txt(cauftraggeber, 27);
    c += txt(z.verwzw1, 27);
    c += cdmeuro.left(1).leftJustified(1, u' ').toLatin1();
    c += blanks(2);
    // Up to here the record has 185 bytes. The extension takes 4 + 27 + 40, the plain form 2 + 69,
    // so both fill up to 256.
    if (two)
        c += QByteArray("0102") + txt(z.verwzw2, 27) + blanks(40);
    else
        c += QByteArray("00") + blanks(69);
    return c;
}

// The closing record of 128 bytes. It reads the totals that createdtadisk adds up, so it may be
// built only after the last C record.
QByteArray xdta::recordE() const
{
    QByteArray e("0128E");
    e += blanks(5);
    e += num(ndtaanzahl, 7);
    e += num(0, 13);
    e += num(nktosumme, 17);
    e += num(nblzsumme, 17);
    e += num(ndtabetrag.cents(), 13);
    e += blanks(51);
    return e;
}

// Creates the run, marks its payments and writes the file. Input is checked before the transaction
// opens, so a refusal there changes no payment or run.
bool xdta::createdtadisk()
{
    // Starts from zero, so a second run on the same object doesn't carry the sums of the first
    // into its E record.
    ndtaanzahl = 0;
    ndtabetrag = Money();
    nblzsumme = nktosumme = 0;
    if (cauftraggeber.trimmed().isEmpty()) {
        MsgErr(QStringLiteral("Name des Mandanten für Zahlungsverkehr ist nicht angegeben!"));
        return false;
    }
    if (cbankblz.trimmed().isEmpty() || cbankname.trimmed().isEmpty() || cbankkontonr.trimmed().isEmpty()) {
        MsgErr(QStringLiteral("Die Angaben zur gewählten Hausbank sind unvollständig!"));
        return false;
    }
    cdtapath = cdtapath.trimmed();
    if (cdtapath.isEmpty() || !QFileInfo(cdtapath).isDir()) {
        MsgErr(QStringLiteral("Das Ausgabeverzeichnis für die DTA-Datei ist nicht verfügbar!"));
        return false;
    }
    // Remembered as the default for next time, but not in central mode, where the path is the
    // temporary folder.
    if (!lzentral)
        storeSepa(sepaSettingDefs().dtapfad, Value(cdtapath));
    Connection *c = detail::sepaConnection(QStringLiteral("dta"));
    auto run = bo("dt");
    auto row = bo("za");
    if (!c || !run || !row)
        return false;
    // The file run, the marks of its rows and the file belong together.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!run->new_()) {
        MsgErr(QStringLiteral("Fehler: DTA-Eintrag kann nicht angelegt werden!"));
        return false;
    }
    // A reference into the run object: the totals set after the loop go into this same record and
    // are saved by its second write.
    Record &d = run->ds;
    d.set(QStringLiteral("datum"), appContext().today());
    d.set(QStringLiteral("ausfdatum"), dausfuehrung);
    d.set(QStringLiteral("dmeuro"), cdmeuro);
    d.set(QStringLiteral("banknr"), nbanknr);
    d.set(QStringLiteral("bank"), cbankname.left(27));
    d.set(QStringLiteral("kontonr"), cbankkontonr);
    d.set(QStringLiteral("blz"), cbankblz);
    d.set(QStringLiteral("name"), cauftraggeber.left(27));
    d.set(QStringLiteral("zahlart"), czahlart);
    d.set(QStringLiteral("zahlungen"), 0);
    d.set(QStringLiteral("gesbetrag"), Money());
    // Written early with zero totals because the key is needed now, for the file name and for the
    // payments' dtanr.
    if (!run->write()) {
        MsgErr(QStringLiteral("Fehler: DTA-Eintrag kann nicht angelegt werden!"));
        return false;
    }
    ndtanr = run->vkey.toInt();
    cdtadatei = getdtafilename();
    const QString path = QDir(cdtapath).filePath(cdtadatei);
    // Asked before any payment is marked. On "no" the run number is reset and the transaction is
    // left without a commit.
    if (QFileInfo::exists(path) && !MsgNoYes(QStringLiteral("DTA-Datei ist bereits vorhanden.") + kNewline +
                                             QStringLiteral("Möchten Sie die Datei überschreiben?"))) {
        ndtanr = 0;
        return false;
    }
    QByteArray bytes = recordA();
    for (const Zahlung &z : std::as_const(curZahlungen)) {
        // A payment that can't be read or saved is passed over and enters neither the file nor the
        // totals.
        if (!row->read(z.zahlnr))
            continue;
        row->ds.set(QStringLiteral("dtanr"), ndtanr);
        row->ds.set(QStringLiteral("ausfdatum"), appContext().today());
        // Takes the payment out of the open ones, so resetlslauf no longer deletes it.
        row->ds.set(QStringLiteral("status"), 1);
        if (!row->write())
            continue;
        // Follows the successful write, so C records, marked rows and totals cover the same
        // payments.
        bytes += recordC(z);
        // Check sums over plain numbers: two payments to bank code 12030000 add up to 24060000.
        nblzsumme += digitsValue(z.blz);
        nktosumme += digitsValue(z.kontonr);
        ndtabetrag = Money::fromCents(ndtabetrag.cents() + z.betrag.cents());
        ++ndtaanzahl;
    }
    bytes += recordE();
    d.set(QStringLiteral("zahlungen"), ndtaanzahl);
    d.set(QStringLiteral("gesbetrag"), ndtabetrag);
    d.set(QStringLiteral("geskonto"), QString::number(nktosumme));
    d.set(QStringLiteral("gesblz"), QString::number(nblzsumme));
    d.set(QStringLiteral("volume"), lzentral ? QStringLiteral("zentral") : QStringLiteral("lokal"));
    QFile f(path);
    // Without a single payment the run isn't saved again and the file isn't opened.
    bool ok = ndtaanzahl > 0 && run->write();
    // The file is complete and flushed before the commit, so a full disk, for example, stops the
    // run before the payments are committed as paid out.
    if (ok && !(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
                f.flush())) {
        MsgErr(QStringLiteral("Fehler: DTA-Datei kann nicht erzeugt werden!"));
        ok = false;
    }
    f.close();
    // A failed commit counts like a failed write: the file is removed, so none remains for
    // payments that weren't marked. Number and count go back to 0, which makes the print methods
    // return at once.
    if (!ok || !t.commit()) {
        if (f.exists())
            f.remove();
        ndtanr = 0;
        ndtaanzahl = 0;
        return false;
    }
    return true;
}

// The result depends on the file alone. By the time of printing run and marks are committed, so a
// failed print doesn't turn it into false.
bool xdta::dodta()
{
    if (!createdtadisk())
        return false;
    if (lprintbegleitzettel)
        printbegleitzettel();
    if (lprintprotokoll)
        printprotokoll();
    return true;
}

// Splits a text in which label and amount alternate line by line: "Essen#45,00#Hort#120,00" has
// four parts and gives two pairs. It stops at six, the number of column pairs in the protocol, and
// a last label with no amount line after it is dropped.
QList<QPair<QString, Money>> xdta::splitpositions(const QString &splitt)
{
    QList<QPair<QString, Money>> out;
    // The two-character line end is replaced first; otherwise it would turn into two separators
    // and shift labels against amounts.
    const QStringList parts = QString(splitt)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("#"))
                                  .replace(u'\r', u'#')
                                  .replace(u'\n', u'#')
                                  .split(u'#');
    for (int i = 0; i + 1 < parts.size() && out.size() < 6; i += 2) {
        const QString text = parts.at(i).trimmed();
        const std::optional<Money> amount = Money::parse(parts.at(i + 1));
        // A pair is skipped only when both halves are missing. A label with an unreadable amount
        // stays, with amount zero.
        if (text.isEmpty() && !amount)
            continue;
        out << qMakePair(text, amount.value_or(Money()));
    }
    return out;
}

// Prints from the stored run, not from the members, and therefore needs the ndtanr of a successful
// createdtadisk.
bool xdta::printbegleitzettel()
{
    Connection *c = detail::sepaConnection();
    QueryResult r;
    if (!c || ndtanr <= 0 ||
        !detail::sepaRows(QStringLiteral("dt"), QStringLiteral("*"), QStringLiteral("dtanr = ?"), {ndtanr},
                          QStringLiteral("dtanr"), r) ||
        r.isEmpty())
        return false;
    const QString name = QStringLiteral("curdtabegl");
    if (!cursor::createFrom(*c, name, r))
        return false;
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("DTA-Datei erstellen"), QStringLiteral("Begleitzettel wird gedruckt..."));
    bool ok;
    {
        detail::LayoutValues values;
        values.set(QStringLiteral("gcdtadatei"), cdtadatei);
        values.set(QStringLiteral("gcdtaart"), czahlart == u"U" ? QStringLiteral("Sammel-Überweisungen")
                                                                : QStringLiteral("Sammel-Lastschriften"));
        xsreport rep;
        ok = rep.report(QStringLiteral("dtabeglzettel"), name, lpreview);
    }
    p.statusClose();
    // Reached whether or not the report succeeded, so the temporary cursor doesn't stay behind.
    cursor::drop(*c, name);
    return ok;
}

// Lists the payments of the stored run by name, with the run's bank data repeated in each row. A
// run without payments prints nothing and returns false.
bool xdta::printprotokoll()
{
    Connection *c = detail::sepaConnection();
    QueryResult run, rows;
    if (!c || ndtanr <= 0 ||
        !detail::sepaRows(QStringLiteral("dt"), QStringLiteral("*"), QStringLiteral("dtanr = ?"), {ndtanr},
                          QStringLiteral("dtanr"), run) ||
        run.isEmpty() ||
        !detail::sepaRows(QStringLiteral("za"),
                          QStringLiteral("dtanr, name, blz, kontonr, verwzw1, verwzw2, betrag, splitt"),
                          QStringLiteral("dtanr = ?"), {ndtanr}, QStringLiteral("name, zahlnr"), rows) ||
        rows.isEmpty())
        return false;
    // The split columns and the run's house bank beside each row.
    const QString name = QStringLiteral("curdtaprot");
    QList<FieldDef> fields{{QStringLiteral("dtanr"), u'I'},         {QStringLiteral("name"), u'C', 27},
                           {QStringLiteral("blz"), u'C', 10},       {QStringLiteral("kontonr"), u'C', 15},
                           {QStringLiteral("verwzw1"), u'C', 27},   {QStringLiteral("verwzw2"), u'C', 27},
                           {QStringLiteral("verwzw"), u'M'},        {QStringLiteral("betrag"), u'Y'},
                           {QStringLiteral("splitt"), u'M'},        {QStringLiteral("splittexte"), u'M'},
                           {QStringLiteral("splitbetraege"), u'M'}, {QStringLiteral("manblz"), u'C', 10},
                           {QStringLiteral("mankonto"), u'C', 15},  {QStringLiteral("manbank"), u'C', 27}};
    // Six pairs, spt1/spb1 to spt6/spb6; the number must match the limit in splitpositions, or
    // pairs would find no column.
    for (int i = 1; i <= 6; ++i)
        fields << FieldDef{QStringLiteral("spt%1").arg(i), u'C', 40}
               << FieldDef{QStringLiteral("spb%1").arg(i), u'Y'};
    if (!cursor::createEmpty(*c, name, fields))
        return false;
    const auto runValue = [&run](const char *f) {
        return run.value(0, QString::fromLatin1(f)).toString().trimmed();
    };
    bool ok = true;
    for (int i = 0; i < rows.size() && ok; ++i) {
        const auto v = [&rows, i](const char *f) { return rows.value(i, QString::fromLatin1(f)); };
        QHash<QString, Value> row{
            {QStringLiteral("dtanr"), v("dtanr")},
            {QStringLiteral("name"), v("name")},
            {QStringLiteral("blz"), v("blz")},
            {QStringLiteral("kontonr"), v("kontonr")},
            {QStringLiteral("verwzw1"), v("verwzw1")},
            {QStringLiteral("verwzw2"), v("verwzw2")},
            {QStringLiteral("verwzw"),
             Value(QStringList{v("verwzw1").toString().trimmed(), v("verwzw2").toString().trimmed()}
                       .filter(QRegularExpression(QStringLiteral(".")))
                       .join(u'\n'))},
            {QStringLiteral("betrag"), v("betrag")},
            {QStringLiteral("splitt"), v("splitt")},
            {QStringLiteral("manblz"), Value(runValue("blz"))},
            {QStringLiteral("mankonto"), Value(runValue("kontonr"))},
            {QStringLiteral("manbank"), Value(runValue("bank"))}};
        const QList<QPair<QString, Money>> split = splitpositions(v("splitt").toString());
        QStringList texts, amounts;
        // The list counts from 0, the columns from 1.
        for (int k = 0; k < split.size(); ++k) {
            row.insert(QStringLiteral("spt%1").arg(k + 1), Value(split.at(k).first));
            row.insert(QStringLiteral("spb%1").arg(k + 1), Value(split.at(k).second));
            texts << split.at(k).first;
            amounts << YToC(split.at(k).second, true, true);
        }
        // Text and amount lines are added in pairs, so the n-th line of one belongs to the n-th of
        // the other; an amount without a label keeps an empty line here.
        row.insert(QStringLiteral("splittexte"), Value(texts.join(u'\n')));
        row.insert(QStringLiteral("splitbetraege"), Value(amounts.join(u'\n')));
        ok = cursor::append(*c, name, row);
    }
    // One failed append ends the loop, and a partly filled list isn't printed.
    if (!ok) {
        cursor::drop(*c, name);
        return false;
    }
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("DTA-Datei erstellen"), QStringLiteral("Zahlungsprotokoll wird gedruckt..."));
    {
        detail::LayoutValues values;
        values.set(QStringLiteral("gcdtabank"), runValue("bank"));
        values.set(QStringLiteral("gcdtablz"), runValue("blz"));
        values.set(QStringLiteral("gcdtakonto"), runValue("kontonr"));
        values.set(QStringLiteral("gddtadatum"), run.value(0, QStringLiteral("ausfdatum")));
        values.set(QStringLiteral("gndtaanzahl"), qint64(rows.size()));
        values.set(QStringLiteral("gndtabetrag"), run.value(0, QStringLiteral("gesbetrag")).toMoney());
        xsreport rep;
        rep.setlisttitel(czahlart == u"U" ? QStringLiteral("Zahlungsprotokoll DTA-Überweisungen")
                                          : QStringLiteral("Zahlungsprotokoll DTA-Lastschriften"));
        // The kind "a" selects the layout with the split positions, any other value the plain
        // list.
        ok = rep.report(cprintprotokolltype == u"a" ? QStringLiteral("dtaListeSplitt")
                                                    : QStringLiteral("dtaListe"),
                        name, lpreview);
    }
    p.statusClose();
    cursor::drop(*c, name);
    return ok;
}

// Copies the finished file from the temporary folder to the central one, using cdtadatei, cdtapath
// and ndtanr from the preceding run.
bool xdta::senddtafile()
{
    const SettingDef &central = sepaSettingDefs().dtapfadzentral;
    QString dest = sepaText(central);
    if (dest.isEmpty())
        dest = central.defaultValue().toString().trimmed();
    if (dest.isEmpty() || !QFileInfo(dest).isDir()) {
        MsgErr(QStringLiteral("Ungültige Pfadangabe zur Übertragung der DTA-Datei!"));
        return false;
    }
    const QString target = QDir(dest).filePath(cdtadatei);
    // QFile::copy doesn't overwrite, so a file of that name from an earlier attempt would make the
    // copy fail.
    QFile::remove(target);
    if (!QFile::copy(QDir(cdtapath).filePath(cdtadatei), target))
        return false;
    // Marked as transferred only after the copy succeeded; the return value speaks for the copy,
    // not for this note.
    auto run = bo("dt");
    if (run && run->read(ndtanr)) {
        run->ds.set(QStringLiteral("volume"), QStringLiteral("übertragen"));
        run->write();
    }
    return true;
}

} // namespace kita
