/*
 * Implements two composite boxes for payment data: one edits a bank connection as bank code and
 * account number or as IBAN and BIC, the other displays a SEPA mandate read from the database. In
 * the bank box, setds loads a record, the check callbacks of the single boxes validate and fill in
 * the other notation, and getds writes the record back. accountchecks decides between checks
 * against the bank directory and plain checks of form. The validator object oIBAN is shared by
 * these checks, so its results have to be read before the next call on it.
 */
#include "ui/forms/bankcontrols.h"

#include "data/bankkit.h"
#include "data/cursors.h"
#include "data/datareader.h"
#include "data/session.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "ui/statuscontrol.h"
#include "util/appcontext.h"
#include "util/dates.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/options.h"

#include <QApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <optional>

namespace kita {

namespace {

// A notice that goes by itself: the status bar and a tip at the box.
void notice(const QString &text, QWidget *near)
{
    setStatusBarText(text);
    // The tip needs a visible box to be placed at; otherwise the text goes to the status bar
    // alone. It opens at the box's lower left corner for 3000 ms.
    if (near && near->isVisible())
        QToolTip::showText(near->mapToGlobal(QPoint(0, near->height())), text, near, QRect(), 3000);
}

// The result marks of the account check: a green tick or a red cross.
QPixmap markPixmap(bool ok)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined content, so it is cleared before the round mark is drawn; the
    // corners stay transparent.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(ok ? QColor(0, 150, 0) : QColor(200, 0, 0));
    g.drawEllipse(1, 1, 14, 14);
    g.setPen(QPen(Qt::white, 2));
    if (ok) {
        g.drawLine(4, 8, 7, 11);
        g.drawLine(7, 11, 12, 5);
    } else {
        g.drawLine(5, 5, 11, 11);
        g.drawLine(11, 5, 5, 11);
    }
    return p;
}

// A member box whose right-click menu and double click the bank box extends.
class xbankmemberbox : public xtextbox
{
public:
    using xtextbox::xtextbox;
    std::function<QString(const QString &, QMenu *)> onaction;
    QString action(const QString &what, QMenu *menu) override
    {
        // The bank box is asked first. An empty answer means the request is done and ends here;
        // any other answer goes on to the text box's own handling.
        const QString rest = onaction ? onaction(what, menu) : what;
        return rest.isEmpty() ? rest : xtextbox::action(rest, menu);
    }
};

// Forces the box's text to upper case as it is typed.
void upperCase(xtextbox *box)
{
    // textEdited comes from the user's typing and not from setText, so the correction below does
    // not call this handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &t) {
        if (t == t.toUpper())
            return;
        // setText moves the caret to the end, so the position is kept and restored; otherwise
        // typing in the middle of a text would jump.
        const int pos = box->cursorPosition();
        box->setText(t.toUpper());
        box->setCursorPosition(pos);
        box->push();
    });
}

// The stored code and the text shown for it. readmandat also searches this list to tell whether a
// stored kind is known, so a new kind needs a row here.
const QList<QPair<Value, QString>> kMandateKinds{
    {Value(QStringLiteral("E")), QStringLiteral("erstmalig")},
    {Value(QStringLiteral("W")), QStringLiteral("wiederkehrend")},
    {Value(QStringLiteral("1")), QStringLiteral("einmalig")},
    {Value(QStringLiteral("L")), QStringLiteral("letztmalig")}};

} // namespace

// ---------------------------------------------------------------- IBAN box

xibantextbox::xibantextbox(const QString &name, QWidget *parent) : xtextbox(name, parent)
{
    setMaxLength(40);
    // Lower case letters have to pass the validator, because upperCase can convert only what the
    // box has accepted.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9 ]*")), this));
    upperCase(this);
}

QString xibantextbox::display(const Value &v) const
{
    return formatIBAN(v.toString().trimmed().toUpper());
}

// Accepts whatever was typed and reduces it to the compact form; judging the IBAN is left to
// entryerror and checkIBAN.
Value xibantextbox::parse(const QString &text, QString *error) const
{
    error->clear();
    return Value(xIBANValidator::clearStr(text));
}

void xibantextbox::setValue(const Value &v)
{
    xtextbox::setValue(v);
    // Remembers the IBAN set last, so that entryerror can tell an untouched value from a new
    // entry.
    m_shown = xIBANValidator::clearStr(text());
}

// An empty box and the IBAN set last pass without a check, so a record with an IBAN that the check
// would refuse raises no error as long as it stays unchanged. KTO_CheckIBAN answers 1 for a valid
// one.
QString xibantextbox::entryerror() const
{
    const QString iban = xIBANValidator::clearStr(text());
    if (iban.isEmpty() || iban == m_shown || KTO_CheckIBAN(iban) == 1)
        return QString();
    return xIBANValidator::errorText(301);
}

void xibantextbox::setmark(bool on)
{
    // The state is kept besides the colour, because arrived and left paint the mark again after
    // the base class has handled the change of focus.
    m_marked = on;
    QFont f = font();
    f.setBold(on);
    setFont(f);
    if (on)
        paintBackground(QColor(255, 180, 50));
    else
        setbackcolor();
}

void xibantextbox::arrived()
{
    xtextbox::arrived();
    if (m_marked)
        paintBackground(QColor(255, 180, 50));
}

void xibantextbox::left()
{
    xtextbox::left();
    if (m_marked)
        paintBackground(QColor(255, 180, 50));
}

// ---------------------------------------------------------------- bank box

