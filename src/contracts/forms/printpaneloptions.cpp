// The print panel's option state: the annex boxes over the run's block table, the format
// lists, the SEPA and row-30 rules, the output options with their stored defaults per
// document kind, "Auswahl merken" and the hand-over to the run.

#include "contracts/forms/printpanel.h"
#include "contracts/printsettings.h"
#include "contracts/vertragsdruck.h"
#include "data/cursors.h"
#include "data/session.h"
#include "reports/hooks.h"
#include "reports/mailtemplate.h"
#include "sepa/smandat.h"
#include "ui/forms/pickdialogs.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QLabel>

namespace kita {

namespace {

const IniProfile &userini()
{
    return appContext().ini(IniScope::User);
}

// The stored form of a tick. Its fixed length of one character matters: saveprintoptions puts it
// in front of the annex selection, and setprintoptions cuts it off again with left(1) and mid(1).
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Reads the option afresh at each call, so a region picked in selectregion takes effect the next
// time setprintoptions runs.
bool qarnEdition()
{
    return istrue(opt::lqarn.value());
}

} // namespace

// The letter of the document kind, which goes into the settings keys, the PDF folder lookup and
// the mail template name. The flags are tested in a fixed order: with both lbescheiddruck and
// lkuendigung set the result is "B". With none set it is the contract, "V".
QString emvertragsdruck::getprintsect() const
{
    if (lbescheiddruck)
        return QStringLiteral("B");
    if (lanschreiben)
        return QStringLiteral("A");
    if (lkuendigung)
        return QStringLiteral("K");
    return QStringLiteral("V");
}

// Gives each document kind its own stored value of the same setting: with lkuendigung set alone,
// the row is keyed with "VertragK". The result depends on the kind flags at the time of the call,
// so these must be set before defaults are read or stored.
SettingDef emvertragsdruck::kindrow(const SettingDef &row) const
{
    return printKeyed(row, QStringLiteral("Vertrag") + getprintsect());
}

// Sets the caption, colour and "printable" property of one annex box from its row in the block
// table. A label "3" gives "Anlage 3: " before the name, an empty label gives "Anlage: ".
void emvertragsdruck::labelanlage(xcheckbox *box, int row, bool extended)
{
    const bovertragsbausteine &vbs = *boVertragsDruck->boVBS;
    const QString label = vbs.getbslabel(row);
    QString prefix;
    // The label "_" suppresses the prefix everywhere; the listed rows go without it only in the
    // normal area, so the same row would get one when labelled as extended.
    const bool noPrefix =
        label == u"_" || (!extended && (row == 29 || row == 30 || row == 33 || row == 34 || row == 35));
    if (!noPrefix)
        prefix = label.isEmpty() ? QStringLiteral("Anlage: ")
                                 : QStringLiteral("Anlage ") + label + QStringLiteral(": ");
    box->setText(prefix + vbs.getbezeichnung(row, true));
    // A block listed for information only is shown grey; it can be ticked and is not printed.
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, vbs.isprintable(row) ? QColor(Qt::black) : QColor(Qt::gray));
    pal.setColor(QPalette::ButtonText, vbs.isprintable(row) ? QColor(Qt::black) : QColor(Qt::gray));
    box->setPalette(pal);
    box->setProperty("printable", vbs.isprintable(row));
}

// Brings the boxes in line with the block table and overwrites ticks that passanlagen has not yet
// handed over. The table must therefore hold the wanted selection before this runs.
void emvertragsdruck::setanlagen()
{
    bovertragsbausteine &vbs = *boVertragsDruck->boVBS;
    for (auto it = m_anlagen.cbegin(); it != m_anlagen.cend(); ++it) {
        const int row = it.key();
        if (row > nmaxanlagen)
            continue;
        xcheckbox *box = it.value();
        if (vbs.ishidden(row)) {
            // Hiding alone is not enough: passanlagen reads hidden boxes too, so a tick left
            // behind would select a block the user cannot see.
            box->hide();
            box->setChecked(false);
            continue;
        }
        box->show();
        labelanlage(box, row, false);
        box->setChecked(vbs.isselected(row));
    }
}

