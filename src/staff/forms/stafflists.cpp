// The staff, employment and function lists, the edit forms of an employment and of an
// interruption, and the registration of the staff forms.

#include "children/addressmerge.h"
#include "children/forms/addressforms.h"
#include "children/forms/stafffunction.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "data/tables.h"
#include "fees/forms/clientaccess.h"
#include "staff/forms/appointments.h"
#include "staff/forms/attendancelist.h"
#include "staff/forms/frmmitarb.h"
#include "staff/forms/mealtypes.h"
#include "staff/forms/rosterforms.h"
#include "staff/forms/specialistforms.h"
#include "staff/forms/staffmodules.h"
#include "staff/forms/staffoverviews.h"
#include "ui/criteria.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listremoval.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace kita {

namespace {

// The client area chosen in the program toolbar, when it is not the client itself.
qint64 toolbarArea()
{
    // The hook is a callable that may not be set, so it is tested before the call. Without it the
    // area counts as 0, which the callers read as no restriction.
    const auto &area = uiHooks().activeClientArea;
    const qint64 a = area ? area() : 0;
    // Both area criteria below rely on 0 meaning "do not filter". With client 12 active, a toolbar
    // area of 15 gives 15, while 12, 0 or a negative number gives 0, since the client itself
    // stands for its whole staff and needs no narrowing.
    return a > 0 && a != appContext().clientNumber() ? a : 0;
}

// The value of the current row's column of that caption, read as the list shows it.
Value rowValue(const xselectlistmodul *slm, const QString &caption)
{
    // The value is taken from the model's display text instead of the query, so the column has to
    // be part of the list and show plain digits. A text such as "12" with blanks around it gives
    // 12; one with other characters in it, "1.234" for example, does not convert and gives 0.
    const QAbstractItemModel *m = slm->lstList->model();
    const int row = slm->lstList->currentIndex().row();
    // A list without a model or without a current row (row -1) gives an empty Value. The editors
    // hand the number taken from it to activateOpenableClient, whose refusal ends the edit.
    if (!m || row < 0)
        return Value();
    // The column is found by its heading, which must equal the caption exactly once blanks are
    // trimmed. Renaming "Einr." or "Adr.-Nr." in a list definition therefore also means changing
    // the calls here; otherwise the search runs through and ends in the empty Value below.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().trimmed() == caption)
            return Value(m->index(row, c).data().toString().trimmed().toLongLong());
    return Value();
}

// "Stichtag" criteria of the employment lists and the criteria both share.
void employmentCriteria(xselectform &f)
{
    // The criteria are written against the aliases a (address), m (staff record) and s
    // (employment). The queries of both lists that call this function have to provide the three,
    // or the added conditions name unknown columns. The name is matched from its beginning here,
    // whereas the staff lists search it with like().
    f.addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), QStringLiteral("a.name")).beginsWith();
    f.row({f.addText(QStringLiteral("txtCaPlz"), QStringLiteral("Wohnort"), QStringLiteral("a.plz")),
           f.addText(QStringLiteral("txtCaWohnort"), QString(), QStringLiteral("a.wohnort")).like()});
    f.addText(QStringLiteral("txtCaOrtsteil"), QStringLiteral("Ortsteil"), QStringLiteral("a.ortsteil"))
        .like();
    // "ID": the staff id as the list of the statistics writes it, five digits.
    auto *id = new xtextbox(QStringLiteral("txtNaMabid"), &f);
    // A criterion built by hand has two functions that must agree: the first adds the condition
    // and returns true, or returns false and leaves the query as it is; the second tells whether
    // the field is empty. Both test the trimmed text, so blanks alone do not count as input.
    f.addCriterion(
         id, QStringLiteral("ID"),
         [id](xdatareader &dr) {
             const QString t = id->text().trimmed();
             if (t.isEmpty())
                 return false;
             // The id is compared as a number, so "42" and "00042" find the same staff member.
             // Text that is no number converts to 0.
             dr.addwherestr(QStringLiteral("m.mabid = ?"), {Value(t.rightJustified(5, u'0').toLongLong())});
             return true;
         },
         [id] { return id->text().trimmed().isEmpty(); })
        .maxLength(8);
    f.addPeriod(QStringLiteral("perEintritt"), QStringLiteral("Eintritt"), true)
        .field(QStringLiteral("m.eintrdatum"));
    f.addPeriod(QStringLiteral("perAustritt"), QStringLiteral("Austritt"), true)
        .field(QStringLiteral("m.austrdat"));
    // Unlike the entry and leaving periods above, which test one date column, this one concerns a
    // span with a beginning and an end. The end column is not part of the call chain and is set on
    // the criterion object afterwards.
    const SelectCriterion period =
        f.addPeriod(QStringLiteral("perAnstellung"), QStringLiteral("Anstell.-Zeitr"), true)
            .field(QStringLiteral("s.beginndat"));
    // The static_cast does no check of its own: it relies on addPeriod creating an
    // xperiodcriterion. The if covers just a null pointer, so another criterion type behind
    // addPeriod would go unnoticed here.
    if (auto *p = static_cast<xperiodcriterion *>(period.criterion)) {
        p->cwherefieldend = QStringLiteral("s.enddat");
        p->lopenend = true;
    }
    // The combo needs pairs of value and caption. The code is what s.qualifik is compared with,
    // the text is what the user picks, in the order in which qualifikationen() delivers them.
    QList<QPair<Value, QString>> quali;
    for (const auto &[code, text] : qualifikationen())
        quali << qMakePair(Value(code), text);
    f.addValues(QStringLiteral("cboQualifik"), QStringLiteral("Anstellung als"), QStringLiteral("s.qualifik"),
                quali);
    f.addItems(QStringLiteral("txtKategorie"), QStringLiteral("Kategorie"), QStringLiteral("a.kategorien"));
    f.addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_AS"));
    f.addKeyDate();
}

// ---------------------------------------------------------------- staff list

