#include "admin/directoryimports.h"

#include "data/catalogue.h"
#include "data/connection.h"
#include "data/services_tables.h"
#include "data/session.h"
#include "data/sysids.h"
#include "io/ximport.h"
#include "io/xlsxreader.h"
#include "util/appcontext.h"
#include "util/escape.h"

#include <QDir>
#include <QFileInfo>

namespace kita {

namespace {

QString postcodetable()
{
    return QString::fromLatin1(Session::kSystemSchema) + QStringLiteral(".sysplz2");
}

// A cell read as a number: 0 when it holds none.
double numberOf(const QString &cell)
{
    bool ok = false;
    const double d = cell.trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// The digits of a whole number the workbook may have written with decimals ("8001.0").
QString wholeDigits(const QString &cell)
{
    const QString t = cell.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    return digitsOf(dot < 0 ? t : t.left(dot));
}

} // namespace

int fillPostcodeDirectory(Connection &c, const XlsxCells &sheet, const std::function<void(int)> &progress)
{
    registerServiceTables();
    const QString schema = QString::fromLatin1(Session::kSystemSchema);
    const TableDef *def = Catalogue::instance().table(QStringLiteral("sysplz2"));
    if (!def ||
        (!c.tableExists(QStringLiteral("sysplz2"), schema) && !Catalogue::createTable(c, *def, schema)))
        return -1;
    // The old rows go only together with the arrival of the new ones.
    Transaction t(c, Connection::TransactionMode::Immediate);
    if (!t.isActive() || !c.exec(QStringLiteral("DELETE FROM ") + postcodetable()))
        return -1;
    int n = 0;
    for (int row = 2; numberOf(sheet.cell(row, 3)) > 0; ++row) {
        if (!c.exec(QStringLiteral("INSERT INTO ") + postcodetable() +
                        QStringLiteral(" (idnr, plz, ort, land) VALUES (?, ?, ?, ?)"),
                    {Value(qint64(n + 1)), Value(wholeDigits(sheet.cell(row, 3)).rightJustified(5, u'0')),
                     Value(sheet.cell(row, 1).trimmed()), Value(sheet.cell(row, 2).trimmed())}))
            return -1;
        ++n;
        if (progress)
            progress(n);
    }
    return t.commit() ? n : -1;
}

int appendFeeAmountsOfSet(const QString &folder, QString *error)
{
    const QString file = QDir(folder).filePath(QStringLiteral("bartbetr.xml"));
    Session *s = currentSession();
    if (!QFileInfo(file).isFile() || !s || !s->isOpen())
        return 0;
    ximport in;
    // The amounts become the open client's, whatever client the set was written for.
    in.nmannr = appContext().clientNumber();
    // The records under the element name the backup set writes them with.
    if (!in.open(file, QStringLiteral("boBartbetr"), QStringLiteral("BARTBETRAEGE"))) {
        if (error)
            *error = in.cerror;
        return in.cerror.isEmpty() ? 0 : -1;
    }
    Connection &c = s->connection();
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return -1;
    };
    ximportbo &bo = in.bo;
    const int keyIndex = bo.indexOf(bo.ckeyfield);
    std::unique_ptr<Statement> ins = c.prepare(bo.insertStatement());
    if (keyIndex < 0 || !ins || !ins->isValid()) {
        in.close();
        return fail(c.lastError());
    }
    // The rows are the set's as they were: written as one, or not at all.
    Transaction tr(c, Connection::TransactionMode::Immediate);
    int n = 0;
    while (in.read()) {
        if (bo.intvalue(QStringLiteral("bartnr")) <= 0)
            continue;
        const qint64 key = NewIntIDBlock(QStringLiteral("BARTBETR"), 1, bo.ctable, bo.ckeyfield);
        if (key <= 0) {
            in.close();
            return fail(c.lastError());
        }
        bo.setAt(keyIndex, Value(key));
        ins->reset(true);
        bool bound = true;
        for (int i = 0; i < bo.ds.size() && bound; ++i)
            bound = ins->bind(i + 1, bo.ds.at(i));
        if (!bound || !ins->exec()) {
            in.close();
            return fail(c.lastError());
        }
        ++n;
    }
    const QString broken = in.cerror;
    in.close();
    if (!broken.isEmpty())
        return fail(broken);
    if (!tr.commit())
        return fail(c.lastError());
    return n;
}

} // namespace kita
