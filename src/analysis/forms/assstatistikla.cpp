/*
 * Guides the user through the child and youth welfare statistics, from reference date and facility
 * details to the written file and its control protocol. The steps share boStat, which collects the
 * data and writes the file, and m_man, the client fields read by Init. Leave functions check the
 * input, hand it to boStat and the client record, and return false to keep the user on the page.
 * Enter functions do the work of a page or fill in its texts. Init creates boStat and must succeed
 * before any step runs.
 */
#include "analysis/forms/assstatistikla.h"

#include "analysis/analysissettings.h"
#include "analysis/statcodetext.h"
#include "analysis/stateinrichtung.h"
#include "analysis/statistikkiju.h"
#include "data/datareader.h"
#include "data/mandef.h"
#include "io/logfile.h"
#include "kitayear/weektimes.h"
#include "reports/xreport.h"
#include "ui/combodef.h"
#include "ui/forms/controls.h"
#include "ui/forms/fileboxes.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/statregio.h"
#include "ui/formsregistry.h"
#include "ui/selectdefinitions.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/platformdefaults.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {

// The statistics office's start page of its upload service; a workstation may name another.
const QString kIdevUrl = QStringLiteral("https://www.statistik.bayern.de/idev/");

// A setting that is empty or holds only blanks counts as not given, and the fixed start page is
// used.
QString idevUrl()
{
    const QString u = contextText(analysisSettingDefs().statistikidevurl).trimmed();
    return u.isEmpty() ? kIdevUrl : u;
}

// Counts from 1, so item(items, 1) is the first part. A number beyond the end gives an empty text,
// because QStringList::value returns a default there; short or empty records need no check by the
// caller.
QString item(const QStringList &items, int n)
{
    return items.value(n - 1).trimmed();
}

// The times of day of the options' window, every half hour; a stored time outside it is
// offered too, so that it is shown as stored.
QList<QPair<Value, QString>> timeRows(const QString &stored)
{
    // The options hold a time as hour times 100 plus minutes. Without a stored option the window
    // runs from 600 to 2000, that is from 06:00 to 20:00.
    const int from = int(opt::nmintime.value().isNull() ? 600 : opt::nmintime.value().toInt());
    const int to = int(opt::nmaxtime.value().isNull() ? 2000 : opt::nmaxtime.value().toInt());
    // The empty first row lets a time that was never given be shown as such; leaveangaben refuses
    // it later.
    QList<QPair<Value, QString>> rows{{Value(QString()), QString()}};
    bool found = stored.trimmed().isEmpty();
    // Counted in minutes of the day, because half-hour steps in the stored form would reach 660,
    // which is no time. 600 becomes 360 and 2000 becomes 1200, which gives 29 rows from "06:00" to
    // "20:00".
    for (int m = (from / 100) * 60 + from % 100; m <= (to / 100) * 60 + to % 100; m += 30) {
        const QString t =
            QStringLiteral("%1:%2").arg(m / 60, 2, 10, QChar(u'0')).arg(m % 60, 2, 10, QChar(u'0'));
        rows.append({Value(t), t});
        found = found || t == stored.trimmed();
    }
    // A stored "07:15" does not fall on the half hours counted from 06:00 and is added at the end
    // of the list, out of time order. The comparison goes by the text.
    if (!found)
        rows.append({Value(stored.trimmed()), stored.trimmed()});
    return rows;
}

// A stored statistics code as the code lists hold it: a number with two digits ("2" is "02").
QString twoDigitCode(const QString &stored)
{
    const QString c = stored.trimmed();
    bool numeric = false;
    const int n = c.toInt(&numeric);
    // "2" and "002" both become "02", and "12" stays as it is. "0", numbers from 100 on and texts
    // that are no number come back merely trimmed.
    return numeric && n > 0 && n < 100 ? QString::number(n).rightJustified(2, u'0') : c;
}

// Keeps only the digits, so "07:30" becomes 730 and "16:00" becomes 1600, and the numbers compare
// as the times do. This relies on two-digit minutes, as timeRows writes them. A text without
// digits gives 0.
int hhmm(const QString &time)
{
    QString digits;
    for (QChar c : time)
        if (c.isDigit())
            digits += c;
    return digits.toInt();
}

// The number box of page 1: the directory's data go to the assistant's text area.
class StatRegioBox : public txtstatregio
{
public:
    // m_owner is a plain pointer and is not owned; the box lives on a page of that assistant.
    StatRegioBox(assstatistikla *owner, QWidget *parent) : txtstatregio(parent), m_owner(owner) {}
    // An empty record is passed on as well: showeinrinfo takes only a null text to mean that there
    // is nothing new.
    void seteinrinfo(const QString &data) override { m_owner->showeinrinfo(data); }

private:
    assstatistikla *m_owner;
};

// The target "#" leads nowhere by itself. A click makes the label emit linkActivated, and the
// caller connects what shall happen. The text is escaped because it is placed in HTML.
QLabel *linkLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::RichText);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

