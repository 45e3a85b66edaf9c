/*
 * Imports children from a workbook with one sheet per school, making each row a new child with
 * guardian, group membership, booking and fee agreement. import() opens the file named in the
 * settings and passes each sheet that has a school to importKinder, which runs one batch per sheet
 * and one unit per row; importRow writes the records in that unit. The address of the last
 * guardian is kept between rows so that siblings share it, which makes the order of rows matter.
 * Refused rows and skipped sheets end up as lines in the protocol.
 */
#include "imports/sarnowold.h"

#include "children/childbos.h"
#include "fees/bokindbetr.h"
#include "imports/baseimportconverter.h"
#include "imports/importsettings.h"
#include "imports/sarnow.h"
#include "io/batchrun.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/money.h"
#include "util/prompter.h"

#include <QDir>

namespace kita {

namespace {

// Named in the message about a sheet without a school, so that the user finds the setting to fill.
const QString kSection = QStringLiteral("ImportMBSarnowAlt");

// Column numbers as getCell takes them, counted from 1: Booking is 9 and is reported as "Spalte
// 9". The columns left out here are not read.
enum Col {
    ChildName = 1,
    ChildFirst = 2,
    GuardName = 3,
    GuardFirst = 4,
    Street = 5,
    Postcode = 6,
    Town = 7,
    Debtor = 8,
    Booking = 9,
    Remark = 10,
    Category = 12,
    Exempt = 16,
    ExemptUntil = 17,
    Further = 18,
};

// The number the text starts with; 0 when it does not start with a digit.
qint64 leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    // Stopping at 15 digits keeps the number within 64 bits. "10234 alt" gives 10234; an empty
    // text converts to 0.
    while (n < t.size() && n < 15 && t.at(n).isDigit())
        ++n;
    return t.left(n).toLongLong();
}

// Puts the separator in just when both sides are filled, so no text starts or ends with a stray
// one.
QString joinFilled(const QString &a, const QString &b, const QString &sep)
{
    return a.isEmpty() ? b : b.isEmpty() ? a : a + sep + b;
}

} // namespace

// Starts from the defaults of Settings and replaces start date and numbers just where the stored
// text is usable; an unreadable date or a number of 0 or less leaves the default.
diMBSarnowAlt::Settings diMBSarnowAlt::storedSettings()
{
    const ImportSettingDefs &r = importSettingDefs();
    Settings s;
    s.folder = importText(r.sarnowaltpfad);
    s.file = importText(r.sarnowaltdatei);
    // Empty names are kept in the list, because the position stands for the sheet: entry 0 belongs
    // to sheet 1, entry 6 to sheet 7.
    for (int i = 0; i < 7; ++i)
        s.schools << importText(r.sarnowaltschule.keyed(QString::number(i + 1)));
    const QDate start = QDate::fromString(importText(r.sarnowaltstartdatum), QStringLiteral("dd.MM.yyyy"));
    if (start.isValid())
        s.start = start;
    const auto number = [](const SettingDef &row, qint64 &into) {
        bool ok = false;
        const qint64 n = importText(row).toLongLong(&ok);
        if (ok && n > 0)
            into = n;
    };
    number(r.sarnowaltbeitragsartkurz, s.shortBase);
    number(r.sarnowaltbeitragsartlang, s.longBase);
    number(r.sarnowaltbeitragsartverl, s.extendedBase);
    number(r.sarnowaltbeitragsartbefreiung, s.exemption);
    number(r.sarnowaltbeitragsschema, s.feeSchema);
    return s;
}

// The number of a fee type is the base of its kind plus the days. With a shortBase of 100, "2x
// kurz" becomes "2xkurz", the digit gives 2 and the result is 102. 0 means that the item names no
// fee type.
qint64 diMBSarnowAlt::getBArtNr(const QString &item) const
{
    const QString t = item.toLower().remove(u' ');
    const int n = sarnowDays(t);
    // Expects one digit and one character before the kind, once blanks are removed: "3 x Lang" is
    // "3xlang" by now and gives "lang".
    const QString kind = t.mid(2, 4);
    if (n <= 0)
        return 0;
    if (kind == u"kurz")
        return n + settings.shortBase;
    if (kind == u"lang")
        return n + settings.longBase;
    if (kind == u"verl")
        return n + settings.extendedBase;
    return 0;
}

