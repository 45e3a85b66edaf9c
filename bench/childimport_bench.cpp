// The children's spreadsheet import of a template of 2,000 rows (children with guardians,
// payers, bookings, mandates and fee agreements written, the guardians sharing one postcode)
// against reading the same sheet alone: the workbook opened, the header mapped and every
// field of every row read; against the sheet read with the rows the import wrote written
// again through SQLite's C API, each row's records in a unit of its own inside one
// transaction, as the import does (the replay of its own writes); and against a baseline
// written by hand from what the result needs: the sheet read and each record inserted once
// (kHandTables lists its statements). The import of 8,000 rows gives the time per child
// at four times the size: it must stay flat.
//
// Nupian's children list (each child with its mother, every family of its own) is measured
// the same way at both sizes, against its sheet's cells read and the records it made inserted
// by hand: its look-up of a guardian already there must not grow with the rows. So is
// WinDIVA's children export (a month row a child, each paid by its mother under a mandate of
// her own), against its sheet's cells read and the records it made inserted by hand: its
// look-up of a child already there must not grow with the rows either. So is the operator's
// midday-care sheet (every family at its own street of one town of one postcode), against
// its sheet's cells read, each row's child and guardian found by their keys and the records
// it made inserted by hand: its look-up of a person of the postcode must not grow with the
// rows of the postcode.
#include "benchtimes.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/serverupdate.h"
#include "data/session.h"
#include "data/systables.h"
#include "data/translator.h"
#include "handwritten.h"
#include "imports/halvik.h"
#include "imports/kindgeneric.h"
#include "imports/nupian.h"
#include "imports/tests/childtemplate.h"
#include "imports/tests/windivafixture.h"
#include "imports/windiva.h"
#include "importserver.h"
#include "mariadb_bench.h"
#include "sqlreplay.h"
#include "users/usertables.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/namekey.h"
#include "util/scriptedprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kita {
namespace {

// CHILDIMPORT_BENCH_ROWS gives a smaller run for a profiler.
const int kRows = qEnvironmentVariableIsSet("CHILDIMPORT_BENCH_ROWS")
                      ? qMax(2, qEnvironmentVariableIntValue("CHILDIMPORT_BENCH_ROWS"))
                      : 2000;
// The larger sheet of the time per child.
const int kGrowthRows = 4 * kRows;

// Nupian's children list: two heading rows, then a child a row with its id, facility, entry
// and birth date and its mother at the family's address.
void writeNupianList(const QString &folder, int rows)
{
    QDir().mkpath(folder);
    QList<QStringList> sheet{{QStringLiteral("Nupian")}, {QStringLiteral("Spalten")}};
    for (int i = 0; i < rows; ++i) {
        QStringList row(100);
        const QString family = QStringLiteral("Familie%1").arg(i);
        row[1] = QString::number(i + 1);
        row[3] = family;
        row[4] = QStringLiteral("Kind%1").arg(i);
        row[5] = QStringLiteral("Sonne");
        row[7] = QStringLiteral("01.09.2024");
        row[11] = QDate(2020, 1, 1).addDays(i % 1000).toString(QStringLiteral("dd.MM.yyyy"));
        row[34] = QStringLiteral("Mutter%1").arg(i);
        row[35] = family;
        row[49] = QStringLiteral("Weg %1").arg(i);
        row[50] = QStringLiteral("90402");
        row[51] = QStringLiteral("Nürnberg");
        sheet << row;
    }
    test::writeSheet(folder + QStringLiteral("/Kinder.xlsx"), sheet);
}

// WinDIVA's children export: a month row a child born in 2020 to 2022, each with its mother
// paying from an address and a mandate of her own and its father liable with her, in the
// group Bären of "Kita Sonnenschein".
void writeWinDivaChildren(const QString &file, int rows)
{
    QList<test::windiva::ChildMonth> months;
    months.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        test::windiva::ChildMonth r = test::windiva::maxHuber(0);
        const QString family = QStringLiteral("Familie%1").arg(i), street = QStringLiteral("Weg %1").arg(i);
        for (const char *f : {"KIND_NAME", "BEITRAGSZAHLER_NAME1", "MITHAFTER_NAME1"})
            r.byName[QString::fromLatin1(f)] = family;
        r.byName[QStringLiteral("BEITRAGSZAHLER_STRASSE")] = street;
        r.byName[QStringLiteral("MITHAFTER_STRASSE")] = street;
        r.byName[QStringLiteral("BEITRAGSZAHLER_KONTOINHABER")] = QStringLiteral("Maria ") + family;
        r.byName[QStringLiteral("BEITRAGSZAHLER_MANDATSREFERENZ")] = QStringLiteral("WD-%1").arg(i);
        r.byNumber[123] = family;
        r.byNumber[124] = QStringLiteral("Kind%1").arg(i);
        r.byNumber[125] = street;
        r.byNumber[134] = QDate(2020, 1, 1).addDays(i % 1000).toString(QStringLiteral("dd.MM.yyyy"));
        r.byNumber[145] = QStringLiteral("D-%1").arg(i);
        r.byNumber[194] = family;
        months << r;
    }
    test::windiva::writeChildren(file, months);
}

