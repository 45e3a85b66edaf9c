#include "funding/kibigwebxml.h"

#include "io/xmlfile.h"
#include "util/escape.h"

#include <cmath>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace kita {

namespace {

const QString kEol = QStringLiteral("\r\n");

// A part of the file, written through the XML file writer into its buffer: a batch
// run measures whole facility sections before it decides which file takes them.
struct Part
{
    xfilexml x;
    explicit Part(int depth)
    {
        x.lutf8format = true;
        x.lumlautrefs = true;
        x.luppertags = false;
        x.lbuffer = true;
        x.lwritetofile = false;
        x.cbufferconn = kEol;
        x.nnodedepth = depth;
    }
    QByteArray bytes() const
    {
        const QString &text = x.getbuffer();
        return text.isEmpty() ? QByteArray() : (text + kEol).toUtf8();
    }
};

// An element with a value; an empty value leaves the element out.
void element(xfilexml &out, const QString &name, const QString &value)
{
    out.addelement(name, value.trimmed());
}

void nilelement(xfilexml &out, const QString &name)
{
    out.writeelement(name, QString(), true, QStringLiteral("xsi:nil=\"true\""));
}

QString mm(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QChar(u'0'));
}

QString buchungszeit(int t)
{
    if (t <= 0)
        return QStringLiteral("null");
    return QStringLiteral("Y0%1").arg(std::min(t, 9) - 1);
}

QString id4(qint64 id)
{
    return QStringLiteral("%1").arg(id, 4, 10, QChar(u'0'));
}

QString ini(const QString &name, const QString &vorname, int n)
{
    return fsAZ09(name).left(n) + fsAZ09(vorname).left(n);
}