assstatistikla::assstatistikla()
    : xexportassistant(QStringLiteral("assStatistikLA"),
                       QStringLiteral("Statistik der Kinder- und Jugendhilfe"),
                       QStringLiteral("Wollen Sie den Statistik-Assistenten wirklich verlassen?"))
{
    cmoduleid = QStringLiteral("extras");
    // Wraps a builder method in the callable that a page entry takes, bound to this assistant.
    const auto build = [this](void (assstatistikla::*make)(QWidget *, QVBoxLayout *)) {
        return [this, make](QWidget *w, QVBoxLayout *v) { (this->*make)(w, v); };
    };
    const auto step = [](int n) { return QStringLiteral("Schritt %1").arg(n); };
    // Page numbers are fixed names, not positions: page 7 carries "Schritt 2", and pages 4 and 5
    // share "Schritt 5", since writing the file and printing its protocol are one step for the
    // user. An entry ends with its enter and its leave function, {} where there is none.
    setpages({{1,
               step(1),
               QStringLiteral("Stichtag festlegen und Einrichtung überprüfen"),
               build(&assstatistikla::buildstichtag),
               {},
               [this] { return leavestichtag(); }},
              {2,
               step(3),
               QStringLiteral("Informationen zu den ermittelten Daten"),
               build(&assstatistikla::buildprotokoll),
               [this] { enterprotokoll(); },
               {}},
              {3,
               step(4),
               QStringLiteral("Ausgabeverzeichnis bestimmen"),
               build(&assstatistikla::buildverzeichnis),
               {},
               [this] { return leaveverzeichnis(); }},
              {4,
               step(5),
               QStringLiteral("Datenausgabe"),
               build(&assstatistikla::buildausgabe),
               [this] { enterausgabe(); },
               {}},
              {5,
               step(5),
               QStringLiteral("Datenausgabe"),
               build(&assstatistikla::builddrucken),
               {},
               [this] {
                   boStat->printprotokoll(optVorschau->isChecked() ? QStringLiteral("PREVIEW") : QString());
                   return true;
               }},
              {6,
               step(6),
               QStringLiteral("Statistikausgabe abgeschlossen"),
               build(&assstatistikla::buildende),
               [this] { enterende(); },
               {}},
              {7,
               step(2),
               QStringLiteral("Statistische Angaben der Einrichtung festlegen"),
               build(&assstatistikla::buildangaben),
               {},
               [this] { return leaveangaben(); }}});
    // This list gives the order of the pages, with page 7 directly after page 1. The handlers
    // below jump by page number, so reordering the list does not change where they lead.
    setsequences({{QString(), {1, 7, 2, 3, 4, 5, 6}}});
    choosemode(QString());

    addexportbuttons();
    resize(680, 520);
}

assstatistikla::~assstatistikla() = default;

// The file name is relative to the program folder. QUrl::fromLocalFile turns the full path into a
// proper file address, including blanks and drive letters.
void assstatistikla::openhelp(const QString &file)
{
    appContext().openUrl(QUrl::fromLocalFile(QDir(appContext().path(Folder::App)).filePath(file)).toString());
}

// Step 1: reference date and facility number.
void assstatistikla::buildstichtag(QWidget *w, QVBoxLayout *v)
{
    auto *title = new QHBoxLayout;
    title->addWidget(addheading(v, w, QStringLiteral("Statistik erstellen für ..."), 2), 1);
    // Both links open the same document; they differ only in object name and text.
    for (const auto &[name, text] :
         {std::pair{"lblInfo", "Informationen zur Statistik"}, std::pair{"lblHilfe", "?"}}) {
        QLabel *l = linkLabel(w, QString::fromLatin1(name), QString::fromUtf8(text));
        connect(l, &QLabel::linkActivated, this,
                [this] { openhelp(QStringLiteral("help/VelnarDIVA-StatistikKinderUndJugendhilfe.pdf")); });
        title->addWidget(l);
    }
    v->addLayout(title);
    auto *f = new QFormLayout;
    v->addLayout(f);
    txtStichtag = new xdatetextbox(QStringLiteral("txtStichtag"), w);
    f->addRow(new QLabel(QStringLiteral("Stichtag"), w), txtStichtag);
    // The local variable keeps the derived type. The box's own information field is hidden,
    // because edtEinrInfo further down shows the data in more detail.
    auto *box = new StatRegioBox(this, w);
    box->setObjectName(QStringLiteral("txtStatRegio"));
    box->txtEinrInfo->hide();
    // Runs showeinrinfo without new data, so that it judges the number again and keeps or drops
    // the record it has. It writes to edtEinrInfo, which is created below, so the callback must
    // not fire before this method has finished.
    box->changed = [this] { showeinrinfo(QString()); };
    txtStatRegio = box;
    v->addWidget(txtStatRegio);
    addheading(v, w, QStringLiteral("Angaben zu Ihrer Einrichtung"));
    auto *l =
        new QLabel(QStringLiteral("Beim statistischen Landesamt sind zu der gewählten Einrichtungsnummer "
                                  "derzeit folgende Angaben hinterlegt:"),
                   w);
    l->setWordWrap(true);
    v->addWidget(l);
    edtEinrInfo = new QPlainTextEdit(w);
    edtEinrInfo->setObjectName(QStringLiteral("edtEinrInfo"));
    edtEinrInfo->setReadOnly(true);
    v->addWidget(edtEinrInfo, 1);
    for (const char *t :
         {"Bitte überprüfen Sie, ob die angezeigten Angaben zur Einrichtung den Daten Ihrer "
          "Einrichtung entsprechen.",
          "Falls nicht haben Sie möglicherweise eine falsche Statistische Einrichtungs- nummer "
          "vergeben!"}) {
        auto *n = new QLabel(QString::fromUtf8(t), w);
        n->setWordWrap(true);
        v->addWidget(n);
    }
}