// The operator's midday-care sheet: a child a row at a school, each with its mother at a
// street of her own, every family in the one postcode of the town.
void writeHalvikSheet(const QString &file, int rows)
{
    QList<QStringList> sheet{{"EINRICHTUNG", "KIND_NAME", "KIND_VORNAME", "EB1_ANREDE", "EB1_NAME",
                              "EB1_VORNAME", "EB1_STRASSE", "EB1_ORT", "DEB_NR", "Betrag", "ZEIT", "KLASSE"}};
    const char *const amounts[3] = {"45", "60", "80,5"};
    for (int i = 0; i < rows; ++i) {
        const QString family = QStringLiteral("Familie%1").arg(i);
        sheet << QStringList{QStringLiteral("GS Nord"),
                             family,
                             QStringLiteral("Kind%1").arg(i),
                             QStringLiteral("Frau"),
                             family,
                             QStringLiteral("Mutter%1").arg(i),
                             QStringLiteral("Weg %1").arg(i),
                             QStringLiteral("86150 Augsburg"),
                             QStringLiteral("D-%1").arg(i + 1),
                             QString::fromLatin1(amounts[i % 3]),
                             QStringLiteral("13:00"),
                             QStringLiteral("%1a").arg(1 + i % 4)};
    }
    test::writeSheet(file, sheet);
}

struct Env
{
    QTemporaryDir dir;
    SimpleContext ctx;
    ScriptedPrompter prompter;
    Session session;
    QString file, growthFile;
    // Nupian's children lists of both sizes, in folders of their own (the import reads its
    // files by name from a folder).
    QString nupianDir, nupianGrowthDir;
    // WinDIVA's children exports of both sizes and the facility's fee types.
    QString windivaFile, windivaGrowthFile, windivaFees;
    // The midday-care sheets of both sizes.
    QString halvikFile, halvikGrowthFile;
    // The key counters and the change log: the rows the import added to them.
    static constexpr const char *kGrowing[] = {"main.ids", "sys.chlog"};
    QList<qint64> before;

    QString sys() const { return dir.path() + QStringLiteral("/system"); }
    QString client() const { return dir.path() + QStringLiteral("/client"); }
    Connection &db() { return session.connection(); }

