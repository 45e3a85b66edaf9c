/*
 * Lets the user edit a list definition in a dialog that works straight on the caller's record. The
 * inputs of the first page write to the record on every change, while the list head of the second
 * page lives in oRepPar, the controls, clogofile and clogoformat until storedata() packs it into
 * the field formatopt. setlistheadformat() takes such a text apart into the controls and
 * getlistheadformat() builds it again; coldformat holds the text as loaded, so that storedata()
 * can tell whether anything changed. m_loading keeps the handlers of the head controls quiet while
 * code sets them, and also marks a dialog that has already stored.
 */
#include "reports/forms/listformat.h"

#include "data/pdef.h"
#include "reports/systemrows.h"
#include "ui/forms/formbuilder.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// Definition group under which the named head formats are kept, together with the changed standard
// under the key "Standard".
const QString kGroup = QStringLiteral("LHF");

QString reportLogo()
{
    return opt::creplogofile.value().toString().trimmed();
}

// A blank path counts as no file and is turned away before transformPath() sees it.
bool fileExists(const QString &file)
{
    return !file.trimmed().isEmpty() && QFileInfo::exists(transformPath(file.trimmed()));
}

// The buttons come in the order of the group's child objects; setlistheadformat() relies on the
// first one being "Standard übernehmen".
QList<QRadioButton *> radios(QWidget *group)
{
    return group->findChildren<QRadioButton *>();
}

} // namespace

