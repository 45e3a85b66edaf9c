/*
 * Leads through the collection of a month's fees page by page. The entries of page 1 become the
 * parameters of one calculation object, getfaelligebeitraege runs it and writes the protocol, and
 * filllist shows the fees found; the pages that follow depend on mode and kind of billing. The
 * exporter, where there is one, works on the same calculation object. The month's lock is held
 * under clockkey and let go when the assistant finishes, closes or is destroyed. In a batch the
 * assistant starts again at page 1 for the next client.
 */
#include "fees/forms/collectionassistant.h"

#include "data/changelog.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/dataenv.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/calcbbelege.h"
#include "fees/debitexport.h"
#include "fees/duefees.h"
#include "fees/exportunit.h"
#include "fees/fadnr.h"
#include "fees/feeexport.h"
#include "fees/feelookups.h"
#include "fees/forms/billingvariant.h"
#include "fees/forms/collectionassistant_p.h"
#include "fees/forms/dtaruns.h"
#include "fees/forms/invoicejournal.h"
#include "fees/hooks.h"
#include "io/logfile.h"
#include "reports/forms/reportselect.h"
#include "reports/systemrows.h"
#include "reports/xreport.h"
#include "sepa/targetdays.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/statuscontrol.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kita {

using namespace collection;

QString assbeitragserhebung::pagesequence(const QString &mode, const QString &kind)
{
    // Pages are written as two digits each, so the pages 1, 2 and 8 give "010208". A mode without
    // a row of its own gets page 1 alone.
    const QString key = sequencemode(mode, kind);
    QList<int> ids{1};
    for (const AssistantSequence &r : sequencerows())
        if (r.mode == key)
            ids = r.pages;
    QString digits;
    for (int id : std::as_const(ids))
        digits += QStringLiteral("%1").arg(id, 2, 10, QLatin1Char('0'));
    return digits;
}

int assbeitragserhebung::pageof(const QString &sequence, int index)
{
    // The index counts from 1. In "010208" index 3 reads the two digits from position 4 and gives
    // 8; an index outside the sequence gives page 1.
    const int n = int(sequence.size() / 2);
    if (index < 1 || index > n)
        return 1;
    return sequence.mid(2 * (index - 1), 2).toInt();
}

QString assbeitragserhebung::lockkey(const QDate &day)
{
    // The key leaves out the day, so two billing days of the same month share one lock.
    return QStringLiteral("BA") + day.toString(QStringLiteral("yyyyMM"));
}

