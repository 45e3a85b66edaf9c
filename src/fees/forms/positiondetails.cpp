#include "fees/forms/positiondetails.h"

#include "data/datareader.h"
#include "fees/agreementstatus.h"
#include "fees/bbeleg.h"
#include "fees/feelookups.h"
#include "ui/forms/controls.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/strings.h"

#include <QGridLayout>
#include <QLabel>

namespace kita {

namespace {

const QString kModeTip = QStringLiteral("'€' = Festbetrag in Euro\n'€/M' = Euro je Menge\n'%' = Prozentualer "
                                        "Anteil vom Restbetrag\n'=' = Restbetrag\n");

QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QString field(const boBBeleg &bb, const char *name)
{
    return bb.ds.value(QString::fromLatin1(name)).toString().trimmed();
}

bool closed(const QString &status)
{
    return status == u"A" || status == u"B";
}

} // namespace

embeitragspositionsdetails::embeitragspositionsdetails(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("embeitragspositionsdetails"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    lblPosStatus = label(QStringLiteral("lblPosStatus"), QStringLiteral("Status der Position"), this);
    cboPosStatus = new xcombobox(QStringLiteral("cboPosStatus"), this);
    cboPosStatus->setRows({{Value(QStringLiteral("O")), QStringLiteral("offen")},
                           {Value(QStringLiteral("S")), QStringLiteral("inaktiv")},
                           {Value(QStringLiteral("A")), QStringLiteral("abgerechnet")},
                           {Value(QStringLiteral("B")), QStringLiteral("bezahlt")}});
    grid->addWidget(lblPosStatus, 0, 0);
    grid->addWidget(cboPosStatus, 0, 1, 1, 2);
    lblAbrArt = label(QStringLiteral("lblAbrArt"), QStringLiteral("Abrechnungsart"), this);
    txtAbrArt = new xtextbox(QStringLiteral("txtAbrArt"), this);
    txtAbrArt->setReadOnly(true);
    txtAbrArt->setStyleSheet(QStringLiteral("background: transparent"));
    grid->addWidget(lblAbrArt, 1, 0);
    grid->addWidget(txtAbrArt, 1, 1, 1, 2);
    lblH1 = label(QStringLiteral("lblH1"), QStringLiteral("Beitragszahler"), this);
    lblH2 = label(QStringLiteral("lblH2"), QStringLiteral("Betrag"), this);
    lblH3 = label(QStringLiteral("lblH3"), QStringLiteral("Modus"), this);
    lblH3->setToolTip(kModeTip);
    grid->addWidget(lblH1, 2, 0);
    grid->addWidget(lblH2, 2, 1);
    grid->addWidget(lblH3, 2, 2);
    const char *const names[4] = {"JA", "WBZ", "ABZ", "BZ"};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::fromLatin1(names[i]);
        lblAnteil[i] = label(QStringLiteral("lblAnteil") + n, QString(), this);
        txtAnteil[i] = new xmoneytextbox(QStringLiteral("txtAnteil") + n, this);
        txtAnteil[i]->setReadOnly(true);
        grid->addWidget(lblAnteil[i], 3 + i, 0);
        grid->addWidget(txtAnteil[i], 3 + i, 1);
        if (i == 3)
            continue;
        txtEAnteil[i] = new xmoneytextbox(QStringLiteral("txtEAnteil") + n, this);
        cboModus[i] = new xcombobox(QStringLiteral("cboModus") + n, this);
        cboModus[i]->setToolTip(kModeTip);
        grid->addWidget(txtEAnteil[i], 3 + i, 1);
        grid->addWidget(cboModus[i], 3 + i, 2);
        connect(txtEAnteil[i], &QLineEdit::editingFinished, this, [this] {
            if (!m_loading)
                storepositionsdetails(true);
        });
        connect(cboModus[i], &QComboBox::activated, this, [this] {
            if (!m_loading)
                storepositionsdetails(true);
        });
    }
    setmodetexts({QStringLiteral("€"), QStringLiteral("€/M"), QStringLiteral("%"), QStringLiteral("=")});
    lblPFaellig = label(QStringLiteral("lblPFaellig"), QStringLiteral("Zur Zahlung fällig "), this);
    txtPFaelligTag = new xtextbox(QStringLiteral("txtPFaelligTag"), this);
    txtPFaelligTag->setReadOnly(true);
    txtPFaellig = new xdatetextbox(QStringLiteral("txtPFaellig"), this);
    txtPFaellig->setReadOnly(true);
    grid->addWidget(lblPFaellig, 7, 0);
    grid->addWidget(txtPFaelligTag, 7, 1);
    grid->addWidget(txtPFaellig, 7, 1);
    lblBezahltam = label(QStringLiteral("lblBezahltam"), QStringLiteral("Bezahlt am"), this);
    txtBezahltam = new xdatetextbox(QStringLiteral("txtBezahltam"), this);
    txtBezahltam->setReadOnly(true);
    grid->addWidget(lblBezahltam, 8, 0);
    grid->addWidget(txtBezahltam, 8, 1);
    lblAusfDat = label(QStringLiteral("lblAusfDat"), QStringLiteral("Ausgeführt am"), this);
    txtAusfdat = new xdatetextbox(QStringLiteral("txtAusfdat"), this);
    txtAusfdat->setReadOnly(true);
    grid->addWidget(lblAusfDat, 9, 0);
    grid->addWidget(txtAusfdat, 9, 1);
    grid->setRowStretch(10, 1);
    connect(cboPosStatus, &QComboBox::activated, this, [this] {
        if (!m_loading)
            setposstatus(cboPosStatus->value().toString());
    });
}

void embeitragspositionsdetails::setmodetexts(const QStringList &texts)
{
    const QString letters[4] = {QStringLiteral("B"), QStringLiteral("M"), QStringLiteral("P"),
                                QStringLiteral("S")};
    QList<QPair<Value, QString>> rows;
    for (int i = 0; i < 4; ++i)
        rows.append({Value(letters[i]), texts.value(i)});
    for (xcombobox *box : cboModus)
        box->setRows(rows);
}

QString embeitragspositionsdetails::getbzname(int nidx, qint64 nadrnr) const
{
    QueryResult r;
    if (nidx == 4) {
        QString bez;
        if (readDataRows(QStringLiteral("ja"), QStringLiteral("%d\\jugamt j"), QStringLiteral("j.bez"),
                         QStringLiteral("j.janr = ?"), {Value(nadrnr)}, QString(), r))
            bez = r.value(0, QStringLiteral("bez")).toString().trimmed();
        return bez.isEmpty() ? QStringLiteral("Jugendamt") : bez;
    }
    if (!readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                      QStringLiteral("a.name, a.vorname"), QStringLiteral("a.adrnr = ?"), {Value(nadrnr)},
                      QString(), r) ||
        r.isEmpty())
        return QStringLiteral("Beitragszahler ") + QString::number(nidx);
    QString name = cwc(r.value(0, QStringLiteral("name")).toString().trimmed(),
                       r.value(0, QStringLiteral("vorname")).toString().trimmed(), QStringLiteral(" "));
    // The relation to the child, from the child's guardian link to this address.
    QueryResult link;
    if (bo && readDataRows(QStringLiteral("eb"), QStringLiteral("%d\\erzber e"),
                           QStringLiteral("e.bezzukind"), QStringLiteral("e.kindnr = ? AND e.adrnr = ?"),
                           {bo->ds.value(QStringLiteral("kindnr")), Value(nadrnr)}, QStringLiteral("e.lfdnr"),
                           link)) {
        const QString relation = link.value(0, QStringLiteral("bezzukind")).toString().trimmed();
        if (!relation.isEmpty())
            name += QStringLiteral(" (") + relation + u')';
    }
    return name;
}