class dsfMitarbeiter : public xselectform
{
public:
    // Sets up the criteria of the active client's staff list, with a as the alias of the address
    // and b as that of the staff record. Rights are not looked at here: the action buttons are
    // created in this constructor and switched on or off in Init.
    dsfMitarbeiter() : xselectform(QStringLiteral("dsfMitarbeiter"), QStringLiteral("dsfmitarbeiter"))
    {
        setWindowTitle(QStringLiteral("Mitarbeiter suchen"));
        setMinimumWidth(690);
        cmoduleid = QStringLiteral("mi");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("mi");
        slm->ceditform = QStringLiteral("frmMitarb");
        slm->creportopt = QStringLiteral("SEM");
        lrefreshonactive = true;
        linitialselect = true;
        addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), QStringLiteral("a.name")).like();
        addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), QStringLiteral("a.vorname"))
            .like();
        addText(QStringLiteral("txtCaStrasse"), QStringLiteral("Strasse"), QStringLiteral("a.strasse"))
            .like();
        row({addText(QStringLiteral("txtCaPlz"), QStringLiteral("Wohnort"), QStringLiteral("a.plz")),
             addText(QStringLiteral("txtCaWohnort"), QString(), QStringLiteral("a.wohnort")).like()});
        addPeriod(QStringLiteral("perGebdatum"), QStringLiteral("Geburtsdat."))
            .field(QStringLiteral("a.gebdatum"))
            .withoutPresets();
        addItems(QStringLiteral("txtKategorie"), QStringLiteral("Kategorie"), QStringLiteral("a.kategorien"));
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_EB"));
        addText(QStringLiteral("txtNaMabid"), QStringLiteral("Mitarb-ID"), QStringLiteral("b.mabid"));
        addText(QStringLiteral("txtCaPersid"), QStringLiteral("Personal-Nr."), QStringLiteral("b.persid"))
            .like();
        addChoice(QStringLiteral("cboOptionen"), QStringLiteral("Optionen"), QStringLiteral("dsfmitarbopt"));
        addCombo(QStringLiteral("cboCaKonfess_ko"), QStringLiteral("Konfession"));
        addText(QStringLiteral("txtCaAusbildung"), QStringLiteral("Ausbildung"),
                QStringLiteral("b.ausbabschl"))
            .like();
        addText(QStringLiteral("txtCaFunktion"), QStringLiteral("Funktion"), QStringLiteral("b.funktion"))
            .like();
        // The toolbar's client area: an employment of the staff member in the key-date
        // range carries it; interruptions 1 to 4 do not count.
        auto *area = new QWidget(this);
        area->hide();
        // The criterion has a hidden widget and no caption because its value lives in the toolbar
        // and not in this form. For the same reason its reset function is empty: clearing the
        // search fields must not touch the toolbar. The area is asked for again whenever the
        // condition is built, so a change in the toolbar takes effect with the next query.
        addCriterion(
            area, QString(),
            [this](xdatareader &dr) {
                const qint64 a = toolbarArea();
                if (a <= 0)
                    return false;
                const QDate from = keydate(), to = keydateto();
                // Two spans overlap when one begins before the other ends and ends after it
                // begins, hence "to" is bound before "from". For key dates 1 to 31 March, an
                // employment from 15 February to 10 March counts, and one that ended on 28
                // February does not; a missing end counts as still running. coalesce keeps
                // employments without a qualifik, as NULL NOT IN (...) would drop them. EXISTS
                // keeps a person with several matching employments to one row.
                dr.addwherestr(
                    QStringLiteral("EXISTS (SELECT 1 FROM ") +
                        transformTableName(QStringLiteral("%d\\anstell")) +
                        QStringLiteral(" s WHERE s.adrnr = b.adrnr AND s.beginndat IS NOT NULL AND "
                                       "s.beginndat <= ? AND (s.enddat IS NULL OR s.enddat >= ?) AND "
                                       "coalesce(s.qualifik, '') NOT IN ('1', '2', '3', '4') AND "
                                       "(s.mbnr1 = ? OR s.mbnr2 = ? OR s.mbnr3 = ?))"),
                    {Value(to), Value(from), Value(a), Value(a), Value(a)});
                return true;
            },
            [] { return toolbarArea() <= 0; }, [] {});
        addKeyDates();
        cboSuchbereich = nullptr;
        // A new entry opens the form with the marker "~NEW~". An existing one does not hand over
        // its single key, which is why that parameter has no name: openlist passes a key cursor
        // made from the list.
        slm->editor = [this](const QString &form, const Value &, bool isNew) {
            if (isNew)
                formsRegistry().doform(form, {Value(QStringLiteral("~NEW~"))});
            else
                openlist(form);
        };
        // The year's overviews of the staff.
        auto *overview = cmp->addbutton(QStringLiteral("cmdUebersicht"), QStringLiteral("Übersicht"),
                                        QStringLiteral("Jahresübersicht der Mitarbeiter und Anstellungen"));
        connect(overview, &QPushButton::clicked, this,
                [] { formsRegistry().doform(QStringLiteral("frmshowanstellungsuebersicht")); });
        auto *kinds = cmp->addbutton(QStringLiteral("cmdUebersichtOpt"), QStringLiteral("▼"),
                                     QStringLiteral("Übersichtsart auswählen"));
        // The arrow offers both kinds of overview, while the button beside it goes straight to the
        // first. A menu closed without a choice matches neither branch and opens nothing.
        connect(kinds, &QPushButton::clicked, this, [] {
            const int chosen =
                prompter().chooseMenu({MenuEntry{QStringLiteral("&Anstellungsübersicht")},
                                       MenuEntry{QStringLiteral("&Termin- und Fehlzeitenübersicht")}});
            if (chosen == 0)
                formsRegistry().doform(QStringLiteral("frmshowanstellungsuebersicht"));
            else if (chosen == 1)
                formsRegistry().doform(QStringLiteral("frmshowfehlzeitenuebersicht"));
        });
        // What is done with the found or marked staff members.
        const QString actionsTip =
            QStringLiteral("Aktionen mit gefundenen oder markierten Mitarbeitern ausführen");
        cmdAktionen = cmp->addbutton(QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen"), actionsTip);
        cmdAktionenMenu = cmp->addbutton(QStringLiteral("cmdAktionenMenu"), QStringLiteral("▼"), actionsTip);
        // Button and arrow run the same function, so both have to be enabled and disabled
        // together, as Init does.
        for (QPushButton *b : {cmdAktionen, cmdAktionenMenu})
            connect(b, &QPushButton::clicked, this, [this] { actions(); });
    }

    // The base class handles the message first. A message with the subject MITARB, whatever its
    // action, then raises the refresh flag again, so that the list does not go on showing old
    // data.
    void onmessage(const QString &subject, const QString &action, const Value &params) override
    {
        xselectform::onmessage(subject, action, params);
        if (subject == u"MITARB")
            lrefreshonactive = true;
    }

    // The base class goes first and may refuse the form; nothing is set up in that case. The
    // removal is replaced afterwards, so the list's own delete command ends in removemarked below.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // A staff member goes with the address: archived, or deleted when nothing points to it.
        replaceremoval(*this, [this] { removemarked(); });
        // Copying, pasting and assigning categories hang on the one edit right "e" of the module
        // "mi". topaste asks for the right "v" as well.
        const bool edit = userAllowed(QStringLiteral("mi"), u'e');
        cmdAktionen->setEnabled(edit);
        cmdAktionenMenu->setEnabled(edit);
        return true;
    }

