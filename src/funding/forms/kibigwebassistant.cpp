/*
 * Runs a five-step assistant that collects the settings for a KiBiG.web export, gathers the data,
 * writes the XML and shows the result. The boextkibigexport object boEndAbr carries the state
 * between the steps: step 1 gives it period and key, entering step 2 makes it gather the data and
 * shows its log, leaving step 3 gives it folder and options, and step 4 makes it write. Writing
 * chooses the next page itself, step 5 on success and step 3 on failure. Leaving the assistant
 * stores the year-end choice for the next time. The last function registers this and the other
 * funding forms with the form factory.
 */
#include "funding/forms/kibigwebassistant.h"

#include "data/boenv.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "funding/forms/auswertfolgeantrag.h"
#include "funding/forms/buchungszeitleiste.h"
#include "funding/forms/coronafoerderung.h"
#include "funding/forms/ebeauswertungform.h"
#include "funding/forms/mffforms.h"
#include "funding/fundingsettings.h"
#include "funding/kibigwebexport.h"
#include "io/logfile.h"
#include "reports/xreport.h"
#include "ui/forms/clickfilter.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "users/manprovider.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/platformdefaults.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {

// The upload page of the portal; a workstation may name another one.
const QString kPortalUrl = QStringLiteral("https://www.kibig-web.bayern.de");

// Indexed by page number minus one, so the order has to match the pages given to setpages.
const char *const kTitles[] = {"Allgemeine Angaben", "Informationen zu den ermittelten Daten",
                               "Ausgabeoptionen festlegen", "Daten in XML-Datei ausgeben",
                               "Export abgeschlossen"};

// m has to be 1 to 12, as it is not checked: 3 reads names[2], "März". The umlaut is why the text
// goes through fromUtf8.
QString monthname(int m)
{
    static const char *const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                        "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    return QString::fromUtf8(names[m - 1]);
}

// The setting is trimmed first, so one that holds only spaces also falls back to kPortalUrl.
QString portalUrl()
{
    const QString u = contextText(fundingSettingDefs().kibigwebuploadurl).trimmed();
    return u.isEmpty() ? kPortalUrl : u;
}

} // namespace