void embeitragspositionsdetails::setpositionsdetails(int nrow)
{
    if (nrow > 0)
        nbprow = nrow;
    const bool was = m_loading;
    m_loading = true;
    const bool valid = bo && nbprow >= 1 && nbprow <= boBBeleg::nposmax;
    BelegPosition empty;
    const BelegPosition &p = valid ? bo->opos(nbprow) : empty;
    if (valid) {
        const QString st = p.pstatus.trimmed();
        m_oldstatus = st == u"A" || st == u"B" || st == u"S" ? st : QStringLiteral("O");
        cboPosStatus->setValue(Value(m_oldstatus));
        txtAbrArt->setValue(Value(p.abrart == u"E"   ? QStringLiteral("Export")
                                  : p.abrart == u"D" ? QStringLiteral("DTA")
                                  : p.abrart == u"I" ? QStringLiteral("Intern")
                                                     : QString()));
        if (setcaption)
            setcaption(QStringLiteral("Details zur Position ") + QString::number(nbprow) +
                       QStringLiteral(" - ") + p.text.trimmed());
    } else {
        m_oldstatus.clear();
        cboPosStatus->setCurrentIndex(-1);
        txtAbrArt->setValue(Value(QString()));
    }
    cboPosStatus->setEnabled(valid);
    txtAnteil[0]->setValue(Value(p.betragja));
    txtAnteil[1]->setValue(Value(p.betragwbz));
    txtAnteil[2]->setValue(Value(p.betragabz));
    txtAnteil[3]->setValue(Value(p.betragbz));
    const Money entered[3] = {p.ebetragja, p.ebetragwbz, p.ebetragabz};
    const QString modes[3] = {p.bmja, p.bmwbz, p.bmabz};
    for (int i = 0; i < 3; ++i) {
        txtEAnteil[i]->setValue(Value(entered[i]));
        const QString m = modes[i].trimmed();
        if (valid && !m.isEmpty())
            cboModus[i]->setValue(Value(m));
        else
            cboModus[i]->setCurrentIndex(valid ? 0 : -1);
    }
    txtPFaellig->setValue(Value(p.faellig));
    const int day = p.faellig.isValid() ? p.faellig.day() : 0;
    txtPFaelligTag->setValue(Value(day == 0    ? QString()
                                   : day == 31 ? QStringLiteral("Letzten des Monats")
                                               : QString::number(day) + QStringLiteral(". des Monats")));
    txtAusfdat->setValue(Value(p.ausfdat));
    txtBezahltam->setValue(Value(p.bezahltam));
    layoutRows();
    m_loading = was;
}

