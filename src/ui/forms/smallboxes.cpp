#include "ui/forms/smallboxes.h"

#include "data/postcodes.h"
#include "data/record.h"
#include "data/vorgnr.h"
#include "ui/extctrllogic.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/options.h"
#include "util/params.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

namespace kita {

// ---------------------------------------------------------------- e-mail and URL

xlinkbox::xlinkbox(const QString &name, const QString &inputName, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    m_input = new xtextbox(inputName, this);
    m_input->setMaxLength(100);
    m_input->setFrame(false);
    m_input->installEventFilter(this);
    Line = new QFrame(this);
    Line->setObjectName(QStringLiteral("Line"));
    Line->setFrameShape(QFrame::VLine);
    button = new QToolButton(this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this] {
        action();
        m_input->setFocus(Qt::OtherFocusReason);
    });
    setFocusProxy(m_input);
    setBack(fieldColor());
    setMinimumHeight(m_input->sizeHint().height() + 4);
}

void xlinkbox::setField(const QString &field)
{
    m_input->controlsource = field;
}

void xlinkbox::setBack(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

bool xlinkbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input) {
        switch (event->type()) {
        case QEvent::FocusIn:
            setBack(focusColor());
            break;
        case QEvent::FocusOut:
            setBack(fieldColor());
            break;
        case QEvent::MouseButtonDblClick:
            action();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
                action();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void xlinkbox::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Input, line and button 4 lower than the box, 2 from its top; the button at the right.
    const int bw = qMax(20, height() - 4);
    const int h = qMax(1, height() - 4);
    m_input->setGeometry(2, 2, qMax(1, width() - bw - 3), h);
    Line->setGeometry(width() - bw - 1, 2, 1, h);
    button->setGeometry(width() - bw - 1, 2, bw, h);
}

xemailtextbox::xemailtextbox(const QString &name, QWidget *parent)
    : xlinkbox(name, QStringLiteral("text"), parent)
{
    text = m_input;
    cmdEMail = button;
    cmdEMail->setObjectName(QStringLiteral("cmdEMail"));
    cmdEMail->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdEMail->setToolTip(QStringLiteral("E-Mail für die angegebene Adresse erstellen"));
    setField(QStringLiteral("email"));
    // Only a warning: the address stays as typed.
    text->check([](InputControl &c) {
        const QString v = c.value().toString().trimmed();
        if (c.valuechanged() && !v.isEmpty() && !validateemailadress(v))
            MsgInfo(QStringLiteral("Die angegebene E-Mail-Adresse ist möglicherweise nicht korrekt!"));
        return true;
    });
}

bool xemailtextbox::validateemailadress(const QString &address)
{
    return kita::validateemailadress(address);
}

bool xemailtextbox::sendemail()
{
    const QString a = text->gettext();
    if (a.isEmpty())
        return MsgInfo(QStringLiteral("Sie haben keine E-Mail-Adresse angegeben!"));
    return QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + a));
}

xurltextbox::xurltextbox(const QString &name, QWidget *parent)
    : xlinkbox(name, QStringLiteral("Text"), parent)
{
    Text = m_input;
    cmdGotoURL = button;
    cmdGotoURL->setObjectName(QStringLiteral("cmdGotoURL"));
    cmdGotoURL->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdGotoURL->setToolTip(QStringLiteral("Die angegebene Webseite aufrufen"));
    setField(QStringLiteral("webseite"));
}

bool xurltextbox::gotourl()
{
    const QString a = Text->gettext();
    if (a.isEmpty())
        return MsgInfo(QStringLiteral("Sie haben keine Adresse für eine Webseite angegeben!"));
    // A bare host name is a web address, not a file.
    return QDesktopServices::openUrl(QUrl::fromUserInput(a));
}

// ---------------------------------------------------------------- phone type