// Does the same as setanlagen for the extended rows, with the collapsed state counting as hidden.
// Collapsing clears the ticks but not the table, so expanding again brings back the table's
// selection, unless passanlagen has written the cleared boxes in between.
void emvertragsdruck::setextendedanlagen()
{
    bovertragsbausteine &vbs = *boVertragsDruck->boVBS;
    for (int row = nextvon; row <= nextbis; ++row) {
        // value() gives nullptr for a row in the range that has no box.
        xcheckbox *box = m_anlagen.value(row);
        if (!box)
            continue;
        if (!lexpanded || vbs.ishidden(row)) {
            box->hide();
            box->setChecked(false);
            continue;
        }
        box->show();
        labelanlage(box, row, true);
        box->setChecked(vbs.isselected(row));
    }
}

// The way back from the boxes to the block table, and the counterpart of setanlagen. It covers
// every box, hidden ones included, and must run before the table's selection is printed or stored.
void emvertragsdruck::passanlagen()
{
    bovertragsbausteine &vbs = *boVertragsDruck->boVBS;
    for (auto it = m_anlagen.cbegin(); it != m_anlagen.cend(); ++it)
        vbs.setselected(it.key(), it.value()->isChecked());
    boVertragsDruck->cbezirk = cboBezirk->value().toString().trimmed();
}

void emvertragsdruck::enableanlagen(bool lOn)
{
    // as_const keeps the loop from detaching the shared map.
    for (xcheckbox *box : std::as_const(m_anlagen))
        box->setEnabled(lOn);
}

// Changes the boxes only; the block table learns of it with the next passanlagen.
void emvertragsdruck::setselected(bool lOn)
{
    // isHidden() asks for the box's own state. isVisible() would also be false while the panel or
    // a parent frame is not on screen, and the ticks would then be skipped.
    for (auto it = m_anlagen.cbegin(); it != m_anlagen.cend(); ++it)
        if (it.key() <= nmaxanlagen && !it.value()->isHidden())
            it.value()->setChecked(lOn);
}

void emvertragsdruck::setselectedextended(bool lOn)
{
    for (auto it = m_anlagen.cbegin(); it != m_anlagen.cend(); ++it)
        if (it.key() >= nextvon && !it.value()->isHidden())
            it.value()->setChecked(lOn);
}

// Offers the contract formats, rows 1 to 5 of the block table, and selects the first.
void emvertragsdruck::activatevertragsformatelist()
{
    const bovertragsbausteine &vbs = *boVertragsDruck->boVBS;
    chbVertragDrucken->setText(QStringLiteral("Vertrag:"));
    QList<QPair<Value, QString>> rows;
    // Rows without a name are left out, so a list index is not a row number. With row 2 unnamed,
    // index 1 carries the value "3". The row number travels as the entry's text value, which
    // passprintoptions turns back into a number.
    for (int r = 1; r <= 5; ++r)
        if (!vbs.getbezeichnung(r).isEmpty())
            rows.append({Value(QString::number(r)), vbs.getbezeichnung(r)});
    cboVertragsFormate->setRows(rows);
    cboVertragsFormate->setCurrentIndex(0);
    cboVertragsFormate->show();
}

// The fee notice formats, rows 7 to 10, listed in the same way. The check box loses its caption
// because the list beside it names the format.
void emvertragsdruck::activatebescheidformatelist()
{
    const bovertragsbausteine &vbs = *boVertragsDruck->boVBS;
    chbBeitragsBescheid->setText(QString());
    QList<QPair<Value, QString>> rows;
    for (int r = 7; r <= 10; ++r)
        if (!vbs.getbezeichnung(r).isEmpty())
            rows.append({Value(QString::number(r)), vbs.getbezeichnung(r)});
    cboBescheidFormate->setRows(rows);
    cboBescheidFormate->setCurrentIndex(0);
    cboBescheidFormate->show();
}

