// The e-mail address output of a report: the dialog's start state, its filter list and
// its hand-over to the report; the addresses in portions, in files read back.

#include "data/pdef.h"
#include "data/services_tables.h"
#include "reports/auswert.h"
#include "reports/fileoutput.h"
#include "reports/forms/serienemailform.h"
#include "reports/tests/support/reportfixture.h"
#include "reports/xreport.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace kita::test {
namespace {

// Runs the address output against one report definition, '0902', which report() writes anew for
// each case. captions() and read() turn a list box and a written file into plain values to
// compare, and the files of the tests lie below out().
class AddressOutputTest : public ReportFixture
{
protected:
    AddressOutputTest()
        : ReportFixture(ClientSetup().client(QStringLiteral("K1"), 5).clientTables().systemTables())
    {
    }
    void SetUp() override
    {
        ReportFixture::SetUp();
        // A failed ASSERT ends the set-up here, so a missing table shows up as such and not as a
        // failed insert in report().
        ASSERT_TRUE(createReportTables(db()));
        ASSERT_TRUE(createServiceTables(db()));
        // The first test writes an export folder into this ini file, so it needs a file of its own
        // in the test's output folder.
        app.userini.cinifilename = out(QStringLiteral("user.ini"));
    }
    std::unique_ptr<xreport> report(const QString &filters, const QString &sqlfilter)
    {
        // The loop of the dialog test calls this once per case with the same id, so the row of the
        // case before has to go first.
        EXPECT_TRUE(db().exec(QStringLiteral("DELETE FROM sys.auswert WHERE id = '0902'")));
        // Filter texts contain quotes, as in ad.anrede = 'Frau'; bound as parameters they need no
        // escaping.
        EXPECT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.auswert (id, name, type, bereich, active, filters, "
                                     "sqlfilter) VALUES ('0902', 'Adressen', 'M', 'AD', 1, ?, ?)"),
                      {filters, sqlfilter}));
        auto r = std::make_unique<xreport>();
        r->cdataid = QStringLiteral("AD");
        r->crepid = QStringLiteral("0902");
        // Comes after the two ids, which name the definition to load. EXPECT and not ASSERT, since
        // a fatal assertion can't be used in a function that returns a value.
        EXPECT_TRUE(r->setreportpar());
        return r;
    }
    static QStringList captions(const QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    QString read(const QString &file)
    {
        // A file that can't be opened yields a text that counts as a single address, so it never
        // matches the expected 100, 50 or 250.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("(fehlt)");
    }
    TestProgram app;
};

TEST_F(AddressOutputTest, TheDialogStartsFreshAndHandsItsChoicesToTheReport)
{
    // Entries are parted by "|", caption and condition by ";". These two entries give a list of
    // three, as the dialog puts an empty one in front.
    SetPDef(QStringLiteral("flt_eltern"), QStringLiteral("flt"),
            QStringLiteral("Alle Eltern;ad.adrnr > 0|Nur Mütter;ad.anrede = 'Frau'"));
    // A folder that no longer exists is not offered.
    iniSet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("EMailExportPfad"),
           out(QStringLiteral("weg")));
    const struct
    {
        const char *filters, *sqlfilter;
        // With 0 the dialog must show its box for marked records; with a key, as 7 in the second
        // case, it must hide it.
        qint64 markedkey;
        QStringList list;
        QString chosen;
    } cases[] = {
        {"%eltern",
         "ad.anrede = 'Frau'",
         0,
         {QString(), QStringLiteral("Alle Eltern"), QStringLiteral("Nur Mütter")},
         QStringLiteral("ad.anrede = 'Frau'")},
        // A stored filter that is none of the entries leaves the empty one chosen.
        {"%eltern",
         "ad.plz = '1'",
         7,
         {QString(), QStringLiteral("Alle Eltern"), QStringLiteral("Nur Mütter")},
         QString()},
        // No pattern: no list.
        {"", "", 0, {}, QString()},
    };
    for (const auto &c : cases) {
        auto r = report(QString::fromUtf8(c.filters), QString::fromUtf8(c.sqlfilter));
        // Both flags start as the opposite of what is expected after accept(), so the checks at
        // the end prove that the dialog sets them.
        r->lpreview = false;
        r->lexport = true;
        r->nmarkedkey = c.markedkey;
        auto *f = new sysfrmserienemail(*r);
        ASSERT_TRUE(f->Init());
        // isVisible() is false for every widget of a window not yet shown, so the visibility
        // checks below depend on this call.
        f->show();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("E-Mail-Adressen ausgeben"));
        EXPECT_TRUE(f->chkClipboard->isChecked());
        EXPECT_FALSE(f->chkExport->isChecked());
        // The folder set in the ini file was never created, hence the empty path.
        EXPECT_EQ(f->txtPfad->text(), QString());
        EXPECT_EQ(f->chkMarked->isVisible(), c.markedkey == 0) << c.sqlfilter;
        EXPECT_EQ(f->cboFilter->isVisible(), !c.list.isEmpty()) << c.sqlfilter;
        if (!c.list.isEmpty()) {
            EXPECT_EQ(captions(f->cboFilter), c.list);
        }
        ASSERT_TRUE(f->accept());
        // The second case starts with a stored filter of ad.plz = '1' and must end with an empty
        // one, because the entry left chosen replaces it.
        EXPECT_EQ(r->cfilter, c.chosen) << c.sqlfilter;
        EXPECT_TRUE(r->lpreview);
        EXPECT_FALSE(r->lexport);
        delete f;
    }
}

