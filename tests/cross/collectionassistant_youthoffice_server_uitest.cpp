// The ENTIRE, WILKEN P/5 and Sage New Classic exports through the fee-collection assistant
// with the youth office's share on children 5 and 6 but no youth-office row to read, on the
// client's SQLite files and on the MariaDB server. Each voucher with a share looks the
// offices up again while the run steps through the month's vouchers; the offices' own
// bookings are left out (there is no office to book on), and every other booking line of
// the month is written, the same on both stores: the fee run's golden file without the
// lines booked on the office's debtor number 9001.
//
// A case is its instantiation's name, so that every exporter runs on a fresh month of its
// own.

#include "assistantstore.h"
#include "assistantwindow.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

struct OfficeCase
{
    const char *name;
    const char *key;                                            // the fee procedure option
    std::vector<std::pair<const char *, const char *>> options; // program options switched on
    const char *golden;                                         // the booking file with the office
    const char *written;                                        // its name in the export folder
    bool numbered;                                              // each line leads with its record number
    const char *booking; // how a booking's first line begins where it spans lines (or null)
};

const OfficeCase kCases[] = {
    {"Entire", "ENTIRE", {}, "entire_feerun.asc", "EBS_INPUT_12_4711.asc", true, nullptr},
    {"WilkenP5",
     "WILKENP5",
     {},
     "wilkenp5_feerun_buchungen.csv",
     "P5_Buchungen_12_4711_20250320140509.csv",
     true,
     nullptr},
    {"SageNewClassic",
     "SAGENCL",
     {{"lsepazv", "1"}},
     "sagencl_feerun_export.dif",
     "Export.dif",
     false,
     "\"RAD40\""},
};

class AssistantYouthOffice : public AssistantOnStore
{
protected:
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        const QString prefix =
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
        for (const OfficeCase &c : kCases)
            if (prefix.startsWith(QString::fromLatin1(c.name) + u'/'))
                m_case = &c;
        ASSERT_TRUE(m_case) << prefix.toStdString();
        ctx.setOption(QStringLiteral("beitragsexport"), true);
        setting("JABeitraegeAusgeben", Value(true));
        if (m_case->key != std::string_view("SAGENCL"))
            accountZero();
        Connection *c = tableConnection(QStringLiteral("jugamt"));
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->exec(QStringLiteral("DELETE FROM ") + tableRef(QStringLiteral("jugamt"))))
            << c->lastError().toStdString();
    }
    void TearDown() override
    {
        delete form;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        ctx.setOption(QStringLiteral("lsepazv"), Value());
        AssistantOnStore::TearDown();
    }

    // The lines of a booking file, each without its record number where it leads with one
    // (left-out lines move the numbers of those after them), the office's bookings (each
    // with the lines that carry it on) dropped when asked.
    QStringList lines(const QByteArray &text, bool withoutOffice) const
    {
        QStringList out;
        bool office = false;
        for (const QByteArray &line : text.split('\n')) {
            QString l = QString::fromLatin1(line);
            if (!m_case->booking || l.startsWith(QString::fromLatin1(m_case->booking)))
                office = withoutOffice && l.contains(QStringLiteral("9001"));
            if (office)
                continue;
            if (m_case->numbered && !out.isEmpty())
                l = l.section(u';', 1);
            out << l;
        }
        return out;
    }

    const OfficeCase *m_case = nullptr;
    assbeitragserhebung *form = nullptr;
};

TEST_P(AssistantYouthOffice, EveryBookingLineOfTheMonthIsWrittenWithoutTheOfficesOwn)
{
    for (const auto &[name, value] : m_case->options)
        ctx.setOption(QString::fromLatin1(name), Value(QString::fromUtf8(value)));
    ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(m_case->key));
    const qint64 runs = storedCount(QStringLiteral("blauf"));
    ASSERT_TRUE(openAssistant(form));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    for (int page = 1; page < 5; ++page)
        QTest::mouseClick(form->cmdWeiter, Qt::LeftButton);
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();

    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    EXPECT_TRUE(form->htmExport->toPlainText().contains(QStringLiteral(" Buchungen wurden exportiert.")))
        << form->htmExport->toPlainText().toStdString();
    const QStringList want = lines(golden(QString::fromLatin1(m_case->golden)), true);
    const QStringList got = lines(file(QString::fromLatin1(m_case->written)), false);
    // The first line that differs, rather than both files whole.
    qsizetype i = 0;
    while (i < got.size() && i < want.size() && got.at(i) == want.at(i))
        ++i;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(i, want.size()) << "line " << i + 1 << ": " << got.value(i).toStdString() << "\nwanted "
                              << want.value(i).toStdString();
    EXPECT_EQ(storedCount(QStringLiteral("blauf")) - runs, 1);
    EXPECT_EQ(store().transactionDepth(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(exportLockHeld());
}

// One instantiation for each exporter of the table above, on both stores.
#define KITA_YOUTH_OFFICE_CASE(name)                                                                         \
    INSTANTIATE_TEST_SUITE_P(name, AssistantYouthOffice,                                                     \
                             ::testing::Values(Backend::Sqlite, Backend::MariaDb), backendName)
KITA_YOUTH_OFFICE_CASE(Entire);
KITA_YOUTH_OFFICE_CASE(WilkenP5);
KITA_YOUTH_OFFICE_CASE(SageNewClassic);
#undef KITA_YOUTH_OFFICE_CASE

} // namespace
} // namespace kita::test