    Env()
    {
        setAppContext(&ctx);
        setPrompter(&prompter);
        prompter.allowMessages();
        ctx.setNow(QDateTime(QDate(2025, 3, 7), QTime(9, 30)));
        ctx.setClient(QStringLiteral("K1"), 1);
        QDir().mkpath(sys());
        data_create_db(client());
        session.open(client(), sys());
        session.makeCurrent();
        Connection &c = db();
        createSystemTables(c);
        registerSystemTables();
        registerUserTables();
        createUserTables(c);
        Catalogue::createTable(c, *Catalogue::instance().table(QStringLiteral("sysblz")),
                               QStringLiteral("sys"));
        c.exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13')"));
        bindBankKit();
        c.exec(QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, "
                              "smandfrmt, einrnummer) VALUES (1, 'K1', 'Kita Sonnenschein', "
                              "'Kita Sonnenschein', 'Kita Sonnenschein', 'DE98ZZZ09999999999', "
                              "'DIDI-[KINDID5]-[MANDATNR]', '4711')"));
        c.exec(QStringLiteral(
            "INSERT INTO beitrsma (bsmanr, bez, id, standard) VALUES (3, 'Kindergarten', 'KG', 1)"));
        c.exec(QStringLiteral("INSERT INTO beitrart (bartnr, bez, variabel) VALUES (11, 'Grundbeitrag', 1), "
                              "(12, 'Essensbeitrag', 1)"));
        for (const char *t : kGrowing)
            before << c.selectValue(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM ") + QLatin1String(t),
                                    {}, Value(qint64(0)))
                          .toInt();
        file = dir.path() + QStringLiteral("/kinder.xlsx");
        test::writeChildTemplate(file, kRows);
        growthFile = dir.path() + QStringLiteral("/kinder4.xlsx");
        test::writeChildTemplate(growthFile, kGrowthRows);
        nupianDir = dir.path() + QStringLiteral("/nupian");
        nupianGrowthDir = dir.path() + QStringLiteral("/nupian4");
        writeNupianList(nupianDir, kRows);
        writeNupianList(nupianGrowthDir, kGrowthRows);
        windivaFile = dir.path() + QStringLiteral("/windiva.xlsx");
        windivaGrowthFile = dir.path() + QStringLiteral("/windiva4.xlsx");
        windivaFees = dir.path() + QStringLiteral("/beitragsarten.csv");
        writeWinDivaChildren(windivaFile, kRows);
        writeWinDivaChildren(windivaGrowthFile, kGrowthRows);
        test::windiva::writeFeeTypes(windivaFees);
        // The midday-care import writes its protocol into the temporary folder.
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        halvikFile = dir.path() + QStringLiteral("/halvik.xlsx");
        halvikGrowthFile = dir.path() + QStringLiteral("/halvik4.xlsx");
        writeHalvikSheet(halvikFile, kRows);
        writeHalvikSheet(halvikGrowthFile, kGrowthRows);
    }
    ~Env()
    {
        unbindBankKit();
        session.close();
        setPrompter(nullptr);
        setAppContext(nullptr);
    }
    // The client's children and what came with them, gone before the next run.
    void clear()
    {
        for (const char *t : {"kind", "adressen", "erzber", "gruki", "gruppe", "gemeinde", "belegung",
                              "bbeleg", "bpos", "smandat"})
            db().exec(QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t));
        // What the import added to them, so that every run draws its keys alike.
        for (int i = 0; i < int(std::size(kGrowing)); ++i)
            db().exec(QStringLiteral("DELETE FROM ") + QLatin1String(kGrowing[i]) +
                          QStringLiteral(" WHERE rowid > ?"),
                      {Value(before.at(i))});
    }
};

Env &env()
{
    static Env e;
    return e;
}

void BM_ChildImport(benchmark::State &state)
{
    Env &e = env();
    const int rows = int(state.range(0));
    const QString &file = rows == kRows ? e.file : e.growthFile;
    const std::string name = rows == kRows ? "import" : "import" + std::to_string(rows);
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        diKindGeneric imp;
        const bool ok = imp.importFile(file);
        bench::record(name, bench::since(t0));
        if (!ok || imp.protocol.created != rows) {
            state.SkipWithError(
                qPrintable(QStringLiteral("not every row imported: ") + imp.protocol.text().left(400)));
            break;
        }
    }
}

// One Nupian import of the list in the folder; the children it made, -1 when it failed.
int importNupian(const QString &folder)
{
    diNupian imp;
    imp.cpfad = folder;
    imp.ckinderdatei = QStringLiteral("Kinder.xlsx");
    imp.cpersonaldatei = QStringLiteral("Personal.xlsx");
    imp.setMandantClient = [](const QString &name) { return name == u"Sonne"; };
    return imp.import(QString()) && imp.kinder.refused == 0 ? imp.kinder.created : -1;
}

void BM_NupianImport(benchmark::State &state)
{
    Env &e = env();
    const int rows = int(state.range(0));
    const std::string name = rows == kRows ? "nupian" : "nupian" + std::to_string(rows);
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int made = importNupian(rows == kRows ? e.nupianDir : e.nupianGrowthDir);
        bench::record(name, bench::since(t0));
        if (made != rows) {
            state.SkipWithError("not every row of the Nupian list imported");
            break;
        }
    }
}

