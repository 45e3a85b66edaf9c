#pragma once

#include <QString>

namespace kita {

// The texts a portal delivers for marital status, country, religion, nationality and
// sex as the program's codes ("" when none fits), names of groups, municipalities and
// schools as their keys (0 when none fits), and stored codes as protocol texts.
QString getfamilienstand(const QString &text);
QString getland(const QString &text);
// withcatholic: a text that only says "katholisch" gives "rk" (the staff import has
// no such rule).
QString getkonfession(const QString &text);
QString getkonfession(const QString &text, bool withcatholic);
// zeroasgerman: the three digits "000" give "001" (the staff import keeps them).
QString getstaat(const QString &text);
QString getstaat(const QString &text, bool zeroasgerman);
QString getgeschlecht(const QString &text);
qint64 getgruppe(const QString &name);
qint64 getgemeinde(const QString &name);
qint64 getschule(const QString &name);
QString transformfield(const QString &value, const QString &label);

} // namespace kita
