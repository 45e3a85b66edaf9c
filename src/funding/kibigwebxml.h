#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace kita {

class xfilexml;

// One child's month values of the export year: two characters per month in gew, zeit
// and gem (months 1-12, then the holiday slot at 25 and the short-time slot at 27),
// one per month in vorschule and foerd (13 the short-time flag).
struct kibigkindsatz
{
    QString gew, zeit, gem, vorschule, foerd;
    int ferientage = 0, kurzztage = 0, vorkurs = 0;
    qint64 kindnr = 0, kindid = 0;
    QString kindaltid, kindname, kiname, kivorname, ebe2020;
};

// A person of the staff data: the class letters left after the count and the weekly
// hours of each class, January to December (index 0 to 11).
struct kibigperson
{
    QString anzeigename, persid, name, vorname;
    qint64 mabid = 0;
    QString quali;
    std::array<std::array<double, 12>, 5> std{}; // F, E, Z, S, A
};

// A bonus employment of one person and bonus class.
struct kibigbonus
{
    QString anzeigename, persid, name, vorname;
    qint64 mabid = 0;
    QString klasse;
    std::array<double, 12> std{};
    double jahr = 0;
};

// A closing appointment as read: an empty end is the begin.
struct kibigschliesszeit
{
    QDate von, bis;
    QString betreff;
};

struct kibigoptionen
{
    int jahr = 0;
    int begmon = 1, endmon = 12;
    bool keinekindnamen = false, keinepersonalnamen = false;
    bool schliesszeiten = true, nurkinder = false;
    QString kindidmuster = QStringLiteral("[ID]");
    QString kindnamemuster = QStringLiteral("[KINDNAME]");
    QString mabidmuster = QStringLiteral("[ID]");
    QString mabnamemuster = QStringLiteral("[MABNAME]");
    bool altkindid = false, altpersid = false, addqualitopersid = true;
};

// The data of one facility section.
struct kibigeinrichtung
{
    QString einrnummer;
    std::vector<kibigperson> personal;
    std::vector<kibigbonus> bonus;
    std::vector<kibigkindsatz> kinder;
    std::vector<kibigschliesszeit> schliesszeiten;
    // The official municipality key of a registration index; "" when none.
    std::function<QString(int)> gemkz;
};

// A name as the state portal takes it: ASCII letters, digits and single blanks, the umlauts
// and ß written out (Ae, ss), other letters reduced to their base letter (ë e, Ł L), every
// other character dropped.
QString kibigReducedName(const QString &text);

// The monthly file for the state portal: UTF-8, CR LF, two blanks per level.
class kibigwebxml
{
public:
    explicit kibigwebxml(const kibigoptionen &o) : opt(o) {}

    kibigoptionen opt;

    QByteArray head(const QString &userkey) const;
    QByteArray foot() const;
    QByteArray einrichtunghead(const QString &einrnummer) const;
    QByteArray einrichtungfoot() const;
    // A whole section: head, staff (unless children only), bonus staff from 2023,
    // children, closing periods when asked for, foot.
    QByteArray einrichtung(const kibigeinrichtung &e) const;
    QByteArray personal(const kibigeinrichtung &e) const;
    QByteArray bonuspersonal(const kibigeinrichtung &e) const;
    QByteArray kinder(const kibigeinrichtung &e) const;
    QByteArray schliesszeiten(const std::vector<kibigschliesszeit> &list) const;

    bool isbuchunginexportzeitraum(const kibigkindsatz &k) const;
    QString getqualifikationsnr(const QString &letter, int month) const;
    QString kindid(const kibigkindsatz &k) const;
    QString kindname(const kibigkindsatz &k) const;

    // Text with the file's entities and character references; characters XML does not
    // allow are dropped.
    static QString escape(const QString &text);
    // Hours rounded to 6 decimals, "." separated, no trailing zeros.
    static QString stunden(double hours);

private:
    struct Persline
    {
        QString quali;
        std::array<double, 12> std{};
        std::array<QChar, 12> letter{};
    };
    std::vector<Persline> getpmlines(const kibigperson &p) const;
    QString persid(qint64 mabid, const QString &persid, const QString &name, const QString &vorname) const;
    QString persname(qint64 mabid, const QString &persid, const QString &anzeigename, const QString &name,
                     const QString &vorname) const;
    void writexmlpershead(xfilexml &out, const QString &id, const QString &name) const;
    void writexmlpersstd(xfilexml &out, int month, double hours, const QString &letter) const;
};

} // namespace kita
