/*
 * Shows, checks and assigns the debtor number of a payer, with an optional object number beside
 * it. The configured fee procedure decides through its mask which boxes are visible, how they are
 * labelled and what can be typed. Values come in from a record through setds(), go through
 * setvalues() and setfadnr(), and return through getds(). m_shown keeps the number last loaded or
 * accepted, so that validatefadnr() acts on real changes alone. Reading, assigning and spreading
 * numbers is left to a bofadnr created for each task, while the callbacks supply the current payer
 * and child.
 */
#include "fees/forms/debtorbox.h"

#include "app/feeprocedures.h"
#include "data/datareader.h"
#include "fees/fadnr.h"
#include "fees/feelookups.h"
#include "ui/xformlogic.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpressionValidator>

namespace kita {

namespace {

bool option(const OptionName &name)
{
    return istrue(name.value());
}

// Upper case matters here: the procedure names in this class are compared with upper-case
// literals, so an option typed in lower case still matches.
QString optionText(const OptionName &name)
{
    return name.value().toString().trimmed().toUpper();
}

// A mask as a pattern of its length: "9" a digit, "#" a digit, blank or sign, "X" any.
QRegularExpression maskPattern(const QString &mask)
{
    // Each place is optional, so a number shorter than the mask is accepted. Mask "99" becomes
    // "^[0-9]?[0-9]?$", which takes an empty text, "7" and "42", but not "4a" or "123".
    QString p;
    for (const QChar c : mask)
        p += c == u'9'   ? QStringLiteral("[0-9]?")
             : c == u'#' ? QStringLiteral("[0-9 +-]?")
                         : QStringLiteral(".?");
    return QRegularExpression(QStringLiteral("^") + p + QStringLiteral("$"));
}

void applyMask(xtextbox *box, const QString &mask)
{
    box->setMaxLength(int(mask.size()));
    box->setValidator(new QRegularExpressionValidator(maskPattern(mask), box));
}

// The number a debtor text holds: its digits, at most 18.
qint64 numberOf(const QString &text)
{
    // Eighteen digits always fit into a qint64, whose largest value has nineteen, so the
    // conversion can't overflow. A text without digits gives 0, which the class treats as no
    // number.
    return digitsOf(text).left(18).toLongLong();
}

const QStringList &duplicateProcedures()
{
    // The procedures for which validatefadnr() looks for a number already in use. Names are
    // separated by exactly one blank, also across the line breaks of the literal: a missing blank
    // would join two names, and a doubled one would add an empty name that matches when no
    // procedure is set.
    static const QStringList p =
        QStringLiteral("ADDISON ASCII VLKOMM ALLFOR1 DATEV DIAMANT TDS ENTIRE WILKENP5 LEXWARE SIMBA "
                       "SAGE SAGENCL SAPPSCD GETECO HMD HHHKR TL1 VARIAL VIAS MICOS")
            .split(u' ');
    return p;
}

// The number box: a right click offers the next number.
class FadNrBox : public xtextbox
{
public:
    FadNrBox(const QString &name, QWidget *parent) : xtextbox(name, parent) {}
    std::function<void()> onrightclick;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // The right button runs the callback and goes no further, so the base class doesn't handle
        // the same press again.
        if (e->button() == Qt::RightButton && onrightclick) {
            onrightclick();
            e->accept();
            return;
        }
        xtextbox::mousePressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        // A right click also brings a context menu event. It is swallowed while a callback is set,
        // as the text box's own menu would otherwise open in addition to the one offered by the
        // callback.
        if (onrightclick) {
            e->accept();
            return;
        }
        xtextbox::contextMenuEvent(e);
    }
};

} // namespace

QString txtfadobjnr::procedure()
{
    return optionText(opt::beitragsverfahren);
}

txtfadobjnr::txtfadobjnr(const QString &name, const QString &dataId, QWidget *parent)
    : QFrame(parent), m_dsid(dataId)
{
    setObjectName(name);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lblFADNr = new QLabel(QStringLiteral("FAD-Nr."), this);
    lblFADNr->setObjectName(QStringLiteral("lblFADNr"));
    auto *box = new FadNrBox(QStringLiteral("txtFADNr"), this);
    txtFADNr = box;
    lblObjNr = new QLabel(QStringLiteral("Objekt-Nr."), this);
    lblObjNr->setObjectName(QStringLiteral("lblObjNr"));
    txtObjNr = new xtextbox(QStringLiteral("txtObjNr"), this);
    lay->addWidget(lblFADNr);
    lay->addWidget(txtFADNr, 2);
    lay->addWidget(lblObjNr);
    lay->addWidget(txtObjNr, 1);
    // The callbacks and the check are connected once, here. setup() comes last because it sets
    // masks, labels and visibility on the child controls, which must exist by then.
    box->onrightclick = [this] { setnextfadnr(); };
    txtFADNr->check([this](InputControl &) { return validatefadnr(); });
    setup();
}

