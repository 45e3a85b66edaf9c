/*
 * Provides the administrator's forms for report definitions: an edit form and a list, each for the
 * group's table or the system copy, and a search over the system copy. A bool given at
 * construction selects the table and with it the business object, names and buttons. Opening any
 * of them passes refusedWithoutAdmin() first. New and changed definitions are checked by
 * NewWithProposedId before the base class saves them. registerAuswertForms() registers the forms
 * by name, and the list and search reach the edit form through those same names.
 */
#include "reports/forms/auswertforms.h"

#include "data/connection.h"
#include "data/session.h"
#include "reports/auswert.h"
#include "reports/hooks.h"
#include "reports/systemrows.h"
#include "ui/criteria.h"
#include "ui/forms/controls.h"
#include "ui/forms/dliform.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <tuple>

namespace kita {

namespace {

const QString kAdminOnly = QStringLiteral("Die Berichte können nur im Administratormodus bearbeitet werden.");

bool adminMode()
{
    // Without an installed resolver nobody counts as administrator, so the forms stay closed.
    return uiHooks().adminRightResolver && uiHooks().adminRightResolver();
}

// True means that the caller has to stop; the message has been shown by then.
bool refusedWithoutAdmin()
{
    if (adminMode())
        return false;
    MsgErr(kAdminOnly);
    return true;
}

// Gives the plain business object without the checks of NewWithProposedId; the list uses it for
// deleting.
std::unique_ptr<boauswert> definitionObject(bool system)
{
    if (system)
        return std::make_unique<bosysausw>();
    return std::make_unique<boauswert>();
}

// A new definition starts with the proposed id, which the user may overwrite.
// What a data export needs before it is stored: its fields and a file name. Without them
// it would write lines without fields under a name of the date only.
QString dataExportFault(const Record &ds)
{
    // The result is a message for the user, and an empty one means no objection. Types other than
    // D pass at once.
    if (ds.value(QStringLiteral("type")).toString().trimmed().toUpper() != u"D")
        return QString();
    const QString fields = dataExportFieldsFault(ds.value(QStringLiteral("betreff")).toString(),
                                                 ds.value(QStringLiteral("hauptteil")).toString());
    if (!fields.isEmpty())
        return fields;
    const QString file = ds.value(QStringLiteral("outfile")).toString().trimmed();
    // An extension alone is no name: for ".csv" the base name is empty and the export is refused,
    // as it is for an empty field.
    const QString base = QFileInfo(file).completeBaseName().trimmed();
    if (file.isEmpty() || base.isEmpty())
        return QStringLiteral(
            "Der Datenexport hat keinen Dateinamen. Tragen Sie unter 'Ausgabe-Parameter' im "
            "Feld 'Ausgabedatei' einen Namen oder ein Muster ein (z. B. "
            "Kinder-EINRNR-JJJJMMTT.csv).");
    return QString();
}

// The evaluation id under which the child and staff exports offer a data export.
const QString kExportAswid = QStringLiteral("EXPORT");

QString storedName(const QString &table, const QString &id)
{
    // The stored id is compared trimmed, as is the one given, so padding on either side does not
    // hide a match.
    const QueryResult r =
        systemRows(table, QStringLiteral(" WHERE trim(id) = ? LIMIT 1"), {Value(id.trimmed())});
    return r.isEmpty() ? QString() : r.valueOr(0, QStringLiteral("name")).toString().trimmed();
}

bool idStored(const QString &table, const QString &id)
{
    return !systemRows(table, QStringLiteral(" WHERE trim(id) = ? LIMIT 1"), {Value(id.trimmed())}).isEmpty();
}

template <class B> class NewWithProposedId : public B
{
protected:
    // The proposal after the system copy's last row may be taken (the group keeps the
    // shipped ids, and the last row need not be the highest): then the table's own next
    // free id, which for the group lies above the shipped ones.
    bool afternewdataset() override
    {
        // With 0412 in the last row of the system copy the proposal is 0413. It is dropped if this
        // id exists in the form's own table or in the system copy.
        QString id = nextAuswertId();
        if (idStored(B::cprimarytable, id) || idStored(QStringLiteral("sysausw"), id))
            id = B::getnextidnr();
        B::ds.set(QStringLiteral("id"), id);
        return B::afternewdataset();
    }
    bool beforesavedataset() override
    {
        // One fault is reported at a time: the later tests run only while fault is empty, so the
        // first objection found is the one shown.
        QString fault = dataExportFault(B::ds);
        if (fault.isEmpty() && B::ds.value(QStringLiteral("type")).toString().trimmed().toUpper() == u"D" &&
            B::ds.value(QStringLiteral("aswid")).toString().trimmed().toUpper() != kExportAswid)
            fault = QStringLiteral("Ein Datenexport wird unter 'Kinderdaten exportieren' und "
                                   "'Personaldaten exportieren' nur mit der Ausw.-ID EXPORT angeboten. "
                                   "Tragen Sie im Feld 'Ausw.-ID' EXPORT ein.");
        const QString id = B::ds.value(QStringLiteral("id")).toString().trimmed();
        // Tested for new records only, since a stored one would find its own row and could never
        // be saved again.
        if (fault.isEmpty() && B::lnew && !id.isEmpty() && idStored(B::cprimarytable, id))
            fault = QStringLiteral("Die Lfd.Nr ") + id + QStringLiteral(" hat bereits der Bericht '") +
                    storedName(B::cprimarytable, id) +
                    QStringLiteral("'. Tragen Sie im Feld 'Lfd.Nr' eine freie Nummer ein, z. B. ") +
                    B::getnextidnr() + u'.';
        if (!fault.isEmpty()) {
            MsgInfo(fault);
            // Returns before the base class is asked, so its own work before saving does not run
            // for a refused record.
            return false;
        }
        return B::beforesavedataset();
    }
};

// The form types in the order the type list offers them.
const QList<QPair<Value, QString>> &typeRows()
{
    // The letters are the values stored in the type field. The key handling of the edit form
    // searches this list too, so each letter may occur only once.
    static const QList<QPair<Value, QString>> rows = {
        {Value(QStringLiteral("B")), QStringLiteral("Brief")},
        {Value(QStringLiteral("E")), QStringLiteral("Etikett")},
        {Value(QStringLiteral("L")), QStringLiteral("Liste")},
        {Value(QStringLiteral("R")), QStringLiteral("Rechnung")},
        {Value(QStringLiteral("V")), QStringLiteral("Vorlage")},
        {Value(QStringLiteral("W")), QStringLiteral("Worddokument")},
        {Value(QStringLiteral("X")), QStringLiteral("CSV-Excel")},
        {Value(QStringLiteral("Q")), QStringLiteral("RTF-Serienbrief")},
        {Value(QStringLiteral("M")), QStringLiteral("E-Mail")},
        {Value(QStringLiteral("T")), QStringLiteral("Serien-E-Mail")},
        {Value(QStringLiteral("S")), QStringLiteral("Serienbrief mit Mail-Versand")},
        // A file for an outside system (the child and staff exports), no printed form.
        {Value(QStringLiteral("D")), QStringLiteral("Datenexport")}};
    return rows;
}

bool isRtf(const QString &text)
{
    // Tests just the opening of the text, in any case; an empty text is not RTF.
    return text.startsWith(QStringLiteral("{\\rtf1"), Qt::CaseInsensitive);
}

// The edit form of one definition, over the group's table or the system copy.
class AuswertEditForm : public xemform
{
public:
    // The base class is built before m_system, so the choice of the business object uses the
    // parameter. build() reads m_system and therefore runs in the body, after the members are set.
    explicit AuswertEditForm(bool system)
        : xemform(system ? std::unique_ptr<xbo>(std::make_unique<NewWithProposedId<bosysausw>>())
                         : std::unique_ptr<xbo>(std::make_unique<NewWithProposedId<boauswert>>())),
          m_system(system)
    {
        ccaption = system ? QStringLiteral("Bericht (SYS)") : QStringLiteral("Bericht");
        cname = system ? QStringLiteral("sysdemSysAuswert") : QStringLiteral("sysdemAuswert");
        setObjectName(cname);
        build();
        setMinimumWidth(720);
    }

