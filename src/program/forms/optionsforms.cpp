#include "program/forms/optionsforms.h"

#include "app/xapplication.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "program/options/optkita.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/inicheckbox.h"
#include "ui/forms/stdtoolbar.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/datadifflist.h"
#include "util/messages.h"
#include "util/platformdefaults.h"
#include "util/prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kAllgemein = QStringLiteral("Allgemein");
const QString kBeitrag = QStringLiteral("Beitrag");
const QString kDaten = QStringLiteral("Daten");
const QString kDrucken = QStringLiteral("Drucken");
const QString kKalender = QStringLiteral("Kalender");

const QString kFerienZeitKat = QStringLiteral(
    "Erhöhte Buchungszeitkategorien durch Ferienbuchungen in den betreffenden Abrechnungsmonaten auch in der "
    "Beitragsermittlung berücksichtigen.");
const QString kFerienZKBisJuli =
    QStringLiteral("Bei 11-monatiger Abrechnung zum Betreuungsjahr Ferienbuchungskategorien um einen Monat "
                   "vorziehen.");

using Rows = QList<QPair<QString, QString>>; // shown text, stored value

QComboBox *list(const QString &name, const Rows &rows, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    for (const auto &r : rows)
        c->addItem(r.first, r.second);
    return c;
}

// Selects the row of the value, else the row of def.
void choose(QComboBox *c, const QString &value, const QString &def)
{
    const int i = c->findData(value);
    c->setCurrentIndex(i >= 0 ? i : c->findData(def));
}

QString chosen(const QComboBox *c)
{
    return c->currentData().toString();
}

QString yesno(const QCheckBox *b)
{
    return b->isChecked() ? QStringLiteral("ja") : QStringLiteral("nein");
}

// A folder with a "..." button that opens the folder dialog of the prompter.
class PathBox : public QWidget
{
public:
    PathBox(const QString &name, const QString &dialogTitle, QWidget *parent) : QWidget(parent)
    {
        setObjectName(name + QStringLiteral("Box"));
        auto *lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        txt = new QLineEdit(this);
        txt->setObjectName(name);
        auto *cmd = new xbutton(QStringLiteral("cmd") + name.mid(3), QStringLiteral("..."), this);
        cmd->setFixedWidth(28);
        lay->addWidget(txt, 1);
        lay->addWidget(cmd);
        connect(cmd, &QPushButton::clicked, this, [this, dialogTitle] {
            const QString folder = prompter().chooseFolder(dialogTitle, txt->text());
            if (!folder.isEmpty())
                txt->setText(normalizeFolder(folder));
        });
    }
    QLineEdit *txt;
};

// The colour of the active input field as a button in that colour.
class ColorField : public QPushButton
{
public:
    ColorField(const QString &name, QWidget *parent) : QPushButton(parent)
    {
        setObjectName(name);
        setFixedSize(60, 22);
        connect(this, &QPushButton::clicked, this, [this] {
            QColorDialog dlg(m_color, this);
            dlg.setObjectName(QStringLiteral("dlgFarbe"));
            if (dlg.exec() == QDialog::Accepted)
                setColor(dlg.currentColor());
        });
    }
    // The colour as the ini keeps it: red + 256 * green + 65536 * blue.
    qint64 number() const { return m_color.red() + 256 * m_color.green() + 65536 * qint64(m_color.blue()); }
    void setNumber(qint64 n) { setColor(QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff))); }
    void setColor(const QColor &c)
    {
        m_color = c;
        setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
    }

private:
    QColor m_color;
};

