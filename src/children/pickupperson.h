#pragma once

#include <QList>
#include <QString>

namespace kita {

// The persons besides the guardians who may collect a child, kept in the child's
// memo field abholer: a free note alone (no "#"), or the note followed by up to four
// persons, each "#" + name "|" address "|" telephone "|" e-mail. A "#", "|" or "\"
// inside the note or a part is written with a "\" before it, so that a name holding
// a separator reads back as it was entered; values without "\" read as before.
struct Abholer
{
    QString name, anschrift, telefon, email;
    bool isEmpty() const
    {
        return name.trimmed().isEmpty() && anschrift.trimmed().isEmpty() && telefon.trimmed().isEmpty() &&
               email.trimmed().isEmpty();
    }
};

struct AbholerListe
{
    QString notiz;
    QList<Abholer> personen; // up to four; empty places are kept where the value had them
};

// Reads the field: note and persons 1 to 4, every item trimmed, missing ones empty.
AbholerListe readAbholer(const QString &value);
// Composes the field: the trimmed note, then each person that is not empty (the
// following move up); the note alone when no person is left.
QString writeAbholer(const AbholerListe &liste);
// The display text of the field: a note alone trimmed (formats "L" and "M": its line
// breaks as ", "); else per person, "N" the names joined by ", ", "L" one line of all
// parts, any other format two lines (name and address, telephone and e-mail), the
// non-empty parts joined by ", ", and the note last ("N" after ", ", "L" and "M" on a
// line of its own with its line breaks as ", ", else on a line of its own).
QString formatAbholer(const QString &value, const QString &format = QString());
// The note alone as stored, its separators escaped.
QString abholerNotiz(const QString &note);
// True when the value is of the structured form (holds a "#" separator).
bool isStructuredAbholer(const QString &value);

} // namespace kita
