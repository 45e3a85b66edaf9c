/*
 * Generates source text from the stored table catalogue: field tables, JSON and CSV lines, and a
 * Laravel migration with its models, controllers and routes. Catalogue rows are grouped into
 * tables by genTables(), line builders turn these into text and check the names they insert, and
 * the pdc2 functions write the result into the include folder. Builders report a bad name through
 * an error text and false, which the writing functions show with MsgErr(). Two further functions
 * describe a table of the open session's database instead and put the text on the clipboard.
 */
#include "io/pdcgen.h"

#include "data/session.h"
#include "io/fileio.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <functional>

namespace kita {

namespace {

// Changes the first character only: "anl_dat" becomes "Anl_dat".
QString capitalized(const QString &name)
{
    return name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
}

// Names are inserted into generated code without escaping, so this check is what keeps the output
// well-formed. "anl_dat" and "_x1" pass; "2fach", "straße" and an empty name don't.
bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// A text that can stand inside a quoted text of C++ or PHP and on one line.
bool isPlainText(const QString &text)
{
    for (QChar c : text)
        if (c == u'\'' || c == u'"' || c == u'\\' || c.unicode() < 32)
            return false;
    return true;
}

// Only builds the message. did is empty where the name comes from a parameter or a database column
// and not from a catalogue row.
QString refusal(const QString &did, const QString &name)
{
    return QStringLiteral("Der Katalogeintrag ") + did.trimmed() +
           QStringLiteral(" enthält den ungültigen Namen '") + name +
           QStringLiteral("'. Es wurde nichts erzeugt.");
}

// A table of the catalogue: its table row and its field rows by fnr, its index rows.
struct GenTable
{
    PdcRow table;
    QList<PdcRow> fields, indexes;
};

// Rows belong together when their trimmed did is equal, wherever they stand in the list. A field
// or index row whose did has no "T" row is left out, and the tables keep the order of their "T"
// rows.
QList<GenTable> genTables(const QList<PdcRow> &rows)
{
    QList<GenTable> out;
    for (const PdcRow &r : rows) {
        if (r.type.trimmed() != u"T")
            continue;
        GenTable t;
        t.table = r;
        for (const PdcRow &o : rows) {
            if (o.did.trimmed() != r.did.trimmed())
                continue;
            if (o.type.trimmed() == u"F")
                t.fields << o;
            else if (o.type.trimmed() == u"I")
                t.indexes << o;
        }
        // A stable sort, so rows with the same fnr keep their catalogue order and repeated runs
        // give the same output. The order also matters to laravelColumn(), which treats the first
        // field specially.
        const auto byNumber = [](const PdcRow &a, const PdcRow &b) { return a.fnr < b.fnr; };
        std::stable_sort(t.fields.begin(), t.fields.end(), byNumber);
        std::stable_sort(t.indexes.begin(), t.indexes.end(), byNumber);
        out << t;
    }
    return out;
}

// The names a field table or field list takes from a table: the table's name for
// the comment, each field's column name and type letter.
bool checkFieldNames(const GenTable &t, QString &error)
{
    // The comma expression stores the message in error and then returns false; the builders below
    // use the same form.
    if (!isPlainText(t.table.name.trimmed()))
        return error = refusal(t.table.did, t.table.name.trimmed()), false;
    for (const PdcRow &f : t.fields) {
        const QString type = f.ftype.trimmed();
        if (!isIdentifier(f.iname.trimmed()))
            return error = refusal(f.did, f.iname.trimmed()), false;
        // The type ends up in a character literal such as u'C', so it must be exactly one letter.
        // An empty type is refused too.
        if (type.size() != 1 || !type.at(0).isLetter())
            return error = refusal(f.did, type), false;
    }
    return true;
}

// An empty type and "I" both become "N"; any other type is passed on in upper case, "c" as "C".
QString keyType(const PdcRow &table)
{
    const QString t = table.ftype.trimmed().toUpper();
    return t.isEmpty() || t == u"I" ? QStringLiteral("N") : t;
}

// Adds the quotes without escaping anything, so the text must have passed isPlainText() or
// isIdentifier().
QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// One call of the five-column field table, its arguments aligned in columns.
QString fiveColumnLine(int row, const QString &name, const QString &type, int length, const QString &caption)
{
    // Padding only fills up and never cuts: the quoted name "bez" takes 5 characters and gets 7
    // blanks, while a name longer than the column just pushes the rest of its line to the right.
    return QStringLiteral("settabledef(") + QString::number(row).leftJustified(2) + QStringLiteral(", ") +
           quoted(name).leftJustified(12) + QStringLiteral(", u'") + type + QStringLiteral("', ") +
           QString::number(length).leftJustified(5) + QStringLiteral(", \"\", ") + quoted(caption) +
           QStringLiteral(");");
}

QString threeColumnLine(int row, const QString &name, const QString &type, int length)
{
    return QStringLiteral("settabledef(") + QString::number(row) + QStringLiteral(", ") + quoted(name) +
           QStringLiteral(", u'") + type + QStringLiteral("', ") + QString::number(length) +
           QStringLiteral(");");
}

// Returns false when the file can't be created; otherwise the result is that of close().
bool writeLines(const QString &path, const QStringList &lines)
{
    xfileio f;
    if (!f.create(path))
        return false;
    for (const QString &l : lines)
        f.write(l);
    return f.close();
}

// Creates the folder, with its parents, before the path is used, so that writeLines() can create a
// file in it. An existing folder is no error for mkpath().
QString includeFile(const QString &name)
{
    const QString folder = pdcIncludeFolder();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// A catalogue generator: the lines of the stored catalogue into one file.
bool generate(const QString &file,
              const std::function<bool(const QList<PdcRow> &, QStringList &, QString &)> &build)
{
    const QList<PdcRow> rows = storedPdcRows();
    // A catalogue without a table ends here with false and without a message, and no file is
    // created.
    if (genTables(rows).isEmpty())
        return false;
    QStringList lines;
    QString error;
    // The builder has finished before the file is opened, so a refused name leaves no half-written
    // file. Lines collected up to then are dropped.
    if (!build(rows, lines, error))
        return MsgErr(error);
    return writeLines(includeFile(file), lines);
}

// An empty list stands for a missing or closed session as well as for a lookup that finds no
// columns; callers treat them alike.
QList<ColumnInfo> clientColumns(const QString &table)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return {};
    return s->connection().tableColumns(table.trimmed().toLower(), QStringLiteral("main"));
}

// Asks only when the parameter is blank. The answer may still be empty, which the callers take as
// no table.
QString askTable(const QString &table)
{
    if (!table.trimmed().isEmpty())
        return table.trimmed();
    return prompter()
        .input(QStringLiteral("Bitte geben Sie den Namen der Tabelle ein!"), QString(), QString(), 40)
        .trimmed();
}

// Stops at the first unusable name, so at most one message appears. An empty list passes, which is
// why the callers test for that first.
bool checkColumns(const QList<ColumnInfo> &columns)
{
    for (const ColumnInfo &c : columns)
        if (!isIdentifier(c.name))
            return MsgErr(refusal(QString(), c.name));
    return true;
}

} // namespace

bool pdcFieldTablesLines(const QList<PdcRow> &rows, bool fiveColumns, QStringList &lines, QString &error)
{
    for (const GenTable &t : genTables(rows)) {
        if (!checkFieldNames(t, error))
            return false;
        lines << QStringLiteral("// Feldtabelle: ") + t.table.name.trimmed();
        lines << QStringLiteral("ckeytype = \"") + keyType(t.table) + QStringLiteral("\";");
        // The dimension must match the number of settabledef lines that follow, so both come from
        // n.
        const int n = int(t.fields.size());
        lines << QStringLiteral("settabledefdimension(") + QString::number(n) + QStringLiteral(");");
        // The three-column form has to announce its column count; the five-column form is written
        // without it and closed by finalizetabledef() instead.
        if (!fiveColumns)
            lines << QStringLiteral("settabledefcolumns(3);");
        for (int i = 0; i < n; ++i) {
            const PdcRow &f = t.fields.at(i);
            const QString name = f.iname.trimmed().toLower();
            if (fiveColumns) {
                // The first two characters of the name are cut off: "1 Ort" gives the caption
                // "Ort". A name of two characters or fewer gives an empty caption.
                const QString caption = f.name.trimmed().mid(2);
                // Checked here and not in checkFieldNames(), because only the five-column form
                // writes captions. The message still shows the whole name.
                if (!isPlainText(caption))
                    return error = refusal(f.did, f.name.trimmed()), false;
                // Rows are numbered from 1 by sorted position, not by fnr, so gaps in the fnr
                // values don't show up in the output.
                lines << fiveColumnLine(i + 1, name, f.ftype.trimmed(), f.flength, caption);
            } else {
                lines << threeColumnLine(i + 1, name, f.ftype.trimmed(), f.flength);
            }
        }
        if (fiveColumns)
            lines << QStringLiteral("finalizetabledef();");
        lines << QString();
    }
    return true;
}

bool pdcJsonLines(const QList<PdcRow> &rows, QStringList &lines, QString &error)
{
    for (const GenTable &t : genTables(rows)) {
        if (!checkFieldNames(t, error))
            return false;
        lines << QStringLiteral("// Feldtabelle: ") + t.table.name.trimmed();
        lines << QStringLiteral("const auto ds2json = [this](auto &oJSON) {");
        if (!t.fields.isEmpty())
            lines << QStringLiteral("    oJSON.openRoot();");
        for (const PdcRow &f : t.fields) {
            // The lower-case name is used twice, as the JSON element and as the column read from
            // ds, so the two always agree.
            const QString name = f.iname.trimmed().toLower();
            lines << QStringLiteral("    oJSON.addElement(") + quoted(name) + QStringLiteral(", ds.value(") +
                         quoted(name) + QStringLiteral("), u'") + f.ftype.trimmed() +
                         QStringLiteral("', true);");
        }
        lines << QStringLiteral("    oJSON.endRoot();");
        lines << QStringLiteral("};");
        lines << QString();
    }
    return true;
}

bool pdcCsvLines(const QList<PdcRow> &rows, QStringList &lines, QString &error)
{
    for (const GenTable &t : genTables(rows)) {
        if (!checkFieldNames(t, error))
            return false;
        // The did is written as a prefix of each field, so here it has to be an identifier as
        // well, which checkFieldNames() doesn't test.
        if (!isIdentifier(t.table.did.trimmed()))
            return error = refusal(t.table.did, t.table.did.trimmed()), false;
        lines << QStringLiteral("# Feldtabelle: ") + t.table.name.trimmed();
        QStringList items;
        // With did "kunden" and the fields ID and Ort the line reads kunden.id, kunden.ort. A
        // table without fields gives an empty line.
        for (const PdcRow &f : t.fields)
            items << t.table.did.trimmed() + u'.' + f.iname.trimmed().toLower();
        lines << items.join(QStringLiteral(", "));
        lines << QString();
    }
    return true;
}

namespace {

// The column definition of a field in the migration; "" for a type it has none for.
// primary is set when the definition makes the table's primary key.
QString laravelColumn(const PdcRow &f, bool first, bool &primary)
{
    // Goes into PHP quotes as it is; pdcLaravelLines() has checked the name before the call.
    const QString name = u'\'' + f.iname.trimmed().toLower() + u'\'';
    const QString len = QString::number(f.flength);
    // A key marker counts only on the first field; on a later one it is ignored and the field
    // becomes an ordinary column.
    const QString marker = first ? f.fields.trimmed() : QString();
    const QString type = f.ftype.trimmed().toUpper();
    // A type that isn't exactly one character is mapped to 0 and so reaches the default branch.
    switch (type.size() == 1 ? type.at(0).unicode() : 0) {
    case 'I':
        // Here the definition itself makes the key, and primary tells the caller not to add a key
        // line. primary is only ever set to true, so the caller must start it as false for each
        // table.
        if (marker == u"auto_increment")
            return primary = true, QStringLiteral("bigIncrements(") + name + u')';
        if (marker == u"primary_key")
            return primary = true, QStringLiteral("bigInteger(") + name + QStringLiteral(")->primary()");
        return QStringLiteral("bigInteger(") + name + QStringLiteral(")->default('0')");
    case 'T':
        // anldat and aendat are the columns that the generated model names as CREATED_AT and
        // UPDATED_AT. The database fills them by default, while other times may be null.
        if (f.iname.trimmed().toLower() == u"anldat")
            return QStringLiteral("dateTime(") + name + QStringLiteral(")->useCurrent()");
        if (f.iname.trimmed().toLower() == u"aendat")
            return QStringLiteral("dateTime(") + name + QStringLiteral(")->useCurrentOnUpdate()");
        return QStringLiteral("dateTime(") + name + QStringLiteral(")->nullable()");
    case 'D':
        return QStringLiteral("date(") + name + QStringLiteral(")->nullable()");
    case 'Y':
        return QStringLiteral("decimal(") + name + QStringLiteral(", 12, 4)->default('0.0000')");
    case 'M':
        // Up to length 4 the field becomes an unlimited text; from 5 on the length is taken as
        // that of a string.
        if (f.flength > 4)
            return QStringLiteral("string(") + name + QStringLiteral(", ") + len +
                   QStringLiteral(")->default('')");
        return QStringLiteral("text(") + name + QStringLiteral(")->nullable()");
    case 'L':
        return QStringLiteral("boolean(") + name + QStringLiteral(")->default('0')");
    case 'N':
        // Length 2 gives a tinyInteger, length 3 an integer.
        if (f.flength > 2)
            return QStringLiteral("integer(") + name + QStringLiteral(")->default('0')");
        return QStringLiteral("tinyInteger(") + name + QStringLiteral(")->default('0')");
    case 'C':
        // Length 20 is still a fixed char column, 21 becomes a string of variable length.
        if (f.flength > 20)
            return QStringLiteral("string(") + name + QStringLiteral(", ") + len +
                   QStringLiteral(")->default('')");
        return QStringLiteral("char(") + name + QStringLiteral(", ") + len + QStringLiteral(")->default('')");
    // The empty result makes the caller leave the column out of the migration without a message.
    default:
        return QString();
    }
}

// descr has two uses: it normally holds the model name, but a text starting with "nicht mehr"
// marks the table as retired. The comparison is case-sensitive.
bool inUse(const PdcRow &table)
{
    return !table.descr.trimmed().startsWith(QStringLiteral("nicht mehr"));
}

} // namespace

bool pdcLaravelLines(const QList<PdcRow> &rows, const QString &appId, const QDate &today, LaravelOutput &out,
                     QString &error)
{
    // Clears results of an earlier call, so a reused object doesn't collect old models and routes.
    // After a failure out may be partly filled and must not be used.
    out = LaravelOutput();
    // appId becomes part of a file name and of a PHP class name.
    if (!isIdentifier(appId))
        return error = refusal(QString(), appId), false;
    // For the appId abc the name ends in _000000_create_abc_table.php and the class below is
    // CreateAbcTable. Laravel can derive the class name from the file name, so the two must be
    // changed together.
    out.migrationFile = today.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral("_000000_create_") +
                        appId + QStringLiteral("_table.php");
    QList<GenTable> tables;
    QStringList seen;
    for (const GenTable &t : genTables(rows)) {
        // A table behind several data ids is made once, by its first.
        const QString table = t.table.iname.trimmed().toLower();
        // A row without a lower-case 'o' in its status is passed over before it is remembered in
        // seen, so a later row for the same table can still be taken.
        if (!t.table.status.contains(u'o') || seen.contains(table))
            continue;
        if (!isIdentifier(table))
            return error = refusal(t.table.did, t.table.iname.trimmed()), false;
        seen << table;
        tables << t;
    }
    // An alias: every line added to m goes straight into out.migration.
    QStringList &m = out.migration;
    m << QStringLiteral("<?php") << QString()
      << QStringLiteral("use Illuminate\\Database\\Migrations\\Migration;")
      << QStringLiteral("use Illuminate\\Database\\Schema\\Blueprint;")
      << QStringLiteral("use Illuminate\\Support\\Facades\\Schema;") << QString()
      << QStringLiteral("class Create") + capitalized(appId) + QStringLiteral("Table extends Migration")
      << QStringLiteral("{") << QStringLiteral("  public function up()") << QStringLiteral("  {");
    // Retired tables are skipped here but stay in tables, because down() lists them too.
    for (const GenTable &t : tables) {
        if (!inUse(t.table))
            continue;
        const LaravelModel model{t.table.descr.trimmed(), t.table.iname.trimmed().toLower(),
                                 t.table.fields.trimmed()};
        // A descr that is neither a retirement note nor a single identifier, such as one with a
        // blank, stops the whole generation.
        if (!isIdentifier(model.model))
            return error = refusal(t.table.did, model.model), false;
        if (!model.key.isEmpty() && !isIdentifier(model.key))
            return error = refusal(t.table.did, model.key), false;
        if (!isPlainText(t.table.name.trimmed()))
            return error = refusal(t.table.did, t.table.name.trimmed()), false;
        out.models << model;
        m << QStringLiteral("    // Tabelle ") + t.table.name.trimmed();
        m << QStringLiteral("    Schema::create('") + model.table +
                 QStringLiteral("', function (Blueprint $table) {");
        // Starts anew for each table and is set by laravelColumn() when a column definition
        // already makes the key.
        bool primary = false;
        for (int i = 0; i < t.fields.size(); ++i) {
            const PdcRow &f = t.fields.at(i);
            if (!isIdentifier(f.iname.trimmed()))
                return error = refusal(f.did, f.iname.trimmed()), false;
            // i == 0 is the field with the lowest fnr, the only one whose key marker is heeded.
            const QString def = laravelColumn(f, i == 0, primary);
            if (!def.isEmpty())
                m << QStringLiteral("      $table->") + def + u';';
        }
        // Without this test a table with bigIncrements would declare its primary key twice. With
        // an empty key no line is written.
        if (!primary && !model.key.isEmpty())
            m << QStringLiteral("      $table->primary('") + model.key + QStringLiteral("');");
        for (const PdcRow &ix : t.indexes) {
            // Type "P" is left out because the key has already been declared by a column or by the
            // line above.
            if (!ix.status.contains(u'o') || ix.ftype.trimmed() == u"P")
                continue;
            // The columns come from the first of three sources that isn't blank: the field list,
            // the expression, and finally the index name itself. An index OIDKUNDE with neither of
            // the first two is thus made on OIDKUNDE.
            QString cols = ix.fields.trimmed();
            if (cols.isEmpty())
                cols = ix.expr.trimmed();
            if (cols.isEmpty())
                cols = ix.iname.trimmed().toUpper();
            const QString name = ix.iname.trimmed().toUpper();
            // A column list or expression needn't be an identifier, but it must not end the PHP
            // quotes around it.
            if (!isPlainText(cols))
                return error = refusal(ix.did, cols), false;
            if (!isPlainText(name))
                return error = refusal(ix.did, name), false;
            m << QStringLiteral("      $table->index('") + cols + QStringLiteral("', '") + name +
                     QStringLiteral("');");
        }
        m << QStringLiteral("    });") << QString();
    }
    m << QStringLiteral("  }") << QString() << QStringLiteral("  public function down()")
      << QStringLiteral("  {");
    // dropIfExists() accepts a table that doesn't exist, so listing the retired tables, which up()
    // doesn't create, does no harm.
    for (const GenTable &t : tables)
        m << QStringLiteral("    Schema::dropIfExists('") + t.table.iname.trimmed().toLower() +
                 QStringLiteral("');");
    m << QStringLiteral("  }") << QStringLiteral("}");
    // Only a table in use has a controller to route to.
    for (const LaravelModel &model : std::as_const(out.models)) {
        // The search always finds a table, since each model was made from an entry of tables under
        // the same lower-case name, and seen keeps those names unique. The pointer stays valid
        // because tables no longer changes.
        const GenTable *t = nullptr;
        for (const GenTable &c : tables)
            if (c.table.iname.trimmed().toLower() == model.table)
                t = &c;
        out.routes << QStringLiteral("Route::resource('") + t->table.name.trimmed().toLower() +
                          QStringLiteral("', ") + model.model + QStringLiteral("Controller::class);");
    }
    return true;
}

// Inserts the names unchecked; createLaravelModel() checks them first. The guarded list keeps the
// key and both time columns out of mass assignment, which matters because the generated controller
// passes the whole request to create() and update().
QStringList laravelModelLines(const LaravelModel &m)
{
    return {QStringLiteral("<?php"),
            QString(),
            QStringLiteral("namespace App\\Models;"),
            QString(),
            QStringLiteral("use Illuminate\\Database\\Eloquent\\Factories\\HasFactory;"),
            QStringLiteral("use Illuminate\\Database\\Eloquent\\Model;"),
            QString(),
            QStringLiteral("class ") + m.model + QStringLiteral(" extends Model"),
            QStringLiteral("{"),
            QStringLiteral("  protected $table = '") + m.table + QStringLiteral("';"),
            QStringLiteral("  protected $primaryKey = '") + m.key + QStringLiteral("';"),
            QStringLiteral("  const CREATED_AT = 'anldat';"),
            QStringLiteral("  const UPDATED_AT = 'aendat';"),
            QStringLiteral("  protected $guarded = ['") + m.key + QStringLiteral("', 'aendat', 'anldat'];"),
            QStringLiteral("  use HasFactory;"),
            QStringLiteral("}")};
}

QStringList laravelControllerLines(const LaravelModel &m)
{
    // The model Kunde gives the PHP variable $kunde, used only in update().
    const QString var = u'$' + m.model.toLower();
    QStringList l;
    l << QStringLiteral("<?php") << QString() << QStringLiteral("namespace App\\Http\\Controllers;")
      << QString() << QStringLiteral("use App\\Models\\") + m.model + u';'
      << QStringLiteral("use Illuminate\\Http\\Request;") << QString()
      << QStringLiteral("class ") + m.model + QStringLiteral("Controller extends Controller")
      << QStringLiteral("{");
    // Writes the comment block into l, so it must be called directly before the lines of the
    // function it describes.
    const auto doc = [&l](const QString &purpose, const QStringList &params) {
        l << QStringLiteral("    /**") << QStringLiteral("     * ") + purpose << QStringLiteral("     *");
        for (const QString &p : params)
            l << QStringLiteral("     * @param  ") + p;
        l << QStringLiteral("     * @return \\Illuminate\\Http\\Response") << QStringLiteral("     */");
    };
    doc(QStringLiteral("Display a listing of the resource."), {});
    l << QStringLiteral("    public function index()") << QStringLiteral("    {")
      << QStringLiteral("        return ") + m.model + QStringLiteral("::all();") << QStringLiteral("    }")
      << QString();
    doc(QStringLiteral("Store a newly created resource in storage."),
        {QStringLiteral("\\Illuminate\\Http\\Request  $request")});
    l << QStringLiteral("    public function store(Request $request)") << QStringLiteral("    {")
      << QStringLiteral("        // $request->validate([")
      << QStringLiteral("        //     'bez' => 'required'") << QStringLiteral("        // ]);")
      << QStringLiteral("        return ") + m.model + QStringLiteral("::create($request->all());")
      << QStringLiteral("    }") << QString();
    doc(QStringLiteral("Display the specified resource."), {QStringLiteral("int  $id")});
    l << QStringLiteral("    public function show($id)") << QStringLiteral("    {")
      << QStringLiteral("        return ") + m.model + QStringLiteral("::find($id);")
      << QStringLiteral("    }") << QString();
    doc(QStringLiteral("Update the specified resource in storage."),
        {QStringLiteral("\\Illuminate\\Http\\Request  $request"), QStringLiteral("int  $id")});
    l << QStringLiteral("    public function update(Request $request, $id)") << QStringLiteral("    {")
      << QStringLiteral("        ") + var + QStringLiteral(" = ") + m.model + QStringLiteral("::find($id);")
      << QStringLiteral("        ") + var + QStringLiteral("->update($request->all());")
      << QStringLiteral("        return ") + var + u';' << QStringLiteral("    }") << QString();
    doc(QStringLiteral("Remove the specified resource from storage."), {QStringLiteral("int  $id")});
    // The last function is followed by the brace that closes the class, so a new function has to
    // be inserted before this one or take over that brace.
    l << QStringLiteral("    public function destroy($id)") << QStringLiteral("    {")
      << QStringLiteral("        return ") + m.model + QStringLiteral("::destroy($id);")
      << QStringLiteral("    }") << QStringLiteral("}");
    return l;
}

// Works on the given columns only, without a database, and keeps their order. Names are put in
// lower case but not checked; tBoStructure() does that beforehand. The key type is always "N", as
// there is no catalogue row to take it from.
QString tBoStructureText(const QString &alias, const QList<ColumnInfo> &columns)
{
    QStringList l;
    l << QStringLiteral("// Feldbeschreibung für: ") + alias << QStringLiteral("ckeytype = \"N\";")
      << QStringLiteral("settabledefdimension(") + QString::number(columns.size()) + QStringLiteral(");")
      << QStringLiteral("settabledefcolumns(3);");
    for (int i = 0; i < columns.size(); ++i)
        l << threeColumnLine(i + 1, columns.at(i).name.toLower(), QString(columns.at(i).type),
                             columns.at(i).width);
    // Lines are separated by a carriage return alone, and three more end the text; the extended
    // form ends with one.
    return l.join(u'\r') + QStringLiteral("\r\r\r");
}

QString tBoExtStructureText(const QList<ColumnInfo> &columns)
{
    QStringList l;
    l << QStringLiteral("ckeytype = \"N\";")
      << QStringLiteral("settabledefdimension(") + QString::number(columns.size()) + QStringLiteral(");");
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = columns.at(i).name.toLower();
        // A database column has no caption of its own, so its capitalized name stands in: ort gets
        // "Ort".
        l << fiveColumnLine(i + 1, name, QString(columns.at(i).type), columns.at(i).width, capitalized(name));
    }
    l << QStringLiteral("finalizetabledef();");
    return l.join(u'\r') + u'\r';
}