// The options dialog: four pages over the user, group, system and client settings.
class frmOptionen : public xform
{
public:
    // Simple: only the user's own options, for users without the options right.
    explicit frmOptionen(bool simple = false) : m_simple(simple)
    {
        presetDialog(*this, simple ? QStringLiteral("frmOptionenSimple") : QStringLiteral("frmOptionen"),
                     QStringLiteral("Optionen"));
        m_opt = goApp ? dynamic_cast<optkita *>(goApp->opt) : nullptr;
        m_qarn = goApp && goApp->option(QStringLiteral("lqarn")).toBool();
        m_region = currentUser().cdioezese.trimmed().toUpper();
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        buildAllgemein(b);
        buildKalender(b);
        if (!m_simple) {
            buildDaten(b);
            buildBeitrag(b);
        }
        b.endPages();
        auto *bottom = new QHBoxLayout;
        auto *log = new xlogindicator(this);
        log->ctypekey = QStringLiteral("op");
        log->ctitle = QStringLiteral("Optionen");
        log->setVisible(boChangeLogOn());
        bottom->addWidget(log);
        lay->addLayout(bottom);
        const OkCancel oc = addOkCancel(bottom, *this, [this] { onok(); });
        oc.cancel->setText(QStringLiteral("Abbruch"));
        connect(this, &xform::closed, this, [this] { finish(); });
        load();
    }
    ~frmOptionen() override { finish(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (watched == m_hdrVerfahren) {
                MsgInfo(QStringLiteral("Einstellungen für die Schnittstelle:\r") +
                        feestore().getinifilename());
                return true;
            }
            if (watched == m_lblVerfahren) {
                // Opens the procedure list where it came up disabled.
                cboVerfahren->setEnabled(true);
                m_listUnlocked = true;
                return true;
            }
        }
        return xform::eventFilter(watched, event);
    }

private:
    // ------------------------------------------------------------ pages
    void buildAllgemein(FormBuilder &b)
    {
        b.page(QStringLiteral("Allgemein"), QStringLiteral("pgAllgemein"));
        b.header(QStringLiteral("Darstellung"));
        cboFarbschema =
            &b.field(QString(), list(QStringLiteral("cboFarbschema"),
                                     {{QStringLiteral("VelnarDIVA-Classic"), QStringLiteral("2")},
                                      {QStringLiteral("VelnarDIVA-Classic-grau"), QStringLiteral("1")},
                                      {QStringLiteral("VelnarDIVA7-blau"), QStringLiteral("4")},
                                      {QStringLiteral("VelnarDIVA7-grün"), QStringLiteral("5")},
                                      {QStringLiteral("VelnarDIVA7-lila"), QStringLiteral("6")},
                                      {QStringLiteral("VelnarDIVA7-grau"), QStringLiteral("7")},
                                      {QStringLiteral("VelnarDIVA7-orange"), QStringLiteral("8")}},
                                     this));
        cmdCursorFarbe = &b.field(QStringLiteral("Aktives Eingabefeld"),
                                  new ColorField(QStringLiteral("cmdCursorFarbe"), this));
        cboSkalierung = &b.field(QStringLiteral("Skalierung der Anzeige"),
                                 list(QStringLiteral("cboSkalierung"),
                                      {{QStringLiteral("100 %"), QStringLiteral("100")},
                                       {QStringLiteral("125 %"), QStringLiteral("125")},
                                       {QStringLiteral("140 %"), QStringLiteral("140")},
                                       {QStringLiteral("150%"), QStringLiteral("150")}},
                                      this));
        b.header(QStringLiteral("Officeanbindung"));
        cboWord = &b.field(QStringLiteral("Textverarbeitung"),
                           list(QStringLiteral("cboTextverarbeitung"),
                                {{QStringLiteral("Microsoft Word 2003-2019"), QStringLiteral("MSW")},
                                 {QStringLiteral("OpenOffice/LibreOffice Writer 3.x - 6.x (32-bit)"),
                                  QStringLiteral("OOW2")}},
                                this));
        cboCalc = &b.field(
            QStringLiteral("Tabellenkalkulation"),
            list(QStringLiteral("cboTabellenkalkulation"),
                 {{QStringLiteral("Microsoft Excel 2003-2019"), QStringLiteral("MSX")},
                  {QStringLiteral("OpenOffice/LibreOffice Calc 3.x - 6.x (32-bit)"), QStringLiteral("OOC2")}},
                 this));
        pathDokumente = &b.field(
            QStringLiteral("Dokumente in Ordner"),
            new PathBox(QStringLiteral("txtDokumente"), QStringLiteral("Serienbriefe suchen in..."), this));
        chbToolbarCaption =
            &b.add(new xinicheckbox(QStringLiteral("chbAllgemein_ShowToolbarCaption"),
                                    QStringLiteral("Bezeichnung neben Symbol anzeigen"), user(), this));
        m_bound << chbToolbarCaption;
        b.header(QStringLiteral("Drucken"));
        chbDruckerdialog =
            &b.add(new xinicheckbox(QStringLiteral("chbDrucken_DruckerdialogAnzeigen"),
                                    QStringLiteral("Vor Druckausgabe immer Druckerauswahldialog "
                                                   "anzeigen"),
                                    user(), this));
        m_bound << chbDruckerdialog;
        b.stretch();
    }

    void buildKalender(FormBuilder &b)
    {
        b.page(QStringLiteral("Kalender / Aufgaben"), QStringLiteral("pgKalender"));
        if (!m_simple)
            buildFeiertage(b);
        b.header(QStringLiteral("Aufgaben / Infos"));
        const Rows later = {{QStringLiteral("nichts"), QStringLiteral("N")},
                            {QStringLiteral("Info-Zentrale"), QStringLiteral("I")},
                            {QStringLiteral("Analyse"), QStringLiteral("A")},
                            {QStringLiteral("Fällige Aufgaben"), QStringLiteral("F")}};
        cboErsterStart =
            &b.field(QStringLiteral("Beim ersten Programmstart anzeigen"),
                     list(QStringLiteral("cboErsterStart"),
                          {{QStringLiteral("Info-Zentrale"), QStringLiteral("I")},
                           {QStringLiteral("Analyse"), QStringLiteral("A")},
                           {QStringLiteral("Analyse und fällige Aufgaben"), QStringLiteral("F")}},
                          this));
        cboStart = &b.field(QStringLiteral("Bei weiteren Programmstarts anzeigen"),
                            list(QStringLiteral("cboStart"), later, this));
        cboManWechsel = &b.field(QStringLiteral("Beim Wechsel des Mandanten anzeigen"),
                                 list(QStringLiteral("cboManWechsel"), later, this));
        b.stretch();
    }

