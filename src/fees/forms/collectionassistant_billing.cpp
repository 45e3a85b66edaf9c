#include "data/changelog.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/dataenv.h"
#include "data/datareader.h"
#include "data/dataservices.h"
#include "data/lock.h"
#include "data/odbc.h"
#include "data/session.h"
#include "data/storefailure.h"
#include "fees/bobarten.h"
#include "fees/calcbbelege.h"
#include "fees/debitexport.h"
#include "fees/duefees.h"
#include "fees/exportunit.h"
#include "fees/feeexport.h"
#include "fees/feelookups.h"
#include "fees/feereportactions.h"
#include "fees/feerunreset.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/collectionassistant_p.h"
#include "fees/forms/variablefees.h"
#include "fees/invoices.h"
#include "io/logfile.h"
#include "reports/forms/reportselect.h"
#include "reports/systemrows.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/options.h"
#include "util/strings.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kita {

using namespace collection;

// ------------------------------------------------------ an earlier billing

bool assbeitragserhebung::validateabrechnungsmode()
{
    setabrechnungsparams();
    const bocalcbbelege &run = *boCalcBeitr;
    const QDate day = run.parameters.daktivdate;
    const EarlierBilling e = findearlierbilling(run.parameters.nbeitragsschema, day.year(), day.month());
    cabrmode = QStringLiteral("A");
    if (e.failed) {
        cabrmode.clear();
        return MsgErr(
            QStringLiteral("Ob dieser Monat bereits abgerechnet wurde, konnte nicht gelesen werden; "
                           "er wird nicht abgerechnet.\n\nBitte versuchen Sie es erneut. Tritt der "
                           "Fehler wieder auf, wenden Sie sich an Ihre Systembetreuung."));
    }
    if (!e.found())
        return true;
    const QString answer = formsRegistry()
                               .doform(QStringLiteral("frmabrvariante"),
                                       {e.run > 0 ? Value(e.date) : Value(qint64(e.vouchers)), Value(e.run)})
                               .toString()
                               .trimmed();
    cabrmode = answer;
    if (answer.isEmpty())
        return false;
    if (answer == u"P") {
        optModus->setValue(Value(qint64(2)));
        cmode = QStringLiteral("P");
        return true;
    }
    if (answer != u"RESET")
        return true;
    // The month is billed again only once the earlier billing is undone, and that happens
    // with the new run, in its transaction: until the run is written the month stays billed
    // as it is. A run that cannot be undone stops here with its reason.
    if (e.run > 0) {
        // Bookings already handed on stay with the accounting system: the user is told
        // which files they are in before the run is undone.
        const QString handed = deliveredquestion(e.run);
        if (!handed.isEmpty() && !MsgConfirm(handed)) {
            cabrmode.clear();
            return false;
        }
        // A lost link the server's connection has told: the month stays billed, told once.
        bool told = false;
        const QString refused = checkundobeitragslauf(e.run, run.parameters.nbeitragsschema, day, &told);
        if (!refused.isEmpty()) {
            if (!told)
                MsgErr(refused);
            cabrmode.clear();
            return false;
        }
        boCalcBeitr->pendingundo = MonthUndo{MonthUndo::Kind::Run, e.run, run.parameters.nbeitragsschema, day,
                                             run.parameters.cbeitragsschemaname};
        return true;
    }
    if (!MsgConfirm(QStringLiteral("Sind Sie sicher, dass Sie die bereits abgerechneten Beitragspositionen "
                                   "zurücksetzen und ggf. erneut abrechnen wollen?"))) {
        cabrmode.clear();
        return false;
    }
    boCalcBeitr->pendingundo = MonthUndo{MonthUndo::Kind::Positions, 0, run.parameters.nbeitragsschema, day,
                                         run.parameters.cbeitragsschemaname};
    return true;
}