// Loads the stored choices into the block table and the controls. Formats go in by value, so the
// lists must have been filled before.
void emvertragsdruck::setprintoptions()
{
    bovertragsdruck &run = *boVertragsDruck;
    bovertragsbausteine &vbs = *run.boVBS;
    const PrintSettingDefs &defs = printSettingDefs();
    // One text holds two things: the first character is the contract box, the rest the annex
    // selection. "10110" ticks the contract and passes "0110" to the table. This has to happen
    // before setanlagen, which takes the ticks from the table.
    const QString sel = printText(defs.vertragbsauswahl);
    chbVertragDrucken->setChecked(sel.left(1) == u"1");
    vbs.setselectedanlagen(sel.mid(1));
    cboVertragsFormate->setValue(Value(printText(defs.vertragsformat)));
    cboBescheidFormate->setValue(Value(printText(defs.bescheidformat)));
    setanlagen();
    if (qarnEdition()) {
        // A visible format list already names the format, so the box takes the block's name only
        // without one.
        if (cboVertragsFormate->isHidden())
            chbVertragDrucken->setText(vbs.getbezeichnung(1, true));
        if (cboBescheidFormate->isHidden())
            chbBeitragsBescheid->setText(vbs.getbezeichnung(10, true));
        chbBeitragsBescheid->setVisible(!vbs.ishidden(10));
        chbBeitragsBescheid->setChecked(printFlag(defs.beitragsbescheid));
        if (printFlag(defs.anschreiben, {SettingStore::System})) {
            chbAnschreiben->show();
            chbAnschreiben->setChecked(false);
        }
        if (printFlag(defs.verlaengerungsvertrag)) {
            chbVerlaengerungsvertrag->show();
            chbVerlaengerungsvertrag->setChecked(false);
        }
    } else {
        chbBeitragsBescheid->show();
        if (printFlag(defs.druckebeitragsbescheid)) {
            // The run's flag is the opposite of the stored one: with the setting off, the box
            // stands for the advance notice, and its caption changes along with the flag.
            run.lprintbeitragsankuendigung = false;
        } else {
            run.lprintbeitragsankuendigung = true;
            chbBeitragsBescheid->setText(QStringLiteral("Beitragsvorabankündigung"));
        }
        chbBeitragsBescheid->setChecked(printFlag(defs.beitragsbescheid));
    }
    // The termination is offered in every edition unless the installation turns it off:
    // the print run has it, and a facility has no other way to print one.
    chbKuendigung->setVisible(printFlag(defs.kuendigung, {SettingStore::System}));
    chbKuendigung->setChecked(false);
    cvertragsformat = vbs.getvertragsformat();
    cbescheidformat = vbs.getvertragsformat(QStringLiteral("Bescheid"));
    txtVertragsDatum->setEnabled(true);
    txtUnterzDatum->setValue(Value(appContext().today()));
    // The contract's own number of copies. getdefaultsettings fills the same field from the
    // setting of the document kind, so whichever of the two runs last decides.
    txtExemplare->setText(QString::number(printNumber(defs.vertragsexemplare)));
}

// Offers the SEPA mandate only if the SEPA flag is on, the parameters validate and row 29 is not
// hidden. Otherwise the box is also unticked, so that passanlagen does not select the row.
void emvertragsdruck::setsepaoptions()
{
    const bovertragsdruck &run = *boVertragsDruck;
    if (appContext().flag(AppFlag::Sepa) && validatesepaparams(false) && !run.boVBS->ishidden(29)) {
        chbSEPAMandat->show();
        // Ticks the mandate by itself when the fee annex is ticked and the run's mandate status is
        // -1. It does not untick, and a tick the user removed returns at the next call while these
        // conditions hold.
        if (!chbSEPAMandat->isChecked() && chbBeitragDrucken->isChecked() && run.nmandatsstatus == -1)
            chbSEPAMandat->setChecked(true);
    } else {
        chbSEPAMandat->hide();
        chbSEPAMandat->setChecked(false);
    }
}

