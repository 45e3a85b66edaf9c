// A child moved into another client of the same database is billed and collected there
// as the user works it, on either store (the one SQLite database of all clients, or the
// MariaDB server): the marked child goes through "Übernehmen" of the move form, the new
// client becomes the active one, its fee-collection assistant bills the month as SEPA
// direct debits and its SEPA run writes the payment file. The child's payer is shared
// with a sibling who stays in the old client; the payer's mandate is the payer's own.
//
// Client 5 "Sonne" and client 6 "Mond" keep their own fee schema "Kindergarten" (id "KG")
// and fee type "Grundbeitrag": 130,00 € in client 5 (scheme 1, fee type 301) and
// 140,00 € in client 6 (scheme 11, fee type 401). The siblings Ada (1) and Ben (2) Fink
// are booked 07:00-12:00 from September 2024; their agreements debit their mother Eva
// (address 200, IBAN DE02120300000000202051) on her mandate 90 "M-90" signed on
// 01.09.2024. Ben moves; both clients bill March 2025.

#include "app/xprofile.h"
#include "billingvariantanswer.h"
#include "data/bankkit.h"
#include "data/catalogue.h"
#include "data/clientschema.h"
#include "data/cursors.h"
#include "data/hooks.h"
#include "data/odbc.h"
#include "data/sysids.h"
#include "data/systables.h"
#include "exports/exportsinstall.h"
#include "fees/calcbbelege.h"
#include "fees/forms/collectionassistant.h"
#include "fees/hooks.h"
#include "fees/jugendamtprovider.h"
#include "fees/tests/billingfixture.h"
#include "fees/tests/feestorefixture.h"
#include "imports/forms/childmoveform.h"
#include "io/logfiles.h"
#include "sepa/forms/sepaforms.h"
#include "support/initestaccess.h"
#include "support/painschema.h"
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
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace kita::test {
namespace {

const QString kSharedCreditor = QStringLiteral("DE98ZZZ09999999999");

class ChildMoveBilling : public FeeStoreFixture
{
protected:
    ChildMoveBilling() : FeeStoreFixture(tables(), true) {}
    static QStringList tables()
    {
        return billingTables() + QStringList{QStringLiteral("szahlung"), QStringLiteral("zahlung"),
                                             QStringLiteral("schule"), QStringLiteral("essenart"),
                                             QStringLiteral("essenbuc")};
    }
    QStringList serverTables() const override
    {
        registerSystemTables();
        registerUserTables();
        // The run writes its protocols into their register, which the catalogue learns of with
        // the first one: made beforehand, also where this is the program's first test.
        registerLogFilesTable();
        QStringList t = FeeStoreFixture::serverTables();
        for (const char *name : {"sysman", "sysmba", "sysmpr", "block", "sysmgm", "sysmgr", "logfiles"})
            if (isServerTable(QString::fromLatin1(name)))
                t << QString::fromLatin1(name);
        return t;
    }
    void SetUp() override
    {
        FeeStoreFixture::SetUp();
        if (stopped())
            return;
        registerSystemTables();
        registerUserTables();
        ASSERT_TRUE(createUserTables(db()));
        for (const char *t : {"sysman", "sysmba", "sysmpr", "reg", "sysids", "block", "sysblz"})
            if (!tablePresent(QString::fromLatin1(t))) {
                ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                                   session.schemaOf(QString::fromLatin1(t))))
                    << t;
            }
        ASSERT_TRUE(out.isValid());
        ASSERT_TRUE(inis.isValid());
        m_group.cinifilename = inis.filePath(QStringLiteral("group.ini"));
        m_system.cinifilename = inis.filePath(QStringLiteral("system.ini"));
        ctx.setIni(IniScope::Group, &m_group);
        ctx.setIni(IniScope::System, &m_system);
        ctx.setPath(Folder::User, out.path());
        ctx.setPath(Folder::Tmp, out.path());
        ctx.setFolder(u'l', out.path());
        seedClients();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(seedFees(sonne, 1, BillingFixture::kBase, "130.00") && seedFees(mond, 11, 401, "140.00"))
            << sonne.error.toStdString() << mond.error.toStdString();
        seedSiblings();
        if (HasFatalFailure())
            return;
        for (const char *t : {"bbeleg", "bpos", "blauf", "smandat", "adressen", "szahlung", "sepa"})
            ASSERT_GT(NewIntIDBlock(QString::fromLatin1(t).toUpper(), 0, QString::fromLatin1(t),
                                    Catalogue::instance().table(QString::fromLatin1(t))->keyField),
                      0)
                << t;
        setBoUser(7);
        installExports();
        answerBillingVariant();
        ctx.setOption(QStringLiteral("abrarten"), true);
        prompter.allowMessages(false);
        registerChildMoveForm(factory);
        feesHooks().openableClients = [] { return QList<qint64>{5, 6}; };
        feesHooks().activateClient = [this](qint64 client) {
            activate(client);
            return true;
        };
    }
    void TearDown() override
    {
        delete form;
        delete window;
        feesHooks().openableClients = nullptr;
        feesHooks().activateClient = nullptr;
        unbindBankKit();
        setBoMultipleDatabases(true);
        ctx.setIni(IniScope::Group, nullptr);
        ctx.setIni(IniScope::System, nullptr);
        EXPECT_TRUE(prompter.unexpected().isEmpty()) << prompter.unexpected().join(u'\n').toStdString();
        EXPECT_TRUE(prompter.pending().isEmpty()) << prompter.pending().join(u'\n').toStdString();
        FeeStoreFixture::TearDown();
    }

    // Both client records with their creditor id and house bank.
    void seedClients()
    {
        Connection *sys = tableConnection(QStringLiteral("sysman"));
        ASSERT_TRUE(sys);
        for (const char *t : {"sysman", "sysmba"})
            ASSERT_TRUE(sys->exec(QStringLiteral("DELETE FROM ") + tableRef(QString::fromLatin1(t))));
        Connection *banks = tableConnection(QStringLiteral("sysblz"));
        ASSERT_TRUE(banks);
        // The bank directory is read: the house banks' and payers' accounts are checked.
        ASSERT_TRUE(banks->exec(QStringLiteral("DELETE FROM ") + tableRef(QStringLiteral("sysblz"))));
        ASSERT_TRUE(
            banks->exec(QStringLiteral("INSERT INTO ") + tableRef(QStringLiteral("sysblz")) +
                        QStringLiteral(" (blz, name, bez, plz, ort, bic, pz) VALUES ('37040044', "
                                       "'Commerzbank Köln', 'Commerzbank', '50447', 'Köln', 'COBADEFFXXX', "
                                       "'13'), ('12030000', 'DKB', 'DKB', '10117', 'Berlin', "
                                       "'BYLADEM1001', '09')")))
            << banks->lastError().toStdString();
        ASSERT_TRUE(bindBankKit());
        const auto e = [](const char *t) { return Value(QString::fromUtf8(t)); };
        ASSERT_TRUE(sonne.insert("sysman", {{QStringLiteral("mannr"), Value(qint64(5))},
                                            {QStringLiteral("id"), e("K05")},
                                            {QStringLiteral("name"), e("Sonne")},
                                            {QStringLiteral("einrichtng"), e("Kita Sonne")},
                                            {QStringLiteral("namedta"), e("Kita Sonne")},
                                            {QStringLiteral("ort"), e("Augsburg")},
                                            {QStringLiteral("sepaglid"), Value(kSharedCreditor)},
                                            {QStringLiteral("smandfrmt"), e("M-[MANDATNR]")}}) &&
                    sonne.insert("sysman", {{QStringLiteral("mannr"), Value(qint64(6))},
                                            {QStringLiteral("id"), e("K06")},
                                            {QStringLiteral("name"), e("Mond")},
                                            {QStringLiteral("einrichtng"), e("Kita Mond")},
                                            {QStringLiteral("namedta"), e("Kita Mond")},
                                            {QStringLiteral("ort"), e("Dachau")},
                                            {QStringLiteral("sepaglid"), Value(kSharedCreditor)},
                                            {QStringLiteral("smandfrmt"), e("M-[MANDATNR]")}}) &&
                    sonne.insert("sysmba", {{QStringLiteral("banknr"), Value(qint64(1))},
                                            {QStringLiteral("mannr"), Value(qint64(5))},
                                            {QStringLiteral("lfdnr"), Value(qint64(1))},
                                            {QStringLiteral("name"), e("Commerzbank")},
                                            {QStringLiteral("blz"), e("37040044")},
                                            {QStringLiteral("bic"), e("COBADEFFXXX")},
                                            {QStringLiteral("iban"), e("DE89370400440532013000")}}) &&
                    sonne.insert("sysmba", {{QStringLiteral("banknr"), Value(qint64(2))},
                                            {QStringLiteral("mannr"), Value(qint64(6))},
                                            {QStringLiteral("lfdnr"), Value(qint64(1))},
                                            {QStringLiteral("name"), e("DKB")},
                                            {QStringLiteral("blz"), e("12030000")},
                                            {QStringLiteral("bic"), e("BYLADEM1001")},
                                            {QStringLiteral("iban"), e("DE13120300000000003003")}}))
            << sonne.error.toStdString();
    }

    // A client's schema "Kindergarten" and its base fee, the same for every booking time.
    static bool seedFees(BillingFixture &f, qint64 scheme, qint64 feeType, const char *amount)
    {
        const Money rate = BillingFixture::eur(amount);
        QHash<QString, Value> rates{{QStringLiteral("idnr"), Value(feeType)},
                                    {QStringLiteral("bartnr"), Value(feeType)},
                                    {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))}};
        for (int z = 1; z <= 9; ++z)
            rates.insert(QStringLiteral("betragz%1").arg(z), Value(rate));
        return f.insert("beitrsma", {{QStringLiteral("bsmanr"), Value(scheme)},
                                     {QStringLiteral("bez"), Value(QStringLiteral("Kindergarten"))},
                                     {QStringLiteral("id"), Value(QStringLiteral("KG"))},
                                     {QStringLiteral("standard"), Value(true)},
                                     {QStringLiteral("bbereich"), Value(QStringLiteral("B"))}}) &&
               f.insert("beitrart", {{QStringLiteral("bartnr"), Value(feeType)},
                                     {QStringLiteral("bez"), Value(QStringLiteral("Grundbeitrag"))},
                                     {QStringLiteral("bbereich"), Value(QStringLiteral("B"))},
                                     {QStringLiteral("abrart"), Value(QStringLiteral("D"))}}) &&
               f.insert("bartbetr", rates);
    }

    // The siblings of client 5, their mother and her mandate, and their agreements.
    void seedSiblings()
    {
        const auto e = [](const char *t) { return Value(QString::fromUtf8(t)); };
        ASSERT_TRUE(sonne.insert("adressen", {{QStringLiteral("adrnr"), Value(qint64(200))},
                                              {QStringLiteral("name"), e("Fink")},
                                              {QStringLiteral("vorname"), e("Eva")},
                                              {QStringLiteral("fname"), e("Fink Eva")},
                                              {QStringLiteral("strasse"), e("Hauptstr. 1")},
                                              {QStringLiteral("plz"), e("86150")},
                                              {QStringLiteral("wohnort"), e("Augsburg")},
                                              {QStringLiteral("iban"), e("DE02120300000000202051")},
                                              {QStringLiteral("bic"), e("BYLADEM1001")}}) &&
                    sonne.insert("smandat", {{QStringLiteral("smnr"), Value(qint64(90))},
                                             {QStringLiteral("kindnr"), Value(qint64(0))},
                                             {QStringLiteral("adrnr"), Value(qint64(200))},
                                             {QStringLiteral("referenz"), e("M-90")},
                                             {QStringLiteral("gueltigab"), Value(QDate(2024, 9, 1))},
                                             {QStringLiteral("gueltig"), Value(true)},
                                             {QStringLiteral("art"), e("W")},
                                             {QStringLiteral("iban"), e("DE02120300000000202051")},
                                             {QStringLiteral("bic"), e("BYLADEM1001")}}))
            << sonne.error.toStdString();
        const char *names[] = {"Ada", "Ben"};
        for (int i = 1; i <= 2; ++i) {
            const QString first = QString::fromLatin1(names[i - 1]);
            ASSERT_TRUE(
                sonne.insert("kind", {{QStringLiteral("kindnr"), Value(qint64(i))},
                                      {QStringLiteral("kindid"), Value(qint64(1000 + i))},
                                      {QStringLiteral("name"), e("Fink")},
                                      {QStringLiteral("vorname"), Value(first)},
                                      {QStringLiteral("fname"), Value(QStringLiteral("Fink ") + first)},
                                      {QStringLiteral("gebdatum"), Value(QDate(2020, 5, 1))},
                                      {QStringLiteral("aufndat"), Value(QDate(2024, 9, 1))},
                                      {QStringLiteral("status"), e("+")}}) &&
                sonne.insert("belegung",
                             {{QStringLiteral("idnr"), Value(qint64(i))},
                              {QStringLiteral("kindnr"), Value(qint64(i))},
                              {QStringLiteral("art"), e("0")},
                              {QStringLiteral("belvon"), Value(QDate(2024, 9, 1))},
                              {QStringLiteral("zeiten"), Value(BillingFixture::week("07:00", "12:00"))}}) &&
                sonne.insert("bbeleg", {{QStringLiteral("bgnr"), Value(qint64(1000 + i))},
                                        {QStringLiteral("kindnr"), Value(qint64(i))},
                                        {QStringLiteral("bsmanr"), Value(qint64(1))},
                                        {QStringLiteral("btyp"), e("V")},
                                        {QStringLiteral("gueltigvon"), Value(QDate(2024, 9, 1))},
                                        {QStringLiteral("bznr"), Value(qint64(200))},
                                        {QStringLiteral("bzzahlart"), e("L")},
                                        {QStringLiteral("bzsmnr"), Value(qint64(90))},
                                        {QStringLiteral("bzfadnr"), Value(qint64(5000 + i))}}) &&
                sonne.position(10000 + i, 1000 + i, 0, "V", 1, BillingFixture::kBase, Money::fromWhole(1),
                               BillingFixture::eur("130.00")))
                << sonne.error.toStdString();
        }
    }

    void activate(qint64 client) { ctx.setClient(QStringLiteral("K0%1").arg(client), client); }

    // The move form over one marked child, client "Mond" chosen and "Übernehmen" clicked.
    void move(qint64 kindnr, const QString &message)
    {
        delete window;
        ASSERT_TRUE(
            cursor::create(db(), QStringLiteral("curATK"), QStringLiteral("SELECT %1 AS n_id").arg(kindnr)));
        ManagedForm *m = factory.create(QStringLiteral("frmkindertoman"), {Value(QStringLiteral("curATK"))});
        ASSERT_NE(m, nullptr);
        window = dynamic_cast<QWidget *>(m->object());
        window->show();
        auto *box = window->findChild<QComboBox *>(QStringLiteral("cboMandant"));
        ASSERT_NE(box, nullptr);
        const int i = box->findText(QStringLiteral("Mond, Dachau"));
        ASSERT_GE(i, 0);
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
        prompter.expectMessage(message);
        clickButton(window, QStringLiteral("cmdUebernehmen"));
        ASSERT_TRUE(prompter.pending().isEmpty()) << prompter.messages().join(u'\n').toStdString();
    }

    void next() { QTest::mouseClick(form->cmdWeiter, Qt::LeftButton); }
    // The active client's fee-collection assistant: March as SEPA direct debits, due on
    // 01.04.2025, through to the written run.
    void billAsDirectDebits()
    {
        delete form;
        form = new assbeitragserhebung;
        ASSERT_TRUE(form->Init());
        form->show();
        EXPECT_EQ(form->cboSchema->currentText(), QStringLiteral("Kindergarten"));
        form->cboAbrArt->setValue(Value(QStringLiteral("D")));
        typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        for (int page = 2; page <= 5; ++page) {
            next();
            ASSERT_EQ(form->page(), page) << prompter.messages().join(u';').toStdString() << "\n"
                                          << form->htmProtokoll->toPlainText().toStdString();
        }
    }
    // The active client's SEPA file through its assistant (SEPA-Zahlungsverkehr › SEPA-Datei):
    // the house bank chosen, the debits due by 01.04.2025 written into SEPA-L.XML; one line
    // per debit of the file, "creditor id: name amount mandate reference signed". Without a
    // due debit the assistant says so on its first page (`nothingDue`).
    QStringList collect(qint64 bank, bool nothingDue = false)
    {
        TestProgram app;
        xprofile *files[] = {&app.Ini, &app.sysini, &app.groupini, &app.userini};
        const char *names[] = {"w.ini", "s.ini", "g.ini", "u.ini"};
        for (int i = 0; i < 4; ++i)
            files[i]->cinifilename = inis.filePath(QString::fromLatin1(names[i]));
        const QString folder = out.filePath(QStringLiteral("sepa%1").arg(++runs));
        QDir().mkpath(folder);
        app.lsepa = true;
        app.cuserpath = folder;
        iniSet(app.userini, QStringLiteral("Allgemein"), QStringLiteral("DTAPfad"), folder);
        ctx.setOption(QStringLiteral("dtamode"), QStringLiteral("L"));
        if (!formFactory().contains(QStringLiteral("asssepafile")))
            registerSepaForms(formFactory());
        ManagedForm *f = formFactory().create(QStringLiteral("asssepafile"), {});
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        QPointer<QWidget> w = dynamic_cast<QWidget *>(f->object());
        w->resize(640, 460);
        w->show();
        QApplication::processEvents();
        auto *banks = control<QComboBox>(w.data(), QStringLiteral("cboBank"));
        EXPECT_EQ(banks->count(), 1);
        const int i = banks->findData(bank);
        EXPECT_GE(i, 0);
        banks->setCurrentIndex(i);
        typeInto(w.data(), QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
        auto *pages = control<QStackedWidget>(w.data(), QStringLiteral("pgfSteps"));
        if (nothingDue)
            prompter.expectMessage(QStringLiteral("Keine fälligen Zahlungen gefunden!"));
        clickButton(w.data(), QStringLiteral("cmdWeiter"));
        QStringList seen;
        if (nothingDue) {
            EXPECT_EQ(pages->currentIndex() + 1, 1);
            delete w.data();
            return seen;
        }
        EXPECT_EQ(pages->currentIndex() + 1, 2) << prompter.messages().join(u';').toStdString();
        clickButton(w.data(), QStringLiteral("cmdWeiter"));
        EXPECT_EQ(pages->currentIndex() + 1, 3) << prompter.messages().join(u';').toStdString();
        clickButton(w.data(), QStringLiteral("cmdFertig"));
        EXPECT_EQ(pages->currentIndex() + 1, 4) << prompter.messages().join(u';').toStdString();
        clickButton(w.data(), QStringLiteral("cmdFertig"));
        delete w.data();
        const QString file = QDir(folder).filePath(QStringLiteral("SEPA-L.XML"));
        EXPECT_TRUE(QFile::exists(file)) << QDir(folder).entryList().join(u' ').toStdString();
        const PainDoc d = readPain(file);
        for (const PainBatch &b : d.batches)
            for (const PainTx &tx : b.txs)
                seen << b.cdtrId + QStringLiteral(": ") + tx.name + u' ' + tx.amount + u' ' + tx.mandRef +
                            u' ' + tx.mandDate;
        return seen;
    }
    QStringList rows(const QString &sql)
    {
        QString text = sql;
        for (const char *t : {"bbeleg", "bpos", "blauf", "smandat", "adressen", "szahlung", "kind", "gruki",
                              "belegung", "essenbuc"})
            text.replace(QStringLiteral("%") + QString::fromLatin1(t), tableRef(QString::fromLatin1(t)));
        // Amounts as the stores give them, 140 or 140, read as 140.
        static const QRegularExpression zeros(QStringLiteral("\\.0+(?=\\||$)"));
        QStringList out = storedRows(text);
        for (QString &row : out)
            row.replace(zeros, QString());
        return out;
    }

    BillingFixture sonne{5};
    BillingFixture mond{6};
    FormFactory factory;
    QPointer<QWidget> window;
    assbeitragserhebung *form = nullptr;
    QTemporaryDir out;  // the logs and payment files
    QTemporaryDir inis; // the ini stores
    xprofile m_group{QStringLiteral("groupini")};
    xprofile m_system{QStringLiteral("sysini")};
    int runs = 0;
};

