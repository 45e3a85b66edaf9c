#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace kita {

class SafeFile;

// The lines of the portal's file as they are determined: UTF-8, CR LF, two blanks per
// open node, each value escaped once as it is written (the five entities, the umlauts and
// ß as character references, characters XML does not allow dropped). Without a file the
// lines collect in the buffer; with one, the file takes the buffer whenever it has grown
// past a block, and at flush.
class kibigxmlout
{
public:
    explicit kibigxmlout(SafeFile *file = nullptr) : m_file(file) { m_buf.reserve(kBlock + 4096); }
    ~kibigxmlout() { flush(); }
    kibigxmlout(const kibigxmlout &) = delete;
    kibigxmlout &operator=(const kibigxmlout &) = delete;

    int depth = 0;

    // A line as given (ASCII).
    void line(QLatin1StringView text);
    void begin(QLatin1StringView name);
    // name attribute="value", the value written as given (escaped by the caller).
    void begin(QLatin1StringView name, QLatin1StringView attribute, const QString &value);
    void end(QLatin1StringView name);
    // <name[mm]>value</name[mm]>, the value trimmed and escaped; nothing for an empty one.
    // A month of 1 to 12 is written after the name with two digits.
    void element(QLatin1StringView name, const QString &value, int month = 0);
    // The same for a value of the writer's own that needs no escaping.
    void plain(QLatin1StringView name, QLatin1StringView value, int month = 0);
    // <name[mm] xsi:nil="true"></name[mm]>
    void nil(QLatin1StringView name, int month = 0);
    // The lines collected so far (none once a file takes them).
    QByteArray take() { return std::exchange(m_buf, QByteArray()); }
    // Hands the buffer to the file; false once a write of the file failed.
    bool flush();

private:
    static constexpr qsizetype kBlock = 1 << 16;
    void indent() { m_buf.append(2 * depth, ' '); }
    void name(QLatin1StringView name, int month);
    // Appends the trimmed, escaped value; false when nothing was left of it.
    bool escaped(const QString &value);
    void eol()
    {
        m_buf.append("\r\n", 2);
        if (m_file && m_buf.size() >= kBlock)
            flush();
    }
    QByteArray m_buf;
    SafeFile *m_file = nullptr;
};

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

    // Each part into a writer, or as the bytes of its lines.
    void head(kibigxmlout &out, const QString &userkey) const;
    void foot(kibigxmlout &out) const;
    void einrichtunghead(kibigxmlout &out, const QString &einrnummer) const;
    void einrichtungfoot(kibigxmlout &out) const;
    void einrichtung(kibigxmlout &out, const kibigeinrichtung &e) const;
    void personal(kibigxmlout &out, const kibigeinrichtung &e) const;
    void bonuspersonal(kibigxmlout &out, const kibigeinrichtung &e) const;
    void kinder(kibigxmlout &out, const kibigeinrichtung &e) const;
    void schliesszeiten(kibigxmlout &out, const std::vector<kibigschliesszeit> &list) const;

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
    void writexmlpershead(kibigxmlout &out, const QString &id, const QString &name) const;
    void writexmlpersstd(kibigxmlout &out, int month, double hours, QChar letter) const;
};

} // namespace kita