    bool openWith(const QList<Value> &params) override
    {
        if (refusedWithoutAdmin())
            return false;
        return xemform::openWith(params);
    }

    // The cast holds because the constructor passes nothing but business objects derived from
    // boauswert, the system one included. A different object given to the base class would break
    // it.
    boauswert *definition() const { return static_cast<boauswert *>(em()->bo()); }

    // These pointers are filled by build() and are null until then. Events and signals can arrive
    // while the pages are still being made, hence the null tests in eventFilter() and
    // showDataExportHint().
    xmemotextbox *edtFormattext = nullptr;
    xmemotextbox *edtFormatopt = nullptr;
    xcombobox *cboType = nullptr;
    xtextbox *txtAswid = nullptr;
    QLabel *lblDatenexport = nullptr;
    QLabel *lblAswidExport = nullptr;

    void restoreStandard()
    {
        refreshactivecontrol();
        if (!MsgYesNo(QStringLiteral(
                "Wollen Sie die Standardeinstellungen für diese Auswertung wiederherstellen?")))
            return;
        // The defaults are looked up by the id of the record shown. If none can be restored, the
        // form stays as it is.
        if (!definition()->restoredefault(definition()->ds.value(QStringLiteral("id")).toString().trimmed()))
            return;
        editaction();
        // restoredefault() works on the record, not on the controls, so they have to be given the
        // record again.
        emframe()->setallds(QString(), em()->ds(), false);
    }

