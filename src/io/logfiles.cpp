/*
 * Keeps the register of log files as rows of one system table. A single static table definition
 * feeds three users: the catalogue entry, the field list that bologfiles sets up for itself, and
 * the creation of the table where the database lacks it. Building a bologfiles registers the table
 * first and then describes the object, after which addlogfile fills one new row and writes it.
 * registerlogfile passes the fields of an xlogfile to a temporary bologfiles.
 */
#include "io/logfiles.h"

#include "data/catalogue.h"
#include "data/session.h"
#include "io/logfile.h"
#include "util/appcontext.h"

namespace kita {

namespace {

const TableDef &logFilesDef()
{
    static const TableDef def = [] {
        TableDef t;
        t.name = QStringLiteral("logfiles");
        t.scope = TableScope::System;
        t.keyField = QStringLiteral("lognr");
        t.fields = {
            {QStringLiteral("lognr"), u'I', 4, 0},     {QStringLiteral("typ"), u'C', 30, 0},
            {QStringLiteral("betreff"), u'C', 200, 0}, {QStringLiteral("datei"), u'C', 120, 0},
            {QStringLiteral("begtime"), u'T', 8, 0},   {QStringLiteral("endtime"), u'T', 8, 0},
            {QStringLiteral("anluser"), u'I', 4, 0},   {QStringLiteral("mannr"), u'I', 4, 0},
        };
        t.tags = {{QStringLiteral("mannr"), QStringLiteral("mannr"), false}};
        return t;
    }();
    return def;
}

} // namespace

void registerLogFilesTable()
{
    // The work sits in the initialiser of a local static, so every bologfiles built may call this:
    // later calls do nothing, and simultaneous first calls wait for one another.
    static const bool done = [] {
        Catalogue::instance().addTable(logFilesDef());
        DataIdDef id;
        id.id = QStringLiteral("lf");
        id.table = QStringLiteral("logfiles");
        id.pathMacro = QStringLiteral("%s\\");
        id.server = true;
        Catalogue::instance().addDataId(id);
        return true;
    }();
    (void)done;
}

bologfiles::bologfiles()
{
    registerLogFilesTable();
    define({.table = "logfiles",
            .key = "lognr",
            .dsid = "lf",
            .name = "LogFiles",
            .path = "%s\\",
            .mode = "o",
            .autokeymode = "Ms",
            .appendonsave = true});
    ckeytype = QStringLiteral("N");
    cautokeyname = QStringLiteral("LOGFILES");
}

bool bologfiles::createtabledef()
{
    const TableDef &t = logFilesDef();
    settabledefdimension(int(t.fields.size()));
    // The list counts from 0 but settabledef is given positions from 1, so lognr becomes 1 and
    // mannr 8.
    for (int i = 0; i < t.fields.size(); ++i)
        settabledef(i + 1, t.fields.at(i).name, t.fields.at(i).type, t.fields.at(i).width);
    settabledefcolumns(3);
    return true;
}

bool bologfiles::addlogfile(const QString &type, const QString &heading, const QString &file,
                            const QDateTime &start, qint64 mannr)
{
    // Text made only of blanks counts as missing, and the refusal comes before the database is
    // touched.
    if (type.trimmed().isEmpty() || heading.trimmed().isEmpty())
        return false;
    // The register comes with the system folder; one that went missing is made anew.
    Session *s = currentSession();
    if (s && s->isOpen() && !appContext().serverMode() &&
        !s->connection().tableExists(QStringLiteral("logfiles"), QString::fromLatin1(Session::kSystemSchema)))
        Catalogue::createTable(s->connection(), logFilesDef(), QString::fromLatin1(Session::kSystemSchema));
    if (!new_())
        return false;
    // One reading of the clock serves both times, so without a valid start begtime and endtime are
    // exactly equal.
    const QDateTime now = appContext().now();
    ds.set(QStringLiteral("typ"), type.trimmed());
    ds.set(QStringLiteral("betreff"), heading.trimmed());
    ds.set(QStringLiteral("datei"), file.trimmed());
    ds.set(QStringLiteral("begtime"), start.isValid() ? start : now);
    ds.set(QStringLiteral("endtime"), now);
    ds.set(QStringLiteral("mannr"), mannr);
    return write();
}

bool xlogfile::registerlogfile()
{
    bologfiles reg;
    return reg.addlogfile(ctype, chead, clogfilebase, tstarttime, nlogmannr);
}

} // namespace kita