// Every cell of the Nupian list's rows read; the rows read.
int readNupianList(const QString &folder)
{
    xImportXLS x;
    if (!x.openCalcDocument(folder + QStringLiteral("/Kinder.xlsx"), 1))
        return -1;
    qsizetype chars = 0;
    int rows = 0;
    for (int row = 3; !x.getCell(row, 6).isEmpty(); ++row, ++rows)
        for (int c = 1; c <= 100; ++c)
            chars += x.getCell(row, c).size();
    benchmark::DoNotOptimize(chars);
    return rows;
}

const std::vector<std::string> kNupianTables = {
    "main.gemeinde", "main.gruppe",   "main.kind",   "main.adressen", "main.erzber",
    "main.gruki",    "main.belegung", "main.bbeleg", "main.bpos",     "sys.chlog"};

void BM_NupianHandWritten(benchmark::State &state)
{
    Env &e = env();
    e.clear();
    bench::HandWritten hand(kNupianTables);
    sqlite3 *db = bench::openFacility(e.client(), e.sys());
    registerSqliteFunctions(db);
    if (importNupian(e.nupianDir) != kRows || !hand.take(db, e.before.at(1))) {
        sqlite3_close(db);
        state.SkipWithError("the Nupian import to take the records from did not run");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readNupianList(e.nupianDir);
        const bool written = hand.run(db);
        const double seconds = bench::since(t0);
        if (rows != kRows || !written) {
            state.SkipWithError("the Nupian records were not inserted");
            break;
        }
        bench::record("nupianhand", seconds);
    }
    sqlite3_close(db);
    std::printf("Nupian records inserted by hand: %s\n", hand.counts().c_str());
}

// One WinDIVA import of the children export; the children it made, -1 when it failed.
int importWinDiva(const QString &file, const QString &fees)
{
    diWinDiva imp;
    imp.dstandardab = QDate(2025, 9, 1);
    imp.dbeitragab = QDate(2025, 9, 1);
    imp.djauebernahmeab = QDate(2025, 9, 1);
    imp.cbuchungsbezfield = diWinDiva::Column("BETREUUNGSZEIT_TEXT");
    imp.cbartenfilename = fees;
    imp.setMandantWithName = [](const QString &name) { return name == u"Kita Sonnenschein"; };
    return imp.importFile(file) && imp.protocol.refused == 0 ? imp.protocol.created : -1;
}

// What a WinDIVA run writes beside the children's tables, gone before the next run too: the
// offices, attributes and the facility's fee types (the keys they were given are drawn again).
void clearWinDiva(Env &e)
{
    e.clear();
    for (const char *t : {"jugamt", "merkmal", "bartbetr"})
        e.db().exec(QStringLiteral("DELETE FROM main.") + QString::fromLatin1(t));
    e.db().exec(QStringLiteral("DELETE FROM main.beitrart WHERE bartnr NOT IN (11, 12)"));
}

void BM_WinDivaImport(benchmark::State &state)
{
    Env &e = env();
    const int rows = int(state.range(0));
    const std::string name = rows == kRows ? "windiva" : "windiva" + std::to_string(rows);
    for (auto _ : state) {
        state.PauseTiming();
        clearWinDiva(e);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int made = importWinDiva(rows == kRows ? e.windivaFile : e.windivaGrowthFile, e.windivaFees);
        bench::record(name, bench::since(t0));
        if (made != rows) {
            state.SkipWithError("not every row of the WinDIVA export imported");
            break;
        }
    }
}

// Every cell of the WinDIVA export's rows read; the rows read.
int readWinDivaExport(const QString &file)
{
    xImportXLS x;
    if (!x.openCalcDocument(file, 1))
        return -1;
    qsizetype chars = 0;
    int rows = 0;
    for (int row = 2; !x.getCell(row, 1).isEmpty(); ++row, ++rows)
        for (int c = 1; c <= 320; ++c)
            chars += x.getCell(row, c).size();
    benchmark::DoNotOptimize(chars);
    return rows;
}

// The records of WinDIVA's run the baseline inserts; the facility's few fee types, made again
// by every run from its configuration, are not among them.
const std::vector<std::string> kWinDivaTables = {
    "main.gemeinde", "main.gruppe",  "main.jugamt", "main.merkmal",  "main.kind",
    "main.adressen", "main.erzber",  "main.gruki",  "main.belegung", "main.bbeleg",
    "main.bpos",     "main.smandat", "sys.chlog"};

