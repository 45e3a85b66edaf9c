// The SEPA file assistant, the mandate form and the SEPA lists, driven like a user.

#include "app/xapplication.h"
#include "sepa/forms/sepaforms.h"
#include "sepa/sepainstall.h"
#include "support/painschema.h"
#include "support/sepafixture.h"
#include "support/widgets.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kita;
using namespace kita::test;

namespace {

class SepaForms : public SepaFixture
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
        previous = goApp;
        goApp = &app;
        ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("A"));
        static bool registered = false;
        if (!registered) {
            registerSepaForms(formFactory());
            registered = true;
        }
    }
    void TearDown() override
    {
        delete window.data();
        goApp = previous;
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        SepaFixture::TearDown();
    }

    void open(const char *name, const QList<Value> &params = {})
    {
        ManagedForm *m = formFactory().create(QString::fromLatin1(name), params);
        ASSERT_NE(m, nullptr) << name;
        window = dynamic_cast<QWidget *>(m->object());
        form = window->findChild<xform *>();
        if (!form)
            form = qobject_cast<xform *>(window.data());
        ASSERT_NE(form, nullptr);
        window->resize(640, 460);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    template <class W = QWidget> W *ctl(const char *name) const
    {
        return control<W>(window.data(), QString::fromLatin1(name));
    }
    QString text(const char *label) const { return ctl<QLabel>(label)->text(); }
    int page() const { return ctl<QStackedWidget>("pgfSteps")->currentIndex() + 1; }

    // Two payers with mandates and their due rows.
    void payments()
    {
        const qint64 a = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                               QStringLiteral("BYLADEM1001"));
        const qint64 b = payer(QStringLiteral("Bernd Acker"), QStringLiteral("DE11120300000000001002"),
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
                                      QString(), QStringLiteral("Anna Becker"), Money::fromCents(12350),
                                      QStringLiteral("Beitrag Dezember 2025"), ma));
        ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE11120300000000001002"),
                                      QString(), QStringLiteral("Bernd Acker"), Money::fromCents(9800),
                                      QStringLiteral("Beitrag Dezember 2025"), mb));
    }

    xapplication app;
    xapplication *previous = nullptr;
    QPointer<QWidget> window;
    xform *form = nullptr;
};

TEST_F(SepaForms, TheAssistantWritesTheDueDirectDebitsOfTheChosenBank)
{
    payments();
    open("asssepafile");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("SEPA-XML-Datei erstellen"));
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(text("lblTitel"), QStringLiteral("Zahlungen Auswählen"));
    EXPECT_EQ(ctl<QComboBox>("cboBank")->count(), 1);
    EXPECT_FALSE(ctl<QPushButton>("cmdZurueck")->isEnabled());
    EXPECT_FALSE(ctl<QPushButton>("cmdFertig")->isEnabled());
    typeInto(window.data(), QStringLiteral("txtFaellig"), QStringLiteral("10.12.2025"));
    renderPng(window, QStringLiteral("sepa_assistant_1"));

    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 2);
    auto *list = ctl<QTreeWidget>("lstFaellig");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Anna Becker"));
    EXPECT_EQ(list->topLevelItem(0)->text(3), QStringLiteral("123,50"));
    EXPECT_EQ(text("lblAnzahl"), QStringLiteral("2"));
    EXPECT_EQ(text("lblGesamt"), QStringLiteral("221,50 €"));
    renderPng(window, QStringLiteral("sepa_assistant_2"));

    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 3);
    EXPECT_TRUE(ctl<QPushButton>("cmdFertig")->isEnabled());
    EXPECT_EQ(ctl<xdatetextbox>("txtAusfuehrung")->value().toDate(), QDate(2025, 12, 12));
    EXPECT_EQ(ctl<xtextbox>("txtPfad")->text(), out);
    renderPng(window, QStringLiteral("sepa_assistant_3"));

    clickButton(window.data(), QStringLiteral("cmdFertig"));
    ASSERT_EQ(page(), 4);
    EXPECT_EQ(ctl<QPushButton>("cmdFertig")->text(), QStringLiteral("&Beenden"));
    EXPECT_FALSE(ctl<QPushButton>("cmdWeiter")->isEnabled());
    EXPECT_EQ(text("lblStatus"),
              QStringLiteral("2 Lastschriften mit einem Gesamtbetrag von\n221,50 € wurden ausgegeben."));
    EXPECT_EQ(text("lblDatei"), QStringLiteral("Die SEPA-XML-Datei SEPA-L.XML wurde im Verzeichnis ") +
                                    QDir::toNativeSeparators(out) + QStringLiteral(" abgelegt."));
    EXPECT_EQ(text("lblInfo"), QStringLiteral("Bitte leiten Sie die SEPA-XML-Datei an Ihre Bank weiter."));
    EXPECT_TRUE(ctl<QWidget>("cntBestaetigt")->isHidden());
    renderPng(window, QStringLiteral("sepa_assistant_4"));
    EXPECT_EQ(
        validatePain(QDir(out).filePath(QStringLiteral("SEPA-L.XML")), QStringLiteral("pain.008.001.08")),
        QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT name, status, sepanr, lsart FROM szahlung ORDER BY sznr")),
              "Anna Becker|1|1|E\nBernd Acker|1|1|W");
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_TRUE(window.isNull() || window->isHidden());
}