// Both clients collect under one creditor id: the child's payer takes a copy of the mandate
// into the new client, the child is billed and debited there once on it, and the sibling
// who stays is billed and debited in the old client on the original mandate.
TEST_P(ChildMoveBilling, TheMovedChildIsBilledAndCollectedInTheNewClientOnTheCopiedMandate)
{
    if (stopped())
        return;
    move(2, QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!"));

    activate(6);
    billAsDirectDebits();
    if (HasFatalFailure())
        return;
    // Ben alone, once, at the new client's rate, on the copy of his mother's mandate.
    EXPECT_EQ(rows(QStringLiteral("SELECT b.kindnr, b.mnr, p.bartnr, p.ebetrag FROM %bpos p JOIN %bbeleg b "
                                  "ON b.bgnr = p.parentnr WHERE p.abrlaufnr > 0 ORDER BY b.kindnr")),
              QStringList{QStringLiteral("2|6|401|140")});
    const QStringList copy = rows(QStringLiteral("SELECT smnr FROM %smandat WHERE mnr = 6"));
    ASSERT_EQ(copy.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, smnr, betrag FROM %szahlung")),
              QStringList{QStringLiteral("6|%1|140").arg(copy.first())});
    EXPECT_EQ(collect(2), QStringList{kSharedCreditor + QStringLiteral(": Fink Eva 140.00 M-90 2024-09-01")});

    // The old client's run of the month: Ada alone, on the original mandate.
    activate(5);
    billAsDirectDebits();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(rows(QStringLiteral("SELECT b.kindnr, b.mnr, p.bartnr, p.ebetrag FROM %bpos p JOIN %bbeleg b "
                                  "ON b.bgnr = p.parentnr WHERE p.abrlaufnr > 0 ORDER BY b.kindnr, b.mnr")),
              (QStringList{QStringLiteral("1|5|301|130"), QStringLiteral("2|6|401|140")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, smnr, betrag FROM %szahlung WHERE mnr = 5")),
              QStringList{QStringLiteral("5|90|130")});
    EXPECT_EQ(collect(1), QStringList{kSharedCreditor + QStringLiteral(": Fink Eva 130.00 M-90 2024-09-01")});
    // Nothing more for the new client: its debit went into its file.
    activate(6);
    EXPECT_EQ(collect(2, true), QStringList());
}

// The new client collects under a creditor id of its own: the mandate stays behind, the
// move names the payer, and the new client's run refuses to debit her without a mandate;
// the sibling is still debited in the old client on the original mandate.
TEST_P(ChildMoveBilling, WithoutTheMandateTheNewClientsRunNamesThePayerAndDebitsNothing)
{
    if (stopped())
        return;
    ASSERT_TRUE(tableConnection(QStringLiteral("sysman"))
                    ->exec(QStringLiteral("UPDATE %1 SET sepaglid = 'DE12ZZZ00000000001' WHERE mannr = 6")
                               .arg(tableRef(QStringLiteral("sysman")))));
    move(2,
         QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!\nKind 2: Beitragszahler Fink "
                        "Eva - neues Mandat nötig"));
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, bsmanr, bzsmnr FROM %bbeleg WHERE bgnr = 1002")),
              QStringList{QStringLiteral("6|11|0")});

    activate(6);
    delete form;
    form = new assbeitragserhebung;
    ASSERT_TRUE(form->Init());
    form->show();
    form->cboAbrArt->setValue(Value(QStringLiteral("D")));
    typeInto(form, QStringLiteral("txtFaellig"), QStringLiteral("01.04.2025"));
    next();
    ASSERT_EQ(form->page(), 2) << prompter.messages().join(u';').toStdString();
    // The determined fees name the payer without a mandate; no direct debit can be made.
    const QString protocol = form->htmProtokoll->toPlainText();
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("Die Angaben für den Lastschrifteinzug sind unvollständig!")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Kein SEPA-Mandat vorhanden (Kind: Fink Ben BZ: Fink Eva)")))
        << protocol.toStdString();
    EXPECT_FALSE(form->cmdWeiter->isEnabled());
    next();
    EXPECT_EQ(form->page(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %bpos WHERE abrlaufnr > 0")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %szahlung")), QStringList{"0"});
    EXPECT_EQ(collect(2, true), QStringList());

    // The sibling in the old client: billed and debited on the original mandate.
    activate(5);
    billAsDirectDebits();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(rows(QStringLiteral("SELECT b.kindnr, b.mnr, p.bartnr, p.ebetrag FROM %bpos p JOIN %bbeleg b "
                                  "ON b.bgnr = p.parentnr WHERE p.abrlaufnr > 0")),
              QStringList{QStringLiteral("1|5|301|130")});
    EXPECT_EQ(rows(QStringLiteral("SELECT mnr, smnr, betrag FROM %szahlung")), QStringList{"5|90|130"});
    EXPECT_EQ(collect(1), QStringList{kSharedCreditor + QStringLiteral(": Fink Eva 130.00 M-90 2024-09-01")});
}