    void buildFeiertage(FormBuilder &b)
    {
        b.header(QStringLiteral("Regionale Feiertage"));
        chbFeiertageJeMandant = &b.add(explicitBox(QStringLiteral("chbFeiertageJeMandant"),
                                                   QStringLiteral("Festlegung je Mandant/Einrichtung")));
        chbFriedensfest = &b.add(
            explicitBox(QStringLiteral("chbFriedensfest"), QStringLiteral("Friedensfest (8. August)")));
        chbMariae = &b.add(explicitBox(QStringLiteral("chbMariaeHimmelfahrt"),
                                       QStringLiteral("Mariä Himmelfahrt (15. August)")));
        b.header(QStringLiteral("Darstellung"));
        xinicheckbox::Binding week;
        week.type = QStringLiteral("G");
        // The week calendar shows the weekend unless switched off.
        week.def = true;
        m_bound << &b.add(new xinicheckbox(QStringLiteral("chbKalender_Wochenende"),
                                           QStringLiteral("Woche mit Wochenende anzeigen"), week, this));
    }

    void buildDaten(FormBuilder &b)
    {
        b.page(QStringLiteral("Daten"), QStringLiteral("pgDaten"));
        hdrErz = new xinputheader(QStringLiteral("Erziehungsberechtigte"), this);
        b.add(hdrErz);
        xinicheckbox::Binding group;
        group.type = QStringLiteral("G");
        chbArbeitgeber =
            &b.add(new xinicheckbox(QStringLiteral("chbDaten_Arbeitgeber"),
                                    QStringLiteral("Feld für Arbeitgeber bei Erziehungsberechtigten "
                                                   "einblenden"),
                                    group, this));
        chbAdressFADNr =
            &b.add(new xinicheckbox(QStringLiteral("chbDaten_AdressFADNr"),
                                    QStringLiteral("Feld für Debitorennummer einblenden"), group, this));
        m_bound << chbArbeitgeber << chbAdressFADNr;
        b.header(QStringLiteral("Export KiBiG.web"));
        cboKiBiGKey = &b.field(QStringLiteral("Importschlüssel für KiBiG.web hinterlegen je"),
                               list(QStringLiteral("cboKiBiGKey"),
                                    {{QStringLiteral("Benutzer"), QStringLiteral("B")},
                                     {QStringLiteral("Mandant"), QStringLiteral("M")}},
                                    this));
        hdrVertrag = new xinputheader(QStringLiteral("Bildungs- und Betreuungsvertrag"), this);
        b.add(hdrVertrag);
        cboKuendigung = &b.field(QStringLiteral("Kündigungsfrist"),
                                 list(QStringLiteral("cboKuendigung"),
                                      {{QStringLiteral("1 Monat zum Monatsende"), QStringLiteral("1")},
                                       {QStringLiteral("3 Monate zum Quartalsende"), QStringLiteral("3")}},
                                      this));
        b.header(QStringLiteral("Jugendamt"));
        m_bound << &b.add(new xinicheckbox(QStringLiteral("chbDaten_JugendamtEndeOffen"),
                                           QStringLiteral("Offenes Ende der Kostenübernahme durch Jugendamt "
                                                          "zulassen"),
                                           group, this));
        b.header(QStringLiteral("Ferienbuchungseinstellungen"));
        xinicheckbox::Binding client;
        client.type = QStringLiteral("M");
        // The options object takes the client's own holiday-booking settings unless
        // switched off; the box shows the same.
        client.def = true;
        chbFerienJeMandant =
            &b.add(new xinicheckbox(QStringLiteral("chbBeitrag_EinstellungenFerienJeMandant"),
                                    QStringLiteral("Festlegung je Mandant/Einrichtung"), client, this));
        m_bound << chbFerienJeMandant;
        cboFerienModus =
            &b.field(QStringLiteral("Abrechnungsmodus der Elternbeiträge für Ferienbuchungen nach"),
                     list(QStringLiteral("cboFerienModus"),
                          {{QStringLiteral("Betreuungsjahr"), QStringLiteral("B")},
                           {QStringLiteral("Kalenderjahr"), QStringLiteral("K")}},
                          this));
        chbFBBeleg =
            &b.add(explicitBox(QStringLiteral("chbFBBelegBetreuungsjahr"),
                               QStringLiteral("Ferienbuchungsbelege nach dem Betreuungsjahr drucken")));
        chbFerienZeitKat = &b.add(explicitBox(QStringLiteral("chbFerienZeitKat"), kFerienZeitKat));
        chbFerienZKBisJuli = &b.add(explicitBox(QStringLiteral("chbFerienZKBisJuli"), kFerienZKBisJuli));
        connect(chbFerienZeitKat, &QCheckBox::toggled, this, [this] { visibility(); });
        b.stretch();
    }