    // A copy of the stored definition inside the system copy, under the next free id.
    void copyDefinition()
    {
        // Works on an object of its own that reads the stored row, so entries not yet saved in the
        // form are not part of the copy, and the form keeps its record.
        bosysausw bo;
        const QString id = definition()->ds.value(QStringLiteral("id")).toString().trimmed();
        if (id.isEmpty() || !bo.read(id))
            return;
        // Taken by value before new_(), which starts a new record in the same bo.ds the source was
        // read into.
        const Record source = bo.ds;
        const QString newId = bo.getnextidnr();
        if (!bo.new_())
            return;
        bo.copyds(source, bo.ds, 0);
        // Set after copyds(), so that the new id and version stand whatever was copied from the
        // source. In the other order the copy could end up under the old id.
        bo.ds.set(QStringLiteral("id"), newId);
        bo.ds.set(QStringLiteral("version"), qint64(0));
        bo.write();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Mouse events of a text box arrive at its viewport, so that is what is watched. The
        // option box reacts only in the form of the system copy.
        if (event->type() == QEvent::MouseButtonDblClick && edtFormattext &&
            (watched == edtFormattext->viewport() ||
             (m_system && edtFormatopt && watched == edtFormatopt->viewport()))) {
            auto *box = watched == edtFormattext->viewport() ? edtFormattext : edtFormatopt;
            // Only an empty box starts the building of a format; in a filled one the double click
            // goes on to the base class and keeps its usual meaning.
            if (box->toPlainText().isEmpty()) {
                buildLetterFormat();
                return true;
            }
        }
        if (event->type() == QEvent::KeyPress && watched == cboType) {
            // The letter is the stored type, not the beginning of the caption: "q" chooses
            // RTF-Serienbrief and "t" Serien-E-Mail. Keys such as Enter give an empty text after
            // trimming and are passed on.
            const QString letter = static_cast<QKeyEvent *>(event)->text().trimmed().toUpper();
            if (letter.size() == 1)
                for (const auto &row : typeRows())
                    if (row.first.toString() == letter) {
                        cboType->setValue(row.first);
                        cboType->userChanged();
                        // The activated signal of a combo box comes from the user's own choice in
                        // it, not from a value set by code, so the follow-up is called here
                        // directly.
                        typeChosen();
                        return true;
                    }
        }
        return xemform::eventFilter(watched, event);
    }

private:
    // A data export is offered to the exports by its evaluation id "EXPORT".
    void typeChosen()
    {
        showDataExportHint();
        // An id that was already entered is kept; NewWithProposedId then objects on saving if it
        // is not EXPORT.
        if (cboType->value().toString().trimmed() != u"D" || !txtAswid->text().trimmed().isEmpty())
            return;
        txtAswid->setValue(Value(kExportAswid));
        txtAswid->userChanged();
    }

    void showDataExportHint()
    {
        const bool dataExport = cboType->value().toString().trimmed().toUpper() == u"D";
        // The labels are created after the combo box is connected, so either can still be null on
        // an early change.
        for (QLabel *hint : {lblDatenexport, lblAswidExport})
            if (hint)
                hint->setVisible(dataExport);
    }

    // The RTF letter format built from the letter texts into the empty Formattext box.
    void buildLetterFormat()
    {
        refreshactivecontrol();
        // The text is built into the record's formattext. If nothing comes of it, neither the box
        // nor the state of the form is touched.
        definition()->convertformattortf();
        if (definition()->ds.value(QStringLiteral("formattext")).toString().isEmpty())
            return;
        // The record was changed behind the box, so the box has to fetch the new text.
        edtFormattext->pull();
        editaction();
    }