// A new client without the child's fee type keeps the child where it is: the move names the
// fee type to be made there, and nothing of the child changes.
TEST_P(ChildMoveBilling, ANewClientWithoutTheChildsFeeTypeKeepsTheChildWhereItIs)
{
    if (stopped())
        return;
    ASSERT_TRUE(tableConnection(QStringLiteral("beitrart"))
                    ->exec(QStringLiteral("UPDATE %1 SET bez = 'Basisbeitrag' WHERE bartnr = 401")
                               .arg(tableRef(QStringLiteral("beitrart")))));
    const QString child = QStringLiteral(
        "SELECT k.mnr, b.mnr, b.bsmanr, b.bzsmnr, p.mnr, p.bartnr FROM %kind k JOIN %bbeleg b ON b.kindnr = "
        "k.kindnr JOIN %bpos p ON p.parentnr = b.bgnr WHERE k.kindnr = 2");
    ASSERT_EQ(rows(child), QStringList{QStringLiteral("5|5|1|90|5|301")});
    move(2, QStringLiteral(
                "Es konnten keine Kinder übertragen werden!\nKind 2: Der gewählte Mandant hat keine "
                "Beitragsart 'Grundbeitrag'. Legen Sie sie dort an, bevor das Kind übertragen wird."));
    EXPECT_EQ(rows(child), QStringList{QStringLiteral("5|5|1|90|5|301")});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %adressen WHERE mnr = 6")), QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %smandat WHERE mnr = 6")), QStringList{"0"});
}