// For these procedures the debtor has a text id beside the number. It decides what setfadnr()
// shows and whether getds() writes the id field.
bool txtfadobjnr::alphanumeric() const
{
    const QString p = procedure();
    return p == u"CIPKOM" || p == u"LOGA";
}

QString txtfadobjnr::fadbez() const
{
    const std::unique_ptr<bofadnr> f = createFadNr();
    return f->cfadbez;
}

// Derives visibility, masks, labels and access from the options and the procedure. It starts by
// resetting m_hidden, so it can run again after settings change.
void txtfadobjnr::setup()
{
    m_hidden = false;
    if (m_dsid == u"ad" && !option(opt::adressfadnr)) {
        m_hidden = true;
        hide();
        return;
    }
    show();
    const FeeProcedureTraits t =
        procedureTraits(procedure(), {optionText(opt::bvsubversion), false, int(opt::debitorennrstellen())});
    // An address record prefers the address mask of the procedure and falls back to the general
    // debtor mask. The reference points into the local traits object, which therefore has to
    // outlive it.
    const std::optional<DebtorMask> &own = m_dsid == u"ad" && t.addressDebtor ? t.addressDebtor : t.debtor;
    // With no mask the control disappears, unless numbers are kept with the address; then it stays
    // with the defaults of DebtorMask.
    if (!own && !option(opt::adressfadnr)) {
        m_hidden = true;
        hide();
        return;
    }
    const DebtorMask m = own.value_or(DebtorMask{});
    QString mask = m.mask, label = m.label, objmask = m.objectMask;
    bool objShown = false;
    switch (m.object) {
    case DebtorMask::Object::Hidden:
        break;
    case DebtorMask::Object::WithObjects:
        objShown = option(opt::exportmitobjekt);
        break;
    case DebtorMask::Object::Shown:
        objShown = true;
        break;
    case DebtorMask::Object::OutsideYouthOffice:
        objShown = !lja;
        break;
    }
    QString objLabel = cobjlabel;
    if (objShown && !m.objectLabel.isEmpty())
        objLabel = m.objectLabel;
    // For an external payer this label wins over the ordinary object label. The callback, if set,
    // decides about the payer; lexternbz serves as the fallback.
    if (objShown && !m.externalObjectLabel.isEmpty() && (isexternbz ? isexternbz() : lexternbz))
        objLabel = m.externalObjectLabel;
    // On an address record an object box not needed for objects can hold the posting prefix
    // instead: up to four characters of any kind.
    if (!objShown && option(opt::bzpraefix) && m_dsid == u"ad") {
        objShown = true;
        objmask = QStringLiteral("XXXX");
        objLabel = QStringLiteral("BU-Präfix");
    }
    cfadmask = mask;
    // An empty cobjmask records that the object box is not in use; getds() relies on that.
    cobjmask = objShown ? objmask : QString();
    applyMask(txtFADNr, mask);
    // Without the fallback an empty mask would set a maximum length of 0, and nothing could be
    // typed.
    applyMask(txtObjNr, objmask.isEmpty() ? QStringLiteral("9999") : objmask);
    lblFADNr->setText(label);
    lblObjNr->setText(objLabel);
    lblObjNr->setVisible(objShown);
    txtObjNr->setVisible(objShown);
    const bool may = userAllowed(QStringLiteral("bp"), u'1');
    txtFADNr->setEnabled(may);
    txtObjNr->setEnabled(may);
}

void txtfadobjnr::setfadnr(qint64 number, const QString &id)
{
    QString shown;
    // The text id is shown if its digits agree with the number: "K-4711" with 4711 appears as it
    // is, but with 4712 the box shows "4712", so that an outdated id doesn't hide the number. A
    // number of 0 without an id leaves the box empty.
    if (alphanumeric())
        shown = !id.trimmed().isEmpty() && numberOf(id) == number ? id.trimmed()
                : number != 0                                     ? QString::number(number)
                                                                  : QString();
    else
        shown = number != 0 ? QString::number(number) : QString();
    txtFADNr->setValue(Value(shown));
    // Remembering the loaded text keeps validatefadnr() from checking, or asking about, a number
    // the user hasn't touched.
    m_shown = shown;
}