TEST_F(SepaForms, InCentralModeTheContainersAreSentAfterTheConfirmation)
{
    ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("LZ"));
    app.ctmppath = dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(app.ctmppath);
    app.sysini.set(QStringLiteral("SEPA"), QStringLiteral("PAINVersion"), QStringLiteral("3.7"));
    app.Ini.set(QStringLiteral("Allgemein"), QStringLiteral("DTAPfadZentral"), out);
    payments();
    open("asssepafile", {Value(QStringLiteral("1##L#10.12.2025"))});
    EXPECT_TRUE(ctl<QWidget>("cboZahlart")->isHidden());
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 3);
    EXPECT_EQ(
        text("lblAusgabe"),
        QStringLiteral("SEPA-XML-Datei wird über das Rechenzentrum der Diözese an Ihre Bank weitergeleitet"));
    EXPECT_TRUE(ctl<QWidget>("txtPfad")->isHidden());
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    ASSERT_EQ(page(), 4);
    EXPECT_EQ(text("lblDatei"), QStringLiteral("Die SEPA-XML-Dateien wurden erstellt."));
    EXPECT_FALSE(ctl<QWidget>("cntBestaetigt")->isHidden());
    renderPng(window, QStringLiteral("sepa_assistant_4_central"));
    prompter.expectMessage(QStringLiteral("Bitte bestätigen Sie zuvor"));
    clickButton(window.data(), QStringLiteral("cmdSenden"));
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    ctl<QCheckBox>("chkBestaetigt")->setChecked(true);
    clickButton(window.data(), QStringLiteral("cmdSenden"));
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(ctl<QPushButton>("cmdSenden")->text(), QStringLiteral("Datei wurde übertragen"));
    EXPECT_FALSE(ctl<QPushButton>("cmdSenden")->isEnabled());
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM sepa WHERE parentnr = 0")), "übertragen");
}

TEST_F(SepaForms, APastExecutionDateKeepsTheThirdPage)
{
    payments();
    open("asssepafile", {Value(QStringLiteral("1##L#10.12.2025"))});
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    ASSERT_EQ(page(), 3);
    typeInto(window.data(), QStringLiteral("txtAusfuehrung"), QStringLiteral("01.12.2025"));
    prompter.expectMessage(QStringLiteral("Das Ausführungsdatum kann nicht in der Vergangenheit liegen!"));
    clickButton(window.data(), QStringLiteral("cmdFertig"));
    EXPECT_EQ(page(), 3);
    EXPECT_EQ(ctl<xdatetextbox>("txtAusfuehrung")->value().toDate(), QDate(2025, 12, 12));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
}

TEST_F(SepaForms, WithoutDuePaymentsThePageStays)
{
    open("asssepafile");
    prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
    clickButton(window.data(), QStringLiteral("cmdWeiter"));
    EXPECT_EQ(page(), 1);
}

TEST_F(SepaForms, TheOptionsKeepTheDaysInAdvanceInTheGroupIni)
{
    app.sysini.set(QStringLiteral("SEPA"), QStringLiteral("VorausTage"), QStringLiteral("30"));
    open("frmSEPAOptionen");
    auto *spin = ctl<QSpinBox>("spnVorausTage");
    EXPECT_EQ(spin->value(), 30);
    spin->setValue(90);
    EXPECT_EQ(spin->value(), 60);
    clickButton(window.data(), QStringLiteral("cmdOK"));
    EXPECT_EQ(app.groupini.get(QStringLiteral("SEPA"), QStringLiteral("VorausTage")), QStringLiteral("60"));
}