// The youth office and the group of the moved child: client 5's "Stadtjugendamt Augsburg"
// (70) and group "Igel" (30); client 6 has its own of the same names (71, 31) beside others.
// Both siblings' agreements give the youth office a share, Ben's 40,00 €, Ada's 30,00 €.
// The siblings live in client 5's municipality "Augsburg" (80) and go to its school
// "Grundschule Łęgi" (60); Ben eats its "Mittagessen" (40). Client 6 keeps its own "Augsburg"
// (81), "Grundschule Łęgi" (62) and "Mittagessen" (42) behind others (79, 61, 41).
class ChildMoveLinks : public ChildMoveBilling
{
protected:
    void SetUp() override
    {
        ChildMoveBilling::SetUp();
        if (stopped() || HasFatalFailure())
            return;
        ASSERT_TRUE(office(sonne, 70, "Stadtjugendamt Augsburg") &&
                    office(mond, 69, "Kreisjugendamt Dachau") &&
                    office(mond, 71, "Stadtjugendamt Augsburg") && group(sonne, 30, "Igel") &&
                    group(mond, 29, "Bären") && group(mond, 31, "Igel") &&
                    sonne.insert("gruki", {{QStringLiteral("gknr"), Value(qint64(500))},
                                           {QStringLiteral("kindnr"), Value(qint64(2))},
                                           {QStringLiteral("grunr"), Value(qint64(30))},
                                           {QStringLiteral("gkvon"), Value(QDate(2024, 9, 1))}}))
            << sonne.error.toStdString() << mond.error.toStdString();
        ASSERT_TRUE(named(sonne, "gemeinde", "gemnr", 80, "Augsburg") &&
                    named(mond, "gemeinde", "gemnr", 79, "Dachau") &&
                    named(mond, "gemeinde", "gemnr", 81, "Augsburg") &&
                    named(sonne, "schule", "sunr", 60, "Grundschule Łęgi") &&
                    named(mond, "schule", "sunr", 61, "Mittelschule Dachau") &&
                    named(mond, "schule", "sunr", 62, "Grundschule Łęgi") &&
                    named(sonne, "essenart", "eanr", 40, "Mittagessen") &&
                    named(mond, "essenart", "eanr", 41, "Frühstück") &&
                    named(mond, "essenart", "eanr", 42, "Mittagessen") &&
                    sonne.insert("essenbuc", {{QStringLiteral("esnr"), Value(qint64(700))},
                                              {QStringLiteral("kindnr"), Value(qint64(2))},
                                              {QStringLiteral("eanr"), Value(qint64(40))},
                                              {QStringLiteral("esvon"), Value(QDate(2024, 9, 1))}}))
            << sonne.error.toStdString() << mond.error.toStdString();
        Connection *c = tableConnection(QStringLiteral("bbeleg"));
        ASSERT_TRUE(c);
        for (const auto &[kindnr, share] : {std::pair{1, "30.00"}, std::pair{2, "40.00"}}) {
            ASSERT_TRUE(
                c->exec(QStringLiteral("UPDATE %1 SET grunr = 30, gemnr = 80 WHERE kindnr = ?")
                            .arg(tableRef(QStringLiteral("kind"))),
                        {Value(qint64(kindnr))}) &&
                c->exec(QStringLiteral("UPDATE %1 SET gemnr = 80, schule = 60 WHERE kindnr = ?")
                            .arg(tableRef(QStringLiteral("belegung"))),
                        {Value(qint64(kindnr))}) &&
                c->exec(QStringLiteral("UPDATE %1 SET jazahlt = ?, janr = 70, gemnr = 80, jazahltvon = ?, "
                                       "jazahltbis = ?, jabetrag = ? WHERE kindnr = ?")
                            .arg(tableRef(QStringLiteral("bbeleg"))),
                        {Value(true), Value(QDate(2024, 9, 1)), Value(QDate(2025, 8, 31)),
                         Value(BillingFixture::eur(share)), Value(qint64(kindnr))}))
                << c->lastError().toStdString();
        }
    }
    static bool office(BillingFixture &f, qint64 janr, const char *name)
    {
        return f.insert("jugamt", {{QStringLiteral("janr"), Value(janr)},
                                   {QStringLiteral("bez"), Value(QString::fromUtf8(name))},
                                   {QStringLiteral("name"), Value(QString::fromUtf8(name))}});
    }
    static bool named(BillingFixture &f, const char *table, const char *key, qint64 value, const char *name)
    {
        return f.insert(table, {{QString::fromLatin1(key), Value(value)},
                                {QStringLiteral("bez"), Value(QString::fromUtf8(name))}});
    }
    static bool group(BillingFixture &f, qint64 grunr, const char *name)
    {
        return f.insert("gruppe", {{QStringLiteral("grunr"), Value(grunr)},
                                   {QStringLiteral("bez"), Value(QString::fromUtf8(name))}});
    }
    // The share the active client's last run summed for the youth office.
    QString officeSum(qint64 janr) const
    {
        if (!form || !form->boCalcBeitr || !form->boCalcBeitr->oJA)
            return QStringLiteral("kein Lauf");
        for (const bojugendamtprovider::Office &o : form->boCalcBeitr->oJA->rows())
            if (o.janr == janr)
                return o.betrag.toPlainString(2);
        return QStringLiteral("nicht gelesen");
    }
    const QString m_links = QStringLiteral(
        "SELECT b.janr, k.grunr, g.grunr FROM %bbeleg b JOIN %kind k ON k.kindnr = b.kindnr JOIN %gruki g ON "
        "g.kindnr = k.kindnr WHERE b.bgnr = 1002");
    // The municipality of child, booking and agreement, the booking's school, the meal.
    QString places(int kindnr)
    {
        return rows(QStringLiteral(
                        "SELECT k.gemnr, be.gemnr, be.schule, b.gemnr, coalesce(e.eanr, 0) FROM %kind k "
                        "JOIN %belegung be ON be.kindnr = k.kindnr JOIN %bbeleg b ON b.kindnr = "
                        "k.kindnr LEFT JOIN %essenbuc e ON e.kindnr = k.kindnr WHERE k.kindnr = %1")
                        .arg(kindnr))
            .join(u'/');
    }
};

