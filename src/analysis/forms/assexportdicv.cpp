/*
 * Guides the user through the export for the association, from the Didi year and its base values
 * to the finished text file and its PDF protocol. The pages share one boExpFB: the leave functions
 * put the checked input into it, and the enter functions let it collect the data and write the
 * files. Init creates it and fills the first page, so it must succeed before any step runs. Page 4
 * needs no click, since its enter function moves on to page 5 after success or back to the folder
 * page after failure.
 */
#include "analysis/forms/assexportdicv.h"

#include "analysis/analysissettings.h"
#include "analysis/verbandexport.h"
#include "io/fileformats.h"
#include "kitayear/foerderwerte.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/platformdefaults.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// The association's receiving address, as the installation names it.
QString receiverAddress()
{
    return contextText(analysisSettingDefs().dicvfennbrueckemail).trimmed();
}

// Adds the label to the layout and also returns it, so that callers can keep those whose text is
// set later, such as lblErgebnis and lblOrdner.
QLabel *wrapped(QWidget *w, QVBoxLayout *v, const QString &text)
{
    auto *l = new QLabel(text, w);
    l->setWordWrap(true);
    v->addWidget(l);
    return l;
}

} // namespace

assexportdicvfennbrueck::assexportdicvfennbrueck()
    : xexportassistant(QStringLiteral("assexportdicvfennbrueck"),
                       QStringLiteral("Datenexport für DiCV-Fennbrück"),
                       QStringLiteral("Wollen Sie den Exportassistenten wirklich verlassen?"))
{
    cmoduleid = QStringLiteral("extras");
    // Turns a pointer to a builder method into the callable that a page entry takes.
    // buildprotokoll is inherited and not declared in this class; its pointer converts to the type
    // expected here.
    const auto build = [this](void (assexportdicvfennbrueck::*make)(QWidget *, QVBoxLayout *)) {
        return [this, make](QWidget *w, QVBoxLayout *v) { (this->*make)(w, v); };
    };
    const auto step = [](int n) { return QStringLiteral("Schritt %1").arg(n); };
    // Each entry holds the page number, the step label, the title, the builder, the enter function
    // and the leave function, with {} where there is none. A leave function that returns false
    // keeps the user on the page. Pages 4 and 5 both carry "Schritt 4", because writing the file
    // and printing its protocol count as one step.
    setpages({{1,
               step(1),
               QStringLiteral("Zeitraum und Basiswerte bestimmen"),
               build(&assexportdicvfennbrueck::buildjahr),
               {},
               [this] { return leavejahr(); }},
              {2,
               step(2),
               QStringLiteral("Informationen zu den ermittelten Daten"),
               build(&assexportdicvfennbrueck::buildprotokoll),
               [this] { enterprotokoll(); },
               {}},
              {3,
               step(3),
               QStringLiteral("Ausgabeverzeichnis bestimmen"),
               build(&assexportdicvfennbrueck::buildverzeichnis),
               {},
               [this] { return leaveverzeichnis(); }},
              {4,
               step(4),
               QStringLiteral("Datenexport"),
               build(&assexportdicvfennbrueck::buildexport),
               [this] { exportdaten(); },
               {}},
              {5,
               step(4),
               QStringLiteral("Datenexport"),
               build(&assexportdicvfennbrueck::builddrucken),
               {},
               [this] {
                   boExpFB->printllprotokoll(optVorschau->isChecked() ? QStringLiteral("PREVIEW")
                                                                      : QString());
                   return true;
               }},
              {6,
               step(5),
               QStringLiteral("Export abgeschlossen"),
               build(&assexportdicvfennbrueck::buildende),
               [this] { finishexport(); },
               {}}});
    // There is a single sequence under the empty mode, which choosemode then selects.
    setsequences({{QString(), {1, 2, 3, 4, 5, 6}}});
    choosemode(QString());
    addexportbuttons();
    resize(680, 520);
}

// Defined here and not in the header, because the header only declares boexportbfb forward, while
// the unique_ptr needs the complete type to delete it.
assexportdicvfennbrueck::~assexportdicvfennbrueck() = default;