TEST_F(SepaForms, TheMandateFormShowsTheStatusAndSwitchesItByHand)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    const qint64 m =
        mandate(adr, QStringLiteral("DIDI-00001-1"), QStringLiteral("W"),
                QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"), QDate(2025, 11, 12));
    open("demSMandat", {Value(m)});
    EXPECT_EQ(ctl<xtextbox>("txtReferenz")->text(), QStringLiteral("DIDI-00001-1"));
    EXPECT_EQ(ctl<QLineEdit>("txtIBAN")->text(), QStringLiteral("DE38 1203 0000 0000 0010 01"));
    EXPECT_EQ(ctl<QLineEdit>("txtBank")->text(), QStringLiteral("DKB"));
    EXPECT_TRUE(text("lblZahler").startsWith(QStringLiteral("Anna Becker")));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Dieses Mandat ist gültig!"));
    renderPng(window, QStringLiteral("sepa_mandate"));

    prompter.expectQuestion(QStringLiteral("manuell auf ungültig setzen?"), true);
    QTest::mouseClick(ctl<QLabel>("lblStatus"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Dieses Mandat ist seit 10.12.2025 ungültig!"));
    EXPECT_EQ(rows(QStringLiteral("SELECT gueltig, gueltigbis FROM smandat WHERE smnr = ?"), {m}),
              "0|2025-12-10");
    renderPng(window, QStringLiteral("sepa_mandate_invalid"));
}

TEST_F(SepaForms, ADuplicateReferenceIsRefused)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    mandate(adr, QStringLiteral("REF-A"), QStringLiteral("W"), QStringLiteral("DE38120300000000001001"),
            QStringLiteral("BYLADEM1001"));
    const qint64 m = mandate(adr, QStringLiteral("REF-B"), QStringLiteral("W"),
                             QStringLiteral("DE38120300000000001001"), QStringLiteral("BYLADEM1001"));
    open("demSMandat", {Value(m)});
    auto *ref = ctl<xtextbox>("txtReferenz");
    ref->setFocus();
    ref->selectAll();
    prompter.expectMessage(
        QStringLiteral("Die angegebene Mandatsreferenz 'REF-A' ist bereits einem anderen Mandat "
                       "zugeordnet!"));
    typeInto(ref, QStringLiteral("REF-A"));
    EXPECT_EQ(ref->text(), QStringLiteral("REF-B"));
}

TEST_F(SepaForms, TheMandateListFromTheMenu)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    mandate(adr, QStringLiteral("REF-A"), QStringLiteral("W"), QStringLiteral("DE38120300000000001001"),
            QStringLiteral("BYLADEM1001"));
    mandate(adr, QStringLiteral("REF-B"), QStringLiteral("E"), QStringLiteral("DE38120300000000001001"),
            QStringLiteral("BYLADEM1001"));
    open("dsfSMandate");
    auto *view = window->findChild<QAbstractItemView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rowCount(), 2);
    renderPng(window, QStringLiteral("sepa_mandate_list"));
    typeInto(window.data(), QStringLiteral("txtReferenz"), QStringLiteral("-B"), After::Stay);
    clickButton(window.data(), QStringLiteral("cmdSearch"));
    EXPECT_EQ(view->model()->rowCount(), 1);
}

} // namespace

