#include "fees/feetypeclip.h"

#include "data/cursors.h"
#include "data/dataenv.h"
#include "data/datareader.h"
#include "data/session.h"
#include "fees/feeclipfile.h"
#include "fees/feetypebos.h"
#include "io/batchrun.h"
#include "io/xmlfile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

namespace kita {

namespace {

const QString kFile = QStringLiteral("ba.txt");
const QString kRoot = QStringLiteral("DATABARTEN");
const QString kType = QStringLiteral("BEITRAGSART");
const QString kSet = QStringLiteral("BEITRAGSSATZ");

QString clipboardfile()
{
    return detail::feeclipboardfile(kFile);
}

// The amount sets go into the file under the element name the clipboard gives them.
void asClipboardSet(boBartbetr &bo)
{
    bo.cname = kSet;
}

QString nameOf(const QString &element)
{
    const QString open = QStringLiteral("<BEZ>");
    const qsizetype b = element.indexOf(open);
    if (b < 0)
        return QString();
    const qsizetype e = element.indexOf(QStringLiteral("</BEZ>"), b);
    return e < 0 ? QString() : fsReXMLIntern(element.mid(b + open.size(), e - b - open.size())).trimmed();
}

} // namespace

void exportXMLBeitragsarten(const QString &cursorName)
{
    QueryResult keys;
    Session *s = currentSession();
    if (s && s->isOpen() && cursor::exists(s->connection(), cursorName) &&
        !cursor::read(s->connection(), cursorName, keys)) {
        MsgErr(QStringLiteral(
            "Die ausgewählten Beitragsarten konnten nicht gelesen werden. Es wurde nichts kopiert."));
        return;
    }
    // Unread, the amount sets would leave the clipboard fee types without them: it keeps what it
    // holds, and the reader told the failure.
    QHash<qint64, QueryResult> setsOf;
    for (int i = 0; i < keys.size(); ++i) {
        const qint64 bartnr = keys.value(i, QStringLiteral("n_id")).toInt();
        if (bartnr <= 0 || setsOf.contains(bartnr))
            continue;
        if (readDataRows(QStringLiteral("bb"), QStringLiteral("%d\\bartbetr b"), QStringLiteral("b.idnr"),
                         QStringLiteral("b.bartnr = ?"), {Value(bartnr)}, QStringLiteral("b.idnr"),
                         setsOf[bartnr]) == ReadOutcome::Failed)
            return;
    }
    const QString file = clipboardfile();
    xfilexml f;
    if (!detail::beginfeeclipboard(f, file, kRoot))
        return;
    boBeitrart type;
    boBartbetr set;
    asClipboardSet(set);
    int n = 0;
    for (int i = 0; i < keys.size(); ++i) {
        const qint64 bartnr = keys.value(i, QStringLiteral("n_id")).toInt();
        if (bartnr <= 0 || !type.read(Value(bartnr)))
            continue;
        f.write(type.dstoxml());
        const QueryResult sets = setsOf.value(bartnr);
        for (int k = 0; k < sets.size(); ++k)
            if (set.read(sets.rows.at(k).at(0)))
                f.write(set.dstoxml());
        ++n;
    }
    detail::endfeeclipboard(f, file, kRoot, n, QStringLiteral("Beitragsarten"));
}

qint64 importXmlBeitragsarten(const QString &fileName, bool silent)
{
    const QList<QPair<QString, QString>> records =
        detail::feeclipboardrecords(fileName.isEmpty() ? clipboardfile() : fileName, kRoot);
    QStringList names;
    for (const auto &r : records)
        if (r.first == kType)
            if (const QString bez = nameOf(r.second); !bez.isEmpty())
                names << bez;
    if (names.isEmpty()) {
        MsgInfo(QStringLiteral("Es stehen keine Beitragsarten zum Import in der Ablage!"));
        return 0;
    }
    if (!silent &&
        !MsgYesNo(QStringLiteral("Möchten Sie die folgenden Beitragsarten aus der Ablage einfügen?\n") +
                  names.join(u'\n')))
        return 0;
    // A fee type goes with its amount sets: one that cannot be stored whole is left out,
    // and a paste cut off leaves none of the types, since a type pasted without its sets
    // would be passed over as the client's own by the next paste.
    struct Pasted
    {
        QString type;
        QStringList sets;
    };
    QList<Pasted> types;
    for (const auto &r : records) {
        if (r.first == kType)
            types.append({r.second, {}});
        else if (r.first == kSet && !types.isEmpty())
            types.last().sets.append(r.second);
        else if (r.first != kSet)
            break;
    }
    BatchRunSetup setup;
    setup.title = QStringLiteral("Beitragsarten aus der Ablage einfügen");
    setup.table = QStringLiteral("beitrart");
    setup.tell = true;
    BatchRun run(std::move(setup));
    if (!run.start())
        return 0;
    boBeitrart type;
    boBartbetr set;
    asClipboardSet(set);
    int n = 0;
    qint64 last = 0;
    // The client's names not read (told by the reader) stop the paste whole: a type taken
    // for new could be the client's own a second time.
    bool unread = false;
    for (const Pasted &p : std::as_const(types)) {
        qint64 key = 0;
        const bool stored = run.unit([&] {
            if (!detail::fillfromfeeclipboard(type, p.type))
                return false;
            const QString bez = type.ds.value(QStringLiteral("bez")).toString().trimmed();
            if (bez.isEmpty())
                return false;
            const std::optional<bool> taken = boBeitrart().existsbartbez(bez, 0);
            unread = !taken;
            // A fee type of that name is the client's own: it and its sets are passed over.
            if (!taken || *taken || !type.insertds())
                return false;
            key = type.getkey().toInt();
            for (const QString &element : p.sets) {
                // A set the file does not hold readably is not part of the type.
                if (!detail::fillfromfeeclipboard(set, element))
                    continue;
                set.ds.set(QStringLiteral("bartnr"), Value(key));
                if (!set.insertds())
                    return false;
            }
            return true;
        });
        if (unread) {
            run.rollback();
            return 0;
        }
        if (!stored)
            continue;
        last = key;
        ++n;
    }
    if (!run.commit()) {
        MsgErr(QStringLiteral("Die Beitragsarten konnten nicht gespeichert werden.\r") + run.error());
        return 0;
    }
    if (silent)
        return 0;
    if (n == 0)
        MsgInfo(QStringLiteral("Es konnten keine Beitragsarten aus der Ablage eingelesen werden!"));
    else if (n > 1)
        MsgInfo(QStringLiteral("Es wurden ") + QString::number(n) +
                QStringLiteral(" Beitragsarten aus der Ablage übernommen!"));
    return n == 1 ? last : 0;
}

} // namespace kita