void assbeitragserhebung::noteundone(qint64 schema, const QString &schemaname, const QDate &day)
{
    m_undoneschema = schema;
    m_undoneday = day;
    m_undonetext = QStringLiteral("Die bisherige Abrechnung '") + schemaname + QStringLiteral("' für ") +
                   cnmonth(day.month()) + u' ' + QString::number(day.year()) +
                   QStringLiteral(" wurde zurückgesetzt und der Monat nicht erneut abgerechnet.\n\nDer "
                                  "Monat ist jetzt nicht abgerechnet: Seine Beiträge sind offen, und es "
                                  "gibt für ihn keine Lastschriften, bis Sie ihn erneut abrechnen.");
}

bool assbeitragserhebung::undoearlier(bool apart)
{
    MonthUndo &undo = boCalcBeitr->pendingundo;
    if (!undo.pending())
        return true;
    bool told = false;
    const QString refused = undomonth(undo, &told);
    if (!refused.isEmpty()) {
        if (!told)
            MsgErr(refused);
        return false;
    }
    // Undone in a transaction of its own, the month stays undone when what follows fails:
    // the assistant says so if it closes before the month is billed again.
    if (apart) {
        noteundone(undo.schema, undo.schemaname, undo.month);
        undo = MonthUndo();
    }
    return true;
}

bool assbeitragserhebung::billagain(bool paid)
{
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    std::unique_ptr<Transaction> t;
    if (c && boCalcBeitr->pendingundo.pending()) {
        t = std::make_unique<Transaction>(*c, Connection::TransactionMode::Immediate);
        if (!t->isActive())
            return tellStoreFailure(c, QStringLiteral("Die Abrechnung konnte nicht begonnen werden."));
    }
    if (!undoearlier(!t) || !bill(paid)) {
        if (t)
            t->rollback();
        return false;
    }
    if (t && !t->commit()) {
        tellStoreFailure(c, QStringLiteral("Die Abrechnung konnte nicht gespeichert werden."));
        return false;
    }
    boCalcBeitr->pendingundo = MonthUndo();
    return true;
}

void assbeitragserhebung::tellundone()
{
    if (m_undonetext.isEmpty())
        return;
    const QString text = m_undonetext;
    m_undonetext.clear();
    MsgInfo(text);
}

// --------------------------------------------------------- variable fees

void assbeitragserhebung::editvarbeitraege()
{
    auto *f = new frmeditvarbeitraege(*boCalcBeitr);
    if (!f->Init()) {
        delete f;
        return;
    }
    if (f->openWindow().toString() != u"1")
        return;
    // The entered values go into the month's vouchers, and the fees are determined anew
    // from them. Positions of the earlier billing the run undoes are changed only as open
    // positions: the undo goes into the store with them.
    Connection *c = tableConnection(QStringLiteral("bbeleg"));
    std::unique_ptr<Transaction> t;
    if (c && boCalcBeitr->pendingundo.pending()) {
        t = std::make_unique<Transaction>(*c, Connection::TransactionMode::Immediate);
        if (!t->isActive()) {
            tellStoreFailure(c, QStringLiteral("Die geänderten Beiträge konnten nicht gespeichert werden."));
            return;
        }
    }
    const MonthUndo undo = boCalcBeitr->pendingundo;
    if (!undoearlier(false)) {
        if (t)
            t->rollback();
        return;
    }
    if (!boCalcBeitr->writechangedpositions() || (t && !t->commit())) {
        if (t)
            t->rollback();
        MsgErr(QStringLiteral("Die geänderten Beiträge konnten nicht gespeichert werden!"));
        return;
    }
    if (undo.pending()) {
        noteundone(undo.schema, undo.schemaname, undo.month);
        boCalcBeitr->pendingundo = MonthUndo();
    }
    getfaelligebeitraege();
    showpage(2);
}

// ------------------------------------------------------------- fee lists

