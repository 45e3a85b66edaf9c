/*
 * Puts a report's print choices on screen and turns the user's answer into settings of the report
 * object. The dialog's constructor builds the controls, loads them from the report, lets fillcbo
 * fill the lists, and connects the change signals last, so loading does not write back through
 * them. From then on a change goes straight into oreport, except the printer, which takePrinter
 * fetches when it is needed. The OK and preview paths end in finish, whose true result
 * runReportDialog hands to its caller. The letter and mail editors share one key scheme, taken
 * from oreport.cformat, and one per-client switch.
 */
#include "reports/forms/printdialog.h"

#include "app/xapplication.h"
#include "data/mandef.h"
#include "data/pdef.h"
#include "reports/auswert.h"
#include "reports/forms/csvdialogs.h"
#include "reports/forms/listformat.h"
#include "reports/forms/serienemailform.h"
#include "reports/forms/serienmailform.h"
#include "reports/hooks.h"
#include "reports/xrepgen.h"
#include "reports/xreport.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/printercombo.h"
#include "ui/forms/runmodal.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/expr.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QToolButton>
#include <QVBoxLayout>

namespace kita {

namespace {

// The editor's starting point when no text is found anywhere. Since editrtfbs compares the result
// with it, leaving it unchanged stores nothing.
constexpr const char *kEmptyRtf = "{\\rtf1\\ansi\\deff0\\par }";

// Trimming here makes a field of mere spaces count as empty, which the fallback chains in fillcbo
// rely on.
QString blanks(const QString &t)
{
    return crtosp(t).trimmed();
}

// While no resolver is installed, the answer is false.
bool isAdmin()
{
    return uiHooks().adminRightResolver && uiHooks().adminRightResolver();
}

QString templatesFolder()
{
    return appContext().folder(u'v');
}

// The text of a file of the templates folder (Windows-1252); a missing file gives false.
bool readTemplate(const QString &name, QString &text)
{
    QFile f(QDir(templatesFolder()).filePath(name));
    // Without the test for an empty folder the bare name would be looked up in the current
    // directory. On failure text stays as the caller passed it.
    if (templatesFolder().isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder dec("windows-1252");
    text = dec.decode(f.readAll());
    return true;
}

bool writeTemplate(const QString &name, const QString &text)
{
    QFile f(QDir(templatesFolder()).filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Must be the same encoding that readTemplate decodes with, or umlauts change between saving
    // and the next reading.
    QStringEncoder enc("windows-1252");
    const QByteArray bytes = enc.encode(text);
    return f.write(bytes) == bytes.size();
}

void fillRows(xcombobox *cbo, const QList<PatternEntry> &rows)
{
    // Replacing the rows can move the current index. Blocking keeps such an interim index out of
    // the report when the list is refilled after the signals are connected. The block ends with
    // this function, so the caller's setCurrentIndex signals normally.
    const QSignalBlocker block(cbo);
    QList<QPair<Value, QString>> list;
    for (const PatternEntry &e : rows)
        list << qMakePair(Value(e.value), e.caption);
    cbo->setRows(list);
}

// The first row whose value equals the stored one, else the first.
int rowOf(const QList<PatternEntry> &rows, const QString &stored)
{
    // Both sides are trimmed: with the values "a" and "b", a stored " b " gives row 1, and an
    // unknown "x" gives row 0.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value.trimmed() == stored.trimmed())
            return i;
    // An empty list gives -1, which callers must test before they use it as an index.
    return rows.isEmpty() ? -1 : 0;
}

} // namespace

namespace {

QString definitionText(const xreport &r, const char *field)
{
    return blanks(r.definition().value(QString::fromLatin1(field)).toString());
}

} // namespace

QList<PatternEntry> patternList(const QString &sourceIn, const QString &sharedKey, const QString &group)
{
    QString source = blanks(sourceIn);
    // For example "%abc" with the key prefix "srt_" reads the definition "srt_abc". This happens
    // once only: a "%" at the start of the text found there is not followed again.
    if (source.startsWith(u'%'))
        source = blanks(GetPDef(sharedKey + source.mid(1).trimmed(), group));
    QList<PatternEntry> out;
    if (source.isEmpty())
        return out;
    QStringList items = source.split(u'|');
    // A closing "|" is allowed: "A;x|B;y|" splits into three pieces, the blank last one goes and
    // two entries remain. A blank piece in the middle stays and becomes an entry with three empty
    // fields.
    if (items.size() > 1 && items.last().trimmed().isEmpty())
        items.removeLast();
    for (const QString &item : items) {
        // Missing parts become empty text, so "Name" alone yields a caption without value or
        // condition. A fourth part is ignored, hence a condition cannot contain ";" or "|".
        const QStringList parts = item.split(u';');
        out << PatternEntry{parts.value(0).trimmed(), parts.value(1).trimmed(), parts.value(2).trimmed()};
    }
    return out;
}

bool patternOffered(const PatternEntry &entry)
{
    if (entry.condition.isEmpty())
        return true;
    // A condition that cannot be evaluated hides the entry, just like one that is false.
    const ExprResult r = evaluate(entry.condition);
    return r.ok && istrue(r.value);
}

// The report is held by reference and must outlive the dialog. The order of the steps matters:
// build, load the values, fill the lists, then connect.
sysfrmDrucken::sysfrmDrucken(xreport &report) : oreport(report)
{
    presetDialog(*this, QStringLiteral("sysfrmDrucken"), QStringLiteral("Drucken"), Value(false));
    auto *lay = new QVBoxLayout(this);
    auto *top = new QWidget(this);
    lay->addWidget(top);
    FormBuilder fb(top);

    auto *printerRow = new QWidget(this);
    auto *pl = new QHBoxLayout(printerRow);
    pl->setContentsMargins(0, 0, 0, 0);
    cboDrucker = new xcomboprinters(QStringLiteral("cboDrucker"), true, printerRow);
    cboDrucker->start();
    cmdPrinterSetup =
        new xbutton(QStringLiteral("cmdPrinterSetup"), QStringLiteral("&Eigenschaften"), printerRow);
    pl->addWidget(cboDrucker, 1);
    pl->addWidget(cmdPrinterSetup);
    fb.field(QStringLiteral("Drucker"), printerRow);

    auto *formatRow = new QWidget(this);
    formatRow->setObjectName(QStringLiteral("cntFormat"));
    auto *fl = new QHBoxLayout(formatRow);
    fl->setContentsMargins(0, 0, 0, 0);
    lstFormat = new QListWidget(formatRow);
    lstFormat->setObjectName(QStringLiteral("lstFormat"));
    lstFormat->setMinimumHeight(80);
    lstFormat->setMaximumHeight(110);
    auto *side = new QVBoxLayout;
    auto *editRow = new QHBoxLayout;
    cmdEditFormat =
        new xbutton(QStringLiteral("cmdEditFormat"), QStringLiteral("&Formatoptionen"), formatRow);
    cmdFormatOpt = new QToolButton(formatRow);
    cmdFormatOpt->setObjectName(QStringLiteral("cmdFormatOpt"));
    cmdFormatOpt->setArrowType(Qt::DownArrow);
    cmdFormatOpt->setFocusPolicy(Qt::NoFocus);
    editRow->addWidget(cmdEditFormat, 1);
    editRow->addWidget(cmdFormatOpt);
    cmdResetFormat = new xbutton(QStringLiteral("cmdResetFormat"),
                                 QStringLiteral("&Standard wiederherstellen"), formatRow);
    cmdEditEMailFormat = new xbutton(QStringLiteral("cmdEditEMailFormat"), QString(), formatRow);
    cmdEditEMailFormat->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    cmdEditEMailFormat->setToolTip(QStringLiteral("E-Mail-Text"));
    side->addLayout(editRow);
    side->addWidget(cmdResetFormat);
    side->addWidget(cmdEditEMailFormat, 0, Qt::AlignLeft);
    side->addStretch();
    fl->addWidget(lstFormat, 1);
    fl->addLayout(side);
    fb.field(QStringLiteral("Druckformat"), formatRow);
    // The label is found by its object name, so renaming the row above would silently lose this
    // alignment.
    if (auto *l = top->findChild<QLabel *>(QStringLiteral("lblFormat")))
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cboSort = new xcombobox(QStringLiteral("cboSort"), this);
    fb.field(QStringLiteral("Sortierung"), cboSort);
    cboFilter = new xcombobox(QStringLiteral("cboFilter"), this);
    fb.field(QStringLiteral("Filter"), cboFilter);
    // May be null when no label of that name exists, so fillcbo tests it before use.
    lblFilter = top->findChild<QLabel *>(QStringLiteral("lblFilter"));

    fb.header(QStringLiteral("Exemplare "));
    // Page 1 holds copies and page range, page 2 labels or envelopes per address. The count on
    // either page lands in the same nexemplare.
    pfrExempl = new QStackedWidget(this);
    pfrExempl->setObjectName(QStringLiteral("pfrExempl"));
    auto *page1 = new QWidget(pfrExempl);
    page1->setObjectName(QStringLiteral("Page1"));
    auto *p1 = new QHBoxLayout(page1);
    p1->setContentsMargins(0, 0, 0, 0);
    txtExemplare = new xspinner(QStringLiteral("txtExemplare"), page1);
    txtExemplare->setRange(0, 1000);
    txtVon = new xspinner(QStringLiteral("txtVon"), page1);
    txtbis = new xspinner(QStringLiteral("txtbis"), page1);
    for (xspinner *s : {txtVon, txtbis}) {
        s->setRange(0, 9999);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    p1->addWidget(new QLabel(QStringLiteral("Anzahl:"), page1));
    p1->addWidget(txtExemplare);
    p1->addSpacing(16);
    p1->addWidget(new QLabel(QStringLiteral("Seiten:"), page1));
    p1->addWidget(txtVon);
    p1->addWidget(new QLabel(QStringLiteral("bis"), page1));
    p1->addWidget(txtbis);
    p1->addStretch();
    p1->setAlignment(Qt::AlignTop);
    auto *page2 = new QWidget(pfrExempl);
    page2->setObjectName(QStringLiteral("Page2"));
    auto *p2 = new QGridLayout(page2);
    p2->setContentsMargins(0, 0, 0, 0);
    lblEtiketten = new QLabel(QStringLiteral("Etiketten je Adresse"), page2);
    lblEtiketten->setObjectName(QStringLiteral("lblEtiketten"));
    txtEtiketten = new xspinner(QStringLiteral("txtEtiketten"), page2);
    txtEtiketten->setRange(1, 100);
    lblLeerEtik = new QLabel(QStringLiteral("Etiketten überspringen"), page2);
    lblLeerEtik->setObjectName(QStringLiteral("lblLeerEtik"));
    txtLeerEtik = new xspinner(QStringLiteral("txtLeerEtik"), page2);
    txtLeerEtik->setRange(0, 100);
    lblErl =
        new QLabel(QStringLiteral("Etiketten werden zeilenweise von links nach rechts gedruckt."), page2);
    lblErl->setObjectName(QStringLiteral("lblErl"));
    p2->addWidget(lblEtiketten, 0, 0);
    p2->addWidget(txtEtiketten, 0, 1);
    p2->addWidget(lblLeerEtik, 1, 0);
    p2->addWidget(txtLeerEtik, 1, 1);
    p2->addWidget(lblErl, 2, 0, 1, 3);
    p2->setColumnStretch(2, 1);
    pfrExempl->addWidget(page1);
    pfrExempl->addWidget(page2);
    fb.add(pfrExempl);

    fb.header(QStringLiteral("Optionen"));
    chbMarkedOnly = new xcheckbox(QStringLiteral("chbMarkedOnly"),
                                  QStringLiteral("Nur markierte Einträge drucken"), this);
    fb.add(chbMarkedOnly);
    for (int i = 0; i < 4; ++i) {
        // The position in chbVarOpt must match the option number less one, because the pointer
        // arrays further down pair box and option by index.
        auto *c = new xcheckbox(QStringLiteral("chbVarOpt") + QString::number(i + 1), QString(), this);
        chbVarOpt << c;
        fb.add(c);
    }
    chbSendPerMail =
        new xcheckbox(QStringLiteral("chbSendPerMail"), QStringLiteral("Per E-Mail senden"), this);
    fb.add(chbSendPerMail);
    lblNoMail = new QLabel(this);
    lblNoMail->setObjectName(QStringLiteral("lblNoMail"));
    lblNoMail->setWordWrap(true);
    fb.add(lblNoMail);
    chbAddToArchiv = new xcheckbox(QStringLiteral("chbAddToArchiv"), QStringLiteral("Kopie in Archiv"), this);
    fb.add(chbAddToArchiv);

    OkCancelRow row;
    row.before = {ButtonDef{QStringLiteral("cmdSave"), QStringLiteral("&Einstellungen speichern"), QChar(),
                            false, true},
                  ButtonDef{QStringLiteral("cmdPreview"), QStringLiteral("Seitenansic&ht")}};
    row.ok = {QStringLiteral("cmdPrint"), QStringLiteral("OK")};
    row.cancel = {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true};
    const OkCancel buttons = addOkCancel(lay, this, row);
    // The positions follow the order in row.before: first save, then preview.
    cmdSave = buttons.row.at(0);
    cmdPreview = buttons.row.at(1);
    cmdPrint = buttons.ok;
    cmdCancel = buttons.cancel;
    // An ordinary OK also resets lpreview, which an earlier run may have left set.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { finish(false, false, false); });
    // Cancelling leaves ureturnvalue alone, but it does not take back choices already written into
    // the report.
    connect(cmdCancel, &QPushButton::clicked, this, &xform::closeForm);

    // The rest follows the definition (opening steps 2 to 7).
    chbMarkedOnly->setVisible(oreport.nmarkedkey <= 0);
    chbMarkedOnly->setChecked(oreport.lmarked);
    const int *opts[] = {&oreport.nvaropt1, &oreport.nvaropt2, &oreport.nvaropt3, &oreport.nvaropt4};
    const QString *captions[] = {&oreport.cvaropt1caption, &oreport.cvaropt2caption, &oreport.cvaropt3caption,
                                 &oreport.cvaropt4caption};
    for (int i = 0; i < 4; ++i) {
        // An option of -1 has its box hidden and keeps that value: unticking a new box changes
        // nothing, and the handler that writes 0 or 1 is connected only later.
        chbVarOpt[i]->setVisible(*opts[i] != -1);
        chbVarOpt[i]->setText(*captions[i]);
        chbVarOpt[i]->setChecked(*opts[i] == 1);
    }
    // Has to come before the next part, since it settles oreport.cformat, from which the envelope
    // test reads.
    fillcbo();

    const QString t = type();
    QWidget *focus = txtExemplare;
    if (t == u"E") {
        // The fourth and fifth characters of the format decide: "abcBU1" gives "BU" and so
        // envelopes, anything else labels.
        const bool envelope = oreport.cformat.mid(3, 2).toUpper() == u"BU";
        setWindowTitle(envelope ? QStringLiteral("Briefumschläge drucken")
                                : QStringLiteral("Etiketten drucken"));
        pfrExempl->setCurrentIndex(1);
        lblEtiketten->setText(envelope ? QStringLiteral("Exemplare je Adresse")
                                       : QStringLiteral("Etiketten je Adresse"));
        for (QWidget *w : QList<QWidget *>{lblErl, lblLeerEtik, txtLeerEtik})
            w->setVisible(!envelope);
        focus = txtEtiketten;
    } else {
        setWindowTitle(QStringLiteral("Drucken"));
        pfrExempl->setCurrentIndex(0);
    }
    txtExemplare->setValue(Value(qint64(oreport.nexemplare)));
    // Clamped to the range of the box: a count of 0 shows as 1, and 250 as 100.
    txtEtiketten->setValue(Value(qint64(qBound(1, oreport.nexemplare, 100))));
    txtVon->setValue(Value(qint64(oreport.nseitevon)));
    txtbis->setValue(Value(qint64(oreport.nseitebis)));
    txtLeerEtik->setValue(Value(qint64(oreport.nleerexemplare)));

    // The test for empty text is needed because every string contains the empty one; a report
    // without a type would otherwise get the format buttons.
    const bool formatOptions = QStringLiteral("BLQKS").contains(t) && !t.isEmpty();
    cmdEditFormat->setEnabled(formatOptions);
    cmdFormatOpt->setEnabled(formatOptions);
    // Hidden first; the branches below show again only what suits the report.
    cmdResetFormat->setVisible(false);
    cmdEditEMailFormat->setVisible(false);
    chbSendPerMail->setVisible(false);
    lblNoMail->setVisible(false);
    chbAddToArchiv->setVisible(false);
    const bool letter = t == u"Q" || t == u"S" ||
                        definitionText(oreport, "aswid").compare(u"EMAIL", Qt::CaseInsensitive) == 0;
    if (formatOptions && letter) {
        cmdEditFormat->setText(QStringLiteral("Text anpassen"));
        cmdResetFormat->setVisible(true);
        const bool mail = oreport.ismailformat();
        cmdEditEMailFormat->setVisible(mail);
        chbSendPerMail->setVisible(mail);
        // A flag whose box is hidden could not be unticked by the user, so it is cleared here. The
        // archive flag is treated the same way.
        if (!mail)
            oreport.lsendmails = false;
        lblNoMail->setText(oreport.nomailreason());
        lblNoMail->setVisible(!mail);
        const bool archive = oreport.isarchivformat();
        chbAddToArchiv->setVisible(archive);
        if (!archive)
            oreport.laddtoarchiv = false;
    } else if (formatOptions && t == u"B") {
        // A simple letter is printed only; the box says where a letter to mail is set up.
        lblNoMail->setText(oreport.nomailreason());
        lblNoMail->setVisible(true);
    }
    // Runs after the clearing above, so the ticks agree with what the report will do.
    chbSendPerMail->setChecked(oreport.lsendmails);
    chbAddToArchiv->setChecked(oreport.laddtoarchiv);

    // Bound controls write into the report object at once.
    connect(lstFormat, &QListWidget::currentRowChanged, this, [this](int r) {
        // When the list loses its current row, r is -1 and there is no item; the last format then
        // stays in the report.
        if (QListWidgetItem *it = lstFormat->item(r))
            oreport.cformat = it->data(Qt::UserRole).toString();
    });
    connect(cboSort, &QComboBox::currentIndexChanged, this,
            [this](int i) { oreport.csort = cboSort->itemData(i).toString(); });
    connect(cboFilter, &QComboBox::currentIndexChanged, this,
            [this](int i) { oreport.cfilter = cboFilter->itemData(i).toString(); });
    connect(txtExemplare, &QSpinBox::valueChanged, this, [this](int v) {
        // Both count boxes feed nexemplare, so only the one on the page in use may write. The
        // other box keeps its loaded value.
        if (pfrExempl->currentIndex() == 0)
            oreport.nexemplare = v;
    });
    connect(txtEtiketten, &QSpinBox::valueChanged, this, [this](int v) {
        if (pfrExempl->currentIndex() == 1)
            oreport.nexemplare = v;
    });
    connect(txtVon, &QSpinBox::valueChanged, this, [this](int v) { oreport.nseitevon = v; });
    connect(txtbis, &QSpinBox::valueChanged, this, [this](int v) { oreport.nseitebis = v; });
    connect(txtLeerEtik, &QSpinBox::valueChanged, this, [this](int v) { oreport.nleerexemplare = v; });
    connect(chbMarkedOnly, &QCheckBox::toggled, this, [this](bool on) { oreport.lmarked = on; });
    // The handlers keep pointers to the report's own members. A toggle writes 1 or 0, never -1.
    int *targets[] = {&oreport.nvaropt1, &oreport.nvaropt2, &oreport.nvaropt3, &oreport.nvaropt4};
    for (int i = 0; i < 4; ++i)
        connect(chbVarOpt[i], &QCheckBox::toggled, this,
                [target = targets[i]](bool on) { *target = on ? 1 : 0; });
    connect(chbSendPerMail, &QCheckBox::toggled, this, [this](bool on) { oreport.lsendmails = on; });
    connect(chbAddToArchiv, &QCheckBox::toggled, this, [this](bool on) { oreport.laddtoarchiv = on; });

    connect(cmdPreview, &QPushButton::clicked, this, [this] { finish(true, false, false); });
    // Saving leaves the dialog open, and false is passed for lNoMsg.
    connect(cmdSave, &QPushButton::clicked, this, [this] { savereportpar(false); });
    connect(cmdPrinterSetup, &QPushButton::clicked, this, [this] {
        // The report must know the printer chosen in the box before its parameters are edited.
        // Afterwards the box is set again from the report, in case the printer there was changed.
        takePrinter();
        oreport.editprinterparams();
        selectPrinter();
    });
    connect(cmdEditFormat, &QPushButton::clicked, this, [this] { editFormat(); });
    connect(cmdFormatOpt, &QToolButton::clicked, this, [this] { formatMenu(); });
    connect(cmdResetFormat, &QPushButton::clicked, this, [this] { restorestdbrieftext(); });
    connect(cmdEditEMailFormat, &QPushButton::clicked, this, [this] { editMail(); });
    // Right clicks on these widgets have functions of their own in eventFilter. For the list the
    // viewport is watched, since that is the widget receiving the mouse events.
    for (QWidget *w : QList<QWidget *>{cmdPreview, cmdEditFormat, cmdResetFormat, lstFormat->viewport()})
        w->installEventFilter(this);
    focus->setFocus();
}

sysfrmDrucken::~sysfrmDrucken() = default;

// Read afresh from the definition and in capitals, so comparisons must use capital letters.
QString sysfrmDrucken::type() const
{
    return definitionText(oreport, "type").toUpper();
}

// The part before the first comma, cut at the first underscore: "brt5_a,mail1" gives "brt5".
QString sysfrmDrucken::letterKey() const
{
    const QString key = oreport.cformat.section(u',', 0, 0);
    return key.section(u'_', 0, 0).trimmed();
}

// The part between the first and second comma: "brt5_a,mail1" gives "mail1". A format without a
// comma gives empty text.
QString sysfrmDrucken::mailTextName() const
{
    return oreport.cformat.section(u',', 1, 1).trimmed();
}

// An option never set counts as yes. Reading, storing and deleting of texts in this dialog all
// pass this value, so they address the same copy.
bool sysfrmDrucken::perClient() const
{
    const Value v = opt::brieftextejemandant.value();
    return v.isNull() || istrue(v);
}

// The printer box is not bound to the report like the other controls. Call this before anything
// that uses or saves oreport.cprinter.
void sysfrmDrucken::takePrinter()
{
    oreport.cprinter = cboDrucker->getvalue();
}

void sysfrmDrucken::selectPrinter()
{
    cboDrucker->setvalue(oreport.cprinter);
}

void sysfrmDrucken::fillcbo()
{
    selectPrinter();

    // Sorts: the definition's list, else its order, else the area's standard order.
    QString sortSource = definitionText(oreport, "sorts");
    if (sortSource.isEmpty())
        sortSource = definitionText(oreport, "sqlorder");
    if (sortSource.isEmpty())
        sortSource = blanks(xreport::getaswdef(QStringLiteral("ORDER"), oreport.cdataid));
    QList<PatternEntry> sorts;
    if (sortSource.isEmpty()) {
        sorts << PatternEntry{QStringLiteral("Standard"), QString(), QString()};
    } else {
        const QList<PatternEntry> all =
            patternList(sortSource, QStringLiteral("srt_"), QStringLiteral("srt"));
        // A single item with no ";" from the definition itself is a plain order expression, not a
        // list. patternList would put "name, ort" into the caption, so the whole text becomes the
        // value of a row named "Standard".
        if (all.size() == 1 && !blanks(sortSource).startsWith(u'%') && !sortSource.contains(u';'))
            sorts << PatternEntry{QStringLiteral("Standard"), sortSource, QString()};
        else if (all.size() == 1)
            sorts << all.first();
        else
            for (const PatternEntry &e : all)
                if (patternOffered(e))
                    sorts << e;
    }
    fillRows(cboSort, sorts);
    const int sortRow = rowOf(sorts, definitionText(oreport, "sqlorder"));
    cboSort->setCurrentIndex(sortRow);
    // Written directly, since during construction no signal is connected yet and later an
    // unchanged index would send none. With no rows the report keeps its csort.
    if (sortRow >= 0)
        oreport.csort = sorts.at(sortRow).value;

    QString filterSource = definitionText(oreport, "filters");
    if (filterSource.isEmpty())
        filterSource = definitionText(oreport, "sqlfilter");
    const bool filters = !filterSource.isEmpty();
    cboFilter->setVisible(filters);
    if (lblFilter)
        lblFilter->setVisible(filters);
    if (!filters) {
        oreport.cfilter.clear();
    } else {
        // The blank first row means no filter. It also guarantees at least one row, so rows.at(r)
        // below is valid.
        QList<PatternEntry> rows{PatternEntry{}};
        for (const PatternEntry &e : patternList(filterSource, QStringLiteral("flt_"), QStringLiteral("flt")))
            if (patternOffered(e))
                rows << e;
        fillRows(cboFilter, rows);
        const int r = rowOf(rows, definitionText(oreport, "sqlfilter"));
        cboFilter->setCurrentIndex(r);
        oreport.cfilter = rows.at(r).value;
    }

    const QString formatSource = definitionText(oreport, "formate");
    QList<PatternEntry> formats;
    const QString reportname = definitionText(oreport, "reportname");
    if (formatSource.isEmpty())
        formats << PatternEntry{QStringLiteral("Standard"), reportname, QString()};
    else
        for (const PatternEntry &e : patternList(formatSource, QStringLiteral("frm_"), QStringLiteral("frm")))
            if (patternOffered(e))
                formats << e;
    {
        // Clearing and refilling would otherwise report passing rows and overwrite
        // oreport.cformat.
        const QSignalBlocker block(lstFormat);
        lstFormat->clear();
        for (const PatternEntry &e : formats) {
            auto *it = new QListWidgetItem(e.caption, lstFormat);
            it->setData(Qt::UserRole, e.value);
        }
    }
    // A shared list that does not exist keeps the stored format.
    const int formatRow = rowOf(formats, reportname);
    if (formatRow >= 0) {
        lstFormat->setCurrentRow(formatRow);
        // Set by hand because the row change sends no signal to the report during construction.
        oreport.cformat = formats.at(formatRow).value;
    }
}

// Ends the dialog with a run. Preview is assigned either way, while editSql and design can only
// switch their flags on. The result is set before closing, so it is in place when the form ends.
void sysfrmDrucken::finish(bool preview, bool editSql, bool design)
{
    takePrinter();
    oreport.lpreview = preview;
    if (editSql)
        oreport.leditsql = true;
    if (design)
        oreport.ldesign = true;
    ureturnvalue = Value(true);
    closeForm();
}

bool sysfrmDrucken::eventFilter(QObject *watched, QEvent *event)
{
    // The event type must be tested first, because the cast is valid only for mouse events.
    // Returning true below swallows the click.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        const QString t = type();
        if (watched == cmdPreview) {
            // Editing the selection statement is for administrators only.
            if (isAdmin())
                finish(true, true, false);
            // The click is consumed for other users too, without any effect.
            return true;
        }
        if (watched == cmdEditFormat) {
            // The filter sees the event before the button does, so the enabled state has to be
            // checked here.
            if (cmdEditFormat->isEnabled() && (t == u"Q" || t == u"K" || t == u"S"))
                finish(false, false, true);
            return true;
        }
        if (watched == cmdResetFormat) {
            if (t == u"Q" || t == u"K" || t == u"S")
                formsRegistry().doform(QStringLiteral("frmOptBriefFormat"));
            return true;
        }
        if (watched == lstFormat->viewport()) {
            // Removes the stored text at once, whereas the reset button asks first.
            deletertfbs();
            return true;
        }
    }
    return xform::eventFilter(watched, event);
}

void sysfrmDrucken::editFormat()
{
    if (type() == u"L") {
        runModal(std::make_unique<sysfrmListFormat>(oreport.boAuswert->ds));
        // The list format dialog works on the definition's data, so the report's own copy of the
        // output file is read again afterwards.
        oreport.coutfile = oreport.definition().value(QStringLiteral("outfile")).toString();
        return;
    }
    editbrieftext();
}

void sysfrmDrucken::formatMenu()
{
    const QList<MenuEntry> entries{MenuEntry{QStringLiteral("Brieftext anpassen")},
                                   MenuEntry{QStringLiteral("Standardtext wiederherstellen")},
                                   MenuEntry{QString(), true, true},
                                   MenuEntry{QStringLiteral("Briefformat anpassen")}};
    // The separator counts as index 2, which is why the last entry is case 3. Any other answer
    // does nothing.
    switch (prompter().chooseMenu(entries)) {
    case 0:
        editbrieftext();
        break;
    case 1:
        restorestdbrieftext();
        break;
    case 3:
        formsRegistry().doform(QStringLiteral("frmOptBriefFormat"));
        break;
    default:
        break;
    }
}

void sysfrmDrucken::editbrieftext()
{
    const QString t = type();
    if (t == u"B") {
        formsRegistry().doform(QStringLiteral("sysfrmBriefformat"), {Value(oreport.crepid)});
        savereportpar(true);
    } else if (t == u"Q" || t == u"S") {
        // The first three letters of the format choose the editor: "brt" is a text of its own,
        // "brb" a set of bands. Other formats have nothing to edit here.
        if (oreport.cformat.startsWith(u"brt", Qt::CaseInsensitive))
            editrtfbs();
        else if (oreport.cformat.startsWith(u"brb", Qt::CaseInsensitive))
            formsRegistry().doform(QStringLiteral("sysfrmEditBands"), {Value(oreport.cformat)});
    }
}

void sysfrmDrucken::editrtfbs()
{
    const QString key = letterKey();
    if (key.isEmpty())
        return;
    // The search runs from the most specific text to the most general: stored definition, template
    // file, band, empty document. For the key "brt5" the file is "BBS-brt5.rtf".
    QString text = GetManDef(key, QStringLiteral("BBS"), perClient());
    if (text.isEmpty())
        readTemplate(QStringLiteral("BBS-") + key + QStringLiteral(".rtf"), text);
    if (text.isEmpty()) {
        BandRecord band;
        if (findBand(key, band))
            text = band.detail.trimmed();
    }
    if (text.isEmpty())
        text = QString::fromLatin1(kEmptyRtf);
    QString edited = text;
    // Without an installed editor, or when it returns false, nothing is stored.
    if (!reportsHooks().rtfEditor || !reportsHooks().rtfEditor(edited))
        return;
    // The result is stored as a definition even if the text came from the template or a band.
    // Those stay untouched, and the stored text wins at the next lookup.
    if (!edited.isEmpty() && edited != text)
        setManDef(key, QStringLiteral("BBS"), edited, perClient());
}

void sysfrmDrucken::editemailformat(const QString &cFormat)
{
    const QString name = cFormat.trimmed();
    if (name.isEmpty())
        return;
    QString text;
    // Unlike for letters, the file comes first here. An existing but empty file still counts as
    // the source: the text then comes from a definition or band, yet the edit goes to the file,
    // which the next call reads first.
    const bool fromFile = readTemplate(name + QStringLiteral(".htm"), text);
    if (text.isEmpty())
        text = GetManDef(name, QStringLiteral("BBS"), perClient());
    if (text.isEmpty()) {
        BandRecord band;
        if (findBand(name, band))
            text = band.detail;
    }
    QString edited = text;
    if (!uiHooks().memoBoxEditor || !uiHooks().memoBoxEditor(QStringLiteral("E-Mail-Text ändern"), edited))
        return;
    // Emptying the text counts as no change, so a mail text cannot be removed this way.
    if (edited.isEmpty() || edited == text)
        return;
    if (fromFile)
        writeTemplate(name + QStringLiteral(".htm"), edited);
    else
        setManDef(name, QStringLiteral("BBS"), edited, perClient());
}

void sysfrmDrucken::editMail()
{
    // Asked again because another format may have been chosen since the button was shown.
    if (!oreport.ismailformat())
        return;
    const QString templateId = oreport.definition().value(QStringLiteral("mailtmplid")).toString().trimmed();
    // A mail template named in the definition takes precedence over the text named in the format.
    if (!templateId.isEmpty()) {
        formsRegistry().doform(QStringLiteral("sysfrmeditmailtemplate"),
                               {Value(templateId), Value(QStringLiteral("FIX"))});
        return;
    }
    if (!mailTextName().isEmpty())
        editemailformat(mailTextName());
}

void sysfrmDrucken::restorestdbrieftext()
{
    if (!MsgYesNo(QStringLiteral("Möchten Sie den Standardtext für diesen Brief wiederherstellen?")))
        return;
    const QString key = letterKey();
    // Restoring means deleting the stored text, after which editrtfbs falls back to the template
    // file or the band.
    if (!key.isEmpty())
        deleteManDef(key, QStringLiteral("BBS"), perClient());
}

void sysfrmDrucken::deletertfbs()
{
    const QString key = letterKey();
    if (key.isEmpty() || GetManDef(key, QStringLiteral("BBS"), perClient()).isEmpty())
        return;
    // Up to nine stored copies go.
    for (int i = 0; i < 9; ++i)
        deleteManDef(key, QStringLiteral("BBS"), perClient());
}

void sysfrmDrucken::savereportpar(bool lNoMsg)
{
    // The printer has to be fetched first, or the settings would be saved with the previous one.
    takePrinter();
    oreport.savereportpar(lNoMsg);
}

// formType only picks the dialog. Inside sysfrmDrucken the type field of the definition decides
// what is shown.
bool runReportDialog(xreport &report, QChar formType)
{
    if (formType == u'M')
        return runSerienEMailDialog(report);
    if (formType == u'T')
        return runSerienMailDialog(report);
    if (formType == u'X' || formType == u'P')
        return istrue(runModal(std::make_unique<sysfrmCSV>(report)));
    if (formType == u'W')
        return istrue(runModal(std::make_unique<sysfrmSerienbrief>(report)));
    if (!QStringLiteral("KQSFEOR").contains(formType)) {
        // The other form types have dialogs of their own elsewhere; without them the
        // output goes to the preview.
        report.lpreview = true;
        return true;
    }
    // True comes from finish alone, so only OK, preview and the right-click shortcuts let the
    // report run.
    const Value result = runModal(std::make_unique<sysfrmDrucken>(report));
    return istrue(result);
}

void bindReportChoices(QObject *owner, xreport &report, xcheckbox *markedOnly, xcheckbox *opt1,
                       xcheckbox *opt2)
{
    // The handlers keep bare pointers into the report, so it must live as long as owner and the
    // boxes. The connections end when owner is destroyed.
    xreport *r = &report;
    markedOnly->setVisible(report.nmarkedkey <= 0);
    markedOnly->setChecked(report.lmarked);
    QObject::connect(markedOnly, &QCheckBox::toggled, owner, [r](bool on) { r->lmarked = on; });
    const struct
    {
        xcheckbox *box;
        int *value;
    } vars[] = {{opt1, &report.nvaropt1}, {opt2, &report.nvaropt2}};
    for (const auto &v : vars) {
        v.box->setVisible(*v.value != -1);
        v.box->setChecked(*v.value == 1);
        // The pointer is copied because the array it comes from is gone once this function
        // returns, while the handler lives on.
        int *value = v.value;
        QObject::connect(v.box, &QCheckBox::toggled, owner, [value](bool on) { *value = on ? 1 : 0; });
    }
}

} // namespace kita
