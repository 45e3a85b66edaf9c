/*
 * Builds the dialogs that ask how a report is put out, one for export files and one for serial
 * letters, and the form for the CSV layout. Both dialogs hold a reference to the report: list
 * choices go into it as soon as they are made, while the output file or the letter document is
 * taken over only on saving the settings or on finishing. The finish methods then set the return
 * value to true and close. The sort and filter lists of both dialogs come from the same helpers.
 * The CSV form works on a definition record instead and packs its single-character settings into
 * one string.
 */
#include "reports/forms/csvdialogs.h"

#include "data/pdef.h"
#include "io/listexport.h"
#include "io/officetypes.h"
#include "reports/auswert.h"
#include "reports/fileoutput.h"
#include "reports/forms/fieldpicker.h"
#include "reports/forms/printdialog.h"
#include "reports/xreport.h"
#include "ui/forms/controls.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/runmodal.h"
#include "util/messages.h"
#include "util/paths.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

QString blanks(const QString &t)
{
    return crtosp(t).trimmed();
}

// One line of a choice list: the caption is what the user sees, the value what the report takes.
struct Entry
{
    QString caption, value;
};

// "caption;value" items joined by "|"; offered only where their condition holds.
QList<Entry> items(const QString &text, bool bareIsCaption)
{
    QList<Entry> out;
    for (const PatternEntry &e : patternList(text, QString(), QString())) {
        // Entries not on offer are left out altogether, so a position in the result need not be
        // the position in the text.
        if (!patternOffered(e))
            continue;
        // A bare "nachname" normally serves as caption and value at once. With bareIsCaption its
        // value stays empty, so choosing it clears the report's setting.
        if (e.value.isEmpty() && !bareIsCaption)
            out << Entry{e.caption, e.caption};
        else
            out << Entry{e.caption, e.value};
    }
    return out;
}

// A list that begins with "%" names a shared list of the program definitions.
QString shared(const QString &text, const QString &key, const QString &group)
{
    const QString t = blanks(text);
    // With the key "srt_", the text "%kunden" is looked up as "srt_kunden"; a text without "%" is
    // itself the list.
    return t.startsWith(u'%') ? blanks(GetPDef(key + t.mid(1).trimmed(), group)) : t;
}

// The entry whose value is the report's is chosen, else the first, whose value the
// report then takes.
void fill(xcombobox *box, const QList<Entry> &entries, QString &target)
{
    QList<QPair<Value, QString>> rows;
    int chosen = -1;
    for (int i = 0; i < entries.size(); ++i) {
        rows << qMakePair(Value(entries.at(i).value), entries.at(i).caption);
        // Outer blanks do not count in the comparison, and with duplicate values the first entry
        // wins.
        if (chosen < 0 && entries.at(i).value.trimmed() == target.trimmed())
            chosen = i;
    }
    if (chosen < 0 && !entries.isEmpty())
        chosen = 0;
    {
        // Keeps listeners of the box quiet while the rows are replaced; the report's value is set
        // by hand below instead. The inner braces end the blocking before the connection is made.
        const QSignalBlocker block(box);
        box->setRows(rows);
        box->setCurrentIndex(chosen);
    }
    // With no entries at all, the target keeps its value.
    if (chosen >= 0)
        target = entries.at(chosen).value;
    // The handler owns a copy of the entries but only a reference to the target, so the report
    // must outlive the box. Each call of this function adds another handler; a box should be
    // filled this way once.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [entries, &target](int i) {
        if (i >= 0 && i < entries.size())
            target = entries.at(i).value;
    });
}

// Finds a label by its exact text and returns the first hit, or nullptr. The text given must match
// the caption used when the field was added, so the two have to be changed together.
QLabel *labelOf(QWidget *container, const QString &text)
{
    for (QLabel *l : container->findChildren<QLabel *>())
        if (l->text() == text)
            return l;
    return nullptr;
}

// A text box with a button that picks a file, starting in the folder of the current one.
QWidget *fileRow(xtextbox *&box, QPushButton *&button, const QString &name, const QStringList &extensions,
                 const QString &caption)
{
    auto *row = new QWidget;
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    box = new xtextbox(name, row);
    button = new QPushButton(QStringLiteral("..."), row);
    // The button takes its name from the box: "txtOutfile" gives "cmdOutfile".
    button->setObjectName(QStringLiteral("cmd") + name.mid(3));
    button->setFixedWidth(24);
    // Leaves the button out of the Tab order, so Tab goes from one entry to the next.
    button->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(box, 1);
    lay->addWidget(button);
    xtextbox *b = box;
    QObject::connect(button, &QPushButton::clicked, row, [b, extensions, caption] {
        // Placeholders are expanded first, because the folder to start in must be a real path. An
        // empty box gives no start folder.
        const QString current = transformPath(b->text().trimmed());
        const QString file = prompter().openFile(
            current.isEmpty() ? QString() : QFileInfo(current).absolutePath(), extensions, caption);
        // An empty result means that no file was picked; the box then keeps its text.
        if (!file.isEmpty())
            b->setText(file);
    });
    return row;
}

