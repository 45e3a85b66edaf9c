// Serial letters and form letters in word-processor documents through the print run: a
// definition of type W over the guardians of a fixture client's child merged into .docx
// and .odt, shown or printed; LibreOffice's PDF of the result shows every recipient.

#include "data/pdef.h"
#include "data/services_tables.h"
#include "reports/auswert.h"
#include "reports/forms/csvdialogs.h"
#include "reports/forms/reportsinstall.h"
#include "reports/hooks.h"
#include "reports/xreport.h"
#include "support/officedocs.h"
#include "support/reportfixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace kita::test {
namespace {

class WordMergeTest : public ReportFixture
{
protected:
    WordMergeTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        QDir().mkpath(docs());
        ctx.setFolder(u'w', docs());
        app.steps.openurl = [this](const QString &url) {
            opened << keep(QUrl(url).toLocalFile());
            return true;
        };
        reportsHooks().documentPrinter = [this](const QString &file) {
            printed << keep(file);
            return true;
        };
        // A child with two guardians, and an address that is none of its guardians.
        const struct
        {
            int nr;
            const char *anrede, *vorname, *name, *strasse, *plz, *ort;
        } addresses[] = {{1, "Herr", "Jürgen", "Müller-Lüdenscheidt", "Hauptstraße 1", "80331", "München"},
                         {2, "Frau", "Ayşe", "Öztürk & <Söhne>", "Ärzteweg 5", "50667", "Köln"},
                         {3, "Herr", "Fremd", "Nachbar", "Gasse 9", "10115", "Berlin"}};
        for (const auto &a : addresses)
            ASSERT_TRUE(db().exec(
                QStringLiteral("INSERT INTO main.adressen (adrnr, anrede, vorname, name, strasse, "
                               "plz, wohnort, mnr) VALUES (?, ?, ?, ?, ?, ?, ?, 5)"),
                {a.nr, QString::fromUtf8(a.anrede), QString::fromUtf8(a.vorname), QString::fromUtf8(a.name),
                 QString::fromUtf8(a.strasse), QString::fromUtf8(a.plz), QString::fromUtf8(a.ort)}));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.kind (kindnr, name, vorname) VALUES (1, 'Müller', 'Lea')")));
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO main.erzber (idnr, kindnr, adrnr) VALUES (1, 1, 1), (2, 1, 2)")));

        const QByteArray letter =
            "<w:p><w:r><w:t xml:space=\"preserve\">An </w:t></w:r>" + wordMergeField("Anrede") +
            "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>" + wordMergeField("Name") + "</w:p><w:p>" +
            wordMergeField("Strasse") + "</w:p><w:p>" + wordMergeField("PLZ") +
            "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>" + wordMergeField("Ort") + "</w:p>";
        writeDocx(docs() + QStringLiteral("/brief.docx"), letter);
        writeOdt(docs() + QStringLiteral("/brief.odt"),
                 "<text:p>An " + odtField("Anrede") + " " + odtField("Name") + "</text:p><text:p>" +
                     odtField("Strasse") + "</text:p><text:p>" + odtField("PLZ") + " " + odtField("Ort") +
                     "</text:p>");
        // The serial-letter fields of the address area, over several lines.
        SetPDef(QStringLiteral("wordsb_ad"), QStringLiteral("wsb"),
                QStringLiteral(
                    "Anrede|anrede;Name|vorname + \" \" + name;\r\nStrasse|strasse;PLZ|plz;Ort|wohnort;"));
        definition(QStringLiteral("W"), QStringLiteral("brief.docx"));
    }
    QString docs() const { return out(QStringLiteral("docs")); }
    // The merged file is temporary: a copy stays for the checks.
    QString keep(const QString &file)
    {
        const QString copy = out(QStringLiteral("kept%1_").arg(++kept)) + QFileInfo(file).fileName();
        EXPECT_TRUE(QFile::copy(file, copy));
        return copy;
    }
    void definition(const QString &type, const QString &reportname, const QString &fields = QString())
    {
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0900'")));
        ASSERT_TRUE(db().exec(
            QStringLiteral(
                "INSERT INTO sys.auswert (id, name, type, bereich, active, reportname, fields, hauptteil) "
                "VALUES ('0900', 'Elternbrief', ?, 'AD', 1, ?, ?, "
                "'Anrede|anrede;Name|vorname + \" \" + name;Strasse|strasse;PLZ|plz;Ort|wohnort;')"),
            {type, reportname, fields}));
    }
    // The letters to the child's guardians.
    void run() { DoReport(QStringLiteral("AD;;0900"), QString(), {}, QString(), guardiansOnly); }
    void expectLetters(const QString &document)
    {
        const QString text = pdfTextOf(document, dir.path());
        EXPECT_EQ(text.count(u'\f'), 2) << text.toStdString();
        qsizetype at = 0;
        for (const char *line : {"An Herr Jürgen Müller-Lüdenscheidt", "Hauptstraße 1", "80331 München",
                                 "An Frau Ayşe Öztürk & <Söhne>", "Ärzteweg 5", "50667 Köln"}) {
            const qsizetype i = text.indexOf(QString::fromUtf8(line), at);
            EXPECT_GE(i, 0) << line << "\n" << text.toStdString();
            at = qMax(at, i);
        }
        EXPECT_FALSE(text.contains(QStringLiteral("Nachbar")));
        for (const char *left : {"«", "»", "MERGEFIELD", "<Name>"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(left))) << left;
    }