// The record is held by reference and must outlive the dialog. The order matters: all controls are
// built, readdata() fills them, and only then are the signals connected, so the first fill neither
// writes to the record nor calls editaction().
sysfrmListFormat::sysfrmListFormat(Record &record) : ds(record)
{
    presetDialog(*this, QStringLiteral("sysfrmListFormat"), QStringLiteral("Formatoptionen"), Value(false));
    auto *lay = new QVBoxLayout(this);
    auto *body = new QWidget(this);
    lay->addWidget(body);
    FormBuilder fb(body);
    fb.page(QStringLiteral("Titel und Felder"), QStringLiteral("pagFelder"));
    auto text = [&](const char *name, const char *caption) {
        auto *t = new xtextbox(QString::fromLatin1(name), this);
        t->maxLen(120);
        t->setMinimumWidth(380);
        fb.field(QString::fromUtf8(caption), t);
        return t;
    };
    txtBetreff = text("txtBetreff", "Titel der Liste");
    txtEinleitung = text("txtEinleitung", "Untertitel");
    txtHauptteil = text("txtHauptteil", "Spaltenüberschriften (Bezeichnungen durch ';' trennen)");
    txtAbschluss = text("txtAbschluss", "Variable Felder (durch ';' trennen)");
    chbDruckebank =
        new xcheckbox(QStringLiteral("chbDruckebank"),
                      QStringLiteral("Zeilenraster drucken (falls vom Format unterstützt)"), this);
    fb.add(chbDruckebank);
    edtHinweis = new xeditbox(QStringLiteral("edtHinweis"), this);
    edtHinweis->setTabChangesFocus(true);
    fb.field(QStringLiteral("Hinweistext (falls vom Format unterstützt)"), edtHinweis);

    fb.page(QStringLiteral("Kopfzeilen"), QStringLiteral("pagKopf"));
    auto *formatRow = new QWidget(this);
    formatRow->setObjectName(QStringLiteral("cntFormate"));
    auto *fl = new QHBoxLayout(formatRow);
    fl->setContentsMargins(0, 0, 0, 0);
    cboFormate = new xcombobox(QStringLiteral("cboFormate"), formatRow);
    cmdNewFormat =
        new xbutton(QStringLiteral("cmdNewFormat"), QStringLiteral("Neues Format anlegen"), formatRow);
    cmdNewFormat->setFocusPolicy(Qt::NoFocus);
    cmdDeleteFormat = new QToolButton(formatRow);
    cmdDeleteFormat->setObjectName(QStringLiteral("cmdDeleteFormat"));
    cmdDeleteFormat->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    cmdDeleteFormat->setToolTip(QStringLiteral("Aktuelles Format löschen"));
    cmdDeleteFormat->setStatusTip(QStringLiteral("Aktuelles Format löschen"));
    cmdDeleteFormat->setFocusPolicy(Qt::NoFocus);
    fl->addWidget(cboFormate, 1);
    fl->addWidget(cmdNewFormat);
    fl->addWidget(cmdDeleteFormat);
    fb.field(QStringLiteral("Format für Kopfzeilen"), formatRow);
    ogrEinrichtung = new xoptiongroup(
        QStringLiteral("ogrEinrichtung"),
        {QStringLiteral("Standard übernehmen"), QStringLiteral("Individuell festlegen")}, this);
    fb.field(QStringLiteral("Angaben zur Einrichtung"), ogrEinrichtung);
    txtEinr1 = new xtextbox(QStringLiteral("txtEinr1"), this);
    txtEinr2 = new xtextbox(QStringLiteral("txtEinr2"), this);
    txtEinr3 = new xtextbox(QStringLiteral("txtEinr3"), this);
    for (xtextbox *t : {txtEinr1, txtEinr2, txtEinr3}) {
        t->maxLen(120);
        fb.field(QString(), t);
    }
    ogrLogo = new xoptiongroup(QStringLiteral("ogrLogo"),
                               {QStringLiteral("Standard übernehmen"),
                                QStringLiteral("Individuell festlegen"), QStringLiteral("Kein Logo drucken")},
                               this);
    fb.field(QStringLiteral("Logo in Kopfzeile"), ogrLogo);
    auto *logoRow = new QWidget(this);
    logoRow->setObjectName(QStringLiteral("cntLogo"));
    auto *ll = new QHBoxLayout(logoRow);
    ll->setContentsMargins(0, 0, 0, 0);
    cmdSelectLogo = new xbutton(QStringLiteral("cmdSelectLogo"), QStringLiteral("Logo auswählen"), logoRow);
    cboLogoForm = new xcombobox(QStringLiteral("cboLogoForm"), logoRow);
    cboLogoForm->setRows({{Value(QStringLiteral("1")), QStringLiteral("Quadratisch 142x142 Pixel")},
                          {Value(QStringLiteral("2")), QStringLiteral("Querformat 360x142 Pixel")},
                          {Value(QStringLiteral("3")), QStringLiteral("Individuell (falls unterstützt)")}});
    ll->addWidget(cmdSelectLogo);
    ll->addWidget(cboLogoForm, 1);
    fb.field(QString(), logoRow);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    fb.field(QString(), imgLogo);
    pgfPages = fb.pages();
    fb.endPages();

    const QList<xbutton *> buttons = addButtonRow(
        lay, this, {ButtonDef{QStringLiteral("cmdClose"), QStringLiteral("S&chließen"), QChar(), true}});
    cmdClose = buttons.first();
    cmdClose->setDefault(true);

    readdata();

    // The fields of the first page change the record at once.
    auto bindText = [this](xtextbox *t, const char *field) {
        t->setValue(ds.value(QString::fromLatin1(field)).toString().trimmed());
        // The lambda keeps only the pointer to the field name, which is sound for string literals
        // such as "betreff" but not for a temporary buffer.
        connect(t, &QLineEdit::textChanged, this, [this, field](const QString &v) {
            ds.set(QString::fromLatin1(field), v);
            editaction();
        });
    };
    bindText(txtBetreff, "betreff");
    bindText(txtEinleitung, "einleitung");
    bindText(txtHauptteil, "hauptteil");
    bindText(txtAbschluss, "abschluss");
    chbDruckebank->setChecked(istrue(ds.value(QStringLiteral("druckebank"))));
    connect(chbDruckebank, &QCheckBox::toggled, this, [this](bool on) {
        ds.set(QStringLiteral("druckebank"), on);
        editaction();
    });
    // The note text is kept in the field outfile, whatever that name suggests.
    edtHinweis->setValue(ds.value(QStringLiteral("outfile")).toString());
    connect(edtHinweis, &QPlainTextEdit::textChanged, this, [this] {
        ds.set(QStringLiteral("outfile"), edtHinweis->toPlainText());
        editaction();
    });

    connect(cboFormate, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_loading)
            setnewformat(cboFormate->itemData(i).toString());
    });
    // A change of choice toggles two buttons, one off and one on. Reacting to the one switched on
    // runs the handler once per choice.
    for (QRadioButton *b : radios(ogrEinrichtung))
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_loading)
                seteinrichtung();
        });
    for (QRadioButton *b : radios(ogrLogo))
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_loading)
                setlogo();
        });
    // Not held back by m_loading: clogoformat must follow the box even while a format is being
    // loaded, because getlistheadformat() writes the variable and not the box.
    connect(cboLogoForm, &QComboBox::currentIndexChanged, this, [this](int i) {
        clogoformat = cboLogoForm->itemData(i).toString();
        setlogosize(clogoformat.toInt());
    });
    connect(cmdNewFormat, &QPushButton::clicked, this, [this] { newFormat(); });
    connect(cmdDeleteFormat, &QToolButton::clicked, this, [this] { deleteFormat(); });
    connect(cmdSelectLogo, &QPushButton::clicked, this, [this] {
        // The working directory is put back after the file picker, so relative paths keep
        // resolving against the same place.
        const QString current = QDir::currentPath();
        const QString file = prompter().openFile(QString(), {QStringLiteral("GIF"), QStringLiteral("JPG")},
                                                 QStringLiteral("Logo auswählen"));
        QDir::setCurrent(current);
        // A cancelled picker or a missing file leaves the previous logo in place.
        if (file.isEmpty() || !QFileInfo::exists(file))
            return;
        clogofile = file;
        showLogo(file);
        editaction();
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        // If the user cancels the question in storedata(), the dialog stays open with its edits.
        if (storedata()) {
            ureturnvalue = Value(true);
            m_loading = true; // stored: the closing stores nothing more
            closeForm();
        }
    });
}

