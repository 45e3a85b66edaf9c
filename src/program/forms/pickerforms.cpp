/*
 * Two dialogs over the rows of table sysmpr, handed to the form factory under the names callers
 * open them by. The list dialog loads the keys of one group when it is built; the user then either
 * hands one key back through ureturnvalue or deletes entries, after which the list is read again.
 * The edit form is a plain xemform over a bosysmpr object, with its fields bound by column name.
 */
#include "program/forms/pickerforms.h"

#include "data/cursors.h"
#include "data/datareader.h"
#include "data/mandef.h"
#include "data/session.h"
#include "data/sysbo.h"
#include "ui/displaytext.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/messages.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace kita {

namespace {

const QString kNoSelection = QStringLiteral("Bitte wählen Sie einen Eintrag aus!");

// Picks the key of a stored profile entry of one group, or removes entries.
class frmselectvorlage : public xform
{
public:
    // The group is trimmed once here, because the query and the deletion both use m_group as it
    // stands. The list widget must exist before fill() runs, so the loading comes last.
    explicit frmselectvorlage(const QString &group) : m_group(group.trimmed())
    {
        presetDialog(*this, QStringLiteral("frmselectvorlage"), QStringLiteral("Vorlage auswählen"),
                     Value(QString()));
        auto *lay = new QHBoxLayout(this);
        lstVorlagen = new QListWidget(this);
        lstVorlagen->setObjectName(QStringLiteral("lstVorlagen"));
        lay->addWidget(lstVorlagen, 1);
        // The buttons are wired by position below: b[0] is the first entry of this list, b[2] the
        // last. Reordering the entries means reordering the connections too.
        const QList<xbutton *> b = addButtonRow(
            lay, this,
            {{QStringLiteral("cmdUebernehmen"), QStringLiteral("&Übernehmen"), QChar(), false, true},
             {QStringLiteral("cmdEntfernen"), QStringLiteral("&Entfernen"), QChar(), false, true},
             {QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbre&chen"), QChar(), true}},
            ButtonRowShape::Column);
        connect(b[0], &QPushButton::clicked, this, [this] { uebernehmen(); });
        connect(b[1], &QPushButton::clicked, this, [this] { entfernen(); });
        connect(b[2], &QPushButton::clicked, this, &xform::closeForm);
        connect(lstVorlagen, &QListWidget::itemDoubleClicked, this, [this] { uebernehmen(); });
        fill();
    }

private:
    // Clearing comes first, so without an open session the dialog shows an empty list and not
    // stale keys.
    void fill()
    {
        lstVorlagen->clear();
        Session *s = currentSession();
        if (!s || !s->isOpen())
            return;
        xdatareader dr;
        dr.setfromfields(QStringLiteral("xn"), QStringLiteral("%s\\sysmpr"), QStringLiteral("defkey"));
        // The column is trimmed as well as the parameter, so a group stored with padding, such as
        // "AB ", still matches "AB".
        dr.setwhere(QStringLiteral("trim(defgroup) = ?"), {Value(m_group)});
        dr.setorder(QStringLiteral("defkey"));
        const QString cur = QStringLiteral("c_vorlagen");
        QueryResult r;
        if (dr.read(cur) && cursor::read(s->connection(), cur, r))
            for (const auto &row : r.rows)
                lstVorlagen->addItem(displayText(row.value(0)).trimmed());
        // Dropped on success and on failure alike; the rows have been taken from r by then.
        cursor::drop(s->connection(), cur);
    }
    // A current item need not be selected, for instance after Ctrl+click takes the selection away.
    // That case counts as no choice and gives an empty string.
    QString selected() const
    {
        const QListWidgetItem *it = lstVorlagen->currentItem();
        return it && it->isSelected() ? it->text() : QString();
    }
    void uebernehmen()
    {
        const QString key = selected();
        if (key.isEmpty()) {
            MsgInfo(kNoSelection);
            return;
        }
        // The result has to be in place before the form closes.
        ureturnvalue = Value(key);
        closeForm();
    }
    void entfernen()
    {
        const QString key = selected();
        if (key.isEmpty()) {
            MsgInfo(kNoSelection);
            return;
        }
        if (!MsgYesNo(QStringLiteral("Wollen Sie den markierten Eintrag wirklich entfernen?")))
            return;
        // Key and group together name the entry, so the same key in another group stays. Reading
        // the list again shows what the table then holds.
        deleteManDef(key.trimmed(), m_group);
        fill();
    }

    QString m_group;
    QListWidget *lstVorlagen;
};

// The modal edit form of one profile entry.
xemform *demsysmpr()
{
    // The form owns its bosysmpr; the form itself goes to the caller as a bare pointer.
    auto *f = new xemform(std::make_unique<bosysmpr>());
    f->ccaption = QStringLiteral("Profil-Eintrag");
    f->cname = QStringLiteral("demsysmpr");
    // An entry is added from the list that opens it, never from here.
    f->cmdNew->hide();
    FormBuilder b(f->emframe(), QStringLiteral("sysmpr"));
    auto &key = b.text(QStringLiteral("txtDefkey"), QStringLiteral("Schlüssel"), QStringLiteral("defkey"));
    key.setMaxLength(20);
    b.required(key, QStringLiteral(
                        "Bitte geben Sie den Schlüssel an, unter dem der Eintrag gespeichert werden soll."));
    b.text(QStringLiteral("txtDefgroup"), QStringLiteral("Gruppe"), QStringLiteral("defgroup"))
        .setMaxLength(3);
    b.memo(QStringLiteral("edtDeftext"), QStringLiteral("Text"), QStringLiteral("deftext"));
    return f;
}

} // namespace

void registerPickerForms(FormFactory &factory)
{
    registerForm<frmselectvorlage, QString>(factory, QStringLiteral("frmselectvorlage"));
    xemform::registerForm(factory, QStringLiteral("demsysmpr"), demsysmpr, true);
}

} // namespace kita
