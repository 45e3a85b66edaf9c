#include "fees/feetemplateclip.h"

#include "data/dataenv.h"
#include "data/datareader.h"
#include "fees/feeclipfile.h"
#include "fees/feeschemabos.h"
#include "io/xmlfile.h"
#include "util/appcontext.h"
#include "util/escape.h"
#include "util/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace kita {

namespace {

const QString kFile = QStringLiteral("bv.txt");
const QString kRoot = QStringLiteral("BEITRAGSVORLAGEN");
const QString kRecord = QStringLiteral("BEITRAGSVORLAGE");
constexpr int kSlots = 8;

QString slotName(int i)
{
    return QStringLiteral("BEITRAGSART") + QString::number(i);
}
QString slotField(int i)
{
    return QStringLiteral("bartnr") + QString::number(i);
}

// Raw text of the first element of that tag inside a record text; null when missing.
QString elementtext(const QString &set, const QString &tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype b = set.indexOf(open);
    if (b < 0)
        return QString();
    const qsizetype start = b + open.size();
    const qsizetype e = set.indexOf(QStringLiteral("</") + tag + u'>', start);
    return e < 0 ? QString() : set.mid(start, e - start);
}

// Files of other writers may carry references for umlauts, ß and €; a text that held
// such letters itself was written with its "&" escaped, so it never matches here.
QString decodereferences(QString set)
{
    static const struct
    {
        const char *ref;
        char16_t c;
    } kRefs[] = {{"&#228;", u'ä'}, {"&#196;", u'Ä'}, {"&#246;", u'ö'}, {"&#214;", u'Ö'},
                 {"&#252;", u'ü'}, {"&#220;", u'Ü'}, {"&#223;", u'ß'}, {"&#x80;", u'€'}};
    for (const auto &r : kRefs)
        set.replace(QLatin1String(r.ref), QString(QChar(r.c)));
    return set;
}

QString nametext(const QString &set, const QString &tag)
{
    return fsReXMLIntern(elementtext(decodereferences(set), tag)).trimmed();
}

QString feetypename(qint64 bartnr)
{
    if (bartnr <= 0)
        return QString();
    xdatareader dr;
    dr.setfromfields(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bez"));
    dr.addwherestr(QStringLiteral("b.bartnr = ?"), {Value(bartnr)});
    return dr.readfield(Value(QString())).toString().trimmed();
}

// The client's fee type of that name, trimmed and case folded; 0 when none, nothing when
// the fee types cannot be read (told by the reader).
std::optional<qint64> feetypebyname(const QString &name)
{
    return keyByThingName(QStringLiteral("ba"), QStringLiteral("%d\\beitrart b"), QStringLiteral("b.bartnr"),
                          {QStringLiteral("b.bez")}, name);
}

// The template records of the file, in file order; empty when the file is missing or
// has no root.
QStringList templaterecords(const QString &file)
{
    QStringList records;
    for (const auto &[name, text] : detail::feeclipboardrecords(file, kRoot))
        if (name == kRecord)
            records << text;
    return records;
}

} // namespace

void exportXMLBeitragsVorlagen(qint64 bsmanr)
{
    // Unread, the templates are not none: the clipboard keeps what it holds, and the reader
    // told the failure.
    QueryResult keys;
    if (readDataRows(QStringLiteral("bv"), QStringLiteral("%d\\bvorlage v"), QStringLiteral("v.idnr"),
                     QStringLiteral("v.bsmanr = ?"), {Value(bsmanr)}, QStringLiteral("v.idnr"),
                     keys) == ReadOutcome::Failed)
        return;
    const QString file = detail::feeclipboardfile(kFile);
    xfilexml f;
    if (!detail::beginfeeclipboard(f, file, kRoot))
        return;
    boBVorlage bo;
    int n = 0;
    for (int i = 0; i < keys.rows.size(); ++i) {
        if (!bo.read(keys.rows.at(i).at(0)))
            continue;
        QStringList names;
        for (int s = 1; s <= kSlots; ++s)
            names << QStringLiteral("  <") + slotName(s) + u'>' +
                         fsXMLIntern(Value(feetypename(bo.ds.value(slotField(s)).toInt()))) +
                         QStringLiteral("</") + slotName(s) + u'>';
        f.write(bo.dstoxml(QString(), names.join(u'\r')));
        ++n;
    }
    detail::endfeeclipboard(f, file, kRoot, n, QStringLiteral("Beitragsvorlagen"));
}

qint64 importXmlBeitragsVorlagen(qint64 bsmanr, const QString &fileName, bool silent)
{
    const QStringList records =
        templaterecords(fileName.isEmpty() ? detail::feeclipboardfile(kFile) : fileName);
    QStringList names;
    for (const QString &r : records)
        if (const QString bez = nametext(r, QStringLiteral("BEZ")); !bez.isEmpty())
            names << bez;
    if (names.isEmpty()) {
        MsgInfo(QStringLiteral("Es stehen keine Beitragsvorlagen zum Import in der Ablage!"));
        return 0;
    }
    if (!silent &&
        !MsgYesNo(QStringLiteral("Möchten Sie die folgenden Beitragsvorlagen aus der Ablage einfügen?\n") +
                  names.join(u'\n')))
        return 0;
    boBVorlage bo;
    int n = 0;
    qint64 last = 0;
    for (const QString &r : records) {
        if (!detail::fillfromfeeclipboard(bo, decodereferences(r)))
            continue;
        const QString bez = bo.ds.value(QStringLiteral("bez")).toString().trimmed();
        // Names or fee types not read (told by the reader) stop the paste: a template taken
        // for new would be pasted twice, a fee type taken for missing left out of it. The
        // templates pasted before stand by their names, so a repeated paste passes them over.
        const std::optional<bool> taken = boBVorlage().existsbvorlagenbez(bez, bsmanr);
        if (!taken)
            return 0;
        if (*taken)
            continue;
        bo.ds.set(QStringLiteral("bsmanr"), Value(bsmanr));
        QStringList missing;
        for (int s = 1; s <= kSlots; ++s) {
            const QString name = nametext(r, slotName(s));
            const std::optional<qint64> bartnr = feetypebyname(name);
            if (!bartnr)
                return 0;
            bo.ds.set(slotField(s), Value(*bartnr));
            if (*bartnr == 0 && !name.isEmpty())
                missing << name;
        }
        if (!missing.isEmpty() && !silent &&
            !MsgYesNo(QStringLiteral("Beim Import der Vorlage '") + bez +
                      QStringLiteral("' können nicht alle Beitragsarten zugeordnet werden.\n\n"
                                     "Folgende Beitragsarten wurden hier nicht gefunden:\n") +
                      missing.join(u'\n') +
                      QStringLiteral("\n\nSoll die Vorlage trotzdem eingefügt werden?")))
            continue;
        if (!bo.insertds())
            continue;
        ++n;
        last = bo.getkey().toInt();
    }
    if (silent)
        return 0;
    if (n == 0)
        MsgInfo(QStringLiteral("Es konnten keine Beitragsvorlagen aus der Ablage eingelesen werden!"));
    else if (n > 1)
        MsgInfo(QStringLiteral("Es wurden ") + QString::number(n) +
                QStringLiteral(" Beitragsvorlagen aus der Ablage übernommen!"));
    return n == 1 ? last : 0;
}

} // namespace kita