xbanktextbox::xbanktextbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    oIBAN = std::make_unique<xIBANValidator>();
    // Digits may be grouped by blanks or hyphens, so the lengths count characters and not digits:
    // 10 for the 8 digits of a bank code, 15 for up to 10 digits of an account. The checks count
    // the digits themselves with digitsOf.
    const auto numbers = [this](xtextbox *box, int len) {
        box->setMaxLength(len);
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 +\\-]*")), box));
    };
    auto *blz = new xbankmemberbox(QStringLiteral("txtBLZ"), this);
    txtBLZ = blz;
    txtBLZ->controlsource = QStringLiteral("blz");
    numbers(txtBLZ, 10);
    auto *bankName = new xbankmemberbox(QStringLiteral("txtName"), this);
    txtName = bankName;
    // The field name is held twice, here and in cnamefield; setnamefield changes both together.
    txtName->controlsource = cnamefield;
    txtKontoNr = new xtextbox(QStringLiteral("txtKontoNr"), this);
    txtKontoNr->controlsource = QStringLiteral("kontonr");
    numbers(txtKontoNr, 15);
    cmdPick = new xbutton(QStringLiteral("cmdPick"), QString(), this);
    cmdPick->setFocusPolicy(Qt::NoFocus);
    cmdPick->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdPick->setToolTip(QStringLiteral("Bank auswählen"));
    cmdPick->setFixedWidth(24);
    cmdPick->hide();
    img = new QLabel(this);
    img->setObjectName(QStringLiteral("img"));
    img->setFixedSize(16, 16);
    img->hide();
    txtIBAN = new xibantextbox(QStringLiteral("txtIBAN"), this);
    txtIBAN->controlsource = QStringLiteral("iban");
    txtBIC = new xtextbox(QStringLiteral("txtBIC"), this);
    txtBIC->controlsource = QStringLiteral("bic");
    txtBIC->setMaxLength(11);
    upperCase(txtBIC);
    cmdToggle = new xbutton(QStringLiteral("cmdToggle"), QStringLiteral("Konto-Nr/BLZ"), this);
    cmdToggle->setToolTip(QStringLiteral("Zwischen IBAN und Konto-Nr/BLZ umschalten"));
    cmdToggle->hide();

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    lblBLZ = label(QStringLiteral("lblBLZ"), QStringLiteral("BLZ"));
    lblName = label(QStringLiteral("lblName"), QStringLiteral("Bank"));
    lblKontoNr = label(QStringLiteral("lblKontoNr"), QStringLiteral("Konto-Nr"));
    lblIBAN = label(QStringLiteral("lblIBAN"), QStringLiteral("IBAN"));
    lblBIC = label(QStringLiteral("lblBIC"), QStringLiteral("BIC"));
    m_grid->addWidget(lblBLZ, 0, 0);
    m_grid->addWidget(txtBLZ, 0, 1);
    m_grid->addWidget(lblName, 0, 2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(2);
    nameRow->addWidget(txtName, 1);
    nameRow->addWidget(cmdPick);
    m_grid->addLayout(nameRow, 0, 3);
    m_grid->addWidget(lblKontoNr, 1, 0);
    auto *ktoRow = new QHBoxLayout;
    ktoRow->setSpacing(4);
    ktoRow->addWidget(txtKontoNr, 1);
    ktoRow->addWidget(img);
    m_grid->addLayout(ktoRow, 1, 1);
    m_grid->addWidget(lblIBAN, 2, 0);
    m_grid->addWidget(txtIBAN, 2, 1, 1, 3);
    m_grid->addWidget(lblBIC, 3, 0);
    m_grid->addWidget(txtBIC, 3, 1);
    m_grid->addWidget(cmdToggle, 3, 2, 1, 2, Qt::AlignLeft);
    m_grid->setColumnStretch(3, 1);
    txtBLZ->setMinimumWidth(90);
    txtName->setMinimumWidth(180);
    setMinimumWidth(440);
    txtIBAN->setMinimumWidth(240);
    // IBAN and BIC start hidden, and setds and getds skip hidden boxes. showsepa(true), or for the
    // IBAN the IBAN view, has to come before setds for them to be loaded.
    lblIBAN->hide();
    txtIBAN->hide();
    lblBIC->hide();
    txtBIC->hide();

    txtBLZ->check([this](InputControl &) { return checkBLZ(); });
    txtKontoNr->check([this](InputControl &) { return checkKontoNr(); });
    txtIBAN->check([this](InputControl &) { return checkIBAN(); });
    txtBIC->check([this](InputControl &) { return checkBIC(); });
    // Runs for typed text only; a bank code written by put raises no textEdited and so does not
    // start this lookup.
    connect(txtBLZ, &QLineEdit::textEdited, this, [this] { blzEdited(); });
    connect(cmdPick, &QPushButton::clicked, this, [this] { pickbank(QStringLiteral("M")); });
    connect(cmdToggle, &QPushButton::clicked, this, [this] { togglektoblz(); });
    // Serves both bank boxes and is called for two things: with "Menu" it may add an entry to the
    // menu, and with "Favorit", the data of that entry, it carries the entry out. The empty string
    // returned then stops further handling.
    const auto favourite = [this](const QString &what, QMenu *menu) {
        if (what == u"Menu") {
            if (menu && accountchecks() && !txtBLZ->gettext().isEmpty())
                menu->addAction(QStringLiteral("Zu Favoriten hinzufügen"))
                    ->setData(QStringLiteral("Favorit"));
            return what;
        }
        if (what == u"Favorit") {
            addtofavorit();
            return QString();
        }
        return what;
    };
    blz->onaction = favourite;
    bankName->onaction = favourite;
    for (QWidget *w : {static_cast<QWidget *>(txtBLZ), static_cast<QWidget *>(txtName),
                       static_cast<QWidget *>(txtKontoNr), static_cast<QWidget *>(txtIBAN)})
        w->installEventFilter(this);
}

xbanktextbox::~xbanktextbox() = default;

QLabel *xbanktextbox::label(const QString &name, const QString &caption)
{
    auto *l = new QLabel(caption, this);
    l->setObjectName(name);
    return l;
}

// Needs both the program's flag and a bound bank kit. Without either, the methods below check just
// the form of the numbers and leave the account unmarked.
bool xbanktextbox::accountchecks()
{
    return appContext().flag(AppFlag::BlzKtoTest) && bankKitBound();
}

void xbanktextbox::setnamefield(const QString &field)
{
    cnamefield = field;
    txtName->controlsource = field;
}

void xbanktextbox::showsepa(bool show)
{
    for (QWidget *w : {static_cast<QWidget *>(lblIBAN), static_cast<QWidget *>(txtIBAN),
                       static_cast<QWidget *>(lblBIC), static_cast<QWidget *>(txtBIC)})
        w->setVisible(show);
}