    void buildBeitrag(FormBuilder &b)
    {
        b.page(QStringLiteral("Beitragsabrechnung"), QStringLiteral("pgBeitrag"));
        m_hdrVerfahren = new xinputheader(QStringLiteral("Verfahren"), this);
        m_hdrVerfahren->setObjectName(QStringLiteral("hdrVerfahren"));
        b.add(m_hdrVerfahren);
        Rows procs;
        for (const optkita::Verfahren &v : optkita::verfahrenlist())
            procs.append({QString::fromUtf8(v.name), QString::fromLatin1(v.key)});
        m_nprocs = int(procs.size());
        cboVerfahren =
            &b.field(QStringLiteral("Schnittstelle"), list(QStringLiteral("cboVerfahren"), procs, this));
        pathExport = &b.field(QStringLiteral("Exportdateien ablegen in Ordner"),
                              new PathBox(QStringLiteral("txtExportPfad"),
                                          QStringLiteral("Exportdateien ablegen in..."), this));
        txtDateinummer = &b.field(QStringLiteral("Nächste fortlaufende Dateinummer"),
                                  lineEdit(QStringLiteral("txtDateinummer")));
        txtDateinummer->setMaxLength(4);
        txtDateinummer->setValidator(new QIntValidator(0, 9999, txtDateinummer));
        txtIntegrationsart =
            &b.field(QStringLiteral("Integrationsart"), lineEdit(QStringLiteral("txtIntegrationsart")));
        txtIntegrationsart->setMaxLength(4);
        txtKostenstelle =
            &b.field(QStringLiteral("auf Kostenstelle"), lineEdit(QStringLiteral("txtKostenstelle")));
        txtKostenstelle->setMaxLength(10);
        // The export options live in the fee store; some readers take a missing key as
        // on, so the boxes show what the reader of the configured procedure would read.
        const QString proc = m_opt ? m_opt->beitragsverfahren() : QString();
        const bool objOn =
            proc == u"CIPKOM" || proc == u"ABDATA" || proc == u"NEWSYSTEM" || proc == u"NEWSYSTEMBS";
        chbJA = feeBox("JABeitraegeAusgeben", "Auch Jugendamtsbeiträge exportieren", false, b);
        chbBank = feeBox("ExportBankverbindung", "Bankverbindungsdaten aus VelnarDIVA übergeben",
                         proc == u"HHHKR", b);
        chbFortlaufend = feeBox("FortlaufendeDateinummer", "Fortlaufende Dateinummer", false, b);
        chbDTA = feeBox("ExportUndDTA", "Lastschriften für Abbucher erstellen", proc == u"HMD", b);
        chbObjekt = feeBox("ExportMitObjekt", "Mit Objekten", objOn, b);
        chbEinzel =
            feeBox("JAEinzelbuchungen", "Einzelbuchungen je Kind und Beitragsart", proc == u"HHHKR", b);
        chbPanda = feeBox("PruefePandaNr", "Panda-Nr. prüfen", true, b);
        chbJAAufBZ = feeBox("JAAufBZ", "Jugendamtsanteile auf Debitor Beitragszahler buchen", false, b);
        chbAllAufBZ =
            feeBox("AllAufBZ", "Anteile aller externen Beitragszahler auf Debitor buchen", false, b);
        chbFaelligkeiten = feeBox("BeitragsBelegFaelligkeiten",
                                  "Unterschiedliche Fälligkeiten je Kind festlegbar", false, b);
        connect(cboVerfahren, &QComboBox::currentIndexChanged, this, [this] { visibility(); });
        connect(chbJA, &QCheckBox::toggled, this, [this] { visibility(); });
        connect(chbFortlaufend, &QCheckBox::toggled, this, [this] { visibility(); });
        b.stretch();
        m_lblVerfahren = findChild<QLabel *>(QStringLiteral("lblVerfahren"));
        m_hdrVerfahren->installEventFilter(this);
        if (m_lblVerfahren)
            m_lblVerfahren->installEventFilter(this);
    }

    QLineEdit *lineEdit(const QString &name)
    {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    }

    // ------------------------------------------------------------ stores
    static xinicheckbox::Binding user()
    {
        xinicheckbox::Binding b;
        b.type = QStringLiteral("U");
        return b;
    }
    // A box that the form reads and writes itself.
    xinicheckbox *explicitBox(const QString &name, const QString &caption)
    {
        xinicheckbox::Binding b;
        b.autoini = false;
        return new xinicheckbox(name, caption, b, this);
    }
    xinicheckbox *feeBox(const char *key, const char *caption, bool def, FormBuilder &b)
    {
        xinicheckbox::Binding bind;
        bind.type = feeType();
        bind.section = feeSection();
        bind.key = QString::fromLatin1(key);
        bind.def = def;
        auto *box =
            new xinicheckbox(QStringLiteral("chb") + bind.key, QString::fromUtf8(caption), bind, this);
        m_bound << box;
        return &b.add(box);
    }
    QString feeType() const
    {
        return m_opt && m_opt->beitragsysini() ? QStringLiteral("S") : QStringLiteral("G");
    }
    QString feeSection() const { return m_opt ? m_opt->beitragsinisect() : kBeitrag; }
    const xprofile &feestore() const { return *xinicheckbox::store(feeType()); }
    const xprofile &store(const QString &type) const { return *xinicheckbox::store(type); }
    // The value of an option of the options object, false without one.
    bool option(const char *name) const { return goApp && goApp->option(QString::fromLatin1(name)).toBool(); }