private:
    // Created in the constructor and kept as members because Init enables them later. The command
    // panel made them, so they are not deleted here.
    QPushButton *cmdAktionen = nullptr;
    QPushButton *cmdAktionenMenu = nullptr;

    void actions()
    {
        // The paste is offered while another client's copy lies in the clipboard file.
        const bool paste = QFile::exists(appContext().folder(u't') + QStringLiteral("dm.txt"));
        QList<MenuEntry> menu{MenuEntry{QStringLiteral("Markierte Mitarbeiter in Ablage &kopieren")}};
        if (paste)
            menu << MenuEntry{QStringLiteral("Mitarbeiter aus Ablage &einfügen")};
        // The separator is an entry of its own and takes up a position in the menu, which matters
        // for the numbers compared below.
        menu << MenuEntry{QString(), true, true}
             << MenuEntry{QStringLiteral("Markierte Mitarbeiter einer Kategorie zuordnen")};
        // The position of the last entry depends on the paste entry. With it the menu has four
        // entries: copy 0, paste 1, separator 2, category 3. Without it there are three and the
        // category is 2. Position 1 is thus the paste only while paste is true, and the category
        // is found as size - 1. An entry added at the end would shift this.
        const int chosen = prompter().chooseMenu(menu);
        if (chosen == 0)
            tocopy();
        else if (paste && chosen == 1)
            topaste();
        else if (chosen == menu.size() - 1)
            tocategory();
    }

    // The marked staff members into the clipboard file for another client.
    void tocopy()
    {
        // The marks are checked first, so that an empty selection gets a message instead of an
        // empty cursor.
        if (slm->markedKeys().isEmpty()) {
            MsgInfo(QStringLiteral("Sie haben keine Einträge markiert!"));
            return;
        }
        // The counter is static and grows over all instances of the list, giving C_MABABLAGE1,
        // C_MABABLAGE2 and so on. Two open lists therefore do not use the same cursor name.
        static int counter = 0;
        const QString name = QStringLiteral("C_MABABLAGE%1").arg(++counter);
        if (slm->createkeycursor(name, true) <= 0)
            return;
        formsRegistry().doform(QStringLiteral("exportxmlmitarb"), {Value(name)});
        // The cursor was needed just for the export and is dropped after it. The session is
        // fetched again at this point, because the form has run in between, and the cursor's
        // existence is checked before the drop.
        if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
            cursor::drop(s->connection(), name);
    }

    void topaste()
    {
        if (!allowed(u'v', true))
            return;
        // The import returns the address number of the pasted staff member. With 0 or less nothing
        // opens and the list stays as it is. Otherwise the form comes first and the query second,
        // so the list also shows what was changed in the form.
        const qint64 adrnr = formsRegistry().doform(QStringLiteral("frmImportPersonal")).toInt();
        if (adrnr > 0) {
            formsRegistry().doform(QStringLiteral("frmMitarb"), {Value(adrnr)});
            sm.select(QString(), true);
        }
    }

    // The marked staff members get a category through the addresses' batch form.
    void tocategory()
    {
        if (slm->markedKeys().isEmpty()) {
            MsgInfo(QStringLiteral("Sie haben keine Personen markiert!"));
            return;
        }
        static int counter = 0;
        const QString name = QStringLiteral("C_MABKAT%1").arg(++counter);
        if (slm->createkeycursor(name, true) <= 0)
            return;
        // The same cursor goes to the batch form of the addresses, with "KAT" naming the task. The
        // form works on the cursor by name, so the drop must not come before the call returns.
        formsRegistry().doform(QStringLiteral("frmbatcheditadressen"),
                               {Value(name), Value(QStringLiteral("KAT"))});
        if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
            cursor::drop(s->connection(), name);
        sm.select(QString(), true);
    }

    void removemarked()
    {
        // This function takes the place of the list's own removal, so it asks for the delete right
        // "d" itself. Init looks only at "e", which says nothing about deleting.
        if (!userAllowed(QStringLiteral("mi"), u'd')) {
            MsgOk(noRightText());
            return;
        }
        // The question, the choice between archive and deletion and the loop over the marked rows
        // lie in the shared address helper. This list adds its message for an empty selection and
        // the function that names a person, then queries again.
        removemarkedaddresses(
            *this, dataIdMessage(QStringLiteral("mi"), QStringLiteral("_ad_noentryselected")), addressname);
        sm.select(QString(), true);
    }

    void openlist(const QString &form)
    {
        // The form receives a cursor name instead of a key. The number in the name keeps a second
        // opened form from using the cursor name of the first. Without any row the count is 0 and
        // no form opens.
        static int counter = 0;
        const QString name = QStringLiteral("C_MAB%1").arg(++counter);
        if (slm->createkeycursor(name) > 0)
            formsRegistry().doform(form, {Value(name)});
    }
};

