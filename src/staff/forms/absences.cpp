/*
 * Lists a staff member's appointments of one category and opens them in the appointment form.
 * setlist builds the condition and heading from the filter, has the list module read the rows and
 * lets filltexts turn stored codes into readable text; edits and deletions run filltexts again.
 * Before an edit the staff number goes into the text shared with emtermin, and it is cleared
 * afterwards.
 */
#include "staff/forms/absences.h"

#include "staff/appointments.h"
#include "staff/forms/appointments.h"
#include "ui/forms/detaillist.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kita {

namespace {

// filltexts relies on the column order: Typ is column 2 and FZ column 3, counted from 0.
const QString kFehlzeitenDef = QStringLiteral(
    "termin#te|t.termid;N#%d\\termin t#t.adrnr = ??#t.beginndat DESC"
    "|Termin von#70#t.beginndat|Bis#70#t.enddat|Typ#100#t.typ|FZ#30#t.fehlzeit|Betreff#300#t.betreff|");

} // namespace

lmfehlzeiten::lmfehlzeiten(QWidget *parent) : xinputcontainer(parent)
{
    setObjectName(QStringLiteral("Lmfehlzeiten"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    header = new QLabel(QStringLiteral("Fehlzeiten"), this);
    header->setObjectName(QStringLiteral("header"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    l->addWidget(header);
    auto bo = std::make_unique<boTermin>();
    bo->llogdatachange = true;
    lmFZ = new xlistmodul(QStringLiteral("lmFZ"), kFehlzeitenDef, std::move(bo), this);
    l->addWidget(lmFZ, 1);
    lmFZ->ceditform = QStringLiteral("demTermin");
    lmFZ->leditwithoutforeignkey = true;
    lmFZ->cmdNew->hide();
    lmFZ->cmdDelete->hide();
    // New entries made in the form ("Speich.& Neu") belong to the staff member.
    lmFZ->beforeedit = [this](xlistmodul &) {
        emtermin::handover() = QStringLiteral("_adrnr=") + QString::number(nmabnr);
        return true;
    };
    lmFZ->afteredit = [this](xlistmodul &) {
        // Cleared first, or a new appointment opened elsewhere later would take over this staff
        // number.
        emtermin::handover().clear();
        filltexts();
        if (afteredit)
            afteredit();
    };
}

void lmfehlzeiten::setlist(qint64 nMabNr, const QString &cFilterType)
{
    nmabnr = nMabNr;
    // f enters the SQL text only in the branch for K and U. An unknown filter falls through to the
    // full list under the plain heading; a null storno counts as not cancelled.
    const QString f = cFilterType.trimmed().toUpper();
    QString where = QStringLiteral("t.adrnr = ?? AND coalesce(t.storno, 0) = 0");
    QString head = QStringLiteral("Fehlzeiten");
    if (f == u"K" || f == u"U") {
        where += QStringLiteral(" AND t.fehlzeit = 1 AND t.typ = '") + f + u'\'';
        head += f == u"K" ? QStringLiteral(" - Krank") : QStringLiteral(" - Urlaub");
    } else if (f == u"W") {
        where += QStringLiteral(" AND t.fehlzeit = 1 AND t.typ <> 'U' AND t.typ <> 'K'");
        head = QStringLiteral("Weitere Fehlzeiten");
    } else if (f == u"S") {
        where += QStringLiteral(" AND coalesce(t.fehlzeit, 0) = 0");
        head = QStringLiteral("Sonstige Termine");
    }
    header->setText(head);
    lmFZ->cwhere = where;
    lmFZ->setlist(Value(nMabNr));
    filltexts();
}

// The type's caption and the absence mark, which the table holds as codes.
void lmfehlzeiten::filltexts()
{
    const QList<QStringList> rows = lmFZ->rows();
    for (int i = 0; i < rows.size() && i < lmFZ->getlistcount(); ++i) {
        QTreeWidgetItem *item = lmFZ->lstList->topLevelItem(i);
        item->setText(2, gettermtypebez(rows.at(i).value(2)));
        // The row data give a true value as the text ".T.".
        item->setText(3, rows.at(i).value(3) == u".T." ? QStringLiteral("x") : QStringLiteral(" "));
    }
}

bool lmfehlzeiten::delete_()
{
    const bool any = lmFZ->deleteRows();
    filltexts();
    return any;
}

} // namespace kita