    void editRtf(xmemotextbox *box)
    {
        const QString text = box->value().toString();
        // Plain text is left alone, and without an installed editor the click has no effect.
        if (!isRtf(text) || !reportsHooks().rtfEditor)
            return;
        QString edited = text;
        // The editor works on a copy. A cancelled, emptied or unchanged text is not taken over, so
        // the definition does not count as edited without a reason.
        if (reportsHooks().rtfEditor(edited) && !edited.isEmpty() && edited != text) {
            box->setValue(Value(edited));
            box->userChanged();
        }
        box->setFocus();
    }

    xmemotextbox *memo(FormBuilder &b, const QString &name, const QString &caption, const QString &field,
                       int lines = 2)
    {
        // The text box sits inside a wrapper with a button. The wrapper goes into the form while
        // the inner box is returned, so callers reach the button through parentWidget().
        auto *m = new xmemoeditbox(name, caption);
        m->Text->controlsource = field;
        // The height follows the font: with a line spacing of 16 pixels, two lines give at most 2
        // * 16 + 12 = 44 pixels.
        m->Text->setMaximumHeight(m->fontMetrics().lineSpacing() * lines + 12);
        b.field(caption, m);
        return m->Text;
    }

    // Creates the pages in the order they are shown. Each control belongs to the page begun last,
    // and the buttons come after endPages() so that they stand below all pages.
    void build()
    {
        FormBuilder b(emframe(), QStringLiteral("auswert"));
        b.page(QStringLiteral("Bericht"), QStringLiteral("pagBericht"));
        // Four characters match the ids that nextAuswertId() pads to four digits.
        b.text(QStringLiteral("txtId"), QStringLiteral("Lfd.Nr"), QStringLiteral("id")).setMaxLength(4);
        b.text(QStringLiteral("txtName"), QStringLiteral("Berichtsname"), QStringLiteral("name"))
            .setMaxLength(80);
        b.text(QStringLiteral("txtBereich"), QStringLiteral("Bereich(e)"), QStringLiteral("bereich"));
        cboType = &b.combo(QStringLiteral("cboType"), QStringLiteral("Berichtstyp"), QStringLiteral("type"),
                           typeRows());
        cboType->installEventFilter(this);
        // Two signals with different duties: activated follows the user's choice and may fill in
        // the evaluation id, while currentIndexChanged also comes when a record is displayed and
        // only switches the hints.
        connect(cboType, qOverload<int>(&QComboBox::activated), this, [this] { typeChosen(); });
        connect(cboType, &QComboBox::currentIndexChanged, this, [this] { showDataExportHint(); });
        b.check(QStringLiteral("chkActive"), QStringLiteral("Bericht aktiviert"), QStringLiteral("active"));
        b.text(QStringLiteral("txtSource"), QStringLiteral("DataID"), QStringLiteral("source"));
        txtAswid = &b.text(QStringLiteral("txtAswid"), QStringLiteral("Ausw.-ID"), QStringLiteral("aswid"));
        txtAswid->setMaxLength(8);
        lblAswidExport = new QLabel(
            QStringLiteral("Ein Datenexport wird unter 'Kinderdaten exportieren' und 'Personaldaten "
                           "exportieren' nur mit der Ausw.-ID EXPORT angeboten."),
            emframe());
        lblAswidExport->setObjectName(QStringLiteral("lblAswidExport"));
        lblAswidExport->setWordWrap(true);
        // Hidden until showDataExportHint() finds the type D.
        lblAswidExport->hide();
        b.field(QString(), lblAswidExport);
        fileBox(b);
        memo(b, QStringLiteral("edtAction"), QStringLiteral("Berichtsaktion"), QStringLiteral("action"));
        b.text(QStringLiteral("txtStatus"), QStringLiteral("Status"), QStringLiteral("status"))
            .setMaxLength(1);
        for (const auto &[name, caption, field] : {std::tuple{"spnExemplare", "Exemplare", "exemplare"},
                                                   std::tuple{"spnVersion", "Version", "version"}})
            b.spinner(QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(field))
                .setRange(0, 9999);
        memo(b, QStringLiteral("edtGebversion"), QStringLiteral("Gebietsversion"),
             QStringLiteral("gebversion"));
        memo(b, QStringLiteral("edtInfo"), QStringLiteral("Info"), QStringLiteral("info"), 3);
        b.stretch();

        b.page(QStringLiteral("SQL-Parameter"), QStringLiteral("pagSql"));
        b.header(QStringLiteral("SQL-Parameter"));
        const struct
        {
            const char *name, *caption, *field;
            int lines;
        } sql[] = {{"edtSelect", "Select", "sqlselect", 3},    {"edtFrom", "From", "sqlfrom", 2},
                   {"edtWhere", "Where", "sqlwhere", 2},       {"edtOrder", "Order", "sqlorder", 2},
                   {"edtGroup", "Group", "sqlgroup", 1},       {"edtInto", "Into", "sqlinto", 1},
                   {"edtSqlAction", "Action", "sqlaction", 2}, {"edtSqlFilter", "Filter", "sqlfilter", 2}};
        // One box for each part of the query; the last number of an entry is the height in lines.
        for (const auto &s : sql)
            memo(b, QString::fromLatin1(s.name), QString::fromLatin1(s.caption), QString::fromLatin1(s.field),
                 s.lines);
        b.stretch();

        b.page(QStringLiteral("Ausgabe-Parameter"), QStringLiteral("pagAusgabe"));
        b.header(QStringLiteral("Ausgabe-Parameter"));
        const struct
        {
            const char *name, *caption, *field;
        } output[] = {
            {"edtDrucker", "Drucker", "drucker"},      {"edtFormate", "Formate", "formate"},
            {"edtSorts", "Sortierungen", "sorts"},     {"edtFilters", "Filter", "filters"},
            {"edtOutfile", "Ausgabedatei", "outfile"}, {"edtTemplfile", "Vorlagedatei", "templfile"},
            {"edtMessage", "Message", "message"},      {"edtOptionen", "Optionen", "optionen"},
            {"edtFields", "Fields", "fields"},         {"edtVars", "Vars", "vars"}};
        // The boxes of this page keep the default height of two lines. The file name of an export
        // is entered here, in outfile, which dataExportFault() checks.
        for (const auto &o : output)
            memo(b, QString::fromLatin1(o.name), QString::fromUtf8(o.caption), QString::fromLatin1(o.field));
        b.stretch();

        b.page(QStringLiteral("Brief-Formatoptionen"), QStringLiteral("pagBrief"));
        b.header(QStringLiteral("Brief-Formatoptionen"));
        // A data export keeps its description in the letter's boxes: said where they are.
        lblDatenexport = new QLabel(
            QStringLiteral(
                "Datenexport: 'Einleitung' nennt Wurzel|Datensatz|Format (z. B. KINDER|KIND|CSV), "
                "'Hauptteil' die Felder als Name|Ausdruck (z. B. Name|ki.name;Vorname|ki.vorname), "
                "getrennt durch das dritte Zeichen von 'Betreff' (';', wenn 'Betreff' kürzer ist "
                "oder dort ein Leerzeichen hat). Den Dateinamen gibt 'Ausgabedatei' unter "
                "'Ausgabe-Parameter' (Platzhalter EINRNR, EINRICHTUNG, EXTMANID, JJJJMMTT, "
                "TTMMJJJJ, HHMMSS, HHMM)."),
            emframe());
        lblDatenexport->setObjectName(QStringLiteral("lblDatenexport"));
        lblDatenexport->setWordWrap(true);
        b.field(QString(), lblDatenexport);
        const struct
        {
            const char *name, *caption, *field;
        } letter[] = {{"edtBetreff", "Betreff", "betreff"},
                      {"edtEinleitung", "Einleitung", "einleitung"},
                      {"edtHauptteil", "Hauptteil", "hauptteil"},
                      {"edtAbschluss", "Abschluss", "abschluss"}};
        for (const auto &l : letter)
            memo(b, QString::fromLatin1(l.name), QString::fromLatin1(l.caption),
                 QString::fromLatin1(l.field));
        b.check(QStringLiteral("chkDruckekopf"), QStringLiteral("Drucke Kopf"), QStringLiteral("druckekopf"));
        b.check(QStringLiteral("chkDruckebank"), QStringLiteral("Drucke Bank"), QStringLiteral("druckebank"));
        edtFormattext = memo(b, QStringLiteral("edtFormattext"), QStringLiteral("Formattext"),
                             QStringLiteral("formattext"), 3);
        edtFormatopt = memo(b, QStringLiteral("edtFormatopt"), QStringLiteral("Formatoptionen"),
                            QStringLiteral("formatopt"));
        // Both boxes get the double click through the event filter and the RTF editor through a
        // right click on their button.
        for (xmemotextbox *box : {edtFormattext, edtFormatopt}) {
            box->viewport()->installEventFilter(this);
            // The cast relies on memo() having put the box directly into an xmemoeditbox.
            auto *dots = static_cast<xmemoeditbox *>(box->parentWidget())->cmdEdit;
            dots->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(dots, &QWidget::customContextMenuRequested, this, [this, box] { editRtf(box); });
        }
        b.stretch();

        b.page(QStringLiteral("Mail-und Archivoptionen"), QStringLiteral("pagMail"));
        b.header(QStringLiteral("Mail-und Archivoptionen"));
        b.text(QStringLiteral("txtMailtmplid"), QStringLiteral("Mail-TemplateID"),
               QStringLiteral("mailtmplid"))
            .setMaxLength(20);
        b.text(QStringLiteral("txtArchivsect"), QStringLiteral("Archiv-Section"),
               QStringLiteral("archivsect"))
            .setMaxLength(20);
        b.check(QStringLiteral("chkSendmail"), QStringLiteral("Per E-Mail verschicken"),
                QStringLiteral("sendmail"));
        b.check(QStringLiteral("chkAddarchiv"), QStringLiteral("In Archiv aufnehmen"),
                QStringLiteral("addarchiv"));
        const struct
        {
            const char *name, *caption, *field;
        } mail[] = {{"edtMailtext", "Betreff", "mailtext"},
                    {"edtMailtempl", "Muster der Nachricht", "mailtempl"},
                    {"edtArchivtext", "Archiv-Betreff", "archivtext"},
                    {"edtArchivfile", "Muster für Dateiname", "archivfile"},
                    {"edtSubject", "Subjekt", "subject"},
                    {"edtCondition", "Condition", "condition"}};
        // The captions are read as UTF-8 because some hold umlauts, which fromLatin1() would turn
        // into two wrong characters each; names and fields are plain ASCII.
        for (const auto &m : mail)
            memo(b, QString::fromLatin1(m.name), QString::fromUtf8(m.caption), QString::fromLatin1(m.field));
        b.stretch();
        b.endPages();

        // The buttons differ by table: the system copy offers duplicating a definition, the
        // group's table offers going back to the standard and the two editors for letter and
        // e-mail texts.
        if (m_system) {
            const QList<xbutton *> row =
                b.buttons({{QStringLiteral("cmdKopieren"), QStringLiteral("&Kopieren")}});
            connect(row.first(), &QPushButton::clicked, this, [this] { copyDefinition(); });
        } else {
            const QList<xbutton *> row =
                b.buttons({{QStringLiteral("cmdStandard"), QStringLiteral("&Standard"), QChar(), false, false,
                            false, QStringLiteral("Stellt die Standardwerte fürr den Report wieder her.")}});
            connect(row.first(), &QPushButton::clicked, this, [this] { restoreStandard(); });
            const QList<xbutton *> letter = b.buttons(
                {{QStringLiteral("cmdBriefOpt"), QStringLiteral("&Briefeigenschaften"), QChar(), false, false,
                  false, QStringLiteral("Betreff, Brieftexte und Druckoptionen des Briefes bearbeiten")}});
            connect(letter.first(), &QPushButton::clicked, this, [this] { editLetterProperties(); });
            const QList<xbutton *> mail = b.buttons(
                {{QStringLiteral("cmdMailFormat"), QStringLiteral("E-&Mail-Format"), QChar(), false, false,
                  false, QStringLiteral("Betreff und Text der E-Mail bearbeiten und als Format ablegen")}});
            connect(mail.first(), &QPushButton::clicked, this, [this] { editMailFormat(); });
        }
    }

