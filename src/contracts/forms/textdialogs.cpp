/*
 * Describes the text dialogs as data and builds, fills and saves them with one shared class.
 * definition() turns a form name into boxes, check rows and the keys to reset; the constructor
 * creates the controls from it and then loads the stored texts. The control at a position in
 * m_boxes belongs to the box at the same position in m_def.boxes, and reading and writing rely on
 * that. Box texts are saved by the OK button, check boxes when the dialog closes, and Standard
 * deletes its stored keys as soon as the question is confirmed.
 */
#include "contracts/forms/textdialogs.h"

#include "contracts/printsettings.h"
#include "contracts/textbausteine.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/inicheckbox.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kita {

namespace {

const QString kHint = QStringLiteral(
    "Hinweis: Um eine Textstelle bei der Ausgabe mit Fettdruck hervorzuheben, schließen Sie den Ausdruck in "
    "eckige Klammern. Beispiel: 'Das [Wichtige] ist hervorgehoben' gibt 'Wichtige' in Fett aus.");

// The first entry doubles as the default for a notice period that is unset or not in the list. The
// wording itself is what gets stored, so rewording an entry makes texts saved with the old wording
// fall back to the first one.
const QStringList &kuendfristen()
{
    static const QStringList list{QStringLiteral("einem Monat zum Monatsende"),
                                  QStringLiteral("einem Monat zum Quartalsende"),
                                  QStringLiteral("einem Monat zum Ende des Betreuungsjahres"),
                                  QStringLiteral("zwei Monaten zum Monatsende"),
                                  QStringLiteral("zwei Monaten zum Quartalsende"),
                                  QStringLiteral("zwei Monaten zum Ende des Betreuungsjahres"),
                                  QStringLiteral("drei Monaten zum Monatsende"),
                                  QStringLiteral("drei Monaten zum Quartalsende"),
                                  QStringLiteral("drei Monaten zum Ende des Betreuungsjahres"),
                                  QStringLiteral("sechs Monaten zum Monatsende"),
                                  QStringLiteral("sechs Monaten zum Quartalsende"),
                                  QStringLiteral("sechs Monaten zum Ende des Betreuungsjahres")};
    return list;
}

using Box = frmbvopttexte::Box;
using Check = frmbvopttexte::Check;

// This box and the next two are shared by several definitions, so that a key carries the same
// header in each dialog.
Box ebbeitrerg()
{
    return {QStringLiteral("EBBEITRERG"),
            QStringLiteral("Ergänzungsbestimmung zu den monatlichen Beiträgen")};
}
Box ebzahlweise()
{
    return {QStringLiteral("EBZAHLWEISE"), QStringLiteral("Zahlungsweise")};
}
Box eblsfaellig()
{
    return {QStringLiteral("EBLSFAELLIG"), QStringLiteral("Fälligkeit der Lastschriften")};
}

// The payment switches, shown unset as on or off as the dialog has it (the print reads the
// unset transfer and cash switches by edition).
QList<Check> paymentChecks(bool unset)
{
    const PrintSettingDefs &defs = printSettingDefs();
    // Works on a copy of the setting with another default, so the shared definition stays as it
    // is. The value matters only while the switch is unset; a stored one is not touched here.
    const auto row = [unset](const SettingDef &d) { return printDefaulted(d, Value(unset)); };
    // The direct debit row is marked as disabled: it is shown with its state, but the user cannot
    // change it in these dialogs.
    return {{row(defs.ebvlastschrift), QStringLiteral("Lastschrifteinzug"), true},
            {row(defs.ebvueberw), QStringLiteral("Überweisung")},
            {row(defs.ebvbarzahlung), QStringLiteral("Barzahlung")}};
}

const QString kKontoinhaber = QStringLiteral("Kontoinhaber ist Beitragszahler falls nicht anders angegeben");

const QString kZahlungsoptionen = QStringLiteral("Zahlungsoptionen für den Elternbeitrag:");

bool erhebungszeitraum()
{
    return printFlag(printSettingDefs().tberhebungszeitraum);
}

} // namespace

