// The IHV, newsystem (cash and booking interface) and GETECO exporters over the shared fee
// run, on either store: each exports the month, every record has its layout's length or
// number of fields, the external second payer's and the youth office's records are
// addressed to them, refunds carry their credit sign, names with "|", ";" and quotes shift
// no field, and each booking batch balances.

#include "exports/getecoexport.h"
#include "exports/ihvexport.h"
#include "exports/newsystembsexport.h"
#include "exports/newsystemexport.h"
#include "exports/tests/feerunfixture.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

// Exports one shared fee run through four exporters and checks each file by its structure before
// comparing it with a golden file. A test calls exportRun, asserts the fixture's exported flag and
// holds the counts found against the returned exporter's nexportcount. The three line-based
// formats are read through lines(), the XML through a stream reader. Record lengths and field
// counts are asserted before fields are picked by position, because a shifted or short line would
// make those positions meaningless.
class IhvNewsystemGetecoOfTheMonth : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before more settings are written.
        if (stopped() || HasFatalFailure())
            return;
        // The youth office's shares are handed over as well.
        setting("JABeitraegeAusgeben", Value(true));
    }
    QList<QByteArray> lines(const QString &name)
    {
        QList<QByteArray> out = file(name).split('\n');
        // Drops only the one empty piece behind the final line end. A further blank line stays in
        // the list and upsets the counts of the tests.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        for (QByteArray &l : out) {
            EXPECT_TRUE(l.endsWith('\r')) << l.toStdString();
            l.chop(1);
        }
        return out;
    }
    // One byte becomes one character. Latin-1 and cp1252 agree on the umlauts and ß that the tests
    // compare.
    static QString text(const QByteArray &cp1252) { return QString::fromLatin1(cp1252); }
};