asskibigwebexport::asskibigwebexport()
    : xassistant(QStringLiteral("asskibigwebexport"), QStringLiteral("Datenexport für KiBiG.web"))
{
    cmoduleid = QStringLiteral("abrech");
    // Turns a build method into a callable for setpages. The inner lambda copies this and make, so
    // it does not depend on locals of the constructor.
    const auto build = [this](void (asskibigwebexport::*make)(QWidget *, QVBoxLayout *)) {
        return [this, make](QWidget *w, QVBoxLayout *v) { (this->*make)(w, v); };
    };
    const auto step = [](int n) { return QStringLiteral("Schritt %1").arg(n); };
    // The connections further down use cmdIndividuell, cboDivaJahr, chkBisJahresende and
    // lblEndMonat, which buildgeneral creates, so this call has to stay ahead of them.
    setpages({{1,
               step(1),
               QString::fromUtf8(kTitles[0]),
               build(&asskibigwebexport::buildgeneral),
               {},
               [this] { return validateabrechnungsvorgaben(); }},
              {2, step(2), QString::fromUtf8(kTitles[1]), build(&asskibigwebexport::buildprotocol),
               [this] { enterprotokoll(); },
               [this] {
                   // Tied to leaving step 2 and not to entering step 3, so a return to step 3
                   // after a failed export keeps the group choice the user made.
                   enterausgabeoptionen();
                   return true;
               }},
              {3,
               step(3),
               QString::fromUtf8(kTitles[2]),
               build(&asskibigwebexport::buildoptions),
               {},
               [this] { return validateausgabeoptionen(); }},
              // Weiter on the output page writes again; the writing moves on by itself.
              {4, step(4), QString::fromUtf8(kTitles[3]), build(&asskibigwebexport::buildoutput),
               [this] { export_(); },
               [this] {
                   // export_ has already called gotopage by the time it returns, so true here
                   // would ask for one more step on top of that.
                   export_();
                   return false;
               }},
              {5, step(5), QString::fromUtf8(kTitles[4]), build(&asskibigwebexport::buildresult), {}, {}}});

    const QList<xbutton *> b =
        addbuttons({{QStringLiteral("cmdDrucken"), QStringLiteral("Protokoll drucken"), QChar(), false, true},
                    {QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück")},
                    {QStringLiteral("cmdWeiter"), QStringLiteral("&Weiter >")},
                    {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"), QChar(), true}});
    cmdDrucken = b[0];
    // The assistant's window goes as a whole, its frame with it.
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] {
        // Set before closeForm, because closeEvent asks for confirmation on steps 1 to 4 unless
        // this flag is on.
        m_closing = true;
        rememberperiod();
        closeForm();
    });
    connect(cmdDrucken, &QPushButton::clicked, this, [this] { print(); });
    connect(cmdIndividuell, &QToolButton::clicked, this, [this] { setindividuell(true); });
    connect(cboDivaJahr, qOverload<int>(&QComboBox::activated), this, [this](int) { fillendmonate(); });
    // Ticking jumps to the last month in the list, which is December, and unticking goes back to
    // the earliest month offered. The count check covers a list that is still empty.
    connect(chkBisJahresende, &QCheckBox::clicked, this, [this](bool on) {
        if (cboEndMonat->count() > 0)
            cboEndMonat->setCurrentIndex(on ? cboEndMonat->count() - 1 : 0);
    });
    // A double click on the period's label opens the individual period without asking.
    onDoubleClick(lblEndMonat, [this] {
        if (page() == 1)
            setindividuell(false);
    });
    resize(640, 480);
}

asskibigwebexport::~asskibigwebexport() = default;

// Step 1: year, period, key.
void asskibigwebexport::buildgeneral(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Allgemeine Angaben zum Datenexport"), 2);
    auto *f = new QFormLayout;
    v->addLayout(f);
    cboDivaJahr = new xcombobox(QStringLiteral("cboDivaJahr"), w);
    f->addRow(new QLabel(QStringLiteral("Daten für das Kalenderjahr"), w), cboDivaJahr);
    auto *months = new QHBoxLayout;
    cboBegMonat = new xcombobox(QStringLiteral("cboBegMonat"), w);
    // Stays hidden until setindividuell shows it; until then validateabrechnungsvorgaben passes 0
    // as the begin month.
    cboBegMonat->hide();
    cboEndMonat = new xcombobox(QStringLiteral("cboEndMonat"), w);
    cboEndMonat->setMaxVisibleItems(12);
    cmdIndividuell = new QToolButton(w);
    cmdIndividuell->setObjectName(QStringLiteral("cmdIndividuell"));
    cmdIndividuell->setText(QStringLiteral("..."));
    cmdIndividuell->setToolTip(QStringLiteral("Übertragungszeitraum individuell festlegen"));
    months->addWidget(cboBegMonat);
    months->addWidget(cboEndMonat, 1);
    months->addWidget(cmdIndividuell);
    lblEndMonat = new QLabel(QStringLiteral("Übertragen bis einschließlich"), w);
    lblEndMonat->setObjectName(QStringLiteral("lblEndMonat"));
    f->addRow(lblEndMonat, months);
    chkBisJahresende =
        new xcheckbox(QStringLiteral("chkBisJahresende"),
                      QStringLiteral("Datenübertragung immer bis zum Ende des Kalenderjahres"), w);
    f->addRow(QString(), chkBisJahresende);
    txtUserKey = new xtextbox(QStringLiteral("txtUserKey"), w);
    // The remembered key is replaced by typing, not added to.
    txtUserKey->selectonentry();
    txtUserKey->maxLen(33);
    txtUserKey->setEchoMode(QLineEdit::Password);
    f->addRow(new QLabel(QStringLiteral("Importschlüssel für KiBiG.web"), w), txtUserKey);
    txtEinrNummer = new xtextbox(QStringLiteral("txtEinrNummer"), w);
    txtEinrNummer->setReadOnly(true);
    f->addRow(new QLabel(QStringLiteral("Einrichtungsnummer"), w), txtEinrNummer);
    txtExportInfo = new QTextBrowser(w);
    txtExportInfo->setObjectName(QStringLiteral("txtExportInfo"));
    txtExportInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtExportInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtExportInfo->setMaximumHeight(60);
    auto *info = new QHBoxLayout;
    info->addWidget(txtExportInfo, 1);
    // The client's earlier exports, while the change log is kept.
    lgiExporte = new xlogindicator(w);
    lgiExporte->setObjectName(QStringLiteral("lgiExporte"));
    // This key has to equal the type that showexportergebnis writes to the change log and
    // showlastexportinfo searches for; a change in one place would hide the earlier exports.
    lgiExporte->ctypekey = QStringLiteral("KIBIGWEB");
    lgiExporte->ctitle = QStringLiteral("Datenexporte nach KiBiG.web");
    info->addWidget(lgiExporte, 0, Qt::AlignTop);
    v->addLayout(info);
    v->addStretch(1);
}

// Step 2: the log of the determination.
void asskibigwebexport::buildprotocol(QWidget *w, QVBoxLayout *v)
{
    htmProtokoll = new QTextBrowser(w);
    htmProtokoll->setObjectName(QStringLiteral("htmProtokoll"));
    v->addWidget(htmProtokoll, 1);
}

// Step 3: folder and output options.
void asskibigwebexport::buildoptions(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Ausgabeoptionen festlegen"), 2);
    v->addWidget(new QLabel(QStringLiteral("Geben Sie das Verzeichnis an, in dem die Export-Datei abgelegt "
                                           "werden soll."),
                            w));
    txtExportPfad = new xselectpathtextbox(QStringLiteral("txtExportPfad"), w);
    txtExportPfad->bind(fundingSettingDefs().kibigwebverzeichnis);
    txtExportPfad->cgetdircaption = QStringLiteral("Verzeichnis auswählen");
    txtExportPfad->cdefaultpathname =
        appContext().serverMode() ? defaultServerDocumentsFolder(true) : defaultDocumentsFolder();
    txtExportPfad->Command1->setText(QStringLiteral("Durchsuchen"));
    v->addWidget(txtExportPfad);
    v->addWidget(new QLabel(QStringLiteral("Wählen Sie die gewünschten Ausgabeoptionen"), w));
    chkKeineKindNamen = new xcheckbox(QStringLiteral("chkKeineKindNamen"),
                                      QStringLiteral("Keine Namen bei den Kindern ausgeben"), w);
    chkKeinePersonalNamen = new xcheckbox(QStringLiteral("chkKeinePersonalNamen"),
                                          QStringLiteral("Keine Namen beim Personal ausgeben"), w);
    chkSchliesszeiten =
        new xcheckbox(QStringLiteral("chkSchliesszeiten"), QStringLiteral("Schliesszeiten ausgeben"), w);
    chkMandantengruppe =
        new xcheckbox(QStringLiteral("chkMandantengruppe"),
                      QStringLiteral("Ausgabe für alle Einrichtungen der Mandantengruppe"), w);
    // Hidden from the start: enterausgabeoptionen shows it when the group has more than one
    // client, and export_ ignores the tick while it is hidden.
    chkMandantengruppe->hide();
    for (QWidget *c :
         {static_cast<QWidget *>(chkKeineKindNamen), static_cast<QWidget *>(chkKeinePersonalNamen),
          static_cast<QWidget *>(chkSchliesszeiten), static_cast<QWidget *>(chkMandantengruppe)})
        v->addWidget(c);
    v->addStretch(1);
}

// Step 4: writing.
void asskibigwebexport::buildoutput(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Datenausgabe"), 2);
    lblAusgabe = new QLabel(w);
    lblAusgabe->setObjectName(QStringLiteral("lblAusgabe"));
    v->addWidget(lblAusgabe);
    v->addStretch(1);
}

// Step 5: the result.
void asskibigwebexport::buildresult(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Export für KiBiG.web abgeschlossen"), 2);
    v->addWidget(new QLabel(QStringLiteral("Der Export wurde abgeschlossen"), w));
    lblOrdner = new QLabel(w);
    lblOrdner->setObjectName(QStringLiteral("lblOrdner"));
    lblOrdner->setWordWrap(true);
    lblDateien = new QLabel(w);
    lblDateien->setObjectName(QStringLiteral("lblDateien"));
    lblDateien->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(lblOrdner);
    v->addWidget(lblDateien);
    auto *info = new QLabel(QStringLiteral("Die erstellte Datei können Sie per Datei-Upload an das StMAS "
                                           "übermitteln. Über folgende Internetadresse können Sie die Seite "
                                           "öffnen:"),
                            w);
    info->setWordWrap(true);
    v->addWidget(info);
    lblLink = new QLabel(w);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setTextFormat(Qt::RichText);
    // The address can come from a setting and lands in rich text twice, so it is escaped to keep
    // characters such as & or quotes from breaking the anchor.
    lblLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(portalUrl().toHtmlEscaped()));
    lblLink->setCursor(Qt::PointingHandCursor);
    // QLabel emits linkActivated because openExternalLinks keeps its default, off. Turning that on
    // would bypass openUrl of the application context.
    connect(lblLink, &QLabel::linkActivated, this, [](const QString &url) { appContext().openUrl(url); });
    v->addWidget(lblLink);
    v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), w));
    v->addStretch(1);
}

