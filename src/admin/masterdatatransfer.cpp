// Master data that facilities share by name through the record clipboard: a record
// whose name the target client already has is not pasted again.
#include "admin/masterdatatransfer.h"

#include "admin/clipboard.h"
#include "admin/clipboard_p.h"
#include "children/childsearch.h"
#include "data/datareader.h"
#include "data/mailtmpl.h"
#include "imports/importsettings.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/prompter.h"

#include <QFileInfo>
#include <functional>
#include <optional>

namespace kita {

namespace {

// One kind of name-keyed master record and its texts.
struct NamedMaster
{
    QString file, root, record, dataId, from, key, nameColumn;
    QString nameField; // the field of from that names a record ("f.bez")
    QString plural;    // "Funktionen"
    QString nothing;   // the paste's text when the file holds none
    // Where the paste reads from: the clipboard file, or a file the user picks ("" when
    // none was picked).
    std::function<QString()> source;
    // Whether the target has a record of the name; by default the client's own records.
    std::function<bool(const QString &)> exists;
    // The records' object; by default the catalogue's, keyed from the client's counters.
    std::function<std::unique_ptr<xbo>()> object;
};

std::unique_ptr<xbo> objectof(const NamedMaster &m)
{
    std::unique_ptr<xbo> bo = m.object ? m.object() : clip::catalogueobject(m.dataId, m.record);
    if (bo)
        bo->cname = m.record;
    return bo;
}

NamedMaster functionkinds()
{
    NamedMaster m{QStringLiteral("fu.txt"),
                  QStringLiteral("FUNKTIONEN"),
                  QStringLiteral("FUNKTION"),
                  QStringLiteral("fu"),
                  QStringLiteral("%d\\funktion f"),
                  QStringLiteral("f.funr"),
                  QStringLiteral("bez"),
                  QStringLiteral("f.bez"),
                  QStringLiteral("Funktionen"),
                  QStringLiteral("Es stehen keine Funktionen zum Import in der Ablage!"),
                  {},
                  {},
                  {}};
    return m;
}

// The e-mail templates are the installation's, not a client's: a name any client's
// template has is not pasted again, and the paste reads a file the user picks, so that
// templates sent by another installation can be taken over.
NamedMaster mailtemplates()
{
    NamedMaster m{QStringLiteral("vo.txt"),
                  QStringLiteral("MAILTEMPLATES"),
                  QStringLiteral("MAILTMPL"),
                  QStringLiteral("xs"),
                  QStringLiteral("%s\\mailtmpl m"),
                  QStringLiteral("m.idnr"),
                  QStringLiteral("tmplname"),
                  QStringLiteral("m.tmplname"),
                  QStringLiteral("Vorlagen"),
                  QStringLiteral("Es stehen keine Vorlagen zum Import bereit!"),
                  {},
                  {},
                  {}};
    m.source = [] {
        const QString folder = importText(importSettingDefs().genimportpfad);
        const QString file = prompter().openFile(folder, {QStringLiteral("TXT"), QStringLiteral("XML")},
                                                 QStringLiteral("Öffnen"));
        return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
    };
    m.exists = [](const QString &name) { return bomailtmpl().existstemplatebez(name); };
    // The installation's templates take their keys from the installation's counter.
    m.object = [] { return std::unique_ptr<xbo>(std::make_unique<bomailtmpl>()); };
    return m;
}

// Nothing when the names cannot be read (told by the reader): the paste stops, for a name
// taken for new would be pasted twice and one taken for present is no finding.
std::optional<bool> nameexists(const NamedMaster &m, const QString &name)
{
    if (m.exists)
        return m.exists(name.trimmed());
    const std::optional<qint64> key = keyByThingName(m.dataId, m.from, m.key, {m.nameField}, name);
    if (!key)
        return std::nullopt;
    return *key > 0;
}

// The names of the file's records; empty when the file is missing, has no root or no
// named record.
QStringList recordnames(const NamedMaster &m, const QString &file)
{
    QStringList names;
    clip::Reader r;
    if (!r.open(file, m.root))
        return names;
    QString name, text;
    while (r.next(name, text)) {
        if (name != m.record)
            continue;
        const QString bez = clip::columntext(text, m.nameColumn.toUpper());
        if (!bez.isEmpty())
            names << bez;
    }
    r.close();
    return names;
}

void exportnamed(const NamedMaster &m, const QString &cursorName)
{
    std::unique_ptr<xbo> bo = objectof(m);
    clip::Writer w;
    if (!bo || !w.create(clipboardfile(m.file), m.root))
        return;
    int n = 0;
    for (qint64 key : childkeysofcursor(cursorName)) {
        if (!bo->read(Value(key)))
            continue;
        ++n;
        w.record(bo->dstoxml());
    }
    if (!w.finish(n))
        return;
    if (n > 0)
        MsgInfo(QStringLiteral("Die Daten von ") + QString::number(n) + u' ' + m.plural +
                QStringLiteral(" wurden in die Ablage übernommen!"));
    else
        MsgInfo(QStringLiteral("Es konnten keine ") + m.plural + QStringLiteral(" ermittelt werden!"));
}

qint64 importnamed(const NamedMaster &m)
{
    const QString file = m.source ? m.source() : clipboardfile(m.file);
    if (file.isEmpty())
        return 0;
    const QStringList names = recordnames(m, file);
    if (names.isEmpty()) {
        MsgInfo(m.nothing);
        return 0;
    }
    if (!MsgYesNo(QStringLiteral("Möchten Sie die folgenden ") + m.plural +
                  QStringLiteral(" aus der Ablage einfügen?\n") + names.join(u'\n')))
        return 0;
    std::unique_ptr<xbo> bo = objectof(m);
    if (!bo || !bo->init())
        return clip::pasteresult(0, 0, m.plural);
    const QStringList texts = clip::recordtexts(file, m.root, m.record);
    return clip::pasteinrun(int(texts.size()), m.plural, bo->cprimarytable, [&](int i, QStringList &) {
        if (!clip::setXML2ds(texts.at(i), *bo))
            return qint64(0);
        const std::optional<bool> present = nameexists(m, bo->ds.value(m.nameColumn).toString());
        if (!present)
            return clip::kPasteUnread;
        if (*present || !bo->insertds())
            return qint64(0);
        return bo->getkey().toInt();
    });
}

} // namespace

void exportXMLFunktionen(const QString &cursorName)
{
    exportnamed(functionkinds(), cursorName);
}

qint64 importXmlFunktionen()
{
    return importnamed(functionkinds());
}

void exportXMLMailTemplates(const QString &cursorName)
{
    exportnamed(mailtemplates(), cursorName);
}

qint64 importXmlMailTemplates()
{
    return importnamed(mailtemplates());
}

} // namespace kita