    // ------------------------------------------------------------ opening
    void load()
    {
        if (!goApp)
            return;
        const xprofile &U = goApp->userini;
        // Allgemein.
        const qint64 scheme = qint64(U.getnum(kAllgemein, QStringLiteral("Farbschema"), 4));
        choose(cboFarbschema, QString::number(scheme >= 1 && scheme <= 8 ? scheme : 4), QStringLiteral("4"));
        cmdCursorFarbe->setNumber(qint64(U.getnum(kAllgemein, QStringLiteral("CursorFarbe"), 15923967)));
        const qint64 scale = qint64(U.getnum(kAllgemein, QStringLiteral("Skalierung"), 100));
        choose(cboSkalierung, QString::number(scale >= 100 && scale <= 150 ? scale : 100),
               QStringLiteral("100"));
        if (!goApp->Ini.getbool(kAllgemein, QStringLiteral("OfficeAuswahl"), false) && goApp->lserverdb &&
            m_region != u"T" && m_region != u"S" && !m_qarn) {
            choose(cboWord, QStringLiteral("OOW2"), QStringLiteral("OOW2"));
            choose(cboCalc, QStringLiteral("OOC2"), QStringLiteral("OOC2"));
            cboWord->setEnabled(false);
            cboCalc->setEnabled(false);
        } else {
            choose(cboWord, U.get(kAllgemein, QStringLiteral("OfficeWordVersion"), defaultWordVersion()),
                   defaultWordVersion());
            choose(cboCalc, U.get(kAllgemein, QStringLiteral("OfficeCalcVersion"), defaultCalcVersion()),
                   defaultCalcVersion());
        }
        m_wordAtOpen = chosen(cboWord);
        m_calcAtOpen = chosen(cboCalc);
        const QString docs = U.get(kAllgemein, QStringLiteral("WordDokumente"));
        pathDokumente->txt->setText(docs.isEmpty() || !QDir(docs).exists()
                                        ? goApp->cuserpath + QStringLiteral("docs") + QDir::separator()
                                        : docs);
        m_docsAtOpen = pathDokumente->txt->text().trimmed();

        if (!m_simple)
            loadBeitrag();
        choose(cboErsterStart, U.get(kDaten, QStringLiteral("BeiErstemStartAnzeigen"), QStringLiteral("I")),
               QStringLiteral("I"));
        choose(cboStart, U.get(kDaten, QStringLiteral("BeiStartAnzeigen"), QStringLiteral("N")),
               QStringLiteral("N"));
        choose(cboManWechsel,
               U.get(kDaten, QStringLiteral("BeiMandantenwechselAnzeigen"), QStringLiteral("N")),
               QStringLiteral("N"));
        if (!m_simple)
            loadGroupAndClient();
        record(1);
    }

    void loadGroupAndClient()
    {
        const xprofile &G = goApp->groupini;
        // Kalender / Aufgaben.
        const bool perClient =
            !m_qarn || goApp->manini.get(kKalender, QStringLiteral("FeiertageJeMandant")) == u"1";
        chbFeiertageJeMandant->setChecked(perClient);
        chbFeiertageJeMandant->setEnabled(m_qarn);
        const xprofile &holidays = store(perClient ? QStringLiteral("M") : QStringLiteral("S"));
        chbFriedensfest->setChecked(holidays.getbool(kKalender, QStringLiteral("Friedensfest"),
                                                     option("tornhalerfriedensfestisfeiertag")));
        chbMariae->setChecked(holidays.getbool(kKalender, QStringLiteral("MariaeHimmelfahrt"),
                                               option("mariaehimmelfahrtisfeiertag")));

        // Daten.
        choose(cboKiBiGKey,
               G.get(kDaten, QStringLiteral("KiBiGwebKeyJeMandant")) == u"1" ? QStringLiteral("M")
                                                                             : QStringLiteral("B"),
               QStringLiteral("B"));
        hdrErz->setVisible(m_qarn);
        chbArbeitgeber->setVisible(m_qarn);
        chbAdressFADNr->setVisible(m_qarn && !option("beitragsexport"));
        const bool contract = !m_qarn && m_region == u"K";
        hdrVertrag->setVisible(contract);
        showWithLabel(cboKuendigung, contract);
        if (contract)
            choose(cboKuendigung, G.get(kDrucken, QStringLiteral("VertragKuendigung"), QStringLiteral("1")),
                   QStringLiteral("1"));
        const QString current = goApp->option(QStringLiteral("ferienbeitragsabrechnungsmodus")).toString();
        QString mode;
        if (chbFerienJeMandant->isChecked()) {
            const xprofile &M = goApp->manini;
            mode = M.get(kBeitrag, QStringLiteral("FerienBeitragsAbrechnungsmodus"), current);
            chbFBBeleg->setChecked(M.getbool(kDrucken, QStringLiteral("FBBelegBetreuungsjahr"), false));
            chbFerienZeitKat->setChecked(M.getbool(kBeitrag, QStringLiteral("FerienZeitKat"), false));
            chbFerienZKBisJuli->setChecked(M.getbool(kBeitrag, QStringLiteral("FerienZKBisJuli"), false));
        } else {
            const xprofile &F = feestore();
            mode = F.get(feeSection(), QStringLiteral("FerienBeitragsAbrechnungsmodus"), current);
            chbFBBeleg->setChecked(G.getbool(kDrucken, QStringLiteral("FBBelegBetreuungsjahr"), false));
            chbFerienZeitKat->setChecked(F.getbool(feeSection(), QStringLiteral("FerienZeitKat"), false));
            chbFerienZKBisJuli->setChecked(F.getbool(feeSection(), QStringLiteral("FerienZKBisJuli"), false));
        }
        choose(cboFerienModus, mode == u"B" ? QStringLiteral("B") : QStringLiteral("K"), QStringLiteral("K"));
        visibility();
    }