void BM_WinDivaHandWritten(benchmark::State &state)
{
    Env &e = env();
    clearWinDiva(e);
    bench::HandWritten hand(kWinDivaTables);
    sqlite3 *db = bench::openFacility(e.client(), e.sys());
    registerSqliteFunctions(db);
    if (importWinDiva(e.windivaFile, e.windivaFees) != kRows || !hand.take(db, e.before.at(1))) {
        sqlite3_close(db);
        state.SkipWithError("the WinDIVA import to take the records from did not run");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        clearWinDiva(e);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readWinDivaExport(e.windivaFile);
        const bool written = hand.run(db);
        const double seconds = bench::since(t0);
        if (rows != kRows || !written) {
            state.SkipWithError("the WinDIVA records were not inserted");
            break;
        }
        bench::record("windivahand", seconds);
    }
    sqlite3_close(db);
    std::printf("WinDIVA records inserted by hand: %s\n", hand.counts().c_str());
}

// One midday-care import of the sheet; the children it made, -1 when it failed.
int importHalvik(const QString &file)
{
    diMBHalvik imp;
    const double amounts[6] = {45, 40, 60, 55, 80.5, 75};
    for (int i = 0; i < 6; ++i)
        imp.settings.amounts[i] = Money::fromDouble(amounts[i]);
    imp.settings.complete = true;
    imp.settings.start = QDate(2025, 9, 1);
    return imp.import(file) && imp.nrefused == 0 ? imp.ncreated : -1;
}

// What a midday-care run writes beside the children's tables, gone before the next run too:
// its fee types (two of them take the place of the facility's), their amounts and the
// school's client area.
void clearHalvik(Env &e)
{
    e.clear();
    e.db().exec(QStringLiteral("DELETE FROM main.bartbetr"));
    e.db().exec(QStringLiteral("DELETE FROM main.beitrart"));
    e.db().exec(
        QStringLiteral("INSERT INTO main.beitrart (bartnr, bez, variabel) VALUES (11, 'Grundbeitrag', "
                       "1), (12, 'Essensbeitrag', 1)"));
    e.db().exec(QStringLiteral("DELETE FROM sys.sysman WHERE parentnr = 1"));
}

void BM_HalvikImport(benchmark::State &state)
{
    Env &e = env();
    const int rows = int(state.range(0));
    const std::string name = rows == kRows ? "halvik" : "halvik" + std::to_string(rows);
    for (auto _ : state) {
        state.PauseTiming();
        clearHalvik(e);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int made = importHalvik(rows == kRows ? e.halvikFile : e.halvikGrowthFile);
        bench::record(name, bench::since(t0));
        if (made != rows) {
            state.SkipWithError("not every row of the midday-care sheet imported");
            break;
        }
    }
}

// The key a person of the sheet is found by: postcode, surname and first name by their name
// keys, the standardised street.
QString personKey(const QString &plz, const QString &name, const QString &vorname, const QString &street)
{
    return plz + u'\x1f' + importNameKey(name) + u'\x1f' + importNameKey(vorname) + u'\x1f' +
           getStreetStd(street);
}

