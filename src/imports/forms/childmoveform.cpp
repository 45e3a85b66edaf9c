/*
 * Moves the children listed in a cursor to a client or facility area that the user picks in a
 * dialog. The form is given only the cursor's name, and Init refuses to open it unless the session
 * is open and holds that cursor. Picking a client decides whether the area box appears. Confirming
 * works out the target client and the area, reads the keys and hands the children that pass the
 * checks to moveChildToClient. Counts and reasons are gathered during the loop and shown in one
 * message before the form closes.
 */
#include "imports/forms/childmoveform.h"

#include "data/connection.h"
#include "data/cursors.h"
#include "data/odbc.h"
#include "data/session.h"
#include "fees/forms/clientaccess.h"
#include "imports/childmove.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectors.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kita {

namespace {

// The widgets are created with the form as their parent, so Qt deletes them with it and the
// pointers at the end of the class own nothing.
class frmkindertoman : public xform
{
public:
    explicit frmkindertoman(const QString &cursorName) : m_cursor(cursorName)
    {
        lescapecloses = true;
        presetDialog(*this, QStringLiteral("frmkindertoman"),
                     QStringLiteral("Kinder auf Mandant übertragen"));
        setMinimumWidth(480);
        auto *lay = new QVBoxLayout(this);
        auto *intro =
            new QLabel(QStringLiteral("Legen Sie hier den Mandanten und ggf. den Einrichtungsbereich fest, "
                                      "dem die ausgewählten Kindern zugeordnet werden sollen."),
                       this);
        intro->setObjectName(QStringLiteral("lblText"));
        intro->setWordWrap(true);
        lay->addWidget(intro);
        lay->addWidget(new QLabel(QStringLiteral("Mandant"), this));
        cboMandant = new QComboBox(this);
        cboMandant->setObjectName(QStringLiteral("cboMandant"));
        cboMandant->setMaxVisibleItems(12);
        lay->addWidget(cboMandant);
        lblBereich = new QLabel(QStringLiteral("Bereich"), this);
        lblBereich->setObjectName(QStringLiteral("lblBereich"));
        lay->addWidget(lblBereich);
        cboBereich = new cboselectmanbereich(QStringLiteral("cboBereich"), this);
        cboBereich->lplacedinform = false;
        lay->addWidget(cboBereich);
        // Both stay hidden until clientChosen() finds areas. Visibility is more than looks here:
        // apply() reads the area box only while it is visible.
        lblBereich->hide();
        cboBereich->hide();
        auto *hint =
            new QLabel(QStringLiteral("Klicken Sie auf 'Übernehmen' um die zuvor ausgewählten Kinder in den "
                                      "gewählten Mandaten zu übernehmen.\nMit 'Abbruch' können Sie den "
                                      "Vorgang abbrechen."),
                       this);
        hint->setObjectName(QStringLiteral("lblHinweis"));
        hint->setWordWrap(true);
        lay->addWidget(hint);
        fillClients();
        // QComboBox emits activated only for a choice made by the user, so the setCurrentIndex
        // call in fillClients() does not start clientChosen().
        connect(cboMandant, &QComboBox::activated, this, [this] { clientChosen(); });
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdUebernehmen"), QStringLiteral("Übernehmen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] { apply(); });
        connect(row[1], &QPushButton::clicked, this, [this] { closeForm(); });
    }

    // The tests are ordered so that the connection is touched only when a session exists. apply()
    // uses currentSession() without a test of its own and depends on this one.
    bool Init(bool skipAfterInit = false) override
    {
        Session *s = currentSession();
        if (!s || !s->isOpen() || m_cursor.trimmed().isEmpty() ||
            !cursor::exists(s->connection(), m_cursor)) {
            MsgErr(QStringLiteral("Keine gültigen Daten übergeben!"));
            return false;
        }
        return xform::Init(skipAfterInit);
    }