    void loadBeitrag()
    {
        const xprofile &F = feestore();
        m_feeEditable = m_qarn || option("beitragsexport");
        if (m_feeEditable) {
            choose(cboVerfahren, F.get(feeSection(), QStringLiteral("Verfahren"), QStringLiteral("SEPA")),
                   QStringLiteral("SEPA"));
            m_procAtOpen = chosen(cboVerfahren);
            txtIntegrationsart->setText(
                F.get(feeSection(), QStringLiteral("Integrationsart"), QStringLiteral("DIDI")));
            txtKostenstelle->setText(F.get(feeSection(), QStringLiteral("JAKostenstelle")));
            txtDateinummer->setText(
                QString::number(qint64(F.getnum(feeSection(), QStringLiteral("Dateinummer"), 1))));
        } else {
            choose(cboVerfahren, QStringLiteral("SEPA"), QStringLiteral("SEPA"));
            cboVerfahren->setEnabled(false);
        }
        const QString folder = F.get(feeSection(), QStringLiteral("BVExportPfad"));
        pathExport->txt->setText(folder.isEmpty() ? goApp->cuserpath : folder);
    }

    void showWithLabel(QWidget *w, bool on)
    {
        w->setVisible(on);
        QString name = w->objectName();
        if (auto *l = findChild<QLabel *>(QStringLiteral("lbl") + name.mid(3)))
            l->setVisible(on);
    }

    // Which export options the procedure offers.
    void visibility()
    {
        chbFerienZKBisJuli->setVisible(chbFerienZeitKat->isChecked());
        const QString v = chosen(cboVerfahren);
        auto in = [&v](std::initializer_list<const char *> codes) {
            for (const char *c : codes)
                if (v == QLatin1String(c))
                    return true;
            return false;
        };
        bool folder = false, number = false, numberLabel = false, run = false, bank = false, integ = false,
             obj = false, panda = false, ja = false, kst = false, single = false, jabz = false, allbz = false;
        const bool dd = in({"ADDISON", "ASCII", "DATEV", "ENTIRE", "WILKENP5", "LEXWARE", "SIMBA", "SAGE",
                            "LOGA", "TL1", "HMD", "VARIAL", "VIAS"});
        const bool jaOn = chbJA->isChecked();
        if (v != u"SEPA") {
            folder = !option("bvexportpfadjemandant");
            if (in({"CIPKOM", "ABDATA", "NEWSYSTEM", "NEWSYSTEMBS"})) {
                run = bank = true;
                number = chbFortlaufend->isChecked();
                single = jaOn;
                if (v == u"CIPKOM")
                    jabz = allbz = jaOn;
            } else {
                number = numberLabel = true;
            }
            if (v == u"KORVA") {
                integ = obj = bank = true;
                single = jabz = allbz = jaOn;
            } else {
                obj = obj || v == u"CIPKOM";
                if (in({"ASCII", "DATEV", "LEXWARE", "SIMBA", "TL1", "VARIAL", "VIAS"}))
                    single = jabz = allbz = jaOn;
                if (v == u"HHHKR")
                    single = jaOn;
                if (v == u"ABDATA") {
                    obj = true;
                    bank = single = false;
                }
            }
            panda = v == u"CITYNT";
            ja = v != u"LOGA";
            kst = ja && !in({"DIAMANT", "ENTIRE", "WILKENP5", "ABDATA"});
        }
        showWithLabel(pathExport->txt->parentWidget(), folder);
        txtDateinummer->setVisible(number);
        if (auto *l = findChild<QLabel *>(QStringLiteral("lblDateinummer")))
            l->setVisible(number && numberLabel);
        chbFortlaufend->setVisible(run);
        chbBank->setVisible(bank);
        showWithLabel(txtIntegrationsart, integ);
        chbObjekt->setVisible(obj);
        chbPanda->setVisible(panda);
        chbJA->setVisible(ja);
        showWithLabel(txtKostenstelle, kst);
        chbEinzel->setVisible(single);
        chbJAAufBZ->setVisible(jabz);
        chbAllAufBZ->setVisible(allbz);
        chbDTA->setVisible(v != u"SEPA" && dd);
        chbFaelligkeiten->setVisible(m_qarn && chbFaelligkeiten->isChecked());
    }