    // The subject and text of a serial e-mail in the format editor, as the letter texts.
    void editMailFormat()
    {
        refreshactivecontrol();
        // The other form is given just the key and works on the stored row, so a new record is
        // turned away and pending entries are saved first. If that saving fails, nothing is
        // opened.
        if (em()->lnew || !em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        // Read after the saving, so that it names the row as it is now stored.
        const Value key = em()->getkey();
        formsRegistry().doform(QStringLiteral("sysfrmMailFormat"), {key});
        // The record in this form is out of date once the other one has been used. Without reading
        // it again, the next saving here could put the old texts back.
        if (em()->readdataset(key, true))
            emframe()->setallds(QString(), em()->ds(), false);
    }

    // The letter texts of the stored definition in their own form; entries made here are
    // saved first, and the definition is read again afterwards.
    void editLetterProperties()
    {
        refreshactivecontrol();
        // The same order as in editMailFormat(): save, take the key, open, read again.
        if (em()->lnew || !em()->endedit(QStringLiteral("NOPROMPT")))
            return;
        const Value key = em()->getkey();
        formsRegistry().doform(QStringLiteral("sysdemBriefOpt"), {key});
        if (em()->readdataset(key, true))
            emframe()->setallds(QString(), em()->ds(), false);
    }

    // The layout file or document: a text box and a button that picks the file,
    // starting in the folder of the current one.
    void fileBox(FormBuilder &b)
    {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("cntReportname"));
        auto *lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *txt = new xtextbox(QStringLiteral("txtReportname"), row);
        txt->controlsource = QStringLiteral("reportname");
        txt->setMaxLength(200);
        auto *pick = new QPushButton(QStringLiteral("..."), row);
        pick->setObjectName(QStringLiteral("cmdReportname"));
        pick->setFixedWidth(24);
        // The button takes no focus, so the focus stays in the box being edited while a file is
        // picked.
        pick->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(txt, 1);
        lay->addWidget(pick);
        b.field(QStringLiteral("Formulardatei oder Dokument"), row);
        // The lambda holds the text box by pointer, which is sound because box and button are
        // children of the same row and go together.
        connect(pick, &QPushButton::clicked, this, [txt] {
            const QString current = txt->value().toString().trimmed();
            // An empty box starts in the folder the context gives for 'r', a filled one beside its
            // current file.
            const QString folder =
                current.isEmpty() ? appContext().folder(u'r') : QFileInfo(current).absolutePath();
            // Our word-processor documents are .docx and .odt beside the older names.
            const QString file = prompter().openFile(
                folder,
                {QStringLiteral("FRX"), QStringLiteral("LBX"), QStringLiteral("DOC"), QStringLiteral("DOCX"),
                 QStringLiteral("DOT"), QStringLiteral("DOTX"), QStringLiteral("ODT")},
                QStringLiteral("Formulardatei oder Dokument"));
            // An empty name means that the dialog was cancelled, and the old entry stays.
            if (file.isEmpty())
                return;
            txt->setValue(Value(file));
            // setValue() alone is a change by code; userChanged() reports it like an entry by the
            // user, as in the other places of this form.
            txt->userChanged();
        });
    }

