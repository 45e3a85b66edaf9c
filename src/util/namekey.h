#pragma once

#include "util/value.h"

#include <QList>
#include <QString>

namespace kita {

// The key a person's name is compared by, the same on every store: trimmed, case folded
// (also the umlauts and "ẞ"), the umlauts written "ae", "oe", "ue" and "ß" written "ss", so
// that a list in capitals ("MÜLLER", "STRASSER") finds the names typed in the program;
// Turkish "ı" and "İ" are "i", as a list in capitals writes them ("YILMAZ", "ILKAY"). A letter
// is one key however it is written: composed or decomposed, Romanian "ș" with its comma below
// or a cedilla.
// Other accents are kept: "Muller" is not "Müller", "Rene" is not "René". A server's
// collation compares names blind to case and accents and a local database byte for byte, so
// the names are never compared in SQL but by this key over the rows a look-up reads.
QString importNameKey(const QString &name);

// The spelling an import stores for a person's name it has a stored one for: the stored one
// where the given one is the same by importNameKey, with the letters the given one adds where
// the stored one lacks their marks; the given one where it names another. So a list in
// capitals never takes a letter away ("YILMAZ" keeps "Yılmaz", "MUELLER" and "MÜLLER" keep
// "Müller") and may give one ("Yılmaz" for "Yilmaz", "İLKAY" makes "Ilkay" "İlkay").
QString keptSpelling(const QString &stored, const QString &given);

// The key a thing's name (a group, a school, a municipality, a fee type) is compared by, the
// same on every store: trimmed and case folded, Turkish "ı" and "İ" the "i" of a list in
// capitals, a letter one key however it is written (as for a person's name), its marks kept,
// so that "bären" is the group "Bären" and "Baren" another one everywhere, where a server's
// collation would take it too.
QString thingNameKey(const QString &name);

// The first of the rows one of whose fields from the first-th on names the thing name by
// thingNameKey; -1 when none or the name is empty. A look-up reads the rows of its table and
// compares them here, never in its SQL text.
int rowNamingThing(const QList<QList<Value>> &rows, const QString &name, int first = 0);

} // namespace kita
