// The fee agreement editor: its controls, the positions grid, the details of the
// selected position, the grid views and the month tabs.

#include "fees/forms/agreement.h"

#include "data/changelog.h"
#include "data/connection.h"
#include "data/datareader.h"
#include "fees/agreementsave.h"
#include "fees/feelookups.h"
#include "fees/forms/agreementnavigator.h"
#include "fees/forms/agreementoutput.h"
#include "fees/forms/childfeegrid.h"
#include "fees/forms/payerbands.h"
#include "fees/hooks.h"
#include "kitayear/buchungsfaktoren.h"
#include "kitayear/kindbelegung.h"
#include "ui/forms/controls.h"
#include "ui/forms/editmodulframe.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/notavailable.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/messages.h"
#include "util/moneytext.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kita {

namespace {

bool option(const char *name)
{
    return istrue(appContext().option(QString::fromLatin1(name)));
}

const IniProfile *userIni()
{
    return &appContext().ini(IniScope::User);
}

// Clicks, double and right clicks on a label.
class LabelActions : public QObject
{
public:
    LabelActions(QWidget *w, std::function<void()> click, std::function<void()> dbl,
                 std::function<void()> right)
        : QObject(w), m_click(std::move(click)), m_dbl(std::move(dbl)), m_right(std::move(right))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick && m_dbl) {
            m_dbl();
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(e);
            if (m->button() == Qt::RightButton && m_right) {
                m_right();
                return true;
            }
            if (m->button() == Qt::LeftButton && m_click) {
                m_click();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_click, m_dbl, m_right;
};

} // namespace

// ---------------------------------------------------------------- building

emkindbetr::emkindbetr() : xeditmodul(std::make_unique<bokindbetr>())
{
    m_save = std::make_unique<AgreementSave>(beleg());
    cmoduleid = QStringLiteral("bp");
    cdefaultinputvaluekey = QStringLiteral("emKindBetr");
    lgetdefaultinputvalues = false;
    lallcontrolsinmodul = true;
    const IniProfile *u = userIni();
    lshowextendedgrid =
        u && u->getbool(QStringLiteral("Ansicht"), QStringLiteral("BeitragspositionenAuf"), false);
}

emkindbetr::~emkindbetr() = default;

void emkindbetr::build(xeditmodulframe *frame)
{
    buildview(frame);
    tabBelegNavigator->onbelegselected = [this](const QString &jm, qint64 bg) { onbelegselected(jm, bg); };
    ctgBP->leditorrules = true;
    ctgBP->lmengedezimal = option("beitragsmengedezimal");
    ctgBP->bo = &beleg();
    ctgBP->storegridline = [this](int r, int c) { storegridline(r, c); };
    ctgBP->storepositionsdetails = [this] { storepositionsdetails(); };
    ctgBP->setpositionsdetails = [this](int row) { setpositionsdetails(row); };
    ctgBP->editbeitragsposition = [this](int row) { editbeitragsposition(row); };
    for (int i = 0; i < 3; ++i) {
        QObject::connect(txtEAnteil[i], &QLineEdit::editingFinished, txtEAnteil[i], [this, i] {
            if (!m_loading)
                storepositionsdetails(true);
        });
        QObject::connect(cboModus[i], &QComboBox::activated, cboModus[i], [this] {
            if (!m_loading)
                storepositionsdetails(true);
        });
        // The payer takes over the main payer's share.
        new LabelActions(lblAnteil[i], {},
                         [this, i] {
                             if (nbprow < 1 || !txtEAnteil[i]->isVisible() ||
                                 !txtEAnteil[i]->value().toMoney().isZero())
                                 return;
                             txtEAnteil[i]->setValue(Value(beleg().opos(nbprow).betragbz));
                             cboModus[i]->setValue(Value(QStringLiteral("B")));
                             storepositionsdetails(true);
                         },
                         {});
    }
    emBZahler->record = [this] { return &ds(); };
    emBZahler->calcbeitrag = [this] { calcbeitrag(); };
    emBZahler->setpositionsdetails = [this] { setpositionsdetails(); };
    emBZahler->endedit = [this] { return endedit(); };
    emBZahler->refreshedit = [this] { refreshedit(); };
    emBZahler->changed = [this] { markchanged(); };
    emBZahler->storednumbers = [this] {
        // The stored record took the numbers: the save compares with it as it is now.
        bokindbetr stored;
        stored.lpositionen = false;
        if (lnew || !stored.read(ds().value(QStringLiteral("bgnr")), true))
            return;
        for (const char *p : {"bz", "abz", "wbz", "ja"})
            for (const char *f : {"fadnr", "fadid", "objnr"}) {
                const QString name = QString::fromLatin1(p) + QString::fromLatin1(f);
                bo()->dso.set(name, stored.ds.value(name));
            }
        bo()->dso.set(QStringLiteral("aendat"), stored.ds.value(QStringLiteral("aendat")));
        bo()->dso.set(QStringLiteral("aenuser"), stored.ds.value(QStringLiteral("aenuser")));
    };
    // The main payer's pay kind and debtor numbers are the record's.
    QObject::connect(emBZahler->cmdMFF, &QPushButton::clicked, emBZahler, [this] {
        const QString form = QStringLiteral("frmEditMFFMonatsdaten");
        if (!formsRegistry().factory() || !formsRegistry().factory()->contains(form))
            showNotAvailable(form);
        else
            formsRegistry().doform(form, {Value(ds().value(QStringLiteral("bgnr")))});
    });

    // Events.
    QObject::connect(cmdPickSchema, &QPushButton::clicked, frame, [this] { pickschema(); });
    QObject::connect(cmdInsertPos, &QPushButton::clicked, frame, [this] { insertposition(true); });
    QObject::connect(cmdDeletePos, &QPushButton::clicked, frame, [this] { insertposition(false); });
    QObject::connect(cmdEditNewPositions, &QPushButton::clicked, frame, [this] { editbeitragsaenderung(); });
    QObject::connect(cmdZahlungsEingang, &QPushButton::clicked, frame, [this] { editzahlungseingang(); });
    QObject::connect(cboBelegStatus, &QComboBox::activated, frame, [this] {
        if (!m_loading)
            setbelegstatus(cboBelegStatus->value().toString());
    });
    QObject::connect(cboPosStatus, &QComboBox::activated, frame, [this] {
        if (!m_loading)
            setposstatus(cboPosStatus->value().toString());
    });
    new LabelActions(cmdExtend, [this] { togglegridview(); }, {}, {});
    new LabelActions(
        lblBP, [this] { showbezahltinfo(); }, {},
        [this] {
            if (!MsgYesNo(QStringLiteral(
                    "Sollen zu diesem Beleg fehlende Informationen zu den Beitragsarten aus den "
                    "Vorlagepositionen wiederhergestellt werden?")))
                return;
            beleg().repairbelegpositionen();
            markchanged();
            fillbpgrid();
            setpositionsdetails();
        });
    new LabelActions(lblPosStatus, {}, [this] { agreementoutput::showpositions(beleg()); }, {});
    new LabelActions(
        lblSchemaStatus, {}, [this] { editbeitragsaenderung(); }, [this] { editzahlungseingang(); });
    new LabelActions(lblGueltig, {},
                     [this] { agreementoutput::showmonthlyvouchers(ds().value(QStringLiteral("bgnr"))); },
                     {});
    // A double click on the heading puts the client's monthly vouchers back into their month.
    new LabelActions(iphVB, {},
                     [] {
                         if (feesHooks().repairMonthlyVouchers)
                             feesHooks().repairMonthlyVouchers();
                     },
                     {});
    txtGueltigVon->check([this](InputControl &) { return validatebegin(); });
    txtGueltigBis->check([this](InputControl &) { return validateend(); });

    fillschemas();
    initbpgrid();
}

void emkindbetr::fillschemas()
{
    QList<QPair<Value, QString>> rows{{Value(qint64(0)), QString()}};
    QueryResult r;
    if (readDataRows(QStringLiteral("bs"), QStringLiteral("%d\\beitrsma s"),
                     QStringLiteral("s.bsmanr, s.bez"), QString(), {}, QStringLiteral("s.bez"), r))
        for (int i = 0; i < r.size(); ++i)
            rows.append({r.value(i, QStringLiteral("bsmanr")),
                         r.value(i, QStringLiteral("bez")).toString().trimmed()});
    cboBeitrsma_bs->setRows(rows);
}

void emkindbetr::markchanged()
{
    for (QWidget *w = ctgBP; w; w = w->parentWidget())
        if (auto *f = dynamic_cast<xform *>(w)) {
            f->editaction();
            break;
        }
    if (changed)
        changed();
}

// ---------------------------------------------------------------- the grid

void emkindbetr::initbpgrid()
{
    ctgBP->refreshgridview = [this] { refreshgridview(); };
    ctgBP->initgrid();
}

void emkindbetr::fillbpgrid()
{
    const bool was = m_loading;
    m_loading = true;
    ctgBP->fillgrid();
    m_loading = was;
    refreshbetragsfelder();
}

bool emkindbetr::iseditablegriditem(int row, const QString &item) const
{
    return ctgBP->iseditablegriditem(row, item);
}

void emkindbetr::storegridline(int gridRow, int col)
{
    const int row = gridRow + 1;
    if (row < 1 || row > boBBeleg::nposmax || m_loading)
        return;
    BelegPosition &p = beleg().opos(row);
    const QString text = ctgBP->celltext(gridRow, col);
    bool done = false;
    const auto number = [&text]() { return Money::parse(text).value_or(Money()); };
    switch (col) {
    case 0: {
        const qint64 bart = ctgBP->getbartnr(int(text.toInt()));
        if (bart != p.bartnr) {
            p.bartnr = bart;
            p.text.clear();
            p.menge = Money();
            beleg().setbelegposition(row, true);
            done = true;
        }
        break;
    }
    case 1:
        if (text != p.text) {
            p.text = text;
            done = true;
        }
        break;
    case 2: {
        Money m = number().abs();
        if (!ctgBP->lmengedezimal)
            m = m.rounded(0);
        if (m != p.menge) {
            p.menge = m;
            done = true;
        }
        break;
    }
    case 3:
        if (number() != p.ebetrag.rounded(2)) {
            p.ebetrag = number();
            done = true;
        }
        break;
    case 5:
    case 6:
    case 7: {
        if (!lshowextendedgrid)
            break;
        const int i = col - 5; // JA, WBZ, ABZ
        const QString which = i == 0   ? QStringLiteral("JA")
                              : i == 1 ? QStringLiteral("WBZ")
                                       : QStringLiteral("ABZ");
        if (!iseditablegriditem(row, which))
            break;
        Money &entered = i == 0 ? p.ebetragja : i == 1 ? p.ebetragwbz : p.ebetragabz;
        if (number() != entered) {
            entered = number();
            if (i == 0)
                p.betragja = entered;
            txtEAnteil[i]->setValue(Value(entered));
            done = true;
        }
        break;
    }
    default:
        break;
    }
    if (!done)
        return;
    p.editstat = QStringLiteral("1");
    calcbeitrag();
    m_loading = true;
    ctgBP->setgridlineitems(row);
    ctgBP->setgridlinestyles(row);
    m_loading = false;
    if (row == nbprow)
        setpositionsdetails();
    markchanged();
}

void emkindbetr::storegrid()
{
    bool any = false;
    for (int row = 1; row <= boBBeleg::nposmax; ++row) {
        BelegPosition &p = beleg().opos(row);
        bool changedRow = false;
        const int r = row - 1;
        const qint64 bart = ctgBP->getbartnr(int(ctgBP->celltext(r, 0).toInt()));
        if (bart != p.bartnr) {
            p.bartnr = bart;
            p.text.clear();
            beleg().setbelegposition(row);
            changedRow = true;
        }
        if (p.bartnr <= 0)
            continue;
        const QString text = ctgBP->celltext(r, 1);
        if (text != p.text && !(p.pstatus == u"A" || p.pstatus == u"B")) {
            p.text = text;
            changedRow = true;
        }
        const Money m = Money::parse(ctgBP->celltext(r, 2)).value_or(Money());
        if (m != p.menge && ctgBP->cellstyle(r, 2) % 3 == 1) {
            p.menge = m;
            changedRow = true;
        }
        const Money e = Money::parse(ctgBP->celltext(r, 3)).value_or(Money());
        if (e != p.ebetrag.rounded(2) && ctgBP->cellstyle(r, 3) % 3 == 1) {
            p.ebetrag = e;
            changedRow = true;
        }
        if (lshowextendedgrid) {
            const char *which[3] = {"JA", "WBZ", "ABZ"};
            Money *entered[3] = {&p.ebetragja, &p.ebetragwbz, &p.ebetragabz};
            for (int i = 0; i < 3; ++i)
                if (iseditablegriditem(row, QString::fromLatin1(which[i]))) {
                    const Money v = Money::parse(ctgBP->celltext(r, 5 + i)).value_or(Money());
                    if (v != *entered[i]) {
                        *entered[i] = v;
                        changedRow = true;
                    }
                }
        }
        if (changedRow) {
            p.editstat = QStringLiteral("1");
            any = true;
        }
    }
    if (any) {
        markchanged();
        calcbeitrag();
        fillbpgrid();
    }
}

void emkindbetr::calcbeitrag()
{
    beleg().calcsummen();
    refreshbetragsfelder();
}

void emkindbetr::refreshbetragsfelder()
{
    const bool was = m_loading;
    m_loading = true;
    emBZahler->setbetraege();
    for (int r = 1; r <= boBBeleg::nposmax; ++r) {
        ctgBP->setgridlinestyles(r);
        ctgBP->setgridlinebetraege(r);
    }
    refreshgridview();
    txtGesBetrag->setValue(Value(beleg().ngesbetrag));
    txtSumJA->setValue(Value(beleg().nsumja));
    txtSumWBZ->setValue(Value(beleg().nsumwbz));
    txtSumABZ->setValue(Value(beleg().nsumabz));
    txtSumBZ->setValue(ds().value(QStringLiteral("bzbetrag")));
    m_loading = was;
}

void emkindbetr::setzeitkat()
{
    dbezugsdatum = beleg().getbezugsdatum();
    int cat = 0;
    if (bokb && nkindnr > 0) {
        const bool was = bokb->lincludezeiten;
        bokb->lincludezeiten = true;
        bokb->getbuchungsdatenfuerbeitrag(nkindnr, dbezugsdatum, option("beitragmitferienbuchung"),
                                          beleg().getbeitragsmonate());
        bokb->lincludezeiten = was;
        cat = bokb->nbuzeitkat;
        beleg().setbuchungszeitkat(cat, bokb->nfbzeitfaktor, bokb->nfbmonate, bokb->nbuabrmonate,
                                   bokb->cferienabrmode, bokb->nbuzeitstd);
    }
    nbuzeitkat = cat;
    lblBezug->setText(QStringLiteral("Angezeigter Beitrag gültig zum ") + formatDate(dbezugsdatum));
    lblBuZeitKat->setText(QStringLiteral("Buchungszeitkategorie ") +
                          bobuchungsfaktoren().getzeitkatbez(cat, QStringLiteral("L")));
    if (setbeitragszuschussinfo) {
        setbeitragszuschussinfo(QString());
        const QDate end = ds().value(QStringLiteral("gueltigbis")).toDate();
        const QDate from = bokb ? bokb->dzuschussberechtigtab : QDate();
        if ((!end.isValid() || end > QDate(2019, 4, 1)) && from.isValid() && (!end.isValid() || end > from)) {
            QString text = QStringLiteral("Kind erhält 100 € Beitragszuschuss");
            if (ds().value(QStringLiteral("btyp")).toString().trimmed() == u"V")
                text += QStringLiteral(" ab ") + formatDate(from);
            setbeitragszuschussinfo(text);
        }
    }
}

void emkindbetr::setbelegpositionen()
{
    setzeitkat();
    emBZahler->getbzdaten();
    refreshgridview();
    beleg().setbelegpositionen();
    fillbpgrid();
}

// ---------------------------------------------------------------- details

void emkindbetr::setpositionsdetails(int row)
{
    if (row > 0)
        nbprow = row;
    const bool was = m_loading;
    m_loading = true;
    const Record &r = ds();
    const bool valid = nbprow >= 1 && nbprow <= boBBeleg::nposmax;
    const QString rstatus = r.value(QStringLiteral("bstatus")).toString().trimmed();
    const bool agreement = r.value(QStringLiteral("btyp")).toString().trimmed() == u"V";
    BelegPosition empty;
    const BelegPosition &p = valid ? beleg().opos(nbprow) : empty;
    if (valid) {
        lblBP->setText(QStringLiteral("Details zur Position ") + QString::number(nbprow) +
                       QStringLiteral(" - ") + p.text.trimmed());
        const QString st = p.pstatus.trimmed();
        cboPosStatus->setValue(Value(st == u"A" || st == u"B" || st == u"S" ? st : QStringLiteral("O")));
        txtAbrArt->setValue(Value(p.abrart == u"E"   ? QStringLiteral("Export")
                                  : p.abrart == u"D" ? QStringLiteral("DTA")
                                  : p.abrart == u"I" ? QStringLiteral("Intern")
                                                     : QString()));
        const bool canMove = p.ptyp != u"V" && p.pstatus != u"A" && rstatus != u"A" && rstatus != u"S";
        cmdInsertPos->setEnabled(canMove);
        cmdDeletePos->setEnabled(canMove);
    } else {
        lblBP->setText(QStringLiteral("Details zur Beitragsposition"));
        cboPosStatus->setValue(Value(QString()));
        txtAbrArt->setValue(Value(QString()));
        cmdInsertPos->setEnabled(false);
        cmdDeletePos->setEnabled(false);
    }
    cboPosStatus->setEnabled(valid);
    txtAnteil[0]->setValue(Value(p.betragja));
    txtAnteil[1]->setValue(Value(p.betragwbz));
    txtAnteil[2]->setValue(Value(p.betragabz));
    txtAnteil[3]->setValue(Value(p.betragbz));
    const Money entered[3] = {p.ebetragja, p.ebetragwbz, p.ebetragabz};
    const QString mode[3] = {p.bmja, p.bmwbz, p.bmabz};
    for (int i = 0; i < 3; ++i) {
        txtEAnteil[i]->setValue(Value(entered[i]));
        cboModus[i]->setValue(Value(mode[i].trimmed().isEmpty() ? QStringLiteral("B") : mode[i].trimmed()));
    }
    txtPFaellig->setValue(Value(p.faellig));
    cboPFaellig->setValue(Value(qint64(agreement && p.faellig.isValid() ? p.faellig.day() : 0)));
    txtAusfdat->setValue(Value(p.ausfdat));
    txtBezahltam->setValue(Value(p.bezahltam));

    // Which lines are shown.
    const bool shows[4] = {r.value(QStringLiteral("jazahlt")).toBool(),
                           r.value(QStringLiteral("wbznr")).toInt() > 0,
                           r.value(QStringLiteral("abznr")).toInt() > 0, true};
    const char *inbp[3] = {"jainbp", "wbzinbp", "abzinbp"};
    const bool sharesOpen = valid && ctgBP->rowsharesopen(nbprow);
    bool anyMode = false;
    for (int i = 0; i < 4; ++i) {
        QString name = emBZahler->getbzname(i == 0 ? 4 : i == 1 ? 3 : i == 2 ? 2 : 1);
        if (i == 0 && name.isEmpty())
            name = QStringLiteral("Jugendamt");
        lblAnteil[i]->setText(name.isEmpty() ? lblAnteil[i]->text() : name);
        // A long name is cut by the panel's width: the tip shows it whole.
        lblAnteil[i]->setToolTip(lblAnteil[i]->text());
        lblAnteil[i]->setVisible(shows[i]);
        const bool entry = i < 3 && shows[i] && r.value(QString::fromLatin1(inbp[i])).toBool() && sharesOpen;
        txtAnteil[i]->setVisible(shows[i] && !entry);
        if (i < 3) {
            txtEAnteil[i]->setVisible(entry);
            cboModus[i]->setVisible(entry);
            anyMode = anyMode || entry;
        }
    }
    lblH3->setVisible(anyMode);
    const bool qarn = appContext().option(QStringLiteral("lqarn")).toBool();
    const bool dates = qarn || r.value(QStringLiteral("jainbp")).toBool() ||
                       r.value(QStringLiteral("wbzinbp")).toBool() ||
                       r.value(QStringLiteral("abzinbp")).toBool();
    const bool paidOrBilled = p.pstatus == u"A" || p.pstatus == u"B";
    const bool artDue = qarn && option("beitragsartfaelligkeiten");
    lblPFaellig->setVisible(dates && !paidOrBilled && artDue);
    cboPFaellig->setVisible(dates && !paidOrBilled && artDue && agreement);
    txtPFaellig->setVisible(dates && !paidOrBilled && artDue && !agreement);
    lblAusfDat->setVisible(dates && paidOrBilled);
    txtAusfdat->setVisible(dates && paidOrBilled);
    lblBezahltam->setVisible(dates && paidOrBilled);
    txtBezahltam->setVisible(dates && paidOrBilled);
    lblAbrArt->setVisible(qarn);
    txtAbrArt->setVisible(qarn);
    m_loading = was;
}

void emkindbetr::storepositionsdetails(bool refresh)
{
    if (nbprow < 1 || nbprow > boBBeleg::nposmax)
        return;
    BelegPosition &p = beleg().opos(nbprow);
    bool any = false;
    Money *entered[3] = {&p.ebetragja, &p.ebetragwbz, &p.ebetragabz};
    QString *mode[3] = {&p.bmja, &p.bmwbz, &p.bmabz};
    for (int i = 0; i < 3; ++i) {
        if (!txtEAnteil[i]->isVisible())
            continue;
        const Money v = txtEAnteil[i]->value().toMoney();
        if (v != *entered[i]) {
            *entered[i] = v;
            any = true;
        }
        const QString m = cboModus[i]->value().toString().trimmed();
        if (m != mode[i]->trimmed() && !(m == u"B" && mode[i]->trimmed().isEmpty())) {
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
        m_loading = was;
    }
}

} // namespace kita
