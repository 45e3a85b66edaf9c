#pragma once

// The fee-collection assistant's export of the month to an exporter chosen with its
// settings, options and client fields: the page of the determined fees with its refusals,
// and the run to the export's end with the file it wrote.

#include "assistantstore.h"
#include "assistantwindow.h"
#include "fees/forms/collectionassistant.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"

#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <gtest/gtest.h>

namespace kita::test {

using Pairs = std::vector<std::pair<const char *, const char *>>;

// Whether a file of the exporter holds the account whole in its field.
using Written = std::function<bool(const QByteArray &file, const QString &account)>;

// The field at a fixed place (from 1) of the records that begin with prefix.
inline Written fixedField(const char *prefix, int from, int width, QChar fill = u'0')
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
inline Written delimited()
{
    return [](const QByteArray &file, const QString &account) {
        return file.contains(';' + account.toLatin1() + ';');
    };
}

class AssistantExport : public AssistantOnStore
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
        ASSERT_TRUE(openAssistant(form));
        ASSERT_EQ(form->cboAbrArt->currentText(), QStringLiteral("Export in Finanzverfahren"));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        next();
        ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    }

    // The exporter chosen with its settings, options and client fields, "%1" in a value
    // standing for account.
    void choose(const char *key, const Pairs &settings, const Pairs &options, const Pairs &client, bool cash,
                const QString &account = QString())
    {
        const auto value = [&account](const char *v) {
            return Value(QString::fromUtf8(v).replace(QStringLiteral("%1"), account));
        };
        for (const auto &[k, v] : settings)
            setting(k, value(v));
        for (const auto &[name, v] : options)
            ctx.setOption(QString::fromLatin1(name), value(v));
        for (const auto &[column, v] : client)
            clientField(column, value(v));
        if (cash) {
            update("bbeleg", QStringLiteral("SET bzobjnr = kindnr"));
            update("bbeleg",
                   QStringLiteral("SET abzfadnr = 7099, abzobjnr = 1 WHERE kindnr = 12 AND abznr = 99"));
        }
        ctx.setOption(QStringLiteral("beitragsverfahren"), QString::fromLatin1(key));
    }
    // The export stops on the page of the determined fees with refusal, told in the message
    // under heading and in the protocol, which does not call the data correct, and nothing
    // is written.
    void expectRefused(const QString &heading, const QString &refusal)
    {
        prompter.expectMessage(QStringLiteral("Der Export der Beitragsdaten ist nicht möglich"));
        determine();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(prompter.pending().isEmpty());
        const QString told = prompter.prompts().last().text;
        EXPECT_TRUE(told.contains(heading + u'\n' + refusal)) << told.toStdString();
        const QString protocol = form->htmProtokoll->toPlainText();
        EXPECT_TRUE(protocol.contains(heading)) << protocol.toStdString();
        EXPECT_TRUE(protocol.contains(refusal)) << protocol.toStdString();
        EXPECT_FALSE(protocol.contains(QStringLiteral("sind korrekt"))) << protocol.toStdString();
        EXPECT_FALSE(form->cmdWeiter->isEnabled());
        EXPECT_EQ(writtenFiles(), QStringList());
        form->close();
    }
    // The export run to its end; the file it wrote.
    QByteArray exportTo(const char *name)
    {
        determine();
        if (HasFatalFailure())
            return {};
        for (int page = 2; page < 5 && form->page() != 9; ++page)
            next();
        EXPECT_EQ(form->page(), 9) << prompter.messages().join(u';').toStdString();
        if (form->page() != 9)
            return {};
        const QByteArray written = file(QString::fromLatin1(name));
        EXPECT_FALSE(written.isEmpty()) << writtenFiles().join(u' ').toStdString();
        return written;
    }

    // The youth office's children paid by it until the end of August.
    void youthOfficePeriod()
    {
        update("bbeleg", QStringLiteral("SET jazahltbis = ? WHERE kindnr IN (5, 6)"),
               {Value(QDate(2025, 8, 31))});
    }
    assbeitragserhebung *form = nullptr;
};

} // namespace kita::test
