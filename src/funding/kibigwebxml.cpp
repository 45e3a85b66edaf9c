/*
 * Builds the portal's monthly XML from facility records held in memory. kibigxmlout lays out the
 * lines in a byte buffer, with indentation, escaping and line ends; kibigwebxml decides which
 * elements a section gets and which values they carry. The parts set the writer's depth
 * themselves, so each comes out with the same indentation in a shared writer and alone in the
 * fresh one of bytesOf. Sections go between head and foot, and within a section staff precedes
 * children and closing periods. Months outside the export range are still written, with neutral
 * values.
 */
#include "funding/kibigwebxml.h"

#include "io/safefile.h"
#include "util/escape.h"
#include "util/latinascii.h"

#include <cmath>

namespace kita {

namespace {

// Gives a code one below the booking time: 1 becomes Y00, 4 becomes Y03, and 9 or more stays at
// Y08. Zero, which toInt also yields for unreadable text, and negative values give the word null.
QString buchungszeit(int t)
{
    if (t <= 0)
        return QStringLiteral("null");
    return QStringLiteral("Y0%1").arg(std::min(t, 9) - 1);
}

// Pads to at least four digits: 42 becomes 0042, while 12345 keeps its five.
QString id4(qint64 id)
{
    return QStringLiteral("%1").arg(id, 4, 10, QChar(u'0'));
}

QString ini(const QString &name, const QString &vorname, int n)
{
    return fsAZ09(name).left(n) + fsAZ09(vorname).left(n);
}

// A name as the portal takes it: ASCII letters, digits and single blanks. The umlauts
// and ß are written out as everywhere in the program; a character that this would drop
// is transliterated first, so that no letter of a name goes missing.
QString reduced(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one unit of two, since neither half alone could be
        // transliterated. An unpaired half counts as one.
        const qsizetype n =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString c = text.mid(i, n);
        i += n;
        QString kept = alphanum(c, true);
        if (kept.isEmpty() && c.at(0).unicode() >= 0x80)
            kept = alphanum(latinAscii(c), true);
        out += kept;
    }
    // A dropped "&" or dash leaves no double blank.
    return out.simplified();
}

bool validhours(double h)
{
    // The slack of 1e-9 lets 0.01 and 50 themselves pass when computed hours land a hair beside
    // them.
    return h >= 0.01 - 1e-9 && h <= 50.0 + 1e-9;
}

// Letters of the Corona fee replacement by export year and month; empty where the
// month carries no such element.
QString ersatzletter(int year, int m)
{
    // April 2020 gives index 0 and so A, May gives M, June gives J.
    if (year == 2020 && m >= 4 && m <= 6)
        return QString(QStringLiteral("AMJ").at(m - 4));
    if (year == 2021 && m >= 1 && m <= 5)
        return QString::number(m);
    return QString();
}

} // namespace

QString kibigReducedName(const QString &text)
{
    return reduced(text);
}

QString kibigwebxml::escape(const QString &text)
{
    return fsXMLUTF8Uml(text);
}

