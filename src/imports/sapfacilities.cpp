/*
 * Reads a spreadsheet with one facility per row and creates a client record for each, together
 * with up to two bank accounts and a client group of its own. The interactive entry loads the
 * stored settings, which fill the fields the sheet does not supply, and then runs the file import.
 * For each row the client is written first, because the accounts and the group take its number and
 * short name from members that this step sets. A refused client ends its row, whereas a refused
 * account or group is counted and noted in the protocol while the row goes on.
 */
#include "imports/sapfacilities.h"

#include "data/sysbo.h"
#include "data/xibanvalidator.h"
#include "imports/importsettings.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// This column does three jobs: a sheet without it is rejected, its first empty cell ends the
// import, and its text names the row in the protocol.
constexpr diMandantenJorvel::Column kName{"EINNAME"};

// The first day of the month of "mm/yyyy"; the empty date without a slash. ok is false
// for a text with a slash that names no month.
QDate monthStart(const QString &text, bool &ok)
{
    // Three outcomes: "03/1998" gives 1 March 1998 with ok true, "1998" has no slash and gives the
    // empty date with ok still true, and "13/1998" gives the empty date with ok false. Callers
    // must therefore test ok and not the date, since an empty date alone is no error.
    ok = true;
    if (!text.contains(u'/'))
        return QDate();
    bool m = false, y = false;
    const int month = text.section(u'/', 0, 0).trimmed().toInt(&m);
    // Everything after the first slash is taken, so "01/03/1998" leaves "03/1998", which is no
    // number, and the text is refused.
    const int year = text.section(u'/', 1).trimmed().toInt(&y);
    const QDate d(year, month, 1);
    ok = m && y && year > 0 && d.isValid();
    return ok ? d : QDate();
}

} // namespace

// Takes a snapshot of the stored settings, so one run uses the same values for all its rows. All
// of them are kept as text; stregio is turned into a number only when a client is written, and
// text that is no number becomes 0 there.
diMandantenJorvel::Settings diMandantenJorvel::storedSettings()
{
    const ImportSettingDefs &r = importSettingDefs();
    Settings s;
    s.ort = importText(r.jvlort);
    s.vorwahl = importText(r.jvlvorwahl);
    s.trname = importText(r.jvltraegername);
    s.trname2 = importText(r.jvltraegername2);
    s.trstrasse = importText(r.jvltraegerstrasse);
    s.trplz = importText(r.jvltraegerplz);
    s.trort = importText(r.jvltraegerort);
    s.tremail = importText(r.jvltraegeremail);
    s.transprech = importText(r.jvltraegeransprechpartner);
    s.trvertr = importText(r.jvltraegervertreter);
    s.dsborganisation = importText(r.jvldsborganisation);
    s.dsbabteilung = importText(r.jvldsbabteilung);
    s.dsbstrasse = importText(r.jvldsbstrasse);
    s.dsbplzort = importText(r.jvldsbplzort);
    s.stregio = importText(r.jvlstatregion);
    return s;
}

// The order of the tests decides when a text contains several of the words, and case does not
// matter. "Kindergarten mit Hort" gives "G" because "garten" is tested before "hort", and
// "Krippenhaus" gives "K" because "haus" comes last. Text with none of the words, the empty one
// included, gives "M".
QString diMandantenJorvel::getEinrichtungsart(const QString &text)
{
    const QString t = text.toLower();
    if (t.contains(QStringLiteral("garten")))
        return QStringLiteral("G");
    if (t.contains(QStringLiteral("krippe")))
        return QStringLiteral("K");
    if (t.contains(QStringLiteral("hort")))
        return QStringLiteral("H");
    if (t.contains(QStringLiteral("haus")))
        return QStringLiteral("S");
    return QStringLiteral("M");
}