void txtfadobjnr::setvalues(qint64 number, const QString &id, const Value &obj, bool skipObjNr)
{
    setfadnr(number, id);
    if (!skipObjNr) {
        // A numeric 0 stands for no object and is shown as empty; text is taken over trimmed.
        const QString o = obj.isNumeric() ? (obj.toInt() != 0 ? QString::number(obj.toInt()) : QString())
                                          : obj.toString().trimmed();
        txtObjNr->setValue(Value(o));
    }
    // A payer's object may be named after the kind of an external payer's levy.
    const std::optional<DebtorMask> &m = procedureTraits(procedure()).debtor;
    if (m && !m->externalObjectLabel.isEmpty() && !lja)
        lblObjNr->setText((isexternbz ? isexternbz() : lexternbz) ? m->externalObjectLabel
                                                                  : QStringLiteral("Obj.-Nr"));
}

qint64 txtfadobjnr::fadnr() const
{
    return numberOf(txtFADNr->gettext());
}

QString txtfadobjnr::fadid() const
{
    if (!alphanumeric())
        return QString();
    return txtFADNr->gettext();
}

// Address records keep the object as text, so a prefix with letters survives. Elsewhere it is a
// whole number, and an empty box gives 0, which setvalues() shows as empty again.
Value txtfadobjnr::objnr() const
{
    const QString o = txtObjNr->gettext();
    if (m_dsid == u"ad")
        return Value(o);
    return Value(o.toLongLong());
}

void txtfadobjnr::setds(const QString &, Record &record)
{
    // An empty field name means the control isn't bound to a record, so nothing is loaded.
    if (cfadnrfield.isEmpty())
        return;
    if (m_dsid == u"ad")
        nrefnr = record.value(QStringLiteral("adrnr")).toInt();
    setvalues(record.value(cfadnrfield).toInt(), record.value(cfadidfield).toString(),
              record.value(cobjnrfield), false);
}

void txtfadobjnr::getds(const QString &, Record &record)
{
    // A hidden control writes nothing, so the record keeps the numbers it already had.
    if (cfadnrfield.isEmpty() || m_hidden)
        return;
    record.set(cfadnrfield, Value(fadnr()));
    if (alphanumeric())
        record.set(cfadidfield, Value(fadid()));
    // isVisible() is also false while a parent is hidden, for instance on a page not in front. The
    // mask test makes sure the object number is still saved then.
    if (txtObjNr->isVisible() || !cobjmask.isEmpty())
        record.set(cobjnrfield, objnr());
}

// Run after a change of payer. If a number is already shown, the user is asked before it is
// replaced; an empty box takes over the new payer's number without a question. The branches in
// between affect the wording alone.
void txtfadobjnr::askforreset(qint64 adrnr)
{
    const QString p = procedure();
    if (adrnr <= 0 || !option(opt::beitragsexport) || p == u"IHV" || p == u"SAPPSCD")
        return;
    if (fadnr() > 0) {
        const bool mitObjekt = option(opt::exportmitobjekt);
        QString begin = QStringLiteral("Soll die Debitorennummer");
        if (p == u"VLKOMM")
            begin = QStringLiteral("Soll die ZAD-Nummer");
        else if (p == u"KORVA" || p == u"NEWSYSTEM" || p == u"NEWSYSTEMBS")
            begin = !mitObjekt ? QStringLiteral("Sollen die FAD-Nummer und die Objektnummer")
                               : QStringLiteral("Soll die FAD-Nummer");
        else if (p == u"HKR" || p == u"HHHKR" || p == u"CITYNT" || p == u"ABDATA")
            begin = QStringLiteral("Sollen die PK-Nummer und die Objektnummer");
        else if (p == u"CIPKOM")
            begin = !mitObjekt ? QStringLiteral("Sollen die PK-Nummer und die Objektnummer")
                               : QStringLiteral("Soll die PK-Nummer");
        else if (p == u"LOGA")
            begin = QStringLiteral("Soll die Personalnummer");
        if (!MsgYesNo(QStringLiteral("Der Beitragszahler wurde geändert!\n\n") + begin +
                      QStringLiteral(" des neuen Beitragszahlers übernommen werden?")))
            return;
    }
    setdebitornr(adrnr);
}