// Recognises the block by its caption, so it must run after setanlagen has written the captions,
// and a prefix or another name in the table makes it hide just the district list.
void emvertragsdruck::setbetreuungsgeld()
{
    if (chbMitteilungBetreuungsgeld->text() != u"Mitteilung Betreuungsgeld") {
        cboBezirk->hide();
        return;
    }
    const bovertragsdruck &run = *boVertragsDruck;
    // The age at the intake date, not today. A result of 3 keeps the box, 4 removes it.
    const int alter = getAlter(run.dgebdatum, run.daufnahmedatum);
    if (!run.boVBS->lmitteilungbetreuungsgeld || alter > 3) {
        chbMitteilungBetreuungsgeld->hide();
        chbMitteilungBetreuungsgeld->setChecked(false);
        cboBezirk->hide();
    } else {
        cboBezirk->show();
    }
}

// Loads the output options of the current document kind. Call it again after the kind changes,
// since kindrow picks other keys then.
void emvertragsdruck::getdefaultsettings()
{
    const PrintSettingDefs &defs = printSettingDefs();
    txtExemplare->setText(QString::number(printNumber(kindrow(defs.exemplare))));
    chbLeerseiten->setChecked(printFlag(kindrow(defs.leerseiten)));
    chbSeperatePrintJobs->setChecked(printFlag(kindrow(defs.seperateprintjobs)));
    chbCreatePDFFiles->setChecked(printFlag(kindrow(defs.createpdffiles)));
    // An option that is not offered keeps its state here and is likewise not stored by
    // setdefaultsettings.
    if (!chbSendPerMail->isHidden())
        chbSendPerMail->setChecked(printFlag(kindrow(defs.sendpermail)));
    if (lextendedoptions)
        chbAddToArchive->setChecked(printFlag(kindrow(defs.addtoarchive)));
    bovertragsdruck &run = *boVertragsDruck;
    // Must come before the next line, which reads the folder's origin from the run. The user may
    // pick a folder only where it comes from the user's own setting.
    run.getpdfexportpath(getprintsect());
    cmdSelectExportPath->setVisible(run.cpdfexportfrom == bovertragsdruck::PdfFolderFrom::User);
}

// Stores what getdefaultsettings reads, under the same keys and the same conditions. A default for
// mail or archive therefore survives while its option is not offered.
void emvertragsdruck::setdefaultsettings()
{
    const PrintSettingDefs &defs = printSettingDefs();
    storePrint(kindrow(defs.exemplare), Value(txtExemplare->text().trimmed()));
    storePrint(kindrow(defs.leerseiten), Value(flag(chbLeerseiten->isChecked())));
    storePrint(kindrow(defs.seperateprintjobs), Value(flag(chbSeperatePrintJobs->isChecked())));
    storePrint(kindrow(defs.createpdffiles), Value(flag(chbCreatePDFFiles->isChecked())));
    if (!chbSendPerMail->isHidden())
        storePrint(kindrow(defs.sendpermail), Value(flag(chbSendPerMail->isChecked())));
    if (lextendedoptions)
        storePrint(kindrow(defs.addtoarchive), Value(flag(chbAddToArchive->isChecked())));
}

void emvertragsdruck::togglepdfmode()
{
    if (chbAddToArchive->isHidden())
        return;
    // Archiving locks the PDF box but leaves its tick alone, so the earlier choice is back when
    // archiving is switched off.
    const bool archive = chbAddToArchive->isChecked();
    chbCreatePDFFiles->setEnabled(!archive);
    cmdSelectExportPath->setVisible(!archive);
}

void emvertragsdruck::selectexportpath()
{
    const QString folder = sysfrmselectpath::select(
        QStringLiteral("Bitte geben Sie das Verzeichnis an, in dem die PDF-Dateien abgelegt "
                       "werden sollen."),
        QString(), printSettingDefs().pdfexportpfaduser, userini().getinifilename());
    // An empty result leaves the run's folder as it was.
    if (!folder.isEmpty())
        boVertragsDruck->cpdfexportpath = folder;
}

void emvertragsdruck::editmailtemplate()
{
    // The template name ends in the letter of the kind, for example "MAIL-VB" for the fee notice
    // and "MAIL-VV" for the contract.
    editMailTemplate(QStringLiteral("MAIL-V") + getprintsect(), QStringLiteral("FIX"));
}

