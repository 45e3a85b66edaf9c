/*
 * Holds the fixed text tables behind the program's table registry and answers questions about
 * them. The constructor hands the joined definition rows to the base class, while the id lists
 * stay plain text that is split on demand. The two membership tests never look at the definition
 * rows. They normalise the id they are given and search cached lists, and the two public settings
 * of the object decide which list counts or whether the search happens at all.
 */
#include "program/tableskita.h"

#include <QStringList>

namespace kita {

namespace {

// id;table;stem;folder;options, rows joined by "#".
const char *const kDefinition =
    "ad;adressen;Adresse;%d\\;MO#ag;aktgru;Aktgru;%d\\;MO#an;anstell;Anstell;%d\\;MO#"
    "av;archiv;Archiv;%d\\;MO#ba;beitrart;Beitrart;%d\\;MO#bb;bartbetr;Bartbetr;%d\\;MO#"
    "bg;bbeleg;Bbeleg;%d\\;MO#bs;beitrsma;Beitrsma;%d\\;MO#be;belegung;Belegung;%d\\;MO#"
    "bl;blauf;blauf;%d\\;MO#bp;bpos;bpos;%d\\;MO#bv;bvorlage;Bvorlage;%d\\;MO#"
    "da;diensta;DienstA;%d\\;MO#dt;dta;Dta;%d\\;MO#dp;dienstp;Dienstp;%d\\;MO#"
    "dw;dienstwt;Dienstwt;%d\\;MO#dz;dienstz;DienstZ;%d\\;MO#ea;essenart;Essenart;%d\\;MO#"
    "eb;erzber;Erzber;%d\\;MO#es;essenbuc;Essenbuc;%d\\;MO#fu;funktion;Funktion;%d\\;MO#"
    "mf;mabfun;Mabfun;%d\\;MO#ge;gemeinde;Gemeinde;%d\\;MO#ja;jugamt;Jugamt;%d\\;MO#"
    "gk;gruki;Gruki;%d\\;MO#gl;grultg;Grultg;%d\\;MO#gr;gruppe;Gruppe;%d\\;MO#"
    "kg;kategori;Kategori;%d\\;MO#kj;kijas;Kijas;%d\\;MO#ki;kind;Kind;%d\\;MO#"
    "kb;kindbetr;Kindbetr;%d\\;MO#mi;mitarb;Mitarb;%d\\;MO#mm;merkmal;Merkmal;%d\\;MO#"
    "mz;marbzeit;MArbZeit;%d\\;MO#na;analyse;Analyse;%d\\;MO#ng;angb;Angb;%d\\;MO#"
    "ny;anjy;Anjy;%d\\;MO#nk;anki;Anki;%d\\;MO#np;anpe;Anpe;%d\\;MO#"
    "se;sepa;SEPA;%d\\;MO#sm;smandat;Smandat;%d\\;MO#sz;szahlung;Szahlung;%d\\;MO#"
    "sp;sprache;Sprache;%d\\;MO#su;schule;Schule;%d\\;MO#te;termin;Termin;%d\\;MO#"
    "po;portal;Portal;%d\\;MO#pm;portalm;PortalM;%d\\;MO#re;rechnung;Rechnung;%d\\;MO#"
    "rb;rechnblk;RechnBlk;%d\\;MO#rp;rechnpos;RechnPos;%d\\;MO#za;zahlung;Zahlung;%d\\;MO#"
    "ze;zahleing;Zahleing;%d\\;MO";

// Some of these ids, such as "as", "dm" and "xl", have no row in the definition above, so being
// listed here does not mean that a table is defined.
const char *const kManIds =
    "ad ag an as av az ba bb be bg bi bl bp bs bv da dm dp dt dw dz ea eb es fu ge gl "
    "gr gk ja kb kg ki kj mf mi mm ms mz na ng ny nk np po pm re rb rp sp su se sm sz "
    "te vg za ze xl xn ks kk ke km";
// The tables of the base data that all clients share with SingleSD.
const char *const kSharedBaseIds = "az ba bb bi bs bv ea ge ja km sp su";
// Contains every id of the per-client list plus others such as "aa" and "cl". The blank before
// each closing quote matters: adjacent literals are joined, and without it "fu" and "ge" would
// become one id "fuge".
const char *const kServerIds =
    "aa ae ak ab ac am ad ag an aq as at av az ba bb be bg bi bl bs bp bv cl da dp dt dw dz dm ea eb es fu "
    "ge gl gr gk ja kb kg ki kj lf mf mi mm mt ms mz na ng ny nk np po pm re rb rp sp te tr se sm sz su vg "
    "za "
    "ze xl xn xb xm xr xg xu xy xs xt ks kk ke km";

QStringList ids(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

// Virtual calls made while the base part is constructed cannot reach this class, so the definition
// is loaded here. The qualified call keeps to this version even in a derived class.
xtableskita::xtableskita()
{
    xtableskita::createtabledef();
}

void xtableskita::createtabledef()
{
    settabledef(QString::fromLatin1(kDefinition));
}

QStringList xtableskita::mantableids(bool singlebasedata)
{
    // The order survives the removal: "av az ba bb be" becomes "av be".
    QStringList out = ids(kManIds);
    if (singlebasedata)
        for (const QString &id : ids(kSharedBaseIds))
            out.removeAll(id);
    return out;
}

QStringList xtableskita::servertableids()
{
    return ids(kServerIds);
}

bool xtableskita::ismantable(const QString &cdataid) const
{
    const QString id = cdataid.trimmed().toLower();
    if (id.size() != 2)
        return false;
    // Both lists are built once, whatever the flag says. The flag is read at each call, so it may
    // change at run time: " BA " is found while it is off and not found once it is on.
    static const QStringList all = mantableids(false);
    static const QStringList shared = mantableids(true);
    return (lsinglebasedata ? shared : all).contains(id);
}

bool xtableskita::isodbctable(const QString &cdataid) const
{
    // The mode is compared exactly, so a capital "O" counts as local, whereas the id below is
    // trimmed and lowercased first.
    if (cdatabasemode != u"o")
        return false;
    static const QStringList server = servertableids();
    return server.contains(cdataid.trimmed().toLower());
}

} // namespace kita
