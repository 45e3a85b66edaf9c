#include "data/dataenv.h"

#include "data/boenv.h"
#include "data/session.h"
#include "util/appcontext.h"

namespace kita {

DataEnv currentDataEnv()
{
    DataEnv env;
    env.session = currentSession();
    env.clientNumber = appContext().clientNumber();
    env.clientId = appContext().clientId();
    env.clientGroupNumber = boClientGroupNumber();
    env.userNumber = boUserNumber();
    env.userName = boUserName();
    env.userRegion = boUserRegion();
    return env;
}

} // namespace kita