void xbanktextbox::showpick(bool show)
{
    // The button appears only when the bank list form is registered; pickbank tests the same
    // again, as it is also reached by keyboard and mouse.
    cmdPick->setVisible(show && formFactory().contains(QStringLiteral("sysdpfBanken")));
}

// Writes a box from code and pushes the new text. This does not tell the form that something
// changed; that is the task of edited, called once after a group of puts.
void xbanktextbox::put(xtextbox *box, const QString &text)
{
    box->setText(text);
    box->push();
}

void xbanktextbox::edited()
{
    // The box may stand outside a form, in which case there is nobody to tell.
    if (ControlForm *f = txtBLZ->form())
        f->editaction();
}

void xbanktextbox::mark(const QString &picture)
{
    // The name is kept even while the picture is hidden: togglektoblz uses it to decide whether
    // the mark comes back with the account box. A name other than "ok.gif" gives the red cross.
    cpicture = picture;
    if (picture.isEmpty()) {
        img->hide();
        return;
    }
    img->setPixmap(markPixmap(picture == u"ok.gif"));
    img->setVisible(!txtKontoNr->isHidden());
}

// ---------------------------------------------------------------- loading and saving

void xbanktextbox::setds(const QString &, Record &record)
{
    const auto take = [&record](xtextbox *box) {
        // isHidden is true only for a box hidden on purpose, so boxes still load while their form
        // has not yet been shown; isVisible would be false then. A field missing in the record
        // leaves its box as it is.
        if (box->isHidden() || box->controlsource.isEmpty() || !record.has(box->controlsource))
            return;
        box->fitto(record);
        box->setValue(record.value(box->controlsource));
    };
    take(txtBLZ);
    take(txtName);
    take(txtKontoNr);
    // Has to follow the loading of bank code and account, because it reads both boxes. It gives no
    // message, sets the mark and may replace the loaded bank name by the one in the directory.
    if (!txtKontoNr->isHidden() && accountchecks())
        validatekto(false);
    else
        mark(QString());
    take(txtBIC);
    take(txtIBAN);
    // Removes a mark left from the record before; it stands for an IBAN computed from an entry,
    // not for a loaded one.
    txtIBAN->setmark(false);
}

void xbanktextbox::getds(const QString &, Record &record)
{
    // A hidden box leaves its field in the record untouched. The bank name is the exception and is
    // written from a hidden box too.
    const auto give = [&record](xtextbox *box, bool always) {
        if ((!always && box->isHidden()) || box->controlsource.isEmpty() || !record.has(box->controlsource))
            return;
        record.set(box->controlsource, box->value());
    };
    give(txtBLZ, false);
    give(txtKontoNr, false);
    give(txtName, true);
    give(txtBIC, false);
    give(txtIBAN, false);
}

// ---------------------------------------------------------------- checks

bool xbanktextbox::validatekto(bool lMsg, const QString &cBLZ, const QString &cKto, bool given)
{
    // With given set, a null string still means "take the box": blzEdited and pickbank pass a code
    // and a null account, so the account already entered is checked against the new bank. An empty
    // string that is not null would count as given.
    const QString blz = given && !cBLZ.isNull() ? cBLZ : txtBLZ->text();
    const QString kto = given && !cKto.isNull() ? cKto : txtKontoNr->text();
    mark(QString());
    // No bank code counts as passed; the old mark has already been removed.
    if (blz.trimmed().isEmpty())
        return true;
    // Grouping is dropped before counting: "123 456 78" becomes "12345678" and passes with 8
    // digits.
    const QString code = digitsOf(blz);
    if (code.size() != 8) {
        if (lMsg)
            MsgInfo(QStringLiteral("Eine gültige Bankleitzahl muss immer 8 Stellen haben"));
        return false;
    }
    const int exists = KTO_BLZExists(code);
    if (exists == 201 && bankDirectoryOld()) {
        // An old directory does not know the newer banks: taken with a warning.
        put(txtBLZ, formatBLZ(code));
        if (!kto.trimmed().isEmpty())
            put(txtKontoNr, kto);
        if (lMsg)
            notice(staleBankWarning(code), txtBLZ);
        return true;
    }
    // 0 means the directory knows the code. 200 stands for a missing directory and gets its own
    // message; other results, among them 201 with a directory that is not old, refuse the code.
    if (exists != 0) {
        if (lMsg)
            MsgInfo(exists == 200 ? QStringLiteral("Fehler: Verzeichnis der Bankleitzahlen nicht gefunden!")
                                  : QStringLiteral("Sie haben eine ungültige Bankleitzahl eingegeben!"));
        return false;
    }
    QString name, method;
    KTO_BLZGetInfo(code, name, method);
    put(txtBLZ, formatBLZ(code));
    // The name is cut to 27 characters first and trimmed afterwards, since the cut can leave a
    // blank at the end. fillfromiban does the same.
    put(txtName, name.left(27).trimmed());
    if (kto.trimmed().isEmpty())
        return true;
    // The account is written as entered first; the grouped form replaces it below only when the
    // check confirms it.
    put(txtKontoNr, kto);
    const QString account = digitsOf(kto);
    const int r = KTO_CheckKontoNr(code, account, method.left(2));
    if (r == 0) {
        put(txtKontoNr, formatKontoNr(account));
        mark(QStringLiteral("ok.gif"));
        setStatusBarText(QStringLiteral("Kontonummer OK"));
        return true;
    }
    // These results are treated as a wrong account: red cross, and a message if one is wanted.
    if (r == 103 || r == 104 || r == 211 || r == 213) {
        mark(QStringLiteral("bad.gif"));
        setStatusBarText(QStringLiteral("Kontonummer ungültig"));
        if (lMsg)
            MsgInfo(QStringLiteral("Sie haben eine ungültige Kontonummer eingegeben!"));
        return false;
    }
    // Any other result neither confirms nor refutes the account, so it passes without a mark.
    return true;
}

