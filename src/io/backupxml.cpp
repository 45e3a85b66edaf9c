#include "io/backupxml.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/session.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"
#include "util/money.h"
#include "util/prompter.h"
#include "util/strings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include <cmath>

namespace kita {

namespace {

using C = BackupCond;
using R = BackupRows;

BackupTable row(const char *id, const char *table, const char *bo, const char *root, const char *record,
                C cond = C::Always, R rows = R::Client, const char *file = nullptr)
{
    BackupTable t;
    t.dataid = QString::fromLatin1(id);
    t.table = QString::fromLatin1(table);
    t.bo = QString::fromLatin1(bo);
    t.root = QString::fromLatin1(root);
    t.record = QString::fromLatin1(record);
    t.file = QString::fromLatin1(file ? file : table) + QStringLiteral(".xml");
    t.cond = cond;
    t.rows = rows;
    return t;
}

const QString kDecl1252 = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"yes\" ?>");
const QString kDeclUtf8 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
const QString kCrLf = QStringLiteral("\r\n");

// The digits of a whole number appended to out.
void appendNumber(QString &out, qint64 n)
{
    char buf[24];
    int i = sizeof buf;
    const bool neg = n < 0;
    quint64 u = neg ? 0 - quint64(n) : quint64(n);
    do {
        buf[--i] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (neg)
        buf[--i] = '-';
    out.append(QLatin1StringView(buf + i, qsizetype(sizeof buf) - i));
}

// units at 10^scaleDigits, written with exactly `decimals` decimals and a decimal
// comma, padded on the left with blanks to width.
void appendFixed(QString &out, qint64 units, int scaleDigits, int decimals, int width)
{
    const bool neg = units < 0;
    quint64 u = neg ? 0 - quint64(units) : quint64(units);
    quint64 scale = 1;
    for (int i = 0; i < scaleDigits; ++i)
        scale *= 10;
    quint64 whole = u / scale, frac = u % scale;
    for (int i = decimals; i < scaleDigits; ++i)
        frac /= 10;
    char buf[48];
    int i = sizeof buf;
    for (int d = 0; d < decimals || frac; ++d) {
        buf[--i] = char('0' + frac % 10);
        frac /= 10;
    }
    buf[--i] = ',';
    do {
        buf[--i] = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    if (neg)
        buf[--i] = '-';
    const int len = int(sizeof buf) - i;
    for (int pad = len; pad < width; ++pad)
        out += u' ';
    out.append(QLatin1StringView(buf + i, len));
}

void appendNumberText(QString &out, double d)
{
    if (!std::isfinite(d))
        return;
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        return appendNumber(out, qint64(d));
    appendFixed(out, qint64(std::round(d * 10000.0)), 4, 4, 14);
}

void appendTwo(QString &out, int n)
{
    out += QChar(u'0' + n / 10);
    out += QChar(u'0' + n % 10);
}

// dd.MM.yyyy
void appendDate(QString &out, const QDate &d)
{
    const int y = d.year();
    if (y < 1 || y > 9999) {
        out += d.toString(QStringLiteral("dd.MM.yyyy"));
        return;
    }
    appendTwo(out, d.day());
    out += u'.';
    appendTwo(out, d.month());
    out += u'.';
    appendTwo(out, y / 100);
    appendTwo(out, y % 100);
}

// A text as the set holds it. Windows-1252 sets: blanks at both ends dropped,
// NUL characters (and, with cleaning, the other control characters but tab and
// line breaks) left out, the five entities, "\" doubled and each line break (CR,
// LF, CR LF or LF CR) written as "\n". UTF-8 sets: trimmed, the five entities.
void appendText(QString &out, const QString &raw, bool utf8, bool clean)
{
    qsizetype b = 0, e = raw.size();
    while (b < e && raw.at(b) == u' ')
        ++b;
    while (e > b && raw.at(e - 1) == u' ')
        --e;
    QStringView in(raw.constData() + b, e - b);
    QString filtered;
    if (!utf8) {
        bool drop = false;
        for (QChar c : in) {
            const char16_t u = c.unicode();
            if (u == 0 || (clean && u < 32 && u != 9 && u != 10 && u != 13)) {
                drop = true;
                break;
            }
        }
        if (drop) {
            filtered.reserve(in.size());
            for (QChar c : in) {
                const char16_t u = c.unicode();
                if (u == 0 || (clean && u < 32 && u != 9 && u != 10 && u != 13))
                    continue;
                filtered += c;
            }
            in = QStringView(filtered);
        }
    }
    const qsizetype n = in.size();
    qsizetype run = 0; // start of the characters not yet copied
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        const char16_t *rep = nullptr;
        switch (c) {
        case u'&':
            rep = u"&amp;";
            break;
        case u'"':
            rep = u"&quot;";
            break;
        case u'\'':
            rep = u"&apos;";
            break;
        case u'<':
            rep = u"&lt;";
            break;
        case u'>':
            rep = u"&gt;";
            break;
        case u'\\':
            if (!utf8)
                rep = u"\\\\";
            break;
        case u'\r':
        case u'\n':
            if (!utf8)
                rep = u"\\n";
            break;
        default:
            break;
        }
        if (!rep)
            continue;
        out.append(in.mid(run, i - run));
        out.append(QStringView(rep));
        if ((c == u'\r' || c == u'\n') && i + 1 < n) {
            const char16_t nx = in[i + 1].unicode();
            if ((nx == u'\r' || nx == u'\n') && nx != c)
                ++i;
        }
        run = i + 1;
    }
    out.append(in.mid(run));
}

// The element text of one value appended to out; false when the element is left
// out. See backupValueText.
bool appendValueText(QString &out, const Value &v, QChar type, bool utf8, bool clean)
{
    if (v.isNull())
        return true;
    switch (type.unicode()) {
    case 'C':
    case 'M':
    case 'X': {
        if (v.isString()) {
            const QString &s = std::get<QString>(v.storage());
            if (detail::isBlankText(s))
                return false;
            appendText(out, s, utf8, clean);
        } else {
            const QString s = typetostr(v);
            if (detail::isBlankText(s))
                return false;
            appendText(out, s, utf8, clean);
        }
        return true;
    }
    case 'L':
        if (!v.toBool())
            return false;
        out += QLatin1StringView(".T.");
        return true;
    case 'D': {
        const QDate d = v.toDate();
        if (!d.isValid())
            return false;
        appendDate(out, d);
        return true;
    }
    case 'T': {
        const QDateTime t = v.toDateTime();
        if (!t.isValid())
            return false;
        out += t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        return true;
    }
    case 'I':
        if (v.isInt()) {
            const qint64 n = std::get<qint64>(v.storage());
            if (n == 0)
                return false;
            appendNumber(out, n);
            return true;
        }
        if (v.toDouble() == 0)
            return false;
        if (v.isDouble())
            appendNumberText(out, v.toDouble());
        else
            appendNumber(out, v.toInt());
        return true;
    case 'N':
        if (v.isInt()) {
            const qint64 n = std::get<qint64>(v.storage());
            if (n == 0)
                return false;
            appendNumber(out, n);
            return true;
        }
        if (v.toDouble() == 0)
            return false;
        appendNumberText(out, v.toDouble());
        return true;
    case 'Y': {
        const Money m = v.toMoney();
        if (m.isZero())
            return false;
        if (m.units() % 100 == 0)
            appendFixed(out, m.units(), 4, 2, 12);
        else
            appendFixed(out, m.units(), 4, 4, 14);
        return true;
    }
    default:
        return true;
    }
}

// The element of a date stored as "yyyy-MM-dd..." (what the database layer
// reads as that date): 1 written, 0 left out (no such day), -1 not of that form.
int appendStoredDate(QString &out, const QString &t, const QString &open, const QString &close)
{
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-')
        return -1;
    int y = 0, m = 0, d = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        const int digit = c - u'0';
        if (i < 4)
            y = y * 10 + digit;
        else if (i < 7)
            m = m * 10 + digit;
        else
            d = d * 10 + digit;
    }
    if (y < 1 || !QDate::isValid(y, m, d))
        return 0;
    out += open;
    appendTwo(out, d);
    out += u'.';
    appendTwo(out, m);
    out += u'.';
    appendTwo(out, y / 100);
    appendTwo(out, y % 100);
    out += close;
    return 1;
}

bool cleanXml()
{
    return appContext().option(QStringLiteral("cleanxml")).toBool();
}

// A file of the set written in pieces: the text is gathered in a buffer and
// encoded and written once per piece, so a large table needs neither its whole
// text nor its whole bytes in memory. The file appears only when commit succeeds.
class SetFile
{
public:
    static constexpr qsizetype kChunk = 1 << 16;

