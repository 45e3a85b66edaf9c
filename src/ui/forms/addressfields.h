#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace kita {

class FormBuilder;
class Record;
class xselectform;
class xadressfinder;
class xemailtextbox;
class xitemseditbox;
class xplzorttextbox;
class xtextbox;
class xtxtteltyp;
class xvarcombobox;

// The parts of an address (ADRESSEN) that every edit form of one builds alike.

// The address's categories (KATEGORI), picked with "Auswahl" into the read-only list.
xitemseditbox *categoriesbox(QWidget *parent);

// Salutation and title side by side ("AnredeTitel"), both from their lists and open
// for a typed value.
struct SalutationRow
{
    QWidget *row = nullptr;
    xvarcombobox *anrede = nullptr;
    xvarcombobox *titel = nullptr;
};
SalutationRow salutationrow(QWidget *parent);
// The two boxes alone, for a builder's row; without a default value where asked.
SalutationRow salutationboxes(QWidget *parent, bool nodefault);

// The postal lines of the address (salutation, name, street, place) go to the clipboard.
void copyaddress(const Record &address);

// How a form shows and keeps the two further phone numbers.
struct PhoneRowsSetup
{
    // The longest type (0: the type box's own limit).
    int typeLength = 0;
    // Runs on every typed change.
    std::function<void()> edited = {};
    // Each row over the builder's full width, the type where a caption would stand (the
    // modules of a person); otherwise the rows stand under the boxes.
    bool fullWidth = false;
    // The types read and written by their place in the address's field of types (telbez);
    // otherwise the form splits and joins them.
    bool boundTypes = false;
    // The types reached with the tab key too (not only by a click).
    bool typeTabStop = false;
};

// The two further phone numbers, each behind its type ("Tel-Arbeit", "Handy": txtTelTyp1,
// txtTelTyp2 before txtVarTel1, txtVarTel2 of at most 50 characters), under the builder's
// rows; the form joins the numbers into the address's field telnum.
void phonerows(FormBuilder &b, QWidget *frame, QList<xtxtteltyp *> &types, QList<xtextbox *> &numbers,
               const PhoneRowsSetup &setup = {});

// Name and first name of a person in two boxes (txtName, txtVorname on name and vorname),
// the name required.
struct NameRowsSetup
{
    // At most this many characters each.
    int length = 35;
    bool firstNameFirst = false;
    // The row the first name stands in, with what the form puts beside it; none: the box
    // alone.
    std::function<QWidget *(xtextbox &vorname)> firstNameRow = {};
    // Runs when the user has changed either box: whether it is the name, and its new text.
    std::function<void(bool isName, const QString &typed)> changed = {};
};
struct NameBoxes
{
    xtextbox *name = nullptr;
    xtextbox *vorname = nullptr;
};
NameBoxes namerows(FormBuilder &b, QWidget *frame, const NameRowsSetup &setup);

// Name and first name in one finder under "Name", each of length letters, the name
// required; taken runs with the address a new record turns out to be already.
xadressfinder &namefinder(FormBuilder &b, QWidget *frame, int length,
                          std::function<void(qint64 adrnr)> taken);

// Country, postcode and town of the address in one box; wide enough for a long town
// where asked.
xplzorttextbox *placebox(QWidget *parent, const QString &name, bool wide);

// "E-Mail" and "E-Mail 2" (txtEMail, txtEMail2 on email, email2) under the builder's rows.
QList<xemailtextbox *> mailfields(FormBuilder &b, QWidget *frame);

// The search criteria of a list of addresses "a": name and first name from their
// beginning, street and town anywhere in them, country and postcode.
void addresscriteria(xselectform &f);

} // namespace kita