// The name is compared in lower case. An unknown name gives a definition that holds nothing but
// the name, hence a dialog without title or boxes, so a new form needs a branch here as well as
// its registration.
frmbvopttexte::Definition frmbvopttexte::definition(const QString &name)
{
    const QString n = name.toLower();
    Definition d;
    d.name = n;
    if (n == u"frmbvoptelternbeitrag") {
        d.title = QStringLiteral("Elternbeitragsvereinbarung anpassen");
        // The dialog has one place for two alternative texts, and the print switch decides which
        // key is edited there. With the switch on it is EBBEITRAGSZEITRAUM, otherwise EBZAHLWEISE.
        const Box zahlweise = erhebungszeitraum() ? Box{QStringLiteral("EBBEITRAGSZEITRAUM"),
                                                        QStringLiteral("Erhebungszeitraum")}
                                                  : ebzahlweise();
        d.boxes = {{QStringLiteral("EBARTUMFANG"),
                    QStringLiteral("Bemerkung zu Art und Umfang der erhobenen Elternbeiträge")},
                   ebbeitrerg(),
                   zahlweise,
                   {QStringLiteral("EBKOSTENUEBERN"),
                    QStringLiteral("Kostenübernahme durch das Jugendamt/Sozialamt")},
                   eblsfaellig()};
        d.checksLabel = kZahlungsoptionen;
        // Unset payment switches appear as off here, while the regional contract dialogs below
        // pass true and show them as on.
        d.checks = paymentChecks(false);
        d.checks.append({printSettingDefs().ktoinhbeitragszahler, kKontoinhaber});
        d.standardQuestion = QStringLiteral("Wollen Sie die Standardeinstellungen für\n"
                                            "die Elternbeitragsvereinbarung wiederherstellen?");
        // Holds both EBZAHLWEISE and EBBEITRAGSZEITRAUM although only one of them has a box at a
        // time, so Standard also removes the text that is not on show.
        d.standardKeys = {QStringLiteral("EBARTUMFANG"), QStringLiteral("EBBEITRERG"),
                          QStringLiteral("EBZAHLWEISE"), QStringLiteral("EBKOSTENUEBERN"),
                          QStringLiteral("EBLSFAELLIG"), QStringLiteral("EBBEITRAGSZEITRAUM")};
    } else if (n == u"frmbvoptbuchungsbeleg") {
        d.title = QStringLiteral("Buchungsvereinbarung anpassen");
        d.boxes = {{QStringLiteral("BVVORBEMERK"), QStringLiteral("Vorbemerkung")},
                   {QStringLiteral("BVSCHLUSSBEMERK"), QStringLiteral("Schlussbemerkung")}};
        d.standardQuestion = QStringLiteral("Wollen Sie die Standardformulierungen für\n"
                                            "die Buchungsvereinbarung wiederherstellen?");
        d.standardKeys = {QStringLiteral("BVVORBEMERK"), QStringLiteral("BVSCHLUSSBEMERK")};
    } else if (n == u"frmbvoptbbzahlart") {
        d.title = QStringLiteral("Bescheidvariablen anpassen");
        d.boxes = {{QStringLiteral("BBZALS"), QStringLiteral("Lastschrifteinzug")},
                   {QStringLiteral("BBZAUEB"), QStringLiteral("Überweisung")},
                   {QStringLiteral("BBZABAR"), QStringLiteral("Barzahlung")},
                   {QStringLiteral("BBSUMMEEB"),
                    QStringLiteral("Bezeichnung für Summe monatlicher Elternbeitrag"), BoxKind::Line},
                   {QStringLiteral("BBVERWGER"),
                    QStringLiteral("Adresse des Verwaltungsgerichts (Rechtsbehelf)"), BoxKind::Line}};
        // These rows come without a checksLabel, so addChecks puts no heading above them.
        d.checks = {{printSettingDefs().beideebschuldner,
                     QStringLiteral("Beide Elternteile als Beitragsschuldner ausgeben.")},
                    {printSettingDefs().ktoinhbeitragszahler, kKontoinhaber},
                    {printSettingDefs().bescheidjeschuldnerbeiabwadresse,
                     QStringLiteral("Bei abweichender Adresse der Schuldner zwei Bescheide ausgeben")}};
        d.standardQuestion = QStringLiteral("Wollen Sie die Standardformulierungen wiederherstellen?");
        d.standardKeys = {QStringLiteral("BBZALS"), QStringLiteral("BBZAUEB"), QStringLiteral("BBZABAR"),
                          QStringLiteral("BBSUMMEEB"), QStringLiteral("BBVERWGER")};
    } else if (n == u"frmbvoptfennbrueck") {
        d.title = QStringLiteral("Betreuungsvertrag anpassen");
        d.boxes = {ebbeitrerg(), ebzahlweise(), eblsfaellig()};
        d.checksLabel = kZahlungsoptionen;
        d.checks = paymentChecks(true);
        d.standardQuestion =
            QStringLiteral("Wollen Sie die Standardeinstellungen für\nden Vertragsdruck wiederherstellen?");
        // VERTRAGSTEXT has no box in this dialog, yet Standard deletes it too, so an adapted
        // contract text goes along with the three visible ones.
        d.standardKeys = {QStringLiteral("VERTRAGSTEXT"), QStringLiteral("EBBEITRERG"),
                          QStringLiteral("EBZAHLWEISE"), QStringLiteral("EBLSFAELLIG")};
    } else if (n == u"frmbvoptkessrin") {
        d.title = QStringLiteral("Vertragsoptionen");
        // The only box of this kind: a choice from kuendfristen() instead of free text.
        d.boxes = {{QStringLiteral("BVKUENDFRIST"),
                    QStringLiteral("Kündigung des Vertrags möglich mit einer Frist von"),
                    BoxKind::Kuendfrist},
                   ebbeitrerg(),
                   ebzahlweise(),
                   eblsfaellig()};
        d.checksLabel = kZahlungsoptionen;
        d.checks = paymentChecks(true);
        d.standardQuestion =
            QStringLiteral("Wollen Sie die Standardtexte für\nden Vertragsdruck wiederherstellen?");
        d.standardKeys = {QStringLiteral("BVKUENDFRIST"), QStringLiteral("EBBEITRERG"),
                          QStringLiteral("EBZAHLWEISE"), QStringLiteral("EBLSFAELLIG")};
    } else if (n == u"frmbvoptdioestandard") {
        d.title = QStringLiteral("Vertragsoptionen");
        d.boxes = {ebbeitrerg(), ebzahlweise(), eblsfaellig()};
        d.checksLabel = kZahlungsoptionen;
        d.checks = paymentChecks(true);
        d.standardQuestion = QStringLiteral("Wollen Sie die Standardeinstellungen für\n"
                                            "die Elternbeitragsvereinbarung wiederherstellen?");
        d.standardKeys = {QStringLiteral("EBBEITRERG"), QStringLiteral("EBZAHLWEISE"),
                          QStringLiteral("EBLSFAELLIG")};
        d.standardTip = QStringLiteral("Standardtexte wiederherstellen");
    } else if (n == u"frmbvoptdolvenau") {
        d.title = QStringLiteral("Betreuungsvertrag anpassen");
        // Has no check rows. The class frmbvoptdolvenau takes its boxes and reset keys from here
        // and adds its own sections, whose keys are not in the list and so survive Standard.
        d.boxes = {ebbeitrerg(), ebzahlweise(), eblsfaellig()};
        d.standardQuestion = QStringLiteral("Wollen Sie die Standardeinstellungen für\n"
                                            "die Elternbeitragsvereinbarung wiederherstellen?");
        d.standardKeys = {QStringLiteral("EBBEITRERG"), QStringLiteral("EBZAHLWEISE"),
                          QStringLiteral("EBLSFAELLIG")};
    }
    return d;
}

