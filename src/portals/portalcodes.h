#pragma once

#include <QString>
#include <optional>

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
// zeroasgerman: the three digits "000" give "001" (the staff import keeps them). nullopt when
// the nationalities cannot be read (told as a failed read of readDataRows is): a text not
// looked up is no "none fits", and no child is written without its nationality.
[[nodiscard]] std::optional<QString> getstaat(const QString &text);
[[nodiscard]] std::optional<QString> getstaat(const QString &text, bool zeroasgerman);
QString getgeschlecht(const QString &text);
// The key of the group, municipality or school the name names; 0 for none, nullopt when
// they cannot be read (told as a failed read of readDataRows is): a key not known is not 0.
[[nodiscard]] std::optional<qint64> getgruppe(const QString &name);
[[nodiscard]] std::optional<qint64> getgemeinde(const QString &name);
[[nodiscard]] std::optional<qint64> getschule(const QString &name);
// The text a code stands for, shown in the protocol's table of changes.
QString transformfield(const QString &value, const QString &label);

} // namespace kita