// The order matters. The year-end box is set before fillendmonate, which reads it to select the
// end month, and the year list is filled before a year is selected in it. fillendmonate is called
// directly because selecting in code does not emit activated. readeinrichtung comes before the
// fields that show the facility number and key.
bool asskibigwebexport::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    boEndAbr = std::make_unique<boextkibigexport>();
    const FundingSettingDefs &f = fundingSettingDefs();
    chkBisJahresende->setChecked(contextFlag(f.kibigwebexportbisjahresende));
    fillkitajahre();
    cboDivaJahr->setValue(Value(QString::number(appContext().today().year())));
    fillendmonate();
    cboDivaJahr->setFocus();
    boEndAbr->readeinrichtung();
    txtEinrNummer->setValue(Value(boEndAbr->er.einrnummer));
    txtUserKey->setValue(Value(boEndAbr->ckibiguserkey));
    chkKeineKindNamen->setChecked(contextFlag(f.kindernamenausgeben));
    chkKeinePersonalNamen->setChecked(contextFlag(f.personalnamenausgeben));
    chkSchliesszeiten->setChecked(contextFlag(f.schliesszeitenausgeben));
    // An export of children only has no use for the staff name option, so the box is hidden; its
    // state is still stored and handed over like the others.
    chkKeinePersonalNamen->setVisible(!boEndAbr->lexportnurkinder);
    txtExportInfo->setPlainText(showlastexportinfo());
    txtExportPfad->afterforminit();
    gotopage(1);
    return true;
}