    // The logged options before (n 1) and after (n 2).
    void record(int n)
    {
        auto set = [&](const QString &label, const QString &value) {
            m_diff.setItem(label, Value(value), n);
        };
        set(QStringLiteral("Textverarbeitung"), chosen(cboWord));
        set(QStringLiteral("Tabellenkalkulation"), chosen(cboCalc));
        set(QStringLiteral("Dokumente in Ordner"), pathDokumente->txt->text());
        set(chbDruckerdialog->text(), yesno(chbDruckerdialog));
        if (m_simple)
            return;
        // Two boxes share a caption; the log tells them apart.
        set(QStringLiteral("Festlegung je Mandant/Einrichtung (Feiertage)"), yesno(chbFeiertageJeMandant));
        set(chbFriedensfest->text(), yesno(chbFriedensfest));
        set(chbMariae->text(), yesno(chbMariae));
        set(QStringLiteral("Importschlüssel für KiBiG.web hinterlegen je"), cboKiBiGKey->currentText());
        set(chbArbeitgeber->text(), yesno(chbArbeitgeber));
        set(chbAdressFADNr->text(), yesno(chbAdressFADNr));
        set(QStringLiteral("Offenes Ende der Kostenübernahme durch Jugendamt zulassen"),
            yesno(findChild<QCheckBox *>(QStringLiteral("chbDaten_JugendamtEndeOffen"))));
        set(QStringLiteral("Kündigungsfrist"), cboKuendigung->currentText());
        set(QStringLiteral("Festlegung je Mandant/Einrichtung (Ferienbuchungen)"), yesno(chbFerienJeMandant));
        set(QStringLiteral("Abrechnungsmodus der Elternbeiträge für Ferienbuchungen"),
            cboFerienModus->currentText());
        set(chbFBBeleg->text(), yesno(chbFBBeleg));
        set(chbFerienZeitKat->text(), yesno(chbFerienZeitKat));
        set(chbFerienZKBisJuli->text(), yesno(chbFerienZKBisJuli));
        set(QStringLiteral("Beitragsverfahren"), chosen(cboVerfahren));
        set(chbObjekt->text(), yesno(chbObjekt));
        set(chbPanda->text(), yesno(chbPanda));
        set(QStringLiteral("Exportdateien ablegen in Ordner"), pathExport->txt->text());
        set(chbFortlaufend->text(), yesno(chbFortlaufend));
        set(QStringLiteral("Dateinummer"), txtDateinummer->text());
        set(QStringLiteral("Integrationsart"), txtIntegrationsart->text());
        set(chbBank->text(), yesno(chbBank));
        set(chbDTA->text(), yesno(chbDTA));
        set(QStringLiteral("Jugendamtskostenstelle"), txtKostenstelle->text());
        set(chbJA->text(), yesno(chbJA));
        set(chbEinzel->text(), yesno(chbEinzel));
        set(chbJAAufBZ->text(), yesno(chbJAAufBZ));
        set(chbAllAufBZ->text(), yesno(chbAllAufBZ));
        set(chbFaelligkeiten->text(), yesno(chbFaelligkeiten));
    }

    // ------------------------------------------------------------ OK
    void onok()
    {
        if (!goApp)
            return;
        // A documents folder that is not there keeps the form open for a correction.
        const QString docs = pathDokumente->txt->text().trimmed();
        if (!docs.isEmpty() && docs != m_docsAtOpen && !QDir(QDir::fromNativeSeparators(docs)).exists()) {
            MsgInfo(QStringLiteral("Das angegebene Verzeichnis '") + docs +
                    QStringLiteral("' existiert nicht."));
            pathDokumente->txt->setFocus();
            return;
        }
        const xprofile &U = goApp->userini;
        bool restart = false;
        // Allgemein.
        U.set(kAllgemein, QStringLiteral("Farbschema"), Value(chosen(cboFarbschema).toLongLong()));
        U.set(kAllgemein, QStringLiteral("Skalierung"), Value(chosen(cboSkalierung).toLongLong()));
        U.set(kAllgemein, QStringLiteral("CursorFarbe"), Value(cmdCursorFarbe->number()));
        if (goApp->steps.setcolors)
            goApp->steps.setcolors();
        // The toolbars show their captions as the box now says.
        toolbars().showtoolbar(chbToolbarCaption->isChecked());
        U.set(kAllgemein, QStringLiteral("OfficeWordVersion"), Value(chosen(cboWord)));
        U.set(kAllgemein, QStringLiteral("OfficeCalcVersion"), Value(chosen(cboCalc)));
        if (!pathDokumente->txt->text().trimmed().isEmpty())
            U.set(kAllgemein, QStringLiteral("WordDokumente"), Value(pathDokumente->txt->text().trimmed()));
        restart = chosen(cboWord) != m_wordAtOpen || chosen(cboCalc) != m_calcAtOpen;

        U.set(kDaten, QStringLiteral("BeiErstemStartAnzeigen"), Value(chosen(cboErsterStart)));
        U.set(kDaten, QStringLiteral("BeiStartAnzeigen"), Value(chosen(cboStart)));
        U.set(kDaten, QStringLiteral("BeiMandantenwechselAnzeigen"), Value(chosen(cboManWechsel)));
        if (!m_simple && storeGroupAndClient())
            restart = true;

        record(2);
        const QString diff = m_diff.getDiff();
        if (!diff.isEmpty())
            changeLog().addkeyvalue(QStringLiteral("op;op"), QStringLiteral("FCH"), diff);
        if (restart)
            MsgInfo(QStringLiteral("Bitte beachten Sie, dass die Änderung(en) an den Optionen\r"
                                   "erst nach einem Neustart des Programmes wirksam werden!"));
        closeForm();
    }