void assexportdicvfennbrueck::buildjahr(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Geben Sie das gewünschte DIDI-Jahr an"), 2);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Auswertung für das DIDI-Jahr"), w));
    spnJahr = new xspinner(QStringLiteral("spnJahr"), w);
    // The box takes a wide span of years; leavejahr later narrows it to the years around the
    // current one.
    spnJahr->setRange(1980, 2100);
    row->addWidget(spnJahr);
    lblFolgejahr = new QLabel(w);
    lblFolgejahr->setObjectName(QStringLiteral("lblFolgejahr"));
    row->addWidget(lblFolgejahr);
    row->addStretch(1);
    v->addLayout(row);
    addheading(v, w, QStringLiteral("Basiswerte"));
    auto *f = new QFormLayout;
    v->addLayout(f);
    txtBasiswert = new xmoneytextbox(QStringLiteral("txtBasiswert"), w);
    txtFolgeBasiswert = new xmoneytextbox(QStringLiteral("txtFolgeBasiswert"), w);
    f->addRow(new QLabel(QStringLiteral("Basiswert laufendes Jahr"), w), txtBasiswert);
    f->addRow(new QLabel(QStringLiteral("Basiswert folgendes Jahr"), w), txtFolgeBasiswert);
    v->addStretch(1);
    // Connected last, because setRange may change the box's value. The signal would then run
    // getbasiswerte before the money boxes exist, and before Init has created boExpFB.
    connect(spnJahr, &QSpinBox::valueChanged, this, [this](int year) { getbasiswerte(year); });
}

// Fetches the base values of the year and of the one after it, since a Didi year reaches into the
// next calendar year: 2025 is shown with "/ 2026". Amounts typed for the former year are
// overwritten, both in the boxes and in boExpFB.
void assexportdicvfennbrueck::getbasiswerte(int year)
{
    lblFolgejahr->setText(QStringLiteral("/ ") + QString::number(year + 1));
    boExpFB->nbasiswert = getBasisWert(year);
    boExpFB->nfolgebasiswert = getBasisWert(year + 1);
    txtBasiswert->setValue(Value(boExpFB->nbasiswert));
    txtFolgeBasiswert->setValue(Value(boExpFB->nfolgebasiswert));
}

void assexportdicvfennbrueck::buildverzeichnis(QWidget *w, QVBoxLayout *v)
{
    // The folder is tied to the exportverzeichnis setting, apart from the one the statistics
    // assistant uses.
    buildfolder(
        w, v,
        QStringLiteral("Geben Sie das Verzeichnis an, in dem die Exportdateien abgelegt werden sollen."),
        analysisSettingDefs().exportverzeichnis, QStringLiteral("Exportverzeichnis auswählen"));
}

void assexportdicvfennbrueck::buildexport(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Datenexport"), 2);
    lblAusgabe1 = new QLabel(w);
    lblAusgabe1->setObjectName(QStringLiteral("lblAusgabe1"));
    lblAusgabe2 = new QLabel(w);
    lblAusgabe2->setObjectName(QStringLiteral("lblAusgabe2"));
    v->addWidget(lblAusgabe1);
    v->addWidget(lblAusgabe2);
    // Both lines stay hidden until exportdaten has something to report on them.
    lblAusgabe1->hide();
    lblAusgabe2->hide();
    v->addStretch(1);
}

void assexportdicvfennbrueck::builddrucken(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Datenexport"), 2);
    // Empty for now; exportdaten fills in the file name and the number of records before it shows
    // this page.
    lblErgebnis = wrapped(w, v, QString());
    lblErgebnis->setObjectName(QStringLiteral("lblErgebnis"));
    wrapped(w, v,
            QStringLiteral(
                "Zur Kontrolle der ausgegebenen Daten erhalten Sie ein Protokoll. Dieses Protokoll wird "
                "als pdf-Datei ausgegeben und muss zusammen mit der Exportdatei an den DiCV "
                "weitergeleitet werden."));
    wrapped(w, v, QStringLiteral("Für Ihre eigenen Unterlagen drucken Sie das Protokoll bitte aus."));
    addprintchoice(w, v, QStringLiteral("Klicken Sie auf 'Weiter' um das Exportprotokoll zu erstellen."));
}

