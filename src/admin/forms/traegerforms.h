#pragma once

#include "ui/forms/controls.h"

#include <functional>

namespace kita {

class FormBuilder;
class FormFactory;

// The operator choice: "- nicht zugeordnet -" (value 0), a separator and each operator
// linked to a client of the active client group, once, by name. A choice by the user
// marks the form as changed, then calls onchange with the chosen number.
class cboselecttraeger : public xcombobox
{
    Q_OBJECT
public:
    explicit cboselecttraeger(const QString &name, QWidget *parent = nullptr);
    // The first row empty instead of "- nicht zugeordnet -".
    bool ljustselecttraeger = false;
    // Each operator's contact person behind its name.
    bool lshowansprechpartner = false;

    // Rebuilds the rows and selects that operator (the first row for 0).
    void filllist(qint64 traegernr = 0);
    qint64 getvalue() const;
    qint64 gettraegernr() const { return getvalue(); }
    // The number or its text.
    void setvalue(const Value &traegernr);
    void reset();
    std::function<void(qint64 traegernr)> onchange;
};

// The operator's fields that the operator record and the client's operator page lay out
// alike: the article before the name, and the people and members after the address.
void addTraegerGeschl(FormBuilder &b);
void addTraegerPersons(FormBuilder &b);

// The operator forms, registered by name: the operator record demTraeger (an operator
// number) and the operator list dsftraeger.
void registerTraegerForms(FormFactory &factory);

} // namespace kita