    // The options of the group, the system, the fee store and the client; true when a
    // changed procedure needs a restart.
    bool storeGroupAndClient()
    {
        const xprofile &G = goApp->groupini;
        bool restart = false;
        // Beitragsabrechnung: only where the procedure could be chosen.
        if (m_feeEditable || m_listUnlocked) {
            const xprofile &F = feestore();
            const QString sec = feeSection();
            F.set(sec, QStringLiteral("Verfahren"), Value(chosen(cboVerfahren)));
            F.set(sec, QStringLiteral("Integrationsart"), Value(txtIntegrationsart->text()));
            F.set(sec, QStringLiteral("JAKostenstelle"), Value(txtKostenstelle->text()));
            F.set(sec, QStringLiteral("Dateinummer"), Value(txtDateinummer->text().toLongLong()));
            if (!pathExport->txt->text().trimmed().isEmpty())
                F.set(sec, QStringLiteral("BVExportPfad"), Value(pathExport->txt->text().trimmed()));
            restart = chosen(cboVerfahren) != (m_feeEditable ? m_procAtOpen : QStringLiteral("SEPA"));
        }

        // Kalender / Aufgaben.
        if (m_qarn)
            goApp->manini.set(kKalender, QStringLiteral("FeiertageJeMandant"),
                              Value(chbFeiertageJeMandant->isChecked()));
        const xprofile &holidays =
            store(chbFeiertageJeMandant->isChecked() ? QStringLiteral("M") : QStringLiteral("S"));
        holidays.set(kKalender, QStringLiteral("Friedensfest"), Value(chbFriedensfest->isChecked()));
        holidays.set(kKalender, QStringLiteral("MariaeHimmelfahrt"), Value(chbMariae->isChecked()));

        // Daten.
        G.set(kDaten, QStringLiteral("KiBiGwebKeyJeMandant"), Value(chosen(cboKiBiGKey) == u"M"));
        if (m_region == u"K")
            G.set(kDrucken, QStringLiteral("VertragKuendigung"),
                  Value(chosen(cboKuendigung) == u"3" ? QStringLiteral("3") : QStringLiteral("1")));
        const QString mode = chosen(cboFerienModus);
        if (chbFerienJeMandant->isChecked()) {
            const xprofile &M = goApp->manini;
            M.set(kBeitrag, QStringLiteral("FerienBeitragsAbrechnungsmodus"), Value(mode));
            M.set(kDrucken, QStringLiteral("FBBelegBetreuungsjahr"), Value(chbFBBeleg->isChecked()));
            M.set(kBeitrag, QStringLiteral("FerienZeitKat"), Value(chbFerienZeitKat->isChecked()));
            M.set(kBeitrag, QStringLiteral("FerienZKBisJuli"), Value(chbFerienZKBisJuli->isChecked()));
        } else {
            const xprofile &F = feestore();
            F.set(feeSection(), QStringLiteral("FerienBeitragsAbrechnungsmodus"), Value(mode));
            G.set(kDrucken, QStringLiteral("FBBelegBetreuungsjahr"), Value(chbFBBeleg->isChecked()));
            F.set(feeSection(), QStringLiteral("FerienZeitKat"), Value(chbFerienZeitKat->isChecked()));
            F.set(feeSection(), QStringLiteral("FerienZKBisJuli"), Value(chbFerienZKBisJuli->isChecked()));
        }
        return restart;
    }

    // Closing by either button: the bound boxes write, the options are read again.
    void finish()
    {
        if (m_finished || !goApp)
            return;
        m_finished = true;
        for (xinicheckbox *box : m_bound)
            box->setinivalue();
        if (m_opt) {
            m_opt->read();
            m_opt->readman();
        } else if (goApp->opt) {
            goApp->opt->read();
        }
    }

    bool m_simple = false;
    optkita *m_opt = nullptr;
    bool m_qarn = false;
    QString m_region;
    QList<xinicheckbox *> m_bound;
    xDataDiffList m_diff;
    QString m_wordAtOpen, m_calcAtOpen, m_procAtOpen;
    // The documents folder shown at opening; only a typed one must exist.
    QString m_docsAtOpen;
    bool m_feeEditable = false;
    bool m_listUnlocked = false;
    bool m_finished = false;
    int m_nprocs = 0;

    QComboBox *cboFarbschema, *cboSkalierung, *cboWord, *cboCalc;
    ColorField *cmdCursorFarbe;
    PathBox *pathDokumente, *pathExport;
    xinicheckbox *chbDruckerdialog, *chbToolbarCaption;
    xinicheckbox *chbFeiertageJeMandant, *chbFriedensfest, *chbMariae;
    QComboBox *cboErsterStart, *cboStart, *cboManWechsel;
    xinputheader *hdrErz, *hdrVertrag, *m_hdrVerfahren;
    xinicheckbox *chbArbeitgeber, *chbAdressFADNr, *chbFerienJeMandant, *chbFBBeleg, *chbFerienZeitKat,
        *chbFerienZKBisJuli;
    QComboBox *cboKiBiGKey, *cboKuendigung, *cboFerienModus, *cboVerfahren;
    QLabel *m_lblVerfahren = nullptr;
    QLineEdit *txtDateinummer, *txtIntegrationsart, *txtKostenstelle;
    xinicheckbox *chbJA, *chbBank, *chbFortlaufend, *chbDTA, *chbObjekt, *chbEinzel, *chbPanda, *chbJAAufBZ,
        *chbAllAufBZ, *chbFaelligkeiten;
};

} // namespace

void registerOptionsForms(FormFactory &factory)
{
    registerForm<frmOptionen>(factory, QStringLiteral("frmOptionen"));
    registerForm(factory, QStringLiteral("frmOptionenSimple"),
                 [](const QList<Value> &) -> xform * { return new frmOptionen(true); });
}

} // namespace kita