assbeitragserhebung::assbeitragserhebung()
    : xassistant(QStringLiteral("assBeitragserhebung"), QStringLiteral("Beiträge ermitteln"))
{
    cmoduleid = kRights;
    lmodal = true;
    // Lives as long as the assistant. The exporter holds a plain pointer to it, so it must not be
    // replaced while an exporter exists.
    boCalcBeitr = std::make_unique<bocalcbbelege>();
    // Comes before the connections below, which use the controls of the pages.
    buildpages();

    const QList<xbutton *> b =
        addbuttons({{QStringLiteral("cmdBelegjournal"), QStringLiteral("Belegjournal")},
                    {QStringLiteral("cmdDrucken"), QStringLiteral("Protokoll drucken")},
                    {QStringLiteral("cmdVarBeitraege"), QStringLiteral("Variable Beiträge erfassen")},
                    {QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
                    {QStringLiteral("cmdWeiter"), QStringLiteral("Weiter >")},
                    {QStringLiteral("cmdFertig"), QStringLiteral("Fertigstellen")},
                    {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    // Taken by position, so the first three entries of the list above must keep their places.
    cmdBelegjournal = b[0];
    cmdDrucken = b[1];
    cmdVarBeitraege = b[2];
    cmdBelegjournal->hide();
    connect(cmdBelegjournal, &QPushButton::clicked, this,
            [] { formsRegistry().doform(QStringLiteral("dsfrechnungsjournal")); });
    // A double click on the export page's heading turns the export of an ALLFOR1
    // procedure into its cancellation for the rest of the assistant's life.
    onDoubleClick(lblTitel, [this] {
        if (page() != 8 || optionText(opt::beitragsverfahren).toUpper() != u"ALLFOR1")
            return;
        lstorno = true;
        lblTitel->setText(QStringLiteral("Beitragsdaten stornieren"));
    });
    onClick(lblTitel, [this] {
        if (page() == 1)
            formsRegistry().doform(QStringLiteral("dsfbeitragsinbox"));
    });
    // A double click on the first page's step heading checks the debtor numbers given twice.
    onDoubleClick(lblSchritt, [this] {
        if (page() == 1)
            testDuplicateFad();
    });
    // A double click on the caption of the first page's choice lists the administrator the
    // fee changes of the billing day's month not yet billed (August 2022 without a day).
    onDoubleClick(optModus, [this] {
        const QDate day = txtAbrechnungstag->value().toDate();
        if (feesHooks().findFeeChanges)
            feesHooks().findFeeChanges(day.isValid() ? day.month() : 8, day.isValid() ? day.year() : 2022);
    });
    connect(cmdFertig, &QPushButton::clicked, this, [this] { finish(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { finish(); });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { print(); });
    connect(cmdVarBeitraege, &QPushButton::clicked, this, [this] {
        if (!userAllowed(QStringLiteral("bp"), u'e')) {
            MsgInfo(QStringLiteral("Sie haben keine Berechtigung für diese Funktion"));
            return;
        }
        editvarbeitraege();
    });
    for (QRadioButton *r : optModus->findChildren<QRadioButton *>())
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // toggled also fires for the button that goes off. Only the one going on counts, so a
            // change of choice runs setmode once.
            if (on)
                setmode(optModus->value().toInt() == 2 ? QStringLiteral("P") : QStringLiteral("A"));
        });
    connect(txtAbrechnungstag, &QLineEdit::editingFinished, this, [this] {
        const QDate d = txtAbrechnungstag->value().toDate();
        // A day that cannot be read leaves the other dates as they are. A valid one overwrites all
        // three, so dates that are to differ must be entered after the billing day.
        if (!d.isValid())
            return;
        txtBeitragsdatum->setValue(Value(d));
        txtFaellig->setValue(Value(d));
        txtBelegdatum->setValue(Value(d));
    });
    resize(720, 520);
}

assbeitragserhebung::~assbeitragserhebung()
{
    // Covers the ways out that pass neither finish nor closeEvent. After one of those clockkey is
    // empty, and only locks still owed are freed.
    freelock();
}

bool assbeitragserhebung::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // The files of an export cut off after its commit go under their names before
    // anything else happens here; while another workstation exports, that one places them
    // (and the export page waits for its lock).
    finishExportPlacements(false);
    // Must precede fillabrarten and the batch box further down: both ask whether there is an
    // exporter.
    createexporter();
    const bool hide = feeOn(exportSettingDefs().hidefaellig);
    lsetbezahltbeils = feeOn(exportSettingDefs().setbezahltbeils);
    chkBezahlt->setValue(Value(lsetbezahltbeils));
    fillschemas();
    const QDate today = appContext().today();
    for (xdatetextbox *d : {txtAbrechnungstag, txtFaellig, txtBeitragsdatum, txtBelegdatum})
        d->setValue(Value(today));
    // Fills the list before setmode, which selects an entry in it.
    fillabrarten();
    const QString verfahren = optionText(opt::beitragsverfahren).toUpper();
    const bool belegdatum = verfahren == u"DATEV" || verfahren == u"NEWSYSTEMBS";
    lblBelegdatum->setVisible(belegdatum);
    txtBelegdatum->setVisible(belegdatum);
    const bool butext = verfahren == u"DIAMANT" || verfahren == u"CITYNT";
    lblButext->setVisible(butext);
    txtButext->setVisible(butext);
    lblAbrArt->setVisible(optionOn(opt::abrarten));
    cboAbrArt->setVisible(optionOn(opt::abrarten));
    setmode(QStringLiteral("A"));
    lblFaellig->setVisible(!hide);
    txtFaellig->setVisible(!hide);
    fillhausbanken();
    // Remembers the client active at opening, since a batch moves on to other clients.
    norgmannr = appContext().clientNumber();
    oMP.setmandantenofgroup();
    // A batch needs more than one client in the group and an exporter, if there is one, that does
    // not rule it out.
    chkBatch->setVisible(oMP.getmancount() > 1 && !(boBExport && boBExport->lnobatchmode));
    showpage(1);
    if (cboHausbank->count() == 0 && (verfahren == u"SEPA" || verfahren == u"DTA" || feeOn(optionDefs().dta)))
        MsgInfo(
            QStringLiteral("Für den Mandanten '") + facilityName(currentDataEnv()) + QStringLiteral("'\n") +
            QStringLiteral("ist noch keine Bankverbindung angelegt.\n\nWenn Sie mit diesem Assistenten "
                           "SEPA-Lastschriften erzeugen wollen, legen Sie bitte zuerst eine Bankverbindung "
                           "an.\nRufen Sie dazu im Menü 'Datei' den Punkt 'Mandantenverwaltung' auf. Klicken "
                           "Sie auf den betreffenden Eintrag und dann auf 'Ändern'.\nÜber den Reiter "
                           "'Zahlungsverkehr / Banken' gelangen Sie in die entsprechende Ebene."));
    return true;
}

void assbeitragserhebung::createexporter()
{
    // Dropped first, so that boBExport stays empty when the export is switched off. The other
    // methods take an empty exporter as no export.
    boBExport.reset();
    if (!optionOn(opt::beitragsexport))
        return;
    m_exportclass = beitragsExportClass(optionText(opt::beitragsverfahren));
    boBExport = createBeitragsExport(m_exportclass);
    if (boBExport) {
        boBExport->ocalcbeitrag = boCalcBeitr.get();
        txtExportPfad->setValue(Value(boBExport->getexportpath()));
    }
}

void assbeitragserhebung::fillschemas()
{
    QueryResult r;
    QList<QPair<Value, QString>> rows;
    const ReadOutcome read =
        readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                     QStringLiteral("s.bsmanr, s.bez"), QString(), {}, QStringLiteral("s.bez"), r);
    if (read == ReadOutcome::Rows)
        for (int i = 0; i < r.size(); ++i)
            rows.append({r.value(i, QStringLiteral("bsmanr")),
                         r.value(i, QStringLiteral("bez")).toString().trimmed()});
    cboSchema->setRows(rows);
    // The list's one box told the failure; reading the standard too would tell it twice.
    if (read == ReadOutcome::Failed)
        return;
    const std::optional<qint64> standard = getNrOfStandardBeitragsSchema();
    // Schemas that cannot be read preselect no standard after the reader's one box.
    if (!standard)
        return;
    // A number of 0 or less means that no standard is set. If nothing is selected after this, the
    // first schema is taken.
    if (*standard > 0)
        cboSchema->setValue(Value(*standard));
    if (cboSchema->currentIndex() < 0 && cboSchema->count() > 0)
        cboSchema->setCurrentIndex(0);
}

void assbeitragserhebung::fillabrarten()
{
    QList<QPair<Value, QString>> rows;
    // The export is offered only with an exporter and then stands first, so it is the preselection
    // made below; without one the debits are.
    if (boBExport)
        rows.append({Value(QStringLiteral("E")), QStringLiteral("Export in Finanzverfahren")});
    rows.append({Value(QStringLiteral("D")), QStringLiteral("SEPA-Lastschriften")});
    rows.append({Value(QStringLiteral("I")), QStringLiteral("Interne Abrechnung")});
    rows.append({Value(QStringLiteral("-")), boBExport ? QStringLiteral("- Alle - (nur ermitteln)")
                                                       : QStringLiteral("- Alle -(nur ermitteln)")});
    // "-" stands for all kinds and only determines the fees; setabrechnungsparams turns it into an
    // empty filter.
    cboAbrArt->setRows(rows);
    cboAbrArt->setCurrentIndex(0);
}

void assbeitragserhebung::fillhausbanken()
{
    const QueryResult r =
        systemRows(QStringLiteral("sysmba"), QStringLiteral(" WHERE mannr = ? ORDER BY lfdnr, banknr"),
                   {currentDataEnv().clientNumber});
    QList<QPair<Value, QString>> rows;
    for (int i = 0; i < r.size(); ++i) {
        const QString iban = r.value(i, QStringLiteral("iban")).toString().trimmed();
        // An account without an IBAN is not offered.
        if (iban.isEmpty())
            continue;
        rows.append({r.value(i, QStringLiteral("banknr")),
                     r.value(i, QStringLiteral("name")).toString().trimmed() + QStringLiteral(" (") + iban +
                         QStringLiteral(", ") + r.value(i, QStringLiteral("bic")).toString().trimmed() +
                         u')'});
    }
    cboHausbank->setRows(rows);
    // One account is preselected. With several, none is, so that the user has to choose the one to
    // collect to.
    cboHausbank->setCurrentIndex(rows.size() == 1 ? 0 : -1);
    const SettingDef &fixed = exportSettingDefs().fixverwendungszweck;
    // Read with an empty default to tell a set text from a missing one. A set text is fixed and
    // locks the field; otherwise the setting's own default is proposed and can be changed.
    const QString fix = feeText(fixed, feeStores(), QString());
    txtVerwZW->setValue(Value(fix.isEmpty() ? fixed.def.toString() : fix));
    txtVerwZW->setEnabled(fix.isEmpty());
}

void assbeitragserhebung::setmode(const QString &mode)
{
    cmode = mode;
    const bool print = mode == u"P";
    const bool hide = feeOn(exportSettingDefs().hidefaellig);
    // Printing never bills, so it stands on "-"; billing goes back to the first kind offered.
    if (print)
        cboAbrArt->setValue(Value(QStringLiteral("-")));
    else
        cboAbrArt->setCurrentIndex(0);
    // The due date belongs to billing, the fee date and the way of payment to printing. The due
    // date also stays hidden when the setting says so.
    lblFaellig->setVisible(!print && !hide);
    txtFaellig->setVisible(!print && !hide);
    lblBeitragsdatum->setVisible(print);
    txtBeitragsdatum->setVisible(print);
    lblZahlungsweise->setVisible(print);
    cboZahlungsweise->setVisible(print);
    // Reset in both modes, so that a way of payment chosen for printing does not linger.
    cboZahlungsweise->setValue(Value(QStringLiteral("A")));
}

bool assbeitragserhebung::takelock()
{
    // A lock already held is enough, whatever day the field shows by now; freelock has to run
    // before another month can be taken.
    if (!clockkey.isEmpty())
        return true;
    const QDate day = txtAbrechnungstag->value().toDate();
    if (!day.isValid()) {
        MsgErr(QStringLiteral("Bitte geben Sie einen Abrechnungstag an!"));
        return false;
    }
    const QString key = lockkey(day);
    if (!applicationLock().set(key,
                               QStringLiteral("Die Beiträge dieses Monats werden derzeit von einer anderen "
                                              "Person bearbeitet oder abgerechnet!")))
        return false;
    // Remembered only after the lock was obtained, so freelock never frees a month that another
    // person holds.
    clockkey = key;
    return true;
}

void assbeitragserhebung::freelock()
{
    // A free the store does not take now (the server is out of reach) stays owed to the
    // lock manager, which meanwhile lets this program take the month again: the key is not
    // this form's any more either way. Each time the form lets a month go, what is still
    // owed is freed, so that no other workstation waits for this program's next lock.
    if (!clockkey.isEmpty()) {
        applicationLock().free(clockkey, 0);
        clockkey.clear();
    }
    applicationLock().freeowed();
}

// The due date step 1 announced, else the billing day.
QDate assbeitragserhebung::announcedduedate() const
{
    const QDate due = boCalcBeitr->parameters.dfaelligdate;
    return due.isValid() ? due : boCalcBeitr->parameters.daktivdate;
}

void assbeitragserhebung::setabrechnungsparams()
{
    // Copies the page's entries to the calculation. Later steps work with these values, so a
    // change on the page has no effect until this runs again.
    bocalcbbelege &run = *boCalcBeitr;
    run.parameters.llogkinderohnebeitrag = chkKinderOhneBeitrag->value().toBool();
    run.parameters.nbeitragsschema = cboSchema->value().toInt();
    run.parameters.cbeitragsschemaname = cboSchema->currentText().trimmed();
    run.parameters.dfaelligdate = txtFaellig->value().toDate();
    run.parameters.daktivdate = txtAbrechnungstag->value().toDate();
    // Billing takes the billing day as the fee date; printing may look at another day.
    run.parameters.dbeitragdate =
        cmode == u"A" ? run.parameters.daktivdate : txtBeitragsdatum->value().toDate();
    run.parameters.czahlart = cmode == u"A" ? QStringLiteral("A") : cboZahlungsweise->value().toString();
    cabrart = cboAbrArt->value().toString();
    // cabrart keeps the "-" for the decisions in this form, while the run gets an empty filter
    // instead.
    run.parameters.cabrartfilter = cabrart == u"-" ? QString() : cabrart;
    // The option says that holiday bookings are included and the parameter that they are left out,
    // hence the negation.
    run.parameters.lexcludeferienbuchungen = !optionOn(opt::beitragmitferienbuchung);
    run.parameters.labrechnungsmodus = cmode == u"A";
    run.parameters.dbelegdate = txtBelegdatum->value().toDate();
}

// The result says whether the assistant may go on to the protocol page, not whether fees were
// found: a billing run without fees also returns true. Whether the user gets beyond that page is
// decided by m_nextenabled.
bool assbeitragserhebung::getfaelligebeitraege()
{
    setabrechnungsparams();
    // Off until the end, so that every early return leaves the way forward closed.
    m_nextenabled = false;
    setStatusBarText(
        QStringLiteral("Die Beiträge der zum Fälligkeitsdatum aktiven Kinder werden ermittelt."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bocalcbbelege &run = *boCalcBeitr;
    xlogfile log;
    log.openlog(QStringLiteral("Beitragsermittlung"), true,
                QStringLiteral("Beiträge für ") + facilityName(currentDataEnv()));
    log.add(QStringLiteral("Beitragsschema: ") + run.parameters.cbeitragsschemaname.toHtmlEscaped());
    int count = 0;
    const bool ok = run.getbeitragsdaten(run.parameters.nbeitragsschema, run.parameters.daktivdate, true);
    // Restored before anything is told, or the messages below would appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    setStatusBarText(QString());
    if (ok) {
        // The bank the calculation names replaces the choice on the page; without one the choice
        // stays.
        if (run.nbanknr > 0)
            cboHausbank->setValue(Value(run.nbanknr));
        if (cabrart == u"E" && boBExport)
            run.getexportstatusbericht(log, *boBExport);
        else
            run.getstatusbericht(log, cmode);
        if (cmode == u"A") {
            // Billing counts the rows of the list, which can be empty although fees were
            // calculated. Printing has no list and counts the children.
            count = run.getlistcursor(cabrart == u"E" || cabrart == u"D");
            if (count > 0)
                filllist();
        } else {
            count = run.totals.ngesamtkinder;
        }
    } else {
        log.add(QStringLiteral("<p><b>Es konnten keine Beiträge ermittelt werden!</b></p>"));
    }
    // A read that failed says nothing about the children's agreements: it is told as what it
    // is, and the month is not taken further.
    if (!ok && !run.creadfailure.isEmpty()) {
        const QString failed =
            QStringLiteral("Es konnten keine Beiträge ermittelt werden: ") + run.creadfailure +
            QStringLiteral(".\n\nEs wurde nichts gespeichert. Tritt der Fehler wieder auf, "
                           "wenden Sie sich an Ihre Systembetreuung.");
        log.addpar(failed.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        // The name is kept because page 2's print button prints this file.
        clogfile = log.getlogfilename();
        log.closelog();
        MsgErr(failed);
        return false;
    }
    // The payers the debits will leave out for want of a usable mandate stand in the
    // protocol; page 3 names them again before anything is written.
    if (ok && cmode == u"A" && withdebits()) {
        QStringList names;
        // False means that the check itself failed, which differs from a check that found nobody.
        // Either way the run goes on and the protocol says so.
        if (!getzahlerohnemandat(names))
            log.addpar(QStringLiteral("<b>Die SEPA-Mandate der Beitragszahler konnten nicht geprüft "
                                      "werden!</b>"));
        else if (!names.isEmpty())
            log.addpar(QStringLiteral("<b>Für folgende Beitragszahler liegt kein gültiges SEPA-Mandat vor "
                                      "(keines, noch nicht gültig oder bereits verbraucht), es wird keine "
                                      "Lastschrift angelegt:</b><br>") +
                       names.join(u'\n').toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    }
    // Who was left without a fee, and why: a child whose agreement cannot be billed is
    // named, not silently passed over.
    const QStringList reasons = run.getgruendeohnebeitrag();
    // Written before the count is looked at, so the reasons are in the protocol even when other
    // children do have fees.
    if (!reasons.isEmpty()) {
        QString names;
        for (const QString &r : reasons)
            names += QStringLiteral("<br>") + r.toHtmlEscaped();
        log.addpar(QStringLiteral("<b>Für folgende Kinder wurden keine Beiträge ermittelt:</b>") + names);
    }
    if (count < 1) {
        // Why nothing was found stands on the protocol's page too: that page is where the
        // assistant goes on to, and the message is gone once it is read.
        QString why;
        if (!reasons.isEmpty()) {
            why = reasons.mid(0, 10).join(u'\n');
            // The message names ten children at most and then "...": with 14 reasons it shows the
            // first ten, the protocol all 14.
            if (reasons.size() > 10)
                why += QStringLiteral("\n...");
        } else if (!ok) {
            // Reached only when the calculation gave neither a result, nor a read failure, nor a
            // reason for a single child.
            why = QStringLiteral("Kein Kind hat im Abrechnungsmonat eine Beitragsvereinbarung dieses "
                                 "Beitragsschemas.");
            log.addpar(why.toHtmlEscaped());
        }
        // Fees were found, but a debit or an export needs the payer each is due from.
        if (const QStringList nopayer = ok && (cabrart == u"E" || cabrart == u"D")
                                            ? run.getkinderohnebeitragszahler()
                                            : QStringList();
            !nopayer.isEmpty()) {
            const QString payers =
                QStringLiteral("In der Beitragsvereinbarung folgender Kinder ist kein Beitragszahler "
                               "angegeben:\n") +
                nopayer.mid(0, 10).join(u'\n') + (nopayer.size() > 10 ? QStringLiteral("\n...") : QString()) +
                QStringLiteral("\n\nGeben Sie den Beitragszahler in der Beitragsvereinbarung des Kindes an.");
            // Put after the reasons already found, with an empty line between, since both can
            // apply in one run.
            why += (why.isEmpty() ? QString() : QStringLiteral("\n\n")) + payers;
            log.addpar(payers.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        }
        clogfile = log.getlogfilename();
        log.closelog();
        MsgInfo(QStringLiteral("Es konnten keine Beiträge ermittelt werden!") +
                (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
        // Billing still moves on, so that the protocol can be read, with the way beyond it closed;
        // printing stays where it is.
        return cmode == u"A";
    }
    clogfile = log.getlogfilename();
    log.closelog();
    // A single error closes the way forward, although the protocol page is shown.
    m_nextenabled = run.nerrorcount == 0;
    // What stops the export is told, not only written into the protocol below.
    if (cabrart == u"E" && boBExport && run.nerrorcount > 0)
        MsgInfo(QStringLiteral("Der Export der Beitragsdaten ist nicht möglich:\n\n") +
                (run.aexportfehler.isEmpty()
                     ? QStringLiteral("Die Angaben für den Export der Beitragsdaten sind "
                                      "unvollständig!")
                     : run.aexportfehler.join(u'\n')) +
                QStringLiteral("\n\nDie Einzelheiten stehen im Protokoll auf dieser Seite."));
    return true;
}

void assbeitragserhebung::filllist()
{
    bocalcbbelege &run = *boCalcBeitr;
    QueryResult r;
    // Emptied first, so no rows of an earlier run remain if the cursor cannot be read.
    grdListe->setRowCount(0);
    // The run's list is its own cursor on this connection; one that cannot be read back
    // shows no rows here, and the run's result page says what the run did.
    if (Session *s = currentSession();
        s && s->isOpen() && !cursor::read(s->connection(), QStringLiteral("curBAList"), r))
        r = QueryResult();
    grdListe->setRowCount(r.size());
    for (int i = 0; i < r.size(); ++i) {
        // In the order of the table's columns. Columns 3 and 4 are the amounts and are aligned to
        // the right below.
        const char *cols[] = {"lfdnr", "kindname", "bzname", "jabetrag", "anzbetrag", "bzzahlart"};
        for (int c = 0; c < 6; ++c) {
            auto *item = new QTableWidgetItem(r.value(i, QString::fromLatin1(cols[c])).toString().trimmed());
            if (c >= 3 && c <= 4)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdListe->setItem(i, c, item);
        }
    }
    lblAnzahl->setText(QStringLiteral("Fällige Beiträge: ") + QString::number(r.size()));
    lblSumme->setText(QStringLiteral("Summe: ") + YToC(Value(run.totals.ngesamtbetrag), true));
    // The youth offices' share stands under its column with the column's name, and only
    // where a youth office pays: a bare "0,00" beside the count said nothing.
    lblSummeJA->setText(QStringLiteral("Zuschuss JA: ") + YToC(Value(run.totals.njagesamtbetrag), true));
    lblSummeJA->setVisible(run.totals.njagesamtbetrag != Money());
    lblLS->setText(QStringLiteral("Lastschriften: ") + QString::number(run.totals.nzahlartls) +
                   QStringLiteral("    Summe Lastschriften: ") + YToC(Value(run.totals.nbetzahlartls), true));
    lblGS->setText(QStringLiteral("Gutschriften: ") + QString::number(run.totals.nzahlartgs) +
                   QStringLiteral("    Summe Gutschriften: ") + YToC(Value(run.totals.nbetzahlartgs), true));
    // Both lines depend on the credits: with debits alone neither is shown, and the sum above
    // stands by itself.
    lblLS->setVisible(run.totals.nzahlartgs > 0);
    lblGS->setVisible(run.totals.nzahlartgs > 0);
}

void assbeitragserhebung::verwzwplaceholders()
{
    // Each entry has to begin with the placeholder, itself without a blank: what stands before the
    // first blank is inserted, so "[KIND] Name des Kindes" gives "[KIND]".
    QStringList items{
        QStringLiteral("[MMJJ] Monat-Jahr der Beitragserhebung im Format 'MM-JJJJ'"),
        QStringLiteral("[MMMJJJJ] Monat und Jahr der Beitragserhebung im Format 'Monatsname JJJJ'"),
        QStringLiteral("[DATE] Fälligkeitsdatum der Beiträge"),
        QStringLiteral("[KIND] Name des Kindes"),
        QStringLiteral("[GRUPPE] Bezeichnung der Gruppe des Kindes"),
        QStringLiteral("[POSITIONEN] Beitragspositionen mit jeweiligem Betrag")};
    if (optionOn(opt::beitragsexport))
        items << (page() == 8 ? QStringLiteral("[FADNR] Finzanzadressnummer/Debitorennummer")
                              : QStringLiteral("[FADNR] Finanzadressnummer/Debitorennummer"));
    QList<MenuEntry> entries;
    for (const QString &i : std::as_const(items))
        entries << MenuEntry{i};
    const int chosen = prompter().chooseMenu(entries);
    // A negative result means that nothing was chosen. A disabled field holds the fixed text,
    // which must stay unchanged even though the list can be opened.
    if (chosen < 0 || chosen >= items.size() || !txtVerwZW->isEnabled())
        return;
    // The placeholder takes the place of the selection, at the cursor.
    txtVerwZW->insert(items.at(chosen).section(u' ', 0, 0));
}

void assbeitragserhebung::next()
{
    // Pages 5, 7 and 9 end a sequence, so they branch on the user's choice or start again instead
    // of going to the next page of the sequence.
    if (page() == 5) {
        switch (optWeiter->value().toInt()) {
        case 1:
            // In a batch the next client comes before page 1 is shown, so that the page opens for
            // that client.
            if (lbatchabrechnung)
                nextmandant();
            showpage(1);
            return;
        case 2:
            if (!userAllowed(QStringLiteral("za"), u'e'))
                return;
            {
                // Put together before finish, which closes this form. Bank 4 gives "4##L#"
                // followed by the due date; without a bank the argument is empty and the next
                // assistant starts without presets.
                const QString arg = nbanknr > 0 ? QString::number(nbanknr) + QStringLiteral("##L#") +
                                                      dfaellig.toString(QStringLiteral("dd.MM.yyyy"))
                                                : QString();
                finish();
                formsRegistry().doform(QStringLiteral("asssepafile"), {Value(arg)});
            }
            return;
        case 3:
            if (userAllowed(QStringLiteral("za"), u'-'))
                return;
            finish();
            formsRegistry().doform(QStringLiteral("dsfszahlungen"));
            return;
        default:
            finish();
            return;
        }
    }
    if (page() == 7) {
        switch (optDruckWeiter->value().toInt()) {
        case 1:
            // Returns to the choice of what to print; the calculation is not run again.
            gotopage(6);
            return;
        case 2:
            showpage(1);
            return;
        default:
            finish();
            return;
        }
    }
    if (page() == 9) {
        if (lbatchabrechnung)
            nextmandant();
        showpage(1);
        return;
    }
    // Leaving page 1 chooses the sequence and stands at its start.
    if (leavepage())
        forward();
}

void assbeitragserhebung::back()
{
    // The journal button belongs to the page being left, so it goes before the step back.
    cmdBelegjournal->hide();
    xassistant::back();
}

QString assbeitragserhebung::getlastschriftinfo() const
{
    const auto count = [](int n, const char *one, const char *many) {
        // One is written as a word, other numbers as digits: 1 debit and 3 credits give "Eine
        // Lastschrift und 3 Gutschriften wurden angelegt!".
        return n == 1 ? QString::fromUtf8(one) : QString::number(n) + u' ' + QString::fromUtf8(many);
    };
    if (nlscount > 0 && ngscount > 0)
        return count(nlscount, "Eine Lastschrift", "Lastschriften") + QStringLiteral(" und ") +
               count(ngscount, "eine Gutschrift", "Gutschriften") + QStringLiteral(" wurden angelegt!");
    if (nlscount > 0)
        return nlscount == 1 ? QStringLiteral("Eine Lastschrift wurde angelegt!")
                             : QString::number(nlscount) + QStringLiteral(" Lastschriften wurden angelegt!");
    if (ngscount > 0)
        return ngscount == 1 ? QStringLiteral("Eine Gutschrift wurde angelegt!")
                             : QString::number(ngscount) + QStringLiteral(" Gutschriften wurden angelegt!");
    return QStringLiteral("Es konnten keine Lastschriften angelegt werden!");
}

void assbeitragserhebung::print()
{
    // Page 2 shows the protocol of the calculation, so its print button prints that file instead
    // of a fee list.
    if (page() == 2) {
        printHTMLReport(clogfile, true,
                        QStringLiteral("Protokoll zur Datenermittlung der Beitragsabrechnung"));
        return;
    }
    // The fee lists are the reports of their area: the user chooses one and its own dialog
    // decides where it goes (printer, preview, a spreadsheet file).
    printlist(QString());
}

void assbeitragserhebung::finish()
{
    // What was left undone is told while the month is still locked and the client still active.
    // The client from the opening is back before the form closes, so whatever is opened next works
    // in it.
    tellundone();
    freelock();
    restoremandant();
    closeForm();
}

void assbeitragserhebung::closeEvent(QCloseEvent *e)
{
    // Closing the window itself does not pass finish, so the same steps run here. They may run a
    // second time after finish; for freelock that is harmless, as clockkey is empty by then.
    tellundone();
    freelock();
    restoremandant();
    xform::closeEvent(e);
}

void registerCollectionAssistant(FormFactory &factory)
{
    registerForm<assbeitragserhebung>(factory, QStringLiteral("assBeitragserhebung"));
    registerBillingVariant(factory);
    registerInvoiceJournal(factory);
    registerDtaRuns(factory);
}

} // namespace kita
