/*
 * Lets the user edit the three SAGE parameters of an area, which are kept in the record's column
 * extmanpar as one text separated by semicolons. The dialog works on the caller's record: readdata
 * splits the column into the boxes and storedata joins them again. OK, Cancel and Escape go
 * through done, which decides about storing and sets m_done. When the form is closed in another
 * way, queryUnload finds m_done unset and stores the boxes itself.
 */
#include "admin/clientsettings.h"
#include "admin/forms/clientformkit.h"
#include "admin/forms/clientforms.h"
#include "admin/forms/paymentpage.h"
#include "admin/forms/traegerforms.h"
#include "admin/hooks.h"
#include "app/xapplication.h"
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
#include "ui/forms/areacombo.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/detaillist.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/listform.h"
#include "ui/forms/sdemform.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/formsregistry.h"
#include "ui/hooks.h"
#include "ui/selectdefinitions.h"
#include "ui/xformlogic.h"
#include "users/forms/manselectforms.h"
#include "users/sysbos.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/datadifflist.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/params.h"
#include "util/scramble.h"
#include "util/strings.h"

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

// The SAGE parameters of an area, written into the area's record.
class sdemManBerEinstellungen : public xsubemform
{
public:
    // Keeps working on the record passed in, with no copy made here, so the record has to outlive
    // the dialog.
    explicit sdemManBerEinstellungen(Record *area) : xsubemform(area)
    {
        presetDialog(*this, QStringLiteral("sdemManBerEinstellungen"), QStringLiteral("Einstellungen"),
                     Value(false));
        // OK and Cancel take the place of the base form's close button, since they say whether to
        // store.
        cmdClose->hide();
        auto *lay = new QVBoxLayout(c1);
        auto *pages = new QTabWidget(c1);
        lay->addWidget(pages);
        auto *page = new QWidget(pages);
        auto *grid = new QGridLayout(page);
        grid->addWidget(
            new xinputheader(QStringLiteral("Schnittstelle - ") + QStringLiteral(" SAGE-ZPM"), page), 0, 0, 1,
            2);
        const QStringList captions{QStringLiteral("Kundengruppe"), QStringLiteral("OP-Nr-Kennzeichen"),
                                   QStringLiteral("Beleg-Nr-Schlüssel")};
        // Lengths go by position with the captions above and with the parts of extmanpar.
        // Reordering one list alone would store values under the wrong parameter.
        const int lens[] = {12, 10, 1};
        // Row 0 holds the header, so box i sits in row i + 1 and is named txtPar1 to txtPar3.
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(new QLabel(captions.at(i), page), i + 1, 0);
            m_boxes[i] = settingsBox(QStringLiteral("txtPar%1").arg(i + 1), page, *this);
            m_boxes[i]->setMaxLength(lens[i]);
            grid->addWidget(m_boxes[i], i + 1, 1);
        }
        // Accepts one digit or nothing; the parameter may stay empty.
        m_boxes[2]->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d?")), m_boxes[2]));
        // Row 4 is the first one without content and takes the spare height, which keeps the
        // inputs together at the top.
        grid->setRowStretch(4, 1);
        pages->addTab(page, QStringLiteral("Beitragsexport"));
        const OkCancel b =
            addOkCancel(qobject_cast<QVBoxLayout *>(layout()), this,
                        {{QStringLiteral("cmdOK"), QStringLiteral("&OK")},
                         {QStringLiteral("cmdCancel"), QStringLiteral("Abbruch"), QChar(), true}});
        connect(b.ok, &QPushButton::clicked, this, [this] { done(true); });
        connect(b.cancel, &QPushButton::clicked, this, [this] { done(false); });
    }

    // "K1;OP;3" fills the boxes with K1, OP and 3. The parts count from 1, the boxes from 0.
    void readdata() override
    {
        const QString par = ds->value(QStringLiteral("extmanpar")).toString();
        for (int i = 0; i < 3; ++i)
            m_boxes[i]->setText(GetParam(par, i + 1, QStringLiteral(";")));
    }
    // Without the permission 'e' on "ma" the record stays untouched, yet the result is true, so
    // such a user can still leave the dialog. Otherwise both semicolons are written even around
    // empty boxes: a filled second box alone gives ";OP;", and each part keeps its position.
    bool storedata() override
    {
        if (!userAllowed(QStringLiteral("ma"), u'e'))
            return true;
        ds->set(QStringLiteral("extmanpar"),
                Value(m_boxes[0]->text().trimmed() + u';' + m_boxes[1]->text().trimmed() + u';' +
                      m_boxes[2]->text().trimmed()));
        return true;
    }
    bool queryUnload() override
    {
        // Not set means that the form is closing without OK, Cancel or Escape. The entries are
        // then stored as with OK.
        if (!m_done)
            storedata();
        ureturnvalue = Value(leditaction);
        return true;
    }

protected:
    bool previewKey(int key, Qt::KeyboardModifiers modifiers) override
    {
        // Escape has to go through done(false). A plain close would leave m_done unset, and
        // queryUnload would store the entries.
        if (key == Qt::Key_Escape) {
            done(false);
            return true;
        }
        return xsubemform::previewKey(key, modifiers);
    }

private:
    // The order matters: storing and setting m_done come before closeForm, so that a queryUnload
    // during closing neither stores a second time nor undoes a cancel.
    void done(bool store)
    {
        if (store)
            storedata();
        m_done = true;
        ureturnvalue = Value(leditaction);
        closeForm();
    }
    QLineEdit *m_boxes[3] = {};
    // True once done has decided about storing; queryUnload then leaves the record alone.
    bool m_done = false;
};

} // namespace

// Returns the result of edit(); the area form calls editaction when it is true. The record must
// stay valid until edit() returns.
bool editAreaSettings(Record *area)
{
    return (new sdemManBerEinstellungen(area))->edit();
}

} // namespace kita