QString kibigwebxml::stunden(double hours)
{
    // With six fixed decimals the text has a point, so cutting zeros stops there at the latest:
    // 38.500000 becomes 38.5, and 40.000000 becomes first "40." and then 40.
    QString s = QString::number(std::round(hours * 1e6) / 1e6, 'f', 6);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

// --- the writer ---

void kibigxmlout::line(QLatin1StringView text)
{
    m_buf.append(text.data(), text.size());
    eol();
}

// Month 7 is written as 07 and 12 as 12; a month of 0 leaves the bare name.
void kibigxmlout::name(QLatin1StringView n, int month)
{
    m_buf.append(n.data(), n.size());
    if (month > 0) {
        m_buf.append(char('0' + month / 10));
        m_buf.append(char('0' + month % 10));
    }
}

void kibigxmlout::begin(QLatin1StringView n)
{
    indent();
    m_buf.append('<');
    name(n, 0);
    m_buf.append('>');
    eol();
    ++depth;
}

void kibigxmlout::begin(QLatin1StringView n, QLatin1StringView attribute, const QString &value)
{
    indent();
    m_buf.append('<');
    name(n, 0);
    m_buf.append(' ');
    name(attribute, 0);
    m_buf.append("=\"", 2);
    m_buf.append(value.toUtf8());
    m_buf.append("\">", 2);
    eol();
    ++depth;
}

void kibigxmlout::end(QLatin1StringView n)
{
    // Lowered before indenting, so the closing tag lines up with its opening one; the floor of 0
    // keeps the number of blanks from going negative.
    depth = std::max(0, depth - 1);
    indent();
    m_buf.append("</", 2);
    name(n, 0);
    m_buf.append('>');
    eol();
}

void kibigxmlout::element(QLatin1StringView n, const QString &value, int month)
{
    // Remembered so that the opening tag can be taken back when the value turns out empty. The
    // index stays valid because eol, which may empty the buffer, runs only after the line is
    // complete.
    const qsizetype start = m_buf.size();
    indent();
    m_buf.append('<');
    name(n, month);
    m_buf.append('>');
    if (!escaped(value)) {
        m_buf.truncate(start);
        return;
    }
    m_buf.append("</", 2);
    name(n, month);
    m_buf.append('>');
    eol();
}

// Skips the trim, the escaping and the empty check of element. The bytes go in as they are, so the
// value must be ASCII without markup characters; a Latin-1 byte above 0x7F would break the UTF-8.
void kibigxmlout::plain(QLatin1StringView n, QLatin1StringView value, int month)
{
    indent();
    m_buf.append('<');
    name(n, month);
    m_buf.append('>');
    m_buf.append(value.data(), value.size());
    m_buf.append("</", 2);
    name(n, month);
    m_buf.append('>');
    eol();
}

void kibigxmlout::nil(QLatin1StringView n, int month)
{
    indent();
    m_buf.append('<');
    name(n, month);
    // The 18 is the length of this literal and must change with it. The prefix xsi is bound on the
    // root line in head.
    m_buf.append(" xsi:nil=\"true\"></", 18);
    name(n, month);
    m_buf.append('>');
    eol();
}

bool kibigxmlout::escaped(const QString &value)
{
    // Trimmed as the element's text (every kind of white space), then each character
    // once: dropped, as an entity or reference, or in UTF-8.
    const QStringView v = QStringView(value).trimmed();
    const qsizetype start = m_buf.size();
    // Encodes one code point in one to four bytes: é, U+00E9, gives 0xC3 (0xC0 | 3) and 0xA9 (0x80
    // | 0x29).
    const auto utf8 = [this](char32_t c) {
        if (c < 0x80) {
            m_buf.append(char(c));
        } else if (c < 0x800) {
            m_buf.append(char(0xC0 | (c >> 6)));
            m_buf.append(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            m_buf.append(char(0xE0 | (c >> 12)));
            m_buf.append(char(0x80 | ((c >> 6) & 0x3F)));
            m_buf.append(char(0x80 | (c & 0x3F)));
        } else {
            m_buf.append(char(0xF0 | (c >> 18)));
            m_buf.append(char(0x80 | ((c >> 12) & 0x3F)));
            m_buf.append(char(0x80 | ((c >> 6) & 0x3F)));
            m_buf.append(char(0x80 | (c & 0x3F)));
        }
    };
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < v.size() && v.at(i + 1).isLowSurrogate()) {
            utf8(QChar::surrogateToUcs4(c, v.at(i + 1)));
            ++i;
            continue;
        }
        switch (u) {
        case u'&':
            m_buf.append("&amp;", 5);
            continue;
        case u'"':
            m_buf.append("&quot;", 6);
            continue;
        case u'\'':
            m_buf.append("&apos;", 6);
            continue;
        case u'<':
            m_buf.append("&lt;", 4);
            continue;
        case u'>':
            m_buf.append("&gt;", 4);
            continue;
        case u'ä':
            m_buf.append("&#228;", 6);
            continue;
        case u'Ä':
            m_buf.append("&#196;", 6);
            continue;
        case u'ö':
            m_buf.append("&#246;", 6);
            continue;
        case u'Ö':
            m_buf.append("&#214;", 6);
            continue;
        case u'ü':
            m_buf.append("&#252;", 6);
            continue;
        case u'Ü':
            m_buf.append("&#220;", 6);
            continue;
        case u'ß':
            m_buf.append("&#223;", 6);
            continue;
        case 0x0B:
            m_buf.append('\n');
            continue; // Word's line break within a paragraph
        default:
            break;
        }
        // XML 1.0 allows only tab, line feed and carriage return below 0x20 and bars unpaired
        // surrogates, U+FFFE and U+FFFF; a single one would make the file unreadable for a parser.
        // Valid pairs were handled above.
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || c.isSurrogate() || u == 0xFFFE ||
            u == 0xFFFF)
            continue;
        utf8(u);
    }
    return m_buf.size() > start;
}

