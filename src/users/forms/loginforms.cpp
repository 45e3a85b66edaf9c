/*
 * Runs the password dialogs of the program, each created by name through the form factory and each
 * answering through ureturnvalue. The cancel answer (0 or false) is set first by presetDialog, so
 * a dialog that closes early needs no further step. The login leaves the decision to
 * currentUser().checklogin, the administrator dialog hands its password to setadminpassword, and
 * the password change reads and updates the user's row itself. A new password needs a rating of at
 * least 3, tested on leaving its box and again on saving. The hook at the end lets the SQL
 * settings be opened after an administrator's confirmation, even before a login.
 */
#include "users/forms/loginforms.h"

#include "data/changelog.h"
#include "data/hooks.h"
#include "data/session.h"
#include "ui/controlslogic.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/sqlparamsforms.h"
#include "ui/forms/xform.h"
#include "ui/formsregistry.h"
#include "users/forms/userformkit.h"
#include "users/systemdb.h"
#include "users/usersettings.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/scramble.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace kita {

namespace {

// Word wrap lets the long hints grow in height instead of widening the dialog.
QLabel *textLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The box is made without a parent; the callers hand it to FormBuilder::field, which puts it into
// the form. A user number of 0 is for the login, where the user is not known yet.
xpasswordtextbox *passwordBox(const QString &name, qint64 usernr)
{
    auto *box = new xpasswordtextbox(name);
    box->maxLen(20);
    box->pwkeyhex = currentUser().cpwkeyhex;
    box->nusernr = usernr;
    return box;
}

// The least length the quality rating asks for.
int ratedMinimum(const xpasswordtextbox &box)
{
    // A configured minimum below 8 does not show in the message: pwminlength 6 gives 8,
    // pwminlength 12 gives 12.
    return std::max(box.pwminlength, 8);
}

// Shared by the dialogs that set a password, so a refusal reads the same on leaving the box and on
// saving. The checks hand on what MsgOk returns as their own refusal.
QString weakPasswordMessage(int minimum)
{
    return QStringLiteral(
               "Das Passwort muss mindestens %1 Zeichen lang sein und mindestens Zeichen aus 3 der "
               "folgenden Kategorien 'Großbuchstaben, Kleinbuchstaben, Zahlen und Sonderzeichen' "
               "enthalten.")
        .arg(minimum);
}

// The label beside a new password that rates it while it is typed.
class QualityLabel : public QLabel
{
public:
    QualityLabel(xpasswordtextbox *box, QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("lblQualitaet"));
        setAlignment(Qt::AlignCenter);
        setMinimumWidth(90);
        // The label comes and goes while the user types; its place in the layout is kept
        // meanwhile, so the rows below do not jump.
        userkit::keepPlaceWhenHidden(*this);
        hide();
        // The label is the context object, so the connection ends with it. The captured box needs
        // no guard, since the signal comes from the box itself.
        connect(box, &QLineEdit::textChanged, this, [this, box] { rate(box->getpwquality(box->text())); });
    }

    // A rating of 0 or less hides the label, 1 to 4 pick the row of the table, and anything higher
    // counts as 4. A rating of 3 shows "gut" on light green, the lowest one the dialogs accept; a
    // 6 would show "sehr gut".
    void rate(int quality)
    {
        struct Look
        {
            const char *text;
            const char *fg;
            const char *bg;
        };
        // The empty first row is a filler that makes the rating itself the index. A new grade must
        // be matched by the limit 4 below and by the comparisons with 3 in the dialogs.
        static const Look looks[] = {{"", "", ""},
                                     {"sehr schwach", "black", "red"},
                                     {"schwach", "black", "orange"},
                                     {"gut", "black", "lightgreen"},
                                     {"sehr gut", "white", "darkgreen"}};
        if (quality <= 0) {
            hide();
            return;
        }
        const Look &l = looks[std::min(quality, 4)];
        setText(QString::fromUtf8(l.text));
        setStyleSheet(QStringLiteral("color: %1; background-color: %2; padding: 2px;")
                          .arg(QLatin1String(l.fg), QLatin1String(l.bg)));
        show();
    }
};

// --- login ----------------------------------------------------------------------

