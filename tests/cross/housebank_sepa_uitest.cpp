// The facility's house bank as the user keeps it in the client record form, read back
// by the SEPA file assistant: the bank's name the form shows is the one it stores, and a
// house bank the payment file would refuse is not stored.

#include "admin/forms/clientforms.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/smandat.h"
#include "sepa/szahlung.h"
#include "support/clientfixture.h"
#include "support/initestaccess.h"
#include "support/testprogram.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/usertables.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

const QString kIban = QStringLiteral("DE89370400440532013000");

class HouseBankSepa : public ClientFixture
{
protected:
    HouseBankSepa()
        : ClientFixture(ClientSetup()
                            .today(QDate(2025, 12, 10))
                            .client(QStringLiteral("K1"), 1)
                            .clientTables()
                            .systemTables()
                            .strictMessages())
    {
    }
    void SetUp() override
    {
        ClientFixture::SetUp();
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QStringLiteral("sysblz")),
                                           QStringLiteral("sys")));
        if (!formFactory().contains(QStringLiteral("sysdemHausbankExt")))
            registerClientForms(formFactory());
        if (!formFactory().contains(QStringLiteral("asssepafile")))
            registerSepaForms(formFactory());
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = dir.file(QString::fromLatin1(names[i]));
        out = dir.path() + QStringLiteral("/out");
        QDir().mkpath(out);
        app.lsepa = true;
        app.cuserpath = out;
        iniSet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfad"), out);
        ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("L"));
        // Before the bank directory is read: no account checks, no bank names.
        app.lblzktotest = false;
        unbindBankKit();
        ASSERT_TRUE(db().exec(
            QStringLiteral("INSERT INTO sys.sysman (mannr, id, name, einrichtng, namedta, sepaglid, "
                           "smandfrmt, dtamodus) VALUES (1, 'K1', 'Kita Sonnenschein', 'Kita Sonnenschein', "
                           "'Kita Sonnenschein', 'DE98ZZZ09999999999', 'DIDI-[MANDATNR]', 's')")));
        ASSERT_TRUE(
            db().exec(QStringLiteral("INSERT INTO sys.sysmgm (idnr, mannr, mangrpnr) VALUES (11, 1, 1)")));
    }
    void TearDown() override
    {
        delete window.data();
        unbindBankKit();
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        ClientFixture::TearDown();
    }

    // The bank directory is read: the installation knows the bank and checks accounts.
    void readBankDirectory()
    {
        ASSERT_TRUE(db().exec(QStringLiteral(
            "INSERT INTO sys.sysblz (blz, name, bez, plz, ort, bic, pz) VALUES "
            "('37040044', 'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', '13'),"
            "('12030000', 'DKB', 'DKB', '10117', 'Berlin', 'BYLADEM1001', '09')")));
        ASSERT_TRUE(bindBankKit());
        app.lblzktotest = true;
    }

    // Opens the client record form on its payment page.
    void openClient()
    {
        ManagedForm *m = formFactory().create(QStringLiteral("demsysman"), {Value(qint64(1))});
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        window->resize(760, 640);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        QWidget *page = control<QWidget>(window.data(), QStringLiteral("pgZahlungsverkehr"));
        ASSERT_NE(page, nullptr);
        auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentWidget(page);
        QApplication::processEvents();
    }
    // Opens the client's house banks: the new one or the first of the list.
    void houseBank(bool add, const std::function<void(QWidget *)> &onForm)
    {
        openClient();
        QWidget *banks = control<QWidget>(window.data(), QStringLiteral("lmHausbanken"));
        ASSERT_NE(banks, nullptr);
        if (!add) {
            auto *list = control<QTreeWidget>(banks, QStringLiteral("lstList"));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->topLevelItemCount(), 1);
            list->setCurrentItem(list->topLevelItem(0));
        }
        whenModal(onForm);
        clickButton(banks, add ? QStringLiteral("Hinzufügen") : QStringLiteral("Bearbeiten"));
        clickButton(window.data(), QStringLiteral("cmdOK"));
        QApplication::processEvents();
        delete window.data();
    }
    QString box(QWidget *d, const char *name) const
    {
        return control<QLineEdit>(d, QString::fromLatin1(name))->text();
    }
    QStringList stored()
    {
        return queryRows(db(), QStringLiteral("SELECT trim(name), trim(blz), trim(kontonr), trim(iban), "
                                              "trim(bic) FROM sys.sysmba"));
    }
    static void settle()
    {
        QApplication::processEvents();
        QTest::qWait(20);
    }

    // One direct debit due on the house bank, then the SEPA file assistant through its pages.
    void writeSepaFile()
    {
        const qint64 banknr = db().selectValue(QStringLiteral("SELECT banknr FROM sys.sysmba")).toInt();
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO adressen (adrnr, name, vorname, fname, iban, bic, "
                                             "mnr) VALUES (1, 'Anna Becker', '', 'Anna Becker', "
                                             "'DE38120300000000001001', 'BYLADEM1001', 1)")));
        bosmandat m;
        ASSERT_TRUE(m.new_());
        m.ds.set(QStringLiteral("adrnr"), qint64(1));
        m.ds.set(QStringLiteral("referenz"), QStringLiteral("DIDI-1"));
        m.ds.set(QStringLiteral("art"), QStringLiteral("E"));
        m.ds.set(QStringLiteral("iban"), QStringLiteral("DE38120300000000001001"));
        m.ds.set(QStringLiteral("bic"), QStringLiteral("BYLADEM1001"));
        m.ds.set(QStringLiteral("gueltig"), true);
        m.ds.set(QStringLiteral("gueltigab"), QDate(2025, 9, 1));
        ASSERT_TRUE(m.write());
        xsepalastschrift ls;
        ls.nbanknr = banknr;
        ls.setfaellig(QDate(2025, 12, 1));
        ls.cendtoendid = QStringLiteral("K[MMJJ]");
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE38120300000000001001"),
                                      QString(), QStringLiteral("Anna Becker"), Money::fromCents(12350),
                                      QStringLiteral("Beitrag Dezember 2025"), m.vkey.toInt()));

        ManagedForm *f = formFactory().create(QStringLiteral("asssepafile"), {});
        ASSERT_NE(f, nullptr);
        window = dynamic_cast<QWidget *>(f->object());
        window->resize(640, 460);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
        auto *banks = control<QComboBox>(window.data(), QStringLiteral("cboBank"));
        ASSERT_EQ(banks->count(), 1);
        typeInto(window.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
        auto *pages = control<QStackedWidget>(window.data(), QStringLiteral("pgfSteps"));
        clickButton(window.data(), QStringLiteral("cmdWeiter"));
        ASSERT_EQ(pages->currentIndex() + 1, 2);
        clickButton(window.data(), QStringLiteral("cmdWeiter"));
        ASSERT_EQ(pages->currentIndex() + 1, 3);
        clickButton(window.data(), QStringLiteral("cmdFertig"));
        ASSERT_EQ(pages->currentIndex() + 1, 4);
        EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("SEPA-L.XML"))));
        EXPECT_EQ(queryRows(db(), QStringLiteral("SELECT name, status FROM szahlung")),
                  QStringList{QStringLiteral("Anna Becker|1")});
        clickButton(window.data(), QStringLiteral("cmdFertig"));
        delete window.data();
    }

    TestProgram app;
    QPointer<QWidget> window;
    QString out;
};

