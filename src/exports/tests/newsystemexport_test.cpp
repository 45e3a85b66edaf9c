// The newsystem cash-interface lines of a small month: the file against its golden file
// (154 fields a line, a "|" in a name not shifting them, counter lines of the external
// payer and of the youth office's total), the effect and salutation keys, the youth
// office's shares per position, and the sub-accounts of the client's areas.

#include "exports/exportsinstall.h"
#include "exports/newsystemexport.h"
#include "fees/tests/literalrunfixture.h"

namespace kita::test {
namespace {

class NewsystemExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        cashMonth();
    }
    QList<QStringList> lines(const QString &name)
    {
        QList<QStringList> out;
        const QString text = QString::fromLatin1(file(QDir(dir.path()).filePath(name)));
        for (const QString &l : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << l.split(u'|');
        return out;
    }
};

TEST_F(NewsystemExport, TheMonthGivesTheGoldenFile)
{
    setting("Dateinummer", Value(qint64(7)));
    bool ok = false;
    ok = exportRun(QStringLiteral("NEWSYSTEM"));
    auto &e = exporter;
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 8);
    expectSame(file(QDir(dir.path()).filePath(QStringLiteral("KSvelnarIMP7.txt"))),
               golden(QStringLiteral("newsystem_small.txt")));
    for (const QStringList &l : lines(QStringLiteral("KSvelnarIMP7.txt")))
        EXPECT_EQ(l.size(), bobenewsystem::kFields) << l.join(u'|').toStdString();
}

// The youth office's totals take the client's first parameter as their levy type, a number of
// at most 4 digits: one of letters or of more digits is refused naming the parameter, where
// letters gave way to the youth office's account before and more digits were written.
TEST_F(NewsystemExport, TheYouthOfficesLevyTypeParameterIsRefusedWhenItIsNoNumberOfFourDigits)
{
    const struct
    {
        const char *extmanpar, *refused; // refused: the value named, nullptr where it is written
    } cases[] = {{"KST9;KST9;X", "KST9"}, {"47110;KST9;X", "47110"}, {"4711;KST9;X", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extmanpar);
        for (const QString &f : QDir(dir.path()).entryList({QStringLiteral("KSvelnar*")}, QDir::Files))
            QFile::remove(QDir(dir.path()).filePath(f));
        setting("Dateinummer", Value(qint64(1)));
        exec(("UPDATE sys.sysman SET extmanpar = '" + QByteArray(c.extmanpar) + "' WHERE mannr = 5")
                 .constData());
        const qsizetype before = prompter.messages().size();
        const bool ok = exportRun(QStringLiteral("NEWSYSTEM"));
        const QString shown = prompter.messages().mid(before).join(u'\n');
        if (c.refused) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("KSvelnar*")}, QDir::Files), QStringList());
            EXPECT_TRUE(shown.contains(
                QStringLiteral(
                    "Die Konten aus den Einstellungen passen nicht in die Exportdatei!\rEinstellung "
                    "'Kostenstelle Jugendamt' (Schnittstellenparameter 1 des Mandanten in der "
                    "Mandantenverwaltung unter 'Einstellungen'): Das Konto '%1' passt nicht in das "
                    "Feld 'Abgabeart': es nimmt nur Ziffern, höchstens 4.")
                    .arg(QString::fromLatin1(c.refused))))
                << shown.toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << shown.toStdString();
        QStringList levies;
        for (const QStringList &l : lines(QStringLiteral("KSvelnarIMP1.txt")))
            if (l.value(15) == QStringLiteral("Amt für Jugend"))
                levies << l.value(8);
        EXPECT_EQ(levies, (QStringList{QStringLiteral("4711"), QStringLiteral("12")}));
    }
}

