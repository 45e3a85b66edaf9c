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

namespace {

QString trimmedText(const Record &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toString().trimmed();
}

} // namespace

// The incoming person against the client's addresses, searched in widening steps.
class dpfPersonAbgleich : public portalpickform
{
public:
    explicit dpfPersonAbgleich(boportalpersonalimport &imp)
        : portalpickform(QStringLiteral("dpfPersonAbgleich"), QStringLiteral("dpfpersonabgleich"),
                         QStringLiteral("dieser Person"), QStringLiteral("Person überspringen")),
          oimp(&imp)
    {
        setWindowTitle(QStringLiteral("Person auswählen"));
        setMinimumWidth(700);
        cmoduleid = QStringLiteral("ad");
        slm->cmoduleid = QStringLiteral("ad");
        const Record &p = imp.dspersonext;
        auto *data = new QGroupBox(QStringLiteral("Daten der zu importierenden Person"), this);
        auto *dl = new QGridLayout(data);
        const QString values[6] = {trimmedText(p, "vorname"),
                                   trimmedText(p, "name"),
                                   fd4(p.value(QStringLiteral("gebdatum")).toDate()),
                                   trimmedText(p, "plz"),
                                   fd4(p.value(QStringLiteral("aufndat")).toDate()),
                                   fd4(p.value(QStringLiteral("austrdat")).toDate())};
        static const char *const captions[6] = {"Vorname", "Name",     "Geb.Datum",
                                                "PLZ",     "Eintritt", "Austritt"};
        for (int i = 0; i < 6; ++i) {
            auto *e = new QLineEdit(values[i], data);
            e->setObjectName(QStringLiteral("txtExt") + QString::number(i + 1));
            e->setReadOnly(true);
            dl->addWidget(new QLabel(QString::fromUtf8(captions[i]), data), (i / 3) * 2, i % 3);
            dl->addWidget(e, (i / 3) * 2 + 1, i % 3);
        }
        row({SelectCriterion(data)});
        txtName = addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<xtextbox>();
        txtVorname = addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname")).like().as<xtextbox>();
        txtGebdatum = addText(QStringLiteral("txtCaGebdatum"), QStringLiteral("Geburtsdatum"))
                          .field(QStringLiteral("a.gebdatum"), QStringLiteral("D"))
                          .as<xtextbox>();
        cmdIdent = cmp->addbutton(QStringLiteral("cmdIdentisch"),
                                  QStringLiteral("Person ist identisch - Daten abgleichen"));
        cmdNeu = cmp->addbutton(QStringLiteral("cmdNeu"), QStringLiteral("Neue Person anlegen"));
        cmdNicht = cmp->addbutton(QStringLiteral("cmdNichtImportieren"),
                                  QStringLiteral("Diese Person nicht importieren"));
        connect(cmdIdent, &QPushButton::clicked, this, [this] { pick(); });
        connect(cmdNeu, &QPushButton::clicked, this, [this] { answer(QStringLiteral("-1")); });
        connect(cmdNicht, &QPushButton::clicked, this, [this] { answer(QStringLiteral("0")); });
        connect(slm, &xselectlistmodul::rowSelected, this, [this] { pick(); });
    }

    bool Init(bool skipAfterInit = false) override
    {
        if (!xselectform::Init(skipAfterInit))
            return false;
        if (cmdDsPick)
            cmdDsPick->hide();
        if (cmdClose) {
            cmdClose->disconnect();
            connect(cmdClose, &QPushButton::clicked, this, [this] { cancel(); });
        }
        sm.lmsgonnouserselection = false;
        sm.SQL.lignorecase = true;
        const Record &p = oimp->dspersonext;
        const QString name = trimmedText(p, "name");
        const QString vorname = trimmedText(p, "vorname");
        const QString geb = fd4(p.value(QStringLiteral("gebdatum")).toDate());
        // The same widening steps as the similarity test: the first that finds someone.
        const QStringList steps[4] = {{name, vorname, geb},
                                      {name, QString(), geb},
                                      {name, QString(), QString()},
                                      {QString(), QString(), geb}};
        for (const QStringList &s : steps) {
            txtName->setText(s.at(0));
            txtVorname->setText(s.at(1));
            txtGebdatum->setText(s.at(2));
            search();
            if (rowCount() > 0)
                break;
        }
        slm->lstList->setFocus();
        if (rowCount() > 0)
            slm->lstList->selectRow(0);
        return true;
    }

    void pick() override
    {
        const Value k = slm->currentKey();
        if (k.isNull() || rowCount() == 0)
            return;
        answer(QString::number(k.toInt()));
    }

private:
    boportalpersonalimport *oimp;
    xtextbox *txtName = nullptr, *txtVorname = nullptr, *txtGebdatum = nullptr;
    QPushButton *cmdIdent = nullptr, *cmdNeu = nullptr, *cmdNicht = nullptr;
};

QString runPersonAbgleich(boportalpersonalimport &imp)
{
    auto *f = new dpfPersonAbgleich(imp);
    if (!f->Init()) {
        delete f;
        return QString();
    }
    return f->openWindow().toString();
}

void registerPersonMatchForms()
{
    setPersonMatchingDialog(runPersonAbgleich);
}

} // namespace kita