// The client's people of the postcode (table: kind or adressen) by their keys, read once.
bool readPeopleOfPostcode(sqlite3 *db, const char *table, const QString &plz, QSet<QString> &keys)
{
    const std::string sql =
        std::string("SELECT name, vorname, strasse FROM main.") + table + " WHERE trim(plz) = ?";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray code = plz.toUtf8();
    sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
    const auto text = [st](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        keys.insert(personKey(plz, text(0), text(1), text(2)));
    return sqlite3_finalize(st) == SQLITE_OK;
}

// The midday-care sheet read, each row's child and guardian found by their keys among the
// postcode's people and those of the rows before; the rows read, -1 when they could not be.
int readAndFindHalvik(sqlite3 *db, const QString &file)
{
    xImportXLS x;
    if (!x.openCalcDocument(file, 1))
        return -1;
    QSet<QString> children, guardians;
    QString plz;
    int rows = 0, found = 0;
    for (int row = 2; !x.getCell(row, 1).isEmpty(); ++row, ++rows) {
        QStringList cells;
        for (int c = 1; c <= 12; ++c)
            cells << x.getCell(row, c);
        const QString postcode = cells.at(7).left(5).trimmed();
        if (postcode != plz) {
            plz = postcode;
            if (!readPeopleOfPostcode(db, "kind", plz, children) ||
                !readPeopleOfPostcode(db, "adressen", plz, guardians))
                return -1;
        }
        for (const auto &[people, name, vorname] :
             {std::tuple{&children, 1, 2}, std::tuple{&guardians, 4, 5}}) {
            const QString key = personKey(plz, cells.at(name), cells.at(vorname), cells.at(6));
            if (people->contains(key))
                ++found;
            else
                people->insert(key);
        }
    }
    benchmark::DoNotOptimize(found);
    return rows;
}

// The records of the midday-care run the baseline inserts; its six fee types and the
// school's client area, made once a run, are not among them.
const std::vector<std::string> kHalvikTables = {
    "main.gemeinde", "main.gruppe",   "main.kind",   "main.adressen", "main.erzber",
    "main.gruki",    "main.belegung", "main.bbeleg", "main.bpos",     "sys.chlog"};

void BM_HalvikHandWritten(benchmark::State &state)
{
    Env &e = env();
    clearHalvik(e);
    bench::HandWritten hand(kHalvikTables);
    sqlite3 *db = bench::openFacility(e.client(), e.sys());
    registerSqliteFunctions(db);
    if (importHalvik(e.halvikFile) != kRows || !hand.take(db, e.before.at(1))) {
        sqlite3_close(db);
        state.SkipWithError("the midday-care import to take the records from did not run");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        clearHalvik(e);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readAndFindHalvik(db, e.halvikFile);
        const bool written = hand.run(db);
        const double seconds = bench::since(t0);
        if (rows != kRows || !written) {
            state.SkipWithError("the midday-care records were not inserted");
            break;
        }
        bench::record("halvikhand", seconds);
    }
    sqlite3_close(db);
    std::printf("midday-care records inserted by hand: %s\n", hand.counts().c_str());
}

// The children's sheet, each column of its header row read by the name it has there.
class HeaderSheet : public DeclaredSheet<kKindSheetColumns>
{
public:
    // The columns of the heading's names, found once.
    void takeHeading(const QStringList &names) { m_columns = headingColumns(names).columns; }
    qsizetype charsOfRow() const
    {
        qsizetype chars = 0;
        for (const RunTimeColumn &c : m_columns)
            chars += getRunTimeField(c).size();
        return chars;
    }

private:
    std::vector<RunTimeColumn> m_columns;
};

// Every field of every row of the sheet read; the rows read.
int readSheet(const QString &file)
{
    HeaderSheet x;
    bool ok = x.openCalcDocument(file, 1) && x.defineFields(1, "KIND_NAME");
    QStringList names;
    for (int c = 1; c <= x.nmaxcols && !x.getCell(1, c).isEmpty(); ++c)
        names << x.getCell(1, c);
    x.takeHeading(names);
    qsizetype chars = 0;
    int rows = 0;
    for (x.ndatarow = 2; ok && !x.getField("KIND_NAME").isEmpty(); ++x.ndatarow, ++rows)
        chars += x.charsOfRow();
    benchmark::DoNotOptimize(chars);
    return rows;
}

void BM_ReadSheet(benchmark::State &state)
{
    Env &e = env();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readSheet(e.file);
        bench::record("read", bench::since(t0));
        if (rows != kRows) {
            state.SkipWithError("not every row read");
            break;
        }
    }
}

void BM_ReadSheetAndWriteRows(benchmark::State &state)
{
    Env &e = env();
    // The rows one import writes, recorded once outside the measured runs.
    e.clear();
    auto replay = bench::SqlReplay::unitWrites();
    diKindGeneric imp;
    if (!replay.start(e.db())) {
        state.SkipWithError("no SQLite connection");
        return;
    }
    const bool imported = imp.importFile(e.file);
    replay.stop();
    if (!imported || imp.protocol.created != kRows || replay.units() != kRows) {
        state.SkipWithError("the recorded import did not write every row");
        return;
    }
    sqlite3 *db = bench::openFacility(e.client(), e.sys());
    // The tables' index expressions call the database's own functions (upper_de of the
    // names): any handle writing to them needs them.
    registerSqliteFunctions(db);
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readSheet(e.file);
        const long long written = replay.run(db);
        const double seconds = bench::since(t0);
        if (rows != kRows || written < 0) {
            state.SkipWithError("the rows were not written again");
            break;
        }
        bench::record("capi", seconds);
    }
    sqlite3_close(db);
    std::printf("rows written again: %zu statements of %zu texts in %d units\n", replay.statements(),
                replay.texts(), replay.units());
}