// The moved child's agreement names the new client's youth office of the same name and the
// child its group there: the new client's run sums the share for that office, the old
// client's run for its own only the sibling's who stayed.
TEST_P(ChildMoveLinks, TheYouthOfficeAndTheGroupAreTheNewClientsOfTheSameName)
{
    if (stopped())
        return;
    move(2, QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!"));
    EXPECT_EQ(rows(m_links), QStringList{QStringLiteral("71|31|31")});

    activate(6);
    billAsDirectDebits();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(
        rows(QStringLiteral("SELECT b.kindnr, p.ebetrag, p.betragbz, p.betragja FROM %bpos p JOIN %bbeleg b "
                            "ON b.bgnr = p.parentnr WHERE p.abrlaufnr > 0")),
        QStringList{QStringLiteral("2|140|100|40")});
    EXPECT_EQ(officeSum(71), QStringLiteral("40.00"));

    activate(5);
    billAsDirectDebits();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(officeSum(70), QStringLiteral("30.00"));
}

// The moved child's municipality (of the child, its booking and its agreement), its school and
// its meal are the new client's of the same name, though their keys differ; the sibling who
// stays keeps the old client's.
TEST_P(ChildMoveLinks, TheMunicipalitySchoolAndMealAreTheNewClientsOfTheSameName)
{
    if (stopped())
        return;
    ASSERT_EQ(places(2), QStringLiteral("80|80|60|80|40"));
    move(2, QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!"));
    EXPECT_EQ(places(2), QStringLiteral("81|81|62|81|42"));
    EXPECT_EQ(places(1), QStringLiteral("80|80|60|80|0"));
    EXPECT_EQ(rows(m_links), QStringList{QStringLiteral("71|31|31")});
}

// A new client without the child's youth office, group, municipality, school or meal keeps
// the child where it is: the move names what to create there, and nothing of the child
// changes.
TEST_P(ChildMoveLinks, ANewClientWithoutTheYouthOfficeOrGroupKeepsTheChildWhereItIs)
{
    if (stopped())
        return;
    const struct
    {
        const char *table, *key, *name, *message;
        qint64 row;
    } cases[] = {
        {"jugamt", "janr", "Stadtjugendamt Augsburg",
         "Kind 2: Der gewählte Mandant hat kein Jugendamt 'Stadtjugendamt Augsburg'. Legen Sie es dort an, "
         "bevor das Kind übertragen wird.",
         71},
        {"gruppe", "grunr", "Igel",
         "Kind 2: Der gewählte Mandant hat keine Gruppe 'Igel'. Legen Sie sie dort an, bevor das Kind "
         "übertragen wird.",
         31},
        {"gemeinde", "gemnr", "Augsburg",
         "Kind 2: Der gewählte Mandant hat keine Gemeinde 'Augsburg'. Legen Sie sie dort an, bevor das Kind "
         "übertragen wird.",
         81},
        {"schule", "sunr", "Grundschule Łęgi",
         "Kind 2: Der gewählte Mandant hat keine Schule 'Grundschule Łęgi'. Legen Sie sie dort an, bevor das "
         "Kind übertragen wird.",
         62},
        {"essenart", "eanr", "Mittagessen",
         "Kind 2: Der gewählte Mandant hat keine Essensart 'Mittagessen'. Legen Sie sie dort an, bevor das "
         "Kind übertragen wird.",
         42},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        Connection *conn = tableConnection(table);
        ASSERT_TRUE(conn);
        const QString rename =
            QStringLiteral("UPDATE %1 SET bez = ? WHERE %2 = ?").arg(tableRef(table), c.key);
        ASSERT_TRUE(conn->exec(rename, {Value(QStringLiteral("Anderer Name")), Value(c.row)}));
        move(2,
             QStringLiteral("Es konnten keine Kinder übertragen werden!\n") + QString::fromUtf8(c.message));
        EXPECT_EQ(rows(QStringLiteral("SELECT mnr FROM %kind WHERE kindnr = 2")), QStringList{"5"});
        EXPECT_EQ(rows(m_links), QStringList{QStringLiteral("70|30|30")});
        EXPECT_EQ(places(2), QStringLiteral("80|80|60|80|40"));
        EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM %adressen WHERE mnr = 6")), QStringList{"0"});
        ASSERT_TRUE(conn->exec(rename, {Value(QString::fromUtf8(c.name)), Value(c.row)}));
    }
}

// With the youth offices shared by every client (shared base data) the new client reads the
// child's office too: the agreement keeps it, and the new client's run sums the share for it.
TEST_P(ChildMoveLinks, ASharedYouthOfficeStaysTheChildsOffice)
{
    if (stopped())
        return;
    if (onServer())
        GTEST_SKIP() << "the server keeps every client's youth offices apart";
    dataHooks().manTableResolver = [](const QString &id) {
        const DataIdDef *d = Catalogue::instance().dataId(id);
        const TableDef *t = d ? Catalogue::instance().table(d->table) : nullptr;
        return id != u"ja" && t && t->scope == TableScope::Client && t->field(QStringLiteral("mnr"));
    };
    move(2, QStringLiteral("Ein Kind wurde in den gewählten Mandanten übertragen!"));
    EXPECT_EQ(rows(m_links), QStringList{QStringLiteral("70|31|31")});
    activate(6);
    billAsDirectDebits();
    dataHooks().manTableResolver = nullptr;
    if (HasFatalFailure())
        return;
    EXPECT_EQ(officeSum(70), QStringLiteral("40.00"));
}

INSTANTIATE_TEST_SUITE_P(Stores, ChildMoveLinks, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

INSTANTIATE_TEST_SUITE_P(Stores, ChildMoveBilling, ::testing::Values(Backend::Sqlite, Backend::MariaDb),
                         backendName);

} // namespace
} // namespace kita::test
