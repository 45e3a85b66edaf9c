#pragma once

// A facility's month through the composed program, in this process and offscreen, as a
// user works it, whatever store holds the data: a child taken in through the intake
// assistant with a 35-hour booking, a fee type priced by category and a fee schema with
// its template set up through their forms, the child's fee agreement that the intake made
// put on that template in the child record's fee page, with the parents' fee subsidy she
// is entitled to, October priced for
// the child's booking, less the subsidy, the SEPA mandate of the payer entered in the
// payer's bank form, and October billed and collected as SEPA direct debits through the
// fee-collection assistant opened from its menu entry, into a pain file that validates
// and carries the run's count and sum (the steps shared with the program's walk are in
// support/feemonth.h); then the year's monthly data for the
// state portal through the KiBiG.web assistant, whose file, cut short once by a full
// disk, is reported and left out, and written whole when the user exports again.
//
// Each step is a member of its own; walk() takes them in the month's order, so that a
// further step is a member and one line there. The SQL of the checks names its tables
// as "%table", which becomes the table's name in the store that holds it.

#include "contracts/printrun.h"
#include "io/safefile.h"
#include "support/feemonth.h"
#include "support/storyclock.h"

#include <QMainWindow>
#include <QMdiSubWindow>

namespace kita::test::month {

// The prompter the steps report to, made before the steps that hold it.
struct MonthPrompter
{
    ScriptedPrompter prompter;
};

class FacilityMonth : private MonthPrompter, public MonthSteps
{
public:
    FacilityMonth() : MonthSteps(MonthPrompter::prompter) {}
    using MonthPrompter::prompter;
    // The day the program is started on, whatever the machine's date: the months billed here
    // (September 2025 to January 2026) lie behind it, the funding year 2025 can be exported.
    const QDateTime startDay = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
    qint64 unschemed = 0;
    // What the steps expect to be told; any other message is a fault of the month.
    QStringList expectedMessages;
    // Runs between the month's billing and the look at its journal (an outage of the server).
    std::function<void()> afterBilling;
    // Runs before the month is collected (a record opened and left open meanwhile).
    std::function<void()> beforeBilling;

    QStringList unexpectedMessages() const
    {
        QStringList r;
        for (const QString &m : prompter.messages())
            if (std::none_of(expectedMessages.begin(), expectedMessages.end(),
                             [&m](const QString &e) { return m.contains(e); }))
                r << m;
        return r;
    }

    // The client's group and municipality, which the intake offers, and its creditor id
    // and pattern of mandate references for the direct debits.
    void fixtureClient()
    {
        ASSERT_TRUE(exec(QStringLiteral("UPDATE %sysman SET sepaglid = 'DE98ZZZ09999999999', smandfrmt = "
                                        "'DIDI-[KINDID5]-[MANDATNR]' WHERE mannr = 1")));
        ASSERT_TRUE(insert(QStringLiteral("gruppe"), {{QStringLiteral("grunr"), Value(qint64(1))},
                                                      {QStringLiteral("bez"), Value(QStringLiteral("Bären"))},
                                                      {QStringLiteral("typ"), Value(QStringLiteral("1"))},
                                                      {QStringLiteral("mnr"), Value(qint64(1))}}));
        ASSERT_TRUE(
            insert(QStringLiteral("gemeinde"), {{QStringLiteral("gemnr"), Value(qint64(1))},
                                                {QStringLiteral("bez"), Value(QStringLiteral("Augsburg"))},
                                                {QStringLiteral("name"), Value(QStringLiteral("Augsburg"))},
                                                {QStringLiteral("mnr"), Value(qint64(1))}}));
        rateTheSubsidy();
    }

    // Verwaltung › Kinder, "Neu": Lea with her mother, who pays, her group, a booking from
    // 07:00 to 14:00 on five days, 35 hours a week, and her fee agreement. Born in March 2021, she is
    // entitled to the parents' fee subsidy from September 2024, the school year after her third birthday.
    void takeInChild()
    {
        chooseMenu(QStringLiteral("verwaltung"), QStringLiteral("Kinder"));
        QWidget *list = openForm(QStringLiteral("dsfKinder"));
        ASSERT_NE(list, nullptr);
        clickButton(list, QStringLiteral("cmdNew"));
        QWidget *ass = openForm(QStringLiteral("asskinderfassen"));
        ASSERT_NE(ass, nullptr);
        typeLeaAndHerMother(ass, true);
        clickButton(ass, QStringLiteral("cmdWeiter"));
        clickButton(ass, QStringLiteral("cmdWeiter")); // no father
        chooseByKeys(in(ass, "pgGruki", "cboGruppe"), QStringLiteral("B"));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        typeInto(in(ass, "pgBuchung", "cboMo1von"), QStringLiteral("07:00"));
        typeInto(in(ass, "pgBuchung", "cboMo1bis"), QStringLiteral("14:00"));
        clickButton(ass, QStringLiteral("cmdFillTimes"));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        clickButton(ass, QStringLiteral("cmdWeiter")); // step 5, the agreement
        clickButton(ass, QStringLiteral("cmdWeiter")); // step 6
        clickButton(ass, QStringLiteral("cmdFertig"));
        QApplication::processEvents();
        EXPECT_EQ(openForm(QStringLiteral("asskinderfassen")), nullptr);
        // Admitted by her admission date: no status is picked by hand.
        ASSERT_EQ(rows(QStringLiteral("SELECT name, vorname, aufndat, status FROM %kind")),
                  QStringList{"Sonnenschein|Lea|2025-09-01|+"});
        kindnr = rows(QStringLiteral("SELECT kindnr FROM %kind")).value(0).toLongLong();
        mother = rows(QStringLiteral("SELECT adrnr FROM %erzber WHERE kindnr = %1").arg(kindnr))
                     .value(0)
                     .toLongLong();
        ASSERT_GT(mother, 0);
        ASSERT_EQ(rows(QStringLiteral("SELECT art, belvon FROM %belegung")), QStringList{"0|2025-09-01"});
        // Step 5 stored her fee agreement from the admission, paid by the mother marked on
        // step 2a: the month's agreement.
        EXPECT_EQ(rows(QStringLiteral("SELECT gueltigvon, bznr FROM %bbeleg WHERE btyp = 'V' AND kindnr = %1")
                           .arg(kindnr)),
                  QStringList{QStringLiteral("2025-09-01|%1").arg(mother)});
        boextkindbelegung okb;
        ASSERT_TRUE(okb.getbuchungsdatenfuerbeitrag(kindnr, QDate(2025, 10, 1), false, 12));
        EXPECT_EQ(okb.nbuzeitkat, 6) << "07:00 to 14:00 is over 6 up to 7 hours a day";
    }

