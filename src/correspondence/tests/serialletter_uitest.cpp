// A serial letter to the children of a list: the serial-letter dialog as the user works
// it, the word-processor document merged with one letter per child, opened by
// LibreOffice and read back as text.

#include "data/pdef.h"
#include "data/services_tables.h"
#include "reports/auswert.h"
#include "reports/forms/csvdialogs.h"
#include "reports/forms/reportsinstall.h"
#include "reports/hooks.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xreport.h"
#include "support/officedocs.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "util/appcontext.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QUrl>

namespace kita::test {
namespace {

// Runs a serial-letter report through its modal dialog and checks the document that would go to
// the word processor. The fixture prepares twenty children, a docx and an odt main document and
// the field definition; definition() then points report 0901 at one of the documents. A step for
// the dialog has to be registered before DoReport, which does not return until the dialog is
// closed. The openurl hook takes the place of the word processor: it copies what it is given and
// records the copy in opened, which the tests read afterwards.
class SerialLetterTest : public ReportFixture
{
protected:
    SerialLetterTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        QDir().mkpath(docs());
        // The letter w is what the %w placeholder in a stored report name refers to.
        ctx.setFolder(u'w', docs());
        // A temporary folder whose name holds characters with a meaning in URLs: the
        // merged document must still reach the word processor under its own name.
        QDir().mkpath(temp());
        ctx.setFolder(u't', temp());
        // toLocalFile() decodes the URL, so the path starts with the temporary folder only if
        // special characters were escaped on the way. A copy is kept because the test reads the
        // document after DoReport has returned.
        app.steps.openurl = [this](const QString &url) {
            const QString file = QUrl(url).toLocalFile();
            EXPECT_TRUE(file.startsWith(temp())) << url.toStdString();
            const QString copy = out(QStringLiteral("kept_")) + QFileInfo(file).fileName();
            // QFile::copy() refuses to overwrite, so an older copy of the same name has to go
            // first.
            QFile::remove(copy);
            EXPECT_TRUE(QFile::copy(file, copy));
            opened << copy;
            return true;
        };
        ASSERT_TRUE(db().exec(
            QStringLiteral("CREATE TEMP TABLE kinder20 (kindnr INTEGER, vorname TEXT, name TEXT)")));
        // Odd numbers give "Kind01 Müller", even ones "Kind02 Öztürk & <Söhne>". The umlauts and
        // the XML characters must survive being written into both document formats.
        for (int i = 1; i <= 20; ++i)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO temp.kinder20 VALUES (?, ?, ?)"),
                                  {i, QStringLiteral("Kind%1").arg(i, 2, 10, QChar(u'0')),
                                   i % 2 ? QStringLiteral("Müller") : QStringLiteral("Öztürk & <Söhne>")}));
        // Without xml:space="preserve" the blank at the end of the run may be dropped, and the
        // text would no longer match "Liebe Eltern von Kind01".
        writeDocx(docs() + QStringLiteral("/kinder.docx"),
                  "<w:p><w:r><w:t xml:space=\"preserve\">Liebe Eltern von </w:t></w:r>" +
                      wordMergeField("Kind") +
                      "</w:p><w:p><w:r><w:t xml:space=\"preserve\">Familie </w:t></w:r>" +
                      wordMergeField("Name") + "</w:p>");
        writeOdt(docs() + QStringLiteral("/kinder.odt"), "<text:p>Liebe Eltern von " + odtField("Kind") +
                                                             "</text:p><text:p>Familie " + odtField("Name") +
                                                             "</text:p>");
        // Each entry is a field name and an expression, separated by a bar and closed by a
        // semicolon. Kind becomes "Kind01 Müller" for the first child; the names must match the
        // fields in the two main documents.
        SetPDef(QStringLiteral("wordsb_ki"), QStringLiteral("wsb"),
                QStringLiteral("Kind|vorname + \" \" + name;Name|name;"));
        installReportHooks();
    }
    // The old row is deleted first, so a loop can call this repeatedly and still leave a single
    // report 0901.
    void definition(const QString &document)
    {
        ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0901'")));
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.auswert (id, name, type, bereich, active, "
                                             "reportname) VALUES ('0901', 'Elternbrief', 'W', 'KI', 1, ?)"),
                              {document}));
    }
    QString docs() const { return out(QStringLiteral("docs")); }
    // In a URL "#" starts the fragment and "%20" reads as a blank, so an unescaped path would be
    // cut off after "tmp ".
    QString temp() const { return out(QStringLiteral("tmp #1 100%20")); }

    TestProgram app;
    // Paths of the kept copies, in the order in which the documents were opened.
    QStringList opened;
};

