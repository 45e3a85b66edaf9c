/*
 * Keeps the fixed list of tables that make up a backup set and tells which of them a given
 * configuration asks for. Each entry ties a database table to its XML file, element names, kind of
 * rows and condition. Two lookups search by bo or by file name and return null when nothing
 * matches. The options are copied into a set of switches first, and conditions are then tested
 * against that copy.
 */
#include "io/backupxml.h"
#include "util/appcontext.h"
#include "util/options.h"

// The tables of a set, and the switches that choose them.

namespace kita {

namespace {

using C = BackupCond;
using R = BackupRows;

// The defaults describe the common entry: no condition, the client's rows and a file named after
// the table. Only entries that differ spell out more.
BackupTable row(const char *id, const char *table, const char *bo, const char *root, const char *record,
                C cond = C::Always, R rows = R::Client, const char *file = nullptr)
{
    BackupTable t;
    t.dataid = QString::fromLatin1(id);
    t.table = QString::fromLatin1(table);
    t.bo = QString::fromLatin1(bo);
    t.root = QString::fromLatin1(root);
    t.record = QString::fromLatin1(record);
    // Two entries that name the same table need different files: adressen simply becomes
    // adressen.xml, while the second sysman entry passes sysmanber and becomes sysmanber.xml
    // beside sysman.xml.
    t.file = QString::fromLatin1(file ? file : table) + QStringLiteral(".xml");
    t.cond = cond;
    t.rows = rows;
    return t;
}

} // namespace

const QList<BackupTable> &backupTables()
{
    // Built on the first call and never changed afterwards, so pointers into it stay valid until
    // the program ends. Neither dataid nor bo is a unique key: xm with boSysman stands twice.
    static const QList<BackupTable> kTables = {
        row("ad", "adressen", "boAdresse", "ADRESSEN", "ADRESSE"),
        row("ag", "aktgru", "boAktgru", "AKTIONSGRUPPEN", "AKTGRU"),
        row("an", "anstell", "boAnstell", "ANSTELLUNGEN", "ANSTELL"),
        row("av", "archiv", "boArchiv", "ARCHIVDATEN", "ARCHIV"),
        row("bb", "bartbetr", "boBartbetr", "BARTBETRAEGE", "BARTBETR"),
        row("bg", "bbeleg", "boBBeleg", "BEITRAGSBELEGE", "BBELEG"),
        row("ba", "beitrart", "boBeitrart", "BEITRAGSARTEN", "BEITRART"),
        row("bs", "beitrsma", "boBeitrsma", "BEITRAGSSCHEMEN", "BEITRSMA"),
        row("be", "belegung", "boBelegung", "BELEGUNGEN", "BELEGUNG"),
        row("bl", "blauf", "boBLauf", "BEITRAGSLAEUFE", "BLAUF"),
        row("bp", "bpos", "boBPos", "BEITRAGSPOSITIONEN", "BPOS"),
        row("bv", "bvorlage", "boBVorlage", "BEITRAGSVORLAGEN", "BVORLAGE"),
        row("dt", "dta", "boDta", "DTA", "DTASATZ"),
        row("eb", "erzber", "boErzber", "ERZIEHUNGSBERECHTIGTE", "ERZBER"),
        row("ge", "gemeinde", "boGemeinde", "GEMEINDEN", "GEMEINDE"),
        row("ja", "jugamt", "boJugamt", "JUGAEMTER", "JUGAMT"),
        row("gk", "gruki", "boGruki", "GRUPPENZUORDNUNGEN", "GRUKI"),
        row("gl", "grultg", "boGrultg", "GRUPPENLEITUNGEN", "GRULTG"),
        row("gr", "gruppe", "boGruppe", "GRUPPEN", "GRUPPE"),
        row("kg", "kategori", "boKategori", "KATEGORIEN", "KATEGORI"),
        row("ki", "kind", "boKind", "KINDER", "KIND"),
        row("kj", "kijas", "boKijas", "KIJAS", "KIJA"),
        row("mm", "merkmal", "boMerkmal", "MERKMALE", "MERKMAL"),
        row("su", "schule", "boSchule", "SCHULEN", "SCHULE"),
        row("se", "sepa", "boSepa", "SEPA", "SEPA"),
        row("sm", "smandat", "boSmandat", "SEPAMANDATE", "SEPAMANDAT"),
        row("sz", "szahlung", "boSZahlung", "SZAHLUNGEN", "SZAHLUNG"),
        row("sp", "sprache", "boSprache", "SPRACHEN", "SPRACHE"),
        row("mi", "mitarb", "boMitarb", "MITARBEITER", "MITARB"),
        row("te", "termin", "boTermin", "TERMINE", "TERMIN"),
        row("fu", "funktion", "boFunktion", "FUNKTIONEN", "FUNKTION"),
        row("mf", "mabfun", "boMabfun", "MABFUNKTIONEN", "MABFUN"),
        row("za", "zahlung", "boZahlung", "ZAHLUNGEN", "ZAHLUNG"),
        row("ze", "zahleing", "boZahleing", "ZAHLUNGSEINGAENGE", "ZAHLEING"),
        row("re", "rechnung", "boRechnung", "RECHNUNGEN", "RECHNUNG", C::Invoices),
        row("rb", "rechnblk", "boRechnBlk", "RECHNUNGSBLOECKE", "RECHNBLK", C::Invoices),
        row("rp", "rechnpos", "boRechnPos", "RECHNUNGSPOSITIONEN", "RECHNPOS", C::Invoices),
        row("na", "analyse", "boAnalyse", "ANALYSEN", "ANALYSE"),
        row("ng", "angb", "boAngb", "ANBEITRAEGE", "ANGB"),
        row("ny", "anjy", "boAnjy", "ANJAHRESWERTE", "ANJY"),
        row("nk", "anki", "boAnki", "ANKINDER", "ANKI"),
        row("np", "anpe", "boAnpe", "ANPERSONAL", "ANPE"),
        row("po", "portal", "boPortal", "PORTALDATEN", "PORTAL"),
        row("pm", "portalm", "boPortalm", "PORTALMESS", "PORTALM"),
        row("ea", "essenart", "boEssenart", "ESSENSARTEN", "ESSENART", C::Meals),
        row("es", "essenbuc", "boEssenbuc", "ESSENSBUCHUNGEN", "ESSENBUC", C::Meals),
        row("da", "diensta", "boDienstA", "DIENSTARTEN", "DIENSTARTEN", C::Roster),
        row("dp", "dienstp", "boDienstP", "DIENSTPLAENE", "DIENSTP", C::Roster),
        row("dz", "dienstz", "boDienstZ", "DIENSTZEITEN", "DIENSTZ", C::Roster),
        row("dw", "dienstwt", "boDienstWT", "DIENSTWOCHENTAGE", "DIENSTWT", C::Roster),
        row("xt", "tasks", "boTask", "TASKS", "TASK", C::Tasks, R::ManTasks),
        row("xm", "sysman", "boSysman", "MANDANTEN", "MANDANT", C::Always, R::ManRow),
        row("xm", "sysman", "boSysman", "MANBER", "MANDANT", C::Always, R::ManAreas, "sysmanber"),
        row("xb", "sysmba", "boSysmba", "MANBANKEN", "BANKVERBINDUNG", C::Always, R::ManBanks),
        row("xn", "sysmpr", "boSysmpr", "MANPROFIL", "SYSMPR", C::Always, R::ManProfile),
        // The facility's record, budget lines, deficit agreements and payroll tables,
        // which the budget analysis and the yearly workbooks read. They stand after the
        // older rows so that the positions of those stay as the writer counts them.
        row("ei", "einricht", "boEinricht", "EINRICHTUNGEN", "EINRICHT"),
        row("hh", "haushalt", "boHaushalt", "HAUSHALTE", "HAUSHALT"),
        row("ed", "einrdv", "boEinrdv", "EINRDVS", "EINRDV"),
        row("pe", "personal", "boPersonal", "PERSONALDATEN", "PERSONAL"),
        row("py", "persma", "boPersma", "PERSMAS", "PERSMA"),
        row("pu", "persub", "boPersub", "PERSUBS", "PERSUB"),
    };
    return kTables;
}

const BackupTable *backupTableOfBo(const QString &bo)
{
    // Found by bo alone: this entry is not in backupTables(), so neither a loop over the list nor
    // backupTableOfFile() meets it. It is static because its address is returned.
    static const BackupTable kKindbetr = row("kb", "kindbetr", "boKindbetr", "KINDBETRAEGE", "KINDBETR");
    if (bo.compare(kKindbetr.bo, Qt::CaseInsensitive) == 0)
        return &kKindbetr;
    // The first match wins. For boSysman that is the entry with R::ManRow; the one with
    // R::ManAreas has to be found by its file name or by a loop over the list.
    for (const BackupTable &t : backupTables())
        if (t.bo.compare(bo, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Compares the whole name with its extension, ignoring case: SYSMANBER.XML finds an entry,
// sysmanber without .xml does not. No two entries share a file name, so the result is unambiguous.
const BackupTable *backupTableOfFile(const QString &file)
{
    for (const BackupTable &t : backupTables())
        if (t.file.compare(file, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// A snapshot: an option changed later does not reach switches already taken, so one snapshot used
// throughout a run gives the same choice of tables from start to end.
BackupSwitches BackupSwitches::current()
{
    const AppContext &a = appContext();
    BackupSwitches s;
    s.lrechnungen = opt::lrechnungen.value(a).toBool();
    s.lessen = opt::lessen.value(a).toBool();
    s.ldienstplan = opt::ldienstplan.value(a).toBool();
    s.ltasks = opt::ltasks.value(a).toBool();
    s.llumo = opt::llumo.value(a).toBool();
    s.lutf8backup = opt::lutf8backup.value(a).toBool();
    return s;
}

// With lessen off, C::Meals gives false, which covers essenart and essenbuc; C::Always is met
// whatever the switches say.
bool BackupSwitches::holds(BackupCond c) const
{
    switch (c) {
    case C::Always:
        return true;
    case C::Invoices:
        return lrechnungen;
    case C::Meals:
        return lessen;
    case C::Roster:
        return ldienstplan;
    case C::Tasks:
        return ltasks;
    case C::NotLumo:
        return !llumo;
    }
    // Reached only by a value that has no case above. It counts as met, so a condition added to
    // BackupCond without a case here would leave its tables in.
    return true;
}

} // namespace kita
