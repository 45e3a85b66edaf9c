#include "imports/clientgeneric.h"

#include "data/datareader.h"
#include "data/odbc.h"
#include "data/xibanvalidator.h"
#include "imports/hooks.h"
#include "imports/importmatch.h"
#include "users/sysbos.h"
#include "util/appcontext.h"
#include "util/escape.h"

namespace kita {

namespace {

const std::vector<diMandantenGeneric::Column> &timeColumns()
{
    static const std::vector<diMandantenGeneric::Column> cols(
        {"VON_MO", "BIS_MO", "VON_DI", "BIS_DI", "VON_MI", "BIS_MI", "VON_DO", "BIS_DO", "VON_FR", "BIS_FR"});
    return cols;
}

} // namespace

bool diMandantenGeneric::importFile(const QString &file)
{
    protocol.reset();
    m_openid.clear();
    cimpfile = file;
    if (!openCalcDocument(file, 1)) {
        protocol.lines << QStringLiteral("Die Datei '%1' kann nicht gelesen werden: %2").arg(file, error());
        return false;
    }
    if (!defineFields(1, "EINRICHTUNG")) {
        protocol.lines << QStringLiteral("Die ausgewählte Datei entspricht nicht dem erwarteten Format!");
        closeDocument();
        return false;
    }
    // Only the facility column is required: any other the sheet lacks reads as empty.
    if (const QString missing = missingColumnsLine(); !missing.isEmpty())
        protocol.lines << missing;
    const int last = lastRow();
    // Each row (the client with its accounts) is written whole or not at all, and the rows
    // are kept with the run's commit: a run killed half-way leaves no client without its
    // accounts, and the next run makes each client once.
    BatchRunSetup setup;
    setup.title = QStringLiteral("Mandanten aus Exceltabelle importieren");
    setup.table = QStringLiteral("sysman");
    ImportRows rows(protocol, setup);
    rows.progress = progress;
    rows.start();
    for (ndatarow = 2; !getField("EINRICHTUNG").isEmpty(); ++ndatarow) {
        const QString why = unreadableColumns(*this, {"DIVA_INBETRIEBNAHMEDATUM"},
                                              {"STAT_EINRNUMMER", "STAT_REGIO", "PLAETZE_U3", "PLAETZE_REGEL",
                                               "PLAETZE_SCHUELER", "PLAETZE_INTEGRATIV", "DIVA_BAUJAHR",
                                               "DIVA_INBETRIEBNAHMEJAHR"},
                                              timeColumns());
        const QString openid = m_openid;
        rows.row(
            ndatarow, getField("EINRICHTUNG"), why,
            [&](RowUnit &unit, QString &refused, RowResult &result) {
                bool updated = false;
                if (!addMandant(unit, refused, updated))
                    return false;
                result = updated ? RowResult::Updated : RowResult::Created;
                for (int n = 1; n <= 2; ++n) {
                    QString bank;
                    if (!addBankverbindung(unit, n, bank))
                        protocol.lines
                            << QStringLiteral("Zeile %1 (%2): Bankverbindung %3 nicht angelegt: %4")
                                   .arg(ndatarow)
                                   .arg(getField("EINRICHTUNG"))
                                   .arg(n)
                                   .arg(bank);
                }
                return true;
            },
            [&] { m_openid = openid; });
        if (!rows.next(ndatarow, last))
            break;
    }
    if (!rows.finish())
        m_openid.clear();
    closeDocument();
    // The open client's record is read again, so that the title bar and what else shows
    // its data name the imported values (its facility number) at once.
    if (!m_openid.isEmpty() && importsHooks().activateClientById)
        importsHooks().activateClientById(m_openid);
    return true;
}

qint64 diMandantenGeneric::knownClient(QString &why) const
{
    const QString id = getField("DIVA_ID").trimmed();
    const QString name = importNameKey(getField("EINRICHTUNG"));
    Connection *c = tableConnection(QStringLiteral("sysman"));
    QueryResult r;
    if (!c || !c->query(QStringLiteral("SELECT mannr, id, einrichtng, parentnr FROM ") +
                            tableRef(QStringLiteral("sysman")) + QStringLiteral(" ORDER BY mannr"),
                        {}, r)) {
        why = QStringLiteral("Die Mandanten können nicht gelesen werden");
        return -1;
    }
    QList<qint64> found;
    for (int i = 0; i < r.size(); ++i) {
        // Areas of a client carry their client's facility: only clients are matched.
        if (r.value(i, QStringLiteral("parentnr")).toInt() > 0)
            continue;
        const QString theirs = r.value(i, QStringLiteral("id")).toString().trimmed();
        if (!id.isEmpty() ? theirs.compare(id, Qt::CaseInsensitive) == 0
                          : importNameKey(r.value(i, QStringLiteral("einrichtng")).toString()) == name)
            found << r.value(i, QStringLiteral("mannr")).toInt();
    }
    if (found.size() > 1) {
        why = QStringLiteral("Die Einrichtung '%1' ist mehrfach vorhanden, die Zeile braucht eine DIVA_ID")
                  .arg(getField("EINRICHTUNG"));
        return -1;
    }
    return found.value(0);
}

QString diMandantenGeneric::newClientId() const
{
    // The letters and digits of the facility's name, umlauts written out, and a number
    // that no other client's id has.
    QString stem;
    for (const QChar ch : importNameKey(getField("EINRICHTUNG")).toUpper())
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9'))
            stem += ch;
    stem = stem.left(6);
    if (stem.size() < 2)
        stem = QStringLiteral("MAND");
    bomandant m;
    for (int n = 1; n < 100; ++n) {
        const QString id = stem + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (m.uniqueid(id))
            return id;
    }
    return QString();
}

bool diMandantenGeneric::addMandant(RowUnit &unit, QString &why, bool &updated)
{
    const auto F = [this](Column c) { return getField(c); };
    Imported<bomandant> m;
    // The client's own rules would ask in a message box; an import names the row instead.
    if (F("DIVA_NAME1").isEmpty()) {
        why = QStringLiteral("DIVA_NAME1 ist leer");
        return false;
    }
    // A client is known by its id, a row without one by its facility name: a second run of
    // the same template updates the clients of the first and doubles none.
    const qint64 known = knownClient(why);
    if (known < 0)
        return false;
    updated = known > 0;
    if (updated ? !m.read(Value(known)) : !m.new_()) {
        why = m.geterror();
        return false;
    }
    // A new client without an id gets one: the local installation names its folder by it.
    QString id = F("DIVA_ID");
    if (id.isEmpty())
        id = updated ? m.ds.value(QStringLiteral("id")).toString() : newClientId();
    if (id.isEmpty()) {
        why = QStringLiteral("Für die Einrichtung kann keine DIVA_ID gebildet werden");
        return false;
    }
    const QString sepaName = F("DIVA_NAMESEPA").isEmpty()
                                 ? (F("DIVA_NAME1") + u' ' + F("DIVA_NAME2")).trimmed()
                                 : F("DIVA_NAMESEPA");
    if (!putImportTexts(
            m,
            {
                {"id", id, "DIVA_ID"},
                {"einrichtng", F("EINRICHTUNG"), "EINRICHTUNG"},
                {"einrnummer", F("DIVA_KIBIG_NR"), "DIVA_KIBIG_NR"},
                {"einrart", F("DIVA_EINRICHTUNGSART_ID"), "DIVA_EINRICHTUNGSART_ID"},
                {"name", F("DIVA_NAME1"), "DIVA_NAME1"},
                {"name2", F("DIVA_NAME2"), "DIVA_NAME2"},
                {"kname", F("DIVA_KURZNAME"), "DIVA_KURZNAME"},
                {"namedta", sepaName, "DIVA_NAMESEPA"},
                {"strasse", F("DIVA_STRASSE"), "DIVA_STRASSE"},
                {"plz", F("DIVA_PLZ"), "DIVA_PLZ"},
                {"ort", F("DIVA_ORT"), "DIVA_ORT"},
                {"bezirk", F("DIVA_BEZIRK_ID"), "DIVA_BEZIRK_ID"},
                {"telefon", F("DIVA_TELEFON"), "DIVA_TELEFON"},
                {"fax", F("DIVA_FAX"), "DIVA_FAX"},
                {"email", F("DIVA_EMAIL"), "DIVA_EMAIL"},
                {"webseite", F("DIVA_WEBSEITE"), "DIVA_WEBSEITE"},
                {"ansprechp", F("DIVA_ANSPRECHPARTNER"), "DIVA_ANSPRECHPARTNER"},
                {"trgeschl", F("TR_GESCHLECHT"), "TR_GESCHLECHT"},
                {"trname", F("TR_NAME"), "TR_NAME"},
                {"trstrasse", F("TR_STRASSE"), "TR_STRASSE"},
                {"trplz", F("TR_PLZ"), "TR_PLZ"},
                {"trort", F("TR_ORT"), "TR_ORT"},
                {"trtelefon", F("TR_TELEFON"), "TR_TELEFON"},
                {"trfax", F("TR_FAX"), "TR_FAX"},
                {"tremail", F("TR_EMAIL"), "TR_EMAIL"},
                {"transprech", F("TR_ANSPRECHPARTNER"), "TR_ANSPRECHPARTNER"},
                {"trvertr", F("TR_VERANTWORTLICH"), "TR_VERANTWORTLICH"},
                {"dsbeauftr", F("TR_DATENSCHUTZBEAUFTRAGT"), "TR_DATENSCHUTZBEAUFTRAGT"},
                {"extmanpar", F("DIVA_KST").isEmpty() ? F("EXTMANPAR") : F("DIVA_KST"), "DIVA_KST"},
                {"extmanid", F("EXTMANID"), "EXTMANID"},
                {"sepaglid", noBlanks(F("GLAEUBIGER_ID")), "GLAEUBIGER_ID"},
                {"smandfrmt", F("FORMAT_SEPAMANDAT"), "FORMAT_SEPAMANDAT"},
                {"strechtsf", F("STAT_RECHTSFORM"), "STAT_RECHTSFORM"},
                {"sttrart", F("STAT_TRAEGERART"), "STAT_TRAEGERART"},
                {"stzeitvon", getTimeField("VON_MO"), "VON_MO"},
                {"stzeitbis", getTimeField("BIS_MO"), "BIS_MO"},
            },
            why))
        return false;
    const struct
    {
        const char *field;
        Column column;
    } numbers[] = {{"baujahr", "DIVA_BAUJAHR"},        {"betrjahr", "DIVA_INBETRIEBNAHMEJAHR"},
                   {"steinrnr", "STAT_EINRNUMMER"},    {"stregio", "STAT_REGIO"},
                   {"pludrei", "PLAETZE_U3"},          {"plregel", "PLAETZE_REGEL"},
                   {"plschueler", "PLAETZE_SCHUELER"}, {"plinteg", "PLAETZE_INTEGRATIV"}};
    for (const auto &n : numbers)
        m.ds.set(QString::fromLatin1(n.field), Value(qint64(getNumField(n.column))));
    m.ds.set(QStringLiteral("betriebvon"), Value(getDateField("DIVA_INBETRIEBNAHMEDATUM")));
    m.ds.set(QStringLiteral("zeiten"), Value(weekTimes(*this)));
    if (!unit.write(m)) {
        why = m.geterror();
        return false;
    }
    nmannr = m.ds.value(QStringLiteral("mannr")).toInt();
    if (updated && nmannr > 0 && nmannr == appContext().clientNumber())
        m_openid = m.ds.value(QStringLiteral("id")).toString().trimmed();
    // The accounts the client has already: a second run adds none of them again.
    m_accounts = 0;
    m_known.clear();
    QueryResult accounts;
    if (Connection *c = tableConnection(QStringLiteral("sysmba"));
        c && updated &&
        c->query(QStringLiteral("SELECT lfdnr, iban, blz, kontonr FROM ") +
                     tableRef(QStringLiteral("sysmba")) + QStringLiteral(" WHERE mannr = ?"),
                 {Value(nmannr)}, accounts))
        for (int i = 0; i < accounts.size(); ++i) {
            m_accounts = std::max<int>(m_accounts, int(accounts.value(i, QStringLiteral("lfdnr")).toInt()));
            m_known << noBlanks(accounts.value(i, QStringLiteral("iban")).toString()).toUpper() + u'|' +
                           noBlanks(accounts.value(i, QStringLiteral("blz")).toString()) + u'|' +
                           accounts.value(i, QStringLiteral("kontonr")).toString().trimmed();
        }
    return nmannr > 0;
}

bool diMandantenGeneric::addBankverbindung(RowUnit &unit, int n, QString &why)
{
    const QString p = QStringLiteral("BANK%1_").arg(n);
    const auto F = [&](const char *c) {
        const std::optional<Column> column = Column::named(p + QLatin1String(c));
        return column ? getField(*column) : QString();
    };
    const QString iban = noBlanks(F("IBAN")).toUpper();
    const QString blz = noBlanks(F("BLZ"));
    const QString kontonr = F("KONTONR");
    if (iban.isEmpty() && (blz.isEmpty() || kontonr.isEmpty()))
        return true;
    if (m_known.contains(iban + u'|' + blz + u'|' + kontonr.trimmed()))
        return true;
    xIBANValidator checker;
    const QString bic = checker.getBICOfIBAN(iban);
    Imported<bosysmba> a;
    if (!a.new_(Value(nmannr))) {
        why = a.geterror();
        return false;
    }
    a.ds.set(QStringLiteral("mannr"), Value(nmannr));
    a.ds.set(QStringLiteral("lfdnr"), Value(qint64(++m_accounts)));
    const struct
    {
        const char *field;
        QString value;
        const char *column;
    } texts[] = {{"iban", iban, "IBAN"},
                 {"bic", noBlanks(F("BIC")).isEmpty() ? bic : noBlanks(F("BIC")), "BIC"},
                 {"blz", blz, "BLZ"},
                 {"kontonr", kontonr, "KONTONR"},
                 {"name", F("NAME").isEmpty() ? checker.cbankname : F("NAME"), "NAME"},
                 {"kontoinh", F("KONTOINHABER"), "KONTOINHABER"},
                 {"konto", F("KONTOALIAS"), "KONTOALIAS"}};
    for (const auto &t : texts)
        if (!putImportText(a, QString::fromLatin1(t.field), t.value, p + QLatin1String(t.column), why))
            return false;
    if (!unit.write(a)) {
        why = a.geterror();
        return false;
    }
    return true;
}

} // namespace kita