// Runs from 2020 to two years after the current one: in 2024 that is 2020 to 2026, seven rows. The
// values are text, so Init also selects the year as text.
void asskibigwebexport::fillkitajahre()
{
    QList<QPair<Value, QString>> rows;
    for (int y = 2020; y <= appContext().today().year() + 2; ++y)
        rows.append({Value(QString::number(y)), QString::number(y)});
    cboDivaJahr->setRows(rows);
}

// Fills the month lists for the selected year. An individual period offers all twelve months in
// both lists and selects January to December, so changing the year resets it. Otherwise only the
// end month is offered, and how many depends on today's date.
void asskibigwebexport::fillendmonate()
{
    const int year = cboDivaJahr->value().toString().toInt();
    const QDate today = appContext().today();
    QList<QPair<Value, QString>> rows;
    const auto row = [&](int m) {
        rows.append({Value(qint64(m)), monthname(m) + u' ' + QString::number(year)});
    };
    if (lindividuell) {
        for (int m = 1; m <= 12; ++m)
            row(m);
        cboBegMonat->setRows(rows);
        cboEndMonat->setRows(rows);
        cboBegMonat->setCurrentIndex(0);
        cboEndMonat->setCurrentIndex(11);
        return;
    }
    chkBisJahresende->hide();
    // The list begins with the month before the current one. On 15 March 2024 the year 2024 gives
    // February to December, eleven rows, with index 10 selected if the year-end box is ticked and
    // 0 if not. In January max keeps the first month at 1, and a future year begins with January.
    // From 31 December on, the year offers December alone and the list is locked.
    if (today < QDate(year, 12, 31)) {
        const int first = today < QDate(year, 1, 1) ? 1 : std::max(1, today.month() - 1);
        for (int m = first; m <= 12; ++m)
            row(m);
        cboEndMonat->setRows(rows);
        cboEndMonat->setEnabled(true);
        chkBisJahresende->show();
        cboEndMonat->setCurrentIndex(chkBisJahresende->isChecked() ? int(rows.size()) - 1 : 0);
    } else {
        row(12);
        cboEndMonat->setRows(rows);
        cboEndMonat->setEnabled(false);
        cboEndMonat->setCurrentIndex(0);
    }
}