// Reads month and year and gives the last day of that month: "7/24" and "07/2024" both give
// 31.07.2024. Text that does not fit gives an invalid date, which the caller has to test for.
QDate diMBSarnowAlt::getEndDate(const QString &text)
{
    if (!text.contains(u'/'))
        return QDate();
    const int month = text.section(u'/', 0, 0).trimmed().toInt();
    // Words after the year are allowed, as just its leading digits are taken. A missing year gives
    // 0 and falls under the limit below.
    int year = int(leadingNumber(text.section(u'/', 1)));
    if (year <= 20)
        return QDate();
    // A year given in short form is moved into this century, 24 to 2024; 2024 itself stays.
    if (year < 2000)
        year += 2000;
    if (month < 1 || month > 12)
        return QDate();
    const QDate first(year, month, 1);
    // Adding the length of the month less one day also fits leap years: 01.02.2024 plus 28 days is
    // 29.02.2024.
    return first.addDays(first.daysInMonth() - 1);
}

// The result tells whether the file could be opened. Refused rows, missing sheets and failed
// batches do not change it; they are found in the protocol.
bool diMBSarnowAlt::import()
{
    protocol.reset();
    prompter().statusOpen(QStringLiteral("Kinder aus Exceltabelle importieren"), QString());
    const QString file = QDir(settings.folder).filePath(settings.file);
    const bool opened = openCalcDocument(file, 1);
    if (!opened) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
    } else {
        // Sheets are counted from 1 and the school list from 0, hence the sheet - 1 throughout the
        // loop.
        for (int sheet = 1; sheet <= settings.schools.size(); ++sheet) {
            // The schools are this customer's: a sheet without one is not guessed at.
            if (settings.schools.at(sheet - 1).isEmpty()) {
                protocol.lines << QStringLiteral("Für Blatt %1 ist keine Schule eingestellt ([%2] Schule%1).")
                                      .arg(sheet)
                                      .arg(kSection);
                continue;
            }
            if (!activateSheet(sheet)) {
                protocol.lines << QStringLiteral("Blatt %1 (%2) ist nicht vorhanden.")
                                      .arg(sheet)
                                      .arg(settings.schools.at(sheet - 1));
                continue;
            }
            importKinder(settings.schools.at(sheet - 1), sheet);
        }
        closeDocument();
    }
    prompter().statusClose();
    MsgInfo(QString::number(protocol.created) + QStringLiteral(" Kinder importiert"));
    return opened;
}

// Each sheet has its own batch run, so a sheet that cannot be started or saved does not keep the
// next one from being imported.
void diMBSarnowAlt::importKinder(const QString &school, int sheet)
{
    BatchRunSetup setup;
    setup.title = QStringLiteral("Kinder aus Exceltabelle importieren");
    setup.table = QStringLiteral("kind");
    BatchRun run(setup);
    if (!run.start()) {
        protocol.lines << QStringLiteral("Blatt %1: %2").arg(sheet).arg(run.error());
        return;
    }
    // The remembered guardian must not outlast the sheet: its address belongs to the batch of that
    // sheet.
    m_prevIdent.clear();
    m_prevAdrnr = 0;
    m_prevAnrede.clear();
    // Data starts in row 4 and the first row without a child's surname ends the sheet, so rows
    // below such a gap are not read.
    for (int row = 4; !getCell(row, ChildName).isEmpty(); ++row) {
        ++protocol.read;
        QString why;
        // Copies taken before the row runs, as importRow changes these fields while it works.
        const QString ident = m_prevIdent, anrede = m_prevAnrede;
        const qint64 adrnr = m_prevAdrnr;
        if (runUnit(run, [&](RowUnit &unit) { return importRow(unit, row, school, why); })) {
            ++protocol.created;
        } else {
            // The guardian made in the refused row was undone with it.
            m_prevIdent = ident;
            m_prevAdrnr = adrnr;
            m_prevAnrede = anrede;
            ++protocol.refused;
            // The names and the reason go in through one arg call, so a "%5" within a name is not
            // taken for a placeholder.
            protocol.lines << QStringLiteral("Blatt %1, Zeile %2 (%3, %4) abgewiesen: %5")
                                  .arg(sheet)
                                  .arg(row)
                                  .arg(getCell(row, ChildName), getCell(row, ChildFirst),
                                       why.isEmpty() ? QStringLiteral("Datensatz nicht gespeichert") : why);
        }
        prompter().statusText(QString::number(row) + QStringLiteral(" Zeilen verarbeitet"));
        prompter().statusText(QString::number(protocol.read) + QStringLiteral(" Kinder eingelesen"));
    }
    if (!run.commit()) {
        protocol.lines << QStringLiteral("Blatt %1: Die Daten konnten nicht gespeichert werden: %2")
                              .arg(sheet)
                              .arg(run.error());
        protocol.refused += protocol.created;
        protocol.created = 0;
    }
}