// The field picker over a data id's catalogue fields; "" when cancelled.
QString runFieldPicker(const QString &dataId, const QString &fields)
{
    return runModal(std::make_unique<sysfrmPickFields>(dataId, fields)).toString();
}

} // namespace

// Builds the controls first and only then fills them from the report. The report is held by
// reference and has to live as long as the dialog.
sysfrmCSV::sysfrmCSV(xreport &report) : oreport(report)
{
    // Settled before fillLists runs, since that can replace cformat by the value of the first
    // entry. The "_EXP" prefix, in either case, hides the template row and lets the file name pass
    // unchanged.
    const bool exp = oreport.cformat.startsWith(u"_EXP", Qt::CaseInsensitive);
    m_fixedFolder = !exp;
    presetDialog(*this, QStringLiteral("sysfrmCSV"),
                 exp ? QStringLiteral("Export erstellen") : exportFileCaption(oreport.coutfile),
                 Value(false));
    auto *lay = new QVBoxLayout(this);

    auto *output = new QGroupBox(QStringLiteral(" Ausgabe "), this);
    output->setObjectName(QStringLiteral("fraAusgabe"));
    lay->addWidget(output);
    FormBuilder ob(output);
    ob.field(QStringLiteral("Speichern unter "),
             fileRow(txtOutfile, cmdOutfile, QStringLiteral("txtOutfile"),
                     {QStringLiteral("XLSX"), QStringLiteral("XLS"), QStringLiteral("CSV"),
                      QStringLiteral("DOCX"), QStringLiteral("DOC"), QStringLiteral("DOCM"),
                      QStringLiteral("DOTX"), QStringLiteral("DOT"), QStringLiteral("DOTM")},
                     QStringLiteral("Speichern unter")));
    ob.field(QStringLiteral("Einfügen in Arbeitsblatt"),
             fileRow(txtTemplate, cmdTemplate, QStringLiteral("txtTemplate"),
                     {QStringLiteral("DOTX"), QStringLiteral("DOT"), QStringLiteral("DOTM"),
                      QStringLiteral("DOCX"), QStringLiteral("DOC"), QStringLiteral("DOCM")},
                     QStringLiteral("Einfügen in Arbeitsblatt")));
    // The label is looked up so that it can be hidden together with its box and button.
    lblTemplate = labelOf(output, QStringLiteral("Einfügen in Arbeitsblatt"));

    auto *options = new QGroupBox(QStringLiteral(" Optionen "), this);
    options->setObjectName(QStringLiteral("fraOptionen"));
    lay->addWidget(options);
    FormBuilder pb(options);
    cboFormat = new xcombobox(QStringLiteral("cboFormat"), options);
    pb.field(QStringLiteral("Exportformat"), cboFormat);
    cboSort = new xcombobox(QStringLiteral("cboSort"), options);
    pb.field(QStringLiteral("Sortierung"), cboSort);
    cboFilter = new xcombobox(QStringLiteral("cboFilter"), options);
    pb.field(QStringLiteral("Filter"), cboFilter);
    lblFilter = labelOf(options, QStringLiteral("Filter"));
    chbVarOpt1 = &pb.add(new xcheckbox(QStringLiteral("chbVarOpt1"), oreport.cvaropt1caption, options));
    chbVarOpt2 = &pb.add(new xcheckbox(QStringLiteral("chbVarOpt2"), oreport.cvaropt2caption, options));
    chbMarkedOnly = &pb.add(new xcheckbox(QStringLiteral("chbMarkedOnly"),
                                          QStringLiteral("Nur markierte Einträge drucken"), options));

    OkCancelRow row;
    row.before = {
        ButtonDef{QStringLiteral("cmdFormatOpt"), QStringLiteral("&Formatoptionen"), QChar(), false, true},
        ButtonDef{QStringLiteral("cmdSave"), QStringLiteral("&Einstellungen speichern"), QChar(), false,
                  true},
        ButtonDef{QStringLiteral("cmdEdit"), QStringLiteral("Dokument &bearbeiten")}};
    row.ok = {QStringLiteral("cmdOK"), QStringLiteral("OK")};
    row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
    const OkCancel buttons = addOkCancel(lay, this, row);
    // buttons.row follows the order of row.before; a button inserted there shifts these indexes.
    cmdFormatOpt = buttons.row.at(0);
    cmdSave = buttons.row.at(1);
    cmdEdit = buttons.row.at(2);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    // Needed for the signal customContextMenuRequested: a left click on this button opens the
    // format options, a right click the field picker.
    cmdFormatOpt->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cmdFormatOpt, &QPushButton::clicked, this, [this] { formatOptions(); });
    connect(cmdFormatOpt, &QWidget::customContextMenuRequested, this, [this] { pickFields(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        // The name has to be in the report before its parameters are saved, as the box itself is
        // not connected to coutfile.
        oreport.coutfile = outfile();
        oreport.savereportpar(false);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { finish(false); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);

    // Opening: what the export format and the report offer.
    for (QWidget *w : QList<QWidget *>{txtTemplate, cmdTemplate, lblTemplate})
        if (w)
            w->setVisible(!exp);
    bindReportChoices(this, oreport, chbMarkedOnly, chbVarOpt1, chbVarOpt2);
    fillLists();
    // A file of the documents folder shows as its bare name; one the user placed elsewhere
    // with its folder.
    const QString stored = QString(oreport.coutfile).trimmed().replace(u'\\', u'/');
    // "%w/liste.csv" counts as a file of the documents folder; "%w/alt/liste.csv" does not,
    // because a further "/" follows the prefix. Backslashes were turned into slashes above so that
    // one test covers both.
    const bool documents =
        stored.startsWith(QStringLiteral("%w/"), Qt::CaseInsensitive) && !stored.mid(3).contains(u'/');
    // Three cases: an export shows the stored text as it is, a file of the documents folder or a
    // bare name shows only the name, and another path is shown expanded. outfile() is the way
    // back.
    txtOutfile->setText(!m_fixedFolder                        ? oreport.coutfile
                        : documents || !stored.contains(u'/') ? QFileInfo(stored).fileName()
                                                              : transformPath(oreport.coutfile));
    txtTemplate->setText(oreport.ctemplatefile);
    // The title names the kind of file the name in the box will make.
    if (!exp)
        connect(txtOutfile, &QLineEdit::textChanged, this,
                [this](const QString &name) { setWindowTitle(exportFileCaption(name)); });
    // Connected after the box was filled, so only later changes reach the report. Unlike the
    // output file, the template is taken over with each change.
    connect(txtTemplate, &QLineEdit::textChanged, this,
            [this](const QString &t) { oreport.ctemplatefile = t; });
}

namespace {

// The sort list: the definition's sorts, else its order in force, else the area's
// standard order; a single order without caption is "Standard".
void fillSorts(xcombobox *box, xreport &r)
{
    const Record &ds = r.definition();
    // "sorts" may name a shared list by "%". The two fallbacks below are used as plain text,
    // without that lookup.
    QString sorts =
        shared(ds.value(QStringLiteral("sorts")).toString(), QStringLiteral("srt_"), QStringLiteral("srt"));
    if (sorts.isEmpty())
        sorts = blanks(ds.value(QStringLiteral("sqlorder")).toString());
    if (sorts.isEmpty())
        sorts = blanks(GetAuswertDef(QStringLiteral("ORDER_STD_") + r.cdataid.trimmed().toUpper()));
    QList<Entry> entries;
    // "nachname, vorname" holds neither separator and becomes the single entry "Standard";
    // "Name;nachname|Ort;ort" becomes two entries. An empty text also gives "Standard", with an
    // empty value, so the list is not left blank.
    if (!sorts.contains(u';') && !sorts.contains(u'|'))
        entries << Entry{QStringLiteral("Standard"), sorts};
    else
        entries = items(sorts, false);
    fill(box, entries, r.csort);
}

// The filter list, led by "no filter"; without filter texts it and its label are hidden
// and the report runs unfiltered.
void fillFilters(xcombobox *box, QLabel *label, xreport &r)
{
    const Record &ds = r.definition();
    QString filters =
        shared(ds.value(QStringLiteral("filters")).toString(), QStringLiteral("flt_"), QStringLiteral("flt"));
    // "sqlfilter" counts only when "filters" yields nothing, be it empty or a shared list without
    // content.
    if (filters.isEmpty())
        filters = shared(ds.value(QStringLiteral("sqlfilter")).toString(), QStringLiteral("flt_"),
                         QStringLiteral("flt"));
    const bool shown = !filters.isEmpty();
    box->setVisible(shown);
    if (label)
        label->setVisible(shown);
    if (!shown) {
        // Clears a filter left from earlier, which the user could neither see nor change with the
        // box hidden.
        r.cfilter.clear();
        return;
    }
    // The blank entry stands first so that fill selects it both for an empty filter and for one
    // that no longer matches an entry.
    QList<Entry> entries{Entry{}};
    // A filter given as a bare caption keeps an empty value and thus selects nothing special when
    // chosen.
    entries << items(filters, true);
    fill(box, entries, r.cfilter);
}

} // namespace

// Ties the three lists to the report's cformat, csort and cfilter. Where the report's value is not
// among the entries, it is changed to that of the first one.
void sysfrmCSV::fillLists()
{
    const Record &ds = oreport.definition();
    QList<Entry> formats = items(
        shared(ds.value(QStringLiteral("formate")).toString(), QStringLiteral("frm_"), QStringLiteral("frm")),
        false);
    // A definition without formats still gets one entry, "Standard", with its own report name as
    // value.
    if (formats.isEmpty())
        formats << Entry{QStringLiteral("Standard"),
                         blanks(ds.value(QStringLiteral("reportname")).toString())};
    fill(cboFormat, formats, oreport.cformat);
    fillSorts(cboSort, oreport);
    fillFilters(cboFilter, lblFilter, oreport);
}

// Turns the text of the box into the form stored in the report. "liste.xlsx" becomes
// "%w\liste.xlsx", while a name with a separator, a colon or a leading "%" goes through
// retransformPath. Exports and an empty box return the trimmed text.
QString sysfrmCSV::outfile() const
{
    const QString name = txtOutfile->text().trimmed();
    if (!m_fixedFolder || name.isEmpty())
        return name;
    // A bare name lies in the documents folder; a folder the user typed is where the file goes.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || name.startsWith(u'%'))
        return retransformPath(name);
    return QStringLiteral("%w\\") + name;
}

void sysfrmCSV::formatOptions()
{
    // Only definitions of type "X" have these options; for others the click does nothing.
    if (oreport.definition().value(QStringLiteral("type")).toString().trimmed().toUpper() != u"X")
        return;
    // The form gets a pointer to the report's own record, so what it stores is in the report at
    // once.
    auto *f = new sysfrmCSVFormat(&oreport.boAuswert->ds, oreport.cdataid);
    f->edit();
}

void sysfrmCSV::pickFields()
{
    const QString chosen =
        runFieldPicker(oreport.cdataid, oreport.definition().value(QStringLiteral("fields")).toString());
    // An empty result leaves the field list as it is, so cancelling the picker changes nothing.
    if (!chosen.isEmpty())
        oreport.boAuswert->ds.set(QStringLiteral("fields"), chosen);
}

// Shared end of "OK" and "Dokument bearbeiten", which differ only in lpreview. The report is
// completed and the return value set before the form closes.
void sysfrmCSV::finish(bool edit)
{
    oreport.coutfile = outfile();
    oreport.lpreview = edit;
    ureturnvalue = Value(true);
    closeForm();
}

// Uses the report's cformat as the path of the letter document, which is why there is no list of
// formats here as in the export dialog.
sysfrmSerienbrief::sysfrmSerienbrief(xreport &report) : oreport(report)
{
    presetDialog(*this, QStringLiteral("sysfrmSerienbrief"), QStringLiteral("Serienbrief drucken"),
                 Value(false));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    lay->addWidget(top);
    FormBuilder b(top);
    // The label names the word processor the user works with ("-Dokument" without one).
    // Its file dialog offers the word processor's document types (any file without one).
    b.field(xoffice::wordName() + QStringLiteral("-Dokument"),
            fileRow(txtDokument, cmdDokument, QStringLiteral("txtDokument"),
                    xoffice::fileTypeExtensions(xoffice::getdocumenttypes(QString())),
                    QStringLiteral("Öffnen")));
    auto *copies = new QGroupBox(QStringLiteral("Exemplare"), this);
    copies->setObjectName(QStringLiteral("fraExemplare"));
    lay->addWidget(copies);
    FormBuilder bc(copies);
    txtExemplare = new xspinner(QStringLiteral("txtExemplare"), copies);
    txtExemplare->setRange(1, 100);
    bc.field(QStringLiteral("Anzahl:"), txtExemplare);
    auto *options = new QGroupBox(QStringLiteral("Optionen"), this);
    options->setObjectName(QStringLiteral("fraOptionen"));
    lay->addWidget(options);
    FormBuilder bo(options);
    chbMarkedOnly = &bo.add(new xcheckbox(QStringLiteral("chbMarkedOnly"),
                                          QStringLiteral("Nur markierte Einträge drucken"), options));
    cboSort = new xcombobox(QStringLiteral("cboSort"), options);
    bo.field(QStringLiteral("Sortierung:"), cboSort);
    cboFilter = new xcombobox(QStringLiteral("cboFilter"), options);
    bo.field(QStringLiteral("Filter"), cboFilter);
    lblFilter = labelOf(options, QStringLiteral("Filter"));

    OkCancelRow row;
    row.before = {ButtonDef{QStringLiteral("cmdSave"), QStringLiteral("&Einstellungen speichern"), QChar(),
                            false, true},
                  ButtonDef{QStringLiteral("cmdEdit"), QStringLiteral("Dokument &bearbeiten")}};
    row.ok = {QStringLiteral("cmdOK"), QStringLiteral("OK")};
    row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
    const OkCancel buttons = addOkCancel(lay, this, row);
    // The indexes follow the order of row.before.
    cmdSave = buttons.row.at(0);
    cmdEdit = buttons.row.at(1);
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        // The document box is not connected to the report, so its text must be taken over before
        // the parameters are saved.
        takeDocument();
        oreport.savereportpar(false);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { finish(false); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { finish(true); });
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);

    // Shown with the path placeholders expanded, stored with them put back.
    txtDokument->setText(transformPath(oreport.cformat));
    fillSorts(cboSort, oreport);
    fillFilters(cboFilter, lblFilter, oreport);
    // Brought into the range of the spinner: 0 shows as 1, and 250 as 100.
    txtExemplare->setValue(Value(qint64(qBound(1, oreport.nexemplare, 100))));
    connect(txtExemplare, &QSpinBox::valueChanged, this, [this](int n) { oreport.nexemplare = n; });
    // The choice is offered only while nmarkedkey is not positive; otherwise lmarked stays as the
    // report brought it.
    chbMarkedOnly->setVisible(oreport.nmarkedkey <= 0);
    chbMarkedOnly->setChecked(oreport.lmarked);
    connect(chbMarkedOnly, &QCheckBox::toggled, this, [this](bool on) { oreport.lmarked = on; });
    txtExemplare->setFocus();
}

// Runs before saving the settings and before finishing, the two points at which the report needs
// the document.
void sysfrmSerienbrief::takeDocument()
{
    // Kept in placeholder form, so that the definition does not name one user's folders.
    oreport.cformat = retransformPath(txtDokument->text().trimmed());
}

void sysfrmSerienbrief::finish(bool edit)
{
    // The program fills docx and odt documents itself; an older format is refused here
    // rather than after the records were selected. A name with "?" is asked for later.
    const QString document = txtDokument->text().trimmed();
    // An empty name passes this check too. On refusal the dialog stays open and the report is left
    // untouched.
    if (!document.isEmpty() && !document.contains(u'?') && !xoffice::isMergeableDocument(document)) {
        MsgInfo(QStringLiteral("Dokumentdatei ") + document +
                QStringLiteral(" ist kein Textdokument (docx oder odt)!"));
        return;
    }
    takeDocument();
    oreport.lpreview = edit;
    ureturnvalue = Value(true);
    closeForm();
}

// Edits the CSV layout held in the record's "betreff", one character per position: quote,
// separator, definition separator, and "8" for UTF-8. The text "; 8 behind a quote character thus
// means quoted fields, a semicolon, no definition separator and UTF-8.
sysfrmCSVFormat::sysfrmCSVFormat(Record *definition, const QString &dataId)
    : xsubemform(definition), m_dataId(dataId)
{
    presetDialog(*this, QStringLiteral("sysfrmCSVFormat"), QStringLiteral("CSV-Format"), Value(false));
    FormBuilder b(c1);
    txtQuote = &b.text(QStringLiteral("txtQuote"), QStringLiteral("Zeichen für Feldbegrenzung"), QString());
    auto *row = new QWidget(c1);
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    txtSeparator = new xtextbox(QStringLiteral("txtSeparator"), row);
    txtDefSeparator = new xtextbox(QStringLiteral("txtDefSeparator"), row);
    // The definition separator is seldom changed: hidden until the label is clicked, and
    // never reached by Tab.
    txtDefSeparator->setFocusPolicy(Qt::ClickFocus);
    txtDefSeparator->hide();
    lay->addWidget(txtSeparator);
    lay->addWidget(txtDefSeparator);
    lay->addStretch();
    b.field(QStringLiteral("Feldtrennung"), row);
    lblSeparator = labelOf(c1, QStringLiteral("Feldtrennung"));
    // A QLabel has no clicked signal, so its mouse events are caught in eventFilter.
    lblSeparator->installEventFilter(this);
    for (xtextbox *t : {txtQuote, txtSeparator, txtDefSeparator}) {
        // Each box fills exactly one position of the stored string, hence the limit of one
        // character.
        t->setMaxLength(1);
        t->setMaximumWidth(40);
        // textEdited reports typing only, so readdata can set the texts without triggering
        // editaction. The check boxes use clicked for the same reason.
        connect(t, &QLineEdit::textEdited, this, [this] { editaction(); });
    }
    chkUtf8 = &b.add(new xcheckbox(QStringLiteral("chkUtf8"), QStringLiteral("UTF8"), c1));
    chkHeading = &b.add(
        new xcheckbox(QStringLiteral("chkHeading"), QStringLiteral("In erste Zeile Feldnamen ausgeben"), c1));
    for (xcheckbox *c : {chkUtf8, chkHeading})
        connect(c, &QCheckBox::clicked, this, [this] { editaction(); });
    edtFields = new xmemoeditbox(QStringLiteral("edtFields"), QStringLiteral("Einleitung"), c1);
    // The memo names its record field here; readdata and storedata of this class deal only with
    // "betreff" and "druckekopf".
    edtFields->Text->controlsource = QStringLiteral("hauptteil");
    b.field(QStringLiteral("Felder"), edtFields);
    lblFields = labelOf(c1, QStringLiteral("Felder"));
    lblFields->installEventFilter(this);
}

// Unpacks "betreff" by position into the controls, the reverse of storedata, and then lets the
// base class read the rest.
void sysfrmCSVFormat::readdata()
{
    const QString s = ds->value(QStringLiteral("betreff")).toString();
    // A position that is blank or beyond the end of the string gives an empty box, so short or
    // empty texts can be read as well.
    auto at = [&s](int i) { return i < s.size() && s.at(i) != u' ' ? QString(s.at(i)) : QString(); };
    txtQuote->setText(at(0));
    // The separator is written as it stands, a blank included.
    txtSeparator->setText(s.size() > 1 ? QString(s.at(1)) : QString());
    txtDefSeparator->setText(at(2));
    chkUtf8->setChecked(s.size() > 3 && s.at(3) == u'8');
    // The heading flag may be a boolean or a number; of the numbers only 1 switches it on.
    const Value head = ds->value(QStringLiteral("druckekopf"));
    chkHeading->setChecked(head.isBool() ? head.toBool() : head.toInt() == 1);
    xsubemform::readdata();
}

bool sysfrmCSVFormat::storedata()
{
    // An empty box is written as a blank, which keeps the later characters in place: no quote, ";"
    // as separator, no definition separator and UTF-8 give " ; 8".
    auto one = [](const QString &t) { return t.isEmpty() ? QStringLiteral(" ") : t.left(1); };
    const QString betreff = one(txtQuote->text()) + one(txtSeparator->text()) + one(txtDefSeparator->text()) +
                            (chkUtf8->isChecked() ? QStringLiteral("8") : QString());
    ds->set(QStringLiteral("betreff"), betreff);
    ds->set(QStringLiteral("druckekopf"), chkHeading->isChecked());
    // Called last, so that the base class finds the packed values already in the record; its
    // result is passed on.
    return xsubemform::storedata();
}

// Makes the two labels clickable: one reveals the box for the definition separator, the other
// opens the field picker. Returning true ends the handling of the event there.
bool sysfrmCSVFormat::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lblSeparator) {
            txtDefSeparator->show();
            return true;
        }
        if (watched == lblFields) {
            // The picker's result replaces the list, also an empty one.
            ds->set(QStringLiteral("fields"),
                    runFieldPicker(m_dataId, ds->value(QStringLiteral("fields")).toString()));
            // The field list was changed in the record and not through a control, so the edit has
            // to be reported by hand.
            editaction();
            return true;
        }
    }
    return xsubemform::eventFilter(watched, event);
}

} // namespace kita
