/*
 * Edits one client record: its address, operator, payment data, opening times, places and
 * statistics. The form builds its pages once, and hooks of the edit module then carry data through
 * them: after a record is loaded the unbound boxes are filled from it, before a save they are
 * written back and the week times are checked, and after a save the dependent displays follow.
 * Linking an operator is the exception, since it writes its own fields at once for a saved client.
 * Actions that need a stored client, such as settings, areas and the operator button, save first
 * and stop when the save is refused.
 */
#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
#include "analysis/analysissettings.h"
#include "app/optkitadefs.h"
#include "children/forms/placescounter.h"
#include "data/boenv.h"
#include "data/changelog.h"
#include "data/connection.h"
#include "data/hooks.h"
#include "data/mandef.h"
#include "data/odbc.h"
#include "data/registry.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "kitayear/weektimes.h"
#include "ui/criteria.h"
#include "ui/displaytext.h"
#include "ui/editmodul.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/statregio.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/forms/manselectforms.h"
#include "users/sysbos.h"
#include "users/xmandant.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/datadifflist.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"
#include "util/scramble.h"
#include "util/strings.h"
#include "util/termination.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <tuple>

namespace kita {

namespace {

using namespace clientkit;

// ---------------------------------------------------------------- week times block

// The facility's opening times, Monday to Saturday, two periods a day; each box a list
// of times that also takes a typed time.
class WeekTimesBlock : public QWidget
{
public:
    // Builds the grid with the captions in row 0 and column 0, so the time boxes start at index 1
    // in both directions. The copy button and the sum stand in row 7 below the six days.
    explicit WeekTimesBlock(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("cntZeiten"));
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        const QStringList heads{QStringLiteral("von"), QStringLiteral("bis"), QStringLiteral("von"),
                                QStringLiteral("bis")};
        for (int c = 0; c < 4; ++c)
            grid->addWidget(new QLabel(heads.at(c), this), 0, c + 1);
        const QStringList days{QStringLiteral("Montag"),   QStringLiteral("Dienstag"),
                               QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                               QStringLiteral("Freitag"),  QStringLiteral("Samstag")};
        // The boxes offer only the display texts of the time rows; the values that belong to them
        // are not used here.
        QStringList times;
        for (const auto &r : timeRows())
            times << r.second;
        for (int r = 1; r <= 6; ++r) {
            grid->addWidget(new QLabel(days.at(r - 1), this), r, 0);
            for (int c = 1; c <= 4; ++c) {
                auto *box = new QComboBox(this);
                // The object name carries day and column: cboZeit23 is the third box of Tuesday,
                // the start of the second period.
                box->setObjectName(QStringLiteral("cboZeit%1%2").arg(r).arg(c));
                box->setEditable(true);
                // A typed time is taken as the box's text but is not added to its list when Enter
                // is pressed.
                box->setInsertPolicy(QComboBox::NoInsert);
                box->addItems(times);
                box->setMinimumWidth(70);
                // This signal also comes when the program sets a text. The flag therefore keeps
                // the loading of a record from counting as a user's edit and from adding up the
                // sum again for every box.
                connect(box, &QComboBox::currentTextChanged, this, [this] {
                    if (!m_loading) {
                        recalc();
                        if (changed)
                            changed();
                    }
                });
                grid->addWidget(box, r, c);
                m_cells[r][c] = box;
            }
        }
        auto *copy = new xbutton(QStringLiteral("cmdMoFr"), QStringLiteral("Mo -> Di-Fr"), this);
        copy->setToolTip(QStringLiteral("Zeiten von Montag auf Dienstag bis Freitag übertragen"));
        // Rows 2 to 5 are Tuesday to Friday; Saturday in row 6 keeps its times. Empty Monday boxes
        // are copied too and clear the boxes below. Each text that really changes runs the handler
        // above, so the sum and the edit mark follow without further calls.
        connect(copy, &QPushButton::clicked, this, [this] {
            for (int r = 2; r <= 5; ++r)
                for (int c = 1; c <= 4; ++c)
                    m_cells[r][c]->setCurrentText(m_cells[1][c]->currentText());
        });
        grid->addWidget(copy, 7, 1, 1, 2);
        lblSumme = new QLabel(this);
        lblSumme->setObjectName(QStringLiteral("lblSumme"));
        grid->addWidget(lblSumme, 7, 3, 1, 2);
    }

    // Called after a change made by typing, choosing or copying, but not while a record is loaded.
    // It may be empty; the owner sets it after building the block.
    std::function<void()> changed;
    QLabel *lblSumme;

    // Shows the stored times of a record. The object from times() brings the dimensions of the
    // grid, and strtotimes then reads the stored text into it.
    void load(const QString &text)
    {
        boWeekTimes wt = times();
        wt.strtotimes(text);
        m_loading = true;
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 4; ++c) {
                // Times are numbers of the form hours times 100 plus minutes: 730 gives 730 / 100
                // = 7 and 730 % 100 = 30, shown as "07:30". A value of 0 stands for no time and
                // empties the box.
                const int t = wt.celltime(r, c);
                m_cells[r][c]->setCurrentText(t > 0 ? QStringLiteral("%1:%2")
                                                          .arg(t / 100, 2, 10, QChar(u'0'))
                                                          .arg(t % 100, 2, 10, QChar(u'0'))
                                                    : QString());
            }
        // The flag is released before the single recalculation, so later edits are noticed again
        // and the sum is worked out once for the whole week.
        m_loading = false;
        recalc();
    }
    // The week's times as the grid holds them (seven rows, Sunday empty).
    boWeekTimes times() const
    {
        // The object is built afresh from the box texts on each call, so the boxes are the only
        // place where the times are held. The texts are only trimmed here; whether they are valid
        // is asked by the caller before a save.
        boWeekTimes wt;
        wt.Init();
        wt.nweekdays = 6;
        wt.rows = 7;
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 4; ++c)
                if (m_cells[r][c])
                    wt.setcell(r, c, m_cells[r][c]->currentText().trimmed());
        return wt;
    }
    void recalc()
    {
        // Adds up the week from the boxes and shows the hours with two decimals and a decimal
        // comma, so 47.5 hours appear as "47,50 Std.".
        boWeekTimes wt = times();
        wt.summinutes();
        lblSumme->setText(QStringLiteral("Summe: ") +
                          QString::number(wt.ngeshour, 'f', 2).replace(u'.', u',') + QStringLiteral(" Std."));
    }

private:
    // Indexed from 1 by day and column like the grid, so row 0, column 0 and row 7 stay null. That
    // is why times() tests a cell before it reads it.
    QComboBox *m_cells[8][5] = {};
    // True only while load() writes the boxes; it silences both the sum and the changed callback.
    bool m_loading = false;
};

// ---------------------------------------------------------------- client record form

