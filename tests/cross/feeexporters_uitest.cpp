// Every exporter of the fee procedure options as a user runs it: chosen in the options,
// the month of the exporters' fee run collected through the fee-collection assistant with
// "Export in Finanzverfahren", its files equal to the golden files written by hand from
// the format, and nothing but them left in the export folder.

#include "billingvariantanswer.h"
#include "data/catalogue.h"
#include "data/odbc.h"
#include "exports/tests/feerunfixture.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "users/usertables.h"

#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

struct ExporterCase
{
    const char *key;                                             // the fee procedure option
    std::vector<std::pair<const char *, const char *>> settings; // fee export section entries
    std::vector<std::pair<const char *, const char *>> client;   // client record columns
    std::vector<std::pair<const char *, const char *>> files;    // golden file, written name
};

class ExporterFromTheAssistant : public FeeRunFixture
{
protected:
    void SetUp() override
    {
        FeeRunFixture::SetUp();
        if (stopped())
            return;
        ASSERT_TRUE(createUserTables(db()));
        // The month's lock of the billing.
        if (!tablePresent(QStringLiteral("block"))) {
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("block")),
                                               session.schemaOf(QStringLiteral("block"))));
        }
        setBoUser(7);
        ASSERT_TRUE(logs.isValid());
        ctx.setFolder(u'l', logs.path());
        answerBillingVariant();
        ctx.setOption(QStringLiteral("abrarten"), true);
        ctx.setOption(QStringLiteral("beitragsexport"), true);
    }
    void TearDown() override
    {
        delete form;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        FeeRunFixture::TearDown();
    }
    assbeitragserhebung *form = nullptr;
    QTemporaryDir logs; // the assistant's protocols, apart from the export folder

    // The case's settings, the exporter chosen in the options, the month collected through
    // the assistant's export step, and the files it left.
    void run(const ExporterCase &c)
    {
        for (const auto &[key, value] : c.settings)
            setting(key, Value(QString::fromUtf8(value)));
        for (const auto &[column, value] : c.client)
            clientField(column, Value(QString::fromUtf8(value)));
        ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(c.key));
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        ASSERT_EQ(form->cboAbrArt->currentText(), QStringLiteral("Export in Finanzverfahren"));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 1; page < 5; ++page)
            QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
        ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString()
                                   << form->htmProtokoll->toPlainText().toStdString();
        EXPECT_TRUE(form->htmExport->toPlainText().contains(QStringLiteral(" Buchungen wurden exportiert.")))
            << form->htmExport->toPlainText().toStdString();
        QStringList expected;
        for (const auto &[golden, written] : c.files) {
            expectGolden(QString::fromLatin1(golden), QString::fromLatin1(written));
            expected << QString::fromLatin1(written);
        }
        expected.sort();
        EXPECT_EQ(writtenFiles(), expected);
    }
};

// One test per exporter, each a row of the table: key, settings, client fields, files.
#define KITA_EXPORTER_CASE(name, ...)                                                                        \
    TEST_P(ExporterFromTheAssistant, name)                                                                   \
    {                                                                                                        \
        run(ExporterCase __VA_ARGS__);                                                                       \
    }

KITA_EXPORTER_CASE(Standard, {"Standard", {}, {}, {}})

#undef KITA_EXPORTER_CASE

INSTANTIATE_TEST_SUITE_P(Store, ExporterFromTheAssistant, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace kita::test