    SetFile(const QString &path, bool utf8)
        : m_path(path), m_utf8(utf8),
          m_enc(utf8 ? QStringEncoder(QStringEncoder::Utf8) : QStringEncoder("windows-1252"))
    {
        m_text.reserve(kChunk + 4096);
    }
    QString &text() { return m_text; }
    void add(const QString &s) { m_text += s; }
    bool open()
    {
        m_file.setFileName(m_path);
        if (!m_file.open(QIODevice::WriteOnly))
            return failed();
        m_open = true;
        return true;
    }
    // Writes the buffer once it is full; false (after a message) on a write error.
    bool flushIfFull() { return m_text.size() < kChunk || flush(false); }
    bool write()
    {
        if (!m_open && !open())
            return false;
        if (!flush(true) || !m_file.commit())
            return failed();
        return true;
    }

private:
    bool failed()
    {
        if (!m_failed)
            MsgErr(QStringLiteral("Datei ") + m_path + u'\r' + QStringLiteral("konnte nicht erzeugt werden!"));
        m_failed = true;
        return false;
    }
    bool flush(bool all)
    {
        if (m_failed)
            return false;
        if (!m_open && !open())
            return false;
        // A pair of surrogates is never parted between two pieces.
        qsizetype n = m_text.size();
        if (!all && n > 0 && m_text.at(n - 1).isHighSurrogate())
            --n;
        const QByteArray bytes = encode(QStringView(m_text).left(n));
        if (m_file.write(bytes) != bytes.size())
            return failed();
        m_text.remove(0, n);
        return true;
    }

