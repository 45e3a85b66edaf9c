#include "portals/staffimport.h"

#include "data/datareader.h"
#include "io/importcounts.h"
#include "portals/portalcodes.h"
#include "util/namekey.h"
#include "util/prompter.h"

#include <QDate>

namespace kita {

namespace {

std::function<QString(boportalpersonalimport &)> &installedDialog()
{
    static std::function<QString(boportalpersonalimport &)> d;
    return d;
}

QSharedPointer<const BoTableDef> personDef()
{
    static const QSharedPointer<const BoTableDef> def = [] {
        auto d = QSharedPointer<BoTableDef>::create();
        const std::pair<const char *, QChar> fields[] = {
            {"adrnr", u'I'},    {"name", u'C'},    {"vorname", u'C'}, {"plz", u'C'},
            {"gebdatum", u'D'}, {"aufndat", u'D'}, {"austrdat", u'D'}};
        for (const auto &[name, type] : fields) {
            BoField f;
            f.name = QString::fromLatin1(name);
            f.type = type;
            d->append(f);
        }
        return QSharedPointer<const BoTableDef>(d);
    }();
    return def;
}

QString text(const Record &r, const char *field)
{
    return r.value(QString::fromLatin1(field)).toString().trimmed();
}

// The first person number of the client's links whose column matches; 0 when none.
qint64 personOfLink(const char *column, const QString &id)
{
    if (id.trimmed().isEmpty())
        return 0;
    QueryResult r;
    std::ignore = readDataRows(
        QStringLiteral("po"), QStringLiteral("%d\\portal p"), QStringLiteral("p.adrnr"),
        QStringLiteral("trim(p.") + QString::fromLatin1(column) + QStringLiteral(") = ? AND p.adrnr > 0"),
        {Value(id.trimmed())}, QStringLiteral("p.ponr"), r);
    return r.first(Value(0)).toInt();
}

} // namespace

// ---------------------------------------------------------------- person

boPerson::boPerson() : ds(personDef())
{
    oAdresse.init();
    oMitarb.init();
}

Record boPerson::createdsobject() const
{
    return Record(personDef());
}

bool boPerson::read(qint64 adrnr)
{
    ds.clear();
    if (adrnr <= 0 || !oAdresse.read(Value(adrnr)))
        return false;
    for (const char *f : {"adrnr", "name", "vorname", "plz", "gebdatum"})
        ds.set(QString::fromLatin1(f), oAdresse.ds.value(QString::fromLatin1(f)));
    if (oMitarb.read(Value(adrnr))) {
        ds.set(QStringLiteral("aufndat"), oMitarb.ds.value(QStringLiteral("eintrdatum")));
        ds.set(QStringLiteral("austrdat"), oMitarb.ds.value(QStringLiteral("austrdat")));
    }
    return true;
}

qint64 getpersonbyid(const QString &portalid, const QString &extid)
{
    const qint64 p = personOfLink("extid", extid);
    return p > 0 ? p : personOfLink("portalid", portalid);
}

QString getportalidofperson(qint64 adrnr)
{
    if (adrnr <= 0)
        return QString();
    QueryResult r;
    std::ignore =
        readDataRows(QStringLiteral("po"), QStringLiteral("%d\\portal p"), QStringLiteral("p.portalid"),
                     QStringLiteral("p.adrnr = ?"), {Value(adrnr)}, QStringLiteral("p.ponr"), r);
    return r.first(Value(QString())).toString().trimmed();
}

void setPersonMatchingDialog(std::function<QString(boportalpersonalimport &)> dialog)
{
    installedDialog() = std::move(dialog);
}

// ---------------------------------------------------------------- import

boportalpersonalimport::boportalpersonalimport(boportalbase *p) : portal(p ? p : &activePortal())
{
    for (xbo *bo : std::initializer_list<xbo *>{&oAdr, &oEB, &oBu})
        bo->init();
    dspersonext = oPerson.createdsobject();
    dsmabext = oPerson.oMitarb.createdsobject();
}

boportalpersonalimport::~boportalpersonalimport() = default;

bool boportalpersonalimport::import()
{
    if (!getimportdata())
        return false;
    if (!openimportfile())
        return false;
    const bool ok = readimportdata();
    closeimportfile();
    return ok;
}

bool boportalpersonalimport::initimportverzeichnisse()
{
    cimportsourcepath = portal->getpath();
    cimportdestpath = cimportsourcepath.isEmpty() ? QString() : portal->getpath(QStringLiteral("import"));
    return !cimportsourcepath.isEmpty() && !cimportdestpath.isEmpty();
}

void boportalpersonalimport::startlog()
{
    nreadsets = ntakensets = 0;
    portal->startlog();
    prompter().statusOpen(
        QStringLiteral("Personal aus ") + portal->cverfahrenname + QStringLiteral(" importieren"), QString());
}

void boportalpersonalimport::endlog()
{
    addlog(QStringLiteral("<p>") +
           importCountsLine(ImportNoun::personen(), nreadsets, ntakensets, nreadsets - ntakensets)
               .toHtmlEscaped() +
           QStringLiteral("</p>"));
    portal->endlog();
}

void boportalpersonalimport::addlog(const QString &text)
{
    portal->addlog(text);
}

bool boportalpersonalimport::findperson(bool exactonly)
{
    lpersonidentified = false;
    npersonnr = getpersonbyid(cportalid, cextid);
    if (npersonnr > 0) {
        lpersonidentified = true;
    } else if (exactonly) {
        npersonnr = -1;
    } else {
        npersonnr = getpersonbynameplzgebdatum();
        if (npersonnr == 0)
            npersonnr = issimilarperson() ? selectperson() : -1;
    }
    if (npersonnr > 0) {
        if (oPerson.read(npersonnr))
            return true;
        // A chosen number that names no person is no match: the set is skipped.
        npersonnr = 0;
        return false;
    }
    if (npersonnr == -2)
        lcancel = true;
    return false;
}

qint64 boportalpersonalimport::getpersonbynameplzgebdatum()
{
    const QString name = text(dspersonext, "name");
    const QString plz = text(dspersonext, "plz");
    const QDate geb = dspersonext.value(QStringLiteral("gebdatum")).toDate();
    if (name.isEmpty() || plz.isEmpty() || !geb.isValid())
        return 0;
    QueryResult r;
    if (readDataRows(
            QStringLiteral("mi"),
            QStringLiteral("%d\\mitarb m JOIN %d\\adressen a ON a.adrnr = m.adrnr AND a.mnr = m.mnr"),
            QStringLiteral("m.adrnr, m.eintrdatum, m.austrdat, a.name, a.vorname"),
            QStringLiteral("trim(a.plz) = ? AND a.gebdatum = ?"), {Value(plz), Value(geb)},
            QStringLiteral("m.eintrdatum DESC, m.adrnr DESC"), r) != ReadOutcome::Rows)
        return 0;
    // The names by their keys, the same on either store; only the newest candidate counts.
    const QString nameKey = importNameKey(name), firstKey = importNameKey(text(dspersonext, "vorname"));
    int at = 0;
    while (at < r.size() && (importNameKey(r.value(at, QStringLiteral("name")).toString()) != nameKey ||
                             importNameKey(r.value(at, QStringLiteral("vorname")).toString()) != firstKey))
        ++at;
    if (at == r.size())
        return 0;
    const qint64 p = r.value(at, QStringLiteral("adrnr")).toInt();
    const QDate austr = r.value(at, QStringLiteral("austrdat")).toDate();
    const QDate start = dspersonext.value(QStringLiteral("aufndat")).toDate();
    if (!getportalidofperson(p).isEmpty())
        return 0;
    if (austr.isValid() && start.isValid() && austr < start)
        return 0;
    return p;
}

bool boportalpersonalimport::issimilarperson()
{
    const QString name = text(dspersonext, "name");
    const QString vorname = text(dspersonext, "vorname");
    const QDate geb = dspersonext.value(QStringLiteral("gebdatum")).toDate();
    if (name.isEmpty() || vorname.isEmpty() || !geb.isValid())
        return false;
    // Someone of the birth date, or of the surname by its key, the same on either store.
    QueryResult r;
    if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.adrnr"),
                     QStringLiteral("a.gebdatum = ?"), {Value(geb)}, QString(), r) == ReadOutcome::Rows)
        return true;
    if (readDataRows(QStringLiteral("ad"), QStringLiteral("%d\\adressen a"), QStringLiteral("a.name"),
                     QString(), {}, QString(), r) != ReadOutcome::Rows)
        return false;
    const QString nameKey = importNameKey(name);
    for (const auto &row : r.rows)
        if (importNameKey(row.at(0).toString()) == nameKey)
            return true;
    return false;
}

qint64 boportalpersonalimport::selectperson()
{
    const auto &dialog = selectdialog ? selectdialog : installedDialog();
    if (!dialog)
        return -1;
    const QString answer = dialog(*this).trimmed();
    return answer.isEmpty() ? 0 : answer.toLongLong();
}

QString boportalpersonalimport::getkonfession(const QString &text)
{
    return kita::getkonfession(text, false);
}

std::optional<QString> boportalpersonalimport::getstaat(const QString &text)
{
    return kita::getstaat(text, false);
}

} // namespace kita
