// The transfer of a diocesan booking-times export file into the month's overview workbook,
// as a user works the dialog: the half hours a booking covers, the weighting group each
// record counts in, the records of other months and after an empty line left out, the
// workbook read back sheet by sheet; the refusals of the dialog and a missing folder.

#include "app/xprofile.h"
#include "exports/bookingtimes.h"
#include "exports/forms/bookingtimesform.h"
#include "io/listexport.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/formsregistry.h"

#include <QComboBox>
#include <QDir>
#include <QFile>

namespace kita::test {
namespace {

const QString kCaption = QStringLiteral("Schnittstellendatei in Exceltabelle übertragen");

struct Booking
{
    int count;
    bool migration, school, disabled, underThree;
    QStringList times; // from, to, from, to of the days from Monday on; the rest 00:00
    int month;
};

// One line of the export file: each field in double quotes, separated by ",".
QString record(const QStringList &fields)
{
    QStringList q;
    for (const QString &f : fields)
        q << u'"' + f + u'"';
    return q.join(u',');
}

QString ki(const Booking &b)
{
    auto yn = [](bool on) { return on ? QStringLiteral("J") : QStringLiteral("N"); };
    QStringList f{
        QStringLiteral("KI"), QStringLiteral("03"), QStringLiteral("%1").arg(b.count, 3, 10, QChar(u'0')),
        yn(b.migration),      yn(b.school),         yn(b.disabled),
        QStringLiteral("N"),  yn(b.underThree)};
    for (int i = 0; i < 20; ++i)
        f << b.times.value(i, QStringLiteral("00:00"));
    f << QStringLiteral("%1").arg(b.month, 2, 10, QChar(u'0'));
    return record(f);
}

class BookingTimesTransfer : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        userini.cinifilename = dir.path() + QStringLiteral("/user.ini");
        ctx.setIni(IniScope::User, &userini);
        ctx.setPath(Folder::App, dir.path() + QStringLiteral("/app/"));
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        xoffice::setOpener([this](const QString &, const QString &file, const QString &) {
            shown << file;
            return true;
        });
        QDir().mkpath(outDir());
        registerBookingTimesForms(formFactory());
    }
    void TearDown() override { xoffice::setOpener({}); }
    QString outDir() const { return dir.path() + QStringLiteral("/out"); }

