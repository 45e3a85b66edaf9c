// The portal messages and links: the message list in which import messages are worked
// off and the initial transfer is prepared, the message editor, and the link list.

#include "portals/forms/portallists.h"

#include "data/bofactory.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "io/batchrun.h"
#include "portals/littlebirdportal.h"
#include "portals/portalbase.h"
#include "portals/portallink.h"
#include "reports/systemrows.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/portalkind.h"
#include "util/strings.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <functional>
#include <optional>

namespace kita {

namespace {

const QString kNoRight = QStringLiteral("Sie haben keine Berechtigung für diese Funktion!");

// The child as the portal forms name it: full name, ", geb. " and birth date.
QString childInfo(qint64 kindnr)
{
    // A number of 0 or less stands for "no child", so the database is not asked.
    if (kindnr <= 0)
        return QString();
    QueryResult r;
    // A caption: unread (told by the reader) it names no child, and nothing is written on it.
    if (readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                     QStringLiteral("k.name, k.vorname, k.gebdatum"), QStringLiteral("k.kindnr = ?"),
                     {Value(kindnr)}, QString(), r) != ReadOutcome::Rows)
        return QString();
    const QString name = cwc(r.value(0, QStringLiteral("vorname")).toString().trimmed(),
                             r.value(0, QStringLiteral("name")).toString().trimmed());
    const QDate geb = r.value(0, QStringLiteral("gebdatum")).toDate();
    // Without a valid birth date the name stands alone, without the ", geb. " part.
    return geb.isValid() ? name + QStringLiteral(", geb. ") + fd4(geb) : name;
}

// Empty for a number of 0 or less. The message editor stores 0 when "Erledigt" is unticked, so the
// name beside the box disappears with the tick.
QString userName(const Value &usernr)
{
    if (usernr.toInt() <= 0)
        return QString();
    return systemRows(QStringLiteral("sysuse"), QStringLiteral(" WHERE usernr = ? LIMIT 1"), {usernr})
        .value(0, QStringLiteral("fullname"))
        .toString()
        .trimmed();
}

// Decides whether the message list offers the initial transfer. A procedure added to this list
// gets the button "Initialabgleich" without any further change.
bool wantsInitialTransfer()
{
    return activePortal().isverfahren(QStringLiteral("DIVAPLANER;KIVAN;LITTLEBIRD"));
}

} // namespace

// ---------------------------------------------------------------- message list