void emvertragsdruck::saveprintoptions()
{
    const PrintSettingDefs &defs = printSettingDefs();
    // A hidden list is no choice of the user, so the stored format stays.
    if (!cboVertragsFormate->isHidden())
        storePrint(defs.vertragsformat, cboVertragsFormate->value());
    if (!cboBescheidFormate->isHidden())
        storePrint(defs.bescheidformat, cboBescheidFormate->value());
    setdefaultsettings();
    // Only the contract has an annex selection. passanlagen comes first because getselectedanlagen
    // reads the table, not the boxes; the text is built in the form setprintoptions takes apart.
    if (getprintsect() == u"V") {
        passanlagen();
        storePrint(defs.vertragbsauswahl, Value(flag(chbVertragDrucken->isChecked()) +
                                                boVertragsDruck->boVBS->getselectedanlagen()));
        storePrint(defs.vertragsexemplare, Value(txtExemplare->text().trimmed()));
        MsgInfo(QStringLiteral("Aktuelle Auswahl wurde als Vorgabe gespeichert."));
    } else {
        MsgInfo(QStringLiteral("Einstellungen wurden als Vorgabe gespeichert."));
    }
}

// Hands the panel's choices to the run and to the job being collected. The job's values are copied
// from the run, so the two agree.
void emvertragsdruck::passprintoptions()
{
    bovertragsdruck &run = *boVertragsDruck;
    run.lprintbeitragsbescheid = chbBeitragsBescheid->isChecked();
    // An extension counts as printing a contract, even with the contract box unticked.
    run.lprintvertrag = chbVertragDrucken->isChecked() || chbVerlaengerungsvertrag->isChecked();
    // Without a format list the contract is row 1; otherwise the value is the row number as text,
    // "3" giving 3.
    run.nvertragsformat = cboVertragsFormate->isHidden() ? 1 : cboVertragsFormate->value().toString().toInt();
    // With the field hidden, the run keeps the intake date it already has.
    if (!txtVertragAb->isHidden())
        run.daufnahmedatum = txtVertragAb->value().toDate();
    run.dunterzdatum = txtUnterzDatum->value().toDate();
    run.lverlaengerungsvertrag = chbVerlaengerungsvertrag->isChecked();
    passanlagen();
    m_job.printvertrag = run.lprintvertrag;
    m_job.beitragsbescheid = run.lprintbeitragsbescheid;
    m_job.verlaengerungsvertrag = run.lverlaengerungsvertrag;
    m_job.vertragsformat = run.nvertragsformat;
}

void emvertragsdruck::expand(bool lExpand)
{
    // Set before setextendedanlagen, which decides by it whether the extended boxes are shown or
    // cleared.
    lexpanded = lExpand;
    fraExtended->setVisible(lExpand);
    setextendedanlagen();
    adjustSize();
}

// Does nothing without an open session or a registered browser. The cursor is dropped as soon as
// the browser call returns, and also when creating it failed.
void emvertragsdruck::showbandtable()
{
    Session *s = currentSession();
    const auto &browser = reportsHooks().browser;
    if (!s || !s->isOpen() || !browser)
        return;
    const QString name = QStringLiteral("curbands");
    if (cursor::create(s->connection(), name, QStringLiteral("SELECT * FROM sys.bands ORDER BY bandid")))
        browser(name);
    cursor::drop(s->connection(), name);
}

// The menu index is also the index into the letters: the third entry gives 2 and so "K". Entries
// and letters must stay in the same order.
void emvertragsdruck::selectregion()
{
    static const char *const letters[] = {"S", "T", "K", "D", "H", "G", "L", "F", "J"};
    QList<MenuEntry> entries;
    for (const char *l : letters)
        entries.append({QStringLiteral("&") + QString::fromLatin1(l)});
    const int i = prompter().chooseMenu(entries);
    // A negative index means nothing was chosen; option and user stay unchanged.
    if (i < 0)
        return;
    const QString letter = QString::fromLatin1(letters[i]);
    // For this session only: the edition follows the version.
    opt::lqarn.set(Value(letter == u"S"));
    currentUser().cdioezese = letter;
}

} // namespace kita
