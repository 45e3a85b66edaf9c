// The Varial export over the cash exporters' run: its booking, person-account,
// communication and mandate files, the eight-digit debtor numbers and what stops it.

#include "exports/tests/cashexportsfixture.h"

namespace kita::test {
namespace {

class VarialExport : public CashExports
{
protected:
    void SetUp() override
    {
        CashExports::SetUp();
        if (HasFatalFailure())
            return;
        exec("UPDATE temp.curbab SET bznname = 'Müller', bzvorname = 'Eva', bztelefon = '0941 1', bzbankname "
             "= "
             "'Commerzbank' WHERE bznr = 10");
    }
    QList<QByteArray> records(const char *name) const { return file(QString::fromLatin1(name)).split('\n'); }
};

TEST_F(VarialExport, WritesBookingsPersonAccountsCommunicationAndMandates)
{
    std::unique_ptr<bobeitragsexport> e = exportRun("VARIAL");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    EXPECT_EQ(e->nexportcount, 6);
    EXPECT_EQ(e->ndebitorencount, 4);
    EXPECT_EQ(static_cast<bobevarial &>(*e).nmandatecount, 1);
    const struct
    {
        const char *file, *golden;
        int length;
    } files[] = {{"XXSEQINP.TXT", "varial_bookings.txt", 629},
                 {"XXSEQIPK.TXT", "varial_persons.txt", 331},
                 {"XXSEQIKO.TXT", "varial_komm.txt", 1327},
                 {"XXSEQIPZ.TXT", "varial_mandates.txt", 183}};
    for (const auto &f : files) {
        const QByteArray bytes = file(QString::fromLatin1(f.file));
        expectLengths(bytes, {f.length}, f.file);
        expectGolden(bytes, f.golden);
    }
    const QList<QByteArray> b = records("XXSEQINP.TXT");
    const FixedLayout &l = bobevarial::bookingLayout(false);
    EXPECT_EQ(l.read(b.at(0), u"Buchungsart"), QByteArray("BUC"));
    EXPECT_EQ(l.read(b.at(0), u"Soll"), QByteArray("1 0004711"));
    EXPECT_EQ(l.read(b.at(0), u"Haben"), QByteArray("000000110"));
    EXPECT_EQ(l.read(b.at(0), u"Belegnummer"), QByteArray("0004711 03-"));
    EXPECT_EQ(l.read(b.at(1), u"Art"), QByteArray("AG "));
    EXPECT_EQ(l.read(b.at(1), u"Betrag"), QByteArray("00000000050,00"));
    EXPECT_EQ(l.read(b.at(1), u"Vorzeichen"), QByteArray("-"));
    EXPECT_EQ(l.read(b.at(0), u"Ende"), QByteArray("J"));
    const QByteArray komm = records("XXSEQIKO.TXT").at(0);
    EXPECT_EQ(bobevarial::kommLayout(false).read(komm, u"Bankleitzahl"), QByteArray("37040044"));
    EXPECT_EQ(bobevarial::kommLayout(false).read(komm, u"IBAN").trimmed(),
              QByteArray("DE89370400440532013000"));
}

// With 8-digit debtor numbers the numbers are zero-padded to 8 everywhere and the booking record
// is three characters longer before the clearing voucher number.
TEST_F(VarialExport, EightDigitDebtorNumbersWidenTheBookingRecords)
{
    setting("DebitorenNrStellen", Value(qint64(8)));
    exportRun("VARIAL");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    const QByteArray bytes = file(QStringLiteral("XXSEQINP.TXT"));
    expectLengths(bytes, {632}, "8-digit bookings");
    expectGolden(bytes, "varial_bookings8.txt");
    const QByteArray r = records("XXSEQINP.TXT").at(0);
    EXPECT_EQ(r.mid(33, 3), QByteArray("BUC"));
    EXPECT_EQ(r.mid(39, 9), QByteArray("100004711"));
    EXPECT_EQ(r.mid(48, 9), QByteArray("000000110"));
    EXPECT_EQ(r.mid(68, 11), QByteArray("00004711 03"));
    EXPECT_EQ(r.mid(337, 50).trimmed(), QByteArray("00004711 Grundbeitrag M\xfcller, Lea 03-2026"));
    EXPECT_EQ(r.mid(549, 3), QByteArray("   "));
    EXPECT_EQ(r.mid(552, 11), QByteArray("00004711 03"));
    EXPECT_EQ(r.mid(563, 68), QByteArray(68, ' '));
    EXPECT_EQ(r.mid(631, 1), QByteArray("J"));
    // The master records carry the same 8-character debtor-number text.
    EXPECT_EQ(records("XXSEQIPK.TXT").at(0).mid(6, 8), QByteArray("00004711"));
    EXPECT_EQ(records("XXSEQIKO.TXT").at(0).mid(6, 8), QByteArray("00004711"));
}

TEST_F(VarialExport, SplitBookingsAndDirectDebitBalancingUseTheClearingAccount)
{
    setting("SplittBuchungen", Value(true));
    setting("LSAusgleichsBuchungen", Value(true));
    // Without a clearing account the balancing bookings would go to account 0.
    exportRun("VARIAL");
    EXPECT_FALSE(result);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_TRUE(prompter.messages().join(u'\n').contains(QStringLiteral("Verrechnungskonto")));

    setting("LSAusgleichsKonto", Value(QStringLiteral("1360")));
    exec("UPDATE temp.curbab SET bzzahlart = 'L' WHERE bznr = 20");
    exportRun("VARIAL");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    const QList<QByteArray> b = records("XXSEQINP.TXT");
    // Lea's mother: the positions cancel out, a "DIV" line of 0,00, the two "SAB" lines with
    // the inverted sign and the letters of the "DIV" line; a net 0,00 needs no balancing.
    ASSERT_GE(b.size(), 8);
    const FixedLayout &l = bobevarial::bookingLayout(false);
    const auto read = [&](int line, const char16_t *name) { return l.read(b.at(line), name); };
    const auto amount = [&](int line) { return read(line, u"Betrag") + read(line, u"Vorzeichen"); };
    EXPECT_EQ(read(0, u"Buchungsart"), QByteArray("DIV"));
    EXPECT_EQ(read(0, u"Soll"), QByteArray("1    4711"));
    EXPECT_EQ(read(0, u"Haben"), QByteArray(9, ' '));
    EXPECT_EQ(amount(0), QByteArray("00000000000,00+"));
    EXPECT_EQ(read(1, u"Buchungsart"), QByteArray("SAB"));
    EXPECT_EQ(read(1, u"Soll"), QByteArray("0     110"));
    EXPECT_EQ(read(1, u"Betragsart"), QByteArray("20"));
    EXPECT_EQ(amount(1), QByteArray("00000000050,00-"));
    EXPECT_EQ(read(2, u"Art"), QByteArray("AR "));
    EXPECT_EQ(amount(2), QByteArray("00000000050,00+"));
    // The youth office's sum, then Max's father: "DIV", "SAB" and the balancing booking of his
    // direct debit from the clearing account, without a cost centre.
    EXPECT_EQ(read(3, u"Soll") + read(3, u"Haben"), QByteArray("1 0008001000000300"));
    EXPECT_EQ(read(6, u"Buchungsart"), QByteArray("BUC"));
    EXPECT_EQ(read(6, u"Soll") + read(6, u"Haben"), QByteArray("1 0001360000004712"));
    EXPECT_EQ(amount(6), QByteArray("00000000120,00+"));
    EXPECT_EQ(read(6, u"Kostenstelle"), QByteArray("00000"));
    expectLengths(file(QStringLiteral("XXSEQINP.TXT")), {629}, "split");
}

// The balancing bookings debit the clearing account in the debit field, whose number has the
// debtor numbers' 7 or 8 digits: a clearing account of letters or of more digits is refused
// naming the setting, where its letters were dropped before and it was booked as its digits.
TEST_F(VarialExport, RefusesAClearingAccountThatIsNoNumberOfTheDebitFieldsDigits)
{
    setting("LSAusgleichsBuchungen", Value(true));
    exec("UPDATE temp.curbab SET bzzahlart = 'L' WHERE bznr = 20");
    const QString where =
        QStringLiteral("Einstellung 'Verrechnungskonto der Lastschrift-Ausgleichsbuchungen' "
                       "(LSAusgleichsKonto der Exporteinstellungen): ");
    const struct
    {
        int digits; // DebitorenNrStellen
        const char *account;
        const char *soll; // the balancing booking's debit field; nullptr: refused
    } cases[] = {
        {7, "KST9", nullptr}, {7, "12345678", nullptr},  {7, "4711", "1 0004711"},
        {8, "KST9", nullptr}, {8, "123456789", nullptr}, {8, "12345678", "112345678"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.digits) + " " + c.account);
        QDir(outDir()).removeRecursively();
        QDir().mkpath(outDir());
        setting("DebitorenNrStellen", Value(qint64(c.digits)));
        setting("LSAusgleichsKonto", Value(QString::fromLatin1(c.account)));
        const qsizetype before = prompter.messages().size();
        exportRun("VARIAL");
        const QString shown = prompter.messages().mid(before).join(u'\n');
        if (!c.soll) {
            EXPECT_FALSE(result);
            EXPECT_EQ(files(), QStringList());
            EXPECT_TRUE(
                shown.contains(QStringLiteral("Die Konten aus den Einstellungen passen nicht in die "
                                              "Exportdatei!\r") +
                               where +
                               QStringLiteral("Das Konto '%1' passt nicht in das Feld 'Soll': es nimmt "
                                              "nur Ziffern, höchstens %2.")
                                   .arg(QString::fromLatin1(c.account))
                                   .arg(c.digits)))
                << shown.toStdString();
            continue;
        }
        ASSERT_TRUE(result) << shown.toStdString();
        const FixedLayout &l = bobevarial::bookingLayout(c.digits == 8);
        QList<QByteArray> debits;
        for (const QByteArray &r : records("XXSEQINP.TXT"))
            if (!r.trimmed().isEmpty())
                debits << l.read(r, u"Soll");
        EXPECT_TRUE(debits.contains(QByteArray(c.soll))) << debits.join(' ').toStdString();
    }
}

// The credit account is the account's digits zero-filled to eight: an account that is a
// text or longer is refused before any number is drawn, naming the fee type.
TEST_F(VarialExport, RefusesAFeeTypeAccountThatIsNoNumberOfAtMostEightDigits)
{
    for (const char *account : {"KST-GB", "123456789/190"}) {
        SCOPED_TRACE(account);
        const QByteArray sql =
            "UPDATE main.beitrart SET kostenst = '" + QByteArray(account) + "' WHERE bartnr = 1";
        exec(sql.constData());
        const qsizetype before = prompter.messages().size();
        exportRun("VARIAL");
        EXPECT_FALSE(result);
        EXPECT_EQ(files(), QStringList());
        const QString shown = prompter.messages().mid(before).join(u'\n');
        EXPECT_TRUE(shown.contains(QStringLiteral("Das Konto '%1' der Beitragsart 'Grundbeitrag' ist keine "
                                                  "Kontonummer mit höchstens 8 Ziffern.")
                                       .arg(QString::fromLatin1(account).section(u'/', 0, 0))))
            << shown.toStdString();
    }
    exec("UPDATE main.beitrart SET kostenst = '110/190' WHERE bartnr = 1");
    exportRun("VARIAL");
    EXPECT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
}

TEST_F(VarialExport, StopsWhenTheCommunicationFileCannotBeWritten)
{
    ASSERT_TRUE(QDir().mkpath(outDir() + QStringLiteral("/XXSEQIKO.TXT")));
    exportRun("VARIAL");
    EXPECT_FALSE(result);
    EXPECT_TRUE(prompter.messages().join(u'\n').contains(QStringLiteral("Die Kommunikationsdatei")));
    EXPECT_EQ(files(), QStringList());
}

TEST_F(VarialExport, ExistingFilesAreAppendedToOrLeftAloneOnRequest)
{
    for (const char *name : {"XXSEQINP.TXT", "XXSEQIPK.TXT", "XXSEQIKO.TXT"}) {
        QFile f(outDir() + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ALT\r\n");
    }
    prompter.expectChoice(QStringLiteral("bereits Exportdateien"), QString());
    exportRun("VARIAL");
    EXPECT_FALSE(result);
    EXPECT_EQ(file(QStringLiteral("XXSEQINP.TXT")), QByteArray("ALT\r\n"));
    EXPECT_EQ(files().size(), 3);

    prompter.expectChoice(QStringLiteral("bereits Exportdateien"), QStringLiteral("A"));
    exportRun("VARIAL");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    const QByteArray bookings = file(QStringLiteral("XXSEQINP.TXT"));
    EXPECT_TRUE(bookings.startsWith("ALT\r\nXX012"));
    // The appended bookings count from 00001 again.
    EXPECT_EQ(bobevarial::bookingLayout(false).read(bookings.mid(5), u"Satznummer"), QByteArray("00001"));
    EXPECT_TRUE(file(QStringLiteral("XXSEQIKO.TXT")).startsWith("ALT\r\nXX012"));
    EXPECT_TRUE(prompter.unexpected().isEmpty());
}

TEST_F(VarialExport, EightDigitDebtorNumbersWidenTheBookings)
{
    setting("DebitorenNrStellen", Value(qint64(8)));
    exportRun("VARIAL");
    ASSERT_TRUE(result) << prompter.messages().join(u'\n').toStdString();
    const QByteArray mandates = file(QStringLiteral("XXSEQIPZ.TXT"));
    expectLengths(mandates, {183}, "mandates");
    EXPECT_EQ(bobevarial::mandateLayout().read(mandates, u"Debitorennummer"), QByteArray("00004711"));
    // 8-digit debtor numbers: three characters more before the clearing voucher number.
    const QByteArray bookings = file(QStringLiteral("XXSEQINP.TXT"));
    expectLengths(bookings, {632}, "bookings");
    const FixedLayout &l = bobevarial::bookingLayout(true);
    EXPECT_EQ(l.read(bookings, u"Soll") + l.read(bookings, u"Haben"), QByteArray("100004711000000110"));
    EXPECT_EQ(l.read(bookings, u"Ende"), QByteArray("J"));
}

} // namespace
} // namespace kita::test