// Switches to a freely chosen period. This works once, as later calls return at the first test.
// With ask the user has to confirm, and a refusal changes nothing.
void asskibigwebexport::setindividuell(bool ask)
{
    if (lindividuell)
        return;
    if (ask &&
        !MsgConfirmCheck(QStringLiteral("In Ausnahmefällen (beispielsweise Änderung der Trägerschaft einer "
                                        "Einrichtung) kann es notwendig sein, dass der Übertragungszeitraum "
                                        "weiter eingeschränkt wird.") +
                             u' ' +
                             QStringLiteral("In diesem Fall können Sie den Beginn- und Endmonat des Exports "
                                            "individuell festlegen?"),
                         QStringLiteral("Übertragungszeitraum jetzt inidviduell festlegen"),
                         QStringLiteral("Übertragungszeitraum")))
        return;
    // Has to be set before fillendmonate runs, which picks its branch by this flag.
    lindividuell = true;
    if (ask) {
        cmdIndividuell->hide();
        cboEndMonat->setEnabled(true);
    }
    lblEndMonat->setText(QStringLiteral("Übertragungszeitraum"));
    cboBegMonat->show();
    cboBegMonat->setEnabled(true);
    fillendmonate();
    // Needed here because fillendmonate returns from its individual branch before it reaches its
    // own hide.
    chkBisJahresende->hide();
}