// Shows the directory's record for the chosen facility. A null text means "no new data" and
// redraws from m_einrdata; any other text, even an empty one, replaces it. Without a number in
// txtRegio the record is dropped, so that the data of a facility chosen before do not stay on
// screen.
void assstatistikla::showeinrinfo(const QString &data)
{
    if (!data.isNull())
        m_einrdata = data;
    if (txtStatRegio->txtRegio->text().trimmed().isEmpty())
        m_einrdata.clear();
    neinrnr = txtStatRegio->txtEinrNr->text().trimmed().toLongLong();
    // An empty or unreadable number gives 0 and ends here with a request to enter one.
    if (neinrnr <= 0) {
        edtEinrInfo->setPlainText(
            QStringLiteral(" - bitte geben Sie die statistische Einrichtungsnummer an -"));
        return;
    }
    // The record is one text with its parts separated by "|". Parts 5 and 6 are joined for the
    // town line, and part 4 gets a line of its own only when a town line follows it.
    const QStringList items = m_einrdata.split(u'|');
    const QString town = (item(items, 5) + u' ' + item(items, 6)).trimmed();
    QString street = item(items, 4);
    if (!street.isEmpty() && !town.isEmpty())
        street += u'\r';
    // With the parts "A", "B", "", "Weg 1", "12345", "Ort" the text reads "A B", "Weg 1" and
    // "12345 Ort" on three lines. Parts the record lacks come back empty from item.
    QString text = item(items, 1) + u' ' + item(items, 2) + u'\r' + street + town + u'\r';
    if (!item(items, 7).isEmpty())
        text += QStringLiteral("Ansprechp.: ") + item(items, 7);
    // Telephone and fax get their label only when there is a number. Empty entries are skipped by
    // the loop, so they leave no blank lines.
    const QString lines[] = {item(items, 8).isEmpty() ? QString() : QStringLiteral("Tel.: ") + item(items, 8),
                             item(items, 9).isEmpty() ? QString() : QStringLiteral("Fax: ") + item(items, 9),
                             item(items, 10), item(items, 11)};
    for (const QString &line : lines)
        if (!line.isEmpty())
            text += u'\r' + line;
    // The text is put together with carriage returns, which become line feeds here for the text
    // area.
    edtEinrInfo->setPlainText(QString(text).replace(u'\r', u'\n'));
    // The number can also be redrawn while another page is showing, as in Init; "Weiter" then
    // belongs to that page and is left alone.
    if (page() == 1)
        cmdWeiter->setEnabled(true);
}