// Writes the records in the order of their keys: group and child first, then the guardian's
// address, and after that the records that refer to them. Any false return ends the row with the
// reason in why, and the unit undoes what the row had written.
bool diMBSarnowAlt::importRow(RowUnit &unit, int row, const QString &school, QString &why)
{
    const auto cell = [&](int c) { return getCell(row, c); };
    // Takes over the reason from the record that failed and returns false, so that each step can
    // leave with a single return.
    const auto failed = [&why](ImportedBo &bo) {
        why = bo.geterror();
        return false;
    };
    // The group carries the name of the sheet's school; the first row creates it if need be and
    // the later ones find it.
    const qint64 gr =
        findOrCreateByName(unit, QStringLiteral("gr"), QStringLiteral("gruppe"), QStringLiteral("bez"),
                           school, {{QStringLiteral("typ"), Value(QStringLiteral("1"))}});
    if (gr <= 0) {
        why = QStringLiteral("Gruppe '%1' konnte nicht angelegt werden").arg(school);
        return false;
    }
    Imported<bokind> kind;
    if (!kind.new_())
        return failed(kind);
    const struct
    {
        const char *field;
        int col;
    } texts[] = {{"name", ChildName},
                 {"vorname", ChildFirst},
                 {"strasse", Street},
                 {"plz", Postcode},
                 {"wohnort", Town}};
    // A text that is not accepted refuses the row, with the column number in the message.
    for (const auto &t : texts)
        if (!putImportText(kind, QString::fromLatin1(t.field), cell(t.col),
                           QStringLiteral("Spalte %1").arg(t.col), why))
            return false;
    kind.ds.set(QStringLiteral("geschlecht"),
                Value(xBaseImportConverter::getGeschlechtByName(cell(ChildFirst))));
    kind.ds.set(QStringLiteral("status"), Value(QStringLiteral("+")));
    kind.ds.set(QStringLiteral("anmdat"), Value(settings.start));
    kind.ds.set(QStringLiteral("aufndat"), Value(settings.start));
    // "befreit", "7/24" and "Antrag liegt vor" give "befreit - 7/24, Antrag liegt vor"; empty
    // cells leave no separators behind. The result becomes the second line of the remark.
    const QString second = joinFilled(joinFilled(cell(Exempt), cell(ExemptUntil), QStringLiteral(" - ")),
                                      cell(Further), QStringLiteral(", "));
    kind.ds.set(QStringLiteral("bemerkung"),
                Value(cell(Booking) + QStringLiteral(": ") + cell(Remark) + u'\r' + second));
    const QString town = cell(Town).trimmed();
    const qint64 gemnr = xBaseImportConverter::getGemeinde(unit, town, cell(Postcode).trimmed());
    kind.ds.set(QStringLiteral("gemnr"), Value(gemnr));
    if (!unit.write(kind))
        return failed(kind);
    // The key is taken after the write, and every record below that belongs to the child uses it.
    const qint64 kindnr = kind.getkey().toInt();

    // Siblings on consecutive rows share their guardian's address.
    const QString ident = cell(GuardName) + u' ' + cell(GuardFirst) + QStringLiteral(", ") + cell(Street) +
                          QStringLiteral(", ") + cell(Postcode);
    // Just the row directly before is compared, by name, first name, street and postcode. The same
    // guardian further down, after another family, gets a new address.
    if (ident != m_prevIdent) {
        m_prevIdent = ident;
        m_prevAdrnr = 0;
        m_prevAnrede.clear();
        // Without a guardian's surname no address is made and m_prevAdrnr stays 0, so the link to
        // a guardian is left out and the agreement gets 0 as payer.
        if (!cell(GuardName).isEmpty()) {
            Imported<boadresse> a;
            a.in(unit).cadrtype = QStringLiteral("E");
            if (!a.new_())
                return failed(a);
            // The sheet has no salutation, so it is derived from the first name. It is kept in a
            // member because siblings on the next rows need it for their relation to the guardian.
            m_prevAnrede = xBaseImportConverter::getAnredeByName(cell(GuardFirst));
            const struct
            {
                const char *field;
                QString value;
            } fields[] = {{"name", cell(GuardName)}, {"vorname", cell(GuardFirst)}, {"anrede", m_prevAnrede},
                          {"strasse", cell(Street)}, {"plz", cell(Postcode)},       {"wohnort", cell(Town)}};
            for (const auto &f : fields)
                if (!putImportText(a, QString::fromLatin1(f.field), f.value, QString::fromLatin1(f.field),
                                   why))
                    return false;
            a.ds.set(QStringLiteral("erzber"), Value(true));
            a.ds.set(QStringLiteral("extadrnr"), Value(leadingNumber(cell(Debtor))));
            if (!unit.write(a))
                return failed(a);
            m_prevAdrnr = a.getkey().toInt();
        }
    }
    // Runs for siblings too: they share the address, but each child gets its own link to it.
    if (m_prevAdrnr > 0) {
        Imported<boerzber> e;
        if (!e.new_(Value(kindnr)))
            return failed(e);
        e.ds.set(QStringLiteral("kindnr"), Value(kindnr));
        e.ds.set(QStringLiteral("adrnr"), Value(m_prevAdrnr));
        e.ds.set(QStringLiteral("erzber"), Value(true));
        e.ds.set(QStringLiteral("bezzukind"), Value(relationOfSalutation(m_prevAnrede)));
        if (!unit.write(e))
            return failed(e);
    }

    Imported<bogruki> gk;
    if (!gk.new_(Value(kindnr)))
        return failed(gk);
    gk.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    gk.ds.set(QStringLiteral("grunr"), Value(gr));
    gk.ds.set(QStringLiteral("gkvon"), Value(settings.start));
    gk.ds.set(QStringLiteral("typ"), Value(QStringLiteral("1")));
    if (!unit.write(gk))
        return failed(gk);

    Imported<bobelegung> be;
    if (!be.new_(Value(kindnr)))
        return failed(be);
    be.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    be.ds.set(QStringLiteral("belvon"), Value(settings.start));
    // The booking text is stored as it stands in the cell; the fee types are worked out from the
    // same cell further down.
    if (!putImportText(be, QStringLiteral("bez"), cell(Booking), QStringLiteral("Spalte 9"), why))
        return false;
    be.ds.set(QStringLiteral("buzeitkat"), Value(qint64(sarnowCategory(cell(Category)))));
    be.ds.set(QStringLiteral("zkmanu"), Value(true));
    be.ds.set(QStringLiteral("gemnr"), Value(gemnr));
    be.ds.set(QStringLiteral("schulkind"), Value(true));
    if (!unit.write(be))
        return failed(be);

    Imported<bokindbetr> bb;
    bb.in(unit).cbtyp = QStringLiteral("V");
    if (!bb.new_(Value(kindnr)))
        return failed(bb);
    bb.ds.set(QStringLiteral("kindnr"), Value(kindnr));
    bb.ds.set(QStringLiteral("gueltigvon"), Value(settings.start));
    bb.ds.set(QStringLiteral("bznr"), Value(m_prevAdrnr));
    bb.ds.set(QStringLiteral("bzfadnr"), Value(leadingNumber(cell(Debtor))));
    bb.ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
    bb.ds.set(QStringLiteral("bsmanr"), Value(settings.feeSchema));
    QList<qint64> types;
    // An exemption replaces the booked kinds by the one exemption type. The word has to appear in
    // lower case; other text in the cell leaves the kinds in force.
    if (cell(Exempt).contains(QStringLiteral("befreit"))) {
        if (cell(ExemptUntil).contains(u'/')) {
            const QDate end = getEndDate(cell(ExemptUntil));
            // An end before the start is not stored. With a start of 01.09.2023, "7/24" ends the
            // agreement on 31.07.2024, while "7/23" sets no end.
            if (end.isValid() && end >= settings.start)
                bb.ds.set(QStringLiteral("gueltigbis"), Value(end));
        }
        types << settings.exemption;
    } else {
        QString items = cell(Booking);
        // "2x kurz und 1x verl." becomes "2x kurz;1x verl", which splits into two items that
        // getBArtNr can read.
        items.replace(QStringLiteral(" und "), QStringLiteral(";")).remove(u'.').remove(u',');
        const QStringList parts = items.split(u';');
        // At most two items are taken, and one without a fee type is left out without refusing the
        // row.
        for (int i = 0; i < 2 && i < parts.size(); ++i)
            if (const qint64 nr = getBArtNr(parts.at(i)))
                types << nr;
    }
    bb.in(unit).nposcount = 0;
    for (qint64 nr : types) {
        BelegPosition &pos = bb.in(unit).opos(++bb.in(unit).nposcount);
        pos = BelegPosition();
        pos.editstat = QStringLiteral("1");
        pos.ptyp = QStringLiteral("V");
        pos.lfdnr = bb.in(unit).nposcount;
        pos.bartnr = nr;
        // The days are already in the number of the fee type, so the quantity is 1.
        pos.menge = Money::fromDouble(1);
    }
    // Has to follow the loop, as it takes over the positions and their count before the agreement
    // is written.
    bb.in(unit).setbelegpositionen();
    if (!unit.write(bb))
        return failed(bb);
    return true;
}

} // namespace kita