// The Word and the Writer way: twenty letters, one page each, in the order of the list.
TEST_F(SerialLetterTest, TwentyChildrenGiveTwentyMergedLetters)
{
    const struct
    {
        const char *office, *document, *label;
    } cases[] = {{"MSW", "kinder.docx", "Microsoft Word-Dokument"},
                 {"OOW2", "kinder.odt", "OpenOffice Writer-Dokument"}};
    for (const auto &c : cases) {
        ctx.setOption(QStringLiteral("officewordversion"), QString::fromLatin1(c.office));
        definition(QString::fromLatin1(c.document));
        opened.clear();
        QString title, label;
        // The captured locals are filled while DoReport runs below. A failing ASSERT in here
        // leaves just the lambda, not the test.
        whenModal([&](QWidget *w) {
            auto *d = w->findChild<sysfrmSerienbrief *>();
            ASSERT_NE(d, nullptr);
            title = w->windowTitle();
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->text().endsWith(QStringLiteral("-Dokument")))
                    label = l->text();
            clickButton(w, QStringLiteral("cmdEdit"));
        });
        DoReport(QStringLiteral("KI;;0901"), QString(), {}, QStringLiteral("kinder20"));
        EXPECT_EQ(title, QStringLiteral("Serienbrief drucken"));
        EXPECT_EQ(label, QString::fromLatin1(c.label));
        ASSERT_EQ(opened.size(), 1) << c.document << prompter.texts().join(u'\n').toStdString();
        EXPECT_EQ(QFileInfo(opened.first()).suffix(), QFileInfo(QString::fromLatin1(c.document)).suffix());
        const QString text = pdfTextOf(opened.first(), dir.path());
        EXPECT_EQ(text.count(QStringLiteral("Liebe Eltern von")), 20) << text.toStdString();
        // The text holds one form feed per page, so twenty of them mean that no letter spills onto
        // a second page.
        EXPECT_EQ(text.count(u'\f'), 20) << c.document;
        // Every search starts at the previous hit, so a letter out of order is not found and
        // yields -1. qMax keeps the old position then, and the following letters are still checked
        // from there.
        qsizetype at = 0;
        for (int i = 1; i <= 20; ++i) {
            const QString line =
                QStringLiteral("Liebe Eltern von Kind%1 %2")
                    .arg(i, 2, 10, QChar(u'0'))
                    .arg(i % 2 ? QStringLiteral("Müller") : QStringLiteral("Öztürk & <Söhne>"));
            const qsizetype found = text.indexOf(line, at);
            EXPECT_GE(found, at) << line.toStdString();
            at = qMax(at, found);
        }
        // Leftovers of unfilled fields from either format: the Word field code, the quotation
        // marks around a field name and the raw Writer name.
        for (const char *left : {"MERGEFIELD", "«", "<Kind>"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(left))) << left;
    }
    // The shown letters stay for the word processor; no data source of the merge is left
    // in the temporary folder.
    QStringList left = QDir(temp()).entryList(QDir::Files);
    // File names are reduced to their suffixes and sorted, so the check does not depend on how the
    // merged files are called. Two passes leave one docx and one odt; an extra data file would
    // lengthen the list.
    for (QString &f : left)
        f = QFileInfo(f).suffix();
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("docx"), QStringLiteral("odt")}));
}