// Step 2: the facility's statistical details.
void assstatistikla::buildangaben(QWidget *w, QVBoxLayout *v)
{
    v->addWidget(new QLabel(QStringLiteral("Bitte ergänzen/ändern Sie ggf. die angezeigten Angaben zu Ihrer "
                                           "Einrichtung."),
                            w));
    addheading(v, w, QStringLiteral("Öffnungszeit der Einrichtung"));
    auto *f = new QFormLayout;
    v->addLayout(f);
    cboZeitVon = new xcombobox(QStringLiteral("cboZeitVon"), w);
    f->addRow(new QLabel(QStringLiteral("Die Einrichtung öffnent an den meisten Wochentagen um"), w),
              cboZeitVon);
    cboZeitBis = new xcombobox(QStringLiteral("cboZeitBis"), w);
    f->addRow(new QLabel(QStringLiteral("Die Einrichtung schließt an den meisten Wochentagen um"), w),
              cboZeitBis);
    txtSchliesstage = new xtextbox(QStringLiteral("txtSchliesstage"), w);
    // Two characters, digits only: the field can hold 0 to 99 days, and leaveangaben reads an
    // empty field as 0.
    txtSchliesstage->maxLen(2);
    txtSchliesstage->takes = [](QChar c) { return c.isDigit(); };
    f->addRow(new QLabel(QStringLiteral("Schließtage"), w), txtSchliesstage);
    chkMiGeschl =
        new xcheckbox(QStringLiteral("chkMiGeschl"), QStringLiteral("Einrichtung schließt über Mittag"), w);
    f->addRow(QString(), chkMiGeschl);
    addheading(v, w, QStringLiteral("Angaben zum Träger der Einrichtung"));
    auto *t = new QFormLayout;
    v->addLayout(t);
    cboTrArt = new xcombobox(QStringLiteral("cboTrArt"), w);
    // The rows hold the codes with two digits, which is why Init passes stored codes through
    // twoDigitCode before selecting them.
    cboTrArt->setRows(comboCodeRows(QStringLiteral("ta")));
    t->addRow(new QLabel(QStringLiteral("Art des Trägers"), w), cboTrArt);
    cboRechtsf = new xcombobox(QStringLiteral("cboRechtsf"), w);
    cboRechtsf->setRows(comboCodeRows(QStringLiteral("tr")));
    t->addRow(new QLabel(QStringLiteral("Rechtsform"), w), cboRechtsf);
    QLabel *hint =
        linkLabel(w, QStringLiteral("lblRechtsform"), QStringLiteral("Hinweise zur Rechtsform anzeigen"));
    // The notes on legal forms open in the program's own HTML view, from a file in the program
    // folder.
    connect(hint, &QLabel::linkActivated, this, [] {
        formsRegistry().doform(
            QStringLiteral("sysfrmhtmlview"),
            {Value(QDir(appContext().path(Folder::App)).filePath(QStringLiteral("help/statlarf.htm"))),
             Value(QStringLiteral("Hinweise zur Rechtsform"))});
    });
    t->addRow(QString(), hint);
    // The installation keeps the texts of the codes; one it lacks is named, with where the
    // administrator enters it.
    lblCodeText = new QLabel(w);
    lblCodeText->setObjectName(QStringLiteral("lblCodeText"));
    lblCodeText->setWordWrap(true);
    t->addRow(QString(), lblCodeText);
    lblCodeTexte =
        linkLabel(w, QStringLiteral("lblCodeTexte"), QStringLiteral("Texte der Statistik-Codes bearbeiten"));
    connect(lblCodeTexte, &QLabel::linkActivated, this, [this] {
        // The chosen codes are remembered, because setRows replaces both lists after the texts
        // have been edited, and are set again afterwards. The hint is refreshed directly: when
        // only the text of a code has changed, the index may be the same as before and no signal
        // comes.
        const Value trart = cboTrArt->value(), rechtsf = cboRechtsf->value();
        formsRegistry().doform(QStringLiteral("sysfrmStatCodes"), {Value(QStringLiteral("TA"))});
        cboTrArt->setRows(comboCodeRows(QStringLiteral("ta")));
        cboRechtsf->setRows(comboCodeRows(QStringLiteral("tr")));
        cboTrArt->setValue(trart);
        cboRechtsf->setValue(rechtsf);
        showcodetexthint();
    });
    t->addRow(QString(), lblCodeTexte);
    // Connected only after lblCodeText and lblCodeTexte exist, since showcodetexthint writes to
    // both.
    for (xcombobox *c : {cboTrArt, cboRechtsf})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { showcodetexthint(); });
    addheading(v, w, QStringLiteral("Besondere Merkmale der Einrichtung"));
    chkBetrAng =
        new xcheckbox(QStringLiteral("chkBetrAng"),
                      QStringLiteral("In der Einrichtung werden vorwiegend Kinder von Betriebsangehörigen "
                                     "betreut"),
                      w);
    chkBetrAng->setToolTip(
        QStringLiteral("Machen Sie hier ein Häkchen, wenn die überwiegende Zahl der Plätze in "
                       "der Einrichtung für Kinder von Betriebsangehörigen vorgesehen ist."));
    chkEltIni =
        new xcheckbox(QStringLiteral("chkEltIni"),
                      QStringLiteral("Elterninitiativen haben die Einrichtung selbst organisiert"), w);
    chkEltIni->setToolTip(QStringLiteral(
        "Wird die Einrichtung von Eltern, allein erziehenden Müttern und Vätern oder anderen "
        "Personensorgeberechtigten in freier Vereinbarung gemäß § 5 SGB VIII selbst organisiert "
        "(Elterninitiativen), ist hier ein Häkchen zu setzen."));
    chkOGruStr = new xcheckbox(QStringLiteral("chkOGruStr"),
                               QStringLiteral("Einrichtung ohne feste Gruppenstruktur"), w);
    for (QWidget *c : {static_cast<QWidget *>(chkBetrAng), static_cast<QWidget *>(chkEltIni),
                       static_cast<QWidget *>(chkOGruStr)})
        v->addWidget(c);
    v->addStretch(1);
}

// Step 4: the output folder.
void assstatistikla::buildverzeichnis(QWidget *w, QVBoxLayout *v)
{
    // The folder is tied to the statistikverzeichnis setting, apart from the export folder of the
    // association's assistant.
    buildfolder(
        w, v, QStringLiteral("Geben Sie das Verzeichnis an, in dem die Statistikdatei abgelegt werden soll."),
        analysisSettingDefs().statistikverzeichnis, QStringLiteral("Statistikverzeichnis auswählen"));
}

// Step 5: writing the file.
void assstatistikla::buildausgabe(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Datenausgabe"), 2);
    lblAusgabe = new QLabel(w);
    lblAusgabe->setObjectName(QStringLiteral("lblAusgabe"));
    v->addWidget(lblAusgabe);
    v->addStretch(1);
}

