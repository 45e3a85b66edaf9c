/*
 * Keeps the table of contract building blocks, a grid of text cells, and answers from it which
 * blocks are selected or hidden and what names, page codes, formats, logos and annex lines they
 * have. init fills it in layers: formats by region and ini, then the shipped default lines, then
 * the configuration file, whose entries replace the earlier ones. Lines from both sources pass
 * through setvb, which in export mode writes them to a file instead. Rows and columns count from 1
 * for callers; getvbelement and setvbelement check the range and convert to list positions.
 */
#include "contracts/vertragsbausteine.h"

#include "contracts/printsettings.h"
#include "contracts/shipped.h"
#include "io/fileio.h"
#include "users/xuser.h"
#include "util/appcontext.h"
#include "util/globals.h"
#include "util/options.h"
#include "util/paths.h"
#include "util/strings.h"
#include "util/tags.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

// The numeric value of a cell as the old tables read it: leading blanks, a sign and
// digits; anything else ends the number, no digits give 0.
int val(const QString &text)
{
    // "12a" gives 12, "-3" gives -3 and an empty cell 0, so a missing flag cell reads as off.
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        neg = t.at(i++) == u'-';
    qint64 n = 0;
    for (; i < t.size() && t.at(i).isDigit() && n < 1000000000; ++i)
        n = n * 10 + t.at(i).digitValue();
    return int(neg ? -n : n);
}

bool validRow(int row)
{
    return row >= 1 && row <= bovertragsbausteine::nmaxrow;
}

} // namespace

bovertragsbausteine::Setup bovertragsbausteine::Setup::fromProgram()
{
    Setup s;
    AppContext &ctx = appContext();
    // Trimmed and upper-cased once here, because the later comparisons with region letters are
    // exact.
    s.region = currentUser().cdioezese.trimmed().toUpper();
    s.qarn = istrue(opt::lqarn.value(ctx));
    s.sepa = ctx.flag(AppFlag::Sepa);
    // The row's entry in each ini, whatever store the row names for its form.
    s.sysDrucken = [](const SettingDef &row) {
        return IniRows(appContext().ini(IniScope::System)).text(row, QString());
    };
    s.groupDrucken = [](const SettingDef &row) {
        return IniRows(appContext().ini(IniScope::Group)).text(row, QString());
    };
    s.configFile = getIndividualFileName(QStringLiteral("%v\\vertragsdruck.cfg"));
    return s;
}

bovertragsbausteine::bovertragsbausteine() : m_setup(Setup::fromProgram())
{
    init();
}

bovertragsbausteine::bovertragsbausteine(const Setup &setup) : m_setup(setup)
{
    init();
}

void bovertragsbausteine::init()
{
    // The order matters: the rows must exist before lines are written into them, setvertragsformat
    // sets the vaccination flag that defaultLines reads, and the file comes last so that its rows
    // replace the defaults.
    m_avb.clear();
    for (int i = 0; i < nmaxrow; ++i)
        m_avb.append(QStringList(nmaxcol, QString()));
    m_avt.clear();
    m_aparam.clear();
    setvertragsformat();
    setstdvbconfig();
    readvbconfig();
}

QString bovertragsbausteine::drucken(const SettingDef &row, bool groupOnly) const
{
    // When no system source is set, the group's entry answers for both. A missing group source
    // gives an empty text, which callers take as no entry.
    if (groupOnly || !m_setup.sysDrucken)
        return m_setup.groupDrucken ? m_setup.groupDrucken(row).trimmed() : QString();
    return m_setup.sysDrucken(row).trimmed();
}

