#pragma once

#include <QString>

namespace kita {

// The client's row of the facility table EINRICHT, all texts trimmed; found is false
// when the client has none.
struct EinrichtRow
{
    bool found = false;
    QString edvnr; // the EDP number as text
    QString agnr;
    QString name1, name2, strasse, plz, ort;
    QString ktname1, ktname2, ktstrasse, ktplz, ktort, kttel, ktfax, ktemail;
    QString apname, apvorname, aptitel, apstrasse, applz, aport, aptelefon, apfax, aptelmobil, apemail;

    // The operator: name1 and name2 joined by a blank.
    QString traeger() const;
};

EinrichtRow readeinricht();

// The workbook templates shipped with the program (":/analysis/<name>").
QString builtintemplate(const QString &name);

} // namespace kita
