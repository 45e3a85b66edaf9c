/*
 * Takes one facility's XML backup set into the active client as a new area below it.
 * importxmleinrichtung() settles session, folder and version; agreed() then reads the set's client
 * record and asks the user. import() runs the same tables() twice, first to collect the
 * reconciliation answers, then to write inside one batch run. For each record a prepare function
 * decides whether it is inserted, dropped or stands for an existing entry. The old-to-new key maps
 * that come of this serve the tables read later, so their order matters; references inside a table
 * are resolved by pass() once its records are in.
 */
#include "imports/facilityimport.h"

#include "data/boenv.h"
#include "data/session.h"
#include "data/sysids.h"
#include "imports/hooks.h"
#include "imports/importsettings.h"
#include "imports/recordunit.h"
#include "io/backupxml.h"
#include "io/batchrun.h"
#include "io/ximport.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/namekey.h"
#include "util/options.h"
#include "util/prompter.h"

#include <QDir>
#include <QSet>
#include <functional>
#include <memory>

namespace kita {

namespace {

// What becomes of one record read from the set.
struct Outcome
{
    // Insert is the default, so a prepare function keeps a record by returning a plain Outcome().
    enum Kind { Insert, Drop, Map } kind = Insert;
    qint64 key = 0; // Map: the key the old one stands for (0: skipped)
    static Outcome drop() { return {Drop, 0}; }
    static Outcome map(qint64 k) { return {Map, k}; }
};

// The answer of the reconciliation dialog, taken apart.
struct Answer
{
    bool create = false;
    qint64 key = 0; // matched entry (0: skip)
    QString name;
};

// Two forms are understood. "1;" asks for a new entry whose name begins at position 10, so the
// eight characters after the prefix are passed over; a blank name falls back to ownName. "0;42"
// names the existing entry 42, and "0;" alone gives key 0, the skip. Any other text, an empty one
// included, means a new entry under ownName.
Answer parseAnswer(const QString &text, const QString &ownName)
{
    Answer a;
    if (text.startsWith(QStringLiteral("1;"))) {
        a.create = true;
        a.name = text.mid(10).trimmed();
        if (a.name.isEmpty())
            a.name = ownName;
    } else if (text.startsWith(QStringLiteral("0;"))) {
        a.key = text.mid(2).trimmed().toLongLong();
    } else {
        // No dialog in this run: every entry comes in as it is.
        a.create = true;
        a.name = ownName;
    }
    return a;
}

// Gives an invalid date for a value that holds neither a date nor a date with time; each caller
// decides whether that means open-ended or excluded.
QDate dateOf(const Value &v)
{
    return v.isDateTime() ? v.toDateTime().date() : v.isDate() ? v.toDate() : QDate();
}

// An object serves one import. agreed() must come first because it fills m_source, from which
// import() builds the area. The maps, key lists and answers stay in the object and are not emptied
// for a second import().
class FacilityImporter
{
public:
    // Without a valid start date the cut-off is 1 January 1900, so the comparisons need no special
    // case and hardly any dated record falls before it.
    FacilityImporter(Connection &c, qint64 mannr, const QString &path, const QDate &start)
        : m_c(c), m_mannr(mannr), m_path(path), m_start(start.isValid() ? start : QDate(1900, 1, 1))
    {
        m_keepDebtors = contextFlag(importSettingDefs().debitorennummern);
        m_multiple = boMultipleDatabases();
    }

    // The set's client record, after the user agreed to take it as a facility area;
    // false when nothing is to be imported.
    bool agreed()
    {
        ximport imp;
        const BackupTable *t = backupTableOfBo(QStringLiteral("boSysman"));
        if (!t || !imp.open(m_path + t->file, t->bo, t->root, t->record) || !imp.read()) {
            MsgInfo(QStringLiteral("Die Sicherung enthält keine Daten einer Einrichtung!"));
            return false;
        }
        // Copied before the reader is closed, as the area is inserted from it later, in import().
        m_source = imp.bo;
        imp.close();
        const QString name = m_source.value(QStringLiteral("einrichtng")).toString().trimmed();
        return MsgYesNo(
            QStringLiteral("Möchten Sie die Daten der Einrichtung '") + name +
            QStringLiteral("' jetzt\rals Einrichtungsbereich in den aktiven Mandanten übernehmen?"));
    }