class dsfPortalm : public xselectform
{
public:
    explicit dsfPortalm(const Value &param)
        : xselectform(QStringLiteral("dsfPortalm"), QStringLiteral("dsfportalm"))
    {
        setWindowTitle(QStringLiteral("Portalnachrichten"));
        setMinimumWidth(820);
        cmoduleid = QStringLiteral("pm");
        slm->cmoduleid = QStringLiteral("pm");
        slm->ceditform = QStringLiteral("demportalm");
        // Double clicks and the edit button end in edit(), where the right is checked before the
        // editor opens.
        slm->editor = [this](const QString &, const Value &key, bool isNew) { edit(key, isNew); };
        linitialselect = true;
        lrefreshonactive = true;
        // Case and surrounding blanks do not matter: " faellig " opens the list with the open
        // messages as well. The wish is only noted here and applied in Init().
        m_faellig = param.toString().trimmed().toUpper() == u"FAELLIG";
        addText(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QStringLiteral("m.betreff")).like();
        addText(QStringLiteral("txtStichwort"), QStringLiteral("Stichwort"),
                QStringLiteral("m.betreff;m.text;m.aktion"))
            .like();
        addPeriod(QStringLiteral("txtDatum"), QStringLiteral("Datum"))
            .field(QStringLiteral("m.anldat"), QStringLiteral("D"));
        addText(QStringLiteral("txtKind"), QStringLiteral("Kind"), QStringLiteral("k.fname")).like();
        area = addArea(QStringLiteral("dsfportalm"));
        chkOffen = new QCheckBox(QStringLiteral("Nur offene Importnachrichten anzeigen"), this);
        chkOffen->setObjectName(QStringLiteral("chkOffen"));
        // The criterion consists of three functions: the first adds the condition and tells
        // whether it did, the second tells whether the criterion is empty, and the third resets
        // it.
        addCriterion(
            chkOffen, QString(),
            [this](xdatareader &dr) {
                if (!chkOffen->isChecked())
                    return false;
                // A message whose "erledigt" was never set counts as open, hence the test for NULL
                // beside the one for false. Messages of other types drop out even when they are
                // not done.
                dr.addwherestr(QStringLiteral("m.typ = 'I' AND (m.erledigt IS NULL OR m.erledigt = ?)"),
                               {Value(false)});
                return true;
            },
            [this] { return !chkOffen->isChecked(); },
            [this] {
                // Without the blocker the reset would fire toggled() and start a search of its own
                // in the middle of resetting the criteria.
                const QSignalBlocker quiet(chkOffen);
                chkOffen->setChecked(false);
            });
        // Ticking searches at once, but not before linit is set, so changes during the
        // construction start no search.
        connect(chkOffen, &QCheckBox::toggled, this, [this] {
            if (linit)
                refreshonactive();
        });
        cmdAufloesen =
            cmp->addbutton(QStringLiteral("cmdDsAufloesen"), QStringLiteral("Verb.auflösen"),
                           QStringLiteral("Portalnachricht(en) und damit verbundene Portalverknüpfung "
                                          "auflösen"));
        cmdInitial = cmp->addbutton(QStringLiteral("cmdInitial"), QStringLiteral("Initialabgleich"),
                                    QStringLiteral("Alle aktiven Kinder zum Portal übertragen"));
        cmdErledigt = cmp->addbutton(QStringLiteral("cmdDsErledigt"), QStringLiteral("Erledigt setzen"),
                                     QStringLiteral("Ausgewählte Nachrichten auf erledigt setzen"));
        cmdAnonym = cmp->addbutton(QStringLiteral("cmdDsAnonym"), QStringLiteral("Anonymisieren"),
                                   QStringLiteral("Anonymisierte Übertragung festlegen (rechte Maustaste: "
                                                  "zurücksetzen)"));
        cmdUebertragen = cmp->addbutton(QStringLiteral("cmdUebertragen"), QStringLiteral("Übertragen"),
                                        QStringLiteral("Alle aktiven Kinder zum Portal übertragen"));
        // Qt emits customContextMenuRequested() only under this policy. Without it a right click
        // could not reset the anonymised transfer.
        cmdAnonym->setContextMenuPolicy(Qt::CustomContextMenu);
        // One button with two jobs: which one applies is decided at the click by m_statusmode,
        // which areachanged() sets together with the caption.
        connect(cmdAufloesen, &QPushButton::clicked, this, [this] {
            if (m_statusmode)
                statusquery();
            else
                dissolve();
        });
        connect(cmdErledigt, &QPushButton::clicked, this, [this] { setdone(); });
        connect(cmdInitial, &QPushButton::clicked, this, [this] { initial(); });
        connect(cmdAnonym, &QPushButton::clicked, this, [this] { anonymise(QStringLiteral("SET")); });
        connect(cmdAnonym, &QWidget::customContextMenuRequested, this,
                [this] { anonymise(QStringLiteral("RESET")); });
        // Goes to the portal directly, without frame(): the transfer does not depend on which
        // messages are marked. initial() shows this button once it has listed something.
        connect(cmdUebertragen, &QPushButton::clicked, this, [] { activePortal().sendinitialabgleich(); });
        // Connected after the buttons have been made, because areachanged() sets the caption of
        // cmdAufloesen and would meet a null pointer before.
        connect(area, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int i) { areachanged(i); });
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        // After the criteria's reset, which unticks it; ticking searches again.
        chkOffen->setChecked(m_faellig);
        // The base form may have made no such button. Where it exists it is hidden, as edit()
        // ignores requests for new messages anyway.
        if (cmdNew)
            cmdNew->hide();
        cmdInitial->setVisible(wantsInitialTransfer());
        // Both buttons belong to a prepared initial transfer and stay hidden until initial() has
        // found messages for it.
        cmdAnonym->hide();
        cmdUebertragen->hide();
        return true;
    }