// The baseline written by hand: what the result needs and nothing else. The sheet is read
// (readSheet) and each record the import makes is inserted once, one prepared statement a
// table, in one transaction:
//   INSERT INTO main.kind      one a row (the child)
//   INSERT INTO main.adressen  one a family's guardian or payer (two guardians a family, a
//                              payer of their own for every second family)
//   INSERT INTO main.erzber    one a guardian or payer linked to the child
//   INSERT INTO main.gruppe    once (the group), main.gemeinde once (the town)
//   INSERT INTO main.gruki     one a row (the child in the group)
//   INSERT INTO main.belegung  one a row (the booking)
//   INSERT INTO main.bbeleg    one a row (the fee agreement), main.bpos one a fee of it
//   INSERT INTO main.smandat   one a family paying by direct debit (the mandate)
//   INSERT INTO sys.chlog      one a record written (the change log)
// The values are those of an import run once before the measured runs.
const std::vector<std::string> kHandTables = {
    "main.gemeinde", "main.gruppe", "main.kind", "main.adressen", "main.erzber", "main.gruki",
    "main.belegung", "main.bbeleg", "main.bpos", "main.smandat",  "sys.chlog"};

void BM_HandWritten(benchmark::State &state)
{
    Env &e = env();
    e.clear();
    const qint64 chlogFrom = e.before.at(1);
    diKindGeneric imp;
    bench::HandWritten hand(kHandTables);
    sqlite3 *db = bench::openFacility(e.client(), e.sys());
    registerSqliteFunctions(db);
    if (!imp.importFile(e.file) || imp.protocol.created != kRows || !hand.take(db, chlogFrom)) {
        sqlite3_close(db);
        state.SkipWithError("the import to take the records from did not run");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rows = readSheet(e.file);
        const bool written = hand.run(db);
        const double seconds = bench::since(t0);
        if (rows != kRows || !written) {
            state.SkipWithError("the records were not inserted");
            break;
        }
        bench::record("hand", seconds);
    }
    sqlite3_close(db);
    std::printf("records inserted by hand: %s\n", hand.counts().c_str());
}

// ---- MariaDB: the import in server mode through ODBC, against the same records inserted
// by hand through MariaDB's client library (one prepared INSERT a table, kHandTables'
// tables on the server, in one transaction) after the sheet is read.

bench::LazyMariaDb g_server;
const QString kServerDb = QStringLiteral("kita_bench_childimport");
bool prepareServer(OdbcConnection &c)
{
    return bench::makeImportServerTables(c) &&
           c.exec(QStringLiteral("INSERT INTO beitrsma (bsmanr, bez, id, standard, mnr) VALUES "
                                 "(3, 'Kindergarten', 'KG', 1, 1)")) &&
           c.exec(QStringLiteral(
               "INSERT INTO beitrart (bartnr, bez, variabel, mnr) VALUES (11, 'Grundbeitrag', 1, "
               "1), (12, 'Essensbeitrag', 1, 1)"));
}

void clearServer(OdbcConnection &c)
{
    bench::clearImportServerTables(c);
}

void BM_ServerChildImport(benchmark::State &state)
{
    bench::BenchMariaDb *m = bench::serverOrSkip(g_server, state);
    if (!m)
        return;
    Env &e = env();
    const int rows = int(state.range(0));
#ifdef KITA_HAVE_MARIADB_CLIENT
    mysql_close(m->connect(kServerDb)); // creates the database
#endif
    bench::ServerMode server(e.ctx, m->odbcConnectionString(kServerDb));
    if (!server.ok() || !prepareServer(server.connection())) {
        state.SkipWithError("the server's tables could not be made");
        return;
    }
    const std::string name = rows == kRows ? "mimport" : "mimport" + std::to_string(rows);
    for (auto _ : state) {
        state.PauseTiming();
        clearServer(server.connection());
        e.clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        diKindGeneric imp;
        const bool ok = imp.importFile(rows == kRows ? e.file : e.growthFile);
        bench::record(name, bench::since(t0));
        if (!ok || imp.protocol.created != rows) {
            state.SkipWithError(
                qPrintable(QStringLiteral("not every row imported: ") + imp.protocol.text().left(400)));
            break;
        }
    }
}

