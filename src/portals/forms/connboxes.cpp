/*
 * Provides the building blocks that connection forms share: named input boxes, the web service
 * group with its loading from a profile, and the OK and cancel row. addWebServiceBoxes creates the
 * boxes and returns them as one bundle, which loadWebServiceBoxes then fills; saving is left to
 * the function the form passes to addSaveRow.
 */
#include "portals/forms/connboxes.h"

#include "portals/connprofile.h"
#include "portals/webservice.h"
#include "ui/forms/formbuilder.h"
#include "ui/forms/xform.h"
#include "util/messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kita::connform {

QLineEdit *box(QWidget *parent, const char *name, int maxLen, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLen);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// Limits a box to the given number of digits: 4 gives the pattern [0-9]{0,4}, which also accepts
// an empty box. The box owns the validator and deletes it with itself.
QLineEdit *digitsBox(QWidget *parent, const char *name, int digits)
{
    auto *e = box(parent, name, digits);
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), e));
    return e;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QCheckBox *check(QWidget *parent, const char *name, const char *caption)
{
    return check(parent, name, QString::fromUtf8(caption));
}

QString flag(const QCheckBox *c)
{
    return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// An empty refusal means that the address is accepted; otherwise the reason is shown here, so the
// caller need only stop.
bool serverAllowed(const QString &server)
{
    if (const QString refusal = plainHttpRefusal(server); !refusal.isEmpty()) {
        MsgErr(refusal);
        return false;
    }
    return true;
}

WebServiceBoxes addWebServiceBoxes(QWidget *form, QVBoxLayout *layout)
{
    auto *group = new QGroupBox(QStringLiteral("WebService-Parameter"), form);
    layout->addWidget(group);
    FormBuilder b(group);
    QLineEdit *server = &b.field(QStringLiteral("Server"), box(form, "txtServer", 100));
    QLineEdit *port = &b.field(QStringLiteral("Port"), digitsBox(form, "txtPort", 4));
    QLineEdit *token = &b.field(QStringLiteral("Token"), box(form, "txtToken", 50, true));
    QLineEdit *path = &b.field(QStringLiteral("Pfad"), box(form, "txtPfad", 100));
    QLineEdit *cp = &b.field(QStringLiteral("CP-Transform"), digitsBox(form, "txtCP", 2));
    QLineEdit *version = &b.field(QStringLiteral("Version"), digitsBox(form, "txtVersion", 4));
    // The order must follow the members of WebServiceBoxes, since the values are assigned by
    // position; loadWebServiceBoxes unpacks them the same way.
    return {server, port, token, path, cp, version};
}

void loadWebServiceBoxes(const WebServiceBoxes &boxes, const ConnectionProfile &p)
{
    const auto &[server, port, token, path, cp, version] = boxes;
    // Server and token are read as secrets 1 and 4, the others as plain fields.
    server->setText(p.secret(1));
    port->setText(QString::number(p.number(2)));
    path->setText(p.field(3));
    token->setText(p.secret(4));
    cp->setText(QString::number(p.number(5)));
    version->setText(QString::number(p.number(6)));
}

void addSaveRow(xform &form, QVBoxLayout *layout, const std::function<bool()> &save)
{
    OkCancelRow row;
    row.cancel.caption = QStringLiteral("Abbruch");
    const OkCancel oc = addOkCancel(layout, &form, row);
    // save is copied into the handler because it runs long after this call has returned. When it
    // returns false, the form stays open with its entries.
    QObject::connect(oc.ok, &QPushButton::clicked, &form, [&form, save] {
        if (save())
            form.closeForm();
    });
    QObject::connect(oc.cancel, &QPushButton::clicked, &form, [&form] { form.closeForm(); });
}

} // namespace kita::connform
