/*
 * Leads the user through five pages that gather the application's details, collect the data,
 * choose a folder, write the files and show where they lie. The state shared by the pages sits in
 * boZSAbr: page 1 writes the dates, months and bank into it, page 2 has it collect the data and
 * write a log, page 3 adds the folder, and page 4 lets it produce the output. The constructor ties
 * each page to its builder, an action on entry and a check on leaving. Init must run after it,
 * since it fills the controls the builders create. pageshown keeps the buttons in line with the
 * page.
 */
#include "funding/forms/mffforms.h"
#include "funding/fundingsettings.h"
#include "funding/mffabrechnung.h"
#include "io/logfile.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/platformdefaults.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Indexed by page number minus one: page 3 takes kTitles[2]. The entries are plain char literals
// with umlauts, so they have to pass through QString::fromUtf8.
const char *const kTitles[] = {"Allgemeine Angaben", "Informationen zu den ermittelten Daten",
                               "Ausgabeoptionen festlegen", "Daten in Tabelle übertragen",
                               "Zuschussabrechnung abgeschlossen"};
const QString kNote = QStringLiteral(
    "Überprüfen und ergänzen Sie die erzeugte Datei, bevor Sie diese an die Stadt München weiterleiten.");

// The pages of this assistant hold their controls in a group box under the heading.
QVBoxLayout *framed(QVBoxLayout *outer, QWidget *page, const QString &heading, QGroupBox *&box)
{
    // The new box goes back to the caller through the reference, because the builders need it as
    // parent for their controls. The returned layout is the box's own, so whatever is added to it
    // ends up inside the frame.
    box = new QGroupBox(heading, page);
    outer->addWidget(box, 1);
    return new QVBoxLayout(box);
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

assmffantrag::assmffantrag()
    : xassistant(QStringLiteral("assmffantrag"), QStringLiteral("MFF - Differenzförderungsantrag")),
      boZSAbr(std::make_unique<bomffabrechnung>())
{
    cmoduleperm = QStringLiteral("l");
    using Build = void (assmffantrag::*)(QVBoxLayout *, QGroupBox *);
    // Turns a member function into the page callback that setpages expects. The closure keeps only
    // the heading's pointer, which is enough for string literals but would dangle with a temporary
    // buffer.
    const auto build = [this](const char *heading, Build make) {
        return [this, heading, make](QWidget *w, QVBoxLayout *outer) {
            QGroupBox *box = nullptr;
            QVBoxLayout *v = framed(outer, w, QString::fromUtf8(heading), box);
            (this->*make)(v, box);
        };
    };
    const auto step = [](int n) { return QStringLiteral("Schritt %1").arg(n); };
    setpages({{1,
               step(1),
               QString::fromUtf8(kTitles[0]),
               build("Allgemeine Angaben zur Antragsstellung", &assmffantrag::buildgeneral),
               {},
               [this] { return validatePending() && validateantragsvorgaben(); }},
              {2,
               step(2),
               QString::fromUtf8(kTitles[1]),
               build("Informationen zu den ermittelten Daten", &assmffantrag::buildprotocol),
               [this] { enterprotokoll(); },
               {}},
              {3,
               step(3),
               QString::fromUtf8(kTitles[2]),
               build("Ausgabeverzeichnis für Datei bestimmen", &assmffantrag::buildfolder),
               {},
               [this] {
                   // Without a valid folder the user stays on page 3. Otherwise the path is copied
                   // into boZSAbr, from where export_ takes it for the result text.
                   if (!txtExportPfad->savevalidpathname())
                       return false;
                   boZSAbr->cexportpath = txtExportPfad->getpathname();
                   return true;
               }},
              // The transfer moves on by itself, to the result or back to the folder.
              {4,
               step(4),
               QString::fromUtf8(kTitles[3]),
               build("Datenausgabe", &assmffantrag::buildoutput),
               [this] { export_(); },
               {}},
              {5,
               step(5),
               QString::fromUtf8(kTitles[4]),
               build("Zuschussabrechung abgeschlossen", &assmffantrag::buildresult),
               {},
               {}}});

    // The returned list follows the order given here, and b[0] below relies on the print button
    // being first.
    const QList<xbutton *> b = addbuttons(
        {{QStringLiteral("cmdDrucken"), QStringLiteral("Fehlerprotokoll drucken"), QChar(), false, true},
         {QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
         {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
         {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    cmdDrucken = b[0];
    // Stays hidden until enterprotokoll finds errors or warnings in the log.
    cmdDrucken->hide();
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        // Has to be set before close(), because closeEvent runs inside that call and would
        // otherwise ask whether to leave.
        m_closing = true;
        close();
    });
    // Reads clogfile at the moment of the click, so both print buttons output the log of the
    // latest run.
    const auto print = [this] {
        printHTMLReport(boZSAbr->clogfile, true, QStringLiteral("Informationen zu den ermittelten Daten"));
    };
    connect(cmdDrucken, &QPushButton::clicked, this, print);
    // cmdProtokoll is created in buildresult, so this connection has to come after setpages.
    connect(cmdProtokoll, &QPushButton::clicked, this, print);
    resize(640, 480);
}

// Step 1: the details of the application.
void assmffantrag::buildgeneral(QVBoxLayout *v, QGroupBox *box)
{
    auto *f = new QFormLayout;
    v->addLayout(f);
    txtDivaJahr = new xtextbox(QStringLiteral("txtDivaJahr"), box);
    // Shown for information only: the year follows from the Stichtag through setfoerderjahr and
    // cannot be typed or tabbed into.
    txtDivaJahr->setReadOnly(true);
    txtDivaJahr->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Antrag für das DIDI-Jahr"), txtDivaJahr);
    txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), box);
    // Besides checking the date, this hook derives the funding year, so a changed Stichtag also
    // changes the field above it.
    txtStichtag->check([this](InputControl &) { return checkstichtag(); });
    f->addRow(QStringLiteral("Stichtag der Angaben"), txtStichtag);
    txtAntragDatum = new xdatetextbox(QStringLiteral("txtAntragDatum"), box);
    f->addRow(QStringLiteral("Datum der Antragstellung"), txtAntragDatum);
    spnAbrMonate = new xspinner(QStringLiteral("spnAbrMonate"), box);
    spnAbrMonate->setRange(1, 12);
    f->addRow(QStringLiteral("Abrechnungsmonate"), spnAbrMonate);
    v->addWidget(wrapped(
        QStringLiteral("Die Zuschusszahlung soll auf folgendes Konto der Einrichtung erfolgen"), box));
    cboBank = new xcbohausbanken(QStringLiteral("cboBank"), box);
    cboBank->bind(fundingSettingDefs().zuschussbank);
    f->addRow(QStringLiteral("Bankverbindung"), cboBank);
    ogrAntragsart =
        new xoptiongroup(QStringLiteral("ogrAntragsart"),
                         {QStringLiteral("Endabrechnung Differenzförderung 2020"),
                          QStringLiteral("Antrag auf Abschlagszahlung zur Differenzförderung 2020/2021")},
                         box);
    v->addWidget(ogrAntragsart);
    v->addStretch(1);
}

// Step 2: the protocol.
void assmffantrag::buildprotocol(QVBoxLayout *v, QGroupBox *box)
{
    // The parent given here is only temporary: addWidget moves the browser under the group box,
    // which owns the layout.
    htmProtokoll = new QTextBrowser(box->parentWidget());
    htmProtokoll->setObjectName(QStringLiteral("htmProtokoll"));
    v->addWidget(htmProtokoll, 1);
}

// Step 3: the folder.
void assmffantrag::buildfolder(QVBoxLayout *v, QGroupBox *box)
{
    v->addWidget(wrapped(
        QStringLiteral("Geben Sie das Verzeichnis an, in dem die Abrechnungs-Datei abgelegt werden sollen."),
        box));
    txtExportPfad = new xselectpathtextbox(QStringLiteral("txtExportPfad"), box);
    txtExportPfad->bind(fundingSettingDefs().kfaverzeichnis);
    txtExportPfad->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
    txtExportPfad->cdefaultpathname =
        appContext().serverMode() ? defaultServerDocumentsFolder() : defaultDocumentsFolder();
    txtExportPfad->Command1->setText(QStringLiteral("Durchsuchen"));
    v->addWidget(txtExportPfad);
    v->addStretch(1);
}

// Step 4: the transfer.
void assmffantrag::buildoutput(QVBoxLayout *v, QGroupBox *box)
{
    lblAusgabe = new QLabel(box);
    lblAusgabe->setObjectName(QStringLiteral("lblAusgabe"));
    v->addWidget(lblAusgabe);
    v->addStretch(1);
}

// Step 5: the result.
void assmffantrag::buildresult(QVBoxLayout *v, QGroupBox *box)
{
    v->addWidget(new QLabel(QStringLiteral("Die Abrechnung wurde abgeschlossen"), box));
    lblOrdner = wrapped(QString(), box);
    lblOrdner->setObjectName(QStringLiteral("lblOrdner"));
    lblDateien = new QLabel(box);
    lblDateien->setObjectName(QStringLiteral("lblDateien"));
    // Lets the user mark the file names with the mouse and copy them.
    lblDateien->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(lblOrdner);
    v->addWidget(lblDateien);
    v->addWidget(wrapped(kNote, box));
    v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), box));
    cmdProtokoll = new xbutton(QStringLiteral("cmdProtokoll"), QStringLiteral("Protokoll drucken"), box);
    v->addWidget(cmdProtokoll, 0, Qt::AlignLeft);
    v->addStretch(1);
}