xtxtteltyp::xtxtteltyp(const QString &name, const QString &defaultType, QWidget *parent)
    : xtextbox(name, parent), cdefaulttype(defaultType)
{
    setMaxLength(12);
    setFocusPolicy(Qt::ClickFocus);
    lsetdefaultvalue = false;
    settype(QString());
}

void xtxtteltyp::settype(const QString &type)
{
    const QString t = type.trimmed();
    setValue(Value(t.isEmpty() ? cdefaulttype : t));
}

QString xtxtteltyp::gettype() const
{
    return phoneTypeToStore(text(), cdefaulttype);
}

void xtxtteltyp::setds(const QString &, Record &record)
{
    if (record.has(cdsfield))
        settype(GetParam(record.value(cdsfield).toString(), nfieldidx, QStringLiteral("|")));
}

void xtxtteltyp::getds(const QString &, Record &record)
{
    if (record.has(cdsfield))
        record.set(cdsfield, Value(SetParam(record.value(cdsfield).toString(), Value(gettype()), nfieldidx,
                                            QStringLiteral("|"))));
}

// ---------------------------------------------------------------- postcode and town

xplzorttextbox::xplzorttextbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    txtLKZ = new xtextbox(QStringLiteral("txtLKZ"), this);
    txtLKZ->setMaxLength(3);
    txtLKZ->countrycode();
    txtLKZ->setStatusTip(QStringLiteral("Geben Sie das Landeskennzeichen bei ausländischen Adressen an!"));
    txtLKZ->setToolTip(QStringLiteral("Geben Sie hier bei Auslandsadressen das Landeskennzeichen an."));
    txtLKZ->setFixedWidth(txtLKZ->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")));
    Xfieldlabel1 = new xfieldlabel(QStringLiteral("-"), this);
    Xfieldlabel1->setObjectName(QStringLiteral("Xfieldlabel1"));
    txtPLZ = new xtextbox(QStringLiteral("txtPLZ"), this);
    txtPLZ->setMaxLength(10);
    txtPLZ->setFixedWidth(txtPLZ->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    txtOrt = new xtextbox(QStringLiteral("txtOrt"), this);
    txtOrt->setMaxLength(30);
    row->addWidget(txtLKZ);
    row->addWidget(Xfieldlabel1);
    row->addWidget(txtPLZ);
    row->addWidget(txtOrt, 1);
    for (xtextbox *b : {txtLKZ, txtPLZ, txtOrt})
        b->installEventFilter(this);
    bindFields(QStringLiteral("lkz"), QStringLiteral("plz"), QStringLiteral("wohnort"));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
            boxLeft();
    });
}

void xplzorttextbox::bindFields(const QString &lkz, const QString &plz, const QString &ort)
{
    txtLKZ->controlsource = lkz;
    txtPLZ->controlsource = plz;
    txtOrt->controlsource = ort;
}

QString xplzorttextbox::getortofplz() const
{
    return getGermanOrtOfPLZ(txtLKZ->gettext(), txtPLZ->gettext());
}

QString xplzorttextbox::getplzofort() const
{
    return getGermanPLZOfOrt(txtLKZ->gettext(), txtOrt->gettext());
}

void xplzorttextbox::setField(xtextbox *box, const QString &text)
{
    if (text.isEmpty())
        return;
    box->setValue(Value(text));
    box->push();
    if (xform *f = formOf(this))
        f->editaction();
}

bool xplzorttextbox::validate()
{
    if (!txtPLZ->gettext().isEmpty() && txtOrt->gettext().isEmpty())
        setField(txtOrt, getortofplz());
    else if (!txtOrt->gettext().isEmpty() && txtPLZ->gettext().isEmpty())
        setField(txtPLZ, getplzofort());
    return true;
}