// The staff of every client the user may open; a row's edit and removal run in the row's
// own client, which stays active afterwards.
class dsfallemitarbeiter : public AllClientsList
{
public:
    // Offers nearly the same search as the list of one client, but sets no ceditform, since the
    // editor below opens a fixed form. The toolbar's area plays no part here.
    dsfallemitarbeiter()
        : AllClientsList(QStringLiteral("dsfallemitarbeiter"), QStringLiteral("dsfallemitarbeiter"))
    {
        setWindowTitle(QStringLiteral("Mitarbeiter suchen"));
        setMinimumWidth(690);
        cmoduleid = QStringLiteral("mi");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("mi");
        slm->creportopt = QStringLiteral("SEM");
        addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), QStringLiteral("a.name")).like();
        addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), QStringLiteral("a.vorname"))
            .like();
        addText(QStringLiteral("txtCaStrasse"), QStringLiteral("Strasse"), QStringLiteral("a.strasse"))
            .like();
        row({addText(QStringLiteral("txtCaLkz"), QStringLiteral("Wohnort"), QStringLiteral("a.lkz")),
             addText(QStringLiteral("txtCaPlz"), QString(), QStringLiteral("a.plz")),
             addText(QStringLiteral("txtCaWohnort"), QString(), QStringLiteral("a.wohnort")).like()});
        addPeriod(QStringLiteral("perGebdatum"), QStringLiteral("Geburtsdat."))
            .field(QStringLiteral("a.gebdatum"))
            .withoutPresets();
        addItems(QStringLiteral("txtKategorie"), QStringLiteral("Kategorie"), QStringLiteral("a.kategorien"));
        addPattern(QStringLiteral("cboSuchmuster"), QStringLiteral("Suchmuster"), QStringLiteral("AWM_EB"));
        addCombo(QStringLiteral("cboCaKonfess_ko"), QStringLiteral("Konfession"));
        addText(QStringLiteral("txtCaPersid"), QStringLiteral("Personal-Nr."), QStringLiteral("b.persid"))
            .like();
        addText(QStringLiteral("txtCaFunktion"), QStringLiteral("Funktion"), QStringLiteral("b.funktion"))
            .like();
        addText(QStringLiteral("txtNaMabid"), QStringLiteral("Mitarb.-ID"), QStringLiteral("b.mabid"));
        addKeyDate();
        // Both calls take the alias of the table that holds the client number, here the address a;
        // the employment list over all clients passes s instead. The second call keeps rows of
        // clients the user may not open out of the result.
        addRegionCriterion(*this, QStringLiteral("a"));
        restrictToOpenableClients(*this, QStringLiteral("a"));
        // The order matters: the client is read from the current row, then activated, and the
        // right is asked afterwards, so that the question refers to the client the record belongs
        // to. A new entry is ignored because without a row there is no client to create it in. The
        // form name passed in is not used.
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (isNew || key.isNull() ||
                !activateOpenableClient(rowValue(slm, QStringLiteral("Einr.")).toInt(), true))
                return;
            if (!userAllowed(QStringLiteral("mi"), u'v')) {
                MsgOk(noRightText());
                return;
            }
            formsRegistry().doform(QStringLiteral("frmMitarbMod"), {Value(qint64(key.toInt()))});
        };
    }

    // The query over all clients is repeated only when a staff member was saved since the last
    // one, not at each return to the list. The flag is cleared before the query runs.
    void Activate() override
    {
        AllClientsList::Activate();
        if (m_saved) {
            m_saved = false;
            sm.select(QString(), true);
        }
    }

    // The message merely sets the flag. The query waits for the next Activate, so several saved
    // changes in a row cost one query.
    void onmessage(const QString &subject, const QString &action, const Value &params) override
    {
        xselectform::onmessage(subject, action, params);
        if (subject == u"MITARB")
            m_saved = true;
    }

private:
    // Works row by row, because the marked staff members may belong to different clients. The
    // delete right is asked once at the start, in the client active at that moment. The question
    // about archive or deletion comes up separately for each person.
    void removemarked() override
    {
        if (!userAllowed(QStringLiteral("mi"), u'd')) {
            MsgOk(noRightText());
            return;
        }
        const QAbstractItemModel *m = slm->lstList->model();
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty() || !m) {
            MsgInfo(dataIdMessage(QStringLiteral("mi"), QStringLiteral("_ad_noentryselected")));
            return;
        }
        // Besides the client column itself, the two columns to its right are used below as the
        // parts of the name shown in the question. The list definition must keep the three side by
        // side in this order.
        const int clientCol = clientColumn();
        for (int r = 0; r < m->rowCount(); ++r) {
            // The row's key lies in column 0 under Qt::UserRole, apart from the text shown there.
            const Value key = Value::fromVariant(m->index(r, 0).data(Qt::UserRole));
            // The tests run from left to right and stop at the first hit, so a client is activated
            // just for marked rows. A row whose client cannot be opened is passed over, and the
            // loop goes on with the next one.
            if (!keys.contains(key) || clientCol < 0 ||
                !activateOpenableClient(m->index(r, clientCol).data().toString().trimmed().toLongLong(),
                                        false))
                continue;
            // The dialog gets the two name columns joined by a comma and returns its decision as
            // text. That text goes unread to applyaddressremoval, which carries it out for the
            // address in the client now active.
            const QString answer =
                formsRegistry()
                    .doform(
                        QStringLiteral("frmadrdelarv"),
                        {Value(m->index(r, clientCol + 1).data().toString().trimmed() + QStringLiteral(", ") +
                               m->index(r, clientCol + 2).data().toString().trimmed())})
                    .toString();
            QString error;
            // A message appears when the removal fails with a reason. A failure without text is
            // passed over in silence, and the remaining rows are still worked through.
            if (!applyaddressremoval(key.toInt(), answer, &error) && !error.isEmpty())
                MsgInfo(error);
        }
        // The query follows the loop and not each removal: the loop counts through the rows of the
        // model, and a reload in between would move them under the row number.
        sm.select(QString(), true);
    }
    // Raised by onmessage, read and cleared by Activate.
    bool m_saved = false;
};

