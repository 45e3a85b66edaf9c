// The address pick list.

#include "children/forms/addressforms.h"
#include "data/connection.h"
#include "data/cursors.h"
#include "ui/criteria.h"
#include "ui/editmodul.h"
#include "ui/forms/addresscontrols.h"
#include "ui/forms/areacombo.h"
#include "ui/forms/bankcontrols.h"
#include "ui/forms/combos.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/emform.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/itemseditbox.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "ui/forms/smallboxes.h"
#include "ui/formsregistry.h"
#include "util/globals.h"
#include "util/prompter.h"

#include <QFormLayout>

namespace kita {

namespace {

// The address pick list: criteria text "surname#first name#area", mode 0 always
// show, 1 a single hit at once, 2 show with a single hit selected.
class dpfAdressen : public xselectform
{
public:
    dpfAdressen(const QString &criteria, const Value &mode, const QString &list)
        : xselectform(QStringLiteral("dpfAdressen"),
                      list.trimmed().isEmpty() ? QStringLiteral("dpfadressen") : list, true)
    {
        setWindowTitle(QStringLiteral("Adresse auswählen"));
        setMinimumWidth(585);
        cmoduleid = QStringLiteral("ad");
        slm->cmoduleid = QStringLiteral("ad");
        txtName = addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<xtextbox>();
        txtVorname = addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname")).like().as<xtextbox>();
        // The area the caller names (counted from 0, the whole table first) is chosen in
        // a box the user does not see.
        addArea();
        for (QFormLayout *rows : findChildren<QFormLayout *>())
            if (rows->indexOf(cboSuchbereich) >= 0)
                rows->setRowVisible(cboSuchbereich, false);
        const QStringList parts = criteria.split(u'#');
        m_name = parts.value(0).trimmed();
        m_vorname = parts.value(1).trimmed();
        m_area = int(qMax<qint64>(0, parts.value(2).trimmed().toLongLong()));
        const qint64 m = mode.toInt();
        m_mode = m >= 0 && m < 3 ? int(m) : 0;
        ureturnvalue = Value(QString());
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        cboSuchbereich->setCurrentIndex(m_area < cboSuchbereich->count() ? m_area : 0);
        if (m_name.isEmpty() && m_vorname.isEmpty())
            return true;
        txtName->setText(m_name);
        txtVorname->setText(m_vorname);
        search();
        const int hits = slm->nrecords;
        if ((m_mode == 1 || m_mode == 2) && hits == 0)
            return false;
        if (m_mode == 1 && hits == 1) {
            handback(slm->currentKey().toInt());
            return false;
        }
        return true;
    }

    void pick() override
    {
        const Value k = slm->currentKey();
        if (k.isNull() || k.toInt() <= 0)
            return;
        handback(k.toInt());
        xselectform::pick();
    }

private:
    // The number goes to gnAdrNr and to the address box that opened the list.
    static void handback(qint64 adrnr)
    {
        gnAdrNr = adrnr;
        if (pickadressslot().has_value())
            pickadressslot() = adrnr;
    }

    xtextbox *txtName = nullptr;
    xtextbox *txtVorname = nullptr;
    QString m_name, m_vorname;
    int m_area = 0;
    int m_mode = 0;
};

} // namespace

void detail::registerAddressPickList(FormFactory &factory)
{
    registerForm<dpfAdressen, QString, Value, QString>(factory, QStringLiteral("dpfAdressen"));
}

} // namespace kita