TEST_F(NewsystemExport, EffectAndSalutationKeysFollowTheirTables)
{
    bobenewsystem e;
    ASSERT_TRUE(e.Init());
    const struct
    {
        const char *arten, *levy, *sh;
        bool counter;
        const char *key;
    } effects[] = {
        {"", "4100", "S", false, "0"},  {"", "4100", "H", false, "1"},   {"", "123", "S", true, "2"},
        {"", "123", "H", true, "3"},    {"12", "1234", "S", false, "2"}, {"12", "1234", "H", false, "3"},
        {"12", "4100", "S", true, "0"}, {"12", "4100", "H", true, "1"},
    };
    for (const auto &c : effects) {
        e.causgabearten = *c.arten ? u';' + QString::fromLatin1(c.arten) + u';' : QString();
        EXPECT_EQ(e.getauswirkungbetrag(QString::fromLatin1(c.levy), QString::fromLatin1(c.sh), c.counter),
                  QString::fromLatin1(c.key))
            << c.arten << " " << c.levy << " " << c.sh;
    }
    const struct
    {
        const char *anrede, *key;
    } salutations[] = {{"Herr", "01"},
                       {" herrn ", "01"},
                       {"Frau", "02"},
                       {"Frau und Herr", "16"},
                       {"Firma Müller GmbH", "03"},
                       {"Familie", "08"},
                       {"", "08"}};
    for (const auto &c : salutations)
        EXPECT_EQ(e.getanredeschluessel(QString::fromUtf8(c.anrede)), QString::fromLatin1(c.key)) << c.anrede;
}

TEST_F(NewsystemExport, YouthOfficeSharesPerPositionFollowTheirVoucherAndAreasGiveSubAccounts)
{
    setting("JAEinzelbuchungen", Value(true));
    setting("Unterkonten", Value(true));
    // Area 6 of the client has a sub-account of its own; Lea's voucher is of area 6, Max's of none.
    exec("INSERT INTO sys.sysman (mannr, id, extmanpar, parentnr) VALUES (6, 'T1-B', '0815;x', 5), "
         "(7, 'T1-C', ';;', 5)");
    exec("UPDATE temp.curbab SET mbnr = 6 WHERE belegnr = 1");
    bool ok = false;
    ok = exportRun(QStringLiteral("NEWSYSTEM"));
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    const QList<QStringList> l = lines(QStringLiteral("KSvelnarIMP1.txt"));
    ASSERT_EQ(l.size(), 8);
    // Eva's two lines, the second payer's line and counter line, then the youth office's
    // share of the Grundbeitrag with its counter line, then Max's two lines.
    const char *debtors[] = {"K05001", "K05001", "K06001", "K06001", "K08001", "K08001", "K00000", "K00000"};
    const char *subaccounts[] = {"0815", "0815", "0815", "0815", "0815", "0815", "0000", "0000"};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(l.at(i).at(11), QString::fromLatin1(debtors[i])) << i;
        EXPECT_EQ(l.at(i).at(102), QString::fromLatin1(subaccounts[i])) << i;
    }
    EXPECT_EQ(l.at(4).at(76), QStringLiteral("50,00"));
    EXPECT_EQ(l.at(4).at(15), QStringLiteral("Amt für Jugend"));
    EXPECT_EQ(l.at(5).at(8), QStringLiteral("12")); // the counter line books on the office's object
    EXPECT_EQ(l.at(4).at(79), QStringLiteral("Grundbeitrag"));
}

} // namespace
} // namespace kita::test

namespace kita::test {
namespace {

TEST_F(NewsystemExport, ALetterTheCodePageLacksIsTransliteratedOrTheExportRefused)
{
    exec("UPDATE temp.curbab SET bzvorname = 'Łukasz' WHERE belegnr = 2");
    bool ok = false;
    ok = exportRun(QStringLiteral("NEWSYSTEM"));
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(lines(QStringLiteral("KSvelnarIMP1.txt")).at(4).at(15), QStringLiteral("Lukasz Berg"));

    exec("UPDATE temp.curbab SET bzvorname = '王' WHERE belegnr = 2");
    prompter.expectMessage(QStringLiteral("Die Zeichen \"王\" können in der Datei nicht dargestellt werden"));
    ok = exportRun(QStringLiteral("NEWSYSTEM"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