private:
    void edit(const Value &key, bool isNew)
    {
        if (isNew)
            return;
        // Viewing needs the right "v", whereas the actions on marked messages ask for "e" in
        // frame().
        if (!allowed(u'v')) {
            MsgInfo(kNoRight);
            return;
        }
        formsRegistry().doform(QStringLiteral("demportalm"), {key});
    }

    // The frame of every action on the selected messages: the edit right, a selection,
    // the question; the list is searched again in any case.
    bool frame(const QString &question, bool confirmTyped, QList<Value> &keys)
    {
        if (!allowed(u'e')) {
            MsgInfo(kNoRight);
            return false;
        }
        // Marked rows take precedence. The current row stands in only when none is marked: with
        // rows 2 and 3 marked and the cursor on 7, the action works on 2 and 3.
        keys = slm->markedKeys();
        if (keys.isEmpty() && !slm->currentKey().isNull())
            keys << slm->currentKey();
        if (keys.isEmpty()) {
            MsgInfo(QStringLiteral("Es ist kein Eintrag ausgewählt!"));
            return false;
        }
        // confirmTyped selects the stronger question through MsgConfirm(). Dissolving links uses
        // it; the other actions ask a plain yes or no.
        const bool yes = confirmTyped ? MsgConfirm(question) : MsgYesNo(question);
        if (!yes) {
            // After a "no" the list is refreshed here. After a "yes" the caller does its work
            // first and then refreshes, so that the list shows the result.
            refreshonactive();
            return false;
        }
        return true;
    }

    // The change of every selected message in one run: a message that cannot be changed
    // undoes the others, so that the action can be repeated on the same selection.
    static bool inrun(const QString &title, const QList<Value> &keys,
                      const std::function<bool(const Value &)> &change)
    {
        BatchRunSetup setup;
        setup.title = title;
        setup.table = QStringLiteral("portalm");
        setup.tell = true;
        BatchRun run(std::move(setup));
        if (!run.start())
            return false;
        // The first failure ends the loop: if the third of five messages fails, the changes of the
        // first two are undone and the last two are not tried.
        for (const Value &k : keys)
            if (!run.unit([&] { return change(k); })) {
                // Undone before the message appears, so the run does not stay open while the user
                // reads it.
                run.rollback();
                MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden. Es wurde nichts "
                                      "geändert."));
                return false;
            }
        // A commit can still fail after every unit has succeeded. This message therefore carries
        // the run's own error text, which the one above has no use for.
        if (!run.commit()) {
            MsgErr(QStringLiteral("Die Änderungen konnten nicht gespeichert werden:\n") + run.error() +
                   QStringLiteral("\nEs wurde nichts geändert."));
            return false;
        }
        return true;
    }

    void dissolve()
    {
        QList<Value> keys;
        // Asks through MsgConfirm(), since a link taken away here cannot be restored from this
        // list.
        if (!frame(QStringLiteral(
                       "Wollen Sie die markierten Nachrichten entfernen und auch die damit verbundenen "
                       "Portalzuordnungen zu den betreffenden Kindern auflösen?"),
                   true, keys))
            return;
        // A message gone with the link of one marked before it needs nothing more.
        inrun(QStringLiteral("Portalzuordnungen auflösen"), keys, [](const Value &k) {
            boPortalM m;
            if (!m.read(k))
                return true;
            const qint64 ponr = m.ds.value(QStringLiteral("ponr")).toInt();
            boPortal po;
            // The order matters: the link is read only if the message has a number for it, and
            // deleted only if it could be read. A missing number or link counts as done, so it
            // does not undo the whole run.
            return ponr <= 0 || !po.read(Value(ponr)) || po.delete_();
        });
        refreshonactive();
    }

    void statusquery()
    {
        // The export runs' status comes from the Little Bird connector alone.
        if (portalKindOf(activePortal().verfahren) != PortalKind::LittleBird)
            return;
        QList<Value> keys;
        if (!frame(QStringLiteral(
                       "Wollen Sie zu den markierten Exportläufen den Verarbeitungsstatus aus LittleBird "
                       "abfragen?"),
                   false, keys))
            return;
        // The messages are refreshed one by one and not through inrun(), so an earlier message
        // keeps its new status whatever happens to a later one.
        if (auto *lb = dynamic_cast<boportallittlebird *>(&activePortal()))
            for (const Value &k : keys)
                lb->refreshticketmessage(k);
        refreshonactive();
    }

    void setdone()
    {
        QList<Value> keys;
        if (!frame(QStringLiteral("Wollen Sie die markierten Nachrichten auf erledigt setzen?"), false, keys))
            return;
        inrun(QStringLiteral("Portalnachrichten erledigt setzen"), keys, [](const Value &k) {
            boPortalM m;
            // A message that can no longer be read counts as done. Returning false would undo the
            // change of all the others.
            if (!m.read(k))
                return true;
            m.ds.set(QStringLiteral("erledigt"), Value(true));
            return m.write();
        });
        refreshonactive();
    }

    // Serves both directions: "SET" comes from the click, "RESET" from the right click on the same
    // button. Any mode other than "SET" words the question and the subject as a reset.
    void anonymise(const QString &mode)
    {
        QList<Value> keys;
        if (!frame(QStringLiteral("Wollen Sie für die markierten Kinder die anonymisierte Übertragung ") +
                       (mode == u"SET" ? QStringLiteral("festlegen?") : QStringLiteral("zurücksetzen?")),
                   false, keys))
            return;
        // The message's subject and its child's link change together.
        inrun(QStringLiteral("Anonymisierte Übertragung festlegen"), keys, [&mode](const Value &k) {
            boPortalM m;
            if (!m.read(k))
                return true;
            // The subject is replaced as a whole, not extended, so setting the anonymised transfer
            // twice still gives "Initialexport anonymisiert" and a reset gives "Initialexport".
            m.ds.set(QStringLiteral("betreff"),
                     Value(QStringLiteral("Initialexport") +
                           (mode == u"SET" ? QStringLiteral(" anonymisiert") : QString())));
            // The subject is written before the link is looked at. Returning false here makes
            // inrun() undo the messages already changed.
            if (!m.write())
                return false;
            const qint64 ponr = m.ds.value(QStringLiteral("ponr")).toInt();
            const qint64 kindnr = m.ds.value(QStringLiteral("kindnr")).toInt();
            // A message without a link of its child has only its subject to change.
            boPortal po;
            // The child number is compared as well: if the link belongs to another child than the
            // message, it must not be changed on this message's account.
            if (ponr <= 0 || !po.read(Value(ponr)) || po.ds.value(QStringLiteral("kindnr")).toInt() != kindnr)
                return true;
            return po.setanonym(ponr, kindnr, mode);
        });
        refreshonactive();
    }

    // Prepares the initial transfer and then shows its messages. The portal has to be asked first,
    // because the search further down lists what is there afterwards.
    void initial()
    {
        activePortal().initbestandsabgleich(true);
        cmdErledigt->hide();
        // Changing the index runs areachanged(), which unticks the filter for open messages. The
        // box is then locked, so the list stays in this area.
        area->setCurrentIndex(5);
        area->setEnabled(false);
        // Needed in case area 5 was chosen already: the index does not change then, and
        // areachanged() is not called.
        chkOffen->setChecked(false);
        refreshonactive();
        // Counted after the refresh, so it is the number of messages just listed. A list without a
        // model counts as 0.
        const int rows = slm->lstList->model() ? slm->lstList->model()->rowCount() : 0;
        if (rows > 0) {
            // The portal is told the number of listed rows before the transfer button can be
            // pressed. With no rows both buttons stay hidden, as there is nothing to transfer.
            activePortal().ninitialkinder = rows;
            cmdAnonym->show();
            cmdUebertragen->show();
        }
    }

    void areachanged(int index)
    {
        // Area 4 holds the export runs, for which there is a status to query instead of a link to
        // dissolve. Area indexes are fixed here and in initial(), so a changed order of the areas
        // has to be followed in both.
        m_statusmode = index == 4;
        cmdAufloesen->setText(m_statusmode ? QStringLiteral("Status aktual.")
                                           : QStringLiteral("Verb.auflösen"));
        // The filter for open messages lets only type "I" through and would work against these two
        // areas.
        if (index == 4 || index == 5)
            chkOffen->setChecked(false);
    }

    // Kept from the constructor to Init(), since the reset of the criteria in between would lose a
    // tick set earlier.
    bool m_faellig = false;
    // True while area 4 is chosen; it switches the job of cmdAufloesen.
    bool m_statusmode = false;
    xselectareacombobox *area = nullptr;
    QCheckBox *chkOffen = nullptr;
    QPushButton *cmdAufloesen = nullptr, *cmdInitial = nullptr, *cmdErledigt = nullptr, *cmdAnonym = nullptr,
                *cmdUebertragen = nullptr;
};

