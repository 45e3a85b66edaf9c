#include "funding/kibigwebdateien.h"

#include "data/lock.h"
#include "fees/exportunit.h"
#include "io/fileplacement.h"
#include "util/appcontext.h"
#include "util/messages.h"
#include "util/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>

namespace kita {

namespace {

// Whose the temporaries of a KiBiG.web file are: "kibig_<host>_<process>_<start>", the
// program that writes them (its workstation as a short digest of its name, its process id
// and the process's start, as the lock holders name it). Two exports into one folder at
// once, on one workstation or two, then tell their temporaries apart.
const QString kTemporaryKind = QStringLiteral("kibig");

QString hostDigest(const QString &host)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(host.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(8));
}

QString base36(const QString &decimal)
{
    return QString::number(decimal.toULongLong(), 36);
}

QString temporaryOwner()
{
    static const QString owner = [] {
        const QStringList id = lockHolderId().split(u'|');
        return kTemporaryKind + u'_' + hostDigest(id.value(0)) + u'_' + base36(id.value(1)) + u'_' +
               base36(id.value(2));
    }();
    return owner;
}

// Whether the program an owner names has ended on this workstation: only then are its
// temporaries what an export killed before its file took its name left. One of another
// workstation, or one still running, is not this run's to judge.
bool ownerGone(const QString &owner)
{
    const QStringList parts = owner.split(u'_');
    if (parts.size() != 4 || parts.at(0) != kTemporaryKind || owner == temporaryOwner())
        return false;
    const QString host = lockHolderId().section(u'|', 0, 0);
    if (parts.at(1) != hostDigest(host))
        return false;
    bool pidOk = false, startOk = false;
    const qulonglong pid = parts.at(2).toULongLong(&pidOk, 36);
    const qulonglong start = parts.at(3).toULongLong(&startOk, 36);
    if (!pidOk || !startOk || pid == 0)
        return false;
    return lockHolderState(host + u'|' + QString::number(pid) + u'|' +
                           (start > 0 ? QString::number(start) : QString())) == LockHolderState::Gone;
}

// What KiBiG.web exports killed before their files took their names left: the temporaries
// of programs gone from this workstation, and those of the older forms, which named no
// program. Never a temporary a committed fee export list waits for, nor one this process
// still writes.
void removeStrayTemporaries(const QString &folder)
{
    QSet<QString> kept;
    for (const QString &k : exportListTemporaries())
        kept.insert(QDir::cleanPath(k));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QString owner;
        if (!FilePlacementScope::isTemporary(name, &owner))
            continue;
        const bool stray = owner.isEmpty() ? name.startsWith(QStringLiteral("kibig_daten_"))
                                           : owner == kTemporaryKind || ownerGone(owner);
        const QString path = QDir::cleanPath(dir.filePath(name));
        if (stray && !kept.contains(path) && !FilePlacementScope::isPending(path))
            QFile::remove(path);
    }
}

} // namespace

bool kibigwebdateien::initxmlfile(const QString &einrnummer, const QStringList &facilities)
{
    QString folder = QDir::fromNativeSeparators(cexportpath);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    QString nr = einrnummer;
    nr.remove(u' ');
    const QString stamp = appContext().now().toString(QStringLiteral("ddMMyyyyHHmm"));
    // A "/" of the facility number must not name a folder.
    const QString base = QStringLiteral("kibig_daten_") + fileNamePart(nr) + u'_' + stamp +
                         (nexportfilecount > 0 ? u'_' + QString::number(nexportfilecount) : QString());
    // A second run in the same minute must not replace the first one's file: the next
    // free name gets a running letter.
    // What a KiBiG.web run killed before its file took its name left is nobody's file;
    // the temporaries of other writers (a fee export's waiting for its placement, another
    // KiBiG.web export's still being written among them) are not this run's to remove.
    removeStrayTemporaries(folder);
    QString name = base + QStringLiteral(".xml");
    for (char c = 'a'; QFile::exists(folder + name) && c <= 'z'; ++c)
        name = base + QLatin1Char(c) + QStringLiteral(".xml");
    auto file = std::make_unique<SafeFile>(folder + name);
    file->setTemporaryName(FilePlacementScope::temporaryName(folder + name, temporaryOwner()));
    if (QFile::exists(folder + name) || !file->open()) {
        MsgInfo(QStringLiteral("Die Exportdatei '") + QDir::toNativeSeparators(folder + name) +
                QStringLiteral("' konnte nicht angelegt werden!"));
        return false;
    }
    m_file = std::move(file);
    m_out = std::make_unique<kibigxmlout>(m_file.get());
    m_facilities = facilities;
    xml.head(*m_out, ckibiguserkey);
    return true;
}

