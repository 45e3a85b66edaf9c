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

QString commaFixed(qint64 units, int scaleDigits, int decimals)
{
    // units at 10^scaleDigits; written with exactly `decimals` decimals.
    const bool neg = units < 0;
    quint64 u = neg ? quint64(-units) : quint64(units);
    quint64 scale = 1;
    for (int i = 0; i < scaleDigits; ++i)
        scale *= 10;
    quint64 whole = u / scale, frac = u % scale;
    for (int i = decimals; i < scaleDigits; ++i)
        frac /= 10;
    QString f = QString::number(frac).rightJustified(decimals, u'0');
    return (neg ? QStringLiteral("-") : QString()) + QString::number(whole) + u',' + f;
}

QString numberText(double d)
{
    if (!std::isfinite(d))
        return QStringLiteral("");
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        return QString::number(qint64(d));
    const double r = std::round(d * 10000.0);
    return commaFixed(qint64(r), 4, 4).rightJustified(14, u' ');
}

QString boolText(const Value &v)
{
    return v.toBool() ? QStringLiteral(".T.") : QString();
}

bool isBlankText(const QString &s)
{
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    return true;
}

class SetFile
{
public:
    SetFile(const QString &path, bool utf8) : m_path(path), m_utf8(utf8) {}
    void add(const QString &s) { m_text += s; }
    bool write()
    {
        QSaveFile f(m_path);
        if (!f.open(QIODevice::WriteOnly)) {
            MsgErr(QStringLiteral("Datei ") + m_path + u'\r' + QStringLiteral("konnte nicht erzeugt werden!"));
            return false;
        }
        QByteArray bytes;
        if (m_utf8) {
            bytes = m_text.toUtf8();
        } else {
            QStringEncoder enc("windows-1252");
            bytes = enc.encode(m_text);
        }
        if (f.write(bytes) != bytes.size() || !f.commit()) {
            MsgErr(QStringLiteral("Datei ") + m_path + u'\r' + QStringLiteral("konnte nicht erzeugt werden!"));
            return false;
        }
        return true;
    }

private:
    QString m_path;
    bool m_utf8;
    QString m_text;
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
    if (v.isNull())
        return QStringLiteral("");
    switch (type.unicode()) {
    case 'C':
    case 'M':
    case 'X': {
        const QString s = v.isString() ? v.toString() : typetostr(v);
        if (isBlankText(s))
            return QString();
        return utf8 ? fsXMLUTF8(Value(s)) : fsXMLIntern(Value(s));
    }
    case 'L':
        return boolText(v);
    case 'D': {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case 'T': {
        const QDateTime t = v.toDateTime();
        return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
    }
    case 'I':
        if (v.toDouble() == 0)
            return QString();
        return v.isDouble() ? numberText(v.toDouble()) : QString::number(v.toInt());
    case 'N':
        if (v.toDouble() == 0)
            return QString();
        return v.isInt() ? QString::number(v.toInt()) : numberText(v.toDouble());
    case 'Y': {
        const Money m = v.toMoney();
        if (m.isZero())
            return QString();
        if (m.units() % 100 == 0)
            return commaFixed(m.units(), 4, 2).rightJustified(12, u' ');
        return commaFixed(m.units(), 4, 4).rightJustified(14, u' ');
    }
    default:
        return QStringLiteral("");
    }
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
    case 'D':
        return Value(QDate::fromString(t.left(10), QStringLiteral("dd.MM.yyyy")));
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
    QStringList tags;
    for (int i = 0; i < cols.size(); ++i) {
        sql += (i ? QStringLiteral(", \"") : QStringLiteral("\"")) + cols.at(i).name + u'"';
        tags << cols.at(i).name.toUpper();
    }
    sql += QStringLiteral(" FROM ") + schema + u'.' + t.table + rowCondition(t.rows);
    std::unique_ptr<Statement> st = c.prepare(sql);
    if (!st || !st->isValid())
        return MsgErr(c.lastError());
    if (t.rows != R::Client)
        st->bind(1, Value(mannr));
    if (!st->exec())
        return MsgErr(c.lastError());

    const QString file = folderOf(cPath) + t.file.toLower();
    std::unique_ptr<SetFile> out;
    const QString open = u'<' + t.record + u'>' + u'\r';
    const QString close = QStringLiteral("</") + t.record + u'>' + kCrLf;
    QString block;
    while (st->next()) {
        if (!out) {
            prompter().statusText(QStringLiteral("Datei: ") + file);
            out = std::make_unique<SetFile>(file, utf8);
            out->add((utf8 ? kDeclUtf8 : kDecl1252) + kCrLf + u'<' + t.root + u'>' + kCrLf);
        }
        block = open;
        for (int i = 0; i < cols.size(); ++i) {
            QChar type = cols.at(i).type;
            const Value v = st->value(i);
            if (type.isNull())
                type = v.type();
            const QString text = backupValueText(v, type, utf8);
            if (text.isNull())
                continue;
            block += QStringLiteral("  <") + tags.at(i) + u'>' + text + QStringLiteral("</") + tags.at(i) + u'>' +
                     u'\r';
        }
        block += close;
        out->add(block);
    }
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
