/*
 * Draws invented names, streets, e-mail addresses and IBANs from built-in word lists and a seeded
 * random generator. ban() fills a set of lower-case words, and pick(), through which names and
 * streets are drawn, passes over list entries found in it, so real names have to be banned before
 * the first draw. One generator serves the draws for names, house numbers and account digits, so
 * an added or dropped draw changes the results that follow. Values may repeat, because nothing
 * records what was handed out.
 */
#include "admin/anonymise_p.h"

#include <QRegularExpression>

namespace kita::anonymise {

namespace {

// The lists are function-local statics because a reference is returned and has to stay valid after
// the call.
const QStringList &list(const QString &category)
{
    static const QStringList names = {
        "Albrecht",    "Bachmeier", "Brandl",       "Eberl",     "Fischbacher", "Gruber",    "Haslinger",
        "Hintermaier", "Huber",     "Kammerer",     "Kellner",   "Lechner",     "Moosbauer", "Niedermayr",
        "Obermeier",   "Pichler",   "Rainer",       "Reisinger", "Schober",     "Seidl",     "Stadler",
        "Steininger",  "Thaler",    "Unterholzner", "Voglmaier", "Wagenhuber",  "Wimmer",    "Zehetmair",
        "Zellner",     "Aigner",    "Bernreiter",   "Danninger", "Egger",       "Forstner",  "Gschwendtner",
        "Hofstetter",  "Kiermaier", "Leitner",      "Mitterer",  "Rottmann"};
    static const QStringList male = {"Anton",  "Benedikt", "Christoph", "Dominik",   "Elias",    "Florian",
                                     "Georg",  "Hannes",   "Jakob",     "Korbinian", "Leonhard", "Maximilian",
                                     "Quirin", "Raphael",  "Sebastian", "Tobias",    "Valentin", "Xaver",
                                     "Lorenz", "Vinzenz",  "Kilian",    "Matthias",  "Severin",  "Ludwig"};
    static const QStringList female = {"Amelie",  "Barbara",  "Cäcilia",  "Theresa", "Franziska", "Magdalena",
                                       "Johanna", "Kathrin",  "Leonie",   "Monika",  "Notburga",  "Rosalie",
                                       "Sophia",  "Veronika", "Walburga", "Zenzi",   "Antonia",   "Kreszenz",
                                       "Marlene", "Regina",   "Philippa", "Ottilie", "Liesl",     "Hedwig"};
    static const QStringList aNames = {"Aydemir", "Bakalov",   "Costa",   "Dragović", "Esposito",
                                       "Farouk",  "Grabowski", "Horvath", "Ilić",     "Jankowski",
                                       "Kaya",    "Lindqvist", "Moreau",  "Novak",    "Oliveira",
                                       "Petrov",  "Rossi",     "Szabó"};
    static const QStringList aMale = {"Ahmet", "Bogdan", "Carlos", "Dragan", "Emre",   "Filip",
                                      "Goran", "Hamid",  "Ivan",   "Jonas",  "Kerem",  "Luca",
                                      "Mateo", "Nikola", "Omar",   "Pavel",  "Rafael", "Stefan"};
    static const QStringList aFemale = {"Aylin",  "Bianca", "Chiara", "Daria", "Elif",  "Fatma",
                                        "Giulia", "Hana",   "Ilinca", "Jana",  "Katya", "Lara",
                                        "Mira",   "Nadia",  "Olga",   "Petra", "Rania", "Selin"};
    static const QStringList streets = {"Almweg",      "Birkenstraße",   "Brunnengasse",  "Eichenallee",
                                        "Feldstraße",  "Gartenweg",      "Hangstraße",    "Kapellenweg",
                                        "Lärchenweg",  "Mühlbachstraße", "Obstgartenweg", "Rosenstraße",
                                        "Schulweg",    "Sonnenhang",     "Talstraße",     "Waldweg",
                                        "Wiesengrund", "Zum Anger",      "Am Bachl",      "Ahornring"};
    // An unknown category ends here, and get() then returns an empty string rather than failing.
    static const QStringList none;
    if (category == u"NAME")
        return names;
    if (category == u"MVORNAME")
        return male;
    if (category == u"WVORNAME")
        return female;
    if (category == u"ANAME")
        return aNames;
    if (category == u"AMVORNAME")
        return aMale;
    if (category == u"AWVORNAME")
        return aFemale;
    if (category == u"STREET")
        return streets;
    return none;
}

// Reduces a name to a-z and 0-9 for the local part of an e-mail address: "Cäcilia" becomes
// "caecilia", "Dragović" becomes "dragovic".
QString ascii(QString s)
{
    s = s.toLower();
    // Must come before the decomposition below, which would split "ä" into "a" and a mark and so
    // yield "a" instead of "ae". Lower case first means that capital umlauts need no rules of
    // their own.
    s.replace(QStringLiteral("ä"), QStringLiteral("ae"))
        .replace(QStringLiteral("ö"), QStringLiteral("oe"))
        .replace(QStringLiteral("ü"), QStringLiteral("ue"))
        .replace(QStringLiteral("ß"), QStringLiteral("ss"));
    s = s.normalized(QString::NormalizationForm_D);
    // Drops the accents split off by the decomposition, together with blanks and hyphens.
    s.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    return s;
}

} // namespace

NameSource::NameSource(quint32 seed) : m_rng(seed) {}

void NameSource::ban(const QString &text)
{
    // Splits at everything that is not a letter, so "Huber-Egger 12" bans "huber" and "egger" and
    // no banned word holds a digit.
    for (const QString &w : text.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
        m_banned.insert(w.toLower());
}

QString NameSource::pick(const QStringList &values)
{
    if (values.isEmpty())
        return QString();
    // Starts at a random entry and walks on with wrap-around, so each entry is tried once before a
    // word is made up.
    const int start = int(m_rng.bounded(quint32(values.size())));
    for (int i = 0; i < values.size(); ++i) {
        const QString &v = values.at((start + i) % values.size());
        if (!m_banned.contains(v.toLower()))
            return v;
    }
    // Every word of the list is a real name of the client: an invented word.
    for (int k = 0;; ++k) {
        // Appends a letter to the entry at the start position: "Huber" gives "Hubera" to "Huberz",
        // then "Hubera1". The loop ends there at the latest, since banned words contain letters
        // only.
        const QString v =
            values.at(start) + QChar(u'a' + k % 26) + (k >= 26 ? QString::number(k / 26) : QString());
        if (!m_banned.contains(v.toLower()))
            return v;
    }
}

QString NameSource::get(const QString &category)
{
    return pick(list(category));
}

QString NameSource::getstreet()
{
    return pick(list(QStringLiteral("STREET"))) + u' ' + QString::number(getrandomidx(60));
}

QString NameSource::buildemail(const QString &first, const QString &family, const QDate &birth) const
{
    QString local = ascii(first) + u'.' + ascii(family);
    if (birth.isValid())
        local += QStringLiteral("%1").arg(birth.year() % 100, 2, 10, QChar(u'0'));
    return local + QStringLiteral("@example.com");
}

int NameSource::getrandomidx(int max)
{
    // bounded(max) yields 0 to max - 1, hence the + 1. A max of 1 or less, zero and negative
    // values included, returns 1 without using up a random number.
    return max <= 1 ? 1 : int(m_rng.bounded(quint32(max))) + 1;
}

QString NameSource::iban(const QString &old)
{
    const QString compact = old.simplified().remove(u' ').toUpper();
    // Country code and check digits take four characters, so anything shorter than five has no
    // account part to replace.
    if (compact.size() < 5)
        return QString();
    // The bank code (the eight digits after the check digits of a German IBAN) stays, so
    // that the bank and its BIC fit; the account is invented.
    const int keep = compact.startsWith(QStringLiteral("DE")) && compact.size() == 22 ? 12 : 4;
    for (;;) {
        QString rest;
        for (int i = keep; i < compact.size(); ++i)
            rest += QChar(u'0' + int(m_rng.bounded(10u)));
        // Any other IBAN keeps only its country code (keep is 4, so the middle part is empty) and
        // gets digits for all the rest, at its old length. The "00" merely holds the place of the
        // check digits.
        const QString made =
            ibanWithCheckDigits(compact.left(2) + QStringLiteral("00") + compact.mid(4, keep - 4) + rest);
        // The draw can hit the old account by chance, in which case it is repeated.
        if (made != compact)
            return made;
    }
}

// Moves the country code and "00" behind the rest, takes that number modulo 97 and subtracts the
// remainder from 98. "DE001" is read as 1 13 14 00, the remainder is 89, and the result is
// "DE091". Characters 3 and 4 of the input are ignored, and the input may hold only letters and
// digits, without blanks.
QString ibanWithCheckDigits(const QString &iban)
{
    const QString moved = iban.mid(4) + iban.left(2) + QStringLiteral("00");
    int rest = 0;
    for (const QChar c : moved) {
        const int v = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - u'A' + 10;
        // A letter counts as 10 to 35 and shifts the number by two decimal places, a digit by one.
        // Reducing at each step keeps the value below 10000, so an int is enough for any length.
        rest = (v >= 10 ? (rest * 100 + v) : (rest * 10 + v)) % 97;
    }
    return iban.left(2) + QStringLiteral("%1").arg(98 - rest, 2, 10, QChar(u'0')) + iban.mid(4);
}

} // namespace kita::anonymise