void kibigwebdateien::write(const QByteArray &bytes)
{
    if (!m_file)
        return;
    m_out->flush();
    m_file->write(bytes);
}

bool kibigwebdateien::finalizexmlfile()
{
    if (!m_file)
        return false;
    xml.foot(*m_out);
    m_out->flush();
    m_out.reset();
    // Never over a file that appeared meanwhile.
    const bool ok = m_file->commit(false);
    const QString path = m_file->fileName();
    m_file.reset();
    if (!ok) {
        QStringList nrs;
        for (const QString &f : std::as_const(m_facilities))
            nrs << QString(f).remove(u' ');
        MsgInfo(QStringLiteral("Die Exportdatei '") + QDir::toNativeSeparators(path) +
                QStringLiteral("' der Einrichtung") +
                (nrs.size() > 1 ? QStringLiteral("en ") : QStringLiteral(" ")) +
                nrs.join(QStringLiteral(", ")) + QStringLiteral(" konnte nicht geschrieben werden!"));
        return false;
    }
    aexportfiles << QFileInfo(path).fileName();
    return true;
}

bool kibigwebdateien::writexmldata(const kibigeinrichtung &e)
{
    nexportfilecount = 0;
    if (!initxmlfile(e.einrnummer, {e.einrnummer}))
        return false;
    // Written as determined, straight into the file.
    xml.einrichtung(*m_out, e);
    return finalizexmlfile();
}

bool kibigwebdateien::writebatchdata(const std::vector<kibigeinrichtung> &sections)
{
    if (sections.empty())
        return true;
    nexportfilecount = 0;
    // Sections of the file being filled; written once the file is closed or opened.
    std::vector<size_t> batch;
    qint64 size = 0;
    bool ok = true;
    std::vector<QByteArray> text(sections.size());
    for (size_t i = 0; i < sections.size(); ++i)
        text[i] = xml.einrichtung(sections[i]);
    const auto flush = [&]() {
        if (batch.empty())
            return;
        ++nexportfilecount;
        QStringList nrs;
        for (size_t i : batch)
            nrs << sections[i].einrnummer;
        bool written = initxmlfile(sections[batch.front()].einrnummer, nrs);
        if (written) {
            for (size_t i : batch)
                write(text[i]);
            written = finalizexmlfile();
        }
        if (!written) {
            ok = false;
            afailed << nrs;
        }
        batch.clear();
    };
    for (size_t i = 0; i < sections.size(); ++i) {
        const qint64 len = text[i].size();
        if (!batch.empty() && kHeadAllowance + size + len >= nmaxsize)
            flush();
        if (batch.empty())
            size = 0;
        batch.push_back(i);
        size += len;
    }
    flush();
    return ok;
}

bool kibigwebdateien::writebatchuniondata(const std::vector<kibigeinrichtung> &sections)
{
    if (sections.empty())
        return true;
    QByteArray staff, children;
    // The closing periods of every facility, cut against each other as one list.
    std::vector<kibigschliesszeit> closing;
    for (const kibigeinrichtung &e : sections) {
        if (!xml.opt.nurkinder) {
            staff += xml.personal(e);
            if (xml.opt.jahr >= 2023)
                staff += xml.bonuspersonal(e);
        }
        children += xml.kinder(e);
        closing.insert(closing.end(), e.schliesszeiten.begin(), e.schliesszeiten.end());
    }
    std::stable_sort(closing.begin(), closing.end(),
                     [](const kibigschliesszeit &a, const kibigschliesszeit &b) { return a.von < b.von; });
    if (staff.isEmpty() && children.isEmpty())
        return true;
    nexportfilecount = 1;
    const auto failed = [&]() {
        for (const kibigeinrichtung &e : sections)
            afailed << e.einrnummer;
        return false;
    };
    if (!initxmlfile(sections.back().einrnummer, {sections.back().einrnummer}))
        return failed();
    write(xml.einrichtunghead(sections.back().einrnummer));
    write(staff);
    write(children);
    if (xml.opt.schliesszeiten)
        write(xml.schliesszeiten(closing));
    write(xml.einrichtungfoot());
    return finalizexmlfile() || failed();
}

} // namespace kita