class sysfrmlogin : public xform
{
public:
    explicit sysfrmlogin(const QString &mode)
    {
        // Case and surrounding blanks do not matter, so " admin " asks for the administrator's
        // confirmation. Any other text, the empty one included, gives the user login.
        m_admin = mode.trimmed().toUpper() == u"ADMIN";
        presetDialog(*this, QStringLiteral("sysfrmlogin"),
                     m_admin ? QStringLiteral("Administrator Authentifizierung")
                             : QStringLiteral("Benutzeranmeldung"),
                     Value(qint64(0)));
        setMinimumWidth(360);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        txtName = &b.text(QStringLiteral("txtName"), QStringLiteral("Name"), QString());
        txtName->maxLen(40);
        // The offered name is replaced by typing, not added to.
        txtName->selectonentry();
        txtPasswort = &b.field(QStringLiteral("Passwort"), passwordBox(QStringLiteral("txtPasswort"), 0));
        // Leaving the box for "OK" is the check that "OK" starts.
        txtPasswort->check([this](InputControl &) { return check(QApplication::focusWidget() == m_ok); });
        b.add(textLabel(this, QStringLiteral("lblInfo"),
                        m_admin ? QStringLiteral("Geben Sie das Administrationspasswort an!")
                                : QStringLiteral("Geben Sie Ihren Benutzernamen und das Passwort ein.")));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdOK"), QStringLiteral("&OK")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbre&chen"), QChar(), true}});
        row[0]->setDefault(true);
        // The check installed above reads m_ok when it runs, not when it is installed, so it is
        // early enough to set it here, once the button exists.
        m_ok = row[0];
        connect(row[0], &QPushButton::clicked, this, [this] { check(true); });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
        if (m_admin) {
            // The name box is filled although it is hidden, because check() takes the login name
            // from it in both modes.
            txtName->settext(QStringLiteral("SYSADMIN"));
            txtName->hide();
            if (QLabel *l = findChild<QLabel *>(QStringLiteral("lblName")))
                l->hide();
            txtPasswort->setFocus();
        } else {
            // The workstation's default user is only offered; the password is asked all the same.
            const IniProfile &ws = appContext().ini(IniScope::Workstation);
            const qint64 preset = contextNumber(userSettingDefs().defaultuser);
            // The system administrator is not offered as the default user, even when the setting
            // names him; the last user's name is taken then, as it is when no default user is set.
            if (preset > 0 && preset != xuser::kSystemAdministrator)
                txtName->settext(currentUser().getusername(preset, true));
            // Else the name of the last user who logged in here.
            else
                txtName->settext(IniRows(ws).text(userSettingDefs().letzterbenutzer).trimmed());
            (txtName->gettext().isEmpty() ? static_cast<QWidget *>(txtName) : txtPasswort)->setFocus();
        }
    }

private:
    // Reached from two sides: from the password box when it is left, and from the click on "OK".
    // byOk tells checklogin which of them it is, and only an attempt by "OK" empties the box after
    // a refusal. The return value tells the box whether its content was accepted.
    bool check(bool byOk)
    {
        // A click on "OK" first moves the focus, which runs the check and may already accept the
        // login. The click that follows then ends here instead of checking the password a second
        // time.
        if (m_done)
            return true;
        const qint64 nr = currentUser().checklogin(txtName->gettext(), txtPasswort->text(), m_admin, byOk);
        // Every number not above 0 is a refusal. The clearing is posted with the password box as
        // context object, so it is dropped if the dialog is destroyed before the event loop gets
        // to it.
        if (nr <= 0) {
            // A refused password is typed anew, not corrected in the dots.
            // (after the focus change under way has ended).
            if (byOk && !txtPasswort->text().isEmpty())
                QTimer::singleShot(0, txtPasswort, [box = txtPasswort] {
                    box->clear();
                    box->setFocus();
                });
            return false;
        }
        // Set before closeForm, since closing can move the focus and so start the check once more.
        m_done = true;
        // Neither a confirmation nor a login of the system administrator is remembered, so the
        // name offered at the next start stays that of the last ordinary user.
        if (!m_admin && nr != xuser::kSystemAdministrator)
            IniRows(appContext().ini(IniScope::Workstation))
                .write(userSettingDefs().letzterbenutzer, Value(txtName->gettext().trimmed()));
        ureturnvalue = Value(nr);
        closeForm();
        return true;
    }

    bool m_admin = false;
    bool m_done = false;
    // Only compared with the focus widget, to tell whether the password box was left for "OK".
    QWidget *m_ok = nullptr;
    xtextbox *txtName;
    xpasswordtextbox *txtPasswort;
};