    // ASCII and the Latin-1 letters from U+00A0 on are the same bytes in
    // Windows-1252; a piece holding anything else goes through the codec.
    QByteArray encode(QStringView text)
    {
        if (m_utf8)
            return m_enc.encode(text);
        QByteArray out(text.size(), Qt::Uninitialized);
        char *o = out.data();
        for (QChar ch : text) {
            const char16_t c = ch.unicode();
            if (c > 0xFF || (c >= 0x80 && c < 0xA0))
                return m_enc.encode(text);
            *o++ = char(c);
        }
        return out;
    }

    QString m_path;
    bool m_utf8;
    QStringEncoder m_enc;
    QString m_text;
    QSaveFile m_file;
    bool m_open = false;
    bool m_failed = false;
};

QString folderOf(const QString &p)
{
    QString f = p;
    f.replace(u'\\', u'/');
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

// The condition that picks the client's rows of a system table.
QString rowCondition(R rows)
{
    switch (rows) {
    case R::ManRow:
    case R::ManBanks:
    case R::ManTasks:
        return QStringLiteral(" WHERE mannr = ?");
    case R::ManAreas:
        return QStringLiteral(" WHERE parentnr = ?");
    case R::ManProfile:
        return QStringLiteral(" WHERE mnr = ?");
    case R::Client:
        break;
    }
    return QString();
}

bool writeTables(const QList<BackupTable> &tables, const QString &path, bool utf8, qint64 mannr)
{
    for (const BackupTable &t : tables)
        if (!table2xml(t, path, utf8, mannr))
            return false;
    return true;
}

// The contract file of the migration set, one contract per child.
bool vertrag2xml(Connection &c, const QString &path)
{
    if (!c.tableExists(QStringLiteral("kind"), QStringLiteral("main")))
        return true;
    QueryResult kids;
    if (!c.query(QStringLiteral("SELECT kindnr, anmdat, aufndat, austrdat, aufnvdat, aufnvrueck, status, wlnotiz, "
                                "austrgrund, mnr FROM main.kind"),
                 {}, kids))
        return MsgErr(c.lastError());
    if (kids.isEmpty())
        return true;
    const QString file = folderOf(path) + QStringLiteral("vertrag.xml");
    prompter().statusText(QStringLiteral("Datei: ") + file);
    struct Map
    {
        const char *field;
        const char *from;
        QChar type;
    };
    static const Map kMap[] = {{"kindnr", "kindnr", u'I'},       {"anmeldung", "anmdat", u'D'},
                               {"vertragvon", "aufndat", u'D'},  {"vertragbis", "austrdat", u'D'},
                               {"gedruckt", "aufnvdat", u'D'},   {"rueckgabe", "aufnvrueck", u'D'},
                               {"status", "status", u'C'},       {"bemerk", "wlnotiz", u'M'},
                               {"austrgrund", "austrgrund", u'C'}, {"mnr", "mnr", u'I'}};
    SetFile out(file, true);
    out.add(kDeclUtf8 + kCrLf + QStringLiteral("<VERTRAEGE>") + kCrLf);
    for (int r = 0; r < kids.size(); ++r) {
        QString block = QStringLiteral("<VERTRAG>\r  <VGNR>") + QString::number(r + 1) + QStringLiteral("</VGNR>\r");
        for (const Map &m : kMap) {
            Value v = kids.value(r, QString::fromLatin1(m.from));
            if (QLatin1String(m.field) == QLatin1String("status") && v.toString().trimmed().isEmpty())
                v = Value(QStringLiteral("+"));
            const QString text = backupValueText(v, m.type, true);
            if (text.isNull())
                continue;
            const QString tag = QString::fromLatin1(m.field).toUpper();
            block += QStringLiteral("  <") + tag + u'>' + text + QStringLiteral("</") + tag + QStringLiteral(">\r");
        }
        block += QStringLiteral("</VERTRAG>");
        out.add(block + kCrLf);
    }
    out.add(QStringLiteral("</VERTRAEGE>") + kCrLf);
    return out.write();
}

QString fiveEntities(const QString &s)
{
    return fsXMLUTF8(Value(s));
}

bool runSet(const QString &cPath, const QString &caption, bool migrate)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return MsgErr(QStringLiteral("Keine Datenbank geöffnet!"));
    Connection &c = s->connection();
    const BackupSwitches sw = BackupSwitches::current();
    const bool utf8 = migrate || sw.lutf8backup;
    const qint64 mannr = appContext().clientNumber();

    // One read transaction over the client's and the system database: the shared
    // locks of both are taken at once, so every table shows the same moment.
    if (!c.begin(Connection::TransactionMode::Deferred))
        return MsgErr(c.lastError());
    bool ok = c.selectValue(QStringLiteral("SELECT count(*) FROM main.sqlite_master")).isNull() == false &&
              c.selectValue(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(Session::kSystemSchema) +
                            QStringLiteral(".sqlite_master"))
                      .isNull() == false;
    if (!ok) {
        const QString e = c.lastError();
        c.rollback();
        return MsgErr(e);
    }
    prompter().statusOpen(caption, QStringLiteral("XML-Format"));
    const QList<BackupTable> &all = backupTables();
    auto part = [&](int from, int to) {
        QList<BackupTable> l;
        for (int i = from - 1; i < to && i < all.size(); ++i)
            if (sw.holds(all.at(i).cond))
                l << all.at(i);
        return l;
    };
    if (!migrate) {
        ok = writeTables(part(1, 55), cPath, utf8, mannr);
    } else {
        ok = writeTables(part(1, 21), cPath, true, mannr) && vertrag2xml(c, cPath) &&
             writeTables(part(22, 34), cPath, true, mannr) && writeTables(part(38, 44), cPath, true, mannr) &&
             writeTables(part(45, 46), cPath, true, mannr) && writeTables(part(35, 37), cPath, true, mannr) &&
             writeTables(part(47, 55), cPath, true, mannr) &&
             settings2xml(QStringLiteral("SETTINGS"), appContext().folder(u's'), cPath);
    }
    prompter().statusClose();
    c.commit();
    return ok;
}

} // namespace