// Step 5: printing the control protocol.
void assstatistikla::builddrucken(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Datenausgabe"), 2);
    // Stays empty until enterausgabe has written the file and knows its name.
    lblDatei = new QLabel(w);
    lblDatei->setObjectName(QStringLiteral("lblDatei"));
    v->addWidget(lblDatei);
    for (const char *t :
         {"Zur Kontrolle der ausgegebenen Daten erhalten Sie ein Protokoll. Drucken Sie dieses "
          "Protokoll aus und überprüfen Sie die ermittelten Angaben auf ihre Richtigkeit. ",
          "Für Ihre eigenen Unterlagen drucken Sie das Protokoll bitte aus."}) {
        auto *l = new QLabel(QString::fromUtf8(t), w);
        l->setWordWrap(true);
        v->addWidget(l);
    }
    addprintchoice(w, v, QStringLiteral("Klicken Sie auf 'Weiter' um das Statistikprotokoll zu erstellen."));
}

// Step 6: where the file lies.
void assstatistikla::buildende(QWidget *w, QVBoxLayout *v)
{
    addheading(v, w, QStringLiteral("Statistikausgabe abgeschlossen"), 2);
    v->addWidget(new QLabel(QStringLiteral("Mit 'Beenden' verlassen Sie den Assistenten."), w));
    v->addWidget(new QLabel(QStringLiteral("Die Statistikausgabe wurde abgeschlossen"), w));
    lblOrdner = new QLabel(w);
    lblOrdner->setObjectName(QStringLiteral("lblOrdner"));
    lblOrdner->setWordWrap(true);
    lblDateiname = new QLabel(w);
    lblDateiname->setObjectName(QStringLiteral("lblDateiname"));
    // The name can be marked and copied; enterende also puts the full path on the clipboard.
    lblDateiname->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(lblOrdner);
    v->addWidget(lblDateiname);
    for (const char *t :
         {"Das gedruckte Protokoll zur Statistik bewahren Sie bitte für eventuelle Rückfragen auf.",
          "Die erstellte Datei können Sie per IDEV - Datei-Upload an das Statistische Landesamt "
          "übermitteln. Über folgende Internetadresse können Sie die IDEV-Startseite öffnen:"}) {
        auto *l = new QLabel(QString::fromUtf8(t), w);
        l->setWordWrap(true);
        v->addWidget(l);
    }
    lblLink = new QLabel(w);
    lblLink->setObjectName(QStringLiteral("lblLink"));
    lblLink->setTextFormat(Qt::RichText);
    // The address serves as target and as visible text, so a setting of the workstation shows up
    // in both. It is escaped for use in HTML, and the click handler receives the target back as
    // url.
    lblLink->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(idevUrl().toHtmlEscaped()));
    lblLink->setCursor(Qt::PointingHandCursor);
    connect(lblLink, &QLabel::linkActivated, this, [](const QString &url) { appContext().openUrl(url); });
    v->addWidget(lblLink);
    v->addStretch(1);
}

namespace {

// (the client's settings: group "INI", the key "section.key")
const QString kClosingGroup = QStringLiteral("INI");

// Each year has its own entry: 2025 gives "Statistik.Schliesstage2025". A number given for one
// year therefore does not carry over to the next.
QString closingKey(int year)
{
    return QStringLiteral("Statistik.Schliesstage") + QString::number(year);
}

} // namespace

// An empty result means that the user has no number of their own for that year; Init and
// keepschliesstage both rely on this.
QString assstatistikla::keptschliesstage(int year)
{
    return GetManDef(closingKey(year), kClosingGroup, true).trimmed();
}

// With 25 days in the calendar, an entered 28 is stored as "28". If 25 is entered later, the entry
// is deleted again and Init goes back to the calendar's number.
void assstatistikla::keepschliesstage(int year, int days)
{
    // Kept only where the user's number is not the calendar's: a later change of the
    // calendar then shows, unless the user has given the number of the year.
    if (days != statSchliesstage(year))
        setManDef(closingKey(year), kClosingGroup, QString::number(days), true);
    else if (!keptschliesstage(year).isEmpty())
        deleteManDef(closingKey(year), kClosingGroup, true);
}

