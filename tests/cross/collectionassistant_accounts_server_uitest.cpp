// The fee types' accounts in the exporters whose files carry them in a field of digits, as
// a user collects the month through the fee-collection assistant's export, on the client's
// SQLite files and on the MariaDB server: an account of letters ("KST-GB", "KST9"), of ten
// digits or of four is refused at the determined fees, naming the fee type, the field and
// its width, or written whole; never written as 0 or cut.

#include "assistantstore.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <gtest/gtest.h>
#include <string_view>

namespace kita::test {
namespace {

using Pairs = std::vector<std::pair<const char *, const char *>>;

// Whether a file of the exporter holds the account whole in its field.
using Written = std::function<bool(const QByteArray &file, const QString &account)>;

// The field at a fixed place (from 1) of the records that begin with prefix.
Written fixedField(const char *prefix, int from, int width, QChar fill = u'0')
{
    return [=](const QByteArray &file, const QString &account) {
        const QString field = account.rightJustified(width, fill);
        for (const QByteArray &record : file.split('\n'))
            if (record.startsWith(prefix) && QString::fromLatin1(record.mid(from - 1, width)) == field)
                return true;
        return false;
    };
}
// A field of a delimited file.
Written delimited()
{
    return [](const QByteArray &file, const QString &account) {
        return file.contains(';' + account.toLatin1() + ';');
    };
}

struct AccountField
{
    const char *key; // the fee procedure option
    Pairs settings, options, client;
    bool cash;         // the payers known by debtor and object number
    const char *file;  // the file that books the fee types
    Written written;   // the account whole in that file
    QStringList taken; // of "KST-GB", "KST9", "1234567890", "4000": those the field takes
    // The refusal of an account, %1 the account.
    const char *refusal;
};

const std::vector<AccountField> &accountFields()
{
    static const std::vector<AccountField> cases{
        {"ADDISON",
         {{"JABeitraegeAusgeben", "1"}, {"ExportUndDTA", "1"}},
         {},
         {},
         false,
         "diva-K05.csv",
         delimited(),
         {QStringLiteral("1234567890"), QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Erlöskonto': es nimmt nur "
         "Ziffern, höchstens 18."},
        {"ENTIRE",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         false,
         "EBS_INPUT_12_4711.asc",
         delimited(),
         {QStringLiteral("1234567890"), QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'EII_CHAR10': es nimmt nur "
         "Ziffern, höchstens 18."},
        {"WILKENP5",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {},
         false,
         "P5_Buchungen_12_4711_20250320140509.csv",
         delimited(),
         {QStringLiteral("1234567890"), QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'EII_CHAR10': es nimmt nur "
         "Ziffern, höchstens 18."},
        {"VIAS",
         {{"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;001;0815;20;1360"}},
         false,
         "DWFSIB_12_4711.ASC",
         fixedField("21", 11, 7),
         {QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Erlöskonto': es nimmt nur "
         "Ziffern, höchstens 7."},
        {"HHHKR",
         {{"JABeitraegeAusgeben", "1"}},
         {{"lsepazv", "1"}},
         {},
         false,
         "DIDI_K05_032025.OWI",
         fixedField("2025", 264, 3),
         {},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Buchungskonto': es nimmt "
         "nur Ziffern, höchstens 3."},
        {"CITYNT",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {{"extmanpar", "07;07"}},
         true,
         "UEBSOL07",
         fixedField("12", 85, 3),
         {},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' passt nicht in das Feld 'Kostenstelle': es nimmt "
         "nur Ziffern, höchstens 3."},
        {"VARIAL",
         {{"JABeitraegeAusgeben", "1"}, {"JAKostenstelle", "300"}},
         {},
         {},
         true,
         "XXSEQINP.TXT",
         [](const QByteArray &file, const QString &account) {
             return file.contains(account.rightJustified(8, u'0').toLatin1());
         },
         {QStringLiteral("4000")},
         "Das Konto '%1' der Beitragsart 'Grundbeitrag' ist keine Kontonummer mit höchstens 8 Ziffern."},
        {"DATEV",
         {{"SeperateExternBuchungen", "1"}, {"ExportDateiMandate", "1"}, {"JABeitraegeAusgeben", "1"}},
         {},
         {{"extmanpar", "4711;8300;1001;1360/LS9;3;"}},
         false,
         "EXTF_Buchungen_20250320140509.csv",
         delimited(),
         {QStringLiteral("4000")},
         nullptr},
    };
    return cases;
}

QString refusalOf(const AccountField &c, const QString &account)
{
    if (c.refusal)
        return QString::fromUtf8(c.refusal).arg(account);
    // DATEV tells a number too long apart from one of letters.
    return QStringLiteral("Das Konto '%1' der Beitragsart 'Grundbeitrag' ").arg(account) +
           (account == u"1234567890" ? QStringLiteral("hat mehr als 9 Ziffern.")
                                     : QStringLiteral("ist keine Kontonummer."));
}

class AssistantAccounts : public AssistantOnStore
{
protected:
    void SetUp() override
    {
        AssistantOnStore::SetUp();
        if (stopped())
            return;
        ctx.setOption(QStringLiteral("beitragsexport"), true);
    }
    void TearDown() override
    {
        delete form;
        ctx.setOption(QStringLiteral("beitragsverfahren"), Value());
        AssistantOnStore::TearDown();
    }
    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }

    // The accounts of the base fee and the meals; the outing and the refunds on 840, which
    // every field takes.
    void accounts(const QString &base, const QString &meals)
    {
        update("beitrart", QStringLiteral("SET kostenst = '840'"));
        if (base.isEmpty())
            update("beitrart", QStringLiteral("SET kostenst = '' WHERE bartnr = ?"),
                   {Value(BillingFixture::kBase)});
        else
            update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
                   {Value(base), Value(BillingFixture::kBase)});
        update("beitrart", QStringLiteral("SET kostenst = ? WHERE bartnr = ?"),
               {Value(meals), Value(BillingFixture::kMeals)});
    }
    // The assistant opened on the month with "Export in Finanzverfahren", the due date typed,
    // and the fees determined: on the page of the determined fees.
    void determine()
    {
        delete form;
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ASSERT_EQ(form->cboAbrArt->currentText(), QStringLiteral("Export in Finanzverfahren"));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        next();
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    }

    void check(const char *key);

    assbeitragserhebung *form = nullptr;
};

void AssistantAccounts::check(const char *key)
{
    const AccountField *found = nullptr;
    for (const AccountField &c : accountFields())
        if (std::string_view(c.key) == key)
            found = &c;
    ASSERT_TRUE(found);
    const AccountField &c = *found;
    for (const auto &[k, value] : c.settings)
        setting(k, Value(QString::fromUtf8(value)));
    for (const auto &[name, value] : c.options)
        ctx.setOption(QString::fromLatin1(name), Value(QString::fromUtf8(value)));
    for (const auto &[column, value] : c.client)
        clientField(column, Value(QString::fromUtf8(value)));
    if (c.cash) {
        update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
        update("bbeleg",
               QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
    }
    ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(c.key));

    // Each account the field does not take stops the export on the page of the determined
    // fees, told in the message and the protocol, before any number is drawn.
    for (const char *a : {"KST-GB", "KST9", "1234567890", "4000"}) {
        const QString account = QString::fromLatin1(a);
        if (c.taken.contains(account))
            continue;
        SCOPED_TRACE(a);
        accounts(account, QStringLiteral("840"));
        const QString refusal = refusalOf(c, account);
        prompter.expectMessage(QStringLiteral("Der Export der Beitragsdaten ist nicht möglich"));
        determine();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(prompter.pending().isEmpty());
        const QString told = prompter.prompts().last().text;
        EXPECT_TRUE(told.contains(QStringLiteral("Die Angaben zu den Konten der Beitragsarten sind "
                                                 "unvollständig!\n") +
                                  refusal))
            << told.toStdString();
        const QString protocol = form->htmProtokoll->toPlainText();
        EXPECT_TRUE(protocol.contains(refusal)) << protocol.toStdString();
        EXPECT_FALSE(protocol.contains(QStringLiteral("sind korrekt"))) << protocol.toStdString();
        EXPECT_FALSE(form->cmdWeiter->isEnabled());
        EXPECT_EQ(writtenFiles(), QStringList());
        form->close();
    }

    // The accounts it takes are written whole: the base fee's and the meals' in one run.
    const QString base = c.taken.value(0, QStringLiteral("840")),
                  meals = c.taken.value(1, QStringLiteral("840"));
    accounts(base, meals);
    determine();
    if (HasFatalFailure())
        return;
    for (int page = 2; page < 5 && form->page() != 9; ++page)
        next();
    ASSERT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
    const QByteArray written = file(QString::fromLatin1(c.file));
    ASSERT_FALSE(written.isEmpty()) << writtenFiles().join(u' ').toStdString();
    for (const QString &account : {base, meals})
        EXPECT_TRUE(c.written(written, account)) << account.toStdString() << "\n"
                                                 << written.left(2000).toStdString();
}

TEST_P(AssistantAccounts, Addison)
{
    if (!stopped())
        check("ADDISON");
}
TEST_P(AssistantAccounts, Entire)
{
    if (!stopped())
        check("ENTIRE");
}
TEST_P(AssistantAccounts, WilkenP5)
{
    if (!stopped())
        check("WILKENP5");
}
TEST_P(AssistantAccounts, Vias)
{
    if (!stopped())
        check("VIAS");
}
TEST_P(AssistantAccounts, HhHkr)
{
    if (!stopped())
        check("HHHKR");
}
TEST_P(AssistantAccounts, City)
{
    if (!stopped())
        check("CITYNT");
}
TEST_P(AssistantAccounts, Varial)
{
    if (!stopped())
        check("VARIAL");
}
TEST_P(AssistantAccounts, Datev)
{
    if (!stopped())
        check("DATEV");
}

// A new client's first DATEV export without the base fee's cost centre: the message names
// the fee type and the box it is entered in, and the protocol it refers to stands open on
// the page of the determined fees.
TEST_P(AssistantAccounts, DatevNamesTheFeeTypeWithoutCostCentreAndItsBox)
{
    if (stopped())
        return;
    for (const AccountField &c : accountFields())
        if (std::string_view(c.key) == "DATEV") {
            for (const auto &[k, value] : c.settings)
                setting(k, Value(QString::fromUtf8(value)));
            for (const auto &[column, value] : c.client)
                clientField(column, Value(QString::fromUtf8(value)));
        }
    ctx.setOption(QStringLiteral("beitragsverfahren"), QStringLiteral("DATEV"));
    accounts(QString(), QStringLiteral("840"));
    prompter.expectMessage(QStringLiteral("Der Export der Beitragsdaten ist nicht möglich"));
    determine();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(prompter.pending().isEmpty());
    const QString told = prompter.prompts().last().text;
    EXPECT_TRUE(
        told.contains(QStringLiteral("Die Angaben zu den Kostenstellen sind unvollständig!\nBeitragsart "
                                     "'Grundbeitrag': Das Feld 'Konto/Kostenstelle' ist leer.\n")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("Essensgeld"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("Die Einzelheiten stehen im Protokoll auf dieser Seite.")))
        << told.toStdString();
    // The protocol the message refers to is the one shown.
    EXPECT_TRUE(form->htmProtokoll->isVisible());
    EXPECT_TRUE(form->htmProtokoll->toPlainText().contains(
        QStringLiteral("Kostenstelle für Beitragsart Grundbeitrag fehlt")))
        << form->htmProtokoll->toPlainText().toStdString();
    EXPECT_FALSE(form->cmdWeiter->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Stores, AssistantAccounts, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