void xbanktextbox::blzEdited()
{
    // Called on each edit but idle until the code has 8 digits: "123 456 7" does nothing, the next
    // digit looks up the bank and fills in its name. It stays silent, because a message would
    // interrupt the typing.
    if (accountchecks() && digitsOf(txtBLZ->text()).size() == 8) {
        // The regrouped code keeps the caret at the end, where the typing stopped.
        validatekto(false, txtBLZ->text(), QString(), true);
        txtBLZ->setCursorPosition(txtBLZ->text().size());
    }
}

bool xbanktextbox::checkBLZ()
{
    const QString v = txtBLZ->gettext();
    // The result of MsgInfo becomes the result of the check, so it has to be false for the entry
    // to be refused.
    if (!v.isEmpty() && digitsOf(v).size() != 8)
        return MsgInfo(QStringLiteral("Sie haben eine ungültige Bankleitzahl eingegeben!\n"
                                      "Eine Bankleitzahl besteht immer aus 8 Ziffern."));
    if (accountchecks()) {
        // Only a changed code is looked up. The result of validatekto is not passed on: the user
        // gets the message, but a code of 8 digits does not hold him in the box.
        if (txtBLZ->valuechanged())
            validatekto(true);
    } else if (!v.isEmpty() && txtBLZ->valuechanged()) {
        const QString name = getnameofblz();
        if (name.isEmpty() && lmsgonunknownblz)
            MsgInfo(QStringLiteral(
                "Die angegebene Bankleitzahl ist nicht im Bankleitzahlenverzeichnis enthalten!"));
        // An unknown code empties the name, so that the name of the previous bank does not stay
        // beside the new code.
        put(txtName, name);
    }
    return true;
}

bool xbanktextbox::checkKontoNr()
{
    const QString v = txtKontoNr->gettext();
    if (!v.isEmpty() && digitsOf(v).size() > 10)
        return MsgInfo(QStringLiteral("Sie haben eine ungültige Kontonummer eingegeben!\n"
                                      "Eine Kontonummer kann maximal 10 Stellen haben."));
    if (!accountchecks())
        return true;
    // Read before validatekto and the computation below, and it decides between two ways: an empty
    // IBAN box is filled at once, while an existing IBAN is replaced only after a question.
    const bool noIban = txtIBAN->gettext().isEmpty();
    if (txtKontoNr->valuechanged()) {
        if (validatekto(true)) {
            if (noIban)
                setdefaultiban();
            else
                isibanchange();
        }
    } else if (noIban) {
        // The account itself is unchanged, but the IBAN may still be missing, for example when the
        // bank code was entered after the account; setdefaultiban returns by itself if a part is
        // empty.
        setdefaultiban();
    }
    // Only an IBAN just computed is shown for the user to check; otherwise the view
    // changes by its button alone.
    if (lhidektoblz && txtIBAN->marked())
        togglektoblz(true);
    return true;
}

void xbanktextbox::setdefaultiban()
{
    // Fills a gap only: an IBAN already present stays, and both national parts are needed.
    if (!txtIBAN->gettext().isEmpty() || txtBLZ->gettext().isEmpty() || txtKontoNr->gettext().isEmpty())
        return;
    if (!oIBAN->createIBAN(digitsOf(txtBLZ->text()), digitsOf(txtKontoNr->text())))
        return;
    // setValue and not put, because it also makes the computed IBAN the reference of entryerror.
    txtIBAN->setValue(Value(oIBAN->ciban));
    txtIBAN->push();
    // checkKontoNr reads this mark afterwards to decide whether to switch to the IBAN view.
    txtIBAN->setmark(true);
    put(txtBIC, oIBAN->cbic);
    edited();
    if (onibancomputed)
        onibancomputed();
    notice(oIBAN->cwarn.isEmpty()
               ? QStringLiteral("Bitte überprüfen Sie die automatisch eingefügte IBAN!")
               : oIBAN->cwarn + QStringLiteral("\nBitte überprüfen Sie die automatisch eingefügte IBAN!"),
           txtIBAN);
    // An error can be reported even though createIBAN succeeded; it is shown last, when the boxes
    // are already filled.
    if (oIBAN->isError())
        MsgInfo(oIBAN->getErrorStr());
}

void xbanktextbox::isibanchange()
{
    if (txtBLZ->gettext().isEmpty() || txtKontoNr->gettext().isEmpty() ||
        !oIBAN->createIBAN(digitsOf(txtBLZ->text()), digitsOf(txtKontoNr->text())))
        return;
    const QString oldIban = txtIBAN->gettext();
    // The IBAN and BIC are taken over into locals before the question, and the IBAN is grouped as
    // the box shows it, so that old and new can be compared by eye in the message.
    const QString newIban = formatIBAN(oIBAN->ciban);
    const QString newBic = oIBAN->cbic;
    if (newIban.isEmpty()) {
        MsgInfo(
            QStringLiteral("Sie haben die nationale Bankverbindung geändert.\n"
                           "Dazu konnte keine IBAN ermittelt werden. Passen Sie die IBAN ggf. manuell an!"));
        return;
    }
    // Compared without blanks, since a different grouping is no different account and should not
    // raise the question.
    if (noBlanks(newIban) == noBlanks(oldIban))
        return;
    if (!MsgYesNo(QStringLiteral("Sie haben die nationale Bankverbindung geändert.\n\n"
                                 "Dazu wurde folgende neue IBAN ermittelt:\nIBAN: ") +
                  newIban + QStringLiteral("\n\nDie bisherige IBAN war:\nIBAN: ") + oldIban +
                  QStringLiteral("\n\nSoll die bisherige IBAN durch die Neue ersetzt werden?")))
        return;
    put(txtIBAN, newIban);
    put(txtBIC, newBic);
    txtIBAN->setmark(true);
    edited();
    if (onibancomputed)
        onibancomputed();
}