// A cancelled file choice returns before anything is touched, so the settings, the protocol and
// the remembered folder stay as they were.
void diMandantenJorvel::import()
{
    const SettingDef &folderRow = importSettingDefs().sapimportpfad;
    const QString folder = importText(folderRow);
    const QString file =
        getFileExt(folder, QStringLiteral("XLS,XLSX"), QStringLiteral("Importdatei auswählen"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The settings are loaded here and not in importFile(), so a caller that starts importFile()
    // directly has to fill them itself.
    settings = storedSettings();
    Prompter &p = prompter();
    p.statusOpen(QStringLiteral("Mandanten aus Exceltabelle importieren"), QString());
    importFile(file);
    p.statusText(QStringLiteral("Mandanten importiert"));
    p.statusClose();
    if (lshowprotocol)
        p.showProtocolText(QStringLiteral("Mandanten aus Exceltabelle importieren"), protocol.text());
    // The folder is remembered whatever importFile() returned, as its result is not looked at
    // here. It is stored in native form with a separator at the end.
    storeImportText(folderRow, QDir::toNativeSeparators(QFileInfo(file).absolutePath()) + QDir::separator());
}

// Returns false only when the file cannot be opened or lacks the name column. Refused rows, a
// cancelled run and a failed commit still return true, so the protocol and nmannr have to be
// consulted for those.
bool diMandantenJorvel::importFile(const QString &file)
{
    protocol.reset();
    cimpfile = file;
    nmannr = 0;
    ckname.clear();
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    if (!defineFields(1, kName)) {
        protocol.lines << QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!");
        closeDocument();
        return false;
    }
    // Only the name column is required: any other the sheet lacks reads as empty.
    if (const QString missing = missingColumnsLine(); !missing.isEmpty())
        protocol.lines << missing;
    int failed = 0;
    const int last = lastRow();
    // Each row (the client with its accounts and its group) is written whole or not at all,
    // and the rows are kept with the run's commit: a run killed half-way leaves no client
    // without its group, and a commit that fails leaves none.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Mandanten aus Exceltabelle importieren");
    setup.table = QStringLiteral("sysman");
    ImportRows rows(protocol, setup);
    // The status line is updated for each call, and the caller's own callback, if set, decides
    // whether to go on. Without one the run always continues.
    rows.progress = [&](int row, int lastRow) {
        prompter().statusText(QString::number(row) + QStringLiteral(" Zeilen verarbeitet"));
        return !progress || progress(row, lastRow);
    };
    rows.start();
    // Row 1 holds the headings, so data starts at 2. The loop stops at the first row without a
    // name, so rows below such a gap are not read.
    for (ndatarow = 2; !getField(kName).isEmpty(); ++ndatarow) {
        const QString who = QStringLiteral("Zeile %1 (%2)").arg(ndatarow).arg(getField(kName));
        // A text in one of these number columns that cannot be read is handed on as the reason
        // against the row, instead of being taken for a number.
        QString why = unreadableColumns(
            *this, {}, {"BAUJAHR", "PLATZ", "PLATZ03", "PLATZ36", "PLATZGS", "PLATZHS", "PLATZINTEGRAT"}, {});
        rows.row(ndatarow, getField(kName), why, [&](RowUnit &unit, QString &refused, RowResult &) {
            if (!addMandant(unit, refused))
                return false;
            // Account numbers start afresh for each client.
            m_accounts = 0;
            for (int n = 1; n <= 2; ++n) {
                QString bank;
                if (!addBankverbindung(unit, n, bank)) {
                    // A helper may fail without giving a reason, so a general text stands in and
                    // the protocol line never ends in nothing.
                    if (bank.isEmpty())
                        bank = QStringLiteral("Datensatz nicht gespeichert");
                    ++failed;
                    protocol.lines
                        << who + QStringLiteral(": Bankverbindung %1 nicht angelegt: %2").arg(n).arg(bank);
                }
            }
            QString group;
            if (!addMandantenGruppe(unit, group)) {
                if (group.isEmpty())
                    group = QStringLiteral("Datensatz nicht gespeichert");
                ++failed;
                protocol.lines
                    << who + QStringLiteral(": Mandantengruppe '%1' nicht angelegt: %2").arg(ckname, group);
            }
            // Reached even when an account or the group was refused: those are reported above and
            // do not turn the client down.
            return true;
        });
        // A false result leaves the loop before the next row, and finish() below still runs to
        // conclude the rows handled so far.
        if (!rows.next(ndatarow, last))
            break;
    }
    if (!rows.finish()) {
        // No client of the run stands.
        nmannr = 0;
        ckname.clear();
    }
    // The total is known only after the last row, so it is put in front of the lines already
    // collected.
    if (failed > 0)
        protocol.lines.prepend(
            QStringLiteral("Nicht gespeicherte Bankverbindungen und Gruppen: %1").arg(failed));
    closeDocument();
    return true;
}

// The checks of id, month and places all come before the new record is begun. On false the row
// must not go on to its accounts or group: until the write succeeds, nmannr and ckname still hold
// the values of an earlier client.
bool diMandantenJorvel::addMandant(RowUnit &unit, QString &why)
{
    const auto F = [this](Column c) { return getField(c); };
    const Settings &s = settings;
    QString id = F("GEGENSTANDSART");
    if (id.isEmpty())
        id = F("LFDNR");
    // A client's id names its folder: a second client of the same id would share it.
    Imported<bomandant> m;
    // The id is compared in the form in which it is stored: " ab 12 " becomes "AB_12". An empty id
    // skips the test for uniqueness.
    const QString normal = id.trimmed().replace(u' ', u'_').toUpper();
    if (!normal.isEmpty() && !m.in(unit).uniqueid(normal)) {
        why = QStringLiteral("Der Mandanten-ID '%1' ist bereits vergeben").arg(normal);
        return false;
    }
    bool monthOk = true;
    const QDate betriebvon = monthStart(F("BETRIEBBEG"), monthOk);
    if (!monthOk) {
        why = QStringLiteral("BETRIEBBEG '%1' ist kein Monat der Form mm/jjjj").arg(F("BETRIEBBEG"));
        return false;
    }
    const QString planning = (F("KIGAPLANNAM") + u' ' + F("KIGAPLANLAGE")).trimmed();
    QStringList notes;
    for (const Column c : {Column("PERSBEMERK"), Column("NACHRIBEMERK"), Column("BEMERK1")})
        if (!F(c).isEmpty())
            notes << F(c);
    // The client keeps no total of places: what the total leaves beside the places of the
    // age groups are its general places.
    const qint64 udrei = qint64(getNumField("PLATZ03"));
    const qint64 regel = qint64(getNumField("PLATZ36"));
    const qint64 schueler = qint64(getNumField("PLATZGS")) + qint64(getNumField("PLATZHS"));
    const qint64 integ = qint64(getNumField("PLATZINTEGRAT"));
    const qint64 total = qint64(getNumField("PLATZ"));
    // With PLATZ 100 and 20, 50, 10 + 5 and 5 places in the groups, 10 general places remain. With
    // PLATZ 80 the result is -10, and the message gets the sum of the groups back as 80 - (-10) =
    // 90.
    const qint64 allg = total - udrei - regel - schueler - integ;
    if (!F("PLATZ").isEmpty() && allg < 0) {
        why = QStringLiteral("PLATZ %1 ist kleiner als die Summe der Plätze der Altersgruppen (%2)")
                  .arg(total)
                  .arg(total - allg);
        return false;
    }
    if (!m.new_()) {
        why = m.geterror();
        return false;
    }
    const QString dsb = QStringList{s.dsborganisation, s.dsbabteilung, s.dsbstrasse, s.dsbplzort}.join(u'\r');
    // Each entry gives the target field, its text and the source column or setting. The source of
    // the id follows the fallback above, so it is LFDNR when GEGENSTANDSART was empty.
    if (!putImportTexts(
            m,
            {
                {"einrichtng", F("EINNAME"), "EINNAME"},
                {"name", F("EINNAME"), "EINNAME"},
                {"name2", QString(), "EINNAME"},
                {"id", normal,
                 id == F("LFDNR") && F("GEGENSTANDSART").isEmpty() ? "LFDNR" : "GEGENSTANDSART"},
                {"einrart", getEinrichtungsart(F("EINART")), "EINART"},
                {"einrnummer", F("BE-NUMMER"), "BE-NUMMER"},
                {"kname", F("DIVA_KURZNAME").mid(1), "DIVA_KURZNAME"},
                {"region", F("REG") + u'-' + planning, "REG, KIGAPLANNAM, KIGAPLANLAGE"},
                {"strasse", F("ADRESSE"), "ADRESSE"},
                {"plz", F("PLZ"), "PLZ"},
                {"ort", s.ort, "Ort (Einstellung)"},
                {"telefon", s.vorwahl + u' ' + noBlanks(F("EINTEL")), "EINTEL"},
                {"fax", s.vorwahl + u' ' + noBlanks(F("EINFAX")), "EINFAX"},
                {"email", F("MAILADR"), "MAILADR"},
                {"webseite", F("IMPRESS"), "IMPRESS"},
                {"foerdnotiz", notes.join(QStringLiteral("\r\n")), "PERSBEMERK, NACHRIBEMERK, BEMERK1"},
                {"extmanpar", F("KOST") + u';' + F("GEGENSTANDSART"), "KOST"},
                {"trname", s.trname, "TraegerName (Einstellung)"},
                {"trname2", s.trname2, "TraegerName2 (Einstellung)"},
                {"trstrasse", s.trstrasse, "TraegerStrasse (Einstellung)"},
                {"trplz", s.trplz, "TraegerPLZ (Einstellung)"},
                {"trort", s.trort, "TraegerOrt (Einstellung)"},
                {"tremail", s.tremail, "TraegerEmail (Einstellung)"},
                {"transprech", s.transprech, "TraegerAnsprechpartner (Einstellung)"},
                {"trvertr", s.trvertr, "TraegerVertreter (Einstellung)"},
                {"trtelefon", QString(), ""},
                {"trfax", QString(), ""},
                {"dsbeauftr", dsb, "Datenschutzbeauftragter (Einstellung)"},
                {"strechtsf", QStringLiteral("01"), ""},
                {"sttrart", QStringLiteral("01"), ""},
            },
            why))
        return false;
    m.ds.set(QStringLiteral("baujahr"), Value(qint64(getNumField("BAUJAHR"))));
    m.ds.set(QStringLiteral("betriebvon"), Value(betriebvon));
    // An empty PLATZ cell means no total was given: the check above is skipped and 0 general
    // places are stored, not the negative remainder.
    m.ds.set(QStringLiteral("plallg"), Value(F("PLATZ").isEmpty() ? qint64(0) : allg));
    m.ds.set(QStringLiteral("pludrei"), Value(udrei));
    m.ds.set(QStringLiteral("plregel"), Value(regel));
    m.ds.set(QStringLiteral("plschueler"), Value(schueler));
    m.ds.set(QStringLiteral("plinteg"), Value(integ));
    m.ds.set(QStringLiteral("steinrnr"), Value(qint64(0)));
    m.ds.set(QStringLiteral("stregio"), Value(s.stregio.toLongLong()));
    if (!unit.write(m)) {
        why = m.geterror();
        return false;
    }
    // The number is read back from the record after the write, as the accounts and the group
    // membership refer to it.
    nmannr = m.ds.value(QStringLiteral("mannr")).toInt();
    ckname = m.ds.value(QStringLiteral("kname")).toString().trimmed();
    return nmannr > 0;
}

// Handles one of the two column blocks, n being 1 or 2, and uses the client number set by
// addMandant(). Returning true does not mean an account was written, because a block without
// usable data is passed over.
bool diMandantenJorvel::addBankverbindung(RowUnit &unit, int n, QString &why)
{
    const QString p = QStringLiteral("BANK%1_").arg(n);
    const auto F = [&](const char *c) {
        // Column names are put together at run time, for example "BANK2_IBAN". A name that matches
        // no declared column reads as empty text.
        const std::optional<Column> column = Column::named(p + QLatin1String(c));
        return column ? getField(*column) : QString();
    };
    const QString iban = noBlanks(F("IBAN"));
    const QString blz = noBlanks(F("BLZ"));
    const QString kontonr = F("KONTONR");
    // An account needs either an IBAN or both BLZ and KONTONR; a BLZ alone is passed over
    // silently.
    if (iban.isEmpty() && (blz.isEmpty() || kontonr.isEmpty()))
        return true;
    xIBANValidator checker;
    const QString bicOfIban = iban.isEmpty() ? QString() : checker.getBICOfIBAN(iban);
    // The sheet's own BIC and bank name win, and the values found through the IBAN only fill gaps.
    // The checker's bank name is used only when its lookup yielded a BIC, so the lookup has to
    // come first.
    const QString bic = noBlanks(F("BIC")).isEmpty() ? bicOfIban : noBlanks(F("BIC"));
    const QString bank = F("NAME").isEmpty() && !bicOfIban.isEmpty() ? checker.cbankname : F("NAME");
    Imported<bosysmba> a;
    if (!a.new_(Value(nmannr))) {
        why = a.geterror();
        return false;
    }
    a.ds.set(QStringLiteral("mannr"), Value(nmannr));
    // The number counts accounts begun and not blocks: if block 1 is empty, the account of block 2
    // gets number 1.
    a.ds.set(QStringLiteral("lfdnr"), Value(qint64(++m_accounts)));
    const struct
    {
        const char *field;
        QString value;
        const char *column;
    } texts[] = {{"iban", iban, "IBAN"},
                 {"bic", bic, "BIC"},
                 {"blz", blz, "BLZ"},
                 {"kontonr", kontonr, "KONTONR"},
                 {"name", bank, "NAME"},
                 {"kontoinh", F("KONTOINHABER"), "KONTOINHABER"},
                 {"konto", F("KONTOALIAS"), "KONTOALIAS"}};
    for (const auto &t : texts)
        if (!putImportText(a, QString::fromLatin1(t.field), t.value, p + QLatin1String(t.column), why))
            return false;
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    return true;
}

// Writes two records in a fixed order: the group, named after the client's short name, and then
// the membership that joins client and group. The membership needs the group's number, which is
// read from the group record after its write.
bool diMandantenJorvel::addMandantenGruppe(RowUnit &unit, QString &why)
{
    Imported<bosysmgr> g;
    if (!g.new_()) {
        why = g.geterror();
        return false;
    }
    g.ds.set(QStringLiteral("name"), Value(ckname));
    g.ds.set(QStringLiteral("dioezese"), Value(currentUser().cdioezese));
    if (!unit.write(g)) {
        why = g.geterror();
        return false;
    }
    const qint64 group = g.ds.value(QStringLiteral("mangrpnr")).toInt();
    // A membership without both numbers would join nothing, so it is refused before its record is
    // begun.
    if (group <= 0 || nmannr <= 0) {
        why = QStringLiteral("Die Gruppe hat keine Nummer");
        return false;
    }
    Imported<bosysmgm> member;
    if (!member.new_()) {
        why = member.geterror();
        return false;
    }
    member.ds.set(QStringLiteral("mannr"), Value(nmannr));
    member.ds.set(QStringLiteral("mangrpnr"), Value(group));
    if (!unit.write(member)) {
        why = member.geterror();
        return false;
    }
    return true;
}

} // namespace kita