bool xplzorttextbox::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<xtextbox *>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        m_entered = box->gettext();
    } else if (box && event->type() == QEvent::FocusOut) {
        const QString v = box->gettext();
        const bool changed = !v.isEmpty() && v != m_entered;
        if (box == txtLKZ && v != txtLKZ->text().toUpper()) {
            txtLKZ->setValue(Value(txtLKZ->text().toUpper()));
            txtLKZ->push();
        } else if (box == txtOrt && !v.isEmpty() && v.at(0).isLower()) {
            txtOrt->setValue(Value(v.at(0).toUpper() + v.mid(1)));
            txtOrt->push();
        }
        if (box == txtPLZ && changed && txtOrt->gettext().isEmpty())
            setField(txtOrt, getortofplz());
        else if (box == txtOrt && changed && txtPLZ->gettext().isEmpty())
            setField(txtPLZ, getplzofort());
    }
    return QFrame::eventFilter(watched, event);
}

void xplzorttextbox::boxLeft()
{
    lastnotice.clear();
    if (txtPLZ->gettext().isEmpty() || txtOrt->gettext().isEmpty())
        return;
    lastnotice = validateGermanPLZOrt(txtLKZ->gettext(), txtPLZ->gettext(), txtOrt->gettext());
    // A short notice that neither waits for an answer nor holds the focus.
    if (!lastnotice.isEmpty() && isVisible())
        QToolTip::showText(txtOrt->mapToGlobal(QPoint(0, txtOrt->height())), lastnotice, txtOrt);
}

// ---------------------------------------------------------------- document number

xvorgnrtextbox::xvorgnrtextbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    txtNr = new xtextbox(QStringLiteral("txtNr"), this);
    cmdConfig = new QPushButton(QStringLiteral("..."), this);
    cmdConfig->setObjectName(QStringLiteral("cmdConfig"));
    cmdConfig->setFocusPolicy(Qt::NoFocus);
    cmdConfig->setFixedWidth(cmdConfig->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 8);
    row->addWidget(txtNr, 1);
    row->addWidget(cmdConfig);
    txtNr->installEventFilter(this);
    connect(cmdConfig, &QPushButton::clicked, this, [this] { configvorgnr(); });
}

QString xvorgnrtextbox::key() const
{
    return opt::ignorevorgnrtype.value().toBool() ? cgroup : cgroup + ctype;
}

void xvorgnrtextbox::createnr(const QString &type)
{
    ctype = !type.isEmpty() && !opt::ignorevorgnrtype.value().toBool() ? type : QString();
    setvorgnr();
    setEnabled(true);
    cmdConfig->show();
}

void xvorgnrtextbox::setvorgnr()
{
    cvorgnr = GetVorgNr(key(), 0, true, QString(), lseperateid);
    txtNr->setValue(Value(cvorgnr));
    m_entered = txtNr->text();
}

void xvorgnrtextbox::configvorgnr()
{
    formsRegistry().doform(QStringLiteral("sysfrmConfigVorgNr"),
                           {Value(key()), Value(caption), Value(lseperateid)});
    setvorgnr();
}

void xvorgnrtextbox::showvalue(const QString &value)
{
    txtNr->setValue(Value(value));
    m_entered = txtNr->text();
    setEnabled(false);
    cmdConfig->hide();
}

bool xvorgnrtextbox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtNr && event->type() == QEvent::FocusIn) {
        m_entered = txtNr->text();
    } else if (watched == txtNr && event->type() == QEvent::FocusOut && leditnr &&
               txtNr->text() != m_entered) {
        // Asked once the focus has moved on, not in the middle of the move.
        const QString entered = m_entered;
        QTimer::singleShot(0, this, [this, entered] {
            if (MsgNoYes(cmsgoverwritedefault)) {
                if (setdatafield)
                    setdatafield(txtNr->gettext());
            } else {
                txtNr->setValue(Value(entered));
            }
        });
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- cost centre

txtkst::txtkst(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    controlsource = QStringLiteral("kst");
    setMaxLength(kstLength(opt::beitragsverfahren.value().toString()));
}

} // namespace kita
