#include "data/boenv.h"

#include "data/catalogue.h"
#include "data/changelog.h"
#include "data/datareader.h"

namespace kita {

namespace {
struct BoEnv
{
    qint64 userNumber = 0;
    QString userName;
    QChar userRegion;
    qint64 groupNumber = 0;
    bool changeLogOn = true;
    bool logDataChange = false;
    bool multipleDatabases = true;
    QDate refDate;
    QDate refDateTo;
    std::function<bool(const QString &)> manTables;
    std::function<QString(qint64)> groupNames;
    LockService *locks = nullptr;
};

BoEnv &env()
{
    static BoEnv e;
    return e;
}
} // namespace

LockService::~LockService() = default;

void setBoUser(qint64 number, const QString &loginName, QChar region)
{
    env().userNumber = number;
    env().userName = loginName;
    env().userRegion = region;
}
qint64 boUserNumber() { return env().userNumber; }
QString boUserName() { return env().userName; }
QChar boUserRegion() { return env().userRegion; }

void setBoClientGroupNumber(qint64 number) { env().groupNumber = number; }
qint64 boClientGroupNumber() { return env().groupNumber; }

void setBoChangeLogOn(bool on) { env().changeLogOn = on; }
bool boChangeLogOn() { return env().changeLogOn; }
void setBoLogDataChange(bool on) { env().logDataChange = on; }
bool boLogDataChange() { return env().logDataChange; }

void setBoMultipleDatabases(bool on) { env().multipleDatabases = on; }
bool boMultipleDatabases() { return env().multipleDatabases; }

void setManTableResolver(std::function<bool(const QString &)> resolver) { env().manTables = std::move(resolver); }

bool ismantable(const QString &dataId)
{
    const QString id = dataId.trimmed().toLower();
    if (id.isEmpty())
        return false;
    if (env().manTables)
        return env().manTables(id);
    if (id == u"xn")
        return true;
    const DataIdDef *d = Catalogue::instance().dataId(id);
    if (!d)
        return false;
    const TableDef *t = Catalogue::instance().table(d->table);
    return t && t->scope == TableScope::Client && t->field(QStringLiteral("mnr")) != nullptr;
}

void setBoReferenceDates(const QDate &from, const QDate &to)
{
    env().refDate = from;
    env().refDateTo = to;
}
QDate boReferenceDate() { return env().refDate; }
QDate boReferenceEndDate() { return env().refDateTo; }

void setClientGroupNameResolver(std::function<QString(qint64)> resolver) { env().groupNames = std::move(resolver); }
QString clientGroupName(qint64 number) { return env().groupNames ? env().groupNames(number) : QString(); }

void setLockService(LockService *service) { env().locks = service; }
LockService *lockService() { return env().locks; }

xdatareader &dataReader()
{
    static xdatareader dr;
    return dr;
}

xchangelog &changeLog()
{
    static xchangelog log;
    return log;
}

} // namespace kita