bool pdc2boctd()
{
    // The app id is part of the file name, so catalogues of different applications don't overwrite
    // each other's output in one folder.
    return generate(QStringLiteral("bocfd-") + pdcAppId() + QStringLiteral(".txt"),
                    [](const QList<PdcRow> &r, QStringList &l, QString &e) {
                        return pdcFieldTablesLines(r, false, l, e);
                    });
}

bool pdc2boctdn()
{
    return generate(QStringLiteral("bocfdn-") + pdcAppId() + QStringLiteral(".txt"),
                    [](const QList<PdcRow> &r, QStringList &l, QString &e) {
                        return pdcFieldTablesLines(r, true, l, e);
                    });
}

// pdcJsonLines() already has the signature generate() expects, so it needs no lambda, unlike the
// field tables with their extra flag.
bool pdc2dsjson()
{
    return generate(QStringLiteral("ds2json-") + pdcAppId() + QStringLiteral(".txt"), pdcJsonLines);
}

bool pdc2fcsv()
{
    return generate(QStringLiteral("fcsv-") + pdcAppId() + QStringLiteral(".txt"), pdcCsvLines);
}

bool pdc2LaravelMigration()
{
    const QList<PdcRow> rows = storedPdcRows();
    if (genTables(rows).isEmpty())
        return false;
    LaravelOutput out;
    QString error;
    // All lines are built before the first file is written, so a name refused here leaves the
    // folder untouched.
    if (!pdcLaravelLines(rows, pdcAppId(), appContext().today(), out, error))
        return MsgErr(error);
    bool ok = true;
    // ok stands last in the condition, so a failure with one model doesn't stop the following
    // ones, yet the final result stays false. A controller is only written if its model was.
    for (const LaravelModel &m : std::as_const(out.models))
        ok = createLaravelModel(m.model, m.table, m.key) &&
             createLaravelController(m.model, m.table, m.key) && ok;
    // The write comes before ok for the same reason: the migration and the routes are written even
    // after a model has failed.
    ok = writeLines(includeFile(out.migrationFile), out.migration) && ok;
    return writeLines(includeFile(QStringLiteral("routes.php")), out.routes) && ok;
}