// Fills the pages from the client record. Returning false keeps the assistant closed, either
// because the form itself does not start or because the client's details could not be read.
bool assstatistikla::Init(bool skipAfterInit)
{
    if (!xform::Init(skipAfterInit))
        return false;
    boStat = std::make_unique<bostatistikkiju>();
    nstatjahr = appContext().today().year();
    // The reference date is preset to 1 March of the current year. leavestichtag replaces it by
    // the date the user leaves in the box.
    boStat->dstichtag = QDate(nstatjahr, 3, 1);
    txtStichtag->setValue(Value(boStat->dstichtag));

    QueryResult r;
    // The steps store what they show: details not read (the reader told it) would be stored
    // as emptied, so the assistant does not open.
    if (readDataRows(
            QStringLiteral("xm"), QStringLiteral("%s\\sysman s"),
            QStringLiteral("s.steinrnr, s.stregio, s.stzeitvon, s.stzeitbis, s.zeiten, s.stmigeschl, "
                           "s.sttrart, s.strechtsf, s.stbetrang, s.steltini, s.stogrustr"),
            QStringLiteral("s.mannr = ?"), {appContext().clientNumber()}, QString(),
            r) == ReadOutcome::Failed)
        return false;
    // The row becomes a map from lower-case field name to value, so that lookups do not depend on
    // how the database spells its columns. Without a row the map stays empty, and the lookups
    // below yield default values.
    m_man.clear();
    for (int c = 0; c < r.columns.size() && r.size() > 0; ++c)
        m_man.insert(r.columns.at(c).name.toLower(), r.rows.at(0).at(c));
    neinrnr = m_man.value(QStringLiteral("steinrnr")).toInt();
    const qint64 regio = m_man.value(QStringLiteral("stregio")).toInt();
    // Leading zeros are put back for display: 1234 is shown as "001234", and the regional number
    // is filled up to eight digits in the same way. Zero or a missing value leaves the box empty.
    txtStatRegio->txtEinrNr->setText(neinrnr > 0 ? QString::number(neinrnr).rightJustified(6, u'0')
                                                 : QString());
    txtStatRegio->txtRegio->setText(regio > 0 ? QString::number(regio).rightJustified(8, u'0') : QString());
    // Runs after both boxes are filled, as it works on their contents. showeinrinfo then draws
    // from whatever record has arrived by then.
    txtStatRegio->validateeinrichtung(false);
    showeinrinfo(QString());

    // Without a stored opening time, both times are derived from the facility's weekly times, and
    // a closing time stored alone is replaced as well. They go only into m_man here; the client
    // record gets them when the user leaves the page of details.
    if (m_man.value(QStringLiteral("stzeitvon")).toString().trimmed().isEmpty()) {
        boWeekTimes owt;
        owt.strtotimes(m_man.value(QStringLiteral("zeiten")).toString());
        m_man.insert(QStringLiteral("stzeitvon"), Value(owt.getmainstarttime()));
        m_man.insert(QStringLiteral("stzeitbis"), Value(owt.getmainendtime()));
    }
    const QString von = m_man.value(QStringLiteral("stzeitvon")).toString().trimmed();
    const QString bis = m_man.value(QStringLiteral("stzeitbis")).toString().trimmed();
    // The rows are made with the stored time in mind, so that setValue below finds a row even for
    // a time outside the half hours.
    cboZeitVon->setRows(timeRows(von));
    cboZeitBis->setRows(timeRows(bis));
    cboZeitVon->setValue(Value(von));
    cboZeitBis->setValue(Value(bis));
    chkMiGeschl->setChecked(m_man.value(QStringLiteral("stmigeschl")).toBool());
    cboTrArt->setValue(Value(twoDigitCode(m_man.value(QStringLiteral("sttrart")).toString())));
    cboRechtsf->setValue(Value(twoDigitCode(m_man.value(QStringLiteral("strechtsf")).toString())));
    showcodetexthint();
    chkBetrAng->setChecked(m_man.value(QStringLiteral("stbetrang")).toBool());
    chkEltIni->setChecked(m_man.value(QStringLiteral("steltini")).toBool());
    chkOGruStr->setChecked(m_man.value(QStringLiteral("stogrustr")).toBool());
    // The closing days the user gave for the reporting year in an earlier run stand as
    // given; else those of the facility's calendar.
    const int calendar = boStat->getschliesstage();
    const QString kept = keptschliesstage(boStat->dstichtag.year());
    if (!kept.isEmpty())
        boStat->nschliesstage = kept.toInt();
    txtSchliesstage->setValue(Value(kept.isEmpty() ? QString::number(calendar) : kept));
    txtExportPfad->afterforminit();
    optDrucker->setChecked(true);
    // The page is shown only after all controls are filled, since leave and enter functions read
    // from them.
    gotopage(1);
    txtStichtag->setFocus();
    return true;
}

// Reads the client record anew, changes only the given fields and writes it back, so that other
// fields keep what is stored now. m_man follows each change, which later comparisons rely on. The
// names must be in lower case to meet the keys Init has made.
bool assstatistikla::writeclient(const QList<QPair<QString, Value>> &values)
{
    bomandant bo;
    if (!bo.read(Value(appContext().clientNumber())))
        return false;
    for (const auto &[field, value] : values) {
        bo.ds.set(field, value);
        m_man.insert(field, value);
    }
    return bo.write();
}