bool assbeitragserhebung::printlist(const QString &given)
{
    bocalcbbelege &run = *boCalcBeitr;
    Session *s = currentSession();
    if (!s || !s->isOpen() || !run.ccursorname.exists(s->connection()))
        return MsgInfo(QStringLiteral("Keine Beitragsdaten ausgewählt!"));
    const QString id =
        given.trimmed().isEmpty() ? selectAuswert(QStringLiteral("KB"), QString()) : given.trimmed();
    if (id.isEmpty())
        return false;
    const QString kind = run.parameters.cabrartfilter.trimmed();
    // A list shows each position's text as the voucher reads it.
    if (run.getlistcursor(kind == u"E" || kind == u"D") <= 0 || !run.buildreportcursor() ||
        !run.expandreporttexts())
        return false;
    // A list's action may sum the fees per cost centre of the run's fee types.
    std::unique_ptr<ReportFeeTypes> types;
    if (run.obarten) {
        run.obarten->setkstsummen();
        types = std::make_unique<ReportFeeTypes>(*run.obarten);
    }
    // The list's own selection may make and drop a cursor of the run's name; the billing
    // after a list printed from page 3 reads the run's rows.
    Connection &c = s->connection();
    if (!run.ccursorname.setAside(c))
        return MsgErr(QStringLiteral("Die Beitragsliste kann nicht gedruckt werden: Die ermittelten "
                                     "Beiträge konnten nicht zurückgelegt werden."));
    DoReport(QStringLiteral("KB;;") + id, QString(), {}, QStringLiteral("curBRP"));
    if (!run.ccursorname.takeBack(c))
        return MsgErr(QStringLiteral("Die ermittelten Beiträge konnten nach dem Druck nicht "
                                     "wiederhergestellt werden. Bitte ermitteln Sie die Beiträge neu."));
    return true;
}

// ---------------------------------------------------------------- billing

void assbeitragserhebung::logabrechnung(const QString &text)
{
    // The month undone is billed again.
    const QDate billed = boCalcBeitr->parameters.daktivdate;
    if (boCalcBeitr->parameters.nbeitragsschema == m_undoneschema && billed.year() == m_undoneday.year() &&
        billed.month() == m_undoneday.month())
        m_undonetext.clear();
    const bocalcbbelege &run = *boCalcBeitr;
    QString title = cabrmode == u"RESET"  ? QStringLiteral("Wiederholung der Beitragsabrechnung")
                    : cabrmode == u"REST" ? QStringLiteral("Nachberechnung")
                                          : QStringLiteral("Beitragsabrechnung");
    if (lstorno)
        title += QStringLiteral(" STORNO");
    title += u' ' + run.parameters.cbeitragsschemaname + QStringLiteral(" zum Stichtag ") +
             run.parameters.daktivdate.toString(QStringLiteral("dd.MM.yyyy"));
    if (run.parameters.dfaelligdate.isValid() && run.parameters.dfaelligdate != run.parameters.daktivdate)
        title += QStringLiteral(" (Fällig zum ") +
                 run.parameters.dfaelligdate.toString(QStringLiteral("dd.MM.yyyy")) + u')';
    // Through the client's own session, as the run's other writes go.
    const DataEnv env = currentDataEnv();
    changeLog().addmsg(QStringLiteral("BEITRABR"), title, text, &env);
}

bool assbeitragserhebung::intern()
{
    if (!billagain(false))
        return false;
    logabrechnung(QStringLiteral("Interne Abrechnung"));
    return true;
}

bool assbeitragserhebung::validatezvparams()
{
    // Kept in the export settings once the run's unit holds the export lock (see
    // keepchoices).
    lsetbezahltbeils = chkBezahlt->value().toBool();
    if (cboHausbank->currentIndex() < 0) {
        MsgInfo(QStringLiteral("Bitte wählen Sie eine Bankverbindung aus!"));
        cboHausbank->setFocus();
        return false;
    }
    nbanknr = cboHausbank->value().toInt();
    const QDate d = txtLSFaellig->value().toDate();
    if (!d.isValid()) {
        MsgInfo(QStringLiteral("Bitte geben Sie ein Fälligkeitsdatum für die Lastschriften an!"));
        txtLSFaellig->setFocus();
        return false;
    }
    dfaellig = d;
    cverwzw1 = txtVerwZW->value().toString().trimmed();
    cverwzw2.clear();
    return true;
}