// Defined here rather than in the header, where bomffabrechnung is only forward declared:
// unique_ptr needs the complete type to delete it.
assmffantrag::~assmffantrag() = default;

bool assmffantrag::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    // A starting value from today's date, replaced as soon as checkstichtag derives the year from
    // the Stichtag.
    setfoerderjahr(appContext().today().year());
    txtStichtag->setValue(Value(boZSAbr->dstichtag));
    txtAntragDatum->setValue(Value(boZSAbr->dantragdatum));
    spnAbrMonate->setValue(Value(qint64(boZSAbr->nabrmonate)));
    ogrAntragsart->setValue(Value(qint64(1)));
    cboBank->fill();
    txtExportPfad->afterforminit();
    txtStichtag->setFocus();
    // A missing bank account does not stop the assistant from opening, but validateantragsvorgaben
    // will not let the user past page 1 without one.
    if (cboBank->count() == 0)
        MsgInfo(QStringLiteral("Es konnte keine Bankverbindung ermittelt werden!\n\nGeben Sie unter "
                               "'Datei->Mandantenverwaltung' eine\nBankverbindung für diesen Mandanten an."));
    gotopage(1);
    return true;
}

void assmffantrag::setfoerderjahr(int nJahr)
{
    // The number and the displayed text are set together so that they cannot drift apart. nabryear
    // holds the first of the two years: 2021 is shown as "2021/2022".
    boZSAbr->nabryear = nJahr;
    txtDivaJahr->setValue(Value(QString::number(nJahr) + u'/' + QString::number(nJahr + 1)));
}