// The staff pick list: the marked staff members as a key cursor, "" when none.
class dpfMitarbeiter : public xselectform
{
public:
    dpfMitarbeiter() : xselectform(QStringLiteral("dpfMitarbeiter"), QStringLiteral("dpfmitarbeiter"), true)
    {
        setWindowTitle(QStringLiteral("MitarbeiterInnen auswählen"));
        setMinimumWidth(560);
        cmoduleid = QStringLiteral("mi");
        slm->cmoduleid = QStringLiteral("mi");
        slm->creportopt = QStringLiteral("SE");
        lmultiselect = true;
        linitialselect = true;
        addText(QStringLiteral("txtCaName"), QStringLiteral("Name"), QStringLiteral("a.name")).like();
        addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname"), QStringLiteral("a.vorname"))
            .like();
        addArea();
        addKeyDate();
        // Set beforehand, so that a caller gets the empty text even when the list is closed
        // without a choice.
        ureturnvalue = Value(QString());
    }
};

// ---------------------------------------------------------------- employment lists

class dsfAnstellungen : public xselectform
{
public:
    // One row is one employment, so a person with two of them appears twice. The search fields
    // come from employmentCriteria, shared with the list over all clients.
    dsfAnstellungen() : xselectform(QStringLiteral("dsfAnstellungen"), QStringLiteral("dsfanstellungen"))
    {
        setWindowTitle(QStringLiteral("Anstellungen suchen"));
        setMinimumWidth(720);
        cmoduleid = QStringLiteral("mi");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("mi");
        slm->ceditform = QStringLiteral("demAnstellung");
        slm->creportopt = QStringLiteral("SE");
        lrefreshonactive = true;
        linitialselect = true;
        employmentCriteria(*this);
        auto *area = new QWidget(this);
        area->hide();
        // Built like the area criterion of the staff list, but simpler: the row is itself the
        // employment, so its three area columns are compared directly, without a subquery. Dates
        // and qualifik are left to the other criteria here.
        addCriterion(
            area, QString(),
            [](xdatareader &dr) {
                const qint64 a = toolbarArea();
                if (a <= 0)
                    return false;
                dr.addwherestr(QStringLiteral("(s.mbnr1 = ? OR s.mbnr2 = ? OR s.mbnr3 = ?)"),
                               {Value(a), Value(a), Value(a)});
                return true;
            },
            [] { return toolbarArea() <= 0; }, [] {});
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // The list offers no new employment. The button is a pointer that may be null, hence the
        // test before hiding it.
        if (cmdNew)
            cmdNew->hide();
        return true;
    }
};

// The employments of every client the user may open: a row's edit and delete run in
// the row's own client, which stays active afterwards.
class dsfalleanstellungen : public AllClientsList
{
public:
    // Takes over the shared employment criteria and adds the personnel number and the client,
    // which matter once rows of several clients stand side by side.
    dsfalleanstellungen()
        : AllClientsList(QStringLiteral("dsfalleanstellungen"), QStringLiteral("dsfalleanstellungen"))
    {
        setWindowTitle(QStringLiteral("Anstellungen suchen"));
        setMinimumWidth(760);
        cmoduleid = QStringLiteral("mi");
        cmoduleperm = QStringLiteral("l");
        slm->cmoduleid = QStringLiteral("mi");
        slm->creportopt = QStringLiteral("SE");
        employmentCriteria(*this);
        addText(QStringLiteral("txtCaPersid"), QStringLiteral("Personal-Nr."), QStringLiteral("m.persid"))
            .like();
        // The client number is typed in, and the condition is an exact match on s.mnr. It comes on
        // top of the restriction to clients the user may open, so a number outside them finds
        // nothing.
        auto *client = new xtextbox(QStringLiteral("txtNaMnr"), this);
        addCriterion(
            client, QStringLiteral("Einrichtung"),
            [client](xdatareader &dr) {
                if (client->text().trimmed().isEmpty())
                    return false;
                dr.addwherestr(QStringLiteral("s.mnr = ?"), {Value(client->text().trimmed().toLongLong())});
                return true;
            },
            [client] { return client->text().trimmed().isEmpty(); });
        restrictToOpenableClients(*this, QStringLiteral("s"));
        // Runs in the same order as the editor of the staff list over all clients: row, client,
        // right, form. Here the key is that of the employment, so the address has to come from a
        // column of the row.
        slm->editor = [this](const QString &, const Value &key, bool isNew) {
            if (isNew || key.isNull())
                return;
            // Client and address are both read before the client is switched, while the current
            // row is certain to be the one the user opened.
            const qint64 client = rowValue(slm, QStringLiteral("Einr.")).toInt();
            const qint64 adrnr = rowValue(slm, QStringLiteral("Adr.-Nr.")).toInt();
            if (!activateOpenableClient(client, true))
                return;
            if (!userAllowed(QStringLiteral("mi"), u'v')) {
                MsgOk(noRightText());
                return;
            }
            // The staff form takes the person's address number first and the employment second,
            // marked by a leading "a": the key 57 is passed as "a57".
            formsRegistry().doform(QStringLiteral("frmMitarbMod"),
                                   {Value(adrnr), Value(QStringLiteral("a") + QString::number(key.toInt()))});
        };
    }

private:
    void removemarked() override
    {
        if (!userAllowed(QStringLiteral("mi"), u'd')) {
            MsgOk(noRightText());
            return;
        }
        const QAbstractItemModel *m = slm->lstList->model();
        const QList<Value> keys = slm->markedKeys();
        if (keys.isEmpty() || !m) {
            MsgInfo(dataIdMessage(QStringLiteral("an"), QStringLiteral("_noentryselected")));
            return;
        }
        // One question covers the whole selection, worded for one or for several entries. Anything
        // but a yes leaves before the first client is switched.
        if (!MsgNoYes(keys.size() == 1 ? QStringLiteral("Wollen Sie den gewählten Eintrag entfernen?")
                                       : QStringLiteral("Wollen Sie alle markierten Einträge entfernen?")))
            return;
        // A negative number means that the list has no client column. The client then counts as 0
        // in the loop below.
        const int clientCol = clientColumn();
        // The rows of the marked keys in list order, each with its client.
        const QList<Value> all = [&] {
            QList<Value> out;
            for (int r = 0; r < m->rowCount(); ++r)
                out << Value::fromVariant(m->index(r, 0).data(Qt::UserRole));
            return out;
        }();
        // The keys were collected before this loop, so the activation of other clients during it
        // does not affect which rows are matched.
        for (int r = 0; r < m->rowCount(); ++r) {
            const Value key = all.value(r);
            if (!keys.contains(key))
                continue;
            const qint64 client =
                clientCol >= 0 ? m->index(r, clientCol).data().toString().trimmed().toLongLong() : 0;
            // A marked employment whose client cannot be activated stays in place, without a
            // message, and the others are still removed.
            if (!activateOpenableClient(client, false))
                continue;
            // A fresh object for each row, created after the switch of client, so that nothing
            // read for the previous row or client carries over. The deletion needs a successful
            // read first; an employment that is gone by now is skipped.
            boanstell bo;
            if (bo.read(key))
                bo.delete_();
        }
        sm.select(QString(), true);
    }
};