// ---------------------------------------------------------------- message editor

class demportalm : public xemform
{
public:
    demportalm() : xemform(std::make_unique<boPortalM>())
    {
        ccaption = QStringLiteral("Portalnachricht");
        cname = QStringLiteral("demportalm");
        cmoduleid = QStringLiteral("pm");
        cmdNew->hide();
        FormBuilder b(emframe(), QStringLiteral("portalm"));
        b.textBlocks(QStringLiteral("txtBetreff"), QStringLiteral("Betreff"), QStringLiteral("betreff"),
                     QStringLiteral("TASKBETR"));
        b.memo(QStringLiteral("edtText"), QStringLiteral("Text"), QStringLiteral("text"), 5);
        b.memo(QStringLiteral("edtAktion"), QStringLiteral("Bemerkung"), QStringLiteral("aktion"), 3);
        chkErledigt =
            &b.check(QStringLiteral("chkErledigt"), QStringLiteral("Erledigt"), QStringLiteral("erledigt"));
        // Boxes with an empty field name are bound to no column. Their text is set by the hook
        // after loading, and they are read-only because nothing would carry an input back.
        txtErluser = &b.text(QStringLiteral("txtErluser"), QStringLiteral("von"), QString());
        txtErluser->setReadOnly(true);
        txtAnldat = &b.text(QStringLiteral("txtAnldat"), QStringLiteral("Importiert am"), QString());
        txtAnldat->setReadOnly(true);
        txtAnluser = &b.text(QStringLiteral("txtAnluser"), QStringLiteral("von"), QString());
        txtAnluser->setReadOnly(true);
        b.text(QStringLiteral("txtVorgang"), QStringLiteral("Vorgang"), QStringLiteral("vorgang"))
            .setReadOnly(true);
        txtKind = &b.text(QStringLiteral("txtKind"), QStringLiteral("Kind"), QString());
        txtKind->setReadOnly(true);
        const QList<xbutton *> btns =
            b.buttons({{QStringLiteral("cmdKind"), QStringLiteral("Kind bearbeiten")},
                       {QStringLiteral("cmdZuordnen"), QStringLiteral("Anderes Kind zuordnen")}});
        // The buttons are taken by their position in the list above, so a new one belongs at its
        // end.
        cmdKind = btns.value(0);
        cmdZuordnen = btns.value(1);
        b.stretch();
        // Comes after the last control has been built, so that the binding finds them all.
        emframe()->bindControls();
        connect(cmdKind, &QPushButton::clicked, this, [this] {
            const qint64 kindnr = em()->ds().value(QStringLiteral("kindnr")).toInt();
            if (kindnr > 0)
                formsRegistry().doform(QStringLiteral("frmKind"), {Value(kindnr)});
        });
        connect(cmdZuordnen, &QPushButton::clicked, this, [this] { reassign(); });
        // Keeps the user who settled the message in step with the tick. Ticked by user 12, an
        // empty "erluser" becomes 12, while a 7 already there stays 7; unticking sets it to 0.
        connect(chkErledigt, &QCheckBox::toggled, this, [this](bool on) {
            // While the hook below fills the form, a change of the box is not the user's doing and
            // must not alter the record.
            if (m_loading)
                return;
            Value user = em()->ds().value(QStringLiteral("erluser"));
            if (on && user.toInt() <= 0)
                user = Value(appContext().userNumber());
            else if (!on)
                user = Value(0);
            em()->ds().set(QStringLiteral("erluser"), user);
            txtErluser->setText(userName(user));
        });
        captionfor = [this](xemform &) { return caption(); };
        // A subject the list cannot carry is refused, never cut.
        em()->sethook(xeditmodul::Hook::BeforeSaveDataset, [](xeditmodul &m) {
            // Exactly 200 characters still pass and 201 are refused. Returning false stops the
            // save, and the text stays in the form to be shortened.
            if (m.ds().value(QStringLiteral("betreff")).toString().size() <= 200)
                return true;
            MsgInfo(QStringLiteral("Der Betreff darf höchstens 200 Zeichen lang sein!"));
            return false;
        });
        // Runs after a record has been loaded and fills what is not bound to a column: date, user
        // names and child. It also adapts the form to the message's type.
        em()->sethook(xeditmodul::Hook::AfterInitDataset, [this](xeditmodul &m) {
            m_loading = true;
            const Record &ds = m.ds();
            const bool lauf = ds.value(QStringLiteral("typ")).toString().trimmed() == u"L";
            const bool imp = ds.value(QStringLiteral("typ")).toString().trimmed() == u"I";
            // The caption is put together from two parts: "Importiert am" for type "I",
            // "exportiert am" for the others. The label is searched by its name and skipped if it
            // is not found.
            if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblAnldat")))
                l->setText((imp ? QStringLiteral("Im") : QStringLiteral("ex")) +
                           QStringLiteral("portiert am"));
            txtAnldat->setText(
                ds.value(QStringLiteral("anldat")).toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
            txtAnluser->setText(userName(ds.value(QStringLiteral("anluser"))));
            txtErluser->setText(userName(ds.value(QStringLiteral("erluser"))));
            txtKind->setText(childInfo(ds.value(QStringLiteral("kindnr")).toInt()));
            // A message of type "L" concerns a run and not one child, so the child's name and both
            // buttons that work on a child disappear.
            txtKind->setVisible(!lauf);
            cmdKind->setVisible(!lauf);
            cmdZuordnen->setVisible(!lauf);
            m_loading = false;
            return true;
        });
    }

private:
    QString caption() const
    {
        // Reads the child anew at each call, so after reassign() the title follows the new child
        // number. A message without a readable child gets the general title.
        const QString info = childInfo(em()->ds().value(QStringLiteral("kindnr")).toInt());
        return info.isEmpty() ? QStringLiteral("Portaleintrag")
                              : QStringLiteral("Portalnachricht für ") + info;
    }

    // Moves the message to another child. If it belongs to a link, the link and the link's
    // messages of the old child move with it.
    void reassign()
    {
        if (!MsgYesNo(QStringLiteral("Möchten Sie diesem Portaleintrag einem anderen Kind zuordnen?")))
            return;
        const qint64 old = em()->ds().value(QStringLiteral("kindnr")).toInt();
        QueryResult r;
        // The result may be ignored because the name only prefills the search of the pick dialog.
        std::ignore = readDataRows(QStringLiteral("ki"), QStringLiteral("%d\\kind k"),
                                   QStringLiteral("k.name, k.vorname"), QStringLiteral("k.kindnr = ?"),
                                   {Value(old)}, QString(), r);
        // Name and first name are handed over as one text, separated by "#", such as
        // "Muster#Anna".
        const Value picked =
            formsRegistry().doform(QStringLiteral("dpfkinder"),
                                   {Value(r.value(0, QStringLiteral("name")).toString().trimmed() + u'#' +
                                          r.value(0, QStringLiteral("vorname")).toString().trimmed())});
        // A cancelled or empty choice becomes 0 and ends here, as does picking the child the
        // message already has.
        const qint64 neu = picked.toString().trimmed().toLongLong();
        if (neu <= 0 || neu == old)
            return;
        const qint64 ponr = em()->ds().value(QStringLiteral("ponr")).toInt();
        // The link and its messages move together or not at all.
        Connection *c = tableConnection(QStringLiteral("portalm"));
        // Optional because a transaction needs a connection, and there may be none. The checks of
        // t below cover that case.
        std::optional<Transaction> t;
        if (c)
            t.emplace(*c, Connection::TransactionMode::Immediate);
        // A child keeps at most one link: one that has its own is not given a second. Asked
        // inside the transaction, so that no other workstation links the child in between.
        boPortal own;
        // Stays at None if no transaction could be started. The check is skipped then, and the
        // "ok" below ends the attempt with the error message.
        ReadOutcome owned = ReadOutcome::None;
        if (t && t->isActive()) {
            // Told after the rollback, not with the transaction open.
            ReadFailuresToldByCaller told;
            owned = own.getportalsatzofkind(neu);
        }
        // Not known whether the child has a link of its own: it is not given a second.
        if (owned == ReadOutcome::Failed) {
            // t can be used without a test here: owned leaves None only inside the active
            // transaction. The same holds for the rollback in the next check.
            t->rollback();
            MsgErr(QStringLiteral("Die Verknüpfungen des gewählten Kindes konnten nicht gelesen werden. Die "
                                  "Verknüpfung wurde nicht geändert."));
            return;
        }
        // A link found for the chosen child is no obstacle if it is the very link to be moved. If
        // the message has link 5, a found 5 passes and a found 8 is refused.
        if (owned == ReadOutcome::Rows && own.ds.value(QStringLiteral("ponr")).toInt() != ponr) {
            t->rollback();
            MsgInfo(QStringLiteral("Das gewählte Kind ist bereits mit dem Portal verknüpft! Lösen Sie zuerst "
                                   "dessen Verknüpfung auf."));
            return;
        }
        boPortal po;
        boPortalM pm;
        bool ok = t && t->isActive();
        // The old child is part of the condition, so a link that has been given to a third child
        // in the meantime is not taken away from it.
        if (ok && ponr > 0)
            ok = po.sqlupdate(QStringLiteral("kindnr = ?"), QStringLiteral("ponr = ? AND kindnr = ?"),
                              {Value(neu), Value(ponr), Value(old)});
        // With a link, all of its messages for the old child move, not just the one shown. Without
        // a link only this message is changed, found by its own key.
        if (ok && ponr > 0)
            ok = pm.sqlupdate(QStringLiteral("kindnr = ?"), QStringLiteral("ponr = ? AND kindnr = ?"),
                              {Value(neu), Value(ponr), Value(old)});
        else if (ok)
            ok = pm.sqlupdate(QStringLiteral("kindnr = ?"), QStringLiteral("pmnr = ?"),
                              {Value(neu), em()->getkey()});
        // A failed step and a failed commit end the same way. t is tested before the rollback
        // because without a connection it holds nothing.
        if (!ok || !t->commit()) {
            if (t)
                t->rollback();
            MsgErr(QStringLiteral("Die Nachricht konnte dem gewählten Kind nicht zugeordnet werden; es wurde "
                                  "nichts geändert."));
            return;
        }
        // The form follows only after the commit, so a failed move leaves it with the old child.
        // The business object's dso gets the same number as the form's record.
        em()->ds().set(QStringLiteral("kindnr"), Value(neu));
        if (em()->bo())
            em()->bo()->dso.set(QStringLiteral("kindnr"), Value(neu));
        // The box is not bound to the record, so its text and the window title have to be renewed
        // by hand.
        txtKind->setText(childInfo(neu));
        if (window())
            window()->setWindowTitle(caption());
    }

    xcheckbox *chkErledigt = nullptr;
    xtextbox *txtErluser = nullptr, *txtAnldat = nullptr, *txtAnluser = nullptr, *txtKind = nullptr;
    xbutton *cmdKind = nullptr, *cmdZuordnen = nullptr;
    // Set while the hook fills the form, so that the handler of "Erledigt" leaves the record
    // alone.
    bool m_loading = false;
};

// ---------------------------------------------------------------- link list

class dsfPortal : public xselectform
{
public:
    dsfPortal() : xselectform(QStringLiteral("dsfPortal"), QStringLiteral("dsfportal"))
    {
        setWindowTitle(QStringLiteral("Portalnachrichten"));
        setMinimumWidth(760);
        cmoduleid = QStringLiteral("po");
        slm->cmoduleid = QStringLiteral("po");
        // Links have no editor of their own. The handler opens nothing and merely tells a user
        // without the right "v" about it.
        slm->editor = [this](const QString &, const Value &, bool isNew) {
            if (!isNew && !allowed(u'v'))
                MsgInfo(kNoRight);
        };
        linitialselect = true;
        lrefreshonactive = true;
        addPeriod(QStringLiteral("txtDatum"), QStringLiteral("Datum"))
            .field(QStringLiteral("p.datumzeit"), QStringLiteral("D"));
        addText(QStringLiteral("txtKind"), QStringLiteral("Kind in VelnarDIVA"), QStringLiteral("k.fname"))
            .like();
        addText(QStringLiteral("txtKindPortal"), QStringLiteral("Kind im Portal"),
                QStringLiteral("p.kindname"))
            .like();
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        if (cmdNew)
            cmdNew->hide();
        return true;
    }
};

// The period of the initial transfer: from and to as dd.mm.yyyy, with the run's options
// as check boxes below. A period that is no valid pair of dates is refused with a message
// and the dialog stays open.
bool choosePeriodWithOptions(QDate &from, QDate &to, const QString &text, const QString &title,
                             const QStringList &options, QList<bool> &checked)
{
    QDialog d;
    d.setObjectName(QStringLiteral("dlgPortalZeitraum"));
    d.setWindowTitle(title);
    auto *lay = new QFormLayout(&d);
    lay->addRow(new QLabel(text, &d));
    auto *von = new QLineEdit(fd4(from), &d);
    von->setObjectName(QStringLiteral("txtVon"));
    auto *bis = new QLineEdit(fd4(to), &d);
    bis->setObjectName(QStringLiteral("txtBis"));
    lay->addRow(QStringLiteral("von"), von);
    lay->addRow(QStringLiteral("bis"), bis);
    QList<QCheckBox *> boxes;
    for (int i = 0; i < options.size(); ++i) {
        auto *c = new QCheckBox(options.at(i), &d);
        c->setObjectName(QStringLiteral("chkOption%1").arg(i + 1));
        lay->addRow(c);
        boxes << c;
    }
    auto *box = new QDialogButtonBox(&d);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    // Declared outside the handler, which fills them by reference, so the dates checked there are
    // still at hand after the dialog has closed.
    QDate f, t;
    QObject::connect(box, &QDialogButtonBox::accepted, &d, [&] {
        f = QDate::fromString(von->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        t = QDate::fromString(bis->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        // An end equal to the beginning is accepted and gives a period of one day. A day that does
        // not exist, such as 31.02., makes the date invalid and is refused like an empty box.
        if (!f.isValid() || !t.isValid() || t < f) {
            MsgErr(
                QStringLiteral("Bitte geben Sie einen gültigen Zeitraum ein (TT.MM.JJJJ, das Ende nicht vor "
                               "dem Beginn)!"));
            return;
        }
        // Reached only with a valid period. The early return above skips it, which is what keeps
        // the dialog open.
        d.accept();
    });
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addRow(box);
    // After "Abbruch" the caller's from, to and checked remain as they were.
    if (d.exec() != QDialog::Accepted)
        return false;
    from = f;
    to = t;
    // Emptied first, so that old entries do not shift the new ones. Entry i then belongs to option
    // i: with the second of two boxes ticked, the list is false, true.
    checked.clear();
    for (QCheckBox *c : std::as_const(boxes))
        checked << c->isChecked();
    return true;
}

bool choosePeriod(QDate &from, QDate &to, const QString &text, const QString &title)
{
    // Without options no check boxes are made, and the list of their states comes back empty and
    // is dropped.
    QList<bool> none;
    return choosePeriodWithOptions(from, to, text, title, {}, none);
}

void registerPortalListForms(FormFactory &factory)
{
    // The two hooks let the portal code ask for a period without knowing these dialogs. Both take
    // their dates by reference as start values and return the chosen ones in them.
    portalPeriodDialog() = choosePeriod;
    portalPeriodOptionsDialog() = choosePeriodWithOptions;
    // The list takes one argument, which opens it with the open messages if it is "FAELLIG".
    registerForm<dsfPortalm, Value>(factory, QStringLiteral("dsfPortalm"));
    registerForm<dsfPortal>(factory, QStringLiteral("dsfPortal"));
    xemform::registerForm(
        factory, QStringLiteral("demportalm"), [] { return new demportalm; }, true);
}

} // namespace kita
