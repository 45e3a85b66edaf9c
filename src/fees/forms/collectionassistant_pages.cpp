// The pages of the fee-collection assistant: their table, the sequences by mode and kind
// of collection, the controls of each page and what is done as a page comes in front.

#include "fees/calcbbelege.h"
#include "fees/debitexport.h"
#include "fees/exportunit.h"
#include "fees/feeexport.h"
#include "fees/feelookups.h"
#include "fees/forms/collectionassistant.h"
#include "fees/forms/collectionassistant_p.h"
#include "reports/forms/reportselect.h"
#include "sepa/targetdays.h"
#include "ui/forms/controls.h"
#include "ui/xformlogic.h"
#include "util/dates.h"
#include "util/messages.h"

#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace kita {

using namespace collection;

namespace {

// Reads a whole file as UTF-8 text. An empty name, a missing file and one that can't be opened all
// give an empty string, so the protocol and export log pages then show a blank browser instead of
// an error.
QString loadFile(const QString &name)
{
    QFile f(name);
    if (name.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The key is what sequencemode() returns, and the numbers are those given to setpages() in
// buildpages(). Billing "D" runs 1, 2, 3, 4, 5, while "I" and "-" skip page 4 and go from the list
// straight to the result. A new kind of collection needs a row here under its joined key, and each
// number in a row needs an entry in the page table.
const QList<AssistantSequence> &assbeitragserhebung::sequencerows()
{
    // The pages by mode ("A" bills, "P" prints) and kind of collection.
    static const QList<AssistantSequence> rows{{QStringLiteral("AE"), {1, 2, 3, 8, 9}},
                                               {QStringLiteral("AD"), {1, 2, 3, 4, 5}},
                                               {QStringLiteral("AI"), {1, 2, 3, 5}},
                                               {QStringLiteral("A-"), {1, 2, 3, 5}},
                                               {QStringLiteral("P"), {1, 2, 6, 7}}};
    return rows;
}

// Mode "A" with kind "E" gives "AE", and kind "-" gives "A-". For mode "P" the kind is dropped, so
// a kind left over from an earlier billing run can't lead printing to a key without a row.
QString assbeitragserhebung::sequencemode(const QString &mode, const QString &kind)
{
    // Printing takes one way whatever the kind; billing has one per kind.
    return mode == u"P" ? mode : mode + kind;
}

// Each entry holds the page number, two titles, the builder, a step run as the page comes in front
// and a step run on leaving it. A leaving step that returns false keeps the page, which is why the
// work that can fail or be refused hangs there and not on entering the next page. An empty step
// means nothing happens at that point.
void assbeitragserhebung::buildpages()
{
    // Wraps a pointer to a build method into the callable the page table wants, with this bound
    // in. The inner closure copies the method pointer, because it is stored in the table and
    // called after this helper has gone out of scope.
    const auto build = [this](void (assbeitragserhebung::*make)(QWidget *, QVBoxLayout *)) {
        return [this, make](QWidget *w, QVBoxLayout *v) { (this->*make)(w, v); };
    };
    setpages({
        {1, QStringLiteral("Schritt 1"), QString(), build(&assbeitragserhebung::buildchoice),
         [this] {
             // The lock taken in leavechoice() is given up here, also when the user comes back
             // from a later page. The next attempt to leave page 1 takes it afresh.
             freelock();
             m_nextenabled = true;
             // Back on page 1 the month is billed again only as it is chosen anew.
             boCalcBeitr->pendingundo = MonthUndo();
         },
         [this] { return leavechoice(); }},
        {2,
         QStringLiteral("Schritt 2"),
         QStringLiteral("Ermittlung der Beiträge"),
         build(&assbeitragserhebung::buildprotocol),
         [this] { htmProtokoll->setHtml(loadFile(clogfile)); },
         {}},
        {3, QStringLiteral("Schritt 3"), QStringLiteral("Fällige Beiträge"),
         build(&assbeitragserhebung::buildlist),
         [this] {
             // The heading depends on the kind of collection chosen on page 1, so it is set on
             // each entry. A user who goes back and changes the kind would otherwise read the old
             // text.
             lblListe->setText(QStringLiteral("Liste der fälligen Beiträge ") +
                               (cabrart == u"D"   ? QStringLiteral("für den Lastschrifteinzug")
                                : cabrart == u"E" ? QStringLiteral("für den Beitragsexport")
                                                  : QStringLiteral("für die Abrechnung")));
         },
         [this] { return leavelist(); }},
        {4, QStringLiteral("Schritt 4"), QStringLiteral("Lastschriften anlegen"),
         build(&assbeitragserhebung::builddebits),
         [this] {
             // Page 8 may have taken the panel into its own layout, so page 4 fetches it back each
             // time it is entered. Position 0 puts it above the stretch that builddebits() added.
             // The date is then proposed anew from the announced due date, which replaces one
             // typed on an earlier visit.
             m_page4->insertWidget(0, m_zvpanel);
             m_zvpanel->show();
             txtLSFaellig->setValue(Value(nexttargettag(announcedduedate())));
         },
         [this] { return lastschriften(); }},
        {5,
         QStringLiteral("Schritt 5"),
         QStringLiteral("Lastschriften angelegt"),
         build(&assbeitragserhebung::buildresult),
         [this] { enterresult(); },
         {}},
        {6, QStringLiteral("Schritt 3"), QStringLiteral("Auswertung auswählen"),
         build(&assbeitragserhebung::buildreports),
         [this] {
             // The notice lines are worked out again on entry, since the months they speak of are
             // those of the latest determination.
             lstAuswertung->setlist(QString());
             shownoticedue();
         },
         // Without a choice the list says so and the page stays.
         [this] { return lstAuswertung->print(); }},
        {7,
         QStringLiteral("Schritt 4"),
         QStringLiteral("Wie gehts weiter?"),
         build(&assbeitragserhebung::buildafterprint),
         {},
         {}},
        {8, QStringLiteral("Schritt 4"), QStringLiteral("Beitragsdaten exportieren"),
         build(&assbeitragserhebung::buildexport), [this] { enterexport(); },
         [this] { return singleexport(); }},
        {9,
         QStringLiteral("Schritt 5"),
         QStringLiteral("Beitragsexport abgeschlossen"),
         build(&assbeitragserhebung::buildexportlog),
         [this] { enterexportlog(); },
         {}},
    });
    // The sequences refer to page numbers, so they are handed over after the table that defines
    // those pages.
    setsequences(sequencerows());
}

// Sets the title and the buttons from the page number alone, apart from a few flags. Each property
// is set for both outcomes, so a state left by the page before can't linger; a new page number has
// to be weighed in each of these conditions.
void assbeitragserhebung::pageshown(int n)
{
    if (n == 1)
        lblTitel->setText(QStringLiteral("Beiträge ermitteln für ") + facilityName(currentDataEnv()));
    else if (n == 8 && lstorno)
        lblTitel->setText(QStringLiteral("Beitragsdaten stornieren"));
    // Page 1's title is a link to the positions not billed yet.
    lblTitel->setCursor(n == 1 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // There is no way back from pages 5 and 9: the billing or export has run by then, as the steps
    // that do it belong to leaving page 3, 4 or 8. These same two pages are where the assistant
    // can be finished.
    cmdZurueck->setEnabled(n != 1 && n != 5 && n != 9);
    cmdFertig->setEnabled(n == 5 || n == 9);
    cmdFertig->setText(n == 5 || n == 9 ? QStringLiteral("Beenden") : QStringLiteral("Fertigstellen"));
    cmdDrucken->setVisible(n == 2 || n == 3 || n == 9);
    cmdDrucken->setText(n == 2 ? QStringLiteral("Protokoll drucken")
                               : QStringLiteral("Beitragsliste drucken"));
    cmdVarBeitraege->setVisible(n == 2);
    // Page 2 is the one page where going on depends on m_nextenabled. Page 1 sets that flag to
    // true on entry, so an earlier result that blocked the way doesn't outlive a new start.
    cmdWeiter->setEnabled(n == 2 ? m_nextenabled : true);
    // Skipping a client makes sense while a batch is running and another client is still to come,
    // so the button stays hidden for the last one.
    cmdSkip->setVisible(n == 1 && lbatchabrechnung && !lastmandant());
    // Once another page has been in front, the batch checkbox is hidden and m_batchgone records
    // it. Going back to page 1 doesn't undo this here, so the choice of batch mode is open just at
    // the start.
    if (n != 1) {
        m_batchgone = true;
        chkBatch->hide();
    }
}

// Page 5 ends three billing sequences, so its text and preset depend on the kind: "D" reports the
// debits created, "I" the internal billing, and the remaining kind says that fees were determined
// but not billed.
void assbeitragserhebung::enterresult()
{
    lblErgebnis->setText(cabrart == u"D" ? getlastschriftinfo()
                         : cabrart == u"I"
                             ? QStringLiteral("Beiträge wurden intern abgerechnet!")
                             : QStringLiteral("Beiträge wurden ermittelt aber nicht abgerechnet!"));
    // The values count from 1 in the order of the options in buildresult(). Batch mode presets 1,
    // collecting further fees; otherwise "D" presets 3, the payments, and other kinds preset 4,
    // ending the assistant.
    optWeiter->setValue(Value(qint64(lbatchabrechnung ? 1 : cabrart == u"D" ? 3 : 4)));
    // In batch mode the next client follows; the payments wait for the last.
    const QList<QRadioButton *> options = optWeiter->findChildren<QRadioButton *>();
    // These indexes count from 0, so 1 and 2 are the second and third options, the SEPA file and
    // the payments. Reordering the options in buildresult() would disable the wrong buttons. The
    // size check keeps a shorter list from being read past its end.
    for (int i : {1, 2})
        if (i < options.size())
            options[i]->setEnabled(!lbatchabrechnung);
    // The result is on screen and the billing done, so the lock held since page 1 is released here
    // and others needn't wait until the window closes.
    freelock();
}

// Prepares the export page in a set order: borrow the debit panel if the export also writes
// debits, finish placements left over, then read the file number.
void assbeitragserhebung::enterexport()
{
    // The panel is created by builddebits(), so page 4 has to be built before this runs, although
    // the export sequence never shows that page. Position 1 lies between the form and the stretch
    // of buildexport().
    if (feeOn(optionDefs().dta)) {
        m_page8->insertWidget(1, m_zvpanel);
        m_zvpanel->show();
        txtLSFaellig->setValue(Value(nexttargettag(announcedduedate())));
    }
    // The files of an export that was cut off after its commit are put in place first:
    // they belong in the folder before the next file is numbered.
    finishExportPlacements();
    // The number is read after the leftover placements are finished. Box and m_shownfilenr start
    // with the same text, so a later difference between them means the number was edited by hand.
    m_shownfilenr = QString::number(settingValue(optionDefs().dateinummer, feeStores()).toInt());
    txtDateinummer->setValue(Value(m_shownfilenr));
}

void assbeitragserhebung::enterexportlog()
{
    htmExport->setHtml(loadFile(cexplogfile));
    freelock();
    cmdFertig->setFocus();
    // After the last client of a batch there is nobody left to go on with, so ending the assistant
    // is the remaining way forward.
    if (lbatchabrechnung && lastmandant())
        cmdWeiter->setEnabled(false);
}

// Runs the checks of page 1 and then the determination itself; page 2 comes in front if
// getfaelligebeitraege() succeeds. An earlier pending undo is dropped first, so that one left from
// a previous attempt can't be applied to the month chosen now.
bool assbeitragserhebung::leavechoice()
{
    boCalcBeitr->pendingundo = MonthUndo();
    // The lock comes before any check or calculation. Without it the page stays and nothing has
    // been determined.
    if (!takelock())
        return false;
    // The second option of optModus means printing; any other value counts as billing.
    cmode = optModus->value().toInt() == 2 ? QStringLiteral("P") : QStringLiteral("A");
    if (cmode == u"A") {
        // One of the three rights is enough to get past page 1. Which of them the chosen kind
        // needs is checked in leavelist(), before anything is billed, so a user with right 2 alone
        // can still look at a list for direct debit.
        if (!right(u'1') && !right(u'2') && !right(u'3')) {
            MsgInfo(QStringLiteral("Sie haben keine Berechtigung zur Abrechnung der Beitragsdaten!"));
            return false;
        }
        if (!validateabrechnungsmode())
            return false;
    } else {
        // Printing asks for none of the three rights and skips the check of the billing mode, so
        // cabrmode is set directly.
        cabrmode = QStringLiteral("P");
    }
    setabrechnungsparams();
    choosemode(sequencemode(cmode, cabrart));
    // Both counters restart before the fees are determined. A user who goes back to page 1 and
    // tries again would otherwise add the second run to the first.
    nlscount = ngscount = 0;
    return getfaelligebeitraege();
}

// The last gate before fees are billed. Rights are checked first, then the user confirms what
// would be missing. For "I" leaving the page does the billing itself; "D" and "E" go on to pages 4
// and 8, whose leaving steps do the work; "-" needs neither right nor confirmation here.
bool assbeitragserhebung::leavelist()
{
    if (cabrart == u"I") {
        if (!right(u'3')) {
            MsgInfo(
                QStringLiteral("Sie haben keine Berechtigung zur internen Abrechnung der Beitragsdaten!"));
            return false;
        }
        // The order matters: intern() writes, and the short circuit keeps it from running when the
        // user cancels at the list of children without subsidy.
        return confirmohnezuschuss() && intern();
    }
    if (cabrart == u"D" && !right(u'1')) {
        MsgInfo(QStringLiteral("Sie haben keine Berechtigung zum Erstellen von SEPA-Lastschriften!"));
        return false;
    }
    if (cabrart == u"E" && !right(u'2')) {
        MsgInfo(QStringLiteral("Sie haben keine Berechtigung zum Export der Beitragsdaten!"));
        return false;
    }
    // The subsidy question comes first, and a cancel there spares the check of the mandates. Both
    // have to be answered with yes for "D" and "E".
    return (cabrart != u"D" && cabrart != u"E") || (confirmohnezuschuss() && confirmohnemandat());
}

// Debits arise for "D", and for "E" when the fee setting dta is on. enterexport() tests the same
// setting to show the debit panel, so the two have to stay in step.
bool assbeitragserhebung::withdebits() const
{
    return cabrart == u"D" || (cabrart == u"E" && feeOn(optionDefs().dta));
}

// Fills names with one "child: account holder" line per payer who is owed a debit but has no
// usable mandate. False means the check itself failed, not that mandates are missing; names may
// then hold part of the list and mustn't be used.
bool assbeitragserhebung::getzahlerohnemandat(QStringList &names)
{
    names.clear();
    // The exporter that writes the debits judges the mandates, so that the names here are
    // the payers its run leaves out.
    std::unique_ptr<bobeitragsexport> e = createBeitragsExport(QStringLiteral("boBESEPA"));
    // createBeitragsExport() returns the base type, while the mandate test belongs to
    // LastschriftExport. If the cast gives null, the check counts as failed and nothing is billed.
    auto *ls = dynamic_cast<LastschriftExport *>(e.get());
    BabRows rows;
    if (!ls || !boCalcBeitr->readfirstpositions(rows))
        return false;
    for (int i = 0; i < rows.size(); ++i) {
        // A row carries up to three payers side by side. Each is judged on its own, so one child
        // can appear several times with different holders.
        for (const Payer p : {Payer::Bz, Payer::Abz, Payer::Wbz}) {
            const auto v = [&](PayerCol f) { return rows.value(i, p, f); };
            // A debit is due where the payer pays by direct debit and is owed money;
            // a cancellation turns the sums round.
            Money due = v(PayerCol::Summe).toMoney();
            // In a cancellation a sum of -80.00 becomes 80.00 and passes the test below, while an
            // ordinary 80.00 becomes -80.00 and is skipped.
            if (lstorno)
                due = -due;
            if (v(PayerCol::Nr).toInt() <= 0 || v(PayerCol::ZahlArt).toString().trimmed().toUpper() != u"L" ||
                due <= Money())
                continue;
            const qint64 smnr = v(PayerCol::SmNr).toInt();
            // A mandate number of 0 or less means none is assigned, so there is nothing to ask the
            // exporter and the payer goes straight into the list.
            if (smnr > 0) {
                // A mandate that could not be read is neither usable nor missing: the
                // check fails, and nothing is billed on a guess.
                const std::optional<bool> usable = ls->ismandatusable(smnr);
                if (!usable)
                    return false;
                if (*usable)
                    continue;
            }
            // The account holder is named where one is entered, because the debit is drawn on that
            // account; without one the payer's own name stands in.
            QString holder = v(PayerCol::KontoInh).toString().trimmed();
            if (holder.isEmpty())
                holder = v(PayerCol::Name).toString().trimmed();
            names << rows.value(i, BabCol::kindname).toString().trimmed() + QStringLiteral(": ") + holder;
        }
    }
    return true;
}

// Returns true when billing may go on. m_ohnemandat is emptied first and filled just after the
// user agrees, so after a cancel, a failed check or a run without debits it holds no names from an
// earlier run.
bool assbeitragserhebung::confirmohnemandat()
{
    m_ohnemandat.clear();
    if (!withdebits())
        return true;
    QStringList names;
    if (!getzahlerohnemandat(names)) {
        MsgErr(QStringLiteral("Die SEPA-Mandate der Beitragszahler konnten nicht geprüft werden. Es wurde "
                              "nichts abgerechnet; bitte ermitteln Sie die Beiträge erneut."));
        return false;
    }
    if (names.isEmpty())
        return true;
    // The exporter leaves these payers out while the month is billed for them: nothing is
    // written before the user has seen who would go without a debit.
    QString text = QStringLiteral("Für folgende Beitragszahler liegt kein gültiges SEPA-Mandat vor (keines, "
                                  "noch nicht gültig oder bereits verbraucht), es wird keine Lastschrift "
                                  "angelegt:\n") +
                   names.mid(0, 20).join(u'\n');
    // The message shows at most 20 names to stay readable. With 23 payers it lists 20 and then
    // states the total of 23, not the 3 left out.
    if (names.size() > 20)
        text += QStringLiteral("\n... (insgesamt %1 Beitragszahler)").arg(names.size());
    text += QStringLiteral("\n\nDer Monat wird für sie trotzdem abgerechnet. Hinterlegen Sie ein gültiges "
                           "SEPA-Mandat, bevor Sie die Lastschriften anlegen, wenn die Beiträge eingezogen "
                           "werden sollen.");
    // Going on takes the value "1" of the first button. The cancel button has an empty value, so
    // any other answer stops the billing.
    if (MsgVar(text, QString(), QStringLiteral("ohne Lastschrift abrechnen;1;170|abbrechen;;75;D"), true) !=
        u"1")
        return false;
    m_ohnemandat = names;
    return true;
}

bool assbeitragserhebung::confirmohnezuschuss()
{
    // An entitled child billed without the subsidy pays 100 euros too much a month, which
    // the facility would have to refund by hand: nothing is written before the user has
    // seen the names and chosen to bill them in full.
    const QStringList names = boCalcBeitr->getkinderohnezuschuss();
    if (names.isEmpty())
        return true;
    QString text =
        QStringLiteral("Folgende Kinder sind für den Beitragszuschuss berechtigt, in der Abrechnung "
                       "wird aber kein Zuschuss abgezogen:\n") +
        names.mid(0, 20).join(u'\n');
    if (names.size() > 20)
        text += QStringLiteral("\n... (insgesamt %1 Kinder)").arg(names.size());
    text += QStringLiteral("\n\nTragen Sie die Zuschussposition in der Beitragsvereinbarung ein oder "
                           "hinterlegen Sie den Betrag bei der Beitragsart 'Beitragszuschuss'.");
    // As with the mandates, anything but "1" means cancel and keeps page 3 in front.
    return MsgVar(text, QString(), QStringLiteral("ohne Zuschuss abrechnen;1;150|abbrechen;;75;D"), true) ==
           u"1";
}

// Page 1: mode, schema, dates, kind of collection.
void assbeitragserhebung::buildchoice(QWidget *w, QVBoxLayout *v)
{
    optModus = new xoptiongroup(QStringLiteral("optModus"),
                                {QStringLiteral("Fällige Beiträge ermitteln und abrechnen"),
                                 QStringLiteral("Fällige Beiträge ermitteln und drucken")},
                                w);
    optModus->setTitle(QStringLiteral("Was möchten Sie tun?"));
    // Billing is preselected; leavechoice() reads this value, where 2 stands for printing.
    optModus->setValue(Value(qint64(1)));
    v->addWidget(optModus);
    auto *f = new QFormLayout;
    v->addLayout(f);
    cboSchema = new xcombobox(QStringLiteral("cboSchema"), w);
    f->addRow(new QLabel(QStringLiteral("Beitragsschema"), w), cboSchema);
    txtAbrechnungstag = new xdatetextbox(QStringLiteral("txtAbrechnungstag"), w);
    f->addRow(new QLabel(QStringLiteral("Abrechnungstag"), w), txtAbrechnungstag);
    txtFaellig = new xdatetextbox(QStringLiteral("txtFaellig"), w);
    lblFaellig = new QLabel(QStringLiteral("Zur Zahlung fällig am"), w);
    f->addRow(lblFaellig, txtFaellig);
    txtBeitragsdatum = new xdatetextbox(QStringLiteral("txtBeitragsdatum"), w);
    lblBeitragsdatum = new QLabel(QStringLiteral("Gültige Beiträge zum"), w);
    f->addRow(lblBeitragsdatum, txtBeitragsdatum);
    cboZahlungsweise = new xcombobox(QStringLiteral("cboZahlungsweise"), w);
    QList<QPair<Value, QString>> zahlarten{{Value(QStringLiteral("A")), QStringLiteral("Alle Zahlungsarten")},
                                           {Value(QStringLiteral("B")), QStringLiteral("Barzahlung")}};
    // The export entry exists just where the option names an export type, whose text becomes part
    // of the label. The letters, not the labels, are the values of the box.
    if (const QString exp = optionText(opt::zahlartexport); !exp.isEmpty())
        zahlarten.append({Value(QStringLiteral("E")), QStringLiteral("Export ") + exp});
    zahlarten.append({Value(QStringLiteral("L")), QStringLiteral("Lastschrifteinzug")});
    zahlarten.append({Value(QStringLiteral("Ü")), QStringLiteral("Überweisung")});
    cboZahlungsweise->setRows(zahlarten);
    lblZahlungsweise = new QLabel(QStringLiteral("Zahlungsweise"), w);
    f->addRow(lblZahlungsweise, cboZahlungsweise);
    cboAbrArt = new xcombobox(QStringLiteral("cboAbrArt"), w);
    lblAbrArt = new QLabel(QStringLiteral("Abrechnungsart"), w);
    f->addRow(lblAbrArt, cboAbrArt);
    txtBelegdatum = new xdatetextbox(QStringLiteral("txtBelegdatum"), w);
    lblBelegdatum = new QLabel(QStringLiteral("Belegdatum"), w);
    f->addRow(lblBelegdatum, txtBelegdatum);
    chkKinderOhneBeitrag =
        new xcheckbox(QStringLiteral("chkKinderOhneBeitrag"),
                      QStringLiteral("Nicht in der Abrechnung enthaltene Kinder mit Buchung im "
                                     "Abrechnungsmonat im Protokoll ausweisen."),
                      w);
    v->addWidget(chkKinderOhneBeitrag);
    buildbatch(w, v);
    v->addStretch(1);
}

// Page 2: the protocol of the determination.
void assbeitragserhebung::buildprotocol(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Informationen zu den ermittelten Beiträgen"));
    htmProtokoll = new QTextBrowser(w);
    htmProtokoll->setObjectName(QStringLiteral("htmProtokoll"));
    v->addWidget(htmProtokoll, 1);
}

// Page 3: the list of due fees.
void assbeitragserhebung::buildlist(QWidget *w, QVBoxLayout *v)
{
    lblListe = addheading(v, w, QString());
    grdListe = new QTableWidget(0, 6, w);
    grdListe->setObjectName(QStringLiteral("grdListe"));
    grdListe->setHorizontalHeaderLabels({QStringLiteral("Lfd.Nr"), QStringLiteral("Kind"),
                                         QStringLiteral("Beitragszahler"), QStringLiteral("Zuschuss JA"),
                                         QStringLiteral("zu zahlen"), QStringLiteral("Zahlart")});
    grdListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdListe->verticalHeader()->hide();
    // The two name columns share the spare width, as their text varies most in length. The indexes
    // follow the header labels above: 1 is the child, 2 the payer.
    grdListe->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdListe->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    v->addWidget(grdListe, 1);
    auto *g = new QGridLayout;
    v->addLayout(g);
    lblAnzahl = new QLabel(w);
    lblAnzahl->setObjectName(QStringLiteral("lblAnzahl"));
    lblSumme = new QLabel(w);
    lblSumme->setObjectName(QStringLiteral("lblSumme"));
    lblSummeJA = new QLabel(w);
    lblSummeJA->setObjectName(QStringLiteral("lblSummeJA"));
    lblLS = new QLabel(w);
    lblLS->setObjectName(QStringLiteral("lblLS"));
    lblGS = new QLabel(w);
    lblGS->setObjectName(QStringLiteral("lblGS"));
    g->addWidget(lblAnzahl, 0, 0);
    g->addWidget(lblSummeJA, 0, 1);
    g->addWidget(lblSumme, 0, 2);
    g->addWidget(lblLS, 1, 0, 1, 3);
    g->addWidget(lblGS, 2, 0, 1, 3);
}

// Page 4: the direct-debit parameters, a panel that page 8 borrows when an export
// also creates direct debits.
void assbeitragserhebung::builddebits(QWidget *page, QVBoxLayout *v)
{
    // The layout is kept so that page 4 can fetch the panel back after page 8 has borrowed it. All
    // controls of the panel are children of m_zvpanel and not of the page, so they move along with
    // it and keep their values.
    m_page4 = v;
    m_zvpanel = new QWidget(page);
    m_page4->addWidget(m_zvpanel);
    m_page4->addStretch(1);
    QWidget *w = m_zvpanel;
    auto *zv = new QVBoxLayout(w);
    zv->setContentsMargins(0, 0, 0, 0);
    auto *f = new QFormLayout;
    zv->addLayout(f);
    cboHausbank = new xcombobox(QStringLiteral("cboHausbank"), w);
    f->addRow(new QLabel(QStringLiteral("Bankverbindung"), w), cboHausbank);
    txtLSFaellig = new xdatetextbox(QStringLiteral("txtLSFaellig"), w);
    f->addRow(new QLabel(QStringLiteral("Zur Zahlung fällig"), w), txtLSFaellig);
    // A collection date before the due date of step 1 or on a holiday of the payment
    // system is taken, with a word.
    txtLSFaellig->check([this](InputControl &) {
        // The check returns true in either case: the warning informs the user but never holds back
        // the date.
        const QString warning = checkcollectiondate(txtLSFaellig->value().toDate(), announcedduedate());
        if (!warning.isEmpty())
            MsgInfo(warning);
        return true;
    });
    txtVerwZW = new xtextbox(QStringLiteral("txtVerwZW"), w);
    // The limit counts the text as typed, so a placeholder counts with its own length and not with
    // that of the text that replaces it.
    txtVerwZW->setMaxLength(140);
    f->addRow(new QLabel(QStringLiteral("Verwendungszweck"), w), txtVerwZW);
    // A right click offers the placeholders the SEPA exporter fills per payment.
    txtVerwZW->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(txtVerwZW, &QWidget::customContextMenuRequested, this, [this] { verwzwplaceholders(); });
    chkBezahlt = new xcheckbox(
        QStringLiteral("chkBezahlt"),
        QStringLiteral(
            "Positionen mit Zahlungsart 'Lastschrift' nach der Abrechnung auf Status 'bezahlt' setzen."),
        w);
    zv->addWidget(chkBezahlt);
}

// Page 5: the result and how to go on.
void assbeitragserhebung::buildresult(QWidget *w, QVBoxLayout *v)
{
    lblErgebnis = addheading(v, w, QString());
    lblErgebnis->setObjectName(QStringLiteral("lblErgebnis"));
    v->addWidget(
        new QLabel(QStringLiteral("Wählen Sie aus den folgenden Möglichkeiten aus, wie Sie fortfahren "
                                  "wollen und drücken Sie den Schalter 'Weiter'."),
                   w));
    v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), w));
    // The order of these four options is fixed by enterresult(), which presets them by value and
    // disables two of them by position. No value is set here, as it depends on the kind of
    // collection.
    optWeiter =
        new xoptiongroup(QStringLiteral("optWeiter"),
                         {QStringLiteral("Weitere Beiträge erheben"),
                          QStringLiteral("SEPA-XML-Datei für erstellte Lastschriften erzeugen"),
                          QStringLiteral("Zahlungsverkehr aufrufen"), QStringLiteral("Assistenten beenden")},
                         w);
    v->addWidget(optWeiter);
    v->addStretch(1);
}

// Page 6: the fee reports of print mode.
void assbeitragserhebung::buildreports(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Wählen Sie die gewünschte Auswertung aus"));
    lstAuswertung = new xselectreportlist(w);
    lstAuswertung->setObjectName(QStringLiteral("lstAuswertung"));
    lstAuswertung->cbereich = QStringLiteral("KB");
    // Leaving page 6 calls print() on the list, and the chosen report comes back through this
    // callback to printlist() with its id.
    lstAuswertung->reportselected = [this](const QString &id) { printlist(id); };
    v->addWidget(lstAuswertung, 1);
    lblBescheidFaellig = new QLabel(w);
    lblBescheidFaellig->setObjectName(QStringLiteral("lblBescheidFaellig"));
    lblBescheidFaellig->setWordWrap(true);
    v->addWidget(lblBescheidFaellig);
}

// Sorts the due days of the selected months into billed and open ones and builds one line for each
// group. If there are no months or they can't be read, no line is made and the label is hidden.
void assbeitragserhebung::shownoticedue()
{
    // The notice's "Fällig am" is the day the payer was told when the month was billed: the
    // run's due day, the debit's day for a direct debit. A month not billed yet has no such
    // day; its notices name the month's due day of the fee options.
    QStringList lines;
    BabRows rows;
    if (boCalcBeitr && boCalcBeitr->readcursormonths(rows)) {
        QStringList runs, open;
        for (int i = 0; i < rows.size(); ++i) {
            const auto num = [&](BabCol c) { return rows.value(i, c).toInt(); };
            const int year = int(num(BabCol::bjahr)), month = int(num(BabCol::bmonat));
            // runDueDate() is asked per child and month; an invalid date means there is no run for
            // it, and the due day then comes from the fee options through noticeDueDate().
            const QDate billed = runDueDate(num(BabCol::bsmanr), year, month, num(BabCol::kindnr));
            QStringList &into = billed.isValid() ? runs : open;
            const QString day = DateToC(billed.isValid() ? billed : noticeDueDate(year, month));
            // Many children share the same due day, so each day is listed once per group: 30
            // children billed for one day give a single date in the text.
            if (!into.contains(day))
                into << day;
        }
        if (!runs.isEmpty())
            lines << QStringLiteral(
                         "Bereits abgerechnete Beiträge: Der Bescheid nennt als Fälligkeitstag den "
                         "des Abrechnungslaufs (") +
                         runs.join(QStringLiteral(", ")) +
                         QStringLiteral("), bei Lastschriften den Tag des Einzugs.");
        if (!open.isEmpty())
            lines << QStringLiteral("Noch nicht abgerechnete Beiträge: Der Bescheid nennt als Fälligkeitstag "
                                    "den Fälligkeitstag des Monats laut Beitragseinstellungen (") +
                         open.join(QStringLiteral(", ")) + QStringLiteral(").");
    }
    lblBescheidFaellig->setText(lines.join(u'\n'));
    lblBescheidFaellig->setVisible(!lines.isEmpty());
}

// Page 7: after printing.
void assbeitragserhebung::buildafterprint(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Was wollen Sie jetzt tun?"));
    optDruckWeiter =
        new xoptiongroup(QStringLiteral("optDruckWeiter"),
                         {QStringLiteral("Andere Beitragsliste drucken"),
                          QStringLiteral("Weitere Beiträge ermitteln"), QStringLiteral("Assistent beenden")},
                         w);
    optDruckWeiter->setValue(Value(qint64(1)));
    v->addWidget(optDruckWeiter);
    v->addStretch(1);
}

// Page 8: the export.
void assbeitragserhebung::buildexport(QWidget *w, QVBoxLayout *v)
{
    auto *f = new QFormLayout;
    v->addLayout(f);
    txtExportPfad = new xtextbox(QStringLiteral("txtExportPfad"), w);
    f->addRow(new QLabel(QStringLiteral("Exportdatei ablegen in Ordner"), w), txtExportPfad);
    txtDateinummer = new xtextbox(QStringLiteral("txtDateinummer"), w);
    // Four characters leave room for file numbers up to 9999.
    txtDateinummer->setMaxLength(4);
    f->addRow(new QLabel(QStringLiteral("Nächste fortlaufende Dateinummer"), w), txtDateinummer);
    lblButext = new QLabel(QStringLiteral("Buchungstext"), w);
    txtButext = new xedittextbs(QStringLiteral("txtButext"), QStringLiteral("BUTEXTE"), w);
    txtButext->ccaption = QStringLiteral("Buchungstext");
    f->addRow(lblButext, txtButext);
    // enterexport() later inserts the debit panel at index 1 of this layout, between the form and
    // the stretch. A further widget added before the stretch would shift that place.
    m_page8 = v;
    v->addStretch(1);
}

// Page 9: the export protocol.
void assbeitragserhebung::buildexportlog(QWidget *w, QVBoxLayout *v)
{
    htmExport = new QTextBrowser(w);
    htmExport->setObjectName(QStringLiteral("htmExport"));
    v->addWidget(htmExport, 1);
    v->addWidget(new QLabel(QStringLiteral("Klicken Sie auf 'Weiter', wenn Sie weitere Beitragsdaten "
                                           "exportieren möchten."),
                            w));
    v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), w));
}

} // namespace kita
