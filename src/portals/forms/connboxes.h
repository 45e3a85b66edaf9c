#pragma once

#include <QString>
#include <functional>
#include <tuple>

class QCheckBox;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace kita {

class ConnectionProfile;
class xform;

// The boxes and the button row the parameter forms of the portal connections share.
namespace connform {

// A text box of at most maxLen characters, its input hidden where masked.
QLineEdit *box(QWidget *parent, const char *name, int maxLen, bool masked = false);
// A box of at most digits digits, nothing else.
QLineEdit *digitsBox(QWidget *parent, const char *name, int digits);
QCheckBox *check(QWidget *parent, const char *name, const QString &caption);
QCheckBox *check(QWidget *parent, const char *name, const char *caption);
// A switch as the profiles store it: "1" or "0".
QString flag(const QCheckBox *c);
// False after the message when the server is a plain-http address.
bool serverAllowed(const QString &server);
// The group "WebService-Parameter" of a web service's profile: server, port, token (hidden),
// path, code-page transformation and version, in this order.
using WebServiceBoxes =
    std::tuple<QLineEdit *, QLineEdit *, QLineEdit *, QLineEdit *, QLineEdit *, QLineEdit *>;
WebServiceBoxes addWebServiceBoxes(QWidget *form, QVBoxLayout *layout);
// The boxes from the profile's fields 1 to 6 (server and token are its secrets).
void loadWebServiceBoxes(const WebServiceBoxes &boxes, const ConnectionProfile &p);
// OK stores through save and closes the form when save agrees; "Abbruch" closes it.
void addSaveRow(xform &form, QVBoxLayout *layout, const std::function<bool()> &save);

} // namespace connform
} // namespace kita