    // October's voucher as the agreement prices it for the month's booking: 100.00 + 50.00
    // at category 6, less the subsidy of 100.00. Only looked at: the month's run makes it.
    void priceMonth()
    {
        const QDate first(2025, 10, 1);
        boextkindbelegung okb;
        ASSERT_TRUE(okb.getbuchungsdatenfuerbeitrag(kindnr, first, false, 12));
        boBBeleg v;
        v.cbtyp = QStringLiteral("B");
        v.nbvnr = agreement;
        v.cjahrmonat = QStringLiteral("202510");
        ASSERT_TRUE(v.new_(Value(kindnr)));
        v.setbezugsdatum(first);
        v.setbuchungszeitkat(okb.nbuzeitkat, okb.nfbzeitfaktor, okb.nfbmonate, okb.nbumonate,
                             okb.cferienabrmode);
        v.setbelegpositionen();
        EXPECT_EQ(v.opos(1).ebetrag, eur("150.00"));
        EXPECT_EQ(v.opos(2).ebetrag, eur("-100.00"));
        EXPECT_EQ(v.nsumbz, eur("50.00"));
    }

    // The mother's account typed into the payer's bank form and a new mandate made from
    // it; the agreement takes the mandate for its main payer.
    void enterMandate()
    {
        whenModal([this](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Bankverbindung bearbeiten"));
            typeInto(w, QStringLiteral("txtIBAN"), QStringLiteral("DE89370400440532013000"));
            whenModal([](QWidget *m) { clickButton(m, QStringLiteral("cmdCancel")); });
            clickButton(w, QStringLiteral("cmdNeu"));
            EXPECT_EQ(control<QLabel>(w, QStringLiteral("lblStatus"))->text(),
                      QStringLiteral("Dieses Mandat ist gültig!"));
            clickButton(w, QStringLiteral("cmdOK"));
        });
        mandate = formsRegistry()
                      .doform(QStringLiteral("demBZSEPABankverbindung"),
                              {Value(mother), Value(qint64(0)), Value(kindnr), Value(agreement)})
                      .toInt();
        EXPECT_EQ(
            rows(QStringLiteral("SELECT adrnr, iban, bic, gueltig FROM %smandat")),
            QStringList{QString::number(mother) + QStringLiteral("|DE89370400440532013000|COBADEFFXXX|1")});
        ASSERT_GT(mandate, 0);
        boBBeleg bv;
        ASSERT_TRUE(bv.read(Value(agreement)));
        EXPECT_EQ(bv.ds.value(QStringLiteral("bznr")).toInt(), mother) << "the mother pays";
        bv.ds.set(QStringLiteral("bzsmnr"), Value(mandate));
        ASSERT_TRUE(bv.write());
        EXPECT_EQ(rows(QStringLiteral("SELECT bzsmnr FROM %bbeleg WHERE bgnr = %1").arg(agreement)),
                  QStringList{QString::number(mandate)});
    }