    // Fixed for the life of the form: it decides on the buttons in build() and on the double click
    // in the option box.
    bool m_system;
};

// The list of the definitions of one table: name and layout, sorted by either.
class AuswertListForm : public xdliform
{
public:
    // The table in calias and the form in ceditform have to belong together, or an entry of one
    // table would be opened in the form of the other.
    explicit AuswertListForm(bool system) : m_system(system)
    {
        setWindowTitle(system ? QStringLiteral("Liste der SysAuswertungen")
                              : QStringLiteral("Liste der Auswertungen"));
        cname = system ? QStringLiteral("sysdliSysAuswert") : QStringLiteral("sysdliAuswert");
        setObjectName(cname);
        subject = QStringLiteral("Auswertung");
        calias = system ? QStringLiteral("sysausw") : QStringLiteral("auswert");
        cpath = QStringLiteral("%s\\");
        cselect = QStringLiteral("id, name, reportname");
        lkeyhidden = true;
        // Has to be a name that registerAuswertForms() registers.
        ceditform = system ? QStringLiteral("sysdemSysAuswert") : QStringLiteral("sysdemAuswert");
        setSortButtons(QStringLiteral("Name"), QStringLiteral("name"), QStringLiteral("Formular"),
                       QStringLiteral("reportname"));
        lstListe->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lstListe->setColumnWidth(0, 260);
        cmdPrint->setText(QStringLiteral("&Format ändern"));
        // The print button is given a new task. Connections the base class made from it to this
        // form are cut first, or a click would start the old action as well.
        disconnect(cmdPrint, &QPushButton::clicked, this, nullptr);
        connect(cmdPrint, &QPushButton::clicked, this, [this] { editLayout(); });
    }