// ---------------------------------------------------------------- functions

class dsfMabFun : public xselectform
{
public:
    // Builds the two date criteria through validity and fills the combos from the data once, when
    // the form is created. Staff members or kinds added later appear in them when the form is
    // opened again.
    dsfMabFun() : xselectform(QStringLiteral("dsfMabFun"), QStringLiteral("dsfmabfun"))
    {
        setWindowTitle(QStringLiteral("Zusatzfunktionen/Qualifikationen suchen"));
        setMinimumWidth(720);
        cmoduleid = QStringLiteral("mf");
        slm->cmoduleid = QStringLiteral("mf");
        slm->ceditform = QStringLiteral("demMabFun");
        // No question for a search without criteria: the period of this Didi year is set.
        sm.lmsgonnouserselection = false;
        validity(QStringLiteral("perDatum"), QStringLiteral("Datum"), QStringLiteral("t.fuvon"), m_from,
                 m_to);
        validity(QStringLiteral("perWiedervorlage"), QStringLiteral("Wiedervorlage"),
                 QStringLiteral("t.vorlagedat"), m_vfrom, m_vto);
        addText(QStringLiteral("txtCaBetreff"), QStringLiteral("Betreff"), QStringLiteral("t.betreff"))
            .like();
        addText(QStringLiteral("txtCaBemerk"), QStringLiteral("Text"), QStringLiteral("t.bemerk")).like();
        QList<QPair<Value, QString>> staff;
        // The wide span stands for "at any time", so that functions of people who have left or are
        // still to come can be searched too.
        for (const auto &[key, name] : mitarbeiterImZeitraum(QDate(1900, 1, 1), QDate(2099, 12, 31)))
            staff << qMakePair(Value(key), name);
        addValues(QStringLiteral("cboMitarbeiter"), QStringLiteral("MitarbeiterIn"),
                  QStringLiteral("t.adrnr"), staff);
        QList<QPair<Value, QString>> kinds;
        for (const auto &[key, name] : funktionen())
            kinds << qMakePair(Value(key), name);
        addValues(QStringLiteral("cboFunktion"), QStringLiteral("Funktion/Qualifikation"),
                  QStringLiteral("t.funr"), kinds);
        addValues(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("t.typ"),
                  {{Value(QStringLiteral("B")), QStringLiteral("Belehrungen/Pflichtschulungen")},
                   {Value(QStringLiteral("F")), QStringLiteral("Funktionen/Anforderungen")},
                   {Value(QStringLiteral("W")), QStringLiteral("Weitere interne Funktionen")},
                   {Value(QStringLiteral("Z")), QStringLiteral("Zusatzqualifikation")}})
            .tip(QStringLiteral("Auswahl nach Typ"));
        // The period of the last search, for the reports that read it.
        slm->afterrequery = [this] {
            // Written after each query, so the reports see the period that the displayed rows were
            // found with and not one typed in since. The destructor removes both entries.
            globals().declare(QStringLiteral("dsfMabFun.DatumVon"), m_from->value());
            globals().declare(QStringLiteral("dsfMabFun.DatumBis"), m_to->value());
        };
    }
    // Presets the period and then searches by itself, which is why the constructor does not set
    // linitialselect. The dates must be in the fields before search(), or the first result would
    // cover all periods.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // "Dieses Kitajahr": from 1 September, of this year once August is over.
        const QDate today = appContext().today();
        // On 15 March 2024 the month is below 9, so y is 2023 and the period runs from 1 September
        // 2023 to 31 August 2024. On 1 September 2024 y is 2024 and the next period begins.
        const int y = today.month() >= 9 ? today.year() : today.year() - 1;
        m_from->setValue(Value(QDate(y, 9, 1)));
        m_to->setValue(Value(QDate(y + 1, 8, 31)));
        search();
        return true;
    }

    ~dsfMabFun() override
    {
        // The names are compared by prefix and without regard to case, so the entries are found
        // however the store spells them, and a further "dsfMabFun." entry would be released as
        // well.
        for (const QString &name : globals().declaredNames())
            if (name.startsWith(QStringLiteral("dsfmabfun."), Qt::CaseInsensitive))
                globals().release(name);
    }