void bovertragsbausteine::setvertragsformat()
{
    const QString &r = m_setup.region;
    // The option lqarn goes before the region, so region F with it on still starts from the S
    // layout. The group's ini entry can replace the result; the system ini is not asked for this
    // format.
    cvertragsformat = m_setup.qarn || r == u"S" ? QStringLiteral("standard-bv-s.lbl")
                      : r == u"F"               ? QStringLiteral("standard-bv-f.lbl")
                                                : QStringLiteral("standard-bv.lbl");
    if (const QString g = drucken(printSettingDefs().formatvertrag, true); !g.isEmpty())
        cvertragsformat = g;
    cbescheidformat = m_setup.qarn ? QStringLiteral("standard-gb-s.lbl") : QStringLiteral("standard.lbl");
    // System ini first, the group's replaces it: each only when present.
    const auto both = [this](const SettingDef &row, auto apply) {
        if (const QString s = drucken(row, false); !s.isEmpty())
            apply(s);
        if (const QString g = drucken(row, true); !g.isEmpty())
            apply(g);
    };
    both(printSettingDefs().formatbescheid, [this](const QString &v) { cbescheidformat = v; });
    // The region gives just the starting value; an ini entry that is present can switch the sheet
    // off as well as on.
    lprintimpfinfo = m_setup.qarn || r == u"K" || r == u"G" || r == u"L";
    both(printSettingDefs().impfinfo, [this](const QString &v) { lprintimpfinfo = istrue(Value(v)); });
    lmitteilungbetreuungsgeld = false;
    both(printSettingDefs().mitteilungbetreuungsgeld,
         [this](const QString &v) { lmitteilungbetreuungsgeld = istrue(Value(v)); });
    // Logo entries come from the configuration file alone, so they are emptied before it is read
    // again.
    clogoformat.clear();
    cgblogoformat.clear();
}

QStringList bovertragsbausteine::defaultLines() const
{
    // The region may want the vaccination sheet too, but it takes up a row of its own only
    // together with lqarn.
    const bool impf = m_setup.qarn && lprintimpfinfo;
    // Tests one mark. A leading "!" reverses it, and a name other than the three known ones is
    // compared with the region: "!F" holds everywhere except in region F.
    const auto mark = [&](QString m) {
        bool neg = m.startsWith(u'!');
        if (neg)
            m = m.mid(1);
        bool on = false;
        if (m == u"QARN")
            on = m_setup.qarn;
        else if (m == u"SEPA")
            on = m_setup.sepa;
        else if (m == u"IMPF")
            on = impf;
        else
            on = m_setup.region == m;
        return on != neg;
    };
    // "|" separates alternatives and "&" binds tighter: "K|G&SEPA" holds for region K, or for
    // region G with SEPA on. A lone "*" holds for everyone.
    const auto holds = [&](const QString &cond) {
        if (cond == u"*")
            return true;
        for (const QString &alt : cond.split(u'|')) {
            bool all = true;
            for (const QString &m : alt.split(u'&'))
                all = all && mark(m.trimmed());
            if (all)
                return true;
        }
        return false;
    };
    QStringList lines;
    for (const QString &raw : shippedContractsFile(QStringLiteral("vertragsbausteine.std")).split(u'\n')) {
        const QString line = raw.trimmed();
        // Each usable line is a condition, a tab and the block line. The tab is sought in the
        // untrimmed line, since trimming would remove one that stands at the very start.
        const qsizetype tab = raw.indexOf(u'\t');
        if (line.isEmpty() || line.startsWith(QStringLiteral(";;")) || tab < 0)
            continue;
        if (!holds(raw.left(tab).trimmed()))
            continue;
        QString block = raw.mid(tab + 1).trimmed();
        const qsizetype semi = block.indexOf(u';');
        QString row = block.left(semi);
        // "+o" marks a row that moves down when the vaccination sheet takes a place: "15+o"
        // becomes 16 with the sheet and 15 without it.
        if (row.endsWith(QStringLiteral("+o")))
            row = QString::number(row.chopped(2).toInt() + (impf ? 1 : 0));
        lines << row + block.mid(semi);
    }
    return lines;
}

void bovertragsbausteine::setstdvbconfig()
{
    // Shipped lines count as version 1, so setvb does not append idents to them.
    nversion = 1;
    for (const QString &line : defaultLines())
        setvb(line);
    const SettingDef &key = printSettingDefs().vertragsseitenid;
    // For the contract's page code the group's entry goes before the system's, with "V" as the
    // last resort. It is set after the default lines because row 1 would otherwise overwrite it.
    QString id = drucken(key, true);
    if (id.isEmpty())
        id = drucken(key, false);
    setvbelement(1, 7, id.isEmpty() ? QStringLiteral("V") : id);
}

