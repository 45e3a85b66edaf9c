// The All for One exporter over a small fee cursor: the debtor and booking files against
// golden files (ISO-8859-1 bytes, characters outside Latin-1 as references), the sides and
// amounts of bookings and split lines in the ordinary run, the reversal and the re-export
// modes, the current accounts of the sub-versions, and the refusals that leave no file.

#include "data/cursors.h"
#include "exports/allfor1export.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/tests/exportfixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

Money eur(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

class Allfor1Export : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        exec("ALTER TABLE sys.sysman ADD COLUMN smandfrmt TEXT");
        exec("INSERT INTO beitrart (bartnr, bez, kostenst) VALUES (1, 'Grundbeitrag', '4100/200/4110'), "
             "(2, 'Erstattung', '4200')");
        ictx.setOption(QStringLiteral("lsepazv"), true);
        ictx.setPath(Folder::Tmp, tmp());
        QDir().mkpath(out());
        QDir().mkpath(tmp());
        setting("DebitorNummernVergeben", Value(false));
        setting("LSAusgleichsKonto", Value(qint64(1360)));
        setting("BuchungstextFormat", Value(QStringLiteral("Elternbeitrag [BP]|[KN]|[GT]|[KN] [BZF]")));
        setting("Dateinummer", Value(qint64(7)));
        calc = std::make_unique<bocalcbbelege>();
        calc->parameters.daktivdate = QDate(2025, 3, 1);
        calc->parameters.dfaelligdate = QDate(2025, 3, 15);
        ASSERT_TRUE(calc->createbeitragscursor());
        // Lea: her parents pay 100.00 and get 30.00 back by direct debit; an external second
        // payer takes 40.00. Max: 50.00 and a refund of 50.00 net to zero.
        const Value lea[] = {Value(qint64(1)),
                             Value(qint64(1)),
                             Value(qint64(7)),
                             Value(QStringLiteral("Sonne, Lea")),
                             Value(QStringLiteral("Sonne")),
                             Value(QStringLiteral("Lea"))};
        const Value max[] = {Value(qint64(2)),
                             Value(qint64(2)),
                             Value(qint64(8)),
                             Value(QStringLiteral("Berg, Max")),
                             Value(QStringLiteral("Berg")),
                             Value(QStringLiteral("Max"))};
        row(lea, 1, 1, "Grundbeitrag", "100.00", "40.00");
        row(lea, 2, 2, "Erstattung „Bio“ €", "-30.00", "0");
        row(max, 3, 1, "Grundbeitrag", "50.00", "0");
        row(max, 4, 2, "Erstattung", "-50.00", "0");
        const char *eva =
            "UPDATE temp.curbab SET bznr = 10, bzname = 'Eva & Jörg Sonne', bzanrede = 'Familie', "
            "bznname = 'Sonne', bzvorname = 'Eva', bzstrasse = 'Hauptstraße 12a', bzlkz = '', "
            "bzplz = '93047', bzwohnort = 'Regensburg', bztelefon = '0941 1', bzbankname = "
            "'Sparkasse', bziban = 'DE02750500000000000001', bzbic = 'BYLADEM1RBG', bzzahlart = 'L', "
            "bzfadnr = 5001, bzafadnr = 5001, bzmdref = 'M-3', bzmdseit = '2024-01-01', bzext = 0, "
            "abznr = 11, abzname = 'Jugendwerk Ost', abzext = 1, abzfadnr = 6001, abzzahlart = 'U', "
            "abzstrasse = 'Ring 2', abzplz = '93053', abzwohnort = 'Regensburg' WHERE belegnr = 1";
        exec(eva);
        exec("UPDATE temp.curbab SET bznr = 20, bzname = 'Thomas Bergmann-Rosenthal', bzanrede = 'Herr', "
             "bznname = 'Bergmann-Rosenthal', bzvorname = 'Thomas', bzstrasse = 'Weg 3', bzplz = '93049', "
             "bzwohnort = 'Regensburg', bzzahlart = 'U', bzfadnr = 5002, bzafadnr = 5002, bzext = 0 "
             "WHERE belegnr = 2");
    }

    void row(const Value *child, int bpnr, int bartnr, const char *text, const char *bz, const char *abz)
    {
        Connection &c = db();
        ASSERT_TRUE(c.exec(QStringLiteral("INSERT INTO ") + cursor::qualified(QStringLiteral("curBAB")) +
                               QStringLiteral(" (belegnr, kindnr, kindid, kindname, kiname, kivorname, bpnr, "
                                              "bsetnr, bartnr, text, menge, ebetrag, betragbz, betragabz, "
                                              "betragwbz, betragja, bjahr, bmonat, extbelegnr) VALUES "
                                              "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2025, 3, 0)"),
                           {child[0], child[1], child[2], child[3], child[4], child[5], Value(qint64(bpnr)),
                            Value(qint64(bpnr)), Value(qint64(bartnr)), Value(QString::fromUtf8(text)),
                            Value(eur("1.00")), Value(eur(bz)), Value(eur(bz)), Value(eur(abz)),
                            Value(Money()), Value(Money())}))
            << c.lastError().toStdString();
    }

    QString out() const { return dir.path() + QStringLiteral("/export"); }
    QString tmp() const { return dir.path() + QStringLiteral("/tmp"); }
    QStringList written() const { return QDir(out()).entryList(QDir::Files); }
    QByteArray file(const QString &name) const
    {
        QFile f(out() + u'/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QByteArray golden(const char *name)
    {
        QFile f(QStringLiteral(KITA_TEST_DATA "/golden/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return f.readAll();
    }

    std::unique_ptr<bobeallfor1> exporter()
    {
        auto e = std::make_unique<bobeallfor1>();
        EXPECT_TRUE(e->Init());
        e->ocalcbeitrag = calc.get();
        e->lexternpath = true;
        e->cpathname = out();
        return e;
    }

    // The bookings of a file in short: business event, amount and code of the head, then
    // code and amount of each split line.
    static QStringList bookings(const QByteArray &bytes)
    {
        const QString text = QString::fromLatin1(bytes);
        QStringList list;
        static const QRegularExpression booking(
            QStringLiteral("<BOOKING BUSINESSEVENTID=\"(\\d+)\".*?<AMOUNTFC>([^<]*)"
                           "</AMOUNTFC>\\s*<DCCODE>(\\w)</DCCODE>(.*?)</BOOKING>"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression split(
            QStringLiteral("<AMOUNTFC>([^<]*)</AMOUNTFC>.*?<DCCODE>(\\w)</DCCODE>"),
            QRegularExpression::DotMatchesEverythingOption);
        for (auto m = booking.globalMatch(text); m.hasNext();) {
            const auto b = m.next();
            QStringList splits;
            for (auto s = split.globalMatch(b.captured(4)); s.hasNext();) {
                const auto x = s.next();
                splits << x.captured(2) + u' ' + x.captured(1);
            }
            list << b.captured(1) + u' ' + b.captured(2) + u' ' + b.captured(3) + QStringLiteral(" [") +
                        splits.join(QStringLiteral(", ")) + u']';
        }
        return list;
    }

    std::unique_ptr<bocalcbbelege> calc;
};

TEST_F(Allfor1Export, ARunWritesTheDebtorAndBookingFilesOfTheGoldenFiles)
{
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(e->nexportcount, 5);
    EXPECT_EQ(e->ndebitorencount, 3);
    EXPECT_EQ(written(),
              (QStringList{QStringLiteral("buchungen-kita-7.xml"), QStringLiteral("debitoren-7.xml")}));
    EXPECT_EQ(e->cdebfilename, out() + QStringLiteral("/debitoren-7.xml"));
    EXPECT_EQ(file(QStringLiteral("debitoren-7.xml")), golden("allfor1_debitoren.xml"));
    EXPECT_EQ(file(QStringLiteral("buchungen-kita-7.xml")), golden("allfor1_buchungen.xml"));
    // Only Latin-1 bytes, as both files declare.
    for (const QByteArray &bytes :
         {file(QStringLiteral("debitoren-7.xml")), file(QStringLiteral("buchungen-kita-7.xml"))})
        for (char ch : bytes)
            EXPECT_FALSE(uchar(ch) >= 0x80 && uchar(ch) < 0xA0) << int(uchar(ch));
}

TEST_F(Allfor1Export, SidesAndAmountsFollowTheModeOfTheRun)
{
    const struct Case
    {
        const char *name;
        const char *setting;
        const char *sql;
        bool storno;
        QStringList expected;
    } cases[] = {
        {"ordinary",
         nullptr,
         nullptr,
         false,
         {"110 70,00 S [H 100,00, S 30,00]", "120 70,00 H [S 70,00]", "110 40,00 S [H 40,00]",
          "110 50,00 S [H 50,00]", "111 50,00 H [S 50,00]"}},
        {"reversal",
         nullptr,
         nullptr,
         true,
         {"111 70,00 H [S 100,00, H 30,00]", "120 70,00 S [H 70,00]", "111 40,00 H [S 40,00]",
          "111 50,00 H [S 50,00]", "110 50,00 S [H 50,00]"}},
        {"zero net in one booking",
         "SplittNullBuchungen",
         nullptr,
         false,
         {"110 70,00 S [H 100,00, S 30,00]", "120 70,00 H [S 70,00]", "110 40,00 S [H 40,00]",
          "110  S [H 50,00, S 50,00]"}},
        {"only direct-debit offsets", "ExportNurLSAusgleich", nullptr, false, {"120 70,00 H [S 70,00]"}},
        // Max pays by direct debit and is owed 35.00: only his offset, twice the amount.
        {"credit repair",
         "ExportNurGSRepair",
         "UPDATE temp.curbab SET bzzahlart = 'L', betragbz = CASE bpnr WHEN 3 THEN betragbz * 3 / 10 ELSE "
         "betragbz END WHERE belegnr = 2",
         false,
         {"120 70,00 S [H 70,00]"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            setting(c.setting, Value(QString::fromLatin1(c.setting) != u"SplittNullBuchungen"));
        if (c.sql)
            exec(c.sql);
        auto e = exporter();
        e->lstorno = c.storno;
        e->createexportfile();
        EXPECT_EQ(bookings(file(QStringLiteral("buchungen-kita-") + QString::number(e->nfilenr) +
                                QStringLiteral(".xml"))),
                  c.expected);
        if (c.setting)
            setting(c.setting, Value(QString()));
    }
}

TEST_F(Allfor1Export, APayerWithAShortDebtorNumberStopsTheExportBeforeAnyFile)
{
    // Three digits: the check of the debtor numbers' length lists the payer.
    exec("UPDATE temp.curbab SET bzfadnr = 123, bzafadnr = 123 WHERE belegnr = 2");
    auto e = exporter();
    EXPECT_FALSE(e->createexportfile());
    EXPECT_TRUE(written().isEmpty()) << written().join(u' ').toStdString();
    QFile log(tmp() + QStringLiteral("/validfad.htm"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(
        html.contains(QStringLiteral("Keine gültige Debitorennummer angegeben! (123)<br />[Kind: Berg, Max, "
                                     "Beitragszahler: <b>Thomas Bergmann-Rosenthal</b>]")))
        << html.toStdString();
    EXPECT_TRUE(
        prompter.messages().join(u';').contains(QStringLiteral("Der Beitragsexport wird abgebrochen!")));
    EXPECT_EQ(ictx.m_group.get(QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")).toInt(), 7);

    // Below 1000 with the length check off: one message names every such payer, and still
    // no file and no file number.
    setting("FadNrMinLen", Value(qint64(0)));
    exec("UPDATE temp.curbab SET bzfadnr = 999, bzafadnr = 999 WHERE belegnr = 2");
    exec("UPDATE temp.curbab SET abzfadnr = 998 WHERE belegnr = 1");
    auto again = exporter();
    EXPECT_FALSE(again->createexportfile());
    EXPECT_TRUE(written().isEmpty()) << written().join(u' ').toStdString();
    EXPECT_EQ(ictx.m_group.get(QStringLiteral("Beitrag"), QStringLiteral("Dateinummer")).toInt(), 7);
    const QStringList refused =
        prompter.messages().filter(QStringLiteral("Keine gültige Debitorennummer vorhanden"));
    ASSERT_EQ(refused.size(), 1) << prompter.messages().join(u';').toStdString();
    EXPECT_TRUE(refused.first().contains(QStringLiteral("Kind: Sonne, Lea\rBeitragszahler: Jugendwerk Ost")));
    EXPECT_TRUE(refused.first().contains(
        QStringLiteral("Kind: Berg, Max\rBeitragszahler: Thomas Bergmann-Rosenthal")));
}

TEST_F(Allfor1Export, AFolderThatCannotTakeTheFilesLeavesNothingBehind)
{
    auto e = exporter();
    e->cpathname = dir.path() + QStringLiteral("/missing");
    EXPECT_FALSE(e->createexportfile());
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/missing")).exists());
    EXPECT_TRUE(prompter.messages().join(u';').contains(QStringLiteral("kann nicht erzeugt werden!")));
}

TEST_F(Allfor1Export, CurrentAccountsFollowTheSubVersionAndTheDebtorNumber)
{
    const struct Case
    {
        const char *subversion;
        qint64 fadnr;
        const char *kz, *konto;
    } cases[] = {
        {"VKHS", 5123, "54", "110050"}, {"VKHS", 4031, "53", "110020"},
        {"VKHS", 4061, "56", "110060"}, {"VKHS", 6991, "58", ""},
        {"VKHS", 4111, "", ""},         {"VKHOMF", 6001, "61", "0220"},
        {"VKHOMF", 7001, "61", "0220"}, {"VKHOMF", 5001, "57", "0110600"},
        {"STD", 6001, "57", "0110600"},
    };
    setting("KontoKorrentExtern", Value(QStringLiteral("61,0220")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subversion);
        SCOPED_TRACE(c.fadnr);
        setting("SubVersion", Value(QString::fromLatin1(c.subversion)));
        auto e = exporter();
        EXPECT_EQ(e->getkontokorrentkz(c.fadnr), QString::fromLatin1(c.kz));
        EXPECT_EQ(e->getkontokorrentkonto(c.fadnr), QString::fromLatin1(c.konto));
    }
}

TEST_F(Allfor1Export, UnderVkhsVoucherNumbersEndWithThePayerDigit)
{
    setting("SubVersion", Value(QStringLiteral("VKHS")));
    auto e = exporter();
    ASSERT_TRUE(e->createexportfile()) << prompter.messages().join(u';').toStdString();
    const QString text = QString::fromLatin1(file(QStringLiteral("buchungen-kita-7.xml")));
    EXPECT_TRUE(text.contains(QStringLiteral("VOUCHERNO1=\"5001 03-20251\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VOUCHERNO1=\"6001 03-20252\""))) << text.toStdString();
}

TEST_F(Allfor1Export, TextsOutsideLatin1BecomeCharacterReferences)
{
    EXPECT_EQ(bobeallfor1::latin1bytes(QString::fromUtf8("Jörg € „x“ ł 😀")),
              QByteArray("J\xf6rg &#x20AC; &#x201E;x&#x201C; &#x142; &#x1F600;"));
    EXPECT_EQ(bobeallfor1::setfield(QStringLiteral("  Eva & Jörg <Sonne>  "), 7),
              QStringLiteral("Eva &amp; J"));
}

} // namespace
} // namespace kita::test
