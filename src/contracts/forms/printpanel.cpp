// The contract print panel: its controls, its start, the loading of a child or a list,
// the document kinds, the date fields and the print actions.

#include "contracts/forms/printpanel.h"

#include "contracts/docmode.h"
#include "contracts/forms/textdialogs.h"
#include "contracts/printsettings.h"
#include "contracts/vertragsdruck.h"
#include "data/datareader.h"
#include "ui/controlslogic.h"
#include "ui/formsregistry.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace kita {

namespace {

// One annex checkbox of the basic area. The table drives build(), so a new annex needs only a line
// here, provided its row is not used by another box.
struct AnlageDef
{
    // Becomes the object name of the checkbox.
    const char *name;
    // The key of the box in m_anlagen and its "tag" property. The numbers have gaps (30, 33, 35),
    // so a row is not a position in the table.
    int row;
    // UTF-8 text, hence fromUtf8() in build(); fromLatin1() would spoil the umlauts.
    const char *caption;
};

// The annex boxes of the basic area, in the order they stand.
const AnlageDef kAnlagen[] = {
    {"chbBuchungDrucken", 11, "Anlage 1: Buchungsvereinbarung"},
    {"chbBeitragDrucken", 12, "Anlage 2: Elternbeitragsvereinbarung"},
    {"chbAnlage3", 13, "Anlage 3: Persönliche Angaben"},
    {"chbAnlage4", 14, "Anlage 4: Merkblatt zum Infektionsschutzgesetz"},
    {"chbAnlage5", 15, "Anlage 5: Merkblatt zur Lebensmittelhygiene-Verordnung"},
    {"chbAnlage6", 16, "Anlage 6: Ordnung der Kindertageseinrichtung (Wird nicht gedruckt!)"},
    {"chbAnlage7", 17, "Anlage 7: Einrichtungskonzeption (Wird nicht gedruckt!)"},
    {"chbAnlage8", 18,
     "Anlage 8: Einwilligung zum Informationsgespräch mit vorheriger Kindertageseinrichtung"},
    {"chbAnlage9", 19, "Anlage 9: Einwilligung in den Fachdialog zwischen Einrichtung und Schule"},
    {"chbAnlage9a", 20, "Anlage 9a: Einwilligungserklärung zur Zusammenarbeit mit der Grundschule"},
    {"chbAnlage10", 21, "Anlage 10: Einwilligung in die Zusammenarbeit mit Fachdiensten"},
    {"chbAnlage11", 22,
     "Anlage 11: Einwilligung zu Foto-, Film- und Tonaufnahmen für Zwecke der Öffentlichkeitsarbeit"},
    {"chbAnlage12", 23, "Anlage 12: Medikamentenverabreichung"},
    {"chbAnlage13", 24, "Anlage 13: Erklärung mitarbeitender Eltern"},
    {"chbAnlage14", 25, "Anlage 14:"},
    {"chbAnlage15", 26, "Anlage 15:"},
    {"chbAnlage16", 27, "Anlage 16:"},
    {"chbAnlage17", 28, "Anlage 17:"},
    {"chbSEPAMandat", 29, "SEPA-Lastschriftmandat"},
    {"chbMitteilungBetreuungsgeld", 30, "Mitteilung Betreuungsgeld"},
    {"chbFerienbuchung", 33, "Ferienbuchungsvereinbarung"},
    {"chbDokumentationMigration", 35, "Dokumentation Gewichtung 1,3"},
};

// Used for contracts and fee notices; cover letters and terminations bring a wording of their own.
const QString kKeineKinder = QStringLiteral("Keine Kinder für den Vertragsdruck ausgewählt!");

// Read from the option at each call, so a changed setting shows the next time a document kind is
// switched.
bool qarnEdition()
{
    return istrue(opt::lqarn.value());
}

} // namespace

// Accepting the right press keeps it from passing on to the parent, so this button also receives
// the matching release. The base class does not see it and the button does not look pressed.
void xrightbutton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    xbutton::mousePressEvent(e);
}

// The right click counts on release and only inside the button, so a user can call it off by
// dragging away, as with a left click.
void xrightbutton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        e->accept();
        if (isEnabled() && rect().contains(e->position().toPoint()))
            Q_EMIT rightClicked();
        return;
    }
    xbutton::mouseReleaseEvent(e);
}

// Only stores the setup and builds the controls. The run object does not exist until Init(), which
// therefore has to come before beginnedit(), batchedit() or any print.
emvertragsdruck::emvertragsdruck(QWidget *parent, std::optional<bovertragsbausteine::Setup> setup)
    : xinputcontainer(parent), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("emvertragsdruck"));
    build();
}

// Defined here, where bovertragsdruck is a complete type, so that the owned run can be destroyed.
emvertragsdruck::~emvertragsdruck() = default;

// Creates an annex box and registers it under its row. A second box with the same row would
// replace the first in m_anlagen while both stayed on screen.
xcheckbox *emvertragsdruck::addAnlage(QGridLayout *grid, int gridRow, int col, const QString &name, int row,
                                      const QString &caption)
{
    auto *box = new xcheckbox(name, caption, this);
    box->setProperty("tag", row);
    box->validateenabled = false;
    grid->addWidget(box, gridRow, col);
    m_anlagen.insert(row, box);
    return box;
}