bool assbeitragserhebung::bill(bool paid, qint64 run)
{
    return boCalcBeitr->writeabrechnungspositionen(paid, run);
}

bool assbeitragserhebung::createlastschriften(qint64 run)
{
    std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBESEPA"));
    auto *ls = dynamic_cast<LastschriftExport *>(e.get());
    if (!ls)
        return showNotAvailable(QStringLiteral("boBESEPA"));
    e->lstorno = lstorno;
    e->ocalcbeitrag = boCalcBeitr.get();
    e->nblaufnr = run;
    ls->nbanknr = nbanknr;
    ls->dfaellig = dfaellig;
    ls->cverwzw1 = cverwzw1;
    ls->cverwzw2 = cverwzw2;
    // A statement of the export that fails is told once, in the export's own message.
    StoreFailureScope failures;
    const bool written = e->createexportfile();
    e->ocalcbeitrag = nullptr;
    nlscount = ls->nlscount;
    ngscount = ls->ngscount;
    // An export that failed has told why; the run around it is taken back whole.
    if (!written) {
        failures.taken();
        nlscount = ngscount = 0;
        return false;
    }
    // The payers the user chose on page 3 to bill without a debit were told there.
    QStringList untold;
    for (const QString &name : ls->amandatfehler)
        if (!m_ohnemandat.contains(name))
            untold << name;
    if (!untold.isEmpty())
        MsgInfo(
            QStringLiteral("Für folgende Beitragszahler liegt kein gültiges SEPA-Mandat vor, es wurde keine "
                           "Lastschrift angelegt:\n") +
            untold.join(u'\n'));
    return nlscount + ngscount > 0;
}

bool assbeitragserhebung::lastschriften()
{
    if (!right(u'1')) {
        MsgInfo(QStringLiteral("Sie haben keine Berechtigung zum Erstellen von Lastschriften!"));
        return false;
    }
    const bocalcbbelege &run = *boCalcBeitr;
    nlscount = ngscount = 0;
    if (run.totals.nbetzahlartls > Money() || run.totals.nbetzahlartgs > Money() ||
        run.totals.nzahlartls > 0 || run.totals.nzahlartgs > 0) {
        if (!validatezvparams())
            return false;
        // The payment rows and the billed run go into the store together: a run that
        // cannot be written leaves no debits behind, and no debit goes out unbilled.
        // The SEPA file is placed once the run is committed, and only then.
        ExportUnit unit;
        QString error;
        if (!unit.begin(error)) {
            MsgErr(QStringLiteral("Der Beitragsexport kann nicht beginnen:") + u'\r' + error);
            return false;
        }
        keepchoices(false, true);
        Connection *c = tableConnection(QStringLiteral("bbeleg"));
        const bool together = c && c == tableConnection(QStringLiteral("szahlung"));
        std::unique_ptr<Transaction> t;
        if (together)
            t = std::make_unique<Transaction>(*c, Connection::TransactionMode::Immediate);
        // The month's earlier billing is undone in the same transaction, before the run is
        // made: a run that is not written leaves it billed as it was. The run is made first:
        // each payment row carries its number, so that undoing the run takes its own debits
        // along and no other run's.
        const qint64 blauf = undoearlier(!t) ? boCalcBeitr->createnewblauf() : 0;
        if (blauf > 0 && createlastschriften(blauf) && bill(lsetbezahltbeils, blauf)) {
            if ((t && !t->commit()) || !unit.commit(error)) {
                if (unit.placementFailed()) {
                    MsgErr(error);
                } else {
                    nlscount = ngscount = 0;
                    if (error.isEmpty())
                        tellStoreFailure(
                            c, QStringLiteral("Die Lastschriften konnten nicht gespeichert werden."));
                    else
                        MsgErr(QStringLiteral("Die Lastschriften konnten nicht gespeichert werden: ") +
                               error);
                    return true;
                }
            }
            boCalcBeitr->pendingundo = MonthUndo();
            nblaufnr = boCalcBeitr->nblaufnr;
            logabrechnung(getlastschriftinfo());
        } else {
            nlscount = ngscount = 0;
            if (t) {
                t->rollback();
            } else if (blauf > 0) {
                boBLauf l;
                l.delete_(Value(blauf));
            }
            unit.rollback();
        }
        return true;
    }
    if (MsgYesNo(
            QStringLiteral("Es wurden keine Beiträge mit der Zahlart 'Lastschrift' gefunden.\nSollen die "
                           "Beitragsdaten trotzdem abgerechnet werden?")) &&
        billagain(false))
        logabrechnung(QStringLiteral("Keine Beiträge mit Zahlungsart Lastschrift."));
    return true;
}

