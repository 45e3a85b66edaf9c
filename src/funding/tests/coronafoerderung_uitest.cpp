// The parent fees replaced in the Corona refund months, worked as a user does: the
// children and amounts of all municipalities or one, and all of them in one spreadsheet.
#include "data/session.h"
#include "funding/forms/coronafoerderung.h"
#include "funding/forms/kibigwebassistant.h"
#include "io/calcdoc.h"
#include "io/listexport.h"
#include "kibigwebclient.h"
#include "support/unreadablecolumn.h"
#include "support/widgets.h"
#include "support/xlsxreader.h"
#include "ui/forms/controls.h"
#include "ui/forms/grids.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kita::test {
namespace {

class CoronaFoerderung : public KibigWebClient
{
protected:
    void SetUp() override
    {
        KibigWebClient::SetUp();
        prompter.allowMessages(false);
        registerFundingForms(factory);
        // The children booked from September 2020; five of Mitte had all refund months
        // January to May 2021 replaced, three of Nord January only.
        sql("UPDATE main.belegung SET belvon = '2020-09-01'");
        sql("UPDATE main.kind SET aufndat = '2020-09-01'");
        sql("UPDATE main.kind SET ebe2020 = '12345' WHERE kindnr <= 5");
        sql("UPDATE main.kind SET ebe2020 = '1' WHERE kindnr IN (21, 22, 23)");
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
    }
    void sql(const char *statement)
    {
        ASSERT_TRUE(db().exec(QString::fromUtf8(statement))) << db().lastError().toStdString();
    }
    void open(int year, std::function<void(frmShowFoerderungCorona *)> act)
    {
        bool reached = false;
        whenModal([&](QWidget *dialog) {
            auto *f = dynamic_cast<frmShowFoerderungCorona *>(dialog);
            if (!f)
                f = dialog->findChild<frmShowFoerderungCorona *>();
            reached = f != nullptr;
            if (f)
                act(f);
            if (dialog->isVisible())
                dialog->close();
        });
        registry.doform(QStringLiteral("frmShowFoerderungCorona"), {Value(qint64(year))});
        EXPECT_TRUE(reached);
    }
    // The folders and the empty workbook a spreadsheet is made from, and an opener that
    // opens nothing.
    void spreadsheetFolders()
    {
        ctx.setPath(Folder::Sys, dir.path() + QStringLiteral("/system/"));
        ctx.setPath(Folder::Tmp, dir.path() + QStringLiteral("/tmp/"));
        QDir().mkpath(dir.path() + QStringLiteral("/system/base/xls"));
        QDir().mkpath(dir.path() + QStringLiteral("/tmp"));
        {
            xcalcdocument basis;
            ASSERT_TRUE(basis.newdocument());
            ASSERT_TRUE(basis.savedocument(dir.path() + QStringLiteral("/system/base/xls/basis.xlsx")));
        }
        ctx.setOption(QStringLiteral("officecalcversion"), QStringLiteral("OOC"));
        xoffice::setOpener([](const QString &, const QString &, const QString &) { return true; });
    }
    static QStringList row(const xctgrid *g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            out << g->cell(r, c);
        return out;
    }