TEST_P(IhvNewsystemGetecoOfTheMonth, IhvRecordsHaveTheirLengthAndAreAddressedToTheirOwnPayer)
{
    auto e = exportRun(QStringLiteral("IHV"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    const QList<QByteArray> r = lines(QStringLiteral("IHV-kita-1.txt"));
    // The head line is not counted by the exporter, hence the one extra; record i therefore stands
    // at index i and carries i as its number.
    ASSERT_EQ(r.size(), e->nexportcount + 1);
    EXPECT_EQ(r.first().size(), bobeihv::kHeadLength);
    int youth = 0, external = 0, credits = 0;
    for (int i = 1; i < r.size(); ++i) {
        const QByteArray &rec = r.at(i);
        ASSERT_EQ(rec.size(), bobeihv::kRecordLength) << i;
        EXPECT_EQ(rec.left(10), QByteArray::number(i).rightJustified(10, '0'));
        const QByteArray account = rec.mid(60, 12), street = rec.mid(419, 35).trimmed();
        // Found by account so that name and street can be checked; the external payer below is
        // found by name so that its account can be.
        if (account == "000000009001") {
            ++youth;
            EXPECT_EQ(rec.mid(314, 35).trimmed(), "Jugendamt Musterstadt");
            EXPECT_EQ(street, "Rathausplatz 1");
            EXPECT_EQ(rec.mid(805, 2), "  ");
        }
        // The external second payer of child 12 under its own debtor number.
        if (rec.mid(314, 35).trimmed() == "Gro\xdf"
                                          "eltern") {
            // The name compared above is split into two literals because the e after \xdf would be
            // read as a further hex digit.
            ++external;
            EXPECT_EQ(account, "000000007099");
            EXPECT_EQ(street, "Am Anger 3");
            EXPECT_EQ(rec.mid(459, 27).trimmed(), "Augsburg");
        }
        // Kind 12 marks a record with a blank account, so 13 throughout means that no payer of the
        // run lacks one.
        EXPECT_EQ(rec.mid(612, 2), "13") << i;
        if (rec.at(159) == '-')
            ++credits;
        EXPECT_TRUE(rec.at(159) == '+' || rec.at(159) == '-') << i;
    }
    // The checks inside the branches run only for a matching record. Without these counts a payer
    // missing from the file would go unnoticed.
    EXPECT_EQ(youth, 2);
    EXPECT_EQ(external, 1);
    EXPECT_EQ(credits, 2); // the refunds of child 4 and child 13
    expectGolden(QStringLiteral("ihv_run.txt"), QStringLiteral("IHV-kita-1.txt"));
}

TEST_P(IhvNewsystemGetecoOfTheMonth, NewsystemLinesKeepTheirFieldsAndEndWithTheYouthOfficesTotal)
{
    auto e = exportRun(QStringLiteral("NEWSYSTEM"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    const QList<QByteArray> l = lines(QStringLiteral("KSvelnarIMP1.txt"));
    // This format has no head line, and the office's total and counter line are counted too.
    ASSERT_EQ(l.size(), e->nexportcount);
    bool mueller = false;
    for (const QByteArray &line : l) {
        const QStringList f = text(line).split(u'|');
        // A "|" passed through from a name or street would give a surplus field here. Quotes and
        // ";" are no separators in this format and stay as they are.
        ASSERT_EQ(f.size(), bobenewsystem::kFields) << line.toStdString();
        if (f.at(11) == u"K05002") {
            mueller = true;
            EXPECT_EQ(f.at(15), QStringLiteral("Jörg \"Jo\" Müller Söhne"));
            EXPECT_EQ(f.at(19), QStringLiteral("Bahnhofstraße 2; Rgb."));
            EXPECT_EQ(f.at(36), QStringLiteral("Ja")); // pays by transfer
        }
    }
    EXPECT_TRUE(mueller);
    // The youth office's total and its counter line on the office's object number.
    const QStringList total = text(l.at(l.size() - 2)).split(u'|'), counter = text(l.last()).split(u'|');
    EXPECT_EQ(total.at(11), QStringLiteral("K09001"));
    EXPECT_EQ(total.at(76), QStringLiteral("100,00"));
    EXPECT_EQ(counter.at(8), QStringLiteral("77"));
    EXPECT_EQ(counter.at(67), QStringLiteral("2"));
    expectGolden(QStringLiteral("newsystem_run.txt"), QStringLiteral("KSvelnarIMP1.txt"));
}

TEST_P(IhvNewsystemGetecoOfTheMonth, NewsystemBookingsBalanceEachPersonalAccountBooking)
{
    auto e = exportRun(QStringLiteral("NEWSYSTEMBS"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    const QStringList files = QDir(outDir()).entryList({QStringLiteral("vk-4711-*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << writtenFiles().join(u' ').toStdString();
    const QList<QByteArray> l = lines(files.first());
    ASSERT_EQ(l.size(), e->nexportcount + 1);
    // The thousands points must go before the comma is replaced: 1.234,50 becomes 1234,50 and then
    // 1234.50. The other way round the decimal point would be removed as well. The result is
    // dereferenced unchecked, so the field must hold an amount.
    const auto amount = [](const QString &t) {
        return *Money::parse(QString(t).remove(u'.').replace(u',', u'.'));
    };
    Money open;
    int bookings = 0;
    for (int i = 0; i < l.size(); ++i) {
        const QStringList f = text(l.at(i)).split(u'|');
        // The head is known by its place, the other lines by their first field, where 1 is a
        // personal account booking.
        const int expected = i == 0              ? bobenewsystembs::kHeadFields
                             : f.first() == u"1" ? bobenewsystembs::kBookingFields
                                                 : bobenewsystembs::kCounterFields;
        ASSERT_EQ(f.size(), expected) << l.at(i).toStdString();
        // open carries what is still unbalanced. A line of kind 1 may start only when the booking
        // before it has come to zero; lines of kind 2 carry the opposite sign, so 120,00 followed
        // by -100,00 and -20,00 would close.
        if (f.first() == u"1") {
            EXPECT_EQ(open, Money()) << "before line " << i + 1;
            open = amount(f.at(14));
            ++bookings;
        } else if (f.first() == u"2") {
            open += amount(f.at(10));
        }
    }
    // No further line of kind 1 follows the last booking, so its balance is checked here.
    EXPECT_EQ(open, Money());
    EXPECT_EQ(bookings, 14);
    expectGolden(QStringLiteral("newsystembs_run.txt"), files.first());
}

TEST_P(IhvNewsystemGetecoOfTheMonth, GetecoWritesAWellFormedDataSetOfTheMonth)
{
    // The run numbers its vouchers from 1, whatever numbers the stored positions carry.
    setting("VorhandeneBelegnummernIgnorieren", Value(true));
    clientField("extmanpar", Value(QStringLiteral("4711;;136000")));
    auto e = exportRun(QStringLiteral("GETECO"));
    ASSERT_TRUE(exported) << prompter.messages().join(u'\n').toStdString();
    const QByteArray written = file(QStringLiteral("buchungen-kita-1.xml"));
    QXmlStreamReader xml(written);
    int bookings = 0, youth = 0;
    QString name;
    // The reader also reports its end on an error, which is why hasError is asked after the loop.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // name keeps the latest Name text, which tells what the DataValue after it means. The
        // value is read only once its name has matched, since readElementText consumes the element
        // and fails on one with child elements.
        if (xml.name() == u"Name")
            name = xml.readElementText();
        else if (xml.name() == u"DataValue" && name == u"FIBUBELEGNR" &&
                 xml.readElementText().startsWith(u"JA"))
            ++youth;
        // Clearing the name counts a booking once; otherwise each start element up to the next
        // Name would count it again.
        if (name == u"FIFErfBuch") {
            ++bookings;
            name.clear();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(bookings, e->nexportcount);
    EXPECT_EQ(youth, 2);
    EXPECT_GT(e->ndebitorencount, 5);
    // Debtors are named after their child.
    EXPECT_TRUE(written.contains("<DataValue>Wei\xdf \xd6mer</DataValue>"));
    expectGolden(QStringLiteral("geteco_run.xml"), QStringLiteral("buchungen-kita-1.xml"));
}

// Both stores are held to the same golden files, so a difference between them in order or rounding
// fails a test.
INSTANTIATE_TEST_SUITE_P(Stores, IhvNewsystemGetecoOfTheMonth,
                         ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName);

} // namespace
} // namespace kita::test
