/*
 * A table of rows builds a grid of five bound number boxes and one unbound total. The bound boxes
 * are collected in m_boxes, and countplaetze() sums exactly that list into txtPLSumme. The check
 * of a bound box calls countplaetze(), and a host that has loaded a record has to call it too.
 */
#include "children/forms/placescounter.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

namespace kita {

emplaetze::emplaetze(QWidget *parent) : xinputcontainer(parent)
{
    setObjectName(QStringLiteral("emPlaetze"));
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char *box, *field, *caption;
        xtextbox **into;
    } rows[] = {{"txtPLUdrei", "pludrei", "Plätze für unter 3-jährige", &txtPLUdrei},
                {"txtPLRegel", "plregel", "Plätze ab 3 bis Schuleintritt", &txtPLRegel},
                {"txtPLInteg", "plinteg", "integrative Plätze", &txtPLInteg},
                {"txtPLSchueler", "plschueler", "Plätze für Schulkinder", &txtPLSchueler},
                {"txtPLAllg", "plallg", "Plätze allgemein", &txtPLAllg},
                {"txtPLSumme", nullptr, "Genehmigte Plätze gesamt", &txtPLSumme}};
    int r = 0;
    for (const auto &row : rows) {
        auto *box = new xtextbox(QString::fromLatin1(row.box), this);
        box->setFixedWidth(60);
        box->setAlignment(Qt::AlignRight);
        auto *label = new QLabel(QString::fromUtf8(row.caption), this);
        // mid(3) drops the "txt" prefix, so txtPLInteg gets the label lblPLInteg.
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(row.box).mid(3));
        label->setBuddy(box);
        g->addWidget(label, r, 0);
        g->addWidget(box, r, 1);
        *row.into = box;
        ++r;
        // The row without a field is the total: continue keeps it out of m_boxes, so it never adds
        // itself.
        if (!row.field) {
            box->setReadOnly(true);
            box->setFocusPolicy(Qt::NoFocus);
            box->lsetdefaultvalue = false;
            continue;
        }
        box->controlsource = QString::fromLatin1(row.field);
        // Whole numbers of up to four digits.
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), box));
        box->check([this](InputControl &) {
            countplaetze();
            return true;
        });
        m_boxes << box;
    }
    g->setColumnStretch(2, 1);
}

void emplaetze::countplaetze()
{
    qint64 sum = 0;
    // An empty box converts to 0: the texts 12, blank and 8 give 20.
    for (xtextbox *b : m_boxes)
        sum += b->text().trimmed().toLongLong();
    txtPLSumme->setValue(Value(sum));
}

} // namespace kita