    FormFactory factory;
    FormsRegistry registry{&factory};
};

TEST_F(CoronaFoerderung, TheRefundMonthsShowTheChildrenAndTheReplacement)
{
    open(2020, [&](frmShowFoerderungCorona *f) {
        EXPECT_EQ(f->windowTitle(),
                  QStringLiteral("Übernahme der Elternbeiträge (Beitragserstattung Corona-Pandemie)"));
        const xctgrid *g = f->ctgAbr;
        ASSERT_EQ(g->model()->columnCount(), 6);
        EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Januar 2021"));
        ASSERT_EQ(g->listcount(), 10);
        EXPECT_EQ(row(g, 0), (QStringList{QStringLiteral("0 bis unter 3 Jahre"), "8", "5", "5", "5", "5"}));
        EXPECT_EQ(row(g, 2), (QStringList{QStringLiteral("Schulkinder"), "0", "0", "0", "0", "0"}));
        EXPECT_EQ(row(g, 4), (QStringList{QStringLiteral("Beitragserstattung"), QStringLiteral("2.400,00 €"),
                                          QStringLiteral("1.500,00 €"), QStringLiteral("1.500,00 €"),
                                          QStringLiteral("1.500,00 €"), QStringLiteral("1.500,00 €")}));
        EXPECT_EQ(row(g, 6).value(1), QStringLiteral("480,00 €"));
        EXPECT_EQ(row(g, 7), (QStringList{QStringLiteral("Summe Beitragserstattung"), "", "", "", "",
                                          QStringLiteral("8.400,00 €")}));
        EXPECT_EQ(row(g, 8).last(), QStringLiteral("6.720,00 €"));
        EXPECT_EQ(row(g, 9).last(), QStringLiteral("1.680,00 €"));
        EXPECT_EQ(g->cellbackground(4, 1), QColor(255, 255, 204));
        // The sum entry first, then the municipalities by name.
        QStringList entries;
        for (int i = 0; i < f->cboGemeinden->count(); ++i)
            entries << f->cboGemeinden->itemText(i);
        EXPECT_EQ(entries, (QStringList{QStringLiteral("- Summe über alle Gemeinden -"), QStringLiteral("Au"),
                                        QStringLiteral("Mitte"), QStringLiteral("Nord")}));
        // One municipality: Nord's three children of January.
        f->cboGemeinden->setFocus();
        press(f->cboGemeinden, Qt::Key_End);
        EXPECT_EQ(f->cboGemeinden->currentText(), QStringLiteral("Nord"));
        EXPECT_EQ(row(g, 0), (QStringList{QStringLiteral("0 bis unter 3 Jahre"), "3", "0", "0", "0", "0"}));
        EXPECT_EQ(row(g, 7).last(), QStringLiteral("900,00 €"));
        // The evaluation per child opens over the form.
        FormFactory *const saved = formsRegistry().factory();
        formsRegistry().setFactory(&factory);
        bool evaluation = false;
        whenModalTitled(QStringLiteral("Auswertung für Elternbeitragsersatzmonate"), [&](QWidget *inner) {
            evaluation = true;
            inner->close();
        });
        clickButton(f, QStringLiteral("cmdPrint"));
        formsRegistry().setFactory(saved);
        EXPECT_TRUE(evaluation);
    });
}

TEST_F(CoronaFoerderung, TheYear2019HasThreeMonthsAndNoShares)
{
    open(2019, [&](frmShowFoerderungCorona *f) {
        const xctgrid *g = f->ctgAbr;
        EXPECT_EQ(g->model()->columnCount(), 4);
        EXPECT_EQ(g->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Juni 2020"));
        ASSERT_EQ(g->listcount(), 6);
        // Nobody marked for April to June 2020: counts 0, amounts empty.
        EXPECT_EQ(row(g, 3), (QStringList{QStringLiteral("Summe"), "0", "0", "0"}));
        EXPECT_EQ(row(g, 4), (QStringList{QStringLiteral("Beitragserstattung"), "", "", ""}));
        EXPECT_EQ(g->cell(5, 0), QStringLiteral("Summe Beitragserstattung"));
    });
}

TEST_F(CoronaFoerderung, WithoutBookingsOnlyTheSumIsListed)
{
    struct Case
    {
        const char *statement; // what the facility has, cumulative
        int year;
        int entries;
        const char *message; // no bookings in the refund's period: said so, naming what is missing
    };
    // Bookings of other years name no municipality of the refund's period; the message says
    // that there are no bookings at all only where there are none.
    const char *period = "Im Zeitraum der Beitragserstattung vom 01.09.2020 bis 31.12.2021 sind keine "
                         "Buchungen betreuter Kinder vorhanden";
    const char *none = "Keine Buchungsdaten zur Ermittlung der Gemeinden der Abrechnung vorhanden!";
    const Case cases[] = {{"UPDATE main.belegung SET belvon = '2021-01-01'", 2020, 4, nullptr},
                          {"UPDATE main.belegung SET belvon = '2024-09-01'", 2020, 1, period},
                          {"UPDATE main.kind SET aufndat = '2024-09-01'", 2020, 1, period},
                          {"DELETE FROM main.belegung", 2020, 1, none},
                          {"DELETE FROM main.kind", 2019, 1, none}};
    for (const Case &c : cases) {
        sql(c.statement);
        if (c.message)
            prompter.expectMessage(QString::fromUtf8(c.message));
        open(c.year, [&](frmShowFoerderungCorona *f) {
            EXPECT_EQ(f->cboGemeinden->count(), c.entries) << c.statement;
            EXPECT_EQ(f->ctgAbr->cell(3, 1), c.message ? QStringLiteral("0") : QStringLiteral("8"))
                << c.statement;
        });
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.statement;
    }
}

// Bookings of the refund's period, the staff or their absences that cannot be read are no finding
// that there are none: the reader tells the failure once, and the form shows no figures of
// what it could not read.
TEST_F(CoronaFoerderung, UnreadBookingsOrAbsencesShowNoFiguresAndNoMissingBookings)
{
    const struct
    {
        const char *table, *column;
    } cases[] = {{"belegung", "belbis"}, {"termin", "fehlzeit"}, {"anstell", "arbzeitb"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        bool reached = false;
        ifModalTitled(QStringLiteral("Übernahme der Elternbeiträge (Beitragserstattung Corona-Pandemie)"),
                      [&](QWidget *dialog) {
                          reached = true;
                          closeModalWindow(dialog);
                      });
        {
            UnreadableColumn refused(currentSession()->sqlite().handle(), c.table, c.column);
            registry.doform(QStringLiteral("frmShowFoerderungCorona"), {Value(qint64(2020))});
        }
        EXPECT_FALSE(reached);
        const QStringList told = prompter.messages().mid(before);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
    }
}

TEST_F(CoronaFoerderung, EveryMunicipalityGoesIntoTheSpreadsheet)
{
    ASSERT_NO_FATAL_FAILURE(spreadsheetFolders());
    QString file;
    open(2020, [&](frmShowFoerderungCorona *f) {
        prompter.expectMessage(QStringLiteral("Die Tabelle wurde in die Datei"));
        file = f->exporttocalc();
        // The sum entry is on show again.
        EXPECT_EQ(f->ctgAbr->cell(0, 1), QStringLiteral("8"));
    });
    xoffice::setOpener({});
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("EBErstattung_K01_20250720")));
    const XlsxSheet s = readXlsxSheet(file, QStringLiteral("Tabelle1"));
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("Einrichtung: "));
    EXPECT_EQ(s.cell(1, 4), QStringLiteral("Erstellt: 20.07.2025"));
    EXPECT_EQ(s.cell(3, 1),
              QStringLiteral("Übernahme der Elternbeiträge 2021 (Beitragserstattung Corona-Pandemie)"));
    // Blocks of 14 rows: the entry, the grid's head and its ten rows, two empty rows.
    const int blocks[] = {6, 20, 34, 48};
    // The municipalities in the settlement's order: the seat first, then by name; a 0 stays empty.
    const char *const names[] = {"- Summe über alle Gemeinden -", "Nord", "Au", "Mitte"};
    const char *const january[] = {"8", "3", "", "5"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.cell(blocks[i], 1), QString::fromUtf8(names[i])) << i;
        EXPECT_EQ(s.cell(blocks[i] + 1, 2), QStringLiteral("Januar 2021")) << i;
        EXPECT_EQ(s.cell(blocks[i] + 2, 2), QString::fromUtf8(january[i])) << i;
    }

    // The spreadsheet program reads the same cells.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QTemporaryDir profile, out;
    QProcess p;
    p.start(soffice,
            {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
             QStringLiteral("--outdir"), out.path(), file});
    ASSERT_TRUE(p.waitForFinished(120000));
    QFile csv(QDir(out.path()).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 20);
    EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("Summe der Kinder,Januar 2021,Februar 2021")))
        << lines.at(6).toStdString();
    EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("0 bis unter 3 Jahre,8,5,5,5,5")))
        << lines.at(7).toStdString();
}

// A facility whose record cannot be read gives no spreadsheet headed without it: the reader
// tells the failure once and no file is made.
TEST_F(CoronaFoerderung, AnUnreadFacilityWritesNoSpreadsheet)
{
    ASSERT_NO_FATAL_FAILURE(spreadsheetFolders());
    QString file = QStringLiteral("-");
    QStringList told;
    open(2020, [&](frmShowFoerderungCorona *f) {
        const qsizetype before = prompter.messages().size();
        prompter.expectMessage(QStringLiteral("Die Daten konnten nicht gelesen werden."));
        UnreadableColumn refused(currentSession()->sqlite().handle(), "sysman", "name2");
        file = f->exporttocalc();
        told = prompter.messages().mid(before);
    });
    xoffice::setOpener({});
    EXPECT_TRUE(file.isEmpty()) << file.toStdString();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("Die Daten konnten nicht gelesen werden.")));
    EXPECT_TRUE(QDir(dir.path() + QStringLiteral("/tmp")).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace kita::test