// --- administrator password of a new installation ----------------------------------

class sysfrmAdminPW : public xform
{
public:
    // Only the first box has a check of its own. A confirmation that differs is reported by
    // save(), not on leaving its box.
    sysfrmAdminPW()
    {
        presetDialog(*this, QStringLiteral("sysfrmAdminPW"),
                     QStringLiteral("Administratorpasswort festlegen"), Value(false));
        setMinimumWidth(440);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        b.add(
            textLabel(this, QStringLiteral("lblInfo"),
                      QStringLiteral("Legen Sie das Passwort des Systemadministrators (Anmeldename SYSADMIN) "
                                     "für diese Installation fest. Es wird für die Bestätigung von "
                                     "Verwaltungsfunktionen gebraucht.")));
        txtPasswort = &b.field(QStringLiteral("Passwort"),
                               passwordBox(QStringLiteral("txtPasswort"), xuser::kSystemAdministrator));
        b.field(QString(), new QualityLabel(txtPasswort, this));
        txtPasswort->check([this](InputControl &) {
            // A rating of 3 is "gut" in the table of the quality label, so a password passes
            // exactly when the label beside it shows one of the two greens.
            if (txtPasswort->getpwquality(txtPasswort->text()) >= 3)
                return true;
            return MsgOk(weakPasswordMessage(ratedMinimum(*txtPasswort)));
        });
        txtBestaetigung =
            &b.field(QStringLiteral("Passwort bestätigen"),
                     passwordBox(QStringLiteral("txtBestaetigung"), xuser::kSystemAdministrator));
        addOkCancel(lay, *this, [this] { save(); });
    }

private:
    // Tests everything again and does not rely on the check of the box having run. A password that
    // is too weak or not confirmed keeps the dialog open, with the focus in the box to be
    // corrected.
    void save()
    {
        if (txtPasswort->getpwquality(txtPasswort->text()) < 3) {
            MsgOk(weakPasswordMessage(ratedMinimum(*txtPasswort)));
            txtPasswort->setFocus();
            return;
        }
        if (txtPasswort->text().trimmed() != txtBestaetigung->text().trimmed()) {
            MsgOk(QStringLiteral("Passwort und Passwortbestätigung stimmen nicht überein!"));
            txtBestaetigung->setFocus();
            return;
        }
        // When the password could not be set, the dialog stays open and the answer is still false,
        // so the user can try again or cancel.
        if (!currentUser().setadminpassword(txtPasswort->text()))
            return;
        ureturnvalue = Value(true);
        closeForm();
    }

    xpasswordtextbox *txtPasswort;
    xpasswordtextbox *txtBestaetigung;
};

// --- confirmation of a new user's data ---------------------------------------------

class sysfrmConfirmNewUser : public xform
{
public:
    // The password serves only for its length: eight characters appear as eight dots. Nothing is
    // stored here; the answer is true after "Benutzerdaten übernehmen" and stays false otherwise.
    sysfrmConfirmNewUser(const QString &name, const QString &password)
    {
        presetDialog(*this, QStringLiteral("sysfrmConfirmNewUser"),
                     QStringLiteral("Benutzerdaten bestätigen"), Value(false));
        setMinimumWidth(400);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        b.add(textLabel(this, QStringLiteral("lblIntro"),
                        QStringLiteral("Sie haben folgende Benutzerdaten angegeben:")));
        b.field(QStringLiteral("Benutzername:"), textLabel(this, QStringLiteral("lblBenutzername"), name));
        // The password is never shown in clear, not even to the one who typed it.
        b.field(QStringLiteral("Passwort:"),
                textLabel(this, QStringLiteral("lblPasswortText"), QString(password.size(), QChar(0x25CF))));
        b.add(textLabel(
            this, QStringLiteral("lblHinweis"),
            QStringLiteral("Bitte notieren Sie sich ggf. Ihre Zugangsdaten. In Zukunft können Sie das "
                           "Programm nur noch durch Anmeldung mit diesen Angaben starten.")));
        const QList<xbutton *> row =
            addButtonRow(lay, this,
                         {{QStringLiteral("cmdOK"), QStringLiteral("Benutzerdaten übernehmen")},
                          {QStringLiteral("cmdCancel"), QStringLiteral("Abbrechen"), QChar(), true}});
        connect(row[0], &QPushButton::clicked, this, [this] {
            ureturnvalue = Value(true);
            closeForm();
        });
        connect(row[1], &QPushButton::clicked, this, &xform::closeForm);
    }
};

