/*
 * Checks the generators that turn rows of the data catalogue into table definitions, JSON and CSV
 * text and Laravel sources. Small builders make the catalogue rows by hand. The plain tests pass
 * them straight to the functions that return lines, while the PdcGenFiles tests store them in
 * sys.syspdc first and let the generators read them there and write files. Much of the output is
 * compared character for character, so a change in spacing or line order has to be made in the
 * expected text as well.
 */
#include "data/pdc.h"
#include "io/pdcgen.h"
#include "support/clientfixture.h"

#include <QFile>

using namespace kita;
using namespace kita::test;

namespace {

// For a table row, ftype carries the type of the key and fields the name of the key column. Both
// members mean something else in field and index rows.
PdcRow table(const char *did, const char *iname, const char *name, const char *descr, const char *keyType,
             const char *status, const char *key)
{
    PdcRow r;
    r.did = QString::fromUtf8(did);
    r.type = QStringLiteral("T");
    r.iname = QString::fromUtf8(iname);
    r.name = QString::fromUtf8(name);
    r.descr = QString::fromUtf8(descr);
    r.ftype = QString::fromUtf8(keyType);
    r.status = QString::fromUtf8(status);
    r.fields = QString::fromUtf8(key);
    return r;
}

// Here ftype is the type of the column itself, and fields holds extras such as "auto_increment".
PdcRow field(const char *did, int fnr, const char *iname, const char *type, int length,
             const char *fields = "")
{
    PdcRow r;
    r.did = QString::fromUtf8(did);
    r.type = QStringLiteral("F");
    r.fnr = fnr;
    r.iname = QString::fromUtf8(iname);
    // Joins the data id and the field name with a capital: "gr" and "bez" give "grBez". The
    // generator later cuts the id off again to get the caption "Bez".
    r.name = r.did + r.iname.left(1).toUpper() + r.iname.mid(1);
    r.ftype = QString::fromUtf8(type);
    r.flength = length;
    r.fields = QString::fromUtf8(fields);
    r.status = QStringLiteral("A");
    return r;
}

// In an index row fields names the indexed columns. Left empty, the index name has to serve as the
// column, as the migration test shows for mnr.
PdcRow index(const char *did, int fnr, const char *iname, const char *ftype, const char *status,
             const char *fields = "")
{
    PdcRow r;
    r.did = QString::fromUtf8(did);
    r.type = QStringLiteral("I");
    r.fnr = fnr;
    r.iname = QString::fromUtf8(iname);
    r.ftype = QString::fromUtf8(ftype);
    r.status = QString::fromUtf8(status);
    r.fields = QString::fromUtf8(fields);
    return r;
}

// Two tables for the server, one no longer in use; the field rows of the child table
// stored out of their order.
QList<PdcRow> twoTables()
{
    // Other tests change rows by position: 0 is the table kind, 1 its field name and 12 the index
    // mnr. A row inserted before these shifts them and makes the refusal cases damage the wrong
    // entry. Lengths such as 20 and 30 for C, or 2 and 3 for N, are chosen so that each lands on a
    // different column type in the migration.
    return {table("ki", "kind", "KIND", "Kind", "I", "fo", "kindnr"),
            field("ki", 2, "name", "C", 30),
            field("ki", 1, "kindnr", "I", 4, "auto_increment"),
            field("ki", 3, "kurz", "C", 20),
            field("ki", 4, "geburt", "D", 8),
            field("ki", 5, "betrag", "Y", 8),
            field("ki", 6, "notiz", "M", 4),
            field("ki", 7, "bem", "M", 200),
            field("ki", 8, "aktiv", "L", 1),
            field("ki", 9, "anldat", "T", 8),
            field("ki", 10, "aendat", "T", 8),
            index("ki", 1, "kindnr", "P", "fo"),
            index("ki", 2, "mnr", "", "o"),
            index("ki", 3, "name", "", "f"),
            table("gr", "Gruppe", "GRUPPE", "Gruppe", "C", "o", "grunr"),
            field("gr", 1, "grunr", "I", 4),
            field("gr", 2, "art", "N", 2),
            field("gr", 3, "menge", "N", 3),
            field("gr", 4, "bild", "B", 4),
            field("gr", 5, "zeit", "T", 8),
            index("gr", 1, "bez", "", "o", "bez"),
            table("al", "alt", "ALT", "nicht mehr benutzt", "N", "o", "id")};
}

QString joined(const QStringList &lines)
{
    // No newline follows the last line, so an expected text ending in "\n" means that the list
    // ends with an empty line.
    return lines.join(u'\n');
}

TEST(PdcGen, FieldTablesInBothForms)
{
    // Field 2 is listed before field 1 to show that the output follows fnr and not the order of
    // the rows. The second table has no fields and still gets its heading, with a dimension of 0.
    const QList<PdcRow> rows = {table("gr", "gruppe", "GRUPPE", "Gruppe", "I", "o", "grunr"),
                                field("gr", 2, "bez", "C", 30), field("gr", 1, "grunr", "I", 4),
                                table("ab", "abc", "ABC", "Abc", "C", "f", "id")};
    QStringList three, five;
    QString error;
    ASSERT_TRUE(pdcFieldTablesLines(rows, false, three, error));
    ASSERT_TRUE(pdcFieldTablesLines(rows, true, five, error));
    EXPECT_EQ(joined(three), "// Feldtabelle: GRUPPE\n"
                             "ckeytype = \"N\";\n"
                             "settabledefdimension(2);\n"
                             "settabledefcolumns(3);\n"
                             "settabledef(1, \"grunr\", u'I', 4);\n"
                             "settabledef(2, \"bez\", u'C', 30);\n"
                             "\n"
                             "// Feldtabelle: ABC\n"
                             "ckeytype = \"C\";\n"
                             "settabledefdimension(0);\n"
                             "settabledefcolumns(3);\n");
    // The caption is the catalogue name without its data id: grBez gives Bez.
    EXPECT_EQ(joined(five), "// Feldtabelle: GRUPPE\n"
                            "ckeytype = \"N\";\n"
                            "settabledefdimension(2);\n"
                            "settabledef(1 , \"grunr\"     , u'I', 4    , \"\", \"Grunr\");\n"
                            "settabledef(2 , \"bez\"       , u'C', 30   , \"\", \"Bez\");\n"
                            "finalizetabledef();\n"
                            "\n"
                            "// Feldtabelle: ABC\n"
                            "ckeytype = \"C\";\n"
                            "settabledefdimension(0);\n"
                            "finalizetabledef();\n");
}

TEST(PdcGen, JsonRoutineAndCsvFieldList)
{
    // "Bez" is stored with a capital and has to come out as "bez" in both outputs.
    const QList<PdcRow> rows = {table("gr", "gruppe", "GRUPPE", "Gruppe", "I", "o", "grunr"),
                                field("gr", 2, "Bez", "C", 30), field("gr", 1, "grunr", "I", 4),
                                table("ab", "abc", "ABC", "Abc", "C", "f", "id")};
    QStringList json, csv;
    QString error;
    ASSERT_TRUE(pdcJsonLines(rows, json, error));
    ASSERT_TRUE(pdcCsvLines(rows, csv, error));
    EXPECT_EQ(joined(json), "// Feldtabelle: GRUPPE\n"
                            "const auto ds2json = [this](auto &oJSON) {\n"
                            "    oJSON.openRoot();\n"
                            "    oJSON.addElement(\"grunr\", ds.value(\"grunr\"), u'I', true);\n"
                            "    oJSON.addElement(\"bez\", ds.value(\"bez\"), u'C', true);\n"
                            "    oJSON.endRoot();\n"
                            "};\n"
                            "\n"
                            "// Feldtabelle: ABC\n"
                            "const auto ds2json = [this](auto &oJSON) {\n"
                            "    oJSON.endRoot();\n"
                            "};\n");
    // Each column is prefixed with the data id of its table. A table without fields leaves an
    // empty line under its heading.
    EXPECT_EQ(joined(csv), "# Feldtabelle: GRUPPE\n"
                           "gr.grunr, gr.bez\n"
                           "\n"
                           "# Feldtabelle: ABC\n"
                           "\n");
}

TEST(PdcGen, LaravelMigrationOfTwoTables)
{
    LaravelOutput out;
    QString error;
    // The date is handed in and not taken from the clock, so the file name below stays the same on
    // every run.
    ASSERT_TRUE(pdcLaravelLines(twoTables(), QStringLiteral("kita"), QDate(2026, 3, 7), out, error))
        << error.toStdString();
    EXPECT_EQ(out.migrationFile, "2026_03_07_000000_create_kita_table.php");
    // Length and name decide the column as well as the type: C 20 gives char but C 30 string, M 4
    // gives text but M 200 string, N 2 gives tinyInteger but N 3 integer. Of the T fields, anldat
    // and aendat get their own defaults and zeit is nullable. The B field bild gets no column. The
    // key kindnr becomes bigIncrements through auto_increment and needs no primary line, unlike
    // grunr. The index on name has the status "f" and is left out, while those with "o" appear.
    // The table alt is only dropped, never created.
    EXPECT_EQ(joined(out.migration), "<?php\n"
                                     "\n"
                                     "use Illuminate\\Database\\Migrations\\Migration;\n"
                                     "use Illuminate\\Database\\Schema\\Blueprint;\n"
                                     "use Illuminate\\Support\\Facades\\Schema;\n"
                                     "\n"
                                     "class CreateKitaTable extends Migration\n"
                                     "{\n"
                                     "  public function up()\n"
                                     "  {\n"
                                     "    // Tabelle KIND\n"
                                     "    Schema::create('kind', function (Blueprint $table) {\n"
                                     "      $table->bigIncrements('kindnr');\n"
                                     "      $table->string('name', 30)->default('');\n"
                                     "      $table->char('kurz', 20)->default('');\n"
                                     "      $table->date('geburt')->nullable();\n"
                                     "      $table->decimal('betrag', 12, 4)->default('0.0000');\n"
                                     "      $table->text('notiz')->nullable();\n"
                                     "      $table->string('bem', 200)->default('');\n"
                                     "      $table->boolean('aktiv')->default('0');\n"
                                     "      $table->dateTime('anldat')->useCurrent();\n"
                                     "      $table->dateTime('aendat')->useCurrentOnUpdate();\n"
                                     "      $table->index('MNR', 'MNR');\n"
                                     "    });\n"
                                     "\n"
                                     "    // Tabelle GRUPPE\n"
                                     "    Schema::create('gruppe', function (Blueprint $table) {\n"
                                     "      $table->bigInteger('grunr')->default('0');\n"
                                     "      $table->tinyInteger('art')->default('0');\n"
                                     "      $table->integer('menge')->default('0');\n"
                                     "      $table->dateTime('zeit')->nullable();\n"
                                     "      $table->primary('grunr');\n"
                                     "      $table->index('bez', 'BEZ');\n"
                                     "    });\n"
                                     "\n"
                                     "  }\n"
                                     "\n"
                                     "  public function down()\n"
                                     "  {\n"
                                     "    Schema::dropIfExists('kind');\n"
                                     "    Schema::dropIfExists('gruppe');\n"
                                     "    Schema::dropIfExists('alt');\n"
                                     "  }\n"
                                     "}");
    // Paths use the table name in small letters, while the controller takes its name from the
    // description of the table.
    EXPECT_EQ(joined(out.routes), "Route::resource('kind', KindController::class);\n"
                                  "Route::resource('gruppe', GruppeController::class);");
    // This has to be an ASSERT, because models[1] below would be out of range with fewer entries.
    ASSERT_EQ(out.models.size(), 2);
    EXPECT_EQ(out.models[1].model, "Gruppe");
    EXPECT_EQ(out.models[1].table, "gruppe");
    EXPECT_EQ(out.models[1].key, "grunr");
}

TEST(PdcGen, ModelAndController)
{
    // The members are the model class, the table and the key column, in this order.
    const LaravelModel m{QStringLiteral("Kind"), QStringLiteral("kind"), QStringLiteral("kindnr")};
    EXPECT_EQ(joined(laravelModelLines(m)), "<?php\n"
                                            "\n"
                                            "namespace App\\Models;\n"
                                            "\n"
                                            "use Illuminate\\Database\\Eloquent\\Factories\\HasFactory;\n"
                                            "use Illuminate\\Database\\Eloquent\\Model;\n"
                                            "\n"
                                            "class Kind extends Model\n"
                                            "{\n"
                                            "  protected $table = 'kind';\n"
                                            "  protected $primaryKey = 'kindnr';\n"
                                            "  const CREATED_AT = 'anldat';\n"
                                            "  const UPDATED_AT = 'aendat';\n"
                                            "  protected $guarded = ['kindnr', 'aendat', 'anldat'];\n"
                                            "  use HasFactory;\n"
                                            "}");
    const QString c = joined(laravelControllerLines(m));
    // The controller is checked in pieces: its head here, the method bodies in the loop and the
    // number of doc comments at the end.
    EXPECT_TRUE(
        c.startsWith("<?php\n\nnamespace App\\Http\\Controllers;\n\nuse App\\Models\\Kind;\n"
                     "use Illuminate\\Http\\Request;\n\nclass KindController extends Controller\n{\n"));
    // The last piece includes the closing brace of the class, so destroy has to be the last
    // method.
    for (const char *body :
         {"    public function index()\n    {\n        return Kind::all();\n    }",
          "        // $request->validate([\n        //     'bez' => 'required'\n        // ]);\n"
          "        return Kind::create($request->all());",
          "    public function show($id)\n    {\n        return Kind::find($id);",
          "    public function update(Request $request, $id)\n    {\n"
          "        $kind = Kind::find($id);\n        $kind->update($request->all());\n"
          "        return $kind;",
          "    public function destroy($id)\n    {\n        return Kind::destroy($id);\n    }\n}"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(body))) << body;
    // One for each of the five actions: index, store, show, update and destroy.
    EXPECT_EQ(c.count(QStringLiteral("@return \\Illuminate\\Http\\Response")), 5);
}

// Names end up inside generated source code and file names, so one that could end a string or lead
// into another folder must stop the generator.
TEST(PdcGen, NamesThatAreNoIdentifiersAreRefused)
{
    struct Case
    {
        // what labels the case in failure output, change damages one row, and name is the text the
        // error message has to quote.
        const char *what;
        std::function<void(QList<PdcRow> &)> change;
        const char *name;
    };
    const QList<Case> cases = {
        {"field with a blank", [](QList<PdcRow> &r) { r[1].iname = QStringLiteral("na me"); }, "na me"},
        {"field ending a text", [](QList<PdcRow> &r) { r[1].iname = QStringLiteral("x\");"); }, "x\");"},
        {"model with a path", [](QList<PdcRow> &r) { r[0].descr = QStringLiteral("../Kind"); }, "../Kind"},
        {"empty model name", [](QList<PdcRow> &r) { r[0].descr.clear(); }, ""},
        {"caption with a quote", [](QList<PdcRow> &r) { r[1].name = QStringLiteral("kiNa\"me"); },
         "kiNa\"me"},
        {"index ending its text", [](QList<PdcRow> &r) { r[12].fields = QStringLiteral("a'); drop"); },
         "a'); drop"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh list for each case, so that the damage of one does not carry over to the next.
        QList<PdcRow> rows = twoTables();
        c.change(rows);
        QStringList five, l;
        LaravelOutput out;
        QString e1, e2;
        const bool fields = pdcFieldTablesLines(rows, true, five, e1);
        const bool laravel = pdcLaravelLines(rows, QStringLiteral("kita"), QDate(2026, 1, 1), out, e2);
        // A single generator need not look at every kind of row, so it is enough if one of the two
        // refuses.
        EXPECT_FALSE(fields && laravel);
        // Takes the message of the generator that refused. If the field tables succeeded, it is
        // the Laravel one in e2; if both refused, e1 is read.
        const QString error = fields ? e2 : e1;
        // For the empty model name this looks for two quotes with nothing between them.
        EXPECT_TRUE(error.contains(u'\'' + QString::fromUtf8(c.name) + u'\'')) << error.toStdString();
    }
    LaravelOutput out;
    QString error;
    // The application name becomes part of the migration class, as in CreateKitaTable, so a blank
    // in it is refused too.
    EXPECT_FALSE(pdcLaravelLines(twoTables(), QStringLiteral("my app"), QDate(2026, 1, 1), out, error));
}

TEST(PdcGen, StructureOfAClientTable)
{
    const QList<ColumnInfo> cols = {{QStringLiteral("IDNR"), u'I', 4, 0},
                                    {QStringLiteral("Bez"), u'C', 40, 0}};
    // These texts separate their lines with a lone carriage return, unlike the lists of lines
    // above. Column names are put in small letters: IDNR becomes idnr.
    EXPECT_EQ(tBoStructureText(QStringLiteral("gruppe"), cols),
              "// Feldbeschreibung für: gruppe\rckeytype = \"N\";\rsettabledefdimension(2);\r"
              "settabledefcolumns(3);\rsettabledef(1, \"idnr\", u'I', 4);\rsettabledef(2, \"bez\", u'C', "
              "40);\r\r\r");
    // With no catalogue name at hand, the caption comes from the column itself, in small letters
    // with a capital first: IDNR gives "Idnr".
    EXPECT_EQ(tBoExtStructureText(cols), "ckeytype = \"N\";\rsettabledefdimension(2);\r"
                                         "settabledef(1 , \"idnr\"      , u'I', 4    , \"\", \"Idnr\");\r"
                                         "settabledef(2 , \"bez\"       , u'C', 40   , \"\", \"Bez\");\r"
                                         "finalizetabledef();\r");
}

// Gives each test a database whose catalogue holds exactly the rows of twoTables(), and a program
// folder inside the temporary directory.
class PdcGenFiles : public ClientFixture
{
protected:
    // The order matters: the base class comes first because db() is used right after it, and the
    // system tables must exist before rows can be deleted or inserted. A failed ASSERT in here
    // makes GoogleTest skip the test body.
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(createSystemTables(db()));
        registerPdcTables();
        ASSERT_TRUE(refreshProjectDirectory(db()));
        // Clears whatever the setup has entered, so that the tests see only their own rows.
        ASSERT_TRUE(db().exec("DELETE FROM sys.syspdc"));
        int key = 0;
        // idnr is counted up from 1 in list order, so the fields of kind are stored out of
        // sequence here as well.
        for (const PdcRow &r : twoTables())
            ASSERT_TRUE(
                db().exec("INSERT INTO sys.syspdc (idnr, did, type, fnr, iname, name, descr, ftype, "
                          "flength, status, expr, fields) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                          {Value(++key), Value(r.did), Value(r.type), Value(r.fnr), Value(r.iname),
                           Value(r.name), Value::memo(r.descr), Value(r.ftype), Value(r.flength),
                           Value(r.status), Value::memo(r.expr), Value::memo(r.fields)}));
        // Must be set before a generator runs, since include() below expects the files under this
        // folder.
        ctx.setFolder(u'a', dir.path() + QStringLiteral("/prog"));
    }
    QString include(const QString &name) const
    {
        // An empty name gives the path of the include folder itself, which the last test uses.
        return dir.path() + QStringLiteral("/prog/include/") + name;
    }
    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened gives an empty array, so the comparison fails instead of
        // the read. Without the Text flag the line ends arrive as stored, and "\r\n" can be
        // checked.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(PdcGenFiles, GeneratorsWriteTheStoredCatalogueIntoTheIncludeFolder)
{
    ASSERT_TRUE(pdc2boctd());
    ASSERT_TRUE(pdc2boctdn());
    ASSERT_TRUE(pdc2dsjson());
    ASSERT_TRUE(pdc2fcsv());
    ASSERT_TRUE(pdc2LaravelMigration());
    const QByteArray fcsv = bytes(include("fcsv-VelnarDIVA.txt"));
    // The files end their lines with "\r\n", although the functions return bare lines.
    EXPECT_TRUE(fcsv.startsWith("# Feldtabelle: KIND\r\nki.kindnr, ki.name, ki.kurz, ki.geburt"));
    EXPECT_TRUE(bytes(include("bocfd-VelnarDIVA.txt")).contains("settabledef(1, \"kindnr\", u'I', 4);\r\n"));
    EXPECT_TRUE(bytes(include("bocfdn-VelnarDIVA.txt")).contains("finalizetabledef();\r\n"));
    EXPECT_TRUE(bytes(include("ds2json-VelnarDIVA.txt")).contains("oJSON.addElement(\"zeit\""));
    EXPECT_TRUE(bytes(include("2025_12_24_000000_create_VelnarDIVA_table.php"))
                    .contains("class CreateVelnarDIVATable extends Migration\r\n"));
    // The whole file is compared, which shows that the last line ends with a line break too.
    EXPECT_EQ(bytes(include("routes.php")), "Route::resource('kind', KindController::class);\r\n"
                                            "Route::resource('gruppe', GruppeController::class);\r\n");
    EXPECT_TRUE(bytes(include("models/Gruppe.php")).contains("  protected $primaryKey = 'grunr';\r\n"));
    EXPECT_TRUE(bytes(include("controllers/KindController.php")).contains("return Kind::all();"));
    // The table no longer in use has neither model nor controller.
    EXPECT_FALSE(QFile::exists(include("models/nicht mehr benutzt.php")));
    // Counting the files also catches a model written for the unused table under some other name.
    EXPECT_EQ(QDir(include("models")).entryList(QDir::Files).size(), 2);
}

TEST_F(PdcGenFiles, ARefusedNameWritesNothing)
{
    // The bad name sits in the second table, so the first one is fine by itself. The missing file
    // shows that the first table was not written ahead of the refusal.
    ASSERT_TRUE(db().exec("UPDATE sys.syspdc SET iname = 'x y' WHERE did = 'gr' AND type = 'F' AND fnr = 2"));
    // The expectation has to be in place before the generator runs, and satisfied() afterwards
    // tells whether the message really came.
    prompter.expectMessage(
        QStringLiteral("Der Katalogeintrag gr enthält den ungültigen Namen 'x y'. Es wurde "
                       "nichts erzeugt."));
    EXPECT_FALSE(pdc2boctd());
    EXPECT_TRUE(prompter.satisfied());
    EXPECT_FALSE(QFile::exists(include("bocfd-VelnarDIVA.txt")));
}

TEST_F(PdcGenFiles, AnEmptyCatalogueWritesNoFile)
{
    ASSERT_TRUE(db().exec("DELETE FROM sys.syspdc"));
    EXPECT_FALSE(pdc2fcsv());
    EXPECT_FALSE(pdc2LaravelMigration());
    // Not even the folder may appear, so the generators have to notice the empty catalogue before
    // they create it.
    EXPECT_FALSE(QDir(include(QString())).exists());
}

} // namespace