private:
    // The clients the user may open, and their facility areas, with name and town.
    void fillClients()
    {
        Connection *c = systemConnection();
        const QList<qint64> openable = openableClients();
        QueryResult r;
        if (!c ||
            !c->query(QStringLiteral("SELECT mannr, parentnr, name, ort FROM ") +
                          systemTable(QStringLiteral("sysman")) + QStringLiteral(" ORDER BY name, mannr"),
                      {}, r))
            return;
        for (const auto &row : r.rows) {
            // The right to open is checked on the parent where there is one. Area 12 with parent 5
            // is listed when 5 is openable, while client 5 with parent 0 is checked by its own
            // number.
            const qint64 nr = row.value(0).toInt();
            const qint64 parent = row.value(1).toInt();
            if (!openable.contains(parent > 0 ? parent : nr))
                continue;
            cboMandant->addItem(row.value(2).toString().trimmed() + QStringLiteral(", ") +
                                    row.value(3).toString().trimmed(),
                                nr);
        }
        // QComboBox selects the first entry by itself once items are added. Clearing that makes
        // the user choose, and apply() takes the index -1 as no client.
        cboMandant->setCurrentIndex(-1);
    }

    void clientChosen()
    {
        const qint64 nr = cboMandant->currentData().toLongLong();
        // The area box is filled only for a real client number, and the result also decides
        // whether label and box are shown. Going back to the first entry keeps a position from the
        // previous client from carrying over.
        const bool areas = nr > 0 && cboBereich->setbereiche(nr);
        cboBereich->setCurrentIndex(0);
        lblBereich->setVisible(areas);
        cboBereich->setVisible(areas);
    }

    void apply()
    {
        const qint64 chosen = cboMandant->currentIndex() < 0 ? 0 : cboMandant->currentData().toLongLong();
        if (chosen <= 0) {
            MsgInfo(QStringLiteral("Sie haben keinen Mandanten angegeben!"));
            return;
        }
        // An empty optional means the clients could not be read, which is reported differently
        // from having chosen nothing. The form stays open after both, so the user can try again.
        const std::optional<qint64> chosenTarget = childMoveTargetClient(chosen);
        if (!chosenTarget) {
            MsgErr(
                QStringLiteral("Die Mandanten konnten nicht gelesen werden. Es wurde kein Kind übertragen."));
            return;
        }
        // If 12 was picked and the target is 5, the area is 12 whatever the area box holds. If 5
        // was picked and is its own target, a visible area box with 7 gives area 7, and a hidden
        // one gives 5.
        const qint64 target = *chosenTarget;
        // An area chosen in the client box is the area; otherwise the area box says it.
        qint64 area = chosen != target ? chosen : cboBereich->isVisible() ? cboBereich->getvalue() : chosen;
        // A visible area box without a usable value means the client itself, so area is above zero
        // when the moves start.
        if (area <= 0)
            area = target;
        // The whole list is read before the first move, so a failure here leaves the children
        // where they were.
        QueryResult keys;
        if (!cursor::read(currentSession()->connection(), m_cursor, keys)) {
            MsgErr(QStringLiteral(
                "Die ausgewählten Kinder konnten nicht gelesen werden. Es wurde keines übernommen."));
            return;
        }
        // A missing n_id column gives a negative index. The loop then stops at its first row, and
        // the message says that no child could be moved.
        const int col = keys.columnIndex(QStringLiteral("n_id"));
        int moved = 0, refused = 0;
        QStringList failed, notes;
        Connection *c = tableConnection(QStringLiteral("kind"));
        for (const auto &row : keys.rows) {
            if (col < 0 || !c)
                break;
            const qint64 kindnr = row.value(col).toInt();
            QueryResult owner;
            // A child that cannot be read is not passed over unnamed: it stays, with that reason.
            if (!c->query(QStringLiteral("SELECT mnr FROM %1 WHERE kindnr = ?")
                              .arg(tableRef(QStringLiteral("kind"))),
                          {Value(kindnr)}, owner)) {
                ++refused;
                failed << QStringLiteral("Kind %1: Das Kind konnte nicht gelesen werden.").arg(kindnr);
                continue;
            }
            const qint64 mnr = owner.first(Value(qint64(0))).toInt();
            // Children without an owner, already with the target, or whose client cannot be
            // activated are skipped and count neither as moved nor as refused. The activation
            // stands last because it is a call with an effect, made only for a child that would
            // have to move. It also precedes the billing check and the move, which therefore run
            // with the child's present client activated.
            if (mnr <= 0 || mnr == target || !activateOpenableClient(mnr, false))
                continue;
            QString why;
            // There are three outcomes: an empty optional refuses the child with a reason, true
            // refuses it by count alone, and only false lets the move go ahead. Unreadable
            // vouchers thus never pass as unbilled.
            const std::optional<bool> billed = isChildBilled(kindnr);
            if (!billed) {
                ++refused;
                failed << QStringLiteral("Kind %1: Die Belege des Kindes konnten nicht gelesen werden.")
                              .arg(kindnr);
            } else if (*billed) {
                ++refused;
            } else if (moveChildToClient(kindnr, target, area, &why, &notes)) {
                ++moved;
            } else {
                // Not moved is never reported as moved: the child stays and is named.
                ++refused;
                failed << QStringLiteral("Kind %1: %2").arg(kindnr).arg(why);
            }
        }
        QString text;
        // The number of refused children is given only beside a success: 3 moved and 1 refused
        // gives two sentences, 0 moved and 4 refused just the general one. Reasons and notes are
        // appended in both cases.
        if (moved > 0) {
            text = getOneOrCountStr(moved, QStringLiteral("Ein Kind wurde"),
                                    QStringLiteral("<N> Kinder wurden")) +
                   QStringLiteral(" in den gewählten Mandanten übertragen!");
            if (refused > 0)
                text += u'\n' +
                        getOneOrCountStr(refused, QStringLiteral("Ein Kind konnte"),
                                         QStringLiteral("<N> Kinder konnten")) +
                        QStringLiteral(" nicht übertragen weerden!");
        } else {
            text = QStringLiteral("Es konnten keine Kinder übertragen werden!");
        }
        if (!failed.isEmpty())
            text += u'\n' + failed.join(u'\n');
        if (!notes.isEmpty())
            text += u'\n' + notes.join(u'\n');
        MsgInfo(text);
        closeForm();
    }

    // Only the name is kept; the rows are read in apply(), so the cursor has to exist until then.
    QString m_cursor;
    QComboBox *cboMandant;
    QLabel *lblBereich;
    cboselectmanbereich *cboBereich;
};

} // namespace

void registerChildMoveForm(FormFactory &factory)
{
    // The QString argument type matches the constructor, which takes the name of the cursor with
    // the children.
    registerForm<frmkindertoman, QString>(factory, QStringLiteral("frmkindertoman"));
}

} // namespace kita