// A main document inside the documents folder is stored with the folder's placeholder;
// "Einstellungen speichern" then "Abbruch" keeps the settings and produces nothing.
TEST_F(SerialLetterTest, TheStoredMainDocumentNamesTheDocumentsFolder)
{
    ctx.setOption(QStringLiteral("officewordversion"), QStringLiteral("MSW"));
    definition(QStringLiteral("%w\\kinder.docx"));
    QString shown;
    whenModal([&](QWidget *w) {
        auto *d = w->findChild<sysfrmSerienbrief *>();
        ASSERT_NE(d, nullptr);
        // The path has to be read before the next step types over it; it shows how %w was
        // resolved.
        shown = d->txtDokument->text();
        typeInto(d->txtDokument, docs() + QStringLiteral("/kinder.odt"), After::Stay);
        clickButton(w, QStringLiteral("cmdSave"));
        // Cancelling closes the dialog, which lets DoReport return with the settings already
        // stored.
        clickButton(w, QStringLiteral("cmdCancel"));
    });
    DoReport(QStringLiteral("KI;;0901"), QString(), {}, QStringLiteral("kinder20"));
    // The box may show the path with native separators, so they are unified before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(shown), docs() + QStringLiteral("/kinder.docx"));
    EXPECT_EQ(
        db().selectValue(QStringLiteral("SELECT reportname FROM sys.auswert WHERE id = '0901'")).toString(),
        QStringLiteral("%w\\kinder.odt"));
    EXPECT_TRUE(opened.isEmpty());
}

// The document box offers the assigned word processor's document types; a format the
// program cannot fill itself (the older binary ones) is refused before anything runs.
TEST_F(SerialLetterTest, TheDocumentBoxOffersTheWordProcessorsTypesAndRefusesOlderFormats)
{
    const struct
    {
        const char *office, *firstType;
    } cases[] = {{"MSW", "DOC"}, {"OOW2", "ODT"}};
    for (const auto &c : cases) {
        ctx.setOption(QStringLiteral("officewordversion"), QString::fromLatin1(c.office));
        // The document stays a docx in both passes, so the first type offered can differ only
        // through the option.
        definition(QStringLiteral("kinder.docx"));
        prompter.expectOpenFile(docs() + QStringLiteral("/alt.doc"))
            .expectMessage(QStringLiteral(" ist kein Textdokument (docx oder odt)!"));
        bool open = false;
        whenModal([&](QWidget *w) {
            auto *d = w->findChild<sysfrmSerienbrief *>();
            ASSERT_NE(d, nullptr);
            clickButton(w, QStringLiteral("cmdDokument"));
            clickButton(w, QStringLiteral("cmdOK"));
            // Visibility is read between OK and Cancel: a refused document leaves the dialog open,
            // while Cancel would close it in either case.
            open = w->isVisible();
            clickButton(w, QStringLiteral("cmdCancel"));
        });
        DoReport(QStringLiteral("KI;;0901"), QString(), {}, QStringLiteral("kinder20"));
        EXPECT_TRUE(open) << c.office;
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        // Assigning instead of appending keeps the extensions of the latest file box, even if the
        // record still holds the prompt of the first pass.
        QStringList offered;
        for (const auto &p : prompter.prompts())
            if (p.kind == ScriptedPrompter::Kind::OpenFile)
                offered = p.extensions;
        EXPECT_EQ(offered.value(0), QString::fromLatin1(c.firstType)) << c.office;
        EXPECT_TRUE(offered.contains(QStringLiteral("DOCX")) || offered.contains(QStringLiteral("ODT")));
        EXPECT_TRUE(opened.isEmpty());
    }
}

} // namespace
} // namespace kita::test