    bool Init(bool skipAfterInit = false) override
    {
        // Asked before the base class starts, so a refused list does no loading.
        if (refusedWithoutAdmin())
            return false;
        if (!xdliform::Init(skipAfterInit))
            return false;
        setMinimumSize(520, 360);
        return true;
    }

protected:
    // Through the business object, so that the removal is in the change log.
    bool deleteentry(const Value &key, FormError &) override
    {
        // A refusal is shown by the business object itself.
        definitionObject(m_system)->delete_(key);
        return true;
    }

private:
    void editLayout()
    {
        // The layout is picked in a dialog and does not depend on the rows marked in the list. A
        // cancelled dialog or a missing designer ends the action without a message.
        const QString file =
            prompter().openFile(appContext().folder(u'r'), {QStringLiteral("FRX")}, QStringLiteral("Öffnen"));
        if (!file.isEmpty() && reportsHooks().designer)
            reportsHooks().designer(file, QString());
    }

    bool m_system;
};

// The search over the system copy.
class sysdsfsysausw : public xselectform
{
public:
    sysdsfsysausw() : xselectform(QStringLiteral("sysdsfsysausw"), QStringLiteral("sysdsfsysausw"))
    {
        setWindowTitle(QStringLiteral("Berichtsvorgaben"));
        setMinimumWidth(640);
        cmoduleid = QStringLiteral("ut");
        slm->cmoduleid = QStringLiteral("ut");
        slm->ceditform = QStringLiteral("sysdemSysAuswert");
        linitialselect = true;
        lrefreshonactive = true;
        // Several columns of one search are separated by a semicolon. A search marked equal keeps
        // the criterion as addText() makes it, as suits the short codes in source and type; the
        // others are switched to like().
        const struct
        {
            const char *name, *caption, *fields;
            bool equal;
        } searches[] = {{"txtName", "Berichtsname", "a.name", false},
                        {"txtAction", "Aktion", "a.action;a.sqlaction", false},
                        {"txtSource", "DataID", "a.source", true},
                        {"txtFormat", "Format", "a.reportname;a.formate", false},
                        {"txtDatei", "Dateiname", "a.outfile;a.templfile", false},
                        {"txtBereich", "Bereich", "a.bereich", false},
                        {"txtSort", "Sortierung", "a.sqlorder;a.sorts", false},
                        {"txtFilter", "Filter", "a.filters;a.sqlfilter", false},
                        {"txtVersion", "Version", "a.gebversion", false},
                        {"txtType", "Typ", "a.type", true}};
        for (const auto &s : searches) {
            SelectCriterion c = addText(QString::fromLatin1(s.name), QString::fromLatin1(s.caption),
                                        QString::fromLatin1(s.fields));
            if (!s.equal)
                c.like();
        }
    }

