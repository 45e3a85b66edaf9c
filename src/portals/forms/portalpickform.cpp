/*
 * Shared behaviour of the dialogs that match an incoming person against existing ones. A derived
 * form first adds the read-only incoming fields, the search criteria and the answer buttons, and
 * then calls initMatch(), which fills the criteria and searches until something is found. The
 * user's choice leaves as a string through answer(): a record number from pick(), "-1" for a new
 * record or "0" for no import.
 */
#include "portals/forms/portalpickform.h"

#include "data/record.h"
#include "ui/forms/commandpanel.h"
#include "ui/forms/controls.h"
#include "util/dates.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kita {

QString trimmedText(const Record &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toString().trimmed();
}

// Each field takes two grid rows, the caption above its edit. With perRow 4, index 5 lands in
// column 1, caption in row 2 and edit in row 3. perRow must not be 0; a missing caption becomes an
// empty label.
QList<QLineEdit *> portalpickform::addIncomingFields(QGroupBox *box, const QStringList &values,
                                                     const QStringList &captions, int perRow)
{
    auto *grid = new QGridLayout(box);
    QList<QLineEdit *> out;
    for (int i = 0; i < values.size(); ++i) {
        auto *e = new QLineEdit(values.at(i), box);
        e->setObjectName(QStringLiteral("txtExt") + QString::number(i + 1));
        e->setReadOnly(true);
        grid->addWidget(new QLabel(captions.value(i), box), (i / perRow) * 2, i % perRow);
        grid->addWidget(e, (i / perRow) * 2 + 1, i % perRow);
        out << e;
    }
    return out;
}

// Must run before initMatch(), which writes into these three fields.
void portalpickform::addPersonCriteria()
{
    txtName = addText(QStringLiteral("txtCaName"), QStringLiteral("Name")).like().as<xtextbox>();
    txtVorname = addText(QStringLiteral("txtCaVorname"), QStringLiteral("Vorname")).like().as<xtextbox>();
    txtGebdatum = addText(QStringLiteral("txtCaGebdatum"), QStringLiteral("Geburtsdatum"))
                      .field(QStringLiteral("a.gebdatum"), QStringLiteral("D"))
                      .as<xtextbox>();
}

void portalpickform::addAnswerButtons(const QString &identical, const QString &create, const QString &skip)
{
    cmdIdent = cmp->addbutton(QStringLiteral("cmdIdentisch"), identical);
    cmdNeu = cmp->addbutton(QStringLiteral("cmdNeu"), create);
    cmdNicht = cmp->addbutton(QStringLiteral("cmdNichtImportieren"), skip);
    connect(cmdIdent, &QPushButton::clicked, this, [this] { pick(); });
    connect(cmdNeu, &QPushButton::clicked, this, [this] { answer(QStringLiteral("-1")); });
    connect(cmdNicht, &QPushButton::clicked, this, [this] { answer(QStringLiteral("0")); });
    // Choosing a row in the list has the same effect as the "identical" button.
    connect(slm, &xselectlistmodul::rowSelected, this, [this] { pick(); });
}

bool portalpickform::initMatch(bool skipAfterInit, const Record &incoming)
{
    if (!xselectform::Init(skipAfterInit))
        return false;
    if (cmdDsPick)
        cmdDsPick->hide();
    if (cmdClose) {
        // Drops the handlers connected so far, so that a click runs only cancel().
        cmdClose->disconnect();
        connect(cmdClose, &QPushButton::clicked, this, [this] { cancel(); });
    }
    sm.lmsgonnouserselection = false;
    sm.SQL.lignorecase = true;
    const QString name = trimmedText(incoming, "name");
    const QString vorname = trimmedText(incoming, "vorname");
    const QString geb = fd4(incoming.value(QStringLiteral("gebdatum")).toDate());
    // From narrow to wide: a child stored under another first name is missed by step one and found
    // by step two; a differing birth date needs step three, a changed surname step four. The loop
    // stops at the first step with hits and leaves its criteria visible.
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
    // No hits is still a success, as the user can create the child or refuse the import.
    return true;
}

// Without a current row nothing is answered and the dialog stays open.
void portalpickform::pick()
{
    const Value k = slm->currentKey();
    if (k.isNull() || rowCount() == 0)
        return;
    answer(QString::number(k.toInt()));
}

} // namespace kita
