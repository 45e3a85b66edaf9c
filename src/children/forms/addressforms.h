#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace kita {

class FormBuilder;
class FormFactory;
class Value;
class xselectform;

// The numbers the address pick list, the doctor form and the employer form hand
// back to their opener: it sets one to 0, opens the form and reads it afterwards.
extern qint64 gnAdrNr;
extern qint64 gnArztNr;
extern qint64 gnArbGebNr;
// The specialist service saved with OK in its form (staff screens).
extern qint64 gnFachdienstNr;
extern qint64 gngemnr;
extern qint64 gnsunr;

class Record;

// Country code, postcode and town of the builder's record side by side behind one caption
// ("LKZ-PLZ, Ort"): three boxes in one row, not two of them without a caption below it.
void postcodeRow(FormBuilder &b, QWidget *parent);

// The properties sub-form of an address (its role flags), edited in the record;
// true when the user changed a flag.
bool editaddressproperties(Record &record);

// The categories of an address as shown ("A; B") and as stored (";A;B;", "" for none).
QString categoriesShown(const QString &stored);
QString categoriesStored(const QString &shown);

// The marked rows of a list of addresses go one by one: each asks the removal question
// with its name (archive, delete or keep) and is removed as answered; none marked says
// none. take, when given, may skip a row first (a list across clients opens its client).
// The caller checks the right and searches again afterwards.
void removemarkedaddresses(xselectform &list, const QString &none,
                           const std::function<QString(const Value &)> &who,
                           const std::function<bool(const Value &)> &take = {});
// "Name, Vorname" of an address, without the comma when there is no first name.
QString addressname(const Value &adrnr);

// The forms of the address book and the lookups: addresses with their search,
// pick, removal and merge, doctors and employers, groups.
void registerAddressForms(FormFactory &factory);

namespace detail {
// The cursor of a new record: the box gets the focus once the form is shown.
void focusnew(QWidget *box);
// The employer option is on: addresses show their employer.
bool employersOn();
void registerAddressEditForms(FormFactory &factory);
void registerAddressLists(FormFactory &factory);
void registerAddressPickList(FormFactory &factory);
void registerAddressRemovalForm(FormFactory &factory);
void registerAddressSelectForm(FormFactory &factory);
void registerGuardianRelationForm(FormFactory &factory);
void registerGroupForms(FormFactory &factory);
void registerMergeForms(FormFactory &factory);
void registerMunicipalForms(FormFactory &factory);
void registerLookupForms(FormFactory &factory);
void registerAddressBatchForms(FormFactory &factory);
} // namespace detail

} // namespace kita
