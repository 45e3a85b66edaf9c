// The dialog in which the user decides about an incoming person of a staff import that
// the automatic search could not place for sure.

#include "portals/forms/personmatch.h"

#include "portals/forms/portalpickform.h"
#include "portals/staffimport.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "ui/forms/selectform.h"
#include "ui/forms/selectlistmodul.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/strings.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace kita {

// The incoming person against the client's addresses, searched in widening steps.
class dpfPersonAbgleich : public portalpickform
{
public:
    // The import is kept by pointer, not copied, so it has to outlive the dialog.
    explicit dpfPersonAbgleich(boportalpersonalimport &imp)
        : portalpickform(QStringLiteral("dpfPersonAbgleich"), QStringLiteral("dpfpersonabgleich"),
                         QStringLiteral("dieser Person"), QStringLiteral("Person überspringen")),
          oimp(&imp)
    {
        setWindowTitle(QStringLiteral("Person auswählen"));
        setMinimumWidth(700);
        // The form and its list each carry a module id. Both are set to "ad" and have to be
        // changed together.
        cmoduleid = QStringLiteral("ad");
        slm->cmoduleid = QStringLiteral("ad");
        const Record &p = imp.dspersonext;
        auto *data = new QGroupBox(QStringLiteral("Daten der zu importierenden Person"), this);
        // Values and captions are two lists matched by position. A field added to one needs its
        // partner at the same place in the other, or the captions shift.
        addIncomingFields(data,
                          {trimmedText(p, "vorname"), trimmedText(p, "name"),
                           fd4(p.value(QStringLiteral("gebdatum")).toDate()), trimmedText(p, "plz"),
                           fd4(p.value(QStringLiteral("aufndat")).toDate()),
                           fd4(p.value(QStringLiteral("austrdat")).toDate())},
                          {QStringLiteral("Vorname"), QStringLiteral("Name"), QStringLiteral("Geb.Datum"),
                           QStringLiteral("PLZ"), QStringLiteral("Eintritt"), QStringLiteral("Austritt")},
                          3);
        row({SelectCriterion(data)});
        addPersonCriteria();
        addAnswerButtons(QStringLiteral("Person ist identisch - Daten abgleichen"),
                         QStringLiteral("Neue Person anlegen"),
                         QStringLiteral("Diese Person nicht importieren"));
    }

    // The incoming person is read from the import again here, so Init() works on the record as it
    // is at this moment, not as it was when the constructor filled the group box.
    bool Init(bool skipAfterInit = false) override { return initMatch(skipAfterInit, oimp->dspersonext); }

private:
    boportalpersonalimport *oimp;
};

QString runPersonAbgleich(boportalpersonalimport &imp)
{
    auto *f = new dpfPersonAbgleich(imp);
    // If Init() fails, no window has been opened, so the form is deleted here. The empty result
    // then means "skip this person" to the import.
    if (!f->Init()) {
        delete f;
        return QString();
    }
    // The answer travels as text, because it may be one of the codes or an address number.
    return f->openWindow().toString();
}

void registerPersonMatchForms()
{
    // The import is given the function rather than the dialog class, so it can ask the user
    // without knowing any form.
    setPersonMatchingDialog(runPersonAbgleich);
}

} // namespace kita