// Fetches the numbers from one of three places: the address record if numbers are kept there,
// nothing for text ids, which are cleared, or bofadnr, which looks up a number per child where
// such numbering is on.
void txtfadobjnr::setdebitornr(qint64 adrnr)
{
    if (option(opt::adressfadnr)) {
        QueryResult r;
        const ReadOutcome read =
            adrnr > 0 ? readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                                     QStringLiteral("a.extadrnr, a.extadrid, a.extadrpar"),
                                     QStringLiteral("a.adrnr = ?"), {Value(adrnr)}, QString(), r)
                      : ReadOutcome::None;
        // The payer's numbers not read (told by the reader) are not none: the fields keep
        // what they show rather than a 0 that would be saved.
        if (read == ReadOutcome::Failed)
            return;
        if (read == ReadOutcome::Rows) {
            // With the prefix option the object box is left as it is, so extadrpar isn't shown as
            // an object number.
            setvalues(r.value(0, QStringLiteral("extadrnr")).toInt(),
                      r.value(0, QStringLiteral("extadrid")).toString(),
                      r.value(0, QStringLiteral("extadrpar")), option(opt::bzpraefix));
        } else {
            setvalues(0, QString(), Value(QString()), false);
        }
    } else if (alphanumeric()) {
        setfadnr(0, QString());
    } else {
        const std::unique_ptr<bofadnr> f = createFadNr();
        const qint64 kind = getkindnr ? getkindnr() : 0;
        setfadnr(f->lfadnrjekind ? f->getfadnrofbz(adrnr, kind) : 0, QString());
        txtObjNr->setValue(Value(QString()));
    }
    txtFADNr->userChanged();
}

// Offers one menu entry that depends on the box: if it is empty, the next free number is assigned;
// if it holds one, that number is spread to the payer's agreements and documents. These writes
// happen at once and don't wait for the record to be saved.
void txtfadobjnr::setnextfadnr()
{
    const QString p = procedure();
    if (p == u"CIPKOM" || p == u"LOGA" || p == u"SAPPSCD")
        return;
    const std::unique_ptr<bofadnr> f = createFadNr();
    const qint64 shown = fadnr();
    const qint64 adr = getadressnr ? getadressnr() : 0;
    const qint64 kind = getkindnr ? getkindnr() : 0;
    const bool extern_ = (isexternbz ? isexternbz() : lexternbz) && option(opt::externbzdebitor);
    // Nothing is offered without a payer, for an empty box without automatic numbering, or where
    // numbers are kept per child and no child is known. An external payer with a debtor number of
    // its own needs no child.
    if ((!f->lautofadnr && shown <= 0) || adr <= 0 || (f->lfadnrjekind && kind <= 0 && !extern_))
        return;
    const QString label = f->cfadbez;
    const QString entry = shown > 0
                              ? label + QStringLiteral(" auf alle Beitragsvereinbarungen und Belege des "
                                                       "Beitragszahlers übernehmen")
                              : QStringLiteral("Nächste freie ") + label + QStringLiteral(" setzen");
    if (prompter().chooseMenu({MenuEntry{entry}}) != 0)
        return;
    if (shown <= 0) {
        bool rewrite = false;
        if (f->lfadnrjekind) {
            const qint64 existing = f->getfadnrofbz(adr, kind);
            if (existing > 0) {
                if (!MsgYesNo(QStringLiteral("Für diesen Beitragszahler ist zu diesem Kind bereits eine ") +
                              label + QStringLiteral(" angelegt.\n\n") + label + QStringLiteral(": ") +
                              QString::number(existing) +
                              QStringLiteral("\n\nSoll diese Nummer durch eine neue ") + label +
                              QStringLiteral(" überschrieben werden?"))) {
                    // If the user declines, the box takes the number that already exists. Nothing
                    // was written, so afterwrite isn't called.
                    setfadnr(existing, QString());
                    txtFADNr->userChanged();
                    return;
                }
                rewrite = true;
            }
        }
        QueryResult r;
        QString name;
        if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.fname"),
                         QStringLiteral("a.adrnr = ?"), {Value(adr)}, QString(), r) == ReadOutcome::Rows)
            name = r.value(0, QStringLiteral("fname")).toString().trimmed();
        // A result of 0 or less means no number could be assigned; the method ends before anything
        // is stored or shown. The name stays empty if the address couldn't be read.
        const qint64 next = f->getsinglefadnr(kind, name);
        if (next <= 0) {
            MsgInfo(QStringLiteral("Es konnte keine neue ") + label + QStringLiteral(" vergeben werden!"));
            return;
        }
        // The target follows the numbering: per payer and child, across all of the payer's
        // entries, or on the address alone.
        if (f->lfadnrjekind)
            f->setfadnrofbz(adr, kind, next, rewrite);
        else if (f->lresetfadnummern)
            f->setfadnrofbeitragszahler(adr, next);
        else
            f->setfadnrofadress(adr, next);
        setfadnr(next, QString());
        txtFADNr->userChanged();
    } else {
        // Both counters start at 0 because the calls below fill them and the message is built from
        // them: 3 set of 5 found reports both numbers, 0 of 5 says that all had the number
        // already, and 0 of 0 that there was nothing to set.
        f->nfadsetcount = 0;
        f->nfadexistcount = 0;
        if (f->lfadnrjekind && !extern_)
            f->setfadnrofbz(adr, kind, shown, true);
        else
            f->setfadnrofbeitragszahler(adr, shown);
        const int changed = f->nfadsetcount, found = f->nfadexistcount;
        if (changed > 0)
            MsgInfo(label + QStringLiteral(" wurde bei ") + QString::number(changed) +
                    QStringLiteral(" von ") + QString::number(found) +
                    QStringLiteral(" Beitragsvereinbarungen/-belegen gesetzt."));
        else if (found > 0)
            MsgInfo(label + QStringLiteral(" war bereits bei allen ") + QString::number(found) +
                    QStringLiteral(" Beitragsvereinbarungen/-belegen gesetzt."));
        else
            MsgInfo(QStringLiteral("Keine Beitragsvereinbarung/-beleg zu dem Beitragszahler vorhanden."));
    }
    if (afterwrite)
        afterwrite();
}