    const QString guardiansOnly = QStringLiteral("ad.adrnr IN (SELECT adrnr FROM erzber WHERE kindnr = 1)");

    TestProgram app;
    QStringList opened, printed;
    int kept = 0;
};

TEST_F(WordMergeTest, LettersToTheGuardiansInWordAndOpenOfficeDocuments)
{
    const struct
    {
        const char *office, *document;
    } cases[] = {{"", "brief.docx"}, {"OOW2", "brief.odt"}};
    for (const auto &c : cases) {
        ctx.setOption(QStringLiteral("officewordversion"), QString::fromLatin1(c.office));
        definition(QStringLiteral("W"), QString::fromLatin1(c.document));
        opened.clear();
        run();
        ASSERT_EQ(opened.size(), 1) << c.document << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(QFileInfo(opened.first()).suffix(), QFileInfo(QString::fromLatin1(c.document)).suffix());
        expectLetters(opened.first());
    }
    EXPECT_TRUE(printed.isEmpty());
}

// Confirmed with "OK" in the dialog, the letters are printed and the merged file removed.
TEST_F(WordMergeTest, PrintedLettersLeaveNoFileBehind)
{
    reportsHooks().reportDialog = [](xreport &r, QChar form) {
        EXPECT_EQ(form, u'W');
        r.lpreview = false;
        return true;
    };
    run();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    expectLetters(printed.first());
    EXPECT_TRUE(QDir(appContext().folder(u't')).entryList({QStringLiteral("ws*")}, QDir::Files).isEmpty());
}

// The program's dialog: "OK" prints, "Dokument bearbeiten" shows, "Abbruch" does neither.
TEST_F(WordMergeTest, TheDialogChoosesPrintOrPreview)
{
    installReportHooks();
    reportsHooks().documentPrinter = [this](const QString &file) {
        printed << keep(file);
        return true;
    };
    for (const char *button : {"cmdOK", "cmdEdit", "cmdCancel"}) {
        whenModal([button](QWidget *w) {
            auto *d = w->findChild<sysfrmSerienbrief *>();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->txtDokument->text(), QStringLiteral("brief.docx"));
            if (QByteArray(button) == "cmdOK") {
                EXPECT_TRUE(renderPng(w, QStringLiteral("reports_sysfrmSerienbrief")));
            }
            clickButton(w, QString::fromLatin1(button));
        });
        run();
    }
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(opened.size(), 1);
}

