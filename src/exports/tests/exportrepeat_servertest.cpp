// "Export wiederholen" of the shared fee run on either store, every exporter with a repeat
// a row of the table: the run is exported as the collection assistant does it, then
// repeated from its stored vouchers through the repeat of the run list; with the file
// number drawn again from where the run drew it and the same clock, every file of the
// repeat is byte for byte the file the run wrote.

#include "app/xprofile.h"
#include "exports/tests/feerunfixture.h"
#include "fees/feerunexport.h"
#include "support/initestaccess.h"
#include "util/options.h"

#include <gtest/gtest.h>

namespace kita::test {
namespace {

struct RepeatCase
{
    const char *key;
    std::vector<std::pair<const char *, const char *>> settings; // fee export section entries
    std::vector<std::pair<const char *, const char *>> client;   // client record columns
    std::vector<std::pair<const char *, const char *>> month{};  // table, SET before the month is determined
};

const std::vector<RepeatCase> &repeatCases()
{
    static const std::vector<RepeatCase> cases{
        {"DATEV",
         {{"SeperateExternBuchungen", "1"}, {"ExportDateiMandate", "1"}, {"JABeitraegeAusgeben", "1"}},
         {{"extmanpar", "4711;8300;1001;1360/LS9;3;"}}},
        {"SAGE", {{"Sammelkonto", "1400"}, {"Kostentraeger", "KT1"}, {"ExtBZFadJeAdress", "1"}}, {}},
        {"VARIAL", {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}}, {}},
        {"HKR",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {{"extmanpar", "000012;000034;000056"}}},
        {"HHHKR", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"ASCII", {}, {}},
        {"LEXWARE", {}, {}},
        {"ADDISON", {}, {}},
        {"SIMBA", {}, {}},
        {"VIAS", {}, {}},
        {"KORVA",
         {{"ExportBankverbindung", "1"},
          {"JABeitraegeAusgeben", "1"},
          {"SetFADOfBZ", "1"},
          {"BuchungstextformatEssen", "Essen [KN] [BP]"},
          {"Kassenzeichen", "K[FAD][JMM]"}},
         {}},
        {"CIPKOM", {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}}, {}},
        {"CITYNT", {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}}, {{"extmanpar", "07;07"}}},
        {"VLKOMM", {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}}, {}},
        {"ALLFOR1", {{"LSAusgleichsKonto", "1360"}}, {{"extmanpar", "4711;KST9;"}}},
        {"TL1", {{"FadNrMinLen", "4"}, {"FadNrMaxLen", "4"}, {"ExtBZFadJeAdress", "1"}}, {}},
        {"MICOS", {{"JABeitraegeAusgeben", "1"}, {"FadNrMinLen", "4"}, {"FadNrMaxLen", "4"}}, {}},
        {"IHV", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"NEWSYSTEM", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"NEWSYSTEMBS", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"DIAMANT", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"ENTIRE", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"WILKENP5", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"SAGENCL", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"HMD", {{"JABeitraegeAusgeben", "1"}}, {{"extmanid", "1234"}}},
        {"GETECO", {{"JABeitraegeAusgeben", "1"}}, {{"extmanpar", "4711;;136000"}}},
        {"ABDATA", {{"JABeitraegeAusgeben", "1"}}, {}},
        {"SAPPSCD", {{"JABeitraegeAusgeben", "1"}}, {}, {{"beitrart", "SET kostenst = SUBSTR(kostenst, 3)"}}},
        {"LOGA",
         {},
         {{"extmanpar", "LG;01;4711"}},
         {{"bbeleg", "SET bzzahlart = 'E', bzfadnr = kindnr, bzfadid = '1001/01' WHERE kindnr <= 3"}}},
    };
    return cases;
}