// One character (or surrogate pair) in ASCII through ICU's Latin-ASCII rules (ë -> e,
// Ł -> L), which leave the euro sign as it is: it is written EUR first. "" when ICU
// cannot say.
QString latinAscii(const QString &c)
{
    thread_local std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError error;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createFromRules(
            icu::UnicodeString("kita-ascii"), icu::UnicodeString(u"\u20AC > EUR; ::Latin-ASCII;"),
            UTRANS_FORWARD, error, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!t)
        return QString();
    icu::UnicodeString u(reinterpret_cast<const UChar *>(c.utf16()), int32_t(c.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

// A name as the portal takes it: ASCII letters, digits and single blanks. The umlauts
// and ß are written out as everywhere in the program; a character that this would drop
// is transliterated first, so that no letter of a name goes missing.
QString reduced(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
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
    return h >= 0.01 - 1e-9 && h <= 50.0 + 1e-9;
}

// Letters of the Corona fee replacement by export year and month; empty where the
// month carries no such element.
QString ersatzletter(int year, int m)
{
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
    QString s = QString::number(std::round(hours * 1e6) / 1e6, 'f', 6);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QByteArray kibigwebxml::head(const QString &userkey) const
{
    Part out(0);
    out.x.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    out.x.beginnode(QStringLiteral("KiBiG_Monatsdaten"), QStringLiteral("xmlns:xsi"),
                    QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    element(out.x, QStringLiteral("Userkey"), userkey);
    element(out.x, QStringLiteral("KGJ"), QString::number(opt.jahr));
    out.x.beginnode(QStringLiteral("Einrichtungen"));
    return out.bytes();
}

QByteArray kibigwebxml::foot() const
{
    Part out(2);
    out.x.endnode(QStringLiteral("Einrichtungen"));
    out.x.endnode(QStringLiteral("KiBiG_Monatsdaten"));
    return out.bytes();
}

QByteArray kibigwebxml::einrichtunghead(const QString &einrnummer) const
{
    QString nr = einrnummer;
    nr.remove(u' ');
    Part out(2);
    out.x.beginnode(QStringLiteral("Einrichtung"), QStringLiteral("AZ"), escape(nr));
    return out.bytes();
}

QByteArray kibigwebxml::einrichtungfoot() const
{
    Part out(3);
    out.x.endnode(QStringLiteral("Einrichtung"));
    return out.bytes();
}

QByteArray kibigwebxml::einrichtung(const kibigeinrichtung &e) const
{
    QByteArray out = einrichtunghead(e.einrnummer);
    if (!opt.nurkinder) {
        out += personal(e);
        if (opt.jahr >= 2023)
            out += bonuspersonal(e);
    }
    out += kinder(e);
    if (opt.schliesszeiten)
        out += schliesszeiten(e.schliesszeiten);
    out += einrichtungfoot();
    return out;
}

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

void kibigwebxml::writexmlpershead(xfilexml &out, const QString &id, const QString &name) const
{
    element(out, QStringLiteral("FreieId"), id);
    element(out, QStringLiteral("Freitext"),
            opt.keinepersonalnamen ? QStringLiteral("MitarbeiterIn ") + id : name);
}

void kibigwebxml::writexmlpersstd(xfilexml &out, int m, double hours, const QString &letter) const
{
    const QString q = getqualifikationsnr(letter, m);
    const bool inperiod = m >= opt.begmon && m <= opt.endmon;
    if (!validhours(hours) || q == u"null" || !inperiod) {
        element(out, QStringLiteral("Qualifikation") + mm(m), QStringLiteral("null"));
        element(out, QStringLiteral("Wochenstunden") + mm(m), QStringLiteral("0"));
        return;
    }
    element(out, QStringLiteral("Qualifikation") + mm(m), q);
    element(out, QStringLiteral("Wochenstunden") + mm(m), stunden(hours));
}

std::vector<kibigwebxml::Persline> kibigwebxml::getpmlines(const kibigperson &p) const
{
    static const QString order = QStringLiteral("FEZSA");
    std::vector<Persline> lines;
    for (int c = 0; c < order.size(); ++c) {
        const QChar letter = order.at(c);
        if (!p.quali.contains(letter))
            continue;
        const auto &astd = p.std[size_t(c)];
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
        for (size_t m = 0; m < 12; ++m)
            if (astd[m] > 0) {
                target->std[m] = astd[m];
                target->letter[m] = letter;
            }
    }
    return lines;
}

QByteArray kibigwebxml::personal(const kibigeinrichtung &e) const
{
    Part part(3);
    xfilexml &out = part.x;
    for (const kibigperson &p : e.personal) {
        const QString id = persid(p.mabid, p.persid, p.name, p.vorname);
        const QString name = persname(p.mabid, p.persid, p.anzeigename, p.name, p.vorname);
        for (const Persline &l : getpmlines(p)) {
            out.beginnode(QStringLiteral("MonatsdatenPersonal"));
            writexmlpershead(out, opt.addqualitopersid ? id + l.quali : id, name);
            for (int m = 1; m <= 12; ++m)
                writexmlpersstd(out, m, l.std[size_t(m - 1)],
                                l.letter[size_t(m - 1)].isNull() ? QString()
                                                                 : QString(l.letter[size_t(m - 1)]));
            out.endnode(QStringLiteral("MonatsdatenPersonal"));
        }
    }
    return part.bytes();
}

QByteArray kibigwebxml::bonuspersonal(const kibigeinrichtung &e) const
{
    Part part(3);
    xfilexml &out = part.x;
    for (const kibigbonus &b : e.bonus) {
        if (b.jahr <= 0)
            continue;
        // A bonus employment of a specialist is written as class R.
        const QString klasse = b.klasse == u"F" ? QStringLiteral("R") : b.klasse;
        const QString id = persid(b.mabid, b.persid, b.name, b.vorname);
        out.beginnode(QStringLiteral("MonatsdatenPersonal"));
        writexmlpershead(out, opt.addqualitopersid ? id + klasse : id,
                         persname(b.mabid, b.persid, b.anzeigename, b.name, b.vorname));
        for (int m = 1; m <= 12; ++m) {
            double h = b.std[size_t(m - 1)];
            if (klasse == u"J" && h > 0)
                h = 5.0;
            writexmlpersstd(out, m, h, klasse);
        }
        out.endnode(QStringLiteral("MonatsdatenPersonal"));
    }
    return part.bytes();
}

bool kibigwebxml::isbuchunginexportzeitraum(const kibigkindsatz &k) const
{
    if (!k.foerd.contains(u'J') && !k.foerd.contains(u'N'))
        return false;
    if (k.kurzztage > 0)
        return true;
    for (int m = opt.begmon; m <= opt.endmon; ++m) {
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

QByteArray kibigwebxml::kinder(const kibigeinrichtung &e) const
{
    Part part(3);
    xfilexml &out = part.x;
    const auto kommune = [&e](int g) { return e.gemkz ? e.gemkz(g) : QString(); };
    for (const kibigkindsatz &k : e.kinder) {
        if (!isbuchunginexportzeitraum(k))
            continue;
        out.beginnode(QStringLiteral("MonatsdatenKind"));
        const QString id = kindid(k);
        element(out, QStringLiteral("FreieId"), id);
        element(out, QStringLiteral("Bezeichnung"),
                opt.keinekindnamen ? QStringLiteral("Kind ") + id : kindname(k));
        element(out, QStringLiteral("Zuordnungsmerkmal"), QStringLiteral("B"));
        for (int m = 1; m <= 12; ++m) {
            const QString w = k.gew.mid(2 * m - 2, 2);
            const int t = k.zeit.mid(2 * m - 2, 2).toInt();
            const int g = k.gem.mid(2 * m - 2, 2).toInt();
            const QChar f = m - 1 < k.foerd.size() ? k.foerd.at(m - 1) : QChar(u' ');
            const QChar r = m - 1 < k.vorschule.size() ? k.vorschule.at(m - 1) : QChar(u'0');
            QChar b = f == u'J' ? u'2' : f == u'N' ? u'1' : u'0';
            if (w == u"--" || w.size() < 2 || t == 0 || (b == u'2' && g == 0) || m < opt.begmon ||
                m > opt.endmon)
                b = u'0';
            element(out, QStringLiteral("Belegung") + mm(m), QString(b));
            if (b == u'0') {
                element(out, QStringLiteral("Foerderstatus") + mm(m), QStringLiteral("null"));
                element(out, QStringLiteral("Buchungszeit") + mm(m), QStringLiteral("null"));
                nilelement(out, QStringLiteral("Foerderkommune") + mm(m));
                element(out, QStringLiteral("Beitragsfreiheit") + mm(m), QStringLiteral("0"));
            } else {
                element(out, QStringLiteral("Foerderstatus") + mm(m), u'X' + w);
                element(out, QStringLiteral("Buchungszeit") + mm(m), buchungszeit(t));
                if (b == u'2')
                    element(out, QStringLiteral("Foerderkommune") + mm(m), kommune(g));
                else
                    nilelement(out, QStringLiteral("Foerderkommune") + mm(m));
                element(out, QStringLiteral("Beitragsfreiheit") + mm(m),
                        r == u'1' ? QStringLiteral("1") : QStringLiteral("0"));
            }
            const QString letter = ersatzletter(opt.jahr, m);
            if (!letter.isEmpty())
                element(out, QStringLiteral("Beitragsersatz") + mm(m),
                        b != u'0' && k.ebe2020.contains(letter) ? QStringLiteral("1") : QStringLiteral("0"));
        }
        const auto slot = [&](const QString &label, int days, int pos) {
            const int d = std::min(days, 75);
            const QString w = k.gew.mid(pos - 1, 2);
            const int t = k.zeit.mid(pos - 1, 2).toInt();
            const int g = k.gem.mid(pos - 1, 2).toInt();
            const QString n = label + QStringLiteral("buchung");
            if (w.size() == 2 && w != u"--" && t > 0 && g > 0 && d > 0) {
                element(out, n + QStringLiteral("Tage"), QString::number(d));
                element(out, n + QStringLiteral("Foerderstatus"), u'X' + w);
                element(out, n + QStringLiteral("Buchungszeit"), buchungszeit(t));
                element(out, n + QStringLiteral("Foerderkommune"), kommune(g));
            } else {
                element(out, n + QStringLiteral("Tage"), QStringLiteral("0"));
                element(out, n + QStringLiteral("Foerderstatus"), QStringLiteral("null"));
                element(out, n + QStringLiteral("Buchungszeit"), QStringLiteral("null"));
                nilelement(out, n + QStringLiteral("Foerderkommune"));
            }
        };
        slot(QStringLiteral("Ferien"), k.ferientage, 25);
        slot(QStringLiteral("Kurzzeit"), k.kurzztage, 27);
        element(out, QStringLiteral("VorkursBesucht"), QString::number(std::clamp(k.vorkurs, 0, 3)));
        out.endnode(QStringLiteral("MonatsdatenKind"));
    }
    return part.bytes();
}

QByteArray kibigwebxml::schliesszeiten(const std::vector<kibigschliesszeit> &list) const
{
    Part part(3);
    xfilexml &out = part.x;
    const QDate last(opt.jahr, 12, 31);
    QDate bound(opt.jahr, 1, 1);
    for (const kibigschliesszeit &z : list) {
        QDate von = z.von;
        QDate bis = z.bis.isValid() ? z.bis : z.von;
        if (!von.isValid() || bis < bound || von > last)
            continue;
        von = std::max(von, bound);
        bis = std::min(bis, last);
        if (bis < von)
            continue;
        out.beginnode(QStringLiteral("SchliesszeitenEinrichtung"));
        element(out, QStringLiteral("Von"), von.toString(QStringLiteral("yyyy-MM-dd")));
        element(out, QStringLiteral("Bis"), bis.toString(QStringLiteral("yyyy-MM-dd")));
        const QString bez = reduced(z.betreff);
        element(out, QStringLiteral("Bezeichnung"), bez.isEmpty() ? QStringLiteral("Schliesszeit") : bez);
        out.endnode(QStringLiteral("SchliesszeitenEinrichtung"));
        bound = bis.addDays(1);
    }
    return part.bytes();
}

} // namespace kita