void xbanktextbox::fillfromiban()
{
    const QString iban = xIBANValidator::clearStr(txtIBAN->text());
    // The fixed positions used below hold only for a German IBAN of 22 characters; for others
    // nothing is filled in.
    if (!xIBANValidator::germanIBAN(iban) || iban.size() != 22 || !oIBAN->validIBANFormat(iban))
        return;
    // A German IBAN holds the bank code and the account: the boxes left empty take them,
    // and the bank's name and BIC come from the bank directory where it knows the bank
    // (the payment file needs the name).
    const QString blz = iban.mid(4, 8);
    // Country and check digits take places 0 to 3, the bank code 4 to 11, the account 12 to 21.
    // "DE00123456780000123456" gives 12345678 and 0000123456, which becomes 123456. The loop keeps
    // one digit, so an account of zeros ends as "0".
    QString kto = iban.mid(12, 10);
    while (kto.size() > 1 && kto.startsWith(u'0'))
        kto.remove(0, 1);
    bool changed = false;
    // Fills empty boxes only and skips empty results, so an entry by the user is not overwritten
    // and a bank the directory does not know leaves name and BIC empty.
    const auto fill = [this, &changed](xtextbox *box, const QString &text) {
        if (text.isEmpty() || !box->gettext().isEmpty())
            return;
        put(box, text);
        changed = true;
    };
    fill(txtBLZ, formatBLZ(blz));
    fill(txtKontoNr, formatKontoNr(kto));
    fill(txtName, bankNameOfBLZ(blz).left(27).trimmed());
    fill(txtBIC, bankBicOfBLZ(blz).trimmed());
    if (changed)
        edited();
}

bool xbanktextbox::checkIBAN()
{
    bool ok = true;
    const QString iban = xIBANValidator::clearStr(txtIBAN->text());
    if (!iban.isEmpty() && txtIBAN->valuechanged()) {
        // A new IBAN is another account: the bank code and account of the old one would
        // stay beside it and be stored with it. A German IBAN gives them again below.
        QString kto = digitsOf(txtKontoNr->text());
        // Leading zeros are dropped on both sides before comparing, because the IBAN pads the
        // account to 10 digits: 0000123456 in the IBAN equals 123456 in the box.
        while (kto.startsWith(u'0'))
            kto.remove(0, 1);
        QString ibanKto = iban.mid(12, 10);
        while (ibanKto.startsWith(u'0'))
            ibanKto.remove(0, 1);
        const bool same =
            xIBANValidator::germanIBAN(iban) && digitsOf(txtBLZ->text()) == iban.mid(4, 8) && kto == ibanKto;
        if (!same && (!txtBLZ->gettext().isEmpty() || !txtKontoNr->gettext().isEmpty())) {
            put(txtBLZ, QString());
            put(txtKontoNr, QString());
            mark(QString());
            edited();
        }
    }
    // Comes after the old bank code and account were emptied, because fillfromiban fills only
    // empty boxes. With a foreign IBAN they stay empty.
    if (!iban.isEmpty())
        ok = validateiban();
    if (ok)
        fillfromiban();
    txtIBAN->setValue(txtIBAN->value());
    // The mark asks the user to look at a computed IBAN; going through the box ends that.
    txtIBAN->setmark(false);
    return ok;
}

bool xbanktextbox::validateiban()
{
    const QString iban = xIBANValidator::clearStr(txtIBAN->text());
    const QString bic = xIBANValidator::clearStr(txtBIC->text());
    if (iban.isEmpty())
        return true;
    // The form and check digits (ISO 13616, mod 97) need no bank directory; only what
    // the directory knows of the bank waits for it.
    if (!accountchecks())
        return oIBAN->validIBANFormat(iban) || MsgInfo(oIBAN->getErrorStr());
    // A valid IBAN can still carry a warning, which is shown without refusing the entry.
    if (oIBAN->validateIBAN(iban, bic)) {
        if (!oIBAN->cwarn.isEmpty())
            notice(oIBAN->cwarn, txtIBAN);
        // The BIC is derived by computing the IBAN again from its own bank code and account. Only
        // when the result is the same IBAN does the BIC found on the way belong to it; otherwise
        // the box stays empty.
        if (xIBANValidator::germanIBAN(iban) && bic.isEmpty() &&
            oIBAN->createIBAN(iban.mid(4, 8), iban.mid(12, 10)) && oIBAN->ciban == iban) {
            put(txtBIC, oIBAN->cbic);
            if (!oIBAN->cbankname.isEmpty())
                put(txtName, oIBAN->cbankname);
            edited();
        }
        return true;
    }
    // Result 302 concerns the BIC and not the IBAN: repairbic offers the matching one, and the
    // IBAN passes even if the user declines.
    if (oIBAN->getErrorNr() == 302) {
        repairbic();
        return true;
    }
    return MsgInfo(oIBAN->getErrorStr());
}

void xbanktextbox::repairbic()
{
    const QString iban = xIBANValidator::clearStr(txtIBAN->text());
    if (!xIBANValidator::germanIBAN(iban))
        return;
    const QString oldKto = noBlanks(txtKontoNr->text());
    const QString oldBlz = noBlanks(txtBLZ->text());
    const QString bic = xIBANValidator::clearStr(txtBIC->text());
    const QString ibanBlz = iban.mid(4, 8);
    const QString ibanKto = iban.mid(12, 10);
    // The same test as in validateiban: a BIC is offered only if computing the IBAN from its parts
    // gives exactly the IBAN entered.
    if (ibanBlz.isEmpty() || ibanKto.isEmpty() || !oIBAN->createIBAN(ibanBlz, ibanKto) ||
        oIBAN->ciban != iban)
        return;
    const QString right = oIBAN->cbic;
    if (right == bic)
        return;
    if (!MsgYesNo(QStringLiteral("Die angegebene BIC '") + bic +
                  QStringLiteral("' stimmt nicht mit der zu der vorhandenen IBAN ermitteten BIC '") + right +
                  QStringLiteral("' überein.\n\nSoll die BIC automatisch auf '") + right +
                  QStringLiteral("' korrgiert werden?")))
        return;
    // The BIC has to be written before the name, because getnameofbic reads it from the box.
    put(txtBIC, right);
    put(txtName, getnameofbic());
    // Bank code and account are aligned with the IBAN only where they were filled before; empty
    // boxes are left to fillfromiban, which checkIBAN calls next.
    if (!oldBlz.isEmpty() && oldBlz != ibanBlz)
        put(txtBLZ, formatBLZ(ibanBlz));
    QString kto = ibanKto;
    while (kto.startsWith(u'0'))
        kto.remove(0, 1);
    if (!oldKto.isEmpty() && oldKto != kto)
        put(txtKontoNr, formatKontoNr(kto));
    edited();
    notice(QStringLiteral("BIC wurde korrigiert!"), txtBIC);
}

