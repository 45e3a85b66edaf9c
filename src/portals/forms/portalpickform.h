#pragma once

#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "util/messages.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QTableView>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kita {

class Record;
class xtextbox;

// A text field of an incoming or stored record, trimmed.
QString trimmedText(const Record &r, const char *field);

// The answers of the pick dialogs of the portal imports: a chosen record's number, "-1"
// new, "0" do not import, "-2" cancel the whole import, "" skip. Escape asks whether to
// cancel the import or skip the record; the close box skips.
class portalpickform : public xselectform
{
public:
    // `what` names the record in the question ("dieses Kindes"), `skip` the skip button
    // ("Kind überspringen").
    portalpickform(const QString &name, const QString &listdef, const QString &what, const QString &skip)
        : xselectform(name, listdef, true), m_what(what), m_skip(skip)
    {
    }

protected:
    // The incoming record's values as read-only boxes txtExt1 … under their captions,
    // perRow to a row; the boxes in their order.
    QList<QLineEdit *> addIncomingFields(QGroupBox *box, const QStringList &values,
                                         const QStringList &captions, int perRow);
    // The search criteria name, first name and birth date.
    void addPersonCriteria();
    // The answers under the list: identical (the highlighted record, also by a double
    // click), new, not imported.
    void addAnswerButtons(const QString &identical, const QString &create, const QString &skip);
    // The start of the dialog: the answers take the place of the search form's pick and close
    // buttons, and the incoming record is searched in widening steps (name, first name and
    // birth date; name and birth date; name; birth date) until one finds a row, the first
    // row highlighted.
    bool initMatch(bool skipAfterInit, const Record &incoming);
    void pick() override;

    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        if (key == Qt::Key_Escape) {
            cancel();
            return true;
        }
        return xselectform::previewKey(key, modifiers);
    }
    void closeEvent(QCloseEvent *e) override
    {
        if (!m_answered)
            ureturnvalue = Value(QString());
        xselectform::closeEvent(e);
    }
    int rowCount() const
    {
        const QAbstractItemModel *m = slm->lstList->model();
        return m ? m->rowCount() : 0;
    }
    void answer(const QString &a)
    {
        m_answered = true;
        ureturnvalue = Value(a);
        closeForm();
    }
    void cancel()
    {
        const QString b =
            MsgVar(QStringLiteral("Möchten Sie den Importvorgang komplett abbrechen oder nur den Import ") +
                       m_what + QStringLiteral(" überspringen?"),
                   QStringLiteral("Importabgleich"),
                   QStringLiteral("Importvorgang abbrechen;cancel|") + m_skip + QStringLiteral(";skip"));
        if (b == u"cancel")
            answer(QStringLiteral("-2"));
        else if (b == u"skip")
            answer(QString());
    }

    xtextbox *txtName = nullptr, *txtVorname = nullptr, *txtGebdatum = nullptr;
    QPushButton *cmdIdent = nullptr, *cmdNeu = nullptr, *cmdNicht = nullptr;

private:
    QString m_what, m_skip;
    bool m_answered = false;
};

} // namespace kita