// --- password change ----------------------------------------------------------------

class sysfrmChangePW : public xform
{
public:
    // Builds the boxes only. The user's name, the hint and the stored password are filled in by
    // openWith, so the check of the old password has nothing to compare with before that.
    explicit sysfrmChangePW(qint64 usernr) : m_nr(usernr)
    {
        presetDialog(*this, QStringLiteral("sysfrmChangePW"), QStringLiteral("Passwort ändern"),
                     Value(false));
        setMinimumWidth(440);
        auto *lay = new QVBoxLayout(this);
        FormBuilder b(this);
        lblBenutzer = &b.field(QStringLiteral("Programmbenutzer"),
                               textLabel(this, QStringLiteral("lblBenutzer"), QString()));
        txtAlt =
            &b.field(QStringLiteral("Bisheriges Passwort"), passwordBox(QStringLiteral("txtAlt"), usernr));
        // An empty box may be left, so that the user can move freely between the boxes; save()
        // compares the old password with the stored one in any case.
        txtAlt->check([this](InputControl &) {
            if (txtAlt->text().trimmed().isEmpty() || matchesStored(txtAlt->text()))
                return true;
            return MsgOk(QStringLiteral("Ungültiges Passwort!"));
        });
        txtNeu = &b.field(QStringLiteral("Neues Passwort"), passwordBox(QStringLiteral("txtNeu"), usernr));
        b.field(QString(), new QualityLabel(txtNeu, this));
        txtNeu->check([this](InputControl &) { return validatenew(); });
        txtBestaetigung = &b.field(QStringLiteral("Passwort bestätigen"),
                                   passwordBox(QStringLiteral("txtBestaetigung"), usernr));
        // Compares with the new password as it stands at that moment. If the new one is changed
        // afterwards, this check does not run by itself, but save() compares the two again.
        txtBestaetigung->check([this](InputControl &) {
            if (txtBestaetigung->text().trimmed().isEmpty() ||
                txtBestaetigung->text().trimmed() == txtNeu->text().trimmed())
                return true;
            return MsgOk(QStringLiteral("Das Passwort stimmt mit dem zuvor angegebenen nicht überein!"));
        });
        lblHinweis = &b.add(textLabel(this, QStringLiteral("lblHinweis"), QString()));
        addOkCancel(lay, *this, [this] { save(); });
    }

    // Loads the user's row before the form is shown. Without a connection, after a failed query or
    // with no such user it tells so and returns false, and the form's own opening is not reached.
    // The order of the conditions matters: the query needs the connection, and the result is
    // looked at only after the query succeeded.
    bool openWith(const QList<Value> &params) override
    {
        Connection *c = usersdb::db();
        QueryResult r;
        if (!c ||
            !c->query(QStringLiteral("SELECT fullname, pw, pwtochange FROM ") + usersdb::sysTable("sysuse") +
                          QStringLiteral(" WHERE usernr = ?"),
                      {Value(m_nr)}, r) ||
            r.isEmpty()) {
            MsgOk(QStringLiteral("Datensatz nicht gefunden!"));
            return false;
        }
        lblBenutzer->setText(r.value(0, QStringLiteral("fullname")).toString().trimmed());
        // Read once and kept: both the test of the old password and the comparison after saving go
        // by this value, not by a fresh read.
        m_stored = r.value(0, QStringLiteral("pw")).toString().trimmed();
        // Either flag is enough, the one in the user's row or the one of the current session. The
        // hint only informs; a user who cancels leaves the answer at false, and the caller has to
        // act on it.
        if (r.value(0, QStringLiteral("pwtochange")).toBool() || currentUser().lpwtochange)
            lblHinweis->setText(QStringLiteral("Sie müssen Ihr Passwort ändern, bevor Sie mit dem Programm "
                                               "weiterarbeiten können!"));
        return xform::openWith(params);
    }

private:
    // The user number goes into the comparison together with the key, so it must be the number
    // that save() gives to passwordform. Any result other than Match counts as a wrong password.
    bool matchesStored(const QString &password) const
    {
        return verifyPasswordHex(password, m_nr, currentUser().cpwkeyhex, m_stored) == PasswordCheck::Match;
    }

