// The midday-care registrations of a school run twice on either store, the second time as a
// list in capitals writes them ("SS" for "ß", Turkish, Polish and Hungarian letters): the
// children, guardians, bookings, agreements and their positions of the first run are found
// and nothing is made twice, and the spelling stored by the first run stays.

#include "data/clientschema.h"
#include "imports/sarnow.h"
#include "imports/tests/childtemplate.h"
#include "server/backendfixture.h"

#include <array>

namespace kita::test {
namespace {

const QStringList kTables = {
    QStringLiteral("kind"),     QStringLiteral("adressen"), QStringLiteral("erzber"),
    QStringLiteral("bbeleg"),   QStringLiteral("bpos"),     QStringLiteral("beitrart"),
    QStringLiteral("beitrsma"), QStringLiteral("gruki"),    QStringLiteral("gruppe"),
    QStringLiteral("belegung"), QStringLiteral("kindbetr"), QStringLiteral("bartbetr"),
    QStringLiteral("schule"),   QStringLiteral("smandat")};

const QStringList kHeader = {"NAME DER GRUNDSCHULE",   "KIND NACHNAME",       "KIND VORNAME",
                             "ANTRAGSTELLER ANREDE",   "ANTRAGSTELLER NAME",  "ANTRAGSTELLER VORNAME",
                             "ANTRAGSTELLER ADRESSE",  "ANTRAGSTELLER PLZ",   "ANTRAGSTELLER ORT",
                             "LANGE MITTAGSBETREUUNG", "KIND JAHRGANGSSTUFE", "BUCHUNGSZEITKATEGORIE"};

class SarnowRuns : public BackendFixture
{
protected:
    QStringList serverTables() const override { return serviceTables() + kTables; }
    void SetUp() override
    {
        ASSERT_TRUE(registerClientSchema());
        BackendFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        makeSqliteTables(kTables);
        if (HasFatalFailure())
            return;
        prompter.allowMessages();
        ctx.setFolder(u't', dir.path() + QStringLiteral("/temp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/temp"));
        add("ba", {{"bez", Value(QStringLiteral("lang 1 Tag"))}, {"id", Value(QStringLiteral("L1"))}});
        add("su", {{"bez", Value(QStringLiteral("Grundschule Nord"))}});
    }
    // One run over the rows (surname, first name, guardian's first name, street); the
    // children it made.
    int run(std::initializer_list<std::array<const char *, 4>> children)
    {
        QList<QStringList> rows{kHeader};
        for (const auto &[name, first, guardian, street] : children)
            rows << QStringList{"Grundschule Nord", name, first, "Frau", name, guardian, street, "93047",
                                "Regensburg",       "1",  "2",   "lang"};
        const QString file = dir.path() + QStringLiteral("/Anmeldungen.xlsx");
        writeSheet(file, rows);
        diMBSarnow imp;
        imp.lsilent = true;
        imp.dab = QDate(2025, 9, 1);
        imp.dbis = QDate(2026, 8, 31);
        imp.nbsmanr = 3;
        EXPECT_TRUE(imp.importFile(file));
        EXPECT_EQ(imp.protocol.refused, 0) << imp.protocol.text().toStdString();
        return imp.protocol.created;
    }
    QString counts()
    {
        QStringList n;
        for (const char *t : {"kind", "adressen", "erzber", "belegung", "bbeleg", "bpos"})
            n << QString::number(storedCount(QString::fromLatin1(t)));
        return n.join(u' ');
    }
    QStringList stored(const char *t)
    {
        return storedRows(QStringLiteral("SELECT name, vorname FROM ") + table(QString::fromLatin1(t)) +
                          QStringLiteral(" ORDER BY 1, 2"));
    }
};

TEST_P(SarnowRuns, ASecondListInCapitalsFindsEveryChildAndGuardian)
{
    EXPECT_EQ(run({{"Strauß", "Lena", "Eva", "Hauptstraße 5"},
                   {"Yılmaz", "Işıl", "Ayşe", "Kılıç-Weg 3"},
                   {"Łukasiewicz", "Żaneta", "Małgorzata", "Weg 1"},
                   {"Győri", "Ödön", "Réka", "Weg 2"},
                   {"O´Neil", "Mia", "Sara", "Weg 4"}}),
              5);
    EXPECT_EQ(counts(), QStringLiteral("5 5 5 5 5 5"));
    const QStringList children = stored("kind"), guardians = stored("adressen");

    EXPECT_EQ(run({{"STRAUSS", "LENA", "EVA", "HAUPTSTRASSE 5"},
                   {"YILMAZ", "IŞIL", "AYŞE", "KILIÇ-WEG 3"},
                   {"ŁUKASIEWICZ", "ŻANETA", "MAŁGORZATA", "WEG 1"},
                   {"GYŐRI", "ÖDÖN", "RÉKA", "WEG 2"},
                   {"O'NEIL", "MIA", "SARA", "WEG 4"}}),
              0);
    EXPECT_EQ(counts(), QStringLiteral("5 5 5 5 5 5"));
    EXPECT_EQ(stored("kind"), children);
    EXPECT_EQ(stored("adressen"), guardians);
}

// An apostrophe of the old export stands for a letter it lost, but only for one: "O'Neil" is
// "O´Neil", "O'Nel" and "Neil" are children of their own.
TEST_P(SarnowRuns, AnApostropheStandsForOneLostLetter)
{
    EXPECT_EQ(run({{"O´Neil", "Mia", "Sara", "Weg 4"}, {"Müller", "Tom", "Eva", "Weg 5"}}), 2);
    EXPECT_EQ(run({{"O'NEIL", "MIA", "SARA", "WEG 4"},
                   {"M'LLER", "TOM", "EVA", "WEG 5"},
                   {"O'NEL", "MIA", "SARA", "WEG 4"},
                   {"NEIL", "MIA", "SARA", "WEG 4"}}),
              2);
    EXPECT_EQ(storedCount(QStringLiteral("kind")), 4);
}

INSTANTIATE_TEST_SUITE_P(Stores, SarnowRuns, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