    bool Init(bool skipAfterInit = false) override
    {
        // The same guard as in the list, before the first selection can run.
        if (refusedWithoutAdmin())
            return false;
        return xselectform::Init(skipAfterInit);
    }
};

} // namespace

QString nextAuswertId()
{
    // Comes before the query, so that the report tables are known when sysausw is looked for.
    registerReportTables();
    Session *s = currentSession();
    const QString schema = QString::fromLatin1(Session::kSystemSchema);
    // Stays 0 without an open session, without the table, or with a last id that is no number; the
    // proposal is then 0001.
    qint64 last = 0;
    if (s && s->isOpen() && s->connection().tableExists(QStringLiteral("sysausw"), schema))
        last = s->connection()
                   .selectValue(QStringLiteral("SELECT id FROM ") + schema +
                                    QStringLiteral(".sysausw ORDER BY rowid DESC LIMIT 1"),
                                {}, Value(QString()))
                   .toString()
                   .trimmed()
                   .toLongLong();
    // Padded with zeros to four digits: a last id of 0099 gives 0100.
    return QString::number(last + 1).rightJustified(4, u'0');
}

void registerAuswertForms(FormFactory &factory)
{
    // Registers each pair twice, for the group's table and the system copy. The lambdas take
    // system by value, as they are called long after the loop variable is gone.
    for (const bool system : {false, true}) {
        xemform::registerForm(factory,
                              system ? QStringLiteral("sysdemSysAuswert") : QStringLiteral("sysdemAuswert"),
                              [system] { return new AuswertEditForm(system); });
        registerForm(factory, system ? QStringLiteral("sysdliSysAuswert") : QStringLiteral("sysdliAuswert"),
                     [system](const QList<Value> &) -> xform * { return new AuswertListForm(system); });
    }
    registerForm<sysdsfsysausw>(factory, QStringLiteral("sysdsfsysausw"));
}

} // namespace kita