void assexportdicvfennbrueck::buildende(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Datenexport abgeschlossen"), 2);
    wrapped(w, v, QStringLiteral("Der Datenexport wurde abgeschlossen"));
    lblOrdner = wrapped(w, v, QString());
    lblOrdner->setObjectName(QStringLiteral("lblOrdner"));
    lblDateien = wrapped(w, v, QString());
    lblDateien->setObjectName(QStringLiteral("lblDateien"));
    // Lets the user mark and copy the file names, for example for the e-mail.
    lblDateien->setTextInteractionFlags(Qt::TextSelectableByMouse);
    wrapped(w, v, QStringLiteral("Leiten Sie die beiden erstellten Dateien bitte per E-Mail weiter an"));
    lblMail = new QLabel(w);
    lblMail->setObjectName(QStringLiteral("lblMail"));
    // The address is read once, when the page is built. Without one the label shows a general
    // sentence as plain text; otherwise it becomes a link.
    const QString address = receiverAddress();
    if (address.isEmpty()) {
        lblMail->setText(QStringLiteral("die E-Mail-Adresse, die Ihnen der DiCV genannt hat."));
    } else {
        lblMail->setTextFormat(Qt::RichText);
        // The address is placed in HTML and is therefore escaped. The target "#" is only a
        // placeholder, as the click is handled by the connection below, which keeps its own copy
        // of the address.
        lblMail->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(address.toHtmlEscaped()));
        lblMail->setCursor(Qt::PointingHandCursor);
        connect(lblMail, &QLabel::linkActivated, this, [address] { mailto(address); });
    }
    v->addWidget(lblMail);
    wrapped(w, v,
            QStringLiteral(
                "Das gedruckte Protokoll zum Export bewahren Sie bitte für eventuelle Rückfragen auf."));
    wrapped(w, v, QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."));
    v->addStretch(1);
}

// Returning false keeps the assistant from opening. boExpFB must be created first, because the
// number check, getbasiswerte and all later steps use it.
bool assexportdicvfennbrueck::Init(bool skipAfterInit)
{
    boExpFB = std::make_unique<boexportbfb>();
    // Without a valid church facility number the assistant does not open.
    if (!boExpFB->isvalideinrnummer())
        return false;
    if (!xform::Init(skipAfterInit))
        return false;
    const int year = appContext().today().year();
    boExpFB->nabryear = year;
    {
        // With the signal blocked, the base values are not fetched by the change of the box. The
        // direct call below fetches them once, and also when the box already stood at this year
        // and would have sent no signal.
        const QSignalBlocker quiet(spnJahr);
        spnJahr->setValue(Value(qint64(year)));
    }
    getbasiswerte(year);
    txtExportPfad->afterforminit();
    optDrucker->setChecked(true);
    gotopage(1);
    spnJahr->setFocus();
    return true;
}

// Accepts the year before the current one, the current one and the next: in 2025 these are 2024 to
// 2026. Nothing is handed to boExpFB when the year is refused.
bool assexportdicvfennbrueck::leavejahr()
{
    const int year = int(spnJahr->value().toInt());
    const int now = appContext().today().year();
    if (year < now - 1 || year > now + 1) {
        MsgInfo(QStringLiteral("Ungültiges DIDI-Jahr"));
        return false;
    }
    boExpFB->nabryear = year;
    // The amounts are taken from the boxes again, so that a base value changed by the user
    // replaces the one getbasiswerte had fetched.
    boExpFB->nbasiswert = txtBasiswert->value().toMoney();
    boExpFB->nfolgebasiswert = txtFolgeBasiswert->value().toMoney();
    return true;
}

