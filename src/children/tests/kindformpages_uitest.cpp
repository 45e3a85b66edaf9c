// The child record takes the pages of the modules above it from the registry by name: the
// fee overview section shows the registered page and hands it the year and mode of the
// record's year selector and the child, again at each change of the year mode; a page
// without a maker says that it is not available.

#include "children/forms/kindform.h"
#include "children/hooks.h"
#include "data/clientschema.h"
#include "support/clientfixture.h"
#include "support/widgets.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"

#include <QLabel>
#include <QPointer>
#include <QStackedWidget>

namespace kita::test {
namespace {

class KindFormPages : public ClientFixture
{
protected:
    KindFormPages()
        : ClientFixture(
              ClientSetup().today(QDate(2025, 3, 15)).client(QStringLiteral("T1"), 5).clientTables())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(registerClientSchema());
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO main.kind (kindnr, kindid, name, vorname, fname, "
                                             "gebdatum, geschlecht, status, aufndat) "
                                             "VALUES (1, 101, 'Sonnenschein', 'Lea', 'SONNENSCHEIN LEA', "
                                             "'2022-06-01', 'w', '+', '2024-09-01')")))
            << db().lastError().toStdString();
        childrenHooks().recordPages.insert(QStringLiteral("emkindbeitragsstatus"), [this] {
            auto *l = new QLabel(QStringLiteral("Beitragsübersicht"));
            l->setObjectName(QStringLiteral("emkindbeitragsstatus"));
            return KindRecordPage{l, [this](int year, const QString &mode, qint64 kindnr) {
                                      shown << QStringLiteral("%1 %2 %3").arg(year).arg(mode).arg(kindnr);
                                  }};
        });
        registerKindForms(factory);
    }
    void TearDown() override
    {
        if (window)
            delete window.data();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
    }

    FormFactory factory;
    FormsRegistry registry{&factory};
    QPointer<QWidget> window;
    QStringList shown;
};

TEST_F(KindFormPages, TheFeeOverviewSectionShowsTheRegisteredPageWithTheYearOfTheRecord)
{
    registry.doform(QStringLiteral("frmkind"), {Value(qint64(1)), Value(QStringLiteral("G"))});
    ASSERT_EQ(registry.count(), 1);
    window = qobject_cast<QWidget *>(registry.getformreference(1)->object());
    ASSERT_NE(window, nullptr);
    auto *form = window->findChild<frmkind *>();
    ASSERT_NE(form, nullptr);
    window->show();
    EXPECT_EQ(form->pfr1->currentWidget()->objectName(), QStringLiteral("emkindbeitragsstatus"));
    EXPECT_EQ(form->lblSection->text(), QStringLiteral("Beitragsübersicht"));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("2025 K 1"));
    // The record's switch to the Didi year shows the page again in that mode.
    clickButton(window, QStringLiteral("cmdAuswahlJahr"));
    EXPECT_TRUE(shown.last().endsWith(QStringLiteral(" B 1"))) << shown.last().toStdString();
    // The fee agreement page has no maker yet.
    auto *agreement = form->findChild<QLabel *>(QStringLiteral("emKindBetr"));
    ASSERT_NE(agreement, nullptr);
    EXPECT_EQ(agreement->text(), notAvailableText());
}

} // namespace
} // namespace kita::test