void bovertragsbausteine::setvb(const QString &text)
{
    const QString line = text.trimmed();
    if (line.isEmpty())
        return;
    QStringList fields = line.split(u';');
    // A line without a leading number gives row 0 and is ignored, which also disposes of unknown
    // keywords passed on by readvbconfig.
    const int row = val(fields.first());
    if (!validRow(row))
        return;
    // One such line is enough for the rows nextvon to nextbis to count in isselected(0) and to be
    // considered for the annex list.
    if (row >= nextvon)
        lextendedanlagen = true;
    // While exporting, the line goes to the file as it stands and the row's cells stay untouched.
    if (lexportconfig) {
        if (m_export)
            m_export->write(line);
        return;
    }
    QStringList &cells = m_avb[row - 1];
    // Replaces the whole row instead of merging: "12;1;;1" sets columns 1 and 3 of row 12 to "1"
    // and empties all its others.
    for (int c = 1; c <= nmaxcol; ++c)
        cells[c - 1] = c < fields.size() ? fields.at(c).trimmed() : QString();
    // Files written before idents existed still name these blocks.
    if (nversion == 0 && !cells[6].contains(u'_')) {
        static const QHash<int, QString> idents{{11, QStringLiteral("_BUV")},
                                                {12, QStringLiteral("_EBV")},
                                                {13, QStringLiteral("_PEA")},
                                                {29, QStringLiteral("_SEPA")}};
        if (idents.contains(row))
            cells[6] += idents.value(row);
    }
}

void bovertragsbausteine::readvbconfig()
{
    // Having no file is a normal case: the defaults already loaded stay in force.
    if (m_setup.configFile.isEmpty() || !QFileInfo::exists(m_setup.configFile))
        return;
    xfileio f;
    if (!f.opentoread(m_setup.configFile))
        return;
    // A file without a Version line counts as version 0. The line has to stand above the rows, as
    // setvb looks at the version while storing each one.
    nversion = 0;
    while (!f.eof()) {
        const QString line = f.read().trimmed();
        // The first blank line ends the reading, so entries below it have no effect. Lines
        // starting with "*" are skipped.
        if (line.isEmpty())
            break;
        if (line.startsWith(u'*'))
            continue;
        const auto value = [&line](const QString &kw) { return line.mid(kw.size()).trimmed(); };
        // Keywords are case-sensitive and include their semicolon, so "Format;" does not catch
        // "FormatBescheid;" and the order of the tests is free.
        const auto is = [&line](const char *kw) { return line.startsWith(QLatin1String(kw)); };
        if (is("AnlageverzeichnisMitNummern;")) {
            lanlageverzeichnismitnummern = true;
        } else if (is("Version;")) {
            nversion = val(value(QStringLiteral("Version;")));
        } else if (is("FormatBescheid;")) {
            cbescheidformat = value(QStringLiteral("FormatBescheid;"));
        } else if (is("FormatFusszeile;")) {
            // The keyword without a value asks for a footer with the standard fields; with no such
            // line, cformatfusszeile is left as it is.
            cformatfusszeile = value(QStringLiteral("FormatFusszeile;")).toUpper();
            if (cformatfusszeile.isEmpty())
                cformatfusszeile = QStringLiteral("KINDNAME,BAUSTEINNAME");
        } else if (is("FormatID;")) {
            cformatid = value(QStringLiteral("FormatID;"));
        } else if (is("Format;")) {
            // This layout brings its own body position. A VertragPos line replaces it if it stands
            // further down in the file, but is itself replaced if it stands above.
            cvertragsformat = value(QStringLiteral("Format;"));
            if (cvertragsformat.toLower() == u"betreuungsvertrag.lbl")
                cvertragspositionen = QStringLiteral("body;23,30,173,255");
        } else if (is("BriefPos;")) {
            cstandardpositionen = value(QStringLiteral("BriefPos;"));
        } else if (is("VertragPos;")) {
            cvertragspositionen = value(QStringLiteral("VertragPos;"));
        } else if (is("GBPos;")) {
            cgbpositionen = value(QStringLiteral("GBPos;"));
        } else if (is("GBLogo;")) {
            cgblogoformat = value(QStringLiteral("GBLogo;"));
        } else if (is("Logo;")) {
            clogoformat = value(QStringLiteral("Logo;"));
        } else if (is("VT;") || is("P;")) {
            // The value is the third field alone, so a text that contains a semicolon is cut
            // there.
            const QStringList f3 = line.split(u';');
            const QString name = f3.value(1).trimmed();
            const QString v = f3.value(2).trimmed();
            if (is("VT;"))
                addvartext(name, v);
            else
                addparam(name, v);
        } else {
            setvb(line);
        }
    }
    f.close();
}