bool assbeitragserhebung::exportbeitraege(xlogfile &log)
{
    const bool ok = boBExport->createexportfile();
    if (!ok)
        log.add(
            QStringLiteral("<p><b>Es konnte keine Exportdatei angelegt werden.<br />Der Beitragsexport wurde "
                           "abgebrochen!</b></p>"));
    else if (boBExport->nexportcount == 0)
        log.add(QStringLiteral("<p><b>Es konnte keine Exportdatei angelegt werden.</b></p>"));
    else if (!boBExport->cdebfilename.isEmpty() || !boBExport->cfilenames.isEmpty()) {
        // Several files went out: the folder once, then each file, so that the user takes
        // the debtors (and mandates) into the accounting system with the bookings.
        const auto name = [](const QString &file) { return QFileInfo(file).fileName().toHtmlEscaped(); };
        QString text =
            QStringLiteral("<p>Die Exportdateien wurden im Verzeichnis<br /><b>") +
            QDir::toNativeSeparators(QFileInfo(boBExport->cfilename).absolutePath() + u'/').toHtmlEscaped() +
            QStringLiteral("</b> abgelegt.</p>");
        if (!boBExport->cdebfilename.isEmpty()) {
            // Bookings split over several files (DATEV's external payers) are all named.
            const QString bookings =
                boBExport->cfilenames.isEmpty()
                    ? name(boBExport->cfilename)
                    : boBExport->cfilenames.toHtmlEscaped().replace(u'\r', QStringLiteral("<br />"));
            text += QStringLiteral("<p>Debitoren: <b>") + name(boBExport->cdebfilename) +
                    QStringLiteral("</b><br />") + QString::number(boBExport->ndebitorencount) +
                    QStringLiteral(" Debitoren wurden exportiert.</p><p>Buchungen: <b>") + bookings +
                    QStringLiteral("</b><br />") + QString::number(boBExport->nexportcount) +
                    QStringLiteral(" Buchungen wurden exportiert.</p>");
            if (boBExport->mandatecount() > 0)
                text += QStringLiteral("<p>Mandate: <b>") + name(boBExport->mandatefilename()) +
                        QStringLiteral("</b><br />") + QString::number(boBExport->mandatecount()) +
                        QStringLiteral(" Mandate wurden exportiert.</p>");
        } else {
            text += QStringLiteral("<p><b>") +
                    boBExport->cfilenames.toHtmlEscaped().replace(u'\r', QStringLiteral("<br />")) +
                    QStringLiteral("</b></p>");
        }
        log.add(text + QStringLiteral("<p>Die erstellten Exportdateien können jetzt in Ihrem "
                                      "Buchhaltungsverfahren importiert werden.</p>"));
    } else
        log.add(QStringLiteral("<p>Die Exportdatei wurde abgelegt:<br /><b>") +
                boBExport->cfilename.toHtmlEscaped() + QStringLiteral("</b><br />") +
                QString::number(boBExport->nbuchungencount) +
                QStringLiteral(
                    " Buchungen wurden exportiert.</p><p>Die erstellte Exportdatei kann jetzt in Ihrem "
                    "Buchhaltungsverfahren importiert werden.</p>"));
    return ok;
}

