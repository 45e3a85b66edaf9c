#include "data/boenv.h"

#include "data/catalogue.h"
#include "data/changelog.h"
#include "data/datareader.h"
#include "data/hooks.h"

namespace kita {

namespace {
DataHooks &env()
{
    return dataHooks();
}
} // namespace

LockService::~LockService() = default;

void setBoUser(qint64 number, const QString &loginName, QChar region)
{
    env().userNumber = number;
    env().userName = loginName;
    env().userRegion = region;
}
qint64 boUserNumber()
{
    return env().userNumber;
}
QString boUserName()
{
    return env().userName;
}
QChar boUserRegion()
{
    return env().userRegion;
}

void setBoClientGroupNumber(qint64 number)
{
    env().clientGroupNumber = number;
}
qint64 boClientGroupNumber()
{
    return env().clientGroupNumber;
}

void setBoChangeLogOn(bool on)
{
    env().changeLogOn = on;
}
bool boChangeLogOn()
{
    return env().changeLogOn;
}
void setBoLogDataChange(bool on)
{
    env().logDataChange = on;
}
bool boLogDataChange()
{
    return env().logDataChange;
}

void setBoMultipleDatabases(bool on)
{
    env().multipleDatabases = on;
}
bool boMultipleDatabases()
{
    return env().multipleDatabases;
}

bool ismantable(const QString &dataId)
{
    const QString id = dataId.trimmed().toLower();
    if (id.isEmpty())
        return false;
    if (env().manTableResolver)
        return env().manTableResolver(id);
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
    env().referenceDate = from;
    env().referenceEndDate = to;
}
QDate boReferenceDate()
{
    return env().referenceDate;
}
QDate boReferenceEndDate()
{
    return env().referenceEndDate;
}

QString clientGroupName(qint64 number)
{
    const auto &names = env().clientGroupNameResolver;
    return names ? names(number) : QString();
}

LockService *lockService()
{
    return env().lockService;
}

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