    // An empty box passes here and is refused by save(). The rating is tested before the
    // difference, so the user gets one message at a time.
    bool validatenew()
    {
        const QString pw = txtNeu->text();
        if (pw.trimmed().isEmpty())
            return true;
        if (txtNeu->getpwquality(pw) < 3)
            return MsgOk(weakPasswordMessage(ratedMinimum(*txtNeu)));
        // The difference can only be judged between clear texts, so the old password is taken as
        // typed; save() makes sure that it is the right one.
        if (!isdifferent(txtAlt->text().trimmed(), pw.trimmed(), currentUser().nminpassworddiff))
            return MsgOk(QStringLiteral("Das neue Passwort unterscheidet sich zuwenig von dem Vorherigen!"));
        return true;
    }

    // Repeats all the tests of the boxes in one condition, because those let empty boxes pass. If
    // one fails, the dialog closes with the answer false and the row is left as it was.
    void save()
    {
        // Trimmed once here, so that blanks around the new password count neither in the rating
        // nor in the comparisons nor in the stored form.
        const QString pw = txtNeu->text().trimmed();
        const bool complete = !pw.isEmpty() && pw == txtBestaetigung->text().trimmed() &&
                              matchesStored(txtAlt->text()) && txtNeu->getpwquality(pw) >= 3 &&
                              isdifferent(txtAlt->text().trimmed(), pw, currentUser().nminpassworddiff);
        if (!complete) {
            MsgOk(QStringLiteral("Angaben sind unvollständig.\rDas Passwort wurde nicht geändert!"));
            closeForm();
            return;
        }
        const QString stored = currentUser().passwordform(pw, m_nr);
        Connection *c = usersdb::db();
        // Password, flag and date are written by one statement, so the demand for a change cannot
        // be cleared without the new password being stored. A missing connection gives false.
        const bool ok = c && c->exec(QStringLiteral("UPDATE ") + usersdb::sysTable("sysuse") +
                                         QStringLiteral(" SET pw = ?, pwtochange = 0, lastpwch = ?, "
                                                        "aendat = ? WHERE usernr = ?"),
                                     {Value(stored), Value(appContext().today()), Value(appContext().now()),
                                      Value(m_nr)});
        // True needs both a successful update and a stored form that differs from the one read in
        // openWith; writing the same form again does not count as a change.
        ureturnvalue = Value(ok && !matchesStoredForm(stored));
        closeForm();
    }

    // The stored form is hex text, where "a" and "A" are the same digit, so case is ignored.
    bool matchesStoredForm(const QString &stored) const
    {
        return stored.compare(m_stored, Qt::CaseInsensitive) == 0;
    }

    qint64 m_nr;
    // Stored form of the password before the change; empty until openWith has read the row.
    QString m_stored;
    QLabel *lblBenutzer;
    QLabel *lblHinweis;
    xpasswordtextbox *txtAlt;
    xpasswordtextbox *txtNeu;
    xpasswordtextbox *txtBestaetigung;
};

} // namespace

// The editor is handed over as a function, so the code that makes the connection can call it
// without knowing the forms.
void installLoginHooks()
{
    dataHooks().odbcSettingsEditor = [] {
        // The connection is made before the login has read the installation's settings.
        xuser &user = currentUser();
        // An empty administrator password is taken as a sign that the login settings have not been
        // read yet; the confirmation below needs them.
        if (user.cadminpw.isEmpty())
            user.readloginsettings();
        // The settings open only after the administrator's confirmation, and the result is true
        // only when the editor reports success as well.
        return user.getadminconfirm() && editsqlparams();
    };
}

// The types after the form class are those of its constructor arguments. They must change together
// with the constructor, as must the parameters of those who open the form by name.
void registerLoginForms(FormFactory &factory)
{
    registerForm<sysfrmlogin, QString>(factory, QStringLiteral("sysfrmlogin"));
    registerForm<sysfrmAdminPW>(factory, QStringLiteral("sysfrmAdminPW"));
    registerForm<sysfrmConfirmNewUser, QString, QString>(factory, QStringLiteral("sysfrmConfirmNewUser"));
    registerForm<sysfrmChangePW, qint64>(factory, QStringLiteral("sysfrmChangePW"));
}

} // namespace kita