// Creates all controls once: the parts to print on the left, the output options and the extended
// annexes on the right, the buttons below. The signals are connected last, when every control they
// use exists. Much starts hidden and is shown later according to settings, rights or the mode of
// the panel.
void emvertragsdruck::build()
{
    auto *outer = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);
    auto *left = new QVBoxLayout;
    columns->addLayout(left, 0);

    Xinputheader3 =
        new QLabel(QStringLiteral("Wählen Sie die zu druckenden Bestandteile des Vertrags aus."), this);
    Xinputheader3->setObjectName(QStringLiteral("Xinputheader3"));
    QFont bold = Xinputheader3->font();
    bold.setBold(true);
    Xinputheader3->setFont(bold);
    left->addWidget(Xinputheader3);

    auto *parts = new QGridLayout;
    left->addLayout(parts);
    lblHinweis = new xclicklabel(QStringLiteral("lblHinweis"), QStringLiteral("Vertrag"), this);
    lblHinweis->setFont(bold);
    parts->addWidget(lblHinweis, 0, 0, 1, 2, Qt::AlignLeft);
    // Makes a checkbox of the upper block; placing it in the grid is left to the caller, because
    // some share their row with a format list.
    const auto check = [this](const char *name, const QString &caption) {
        auto *b = new xcheckbox(QString::fromLatin1(name), caption, this);
        b->validateenabled = false;
        return b;
    };
    chbVertragDrucken = check("chbVertragDrucken", QStringLiteral("Bildungs- und Betreuungsvertrag"));
    cboVertragsFormate = new xcombobox(QStringLiteral("cboVertragsFormate"), this);
    cboVertragsFormate->hide();
    parts->addWidget(chbVertragDrucken, 1, 0);
    parts->addWidget(cboVertragsFormate, 1, 1);
    chbVerlaengerungsvertrag = check("chbVerlaengerungsvertrag", QStringLiteral("Verlängerungsvertrag"));
    chbVerlaengerungsvertrag->hide();
    parts->addWidget(chbVerlaengerungsvertrag, 2, 0);
    chbBeitragsBescheid = check("chbBeitragsBescheid", QStringLiteral("Gebührenbescheid"));
    cboBescheidFormate = new xcombobox(QStringLiteral("cboBescheidFormate"), this);
    cboBescheidFormate->hide();
    parts->addWidget(chbBeitragsBescheid, 3, 0);
    parts->addWidget(cboBescheidFormate, 3, 1);
    chbAnschreiben = check("chbAnschreiben", QStringLiteral("Anschreiben"));
    chbAnschreiben->hide();
    parts->addWidget(chbAnschreiben, 4, 0);
    chbKuendigung = check("chbKuendigung", QStringLiteral("Kündigung"));
    chbKuendigung->hide();
    parts->addWidget(chbKuendigung, 5, 0);

    auto *head = new QHBoxLayout;
    Xlabel1 = new QLabel(QStringLiteral("Anlagen"), this);
    Xlabel1->setObjectName(QStringLiteral("Xlabel1"));
    Xlabel1->setFont(bold);
    chkAll = new QCheckBox(this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setToolTip(QStringLiteral("Alle Anlagen auswählen / abwählen"));
    head->addWidget(chkAll);
    head->addWidget(Xlabel1, 1);
    left->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    left->addLayout(grid);
    int i = 0;
    for (const AnlageDef &a : kAnlagen) {
        addAnlage(grid, i, 0, QString::fromLatin1(a.name), a.row, QString::fromUtf8(a.caption));
        ++i;
    }
    // These members are second names for boxes already held in m_anlagen, not boxes of their own.
    // The numbers must match the rows in kAnlagen: value() returns a null pointer for a row that
    // is not there.
    chbBuchungDrucken = m_anlagen.value(11);
    chbBeitragDrucken = m_anlagen.value(12);
    chbSEPAMandat = m_anlagen.value(29);
    chbMitteilungBetreuungsgeld = m_anlagen.value(30);
    chbFerienbuchung = m_anlagen.value(33);
    chbDokumentationMigration = m_anlagen.value(35);

    cboBezirk = new xcombobox(QStringLiteral("cboBezirk"), this);
    // The first part of each pair is the stored value, the second the text shown. Init() selects
    // by the stored value, so "OB" in the option selects "Oberbayern - München".
    cboBezirk->setRows({{Value(QStringLiteral("MF")), QStringLiteral("Mittelfranken - Ansbach")},
                        {Value(QStringLiteral("NB")), QStringLiteral("Niederbayern - Landshut")},
                        {Value(QStringLiteral("OB")), QStringLiteral("Oberbayern - München")},
                        {Value(QStringLiteral("OF")), QStringLiteral("Oberfranken - Bayreuth")},
                        {Value(QStringLiteral("OP")), QStringLiteral("Oberpfalz - Regensburg")},
                        {Value(QStringLiteral("SW")), QStringLiteral("Schwaben - Augsburg")},
                        {Value(QStringLiteral("UF")), QStringLiteral("Unterfranken - Würzburg")}});
    // As many as there are rows, so the list opens without a scroll bar.
    cboBezirk->setMaxVisibleItems(7);
    cboBezirk->hide();
    left->addWidget(cboBezirk);

    // The extended area, shown only while expanded.
    fraExtended = new QFrame(this);
    fraExtended->setObjectName(QStringLiteral("fraExtended"));
    fraExtended->setFrameShape(QFrame::StyledPanel);
    auto *ext = new QVBoxLayout(fraExtended);
    auto *exthead = new QHBoxLayout;
    chbAllExtended = new QCheckBox(fraExtended);
    chbAllExtended->setObjectName(QStringLiteral("chbAllExtended"));
    chbAllExtended->setToolTip(QStringLiteral("Alle weiteren Dokumente auswählen / abwählen"));
    Xlabel2 = new QLabel(QStringLiteral("Weitere Dokumente"), fraExtended);
    Xlabel2->setObjectName(QStringLiteral("Xlabel2"));
    Xlabel2->setFont(bold);
    exthead->addWidget(chbAllExtended);
    exthead->addWidget(Xlabel2, 1);
    ext->addLayout(exthead);
    auto *extgrid = new QGridLayout;
    extgrid->setVerticalSpacing(0);
    ext->addLayout(extgrid);
    // Annexes 18 to 37 fill two columns of ten, and their rows lie 32 above the annex number.
    // Annex 18 is row 50 at the top left, 27 is row 59 at the foot of that column, 28 is row 60 at
    // the top of the second, and 37 ends it as row 69.
    for (int n = 18; n <= 37; ++n) {
        const int row = n + 32;
        xcheckbox *box =
            addAnlage(extgrid, (n - 18) % 10, (n - 18) / 10, QStringLiteral("chbAnlage%1").arg(n), row,
                      QStringLiteral("Anlage %1:").arg(n));
        // The boxes belong to the frame, so hiding fraExtended hides them too. Each is also hidden
        // by itself, so showing the frame alone does not bring a box up.
        box->setParent(fraExtended);
        extgrid->addWidget(box, (n - 18) % 10, (n - 18) / 10);
        box->hide();
    }
    fraExtended->hide();
    left->addStretch(1);

    // The output area.
    cOpt = new QFrame(this);
    cOpt->setObjectName(QStringLiteral("cOpt"));
    cOpt->setFrameShape(QFrame::StyledPanel);
    auto *right = new QVBoxLayout;
    columns->addLayout(right, 1);
    right->addWidget(cOpt);
    right->addWidget(fraExtended, 1);
    auto *opt = new QGridLayout(cOpt);
    // The running grid row of the output area. The lambdas date and option hold it by reference
    // and move it on, so the order of the calls below is the order on screen.
    int r = 0;
    const auto date = [&](const char *name, const QString &caption, QLabel **label = nullptr) {
        auto *l = new QLabel(caption, cOpt);
        // The label takes its name from the field: "txtStichtag" loses its first three letters and
        // gives "lblStichtag".
        l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
        auto *d = new xdatetextbox(QString::fromLatin1(name), cOpt);
        opt->addWidget(l, r, 0);
        opt->addWidget(d, r, 1);
        ++r;
        if (label)
            *label = l;
        return d;
    };
    txtVertragsDatum = date("txtVertragsDatum", QStringLiteral("Vertragsdatum"));
    txtVertragAb = date("txtVertragAb", QStringLiteral("Vertrag ab"));
    txtStichtag = date("txtStichtag", QStringLiteral("Stichtag"));
    // The label is kept in a member because setkindofdocument() rewrites its text when a fee
    // notice is switched on or off.
    txtUnterzDatum = date("txtUnterzDatum", QStringLiteral("Anlagendatum"), &lblAnlageDatum);
    // Replaces the name "lblUnterzDatum" that the lambda derived from the field.
    lblAnlageDatum->setObjectName(QStringLiteral("lblAnlageDatum"));
    chbSetNewVertragsDatum = new xcheckbox(QStringLiteral("chbSetNewVertragsDatum"),
                                           QStringLiteral("Vertragsdatum neu setzen"), cOpt);
    chbSetNewVertragsDatum->validateenabled = false;
    chbSetNewVertragsDatum->hide();
    opt->addWidget(chbSetNewVertragsDatum, r++, 0, 1, 3);
    Xlabel6 = new xclicklabel(QStringLiteral("Xlabel6"), QStringLiteral(" Ausgabe "), cOpt);
    Xlabel6->setFont(bold);
    opt->addWidget(Xlabel6, r++, 0, 1, 3);
    auto *lblEx = new QLabel(QStringLiteral("Exemplare "), cOpt);
    lblEx->setObjectName(QStringLiteral("lblExemplare"));
    txtExemplare = new xtextbox(QStringLiteral("txtExemplare"), cOpt);
    txtExemplare->setMaxLength(1);
    // The mask admits one digit, which may be 0, and the box can be left empty; openprintjob()
    // turns both into one copy.
    txtExemplare->setInputMask(QStringLiteral("9"));
    txtExemplare->setText(QStringLiteral("1"));
    txtExemplare->setMaximumWidth(40);
    opt->addWidget(lblEx, r, 0);
    opt->addWidget(txtExemplare, r++, 1, Qt::AlignLeft);
    // Adds a checkbox on a row of its own and, if asked, a "..." button beside it. The button is
    // not tied to the box: whoever hides or shows one has to do the same with the other, as the
    // mail option does.
    const auto option = [&](const char *name, const QString &caption, xbutton **button = nullptr,
                            const char *buttonName = nullptr, const QString &tip = QString()) {
        auto *b = new xcheckbox(QString::fromLatin1(name), caption, cOpt);
        b->validateenabled = false;
        opt->addWidget(b, r, 0, 1, 2);
        if (button) {
            *button = new xbutton(QString::fromLatin1(buttonName), QStringLiteral("..."), cOpt);
            (*button)->setToolTip(tip);
            (*button)->setMaximumWidth(30);
            opt->addWidget(*button, r, 2);
        }
        ++r;
        return b;
    };
    chbSendPerMail = option("chbSendPerMail", QStringLiteral("Per E-Mail senden"), &cmdEditMailTemplate,
                            "cmdEditMailTemplate", QStringLiteral("Vorlage für E-Mail-Nachricht bearbeiten"));
    chbSendPerMail->hide();
    cmdEditMailTemplate->hide();
    chbAddToArchive = option("chbAddToArchive", QStringLiteral("Kopie in Archiv"));
    chbAddToArchive->hide();
    chbCreatePDFFiles =
        option("chbCreatePDFFiles", QStringLiteral("PDF-Dateien erzeugen"), &cmdSelectExportPath,
               "cmdSelectExportPath", QStringLiteral("Ausgabepfad für PDF-Dateien festlegen"));
    chbSeperatePrintJobs =
        option("chbSeperatePrintJobs",
               QStringLiteral("Jeden Vertrag als eigenen Druckauftrag ausgeben (empfohlen bei Duplexdruck)"));
    chbLeerseiten = option("chbLeerseiten", QStringLiteral("Leerseiten für Duplexdruck einfügen"));
    opt->setRowStretch(r, 1);

    buttonRow = new QHBoxLayout;
    outer->addLayout(buttonRow);
    cmdPrint = new xrightbutton(QStringLiteral("cmdPrint"), QStringLiteral("Vertrag drucken"), this);
    cmdPrint->setToolTip(QStringLiteral("Ausdruck starten (Rechte Maustaste: Mit Druckerauswahl)"));
    cmdPreview = new xrightbutton(QStringLiteral("cmdPreview"), QStringLiteral("Druckvorschau"), this);
    cmdDesigner = new xrightbutton(QStringLiteral("cmdDesigner"), QStringLiteral("Designer starten"), this);
    cmdExport = new xbutton(QStringLiteral("cmdExport"), QStringLiteral("Export->RTF"), this);
    cmdExport->hide();
    cmdVertragAnpassen =
        new xrightbutton(QStringLiteral("cmdVertragAnpassen"), QStringLiteral("Vertrag anpassen"), this);
    cmdSaveAuswahl = new xbutton(QStringLiteral("cmdSaveAuswahl"), QStringLiteral("Auswahl merken"), this);
    // The casts give the list a single element type; the buttons are of different classes, and a
    // braced list in a for loop cannot be deduced from mixed pointers.
    for (QWidget *b : {static_cast<QWidget *>(cmdPrint), static_cast<QWidget *>(cmdPreview),
                       static_cast<QWidget *>(cmdDesigner), static_cast<QWidget *>(cmdExport)})
        buttonRow->addWidget(b);
    buttonRow->addStretch(1);
    buttonRow->addWidget(cmdVertragAnpassen);
    buttonRow->addWidget(cmdSaveAuswahl);

    // The behaviour of the controls.
    connect(chbVertragDrucken, &QCheckBox::clicked, this,
            [this](bool on) { txtVertragsDatum->setEnabled(on); });
    // Two boxes steer the same date field: the contract box and, in a batch, this one. clicked()
    // comes only from the user, not from setChecked(), so code that ticks or unticks a box has to
    // set the field's state itself.
    connect(chbSetNewVertragsDatum, &QCheckBox::clicked, this,
            [this](bool on) { txtVertragsDatum->setEnabled(on); });
    // kind is captured by value, since the loop variable is gone when the click arrives.
    for (xcheckbox *kind : {chbBeitragsBescheid, chbAnschreiben, chbKuendigung})
        connect(kind, &QCheckBox::clicked, this, [this, kind](bool on) { setkindofdocument(kind, on); });
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) { setselected(on); });
    connect(chbAllExtended, &QCheckBox::clicked, this, [this](bool on) { setselectedextended(on); });
    connect(chbAddToArchive, &QCheckBox::clicked, this, [this] { togglepdfmode(); });
    connect(cmdSelectExportPath, &QPushButton::clicked, this, [this] { selectexportpath(); });
    connect(cmdEditMailTemplate, &QPushButton::clicked, this, [this] { editmailtemplate(); });
    connect(cmdSaveAuswahl, &QPushButton::clicked, this, [this] { saveprintoptions(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { print(false); });
    // A right click on print goes the same way as a left click, but the mode "PRINTER" asks for
    // the printer dialog.
    connect(cmdPrint, &xrightbutton::rightClicked, this, [this] { print(false, QStringLiteral("PRINTER")); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { print(true); });
    // job() copies m_job while print() runs, so the flag has to be set before the call. It is
    // taken back afterwards so that the next ordinary preview does not inherit it.
    connect(cmdPreview, &xrightbutton::rightClicked, this, [this] {
        m_job.stdvorlagen = true;
        print(true);
        m_job.stdvorlagen = false;
    });
    // The designer is a preview run with the mode "Design", so the number of copies is 1 here as
    // well.
    connect(cmdDesigner, &QPushButton::clicked, this, [this] { print(true, QStringLiteral("Design")); });
    connect(cmdDesigner, &xrightbutton::rightClicked, this, [this] { exportbausteine(); });
    connect(cmdVertragAnpassen, &QPushButton::clicked, this, [this] { vertraganpassen(); });
    connect(cmdVertragAnpassen, &xrightbutton::rightClicked, this, [this] { editdokumente(); });
    // The right is checked at the click, not when connecting; for other users the label does
    // nothing.
    connect(lblHinweis, &xclicklabel::clicked, this, [this] {
        if (adminfunctions())
            showbandtable();
    });
    connect(Xlabel6, &xclicklabel::clicked, this, [this] {
        if (adminfunctions())
            selectregion();
    });
    // The handler returns true for every date, an invalid one included; it only adjusts the
    // holiday booking box.
    txtStichtag->check([this](InputControl &) {
        validatestichtag();
        return true;
    });
    // A new start date also rewrites the contract date and the key date; see validatevertragab().
    txtVertragAb->check([this](InputControl &) {
        validatevertragab();
        return true;
    });
}

// Asked again at each click on the two labels, whereas the visibility of the designer button is
// settled in Init().
bool emvertragsdruck::adminfunctions() const
{
    // Only the administrator mode opens them; how the program was started does not count.
    return appContext().flag(AppFlag::AdminMode);
}

// Makes the panel ready for use: creates the run, takes the block limits from it, and sets up
// format lists, rights and options. Neither beginnedit() nor batchedit() may come earlier, as both
// write to the run.
void emvertragsdruck::Init(bool lExpand)
{
    // A repeated Init() replaces the run, so references to the old one or its blocks must not be
    // kept across it.
    boVertragsDruck =
        m_setup ? std::make_unique<bovertragsdruck>(*m_setup) : std::make_unique<bovertragsdruck>();
    bovertragsbausteine &vbs = *boVertragsDruck->boVBS;
    nmaxanlagen = bovertragsbausteine::nmaxvb;
    nextvon = bovertragsbausteine::nextvon;
    nextbis = bovertragsbausteine::nextbis;
    // The caller's wish alone is not enough: without extended annexes in the block configuration
    // the panel stays collapsed.
    lexpanded = lExpand && vbs.lextendedanlagen;
    // Trimmed because the value must match one of the two-letter keys of the list.
    cboBezirk->setValue(Value(opt::bezirk.value().toString().trimmed()));
    if (vbs.hasmultiplevertragsformate())
        activatevertragsformatelist();
    if (vbs.hasmultiplebescheidformate())
        activatebescheidformatelist();
    xuser &user = currentUser();
    // Adapting the contract needs right "2" and a user who is not a mere reader. The button
    // vanishes otherwise, while the print buttons below are only greyed out.
    cmdVertragAnpassen->setVisible(user.allowed(QStringLiteral("vdruck"), QStringLiteral("2")) &&
                                   !user.isreader());
    const bool mayPrint = user.allowed(QStringLiteral("vdruck"), QStringLiteral("1"));
    for (QWidget *b : {static_cast<QWidget *>(cmdPrint), static_cast<QWidget *>(cmdPreview),
                       static_cast<QWidget *>(cmdExport)})
        b->setEnabled(mayPrint);
    cmdDesigner->setVisible(adminfunctions());
    const PrintSettingDefs &defs = printSettingDefs();
    lextendedoptions = printFlag(defs.vertragmailarchivoptionen);
    chbAddToArchive->setVisible(lextendedoptions);
    // lextendedoptions is handed over as the default for the mail option, so it has to be read
    // first.
    const bool mail = printFlag(printDefaulted(defs.vertragmailversand, Value(lextendedoptions)));
    chbSendPerMail->setVisible(mail);
    cmdEditMailTemplate->setVisible(mail);
    getdefaultsettings();
    togglepdfmode();
}

// Loads a single child. The mode and the id are kept because job() hands them on later, and any
// list from an earlier batch is dropped. setkind() must run before the date fields are filled,
// since their values come from the run.
void emvertragsdruck::beginnedit(qint64 nKindNr, const QString &cMode, qint64 nIdNr)
{
    cmode = cMode;
    nidnr = nIdNr;
    lbatchprint = false;
    curkinr.clear();
    setprintoptions();
    bovertragsdruck &r = *boVertragsDruck;
    const QDate today = appContext().today();
    r.setkind(nKindNr, today, cmode, nidnr);
    // The run's own notice date wins; without a valid one today is used. The field shows it only
    // once the fee notice is switched on.
    dbescheiddatum = r.dbescheiddatum.isValid() ? r.dbescheiddatum : today;
    setsepaoptions();
    setbetreuungsgeld();
    txtVertragsDatum->setValue(Value(r.dvertragsdatum));
    txtVertragAb->setValue(Value(r.daufnahmedatum));
    txtStichtag->setValue(Value(r.dstichtag));
    // Called by hand so that the holiday booking box fits the date just set, whatever the field
    // itself reports.
    validatestichtag();
    // With the contract already printed, only the annexes are left on offer. The date is locked
    // here because unticking from code sends no clicked(). Ticking the box again by hand unlocks
    // it.
    if (r.lvertragbereitsgedruckt) {
        chbVertragDrucken->setChecked(false);
        txtVertragsDatum->setEnabled(false);
    }
}

// Loads a list of children. There is no common contract start or printed state, so the dates are
// general defaults, and the contract date stays locked until the user asks to set it anew.
void emvertragsdruck::batchedit(const QList<ContractPrintJob::Child> &children)
{
    curkinr = children;
    nkindercount = int(children.size());
    setprintoptions();
    setsepaoptions();
    const QDate today = appContext().today();
    txtVertragsDatum->setValue(Value(today));
    // 1 September of the current calendar year, even if that day has already passed.
    txtStichtag->setValue(Value(QDate(today.year(), 9, 1)));
    txtStichtag->setEnabled(true);
    validatestichtag();
    chbSetNewVertragsDatum->show();
    // The contract date is stored only when the user asks for it.
    txtVertragsDatum->setEnabled(chbSetNewVertragsDatum->isChecked());
    // The panel and the run each keep a flag of this name; both have to be set for a batch.
    lbatchprint = true;
    boVertragsDruck->lbatchprint = true;
    // Left empty because each child has its own start. runjob() insists on this date only for a
    // single child.
    txtVertragAb->setValue(Value(QDate()));
    dbescheiddatum = today;
}

// The holiday booking is available for key dates from the year 2018 on: 31 December 2017 switches
// it off, the next day switches it on. An empty or invalid date switches it off too.
void emvertragsdruck::validatestichtag()
{
    const QDate d = txtStichtag->value().toDate();
    const bool on = d.isValid() && d.year() > 2017;
    chbFerienbuchung->setEnabled(on);
    // Without this a disabled box could keep its tick. The tick does not return when the date
    // becomes valid again.
    if (!on)
        chbFerienbuchung->setChecked(false);
}

// Reacts to a start date that differs from the one in the run: the contract is then dated today
// and the key date follows the new start. An empty or unchanged date leaves both as they are.
void emvertragsdruck::validatevertragab()
{
    const QDate ab = txtVertragAb->value().toDate();
    if (!ab.isValid() || ab == boVertragsDruck->daufnahmedatum)
        return;
    txtVertragsDatum->setValue(Value(appContext().today()));
    txtStichtag->setValue(Value(ab));
    validatestichtag();
}

// Switches between the contract and the three other kinds of document. It sets the flag that
// print() goes by, names the print button and disables whatever does not go with the chosen kind.
// Switching off leads back to the contract captions and dates.
void emvertragsdruck::setkindofdocument(QCheckBox *box, bool on)
{
    const bool qarn = qarnEdition();
    QString caption = QStringLiteral("Vertrag drucken");
    if (box == chbBeitragsBescheid) {
        lbescheiddruck = on;
        if (on)
            caption = qarn ? QStringLiteral("Bescheid drucken") : QStringLiteral("Ankündigung drucken");
    } else if (box == chbAnschreiben) {
        lanschreiben = on;
        if (on)
            caption = QStringLiteral("Anschreiben drucken");
    } else if (box == chbKuendigung) {
        lkuendigung = on;
        if (on)
            caption = QStringLiteral("Kündigung drucken");
    }
    // The "&" makes the following letter the shortcut: "Bescheid drucken" becomes "Bescheid
    // &drucken", reached with Alt+D.
    if (laccesskeys)
        caption.replace(QStringLiteral(" drucken"), QStringLiteral(" &drucken"));
    cmdPrint->setText(caption);
    // While one kind is on the other two cannot be clicked, so at most one of the three flags gets
    // set by the user.
    for (QCheckBox *other :
         {static_cast<QCheckBox *>(chbBeitragsBescheid), static_cast<QCheckBox *>(chbAnschreiben),
          static_cast<QCheckBox *>(chbKuendigung)})
        if (other != box)
            other->setEnabled(!on);
    chbVertragDrucken->setEnabled(!on);
    enableanlagen(!on);
    // One date field serves two purposes: the notice date while the fee notice is on, the annex
    // date otherwise. Going back puts in today, not a date typed earlier.
    if (box == chbBeitragsBescheid) {
        if (on) {
            lblAnlageDatum->setText(qarn ? QStringLiteral("Bescheiddatum") : QStringLiteral("Ankündigung"));
            txtUnterzDatum->setValue(Value(dbescheiddatum));
        } else {
            lblAnlageDatum->setText(QStringLiteral("Anlagendatum"));
            txtUnterzDatum->setValue(Value(appContext().today()));
        }
    }
    getdefaultsettings();
}

// Builds the job from the switches in m_job and the current state of the fields. It works on a
// copy, so what a print method changes in its job does not carry over to the next print.
ContractPrintJob emvertragsdruck::job() const
{
    ContractPrintJob j = m_job;
    j.stichtag = txtStichtag->value().toDate();
    j.vertragab = txtVertragAb->value().toDate();
    j.vertragsdatum = txtVertragsDatum->value().toDate();
    // A single child's contract date is always marked to be stored, in a batch only when the box
    // is ticked.
    j.setvertragsdatum = !lbatchprint || chbSetNewVertragsDatum->isChecked();
    j.unterzdatum = txtUnterzDatum->value().toDate();
    // Comes from the member, not from the field, so printbescheid() has to update the member
    // before it calls job().
    j.bescheiddatum = dbescheiddatum;
    if (lbatchprint) {
        j.children = curkinr;
    } else {
        // A single print is a list of one child, so the code that follows needs no case of its
        // own. The name is not filled in here.
        ContractPrintJob::Child c;
        c.kindnr = boVertragsDruck->nkindnr;
        c.cmode = cmode;
        c.idnr = nidnr;
        j.children = {c};
    }
    return j;
}

// Reads the output options into m_job before a print and locks the print buttons. Each call must
// be followed by closeprintjob(), or the buttons stay locked.
void emvertragsdruck::openprintjob(bool lPreview, const QString &cMode)
{
    cprintmode = cMode;
    m_job.preview = lPreview;
    // Only these two modes have a meaning here; with another text both switches are false.
    lshowprinterdialog = cprintmode == u"PRINTER";
    m_job.designer = cprintmode == u"Design";
    m_job.printerdialog = lshowprinterdialog;
    bool ok = false;
    const int copies = txtExemplare->text().trimmed().toInt(&ok);
    // The whole "or" chain is the condition of the "?". Printing with "3" gives 3 copies, while a
    // preview, "0" or an empty box gives 1.
    m_job.exemplare = lPreview || !ok || copies < 1 || copies > 10 ? 1 : copies;
    m_job.singlejobs = chbSeperatePrintJobs->isChecked();
    m_job.pdffiles = chbCreatePDFFiles->isChecked();
    // An option that is not shown does not count, even if its box still carries a tick. The same
    // holds for mail.
    m_job.archive = chbAddToArchive->isVisible() && chbAddToArchive->isChecked();
    m_job.mail = chbSendPerMail->isVisible() && chbSendPerMail->isChecked();
    m_job.duplex = chbLeerseiten->isChecked();
    // Asked from four children on, since each would open a preview of its own. Agreeing changes
    // only this job: the box stays ticked and counts again at the next print.
    if (m_job.singlejobs && lPreview && nkindercount > 3 &&
        MsgYesNo(QStringLiteral(
            "Sie haben mehrere Kinder für den Vertragsdruck ausgewählt. Wenn Sie jeden Vertrag "
            "als eigenen Druckauftrag ausgeben, wird auch die Vorschau für jedes Kind einzeln "
            "angezeigt.\n\nSoll die Vorschau für alle Kinder zusammengefasst werden?\n\n"
            "Führen Sie den Druck dann nicht über die Vorschau aus, sondern wählen Sie dafür "
            "im Anschluss 'Vertrag drucken'.")))
        m_job.singlejobs = false;
    cmdPrint->setEnabled(false);
    cmdPreview->setEnabled(false);
}

// Unlocks the buttons after a print. The right is checked again, so a user who may not print does
// not get them enabled by this.
void emvertragsdruck::closeprintjob()
{
    const bool mayPrint = currentUser().allowed(QStringLiteral("vdruck"), QStringLiteral("1"));
    cmdPrint->setEnabled(mayPrint);
    cmdPreview->setEnabled(mayPrint);
    m_job.designer = false;
}

// The way every print, preview and designer start takes. The flags from setkindofdocument() choose
// the document, and a contract is what remains when none is set. The print methods return early on
// their own, so closeprintjob() is reached in each case.
void emvertragsdruck::print(bool lPreview, const QString &cMode)
{
    openprintjob(lPreview, cMode);
    if (lbescheiddruck) {
        printbescheid();
    } else if (lanschreiben) {
        printanschreiben();
    } else if (lkuendigung) {
        printkuendigung();
    } else {
        // The ticked parts must be in the run before validprintoptions() can judge them. The other
        // three kinds skip this check because they do not depend on the annex boxes.
        passprintoptions();
        if (!boVertragsDruck->validprintoptions())
            MsgInfo(QStringLiteral("Bitte wählen Sie aus, welche Vertragsbestandteile Sie drucken wollen!"));
        else
            printvertrag();
    }
    closeprintjob();
}

// Tells whether there is anyone to print for. A single child passes without a check; for an empty
// batch the message is shown and its return value becomes the answer.
bool emvertragsdruck::listchildren(const QString &message) const
{
    if (lbatchprint && curkinr.isEmpty())
        return MsgInfo(message);
    return true;
}

// The last step of each print method. The job comes by value, so emptying its children touches
// neither the panel nor the caller. The result is kept in m_last, where printkuendigung() looks
// for the files.
void emvertragsdruck::runjob(ContractPrintJob j, ContractPrintJob::Kind kind, const QString &format)
{
    j.kind = kind;
    j.format = format;
    // An emptied "Vertrag ab" leaves a single child without its start: nothing is printed.
    if (!lbatchprint && j.vertragab.isNull() && kind == ContractPrintJob::Kind::Contract)
        j.children.clear();
    m_last = runContractPrint(*boVertragsDruck, j);
}

// Relies on print() having passed the chosen parts to the run already; the job itself carries only
// dates, children and output switches.
void emvertragsdruck::printvertrag()
{
    if (!listchildren(kKeineKinder))
        return;
    runjob(job(), ContractPrintJob::Kind::Contract, cvertragsformat);
}

void emvertragsdruck::printbescheid()
{
    bovertragsdruck &r = *boVertragsDruck;
    r.lprintbeitragsbescheid = chbBeitragsBescheid->isChecked();
    // The format list counts only while it is shown; otherwise format 10 is used. A value that is
    // not a number would give 0.
    r.nbescheidformat = cboBescheidFormate->isVisible() ? cboBescheidFormate->value().toString().toInt() : 10;
    r.dunterzdatum = txtUnterzDatum->value().toDate();
    // Has to come before job(), which copies this member. It also makes the typed date the
    // suggestion when the notice is switched on again.
    dbescheiddatum = txtUnterzDatum->value().toDate();
    if (!listchildren(kKeineKinder))
        return;
    ContractPrintJob j = job();
    j.beitragsbescheid = r.lprintbeitragsbescheid;
    j.bescheidformat = r.nbescheidformat;
    runjob(j, ContractPrintJob::Kind::FeeNotice, r.boVBS->getvertragsformat(QStringLiteral("Bescheid")));
}

void emvertragsdruck::printanschreiben()
{
    if (!listchildren(QStringLiteral("Keine Kinder für den Druck ausgewählt!")))
        return;
    // A cover letter has no choice of format, so the format stays empty.
    runjob(job(), ContractPrintJob::Kind::CoverLetter, QString());
}

// Prints terminations in three steps: narrow the list to the marked children, find an end date for
// each, then print those that have one. A missing date drops one child, a failed read stops
// everything.
void emvertragsdruck::printkuendigung()
{
    if (!listchildren(QStringLiteral("Keine Kinder für den Druck ausgewählt!")))
        return;
    ContractPrintJob j = job();
    // A termination is never sent to a whole search result: only to the children marked.
    if (lbatchprint && omarked) {
        // Goes through the job's list, so the children keep their order there, whatever the order
        // of marking.
        QList<ContractPrintJob::Child> chosen;
        for (const ContractPrintJob::Child &c : std::as_const(j.children))
            if (omarked->contains(c.kindnr))
                chosen << c;
        if (chosen.isEmpty()) {
            MsgInfo(QStringLiteral("Bitte markieren Sie in der Liste die Kinder, für die eine Kündigung "
                                   "gedruckt werden soll!"));
            return;
        }
        j.children = chosen;
    }
    // The end of the contract: the child's leaving date, else the date the user gives.
    QList<ContractPrintJob::Child> dated;
    // With three children, one of whom gets no valid date, the loop goes on and two are printed.
    for (const ContractPrintJob::Child &c : std::as_const(j.children)) {
        QueryResult r;
        // A child not read (the reader told it) is no child without a leaving date: no end is
        // asked for and nothing is printed.
        if (readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind ki"),
                         QStringLiteral("ki.fname, ki.austrdat"), QStringLiteral("ki.kindnr = ?"),
                         {Value(c.kindnr)}, QString(), r) == ReadOutcome::Failed)
            return;
        // No record found is not a failed read: the name then comes from the list and the date is
        // asked for.
        const QString name =
            r.size() > 0 ? r.value(0, QStringLiteral("fname")).toString().trimmed() : c.fname;
        QDate end = r.size() > 0 ? r.value(0, QStringLiteral("austrdat")).toDate() : QDate();
        // An empty leaving date in the record ends up here as well. A date found is taken without
        // a question.
        if (!end.isValid()) {
            const QString typed =
                inputbox(QStringLiteral("Zu welchem Datum endet der Betreuungsvertrag für ") + name +
                             QStringLiteral("? (TT.MM.JJJJ)"),
                         QStringLiteral("Kündigung"), QString(), 10)
                    .trimmed();
            // Read as a date box reads what is typed: "31.08.2027", "31.8.27" or "31082027".
            if (typed.isEmpty() || !parseDateEntry(typed, appContext().today(), &end))
                end = QDate();
            if (!end.isValid()) {
                // Covers cancelling, an empty entry and an unreadable one alike; the message names
                // the child so that the gap is noticed.
                MsgInfo(QStringLiteral("Ohne ein gültiges Vertragsende wird für ") + name +
                        QStringLiteral(" keine Kündigung gedruckt."));
                continue;
            }
        }
        // Stored by child number, so a child listed twice has one end date, the one found last.
        j.vertragsende.insert(c.kindnr, end);
        dated << c;
    }
    // Each child dropped has had its own message, so no further one is needed.
    if (dated.isEmpty())
        return;
    j.children = dated;
    runjob(j, ContractPrintJob::Kind::Termination, QString());
    // PDF files are looked for where the closing message says: that folder is opened.
    if (m_last.pdfs > 0 && !m_last.files.isEmpty())
        appContext().openUrl(QUrl::fromLocalFile(QFileInfo(m_last.files.first()).absolutePath()).toString());
}

// Exports only after a yes. The result of exportvorlagen() is not looked at here; customised
// templates are reported by that function itself.
void emvertragsdruck::exportbausteine()
{
    if (MsgYesNo(QStringLiteral(
            "Wollen Sie die Bausteine für den Vertragsdruck in den Vorlagen-Ordner exportieren?")))
        exportvorlagen(*boVertragsDruck);
}

// The form to open depends on the cdioezese of the current user.
void emvertragsdruck::vertraganpassen()
{
    formsRegistry().doform(vertragAnpassenForm(currentUser().cdioezese));
}

// Opens a template chosen by the user in the program registered for RTF. A missing folder and a
// cancelled dialog both end without a message.
void emvertragsdruck::editdokumente()
{
    const QString folder = appContext().path(Folder::Sys) + QStringLiteral("vorlagen");
    if (!QDir(folder).exists())
        return;
    const QString file = prompter().openFile(folder, {QStringLiteral("RTF")}, QStringLiteral("Öffnen"));
    if (!file.isEmpty())
        appContext().openUrl(QUrl::fromLocalFile(file).toString());
}

} // namespace kita
