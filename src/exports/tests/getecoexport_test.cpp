// The GETECO contura data set of a small month: the file against its golden file (the
// head, the debtors named after the child, the bookings with their direct-debit offset and
// the youth office's share, indentation and escaping with € as its true reference), a
// well-formed Latin-1 document, the sub-accounts left out, and the refusal of a voucher
// number the accounting system could only take cut.

#include "exports/exportsinstall.h"
#include "exports/getecoexport.h"
#include "fees/tests/literalrunfixture.h"

#include <QXmlStreamReader>

namespace kita::test {
namespace {

class GetecoExport : public LiteralRunFixture
{
protected:
    void SetUp() override
    {
        LiteralRunFixture::SetUp();
        installExports();
        cashMonth();
        // A Lastschriftkonto in the third parameter; Max's payer has his PK number, the
        // external payer a name to escape.
        exec("UPDATE sys.sysman SET extmanpar = '4711;;1200' WHERE mannr = 5");
        exec("UPDATE temp.curbab SET bzfadnr = 5002 WHERE belegnr = 2");
        exec("UPDATE temp.curbab SET abzname = 'Jugendwerk & Co €' WHERE belegnr = 1");
    }
    QString path(int n) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("buchungen-kita-%1.xml").arg(n));
    }
};

TEST_F(GetecoExport, TheMonthGivesTheGoldenFileAsAWellFormedLatin1Document)
{
    nextVoucher(41);
    bool ok = false;
    ok = exportRun(QStringLiteral("GETECO"));
    auto &e = exporter;
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 7);
    EXPECT_EQ(e->ndebitorencount, 3);
    const QByteArray written = file(path(1));
    expectSame(written, golden(QStringLiteral("geteco_small.xml")));
    // Nothing a Latin-1 reader would take for a control character.
    for (char c : written)
        EXPECT_FALSE(uchar(c) >= 0x80 && uchar(c) <= 0x9f) << int(uchar(c));
    QXmlStreamReader xml(written);
    int entries = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"DataNodeEntry")
            ++entries;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(entries, 50);
}

TEST_F(GetecoExport, WithoutSubAccountsNoEntryNamesThem)
{
    setting("Unterkonto", Value(QStringLiteral("_")));
    bool ok = false;
    ok = exportRun(QStringLiteral("GETECO"));
    ASSERT_TRUE(ok);
    const QByteArray written = file(path(1));
    EXPECT_FALSE(written.contains("UKONTONR"));
    EXPECT_TRUE(written.contains("<Name>FKONTONR</Name>"));
}

TEST_F(GetecoExport, TheYouthOfficesVoucherNumberKeepsToEightCharacters)
{
    EXPECT_EQ(bobegeteco::youthofficebelegnr(41), QStringLiteral("JA41"));
    EXPECT_EQ(bobegeteco::youthofficebelegnr(123456), QStringLiteral("JA123456"));
    EXPECT_EQ(bobegeteco::youthofficebelegnr(1234567), QStringLiteral("J1234567"));
    // Seven-digit voucher numbers: the youth office's booking carries "J" and the number.
    nextVoucher(1234567);
    bool ok = false;
    ok = exportRun(QStringLiteral("GETECO"));
    ASSERT_TRUE(ok) << prompter.messages().join(u'\n').toStdString();
    const QByteArray written = file(path(1));
    EXPECT_TRUE(written.contains("<DataValue>J1234567</DataValue>")) << written.constData();
    EXPECT_TRUE(written.contains("<DataValue>1234567</DataValue>"));
    EXPECT_FALSE(written.contains("JA1234567"));
}

TEST_F(GetecoExport, AVoucherNumberLongerThanTheSystemTakesStopsTheExport)
{
    // The youth office's booking of voucher 12345678 leaves no room for a mark.
    nextVoucher(12345678);
    prompter.expectMessage(QStringLiteral("Die Belegnummer JA12345678 ist länger als 8 Zeichen."));
    bool ok = true;
    ok = exportRun(QStringLiteral("GETECO"));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

} // namespace
} // namespace kita::test