    // The area and every table of the set in one run: a run that fails, or a process that
    // ends half way, leaves the client as it was.
    void import()
    {
        // The reconciliation questions first, while nothing is locked: other workstations
        // save while one stands open. The run then writes by the answers given to its records.
        const KeyMaps maps = m_maps;
        // The prepare functions fill these two sets and the sibling-group map even while only
        // questions are asked, so the state is put aside here and restored before the run.
        const QSet<QString> feeTypesOut = m_feeTypesOut, schemesOut = m_schemesOut;
        m_asking = true;
        tables();
        m_asking = false;
        // Nothing is written while asking, so with a highest sibling group of 40 in the client the
        // set's groups 7 and 9 would both be given 41 there. Left in the map, that would join two
        // families in the run.
        m_maps = maps;
        m_feeTypesOut = feeTypesOut;
        m_schemesOut = schemesOut;
        m_failed = 0;
        m_firstError.clear();
        m_unread.clear();
        // From here on reconcile() looks up the stored answers and opens no dialog, so the run's
        // lock never waits for the user's choice.
        m_replay = true;
        BatchRunSetup setup;
        setup.title = QStringLiteral("Einrichtung importieren");
        setup.connection = &m_c;
        setup.tell = true;
        BatchRun run(setup);
        if (!run.start())
            return;
        QString why;
        // The area has to exist before the tables are written, because boAnstell and boBelegung
        // records carry its number from m_area.
        if (!runUnit(run, [&](RowUnit &unit) { return area(unit, why); })) {
            // Told once nothing is held any more.
            run.rollback();
            MsgErr(why);
            return;
        }
        // The tables are the run's one pass: each record a unit of its own inside it, the
        // references resolved afterwards in the run.
        wholeRunUnit(run, [&](RowUnit &unit) {
            // The unit lives only as long as this call. table() and pass() write through the
            // pointer, so it is cleared before the lambda returns.
            m_unit = &unit;
            tables();
            m_unit = nullptr;
            return true;
        });
        // A number or a reference that could not be read would stand as 0 or as the set's old
        // key: nothing of the run is kept.
        if (!m_unread.isEmpty()) {
            // Rolled back before the message, so that nothing stays locked while it waits to be
            // read.
            run.rollback();
            MsgErr(QStringLiteral("Die Daten der Einrichtung wurden nicht übernommen: ") + m_unread);
            return;
        }
        if (!run.commit()) {
            MsgErr(QStringLiteral("Die Daten der Einrichtung konnten nicht gespeichert werden.\r") +
                   run.error());
            return;
        }
        // Single records that failed do not undo the run: the others are committed by now, and the
        // user is told the number of failures with the first reason.
        if (m_failed > 0)
            MsgErr(QStringLiteral("%1 Datensätze konnten nicht übernommen werden.\r%2")
                       .arg(m_failed)
                       .arg(m_firstError));
    }

private:
    // The facility area from the set's client record.
    bool area(RowUnit &unit, QString &why)
    {
        const ximportbo &src = m_source;
        const QString table = src.cschema + QStringLiteral(".sysman");
        // The number is drawn before the insert but goes into m_area only once the row is written;
        // 0 or less means that none was to be had.
        const qint64 key =
            NewIntSysIDBlock(QStringLiteral("SYSMAN"), 1, QStringLiteral("sysman"), QStringLiteral("mannr"));
        if (key <= 0) {
            why = m_c.lastError();
            return false;
        }
        // parentnr takes the active client's number, which places the new area below it. Column
        // names, placeholders and parameters grow side by side in the loop; adding to one without
        // the others would shift the values or break the statement.
        QString cols = QStringLiteral("mannr, parentnr"), places = QStringLiteral("?, ?");
        Params p{Value(key), Value(m_mannr)};
        for (const char *f : {"einrichtng", "einrart", "name", "name2", "ansprechp"}) {
            const QString field = QString::fromLatin1(f);
            // A field the set's record lacks stays out of the statement, so the column takes the
            // database's default.
            if (!src.has(field))
                continue;
            cols += QStringLiteral(", \"") + field + u'"';
            places += QStringLiteral(", ?");
            p << src.value(field);
        }
        if (!unit.execute(m_c,
                          QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols +
                              QStringLiteral(") VALUES (") + places + u')',
                          p)) {
            why = QStringLiteral("Der Einrichtungsbereich kann nicht angelegt werden.\r") + m_c.lastError();
            return false;
        }
        m_area = key;
        return true;
    }