const QList<BackupTable> &backupTables()
{
    static const QList<BackupTable> kTables = {
        row("ad", "adressen", "boAdresse", "ADRESSEN", "ADRESSE"),
        row("ag", "aktgru", "boAktgru", "AKTIONSGRUPPEN", "AKTGRU"),
        row("an", "anstell", "boAnstell", "ANSTELLUNGEN", "ANSTELL"),
        row("av", "archiv", "boArchiv", "ARCHIVDATEN", "ARCHIV"),
        row("bb", "bartbetr", "boBartbetr", "BARTBETRAEGE", "BARTBETR"),
        row("bg", "bbeleg", "boBBeleg", "BEITRAGSBELEGE", "BBELEG"),
        row("ba", "beitrart", "boBeitrart", "BEITRAGSARTEN", "BEITRART"),
        row("bs", "beitrsma", "boBeitrsma", "BEITRAGSSCHEMEN", "BEITRSMA"),
        row("be", "belegung", "boBelegung", "BELEGUNGEN", "BELEGUNG"),
        row("bl", "blauf", "boBLauf", "BEITRAGSLAEUFE", "BLAUF"),
        row("bp", "bpos", "boBPos", "BEITRAGSPOSITIONEN", "BPOS"),
        row("bv", "bvorlage", "boBVorlage", "BEITRAGSVORLAGEN", "BVORLAGE"),
        row("dt", "dta", "boDta", "DTA", "DTASATZ"),
        row("eb", "erzber", "boErzber", "ERZIEHUNGSBERECHTIGTE", "ERZBER"),
        row("ge", "gemeinde", "boGemeinde", "GEMEINDEN", "GEMEINDE"),
        row("ja", "jugamt", "boJugamt", "JUGAEMTER", "JUGAMT"),
        row("gk", "gruki", "boGruki", "GRUPPENZUORDNUNGEN", "GRUKI"),
        row("gl", "grultg", "boGrultg", "GRUPPENLEITUNGEN", "GRULTG"),
        row("gr", "gruppe", "boGruppe", "GRUPPEN", "GRUPPE"),
        row("kg", "kategori", "boKategori", "KATEGORIEN", "KATEGORI"),
        row("ki", "kind", "boKind", "KINDER", "KIND"),
        row("kj", "kijas", "boKijas", "KIJAS", "KIJA"),
        row("mm", "merkmal", "boMerkmal", "MERKMALE", "MERKMAL"),
        row("su", "schule", "boSchule", "SCHULEN", "SCHULE"),
        row("se", "sepa", "boSepa", "SEPA", "SEPA"),
        row("sm", "smandat", "boSmandat", "SEPAMANDATE", "SEPAMANDAT"),
        row("sz", "szahlung", "boSZahlung", "SZAHLUNGEN", "SZAHLUNG"),
        row("sp", "sprache", "boSprache", "SPRACHEN", "SPRACHE"),
        row("mi", "mitarb", "boMitarb", "MITARBEITER", "MITARB"),
        row("te", "termin", "boTermin", "TERMINE", "TERMIN"),
        row("fu", "funktion", "boFunktion", "FUNKTIONEN", "FUNKTION"),
        row("mf", "mabfun", "boMabfun", "MABFUNKTIONEN", "MABFUN"),
        row("za", "zahlung", "boZahlung", "ZAHLUNGEN", "ZAHLUNG"),
        row("ze", "zahleing", "boZahleing", "ZAHLUNGSEINGAENGE", "ZAHLEING"),
        row("re", "rechnung", "boRechnung", "RECHNUNGEN", "RECHNUNG", C::Invoices),
        row("rb", "rechnblk", "boRechnBlk", "RECHNUNGSBLOECKE", "RECHNBLK", C::Invoices),
        row("rp", "rechnpos", "boRechnPos", "RECHNUNGSPOSITIONEN", "RECHNPOS", C::Invoices),
        row("na", "analyse", "boAnalyse", "ANALYSEN", "ANALYSE"),
        row("ng", "angb", "boAngb", "ANBEITRAEGE", "ANGB"),
        row("ny", "anjy", "boAnjy", "ANJAHRESWERTE", "ANJY"),
        row("nk", "anki", "boAnki", "ANKINDER", "ANKI"),
        row("np", "anpe", "boAnpe", "ANPERSONAL", "ANPE"),
        row("po", "portal", "boPortal", "PORTALDATEN", "PORTAL"),
        row("pm", "portalm", "boPortalm", "PORTALMESS", "PORTALM"),
        row("ea", "essenart", "boEssenart", "ESSENSARTEN", "ESSENART", C::Meals),
        row("es", "essenbuc", "boEssenbuc", "ESSENSBUCHUNGEN", "ESSENBUC", C::Meals),
        row("da", "diensta", "boDienstA", "DIENSTARTEN", "DIENSTARTEN", C::Roster),
        row("dp", "dienstp", "boDienstP", "DIENSTPLAENE", "DIENSTP", C::Roster),
        row("dz", "dienstz", "boDienstZ", "DIENSTZEITEN", "DIENSTZ", C::Roster),
        row("dw", "dienstwt", "boDienstWT", "DIENSTWOCHENTAGE", "DIENSTWT", C::Roster),
        row("xt", "tasks", "boTask", "TASKS", "TASK", C::Tasks, R::ManTasks),
        row("xm", "sysman", "boSysman", "MANDANTEN", "MANDANT", C::Always, R::ManRow),
        row("xm", "sysman", "boSysman", "MANBER", "MANDANT", C::Always, R::ManAreas, "sysmanber"),
        row("xb", "sysmba", "boSysmba", "MANBANKEN", "BANKVERBINDUNG", C::Always, R::ManBanks),
        row("xn", "sysmpr", "boSysmpr", "MANPROFIL", "SYSMPR", C::Always, R::ManProfile),
    };
    return kTables;
}

