#pragma once

#include "data/bo.h"
#include "data/boenv.h"
#include "data/catalogue.h"
#include "data/systables.h"
#include "support/catalogueentries.h"
#include "support/clientfixture.h"

#include <QStringList>

namespace kita::test {

// A client table of children, a table of banks with typed keys and a table of
// positions numbered per parent, for the business-object tests.
inline void registerBoTestTables(CatalogueEntries &entries)
{
    auto fd = [](const char *n, char t, int w = 0, int d = 0) {
        return FieldDef{QString::fromLatin1(n), QChar(t), w, d};
    };
    TableDef kind;
    kind.name = QStringLiteral("bokind");
    kind.keyField = QStringLiteral("kindnr");
    kind.fields = {fd("kindnr", 'I', 4),  fd("name", 'C', 30),     fd("vorname", 'C', 30),
                   fd("betrag", 'Y', 8),  fd("faktor", 'N', 6, 2), fd("geburt", 'D', 8),
                   fd("aktiv", 'L', 1),   fd("notiz", 'M', 4),     fd("typ", 'C', 1),
                   fd("anldat", 'T', 8),  fd("anluser", 'I', 4),   fd("aendat", 'T', 8),
                   fd("aenuser", 'I', 4), fd("mnr", 'I', 4)};
    kind.tags = {{QStringLiteral("name"), QStringLiteral("name"), false}};
    entries.addTable(kind);
    entries.addDataId({QStringLiteral("bk"), QStringLiteral("bokind"), QStringLiteral("%d\\"), true});

    TableDef bank;
    bank.name = QStringLiteral("bobank");
    bank.keyField = QStringLiteral("blz");
    bank.fields = {fd("blz", 'C', 8), fd("bez", 'C', 40), fd("ort", 'C', 30)};
    entries.addTable(bank);

    TableDef pos;
    pos.name = QStringLiteral("bopos");
    pos.keyField = QStringLiteral("idnr");
    pos.fields = {fd("idnr", 'I', 4), fd("parent", 'I', 4), fd("lfdnr", 'I', 4), fd("text", 'C', 20)};
    entries.addTable(pos);
}

// The children's business object: declared five-column table, change log on, and
// every hook recorded in the order it ran.
class bokindtest : public xbo
{
public:
    bokindtest()
    {
        cprimarytable = QStringLiteral("bokind");
        ckeyfield = QStringLiteral("kindnr");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("ki");
        cname = QStringLiteral("Kind");
        cautokeymode = QStringLiteral("Md");
        lappendonsave = true;
        llogdatachange = true;
    }
    QStringList hooks;
    bool refuseSave = false;
    bool refuseDelete = false;

protected:
    bool createtabledef() override
    {
        settabledefdimension(14);
        settabledef(1, QStringLiteral("kindnr"), u'I', 4);
        settabledef(2, QStringLiteral("name"), u'C', 30);
        settabledef(3, QStringLiteral("vorname"), u'C', 30);
        settabledef(4, QStringLiteral("betrag"), u'Y', 8, QString(), QStringLiteral("Beitrag"));
        settabledef(5, QStringLiteral("faktor"), u'N', 6);
        settabledef(6, QStringLiteral("geburt"), u'D', 8, QString(), QStringLiteral("Geburtsdatum"));
        settabledef(7, QStringLiteral("aktiv"), u'L', 1);
        settabledef(8, QStringLiteral("notiz"), u'M', 4);
        settabledef(9, QStringLiteral("typ"), u'C', 1);
        settabledef(10, QStringLiteral("anldat"), u'T', 8);
        settabledef(11, QStringLiteral("anluser"), u'I', 4);
        settabledef(12, QStringLiteral("aendat"), u'T', 8);
        settabledef(13, QStringLiteral("aenuser"), u'I', 4);
        settabledef(14, QStringLiteral("mnr"), u'I', 4);
        finalizetabledef();
        return true;
    }
    bool setdefaultvalues() override { return hooks << QStringLiteral("setdefaultvalues"), true; }
    bool afternewdataset() override { return hooks << QStringLiteral("afternewdataset"), true; }
    bool afterreaddataset() override { return hooks << QStringLiteral("afterreaddataset"), true; }
    bool beforesavedataset() override
    {
        hooks << QStringLiteral("beforesavedataset");
        return !refuseSave;
    }
    bool restorefields() override { return hooks << QStringLiteral("restorefields"), true; }
    bool aftersavedataset() override { return hooks << QStringLiteral("aftersavedataset"), true; }
    bool beforedeletedataset() override
    {
        hooks << QStringLiteral("beforedeletedataset");
        return !refuseDelete;
    }
    bool afterdeletedataset() override { return hooks << QStringLiteral("afterdeletedataset"), true; }
};

// Banks: the user types the key.
class bobanktest : public xbo
{
public:
    bobanktest()
    {
        cprimarytable = QStringLiteral("bobank");
        ckeyfield = QStringLiteral("blz");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("bn");
        cmsginvalidkey = QStringLiteral("Bank mit diesem ID ist bereits vorhanden!");
    }
};

// Positions numbered 1..n per parent, added to the table at new.
class bopostest : public xbo
{
public:
    bopostest()
    {
        cprimarytable = QStringLiteral("bopos");
        ckeyfield = QStringLiteral("idnr");
        cpath = QStringLiteral("%d\\");
        cdsid = QStringLiteral("ps");
        cautokeymode = QStringLiteral("Md");
        cforeignkeyfield = QStringLiteral("parent");
        cforeigndsid = QStringLiteral("ki");
        csequencefield = QStringLiteral("lfdnr");
    }
};

class BoFixture : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ctx.setNow(QDateTime(QDate(2025, 12, 24), QTime(10, 30, 0)));
        ctx.setClient(QStringLiteral("K05"), 5);
        ctx.setFolder(u'd', clientDir());
        setBoUser(7, QStringLiteral("anna"), u'T');
        setBoClientGroupNumber(3);
        setBoMultipleDatabases(true);
        setBoChangeLogOn(true);
        setBoLogDataChange(false);
        registerBoTestTables(entries);
        ASSERT_TRUE(createSystemTables(db())) << db().lastError().toStdString();
        for (const char *t : {"ids", "bokind", "bobank", "bopos"})
            ASSERT_TRUE(Catalogue::createTable(db(), *Catalogue::instance().table(QString::fromLatin1(t)),
                                               QStringLiteral("main")));
    }
    // Rows of a query as "a|b|c" texts.
    QStringList rows(const QString &sql, const Params &params = {}) { return queryRows(db(), sql, params); }
    qint64 count(const QString &table)
    {
        return db().selectValue(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }

    CatalogueEntries entries;
};

} // namespace kita::test