// 250 addresses in portions of 100: three numbered files of 100, 100 and 50; a portion
// size of 250 or 0 gives the one file of all.
TEST_F(AddressOutputTest, PortionsGoToNumberedFiles)
{
    ASSERT_TRUE(db().exec(QStringLiteral("CREATE TEMP TABLE adressen250 (email TEXT)")));
    for (int i = 1; i <= 250; ++i)
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO temp.adressen250 VALUES (?)"),
                              {QStringLiteral("eltern%1@kita.example").arg(i, 3, 10, QChar(u'0'))}));
    const QString folder = out(QStringLiteral("adressen"));
    // 250 addresses at 100 each leave a rest of 50; a size equal to the total must not lead to
    // numbering or to an empty second file.
    const struct
    {
        int size;
        QList<int> counts;
    } cases[] = {{100, {100, 100, 50}}, {250, {250}}, {0, {250}}};
    for (const auto &c : cases) {
        // Without this the three numbered files of the first case would still be listed in the
        // second, which expects a single name.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The separator is given as ";_" and appears in the files as "; ", which is what the
        // counting below splits at.
        const QStringList files =
            doSerienEMail(QStringLiteral("adressen250"), false, true, QStringLiteral(";_"), folder, c.size);
        // Fatal, because the loop below takes its counts by the index of the file.
        ASSERT_EQ(files.size(), c.counts.size()) << c.size;
        QStringList names = QDir(folder).entryList(QDir::Files);
        names.sort();
        if (c.counts.size() == 1)
            EXPECT_EQ(names, QStringList{QStringLiteral("emailadressen.txt")});
        else
            EXPECT_EQ(names, (QStringList{QStringLiteral("emailadressen-1.txt"),
                                          QStringLiteral("emailadressen-2.txt"),
                                          QStringLiteral("emailadressen-3.txt")}));
        // Splitting gives one part more than there are separators: 100 addresses are joined by 99
        // of them.
        for (int i = 0; i < files.size(); ++i)
            EXPECT_EQ(read(files.at(i)).split(QStringLiteral("; ")).size(), c.counts.at(i))
                << c.size << " " << i;
    }
    // Reads what the last case left behind, the single file written with size 0.
    EXPECT_TRUE(read(out(QStringLiteral("adressen/emailadressen.txt")))
                    .startsWith(QStringLiteral("eltern001@kita.example; eltern002@kita.example")));

    // A file that cannot be put in place is said, and not reported as written.
    QDir(folder).removeRecursively();
    // mkpath makes a folder of the very name the file should get, so the file can't be put there.
    QDir().mkpath(folder + QStringLiteral("/emailadressen.txt"));
    prompter.expectMessage(QStringLiteral("konnte nicht geschrieben werden!"));
    EXPECT_TRUE(
        doSerienEMail(QStringLiteral("adressen250"), false, true, QStringLiteral(";_"), folder, 0).isEmpty());
    EXPECT_TRUE(prompter.satisfied()) << prompter.unexpected().join(u'\n').toStdString();
    EXPECT_FALSE(prompter.messages().constLast().contains(QStringLiteral("ausgegeben!")));
    // The blocking folder is not counted by QDir::Files; an empty list means that no partly
    // written file stayed behind either.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
}

} // namespace
} // namespace kita::test
