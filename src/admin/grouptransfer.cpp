// Groups through the clipboard file "gr.txt", which stays after a paste so that the
// same groups can go into further clients.
#include "admin/clipboard.h"
#include "admin/clipboard_p.h"
#include "children/childsearch.h"
#include "data/odbc.h"
#include "util/messages.h"

namespace kita {

namespace {
const QString kFile = QStringLiteral("gr.txt");
const QString kRoot = QStringLiteral("GRUPPEN");
const QString kRecord = QStringLiteral("GRUPPE");

// The names of the file's groups; empty when the file is missing, has no root or no
// named group.
QStringList groupnames()
{
    QStringList names;
    clip::Reader r;
    if (!r.open(clipboardfile(kFile), kRoot))
        return names;
    QString name, text;
    while (r.next(name, text)) {
        if (name != kRecord)
            continue;
        const QString bez = clip::columntext(text, QStringLiteral("BEZ"));
        if (!bez.isEmpty())
            names << bez;
    }
    r.close();
    return names;
}

// One group of the file, unless the client has one of its name; its new number, 0
// when it was not pasted, kPasteUnread when the client's groups could not be read.
qint64 pastegroup(xbo &bo, const QString &text)
{
    if (!clip::setXML2ds(text, bo))
        return 0;
    const std::optional<qint64> existing = clip::getGruppenNr(bo.ds.value(QStringLiteral("bez")).toString());
    if (!existing)
        return clip::kPasteUnread;
    if (*existing > 0)
        return 0;
    // The links to outside systems belong to the group of the source client.
    bo.ds.set(QStringLiteral("extgrunr"), Value::emptyOf(u'N'));
    bo.ds.set(QStringLiteral("klid"), Value(qint64(0)));
    bo.ds.set(QStringLiteral("klexport"), Value(false));
    bo.ds.set(QStringLiteral("klupdated"), Value(QDate()));
    bo.ds.set(QStringLiteral("klguid"), Value(QString()));
    return bo.insertds() ? bo.getkey().toInt() : 0;
}
} // namespace

void exportXMLGruppen(const QString &cursorName)
{
    std::unique_ptr<xbo> bo = clip::catalogueobject(QStringLiteral("gr"), kRecord);
    clip::Writer w;
    if (!bo || !w.create(clipboardfile(kFile), kRoot))
        return;
    int n = 0;
    for (qint64 grunr : childkeysofcursor(cursorName)) {
        if (!bo->read(Value(grunr)))
            continue;
        ++n;
        w.record(bo->dstoxml());
    }
    if (!w.finish(n))
        return;
    if (n > 0)
        MsgInfo(QStringLiteral("Die Daten von ") + QString::number(n) +
                QStringLiteral(" Gruppen wurden in die Ablage übernommen!"));
    else
        MsgInfo(QStringLiteral("Es konnten keine Gruppen ermittelt werden!"));
}

qint64 importXmlGruppen()
{
    const QStringList names = groupnames();
    if (names.isEmpty()) {
        MsgInfo(QStringLiteral("Es stehen keine Gruppen zum Import in der Ablage!"));
        return 0;
    }
    if (!MsgYesNo(QStringLiteral("Möchten Sie die folgenden Gruppen aus der Ablage einfügen?\n") +
                  names.join(u'\n')))
        return 0;
    std::unique_ptr<xbo> bo = clip::catalogueobject(QStringLiteral("gr"), kRecord);
    if (!bo)
        return clip::pasteresult(0, 0, QStringLiteral("Gruppen"));
    const QStringList texts = clip::recordtexts(clipboardfile(kFile), kRoot, kRecord);
    return clip::pasteinrun(int(texts.size()), QStringLiteral("Gruppen"), QStringLiteral("gruppe"),
                            [&](int i, QStringList &) { return pastegroup(*bo, texts.at(i)); });
}

} // namespace kita