bool kibigxmlout::flush()
{
    // Without a file the lines must stay for take, so the buffer is left alone and the call counts
    // as a success.
    if (!m_file)
        return true;
    const bool ok = m_buf.isEmpty() || m_file->write(m_buf);
    m_buf.clear();
    return ok;
}

// --- the parts ---

namespace {

QByteArray bytesOf(const std::function<void(kibigxmlout &)> &part)
{
    kibigxmlout out;
    part(out);
    return out.take();
}

} // namespace

QByteArray kibigwebxml::head(const QString &userkey) const
{
    return bytesOf([&](kibigxmlout &out) { head(out, userkey); });
}

QByteArray kibigwebxml::foot() const
{
    return bytesOf([&](kibigxmlout &out) { foot(out); });
}

QByteArray kibigwebxml::einrichtunghead(const QString &einrnummer) const
{
    return bytesOf([&](kibigxmlout &out) { einrichtunghead(out, einrnummer); });
}

QByteArray kibigwebxml::einrichtungfoot() const
{
    return bytesOf([&](kibigxmlout &out) { einrichtungfoot(out); });
}

QByteArray kibigwebxml::einrichtung(const kibigeinrichtung &e) const
{
    return bytesOf([&](kibigxmlout &out) { einrichtung(out, e); });
}

QByteArray kibigwebxml::personal(const kibigeinrichtung &e) const
{
    return bytesOf([&](kibigxmlout &out) { personal(out, e); });
}

QByteArray kibigwebxml::bonuspersonal(const kibigeinrichtung &e) const
{
    return bytesOf([&](kibigxmlout &out) { bonuspersonal(out, e); });
}

QByteArray kibigwebxml::kinder(const kibigeinrichtung &e) const
{
    return bytesOf([&](kibigxmlout &out) { kinder(out, e); });
}

QByteArray kibigwebxml::schliesszeiten(const std::vector<kibigschliesszeit> &list) const
{
    return bytesOf([&](kibigxmlout &out) { schliesszeiten(out, list); });
}