class ExportRepeatOfTheRun : public FeeRunFixture
{
protected:
    // What every case needs of the month, before it is determined: numbered accounts on the
    // fee types, object numbers on the payers.
    void prepareMonth()
    {
        for (const auto &[nr, account] :
             {std::pair{BillingFixture::kBase, "8400"}, std::pair{BillingFixture::kMeals, "8410"},
              std::pair{BillingFixture::kOuting, "8420"}, std::pair{BillingFixture::kRefund, "8490"}})
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(QString::fromLatin1(account)), Value(nr)});
        update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
        update("bbeleg",
               QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
    }
    void prepare(const RepeatCase &c)
    {
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        for (const auto &[column, value] : c.client)
            clientField(column, Value(QString::fromUtf8(value)));
        for (const auto &[table, set] : c.month)
            update(table, QString::fromUtf8(set));
    }
    QString counter() const
    {
        return IniTestAccess::readValue(inis.filePath(QStringLiteral("group.ini")), QStringLiteral("Beitrag"),
                                        QStringLiteral("Dateinummer"));
    }
    void check(const char *which);
    static QMap<QString, QByteArray> filesIn(const QString &folder)
    {
        QMap<QString, QByteArray> out;
        for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
            if (name.startsWith(QStringLiteral("batchbexp")))
                continue; // the repeat's own protocol and sums
            QFile f(QDir(folder).filePath(name));
            if (f.open(QIODevice::ReadOnly))
                out.insert(name, f.readAll());
        }
        return out;
    }
};

// One exporter: the run's cursor stands for the month until a repeat reads the run back.
void ExportRepeatOfTheRun::check(const char *which)
{
    prepareMonth();
    for (const RepeatCase &c : repeatCases()) {
        if (std::string_view(c.key) != which)
            continue;
        prepare(c);
        const QString key = QString::fromLatin1(c.key);
        // H&H HKR's booking account and City's cost centre have three digits, KORVA's kind of
        // assessment four characters.
        if (key == u"HHHKR" || key == u"CITYNT" || key == u"KORVA")
            for (const auto &[nr, account] :
                 {std::pair{BillingFixture::kBase, "840"}, std::pair{BillingFixture::kMeals, "841"},
                  std::pair{BillingFixture::kOuting, "842"}, std::pair{BillingFixture::kRefund, "849"}})
                update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                       {Value(QString::fromLatin1(account)), Value(nr)});
        const QString before = counter();
        std::unique_ptr<bobeitragsexport> e = exportRun(key);
        ASSERT_TRUE(e);
        ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
        const qint64 run = e->nblaufnr;
        e.reset();
        const QMap<QString, QByteArray> first = filesIn(outDir());
        ASSERT_FALSE(first.isEmpty());

        // The repeat from the run list, into a folder of its own, drawing the run's number.
        QTemporaryDir again;
        ASSERT_TRUE(again.isValid());
        ASSERT_TRUE(ini::writeValue(inis.filePath(QStringLiteral("group.ini")), QStringLiteral("Beitrag"),
                                    QStringLiteral("Dateinummer"), before));
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value(key));
        prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
        const qsizetype shown = prompter.messages().size();
        repeatLaufAbrechnung(QString::number(run), false, again.path());
        const QMap<QString, QByteArray> repeated = filesIn(again.path());
        EXPECT_EQ(repeated.keys(), first.keys()) << prompter.messages().mid(shown).join(u';').toStdString();
        for (auto it = first.begin(); it != first.end(); ++it) {
            const QList<QByteArray> a = it.value().split('\n'), b = repeated.value(it.key()).split('\n');
            for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
                if (a.value(i) != b.value(i)) {
                    ADD_FAILURE() << it.key().toStdString() << " line " << i + 1
                                  << "\n  run:    " << a.value(i).toStdString()
                                  << "\n  repeat: " << b.value(i).toStdString();
                    break;
                }
            }
        }
        // The next exporter begins from an empty folder.
        for (const QString &name : QDir(outDir()).entryList(QDir::Files))
            QFile::remove(outFile(name));
    }
}

TEST_P(ExportRepeatOfTheRun, Datev)
{
    check("DATEV");
}

TEST_P(ExportRepeatOfTheRun, Sage)
{
    check("SAGE");
}

TEST_P(ExportRepeatOfTheRun, Varial)
{
    check("VARIAL");
}

