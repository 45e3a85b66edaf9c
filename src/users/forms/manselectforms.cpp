/*
 * Lets the user pick a client or a client group and opens the client records for editing. The two
 * selection dialogs keep the number of each row in Qt::UserRole of column 0, and picked() moves it
 * into ureturnvalue before they close; a cancel leaves the preset 0. Their rows come from
 * xmandant::current(), and without one the lists stay empty. The search form answers with client
 * and group in one text, while the list form shows ids and looks up the client number before it
 * opens the record form.
 */
#include "users/forms/manselectforms.h"

#include "data/session.h"
#include "ui/criteria.h"
#include "ui/forms/dliform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/resultmodel.h"
#include "users/systemdb.h"
#include "users/usersettings.h"
#include "users/xmandant.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// The headings come first because they create the columns; a width set for a column that does not
// exist yet would be lost. The widths belong to the captions by position. The object name is that
// of the client list, so another user of this function sets its own afterwards.
QTreeWidget *choiceList(QWidget *parent, const QStringList &captions, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("lstMandanten"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(captions);
    for (int i = 0; i < widths.size(); ++i)
        list->setColumnWidth(i, widths.at(i));
    return list;
}

// The number behind the chosen row; false, after the message, when none is chosen.
bool picked(const QTreeWidget *list, const QString &message, Value &result)
{
    // A row can be current without being selected, for instance after it was deselected with Ctrl
    // and a click, so both are tested. On false the result is not touched and keeps its preset 0.
    const QTreeWidgetItem *it = list->currentItem();
    if (!it || !it->isSelected()) {
        MsgInfo(message);
        return false;
    }
    result = Value(it->data(0, Qt::UserRole).toLongLong());
    return true;
}

// The client selection: the clients the client manager offers; a client number, 0 on
// cancel. The sort chosen by a click on a column label is the user's next start order.
class sysSelectMandant : public xform
{
public:
    explicit sysSelectMandant(const QString &header)
    {
        presetDialog(*this, QStringLiteral("sysSelectMandant"), QStringLiteral("Mandant auswählen"),
                     Value(qint64(0)), true);
        setMinimumSize(500, 420);
        auto *lay = new QVBoxLayout(this);
        auto *head = new QLabel(clientChoiceHead(header), this);
        head->setObjectName(QStringLiteral("lblHeader"));
        head->setWordWrap(true);
        lay->addWidget(head);
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(QStringLiteral("Suche"), this);
        label->setObjectName(QStringLiteral("lblSuche"));
        txtSuche = new QLineEdit(this);
        txtSuche->setObjectName(QStringLiteral("txtSuche"));
        label->setBuddy(txtSuche);
        row->addWidget(label);
        row->addWidget(txtSuche, 1);
        lay->addLayout(row);
        lstMandanten =
            choiceList(this, {QStringLiteral("Einrichtung"), QStringLiteral("Ort"), QStringLiteral("ID")},
                       {230, 140, 80});
        // Without this the header does not report clicks on its labels, and the sort could not be
        // changed.
        lstMandanten->header()->setSectionsClickable(true);
        lay->addWidget(lstMandanten, 1);
        addOkCancel(lay, *this, [this] { ok(); });
        connect(lstMandanten, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
        // The sort names stand in the order of the column captions: a click on the second label,
        // "Ort", is section 1 and gives "ORT". A changed column order must be followed here.
        connect(lstMandanten->header(), &QHeaderView::sectionClicked, this, [this](int section) {
            static const char *const sorts[] = {"NAME", "ORT", "ID"};
            if (section >= 0 && section < 3) {
                m_sort = QString::fromLatin1(sorts[section]);
                fill();
            }
        });
        // Only a change of the trimmed text fills the list again; a blank typed after "Bad" does
        // not read the clients anew.
        connect(txtSuche, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (t.trimmed() != m_search) {
                m_search = t.trimmed();
                fill();
            }
        });
        const SettingDef &sort = userSettingDefs().mansort;
        m_sort = IniRows(appContext().ini(IniScope::User)).text(sort).trimmed().toUpper();
        // Any stored value other than "ORT" and "ID", an empty one included, falls back to the
        // sort by name.
        if (m_sort != u"ORT" && m_sort != u"ID")
            m_sort = QStringLiteral("NAME");
        // Bound to the closing of the form and not to "OK", so the chosen sort is kept even when
        // no client was picked.
        connect(this, &xform::closed, this, [this] {
            IniRows(appContext().ini(IniScope::User)).write(userSettingDefs().mansort, Value(m_sort));
        });
        // Comes after the sort has been read, since fill() asks for the clients in that order.
        fill();
        txtSuche->setFocus();
    }

private:
    // Builds the list anew from the current search text and sort. Any earlier choice is lost, and
    // the first row takes its place.
    void fill()
    {
        lstMandanten->clear();
        if (xmandant *man = xmandant::current())
            for (const xmandant::Choice &c : man->selectchoices(m_search, m_sort, currentUser().isreader())) {
                auto *it = new QTreeWidgetItem(lstMandanten, {c.einrichtng, c.ort, c.id});
                // The number travels with the row, so the choice does not depend on the shown
                // texts, which may be the same for two clients.
                it->setData(0, Qt::UserRole, c.mannr);
            }
        // Making the first row current also selects it, so "OK" works at once after a search. With
        // no match nothing is selected, and ok() shows its message.
        if (lstMandanten->topLevelItemCount() > 0)
            lstMandanten->setCurrentItem(lstMandanten->topLevelItem(0));
    }
    // Serves the button and the double click alike. ureturnvalue is written by picked() itself,
    // and the form stays open when no row is chosen.
    void ok()
    {
        if (picked(lstMandanten, QStringLiteral("Bitte wählen Sie einen Mandanten aus!"), ureturnvalue))
            closeForm();
    }
    QLineEdit *txtSuche;
    QTreeWidget *lstMandanten;
    QString m_sort = QStringLiteral("NAME");
    QString m_search;
};

// The choice of the active client group among the groups of the user's region version;
// a group number, 0 on cancel.
class sysSelectManGroup : public xform
{
public:
    sysSelectManGroup()
    {
        presetDialog(*this, QStringLiteral("sysSelectManGroup"), QStringLiteral("Mandantengruppe auswählen"),
                     Value(qint64(0)), true);
        setMinimumSize(380, 320);
        auto *lay = new QVBoxLayout(this);
        lstGruppen = choiceList(this, {QStringLiteral("Mandantengruppe")}, {360});
        // Replaces the name that choiceList has given, which belongs to the client list.
        lstGruppen->setObjectName(QStringLiteral("lstGruppen"));
        lstGruppen->setHeaderHidden(true);
        lay->addWidget(lstGruppen, 1);
        addOkCancel(lay, *this, [this] { ok(); });
        connect(lstGruppen, &QTreeWidget::itemDoubleClicked, this, [this] { ok(); });
        // The groups are read once, when the form is built, as there is neither a search nor a
        // sort here.
        if (xmandant *man = xmandant::current())
            for (const auto &[number, name] : man->groupsofregion(currentUser().cdioezese)) {
                auto *it = new QTreeWidgetItem(lstGruppen, {name});
                it->setData(0, Qt::UserRole, number);
            }
        if (lstGruppen->topLevelItemCount() > 0)
            lstGruppen->setCurrentItem(lstGruppen->topLevelItem(0));
        lstGruppen->setFocus();
    }

private:
    void ok()
    {
        if (picked(lstGruppen, QStringLiteral("Bitte wählen Sie eine Mandantengruppe aus!"), ureturnvalue))
            closeForm();
    }
    QTreeWidget *lstGruppen;
};

// The pick of a client together with its client group, searched by facility and town:
// "client#group" of the picked row, "" on cancel.
class sysdpfMandanten : public xselectform
{
public:
    sysdpfMandanten() : xselectform(QStringLiteral("sysdpfMandanten"), QStringLiteral("dpfmandanten"), true)
    {
        setWindowTitle(QStringLiteral("Mandant auswählen"));
        setMinimumSize(700, 420);
        linitialselect = true;
        // The entries are contained in the fields, whatever the case.
        addText(QStringLiteral("txtEinrichtung"), QStringLiteral("Einrichtung"),
                QStringLiteral("a.einrichtng"))
            .like();
        addText(QStringLiteral("txtOrt"), QStringLiteral("Ort"), QStringLiteral("a.ort")).like();
        cmdNewSearch->setText(QStringLiteral("Neue Suche"));
    }

    // Without a current key nothing happens and the form stays open.
    void pick() override
    {
        const Value key = slm->currentKey();
        if (key.isNull())
            return;
        // The group is the column next to the key.
        Value group;
        // The group stays null when the model is of another kind or no row is current; the text
        // then ends in "#0".
        const QModelIndex i = slm->lstList->currentIndex();
        if (auto *m = dynamic_cast<ResultTableModel *>(slm->lstList->model()); m && i.isValid())
            group = m->value(i.row(), 0);
        // Client 12 in group 3 gives "12#3". A caller has to split the text at the "#".
        ureturnvalue = Value(QString::number(key.toInt()) + u'#' + QString::number(group.toInt()));
        closeForm();
    }
};

// The plain list of the clients: id and name; new and edit open the client record form.
class sysdliMandanten : public xdliform
{
public:
    sysdliMandanten()
    {
        setWindowTitle(QStringLiteral("Mandantenverwaltung"));
        cname = QStringLiteral("sysdliMandanten");
        setObjectName(cname);
        subject = QStringLiteral("Mandant");
        calias = QStringLiteral("sysman");
        cpath = QStringLiteral("%s\\");
        // In SQL a null joined with a text gives null, so without coalesce a client that has no
        // second name would show no name at all. Both parts are trimmed, joined by a blank and cut
        // to 60 characters.
        cselect =
            QStringLiteral("id, substr(trim(coalesce(name, '')) || ' ' || trim(coalesce(name2, '')), 1, 60)");
        ceditform = QStringLiteral("demsysman");
        setSortButtons(QStringLiteral("ID"), QStringLiteral("id"), QStringLiteral("Name"),
                       QStringLiteral("name"));
        cmdPrint->hide();
        cmdDelete->hide();
        // The record form takes the client number; the list shows the id.
        disconnect(cmdEdit, &QPushButton::clicked, this, nullptr);
        // A null slot removes every connection of the signal to this form, so the handlers of the
        // base list do not run beside the new ones. This has to come before the connects below,
        // which it would otherwise remove too.
        disconnect(lstListe, &QTreeWidget::itemDoubleClicked, this, nullptr);
        disconnect(cmdNew, &QPushButton::clicked, this, nullptr);
        connect(cmdEdit, &QPushButton::clicked, this, [this] { edit(false); });
        connect(lstListe, &QTreeWidget::itemDoubleClicked, this, [this] { edit(false); });
        connect(cmdNew, &QPushButton::clicked, this, [this] { edit(true); });
    }

    // The size is set only after the base form has been set up; its failure is passed on.
    bool Init(bool skipAfterInit = false) override
    {
        if (!xdliform::Init(skipAfterInit))
            return false;
        setMinimumSize(520, 360);
        return true;
    }

private:
    // A new record is asked for with the marker "~NEW~" in place of a client number. For an
    // existing one the number is looked up by the id in the first column; with no row or no
    // connection the record form is not opened.
    void edit(bool isNew)
    {
        Value param(QStringLiteral("~NEW~"));
        if (!isNew) {
            const QTreeWidgetItem *it = lstListe->currentItem();
            Connection *c = usersdb::db();
            if (!it || !c) {
                MsgInfo(QStringLiteral("Kein Eintrag ausgewählt!"));
                return;
            }
            // Both sides are trimmed, so padding around an id does not hinder the match. The order
            // by number makes the choice definite if several clients carry the same id, and 0 is
            // the value when none is found.
            param = c->selectValue(QStringLiteral("SELECT mannr FROM ") + usersdb::sysTable("sysman") +
                                       QStringLiteral(" WHERE trim(id) = ? ORDER BY mannr"),
                                   {Value(it->text(0).trimmed())}, Value(qint64(0)));
        }
        // The list is read again whatever the record form answered, so a new or changed client
        // shows at once.
        formsRegistry().doform(ceditform, {param});
        refreshform();
    }
};

} // namespace

// A header of blanks counts as none and gives the standard sentence; any other is shown without
// the blanks around it.
QString clientChoiceHead(const QString &header)
{
    return header.trimmed().isEmpty()
               ? QStringLiteral("Wählen Sie den Mandanten aus, mit dem Sie nachfolgend arbeiten wollen.")
               : header.trimmed();
}

// Only the client selection takes an argument, the header text; the other forms are opened without
// one.
void registerManSelectForms(FormFactory &factory)
{
    registerForm<sysSelectMandant, QString>(factory, QStringLiteral("sysSelectMandant"));
    registerForm<sysSelectManGroup>(factory, QStringLiteral("sysSelectManGroup"));
    registerForm<sysdpfMandanten>(factory, QStringLiteral("sysdpfMandanten"));
    registerForm<sysdliMandanten>(factory, QStringLiteral("sysdliMandanten"));
}

} // namespace kita