bool xbanktextbox::checkBIC()
{
    if (txtBIC->gettext().isEmpty() || !txtBIC->valuechanged())
        return true;
    // The form of a BIC is checked without the bank directory too.
    if (!accountchecks())
        return xIBANValidator::validBICFormat(txtBIC->gettext()) ||
               MsgInfo(QStringLiteral("Sie haben eine ungültige BIC eingegeben!"));
    if (!validatebic())
        return false;
    // The box is read again here, since validatebic may just have replaced its BIC.
    oIBAN->getBLZOfBIC(txtBIC->gettext());
    if (txtName->gettext().isEmpty() && !oIBAN->cbankname.isEmpty())
        put(txtName, oIBAN->cbankname);
    return true;
}

void xbanktextbox::generalbic(QString &bic)
{
    // The first 8 characters name the bank, the last 3 a branch, and XXX stands for the head
    // office: "ABCDEF12345" is tried as "ABCDEF12XXX". A BIC already ending in XXX has no more
    // general form and goes straight to the hint.
    const QString general = bic.left(8) + QStringLiteral("XXX");
    if (!bic.endsWith(u"XXX") && oIBAN->validateBIC(general)) {
        if (MsgYesNo(QStringLiteral("Die angegebene BIC '") + bic +
                     QStringLiteral("' ist nicht im Bankenverzeichnis enthalten!\n"
                                    "Zu der Bank konnte eine allgemeine BIC '") +
                     general + QStringLiteral("' ermittelt werden.\n\nSoll die BIC automatisch auf '") +
                     general + QStringLiteral("' korrgiert werden?"))) {
            // Changes the caller's variable only; validatebic writes it to the box at its end.
            bic = general;
            notice(QStringLiteral("BIC wurde korrigiert!"), txtBIC);
        }
        return;
    }
    MsgInfo(QStringLiteral("Hinweis:\nDie angegebene BIC '") + bic +
            QStringLiteral("' ist nicht im deutschen Bankenverzeichnis enthalten!\n\n"
                           "Wenn Sie eine ausländische Bankverbindung eingegeben haben, kann diese nur "
                           "eingeschräckt überprüft werdem. Achten Sie in diesem Fall auf die korrekte "
                           "Schreibweise. Wenn Sie eine ungültige BIC eintragen führt dies zu Fehlern beim "
                           "SEPA-Zahlungsverkehr."));
}

// Refuses only a BIC of wrong form. Doubts about the bank or its match with the IBAN lead to a
// question or a hint, after which the BIC, corrected or not, is written back and accepted.
bool xbanktextbox::validatebic()
{
    QString bic = txtBIC->text().trimmed().toUpper();
    const QString iban = xIBANValidator::clearStr(txtIBAN->text());
    const QString blz = txtBLZ->gettext();
    const QString kto = txtKontoNr->gettext();
    if (bic.isEmpty())
        return true;
    if (!xIBANValidator::validBICFormat(bic))
        return MsgInfo(QStringLiteral("Sie haben eine ungültige BIC eingegeben!"));
    const auto corrected = [&](const QString &question, const QString &to) {
        if (MsgYesNo(question)) {
            bic = to;
            notice(QStringLiteral("BIC wurde korrigiert!"), txtBIC);
        }
    };
    // Built before a correction can change bic, so the messages quote what was entered.
    const QString entered = QStringLiteral("Die angegebene BIC '") + bic;
    // Only a well-formed German IBAN can be held against the BIC; otherwise the BIC alone is
    // looked up.
    if (oIBAN->validIBANFormat(iban) && xIBANValidator::germanIBAN(iban)) {
        if (!oIBAN->validateIBAN(iban, bic)) {
            QString confirmed;
            // The BIC is confirmed only if the bank code and account in the boxes lead to exactly
            // this IBAN. It is copied at once, because the next call works on the same oIBAN.
            if (!blz.isEmpty() && kto.size() >= 2 && oIBAN->createIBAN(digitsOf(blz), digitsOf(kto)) &&
                oIBAN->ciban == iban)
                confirmed = oIBAN->cbic;
            const bool exists = oIBAN->validateBIC(bic);
            const QString correctTo = QStringLiteral("\n\nSoll die BIC automatisch auf '") + confirmed +
                                      QStringLiteral("' korrgiert werden?");
            // Four cases follow: with a confirmed BIC the user is asked to replace the entry,
            // worded by whether the directory knows the entered one; without it, a known BIC gets
            // a hint and an unknown one goes to generalbic.
            if (!confirmed.isEmpty() && exists)
                corrected(
                    entered +
                        QStringLiteral("' stimmt nicht mit der zu der vorhandenen IBAN ermitteten BIC '") +
                        confirmed +
                        QStringLiteral(
                            "' überein.\nDie angegebene BIC ist aber im Bankenverzeichnis enthalten.") +
                        correctTo,
                    confirmed);
            else if (!confirmed.isEmpty())
                corrected(entered +
                              QStringLiteral("' ist nicht im Bankenverzeichnis enthalten!\n"
                                             "Für die vorhandene IBAN wurde die BIC '") +
                              confirmed + QStringLiteral("' ermittelt.") + correctTo,
                          confirmed);
            else if (exists)
                MsgInfo(entered +
                        QStringLiteral("' passt laut Prüfprogramm nicht zu der vorhandenen IBAN.\n"
                                       "Die BIC ist aber im Bankenverzeichnis enthalten.\n\n"
                                       "Bitte überprüfen Sie, ob Sie die richtige BIC zugeordnet haben!"));
            else
                generalbic(bic);
        } else if (!oIBAN->cwarn.isEmpty()) {
            notice(oIBAN->cwarn, txtBIC);
        }
    } else if (!oIBAN->validateBIC(bic)) {
        generalbic(bic);
    }
    put(txtBIC, bic);
    return true;
}