const QList<QPair<Value, QString>> &einrartRows(bool qarn)
{
    // Both lists are static because the function returns a reference, which has to stay valid
    // after the call. They are built once, at the first call.
    static const QList<QPair<Value, QString>> base{
        {Value(QStringLiteral("K")), QStringLiteral("Kinderkrippe")},
        {Value(QStringLiteral("G")), QStringLiteral("Kindergarten")},
        {Value(QStringLiteral("H")), QStringLiteral("Hort")},
        {Value(QStringLiteral("S")), QStringLiteral("Haus für Kinder")},
        {Value(QStringLiteral("N")), QStringLiteral("Netz für Kinder")},
        {Value(QStringLiteral("V")), QStringLiteral("Vorschulkindergarten")},
        {Value(QStringLiteral("I")), QStringLiteral("Mini-Didi")},
        {Value(QStringLiteral("E")), QStringLiteral("Erweiterte Mini-Didi")}};
    // The longer list starts with the base rows in the same order and adds three more, so a code
    // from the base list keeps its meaning in either list.
    static const QList<QPair<Value, QString>> full =
        base + QList<QPair<Value, QString>>{
                   {Value(QStringLiteral("M")), QStringLiteral("Mittagsbetreuung")},
                   {Value(QStringLiteral("P")), QStringLiteral("Kooperative Ganztagesbetreuung")},
                   {Value(QStringLiteral("T")), QStringLiteral("Kindertagespflege")}};
    return qarn ? full : base;
}

// The empty first row lets a client have no district and lets the user take back a choice.
const QList<QPair<Value, QString>> kBezirke{{Value(QString()), QString()},
                                            {Value(QStringLiteral("MF")), QStringLiteral("Mittelfranken")},
                                            {Value(QStringLiteral("NB")), QStringLiteral("Niederbayern")},
                                            {Value(QStringLiteral("OB")), QStringLiteral("Oberbayern")},
                                            {Value(QStringLiteral("OF")), QStringLiteral("Oberfranken")},
                                            {Value(QStringLiteral("OP")), QStringLiteral("Oberpfalz")},
                                            {Value(QStringLiteral("SW")), QStringLiteral("Schwaben")},
                                            {Value(QStringLiteral("UF")), QStringLiteral("Unterfranken")}};

// The areas of a client, read as every detail list is declared.
const QString kAreasDef = QStringLiteral("sysman#xm|a.mannr;N#%s\\sysman a#a.parentnr = ??#a.mannr"
                                         "|*Bereich#200#a.einrichtng|");

// The active volunteers among the addresses of a client, read in the open client's data.
qint64 countEhrenamtliche(qint64 mannr)
{
    // The table may be missing in the open data, and a client that is not saved yet has no number.
    // In both cases, and without a connection, the count is 0 and no statement is run.
    const QString table = QStringLiteral("adressen");
    Connection *c = tableConnection(table);
    if (mannr <= 0 || !c || !tablePresent(table))
        return 0;
    return c
        ->selectValue(QStringLiteral("SELECT COUNT(*) FROM ") + tableRef(table) +
                          QStringLiteral(" WHERE mnr = ? AND ehrenamtl <> 0 AND aktiv <> 0"),
                      {Value(mannr)}, Value(qint64(0)))
        .toInt();
}

class demsysmanForm;

// The client record form: header, extended view, the pages of address, operator,
// opening times and places, and statistics.
class demsysmanForm : public xemform
{
public:
    // The base class receives the bomandant that the form edits. The pages are built last, because
    // they need the edit module and the frame the base class has set up.
    demsysmanForm() : xemform(std::make_unique<bomandant>())
    {
        ccaption = QStringLiteral("Mandant");
        cname = QStringLiteral("demsysman");
        cmoduleid = QStringLiteral("ma");
        cmoduleperm = QStringLiteral("v");
        cmdNew->hide();
        build();
    }

    // The cast relies on the constructor, which gives the edit module a bomandant and nothing
    // else.
    bomandant *mandant() const { return static_cast<bomandant *>(em()->bo()); }
    // This is the live record of the edit module, not a copy: what is set here is part of the next
    // save.
    Record &ds() const { return em()->ds(); }

    // Shows the extended view of technical fields instead of the notes.
    void toggleadditionalfields(bool show)
    {
        // The caption changes together with the box, because the notes and the portal id stand in
        // one row. The other technical fields bring their own captions, which are in the list as
        // well.
        lblFoerdnotiz->setText(show ? QStringLiteral("Portal_ID") : QStringLiteral("Hinweise"));
        edtFoerdnotiz->setVisible(!show);
        for (QWidget *w : m_extended)
            w->setVisible(show);
    }

    // Main opening and closing time and the opening days from the week times.
    void validatetimes()
    {
        // Runs when the statistics page is opened and again before every save, so the values are
        // filled even if the user never looks at that page.
        const boWeekTimes wt = cntZeiten->times();
        // Only an empty time is filled; one that has been chosen or stored is kept, even if the
        // week times say something else. The box is set along with the record so that both hold
        // the same value.
        if (ds().value(QStringLiteral("stzeitvon")).toString().trimmed().isEmpty()) {
            ds().set(QStringLiteral("stzeitvon"), Value(wt.getmainstarttime()));
            cboStzeitvon->setValue(ds().value(QStringLiteral("stzeitvon")));
        }
        if (ds().value(QStringLiteral("stzeitbis")).toString().trimmed().isEmpty()) {
            ds().set(QStringLiteral("stzeitbis"), Value(wt.getmainendtime()));
            cboStzeitbis->setValue(ds().value(QStringLiteral("stzeitbis")));
        }
        bool saturday = false;
        // One time in any of the four Saturday boxes is enough: a start of 09:00 is 900, greater
        // than 0, and gives 6 days. Without any the result is 5, however many of the other days
        // are filled.
        for (int c = 1; c <= 4; ++c)
            saturday = saturday || wt.celltime(6, c) > 0;
        const int days = saturday ? 6 : 5;
        ds().set(QStringLiteral("oeffntage"), Value(qint64(days)));
        // An option without a value counts as 5. With 5 days and no stored option nothing is
        // written; with a Saturday time the option and the entry in the group's settings both
        // become 6. Comparing first avoids a write on each save.
        const Value current = opt::nwochentage.value();
        if ((current.isNull() ? 5 : current.toInt()) != days) {
            opt::nwochentage.set(Value(qint64(days)));
            IniRows(appContext().ini(IniScope::Group))
                .write(optKitaSettingDefs().wochentage, Value(qint64(days)));
        }
    }

    // The form's own save, without a question; false when it was refused.
    bool saveRecord() { return em()->endedit(QStringLiteral("NOPROMPT")); }