bool bovertragsbausteine::exportconfig(const QString &folder)
{
    xfileio f;
    if (!f.create(QDir(nativePath(folder)).filePath(QStringLiteral("vertragsdruck-std.cfg"))))
        return false;
    f.write(QStringLiteral("Version;1"));
    // Lines are diverted to the local file while setstdvbconfig runs, so the shipped defaults are
    // exported and not the client's own rows. Pointer and flag are reset before the file object
    // goes out of scope.
    m_export = &f;
    lexportconfig = true;
    setstdvbconfig();
    lexportconfig = false;
    m_export = nullptr;
    return f.close();
}

bool bovertragsbausteine::isselected(int row)
{
    // Row 0 asks whether anything is selected at all. It counts the ordinary rows, the extended
    // ones when in use, and row 35, and leaves the number in nselectedcount, which is why the
    // method is not const.
    if (row != 0)
        return val(getvbelement(row, 3)) == 1;
    int n = 0;
    for (int r = 1; r <= nmaxvb - 2; ++r)
        n += isselected(r) ? 1 : 0;
    if (lextendedanlagen)
        for (int r = nextvon; r <= nextbis; ++r)
            n += isselected(r) ? 1 : 0;
    n += isselected(35) ? 1 : 0;
    nselectedcount = n;
    return n > 0;
}