// Only a date in the year kStatJahr passes. An earlier year is reported as no longer valid and a
// later one as not yet released, and an unreadable date falls under the first message.
bool assstatistikla::leavestichtag()
{
    const QDate d = txtStichtag->value().toDate();
    if (!d.isValid() || d.year() < kStatJahr) {
        MsgInfo(QStringLiteral("Ungültiger Stichtag!") + u'\r' + u'\r' +
                QStringLiteral("Die Statistik ist für das angegebene Jahr nicht mehr gültig!"));
        return false;
    }
    if (d.year() > kStatJahr) {
        MsgInfo(QStringLiteral("Ungültiger Stichtag!") + u'\r' + u'\r' +
                QStringLiteral("Die Statistik ist für das angegebene Jahr noch nicht freigegeben!") + u'\r' +
                QStringLiteral(
                    "Wenn Sie die Statistik für diesen Stichtag bereits erstellen müssen, benötigen Sie "
                    "ein Programmupdate."));
        return false;
    }
    boStat->dstichtag = d;
    neinrnr = txtStatRegio->txtEinrNr->text().trimmed().toLongLong();
    // The number must be positive and must also pass the box's own check.
    if (neinrnr <= 0 || !txtStatRegio->validateeinrichtung(false)) {
        MsgInfo(QStringLiteral("Bitte geben Sie eine korrekte statistische Einrichtungsnummer an!"));
        return false;
    }
    // Read once more, so that the number compared and stored is the one standing in the box after
    // the check.
    neinrnr = txtStatRegio->txtEinrNr->text().trimmed().toLongLong();
    // The client record is written only when the number differs from the one in m_man; passing the
    // page again without a change causes no write.
    if (neinrnr != m_man.value(QStringLiteral("steinrnr")).toInt())
        writeclient(
            {{QStringLiteral("steinrnr"), Value(neinrnr)},
             {QStringLiteral("stregio"), Value(txtStatRegio->txtRegio->text().trimmed().toLongLong())}});
    return true;
}

// All checks come before the first change: when one of them fails, neither boStat nor the client's
// settings nor the client record has been touched.
bool assstatistikla::leaveangaben()
{
    const QString von = cboZeitVon->value().toString().trimmed(),
                  bis = cboZeitBis->value().toString().trimmed();
    // The empty first row of both lists ends up here.
    if (von.isEmpty() || bis.isEmpty()) {
        MsgInfo(QStringLiteral("Die Angaben zur Öffnungs- und Schließzeit sind unvollständig"));
        return false;
    }
    // A facility that closes when it opens has no opening hours to report.
    if (hhmm(von) >= hhmm(bis)) {
        MsgInfo(QStringLiteral("Die Schließzeit kann nicht vor der Öffnungszeit sein!"));
        return false;
    }
    // The run refuses a missing or inconsistent kind of operator and legal form; here the
    // user can still choose them.
    const QString trart = cboTrArt->value().toString().trimmed(),
                  rechtsf = cboRechtsf->value().toString().trimmed();
    // The complaints are collected, so that a missing kind of operator and a missing legal form
    // are reported in one message.
    QString traeger;
    if (trart.isEmpty())
        traeger += QStringLiteral("Die Art des Trägers der Einrichtung fehlt!<br>");
    if (rechtsf.isEmpty())
        traeger += QStringLiteral("Die Rechtsform des Trägers der Einrichtung fehlt!<br>");
    // Whether the two codes fit together is checked only when both are given. The check box for
    // parents' initiatives counts too, and its state on screen is used, not the stored one.
    if (traeger.isEmpty())
        traeger = statTraegerFehler(trart, rechtsf, chkEltIni->isChecked());
    if (!traeger.isEmpty()) {
        // The last four characters are the closing "<br>" and are cut off; the remaining ones
        // become line breaks of the message box. A complaint added above must end in "<br>" as
        // well. The focus goes to the legal form only when that alone is missing, otherwise to the
        // kind of operator.
        MsgInfo(traeger.left(traeger.size() - 4).replace(QStringLiteral("<br>"), QStringLiteral("\r")));
        (trart.isEmpty() || !rechtsf.isEmpty() ? static_cast<QWidget *>(cboTrArt) : cboRechtsf)->setFocus();
        return false;
    }
    const int tage = txtSchliesstage->gettext().toInt();
    // An unusual number of days gives a question, not a refusal: the user may confirm it and go
    // on, or return to the field.
    const QString frage = boStat->validateschliesstage(tage);
    if (!frage.isEmpty() && !MsgYesNo(frage)) {
        txtSchliesstage->setFocus();
        return false;
    }
    // boStat gets the number for this run, and keepschliesstage decides whether it is also
    // remembered for the year.
    boStat->nschliesstage = tage;
    keepschliesstage(boStat->dstichtag.year(), tage);
    // Stores what the page shows, including opening times that Init had derived from the weekly
    // times. The next run then starts from these values.
    writeclient({{QStringLiteral("stzeitvon"), Value(von)},
                 {QStringLiteral("stzeitbis"), Value(bis)},
                 {QStringLiteral("stmigeschl"), Value(chkMiGeschl->isChecked())},
                 {QStringLiteral("sttrart"), Value(cboTrArt->value().toString())},
                 {QStringLiteral("strechtsf"), Value(cboRechtsf->value().toString())},
                 {QStringLiteral("stbetrang"), Value(chkBetrAng->isChecked())},
                 {QStringLiteral("steltini"), Value(chkEltIni->isChecked())},
                 {QStringLiteral("stogrustr"), Value(chkOGruStr->isChecked())}});
    return true;
}

