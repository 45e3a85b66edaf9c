#include "data/bo.h"
#include "data/clientschema.h"
#include "data/datareader.h"
#include "data/odbc.h"
#include "data/sysids.h"
#include "util/appcontext.h"
#include "util/messages.h"

namespace kita {

namespace {

// A business object of a client table with its key from the table's counter; on a
// server its rows go there.
void setUp(xbo &bo, const char *table, const char *key, const char *dataId)
{
    bo.define({.table = table, .key = key, .dsid = dataId, .path = "%d\\", .mode = "o", .autokeymode = "M"});
}

// The start of the current Didi year: 1 September of this year from that day
// on, else of the year before.
QDate didiYearStart(const QDate &today)
{
    const QDate sep(today.year(), 9, 1);
    return today >= sep ? sep : QDate(today.year() - 1, 9, 1);
}

// A fee type of the name with one rate row valid from the date (its base amount as
// given, the category amounts 0); its key, 0 when a save failed.
qint64 addFeeType(const QString &name, const QDate &from, const QString &kind = QString(),
                  const Money &base = Money(), bool variable = false)
{
    xbo art;
    setUp(art, "beitrart", "bartnr", "ba");
    if (!art.new_())
        return 0;
    art.ds.set(QStringLiteral("bez"), Value(name));
    // A database of an older layout, still being upgraded, may lack the kind's columns.
    const auto setIfThere = [&art](const QString &field, const Value &v) {
        if (art.ds.has(field))
            art.ds.set(field, v);
    };
    if (variable)
        setIfThere(QStringLiteral("variabel"), Value(true));
    if (!kind.isEmpty()) {
        setIfThere(QStringLiteral("barttyp"), Value(kind));
        setIfThere(QStringLiteral("text"), Value(name));
        setIfThere(QStringLiteral("bbereich"), Value(QStringLiteral("B")));
    }
    if (!art.write())
        return 0;
    const qint64 key = art.getkey().toInt();
    xbo rate;
    setUp(rate, "bartbetr", "idnr", "bb");
    if (!rate.new_())
        return 0;
    rate.ds.set(QStringLiteral("bartnr"), Value(key));
    rate.ds.set(QStringLiteral("gueltigvon"), Value(from));
    if (!base.isZero())
        rate.ds.set(QStringLiteral("betrag"), Value(base));
    return rate.write() ? key : 0;
}

// A client whose fee types were set up before the subsidy's fee type was shipped, and
// that has none of its kind, gets it without a rate: its municipality's amount may
// differ, so the user enters it. A client that takes the subsidy off through a fee type
// of another kind keeps billing through it; the new one is in no agreement.
bool addBeitragszuschuss()
{
    // A database of an older layout, still being upgraded, has no kinds yet: the next
    // open of the client comes back here.
    Connection *c = tableConnection(QStringLiteral("beitrart"));
    QueryResult shape;
    if (!c ||
        !c->query(QStringLiteral("SELECT * FROM ") + tableRef(QStringLiteral("beitrart")) +
                      QStringLiteral(" WHERE 1 = 0"),
                  {}, shape) ||
        shape.columnIndex(QStringLiteral("barttyp")) < 0)
        return true;
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ba"), QStringLiteral("%d\\beitrart"), QStringLiteral("count(*) as anz"));
    if (dr.readfield(Value(qint64(0))).toInt() == 0 ||
        xdatareader().getrefcount(QStringLiteral("ba"), QStringLiteral("%d\\beitrart"),
                                  QStringLiteral("barttyp"), Value(QStringLiteral("BZ"))) > 0)
        return true;
    xbo art;
    setUp(art, "beitrart", "bartnr", "ba");
    if (!art.new_())
        return false;
    art.ds.set(QStringLiteral("bez"), Value(QStringLiteral("Beitragszuschuss")));
    art.ds.set(QStringLiteral("barttyp"), Value(QStringLiteral("BZ")));
    art.ds.set(QStringLiteral("text"), Value(QStringLiteral("Beitragszuschuss")));
    art.ds.set(QStringLiteral("bbereich"), Value(QStringLiteral("B")));
    if (!art.write())
        return false;
    MsgInfo(QStringLiteral("Für den Beitragszuschuss wurde die Beitragsart 'Beitragszuschuss' angelegt. "
                           "Bitte hinterlegen Sie unter 'Beitragsarten' den Betrag des Zuschusses und tragen "
                           "Sie die Beitragsart in den Beitragsvereinbarungen der berechtigten Kinder ein."));
    return true;
}

} // namespace

namespace {

bool addBeitragsvorgaben();

} // namespace

bool createBeitragsvorgaben()
{
    xdatareader dr;
    const qint64 standard =
        dr.selectvalue(QStringLiteral("bs"), QStringLiteral("bsmanr"), QStringLiteral("%d\\beitrsma"),
                       QStringLiteral("standard = .T."), Value(qint64(0)))
            .toInt();
    if (standard > 0)
        return addBeitragszuschuss();
    Connection *c = tableConnection(QStringLiteral("beitrsma"));
    if (!c)
        return false;
    // Rows another program or an import wrote without moving the counters must not meet
    // the keys drawn here.
    const struct
    {
        const char *counter, *table, *key;
    } keys[] = {{"BEITRART", "beitrart", "bartnr"},
                {"BARTBETR", "bartbetr", "idnr"},
                {"BEITRSMA", "beitrsma", "bsmanr"},
                {"BVORLAGE", "bvorlage", "idnr"}};
    for (const auto &k : keys)
        if (tablePresent(QString::fromLatin1(k.table)))
            NewIntIDBlock(QString::fromLatin1(k.counter), 0, QString::fromLatin1(k.table),
                          QString::fromLatin1(k.key));
    // All of them or none: defaults cut off half way would be set up a second time beside
    // their first part at the next open.
    Transaction t(*c, Connection::TransactionMode::Immediate);
    if (!t.isActive() || !addBeitragsvorgaben())
        return false;
    return t.commit();
}

namespace {

bool addBeitragsvorgaben()
{
    const QDate from = didiYearStart(appContext().today());
    if (addFeeType(QStringLiteral("Spielgeld"), from) == 0)
        return false;
    // The basic fee differs from family to family: its amount is the agreement's, not one
    // rate of 0 euros that every agreement would be billed at.
    const qint64 basic = addFeeType(QStringLiteral("Grundbeitrag"), from, QString(), Money(), true);
    if (basic == 0)
        return false;
    // The state's parents' fee subsidy (100 euros a month for an entitled child): with a
    // fee type of its kind the billing run checks that every entitled child gets it and
    // no other does; without one parents would be charged in full without a word.
    const qint64 subsidy =
        addFeeType(QStringLiteral("Beitragszuschuss"), from, QStringLiteral("BZ"), Money::fromCents(-10000));
    if (subsidy == 0)
        return false;
    xbo scheme;
    setUp(scheme, "beitrsma", "bsmanr", "bs");
    if (!scheme.new_())
        return false;
    scheme.ds.set(QStringLiteral("bez"), Value(QStringLiteral("Elternbeitrag - monatlich")));
    scheme.ds.set(QStringLiteral("rhythmus"), Value(QStringLiteral("M")));
    scheme.ds.set(QStringLiteral("monate"), Value(QStringLiteral("Z")));
    scheme.ds.set(QStringLiteral("standard"), Value(true));
    scheme.ds.set(QStringLiteral("bartnr1"), Value(basic));
    scheme.ds.set(QStringLiteral("bartnr2"), Value(subsidy));
    if (!scheme.write())
        return false;
    // Its standard template, on which a new agreement starts: the basic fee and, for an
    // entitled child, the subsidy taken off it.
    if (!tablePresent(QStringLiteral("bvorlage")))
        return true;
    xbo vorlage;
    setUp(vorlage, "bvorlage", "idnr", "bv");
    if (!vorlage.new_())
        return false;
    vorlage.ds.set(QStringLiteral("bsmanr"), scheme.getkey());
    vorlage.ds.set(QStringLiteral("bez"), Value(QStringLiteral("Elternbeitrag - monatlich")));
    vorlage.ds.set(QStringLiteral("standard"), Value(true));
    vorlage.ds.set(QStringLiteral("bartnr1"), Value(basic));
    vorlage.ds.set(QStringLiteral("bartnr2"), Value(subsidy));
    return vorlage.write();
}

} // namespace

void addBasisFunktion(xbo &oFu, const QString &cBez, const QString &cTyp)
{
    // Exact comparison of the trimmed names: case and inner blanks count.
    xdatareader dr;
    dr.setfromfields(QStringLiteral("fu"), QStringLiteral("%d\\funktion"), QStringLiteral("funr"));
    dr.addwherestr(QStringLiteral("alltrim(bez) == ?"), {Value(cBez.trimmed())});
    if (dr.readfield(Value(qint64(0))).toInt() > 0)
        return;
    if (!oFu.new_())
        return;
    oFu.ds.set(QStringLiteral("bez"), Value(cBez));
    oFu.ds.set(QStringLiteral("typ"), Value(cTyp));
    oFu.write();
}

void createBasisFunktionen()
{
    struct Row
    {
        const char *bez;
        const char *typ;
    };
    static const Row rows[] = {
        {"Erweitertes Führungszeugnis", "F"},
        {"Ersthelfer/In", "F"},
        {"Brandschutzhelfer/In", "F"},
        {"Sicherheitsbeauftragter/e", "F"},
        {"Hygienebeauftragte/r", "F"},
        {"Leiterbeauftragte/r", "F"},
        {"Erste-Hilfe-Beauftragte/r", "F"},
        {"Elternbegleiter/In", "W"},
        {"Praktikantenanleitung", "W"},
        {"Belehrung nach § 35 Infektionsschutzgesetz (IfSG)", "B"},
        {"Folgebelehrung nach § 43 Infektionsschutzgesetz (IfSG)", "B"},
    };
    xbo fu;
    setUp(fu, "funktion", "funr", "fu");
    for (const Row &r : rows)
        addBasisFunktion(fu, QString::fromUtf8(r.bez), QString::fromLatin1(r.typ));
}

} // namespace kita
