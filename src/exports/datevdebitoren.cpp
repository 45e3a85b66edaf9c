// The DATEV debtor master file and the SEPA mandate file, written at the start of a run.

#include "data/cursors.h"
#include "data/session.h"
#include "exports/datevexport.h"
#include "fees/calcbbelege.h"
#include "fees/feesettings.h"
#include "sepa/smandat.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QSet>

namespace kita {

namespace {

const QString kQQ = QStringLiteral("\"\"");

// Drops blanks and separators but keeps leading zeros: "012 345 67" gives "01234567".
QString digits(const QString &t)
{
    QString out;
    for (const QChar c : t)
        if (c.isDigit())
            out += c;
    return out;
}

// The outer trim removes the joining blank when one part is empty, so an empty first name with
// "Muster" gives "Muster".
QString joined(const QString &a, const QString &b)
{
    return (a.trimmed() + u' ' + b.trimmed()).trimmed();
}

// The headings of a bank block: those of bank 1 with the bank's number in place of the 1.
QStringList bankheadings(int n)
{
    // Eleven headings per bank. writedebitoren() steps from bank to bank by 11, so a heading added
    // here would shift its places.
    const QString k = QString::number(n);
    return {QStringLiteral("Bankleitzahl ") + k,
            QStringLiteral("Bankbezeichnung ") + k,
            QStringLiteral("Bank-Kontonummer ") + k,
            QStringLiteral("Länderkennzeichen ") + k,
            QStringLiteral("IBAN-Nr. ") + k,
            QStringLiteral("IBAN") + k + QStringLiteral(" korrekt"),
            QStringLiteral("SWIFT-Code ") + k,
            QStringLiteral("Abw. Kontoinhaber ") + k,
            QStringLiteral("Kennz. Hauptbankverb. ") + k,
            QStringLiteral("Bankverb ") + k + QStringLiteral(" Gültig von"),
            QStringLiteral("Bankverb ") + k + QStringLiteral(" Gültig bis")};
}

} // namespace

// Returns the 243 column headings of the debtor file, built on the first call and kept.
// writedebitoren() fills its fields by place, so order and count have to match it: heading n
// belongs to f[n - 1], "Konto" to f[0] and "Mandatsreferenz 1", the 222nd, to f[221].
const QStringList &bobedatev::debitorheadings()
{
    static const QStringList h = [] {
        QStringList l{QStringLiteral("Konto"),
                      QStringLiteral("Name (Adressattyp Unternehmen)"),
                      QStringLiteral("Unternehmensgegenstand"),
                      QStringLiteral("Name (Adressattyp natürl. Person)"),
                      QStringLiteral("Vorname (Adressattyp natürl. Person)"),
                      QStringLiteral("Name (Adressattyp keine Angabe)"),
                      QStringLiteral("Adressattyp"),
                      QStringLiteral("Kurzbezeichnung"),
                      QStringLiteral("EU-Land"),
                      QStringLiteral("EU-UStID"),
                      QStringLiteral("Anrede"),
                      QStringLiteral("Titel/Akad. Grad"),
                      QStringLiteral("Adelstitel"),
                      QStringLiteral("Namensvorsatz"),
                      QStringLiteral("Adressart"),
                      QStringLiteral("Straße"),
                      QStringLiteral("Postfach"),
                      QStringLiteral("Postleitzahl"),
                      QStringLiteral("Ort"),
                      QStringLiteral("Land"),
                      QStringLiteral("Versandzusatz"),
                      QStringLiteral("Adresszusatz"),
                      QStringLiteral("Abweichende Anrede"),
                      QStringLiteral("Abw. Zustellbezeichnung 1"),
                      QStringLiteral("Abw. Zustellbezeichnung 2"),
                      QStringLiteral("Kennz. Korrespondenzadresse"),
                      QStringLiteral("Adresse Gültig von"),
                      QStringLiteral("Adresse Gültig bis"),
                      QStringLiteral("Telefon"),
                      QStringLiteral("Bemerkung (Telefon)"),
                      QStringLiteral("Telefon GL"),
                      QStringLiteral("Bemerkung (Telefon GL)"),
                      QStringLiteral("E-Mail"),
                      QStringLiteral("Bemerkung (E-Mail)"),
                      QStringLiteral("Internet"),
                      QStringLiteral("Bemerkung (Internet)"),
                      QStringLiteral("Fax"),
                      QStringLiteral("Bemerkung (Fax)"),
                      QStringLiteral("Sonstige"),
                      QStringLiteral("Bemerkung (Sonstige)")};
        // Banks 1 to 5 follow the first 40 headings and take places 41 to 95.
        for (int b = 1; b <= 5; ++b)
            l << bankheadings(b);
        l << QStringLiteral("Leerfeld") << QStringLiteral("Briefanrede") << QStringLiteral("Grußformel")
          << QStringLiteral("Kundennummer") << QStringLiteral("Steuernummer") << QStringLiteral("Sprache")
          << QStringLiteral("Ansprechpartner") << QStringLiteral("Vertreter")
          << QStringLiteral("Sachbearbeiter") << QStringLiteral("Diverse-Konto")
          << QStringLiteral("Ausgabeziel") << QStringLiteral("Währungssteuerung")
          << QStringLiteral("Kreditlimit (Debitor)") << QStringLiteral("Zahlungsbedingung")
          << QStringLiteral("Fälligkeit in Tagen (Debitor)") << QStringLiteral("Skonto in Prozent (Debitor)")
          << QStringLiteral("Kreditoren-Ziel 1 Tg.") << QStringLiteral("Kreditoren-Skonto 1 %")
          << QStringLiteral("Kreditoren-Ziel 2 Tg.") << QStringLiteral("Kreditoren-Skonto 2 %")
          << QStringLiteral("Kreditoren-Ziel 3 Brutto Tg.") << QStringLiteral("Kreditoren-Ziel 4 Tg.")
          << QStringLiteral("Kreditoren-Skonto 4 %") << QStringLiteral("Kreditoren-Ziel 5 Tg.")
          << QStringLiteral("Kreditoren-Skonto 5 %") << QStringLiteral("Mahnung")
          << QStringLiteral("Kontoauszug") << QStringLiteral("Mahntext 1") << QStringLiteral("Mahntext 2")
          << QStringLiteral("Mahntext 3") << QStringLiteral("Kontoauszugstext")
          << QStringLiteral("Mahnlimit Betrag") << QStringLiteral("Mahnlimit %")
          << QStringLiteral("Zinsberechnung") << QStringLiteral("Mahnzinssatz 1")
          << QStringLiteral("Mahnzinssatz 2") << QStringLiteral("Mahnzinssatz 3")
          << QStringLiteral("Lastschrift") << QStringLiteral("Verfahren") << QStringLiteral("Mandantenbank")
          << QStringLiteral("Zahlungsträger");
        for (int i = 1; i <= 15; ++i)
            l << QStringLiteral("Indiv. Feld %1").arg(i);
        l << QStringLiteral("Abweichende Anrede (Rechnungsadresse)")
          << QStringLiteral("Adressart (Rechnungsadresse)") << QStringLiteral("Straße (Rechnungsadresse)")
          << QStringLiteral("Postfach (Rechnungsadresse)")
          << QStringLiteral("Postleitzahl (Rechnungsadresse)") << QStringLiteral("Ort (Rechnungsadresse)")
          << QStringLiteral("Land (Rechnungsadresse)") << QStringLiteral("Versandzusatz (Rechnungsadresse)")
          << QStringLiteral("Adresszusatz (Rechnungsadresse)")
          << QStringLiteral("Abw. Zustellbezeichnung 1 (Rechnungsadresse)")
          << QStringLiteral("Abw. Zustellbezeichnung 2 (Rechnungsadresse)")
          << QStringLiteral("Adresse Gültig von (Rechnungsadresse)")
          << QStringLiteral("Adresse Gültig bis (Rechnungsadresse)");
        // Banks 6 to 10 take places 165 to 219, apart from the first five, which is why
        // writedebitoren() clears their dates in a second loop.
        for (int b = 6; b <= 10; ++b)
            l << bankheadings(b);
        l << QStringLiteral("Nummer Fremdsystem") << QStringLiteral("Insolvent");
        for (int i = 1; i <= 10; ++i)
            l << QStringLiteral("Mandatsreferenz %1").arg(i);
        l << QStringLiteral("Verknüpftes OPOS-Konto") << QStringLiteral("Mahnsperre bis")
          << QStringLiteral("Lastschriftsperre bis") << QStringLiteral("Zahlungssperre bis")
          << QStringLiteral("Gebührenberechnung") << QStringLiteral("Mahngebühr 1")
          << QStringLiteral("Mahngebühr 2") << QStringLiteral("Mahngebühr 3")
          << QStringLiteral("Pauschalenberechnung") << QStringLiteral("Verzugspauschale 1")
          << QStringLiteral("Verzugspauschale 2") << QStringLiteral("Verzugspauschale 3");
        return l;
    }();
    return h;
}

// The 18 columns stand in the order in which writemandat() lists its values; the two lists have to
// change together.
const QStringList &bobedatev::mandatheadings()
{
    static const QStringList h{QStringLiteral("Beraternummer"),
                               QStringLiteral("Mandantennummer"),
                               QStringLiteral("Gläubiger"),
                               QStringLiteral("Gläubiger-ID"),
                               QStringLiteral("Zahlungspflichtiger"),
                               QStringLiteral("IBAN"),
                               QStringLiteral("BIC"),
                               QStringLiteral("Kreditinstitut"),
                               QStringLiteral("Unterschriftsdatum"),
                               QStringLiteral("Mandatsreferenz"),
                               QStringLiteral("Mandatstyp"),
                               QStringLiteral("Ausführungsvariante"),
                               QStringLiteral("Mandatszweck"),
                               QStringLiteral("Vorlauffrist zur Einreichung bei der Bank"),
                               QStringLiteral("Mandat ist gültig ab"),
                               QStringLiteral("Notiz"),
                               QStringLiteral("Pre-Notification Frist"),
                               QStringLiteral("Historische Mandatsreferenz")};
    return h;
}

// Opens the debtor file, lets writedebitoren() fill it together with the mandate file, and closes
// it. The object is itself the debtor file being written. Failures on the way are kept in
// m_failed, which decides the result at the end, while opening and closing are tested and reported
// here.
bool bobedatev::createdebitorenfile()
{
    cfilename = cdebfilename = getdebitorenfilename();
    const QString message =
        QStringLiteral("Die Debitorendatei '") + cfilename + QStringLiteral("' kann nicht erzeugt werden!");
    if (!openfile(*this, cfilename)) {
        MsgErr(message);
        return false;
    }
    writedebitoren();
    // A debtor file that is not whole, or whose mandates are missing, is no export.
    if (!close()) {
        MsgErr(message);
        return false;
    }
    return !m_failed;
}

// Writes one row per debtor number and one record per mandate number. The mandate file is opened
// before the first debtor and closed after the last, so writemandat() can be called from within
// the loop. With no session, or when readdebitoren() gives false, it returns true and creates no
// mandate file.
bool bobedatev::writedebitoren()
{
    Session *s = currentSession();
    if (!s || !readdebitoren())
        return true;
    const FeeSectionStores fee(*oini, cinisect);
    // With this switch the child is the debtor by name: its names fill the name fields, while
    // address, bank and mandate stay the payer's.
    const bool kind = feeSwitch(exportSettingDefs().kindalsdebitor, fee, ldebitornrjekind);
    const bool vkhro = csubversion.trimmed().toUpper() == u"VKHRO";
    if (!createmandatefile()) {
        m_failed = true;
        return false;
    }
    if (lnewfile)
        writedebitorenhead();
    // The debtors as their cursor steps.
    debtorrows rows;
    // A failed opening does not leave the method: m_failed keeps the loop from starting, and the
    // steps after the loop still run.
    if (!rows.open())
        m_failed = true;
    // The cursor holds a payer once per child: a mother who pays for two children is one
    // debtor, one row of the file, while each child's mandate is one mandate.
    QSet<qint64> debtors, mandates;
    // Example with debtor 10001: a child with mandate 7 gives the debtor row and mandate 7, a
    // second child with mandate 8 gives mandate 8 alone, and a third with mandate 8 gives nothing.
    while (!m_failed && rows.next()) {
        const DebRow &r = rows.row();
        const qint64 fadnr = r.num(DebCol::bzfadnr);
        // Stands before the two sets are filled, so a payer left out here does not mark a mandate
        // as written.
        if (!isdebitortoexport(fadnr, istrue(r[DebCol::bzext])))
            continue;
        const bool ls = r.text(DebCol::bzzahlart).toUpper() == u"L";
        QString inhaber = r.text(DebCol::bzkontoinh);
        // The recorded account holder, otherwise the payer's first and last name. inhaber itself
        // stays as recorded, because the field for a differing holder may have to remain empty.
        const QString effective =
            inhaber.isEmpty() ? joined(r.text(DebCol::bzvorname), r.text(DebCol::bznname)) : inhaber;
        const qint64 smnr = r[DebCol::bzsmnr].toInt();
        const bool newmandate = !mandates.contains(smnr);
        // Entered before the test for a known debtor, since both paths write mandates. Number 0 is
        // entered as well, but writemandat() turns it away.
        mandates.insert(smnr);
        if (debtors.contains(fadnr)) {
            if (newmandate)
                writemandat(smnr, effective, r.text(DebCol::bziban), r.text(DebCol::bzbic),
                            r.text(DebCol::bzbankn));
            continue;
        }
        debtors.insert(fadnr);

        // The numbers in the loops below are places counted from 1, as in debitorheadings(), hence
        // the - 1. All 243 start as quoted empty texts, and the groups that need another form are
        // then overwritten.
        QStringList f(243);
        for (int n = 1; n <= 243; ++n)
            f[n - 1] = kQQ;
        // These get a plain 0 without quotation marks, for instance place 105, "Diverse-Konto",
        // and place 221, "Insolvent".
        for (int n : {105, 108, 109, 110, 112, 114, 116, 117, 119, 221})
            f[n - 1] = QStringLiteral("0");
        for (int n : {111, 113, 115, 118, 120})
            f[n - 1] = QStringLiteral("0,00");
        // Left without even the quotation marks, among them the validity dates at 27, 28, 50 and
        // 51. Places 121 and 135 are emptied here and set again further down, 135 only with a bank
        // number, so this has to come first.
        for (int n : {27, 28, 50, 51, 96, 101, 106, 121, 135, 163, 164, 232})
            f[n - 1].clear();
        for (int n = 122; n <= 132; ++n)
            f[n - 1].clear();
        for (int n = 233; n <= 243; ++n)
            f[n - 1].clear();
        // Empties the two validity dates of banks 2 to 5. Bank 2 starts at place 52 and its dates
        // are the tenth and eleventh of its block: b = 0 clears places 61 and 62, b = 3 places 94
        // and 95.
        for (int b = 0; b < 4; ++b)
            f[52 + b * 11 + 9 - 1].clear(), f[52 + b * 11 + 10 - 1].clear();
        // The same for banks 6 to 10, which start at place 165: from places 174 and 175 up to 218
        // and 219.
        for (int b = 0; b < 5; ++b)
            f[165 + b * 11 + 9 - 1].clear(), f[165 + b * 11 + 10 - 1].clear();
        f[0] = formatdebitorennr(fadnr);
        f[25] = QStringLiteral("1");
        if (lbzalsunternehmensgegenstand)
            f[2] = setfield(joined(r.text(DebCol::bzvorname), r.text(DebCol::bznname)), 50);
        // The sub-version VKHRO puts the child's whole name into the surname field and m_kname
        // where the first name would stand. Salutation and title are the payer's and so are set in
        // the other branch.
        if (kind) {
            f[3] = setfield(vkhro ? joined(r.text(DebCol::kiname), r.text(DebCol::kivorname))
                                  : r.text(DebCol::kiname),
                            30);
            f[4] = setfield(vkhro ? m_kname : r.text(DebCol::kivorname), 30);
            f[7] = setfield(r.text(DebCol::kindname), 15);
        } else {
            f[3] = setfield(r.text(DebCol::bznname), 30);
            f[4] = setfield(r.text(DebCol::bzvorname), 30);
            f[7] = setfield(r.text(DebCol::bznname), 15);
            f[10] = setfield(r.text(DebCol::bzanrede), 30);
            f[11] = setfield(r.text(DebCol::bztitel), 25);
        }
        f[6] = QStringLiteral("\"1\"");
        f[14] = QStringLiteral("\"STR\"");
        f[15] = setfield(r.text(DebCol::bzstrasse), 40);
        f[17] = setfield(r.text(DebCol::bzplz), 10);
        f[18] = setfield(r.text(DebCol::bzwohnort), 30);
        f[19] = QStringLiteral("\"DE\"");
        if (lbzalsabweichendezustellbezeichnung) {
            f[22] = setfield(r.text(DebCol::bzanrede), 30);
            f[23] = setfield(formatName(Value(r.text(DebCol::bztitel)), Value(r.text(DebCol::bzvorname)),
                                        Value(r.text(DebCol::bznname))),
                             50);
        }
        f[28] = setfield(r.text(DebCol::bztelefon), 25);
        f[32] = setfield(r.text(DebCol::bzemail), 60);
        // The block of bank 1, places 41 to 49, is filled for payers with the payment type L; for
        // others it keeps the empty texts, even where bank data are stored.
        if (ls) {
            f[40] = setfield(digits(r.text(DebCol::bzblz)), 8);
            f[41] = setfield(r.text(DebCol::bzbankn), 30);
            f[42] = setfield(digits(r.text(DebCol::bzkontonr)), 10);
            f[43] = setfield(r.text(DebCol::bziban).left(2), 2);
            f[44] = setfield(r.text(DebCol::bziban), 34);
            f[45] = QStringLiteral("\"1\"");
            f[46] = setfield(r.text(DebCol::bzbic), 11);
            f[47] = setfield(lbzalsabweichenderkontoinhaber ? effective : inhaber, 30);
            // With the switch the payer's own name stands in when no holder is recorded; without
            // it the field is then empty.
            f[48] = QStringLiteral("\"1\"");
        }
        if (lbriefanrede)
            f[96] =
                setfield(FormatBriefAnrede(Value(r.text(DebCol::bzanrede)), Value(r.text(DebCol::bztitel)),
                                           Value(r.text(DebCol::bznname)), Value(r.text(DebCol::bzvorname))) +
                             cbriefanredezusatz,
                         100);
        f[98] = setfield(transformdebinfo(ckundennummerformat, r), 15);
        f[120] = cmahnungskennzeichen;
        f[132] = ls ? u'"' + cabbucherkennzeichen + u'"' : QStringLiteral("\"9\"");
        // With a bank number of 0, place 135 keeps the empty value set above and does not show a
        // 0.
        if (nmandantenbank != 0)
            f[134] = QString::number(nmandantenbank);
        if (vkhro)
            f[136] = setfield(dbuchungsdatum.toString(QStringLiteral("MM-yyyy")), 10);
        f[219] = setfield(transformdebinfo(cnummerfremdsystemformat, r), 15);
        // The row carries the mandate reference of the debtor's first cursor row; mandates met in
        // later rows go to the mandate file alone.
        f[221] = setfield(r.text(DebCol::bzmdref), 35);
        putfields(*this, f);
        ++ndebitorencount;
        if (newmandate)
            writemandat(smnr, effective, r.text(DebCol::bziban), r.text(DebCol::bzbic),
                        r.text(DebCol::bzbankn));
    }
    // A debtor file that stopped before the last debtor is not complete.
    if (rows.failed())
        m_failed = true;
    cursor::drop(s->connection(), QStringLiteral("curDE"));
    // Closing can still set m_failed, so it has to come before the result is formed.
    closemandatefile();
    return !m_failed;
}

void bobedatev::writedebitorenhead()
{
    putline(*this, headline(true));
    putline(*this, debitorheadings().join(u';'));
}

// Fills the placeholders of a pattern from one debtor row, for the customer number and the number
// in the other system. For a child Anna Muster, [KVN] gives "Anna Muster" and [KN] gives "Muster
// Anna".
QString bobedatev::transformdebinfo(const QString &pattern, const DebRow &row) const
{
    if (pattern.isEmpty())
        return pattern;
    QString t = pattern;
    // The value comes as a function and is worked out only if its key occurs. The replacements run
    // one after another, so a key contained in an inserted value is replaced too if its line comes
    // later.
    const auto rep = [&t](const char *key, const auto &value) {
        if (t.contains(QLatin1String(key)))
            t.replace(QLatin1String(key), value());
    };
    rep("[FAD]", [&] { return formatdebitorennr(row[DebCol::bzfadnr].toInt()); });
    rep("[KN]", [&] { return row.text(DebCol::kiname) + u' ' + row.text(DebCol::kivorname); });
    rep("[KVN]", [&] { return row.text(DebCol::kivorname) + u' ' + row.text(DebCol::kiname); });
    rep("[KIVORNAME]", [&] { return row.text(DebCol::kivorname); });
    rep("[KIFAMNAME]", [&] { return row.text(DebCol::kiname); });
    rep("[KID]", [&] { return QString::number(row[DebCol::kindid].toInt()); });
    rep("[MANID]", [&] { return clientField(QStringLiteral("id")); });
    rep("[MANKURZNAME]", [&] { return m_kname; });
    rep("[EXTMANID]", [&] { return cbuchhaltungsmandant.trimmed(); });
    rep("[KST]", [&] { return cstandardkst; });
    rep("[BZNAME]", [&] { return row.text(DebCol::bzvorname) + u' ' + row.text(DebCol::bznname); });
    // Empty names leave gaps in the text. A single pass only halves a run of blanks, so there are
    // two: four blanks become two, then one.
    for (int i = 0; i < 2; ++i)
        t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t.trimmed();
}

// True with the mandate file switched off: no file is created then, and the methods that write or
// close it return at once when oMandF is empty.
bool bobedatev::createmandatefile()
{
    if (!lexportfilemandate)
        return true;
    nmandatecount = 0;
    cmandfilename = getexportpath() + preparefilename(cmandatefilename);
    oMandF = std::make_unique<xfileio>();
    if (!oMandF->create(cmandfilename)) {
        oMandF.reset();
        MsgErr(QStringLiteral("Die Mandatedatei '") + cmandfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        return false;
    }
    writemandatehead();
    return true;
}

void bobedatev::writemandatehead()
{
    if (oMandF)
        putline(*oMandF, mandatheadings().join(u';'));
}

// Writes one record for mandate nsmnr. The mandate's own data are loaded through oSM; holder and
// bank come from the caller's cursor row. There is no test for repeats here: writedebitoren() sees
// to it that a number is passed once.
void bobedatev::writemandat(qint64 nsmnr, const QString &inhaber, const QString &iban, const QString &bic,
                            const QString &bankname)
{
    if (!oMandF || nsmnr <= 0)
        return;
    // Created with the first mandate and used again for later ones, so the values of m have to be
    // read before the next mandate is loaded.
    if (!oSM)
        oSM = std::make_unique<xsepamandat>();
    xsepamandat &m = *oSM;
    // A mandate that cannot be loaded is passed over and not counted in nmandatecount.
    if (!m.getmandat(nsmnr))
        return;
    ++nmandatecount;
    const QString art = cfixmandatsart.isEmpty() ? xsepamandat::getmandatkennung(m.cart) : cfixmandatsart;
    // Eighteen values for the 18 headings. The six empty ones at the end keep the row as wide as
    // the heading.
    const QStringList f{cberaternr,
                        cbuchhaltungsmandant.trimmed(),
                        setfield(m_trname, 70),
                        ocalcbeitrag ? ocalcbeitrag->csepaglid.trimmed() : QString(),
                        setfield(inhaber, 70),
                        setfield(iban, 34),
                        setfield(bic, 11),
                        setfield(bankname, 27),
                        m.dgueltigab.isValid() ? m.dgueltigab.toString(QStringLiteral("dd.MM.yyyy"))
                                               : QString(),
                        setfield(m.creferenz, 35),
                        QStringLiteral("CORE"),
                        art,
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QString(),
                        QString()};
    putfields(*oMandF, f);
}

void bobedatev::closemandatefile()
{
    if (!oMandF)
        return;
    // A failed close means a mandate file that may be incomplete; through m_failed the debtor
    // export then fails as a whole.
    if (!oMandF->close()) {
        MsgErr(QStringLiteral("Die Mandatedatei '") + cmandfilename +
               QStringLiteral("' kann nicht erzeugt werden!"));
        m_failed = true;
    }
    // Runs after a failure as well, so a second call finds nothing to close.
    oMandF.reset();
}

} // namespace kita