// The order counts: boxes first, since inittexte finds its controls through m_boxes, and the
// buttons last so that they stand at the bottom.
frmbvopttexte::frmbvopttexte(const Definition &def) : m_def(def)
{
    presetDialog(*this, def.name, def.title, Value(), true);
    // Returning before a layout exists is what lets the derived constructor install its own; a
    // widget takes only one.
    if (def.name == u"frmbvoptdolvenau")
        return; // lays out its own sections first
    auto *lay = new QVBoxLayout(this);
    for (const Box &b : m_def.boxes)
        addBox(lay, b);
    addChecks(lay);
    addButtons(lay);
    inittexte();
}

// Creates the control that fits the kind of box and appends it to m_boxes. It has to be called
// once for each entry of m_def.boxes and in that order.
void frmbvopttexte::addBox(QVBoxLayout *lay, const Box &box)
{
    auto *group = new QGroupBox(box.header, this);
    auto *gl = new QVBoxLayout(group);
    QWidget *w = nullptr;
    if (box.kind == BoxKind::Memo) {
        auto *e = new QPlainTextEdit(group);
        e->setTabChangesFocus(true);
        e->setMinimumHeight(60);
        w = e;
    } else if (box.kind == BoxKind::Line) {
        auto *e = new QLineEdit(group);
        // QLineEdit also cuts a text set by the program to this length. A stored text of 120
        // characters would show its first 100, and saving would then keep only those.
        e->setMaxLength(100);
        w = e;
    } else {
        auto *c = new QComboBox(group);
        c->addItems(kuendfristen());
        w = c;
    }
    // The name follows from the key, so the box for BBZALS is called edtBBZALS.
    w->setObjectName(QStringLiteral("edt") + box.key);
    gl->addWidget(w);
    lay->addWidget(group);
    m_boxes.append(w);
}