bool createLaravelModel(const QString &model, const QString &table, const QString &keyField)
{
    // The names go into a file name and into PHP source, so each one must be an identifier,
    // including a non-empty key. The first bad one ends the call before any folder is created.
    for (const QString &n : {model, table, keyField})
        if (!isIdentifier(n))
            return MsgErr(refusal(QString(), n));
    const QString folder = QDir(pdcIncludeFolder()).filePath(QStringLiteral("models"));
    QDir().mkpath(folder);
    return writeLines(QDir(folder).filePath(model + QStringLiteral(".php")),
                      laravelModelLines({model, table, keyField}));
}

bool createLaravelController(const QString &model, const QString &table, const QString &keyField)
{
    for (const QString &n : {model, table, keyField})
        if (!isIdentifier(n))
            return MsgErr(refusal(QString(), n));
    const QString folder = QDir(pdcIncludeFolder()).filePath(QStringLiteral("controllers"));
    QDir().mkpath(folder);
    // The model Kunde gives KundeController.php, which matches the class name in the file and the
    // one used in routes.php.
    return writeLines(QDir(folder).filePath(model + QStringLiteral("Controller.php")),
                      laravelControllerLines({model, table, keyField}));
}

QString tBoStructure(const QString &table)
{
    const QString name = askTable(table);
    // Without a name the database isn't asked at all. No name and no columns both end below with
    // an empty string and no message, while an unusable column name is reported by checkColumns().
    const QList<ColumnInfo> cols = name.isEmpty() ? QList<ColumnInfo>() : clientColumns(name);
    if (cols.isEmpty() || !checkColumns(cols))
        return QString();
    const QString text = tBoStructureText(name.toLower(), cols);
    putOnClipboard(text);
    return text;
}

// Takes the same path as tBoStructure(), but with the five-column text, which doesn't mention the
// table name.
QString tBoExtStructure(const QString &table)
{
    const QString name = askTable(table);
    const QList<ColumnInfo> cols = name.isEmpty() ? QList<ColumnInfo>() : clientColumns(name);
    if (cols.isEmpty() || !checkColumns(cols))
        return QString();
    const QString text = tBoExtStructureText(cols);
    putOnClipboard(text);
    return text;
}

void putOnClipboard(const QString &text)
{
    // The clipboard exists only in a GUI application. The cast gives null for a console
    // application or none at all, and the text is then simply not copied; the callers still return
    // it.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (QClipboard *c = QGuiApplication::clipboard())
            c->setText(text);
}

} // namespace kita