void BM_ServerHandWritten(benchmark::State &state)
{
    bench::BenchMariaDb *m = bench::serverOrSkip(g_server, state);
    if (!m)
        return;
#ifdef KITA_HAVE_MARIADB_CLIENT
    Env &e = env();
    MYSQL *raw = m->connect(kServerDb);
    bench::ServerHandWritten hand(bench::importServerWritten());
    {
        bench::ServerMode server(e.ctx, m->odbcConnectionString(kServerDb));
        if (!raw || !server.ok() || !prepareServer(server.connection())) {
            state.SkipWithError("the server's tables could not be made");
            return;
        }
        e.clear();
        diKindGeneric imp;
        if (!imp.importFile(e.file) || imp.protocol.created != kRows || !hand.take(raw)) {
            state.SkipWithError("the import to take the records from did not run");
            return;
        }
        for (auto _ : state) {
            state.PauseTiming();
            clearServer(server.connection());
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            const int rows = readSheet(e.file);
            const bool written = hand.run(raw);
            const double seconds = bench::since(t0);
            if (rows != kRows || !written) {
                state.SkipWithError("the records were not inserted");
                break;
            }
            bench::record("mhand", seconds);
        }
    }
    mysql_close(raw);
    std::printf("records inserted by hand on the server: %s\n", hand.counts().c_str());
#else
    state.SkipWithError("built without MariaDB's client library");
#endif
}

BENCHMARK(BM_ChildImport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChildImport)->Arg(kGrowthRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadSheet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadSheetAndWriteRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HandWritten)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NupianImport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NupianImport)->Arg(kGrowthRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NupianHandWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WinDivaImport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WinDivaImport)->Arg(kGrowthRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WinDivaHandWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HalvikImport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HalvikImport)->Arg(kGrowthRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HalvikHandWritten)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerChildImport)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerChildImport)->Arg(kGrowthRows)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ServerHandWritten)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kita

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("children template of %d rows\n", kita::kRows);
    kita::bench::printRatio("import / reading the sheet alone", "import", "read", "-");
    kita::bench::printRatio("import / reading the sheet and writing its rows through the C API (replay)",
                            "import", "capi", "3");
    kita::bench::printRatio("import / reading the sheet and inserting each record once (by hand)", "import",
                            "hand", "3");
    kita::bench::printGrowth("time per child", "import", kita::kRows,
                             "import" + std::to_string(kita::kGrowthRows), kita::kGrowthRows);
    kita::bench::printRatio("Nupian: import / reading its list and inserting each record once (by hand)",
                            "nupian", "nupianhand", "3");
    kita::bench::printGrowth("Nupian: time per child", "nupian", kita::kRows,
                             "nupian" + std::to_string(kita::kGrowthRows), kita::kGrowthRows);
    kita::bench::printRatio("WinDIVA: import / reading its export and inserting each record once (by hand)",
                            "windiva", "windivahand", "3");
    kita::bench::printGrowth("WinDIVA: time per child", "windiva", kita::kRows,
                             "windiva" + std::to_string(kita::kGrowthRows), kita::kGrowthRows);
    kita::bench::printRatio("Midday care: import / reading its sheet, finding its people by their keys and "
                            "inserting each record once (by hand)",
                            "halvik", "halvikhand", "3");
    kita::bench::printGrowth("Midday care: time per child", "halvik", kita::kRows,
                             "halvik" + std::to_string(kita::kGrowthRows), kita::kGrowthRows);
    kita::bench::printRatio("MariaDB: import / reading the sheet and inserting each record once through the "
                            "client library (by hand)",
                            "mimport", "mhand", "3");
    kita::bench::printGrowth("MariaDB: time per child", "mimport", kita::kRows,
                             "mimport" + std::to_string(kita::kGrowthRows), kita::kGrowthRows);
    kita::g_server.stop();
    return 0;
}