void assbeitragserhebung::exportrechnungen(xlogfile &log, qint64 blauf)
{
    std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boberechnung"));
    auto *re = dynamic_cast<boberechnung *>(e.get());
    bool ok = false;
    if (re) {
        re->ocalcbeitrag = boCalcBeitr.get();
        re->lstorno = lstorno;
        re->cstandardbuchungstext = bookingtext();
        re->nblaufnr = blauf;
        ok = re->createexportfile();
        re->ocalcbeitrag = nullptr;
    }
    const int n = ok ? re->nrechnungencount : 0;
    log.add(n == 0   ? QStringLiteral("<p><b>Es konnten keine Belege angelegt werden.</b></p>")
            : n == 1 ? QStringLiteral("<p><b>Es wurde ein Beleg angelegt.</b></p>")
                     : QStringLiteral("<p><b>Es wurden ") + QString::number(n) +
                           QStringLiteral(" Belege angelegt.</b></p>"));
}

bool assbeitragserhebung::takefilenumber()
{
    const QString typed = txtDateinummer->value().toString().trimmed();
    // Left as shown: the stored number counts, whatever another workstation drew meanwhile.
    if (typed == m_shownfilenr)
        return true;
    bool number = !typed.isEmpty();
    for (QChar ch : typed)
        number = number && ch >= u'0' && ch <= u'9';
    if (!number) {
        MsgInfo(QStringLiteral("Bitte geben Sie als nächste fortlaufende Dateinummer eine Zahl ein!"));
        txtDateinummer->setFocus();
        return false;
    }
    const qint64 n = typed.toLongLong();
    const qint64 stored = settingValue(optionDefs().dateinummer, feeStores()).toInt();
    if (n < stored) {
        // A number below the stored one has been drawn already: its file may not yet be
        // imported, and the same name would replace it.
        MsgInfo(QStringLiteral("Die Dateinummer ") + typed +
                QStringLiteral(" ist bereits vergeben. Die nächste freie Dateinummer ist ") +
                QString::number(stored) + u'.');
        m_shownfilenr = QString::number(stored);
        txtDateinummer->setValue(Value(m_shownfilenr));
        txtDateinummer->setFocus();
        return false;
    }
    storeSetting(optionDefs().dateinummer, Value(n), feeStores());
    return true;
}

void assbeitragserhebung::keepchoices(bool exportpath, bool debits)
{
    // Only inside the export lock: a write rewrites the whole ini file, and made while
    // another workstation's export draws its file number from that file, it would put the
    // old number back, so that the next export draws it again and its files replace the
    // other run's.
    if (exportpath)
        feeStores().write(optionDefs().exportpfad, Value(txtExportPfad->value().toString().trimmed()));
    if (debits)
        feeStores().write(exportSettingDefs().setbezahltbeils, Value(lsetbezahltbeils ? 1 : 0));
}

QString assbeitragserhebung::bookingtext() const
{
    return txtButext && !txtButext->isHidden() ? txtButext->Text->toPlainText().trimmed() : QString();
}