bool assmffantrag::checkstichtag()
{
    // Unreadable input is refused without a message from here; the messages below cover an empty
    // date and one out of range.
    if (!txtStichtag->readable())
        return false;
    const QDate d = txtStichtag->value().toDate();
    if (!d.isValid()) {
        MsgInfo(QStringLiteral("Bitte geben Sie einen Stichtag an!"));
        return false;
    }
    const int now = appContext().today().year();
    // Accepts calendar years from two back to one ahead: in 2024 that is 2022 to 2025, both
    // included.
    if (d.year() < now - 2 || d.year() > now + 1) {
        MsgInfo(QStringLiteral("Kein gültiger Stichtag angegeben!"));
        return false;
    }
    boZSAbr->dstichtag = d;
    // The funding year starts in September. 31.08.2022 gives 2021 and so "2021/2022", while
    // 01.09.2022 gives 2022.
    setfoerderjahr(d.month() < 9 ? d.year() - 1 : d.year());
    return true;
}

void assmffantrag::enterprotokoll()
{
    // Collects the data anew each time page 2 is entered, so changes made on page 1 after going
    // back are taken in. It has to come before the log file is read.
    const bool ok = boZSAbr->getabrechnungsdaten();
    QFile f(boZSAbr->clogfile);
    // A log that cannot be opened leaves the page empty instead of showing the previous text.
    htmProtokoll->setHtml(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
    cmdDrucken->setVisible(boZSAbr->oLog->iserror() || boZSAbr->oLog->iswarning());
    // Failed collection blocks the way forward while the log stays readable. Warnings alone only
    // bring up the print button.
    cmdWeiter->setEnabled(ok);
}

void assmffantrag::pageshown(int n)
{
    // Page 2 is left out because enterprotokoll decides there on both buttons from the outcome.
    // Every other page undoes those settings, or Weiter could stay disabled after going back to
    // page 1.
    if (n != 2) {
        cmdDrucken->hide();
        cmdWeiter->setEnabled(true);
    }
    cmdZurueck->setEnabled(n > 1 && n < 5);
    cmdAbbrechen->setEnabled(n < 5);
    cmdWeiter->setText(n == 5 ? QStringLiteral("&Beenden") : QStringLiteral("&Weiter >"));
}

bool assmffantrag::validateantragsvorgaben()
{
    const int now = appContext().today().year();
    // Tests the derived year, not the date, and is therefore stricter than checkstichtag. In 2024
    // a Stichtag of 10.02.2022 passes there but yields 2021, which is below 2022 and is refused
    // here.
    if (boZSAbr->nabryear < now - 2 || boZSAbr->nabryear > now + 1) {
        txtStichtag->setFocus();
        return MsgInfo(QStringLiteral("Ungültiges DIDI-Jahr\n\nBitte geben Sie einen anderen Stichtag an!"));
    }
    if (cboBank->currentIndex() < 0) {
        cboBank->setFocus();
        return MsgInfo(QStringLiteral("Bitte wählen Sie eine Bankverbindung aus!"));
    }
    cboBank->setbank();
    boZSAbr->nbanknr = cboBank->currentData().toString().toLongLong();
    // The fields are read again here, so boZSAbr holds what page 1 shows when it is left. nabryear
    // is not among them; it comes from setfoerderjahr.
    boZSAbr->dstichtag = txtStichtag->value().toDate();
    boZSAbr->dantragdatum = txtAntragDatum->value().toDate();
    boZSAbr->nabrmonate = int(spnAbrMonate->value().toInt());
    return true;
}

bool assmffantrag::export_()
{
    lblAusgabe->setText(QStringLiteral("- Daten werden in Excel-Datei ausgegeben."));
    // On failure the user lands on the folder page again and can pick another folder; moving on
    // from there starts the transfer once more.
    if (!boZSAbr->fillmffcalc()) {
        gotopage(3);
        return false;
    }
    // Converted first, because the test below looks for the platform's own separator. On Windows
    // "C:/Export" becomes "C:\Export\", and a path already ending in a slash gets no second one.
    QString folder = QDir::toNativeSeparators(boZSAbr->cexportpath);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    lblOrdner->setText(
        QStringLiteral("Folgende ") +
        (boZSAbr->nexportfilecount > 1 ? QStringLiteral("Dateien wurden") : QStringLiteral("Datei wurde")) +
        QStringLiteral(" im Verzeichnis") + u'\n' + folder + QStringLiteral(" abgelegt:"));
    // The file names arrive in one string divided by carriage returns. Empty parts are dropped, so
    // "a\rb\r" gives two lines without a blank one at the end.
    lblDateien->setText(boZSAbr->cexportfile.split(u'\r', Qt::SkipEmptyParts).join(u'\n'));
    gotopage(5);
    return true;
}

void assmffantrag::back()
{
    // Once the transfer ran there is no way back.
    if (position() < 4)
        xassistant::back();
}

void assmffantrag::finish()
{
    // The work is done at this point, so the flag suppresses the question in closeEvent.
    m_closing = true;
    close();
}

void assmffantrag::closeEvent(QCloseEvent *e)
{
    // Asks only when the window is closed by other means than the buttons that set m_closing.
    // Ignoring the event keeps the assistant open on its current page.
    if (!m_closing && !MsgYesNo(QStringLiteral("Wollen Sie den Assistenten wirklich verlassen?"))) {
        e->ignore();
        return;
    }
    xform::closeEvent(e);
}

} // namespace kita
