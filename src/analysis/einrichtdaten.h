#pragma once

#include "data/readoutcome.h"

#include <QString>

namespace kita {

// The client's row of the facility table EINRICHT, all texts trimmed; found is false
// when the client has none, and read says Failed when it could not be read (told by the reader).
struct EinrichtRow
{
    bool found = false;
    ReadOutcome read = ReadOutcome::None;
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