void sysfrmListFormat::readdata()
{
    setlistheadformat(ds.value(QStringLiteral("formatopt")).toString());
}

// Rebuilds the format box: the two fixed entries first, then the named formats sorted by key. A
// name that is not in the list, such as one deleted meanwhile, selects "Indi".
void sysfrmListFormat::fillformate(const QString &cFormat)
{
    QList<QPair<Value, QString>> rows{
        {Value(QStringLiteral("Standard")), QStringLiteral("Standardformat")},
        {Value(QStringLiteral("Indi")), QStringLiteral("Individuelles Format")}};
    const QueryResult r =
        systemRows(QStringLiteral("sysprof"),
                   QStringLiteral(" WHERE trim(defgroup) = ? ORDER BY trim(defkey)"), {kGroup});
    for (int i = 0; i < r.size(); ++i) {
        // "Standard" and "Indi" are reserved for the fixed entries; a stored definition with one
        // of these keys would otherwise appear twice.
        const QString name = r.value(i, QStringLiteral("defkey")).toString().trimmed();
        if (name.isEmpty() || name == u"Standard" || name == u"Indi")
            continue;
        rows << qMakePair(Value(name), QStringLiteral("Format: ") + name);
    }
    // The former state is restored rather than set to false, because setlistheadformat() calls
    // this in the middle of its own loading and still needs the handlers quiet.
    const bool was = m_loading;
    m_loading = true;
    cboFormate->setRows(rows);
    int at = cboFormate->findData(cFormat);
    if (at < 0)
        at = cboFormate->findData(QStringLiteral("Indi"));
    cboFormate->setCurrentIndex(at);
    m_loading = was;
}

// Loads a head format, given as a full text or as a short form such as "S" or "M#" plus a name,
// and shows it. The option groups must be set before seteinrichtung() and setlogo(), which read
// them. coldformat comes last and is built from the controls, so adjustments made while loading do
// not look like changes by the user.
void sysfrmListFormat::setlistheadformat(const QString &cFormatOpt)
{
    m_loading = true;
    oRepPar.setformatopt(cFormatOpt);
    fillformate(oRepPar.listheadformatname);
    // Any mode other than 2 counts as the standard client lines.
    ogrEinrichtung->setValue(Value(qint64(oRepPar.mandantmode == 2 ? 2 : 1)));
    txtEinr1->setValue(oRepPar.mandantname);
    txtEinr2->setValue(oRepPar.mandantanschrift);
    txtEinr3->setValue(oRepPar.mandanttelfax);
    seteinrichtung();
    int logo = oRepPar.logomode;
    // With the standard logo the variable starts out with that file, so a switch to "Individuell
    // festlegen" begins with the same picture.
    clogofile = logo == 1 ? reportLogo() : oRepPar.logofile;
    const bool standardLogo = fileExists(reportLogo());
    radios(ogrLogo).value(0)->setEnabled(standardLogo);
    // Without a standard logo file its button is disabled, so mode 1 falls back to 3, no logo.
    if (!standardLogo && logo == 1)
        logo = 3;
    ogrLogo->setValue(Value(qint64(logo)));
    // A logo type outside 1 to 3 becomes "1": 0 and 7 both give the square form.
    clogoformat = oRepPar.logotype >= 1 && oRepPar.logotype <= 3 ? QString::number(oRepPar.logotype)
                                                                 : QStringLiteral("1");
    cboLogoForm->setCurrentIndex(cboLogoForm->findData(clogoformat));
    // Called directly because the box sends no signal if its index stays the same, and none is
    // connected yet during construction. It has to precede setlogo(), since showLogo() scales to
    // the label's current size.
    setlogosize(clogoformat.toInt());
    setlogo();
    m_loading = false;
    coldformat = getlistheadformat();
}