    // The order is part of the logic: mapRef() can translate a reference only when the table it
    // points to was read before. Addresses, groups and municipalities therefore precede children,
    // children precede vouchers, and vouchers precede their positions. A table moved ahead of its
    // targets gets 0 in those references and may lose its records to positive(). Since the
    // function also runs for the questions alone, a prepare function must not write to the
    // database itself.
    void tables()
    {
        const bool invoices = BackupSwitches::current().lrechnungen;
        // 1 addresses: doctors through the dialog.
        table("boAdresse", "ad", &m_addedEmployer, [this](ximportbo &b) {
            if (!b.value(QStringLiteral("aktiv")).toBool())
                return Outcome::drop();
            if (!m_keepDebtors) {
                b.set(QStringLiteral("extadrnr"), Value(qint64(0)));
                b.set(QStringLiteral("extadrid"), Value(QString()));
                b.set(QStringLiteral("extadrpar"), Value(QString()));
            }
            if (b.value(QStringLiteral("arzt")).toBool()) {
                // Only addresses flagged arzt are put to the user, against the client's entries
                // with the same flag. A matched doctor is not inserted; the old number leads to
                // the existing entry, so that a child's hausarzt points there later.
                const Answer a =
                    reconcile(b, QStringLiteral("ad"), QStringLiteral("adressen"), QStringLiteral("Ärzte"),
                              {{"fname", "Name"}, {"wohnort", "Ort"}}, QStringLiteral("arzt"), Value(true));
                if (!a.create)
                    return Outcome::map(a.key);
            }
            return Outcome();
        });
        // arbeitgeb may name an address further down in the same file. It is therefore inserted
        // with the old number and translated here, when the file is through.
        pass(QStringLiteral("adressen"), QStringLiteral("adrnr"), QStringLiteral("arbeitgeb"),
             QStringLiteral("ad"), m_addedEmployer);
        // 2 staff: keyed by the mapped address.
        table("boMitarb", "", nullptr, [this](ximportbo &b) {
            if (!onOrAfter(b, "austrdat"))
                return Outcome::drop();
            mapRef(b, "adrnr", "ad");
            b.set(QStringLiteral("mbnr"), Value(qint64(0)));
            // The address is this table's key, so a record whose address did not come along cannot
            // stand. Testing it before nextNumber() spares the query for a dropped record.
            if (b.intvalue(QStringLiteral("adrnr")) <= 0)
                return Outcome::drop();
            b.set(QStringLiteral("mabid"),
                  Value(nextNumber(QStringLiteral("mitarb"), QStringLiteral("mabid"))));
            return Outcome();
        });
        table("boAnstell", "", nullptr, [this](ximportbo &b) {
            if (!onOrAfter(b, "enddat"))
                return Outcome::drop();
            // The end was tested first, so a record that gets here has no end or one on or after
            // the start date; the raised begin cannot land behind it.
            raise(b, "beginndat");
            mapRef(b, "adrnr", "ad");
            // mbnr1 takes the new area whatever the set held, and the other two are emptied: there
            // is no map that could translate the set's area numbers.
            b.set(QStringLiteral("mbnr1"), Value(m_area));
            b.set(QStringLiteral("mbnr2"), Value(qint64(0)));
            b.set(QStringLiteral("mbnr3"), Value(qint64(0)));
            return b.intvalue(QStringLiteral("adrnr")) > 0 ? Outcome() : Outcome::drop();
        });
        table("boTermin", "", nullptr, [this](ximportbo &b) {
            // Stricter than onOrAfter(): without an end the begin decides, and with neither date
            // the record goes. With a start of 1 September 2024, an appointment begun on 20 August
            // without an end is dropped; with an end on 5 September it is kept and its begin
            // raised to 1 September.
            const QDate end = dateOf(b.value(QStringLiteral("enddat")));
            const QDate begin = dateOf(b.value(QStringLiteral("beginndat")));
            if (!((!end.isValid() && begin.isValid() && begin >= m_start) ||
                  (end.isValid() && end >= m_start)))
                return Outcome::drop();
            raise(b, "beginndat");
            mapRef(b, "adrnr", "ad");
            return Outcome();
        });
        table("boGruppe", "gr", nullptr, [](ximportbo &) { return Outcome(); });
        table("boGrultg", "", nullptr, [this](ximportbo &b) {
            if (!onOrAfter(b, "glbis"))
                return Outcome::drop();
            raise(b, "glvon");
            mapRef(b, "adrnr", "ad");
            mapRef(b, "grunr", "gr");
            return positive(b, {"adrnr", "grunr"});
        });
        // Builds the prepare function for tables matched by their bez. The returned closure keeps
        // copies of the three pointers, not of the texts, so the arguments must outlive it, as
        // string literals do. The caption is read as UTF-8 because of its umlauts.
        const auto byName = [this](const char *id, const char *tbl, const char *caption) {
            return [this, id, tbl, caption](ximportbo &b) {
                const Answer a =
                    reconcile(b, QString::fromLatin1(id), QString::fromLatin1(tbl),
                              QString::fromUtf8(caption), {{"bez", "Bezeichnung"}, {"wohnort", "Ort"}});
                if (!a.create)
                    return Outcome::map(a.key);
                // The name from the answer replaces the record's, so one entered in the dialog
                // takes effect.
                b.set(QStringLiteral("bez"), Value(a.name));
                // QByteArray compares the text, where == on the bare pointers would compare
                // addresses. A youth office loses its address number here instead of having it
                // translated.
                if (QByteArray(id) == "ja")
                    b.set(QStringLiteral("adrnr"), Value(qint64(0)));
                return Outcome();
            };
        };
        table("boGemeinde", "ge", nullptr, byName("ge", "gemeinde", "Gemeinden"));
        table("boSchule", "su", nullptr, byName("su", "schule", "Schulen"));
        table("boJugamt", "ja", nullptr, byName("ja", "jugamt", "Jugendämter"));
        table("boKind", "ki", nullptr, [this](ximportbo &b) {
            if (!onOrAfter(b, "austrdat"))
                return Outcome::drop();
            mapRef(b, "hausarzt", "ad");
            mapRef(b, "fdnr", "ad");
            mapRef(b, "grunr", "gr");
            mapRef(b, "gemnr", "ge");
            // Siblings share a gekinr. The first child of a group draws a new number and the
            // others find it under "gs". If the client's highest is 40, children of the set's
            // groups 7, 7 and 9 get 41, 41 and 42, because the rows with 41 are already written
            // when group 9 asks.
            const qint64 sibling = b.intvalue(QStringLiteral("gekinr"));
            if (sibling > 0) {
                KeyMap &gs = m_maps[QStringLiteral("gs")];
                if (!gs.contains(sibling))
                    gs.insert(sibling, nextNumber(QStringLiteral("kind"), QStringLiteral("gekinr")));
                b.set(QStringLiteral("gekinr"), Value(gs.value(sibling)));
            }
            b.set(QStringLiteral("mbnr"), Value(qint64(0)));
            b.set(QStringLiteral("kindid"),
                  Value(nextNumber(QStringLiteral("kind"), QStringLiteral("kindid"))));
            return Outcome();
        });
        table("boGruki", "", nullptr, [this](ximportbo &b) {
            if (!onOrAfter(b, "gkbis"))
                return Outcome::drop();
            raise(b, "gkvon");
            mapRef(b, "kindnr", "ki");
            mapRef(b, "grunr", "gr");
            return positive(b, {"kindnr", "grunr"});
        });
        table("boBelegung", "", nullptr, [this](ximportbo &b) {
            if (!onOrAfter(b, "belbis"))
                return Outcome::drop();
            raise(b, "belvon");
            mapRef(b, "kindnr", "ki");
            mapRef(b, "gemnr", "ge");
            mapRef(b, "schule", "su");
            // As with boAnstell, the record goes to the new area regardless of the number in the
            // set.
            b.set(QStringLiteral("mbnr"), Value(m_area));
            return positive(b, {"kindnr"});
        });
        table("boKijas", "", nullptr, [this](ximportbo &b) {
            mapRef(b, "refnr", "ki");
            return positive(b, {"refnr"});
        });
        table("boErzber", "", nullptr, [this](ximportbo &b) {
            mapRef(b, "adrnr", "ad");
            mapRef(b, "kindnr", "ki");
            return positive(b, {"adrnr", "kindnr"});
        });
        table("boBeitrart", "ba", nullptr, [this](ximportbo &b) {
            const Answer a =
                reconcile(b, QStringLiteral("ba"), QStringLiteral("beitrart"),
                          QStringLiteral("Beitragsarten"), {{"bez", "Bezeichnung"}, {"text", "Text"}});
            if (!a.create) {
                // Remembered under the set's number, whether the type was matched or skipped, so
                // that boBartbetr leaves out its amounts. A matched fee type thus keeps the
                // amounts the client already has.
                m_feeTypesOut.insert(QString::number(b.intvalue(QStringLiteral("bartnr"))));
                return Outcome::map(a.key);
            }
            b.set(QStringLiteral("bez"), Value(a.name));
            return Outcome();
        });
        table("boBartbetr", "", nullptr, [this](ximportbo &b) {
            // Must come before mapRef(), which overwrites the old number the set is searched by.
            if (m_feeTypesOut.contains(QString::number(b.intvalue(QStringLiteral("bartnr")))))
                return Outcome::drop();
            mapRef(b, "bartnr", "ba");
            return positive(b, {"bartnr"});
        });
        table("boBeitrsma", "bs", nullptr, [this](ximportbo &b) {
            const Answer a = reconcile(b, QStringLiteral("bs"), QStringLiteral("beitrsma"),
                                       QStringLiteral("Beitragsschemen"), {{"bez", "Bezeichnung"}});
            if (!a.create) {
                // Serves boBVorlage in the same way: the templates of a scheme that was not
                // created are left out.
                m_schemesOut.insert(QString::number(b.intvalue(QStringLiteral("bsmanr"))));
                return Outcome::map(a.key);
            }
            b.set(QStringLiteral("bez"), Value(a.name));
            for (int i = 1; i <= 5; ++i)
                mapRef(b, QStringLiteral("bartnr%1").arg(i), "ba");
            return Outcome();
        });
        table("boBVorlage", "", nullptr, [this](ximportbo &b) {
            if (m_schemesOut.contains(QString::number(b.intvalue(QStringLiteral("bsmanr")))))
                return Outcome::drop();
            mapRef(b, "bsmanr", "bs");
            for (int i = 1; i <= 8; ++i)
                mapRef(b, QStringLiteral("bartnr%1").arg(i), "ba");
            return Outcome();
        });
        table("boBLauf", "bl", nullptr, [this](ximportbo &b) {
            const QDate run = dateOf(b.value(QStringLiteral("ausfdatum")));
            // Unlike in onOrAfter(), a missing date drops the record here. Vouchers and invoices
            // that point to a dropped run have no new key to go to, so bl holds only runs from the
            // start date on.
            if (!run.isValid() || run < m_start)
                return Outcome::drop();
            mapRef(b, "bsmanr", "bs");
            return Outcome();
        });
        table("boSmandat", "sm", &m_addedMandates, [this](ximportbo &b) {
            if (!b.value(QStringLiteral("gueltig")).toBool())
                return Outcome::drop();
            mapRef(b, "kindnr", "ki");
            mapRef(b, "adrnr", "ad");
            // kindnr is translated but not required; only a mandate without an address is dropped.
            return positive(b, {"adrnr"});
        });
        pass(QStringLiteral("smandat"), QStringLiteral("smnr"), QStringLiteral("prevsmnr"),
             QStringLiteral("sm"), m_addedMandates);
        table("boBBeleg", "bg", &m_addedVouchers, [this](ximportbo &b) {
            if (!onOrAfter(b, "gueltigbis"))
                return Outcome::drop();
            raise(b, "gueltigvon");
            mapRef(b, "kindnr", "ki");
            mapRef(b, "bsmanr", "bs");
            for (const char *f : {"bznr", "abznr", "wbznr"})
                mapRef(b, f, "ad");
            mapRef(b, "janr", "ja");
            for (const char *f : {"bzsmnr", "abzsmnr", "wbzsmnr"})
                mapRef(b, f, "sm");
            // The counterpart of clearing the extadr fields of the addresses: both follow the same
            // option, so addresses and vouchers agree on whether debtor data is taken over.
            if (!m_keepDebtors) {
                for (const char *f : {"bzfadnr", "bzobjnr", "abzfadnr", "abzobjnr", "wbzfadnr", "wbzobjnr"})
                    b.set(QString::fromLatin1(f), Value(qint64(0)));
                for (const char *f : {"bzfadid", "abzfadid", "wbzfadid"})
                    b.set(QString::fromLatin1(f), Value(QString()));
            }
            return positive(b, {"kindnr"});
        });
        // The extra condition limits the translation of bvnr to rows with btyp 'B'; in other rows
        // the field stays as it was read.
        pass(QStringLiteral("bbeleg"), QStringLiteral("bgnr"), QStringLiteral("bvnr"), QStringLiteral("bg"),
             m_addedVouchers, QStringLiteral(" AND btyp = 'B'"));
        // vpnr points to another position of the same file, so it is left alone here and
        // translated by the pass that follows.
        table("boBPos", "bp", &m_addedPositions, [this](ximportbo &b) {
            mapRef(b, "parentnr", "bg");
            mapRef(b, "bartnr", "ba");
            mapRef(b, "abrlaufnr", "bl");
            return positive(b, {"parentnr"});
        });
        pass(QStringLiteral("bpos"), QStringLiteral("idnr"), QStringLiteral("vpnr"), QStringLiteral("bp"),
             m_addedPositions);
        // The noun as last argument makes table() show the running count and old key of each
        // record; without one only the file name appears.
        table(
            "boZahleing", "", nullptr,
            [this](ximportbo &b) {
                mapRef(b, "kindnr", "ki");
                mapRef(b, "adrnr", "ad");
                mapRef(b, "bgnr", "bg");
                return positive(b, {"kindnr"});
            },
            "Zahlungseingänge");
        // Invoices lean on the maps of addresses, runs, vouchers, mandates, fee types and
        // positions, hence their place after those tables. Their prepare functions drop nothing: a
        // reference for which no map exists becomes 0 and the row still goes in.
        if (invoices) {
            table(
                "boRechnung", "re", nullptr,
                [this](ximportbo &b) {
                    mapRef(b, "adrnr", "ad");
                    mapRef(b, "abrlaufnr", "bl");
                    return Outcome();
                },
                "Rechnungen");
            table(
                "boRechnBlk", "rb", nullptr,
                [this](ximportbo &b) {
                    mapRef(b, "kindnr", "ki");
                    mapRef(b, "renr", "re");
                    mapRef(b, "bgnr", "bg");
                    mapRef(b, "smnr", "sm");
                    return Outcome();
                },
                "Rechnungsblöcke");
            table(
                "boRechnPos", "", nullptr,
                [this](ximportbo &b) {
                    mapRef(b, "bartnr", "ba");
                    mapRef(b, "rbnr", "rb");
                    mapRef(b, "bpnr", "bp");
                    return Outcome();
                },
                "Rechnungspositionen");
        }
        // No map is kept for these lists, so an entry whose name the client already has is simply
        // left out.
        for (const char *bo : {"boAktgru", "boKategori", "boMerkmal", "boSprache"})
            table(bo, "", nullptr,
                  [this](ximportbo &b) { return nameIsNew(b) ? Outcome() : Outcome::drop(); });
    }

