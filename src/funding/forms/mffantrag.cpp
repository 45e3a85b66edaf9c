#include "funding/forms/mffforms.h"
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
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

const char *const kTitles[] = {"Allgemeine Angaben", "Informationen zu den ermittelten Daten",
                               "Ausgabeoptionen festlegen", "Daten in Tabelle übertragen",
                               "Zuschussabrechnung abgeschlossen"};
const QString kNote = QStringLiteral(
    "Überprüfen und ergänzen Sie die erzeugte Datei, bevor Sie diese an die Stadt München weiterleiten.");

QGroupBox *page(QStackedWidget *stack, const QString &heading, QVBoxLayout *&lay)
{
    auto *w = new QWidget(stack);
    stack->addWidget(w);
    auto *outer = new QVBoxLayout(w);
    auto *box = new QGroupBox(heading, w);
    outer->addWidget(box, 1);
    lay = new QVBoxLayout(box);
    return box;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

assmffantrag::assmffantrag() : boZSAbr(std::make_unique<bomffabrechnung>())
{
    cname = QStringLiteral("assmffantrag");
    cmoduleperm = QStringLiteral("l");
    setObjectName(cname);
    setWindowTitle(QStringLiteral("MFF - Differenzförderungsantrag"));
    auto *lay = new QVBoxLayout(this);
    const AssistantHead head = addAssistantHead(lay, this);
    lblSchritt = head.step;
    lblTitel = head.title;
    pages = head.pages;
    QVBoxLayout *v = nullptr;

    // Step 1: the details of the application.
    QGroupBox *box = page(pages, QStringLiteral("Allgemeine Angaben zur Antragsstellung"), v);
    auto *f = new QFormLayout;
    v->addLayout(f);
    txtDivaJahr = new xtextbox(QStringLiteral("txtDivaJahr"), box);
    txtDivaJahr->setReadOnly(true);
    txtDivaJahr->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("Antrag für das DIDI-Jahr"), txtDivaJahr);
    txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), box);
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
    cboBank->cinikey = QStringLiteral("Zuschuss");
    f->addRow(QStringLiteral("Bankverbindung"), cboBank);
    ogrAntragsart =
        new xoptiongroup(QStringLiteral("ogrAntragsart"),
                         {QStringLiteral("Endabrechnung Differenzförderung 2020"),
                          QStringLiteral("Antrag auf Abschlagszahlung zur Differenzförderung 2020/2021")},
                         box);
    v->addWidget(ogrAntragsart);
    v->addStretch(1);

    // Step 2: the protocol.
    page(pages, QStringLiteral("Informationen zu den ermittelten Daten"), v);
    htmProtokoll = new QTextBrowser(pages->widget(1));
    htmProtokoll->setObjectName(QStringLiteral("htmProtokoll"));
    v->addWidget(htmProtokoll, 1);

    // Step 3: the folder.
    box = page(pages, QStringLiteral("Ausgabeverzeichnis für Datei bestimmen"), v);
    v->addWidget(wrapped(
        QStringLiteral("Geben Sie das Verzeichnis an, in dem die Abrechnungs-Datei abgelegt werden sollen."),
        box));
    txtExportPfad = new xselectpathtextbox(QStringLiteral("txtExportPfad"), box);
    txtExportPfad->cinifile = QStringLiteral("USERINI");
    txtExportPfad->cinisection = QStringLiteral("Allgemein");
    txtExportPfad->cinikey = QStringLiteral("KfaVerzeichnis");
    txtExportPfad->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
    txtExportPfad->cdefaultpathname =
        appContext().serverMode() ? defaultServerDocumentsFolder() : defaultDocumentsFolder();
    txtExportPfad->Command1->setText(QStringLiteral("Durchsuchen"));
    v->addWidget(txtExportPfad);
    v->addStretch(1);

    // Step 4: the transfer.
    box = page(pages, QStringLiteral("Datenausgabe"), v);
    lblAusgabe = new QLabel(box);
    lblAusgabe->setObjectName(QStringLiteral("lblAusgabe"));
    v->addWidget(lblAusgabe);
    v->addStretch(1);

    // Step 5: the result.
    box = page(pages, QStringLiteral("Zuschussabrechung abgeschlossen"), v);
    v->addWidget(new QLabel(QStringLiteral("Die Abrechnung wurde abgeschlossen"), box));
    lblOrdner = wrapped(QString(), box);
    lblOrdner->setObjectName(QStringLiteral("lblOrdner"));
    lblDateien = new QLabel(box);
    lblDateien->setObjectName(QStringLiteral("lblDateien"));
    lblDateien->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(lblOrdner);
    v->addWidget(lblDateien);
    v->addWidget(wrapped(kNote, box));
    v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), box));
    cmdProtokoll = new xbutton(QStringLiteral("cmdProtokoll"), QStringLiteral("Protokoll drucken"), box);
    v->addWidget(cmdProtokoll, 0, Qt::AlignLeft);
    v->addStretch(1);

    auto *row = new QHBoxLayout;
    lay->addLayout(row);
    const QList<xbutton *> b = addButtonRow(
        row, this,
        {{QStringLiteral("cmdDrucken"), QStringLiteral("Fehlerprotokoll drucken"), QChar(), false, true},
         {QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
         {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
         {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    cmdDrucken = b[0];
    cmdZurueck = b[1];
    cmdWeiter = b[2];
    cmdAbbrechen = b[3];
    cmdDrucken->hide();
    connect(cmdWeiter, &QPushButton::clicked, this, [this] { next(); });
    connect(cmdZurueck, &QPushButton::clicked, this, [this] { back(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        m_closing = true;
        close();
    });
    const auto print = [this] {
        printHTMLReport(boZSAbr->clogfile, true, QStringLiteral("Informationen zu den ermittelten Daten"));
    };
    connect(cmdDrucken, &QPushButton::clicked, this, print);
    connect(cmdProtokoll, &QPushButton::clicked, this, print);
    resize(640, 480);
}

assmffantrag::~assmffantrag() = default;

bool assmffantrag::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    setfoerderjahr(appContext().today().year());
    txtStichtag->setValue(Value(boZSAbr->dstichtag));
    txtAntragDatum->setValue(Value(boZSAbr->dantragdatum));
    spnAbrMonate->setValue(Value(qint64(boZSAbr->nabrmonate)));
    ogrAntragsart->setValue(Value(qint64(1)));
    cboBank->fill();
    txtExportPfad->afterforminit();
    txtStichtag->setFocus();
    if (cboBank->count() == 0)
        MsgInfo(QStringLiteral("Es konnte keine Bankverbindung ermittelt werden!\n\nGeben Sie unter "
                               "'Datei->Mandantenverwaltung' eine\nBankverbindung für diesen Mandanten an."));
    openpage(1);
    return true;
}

void assmffantrag::setfoerderjahr(int nJahr)
{
    boZSAbr->nabryear = nJahr;
    txtDivaJahr->setValue(Value(QString::number(nJahr) + u'/' + QString::number(nJahr + 1)));
}

bool assmffantrag::checkstichtag()
{
    if (!txtStichtag->readable())
        return false;
    const QDate d = txtStichtag->value().toDate();
    if (!d.isValid()) {
        MsgInfo(QStringLiteral("Bitte geben Sie einen Stichtag an!"));
        return false;
    }
    const int now = appContext().today().year();
    if (d.year() < now - 2 || d.year() > now + 1) {
        MsgInfo(QStringLiteral("Kein gültiger Stichtag angegeben!"));
        return false;
    }
    boZSAbr->dstichtag = d;
    setfoerderjahr(d.month() < 9 ? d.year() - 1 : d.year());
    return true;
}

int assmffantrag::getactivepageindex() const
{
    if (nactivepage < 1 || nactivepage > npages)
        return 1;
    return cpagesequence.mid(nactivepage - 1, 1).toInt();
}

void assmffantrag::openpage(int nPage)
{
    if (nPage < 1 || nPage > npages)
        nPage = 1;
    if (nPage == 2) {
        const bool ok = boZSAbr->getabrechnungsdaten();
        QFile f(boZSAbr->clogfile);
        htmProtokoll->setHtml(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
        cmdDrucken->setVisible(boZSAbr->oLog->iserror() || boZSAbr->oLog->iswarning());
        cmdWeiter->setEnabled(ok);
    } else {
        cmdDrucken->hide();
        cmdWeiter->setEnabled(true);
    }
    pages->setCurrentIndex(nPage - 1);
    lblSchritt->setText(QStringLiteral("Schritt %1").arg(nPage));
    lblTitel->setText(QString::fromUtf8(kTitles[nPage - 1]));
    cmdZurueck->setEnabled(nPage > 1 && nPage < 5);
    cmdAbbrechen->setEnabled(nPage < 5);
    cmdWeiter->setText(nPage == 5 ? QStringLiteral("&Beenden") : QStringLiteral("&Weiter >"));
    if (nPage == 4)
        export_();
}

bool assmffantrag::closepage()
{
    switch (getactivepageindex()) {
    case 1:
        return validatePending() && validateantragsvorgaben();
    case 3:
        if (!txtExportPfad->savevalidpathname())
            return false;
        boZSAbr->cexportpath = txtExportPfad->getpathname();
        return true;
    default:
        return true;
    }
}

bool assmffantrag::validateantragsvorgaben()
{
    const int now = appContext().today().year();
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
    boZSAbr->dstichtag = txtStichtag->value().toDate();
    boZSAbr->dantragdatum = txtAntragDatum->value().toDate();
    boZSAbr->nabrmonate = int(spnAbrMonate->value().toInt());
    return true;
}

bool assmffantrag::export_()
{
    lblAusgabe->setText(QStringLiteral("- Daten werden in Excel-Datei ausgegeben."));
    if (!boZSAbr->fillmffcalc()) {
        nactivepage = 3;
        openpage(3);
        return false;
    }
    QString folder = QDir::toNativeSeparators(boZSAbr->cexportpath);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    lblOrdner->setText(
        QStringLiteral("Folgende ") +
        (boZSAbr->nexportfilecount > 1 ? QStringLiteral("Dateien wurden") : QStringLiteral("Datei wurde")) +
        QStringLiteral(" im Verzeichnis") + u'\n' + folder + QStringLiteral(" abgelegt:"));
    lblDateien->setText(boZSAbr->cexportfile.split(u'\r', Qt::SkipEmptyParts).join(u'\n'));
    nactivepage = 5;
    openpage(5);
    return true;
}

void assmffantrag::next()
{
    if (nactivepage >= npages) {
        m_closing = true;
        close();
        return;
    }
    if (!closepage())
        return;
    ++nactivepage;
    openpage(getactivepageindex());
}

void assmffantrag::back()
{
    if (nactivepage <= 1 || nactivepage >= 4)
        return;
    --nactivepage;
    openpage(getactivepageindex());
}

void assmffantrag::closeEvent(QCloseEvent *e)
{
    if (!m_closing && !MsgYesNo(QStringLiteral("Wollen Sie den Assistenten wirklich verlassen?"))) {
        e->ignore();
        return;
    }
    xform::closeEvent(e);
}

} // namespace kita