// The main document: chosen in a dialog for a name with "?", said missing when it is not
// there; without a field list of its own the definitions of the area serve.
TEST_F(WordMergeTest, TheMainDocumentAndTheFieldList)
{
    definition(QStringLiteral("W"), QStringLiteral("?brief.docx"));
    prompter.expectOpenFile(docs() + QStringLiteral("/brief.docx"));
    run();
    ASSERT_EQ(opened.size(), 1);
    expectLetters(opened.first());
    // Cancelled: nothing, and nothing said.
    prompter.expectOpenFile(QString());
    run();
    EXPECT_EQ(opened.size(), 1);

    definition(QStringLiteral("W"), QStringLiteral("fehlt.docx"));
    prompter.expectMessage(QStringLiteral("Dokumentdatei ") + docs() +
                           QStringLiteral("/fehlt.docx wurde nicht gefunden!"));
    run();
    EXPECT_EQ(opened.size(), 1);

    // A definition with chosen fields merges them under their names.
    writeDocx(docs() + QStringLiteral("/felder.docx"),
              "<w:p>" + wordMergeField("ad.vorname") + "<w:r><w:t xml:space=\"preserve\"> aus </w:t></w:r>" +
                  wordMergeField("ad.wohnort") + "</w:p>");
    definition(QStringLiteral("W"), QStringLiteral("felder.docx"), QStringLiteral("ad.vorname|ad.wohnort"));
    run();
    ASSERT_EQ(opened.size(), 2);
    const QString text = pdfTextOf(opened.last(), dir.path());
    EXPECT_TRUE(text.contains(QStringLiteral("Jürgen aus München"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ayşe aus Köln"))) << text.toStdString();
    // Neither fields nor a list of the area: nothing to merge.
    SetPDef(QStringLiteral("wordsb_ad"), QStringLiteral("wsb"), QString());
    definition(QStringLiteral("W"), QStringLiteral("brief.docx"));
    prompter.expectMessage(QStringLiteral("Keine Felder für Serienbrieferstellung definiert!"));
    run();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
}

// A Word document named where a report form is expected is merged over the caller's
// cursor with the area's field list.
TEST_F(WordMergeTest, AWordDocumentAsReportFormIsASerialLetter)
{
    ASSERT_TRUE(
        db().exec(QStringLiteral("CREATE TEMP TABLE eltern AS SELECT * FROM main.adressen WHERE adrnr IN "
                                 "(SELECT adrnr FROM main.erzber WHERE kindnr = 1) ORDER BY name")));
    PrintReport(QStringLiteral("brief.docx"), 1, true, QStringLiteral("ad"), QStringLiteral("eltern"));
    ASSERT_EQ(opened.size(), 1) << prompter.texts().join(u'\n').toStdString();
    expectLetters(opened.first());
}

// A Word form of another definition type: its form fields filled once per row, each
// copy printed; the preview fills from the first row only.
TEST_F(WordMergeTest, AFormDocumentIsFilledPerRow)
{
    writeDocx(docs() + QStringLiteral("/formular.docx"),
              "<w:p><w:r><w:t xml:space=\"preserve\">Name: </w:t></w:r>" + wordFormField("ad_name") +
                  "</w:p><w:p><w:r><w:t xml:space=\"preserve\">Ort: </w:t></w:r>" +
                  wordFormField("ad_wohnort") + "</w:p>");
    definition(QStringLiteral("L"), QStringLiteral("%w\\formular.docx"), QString());
    run();
    ASSERT_EQ(opened.size(), 1);
    const QString first = pdfTextOf(opened.first(), dir.path());
    EXPECT_TRUE(first.contains(QStringLiteral("Name: Müller-Lüdenscheidt"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Ort: München"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Köln")));

    reportsHooks().reportDialog = [](xreport &r, QChar) {
        r.lpreview = false;
        return true;
    };
    // The shown copy stays for the word processor; printed copies go.
    const auto copies = [this] {
        return QDir(appContext().folder(u't')).entryList({QStringLiteral("wf*")}, QDir::Files).size();
    };
    const qsizetype shown = copies();
    run();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(pdfTextOf(printed.at(1), dir.path()).contains(QStringLiteral("Ort: Köln")));
    EXPECT_EQ(copies(), shown);
}

} // namespace
} // namespace kita::test