    using Prepare = std::function<Outcome(ximportbo &)>;

    // Reads one file of the set: each record the selection keeps goes in under a new
    // key, and its old key maps to it.
    void table(const char *boName, const char *mapId, QList<qint64> *added, const Prepare &prepare,
               const char *noun = "")
    {
        // A name without an entry in the backup's table list is passed over without a message,
        // like a missing file.
        const BackupTable *t = backupTableOfBo(QString::fromLatin1(boName));
        if (!t)
            return;
        ximport imp;
        imp.nmannr = m_mannr;
        const QString fname = m_path + t->file;
        if (!imp.open(fname, t->bo, t->root, t->record))
            return; // a missing file, or one without its root, is passed over
        prompter().statusText(QStringLiteral("Datei ") + fname);
        ximportbo &bo = imp.bo;
        const QString key = bo.ckeyfield;
        const bool staff = bo.ctable == u"mitarb"; // keyed by its address
        // False for staff, whose key is the address number that the prepare function has already
        // translated; a freshly drawn key would cut the record off from its address.
        const bool newKey = !key.isEmpty() && bo.has(key) && !staff;
        const int keyIndex = key.isEmpty() ? -1 : bo.indexOf(key);
        if (m_asking) {
            // Only the questions: every record is shown to its reconciliation as the run will.
            while (imp.read())
                prepare(bo);
            // The outcomes were ignored: no row, no entry in the table's own key map and no added
            // key comes of the asking pass.
            return;
        }
        std::unique_ptr<Statement> ins = m_c.prepare(bo.insertStatement());
        if (!ins || !ins->isValid()) {
            // Counts as one failure for the whole file; the tables after it are still read.
            failed(m_c.lastError());
            return;
        }
        KeyMap *own = *mapId ? &m_maps[QString::fromLatin1(mapId)] : nullptr;
        // The counter is named after the table in capitals, cut to eight characters: mitarb gives
        // MITARB, and a ten-letter name would lose its last two.
        const QString counter = bo.ctable.toUpper().left(8);
        const QString nounText = QString::fromUtf8(noun);
        while (imp.read()) {
            // Read before prepare(), which may overwrite fields of the record, for staff even the
            // key itself.
            const qint64 oldKey = keyIndex < 0 ? 0 : bo.ds.at(keyIndex).toInt();
            const QString old = keyIndex < 0 ? QString() : QString::number(oldKey);
            if (!nounText.isEmpty())
                prompter().statusText(QString::number(imp.ncount) + u' ' + nounText +
                                      QStringLiteral(" eingelesen - ID:") + old);
            const Outcome o = prepare(bo);
            if (o.kind == Outcome::Drop)
                continue;
            if (o.kind == Outcome::Map) {
                // A skipped entry is put in as well, with key 0, so that its old key is known to
                // the map.
                if (own && keyIndex >= 0)
                    own->insert(oldKey, o.key);
                continue;
            }
            // Each record is a unit with its key: a record that cannot be written counts
            // as not imported, takes back its key, and nothing maps to it.
            qint64 nk = 0;
            QString why;
            const bool written =
                insertAsUnit(*m_unit, m_c, *ins, bo, newKey ? keyIndex : -1, counter, key, nk, why);
            if (!written) {
                failed(why.isEmpty() ? m_c.lastError() : why);
                continue;
            }
            // Should the set hold an old key twice, the first record written keeps the mapping and
            // references lead to it.
            if (own && newKey && keyIndex >= 0 && !own->contains(oldKey))
                own->insert(oldKey, nk);
            // Only rows inserted by this run are listed. Entries matched in the dialog never get
            // here, so pass() does not touch rows the client had before.
            if (added && newKey)
                *added << nk;
        }
        // The loop ends the same way whether the file is through or reading stopped on an error;
        // cerror tells the two apart. Records written before the error stay in the run.
        if (!imp.cerror.isEmpty())
            failed(imp.cerror);
    }