void kibigwebxml::head(kibigxmlout &out, const QString &userkey) const
{
    out.depth = 0;
    out.line(QLatin1StringView("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    out.line(
        QLatin1StringView("<KiBiG_Monatsdaten xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"));
    out.depth = 1;
    out.element(QLatin1StringView("Userkey"), userkey);
    out.element(QLatin1StringView("KGJ"), QString::number(opt.jahr));
    out.begin(QLatin1StringView("Einrichtungen"));
}

void kibigwebxml::foot(kibigxmlout &out) const
{
    out.depth = 2;
    out.end(QLatin1StringView("Einrichtungen"));
    out.end(QLatin1StringView("KiBiG_Monatsdaten"));
}

void kibigwebxml::einrichtunghead(kibigxmlout &out, const QString &einrnummer) const
{
    // Blanks inside the number go as well: 12 345 becomes 12345. begin writes the attribute as
    // given, hence the escaping here.
    QString nr = einrnummer;
    nr.remove(u' ');
    out.depth = 2;
    out.begin(QLatin1StringView("Einrichtung"), QLatin1StringView("AZ"), escape(nr).trimmed());
}

void kibigwebxml::einrichtungfoot(kibigxmlout &out) const
{
    out.depth = 3;
    out.end(QLatin1StringView("Einrichtung"));
}

void kibigwebxml::einrichtung(kibigxmlout &out, const kibigeinrichtung &e) const
{
    einrichtunghead(out, e.einrnummer);
    if (!opt.nurkinder) {
        personal(out, e);
        if (opt.jahr >= 2023)
            bonuspersonal(out, e);
    }
    kinder(out, e);
    if (opt.schliesszeiten)
        schliesszeiten(out, e.schliesszeiten);
    einrichtungfoot(out);
}

// The number depends on the export year, for S also on the month: June 2023 gives 4, July 2023
// gives 10. A has a number from 2021, and D, R, N, W and J from 2023. In other cases the result is
// the word null, which writexmlpersstd takes as no entry.
QString kibigwebxml::getqualifikationsnr(const QString &letter, int month) const
{
    const QString l = letter.left(1);
    if (l == u"F")
        return QStringLiteral("1");
    if (l == u"E")
        return QStringLiteral("2");
    if (l == u"Z")
        return QStringLiteral("3");
    if (l == u"S")
        return (opt.jahr == 2023 && month >= 7) || opt.jahr > 2023 ? QStringLiteral("10")
                                                                   : QStringLiteral("4");
    if (l == u"A")
        return opt.jahr > 2020 ? QStringLiteral("6") : QStringLiteral("null");
    if (opt.jahr > 2022) {
        if (l == u"D" || l == u"R")
            return QStringLiteral("7");
        if (l == u"N")
            return QStringLiteral("8");
        if (l == u"W")
            return QStringLiteral("9");
        if (l == u"J")
            return QStringLiteral("11");
    }
    return QStringLiteral("null");
}

// Fills the placeholders of mabidmuster: with mabid 42 and pid 7, the pattern [ID4]-[PERSNR] gives
// 0042-7. A pattern that comes out blank falls back to mabid, so the id is never empty.
QString kibigwebxml::persid(qint64 mabid, const QString &pid, const QString &name,
                            const QString &vorname) const
{
    const QString own = opt.altpersid && !pid.trimmed().isEmpty() ? pid.trimmed() : QString::number(mabid);
    QString s = opt.mabidmuster;
    s.replace(QStringLiteral("[ID]"), own);
    s.replace(QStringLiteral("[ID4]"), id4(mabid));
    s.replace(QStringLiteral("[PERSNR]"), pid.trimmed());
    s.replace(QStringLiteral("[INI]"), ini(name, vorname, 1));
    s.replace(QStringLiteral("[INI22]"), ini(name, vorname, 2));
    s = s.trimmed();
    return s.isEmpty() ? QString::number(mabid) : s;
}

QString kibigwebxml::persname(qint64 mabid, const QString &pid, const QString &anzeigename,
                              const QString &name, const QString &vorname) const
{
    const QString own = opt.altpersid && !pid.trimmed().isEmpty() ? pid.trimmed() : QString::number(mabid);
    QString s = opt.mabnamemuster;
    s.replace(QStringLiteral("[ID]"), own);
    s.replace(QStringLiteral("[MABNAME]"), reduced(anzeigename));
    s.replace(QStringLiteral("[NAME]"), reduced(name));
    s.replace(QStringLiteral("[VORNAME]"), reduced(vorname));
    s.replace(QStringLiteral("[PERSNR]"), pid.trimmed());
    s.replace(QStringLiteral("[ID4]"), id4(mabid));
    s.replace(QStringLiteral("[INI]"), ini(name, vorname, 1));
    s.replace(QStringLiteral("[INI22]"), ini(name, vorname, 2));
    s = s.trimmed();
    return s.isEmpty() ? reduced(anzeigename) : s;
}

void kibigwebxml::writexmlpershead(kibigxmlout &out, const QString &id, const QString &name) const
{
    out.element(QLatin1StringView("FreieId"), id);
    out.element(QLatin1StringView("Freitext"),
                opt.keinepersonalnamen ? QStringLiteral("MitarbeiterIn ") + id : name);
}

// Both elements are written whatever the data. Hours outside 0.01 to 50, a class without a number
// in that month, or a month outside begmon to endmon give null and 0 together, so neither value
// stands without the other.
void kibigwebxml::writexmlpersstd(kibigxmlout &out, int m, double hours, QChar letter) const
{
    const QString q = getqualifikationsnr(letter.isNull() ? QString() : QString(letter), m);
    const bool inperiod = m >= opt.begmon && m <= opt.endmon;
    if (!validhours(hours) || q == u"null" || !inperiod) {
        out.plain(QLatin1StringView("Qualifikation"), QLatin1StringView("null"), m);
        out.plain(QLatin1StringView("Wochenstunden"), QLatin1StringView("0"), m);
        return;
    }
    out.element(QLatin1StringView("Qualifikation"), q, m);
    out.element(QLatin1StringView("Wochenstunden"), stunden(hours), m);
}

// Packs a person's classes into lines that hold one class per month at most. Each class goes to
// the first line where none of its months is taken, else to a new one. F from January to June and
// E from July to December share the line FE; a Z with hours in March then opens a second line, Z.
std::vector<kibigwebxml::Persline> kibigwebxml::getpmlines(const kibigperson &p) const
{
    // The position of a letter here is the index into std, so the two orders must stay the same.
    static const QString order = QStringLiteral("FEZSA");
    std::vector<Persline> lines;
    for (int c = 0; c < order.size(); ++c) {
        const QChar letter = order.at(c);
        if (!p.quali.contains(letter))
            continue;
        const auto &astd = p.std[size_t(c)];
        // A class without hours must not add its letter to a line's quali, which can become part
        // of the id.
        if (std::none_of(astd.begin(), astd.end(), [](double h) { return h > 0; }))
            continue;
        Persline *target = nullptr;
        for (Persline &l : lines) {
            bool collides = false;
            for (size_t m = 0; m < 12 && !collides; ++m)
                collides = astd[m] > 0 && l.std[m] > 0;
            if (!collides) {
                target = &l;
                break;
            }
        }
        if (!target) {
            lines.emplace_back();
            target = &lines.back();
        }
        target->quali += letter;
        // Only months with hours are copied, so those of classes already on the line stay
        // untouched.
        for (size_t m = 0; m < 12; ++m)
            if (astd[m] > 0) {
                target->std[m] = astd[m];
                target->letter[m] = letter;
            }
    }
    return lines;
}

void kibigwebxml::personal(kibigxmlout &out, const kibigeinrichtung &e) const
{
    out.depth = 3;
    for (const kibigperson &p : e.personal) {
        const QString id = persid(p.mabid, p.persid, p.name, p.vorname);
        const QString name = persname(p.mabid, p.persid, p.anzeigename, p.name, p.vorname);
        for (const Persline &l : getpmlines(p)) {
            out.begin(QLatin1StringView("MonatsdatenPersonal"));
            // A person whose classes overlap in a month gets several elements; the added letters
            // keep their ids apart, such as 42F and 42E.
            writexmlpershead(out, opt.addqualitopersid ? id + l.quali : id, name);
            for (int m = 1; m <= 12; ++m)
                writexmlpersstd(out, m, l.std[size_t(m - 1)], l.letter[size_t(m - 1)]);
            out.end(QLatin1StringView("MonatsdatenPersonal"));
        }
    }
}

void kibigwebxml::bonuspersonal(kibigxmlout &out, const kibigeinrichtung &e) const
{
    out.depth = 3;
    for (const kibigbonus &b : e.bonus) {
        if (b.jahr <= 0)
            continue;
        // A bonus employment of a specialist is written as class R.
        const QString klasse = b.klasse == u"F" ? QStringLiteral("R") : b.klasse;
        const QString id = persid(b.mabid, b.persid, b.name, b.vorname);
        out.begin(QLatin1StringView("MonatsdatenPersonal"));
        writexmlpershead(out, opt.addqualitopersid ? id + klasse : id,
                         persname(b.mabid, b.persid, b.anzeigename, b.name, b.vorname));
        for (int m = 1; m <= 12; ++m) {
            double h = b.std[size_t(m - 1)];
            // For class J any positive hours count as 5: 12 is written as 5, while a month of 0
            // stays without an entry.
            if (klasse == u"J" && h > 0)
                h = 5.0;
            // at(0) on an empty string is out of range, so an empty klasse becomes a null QChar,
            // for which writexmlpersstd writes null and 0.
            writexmlpersstd(out, m, h, klasse.isEmpty() ? QChar() : klasse.at(0));
        }
        out.end(QLatin1StringView("MonatsdatenPersonal"));
    }
}

// Decides whether a child is written at all. It needs a J or N in foerd, and then either
// short-time days or one month in the range with a usable gew, a time above 0 and, for J, a
// municipality index above 0. The month tests go with those in kinder, so change both together.
bool kibigwebxml::isbuchunginexportzeitraum(const kibigkindsatz &k) const
{
    if (!k.foerd.contains(u'J') && !k.foerd.contains(u'N'))
        return false;
    // Short-time days let a child in even when no month counts; its twelve months can then all
    // carry Belegung 0.
    if (k.kurzztage > 0)
        return true;
    for (int m = opt.begmon; m <= opt.endmon; ++m) {
        // Month m starts at 2 * m - 2, so March is characters 4 and 5, counted from 0. Past the
        // end of a shorter string mid gives nothing and toInt gives 0, so the month does not
        // count.
        const QString w = k.gew.mid(2 * m - 2, 2);
        const int t = k.zeit.mid(2 * m - 2, 2).toInt();
        const int g = k.gem.mid(2 * m - 2, 2).toInt();
        const QChar f = m - 1 < k.foerd.size() ? k.foerd.at(m - 1) : QChar(u' ');
        if (w != u"--" && w.size() == 2 && t > 0 && ((f == u'J' && g > 0) || f == u'N'))
            return true;
    }
    return false;
}

QString kibigwebxml::kindid(const kibigkindsatz &k) const
{
    QString s = opt.kindidmuster;
    // kindaltid is taken even when blank; with the default pattern the text is then empty and the
    // last line puts kindid in its place.
    s.replace(QStringLiteral("[ID]"), opt.altkindid ? k.kindaltid.trimmed() : QString::number(k.kindid));
    s.replace(QStringLiteral("[ID4]"), id4(k.kindid));
    s.replace(QStringLiteral("[INI]"), ini(k.kiname, k.kivorname, 1));
    s.replace(QStringLiteral("[INI22]"), ini(k.kiname, k.kivorname, 2));
    s = s.trimmed();
    return s.isEmpty() ? QString::number(k.kindid) : s;
}

QString kibigwebxml::kindname(const kibigkindsatz &k) const
{
    const QString full = reduced(k.kiname + u' ' + k.kivorname);
    QString s = opt.kindnamemuster;
    s.replace(QStringLiteral("[ID]"), opt.altkindid ? k.kindaltid.trimmed() : QString::number(k.kindid));
    s.replace(QStringLiteral("[KINDNAME]"), full);
    s.replace(QStringLiteral("[NAME]"), reduced(k.kiname));
    s.replace(QStringLiteral("[VORNAME]"), reduced(k.kivorname));
    s.replace(QStringLiteral("[ID4]"), id4(k.kindid));
    s.replace(QStringLiteral("[INI]"), ini(k.kiname, k.kivorname, 1));
    s.replace(QStringLiteral("[INI22]"), ini(k.kiname, k.kivorname, 2));
    s.replace(QStringLiteral("[NAME22]"), fsAZaz09(k.kiname).left(2) + fsAZaz09(k.kivorname).left(2));
    s.replace(QStringLiteral("[NAME33]"), fsAZaz09(k.kiname).left(3) + fsAZaz09(k.kivorname).left(3));
    s = s.trimmed();
    return s.isEmpty() ? full : s;
}

void kibigwebxml::kinder(kibigxmlout &out, const kibigeinrichtung &e) const
{
    out.depth = 3;
    // An unset gemkz gives an empty key, since calling an empty std::function throws.
    const auto kommune = [&e](int g) { return e.gemkz ? e.gemkz(g) : QString(); };
    const QLatin1StringView null("null"), zero("0"), one("1");
    for (const kibigkindsatz &k : e.kinder) {
        if (!isbuchunginexportzeitraum(k))
            continue;
        out.begin(QLatin1StringView("MonatsdatenKind"));
        const QString id = kindid(k);
        out.element(QLatin1StringView("FreieId"), id);
        out.element(QLatin1StringView("Bezeichnung"),
                    opt.keinekindnamen ? QStringLiteral("Kind ") + id : kindname(k));
        out.plain(QLatin1StringView("Zuordnungsmerkmal"), QLatin1StringView("B"));
        for (int m = 1; m <= 12; ++m) {
            const QStringView w = QStringView(k.gew).mid(2 * m - 2, 2);
            const int t = QStringView(k.zeit).mid(2 * m - 2, 2).toInt();
            const int g = QStringView(k.gem).mid(2 * m - 2, 2).toInt();
            const QChar f = m - 1 < k.foerd.size() ? k.foerd.at(m - 1) : QChar(u' ');
            const QChar r = m - 1 < k.vorschule.size() ? k.vorschule.at(m - 1) : QChar(u'0');
            // J starts as 2, N as 1, anything else as 0. A missing booking or a month outside the
            // range then resets it to 0, and so does J without a municipality, while N keeps its 1
            // without one. The elements below go by b alone.
            char b = f == u'J' ? '2' : f == u'N' ? '1' : '0';
            if (w == u"--" || w.size() < 2 || t == 0 || (b == '2' && g == 0) || m < opt.begmon ||
                m > opt.endmon)
                b = '0';
            out.plain(QLatin1StringView("Belegung"), QLatin1StringView(&b, 1), m);
            if (b == '0') {
                out.plain(QLatin1StringView("Foerderstatus"), null, m);
                out.plain(QLatin1StringView("Buchungszeit"), null, m);
                out.nil(QLatin1StringView("Foerderkommune"), m);
                out.plain(QLatin1StringView("Beitragsfreiheit"), zero, m);
            } else {
                out.element(QLatin1StringView("Foerderstatus"), u'X' + w.toString(), m);
                out.element(QLatin1StringView("Buchungszeit"), buchungszeit(t), m);
                if (b == '2')
                    out.element(QLatin1StringView("Foerderkommune"), kommune(g), m);
                else
                    out.nil(QLatin1StringView("Foerderkommune"), m);
                out.plain(QLatin1StringView("Beitragsfreiheit"), r == u'1' ? one : zero, m);
            }
            // Where ersatzletter knows the month the element is written for unbooked months too,
            // with 0. In May 2020 a booked child needs an M in ebe2020 to get 1.
            const QString letter = ersatzletter(opt.jahr, m);
            if (!letter.isEmpty())
                out.plain(QLatin1StringView("Beitragsersatz"),
                          b != '0' && k.ebe2020.contains(letter) ? one : zero, m);
        }
        // Writes the four elements of one yearly slot. pos counts from 1: 25 is the pair right
        // after the 24 characters of the twelve months, 27 the next pair. Days are capped at 75,
        // and one missing part makes the whole slot neutral, so days never stand without a
        // booking.
        const auto slot = [&](QLatin1StringView tage, QLatin1StringView status, QLatin1StringView zeit,
                              QLatin1StringView kommunetag, int days, int pos) {
            const int d = std::min(days, 75);
            const QStringView w = QStringView(k.gew).mid(pos - 1, 2);
            const int t = QStringView(k.zeit).mid(pos - 1, 2).toInt();
            const int g = QStringView(k.gem).mid(pos - 1, 2).toInt();
            if (w.size() == 2 && w != u"--" && t > 0 && g > 0 && d > 0) {
                out.element(tage, QString::number(d));
                out.element(status, u'X' + w.toString());
                out.element(zeit, buchungszeit(t));
                out.element(kommunetag, kommune(g));
            } else {
                out.plain(tage, zero);
                out.plain(status, null);
                out.plain(zeit, null);
                out.nil(kommunetag);
            }
        };
        slot(QLatin1StringView("FerienbuchungTage"), QLatin1StringView("FerienbuchungFoerderstatus"),
             QLatin1StringView("FerienbuchungBuchungszeit"), QLatin1StringView("FerienbuchungFoerderkommune"),
             k.ferientage, 25);
        slot(QLatin1StringView("KurzzeitbuchungTage"), QLatin1StringView("KurzzeitbuchungFoerderstatus"),
             QLatin1StringView("KurzzeitbuchungBuchungszeit"),
             QLatin1StringView("KurzzeitbuchungFoerderkommune"), k.kurzztage, 27);
        out.element(QLatin1StringView("VorkursBesucht"), QString::number(std::clamp(k.vorkurs, 0, 3)));
        out.end(QLatin1StringView("MonatsdatenKind"));
    }
}

// Clips the periods to the export year and keeps them from overlapping. bound is the first day
// still free: after 1 to 10 August, an entry of 5 to 15 August is written as 11 to 15. The list
// must come in order of begin, as an entry wholly before bound is left out.
void kibigwebxml::schliesszeiten(kibigxmlout &out, const std::vector<kibigschliesszeit> &list) const
{
    out.depth = 3;
    const QDate last(opt.jahr, 12, 31);
    QDate bound(opt.jahr, 1, 1);
    for (const kibigschliesszeit &z : list) {
        QDate von = z.von;
        QDate bis = z.bis.isValid() ? z.bis : z.von;
        if (!von.isValid() || bis < bound || von > last)
            continue;
        von = std::max(von, bound);
        bis = std::min(bis, last);
        // Catches an end before its begin, and an entry reaching into the next year once bound has
        // passed 31 December.
        if (bis < von)
            continue;
        out.begin(QLatin1StringView("SchliesszeitenEinrichtung"));
        out.element(QLatin1StringView("Von"), von.toString(QStringLiteral("yyyy-MM-dd")));
        out.element(QLatin1StringView("Bis"), bis.toString(QStringLiteral("yyyy-MM-dd")));
        const QString bez = reduced(z.betreff);
        // element writes nothing for an empty value, so a subject with nothing left after reduced
        // gets a fixed text.
        out.element(QLatin1StringView("Bezeichnung"), bez.isEmpty() ? QStringLiteral("Schliesszeit") : bez);
        out.end(QLatin1StringView("SchliesszeitenEinrichtung"));
        bound = bis.addDays(1);
    }
}

} // namespace kita