namespace {

TEST_F(SepaForms, TheIbanAndBicTest)
{
    struct Case
    {
        const char *iban, *bic, *message;
    };
    const Case cases[] = {
        {"", "", "IBAN-BIC-Prüfung\rKeine IBAN angegeben!\rDie angegebene BIC hat ein ungültiges Format!"},
        {"DE38 1203 0000 0000 0010 01", "BYLADEM1001",
         "IBAN-BIC-Prüfung\rIBAN und BIC lt. Prüfung mit .validateIBAN\tOK!\rBIC lt. Prüfung mit "
         ".validateBIC\tOK!"},
        {"DE38120300000000001001", "INGDDEFFXXX",
         "IBAN-BIC-Prüfung\rBIC stimmt nicht mit der aus dem Bankleitzahlverzeichnis überein!\rBIC lt. "
         "Prüfung "
         "mit .validateBIC\tOK!"},
    };
    open("frmibanbictest");
    for (const Case &c : cases) {
        typeInto(window.data(), QStringLiteral("txtIBAN"), QString::fromUtf8(c.iban));
        typeInto(window.data(), QStringLiteral("txtBIC"), QString::fromUtf8(c.bic));
        prompter.expectMessage(QString::fromUtf8(c.message));
        clickButton(window.data(), QStringLiteral("cmdTesten"));
        EXPECT_TRUE(prompter.pending().isEmpty()) << c.iban;
    }
}

TEST_F(SepaForms, TheBatchMandateFormCreatesAndOpensTheList)
{
    const qint64 adr = payer(QStringLiteral("Anna Becker"), QStringLiteral("DE38120300000000001001"),
                             QStringLiteral("BYLADEM1001"));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO kind (kindnr, kindid, name, vorname, status, aufndat, mnr) "
                                 "VALUES (1, 57, 'Becker', 'Kim', '+', ?, 1)"),
                  {QDate(2024, 9, 1)}));
    ASSERT_TRUE(
        db().exec(QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, bzzahlart, mnr) "
                                 "VALUES (1, 1, 'V', ?, ?, 'L', 1)"),
                  {QDate(2025, 9, 1), adr}));
    ctx.setFolder(u't', dir.path());
    open("frmbatchcreatesepamandate");
    EXPECT_EQ(ctl<xdatetextbox>("txtStichtag")->value().toDate(), QDate(2014, 2, 1));
    renderPng(window, QStringLiteral("sepa_batchmandate"));
    prompter.expectProtocol(QStringLiteral("creamand.htm"));
    clickButton(window.data(), QStringLiteral("cmdErzeugen"));
    EXPECT_EQ(rows(QStringLiteral("SELECT referenz FROM smandat")), "DIDI-00057-1");
    EXPECT_EQ(rows(QStringLiteral("SELECT bzsmnr FROM bbeleg")), "1");
    QWidget *list = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->findChild<QWidget *>(QStringLiteral("dsfSMandate")) || w->objectName() == u"dsfSMandate")
            list = w;
    EXPECT_NE(list, nullptr);
    delete list;
}

} // namespace

namespace {

TEST_F(SepaForms, TheBatchIbanFormRunsAndCloses)
{
    const qint64 adr = payer(QStringLiteral("Anna"), QString(), QString());
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE adressen SET blz = '12030000', kontonr = '1001'")));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO kind (kindnr, kindid, name, status, aufndat, mnr) VALUES (1, 1, "
                       "'K', '+', ?, 1)"),
        {QDate(2024, 9, 1)}));
    ASSERT_TRUE(db().exec(
        QStringLiteral("INSERT INTO bbeleg (bgnr, kindnr, btyp, gueltigvon, bznr, mnr) VALUES (1, 1, "
                       "'V', ?, ?, 1)"),
        {QDate(2025, 9, 1), adr}));
    ctx.setFolder(u't', dir.path());
    open("frmbatchcreateiban");
    EXPECT_EQ(ctl<xdatetextbox>("txtStichtag")->value().toDate(), QDate(2025, 12, 10));
    prompter.expectProtocol(QStringLiteral("creaiban.htm"));
    clickButton(window.data(), QStringLiteral("cmdErmitteln"));
    EXPECT_EQ(rows(QStringLiteral("SELECT iban FROM adressen")), "DE38120300000000001001");
    EXPECT_TRUE(window.isNull() || window->isHidden());
}

} // namespace

namespace {

TEST_F(SepaForms, RemovingARunFromTheRunListUndoesItsMandates)
{
    installSepa();
    const qint64 m =
        mandate(1, QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("DE38120300000000001001"),
                QStringLiteral("BYLADEM1001"), QDate(2025, 12, 12));
    bosepa run;
    ASSERT_TRUE(run.new_());
    run.ds.set(QStringLiteral("ausfdatum"), QDate(2025, 12, 12));
    run.ds.set(QStringLiteral("datum"), QDate(2025, 12, 10));
    ASSERT_TRUE(run.write());
    xsepalastschrift ls;
    ls.nbanknr = 1;
    ASSERT_TRUE(ls.addlastschrift(QStringLiteral("BYLADEM1001"), QStringLiteral("DE38120300000000001001"),
                                  QString(), QStringLiteral("Anna"), Money::fromWhole(5), QStringLiteral("x"),
                                  m));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE szahlung SET status = 1, sepanr = ?"), {run.vkey}));
    open("dsfsepa");
    auto *view = window->findChild<QAbstractItemView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model()->rowCount(), 1);
    view->setCurrentIndex(view->model()->index(0, 0));
    prompter.allowMessages(true);
    prompter.expectQuestion(QString(), true)
        .expectQuestion(QStringLiteral("Mandatsinformationen jetzt zurückgesetzt"), true);
    clickButton(window.data(), QStringLiteral("cmdDsDelete"));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM sepa")), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM szahlung")), "0");
    EXPECT_EQ(rows(QStringLiteral("SELECT art, coalesce(letztels, '') FROM smandat")), "E|");
}

} // namespace