// Shows the three client lines according to the option group. Own lines become editable and keep
// the text they have, so the standard lines serve as a starting point; standard lines are read
// again from the row of the current client in sysman and overwrite what was typed.
void sysfrmListFormat::seteinrichtung()
{
    const bool own = ogrEinrichtung->value().toInt() == 2;
    for (xtextbox *t : {txtEinr1, txtEinr2, txtEinr3})
        t->setReadOnly(!own);
    if (own)
        return;
    const QueryResult m = systemRows(QStringLiteral("sysman"), QStringLiteral(" WHERE mannr = ? LIMIT 1"),
                                     {appContext().clientNumber()});
    auto col = [&](const char *n) { return m.value(0, QString::fromLatin1(n)).toString().trimmed(); };
    txtEinr1->setValue(cwc(col("name"), col("name2")));
    txtEinr2->setValue(cwc(col("strasse"), cwc(col("plz"), col("ort")), QStringLiteral(", ")));
    txtEinr3->setValue(QStringLiteral("Telefon ") + col("telefon") + QStringLiteral(", Fax ") + col("fax"));
}

// Fits the picture into the label and keeps its proportions: 724x142 pixels in a label of 362x142
// become 362x71. A file that does not load as a picture gives the placeholder text.
void sysfrmListFormat::showLogo(const QString &file)
{
    const QPixmap pic(transformPath(file));
    if (pic.isNull()) {
        imgLogo->setPixmap(QPixmap());
        imgLogo->setText(QStringLiteral("Kein Logo ausgewählt"));
        return;
    }
    imgLogo->setPixmap(pic.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Brings the preview and the select button in line with the chosen logo mode. It leaves clogofile
// alone, so an own logo is still there after a detour through another mode.
void sysfrmListFormat::setlogo()
{
    switch (ogrLogo->value().toInt()) {
    case 1:
        if (fileExists(reportLogo())) {
            cmdSelectLogo->setEnabled(false);
            showLogo(reportLogo());
        } else {
            cmdSelectLogo->setEnabled(true);
        }
        break;
    case 2:
        if (fileExists(clogofile))
            showLogo(clogofile);
        cmdSelectLogo->setEnabled(true);
        break;
    default:
        cmdSelectLogo->setEnabled(false);
        imgLogo->setPixmap(QPixmap());
        imgLogo->setText(QStringLiteral("Kein Logo ausgewählt"));
        break;
    }
}

// Form 1 gives a label of 142x142; forms 2 and 3 share 362x142.
void sysfrmListFormat::setlogosize(int nMode)
{
    imgLogo->setFixedSize(nMode == 1 ? 142 : 362, 142);
}

// Builds the text for formatopt from three parts, each closed by '|': format type, client lines,
// logo. Type "I" with own lines A, B, C and no logo gives "I|2#A#B#C|3#|"; type "S" with standard
// lines and standard logo gives "S|###|##|". Standard lines and the standard logo are written as
// empty places, not as their present values, so the texts shown in the dialog are not frozen into
// the definition.
QString sysfrmListFormat::getlistheadformat() const
{
    const QString type = oRepPar.listheadformattype;
    QString s = (type == u"M" ? QStringLiteral("M#") + oRepPar.listheadformatname : type) + u'|';
    if (ogrEinrichtung->value().toInt() == 2)
        s += QStringLiteral("2#") + txtEinr1->gettext() + u'#' + txtEinr2->gettext() + u'#' +
             txtEinr3->gettext() + u'|';
    else
        s += QStringLiteral("###|");
    switch (ogrLogo->value().toInt()) {
    case 1:
        s += QStringLiteral("##|");
        break;
    case 2:
        s += QStringLiteral("2#") + clogofile.trimmed() + u'#' + clogoformat + u'|';
        break;
    default:
        s += QStringLiteral("3#|");
        break;
    }
    return s;
}

// Reacts to a choice in the format box. "Indi" changes just type and name and leaves the controls
// alone, so a named format can be the base for an individual one; the other entries reload
// everything and drop unsaved head changes.
void sysfrmListFormat::setnewformat(const QString &cFormatName)
{
    const QString name = cFormatName.trimmed();
    if (name == u"Indi") {
        oRepPar.listheadformattype = QStringLiteral("I");
        oRepPar.listheadformatname = QStringLiteral("Indi");
        coldformat = getlistheadformat();
    } else if (name == u"Standard") {
        setlistheadformat(QStringLiteral("S"));
    } else if (!name.isEmpty()) {
        setlistheadformat(QStringLiteral("M#") + name);
    }
}

// Saves the current head settings under a new name and then loads that name, which makes it the
// format of this list. An existing name is overwritten only after a question.
void sysfrmListFormat::newFormat()
{
    const QString name = showInputBox(QStringLiteral("Geben Sie die Bezeichnung für das neue Format ein"),
                                      QString(), QString(), 20)
                             .trimmed();
    if (name.isEmpty())
        return;
    if (!GetPDef(name, kGroup, true).isEmpty() &&
        !MsgNoYes(
            QStringLiteral("Format mit dieser Bezeichnung existiert bereits!\rWollen Sie das bestehende "
                           "Format überschreiben?")))
        return;
    SetPDef(name, kGroup, getlistheadformat(), true);
    setlistheadformat(QStringLiteral("M#") + name);
    closePDef();
}

void sysfrmListFormat::deleteFormat()
{
    const QString name = cboFormate->itemData(cboFormate->currentIndex()).toString().trimmed();
    // "Indi" has no stored definition to delete. "Standard" passes this check, and deleting it
    // removes what storedata() saved for the answer "S".
    if (name.isEmpty() || name == u"Indi")
        return;
    if (!MsgNoYes(QStringLiteral("Wollen Sie das gewählte Format wirklich löschen?")))
        return;
    deletePDef(name, kGroup, true);
    closePDef();
    // Reloading also refills the box, which takes the deleted name out of it.
    setnewformat(QStringLiteral("Standard"));
}

// Writes the head format into the record, and false means the user cancelled and formatopt is
// unchanged. A question comes up only if the head differs from coldformat and the type is not "I",
// since an individual format belongs to this list alone.
bool sysfrmListFormat::storedata()
{
    const QString options = getlistheadformat();
    const QString type = oRepPar.listheadformattype;
    if (options != coldformat && type != u"I") {
        // Turns to the header page, so the user sees the settings the question is about.
        pgfPages->setCurrentIndex(1);
        if (type == u"M") {
            const QString answer =
                MsgVar(QStringLiteral("Sollen die Änderungen für das Format '") + oRepPar.listheadformatname +
                           QStringLiteral("' übernommen werden oder nur für diese Liste gelten?"),
                       QString(), QStringLiteral("Diese Liste;L|Format ändern;F|Abbruch;A"), true);
            if (answer != u"L" && answer != u"F")
                return false;
            if (answer == u"F")
                SetPDef(oRepPar.listheadformatname, kGroup, options, true);
            else
                oRepPar.listheadformattype = QStringLiteral("I");
        } else {
            const QString answer =
                MsgVar(QStringLiteral(
                           "Sollen die Änderungen am Format der Kopfzeilen als Standard für alle Listen oder "
                           "nur für diese Liste übernommen werden?"),
                       QString(), QStringLiteral("Diese Liste;L|Standard;S|Abbruch;A"), true);
            if (answer != u"L" && answer != u"S")
                return false;
            if (answer == u"S")
                SetPDef(QStringLiteral("Standard"), kGroup, options, true);
            else
                oRepPar.listheadformattype = QStringLiteral("I");
        }
        closePDef();
    }
    // Built anew instead of reusing options, because the answer "Diese Liste" has changed the type
    // in between.
    ds.set(QStringLiteral("formatopt"), getlistheadformat());
    return true;
}

// A cancelled question here loses the head changes, while edits of the first page are already in
// the record.
bool sysfrmListFormat::queryUnload()
{
    // The close box stores as well, and closes whatever the outcome.
    if (!m_loading)
        storedata();
    return true;
}

} // namespace kita