// ---------------------------------------------------------------- bank list, names, favourites

void xbanktextbox::pickbank(const QString &cCaller)
{
    if (!bankDirectoryAvailable() || !formFactory().contains(QStringLiteral("sysdpfBanken")))
        return;
    const QString code = digitsOf(txtBLZ->text());
    QString pattern, name;
    // "N" searches by name, "B" by code, and "M", the button, by code if there is one and
    // otherwise by name. The form gets both parts joined by "#": code 123 gives "123*#", the name
    // Muster gives "#Muster", and "B" with an empty code gives "#".
    if (cCaller == u"N")
        name = txtName->gettext();
    else if (!code.isEmpty())
        pattern = code + u'*';
    else if (cCaller == u"M")
        name = txtName->gettext();
    const QString chosen = formsRegistry()
                               .doform(QStringLiteral("sysdpfBanken"), {Value(pattern + u'#' + name)})
                               .toString()
                               .trimmed();
    // Nothing was chosen, so the boxes stay as they are.
    if (chosen.isEmpty())
        return;
    if (accountchecks()) {
        // The null account makes validatekto check the account already in the box against the
        // chosen bank; it also writes the code and the name.
        validatekto(false, chosen, QString(), true);
    } else {
        put(txtBLZ, chosen);
        put(txtName, getnameofblz());
    }
    edited();
    txtKontoNr->setFocus();
}

QString xbanktextbox::getnameofblz() const
{
    const QString blz = txtBLZ->gettext();
    // Expects the code as exactly 8 characters; otherwise there is no lookup and the name is
    // empty.
    return blz.size() == 8 ? bankNameOfBLZ(blz) : QString();
}

QString xbanktextbox::getnameofbic() const
{
    const QString bic = txtBIC->gettext();
    // Looks up full BICs of 11 characters; the short form of 8 gives no name.
    return bic.size() == 11 ? bankNameOfBIC(bic) : QString();
}

void xbanktextbox::addtofavorit()
{
    // The check runs silently, and a code that fails it is not added.
    if (!validatekto(false))
        return;
    addBankFavourites({digitsOf(txtBLZ->text()).rightJustified(8, u'0')});
}

void xbanktextbox::togglektoblz()
{
    // Switches to the view not shown now: a hidden IBAN box means the IBAN view comes next.
    togglektoblz(!txtIBAN->isHidden() ? false : true);
}

void xbanktextbox::togglektoblz(bool lHide)
{
    // Without lhidektoblz the two notations are not alternatives, and visibility is left to
    // showsepa.
    if (!lhidektoblz)
        return;
    m_ibanView = lHide;
    // The focus goes to the first box of the view shown, never on to the BIC box.
    QWidget *focused = QApplication::focusWidget();
    // Read before the boxes change, since Qt moves the focus away from a widget that is hidden.
    const bool hadFocus = focused && isAncestorOf(focused) && focused != txtBIC;
    lblIBAN->setVisible(lHide);
    txtIBAN->setVisible(lHide);
    for (QWidget *w : {static_cast<QWidget *>(lblBLZ), static_cast<QWidget *>(txtBLZ),
                       static_cast<QWidget *>(lblKontoNr), static_cast<QWidget *>(txtKontoNr)})
        w->setVisible(!lHide);
    // The mark belongs to the account box and returns with it only if the last check left one.
    img->setVisible(!lHide && !cpicture.isEmpty());
    cmdToggle->setVisible(true);
    // The caption names the view the button leads to, not the one shown.
    cmdToggle->setText(lHide ? QStringLiteral("Konto-Nr/BLZ") : QStringLiteral("IBAN"));
    if (hadFocus)
        (lHide ? static_cast<QWidget *>(txtIBAN) : static_cast<QWidget *>(txtBLZ))->setFocus();
    // Called last, when the boxes already stand in the new view.
    if (onktoblzhide)
        onktoblzhide(lHide);
}