TEST_P(ExportRepeatOfTheRun, Hkr)
{
    check("HKR");
}

TEST_P(ExportRepeatOfTheRun, Hhhkr)
{
    check("HHHKR");
}

TEST_P(ExportRepeatOfTheRun, Ascii)
{
    check("ASCII");
}

TEST_P(ExportRepeatOfTheRun, Lexware)
{
    check("LEXWARE");
}

TEST_P(ExportRepeatOfTheRun, Addison)
{
    check("ADDISON");
}

TEST_P(ExportRepeatOfTheRun, Simba)
{
    check("SIMBA");
}

TEST_P(ExportRepeatOfTheRun, Vias)
{
    check("VIAS");
}

TEST_P(ExportRepeatOfTheRun, Korva)
{
    check("KORVA");
}

TEST_P(ExportRepeatOfTheRun, Cipkom)
{
    check("CIPKOM");
}

TEST_P(ExportRepeatOfTheRun, Citynt)
{
    check("CITYNT");
}

TEST_P(ExportRepeatOfTheRun, Vlkomm)
{
    check("VLKOMM");
}

TEST_P(ExportRepeatOfTheRun, Allfor1)
{
    check("ALLFOR1");
}

TEST_P(ExportRepeatOfTheRun, Tl1)
{
    check("TL1");
}

TEST_P(ExportRepeatOfTheRun, Micos)
{
    check("MICOS");
}

TEST_P(ExportRepeatOfTheRun, Ihv)
{
    check("IHV");
}

TEST_P(ExportRepeatOfTheRun, NewSystem)
{
    check("NEWSYSTEM");
}

TEST_P(ExportRepeatOfTheRun, NewSystemBs)
{
    check("NEWSYSTEMBS");
}

TEST_P(ExportRepeatOfTheRun, Diamant)
{
    check("DIAMANT");
}

TEST_P(ExportRepeatOfTheRun, Entire)
{
    check("ENTIRE");
}

TEST_P(ExportRepeatOfTheRun, WilkenP5)
{
    check("WILKENP5");
}

TEST_P(ExportRepeatOfTheRun, SageNcl)
{
    check("SAGENCL");
}

TEST_P(ExportRepeatOfTheRun, Hmd)
{
    check("HMD");
}

TEST_P(ExportRepeatOfTheRun, Geteco)
{
    check("GETECO");
}

TEST_P(ExportRepeatOfTheRun, Abdata)
{
    check("ABDATA");
}

TEST_P(ExportRepeatOfTheRun, SapPscd)
{
    check("SAPPSCD");
}

TEST_P(ExportRepeatOfTheRun, Loga)
{
    check("LOGA");
}