bool txtfadobjnr::validatefadnr()
{
    const QString text = txtFADNr->gettext();
    if (text == m_shown)
        return true;
    const QString p = procedure();
    const std::unique_ptr<bofadnr> f = createFadNr();
    const QString label = f->cfadbez;
    const int len = int(opt::fadnrlaenge());
    if (len > 0 && !text.isEmpty()) {
        // Where the number is numeric, leading zeros don't count towards the length. With a length
        // of 5, "00123" counts as 3 digits and is refused, while "12345" passes.
        const QString asText = alphanumeric() ? text : QString::number(text.toLongLong());
        if (asText.size() != len) {
            MsgInfo(QStringLiteral("Die angegebene ") + label +
                    QStringLiteral(" ist falsch!\n\nDas vorgegebene Format einer ") + label +
                    QStringLiteral(" ist ") + QString::number(len) + QStringLiteral("-stellig!"));
            return false;
        }
    }
    const qint64 number = fadnr();
    const qint64 adr = getadressnr ? getadressnr() : 0;
    const qint64 kind = getkindnr ? getkindnr() : 0;
    if (duplicateProcedures().contains(p) && number > 0) {
        // A number already in use leads to a message naming its holder, but it is not refused: the
        // user may keep it.
        if (f->isfadnr(number, adr, kind)) {
            QString holder;
            QueryResult r;
            if (f->nfadadrnr > 0 &&
                readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"),
                             QStringLiteral("a.name, a.vorname, a.wohnort"), QStringLiteral("a.adrnr = ?"),
                             {Value(f->nfadadrnr)}, QString(), r) == ReadOutcome::Rows)
                holder =
                    cwc(cwc(r.value(0, QStringLiteral("vorname")).toString().trimmed(),
                            r.value(0, QStringLiteral("name")).toString().trimmed()),
                        r.value(0, QStringLiteral("wohnort")).toString().trimmed(), QStringLiteral(", "));
            MsgInfo(QStringLiteral("Diese ") + label +
                    QStringLiteral(" ist bereits vergeben.\n\nZugeordnet bei:\n") + holder +
                    QStringLiteral("\n\nÄndern Sie die ") + label + QStringLiteral(" ggf. ab!"));
        }
        // Replacing is offered where an earlier number was shown and the payer is known. A yes
        // writes the new number straight away, per child or on the address.
        if (p != u"SAPPSCD" && !m_shown.isEmpty() && adr > 0) {
            if (MsgYesNo(QStringLiteral("Soll die bisherige ") + label +
                         QStringLiteral(" ersetzt werden?"))) {
                if (f->lfadnrjekind)
                    f->setfadnrofbz(adr, kind, number, true);
                else
                    f->setfadnrofadress(adr, number);
                if (afterwrite)
                    afterwrite();
            }
        }
    }
    if (p == u"CITYNT" && !text.isEmpty() && getPandaNr(number, false) != number) {
        MsgInfo(QStringLiteral("Die angegebene PK-Nummer ist vermutlich falsch!"));
        return false;
    }
    // Set after all checks have passed. A refused text stays different from m_shown and is
    // therefore checked again next time.
    m_shown = text;
    return true;
}

} // namespace kita