    // References inside the records this run added, resolved once their file is in.
    void pass(const QString &table, const QString &key, const QString &field, const QString &map,
              const QList<qint64> &added, const QString &extra = QString())
    {
        // Example: the set's address 12 names employer 30, and the two were inserted as 501 and
        // 519. Row 501 still holds 30 until this pass sets it to 519. The map leads from old to
        // new keys, so a pass must run once per field: a second one would take 519 for an old key.
        if (added.isEmpty() || m_asking)
            return;
        const QString t = QStringLiteral("main.") + table;
        const QList<ColumnInfo> cols = m_c.tableColumns(table, QStringLiteral("main"));
        const auto has = [&cols](const QString &n) {
            for (const ColumnInfo &ci : cols)
                if (ci.name.compare(n, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        if (!has(field) || !has(key))
            return;
        const KeyMap m = m_maps.value(map);
        // In the run's transaction: a reference that cannot be changed stays as it was.
        for (qint64 k : added) {
            QueryResult r;
            if (!m_c.query(QStringLiteral("SELECT \"") + field + QStringLiteral("\" FROM ") + t +
                               QStringLiteral(" WHERE \"") + key + QStringLiteral("\" = ? AND \"") + field +
                               QStringLiteral("\" > 0") + extra,
                           {Value(k)}, r)) {
                // A failed read makes import() roll back the whole run, whereas a failed update
                // further down only counts as one more failure.
                unread(table);
                return;
            }
            const Value was = r.first();
            // No row came back: the reference is empty or 0, or the extra condition does not hold.
            if (was.isNull())
                continue;
            if (!m_unit->execute(m_c,
                                 QStringLiteral("UPDATE ") + t + QStringLiteral(" SET \"") + field +
                                     QStringLiteral("\" = ? WHERE \"") + key + QStringLiteral("\" = ?"),
                                 {Value(ximport::transformintkey(was.toInt(), m)), Value(k)}))
                failed(m_c.lastError());
        }
    }

    // The dialog over the client's entries of the kind; without one, a new entry.
    Answer reconcile(const ximportbo &b, const QString &id, const QString &table, const QString &caption,
                     std::initializer_list<std::pair<const char *, const char *>> cols,
                     const QString &filterField = QString(), const Value &filterValue = Value())
    {
        ReconcileRequest r;
        r.dataid = id;
        r.table = table;
        r.caption = caption;
        r.filterfield = filterField;
        r.filtervalue = filterValue;
        // The record's key goes in first and its name second. cols must therefore begin with the
        // name field: column 1 supplies the name for a new entry, and column 0 the key under which
        // the answer is stored.
        r.columns << ReconcileColumn{b.ckeyfield, QString::number(b.intvalue(b.ckeyfield)),
                                     QStringLiteral("ID"), 1};
        for (const auto &[field, head] : cols)
            r.columns << ReconcileColumn{QString::fromLatin1(field),
                                         b.value(QString::fromLatin1(field)).toString().trimmed(),
                                         QString::fromUtf8(head), 200};
        const QString own = r.columns.value(1).value;
        // The dialog reads the client's entries as they are before the run: it is asked
        // before the run takes its lock.
        const auto &dialog = importsHooks().masterDataReconciler;
        // Matched by the record and not by its place: the client may have gained or lost an
        // entry between the passes, so that the run asks of other records.
        const QString asked = caption + u'\x1f' + table + u'\x1f' + r.columns.value(0).value;
        // A record that was not asked about before the run finds no answer here; the empty text
        // then makes it a new entry under its own name.
        if (m_replay)
            return parseAnswer(m_answers.value(asked), own);
        const QString answer = dialog ? dialog(r) : QString();
        if (m_asking)
            m_answers.insert(asked, answer);
        return parseAnswer(answer, own);
    }

    // A missing date counts as open-ended and passes, and the start date itself is still inside.
    bool onOrAfter(const ximportbo &b, const char *field) const
    {
        const QDate d = dateOf(b.value(QString::fromLatin1(field)));
        return !d.isValid() || d >= m_start;
    }
    // Moves a missing or earlier begin to the start date: with 1 September 2024, a begin of 15
    // January 2023 becomes 1 September 2024, while 1 October 2024 stays. A column of type T gets
    // midnight of that day, so the value keeps the column's type.
    void raise(ximportbo &b, const char *field) const
    {
        const QString f = QString::fromLatin1(field);
        const QDate d = dateOf(b.value(f));
        if (d.isValid() && d >= m_start)
            return;
        b.set(f, b.type(f) == u'T' ? Value(QDateTime(m_start, QTime(0, 0))) : Value(m_start));
    }
    // Replaces the set's key by the client's. When the target table left no map, for instance
    // because its file is missing, the reference becomes 0, since the old number would mean some
    // other row in this client. A field the record lacks is passed over.
    void mapRef(ximportbo &b, const QString &field, const char *map) const
    {
        if (!b.has(field))
            return;
        const auto it = m_maps.constFind(QString::fromLatin1(map));
        b.set(field, Value(it == m_maps.constEnd() ? 0 : ximport::transformintkey(b.intvalue(field), *it)));
    }
    void mapRef(ximportbo &b, const char *field, const char *map) const
    {
        mapRef(b, QString::fromLatin1(field), map);
    }
    // To be called after mapRef(), since it tests the translated keys: a record that has lost one
    // of the named references is dropped.
    static Outcome positive(const ximportbo &b, std::initializer_list<const char *> fields)
    {
        for (const char *f : fields)
            if (b.intvalue(QString::fromLatin1(f)) <= 0)
                return Outcome::drop();
        return Outcome();
    }

    // The client's rows of a table: all of its own database, else those of its number.
    QString clientRows(const QString &table) const
    {
        // The condition begins with AND, which is why callers put "WHERE 1 = 1" before it. A table
        // without an mnr column is not narrowed, so its rows count for every client in the
        // database.
        if (m_multiple)
            return QString();
        for (const ColumnInfo &ci : m_c.tableColumns(table, QStringLiteral("main")))
            if (ci.name.compare(QStringLiteral("mnr"), Qt::CaseInsensitive) == 0)
                return QStringLiteral(" AND mnr = ") + QString::number(m_mannr);
        return QString();
    }

    // The next running number of the client's table (child and staff ids, sibling groups); 0,
    // and the run kept from its commit, when the numbers cannot be read.
    qint64 nextNumber(const QString &table, const QString &field)
    {
        // An empty table gives 1. The number is read from the rows and not reserved, so it is
        // taken only when the record that carries it is written; each record has to ask anew after
        // the one before it.
        QueryResult r;
        if (!m_c.query(QStringLiteral("SELECT coalesce(max(\"") + field +
                           QStringLiteral("\"), 0) + 1 FROM main.") + table + QStringLiteral(" WHERE 1 = 1") +
                           clientRows(table),
                       {}, r)) {
            unread(table);
            return 0;
        }
        return r.first(Value(qint64(0))).toInt();
    }

    // Keeps the first message only. A text in m_unread is what makes import() roll back instead of
    // committing.
    void unread(const QString &table)
    {
        if (m_unread.isEmpty())
            m_unread =
                QStringLiteral("Die Datensätze der Tabelle %1 konnten nicht gelesen werden.").arg(table);
    }

    // True when the client has no entry of the record's (trimmed) name.
    bool nameIsNew(const ximportbo &b) const
    {
        // Compared by the thing's name key over the client's rows: alike on either store.
        QueryResult r;
        if (!m_c.query(QStringLiteral("SELECT bez FROM main.") + b.ctable + QStringLiteral(" WHERE 1 = 1") +
                           clientRows(b.ctable),
                       {}, r))
            return true; // the record's insert on the same connection fails and is told
        // A negative result means that no row bears the name.
        return rowNamingThing(r.rows, b.value(QStringLiteral("bez")).toString()) < 0;
    }

    // Counts every failure but keeps the text of the first, without the part from " [" on:
    // "constraint failed [19]" is stored as "constraint failed".
    void failed(const QString &why)
    {
        if (m_failed++ == 0)
            m_firstError = why.section(QStringLiteral(" ["), 0, 0).trimmed();
    }

    // Held by reference, so the session's connection must outlive the importer.
    Connection &m_c;
    // The run's pass the tables are written in; none while the questions are asked.
    RowUnit *m_unit = nullptr;
    ximportbo m_source;
    qint64 m_mannr;
    QString m_path;
    QDate m_start;
    // False clears the external debtor fields of addresses and vouchers.
    bool m_keepDebtors = false;
    bool m_multiple = false;
    qint64 m_area = 0;
    // Per short table id the set's old keys with their new ones; "gs" holds sibling groups, which
    // have no table of their own here.
    KeyMaps m_maps;
    QSet<QString> m_feeTypesOut, m_schemesOut;
    // New keys of the inserted rows, for the passes over references within a table.
    QList<qint64> m_addedEmployer, m_addedMandates, m_addedVouchers, m_addedPositions;
    int m_failed = 0;
    QString m_firstError;
    QString m_unread; // the first read of the run that failed
    // The questions asked before the run (m_asking) and taken by it in their order.
    bool m_asking = false, m_replay = false;
    QHash<QString, QString> m_answers; // by caption, table and the record's key
};

// The set's version text ("7.5 - 5", "10.1 - 2") names version 5 or later: its major
// number read whole, so that 10.x counts as newer than 9.x.
bool fromVersion5(const QString &version)
{
    // "10.1 - 2" gives 10 and passes, "4.9" gives 4 and does not. An empty text or one without a
    // leading number leaves ok false and is refused.
    bool ok = false;
    const int major = version.trimmed().section(u'.', 0, 0).trimmed().toInt(&ok);
    return ok && major >= 5;
}

} // namespace

// Without an open session, or when the folder choice is cancelled, it returns without a message.
// The date is the cut-off for the records; an invalid one takes practically everything.
void importxmleinrichtung(qint64 nMannr, const QString &cPath, const QString &cVersion,
                          const QDate &dStartDate)
{
    Session *s = currentSession();
    if (!s || !s->isOpen())
        return;
    QString path = cPath.trimmed();
    if (path.isEmpty()) {
        path = prompter().chooseFolder(QString(), appContext().folder(u'u'));
        if (path.trimmed().isEmpty())
            return;
    }
    path = QDir::fromNativeSeparators(path.trimmed());
    // The importer appends file names directly to the path, so the closing slash is needed.
    if (!path.endsWith(u'/'))
        path += u'/';
    if (!fromVersion5(cVersion)) {
        MsgInfo(QStringLiteral(
            "Es können nur Daten aus einer Sicherung von Version 5 oder höher importiert werden!"));
        return;
    }
    prompter().statusOpen(QStringLiteral("Daten importieren"), QStringLiteral("XML-Format"));
    FacilityImporter imp(s->connection(), nMannr, path, dStartDate);
    if (imp.agreed())
        imp.import();
    // Reached whether the user agreed or not. The early returns above all come before
    // statusOpen(), so an opened status display is closed again.
    prompter().statusClose();
}

// The same import under a second name; the arguments pass through unchanged.
void importxmldata(qint64 nMannr, const QString &cPath, const QString &cVersion, const QDate &dStartDate)
{
    importxmleinrichtung(nMannr, cPath, cVersion, dStartDate);
}

} // namespace kita