// HKR leaves out a payer without its account or object number. The run below writes the
// payers of children 1 to 6 but 4 (whose month is zero); the others have no object number
// and are left out with the status report's warning. A repeat whose payer lost its object number since is
// refused, naming the child, before it writes a file or draws a number; with the number back it writes what
// the run wrote, the payers the run left out left out again; a run exported before its payers were kept
// repeats without the comparison.
TEST_P(ExportRepeatOfTheRun, AnHkrRepeatThatWouldLeaveOutAPayerTheRunWroteIsRefusedNamingTheChild)
{
    update("bbeleg", QStringLiteral("SET bzobjnr = CASE WHEN kindnr <= 6 THEN kindnr ELSE 0 END"));
    const RepeatCase &hkr = repeatCases().at(3);
    ASSERT_STREQ(hkr.key, "HKR");
    prepare(hkr);
    const QString before = counter();
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("HKR"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    const qint64 run = e->nblaufnr;
    e.reset();
    const QByteArray first = file(QStringLiteral("STKIA001"));
    // The head, the five payers and the youth office.
    ASSERT_EQ(first.count('\n'), 7) << first.toStdString();

    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("HKR")));
    const auto repeat = [&](QTemporaryDir &folder) {
        EXPECT_TRUE(folder.isValid());
        EXPECT_TRUE(ini::writeValue(inis.filePath(QStringLiteral("group.ini")), QStringLiteral("Beitrag"),
                                    QStringLiteral("Dateinummer"), before));
        prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
        const qsizetype shown = prompter.messages().size();
        repeatLaufAbrechnung(QString::number(run), false, folder.path());
        return prompter.messages().mid(shown).join(u'\n');
    };

    // Child 3's payer lost its object number since the run.
    update("bbeleg", QStringLiteral("SET bzobjnr = 0 WHERE kindnr = 3"));
    {
        QTemporaryDir again;
        const QString shown = repeat(again);
        EXPECT_TRUE(shown.contains(QStringLiteral("Der Export des Laufs %1 wird nicht wiederholt").arg(run)))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Kind: Kind03 Anna, Zahler: Kind03 Eva")))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Kind04"))) << shown.toStdString();
        EXPECT_EQ(filesIn(again.path()).keys(), QStringList());
        EXPECT_EQ(QDir(again.path()).entryList(QDir::Files).filter(QStringLiteral("STKIA")), QStringList());
        EXPECT_EQ(counter(), before);
    }

    // With the number back the repeat writes the run's file; the payers the run left out
    // stay out, and the protocol still says why.
    update("bbeleg", QStringLiteral("SET bzobjnr = 3 WHERE kindnr = 3"));
    {
        QTemporaryDir again;
        const QString shown = repeat(again);
        EXPECT_EQ(filesIn(again.path()).value(QStringLiteral("STKIA001")), first) << shown.toStdString();
        QFile log(QDir(again.path()).filePath(QStringLiteral("batchbexplog.htm")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            QString::fromUtf8(log.readAll()).contains(QStringLiteral("Objektnummer fehlt bei Beitragssatz")));
    }

    // A run exported before its payers were kept: repeated as it stands, without child 3.
    update("blauf", QStringLiteral("SET expzahler = '' WHERE blnr = ?"), {Value(run)});
    update("bbeleg", QStringLiteral("SET bzobjnr = 0 WHERE kindnr = 3"));
    {
        QTemporaryDir again;
        const QString shown = repeat(again);
        const QByteArray written = filesIn(again.path()).value(QStringLiteral("STKIA001"));
        EXPECT_EQ(written.count('\n'), 6) << shown.toStdString();
    }
}

// VARIAL's repeat into the folder that still holds the run's first set: declined to append
// or overwrite, the repeat writes nothing, and the user is told why, not only its protocol.
TEST_P(ExportRepeatOfTheRun, AVarialRepeatIntoTheFolderOfTheFirstSetTellsTheUserItWroteNothing)
{
    prepareMonth();
    const RepeatCase &varial = repeatCases().at(2);
    ASSERT_STREQ(varial.key, "VARIAL");
    prepare(varial);
    std::unique_ptr<bobeitragsexport> e = exportRun(QStringLiteral("VARIAL"));
    ASSERT_TRUE(e);
    ASSERT_TRUE(exported) << prompter.messages().join(u';').toStdString();
    const qint64 run = e->nblaufnr;
    e.reset();
    const QMap<QString, QByteArray> first = filesIn(outDir());
    ASSERT_TRUE(first.contains(QStringLiteral("XXSEQINP.TXT"))) << first.keys().join(u',').toStdString();

    ctx.setOption(QStringLiteral("beitragsverfahren"), Value(QStringLiteral("VARIAL")));
    prompter.expectChoice(QStringLiteral("bereits Exportdateien"), QString());
    prompter.expectProtocol(QStringLiteral("batchbexplog.htm"));
    const qsizetype shown = prompter.messages().size();
    repeatLaufAbrechnung(QString::number(run), false, outDir());
    const QString told = prompter.messages().mid(shown).join(u'\n');
    EXPECT_TRUE(told.contains(
        QStringLiteral("Der Export des Laufs %1 wurde nicht wiederholt: Im Verzeichnis ").arg(run)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("XXSEQINP.TXT"))) << told.toStdString();
    EXPECT_EQ(filesIn(outDir()), first);
}

INSTANTIATE_TEST_SUITE_P(Stores, ExportRepeatOfTheRun, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