// Returns the text about this client's latest export, or an empty string when the change log is
// off, the connection or table is absent, the query fails or no row is found. Rows with the same
// time are ordered by idnr, the highest first.
QString asskibigwebexport::showlastexportinfo() const
{
    Connection *c = systemConnection();
    if (!boChangeLogOn() || !c || !c->tableExists(QStringLiteral("chlog"), systemSchema()))
        return QString();
    QueryResult r;
    if (!c->query(QStringLiteral("SELECT value, anldat FROM ") + systemTable(QStringLiteral("chlog")) +
                      QStringLiteral(" WHERE type = ? AND mnr = ? ORDER BY anldat DESC, idnr DESC"),
                  {QStringLiteral("KIBIGWEB"), appContext().clientNumber()}, r) ||
        r.size() == 0)
        return QString();
    QString text = r.value(0, QStringLiteral("value")).toString();
    if (text.startsWith(QStringLiteral("<msg>"))) {
        const qsizetype b = text.indexOf(QStringLiteral("<title>")),
                        e = text.indexOf(QStringLiteral("</title>"));
        // The 7 is the length of the opening title tag. With the msg tag in front b is 5, and a
        // title "Export X" puts e at 20, so mid(12, 8) returns just the title. A text without a
        // proper pair of title tags is used whole.
        if (b >= 0 && e > b)
            text = text.mid(b + 7, e - b - 7);
    }
    // The sentence relies on the title beginning with "Export", as showexportergebnis writes it:
    // "Letzter Export KiBiG.Web für den Zeitraum ...".
    return QStringLiteral("Letzter ") + text + u'\n' + QStringLiteral("ausgeführt am ") +
           r.value(0, QStringLiteral("anldat")).toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Sets the buttons for page n. After step 5 there is nothing to cancel or go back to. Weiter is
// enabled again here, which lifts the block that enterprotokoll sets when gathering the data
// fails.
void asskibigwebexport::pageshown(int n)
{
    cmdZurueck->setEnabled(n > 1 && n < 5);
    cmdAbbrechen->setEnabled(n < 5);
    cmdWeiter->setEnabled(true);
    cmdWeiter->setText(n == 5 ? QStringLiteral("&Beenden") : QStringLiteral("&Weiter >"));
    cmdDrucken->setVisible(n == 2);
}

// Holds the result page even if the call does not come from the button, which pageshown disables
// there.
void asskibigwebexport::back()
{
    if (page() < 5)
        xassistant::back();
}

void asskibigwebexport::finish()
{
    m_closing = true;
    rememberperiod();
    closeForm();
}

// Called on cancelling, finishing and closing, so the choice is kept even when nothing was
// exported.
void asskibigwebexport::rememberperiod()
{
    storeContext(fundingSettingDefs().kibigwebexportbisjahresende,
                 Value(chkBisJahresende->isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
}

// Checks year, key and period in turn and puts the focus on a field at fault where one field is to
// blame. boEndAbr receives the values only after all checks have passed, so refused input leaves
// its earlier values in place.
bool asskibigwebexport::validateabrechnungsvorgaben()
{
    const int year = cboDivaJahr->value().toString().toInt();
    const int now = appContext().today().year();
    // With 2024 as the current year, 2019 to 2027 are accepted.
    if (year < now - 5 || year > now + 3) {
        MsgInfo(QStringLiteral("Ungültiges DIDI-Jahr!"));
        cboDivaJahr->setFocus();
        return false;
    }
    const QString key = txtUserKey->gettext();
    if (key.isEmpty()) {
        MsgInfo(QStringLiteral("Bitte geben Sie den Benutzerschlüssel für den Import in KiBiG.web an!"));
        txtUserKey->setFocus();
        return false;
    }
    if (!boextkibigexport::validatekibiguserkey(key)) {
        txtUserKey->setFocus();
        return false;
    }
    const int end = int(cboEndMonat->value().toInt());
    const int beg = lindividuell ? int(cboBegMonat->value().toInt()) : 0;
    // Begin and end lie in the same year, so the month numbers can be compared: September to March
    // (9, 3) is refused, a single month passes.
    if (lindividuell && end < beg) {
        MsgInfo(QStringLiteral("Das Übertragungsende kann nicht vor dem Beginn sein!"));
        return false;
    }
    boEndAbr->setexportpar(year, end, beg);
    boEndAbr->setkibiguserkey(key);
    return true;
}

void asskibigwebexport::enterprotokoll()
{
    // Has to come first, since the log state and the log file read below belong to this run. Its
    // result alone decides whether Weiter is open; a warning only changes the caption of the print
    // button.
    const bool ok = boEndAbr->getkibigabrechnungsdaten();
    cmdWeiter->setEnabled(ok);
    cmdDrucken->setText(boEndAbr->oLog->iserror() || boEndAbr->oLog->iswarning()
                            ? QStringLiteral("Fehlerprotokoll drucken")
                            : QStringLiteral("Protokoll drucken"));
    cmdDrucken->show();
    QFile f(boEndAbr->clogfile);
    // If the log file cannot be opened the page stays empty, without a message.
    htmProtokoll->setHtml(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
}

// Decides whether the export may cover the whole client group. The box is reset on each call, so
// going back to step 2 and forward again drops the tick. oMP is kept as a member because export_
// passes it to writebatchdata.
void asskibigwebexport::enterausgabeoptionen()
{
    chkMandantengruppe->hide();
    chkMandantengruppe->setChecked(false);
    lbatchunion = false;
    oMP = std::make_unique<boManProvider>();
    oMP->setactivemandantenofgroup(boEndAbr->nabrechnungsjahr);
    if (oMP->getmancount() <= 1)
        return;
    // Facilities sharing one number are one facility for the portal.
    lbatchunion = oMP->lsameeinrnummern;
    chkMandantengruppe->setText(
        lbatchunion ? QStringLiteral("Ausgabe für alle Einrichtungen der Mandantengruppe zusammenfassen")
                    : QStringLiteral("Ausgabe für alle Einrichtungen der Mandantengruppe"));
    chkMandantengruppe->show();
}

// A folder that savevalidpathname refuses keeps the user on step 3, with no option handed over.
// The group box is not copied, as export_ reads it directly.
bool asskibigwebexport::validateausgabeoptionen()
{
    if (!txtExportPfad->savevalidpathname())
        return false;
    boEndAbr->cexportpath = txtExportPfad->getpathname();
    boEndAbr->lkeinekindnamenausgeben = chkKeineKindNamen->isChecked();
    boEndAbr->lkeinepersonalnamenausgeben = chkKeinePersonalNamen->isChecked();
    boEndAbr->lexportschliesszeiten = chkSchliesszeiten->isChecked();
    return true;
}

// Writes either the client group or the single facility and then picks the page. The three options
// are stored before writing, so they are remembered even if the export fails.
void asskibigwebexport::export_()
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    const FundingSettingDefs &f = fundingSettingDefs();
    // Going by the box, "1" under this setting means that names are left out, whatever its name
    // suggests. Init reads it back the same way, and the staff setting works alike.
    storeContext(f.kindernamenausgeben, Value(flag(chkKeineKindNamen->isChecked())));
    storeContext(f.personalnamenausgeben, Value(flag(chkKeinePersonalNamen->isChecked())));
    storeContext(f.schliesszeitenausgeben, Value(flag(chkSchliesszeiten->isChecked())));
    lblAusgabe->setText(QStringLiteral("- Daten werden in XML-Datei ausgegeben."));
    // isHidden reports only whether the box itself was hidden. isVisible would not do here,
    // because the box belongs to step 3 and is not on screen while step 4 is shown.
    if (!chkMandantengruppe->isHidden() && chkMandantengruppe->isChecked() && oMP) {
        // cexportfile holds the file names separated by carriage returns. Comparing the count
        // before and after tells a partial failure from a complete one: from 0 to 2 files goes on
        // to the result despite failed clients, while 0 to 0 returns to step 3.
        const int before = int(boEndAbr->cexportfile.split(u'\r', Qt::SkipEmptyParts).size());
        if (!boEndAbr->writebatchdata(*oMP, lbatchunion)) {
            MsgInfo(QStringLiteral("Für folgende Einrichtungen wurden keine Daten exportiert:\n\n") +
                    boEndAbr->afailedmandanten.join(u'\n'));
            if (int(boEndAbr->cexportfile.split(u'\r', Qt::SkipEmptyParts).size()) == before) {
                gotopage(3);
                return;
            }
        }
    } else if (!boEndAbr->writexmldata()) {
        gotopage(3);
        return;
    }
    showexportergebnis();
    gotopage(5);
}

// Fills the result page from boEndAbr and records the export in the change log. The title written
// here is what showlastexportinfo later cuts out and shows in step 1. With an empty file list
// nothing is logged.
void asskibigwebexport::showexportergebnis()
{
    const QStringList files = boEndAbr->cexportfile.split(u'\r', Qt::SkipEmptyParts);
    QString folder = QDir::toNativeSeparators(boEndAbr->cexportpath);
    // The folder is joined directly with the file name below, so it has to end in a separator.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    lblOrdner->setText(QStringLiteral("Folgende ") +
                       (files.size() > 1 ? QStringLiteral("Dateien wurden") : QStringLiteral("Datei wurde")) +
                       QStringLiteral(" im Verzeichnis") + u'\n' + folder + QStringLiteral(" abgelegt:"));
    lblDateien->setText(files.join(u'\n'));
    const QString title = QStringLiteral("Export KiBiG.Web für den Zeitraum ") +
                          boEndAbr->dbegexportdate.toString(QStringLiteral("dd.MM.yyyy")) +
                          QStringLiteral(" bis ") +
                          boEndAbr->dendexportdate.toString(QStringLiteral("dd.MM.yyyy"));
    if (files.size() == 1) {
        changeLog().addmsg(QStringLiteral("KIBIGWEB"), title,
                           QStringLiteral("Dateiname: ") + folder + files.front());
        // Only a single file is put on the clipboard, with its full path; for several files the
        // clipboard is left alone.
        if (QClipboard *cb = QGuiApplication::clipboard())
            cb->setText(folder + files.front());
    } else if (!files.isEmpty()) {
        changeLog().addmsg(QStringLiteral("KIBIGWEB"), title,
                           QStringLiteral("Pfad: ") + folder + u'\n' + QStringLiteral("Dateien: ") +
                               files.join(QStringLiteral(", ")));
    }
}

// Prints the same log file that step 2 displays, so the data has to be gathered first.
void asskibigwebexport::print()
{
    printHTMLReport(boEndAbr->clogfile, true,
                    QStringLiteral("Protokoll zur Datenermittlung für den Export nach KiBiG.web"));
}

// Closing the window on steps 1 to 4 needs a confirmation unless m_closing is set. A refusal
// returns before rememberperiod, so the assistant stays open and nothing is stored.
void asskibigwebexport::closeEvent(QCloseEvent *e)
{
    if (!m_closing && page() < 5 &&
        !MsgYesNo(QStringLiteral("Wollen Sie den Assistenten wirklich verlassen?"))) {
        e->ignore();
        return;
    }
    rememberperiod();
    xform::closeEvent(e);
}

// The name given for a form is the key it is registered under, so it has to match the name used to
// open it.
void registerFundingForms(FormFactory &factory)
{
    registerForm<asskibigwebexport>(factory, QStringLiteral("asskibigwebexport"));
    registerMffForms(factory);
    registerBuchungszeitleiste();
    registerForm<frmShowFoerderungCorona, qint64>(factory, QStringLiteral("frmShowFoerderungCorona"));
    registerEbeAuswertungForm(factory);
    registerAuswertFolgeantragForm(factory);
}

} // namespace kita