private:
    // From S (today when empty) to E: the date lies between them, or before S with the
    // end of the validity on or after S.
    void validity(const QString &name, const QString &caption, const QString &field, xdatetextbox *&from,
                  xdatetextbox *&to)
    {
        // Both criteria name their text boxes txtVon and txtBis; the object name of the
        // surrounding row tells them apart.
        auto *row = new QWidget(this);
        row->setObjectName(name);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        from = new xdatetextbox(QStringLiteral("txtVon"), row);
        to = new xdatetextbox(QStringLiteral("txtBis"), row);
        h->addWidget(new QLabel(QStringLiteral("von"), row));
        h->addWidget(from);
        h->addWidget(new QLabel(QStringLiteral("bis"), row));
        h->addWidget(to);
        // from and to are references to the caller's members, filled just above. The functions
        // below run long after this call, so they keep copies of the two pointers.
        xdatetextbox *f = from, *t = to;
        addCriterion(
            row, caption,
            [f, t, field](xdatareader &dr) {
                // With 1 September 2023 to 31 August 2024, an entry dated 1 October 2023 matches
                // the first part. One dated 1 March 2020 with a fubis of 30 November 2023 matches
                // the second, as it is still valid on the first day.
                const QDate s = f->value().toDate().isValid() ? f->value().toDate() : appContext().today();
                const QDate e = t->value().toDate();
                // Today stands in for S only if an end was entered. With both fields empty no
                // condition is added, so the test looks at the field itself and not at s, which is
                // valid by then.
                if (!f->value().toDate().isValid() && !e.isValid())
                    return false;
                // Without an end the upper limit is left out and everything from S onwards
                // matches. The field is put into the SQL as text, so it has to be a column name
                // from the code, while the dates are bound. Their order must follow the question
                // marks.
                if (e.isValid())
                    dr.addwherestr(QStringLiteral("((") + field + QStringLiteral(" >= ? AND ") + field +
                                       QStringLiteral(" <= ?) OR (") + field +
                                       QStringLiteral(" < ? AND t.fubis >= ?))"),
                                   {Value(s), Value(e), Value(s), Value(s)});
                else
                    dr.addwherestr(QStringLiteral("(") + field + QStringLiteral(" >= ? OR (") + field +
                                       QStringLiteral(" < ? AND t.fubis >= ?))"),
                                   {Value(s), Value(s), Value(s)});
                return true;
            },
            [f, t] { return !f->value().toDate().isValid() && !t->value().toDate().isValid(); },
            [f, t] {
                // An invalid date is what the empty test above looks for, so this reset makes the
                // criterion count as empty again.
                f->setValue(Value(QDate()));
                t->setValue(Value(QDate()));
            });
    }
    // Filled by validity through its reference parameters. The row widgets own the boxes, so they
    // are not deleted here. m_from and m_to are also used by Init and by the step after each
    // query.
    xdatetextbox *m_from = nullptr, *m_to = nullptr, *m_vfrom = nullptr, *m_vto = nullptr;
};

// The kinds of functions and qualifications, edited in their own form.
class dsfFunktionen : public xselectform
{
public:
    dsfFunktionen() : xselectform(QStringLiteral("dsfFunktionen"), QStringLiteral("dsffunktionen"))
    {
        setWindowTitle(QStringLiteral("Arten von Zusatzfunktionen/Qualifikationen"));
        setMinimumWidth(560);
        cmoduleid = QStringLiteral("mf");
        slm->cmoduleid = QStringLiteral("mf");
        slm->ceditform = QStringLiteral("demFunktion");
        linitialselect = true;
        lrefreshonactive = true;
        addText(QStringLiteral("txtCaBez"), QStringLiteral("Bezeichnung"), QStringLiteral("a.bez")).like();
        // The same four letters as in dsfMabFun, there compared with the type of the entry t and
        // here with that of the kind a. A new type has to be added in both places.
        addValues(QStringLiteral("cboTyp"), QStringLiteral("Typ"), QStringLiteral("a.typ"),
                  {{Value(QStringLiteral("B")), QStringLiteral("Belehrungen/Pflichtschulungen")},
                   {Value(QStringLiteral("F")), QStringLiteral("Funktionen/Anforderungen")},
                   {Value(QStringLiteral("W")), QStringLiteral("Weitere interne Funktionen")},
                   {Value(QStringLiteral("Z")), QStringLiteral("Zusatzqualifikation")}});
        // The kind form takes one key; a new kind is asked for as such.
        slm->editor = [](const QString &form, const Value &key, bool isNew) {
            formsRegistry().doform(form, {isNew ? Value(QStringLiteral("~NEW~")) : key});
        };
        // The clipboard menu, and the arrow beside it.
        const QString tip = QStringLiteral("Aktion auswählen");
        auto *cmdAktionen = cmp->addbutton(QStringLiteral("cmdAktionen"), QStringLiteral("A&ktionen"), tip);
        auto *cmdArrow = cmp->addbutton(QStringLiteral("cmdAktionenMenu"), QStringLiteral("▼"), tip);
        connect(cmdAktionen, &QPushButton::clicked, this, [this] { actions(); });
        connect(cmdArrow, &QPushButton::clicked, this, [this] { actions(); });
        // The right to edit is asked here in the constructor, while the staff list does so in
        // Init.
        const bool edit = userAllowed(QStringLiteral("mf"), u'e');
        cmdAktionen->setEnabled(edit);
        cmdArrow->setEnabled(edit);
    }

private:
    void actions()
    {
        const int chosen =
            prompter().chooseMenu({MenuEntry{QStringLiteral("Markierte Funktion(en) in Ablage &kopieren")},
                                   MenuEntry{QStringLiteral("Funktion(en) aus Ablage &einfügen")}});
        if (chosen == 0) {
            // The name is fixed, without a counter. That works because the cursor is dropped
            // further down in this same branch, which frees the name for the next copy.
            const QString name = QStringLiteral("C_FUNKTIONENABLAGE");
            if (slm->createkeycursor(name, true) > 0)
                formsRegistry().doform(QStringLiteral("exportXMLFunktionen"), {Value(name)});
            else
                MsgInfo(QStringLiteral("Sie haben keine Funktionen markiert!"));
            // Runs after the message branch too, where no cursor may have come about; the
            // existence check covers that case.
            if (Session *s = currentSession(); s && s->isOpen() && cursor::exists(s->connection(), name))
                cursor::drop(s->connection(), name);
        } else if (chosen == 1) {
            if (!allowed(u'v', true))
                return;
            // A single pasted kind opens in its form.
            const qint64 funr = formsRegistry().doform(QStringLiteral("importXmlFunktionen")).toInt();
            if (funr > 0)
                formsRegistry().doform(QStringLiteral("demFunktion"), {Value(funr)});
            // The list is queried again whatever the import returned, because several pasted kinds
            // give no single key but still have to appear.
            sm.select(QString(), true);
        }
    }
};