void embeitragspositionsdetails::layoutRows()
{
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->hide();
    lblPosStatus->show();
    cboPosStatus->show();
    lblH1->show();
    lblH2->show();
    if (!bo)
        return;
    const bool valid = nbprow >= 1 && nbprow <= boBBeleg::nposmax;
    BelegPosition empty;
    const BelegPosition &p = valid ? bo->opos(nbprow) : empty;
    const bool agreement = field(*bo, "btyp") == u"V";
    const bool editable = valid && (agreement || (p.ptyp != u"V" && !closed(p.pstatus)));
    const bool shows[4] = {istrue(bo->ds.value(QStringLiteral("jazahlt"))),
                           bo->ds.value(QStringLiteral("wbznr")).toInt() > 0,
                           bo->ds.value(QStringLiteral("abznr")).toInt() > 0, true};
    const char *keys[4] = {"janr", "wbznr", "abznr", "bznr"};
    const char *inbp[3] = {"jainbp", "wbzinbp", "abzinbp"};
    bool anyMode = false, anyInbp = false;
    for (int i = 0; i < 4; ++i) {
        if (i < 3)
            anyInbp = anyInbp || istrue(bo->ds.value(QString::fromLatin1(inbp[i])));
        if (!shows[i])
            continue;
        lblAnteil[i]->setText(getbzname(4 - i, bo->ds.value(QString::fromLatin1(keys[i])).toInt()));
        lblAnteil[i]->show();
        const bool entry = i < 3 && editable && istrue(bo->ds.value(QString::fromLatin1(inbp[i])));
        txtAnteil[i]->setVisible(!entry);
        if (entry) {
            txtEAnteil[i]->show();
            cboModus[i]->show();
            anyMode = true;
        }
    }
    lblH3->setVisible(anyMode);
    const bool qarn = istrue(opt::lqarn.value());
    if (qarn || anyInbp) {
        if (!closed(p.pstatus)) {
            if (istrue(opt::beitragsartfaelligkeiten.value())) {
                lblPFaellig->show();
                (agreement ? static_cast<QWidget *>(txtPFaelligTag) : txtPFaellig)->show();
            }
        } else {
            for (QWidget *w : {static_cast<QWidget *>(lblBezahltam), static_cast<QWidget *>(txtBezahltam),
                               static_cast<QWidget *>(lblAusfDat), static_cast<QWidget *>(txtAusfdat)})
                w->show();
        }
    }
    lblAbrArt->setVisible(qarn);
    txtAbrArt->setVisible(qarn);
}

void embeitragspositionsdetails::storepositionsdetails(bool refresh)
{
    if (!bo || nbprow < 1 || nbprow > boBBeleg::nposmax)
        return;
    BelegPosition &p = bo->opos(nbprow);
    Money *entered[3] = {&p.ebetragja, &p.ebetragwbz, &p.ebetragabz};
    QString *mode[3] = {&p.bmja, &p.bmwbz, &p.bmabz};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (txtEAnteil[i]->isHidden())
            continue;
        if (!txtEAnteil[i]->readable())
            continue;
        const Money v = txtEAnteil[i]->value().toMoney();
        if (v != *entered[i]) {
            *entered[i] = v;
            any = true;
        }
        const QString m = cboModus[i]->value().toString().trimmed();
        // A position without a mode counts in euro: choosing "B" there changes nothing.
        const QString was = mode[i]->trimmed().isEmpty() ? QStringLiteral("B") : mode[i]->trimmed();
        if (!m.isEmpty() && m != was) {
            *mode[i] = m;
            any = true;
        }
    }
    if (!any)
        return;
    p.editstat = QStringLiteral("1");
    calcbeitrag();
    markchanged();
    if (refresh) {
        const bool was = m_loading;
        m_loading = true;
        txtAnteil[3]->setValue(Value(p.betragbz));
        for (int i = 0; i < 3; ++i)
            txtAnteil[i]->setValue(Value(i == 0 ? p.betragja : i == 1 ? p.betragwbz : p.betragabz));
        m_loading = was;
    }
}

void embeitragspositionsdetails::calcbeitrag()
{
    if (bo)
        bo->calcsummen();
}

void embeitragspositionsdetails::markchanged()
{
    if (changed)
        changed();
}

void embeitragspositionsdetails::setposstatus(const QString &value)
{
    if (!bo || nbprow < 1 || nbprow > boBBeleg::nposmax)
        return;
    QString shown;
    if (!AgreementStatus(*bo, userAllowed(QStringLiteral("bp"), u'3')).setposstatus(nbprow, value, &shown)) {
        const bool was = m_loading;
        m_loading = true;
        cboPosStatus->setValue(Value(shown.isEmpty() ? m_oldstatus : shown));
        m_loading = was;
        return;
    }
    m_oldstatus = value;
    calcbeitrag();
    setpositionsdetails();
    markchanged();
}

} // namespace kita