// Walked as the user mends the refusal of the payment file: the house bank was stored
// before the bank directory was read and has no bank name; the directory is read, the
// house bank opened and closed with OK, and the name the form now shows is stored.
TEST_F(HouseBankSepa, TheBankNameTheFormShowsIsStoredAndTheSepaFileTakesIt)
{
    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO sys.sysmba (banknr, mannr, lfdnr, konto, name, blz, "
                                         "kontonr, iban, bic) VALUES (1, 1, 1, 'Girokonto', '', "
                                         "'370 400 44', '532 013 000', ?, 'COBADEFFXXX')"),
                          {Value(kIban)}));
    readBankDirectory();
    QString shown;
    houseBank(false, [&](QWidget *d) {
        shown = box(d, "txtName");
        clickButton(d, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(shown, QStringLiteral("Commerzbank Köln"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Commerzbank Köln|370 400 44|532 013 000|") + kIban +
                                    QStringLiteral("|COBADEFFXXX")});
    writeSepaFile();
}

// Entered before the bank directory is read: the name cannot come from the IBAN, so the
// form asks for it and keeps the house bank until it is typed; a new IBAN replaces the
// bank code and account of the old one.
TEST_F(HouseBankSepa, WithoutTheBankDirectoryTheNameIsAskedAndANewIbanReplacesBankCodeAndAccount)
{
    houseBank(true, [&](QWidget *d) {
        typeInto(d, QStringLiteral("txtKonto"), QStringLiteral("Girokonto"));
        typeInto(d, QStringLiteral("txtIBAN"), QStringLiteral("DE02 1203 0000 0000 2020 51"));
        typeInto(d, QStringLiteral("txtBIC"), QStringLiteral("BYLADEM1001"));
        EXPECT_EQ(box(d, "txtName"), QString());
        prompter.expectMessage(QStringLiteral("Bitte geben Sie die Bankbezeichnung an!"));
        clickButton(d, QStringLiteral("cmdOK"));
        settle();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(prompter.pending().isEmpty());
        typeInto(d, QStringLiteral("txtName"), QStringLiteral("DKB Berlin"));
        clickButton(d, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(stored(), QStringList{QStringLiteral("DKB Berlin|120 300 00|202 051|DE02120300000000202051|"
                                                   "BYLADEM1001")});
    // The account moves to another bank: its bank code and account are those of the new
    // IBAN, never the old ones; a foreign IBAN has none.
    const struct
    {
        const char *iban, *bic, *name, *row;
    } moves[] = {
        {"DE89 3704 0044 0532 0130 00", "COBADEFFXXX", "Commerzbank",
         "Commerzbank|370 400 44|532 013 000|DE89370400440532013000|COBADEFFXXX"},
        {"AT61 1904 3002 3457 3201", "BKAUATWWXXX", "Bank Austria",
         "Bank Austria|||AT611904300234573201|BKAUATWWXXX"},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.iban);
        houseBank(false, [&](QWidget *d) {
            typeInto(d, QStringLiteral("txtIBAN"), QString::fromLatin1(m.iban));
            typeInto(d, QStringLiteral("txtBIC"), QString::fromLatin1(m.bic));
            typeInto(d, QStringLiteral("txtName"), QString::fromLatin1(m.name));
            clickButton(d, QStringLiteral("cmdOK"));
        });
        EXPECT_EQ(stored(), QStringList{QString::fromLatin1(m.row)});
    }
    // Back to the German account once the directory is read: the old BIC is corrected,
    // the bank's name and its bank code and account come from the directory and the IBAN.
    readBankDirectory();
    houseBank(false, [&](QWidget *d) {
        prompter.expectQuestion(QStringLiteral("Die angegebene BIC 'BKAUATWWXXX' stimmt nicht mit der zu "
                                               "der vorhandenen IBAN ermitteten BIC 'COBADEFFXXX'"),
                                true);
        typeInto(d, QStringLiteral("txtIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        settle();
        clickButton(d, QStringLiteral("cmdOK"));
    });
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Commerzbank Köln|370 400 44|532 013 000|") + kIban +
                                    QStringLiteral("|COBADEFFXXX")});
    writeSepaFile();
}

} // namespace