const BackupTable *backupTableOfBo(const QString &bo)
{
    static const BackupTable kKindbetr = row("kb", "kindbetr", "boKindbetr", "KINDBETRAEGE", "KINDBETR");
    if (bo.compare(kKindbetr.bo, Qt::CaseInsensitive) == 0)
        return &kKindbetr;
    for (const BackupTable &t : backupTables())
        if (t.bo.compare(bo, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const BackupTable *backupTableOfFile(const QString &file)
{
    for (const BackupTable &t : backupTables())
        if (t.file.compare(file, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

BackupSwitches BackupSwitches::current()
{
    const AppContext &a = appContext();
    BackupSwitches s;
    s.lrechnungen = a.option(QStringLiteral("lrechnungen")).toBool();
    s.lessen = a.option(QStringLiteral("lessen")).toBool();
    s.ldienstplan = a.option(QStringLiteral("ldienstplan")).toBool();
    s.ltasks = a.option(QStringLiteral("ltasks")).toBool();
    s.llumo = a.option(QStringLiteral("llumo")).toBool();
    s.lutf8backup = a.option(QStringLiteral("lutf8backup")).toBool();
    return s;
}

bool BackupSwitches::holds(BackupCond c) const
{
    switch (c) {
    case C::Always:
        return true;
    case C::Invoices:
        return lrechnungen;
    case C::Meals:
        return lessen;
    case C::Roster:
        return ldienstplan;
    case C::Tasks:
        return ltasks;
    case C::NotLumo:
        return !llumo;
    }
    return true;
}

QString backupValueText(const Value &v, QChar type, bool utf8)
{
    QString out;
    if (!appendValueText(out, v, type, utf8, cleanXml()))
        return QString();
    return out.isNull() ? QStringLiteral("") : out;
}

Value backupTextValue(const QString &text, QChar type)
{
    switch (type.unicode()) {
    case 'C':
    case 'X':
        return Value(fsReXMLIntern(text));
    case 'M':
        return Value::memo(fsReXMLIntern(text));
    default:
        break;
    }
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Value::emptyOf(type);
    switch (type.unicode()) {
    case 'L':
        return Value(t.compare(QStringLiteral(".T."), Qt::CaseInsensitive) == 0 || t == u"1" ||
                     t.compare(QStringLiteral("T"), Qt::CaseInsensitive) == 0);
    case 'D': {
        // "dd.MM.yyyy" read directly; any other form goes to the date parser.
        if (t.size() >= 10 && t.at(2) == u'.' && t.at(5) == u'.') {
            int parts[3] = {0, 0, 0};
            bool digits = true;
            for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
                const char16_t c = t.at(i).unicode();
                digits = digits && c >= u'0' && c <= u'9';
                parts[i < 3 ? 0 : i < 6 ? 1 : 2] = parts[i < 3 ? 0 : i < 6 ? 1 : 2] * 10 + (c - u'0');
            }
            if (digits)
                return Value(parts[2] > 0 ? QDate(parts[2], parts[1], parts[0]) : QDate());
        }
        return Value(QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy")));
    }
    case 'T':
        return Value(QDateTime::fromString(t, QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    case 'I': {
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return Value(n);
        QString d = t;
        d.replace(u',', u'.');
        return Value(qint64(std::llround(d.toDouble())));
    }
    case 'N': {
        QString d = t;
        d.replace(u',', u'.');
        return Value(d.toDouble());
    }
    case 'Y': {
        const auto m = Money::parse(t);
        return Value(m ? *m : Money());
    }
    default:
        return Value(fsReXMLIntern(text));
    }
}

bool table2xml(const BackupTable &t, const QString &cPath, bool utf8, qint64 mannr)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return false;
    Connection &c = s->connection();
    const QString schema = t.system() ? QString::fromLatin1(Session::kSystemSchema) : QStringLiteral("main");
    if (!c.tableExists(t.table, schema))
        return true; // a table this installation does not have holds no rows
    const QList<ColumnInfo> cols = c.tableColumns(t.table, schema);
    if (cols.isEmpty())
        return true;
    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < cols.size(); ++i)
        sql += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + cols.at(i).name + u'"';
    sql += QStringLiteral(" FROM ") + schema + u'.' + t.table + rowCondition(t.rows);
    std::unique_ptr<Statement> st = c.prepare(sql);
    if (!st || !st->isValid())
        return MsgErr(c.lastError());
    if (t.rows != R::Client)
        st->bind(1, Value(mannr));
    if (!st->exec())
        return MsgErr(c.lastError());

    const QString file = folderOf(cPath) + t.file.toLower();
    // The begin and end tag of every column, made once for the table.
    QList<QString> opens, closes;
    QList<QChar> types;
    for (const ColumnInfo &ci : cols) {
        const QString tag = ci.name.toUpper();
        opens << QStringLiteral("  <") + tag + u'>';
        closes << QStringLiteral("</") + tag + QStringLiteral(">\r");
        types << ci.type;
    }
    const QString open = u'<' + t.record + u'>' + u'\r';
    const QString close = QStringLiteral("</") + t.record + u'>' + kCrLf;
    const bool clean = !utf8 && cleanXml();
    std::unique_ptr<SetFile> out;
    const int n = int(cols.size());
    while (st->next()) {
        if (!out) {
            prompter().statusText(QStringLiteral("Datei: ") + file);
            out = std::make_unique<SetFile>(file, utf8);
            if (!out->open())
                return false;
            out->add((utf8 ? kDeclUtf8 : kDecl1252) + kCrLf + u'<' + t.root + u'>' + kCrLf);
        }
        QString &text = out->text();
        text += open;
        for (int i = 0; i < n; ++i) {
            if (types.at(i) == u'D') {
                // A stored date "yyyy-MM-dd" is rewritten as it stands; other
                // texts go the way of every value.
                const Value raw = st->valueAs(i, u'C');
                if (raw.isString()) {
                    const int r = appendStoredDate(text, std::get<QString>(raw.storage()), opens.at(i), closes.at(i));
                    if (r >= 0)
                        continue;
                }
            }
            const Value v = st->value(i);
            const QChar type = types.at(i).isNull() ? v.type() : types.at(i);
            const qsizetype mark = text.size();
            text += opens.at(i);
            if (appendValueText(text, v, type, utf8, clean))
                text += closes.at(i);
            else
                text.truncate(mark);
        }
        text += close;
        if (!out->flushIfFull())
            return false;
    }
    // A read that broke off must not pass for the end of the table.
    if (!c.lastError().isEmpty())
        return MsgErr(c.lastError());
    if (!out)
        return true;
    out->add(QStringLiteral("</") + t.root + u'>' + kCrLf);
    return out->write();
}

bool all2xml(const QString &cPath, const QString &cMsg)
{
    if (BackupSwitches::current().lutf8backup)
        return migrate2xml(cPath, cMsg);
    return runSet(cPath, cMsg.isEmpty() ? QStringLiteral("Daten exportieren") : cMsg, false);
}

bool migrate2xml(const QString &cPath, const QString &)
{
    return runSet(cPath, QStringLiteral("Daten migrieren"), true);
}

bool settings2xml(const QString &cMainNode, const QString &cIniPath, const QString &cPath)
{
    QFile ini(folderOf(cIniPath) + QStringLiteral("diva.ini"));
    if (!ini.exists())
        return true;
    if (!ini.open(QIODevice::ReadOnly))
        return true;
    QStringDecoder dec("windows-1252");
    const QString text = dec.decode(ini.readAll());
    SetFile out(folderOf(cPath) + QStringLiteral("settings.xml"), true);
    out.add(kDeclUtf8 + kCrLf + u'<' + cMainNode + u'>' + kCrLf);
    QString section;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            if (!section.isEmpty())
                out.add(QStringLiteral("  </") + section + u'>' + kCrLf);
            section = line.mid(1, line.size() - 2).trimmed().toUpper();
            out.add(QStringLiteral("  <") + section + u'>' + kCrLf);
            continue;
        }
        if (line.startsWith(u'#') || line.startsWith(u'*'))
            continue;
        const int eq = int(line.indexOf(u'='));
        if (eq < 1)
            continue;
        const QString key = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        if (key.isEmpty() || value.isEmpty())
            continue;
        out.add((section.isEmpty() ? QStringLiteral("  ") : QStringLiteral("    ")) +
                QStringLiteral("<PARAM KEY=\"") + fiveEntities(key) + QStringLiteral("\">") + fiveEntities(value) +
                QStringLiteral("</PARAM>") + kCrLf);
    }
    if (!section.isEmpty())
        out.add(QStringLiteral("  </") + section + u'>' + kCrLf);
    out.add(QStringLiteral("</") + cMainNode + u'>' + kCrLf);
    return out.write();
}

} // namespace kita
