// What the SEPA file assistant's pages say when it writes no file: with nothing left due
// (another workstation wrote the rows meanwhile) and with the due payments unreadable.
// The last page's "Dateiausgabe abgeschlossen" stands only over a file written, a read
// that failed is told once as what it is, never as "nothing due".

#include "sepa/forms/sepaforms.h"
#include "sepa/szahlung.h"
#include "support/initestaccess.h"
#include "support/sepafixture.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kNoneDue = QStringLiteral("Keine fälligen Zahlungen gefunden!");
const QString kUnread = QStringLiteral("Die fälligen Zahlungen konnten nicht gelesen werden.");

// Words of the store's own text, which the user never reads.
const QStringList kStoreWords = {QStringLiteral("no such"), QStringLiteral("_weg"), QStringLiteral("SQL"),
                                 QStringLiteral("prepare")};

class SepaAssistantPages : public SepaFixture
{
protected:
    void SetUp() override
    {
        SepaFixture::SetUp();
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        app.lsepa = true;
        app.cuserpath = out;
        iniSet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfad"), out);
        ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("L"));
        if (!formFactory().contains(QStringLiteral("asssepafile")))
            registerSepaForms(formFactory());
        prompter.allowMessages();
        const qint64 a = payer(QStringLiteral("Ayşe Yıldız"), QStringLiteral("DE38120300000000001001"),
                               QStringLiteral("BYLADEM1001"));
        const qint64 b = payer(QStringLiteral("Łukasz Kővári"), QStringLiteral("DE11120300000000001002"),
                               QStringLiteral("BYLADEM1001"));
        const qint64 ma = mandate(a, QStringLiteral("DIDI-00001-1"), QStringLiteral("E"),
                                  QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
        const qint64 mb = mandate(b, QStringLiteral("DIDI-00002-2"), QStringLiteral("W"),
                                  QStringLiteral("DE11120300000000001002"), QStringLiteral("BYLADEM1001"),
                                  QDate(2025, 11, 12));
        xsepalastschrift ls;
        ls.nbanknr = 1;
        ls.setfaellig(QDate(2025, 12, 1));
        ls.cendtoendid = QStringLiteral("K[MMJJ]");
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE38120300000000001001"),
                                      QString(), QStringLiteral("Ayşe Yıldız"), Money::fromCents(12350),
                                      QStringLiteral("Beitrag Dezember 2025"), ma));
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE11120300000000001002"),
                                      QString(), QStringLiteral("Łukasz Kővári"), Money::fromCents(9800),
                                      QStringLiteral("Beitrag Dezember 2025"), mb));
    }
    void TearDown() override
    {
        delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        SepaFixture::TearDown();
    }

    void open()
    {
        ManagedForm *m =
            formFactory().create(QStringLiteral("asssepafile"), {Value(QStringLiteral("1##L#"))});
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        ASSERT_NE(window, nullptr);
        window->resize(640, 460);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    QLabel *label(const char *name) const
    {
        return control<QLabel>(window.data(), QString::fromLatin1(name));
    }
    int page() const
    {
        return control<QStackedWidget>(window.data(), QStringLiteral("pgfSteps"))->currentIndex() + 1;
    }
    // Whether the page shows "... abgeschlossen" anywhere.
    bool headingShown() const
    {
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (l->isVisible() && l->text().contains(QStringLiteral("abgeschlossen")))
                return true;
        }
        return false;
    }
    // The messages shown since `from`.
    QStringList shownSince(qsizetype from) const { return prompter.messages().mid(from); }
    // Pages 1 to 3 with the two due debits listed.
    void toOutputPage()
    {
        open();
        clickButton(window.data(), QStringLiteral("cmdWeiter"));
        ASSERT_EQ(page(), 2);
        clickButton(window.data(), QStringLiteral("cmdWeiter"));
        ASSERT_EQ(page(), 3);
    }
    // The last page names no file written and carries no "abgeschlossen".
    void expectNoFilePage()
    {
        ASSERT_EQ(page(), 4);
        EXPECT_FALSE(headingShown());
        EXPECT_EQ(label("lblDatei")->text(), QStringLiteral("Es wurden keine Lastschriften ausgegeben"));
        EXPECT_TRUE(label("lblStatus")->text().isEmpty());
        EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
    }

    TestProgram app;
    QPointer<QWidget> window;
};

// A file written: the heading stands over it and the page names it.
TEST_F(SepaAssistantPages, AFileWrittenIsHeadedAbgeschlossenAndNamed)
{
    toOutputPage();
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    ASSERT_EQ(page(), 4);
    EXPECT_TRUE(headingShown());
    EXPECT_EQ(label("lblDatei")->text(),
              QStringLiteral("Die SEPA-XML-Datei SEPA-L.XML wurde im Verzeichnis ") +
                  QDir::toNativeSeparators(out) + QStringLiteral(" abgelegt."));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("SEPA-L.XML"))));
}

// The rows another workstation wrote meanwhile: nothing due is said once, and the last page
// says that nothing was written, without "abgeschlossen".
TEST_F(SepaAssistantPages, WithNothingLeftDueTheLastPageSaysNoFileWasWritten)
{
    toOutputPage();
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1")));
    const qsizetype from = prompter.messages().size();
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_EQ(shownSince(from), QStringList{kNoneDue});
    expectNoFilePage();
}

// The due payments unreadable when the list is read (page 1) or looked at again before the
// file (page 4): the failure is told once, in German, without the store's text; never "none
// due", never "abgeschlossen"; the debits stay open.
TEST_F(SepaAssistantPages, AFailedReadOfTheDuePaymentsIsToldOnceAndNeverAsNoneDue)
{
    for (const bool onLastPage : {false, true}) {
        SCOPED_TRACE(onLastPage ? "before the file" : "the list");
        if (onLastPage)
            toOutputPage();
        else
            open();
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE szahlung RENAME TO szahlung_weg")));
        const qsizetype from = prompter.messages().size();
        clickButton(window.data(), onLastPage ? QStringLiteral("cmdFertig") : QStringLiteral("cmdWeiter"));
        const QStringList told = shownSince(from);
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told.first().startsWith(kUnread)) << told.first().toStdString();
        for (const QString &word : kStoreWords)
            EXPECT_FALSE(told.first().contains(word, Qt::CaseInsensitive)) << told.first().toStdString();
        if (onLastPage) {
            expectNoFilePage();
        } else {
            EXPECT_EQ(page(), 1);
        }
        ASSERT_TRUE(db().exec(QStringLiteral("ALTER TABLE szahlung_weg RENAME TO szahlung")));
        EXPECT_EQ(rows(QStringLiteral("SELECT status FROM szahlung ORDER BY sznr")), "0\n0");
        delete window.data();
    }
}

} // namespace
} // namespace kita::test