bool assbeitragserhebung::singleexport()
{
    if (!right(u'2')) {
        MsgInfo(QStringLiteral("Sie haben keine Berechtigung zum Export der Beitragsdaten!"));
        return false;
    }
    if (!boBExport)
        return showNotAvailable(m_exportclass);
    const bool withdebits = feeOn(optionDefs().dta);
    const bool exportfirst = feeOn(exportSettingDefs().exportvorsepa);
    if (withdebits && !validatezvparams())
        return false;
    bocalcbbelege &run = *boCalcBeitr;
    xlogfile log;
    log.openlog(QStringLiteral("Beitragsexport"), true,
                QStringLiteral("Beitragsexport: ") + run.parameters.cbeitragsschemaname);
    // The run, its export and its debits are one unit: the export lock is held from here,
    // and the files are placed only once the billed run is committed.
    ExportUnit unit;
    QString error;
    if (!unit.begin(error)) {
        MsgErr(QStringLiteral("Der Beitragsexport kann nicht beginnen:") + u'\r' + error);
        log.closelog();
        return false;
    }
    keepchoices(true, withdebits);
    if (!takefilenumber()) {
        log.closelog();
        return false;
    }
    boBExport->lstorno = lstorno;
    boBExport->cstandardbuchungstext = bookingtext();
    boBExport->ocalcbeitrag = &run;
    // The run, the payment rows and the billed positions go into the store together: a
    // run deleted again takes its payment rows along.
    Connection *c = tableConnection(QStringLiteral("blauf"));
    const bool together = c && c == tableConnection(QStringLiteral("szahlung"));
    std::unique_ptr<Transaction> t;
    if (together)
        t = std::make_unique<Transaction>(*c, Connection::TransactionMode::Immediate);
    // The month's earlier billing is undone in the same transaction, before the run is made:
    // a run that is not written leaves it billed as it was.
    const qint64 blauf = undoearlier(!t) ? run.createnewblauf() : 0;
    if (blauf <= 0) {
        log.closelog();
        return false;
    }
    nblaufnr = blauf;
    boBExport->nblaufnr = blauf;
    nlscount = ngscount = 0;
    const bool invoices = optionOn(opt::exportrechnungen);
    if (invoices)
        exportrechnungen(log, blauf);
    const auto debits = [&] {
        if (!createlastschriften(blauf))
            return false;
        log.add(QStringLiteral("<p>Zahlungsverkehr: ") + getlastschriftinfo() + QStringLiteral("</p>"));
        return true;
    };
    bool declined = false;
    bool exported = false;
    if (withdebits && exportfirst) {
        exported = exportbeitraege(log);
        if (exported && !debits() &&
            !MsgYesNo(QStringLiteral("Soll die Abrechnung trotzdem abgeschlossen werden?"))) {
            // The files of an export that is not billed would be booked without a run:
            // the unit rolls back and places none of them.
            declined = true;
        }
    } else if (withdebits) {
        if (debits() ||
            MsgYesNo(QStringLiteral("Soll der Export der Beitragsdaten trotzdem durchgeführt werden?")))
            exported = exportbeitraege(log);
    } else {
        exported = exportbeitraege(log);
    }
    const QString verfahren = optionText(opt::beitragsverfahren);
    QString text =
        QStringLiteral("Beitragsexport ") + verfahren + QStringLiteral(" in Datei ") + boBExport->cfilename;
    bool billed = false;
    if (!declined && exported && (boBExport->nexportcount > 0 || boBExport->nskippedcount > 0)) {
        if (withdebits)
            text += QStringLiteral("<br />") + getlastschriftinfo();
        billed = bill(lsetbezahltbeils, blauf);
    } else if (!declined && exported && boBExport->nlfdbelegnr > 0) {
        text += QStringLiteral("<br />Keine Buchungssätze exportiert");
        billed = bill(lsetbezahltbeils, blauf);
    }
    if (billed && t && !t->commit()) {
        tellStoreFailure(c, QStringLiteral("Die Abrechnung konnte nicht gespeichert werden."));
        billed = false;
    }
    if (billed && !unit.commit(error)) {
        // A file that could not be placed after the commit is named; the run stands. A lost
        // link (no reason) the server's connection tells.
        if (unit.placementFailed())
            MsgErr(error);
        else if (!error.isEmpty())
            MsgErr(QStringLiteral("Die Abrechnung konnte nicht gespeichert werden: ") + error);
        billed = unit.placementFailed();
    }
    if (billed) {
        run.pendingundo = MonthUndo();
        logabrechnung(text);
        // The invoices just issued are looked at in the voucher journal.
        cmdBelegjournal->setVisible(invoices && exported);
    } else {
        nlscount = ngscount = 0;
        nblaufnr = 0;
        if (t) {
            t->rollback(); // the run and its payment rows
        } else {
            boBLauf l;
            l.delete_(Value(blauf));
        }
        // Bookings of a run that does not exist never reach the accounting system: the
        // unit places none of its files.
        unit.rollback();
    }
    cexplogfile = log.getlogfilename();
    log.closelog();
    return true;
}

} // namespace kita