void bovertragsbausteine::setselected(int row, bool on)
{
    setvbelement(row, 3, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool bovertragsbausteine::ishidden(int row) const
{
    // Column 1 has more than two states: 0 or empty is hidden, 1 is printable, and another value
    // such as 2 is neither, so the two methods are not opposites.
    return val(getvbelement(row, 1)) == 0;
}

bool bovertragsbausteine::isprintable(int row) const
{
    return val(getvbelement(row, 1)) == 1;
}

QString bovertragsbausteine::getbezeichnung(int row, bool internal) const
{
    // The internal name in column 6 is optional; without it the printed name in column 5 is used.
    if (internal && !getvbelement(row, 6).isEmpty())
        return getvbelement(row, 6);
    return getvbelement(row, 5);
}

int bovertragsbausteine::getbspages(int row) const
{
    return val(getvbelement(row, 10));
}

bool bovertragsbausteine::hidelogo(int row) const
{
    return val(getvbelement(row, 11)) == 1;
}

QString bovertragsbausteine::pagecodePart(int row, int part) const
{
    // The page code reads as page id, ident and format id, joined by "_": "V_BUV_2" gives "V",
    // "BUV" and "2". A missing part gives an empty text, and the callers put their defaults in its
    // place.
    return getvbelement(row, 7).split(u'_').value(part);
}

QString bovertragsbausteine::getbsseitenid(int row) const
{
    const QString id = pagecodePart(row, 0);
    if (!id.isEmpty())
        return id;
    return row == 1 ? QStringLiteral("V") : QStringLiteral("MB");
}

QString bovertragsbausteine::getbsident(int row) const
{
    return pagecodePart(row, 1);
}

QString bovertragsbausteine::getbsformatid(int row) const
{
    const QString id = pagecodePart(row, 2);
    return id.isEmpty() ? cformatid : id;
}

QString bovertragsbausteine::getvbelement(int row, int column) const
{
    // Out of range gives an empty text, which the flag methods read as 0, so callers need not
    // check the row first.
    if (!validRow(row) || column < 1 || column > nmaxcol)
        return QString();
    return m_avb.at(row - 1).at(column - 1);
}

void bovertragsbausteine::setvbelement(int row, int column, const QString &text)
{
    if (validRow(row) && column >= 1 && column <= nmaxcol)
        m_avb[row - 1][column - 1] = text;
}

bool bovertragsbausteine::isdefinedandselected(const QString &ident)
{
    const int row = getidxofident(ident);
    // The test for a row above 0 is needed because isselected(0) means "any block", and an unknown
    // ident would then count as selected.
    return row > 0 && isselected(row);
}

int bovertragsbausteine::getidxofident(const QString &ident) const
{
    // Rows without an ident have an empty one, so an empty search text would match the first of
    // them.
    if (ident.isEmpty())
        return 0;
    for (int r = 1; r <= nmaxrow; ++r)
        if (getbsident(r) == ident)
            return r;
    return 0;
}

QString bovertragsbausteine::getselectedanlagen()
{
    // One character per row, with row 11 first: 25 characters in all. setselectedanlagen reads the
    // same order.
    QString s;
    for (int r = 11; r <= 35; ++r)
        s += isselected(r) ? u'1' : u'0';
    return s;
}

void bovertragsbausteine::setselectedanlagen(const QString &text)
{
    // Characters missing at the end switch their rows off: "01" selects row 12 and deselects row
    // 11 and rows 13 to 35.
    for (int i = 1; i <= 25; ++i)
        setselected(10 + i, text.mid(i - 1, 1) == u"1");
}

QString bovertragsbausteine::addanlagetoverzeichnis(int row) const
{
    const QString label = getbslabel(row);
    const QString prefix = lanlageverzeichnismitnummern && !label.isEmpty()
                               ? QStringLiteral("Anlage ") + label + QStringLiteral(": ")
                               : QString();
    const QString name = getvbelement(row, 5);
    // A row with neither name nor number gives an empty line, which getanlagenverzeichnis drops. A
    // complete one reads like "- Anlage 3: " followed by the name.
    return name.isEmpty() ? prefix : QStringLiteral("- ") + prefix + name;
}

QString bovertragsbausteine::getanlagenverzeichnis(bool all)
{
    QStringList lines;
    const auto add = [&](int row) { lines << addanlagetoverzeichnis(row); };
    for (int r = 11; r <= nmaxvb - 3; ++r) {
        // Row 29 is placed behind row 12 and row 30 near the end, so listing them here would show
        // them twice.
        if (r == 29 || r == 30)
            continue;
        // "all" waives the selection for the rows of this loop; those added separately still have
        // to be selected.
        if (!all && !isselected(r))
            continue;
        add(r);
        // The holiday booking and the SEPA mandate follow their agreements.
        if (r == 11 && isselected(33))
            add(33);
        if (r == 12 && isselected(29))
            add(29);
    }
    if (lextendedanlagen)
        for (int r = nextvon; r <= nextbis; ++r)
            if (isselected(r))
                add(r);
    if (isselected(30))
        add(30);
    if (isselected(35))
        add(35);
    lines.removeAll(QString());
    return lines.join(u'\r');
}

QString bovertragsbausteine::getvertragsformat(const QString &type) const
{
    return type == u"Bescheid" ? cbescheidformat : cvertragsformat;
}

int bovertragsbausteine::labelledRows(int from, int to) const
{
    int n = 0;
    for (int r = from; r <= to; ++r)
        n += getbslabel(r).isEmpty() ? 0 : 1;
    return n;
}

QString bovertragsbausteine::getlogopar(const QString &key, const QString &part, const QString &def) const
{
    const QString k = key.trimmed().toLower();
    QString list, rest;
    if (k.startsWith(QStringLiteral("gblogo"))) {
        list = cgblogoformat;
        rest = k.mid(6);
    } else if (k.startsWith(QStringLiteral("logo"))) {
        list = clogoformat;
        rest = k.mid(4);
    } else {
        return def;
    }
    // "logo3" picks the third "#" part of the list. "logo" has no number, and like one outside 1
    // to 4 it picks the first.
    int n = rest.toInt();
    if (n < 1 || n > 4)
        n = 1;
    const QStringList item = list.split(u'#').value(n - 1).split(u';');
    // Each part is a file name, optionally followed by ";" and a position. Asked for anything but
    // "Position", the method gives the name.
    QString result =
        (part.compare(QStringLiteral("Position"), Qt::CaseInsensitive) == 0 ? item.value(1) : item.value(0))
            .trimmed();
    if (result.isEmpty() && !def.isEmpty())
        result = def;
    return result;
}

QString bovertragsbausteine::getelementposition(const QString &key, const QString &element,
                                                const QString &def) const
{
    // A key other than GB or V reads the standard positions.
    const QString &list = key == u"GB"  ? cgbpositionen
                          : key == u"V" ? cvertragspositionen
                                        : cstandardpositionen;
    const QString want = element.trimmed().toLower();
    QString pos;
    // Entries are separated by "#" and the name from its place by ";", so "body;23,30,173,255"
    // answers "body" with "23,30,173,255". The first match counts, and an empty place gives the
    // default.
    for (const QString &item : list.split(u'#')) {
        const QStringList parts = item.split(u';');
        if (parts.first().trimmed().toLower() == want) {
            pos = parts.value(1).trimmed();
            break;
        }
    }
    return pos.isEmpty() ? def : pos;
}

void bovertragsbausteine::addparam(const QString &key, const QString &value)
{
    // Entries beyond the fiftieth are ignored without notice.
    if (m_aparam.size() < 50)
        m_aparam.append({key.trimmed().toUpper(), value.trimmed()});
}

QString bovertragsbausteine::getparam(const QString &key, const QString &def) const
{
    QString result = def;
    const QString k = key.trimmed().toUpper();
    // The search runs through to the end, so the last entry of a key wins, and an entry with an
    // empty value replaces the default too.
    for (const auto &p : m_aparam)
        if (p.first == k)
            result = p.second;
    return result;
}

QString bovertragsbausteine::getparamvalue(
    const QString &key, const QString &def, const QString &prefix,
    const std::function<bool(const QString &, const QString &, Value &)> &field) const
{
    // The parameter names a field; it is looked up, never evaluated.
    const QString name = getparam(key, def).trimmed();
    Value v;
    // An empty name, a missing lookup function or an unknown field all give an empty text. Prefix
    // and name are passed in lower case.
    if (name.isEmpty() || !field || !field(prefix.trimmed().toLower(), name.toLower(), v))
        return QString();
    return typetodispstr(v);
}

namespace {

// The child's report record ki as the row that a variable text's "[tag]" places read.
class ChildRow : public ExprScope, public TagContext
{
public:
    bool field(const QString &alias, const QString &name, Value &out) const override
    {
        // Accepts the alias ki or none and refuses others. The object is fetched anew for each
        // field, so a tag shows the child that is current at that time.
        if (!alias.isEmpty() && alias.compare(QLatin1String("ki"), Qt::CaseInsensitive) != 0)
            return false;
        const DataObject *ki = globals().object(QStringLiteral("ki"));
        return ki && ki->property(name.toLower(), out);
    }
    const ExprScope &row(const QString &) const override { return *this; }
};

} // namespace

void bovertragsbausteine::addvartext(const QString &name, const QString &value)
{
    if (m_avt.size() < 50)
        m_avt.append({name.trimmed().toUpper(), value.trimmed()});
}

QString bovertragsbausteine::getvartext(const QString &name) const
{
    QString result;
    const QString k = name.trimmed().toUpper();
    for (const auto &p : m_avt)
        if (p.first == k)
            result = p.second;
    // An unknown name and an entry without text both end here, before any tag is resolved.
    if (result.isEmpty())
        return result;
    const ChildRow child;
    // Tags are resolved on each request and not when the file is read, because the child's data
    // may not exist yet at that point.
    return getHTMLText(Value(result), QStringLiteral("ki"), child);
}

} // namespace kita