bool assexportdicvfennbrueck::leaveverzeichnis()
{
    // An unusable folder keeps the user on this page and leaves cexportpath as it was.
    if (!txtExportPfad->savevalidpathname())
        return false;
    boExpFB->cexportpath = txtExportPfad->getpathname();
    return true;
}

// Collects the data each time the page is entered, so going back and changing the year gives a new
// result. "Weiter" depends on the result of getexportdaten alone; errors or warnings only bring up
// the button for printing the log.
void assexportdicvfennbrueck::enterprotokoll()
{
    const bool ok = boExpFB->getexportdaten();
    cmdWeiter->setEnabled(ok);
    if (boExpFB->nerrors + boExpFB->nwarnings > 0) {
        cmdPrintList->setText(QStringLiteral("Fehlerprotokoll drucken"));
        cmdPrintList->show();
    }
    // Read after getexportdaten, so that the page shows the log of this run. A log that cannot be
    // opened leaves the page empty.
    QFile f(boExpFB->clogfile);
    htmProtokoll->setHtml(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
}

void assexportdicvfennbrueck::exportdaten()
{
    // The name announced while the file is being written: number 123456 on 5 March 2025 at 14:07
    // gives "123456_050320251407". The later messages use cexportfile, which is read after the
    // writing.
    const QString name =
        boExpFB->ceinrnummer + u'_' + appContext().now().toString(QStringLiteral("ddMMyyyyhhmm"));
    lblAusgabe1->setText(QStringLiteral("- Exportdatei ") + name + QStringLiteral(".txt wird erstellt."));
    lblAusgabe1->show();
    const int n = boExpFB->writeexportfile();
    // No record written counts like a failure: the announcement disappears and the user is back on
    // the folder page, where another folder can be chosen.
    if (n <= 0) {
        lblAusgabe1->hide();
        gotopage(3);
        return;
    }
    lblAusgabe1->setText(QStringLiteral("- Exportdatei ") + boExpFB->cexportfile +
                         QStringLiteral(".txt wird erstellt. Fertig!"));
    lblAusgabe2->setText(QStringLiteral("- Protokoll wird als pdf-Datei ausgegeben."));
    lblAusgabe2->show();
    // The PDF is made before page 5 appears, so it exists whatever the user then chooses for the
    // printed protocol.
    boExpFB->printllprotokoll(QStringLiteral("PDF"));
    lblAusgabe2->setText(QStringLiteral("- Protokoll wird als pdf-Datei ausgegeben. Fertig!"));
    lblErgebnis->setText(QStringLiteral("Exportdatei ") + boExpFB->cexportfile +
                         QStringLiteral(".txt wurde erstellt.") + u'\n' + QStringLiteral("Es wurden ") +
                         QString::number(n) + QStringLiteral(" Datensätze exportiert."));
    gotopage(5);
}

void assexportdicvfennbrueck::finishexport()
{
    lblOrdner->setText(QStringLiteral("Folgende Dateien wurden im Verzeichnis") + u'\n' +
                       QDir::toNativeSeparators(boExpFB->cexportpath) + QStringLiteral(" abgelegt:"));
    // cexportfile carries no extension; the text file and the protocol share the name and differ
    // only in ".txt" and ".pdf".
    lblDateien->setText(boExpFB->cexportfile + QStringLiteral(".txt") + u'\n' + boExpFB->cexportfile +
                        QStringLiteral(".pdf"));
}

void assexportdicvfennbrueck::pageshown(int id)
{
    showpagebuttons(id, 5, 6, QStringLiteral("Exportprotokoll &drucken"));
}

// The same button prints two things: on the last page the protocol of the export, on the others
// the log of the collected data, which is the file htmProtokoll shows.
void assexportdicvfennbrueck::printlist()
{
    if (page() == 6)
        boExpFB->printllprotokoll(QString());
    else
        printHTMLReport(boExpFB->clogfile, true, QStringLiteral("Informationen zu den ermittelten Daten"));
}

void registerVerbandExportForms(FormFactory &factory)
{
    registerForm<assexportdicvfennbrueck>(factory, QStringLiteral("assexportdicvfennbrueck"));
}

} // namespace kita