bool xbanktextbox::eventFilter(QObject *watched, QEvent *event)
{
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    // The cast to a key event is allowed only after the type test, which the order of the
    // condition ensures.
    const bool f2 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2;
    if (!dbl && !f2)
        return QFrame::eventFilter(watched, event);
    // Only the two bank boxes open the bank list; true consumes the event, so the double click
    // does not also select text. For the other watched boxes the event goes on as usual.
    if (watched == txtBLZ || watched == txtName) {
        pickbank(watched == txtBLZ ? QStringLiteral("B") : QStringLiteral("N"));
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void xbanktextbox::showEvent(QShowEvent *e)
{
    QFrame::showEvent(e);
    // Done at the first showing, so a form can still set lhidektoblz after constructing the box.
    // Later showings keep the view the user chose.
    if (!m_started) {
        m_started = true;
        if (lhidektoblz)
            togglektoblz(true);
    }
}

// ---------------------------------------------------------------- mandate box

xsepamandattextbox::xsepamandattextbox(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    txtMandatab = new xdatetextbox(QStringLiteral("txtMandatab"), this);
    txtMandatsref = new xtextbox(QStringLiteral("txtMandatsref"), this);
    txtMandatsref->setMaxLength(35);
    cboMandatsArt = new xcombobox(QStringLiteral("cboMandatsArt"), this);
    cboMandatsArt->setRows(kMandateKinds);
    lblStatus = new xgrouplabel(QStringLiteral("Dieses Mandat ist gültig!"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // Without this the label would not paint the background colour that setstatusinfo puts into
    // its palette.
    lblStatus->setAutoFillBackground(true);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setMinimumHeight(22);
    // The fields only display a mandate; changes go through the form that editmandat opens.
    for (QWidget *w : {static_cast<QWidget *>(txtMandatab), static_cast<QWidget *>(txtMandatsref),
                       static_cast<QWidget *>(cboMandatsArt)})
        w->setEnabled(false);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList captions{QStringLiteral("Mandat gültig ab"), QStringLiteral("Mandatsreferenz"),
                               QStringLiteral("Rhythmus des Mandats")};
    // Has to keep the order of the captions, as the loop pairs them by index. The label's name
    // comes from the box: "txtMandatab" gives "lblMandatab".
    const QList<QWidget *> boxes{txtMandatab, txtMandatsref, cboMandatsArt};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(captions.at(i), this);
        l->setObjectName(QStringLiteral("lbl") + boxes.at(i)->objectName().mid(3));
        grid->addWidget(l, i, 0);
        grid->addWidget(boxes.at(i), i, 1);
    }
    grid->addWidget(lblStatus, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // Comes last, since it writes to the boxes and the status label, which must exist by then.
    resetmandatfields();
}

void xsepamandattextbox::setstatusinfo(const Value &vGueltig, const QDate &dGueltigAb)
{
    QString caption;
    QColor back;
    // The type of the value carries the third state: a string, even an empty one, means there is
    // no mandate, while a truth value tells whether an existing one is valid.
    if (vGueltig.isString()) {
        caption = QStringLiteral("Kein Mandat vorhanden!");
        back = QColor(255, 128, 0);
        m_status.clear();
    } else if (vGueltig.toBool()) {
        // A missing start date counts as already begun, and the start day itself is included: a
        // mandate from 10 May is valid on 10 May, while on 9 May it is announced for the future.
        // Both set the status "1"; only text and colour differ.
        if (!dGueltigAb.isValid() || dGueltigAb <= appContext().today()) {
            caption = QStringLiteral("Dieses Mandat ist gültig!");
            back = QColor(0, 128, 0);
        } else {
            caption = QStringLiteral("Dieses Mandat wird ab ") +
                      formatDate(dGueltigAb, QStringLiteral("M4")) + QStringLiteral(" gültig!");
            back = QColor(0, 192, 0);
        }
        m_status = QStringLiteral("1");
    } else {
        caption = QStringLiteral("Dieses Mandat ist ungültig!");
        back = QColor(128, 0, 0);
        m_status = QStringLiteral("0");
    }
    lblStatus->setText(caption);
    lblStatus->setProperty("tag", m_status);
    QPalette p = lblStatus->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, Qt::white);
    lblStatus->setPalette(p);
}

void xsepamandattextbox::resetmandatfields()
{
    // 0 stands for no mandate; editmandat then does nothing.
    nsmnr = 0;
    txtMandatab->setValue(Value(QDate()));
    txtMandatsref->setValue(Value(QString()));
    cboMandatsArt->setCurrentIndex(-1);
    setstatusinfo(Value(QString()), QDate());
}

// The common end of both ways to choose a mandate. If no session is open or no row is found, the
// box is reset and the result is false, so no data of an earlier mandate remains.
bool xsepamandattextbox::readmandat(const QString &where, const Params &params, const QString &order)
{
    Session *s = currentSession();
    if (!s || !s->isOpen()) {
        resetmandatfields();
        return false;
    }
    xdatareader dr;
    dr.setfromfields(QStringLiteral("sm"), QStringLiteral("%d\\smandat"),
                     QStringLiteral("smnr, referenz, gueltig, gueltigab, art"));
    dr.setwhere(where, params);
    dr.setorder(order);
    const QString cur = QStringLiteral("c_mandatbox");
    QueryResult r;
    const bool found = dr.read(cur) && cursor::read(s->connection(), cur, r) && !r.isEmpty();
    // Dropped whether or not the read succeeded; the rows needed below are already in r.
    cursor::drop(s->connection(), cur);
    if (!found) {
        resetmandatfields();
        return false;
    }
    // Only the first row counts, so the order given by the caller decides which mandate is shown.
    // The indexes follow the field list above: 0 smnr, 1 referenz, 2 gueltig, 3 gueltigab, 4 art.
    const QList<Value> &row = r.rows.at(0);
    nsmnr = row.at(0).toInt();
    const QDate from = row.at(3).toDate();
    txtMandatab->setValue(Value(from));
    txtMandatsref->setValue(Value(row.at(1).toString().trimmed()));
    const QString art = row.at(4).toString().trimmed();
    bool known = false;
    // A kind that is not in the list clears the selection, so the kind of the previous mandate
    // does not stay visible.
    for (const auto &k : kMandateKinds)
        known = known || k.first.toString() == art;
    if (known)
        cboMandatsArt->setValue(Value(art));
    else
        cboMandatsArt->setCurrentIndex(-1);
    // The conversion to bool matters: a string would be taken by setstatusinfo as "no mandate".
    setstatusinfo(Value(row.at(2).toBool()), from);
    return true;
}

bool xsepamandattextbox::setmandat(qint64 nSmNr)
{
    // Zero and negative numbers mean that no mandate is assigned, so the database is not asked.
    if (nSmNr <= 0) {
        resetmandatfields();
        return false;
    }
    return readmandat(QStringLiteral("smnr = ?"), {Value(nSmNr)}, QString());
}

bool xsepamandattextbox::setmandatofadress(qint64 nAdrNr, qint64 nKindNr)
{
    if (nAdrNr <= 0) {
        resetmandatfields();
        return false;
    }
    // If the option has no value, mandates are kept per child and the child's number narrows the
    // search. Only an option set to false looks at the address alone.
    const Value perChild = opt::sepamandatjekind.value();
    if (perChild.isNull() || perChild.toBool())
        return readmandat(QStringLiteral("adrnr = ? .and. kindnr = ?"), {Value(nAdrNr), Value(nKindNr)},
                          QStringLiteral("gueltig DESC, gueltigab DESC"));
    return readmandat(QStringLiteral("adrnr = ?"), {Value(nAdrNr)},
                      QStringLiteral("gueltig DESC, gueltigab DESC"));
}

void xsepamandattextbox::editmandat()
{
    // Needs a mandate on display and the registered form; otherwise the call has no effect. The
    // box is not read again afterwards.
    if (nsmnr > 0 && formFactory().contains(QStringLiteral("demSMandat")))
        formsRegistry().doform(QStringLiteral("demSMandat"), {Value(nsmnr)});
}

} // namespace kita