bool assstatistikla::leaveverzeichnis()
{
    // An unusable folder keeps the user on the page, and cexportpath stays unchanged.
    if (!txtExportPfad->savevalidpathname())
        return false;
    boStat->cexportpath = txtExportPfad->getpathname();
    return true;
}

// Collects the data anew on each visit, so changes made on earlier pages take effect after going
// back.
void assstatistikla::enterprotokoll()
{
    const bool ok = boStat->getstatistikdaten();
    // "Weiter" follows the result of getstatistikdaten alone. Entries in the log only offer the
    // button for printing it.
    cmdWeiter->setEnabled(ok);
    if (boStat->oLog->iserror() || boStat->oLog->iswarning()) {
        cmdPrintList->setText(QStringLiteral("Fehlerprotokoll drucken"));
        cmdPrintList->show();
    }
    // Opened after the data have been collected, so that the page shows the log of this run; if it
    // cannot be read, the page is empty.
    QFile f(boStat->clogfile);
    htmProtokoll->setHtml(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
}

void assstatistikla::enterausgabe()
{
    // The name announced during the writing: number 1234 and a date in 2025 give
    // "DIDI.001234.2025.csv". The later texts use cexportfile, read after the writing.
    const QString name = QStringLiteral("DIDI.") + QString::number(neinrnr).rightJustified(6, u'0') + u'.' +
                         QString::number(boStat->dstichtag.year()) + QStringLiteral(".csv");
    lblAusgabe->setText(QStringLiteral("- Statistikdatei ") + name + QStringLiteral(" wird erstellt."));
    // After a failure the user is back on the folder page and can choose another folder. After
    // success the method goes on to page 5 by itself, so page 4 waits for no click.
    if (!boStat->writestatfile()) {
        gotopage(3);
        return;
    }
    lblAusgabe->setText(QStringLiteral("- Statistikdatei ") + boStat->cexportfile +
                        QStringLiteral(" wird erstellt. Fertig!"));
    lblDatei->setText(QStringLiteral("Statistikdatei ") + boStat->cexportfile +
                      QStringLiteral(" wurde erstellt."));
    gotopage(5);
}

// Shows where the file lies and puts its full path on the clipboard, ready to be pasted into the
// upload page.
void assstatistikla::enterende()
{
    QString folder = QDir::toNativeSeparators(boStat->cexportpath);
    lblOrdner->setText(QStringLiteral("Folgende Datei wurde im Verzeichnis") + u'\n' + folder +
                       QStringLiteral(" abgelegt:"));
    lblDateiname->setText(boStat->cexportfile);
    // A folder such as a drive root already ends in a separator and must not get a second one.
    // This comes after the label is filled, so the folder is shown as chosen.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // A platform may provide no clipboard; the step is then left out.
    if (QClipboard *cb = QGuiApplication::clipboard())
        cb->setText(folder + boStat->cexportfile);
}

void assstatistikla::pageshown(int id)
{
    showpagebuttons(id, 5, 6, QStringLiteral("Statistikprotokoll &drucken"));
    // Page 7 has the highest number but stands second in the sequence. Its button is therefore set
    // to the plain "Weiter" after showpagebuttons has done its work by page number.
    if (id == 7)
        cmdWeiter->setText(QStringLiteral("&Weiter"));
}

// The button has two uses: on the last page it shows the control protocol as a preview, on the
// others it prints the log of the collected data.
void assstatistikla::printlist()
{
    if (page() == 6)
        boStat->printprotokoll(QStringLiteral("PREVIEW"));
    else
        printHTMLReport(boStat->clogfile, true, QStringLiteral("Informationen zu den statistischen Daten"));
}

// Names the chosen codes that have no text yet. It runs at the end of filling the page, whenever
// one of the two lists changes and after the texts have been edited.
void assstatistikla::showcodetexthint()
{
    if (!lblCodeText)
        return;
    QStringList missing;
    // A missing text is recognised by the ending "(Text fehlt)" of the row shown, so this wording
    // must stay the same as in the rows. An empty choice is no missing text and is passed over.
    for (xcombobox *c : {cboTrArt, cboRechtsf})
        if (!c->value().toString().trimmed().isEmpty() &&
            c->currentText().endsWith(QStringLiteral("(Text fehlt)")))
            missing << (c == cboTrArt ? QStringLiteral("Art des Trägers") : QStringLiteral("Rechtsform")) +
                           QStringLiteral(" (") + c->currentText() + u')';
    // When both codes lack a text, they are named in one sentence joined by "und". The label is
    // hidden when nothing is missing.
    lblCodeText->setText(missing.isEmpty() ? QString()
                                           : QStringLiteral("Für ") + missing.join(QStringLiteral(" und ")) +
                                                 QStringLiteral(" fehlt der Text. ") + statCodeTextsWhere());
    lblCodeText->setVisible(!missing.isEmpty());
    // The texts are the installation's: the administrator keeps them.
    lblCodeTexte->setVisible(currentUser().ladminmode || currentUser().issupervisor());
}

void registerStatistikForm(FormFactory &factory)
{
    registerForm<assstatistikla>(factory, QStringLiteral("assStatistikLA"));
}

} // namespace kita