    QString writeInput(const QStringList &lines)
    {
        const QString path = dir.path() + QStringLiteral("/12345678901_200920231015.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        return path;
    }
    // Works the dialog: file, month (its row in the list), folder, then "Daten übertragen".
    void transfer(const QString &file, int monthRow, const QString &folder)
    {
        whenModalTitled(kCaption, [&](QWidget *d) {
            typeInto(d, QStringLiteral("txtFileName"), file);
            control<QComboBox>(d, QStringLiteral("cboMonat"))->setCurrentIndex(monthRow);
            typeInto(d, QStringLiteral("txtPathName"), folder);
            clickButton(d, QStringLiteral("Daten übertragen"));
            clickButton(d, QStringLiteral("Schließen"));
        });
        formsRegistry().doform(QStringLiteral("frmFBTransferExportToExcel"));
    }

    xprofile userini;
    QStringList shown;
};

QString zeros(int n)
{
    return QStringList(n, QStringLiteral("0")).join(u'|');
}

TEST_F(BookingTimesTransfer, TheMonthsBookingsAreCountedByHalfHourAndGroup)
{
    const QString er = record({QStringLiteral("ER"), QStringLiteral("12345678901"), QStringLiteral("2023"),
                               QStringLiteral("07:00")});
    const QStringList mon{QStringLiteral("07:00"), QStringLiteral("12:00")};
    const QStringList tue{QStringLiteral("00:00"), QStringLiteral("00:00"), QStringLiteral("00:00"),
                          QStringLiteral("00:00"), QStringLiteral("06:30"), QStringLiteral("08:00"),
                          QStringLiteral("17:00"), QStringLiteral("19:00")};
    QStringList wed(8, QStringLiteral("00:00"));
    wed << QStringLiteral("08:00") << QStringLiteral("08:30");
    const QStringList lines{
        ki({2, false, false, false, false, mon, 9}),
        ki({3, false, false, false, false, mon, 9}),  // the same times: the numbers add
        ki({4, false, false, false, true, tue, 9}),   // under three
        ki({5, false, true, false, true, wed, 9}),    // school child and under three: school
        ki({6, true, false, true, false, wed, 9}),    // migration and disabled: disabled
        ki({7, true, false, false, false, wed, 9}),   // migration
        ki({8, false, false, false, false, mon, 10}), // another month
        record({QStringLiteral("BE"), QStringLiteral("0000100,00")}),
        er, // the facility record counts wherever it stands
        QString(),
        ki({9, false, false, false, false, mon, 9}), // after the empty line: not read
    };
    transfer(writeInput(lines), 0, outDir());
    const QString file = outDir() + QStringLiteral("/fbpp-12345678901-September-2023.xlsx");
    ASSERT_TRUE(QFile::exists(file)) << prompter.messages().join(u';').toStdString();
    EXPECT_EQ(shown, QStringList{file});
    EXPECT_TRUE(prompter.messages().contains(QStringLiteral("Daten übertragen!\nDatei '") +
                                             QDir::toNativeSeparators(file) +
                                             QStringLiteral("' wurde erstellt.")))
        << prompter.messages().join(u';').toStdString();
    // Nothing but the workbook: no temporary copy left behind.
    EXPECT_EQ(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const XlsxSheet monday = readXlsxSheet(file, QStringLiteral("MONTAG"));
    // 07:00 to 12:00: the ten half hours B to K, not 12:00-12:30.
    EXPECT_EQ(monday.row(3), QStringLiteral("Regelkinder|") +
                                 QStringList(10, QStringLiteral("5")).join(u'|') + u'|' + zeros(12));
    EXPECT_EQ(monday.row(4), QStringLiteral("Kinder unter 3 Jahren|") + zeros(22));
    const XlsxSheet tuesday = readXlsxSheet(file, QStringLiteral("DIENSTAG"));
    // 06:30 to 08:00 from 07:00 on (B, C); 17:00 to 19:00 up to 18:00 (V, W).
    EXPECT_EQ(tuesday.row(4),
              QStringLiteral("Kinder unter 3 Jahren|4|4|") + zeros(18) + QStringLiteral("|4|4"));
    EXPECT_EQ(tuesday.row(3), QStringLiteral("Regelkinder|") + zeros(22));
    const XlsxSheet wednesday = readXlsxSheet(file, QStringLiteral("MITTWOCH"));
    const QString at0800 = zeros(2) + QStringLiteral("|%1|") + zeros(19);
    EXPECT_EQ(wednesday.cell(4, 4), QStringLiteral("0")); // under three
    EXPECT_EQ(wednesday.cell(5, 4), QStringLiteral("5")); // school children
    EXPECT_EQ(wednesday.cell(6, 4), QStringLiteral("7")); // migration
    EXPECT_EQ(wednesday.cell(7, 4), QStringLiteral("6")); // disabled
    EXPECT_EQ(wednesday.row(7), QStringLiteral("Kinder mit Behinderung|") + at0800.arg(6));
    for (const char *day : {"DONNERSTAG", "FREITAG"}) {
        const XlsxSheet s = readXlsxSheet(file, QString::fromLatin1(day));
        for (int r = 3; r <= 7; ++r)
            EXPECT_EQ(s.row(r).section(u'|', 1), zeros(22)) << day << r;
    }
    EXPECT_EQ(iniGet(userini, QStringLiteral("Allgemein"), QStringLiteral("XLSAusgabeVerzeichnis")),
              QDir::toNativeSeparators(outDir() + u'/'));
    EXPECT_EQ(iniGet(userini, QStringLiteral("Allgemein"), QStringLiteral("ExportDateiVerzeichnis")),
              QDir::toNativeSeparators(dir.path()));

    // January of the Didi year 2023/24 lies in 2024; October has no booking: nothing, silently.
    const qsizetype before = prompter.messages().size();
    transfer(writeInput(lines), 4, outDir());
    EXPECT_FALSE(QFile::exists(outDir() + QStringLiteral("/fbpp-12345678901-Januar-2024.xlsx")));
    EXPECT_EQ(prompter.messages().size(), before) << prompter.messages().join(u';').toStdString();
    boBookingTimesTransfer t;
    t.ceinrnummer = QStringLiteral("12345678901");
    t.njahr = 2023;
    for (const auto &[month, name] : {std::pair{1, "fbpp-12345678901-Januar-2024.xlsx"},
                                      {8, "fbpp-12345678901-August-2024.xlsx"},
                                      {10, "fbpp-12345678901-Oktober-2023.xlsx"},
                                      {12, "fbpp-12345678901-Dezember-2023.xlsx"}}) {
        t.nmonat = month;
        EXPECT_EQ(t.outputfilename(), QString::fromLatin1(name)) << month;
    }
}

TEST_F(BookingTimesTransfer, TheDialogRefusesWhatItCannotReadAndAMissingFolderLeavesNoFile)
{
    const QStringList mon{QStringLiteral("07:00"), QStringLiteral("12:00")};
    const QString input =
        writeInput({record({QStringLiteral("ER"), QStringLiteral("12345678901"), QStringLiteral("2023")}),
                    ki({1, false, false, false, false, mon, 9})});
    const struct
    {
        QString file, folder, message;
    } cases[] = {
        {QString(), outDir(), QStringLiteral("Bitte geben Sie einen Dateinamen an!")},
        {dir.path() + QStringLiteral("/fehlt.txt"), outDir(),
         QStringLiteral("Die angegebene Datei wurde nicht gefunden!")},
        {input, dir.path() + QStringLiteral("/gibtsnicht"),
         QStringLiteral("Fehler: Tabelle '") +
             QDir::toNativeSeparators(dir.path() +
                                      QStringLiteral("/gibtsnicht/fbpp-12345678901-September-2023.xlsx")) +
             QStringLiteral("' konnte nicht angelegt werden")},
    };
    for (const auto &c : cases) {
        const qsizetype before = prompter.messages().size();
        transfer(c.file, 0, c.folder);
        EXPECT_EQ(prompter.messages().mid(before), QStringList{c.message});
    }
    EXPECT_FALSE(QDir(dir.path() + QStringLiteral("/gibtsnicht")).exists());
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(shown.isEmpty());

    // A facility number that would lead out of the folder is refused.
    const qsizetype before = prompter.messages().size();
    transfer(writeInput({record({QStringLiteral("ER"), QStringLiteral("../x"), QStringLiteral("2023")}),
                         ki({1, false, false, false, false, mon, 9})}),
             0, outDir());
    ASSERT_EQ(prompter.messages().size(), before + 1);
    EXPECT_TRUE(prompter.messages().last().contains(QStringLiteral("keinen gültigen Einrichtungssatz")));
    EXPECT_TRUE(QDir(outDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
}

} // namespace
} // namespace kita::test