// ---------------------------------------------------------------- edit forms

class demAnstellForm : public xemform
{
public:
    // The module holds the data and the fields; this class supplies the name, the rights and the
    // frame. The name is a parameter because the same form is registered twice, and cname has to
    // match the name it was opened by.
    explicit demAnstellForm(const QString &name) : xemform(std::make_unique<emanstellung>())
    {
        ccaption = QStringLiteral("Anstellung");
        cname = name;
        cmoduleid = QStringLiteral("mi");
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("al");
        setMinimumWidth(900);
        module()->build(emframe());
        // The title is put together anew at each call, since lnew and the staff member depend on
        // the record loaded. An existing employment gives "Anstellung bearbeiten - " followed by
        // what getmabinfo() returns.
        captionfor = [this](xemform &) {
            return ccaption + (em()->lnew ? QStringLiteral(" hinzufügen") : QStringLiteral(" bearbeiten")) +
                   QStringLiteral(" - ") + module()->getmabinfo();
        };
    }
    // The cast holds because the constructor hands an emanstellung to the base class and nothing
    // here replaces it. A class derived from this form has to keep to that.
    emanstellung *module() const { return static_cast<emanstellung *>(em()); }
};

// Like the employment form, a thin shell around its module: the fields come from the module's
// build, and the title stays the plain caption.
class demFehlzeit : public xemform
{
public:
    demFehlzeit() : xemform(std::make_unique<emanstellunterbrechung>())
    {
        ccaption = QStringLiteral("Anstellungsunterbrechung");
        cname = QStringLiteral("demFehlzeit");
        cmoduleid = QStringLiteral("mi");
        cmoduleperm = QStringLiteral("v");
        creportid = QStringLiteral("al");
        // Both switches belong to the business object and are set before the module builds its
        // fields on it.
        em()->bo()->lbufferoriginal = true;
        em()->bo()->llogdatachange = true;
        static_cast<emanstellunterbrechung *>(em())->build(emframe());
    }
};

// The staff bonus is confirmed once for an employment: what the rule asks.
class frmPersonalBonusInfo : public xform
{
public:
    frmPersonalBonusInfo()
    {
        // The answer is preset to false. Cancelling or closing the window therefore counts as
        // "no", and the caller does not have to tell the two apart.
        presetDialog(*this, QStringLiteral("frmPersonalBonusInfo"), QStringLiteral("Personalbonus"),
                     Value(false));
        auto *lay = new QVBoxLayout(this);
        auto *text = new QLabel(
            QStringLiteral("Eine Anstellung für den Personalbonus wird nur bei Kräften ohne pädagogische "
                           "Qualifikation berücksichtigt, die ab 2023 zusätzlich zum Anstellungsschlüssel "
                           "eingesetzt werden.\n\nMöchten Sie diese Anstellung als Anstellung für den "
                           "Personalbonus kennzeichnen?"),
            this);
        text->setWordWrap(true);
        lay->addWidget(text);
        addOkCancel(lay, *this, [this] {
            // The result has to be set before closeForm(), as the form ends there. This is the one
            // place where the answer becomes true.
            ureturnvalue = Value(true);
            closeForm();
        });
    }
};

} // namespace

// Ties the form names to their classes. The names are the strings that callers pass to doform and
// that the lists carry in ceditform, so a changed spelling here breaks those calls when they run
// and not when the program is built.
void registerStaffForms(FormFactory &factory)
{
    // Both names lead to the same class and differ in the flag of the constructor. The list of one
    // client opens frmMitarb, the lists over all clients open frmMitarbMod. The arguments are
    // ignored while the form is created.
    registerForm(factory, QStringLiteral("frmMitarb"),
                 [](const QList<Value> &) { return new frmmitarb(false); });
    registerForm(factory, QStringLiteral("frmMitarbMod"),
                 [](const QList<Value> &) { return new frmmitarb(true); });
    registerForm<dsfMitarbeiter>(factory, QStringLiteral("dsfMitarbeiter"));
    registerForm<dsfAnstellungen>(factory, QStringLiteral("dsfAnstellungen"));
    registerForm<dsfallemitarbeiter>(factory, QStringLiteral("dsfallemitarbeiter"));
    registerForm<dpfMitarbeiter>(factory, QStringLiteral("dpfMitarbeiter"));
    registerForm<dsfalleanstellungen>(factory, QStringLiteral("dsfalleanstellungen"));
    registerForm<dsfMabFun>(factory, QStringLiteral("dsfMabFun"));
    registerForm<dsfFunktionen>(factory, QStringLiteral("dsfFunktionen"));
    registerForm<frmPersonalBonusInfo>(factory, QStringLiteral("frmPersonalBonusInfo"));
    // The remaining staff forms are registered by their own modules. They depend on being called
    // from here.
    registerSpecialistForms(factory);
    registerAppointmentForms(factory);
    registerAttendanceForms(factory);
    registerMealTypeForms(factory);
    registerStaffOverviewForms(factory);
    registerRosterForms(factory);
    // One class under two names, each passing its own name on so that cname fits. The employment
    // list opens "demAnstellung" through its ceditform.
    xemform::registerForm(
        factory, QStringLiteral("demAnstell"),
        [] { return new demAnstellForm(QStringLiteral("demAnstell")); }, true);
    xemform::registerForm(
        factory, QStringLiteral("demAnstellung"),
        [] { return new demAnstellForm(QStringLiteral("demAnstellung")); }, true);
    xemform::registerForm(
        factory, QStringLiteral("demFehlzeit"), [] { return new demFehlzeit(); }, true);
}

} // namespace kita