    // A program end is no "OK": what was typed and not confirmed is not stored (the
    // record is saved early only before the settings, the facility and an area).
    bool queryUnload() override
    {
        // An ordinary close keeps the behaviour of the base class. Only the end of the program
        // takes the path below.
        if (!terminationRequested())
            return xemform::queryUnload();
        // The undo drops the open edits, and the true result lets the form close without holding
        // up the end of the program.
        em()->endedit(QStringLiteral("UNDO"));
        return true;
    }

private:
    void build()
    {
        // Lays out the header and the pages, then connects the actions and sets the hooks. The
        // hooks come last, since they use nearly every control created before them.
        xeditmodulframe *frame = emframe();
        auto *lay = new QVBoxLayout(frame);
        auto *head = new QWidget(frame);
        auto *body = new QWidget(frame);
        lay->addWidget(head);
        lay->addWidget(body, 1);

        FormBuilder h(head, kSysman);
        txtId = &h.text(QStringLiteral("txtId"), QStringLiteral("Mandant-ID"), QStringLiteral("id"));
        txtId->setMaxLength(8);
        // The check refuses an id that the client object does not accept; see checkId, which also
        // puts the accepted form into the box.
        txtId->check([this](InputControl &) { return checkId(); });
        auto &einr = h.text(QStringLiteral("txtEinrichtng"), QStringLiteral("Einrichtung"),
                            QStringLiteral("einrichtng"));
        einr.setMaxLength(80);
        einr.must();
        txtEinrichtng = &einr;
        // The short list is only a start. initRecord exchanges the rows according to the option in
        // force whenever a record is loaded.
        cboEinrart = &h.combo(QStringLiteral("cboEinrart"), QStringLiteral("Einrichtungsart"),
                              QStringLiteral("einrart"), einrartRows(false));
        h.field(QStringLiteral("txtBaujahr"), QStringLiteral("Baujahr"), QStringLiteral("baujahr"));
        h.field(QStringLiteral("txtBetrjahr"), QStringLiteral("Inbetriebnahme (Jahr)"),
                QStringLiteral("betrjahr"));
        h.date(QStringLiteral("txtBetriebvon"), QStringLiteral("Betriebserlaubnis"),
               QStringLiteral("betriebvon"));
        h.date(QStringLiteral("txtBetriebbis"), QStringLiteral("Schließung zum"),
               QStringLiteral("betriebbis"));
        h.column();
        auto &nr = h.text(QStringLiteral("txtEinrnummer"), QStringLiteral("Einrichtungsnummer"),
                          QStringLiteral("einrnummer"));
        nr.setMaxLength(20);
        nr.setStatusTip(QStringLiteral("Kommunale Einrichtungsnummer (für kfa-Tabelle etc.)"));
        h.text(QStringLiteral("txtEinrnrkir"), QStringLiteral("Kirchl. Einrichtungsnr."),
               QStringLiteral("einrnrkir"))
            .setMaxLength(12);
        // The notes and, in the extended view, the portal id share one row and its caption:
        // the caption stays with the box that is shown.
        auto *notes = new QWidget(head);
        notes->setObjectName(QStringLiteral("cntFoerdnotiz"));
        auto *notesLayout = new QVBoxLayout(notes);
        notesLayout->setContentsMargins(0, 0, 0, 0);
        // The two boxes in this row are created by hand and not by the builder, so their field
        // names have to be set here.
        edtFoerdnotiz = new xeditbox(QStringLiteral("edtFoerdnotiz"), notes);
        edtFoerdnotiz->controlsource = QStringLiteral("foerdnotiz");
        edtFoerdnotiz->setMaximumHeight(60);
        auto *portalid = new xtextbox(QStringLiteral("txtPortalid"), notes);
        portalid->controlsource = QStringLiteral("portalid");
        notesLayout->addWidget(edtFoerdnotiz);
        notesLayout->addWidget(portalid);
        h.field(QStringLiteral("Hinweise"), notes);
        // The caption is fetched by its object name. toggleadditionalfields changes its text on
        // every load, so the name here must go on matching the row's caption.
        lblFoerdnotiz = head->findChild<QLabel *>(QStringLiteral("lblFoerdnotiz"));
        // No caption is found for this box inside its container, so only the box itself joins the
        // extended view; the shared caption is switched in toggleadditionalfields.
        extended(portalid);
        extended(h.text(QStringLiteral("txtPortalverf"), QStringLiteral("Portal-Verfahren"),
                        QStringLiteral("portalverf")));
        extended(h.text(QStringLiteral("txtBeitrverf"), QStringLiteral("Abw. Beitragsv."),
                        QStringLiteral("beitrverf")));
        extended(
            h.text(QStringLiteral("txtFzspar"), QStringLiteral("FZ-Export-ID"), QStringLiteral("fzspar")));
        auto &sst = h.text(QStringLiteral("txtSstpar"), QStringLiteral("SST"), QStringLiteral("sstpar"));
        sst.setToolTip(QStringLiteral("Schnittstellen-Parameter"));
        extended(sst);
        auto &gid =
            h.text(QStringLiteral("txtGruppeid"), QStringLiteral("Gruppen-ID"), QStringLiteral("gruppeid"));
        gid.setStatusTip(QStringLiteral("Geben Sie hier ggf. ein Gruppen-ID an."));
        gid.setToolTip(
            QStringLiteral("Hier können SIe bei Bedarf ein gemeinsames ID zur Gruppierung mehrerer "
                           "Mandanten angeben."));
        extended(gid);
        // This box is not given a field name. Its text reaches the record through the handler
        // further down, and initRecord fills it.
        cboBeitrmappe = valueCombo(QStringLiteral("cboBeitrmappe"), head);
        cboBeitrmappe->setToolTip(QStringLiteral("Schnittstellen-Parameter"));
        h.field(QStringLiteral("Beitragsmappe"), cboBeitrmappe);
        extended(cboBeitrmappe);
        auto &kl = h.text(QStringLiteral("txtKlprofil"), QStringLiteral("Dorazede-Profil"),
                          QStringLiteral("klprofil"));
        kl.setMaxLength(15);
        extended(kl);
        lblMannr = new QLabel(head);
        lblMannr->setObjectName(QStringLiteral("lblMannr"));
        h.field(QString(), lblMannr);
        // A plain check box without a field: initRecord sets it from the status and beforeSave
        // writes it back.
        chkExtern = new QCheckBox(QStringLiteral("Externe Einrichtung"), head);
        chkExtern->setObjectName(QStringLiteral("chkExtern"));
        h.field(QString(), chkExtern);
        chkZenthide = &h.check(QStringLiteral("chkZenthide"),
                               QStringLiteral("Einrichtung aus Zentralauswertungen "
                                              "ausschließen"),
                               QStringLiteral("zenthide"));
        cmdEinstellungen =
            h.buttons({{QStringLiteral("cmdEinstellungen"), QStringLiteral("Einstellungen"), QChar(), false,
                        false, false, QStringLiteral("Einstellungen zum Mandanten bearbeiten")}})
                .first();
        connect(cmdEinstellungen, &QPushButton::clicked, this, [this] { einstellungen(); });

        FormBuilder b(body, kSysman);
        buildAddressPage(b);
        buildOperatorPage(b);
        // The payment page lives in a class of its own. It gets the form, the builder and a way to
        // save the record, and the hooks pass it each loaded and each saved record.
        m_payment = new ClientPaymentPage(*this, b, [this] { return saveRecord(); });
        buildTimesPage(b);
        buildStatisticsPage(b);
        // The tab widget is taken from the builder before the pages are ended, and kept for
        // switching tabs on and off later.
        pages = b.pages();
        b.endPages();
        // Opening the statistics page proposes the main opening and closing time from the week
        // times entered so far, so the user sees them before saving.
        connect(pages, &QTabWidget::currentChanged, this, [this](int i) {
            if (pages->widget(i) == m_statPage)
                validatetimes();
        });

        // Double-click on the facility box: id and name from the designation.
        onDoubleClick(txtEinrichtng, [this] {
            // Only empty boxes are filled, so nothing typed is lost. "Kita Sonnenschein" gives the
            // id "KITA SON", its first eight characters in capitals, and the whole text as the
            // name. The id is left alone while its box is hidden.
            const QString name = txtEinrichtng->text().trimmed();
            if (txtId->isVisible() && txtId->text().trimmed().isEmpty()) {
                txtId->setValue(Value(name.left(8).toUpper()));
                // Setting a box from the program is no user edit, so the record is written and the
                // edit is announced explicitly.
                ds().set(QStringLiteral("id"), txtId->value());
                editaction();
            }
            if (txtName->text().trimmed().isEmpty()) {
                txtName->setValue(Value(name));
                ds().set(QStringLiteral("name"), Value(name));
                editaction();
            }
        });
        // The visible notes tell that the normal view is shown, so the double-click switches to
        // the other view each time. This works for users who are not administrators too.
        if (QLabel *l = head->findChild<QLabel *>(QStringLiteral("lblEinrnrkir")))
            onDoubleClick(l, [this] { toggleadditionalfields(edtFoerdnotiz->isVisible()); });
        if (QLabel *l = head->findChild<QLabel *>(QStringLiteral("lblKlprofil")))
            onDoubleClick(l, [this] {
                MsgOk(QStringLiteral("Informationen zur Dorazede-Anbindung:\n\nEinrichtungs-GUID: ") +
                      ds().value(QStringLiteral("klguid")).toString().trimmed());
            });
        // One handler serves both unbound boxes and picks the field by the box that sent the
        // signal. The trimmed text is stored, whether it was typed or chosen.
        for (QComboBox *c : {cboBeitrmappe, cboRegion})
            connect(c, &QComboBox::currentTextChanged, this, [this, c](const QString &text) {
                ds().set(c == cboRegion ? QStringLiteral("region") : QStringLiteral("beitrmappe"),
                         Value(text.trimmed()));
                editaction();
            });
        // This only marks the record as edited. The times themselves go into the record in
        // beforeSave.
        cntZeiten->changed = [this] { editaction(); };

        // Runs for each record that is put into the form, new or stored, and fills everything that
        // the bound fields do not fill by themselves.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &) {
            initRecord();
            return true;
        });
        // The result decides about the save: false from beforeSave refuses it, and saveRecord then
        // reports the refusal to its callers.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [this](xeditmodul &) { return beforeSave(); });
        em()->sethook(xeditmodul::Hook::AfterSaveDataset, [this](xeditmodul &) {
            afterSave();
            return true;
        });
    }

    // A box of the extended view and its caption.
    // The client group the session works in, as the client manager holds it.
    static qint64 activeGroup()
    {
        // Without a client manager the number comes from boClientGroupNumber instead.
        const xmandant *man = xmandant::current();
        return man ? man->getmangroupnr() : boClientGroupNumber();
    }

    void extended(QWidget *w)
    {
        // Adds the box to the extended view and looks for its caption beside it. The name is
        // formed by replacing the three-letter prefix, so txtSstpar leads to lblSstpar. A box
        // without such a caption is added alone.
        m_extended << w;
        if (QLabel *l =
                w->parentWidget()->findChild<QLabel *>(QStringLiteral("lbl") + w->objectName().mid(3)))
            m_extended << l;
    }
    // Lets a control made by the builder be passed directly; the widget behind it is what gets
    // shown or hidden.
    void extended(InputControl &c) { extended(c.widget()); }

    void buildAddressPage(FormBuilder &b)
    {
        b.page(QStringLiteral("&Anschrift und Kontakt"), QStringLiteral("pgAnschrift"));
        b.header(QStringLiteral("Anschrift der Einrichtung und Kontaktangaben"));
        boxRow(b, b.pages(), QStringLiteral("Name"), {{"txtName", "name", 40}, {"txtName2", "name2", 40}});
        // boxRow creates the boxes itself, so the name box is fetched by its object name to make
        // it a required field and to keep it for the double-click on the facility.
        txtName = b.pages()->findChild<xtextbox *>(QStringLiteral("txtName"));
        txtName->must();
        b.text(QStringLiteral("txtKname"), QStringLiteral("Kurzname"), QStringLiteral("kname"));
        b.text(QStringLiteral("txtStrasse"), QStringLiteral("Strasse"), QStringLiteral("strasse"));
        boxRow(b, b.pages(), QStringLiteral("LKZ-PLZ, Ort"),
               {{"txtLkz", "lkz", 3}, {"txtPlz", "plz", 6}, {"txtOrt", "ort", 30}});
        b.text(QStringLiteral("txtTelefon"), QStringLiteral("Telefon"), QStringLiteral("telefon"));
        b.text(QStringLiteral("txtFax"), QStringLiteral("Fax"), QStringLiteral("fax"));
        b.text(QStringLiteral("txtEmail"), QStringLiteral("EMail-Adresse"), QStringLiteral("email"));
        b.text(QStringLiteral("txtWebseite"), QStringLiteral("Webseite"), QStringLiteral("webseite"));
        b.text(QStringLiteral("txtAnsprechp"), QStringLiteral("Ansprechpartner"),
               QStringLiteral("ansprechp"));
        auto &bez = b.combo(QStringLiteral("cboBezirk"), QStringLiteral("Regierungsbezirk"),
                            QStringLiteral("bezirk"), kBezirke);
        bez.setMaxVisibleItems(7);
        // Like the box in the header, this one has no field name; the shared handler in build()
        // stores its text.
        cboRegion = valueCombo(QStringLiteral("cboRegion"), b.pages());
        b.field(QStringLiteral("Region"), cboRegion);
        // The line stays hidden until setehrenamt has counted at least one volunteer for the
        // loaded client.
        lblEhrenamt = &b.add(new QLabel(b.pages()));
        lblEhrenamt->setObjectName(QStringLiteral("lblEhrenamt"));
        lblEhrenamt->hide();
        b.header(QStringLiteral("Einrichtungsbereiche"));
        // The list works with a bomandant of its own, so reading areas does not disturb the client
        // record being edited in the form.
        lmBereiche = &b.add(new xlistmodul(QStringLiteral("lmBereiche"), kAreasDef,
                                           std::make_unique<bomandant>(), b.pages()));
        // The placeholder stands for the number of the client whose areas are listed. It is
        // supplied by setlist when a record is loaded and by vkey before an area is opened.
        lmBereiche->cwhere = QStringLiteral("a.parentnr = ??");
        lmBereiche->ceditform = QStringLiteral("demManBereich");
        lmBereiche->cmoduleid = QStringLiteral("ma");
        // The client is saved before an area opens, so a new area has its parent.
        lmBereiche->beforeedit = [this](xlistmodul &) {
            // A refused save also stops the opening of the area.
            if (!saveRecord())
                return false;
            // The number is read after the save, because a new client may not have one before it.
            lmBereiche->vkey = ds().value(QStringLiteral("mannr"));
            return true;
        };
        lmBereiche->afteredit = [this](xlistmodul &l) {
            // The client record keeps the number of its areas. It is taken from the list after the
            // edit and saved at once, so the stored count follows even if the user then closes the
            // form.
            ds().set(QStringLiteral("bereiche"), Value(qint64(l.getlistcount())));
            saveRecord();
        };
    }

    void buildOperatorPage(FormBuilder &b)
    {
        b.page(QStringLiteral("&Träger"), QStringLiteral("pgTraeger"));
        b.header(QStringLiteral("Angaben zum Träger der Einrichtung"));
        // The choice is not bound to a field. Each change goes to selecttraeger, which may ask the
        // user and put the former choice back.
        cboTraeger =
            &b.field(QStringLiteral("Träger"), new cboselecttraeger(QStringLiteral("cboTraeger"), b.pages()));
        cboTraeger->lshowansprechpartner = true;
        cboTraeger->setMinimumWidth(360);
        cboTraeger->onchange = [this](qint64 nr) { selecttraeger(nr); };
        cmdTraeger = &b.add(new xbutton(QStringLiteral("cmdTraeger"), QString(), b.pages()));
        cmdTraeger->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // One button serves two purposes, and traegerbutton decides by the link; the caption is
        // set to match in toggletraeger.
        connect(cmdTraeger, &QPushButton::clicked, this, [this] { traegerbutton(); });
        addTraegerGeschl(b);
        boxRow(b, b.pages(), QStringLiteral("Name"),
               {{"txtTrname", "trname", 40}, {"txtTrname2", "trname2", 40}});
        b.text(QStringLiteral("txtTrstrasse"), QStringLiteral("Strasse"), QStringLiteral("trstrasse"));
        boxRow(b, b.pages(), QStringLiteral("LKZ-PLZ, Ort"),
               {{"txtTrlkz", "trlkz", 3}, {"txtTrplz", "trplz", 6}, {"txtTrort", "trort", 30}});
        b.text(QStringLiteral("txtTrtelefon"), QStringLiteral("Telefon"), QStringLiteral("trtelefon"));
        b.text(QStringLiteral("txtTrfax"), QStringLiteral("Fax"), QStringLiteral("trfax"));
        b.text(QStringLiteral("txtTremail"), QStringLiteral("EMail-Adresse"), QStringLiteral("tremail"));
        addTraegerPersons(b);
        // The box is bound like any other but is shown only for some clients, which initRecord
        // decides by the town.
        chkMff =
            &b.check(QStringLiteral("chkMff"), QStringLiteral("Einrichtung wendet Münchner Förderformel an"),
                     QStringLiteral("mff"));
    }

    // A value of 0 means that the client has no link to the operator directory and carries the
    // operator's data itself.
    qint64 traegernr() const { return ds().value(QStringLiteral("traegernr")).toInt(); }
    QString trname() const
    {
        // The space is set only between two filled parts: "Stadt" and "Neustadt" give "Stadt
        // Neustadt", while one empty part leaves the other unchanged.
        const QString a = ds().value(QStringLiteral("trname")).toString().trimmed();
        const QString b = ds().value(QStringLiteral("trname2")).toString().trimmed();
        return a.isEmpty() || b.isEmpty() ? a + b : a + u' ' + b;
    }

    // A linked client's operator fields are the directory's: read-only here.
    void toggletraeger()
    {
        // Called after loading and after each change of the link. The list of operators is filled
        // again with the current link, and the button's caption and the fields follow the same
        // condition.
        const bool editable = traegernr() == 0;
        cboTraeger->filllist(traegernr());
        cmdTraeger->setText(editable ? QStringLiteral("Trägerdaten in Trägerverzeichnis aufnehmen")
                                     : QStringLiteral("Träger bearbeiten"));
        // The boxes were made by several helpers, so they are reached by object name. A name that
        // is not found is passed over.
        for (const char *name : {"cboTrgeschl", "txtTrname", "txtTrname2", "txtTrstrasse", "txtTrlkz",
                                 "txtTrplz", "txtTrort", "txtTremail", "txtTransprech", "txtTrvertr",
                                 "txtTrtelefon", "txtTrfax", "edtDsbeauftr", "txtMitglieder"})
            if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(name)))
                w->setEnabled(editable);
    }

    // Stores the link at once, with the operator's data it brings; the user's other edits
    // stay in the form for its own save, and another workstation's changes are kept. A new
    // record takes the link with its first save.
    void settraeger(qint64 nr)
    {
        // The link is set in the record first, for a new record as well; there it simply waits for
        // the first save.
        ds().set(QStringLiteral("traegernr"), Value(nr));
        if (!em()->lnew) {
            EditModuleHost *host = em()->host();
            // The identifier of the data set is needed again after the write, when the record's
            // values are handed back to the controls.
            const QString id = mandant()->cdsid;
            // The composite boxes' values are edits as the typed ones are: kept, not stored.
            if (host) {
                host->refreshactivecontrol();
                host->getallds(id, ds(), em()->lallcontrolsinmodul);
            }
            // The write is limited to the fields in the last argument: the link and the fields an
            // operator shares with a client. The first callback names a field for the user, the
            // second reads the record again and refreshes the controls only when that reading
            // succeeded.
            const bool stored = writeuseredit(
                *mandant(),
                [host](const QString &f) {
                    // The link has no bound box from which a caption could be taken, so its name
                    // is given here.
                    if (f.compare(u"traegernr", Qt::CaseInsensitive) == 0)
                        return QStringLiteral("Träger");
                    return host ? host->fieldcaption(f) : QString();
                },
                [this, host] {
                    if (em()->readdataset(em()->getkey(), true) && host)
                        host->readagain();
                },
                QStringList{QStringLiteral("traegernr")} + boTraeger::sharedfields());
            // The controls get the record's values only after a successful write.
            if (stored && host)
                host->setallds(id, ds(), em()->lallcontrolsinmodul);
        }
        // Runs for new and stored records alike and whatever the write reported, so the fields and
        // the button match the link the record now holds.
        toggletraeger();
    }

    void createtraeger()
    {
        // Takes the operator typed into this client over into the directory and links the client
        // to it. A name is required, since the search for an existing entry goes by it.
        if (ds().value(QStringLiteral("trname")).toString().trimmed().isEmpty()) {
            MsgInfo(QStringLiteral("Sie haben noch keinen Trägernamen angegeben!"));
            return;
        }
        boTraeger op;
        const QString first = ds().value(QStringLiteral("trname")).toString().trimmed();
        const qint64 found = op.findtraegerbyname(first, first);
        // When an entry with this name exists, no second one is created. After a yes its data are
        // overwritten with those of this client, and the link is set only if that update
        // succeeded; a no leaves both as they were.
        if (found > 0) {
            if (MsgYesNo(QStringLiteral("Es ist bereits ein Träger mit der Bezeichnung '") + trname() +
                         QStringLiteral("' angelegt.\r\rWollen Sie die Daten des bestehenden Trägers mit den "
                                        "Trägerangaben dieses Mandanten überschreiben?")) &&
                op.updatetraeger(found, ds()))
                settraeger(found);
            return;
        }
        // Only a positive number is a created operator; otherwise the client stays without a link.
        if (const qint64 nr = op.createtraeger(ds()); nr > 0)
            settraeger(nr);
    }

    void selecttraeger(qint64 nr)
    {
        // Reacts to a choice in the operator box. The record still holds the former link at this
        // point, so both can be compared: with 5 linked and 0 chosen the link is to be removed,
        // with 5 linked and 7 chosen it is to be changed.
        const qint64 linked = traegernr();
        if (linked > 0 && nr == 0) {
            // Removing the link clears only the number here, and the operator's fields become
            // editable again. After a no the box shows the former operator again, because it had
            // already changed.
            if (MsgYesNo(QStringLiteral("Soll die Zuordnung dieses Mandanten zum Träger '") + trname() +
                         QStringLiteral("' aufgehoben werden?")))
                settraeger(0);
            else
                cboTraeger->setvalue(Value(linked));
            return;
        }
        // Nothing happens when the same operator is chosen again, or when none is chosen while
        // none is linked.
        if (nr == linked || nr == 0)
            return;
        boTraeger op;
        // The name is read from the operator object when the question is put together. That
        // happens only after the successful read in the condition below, so the record is filled
        // by then.
        const auto name = [&op] {
            const QString a = op.ds.value(QStringLiteral("trname")).toString().trimmed();
            const QString b = op.ds.value(QStringLiteral("trname2")).toString().trimmed();
            return a.isEmpty() || b.isEmpty() ? a + b : a + u' ' + b;
        };
        // The question is left out when the client has neither a link nor an operator name,
        // because then no operator name would be replaced.
        if (op.read(Value(nr)) &&
            ((linked == 0 && trname().isEmpty()) ||
             MsgYesNo(
                 QStringLiteral("Soll dieser Mandant dem Träger '") + name() +
                 QStringLiteral("' zugeordnet und die angegebenen Trägerdaten überschrieben werden?")))) {
            // The operator's data are moved into the record before settraeger, since that writes
            // them together with the link.
            op.movedatatoman(ds());
            settraeger(nr);
            return;
        }
        // Reached when the operator could not be read or the user said no; the box goes back to
        // the link the record still holds.
        cboTraeger->setvalue(Value(linked));
    }

    void traegerbutton()
    {
        // The record is saved before either branch, so the directory works with the stored state
        // of the client. After a refused save nothing is opened or created.
        if (!saveRecord())
            return;
        if (traegernr() == 0) {
            createtraeger();
            return;
        }
        formsRegistry().doform(QStringLiteral("demTraeger"), {Value(traegernr())});
        // Once the operator form has returned, the edit view is refreshed, as the operator's data
        // may have been changed there.
        em()->refreshedit();
    }

    void buildTimesPage(FormBuilder &b)
    {
        b.page(QStringLiteral("Öffnungszeiten / Plätze"), QStringLiteral("pgZeiten"));
        b.header(QStringLiteral("Öffnungszeiten der Einrichtung"));
        // The block has no field of its own. initRecord loads the stored text into it and
        // beforeSave turns it back into text.
        cntZeiten = &b.add(new WeekTimesBlock(b.pages()));
        b.header(QStringLiteral("Genehmigte Plätze "));
        cntPlaetze = &b.add(new emplaetze(b.pages()));
        b.field(QStringLiteral("txtPlessen"), QStringLiteral("Essensplätze"), QStringLiteral("plessen"));
        // Kept as a member because initRecord shows this field only for one region version.
        txtSchlietage = &b.field(QStringLiteral("txtSchlietage"), QStringLiteral("Schließtage"),
                                 QStringLiteral("schlietage"));
        b.header(QStringLiteral("Platzbelegung"));
        // The stored code is not the age itself: "2" stands for 2.5 years and "3" for 3 years. A
        // record without a code gets "3" in initRecord.
        b.combo(QStringLiteral("cboPl2mode"), QStringLiteral("Kinder unter"), QStringLiteral("pl2mode"),
                {{Value(QStringLiteral("2")), QStringLiteral("2.5 Jahre")},
                 {Value(QStringLiteral("3")), QStringLiteral("3 Jahre")}})
            .setToolTip(QStringLiteral("belegen zwei Plätze "));
        b.field(QString(), new QLabel(QStringLiteral("belegen zwei Plätze "), b.pages()));
        // The first three codes equal the number of places taken, but "5" is a mixed rule: two
        // places in a crèche and three elsewhere. An empty code becomes "1" when the record is
        // loaded.
        b.combo(QStringLiteral("cboPlintmode"), QStringLiteral("Integrative Kinder "),
                QStringLiteral("plintmode"),
                {{Value(QStringLiteral("1")), QStringLiteral("einen Platz")},
                 {Value(QStringLiteral("2")), QStringLiteral("2 Plätze")},
                 {Value(QStringLiteral("3")), QStringLiteral("3 Plätze")},
                 {Value(QStringLiteral("5")), QStringLiteral("2 Plätze in der Krippe sonst 3 Plätze")}});
        // Kept as a member, since initRecord shows it only when the extended key-date analysis is
        // switched on.
        txtZielas = &b.field(QStringLiteral("txtZielas"), QStringLiteral("Ziel Anstellungsschlüssel"),
                             QStringLiteral("zielas"));
    }

    void buildStatisticsPage(FormBuilder &b)
    {
        b.page(QStringLiteral("Statistische Angaben"), QStringLiteral("pgStatistik"));
        // The page just added is the last one, so its index is the count less one. It has to be
        // fetched before another page is added, and the later tests compare this pointer, not an
        // index.
        m_statPage = b.pages()->widget(b.pages()->count() - 1);
        b.header(QStringLiteral("Identifikation der Einrichtung"));
        // Not bound: the box shows the numbers with leading zeros, looks the facility up
        // in the statistics directory and gives the numbers back when the record is saved.
        txtStatRegio = &b.add(new txtstatregio(m_statPage));
        // textEdited comes only from typing and not from setText, so filling the boxes for a
        // loaded record does not mark it as edited.
        for (QLineEdit *e : {txtStatRegio->txtEinrNr, txtStatRegio->txtRegio})
            connect(e, &QLineEdit::textEdited, this, [this] { editaction(); });
        b.header(QStringLiteral("Öffnung der Einrichtung"));
        // Opening and closing time are bound here, but validatetimes also sets them when they are
        // empty, so both boxes are kept as members.
        cboStzeitvon = &b.combo(QStringLiteral("cboStzeitvon"),
                                QStringLiteral("Die Einrichtung öffnet an den meisten Wochentagen um"),
                                QStringLiteral("stzeitvon"), timeRows());
        cboStzeitbis = &b.combo(QStringLiteral("cboStzeitbis"),
                                QStringLiteral("Die Einrichtung schließt an den meisten Wochentagen um"),
                                QStringLiteral("stzeitbis"), timeRows());
        b.check(QStringLiteral("chkStmigeschl"), QStringLiteral("Einrichtung schließt über Mittag"),
                QStringLiteral("stmigeschl"));
        b.header(QStringLiteral("Besondere Merkmale der Einrichtung"));
        // The choices for the kind and the legal form of the operator come from code lists of the
        // statistics, each fetched by its name.
        b.combo(QStringLiteral("cboSttrart"), QStringLiteral("Art des Trägers der Einrichtung"),
                QStringLiteral("sttrart"), statisticsCodeRows(QStringLiteral("cbo_ta")));
        b.combo(QStringLiteral("cboStrechtsf"), QStringLiteral("Rechtsform des Trägers"),
                QStringLiteral("strechtsf"), statisticsCodeRows(QStringLiteral("cbo_tr")));
        b.check(QStringLiteral("chkStbetrang"),
                QStringLiteral("In der Einrichtung werden vorwiegend Kinder von Betriebsangehörigen betreut"),
                QStringLiteral("stbetrang"))
            .setToolTip(
                QStringLiteral("Machen Sie hier ein Häkchen, wenn die überwiegende Zahl der Plätze in der "
                               "Einrichtung für Kinder von Betriebsangehörigen vorgesehen ist."));
        b.check(QStringLiteral("chkSteltini"),
                QStringLiteral("Elterninitiativen haben die Einrichtung selbst organisiert"),
                QStringLiteral("steltini"))
            .setToolTip(
                QStringLiteral("Wird die Einrichtung von Eltern, allein erziehenden Müttern und Vätern oder "
                               "anderen Personensorgeberechtigten in freier Vereinbarung gemäß § 5 SGB VIII "
                               "selbst organisiert (Elterninitiativen), ist hier ein Häkchen zu setzen."));
        b.check(QStringLiteral("chkStogrustr"), QStringLiteral("Einrichtung ohne feste Gruppenstruktur"),
                QStringLiteral("stogrustr"));
    }

    bool checkId()
    {
        // Tests the typed id through the client object. After acceptance the box shows the id as
        // the record holds it, which need not be exactly the typed text.
        const QString typed = txtId->text().trimmed();
        if (!mandant()->validid(typed))
            return false;
        txtId->setValue(ds().value(QStringLiteral("id")));
        return true;
    }

    void initRecord()
    {
        // A new record has no number and no areas yet, so several steps below depend on this flag.
        const bool isNew = em()->lnew;
        const bool local = localTables();
        m_payment->initrecord(ds());
        // The id is locked only for a stored client in local tables when there is more than a
        // single database. In every other case it can be changed.
        txtId->setEnabled(isNew || !local || singleDb());
        if (isNew)
            txtEinrichtng->setFocus();
        const bool admin = adminMode();
        // Administrators start in the extended view and everyone else with the notes. A switch
        // made by double-click therefore lasts only until the next record is loaded.
        toggleadditionalfields(admin);
        chkZenthide->setVisible(admin);
        // The id is required only for local tables and only outside the administrator mode. The
        // background is set afterwards, because it shows whether the field is required.
        txtId->lmustfield = !admin && local;
        txtId->setbackcolor();
        const bool qarn = optionOn(opt::lqarn);
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblEinrnrkir")))
            l->setText(qarn ? QStringLiteral("Interne Einrichtungsnr.")
                            : QStringLiteral("Kirchl. Einrichtungsnr."));
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblEinrnummer")))
            l->setText(qarn ? QStringLiteral("Einrichtungsnummer") : QStringLiteral("Komm. Einrichtungsnr."));
        // The value is set again after the rows, so that it is looked up in the new list and not
        // in the one it replaces.
        cboEinrart->setRows(einrartRows(qarn));
        cboEinrart->setValue(ds().value(QStringLiteral("einrart")));
        const bool extern_ = optionOn(opt::erweiterteanmeldung);
        chkExtern->setVisible(extern_);
        // Only the status "E" counts as external; an empty or any other status leaves the box
        // unchecked.
        chkExtern->setChecked(ds().value(QStringLiteral("status")).toString().trimmed() == u"E");
        const Value mannr = ds().value(QStringLiteral("mannr"));
        // A new client passes an empty value instead of its number, so the list has no parent
        // whose areas it could show.
        lmBereiche->setlist(isNew ? Value() : mannr);
        // The block stays silent while it loads, so opening a record does not mark it as edited.
        cntZeiten->load(ds().value(QStringLiteral("zeiten")).toString());
        cmdEinstellungen->show();
        const qint64 group = activeGroup();
        // The label shows both internal numbers in short form: client 12 in group 3 reads
        // "M12/G3". The tooltip spells them out.
        lblMannr->setText(QStringLiteral("M") + astr(mannr) + QStringLiteral("/G") + QString::number(group));
        lblMannr->setToolTip(QStringLiteral("Interne Mandantennummer: ") + astr(mannr) +
                             QStringLiteral("\nMandantengruppennummer: ") + QString::number(group));
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblKlprofil")))
            l->setToolTip(QStringLiteral("GUID: ") +
                          ds().value(QStringLiteral("klguid")).toString().trimmed());
        fillValueCombo(cboRegion, QStringLiteral("region"), ds().value(QStringLiteral("region")).toString());
        fillValueCombo(cboBeitrmappe, QStringLiteral("beitrmappe"),
                       ds().value(QStringLiteral("beitrmappe")).toString());
        // Page 4 and 5.
        txtSchlietage->widget()->setVisible(currentUser().cdioezese.trimmed().toUpper() == u"F");
        // isVisibleTo asks whether the box would be shown if its parent were. A plain isVisible
        // would be false while another tab is in front, and the caption would then be hidden
        // wrongly.
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblSchlietage")))
            l->setVisible(txtSchlietage->widget()->isVisibleTo(l->parentWidget()));
        const bool zielas = contextFlag(analysisSettingDefs().erweitertestichtagsauswertung);
        txtZielas->widget()->setVisible(zielas);
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblZielas")))
            l->setVisible(zielas);
        // The town is compared in the spelling that fsAZ09 produces and has to match as a whole. A
        // new record never shows the box, even if its town is already filled.
        const bool munich = !isNew && fsAZ09(ds().value(QStringLiteral("ort")).toString()) == u"MUENCHEN";
        chkMff->setVisible(munich);
        // Empty place rules get their defaults: "1", one place for an integrative child, and "3",
        // two places for children under three. They go into the record and the boxes without
        // marking an edit, so they are stored only with a later save.
        for (const auto &[field, def] : {std::pair{"plintmode", "1"}, std::pair{"pl2mode", "3"}})
            if (ds().value(S(field)).toString().trimmed().isEmpty()) {
                ds().set(S(field), Value(S(def)));
                if (auto *c = findChild<xcombobox *>(field == std::string_view("pl2mode")
                                                         ? QStringLiteral("cboPl2mode")
                                                         : QStringLiteral("cboPlintmode")))
                    c->setValue(ds().value(S(field)));
            }
        cntPlaetze->countplaetze();
        toggletraeger();
        // The statistics page is switched off for the type "M", the midday care. The test uses the
        // type in the record at the time of loading.
        pages->setTabEnabled(pages->indexOf(m_statPage),
                             ds().value(QStringLiteral("einrart")).toString().trimmed() != u"M");
        // Hands the record to the unbound box of the statistics numbers; beforeSave fetches them
        // back under the same data set identifier.
        txtStatRegio->setds(em()->bo()->cdsid, ds());
        setehrenamt();
    }

    // The line of the client's volunteers, for a saved client that has any.
    void setehrenamt()
    {
        const qint64 mannr = ds().value(QStringLiteral("mannr")).toInt();
        // An unsaved client is not looked up at all and counts as having no volunteers.
        const qint64 n = em()->lnew || mannr <= 0 ? 0 : countEhrenamtliche(mannr);
        lblEhrenamt->setText(QStringLiteral("In der Einrichtung sind ") + QString::number(n) +
                             QStringLiteral(" Personen ehrenamtlich tätig."));
        // The text is set in any case, but a count of 0 hides the line, so "0 Personen" is never
        // shown.
        lblEhrenamt->setVisible(n > 0);
    }

    bool beforeSave()
    {
        // Collects what the bound fields do not write themselves. It has to run before the data
        // set is stored, or the statistics numbers, the external mark and the week times would be
        // missing from the save.
        txtStatRegio->getds(em()->bo()->cdsid, ds());
        // The status is touched only when the option is on. Otherwise the check box is hidden, and
        // a stored status must not be overwritten by it.
        if (optionOn(opt::erweiterteanmeldung))
            ds().set(QStringLiteral("status"),
                     Value(chkExtern->isChecked() ? QStringLiteral("E") : QString()));
        const boWeekTimes wt = cntZeiten->times();
        // Times that are not valid refuse the whole save. The test stands before validatetimes, so
        // no main times or opening days are derived from them.
        if (!wt.isvalid())
            return false;
        validatetimes();
        // The text written here is the one that load() reads when the record is opened again.
        ds().set(QStringLiteral("zeiten"), Value(wt.timestostr()));
        return true;
    }

    void afterSave()
    {
        m_payment->aftersave(ds());
        const qint64 mannr = ds().value(QStringLiteral("mannr")).toInt();
        // Other parts of the program are told only when the saved client is the one the session is
        // working with, and only if a hook has been set.
        if (mannr > 0 && mannr == appContext().clientNumber() && adminHooks().activeClientSaved)
            adminHooks().activeClientSaved();
        // A new client may have received its number with this save, so the label made at loading
        // is written again.
        lblMannr->setText(QStringLiteral("M") + QString::number(mannr) + QStringLiteral("/G") +
                          QString::number(activeGroup()));
    }

    void einstellungen()
    {
        // The settings belong to a stored client, so the record is saved first and a refused save
        // keeps them closed.
        if (!saveRecord())
            return;
        // A true result marks the record as edited, so changes made to the client object there are
        // included in the next save.
        if (editClientSettings(mandant()))
            editaction();
    }

    // The pointers below are null until build() has run; initRecord and the save hooks rely on all
    // pages having been built.
    cboselecttraeger *cboTraeger = nullptr;
    xbutton *cmdTraeger = nullptr;
    xtextbox *txtId = nullptr;
    xtextbox *txtEinrichtng = nullptr;
    xtextbox *txtName = nullptr;
    xcombobox *cboEinrart = nullptr;
    xeditbox *edtFoerdnotiz = nullptr;
    QLabel *lblFoerdnotiz = nullptr;
    QLabel *lblMannr = nullptr;
    QCheckBox *chkExtern = nullptr;
    xcheckbox *chkZenthide = nullptr;
    xcheckbox *chkMff = nullptr;
    xbutton *cmdEinstellungen = nullptr;
    // This box and the one for the region have no field of their own, unlike the other combo boxes
    // of the record.
    QComboBox *cboBeitrmappe = nullptr;
    QComboBox *cboRegion = nullptr;
    QLabel *lblEhrenamt = nullptr;
    xlistmodul *lmBereiche = nullptr;
    ClientPaymentPage *m_payment = nullptr;
    WeekTimesBlock *cntZeiten = nullptr;
    emplaetze *cntPlaetze = nullptr;
    InputControl *txtSchlietage = nullptr;
    InputControl *txtZielas = nullptr;
    xcombobox *cboStzeitvon = nullptr;
    xcombobox *cboStzeitbis = nullptr;
    txtstatregio *txtStatRegio = nullptr;
    // Identifies the statistics page for the tab handler and for switching the tab off,
    // independent of its position.
    QWidget *m_statPage = nullptr;
    xpageframe *pages = nullptr;
    // Holds the boxes of the extended view together with the captions found for them, so one loop
    // shows or hides both.
    QList<QWidget *> m_extended;
};

} // namespace

void registerClientRecordForm(FormFactory &factory)
{
    // The factory creates a fresh form for each request under the name that callers use to open
    // it, the same name the form gives itself in its constructor.
    xemform::registerForm(
        factory, QStringLiteral("demsysman"), [] { return new demsysmanForm; }, true);
}

} // namespace kita
