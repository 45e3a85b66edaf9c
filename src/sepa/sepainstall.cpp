/*
 * Makes the mandate, payment and run classes available to the shared boFactory(), each under its
 * own name string.
 */
#include "sepa/sepainstall.h"

#include "data/bofactory.h"
#include "sepa/smandat.h"
#include "sepa/szahlung.h"

namespace kita {

void installSepa()
{
    registerBo<bosmandat>(boFactory(), QStringLiteral("boSmandat"));
    registerBo<boszahlung>(boFactory(), QStringLiteral("boSZahlung"));
    registerBo<bosepa>(boFactory(), QStringLiteral("boSepa"));
}

} // namespace kita
