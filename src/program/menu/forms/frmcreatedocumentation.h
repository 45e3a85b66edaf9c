#pragma once

#include "ui/forms/xform.h"

class QLineEdit;

namespace kita {

class xbutton;

// The help-documentation generator: the documentation comments of a program source
// file or a class library become topics of a help project.
class frmcreatedocumentation : public xform
{
    Q_OBJECT
public:
    frmcreatedocumentation();

    void choosefile();
    // "Dokumenation erstellen" (function topics) and "Klassendokumenation erstellen".
    bool createfunctions();
    bool createclasses();

    QLineEdit *txtDatei;
    QLineEdit *txtSchluessel;
    xbutton *cmdDatei;
    xbutton *cmdFunktionen;
    xbutton *cmdKlassen;
    xbutton *cmdSchliessen;

private:
    bool create(bool classes);
};

} // namespace kita