    // A second child in care whose agreement has no fee schema (made before agreements
    // without a schema were refused): the month's run cannot bill it.
    void agreeWithoutSchema()
    {
        ASSERT_TRUE(
            insert(QStringLiteral("kind"), {{QStringLiteral("kindnr"), Value(kindnr + 1)},
                                            {QStringLiteral("kindid"), Value(kindnr + 1)},
                                            {QStringLiteral("name"), Value(QStringLiteral("Mond"))},
                                            {QStringLiteral("vorname"), Value(QStringLiteral("Max"))},
                                            {QStringLiteral("fname"), Value(QStringLiteral("MOND MAX"))},
                                            {QStringLiteral("status"), Value(QStringLiteral("+"))},
                                            {QStringLiteral("aufndat"), Value(QDate(2025, 9, 1))},
                                            {QStringLiteral("mnr"), Value(qint64(1))}}));
        ASSERT_TRUE(
            insert(QStringLiteral("erzber"), {{QStringLiteral("idnr"), Value(qint64(900))},
                                              {QStringLiteral("lfdnr"), Value(qint64(1))},
                                              {QStringLiteral("adrnr"), Value(mother)},
                                              {QStringLiteral("kindnr"), Value(kindnr + 1)},
                                              {QStringLiteral("bezzukind"), Value(QStringLiteral("Mutter"))},
                                              {QStringLiteral("erzber"), Value(true)},
                                              {QStringLiteral("beitrzahl"), Value(true)},
                                              {QStringLiteral("mnr"), Value(qint64(1))}}));
        boBBeleg bv;
        bv.cbtyp = QStringLiteral("V");
        ASSERT_TRUE(bv.new_(Value(kindnr + 1)));
        bv.ds.set(QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1)));
        bv.ds.set(QStringLiteral("bznr"), Value(mother));
        bv.ds.set(QStringLiteral("bzzahlart"), Value(QStringLiteral("L")));
        ASSERT_TRUE(bv.write());
        unschemed = kindnr + 1;
    }

    // The determination's protocol says why that child was not billed.
    void checkProtocolNamesTheUnbilled()
    {
        EXPECT_TRUE(protocol.contains(QStringLiteral("Für folgende Kinder wurden keine Beiträge ermittelt:")))
            << protocol.toStdString();
        EXPECT_TRUE(
            protocol.contains(QStringLiteral("Mond Max: die Beitragsvereinbarung hat kein Beitragsschema")))
            << protocol.toStdString();
        EXPECT_FALSE(protocol.contains(QStringLiteral("Sonnenschein Lea:")))
            << "the billed child is not named";
        // The entitled child is billed with her subsidy: nothing to point out about it.
        EXPECT_FALSE(protocol.contains(QStringLiteral("Hinweise zum Beitragszuschuss")))
            << protocol.toStdString();
    }

    // The September fee notices of the month's children through the contract print run,
    // as PDF files into a folder of the test: the mother, paying by direct debit, gets her
    // pre-notification naming the child, her amount after the subsidy and her account
    // masked.
    void printFeeNotices(const QString &folder)
    {
        // Each file is also handed to the printer; here that is only noted.
        QStringList handed;
        auto *app = dynamic_cast<xapplication *>(&appContext());
        ASSERT_NE(app, nullptr);
        const auto printfile = app->steps.printfile;
        app->steps.printfile = [&handed](const QString &file) {
            handed << file;
            return true;
        };
        bovertragsdruck run;
        run.cpdfexportpath = folder + u'/';
        ContractPrintJob job;
        job.kind = ContractPrintJob::Kind::FeeNotice;
        for (const QString &k : rows(QStringLiteral("SELECT kindnr FROM %kind ORDER BY kindnr")))
            job.children.append({k.toLongLong(), QString(), QString(), 0});
        job.stichtag = QDate(2025, 9, 1);
        job.pdffiles = true;
        prompter.expectProtocol(QStringLiteral("Vertragsdruck"));
        const ContractPrintResult r = runContractPrint(run, job);
        app->steps.printfile = printfile;
        ASSERT_EQ(r.files.size(), 1) << r.summary.toStdString();
        EXPECT_EQ(handed, r.files);
        EXPECT_EQ(r.summary, QStringLiteral("Eine Vorabankündigung wurde in das Verzeichnis '") + folder +
                                 QStringLiteral("/' ausgegeben."));
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), r.files.first(), QStringLiteral("-")});
        text.waitForFinished(30000);
        const QString notice = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // Her amount is the fee less the subsidy, each named: 150,00 - 100,00.
        for (const char *want :
             {"Vorabankündigung von Elternbeiträgen", "Ayşe Kranz", "Lea Sonnenschein",
              "Elternbeitrag von 50,00 € monatlich", "Betreuungsbeitrag 150,00 €",
              "Beitragszuschuss -100,00 €", "Summe monatlicher Elternbeitrag 50,00 €", "IBAN: DE89"})
            EXPECT_TRUE(notice.contains(QString::fromUtf8(want))) << want << "\n" << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("3704"))) << "the account is masked";
    }

    // Extras › Export für KiBiG.web for 2025: the first export meets a full disk, which
    // the assistant reports for the facility's file and leaves no file behind; the user
    // exports again and gets the whole file, well-formed, with Lea's months.
    void exportFunding(const QString &folder)
    {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(exec(QStringLiteral(
            "UPDATE %sysman SET einrnummer = '0976 1234', trname = 'Stadt Augsburg' WHERE mannr = 1")));
        ASSERT_TRUE(exec(QStringLiteral("UPDATE %gemeinde SET gemkz = '09761' WHERE gemnr = 1")));
        // The facility's specialist, 39 hours a week.
        const Value one(qint64(1)), staff(qint64(900));
        ASSERT_TRUE(insert(QStringLiteral("adressen"),
                           {{QStringLiteral("adrnr"), staff},
                            {QStringLiteral("name"), Value(QStringLiteral("Amsel"))},
                            {QStringLiteral("vorname"), Value(QStringLiteral("Eva"))},
                            {QStringLiteral("fname"), Value(QStringLiteral("Amsel, Eva"))},
                            {QStringLiteral("mitarb"), Value(true)},
                            {QStringLiteral("mnr"), one}}));
        ASSERT_TRUE(
            insert(QStringLiteral("mitarb"), {{QStringLiteral("adrnr"), staff},
                                              {QStringLiteral("eintrdatum"), Value(QDate(2020, 9, 1))},
                                              {QStringLiteral("mabid"), staff},
                                              {QStringLiteral("persid"), Value(QStringLiteral("P900"))},
                                              {QStringLiteral("mnr"), one}}));
        ASSERT_TRUE(
            insert(QStringLiteral("anstell"), {{QStringLiteral("idnr"), staff},
                                               {QStringLiteral("adrnr"), staff},
                                               {QStringLiteral("beginndat"), Value(QDate(2020, 9, 1))},
                                               {QStringLiteral("arbzeit"), Value(eur("39.00"))},
                                               {QStringLiteral("qualifik"), Value(QStringLiteral("A"))},
                                               {QStringLiteral("mnr"), one}}));
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Export für KiBiG.web"));
        QWidget *ass = openForm(QStringLiteral("asskibigwebexport"));
        ASSERT_NE(ass, nullptr);
        chooseText(control<QComboBox>(ass, QStringLiteral("cboDivaJahr")), QStringLiteral("2025"));
        typeInto(ass, QStringLiteral("txtUserKey"), QStringLiteral("0123456789abcdef0123456789ABCDEF"));
        clickButton(ass, QStringLiteral("cmdWeiter"));
        ASSERT_TRUE(button(ass, QStringLiteral("cmdWeiter"))->isEnabled())
            << control<QTextBrowser>(ass, QStringLiteral("htmProtokoll"))->toPlainText().toStdString();
        clickButton(ass, QStringLiteral("cmdWeiter"));
        typeInto(control<QWidget>(ass, QStringLiteral("txtPathName")), folder);
        const auto written = [&folder]() { return QDir(folder).entryList(QDir::Files | QDir::Hidden); };

        SafeFile::injectWriteFailure(1000);
        expectedMessages << QStringLiteral("der Einrichtung 09761234 konnte nicht geschrieben werden!");
        prompter.expectMessage(expectedMessages.last());
        clickButton(ass, QStringLiteral("cmdWeiter"));
        EXPECT_EQ(written(), QStringList()) << "nothing under any name after the failure";
        EXPECT_FALSE(control<QLabel>(ass, QStringLiteral("lblDateien"))->isVisible())
            << "the assistant stays on step 3";

        clickButton(ass, QStringLiteral("cmdWeiter"));
        const QStringList files = written();
        ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
        EXPECT_TRUE(files.first().startsWith(QStringLiteral("kibig_daten_09761234_")))
            << files.first().toStdString();
        EXPECT_EQ(control<QLabel>(ass, QStringLiteral("lblDateien"))->text(), files.first());
        const QString path = QDir(folder).filePath(files.first());
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        ASSERT_TRUE(lint.waitForFinished(30000));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray x = f.readAll();
        EXPECT_TRUE(x.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
        EXPECT_TRUE(x.endsWith("</KiBiG_Monatsdaten>\r\n"));
        EXPECT_TRUE(x.contains("<Einrichtung AZ=\"09761234\">"));
        EXPECT_EQ(x.count("<MonatsdatenKind>"), 1);
        EXPECT_EQ(x.count("</MonatsdatenKind>"), 1);
        EXPECT_TRUE(x.contains("<Bezeichnung>Sonnenschein Lea</Bezeichnung>"));
        EXPECT_TRUE(x.contains("<Belegung08>0</Belegung08>"));
        EXPECT_TRUE(x.contains("<Belegung09>2</Belegung09>"));
        EXPECT_TRUE(x.contains("<Foerderkommune10>09761</Foerderkommune10>"));
        EXPECT_TRUE(x.contains("<VorkursBesucht>"));
        EXPECT_TRUE(x.contains("<Freitext>Amsel Eva</Freitext>"));
        clickButton(ass, QStringLiteral("cmdWeiter")); // "Beenden"
    }

    // November: the grandmother takes 40.00 of the fee (50.00 after the subsidy) by direct debit on a mandate
    // of her own. The month's run writes a debit for each payer of the child, and the two carry end-to-end
    // ids of their own, so that a return names the payer it is from.
    void collectTwoPayers(const QString &folder)
    {
        const qint64 grandmother = 9001, herMandate = 9002;
        ASSERT_TRUE(insert(QStringLiteral("adressen"),
                           {{QStringLiteral("adrnr"), Value(grandmother)},
                            {QStringLiteral("name"), Value(QStringLiteral("Kőrösi"))},
                            {QStringLiteral("vorname"), Value(QStringLiteral("Łucja"))},
                            {QStringLiteral("fname"), Value(QStringLiteral("Kőrösi Łucja"))},
                            {QStringLiteral("bzahler"), Value(true)},
                            {QStringLiteral("iban"), Value(QStringLiteral("DE02120300000000202051"))},
                            {QStringLiteral("bic"), Value(QStringLiteral("BYLADEM1001"))},
                            {QStringLiteral("mnr"), Value(qint64(1))}}));
        ASSERT_TRUE(insert(QStringLiteral("smandat"),
                           {{QStringLiteral("smnr"), Value(herMandate)},
                            {QStringLiteral("kindnr"), Value(kindnr)},
                            {QStringLiteral("adrnr"), Value(grandmother)},
                            {QStringLiteral("gueltigab"), Value(QDate(2025, 10, 20))},
                            {QStringLiteral("gueltig"), Value(true)},
                            {QStringLiteral("referenz"), Value(QStringLiteral("DIDI-OMA-1"))},
                            {QStringLiteral("iban"), Value(QStringLiteral("DE02120300000000202051"))},
                            {QStringLiteral("bic"), Value(QStringLiteral("BYLADEM1001"))},
                            {QStringLiteral("art"), Value(QStringLiteral("E"))},
                            {QStringLiteral("mnr"), Value(qint64(1))}}));
        boBBeleg bv;
        ASSERT_TRUE(bv.read(Value(agreement)));
        bv.ds.set(QStringLiteral("abznr"), Value(grandmother));
        bv.ds.set(QStringLiteral("abzzahlart"), Value(QStringLiteral("L")));
        bv.ds.set(QStringLiteral("abzsmnr"), Value(herMandate));
        bv.ds.set(QStringLiteral("abzbetrag"), Value(eur("40.00")));
        bv.ds.set(QStringLiteral("abzvon"), Value(QDate(2025, 11, 1)));
        ASSERT_TRUE(bv.write());

        QString result;
        whenModal([&result](QWidget *w) {
            chooseText(control<QComboBox>(w, QStringLiteral("cboSchema")), QStringLiteral("Kindergarten"));
            typeInto(w, QStringLiteral("txtAbrechnungstag"), QStringLiteral("14.11.2025"));
            for (int page = 1; page < 5; ++page)
                clickButton(w, QStringLiteral("cmdWeiter"));
            result = control<QLabel>(w, QStringLiteral("lblErgebnis"))->text();
            clickButton(w, QStringLiteral("cmdAbbrechen"));
        });
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragserhebung"));
        EXPECT_EQ(result, QStringLiteral("2 Lastschriften wurden angelegt!"));
        const QStringList debits =
            rows(QStringLiteral("SELECT smnr, betrag, e2eid FROM %szahlung WHERE laufid "
                                "LIKE '%2511' ORDER BY smnr"));
        ASSERT_EQ(debits.size(), 2) << debits.join(u'\n').toStdString();
        EXPECT_EQ(debits.value(0).section(u'|', 0, 1), QString::number(mandate) + QStringLiteral("|10.0000"));
        EXPECT_EQ(debits.value(1).section(u'|', 0, 1),
                  QString::number(herMandate) + QStringLiteral("|40.0000"));
        const QString kindid =
            rows(QStringLiteral("SELECT kindid FROM %kind WHERE kindnr = %1").arg(kindnr)).value(0);
        EXPECT_TRUE(debits.value(0).section(u'|', 2).startsWith(QStringLiteral("K%1-1 11-2025").arg(kindid)))
            << debits.value(0).toStdString();
        EXPECT_TRUE(debits.value(1).section(u'|', 2).startsWith(QStringLiteral("K%1-2 11-2025").arg(kindid)))
            << debits.value(1).toStdString();

        // In the bank's file too.
        const QString november = QDir(folder).filePath(QStringLiteral("november"));
        ASSERT_TRUE(QDir().mkpath(november));
        xsepa s;
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA");
        s.czahlart = QStringLiteral("L");
        s.dfaellig = QDate(2025, 11, 14);
        s.csepapath = november;
        ASSERT_TRUE(s.getfaelligezahlungen());
        s.dosepa();
        EXPECT_EQ(s.nsepaanzahl, 2);
        QStringList ids;
        for (const QString &f : s.csepadateien.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            for (const PainBatch &b : readPain(QDir(november).filePath(f)).batches)
                for (const PainTx &t : b.txs)
                    ids << t.e2eId;
        ASSERT_EQ(ids.size(), 2) << s.csepadateien.toStdString();
        EXPECT_NE(ids.value(0), ids.value(1));
    }

    // December handed to the town's cash system as well: the client's interface numbers
    // as the administrator keeps them, the procedure vlKOMM chosen in Extras › Optionen with
    // direct debits for the payers who pay by mandate, and the month collected through the
    // fee-collection assistant: the cash system's booking file and the debit beside it,
    // which goes into the bank's file.
    void exportToCashSystem(const QString &folder)
    {
        const QString kasse = QDir(folder).filePath(QStringLiteral("kasse"));
        ASSERT_TRUE(QDir().mkpath(kasse));
        ASSERT_TRUE(exec(QStringLiteral("UPDATE %sysman SET extmanid = '12', extmanpar = '4711;KST9;X' "
                                        "WHERE mannr = 1")));
        // The cash office's numbers: the revenue account of the fee type and the payers'
        // debtor numbers, as the agreement keeps them.
        ASSERT_TRUE(exec(QStringLiteral("UPDATE %beitrart SET kostenst = '110' WHERE mnr = 1")));
        ASSERT_TRUE(
            exec(QStringLiteral("UPDATE %bbeleg SET bzfadnr = 4001, abzfadnr = 4002 WHERE kindnr = %1")
                     .arg(kindnr)));
        expectedMessages << QStringLiteral("Neustart")
                         << QStringLiteral("Einstellungen für die Schnittstelle");
        whenModal([&kasse](QWidget *w) {
            control<QTabWidget>(w, QString())->setCurrentIndex(3);
            QApplication::processEvents();
            QTest::mouseDClick(control<QWidget>(w, QStringLiteral("lblVerfahren")), Qt::LeftButton);
            chooseText(control<QComboBox>(w, QStringLiteral("cboVerfahren")), QStringLiteral("vlKOMM"));
            QApplication::processEvents();
            auto *debits = control<QCheckBox>(w, QStringLiteral("chbExportUndDTA"));
            if (debits && !debits->isChecked())
                QTest::mouseClick(debits, Qt::LeftButton, Qt::NoModifier, QPoint(8, debits->height() / 2));
            typeInto(w, QStringLiteral("txtExportPfad"), kasse);
            clickButton(w, QStringLiteral("cmdOK"));
        });
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Optionen ..."));
        // The program says the change takes effect at its next start; the options are read
        // as that start reads them.
        auto *app = dynamic_cast<xapplication *>(&appContext());
        ASSERT_NE(app, nullptr);
        app->opt->read();
        app->opt->readman();
        ASSERT_EQ(opt::beitragsverfahren().trimmed().toUpper(), QStringLiteral("VLKOMM"));

        QString result, exported;
        whenModal([&result, &exported](QWidget *w) {
            chooseText(control<QComboBox>(w, QStringLiteral("cboSchema")), QStringLiteral("Kindergarten"));
            EXPECT_EQ(control<QComboBox>(w, QStringLiteral("cboAbrArt"))->currentText(),
                      QStringLiteral("Export in Finanzverfahren"));
            typeInto(w, QStringLiteral("txtAbrechnungstag"), QStringLiteral("12.12.2025"));
            for (int page = 1; page < 5; ++page)
                clickButton(w, QStringLiteral("cmdWeiter"));
            result = control<QLabel>(w, QStringLiteral("lblErgebnis"))->text();
            exported = control<QTextBrowser>(w, QStringLiteral("htmExport"))->toPlainText();
            clickButton(w, QStringLiteral("cmdAbbrechen"));
        });
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragserhebung"));
        EXPECT_TRUE(exported.contains(QStringLiteral(" Buchungen wurden exportiert.")))
            << result.toStdString() << "\n"
            << exported.toStdString() << prompter.messages().join(u'\n').toStdString();
        const QStringList files = QDir(kasse).entryList(QDir::Files);
        ASSERT_EQ(files, QStringList{QStringLiteral("DIDI001.TXT")}) << files.join(u',').toStdString();
        QFile f(QDir(kasse).filePath(files.first()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bookings = f.readAll();
        // Each payer under the debtor number the cash office gave it.
        EXPECT_TRUE(bookings.contains("4001") && bookings.contains("4002")) << bookings.toStdString();
        const QList<QByteArray> records = bookings.split('\n');
        // The child's base fee and the grandmother's share, each one fixed-width record.
        EXPECT_GE(records.size(), 3);
        Money booked;
        for (const QByteArray &r : records)
            if (!r.isEmpty()) {
                EXPECT_EQ(r.size(), records.first().size());
                EXPECT_TRUE(r.endsWith('\r'));
                // The amount in cents, 13 places from the 67th.
                booked += Money::fromCents(QString::fromLatin1(r.mid(66, 13)).toLongLong());
            }
        // The cash system books what the month's run billed, no more and no less:
        // 150.00 - 100.00.
        EXPECT_EQ(booked, runTotal()) << bookings.toStdString();
        EXPECT_EQ(booked, eur("50.00")) << bookings.toStdString();
        const QStringList debits = rows(
            QStringLiteral("SELECT smnr, betrag FROM %szahlung WHERE laufid LIKE '%2512' ORDER BY smnr"));
        EXPECT_EQ(debits.size(), 2) << debits.join(u'\n').toStdString();
        const QString december = QDir(folder).filePath(QStringLiteral("dezember"));
        ASSERT_TRUE(QDir().mkpath(december));
        xsepa s;
        s.nbanknr = 1;
        s.cbankname = QStringLiteral("COMMERZBANK");
        s.cbankiban = QStringLiteral("DE89 3704 0044 0532 0130 00");
        s.cbankbic = QStringLiteral("COBADEFFXXX");
        s.cauftraggeber = QStringLiteral("KITA");
        s.czahlart = QStringLiteral("L");
        s.dfaellig = QDate(2025, 12, 12);
        s.csepapath = december;
        ASSERT_TRUE(s.getfaelligezahlungen());
        s.dosepa();
        EXPECT_EQ(s.nsepaanzahl, 2);
    }

    // What the last run billed: the amounts of its positions.
    Money runTotal()
    {
        Money total;
        for (const QString &amount : rows(QStringLiteral(
                 "SELECT ebetrag FROM %bpos WHERE abrlaufnr = (SELECT max(blnr) FROM %blauf)"))) {
            const std::optional<Money> m = Money::parse(amount);
            EXPECT_TRUE(m) << amount.toStdString();
            total += m.value_or(Money());
        }
        return total;
    }

    // January handed to the tax office's accounting program in DATEV, through the same
    // assistant: the booking file's revenue bookings add up to what the run billed.
    void exportToDatev(const QString &folder)
    {
        const QString datev = QDir(folder).filePath(QStringLiteral("datev"));
        ASSERT_TRUE(QDir().mkpath(datev));
        ASSERT_TRUE(exec(QStringLiteral("UPDATE %sysman SET extmanpar = '4711;KST9;1001;1360/LS9;3;' "
                                        "WHERE mannr = 1")));
        whenModal([&datev](QWidget *w) {
            control<QTabWidget>(w, QString())->setCurrentIndex(3);
            QApplication::processEvents();
            chooseText(control<QComboBox>(w, QStringLiteral("cboVerfahren")),
                       QStringLiteral("DATEV-Format für pro-Anwendungen"));
            QApplication::processEvents();
            typeInto(w, QStringLiteral("txtExportPfad"), datev);
            clickButton(w, QStringLiteral("cmdOK"));
        });
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Optionen ..."));
        auto *app = dynamic_cast<xapplication *>(&appContext());
        ASSERT_NE(app, nullptr);
        app->opt->read();
        app->opt->readman();
        ASSERT_EQ(opt::beitragsverfahren().trimmed().toUpper(), QStringLiteral("DATEV"));
        QString exported;
        whenModal([&exported](QWidget *w) {
            chooseText(control<QComboBox>(w, QStringLiteral("cboSchema")), QStringLiteral("Kindergarten"));
            typeInto(w, QStringLiteral("txtAbrechnungstag"), QStringLiteral("14.01.2026"));
            for (int page = 1; page < 5; ++page)
                clickButton(w, QStringLiteral("cmdWeiter"));
            exported = control<QTextBrowser>(w, QStringLiteral("htmExport"))->toPlainText();
            clickButton(w, QStringLiteral("cmdAbbrechen"));
        });
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragserhebung"));
        EXPECT_TRUE(exported.contains(QStringLiteral(" Buchungen wurden exportiert.")))
            << exported.toStdString() << prompter.messages().join(u'\n').toStdString();
        const QStringList files =
            QDir(datev).entryList({QStringLiteral("EXTF_Buchungen_*.csv")}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << QDir(datev).entryList(QDir::Files).join(u',').toStdString();
        QFile f(QDir(datev).filePath(files.first()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Below the batch head and the column row: amount, debit or credit, ..., account,
        // contra account; the fee's revenue goes to the fee type's account 110.
        Money revenue;
        int bookings = 0;
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines.at(i).trimmed().split(';');
            if (fields.size() < 8 || fields.at(7) != "110")
                continue;
            const std::optional<Money> amount =
                Money::parse(QString::fromLatin1(fields.at(0)).replace(u',', u'.'));
            ASSERT_TRUE(amount) << lines.at(i).toStdString();
            revenue += fields.at(1) == "\"H\"" ? -*amount : *amount;
            ++bookings;
        }
        EXPECT_GE(bookings, 2);
        EXPECT_EQ(revenue, runTotal());
        EXPECT_EQ(revenue, eur("50.00")) << "150.00 less the subsidy of 100.00";
    }

    // Extras › Beitragsjournal after the billed month: "Abgerechnete Positionen" lists the
    // month's billed positions, the fee and the subsidy, and the window with its buttons lies inside the main
    // window.
    void reviewJournal()
    {
        // On a screen of 1366 x 768.
        QWidget *main = QApplication::activeWindow() ? QApplication::activeWindow()->window() : nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(w) && w->isVisible())
                main = w;
        ASSERT_NE(main, nullptr);
        const QSize was = main->size();
        main->resize(1366, 768);
        QApplication::processEvents();
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragsjournal"));
        QWidget *f = openForm(QStringLiteral("dsfBeitragsjournal"));
        ASSERT_NE(f, nullptr);
        QWidget *window = f->window();
        auto *area = control<QComboBox>(f, QStringLiteral("cboSuchbereich"));
        ASSERT_NE(area, nullptr);
        chooseText(area, QStringLiteral("Abgerechnete Positionen"));
        prompter.expectQuestion(QStringLiteral("Sie haben keine Auswahlkriterien angegeben!"), true);
        clickButton(f, QStringLiteral("cmdSearch"));
        QApplication::processEvents();
        auto *list = f->findChild<QTableView *>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->model()->rowCount(), 2) << prompter.messages().join(u'\n').toStdString();
        QWidget *sub = f;
        while (sub->parentWidget() && !qobject_cast<QMdiSubWindow *>(sub))
            sub = sub->parentWidget();
        const QRect inside = sub->rect();
        EXPECT_GE(f->width(), f->minimumSizeHint().width()) << "the window takes its content's width";
        for (QPushButton *b : f->findChildren<QPushButton *>()) {
            if (!b->isVisibleTo(window))
                continue;
            const QRect r(b->mapTo(sub, QPoint(0, 0)), b->size());
            EXPECT_TRUE(inside.contains(r))
                << b->objectName().toStdString() << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                << r.height() << " outside " << inside.width() << "x" << inside.height();
        }
        formsRegistry().closeallforms();
        main->resize(was);
        QApplication::processEvents();
    }

    // January for three families, their children in two groups, each child in its home
    // group: Ayşe Öztürk pays 150.00, Łukasz Wójcik 180.00 and Ődön Szűcs 120.00 by direct
    // debit on a mandate of each, agreed on a fee type whose amount each agreement gives.
    // The month's run looks each child's group up for its debit while it steps through the
    // month's vouchers: every payer it determined gets a debit, and nothing is told.
    void collectThreeFamilies()
    {
        const qint64 mnr = appContext().clientNumber();
        const Value client(mnr);
        ASSERT_TRUE(exec(QStringLiteral("UPDATE %sysman SET sepaglid = 'DE98ZZZ09999999999', smandfrmt = "
                                        "'DIDI-[KINDID5]-[MANDATNR]' WHERE mannr = %1")
                             .arg(mnr)));
        ASSERT_TRUE(insert(QStringLiteral("sysmba"),
                           {{QStringLiteral("banknr"), Value(qint64(1))},
                            {QStringLiteral("mannr"), client},
                            {QStringLiteral("lfdnr"), Value(qint64(1))},
                            {QStringLiteral("name"), Value(QStringLiteral("Commerzbank"))},
                            {QStringLiteral("blz"), Value(QStringLiteral("37040044"))},
                            {QStringLiteral("bic"), Value(QStringLiteral("COBADEFFXXX"))},
                            {QStringLiteral("iban"), Value(QStringLiteral("DE89370400440532013000"))}}));
        for (const auto &[nr, bez] : {std::pair{qint64(1), "Bären"}, std::pair{qint64(2), "Füchse ő"}})
            ASSERT_TRUE(
                insert(QStringLiteral("gruppe"), {{QStringLiteral("grunr"), Value(nr)},
                                                  {QStringLiteral("bez"), Value(QString::fromUtf8(bez))},
                                                  {QStringLiteral("typ"), Value(QStringLiteral("1"))},
                                                  {QStringLiteral("mnr"), client}}));
        const qint64 schema = 9000, feeType = 9000;
        ASSERT_TRUE(
            insert(QStringLiteral("beitrsma"), {{QStringLiteral("bsmanr"), Value(schema)},
                                                {QStringLiteral("bez"), Value(QStringLiteral("Familien"))},
                                                {QStringLiteral("id"), Value(QStringLiteral("FA"))},
                                                {QStringLiteral("bbereich"), Value(QStringLiteral("B"))},
                                                {QStringLiteral("mnr"), client}}));
        ASSERT_TRUE(insert(QStringLiteral("beitrart"),
                           {{QStringLiteral("bartnr"), Value(feeType)},
                            {QStringLiteral("bez"), Value(QStringLiteral("Elternbeitrag"))},
                            {QStringLiteral("variabel"), Value(true)},
                            {QStringLiteral("abrart"), Value(QStringLiteral("D"))},
                            {QStringLiteral("mnr"), client}}));
        ASSERT_TRUE(
            insert(QStringLiteral("bartbetr"), {{QStringLiteral("idnr"), Value(qint64(9000))},
                                                {QStringLiteral("bartnr"), Value(feeType)},
                                                {QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1))},
                                                {QStringLiteral("mnr"), client}}));
        const struct
        {
            const char *child, *childFirst, *payer, *payerFirst;
            qint64 group;
            const char *amount;
        } families[] = {{"Öztürk", "Elif", "Öztürk", "Ayşe", 1, "150.00"},
                        {"Wójcik", "Zofia", "Wójcik", "Łukasz", 1, "180.00"},
                        {"Szűcs", "Máté", "Szűcs", "Ődön", 2, "120.00"}};
        QStringList want;
        for (qint64 i = 0; i < 3; ++i) {
            const auto &f = families[i];
            const QString name = QString::fromUtf8(f.child), first = QString::fromUtf8(f.childFirst);
            const QString payer = QString::fromUtf8(f.payer), payerFirst = QString::fromUtf8(f.payerFirst);
            const QString holder = payerFirst + u' ' + payer;
            const qint64 child = 9101 + i, adr = 9201 + i, mandat = 9501 + i, agreed = 9601 + i;
            ASSERT_TRUE(
                insert(QStringLiteral("kind"), {{QStringLiteral("kindnr"), Value(child)},
                                                {QStringLiteral("kindid"), Value(child)},
                                                {QStringLiteral("name"), Value(name)},
                                                {QStringLiteral("vorname"), Value(first)},
                                                {QStringLiteral("fname"), Value(name + u' ' + first)},
                                                // Not yet three: no parents' fee subsidy is due for them.
                                                {QStringLiteral("gebdatum"), Value(QDate(2023, 6, 1))},
                                                {QStringLiteral("status"), Value(QStringLiteral("+"))},
                                                {QStringLiteral("aufndat"), Value(QDate(2025, 9, 1))},
                                                {QStringLiteral("mnr"), client}}));
            ASSERT_TRUE(insert(
                QStringLiteral("belegung"),
                {{QStringLiteral("idnr"), Value(child)},
                 {QStringLiteral("kindnr"), Value(child)},
                 {QStringLiteral("art"), Value(QStringLiteral("0"))},
                 {QStringLiteral("belvon"), Value(QDate(2025, 9, 1))},
                 {QStringLiteral("zeiten"), Value(QStringLiteral("07:00|12:00||#07:00|12:00||#07:00|"
                                                                 "12:00||#07:00|12:00||#07:00|12:00||"))},
                 {QStringLiteral("mnr"), client}}));
            ASSERT_TRUE(insert(QStringLiteral("adressen"),
                               {{QStringLiteral("adrnr"), Value(adr)},
                                {QStringLiteral("name"), Value(payer)},
                                {QStringLiteral("vorname"), Value(payerFirst)},
                                {QStringLiteral("fname"), Value(payer + u' ' + payerFirst)},
                                {QStringLiteral("kontoinh"), Value(holder)},
                                {QStringLiteral("iban"), Value(QStringLiteral("DE02120300000000202051"))},
                                {QStringLiteral("bic"), Value(QStringLiteral("BYLADEM1001"))},
                                {QStringLiteral("mnr"), client}}));
            ASSERT_TRUE(insert(QStringLiteral("erzber"),
                               {{QStringLiteral("idnr"), Value(9301 + i)},
                                {QStringLiteral("lfdnr"), Value(qint64(1))},
                                {QStringLiteral("adrnr"), Value(adr)},
                                {QStringLiteral("kindnr"), Value(child)},
                                {QStringLiteral("bezzukind"), Value(QStringLiteral("Mutter"))},
                                {QStringLiteral("erzber"), Value(true)},
                                {QStringLiteral("beitrzahl"), Value(true)},
                                {QStringLiteral("mnr"), client}}));
            ASSERT_TRUE(insert(QStringLiteral("gruki"), {{QStringLiteral("gknr"), Value(9401 + i)},
                                                         {QStringLiteral("kindnr"), Value(child)},
                                                         {QStringLiteral("grunr"), Value(f.group)},
                                                         {QStringLiteral("gkvon"), Value(QDate(2025, 9, 1))},
                                                         {QStringLiteral("typ"), Value(QStringLiteral("1"))},
                                                         {QStringLiteral("mnr"), client}}));
            ASSERT_TRUE(insert(QStringLiteral("smandat"),
                               {{QStringLiteral("smnr"), Value(mandat)},
                                {QStringLiteral("kindnr"), Value(child)},
                                {QStringLiteral("adrnr"), Value(adr)},
                                {QStringLiteral("gueltigab"), Value(QDate(2025, 9, 1))},
                                {QStringLiteral("gueltig"), Value(true)},
                                {QStringLiteral("referenz"), Value(QStringLiteral("DIDI-FAM-%1").arg(i + 1))},
                                {QStringLiteral("iban"), Value(QStringLiteral("DE02120300000000202051"))},
                                {QStringLiteral("bic"), Value(QStringLiteral("BYLADEM1001"))},
                                {QStringLiteral("art"), Value(QStringLiteral("W"))},
                                {QStringLiteral("mnr"), client}}));
            ASSERT_TRUE(
                insert(QStringLiteral("bbeleg"), {{QStringLiteral("bgnr"), Value(agreed)},
                                                  {QStringLiteral("kindnr"), Value(child)},
                                                  {QStringLiteral("bsmanr"), Value(schema)},
                                                  {QStringLiteral("btyp"), Value(QStringLiteral("V"))},
                                                  {QStringLiteral("gueltigvon"), Value(QDate(2025, 9, 1))},
                                                  {QStringLiteral("bznr"), Value(adr)},
                                                  {QStringLiteral("bzzahlart"), Value(QStringLiteral("L"))},
                                                  {QStringLiteral("bzsmnr"), Value(mandat)},
                                                  {QStringLiteral("mnr"), client}}));
            ASSERT_TRUE(insert(QStringLiteral("bpos"), {{QStringLiteral("bpnr"), Value(9701 + i)},
                                                        {QStringLiteral("parentnr"), Value(agreed)},
                                                        {QStringLiteral("ptyp"), Value(QStringLiteral("V"))},
                                                        {QStringLiteral("lfdnr"), Value(qint64(1))},
                                                        {QStringLiteral("bartnr"), Value(feeType)},
                                                        {QStringLiteral("menge"), Value(Money::fromWhole(1))},
                                                        {QStringLiteral("ebetrag"), Value(eur(f.amount))},
                                                        {QStringLiteral("mnr"), client}}));
            want << holder + u'|' + QString::number(mandat) + u'|' + eur(f.amount).toPlainString(4);
        }

        QString result;
        whenModal([this, &result](QWidget *w) {
            chooseText(control<QComboBox>(w, QStringLiteral("cboSchema")), QStringLiteral("Familien"));
            typeInto(w, QStringLiteral("txtAbrechnungstag"), QStringLiteral("15.01.2026"));
            typeInto(w, QStringLiteral("txtFaellig"), QStringLiteral("20.01.2026"));
            for (int page = 1; page < 5; ++page) {
                if (page == 4) {
                    auto *a = dynamic_cast<assbeitragserhebung *>(w);
                    for (QWidget *inside : w->findChildren<QWidget *>())
                        if (!a)
                            a = dynamic_cast<assbeitragserhebung *>(inside);
                    if (a)
                        determinedDebits = a->boCalcBeitr->totals.nzahlartls;
                }
                clickButton(w, QStringLiteral("cmdWeiter"));
            }
            result = control<QLabel>(w, QStringLiteral("lblErgebnis"))->text();
            clickButton(w, QStringLiteral("cmdAbbrechen"));
        });
        chooseMenu(QStringLiteral("extras"), QStringLiteral("Beitragserhebung"));
        EXPECT_EQ(determinedDebits, 3);
        EXPECT_EQ(result, QStringLiteral("3 Lastschriften wurden angelegt!"))
            << prompter.messages().join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT name, smnr, betrag FROM %szahlung ORDER BY smnr")), want);
    }

    // The three families' month alone.
    void walkThreeFamilies(const QString &) { collectThreeFamilies(); }

    // The month's steps in their order.
    void walk(const QString &sepaFolder)
    {
        fixtureClient();
        takeInChild();
        ASSERT_GT(kindnr, 0);
        setUpFeeType();
        setUpFeeSchema();
        ASSERT_GT(vorlage, 0);
        agreeFees();
        ASSERT_GT(agreement, 0);
        priceMonth();
        enterMandate();
        agreeWithoutSchema();
        ASSERT_GT(unschemed, 0);
        if (beforeBilling)
            beforeBilling();
        collectMonth(sepaFolder);
        if (afterBilling)
            afterBilling();
        checkProtocolNamesTheUnbilled();
        reviewJournal();
        printFeeNotices(QDir(sepaFolder).filePath(QStringLiteral("bescheide")));
        exportFunding(QDir(sepaFolder).filePath(QStringLiteral("kibigweb")));
        collectTwoPayers(sepaFolder);
        exportToCashSystem(sepaFolder);
        exportToDatev(sepaFolder);
    }
};

} // namespace kita::test::month
