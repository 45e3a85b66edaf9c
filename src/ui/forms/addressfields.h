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

// The two further phone numbers, each behind its type ("Tel-Arbeit", "Handy"), under
// the builder's rows; the form splits and joins them into the address's fields.
// typeLength limits the type (0: no limit); edited runs on every typed change.
void phonerows(FormBuilder &b, QWidget *frame, QList<xtxtteltyp *> &types, QList<xtextbox *> &numbers,
               int typeLength = 0, const std::function<void()> &edited = {});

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