void frmbvopttexte::addChecks(QVBoxLayout *lay)
{
    if (!m_def.checksLabel.isEmpty())
        lay->addWidget(new QLabel(m_def.checksLabel, this));
    // The control's name swaps the first three characters of the setting's name for "chb".
    for (const Check &c : m_def.checks) {
        // A check box whatever control the row declares for the options form.
        auto *box = new xinicheckbox(QStringLiteral("chb") + c.row.name.mid(3), c.caption, c.row, true, this);
        box->setEnabled(!c.disabled);
        lay->addWidget(box);
        m_checks.append(box);
    }
    // Written whenever the dialog closes, whichever button closed it.
    connect(this, &xform::closed, this, [this] {
        // The values are written on cancelling as well: Abbruch drops changed box texts but not
        // changed check boxes. Disabled boxes are included in the loop.
        for (xinicheckbox *box : m_checks)
            box->setinivalue();
    });
}

// The three buttons are picked from the row by position, so the indexes below have to follow the
// order of this list.
void frmbvopttexte::addButtons(QVBoxLayout *lay)
{
    if (m_def.boldHint) {
        auto *hint = new QLabel(kHint, this);
        hint->setWordWrap(true);
        lay->addWidget(hint);
    }
    const QList<xbutton *> row = addButtonRow(
        lay, this,
        {ButtonDef{QStringLiteral("cmdStandard"), QStringLiteral("&Standard"), QChar(), false, true},
         ButtonDef{QStringLiteral("cmdOK"), QStringLiteral("Übernehmen")},
         ButtonDef{QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
    cmdStandard = row.at(0);
    cmdOK = row.at(1);
    cmdCancel = row.at(2);
    if (!m_def.standardTip.isEmpty())
        cmdStandard->setStatusTip(m_def.standardTip);
    cmdOK->setDefault(true);
    lescapecloses = true;
    connect(cmdStandard, &QPushButton::clicked, this, [this] { standard(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Saving comes first, while the controls with the entered texts are still there to be
        // read.
        savetexte();
        closeForm();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { closeForm(); });
}

QString frmbvopttexte::boxText(const Box &box) const
{
    // The position of the box in the definition selects its control; the third box, for example,
    // has index 2 in both lists. A box that is not in the definition gives index -1, for which
    // value() returns a null pointer, and the casts then lead to an empty text.
    const QWidget *w = m_boxes.value(m_def.boxes.indexOf(box));
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (const auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    return QString();
}

// Finds the control as boxText does and does nothing if there is none.
void frmbvopttexte::setBoxText(const Box &box, const QString &text)
{
    QWidget *w = m_boxes.value(m_def.boxes.indexOf(box));
    if (auto *e = qobject_cast<QPlainTextEdit *>(w)) {
        e->setPlainText(text);
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // Only an exact match of the whole entry counts. Any other text selects the first notice
        // period, and saving the dialog then stores that one in its place.
        const int i = c->findText(text);
        c->setCurrentIndex(i >= 0 ? i : 0);
    }
}

// Loads each box from its stored text. An empty one counts as unset and is replaced by the default
// of the key, or by the first list entry for a notice period, so a box saved empty comes back with
// its default.
void frmbvopttexte::inittexte()
{
    for (const Box &b : m_def.boxes) {
        QString text = getvbstext(b.key);
        if (text.isEmpty())
            text = b.kind == BoxKind::Kuendfrist ? kuendfristen().first() : getvbsdefault(b.key);
        setBoxText(b, text);
    }
}

void frmbvopttexte::savetextbs(const QString &text, const QString &key)
{
    // The qualifier is needed: without it the method would call itself without end.
    kita::savetextbs(text, key);
}

// Writes the boxes on show whether or not they were changed. A key that the definition left out,
// such as the unused one of the two payment period texts, keeps its stored value.
void frmbvopttexte::savetexte()
{
    for (const Box &b : m_def.boxes)
        savetextbs(boxText(b), b.key);
}

// Takes effect on the stored texts right after the question, so Abbruch does not bring them back
// afterwards.
void frmbvopttexte::standard()
{
    if (!MsgYesNo(m_def.standardQuestion))
        return;
    for (const QString &key : m_def.standardKeys)
        deletevbstext(key);
    // Reloads all boxes, not just those that were reset, so entries not yet saved are lost in the
    // others too. The check boxes keep their state.
    inittexte();
}

} // namespace kita
